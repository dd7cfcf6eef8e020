/*
 * Binds a page of combo boxes to a unit's alternate application and groups through three object
 * links, and keeps the dependent controls in step with them. Initialise has to come first, because
 * the handlers use the unit and the form it stores. A change of application moves the groups to
 * that application's unused group. A change of mode enables or disables the lists and their micro
 * buttons. The absolute source group gets an extra check, which offers to create whichever named
 * levels it lacks before they are edited.
 */
#include "QVA_TcdPU_WHAAAlternateControl.h"

#include <QLabel>
#include <QPushButton>

#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmPU_WHAAAlternateControl.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdPU_WHAAAlternateControl);

namespace {
constexpr int32_t CreateMissingLevelsMessage = 4450;
constexpr int32_t LevelsMissingMessage = 4451;
constexpr int LanguageGroup = 7;
constexpr int AbsoluteSourceGroup = 8;
}  // namespace

TcdPU_WHAAAlternateControl::TcdPU_WHAAAlternateControl()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashObjectLink(&FLinks)),
      FNetworkLink(new TFlashObjectLink(&FLinks)) {}

// The handlers capture this, so they are cleared while the form still exists. FForm and the button
// pointers are QPointers: they read null if Qt has already destroyed the widgets with their
// parent, and deleting null does nothing.
TcdPU_WHAAAlternateControl::~TcdPU_WHAAAlternateControl() {
  if (FForm) {
    FForm->cmbAlternateAplication->OnBeforeChange = nullptr;
    FForm->cmbAlternateAplication->OnChange = nullptr;
    FForm->cmbAlternateAbsoluteSourceGroup->OnChange = nullptr;
  }
  delete FApplicationButtons.data();
  for (auto& buttons : FGroupButtons) delete buttons.data();
  FLinks.Destroying();
}

void TcdPU_WHAAAlternateControl::Initialise(QWidget* Panel, TPU_WHAA* Unit) {
  Panel->show();
  FUnit = Unit;
  // The links get their objects before SetupFlashComponents, which hands those same links to the
  // combos.
  FUnitLink->SetFlashObject(Unit);
  FApplicationLink->SetFlashObject(Unit->GetAlternateApplication());
  FNetworkLink->SetFlashObject(Unit->GetNetwork());
  if (!FForm) {
    FForm = new TfrmPU_WHAAAlternateControl(Panel);
    InitialiseFormAsTab(FForm);
    FNames = InitialiseAbsoluteSourceNamesArray();
  }
  SetupFlashComponents();
  SetupComponents();
  HandleAmpModeChange(FUnit->GetMasterSlave(), false);
}

void TcdPU_WHAAAlternateControl::SetupFlashComponents() {
  TfrmPU_WHAAAlternateControl* form = FForm;
  PrepareFlashComboBox(form->cmbAlternateAplication, FUnitLink, "Applications", FUnitLink, "AlternateApplication",
                       false, umChange, "", false, umChange, fssNone);
  // The group lists follow the application once the groups are moved to it.
  form->cmbAlternateAplication->OnBeforeChange = [this](QObject*) { FApplicationLink->SetFlashObject(nullptr); };
  form->cmbAlternateAplication->OnChange = [this](QObject*) { HandleAlternateAplicationChange(); };
  const auto combos = form->GroupCombos();
  // The index i ties a combo to its attribute name and, in SetupMicroicons, to its micro buttons,
  // so the three arrays must keep the same order. The choices come from the application link,
  // while the chosen group is stored through the unit link.
  for (size_t i = 0; i < combos.size(); ++i)
    PrepareFlashComboBox(combos[i], FApplicationLink, "Groups", FUnitLink, AlternateGroupNames()[i], false, umChange,
                         "", false, umChange, fssAscending);
  form->cmbAlternateAbsoluteSourceGroup->OnChange = [this](QObject*) { HandleAlternateAbsoluteSourceGroupChange(); };
}

