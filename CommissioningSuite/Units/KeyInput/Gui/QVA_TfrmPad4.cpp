#include "QVA_TfrmPad4.h"

#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

#include "QVA_Exception.h"
#include "QVA_GUI.h"
#include "TFlashComboBox.h"

namespace {

constexpr int NormalPanelHeight = 4 * 28 + 16;

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmPad4::TfrmPad4(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmPad4");
  setWindowTitle("KELVO Key Input Unit");
  tsPowerFail = AddFamilyPage("tsPowerFail", "Power Fail");
  tsBlocks = AddFamilyPage("tsBlocks", "&Blocks");

  pnlNormal->setFixedHeight(NormalPanelHeight);
  for (int i = 0; i < KeyCount; ++i) {
    const QString n = QString::number(i + 1);
    const int y = 8 + i * 28;
    lblKeyGroup[i] = Named(new QLabel("Key " + n + " Group", pnlNormal), "lblKey" + n + "Group");
    lblKeyGroup[i]->setGeometry(8, y + 3, 110, 18);
    cmbKeyGroup[i] = Named(new TFlashComboBox(pnlNormal), "cmbKey" + n + "Group");
    cmbKeyGroup[i]->setGeometry(120, y, 150, 21);
    lblKeyMacroFunction[i] = Named(new QLabel("Function", pnlNormal), "lblKey" + n + "MacroFunction");
    lblKeyMacroFunction[i]->setGeometry(290, y + 3, 60, 18);
    cmbKeyMacroFunction[i] = Named(new TFlashComboBox(pnlNormal), "cmbKey" + n + "MacroFunction");
    cmbKeyMacroFunction[i]->setGeometry(350, y, 110, 21);
    btnKeyFunctionExtension[i] = Named(new QToolButton(pnlNormal), "btnKeyFunctionExtension" + n);
    btnKeyFunctionExtension[i]->setGeometry(464, y, 21, 21);
    btnKeyFunctionExtension[i]->setAutoRaise(true);
    connect(btnKeyFunctionExtension[i], &QToolButton::clicked, this, [this, i] {
      if (OnFunctionExtension) OnFunctionExtension(i + 1);
    });
  }
  pnlGraphic = Named(new QWidget(pnlNormal), "pnlGraphic");
  pnlGraphic->setGeometry(500, 8, 110, NormalPanelHeight - 16);
  resize(620, height());
  FormCreate();
}

TfrmPad4::~TfrmPad4() { OnFunctionExtension = nullptr; }

void TfrmPad4::FormCreate() {
  for (int i = 0; i < KeyCount; ++i) {
    const std::string n = std::to_string(i + 1);
    ComponentHint(cmbKeyGroup[i], "Select the Group to be manipulated by Key " + n);
    ComponentHint(cmbKeyMacroFunction[i], "Select the Function invoked by Key " + n);
    ComponentHint(btnKeyFunctionExtension[i], "Edit the details for this Function");
  }
}

void TfrmPad4::IndexError() { throw Exception("TfrmPad4 form component index error."); }

int TfrmPad4::GetKeyNumberByControl(const QObject* Control) const {
  for (int i = 0; i < KeyCount; ++i)
    if (Control == cmbKeyMacroFunction[i] || Control == cmbKeyGroup[i] || Control == btnKeyFunctionExtension[i])
      return i + 1;
  IndexError();
}

TFlashComboBox* TfrmPad4::GetGroupComboByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) IndexError();
  return cmbKeyGroup[Number - 1];
}

TFlashComboBox* TfrmPad4::GetFunctionComboByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) IndexError();
  return cmbKeyMacroFunction[Number - 1];
}

QToolButton* TfrmPad4::GetFunctionExtensionButtonByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) IndexError();
  return btnKeyFunctionExtension[Number - 1];
}

QLabel* TfrmPad4::GetGroupLabelByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) IndexError();
  return lblKeyGroup[Number - 1];
}

void TfrmPad4::SetComponentKeyGroupVisible(int Number, bool Visible) {
  const int i = Number - 1;
  if (Number < 1 || Number > KeyCount) IndexError();
  for (QWidget* w : std::initializer_list<QWidget*>{lblKeyGroup[i], cmbKeyGroup[i], lblKeyMacroFunction[i],
                                                    cmbKeyMacroFunction[i], btnKeyFunctionExtension[i]})
    w->setVisible(Visible);
}

void TfrmPad4::SetKeyLabel(const std::string& Label) {
  for (int i = 0; i < KeyCount; ++i)
    lblKeyGroup[i]->setText(QString::fromStdString(Label + " " + std::to_string(i + 1) + " Group"));
  pcMain->setTabText(pcMain->indexOf(tsKeyFunctions), QString::fromStdString(Label + " Functions"));
}
