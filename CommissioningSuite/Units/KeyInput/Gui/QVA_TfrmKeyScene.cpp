/*
 * Edits the scene, ramp rate and action selector of one key, and the trigger group shared by the
 * unit's scene keys. Initialise has to run first: it points the links at the unit, the key and the
 * network's trigger application, then binds each combo box through them, so choices go straight
 * into the model. The action selector list is the exception, as it is worked out by
 * PopulateActionSelectors and kept in a collection of this form. A change of trigger group
 * rebuilds that list.
 */
#include "QVA_TfrmKeyScene.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "QVA_TKelvoViraInputUnitGUIAgent.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "TFlashComboBox.h"
#include "QVA_UnitAddresses.h"

namespace {


QLabel* Caption(const char* Text, QWidget* Parent) { return new QLabel(Text, Parent); }

// The first key, in key order, that claims Level: this key with Level as its
// action selector, or another key that recalls a scene on it.
bool LevelOffered(TKelvoViraInputUnit* Unit, TInputKey* Key, TLevel* Level) {
  // Key order decides who gets a shared level. If keys 2 and 4 both recall scenes on it, key 4
  // meets key 2 first and is refused, while key 2 meets itself first and keeps it. A level that no
  // key claims falls through to true.
  for (int i = 0; i < Unit->InputKeys->GetCount(); ++i) {
    TInputKey* other = Unit->InputKeys->GetItem(i);
    if (ViraKeyExtension(other)->GetSceneTriggerLevel() != Level) continue;
    if (other == Key) return true;
    // Another key that holds the level but does not recall a scene does not block it; the search
    // goes on.
    if (other->GetIsSceneInvokeKey()) return false;
  }
  return true;
}

}  // namespace

// FLinks is declared before the link pointers in the class, so it is already built when the links
// are created on it.
TfrmKeyScene::TfrmKeyScene(QWidget* Parent)
    : TfrmWhiteBoxForm(Parent),
      FUnitLink(new TFlashObjectLink(&FLinks)),
      FKeyLink(new TFlashObjectLink(&FLinks)),
      FTriggerApplicationLink(new TFlashObjectLink(&FLinks)),
      FTriggerGroupLink(new TFlashObjectLink(&FLinks)),
      FActionSelectors(std::make_unique<TFlashCollectionVariable>()) {
  setObjectName("frmKeyScene");
  setWindowTitle("Define a Scene Key");
  lblTitle->setText("Define a Scene Key");
  lblDescription->setText(
      "The Trigger Control Group applies to all Scene Keys on this unit.  For this particular key you can select the "
      "Scene and the Ramp Rate, as well as the Action Selector which invokes the Scene.");
  InitialiseGraphic("FormIcons", "Details");

  grpKey = new QGroupBox(" Key ", pnlContent);
  grpKey->setObjectName("grpKey");
  auto* key = new QGridLayout(grpKey);
  cmbScene = new TFlashComboBox(grpKey);
  cmbScene->setObjectName("cmbScene");
  cmbRampRate = new TFlashComboBox(grpKey);
  cmbRampRate->setObjectName("cmbRampRate");
  cmbLevel = new TFlashComboBox(grpKey);
  cmbLevel->setObjectName("cmbLevel");
  key->addWidget(Caption("Scene", grpKey), 0, 0);
  key->addWidget(cmbScene, 0, 1);
  key->addWidget(Caption("Ramp Rate", grpKey), 1, 0);
  key->addWidget(cmbRampRate, 1, 1);
  key->addWidget(Caption("Action Selector", grpKey), 2, 0);
  key->addWidget(cmbLevel, 2, 1);

  grpAllKeys = new QGroupBox(" All Keys ", pnlContent);
  grpAllKeys->setObjectName("grpAllKeys");
  auto* all = new QGridLayout(grpAllKeys);
  cmbTriggerGroup = new TFlashComboBox(grpAllKeys);
  cmbTriggerGroup->setObjectName("cmbTriggerGroup");
  all->addWidget(Caption("Trigger Group", grpAllKeys), 0, 0);
  all->addWidget(cmbTriggerGroup, 0, 1);

  ContentLayout()->addWidget(grpAllKeys);
  ContentLayout()->addWidget(grpKey);
  ContentLayout()->addStretch();
  btnEditScenes = new QPushButton("Edit Scenes...", pnlButtons);
  btnEditScenes->setObjectName("btnEditScenes");
  // Index 0 puts the button ahead of those already in the row.
  ButtonLayout()->insertWidget(0, btnEditScenes);
  connect(btnEditScenes, &QPushButton::clicked, this, [this] { EditScenes(); });

  LevelButtons = new TcdLevelComboMicroButtons(cmbLevel, false);
  LevelButtons->setObjectName("LevelButtons");
  TriggerGroupButtons = new TcdGroupComboMicroButtons(cmbTriggerGroup, false);
  TriggerGroupButtons->setObjectName("TriggerGroupButtons");
}

