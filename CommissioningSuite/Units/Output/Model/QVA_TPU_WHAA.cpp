/*
 * Models an amplifier unit with its zone, tone and infrared remote settings, and the applications
 * and groups it can also be controlled from. The remote type and the key codes are kept in step
 * both ways: choosing a known remote copies its table into IRKeyCodes, and a changed code is
 * reported from key to collection to unit, which compares the whole set with the known tables and
 * sets the type. FSetting in a key and FApplyingRemote in the unit stop these handlers from
 * calling each other in a circle. CreateComplete and Init both fill the keys, which matching
 * depends on.
 */
#include "QVA_TPU_WHAA.h"

#include <algorithm>

#include "QVA_SysUtils.h"
#include "QVA_TKelvoNetwork.h"

QVA_REGISTER_CLASS(TIRKeyCode);
QVA_REGISTER_CLASS(TIRCodesCollection);
QVA_UNIT_CONSTRUCTOR(TPU_WHAA);
QVA_REGISTER_CLASS(TPU_WHAA);
QVA_UNIT_CONSTRUCTOR(TPU_WHAD);
QVA_REGISTER_CLASS(TPU_WHAD);
QVA_UNIT_CONSTRUCTOR(TPU_WHAR);
QVA_REGISTER_CLASS(TPU_WHAR);

namespace {

// Zones 0 to 23 form three banks of eight, which ZoneToMSNo and ZoneToAmpNo take apart.
constexpr int32_t HighestZone = 23;

// Runs during static initialisation. The texts carry no key of their own, so they must stay in the
// order of the names in the type infos below.
const bool RegisteredDescriptions = [] {
  RegisterEnumeratedValueDescriptions(
      PUWHAARemoteKeyFunctionsTypeInfo(),
      {"Volume Up", "Volume Down", "Previous Source", "Next Source", "Power Toggle", "Mute Toggle", "Balance Right",
       "Balance Left", "Bass Up", "Bass Down", "Treble Up", "Treble Down", "Dynamic Button #1", "Dynamic Button #2",
       "Power On", "Power Off"});
  RegisterEnumeratedValueDescriptions(IRRemoteTypeTypeInfo(), {"7480QZ", "Amplifier IR Remote", "<Other>"});
  RegisterEnumeratedValueDescriptions(MasterSlaveTypeInfo(), {"Master", "Slave"});
  return true;
}();

// The applications an amplifier may be controlled from.
bool OffersAlternateControl(int32_t Address) {
  return Address == 255 || (Address >= 1 && Address <= 15) || (Address >= 48 && Address <= 95) ||
         (Address >= 112 && Address <= 114) || Address == 136;
}

}  // namespace

PTypeInfo PUWHAARemoteKeyFunctionsTypeInfo() {
  // A local static is built on first use, so the type info is ready when RegisteredDescriptions
  // asks for it during static initialisation.
  static const TEnumTypeInfo info{"TPUWHAARemoteKeyFunctions",
                                  0,
                                  {"rkfVolumeUp", "rkfVolumeDown", "rkfPreviousSource", "rkfNextSource",
                                   "rkfAmpOnOffToggle", "rkfMuteToggle", "rkfBalanceRight", "rkfBalanceLeft",
                                   "rkfBassUp", "rkfBassDown", "rkfTrebleUp", "rkfTrebleDown", "rkfOptionButton1",
                                   "rkfrkfOptionButton2", "rkfTurnAmpOnIfOff", "rkfTurnAmpOff"}};
  return &info;
}

PTypeInfo IRRemoteTypeTypeInfo() {
  static const TEnumTypeInfo info{"TIRRemoteType", 0, {"rt7480", "rtAmpIRRemote", "rtOther"}};
  return &info;
}

PTypeInfo MasterSlaveTypeInfo() {
  static const TEnumTypeInfo info{"TMasterSlave", 0, {"msMaster", "msSlave"}};
  return &info;
}

// The position in the table is the key function, so code i belongs to the key that
// CreateIRKeyCodes gives function i. If the enumeration is reordered, both code tables must be
// reordered with it.
const TIRCodeTable& IRRemote7480Codes() {
  static const TIRCodeTable codes = {161, 97, 129, 1, 225, 33, 255, 255, 255, 255, 255, 255, 65, 193, 255, 255};
  return codes;
}

const TIRCodeTable& IRRemoteAmpCodes() {
  static const TIRCodeTable codes = {9, 137, 73, 201, 249, 57, 25, 153, 41, 233, 169, 105, 89, 217, 185, 121};
  return codes;
}

