/*
 * Models the applications of a network as a tree of groups and levels, each found by its numeric
 * address, together with a table of standard applications and a message log. Look-ups can make a
 * missing object in memory alone, marked by flags, while the CheckAndCreate methods clear those
 * flags and save the object. The table, keyed by application number, supplies captions and decides
 * what may be deleted or extended. A change to a target level is saved after a short timer delay.
 * The log takes in cheap records and turns them into message objects when somebody reads it.
 */
#include "QVA_TKELVOApplication.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

#include "QVA_MainThread.h"
#include "QVA_SysUtils.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TGroupTagQMX.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_AttributeReading.h"

QVA_REGISTER_CLASS(TKELVOApplication);
QVA_REGISTER_CLASS(TKelvoGroup);
QVA_REGISTER_CLASS(TLevel);
QVA_REGISTER_CLASS(TTargetLevel);
QVA_REGISTER_CLASS(TKelvoGroupDisplay);

namespace {
const char* const UnusedName = "<Unused>";
const char* const DefaultGroupsName = "Groups";
const char* const DefaultGroupName = "Group";
const char* const DefaultLevelsName = "Levels";
const char* const DefaultLevelName = "Level";
const char* const NoQualifiedAddress = "Cannot determine a fully qualified address.";

// An empty caption counts as none, so a missing row and a row with a blank caption both give the
// default.
std::string OrDefault(const std::string& Caption, const char* Default) {
  return Caption.empty() ? std::string(Default) : Caption;
}
}  // namespace

// ---------------------------------------------------------------------------
// Applications

TKELVOApplication::TKELVOApplication(TFlashWorkSpace* AWorkSpace)
    : TMarloObject(AWorkSpace), FLog(new TApplicationLog(AWorkSpace), [](TApplicationLog* Log) { Log->Free(); }) {
  SetName("KELVOApplication");
  NetVars = new TNetVarManager(GetCollectionManager(), "NetVars");
  Devices = new TDeviceManager(GetCollectionManager(), "Devices");
  Groups = new TKelvoGroupManager(GetCollectionManager(), "Groups");
}

// The log is released through the deleter given in the constructor, which calls Free instead of
// delete.
TKELVOApplication::~TKELVOApplication() {
  BeforeDestruction();
  FLog.reset();
}

TKelvoNetwork* TKELVOApplication::Network() { return dynamic_cast<TKelvoNetwork*>(GetParent()); }

// Paths are built upwards through the parents: with an application path P, group 12 gives P/12 and
// its level 3 gives P/12/3. An object without the needed parent fails the assertion, because a
// partial path would be ambiguous.
std::string TKELVOApplication::GetAddressAsPath() {
  TKelvoNetwork* network = Network();
  QVAAssert(network != nullptr, NoQualifiedAddress);
  return network->GetAddressAsPath() + "/" + GetAddressAsString();
}

// An application with a row in the standard table cannot be deleted: 56 gives false, while 57,
// which has no row, gives true.
bool TKELVOApplication::GetCanBeDeleted() {
  return StandardKelvoApplications().GetStandardKelvoApplication(GetAddressAsInteger()) == nullptr;
}

bool TKELVOApplication::GetCanAddGroups() {
  const int32_t number = GetAddressAsInteger();
  if (number == 255) return false;
  TStandardKelvoApplication* row = StandardKelvoApplications().GetStandardKelvoApplication(number);
  // A number without a row is open to new groups, so 57 gives true; 224 has a row with
  // LightingLike off and gives false.
  return !row || row->LightingLike;
}

// Differs from GetCanAddGroups for numbers without a row: 57 accepts new groups but is not
// standard, so the answer here is false.
bool TKELVOApplication::GetIsStandardLightingLike() {
  TStandardKelvoApplication* row = StandardKelvoApplications().GetStandardKelvoApplication(GetAddressAsInteger());
  return row && row->LightingLike;
}

