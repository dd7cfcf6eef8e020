/*
 * Turns the stored label records of a group or level into group languages with numbered flavours,
 * and writes edited flavours back. InitialiseLanguages first brings the group languages in line
 * with a language list, then fills their flavours from the records; FinaliseLanguage goes the
 * other way for one language, adding, saving or deleting records where they differ. These free
 * functions work on any owning collection, and the methods of TGroupLanguageCollection only
 * forward to them. The group-or-level entry points pick the collections and the network's language
 * list. Both directions find a record by language identifier and flavour number.
 */
#include "QVA_TGroupLanguage.h"

#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TQMXFont.h"

QVA_REGISTER_CLASS(TGroupLanguage);
QVA_REGISTER_CLASS(TGroupLanguageFlavour);
QVA_REGISTER_CLASS(TGroupLanguageFlavourSachet);

std::string LeftCharacters(const std::string& Text, size_t Count) { return Utf8Left(Text, Count); }

namespace {

TFlashWorkSpace* OwnerWorkSpace(TFlashObjectReferenceCollection* Collection) {
  // New objects take their workspace from the collection's owner; without an owner they are
  // created with none.
  TCustomFlashObject* owner = Collection->GetOwner();
  return owner ? owner->GetWorkSpace() : nullptr;
}

bool IsGroupOrLevel(TCustomFlashObject* Object) {
  return dynamic_cast<TKelvoGroup*>(Object) || dynamic_cast<TLevel*>(Object);
}

TGroupLanguage* LanguageAt(TFlashObjectCollection* Languages, int Index) {
  // Null for an item of another class, which is why each caller tests the result.
  return dynamic_cast<TGroupLanguage*>(Languages->GetItem(Index));
}

}  // namespace

// ---------------------------------------------------------------------------

TGroupLanguage::TGroupLanguage(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("GroupLanguage");
  LanguageType = new TObjectReferenceAttribute(GetAttributeManager(), "LanguageType");
  Flavours = new TGroupLanguageFlavourCollection(GetCollectionManager(), "Flavours");
}

void TGroupLanguage::GetDefaultRepresentation(std::string& Text) {
  TMarloObject* owner = GetGroupOrLevel();
  TLanguageType* type = GetLanguageType();
  // A missing side stays empty but the separator remains, so a language without a group or level
  // reads ", " and the language.
  Text = (owner ? owner->GetAsString() : std::string()) + ", " + (type ? type->GetAsString() : std::string());
}

TMarloObject* TGroupLanguage::GetGroupOrLevel() {
  return IsGroupOrLevel(GetParent()) ? dynamic_cast<TMarloObject*>(GetParent()) : nullptr;
}

int32_t TGroupLanguage::GetLanguageIdentifier() {
  TLanguageType* type = GetLanguageType();
  // 0 means no language here, and GetHasTagTypeText treats an identifier of 0 the same way.
  return type ? type->GetIdentifier() : 0;
}

bool TGroupLanguage::GetHasTagTypeText() {
  TLanguageType* type = GetLanguageType();
  // Any identified language other than the predefined icons holds text. Without a type, or with
  // identifier 0, this is false, so a caller can't take "not text" to mean icons.
  return type && type->GetIdentifier() != 0 && type->GetIdentifier() != PredefinedIconsLanguageIdentifier;
}

bool TGroupLanguage::GetHasTagTypePredefined() {
  TLanguageType* type = GetLanguageType();
  return type && type->GetIdentifier() == PredefinedIconsLanguageIdentifier;
}

// ---------------------------------------------------------------------------

TGroupLanguageFlavour::TGroupLanguageFlavour(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("GroupLanguageFlavour");
  Flavour = new TIntegerAttribute(GetAttributeManager(), "Flavour");
  QMXTag = new TObjectAttribute(GetAttributeManager(), "QMXTag");
  QMXDynamicData = new TStringAttribute(GetAttributeManager(), "QMXDynamicData");
}

void TGroupLanguageFlavour::CreateComplete() {
  TMarloObject::CreateComplete();
  // InitialiseLanguages and FinaliseLanguage use the tag without a null test, so a flavour must
  // have passed through here before they meet it.
  QMXTag->SetFlashObject(NewFlash<TLanguageTag>(GetWorkSpace()));
}

TGroupLanguageFlavour::~TGroupLanguageFlavour() {
  BeforeDestruction();
  // Drops the tag while the flavour and its attribute are still whole, before the base destructors
  // run.
  QMXTag->SetFlashObject(nullptr);
}