const std::array<const char*, TPU_WHAA::AlternateGroupCount>& AlternateGroupNames() {
  static const std::array<const char*, TPU_WHAA::AlternateGroupCount> names = {
      "AlternateVolumeControlGroup", "AlternateBassControlGroup", "AlternateTrebleControlGroup",
      "AlternateNextSourceGroup",    "AlternatePrevSourceGroup",  "AlternateButtonAGroup",
      "AlternateButtonBGroup",       "AlternateLanguageGroup",    "AlternateAbsoluteSourceGroup"};
  return names;
}

// ---------------------------------------------------------------------------
// Keys

TIRKeyCode::TIRKeyCode(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("IRKeyCode");
  TAttributeManager* am = GetAttributeManager();
  KeyFunction = new TEnumeratedTypeAttribute(am, "KeyFunction", PUWHAARemoteKeyFunctionsTypeInfo());
  KeyCode = new TIntegerAttribute(am, "KeyCode");
  KeyCodeStr = new TStringAttribute(am, "KeyCodeStr");
  // A code typed into a bound edit arrives through the attribute itself.
  KeyCode->OnAttributeChange = [this](TObject*) { SetKeyCode(KeyCode->AsInteger()); };
  // Text changed on its own is only reported onward; during SetKeyCode the report is held back,
  // since that method sends one itself at the end.
  KeyCodeStr->OnAttributeChange = [this](TObject*) {
    if (!FSetting) KeyCodeChanged();
  };
}

TIRKeyCode::~TIRKeyCode() {
  BeforeDestruction();
  KeyCode->OnAttributeChange = nullptr;
  KeyCodeStr->OnAttributeChange = nullptr;
}

std::string TIRKeyCode::KeyCodeToStr(int32_t Code) { return Code == UnusedKeyCode ? UnusedText : IntToStr(Code); }

// Writes the number and its text together and then reports once. Setting KeyCode can fire its own
// handler, which calls back in here; the flag makes that inner call return at once. It is still
// set during the report, so a listener that sets this same key's code has no effect.
void TIRKeyCode::SetKeyCode(int32_t Code) {
  if (FSetting) return;
  FSetting = true;
  // The destructor clears the flag on each way out, an exception included.
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FSetting};
  KeyCode->SetAsInteger(Code);
  KeyCodeStr->SetAsString(KeyCodeToStr(Code));
  KeyCodeChanged();
}

void TIRKeyCode::KeyCodeChanged() {
  if (OnKeyCodeChanged) OnKeyCodeChanged(this);
}

TIRCodesCollection::TIRCodesCollection(TCollectionManager* AManager, const std::string& AName)
    : TFlashObjectCollection(AManager, AName) {}

TIRKeyCode* TIRCodesCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* key = NewFlash<TIRKeyCode>(owner ? owner->GetWorkSpace() : nullptr);
  key->Collection = this;
  key->OnKeyCodeChanged = [this](TIRKeyCode* Key) { HandleKeyCodeChanged(Key); };
  Append(key);
  Changed();
  return key;
}

// Grows with new keys and shrinks from the end, so the keys that remain keep their index.
void TIRCodesCollection::SetCount(int Count) {
  while (GetCount() < Count) Add();
  while (GetCount() > Count) Delete(GetCount() - 1);
  QVAAssert(GetCount() == Count, "IR key count not set");
}

void TIRCodesCollection::HandleKeyCodeChanged(TIRKeyCode* Key) {
  if (OnKeyCodeChanged) OnKeyCodeChanged(Key);
}

// ---------------------------------------------------------------------------
// The amplifier

