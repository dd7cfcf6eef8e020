#include "QVA_TKeyMicroFunction.h"

#include <mutex>

#include "QVA_FlashWorkSpaces.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

QVA_REGISTER_CLASS(TKeyMicroFunction);
QVA_REGISTER_CLASS(TKeyMicroFunctionGroup);

// The names stand in ordinal order from 0, so a value added to the enum needs its name at the same
// position here; otherwise every later name would shift.
PTypeInfo KeyMicroFunctionTypeInfo() {
  static const TEnumTypeInfo info{
      "TKeyMicroFunctionType",
      0,
      {"kmfIDLE", "kmfSTORE1", "kmfDNCYCLE", "kmfMEMTOG2", "kmfDNKEY", "kmfUPKEY", "kmfRECALL2", "kmfRETRIG",
       "kmfSTART", "kmfRAMPOFF", "kmfRAMPRCL1", "kmfTOGGLE", "kmfRECALL1", "kmfONKEY", "kmfENDRAMP", "kmfOFFKEY"}};
  return &info;
}

PTypeInfo KeyPressStageInfo() {
  static const TEnumTypeInfo info{
      "TKeyPressStage", 0, {"kpsShortPress", "kpsShortRelease", "kpsLongPress", "kpsLongRelease"}};
  return &info;
}

void RegisterKeyPressStageDescriptions() {
  // The static initialiser makes this run once however many callers arrive, and other threads wait
  // until the descriptions are in place.
  static const bool done = [] {
    RegisterEnumeratedValueDescriptions(KeyPressStageInfo(),
                                        {"Short Press", "Short Release", "Long Press", "Long Release"});
    return true;
  }();
  (void)done;
}

std::string KeyPressStageAsString(TKeyPressStage Stage) {
  // Registers first, because this may be called before the micro function registry, which also
  // registers the descriptions, has been touched.
  RegisterKeyPressStageDescriptions();
  return GetDescriptionFromEnumeratedValueOrdinalValue(KeyPressStageInfo(), Stage);
}

// Position is ordinal here as well: kfgCustom is 0 and kfgOn is 1. A name listed here does not
// mean that a group exists for it; that depends on GroupTable.
PTypeInfo KeyMicroFunctionGroupTypeInfo() {
  static const TEnumTypeInfo info{"TKeyMicroFunctionGroupType",
                                  0,
                                  {"kfgCustom",
                                   "kfgOn",
                                   "kfgOff",
                                   "kfgOnOff",
                                   "kfgDimmer_Toggle",
                                   "kfgDimmer_Memory",
                                   "kfgOnUp",
                                   "kfgOffDown",
                                   "kfgTimer_Toggle",
                                   "kfgTimer_Retrigger",
                                   "kfgTimer_ScnToggle",
                                   "kfgTimer_ScnRetrigger",
                                   "kfgBellPress",
                                   "kfgDimmerUp",
                                   "kfgDimmerDown",
                                   "kfgSoftUp",
                                   "kfgSoftDown",
                                   "kfgPreset1",
                                   "kfgPreset2",
                                   "kfgTriggerAction1",
                                   "kfgTriggerAction2",
                                   "kfgUnused",
                                   "kfgClockTimer",
                                   "kfgAuxOnOff",
                                   "kfgPIRManualOn",
                                   "kfgPIRAutoOn",
                                   "kfgPIRDayMove",
                                   "kfgPIRNightMove",
                                   "kfgPIRSunset",
                                   "kfgPIRSecurity"}};
  return &info;
}

// ---------------------------------------------------------------------------

TKeyMicroFunction::TKeyMicroFunction(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TKeyMicroFunction");
  TAttributeManager* am = GetAttributeManager();
  KelvoValue = new TIntegerAttribute(am, "KelvoValue");
  Description = new TStringAttribute(am, "Description");
  FunctionType = new TEnumeratedTypeAttribute(am, "FunctionType", KeyMicroFunctionTypeInfo());
}

// ---------------------------------------------------------------------------

TKeyMicroFunctionManager::TKeyMicroFunctionManager(TCollectionManager* AManager, const std::string& AName)
    : TFlashObjectReferenceCollection(AManager, AName) {}

// The item takes its owner's workspace, or FItemWorkSpace when the collection has no owner, as the
// factories arrange. It is already in the list when returned, still without code, description or
// type, so the caller must fill these in.
TKeyMicroFunction* TKeyMicroFunctionManager::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* item = NewFlash<TKeyMicroFunction>(owner ? owner->GetWorkSpace() : FItemWorkSpace);
  Append(item);
  return item;
}

