/*
 * Carries a wireless input unit's programming between its model objects (channels, blocks, keys,
 * key sets, scenes, indicators, remotes) and a set of named parameters that a unit or the database
 * holds. A load checks the ranges of the reply, builds the model from it in a fixed order and
 * clears the Edited flags, so that later flags stand for the user's changes. A save runs the other
 * way: WriteModel and SaveScenes encode the model into the same parameters, and Mark picks what a
 * changes-only save sends. The load also runs the save's writers once and remembers the outcome,
 * which lets a save put back what the unit held wherever nothing was edited. Scene commands share
 * one memory of 100 elements, and the packing helpers at the top lay them out for it.
 */
#include "QVA_TKelvoWirelessInputUnitMarloAgent.h"

#include <algorithm>
#include <optional>

#include "Commands/MarloObjectExceptions.h"
#include "Helpers/MarloEventPortScope.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_KelvoConversions.h"
#include "QVA_Log.h"
#include "QVA_LongAction.h"
#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_Strings.h"
#include "QVA_TStringList.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TKelvoWirelessInputUnitMarloAgent);

namespace {

// Stands for "none" wherever a group, level, offset or remote key is a byte, and also ends a
// scene's command pairs. A group numbered 255 is therefore treated as no group by the scene and
// key set loads.
constexpr int32_t NoEntry = 255;
// Scene vectors and their offsets live in the first 100 list elements.
constexpr int32_t SceneVectorSize = 100;
// Set in a scene's offset byte when its commands belong to the secondary application; the other
// seven bits are the offset. A secondary scene at offset 3 is stored as 131, and masking the bit
// out gives 3 again.
constexpr int32_t SecondaryBit = 0x80;
// Sizes the per-key parameter arrays. The index accessors return null outside 0 to 15, and
// SaveKeys stops here even if the unit has more keys.
constexpr int KeyCount = 16;

// Parameter names count keys from 1 while the code counts from 0: key 0 with "CommandLookup" gives
// "Key1CommandLookup".
std::string KeyParameter(int Key, const char* What) { return "Key" + IntToStr(Key + 1) + What; }

// What a save writes for scenes that no layout of the scene memory holds:
// no number, so it can never pass for a text the unit gave.
const char* const ScenesDoNotFit = "-";

// One scene's commands as the scene memory holds them: (group, level) pairs,
// ended by 255.
struct TSceneVectorBytes {
  // Ends up in the top bit of the scene's offset byte, not in the vector itself.
  bool Secondary = false;
  // Held without the end mark, which PackSceneVectors appends. The length is even, as group and
  // level are pushed together, and FitsAt relies on that to tell a group position from a level
  // position.
  std::vector<int32_t> Pairs;
};

// The result of a packing: the two lists as they go into SceneVectorOffset and SceneVector.
struct TSceneMemory {
  // One entry for each scene in scene order, with SecondaryBit already added.
  std::vector<int32_t> Offsets;
  // Grows while scenes are placed and is filled up with 255 to exactly SceneVectorSize elements at
  // the end.
  std::vector<int32_t> Vector;
};

// Whether Bytes (pairs then the end mark) can start at Offset of Memory:
// every element agrees with what Memory holds there already, and what runs
// past the memory's end is what a load reads there anyway (no pair starts
// there; a level there reads as 255; an end mark there is not needed).
bool FitsAt(const std::vector<int32_t>& Memory, const std::vector<int32_t>& Bytes, size_t PairElements,
            int32_t Offset) {
  // Compares element by element. With memory 1 2 3 4 255, the bytes 3 4 255 agree at offset 2, but
  // fail at offset 0 because 1 is not 3.
  for (size_t j = 0; j < Bytes.size(); ++j) {
    const int32_t at = Offset + int32_t(j);
    if (at >= SceneVectorSize) {
      // Only the end mark lies past the end here, and a load stops at the memory's end by itself.
      // One pair at offset 98 fills 98 and 99 and needs nothing more.
      if (j >= PairElements) return true;
      // The one element allowed past the end is a level at position 100, and only if it is 255. At
      // offset 99 the pair (5, 255) fits because the load's default supplies that 255, while (5,
      // 10) does not.
      if (j % 2 == 0 || at > SceneVectorSize || Bytes[j] != NoEntry) return false;
      continue;
    }
    // Positions the memory has not reached yet agree with anything: PackSceneVectors appends those
    // elements afterwards.
    if (at < int32_t(Memory.size()) && Memory[size_t(at)] != Bytes[j]) return false;
  }
  // Reached when the bytes, end mark included, lie wholly inside the 100 elements or agree with
  // what is there.
  return true;
}

// The scenes laid into the memory a load reads, each after the one before;
// with Share, each where the memory already holds its commands when it can
// (scenes alike share their place, as a load gives every scene of a shared
// offset the same commands). Nothing when they do not fit.
std::optional<TSceneMemory> PackSceneVectors(const std::vector<TSceneVectorBytes>& Vectors, bool Share) {
  TSceneMemory memory;
  // Scenes are placed in order and never moved again, so an early scene can be shared by a later
  // one but not the reverse. With sharing, scenes (1,2)(3,4) and then (3,4) get offsets 0 and 2,
  // and the second adds no elements.
  for (const TSceneVectorBytes& v : Vectors) {
    std::vector<int32_t> bytes = v.Pairs;
    // A scene without commands is still one element, the end mark, so it needs a place like any
    // other.
    bytes.push_back(NoEntry);
    std::optional<int32_t> offset;
    // Without sharing the search starts at the current end and so makes a single attempt there.
    // With sharing it tries offsets from 0 upwards and takes the first that fits, which may
    // overlap the tail of the memory. An offset of 100 or more is refused, as a load skips it.
    for (int32_t at = Share ? 0 : int32_t(memory.Vector.size());
         at <= int32_t(memory.Vector.size()) && at < SceneVectorSize && !offset; ++at)
      if (FitsAt(memory.Vector, bytes, v.Pairs.size(), at)) offset = at;
    // One scene without a place fails the whole packing; no partial layout is handed back.
    if (!offset) return std::nullopt;
    // Appends just the part that the memory does not hold yet. For three bytes placed at offset 3
    // of a five-element memory, j starts at 2 and one element is added. The subtraction cannot go
    // below zero, because the offset is never beyond the current end.
    for (size_t j = memory.Vector.size() - size_t(*offset); j < bytes.size(); ++j)
      if (*offset + int32_t(j) < SceneVectorSize) memory.Vector.push_back(bytes[j]);
    // The offset is below 100 and so fits under bit 7, which leaves the sum free of carries.
    memory.Offsets.push_back(*offset + (v.Secondary ? SecondaryBit : 0));
  }
  // The unused rest becomes 255, so the list has its full length whatever the number of scenes.
  memory.Vector.resize(size_t(SceneVectorSize), NoEntry);
  return memory;
}

}  // namespace

// ---------------------------------------------------------------------------

int32_t T4BitIntArrayMarloAttribute::AsArray4BitInteger(int Index, int32_t Default) {
  // Two 4-bit values share one list element, the even index in the low half and the odd one in the
  // high half. With element 1 at 0x5A, index 2 gives 10 and index 3 gives 5. Default stands for
  // the whole element, so a default of 0x21 gives 1 for even and 2 for odd indexes.
  const int32_t item = AsArrayInteger(Index / 2, Default);
  return Index % 2 ? (item >> 4) & 0x0F : item & 0x0F;
}

void T4BitIntArrayMarloAttribute::SetArray4BitInteger(int Index, int32_t Value) {
  // The neighbour in the same element has to survive, so the element is read first and half of it
  // is kept. Writing 7 at index 3 turns 0x5A into 0x7A, at index 2 into 0x57. An element not there
  // yet counts as 0, and only the low four bits of Value are used.
  const int32_t item = AsArrayInteger(Index / 2, 0);
  SetArrayInteger(Index / 2, Index % 2 ? (Value & 0x0F) * 16 + (item & 0x0F) : (Value & 0x0F) + (item & 0xF0));
}

// ---------------------------------------------------------------------------

TKelvoWirelessInputUnitMarloAgent::TKelvoWirelessInputUnitMarloAgent() {
  // The attributes are created against this manager, and CheckServerValues and ModelParameters
  // later walk it. A parameter added here is thereby range checked, if it is an integer list, and
  // takes part in the remembering of what was read without being named there.
  TAttributeManager* am = GetAttributeManager();
  const std::string none;
  // The names are the keys under which a parameter is exchanged, so they must stay exactly as
  // spelled. The last argument tells whether the parameter may be written; those with false are
  // read for the model and the checksum but not sent.
  auto integer = [&](const std::string& Name, bool Writable) {
    return new TIntegerMarloAttribute(am, Name, none, Writable);
  };
  auto boolean = [&](const std::string& Name, bool Writable) {
    return new TBooleanMarloAttribute(am, Name, none, Writable);
  };
  auto list = [&](const std::string& Name, bool Writable = true) {
    return new TIntArrayMarloAttribute(am, Name, none, Writable);
  };
  auto flags = [&](const std::string& Name) { return new TBooleanArrayMarloAttribute(am, Name, none, true); };
  Manufacturer = integer("Manufacturer", false);
  ModelName = new TMarloAttribute(am, "ModelName", none, false);
  InstalledKeys = integer("InstalledKeys", false);
  InstalledChannels = integer("InstalledChannels", false);
  ChannelRelayMask = integer("ChannelRelayMask", false);
  ChannelRelayDelay = integer("ChannelRelayDelay", false);
  AllowFactoryClear = boolean("AllowFactoryClear", false);
  FeatureSet = integer("FeatureSet", false);
  KeyControlModifier = integer("KeyControlModifier", false);
  TemperatureThreshold = integer("TemperatureThreshold", false);
  LearnAllowed = boolean("LearnAllowed", true);
  LearnMasterMode = boolean("LearnMasterMode", true);
  LearnNetworkAllowed = boolean("LearnNetworkAllowed", true);
  LearnedFlag = boolean("LearnedFlag", true);
  DefaultDNCYCTimer = integer("DefaultDNCYCTimer", true);
  StatusRequestInterval = integer("StatusRequestInterval", true);
  Password = new TStringMarloAttribute(am, "Password", none, true);
  KeyDebounceDuration = integer("KeyDebounceDuration", true);
  KeyDoubleClickDuration = integer("KeyDoubleClickDuration", true);
  KeyLongPressDuration = integer("KeyLongPressDuration", true);
  KeyExtraLongPressDuration = integer("KeyExtraLongPressDuration", true);
  KeyMaskAllowed = boolean("KeyMaskAllowed", true);
  KeyMaskSave = boolean("KeyMaskSave", true);
  KeyCurrentMask = integer("KeyCurrentMask", true);
  // Array index 0 holds KeyEnableMask1; LoadKeyMask adds the same 1 when it hands the masks to the
  // unit.
  for (int i = 0; i < 4; ++i) KeyEnableMask[i] = integer("KeyEnableMask" + IntToStr(i + 1), true);
  KeyMaskNetworkVariable = integer("KeyMaskNetworkVariable", true);
  KeyMaskNetworkVariableLevels = list("KeyMaskNetworkVariableLevels");
  KeyOffsetAllowed = integer("KeyOffsetAllowed", true);
  KeyOffsetSave = integer("KeyOffsetSave", true);
  KeyCurrentOffset = integer("KeyCurrentOffset", true);
  KeyOffsetNetworkVariable = integer("KeyOffsetNetworkVariable", true);
  KeyOffsetNetworkVariableLevels = list("KeyOffsetNetworkVariableLevels");
  KeyOffsets = list("KeyOffsets");
  IndicatorBrightnessActivity = integer("IndicatorBrightnessActivity", true);
  IndicatorBrightnessBackground = integer("IndicatorBrightnessBackground", true);
  IndicatorBrightnessNightlight = integer("IndicatorBrightnessNightlight", true);
  IndicatorBrightnessActivityTimeout = integer("IndicatorBrightnessActivityTimeout", true);
  IndicatorBrightnessActivityGroup = integer("IndicatorBrightnessActivityGroup", true);
  IndicatorBrightnessBackgroundGroup = integer("IndicatorBrightnessBackgroundGroup", true);
  IndicatorBrightnessNightlightGroup = integer("IndicatorBrightnessNightlightGroup", true);
  OutputMinimumLevel = list("OutputMinimumLevel");
  OutputMaximumLevel = list("OutputMaximumLevel");
  OutputGroup = list("OutputGroup");
  OutputLevelThreshold = list("OutputLevelThreshold");
  OutputMapping = list("OutputMapping");
  OutputLevelSaved = list("OutputLevelSaved");
  OutputLevelSave = boolean("OutputLevelSave", true);
  OutputLevelRestore = boolean("OutputLevelRestore", true);
  OutputGroupSecondary = flags("OutputGroupSecondary");
  // Each of these lists has one element for each event of its key, addressed as (key, event) by
  // the byte accessors further down.
  for (int k = 0; k < KeyCount; ++k) KeyCommandLookup[k] = list(KeyParameter(k, "CommandLookup"));
  for (int k = 0; k < KeyCount; ++k) KeyParameter1[k] = list(KeyParameter(k, "Parameter1"));
  for (int k = 0; k < KeyCount; ++k) KeyParameter2[k] = list(KeyParameter(k, "Parameter2"));
  // Read with the rest; the unit's macro pool is never written from here.
  KeyMacroPool = list("KeyMacroPool", false);
  // One flag for each input block: the blocks this key is associated with.
  for (int k = 0; k < KeyCount; ++k) KeyBlockMap[k] = flags(KeyParameter(k, "BlockMap"));
  BlockGroupSecondary = flags("BlockGroupSecondary");
  BlockGroup = list("BlockGroup");
  BlockMemory1 = list("BlockMemory1");
  BlockMemory2 = list("BlockMemory2");
  BlockExpiryCommand = list("BlockExpiryCommand");
  BlockExpiryParameter1 = list("BlockExpiryParameter1");
  BlockExpiryParameter2 = list("BlockExpiryParameter2");
  IndicatorControlByte = list("IndicatorControlByte");
  IndicatorInformationSource = list("IndicatorInformationSource");
  // Packs two keys into each element, unlike the other indicator lists, so it must be read and
  // written through the 4-bit methods.
  IndicatorColourControl = new T4BitIntArrayMarloAttribute(am, "IndicatorColourControl", none, true);
  IndicatorLowerLimit = list("IndicatorLowerLimit");
  IndicatorUpperLimit = list("IndicatorUpperLimit");
  SceneTriggerGroup = list("SceneTriggerGroup");
  SceneTriggerLevel = list("SceneTriggerLevel");
  SceneTriggerRate = list("SceneTriggerRate");
  SceneVectorOffset = list("SceneVectorOffset");
  SceneVector = list("SceneVector");
  // Four bytes, lowest first; LoadRemote and SaveRemote turn them into one number and back.
  RemoteIdentity[0] = list("Remote1Identity");
  RemoteIdentity[1] = list("Remote2Identity");
  RemoteKeyMap[0] = list("Remote1KeyMap");
  RemoteKeyMap[1] = list("Remote2KeyMap");
  InstallSWNumber = list("InstallSWNumber");
}

