/*
 * Translates between the micro functions on a key's four press stages and one named key function.
 * A registry of templates ties each function type to a description, a pair type and the stage
 * groups it stands for. A key's TKeyMacroFunction copies from a template when its type is set, and
 * searches the templates when its stages or group change. A second registry lists which templates
 * a unit family offers for an application. The registries fill themselves on first use and build
 * on each other: micro function groups, then templates, then subsets. Templates are shared by
 * reference, so they must not be altered for a single key.
 */
#include "QVA_TKeyMacroFunction.h"

#include <vector>

#include "QVA_FlashWorkSpaces.h"
#include "QVA_SysUtils.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TKeyMacroFunctionTemplate);
QVA_REGISTER_CLASS(TKeyMacroFunction);

PTypeInfo KeyMacroFunctionTypeInfo() {
  // The static gives the type info one address for the life of the program, which the attributes
  // need because they are handed the pointer. Names are listed by position from 0, so kfOn is 0
  // and kfPIRSecurity is 27; the order has to follow the enumeration.
  static const TEnumTypeInfo info{
      "TKeyMacroFunctionType", 0, {"kfOn",           "kfOff",       "kfOnOff",       "kfDimmer",      "kfOnUp",
                                   "kfOffDown",      "kfTimer",     "kfBellPress",   "kfDimmerUp",    "kfDimmerDown",
                                   "kfSoftUp",       "kfSoftDown",  "kfPreset1",     "kfPreset2",     "kfTrigger1",
                                   "kfTrigger2",     "kfUnused",    "kfScene",       "kfSceneModify", "kfAdvanced",
                                   "kfClockTimer",   "kfAuxOnOff",  "kfPIRManualOn", "kfPIRAutoOn",   "kfPIRDayMove",
                                   "kfPIRNightMove", "kfPIRSunset", "kfPIRSecurity"}};
  return &info;
}

// ---------------------------------------------------------------------------

TKeyMacroFunctionTemplate::TKeyMacroFunctionTemplate(TFlashWorkSpace* AWorkSpace)
    : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TKeyMacroFunctionTemplate");
  TAttributeManager* am = GetAttributeManager();
  Description = new TStringAttribute(am, "Description");
  FunctionType = new TEnumeratedTypeAttribute(am, "FunctionType", KeyMacroFunctionTypeInfo());
  PairFunctionType = new TEnumeratedTypeAttribute(am, "PairFunctionType", KeyMacroFunctionTypeInfo());
  // Holds references only. The groups belong to the micro function group registry, and several
  // templates may list the same one, as Unused and <Scene> both do with kfgUnused.
  MicroFunctionGroups = new TKeyMicroFunctionGroupReferenceCollection(GetCollectionManager(), "MicroFunctionGroups");
}

// The first group listed is the one a key receives when its function type is set, so the order
// within a template matters: Dimmer gives kfgDimmer_Toggle, not kfgDimmer_Memory. Returns null
// when the template has no groups.
TKeyMicroFunctionGroup* TKeyMacroFunctionTemplate::GetMicroFunctionGroupDefault() {
  return MicroFunctionGroups->GetCount() > 0 ? MicroFunctionGroups->GetItem(0) : nullptr;
}

// ---------------------------------------------------------------------------

TKeyMacroFunctionTemplateReferenceCollection::TKeyMacroFunctionTemplateReferenceCollection(TCollectionManager* AManager,
                                                                                           const std::string& AName)
    : TFlashObjectReferenceCollection(AManager, AName) {}

TKeyMacroFunctionTemplate* TKeyMacroFunctionTemplateReferenceCollection::Add() {
  // A collection without an owner, such as the global factory, creates its templates in
  // FItemWorkSpace instead, which must therefore be set before the first Add.
  TCustomFlashObject* owner = GetOwner();
  auto* item = NewFlash<TKeyMacroFunctionTemplate>(owner ? owner->GetWorkSpace() : FItemWorkSpace);
  Append(item);
  return item;
}

