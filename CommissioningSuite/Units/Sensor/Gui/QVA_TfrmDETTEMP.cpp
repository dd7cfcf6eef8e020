/*
 * Builds the temperature sensor's dialog in code. The constructor makes each group box as a child
 * of the inherited normal panel, fills it from its own grid or column, then arranges the boxes on
 * one outer grid. Slider positions are whole degrees Celsius, and RefreshSliderLabels turns them
 * into texts through the two formatting functions, one for temperatures and one for differences.
 * The constructor connects no signals, so the labels show the slider positions as they were at the
 * last call of RefreshSliderLabels.
 */
#include "QVA_TfrmDETTEMP.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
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

// The range goes in before the start value because a QSlider clamps a value to the range in force,
// and a new slider's range is 0 to 99.
QSlider* Slider(QWidget* Parent, const char* Name, int Min, int Max, int Start) {
  auto* slider = Named(new QSlider(Qt::Horizontal, Parent), Name);
  slider->setRange(Min, Max);
  slider->setValue(Start);
  slider->setMinimumWidth(140);
  return slider;
}

// A slider's value label keeps the room of the widest value it shows.
QLabel* ValueLabel(QWidget* Parent, const char* Name) {
  auto* label = Named(new QLabel(Parent), Name);
  ReserveText(label, "188.8\u00B0C (188.8\u00B0F)");
  return label;
}

}  // namespace

// The flag and the temperature change places here: the conversion function takes the flag first.
std::string TemperatureText(double Celsius, bool WholeDegrees) { return CelsiusAsDualTempString(WholeDegrees, Celsius); }

// A difference is scaled by 1.8 without adding 32: a margin of 5 degrees Celsius is 9 degrees
// Fahrenheit, while a temperature of 5 would be 41.
std::string TemperatureDifferenceText(int Degrees) {
  return RealToOnePlaceString(Degrees) + "\u00B0C (" + RealToOnePlaceString(Degrees * 1.8) + "\u00B0F)";
}

