#include "QVA_TfrmMultisensorPages.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "QVA_Exception.h"
#include "QVA_SensorFormParts.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

TFlashComboBox* Combo(QWidget* Parent, const QString& Name, int MinimumWidth = 130) {
  auto* combo = new TFlashComboBox(Parent);
  combo->setObjectName(Name);
  combo->setMinimumWidth(MinimumWidth);
  return combo;
}

TFlashRadioGroup* Radio(QWidget* Parent, const QString& Name, const char* Caption) {
  auto* group = new TFlashRadioGroup(Parent);
  group->setObjectName(Name);
  group->setTitle(Caption);
  return group;
}

// Its buttons side by side rather than one under the other.
void ButtonsInARow(TFlashRadioGroup* Group) {
  if (auto* buttons = qobject_cast<QBoxLayout*>(Group->layout())) buttons->setDirection(QBoxLayout::LeftToRight);
}

constexpr int LuxEditWidth = 50;

// The slider and its lux edit side by side in Row.
TLuxBar LuxBar(QWidget* Parent, const QString& Name, int TrackWidth, QBoxLayout* Row) {
  TLuxBar bar;
  bar.Track = new QSlider(Qt::Horizontal, Parent);
  bar.Track->setObjectName(Name);
  bar.Track->setMinimumWidth(TrackWidth);
  bar.Track->setRange(0, 255);
  bar.Track->setTickInterval(16);
  bar.Track->setTickPosition(QSlider::TicksBelow);
  bar.Edit = new QLineEdit(Parent);
  bar.Edit->setObjectName(Name + "Edit");
  bar.Edit->setFixedWidth(std::max(LuxEditWidth, bar.Edit->fontMetrics().horizontalAdvance("88888") + 12));
  Row->addWidget(bar.Track, 1);
  Row->addWidget(bar.Edit);
  return bar;
}

}  // namespace

void CheckComponentIndex(int Number) {
  if (Number < 1 || Number > 8) throw Exception("Invalid component index.");
}