TKelvoWirelessInputUnit* TKelvoWirelessInputUnitMarloAgent::GetKelvoUnit() {
  // The agent works on a general object reference; the cast makes sure that it is the unit class
  // these methods need, and the assertion stops a wrong pairing before its pointer is used.
  auto* unit = dynamic_cast<TKelvoWirelessInputUnit*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TKelvoWirelessInputUnit");
  return unit;
}

// ---------------------------------------------------------------------------
// Key parameters by index

TIntArrayMarloAttribute* TKelvoWirelessInputUnitMarloAgent::KeyCommandLookupByKeyIdx(int Key) {
  // An index outside the array gives null, which Element and SetElement accept. Callers may
  // therefore loop over a unit's own key count even when it is larger than KeyCount.
  return Key >= 0 && Key < KeyCount ? KeyCommandLookup[Key] : nullptr;
}
TIntArrayMarloAttribute* TKelvoWirelessInputUnitMarloAgent::KeyFirstParameterByKeyIdx(int Key) {
  return Key >= 0 && Key < KeyCount ? KeyParameter1[Key] : nullptr;
}
TIntArrayMarloAttribute* TKelvoWirelessInputUnitMarloAgent::KeySecondParameterByKeyIdx(int Key) {
  return Key >= 0 && Key < KeyCount ? KeyParameter2[Key] : nullptr;
}
TBooleanArrayMarloAttribute* TKelvoWirelessInputUnitMarloAgent::KeyBlockByKeyIdx(int Key) {
  return Key >= 0 && Key < KeyCount ? KeyBlockMap[Key] : nullptr;
}

namespace {
// Both a missing list and a missing element read as 0.
int32_t Element(TIntArrayMarloAttribute* List, int Index) { return List ? List->AsArrayInteger(Index, 0) : 0; }
void SetElement(TIntArrayMarloAttribute* List, int Index, int32_t Value) {
  // A write for a key without a list is dropped silently, the counterpart of reading 0.
  if (List) List->SetArrayInteger(Index, Value);
}
}  // namespace

int32_t TKelvoWirelessInputUnitMarloAgent::GetKeyCommandByte(int Key, int Event) {
  // Event is the position within the key's list, from 0 to WirelessKeyEventCount - 1 in the loops
  // of LoadKeys and SaveKeys.
  return Element(KeyCommandLookupByKeyIdx(Key), Event);
}
int32_t TKelvoWirelessInputUnitMarloAgent::GetKeyParam1Byte(int Key, int Event) {
  return Element(KeyFirstParameterByKeyIdx(Key), Event);
}
int32_t TKelvoWirelessInputUnitMarloAgent::GetKeyParam2Byte(int Key, int Event) {
  return Element(KeySecondParameterByKeyIdx(Key), Event);
}
bool TKelvoWirelessInputUnitMarloAgent::GetKeyBlockMapBit(int Key, int Block) {
  TBooleanArrayMarloAttribute* map = KeyBlockByKeyIdx(Key);
  // A key without a map is associated with no block.
  return map && map->AsArrayBoolean(Block, false);
}
void TKelvoWirelessInputUnitMarloAgent::SetKeyCommandByte(int Key, int Event, int32_t Value) {
  SetElement(KeyCommandLookupByKeyIdx(Key), Event, Value);
}
void TKelvoWirelessInputUnitMarloAgent::SetKeyParam1Byte(int Key, int Event, int32_t Value) {
  SetElement(KeyFirstParameterByKeyIdx(Key), Event, Value);
}
void TKelvoWirelessInputUnitMarloAgent::SetKeyParam2Byte(int Key, int Event, int32_t Value) {
  SetElement(KeySecondParameterByKeyIdx(Key), Event, Value);
}
void TKelvoWirelessInputUnitMarloAgent::SetKeyBlockMapBit(int Key, int Block, bool Value) {
  if (TBooleanArrayMarloAttribute* map = KeyBlockByKeyIdx(Key)) map->SetArrayBoolean(Block, Value);
}

TKELVOApplication* TKelvoWirelessInputUnitMarloAgent::ApplicationByAppType(bool Secondary) {
  TKelvoWirelessInputUnit* unit = GetKelvoUnit();
  // The secondary application may be null, so callers check the result or pass it through GroupIn,
  // which copes with null.
  return Secondary ? unit->GetApplication2Object() : unit->GetApplicationObject();
}

// ---------------------------------------------------------------------------
// Loading

void TKelvoWirelessInputUnitMarloAgent::AgentLoad(const TVerbs& Verbs) {
  // The voltage query reads none of this agent's parameters, so neither the base load nor CRCMode
  // is touched.
  if (IsInVerbs("NetVoltage", Verbs)) return;
  // Has to run before the base load, and fetches one parameter in a session of its own if none is
  // open.
  if (IsInVerbs("GetSelectedKeySet", Verbs)) LoadSelectedKeySetOffset();
  // Also true for a load from the database, unlike in AgentSave, where a database save switches it
  // off.
  CRCMode = IsInVerbs("ProgrammingParameters", Verbs);
  // Stays null unless programming is read from the unit itself; only then is the communicator
  // handed to the scope, which lasts until the base load has returned or thrown.
  TMarloCommunicator* quiet = nullptr;
  if (IsInVerbs("ProgrammingParameters", Verbs) && !IsInVerbs("Database", Verbs)) quiet = Marlo();
  TEventPortClosedScope closed(quiet);
  TKelvoWirelessUnitMarloAgent::AgentLoad(Verbs);
}

void TKelvoWirelessInputUnitMarloAgent::LoadSelectedKeySetOffset() {
  TKelvoWirelessInputUnit* unit = GetKelvoUnit();
  // Remembers whether the session is ours. One that was already open is used and left open for its
  // owner.
  bool opened = false;
  try {
    if (!unit->GetIsInProgrammingSession()) {
      // The lock comes first and the flag is set directly after it, so that a stop or failure
      // during the slower load still reaches the unlock in the handler.
      unit->StorageLoad(TVerbs{"ProgrammingLock"});
      opened = true;
      TLongAction::SafePoint();
      unit->StorageLoad(TVerbs{"ProgrammingLoad"});
    }
    // A read stopped by the user ends its session here, as after a failure.
    TLongAction::SafePoint();
    // An empty answer keeps the offset the unit object already has; anything else must be a number
    // from 0 to 255, or the handler resets it to 0.
    const std::string answer = ParameterProgrammingGetOne(false, "KeyCurrentOffset");
    if (!answer.empty()) unit->CurrentKeySetOffset = ServerNumber("KeyCurrentOffset", answer, 0, 255);
    // A failure here also lands in the handler, which sets the offset to 0 and tries the unlock
    // once more.
    if (opened) unit->StorageLoad(TVerbs{"ProgrammingUnlock"});
  } catch (const std::exception&) {
    // The key set shown is only a convenience: start from the first one,
    // and leave no session or lock of ours behind.
    LogCaughtException("Reading the unit's current key set");
    unit->CurrentKeySetOffset = 0;
    if (opened) {
      // The second unlock has its own handler, so that its failure is logged and does not leave
      // this method: the load that called it goes on.
      try {
        unit->StorageLoad(TVerbs{"ProgrammingUnlock"});
      } catch (const std::exception&) {
        LogCaughtException("Closing the session of the key-set read");
      }
    }
  }
}

void TKelvoWirelessInputUnitMarloAgent::CheckServerValues() {
  // The base class checks its own parameters first; what follows adds the rules for the lists of
  // this agent. A value out of range is rejected here, before the model is changed.
  TKelvoWirelessUnitMarloAgent::CheckServerValues();
  // Every byte list holds bytes; the checksum list holds one 16-bit number.
  TAttributeManager* am = GetAttributeManager();
  // Going through the manager rather than naming the lists keeps newly added ones covered. The
  // checksum list is left out because its number may exceed 255, and gets its own range below.
  for (int i = 0; i < am->GetCount(); ++i)
    if (auto* list = dynamic_cast<TIntArrayMarloAttribute*>(am->GetItem(i)); list && list != InstallSWNumber)
      ServerNumbers(list->GetName(), list->GetAsString(), 0, 255);
  ServerNumbers("InstallSWNumber", InstallSWNumber->GetAsString(), 0, 0xFFFF);
  // The key timings count steps of 16 ms, 0 to 1008 ms.
  for (TIntegerMarloAttribute* timing : {KeyDebounceDuration, KeyDoubleClickDuration, KeyLongPressDuration})
    if (!timing->GetAsString().empty()) ServerNumber(timing->GetName(), timing->GetAsString(), 0, 63);
  // Comes last, as it reads the offsets and applications as numbers whose lists have been looked
  // at before.
  CheckSceneApplications();
}

// The scenes live in the trigger control application and each names the
// unit's primary or secondary application: what they name must be there,
// judged on the reply alone, before the base load makes any application.
void TKelvoWirelessInputUnitMarloAgent::CheckSceneApplications() {
  // A reply without scene offsets needs no trigger application at all, just as LoadScenes builds
  // no scenes from it.
  if (SceneVectorOffset->GetAsString().empty()) return;
  // An empty "Application" is read as 255, as the base load reads it.
  const std::vector<int32_t> applications =
      Trim(Application->GetAsString()).empty() ? std::vector<int32_t>{255}
                                                 : ServerNumbers("Application", Application->GetAsString(), 0, 255);
  // The trigger application may come from either side: the network has it already, or the reply's
  // own application list names it. LoadScenes later looks it up through the network without a null
  // check on that network, which this test makes sure exists.
  TKelvoNetwork* network = GetKelvoUnit()->GetNetwork();
  const bool named = std::find(applications.begin(), applications.end(), TriggerControlApplication) !=
                     applications.end();
  if (!network || (!named && !network->Applications->FindApplicationByAddress(TriggerControlApplication)))
    throw EMarloUnitParameterFormatError("Error loading scenes: TriggerControlApplication not defined");
  for (int32_t offset : ServerNumbers("SceneVectorOffset", SceneVectorOffset->GetAsString(), 0, 255)) {
    // The same entries are passed over as in LoadScenes, so that an unused slot cannot cause a
    // refusal. For example 255 is no scene, and 230 is offset 102 with the secondary bit, beyond
    // the memory.
    if (offset == NoEntry || (offset & ~SecondaryBit) >= SceneVectorSize) continue;
    // Counts the applications the unit must name. Offset byte 131 is a secondary scene and needs
    // two entries in the list, offset byte 3 needs one.
    const size_t needed = (offset & SecondaryBit) ? 2 : 1;
    if (applications.size() < needed)
      throw EMarloUnitParameterFormatError("SceneVectorOffset \"" + SceneVectorOffset->GetAsString() +
                                           "\" names an application the unit does not have");
  }
}

