// The light-level sensor's form: its groups and which one the indicator
// shows, the ambient reading with its refresh box, and the target and
// margin sliders in lux.
#pragma once

#include "QVA_TfrmKeyInput.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSlider;
class TFlashComboBox;

class TfrmDETLL : public TfrmKeyInput {
  Q_OBJECT
public:
  explicit TfrmDETLL(QWidget* Parent = nullptr);

  QLabel* imgFace;
  QGroupBox* grpGroups;
  TFlashComboBox* cbxLevel;
  TFlashComboBox* cbxOnOff;
  TFlashComboBox* cbxEnable;
  QRadioButton* rdbLevelGroupLED;
  QRadioButton* rdbOnOffGroupLED;
  QRadioButton* rdbEnableGroupLED;
  QGroupBox* grpAmbient;
  QLabel* lblAmbentLight;
  QCheckBox* chkAmbient;
  QSlider* vrtTrack;
  QGroupBox* grpTarget;
  QLabel* lblTarget;
  QLabel* lblMargin;
  QSlider* tbrTarget;
  QSlider* TbrMargin;
};
