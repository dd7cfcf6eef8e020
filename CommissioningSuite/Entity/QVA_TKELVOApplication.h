// Applications, their groups and the named levels of a group under a
// network; the table of standard applications with the captions the user
// interface shows for their groups and levels; and the log of level-change
// events each application keeps.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "QVA_ObjectAttribute.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TMarloObject.h"

class TKelvoNetwork;
class TKelvoGroup;
class TKelvoGroupManager;
class TLevelManager;
class TApplicationLog;
class TGroupTagQMXCollection;
class TGroupLanguageCollection;
class TGroupLanguage;
class TLanguageType;

class TKELVOApplication : public TMarloObject {
  QVA_CLASS(TKELVOApplication, TMarloObject)
public:
  explicit TKELVOApplication(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKELVOApplication() override;

  TKelvoNetwork* Network();
  // The network's path, "/", the application number.
  std::string GetAddressAsPath() override;
  void GetDefaultRepresentation(std::string& Text) override { Text = TagName->GetAsString(); }

  bool GetCanBeDeleted();
  bool GetCanAddGroups();
  bool GetIsStandardLightingLike();
  bool GetHasActionSelectors() { return GetAddressAsInteger() == 202; }
  bool GetHasReservedGroupAddress255() { return true; }
  bool GetHasReservedLevelAddress255() { return true; }
  void CopyTagsFrom(TKELVOApplication* Other);

  TApplicationLog* GetLog() const { return FLog.get(); }

  TNetVarManager* NetVars;
  TDeviceManager* Devices;
  TKelvoGroupManager* Groups;
  // Made by a look-up of a number the network has no application for
  // (TKELVOApplicationManager::ApplicationByAddress with Create): held in
  // memory only, so that reading a unit stores nothing. It is stored once
  // the user adds a group to it, or the standard configuration needs it.
  bool MadeByLookUp = false;

private:
  std::unique_ptr<TApplicationLog, void (*)(TApplicationLog*)> FLog;
};

// 0 for 1 to 15, 2 for 48 to 95, 3 for 112 to 114 and 136, 1 otherwise.
int32_t ApplicationRangeByAddress(int32_t Address);

class TKELVOApplicationManager : public TMarloObjectManager {
  QVA_CLASS(TKELVOApplicationManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;

  TKELVOApplication* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TKELVOApplication* GetItem(int Index);
  // With Create, a missing application is made with its standard name and
  // held in memory only (a look-up stores nothing).
  TKELVOApplication* ApplicationByAddress(int32_t Address, bool Create);
  // The application of that number as the installation holds it: made with
  // its standard name and saved when missing or held only by a look-up.
  TKELVOApplication* CheckAndCreate(int32_t Address);
  TKELVOApplication* FindApplicationByAddress(int32_t Address) { return ApplicationByAddress(Address, false); }
  TKELVOApplication* ApplicationByAddressExclude(int32_t Address, TKELVOApplication* Exclude);
  TKELVOApplication* ApplicationByTagName(const std::string& Name);
  void CheckAllHaveUnusedGroup();
  int CountExcludingUnused();
};

class TKELVOReferenceApplicationManager : public TFlashObjectReferenceCollection {
  QVA_CLASS(TKELVOReferenceApplicationManager, TFlashObjectReferenceCollection)
public:
  using TFlashObjectReferenceCollection::TFlashObjectReferenceCollection;
  TKELVOApplication* GetItem(int Index);
  // The last referenced application of that number.
  TKELVOApplication* ApplicationByAddress(int32_t Address, bool Create);
};

class TKelvoGroupDisplay : public TKELVONonPersistantObject {
  QVA_CLASS(TKelvoGroupDisplay, TKELVONonPersistantObject)
public:
  explicit TKelvoGroupDisplay(TFlashWorkSpace* AWorkSpace = nullptr);
  TStringAttribute* Property;
};

class TLevel : public TMarloObject {
  QVA_CLASS(TLevel, TMarloObject)
public:
  explicit TLevel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TLevel() override;

  TKelvoGroup* Group();
  std::string GetAddressAsPath() override;
  void GetDefaultRepresentation(std::string& Text) override { Text = TagName->GetAsString(); }

