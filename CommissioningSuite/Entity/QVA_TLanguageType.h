// The vocabulary of dynamic key labels: the fixed catalogue of label
// languages, what one label shows (a text, a predefined icon or a dynamic
// icon), and the language entries a network keeps in the project database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_TMarloObject.h"

class TKelvoNetwork;
class TFlashMemoryWorkSpace;

// The language that is used where nothing else is chosen.
inline constexpr int32_t DefaultLanguageIdentifier = 1;
// Takes predefined icons only, never texts or dynamic icons.
inline constexpr int32_t PredefinedIconsLanguageIdentifier = 202;
// No network holds more languages than this.
inline constexpr int MaxNetworkLanguages = 8;

class TLanguageType : public TKELVONonPersistantObject {
  QVA_CLASS(TLanguageType, TKELVONonPersistantObject)
public:
  explicit TLanguageType(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override { Text = GetDescription(); }

  int32_t GetIdentifier() { return Identifier->AsInteger(); }
  void SetIdentifier(int32_t Value) { Identifier->SetAsInteger(Value); }
  std::string GetDescription() { return Description->GetAsString(); }
  void SetDescription(const std::string& Value) { Description->SetAsString(Value); }

  TIntegerAttribute* Identifier;
  TStringAttribute* Description;
};

class TLanguageTypeReferenceCollection : public TFlashObjectReferenceCollection {
  QVA_CLASS(TLanguageTypeReferenceCollection, TFlashObjectReferenceCollection)
public:
  TLanguageTypeReferenceCollection(TCollectionManager* AManager, const std::string& AName);

  // A new type, referred to here.
  virtual TLanguageType* Add();
  TLanguageType* GetItem(int Index) { return dynamic_cast<TLanguageType*>(TFlashObjectReferenceCollection::GetItem(Index)); }
  // The first type with that identifier, or nullptr.
  TLanguageType* ItemByIdentifier(int32_t Identifier);

protected:
  // Where Add makes its types; nullptr: wherever the studio puts them.
  TFlashWorkSpace* FTypeWorkSpace = nullptr;
};

// The first type of any list of language types with that identifier.
TLanguageType* LanguageTypeByIdentifier(TFlashObjectReferenceCollection* Types, int32_t Identifier);

// The catalogue of label languages; it owns its types.
class TLanguageTypeFactory : public TLanguageTypeReferenceCollection {
  QVA_CLASS(TLanguageTypeFactory, TLanguageTypeReferenceCollection)
public:
  TLanguageTypeFactory();
  ~TLanguageTypeFactory() override;

  // The first registration of an identifier stays.
  void RegisterLanguageType(int32_t Identifier, const std::string& Description);
  // Fills a network's list from the "Default Language 1" to "8" preferences.
  void PopulateNetworkDefaults(TFlashObjectReferenceCollection* List);
  TLanguageType* GetDefaultLanguageType() { return ItemByIdentifier(DefaultLanguageIdentifier); }

private:
  // The catalogue's types belong to no site, so they stay out of every
  // server workspace.
  std::unique_ptr<TFlashMemoryWorkSpace> FWorkSpace;
};

// The catalogue, filled with the language table on first use.
TLanguageTypeFactory& LanguageTypeFactory();

// The value of the integer preference of that name, when one is registered.
bool ReadIntegerPreference(const std::string& Name, int32_t& Value);

enum TLanguageTagType : uint8_t { ttText = 0, ttPredefined = 1, ttDynamic = 2 };
PTypeInfo LanguageTagTypeInfo();
// Gives the tag types their display descriptions.
void RegisterEnumerations();
// "TEXT", "ICON" or "DYNAMIC".
std::string LanguageTagTypeCode(TLanguageTagType Value);
// Upper-cased first; anything but the three codes is a text.
TLanguageTagType LanguageTagTypeFromCode(const std::string& Code);

class TLanguageTag : public TKELVONonPersistantObject {
  QVA_CLASS(TLanguageTag, TKELVONonPersistantObject)
public:
  explicit TLanguageTag(TFlashWorkSpace* AWorkSpace = nullptr);

  TLanguageTagType GetTagType() { return static_cast<TLanguageTagType>(TagType->AsInteger()); }
  void SetTagType(TLanguageTagType Value) { TagType->SetAsInteger(Value); }
  std::string GetTagValue() { return TagValue->GetAsString(); }
  void SetTagValue(const std::string& Value) { TagValue->SetAsString(Value); }
  std::string GetTagTypeAsCode() { return LanguageTagTypeCode(GetTagType()); }
  void SetTagTypeAsCode(const std::string& Code) { SetTagType(LanguageTagTypeFromCode(Code)); }

  TEnumeratedTypeAttribute* TagType;
  TStringAttribute* TagValue;
};

// One language of a network as the project database keeps it; the entry
// with ID 0 holds the network's default language identifier as its value.
class TNetworkLanguageType : public TMarloObject {
  QVA_CLASS(TNetworkLanguageType, TMarloObject)
public:
  explicit TNetworkLanguageType(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override { Text = GetTagValue(); }

  int32_t GetIdentifier() { return ID->AsInteger(); }
  void SetIdentifier(int32_t Value) { ID->SetAsInteger(Value); }
  std::string GetTagValue() { return TagValue->GetAsString(); }
  void SetTagValue(const std::string& Value) { TagValue->SetAsString(Value); }
  TKelvoNetwork* GetNetwork();

  TIntegerAttribute* ID;
  TStringAttribute* TagValue;
};

class TNetworkLanguageTypeCollection : public TMarloObjectManager {
  QVA_CLASS(TNetworkLanguageTypeCollection, TMarloObjectManager)
public:
  TNetworkLanguageTypeCollection(TCollectionManager* AManager, const std::string& AName);

  TNetworkLanguageType* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TNetworkLanguageType* GetItem(int Index) {
    return dynamic_cast<TNetworkLanguageType*>(TMarloObjectManager::GetItem(Index));
  }
  TNetworkLanguageType* ItemByIdentifier(int32_t Identifier);
};

// A new network entry in the collection (of any owning collection class).
TNetworkLanguageType* AddNetworkLanguageType(TFlashObjectCollection* Collection);
