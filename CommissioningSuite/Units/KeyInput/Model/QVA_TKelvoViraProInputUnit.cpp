/*
 * Defines the Pro branch of the Vira key input units and the concrete models of both branches. The
 * core unit adds infrared, key-disable, corridor link and application join attributes to the base
 * unit, and uses change handlers to keep the minimum timer of the linked corridor block in step
 * with the link. Below it, one macro stamps out the model classes, which differ here only in name
 * and base. Two tables then tie catalogue codes to these classes; the class lists and the factory
 * registration are both built from them, so a model missing from the tables appears in neither.
 */
#include "QVA_TKelvoViraProInputUnit.h"

#include "QVA_TKELVOApplication.h"
#include "QVA_TUnitTypeFactory.h"

QVA_UNIT_CONSTRUCTOR(TCoreViraProInputUnit);
QVA_REGISTER_CLASS(TCoreViraProInputUnit);
QVA_UNIT_CONSTRUCTOR(TKelvoViraProInputUnit);
QVA_REGISTER_CLASS(TKelvoViraProInputUnit);

// The names stand in the order of the enumerators, counted from 0. The info is a function-local
// static, so the pointer handed out stays valid and the object is built on first use, even when
// another static initialiser asks for it.
PTypeInfo KelvoViraProInfraredBankTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoViraProInfraredBank", 0, {"irPBankAB", "irPBankCD", "irPBankEF", "irPBankGH"}};
  return &info;
}

namespace {
// The bank and night-light colour radio groups of the dialogs list these texts.
const bool ViraProDescriptionsRegistered = [] {
  // Texts pair with enumerators by position, so value 2, irPBankEF, shows as "Bank EF". A new bank
  // needs an entry here and in the type info at the same place.
  RegisterEnumeratedValueDescriptions(KelvoViraProInfraredBankTypeInfo(), {"Bank AB", "Bank CD", "Bank EF", "Bank GH"});
  RegisterEnumeratedValueDescriptions(KelvoViraProNightlightColourTypeInfo(), {"Orange", "Blue"});
  return true;
}();
}  // namespace

PTypeInfo KelvoViraProNightlightColourTypeInfo() {
  static const TEnumTypeInfo info{"TKelvoViraProNightlightColour", 0, {"ncOrange", "ncBlue"}};
  return &info;
}

// Strict, unlike the converter of the plain Vira bank, which falls back to bank AB: -1 and 4 both
// raise here, 0 to 3 pass.
TKelvoViraProInfraredBank IntegerToViraProInfraredBank(int32_t Value) {
  if (Value < irPBankAB || Value > irPBankGH) throw Exception("Invalid TKelvoViraProInfraredBank index");
  return static_cast<TKelvoViraProInfraredBank>(Value);
}

int32_t ViraProInfraredBankToInteger(TKelvoViraProInfraredBank Bank) {
  if (Bank > irPBankGH) throw Exception("Invalid TKelvoViraProInfraredBank value");
  return Bank;
}

// Lenient on input: 1 gives blue, and every other number, such as 7 or -1, gives orange without
// raising. An out-of-range number is therefore not preserved by a conversion there and back.
TKelvoViraProNightlightColour IntegerToViraProNightlightColour(int32_t Value) {
  return Value == 1 ? ncBlue : ncOrange;
}

int32_t ViraProNightlightColourToInteger(TKelvoViraProNightlightColour Colour) {
  if (Colour > ncBlue) throw Exception("Invalid TKelvoViraProNightlightColour value");
  return Colour;
}

// ---------------------------------------------------------------------------

