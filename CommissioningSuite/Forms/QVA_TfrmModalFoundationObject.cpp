/*
 * Builds a bare dialog in which one stretch pushes Panel2 to the bottom of Panel1 and another
 * pushes the two buttons to its right edge, while their clicks stay unconnected here and are left
 * to whatever uses the form.
 */
#include "QVA_TfrmModalFoundationObject.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmModalFoundationObject::TfrmModalFoundationObject(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmModalFoundationObject");
  setWindowTitle("frmModalFoundationObject");
  auto* layout = new QVBoxLayout(this);
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  layout->addWidget(Panel1, 1);
  Panel2 = new QWidget(Panel1);
  Panel2->setObjectName("Panel2");
  auto* panel1Layout = new QVBoxLayout(Panel1);
  panel1Layout->addStretch();
  panel1Layout->addWidget(Panel2);
  auto* buttons = new QHBoxLayout(Panel2);
  buttons->addStretch();
  btnOK = new QPushButton("OK", Panel2);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton("Cancel", Panel2);
  btnCancel->setObjectName("btnCancel");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
}