TKeyMacroFunctionTemplate* TKeyMacroFunctionTemplateReferenceCollection::ItemByFunctionType(
    TKeyMacroFunctionType Value) {
  // Returns the first match and skips empty entries. RegisterTemplate relies on the null result to
  // tell a new type from one already registered.
  for (int i = 0; i < GetCount(); ++i)
    if (TKeyMacroFunctionTemplate* item = GetItem(i); item && item->GetFunctionType() == Value) return item;
  return nullptr;
}

namespace {

// Both the type and the Kelvo value have to agree, as unnamed codes share one type and would
// otherwise all look alike. A null on either side is never a match, not even against another null.
bool SameMicroFunctionType(TKeyMicroFunction* A, TKeyMicroFunction* B) {
  // A code without a name has the type "Idle" but is of no group.
  return A && B && A->GetFunctionType() == B->GetFunctionType() && A->GetKelvoValue() == B->GetKelvoValue();
}

}  // namespace

// Searches templates in registration order and the groups of each in list order, and the first
// group that agrees on all four stages wins. So kfScene, which lists kfgUnused like kfUnused
// before it, is never the result of this search. Both outputs are cleared first, so they are null
// when it returns false.
bool TKeyMacroFunctionTemplateReferenceCollection::ItemAndGroupByMicroFunctions(
    TKeyMicroFunction* JP, TKeyMicroFunction* SR, TKeyMicroFunction* LP, TKeyMicroFunction* LR,
    TKeyMacroFunctionTemplate*& Template, TKeyMicroFunctionGroup*& Group) {
  Template = nullptr;
  Group = nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    TKeyMacroFunctionTemplate* item = GetItem(i);
    if (!item) continue;
    TKeyMicroFunctionGroupReferenceCollection* groups = item->MicroFunctionGroups;
    for (int g = 0; g < groups->GetCount(); ++g) {
      TKeyMicroFunctionGroup* group = groups->GetItem(g);
      if (group && SameMicroFunctionType(group->GetJP(), JP) && SameMicroFunctionType(group->GetSR(), SR) &&
          SameMicroFunctionType(group->GetLP(), LP) && SameMicroFunctionType(group->GetLR(), LR)) {
        Template = item;
        Group = group;
        return true;
      }
    }
  }
  return false;
}

TKeyMacroFunctionTemplateCollection::TKeyMacroFunctionTemplateCollection(TCollectionManager* AManager,
                                                                         const std::string& AName)
    : TKeyMacroFunctionTemplateReferenceCollection(AManager, AName) {
  // This flag is what separates the collection from its base: here the templates belong to the
  // collection, while a plain reference collection, such as a family subset, only points at
  // templates held elsewhere.
  FOwnsItems = true;
}

// ---------------------------------------------------------------------------

TKeyMacroFunctionFactory::TKeyMacroFunctionFactory()
    : TKeyMacroFunctionTemplateCollection(nullptr, "KeyMacroFunctionFactory"),
      FWorkSpace(std::make_unique<TFlashMemoryWorkSpace>()) {
  // The factory has no collection manager to supply a workspace, so Add falls back to this private
  // one.
  FItemWorkSpace = FWorkSpace.get();
}

TKeyMacroFunctionFactory::~TKeyMacroFunctionFactory() {
  BeforeDestruction();
  // The templates have to go here. FWorkSpace is a member and is destroyed after this body but
  // before the base class destructor, so clearing in the base would release templates whose
  // workspace is already gone.
  InternalClear();
}

