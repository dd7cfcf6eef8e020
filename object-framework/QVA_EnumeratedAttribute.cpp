/*
 * Keeps one list of values for each enumeration type and lets attributes hold an ordinal checked
 * against that list. The repository builds a list when it is first asked for and owns it, so
 * attributes and the registration functions share the same value objects; a changed description
 * therefore shows in every attribute of the type. Text given to an attribute is turned into an
 * ordinal by the list and then takes the same path through SetAsInteger as a number. Reading goes
 * the other way, to the description for display or the identifier for XML.
 */
#include "QVA_EnumeratedAttribute.h"

#include "QVA_SysUtils.h"

TEnumeratedValue::TEnumeratedValue(int32_t AOrdinal, const std::string& AIdentifier)
    : Ordinal(AOrdinal), Identifier(AIdentifier), Description(AIdentifier) {
  // Identifier "Red" with ordinal 2 gets the name "Red[2]".
  SetName(AIdentifier + "[" + IntToStr(AOrdinal) + "]");
}

// ---------------------------------------------------------------------------

TEnumeratedValues::TEnumeratedValues(PTypeInfo AType) : FType(AType) {
  QVAAssert(AType != nullptr, "Cannot create a Enumerated Attribute without a Enumerated Type");
  MinValue = AType->MinValue;
  MaxValue = AType->MaxValue();
  // Ordinals need not start at 0, so the index is taken relative to MinValue: with MinValue 3 and
  // two identifiers, MaxValue is 4 and ordinals 3 and 4 take identifiers 0 and 1. Without
  // identifiers MaxValue lies one below MinValue and the loop does not run.
  for (int32_t i = MinValue; i <= MaxValue; ++i)
    FValues.push_back(new TEnumeratedValue(i, AType->Identifiers[static_cast<size_t>(i - MinValue)]));
  if (!AType->Identifiers.empty()) SetName(AType->Identifiers.front());
}

TEnumeratedValues::~TEnumeratedValues() {
  BeforeDestruction();
  for (TEnumeratedValue* v : FValues) delete v;
}

void TEnumeratedValues::SetItem(int Index, TEnumeratedValue* Value) {
  TEnumeratedValue* v = FValues.at(static_cast<size_t>(Index));
  // The description is copied into the existing object, so pointers to that value stay valid. A
  // null Value changes nothing, but Index must be in range in either case.
  if (Value) v->Description = Value->Description;
}

std::string TEnumeratedValues::IntegerToEnumeratedString(int32_t Ordinal) const {
  TEnumeratedValue* v = FindByInteger(Ordinal);
  return v ? v->Identifier : std::string();
}

int32_t TEnumeratedValues::EnumeratedStringToInteger(const std::string& Identifier) const {
  for (TEnumeratedValue* v : FValues)
    if (SameText(v->Identifier, Identifier)) return v->Ordinal;
  return -1;
}

std::string TEnumeratedValues::IntegerToDescriptiveText(int32_t Ordinal) const {
  TEnumeratedValue* v = FindByInteger(Ordinal);
  return v ? v->Description : std::string();
}

int32_t TEnumeratedValues::DescriptiveTextToInteger(const std::string& Description) const {
  TEnumeratedValue* v = FindByDescriptiveText(Description);
  return v ? v->Ordinal : -1;
}

int32_t TEnumeratedValues::AnyStringToInteger(const std::string& Text) const {
  int32_t v = 0;
  // A number wins over the names, so "2" gives 2 even if some description reads "2". It is not
  // checked against the type's range here; SetAsInteger does that.
  if (TryStrToInt(Text, v)) return v;
  v = EnumeratedStringToInteger(Text);
  // Identifiers are tried first, so a text that is the identifier of one value and the description
  // of another gives the former.
  if (v == -1) v = DescriptiveTextToInteger(Text);
  return v;
}

TEnumeratedValue* TEnumeratedValues::FindByInteger(int32_t Ordinal) const {
  for (TEnumeratedValue* v : FValues)
    if (v->Ordinal == Ordinal) return v;
  return nullptr;
}

// Descriptions need not be unique; the lowest ordinal that has the text is found.
TEnumeratedValue* TEnumeratedValues::FindByDescriptiveText(const std::string& Description) const {
  for (TEnumeratedValue* v : FValues)
    if (v->Description == Description) return v;
  return nullptr;
}

