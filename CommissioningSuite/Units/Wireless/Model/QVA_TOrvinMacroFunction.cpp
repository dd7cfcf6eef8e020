/*
 * Ties the function type of a key to the micro functions it runs in each key press state, and
 * keeps the two in step from either side. A registry of templates links each type to one or more
 * micro function groups. Choosing a type looks up its template and assigns the default group;
 * choosing a group or changing a single state goes the other way and recognises the type from the
 * micro functions. Update scopes stop one direction from setting off the other, so the setters and
 * refresh methods depend on them.
 */
#include "QVA_TOrvinMacroFunction.h"

#include "QVA_TBaseObject.h"

QVA_REGISTER_CLASS(TOrvinMacroFunctionTemplate);
QVA_REGISTER_CLASS(TOrvinMacroFunction);

// The names are found by position, so their order must stay that of the enum's values.
PTypeInfo OrvinMacroFunctionTypeTypeInfo() {
  static const TEnumTypeInfo info{"TOrvinMacroFunctionType",
                                  0,
                                  {"kfOn",
                                   "kfOff",
                                   "kfOnOff",
                                   "kfToggleDimUpcycle",
                                   "kfToggleDimDncycle",
                                   "kfMemToggleDimUpcycle",
                                   "kfMemToggleDimDncycle",
                                   "kfToggleUpDimmer",
                                   "kfToggleDownDimmer",
                                   "kfOnUp",
                                   "kfOffDown",
                                   "kfTimer",
                                   "kfTimerFullOn",
                                   "kfBellPress",
                                   "kfDimmerUp",
                                   "kfDimmerDown",
                                   "kfSoftUp",
                                   "kfSoftDown",
                                   "kfPreset1",
                                   "kfPreset2",
                                   "kfUnused",
                                   "kfScene",
                                   "kfSceneSet",
                                   "kfSceneOff",
                                   "kfSceneUp",
                                   "kfSceneDown",
                                   "kfSceneSetUp",
                                   "kfSceneOffDown",
                                   "kfSceneToggle",
                                   "kfSceneTrigger",
                                   "kfMacro",
                                   "kfAdvanced",
                                   "kfFullOn",
                                   "kfRamp",
                                   "kfIncrement",
                                   "kfDecrement",
                                   "kfControlEnable"}};
  return &info;
}

// ---------------------------------------------------------------------------

TOrvinMacroFunctionTemplate::TOrvinMacroFunctionTemplate(TFlashWorkSpace* AWorkSpace)
    : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TOrvinMacroFunctionTemplate");
  TAttributeManager* am = GetAttributeManager();
  Description = new TStringAttribute(am, "Description");
  FunctionType = new TEnumeratedTypeAttribute(am, "FunctionType", OrvinMacroFunctionTypeTypeInfo());
  PairFunctionType = new TEnumeratedTypeAttribute(am, "PairFunctionType", OrvinMacroFunctionTypeTypeInfo());
  MicroFunctionGroups =
      new TOrvinMicroFunctionGroupReferenceCollection(GetCollectionManager(), "MicroFunctionGroups");
}

// The first group registered is the default: for kfTimer that is okfgTimer_Toggle, with
// okfgTimer_Retrigger as the alternative. A template without groups gives nullptr.
TOrvinMicroFunctionGroup* TOrvinMacroFunctionTemplate::GetMicroFunctionGroupDefault() {
  return MicroFunctionGroups->GetCount() > 0 ? MicroFunctionGroups->GetItem(0) : nullptr;
}

TOrvinMacroFunctionTemplate* TOrvinMacroFunctionTemplateReferenceCollection::ItemByFunctionType(int32_t Value) {
  return FirstItem([&](TOrvinMacroFunctionTemplate* t) { return t->GetFunctionType() == Value; });
}

namespace {

// A group matches only if every state agrees. A missing micro function or a list shorter than the
// number of states counts as no match, and the size test must come before Types[state] is read.
// Entries beyond the last state are ignored.
bool GroupHasTypes(TOrvinMicroFunctionGroup* Group, const TOrvinMicroFunctionTypes& Types) {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
    TOrvinMicroFunction* micro = Group->GetOrvinMicroFunctionByState(state);
    if (!micro || static_cast<size_t>(state) >= Types.size() || micro->GetFunctionType() != Types[state])
      return false;
  }
  return true;
}

}  // namespace

