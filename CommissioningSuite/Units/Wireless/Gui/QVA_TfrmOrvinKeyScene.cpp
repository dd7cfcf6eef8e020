/*
 * Edits a wireless key's scene, control group, action selector and ramp rate directly in the
 * model, through combos bound by property paths. Initialise points three links at the unit, the
 * key and the trigger application, binds the combos and remembers the key's starting scene, group
 * and selector. From then on each choice goes straight into the model, and the change handlers
 * keep enabling and the selector list in step. On closing, Validate can refuse an accepted result,
 * while done calls Restore for every other result. Initialise has to come before the dialog is
 * shown, since the combos have no bindings until then.
 */
#include "QVA_TfrmOrvinKeyScene.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_MicroButtons.h"
#include "QVA_OrvinDetailDialogs.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_OrvinSceneManager.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "TFlashComboBox.h"

namespace {

// The numbers Validate hands to QVAError, one for each reason it refuses to close the dialog.
enum : int32_t {
  RemoteSceneHasCommandsMessage = 6455,
  NoSceneMessage = 6456,
  EmptySceneMessage = 6457,
  NoTriggerGroupMessage = 6458,
  NoActionSelectorMessage = 6459
};

// A captioned bound combo on its row of Grid.
TFlashComboBox* AddRow(QGridLayout* Grid, int Row, QLabel*& Label, const char* LabelName, const char* Text,
                       const char* ComboName, QWidget* Parent) {
  Label = new QLabel(Text, Parent);
  Label->setObjectName(LabelName);
  auto* combo = new TFlashComboBox(Parent);
  combo->setObjectName(ComboName);
  Grid->addWidget(Label, Row, 0);
  Grid->addWidget(combo, Row, 1);
  return combo;
}

}  // namespace

// FLinks is declared ahead of the three link pointers in the class, so it is already constructed
// when the initialiser list passes its address to them. Moving it below them would hand out the
// address of an object not yet built.
TfrmOrvinKeyScene::TfrmOrvinKeyScene(QWidget* Parent)
    : TfrmOrvinDetailForm(Parent),
      FUnitLink(new TFlashObjectLink(&FLinks)),
      FKeyLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashObjectLink(&FLinks)) {
  setObjectName("frmOrvinKeyScene");
  setWindowTitle("Define a Scene Key");
  lblTitle->setText("Define a Scene Key");
  lblDescription->setText(
      "For this particular key you can select the Scene, Control Group and the Action Selector, as well as the Ramp "
      "Rate, which invokes the Scene.");
  auto* grid = new QGridLayout();
  cmbScene = AddRow(grid, 0, lblScene, "lblScene", "Scene", "cmbScene", pnlContent);
  cmbTriggerGroup = AddRow(grid, 1, lblTriggerGroup, "lblTriggerGroup", "Control Group", "cmbTriggerGroup", pnlContent);
  cmbLevel = AddRow(grid, 2, lblLevel, "lblLevel", "Action Selector", "cmbLevel", pnlContent);
  cmbRampRate = AddRow(grid, 3, lblRampRate, "lblRampRate", "Ramp Rate", "cmbRampRate", pnlContent);
  lblCGAS = new QLabel("Control Group", pnlContent);
  lblCGAS->setObjectName("lblCGAS");
  grid->addWidget(lblCGAS, 4, 0);
  ContentLayout()->addLayout(grid);
  ContentLayout()->addStretch();
  btnEditScenes = new QPushButton("Edit Scenes...", pnlButtons);
  btnEditScenes->setObjectName("btnEditScenes");
  ButtonLayout()->insertWidget(0, btnEditScenes);
  InitialiseGraphic("FormIcons", "Details");
  RegisterOrvinDetailDialogMessages();

  // The micro button sets take their combo as an argument, so they can only be made once AddRow
  // has filled in the combo pointers.
  TriggerGroupButtons = new TcdGroupComboMicroButtons(cmbTriggerGroup, false);
  TriggerGroupButtons->setObjectName("TriggerGroupButtons");
  LevelButtons = new TcdLevelComboMicroButtons(cmbLevel, false);
  LevelButtons->setObjectName("LevelButtons");
  // OnAdd and a changed choice in the combo share one handler, so either way the old selector is
  // dropped and its list built again.
  TriggerGroupButtons->OnAdd = [this](TcdComboMicroButtons*) { TriggerGroupChanged(); };
  connect(cmbTriggerGroup, &TFlashComboBox::Changed, this, [this] { TriggerGroupChanged(); });
  cmbScene->OnBeforeChange = [this](QObject*) { UpdateEnabling(); };
  // A key given its first scene can have its group chosen at once.
  connect(cmbScene, &TFlashComboBox::Changed, this, [this] {
    UpdateEnabling();
    cmbLevel->RebuildList();
  });
  connect(btnEditScenes, &QPushButton::clicked, this, [this] { EditScenes(); });
  // Validation applies only to an accepted close. A cancel must get through even with no scene
  // chosen, as Restore then puts the old choice back.
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    if (CloseResult == QDialog::Accepted) CanClose = Validate();
  };
}

