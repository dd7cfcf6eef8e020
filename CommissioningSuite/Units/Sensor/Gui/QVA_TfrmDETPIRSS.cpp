/*
 * Builds the occupancy sensor's form and translates between its controls and key numbers. The
 * constructor lays out four keys, each with a caption, a group combo and a read-only function
 * text, plus a details button for the first three, and beside them the enable group and a panel
 * for the picture. A click on a details button is turned into its key number and passed to
 * OnKeyFunctionExtension, which the form's user sets. Key numbers start at 1 while the arrays
 * start at 0, and the lookup methods convert between them.
 */
#include "QVA_TfrmDETPIRSS.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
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
  // Each key: its caption above a row of its group chooser (with room for
  // the chooser's micro buttons), its function and its details button.
  enum { colGroupLabel, colGroup, colMicro, colFunctionLabel, colFunction, colDetails };
  auto* keys = new QGridLayout();
  keys->setColumnMinimumWidth(colMicro, MicroButtonsRoom);
  keys->setColumnStretch(colGroup, 1);
  keys->setColumnStretch(colFunction, 1);
  keys->setVerticalSpacing(4);
  // Two rows for each key, with one row skipped after the second: indexes 0 to 3 give rows 0, 2, 5
  // and 7. The free row 4 is where chkPad2UsePad1 goes.
  auto rowOfKey = [](int I) { return 2 * I + (I >= 2 ? 1 : 0); };
  for (int i = 0; i < KeyCount; ++i) {
    const QString n = QString::number(i + 1);
    const int row = rowOfKey(i);
    lblPad[i] = new QLabel(pnlNormal);
    lblPad[i]->setObjectName("lblPad" + n);
    keys->addWidget(lblPad[i], row, colGroupLabel, 1, colDetails + 1);
    lblPadGroup[i] = new QLabel("Group", pnlNormal);
    lblPadGroup[i]->setObjectName("lblPad" + n + "Group");
    keys->addWidget(lblPadGroup[i], row + 1, colGroupLabel);
    cmbPadGroup[i] = new TFlashComboBox(pnlNormal);
    cmbPadGroup[i]->setObjectName("cmbPad" + n + "Group");
    cmbPadGroup[i]->setMinimumWidth(150);
    keys->addWidget(cmbPadGroup[i], row + 1, colGroup);
    keys->addWidget(FormLabel(pnlNormal, "Function"), row + 1, colFunctionLabel);
    // Only the fourth key starts as "On/Off". The field is read-only, so the user can't type a
    // function.
    edtPadFunction[i] = new QLineEdit(i == 3 ? "On/Off" : "Trigger", pnlNormal);
    edtPadFunction[i]->setObjectName("edtPad" + n + "Function");
    edtPadFunction[i]->setReadOnly(true);
    edtPadFunction[i]->setMinimumWidth(110);
    keys->addWidget(edtPadFunction[i], row + 1, colFunction);
    // The last key has no details button, and btnKeyFunctionExtension has no slot for one: i = 3
    // would write past its end.
    if (i < KeyCount - 1) {
      btnKeyFunctionExtension[i] = new QToolButton(pnlNormal);
      btnKeyFunctionExtension[i]->setObjectName("btnKeyFunctionExtension" + n);
      btnKeyFunctionExtension[i]->setAutoRaise(true);
      keys->addWidget(btnKeyFunctionExtension[i], row + 1, colDetails);
      // The callback is tested first because calling an empty std::function throws.
      connect(btnKeyFunctionExtension[i], &QToolButton::clicked, this, [this, i] {
        if (OnKeyFunctionExtension) OnKeyFunctionExtension(GetKeyNumberByControl(btnKeyFunctionExtension[i]));
      });
    }
  }
  // Keeps the details column at least as wide as a text field is high, about a square for the
  // button.
  keys->setColumnMinimumWidth(colDetails, edtPadFunction[0]->sizeHint().height());
  // Below key 2, in the tab order after the keys.
  chkPad2UsePad1 = Named(new QCheckBox(pnlNormal), "chkPad2UsePad1");
  keys->addWidget(chkPad2UsePad1, rowOfKey(2) - 1, colGroupLabel, 1, colDetails + 1);
  // rowOfKey(4) is 9, the first row below the last key, whose controls are in row 8. It absorbs
  // the spare height.
  keys->setRowStretch(rowOfKey(KeyCount), 1);

  grpEnableGroup = Named(new QGroupBox("Sensor Enable/Disable", pnlNormal), "grpEnableGroup");
  auto* enable = new QGridLayout(grpEnableGroup);
  enable->setColumnMinimumWidth(2, MicroButtonsRoom);
  enable->setColumnStretch(1, 1);
  enable->addWidget(FormLabel(grpEnableGroup, "Group"), 0, 0);
  cmbEnableGroup = Named(new TFlashComboBox(grpEnableGroup), "cmbEnableGroup");
  cmbEnableGroup->setMinimumWidth(140);
  enable->addWidget(cmbEnableGroup, 0, 1);
  rgEnableGroup = Named(new QGroupBox(grpEnableGroup), "rgEnableGroup");
  auto* logic = new QHBoxLayout(rgEnableGroup);
  // These two have a parent of their own, rgEnableGroup, so Qt makes them exclusive as a pair.
  rdbEnables = Named(new QRadioButton("Enables", rgEnableGroup), "rdbEnables");
  logic->addWidget(rdbEnables);
  rdbDisables = Named(new QRadioButton("Disables", rgEnableGroup), "rdbDisables");
  logic->addWidget(rdbDisables);
  enable->addWidget(rgEnableGroup, 1, 0, 1, 3);
  // The faceplate fills it once the dialog has its unit.
  pnlGraphic = Named(new QWidget(pnlNormal), "pnlGraphic");
  // The panel has no content yet; the minimum size keeps it from collapsing.
  pnlGraphic->setMinimumSize(110, 110);

  auto* side = new QVBoxLayout();
  side->addWidget(grpEnableGroup);
  side->addWidget(pnlGraphic, 0, Qt::AlignLeft);
  side->addStretch();
  auto* panel = new QHBoxLayout(pnlNormal);
  panel->setContentsMargins(8, 6, 8, 6);
  panel->setSpacing(12);
  panel->addLayout(keys, 1);
  panel->addLayout(side);
  FitNormalPanel(this);
}

