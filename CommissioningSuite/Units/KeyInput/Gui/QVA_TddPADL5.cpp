/*
 * Directs the dialog for units with dynamic key labels on top of TddViraProBASE, supplying the
 * parts that differ by model. ValidateObject turns the unit's class into FQMXModelIndex, which
 * then selects the key panel and the key pairs. Initialise first tries to read the label versions,
 * lets the base class do its work, then adds the label, indicator and clear-labels parts to the
 * form. FormPageControlChanged tells the page controllers whether they are in view.
 */
#include "QVA_TddPADL5.h"

#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_MicroButtons.h"
#include "QVA_TApplicationManager.h"
#include "QVA_UnitNamedForMessage.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TcdKeyLabels.h"
#include "QVA_TcdQMXInputIndicators8.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeyLabels.h"
#include "QVA_TfrmPADL5.h"
#include "QVA_TfrmQMXInputIndicators8.h"
#include "QVA_TfrmQMXStatusAdvanced.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TfrmViraInputKeys.h"
#include "QVA_UserQuestions.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TddPADL5);

namespace {

// A model index, not a page count: 1 is the index of TPADDL4, the one model given the QMX3 panel
// and its own key pairs.
constexpr uint8_t ThreePageModel = 1;

struct TQMXModel {
  TClass Class;
  uint8_t Index;
  const char* Faceplate;
};

// The class test runs in this order; the first match wins.
const std::array<TQMXModel, 4>& QMXModels() {
  // Built on the first call and kept for the rest of the program, so the pointers ModelOf hands
  // out into it stay valid.
  static const std::array<TQMXModel, 4> models = {{
      {TPADL5::StaticClass(), 3, "PADML5"},
      {TPADML5::StaticClass(), 3, "PADML5"},
      {TPADBL5::StaticClass(), 2, "PADBL5"},
      {TPADDL4::StaticClass(), 1, "PADBL4"},
  }};
  return models;
}

const TQMXModel* ModelOf(TObject* Unit) {
  for (const TQMXModel& model : QMXModels())
    if (Unit && Unit->ClassType()->InheritsFrom(model.Class)) return &model;
  return nullptr;
}

}  // namespace

TddPADL5::TddPADL5() = default;

// The forms are held in QPointers, which turn null when a parent widget has already destroyed
// them, so no form is deleted twice. The controllers are plain pointers and are cleared by hand.
TddPADL5::~TddPADL5() {
  delete FClearLabelsForm.data();
  FreeDirectorAndForm(FQMXIndicatorsController, FQMXIndicatorsForm.data());
  FQMXIndicatorsController = nullptr;
  FreeDirectorAndForm(FKeyLabelsController, FKeyLabelsForm.data());
  FKeyLabelsController = nullptr;
}

TfrmPADL5* TddPADL5::PADL5Form() const { return dynamic_cast<TfrmPADL5*>(Form); }

TfrmQMXStatusAdvanced* TddPADL5::GetClearLabelsForm() const {
  return dynamic_cast<TfrmQMXStatusAdvanced*>(FClearLabelsForm.data());
}

// True for a physical unit and for a unit that has a physical match; false without a unit. Reading
// the versions and clearing the labels both depend on it.
bool TddPADL5::UnitOnTheBus() const {
  TKELVOUnit* unit = GetKelvoUnit();
  return unit && (unit->IsPhysicalUnit || unit->HasMatchingPhysicalUnit());
}

void TddPADL5::LoadLabelModuleVersions() {
  // A unit of another class is refused before anything reaches the server.
  auto* unit = dynamic_cast<TKelvoDynamicLabelInputUnit*>(GetKelvoUnit());
  if (!unit || !UnitOnTheBus()) return;
  try {
    unit->StorageLoad({"LoadLCDMVersions"});
  } catch (...) {
    // The versions are only shown; the dialog opens without them.
    LogCaughtException("Reading the label screen versions of " + unit->GetAsString());
  }
}

void TddPADL5::Initialise() {
  LoadLabelModuleVersions();
  TddViraProBASE::Initialise();
  TfrmPADL5* form = PADL5Form();
  // Without a TfrmPADL5 there is nothing to add to, and an existing label controller means the
  // extra pages are already in place.
  if (!form || FKeyLabelsController) return;
  TKELVOUnit* unit = GetKelvoUnit();

  form->pcMain->setTabVisible(form->pcMain->indexOf(form->tsLanguages), false);

  FKeyLabelsForm = new TfrmKeyLabels(form->tsKeyLabels);
  FKeyLabelsController = new TcdKeyLabels();
  FKeyLabelsController->Initialise(FKeyLabelsForm, unit);

  FQMXIndicatorsForm = new TfrmQMXInputIndicators8(form->tsIndicators);
  FQMXIndicatorsController = new TcdQMXInputIndicators8();
  FQMXIndicatorsController->Initialise(FQMXIndicatorsForm, unit);

  // With no TcdKelvoUnitStatus controller the panel is not made, and GetClearLabelsForm returns
  // null.
  if (auto* status = dynamic_cast<TcdKelvoUnitStatus*>(form->StatusController.get())) {
    status->SetAdvancedParametersEnabled(true);
    auto* clear = new TfrmQMXStatusAdvanced(status->GetAdvancedParametersPanel());
    QObject::connect(clear->btnClearLabels, &QPushButton::clicked, clear,
                     [this] { HandleSuperDuperSpecialClearLabelOperation(); });
    clear->FitHost();
    clear->show();
    FClearLabelsForm = clear;
  }
}

