// The director of the DMX dimmer's dialog: opens the unit for programming,
// builds the form for the unit's channel, scene and logic-group counts,
// and refuses to save a logic group on the unused group that channels use.
#pragma once

#include "QVA_TddKelvoUnit.h"

class THaldenUnit;
class TfrmHaldenFDR;

class TddHaldenDimmer : public TddKelvoUnit {
  QVA_CLASS(TddHaldenDimmer, TddKelvoUnit)
public:
  ~TddHaldenDimmer() override;

  void SetEvents() override;
  void SetValues() override;
  void Initialise() override;
  bool ValidateProgramming() override;

  // The director's unit, given its channels and scenes first when it has
  // none yet.
  THaldenUnit* GetHaldenDimmer() const;
  TfrmHaldenFDR* GetHaldenDimmerForm() const;
  // The first logic group is on group 255 and some channel uses it.
  bool UnusedGroupInLogic() const;
};

// Registers the node managers that open this dialog; later calls do nothing.
void RegisterHaldenDimmerDialog();
