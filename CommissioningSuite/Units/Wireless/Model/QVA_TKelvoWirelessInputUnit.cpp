/*
 * Builds the settings of a wireless key input unit and keeps them consistent as they change. The
 * constructor creates the attributes and collections, CreateComplete adds the objects that need
 * the workspace, and Init then sizes the collections from the model's virtual counts and rebuilds
 * the two application lists. Change handlers tie the learn flags together and refill the level
 * list when the key-set control group changes. Other methods share the input blocks out among the
 * keys, turn key sets into key offsets and back, and check the scene keys. Remotes are either made
 * in the network and saved, or held in memory by this unit.
 */
#include "QVA_TKelvoWirelessInputUnit.h"

#include <cstdio>

#include "QVA_KelvoConversions.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TStringList.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TKelvoWirelessInputUnit);

namespace {
// The type code of the remotes an input unit learns.
const char* const WirelessRemoteType = "AQTXU";
// LoadApplications leaves this application out of both lists, as it does trigger control, so
// neither can be chosen for keys.
constexpr int32_t EnableControlApplication = 203;
// The unit counts the extra long press in ticks of 1/61 s, from 5 s.
constexpr int32_t TicksPerSecond = 61;
// The seconds that ordinal 0 stands for; it must stay in step with es5Seconds and with the name
// and text lists below.
constexpr int32_t FirstExtraLongPressSeconds = 5;
}  // namespace

PTypeInfo ExtraLongPressSecSettingTypeInfo() {
  // Static, because the returned pointer has to stay valid for the attributes that hold it. The
  // names stand in the order of the enum, since an ordinal is the position in this list.
  static const TEnumTypeInfo info{"TExtraLongPressSecSetting",
                                  0,
                                  {"es5Seconds", "es6Seconds", "es7Seconds", "es8Seconds", "es9Seconds", "es10Seconds"}};
  return &info;
}

void RegisterExtraLongPressSecEnumerations() {
  // The static's initializer runs once however many attributes are constructed, so the texts are
  // registered a single time.
  static const bool done = [] {
    // Texts are matched by position: the third, "7 seconds", belongs to es7Seconds with ordinal 2.
    RegisterEnumeratedValueDescriptions(ExtraLongPressSecSettingTypeInfo(),
                                        {"5 seconds", "6 seconds", "7 seconds", "8 seconds", "9 seconds",
                                         "10 seconds"});
    return true;
  }();
  (void)done;
}

TKelvoMSecAttribute::TKelvoMSecAttribute(TAttributeManager* AManager, const std::string& AName)
    : TEnumeratedTypeAttribute(AManager, AName, KelvoMSecSettingTypeInfo()) {}

TExtraLongPressSecAttribute::TExtraLongPressSecAttribute(TAttributeManager* AManager, const std::string& AName)
    : TEnumeratedTypeAttribute(AManager, AName, ExtraLongPressSecSettingTypeInfo()) {
  RegisterExtraLongPressSecEnumerations();
}

int32_t TExtraLongPressSecAttribute::GetUnitInternalIntegerValue() {
  // Ordinal 2 (es7Seconds) gives (2 + 5) * 61 = 427 ticks.
  return (AsInteger() + FirstExtraLongPressSeconds) * TicksPerSecond;
}

void TExtraLongPressSecAttribute::SetUnitInternalIntegerValue(int32_t Value) {
  // Whole-number division drops a part second: 427 gives 7 - 5 = 2, but 426 gives 6 - 5 = 1. A
  // value of 0 gives -5 and is raised to es5Seconds below, while 1000 gives 16 - 5 = 11 and is
  // lowered to es10Seconds.
  int32_t ordinal = Value / TicksPerSecond - FirstExtraLongPressSeconds;
  if (ordinal < es5Seconds) ordinal = es5Seconds;
  if (ordinal > es10Seconds) ordinal = es10Seconds;
  SetAsInteger(ordinal);
}

// ---------------------------------------------------------------------------