TCoreViraProInputUnit::TCoreViraProInputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoViraInputUnit(AWorkSpace) {
  SetName("TCoreViraProInputUnit");
  TAttributeManager* am = GetAttributeManager();
  InfraredBankP = new TEnumeratedTypeAttribute(am, "InfraredBankP", KelvoViraProInfraredBankTypeInfo());
  InfraredNorvane = new TBooleanAttribute(am, "InfraredNorvane");
  InfraredNEC = new TBooleanAttribute(am, "InfraredNEC");
  KeyDisableGroup = new TObjectReferenceAttribute(am, "KeyDisableGroup");
  KeyDisableGroupInvert = new TBooleanAttribute(am, "KeyDisableGroupInvert");
  HardwareConfiguration = new TIntegerAttribute(am, "HardwareConfiguration");
  CorridorLinkEnable = new TBooleanAttribute(am, "CorridorLinkEnable");
  // The handlers capture this, which is why the destructor has to detach them.
  CorridorLinkEnable->OnAttributeChange = [this](TObject*) { HandleCorridorLinkActiveChange(); };
  CorridorMasterGroup = new TObjectReferenceAttribute(am, "CorridorMasterGroup");
  CorridorGroupBlock = new TObjectReferenceAttribute(am, "CorridorGroupBlock");
  // The handler takes none of the arguments. It reads the reference itself, which before the
  // change still holds the outgoing block; run after the change, it would reset the new block and
  // leave the old one with its minimum.
  CorridorGroupBlock->OnBeforeChange = [this](TObjectReferenceAttribute*, TCustomFlashObject*, bool&,
                                              TCustomFlashObject*) { HandleCorridorLinkCorridorBlockBeforeChange(); };
  CorridorGroupBlock->OnAttributeChange = [this](TObject*) { HandleCorridorLinkCorridorBlockChange(); };
  CorridorOfficeGroupBlock = new TObjectReferenceAttribute(am, "CorridorOfficeGroupBlock");
  JoinPrimaryApplication = new TObjectReferenceAttribute(am, "JoinPrimaryApplication");
  JoinSecondaryApplication = new TObjectReferenceAttribute(am, "JoinSecondaryApplication");
  DualJoinPrimaryApplication = new TObjectReferenceAttribute(am, "DualJoinPrimaryApplication");
  DualJoinSecondaryApplication = new TObjectReferenceAttribute(am, "DualJoinSecondaryApplication");
}

TCoreViraProInputUnit::~TCoreViraProInputUnit() {
  // Runs more than once for a derived unit, since the destructor of TKelvoViraProInputUnit calls
  // it before this one does.
  BeforeDestruction();
  // Detached before the base destructors run, so that a late attribute change cannot call into a
  // unit whose derived part is already gone.
  CorridorLinkEnable->OnAttributeChange = nullptr;
  CorridorGroupBlock->OnBeforeChange = nullptr;
  CorridorGroupBlock->OnAttributeChange = nullptr;
}

// Takes the link's minimum off the current block. The value becomes 0, not what the block had
// before it was linked.
void TCoreViraProInputUnit::HandleCorridorLinkCorridorBlockBeforeChange() {
  if (TInputBlock* block = GetCorridorLinkCorridorBlock()) block->SetTimerMin(0);
}

// Depends only on the present state, so repeated calls are harmless. With the link active, moving
// it from block A to block B leaves A at 0 through the before-change handler, and B gets 2 once
// this runs. Without a corridor block nothing happens.
void TCoreViraProInputUnit::RefreshCorridorBlockTimer() {
  if (TInputBlock* block = GetCorridorLinkCorridorBlock()) block->SetTimerMin(GetCorridorLinkActive() ? 2 : 0);
}

// This and the getters below give nullptr when the reference is empty or holds an object of
// another class, so callers must test the result.
TKelvoGroup* TCoreViraProInputUnit::GetCorridorLinkGroup() {
  return dynamic_cast<TKelvoGroup*>(CorridorMasterGroup->GetFlashObject());
}
TInputBlock* TCoreViraProInputUnit::GetCorridorLinkCorridorBlock() {
  return dynamic_cast<TInputBlock*>(CorridorGroupBlock->GetFlashObject());
}
TInputBlock* TCoreViraProInputUnit::GetCorridorLinkOfficeBlock() {
  return dynamic_cast<TInputBlock*>(CorridorOfficeGroupBlock->GetFlashObject());
}
TKelvoGroup* TCoreViraProInputUnit::GetKeyDisableGroup() {
  return dynamic_cast<TKelvoGroup*>(KeyDisableGroup->GetFlashObject());
}

// Name serves both as the attribute member and as the accessor suffix: JoinPrimaryApplication
// yields GetJoinPrimaryApplication and SetJoinPrimaryApplication, so the three must be renamed
// together.
#define KELVO_APPLICATION_REFERENCE(Name)                                                             \
  TKELVOApplication* TCoreViraProInputUnit::Get##Name() {                                            \
    return dynamic_cast<TKELVOApplication*>(Name->GetFlashObject());                                 \
  }                                                                                                   \
  void TCoreViraProInputUnit::Set##Name(TKELVOApplication* Value) { Name->SetFlashObject(Value); }

