// Converting a database unit to another unit type (or to another firmware
// of its own type) to match the unit found at its address on the bus: a new
// database unit takes the old one's name, tag, serial number, address and
// programming, fixed up by the tweaker registered for the pair of types,
// and the old unit is deleted. The program has one registry, which also
// holds the tweaker registrations.
#pragma once

#include <memory>
#include <string>

#include "QVA_TBaseObject.h"
#include "QVA_TKELVOUnit.h"

class TAttributeManager;

// A conversion that cannot start because the network has no free unit
// address for the new unit to be made at.
inline constexpr const char* NoFreeAddressForConversionText =
    "The network has no free unit address (2 to 255) for the converted unit";

// The base of the program's tweakers: each fixes the new unit's parameters,
// handed to it as the attributes of the new unit's agent (named as the
// server names them, their text the server value), once the same-named
// parameters were copied from the source unit.
class TParameterTweaker : public TConversionTweaker {
  QVA_CLASS(TParameterTweaker, TConversionTweaker)
public:
  // No tweaker maps a parameter to another name.
  void PopulateParametersMap() override {}
  virtual void TweakParameters(TAttributeManager* Parameters) = 0;

private:
  // Without the parameters there is nothing to fix.
  void TweakParameters() override {}
};

class TConversionTweakerRegistration : public TBASEObject {
  QVA_CLASS(TConversionTweakerRegistration, TBASEObject)
public:
  TConversionTweakerRegistration();
  ~TConversionTweakerRegistration() override;

  // The tweaker, made on first use and kept.
  TConversionTweaker* GetTweaker();

  std::string FromType;
  std::string ToType;
  TClass TweakerClass = nullptr;

private:
  std::unique_ptr<TConversionTweaker> FTweaker;
};

class TKelvoUnitConvertion : public TObjectManager {
  QVA_CLASS(TKelvoUnitConvertion, TObjectManager)
public:
  // Appends; a pair registered twice keeps its first registration in use.
  void RegisterTweaker(const std::string& FromType, const std::string& ToType, TClass TweakerClass);
  TConversionTweakerRegistration* AddTweaker();
  TConversionTweakerRegistration* GetItem(int Index) const { return GetItemAs<TConversionTweakerRegistration>(Index); }
  // The tweaker of the first registration of the pair (letter case
  // ignored), or null.
  TConversionTweaker* GetConversionTweaker(const std::string& FromType, const std::string& ToType);

  // Converts SourceUnit. Afterwards NewUnit, when set, has taken the source
  // unit's place in the database (the source is deleted there and its
  // object is the caller's to free); Failed with FailureMessage tells that
  // the conversion did not finish. A failure before the source was deleted
  // leaves the source as it was and NewUnit null.
  void Convert(const std::string& ToType, const std::string& ToFirmwareVersion);

  TKELVOUnit* SourceUnit = nullptr;  // not owned; set before each Convert
  TKELVOUnit* NewUnit = nullptr;     // owned by its network's units
  bool Failed = false;
  std::string FailureMessage;

private:
  TKELVOUnit* MakeNewUnit(const std::string& ToType, const std::string& ToFirmwareVersion, int32_t Address);
  void ReleaseSourceSession();
  void RollBack();
};

// The program's one conversion registry, made on first use.
TKelvoUnitConvertion& KelvoUnitConvertion();
