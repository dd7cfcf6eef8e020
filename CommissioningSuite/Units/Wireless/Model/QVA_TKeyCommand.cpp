/*
 * Keeps a fixed list of bus commands, each with the kinds of its two parameters, and translates
 * between command types and command bytes. The list is filled once, when KeyCommandFactory is
 * first called, and later calls return the same registry. An event points at one command and holds
 * the parameter data beside it. When an event's group changes, a change handler moves its level
 * reference to the matching level of the new group.
 */
#include "QVA_TKeyCommand.h"

#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"

QVA_REGISTER_CLASS(TKeyCommand);
QVA_REGISTER_CLASS(TKeyEvent);

// The names stand in the order of TKeyCommandType, 29 of them for the values 0 to 28, so a new
// command type needs its name at the same position. The info is static because the attributes are
// handed its address.
PTypeInfo KeyCommandTypeTypeInfo() {
  static const TEnumTypeInfo info{
      "TKeyCommandType",
      0,
      {"cmdIdle",      "cmdSTORE1",     "cmdDNCYC",    "cmdMEMTOG2",    "cmdDNKEY",      "cmdUPKEY",
       "cmdRECALL2",   "cmdRETRIG",     "cmdSTART",    "cmdRAMPOFF",    "cmdRAMPRCL1",   "cmdTOGGLE",
       "cmdRECALL1",   "cmdONKEY",      "cmdENDRAMP",  "cmdOFFKEY",     "cmdRAMP",       "cmdFULLON",
       "cmdINCREMENT", "cmdDECREMENT",  "cmdUPCYC",    "cmdCtrlEnable", "cmdSceneSet",   "cmdSceneDown",
       "cmdSceneUp",   "cmdSceneStop",  "cmdSceneOff", "cmdSceneToggle", "cmdMacro"}};
  return &info;
}

PTypeInfo KeyParameterTypeTypeInfo() {
  static const TEnumTypeInfo info{"TKeyParameterType",
                                  0,
                                  {"prmNone", "prmMacroOffset", "prmRampRate", "prmTimeLow", "prmTimeHigh",
                                   "prmTargetLevel", "prmLevelDelta", "prmNWVariable", "prmNWVarValue",
                                   "prmSceneCtrlBlk"}};
  return &info;
}

PTypeInfo KeyEventTypeTypeInfo() {
  static const TEnumTypeInfo info{"TKeyEventType",
                                  0,
                                  {"ketJustPressed", "ketShortRelease", "ketLongPress", "ketLongRelease",
                                   "ketDoubleClick", "ketExclusiveRelease", "ketTimerExpiry"}};
  return &info;
}

PTypeInfo KeyApplicationTypeTypeInfo() {
  static const TEnumTypeInfo info{"TKeyApplicationType", 0, {"ectLighting", "ectScene", "ectEnableControl"}};
  return &info;
}

namespace {
// The scene commands' bytes start here, in type order.
constexpr int32_t FirstSceneByte = 192;
constexpr int32_t EnableControlByte = 128;
constexpr int32_t MacroByte = 224;
}  // namespace

// Types up to cmdUPCYC (20) are their own byte; the later ones move to separate ranges.
// cmdSceneDown is type 23 and gives 192 + 23 - 22 = 193, which needs the six scene types to stay
// adjacent and in this order.
int32_t CommandTypeToByte(int32_t CommandType) {
  if (CommandType >= cmdIdle && CommandType <= cmdUPCYC) return CommandType;
  if (CommandType == cmdCtrlEnable) return EnableControlByte;
  if (CommandType >= cmdSceneSet && CommandType <= cmdSceneToggle) return FirstSceneByte + CommandType - cmdSceneSet;
  if (CommandType == cmdMacro) return MacroByte;
  return 0;
}

int32_t ByteToCommandType(int32_t Byte) {
  if (Byte >= 0 && Byte <= 32) return Byte;
  if (Byte == EnableControlByte) return cmdCtrlEnable;
  // Reverses the scene shift: byte 196 gives 22 + 196 - 192 = 26, cmdSceneOff. The last byte taken
  // is 197, so 198 ends up as idle.
  if (Byte >= FirstSceneByte && Byte <= FirstSceneByte + (cmdSceneToggle - cmdSceneSet))
    return cmdSceneSet + Byte - FirstSceneByte;
  // The range takes in both 224, the byte CommandTypeToByte gives, and 255, the address the macro
  // is registered under. No command has address 224, so a macro byte has to be looked up by its
  // type and not with ItemByAddress.
  if (Byte >= MacroByte && Byte <= 255) return cmdMacro;
  return cmdIdle;
}

// ---------------------------------------------------------------------------