TPU_WHAA::TPU_WHAA(TFlashWorkSpace* AWorkSpace) : THIF4(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  ProgrammedZoneNumber = new TIntegerAttribute(am, "ProgrammedZoneNumber");
  ActiveZoneNumber = new TIntegerAttribute(am, "ActiveZoneNumber");
  AudioSyncEnable = new TBooleanAttribute(am, "AudioSyncEnable");
  LabelSyncEnable = new TBooleanAttribute(am, "LabelSyncEnable");
  UsePnP = new TBooleanAttribute(am, "UsePnP");
  MasterSlave = new TEnumeratedTypeAttribute(am, "MasterSlave", MasterSlaveTypeInfo());
  LEDControl = new TBooleanAttribute(am, "LEDControl");
  Volume = new TIntegerAttribute(am, "Volume");
  Balance = new TIntegerAttribute(am, "Balance");
  Bass = new TIntegerAttribute(am, "Bass");
  Treble = new TIntegerAttribute(am, "Treble");
  MuteLevel = new TIntegerAttribute(am, "MuteLevel");
  HighPriority = new TBooleanAttribute(am, "HighPriority");
  SpeakersOn = new TBooleanAttribute(am, "SpeakersOn");
  PUPClearMute = new TBooleanAttribute(am, "PUPClearMute");
  IRManufacturerCode = new TIntegerAttribute(am, "IRManufacturerCode");
  IRRemoteType = new TEnumeratedTypeAttribute(am, "IRRemoteType", IRRemoteTypeTypeInfo());
  IRRemoteType->OnAttributeChange = [this](TObject*) { HandleIRRemoteTypeChange(); };
  AlternateApplication = new TObjectReferenceAttribute(am, "AlternateApplication");
  for (int i = 0; i < AlternateGroupCount; ++i)
    AlternateGroups[static_cast<size_t>(i)] = new TObjectReferenceAttribute(am, AlternateGroupNames()[static_cast<size_t>(i)]);

  TCollectionManager* cm = GetCollectionManager();
  Applications = new TKELVOReferenceApplicationManager(cm, "Applications");
  Applications->SetSortStyle(fcsAscending);
  IRKeyCodes = new TIRCodesCollection(cm, "IRKeyCodes");
  // The working set alone gets a handler; the two reference sets are filled from the fixed tables
  // and do not influence the remote type.
  IRKeyCodes->OnKeyCodeChanged = [this](TIRKeyCode*) { HandleKeyCodeChanged(); };
  IRRemote7480KeyCodes = new TIRCodesCollection(cm, "IRRemote7480KeyCodes");
  IRRemoteAmpIRRemoteKeyCodes = new TIRCodesCollection(cm, "IRRemoteAmpIRRemoteKeyCodes");
}

void TPU_WHAA::CreateComplete() {
  THIF4::CreateComplete();
  // The keys join the unit's workspace, known only now.
  CreateIRKeyCodes();
}

TPU_WHAA::~TPU_WHAA() {
  BeforeDestruction();
  IRRemoteType->OnAttributeChange = nullptr;
  IRKeyCodes->OnKeyCodeChanged = nullptr;
}

TPU_WHAD::TPU_WHAD(TFlashWorkSpace* AWorkSpace) : TPU_WHAA(AWorkSpace) {}
TPU_WHAR::TPU_WHAR(TFlashWorkSpace* AWorkSpace) : TPU_WHAA(AWorkSpace) {}

// Capped on reading as well as on writing, because the attribute can also be changed without the
// setter; a stored 30 reads as 23. There is no lower cap.
int32_t TPU_WHAA::GetActiveZoneNumber() { return std::min(ActiveZoneNumber->AsInteger(), HighestZone); }

void TPU_WHAA::SetActiveZoneNumber(int32_t Value) { ActiveZoneNumber->SetAsInteger(std::min(Value, HighestZone)); }

TKELVOApplication* TPU_WHAA::GetAlternateApplication() {
  return dynamic_cast<TKELVOApplication*>(AlternateApplication->GetFlashObject());
}

TObjectReferenceAttribute* TPU_WHAA::GetAlternateGroupAttribute(int Index) const {
  QVAAssert(Index >= 0 && Index < AlternateGroupCount, "Alternate group index out of range");
  return AlternateGroups[static_cast<size_t>(Index)];
}

TKelvoGroup* TPU_WHAA::GetAlternateGroup(int Index) const {
  return dynamic_cast<TKelvoGroup*>(GetAlternateGroupAttribute(Index)->GetFlashObject());
}

void TPU_WHAA::SetAlternateGroup(int Index, TKelvoGroup* Group) { GetAlternateGroupAttribute(Index)->SetFlashObject(Group); }

