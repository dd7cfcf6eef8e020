/*
 * Runs the dialog of a TPADCUE4 unit. Initialise validates the unit, lets the base class
 * initialise, then creates the main form and gives each scene a page and a controller; SetValues
 * asserts that unit and form exist. The page and controller arrays share one index, and the
 * destructor releases them pair by pair after the faceplate.
 */
#include "QVA_TddPADCUE.h"

#include <QPushButton>
#include <QTabWidget>

#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TcdSceneKeyTab.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmSceneKeyTab.h"
#include "QVA_TfrmSceneKeyUnit.h"
#include "QVA_TddKelvoUnit.h"

QVA_REGISTER_CLASS(TddPADCUE);

TddPADCUE::TddPADCUE() = default;

TddPADCUE::~TddPADCUE() {
  RemoveUnitDecisionHandler();
  FreeDirectorAndForm(nullptr, Faceplate);
  for (int i = 0; i < SceneCount; ++i) FreeDirectorAndForm(TabControllers[i], TabForms[i]);
}

void TddPADCUE::ValidateObject() {
  FIsPADCUE4 = dynamic_cast<TPADCUE4*>(GetKelvoUnit()) != nullptr;
  if (FIsPADCUE4) return;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

TPADCUE4* TddPADCUE::KeyObject() const { return dynamic_cast<TPADCUE4*>(GetKelvoUnit()); }

TfrmSceneKeyUnit* TddPADCUE::SceneForm() const { return dynamic_cast<TfrmSceneKeyUnit*>(Form); }

void TddPADCUE::Initialise() {
  if (!FIsPADCUE4) ValidateObject();
  TddKelvoInputBASE::Initialise();
  // A set Flag or an existing form ends the work here, so a second call builds no second set of
  // pages.
  if (Flag || Form) return;
  auto* form = amgSkerry()->CreateForm<TfrmSceneKeyUnit>();
  Form = form;
  TPADCUE4* unit = KeyObject();
  form->SetData(unit);
  UnitLink->SetFlashObject(unit);
  // A unit with fewer than four scenes leaves the remaining array entries null; with two, only
  // indexes 0 and 1 are filled.
  for (int i = 0; i < SceneCount && i < unit->Scenes->GetCount(); ++i) {
    TabForms[i] = new TfrmSceneKeyTab(form->tsScene[i]);
    TabControllers[i] = new TcdSceneKeyTab();
    TabControllers[i]->Initialise(TabForms[i], unit, unit->Scenes->GetItem(i));
    // The ampersand makes the digit the tab's shortcut key: index 0 gives "Key &1".
    form->pcMain->setTabText(form->pcMain->indexOf(form->tsScene[i]), "Key &" + QString::number(i + 1));
  }
  Faceplate = new TfrmKeyInputFaceplate(form->pnlGraphic);
  TcdBase::InitialiseFormAsTab(Faceplate);
  Faceplate->SetGraphic("UnitFaces", "PADCUE4");
  form->IdentificationForm->Init(true, false, true, true);
  InstallUnitDecisionHandler();
  form->btnAdvanced->hide();
  form->SetAdvanced(true);
}

void TddPADCUE::SetValues() {
  QVAAssert(KeyObject() != nullptr, "FoundationObject not set");
  QVAAssert(SceneForm() != nullptr, "SceneForm not created");
  TddKelvoInputBASE::SetValues();
}
