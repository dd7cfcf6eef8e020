#include "QVA_TfrmMultisensorPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "QVA_Exception.h"
#include "QVA_SensorFormParts.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

TFlashComboBox* Combo(QWidget* Parent, const QString& Name, int X, int Y, int W = 130) {
  auto* combo = new TFlashComboBox(Parent);
  combo->setObjectName(Name);
  combo->setGeometry(X, Y, W, 21);
  return combo;
}

TFlashRadioGroup* Radio(QWidget* Parent, const QString& Name, const char* Caption, QRect At) {
  auto* group = new TFlashRadioGroup(Parent);
  group->setObjectName(Name);
  group->setTitle(Caption);
  group->setGeometry(At);
  return group;
}

TLuxBar LuxBar(QWidget* Parent, const QString& Name, int X, int Y, int W) {
  TLuxBar bar;
  bar.Track = new QSlider(Qt::Horizontal, Parent);
  bar.Track->setObjectName(Name);
  bar.Track->setGeometry(X, Y, W, 22);
  bar.Track->setRange(0, 255);
  bar.Track->setTickInterval(16);
  bar.Track->setTickPosition(QSlider::TicksBelow);
  bar.Edit = new QLineEdit(Parent);
  bar.Edit->setObjectName(Name + "Edit");
  bar.Edit->setGeometry(X + W + 4, Y, 50, 21);
  return bar;
}

}  // namespace

void CheckComponentIndex(int Number) {
  if (Number < 1 || Number > 8) throw Exception("Invalid component index.");
}

TfrmMultisensorGlobal::TfrmMultisensorGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmMultisensorGlobal");
  auto* timing = Named(new QGroupBox(" Timing parameters", this), "grpTiming");
  timing->setGeometry(8, 8, 260, 100);
  FormLabel(timing, "Ramp 1", 10, 22, 90);
  cmbRampRate1 = Combo(timing, "cmbRampRate1", 110, 20);
  FormLabel(timing, "Ramp 2", 10, 46, 90);
  cmbRampRate2 = Combo(timing, "cmbRampRate2", 110, 44);
  FormLabel(timing, "Status report", 10, 70, 90);
  cmbStatusReportInterval = Named(new QComboBox(timing), "cmbStatusReportInterval");
  cmbStatusReportInterval->setGeometry(110, 68, 130, 21);
  grpLearnMode = Named(new QGroupBox(" Learn mode ", this), "grpLearnMode");
  grpLearnMode->setGeometry(8, 116, 260, 110);

  grpInfrared = Named(new QGroupBox("Infra-red Settings", this), "grpInfrared");
  grpInfrared->setGeometry(276, 8, 300, 218);
  rgBank = Radio(grpInfrared, "rgBank", "Bank Selection", QRect(8, 18, 284, 46));
  auto* offset = new QLabel("Remote Control Offset", grpInfrared);
  offset->setGeometry(8, 70, 150, 18);
  FormLabel(grpInfrared, "Virtual Key", 8, 92, 80);
  cmbOffsetKey = Combo(grpInfrared, "cmbOffsetKey", 100, 90, 120);
  chkPEKey = Named(new TFlashCheckBox(grpInfrared), "chkPEKey");
  chkPEKey->setText("Control Light Level Sensor (PE Cell)");
  chkPEKey->setGeometry(8, 118, 280, 18);
  FormLabel(grpInfrared, "Virtual Key", 24, 140, 76);
  cmbPEKey = Combo(grpInfrared, "cmbPEKey", 100, 138, 120);
  chkPIRKey = Named(new TFlashCheckBox(grpInfrared), "chkPIRKey");
  chkPIRKey->setText("Control Occupancy Sensor (PIR)");
  chkPIRKey->setGeometry(8, 166, 280, 18);
  FormLabel(grpInfrared, "Virtual Key", 24, 188, 76);
  cmbPIRKey = Combo(grpInfrared, "cmbPIRKey", 100, 186, 120);

  auto potentiometer = [this](const char* Caption, const QString& Letter, int X, TFlashComboBox*& Function,
                              TFlashComboBox*& Block, QLabel*& Level, QPushButton*& Refresh) {
    auto* group = new QGroupBox(Caption, this);
    group->setObjectName("grpPot" + Letter);
    group->setGeometry(X, 234, 280, 100);
    FormLabel(group, "Function", 8, 22, 60);
    Function = Combo(group, "cmbPot" + Letter + "Function", 70, 20, 140);
    FormLabel(group, "Block", 8, 46, 60);
    Block = Combo(group, "cmbPot" + Letter + "Block", 70, 44, 140);
    FormLabel(group, "Level", 8, 70, 60);
    Level = new QLabel("Unknown", group);
    Level->setObjectName("lblPot" + Letter + "Level");
    Level->setGeometry(70, 70, 110, 18);
    Refresh = new QPushButton("Refresh", group);
    Refresh->setObjectName("btnPot" + Letter + "Refresh");
    Refresh->setGeometry(196, 66, 70, 24);
  };
  potentiometer("Potentiometer 'A'", "A", 8, cmbPotAFunction, cmbPotABlock, lblPotALevel, btnPotARefresh);
  potentiometer("Potentiometer 'B'", "B", 296, cmbPotBFunction, cmbPotBBlock, lblPotBLevel, btnPotBRefresh);
  rgIndicatorControl = Radio(this, "rgIndicatorControl", "Indicator Brightness", QRect(8, 342, 568, 46));
}