// Runs before the base class deletes the child widgets, so a signal during that teardown finds no
// callback to call.
TfrmDETPIRSS::~TfrmDETPIRSS() { OnKeyFunctionExtension = nullptr; }

void TfrmDETPIRSS::IndexError() { throw Exception("TfrmDETPIRSS form component index error."); }

// A combo and a details button of the same key give the same number. A null pointer matches
// nothing, as the constructor fills both arrays, and so ends in IndexError, as does
// cmbEnableGroup.
int TfrmDETPIRSS::GetKeyNumberByControl(const QObject* Control) const {
  for (int i = 0; i < KeyCount; ++i)
    if (Control == cmbPadGroup[i]) return i + 1;
  for (int i = 0; i < KeyCount - 1; ++i)
    if (Control == btnKeyFunctionExtension[i]) return i + 1;
  // Declared noreturn, since it throws in every case; that is why no return value follows.
  IndexError();
}

TFlashComboBox* TfrmDETPIRSS::GetGroupComboByKeyNumber(int Number) const {
  // Checked before indexing: 0 would read slot -1. Number 1 is slot 0, number 4 is slot 3.
  if (Number < 1 || Number > KeyCount) IndexError();
  return cmbPadGroup[Number - 1];
}

QToolButton* TfrmDETPIRSS::GetFunctionExtensionButtonByKeyNumber(int Number) const {
  // The limit is one lower here: 4 is a valid key but has no button, so it raises the error.
  if (Number < 1 || Number > KeyCount - 1) IndexError();
  return btnKeyFunctionExtension[Number - 1];
}

QLineEdit* TfrmDETPIRSS::GetFunctionEditBoxByKeyNumber(int Number) const {
  if (Number < 1 || Number > KeyCount) IndexError();
  return edtPadFunction[Number - 1];
}