TKeyCommand::TKeyCommand(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TKeyCommand");
  TAttributeManager* am = GetAttributeManager();
  Address = new TIntegerAttribute(am, "Address");
  Description = new TStringAttribute(am, "Description");
  CommandType = new TEnumeratedTypeAttribute(am, "CommandType", KeyCommandTypeTypeInfo());
  Parameter1Type = new TEnumeratedTypeAttribute(am, "Parameter1Type", KeyParameterTypeTypeInfo());
  Parameter2Type = new TEnumeratedTypeAttribute(am, "Parameter2Type", KeyParameterTypeTypeInfo());
}

bool TKeyCommand::IsSceneCommand() {
  const TKeyCommandType type = GetCommandType();
  return type >= cmdSceneSet && type <= cmdSceneToggle;
}

TKeyCommand* TKeyCommandReferenceCollection::ItemByAddress(int32_t Value) {
  return FirstItem([&](TKeyCommand* c) { return c->GetAddress() == Value; });
}

TKeyCommand* TKeyCommandReferenceCollection::ItemByDescription(const std::string& Value) {
  const std::string wanted = UpperCase(Value);
  return FirstItem([&](TKeyCommand* c) { return UpperCase(c->GetDescription()) == wanted; });
}

TKeyCommand* TKeyCommandReferenceCollection::ItemByCommandType(int32_t Value) {
  return FirstItem([&](TKeyCommand* c) { return c->GetCommandType() == Value; });
}

void TKeyCommandFactory::RegisterKeyCommand(int32_t Address, const std::string& Description,
                                            TKeyCommandType CommandType, TKeyParameterType Parameter1Type,
                                            TKeyParameterType Parameter2Type) {
  // Tested before Add, so a repeated address leaves neither a second entry nor a change to the
  // first one.
  if (ItemByAddress(Address)) return;
  TKeyCommand* command = Add();
  command->SetAddress(Address);
  command->SetDescription(Description);
  command->SetCommandType(CommandType);
  command->SetParameter1Type(Parameter1Type);
  command->SetParameter2Type(Parameter2Type);
}

namespace {

// One registry row, its fields in the argument order of RegisterKeyCommand. Except for the macro,
// each row's address equals CommandTypeToByte of its type, so lookup by byte and lookup by type
// agree.
struct TKeyCommandRow {
  int32_t Address;
  const char* Description;
  TKeyCommandType Type;
  TKeyParameterType Parameter1;
  TKeyParameterType Parameter2;
};

// The macro command is registered at 255 although its command byte is 224.
const TKeyCommandRow KeyCommandTable[] = {
    {0, "Idle", cmdIdle, prmNone, prmNone},
    {1, "Store 1", cmdSTORE1, prmNone, prmNone},
    {2, "Dimmer Downcycle", cmdDNCYC, prmRampRate, prmNone},
    {3, "Memory Toggle 2", cmdMEMTOG2, prmNone, prmNone},
    {4, "Down Key", cmdDNKEY, prmRampRate, prmNone},
    {5, "Up Key", cmdUPKEY, prmRampRate, prmNone},
    {6, "Recall 2", cmdRECALL2, prmNone, prmNone},
    {7, "Retrigger Timer", cmdRETRIG, prmTimeLow, prmTimeHigh},
    {8, "Start", cmdSTART, prmTimeLow, prmTimeHigh},
    {9, "Ramp Off", cmdRAMPOFF, prmRampRate, prmNone},
    {10, "Ramp Recall 1", cmdRAMPRCL1, prmRampRate, prmNone},
    {11, "Toggle", cmdTOGGLE, prmNone, prmNone},
    {12, "Recall 1", cmdRECALL1, prmNone, prmNone},
    {13, "On Key", cmdONKEY, prmNone, prmNone},
    {14, "End Ramp", cmdENDRAMP, prmNone, prmNone},
    {15, "Off Key", cmdOFFKEY, prmNone, prmNone},
    {16, "Ramp", cmdRAMP, prmTargetLevel, prmRampRate},
    {17, "Full On", cmdFULLON, prmNone, prmNone},
    {18, "Increment", cmdINCREMENT, prmLevelDelta, prmRampRate},
    {19, "Decrement", cmdDECREMENT, prmLevelDelta, prmRampRate},
    {20, "Dimmer Upcycle", cmdUPCYC, prmRampRate, prmNone},
    {128, "Control Enable", cmdCtrlEnable, prmNWVariable, prmNWVarValue},
    {192, "Scene Set", cmdSceneSet, prmSceneCtrlBlk, prmNone},
    {193, "Scene Down", cmdSceneDown, prmSceneCtrlBlk, prmNone},
    {194, "Scene Up", cmdSceneUp, prmSceneCtrlBlk, prmNone},
    {195, "Scene Stop", cmdSceneStop, prmSceneCtrlBlk, prmNone},
    {196, "Scene Off", cmdSceneOff, prmSceneCtrlBlk, prmNone},
    {197, "Scene Toggle", cmdSceneToggle, prmSceneCtrlBlk, prmNone},
    {255, "<Macro>", cmdMacro, prmMacroOffset, prmNone},
};

}  // namespace