TfrmLightLevelSensor::TfrmLightLevelSensor(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelSensor");
  auto* target = Named(new QGroupBox("Light Level Target", this), "grpTarget");
  target->setGeometry(8, 8, 420, 110);
  FormLabel(target, "Lux", 8, 22, 80);
  trkTargetLux = LuxBar(target, "trkTargetLux", 90, 20, 260);
  FormLabel(target, "Margin (%)", 8, 50, 80);
  trkMargin = Named(new QSlider(Qt::Horizontal, target), "trkMargin");
  trkMargin->setGeometry(90, 48, 260, 22);
  trkMargin->setRange(0, 100);
  trkMargin->setTickInterval(10);
  trkMargin->setTickPosition(QSlider::TicksBelow);
  edtMargin = Named(new QLineEdit(target), "edtMargin");
  edtMargin->setGeometry(354, 48, 50, 21);
  FormLabel(target, "Target Range : ", 8, 80, 100);
  lblTempRangeValue = Named(new QLabel(target), "lblTempRangeValue");
  lblTempRangeValue->setGeometry(110, 80, 200, 18);

  auto* maintenance = Named(new QGroupBox("Light Level Maintenance", this), "grpMaintenance");
  maintenance->setGeometry(8, 126, 420, 110);
  chkMaintenance = Named(new TFlashCheckBox(maintenance), "chkMaintenance");
  chkMaintenance->setText("Active");
  chkMaintenance->setGeometry(8, 20, 100, 18);
  pnlMaintenance = Named(new QWidget(maintenance), "pnlMaintenance");
  pnlMaintenance->setGeometry(8, 40, 404, 66);
  FormLabel(pnlMaintenance, "Block", 0, 4, 80);
  cmbMaintenanceBlock = Combo(pnlMaintenance, "cmbMaintenanceBlock", 90, 2);
  FormLabel(pnlMaintenance, "Enable Group", 0, 30, 80);
  cmbMaintenanceGroup = Combo(pnlMaintenance, "cmbMaintenanceGroup", 90, 28);
  rgMaintenanceLogic = Radio(pnlMaintenance, "rgMaintenanceLogic", "", QRect(240, 0, 160, 60));
  rgMaintenanceLogic->SetItems({"Enables", "Disables"});

  auto* broadcast = Named(new QGroupBox("Light Level Broadcasting", this), "grpBroadcast");
  broadcast->setGeometry(8, 244, 420, 76);
  chkBroadcast = Named(new TFlashCheckBox(broadcast), "chkBroadcast");
  chkBroadcast->setText("Active");
  chkBroadcast->setGeometry(8, 20, 100, 18);
  pnlBroadcast = Named(new QWidget(broadcast), "pnlBroadcast");
  pnlBroadcast->setGeometry(8, 40, 404, 30);
  FormLabel(pnlBroadcast, "Block", 0, 4, 80);
  cmbBroadcastBlock = Combo(pnlBroadcast, "cmbBroadcastBlock", 90, 2);
  btnBroadcastBlockExtension = Named(new QToolButton(pnlBroadcast), "btnBroadcastBlockExtension");
  btnBroadcastBlockExtension->setAutoRaise(true);
  btnBroadcastBlockExtension->setGeometry(224, 2, 21, 21);

  auto* ambient = Named(new QGroupBox("Ambient Light", this), "grpAmbient");
  ambient->setGeometry(436, 8, 220, 76);
  FormLabel(ambient, "Last Measurement", 8, 22, 110);
  lblCurrentLux = Named(new QLabel(ambient), "lblCurrentLux");
  lblCurrentLux->setGeometry(120, 22, 96, 18);
  chkCurrentLux = Named(new QCheckBox("Refresh", ambient), "chkCurrentLux");
  chkCurrentLux->setGeometry(8, 48, 100, 18);
}

