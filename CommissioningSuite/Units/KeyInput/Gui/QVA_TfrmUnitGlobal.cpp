/*
 * Builds a two-column settings page from captioned boxes. The constructor works box by box: it
 * creates the box, fills it and adds it to its column, and the order of these additions is the
 * order on screen. It creates controls for more than one kind of unit, such as three infra-red
 * boxes, and hides none of them, so choosing what shows is left to the page's user. The drop-down
 * lists stay empty and no signals are connected.
 */
#include "QVA_TfrmUnitGlobal.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_Named.h"

namespace {

// Beside a group chooser: the gap and the two micro buttons the page's
// controller puts there.
constexpr int MicroButtonsRoom = 4 + 2 * 11 + 2 + 4;

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text) { return Named(new QLabel(Text, Parent), Name); }

QGroupBox* MakeBox(QWidget* Parent, const char* Name, const char* Caption) {
  return Named(new QGroupBox(Caption, Parent), Name);
}

// Installs the grid as the layout of the box. Call it once for a box, since Qt refuses a second
// layout on a widget that has one, and keep the pointer when more than one control goes in.
QGridLayout* GridOf(QGroupBox* Box) {
  auto* grid = new QGridLayout(Box);
  grid->setContentsMargins(8, 4, 8, 6);
  return grid;
}

}  // namespace

