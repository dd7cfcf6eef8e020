// The temperature sensor's form: its groups and which one the indicator
// shows, the ambient reading with its refresh box and "Set Target", the
// target, margin and economy-offset sliders in whole degrees, and the mode.
#pragma once

#include "QVA_TfrmKeyInput.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class TFlashComboBox;

class TfrmDETTEMP : public TfrmKeyInput {
  Q_OBJECT
public:
  explicit TfrmDETTEMP(QWidget* Parent = nullptr);

  // The value labels of the three sliders.
  void RefreshSliderLabels();

  QWidget* pnlGraphic;
  QGroupBox* grpAmbient;
  QLabel* lblUpdateReading;
  QCheckBox* chkAmbient;
  QComboBox* cmbUpdateSeconds;
  QPushButton* btnSetTarget;
  QGroupBox* grpGroups;
  TFlashComboBox* cmbControlGroup;
  TFlashComboBox* cmbEnableGroup;
  QRadioButton* rdbControlGroupLED;
  QRadioButton* rdbEnableGroupLED;
  QGroupBox* grpTarget;
  QLabel* lblTargetValue;
  QLabel* lblMarginValue;
  QSlider* tbrTarget;
  QSlider* tbrMargin;
  QGroupBox* grpEconomy;
  QLabel* lblEconomyGroup;
  TFlashComboBox* cmbEconomyGroup;
  QLabel* lblEconomyValue;
  QSlider* tbrEconomy;
  QGroupBox* grpMode;
  QRadioButton* rdbModeHeating;
  QRadioButton* rdbModeCooling;
};

// A temperature as "25°C (77°F)".
std::string TemperatureText(double Celsius, bool WholeDegrees);
// A temperature difference: its Fahrenheit figure is a difference too
// ("2°C (3.6°F)"), not a temperature.
std::string TemperatureDifferenceText(int Degrees);