TKeyCommandFactory& KeyCommandFactory() {
  static TKeyCommandFactory factory;
  // The initialiser runs on the first call only and fills the factory constructed just above it,
  // so the two statics must keep this order.
  static const bool filled = [] {
    for (const TKeyCommandRow& row : KeyCommandTable)
      factory.RegisterKeyCommand(row.Address, row.Description, row.Type, row.Parameter1, row.Parameter2);
    return true;
  }();
  (void)filled;
  return factory;
}

// ---------------------------------------------------------------------------

TKeyEvent::TKeyEvent(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TKeyEvent");
  TAttributeManager* am = GetAttributeManager();
  EventType = new TEnumeratedTypeAttribute(am, "EventType", KeyEventTypeTypeInfo());
  ApplicationType = new TEnumeratedTypeAttribute(am, "ApplicationType", KeyApplicationTypeTypeInfo());
  Command = new TObjectReferenceAttribute(am, "Command");
  DataMacroNumber = new TIntegerAttribute(am, "DataMacroNumber");
  DataRampRate = new TEnumeratedTypeAttribute(am, "DataRampRate", KelvoRampRateTypeInfo());
  DataTimeSeconds = new TIntegerAttribute(am, "DataTimeSeconds");
  DataLevel = new TIntegerAttribute(am, "DataLevel");
  DataGroup = new TObjectReferenceAttribute(am, "DataGroup");
  // The handler reads DataGroupLevel, which is created on the next line, so no group may be set
  // before then.
  DataGroup->OnAttributeChange = [this](TObject*) { HandleDataGroupAfterChange(); };
  DataGroupLevel = new TObjectReferenceAttribute(am, "DataGroupLevel");
  DataSceneBlock = new TIntegerAttribute(am, "DataSceneBlock");
}

// The handler captures this event. It is taken off before the base class is torn down, because a
// later change of the group reference would call into an event whose own part is already gone.
TKeyEvent::~TKeyEvent() {
  BeforeDestruction();
  DataGroup->OnAttributeChange = nullptr;
}

void TKeyEvent::GetDefaultRepresentation(std::string& Text) {
  TKeyCommand* command = GetKeyCommand();
  Text = command ? command->GetDescription() : std::string();
}

TKelvoRampRate TKeyEvent::GetDataRampRate() { return IntegerToKelvoRampRate(DataRampRate->AsInteger()); }
void TKeyEvent::SetDataRampRate(TKelvoRampRate Value) { DataRampRate->SetAsInteger(KelvoRampRateToInteger(Value)); }
// The casts live here because dynamic_cast needs the complete types, which the header only
// declares. An empty reference or an object of another class reads as nullptr.
TKelvoGroup* TKeyEvent::GetDataGroup() { return dynamic_cast<TKelvoGroup*>(DataGroup->GetFlashObject()); }
void TKeyEvent::SetDataGroup(TKelvoGroup* Value) { DataGroup->SetFlashObject(Value); }
TLevel* TKeyEvent::GetDataGroupLevel() { return dynamic_cast<TLevel*>(DataGroupLevel->GetFlashObject()); }
void TKeyEvent::SetDataGroupLevel(TLevel* Value) { DataGroupLevel->SetFlashObject(Value); }

void TKeyEvent::CopyDataFromEvent(TKeyEvent* SourceEvent) {
  QVAAssert(SourceEvent != nullptr, "CopyDataFromEvent procedure expects SourceEvent to be initialised");
  SetDataMacroNumber(SourceEvent->GetDataMacroNumber());
  SetDataRampRate(SourceEvent->GetDataRampRate());
  SetDataTimeSeconds(SourceEvent->GetDataTimeSeconds());
  SetDataLevel(SourceEvent->GetDataLevel());
  // The group goes before its level. Setting the group can run the change handler, which looks up
  // the level again by address; done last, it could replace or clear the level reference just
  // copied from the source.
  SetDataGroup(SourceEvent->GetDataGroup());
  SetDataGroupLevel(SourceEvent->GetDataGroupLevel());
  SetDataSceneBlock(SourceEvent->GetDataSceneBlock());
}

// Matches by address: an event holding the level at address 5 of the old group gets the level at
// address 5 of the new one. Without a level or a group nothing changes, so clearing the group
// leaves the old level in place.
void TKeyEvent::RefreshDataGroupLevelFromDataGroup() {
  TLevel* level = GetDataGroupLevel();
  TKelvoGroup* group = GetDataGroup();
  if (!level || !group) return;
  SetDataGroupLevel(group->Levels->FindLevelByAddress(level->GetAddressAsInteger(), false));
}
