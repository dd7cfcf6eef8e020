/*
 * Builds the sensor pages around the inherited key dialog and keeps the unit, the key combos and
 * the light-level page in step. EmbedUnitPages makes the form and controller pairs, Initialise
 * then hooks callbacks into the unit and the status page, and the destructor takes both apart
 * again. Changes to a key arrive through the KelvoUnitInputKey overrides, which run the base class
 * first and then refresh the pages that depend on the key. FRememberedTypes links two steps: it
 * holds the last acceptable function of a key, and CheckFunctionSelection puts that back. OnOK and
 * OnApply share one helper that pauses the ambient reading.
 */
#include "QVA_TddDETPILL.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_FlashController.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDETPILL.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TcdKeyInputBlocks8.h"
#include "QVA_TcdKeyMicroFunctions.h"
#include "QVA_TcdMultisensorPages.h"
#include "QVA_TcdViraEnvironment.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TfrmDETPILL.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TfrmViraEnvironment.h"
#include "QVA_TfrmViraInputKeys.h"
#include "TFlashComboBox.h"
#include "QVA_TddKelvoUnit.h"

QVA_REGISTER_CLASS(TddDETPILL);
QVA_REGISTER_CLASS(TnmDETPILL);

namespace {

// Both numbers go to QVAError. The second is a question, so its caller compares the answer with
// YesButton.
constexpr int CustomNotSelectableMessage = 1075;
constexpr int ClearOccupancyQuestion = 12413;
// Stands for a key without a function template, both as the result of TemplateType and as an empty
// slot of FRememberedTypes, so it must stay different from every real function type.
constexpr int NoTemplate = -1;

// The Vira keys' details, less scene modify, and the timer of an occupancy key's block.
bool HasDetails(int Type) {
  // An occupancy type is accepted before the base class is asked. A key without a template arrives
  // here as -1, so both helpers have to cope with that value.
  return IsOccupancyTemplateType(Type) || (Type != kfSceneModify && TddPadM8::FunctionHasDetails(Type));
}

int TemplateType(TInputKey* Key) {
  TKeyMacroFunctionTemplate* function = Key->GetMacroFunctionTemplate();
  return function ? function->GetFunctionType() : NoTemplate;
}

}  // namespace

// The header's braces leave the slots at 0, which CheckFunctionSelection would take for a function
// type to restore. NoTemplate tells it that there is nothing to go back to.
TddDETPILL::TddDETPILL() { FRememberedTypes.fill(NoTemplate); }

TddDETPILL::~TddDETPILL() {
  // The callbacks on the status page and the unit capture this director, so they go first.
  // StatusPage finds the page through Form, which therefore has to be alive still.
  if (TfrmStatus* status = StatusPage()) status->OnUnitOnlineChange = nullptr;
  if (TDETPILL* unit = MSObject()) {
    unit->OnDecisionMacroFunctionChangeOccupancy = nullptr;
    unit->OnDecisionOccupancyRefreshMacroFunction = nullptr;
  }
  // Frees one page and clears both pointers, because handlers such as KelvoUnitInputKeyChanged
  // test the controller pointer to learn whether a page exists.
  auto freePage = [this](auto*& Controller, auto& PageForm) {
    FreeDirectorAndForm(Controller, PageForm.data());
    Controller = nullptr;
    PageForm = nullptr;
  };
  freePage(RestoreController, RestoreForm);
  freePage(EnvironmentController, EnvironmentForm);
  freePage(OccupancyController, OccupancyForm);
  freePage(BankSwitchController, BankSwitchForm);
  // Cleared before the page is freed, so that nothing its combo raises during the teardown calls
  // back into a director that is half gone.
  if (LightLevelController) {
    LightLevelController->OnBroadcastBlockBeforeChange = nullptr;
    LightLevelController->OnBroadcastBlockChanged = nullptr;
  }
  freePage(LightLevelController, LightLevelForm);
  freePage(MultisensorGlobalController, MultisensorGlobalForm);
  FNoOccupancyFunctions.reset();
  // The unit outlives the dialog and would go on refreshing the ambient light. An exception must
  // not leave a destructor, since that would end the program, so a failure is only logged.
  if (TDETPILL* unit = MSObject()) {
    try {
      unit->SetLightLevelAmbientLuxRefreshing(false);
    } catch (...) {
      LogCaughtException("Stopping the ambient light reading of the multisensor dialog");
    }
  }
}

TfrmDETPILL* TddDETPILL::DETPILLForm() const { return dynamic_cast<TfrmDETPILL*>(Form); }

