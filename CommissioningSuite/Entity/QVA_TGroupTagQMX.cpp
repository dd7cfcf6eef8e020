/*
 * Keeps label records keyed by language and flavour. The work is done by free functions over a
 * general object collection, and the typed collection passes itself to them. Adding does not look
 * for an existing record with the same pair and the search returns the first match, so a caller
 * wanting one record per pair searches before it adds.
 */
#include "QVA_TGroupTagQMX.h"

QVA_REGISTER_CLASS(TGroupTagQMX);

TGroupTagQMX::TGroupTagQMX(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("TagQMX");
  LanguageID = new TIntegerAttribute(GetAttributeManager(), "LanguageID");
  FlavourID = new TIntegerAttribute(GetAttributeManager(), "FlavourID");
  TagType = new TStringAttribute(GetAttributeManager(), "TagType");
  TagValue = new TStringAttribute(GetAttributeManager(), "TagValue");
  // A new record starts with flavour 1, so a caller that sets just the language is found under
  // that language and flavour 1.
  FlavourID->SetAsInteger(1);
}

TGroupTagQMXCollection::TGroupTagQMXCollection(TCollectionManager* AManager, const std::string& AName)
    : TFlashObjectCollection(AManager, AName) {
  SetName("TagsQMX");
}

TGroupTagQMX* TGroupTagQMXCollection::Add() { return AddGroupTagQMX(this); }

TGroupTagQMX* TGroupTagQMXCollection::ItemByLanguageAndFlavourID(int32_t LanguageID, int32_t FlavourID) {
  return GroupTagQMXByLanguageAndFlavourID(this, LanguageID, FlavourID);
}

TGroupTagQMX* AddGroupTagQMX(TFlashObjectCollection* Collection) {
  TCustomFlashObject* owner = Collection->GetOwner();
  auto* tag = NewFlash<TGroupTagQMX>(owner ? owner->GetWorkSpace() : nullptr);
  tag->Collection = Collection;
  Collection->Append(tag);
  return tag;
}

TGroupTagQMX* GroupTagQMXByLanguageAndFlavourID(TFlashObjectCollection* Collection, int32_t LanguageID,
                                               int32_t FlavourID) {
  if (!Collection) return nullptr;
  for (int i = 0; i < Collection->GetCount(); ++i) {
    // Items of another class, or null ones, fail the cast and are passed over.
    auto* tag = dynamic_cast<TGroupTagQMX*>(Collection->GetItem(i));
    if (tag && tag->GetLanguageID() == LanguageID && tag->GetFlavourID() == FlavourID) return tag;
  }
  return nullptr;
}
