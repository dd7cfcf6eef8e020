#include "QVA_TfrmDETPIRSS.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "QVA_Exception.h"
#include "QVA_SensorFormParts.h"
#include "TFlashComboBox.h"

TfrmDETPIRSS::TfrmDETPIRSS(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmDETPIRSS");
  setWindowTitle("KELVO Sensor Input Unit");
  tsBlocks = AddFamilyPage("tsBlocks", "&Blocks");
  pcMain->setTabText(pcMain->indexOf(tsKeyFunctions), "&Functions");
  pnlNormal->setFixedHeight(250);
  for (int i = 0; i < KeyCount; ++i) {
    const QString n = QString::number(i + 1);
    const int y = 8 + i * 46;
    lblPad[i] = new QLabel(pnlNormal);
    lblPad[i]->setObjectName("lblPad" + n);
    lblPad[i]->setGeometry(8, y, 240, 18);
    lblPadGroup[i] = new QLabel("Group", pnlNormal);
    lblPadGroup[i]->setObjectName("lblPad" + n + "Group");
    lblPadGroup[i]->setGeometry(8, y + 22, 40, 18);
    cmbPadGroup[i] = new TFlashComboBox(pnlNormal);
    cmbPadGroup[i]->setObjectName("cmbPad" + n + "Group");
    cmbPadGroup[i]->setGeometry(50, y + 20, 150, 21);
    FormLabel(pnlNormal, "Function", 210, y + 22, 60);
    edtPadFunction[i] = new QLineEdit(i == 3 ? "On/Off" : "Trigger", pnlNormal);
    edtPadFunction[i]->setObjectName("edtPad" + n + "Function");
    edtPadFunction[i]->setReadOnly(true);
    edtPadFunction[i]->setGeometry(270, y + 20, 110, 21);
    if (i < KeyCount - 1) {
      btnKeyFunctionExtension[i] = new QToolButton(pnlNormal);
      btnKeyFunctionExtension[i]->setObjectName("btnKeyFunctionExtension" + n);
      btnKeyFunctionExtension[i]->setAutoRaise(true);
      btnKeyFunctionExtension[i]->setGeometry(384, y + 20, 21, 21);
      connect(btnKeyFunctionExtension[i], &QToolButton::clicked, this, [this, i] {
        if (OnKeyFunctionExtension) OnKeyFunctionExtension(GetKeyNumberByControl(btnKeyFunctionExtension[i]));
      });
    }
  }
  chkPad2UsePad1 = Named(new QCheckBox(pnlNormal), "chkPad2UsePad1");
  chkPad2UsePad1->setGeometry(210, 54 + 22, 300, 18);
  chkPad2UsePad1->move(8, 8 + 2 * 46 - 4);
  grpEnableGroup = Named(new QGroupBox("Sensor Enable/Disable", pnlNormal), "grpEnableGroup");
  grpEnableGroup->setGeometry(420, 8, 200, 110);
  FormLabel(grpEnableGroup, "Group", 8, 22, 40);
  cmbEnableGroup = Named(new TFlashComboBox(grpEnableGroup), "cmbEnableGroup");
  cmbEnableGroup->setGeometry(50, 20, 140, 21);
  rgEnableGroup = Named(new QGroupBox(grpEnableGroup), "rgEnableGroup");
  rgEnableGroup->setGeometry(8, 50, 184, 50);
  rdbEnables = Named(new QRadioButton("Enables", rgEnableGroup), "rdbEnables");
  rdbEnables->setGeometry(8, 16, 80, 18);
  rdbDisables = Named(new QRadioButton("Disables", rgEnableGroup), "rdbDisables");
  rdbDisables->setGeometry(96, 16, 80, 18);
  pnlGraphic = Named(new QWidget(pnlNormal), "pnlGraphic");
  pnlGraphic->setGeometry(420, 124, 110, 110);
}

TfrmDETPIRSS::~TfrmDETPIRSS() { OnKeyFunctionExtension = nullptr; }

void TfrmDETPIRSS::IndexError() { throw Exception("TfrmDETPIRSS form component index error."); }

int TfrmDETPIRSS::GetKeyNumberByControl(const QObject* Control) const {
  for (int i = 0; i < KeyCount; ++i)
    if (Control == cmbPadGroup[i]) return i + 1;
  for (int i = 0; i < KeyCount - 1; ++i)
    if (Control == btnKeyFunctionExtension[i]) return i + 1;
  IndexError();
}

TFlashComboBox* TfrmDETPIRSS::GetGroupComboByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) IndexError();
  return cmbPadGroup[Number - 1];
}

QToolButton* TfrmDETPIRSS::GetFunctionExtensionButtonByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount - 1) IndexError();
  return btnKeyFunctionExtension[Number - 1];
}

QLineEdit* TfrmDETPIRSS::GetFunctionEditBoxByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) IndexError();
  return edtPadFunction[Number - 1];
}