void TKelvoWirelessInputUnitMarloAgent::AfterLoadProgrammingInformation() {
  // The steps below depend on their order. Channel counts and applications come first; scenes and
  // blocks must exist before the keys that refer to them; indicators ask whether their key is a
  // scene key; and the key mask takes its levels from the group that the key set load chose.
  TKelvoWirelessUnitMarloAgent::AfterLoadProgrammingInformation();
  TKelvoWirelessInputUnit* unit = GetKelvoUnit();
  // Comes before the key test, which looks at the collections the unit has after it.
  unit->Init();
  // What the reply names must exist before anything is built from it.
  if (unit->InputKeys->GetCount() == 0) throw EMarloUnitParameterFormatError("Assertion failure");
  LoadUnitSettings(unit);
  LoadChannels(unit);
  LoadScenes(unit);
  // Taken right after the scenes are loaded and before the user can change them. The writer is the
  // one a save uses, so both go through the same encoding and packing.
  unit->ScenesAsRead.Remember(SceneParameters(), [this, unit] { WriteScenes(unit); });
  LoadBlocks(unit);
  LoadKeys(unit);
  LoadKeySets(unit);
  LoadKeyMask(unit);
  LoadIndicators(unit);
  LoadRemotes();
  // Needs keys and scenes together, so it waits until both are loaded. Its error text also quotes
  // the command list as it was read, which the clearing just below would remove.
  CheckSceneKeys(unit);
  // The scene lists and the checksum are not in this set; the scenes were remembered on their own
  // above.
  const std::vector<TQVAAttribute*> parameters = ModelParameters();
  unit->ParametersAsRead.Remember(parameters, [&] {
    // Written as a save writes them, on parameters holding nothing read:
    // a flag keeps the text it read only until then.
    for (TQVAAttribute* parameter : parameters) parameter->Clear();
    // Included because the writer has to fill these parameters again too after the clearing, not
    // just those of WriteModel.
    WriteRadioParameters();
    WriteModel(unit);
  });
}

// The scene key rules the dialog's save applies: a unit that breaks them
// is refused as it loads, rather than opened for a save that would refuse it.
void TKelvoWirelessInputUnitMarloAgent::CheckSceneKeys(TKelvoWirelessInputUnit* Unit) {
  int key = 0;
  // The two checks run in turn and stop at the first problem; each reports the key it concerns
  // through the pointer. An empty text means the rule holds.
  std::string problem = Unit->SceneKeyWithoutScene(&key);
  if (problem.empty()) problem = Unit->SceneKeyWithoutSceneGroups(&key);
  if (problem.empty()) return;
  // The key index is brought into the range of the array before it is used, since it serves here
  // just to quote the command list in the message.
  auto* lookup = KeyCommandLookup[static_cast<size_t>(key % KeyCount)];
  throw EMarloUnitParameterFormatError(lookup->GetName() + " \"" + lookup->GetAsString() + "\" with SceneVectorOffset \"" +
                                       SceneVectorOffset->GetAsString() + "\": " + problem);
}

TKelvoGroup* TKelvoWirelessInputUnitMarloAgent::EnableControlGroup(int32_t Address) {
  TKelvoNetwork* network = GetKelvoUnit()->GetNetwork();
  // A group the network lacks is made on the spot, so the result is null only without a network or
  // if no group could be made.
  return network ? network->GetEnableControlApplication()->Groups->FindOrCreateGroupByAddress(Address) : nullptr;
}

TLevel* TKelvoWirelessInputUnitMarloAgent::LevelOf(TKelvoGroup* Group, int32_t Address) {
  // A level the project lacks is made in memory: reading a unit stores nothing.
  return Group ? Group->Levels->LevelByAddress(Address) : nullptr;
}

namespace {

// Clears what a load set, so that afterwards the flags show the user's changes only.
void Loaded(std::initializer_list<TQVAAttribute*> Attributes) {
  // Must run after the setters of the same attributes. The save reads these flags to decide what a
  // changes-only save sends, so an attribute left out here would count as a user change.
  for (TQVAAttribute* a : Attributes) a->Edited = false;
}

TKelvoGroup* GroupIn(TKELVOApplication* Application, int32_t Address) {
  // Null passes through, so callers can hand over a secondary application that the unit lacks and
  // get no group. Address 255 is looked up like any other and yields a group object with that
  // address.
  return Application ? Application->Groups->FindOrCreateGroupByAddress(Address) : nullptr;
}

}  // namespace

void TKelvoWirelessInputUnitMarloAgent::LoadUnitSettings(TKelvoWirelessInputUnit* Unit) {
  // Sets what the unit reports; the next line compares it with the key count of the model, and a
  // difference is recorded but does not stop the load.
  Unit->SetInstalledKeys(InstalledKeys->AsInteger());
  Unit->InstalledKeysMismatch = Unit->GetInstalledKeys() != Unit->GetKeyCount();
  const int32_t channels = InstalledChannels->AsInteger();
  if (channels < 0 || channels > WirelessChannelSlots) {
    // More channels than the unit's lists hold: the model keeps its own,
    // as it keeps its own keys, and the dialog says the unit is odd.
    Unit->SetInstalledChannels(Unit->Channels->GetCount());
    Unit->InstalledChannelsMismatch = true;
  } else {
    // A count within the lists is accepted, and the model's collection is resized to it if it
    // differs. With 4 channels in the model and 2 reported, two remain and the mismatch is noted.
    // LoadChannels relies on this having happened.
    Unit->SetInstalledChannels(channels);
    if (Unit->Channels->GetCount() != channels) {
      Unit->Channels->SetCount(channels);
      Unit->InstalledChannelsMismatch = true;
    }
  }
  // From here on values are copied one by one. What is read-only here, such as the manufacturer,
  // is copied too, because SaveUnitSettings writes it back into the parameters for the database
  // and the checksum.
  Unit->Manufacturer->SetAsInteger(Manufacturer->AsInteger());
  Unit->ModelName->SetAsString(ModelName->GetAsString());
  Unit->ChannelRelayDelay->SetAsInteger(ChannelRelayDelay->AsInteger());
  Unit->AllowFactoryClear->SetAsBoolean(AllowFactoryClear->AsBoolean());
  Unit->SetFeatureSet(FeatureSet->AsInteger());
  Unit->KeyControlModifier->SetAsInteger(KeyControlModifier->AsInteger());
  Unit->TemperatureThreshold->SetAsInteger(TemperatureThreshold->AsInteger());
  Unit->LearnAllowed->SetAsBoolean(LearnAllowed->AsBoolean());
  Unit->LearnMasterMode->SetAsBoolean(LearnMasterMode->AsBoolean());
  Unit->LearnNetworkAllowed->SetAsBoolean(LearnNetworkAllowed->AsBoolean());
  Unit->LearnedFlag->SetAsBoolean(LearnedFlag->AsBoolean());
  Unit->DefaultDNCYCTimer->SetAsInteger(DefaultDNCYCTimer->AsInteger());
  Unit->StatusRequestInterval->SetAsInteger(StatusRequestInterval->AsInteger());
  Unit->Password->SetAsString(Password->GetAsString());
  Unit->SetOutputLevelSave(OutputLevelSave->AsBoolean());
  Unit->SetOutputLevelRestore(OutputLevelRestore->AsBoolean());
  // A unit of feature set 1 may not have its programming changed from here.
  if (Unit->GetFeatureSet() == 1) Unit->ReadOnlyProgramming = true;
  Unit->KeyDebounceDuration->SetAsInteger(KeyDebounceDuration->AsInteger());
  Unit->KeyDoubleClickDuration->SetAsInteger(KeyDoubleClickDuration->AsInteger());
  Unit->KeyLongPressDuration->SetAsInteger(KeyLongPressDuration->AsInteger());
  // This one goes through the unit's internal representation and not the plain integer;
  // SaveUnitSettings reads it back with the matching getter, and the two must stay a pair.
  Unit->KeyExtraLongPressDuration->SetUnitInternalIntegerValue(KeyExtraLongPressDuration->AsInteger());
  // The checksum is a list of one number, so element 0 is all there is; without it the value is 0.
  Unit->SetInstallSWNumber(InstallSWNumber->AsArrayInteger(0, 0));
}

void TKelvoWirelessInputUnitMarloAgent::LoadChannels(TKelvoWirelessInputUnit* Unit) {
  // One bit for each channel, channel 0 lowest. A mask of 5 (binary 0101) makes channels 0 and 2
  // relays and channels 1 and 3 dimmers.
  const int32_t relays = ChannelRelayMask->AsInteger();
  // Bounded by both counts, as is the loop in SaveChannels, so a unit with odd counts cannot lead
  // past the collection.
  for (int i = 0; i < Unit->Channels->GetCount() && i < Unit->GetInstalledChannels(); ++i) {
    TWirelessChannel* channel = Unit->Channels->GetItem(i);
    const bool secondary = OutputGroupSecondary->AsArrayBoolean(i, false);
    channel->SetOutputType((relays >> i) & 1 ? wotRelay : wotDimmer);
    channel->SetApplicationType(secondary ? uapSecondary : uapPrimary);
    // The group is looked up in the application that the channel's flag chose, since the same
    // address in the other application is a different group. A missing element reads as 255.
    channel->SetGroup(GroupIn(ApplicationByAppType(secondary), OutputGroup->AsArrayInteger(i, NoEntry)));
    channel->SetDimmingCurve(IntegerAsWirelessChannelDimmingCurve(OutputMapping->AsArrayInteger(i, 0)));
    // The defaults for a list that is too short are the full range: minimum 1, maximum 255,
    // threshold 1 and saved level 0. SaveChannels writes the same four values for slots without a
    // channel.
    channel->SetMinimumLevel(OutputMinimumLevel->AsArrayInteger(i, 1));
    channel->SetMaximumLevel(OutputMaximumLevel->AsArrayInteger(i, 255));
    channel->SetThresholdLevel(OutputLevelThreshold->AsArrayInteger(i, 1));
    channel->SetSavedLevel(OutputLevelSaved->AsArrayInteger(i, 0));
    Loaded({channel->OutputType, channel->ApplicationType, channel->Group, channel->DimmingCurve, channel->MinimumLevel,
            channel->MaximumLevel, channel->ThresholdLevel, channel->SavedLevel});
  }
}

void TKelvoWirelessInputUnitMarloAgent::LoadScenes(TKelvoWirelessInputUnit* Unit) {
  TOrvinSceneDirector* director = Unit->GetSceneDirector();
  // Scenes go before the vectors, because each scene refers to one. Clearing both also makes a
  // repeated load start from nothing.
  director->Scenes->Clear();
  director->Vectors->Clear();
  if (!SceneVectorOffset->GetAsString().empty()) {
    for (int32_t o : ServerNumbers("SceneVectorOffset", SceneVectorOffset->GetAsString(), 0, 255)) {
      // Unused slots are filled with 255 by WriteScenes and produce no vector.
      if (o == NoEntry) continue;
      // Separates the place from the application bit: 131 gives offset 3 in the secondary
      // application. Offsets of 100 or more point outside the memory and are passed over, as in
      // CheckSceneApplications.
      const int32_t offset = o & ~SecondaryBit;
      if (offset >= SceneVectorSize) continue;
      // Each offset gets a vector object of its own, even if two scenes share a place in the
      // memory, so that editing one of them does not change the other.
      TOrvinSceneVector* vector = director->Vectors->Add();
      const bool secondary = (o & SecondaryBit) != 0;
      vector->ApplicationType = secondary ? 1 : 0;
      TKELVOApplication* application = ApplicationByAppType(secondary);
      // Walks the pairs from the scene's offset. For 10 200 11 0 255 that gives group 10 at level
      // 200 and group 11 at level 0, and then stops. A scene running to the memory's end stops
      // there without an end mark.
      for (int32_t at = offset; at < SceneVectorSize; at += 2) {
        const int32_t group = SceneVector->AsArrayInteger(at, NoEntry);
        // For a pair that starts on the last element, this index is 100 and the default 255
        // becomes the level. FitsAt allows exactly this case when it packs.
        const int32_t level = SceneVector->AsArrayInteger(at + 1, NoEntry);
        // Only a group of 255 ends the scene. A level of 255 is an ordinary value and must not be
        // tested here.
        if (group == NoEntry) break;
        TOrvinSceneCommand* command = vector->Commands->Add();
        command->SetGroup(GroupIn(application, group));
        command->SetLevel(level);
      }
    }
    TKELVOApplication* trigger = Unit->GetNetwork()->Applications->FindApplicationByAddress(TriggerControlApplication);
    // One scene for each vector, in the same order; the index also picks the scene's trigger
    // group, level and rate.
    for (int i = 0; i < director->Vectors->GetCount(); ++i) {
      TOrvinScene* scene = director->Scenes->Add();
      // Brackets the changes to this one scene until the end of the loop body.
      TUpdateScope bracket(scene);
      scene->SetVector(director->Vectors->GetItem(i));
      TKelvoGroup* enable = GroupIn(trigger, SceneTriggerGroup->AsArrayInteger(i, NoEntry));
      scene->SetEnableGroup(enable);
      // A level has meaning only inside a real trigger group, so none is looked up for a missing
      // group or for 255. A level of 255 is stored as no level, which NumberOf turns back into 255
      // on a save.
      if (enable && enable->GetAddressAsInteger() != NoEntry) {
        const int32_t level = SceneTriggerLevel->AsArrayInteger(i, NoEntry);
        scene->SetEnableGroupLevel(level == NoEntry ? nullptr : LevelOf(enable, level));
      }
      scene->SetRampRate(IntegerToKelvoRampRate(SceneTriggerRate->AsArrayInteger(i, 0)));
      Loaded({scene->EnableGroup, scene->EnableGroupLevel, scene->RampRate});
    }
  }
  // Adding the scenes above changes the collection. Left set, this flag would make SaveScenes take
  // the loaded scenes for edited ones and send the whole scene memory again.
  director->Scenes->Edited = false;
}