TfrmLightLevelBankSwitch::TfrmLightLevelBankSwitch(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelBankSwitch");
  const char* const captions[] = {"Bank", "Group", "Enable", "Function", "Low Level Lux", "High Level Lux"};
  const int columns[] = {8, 40, 170, 220, 330, 560};
  for (int c = 0; c < 6; ++c) FormLabel(this, captions[c], columns[c], 4, 110);
  for (int i = 0; i < BankCount; ++i) {
    const QString n = QString::number(i + 1);
    const int y = 24 + i * 70;
    FormLabel(this, n.toLatin1().constData(), 12, y + 4, 20);
    edtBankGroup[i] = new QLineEdit(this);
    edtBankGroup[i]->setObjectName("edtBankGroup" + n);
    edtBankGroup[i]->setReadOnly(true);
    edtBankGroup[i]->setGeometry(40, y, 120, 21);
    chkBankEnable[i] = new TFlashCheckBox(this);
    chkBankEnable[i]->setObjectName("chkBankEnable" + n);
    chkBankEnable[i]->setGeometry(180, y + 2, 20, 18);
    pnlBank[i] = new QWidget(this);
    pnlBank[i]->setObjectName("pnlBank" + n);
    pnlBank[i]->setGeometry(210, y - 4, 600, 50);
    rgBankFunction[i] = Radio(pnlBank[i], "rgBankFunction" + n, "", QRect(0, 0, 110, 50));
    rgBankFunction[i]->SetItems({"Off", "On"});
    trkBankLow[i] = LuxBar(pnlBank[i], "trkBankLow" + n, 116, 4, 170);
    trkBankHigh[i] = LuxBar(pnlBank[i], "trkBankHigh" + n, 346, 4, 170);
    lblBankHint[i] = new QLabel(this);
    lblBankHint[i]->setObjectName("lblBankHint" + n);
    lblBankHint[i]->setGeometry(40, y + 48, 760, 18);
  }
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
  enable->setGeometry(8, 8, 420, 60);
  FormLabel(enable, "Group", 8, 26, 50);
  cmbOccupancyGroup = Combo(enable, "cmbOccupancyGroup", 60, 24, 150);
  rgOccupancyLogic = Radio(enable, "rgOccupancyLogic", "", QRect(240, 12, 170, 40));
  rgOccupancyLogic->SetItems({"Enables", "Disables"});

  auto* keys = Named(new QGroupBox("Assign Occupancy (PIR) Events to Virtual Keys", this), "grpOccupancyKeys");
  keys->setGeometry(8, 76, 520, 300);
  const char* const captions[] = {"Key", "Groups", "Light &\nMovement", "Dark &\nMovement", "Sunset"};
  const int columns[] = {8, 40, 250, 330, 410};
  for (int c = 0; c < 5; ++c) {
    auto* label = new QLabel(captions[c], keys);
    label->setGeometry(columns[c], 18, 80, 32);
  }
  for (int i = 0; i < KeyCount; ++i) {
    const QString n = QString::number(i + 1);
    const int y = 54 + i * 28;
    FormLabel(keys, n.toLatin1().constData(), 12, y + 2, 20);
    edtKeyGroup[i] = new QLineEdit(keys);
    edtKeyGroup[i]->setObjectName("edtKeyGroup" + n);
    edtKeyGroup[i]->setReadOnly(true);
    edtKeyGroup[i]->setGeometry(40, y, 190, 21);
    auto box = [&](const QString& Name, int X) {
      auto* check = new TFlashCheckBox(keys);
      check->setObjectName(Name + n);
      check->setGeometry(X + 20, y + 2, 20, 18);
      return check;
    };
    chkKeyLAM[i] = box("chkKeyLAM", columns[2]);
    chkKeyDAM[i] = box("chkKeyDAM", columns[3]);
    chkKeySS[i] = box("chkKeySS", columns[4]);
  }
  chkManualOnMode = Named(new TFlashCheckBox(this), "chkManualOnMode");
  chkManualOnMode->setText("Manual-On Mode");
  chkManualOnMode->setGeometry(8, 384, 160, 18);
  chkManualOnMode->hide();
  FormLabel(this, "Reset to default configuration", 8, 410, 200);
  btnManualOnReset = Named(new QPushButton("Reset", this), "btnManualOnReset");
  btnManualOnReset->setGeometry(210, 406, 80, 24);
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
  FormLabel(this, "Power Up State after Kelvo Power Failure", 8, 8, 320);
  rgPEC = Radio(this, "rgPEC", "Light Level (PE Cell)", QRect(8, 32, 200, 100));
  rgPIR = Radio(this, "rgPIR", "Occupancy (PIR Cell)", QRect(216, 32, 200, 100));
}
