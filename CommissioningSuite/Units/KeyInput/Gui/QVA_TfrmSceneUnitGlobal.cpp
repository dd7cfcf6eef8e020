#include "QVA_TfrmSceneUnitGlobal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>

#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QLabel* Caption(const QString& Text, QWidget* Parent, int X, int Y) {
  auto* label = new QLabel(Text, Parent);
  label->setGeometry(X, Y, 200, 18);
  return label;
}

TComboBoxEx* DropDownList(const QString& Name, QWidget* Parent, int X, int Y) {
  auto* combo = Named(new TComboBoxEx(Parent), Name);
  combo->setEditable(false);
  combo->setGeometry(X, Y, 110, 21);
  return combo;
}

}  // namespace

TfrmSceneUnitGlobal::TfrmSceneUnitGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmSceneUnitGlobal");
  resize(640, 330);
  grpTiming = Named(new QGroupBox(" Timing parameters", this), "grpTiming");
  grpTiming->setGeometry(8, 8, 320, 80);
  Caption("Primary Application Status Report", grpTiming, 8, 22);
  cmbLightingStatusReportInterval = DropDownList("cmbLightingStatusReportInterval", grpTiming, 200, 20);
  Caption("Control Application Status Report", grpTiming, 8, 50);
  cmbControlStatusReportInterval = DropDownList("cmbControlStatusReportInterval", grpTiming, 200, 48);

  grpLearnMode = Named(new QGroupBox(" Learn Mode", this), "grpLearnMode");
  grpLearnMode->setGeometry(8, 96, 320, 100);

  grpOptions = Named(new QGroupBox("Options", this), "grpOptions");
  grpOptions->setGeometry(336, 8, 290, 150);
  chkEEPROMChecksumAlarm = Named(new QCheckBox("EEPROM Checksum Alarm", grpOptions), "chkEEPROMChecksumAlarm");
  chkEEPROMChecksumAlarm->setGeometry(8, 20, 200, 18);
  chkEEPROMChecksumAlarm->hide();
  chkInfraredControl = Named(new TFlashCheckBox(grpOptions), "chkInfraredControl");
  chkInfraredControl->setText("Infrared Control");
  chkInfraredControl->setGeometry(8, 20, 200, 18);
  chkNightlight = Named(new TFlashCheckBox(grpOptions), "chkNightlight");
  chkNightlight->setText("Nightlight");
  chkNightlight->setGeometry(8, 44, 200, 18);
  chkClockGeneration = Named(new TFlashCheckBox(grpOptions), "chkClockGeneration");
  chkClockGeneration->setText("Clock Generation");
  chkClockGeneration->setGeometry(8, 68, 200, 18);
  Caption("Indicator Fallback", grpOptions, 8, 96);
  cmbIndicatorFallback = Named(new TFlashComboBox(grpOptions), "cmbIndicatorFallback");
  cmbIndicatorFallback->setGeometry(130, 94, 100, 21);
  lblIndicatorFallbackPercent = Named(new QLabel("%", grpOptions), "lblIndicatorFallbackPercent");
  lblIndicatorFallbackPercent->setGeometry(236, 96, 20, 18);

  grpMasterOff = Named(new QGroupBox("Master Off", this), "grpMasterOff");
  grpMasterOff->setGeometry(336, 166, 290, 80);
  Caption("Ramp Rate", grpMasterOff, 8, 22);
  cmbMasterOffRampRate = Named(new TFlashComboBox(grpMasterOff), "cmbMasterOffRampRate");
  cmbMasterOffRampRate->setGeometry(110, 20, 120, 21);
  Caption("Action Selector", grpMasterOff, 8, 50);
  cmbMasterOffTrigger = Named(new TFlashComboBox(grpMasterOff), "cmbMasterOffTrigger");
  cmbMasterOffTrigger->setGeometry(110, 48, 120, 21);

  grpSetupMode = Named(new QGroupBox("Setup Mode", this), "grpSetupMode");
  grpSetupMode->setGeometry(8, 204, 320, 50);
  chkSetupMode = Named(new TFlashCheckBox(grpSetupMode), "chkSetupMode");
  chkSetupMode->setText("Setup Mode (non-Learn)");
  chkSetupMode->setGeometry(8, 22, 250, 18);
}
