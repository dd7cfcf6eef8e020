/*
 * Lets the user add, rename and edit groups and levels through dialog directors, and opens unit
 * dialogs. An addition first finds a free address, then makes and prefills the object, and only an
 * accepted dialog puts it into its collection and saves it; a cancelled one frees it. Renaming
 * hands the existing object to the same kind of director with AddMode false. The ExecuteDialog
 * routines each set up a local agent for a single operation.
 */
#include "QVA_TKelvoApplicationGUIAgent.h"

#include "QVA_Dialogs.h"
#include "QVA_FlashElement.h"
#include "QVA_LabelExplorerSeams.h"
#include "QVA_SysUtils.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TddApplication.h"

namespace {

constexpr int AllAddressesInUseMessage = 2271;
constexpr int PairKeysMessage = 2160;

// Null is accepted because a level without a group has no network to pass.
void InitialiseNetworkLanguages(TKelvoNetwork* Network) {
  if (Network) Network->InitialiseLanguages();
}

}  // namespace

bool TKelvoApplicationGUIAgent::EditApplication() {
  QVAAssert(Application != nullptr, "Application parameter is not assigned");
  // The director is a local and takes its form along on return, so the dialog has to end inside
  // Direct; a modeless run would be closed at once.
  TddApplication director;
  director.FoundationObject = Application;
  director.AddMode = false;
  return director.Direct();
}

TKelvoGroup* TKelvoApplicationGUIAgent::AddGroup() {
  QVAAssert(Application != nullptr, "Application parameter is not assigned");
  const std::string caption = StandardKelvoApplications().GetGroupName(Application->GetAddressAsInteger());
  const int32_t address = Application->Groups->GetNextAvailableAddress();
  // Checked before the group is made, so there is nothing to free on this way out.
  if (address == -1) {
    QVAError(AllAddressesInUseMessage, {caption});
    return nullptr;
  }
  auto* group = NewFlash<TKelvoGroup>(Application->GetWorkSpace());
  // Address 5 gives the address text "5" and the suggested name "Group 5", which the dialog can
  // then change.
  group->Address->SetAsString(IntToStr(address));
  group->TagName->SetAsString(Format("Group %d", address));
  TddGroup director;
  director.FoundationObject = group;
  director.AddMode = true;
  director.Application = Application;
  director.SetName(caption);
  director.HeadingText = HeadingText;
  // Until the dialog is accepted the group belongs to no collection, so freeing it here is all the
  // undoing needed.
  if (!director.Direct()) {
    group->Free();
    return nullptr;
  }
  group->OwnerCollection = Application->Groups;
  Application->Groups->Append(group);
  // Saved only after joining the collection, so the group has its owner and place by then.
  group->StorageSave({"GroupSave"});
  return group;
}

TLevel* TKelvoApplicationGUIAgent::AddLevel(TKelvoGroup* Group) {
  QVAAssert(Application != nullptr, "Application parameter is not assigned");
  QVAAssert(Group != nullptr, "Group parameter is not assigned");
  // Levels are numbered within their group, so two groups can each have a level at the same
  // address.
  const int32_t address = Group->Levels->GetNextAvailableAddress();
  if (address == -1) {
    QVAError(AllAddressesInUseMessage,
             {StandardKelvoApplications().GetLevelName(Application->GetAddressAsInteger())});
    return nullptr;
  }
  auto* level = NewFlash<TLevel>(Application->GetWorkSpace());
  level->Address->SetAsString(IntToStr(address));
  level->TagName->SetAsString(Format("Level %d", address));
  TddLevel director;
  director.FoundationObject = level;
  director.AddMode = true;
  director.Group = Group;
  director.Noun = Group->Levels->GetSingularDisplayName();
  director.HeadingText = HeadingText;
  if (!director.Direct()) {
    level->Free();
    return nullptr;
  }
  Group->Levels->Append(level);
  // Saved with an empty verb list, where a group passes "GroupSave".
  level->StorageSave(TVerbs{});
  return level;
}

bool TKelvoGroupGUIAgent::RenameGroup() {
  QVAAssert(Group != nullptr, "Group parameter is not assigned");
  TddGroup director;
  director.FoundationObject = Group;
  director.AddMode = false;
  director.Application = Group->GetApplication();
  // The name is the fixed word "Group" here, while AddGroup uses the application's group name.
  director.SetName("Group");
  director.HeadingText = HeadingText;
  return director.Direct();
}

