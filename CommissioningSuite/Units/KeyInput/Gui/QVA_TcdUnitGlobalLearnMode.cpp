/*
 * Ties three learn-mode check boxes to a unit and keeps the learned flag current when the server
 * reports that learn mode has ended. The end event makes the unit load the flag again, and a
 * change seen by FLearnedFlagLink then makes the reset box usable. The watch functions are free
 * functions taking a link and a unit, and each watch must be stopped before either of them is
 * deleted. For a unit without learn-mode properties only the form is created and its host hidden.
 */
#include "QVA_TcdUnitGlobalLearnMode.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "MarloCommunicator.h"
#include "Helpers/MarloEventAdministrator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_TKelvoLearnUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmUnitGlobalLearnMode.h"
#include "TFlashCheckBox.h"

QVA_REGISTER_CLASS(TcdUnitGlobalLearnMode);

namespace {

// The event connection of the unit's server, or nil.
TmrEventAdministrator* EventAdministrator(TKELVOUnit* Unit) {
  TMarloCommunicator* communicator = Unit ? Unit->FindMarloCommunicator() : nullptr;
  return communicator ? dynamic_cast<TmrEventAdministrator*>(communicator->GetEventReceiver()) : nullptr;
}

}  // namespace

void WatchLearnedFlag(TFlashObjectExpressionLink* Link, TKELVOUnit* Unit) {
  TmrEventAdministrator* events = EventAdministrator(Unit);
  TKelvoNetwork* network = Unit ? Unit->GetNetwork() : nullptr;
  // Without an event connection or a network nothing is watched; the page still works but hears of
  // no change from the server.
  if (!events || !network) return;
  events->AddLearnedFlagListener(Link, network->GetNetworkNumber(), Unit->GetAddressAsInteger());
  events->OnLearnModeFinished = [Unit](TObject*, int32_t, int32_t) { ReadLearnedFlag(Unit); };
}

void StopWatchingLearnedFlag(TFlashObjectExpressionLink* Link, TKELVOUnit* Unit) {
  if (TmrEventAdministrator* events = EventAdministrator(Unit)) {
    events->OnLearnModeFinished = nullptr;
    // The end handler is cleared even when Link is null, which is the case for a page whose unit
    // has no learn-mode properties.
    if (Link) events->RemoveLearnedFlagListener(Link);
  }
}

void ReadLearnedFlag(TKELVOUnit* Unit) {
  if (!Unit) return;
  try {
    // Only this one parameter is loaded. The call can come from the server's event handler, so a
    // failure is reported here and not passed on to the event code.
    Unit->StorageLoad({"ParameterLearnedFlag"});
  } catch (const std::exception&) {
    ReportCaughtException("Reading the learned flag after learn mode ended");
  }
}

TcdUnitGlobalLearnMode::TcdUnitGlobalLearnMode() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

TcdUnitGlobalLearnMode::~TcdUnitGlobalLearnMode() {
  // The watch ends first, while the link registered with the server still exists; the link itself
  // is released last.
  if (FUnit) StopWatchingLearnedFlag(FLearnedFlagLink.get(), FUnit);
  delete FForm.data();
  FLinks.Destroying();
  FLearnedFlagLink.reset();
}

TfrmUnitGlobalLearnMode* TcdUnitGlobalLearnMode::Form() const { return FForm; }

void TcdUnitGlobalLearnMode::Initialise(QGroupBox* AHost, TKelvoLearnUnit* AUnit) {
  FHost = AHost;
  FUnit = AUnit;
  FForm = new TfrmUnitGlobalLearnMode(AHost);
  TcdBase::InitialiseFormAsTab(FForm);
  if (!FUnit || !FUnit->LearnModePropertiesEnabled()) {
    if (FHost) FHost->hide();
    return;
  }
  if (FHost) FHost->show();
  FUnitLink->SetFlashObject(FUnit);
  FLearnedFlagLink = std::make_unique<TFlashObjectExpressionLink>();
  FLearnedFlagLink->SetFlashObject(FUnit);
  FLearnedFlagLink->SetExpression("LearnedFlag");
  FLearnedFlagLink->SetOnExpressionChange(
      [this](TObject*, TFlashElement*, const std::string&) { HandleLearnedFlagExpressionChange(); });
  FLearnedFlagLink->SetActive(true);
  SetupComponents();
  PopulateComponents();
  HookLearnModeEvents();
}

void TcdUnitGlobalLearnMode::SetupComponents() {
  PrepareFlashCheckbox(FForm->chkEnableLearnMode, FUnitLink, "LearnMode", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkEnableLearnMaster, FUnitLink, "LearnAnyApplication", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkResetLearnHistory, FUnitLink, "LearnedFlag", "", false, umChange);
}

// A unit that has not learned cannot be marked as learned by the user; once
// it has, the box stays usable while the page is open, so that a reset can
// be taken back.
void TcdUnitGlobalLearnMode::PopulateComponents() {
  if (FHost) FHost->setEnabled(true);
  // Sets the starting state only. HandleLearnedFlagExpressionChange later enables the box but
  // never disables it.
  FForm->chkResetLearnHistory->setEnabled(FUnit->GetLearnedFlag());
}

void TcdUnitGlobalLearnMode::HookLearnModeEvents() { WatchLearnedFlag(FLearnedFlagLink.get(), FUnit); }

void TcdUnitGlobalLearnMode::LearnModeFinished() { ReadLearnedFlag(FUnit); }

void TcdUnitGlobalLearnMode::HandleLearnedFlagExpressionChange() {
  if (FForm && FUnit && FUnit->GetLearnedFlag()) FForm->chkResetLearnHistory->setEnabled(true);
}