void TKelvoWirelessInputUnitMarloAgent::LoadEvent(TKeyEvent* Event, int32_t Command, int32_t Parameter1,
                                                  int32_t Parameter2) {
  // Decodes one event from three bytes. The command says what each of the two parameters means, so
  // it is resolved first and the parameters are stored in whichever field it asks for. EncodeEvent
  // must mirror each case added here.
  TKeyCommandFactory& commands = KeyCommandFactory();
  TKeyCommand* command = commands.GetKeyCommand(static_cast<TKeyCommandType>(ByteToCommandType(Command)));
  // A command byte the factory does not know becomes idle, so the event always has a command for
  // the switches below.
  if (!command) command = commands.GetKeyCommand(cmdIdle);
  Event->SetKeyCommand(command);
  // Collects just the attributes that this command sets, so that only their flags are cleared at
  // the end.
  std::vector<TQVAAttribute*> set = {Event->Command};
  switch (command->GetParameter1Type()) {
    case prmMacroOffset:
      Event->SetDataMacroNumber(Parameter1);
      set.push_back(Event->DataMacroNumber);
      break;
    case prmRampRate:
      Event->SetDataRampRate(IntegerToKelvoRampRate(Parameter1));
      set.push_back(Event->DataRampRate);
      break;
    case prmTimeLow:
      // The low byte of the time replaces the old value; the second switch adds the high byte to
      // it.
      Event->SetDataTimeSeconds(Parameter1);
      set.push_back(Event->DataTimeSeconds);
      break;
    case prmTargetLevel:
    case prmLevelDelta:
      Event->SetDataLevel(Parameter1);
      set.push_back(Event->DataLevel);
      break;
    case prmNWVariable:
      // The group must be set before the second parameter is decoded, because the level in that
      // parameter is looked up within this group.
      Event->SetDataGroup(EnableControlGroup(Parameter1));
      set.push_back(Event->DataGroup);
      break;
    case prmSceneCtrlBlk:
      Event->SetDataSceneBlock(Parameter1);
      set.push_back(Event->DataSceneBlock);
      break;
    default:
      break;
  }
  switch (command->GetParameter2Type()) {
    case prmRampRate:
      Event->SetDataRampRate(IntegerToKelvoRampRate(Parameter2));
      set.push_back(Event->DataRampRate);
      break;
    case prmTimeHigh:
      // Relies on the low byte stored by the first switch. Bytes 44 and 1 give 44 + 256 = 300
      // seconds.
      Event->SetDataTimeSeconds(Event->GetDataTimeSeconds() + 256 * Parameter2);
      set.push_back(Event->DataTimeSeconds);
      break;
    case prmNWVarValue:
      // A value of 255 means no level. Otherwise LevelOf returns null when the event has no group.
      Event->SetDataGroupLevel(Parameter2 == NoEntry ? nullptr : LevelOf(Event->GetDataGroup(), Parameter2));
      set.push_back(Event->DataGroupLevel);
      break;
    default:
      break;
  }
  for (TQVAAttribute* a : set) a->Edited = false;
}

void TKelvoWirelessInputUnitMarloAgent::LoadBlocks(TKelvoWirelessInputUnit* Unit) {
  for (int i = 0; i < Unit->InputBlocks->GetCount(); ++i) {
    TWirelessInputBlock* block = Unit->InputBlocks->GetItem(i);
    // Holds for the block's whole reload, its expiry event included.
    TUpdateScope bracket(block);
    const bool secondary = BlockGroupSecondary->AsArrayBoolean(i, false);
    // Set together with the group: LoadKeys copies both to a key that has this block as its only
    // one.
    block->SetApplicationType(secondary ? uapSecondary : uapPrimary);
    TKELVOApplication* application = Unit->GetChannelApplication(secondary);
    TKelvoGroup* group = GroupIn(application, BlockGroup->AsArrayInteger(i, NoEntry));
    // If the first lookup gives nothing, the group with address 255 stands in. Without an
    // application both lookups give null, and the block is left with no group.
    if (!group) group = GroupIn(application, NoEntry);
    block->SetGroup(group);
    block->SetMemory1(BlockMemory1->AsArrayInteger(i, 0));
    block->SetMemory2(BlockMemory2->AsArrayInteger(i, 0));
    // The expiry event uses the same three-byte form as a key event, so it shares the decoder; a
    // missing element reads as command 0.
    LoadEvent(block->GetExpiryEvent(), BlockExpiryCommand->AsArrayInteger(i, 0),
              BlockExpiryParameter1->AsArrayInteger(i, 0), BlockExpiryParameter2->AsArrayInteger(i, 0));
    Loaded({block->Group, block->ApplicationType, block->Memory2, block->Memory1, block->ExpiryEvent});
  }
}

void TKelvoWirelessInputUnitMarloAgent::LoadKeys(TKelvoWirelessInputUnit* Unit) {
  TOrvinMicroFunctionFactory& micro = OrvinMicroFunctionFactory();
  // LoadScenes must have filled this collection, since scene keys pick their scene from it by
  // position.
  TOrvinSceneCollection* scenes = Unit->GetSceneDirector()->Scenes;
  for (int k = 0; k < Unit->InputKeys->GetCount(); ++k) {
    // Every key exists by now: the window's events may be processed between them.
    if (k > 0) TLongAction::PumpIfDue();
    TWirelessInputKey* key = Unit->InputKeys->GetItem(k);
    TWirelessInputBlockReferenceCollection* blocks = key->GetAssociatedBlocks();
    // The association is rebuilt from the bits of the block map; clearing it first keeps a second
    // load from doubling the entries.
    blocks->Clear();
    for (int e = 0; e < WirelessKeyEventCount; ++e)
      LoadEvent(key->GetEvent(e), GetKeyCommandByte(k, e), GetKeyParam1Byte(k, e), GetKeyParam2Byte(k, e));
    for (int j = 0; j < Unit->InputBlocks->GetCount(); ++j)
      if (GetKeyBlockMapBit(k, j)) blocks->Append(Unit->InputBlocks->GetItem(j));
    // Appending sets this mark, and SaveKeys uses it to decide whether the block map is sent.
    blocks->Modified = false;
    // Only a key with exactly one block has a group that can be named. With none or several there
    // is no single answer, so the group is cleared and the application type is left as it was.
    if (blocks->GetCount() == 1) {
      key->SetApplicationType(blocks->GetItem(0)->GetApplicationType());
      key->SetGroup(blocks->GetItem(0)->GetGroup());
    } else {
      key->SetGroup(nullptr);
    }
    // The micro functions are set one after another, and between them the key is in a mixed state.
    // The lock covers that time, and the handler releases it before passing the exception on so
    // that the key does not stay locked.
    key->LockLoading();
    try {
      for (int e = 0; e < WirelessKeyEventCount; ++e) {
        TKeyCommand* command = key->GetEvent(e)->GetKeyCommand();
        // Derived from the commands decoded above, so the events must be loaded first; an event
        // without a command counts as idle.
        key->SetOrvinMicroFunction(e, micro.ItemByFunctionType(command ? command->GetCommandType() : cmdIdle));
      }
    } catch (...) {
      key->UnlockLoading();
      throw;
    }
    key->UnlockLoading();
    // Can be asked only now, once the events and micro functions are in place.
    if (key->GetIsSceneKey()) {
      int32_t sceneBlock = 0;
      for (int e = 0; e < WirelessKeyEventCount; ++e) {
        TKeyCommand* command = key->GetEvent(e)->GetKeyCommand();
        // The first event with a scene command decides, and its number is the position of the
        // scene. Later events of the same key are not looked at.
        if (command && command->IsSceneCommand()) {
          sceneBlock = key->GetEvent(e)->GetDataSceneBlock();
          break;
        }
      }
      // A number beyond the loaded scenes sets no scene here; CheckSceneKeys looks for scene keys
      // without a scene once the load is complete.
      if (sceneBlock < scenes->GetCount()) key->SetScene(scenes->GetItem(sceneBlock));
    }
    // The scene decides whether a lone scene set only triggers a remote scene.
    key->OrvinMacroFunctionRefresh();
  }
}

void TKelvoWirelessInputUnitMarloAgent::LoadKeySets(TKelvoWirelessInputUnit* Unit) {
  TKelvoGroup* control = EnableControlGroup(KeyOffsetNetworkVariable->AsInteger());
  Unit->SetKeySetControlGroup(control);
  // Address 255 is a group object too, but means that no group selects the key sets, so it needs a
  // test of its own beside the null test.
  const bool selectors = control && control->GetAddressAsInteger() != NoEntry;
  const int perSet = Unit->GetKeyCount();
  for (int s = 0; s < Unit->KeySets->GetCount(); ++s) {
    TWirelessKeySet* set = Unit->KeySets->GetItem(s);
    if (selectors) {
      const int32_t level = KeyOffsetNetworkVariableLevels->AsArrayInteger(s, 0);
      // Level 0 is a real selector for the first set only; for the later ones it marks a set not
      // in use and becomes the placeholder level. Stored levels 0 0 5 thus give level 0, the
      // placeholder and level 5. SaveKeySets writes the placeholder as 0 again.
      set->SetKeySetSelector(s == 0 || level != 0 ? LevelOf(control, level) : Unit->GetPlaceholderLevel());
    } else {
      set->SetKeySetSelector(nullptr);
    }
    // Without a control group too: what the load set is no change of the user's.
    set->KeySetSelector->Edited = false;
    set->AssociatedKeys->Clear();
    // The keys are dealt out in equal runs: with 4 keys to a set, set 2 gets keys 8 to 11. A
    // position without a key is left out, so the last sets may be shorter.
    for (int k = s * perSet; k < (s + 1) * perSet; ++k)
      if (TWirelessInputKey* key = Unit->InputKeys->GetItem(k)) set->AssociatedKeys->Append(key);
  }
  Unit->SetEnableKeySets(KeyOffsetAllowed->AsInteger() > 0);
  // The stored value has the opposite sense of the model's: 0 means the chosen key set is restored
  // at power up. SaveKeySets inverts it the same way.
  Unit->RestoreKeySetOnPowerup->SetAsBoolean(KeyOffsetSave->AsInteger() == 0);
  // Replaces whatever LoadSelectedKeySetOffset put there before, as the full programming has now
  // been read.
  Unit->CurrentKeySetOffset = KeyCurrentOffset->AsInteger();
  TWirelessKeySet* current = Unit->KeySetByOffset(Unit->CurrentKeySetOffset);
  if (Unit->RestoreKeySetOnPowerup->AsBoolean()) {
    // With restoring on, the first set is the one shown, and the set found by the offset becomes
    // the power-up choice. With restoring off, the offset names the set to show and there is no
    // power-up choice.
    Unit->SetSelectedKeySet(Unit->KeySets->GetCount() > 0 ? Unit->KeySets->GetItem(0) : nullptr);
    Unit->KeySetOnPowerUp->SetFlashObject(current);
  } else {
    // Keys are shown and programmed through a selected key set: an offset
    // that names none opens on the first.
    Unit->CurrentKeySetOffsetUnknown = !current && Unit->KeySets->GetCount() > 0;
    Unit->SetSelectedKeySet(current ? current : (Unit->KeySets->GetCount() > 0 ? Unit->KeySets->GetItem(0) : nullptr));
    Unit->KeySetOnPowerUp->SetFlashObject(nullptr);
  }
}