// Returns null when there is no form, when its status controller is of another class or when the
// page is gone. Callers have to test the result.
TfrmStatus* TddDETPILL::StatusPage() const {
  TfrmDETPILL* form = DETPILLForm();
  auto* status = form ? dynamic_cast<TcdKelvoUnitStatus*>(form->StatusController.get()) : nullptr;
  return status ? status->StatusForm.data() : nullptr;
}
TDETPILL* TddDETPILL::MSObject() const { return dynamic_cast<TDETPILL*>(GetKelvoUnit()); }

void TddDETPILL::ValidateObject() {
  if (MSObject()) {
    FModelKind = 1;
    return;
  }
  // Reset before the message and the throw, so GetModelKind does not keep reporting an earlier,
  // accepted unit.
  FModelKind = 0;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

void TddDETPILL::CreateForm() {
  Form = amgSkerry()->CreateForm<TfrmDETPILL>();
  // PopulateMacrofunctionsNoOccupancy uses this list without a null test, so it must exist before
  // EmbedUnitPages runs.
  FNoOccupancyFunctions = std::make_unique<TFlashCollectionVariable>();
}

void TddDETPILL::Initialise() {
  TddPadM8::Initialise();
  TDETPILL* unit = MSObject();
  if (!unit || !DETPILLForm()) return;
  // Gives CheckFunctionSelection a function to return to even if the user's first choice is
  // refused. The smaller of the two counts keeps the loop inside both the unit's keys and
  // FRememberedTypes.
  for (int n = 1; n <= std::min(unit->InputKeys->GetCount(), KeyCount); ++n)
    RememberFunctionSelection(unit->InputKeys->GetItem(n - 1));
  unit->OnDecisionMacroFunctionChangeOccupancy = [this](TInputKeyOccupancy* Occupancy, bool& Clear,
                                                        bool& TemplateWasOccupancy) {
    HandleDecisionMacroFunctionChangeOccupancy(Occupancy, Clear, TemplateWasOccupancy);
  };
  unit->OnDecisionOccupancyRefreshMacroFunction = [this](TInputKeyOccupancy* Occupancy, bool& Refresh) {
    HandleDecisionOccupancyRefreshMacroFunction(Occupancy, Refresh);
  };
  if (TfrmStatus* status = StatusPage())
    status->OnUnitOnlineChange = [this](TfrmStatus* Status) { HandleStatusTabUnitOnlineChange(Status); };
}

// The multisensor's global and power-fail pages stand in for the key
// unit's; its other pages are built here too, before the key combos
// that read the broadcast block.
void TddDETPILL::EmbedUnitPages() {
  TfrmDETPILL* form = DETPILLForm();
  TDETPILL* unit = MSObject();
  MultisensorGlobalForm = new TfrmMultisensorGlobal(form->tsGlobal);
  MultisensorGlobalController = new TcdMultisensorGlobal();
  MultisensorGlobalController->Initialise(MultisensorGlobalForm, unit);
  LightLevelForm = new TfrmLightLevelSensor(form->tsLightLevel);
  LightLevelController = new TcdLightLevelSensor();
  LightLevelController->Initialise(LightLevelForm, unit);
  // Hooked after Initialise, so what the page does to its combo while it is first filled does not
  // reach these handlers.
  LightLevelController->OnBroadcastBlockBeforeChange = [this](QComboBox* Combo) {
    HandleLightLevelTabBroadcastingBlockComboBeforeChange(Combo);
  };
  LightLevelController->OnBroadcastBlockChanged = [this](QComboBox* Combo) {
    HandleLightLevelTabBroadcastingBlockComboChange(Combo);
  };
  BankSwitchForm = new TfrmLightLevelBankSwitch(form->tsBankSwitch);
  BankSwitchController = new TcdLightLevelBankSwitch();
  BankSwitchController->Initialise(BankSwitchForm, unit);
  OccupancyForm = new TfrmOccupancySensor(form->tsOccupancy);
  OccupancyController = new TcdOccupancySensor();
  OccupancyController->Initialise(OccupancyForm, unit);
  EnvironmentForm = new TfrmViraEnvironment(form->tsEnvironment);
  EnvironmentController = new TcdViraEnvironment();
  EnvironmentController->Initialise(EnvironmentForm, unit);
  RestoreForm = new TfrmMultisensorRestore(form->tsPowerFail);
  RestoreController = new TcdMultisensorRestore();
  RestoreController->Initialise(RestoreForm, unit);
  KeyFunctionsForm = new TfrmKeyMicroFunctions8(form->tsKeyFunctions);
  KeyFunctionsController = new TcdKeyMicroFunctions();
  KeyFunctionsController->Initialise(KeyFunctionsForm, unit->InputKeys);
  PopulateMacrofunctionsNoOccupancy();
}

void TddDETPILL::PopulateMacrofunctionsNoOccupancy() {
  TDETPILL* unit = MSObject();
  TKELVOApplication* application = unit->GetApplicationObject();
  // Emptied first, so a reload does not add to the old entries. If the factory has no such subset,
  // the list stays empty. Without an application the subset is asked for with address 0.
  FNoOccupancyFunctions->Clear();
  if (TKeyMacroFunctionTemplateSubset* subset = KeyMacroFunctionSubsetFactory().GetKeyMacroFunctionSubset(
          unit->MacroFunctionNoOccupancySubsetName(), application ? application->GetAddressAsInteger() : 0, false))
    FNoOccupancyFunctions->LoadFromCollection(subset);
}

void TddDETPILL::SetValues() {
  // Names TddKeyBASE directly, so an override of SetValues in a class between the two is passed
  // over.
  TddKeyBASE::SetValues();
  QVAAssert(MSObject() != nullptr, "FoundationObject not set");
  QVAAssert(DETPILLForm() != nullptr, "DETPILLForm not created");
  // The form's remembered view does not apply: every page shows, unless
  // the preferences ask for one view.
  if (!SkerryPreferences().UnitDialogOverride->Value) DETPILLForm()->SetAdvanced(true);
}

void TddDETPILL::InitialiseFormMode() {
  for (int n = 1; n <= KeyCount; ++n) VisibleKey(n, true);
  TfrmDETPILL* form = DETPILLForm();
  form->btnAdvanced->hide();
  form->SetAdvanced(true);
}

void TddDETPILL::InitialiseGraphic() { Faceplate->SetGraphic("UnitFaces", "DETPILL"); }

TFlashCollectionVariable* TddDETPILL::FunctionListForKey(TInputKey* Key) {
  TDETPILL* unit = MSObject();
  // The block counts only while the broadcast is active: with a block chosen but the broadcast
  // off, the key still gets the primary list. For a key with several blocks, one match is enough.
  TInputBlock* broadcast = unit->GetLightLevelBroadcastActive() ? unit->GetLightLevelBroadcastBlock() : nullptr;
  if (broadcast && Key->HasBlock(broadcast) && FNoOccupancyFunctions) return FNoOccupancyFunctions.get();
  return PrimaryFunctionList.get();
}

void TddDETPILL::RememberFunctionSelection(TInputKey* Key) {
  const int number = MSObject()->InputKeys->IndexOf(Key) + 1;
  const int type = TemplateType(Key);
  // The key at index 2 is number 3 and uses slot 2; a key that is not found fails the range test.
  // kfAdvanced is not stored because it is the choice to be undone. NoTemplate is stored, so a key
  // that lost its function has nothing to restore.
  if (number >= 1 && number <= KeyCount && type != kfAdvanced) FRememberedTypes[size_t(number - 1)] = type;
}

void TddDETPILL::CheckFunctionSelection(int KeyNumber) {
  TDETPILL* unit = MSObject();
  if (KeyNumber < 1 || KeyNumber > std::min(unit->InputKeys->GetCount(), KeyCount)) return;
  TInputKey* key = unit->InputKeys->GetItem(KeyNumber - 1);
  TKeyMacroFunctionTemplate* function = key->GetMacroFunctionTemplate();
  if (!function || function->GetFunctionType() != kfAdvanced) return;
  QVAError(CustomNotSelectableMessage, {function->GetDescription()});
  // The template is fetched from the factory by its remembered type, so no template pointer is
  // kept between calls. With NoTemplate the user sees the message and the key is left as it is.
  const int remembered = FRememberedTypes[size_t(KeyNumber - 1)];
  if (remembered != NoTemplate)
    key->SetMacroFunctionTemplate(
        KeyMacroFunctionFactory().GetTemplate(static_cast<TKeyMacroFunctionType>(remembered)));
}

void TddDETPILL::HandleDecisionMacroFunctionChangeOccupancy(TInputKeyOccupancy*, bool& Clear, bool&) {
  // Every answer other than Yes sets Clear to false, whatever the caller had put there. The third
  // argument is left untouched.
  Clear = QVAError(ClearOccupancyQuestion) == YesButton;
}

void TddDETPILL::HandleDecisionOccupancyRefreshMacroFunction(TInputKeyOccupancy*, bool& Refresh) { Refresh = true; }

void TddDETPILL::PopulateFunctionExtensionButton(TInputKey* Key) {
  const int number = MSObject()->InputKeys->IndexOf(Key) + 1;
  if (number < 1 || number > KeyCount || !KeyPanel) return;
  KeyPanel->GetFunctionExtensionButtonByKeyNumber(number)->setVisible(HasDetails(TemplateType(Key)));
}

void TddDETPILL::PopulateFunctionMultipleText(TInputKey* Key) {
  const int number = MSObject()->InputKeys->IndexOf(Key) + 1;
  if (number < 1 || number > KeyCount || !KeyPanel) return;
  // Only the text for a nil value changes. It lets the user tell a key with several blocks from a
  // key with none.
  KeyPanel->GetGroupComboByKeyNumber(number)->GetFlashController()->SetNilRepresentation(
      Key->HasMultipleKeyBlocks() ? "<Multiple>" : "<Unassigned>");
}

void TddDETPILL::HandleFormFunctionExtension(int KeyNumber) {
  TDETPILL* unit = MSObject();
  QVAAssert(KeyNumber >= 1 && KeyNumber <= unit->InputKeys->GetCount(), "Invalid Key Number");
  TInputKey* key = unit->InputKeys->GetItem(KeyNumber - 1);
  // A key without a template takes the second branch, together with the types that are not
  // occupancy types.
  if (IsOccupancyTemplateType(TemplateType(key)))
    ExecuteDialog_FunctionAdvancedTimer(key);
  else
    TddViraBASE::HandleFormFunctionExtension(KeyNumber);
}

void TddDETPILL::KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) {
  TddPadM8::KelvoUnitInputKeyChanged(Key, FromIndicator);
  // The pages are left alone until the unit is live, so changes made in another state do not
  // rebuild them one by one.
  if (!DETPILLForm() || !MSObject() || MSObject()->GetState() != fosLive) return;
  if (LightLevelController) LightLevelController->PopulateAvailableBroadcastBlocks();
  if (OccupancyController) OccupancyController->HandleUnitObjectChange();
}