TfrmMultisensorGlobal::TfrmMultisensorGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmMultisensorGlobal");
  auto* timing = Named(new QGroupBox(" Timing parameters", this), "grpTiming");
  auto* timingRows = new QGridLayout(timing);
  timingRows->setColumnStretch(1, 1);
  timingRows->addWidget(FormLabel(timing, "Ramp 1"), 0, 0);
  cmbRampRate1 = Combo(timing, "cmbRampRate1");
  timingRows->addWidget(cmbRampRate1, 0, 1);
  timingRows->addWidget(FormLabel(timing, "Ramp 2"), 1, 0);
  cmbRampRate2 = Combo(timing, "cmbRampRate2");
  timingRows->addWidget(cmbRampRate2, 1, 1);
  timingRows->addWidget(FormLabel(timing, "Status report"), 2, 0);
  cmbStatusReportInterval = Named(new QComboBox(timing), "cmbStatusReportInterval");
  cmbStatusReportInterval->setMinimumWidth(130);
  timingRows->addWidget(cmbStatusReportInterval, 2, 1);
  grpLearnMode = Named(new QGroupBox(" Learn mode ", this), "grpLearnMode");

  grpInfrared = Named(new QGroupBox("Infra-red Settings", this), "grpInfrared");
  auto* infrared = new QGridLayout(grpInfrared);
  infrared->setColumnStretch(2, 1);
  infrared->setColumnMinimumWidth(0, 16);
  rgBank = Radio(grpInfrared, "rgBank", "Bank Selection");
  ButtonsInARow(rgBank);
  infrared->addWidget(rgBank, 0, 0, 1, 3);
  infrared->addWidget(FormLabel(grpInfrared, "Remote Control Offset"), 1, 0, 1, 3);
  infrared->addWidget(FormLabel(grpInfrared, "Virtual Key"), 2, 0, 1, 2);
  cmbOffsetKey = Combo(grpInfrared, "cmbOffsetKey", 120);
  infrared->addWidget(cmbOffsetKey, 2, 2);
  chkPEKey = Named(new TFlashCheckBox(grpInfrared), "chkPEKey");
  chkPEKey->setText("Control Light Level Sensor (PE Cell)");
  infrared->addWidget(chkPEKey, 3, 0, 1, 3);
  infrared->addWidget(FormLabel(grpInfrared, "Virtual Key"), 4, 1);
  cmbPEKey = Combo(grpInfrared, "cmbPEKey", 120);
  infrared->addWidget(cmbPEKey, 4, 2);
  chkPIRKey = Named(new TFlashCheckBox(grpInfrared), "chkPIRKey");
  chkPIRKey->setText("Control Occupancy Sensor (PIR)");
  infrared->addWidget(chkPIRKey, 5, 0, 1, 3);
  infrared->addWidget(FormLabel(grpInfrared, "Virtual Key"), 6, 1);
  cmbPIRKey = Combo(grpInfrared, "cmbPIRKey", 120);
  infrared->addWidget(cmbPIRKey, 6, 2);
  infrared->setRowStretch(7, 1);

  auto potentiometer = [this](const char* Caption, const QString& Letter, TFlashComboBox*& Function,
                              TFlashComboBox*& Block, QLabel*& Level, QPushButton*& Refresh) {
    auto* group = new QGroupBox(Caption, this);
    group->setObjectName("grpPot" + Letter);
    auto* rows = new QGridLayout(group);
    rows->setColumnStretch(1, 1);
    rows->addWidget(FormLabel(group, "Function"), 0, 0);
    Function = Combo(group, "cmbPot" + Letter + "Function", 140);
    rows->addWidget(Function, 0, 1, 1, 2);
    rows->addWidget(FormLabel(group, "Block"), 1, 0);
    Block = Combo(group, "cmbPot" + Letter + "Block", 140);
    rows->addWidget(Block, 1, 1, 1, 2);
    rows->addWidget(FormLabel(group, "Level"), 2, 0);
    Level = new QLabel("Unknown", group);
    Level->setObjectName("lblPot" + Letter + "Level");
    ReserveText(Level, "Not Available");
    rows->addWidget(Level, 2, 1);
    Refresh = new QPushButton("Refresh", group);
    Refresh->setObjectName("btnPot" + Letter + "Refresh");
    rows->addWidget(Refresh, 2, 2);
    return group;
  };
  QGroupBox* potA = potentiometer("Potentiometer 'A'", "A", cmbPotAFunction, cmbPotABlock, lblPotALevel, btnPotARefresh);
  QGroupBox* potB = potentiometer("Potentiometer 'B'", "B", cmbPotBFunction, cmbPotBBlock, lblPotBLevel, btnPotBRefresh);
  rgIndicatorControl = Radio(this, "rgIndicatorControl", "Indicator Brightness");
  ButtonsInARow(rgIndicatorControl);

  auto* page = new QGridLayout(this);
  auto* left = new QVBoxLayout();
  left->addWidget(timing);
  left->addWidget(grpLearnMode);
  left->addStretch();
  page->addLayout(left, 0, 0);
  page->addWidget(grpInfrared, 0, 1);
  page->addWidget(potA, 1, 0);
  page->addWidget(potB, 1, 1);
  page->addWidget(rgIndicatorControl, 2, 0, 1, 2);
  page->setRowStretch(3, 1);
  page->setColumnStretch(0, 1);
  page->setColumnStretch(1, 1);
}

