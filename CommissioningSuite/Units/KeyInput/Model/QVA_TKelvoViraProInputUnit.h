// The Vira ranges and the Vira-pro generation. The Vira-pro units add
// corridor linking, a key-disable group, join applications, four infrared
// banks with two code sets, a nightlight colour and a secondary
// application. Range classes answer which range a unit belongs to; the
// models give the key counts, and the unit-type registry picks the Vira or
// the Vira-pro model of a type code by the unit's firmware.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "QVA_TKelvoViraInputUnit.h"

class TKELVOApplication;

// The ordinals are what the InfraredBankP attribute stores, so the order is fixed: irPBankAB is 0
// and irPBankGH is 3, the same range IntegerToViraProInfraredBank accepts. Inserting a bank in the
// middle would change the meaning of stored values.
enum TKelvoViraProInfraredBank : uint8_t { irPBankAB, irPBankCD, irPBankEF, irPBankGH };
// Blue has to stay 1, because IntegerToViraProNightlightColour tests for that number and
// GetNightlightColour casts the stored integer straight to this type.
enum TKelvoViraProNightlightColour : uint8_t { ncOrange, ncBlue };

PTypeInfo KelvoViraProInfraredBankTypeInfo();
PTypeInfo KelvoViraProNightlightColourTypeInfo();

// 0 to 3; anything else raises "Invalid TKelvoViraProInfraredBank index".
TKelvoViraProInfraredBank IntegerToViraProInfraredBank(int32_t Value);
// Raises "Invalid TKelvoViraProInfraredBank value" outside the enumeration.
int32_t ViraProInfraredBankToInteger(TKelvoViraProInfraredBank Bank);
// 1 is blue, anything else orange.
TKelvoViraProNightlightColour IntegerToViraProNightlightColour(int32_t Value);
// Raises "Invalid TKelvoViraProNightlightColour value" outside the enumeration.
int32_t ViraProNightlightColourToInteger(TKelvoViraProNightlightColour Colour);

// Holds the attributes that a Vira-pro unit adds to a Vira unit, with typed accessors over them.
// The accessors keep no state of their own: each setter writes its attribute, and a group, block
// or application is held as an object reference. The nightlight colour and the support for a
// secondary application come one level down, in TKelvoViraProInputUnit.
class TCoreViraProInputUnit : public TKelvoViraInputUnit {
  QVA_CLASS(TCoreViraProInputUnit, TKelvoViraInputUnit)
public:
  explicit TCoreViraProInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TCoreViraProInputUnit() override;

  // Whether a block is the corridor block of an active link depends on the active flag and on the
  // chosen block, so a change of either one runs the same refresh. An override must still call
  // this version, or the minimum timer no longer follows the link.
  virtual void HandleCorridorLinkActiveChange() { RefreshCorridorBlockTimer(); }
  virtual void HandleCorridorLinkCorridorBlockChange() { RefreshCorridorBlockTimer(); }
  virtual void HandleCorridorLinkCorridorBlockBeforeChange();
  // The answer is no at this level; TKelvoViraProInputUnit turns it on for the ranges below it.
  virtual bool IsSecondaryApplicationSupported() { return false; }

  // Both names match rows of FamilyTable in QVA_TKeyMacroFunction.cpp. VIRAPRO offers the scene
  // and scene-modify functions, while VIRAPRO_S is a copy of the PAD row and has neither. A name
  // without a row there would find no family list, so a rename has to be made in both places.
  std::string MacroFunctionSubsetName() override { return "VIRAPRO"; }
  std::string MacroFunctionSubsetNameSecondary() override { return "VIRAPRO_S"; }

