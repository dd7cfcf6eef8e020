// The director of the DALI gateway's programming dialog: it builds the form
// with its mapping pages and ballast status, lets the burden be enabled only
// with the clock, refuses a line whose error reporting is switched on and
// off by one level, and warns before saving tables that disagree.
#pragma once

#include <memory>

#include "QVA_TddKelvoUnit.h"

class TPU_DAL2B;
class TfrmPU_DAL2B;
class TcdPU_DAL2BKelvoMapping;
class TcdPU_DAL2BDaliMapping;

inline constexpr const char* DaliSameErrorLevelText =
    "Enable Error Reporting Level must not be the same as \r\nDisable Error Reporting Level on the DALI Network";
inline constexpr const char* DaliIndirectKelvoGroupsText =
    "Indirectly mapped Kelvo Groups were found on the Kelvo to DALI Map.";
inline constexpr const char* DaliIndirectActionsText =
    "Indirectly mapped DALI Actions were found on the DALI to Kelvo Map.";

class TddPU_DAL2B : public TddKelvoUnit {
  QVA_CLASS(TddPU_DAL2B, TddKelvoUnit)
public:
  TddPU_DAL2B();
  ~TddPU_DAL2B() override;

  TPU_DAL2B* GetPU_DAL2BUnit() const;
  TfrmPU_DAL2B* GetPU_DAL2BForm() const;

  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;
  bool ValidateProgramming() override;
  void UnitInformationGather() override;

  void InitialiseUnitIDForm();
  void InitialiseKelvoMappingTab();
  void InitialiseDaliMappingTab();
  void InitialiseDaliStatusTab();
  void InitialiseGraphic();
  // ByUser false: the dialog showing the unit, which leaves a burden the
  // unit holds as it is and only disables the box.
  void OnClockGenChange(bool ByUser = true);
  void EnableBurden(bool Allowed, bool ByUser = true);

  std::unique_ptr<TcdPU_DAL2BKelvoMapping> KelvoMappingController;
  std::unique_ptr<TcdPU_DAL2BDaliMapping> DaliMappingController;
};