void TKeyMacroFunctionFactory::RegisterTemplate(TKeyMacroFunctionType FunctionType,
                                                TKeyMacroFunctionType PairFunctionType, const std::string& Description,
                                                const std::vector<TKeyMicroFunctionGroupType>& Groups) {
  // The first registration of a type wins and a later one is ignored, which also makes it harmless
  // to run the table again.
  if (ItemByFunctionType(FunctionType)) return;
  TKeyMacroFunctionTemplate* item = Add();
  // The fields are set inside one update bracket. It has to be closed on the failing path too, or
  // the template would stay in its updating state.
  item->BeginUpdate();
  try {
    item->FunctionType->SetAsInteger(FunctionType);
    item->PairFunctionType->SetAsInteger(PairFunctionType);
    item->Description->SetAsString(Description);
    // Group order is kept, because the first one becomes the default. A group type that the group
    // registry does not know is left out without an error.
    for (TKeyMicroFunctionGroupType type : Groups)
      if (TKeyMicroFunctionGroup* group = KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(type))
        item->MicroFunctionGroups->Append(group);
  } catch (...) {
    item->EndUpdate();
    throw;
  }
  item->EndUpdate();
}

namespace {

struct TTemplateRow {
  TKeyMacroFunctionType Type;
  const char* Description;
  // Partners name each other: kfDimmerUp gives kfDimmerDown and the other way round. A function
  // without a partner has kfUnused here. Note that RegisterTemplate takes the pair before the
  // description, unlike this row.
  TKeyMacroFunctionType Pair;
  // All of these are recognised as the function; the first is also the one assigned by default.
  std::vector<TKeyMicroFunctionGroupType> Groups;
};

// Registration order decides recognition: four idle stages are "Unused"
// because it comes first, and the clock-timer stages are "Clock Timer"
// unless a family override says otherwise.
std::vector<TTemplateRow> TemplateTable() {
  return {
      {kfUnused, "Unused", kfUnused, {kfgUnused}},
      {kfOn, "On", kfOff, {kfgOn}},
      {kfOff, "Off", kfOn, {kfgOff}},
      {kfOnOff, "On/Off", kfUnused, {kfgOnOff}},
      {kfDimmer, "Dimmer", kfUnused, {kfgDimmer_Toggle, kfgDimmer_Memory}},
      {kfOnUp, "On Up", kfOffDown, {kfgOnUp}},
      {kfOffDown, "Off Down", kfOnUp, {kfgOffDown}},
      {kfTimer, "Timer", kfUnused, {kfgTimer_Toggle, kfgTimer_Retrigger, kfgTimer_ScnToggle, kfgTimer_ScnRetrigger}},
      {kfBellPress, "Bell Press", kfUnused, {kfgBellPress}},
      {kfDimmerUp, "Dimmer Up", kfDimmerDown, {kfgDimmerUp}},
      {kfDimmerDown, "Dimmer Down", kfDimmerUp, {kfgDimmerDown}},
      {kfSoftUp, "Soft Up", kfSoftDown, {kfgSoftUp}},
      {kfSoftDown, "Soft Down", kfSoftUp, {kfgSoftDown}},
      {kfPreset1, "Preset 1", kfUnused, {kfgPreset1}},
      {kfPreset2, "Preset 2", kfUnused, {kfgPreset2}},
      {kfTrigger1, "Trigger 1", kfUnused, {kfgTriggerAction1}},
      {kfTrigger2, "Trigger 2", kfUnused, {kfgTriggerAction2}},
      {kfScene, "<Scene>", kfUnused, {kfgUnused}},
      {kfSceneModify, "<Scene Modify>", kfUnused, {kfgUnused}},
      {kfAdvanced, "<Custom>", kfUnused, {kfgUnused}},
      {kfClockTimer, "Clock Timer", kfUnused, {kfgClockTimer}},
      {kfAuxOnOff, "Aux On/Off", kfUnused, {kfgAuxOnOff}},
      {kfPIRDayMove, "PIR Day Move", kfUnused, {kfgPIRDayMove}},
      {kfPIRNightMove, "PIR Night Move", kfUnused, {kfgPIRNightMove}},
      {kfPIRSunset, "PIR Sunset", kfUnused, {kfgPIRSunset}},
      {kfPIRManualOn, "PIR Day Move", kfUnused, {kfgPIRDayMove}},
      {kfPIRAutoOn, "PIR Night Move", kfUnused, {kfgPIRNightMove}},
      {kfPIRSecurity, "PIR Security", kfUnused, {kfgClockTimer}},
  };
}

}  // namespace

