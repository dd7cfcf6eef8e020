/*
 * Initialise builds the form once and binds its boxes by property name, SetEvents hooks the clock
 * box, and SetValues hands the form its unit and brings the burden box into line. The unit and the
 * form are fetched through casting getters on each use, so methods that may run without them test
 * for null first. The two mapping controllers belong to this object and refresh whenever their
 * page comes to the front. Before a save, ValidateProgramming can refuse, while
 * UnitInformationGather only adds notes about the two mapping tables.
 */
#include "QVA_TddPU_DAL2B.h"

#include <QTabWidget>

#include "QVA_FlashGUI.h"
#include "QVA_Graphics.h"
#include "QVA_PU_DAL2BMappingTabs.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TPU_DAL2B.h"
#include "QVA_TfrmDALIStatus.h"
#include "QVA_TfrmPU_DAL2B.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TddPU_DAL2B);

TddPU_DAL2B::TddPU_DAL2B() = default;

// The status form is deleted while the form that points to it can still be reached, then the
// controllers go, all before the base class is torn down. The form is null if Initialise never
// built one.
TddPU_DAL2B::~TddPU_DAL2B() {
  if (TfrmPU_DAL2B* form = GetPU_DAL2BForm()) delete form->DALIStatusForm.data();
  KelvoMappingController.reset();
  DaliMappingController.reset();
}

TPU_DAL2B* TddPU_DAL2B::GetPU_DAL2BUnit() const { return dynamic_cast<TPU_DAL2B*>(GetKelvoUnit()); }

TfrmPU_DAL2B* TddPU_DAL2B::GetPU_DAL2BForm() const { return dynamic_cast<TfrmPU_DAL2B*>(Form); }

void TddPU_DAL2B::Initialise() {
  TddKelvoUnit::Initialise();
  // A second call stops here, so the bindings and the tab connections below are made only once for
  // a form.
  if (Form) return;
  TPU_DAL2B* unit = GetPU_DAL2BUnit();
  QVAAssert(unit != nullptr, "PU_DAL2BUnit not set");
  auto* form = amgSkerry()->CreateForm<TfrmPU_DAL2B>();
  // Form must be set before the steps below, because they fetch the form through GetPU_DAL2BForm,
  // which reads this member.
  Form = form;
  InitialiseUnitIDForm();
  form->SetData(unit);
  PrepareFlashCheckbox(form->chkClockGenEnable, form->FlashDataLink, "ClockGenEnable", "", false, umChange);
  PrepareFlashCheckbox(form->chkBurden, form->FlashDataLink, "Burden", "", false, umChange);
  form->chkBurden->setVisible(unit->GetBurdenPresent());
  form->chkClockGenEnable->setVisible(unit->GetClockGenPresent());
  form->chkClockGenEnable->setEnabled(unit->GetClockGenEnabled());
  InitialiseKelvoMappingTab();
  InitialiseDaliMappingTab();
  // The index is looked up from the page itself, so this still hides the right tab if the pages
  // are reordered.
  form->pcMain->setTabVisible(form->pcMain->indexOf(form->tsErrorReportingControl), false);
  InitialiseDaliStatusTab();
}

// The identification page's application is the DALI application.
void TddPU_DAL2B::InitialiseUnitIDForm() {
  TfrmUnitIdentification* page = GetPU_DAL2BForm()->IdentificationForm;
  PrepareFlashComboBox(page->cmbApplication, page->NetworkObjectLink, "Applications", page->ObjectLink,
                       "Application2Object", false, umChange, "<nil>", false, umChange, fssAscending);
  page->Init(true, false, true, true);
}

void TddPU_DAL2B::InitialiseKelvoMappingTab() {
  TfrmPU_DAL2B* form = GetPU_DAL2BForm();
  if (KelvoMappingController) return;
  KelvoMappingController = std::make_unique<TcdPU_DAL2BKelvoMapping>();
  KelvoMappingController->Initialise(form->pnlKelvoMapping, GetPU_DAL2BUnit());
  // With the form as context object, Qt drops the connection when the form goes. The current page
  // is compared as a widget, so the index passed by the signal is not needed.
  QObject::connect(form->pcMain, &QTabWidget::currentChanged, form, [this, form](int) {
    if (form->pcMain->currentWidget() == form->tsKelvoMapping && KelvoMappingController)
      KelvoMappingController->RefreshTab();
  });
}

void TddPU_DAL2B::InitialiseDaliMappingTab() {
  TfrmPU_DAL2B* form = GetPU_DAL2BForm();
  if (DaliMappingController) return;
  DaliMappingController = std::make_unique<TcdPU_DAL2BDaliMapping>();
  DaliMappingController->Initialise(form->pnlDaliMapping, GetPU_DAL2BUnit());
  QObject::connect(form->pcMain, &QTabWidget::currentChanged, form, [this, form](int) {
    if (form->pcMain->currentWidget() == form->tsDaliMapping && DaliMappingController)
      DaliMappingController->RefreshTab();
  });
}

