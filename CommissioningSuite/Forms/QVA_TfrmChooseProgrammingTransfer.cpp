/*
 * Builds a small question with three exclusive choices and closes with Accepted or Rejected. The
 * choice itself is not returned: after Accepted the caller reads which radio button is checked.
 */
#include "QVA_TfrmChooseProgrammingTransfer.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QVA_Graphics.h"

TfrmChooseProgrammingTransfer::TfrmChooseProgrammingTransfer(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmChooseProgrammingTransfer");
  setWindowTitle("Programming Transfer");
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName("imgForm");
  SetImage(picture, "FormIcons", "INSTDEF");
  layout->addWidget(picture);
  lblHeading = new QLabel("Unit Readdress succeeded", this);
  lblHeading->setObjectName("lblHeading");
  lblDescription = new QLabel("Would you additionally like to:", this);
  lblDescription->setObjectName("lblDescription");
  layout->addWidget(lblHeading);
  layout->addWidget(lblDescription);
  // Radio buttons with the same parent exclude each other, so no button group is needed. Checking
  // this one makes database to network the answer when the user just presses OK.
  rdbNetwork = new QRadioButton("Transfer the Unit programming from the Database to the Network", this);
  rdbNetwork->setObjectName("rdbNetwork");
  rdbNetwork->setChecked(true);
  rdbDatabase = new QRadioButton("Transfer the Unit programming from the Network to the Database", this);
  rdbDatabase->setObjectName("rdbDatabase");
  rdbNothing = new QRadioButton("Do no transfer", this);
  rdbNothing->setObjectName("rdbNothing");
  for (QRadioButton* r : {rdbNetwork, rdbDatabase, rdbNothing}) layout->addWidget(r);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  // OK with "Do no transfer" also ends as Accepted, so Accepted alone does not mean that something
  // is to be copied.
  connect(btnOK, &QPushButton::clicked, this, [this] { Close(QDialog::Accepted); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
}