// Searches the templates in list order and each template's groups in theirs, and the first match
// wins, so both orders matter when two groups hold the same types. All groups are tried, not just
// the default, so a timer key can also be recognised by its retrigger group. Without a match both
// results are nullptr.
bool TOrvinMacroFunctionTemplateReferenceCollection::ItemAndGroupByMicroFunctions(
    const TOrvinMicroFunctionTypes& Types, TOrvinMacroFunctionTemplate*& Template, TOrvinMicroFunctionGroup*& Group) {
  Template = nullptr;
  Group = nullptr;
  for (int i = 0; i < GetCount(); ++i) {
    TOrvinMacroFunctionTemplate* item = GetItem(i);
    if (!item) continue;
    for (int g = 0; g < item->MicroFunctionGroups->GetCount(); ++g) {
      TOrvinMicroFunctionGroup* group = item->MicroFunctionGroups->GetItem(g);
      if (group && GroupHasTypes(group, Types)) {
        Template = item;
        Group = group;
        return true;
      }
    }
  }
  return false;
}

void TOrvinMacroFunctionFactory::RegisterTemplate(TOrvinMacroFunctionType FunctionType,
                                                  TOrvinMacroFunctionType PairFunctionType,
                                                  const std::string& Description,
                                                  const std::vector<TOrvinMicroFunctionGroupType>& Groups) {
  // The first registration of a type stands; a repeated one is dropped before an entry is added.
  if (ItemByFunctionType(FunctionType)) return;
  TUpdateScope bracket(this);
  TOrvinMacroFunctionTemplate* item = Add();
  item->FunctionType->SetAsInteger(FunctionType);
  item->PairFunctionType->SetAsInteger(PairFunctionType);
  item->Description->SetAsString(Description);
  TOrvinMicroFunctionGroupFactory& groups = OrvinMicroFunctionGroupFactory();
  // Groups are appended in the order given, which makes the first one found the default. A type
  // that the group registry does not know is skipped, so that registry has to be filled before
  // this runs.
  for (TOrvinMicroFunctionGroupType type : Groups)
    if (TOrvinMicroFunctionGroup* group = groups.GetOrvinMicroFunctionGroup(type)) item->MicroFunctionGroups->Append(group);
}

namespace {

// One template to register. Pair names the opposite function, and paired rows name each other, as
// kfOn and kfOff do; kfUnused stands for no partner.
struct TTemplateRow {
  TOrvinMacroFunctionType Type;
  TOrvinMacroFunctionType Pair;
  const char* Description;
  std::vector<TOrvinMicroFunctionGroupType> Groups;
};

// Registration order decides recognition: six idle states are "Unused",
// never "<Custom>"; a lone scene set is "Scene Set", never "<Scene>" or
// "Remote Scene Trigger", which only the fallbacks reach.
std::vector<TTemplateRow> TemplateTable() {
  return {
      {kfOn, kfOff, "On", {okfgOn}},
      {kfOff, kfOn, "Off", {okfgOff}},
      {kfOnOff, kfUnused, "On/Off", {okfgOnOff}},
      {kfToggleDimUpcycle, kfToggleDimDncycle, "Toggle Dim Up Cycle", {okfgDimmerUpcycle_Toggle}},
      {kfToggleDimDncycle, kfToggleDimUpcycle, "Toggle Dim Dn Cycle", {okfgDimmerDncycle_Toggle}},
      {kfMemToggleDimUpcycle, kfMemToggleDimDncycle, "Mem Toggle Dim Up Cycle", {okfgDimmerUpcycle_Memory}},
      {kfMemToggleDimDncycle, kfMemToggleDimUpcycle, "Mem Toggle Dim Dn Cycle", {okfgDimmerDncycle_Memory}},
      {kfToggleUpDimmer, kfToggleDownDimmer, "Toggle Dim Up", {okfgToggleUpDimmer}},
      {kfToggleDownDimmer, kfToggleUpDimmer, "Toggle Dim Dn", {okfgToggleDownDimmer}},
      {kfDimmerUp, kfDimmerDown, "Dimmer Up", {okfgDimmerUp}},
      {kfDimmerDown, kfDimmerUp, "Dimmer Down", {okfgDimmerDown}},
      {kfRamp, kfUnused, "Ramp", {okfgRamp}},
      {kfOnUp, kfOffDown, "On Up", {okfgOnUp}},
      {kfOffDown, kfOnUp, "Off Down", {okfgOffDown}},
      {kfTimer, kfUnused, "Timer", {okfgTimer_Toggle, okfgTimer_Retrigger}},
      {kfTimerFullOn, kfUnused, "On Timer", {okfgTimer_FullOn}},
      {kfBellPress, kfUnused, "Bell Press", {okfgBellPress}},
      {kfSoftUp, kfSoftDown, "Soft Up", {okfgSoftUp}},
      {kfSoftDown, kfSoftUp, "Soft Down", {okfgSoftDown}},
      {kfPreset1, kfUnused, "Preset 1", {okfgPreset1}},
      {kfPreset2, kfUnused, "Preset 2", {okfgPreset2}},
      {kfFullOn, kfUnused, "Full On", {okfgFullOn}},
      {kfIncrement, kfDecrement, "Increment", {okfgIncrement}},
      {kfDecrement, kfIncrement, "Decrement", {okfgDecrement}},
      {kfUnused, kfUnused, "Unused", {okfgUnused}},
      {kfSceneSet, kfSceneOff, "Scene Set", {okfgSceneSet}},
      {kfSceneSetUp, kfSceneOffDown, "Scene Set Up", {okfgSceneSetUp}},
      {kfSceneUp, kfSceneDown, "Scene Up", {okfgSceneUp}},
      {kfSceneOff, kfSceneSet, "Scene Off", {okfgSceneOff}},
      {kfSceneOffDown, kfSceneSetUp, "Scene Off Down", {okfgSceneOffDown}},
      {kfSceneDown, kfSceneUp, "Scene Down", {okfgSceneDown}},
      {kfSceneToggle, kfUnused, "Scene Toggle", {okfgSceneToggle}},
      {kfSceneTrigger, kfUnused, "Remote Scene Trigger", {okfgSceneTrigger}},
      {kfControlEnable, kfUnused, "Enable Control", {okfgControlEnable}},
      {kfScene, kfUnused, "<Scene>", {okfgSceneSet}},
      {kfMacro, kfUnused, "<Macro>", {okfgMacro}},
      {kfAdvanced, kfUnused, "<Custom>", {okfgUnused}},
  };
}

}  // namespace