void TKelvoWirelessInputUnitMarloAgent::LoadKeyMask(TKelvoWirelessInputUnit* Unit) {
  // These two are read from the unit although SaveKeyMask writes them switched off; the saved-mask
  // flag is also what decides there whether it must be sent.
  Unit->SetKeyMaskAllowed(KeyMaskAllowed->AsInteger() > 0);
  Unit->SetKeyMaskSave(KeyMaskSave->AsInteger() > 0);
  const int32_t mask = KeyCurrentMask->AsInteger();
  // Bit k belongs to key k, lowest first: a mask of 5 enables keys 0 and 2 and disables the
  // others.
  for (int k = 0; k < Unit->InputKeys->GetCount(); ++k) Unit->InputKeys->GetItem(k)->SetKeyEnabled((mask >> k) & 1);
  for (int i = 0; i < 4; ++i) Unit->SetKeyEnableMask(i + 1, KeyEnableMask[i]->AsInteger());
  Unit->KeyMaskControlGroup->SetFlashObject(EnableControlGroup(KeyMaskNetworkVariable->AsInteger()));
  // The levels go to the key-set control group: the save writes only their
  // numbers, and no page edits them.
  TKelvoGroup* levels = Unit->GetKeySetControlGroup();
  for (int i = 0; i < 4; ++i) {
    const int32_t level = KeyMaskNetworkVariableLevels->AsArrayInteger(i, NoEntry);
    // Without a key set control group LevelOf returns null, so all four levels are then empty and
    // read back as 255.
    Unit->KeyMaskControlLevel[i]->SetFlashObject(level == NoEntry ? nullptr : LevelOf(levels, level));
  }
}

void TKelvoWirelessInputUnitMarloAgent::LoadIndicators(TKelvoWirelessInputUnit* Unit) {
  Unit->IndicatorActivityLevel->SetAsInteger(IndicatorBrightnessActivity->AsInteger());
  Unit->IndicatorBackgroundLevel->SetAsInteger(IndicatorBrightnessBackground->AsInteger());
  Unit->IndicatorNightlightLevel->SetAsInteger(IndicatorBrightnessNightlight->AsInteger());
  // The unit counts in ticks and the model in split seconds; SaveIndicators applies the reverse
  // conversion.
  Unit->IndicatorActivityTimeout->SetAsInteger(KelvoTicksToSplitSeconds(IndicatorBrightnessActivityTimeout->AsInteger()));
  // The three brightness groups are always looked up in the primary application, as these
  // parameters have no secondary flag beside them.
  TKELVOApplication* primary = Unit->GetApplicationObject();
  Unit->IndicatorActivityGroup->SetFlashObject(GroupIn(primary, IndicatorBrightnessActivityGroup->AsInteger()));
  Unit->IndicatorBackgroundGroup->SetFlashObject(GroupIn(primary, IndicatorBrightnessBackgroundGroup->AsInteger()));
  Unit->IndicatorNightlightGroup->SetFlashObject(GroupIn(primary, IndicatorBrightnessNightlightGroup->AsInteger()));
  for (int k = 0; k < Unit->InputKeys->GetCount(); ++k) {
    TWirelessInputKey* key = Unit->InputKeys->GetItem(k);
    TWirelessInputIndicator* indicator = key->GetInputIndicator();
    // The low five bits are the mode; the top three hold the kind of key, which SaveIndicators
    // works out afresh and which is not kept here. A byte of 130 (128 + 2) has mode 2.
    const int32_t mode = IndicatorControlByte->AsArrayInteger(k, 0) & 0x1F;
    // A mode beyond the last known one becomes "always off", so that the cast cannot produce a
    // value outside the enumeration.
    indicator->SetIndicatorMode(mode > imLinkedToOutput ? imAlwaysOff : static_cast<TOrvinIndicatorMode>(mode));
    const int32_t colours = IndicatorColourControl->AsArray4BitInteger(k, 0);
    // Two bits for each colour, "on" above "off": a value of 9 (binary 1001) means colour 2 when
    // on and colour 1 when off. A colour number beyond the known ones becomes none.
    const int32_t on = (colours >> 2) & 3;
    const int32_t off = colours & 3;
    indicator->SetColorOn(on > oicOrange ? oicNone : static_cast<TOrvinIndicatorColor>(on));
    indicator->SetColorOff(off > oicOrange ? oicNone : static_cast<TOrvinIndicatorColor>(off));
    const int32_t source = IndicatorInformationSource->AsArrayInteger(k, 0);
    // For an ordinary key the stored source counts blocks from 0 and the model from 1, so source 0
    // is block 1 and the save subtracts the 1 again. For a scene key the number is a group address
    // and is taken as it is.
    indicator->SetBlockNumber(key->GetIsSceneKey() ? source : source + 1);
    indicator->SetLowerLimit(IndicatorLowerLimit->AsArrayInteger(k, 0));
    indicator->SetUpperLimit(IndicatorUpperLimit->AsArrayInteger(k, 0));
    // The key's scene is cleared here as well, because LoadKeys set it and does not clear its flag
    // itself.
    Loaded({indicator->IndicatorMode, indicator->BlockNumber, indicator->ColorOn, indicator->ColorOff,
            indicator->LowerLimit, indicator->UpperLimit, key->Scene});
  }
}

void TKelvoWirelessInputUnitMarloAgent::LoadRemotes() {
  TKelvoWirelessInputUnit* unit = GetKelvoUnit();
  // Number counts from 1, as in the parameter names; the arrays use Number - 1.
  for (int n = 1; n <= 2; ++n) LoadRemote(unit, n);
}

void TKelvoWirelessInputUnitMarloAgent::LoadRemote(TKelvoWirelessInputUnit* Unit, int Number) {
  // The search by serial number below looks in this collection, so it has to be filled before.
  Unit->PopulateRemotesCollection();
  TIntArrayMarloAttribute* identityList = RemoteIdentity[Number - 1];
  uint32_t identity = 0;
  // The lowest byte is stored first, so the loop starts with the last one: bytes 120 86 52 18 give
  // 0x12345678. Missing bytes read as 255, so an empty list gives 0xFFFFFFFF, the mark for no
  // remote. Unsigned arithmetic keeps large identities from overflowing.
  for (int i = 3; i >= 0; --i) identity = identity * 256 + static_cast<uint32_t>(identityList->AsArrayInteger(i, NoEntry));
  TKelvoRemoteControl* remote = Unit->GetRemote(Number);
  // Without an identity the remote that the unit object already has, possibly none, is kept and
  // used below.
  if (identity != 0xFFFFFFFFu) {
    const std::string serial = GetSerialNumberAs2Fields(identity);
    remote = Unit->Remotes->UnitByIdentityNo(serial);
    // A remote the project lacks is held in memory and shown missing until
    // the user makes it: reading a unit stores nothing.
    if (!remote) remote = Unit->MissingRemote(serial);
    if (!remote) {
      // The load goes on without the remote; the unit keeps its identity.
      TZippedLog& log = LogManager().GetLog();
      if (log.GetActive()) log.Add("Loading the wireless unit's remotes: no remote unit could be made for identity " + serial);
    }
  }
  if (remote) {
    for (int i = 0; i < remote->GetKeyCount(); ++i) {
      // The remote says at which position of the stored map its key i lies. The map counts unit
      // keys from 0 and the lookup from 1, hence the added 1; SaveRemote subtracts it.
      const int32_t key = RemoteKeyMap[Number - 1]->AsArrayInteger(remote->GetRemoteKeyMap(i), NoEntry);
      Unit->SetRemoteKeyMap(Number, i, Unit->InputKeys->ItemByKeyNumber(key + 1));
    }
  }
  Unit->SetRemote(Number, remote);
}

// ---------------------------------------------------------------------------
// Saving

namespace {

bool AnyEdited(std::initializer_list<TQVAAttribute*> Attributes) {
  for (TQVAAttribute* a : Attributes)
    if (a && a->Edited) return true;
  return false;
}

int32_t NumberOf(TCustomFlashObject* Object) {
  // Turns an object reference into its stored byte. Null and objects without an address both give
  // 255, which the loads read as none.
  auto* marlo = dynamic_cast<TMarloObject*>(Object);
  return marlo ? marlo->GetAddressAsInteger() : NoEntry;
}

// The press state whose micro function gives an event's command byte.
int PressStateOfEvent(TKeyEventType Type) {
  // Event types below the exclusive release have the same number as their press state. That type
  // and those after it share a single press state, so they also share one micro function and one
  // command byte.
  return Type >= ketExclusiveRelease ? okpsExclusiveRelease : static_cast<int>(Type);
}

// The stored form of one event; the defaults of 0 remain for parameters that the command does not
// use.
struct TEventBytes {
  int32_t Command = 0;
  int32_t Parameter1 = 0;
  int32_t Parameter2 = 0;
};

TEventBytes EncodeEvent(TKeyEvent* Event, int32_t Command) {
  TEventBytes bytes;
  // The caller supplies the command byte, since SaveKeys and SaveBlocks get it from different
  // places. The parameters follow the event's own command.
  bytes.Command = Command;
  TKeyCommand* command = Event->GetKeyCommand();
  // An event without a command keeps the given byte and has zero parameters.
  if (!command) return bytes;
  switch (command->GetParameter1Type()) {
    case prmMacroOffset:
      // Each case reads the field that LoadEvent fills for the same parameter type, so a loaded
      // and unedited event gives its own bytes again.
      bytes.Parameter1 = Event->GetDataMacroNumber();
      break;
    case prmRampRate:
      bytes.Parameter1 = KelvoRampRateToInteger(Event->GetDataRampRate());
      break;
    case prmTimeLow:
      // The time is split over both parameters: 300 seconds give 44 here and 1 in the second
      // switch, which LoadEvent adds up to 300. Two bytes reach up to 65535 seconds.
      bytes.Parameter1 = Event->GetDataTimeSeconds() & 0xFF;
      break;
    case prmTargetLevel:
    case prmLevelDelta:
      bytes.Parameter1 = Event->GetDataLevel();
      break;
    case prmNWVariable:
      // No group is written as 255, and the level in the second parameter likewise.
      bytes.Parameter1 = NumberOf(Event->GetDataGroup());
      break;
    case prmSceneCtrlBlk:
      bytes.Parameter1 = Event->GetDataSceneBlock();
      break;
    default:
      break;
  }
  switch (command->GetParameter2Type()) {
    case prmRampRate:
      bytes.Parameter2 = KelvoRampRateToInteger(Event->GetDataRampRate());
      break;
    case prmTimeHigh:
      bytes.Parameter2 = (Event->GetDataTimeSeconds() >> 8) & 0xFF;
      break;
    case prmNWVarValue:
      bytes.Parameter2 = NumberOf(Event->GetDataGroupLevel());
      break;
    default:
      break;
  }
  return bytes;
}

}  // namespace

void TKelvoWirelessInputUnitMarloAgent::Mark(TQVAAttribute* Parameter, bool Send) {
  // In a full save the flags stay as the setters left them, so calls to this method have an effect
  // in a changes-only save alone. There it sets as well as clears: the setters of a writer may
  // have marked a parameter whose model value nobody edited.
  if (FChangesOnly) Parameter->Edited = Send;
}

void TKelvoWirelessInputUnitMarloAgent::AgentSave(const TVerbs& Verbs) {
  // A database save does not count here. The scope on the next line uses the same condition, so
  // the communicator is handed over only when the unit itself is written.
  CRCMode = IsInVerbs("ProgrammingParameters", Verbs) && !IsInVerbs("Database", Verbs);
  TEventPortClosedScope closed(CRCMode ? Marlo() : nullptr);
  TKelvoWirelessUnitMarloAgent::AgentSave(Verbs);
}

bool TKelvoWirelessInputUnitMarloAgent::ExcludeParameterFromCRC(const std::string& Name) {
  // Parameters listed here do not influence the checksum. InstallSWNumber holds the checksum
  // itself and could not cover its own value. A parameter that is not listed counts, as
  // TemperatureThreshold and UnitType do, so SaveUnitSettings must write those in each save.
  static const char* const excluded[] = {
      "OID",          "SerialNo",          "FirmwareVersion",   "Manufacturer",        "ModelName",
      "InstalledKeys", "InstalledChannels", "ChannelRelayMask",  "ChannelRelayDelay",   "AllowFactoryClear",
      "FeatureSet",   "KeyControlModifier", "RepeaterKind",      "InstallSWNumber",     "HouseCode",
      "KeyMacroPool", "NMICount",          "StackOverflowCount", "SpuriousInterruptCount", "ResetCount",
      "OutputLevelSaved"};
  for (const char* name : excluded)
    if (Name == name) return true;
  return false;
}

bool TKelvoWirelessInputUnitMarloAgent::SaveProgrammingToUnitAllowed() {
  // A unit that reports no feature set is a full one; one it reports must be a number.
  const std::string answer = ParameterProgrammingGetOne(false, "FeatureSet");
  // Asks the unit directly and does not use the loaded model. Only feature set 1 forbids writing,
  // the same value that makes LoadUnitSettings set ReadOnlyProgramming.
  return Trim(answer).empty() || ServerNumber("FeatureSet", answer, INT32_MIN, INT32_MAX) != 1;
}