// Linear search in list order: empty entries are skipped, the first match wins, and nullptr means
// the code is not registered here.
TKeyMicroFunction* TKeyMicroFunctionManager::ItemByKelvoValue(int32_t Value) {
  for (int i = 0; i < GetCount(); ++i)
    if (TKeyMicroFunction* item = GetItem(i); item && item->GetKelvoValue() == Value) return item;
  return nullptr;
}

TKeyMicroFunction* TKeyMicroFunctionManager::ItemByFunctionType(TKeyMicroFunctionType Value) {
  for (int i = 0; i < GetCount(); ++i)
    if (TKeyMicroFunction* item = GetItem(i); item && item->GetFunctionType() == Value) return item;
  return nullptr;
}

TKeyMicroFunction* TKeyMicroFunctionManager::ItemByDescription(const std::string& Value) {
  // Both sides are upper-cased, so "off key" finds "Off Key"; spaces still have to match.
  const std::string wanted = UpperCase(Value);
  for (int i = 0; i < GetCount(); ++i)
    if (TKeyMicroFunction* item = GetItem(i); item && UpperCase(item->GetDescription()) == wanted) return item;
  return nullptr;
}

// ---------------------------------------------------------------------------

TKeyMicroFunctionFactory::TKeyMicroFunctionFactory()
    : TKeyMicroFunctionManager(nullptr, "KeyMicroFunctionFactory"),
      FWorkSpace(std::make_unique<TFlashMemoryWorkSpace>()) {
  // This registry deletes its entries, while the plain manager it derives from leaves that flag
  // alone. With no owner to supply a workspace, Add falls back on the one set here.
  FOwnsItems = true;
  FItemWorkSpace = FWorkSpace.get();
}

TKeyMicroFunctionFactory::~TKeyMicroFunctionFactory() {
  // The micro functions go before the workspace they are listed in.
  BeforeDestruction();
  // Members are destroyed after this body but before the base class destructor. Left to the base,
  // the clearing would come when FWorkSpace is already gone.
  InternalClear();
}

void TKeyMicroFunctionFactory::RegisterKeyMicroFunction(int32_t Value, const std::string& Description,
                                                        TKeyMicroFunctionType FunctionType) {
  if (ItemByKelvoValue(Value)) return;
  TKeyMicroFunction* item = Add();
  item->SetKelvoValue(Value);
  item->SetDescription(Description);
  item->SetFunctionType(FunctionType);
}

void TKeyMicroFunctionFactory::GetKeyMicroFunctionsForTimerExpiry(TCustomObjectManager& List) {
  // The entries belong to this registry; the caller's list only shows them.
  List.OwnsObjects = false;
  // Ownership is switched off before this, so entries left from an earlier fill are dropped
  // without being deleted; they still belong to the registry.
  List.Clear();
  // The order here is the order the caller's list gets, starting with Idle. A type that is not
  // registered is left out rather than added as an empty entry.
  for (TKeyMicroFunctionType type : {kmfIDLE, kmfOFFKEY, kmfDNKEY, kmfRAMPOFF, kmfRECALL1, kmfRECALL2, kmfRAMPRCL1})
    if (TKeyMicroFunction* item = ItemByFunctionType(type)) List.AddObject(item);
}