void TddDETPILL::KelvoUnitInputKeyFunctionChanged(TInputKey* Key) {
  TddPadM8::KelvoUnitInputKeyFunctionChanged(Key);
  if (!DETPILLForm() || !MSObject() || MSObject()->GetState() != fosLive || !KeyPanel) return;
  RefreshFunctionComboAppLink(MSObject()->InputKeys->IndexOf(Key) + 1);
  // The list is open while the user chooses: what it held before is what
  // "<Custom>" gives way to.
  TFlashComboBox* combo = KeyPanel->GetFunctionComboByKeyNumber(MSObject()->InputKeys->IndexOf(Key) + 1);
  if (!combo || !combo->DroppedDown()) RememberFunctionSelection(Key);
}

void TddDETPILL::HandleLightLevelTabBroadcastingBlockComboBeforeChange(QComboBox*) {
  // The cast gives null when the blocks page is missing or is of another class, and then nothing
  // happens.
  if (auto* blocks = dynamic_cast<TcdKeyInputBlocks8*>(BlocksController)) blocks->DoComboFocusHackExternal();
}

void TddDETPILL::HandleLightLevelTabBroadcastingBlockComboChange(QComboBox*) {
  // Every key is refreshed because a new broadcast block can move keys in both directions between
  // the two lists of FunctionListForKey: those that used the old block and those that use the new
  // one.
  for (int n = 1; n <= KeyCount; ++n) RefreshFunctionComboAppLink(n);
}