  // The setter only writes the attribute. The timer refresh that must follow a change sits in
  // HandleCorridorLinkActiveChange.
  bool GetCorridorLinkActive() { return CorridorLinkEnable->AsBoolean(); }
  void SetCorridorLinkActive(bool Value) { CorridorLinkEnable->SetAsBoolean(Value); }
  TKelvoGroup* GetCorridorLinkGroup();
  void SetCorridorLinkGroup(TKelvoGroup* Value) { CorridorMasterGroup->SetFlashObject(Value); }
  // This getter and the one for the office block override the base class, so code that holds a
  // plain Vira unit pointer also reaches the corridor blocks of a Vira-pro unit.
  TInputBlock* GetCorridorLinkCorridorBlock() override;
  void SetCorridorLinkCorridorBlock(TInputBlock* Value) { CorridorGroupBlock->SetFlashObject(Value); }
  TInputBlock* GetCorridorLinkOfficeBlock() override;
  void SetCorridorLinkOfficeBlock(TInputBlock* Value) { CorridorOfficeGroupBlock->SetFlashObject(Value); }
  TKelvoGroup* GetKeyDisableGroup();
  void SetKeyDisableGroup(TKelvoGroup* Value) { KeyDisableGroup->SetFlashObject(Value); }
  bool GetKeyDisableGroupInvert() { return KeyDisableGroupInvert->AsBoolean(); }
  void SetKeyDisableGroupInvert(bool Value) { KeyDisableGroupInvert->SetAsBoolean(Value); }
  TKELVOApplication* GetJoinPrimaryApplication();
  void SetJoinPrimaryApplication(TKELVOApplication* Value);
  TKELVOApplication* GetJoinSecondaryApplication();
  void SetJoinSecondaryApplication(TKELVOApplication* Value);
  TKELVOApplication* GetDualJoinPrimaryApplication();
  void SetDualJoinPrimaryApplication(TKELVOApplication* Value);
  TKELVOApplication* GetDualJoinSecondaryApplication();
  void SetDualJoinSecondaryApplication(TKELVOApplication* Value);
  // The bank is stored as its ordinal, so irPBankEF is written as 2 and comes back by a plain
  // cast. The range check is in IntegerToViraProInfraredBank, so a number from elsewhere has to
  // pass through that function before it is set here.
  TKelvoViraProInfraredBank GetInfraredBankP() {
    return static_cast<TKelvoViraProInfraredBank>(InfraredBankP->AsInteger());
  }
  void SetInfraredBankP(TKelvoViraProInfraredBank Value) { InfraredBankP->SetAsInteger(Value); }
  // The two code sets are separate flags, not one choice, so setting one does not clear the other
  // here.
  bool GetInfraredNorvane() { return InfraredNorvane->AsBoolean(); }
  void SetInfraredNorvane(bool Value) { InfraredNorvane->SetAsBoolean(Value); }
  bool GetInfraredNEC() { return InfraredNEC->AsBoolean(); }
  void SetInfraredNEC(bool Value) { InfraredNEC->SetAsBoolean(Value); }

  // Exactly the corridor block of an active link has minimum timer 2.
  void RefreshCorridorBlockTimer();

  TEnumeratedTypeAttribute* InfraredBankP;
  TBooleanAttribute* InfraredNorvane;
  TBooleanAttribute* InfraredNEC;
  TObjectReferenceAttribute* KeyDisableGroup;
  TBooleanAttribute* KeyDisableGroupInvert;
  // This class declares no accessor for this attribute, so code that needs the value goes through
  // the attribute itself.
  TIntegerAttribute* HardwareConfiguration;
  TBooleanAttribute* CorridorLinkEnable;
  TObjectReferenceAttribute* CorridorMasterGroup;
  TObjectReferenceAttribute* CorridorGroupBlock;
  TObjectReferenceAttribute* CorridorOfficeGroupBlock;
  TObjectReferenceAttribute* JoinPrimaryApplication;
  TObjectReferenceAttribute* JoinSecondaryApplication;
  TObjectReferenceAttribute* DualJoinPrimaryApplication;
  TObjectReferenceAttribute* DualJoinSecondaryApplication;
};

// Common base of the Vira-pro ranges. It settles what they share and leaves the range questions to
// the classes below.
class TKelvoViraProInputUnit : public TCoreViraProInputUnit {
  QVA_CLASS(TKelvoViraProInputUnit, TCoreViraProInputUnit)
public:
  explicit TKelvoViraProInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoViraProInputUnit() override;

  bool IsViraProCore() override { return true; }
  // Takes back the yes that a plain Vira unit inherits. Each range below then has to switch on
  // only its own answer, which is why the Tamar class needs no IsViraStandard override.
  bool IsViraStandard() override { return false; }
  bool IsSecondaryApplicationSupported() override { return true; }
  // The strings are the names of the four corridor attributes declared in TCoreViraProInputUnit,
  // and they are passed by position: enable flag, master group, corridor block, office block.
  // Swapping two of them would still compile but would point callers at the wrong attribute.
  TCorridorLinkAttributeNames CorridorLinkAttributeNames() override {
    return {"CorridorLinkEnable", "CorridorMasterGroup", "CorridorGroupBlock", "CorridorOfficeGroupBlock"};
  }

