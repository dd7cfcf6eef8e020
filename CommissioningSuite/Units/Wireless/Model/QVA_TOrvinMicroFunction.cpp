/*
 * Defines the commands a wireless key can send and the groups that assign one command to each of
 * its six press states. Two registries are filled from tables on first use: one with a micro
 * function per byte value, the other with groups whose states refer to those same micro function
 * objects. The groups are resolved by command type through the first registry, so it must be
 * complete before the second is filled. Copying a group copies references only, so a key's private
 * group and the registered ones share their micro functions.
 */
#include "QVA_TOrvinMicroFunction.h"

#include "QVA_SysUtils.h"

QVA_REGISTER_CLASS(TOrvinMicroFunction);
QVA_REGISTER_CLASS(TOrvinMicroFunctionGroup);

PTypeInfo OrvinKeyPressStateTypeInfo() {
  static const TEnumTypeInfo info{"TOrvinKeyPressState",
                                  0,
                                  {"okpsShortPress", "okpsShortRelease", "okpsLongPress", "okpsLongRelease",
                                   "okpsDoubleClick", "okpsExclusiveRelease"}};
  return &info;
}

// Indexed by the state's ordinal, so the order here has to follow the enumeration; a value at or
// past the count gives an empty string instead of reading beyond the array.
const char* OrvinKeyPressStateAbbreviation(TOrvinKeyPressState State) {
  static const char* const names[OrvinKeyPressStateCount] = {"JP", "SR", "LP", "LR", "DC", "XR"};
  return State < OrvinKeyPressStateCount ? names[State] : "";
}

// These names follow the enumeration's order, while GroupTable below runs in an order of its own,
// which does no harm because its rows carry their type. okfgCustom is named here but has no row
// there, so looking it up in the group registry finds nothing.
PTypeInfo OrvinMicroFunctionGroupTypeTypeInfo() {
  static const TEnumTypeInfo info{
      "TOrvinMicroFunctionGroupType",
      0,
      {"okfgCustom",          "okfgOn",           "okfgOff",
       "okfgOnOff",           "okfgDimmerDncycle_Toggle", "okfgDimmerDncycle_Memory",
       "okfgDimmerUpcycle_Toggle", "okfgDimmerUpcycle_Memory", "okfgToggleUpDimmer",
       "okfgToggleDownDimmer", "okfgOnUp",        "okfgOffDown",
       "okfgTimer_Toggle",    "okfgTimer_Retrigger", "okfgTimer_FullOn",
       "okfgBellPress",       "okfgDimmerUp",     "okfgDimmerDown",
       "okfgSoftUp",          "okfgSoftDown",     "okfgPreset1",
       "okfgPreset2",         "okfgFullOn",       "okfgRamp",
       "okfgIncrement",       "okfgDecrement",    "okfgSceneSet",
       "okfgSceneSetUp",      "okfgSceneUp",      "okfgSceneOff",
       "okfgSceneToggle",     "okfgSceneOffDown", "okfgSceneDown",
       "okfgSceneTrigger",    "okfgControlEnable", "okfgMacro",
       "okfgUnused"}};
  return &info;
}

void RegisterOrvinKeyPressStateEnumerations() {
  // The static's initialiser runs once per process, so both callers can ask for the registration
  // without entering the descriptions twice.
  static const bool done = [] {
    RegisterEnumeratedValueDescriptions(OrvinKeyPressStateTypeInfo(),
                                        {"Short Press", "Short Release", "Long Press", "Long Release",
                                         "Double Click", "Exclusive Release"});
    return true;
  }();
  (void)done;
}

std::string KeyPressStateAsString(TOrvinKeyPressState State) {
  // Registers first, so the text is available even when the micro function registry has not been
  // used yet.
  RegisterOrvinKeyPressStateEnumerations();
  return GetDescriptionFromEnumeratedValueOrdinalValue(OrvinKeyPressStateTypeInfo(), State);
}

// ---------------------------------------------------------------------------

TOrvinMicroFunction::TOrvinMicroFunction(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TOrvinMicroFunction");
  TAttributeManager* am = GetAttributeManager();
  KelvoValue = new TIntegerAttribute(am, "KelvoValue");
  Description = new TStringAttribute(am, "Description");
  FunctionType = new TEnumeratedTypeAttribute(am, "FunctionType", KeyCommandTypeTypeInfo());
}