void TGroupLanguageFlavour::GetDefaultRepresentation(std::string& Text) {
  TGroupLanguage* language = GetGroupLanguage();
  Text = (language ? language->GetAsString() : std::string()) + ", Variant " + IntToStr(GetFlavour());
}

int32_t TGroupLanguageFlavour::CalcQMXTextWidth() {
  TLanguageTag* tag = GetQMXTag();
  if (!tag || tag->GetTagType() != ttText) return 0;
  TQMXFont* font = QMXFontFactory().ItemByFontName("First");
  // A missing font gives 0 as well, so 0 does not prove that the label is an icon or empty.
  return font ? font->GetTextWidth(tag->GetTagValue()) : 0;
}

TGroupLanguageFlavourCollection::TGroupLanguageFlavourCollection(TCollectionManager* AManager,
                                                                 const std::string& AName)
    : TFlashObjectCollection(AManager, AName) {
  SetName("GroupLanguageFlavours");
}

TGroupLanguageFlavour* TGroupLanguageFlavourCollection::Add() {
  auto* flavour = NewFlash<TGroupLanguageFlavour>(OwnerWorkSpace(this));
  Append(flavour);
  return flavour;
}

TGroupLanguageFlavour* TGroupLanguageFlavourCollection::ItemByFlavour(int32_t Flavour) {
  // Nothing here keeps flavour numbers unique; the first match wins. InitialiseLanguages looks a
  // number up before adding it and so creates no second one.
  for (int i = 0; i < GetCount(); ++i)
    if (TGroupLanguageFlavour* f = GetItem(i); f && f->GetFlavour() == Flavour) return f;
  return nullptr;
}

// ---------------------------------------------------------------------------

TGroupLanguageCollection::TGroupLanguageCollection(TCollectionManager* AManager, const std::string& AName)
    : TFlashObjectCollection(AManager, AName) {
  SetName("GroupLanguages");
}

TGroupLanguage* TGroupLanguageCollection::Add() { return AddGroupLanguage(this); }

TGroupLanguage* TGroupLanguageCollection::ItemByLanguageType(TLanguageType* Type) {
  return GroupLanguageByLanguageType(this, Type);
}

// The leading :: is needed in these forwarders: without it the name would find the method itself,
// whose parameters differ.
void TGroupLanguageCollection::AddLanguageTypes(TFlashObjectReferenceCollection* LanguageTypes, bool RemoveMissing) {
  ::AddLanguageTypes(this, LanguageTypes, RemoveMissing);
}

void TGroupLanguageCollection::InitialiseLanguages(TFlashObjectReferenceCollection* LanguageTypes,
                                                   TFlashObjectCollection* StoredLabels, bool KeepFlavours) {
  ::InitialiseLanguages(this, LanguageTypes, StoredLabels, KeepFlavours);
}

void TGroupLanguageCollection::FinaliseLanguage(TLanguageType* Type, TGroupLanguage* GroupLanguage,
                                                TFlashObjectCollection* StoredLabels) {
  ::FinaliseLanguage(this, Type, GroupLanguage, StoredLabels);
}

TGroupLanguage* AddGroupLanguage(TFlashObjectCollection* Languages) {
  auto* language = NewFlash<TGroupLanguage>(OwnerWorkSpace(Languages));
  Languages->Append(language);
  return language;
}

TGroupLanguage* GroupLanguageByLanguageType(TFlashObjectCollection* Languages, TLanguageType* Type) {
  // Types are compared as objects, not by identifier. A null Type finds the first group language
  // without a type, and a null collection finds nothing.
  for (int i = 0; Languages && i < Languages->GetCount(); ++i)
    if (TGroupLanguage* g = LanguageAt(Languages, i); g && g->GetLanguageType() == Type) return g;
  return nullptr;
}

void AddLanguageTypes(TFlashObjectCollection* Languages, TFlashObjectReferenceCollection* LanguageTypes,
                      bool RemoveMissing) {
  // Goes backwards because Delete shifts the items behind it. With a null LanguageTypes every
  // group language is removed.
  if (RemoveMissing)
    for (int i = Languages->GetCount() - 1; i >= 0; --i) {
      TGroupLanguage* g = LanguageAt(Languages, i);
      if (!g || !LanguageTypes || LanguageTypes->IndexOf(g->GetLanguageType()) < 0) Languages->Delete(i);
    }
  for (int i = 0; LanguageTypes && i < LanguageTypes->GetCount(); ++i) {
    auto* type = dynamic_cast<TLanguageType*>(LanguageTypes->GetItem(i));
    // A group language already there is left alone, so its flavours survive; the same check skips
    // a type listed twice.
    if (!type || GroupLanguageByLanguageType(Languages, type)) continue;
    TGroupLanguage* g = AddGroupLanguage(Languages);
    g->SetLanguageType(type);
    // A new group language starts with flavour 1, the one InitialiseLanguages keeps even when no
    // record exists for it.
    g->Flavours->Add()->SetFlavour(1);
  }
}