void TddPU_DAL2B::InitialiseDaliStatusTab() { GetPU_DAL2BForm()->InitialiseDaliStatusTab(); }

void TddPU_DAL2B::SetEvents() {
  TddKelvoUnit::SetEvents();
  TfrmPU_DAL2B* form = GetPU_DAL2BForm();
  if (!form) return;
  // Qt sends clicked for a user's click but not for setChecked, so filling the form does not take
  // the ByUser path that clears the burden.
  QObject::connect(form->chkClockGenEnable, &QCheckBox::clicked, form, [this] { OnClockGenChange(); });
}

void TddPU_DAL2B::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  QVAAssert(GetPU_DAL2BUnit() != nullptr, "PU_DAL2BUnit not set");
  TfrmPU_DAL2B* form = GetPU_DAL2BForm();
  QVAAssert(form != nullptr, "PU_DAL2BForm not created");
  form->setEnabled(false);
  // The destructor of this local guard enables the form again however SetValues is left, also when
  // something below throws.
  struct TEnable {
    TfrmPU_DAL2B* F;
    ~TEnable() { F->setEnabled(true); }
  } enable{form};
  form->SetData(GetPU_DAL2BUnit());
  InitialiseGraphic();
  form->SetAdvanced(form->GetAdvanced());
  // This reads the clock box, so it comes after SetData has given the form its unit.
  OnClockGenChange(false);
  if (form->DALIStatusForm) form->DALIStatusForm->SetData(GetPU_DAL2BUnit());
}

void TddPU_DAL2B::InitialiseGraphic() {
  SetAdvImage(GetPU_DAL2BForm()->imgGraphic, "UnitFaces", GetPU_DAL2BUnit()->GetUnitType());
}

// The burden needs the clock box ticked and either unit address 1 or a unit that takes a burden at
// any address. With the clock ticked at address 5 and no such unit, the box is disabled, and a
// click by the user also clears it.
void TddPU_DAL2B::OnClockGenChange(bool ByUser) {
  TPU_DAL2B* unit = GetPU_DAL2BUnit();
  TfrmPU_DAL2B* form = GetPU_DAL2BForm();
  if (!unit || !form) return;
  EnableBurden(form->chkClockGenEnable->isChecked() &&
               (unit->GetUnitAddress() == 1 || unit->GetBurdenAtAnyAddress()), ByUser);
}

void TddPU_DAL2B::EnableBurden(bool Allowed, bool ByUser) {
  TfrmPU_DAL2B* form = GetPU_DAL2BForm();
  if (!Allowed && ByUser && form->chkBurden->isChecked()) form->chkBurden->setChecked(false);
  form->chkBurden->setEnabled(Allowed);
}

bool TddPU_DAL2B::ValidateProgramming() {
  if (!TddKelvoUnit::ValidateProgramming()) return false;
  TPU_DAL2B* unit = GetPU_DAL2BUnit();
  for (int l = 0; l < 2; ++l) {
    TPU_DAL2B::TLine& line = unit->Line(l);
    auto* enable = dynamic_cast<TLevel*>(line.EnableErrorLevel->GetFlashObject());
    auto* disable = dynamic_cast<TLevel*>(line.DisableErrorLevel->GetFlashObject());
    // Both levels may be left on the unmapped address. Otherwise the two links must not lead to
    // the same level object; a link that holds no level passes.
    const bool same = enable && disable && enable->GetAddressAsInteger() != DaliAddress::Unmapped && enable == disable;
    if (!ValidateProgrammingCondition(!same, std::string(DaliSameErrorLevelText) + (l == 0 ? " A" : " B")))
      return false;
  }
  return true;
}

// Follows each mapping to the other table and back. Group 5 to action 12 with action 12 to group 7
// is reported, since 7 is not 5; a missing way back is not. One hit is enough for the message, so
// each loop stops there.
void TddPU_DAL2B::UnitInformationGather() {
  TddKelvoUnit::UnitInformationGather();
  TPU_DAL2B* unit = GetPU_DAL2BUnit();
  constexpr int32_t none = DaliAddress::Unmapped;
  for (int32_t g = 0; g < none; ++g) {
    const int32_t a = unit->GetKelvoToDali(g);
    if (a == none) continue;
    const int32_t back = unit->GetDaliToKelvo(a);
    if (back != none && back != g) {
      UnitInformationAdd(DaliIndirectKelvoGroupsText);
      break;
    }
  }
  // The first pass cannot find everything. If action 12 leads to group 7, group 7 to action 3, and
  // action 3 to nothing, only this pass sees that 3 is not 12.
  for (int32_t a = 0; a < none; ++a) {
    const int32_t g = unit->GetDaliToKelvo(a);
    if (g == none) continue;
    const int32_t back = unit->GetKelvoToDali(g);
    if (back != none && back != a) {
      UnitInformationAdd(DaliIndirectActionsText);
      break;
    }
  }
}
