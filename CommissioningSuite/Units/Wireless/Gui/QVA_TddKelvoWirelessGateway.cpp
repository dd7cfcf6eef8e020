/*
 * Builds the dialog of a wireless gateway and keeps its dependent controls in step with the unit.
 * Initialise creates the form, connects the handlers and then runs them once to set the starting
 * states; SetValues refills the form for the current unit. The handlers read the check boxes or
 * the unit and pass choices on to the unit. Before programming, the radio limits are checked one
 * by one.
 */
#include "QVA_TddKelvoWirelessGateway.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_MicroButtons.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoWirelessGatewayUnit.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TcdBridgeForwardingRoute.h"
#include "QVA_TcdWirelessGatewayGlobal.h"
#include "QVA_TfrmWirelessGateway.h"
#include "QVA_WirelessRadioLimits.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TddKelvoWirelessGateway);
QVA_REGISTER_CLASS(TnmWirelessGateway);

namespace {

// Entering an application list lists the network's applications anew.
class TApplicationFocusFilter : public QObject {
public:
  TApplicationFocusFilter(QObject* Parent, std::function<void()> OnFocus)
      : QObject(Parent), FOnFocus(std::move(OnFocus)) {}
  // The event is only observed. It goes on to the base class, so the combo box still handles its
  // focus as usual.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::FocusIn && FOnFocus) FOnFocus();
    return QObject::eventFilter(Watched, Event);
  }
  std::function<void()> FOnFocus;
};


}  // namespace

TddKelvoWirelessGateway::TddKelvoWirelessGateway() = default;

// The button helpers are held by QPointer, so one that is already gone reads as null and its
// delete does nothing. The filter is taken off both combo boxes before it is deleted, and it has
// to be deleted here because it was created without a parent.
TddKelvoWirelessGateway::~TddKelvoWirelessGateway() {
  for (QPointer<TcdApplicationComboMicroButtons>* buttons :
       {&FApplication1Buttons, &FApplication2Buttons, &FStatusMonitorButtons})
    delete buttons->data();
  if (TfrmWirelessGateway* form = GetWirelessGatewayForm()) {
    form->cmbApplication1->removeEventFilter(FFocusFilter);
    form->cmbApplication2->removeEventFilter(FFocusFilter);
  }
  delete FFocusFilter;
  FGlobal.reset();
}

TfrmWirelessGateway* TddKelvoWirelessGateway::GetWirelessGatewayForm() const {
  return dynamic_cast<TfrmWirelessGateway*>(Form);
}

TKelvoWirelessGatewayUnit* TddKelvoWirelessGateway::GetKelvoWirelessGatewayUnit() const {
  return dynamic_cast<TKelvoWirelessGatewayUnit*>(FoundationObject);
}

void TddKelvoWirelessGateway::Initialise() {
  TddKelvoUnit::Initialise();
  // The form is built and the signals are connected once. A second call must not get past this
  // point, or the handlers would be connected twice.
  if (Form) return;
  TKelvoWirelessGatewayUnit* unit = GetKelvoWirelessGatewayUnit();
  QVAAssert(unit != nullptr, "KelvoWirelessGatewayUnit not set");
  auto* form = amgSkerry()->CreateForm<TfrmWirelessGateway>();
  Form = form;
  form->btnAdvanced->hide();
  form->IdentificationForm->Init(true, true, true, true);
  form->ShowNoDestinationAs(unit->RouteNotInProject.Shown());
  form->SetData(unit);
  // Without a remote network in the unit's list there is nothing to choose, so the box can't be
  // used.
  form->chkRemoteNetwork->setEnabled(unit->RemoteNetworks->GetCount() > 0);
  QObject::connect(form->cmbApplication1, &TFlashComboBox::Changed, form, [this] { OnApplication1Change(); });
  QObject::connect(form->chkAdjacentNetwork, &QAbstractButton::clicked, form, [this] { chkAdjacentNetworkClick(); });
  QObject::connect(form->chkRemoteNetwork, &QAbstractButton::clicked, form, [this] { chkRemoteNetworkClick(); });
  QObject::connect(form->cmbNetworks, &TFlashComboBox::Changed, form, [this] { OnChangeRemoteNetwork(); });
  // The filter calls back into this object, so it must not outlive it; the destructor sees to
  // that.
  FFocusFilter = new TApplicationFocusFilter(nullptr, [this] { HandleApplicationComboGetFocus(); });
  form->cmbApplication1->installEventFilter(FFocusFilter);
  form->cmbApplication2->installEventFilter(FFocusFilter);
  FGlobal = std::make_unique<TcdWirelessGatewayGlobal>();
  FGlobal->Initialise(form->pnlGlobal, unit);
  FApplication1Buttons = new TcdApplicationComboMicroButtons(form->cmbApplication1, false);
  FApplication2Buttons = new TcdApplicationComboMicroButtons(form->cmbApplication2, false);
  FStatusMonitorButtons = new TcdApplicationComboMicroButtons(form->cmbStatusMonitorApplication, false);
  // Has to come before chkAdjacentNetworkClick, which returns at once when this box is hidden.
  form->chkSynchroniseToWired->setVisible(unit->GetSynchroniseToWiredEnabled());
  // Passing false marks these as set-up calls, so that opening the dialog doesn't clear the
  // synchronise choice the way a user's click can.
  chkAdjacentNetworkClick(false);
  chkRemoteNetworkClick(false);
  // Comes after the micro buttons are made, because it sets the state of FApplication2Buttons too.
  OnApplication1Change();
}

void TddKelvoWirelessGateway::SetEvents() { TddKelvoUnit::SetEvents(); }

