// The director of the PC interface dialog. The dialog shows only what the
// unit's class says it has (burden, clock generator, status, application),
// allows the burden only where the unit may carry it, and saves without a
// validation step: there is nothing on it that could be invalid.
#pragma once

#include "QVA_TddKelvoUnit.h"

class THIF;
class TfrmKelvoHIF;

class TddKelvoHIF : public TddKelvoUnit {
  QVA_CLASS(TddKelvoHIF, TddKelvoUnit)
public:
  void SetEvents() override;
  void SetValues() override;
  void Initialise() override;
  void OnOK() override;
  void OnApply() override;

  THIF* GetKelvoHIFUnit() const;
  TfrmKelvoHIF* GetKelvoHIFForm() const;

  void InitialiseGraphic();
  // The clock box was clicked: the burden follows it.
  // ByUser false: the dialog showing the unit, which leaves a burden the
  // unit holds as it is and only disables the box.
  void OnClockGenChange(bool ByUser = true);
  void EnableBurden(bool Allowed, bool ByUser = true);

private:
  void SaveAndEnable(bool Close);
};

// The picture of a PC interface's type code: every catalogue interface
// ("INT_...") shares one.
std::string HIFGraphicName(const std::string& UnitType);

// Registers the family's node managers (and the one the unit catalogue uses
// for its extra interface types); later calls do nothing.
void RegisterHIFDialog();