namespace {

struct TMicroFunctionRow {
  TKeyMicroFunctionType Type;
  const char* Description;
};

// The bus value of each micro function is its type's ordinal.
const TMicroFunctionRow MicroFunctionTable[] = {
    {kmfIDLE, "Idle"},        {kmfSTORE1, "Store 1"},   {kmfDNCYCLE, "Downcycle"},      {kmfMEMTOG2, "Memory Toggle 2"},
    {kmfDNKEY, "Down Key"},   {kmfUPKEY, "Up Key"},     {kmfRECALL2, "Recall 2"},       {kmfRETRIG, "Retrigger Timer"},
    {kmfSTART, "Start"},      {kmfRAMPOFF, "Ramp Off"}, {kmfRAMPRCL1, "Ramp Recall 1"}, {kmfTOGGLE, "Toggle"},
    {kmfRECALL1, "Recall 1"}, {kmfONKEY, "On Key"},     {kmfENDRAMP, "End Ramp"},       {kmfOFFKEY, "Off Key"},
};

// One group: its type and the micro function for short press (JP), short release (SR), long press
// (LP) and long release (LR).
struct TGroupRow {
  TKeyMicroFunctionGroupType Type;
  TKeyMicroFunctionType JP, SR, LP, LR;
  const char* Description;
};

// kfgDimmer_Toggle, for example, does nothing on press, toggles on a short release, cycles down on
// a long press and ends the ramp on long release. kfgClockTimer and kfgAuxOnOff have the same four
// stages, so the stages alone cannot tell them apart. kfgCustom, kfgPIRManualOn, kfgPIRAutoOn and
// kfgPIRSecurity have no row, so a look-up by those types finds no group from this table.
const TGroupRow GroupTable[] = {
    {kfgOn, kmfONKEY, kmfIDLE, kmfIDLE, kmfIDLE, ""},
    {kfgOff, kmfOFFKEY, kmfIDLE, kmfIDLE, kmfIDLE, ""},
    {kfgOnOff, kmfTOGGLE, kmfIDLE, kmfIDLE, kmfIDLE, ""},
    {kfgDimmer_Toggle, kmfIDLE, kmfTOGGLE, kmfDNCYCLE, kmfENDRAMP, ""},
    {kfgDimmer_Memory, kmfIDLE, kmfMEMTOG2, kmfDNCYCLE, kmfENDRAMP, ""},
    {kfgOnUp, kmfIDLE, kmfMEMTOG2, kmfUPKEY, kmfENDRAMP, ""},
    {kfgOffDown, kmfIDLE, kmfMEMTOG2, kmfDNKEY, kmfENDRAMP, ""},
    {kfgTimer_Toggle, kmfTOGGLE, kmfRETRIG, kmfIDLE, kmfRETRIG, "Toggle"},
    {kfgTimer_Retrigger, kmfONKEY, kmfRETRIG, kmfOFFKEY, kmfIDLE, "Retrigger"},
    {kfgTimer_ScnToggle, kmfIDLE, kmfRETRIG, kmfIDLE, kmfRETRIG, "Toggle"},
    {kfgTimer_ScnRetrigger, kmfIDLE, kmfRETRIG, kmfOFFKEY, kmfIDLE, "Retrigger"},
    {kfgBellPress, kmfONKEY, kmfOFFKEY, kmfONKEY, kmfOFFKEY, ""},
    {kfgDimmerUp, kmfIDLE, kmfONKEY, kmfUPKEY, kmfENDRAMP, ""},
    {kfgDimmerDown, kmfIDLE, kmfOFFKEY, kmfDNKEY, kmfENDRAMP, ""},
    {kfgSoftUp, kmfIDLE, kmfRAMPRCL1, kmfUPKEY, kmfENDRAMP, ""},
    {kfgSoftDown, kmfIDLE, kmfRAMPOFF, kmfDNKEY, kmfENDRAMP, ""},
    {kfgPreset1, kmfIDLE, kmfRECALL1, kmfRAMPOFF, kmfIDLE, ""},
    {kfgPreset2, kmfIDLE, kmfRECALL2, kmfRAMPOFF, kmfIDLE, ""},
    {kfgTriggerAction1, kmfRECALL1, kmfIDLE, kmfIDLE, kmfIDLE, ""},
    {kfgTriggerAction2, kmfRECALL2, kmfIDLE, kmfIDLE, kmfIDLE, ""},
    {kfgUnused, kmfIDLE, kmfIDLE, kmfIDLE, kmfIDLE, ""},
    {kfgClockTimer, kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY, ""},
    {kfgAuxOnOff, kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY, ""},
    {kfgPIRDayMove, kmfRETRIG, kmfIDLE, kmfIDLE, kmfIDLE, ""},
    {kfgPIRNightMove, kmfONKEY, kmfRETRIG, kmfRETRIG, kmfIDLE, ""},
    {kfgPIRSunset, kmfONKEY, kmfOFFKEY, kmfRETRIG, kmfOFFKEY, ""},
};

}  // namespace

TKeyMicroFunctionFactory& KeyMicroFunctionFactory() {
  static TKeyMicroFunctionFactory factory;
  // Filling runs inside a static initialiser, so concurrent first callers wait for the complete
  // list. RegisterKeyMicroFunction must not call KeyMicroFunctionFactory() itself, as that would
  // re-enter the initialisation still in progress. The row's type is passed twice, once as bus
  // code and once as type.
  static const bool filled = [] {
    RegisterKeyPressStageDescriptions();
    for (const TMicroFunctionRow& row : MicroFunctionTable)
      factory.RegisterKeyMicroFunction(row.Type, row.Description, row.Type);
    return true;
  }();
  (void)filled;
  return factory;
}