TOrvinMacroFunctionFactory& OrvinMacroFunctionFactory() {
  // Templates refer to registered groups, so that registry comes first and goes last.
  static TOrvinMicroFunctionGroupFactory& groups = OrvinMicroFunctionGroupFactory();
  static TOrvinMacroFunctionFactory factory;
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

TOrvinMacroFunction::TOrvinMacroFunction(TFlashWorkSpace* AWorkSpace) : TKELVONonPersistantObject(AWorkSpace) {
  SetName("TOrvinMacroFunction");
  TAttributeManager* am = GetAttributeManager();
  Description = new TStringAttribute(am, "Description");
  FunctionType = new TEnumeratedTypeAttribute(am, "FunctionType", OrvinMacroFunctionTypeTypeInfo());
  PairFunctionType = new TEnumeratedTypeAttribute(am, "PairFunctionType", OrvinMacroFunctionTypeTypeInfo());
  // Each key function has a group of its own, so changing a state here does not touch the
  // registered groups. The destructor frees it.
  FMicroFunctionGroup = NewFlash<TOrvinMicroFunctionGroup>(AWorkSpace);
}

TOrvinMacroFunction::~TOrvinMacroFunction() {
  BeforeDestruction();
  TOrvinMicroFunctionGroup* group = FMicroFunctionGroup;
  // The member is cleared before the group is freed, so it never points at a group that is being
  // destroyed.
  FMicroFunctionGroup = nullptr;
  if (group) group->Free();
}

// The scope keeps SetFunctionType from fetching micro functions through the registry while the
// type is set. The group then comes from the template passed in.
void TOrvinMacroFunction::AssignTemplate(TOrvinMacroFunctionTemplate* Template) {
  TUpdateScope bracket(this);
  AssignTemplate_FunctionType(Template);
  AssignTemplate_Microfunctions(Template);
}

// Call this inside an update scope, as the callers here do. Outside one, SetFunctionType would
// replace the key's micro functions with the default group of the new type. A null template
// changes nothing.
void TOrvinMacroFunction::AssignTemplate_FunctionType(TOrvinMacroFunctionTemplate* Template) {
  if (!Template) return;
  SetDescription(Template->GetDescription());
  SetFunctionType(Template->GetFunctionType());
  SetPairFunctionType(Template->GetPairFunctionType());
}

void TOrvinMacroFunction::AssignTemplate_Microfunctions(TOrvinMacroFunctionTemplate* Template) {
  if (!Template) return;
  FMicroFunctionGroup->Assign(Template->GetMicroFunctionGroupDefault());
}

// Outside an update the new type brings in its template's default group, replacing the micro
// functions held. That refresh assigns micro functions only; AssignTemplate also sets the
// description and the pair type.
void TOrvinMacroFunction::SetFunctionType(TOrvinMacroFunctionType Value) {
  FunctionType->SetAsInteger(Value);
  if (!GetUpdating()) RefreshFromFunctionType();
  Changed();
}

// Works from group to type: the group is assigned first, then the type is recognised from its
// micro functions. Choosing okfgBellPress, for example, leads to kfBellPress through the template
// table, provided no earlier template has the same types.
void TOrvinMacroFunction::SetMicroFunctionGroupType(int32_t Type) {
  FMicroFunctionGroup->Assign(OrvinMicroFunctionGroupFactory().GetOrvinMicroFunctionGroup(Type));
  if (!GetUpdating()) RefreshFromMicroFunctionGroup();
  Changed();
}

// A single changed state can turn the key into another function, so the type is recognised again,
// never as a remote scene trigger. While locked this is left out, and a series of changes does not
// pass through the types in between.
void TOrvinMacroFunction::SetMicroFunctionByState(int State, TOrvinMicroFunction* Value) {
  FMicroFunctionGroup->SetOrvinMicroFunctionByState(State, Value);
  if (!Locked()) RefreshFromMicroFunctions(false);
}

// One scene micro function in any state is enough; empty states are passed over.
bool TOrvinMacroFunction::IsScene() {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state)
    if (TOrvinMicroFunction* micro = GetMicroFunctionByState(state); micro && micro->IsScene()) return true;
  return false;
}