void TKelvoWirelessInputUnitMarloAgent::TransferNetworkToDatabase() {
  // The base transfer comes first; the checksum written afterwards is the one the unit object
  // holds once it has finished.
  TKelvoWirelessUnitMarloAgent::TransferNetworkToDatabase();
  TKelvoWirelessInputUnit* unit = GetKelvoUnit();
  // Used on the normal and on the failure path. It tests the session first, so it does nothing if
  // the session has already been closed.
  auto unlock = [&] {
    if (unit->GetIsInProgrammingSession()) unit->StorageLoad(TVerbs{"ProgrammingUnlock"});
  };
  try {
    // Must precede the checksum write, which goes to the unit and not to the database that the
    // transfer was writing.
    SaveToDatabase = false;
    SaveCRCParameter(TVerbs{"Unit"}, static_cast<int32_t>(unit->ProgrammingCRC));
  } catch (...) {
    // A failed unlock is logged and swallowed here so that the first error, the reason the
    // checksum was not written, is the one passed on.
    try {
      unlock();
    } catch (const std::exception&) {
      LogCaughtException("Closing the unit's session after writing its checksum");
    }
    throw;
  }
  unlock();
}

int32_t TKelvoWirelessInputUnitMarloAgent::GetApplicationProcessorFromApplication(TKELVOApplication* Application) {
  QVAAssert(Application != nullptr, "Assertion failure");
  // The result is used as the kind in the top three bits of an indicator control byte: 4 adds 128
  // to the mode, 0 adds nothing. SaveIndicators calls this only for a group that has an
  // application, which keeps the assertion above satisfied.
  return Application->GetAddressAsInteger() == 203 ? 4 : 0;
}

void TKelvoWirelessInputUnitMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoWirelessUnitMarloAgent::BeforeSaveProgrammingInformation();
  // Must be set before the writers run, because Mark consults it in each call. A database save
  // always writes the full set, whatever SaveChangesOnly says.
  FChangesOnly = !SaveToDatabase && SaveChangesOnly;
  TKelvoWirelessInputUnit* unit = GetKelvoUnit();
  // Fills the parameters in memory; nothing is sent yet. A refusal from SaveScenes on the next
  // line can therefore still stop the save.
  WriteModel(unit);
  SaveScenes(unit);
  // The unit's macro pool is never written from here.
  KeyMacroPool->Programmable = false;
  Mark(KeyMacroPool, false);
  // What the user left as it was goes back as the unit held it; what a
  // changes-only save sends stays as marked.
  unit->ParametersAsRead.KeepUneditedMarks(ModelParameters());
  // Has to come after the remembered values are restored and the marks set, as it overrides both
  // for a few parameters.
  KeepWhatNoControlChanges(unit);
}

// The dialog shows key sets off on firmware without them, and every channel
// on the primary application while the unit has no secondary one; no control
// changes them there, so the unit keeps what it holds until the user gives a
// channel a group (of the primary application) or sets the secondary one.
void TKelvoWirelessInputUnitMarloAgent::KeepWhatNoControlChanges(TKelvoWirelessInputUnit* Unit) {
  std::vector<TQVAAttribute*> kept;
  // The four key set parameters go back as read, since without key set support the model's values
  // for them are not the unit's.
  if (!Unit->GetAllowKeySets()) kept = {KeyOffsetAllowed, KeyOffsetSave, KeyOffsets, KeyCurrentOffset};
  // Becomes true if the group of at least one channel was edited.
  bool channelGroups = false;
  for (int i = 0; i < Unit->Channels->GetCount(); ++i)
    channelGroups = channelGroups || Unit->Channels->GetItem(i)->Group->Edited;
  // All three conditions are needed: a secondary application that is set or just edited, or a
  // channel group given by the user, makes the model's flags the right ones to write.
  if (!Unit->GetSecondaryApplicationSet() && !Unit->Application2Object->Edited && !channelGroups)
    kept.push_back(OutputGroupSecondary);
  // Restoring the value and clearing the mark belong together: the first matters for a full save
  // and the checksum, the second for a changes-only save.
  Unit->ParametersAsRead.KeepAsRead(kept);
  for (TQVAAttribute* parameter : kept) Mark(parameter, false);
}

void TKelvoWirelessInputUnitMarloAgent::WriteModel(TKelvoWirelessInputUnit* Unit) {
  // Runs for each save and also once at the end of a load, where the outcome is remembered for
  // comparison. The writers should therefore depend on the model alone, and a parameter they stop
  // writing would be left empty after the clearing in that load.
  SaveUnitSettings(Unit);
  SaveIndicators(Unit);
  SaveChannels(Unit);
  SaveBlocks(Unit);
  SaveKeys(Unit);
  SaveKeySets(Unit);
  SaveKeyMask(Unit);
  SaveRemote(Unit, 1);
  SaveRemote(Unit, 2);
}

std::vector<TQVAAttribute*> TKelvoWirelessInputUnitMarloAgent::ModelParameters() {
  const std::vector<TQVAAttribute*> scenes = SceneParameters();
  std::vector<TQVAAttribute*> parameters;
  TAttributeManager* am = GetAttributeManager();
  for (int i = 0; i < am->GetCount(); ++i) {
    TQVAAttribute* parameter = am->GetItem(i);
    // The checksum differs with each change and the scene lists are remembered separately, so
    // neither may be treated as model parameters. Everything else in the manager is included
    // without being named.
    if (parameter != InstallSWNumber && std::find(scenes.begin(), scenes.end(), parameter) == scenes.end())
      parameters.push_back(parameter);
  }
  return parameters;
}

void TKelvoWirelessInputUnitMarloAgent::SaveUnitSettings(TKelvoWirelessInputUnit* Unit) {
  // Values come first and marks follow at the end, because setting a value can touch the Edited
  // flag that Mark then settles.
  LearnAllowed->SetAsBoolean(Unit->LearnAllowed->AsBoolean());
  LearnMasterMode->SetAsBoolean(Unit->LearnMasterMode->AsBoolean());
  LearnNetworkAllowed->SetAsBoolean(Unit->LearnNetworkAllowed->AsBoolean());
  LearnedFlag->SetAsBoolean(Unit->LearnedFlag->AsBoolean());
  DefaultDNCYCTimer->SetAsInteger(Unit->DefaultDNCYCTimer->AsInteger());
  StatusRequestInterval->SetAsInteger(Unit->StatusRequestInterval->AsInteger());
  Password->SetAsString(Unit->Password->GetAsString());
  OutputLevelSave->SetAsBoolean(Unit->GetOutputLevelSave());
  OutputLevelRestore->SetAsBoolean(Unit->GetOutputLevelRestore());
  KeyDebounceDuration->SetAsInteger(Unit->KeyDebounceDuration->AsInteger());
  KeyDoubleClickDuration->SetAsInteger(Unit->KeyDoubleClickDuration->AsInteger());
  KeyLongPressDuration->SetAsInteger(Unit->KeyLongPressDuration->AsInteger());
  // Counterpart of the setter used by LoadUnitSettings; the plain integer would be a different
  // representation.
  KeyExtraLongPressDuration->SetAsInteger(Unit->KeyExtraLongPressDuration->GetUnitInternalIntegerValue());
  // Read-only: never sent; the threshold enters the checksum.
  TemperatureThreshold->SetAsInteger(Unit->TemperatureThreshold->AsInteger());
  Manufacturer->SetAsInteger(Unit->Manufacturer->AsInteger());
  ModelName->SetAsString(Unit->ModelName->GetAsString());
  InstalledKeys->SetAsInteger(Unit->GetInstalledKeys());
  InstalledChannels->SetAsInteger(Unit->GetInstalledChannels());
  FeatureSet->SetAsInteger(Unit->GetFeatureSet());
  // The database record holds the type code and the checksum covers it: a
  // save that left it empty would never match the record it was written to.
  UnitType->SetAsString(Unit->GetUnitType());
  // Single settings follow their own flag in the model, so one edited timing does not send the
  // others.
  Mark(DefaultDNCYCTimer, Unit->DefaultDNCYCTimer->Edited);
  Mark(StatusRequestInterval, Unit->StatusRequestInterval->Edited);
  Mark(Password, Unit->Password->Edited);
  Mark(KeyDebounceDuration, Unit->KeyDebounceDuration->Edited);
  Mark(KeyDoubleClickDuration, Unit->KeyDoubleClickDuration->Edited);
  Mark(KeyLongPressDuration, Unit->KeyLongPressDuration->Edited);
  Mark(KeyExtraLongPressDuration, Unit->KeyExtraLongPressDuration->Edited);
  // The four learn settings are sent as a group: editing one of them sends all four.
  const bool learn =
      AnyEdited({Unit->LearnAllowed, Unit->LearnMasterMode, Unit->LearnNetworkAllowed, Unit->LearnedFlag});
  for (TQVAAttribute* p : {static_cast<TQVAAttribute*>(LearnAllowed), static_cast<TQVAAttribute*>(LearnMasterMode),
                           static_cast<TQVAAttribute*>(LearnNetworkAllowed), static_cast<TQVAAttribute*>(LearnedFlag)})
    Mark(p, learn);
  // Saving and restoring of output levels likewise go together.
  const bool levels = AnyEdited({Unit->OutputLevelSave, Unit->OutputLevelRestore});
  Mark(OutputLevelSave, levels);
  Mark(OutputLevelRestore, levels);
  // The checksum is sent with each changes-only save, since each changed parameter that it covers
  // alters it.
  Mark(InstallSWNumber, true);
}

void TKelvoWirelessInputUnitMarloAgent::SaveIndicators(TKelvoWirelessInputUnit* Unit) {
  IndicatorBrightnessActivity->SetAsInteger(Unit->IndicatorActivityLevel->AsInteger());
  IndicatorBrightnessBackground->SetAsInteger(Unit->IndicatorBackgroundLevel->AsInteger());
  IndicatorBrightnessNightlight->SetAsInteger(Unit->IndicatorNightlightLevel->AsInteger());
  IndicatorBrightnessActivityTimeout->SetAsInteger(SplitSecondsToKelvoTicks(Unit->IndicatorActivityTimeout->AsInteger()));
  // An absent group is written as 0 here, whereas NumberOf alone would give 255.
  auto groupNumber = [](TObjectReferenceAttribute* Group) {
    return Group->GetFlashObject() ? NumberOf(Group->GetFlashObject()) : 0;
  };
  IndicatorBrightnessActivityGroup->SetAsInteger(groupNumber(Unit->IndicatorActivityGroup));
  IndicatorBrightnessBackgroundGroup->SetAsInteger(groupNumber(Unit->IndicatorBackgroundGroup));
  IndicatorBrightnessNightlightGroup->SetAsInteger(groupNumber(Unit->IndicatorNightlightGroup));
  bool modeChange = false, colourChange = false, sourceChange = false, lowerChange = false, upperChange = false;
  for (int k = 0; k < Unit->InputKeys->GetCount(); ++k) {
    TWirelessInputKey* key = Unit->InputKeys->GetItem(k);
    TWirelessInputIndicator* indicator = key->GetInputIndicator();
    const bool sceneKey = key->GetIsSceneKey();
    // Scene keys are ruled out first, so a key has one kind at most.
    const bool enableKey = !sceneKey && key->GetIsEnableControlKey();
    // The kind fills the top three bits of the control byte: 6 for a scene key, 4 for an enable
    // control key, otherwise what the application of the key's group gives, and 0 without a group.
    int32_t kind = 0;
    if (sceneKey)
      kind = 6;
    else if (enableKey)
      kind = 4;
    else if (TKelvoGroup* group = key->GetGroup(); group && group->GetApplication())
      kind = GetApplicationProcessorFromApplication(group->GetApplication());
    // Mode 2 on a scene key gives 2 + 32 * 6 = 194. LoadIndicators takes just the mode back out of
    // it.
    IndicatorControlByte->SetArrayInteger(k, indicator->GetIndicatorMode() + 32 * kind);
    // Colour 2 when on and 1 when off give 9, written into the half element that belongs to key k.
    IndicatorColourControl->SetArray4BitInteger(k, indicator->GetColorOn() * 4 + indicator->GetColorOff());
    // Stays null for ordinary keys and for a scene key without a scene. The values then fall back
    // to 255 for the latter, and its changes are tracked by the second branch further down.
    TOrvinScene* scene = sceneKey ? key->GetScene() : nullptr;
    if (sceneKey) {
      // A scene key's indicator follows the trigger group of its scene. Both limits are set to the
      // trigger level, so the range is that one level.
      IndicatorInformationSource->SetArrayInteger(k, scene ? NumberOf(scene->GetEnableGroup()) : NoEntry);
      const int32_t limit = scene ? NumberOf(scene->GetEnableGroupLevel()) : NoEntry;
      IndicatorLowerLimit->SetArrayInteger(k, limit);
      IndicatorUpperLimit->SetArrayInteger(k, limit);
    } else {
      // An enable control key names its group address here; other keys name their block, counted
      // from 0, so block 1 is written as 0.
      IndicatorInformationSource->SetArrayInteger(
          k, enableKey ? NumberOf(key->GetEnableControlGroup()) : indicator->GetBlockNumber() - 1);
      IndicatorLowerLimit->SetArrayInteger(k, indicator->GetLowerLimit());
      IndicatorUpperLimit->SetArrayInteger(k, indicator->GetUpperLimit());
    }
    modeChange = modeChange || indicator->IndicatorMode->Edited;
    colourChange = colourChange || indicator->ColorOn->Edited || indicator->ColorOff->Edited;
    // The flags come from where the values came from: a new scene or an edited trigger of the
    // scene changes the indicator, even if nobody touched the indicator itself.
    if (scene) {
      sourceChange = sourceChange || key->Scene->Edited || scene->EnableGroup->Edited;
      const bool lower = key->Scene->Edited || scene->EnableGroupLevel->Edited;
      lowerChange = lowerChange || lower;
      upperChange = upperChange || lower;
    } else {
      bool dataGroup = false;
      // The group of an enable control command sits in the key's events, so an edit there can
      // change the source byte.
      for (int e = 0; e < WirelessKeyEventCount; ++e) dataGroup = dataGroup || key->GetEvent(e)->DataGroup->Edited;
      sourceChange = sourceChange || indicator->BlockNumber->Edited || dataGroup;
      lowerChange = lowerChange || indicator->LowerLimit->Edited;
      upperChange = upperChange || indicator->UpperLimit->Edited;
    }
  }
  // Level, timeout and group of the activity brightness are judged together: one edit marks all
  // three.
  const bool activity =
      AnyEdited({Unit->IndicatorActivityLevel, Unit->IndicatorActivityTimeout, Unit->IndicatorActivityGroup});
  const bool background = AnyEdited({Unit->IndicatorBackgroundLevel, Unit->IndicatorBackgroundGroup});
  const bool nightlight = AnyEdited({Unit->IndicatorNightlightLevel, Unit->IndicatorNightlightGroup});
  Mark(IndicatorBrightnessActivity, activity);
  Mark(IndicatorBrightnessActivityTimeout, activity);
  Mark(IndicatorBrightnessBackground, background);
  Mark(IndicatorBrightnessNightlight, nightlight);
  // A missing group is sent in any case, as the 0 written for it may differ from what the unit
  // holds.
  Mark(IndicatorBrightnessActivityGroup, !Unit->IndicatorActivityGroup->GetFlashObject() || activity);
  Mark(IndicatorBrightnessBackgroundGroup, !Unit->IndicatorBackgroundGroup->GetFlashObject() || background);
  Mark(IndicatorBrightnessNightlightGroup, !Unit->IndicatorNightlightGroup->GetFlashObject() || nightlight);
  // The control byte and the source go out together when the mode, the source or a limit changes,
  // because the kind of key in the control byte has to agree with what the source means.
  const bool control = modeChange || sourceChange || lowerChange || upperChange;
  Mark(IndicatorControlByte, control);
  Mark(IndicatorInformationSource, control);
  Mark(IndicatorColourControl, colourChange);
  Mark(IndicatorLowerLimit, lowerChange);
  Mark(IndicatorUpperLimit, upperChange);
}