KELVO_APPLICATION_REFERENCE(JoinPrimaryApplication)
KELVO_APPLICATION_REFERENCE(JoinSecondaryApplication)
KELVO_APPLICATION_REFERENCE(DualJoinPrimaryApplication)
KELVO_APPLICATION_REFERENCE(DualJoinSecondaryApplication)

#undef KELVO_APPLICATION_REFERENCE

TKelvoViraProInputUnit::TKelvoViraProInputUnit(TFlashWorkSpace* AWorkSpace) : TCoreViraProInputUnit(AWorkSpace) {
  // Created here and not in the core class, so a unit derived directly from TCoreViraProInputUnit
  // has no such attribute.
  NightlightColour =
      new TEnumeratedTypeAttribute(GetAttributeManager(), "NightlightColour", KelvoViraProNightlightColourTypeInfo());
}

TKelvoViraProInputUnit::~TKelvoViraProInputUnit() { BeforeDestruction(); }

QVA_REGISTER_CLASS(TKelvoViraStandardInputUnit);
QVA_REGISTER_CLASS(TKelvoViraCalderInputUnit);
QVA_REGISTER_CLASS(TKelvoViraBrisaInputUnit);
QVA_REGISTER_CLASS(TKelvoViraProStandardInputUnit);
QVA_REGISTER_CLASS(TKelvoViraProCalderInputUnit);
QVA_REGISTER_CLASS(TKelvoViraProBrisaInputUnit);
QVA_REGISTER_CLASS(TKelvoViraProTamarInputUnit);
QVA_REGISTER_CLASS(TKelvoViraProTamarIRInputUnit);

