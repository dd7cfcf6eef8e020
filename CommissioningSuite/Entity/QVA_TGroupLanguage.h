// The labels of a group or level for the dynamic-label key units: one group
// language per language of the network, up to four flavours (label
// variants) in each, built from the stored label records and written back
// into them; and the sachets that tie a flavour to the unit and key showing it.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_ObjectAttribute.h"
#include "QVA_TGroupTagQMX.h"
#include "QVA_TLanguageType.h"
#include "QVA_TMarloObject.h"

class TGroupLanguageFlavour;
class TGroupLanguageFlavourCollection;

inline constexpr int32_t MinFlavour = 1;
inline constexpr int32_t MaxFlavour = 4;

class TGroupLanguage : public TMarloObject {
  QVA_CLASS(TGroupLanguage, TMarloObject)
public:
  explicit TGroupLanguage(TFlashWorkSpace* AWorkSpace = nullptr);
  // "<group or level>, <language>".
  void GetDefaultRepresentation(std::string& Text) override;

  // The group (TKelvoGroup) or level (TLevel) whose languages hold this one.
  TMarloObject* GetGroupOrLevel();
  TLanguageType* GetLanguageType() { return dynamic_cast<TLanguageType*>(LanguageType->GetFlashObject()); }
  void SetLanguageType(TLanguageType* Value) { LanguageType->SetFlashObject(Value); }
  int32_t GetLanguageIdentifier();
  bool GetHasTagTypeText();
  bool GetHasTagTypeDynamic() { return GetHasTagTypeText(); }
  bool GetHasTagTypePredefined();

  TObjectReferenceAttribute* LanguageType;
  TGroupLanguageFlavourCollection* Flavours;
};