  int32_t GetValue() { return Value->AsInteger(); }
  void SetValue(int32_t AValue) { Value->SetAsInteger(AValue); }
  // 2 off (0), 1 on (255), 3 a level (2 to 254), 0 anything else.
  int32_t GetValueAsType();
  void SetValueAsType(int32_t Kind);

  virtual void LevelChanged() {}
  // Decides whether an assignment counts as a change.
  virtual void LevelBeforeChange(int32_t OldValue, int32_t NewValue, bool& Accept);

  // The level's labels from its stored records, for the network's languages.
  void InitialiseLanguages(bool KeepFlavours);
  void FinaliseLanguage(TLanguageType* Source, TGroupLanguage* Language);

  TIntegerAttribute* Value;
  TGroupTagQMXCollection* TagsQMX;
  TGroupLanguageCollection* Languages;
};

// The level a group is being driven to; a change is sent 100 ms after the
// last assignment.
class TTargetLevel : public TLevel {
  QVA_CLASS(TTargetLevel, TLevel)
public:
  explicit TTargetLevel(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TTargetLevel() override;

  int32_t GetSeconds() { return Seconds->AsInteger(); }
  void LevelChanged() override;
  void LevelBeforeChange(int32_t OldValue, int32_t NewValue, bool& Accept) override;
  void HandleTimer();
  bool GetTimerRunning() const { return FTimer != 0; }

  TIntegerAttribute* Seconds;

private:
  void StopTimer();
  uint32_t FTimer = 0;
};

class TLevelManager : public TMarloObjectManager {
  QVA_CLASS(TLevelManager, TMarloObjectManager)
public:
  using TMarloObjectManager::TMarloObjectManager;

  TLevel* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TLevel* GetItem(int Index);
  TKELVOApplication* GetApplication();
  std::string GetDisplayName();
  std::string GetSingularDisplayName();
  int32_t GetMaximumPossibleAddress() const { return 254; }
  int32_t GetNextAvailableAddress();
  int IndexOfGroupByAddress(int32_t Address);
  TLevel* FindBySimpleAddress(int32_t Address);
  TLevel* FindLevelByAddress(int32_t Address, bool Create);
  // The level of that address, made in memory when missing and not stored:
  // a look-up for a value a unit names, as reading the unit stores nothing.
  TLevel* LevelByAddress(int32_t Address);
};

// Levels held elsewhere; never owned.
class TKELVOReferenceLevelManager : public TFlashObjectReferenceCollection {
  QVA_CLASS(TKELVOReferenceLevelManager, TFlashObjectReferenceCollection)
public:
  using TFlashObjectReferenceCollection::TFlashObjectReferenceCollection;
  TLevel* GetItem(int Index) { return dynamic_cast<TLevel*>(TFlashObjectReferenceCollection::GetItem(Index)); }
};

class TKelvoGroup : public TMarloObject {
  QVA_CLASS(TKelvoGroup, TMarloObject)
public:
  explicit TKelvoGroup(TFlashWorkSpace* AWorkSpace = nullptr);

  TKELVOApplication* GetApplication();
  TKelvoNetwork* Network();
  std::string GetAddressAsPath() override;
  void GetDefaultRepresentation(std::string& Text) override { Text = TagName->GetAsString(); }
  TLevel* GetCurrentLevel();
  TTargetLevel* GetTargetLevel();
  // The digits after the last "/" of the address text; "255" for none.
  std::string AsDecimalAddress();
  TLevel* GetLevelByName(const std::string& Name);
  // The group's labels from its stored records, for the network's languages.
  void InitialiseLanguages(bool KeepFlavours);
  void FinaliseLanguage(TLanguageType* Source, TGroupLanguage* Language);

