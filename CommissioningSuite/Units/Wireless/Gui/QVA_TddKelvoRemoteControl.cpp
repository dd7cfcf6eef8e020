/*
 * Creates and fills the dialog of a remote control and checks its serial number before
 * programming. Initialise builds the form once, SetValues then links it to the unit's project and
 * loads the picture, and ValidateProgramming has the last word. The node manager names this
 * director as its class, and registration ties that manager to the unit type.
 */
#include "QVA_TddKelvoRemoteControl.h"

#include <QPushButton>
#include <QTabWidget>

#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_Graphics.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TfrmRemoteControl.h"

QVA_REGISTER_CLASS(TddKelvoRemoteControl);
QVA_REGISTER_CLASS(TnmRemoteControl);

TfrmRemoteControl* TddKelvoRemoteControl::GetRemoteControlForm() const {
  return dynamic_cast<TfrmRemoteControl*>(Form);
}

TKelvoRemoteControl* TddKelvoRemoteControl::GetKelvoRemoteControlUnit() const {
  return dynamic_cast<TKelvoRemoteControl*>(FoundationObject);
}

void TddKelvoRemoteControl::Initialise() {
  TddKelvoUnit::Initialise();
  // A repeated call keeps the existing form.
  if (Form) return;
  auto* form = amgSkerry()->CreateForm<TfrmRemoteControl>();
  Form = form;
  form->IdentificationForm->Init(true, true, true, true);
  form->SetData(GetKelvoUnit());
  form->btnAdvanced->hide();
  form->pcMain->setTabVisible(form->pcMain->indexOf(form->tsStatus), false);
}

void TddKelvoRemoteControl::SetValues() {
  TddKelvoUnit::SetValues();
  TfrmRemoteControl* form = GetRemoteControlForm();
  if (!form) return;
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit ? unit->GetNetwork() : nullptr;
  form->ProjectObjectLink->SetFlashObject(network ? network->Project() : nullptr);
  form->SetAdvanced(true);
  form->IdentificationForm->HideUnitName();
  InitialiseGraphic();
}

void TddKelvoRemoteControl::InitialiseGraphic() {
  TfrmRemoteControl* form = GetRemoteControlForm();
  TKELVOUnit* unit = GetKelvoUnit();
  if (form && unit) SetImage(form->imgGraphic, "UnitFaces", unit->GetUnitType());
}

// The base check must pass first. The message is added whenever there is one, so even a valid
// serial number can leave a note.
bool TddKelvoRemoteControl::ValidateProgramming() {
  if (!TddKelvoUnit::ValidateProgramming()) return false;
  std::string message;
  const bool valid = ValidateSerialNumber(GetKelvoUnit()->GetSerialNumber(), message, false);
  if (!message.empty()) ValidationMessages->Add(message);
  return valid;
}

TnmRemoteControl::TnmRemoteControl() { DirectorClass = TddKelvoRemoteControl::StaticClass(); }

void RegisterRemoteControlDialog() {
  // The static local runs the registration once, on the first call.
  static const bool registered = [] {
    UnitNodeManagerFactory().RegisterNodeManager("AQTXU", TnmRemoteControl::StaticClass());
    TErrorManager& manager = ErrorManager();
    // An error already registered under this number is kept.
    if (!manager.GetErrorByNumber(4578, false)) manager.RegisterError(4578, 4578, "%1", false, -1, -1, {}, mtError);
    return true;
  }();
  (void)registered;
}
