// The dialog form of a wireless remote control: only the unit's identity
// page and a picture of the remote.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;

class TfrmRemoteControl : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmRemoteControl(QWidget* Parent = nullptr);

  TFlashObjectLink* ProjectObjectLink;
  QWidget* Panel5;
  QLabel* imgGraphic;
};