namespace {

// The stand-ins for codes without a name; their own registry, so that the
// vocabulary's lists and look-ups never meet them.
TKeyMicroFunctionFactory& UnnamedKeyMicroFunctions() {
  // Function-local statics are destroyed in reverse order of construction, so touching the named
  // registry before creating the other one fixes the order at exit.
  static TKeyMicroFunctionFactory& named = KeyMicroFunctionFactory();  // outlives the stand-ins
  static TKeyMicroFunctionFactory unnamed;
  (void)named;
  return unnamed;
}

}  // namespace

TKeyMicroFunction* KeyMicroFunctionOfCode(int32_t Value) {
  if (TKeyMicroFunction* named = KeyMicroFunctionFactory().GetKeyMicroFunction(Value)) return named;
  // Units load on more than one thread.
  static std::mutex guard;
  // Held across both registering and looking up, since another thread could otherwise be appending
  // to the list while this one searches it. The named look-up above needs no lock as long as
  // nothing registers there after the initial fill.
  std::lock_guard<std::mutex> lock(guard);
  TKeyMicroFunctionFactory& unnamed = UnnamedKeyMicroFunctions();
  unnamed.RegisterKeyMicroFunction(Value, "<unknown " + ByteToKelvoStr(Value) + ">", kmfIDLE);
  return unnamed.GetKeyMicroFunction(Value);
}

// Tests identity, not code: a micro function object created outside the named registry counts as
// unnamed even if its code has a name. A null pointer answers false.
bool IsUnnamedKeyMicroFunction(TKeyMicroFunction* Function) {
  return Function && KeyMicroFunctionFactory().IndexOf(Function) < 0;
}

// ---------------------------------------------------------------------------

TKeyMicroFunctionGroup::TKeyMicroFunctionGroup(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TKeyMicroFunctionGroup");
  TAttributeManager* am = GetAttributeManager();
  GroupType = new TEnumeratedTypeAttribute(am, "GroupType", KeyMicroFunctionGroupTypeInfo());
  Description = new TStringAttribute(am, "Description");
  JP = new TObjectReferenceAttribute(am, "JP");
  SR = new TObjectReferenceAttribute(am, "SR");
  LP = new TObjectReferenceAttribute(am, "LP");
  LR = new TObjectReferenceAttribute(am, "LR");
  // The stages point into the shared registry; a copy takes them by
  // reference (Assign), never through a reference text in XML.
  for (TObjectReferenceAttribute* stage : {JP, SR, LP, LR}) stage->Stored = false;
}

// Stage has to be one of the four enumerators, because both stage accessors below use the result
// without checking it for null.
TObjectReferenceAttribute* TKeyMicroFunctionGroup::StageAttribute(TKeyPressStage Stage) {
  switch (Stage) {
    case kpsShortPress:
      return JP;
    case kpsShortRelease:
      return SR;
    case kpsLongPress:
      return LP;
    case kpsLongRelease:
      return LR;
  }
  QVAAssert(false, "Unexpected Key press ... don't know what to do");
  return nullptr;
}

TKeyMicroFunction* TKeyMicroFunctionGroup::GetMicroFunctionByStage(TKeyPressStage Stage) {
  // An empty stage, or a reference to an object of another class, comes back as nullptr.
  return dynamic_cast<TKeyMicroFunction*>(StageAttribute(Stage)->GetFlashObject());
}

void TKeyMicroFunctionGroup::SetMicroFunctionByStage(TKeyPressStage Stage, TKeyMicroFunction* Value) {
  TObjectReferenceAttribute* stage = StageAttribute(Stage);
  // Compares pointers, so setting the micro function a stage already has leaves the attribute
  // untouched.
  if (stage->GetFlashObject() == Value) return;
  stage->SetFlashObject(Value);
}

// Makes this group a copy of Source that shares its micro functions. A null source stands for the
// unused group, so Assign(nullptr) leaves all four stages Idle rather than empty.
void TKeyMicroFunctionGroup::Assign(TCustomFlashObject* Source) {
  if (!Source) Source = KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(kfgUnused);
  // Checked after the substitution, so it also covers the registered unused group being assigned
  // null.
  if (Source == this) return;
  TKELVONonPersistantObject::Assign(Source);
  // A source of another class gets just the inherited copying, and the stages are not set here.
  // For a group all four are set, and an empty stage in the source empties the one here.
  if (auto* group = dynamic_cast<TKeyMicroFunctionGroup*>(Source))
    for (TKeyPressStage stage : {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease})
      SetMicroFunctionByStage(stage, group->GetMicroFunctionByStage(stage));
}

