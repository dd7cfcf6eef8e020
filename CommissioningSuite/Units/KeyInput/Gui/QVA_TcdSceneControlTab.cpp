/*
 * Fills a scene controller page with bindings for its trigger level, ramp rates and zones. Zone j
 * edits command j, but the primary zones take their groups from the unit's first scene, while
 * levels come from the page's own scene. The base class must have the unit and scene before the
 * first control is bound.
 */
#include "QVA_TcdSceneControlTab.h"

#include <QLabel>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "QVA_TfrmSceneControlTab.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"

QVA_REGISTER_CLASS(TcdSceneControlTab);

namespace {
// Builds the path of one command, so Command(2) gives "Commands[2]", to which callers add a
// property name.
std::string Command(int Index) { return "Commands[" + std::to_string(Index) + "]"; }
}  // namespace

QColor AllScenesColour() { return QColor(128, 0, 128); }

TcdSceneControlTab::TcdSceneControlTab() : FFirstSceneLink(new TFlashObjectLink(&FLinks)) {}

TcdSceneControlTab::~TcdSceneControlTab() = default;

TfrmSceneControlTab* TcdSceneControlTab::Form() const { return FForm; }

void TcdSceneControlTab::Initialise(TfrmSceneControlTab* AForm, TCustomSceneControllerUnit* AUnit, TScene* AScene) {
  FForm = AForm;
  SetUnitAndScene(AUnit, AScene);
  // A unit without scenes leaves this link with no object.
  FFirstSceneLink->SetFlashObject(AUnit->Scenes->GetCount() > 0 ? AUnit->Scenes->GetItem(0) : nullptr);
  InitialiseFormAsTab(FForm);

  PrepareFlashComboBox(FForm->cmbActionSelector, FUnitLink, "ControlAppGroup.Levels", FSceneLink, "TriggerLevel",
                       false, umChange, "", false, umChange, fssNone);
  AddMicroButtons(new TcdLevelComboMicroButtons(FForm->cmbActionSelector, false));
  BindEnumCombo(FForm->cmbSceneCustomRampRate, FUnitLink, "CustomRampRate");
  BindEnumCombo(FForm->cmbRampRate[0], FSceneLink, Command(0) + ".QuillRampRate");
  // The primary zones share the ramp rate of command 0: it is chosen in the first zone's combo,
  // and these two fields only repeat it.
  for (TFlashEdit* edit : {FForm->edtRampRate2, FForm->edtRampRate3}) {
    PrepareFlashEdit(edit, FSceneLink, Command(0) + ".QuillRampRate", "", false, umChange);
    edit->SetReadOnly(true);
  }
  for (int j = 0; j < TfrmSceneControlTab::ZoneCount; ++j) {
    const bool primary = j < TfrmSceneControlTab::PrimaryZoneCount;
    BindGroupCombo(FForm->cmbGroup[j], primary ? FFirstSceneLink : FSceneLink, Command(j) + ".Group");
    // One master-off permission stands for the three primary zones.
    PrepareFlashCheckbox(FForm->chkMasterOff[j], FSceneLink, Command(primary ? 0 : j) + ".MasterOffAllowed", "",
                         false, umChange);
    // In a primary zone the box shows the shared permission but cannot be changed.
    FForm->chkMasterOff[j]->setEnabled(!primary);
    if (!primary) BindEnumCombo(FForm->cmbRampRate[j], FSceneLink, Command(j) + ".RampRate");
    BindLevelBar(FForm->trkLevel[j], j);
  }
  // These controls hold values common to all scenes, bound to the first scene or the unit, and the
  // colour of the label marks them.
  for (QWidget* shared : std::initializer_list<QWidget*>{FForm->lblApplyToAllScenes, FForm->cmbGroup[0],
                                                         FForm->cmbGroup[1], FForm->cmbGroup[2],
                                                         FForm->cmbSceneCustomRampRate})
    OneComponentTextColour(shared, AllScenesColour());
}
