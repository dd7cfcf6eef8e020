#include "QVA_TfrmDETTEMP.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "QVA_KelvoConversions.h"
#include "QVA_SensorFormParts.h"
#include "TFlashComboBox.h"

namespace {

QSlider* Slider(QWidget* Parent, const char* Name, int Min, int Max, int Start, int Y) {
  auto* slider = Named(new QSlider(Qt::Horizontal, Parent), Name);
  slider->setRange(Min, Max);
  slider->setValue(Start);
  slider->setGeometry(90, Y, 140, 20);
  return slider;
}

QLabel* ValueLabel(QWidget* Parent, const char* Name, int Y) {
  auto* label = Named(new QLabel(Parent), Name);
  label->setGeometry(234, Y, 100, 18);
  return label;
}

}  // namespace

std::string TemperatureText(double Celsius, bool WholeDegrees) { return CelsiusAsDualTempString(WholeDegrees, Celsius); }

std::string TemperatureDifferenceText(int Degrees) {
  return RealToOnePlaceString(Degrees) + "\u00B0C (" + RealToOnePlaceString(Degrees * 1.8) + "\u00B0F)";
}

TfrmDETTEMP::TfrmDETTEMP(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmDETTEMP");
  setWindowTitle("KELVO Sensor Input Unit");
  pnlNormal->setFixedHeight(300);
  pnlGraphic = Named(new QWidget(pnlNormal), "pnlGraphic");
  pnlGraphic->setGeometry(8, 8, 90, 90);

  grpAmbient = Named(new QGroupBox("Ambient Temperature", pnlNormal), "grpAmbient");
  grpAmbient->setGeometry(106, 4, 340, 70);
  FormLabel(grpAmbient, "Last Measurement", 8, 20);
  lblUpdateReading = Named(new QLabel("N/A", grpAmbient), "lblUpdateReading");
  lblUpdateReading->setGeometry(110, 20, 130, 18);
  chkAmbient = Named(new QCheckBox("Refresh", grpAmbient), "chkAmbient");
  chkAmbient->setGeometry(8, 44, 80, 18);
  cmbUpdateSeconds = Named(new QComboBox(grpAmbient), "cmbUpdateSeconds");
  for (int seconds = 5; seconds <= 15; ++seconds) cmbUpdateSeconds->addItem(QString::number(seconds));
  cmbUpdateSeconds->setGeometry(90, 42, 50, 22);
  FormLabel(grpAmbient, "seconds", 144, 44, 60);
  btnSetTarget = Named(new QPushButton("Set Target", grpAmbient), "btnSetTarget");
  btnSetTarget->setGeometry(250, 40, 80, 24);

  grpGroups = Named(new QGroupBox("Groups", pnlNormal), "grpGroups");
  grpGroups->setGeometry(106, 78, 340, 80);
  FormLabel(grpGroups, "Group", 100, 4);
  FormLabel(grpGroups, "Indicator", 280, 4);
  FormLabel(grpGroups, "Controlled Group", 8, 22);
  cmbControlGroup = Named(new TFlashComboBox(grpGroups), "cmbControlGroup");
  cmbControlGroup->setGeometry(100, 20, 170, 22);
  rdbControlGroupLED = Named(new QRadioButton(grpGroups), "rdbControlGroupLED");
  rdbControlGroupLED->setGeometry(290, 22, 20, 18);
  rdbControlGroupLED->setChecked(true);
  FormLabel(grpGroups, "Enable", 8, 50);
  cmbEnableGroup = Named(new TFlashComboBox(grpGroups), "cmbEnableGroup");
  cmbEnableGroup->setGeometry(100, 48, 170, 22);
  rdbEnableGroupLED = Named(new QRadioButton(grpGroups), "rdbEnableGroupLED");
  rdbEnableGroupLED->setGeometry(290, 50, 20, 18);

  grpTarget = Named(new QGroupBox("Target", pnlNormal), "grpTarget");
  grpTarget->setGeometry(8, 162, 340, 66);
  FormLabel(grpTarget, "Temperature", 8, 18);
  tbrTarget = Slider(grpTarget, "tbrTarget", 0, 50, 25, 18);
  lblTargetValue = ValueLabel(grpTarget, "lblTargetValue", 18);
  FormLabel(grpTarget, "Margin", 8, 42);
  tbrMargin = Slider(grpTarget, "tbrMargin", 2, 20, 2, 42);
  lblMarginValue = ValueLabel(grpTarget, "lblMarginValue", 42);

  grpEconomy = Named(new QGroupBox("Economy Mode", pnlNormal), "grpEconomy");
  grpEconomy->setGeometry(8, 230, 340, 66);
  lblEconomyGroup = FormLabel(grpEconomy, "Enable Group", 8, 18);
  FormLabel(grpEconomy, "(when off)", 8, 32);
  cmbEconomyGroup = Named(new TFlashComboBox(grpEconomy), "cmbEconomyGroup");
  cmbEconomyGroup->setGeometry(90, 16, 170, 22);
  FormLabel(grpEconomy, "Target Offset", 8, 46);
  tbrEconomy = Slider(grpEconomy, "tbrEconomy", 0, 20, 5, 44);
  lblEconomyValue = ValueLabel(grpEconomy, "lblEconomyValue", 44);

  grpMode = Named(new QGroupBox("Mode", pnlNormal), "grpMode");
  grpMode->setGeometry(356, 162, 90, 66);
  rdbModeHeating = Named(new QRadioButton("Heating", grpMode), "rdbModeHeating");
  rdbModeHeating->setGeometry(8, 18, 80, 18);
  rdbModeHeating->setChecked(true);
  rdbModeCooling = Named(new QRadioButton("Cooling", grpMode), "rdbModeCooling");
  rdbModeCooling->setGeometry(8, 40, 80, 18);

  pcMain->setTabVisible(pcMain->indexOf(tsKeyFunctions), false);
  RefreshSliderLabels();
}

void TfrmDETTEMP::RefreshSliderLabels() {
  lblTargetValue->setText(QString::fromStdString(TemperatureText(tbrTarget->value(), true)));
  lblMarginValue->setText(QString::fromStdString(TemperatureDifferenceText(tbrMargin->value())));
  lblEconomyValue->setText(QString::fromStdString(TemperatureDifferenceText(tbrEconomy->value())));
}