void TKelvoGroupGUIAgent::EditQMXTags() {
  QVAAssert(Group != nullptr, "Group parameter is not assigned");
  // The label editor is a function that may be unset. Testing it first means no languages are
  // initialised when the editor can't open.
  if (!LabelExplorerSeams().EditGroupLabels) {
    ShowLabelExplorerMissing();
    return;
  }
  // The network's languages come first, then the group's own, both before the editor opens.
  InitialiseNetworkLanguages(Group->Network());
  Group->InitialiseLanguages(false);
  LabelExplorerSeams().EditGroupLabels(Group);
}

bool TLevelGUIAgent::RenameLevel() {
  QVAAssert(Level != nullptr, "Level parameter is not assigned");
  TddLevel director;
  director.FoundationObject = Level;
  director.AddMode = false;
  director.Group = Level->Group();
  // A level without a group still gets its dialog, with an empty noun.
  director.Noun = director.Group ? director.Group->Levels->GetSingularDisplayName() : std::string();
  director.HeadingText = HeadingText;
  return director.Direct();
}

void TLevelGUIAgent::EditQMXTags() {
  QVAAssert(Level != nullptr, "Level parameter is not assigned");
  if (!LabelExplorerSeams().EditLevelLabels) {
    ShowLabelExplorerMissing();
    return;
  }
  // The group may be null, and then only the level's own languages are initialised.
  InitialiseNetworkLanguages(Level->Group() ? Level->Group()->Network() : nullptr);
  Level->InitialiseLanguages(false);
  LabelExplorerSeams().EditLevelLabels(Level);
}

bool TKelvoUnitGUIAgent::EditUnit(TKELVOUnit* AUnit) {
  if (!AUnit) return false;
  // Only EDirectorFailed becomes a plain false, since its reason has been reported already; other
  // exceptions reach the caller.
  try {
    return TUnitNodeManagers::ShowUnitDialog(AUnit->GetUnitType(), AUnit);
  } catch (const EDirectorFailed&) {
    return false;
  }
}

void TKelvoUnitGUIAgent::PairKeys(int32_t SourceNumber, int32_t TargetNumber) {
  QVAAssert(Unit != nullptr, "Unit parameter is not assigned");
  std::string sourceFunction, pairFunction;
  // False means there is nothing to offer, and the user is not asked.
  if (!Unit->GetKeyPairOffer(SourceNumber, TargetNumber, sourceFunction, pairFunction)) return;
  // The message doubles as the question: the keys change only when its answer is Yes.
  if (QVAError(PairKeysMessage, {sourceFunction, IntToStr(SourceNumber), IntToStr(TargetNumber), pairFunction}) ==
      YesButton)
    Unit->PairKeyNumbers(SourceNumber, TargetNumber);
}

void ExecuteDialog_AddGroup(TKelvoGroup*& Group, TKELVOApplication* Application, const std::string& HeadingText) {
  TKelvoApplicationGUIAgent agent;
  agent.Application = Application;
  agent.HeadingText = HeadingText;
  // The caller's pointer is overwritten in each case, with null after a cancel or when no address
  // is free.
  Group = agent.AddGroup();
}

void ExecuteDialog_AddLevel(TKelvoGroup* Group, TLevel*& Level, TKELVOApplication* Application,
                            const std::string& HeadingText) {
  TKelvoApplicationGUIAgent agent;
  agent.Application = Application;
  agent.HeadingText = HeadingText;
  Level = agent.AddLevel(Group);
}

void ExecuteDialog_RenameGroup(TKelvoGroup* Group, const std::string& HeadingText) {
  TKelvoGroupGUIAgent agent;
  agent.Group = Group;
  agent.HeadingText = HeadingText;
  // The result is dropped, so the caller can't tell a cancelled rename from an accepted one.
  agent.RenameGroup();
}

void ExecuteDialog_RenameLevel(TLevel* Level, const std::string& HeadingText) {
  TLevelGUIAgent agent;
  agent.Level = Level;
  agent.HeadingText = HeadingText;
  agent.RenameLevel();
}