// The class name is also the object's name, through #Name: TPADA1_A calls itself "TPADA1_A". It
// replaces the name a base constructor set, because the bases are constructed first.
#define KELVO_VIRA_MODEL(Name, Base)                                            \
  QVA_UNIT_CONSTRUCTOR(Name);                                                   \
  QVA_REGISTER_CLASS(Name);                                                     \
  Name::Name(TFlashWorkSpace* AWorkSpace) : Base(AWorkSpace) { SetName(#Name); } \
  Name::~Name() { BeforeDestruction(); }

// Models ending in _A take the plain Vira bases and their namesakes without it the Pro bases. The
// TPADC models exist only as Pro.
KELVO_VIRA_MODEL(TPADA1_A, TKelvoViraCalderInputUnit)
KELVO_VIRA_MODEL(TPADAV2_A, TKelvoViraCalderInputUnit)
KELVO_VIRA_MODEL(TPADA3_A, TKelvoViraCalderInputUnit)
KELVO_VIRA_MODEL(TPADAV4_A, TKelvoViraCalderInputUnit)
KELVO_VIRA_MODEL(TPADA6_A, TKelvoViraCalderInputUnit)
KELVO_VIRA_MODEL(TPADA8_A, TKelvoViraCalderInputUnit)
KELVO_VIRA_MODEL(TPADB2_A, TKelvoViraBrisaInputUnit)
KELVO_VIRA_MODEL(TPADB4_A, TKelvoViraBrisaInputUnit)
KELVO_VIRA_MODEL(TPADB6_A, TKelvoViraBrisaInputUnit)
KELVO_VIRA_MODEL(TPADM2_A, TKelvoViraStandardInputUnit)
KELVO_VIRA_MODEL(TPADM4_A, TKelvoViraStandardInputUnit)
KELVO_VIRA_MODEL(TPADM6_A, TKelvoViraStandardInputUnit)
KELVO_VIRA_MODEL(TPADM8_A, TKelvoViraStandardInputUnit)
KELVO_VIRA_MODEL(TPADA1, TKelvoViraProCalderInputUnit)
KELVO_VIRA_MODEL(TPADAV2, TKelvoViraProCalderInputUnit)
KELVO_VIRA_MODEL(TPADA3, TKelvoViraProCalderInputUnit)
KELVO_VIRA_MODEL(TPADAV4, TKelvoViraProCalderInputUnit)
KELVO_VIRA_MODEL(TPADA6, TKelvoViraProCalderInputUnit)
KELVO_VIRA_MODEL(TPADA8, TKelvoViraProCalderInputUnit)
KELVO_VIRA_MODEL(TPADB2, TKelvoViraProBrisaInputUnit)
KELVO_VIRA_MODEL(TPADB4, TKelvoViraProBrisaInputUnit)
KELVO_VIRA_MODEL(TPADB6, TKelvoViraProBrisaInputUnit)
KELVO_VIRA_MODEL(TPADM2, TKelvoViraProStandardInputUnit)
KELVO_VIRA_MODEL(TPADM4, TKelvoViraProStandardInputUnit)
KELVO_VIRA_MODEL(TPADM6, TKelvoViraProStandardInputUnit)
KELVO_VIRA_MODEL(TPADM8, TKelvoViraProStandardInputUnit)
KELVO_VIRA_MODEL(TPADC1, TKelvoViraProTamarInputUnit)
KELVO_VIRA_MODEL(TPADC2, TKelvoViraProTamarInputUnit)
KELVO_VIRA_MODEL(TPADC4, TKelvoViraProTamarInputUnit)
KELVO_VIRA_MODEL(TPADCIR1, TKelvoViraProTamarIRInputUnit)
KELVO_VIRA_MODEL(TPADCIR4, TKelvoViraProTamarIRInputUnit)

#undef KELVO_VIRA_MODEL

namespace {

// One catalogue code shared by two classes; the version bounds given at registration tell them
// apart.
struct TViraModelPair {
  const char* Code;
  TClass Vira;
  TClass ViraPro;
};

const std::vector<TViraModelPair>& ViraModelPairs() {
  // Filled on the first call, and the same table is returned by reference afterwards.
  static const std::vector<TViraModelPair> pairs = {
      {"PADA1", TPADA1_A::StaticClass(), TPADA1::StaticClass()},
      {"PADAV2", TPADAV2_A::StaticClass(), TPADAV2::StaticClass()},
      {"PADA3", TPADA3_A::StaticClass(), TPADA3::StaticClass()},
      {"PADAV4", TPADAV4_A::StaticClass(), TPADAV4::StaticClass()},
      {"PADA6", TPADA6_A::StaticClass(), TPADA6::StaticClass()},
      {"PADA8", TPADA8_A::StaticClass(), TPADA8::StaticClass()},
      {"PADB2", TPADB2_A::StaticClass(), TPADB2::StaticClass()},
      {"PADB4", TPADB4_A::StaticClass(), TPADB4::StaticClass()},
      {"PADB6", TPADB6_A::StaticClass(), TPADB6::StaticClass()},
      {"PADM2", TPADM2_A::StaticClass(), TPADM2::StaticClass()},
      {"PADM4", TPADM4_A::StaticClass(), TPADM4::StaticClass()},
      {"PADM6", TPADM6_A::StaticClass(), TPADM6::StaticClass()},
      {"PADM8", TPADM8_A::StaticClass(), TPADM8::StaticClass()}};
  return pairs;
}

// Kept apart from the pairs because these codes have no plain Vira class to put beside the Pro
// one.
const std::vector<std::pair<const char*, TClass>>& TamarModels() {
  static const std::vector<std::pair<const char*, TClass>> models = {
      {"PADC1", TPADC1::StaticClass()},
      {"PADC2", TPADC2::StaticClass()},
      {"PADC4", TPADC4::StaticClass()},
      {"PADCIR1", TPADCIR1::StaticClass()},
      {"PADCIR4", TPADCIR4::StaticClass()}};
  return models;
}

}  // namespace

std::vector<TClass> ViraModelClasses() {
  std::vector<TClass> classes;
  for (const auto& pair : ViraModelPairs()) classes.push_back(pair.Vira);
  return classes;
}

// The paired models come first, in the same order as in ViraModelClasses, so the first 13 entries
// of both lists correspond: index 0 is TPADA1_A there and TPADA1 here. The five Tamar models
// follow.
std::vector<TClass> ViraProModelClasses() {
  std::vector<TClass> classes;
  for (const auto& pair : ViraModelPairs()) classes.push_back(pair.ViraPro);
  for (const auto& [code, model] : TamarModels()) classes.push_back(model);
  return classes;
}

void RegisterViraUnitTypes() {
  TUnitTypeFactory& factory = UnitTypeFactory();
  for (const auto& pair : ViraModelPairs()) {
    // Both registrations use the same code, with bounds that meet at 1.5.02 and 1.5.03. Move them
    // together, or a version in between would fit both classes or neither.
    factory.RegisterUnitType(pair.Code, pair.Vira, "1.3.0", "1.5.02");
    factory.RegisterUnitType(pair.Code, pair.ViraPro, "1.5.03", "9");
  }
  // The lower bound can be 1.5 because no plain Vira class is registered here under these codes.
  for (const auto& [code, model] : TamarModels()) factory.RegisterUnitType(code, model, "1.5", "9");
}