// Brings over group and level names, matched by address, and makes what this application lacks.
// Level values are not copied, and groups or levels that exist here alone are left as they are.
void TKELVOApplication::CopyTagsFrom(TKELVOApplication* Other) {
  for (int i = 0; i < Other->Groups->GetCount(); ++i) {
    TKelvoGroup* source = Other->Groups->GetItem(i);
    // A group only a look-up made is none of the installation's: it is
    // copied as a look-up, in memory, with nothing of its own to copy.
    if (source->OnlyInMemory) {
      Groups->GroupByAddress(source->GetAddressAsInteger(), true);
      continue;
    }
    TKelvoGroup* group = Groups->CheckAndCreate(source->GetAddressAsInteger());
    // Comparing first avoids a storage write for each name that already agrees.
    if (group->TagName->GetAsString() != source->TagName->GetAsString()) {
      SetAttributeAsRead(group->TagName, source->TagName->GetAsString());
      group->StorageSave({"EmptyVerb"});
    }
    for (int j = 0; j < source->Levels->GetCount(); ++j) {
      TLevel* sourceLevel = source->Levels->GetItem(j);
      TLevel* level = group->Levels->FindLevelByAddress(sourceLevel->GetAddressAsInteger(), true);
      if (level->TagName->GetAsString() != sourceLevel->TagName->GetAsString()) {
        SetAttributeAsRead(level->TagName, sourceLevel->TagName->GetAsString());
        level->StorageSave({"EmptyVerb"});
      }
    }
  }
}

// Sorts an address into one of four ranges, with 1 as the fallback: 10 gives 0, 56 gives 2, 136
// gives 3, and 0, 20 or 200 give 1.
int32_t ApplicationRangeByAddress(int32_t Address) {
  if (Address >= 1 && Address <= 15) return 0;
  if (Address >= 48 && Address <= 95) return 2;
  if (Address == 112 || Address == 113 || Address == 114 || Address == 136) return 3;
  return 1;
}

TKELVOApplication* TKELVOApplicationManager::Add() {
  auto* application = NewFlash<TKELVOApplication>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(application);
  return application;
}

TKELVOApplication* TKELVOApplicationManager::GetItem(int Index) {
  return dynamic_cast<TKELVOApplication*>(TMarloObjectManager::GetItem(Index));
}

TKELVOApplication* TKELVOApplicationManager::ApplicationByAddress(int32_t Address, bool Create) {
  // A lookup may be asked for any number a push line carries; only making
  // an application there is a mistake of ours.
  if (!Create && (Address < 0 || Address > 255)) return nullptr;
  QVAAssert(Address >= 0 && Address < 256, "Attempt to create an Application at address " + IntToStr(Address) +
                                               ". Addresses greater than 255 are invalid");
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetAddressAsInteger() == Address) return GetItem(i);
  if (!Create) return nullptr;
  TKELVOApplication* application = Add();
  application->SetAddressAsInteger(Address);
  application->TagName->SetAsString(StandardKelvoApplications().GetApplicationName(Address));
  // Nothing has been stored at this point. The flag tells CheckAndCreate that a first save is
  // still due.
  application->MadeByLookUp = true;
  return application;
}

// Turns a look-up's application into a stored one. Once the flag is cleared, further calls return
// the same object without saving again.
TKELVOApplication* TKELVOApplicationManager::CheckAndCreate(int32_t Address) {
  TKELVOApplication* application = ApplicationByAddress(Address, true);
  if (application->MadeByLookUp) {
    application->MadeByLookUp = false;
    application->StorageSave();
  }
  return application;
}

// Finds another application at the same address, for instance a clash with the one being edited.
// With a null Exclude, the first application at the address is returned.
TKELVOApplication* TKELVOApplicationManager::ApplicationByAddressExclude(int32_t Address,
                                                                         TKELVOApplication* Exclude) {
  for (int i = 0; i < GetCount(); ++i) {
    TKELVOApplication* a = GetItem(i);
    if (a != Exclude && a->GetAddressAsInteger() == Address) return a;
  }
  return nullptr;
}

TKELVOApplication* TKELVOApplicationManager::ApplicationByTagName(const std::string& Name) {
  for (int i = 0; i < GetCount(); ++i)
    if (SameText(GetItem(i)->TagName->GetAsString(), Name)) return GetItem(i);
  return nullptr;
}

void TKELVOApplicationManager::CheckAllHaveUnusedGroup() {
  // An application only a look-up made is not stored, nor is its group.
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->MadeByLookUp)
      GetItem(i)->Groups->GroupByAddress(255, true);
    else
      GetItem(i)->Groups->CheckAndCreate(255);
}

