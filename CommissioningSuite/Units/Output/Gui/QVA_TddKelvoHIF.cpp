/*
 * Runs the PC interface dialog. Initialise fits the form to the unit's class and abilities,
 * SetValues reloads it and then works out whether the burden box may be used, and a click on the
 * clock generator box repeats that decision. OK and Apply share SaveAndEnable, which flushes the
 * focused edit and saves.
 */
#include "QVA_TddKelvoHIF.h"

#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "QVA_Exception.h"
#include "QVA_Graphics.h"
#include "QVA_TApplicationManager.h"
#include "QVA_THIF.h"
#include "QVA_TfrmHIF.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TnmHIF.h"
#include "QVA_TnmHIF4.h"
#include "TFlashCheckBox.h"

QVA_REGISTER_CLASS(TddKelvoHIF);

THIF* TddKelvoHIF::GetKelvoHIFUnit() const { return dynamic_cast<THIF*>(FoundationObject); }

TfrmKelvoHIF* TddKelvoHIF::GetKelvoHIFForm() const { return dynamic_cast<TfrmKelvoHIF*>(Form); }

void TddKelvoHIF::Initialise() {
  TddKelvoUnit::Initialise();
  if (Form) return;
  THIF* unit = GetKelvoHIFUnit();
  QVAAssert(unit != nullptr, "KelvoHIFUnit not set");
  auto* form = amgSkerry()->CreateForm<TfrmKelvoHIF>();
  Form = form;
  // A THIF2 loses the status page and the Advanced button; other interfaces keep both.
  const bool oldInterface = QVAIs<THIF2>(unit);
  form->IdentificationForm->Init(true, !QVAIs<THIF4DALI>(unit), true, true);
  if (oldInterface) {
    form->pcMain->setTabVisible(form->pcMain->indexOf(form->tsStatus), false);
    form->btnAdvanced->hide();
  }
  form->SetData(unit);
  form->chkBurden->setVisible(unit->GetBurdenPresent());
  form->chkClockGenEnable->setVisible(unit->GetClockGenPresent());
  // Visibility and use are separate questions: a unit can have a clock generator that is shown but
  // cannot be switched here.
  form->chkClockGenEnable->setEnabled(unit->GetClockGenEnabled());
  if (auto* status = dynamic_cast<TcdKelvoUnitStatus*>(form->GetStatus()))
    status->SetLearnModeStatusVisible(unit->GetLearnModeStatusEnabled());
}

void TddKelvoHIF::SetEvents() {
  TddKelvoUnit::SetEvents();
  // OK and Apply reach OnOK and OnApply through the base's wiring.
  if (TfrmKelvoHIF* form = GetKelvoHIFForm())
    QObject::connect(form->chkClockGenEnable, &QAbstractButton::clicked, form, [this] { OnClockGenChange(); });
}

void TddKelvoHIF::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  THIF* unit = GetKelvoHIFUnit();
  QVAAssert(unit != nullptr, "KelvoHIFUnit not set");
  TfrmKelvoHIF* form = GetKelvoHIFForm();
  QVAAssert(form != nullptr, "KelvoHIFForm not created");
  form->SetEnabled(false);
  // The destructor enables the form again even when SetData or the picture throws, so an error
  // does not leave the dialog locked.
  struct TEnable {
    TfrmKelvoHIF* F;
    ~TEnable() { F->SetEnabled(true); }
  } enable{form};
  form->SetData(unit);
  InitialiseGraphic();
  // Without the Advanced button the identification page stays open.
  if (QVAIs<THIF2>(unit)) form->SetAdvanced(true);
  // Comes after SetData because it reads the clock box, which must already show the unit's value.
  OnClockGenChange(false);
}

void TddKelvoHIF::OnOK() { SaveAndEnable(true); }

void TddKelvoHIF::OnApply() { SaveAndEnable(false); }

void TddKelvoHIF::SaveAndEnable(bool Close) {
  // A weak pointer, because the form may be gone once SaveProgramming returns; the guard then has
  // nothing to enable.
  QPointer<TfSkerryBaseGUI> form = BaseForm();
  if (form) form->SetEnabled(false);
  struct TEnable {
    QPointer<TfSkerryBaseGUI>& F;
    ~TEnable() {
      if (F) F->SetEnabled(true);
    }
  } enable{form};
  // What was typed in an edit that still has the focus is saved too.
  EnsureUpdateOfControls();
  // The dialog may be finished and this director freed once it returns.
  SaveProgramming(Close);
}

std::string HIFGraphicName(const std::string& UnitType) {
  // A code such as "INT_X" gives "INT_QVA"; one with "INT_" further in, such as "XINT_", keeps its
  // own name.
  return UnitType.rfind("INT_", 0) == 0 ? std::string("INT_QVA") : UnitType;
}

void TddKelvoHIF::InitialiseGraphic() {
  THIF* unit = GetKelvoHIFUnit();
  TfrmKelvoHIF* form = GetKelvoHIFForm();
  if (!unit || !form) return;
  SetImage(form->imgGraphic, "UnitFaces", HIFGraphicName(unit->GetUnitType()));
}

void TddKelvoHIF::OnClockGenChange(bool ByUser) {
  THIF* unit = GetKelvoHIFUnit();
  TfrmKelvoHIF* form = GetKelvoHIFForm();
  if (!unit || !form) return;
  // With the clock ticked, address 1 may carry the burden, while address 5 may do so only if the
  // unit allows it at any address. With the clock unticked no address may.
  EnableBurden(form->chkClockGenEnable->isChecked() &&
               (unit->GetAddressAsInteger() == 1 || unit->GetBurdenAtAnyAddress()), ByUser);
}

void TddKelvoHIF::EnableBurden(bool Allowed, bool ByUser) {
  TfrmKelvoHIF* form = GetKelvoHIFForm();
  if (!form) return;
  // On the dialog's own pass the tick survives and only the box is disabled, so opening a unit
  // does not alter its burden.
  if (!Allowed && ByUser) form->chkBurden->setChecked(false);
  form->chkBurden->setEnabled(Allowed);
}

void RegisterHIFDialog() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Reached once per program run; the flag above turns later calls away.
  RegisterHIF4NodeManagers();
  RegisterHIFNodeManagers();
}