TKeyMacroFunctionFactory& KeyMacroFunctionFactory() {
  // Templates refer to registered groups, so that registry comes first and goes last.
  static TKeyMicroFunctionGroupFactory& groups = KeyMicroFunctionGroupFactory();
  static TKeyMacroFunctionFactory factory;
  // The table is read once, on the first call. The lambda uses the factory variable directly,
  // because calling KeyMacroFunctionFactory() from here would enter the initialisation of this
  // same static again. If a row throws, the static stays unset and the next call starts over,
  // skipping the types already present.
  static const bool filled = [] {
    for (const TTemplateRow& row : TemplateTable())
      factory.RegisterTemplate(row.Type, row.Pair, row.Description, row.Groups);
    return true;
  }();
  (void)groups;
  (void)filled;
  return factory;
}

// ---------------------------------------------------------------------------

namespace {

// Runs Body inside the object's update bracket, closing it on the way out.
template <class F>
void InUpdate(TBASEObject* Object, F Body) {
  // Outside the try block, so that EndUpdate runs only after a BeginUpdate that succeeded.
  Object->BeginUpdate();
  try {
    Body();
  } catch (...) {
    Object->EndUpdate();
    throw;
  }
  Object->EndUpdate();
}

}  // namespace

TKeyMacroFunction::TKeyMacroFunction(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TKeyMacroFunction");
  TAttributeManager* am = GetAttributeManager();
  Description = new TStringAttribute(am, "Description");
  FunctionType = new TEnumeratedTypeAttribute(am, "FunctionType", KeyMacroFunctionTypeInfo());
  PairFunctionType = new TEnumeratedTypeAttribute(am, "PairFunctionType", KeyMacroFunctionTypeInfo());
  // Each key function has a group of its own and not a shared one from the registry, because its
  // stages can be edited one by one.
  FMicroFunctionGroup = NewFlash<TKeyMicroFunctionGroup>(AWorkSpace);
}

TKeyMacroFunction::~TKeyMacroFunction() {
  BeforeDestruction();
  TKeyMicroFunctionGroup* group = FMicroFunctionGroup;
  // The member is cleared before the group is freed, so code that runs during the release finds
  // null and not a group that is half gone.
  FMicroFunctionGroup = nullptr;
  if (group) group->Free();
}

// Both halves share one bracket. Inside it SetFunctionType does not fetch the micro functions
// itself, so they are assigned once, by the second call. A null template changes nothing.
void TKeyMacroFunction::AssignTemplate(TKeyMacroFunctionTemplate* Template) {
  InUpdate(this, [&] {
    AssignTemplate_FunctionType(Template);
    AssignTemplate_Microfunctions(Template);
  });
}

// Must run inside an update bracket, as it does for all its callers here. Outside one,
// SetFunctionType would replace the key's stages with the template's default group.
void TKeyMacroFunction::AssignTemplate_FunctionType(TKeyMacroFunctionTemplate* Template) {
  if (!Template) return;
  SetDescription(Template->GetDescription());
  SetFunctionType(Template->GetFunctionType());
  SetPairFunctionType(Template->GetPairFunctionType());
}

// Takes the default group only, so a key that had another variant, such as kfgDimmer_Memory, ends
// up with the first one listed.
void TKeyMacroFunction::AssignTemplate_Microfunctions(TKeyMacroFunctionTemplate* Template) {
  if (!Template) return;
  FMicroFunctionGroup->Assign(Template->GetMicroFunctionGroupDefault());
}

// Outside an update, a new type also brings its stages: kfTimer finds the Timer template and loads
// kfgTimer_Toggle. During an update only the type is stored, which lets the methods below set the
// type without losing the stages they have just examined.
void TKeyMacroFunction::SetFunctionType(TKeyMacroFunctionType Value) {
  FunctionType->SetAsInteger(Value);
  if (!GetUpdating()) RefreshFromFunctionType();
  ResolveChange();
  Changed();
}