int TKELVOApplicationManager::CountExcludingUnused() {
  return GetCount() - (FindApplicationByAddress(255) ? 1 : 0);
}

TKELVOApplication* TKELVOReferenceApplicationManager::GetItem(int Index) {
  return dynamic_cast<TKELVOApplication*>(TFlashObjectReferenceCollection::GetItem(Index));
}

// Searches from the end, so of two applications with the same address the one added later wins.
// Unlike the look-up in TKELVOApplicationManager, an application made here is saved at once and no
// address range is checked.
TKELVOApplication* TKELVOReferenceApplicationManager::ApplicationByAddress(int32_t Address, bool Create) {
  for (int i = GetCount() - 1; i >= 0; --i)
    if (GetItem(i)->GetAddressAsInteger() == Address) return GetItem(i);
  if (!Create) return nullptr;
  auto* application = NewFlash<TKELVOApplication>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(application);
  application->SetAddressAsInteger(Address);
  application->TagName->SetAsString(StandardKelvoApplications().GetApplicationName(Address));
  application->StorageSave();
  return application;
}

// ---------------------------------------------------------------------------
// Groups

TKelvoGroupDisplay::TKelvoGroupDisplay(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  Property = new TStringAttribute(GetAttributeManager(), "Property");
}

TKelvoGroup::TKelvoGroup(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("KelvoGroup");
  TAttributeManager* am = GetAttributeManager();
  Area = new TBooleanAttribute(am, "Area");
  Display = new TObjectAttribute(am, "Display");
  Display->SetFlashObject(NewFlash<TKelvoGroupDisplay>(AWorkSpace));
  CachedLevel = new TObjectAttribute(am, "CachedLevel");
  // The cached, current and target levels are working state of the running program, so all three
  // attributes are marked as not stored.
  CachedLevel->Stored = false;
  CachedLevel->SetFlashObject(NewFlash<TLevel>(AWorkSpace));
  CurrentLevel = new TObjectAttribute(am, "CurrentLevel");
  CurrentLevel->Stored = false;
  CurrentLevel->SetFlashObject(NewFlash<TLevel>(AWorkSpace));
  TargetLevel = new TObjectAttribute(am, "TargetLevel");
  TargetLevel->Stored = false;
  TargetLevel->SetFlashObject(NewFlash<TTargetLevel>(AWorkSpace));
  Levels = new TLevelManager(GetCollectionManager(), "Levels");
  TagsQMX = new TGroupTagQMXCollection(GetCollectionManager(), "TagsQMX");
  // Stored as "GroupLanguages": the collection names itself.
  Languages = new TGroupLanguageCollection(GetCollectionManager(), "Languages");
}

TKELVOApplication* TKelvoGroup::GetApplication() { return dynamic_cast<TKELVOApplication*>(GetParent()); }

TKelvoNetwork* TKelvoGroup::Network() {
  TKELVOApplication* application = GetApplication();
  return application ? application->Network() : nullptr;
}

std::string TKelvoGroup::GetAddressAsPath() {
  TKELVOApplication* application = GetApplication();
  QVAAssert(application != nullptr, NoQualifiedAddress);
  return application->GetAddressAsPath() + "/" + GetAddressAsString();
}

TLevel* TKelvoGroup::GetCurrentLevel() { return dynamic_cast<TLevel*>(CurrentLevel->GetFlashObject()); }
TTargetLevel* TKelvoGroup::GetTargetLevel() { return dynamic_cast<TTargetLevel*>(TargetLevel->GetFlashObject()); }

// Takes up to three characters after the last slash: "254/56/12" gives "12", and a text without a
// slash is used whole. If nothing is left after the slash the full text is returned, and an empty
// address gives "255", the unused group.
std::string TKelvoGroup::AsDecimalAddress() {
  const std::string text = Address->GetAsString();
  const size_t slash = text.rfind('/');
  std::string result = Trim(slash == std::string::npos ? text : text.substr(slash + 1, 3));
  if (result.empty()) result = text;
  if (result.empty()) result = "255";
  return result;
}

