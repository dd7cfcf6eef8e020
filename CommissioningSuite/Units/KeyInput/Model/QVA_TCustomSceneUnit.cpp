/*
 * Gives scene units their scenes and commands, and keeps the commands' groups in step with the
 * unit's primary application. Construction and loading both end in GenerateScenesAndCommands,
 * which asks the concrete model for its counts and fills up what is missing. The controller adds
 * two rules on top: later scenes take their primary groups from the first scene, and a change of
 * control group resets the scenes' trigger levels. Two conversion functions translate the
 * indicator fallback between the enumeration and the unit's own numbering.
 */
#include "QVA_TCustomSceneUnit.h"

#include <algorithm>

#include "QVA_Exception.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TUnitTypeFactory.h"

QVA_REGISTER_CLASS(TCustomSceneUnit);
QVA_REGISTER_CLASS(TCustomSceneKeyUnit);
QVA_REGISTER_CLASS(TCustomSceneControllerUnit);
QVA_UNIT_CONSTRUCTOR(TPADCUE4);
QVA_REGISTER_CLASS(TPADCUE4);
QVA_UNIT_CONSTRUCTOR(TCUECT5);
QVA_REGISTER_CLASS(TCUECT5);

PTypeInfo IndicatorFallbackTypeInfo() {
  // The names follow the order of the enumerators, so quarter comes before half here, unlike in
  // the unit's numbers.
  static const TEnumTypeInfo info{"TIndicatorFallback", 0, {"ifDisabled", "ifZero", "ifQuarter", "ifHalf"}};
  return &info;
}

// A cast would not do, because the unit's numbers and the enumerators differ in the last two
// places: 2 from the unit becomes ifHalf, whose enumerator value is 3, and 3 becomes ifQuarter,
// whose value is 2.
TIndicatorFallback IntegerToIndicatorFallback(int32_t Value) {
  switch (Value) {
    case 0:
      return ifDisabled;
    case 1:
      return ifZero;
    case 2:
      return ifHalf;
    case 3:
      return ifQuarter;
    default:
      throw Exception("Invalid IndicatorFallback index");
  }
}

// Inverse of IntegerToIndicatorFallback; the two switches must change together, or a value read
// from a unit would be written back as another one.
int32_t IndicatorFallbackToInteger(TIndicatorFallback Value) {
  switch (Value) {
    case ifDisabled:
      return 0;
    case ifZero:
      return 1;
    case ifHalf:
      return 2;
    case ifQuarter:
      return 3;
    default:
      throw Exception("Invalid IndicatorFallback value");
  }
}

void RegisterSceneUnitTypes() {
  // Listed in enumerator order, not in the unit's numbering, so "25%" belongs to ifQuarter and
  // "50%" to ifHalf.
  RegisterEnumeratedValueDescriptions(IndicatorFallbackTypeInfo(), {"Disabled", "0%", "25%", "50%"});
  UnitTypeFactory().RegisterUnitType("PADCUE4", TPADCUE4::StaticClass(), "0", "9");
  UnitTypeFactory().RegisterUnitType("CUECT5", TCUECT5::StaticClass(), "0", "9");
}

// ---------------------------------------------------------------------------

TCustomSceneUnit::TCustomSceneUnit(TFlashWorkSpace* AWorkSpace) : TKelvoInputUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  Scenes = new TSceneCollection(GetCollectionManager(), "Scenes");
  DebounceTime = new TEnumeratedTypeAttribute(am, "DebounceTime", KelvoMSecSettingTypeInfo());
  LongPressTime = new TEnumeratedTypeAttribute(am, "LongPressTime", KelvoMSecSettingTypeInfo());
}

TCustomSceneUnit::~TCustomSceneUnit() { BeforeDestruction(); }

// The counts are the concrete model's, known only once construction is complete.
void TCustomSceneUnit::CreateComplete() {
  TKelvoInputUnit::CreateComplete();
  GenerateScenesAndCommands();
}

// Loaded data may hold fewer scenes or commands than the model has, so the gaps are filled again
// after the load.
void TCustomSceneUnit::AfterLoad() {
  TKelvoInputUnit::AfterLoad();
  GenerateScenesAndCommands();
}

