// The plain key input unit with four blocks, the base of the auxiliary-input
// models, and the models of the first key input families. A model only
// answers the capability questions of the core unit with fixed values; the
// unit-type registry makes the right class for a unit by its type code.
#pragma once

#include <initializer_list>
#include <string>

#include "QVA_ParametersAsRead.h"
#include "QVA_TCoreKeyInputUnit.h"

class TKelvoKeyInputUnit : public TCoreKeyInputUnit {
  QVA_CLASS(TKelvoKeyInputUnit, TCoreKeyInputUnit)
public:
  explicit TKelvoKeyInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoKeyInputUnit() override;

  int MaximumBlockCount() override { return 4; }
  std::string MacroFunctionSubsetName() override { return "PAD"; }

  // The key parameters as the last load read them: codes, lists and levels
  // the model holds only in part go back as read until the user edits them.
  TParametersAsRead KeyParametersAsRead;

protected:
  // True exactly when the other unit's type code is one of Codes (exact text).
  static bool TypeCodeIsOneOf(TKELVOUnit* Unit, std::initializer_list<const char*> Codes);
};

// Keys of these units show the clock-timer micro functions as "Aux On/Off".
class TKelvoKeyAuxInputUnit : public TKelvoKeyInputUnit {
  QVA_CLASS(TKelvoKeyAuxInputUnit, TKelvoKeyInputUnit)
public:
  using TKelvoKeyInputUnit::TKelvoKeyInputUnit;
  ~TKelvoKeyAuxInputUnit() override;

  std::string MacroFunctionSubsetName() override { return "AUX"; }
  void RefreshMacroFunctionOverrides() override;
};

class TPad1 : public TKelvoKeyInputUnit {
  QVA_CLASS(TPad1, TKelvoKeyInputUnit)
public:
  explicit TPad1(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPad1() override;
  int MaximumKeyCount() override { return 1; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return TypeCodeIsOneOf(Unit, {"PAD2", "PAD4"}); }
};

class TPad2 : public TKelvoKeyInputUnit {
  QVA_CLASS(TPad2, TKelvoKeyInputUnit)
public:
  explicit TPad2(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPad2() override;
  int MaximumKeyCount() override { return 2; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return TypeCodeIsOneOf(Unit, {"PAD1", "PAD4"}); }
};

class TPad4 : public TKelvoKeyInputUnit {
  QVA_CLASS(TPad4, TKelvoKeyInputUnit)
public:
  explicit TPad4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPad4() override;
  int MaximumKeyCount() override { return 4; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return TypeCodeIsOneOf(Unit, {"PAD1", "PAD2"}); }
};

// Four keys driven by the infrared receiver; the keys still carry indicator
// objects, whose parameters are read and written as on every key unit.
class TPADIR1 : public TKelvoKeyInputUnit {
  QVA_CLASS(TPADIR1, TKelvoKeyInputUnit)
public:
  explicit TPADIR1(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPADIR1() override;
  int MaximumKeyCount() override { return 4; }
  int MaximumIndicatorCount() override { return 0; }
  bool InfraredBankPropertyEnabled() override { return true; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return TypeCodeIsOneOf(Unit, {"PADIR4"}); }
};

class TPADIR4 : public TKelvoKeyInputUnit {
  QVA_CLASS(TPADIR4, TKelvoKeyInputUnit)
public:
  explicit TPADIR4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPADIR4() override;
  int MaximumKeyCount() override { return 4; }
  bool InfraredBankPropertyEnabled() override { return true; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return TypeCodeIsOneOf(Unit, {"PADIR1"}); }
};

class TPADBC2 : public TKelvoKeyInputUnit {
  QVA_CLASS(TPADBC2, TKelvoKeyInputUnit)
public:
  explicit TPADBC2(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPADBC2() override;
  int MaximumKeyCount() override { return 2; }
  bool GroupAddressBroadcastPropertyEnabled() override { return true; }
  bool IndicatorBrightnessPropertyEnabled() override { return false; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return TypeCodeIsOneOf(Unit, {"PADBC4"}); }
};

class TPADBC4 : public TKelvoKeyInputUnit {
  QVA_CLASS(TPADBC4, TKelvoKeyInputUnit)
public:
  explicit TPADBC4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPADBC4() override;
  int MaximumKeyCount() override { return 4; }
  bool GroupAddressBroadcastPropertyEnabled() override { return true; }
  bool IndicatorBrightnessPropertyEnabled() override { return false; }
  bool IsConvertableTo(TKELVOUnit* Unit) override { return TypeCodeIsOneOf(Unit, {"PADBC2"}); }
};

class TPADAUX4 : public TKelvoKeyAuxInputUnit {
  QVA_CLASS(TPADAUX4, TKelvoKeyAuxInputUnit)
public:
  explicit TPADAUX4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TPADAUX4() override;
  int MaximumKeyCount() override { return 4; }
  bool GroupAddressBroadcastPropertyEnabled() override { return false; }
  bool IndicatorBrightnessPropertyEnabled() override { return false; }
};

class TRALAUX4 : public TKelvoKeyAuxInputUnit {
  QVA_CLASS(TRALAUX4, TKelvoKeyAuxInputUnit)
public:
  explicit TRALAUX4(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TRALAUX4() override;
  int MaximumKeyCount() override { return 4; }
  bool GroupAddressBroadcastPropertyEnabled() override { return true; }
  bool IndicatorBrightnessPropertyEnabled() override { return false; }
};

// The two-key clock unit: one indicator, the "TMK" functions, never learn settings.
class TTMK2 : public TKelvoKeyInputUnit {
  QVA_CLASS(TTMK2, TKelvoKeyInputUnit)
public:
  explicit TTMK2(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TTMK2() override;
  int MaximumKeyCount() override { return 2; }
  int MaximumIndicatorCount() override { return 1; }
  std::string MacroFunctionSubsetName() override { return "TMK"; }
  bool GroupAddressBroadcastPropertyEnabled() override { return false; }
  bool IndicatorBrightnessPropertyEnabled() override { return false; }
  bool LearnModePropertiesEnabled() override { return false; }
};

// The type codes and classes of the models, in registration order.
void RegisterKeyInputUnitTypes();