// The range test relies on the scene commands standing together in TKeyCommandType, from
// cmdSceneSet to cmdSceneToggle. A command inserted between them would count as a scene, one added
// outside would not. It tests the command type, not the byte value.
bool TOrvinMicroFunction::IsScene() {
  const int32_t type = GetFunctionType();
  return type >= cmdSceneSet && type <= cmdSceneToggle;
}

// A list of what is permitted, so a newly added command is refused until it is named here. Of the
// registered commands it leaves out both cycles, the up and down keys, the timer's retrigger and
// start, end ramp, enable control, the scene commands and the macro. A null micro function is
// refused as well.
bool AllowedTimerExpiryFunction(TOrvinMicroFunction* MicroFunction) {
  if (!MicroFunction) return false;
  switch (MicroFunction->GetFunctionType()) {
    case cmdIdle:
    case cmdSTORE1:
    case cmdMEMTOG2:
    case cmdRECALL2:
    case cmdRAMPOFF:
    case cmdRAMPRCL1:
    case cmdTOGGLE:
    case cmdRECALL1:
    case cmdONKEY:
    case cmdOFFKEY:
    case cmdRAMP:
    case cmdFULLON:
    case cmdINCREMENT:
    case cmdDECREMENT:
      return true;
    default:
      return false;
  }
}

TOrvinMicroFunction* TOrvinMicroFunctionManager::ItemByKelvoValue(int32_t Value) {
  return FirstItem([&](TOrvinMicroFunction* m) { return m->GetKelvoValue() == Value; });
}

TOrvinMicroFunction* TOrvinMicroFunctionManager::ItemByDescription(const std::string& Value) {
  // Both sides are upper-cased, so letter case does not matter; the wanted text is converted once,
  // outside the search.
  const std::string wanted = UpperCase(Value);
  return FirstItem([&](TOrvinMicroFunction* m) { return UpperCase(m->GetDescription()) == wanted; });
}

// Callers cannot recognise an unknown type by a null result: they get Idle and have to compare the
// type of what came back if the difference matters.
TOrvinMicroFunction* TOrvinMicroFunctionManager::ItemByFunctionType(int32_t Value) {
  if (TOrvinMicroFunction* m = FirstItem([&](TOrvinMicroFunction* m) { return m->GetFunctionType() == Value; }))
    return m;
  // Every list answers with the registry's "Idle", so a state is never left without one.
  TOrvinMicroFunctionFactory& registry = OrvinMicroFunctionFactory();
  // Searches with FirstItem because calling ItemByFunctionType(cmdIdle) here would recurse without
  // end if the registry had no Idle. As this method enters the registry's accessor, it must not be
  // used while that registry is being filled, where it would re-enter the running static
  // initialisation.
  return registry.FirstItem([](TOrvinMicroFunction* m) { return m->GetFunctionType() == cmdIdle; });
}

// The byte value is the unique key, and a second registration of it is ignored. Two values may
// share a command type, in which case a search by type finds the one registered first.
void TOrvinMicroFunctionFactory::RegisterOrvinMicroFunction(int32_t Value, const std::string& Description,
                                                            TKeyCommandType Type) {
  if (ItemByKelvoValue(Value)) return;
  TOrvinMicroFunction* m = Add();
  m->SetKelvoValue(Value);
  m->SetDescription(Description);
  m->SetFunctionType(Type);
}