// Safe to repeat, since it adds only what is missing: a four-scene, nine-command model loaded with
// two scenes gets two more, and then each scene is filled up to nine commands. Scenes beyond the
// model's count stay and are filled up as well.
void TCustomSceneUnit::GenerateScenesAndCommands() {
  const int scenes = MaximumSceneCount();
  const int commands = MaximumCommandCount();
  // The base class answers -1 for both counts, so a model that forgets to override them stops
  // here.
  QVAAssert(scenes >= 0 && commands >= 0, ClassName() + " : the model defines no scene or command count");
  if (Scenes->GetCount() < scenes) Scenes->AddUntilCount(scenes);
  for (int s = 0; s < Scenes->GetCount(); ++s) {
    TScene* scene = Scenes->GetItem(s);
    // Scenes read from framework XML were not made by the collection.
    scene->SetCollection(Scenes);
    for (int c = 0; c < scene->Commands->GetCount(); ++c) scene->Commands->GetItem(c)->SetCollection(scene->Commands);
    if (scene->Commands->GetCount() < commands) scene->Commands->AddUntilCount(commands);
  }
}

void TCustomSceneUnit::ApplicationChanged() {
  TKelvoInputUnit::ApplicationChanged();
  // Without a primary application the commands keep the groups they have.
  if (GetIsLive() && GetApplicationObject()) RefreshSceneGroupsFromApplication();
}