TfrmKeyScene::~TfrmKeyScene() {
  // The button helpers were built on the combo boxes and go first. The combo boxes go next, while
  // the links and the FActionSelectors collection they are bound to still exist.
  delete LevelButtons;
  delete TriggerGroupButtons;
  delete cmbLevel;
  delete cmbTriggerGroup;
  delete cmbScene;
  delete cmbRampRate;
  FLinks.Destroying();
}

// Unit must not be null, as it is used without a check, and Key should be one of its input keys
// for the title to carry the right number.
void TfrmKeyScene::Initialise(TKelvoViraInputUnit* Unit, TInputKey* Key) {
  FUnit = Unit;
  FKey = Key;
  FUnitLink->SetFlashObject(Unit);
  FKeyLink->SetFlashObject(Key);
  TKelvoNetwork* network = Unit->GetNetwork();
  // Without a network there is no trigger application, and the trigger group combo box gets no
  // source for its list.
  FTriggerApplicationLink->SetFlashObject(network ? network->GetTriggerControlApplication() : nullptr);
  // IndexOf counts from zero, so the key at index 2 is titled "Key 3".
  grpKey->setTitle(QString(" Key %1 ").arg(Unit->InputKeys->IndexOf(Key) + 1));

  PrepareFlashComboBox(cmbScene, FUnitLink, "Scenes", FKeyLink, "ExtensionVira.Scene", false, umChange, "", false,
                       umChange, fssNone);
  // The choices come from the enum values of the same attribute that receives the choice.
  PrepareFlashComboBox(cmbRampRate, FKeyLink, "ExtensionVira.SceneRampRate->EnumValues", FKeyLink,
                       "ExtensionVira.SceneRampRate", false, umChange, "", false, umChange, fssNone);
  // The list hangs on the trigger application, but the choice is written to the unit, which is why
  // it applies to all its scene keys.
  PrepareFlashComboBox(cmbTriggerGroup, FTriggerApplicationLink, "Groups", FUnitLink, "ControlAppGroup", false,
                       umChange, "", false, umChange, fssAscending);
  connect(cmbTriggerGroup, &TFlashComboBox::Changed, this, [this] { PopulateActionSelectors(); });
  // Fills the collection before cmbLevel is bound to it below; later refills come through the
  // Changed handler.
  PopulateActionSelectors();
  PrepareFlashComboBox(cmbLevel, FActionSelectors.get(), "", FKeyLink, "ExtensionVira.SceneTriggerLevel", true,
                       umChange, "", false, umChange, fssNone);
}

void TfrmKeyScene::PopulateActionSelectors() {
  // Starts from an empty collection, so levels of the previous group do not remain.
  FActionSelectors->Clear();
  TKelvoGroup* group = FUnit ? FUnit->GetControlAppGroup() : nullptr;
  FTriggerGroupLink->SetFlashObject(group);
  // No group, or one with the unused address, leaves the list empty.
  if (group && group->GetAddressAsInteger() != UnusedGroupAddress)
    for (int i = 0; i < group->Levels->GetCount(); ++i) {
      TLevel* level = group->Levels->GetItem(i);
      if (LevelOffered(FUnit, FKey, level)) FActionSelectors->Add(level);
    }
  // The collection was changed behind the combo box, so it is told to read its list again.
  cmbLevel->RebuildList();
}

void TfrmKeyScene::EditScenes() {
  // Does nothing until Initialise has set both the unit and the key.
  if (!FUnit || !FKey) return;
  TViraScene* scene = ViraKeyExtension(FKey)->GetScene();
  // Scene numbers passed on count from 1, so the scene at index 2 gives 3; 0 means the key has no
  // scene.
  const int number = scene ? FUnit->Scenes->IndexOf(scene) + 1 : 0;
  TKelvoViraInputUnitGUIAgent agent;
  agent.KelvoUnit = FUnit;
  agent.EditScenes(number, 1);
}