  TKelvoViraProNightlightColour GetNightlightColour() {
    return static_cast<TKelvoViraProNightlightColour>(NightlightColour->AsInteger());
  }
  void SetNightlightColour(TKelvoViraProNightlightColour Value) { NightlightColour->SetAsInteger(Value); }

  TEnumeratedTypeAttribute* NightlightColour;
};

// Range classes: each answers exactly one of the range questions with true.

class TKelvoViraStandardInputUnit : public TKelvoViraInputUnit {
  // Nothing is overridden, since the answers inherited from TKelvoViraInputUnit are already those
  // of the standard range.
  QVA_CLASS(TKelvoViraStandardInputUnit, TKelvoViraInputUnit)
public:
  using TKelvoViraInputUnit::TKelvoViraInputUnit;
};

class TKelvoViraCalderInputUnit : public TKelvoViraInputUnit {
  QVA_CLASS(TKelvoViraCalderInputUnit, TKelvoViraInputUnit)
public:
  using TKelvoViraInputUnit::TKelvoViraInputUnit;
  // This range does not offer the infrared bank property. The Brisa range and the Vira-pro Calder
  // and Brisa ranges give the same answer.
  bool InfraredBankPropertyEnabled() override { return false; }
  bool IsViraStandard() override { return false; }
  bool IsViraCalder() override { return true; }
};

class TKelvoViraBrisaInputUnit : public TKelvoViraInputUnit {
  QVA_CLASS(TKelvoViraBrisaInputUnit, TKelvoViraInputUnit)
public:
  using TKelvoViraInputUnit::TKelvoViraInputUnit;
  bool InfraredBankPropertyEnabled() override { return false; }
  bool IsViraStandard() override { return false; }
  bool IsViraBrisa() override { return true; }
};

class TKelvoViraProStandardInputUnit : public TKelvoViraProInputUnit {
  QVA_CLASS(TKelvoViraProStandardInputUnit, TKelvoViraProInputUnit)
public:
  using TKelvoViraProInputUnit::TKelvoViraProInputUnit;
  // Needed because TKelvoViraProInputUnit answers no; without it a TPADM unit of the Vira-pro
  // generation would belong to no range.
  bool IsViraStandard() override { return true; }
};

class TKelvoViraProCalderInputUnit : public TKelvoViraProInputUnit {
  QVA_CLASS(TKelvoViraProCalderInputUnit, TKelvoViraProInputUnit)
public:
  using TKelvoViraProInputUnit::TKelvoViraProInputUnit;
  bool InfraredBankPropertyEnabled() override { return false; }
  bool IsViraStandard() override { return false; }
  bool IsViraCalder() override { return true; }
};

class TKelvoViraProBrisaInputUnit : public TKelvoViraProInputUnit {
  QVA_CLASS(TKelvoViraProBrisaInputUnit, TKelvoViraProInputUnit)
public:
  using TKelvoViraProInputUnit::TKelvoViraProInputUnit;
  bool InfraredBankPropertyEnabled() override { return false; }
  bool IsViraStandard() override { return false; }
  bool IsViraBrisa() override { return true; }
};

class TKelvoViraProTamarInputUnit : public TKelvoViraProInputUnit {
  QVA_CLASS(TKelvoViraProTamarInputUnit, TKelvoViraProInputUnit)
public:
  using TKelvoViraProInputUnit::TKelvoViraProInputUnit;
  // Plain Tamar units have no infrared bank property; the infrared variant below turns it back on.
  bool InfraredBankPropertyEnabled() override { return false; }
  bool IsViraTamar() override { return true; }
};

// Still a Tamar unit for every range question. Only the infrared property differs, so code that
// cares about infrared must ask InfraredBankPropertyEnabled and not the range.
class TKelvoViraProTamarIRInputUnit : public TKelvoViraProTamarInputUnit {
  QVA_CLASS(TKelvoViraProTamarIRInputUnit, TKelvoViraProTamarInputUnit)
public:
  using TKelvoViraProTamarInputUnit::TKelvoViraProTamarInputUnit;
  bool InfraredBankPropertyEnabled() override { return true; }
};