// The order runs from dependent to dependency: micro buttons before the combos they were built on,
// combos before the links they are bound to. The combos are deleted by hand because Qt would
// delete child widgets only in the base destructor, after the member FLinks is gone.
TfrmOrvinKeyScene::~TfrmOrvinKeyScene() {
  OnScenesEdited = nullptr;
  delete LevelButtons;
  delete TriggerGroupButtons;
  delete cmbRampRate;
  delete cmbLevel;
  delete cmbTriggerGroup;
  delete cmbScene;
  FLinks.Destroying();
}

// Unit and Key may be null: the links are then set to null and the scene counts as none. FKey and
// FRemoteTrigger must be set before UpdateEnabling runs, as it reads both.
void TfrmOrvinKeyScene::Initialise(TKelvoWirelessInputUnit* Unit, TWirelessInputKey* Key, bool RemoteTrigger) {
  FUnit = Unit;
  FKey = Key;
  FRemoteTrigger = RemoteTrigger;
  FUnitLink->SetFlashObject(Unit);
  FKeyLink->SetFlashObject(Key);
  TKelvoNetwork* network = Unit ? Unit->GetNetwork() : nullptr;
  FApplicationLink->SetFlashObject(network ? network->GetTriggerControlApplication() : nullptr);
  TOrvinScene* scene = Key ? Key->GetScene() : nullptr;
  if (RemoteTrigger) {
    setWindowTitle("Define Remote Scene Trigger Key");
    lblTitle->setText("Define Remote Scene Trigger Key");
    cmbRampRate->setEnabled(false);
    if (scene) scene->SetRampRate(rrNone);
  }
  // The first link and path of each call give the list, the second give the chosen value. Scenes
  // come from the unit and groups from the trigger application, but all four values are written
  // through the key.
  PrepareFlashComboBox(cmbScene, FUnitLink, "SceneDirector.Scenes", FKeyLink, "Scene", false, umChange, "", false,
                       umChange, fssAscending);
  PrepareFlashComboBox(cmbTriggerGroup, FApplicationLink, "Groups", FKeyLink, "Scene.EnableGroup", false, umChange,
                       "", false, umChange, fssAscending);
  // This list hangs on the key's current group, which is why a change of scene or group has to
  // call RebuildList on cmbLevel.
  PrepareFlashComboBox(cmbLevel, FKeyLink, "Scene.EnableGroup.Levels", FKeyLink, "Scene.EnableGroupLevel", false,
                       umChange, "", false, umChange, fssAscending);
  PrepareFlashComboBox(cmbRampRate, FKeyLink, "Scene.RampRate->EnumValues", FKeyLink, "Scene.RampRate", false,
                       umChange, "", false, umChange, fssNone);
  UpdateEnabling();
  // The state Restore goes back to. These are plain pointers to model objects, so the scene must
  // be looked up in the unit's collection before it is used again.
  FInitialScene = scene;
  FInitialEnableGroup = scene ? scene->GetEnableGroup() : nullptr;
  FInitialEnableGroupLevel = scene ? scene->GetEnableGroupLevel() : nullptr;
  if (Key) Key->UpdateKeyDataSceneBlock();
}

