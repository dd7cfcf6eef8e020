// Enumerated attributes: one value of a declared enumeration type, known by
// its ordinal, its identifier (written to XML) and its display description
// (shown in combo boxes and reports). One shared value list per type serves
// every attribute of that type.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "QVA_FlashAttribute.h"

// What the framework needs to know of an enumeration type: its identifiers
// in ordinal order, from its lowest ordinal. Types are compared by identity.
struct TEnumTypeInfo {
  std::string Name;
  int32_t MinValue = 0;
  std::vector<std::string> Identifiers;
  int32_t MaxValue() const { return MinValue + static_cast<int32_t>(Identifiers.size()) - 1; }
};
using PTypeInfo = const TEnumTypeInfo*;

class TEnumeratedValue : public TFlashElement {
  QVA_CLASS(TEnumeratedValue, TFlashElement)
public:
  TEnumeratedValue(int32_t AOrdinal, const std::string& AIdentifier);
  ~TEnumeratedValue() override { BeforeDestruction(); }

  // The description.
  std::string GetAsString() override { return Description; }
  void SetAsString(const std::string& Value) override { Description = Value; }

  int32_t Ordinal;
  std::string Identifier;
  // At first the identifier.
  std::string Description;
};

class TEnumeratedValues : public TFlashList {
  QVA_CLASS(TEnumeratedValues, TFlashList)
public:
  explicit TEnumeratedValues(PTypeInfo AType);
  ~TEnumeratedValues() override;

  std::string GetAsString() override { return "TEnumeratedValues"; }
  void SetAsString(const std::string&) override {}
  int GetCount() const { return static_cast<int>(FValues.size()); }
  TEnumeratedValue* GetItem(int Index) const { return FValues.at(static_cast<size_t>(Index)); }
  // Gives the value at Index the ordinal and description of Value.
  void SetItem(int Index, TEnumeratedValue* Value);

  std::string IntegerToEnumeratedString(int32_t Ordinal) const;
  int32_t EnumeratedStringToInteger(const std::string& Identifier) const;  // case ignored; -1 when none
  std::string IntegerToDescriptiveText(int32_t Ordinal) const;             // empty when none
  int32_t DescriptiveTextToInteger(const std::string& Description) const;  // exact; -1 when none
  // A decimal number, else an identifier, else a description; -1 when none.
  int32_t AnyStringToInteger(const std::string& Text) const;
  TEnumeratedValue* FindByInteger(int32_t Ordinal) const;
  TEnumeratedValue* FindByDescriptiveText(const std::string& Description) const;
  int IndexOf(const TEnumeratedValue* Value) const;

  PTypeInfo GetType() const { return FType; }
  int32_t MinValue = 0;
  int32_t MaxValue = -1;

private:
  PTypeInfo FType;
  std::vector<TEnumeratedValue*> FValues;
};

class TEnumeratedControllerRepository : public TObject {
  QVA_CLASS(TEnumeratedControllerRepository, TObject)
public:
  TEnumeratedControllerRepository() = default;
  ~TEnumeratedControllerRepository() override;
  TEnumeratedControllerRepository(const TEnumeratedControllerRepository&) = delete;
  TEnumeratedControllerRepository& operator=(const TEnumeratedControllerRepository&) = delete;

  // Made on first use.
  TEnumeratedValues* GetControllerForType(PTypeInfo AType);
  TEnumeratedValues* FindControllerForType(PTypeInfo AType) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  TEnumeratedValues* GetItems(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

private:
  std::vector<TEnumeratedValues*> FItems;
};

TEnumeratedControllerRepository& EnumeratedControllerRepository();

class TEnumeratedTypeAttribute : public TFlashAttribute {
  QVA_CLASS(TEnumeratedTypeAttribute, TFlashAttribute)
public:
  TEnumeratedTypeAttribute(TAttributeManager* AManager, const std::string& AName, PTypeInfo AType,
                           const std::string& AText = std::string(), bool AProgrammable = false);

  // Out-of-range ordinals raise "Invalid value".
  virtual void SetAsInteger(int32_t Value);
  int32_t AsInteger() override { return FValue; }
  double asFloat() override { return FValue; }
  // The description.
  std::string GetAsString() override;
  TFlashVariant GetValue() override;
  void SetValue(const TFlashVariant& Value) override;
  void InternalClear() override { FValue = 0; }
  // The identifier.
  std::string XMLRepresentation() override;
  TFlashElement* EvaluateExpression(const std::string& Expression) override;
  void SetFromElement(TFlashElement* Element) override;
  bool SupportsPropertyCall() override { return true; }
  bool SupportsCollectionPropertyCall() override { return true; }
  TFlashElement* CallProperty(const std::string& Name) override;

  TEnumeratedValues* EnumValues = nullptr;

protected:
  // The ordinal, the identifier or the description.
  void InternalSetAsString(const std::string& Value) override;

private:
  int32_t FValue = 0;
};

// Element i of Descriptions becomes the description of ordinal MinValue + i.
void RegisterEnumeratedValueDescriptions(PTypeInfo AType, const std::vector<std::string>& Descriptions);
std::string GetDescriptionFromEnumeratedValueOrdinalValue(PTypeInfo AType, int32_t Ordinal);
int32_t GetEnumeratedValueOrdinalValueFromDescription(PTypeInfo AType, const std::string& Description);