TfrmLightLevelSensor::TfrmLightLevelSensor(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelSensor");
  auto* target = Named(new QGroupBox("Light Level Target", this), "grpTarget");
  auto* targetRows = new QGridLayout(target);
  targetRows->setColumnStretch(1, 1);
  targetRows->addWidget(FormLabel(target, "Lux"), 0, 0);
  auto* lux = new QHBoxLayout();
  trkTargetLux = LuxBar(target, "trkTargetLux", 200, lux);
  targetRows->addLayout(lux, 0, 1);
  targetRows->addWidget(FormLabel(target, "Margin (%)"), 1, 0);
  auto* margin = new QHBoxLayout();
  trkMargin = Named(new QSlider(Qt::Horizontal, target), "trkMargin");
  trkMargin->setMinimumWidth(200);
  trkMargin->setRange(0, 100);
  trkMargin->setTickInterval(10);
  trkMargin->setTickPosition(QSlider::TicksBelow);
  margin->addWidget(trkMargin, 1);
  edtMargin = Named(new QLineEdit(target), "edtMargin");
  edtMargin->setFixedWidth(trkTargetLux.Edit->maximumWidth());
  margin->addWidget(edtMargin);
  targetRows->addLayout(margin, 1, 1);
  targetRows->addWidget(FormLabel(target, "Target Range : "), 2, 0);
  lblTempRangeValue = Named(new QLabel(target), "lblTempRangeValue");
  ReserveText(lblTempRangeValue, "1600 to 1600 lux");
  targetRows->addWidget(lblTempRangeValue, 2, 1);

  auto* maintenance = Named(new QGroupBox("Light Level Maintenance", this), "grpMaintenance");
  auto* maintenanceRows = new QVBoxLayout(maintenance);
  chkMaintenance = Named(new TFlashCheckBox(maintenance), "chkMaintenance");
  chkMaintenance->setText("Active");
  maintenanceRows->addWidget(chkMaintenance);
  pnlMaintenance = Named(new QWidget(maintenance), "pnlMaintenance");
  maintenanceRows->addWidget(pnlMaintenance);
  auto* maintenanceGrid = new QGridLayout(pnlMaintenance);
  maintenanceGrid->setContentsMargins(0, 0, 0, 0);
  maintenanceGrid->setColumnMinimumWidth(2, MicroButtonsRoom);
  maintenanceGrid->setColumnStretch(1, 1);
  maintenanceGrid->addWidget(FormLabel(pnlMaintenance, "Block"), 0, 0);
  cmbMaintenanceBlock = Combo(pnlMaintenance, "cmbMaintenanceBlock");
  maintenanceGrid->addWidget(cmbMaintenanceBlock, 0, 1);
  maintenanceGrid->addWidget(FormLabel(pnlMaintenance, "Enable Group"), 1, 0);
  cmbMaintenanceGroup = Combo(pnlMaintenance, "cmbMaintenanceGroup");
  maintenanceGrid->addWidget(cmbMaintenanceGroup, 1, 1);
  rgMaintenanceLogic = Radio(pnlMaintenance, "rgMaintenanceLogic", "");
  rgMaintenanceLogic->SetItems({"Enables", "Disables"});
  maintenanceGrid->addWidget(rgMaintenanceLogic, 0, 3, 2, 1);

  auto* broadcast = Named(new QGroupBox("Light Level Broadcasting", this), "grpBroadcast");
  auto* broadcastRows = new QVBoxLayout(broadcast);
  chkBroadcast = Named(new TFlashCheckBox(broadcast), "chkBroadcast");
  chkBroadcast->setText("Active");
  broadcastRows->addWidget(chkBroadcast);
  pnlBroadcast = Named(new QWidget(broadcast), "pnlBroadcast");
  broadcastRows->addWidget(pnlBroadcast);
  auto* broadcastRow = new QHBoxLayout(pnlBroadcast);
  broadcastRow->setContentsMargins(0, 0, 0, 0);
  broadcastRow->addWidget(FormLabel(pnlBroadcast, "Block"));
  cmbBroadcastBlock = Combo(pnlBroadcast, "cmbBroadcastBlock");
  broadcastRow->addWidget(cmbBroadcastBlock);
  btnBroadcastBlockExtension = Named(new QToolButton(pnlBroadcast), "btnBroadcastBlockExtension");
  btnBroadcastBlockExtension->setAutoRaise(true);
  broadcastRow->addWidget(btnBroadcastBlockExtension);
  broadcastRow->addStretch();

  auto* ambient = Named(new QGroupBox("Ambient Light", this), "grpAmbient");
  auto* ambientRows = new QGridLayout(ambient);
  ambientRows->addWidget(FormLabel(ambient, "Last Measurement"), 0, 0);
  lblCurrentLux = Named(new QLabel(ambient), "lblCurrentLux");
  ReserveText(lblCurrentLux, "Not Available");
  ambientRows->addWidget(lblCurrentLux, 0, 1);
  chkCurrentLux = Named(new QCheckBox("Refresh", ambient), "chkCurrentLux");
  ambientRows->addWidget(chkCurrentLux, 1, 0, 1, 2);

  auto* page = new QGridLayout(this);
  page->addWidget(target, 0, 0);
  page->addWidget(maintenance, 1, 0);
  page->addWidget(broadcast, 2, 0);
  page->addWidget(ambient, 0, 1, Qt::AlignTop);
  page->setRowStretch(3, 1);
  page->setColumnStretch(0, 1);
}