void TfrmOrvinKeyScene::UpdateEnabling() {
  const bool hasScene = FKey && FKey->GetScene();
  cmbTriggerGroup->setEnabled(hasScene);
  cmbLevel->setEnabled(hasScene);
  TriggerGroupButtons->SetEnabled(hasScene);
  LevelButtons->SetEnabled(hasScene);
  // The remote trigger is tested here as well as in Initialise, because choosing a scene runs this
  // method again and would otherwise switch the ramp rate back on.
  cmbRampRate->setEnabled(hasScene && !FRemoteTrigger);
}

// A selector is chosen from the levels of one group, so it is cleared when the group changes.
// Validate then insists on a new choice before the dialog can be accepted.
void TfrmOrvinKeyScene::TriggerGroupChanged() {
  if (TOrvinScene* scene = FKey ? FKey->GetScene() : nullptr) scene->SetEnableGroupLevel(nullptr);
  cmbLevel->RebuildList();
}

void TfrmOrvinKeyScene::EditScenes() {
  QVAAssert(FUnit != nullptr, "Assertion failure");
  TOrvinSceneCollection* scenes = FUnit->GetSceneDirector()->Scenes;
  TOrvinScene* scene = FKey ? FKey->GetScene() : nullptr;
  // The Scene Manager is given a number counted from 1: the scene at index 2 is passed as 3, and a
  // key without a scene passes 0.
  const int number = scene ? scenes->IndexOf(scene) + 1 : 0;
  // A false result leaves the collection unmarked, the list as it was and OnScenesEdited uncalled.
  if (!ExecuteSceneManagerForOrvin(number, 0, FUnit)) return;
  scenes->Edited = true;
  cmbScene->RebuildList();
  if (OnScenesEdited) OnScenesEdited(0);
}

// Stops at the first failure, so one message is shown at a time. The scene is tested first because
// the later tests read through it.
bool TfrmOrvinKeyScene::Validate() {
  TOrvinScene* scene = FKey ? FKey->GetScene() : nullptr;
  if (!scene) {
    QVAError(NoSceneMessage);
    return false;
  }
  // The command rule is opposite for the two kinds of key: a remote trigger needs a scene with no
  // commands, an ordinary scene key needs at least one. A scene without a vector skips this test.
  if (TOrvinSceneVector* vector = scene->GetVector()) {
    const bool empty = vector->Commands->GetCount() == 0;
    if (FRemoteTrigger && !empty) {
      QVAError(RemoteSceneHasCommandsMessage);
      return false;
    }
    if (!FRemoteTrigger && empty) {
      QVAError(EmptySceneMessage);
      return false;
    }
  }
  if (!scene->GetEnableGroup()) {
    QVAError(NoTriggerGroupMessage);
    return false;
  }
  if (!scene->GetEnableGroupLevel()) {
    QVAError(NoActionSelectorMessage);
    return false;
  }
  return true;
}

void TfrmOrvinKeyScene::Restore() {
  if (!FKey || !FUnit) return;
  // The Scene Manager may have deleted the scene the key had.
  TOrvinSceneCollection* scenes = FUnit->GetSceneDirector()->Scenes;
  // IndexOf is given only the pointer, and the old scene is not read until it is found in the
  // collection. If it is gone the key is left with no scene, and the group and selector are not
  // restored.
  FKey->SetScene(scenes->IndexOf(FInitialScene) >= 0 ? FInitialScene : nullptr);
  if (TOrvinScene* scene = FKey->GetScene()) {
    scene->SetEnableGroup(FInitialEnableGroup);
    scene->SetEnableGroupLevel(FInitialEnableGroupLevel);
  }
}

// Restore runs before the base class closes the dialog, so the model is already back in its old
// state when the caller regains control.
void TfrmOrvinKeyScene::done(int Result) {
  if (Result != QDialog::Accepted) Restore();
  TfrmOrvinDetailForm::done(Result);
}
