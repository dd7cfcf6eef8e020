/*
 * Shows a single centred picture that fills the form without margins, and lets the owner swap it
 * by group and name.
 */
#include "QVA_TfrmKeyInputFaceplate.h"

#include <QLabel>
#include <QVBoxLayout>

#include "QVA_Graphics.h"

TfrmKeyInputFaceplate::TfrmKeyInputFaceplate(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmKeyInputFaceplate");
  // Qt::Widget lets the form be embedded in a parent, and the frameless hint keeps it without a
  // border if it has none.
  setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  imgGraphic = new QLabel(this);
  imgGraphic->setObjectName("imgGraphic");
  imgGraphic->setAlignment(Qt::AlignCenter);
  layout->addWidget(imgGraphic);
}

void TfrmKeyInputFaceplate::SetGraphic(const std::string& Group, const std::string& Name) {
  SetAdvImage(imgGraphic, Group, Name);
}
