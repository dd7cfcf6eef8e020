// The director of a wireless remote control's dialog: the remote has no
// programming beyond its identity, so the dialog shows the identity page
// without the unit name and refuses a remote without serial number.
#pragma once

#include "QVA_TddKelvoUnit.h"
#include "QVA_TnmKelvoUnit.h"

class TKelvoRemoteControl;
class TfrmRemoteControl;

class TddKelvoRemoteControl : public TddKelvoUnit {
  QVA_CLASS(TddKelvoRemoteControl, TddKelvoUnit)
public:
  void SetValues() override;
  void Initialise() override;
  bool ValidateProgramming() override;

  TfrmRemoteControl* GetRemoteControlForm() const;
  TKelvoRemoteControl* GetKelvoRemoteControlUnit() const;
  void InitialiseGraphic();
};

class TnmRemoteControl : public TnmKelvoUnit {
  QVA_CLASS(TnmRemoteControl, TnmKelvoUnit)
public:
  TnmRemoteControl();
};

// The node manager for "AQTXU" and message 4578; later calls do nothing.
void RegisterRemoteControlDialog();