TKelvoWirelessInputUnit::TKelvoWirelessInputUnit(TFlashWorkSpace* AWorkSpace) : TKelvoWirelessUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* lists = GetCollectionManager();
  Applications1 = new TKELVOReferenceApplicationManager(lists, "Applications1");
  Applications1->SetSortStyle(fcsAscending);
  Applications2 = new TKELVOReferenceApplicationManager(lists, "Applications2");
  Applications2->SetSortStyle(fcsAscending);
  Manufacturer = new TIntegerAttribute(am, "Manufacturer");
  ModelName = new TStringAttribute(am, "ModelName");
  InstalledKeys = new TIntegerAttribute(am, "InstalledKeys");
  InstalledChannels = new TIntegerAttribute(am, "InstalledChannels");
  ChannelRelayDelay = new TIntegerAttribute(am, "ChannelRelayDelay");
  AllowFactoryClear = new TBooleanAttribute(am, "AllowFactoryClear");
  FeatureSet = new TIntegerAttribute(am, "FeatureSet");
  KeyControlModifier = new TIntegerAttribute(am, "KeyControlModifier");
  TemperatureThreshold = new TIntegerAttribute(am, "TemperatureThreshold");
  LearnAllowed = new TBooleanAttribute(am, "LearnAllowed");
  // The handlers capture this, so the destructor has to detach them before the members they use
  // are torn down.
  LearnAllowed->OnAttributeChange = [this](TObject*) { OnLearnAllowedChange(); };
  LearnMasterMode = new TBooleanAttribute(am, "LearnMasterMode");
  LearnMasterMode->OnAttributeChange = [this](TObject*) { OnLearnMasterModeChange(); };
  LearnNetworkAllowed = new TBooleanAttribute(am, "LearnNetworkAllowed");
  LearnNetworkAllowed->OnAttributeChange = [this](TObject*) { OnLearnNetworkAllowedChange(); };
  LearnedFlag = new TBooleanAttribute(am, "LearnedFlag");
  LearnedFlag->OnAttributeChange = [this](TObject* Sender) {
    // The callback is looked up when the flag changes, so a listener may be attached or removed at
    // any time after construction.
    if (OnLearnedFlagChanged) OnLearnedFlagChanged(Sender);
  };
  DefaultDNCYCTimer = new TIntegerAttribute(am, "DefaultDNCYCTimer");
  StatusRequestInterval = new TIntegerAttribute(am, "StatusRequestInterval");
  Password = new TStringAttribute(am, "Password");
  KeyDebounceDuration = new TKelvoMSecAttribute(am, "KeyDebounceDuration");
  KeyDoubleClickDuration = new TKelvoMSecAttribute(am, "KeyDoubleClickDuration");
  KeyLongPressDuration = new TKelvoMSecAttribute(am, "KeyLongPressDuration");
  KeyExtraLongPressDuration = new TExtraLongPressSecAttribute(am, "KeyExtraLongPressDuration");
  OutputLevelSave = new TBooleanAttribute(am, "OutputLevelSave");
  OutputLevelRestore = new TBooleanAttribute(am, "OutputLevelRestore");
  KeyMaskAllowed = new TBooleanAttribute(am, "KeyMaskAllowed");
  KeyMaskSave = new TBooleanAttribute(am, "KeyMaskSave");
  // The attribute names count from 1 and the array from 0: KeyEnableMask[0] is the attribute
  // "KeyEnableMask1".
  for (int i = 0; i < 4; ++i) KeyEnableMask[i] = new TIntegerAttribute(am, "KeyEnableMask" + IntToStr(i + 1));
  KeyMaskControlGroup = new TObjectReferenceAttribute(am, "KeyMaskControlGroup");
  for (int i = 0; i < 4; ++i)
    KeyMaskControlLevel[i] = new TObjectReferenceAttribute(am, "KeyMask" + IntToStr(i + 1) + "ControlLevel");
  KeySetControlGroup = new TObjectReferenceAttribute(am, "KeySetControlGroup");
  // The level list follows the group through this handler, so code that sets the group need not
  // reload the levels itself.
  KeySetControlGroup->OnAttributeChange = [this](TObject*) { ReloadKeySetControlGroupLevels(); };
  SelectedKeySet = new TObjectReferenceAttribute(am, "SelectedKeySet");
  KeySetOnPowerUp = new TObjectReferenceAttribute(am, "KeySetOnPowerUp");
  EnableKeySets = new TBooleanAttribute(am, "EnableKeySets");
  RestoreKeySetOnPowerup = new TBooleanAttribute(am, "RestoreKeySetOnPowerup");
  IndicatorActivityGroup = new TObjectReferenceAttribute(am, "IndicatorActivityGroup");
  IndicatorActivityLevel = new TIntegerAttribute(am, "IndicatorActivityLevel");
  IndicatorActivityTimeout = new TIntegerAttribute(am, "IndicatorActivityTimeout");
  IndicatorBackgroundGroup = new TObjectReferenceAttribute(am, "IndicatorBackgroundGroup");
  IndicatorBackgroundLevel = new TIntegerAttribute(am, "IndicatorBackgroundLevel");
  IndicatorNightlightGroup = new TObjectReferenceAttribute(am, "IndicatorNightlightGroup");
  IndicatorNightlightLevel = new TIntegerAttribute(am, "IndicatorNightlightLevel");
  InstallSWNumber = new TIntegerAttribute(am, "InstallSWNumber");
  Channels = new TWirelessChannelCollection(lists, "Channels");
  InputKeys = new TWirelessInputKeyCollection(lists, "InputKeys");
  InputBlocks = new TWirelessInputBlockCollection(lists, "InputBlocks");
  KeySets = new TWirelessKeySetCollection(lists, "KeySets");
  SceneDirector = new TObjectAttribute(am, "SceneDirector");
  Macros = new TOrvinMacrosCollection(lists);
  KeySetControlGroupLevelsNoZero = new TKELVOReferenceLevelManager(lists, "KeySetControlGroupLevelsNoZero");
  Remote1 = new TObjectReferenceAttribute(am, "Remote1");
  Remote2 = new TObjectReferenceAttribute(am, "Remote2");
  Remotes = new TKelvoRemoteControlCollection(lists, "Remotes");
  // The index runs outside and the remote inside, so the creation order is Remote1KeyMap0,
  // Remote2KeyMap0, Remote1KeyMap1 and so on. Swapping the loops would change that order but not
  // the names or the array positions.
  for (int i = 0; i < WirelessKeyMapSize; ++i)
    for (int remote = 0; remote < 2; ++remote)
      FRemoteKeyMaps[remote][i] =
          new TObjectReferenceAttribute(am, "Remote" + IntToStr(remote + 1) + "KeyMap" + IntToStr(i));
  PartialSave = true;
}

