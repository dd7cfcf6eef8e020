#include "QVA_TfrmRemoteControl.h"

#include <QFrame>
#include <QLabel>

#include "QVA_FlashController.h"

TfrmRemoteControl::TfrmRemoteControl(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmRemoteControl");
  setWindowTitle("KELVO Remote Control");
  ProjectObjectLink = new TFlashObjectLink(&Links);
  pnlNormal->setFixedHeight(166);
  auto* frame = new QFrame(pnlNormal);
  frame->setObjectName("Panel5");
  frame->setGeometry(8, 8, 154, 154);
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel5 = frame;
  imgGraphic = new QLabel(Panel5);
  imgGraphic->setObjectName("imgGraphic");
  imgGraphic->setGeometry(2, 2, 150, 150);
  imgGraphic->setAlignment(Qt::AlignCenter);
}