TfrmLightLevelBankSwitch::TfrmLightLevelBankSwitch(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelBankSwitch");
  // Each bank one row, its hint below it; the bank's panel holds the
  // function and the two lux bars in columns under their headings.
  enum { colNumber, colGroup, colEnable, colPanel };
  constexpr int TrackWidth = 150;
  auto* page = new QGridLayout(this);
  page->setVerticalSpacing(2);
  page->setColumnStretch(colPanel, 1);
  const char* const captions[] = {"Bank", "Group", "Enable", "Function", "Low Level Lux", "High Level Lux"};
  for (int c = 0; c < 3; ++c) page->addWidget(FormLabel(this, captions[c]), 0, c);
  auto* headings = new QHBoxLayout();
  QLabel* function = FormLabel(this, captions[3]);
  QLabel* low = FormLabel(this, captions[4]);
  QLabel* high = FormLabel(this, captions[5]);
  headings->addWidget(function);
  headings->addWidget(low, 1);
  headings->addWidget(high, 1);
  page->addLayout(headings, 0, colPanel);
  int functionWidth = function->sizeHint().width();
  for (int i = 0; i < BankCount; ++i) {
    const QString n = QString::number(i + 1);
    const int row = 1 + 2 * i;
    page->addWidget(FormLabel(this, n), row, colNumber, Qt::AlignCenter);
    edtBankGroup[i] = new QLineEdit(this);
    edtBankGroup[i]->setObjectName("edtBankGroup" + n);
    edtBankGroup[i]->setReadOnly(true);
    edtBankGroup[i]->setMinimumWidth(120);
    page->addWidget(edtBankGroup[i], row, colGroup);
    chkBankEnable[i] = new TFlashCheckBox(this);
    chkBankEnable[i]->setObjectName("chkBankEnable" + n);
    page->addWidget(chkBankEnable[i], row, colEnable, Qt::AlignCenter);
    pnlBank[i] = new QWidget(this);
    pnlBank[i]->setObjectName("pnlBank" + n);
    auto* bank = new QHBoxLayout(pnlBank[i]);
    bank->setContentsMargins(0, 0, 0, 0);
    rgBankFunction[i] = Radio(pnlBank[i], "rgBankFunction" + n, "");
    rgBankFunction[i]->SetItems({"Off", "On"});
    ButtonsInARow(rgBankFunction[i]);
    bank->addWidget(rgBankFunction[i]);
    functionWidth = std::max(functionWidth, rgBankFunction[i]->sizeHint().width());
    trkBankLow[i] = LuxBar(pnlBank[i], "trkBankLow" + n, TrackWidth, bank);
    trkBankHigh[i] = LuxBar(pnlBank[i], "trkBankHigh" + n, TrackWidth, bank);
    page->addWidget(pnlBank[i], row, colPanel);
    lblBankHint[i] = new QLabel(this);
    lblBankHint[i]->setObjectName("lblBankHint" + n);
    lblBankHint[i]->setWordWrap(true);
    page->addWidget(lblBankHint[i], row + 1, colGroup, 1, colPanel);
  }
  // The headings stand over their columns: the function as wide in both.
  function->setFixedWidth(functionWidth);
  for (TFlashRadioGroup* group : rgBankFunction) group->setFixedWidth(functionWidth);
  page->setRowStretch(1 + 2 * BankCount, 1);
}

TFlashCheckBox* TfrmLightLevelBankSwitch::GetCheckboxByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkBankEnable[Number - 1];
}
QLineEdit* TfrmLightLevelBankSwitch::GetGroupEditByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return edtBankGroup[Number - 1];
}
TLuxBar TfrmLightLevelBankSwitch::GetLowTrackByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return trkBankLow[Number - 1];
}
TLuxBar TfrmLightLevelBankSwitch::GetHighTrackByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return trkBankHigh[Number - 1];
}
TFlashRadioGroup* TfrmLightLevelBankSwitch::GetRadioGroupByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return rgBankFunction[Number - 1];
}
QWidget* TfrmLightLevelBankSwitch::GetBankPanelByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return pnlBank[Number - 1];
}
QLabel* TfrmLightLevelBankSwitch::GetBankHintLabelByBlockNumber(int Number) const {
  CheckComponentIndex(Number);
  return lblBankHint[Number - 1];
}
int TfrmLightLevelBankSwitch::GetBlockNumberByCheckbox(const QObject* Box) const {
  for (int i = 0; i < BankCount; ++i)
    if (chkBankEnable[i] == Box) return i + 1;
  return 0;
}