void TKelvoWirelessInputUnit::CreateComplete() {
  TKelvoWirelessUnit::CreateComplete();
  SceneDirector->SetFlashObject(NewFlash<TOrvinSceneDirector>(GetWorkSpace()));
  // Until this runs the placeholder is null, which is why ReloadKeySetControlGroupLevels tests it
  // before use.
  FPlaceholderLevel = NewFlash<TLevel>(GetWorkSpace());
  // The value 0 cannot clash with a real entry, because the reload leaves out levels with address
  // 0.
  FPlaceholderLevel->SetValue(0);
  FPlaceholderLevel->TagName->SetAsString("<Unused>");
}

TKelvoWirelessInputUnit::~TKelvoWirelessInputUnit() {
  BeforeDestruction();
  // The handlers go first, so that an attribute changing during the rest of the teardown cannot
  // call back into a unit that is partly gone.
  LearnAllowed->OnAttributeChange = nullptr;
  LearnMasterMode->OnAttributeChange = nullptr;
  LearnNetworkAllowed->OnAttributeChange = nullptr;
  LearnedFlag->OnAttributeChange = nullptr;
  KeySetControlGroup->OnAttributeChange = nullptr;
  // The list holds the placeholder level, so it is emptied before that level is freed.
  KeySetControlGroupLevelsNoZero->Clear();
  if (FPlaceholderLevel) {
    FPlaceholderLevel->Free();
    FPlaceholderLevel = nullptr;
  }
  SceneDirector->SetFlashObject(nullptr);
  // These remotes belong to this unit alone and are not in the network's list, so nothing else
  // here would free them.
  for (TKelvoRemoteControl* missing : FMissingRemotes) missing->Free();
  FMissingRemotes.clear();
}

