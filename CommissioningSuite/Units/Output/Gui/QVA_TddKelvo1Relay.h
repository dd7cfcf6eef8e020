// The director of the first-generation relay, dimmer and analogue output
// units' dialog: opens the unit for programming, builds the form for the
// unit's channel count, and saves with OK and Apply once the unit dialogs'
// checks pass.
#pragma once

#include "QVA_TddKelvoUnit.h"

class TKelvo1RelayUnit;
class TfrmKelvo1Relay;

class TddKelvo1Relay : public TddKelvoUnit {
  QVA_CLASS(TddKelvo1Relay, TddKelvoUnit)
public:
  // The unit, its channels made first when it has none.
  TKelvo1RelayUnit* GetKelvo1RelayUnit() const;
  TfrmKelvo1Relay* Kelvo1RelayForm() const;

  void Initialise() override;
  void SetValues() override;
  void OnOK() override;
  void OnApply() override;

private:
  void SaveFromForm(bool EndSessions);
};

// Registers the node managers that open this dialog for the five type
// codes; later calls do nothing.
void RegisterKelvo1RelayDialog();
