#include "QVA_TfrmQMXStatusAdvanced.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

TfrmQMXStatusAdvanced::TfrmQMXStatusAdvanced(QWidget* Parent) : QWidget(Parent) {
  setObjectName("frmQMXStatusAdvanced");
  resize(420, 130);
  grpClearLabels = new QGroupBox("Clear Labels", this);
  grpClearLabels->setObjectName("grpClearLabels");
  grpClearLabels->setGeometry(4, 4, 412, 120);
  lblClearLabels = new QLabel(
      "Pressing this button will clear all labels, user-defined graphics and language settings from the unit, "
      "returning it to the default label configuration.  This is a non-reversible operation.  Groups, Scenes and "
      "other programming will not be affected.  ",
      grpClearLabels);
  lblClearLabels->setObjectName("lblClearLabels");
  lblClearLabels->setWordWrap(true);
  lblClearLabels->setGeometry(8, 18, 396, 64);
  btnClearLabels = new QPushButton("Clear Labels", grpClearLabels);
  btnClearLabels->setObjectName("btnClearLabels");
  btnClearLabels->setGeometry(8, 88, 100, 25);
}