// The suffix marks a group that is referred to but not held by the installation.
// GroupByChooserText has to recognise this same text, so the two must change together.
std::string TKelvoGroup::GetChooserText() {
  const std::string name = TagName->GetAsString();
  return GetExistsInInstallation() ? name : name + " (missing)";
}

// Ignores case by comparing upper-case forms. The first level in collection order wins if several
// share the name, and null means no match.
TLevel* TKelvoGroup::GetLevelByName(const std::string& Name) {
  const std::string wanted = UpperCase(Name);
  for (int i = 0; i < Levels->GetCount(); ++i)
    if (UpperCase(Levels->GetItem(i)->TagName->GetAsString()) == wanted) return Levels->GetItem(i);
  return nullptr;
}

void TKelvoGroup::InitialiseLanguages(bool KeepFlavours) { InitialiseGroupOrLevelLanguages(this, KeepFlavours); }

void TKelvoGroup::FinaliseLanguage(TLanguageType* Source, TGroupLanguage* Language) {
  FinaliseGroupOrLevelLanguage(this, Source, Language);
}

TKelvoGroup* TKelvoGroupManager::Add() {
  auto* group = NewFlash<TKelvoGroup>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  group->OwnerCollection = this;
  Append(group);
  return group;
}

TKELVOApplication* TKelvoGroupManager::GetParentApplication() { return dynamic_cast<TKELVOApplication*>(GetOwner()); }

// Gives the lowest free address, filling gaps first: with 0, 1 and 3 taken the answer is 2. When
// no address is left it is -1, which callers must check before using it.
int32_t TKelvoGroupManager::GetNextAvailableAddress() {
  for (int32_t address = 0; address <= GetMaximumPossibleAddress(); ++address)
    if (!GroupAddressExists(address)) return address;
  return -1;
}

// Returns the group at the address and, if asked, makes a missing one in memory with a generated
// name, "<Unused>" for 255 or for example "Group 7". Nothing is saved here; that is left to
// CheckAndCreate.
TKelvoGroup* TKelvoGroupManager::GroupByAddress(int32_t Address, bool Create) {
  const int i = IndexOfGroupByAddress(Address);
  if (i >= 0) return GetItem(i);
  if (!Create) return nullptr;
  TKelvoGroup* group = Add();
  group->SetAddressAsInteger(Address);
  group->TagName->SetAsString(Address == 255 ? std::string(UnusedName) : "Group " + IntToStr(Address));
  // Every application has its unused group; any other is one the
  // installation does not hold.
  group->MadeByLookUp = Address != 255;
  group->OnlyInMemory = true;
  return group;
}

TKelvoGroup* TKelvoGroupManager::CheckAndCreate(int32_t Address) {
  TKelvoGroup* group = GroupByAddress(Address, true);
  // The test uses OnlyInMemory, not MadeByLookUp, because a freshly made group 255 has
  // MadeByLookUp false and would otherwise never get its first save from here.
  if (group->OnlyInMemory) {
    group->OnlyInMemory = false;
    group->MadeByLookUp = false;
    group->StorageSave({"GroupSave"});
  }
  return group;
}

// Lists the groups of the installation in collection order. Current is kept even when the
// installation lacks it, so that a chooser can still show the present selection; a null Current
// adds nothing.
std::vector<TKelvoGroup*> TKelvoGroupManager::ChooserGroups(TKelvoGroup* Current) {
  std::vector<TKelvoGroup*> groups;
  for (int i = 0; i < GetCount(); ++i) {
    TKelvoGroup* group = GetItem(i);
    if (group && (group->GetExistsInInstallation() || group == Current)) groups.push_back(group);
  }
  return groups;
}

TKelvoGroup* TKelvoGroupManager::GroupByChooserText(const std::string& Text) {
  // A group of the installation a user named like a missing one ("Group 7
  // (missing)") is that group: a look-up group answers only to a text no
  // group of the installation carries.
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetExistsInInstallation() && GetItem(i)->GetChooserText() == Text) return GetItem(i);
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetChooserText() == Text) return GetItem(i);
  // The last resort is the bare name: a look-up group shown as "Group 7 (missing)" is still found
  // by "Group 7".
  return GroupByTagName(Text);
}

// ---------------------------------------------------------------------------
// Levels