class TGroupLanguageFlavour : public TMarloObject {
  QVA_CLASS(TGroupLanguageFlavour, TMarloObject)
public:
  explicit TGroupLanguageFlavour(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TGroupLanguageFlavour() override;
  // "<group language>, Variant <n>".
  void GetDefaultRepresentation(std::string& Text) override;

  TGroupLanguage* GetGroupLanguage() { return dynamic_cast<TGroupLanguage*>(GetParent()); }
  TLanguageTag* GetQMXTag() { return dynamic_cast<TLanguageTag*>(QMXTag->GetFlashObject()); }
  std::string GetQMXDynamicData() { return QMXDynamicData->GetAsString(); }
  void SetQMXDynamicData(const std::string& Value) { QMXDynamicData->SetAsString(Value); }
  int32_t GetFlavour() { return Flavour->AsInteger(); }
  void SetFlavour(int32_t Value) { Flavour->SetAsInteger(Value); }
  // Pixels of a text label in the font "First"; 0 for icons.
  int32_t CalcQMXTextWidth();
  int32_t GetQMXTextWidth() { return CalcQMXTextWidth(); }

  TIntegerAttribute* Flavour;
  TObjectAttribute* QMXTag;
  TStringAttribute* QMXDynamicData;
  // Pixels per image row of the dynamic data, here and on the bus.
  int32_t DynamicImageWidth = 64;

protected:
  void CreateComplete() override;
};

class TGroupLanguageFlavourCollection : public TFlashObjectCollection {
  QVA_CLASS(TGroupLanguageFlavourCollection, TFlashObjectCollection)
public:
  TGroupLanguageFlavourCollection(TCollectionManager* AManager, const std::string& AName);
  TGroupLanguageFlavour* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TGroupLanguageFlavour* GetItem(int Index) {
    return dynamic_cast<TGroupLanguageFlavour*>(TFlashObjectCollection::GetItem(Index));
  }
  TGroupLanguageFlavour* ItemByFlavour(int32_t Flavour);
};

class TGroupLanguageCollection : public TFlashObjectCollection {
  QVA_CLASS(TGroupLanguageCollection, TFlashObjectCollection)
public:
  TGroupLanguageCollection(TCollectionManager* AManager, const std::string& AName);
  TGroupLanguage* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TGroupLanguage* GetItem(int Index) { return dynamic_cast<TGroupLanguage*>(TFlashObjectCollection::GetItem(Index)); }
  TGroupLanguage* ItemByLanguageType(TLanguageType* Type);
  void AddLanguageTypes(TFlashObjectReferenceCollection* LanguageTypes, bool RemoveMissing);
  void InitialiseLanguages(TFlashObjectReferenceCollection* LanguageTypes, TFlashObjectCollection* StoredLabels,
                           bool KeepFlavours);
  void FinaliseLanguage(TLanguageType* Type, TGroupLanguage* GroupLanguage, TFlashObjectCollection* StoredLabels);
};

// The group-language operations on whichever owning collection a group or
// level keeps its languages in.
TGroupLanguage* AddGroupLanguage(TFlashObjectCollection* Languages);
TGroupLanguage* GroupLanguageByLanguageType(TFlashObjectCollection* Languages, TLanguageType* Type);
void AddLanguageTypes(TFlashObjectCollection* Languages, TFlashObjectReferenceCollection* LanguageTypes,
                      bool RemoveMissing);
// Rebuilds the group languages and their flavours from the stored labels.
void InitialiseLanguages(TFlashObjectCollection* Languages, TFlashObjectReferenceCollection* LanguageTypes,
                         TFlashObjectCollection* StoredLabels, bool KeepFlavours);
// Writes one group language's flavours back into the stored labels, saving
// or deleting each record that changes.
void FinaliseLanguage(TFlashObjectCollection* Languages, TLanguageType* Type, TGroupLanguage* GroupLanguage,
                      TFlashObjectCollection* StoredLabels);

// The same for a group (TKelvoGroup) or level (TLevel) with the language
// list of its network.
void InitialiseGroupOrLevelLanguages(TMarloObject* GroupOrLevel, bool KeepFlavours);
void FinaliseGroupOrLevelLanguage(TMarloObject* GroupOrLevel, TLanguageType* Type, TGroupLanguage* GroupLanguage);

// The first Count characters of a UTF-8 text.
std::string LeftCharacters(const std::string& Text, size_t Count);

class TGroupLanguageFlavourSachet : public TKELVONonPersistantObject {
  QVA_CLASS(TGroupLanguageFlavourSachet, TKELVONonPersistantObject)
public:
  explicit TGroupLanguageFlavourSachet(TFlashWorkSpace* AWorkSpace = nullptr);
  void GetDefaultRepresentation(std::string& Text) override;

  TGroupLanguageFlavour* GetFlavour() { return dynamic_cast<TGroupLanguageFlavour*>(Flavour->GetFlashObject()); }
  void SetFlavour(TGroupLanguageFlavour* Value) { Flavour->SetFlashObject(Value); }
  void SetKelvoUnit(TCustomFlashObject* Value) { KelvoUnit->SetFlashObject(Value); }
  void SetInputKey(TCustomFlashObject* Value) { InputKey->SetFlashObject(Value); }

  TObjectReferenceAttribute* Flavour;
  // A TKelvoDynamicLabelInputUnit.
  TObjectReferenceAttribute* KelvoUnit;
  // A TInputKey of that unit.
  TObjectReferenceAttribute* InputKey;
};

class TGroupLanguageFlavourSachetCollection : public TFlashObjectCollection {
  QVA_CLASS(TGroupLanguageFlavourSachetCollection, TFlashObjectCollection)
public:
  TGroupLanguageFlavourSachetCollection(TCollectionManager* AManager, const std::string& AName);
  TGroupLanguageFlavourSachet* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TGroupLanguageFlavourSachet* GetItem(int Index) {
    return dynamic_cast<TGroupLanguageFlavourSachet*>(TFlashObjectCollection::GetItem(Index));
  }
  TGroupLanguageFlavourSachet* ItemByGroupLanguageFlavour(TGroupLanguageFlavour* Flavour);
};