void TddKelvoWirelessGateway::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  TKelvoWirelessGatewayUnit* unit = GetKelvoWirelessGatewayUnit();
  QVAAssert(unit != nullptr, "KelvoWirelessGatewayUnit not set");
  TfrmWirelessGateway* form = GetWirelessGatewayForm();
  QVAAssert(form != nullptr, "WirelessGatewayForm not created");
  // The form is disabled while it is filled. The local guard enables it again however the function
  // is left, an exception included.
  form->SetEnabled(false);
  struct TEnable {
    TfrmWirelessGateway* F;
    ~TEnable() { F->SetEnabled(true); }
  } enable{form};
  form->ShowNoDestinationAs(unit->RouteNotInProject.Shown());
  form->SetData(unit);
  TKelvoNetwork* network = unit->GetNetwork();
  form->ProjectObjectLink->SetFlashObject(network ? network->Project() : nullptr);
  // The linked network is plain text set here, not a binding. The field is empty when the unit
  // reaches no network.
  TKelvoNetwork* linked = unit->GetReachedNetwork();
  form->edtLinkedNetwork->setText(linked ? QString::fromStdString(linked->TagName->GetAsString()) : QString());
  form->SetAdvanced(true);
}

// Application address 255 stands for all applications. With 255 as the first, the second is set to
// the entry for 255 in Applications2 and its combo box and buttons are disabled. With another
// address, or no first application, the second stays open to choice and its value is left alone.
void TddKelvoWirelessGateway::OnApplication1Change() {
  TKelvoWirelessGatewayUnit* unit = GetKelvoWirelessGatewayUnit();
  TfrmWirelessGateway* form = GetWirelessGatewayForm();
  if (!unit || !form) return;
  TKELVOApplication* first = unit->GetApplication1();
  const bool all = first && first->GetAddressAsInteger() == 255;
  // Passing every application leaves nothing to pass as the second.
  if (all) unit->SetApplication2(unit->Applications2->ApplicationByAddress(255, false));
  form->cmbApplication2->setEnabled(!all);
  if (FApplication2Buttons) FApplication2Buttons->SetEnabled(!all);
}

// The synchronise box can be used only while the adjacent network is ticked. If a user clears the
// adjacent network with synchronise still ticked, synchronise is cleared as well; in a set-up call
// the same state is only disabled and keeps its tick.
void TddKelvoWirelessGateway::chkAdjacentNetworkClick(bool ByUser) {
  TfrmWirelessGateway* form = GetWirelessGatewayForm();
  // isHidden() tells whether the box itself was hidden explicitly, so the test also works before
  // the dialog is on screen.
  if (!form || form->chkSynchroniseToWired->isHidden()) return;
  const bool adjacent = form->chkAdjacentNetwork->isChecked();
  // A unit that synchronises without sending to the adjacent network keeps
  // doing so until the user clears the adjacent network.
  if (ByUser && !adjacent && form->chkSynchroniseToWired->isChecked()) form->chkSynchroniseToWired->click();
  // Must follow the click() above, since Qt ignores click() on a disabled button and the tick
  // would remain.
  form->chkSynchroniseToWired->setEnabled(adjacent);
}

// The network list is usable only while the box is ticked. ByUser is handed on, so that
// ChooseRemoteDestination can tell a click from the call made while the dialog opens.
void TddKelvoWirelessGateway::chkRemoteNetworkClick(bool ByUser) {
  TKelvoWirelessGatewayUnit* unit = GetKelvoWirelessGatewayUnit();
  TfrmWirelessGateway* form = GetWirelessGatewayForm();
  if (!unit || !form) return;
  const bool remote = form->chkRemoteNetwork->isChecked();
  form->cmbNetworks->setEnabled(remote);
  ChooseRemoteDestination(unit, remote, ByUser);
}

void TddKelvoWirelessGateway::OnChangeRemoteNetwork() {
  if (TKelvoWirelessGatewayUnit* unit = GetKelvoWirelessGatewayUnit()) unit->ChangeBridgeAddress();
}

// Called by the focus filter, so the lists are refreshed just as the user enters either
// application combo box.
void TddKelvoWirelessGateway::HandleApplicationComboGetFocus() {
  if (TKelvoWirelessGatewayUnit* unit = GetKelvoWirelessGatewayUnit()) unit->RefreshApplicationLists();
}

bool TddKelvoWirelessGateway::ValidateProgramming() {
  if (!TddKelvoUnit::ValidateProgramming()) return false;
  TKelvoWirelessGatewayUnit* unit = GetKelvoWirelessGatewayUnit();
  // Stops at the first limit that isn't met, so later ones aren't checked in that run.
  for (const TWirelessRadioLimit* limit : WirelessRadioLimits)
    if (!WirelessRadioLimitMet(*this, unit, *limit)) return false;
  return true;
}

void TddKelvoWirelessGateway::UnitInformationGather() {
  NoteWirelessRadioValuesOutOfRange(*this, GetKelvoWirelessGatewayUnit());
}

TnmWirelessGateway::TnmWirelessGateway() { DirectorClass = TddKelvoWirelessGateway::StaticClass(); }

void RegisterWirelessGatewayDialog() {
  // The static local makes the registration run once. The six type codes share one node manager
  // class and so open the same dialog.
  static const bool registered = [] {
    for (const char* code : {"AIRGW5N", "AIRGW5F", "AIRGW5xN", "AIRGW5xF", "AIRGW5XN", "AIRGW5XF"})
      UnitNodeManagerFactory().RegisterNodeManager(code, TnmWirelessGateway::StaticClass());
    return true;
  }();
  (void)registered;
}