bool TOrvinMacroFunction::IsMacro() {
  for (int state = 0; state < OrvinKeyPressStateCount; ++state)
    if (TOrvinMicroFunction* micro = GetMicroFunctionByState(state); micro && micro->IsMacro()) return true;
  return false;
}

// Replaces the micro functions with the default group of the current type. A type without a
// template returns false and leaves them as they were.
bool TOrvinMacroFunction::RefreshFromFunctionType() {
  TOrvinMacroFunctionTemplate* item = OrvinMacroFunctionFactory().GetTemplate(GetFunctionType());
  if (!item) return false;
  TUpdateScope bracket(this);
  AssignTemplate_Microfunctions(item);
  return true;
}

// Collects the micro function types in state order and looks for a template with an equal group.
// An empty state ends the attempt with false and both results nullptr, since a partial list cannot
// be compared.
bool TOrvinMacroFunction::MatchMicroFunctions(TOrvinMacroFunctionTemplate*& Template,
                                              TOrvinMicroFunctionGroup*& Group) {
  Template = nullptr;
  Group = nullptr;
  TOrvinMicroFunctionTypes types;
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
    TOrvinMicroFunction* micro = GetMicroFunctionByState(state);
    if (!micro) return false;
    types.push_back(micro->GetFunctionType());
  }
  TOrvinMacroFunctionFactory& templates = OrvinMacroFunctionFactory();
  // The scene test comes first, so an unmatched key with both a scene and a macro micro function
  // becomes kfScene. With neither it becomes kfAdvanced. The group reported is okfgUnused in all
  // three cases, not the group in the fallback's own table row.
  if (!templates.GetTemplateAndGroup(types, Template, Group)) {
    // Six that match no group are still a key function of their kind.
    Template = templates.GetTemplate(IsScene() ? kfScene : IsMacro() ? kfMacro : kfAdvanced);
    Group = OrvinMicroFunctionGroupFactory().GetOrvinMicroFunctionGroup(okfgUnused);
  }
  return Template != nullptr;
}

bool TOrvinMacroFunction::RefreshFromMicroFunctions(bool RemoteSceneTrigger) {
  TOrvinMacroFunctionTemplate* item = nullptr;
  TOrvinMicroFunctionGroup* group = nullptr;
  if (!MatchMicroFunctions(item, group)) return false;
  TUpdateScope bracket(this);
  // Only the template is exchanged, not the group. A lone scene set is matched as kfSceneSet; with
  // the flag set it becomes kfSceneTrigger but keeps the group type that was matched.
  if (RemoteSceneTrigger && IsScene())
    if (TOrvinMacroFunctionTemplate* trigger = OrvinMacroFunctionFactory().GetTemplate(kfSceneTrigger))
      item = trigger;
  // Only the recognised type; the key's own micro functions stay.
  AssignTemplate_FunctionType(item);
  // Sets the group's type label without assigning its contents, so a custom key is labelled
  // okfgUnused while its micro functions remain.
  FMicroFunctionGroup->SetGroupType(group ? group->GetGroupType() : okfgUnused);
  return true;
}

// Unlike RefreshFromMicroFunctions it leaves the group's type alone, because
// SetMicroFunctionGroupType has just assigned the wanted group. The matched group is therefore not
// used.
bool TOrvinMacroFunction::RefreshFromMicroFunctionGroup() {
  TOrvinMacroFunctionTemplate* item = nullptr;
  TOrvinMicroFunctionGroup* group = nullptr;
  if (!MatchMicroFunctions(item, group)) return false;
  // The bracket keeps the new type from pulling in its template's default
  // group over the group just chosen.
  TUpdateScope bracket(this);
  AssignTemplate_FunctionType(item);
  return true;
}