void TKelvoWirelessInputUnit::Init() {
  // The counts of keys and blocks are fixed, while channels and key sets depend on the model. That
  // is why the sizing is not done in the constructor, where the virtual calls would still reach
  // this class and return 0.
  InputKeys->SetCount(WirelessInputKeyCount);
  InputBlocks->SetCount(WirelessInputBlockCount);
  Channels->SetCount(GetChannelCount());
  KeySets->SetCount(GetKeySetCount());
  LoadApplications();
}

void TKelvoWirelessInputUnit::LoadApplications() {
  TKELVOApplication* primary = GetApplicationObject();
  TKELVOApplication* secondary = GetApplication2Object();
  // The choices are remembered as addresses before the lists are cleared, then looked up again in
  // the rebuilt lists. The value -1 stands for no choice.
  const int32_t primaryAddress = primary ? primary->GetAddressAsInteger() : -1;
  const int32_t secondaryAddress = secondary ? secondary->GetAddressAsInteger() : -1;
  Applications1->Clear();
  Applications2->Clear();
  if (TKelvoNetwork* network = GetNetwork()) {
    for (int i = 0; i < network->Applications->GetCount(); ++i) {
      TKELVOApplication* app = network->Applications->GetItem(i);
      if (!app) continue;
      const int32_t a = app->GetAddressAsInteger();
      // An address already in the first list is skipped, so a repeated application is not entered
      // twice there.
      if (Applications1->ApplicationByAddress(a, false) || a == TriggerControlApplication ||
          a == EnableControlApplication)
        continue;
      // Each list omits the application chosen in the other, so the two choices cannot coincide.
      // With primary 56 and secondary 57, application 56 goes to the first list, 57 to the second
      // and 58 to both. The unused address is exempt, because both choices may be unused at once.
      if (a != secondaryAddress || a == UnusedGroupAddress) Applications1->Append(app);
      if (a != primaryAddress || a == UnusedGroupAddress) Applications2->Append(app);
    }
  }
  // An application the network no longer has, or none, falls back to 255.
  if (primaryAddress != -1) SetApplicationObject(Applications1->ApplicationByAddress(primaryAddress, false));
  // If the lists lack the unused application too, the choice stays null, so users of it still have
  // to test for null.
  if (!GetApplicationObject()) SetApplicationObject(Applications1->ApplicationByAddress(UnusedGroupAddress, false));
  if (secondaryAddress != -1) SetApplication2Object(Applications2->ApplicationByAddress(secondaryAddress, false));
  if (!GetApplication2Object()) SetApplication2Object(Applications2->ApplicationByAddress(UnusedGroupAddress, false));
}

TKELVOApplication* TKelvoWirelessInputUnit::GetChannelApplication(bool Secondary) {
  return Secondary ? GetApplication2Object() : GetApplicationObject();
}

bool TKelvoWirelessInputUnit::GetSecondaryApplicationSet() {
  TKELVOApplication* second = GetApplication2Object();
  // No secondary application and the unused one count the same here.
  return second && second->GetAddressAsInteger() != UnusedGroupAddress;
}

void TKelvoWirelessInputUnit::ApplicationChanged() {
  TKelvoWirelessUnit::ApplicationChanged();
  // The listener is told last, once the base class has dealt with the change.
  if (OnApplicationChanged) OnApplicationChanged(this);
}

void TKelvoWirelessInputUnit::Application2Changed() {
  TKelvoWirelessUnit::Application2Changed();
  if (OnApplication2Changed) OnApplication2Changed(this);
}

bool TKelvoWirelessInputUnit::IsUnitDependentOnGroup(TKelvoGroup* Group) {
  if (!Group) return false;
  TKELVOApplication* groupApp = Group->GetApplication();
  // The group must be in this unit's own list as well; a matching application is not enough.
  if (!groupApp || Groups->IndexOf(Group) < 0) return false;
  // Applications are compared by address and not by pointer, so two objects for the same address
  // count as equal.
  for (TKELVOApplication* app : {GetApplicationObject(), GetApplication2Object()})
    if (app && app->GetAddressAsInteger() == groupApp->GetAddressAsInteger()) return true;
  return false;
}