void TcdPU_WHAAAlternateControl::SetupComponents() {
  SetupMicroicons();
  QObject::connect(FForm->btnParameters, &QPushButton::clicked, FForm, [this] { HandleBtnParametersClick(); });
  QObject::connect(FForm->btnMore, &QPushButton::clicked, FForm, [this] { actMoreExecute(); });
  UpdateActions();
}

void TcdPU_WHAAAlternateControl::SetupMicroicons() {
  if (!FApplicationButtons) {
    FApplicationButtons = new TcdApplicationComboMicroButtons(FForm->cmbAlternateAplication, false);
    FApplicationButtons->OnAdd = [this](TcdComboMicroButtons*) { FUnit->RefreshApplications(); };
    FApplicationButtons->OnRename = [this](TcdComboMicroButtons*) { FUnit->RefreshApplications(); };
  }
  const auto combos = FForm->GroupCombos();
  for (size_t i = 0; i < combos.size(); ++i) {
    // A set of buttons that still exists is kept, so a repeated call only fills the empty slots.
    // The language group at index 7 gets buttons too, but they stay hidden.
    if (FGroupButtons[i]) continue;
    FGroupButtons[i] = new TcdGroupComboMicroButtons(combos[i], false);
    if (static_cast<int>(i) == LanguageGroup) FGroupButtons[i]->hide();
  }
}

// The application link is emptied while the groups are rewritten and set again only at the end, so
// the group lists attach to the new application once all the alternate groups already belong to
// it. Setting the link first would pair the new list with groups of the old application.
void TcdPU_WHAAAlternateControl::ResetGroupsToUnused(TKELVOApplication* Application) {
  TKelvoGroup* unused = TPU_WHAA::UnusedGroupOf(Application);
  FApplicationLink->SetFlashObject(nullptr);
  for (int i = 0; i < TPU_WHAA::AlternateGroupCount; ++i) FUnit->SetAlternateGroup(i, unused);
  FApplicationLink->SetFlashObject(Application);
}

void TcdPU_WHAAAlternateControl::HandleAlternateAplicationChange() {
  ResetGroupsToUnused(FUnit->GetAlternateApplication());
  UpdateActions();
}

void TcdPU_WHAAAlternateControl::HandleAmpModeChange(TMasterSlave Mode, bool ByUser) {
  EnableAllCombosAndMicrobuttons(Mode == msMaster, ByUser);
  FForm->lblDisabledControls->setVisible(Mode == msSlave);
  UpdateActions();
}

// The unit's data is touched only when a user's change disables the page. Enabling it, or merely
// showing a slave, alters nothing but the controls.
void TcdPU_WHAAAlternateControl::EnableAllCombosAndMicrobuttons(bool Enabled, bool ByUser) {
  if (!Enabled && ByUser) {
    // A slave follows its master: it is controlled from no application.
    TKELVOApplication* current = FUnit->GetAlternateApplication();
    // The current application's own network is preferred, and the unit's network serves when no
    // application is set. With neither, unused stays null and that null is what gets assigned.
    TKelvoNetwork* network = current ? current->Network() : FUnit->GetNetwork();
    TKELVOApplication* unused = network ? network->Applications->FindApplicationByAddress(255) : nullptr;
    FUnit->SetAlternateApplication(unused);
    ResetGroupsToUnused(unused);
  }
  ComponentEnabled(FForm->cmbAlternateAplication, Enabled);
  for (TFlashComboBox* combo : FForm->GroupCombos()) ComponentEnabled(combo, Enabled);
  if (FApplicationButtons) FApplicationButtons->SetEnabled(Enabled);
  for (auto& buttons : FGroupButtons)
    if (buttons) buttons->SetEnabled(Enabled);
}

// Editing the levels needs a master, an assigned absolute source group and a combo that shows
// something other than the unused text. The text is read from the control and the group from the
// unit, so both have to agree before the button opens up.
void TcdPU_WHAAAlternateControl::UpdateActions() {
  if (!FForm) return;
  FForm->btnMore->setEnabled(FUnit->GetMasterSlave() == msMaster);
  const std::string shown = FForm->cmbAlternateAbsoluteSourceGroup->currentText().toStdString();
  FForm->btnParameters->setEnabled(FUnit->GetMasterSlave() == msMaster && AbsoluteGroup() &&
                                   shown != UnusedText);
}

