#include "QVA_TddKelvoDimmer.h"

#include <QPushButton>

#include "QVA_Exception.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "QVA_TfrmKelvoDimmer.h"
#include "QVA_TfrmKelvoOutputUnitGlobals.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"
#include "TFlashComboBox.h"
#include "TFlashCheckBox.h"

QVA_REGISTER_CLASS(TddKelvoDimmer);
QVA_REGISTER_CLASS(TddFDRDUX);

// The form may outlive the unit (it is freed later), but the learn-mode
// controller must let go of the unit's events while the unit is there.
TddKelvoDimmer::~TddKelvoDimmer() {
  if (TfrmKelvoDimmer* form = GetKelvoDimmerForm())
    if (form->GlobalsForm) form->GlobalsForm->LearnMode.reset();
  if (auto* unit = dynamic_cast<TKelvoDimmerUnit*>(GetKelvoUnit())) unit->OnUnitDecisionCreateApplicationGroups = nullptr;
}

TKelvoDimmerUnit* TddKelvoDimmer::GetKelvoDimmerUnit() const {
  auto* unit = dynamic_cast<TKelvoDimmerUnit*>(GetKelvoUnit());
  // A universal dimmer that reported no channels keeps what it read: a
  // rebuilt model would invent four channels and drop its logic groups.
  auto* universal = dynamic_cast<TFDRDUX*>(unit);
  if (unit && unit->Channels->GetCount() == 0 && !(universal && universal->ChannelCountMismatch)) unit->init();
  return unit;
}

TfrmKelvoDimmer* TddKelvoDimmer::GetKelvoDimmerForm() const { return dynamic_cast<TfrmKelvoDimmer*>(Form); }

void TddKelvoDimmer::Initialise() {
  TddKelvoUnit::Initialise();
  if (Form) return;
  TKelvoDimmerUnit* unit = GetKelvoDimmerUnit();
  if (!unit) throw EDirectorFailed("Attempted to use dialog with incompatible object");
  auto* form = amgSkerry()->CreateForm<TfrmKelvoDimmer>(ParentControl);
  Form = form;
  form->SetData(unit);
  form->init();
}

void TddKelvoDimmer::SetEvents() {
  // The base wires OK and Apply to this director's OnOK and OnApply.
  TddKelvoUnit::SetEvents();
  // Only the user moving the unit to another application in this dialog is
  // asked whether to make the groups it lacks.
  if (auto* unit = dynamic_cast<TKelvoDimmerUnit*>(GetKelvoUnit()))
    unit->OnUnitDecisionCreateApplicationGroups = [unit](TKelvoDimmerUnit*, bool& Create) {
      unit->HandleUnitDecisionCreateApplicationGroups(unit, Create);
    };
}

void TddKelvoDimmer::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  TKelvoDimmerUnit* unit = GetKelvoDimmerUnit();
  QVAAssert(unit != nullptr, "KelvoDimmerUnit not set");
  TfrmKelvoDimmer* form = GetKelvoDimmerForm();
  QVAAssert(form != nullptr, "KelvoDimmerForm not created");
  form->setEnabled(false);
  try {
    form->SetData(unit);
  } catch (...) {
    form->setEnabled(true);
    throw;
  }
  form->setEnabled(true);
}

bool TddKelvoDimmer::UnusedGroupInLogic() const {
  TKelvoDimmerUnit* unit = GetKelvoDimmerUnit();
  return unit && ::UnusedGroupInLogic(unit) >= 0;
}

bool TddKelvoDimmer::ValidateProgramming() {
  if (!TddKelvoUnit::ValidateProgramming()) return false;
  return ValidateProgrammingCondition(
      !UnusedGroupInLogic(),
      "Group <Unused> must not be used in logic operations.\r\nPlease verify settings on the Logic tab.");
}

void TddKelvoDimmer::BringPendingEditsIntoModel() {
  if (!Form) return;
  for (TFlashRadioGroup* group : Form->findChildren<TFlashRadioGroup*>()) group->DoExit();
  for (TFlashTrackBar* bar : Form->findChildren<TFlashTrackBar*>()) bar->DoExit();
  for (TFlashCheckBox* box : Form->findChildren<TFlashCheckBox*>()) box->DoExit();
  for (TFlashListComboBox* combo : Form->findChildren<TFlashListComboBox*>()) combo->DoExit();
}

// A choice made just before OK, in a control that writes when it is left,
// is checked and saved with the rest.
void TddKelvoDimmer::OnOK() {
  BringPendingEditsIntoModel();
  TddKelvoUnit::OnOK();
}

void TddKelvoDimmer::OnApply() {
  BringPendingEditsIntoModel();
  TddKelvoUnit::OnApply();
}

TFDRDUX* TddFDRDUX::GetFDRDUXUnit() const { return dynamic_cast<TFDRDUX*>(GetKelvoUnit()); }

void TddFDRDUX::SetEvents() {
  TddKelvoDimmer::SetEvents();
  if (TfrmKelvoDimmer* form = GetKelvoDimmerForm()) form->OnAfterShow = [this](QWidget*) { HandleFormAfterShow(); };
}

bool TddFDRDUX::ReportsNoChannels() const {
  TFDRDUX* unit = GetFDRDUXUnit();
  return unit && unit->ChannelCountMismatch && unit->Channels->GetCount() == 0;
}

void TddFDRDUX::OnOK() {
  if (!ReportsNoChannels()) TddKelvoDimmer::OnOK();
}

void TddFDRDUX::OnApply() {
  if (!ReportsNoChannels()) TddKelvoDimmer::OnApply();
}

void TddFDRDUX::HandleFormAfterShow() {
  TFDRDUX* unit = GetFDRDUXUnit();
  if (ReportsNoChannels())
    if (TfSkerryBaseGUI* form = BaseForm()) {
      form->btnOk->setEnabled(false);
      form->btnApply->setEnabled(false);
    }
  if (unit && unit->ChannelCountMismatch) QVAError(ChannelCountMismatchMessage);
}