// Works in the opposite direction to SetFunctionType: the group is fixed first, then the function
// type is derived from its four stages. During an update the type is left alone, and the caller
// has to see that it fits.
void TKeyMacroFunction::SetMicroFunctionGroupType(TKeyMicroFunctionGroupType Value) {
  FMicroFunctionGroup->Assign(KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(Value));
  if (!GetUpdating()) RefreshFromMicroFunctionGroup();
  ResolveChange();
  Changed();
}

// One changed stage can turn the key into another function or a custom one, so the type is worked
// out again from all four. While the object is locked only the stage is stored and the type keeps
// its old value.
void TKeyMacroFunction::SetMicroFunctionByStage(TKeyPressStage Stage, TKeyMicroFunction* Value) {
  FMicroFunctionGroup->SetMicroFunctionByStage(Stage, Value);
  if (!Locked()) RefreshFromMicroFunctions();
}

// Loads the stages that belong to the current type. A type without a template gives false and
// leaves the stages as they are.
bool TKeyMacroFunction::RefreshFromFunctionType() {
  TKeyMacroFunctionTemplate* item = KeyMacroFunctionFactory().GetTemplate(GetFunctionType());
  if (!item) return false;
  InUpdate(this, [&] { AssignTemplate_Microfunctions(item); });
  return true;
}

// True means that all four stages were present and could be compared, not that a template was
// found. Callers have to test Template as well, since it is null when the stages fit no group.
bool TKeyMacroFunction::MatchMicroFunctions(TKeyMacroFunctionTemplate*& Template, TKeyMicroFunctionGroup*& Group) {
  TKeyMicroFunction* jp = GetJP();
  TKeyMicroFunction* sr = GetSR();
  TKeyMicroFunction* lp = GetLP();
  TKeyMicroFunction* lr = GetLR();
  Template = nullptr;
  Group = nullptr;
  if (!jp || !sr || !lp || !lr) return false;
  KeyMacroFunctionFactory().GetTemplateAndGroup(jp, sr, lp, lr, Template, Group);
  // The search knows nothing of the unit family, so its result is adjusted here before either
  // refresh method uses it. It also runs when nothing was found, which is why the tests inside
  // check Template for null.
  ReconcileTemplateAndGroup(Template, Group);
  return true;
}

// Derives type, description, pair and group type from the stages. Stages equal to kfgDimmer_Memory
// give kfDimmer with that group type. Stages that fit nothing give kfAdvanced with kfgUnused, and
// the stages themselves remain. If a stage is missing, the method returns false and nothing
// changes.
bool TKeyMacroFunction::RefreshFromMicroFunctions() {
  TKeyMacroFunctionTemplate* item = nullptr;
  TKeyMicroFunctionGroup* group = nullptr;
  if (!MatchMicroFunctions(item, group)) return false;
  if (!item) {
    // Micro functions that match no group are a normal state: "<Custom>".
    item = KeyMacroFunctionFactory().GetTemplate(kfAdvanced);
    group = KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(kfgUnused);
  }
  if (!item) return false;
  InUpdate(this, [&] {
    AssignTemplate_FunctionType(item);
    // Only the recognised type; the key's own micro functions stay.
    FMicroFunctionGroup->SetGroupType(group ? group->GetGroupType() : kfgUnused);
  });
  return true;
}

// Differs from RefreshFromMicroFunctions in leaving the group type alone, because the caller has
// just chosen the group and only the function type has to follow.
bool TKeyMacroFunction::RefreshFromMicroFunctionGroup() {
  TKeyMacroFunctionTemplate* item = nullptr;
  TKeyMicroFunctionGroup* group = nullptr;
  if (!MatchMicroFunctions(item, group)) return false;
  if (!item) item = KeyMacroFunctionFactory().GetTemplate(kfAdvanced);
  if (!item) return false;
  // The bracket keeps the new type from pulling in its template's default
  // group over the group just chosen.
  InUpdate(this, [&] { AssignTemplate_FunctionType(item); });
  return true;
}

