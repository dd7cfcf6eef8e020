#include "QVA_TddPU_GIM.h"

#include <QPushButton>
#include <QTabWidget>

#include "QVA_Exception.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TcdPUGIMGlobal.h"
#include "QVA_TfrmPU_GIM.h"

QVA_REGISTER_CLASS(TddPU_GIM);

TddPU_GIM::TddPU_GIM() = default;

TddPU_GIM::~TddPU_GIM() {
  delete FGlobal;
  if (FGlobalForm) {
    FGlobalForm->setParent(nullptr);
    delete FGlobalForm.data();
  }
}

TPU_GIM* TddPU_GIM::PU_GIM() const { return dynamic_cast<TPU_GIM*>(GetKelvoUnit()); }

TfrmPU_GIM* TddPU_GIM::PU_GIMForm() const { return dynamic_cast<TfrmPU_GIM*>(Form); }

void TddPU_GIM::Initialise() {
  TddKelvoUnit::Initialise();
  if (Form) return;
  TPU_GIM* unit = PU_GIM();
  if (!unit) throw EDirectorFailed("Attempted to use dialog with incompatible object");
  auto* form = amgSkerry()->CreateForm<TfrmPU_GIM>();
  Form = form;
  form->IdentificationForm->Init(true, true, true, true);
  FGlobalForm = new TfrmPUGIMGlobal(form->tsGlobal);
  FGlobal = new TcdPUGIMGlobal();
  FGlobal->Initialise(FGlobalForm, unit);
  form->btnAdvanced->hide();
  form->SetAdvanced(true);
}

void TddPU_GIM::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(PU_GIM() != nullptr, "FoundationObject not set");
  QVAAssert(PU_GIMForm() != nullptr, "PU_GIMForm not created");
  TfrmPU_GIM* form = PU_GIMForm();
  form->SetData(PU_GIM());
  // The form's remembered view does not apply: this dialog shows its pages
  // in the advanced panel, unless the preferences ask for one view.
  if (!SkerryPreferences().UnitDialogOverride->Value) form->SetAdvanced(true);
  // The page shown first is built as if the user had chosen it.
  form->PageControlChanged(form->pcMain);
}

void TddPU_GIM::OnOK() { SaveProgramming(true); }