// Groups are matched by address: a command on group 12 of the former application ends on group 12
// of the new one. A first pass only looks for missing addresses, so that the decision to create
// groups is asked for at most once, before anything has changed.
void TCustomSceneUnit::RefreshSceneGroupsFromApplication() {
  TKELVOApplication* application = GetApplicationObject();
  if (!application) return;
  bool missing = false;
  for (int s = 0; s < Scenes->GetCount() && !missing; ++s) {
    TSceneCommandCollection* commands = Scenes->GetItem(s)->Commands;
    for (int c = 0; c < commands->GetCount() && !missing; ++c) {
      TKelvoGroup* group = commands->GetItem(c)->GetGroup();
      // The search must not create here, or the question below would come too late. A command
      // without a group does not count as missing.
      if (group && !application->Groups->FindGroupByAddress(group->GetAddressAsInteger(), false)) missing = true;
    }
  }
  // When nothing is missing, creation is allowed without asking; it can then still matter for
  // group 255, which commands without a group receive below.
  const bool create = !missing || DecideCreateApplicationGroups();
  // The whole move is one update; the catch block closes it too, since an exception would
  // otherwise leave the unit in its updating state.
  BeginUpdate();
  try {
    for (int s = 0; s < Scenes->GetCount(); ++s) {
      TSceneCommandCollection* commands = Scenes->GetItem(s)->Commands;
      for (int c = 0; c < commands->GetCount(); ++c) {
        TSceneCommand* command = commands->GetItem(c);
        TKelvoGroup* group = command->GetGroup();
        command->SetGroup(application->Groups->FindGroupByAddress(group ? group->GetAddressAsInteger() : 255, create));
      }
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// ---------------------------------------------------------------------------

TCustomSceneKeyUnit::~TCustomSceneKeyUnit() { BeforeDestruction(); }

// Level 255 with rrNone qualifies; level 128, or level 255 with a ramp rate, does not.
bool TCustomSceneKeyUnit::CommandIsTurn(TSceneCommand* Command) {
  return Command->GetRampRate() == rrNone && (Command->GetLevel() == 0 || Command->GetLevel() == 255);
}

TPADCUE4::TPADCUE4(TFlashWorkSpace* AWorkSpace) : TCustomSceneKeyUnit(AWorkSpace) { SetName("TPADCUE4"); }
TPADCUE4::~TPADCUE4() { BeforeDestruction(); }

// ---------------------------------------------------------------------------

TCustomSceneControllerUnit::TCustomSceneControllerUnit(TFlashWorkSpace* AWorkSpace) : TCustomSceneUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  ControlAppGroup = new TObjectReferenceAttribute(am, "ControlAppGroup");
  // Setting the control group overwrites the scenes' trigger levels, so code that sets both has to
  // set the group first.
  ControlAppGroup->OnAttributeChange = [this](TObject*) { RefreshSceneActionSelectorsToUnused(); };
  ControlAppStatusReportInterval = new TIntegerAttribute(am, "ControlAppStatusReportInterval");
  MasterOffTriggerLevel = new TObjectReferenceAttribute(am, "MasterOffTriggerLevel");
  MasterOffRampRate = new TEnumeratedTypeAttribute(am, "MasterOffRampRate", KelvoRampRateTypeInfo());
  CustomRampRate = new TEnumeratedTypeAttribute(am, "CustomRampRate", KelvoRampRateTypeInfo());
  NightlightEnabled = new TBooleanAttribute(am, "NightlightEnabled");
  InfraredControlEnabled = new TBooleanAttribute(am, "InfraredControlEnabled");
  EEPROMChecksumAlarmEnabled = new TBooleanAttribute(am, "EEPROMChecksumAlarmEnabled");
  SetupModeEnabled = new TBooleanAttribute(am, "SetupModeEnabled");
  LearnOptionEnabled = new TBooleanAttribute(am, "LearnOptionEnabled");
  IndicatorFallback = new TEnumeratedTypeAttribute(am, "IndicatorFallback", IndicatorFallbackTypeInfo());
  LongPressTimeStore = new TEnumeratedTypeAttribute(am, "LongPressTimeStore", KelvoMSecSettingTypeInfo());
  EEPROMLevelStore = new TBooleanAttribute(am, "EEPROMLevelStore");
}

TCustomSceneControllerUnit::~TCustomSceneControllerUnit() {
  BeforeDestruction();
  // The handler captures this unit, so it is detached before the base destructors run.
  ControlAppGroup->OnAttributeChange = nullptr;
}

// Runs the base version first, because the linking below needs the scenes and commands to exist.
// Commands 1 to 3 of each later scene then take the matching command of the first scene as master
// for their group; the remaining commands keep groups of their own.
void TCustomSceneControllerUnit::GenerateScenesAndCommands() {
  TCustomSceneUnit::GenerateScenesAndCommands();
  if (Scenes->GetCount() == 0) return;
  TSceneCommandCollection* first = Scenes->GetItem(0)->Commands;
  const int primaries = std::min(ScenePrimaryCommandCount, first->GetCount());
  for (int s = 1; s < Scenes->GetCount(); ++s) {
    TSceneCommandCollection* commands = Scenes->GetItem(s)->Commands;
    for (int j = 0; j < primaries && j < commands->GetCount(); ++j) {
      TObjectReferenceSlaveAttribute* slave = commands->GetItem(j)->Group;
      // This method runs after construction and again after loading, so a link that is already
      // right is left untouched.
      if (slave->GetMasterAttribute() != first->GetItem(j)->Group) slave->SetMasterAttribute(first->GetItem(j)->Group);
    }
  }
}

// Null when the reference is empty or holds an object of another class.
TKelvoGroup* TCustomSceneControllerUnit::GetControlAppGroup() {
  return dynamic_cast<TKelvoGroup*>(ControlAppGroup->GetFlashObject());
}
void TCustomSceneControllerUnit::SetControlAppGroup(TKelvoGroup* Value) { ControlAppGroup->SetFlashObject(Value); }
TLevel* TCustomSceneControllerUnit::GetMasterOffTriggerLevel() {
  return dynamic_cast<TLevel*>(MasterOffTriggerLevel->GetFlashObject());
}
void TCustomSceneControllerUnit::SetMasterOffTriggerLevel(TLevel* Value) {
  MasterOffTriggerLevel->SetFlashObject(Value);
}

void TCustomSceneControllerUnit::RefreshSceneActionSelectorsToUnused() {
  TKelvoGroup* group = GetControlAppGroup();
  if (!group) return;
  // The scenes end up sharing one level object of the group. The master off trigger level is not
  // touched here.
  TLevel* unused = group->Levels->FindLevelByAddress(255, true);
  for (int s = 0; s < Scenes->GetCount(); ++s) Scenes->GetItem(s)->SetTriggerLevel(unused);
}

TCUECT5::TCUECT5(TFlashWorkSpace* AWorkSpace) : TCustomSceneControllerUnit(AWorkSpace) { SetName("TCUECT5"); }
TCUECT5::~TCUECT5() { BeforeDestruction(); }