TLevel::TLevel(TFlashWorkSpace* AWorkSpace) : TMarloObject(AWorkSpace) {
  SetName("Level");
  Value = new TIntegerAttribute(GetAttributeManager(), "Value");
  Value->SetMin(0);
  Value->SetMax(255);
  // Both handlers capture this and forward to methods that TTargetLevel defines anew. They have to
  // be detached before the level is gone, which the destructor does.
  Value->OnValidate = [this](TIntegerAttribute*, int32_t OldValue, int32_t& NewValue, bool& Accept) {
    LevelBeforeChange(OldValue, NewValue, Accept);
  };
  Value->OnAttributeChange = [this](TObject*) { LevelChanged(); };
  TagsQMX = new TGroupTagQMXCollection(GetCollectionManager(), "TagsQMX");
  Languages = new TGroupLanguageCollection(GetCollectionManager(), "Languages");
}

TLevel::~TLevel() {
  BeforeDestruction();
  // The value attribute outlives this class's part of the object while it is freed.
  Value->OnValidate = nullptr;
  Value->OnAttributeChange = nullptr;
}

// Leaves Accept as the attribute passed it in.
void TLevel::LevelBeforeChange(int32_t, int32_t, bool&) {}

void TLevel::InitialiseLanguages(bool KeepFlavours) { InitialiseGroupOrLevelLanguages(this, KeepFlavours); }

void TLevel::FinaliseLanguage(TLanguageType* Source, TGroupLanguage* Language) {
  FinaliseGroupOrLevelLanguage(this, Source, Language);
}

TKelvoGroup* TLevel::Group() { return dynamic_cast<TKelvoGroup*>(GetParent()); }

std::string TLevel::GetAddressAsPath() {
  TKelvoGroup* group = Group();
  QVAAssert(group != nullptr, NoQualifiedAddress);
  return group->GetAddressAsPath() + "/" + GetAddressAsString();
}

// Reduces the value to a kind: 255 gives 1, 0 gives 2, and 2 to 254 give 3. The value 1 falls in
// none of these and gives 0.
int32_t TLevel::GetValueAsType() {
  const int32_t v = GetValue();
  if (v == 0) return 2;
  if (v == 255) return 1;
  if (v >= 2 && v <= 254) return 3;
  return 0;
}

// Only kinds 1 and 2 stand for a single value. Any other kind leaves the value unchanged, since
// kind 3 covers a whole span and names no number.
void TLevel::SetValueAsType(int32_t Kind) {
  if (Kind == 1) SetValue(255);
  if (Kind == 2) SetValue(0);
}

TTargetLevel::TTargetLevel(TFlashWorkSpace* AWorkSpace) : TLevel(AWorkSpace) {
  Seconds = new TIntegerAttribute(GetAttributeManager(), "Seconds");
}

// The timer's callback captures this, so it must be stopped before the object goes; otherwise it
// could fire on a destroyed level.
TTargetLevel::~TTargetLevel() {
  BeforeDestruction();
  StopTimer();
}

// A handle of 0 means that no timer is running, which makes repeated calls harmless.
void TTargetLevel::StopTimer() {
  if (FTimer) TMainThread::Instance().KillTimer(FTimer);
  FTimer = 0;
}

void TTargetLevel::LevelBeforeChange(int32_t, int32_t, bool& Accept) { Accept = true; }

// Delays the save until the value has been quiet for 100 ms. Each change restarts the wait, so
// changes at 0, 40 and 80 ms lead to one save at about 180 ms. Objects that are not live, levels
// without a group and the unused group 255 start no timer.
void TTargetLevel::LevelChanged() {
  if (GetState() != fosLive) return;
  TKelvoGroup* group = Group();
  if (!group || group->GetAddressAsInteger() == 255) return;
  StopTimer();
  FTimer = TMainThread::Instance().SetTimer(std::chrono::milliseconds(100), [this] { HandleTimer(); });
}

// Stopping first makes the timer fire once per wait and resets the handle. The group is looked up
// again because the level may have lost it during the wait; the change is announced either way.
void TTargetLevel::HandleTimer() {
  StopTimer();
  if (TKelvoGroup* group = Group()) group->StorageSave({"GroupTargetLevelSave"});
  Changed();
}