// The models name their element after their own class.
#define KELVO_VIRA_MODEL(Name, Base, Keys)                  \
  class Name : public Base {                                \
    QVA_CLASS(Name, Base)                                   \
  public:                                                   \
    explicit Name(TFlashWorkSpace* AWorkSpace = nullptr);   \
    ~Name() override;                                       \
    int MaximumKeyCount() override { return Keys; }         \
  };

// Names ending in _A are Vira models and the others Vira-pro. Each _A model has a Vira-pro twin
// with the same key count: TPADAV4_A and TPADAV4 both give 4. The Tamar models have no Vira twin.
// The macro only declares the constructor and destructor, so a new row also needs their
// definitions, and a place in the registration.
KELVO_VIRA_MODEL(TPADA1_A, TKelvoViraCalderInputUnit, 1)
KELVO_VIRA_MODEL(TPADAV2_A, TKelvoViraCalderInputUnit, 2)
KELVO_VIRA_MODEL(TPADA3_A, TKelvoViraCalderInputUnit, 3)
KELVO_VIRA_MODEL(TPADAV4_A, TKelvoViraCalderInputUnit, 4)
KELVO_VIRA_MODEL(TPADA6_A, TKelvoViraCalderInputUnit, 6)
KELVO_VIRA_MODEL(TPADA8_A, TKelvoViraCalderInputUnit, 8)
KELVO_VIRA_MODEL(TPADB2_A, TKelvoViraBrisaInputUnit, 2)
KELVO_VIRA_MODEL(TPADB4_A, TKelvoViraBrisaInputUnit, 4)
KELVO_VIRA_MODEL(TPADB6_A, TKelvoViraBrisaInputUnit, 6)
KELVO_VIRA_MODEL(TPADM2_A, TKelvoViraStandardInputUnit, 2)
KELVO_VIRA_MODEL(TPADM4_A, TKelvoViraStandardInputUnit, 4)
KELVO_VIRA_MODEL(TPADM6_A, TKelvoViraStandardInputUnit, 6)
KELVO_VIRA_MODEL(TPADM8_A, TKelvoViraStandardInputUnit, 8)
KELVO_VIRA_MODEL(TPADA1, TKelvoViraProCalderInputUnit, 1)
KELVO_VIRA_MODEL(TPADAV2, TKelvoViraProCalderInputUnit, 2)
KELVO_VIRA_MODEL(TPADA3, TKelvoViraProCalderInputUnit, 3)
KELVO_VIRA_MODEL(TPADAV4, TKelvoViraProCalderInputUnit, 4)
KELVO_VIRA_MODEL(TPADA6, TKelvoViraProCalderInputUnit, 6)
KELVO_VIRA_MODEL(TPADA8, TKelvoViraProCalderInputUnit, 8)
KELVO_VIRA_MODEL(TPADB2, TKelvoViraProBrisaInputUnit, 2)
KELVO_VIRA_MODEL(TPADB4, TKelvoViraProBrisaInputUnit, 4)
KELVO_VIRA_MODEL(TPADB6, TKelvoViraProBrisaInputUnit, 6)
KELVO_VIRA_MODEL(TPADM2, TKelvoViraProStandardInputUnit, 2)
KELVO_VIRA_MODEL(TPADM4, TKelvoViraProStandardInputUnit, 4)
KELVO_VIRA_MODEL(TPADM6, TKelvoViraProStandardInputUnit, 6)
KELVO_VIRA_MODEL(TPADM8, TKelvoViraProStandardInputUnit, 8)
KELVO_VIRA_MODEL(TPADC1, TKelvoViraProTamarInputUnit, 1)
KELVO_VIRA_MODEL(TPADC2, TKelvoViraProTamarInputUnit, 2)
KELVO_VIRA_MODEL(TPADC4, TKelvoViraProTamarInputUnit, 4)
KELVO_VIRA_MODEL(TPADCIR1, TKelvoViraProTamarIRInputUnit, 4)
KELVO_VIRA_MODEL(TPADCIR4, TKelvoViraProTamarIRInputUnit, 4)

#undef KELVO_VIRA_MODEL

// The Vira models of a type code for firmware 1.3.0 to 1.5.02 (no Tamar
// ones), and the Vira-pro models from 1.5.03 (Tamar from 1.5).
void RegisterViraUnitTypes();
// The model classes in registration order, Vira ones and Vira-pro ones.
std::vector<TClass> ViraModelClasses();
std::vector<TClass> ViraProModelClasses();