void TddDETPILL::HandleStatusTabUnitOnlineChange(TfrmStatus* Status) {
  TDETPILL* unit = MSObject();
  // Acts only when the unit is off line. Coming back on line does not restart the reading here.
  if (!Status || Status->UnitOnline || !unit) return;
  unit->SetLightLevelAmbientLuxRefreshing(false);
  if (LightLevelController) LightLevelController->SetAmbientStatusActive(false);
}

void TddDETPILL::SaveWithoutAmbientRefresh(bool Close, const std::function<void()>& Save) {
  // Read before the next line switches the status off, because an Apply has to bring back the
  // state the user had.
  const bool refreshing = LightLevelController && LightLevelController->GetAmbientStatusActive();
  if (LightLevelController) LightLevelController->SetAmbientStatusActive(false);
  // Lets events that are already queued run now and not in the middle of the save.
  QApplication::processEvents();
  // OK may end the dialog and free this director inside the save: nothing
  // of it is touched afterwards.
  if (Close) {
    Save();
    return;
  }
  Save();
  // Only an Apply gets here. The reading resumes only if it was on before, and the controller is
  // tested again because the save ran in between.
  if (refreshing && LightLevelController) LightLevelController->SetAmbientStatusActive(true);
}

void TddDETPILL::OnOK() { SaveWithoutAmbientRefresh(true, [this] { TddPadM8::OnOK(); }); }

void TddDETPILL::OnApply() { SaveWithoutAmbientRefresh(false, [this] { TddPadM8::OnApply(); }); }

TnmDETPILL::TnmDETPILL() {
  AllowInsert = false;
  AllowEdit = true;
  UseDirector = false;
  DirectorClass = TddDETPILL::StaticClass();
}

void RegisterMultisensorDialog() { UnitNodeManagerFactory().RegisterNodeManager("DETPILL", TnmDETPILL::StaticClass()); }