TLevel* TLevelManager::Add() {
  auto* level = NewFlash<TLevel>(GetOwner() ? GetOwner()->GetWorkSpace() : nullptr);
  Append(level);
  return level;
}

TLevel* TLevelManager::GetItem(int Index) { return dynamic_cast<TLevel*>(TMarloObjectManager::GetItem(Index)); }

TKELVOApplication* TLevelManager::GetApplication() {
  auto* group = dynamic_cast<TKelvoGroup*>(GetOwner());
  return group ? group->GetApplication() : nullptr;
}

// Levels carry a different caption in some applications: under 202 they are "Action Selectors".
// Without an application the number -1 is used, which matches no row and so gives "Levels".
std::string TLevelManager::GetDisplayName() {
  TKELVOApplication* application = GetApplication();
  return StandardKelvoApplications().GetLevelsName(application ? application->GetAddressAsInteger() : -1);
}

std::string TLevelManager::GetSingularDisplayName() {
  TKELVOApplication* application = GetApplication();
  return StandardKelvoApplications().GetLevelName(application ? application->GetAddressAsInteger() : -1);
}

int32_t TLevelManager::GetNextAvailableAddress() {
  for (int32_t address = 0; address <= GetMaximumPossibleAddress(); ++address)
    if (IndexOfGroupByAddress(address) < 0) return address;
  return -1;
}

// Despite the name, the items searched are levels. The result is the first index with the address,
// or -1.
int TLevelManager::IndexOfGroupByAddress(int32_t Address) {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetAddressAsInteger() == Address) return i;
  return -1;
}

// Passes over levels with an empty name, so a named level is found even if an unnamed one with the
// same address stands before it.
TLevel* TLevelManager::FindBySimpleAddress(int32_t Address) {
  for (int i = 0; i < GetCount(); ++i) {
    TLevel* level = GetItem(i);
    if (level->GetAddressAsInteger() == Address && !level->TagName->GetAsString().empty()) return level;
  }
  return nullptr;
}

// Adds the level when it is missing, so calling it changes the collection. Code that merely wants
// to know whether a level exists should use FindLevelByAddress with Create false.
TLevel* TLevelManager::LevelByAddress(int32_t Address) {
  const int i = IndexOfGroupByAddress(Address);
  if (i >= 0) return GetItem(i);
  // Units name levels while they are read: a missing one is made and named
  // in memory, and the look-up stores nothing.
  TLevel* level = Add();
  level->SetAddressAsInteger(Address);
  // A level made here takes its address as its value, so level 128 stands for the value 128. The
  // attribute's limits are 0 and 255.
  level->SetValue(Address);
  level->TagName->SetAsString("Level " + IntToStr(Address));
  return level;
}

TLevel* TLevelManager::FindLevelByAddress(int32_t Address, bool Create) {
  const int i = IndexOfGroupByAddress(Address);
  if (i >= 0) return GetItem(i);
  return Create ? LevelByAddress(Address) : nullptr;
}

// ---------------------------------------------------------------------------
// The standard table

TStandardKelvoApplication::TStandardKelvoApplication()
    : GroupsName(DefaultGroupsName), GroupName(DefaultGroupName), LevelsName(DefaultLevelsName),
      LevelName(DefaultLevelName) {}

TStandardKelvoApplication* TStandardKelvoApplications::Add() {
  auto* row = new TStandardKelvoApplication();
  AddObject(row);
  return row;
}

// Does not check for a number already registered. Look-ups return the first row with a number, so
// a second row for it would have no effect on them.
TStandardKelvoApplication* TStandardKelvoApplications::RegisterApplication(int32_t Number, const std::string& Title) {
  TStandardKelvoApplication* row = Add();
  row->Number = Number;
  row->Title = Title;
  return row;
}

TStandardKelvoApplication* TStandardKelvoApplications::GetStandardKelvoApplication(int32_t Number) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->Number == Number) return GetItem(i);
  return nullptr;
}

// 255 is answered before the table is asked, giving "<Unused>" and not the row's title "Unused". A
// number without a row is its own name: 56 gives "Lighting", 57 gives "57".
std::string TStandardKelvoApplications::GetApplicationName(int32_t Number) const {
  if (Number == 255) return UnusedName;
  TStandardKelvoApplication* row = GetStandardKelvoApplication(Number);
  return row ? row->Title : IntToStr(Number);
}

