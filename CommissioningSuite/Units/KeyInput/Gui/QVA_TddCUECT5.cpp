/*
 * Builds and tears down the dialog for one class of scene unit. Initialise validates the unit,
 * creates the main form, embeds a controller and page for each scene, the global page and the
 * faceplate, and then ties the control application and group to their links. The sub-forms and
 * their controllers are held as plain pointers, which the destructor frees.
 */
#include "QVA_TddCUECT5.h"

#include <QPushButton>
#include <QTabWidget>

#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TcdSceneControlTab.h"
#include "QVA_TcdSceneUnitGlobal.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmSceneControlTab.h"
#include "QVA_TfrmSceneControlUnit.h"
#include "QVA_TfrmSceneUnitGlobal.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "QVA_TddKelvoUnit.h"

QVA_REGISTER_CLASS(TddCUECT5);

TddCUECT5::TddCUECT5() {
  FControlApplicationLink = new TFlashObjectLink();
  LinkManager->AddObject(FControlApplicationLink);
}

TddCUECT5::~TddCUECT5() {
  delete FControlGroupButtons.data();
  // The unit's handler captures this director, so it has to be taken off the unit before the
  // director is gone.
  RemoveUnitDecisionHandler();
  FreeDirectorAndForm(nullptr, Faceplate);
  FreeDirectorAndForm(GlobalController, GlobalForm);
  // Slots for scenes the unit lacked are still null, which FreeDirectorAndForm accepts.
  for (int i = 0; i < SceneCount; ++i) FreeDirectorAndForm(TabControllers[i], TabForms[i]);
}

void TddCUECT5::ValidateObject() {
  FIsCUECT5 = dynamic_cast<TCUECT5*>(GetKelvoUnit()) != nullptr;
  if (FIsCUECT5) return;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

TCUECT5* TddCUECT5::KeyObject() const { return dynamic_cast<TCUECT5*>(GetKelvoUnit()); }

TfrmSceneControlUnit* TddCUECT5::SceneForm() const { return dynamic_cast<TfrmSceneControlUnit*>(Form); }

void TddCUECT5::Initialise() {
  if (!FIsCUECT5) ValidateObject();
  TddKelvoInputBASE::Initialise();
  // An existing Form means the pages are already built; going on would replace the pointers and
  // lose the first set.
  if (Flag || Form) return;
  auto* form = amgSkerry()->CreateForm<TfrmSceneControlUnit>();
  Form = form;
  TCUECT5* unit = KeyObject();
  form->SetData(unit);
  UnitLink->SetFlashObject(unit);
  form->IdentificationForm->cmbArea->GetFlashController()->SetExpression("AreaGroup");
  // Bounded by the tabs and by the unit's scenes: with 3 scenes, slots 0 to 2 are filled and 3 and
  // 4 stay null.
  for (int i = 0; i < SceneCount && i < unit->Scenes->GetCount(); ++i) {
    TabForms[i] = new TfrmSceneControlTab(form->tsScene[i]);
    TabControllers[i] = new TcdSceneControlTab();
    TabControllers[i]->Initialise(TabForms[i], unit, unit->Scenes->GetItem(i));
  }
  GlobalForm = new TfrmSceneUnitGlobal(form->tsGlobal);
  GlobalController = new TcdSceneUnitGlobal();
  GlobalController->Initialise(GlobalForm, unit);
  Faceplate = new TfrmKeyInputFaceplate(form->pnlGraphic);
  TcdBase::InitialiseFormAsTab(Faceplate);
  Faceplate->SetGraphic("UnitFaces", "CUECT5");

  TKelvoNetwork* network = unit->GetNetwork();
  // A unit outside a network gives the link a null application.
  FControlApplicationLink->SetFlashObject(network ? network->GetTriggerControlApplication() : nullptr);
  PrepareFlashEdit(form->cmbControlApplication, FControlApplicationLink, "", "", false, umChange);
  form->cmbControlApplication->SetReadOnly(true);
  // The choices come from the application's groups, while the chosen one belongs to the unit's
  // ControlAppGroup.
  PrepareFlashComboBox(form->cmbControlGroup, FControlApplicationLink, "Groups", UnitLink, "ControlAppGroup", false,
                       umChange, "", false, umChange, fssAscending);
  FControlGroupButtons = new TcdGroupComboMicroButtons(form->cmbControlGroup, false);

  InstallUnitDecisionHandler();
  form->btnAdvanced->hide();
  form->SetAdvanced(true);
}

void TddCUECT5::SetValues() {
  QVAAssert(KeyObject() != nullptr, "FoundationObject not set");
  QVAAssert(SceneForm() != nullptr, "SceneForm not created");
  TddKelvoInputBASE::SetValues();
}
