// The label records the project database keeps under a group or a level:
// one per language and flavour, with the label's kind and value.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TMarloObject.h"

// Stored label values are cut to this many characters.
inline constexpr size_t MaxStoredLabelLength = 14;

class TGroupTagQMX : public TMarloObject {
  QVA_CLASS(TGroupTagQMX, TMarloObject)
public:
  explicit TGroupTagQMX(TFlashWorkSpace* AWorkSpace = nullptr);

  int32_t GetLanguageID() { return LanguageID->AsInteger(); }
  void SetLanguageID(int32_t Value) { LanguageID->SetAsInteger(Value); }
  int32_t GetFlavourID() { return FlavourID->AsInteger(); }
  void SetFlavourID(int32_t Value) { FlavourID->SetAsInteger(Value); }
  std::string GetTagType() { return TagType->GetAsString(); }
  void SetTagType(const std::string& Value) { TagType->SetAsString(Value); }
  std::string GetTagValue() { return TagValue->GetAsString(); }
  void SetTagValue(const std::string& Value) { TagValue->SetAsString(Value); }

  TIntegerAttribute* LanguageID;
  TIntegerAttribute* FlavourID;
  TStringAttribute* TagType;
  TStringAttribute* TagValue;
  // The collection that holds the record.
  TFlashObjectCollection* Collection = nullptr;
};

class TGroupTagQMXCollection : public TFlashObjectCollection {
  QVA_CLASS(TGroupTagQMXCollection, TFlashObjectCollection)
public:
  TGroupTagQMXCollection(TCollectionManager* AManager, const std::string& AName);

  TGroupTagQMX* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TGroupTagQMX* GetItem(int Index) { return dynamic_cast<TGroupTagQMX*>(TFlashObjectCollection::GetItem(Index)); }
  TGroupTagQMX* ItemByLanguageAndFlavourID(int32_t LanguageID, int32_t FlavourID);
};

// The stored-label operations on whichever owning collection holds the
// records of a group or level.
TGroupTagQMX* AddGroupTagQMX(TFlashObjectCollection* Collection);
TGroupTagQMX* GroupTagQMXByLanguageAndFlavourID(TFlashObjectCollection* Collection, int32_t LanguageID,
                                               int32_t FlavourID);