void TKelvoWirelessInputUnit::OnLearnAllowedChange() {
  // Learning is the precondition of the other two flags: switching it off clears both, and
  // switching either on switches it on. The handlers trigger one another, but the chain ends
  // because each writes a flag only when its value would differ.
  if (LearnAllowed->AsBoolean()) return;
  if (LearnMasterMode->AsBoolean()) LearnMasterMode->SetAsBoolean(false);
  if (LearnNetworkAllowed->AsBoolean()) LearnNetworkAllowed->SetAsBoolean(false);
}

void TKelvoWirelessInputUnit::OnLearnMasterModeChange() {
  // Setting LearnAllowed runs its handler, which returns at once because the flag is now true.
  if (LearnMasterMode->AsBoolean() && !LearnAllowed->AsBoolean()) LearnAllowed->SetAsBoolean(true);
}

void TKelvoWirelessInputUnit::OnLearnNetworkAllowedChange() {
  if (LearnNetworkAllowed->AsBoolean() && !LearnAllowed->AsBoolean()) LearnAllowed->SetAsBoolean(true);
}

TWirelessKeySet* TKelvoWirelessInputUnit::KeySetByOffset(int32_t Offset) {
  // A set's offset is its index times the key count. With 4 keys and 3 sets, offset 8 finds the
  // set at index 2, while 6 and 12 find none. The loop stays within both the model's count and the
  // sets that exist.
  const int keys = GetKeyCount();
  for (int i = 0; i < GetKeySetCount() && i < KeySets->GetCount(); ++i)
    if (i * keys == Offset) return KeySets->GetItem(i);
  return nullptr;
}

int32_t TKelvoWirelessInputUnit::OffsetByKeySet(TWirelessKeySet* KeySet) {
  const int index = KeySet ? KeySets->IndexOf(KeySet) : -1;
  // An unknown or null set gives 0, which is also the offset of the first set, so callers cannot
  // tell the two apart by the result.
  if (index < 0 || GetKeySetCount() == 0) return 0;
  // The collection may hold more sets than the model states; an offset for one of those would lie
  // beyond the model's keys.
  QVAAssert(index < GetKeySetCount(), Format("Unsupported key set index %d", index));
  // The reverse of KeySetByOffset: index 2 with 4 keys gives 8.
  return index * GetKeyCount();
}

void TKelvoWirelessInputUnit::SetKeyEnableMask(int Number, int32_t Value) {
  QVAAssert(Number >= 1 && Number <= 4, "Assertion failure");
  KeyEnableMask[Number - 1]->SetAsInteger(Value);
}

TKelvoGroup* TKelvoWirelessInputUnit::GetKeySetControlGroup() {
  // The cast gives null both for an empty reference and for an object of another type.
  return dynamic_cast<TKelvoGroup*>(KeySetControlGroup->GetFlashObject());
}
void TKelvoWirelessInputUnit::SetKeySetControlGroup(TKelvoGroup* Value) { KeySetControlGroup->SetFlashObject(Value); }

TWirelessKeySet* TKelvoWirelessInputUnit::GetSelectedKeySet() {
  return dynamic_cast<TWirelessKeySet*>(SelectedKeySet->GetFlashObject());
}

void TKelvoWirelessInputUnit::SetSelectedKeySet(TWirelessKeySet* Value) {
  // The flag is up only while the reference is being set, so handlers run by that change can read
  // it through GetSelectingKeySet.
  FSelectingKeySet = true;
  try {
    SelectedKeySet->SetFlashObject(Value);
  } catch (...) {
    // Without this an exception would leave the flag up, and later changes by the user would pass
    // for the unit's own.
    FSelectingKeySet = false;
    throw;
  }
  FSelectingKeySet = false;
}

TOrvinSceneDirector* TKelvoWirelessInputUnit::GetSceneDirector() {
  return dynamic_cast<TOrvinSceneDirector*>(SceneDirector->GetFlashObject());
}

void TKelvoWirelessInputUnit::ReloadKeySetControlGroupLevels() {
  KeySetControlGroupLevelsNoZero->Clear();
  // The placeholder goes in before the group is looked at, so it is the first entry and remains
  // the sole one when there is no group.
  if (FPlaceholderLevel) KeySetControlGroupLevelsNoZero->Append(FPlaceholderLevel);
  TKelvoGroup* group = GetKeySetControlGroup();
  if (!group) return;
  for (int i = 0; i < group->Levels->GetCount(); ++i)
    if (TLevel* level = group->Levels->GetItem(i); level && level->GetAddressAsInteger() != 0)
      KeySetControlGroupLevelsNoZero->Append(level);
  KeySetControlGroupLevelsNoZero->SetOwner(group);
}