void TKelvoWirelessInputUnitMarloAgent::SaveChannels(TKelvoWirelessInputUnit* Unit) {
  constexpr int ListSize = WirelessChannelSlots;
  bool secondary = false, group = false, mapping = false, minimum = false, maximum = false, threshold = false,
       saved = false;
  // The smaller of the two counts, so that a unit whose reported number differs from the
  // collection does not lead past its end.
  const int installed = std::min(Unit->GetInstalledChannels(), Unit->Channels->GetCount());
  // Runs over at least all slots of the lists, so that elements without a channel are written too
  // and keep no old values.
  for (int i = 0; i < std::max(installed, ListSize); ++i) {
    TWirelessChannel* channel = i < installed ? Unit->Channels->GetItem(i) : nullptr;
    if (!channel) {
      if (i >= ListSize) continue;
      // Neutral values for a slot without a channel: primary application, no group, minimum 1,
      // maximum 255, threshold 1, saved level 0. They set none of the change flags.
      OutputGroupSecondary->SetArrayBoolean(i, false);
      OutputGroup->SetArrayInteger(i, NoEntry);
      OutputMapping->SetArrayInteger(i, 1);
      OutputMinimumLevel->SetArrayInteger(i, 1);
      OutputMaximumLevel->SetArrayInteger(i, NoEntry);
      OutputLevelThreshold->SetArrayInteger(i, 1);
      OutputLevelSaved->SetArrayInteger(i, 0);
      continue;
    }
    OutputGroupSecondary->SetArrayBoolean(i, channel->GetApplicationType() == uapSecondary);
    OutputGroup->SetArrayInteger(i, NumberOf(channel->GetGroup()));
    OutputMapping->SetArrayInteger(i, WirelessChannelDimmingCurveAsInteger(channel->GetDimmingCurve()));
    OutputMinimumLevel->SetArrayInteger(i, channel->GetMinimumLevel());
    OutputMaximumLevel->SetArrayInteger(i, channel->GetMaximumLevel());
    OutputLevelThreshold->SetArrayInteger(i, channel->GetThresholdLevel());
    OutputLevelSaved->SetArrayInteger(i, channel->GetSavedLevel());
    secondary = secondary || channel->ApplicationType->Edited;
    // A channel without a group is written as 255 and counts as changed, so that the unit gets it
    // in a changes-only save as well.
    group = group || channel->Group->Edited || !channel->GetGroup();
    mapping = mapping || channel->DimmingCurve->Edited;
    minimum = minimum || channel->MinimumLevel->Edited;
    maximum = maximum || channel->MaximumLevel->Edited;
    threshold = threshold || channel->ThresholdLevel->Edited;
    saved = saved || channel->SavedLevel->Edited;
  }
  // One list covers all channels, so a single edited channel sends the whole list for that
  // property.
  Mark(OutputGroupSecondary, secondary);
  Mark(OutputGroup, group);
  Mark(OutputMapping, mapping);
  Mark(OutputMinimumLevel, minimum);
  Mark(OutputMaximumLevel, maximum);
  Mark(OutputLevelThreshold, threshold);
  Mark(OutputLevelSaved, saved);
}

void TKelvoWirelessInputUnitMarloAgent::SaveBlocks(TKelvoWirelessInputUnit* Unit) {
  bool secondary = false, group = false, memory1 = false, memory2 = false, expiry = false;
  for (int i = 0; i < Unit->InputBlocks->GetCount(); ++i) {
    TWirelessInputBlock* block = Unit->InputBlocks->GetItem(i);
    BlockGroupSecondary->SetArrayBoolean(i, block->GetApplicationType() == uapSecondary);
    BlockGroup->SetArrayInteger(i, NumberOf(block->GetGroup()));
    BlockMemory1->SetArrayInteger(i, block->GetMemory1());
    BlockMemory2->SetArrayInteger(i, block->GetMemory2());
    TKeyEvent* event = block->GetExpiryEvent();
    TKeyCommand* command = event->GetKeyCommand();
    // A block's expiry command takes its byte from the address of the command object, whereas
    // SaveKeys derives the byte from the micro function.
    const TEventBytes bytes = EncodeEvent(event, command ? command->GetAddress() : 0);
    BlockExpiryCommand->SetArrayInteger(i, bytes.Command);
    BlockExpiryParameter1->SetArrayInteger(i, bytes.Parameter1);
    BlockExpiryParameter2->SetArrayInteger(i, bytes.Parameter2);
    secondary = secondary || block->ApplicationType->Edited;
    // A block without a group is written as 255 and always marked, as with the channels.
    group = group || block->Group->Edited || !block->GetGroup();
    memory1 = memory1 || block->Memory2->Edited;
    memory2 = memory2 || block->Memory1->Edited;
    expiry = expiry || block->ExpiryEvent->Edited;
  }
  Mark(BlockGroupSecondary, secondary);
  Mark(BlockGroup, group);
  Mark(BlockMemory1, memory1);
  Mark(BlockMemory2, memory2);
  // Command and parameters are marked together, since the parameters can be read only with the
  // command they belong to.
  Mark(BlockExpiryCommand, expiry);
  Mark(BlockExpiryParameter1, expiry);
  Mark(BlockExpiryParameter2, expiry);
}

void TKelvoWirelessInputUnitMarloAgent::SaveKeys(TKelvoWirelessInputUnit* Unit) {
  for (int k = 0; k < Unit->InputKeys->GetCount() && k < KeyCount; ++k) {
    TWirelessInputKey* key = Unit->InputKeys->GetItem(k);
    bool command = false, first = false, second = false;
    for (int e = 0; e < WirelessKeyEventCount; ++e) {
      TKeyEvent* event = key->GetEvent(e);
      // The command byte comes from the micro function chosen for the press state, not from the
      // event's stored command. The event type is mapped first, because several release events
      // share one press state.
      const int32_t byte = CommandTypeToByte(key->GetOrvinMicroFunctionType(PressStateOfEvent(event->GetEventType())));
      const TEventBytes bytes = EncodeEvent(event, byte);
      SetKeyCommandByte(k, e, bytes.Command);
      SetKeyParam1Byte(k, e, bytes.Parameter1);
      SetKeyParam2Byte(k, e, bytes.Parameter2);
      command = command || event->Command->Edited;
      // Ramp rate and time appear in this test and in the one for the second list, because
      // LoadEvent can place them in either parameter.
      first = first || AnyEdited({event->DataRampRate, event->DataTimeSeconds, event->DataLevel, event->DataGroup,
                                  event->DataSceneBlock, event->DataMacroNumber});
      second = second || AnyEdited({event->DataRampRate, event->DataTimeSeconds, event->DataGroupLevel});
    }
    for (int j = 0; j < Unit->InputBlocks->GetCount(); ++j)
      SetKeyBlockMapBit(k, j, key->HasBlock(Unit->InputBlocks->GetItem(j)));
    Mark(KeyCommandLookup[k], command);
    // A new command gives both parameters a new meaning, so they are sent with it even if their
    // own fields were not edited.
    Mark(KeyParameter1[k], first || command);
    Mark(KeyParameter2[k], second || command);
    Mark(KeyBlockMap[k], key->GetAssociatedBlocks()->Modified);
  }
}

void TKelvoWirelessInputUnitMarloAgent::SaveKeySets(TKelvoWirelessInputUnit* Unit) {
  constexpr int ListSize = 4;
  // The level that LoadKeySets gives to a set not in use. It is compared by pointer and written as
  // 0, not under its own address.
  TLevel* unused = Unit->GetPlaceholderLevel();
  KeyOffsetNetworkVariable->SetAsInteger(NumberOf(Unit->GetKeySetControlGroup()));
  std::string levels, offsets;
  bool selectors = false;
  const bool enabled = Unit->GetEnableKeySets();
  const int sets = Unit->KeySets->GetCount();
  for (int s = 0; s < sets; ++s) {
    TWirelessKeySet* set = Unit->KeySets->GetItem(s);
    TLevel* selector = set->GetKeySetSelector();
    // Builds the text one number at a time. Two sets, the first selected by level 3 and the second
    // unused, give "3 0 " here and "3 0 255 255 " after the padding below.
    levels += selector && selector != unused ? IntToStr(selector->GetAddressAsInteger()) + " " : "0 ";
    if (enabled) offsets += IntToStr(Unit->OffsetByKeySet(set)) + " ";
    selectors = selectors || set->KeySetSelector->Edited;
  }
  // Fills the lists up to four entries: 255 for a selector and 0 for an offset, so slots without a
  // set cannot be confused with an unused set, whose level is 0.
  for (int s = sets; s < ListSize; ++s) {
    levels += "255 ";
    if (enabled) offsets += "0 ";
  }
  KeyOffsetNetworkVariableLevels->SetAsString(levels);
  KeyOffsets->SetAsString(enabled ? offsets : "0 0 0 0");
  const bool restore = Unit->RestoreKeySetOnPowerup->AsBoolean();
  // The loaded offset is the starting value and is kept unless key sets are on and restored at
  // power up.
  int32_t current = Unit->CurrentKeySetOffset;
  if (enabled && restore) {
    auto* powerUp = dynamic_cast<TWirelessKeySet*>(Unit->KeySetOnPowerUp->GetFlashObject());
    TLevel* selector = powerUp ? powerUp->GetKeySetSelector() : nullptr;
    // The chosen power-up set counts only if a real level selects it; otherwise the first set is
    // taken, and null if the unit has no sets.
    TWirelessKeySet* chosen = selector && selector != unused ? powerUp : (sets > 0 ? Unit->KeySets->GetItem(0) : nullptr);
    current = Unit->OffsetByKeySet(chosen);
  }
  KeyCurrentOffset->SetAsInteger(current);
  KeyOffsetAllowed->SetAsInteger(enabled ? 1 : 0);
  // Inverted against the model: restoring at power up is stored as 0.
  KeyOffsetSave->SetAsInteger(restore ? 0 : 1);
  const bool group = Unit->KeySetControlGroup->Edited;
  const bool allowed = Unit->EnableKeySets->Edited;
  const bool save = Unit->RestoreKeySetOnPowerup->Edited;
  Mark(KeyOffsetNetworkVariable, group);
  Mark(KeyOffsetNetworkVariableLevels, selectors);
  Mark(KeyOffsetAllowed, allowed);
  Mark(KeyOffsetSave, save);
  // The offsets depend on all four settings, so a change to one of them sends the offsets and the
  // current offset again.
  const bool offsetsMarked = group || selectors || allowed || save;
  Mark(KeyOffsets, offsetsMarked);
  // The power-up key set decides the value only when key sets are on and
  // restored at power up; otherwise its edit leaves the value as loaded.
  Mark(KeyCurrentOffset, (enabled && restore && Unit->KeySetOnPowerUp->Edited) || offsetsMarked);
}

