/*
 * Runs the dialog for bridges and wireless gateways and keeps its dependent controls in step with
 * the unit. Initialise fills the form, connects each control to its handler and calls three of the
 * handlers once so that the enabled states match the loaded data. After that the handlers run on
 * user changes, and SetValues reloads the data and the picture. On an older bridge the adjacent
 * and remote destination boxes lock each other out; on other units they are independent.
 */
#include "QVA_TddKelvoBridge.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>

#include "QVA_Exception.h"
#include "QVA_Graphics.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TBridge.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TcdBridgeForwardingRoute.h"
#include "QVA_TfrmBridge.h"
#include "QVA_TnmBridge.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TddKelvoBridge);

namespace {

const char* const WirelessGatewayText = "Wireless Gateway";
const char* const BridgeText = "Bridge";

std::string LinkedNetworkCaption(const char* Kind) {
  // The longest kind, "Wireless Gateway", makes 38 characters, well within the 96; snprintf would
  // cut a longer one rather than overrun.
  char text[96];
  std::snprintf(text, sizeof text, "This %s links to network", Kind);
  return text;
}

}  // namespace

TBridge* TddKelvoBridge::GetKelvoBridgeUnit() const { return dynamic_cast<TBridge*>(FoundationObject); }

TfrmKelvoBridge* TddKelvoBridge::GetKelvoBridgeForm() const { return dynamic_cast<TfrmKelvoBridge*>(Form); }

bool TddKelvoBridge::IsOldBridge() const { return QVAIs<TLnkr1>(GetKelvoBridgeUnit()); }

void TddKelvoBridge::Initialise() {
  TddKelvoUnit::Initialise();
  if (Form) return;
  TBridge* unit = GetKelvoBridgeUnit();
  QVAAssert(unit != nullptr, "KelvoBridgeUnit not set");
  auto* form = amgSkerry()->CreateForm<TfrmKelvoBridge>();
  Form = form;
  form->btnAdvanced->hide();
  form->IdentificationForm->Init(true, true, true, true);
  // Needs Form to be assigned already, because it looks the form up through GetKelvoBridgeForm and
  // does nothing when that is null.
  HidePagesForOldBridge();
  form->ShowNoDestinationAs(unit->RouteNotInProject.Shown());
  form->SetData(unit);
  // The remote box needs at least one remote network to choose. On an older bridge
  // chkAdjacentNetworkClick below decides this state again, with the same count in its condition.
  form->chkRemoteNetwork->setEnabled(unit->RemoteNetworks->GetCount() > 0);
  QObject::connect(form->cmbApplication1, &TFlashComboBox::Changed, form, [this] { OnApplication1Change(); });
  OnApplication1Change();
  // The form is the context object of these connections, so they end when the form is destroyed.
  QObject::connect(form->chkRemoteNetwork, &QAbstractButton::clicked, form, [this] { chkRemoteNetworkClick(); });
  chkRemoteNetworkClick(false);
  QObject::connect(form->chkAdjacentNetwork, &QAbstractButton::clicked, form, [this] { chkAdjacentNetworkClick(); });
  chkAdjacentNetworkClick();
  form->chkBurden->setVisible(unit->GetBurdenPresent());
  form->chkClockGenEnable->setVisible(unit->GetClockGenPresent());
  QObject::connect(form->cmbNetworks, &TFlashComboBox::Changed, form, [this] { OnChangeRemoteNetwork(); });
  // A wireless gateway's code does not name the wired bridge family.
  if (UpperCase(unit->GetUnitType()).find("LNKR") == std::string::npos) {
    // The code is upper-cased first, so the test ignores case: a code such as "AIRGWY" holds no
    // "LNKR" and lands here.
    form->lblLinkedNetwork->setText(QString::fromStdString(LinkedNetworkCaption(WirelessGatewayText)));
    form->lblLinkedNetwork->move(form->lblLinkedNetwork->x(), 72);
    DrawWirelessLogo(form->IdentificationForm);
    form->chkAdjacentNetwork->setText("Send to &adjacent network (wireless)");
  } else {
    form->lblLinkedNetwork->setText(QString::fromStdString(LinkedNetworkCaption(BridgeText)));
    form->lblLinkedNetwork->move(form->lblLinkedNetwork->x(), 80);
  }
}