namespace {

struct TMicroFunctionRow {
  int32_t Value;
  const char* Description;
  TKeyCommandType Type;
};

// Four captions differ from the key commands' ("Dncycle", "Upcycle",
// "Enable Control", "Macro"), and the macro's byte is 224 here.
const TMicroFunctionRow MicroFunctionTable[] = {
    {0, "Idle", cmdIdle},
    {1, "Store 1", cmdSTORE1},
    {2, "Dncycle", cmdDNCYC},
    {3, "Memory Toggle 2", cmdMEMTOG2},
    {4, "Down Key", cmdDNKEY},
    {5, "Up Key", cmdUPKEY},
    {6, "Recall 2", cmdRECALL2},
    {7, "Retrigger Timer", cmdRETRIG},
    {8, "Start", cmdSTART},
    {9, "Ramp Off", cmdRAMPOFF},
    {10, "Ramp Recall 1", cmdRAMPRCL1},
    {11, "Toggle", cmdTOGGLE},
    {12, "Recall 1", cmdRECALL1},
    {13, "On Key", cmdONKEY},
    {14, "End Ramp", cmdENDRAMP},
    {15, "Off Key", cmdOFFKEY},
    {16, "Ramp", cmdRAMP},
    {17, "Full On", cmdFULLON},
    {18, "Increment", cmdINCREMENT},
    {19, "Decrement", cmdDECREMENT},
    {20, "Upcycle", cmdUPCYC},
    {128, "Enable Control", cmdCtrlEnable},
    {192, "Scene Set", cmdSceneSet},
    {193, "Scene Down", cmdSceneDown},
    {194, "Scene Up", cmdSceneUp},
    {195, "Scene Stop", cmdSceneStop},
    {196, "Scene Off", cmdSceneOff},
    {197, "Scene Toggle", cmdSceneToggle},
    {224, "Macro", cmdMacro},
};

}  // namespace

TOrvinMicroFunctionFactory& OrvinMicroFunctionFactory() {
  static TOrvinMicroFunctionFactory factory;
  // The key press descriptions go in along with the table, so whoever uses the registry can also
  // show the states by name.
  static const bool filled = [] {
    RegisterOrvinKeyPressStateEnumerations();
    for (const TMicroFunctionRow& row : MicroFunctionTable)
      factory.RegisterOrvinMicroFunction(row.Value, row.Description, row.Type);
    return true;
  }();
  (void)filled;
  return factory;
}

// ---------------------------------------------------------------------------

TOrvinMicroFunctionGroup::TOrvinMicroFunctionGroup(TFlashWorkSpace* AWorkSpace)
    : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TOrvinMicroFunctionGroup");
  TAttributeManager* am = GetAttributeManager();
  GroupType = new TEnumeratedTypeAttribute(am, "GroupType", OrvinMicroFunctionGroupTypeTypeInfo());
  Description = new TStringAttribute(am, "Description");
  JP = new TObjectReferenceAttribute(am, "JP");
  SR = new TObjectReferenceAttribute(am, "SR");
  LP = new TObjectReferenceAttribute(am, "LP");
  LR = new TObjectReferenceAttribute(am, "LR");
  DC = new TObjectReferenceAttribute(am, "DC");
  XR = new TObjectReferenceAttribute(am, "XR");
  // The states point into the shared registry; a copy takes them by
  // reference (Assign), never through a reference text in XML.
  for (TObjectReferenceAttribute* state : {JP, SR, LP, LR, DC, XR}) state->Stored = false;
}

// The one place that ties a state number to its attribute; the getter, the setter and through them
// the copying all depend on it.
TObjectReferenceAttribute* TOrvinMicroFunctionGroup::StateAttribute(int State) {
  switch (State) {
    case okpsShortPress:
      return JP;
    case okpsShortRelease:
      return SR;
    case okpsLongPress:
      return LP;
    case okpsLongRelease:
      return LR;
    case okpsDoubleClick:
      return DC;
    case okpsExclusiveRelease:
      return XR;
  }
  // Should execution continue past the assertion, the null result makes the getter answer nullptr
  // and the setter do nothing.
  QVAAssert(false, "Unexpected Key press...");
  return nullptr;
}

TOrvinMicroFunction* TOrvinMicroFunctionGroup::GetOrvinMicroFunctionByState(int State) {
  TObjectReferenceAttribute* state = StateAttribute(State);
  // The cast also turns a reference to an object of another class into nullptr, so such a state
  // reads as empty.
  return state ? dynamic_cast<TOrvinMicroFunction*>(state->GetFlashObject()) : nullptr;
}

void TOrvinMicroFunctionGroup::SetOrvinMicroFunctionByState(int State, TOrvinMicroFunction* Value) {
  TObjectReferenceAttribute* state = StateAttribute(State);
  // A state that already holds the value is left alone, so the attribute is written only for a
  // real change. A null Value is accepted and empties the state.
  if (!state || state->GetFlashObject() == Value) return;
  state->SetFlashObject(Value);
}