void TKeyMacroFunction::ReconcileTemplateAndGroup(TKeyMacroFunctionTemplate*& Template,
                                                  TKeyMicroFunctionGroup*& Group) {
  TKeyMacroFunctionFactory& templates = KeyMacroFunctionFactory();
  TKeyMicroFunctionGroupFactory& groups = KeyMicroFunctionGroupFactory();
  // Sets template and group together, so that the pair stays consistent for the caller.
  auto become = [&](TKeyMacroFunctionType Type, TKeyMicroFunctionGroupType GroupType) {
    Template = templates.GetTemplate(Type);
    Group = groups.GetKeyMicroFunctionGroup(GroupType);
  };
  // Looks at Template as it stands at the time of the call, so a test made after a replacement
  // sees the new template.
  auto is = [&](TKeyMacroFunctionType Type) { return Template && Template->GetFunctionType() == Type; };

  // The first flag that is set decides, in the order DETPILL, DETPIR, AUX. Clock-timer stages
  // become kfPIRSecurity under either sensor flag and kfAuxOnOff under AUX, and stay kfClockTimer
  // with no flag. Under DETPILL a day move is already kfPIRManualOn when the last test runs, so
  // that test does not turn it into a custom key.
  if (DETPILLOverride) {
    if (is(kfClockTimer))
      become(kfPIRSecurity, kfgClockTimer);
    else if (is(kfPIRDayMove))
      become(kfPIRManualOn, kfgPIRDayMove);
    else if (is(kfPIRNightMove))
      become(kfPIRAutoOn, kfgPIRNightMove);
  } else if (DETPIROverride) {
    if (is(kfClockTimer)) become(kfPIRSecurity, kfgClockTimer);
  } else if (AUXOverride) {
    if (is(kfClockTimer)) become(kfAuxOnOff, kfgAuxOnOff);
  }
  // A lone retrigger on the press means a day-move sensor only on the
  // sensor families; anywhere else it is a custom key.
  if (!DETPIROverride && is(kfPIRDayMove)) become(kfAdvanced, kfgUnused);
}

// ---------------------------------------------------------------------------

TKeyMacroFunctionTemplateSubset::TKeyMacroFunctionTemplateSubset(const std::string& AFamilyName, int32_t AApplication)
    : TKeyMacroFunctionTemplateReferenceCollection(nullptr, "KeyMacroFunctionTemplateSubset"),
      FamilyName(AFamilyName),
      Application(AApplication) {}

void TKeyMacroFunctionSubsetFactory::RegisterKeyMacroFunctionSubset(const std::string& FamilyName, int32_t Application,
                                                                    const std::vector<TKeyMacroFunctionType>& Types) {
  // An empty list still creates the subset. The family is then known for that application and
  // offers nothing, whereas a subset that does not exist would make the lookup fall back to the
  // family default.
  if (Types.size() == 0) AddKeyMacroFunctionSubset(FamilyName, Application);
  for (TKeyMacroFunctionType type : Types) RegisterKeyMacroFunctionSubsetItem(FamilyName, Application, type);
}

void TKeyMacroFunctionSubsetFactory::RegisterKeyMacroFunctionSubsetItem(const std::string& FamilyName,
                                                                        int32_t Application,
                                                                        TKeyMacroFunctionType Type) {
  TKeyMacroFunctionTemplate* item = KeyMacroFunctionFactory().GetTemplate(Type);
  // Templates must be registered before any subset that names them. Raising here shows a wrong
  // type when the table is loaded, not later as a function missing from a list.
  if (!item) throw Exception(ClassName() + ".RegisterKeyMacroFunctionInSubset : macrofunction not registered.");
  AddKeyMacroFunctionSubset(FamilyName, Application)->Append(item);
}

TKeyMacroFunctionTemplateSubset* TKeyMacroFunctionSubsetFactory::AddKeyMacroFunctionSubset(
    const std::string& FamilyName, int32_t Application) {
  // The lookup has to be exact. With fallback, registering PAD for trigger control would find the
  // PAD subset of application 0 and add the trigger functions to that one.
  if (TKeyMacroFunctionTemplateSubset* subset = GetKeyMacroFunctionSubset(FamilyName, Application, true)) return subset;
  auto* subset = new TKeyMacroFunctionTemplateSubset(FamilyName, Application);
  FSubsets.AddObject(subset);
  return subset;
}