void TddKelvoBridge::SetEvents() { TddKelvoUnit::SetEvents(); }

void TddKelvoBridge::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  TBridge* unit = GetKelvoBridgeUnit();
  QVAAssert(unit != nullptr, "KelvoBridgeUnit not set");
  TfrmKelvoBridge* form = GetKelvoBridgeForm();
  QVAAssert(form != nullptr, "KelvoBridgeForm not created");
  form->SetEnabled(false);
  struct TEnable {
    TfrmKelvoBridge* F;
    ~TEnable() { F->SetEnabled(true); }
  } enable{form};
  form->ShowNoDestinationAs(unit->RouteNotInProject.Shown());
  form->SetData(unit);
  TKelvoNetwork* network = unit->GetNetwork();
  form->ProjectObjectLink->SetFlashObject(network ? network->Project() : nullptr);
  TKelvoNetwork* adjacent = unit->GetAdjacentNetworkObject();
  // Without an adjacent network the field is cleared, so a name from an earlier load cannot
  // remain.
  form->edtLinkedNetwork->setText(adjacent ? QString::fromStdString(adjacent->TagName->GetAsString()) : QString());
  InitialiseGraphic();
  form->SetAdvanced(true);
}

std::string BridgeGraphicName(const std::string& UnitType) {
  // Only the start of the code counts, and case matters: "AIRGWYX" gives "AIRGWY", while "XAIRGWY"
  // is returned unchanged.
  return UnitType.rfind("AIRGWY", 0) == 0 ? std::string("AIRGWY") : UnitType;
}

void TddKelvoBridge::InitialiseGraphic() {
  TBridge* unit = GetKelvoBridgeUnit();
  TfrmKelvoBridge* form = GetKelvoBridgeForm();
  if (!unit || !form) return;
  SetImage(form->imgGraphic, "UnitFaces", BridgeGraphicName(unit->GetUnitType()));
}

void TddKelvoBridge::HidePagesForOldBridge() {
  TfrmKelvoBridge* form = GetKelvoBridgeForm();
  if (form && IsOldBridge()) form->pcMain->setTabVisible(form->pcMain->indexOf(form->tsGlobal), false);
}

void TddKelvoBridge::OnApplication1Change() {
  TBridge* unit = GetKelvoBridgeUnit();
  TfrmKelvoBridge* form = GetKelvoBridgeForm();
  if (!unit || !form) return;
  unit->Application1->Edited = true;
  TKELVOApplication* first = unit->GetApplication1();
  const bool all = first && first->GetAddressAsInteger() == 255;
  // Passing every application leaves nothing to pass as the second.
  if (all) unit->SetApplication2(unit->Applications2->FindApplicationByAddress(255));
  form->cmbApplication2->setEnabled(!all);
}

void TddKelvoBridge::chkRemoteNetworkClick(bool ByUser) {
  TBridge* unit = GetKelvoBridgeUnit();
  TfrmKelvoBridge* form = GetKelvoBridgeForm();
  if (!unit || !form) return;
  const bool remote = form->chkRemoteNetwork->isChecked();
  form->cmbNetworks->setEnabled(remote);
  // Ticking remote on an older bridge locks the adjacent box, and unticking frees it again;
  // chkAdjacentNetworkClick does the reverse.
  if (IsOldBridge()) form->chkAdjacentNetwork->setEnabled(!remote);
  ChooseRemoteDestination(unit, remote, ByUser);
}

void TddKelvoBridge::chkAdjacentNetworkClick() {
  TBridge* unit = GetKelvoBridgeUnit();
  TfrmKelvoBridge* form = GetKelvoBridgeForm();
  if (!unit || !form || !IsOldBridge()) return;
  // Both conditions must hold. With adjacent unticked but no remote networks the box stays
  // disabled, since cmbNetworks would have nothing to offer.
  form->chkRemoteNetwork->setEnabled(!form->chkAdjacentNetwork->isChecked() && unit->RemoteNetworks->GetCount() > 0);
}

void TddKelvoBridge::OnChangeRemoteNetwork() {
  if (TBridge* unit = GetKelvoBridgeUnit()) unit->ChangeBridgeAddress();
}

void RegisterBridgeDialog() {
  static bool registered = false;
  if (registered) return;
  // Set before the call, so even a call made from within the registration would return at once.
  registered = true;
  RegisterBridgeNodeManagers();
}