// The base class has to make pnlNormal, pcMain and tsKeyFunctions first. The widget pointers of
// this class have no initial values, so nothing may read one before its line here has run.
TfrmDETTEMP::TfrmDETTEMP(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmDETTEMP");
  setWindowTitle("KELVO Sensor Input Unit");
  // The faceplate fills it once the dialog has its unit.
  pnlGraphic = Named(new QWidget(pnlNormal), "pnlGraphic");
  pnlGraphic->setMinimumSize(90, 90);

  grpAmbient = Named(new QGroupBox("Ambient Temperature", pnlNormal), "grpAmbient");
  auto* ambient = new QGridLayout(grpAmbient);
  ambient->addWidget(FormLabel(grpAmbient, "Last Measurement"), 0, 0);
  lblUpdateReading = Named(new QLabel("N/A", grpAmbient), "lblUpdateReading");
  ReserveText(lblUpdateReading, "-88.8\u00B0C (-188.8\u00B0F)");
  // The reading spans columns 1 to 3. Column 3 holds nothing else and takes the spare width, which
  // pushes the button in column 4 to the right edge.
  ambient->addWidget(lblUpdateReading, 0, 1, 1, 3);
  chkAmbient = Named(new QCheckBox("Refresh", grpAmbient), "chkAmbient");
  ambient->addWidget(chkAmbient, 1, 0);
  cmbUpdateSeconds = Named(new QComboBox(grpAmbient), "cmbUpdateSeconds");
  // Item index and seconds differ by five: index 0 is 5 seconds and index 10 is 15.
  for (int seconds = 5; seconds <= 15; ++seconds) cmbUpdateSeconds->addItem(QString::number(seconds));
  ambient->addWidget(cmbUpdateSeconds, 1, 1);
  ambient->addWidget(FormLabel(grpAmbient, "seconds"), 1, 2);
  btnSetTarget = Named(new QPushButton("Set Target", grpAmbient), "btnSetTarget");
  ambient->addWidget(btnSetTarget, 1, 4);
  ambient->setColumnStretch(3, 1);

  grpGroups = Named(new QGroupBox("Groups", pnlNormal), "grpGroups");
  auto* groups = new QGridLayout(grpGroups);
  // Column 2 stays without widgets to keep room for the micro buttons, so the indicator buttons
  // stand in column 3.
  groups->setColumnMinimumWidth(2, MicroButtonsRoom);
  groups->setColumnStretch(1, 1);
  groups->addWidget(FormLabel(grpGroups, "Group"), 0, 1);
  groups->addWidget(FormLabel(grpGroups, "Indicator"), 0, 3, Qt::AlignCenter);
  groups->addWidget(FormLabel(grpGroups, "Controlled Group"), 1, 0);
  cmbControlGroup = Named(new TFlashComboBox(grpGroups), "cmbControlGroup");
  cmbControlGroup->setMinimumWidth(170);
  groups->addWidget(cmbControlGroup, 1, 1);
  rdbControlGroupLED = Named(new QRadioButton(grpGroups), "rdbControlGroupLED");
  // Both indicator buttons have grpGroups as parent, which makes them exclusive in Qt: checking
  // one clears the other. Giving one of them another parent would break the pair.
  rdbControlGroupLED->setChecked(true);
  groups->addWidget(rdbControlGroupLED, 1, 3, Qt::AlignCenter);
  groups->addWidget(FormLabel(grpGroups, "Enable"), 2, 0);
  cmbEnableGroup = Named(new TFlashComboBox(grpGroups), "cmbEnableGroup");
  cmbEnableGroup->setMinimumWidth(170);
  groups->addWidget(cmbEnableGroup, 2, 1);
  rdbEnableGroupLED = Named(new QRadioButton(grpGroups), "rdbEnableGroupLED");
  groups->addWidget(rdbEnableGroupLED, 2, 3, Qt::AlignCenter);

  grpTarget = Named(new QGroupBox("Target", pnlNormal), "grpTarget");
  auto* target = new QGridLayout(grpTarget);
  target->setColumnStretch(1, 1);
  target->addWidget(FormLabel(grpTarget, "Temperature"), 0, 0);
  tbrTarget = Slider(grpTarget, "tbrTarget", 0, 50, 25);
  target->addWidget(tbrTarget, 0, 1);
  lblTargetValue = ValueLabel(grpTarget, "lblTargetValue");
  target->addWidget(lblTargetValue, 0, 2);
  target->addWidget(FormLabel(grpTarget, "Margin"), 1, 0);
  // The margin cannot go below 2 degrees, unlike the economy offset, which may be 0.
  tbrMargin = Slider(grpTarget, "tbrMargin", 2, 20, 2);
  target->addWidget(tbrMargin, 1, 1);
  lblMarginValue = ValueLabel(grpTarget, "lblMarginValue");
  target->addWidget(lblMarginValue, 1, 2);

  grpEconomy = Named(new QGroupBox("Economy Mode", pnlNormal), "grpEconomy");
  auto* economy = new QGridLayout(grpEconomy);
  economy->setColumnStretch(1, 1);
  economy->setVerticalSpacing(2);
  lblEconomyGroup = FormLabel(grpEconomy, "Enable Group");
  economy->addWidget(lblEconomyGroup, 0, 0);
  economy->addWidget(FormLabel(grpEconomy, "(when off)"), 1, 0, Qt::AlignTop);
  cmbEconomyGroup = Named(new TFlashComboBox(grpEconomy), "cmbEconomyGroup");
  cmbEconomyGroup->setMinimumWidth(170);
  economy->addWidget(cmbEconomyGroup, 0, 1);
  economy->addWidget(FormLabel(grpEconomy, "Target Offset"), 2, 0);
  tbrEconomy = Slider(grpEconomy, "tbrEconomy", 0, 20, 5);
  economy->addWidget(tbrEconomy, 2, 1);
  lblEconomyValue = ValueLabel(grpEconomy, "lblEconomyValue");
  economy->addWidget(lblEconomyValue, 2, 2);

  grpMode = Named(new QGroupBox("Mode", pnlNormal), "grpMode");
  auto* mode = new QVBoxLayout(grpMode);
  rdbModeHeating = Named(new QRadioButton("Heating", grpMode), "rdbModeHeating");
  // These two form a pair of their own under grpMode, so choosing a mode leaves the indicator
  // choice alone.
  rdbModeHeating->setChecked(true);
  mode->addWidget(rdbModeHeating);
  rdbModeCooling = Named(new QRadioButton("Cooling", grpMode), "rdbModeCooling");
  mode->addWidget(rdbModeCooling);
  mode->addStretch();

  // The picture beside the reading and the groups; the target with the
  // mode beside it and the economy mode below.
  auto* panel = new QGridLayout(pnlNormal);
  panel->setContentsMargins(8, 6, 8, 6);
  auto* upper = new QVBoxLayout();
  upper->addWidget(grpAmbient);
  upper->addWidget(grpGroups);
  panel->addWidget(pnlGraphic, 0, 0, Qt::AlignTop);
  // The outer grid has three columns so that the rows can divide differently: the upper boxes take
  // columns 1 and 2, the target takes 0 and 1, and the mode takes 2.
  panel->addLayout(upper, 0, 1, 1, 2);
  panel->addWidget(grpTarget, 1, 0, 1, 2);
  panel->addWidget(grpMode, 1, 2);
  panel->addWidget(grpEconomy, 2, 0, 1, 3);
  panel->setColumnStretch(1, 1);

  // Hiding the tab keeps its page in the tab widget, so the inherited pointers and the tab indices
  // stay valid.
  pcMain->setTabVisible(pcMain->indexOf(tsKeyFunctions), false);
  // This needs all three sliders and their labels, and it runs before the fitting so that the
  // labels already hold their texts.
  RefreshSliderLabels();
  FitNormalPanel(this);
}

// The target goes through the temperature text and the other two through the difference text. At
// the start positions, 25 reads as 77 degrees Fahrenheit, the margin of 2 as 3.6 and the offset of
// 5 as 9.
void TfrmDETTEMP::RefreshSliderLabels() {
  lblTargetValue->setText(QString::fromStdString(TemperatureText(tbrTarget->value(), true)));
  lblMarginValue->setText(QString::fromStdString(TemperatureDifferenceText(tbrMargin->value())));
  lblEconomyValue->setText(QString::fromStdString(TemperatureDifferenceText(tbrEconomy->value())));
}