TfrmOccupancySensor::TfrmOccupancySensor(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmOccupancySensor");
  auto* enable = Named(new QGroupBox("Occupancy Enable/Disable", this), "grpOccupancyEnable");
  auto* enableRow = new QHBoxLayout(enable);
  enableRow->addWidget(FormLabel(enable, "Group"));
  cmbOccupancyGroup = Combo(enable, "cmbOccupancyGroup", 150);
  enableRow->addWidget(cmbOccupancyGroup, 1);
  enableRow->addSpacing(MicroButtonsRoom);
  rgOccupancyLogic = Radio(enable, "rgOccupancyLogic", "");
  rgOccupancyLogic->SetItems({"Enables", "Disables"});
  ButtonsInARow(rgOccupancyLogic);
  enableRow->addWidget(rgOccupancyLogic);

  auto* keys = Named(new QGroupBox("Assign Occupancy (PIR) Events to Virtual Keys", this), "grpOccupancyKeys");
  auto* grid = new QGridLayout(keys);
  grid->setColumnStretch(1, 1);
  const char* const captions[] = {"Key", "Groups", "Light &\nMovement", "Dark &\nMovement", "Sunset"};
  for (int c = 0; c < 5; ++c) {
    auto* label = new QLabel(captions[c], keys);
    grid->addWidget(label, 0, c, c < 2 ? Qt::AlignLeft | Qt::AlignBottom : Qt::AlignCenter | Qt::AlignBottom);
  }
  for (int i = 0; i < KeyCount; ++i) {
    const QString n = QString::number(i + 1);
    const int row = 1 + i;
    grid->addWidget(FormLabel(keys, n), row, 0, Qt::AlignCenter);
    edtKeyGroup[i] = new QLineEdit(keys);
    edtKeyGroup[i]->setObjectName("edtKeyGroup" + n);
    edtKeyGroup[i]->setReadOnly(true);
    edtKeyGroup[i]->setMinimumWidth(190);
    grid->addWidget(edtKeyGroup[i], row, 1);
    auto box = [&](const QString& Name, int Column) {
      auto* check = new TFlashCheckBox(keys);
      check->setObjectName(Name + n);
      grid->addWidget(check, row, Column, Qt::AlignCenter);
      return check;
    };
    chkKeyLAM[i] = box("chkKeyLAM", 2);
    chkKeyDAM[i] = box("chkKeyDAM", 3);
    chkKeySS[i] = box("chkKeySS", 4);
  }
  chkManualOnMode = Named(new TFlashCheckBox(this), "chkManualOnMode");
  chkManualOnMode->setText("Manual-On Mode");
  chkManualOnMode->hide();
  auto* reset = new QHBoxLayout();
  reset->addWidget(FormLabel(this, "Reset to default configuration"));
  btnManualOnReset = Named(new QPushButton("Reset", this), "btnManualOnReset");
  reset->addWidget(btnManualOnReset);
  reset->addStretch();

  auto* page = new QVBoxLayout(this);
  page->addWidget(enable);
  page->addWidget(keys);
  page->addWidget(chkManualOnMode);
  page->addLayout(reset);
  page->addStretch();
}

TFlashCheckBox* TfrmOccupancySensor::GetLAMCheckboxByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkKeyLAM[Number - 1];
}
TFlashCheckBox* TfrmOccupancySensor::GetDAMCheckboxByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkKeyDAM[Number - 1];
}
TFlashCheckBox* TfrmOccupancySensor::GetSSCheckboxByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return chkKeySS[Number - 1];
}
QLineEdit* TfrmOccupancySensor::GetGroupEditByKeyNumber(int Number) const {
  CheckComponentIndex(Number);
  return edtKeyGroup[Number - 1];
}

TfrmMultisensorRestore::TfrmMultisensorRestore(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmMultisensorRestore");
  auto* page = new QGridLayout(this);
  page->addWidget(FormLabel(this, "Power Up State after Kelvo Power Failure"), 0, 0, 1, 3);
  rgPEC = Radio(this, "rgPEC", "Light Level (PE Cell)");
  page->addWidget(rgPEC, 1, 0, Qt::AlignTop);
  rgPIR = Radio(this, "rgPIR", "Occupancy (PIR Cell)");
  page->addWidget(rgPIR, 1, 1, Qt::AlignTop);
  page->setColumnStretch(2, 1);
  page->setRowStretch(2, 1);
}
