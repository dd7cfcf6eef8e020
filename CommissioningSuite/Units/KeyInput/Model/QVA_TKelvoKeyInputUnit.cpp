/*
 * Builds the plain key input unit and its models and enters the models in the unit-type registry.
 * Most behaviour comes from the core unit: the models answer capability questions in their class
 * declarations, so their code here is little more than a constructor that sets the name and a
 * destructor. RegisterKeyInputUnitTypes ties each type code to a class, and TypeCodeIsOneOf
 * compares the same codes when a model is asked whether it can be converted.
 */
#include "QVA_TKelvoKeyInputUnit.h"

#include "QVA_TInputKey.h"
#include "QVA_TUnitTypeFactory.h"

QVA_UNIT_CONSTRUCTOR(TKelvoKeyInputUnit);
QVA_REGISTER_CLASS(TKelvoKeyInputUnit);
QVA_REGISTER_CLASS(TKelvoKeyAuxInputUnit);

TKelvoKeyInputUnit::TKelvoKeyInputUnit(TFlashWorkSpace* AWorkSpace) : TCoreKeyInputUnit(AWorkSpace) {
  SetName("TKelvoKeyInputUnit");
}

TKelvoKeyInputUnit::~TKelvoKeyInputUnit() { BeforeDestruction(); }

// Codes holds C strings, but the comparison goes through std::string, so it compares text and not
// pointers. A null unit matches nothing.
bool TKelvoKeyInputUnit::TypeCodeIsOneOf(TKELVOUnit* Unit, std::initializer_list<const char*> Codes) {
  if (!Unit) return false;
  const std::string code = Unit->GetUnitType();
  for (const char* c : Codes)
    if (code == c) return true;
  return false;
}

TKelvoKeyAuxInputUnit::~TKelvoKeyAuxInputUnit() { BeforeDestruction(); }

void TKelvoKeyAuxInputUnit::RefreshMacroFunctionOverrides() {
  // The base refresh runs first, so the AUX override set on each key below is the last word.
  TKelvoKeyInputUnit::RefreshMacroFunctionOverrides();
  for (int i = 0; i < InputKeys->GetCount(); ++i) InputKeys->GetItem(i)->SetMacroFunctionAUXOverride(true);
}

// Every model names its element after its own class.
#define KELVO_KEY_MODEL(Name, Base)                                             \
  QVA_UNIT_CONSTRUCTOR(Name);                                                   \
  QVA_REGISTER_CLASS(Name);                                                     \
  Name::Name(TFlashWorkSpace* AWorkSpace) : Base(AWorkSpace) { SetName(#Name); } \
  Name::~Name() { BeforeDestruction(); }

KELVO_KEY_MODEL(TPad1, TKelvoKeyInputUnit)
KELVO_KEY_MODEL(TPad2, TKelvoKeyInputUnit)
KELVO_KEY_MODEL(TPad4, TKelvoKeyInputUnit)
KELVO_KEY_MODEL(TPADIR1, TKelvoKeyInputUnit)
KELVO_KEY_MODEL(TPADIR4, TKelvoKeyInputUnit)
KELVO_KEY_MODEL(TPADBC2, TKelvoKeyInputUnit)
KELVO_KEY_MODEL(TPADBC4, TKelvoKeyInputUnit)
KELVO_KEY_MODEL(TPADAUX4, TKelvoKeyAuxInputUnit)
KELVO_KEY_MODEL(TRALAUX4, TKelvoKeyAuxInputUnit)
KELVO_KEY_MODEL(TTMK2, TKelvoKeyInputUnit)

#undef KELVO_KEY_MODEL

void RegisterKeyInputUnitTypes() {
  TUnitTypeFactory& factory = UnitTypeFactory();
  const std::pair<const char*, TClass> models[] = {
      {"PAD1", TPad1::StaticClass()},       {"PAD2", TPad2::StaticClass()},       {"PAD4", TPad4::StaticClass()},
      {"PADIR1", TPADIR1::StaticClass()},   {"PADIR4", TPADIR4::StaticClass()},   {"PADBC2", TPADBC2::StaticClass()},
      {"PADBC4", TPADBC4::StaticClass()},   {"PADAUX4", TPADAUX4::StaticClass()}, {"RALAUX4", TRALAUX4::StaticClass()},
      {"TMK2", TTMK2::StaticClass()}};
  // Each model is registered with the same last two arguments, "0" and "9"; only code and class
  // vary.
  for (const auto& [code, unitClass] : models) factory.RegisterUnitType(code, unitClass, "0", "9");
}