std::string TStandardKelvoApplications::GetGroupsName(int32_t Number) const {
  TStandardKelvoApplication* row = GetStandardKelvoApplication(Number);
  return OrDefault(row ? row->GroupsName : std::string(), DefaultGroupsName);
}

std::string TStandardKelvoApplications::GetGroupName(int32_t Number) const {
  TStandardKelvoApplication* row = GetStandardKelvoApplication(Number);
  return OrDefault(row ? row->GroupName : std::string(), DefaultGroupName);
}

std::string TStandardKelvoApplications::GetLevelsName(int32_t Number) const {
  TStandardKelvoApplication* row = GetStandardKelvoApplication(Number);
  return OrDefault(row ? row->LevelsName : std::string(), DefaultLevelsName);
}

std::string TStandardKelvoApplications::GetLevelName(int32_t Number) const {
  TStandardKelvoApplication* row = GetStandardKelvoApplication(Number);
  return OrDefault(row ? row->LevelName : std::string(), DefaultLevelName);
}

// A number without a row allows levels; they are refused only where a row says so.
bool TStandardKelvoApplications::GetAllowLevels(int32_t Number) const {
  TStandardKelvoApplication* row = GetStandardKelvoApplication(Number);
  return row ? row->AllowLevels : true;
}

// The table is built once, on the first call, and kept behind a pointer that is not deleted, so it
// remains usable while other static objects are destroyed at exit.
TStandardKelvoApplications& StandardKelvoApplications() {
  static TStandardKelvoApplications* table = [] {
    auto* t = new TStandardKelvoApplications();
    t->RegisterApplication(56, "Lighting");
    t->RegisterApplication(136, "Heating");
    TStandardKelvoApplication* trigger = t->RegisterApplication(202, "Trigger Control");
    trigger->GroupsName = "Trigger Groups";
    trigger->GroupName = "Trigger Group";
    trigger->LevelsName = "Action Selectors";
    trigger->LevelName = "Action Selector";
    TStandardKelvoApplication* enable = t->RegisterApplication(203, "Enable Control");
    enable->GroupsName = "Enable Network Variables";
    enable->GroupName = "Enable Network Variable";
    enable->LevelsName = "Values";
    enable->LevelName = "Value";
    for (auto [number, title] : {std::pair{224, "Telephony"}, std::pair{255, "Unused"}, std::pair{208, "Security"},
                                 std::pair{223, "Clock And Time Keeping"}}) {
      // These four applications have no levels and are not lighting-like, which makes
      // GetCanAddGroups refuse new groups for them.
      TStandardKelvoApplication* row = t->RegisterApplication(number, title);
      row->AllowLevels = false;
      row->LightingLike = false;
    }
    return t;
  }();
  return *table;
}

// ---------------------------------------------------------------------------
// The application log

TApplicationLog::TApplicationLog(TFlashWorkSpace* AWorkSpace)
    : TQVACollection(nullptr, "ApplicationLog"), FWorkSpace(AWorkSpace) {}

TApplicationLog::~TApplicationLog() {
  BeforeDestruction();
  FNotDisplayed.clear();
}

// Waiting records are older than the new message, so they become messages first to keep the log in
// order of arrival.
TApplicationMessage* TApplicationLog::Add() {
  MakePendingMessages();
  auto* message = NewFlash<TApplicationMessage>(FWorkSpace);
  // A log of thousands of messages would otherwise be searched for each new one.
  AppendUnlisted(message);
  FNotDisplayed.push_back(message);
  Trim();
  return message;
}

// Stores the bare record and puts off making a message object until a reader asks. Trim takes the
// previous change as read before Changed announces this one, so the order of the two calls
// matters.
void TApplicationLog::AddEntry(TApplicationLogEntry Entry) {
  FPending.push_back(std::move(Entry));
  Trim();
  Changed();
}