int TEnumeratedValues::IndexOf(const TEnumeratedValue* Value) const {
  for (size_t i = 0; i < FValues.size(); ++i)
    if (FValues[i] == Value) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------

TEnumeratedControllerRepository::~TEnumeratedControllerRepository() {
  for (TEnumeratedValues* v : FItems) delete v;
}

TEnumeratedValues* TEnumeratedControllerRepository::FindControllerForType(PTypeInfo AType) const {
  // Compares addresses: two type records with equal contents would get separate lists.
  for (TEnumeratedValues* v : FItems)
    if (v->GetType() == AType) return v;
  return nullptr;
}

TEnumeratedValues* TEnumeratedControllerRepository::GetControllerForType(PTypeInfo AType) {
  if (TEnumeratedValues* v = FindControllerForType(AType)) return v;
  auto* v = new TEnumeratedValues(AType);
  // The repository owns the list from here on and deletes it in its destructor; callers must not
  // delete it.
  FItems.push_back(v);
  return v;
}

TEnumeratedControllerRepository& EnumeratedControllerRepository() {
  // Built on the first call, so it can be used while other static objects are still being
  // constructed.
  static TEnumeratedControllerRepository repository;
  return repository;
}

// ---------------------------------------------------------------------------

TEnumeratedTypeAttribute::TEnumeratedTypeAttribute(TAttributeManager* AManager, const std::string& AName,
                                                   PTypeInfo AType, const std::string& AText, bool AProgrammable) {
  QVAAssert(AType != nullptr, "Cannot create a Enumerated Attribute without a Enumerated Type");
  FAttributeType = catInteger;
  // EnumValues is still null while Setup runs, so Setup must not reach members that read the list.
  Setup(AManager, AName, AText, AProgrammable);
  EnumValues = EnumeratedControllerRepository().GetControllerForType(AType);
  EnumValues->SetName(AName + ".EnumValues");
  FValue = EnumValues->MinValue;
}

void TEnumeratedTypeAttribute::SetAsInteger(int32_t Value) {
  // Setting the current value again returns early and opens no update.
  if (Value == FValue) return;
  // The check comes before BeginUpdate, so a rejected value leaves neither an open update nor a
  // changed FValue. With a range of 0 to 2, setting 3 raises.
  if (Value < EnumValues->MinValue || Value > EnumValues->MaxValue)
    throw EFlashAttributeValidationException("Invalid value");
  BeginUpdate();
  FValue = Value;
  EndUpdate();
}

void TEnumeratedTypeAttribute::InternalSetAsString(const std::string& Value) {
  // Unknown text becomes -1, which SetAsInteger rejects for a type that starts at 0.
  SetAsInteger(EnumValues->AnyStringToInteger(Value));
}

std::string TEnumeratedTypeAttribute::GetAsString() {
  ResolveChange();
  return EnumValues->IntegerToDescriptiveText(FValue);
}

TFlashVariant TEnumeratedTypeAttribute::GetValue() {
  ResolveChange();
  return FValue;
}

void TEnumeratedTypeAttribute::SetValue(const TFlashVariant& Value) { SetAsInteger(FlashVarToInt(Value)); }

// Written as the identifier because descriptions can be replaced at run time; AnyStringToInteger
// recognises it again when the text is read back.
std::string TEnumeratedTypeAttribute::XMLRepresentation() { return EnumValues->IntegerToEnumeratedString(FValue); }

TFlashElement* TEnumeratedTypeAttribute::EvaluateExpression(const std::string& Expression) {
  return SameText(Expression, "ENUMVALUES") ? EnumValues : nullptr;
}

void TEnumeratedTypeAttribute::SetFromElement(TFlashElement* Element) {
  // A value of an enumeration is taken by its ordinal, so its description plays no part; other
  // elements are taken by their text, and null leaves the attribute as it is.
  if (auto* v = dynamic_cast<TEnumeratedValue*>(Element))
    SetValue(v->Ordinal);
  else if (Element)
    SetAsString(Element->GetAsString());
}

TFlashElement* TEnumeratedTypeAttribute::CallProperty(const std::string& Name) {
  if (SameText(Name, "ENUMVALUES")) return EnumValues;
  // Unlike EvaluateExpression, which returns null for an unknown name, this raises.
  throw EFlashExpressionError("\"" + Name + "\" is an unknown property of " + ClassName());
}

// ---------------------------------------------------------------------------

void RegisterEnumeratedValueDescriptions(PTypeInfo AType, const std::vector<std::string>& Descriptions) {
  // Makes the list if needed, so descriptions can be registered before any attribute of the type
  // exists. Two descriptions for ordinals 1 to 3 set 1 and 2, while 3 keeps the one it had.
  TEnumeratedValues* values = EnumeratedControllerRepository().GetControllerForType(AType);
  QVAAssert(static_cast<int>(Descriptions.size()) <= values->GetCount(),
            "More descriptions than values of the enumerated type");
  for (size_t i = 0; i < Descriptions.size(); ++i) values->GetItem(static_cast<int>(i))->Description = Descriptions[i];
}

std::string GetDescriptionFromEnumeratedValueOrdinalValue(PTypeInfo AType, int32_t Ordinal) {
  // Only looks the list up and does not make one, so the type must already have been used by an
  // attribute or a registration.
  TEnumeratedValues* values = EnumeratedControllerRepository().FindControllerForType(AType);
  QVAAssert(values != nullptr, "Cannot find EnumeratedValues controller");
  return values->IntegerToDescriptiveText(Ordinal);
}

int32_t GetEnumeratedValueOrdinalValueFromDescription(PTypeInfo AType, const std::string& Description) {
  TEnumeratedValues* values = EnumeratedControllerRepository().FindControllerForType(AType);
  QVAAssert(values != nullptr, "Cannot find EnumeratedValues controller");
  return values->DescriptiveTextToInteger(Description);
}