// An exact match on family and application comes first, then the family's subset for application
// 0, then a subset without a family name for the same application. For example, PAD with
// application 7 has no entry of its own and gets the PAD default, while PAD with 255 gets its own
// list, which holds only kfUnused.
TKeyMacroFunctionTemplateSubset* TKeyMacroFunctionSubsetFactory::GetKeyMacroFunctionSubset(
    const std::string& FamilyName, int32_t Application, bool ExactOnly) {
  TKeyMacroFunctionTemplateSubset* familyDefault = nullptr;
  TKeyMacroFunctionTemplateSubset* generalFallback = nullptr;
  for (int i = 0; i < FSubsets.GetCount(); ++i) {
    auto* subset = dynamic_cast<TKeyMacroFunctionTemplateSubset*>(FSubsets.GetItemAs<TObject>(i));
    QVAAssert(subset != nullptr, "Type mismatch : Invalid Subset");
    const bool sameName = SameText(subset->FamilyName, FamilyName);
    if (sameName && subset->Application == Application) return subset;
    if (ExactOnly) continue;
    // Only remembered, not returned, because an exact match may still follow further down the
    // list.
    if (sameName && subset->Application == 0 && !familyDefault) familyDefault = subset;
    if (subset->FamilyName.empty() && subset->Application == Application && !generalFallback) generalFallback = subset;
  }
  if (ExactOnly) return nullptr;
  return familyDefault ? familyDefault : generalFallback;
}

// Uses the lookup with fallback, so an application without a list of its own is checked against
// the family default. A null template or an unknown family gives false.
bool TKeyMacroFunctionSubsetFactory::CheckKeyMacroFunctionSubset(const std::string& FamilyName, int32_t Application,
                                                                 TKeyMacroFunctionTemplate* Template) {
  TKeyMacroFunctionTemplateSubset* subset = GetKeyMacroFunctionSubset(FamilyName, Application, false);
  return subset && Template && subset->IndexOf(Template) >= 0;
}

