// The directors of the DIN-rail output unit dialog: TddKelvoDimmer for
// every dimmer, relay, analogue output and marshalling box, TddFDRDUX for
// the universal dimmer, which also warns when the unit reports another
// number of channels than its model has.
#pragma once

#include "QVA_TddKelvoUnit.h"

class TFDRDUX;
class TKelvoDimmerUnit;
class TfrmKelvoDimmer;

class TddKelvoDimmer : public TddKelvoUnit {
  QVA_CLASS(TddKelvoDimmer, TddKelvoUnit)
public:
  ~TddKelvoDimmer() override;

  void SetEvents() override;
  void SetValues() override;
  void Initialise() override;
  bool ValidateProgramming() override;
  void OnOK() override;
  void OnApply() override;

  // The director's unit, given its channels first when it has none yet.
  TKelvoDimmerUnit* GetKelvoDimmerUnit() const;
  TfrmKelvoDimmer* GetKelvoDimmerForm() const;
  // A channel associated with a logic group whose group is the unused one.
  bool UnusedGroupInLogic() const;

private:
  // Edits the controls hold until they are left go into the model.
  void BringPendingEditsIntoModel();
};

class TddFDRDUX : public TddKelvoDimmer {
  QVA_CLASS(TddFDRDUX, TddKelvoDimmer)
public:
  void SetEvents() override;
  void OnOK() override;
  void OnApply() override;
  void HandleFormAfterShow();
  TFDRDUX* GetFDRDUXUnit() const;
  // A unit that reports no channels has nothing to program: the dialog
  // shows it and saves nothing.
  bool ReportsNoChannels() const;
};

// Message 20048.
inline constexpr int ChannelCountMismatchMessage = 20048;