// Turns waiting records into messages, oldest first, appending them behind the existing ones so
// that indexes already handed out keep their meaning.
void TApplicationLog::MakePendingMessages() {
  // Adding a record announced the change, and it stays announced until a
  // reader resolves it, which happens after this: the messages made here are
  // that change, not a new one.
  while (!FPending.empty()) {
    TApplicationLogEntry& entry = FPending.front();
    auto* message = NewFlash<TApplicationMessage>(FWorkSpace);
    message->OriginatingUnit = entry.OriginatingUnit;
    message->GroupAddress = entry.GroupAddress;
    message->GroupNumber = std::move(entry.GroupNumber);
    message->Event = std::move(entry.Event);
    message->Time = entry.Time;
    // The entry refers to the front of the queue, so its fields must be taken before this line.
    // Removing it before the append keeps a call back into the log from converting the same record
    // twice.
    FPending.pop_front();
    AppendUnlisted(message);
    FNotDisplayed.push_back(message);
  }
}

// Cuts the log back to nine tenths of MaxCount once the limit is passed, so that trimming happens
// in batches and not for each addition. Base class methods and ReferenceCount are used throughout
// because this class's own versions would first turn the waiting records into messages.
void TApplicationLog::Trim() {
  // Every message added is announced (a view showing the log adds its row at
  // once): the change announced before is taken as read. The records stay
  // records meanwhile.
  TQVACollection::ResolveChange();
  const int count = ReferenceCount() + static_cast<int>(FPending.size());
  if (count <= MaxCount) return;
  const int keep = static_cast<int>(std::lround(MaxCount * 0.9));
  // The oldest go first: the messages, then the records behind them.
  const int messagesGoing = std::min(count - keep, ReferenceCount());
  FPending.erase(FPending.begin(), FPending.begin() + (count - keep - messagesGoing));
  if (messagesGoing == 0) return;
  // The messages that go leave the not-displayed list in one pass, not in a
  // search of it each.
  std::unordered_set<TCustomFlashObject*> gone;
  // The list must let go of these messages before they are deleted from the collection, or it
  // would keep pointers to objects the log no longer holds.
  for (int i = 0; i < messagesGoing; ++i) gone.insert(GetReferences(i)->GetResolvedObject());
  std::erase_if(FNotDisplayed, [&gone](TApplicationMessage* Message) { return gone.contains(Message); });
  for (int i = 0; i < messagesGoing; ++i) TQVACollection::Delete(0);
}

// Like the other index-based calls below, this converts waiting records first, so counts and
// indexes cover everything logged so far.
int TApplicationLog::GetCount() {
  MakePendingMessages();
  return TQVACollection::GetCount();
}

TApplicationMessage* TApplicationLog::GetItem(int Index) {
  MakePendingMessages();
  return dynamic_cast<TApplicationMessage*>(TQVACollection::GetItem(Index));
}

int TApplicationLog::IndexOf(TCustomFlashObject* Object) {
  MakePendingMessages();
  return TQVACollection::IndexOf(Object);
}

void TApplicationLog::Delete(int Index) {
  MakePendingMessages();
  TQVACollection::Delete(Index);
}

void TApplicationLog::Remove(int Index) {
  MakePendingMessages();
  TQVACollection::Remove(Index);
}

void TApplicationLog::SetItem(int Index, TCustomFlashObject* Object) {
  MakePendingMessages();
  TQVACollection::SetItem(Index, Object);
}

void TApplicationLog::ResolveChange() {
  MakePendingMessages();
  TQVACollection::ResolveChange();
}

// Waiting records are dropped unconverted, since messages made from them would be cleared straight
// away.
void TApplicationLog::InternalClear() {
  FPending.clear();
  FNotDisplayed.clear();
  TQVACollection::InternalClear();
}

// The bounds check also converts waiting records through the count, so the list is complete before
// it is indexed. An index out of range gives null.
TApplicationMessage* TApplicationLog::GetNotDisplayedItems(int Index) {
  if (Index < 0 || Index >= GetNotDisplayedItemsCount()) return nullptr;
  return FNotDisplayed[static_cast<size_t>(Index)];
}

int TApplicationLog::GetNotDisplayedItemsCount() {
  MakePendingMessages();
  return static_cast<int>(FNotDisplayed.size());
}

void TApplicationLog::ClearNotDisplayed() {
  // The records are newer than what the caller has seen; as messages they
  // leave the list with the rest, as they would have had they been made at once.
  MakePendingMessages();
  FNotDisplayed.clear();
}
