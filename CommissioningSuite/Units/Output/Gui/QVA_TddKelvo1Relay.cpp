/*
 * Runs the first-generation relay unit's dialog and its saving. Initialise builds the form and
 * SetValues refills it. OK and Apply both go through SaveFromForm, which differs between them only
 * in whether the programming sessions end: it disables the form, flushes pending control edits,
 * validates, and then saves.
 */
#include "QVA_TddKelvo1Relay.h"

#include <QPointer>

#include "QVA_Exception.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "QVA_TfrmKelvo1Relay.h"
#include "QVA_TnmKelvo1Relay.h"
#include "TFlashRadioGroup.h"

QVA_REGISTER_CLASS(TddKelvo1Relay);

TKelvo1RelayUnit* TddKelvo1Relay::GetKelvo1RelayUnit() const {
  auto* unit = dynamic_cast<TKelvo1RelayUnit*>(GetKelvoUnit());
  if (unit && unit->Channels->GetCount() == 0) unit->init();
  return unit;
}

TfrmKelvo1Relay* TddKelvo1Relay::Kelvo1RelayForm() const { return dynamic_cast<TfrmKelvo1Relay*>(Form); }

void TddKelvo1Relay::Initialise() {
  TddKelvoUnit::Initialise();
  if (Form) return;
  auto* form = amgSkerry()->CreateForm<TfrmKelvo1Relay>();
  Form = form;
  // A unit of another class gives null here and a form for 0 channels; it is SetValues that
  // asserts a matching unit.
  TKelvo1RelayUnit* unit = GetKelvo1RelayUnit();
  form->SetData(unit);
  form->init(unit ? unit->Channels->GetCount() : 0);
}

void TddKelvo1Relay::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  QVAAssert(GetKelvo1RelayUnit() != nullptr, "Kelvo1RelayUnit not set");
  QVAAssert(Kelvo1RelayForm() != nullptr, "Kelvo1RelayForm not created");
  // The weak pointer lets TEnable skip a form that was destroyed while SetData ran.
  QPointer<TfrmKelvo1Relay> form = Kelvo1RelayForm();
  form->setEnabled(false);
  struct TEnable {
    QPointer<TfrmKelvo1Relay>& F;
    ~TEnable() {
      if (F) F->setEnabled(true);
    }
  } enable{form};
  form->SetData(GetKelvo1RelayUnit());
}

void TddKelvo1Relay::OnOK() { SaveFromForm(true); }

void TddKelvo1Relay::OnApply() { SaveFromForm(false); }

// What the user chose last must be in the model before the checks run, also
// in the controls that store their value only when left.
void TddKelvo1Relay::SaveFromForm(bool EndSessions) {
  QPointer<TfSkerryBaseGUI> form = BaseForm();
  if (form) form->SetEnabled(false);
  struct TEnable {
    QPointer<TfSkerryBaseGUI>& F;
    ~TEnable() {
      if (F) F->SetEnabled(true);
    }
  } enable{form};
  EnsureUpdateOfControls();
  if (form)
    for (TFlashRadioGroup* group : form->findChildren<TFlashRadioGroup*>()) group->DoExit();
  // A failed check shows its reason and returns before SaveProgramming, so nothing is saved; the
  // guard enables the form again for corrections.
  if (!ValidateProgramming()) {
    ValidateProgrammingDisplay();
    return;
  }
  // The dialog may be finished and this director freed once it returns.
  SaveProgramming(EndSessions);
}

void RegisterKelvo1RelayDialog() { RegisterKelvo1RelayNodeManagers(); }