void InitialiseLanguages(TFlashObjectCollection* Languages, TFlashObjectReferenceCollection* LanguageTypes,
                         TFlashObjectCollection* StoredLabels, bool KeepFlavours) {
  AddLanguageTypes(Languages, LanguageTypes, true);
  TCustomFlashObject* owner = Languages->GetOwner();
  for (int i = 0; i < Languages->GetCount(); ++i) {
    TGroupLanguage* g = LanguageAt(Languages, i);
    if (!g) continue;
    const int32_t language = g->GetLanguageIdentifier();
    // Takes each flavour number in one of three ways: a record fills it, flavour 1 without a
    // record gets a default, and another one without a record is dropped unless KeepFlavours is
    // set. With records for 1 and 3 and KeepFlavours false, 1 and 3 are filled and any existing 2
    // and 4 are deleted.
    for (int32_t n = MinFlavour; n <= MaxFlavour; ++n) {
      TGroupLanguageFlavour* f = g->Flavours->ItemByFlavour(n);
      TGroupTagQMX* t = GroupTagQMXByLanguageAndFlavourID(StoredLabels, language, n);
      // Older records name the first flavour 0.
      if (!t && n == 1) t = GroupTagQMXByLanguageAndFlavourID(StoredLabels, language, 0);
      if (t) {
        if (!f) {
          f = g->Flavours->Add();
          f->SetFlavour(n);
        }
        f->GetQMXTag()->SetTagTypeAsCode(t->GetTagType());
        f->GetQMXTag()->SetTagValue(LeftCharacters(t->GetTagValue(), MaxStoredLabelLength));
      } else if (n == 1) {
        // The default applies even with KeepFlavours, so an unsaved text in flavour 1 is replaced
        // here.
        if (!f) {
          f = g->Flavours->Add();
          f->SetFlavour(1);
        }
        if (g->GetHasTagTypeText()) {
          f->GetQMXTag()->SetTagType(ttText);
          // Cleared first so that an owner other than a group or level leaves an empty label and
          // not an old one.
          f->GetQMXTag()->SetTagValue(std::string());
          if (IsGroupOrLevel(owner))
            f->GetQMXTag()->SetTagValue(
                LeftCharacters(dynamic_cast<TMarloObject*>(owner)->TagName->GetAsString(), MaxStoredLabelLength));
        } else if (g->GetHasTagTypePredefined()) {
          // Only the type is set; the tag's value stays as it was, since no icon can be derived
          // from the owner's name.
          f->GetQMXTag()->SetTagType(ttPredefined);
        }
      } else if (!KeepFlavours && f) {
        g->Flavours->Delete(g->Flavours->IndexOf(f));
      }
    }
  }
}

void FinaliseLanguage(TFlashObjectCollection* Languages, TLanguageType* Type, TGroupLanguage* GroupLanguage,
                      TFlashObjectCollection* StoredLabels) {
  // A group language passed in wins over the lookup, while Type still supplies the identifier for
  // the records, so the two should belong together.
  TGroupLanguage* g = GroupLanguage ? GroupLanguage : GroupLanguageByLanguageType(Languages, Type);
  if (!g || !Type) return;
  const int32_t language = Type->GetIdentifier();
  for (int32_t n = MinFlavour; n <= MaxFlavour; ++n) {
    TGroupLanguageFlavour* f = g->Flavours->ItemByFlavour(n);
    const std::string value = f ? f->GetQMXTag()->GetTagValue() : std::string();
    TGroupTagQMX* t = GroupTagQMXByLanguageAndFlavourID(StoredLabels, language, n);
    // A record found under flavour 0 is updated but not renumbered; InitialiseLanguages finds it
    // again through the same fallback.
    if (!t && n == 1) t = GroupTagQMXByLanguageAndFlavourID(StoredLabels, g->GetLanguageIdentifier(), 0);
    // A record is created only for a flavour with a value, so empty flavours leave no trace in the
    // stored labels.
    if (!t && f && !value.empty()) {
      t = AddGroupTagQMX(StoredLabels);
      t->SetLanguageID(language);
      t->SetFlavourID(n);
    }
    if (!t) continue;
    // A missing flavour and an empty value both mean that the label is gone: clearing flavour 2
    // deletes its record.
    if (!f || value.empty()) {
      // The order matters: the stored record is deleted while its object still exists, and the
      // object leaves the collection before it is freed, so the collection keeps no dead pointer.
      t->StorageDelete();
      StoredLabels->Extract(t);
      t->Free();
      continue;
    }
    const std::string code = f->GetQMXTag()->GetTagTypeAsCode();
    // An unchanged record is skipped, which spares a save for each flavour that was not edited.
    if (t->GetTagType() == code && t->GetTagValue() == value) continue;
    t->SetTagType(code);
    t->SetTagValue(LeftCharacters(value, MaxStoredLabelLength));
    t->StorageSave();
  }
}