int TKelvoWirelessInputUnit::IndexOfKeyInAnyKeySet(TWirelessInputKey* Key) {
  // The result is the key's position inside the set, not the number of the set.
  for (int i = 0; i < KeySets->GetCount(); ++i)
    if (TWirelessKeySet* set = KeySets->GetItem(i))
      if (const int index = set->AssociatedKeys->IndexOf(Key); index >= 0) return index;
  return -1;
}

bool TKelvoWirelessInputUnit::KeyUsesBlock(TWirelessInputBlock* Block) {
  return InputKeys->FirstItem([&](TWirelessInputKey* key) { return key->HasBlock(Block); }) != nullptr;
}

bool TKelvoWirelessInputUnit::BlockHasAssociatedKeys(TWirelessInputBlock* Block) {
  QVAAssert(Block != nullptr, "InputBlock parameter must not be Nil");
  return KeyUsesBlock(Block);
}

void TKelvoWirelessInputUnit::AssignDefaultSingleBlock(TWirelessInputKey* Key) {
  // A key's position also picks its default block: the key at index 3 prefers the block at index
  // 3. Null and keys of another unit fail the assertion.
  const int position = Key ? InputKeys->IndexOf(Key) : -1;
  QVAAssert(position >= 0, "Assertion failure");
  TWirelessInputBlock* defaultBlock = InputBlocks->GetItem(position);
  TKelvoGroup* group = Key->GetGroup();
  // Moves a block to the key's application and group before linking it. A block joined without
  // this step keeps its settings, since other keys may depend on them.
  auto take = [&](TWirelessInputBlock* Block) {
    Block->SetApplicationType(Key->GetApplicationType());
    Block->SetGroup(group);
    Key->AddBlock(Block);
  };
  // The old links are dropped first, so that the key's own former use of a block does not make
  // that block look occupied in the tests below.
  Key->GetAssociatedBlocks()->Clear();
  if (!defaultBlock) return;
  // The default block already fits, so it is linked unchanged, even if other keys share it.
  if (defaultBlock->GetGroup() == group) {
    Key->AddBlock(defaultBlock);
    return;
  }
  TWirelessInputBlock* found = InputBlocks->FirstItem([&](TWirelessInputBlock* b) { return b->GetGroup() == group; });
  if (found) {
    TKelvoGroup* foundGroup = found->GetGroup();
    // Say key 3 moves to group 20 and block 7 is already on it. If a key uses block 7, key 3 joins
    // it, so one block serves the group. This does not apply to the unused group, which is no
    // reason to share.
    if (foundGroup && foundGroup->GetAddressAsInteger() != UnusedGroupAddress && KeyUsesBlock(found)) {
      Key->AddBlock(found);
    } else if (KeyUsesBlock(defaultBlock)) {
      // The key's own block serves another key, and moving it would change that key's group as
      // well, so the block that already matches is linked instead.
      Key->AddBlock(found);
    } else {
      // In the example above, if no key uses block 7 and block 3 is free, block 3 is moved to
      // group 20 and block 7 is put on the unused group, so the group is not left on two blocks.
      take(defaultBlock);
      // The block left behind goes to its application's unused group.
      if (foundGroup)
        if (TKELVOApplication* app = foundGroup->GetApplication())
          if (TKelvoGroup* unused = app->Groups->FindGroupByAddress(UnusedGroupAddress, false)) found->SetGroup(unused);
    }
    return;
  }
  // From here on no block is on the key's group, so one has to be moved to it, the key's own
  // first.
  if (!KeyUsesBlock(defaultBlock)) {
    take(defaultBlock);
    return;
  }
  TWirelessInputBlock* free = InputBlocks->FirstItem([&](TWirelessInputBlock* b) {
    TKelvoGroup* g = b->GetGroup();
    // Any one of the three is enough: no group, the unused group, or no key linked to the block.
    return !g || g->GetAddressAsInteger() == UnusedGroupAddress || !KeyUsesBlock(b);
  });
  // When nothing is free the key keeps the empty block list made above, so callers must expect a
  // key without a block.
  if (free) take(free);
}