TfrmUnitGlobal::TfrmUnitGlobal(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmUnitGlobal");
  // TfrmHint is a dialog and would open as a window of its own even with a parent. The plain
  // widget flag lets the form sit inside Parent.
  setWindowFlags(Qt::Widget);
  resize(600, 420);
  auto* columns = new QHBoxLayout(this);
  columns->setContentsMargins(8, 4, 8, 4);
  auto* left = new QVBoxLayout();
  auto* right = new QVBoxLayout();
  // Each column as wide as its widest box; the room left stays at the right.
  columns->addLayout(left);
  columns->addLayout(right);
  columns->addStretch(1);

  // Left column: timing, learn mode, broadcast.
  grpTiming = MakeBox(this, "grpTiming", " Timing parameters");
  QGridLayout* timing = GridOf(grpTiming);
  // Label and Combo are references to the members, so the call sets them. The list's type is left
  // open because the status report uses a TComboBoxEx and the other four rows a TFlashComboBox.
  auto row = [&](QLabel*& Label, const char* LabelName, const char* Caption, auto*& Combo, auto* Made,
                 const char* ComboName) {
    Label = MakeLabel(grpTiming, LabelName, Caption);
    Combo = Named(Made, ComboName);
    Combo->setMinimumWidth(130);
    // A new QGridLayout already counts one row, so the debounce row gets r = 1 and the status
    // report, fifth in turn, gets r = 5. Row 0 stays empty and takes no height. The rows stand in
    // the order of the calls.
    const int r = timing->rowCount();
    timing->addWidget(Label, r, 0);
    timing->addWidget(Combo, r, 1);
  };
  row(lblDebounceTime, "lblDebounceTime", "Debounce", cmbDebounceTime, new TFlashComboBox(grpTiming),
      "cmbDebounceTime");
  row(lblLongPressTime, "lblLongPressTime", "Long Press", cmbLongPressTime, new TFlashComboBox(grpTiming),
      "cmbLongPressTime");
  row(lblRampRate1, "lblRampRate1", "Ramp 1", cmbRampRate1, new TFlashComboBox(grpTiming), "cmbRampRate1");
  row(lblRampRate2, "lblRampRate2", "Ramp 2", cmbRampRate2, new TFlashComboBox(grpTiming), "cmbRampRate2");
  row(lblStatusReportInterval, "lblStatusReportInterval", "Status report", cmbStatusReportInterval,
      new TComboBoxEx(grpTiming), "cmbStatusReportInterval");
  timing->setColumnStretch(1, 1);
  left->addWidget(grpTiming);

  // The learn-mode page fills this box when the unit has one.
  grpLearnMode = MakeBox(this, "grpLearnMode", " Learn mode ");
  // Unlike the other boxes this one gets no layout here, so whatever fills it has to bring its own
  // or set the geometry itself.
  left->addWidget(grpLearnMode);

  grpGroupAddressBroadcast = MakeBox(this, "grpGroupAddressBroadcast", "Group Address Broadcast");
  chkGroupAddressBroadcast = Named(new TFlashCheckBox(grpGroupAddressBroadcast), "chkGroupAddressBroadcast");
  chkGroupAddressBroadcast->setText("Broadcast Values on Powerup");
  GridOf(grpGroupAddressBroadcast)->addWidget(chkGroupAddressBroadcast, 0, 0);
  left->addWidget(grpGroupAddressBroadcast);
  left->addStretch(1);

  // Right column: indicators, key disable, dynamic labels, infra-red.
  grpIndicatorBrightness = MakeBox(this, "grpIndicatorBrightness", "LED Indicator Brightness");
  QGridLayout* brightness = GridOf(grpIndicatorBrightness);
  // The two radio buttons exclude each other because they share the box as parent; moving one to
  // another parent would let both be on.
  rdbIndicatorBrightnessLevel =
      Named(new QRadioButton("set to level", grpIndicatorBrightness), "rdbIndicatorBrightnessLevel");
  cmbIndicatorBrightnessLevel = Named(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorBrightnessLevel");
  cmbIndicatorBrightnessLevel->setMinimumWidth(70);
  lblIndicatorBrightnessPercent = MakeLabel(grpIndicatorBrightness, "lblIndicatorBrightnessPercent", "%");
  auto* level = new QHBoxLayout();
  level->addWidget(cmbIndicatorBrightnessLevel);
  level->addWidget(lblIndicatorBrightnessPercent);
  level->addStretch(1);
  rdbIndicatorBrightnessGroup =
      Named(new QRadioButton("same as group", grpIndicatorBrightness), "rdbIndicatorBrightnessGroup");
  cmbIndicatorBrightnessGroup = Named(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorBrightnessGroup");
  cmbIndicatorBrightnessGroup->setMinimumWidth(160);
  brightness->addWidget(rdbIndicatorBrightnessLevel, 0, 0);
  brightness->addLayout(level, 0, 1);
  brightness->addWidget(rdbIndicatorBrightnessGroup, 1, 0);
  brightness->addWidget(cmbIndicatorBrightnessGroup, 1, 1);
  brightness->setColumnStretch(1, 1);
  // Keeps 4 + 2 * 11 + 2 + 4 = 32 pixels free right of the list. Column 1 has the stretch, so the
  // free strip stays at the right edge of the box.
  brightness->setColumnMinimumWidth(2, MicroButtonsRoom);
  right->addWidget(grpIndicatorBrightness);

  grpKeyDisable = MakeBox(this, "grpKeyDisable", "Disable All Keys");
  QGridLayout* disable = GridOf(grpKeyDisable);
  lblKeyDisableGroup = MakeLabel(grpKeyDisable, "lblKeyDisableGroup", "Group");
  cmbKeyDisableGroup = Named(new TFlashComboBox(grpKeyDisable), "cmbKeyDisableGroup");
  cmbKeyDisableGroup->setMinimumWidth(160);
  lblDisableKeyLogic = MakeLabel(grpKeyDisable, "lblDisableKeyLogic", "disables when");
  rgDisableKeyLogic = Named(new TFlashRadioGroup(grpKeyDisable), "rgDisableKeyLogic");
  rgDisableKeyLogic->SetBorderStyle(bsNone);
  rgDisableKeyLogic->SetItems({"On", "Off"});
  disable->addWidget(lblKeyDisableGroup, 0, 0);
  disable->addWidget(cmbKeyDisableGroup, 0, 1);
  disable->addWidget(lblDisableKeyLogic, 1, 0, Qt::AlignTop);
  disable->addWidget(rgDisableKeyLogic, 1, 1);
  disable->setColumnStretch(1, 1);
  disable->setColumnMinimumWidth(2, MicroButtonsRoom);
  right->addWidget(grpKeyDisable);

  grpQMXOptions = MakeBox(this, "grpQMXOptions", "QMX Options");
  chkQMXDynamic = Named(new TFlashCheckBox(grpQMXOptions), "chkQMXDynamic");
  chkQMXDynamic->setText("Dynamic Labelling");
  chkQMXScheduling = Named(new TFlashCheckBox(grpQMXOptions), "chkQMXScheduling");
  chkQMXScheduling->setText("Scheduling");
  QGridLayout* qmx = GridOf(grpQMXOptions);
  qmx->addWidget(chkQMXDynamic, 0, 0);
  qmx->addWidget(chkQMXScheduling, 0, 1);
  right->addWidget(grpQMXOptions);

  // The three infra-red boxes share one place; at most one shows.
  auto infrared = [&](QGroupBox*& Box, const char* BoxName, TFlashRadioGroup*& Radio, const char* RadioName) {
    Box = MakeBox(this, BoxName, "Infra-red Setting");
    Radio = Named(new TFlashRadioGroup(Box), RadioName);
    Radio->SetBorderStyle(bsNone);
    right->addWidget(Box);
    return GridOf(Box);
  };
  // rgInfraredBank gets its value inside the call on the left, and addWidget must read it
  // afterwards. C++17 guarantees that order; the third box gets it by keeping the grid in a
  // variable first.
  infrared(grpInfraredBank, "grpInfraredBank", rgInfraredBank, "rgInfraredBank")->addWidget(rgInfraredBank, 0, 0);
  infrared(grpViraInfraredBank, "grpViraInfraredBank", rgViraInfraredBank, "rgViraInfraredBank")
      ->addWidget(rgViraInfraredBank, 0, 0);
  QGridLayout* viraPro =
      infrared(grpViraProInfraredBank, "grpViraProInfraredBank", rgViraProInfraredBank, "rgViraProInfraredBank");
  chkViraProInfraredNorvane = Named(new TFlashCheckBox(grpViraProInfraredBank), "chkViraProInfraredNorvane");
  chkViraProInfraredNorvane->setText("Norvane remote");
  chkViraProInfraredNEC = Named(new TFlashCheckBox(grpViraProInfraredBank), "chkViraProInfraredNEC");
  chkViraProInfraredNEC->setText("NEC remote");
  viraPro->addWidget(chkViraProInfraredNorvane, 0, 0);
  viraPro->addWidget(chkViraProInfraredNEC, 0, 1);
  viraPro->addWidget(rgViraProInfraredBank, 1, 0, 1, 2);
  right->addStretch(1);
}

TfrmUnitGlobal::~TfrmUnitGlobal() = default;
