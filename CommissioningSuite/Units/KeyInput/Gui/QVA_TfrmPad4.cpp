/*
 * Lays out four key rows on the normal panel, each with a group chooser, a function chooser and a
 * details button, and reserves a picture area beside them. Key numbers run from 1 for callers and
 * in OnFunctionExtension, while the control arrays count from 0. The lookups convert between the
 * two and end in one shared error for a bad number or an unknown control. FormCreate adds the
 * hints and needs the controls to exist, so the constructor calls it last.
 */
#include "QVA_TfrmPad4.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <QTabWidget>
#include <QToolButton>

#include "QVA_Exception.h"
#include "QVA_GUI.h"
#include "TFlashComboBox.h"
#include "QVA_Named.h"

namespace {

// Four rows of 28 pixels plus the layout's 8 pixel margins above and below make 128.
constexpr int NormalPanelHeight = 4 * 28 + 16;

}  // namespace

TfrmPad4::TfrmPad4(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmPad4");
  setWindowTitle("KELVO Key Input Unit");
  tsPowerFail = AddFamilyPage("tsPowerFail", "Power Fail");
  tsBlocks = AddFamilyPage("tsBlocks", "&Blocks");

  // A row a key: its group with the group's micro buttons at its right, its
  // function and the function's details button; the unit's picture beside.
  auto* rows = new QGridLayout(pnlNormal);
  rows->setContentsMargins(8, 8, 8, 8);
  rows->setHorizontalSpacing(6);
  rows->setVerticalSpacing(4);
  const int line = fontMetrics().height();
  for (int i = 0; i < KeyCount; ++i) {
    const QString n = QString::number(i + 1);
    lblKeyGroup[i] = Named(new QLabel("Key " + n + " Group", pnlNormal), "lblKey" + n + "Group");
    cmbKeyGroup[i] = Named(new TFlashComboBox(pnlNormal), "cmbKey" + n + "Group");
    // The width grows with the font: a line height of 13 keeps the minimum of 150, and one of 20
    // gives 200.
    cmbKeyGroup[i]->setMinimumWidth(std::max(150, 10 * line));
    lblKeyMacroFunction[i] = Named(new QLabel("Function", pnlNormal), "lblKey" + n + "MacroFunction");
    cmbKeyMacroFunction[i] = Named(new TFlashComboBox(pnlNormal), "cmbKey" + n + "MacroFunction");
    cmbKeyMacroFunction[i]->setMinimumWidth(std::max(110, 7 * line));
    btnKeyFunctionExtension[i] = Named(new QToolButton(pnlNormal), "btnKeyFunctionExtension" + n);
    btnKeyFunctionExtension[i]->setFixedSize(21, 21);
    btnKeyFunctionExtension[i]->setAutoRaise(true);
    // The index is captured by value, so each button reports its own key. OnFunctionExtension is
    // read at the click, so it can be assigned after construction, and an unset one is skipped.
    connect(btnKeyFunctionExtension[i], &QToolButton::clicked, this, [this, i] {
      if (OnFunctionExtension) OnFunctionExtension(i + 1);
    });
    rows->addWidget(lblKeyGroup[i], i, 0);
    rows->addWidget(cmbKeyGroup[i], i, 1);
    rows->addWidget(lblKeyMacroFunction[i], i, 3);
    rows->addWidget(cmbKeyMacroFunction[i], i, 4);
    rows->addWidget(btnKeyFunctionExtension[i], i, 5);
  }
  // Column 2 gets no widget here; its width keeps 30 pixels free between the group chooser and the
  // function label for the micro buttons.
  rows->setColumnMinimumWidth(2, 30);
  pnlGraphic = Named(new QWidget(pnlNormal), "pnlGraphic");
  // Taking off the two margins leaves 112 pixels, the height of the four rows the picture spans.
  pnlGraphic->setFixedSize(110, NormalPanelHeight - 16);
  rows->setColumnMinimumWidth(6, 12);
  rows->addWidget(pnlGraphic, 0, 7, KeyCount, 1, Qt::AlignTop);
  rows->setColumnStretch(8, 1);
  // A large font can make the rows need more than 128 pixels, and the fixed height then follows
  // the layout. This must come after the widgets are added, since the layout's minimum is worked
  // out from them.
  pnlNormal->setFixedHeight(std::max(NormalPanelHeight, rows->totalMinimumSize().height()));
  resize(620, height());
  FormCreate();
}

// The buttons are child widgets and are still alive at this point, so the callback is dropped
// before the members and the base class go.
TfrmPad4::~TfrmPad4() { OnFunctionExtension = nullptr; }

void TfrmPad4::FormCreate() {
  for (int i = 0; i < KeyCount; ++i) {
    const std::string n = std::to_string(i + 1);
    ComponentHint(cmbKeyGroup[i], "Select the Group to be manipulated by Key " + n);
    ComponentHint(cmbKeyMacroFunction[i], "Select the Function invoked by Key " + n);
    ComponentHint(btnKeyFunctionExtension[i], "Edit the details for this Function");
  }
}

// Being declared noreturn, it lets GetKeyNumberByControl end with this call and no return value.
void TfrmPad4::IndexError() { throw Exception("TfrmPad4 form component index error."); }

// The details button at index 2 gives 3, as do that key's two choosers. The row's labels are not
// recognised and raise the error.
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
  // For Number 0 this is -1, but the range check throws before it is used as an index.
  const int i = Number - 1;
  if (Number < 1 || Number > KeyCount) IndexError();
  for (QWidget* w : std::initializer_list<QWidget*>{lblKeyGroup[i], cmbKeyGroup[i], lblKeyMacroFunction[i],
                                                    cmbKeyMacroFunction[i], btnKeyFunctionExtension[i]})
    w->setVisible(Visible);
}

// "Button" gives "Button 1 Group" to "Button 4 Group" and the tab "Button Functions". The tab is
// found through its page widget, so the order of the tabs does not matter.
void TfrmPad4::SetKeyLabel(const std::string& Label) {
  for (int i = 0; i < KeyCount; ++i)
    lblKeyGroup[i]->setText(QString::fromStdString(Label + " " + std::to_string(i + 1) + " Group"));
  pcMain->setTabText(pcMain->indexOf(tsKeyFunctions), QString::fromStdString(Label + " Functions"));
}