// Compares each address with those before it and returns the index of the later one of a pair:
// with 10, 255, 255, 10 at the start the result is 3. The address 255 may repeat, and -1 means no
// repeat.
int RepeatedAlternateGroup(const std::array<int32_t, TPU_WHAA::AlternateGroupCount>& Addresses) {
  for (size_t i = 0; i < Addresses.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (Addresses[i] != 255 && Addresses[i] == Addresses[j]) return static_cast<int>(i);
  return -1;
}

// Gives the position within the bank of eight, so zone 18 gives 2. Zones above 23 end at 7: 30
// becomes 14 and is then capped.
int32_t TPU_WHAA::ZoneToAmpNo(int32_t Zone) {
  int32_t amp = Zone;
  if (Zone >= 16)
    amp = Zone - 16;
  else if (Zone >= 8)
    amp = Zone - 8;
  return amp >= 8 ? 7 : amp;
}

int32_t TPU_WHAA::ZoneToMSNo(int32_t Zone) {
  if (Zone < 8) return 0;
  return Zone < 16 ? 1 : 2;
}

TKelvoGroup* TPU_WHAA::UnusedGroupOf(TKELVOApplication* Application) {
  return Application ? Application->Groups->FindGroupByAddress(255, false) : nullptr;
}

void TPU_WHAA::Init() {
  CreateIRKeyCodes();
  LoadApplications();
}

void TPU_WHAA::CreateIRKeyCodes() {
  // Filling the keys changes their codes one by one; with the flag set HandleKeyCodeChanged
  // ignores this and the remote type stays as it is.
  FApplyingRemote = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FApplyingRemote};
  // Without a table the codes become 0, as for the working set. Its earlier codes are lost, so
  // codes that are to last must be set after this call.
  auto fill = [](TIRCodesCollection* Keys, const TIRCodeTable* Codes) {
    Keys->Clear();
    Keys->SetCount(IRKeyCount);
    for (int i = 0; i < IRKeyCount; ++i) {
      TIRKeyCode* key = Keys->GetItem(i);
      key->SetKeyFunction(i);
      key->SetKeyCode(Codes ? (*Codes)[static_cast<size_t>(i)] : 0);
    }
  };
  fill(IRKeyCodes, nullptr);
  fill(IRRemote7480KeyCodes, &IRRemote7480Codes());
  fill(IRRemoteAmpIRRemoteKeyCodes, &IRRemoteAmpCodes());
}

void TPU_WHAA::LoadApplications() {
  TKELVOApplication* used = GetAlternateApplication();
  // The choice is remembered by address because the list is cleared and rebuilt below; -1 marks no
  // choice.
  const int32_t bookmark = used ? used->GetAddressAsInteger() : -1;
  Applications->Clear();
  TKelvoNetwork* network = GetNetwork();
  if (network)
    for (int i = 0; i < network->Applications->GetCount(); ++i) {
      TKELVOApplication* application = network->Applications->GetItem(i);
      const int32_t address = application->GetAddressAsInteger();
      // The second test keeps an address that occurs twice in the network from being listed twice;
      // the first one wins.
      if (OffersAlternateControl(address) && !Applications->ApplicationByAddress(address, false))
        Applications->Append(application);
    }
  TKELVOApplication* recalled = bookmark >= 0 ? Applications->ApplicationByAddress(bookmark, false) : nullptr;
  // A choice that is no longer offered is replaced by the application at 255, which
  // OffersAlternateControl lets through for any network that has it.
  if (!recalled) recalled = Applications->ApplicationByAddress(255, false);
  SetAlternateApplication(recalled);
}

bool TPU_WHAA::CodesMatchIRRemote(const TIRCodeTable& Codes) {
  // Too few keys count as no match, which also keeps the loop within the collection.
  if (IRKeyCodes->GetCount() < IRKeyCount) return false;
  for (int i = 0; i < IRKeyCount; ++i)
    if (IRKeyCodes->GetItem(i)->GetKeyCode() != Codes[static_cast<size_t>(i)]) return false;
  return true;
}

// Setting the type can fire HandleIRRemoteTypeChange, which copies the table just matched, so the
// codes keep their values. Codes that match neither table lead to rtOther and leave the
// manufacturer code alone.
void TPU_WHAA::SelectMatchingIRRemote() {
  if (CodesMatchIRRemote(IRRemote7480Codes())) {
    SetIRRemoteType(rt7480);
    SetIRManufacturerCode(0);
  } else if (CodesMatchIRRemote(IRRemoteAmpCodes())) {
    SetIRRemoteType(rtAmpIRRemote);
    SetIRManufacturerCode(0);
  } else {
    SetIRRemoteType(rtOther);
  }
}

void TPU_WHAA::HandleKeyCodeChanged() {
  // Copying a known remote's table changes one key at a time; the type it
  // set holds once all are copied.
  if (FApplyingRemote) return;
  SelectMatchingIRRemote();
}

void TPU_WHAA::HandleIRRemoteTypeChange() {
  const TIRRemoteType type = GetIRRemoteType();
  if (type == rtOther || FApplyingRemote) return;
  const TIRCodeTable& codes = type == rt7480 ? IRRemote7480Codes() : IRRemoteAmpCodes();
  // Without the flag the first copied key could leave a mix of old and new codes that matches
  // neither table, and the type would jump to rtOther in the middle of the copy.
  FApplyingRemote = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FApplyingRemote};
  for (int i = 0; i < IRKeyCodes->GetCount() && i < IRKeyCount; ++i)
    IRKeyCodes->GetItem(i)->SetKeyCode(codes[static_cast<size_t>(i)]);
  SetIRManufacturerCode(0);
}