// ---------------------------------------------------------------------------

TKeyMicroFunctionGroupReferenceCollection::TKeyMicroFunctionGroupReferenceCollection(TCollectionManager* AManager,
                                                                                     const std::string& AName)
    : TFlashObjectReferenceCollection(AManager, AName) {}

// Works like the micro function Add: the new group is listed at once, and its type and stages are
// for the caller to set.
TKeyMicroFunctionGroup* TKeyMicroFunctionGroupReferenceCollection::Add() {
  TCustomFlashObject* owner = GetOwner();
  auto* group = NewFlash<TKeyMicroFunctionGroup>(owner ? owner->GetWorkSpace() : FItemWorkSpace);
  Append(group);
  return group;
}

// The first group of that type wins; nullptr when none is registered, which callers must expect
// for types without a row in GroupTable.
TKeyMicroFunctionGroup* TKeyMicroFunctionGroupReferenceCollection::ItemByGroupType(TKeyMicroFunctionGroupType Value) {
  for (int i = 0; i < GetCount(); ++i)
    if (TKeyMicroFunctionGroup* group = GetItem(i); group && group->GetGroupType() == Value) return group;
  return nullptr;
}

TKeyMicroFunctionGroupCollection::TKeyMicroFunctionGroupCollection(TCollectionManager* AManager,
                                                                   const std::string& AName)
    : TKeyMicroFunctionGroupReferenceCollection(AManager, AName) {
  // This is what separates it from the reference collection: groups listed here are deleted with
  // the collection, whereas a template's list merely refers to them.
  FOwnsItems = true;
}

// ---------------------------------------------------------------------------

TKeyMicroFunctionGroupFactory::TKeyMicroFunctionGroupFactory()
    : TKeyMicroFunctionGroupCollection(nullptr, "KeyMicroFunctionGroupFactory"),
      FWorkSpace(std::make_unique<TFlashMemoryWorkSpace>()) {
  FItemWorkSpace = FWorkSpace.get();
}

TKeyMicroFunctionGroupFactory::~TKeyMicroFunctionGroupFactory() {
  BeforeDestruction();
  // Same order as in the micro function registry: the groups must go while FWorkSpace still
  // exists.
  InternalClear();
}

void TKeyMicroFunctionGroupFactory::RegisterKeyMicroFunctionGroup(TKeyMicroFunctionGroupType GroupType,
                                                                  const std::string& Description,
                                                                  TKeyMicroFunctionType JP, TKeyMicroFunctionType SR,
                                                                  TKeyMicroFunctionType LP, TKeyMicroFunctionType LR) {
  // A second registration of a type is ignored, even when its stages differ.
  if (ItemByGroupType(GroupType)) return;
  TKeyMicroFunctionGroup* group = Add();
  group->SetGroupType(GroupType);
  group->SetDescription(Description);
  TKeyMicroFunctionFactory& micro = KeyMicroFunctionFactory();
  // The type is passed where a bus code is expected, which works because the micro functions are
  // registered with their type's ordinal as code. Giving one a different code would break these
  // four look-ups.
  group->SetJP(micro.GetKeyMicroFunction(JP));
  group->SetSR(micro.GetKeyMicroFunction(SR));
  group->SetLP(micro.GetKeyMicroFunction(LP));
  group->SetLR(micro.GetKeyMicroFunction(LR));
}

TKeyMicroFunctionGroupFactory& KeyMicroFunctionGroupFactory() {
  // Every group refers to registered micro functions, so that registry is
  // filled first and goes last.
  static TKeyMicroFunctionFactory& micro = KeyMicroFunctionFactory();
  static TKeyMicroFunctionGroupFactory factory;
  // Groups are listed in table order. Nothing called while filling may come back to this function,
  // so Assign with a null source, which looks up the unused group here, cannot be used during
  // registration.
  static const bool filled = [] {
    for (const TGroupRow& row : GroupTable)
      factory.RegisterKeyMicroFunctionGroup(row.Type, row.Description, row.JP, row.SR, row.LP, row.LR);
    return true;
  }();
  (void)micro;
  (void)filled;
  return factory;
}
