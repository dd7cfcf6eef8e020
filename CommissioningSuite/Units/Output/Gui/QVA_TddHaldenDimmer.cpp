/*
 * Runs the Halden dimmer's dialog from opening it to the check before a save. Initialise builds
 * one form, sized by the unit's channel, scene and logic-group limits, and SetValues refills it
 * from the unit while it is disabled. ValidateProgramming adds one test to the base's: no channel
 * may take part in logic while the first logic group sits on the unused group.
 */
#include "QVA_TddHaldenDimmer.h"

#include <QPointer>

#include "QVA_Exception.h"
#include "QVA_TApplicationManager.h"
#include "QVA_THaldenUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "QVA_TfrmHaldenFDR.h"
#include "QVA_TfrmKelvoOutputUnitGlobals.h"
#include "QVA_TnmFDRPR12.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TddHaldenDimmer);

// The form may outlive the unit (it is freed later), but the learn-mode
// controller must let go of the unit's events while the unit is there.
TddHaldenDimmer::~TddHaldenDimmer() {
  if (TfrmHaldenFDR* form = GetHaldenDimmerForm())
    if (form->GlobalsForm) form->GlobalsForm->LearnMode.reset();
}

THaldenUnit* TddHaldenDimmer::GetHaldenDimmer() const {
  auto* unit = dynamic_cast<THaldenUnit*>(GetKelvoUnit());
  // Asking for the unit can change it: one without channels is initialised here, so callers never
  // size a form from an empty unit.
  if (unit && unit->Channels->GetCount() == 0) unit->init();
  return unit;
}

TfrmHaldenFDR* TddHaldenDimmer::GetHaldenDimmerForm() const { return dynamic_cast<TfrmHaldenFDR*>(Form); }

void TddHaldenDimmer::Initialise() {
  TddKelvoUnit::Initialise();
  if (Form) return;
  THaldenUnit* unit = GetHaldenDimmer();
  if (!unit) throw EDirectorFailed("Attempted to use dialog with incompatible object");
  auto* form = amgSkerry()->CreateForm<TfrmHaldenFDR>(ParentControl);
  Form = form;
  form->Init(unit->GetMaxChannels(), unit->GetMaxScenes(), unit->GetMaxLogicGroups());
}

void TddHaldenDimmer::SetEvents() {
  // The base wires OK and Apply to this director's OnOK and OnApply.
  TddKelvoUnit::SetEvents();
}

void TddHaldenDimmer::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  THaldenUnit* unit = GetHaldenDimmer();
  QVAAssert(unit != nullptr, "HaldenDimmer object not set");
  // Held weakly because TEnable runs on every way out, exceptions included: a form destroyed
  // during SetData is then skipped instead of being enabled through a dangling pointer.
  QPointer<TfrmHaldenFDR> form = GetHaldenDimmerForm();
  QVAAssert(form != nullptr, "HaldenDimmerForm not created");
  form->setEnabled(false);
  struct TEnable {
    QPointer<TfrmHaldenFDR>& F;
    ~TEnable() {
      if (F) F->setEnabled(true);
    }
  } enable{form};
  form->SetData(unit);
}

bool TddHaldenDimmer::UnusedGroupInLogic() const {
  THaldenUnit* unit = GetHaldenDimmer();
  TGOCLogicGroupCollection* groups = unit ? unit->GetLogicGroups() : nullptr;
  if (!groups || groups->GetCount() == 0) return false;
  TGOCLogicGroup* first = groups->GetItem(0);
  TKelvoGroup* group = first->GetGroup();
  // A first logic group with no group object passes, as does one on a real address. Only on the
  // unused address does a single channel with logic switched on make the answer true.
  if (!group || group->GetAddressAsInteger() != UnusedGroupAddress) return false;
  for (int i = 0; i < first->LogicAttributes->GetCount(); ++i)
    if (first->LogicAttributes->GetItem(i)->GetUseLogic()) return true;
  return false;
}

bool TddHaldenDimmer::ValidateProgramming() {
  if (!TddKelvoUnit::ValidateProgramming()) return false;
  return ValidateProgrammingCondition(
      !UnusedGroupInLogic(),
      "Group <Unused> must not be used in logic operations.\r\nPlease verify settings on the Logic tab.");
}

void RegisterHaldenDimmerDialog() { RegisterFDRPR12NodeManagers(); }