void TOrvinMicroFunctionGroup::Assign(TCustomFlashObject* Source) {
  // A null source stands for the unused group, which sets all six states to Idle. The replacement
  // comes before the self test, so a null assigned to the registered unused group itself ends
  // there too.
  if (!Source) Source = OrvinMicroFunctionGroupFactory().GetOrvinMicroFunctionGroup(okfgUnused);
  if (Source == this) return;
  TKELVONonPersistantObject::Assign(Source);
  // A source of another class gets only the inherited copy and leaves the six states to that. For
  // a group, both sides end up pointing to the same micro functions, so editing one of those
  // objects would show in every group using it.
  if (auto* group = dynamic_cast<TOrvinMicroFunctionGroup*>(Source))
    for (int state = 0; state < OrvinKeyPressStateCount; ++state)
      SetOrvinMicroFunctionByState(state, group->GetOrvinMicroFunctionByState(state));
}

// Leaves the states empty rather than Idle: the getters answer nullptr afterwards, unlike after
// Assign(nullptr).
void TOrvinMicroFunctionGroup::UnsetFlashObjects() {
  for (TObjectReferenceAttribute* state : {JP, SR, LP, LR, DC, XR}) state->SetFlashObject(nullptr);
}

// Answers nullptr for a type not in the list; unlike the search for a micro function by type,
// there is no fallback.
TOrvinMicroFunctionGroup* TOrvinMicroFunctionGroupReferenceCollection::ItemByGroupType(int32_t Value) {
  return FirstItem([&](TOrvinMicroFunctionGroup* g) { return g->GetGroupType() == Value; });
}

void TOrvinMicroFunctionGroupFactory::RegisterOrvinMicroFunctionGroup(TOrvinMicroFunctionGroupType Type,
                                                                      const std::string& Description,
                                                                      TKeyCommandType JP, TKeyCommandType SR,
                                                                      TKeyCommandType LP, TKeyCommandType LR,
                                                                      TKeyCommandType DC, TKeyCommandType XR) {
  // The first registration of a type wins; a later one is dropped whole, with its description and
  // states.
  if (ItemByGroupType(Type)) return;
  TOrvinMicroFunctionGroup* group = Add();
  group->SetGroupType(Type);
  group->SetDescription(Description);
  TOrvinMicroFunctionFactory& micro = OrvinMicroFunctionFactory();
  // Listed in the order of the state numbers, because the loop uses the index as the state. For
  // okfgTimer_Toggle, states 0 to 5 become Toggle, Retrigger Timer, Idle, Retrigger Timer, Idle,
  // Idle. A command without a registered micro function would silently become Idle.
  const TKeyCommandType states[OrvinKeyPressStateCount] = {JP, SR, LP, LR, DC, XR};
  for (int state = 0; state < OrvinKeyPressStateCount; ++state)
    group->SetOrvinMicroFunctionByState(state, micro.ItemByFunctionType(states[state]));
}