namespace {

// Application 202 is trigger control; 255 marks a unit whose application is not in use.
constexpr int32_t AnyApplication = 0;
constexpr int32_t UnusedApplication = 255;

using TTypes = std::vector<TKeyMacroFunctionType>;

// Keeps the order of the parts and does not remove repeats, so the parts must not overlap.
TTypes Join(std::initializer_list<TTypes> Parts) {
  TTypes all;
  for (const TTypes& part : Parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// One family with its three lists, which are registered for application 0, for trigger control and
// for 255. Inside a row AnyApplication is a list; the constant of that name is the application
// number 0.
struct TFamilyRow {
  const char* FamilyName;
  TTypes AnyApplication;
  TTypes TriggerControl;
  TTypes Unused;
};

std::vector<TFamilyRow> FamilyTable() {
  // The functions every family offers, in the order the key dialogs list them.
  const TTypes CommonList = {kfUnused,    kfOn,       kfOff,        kfOnOff,  kfDimmer,   kfOnUp,    kfOffDown, kfTimer,
                             kfBellPress, kfDimmerUp, kfDimmerDown, kfSoftUp, kfSoftDown, kfPreset1, kfPreset2};
  // Drops the first entry, so CommonList has to begin with kfUnused. TMK needs this to put
  // kfClockTimer second without listing kfUnused twice.
  const TTypes CommonListWithoutUnused(CommonList.begin() + 1, CommonList.end());
  const TTypes Triggers = {kfTrigger1, kfTrigger2};
  const TFamilyRow pad{"PAD", Join({CommonList, {kfAdvanced}}), Join({CommonList, Triggers, {kfAdvanced}}), {kfUnused}};
  const TFamilyRow viraPro{"VIRAPRO",
                           Join({CommonList, {kfScene, kfSceneModify, kfAdvanced}}),
                           Join({CommonList, Triggers, {kfScene, kfSceneModify, kfAdvanced}}),
                           {kfUnused}};
  // Copies a whole row under another name, so QMX follows each change to the VIRAPRO lists, and
  // VIRAPRO_S and QMX_S follow those of PAD.
  auto as = [](const char* Name, const TFamilyRow& Row) {
    TFamilyRow copy = Row;
    copy.FamilyName = Name;
    return copy;
  };
  // The trigger functions stand only in the second list of each row. The third list holds just
  // kfUnused, except for TMK, which also offers kfClockTimer and puts it first.
  return {
      pad,
      {"VIRA",
       Join({CommonList, {kfScene, kfAdvanced}}),
       Join({CommonList, Triggers, {kfScene, kfAdvanced}}),
       {kfUnused}},
      viraPro,
      as("VIRAPRO_S", pad),
      as("QMX", viraPro),
      as("QMX_S", pad),
      {"TMK",
       Join({{kfUnused, kfClockTimer}, CommonListWithoutUnused, {kfAdvanced}}),
       Join({{kfUnused, kfClockTimer}, CommonListWithoutUnused, Triggers, {kfAdvanced}}),
       {kfClockTimer, kfUnused}},
      {"DETPILL",
       Join({CommonList, {kfPIRAutoOn, kfPIRManualOn, kfPIRSunset, kfScene, kfAdvanced}}),
       Join({CommonList, Triggers, {kfPIRAutoOn, kfPIRManualOn, kfPIRSunset, kfScene, kfAdvanced}}),
       {kfUnused}},
      {"DETPILL_NOC",
       Join({CommonList, {kfScene, kfAdvanced}}),
       Join({CommonList, Triggers, {kfScene, kfAdvanced}}),
       {kfUnused}},
      {"DETPIR",
       Join({CommonList, {kfPIRDayMove, kfPIRNightMove, kfPIRSunset, kfPIRSecurity, kfScene, kfAdvanced}}),
       Join({CommonList, {kfPIRDayMove, kfPIRNightMove, kfPIRSunset, kfPIRSecurity}, Triggers, {kfScene, kfAdvanced}}),
       {kfUnused}},
      {"AUX",
       Join({CommonList, {kfAuxOnOff, kfAdvanced}}),
       Join({CommonList, {kfAuxOnOff}, Triggers, {kfAdvanced}}),
       {kfUnused}},
  };
}

}  // namespace

TKeyMacroFunctionSubsetFactory& KeyMacroFunctionSubsetFactory() {
  // The subsets refer to the templates, so the template registry has to be complete before the
  // subset factory is constructed; it is then also destroyed after it.
  static TKeyMacroFunctionFactory& templates = KeyMacroFunctionFactory();
  static TKeyMacroFunctionSubsetFactory factory;
  static const bool filled = [] {
    for (const TFamilyRow& row : FamilyTable()) {
      // The three calls give every family an exact entry for 0, trigger control and 255. Other
      // application numbers reach the list registered here for 0.
      factory.RegisterKeyMacroFunctionSubset(row.FamilyName, AnyApplication, row.AnyApplication);
      factory.RegisterKeyMacroFunctionSubset(row.FamilyName, TriggerControlApplication, row.TriggerControl);
      factory.RegisterKeyMacroFunctionSubset(row.FamilyName, UnusedApplication, row.Unused);
    }
    return true;
  }();
  (void)templates;
  (void)filled;
  return factory;
}

// Builds the registries in the order of their dependencies, so that a bad table entry raises here
// and not at the first use of a key. A second call does not fill the template and subset
// registries again, because each is filled by a static that is initialised once.
void RegisterKeyFunctions() {
  RegisterKeyPressStageDescriptions();
  KeyMicroFunctionFactory();
  KeyMicroFunctionGroupFactory();
  KeyMacroFunctionFactory();
  KeyMacroFunctionSubsetFactory();
}