void TKelvoWirelessInputUnit::LoadActiveKeySetFromNetwork() { StorageLoad(TVerbs{"GetSelectedKeySet"}); }

// ---------------------------------------------------------------------------
// Remotes

TKelvoRemoteControl* TKelvoWirelessInputUnit::GetRemote(int Number) {
  QVAAssert(Number == 1 || Number == 2, "Assertion failure");
  return dynamic_cast<TKelvoRemoteControl*>((Number == 1 ? Remote1 : Remote2)->GetFlashObject());
}

void TKelvoWirelessInputUnit::SetRemote(int Number, TKelvoRemoteControl* Value) {
  QVAAssert(Number == 1 || Number == 2, "Assertion failure");
  (Number == 1 ? Remote1 : Remote2)->SetFlashObject(Value);
}

TObjectReferenceAttribute* TKelvoWirelessInputUnit::Get_RemoteKeyMap(int Number, int Index) {
  QVAAssert((Number == 1 || Number == 2) && Index >= 0 && Index < WirelessKeyMapSize, "Assertion failure");
  // Number counts from 1 and Index from 0: remote 2, index 5 is entry [1][5], the attribute
  // "Remote2KeyMap5". Reading and writing a map entry both pass through this range check.
  return FRemoteKeyMaps[Number - 1][Index];
}

TWirelessInputKey* TKelvoWirelessInputUnit::GetRemoteKeyMap(int Number, int Index) {
  return dynamic_cast<TWirelessInputKey*>(Get_RemoteKeyMap(Number, Index)->GetFlashObject());
}

void TKelvoWirelessInputUnit::SetRemoteKeyMap(int Number, int Index, TWirelessInputKey* Key) {
  Get_RemoteKeyMap(Number, Index)->SetFlashObject(Key);
}

void TKelvoWirelessInputUnit::PopulateRemotesCollection() {
  // Holds the update open until the method returns, including the early return without a network.
  TUpdateScope bracket(this);
  // Cleared before the network is tested, so that without one the list ends up empty rather than
  // out of date.
  Remotes->Clear();
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  for (int i = 0; i < network->Units->GetCount(); ++i)
    if (auto* remote = dynamic_cast<TKelvoRemoteControl*>(network->Units->GetItem(i))) Remotes->Append(remote);
}

int32_t TKelvoWirelessInputUnit::GetFirstUnusedAddressAfter100() {
  TKelvoNetwork* network = GetNetwork();
  // With 100 and 101 taken the result is 102. Without a network nothing can be taken, so it is
  // 100.
  for (int32_t address = 100; address <= 255; ++address)
    if (!network || !network->Units->UnitByAddress(address)) return address;
  return 0;
}

TKelvoRemoteControl* TKelvoWirelessInputUnit::CreateWirelessRemoteUnit() {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return nullptr;
  // Every address from 100 up is taken: a remote at address 0 would clash
  // with the bus's own use of it, so none is made.
  const int32_t address = GetFirstUnusedAddressAfter100();
  if (address == 0) return nullptr;
  TKELVOUnit* made = UnitTypeFactory().GetUnit(WirelessRemoteType, "0");
  auto* remote = dynamic_cast<TKelvoRemoteControl*>(made);
  if (!remote) {
    // The factory may return a unit of another class, which is freed here because nobody else has
    // it yet.
    if (made) made->Free();
    return nullptr;
  }
  remote->SetUnitType(WirelessRemoteType);
  remote->SetFirmwareVersion("0");
  TMarloUnitCatalog* catalog = FindUnitCatalog();
  TUnitType* catalogType = catalog ? catalog->Units->FindUnitByCode(WirelessRemoteType) : nullptr;
  // The catalogue is checked while the remote is still private to this method, so a failure can
  // free it without undoing anything in the network.
  if (!catalogType) {
    remote->Free();
    return nullptr;
  }
  remote->CatalogNumber->SetAsString(catalogType->CatalogNumber->GetAsString());
  // The serial stays empty here; MakeRemoteInProject fills it in and saves again.
  remote->SerialNumber->SetAsString("");
  // The names are gathered before the new remote joins the network, so its own name is not among
  // those to avoid.
  TStringList names;
  for (int i = 0; i < network->Units->GetCount(); ++i)
    if (TKELVOUnit* unit = network->Units->GetItem(i)) names.Add(unit->TagName->GetAsString());
  remote->TagName->SetAsString(MakeUniqueName("Remote", names));
  remote->SetUnitName("REMOTE");
  remote->SetAddressAsInteger(address);
  remote->SetUnitAddress(address);
  remote->SetState("New");
  // From here the network lists the remote, so every step that can give up and free it has to come
  // earlier.
  network->Units->Append(remote);
  remote->SetWorkSpace(network->GetWorkSpace());
  remote->StorageSave(TVerbs{std::string()});
  if (TProject* project = network->Project()) project->StorageSave(TVerbs{"ProjectSave"});
  return remote;
}