  TBooleanAttribute* Area;
  TObjectAttribute* Display;
  TObjectAttribute* CachedLevel;
  TObjectAttribute* CurrentLevel;
  TObjectAttribute* TargetLevel;
  TLevelManager* Levels;
  TGroupTagQMXCollection* TagsQMX;
  TGroupLanguageCollection* Languages;
  // The collection the group was made in, when made by TKelvoGroupManager::Add.
  TKelvoGroupManager* OwnerCollection = nullptr;
  // The unit whose command last changed the group's level, as the server
  // reported it; -1 until the server reports one.
  int32_t LastSourceUnit = -1;
  // Made by a look-up of an address the installation has no group for
  // (TKelvoGroupManager::GroupByAddress with Create). The group is kept so
  // that the value naming it is, but choosers offer it only as the value of
  // what names it, and show it as missing.
  bool MadeByLookUp = false;
  // Made by a look-up and not stored since (the unused group 255 as well).
  bool OnlyInMemory = false;
  bool GetExistsInInstallation() const { return !MadeByLookUp; }
  // What a chooser shows for the group: its name, with " (missing)" after
  // it when the installation does not hold the group.
  std::string GetChooserText();
  bool GetOfferedInLists() override { return GetExistsInInstallation(); }
  std::string GetUnofferedText() override { return GetChooserText(); }
};

// The look-ups groups are found by, shared by the owning collection of an
// application and the group slots of a unit.
template <class Base>
class TKelvoGroupLookup : public Base {
public:
  using Base::Base;
  TKelvoGroup* GetItem(int Index) { return dynamic_cast<TKelvoGroup*>(Base::GetItem(Index)); }
  bool GroupAddressExists(int32_t Address) { return IndexOfGroupByAddress(Address) >= 0; }
  int IndexOfGroupByAddress(int32_t Address) {
    for (int i = 0; i < this->GetCount(); ++i)
      if (GetItem(i)->GetAddressAsInteger() == Address) return i;
    return -1;
  }
  TKelvoGroup* GroupByAddressExclude(int32_t Address, TKelvoGroup* Exclude) {
    for (int i = 0; i < this->GetCount(); ++i) {
      TKelvoGroup* g = GetItem(i);
      if (g != Exclude && g->GetAddressAsInteger() == Address) return g;
    }
    return nullptr;
  }
  TKelvoGroup* GroupByTagNameExclude(const std::string& Name, TKelvoGroup* Exclude) {
    const std::string wanted = UpperCase(Name);
    for (int i = 0; i < this->GetCount(); ++i) {
      TKelvoGroup* g = GetItem(i);
      if (g != Exclude && UpperCase(g->TagName->GetAsString()) == wanted) return g;
    }
    return nullptr;
  }
  TKelvoGroup* GroupByTagName(const std::string& Name) { return GroupByTagNameExclude(Name, nullptr); }
  int CountExcludingUnused() { return this->GetCount() - (GroupAddressExists(255) ? 1 : 0); }
};

class TKelvoGroupManager : public TKelvoGroupLookup<TMarloObjectManager> {
  QVA_CLASS(TKelvoGroupManager, TMarloObjectManager)
public:
  using TKelvoGroupLookup::TKelvoGroupLookup;

  TKelvoGroup* Add();
  TCustomFlashObject* GenericAdd() override { return Add(); }
  TKELVOApplication* GetParentApplication();
  int32_t GetMaximumPossibleAddress() const { return 254; }
  // The lowest free address from 0 to 254, or -1.
  int32_t GetNextAvailableAddress();
  // With Create, a missing group is made and named, in memory only: a
  // look-up stores nothing, and a group other than 255 so made is missing.
  TKelvoGroup* GroupByAddress(int32_t Address, bool Create);
  // The group of that address as the installation holds it: made, named
  // and saved when missing or held only in memory.
  TKelvoGroup* CheckAndCreate(int32_t Address);
  TKelvoGroup* FindOrCreateGroupByAddress(int32_t Address) { return GroupByAddress(Address, true); }
  TKelvoGroup* FindGroupByAddress(int32_t Address, bool Create) { return GroupByAddress(Address, Create); }
  // The groups a group chooser lists, in the collection's order: those the
  // installation holds, and Current as well when only a look-up made it.
  // Every chooser of a group of the application is filled from this list,
  // each entry with TKelvoGroup::GetChooserText.
  std::vector<TKelvoGroup*> ChooserGroups(TKelvoGroup* Current = nullptr);
  // The group whose chooser text or name is Text, or nil.
  TKelvoGroup* GroupByChooserText(const std::string& Text);
};

// A unit's group slots: references to groups owned by the applications.
class TKelvoGroupReferenceManager : public TKelvoGroupLookup<TFlashObjectReferenceCollection> {
  QVA_CLASS(TKelvoGroupReferenceManager, TFlashObjectReferenceCollection)
public:
  using TKelvoGroupLookup::TKelvoGroupLookup;
};

// One row of the table of standard applications.
class TStandardKelvoApplication : public TBASEObject {
  QVA_CLASS(TStandardKelvoApplication, TBASEObject)
public:
  TStandardKelvoApplication();