namespace {

// Two rows may carry the same commands: okfgSceneSet and okfgSceneTrigger both have cmdSceneSet on
// JP and Idle elsewhere. The states alone cannot tell such groups apart, so a search by states
// depends on which is tried first.
struct TGroupRow {
  TOrvinMicroFunctionGroupType Type;
  const char* Description;
  TKeyCommandType JP, SR, LP, LR;
};

// No registered group uses the double-click or exclusive-release states.
const TGroupRow GroupTable[] = {
    {okfgOn, "On", cmdONKEY, cmdIdle, cmdIdle, cmdIdle},
    {okfgOff, "Off", cmdOFFKEY, cmdIdle, cmdIdle, cmdIdle},
    {okfgOnOff, "On/Off", cmdTOGGLE, cmdIdle, cmdIdle, cmdIdle},
    {okfgDimmerUpcycle_Toggle, "", cmdIdle, cmdTOGGLE, cmdUPCYC, cmdENDRAMP},
    {okfgDimmerUpcycle_Memory, "", cmdIdle, cmdMEMTOG2, cmdUPCYC, cmdENDRAMP},
    {okfgDimmerDncycle_Toggle, "", cmdIdle, cmdTOGGLE, cmdDNCYC, cmdENDRAMP},
    {okfgDimmerDncycle_Memory, "", cmdIdle, cmdMEMTOG2, cmdDNCYC, cmdENDRAMP},
    {okfgToggleUpDimmer, "", cmdIdle, cmdTOGGLE, cmdUPKEY, cmdENDRAMP},
    {okfgToggleDownDimmer, "", cmdIdle, cmdTOGGLE, cmdDNKEY, cmdENDRAMP},
    {okfgOnUp, "", cmdIdle, cmdMEMTOG2, cmdUPKEY, cmdENDRAMP},
    {okfgOffDown, "", cmdIdle, cmdMEMTOG2, cmdDNKEY, cmdENDRAMP},
    {okfgTimer_Toggle, "Toggle", cmdTOGGLE, cmdRETRIG, cmdIdle, cmdRETRIG},
    {okfgTimer_Retrigger, "Retrigger", cmdONKEY, cmdRETRIG, cmdOFFKEY, cmdIdle},
    {okfgTimer_FullOn, "Full On", cmdFULLON, cmdRETRIG, cmdIdle, cmdRETRIG},
    {okfgBellPress, "", cmdONKEY, cmdOFFKEY, cmdONKEY, cmdOFFKEY},
    {okfgDimmerUp, "", cmdIdle, cmdONKEY, cmdUPKEY, cmdENDRAMP},
    {okfgDimmerDown, "", cmdIdle, cmdOFFKEY, cmdDNKEY, cmdENDRAMP},
    {okfgSoftUp, "", cmdENDRAMP, cmdRAMPRCL1, cmdUPKEY, cmdENDRAMP},
    {okfgSoftDown, "", cmdENDRAMP, cmdRAMPOFF, cmdDNKEY, cmdENDRAMP},
    {okfgPreset1, "", cmdIdle, cmdRECALL1, cmdRAMPOFF, cmdIdle},
    {okfgPreset2, "", cmdIdle, cmdRECALL2, cmdRAMPOFF, cmdIdle},
    {okfgRamp, "", cmdIdle, cmdRAMP, cmdIdle, cmdIdle},
    {okfgFullOn, "", cmdIdle, cmdFULLON, cmdIdle, cmdIdle},
    {okfgIncrement, "", cmdIdle, cmdINCREMENT, cmdIdle, cmdIdle},
    {okfgDecrement, "", cmdIdle, cmdDECREMENT, cmdIdle, cmdIdle},
    {okfgSceneSet, "", cmdSceneSet, cmdIdle, cmdIdle, cmdIdle},
    {okfgSceneSetUp, "", cmdIdle, cmdSceneSet, cmdSceneUp, cmdSceneStop},
    {okfgSceneUp, "", cmdSceneUp, cmdSceneStop, cmdIdle, cmdSceneStop},
    {okfgSceneOff, "", cmdSceneOff, cmdIdle, cmdIdle, cmdIdle},
    {okfgSceneOffDown, "", cmdIdle, cmdSceneOff, cmdSceneDown, cmdSceneStop},
    {okfgSceneDown, "", cmdSceneDown, cmdSceneStop, cmdIdle, cmdSceneStop},
    {okfgSceneToggle, "", cmdIdle, cmdSceneToggle, cmdIdle, cmdIdle},
    {okfgSceneTrigger, "", cmdSceneSet, cmdIdle, cmdIdle, cmdIdle},
    {okfgControlEnable, "", cmdCtrlEnable, cmdIdle, cmdIdle, cmdIdle},
    {okfgMacro, "", cmdIdle, cmdMacro, cmdIdle, cmdIdle},
    {okfgUnused, "", cmdIdle, cmdIdle, cmdIdle, cmdIdle},
};

}  // namespace

TOrvinMicroFunctionGroupFactory& OrvinMicroFunctionGroupFactory() {
  // Every group refers to registered micro functions, so that registry is
  // filled first and goes last.
  static TOrvinMicroFunctionFactory& micro = OrvinMicroFunctionFactory();
  static TOrvinMicroFunctionGroupFactory factory;
  static const bool filled = [] {
    // The two cmdIdle arguments fill DC and XR, for which a row has no column. For okfgUnused all
    // six states therefore refer to the one registered Idle object.
    for (const TGroupRow& row : GroupTable)
      factory.RegisterOrvinMicroFunctionGroup(row.Type, row.Description, row.JP, row.SR, row.LP, row.LR, cmdIdle,
                                              cmdIdle);
    return true;
  }();
  (void)micro;
  (void)filled;
  return factory;
}