namespace {
std::string KeyText(const char* Format, int Index, int* Key) {
  // The caller gets the index from 0 while the text counts from 1: index 4 reads "Key 5". Format
  // must contain exactly one %d, and a text beyond 159 characters is cut off.
  if (Key) *Key = Index;
  char text[160];
  std::snprintf(text, sizeof text, Format, Index + 1);
  return text;
}
}  // namespace

std::string TKelvoWirelessInputUnit::SceneKeyWithoutScene(int* Key) {
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TWirelessInputKey* key = InputKeys->GetItem(i);
    // The search stops at the first such key. When there is none the result is empty and the
    // caller's Key is left untouched.
    if (key->GetIsSceneKey() && !key->GetScene()) return KeyText("Scene Key %d must have Scene assigned", i, Key);
  }
  return std::string();
}

std::string TKelvoWirelessInputUnit::SceneKeyWithoutSceneGroups(int* Key) {
  for (int i = 0; i < InputKeys->GetCount(); ++i) {
    TWirelessInputKey* key = InputKeys->GetItem(i);
    // Ordinary keys and scene keys without a scene both give null and pass; the latter are
    // reported by SceneKeyWithoutScene, so a full check needs both methods.
    TOrvinScene* scene = key->GetIsSceneKey() ? key->GetScene() : nullptr;
    if (scene && (!scene->GetEnableGroup() || !scene->GetEnableGroupLevel()))
      return KeyText("Scene linked to Key %d must have Trigger Control Group and Action Selector assigned", i, Key);
  }
  return std::string();
}

TKelvoRemoteControl* TKelvoWirelessInputUnit::MissingRemote(const std::string& Serial) {
  // Looking the serial up first means that two references to the same absent remote share one
  // object.
  for (TKelvoRemoteControl* missing : FMissingRemotes)
    if (missing->GetSerialNumber() == Serial) return missing;
  TKELVOUnit* made = UnitTypeFactory().GetUnit(WirelessRemoteType, "0");
  auto* remote = dynamic_cast<TKelvoRemoteControl*>(made);
  if (!remote) {
    if (made) made->Free();
    return nullptr;
  }
  // Unlike a remote from CreateWirelessRemoteUnit, this one gets no address, does not join the
  // network and is not saved.
  remote->OnlyInMemory = true;
  remote->SetUnitType(WirelessRemoteType);
  remote->SetFirmwareVersion("0");
  remote->SetSerialNumber(Serial);
  remote->TagName->SetAsString("Remote " + Serial);
  // The unit now owns the remote and frees it in its destructor, so callers must not free it or
  // keep it beyond the unit's life.
  FMissingRemotes.push_back(remote);
  return remote;
}

TKelvoRemoteControl* TKelvoWirelessInputUnit::MakeRemoteInProject(TKelvoRemoteControl* Missing) {
  TKelvoRemoteControl* remote = CreateWirelessRemoteUnit();
  if (!remote) return nullptr;
  // Creation has already saved the remote with an empty serial, so the unit and the project are
  // both saved again once the serial is known. Missing must not be null and still belongs to this
  // unit afterwards.
  remote->SetSerialNumber(Missing->GetSerialNumber());
  remote->StorageSave(TVerbs{"Database"});
  if (TKelvoNetwork* network = GetNetwork())
    if (TProject* project = network->Project()) project->StorageSave(TVerbs{"ProjectSave"});
  return remote;
}