void TddPADL5::SetValues() {
  TddPadM8::SetValues();
  QVAAssert(GetKelvoUnit() != nullptr, "FoundationObject not set");
  QVAAssert(PADL5Form() != nullptr, "PADL5Form not created");
}

// The base class decides first and this rule can only withdraw permission: it sets Allow to false
// or leaves it as it was, as it does for a null Application.
void TddPADL5::AllowApplication1(TKELVOApplication* Application, bool& Allow) {
  TddViraProBASE::AllowApplication1(Application, Allow);
  auto* unit = dynamic_cast<TKelvoDynamicLabelInputUnit*>(GetKelvoUnit());
  if (Application && unit && !unit->IsTriggerControlPrimaryApplicationSupported() &&
      Application->GetAddressAsInteger() == TriggerControlApplication)
    Allow = false;
}

void TddPADL5::FormPageControlChanged() {
  TddPadM8::FormPageControlChanged();
  TfrmPADL5* form = PADL5Form();
  if (!form) return;
  QWidget* page = form->pcMain->currentWidget();
  // The controllers are checked for null because Initialise has the form before it has them. The
  // page being left is told false.
  if (FQMXIndicatorsController) FQMXIndicatorsController->SetNowShowing(page == form->tsIndicators);
  if (!FKeyLabelsController) return;
  if (page == form->tsKeyLabels) {
    FKeyLabelsController->SetNowShowing(true);
    FKeyLabelsController->Populate();
  } else {
    FKeyLabelsController->SetNowShowing(false);
  }
}

// Needs the index from ValidateObject: 1 takes the QMX3 panel, 2 and 3 take the QMX2 panel, and 0
// creates none. KeyPanel and KeyPanelForm are set together.
void TddPADL5::InitialiseKeyPanel() {
  TfrmPADL5* form = PADL5Form();
  if (FQMXModelIndex == ThreePageModel) {
    KeyPanel = TcdViraInputKeys::CreateInitialisedQMX3(KeysQMX3Form, KeyObject(), form->pnlNormal);
    KeyPanelForm = KeysQMX3Form;
  } else if (FQMXModelIndex != 0) {
    KeyPanel = TcdViraInputKeys::CreateInitialisedQMX2(KeysQMX2Form, KeyObject(), form->pnlNormal);
    KeyPanelForm = KeysQMX2Form;
  }
}

int TddPADL5::GetKeyPair(int KeyNumber) {
  if (FQMXModelIndex != ThreePageModel) return TddViraProBASE::GetKeyPair(KeyNumber);
  // Pairs stay within the runs 1 to 3, 4 to 6 and 7 to 8, and the last key of a run has no
  // partner: key 2 gives 3, but key 3 gives -1 rather than 4.
  switch (KeyNumber) {
    case 1: return 2;
    case 2: return 3;
    case 4: return 5;
    case 5: return 6;
    case 7: return 8;
    default: return -1;
  }
}

void TddPADL5::ValidateObject() {
  if (const TQMXModel* model = ModelOf(GetKelvoUnit())) {
    FQMXModelIndex = model->Index;
    return;
  }
  // Reset before the throw, so a refused unit does not leave the index of an earlier one behind.
  FQMXModelIndex = 0;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

void TddPADL5::CreateForm() { Form = amgSkerry()->CreateForm<TfrmPADL5>(); }

void TddPADL5::InitialiseFormMode() {
  auto* unit = dynamic_cast<TKelvoDynamicLabelInputUnit*>(GetKelvoUnit());
  if (TfSkerryBaseGUI* form = BaseForm())
    if (form->IdentificationForm)
      // The second version is the label screen's.
      form->IdentificationForm->Init(false, false, !(unit && unit->IsSecondaryApplicationSupported()), false);
  // The application buttons stay as the panel left them.
  for (int n = 1; n <= KeyCount; ++n) {
    KeyPanel->SetComponentKeyGroupVisible(n, true);
    if (TcdGroupComboMicroButtons* buttons = KeyPanel->GetGroupComboIconsByKeyNumber(n)) buttons->setVisible(true);
  }
}

void TddPADL5::InitialiseGraphic() {
  // The base class goes first so that the model's faceplate is the one that stays. The picture can
  // carry another model's name: TPADDL4 shows PADBL4.
  TddPadM8::InitialiseGraphic();
  if (const TQMXModel* model = ModelOf(GetKelvoUnit())) Faceplate->SetGraphic("UnitFaces", model->Faceplate);
}

void TddPADL5::HandleSuperDuperSpecialClearLabelOperation() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit) return;
  const std::string name = UnitNamedForMessage(unit);
  // Tested before the question, so nobody is asked to confirm an operation that will not be
  // carried out.
  if (!UnitOnTheBus()) {
    ShowNotice(SkerryProductName, "The labels of " + name +
                                      " are not cleared: the unit is only in the database, and only a unit on the "
                                      "network holds labels to clear.");
    return;
  }
  if (!AskBeforeRemoving(SkerryProductName, "Clear every label, user-defined graphic and language setting from " +
                                                name + "? This cannot be undone."))
    return;
  // A failed save is reported here and goes no further, because this runs from a button click and
  // an exception must not escape into Qt's signal code.
  try {
    unit->StorageSave({"ClearQMXUnitLabels"});
  } catch (...) {
    ReportCaughtException("Clearing the labels of " + name);
  }
}