  int32_t Number = 0;
  std::string Title;
  std::string GroupsName;
  std::string GroupName;
  std::string LevelsName;
  std::string LevelName;
  bool AllowLevels = true;
  bool LightingLike = true;
};

class TStandardKelvoApplications : public TObjectManager {
  QVA_CLASS(TStandardKelvoApplications, TObjectManager)
public:
  TStandardKelvoApplication* Add();
  TStandardKelvoApplication* GetItem(int Index) const { return GetItemAs<TStandardKelvoApplication>(Index); }
  TStandardKelvoApplication* RegisterApplication(int32_t Number, const std::string& Title);
  TStandardKelvoApplication* GetStandardKelvoApplication(int32_t Number) const;
  // "<Unused>" for 255, the title, or the number for an application not in the table.
  std::string GetApplicationName(int32_t Number) const;
  std::string GetGroupsName(int32_t Number) const;
  std::string GetGroupName(int32_t Number) const;
  std::string GetLevelsName(int32_t Number) const;
  std::string GetLevelName(int32_t Number) const;
  bool GetAllowLevels(int32_t Number) const;
};

// The table, filled when first used.
TStandardKelvoApplications& StandardKelvoApplications();

class TApplicationMessage : public TKELVONonPersistantObject {
  QVA_CLASS(TApplicationMessage, TKELVONonPersistantObject)
public:
  using TKELVONonPersistantObject::TKELVONonPersistantObject;
  void SetEvent(const std::string& Value) { Event = Value; }
  void SetGroupAddress(int32_t Value) { GroupAddress = Value; }
  void SetGroupNumber(const std::string& Value) { GroupNumber = Value; }
  void SetOriginatingUnit(int32_t Value) { OriginatingUnit = Value; }

  int32_t OriginatingUnit = 0;
  int32_t GroupAddress = 0;
  std::string GroupNumber;
  std::string Event;
  double Time = 0;
};

// What one message of the log says, before it is a message.
struct TApplicationLogEntry {
  int32_t OriginatingUnit = 0;
  int32_t GroupAddress = 0;
  std::string GroupNumber;
  std::string Event;
  double Time = 0;
};

// The level-change events of one application, newest last, held to a bound.
// A busy bus logs far more events than anyone looks at, so an entry stays a
// plain record until the log is read (its count, an item, the messages not
// displayed yet): only then does it become a message of the workspace.
class TApplicationLog : public TQVACollection {
  QVA_CLASS(TApplicationLog, TQVACollection)
public:
  explicit TApplicationLog(TFlashWorkSpace* AWorkSpace);
  ~TApplicationLog() override;

  // A new message for the caller to fill.
  TApplicationMessage* Add();
  // A new message as a record; announced as a change of the log.
  void AddEntry(TApplicationLogEntry Entry);
  void Trim();
  int GetCount() override;
  TApplicationMessage* GetItem(int Index) override;
  int IndexOf(TCustomFlashObject* Object) override;
  void Delete(int Index) override;
  void Remove(int Index) override;
  void SetItem(int Index, TCustomFlashObject* Object) override;
  void ResolveChange() override;
  TApplicationMessage* GetNotDisplayedItems(int Index);
  int GetNotDisplayedItemsCount();
  void ClearNotDisplayed();

  int32_t MaxCount = 2000;
  // While paused the level changes the server reports are not logged.
  bool Paused = false;

protected:
  // The messages go, and with them their places in the not-displayed list.
  void InternalClear() override;

private:
  // The records become messages, in order, behind those already made.
  void MakePendingMessages();

  TFlashWorkSpace* FWorkSpace;
  std::vector<TApplicationMessage*> FNotDisplayed;
  // Newer than every message, none of them displayed yet.
  std::deque<TApplicationLogEntry> FPending;
};
