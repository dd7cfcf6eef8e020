/*
 * Sets up the remote control's dialog by adding a framed picture area to the base form's simple
 * view and shrinking that view to fit it.
 */
#include "QVA_TfrmRemoteControl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "QVA_FlashController.h"

TfrmRemoteControl::TfrmRemoteControl(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmRemoteControl");
  setWindowTitle("KELVO Remote Control");
  ProjectObjectLink = new TFlashObjectLink(&Links);
  // The remote's picture in a sunken frame at the top left of the simple view.
  auto* frame = new QFrame(pnlNormal);
  frame->setObjectName("Panel5");
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel5 = frame;
  imgGraphic = new QLabel(Panel5);
  imgGraphic->setObjectName("imgGraphic");
  imgGraphic->setFixedSize(150, 150);
  imgGraphic->setAlignment(Qt::AlignCenter);
  auto* framed = new QVBoxLayout(frame);
  framed->setContentsMargins(2, 2, 2, 2);
  framed->addWidget(imgGraphic);
  auto* upper = new QHBoxLayout(pnlNormal);
  upper->setContentsMargins(8, 8, 8, 4);
  upper->addWidget(frame, 0, Qt::AlignTop);
  upper->addStretch(1);
  // Must follow the filling of the layout, as the hint is computed from its contents: 150 for the
  // picture, 4 for the inner margins and 12 for the outer, plus the frame's border.
  pnlNormal->setFixedHeight(upper->sizeHint().height());
}