TKelvoGroup* TcdPU_WHAAAlternateControl::AbsoluteGroup() { return FUnit->GetAlternateGroup(AbsoluteSourceGroup); }

// Stops at the first name whose address has no level in the group. Without a group, or with an
// empty name list, nothing counts as missing, so callers must test the group themselves before
// using it.
bool TcdPU_WHAAAlternateControl::CheckAbsoluteSourceLevelsMissing() {
  TKelvoGroup* group = AbsoluteGroup();
  if (!group) return false;
  for (const TAbsoluteSourceName& name : FNames)
    if (!group->Levels->FindLevelByAddress(name.LevelAddress, false)) return true;
  return false;
}

void TcdPU_WHAAAlternateControl::CreateMissingAbsoluteSourceLevels() {
  TKelvoGroup* group = AbsoluteGroup();
  if (!group) return;
  THourGlassScope hourglass;
  FForm->btnParameters->setEnabled(false);
  // Recomputes the button states on every way out, including an exception from a save. It calls
  // UpdateActions rather than simply enabling the button, since the button may have to stay
  // disabled.
  struct TRestore {
    TcdPU_WHAAAlternateControl* Owner;
    ~TRestore() { Owner->UpdateActions(); }
  } restore{this};
  bool created = false;
  for (TAbsoluteSourceName& name : FNames) {
    if (group->Levels->FindLevelByAddress(name.LevelAddress, false)) continue;
    // Made here rather than through the look-up, which saves the project for each level.
    TLevel* level = group->Levels->Add();
    // Address and value receive the same number: a name with LevelAddress 5 becomes level 5 with
    // value 5.
    level->SetAddressAsInteger(name.LevelAddress);
    level->SetValue(name.LevelAddress);
    level->TagName->SetAsString(name.DefaultName);
    // Each level is stored without saving the project, and the project is saved once after the
    // loop. Three missing levels thus cost three level saves and one project save, and none
    // missing costs no save at all.
    level->StorageSave({"WithoutProjectSave"});
    created = true;
  }
  TKelvoNetwork* network = FUnit->GetNetwork();
  if (created && network && network->Project()) network->Project()->StorageSave({"ProjectSave"});
}

void TcdPU_WHAAAlternateControl::HandleAlternateAbsoluteSourceGroupChange() {
  UpdateActions();
  TKelvoGroup* group = AbsoluteGroup();
  // The null test must stay first, because the address is read from the group. Group 255 is the
  // unused one and needs no levels, so choosing it raises no question.
  if (!group || group->GetAddressAsInteger() == 255 || !CheckAbsoluteSourceLevelsMissing()) return;
  // An answer of 1 is the consent to create. Any other answer leaves the group selected with its
  // levels still missing, and HandleBtnParametersClick asks again.
  if (QVAError(CreateMissingLevelsMessage) == 1) CreateMissingAbsoluteSourceLevels();
}

void TcdPU_WHAAAlternateControl::HandleBtnParametersClick() {
  // The editor opens only when no level is missing or the user agreed to create them. A refusal
  // brings the second message and ends here.
  if (CheckAbsoluteSourceLevelsMissing()) {
    if (QVAError(CreateMissingLevelsMessage) != 1) {
      QVAError(LevelsMissingMessage);
      return;
    }
    CreateMissingAbsoluteSourceLevels();
  }
  // The group is fetched afresh after the dialogs, and a null group opens nothing.
  if (TKelvoGroup* group = AbsoluteGroup()) EditAbsoluteSourceLevels(FForm, FNames, group);
}

void TcdPU_WHAAAlternateControl::actMoreExecute() {
  // The mode is tested here as well as in UpdateActions, since this method is public and can be
  // called without the button.
  if (FUnit->GetMasterSlave() == msMaster) ShowMoreAlternateControls(FForm, FUnit);
}