namespace {

// Borrowed pointers into a group or level. Languages stays null when the object is neither, and
// the callers use that as their test.
struct TGroupOrLevelParts {
  TFlashObjectCollection* Languages = nullptr;
  TFlashObjectCollection* TagsQMX = nullptr;
  TKelvoNetwork* Network = nullptr;
};

TGroupOrLevelParts PartsOf(TMarloObject* GroupOrLevel) {
  TGroupOrLevelParts parts;
  if (auto* group = dynamic_cast<TKelvoGroup*>(GroupOrLevel)) {
    parts = {group->Languages, group->TagsQMX, group->Network()};
  } else if (auto* level = dynamic_cast<TLevel*>(GroupOrLevel)) {
    // A level has no network of its own here and reaches it through its group; without a group the
    // network is null.
    TKelvoGroup* group = level->Group();
    parts = {level->Languages, level->TagsQMX, group ? group->Network() : nullptr};
  }
  return parts;
}

}  // namespace

void InitialiseGroupOrLevelLanguages(TMarloObject* GroupOrLevel, bool KeepFlavours) {
  TGroupOrLevelParts parts = PartsOf(GroupOrLevel);
  if (!parts.Languages) return;
  // Without a network the language list is null, and InitialiseLanguages then removes every group
  // language.
  InitialiseLanguages(parts.Languages, parts.Network ? parts.Network->LanguageTypes : nullptr, parts.TagsQMX,
                      KeepFlavours);
}

void FinaliseGroupOrLevelLanguage(TMarloObject* GroupOrLevel, TLanguageType* Type, TGroupLanguage* GroupLanguage) {
  TGroupOrLevelParts parts = PartsOf(GroupOrLevel);
  if (!parts.Languages) return;
  // Needs no network, since the caller names the language.
  FinaliseLanguage(parts.Languages, Type, GroupLanguage, parts.TagsQMX);
}

// ---------------------------------------------------------------------------

TGroupLanguageFlavourSachet::TGroupLanguageFlavourSachet(TFlashWorkSpace* AWorkSpace)
    : TKELVONonPersistantObject(AWorkSpace) {
  SetName("GroupLanguageFlavourSachet");
  Flavour = new TObjectReferenceAttribute(GetAttributeManager(), "Flavour");
  KelvoUnit = new TObjectReferenceAttribute(GetAttributeManager(), "KelvoUnit");
  InputKey = new TObjectReferenceAttribute(GetAttributeManager(), "InputKey");
}

void TGroupLanguageFlavourSachet::GetDefaultRepresentation(std::string& Text) {
  TGroupLanguageFlavour* flavour = GetFlavour();
  // Only the flavour shows in the text, so sachets for the same flavour on different keys read
  // alike.
  Text = flavour ? flavour->GetAsString() : std::string();
}

TGroupLanguageFlavourSachetCollection::TGroupLanguageFlavourSachetCollection(TCollectionManager* AManager,
                                                                             const std::string& AName)
    : TFlashObjectCollection(AManager, AName) {
  SetName("GroupLanguageFlavourSachets");
}

TGroupLanguageFlavourSachet* TGroupLanguageFlavourSachetCollection::Add() {
  auto* sachet = NewFlash<TGroupLanguageFlavourSachet>(OwnerWorkSpace(this));
  Append(sachet);
  return sachet;
}

TGroupLanguageFlavourSachet* TGroupLanguageFlavourSachetCollection::ItemByGroupLanguageFlavour(
    TGroupLanguageFlavour* Flavour) {
  // Matches the flavour object itself, not its number, since flavour 1 occurs in many group
  // languages. If several sachets share a flavour, the first is returned.
  for (int i = 0; i < GetCount(); ++i)
    if (TGroupLanguageFlavourSachet* s = GetItem(i); s && s->GetFlavour() == Flavour) return s;
  return nullptr;
}
