#include "QVA_TfrmDETLL.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "QVA_SensorFormParts.h"
#include "TFlashComboBox.h"

TfrmDETLL::TfrmDETLL(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmDETLL");
  setWindowTitle("KELVO Light Level Sensor");
  pnlNormal->setFixedHeight(230);
  imgFace = Named(new QLabel(pnlNormal), "imgFace");
  imgFace->setGeometry(8, 8, 90, 90);

  grpGroups = Named(new QGroupBox("Groups", pnlNormal), "grpGroups");
  grpGroups->setGeometry(106, 4, 330, 120);
  int y = 20;
  for (auto [label, combo, radio, name, radioName] :
       {std::tuple{"Light Level", &cbxLevel, &rdbLevelGroupLED, "cbxLevel", "rdbLevelGroupLED"},
        std::tuple{"Light On/Off", &cbxOnOff, &rdbOnOffGroupLED, "cbxOnOff", "rdbOnOffGroupLED"},
        std::tuple{"Enable Group", &cbxEnable, &rdbEnableGroupLED, "cbxEnable", "rdbEnableGroupLED"}}) {
    FormLabel(grpGroups, label, 8, y);
    *combo = Named(new TFlashComboBox(grpGroups), name);
    (*combo)->setGeometry(100, y - 2, 170, 22);
    *radio = Named(new QRadioButton(grpGroups), radioName);
    (*radio)->setGeometry(290, y, 20, 18);
    y += 30;
  }
  FormLabel(grpGroups, "Indicator", 270, 4);
  rdbLevelGroupLED->setChecked(true);
  cbxLevel->setToolTip(
      "This group will ramp up when the ambient light is less than the \rTarget LUX minus half of the margin and ramp "
      "down when the \rambient light is greater than the target lux plus half of the margin ");
  cbxOnOff->setToolTip(
      "This group is turned on when the ambient light is less than the \rTarget lux minus half of the margin and is "
      "turned off when the \rambient light is greater than the target lux plus half of the margin");
  cbxEnable->setToolTip(
      "The light sensor is enabled when this group is turned on \rand disabled when this group is disabled");

  grpAmbient = Named(new QGroupBox("Ambient Light", pnlNormal), "grpAmbient");
  grpAmbient->setGeometry(8, 128, 200, 96);
  FormLabel(grpAmbient, "Last Measurement", 8, 20);
  lblAmbentLight = Named(new QLabel("N/A", grpAmbient), "lblAmbentLight");
  lblAmbentLight->setGeometry(110, 20, 86, 18);
  FormLabel(grpAmbient, "Refresh", 8, 46);
  chkAmbient = Named(new QCheckBox(grpAmbient), "chkAmbient");
  chkAmbient->setGeometry(110, 46, 20, 18);
  vrtTrack = Named(new QSlider(Qt::Horizontal, grpAmbient), "vrtTrack");
  vrtTrack->setRange(5, 15);
  vrtTrack->setToolTip("Use to adjust the time between updating the current Lux indicator");
  vrtTrack->setGeometry(8, 70, 100, 20);
  vrtTrack->setVisible(false);
  vrtTrack->setEnabled(false);
  auto* seconds = FormLabel(grpAmbient, "5 Seconds", 110, 70);
  seconds->setVisible(false);

  grpTarget = Named(new QGroupBox("Target", pnlNormal), "grpTarget");
  grpTarget->setGeometry(216, 128, 300, 96);
  FormLabel(grpTarget, "Target Lux", 8, 20);
  tbrTarget = Named(new QSlider(Qt::Horizontal, grpTarget), "tbrTarget");
  tbrTarget->setGeometry(80, 20, 140, 20);
  tbrTarget->setRange(40, 1600);
  lblTarget = Named(new QLabel(grpTarget), "lblTarget");
  lblTarget->setGeometry(224, 20, 70, 18);
  lblTarget->setAlignment(Qt::AlignRight);
  FormLabel(grpTarget, "Margin", 8, 56);
  TbrMargin = Named(new QSlider(Qt::Horizontal, grpTarget), "TbrMargin");
  TbrMargin->setGeometry(80, 56, 140, 20);
  TbrMargin->setRange(0, 1600);
  lblMargin = Named(new QLabel(grpTarget), "lblMargin");
  lblMargin->setGeometry(224, 56, 70, 18);
  lblMargin->setAlignment(Qt::AlignRight);

  pcMain->setTabVisible(pcMain->indexOf(tsKeyFunctions), false);
}