void TKelvoWirelessInputUnitMarloAgent::SaveKeyMask(TKelvoWirelessInputUnit* Unit) {
  // The key mask is written switched off, every key enabled.
  KeyMaskAllowed->SetAsBoolean(false);
  KeyMaskSave->SetAsBoolean(false);
  // The limit of 31 keeps the shift and the signed result in range: 8 keys give 255, and 31 keys
  // give the largest positive 32-bit number.
  const int keys = std::min(Unit->InputKeys->GetCount(), 31);
  KeyCurrentMask->SetAsInteger(static_cast<int32_t>((1u << keys) - 1));
  for (TIntegerMarloAttribute* mask : KeyEnableMask) mask->SetAsInteger(0xFFFF);
  KeyMaskNetworkVariable->SetAsInteger(NumberOf(Unit->KeyMaskControlGroup->GetFlashObject()));
  for (int i = 0; i < 4; ++i)
    KeyMaskNetworkVariableLevels->SetArrayInteger(i, NumberOf(Unit->KeyMaskControlLevel[i]->GetFlashObject()));
  Mark(KeyMaskAllowed, true);
  Mark(KeyCurrentMask, true);
  // The value written is off, so it needs sending only if the model says that the unit had it on.
  Mark(KeyMaskSave, Unit->GetKeyMaskSave());
  // The four enable masks and the mask levels are written for a full save and the checksum, but a
  // changes-only save leaves them out.
  for (TIntegerMarloAttribute* mask : KeyEnableMask) Mark(mask, false);
  Mark(KeyMaskNetworkVariableLevels, false);
  Mark(KeyMaskNetworkVariable, Unit->KeyMaskControlGroup->Edited);
}

std::vector<TQVAAttribute*> TKelvoWirelessInputUnitMarloAgent::SceneParameters() {
  // The one place that names the scene lists: the remembering in the load, the restoring in
  // SaveScenes and the exclusion in ModelParameters all use it and must agree.
  return {SceneTriggerGroup, SceneTriggerLevel, SceneTriggerRate, SceneVectorOffset, SceneVector};
}

bool TKelvoWirelessInputUnitMarloAgent::WriteScenes(TKelvoWirelessInputUnit* Unit) {
  // The trigger and offset lists are filled up to this many scenes.
  constexpr int SceneSlots = 8;
  TOrvinSceneCollection* scenes = Unit->GetSceneDirector()->Scenes;
  // Collected for all scenes before anything is placed, because the packing may have to run twice.
  std::vector<TSceneVectorBytes> vectors;
  for (int i = 0; i < scenes->GetCount(); ++i) {
    TOrvinScene* scene = scenes->GetItem(i);
    SceneTriggerGroup->SetArrayInteger(i, NumberOf(scene->GetEnableGroup()));
    SceneTriggerLevel->SetArrayInteger(i, NumberOf(scene->GetEnableGroupLevel()));
    // Cut to one byte, as the lists hold values from 0 to 255.
    SceneTriggerRate->SetArrayInteger(i, KelvoRampRateToInteger(scene->GetRampRate()) & 0xFF);
    TOrvinSceneVector* commands = scene->GetVector();
    TSceneVectorBytes& bytes = vectors.emplace_back();
    bytes.Secondary = commands && commands->ApplicationType == 1;
    // A scene without a vector, or with an empty one, still gets an entry: just an end mark, so
    // the offsets stay in step with the scenes.
    if (commands)
      for (int c = 0; c < commands->Commands->GetCount(); ++c) {
        TOrvinSceneCommand* command = commands->Commands->GetItem(c);
        bytes.Pairs.push_back(NumberOf(command->GetGroup()));
        bytes.Pairs.push_back(command->GetLevel());
      }
  }
  // Unused slots get no group, no level, rate 0 and offset 255, which LoadScenes skips.
  for (int i = scenes->GetCount(); i < SceneSlots; ++i) {
    SceneTriggerGroup->SetArrayInteger(i, NoEntry);
    SceneTriggerLevel->SetArrayInteger(i, NoEntry);
    SceneTriggerRate->SetArrayInteger(i, 0);
    SceneVectorOffset->SetArrayInteger(i, NoEntry);
  }
  // End to end, each scene after the one before; shared places only when
  // that runs past the memory.
  std::optional<TSceneMemory> memory = PackSceneVectors(vectors, false);
  if (!memory) memory = PackSceneVectors(vectors, true);
  if (!memory) {
    // Both texts become the mark that is no number, so that SaveScenes can recognise the failure
    // after the remembered texts have been put back.
    SceneVectorOffset->SetAsString(ScenesDoNotFit);
    SceneVector->SetAsString(ScenesDoNotFit);
    return false;
  }
  for (size_t i = 0; i < memory->Offsets.size(); ++i) SceneVectorOffset->SetArrayInteger(int(i), memory->Offsets[i]);
  // Replaces the complete list of 100 elements, the 255 filling included.
  SceneVector->SetArrayIntegers(memory->Vector);
  return true;
}

void TKelvoWirelessInputUnitMarloAgent::SaveScenes(TKelvoWirelessInputUnit* Unit) {
  TOrvinSceneCollection* scenes = Unit->GetSceneDirector()->Scenes;
  // The outcome is kept for the test below, because restoring the texts can hide that the scenes
  // did not fit.
  const bool fits = WriteScenes(Unit);
  // Scenes the user left as they were go back as the unit held them.
  Unit->ScenesAsRead.KeepUnedited(SceneParameters());
  // A refusal comes before anything is written, so neither side is left
  // holding offsets a load refuses.
  if (SceneVector->GetAsString() == ScenesDoNotFit || (!fits && scenes->Edited))
    throw EMarloUnitSaveParameterRangeError(
        "The scenes do not fit the unit's scene memory of " + IntToStr(SceneVectorSize) +
        " entries: a scene takes two entries for each of its commands and one to end it. Remove commands or "
        "scenes and save again.");
  // These three follow the attributes of the scenes, whereas the command vector follows the
  // collection's own flag.
  bool group = false, level = false, rate = false;
  for (int i = 0; i < scenes->GetCount(); ++i) {
    TOrvinScene* scene = scenes->GetItem(i);
    group = group || scene->EnableGroup->Edited;
    level = level || scene->EnableGroupLevel->Edited;
    rate = rate || scene->RampRate->Edited;
  }
  // An edited scene command or scene number on a key also sends the offsets, although the scenes
  // themselves are unchanged.
  bool sceneKeyEdited = false;
  for (int k = 0; k < Unit->InputKeys->GetCount(); ++k) {
    TWirelessInputKey* key = Unit->InputKeys->GetItem(k);
    if (!key->GetIsSceneKey()) continue;
    for (int e = 0; e < WirelessKeyEventCount; ++e)
      sceneKeyEdited = sceneKeyEdited || AnyEdited({key->GetEvent(e)->Command, key->GetEvent(e)->DataSceneBlock});
  }
  Mark(SceneTriggerGroup, group);
  Mark(SceneTriggerLevel, level);
  Mark(SceneTriggerRate, rate);
  // The vector and its offsets both go out when the scenes change, since offsets are of use only
  // with the layout they were made for.
  Mark(SceneVector, scenes->Edited);
  Mark(SceneVectorOffset, scenes->Edited || sceneKeyEdited);
}

void TKelvoWirelessInputUnitMarloAgent::SaveRemote(TKelvoWirelessInputUnit* Unit, int Number) {
  TKelvoRemoteControl* remote = Unit->GetRemote(Number);
  TIntArrayMarloAttribute* identity = RemoteIdentity[Number - 1];
  TIntArrayMarloAttribute* map = RemoteKeyMap[Number - 1];
  // No remote is written as four bytes of 255, the value that LoadRemote takes for none.
  const uint32_t value = remote ? static_cast<uint32_t>(Get2FieldsAsSerialNumber(remote->GetSerialNumber())) : 0xFFFFFFFFu;
  // The lowest byte goes first: 0x12345678 is stored as 120 86 52 18.
  for (int i = 0; i < 4; ++i) identity->SetArrayInteger(i, static_cast<int32_t>((value >> (8 * i)) & 0xFF));
  // Set to none beforehand, so positions that the remote's keys do not use hold 255 and no key of
  // an earlier remote.
  for (int i = 0; i < WirelessKeyMapSize; ++i) map->SetArrayInteger(i, NoEntry);
  // A different remote also changes the map, as its keys can lie at other positions, so the map
  // starts out as edited in that case.
  bool mapEdited = (Number == 1 ? Unit->Remote1 : Unit->Remote2)->Edited;
  for (int i = 0; i < WirelessKeyMapSize; ++i) {
    mapEdited = mapEdited || Unit->Get_RemoteKeyMap(Number, i)->Edited;
    if (!remote) continue;
    TWirelessInputKey* key = Unit->GetRemoteKeyMap(Number, i);
    // Mirrors LoadRemote: the remote gives the position for its key i, and the unit key's number
    // is stored less 1, so key number 3 is written as 2. A key without an assignment gives 255.
    map->SetArrayInteger(remote->GetRemoteKeyMap(i), key && i < remote->GetKeyCount() ? key->KeyNumber - 1 : NoEntry);
  }
  Mark(identity, (Number == 1 ? Unit->Remote1 : Unit->Remote2)->Edited);
  Mark(map, mapEdited);
}

// ---------------------------------------------------------------------------
// Group addresses

void TKelvoWirelessInputUnitMarloAgent::LoadUnitGroupAddresses(std::string& Groups, std::string& Flags) {
  // Blocks come first and outputs second in both texts. The order has to be the same, as a flag
  // belongs to the address at the same position.
  Groups = QuickGet("BlockGroup", false) + " " + QuickGet("OutputGroup", false);
  Flags = QuickGet("BlockGroupSecondary", false) + " " + QuickGet("OutputGroupSecondary", false);
}

void TKelvoWirelessInputUnitMarloAgent::GetPhysicalGroups() {
  TKelvoWirelessInputUnit* unit = GetKelvoUnit();
  const std::string path = unit->GetAddressAsPath();
  // A value that is not present gives an empty list, so the unit then simply has no groups from
  // that source.
  auto list = [&](const char* Name) {
    TStringList items;
    if (const std::optional<std::string> value = GetIfPresent(path, Name)) items.SetCommaText(*value);
    return items;
  };
  const TStringList blockSlots = list("GroupSlots");
  const TStringList outputSlots = list("OutputGroupSlots");
  const TStringList blockFlags = list("GroupSecondarySlots");
  const TStringList outputFlags = list("OutputGroupSecondarySlots");
  // Every address is checked before the first group is made; a slot that is
  // no decimal number ("FF", "1F") holds no group. A slot without a flag is
  // on the primary application.
  std::vector<std::pair<int32_t, bool>> slots;
  auto collect = [&](const TStringList& Slots, const TStringList& Flags, int FlagCount, const char* Name) {
    for (int i = 0; i < Slots.Count(); ++i) {
      const std::string item = Trim(Slots[i]);
      if (!IsIntegerStr(item)) continue;
      // FlagCount limits how many flags are believed, 16 for blocks and 4 for outputs, in addition
      // to the length of the flag list. Anything but "1" means primary.
      const bool secondary = i < FlagCount && i < Flags.Count() && Trim(Flags[i]) == "1";
      // A decimal number outside 0 to 255 fails here, before any group is created, unlike an item
      // that is not a number, which is passed over.
      slots.emplace_back(ServerNumber(Name, item, 0, 255), secondary);
    }
  };
  collect(blockSlots, blockFlags, 16, "GroupSlots");
  collect(outputSlots, outputFlags, 4, "OutputGroupSlots");
  for (const auto& [address, secondary] : slots) {
    TKELVOApplication* application = ApplicationByAppType(secondary);
    // A slot flagged as secondary is passed over if the unit has no secondary application.
    if (!application) continue;
    TKelvoGroup* group = application->Groups->FindOrCreateGroupByAddress(address);
    TFlashWorkSpace* workspace = group->GetWorkSpace();
    // A new group has to be registered in its workspace under its own OID before the unit refers
    // to it; the two assertions check that the lookup leads back to the same object.
    QVAAssert(workspace != nullptr, "Workspace is nil");
    QVAAssert(workspace->FindObjectByOID(group->GetOID()) == group, "Newly Added Group not found in its own workspace");
    unit->Groups->Append(group);
  }
}
