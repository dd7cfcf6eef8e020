/*
 * Keeps a bridge's settings as attributes: two applications, two network flags, a destination
 * network and eight route addresses. Init empties both application references and then refills the
 * choice lists from the unit's own network. A change of either reference runs a handler that
 * passes the application on to the base unit, so the two agree. SetDestinationNetwork only stores
 * the choice; ChangeBridgeAddress then finds the route from the unit's network, the destination
 * and the unit address.
 */
#include "QVA_TBridge.h"

#include "QVA_Exception.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TcdBridgeForwardingRoute.h"

QVA_UNIT_CONSTRUCTOR(TBridge);
QVA_REGISTER_CLASS(TBridge);
QVA_UNIT_CONSTRUCTOR(TLnkr1);
QVA_REGISTER_CLASS(TLnkr1);
QVA_UNIT_CONSTRUCTOR(TLnkr2);
QVA_REGISTER_CLASS(TLnkr2);

TBridge::TBridge(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* cm = GetCollectionManager();
  Applications1 = new TKELVOApplicationManager(cm, "Applications1");
  Applications2 = new TKELVOApplicationManager(cm, "Applications2");
  RemoteNetworks = new TKelvoNetworksReferenceCollection(cm, "RemoteNetworks");
  Application1 = new TObjectReferenceAttribute(am, "Application1");
  // The base unit holds application references of its own; the two handlers copy each new choice
  // there, whoever changed the attribute.
  Application1->OnAttributeChange = [this](TObject*) { HandleApplication1Change(); };
  Application2 = new TObjectReferenceAttribute(am, "Application2");
  Application2->OnAttributeChange = [this](TObject*) { HandleApplication2Change(); };
  AdjacentNetwork = new TBooleanAttribute(am, "AdjacentNetwork");
  RemoteNetwork = new TBooleanAttribute(am, "RemoteNetwork");
  for (int i = 0; i < BridgeAddressCount; ++i) {
    // Every entry starts at 255, so a new bridge holds no route.
    BridgeAddress[i] = new TIntegerAttribute(am, "BridgeAddress" + IntToStr(i));
    BridgeAddress[i]->SetAsInteger(UnusedBridgeAddress);
  }
  DestinationNetwork = new TObjectReferenceAttribute(am, "DestinationNetwork");
}

TBridge::~TBridge() {
  // The attributes outlive this class's part of the object while they are freed.
  Application1->OnAttributeChange = nullptr;
  Application2->OnAttributeChange = nullptr;
}

TLnkr1::TLnkr1(TFlashWorkSpace* AWorkSpace) : TBridge(AWorkSpace) {}
TLnkr2::TLnkr2(TFlashWorkSpace* AWorkSpace) : TBridge(AWorkSpace) {}

namespace {

// No application gives an empty text, while application 255 gives the wording of its slot: "All
// Applications" for the first and "None" for the second.
std::string ApplicationText(TKELVOApplication* Application, const char* UnusedName) {
  if (!Application) return std::string();
  if (Application->GetAddressAsInteger() == 255) return UnusedName;
  return Application->TagName->GetAsString();
}

}  // namespace

std::string TBridge::DisplayPrimaryApplication() { return ApplicationText(GetApplication1(), AllApplicationsText); }

std::string TBridge::DisplaySecondaryApplication() { return ApplicationText(GetApplication2(), NoApplicationText); }

// Makes copies that carry only address and tag name, so the network's own applications stay
// unchanged. Application 255 is renamed in the copy, which lets the two lists show it under
// different names. Without a network the list is left empty.
void TBridge::FillApplications(TKELVOApplicationManager* List, const char* UnusedName) {
  List->Clear();
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  for (int i = 0; i < network->Applications->GetCount(); ++i) {
    TKELVOApplication* source = network->Applications->GetItem(i);
    TKELVOApplication* copy = List->Add();
    const int32_t address = source->GetAddressAsInteger();
    copy->SetAddressAsInteger(address);
    copy->TagName->SetAsString(address == 255 ? std::string(UnusedName) : source->TagName->GetAsString());
  }
}

void TBridge::Init() {
  // The choices are made anew: nothing may keep pointing at the old ones.
  SetApplication1(nullptr);
  SetApplication2(nullptr);
  FillApplications(Applications1, AllApplicationsText);
  FillApplications(Applications2, NoApplicationText);
  LoadRemoteNetworks();
}

// The leading :: reaches the free function; without it the name would find this member, which
// takes no arguments.
void TBridge::LoadRemoteNetworks() { ::LoadRemoteNetworks(GetNetwork(), GetAddressAsInteger(), RemoteNetworks); }

// The unit address doubles as the far network's number: a bridge at address 12 leads to network
// 12. Null when the unit has no network or the network no project.
TKelvoNetwork* TBridge::GetAdjacentNetworkObject() {
  TKelvoNetwork* own = GetNetwork();
  TProject* project = own ? own->Project() : nullptr;
  return project ? project->Networks->NetworkByNetworkNumber(GetAddressAsInteger()) : nullptr;
}

int32_t TBridge::GetBridgeAddress(int Index) {
  QVAAssert(Index >= 0 && Index < BridgeAddressCount, "Bridge address index out of range");
  return BridgeAddress[Index]->AsInteger();
}

void TBridge::SetBridgeAddress(int Index, int32_t Number) {
  QVAAssert(Index >= 0 && Index < BridgeAddressCount, "Bridge address index out of range");
  BridgeAddress[Index]->SetAsInteger(Number);
}

void TBridge::ClearBridgeAddress() {
  for (int i = 0; i < BridgeAddressCount; ++i) SetBridgeAddress(i, UnusedBridgeAddress);
}

// All eight entries go back to 255 first, so entries past the new route's length keep nothing of
// the old one. ForwardingRouteLength must not exceed BridgeAddressCount, or SetBridgeAddress
// asserts.
void TBridge::ChangeBridgeAddress() {
  RouteNotInProject.Drop();
  ClearBridgeAddress();
  TForwardingRoute route{};
  BuildForwardingRoute(GetNetwork(), GetDestinationNetwork(), GetAddressAsInteger(), route);
  for (int i = 0; i < ForwardingRouteLength; ++i) SetBridgeAddress(i, route[i]);
}

// Null when nothing is chosen or the reference holds another kind of object.
TKELVOApplication* TBridge::GetApplication1() {
  return dynamic_cast<TKELVOApplication*>(Application1->GetFlashObject());
}
void TBridge::SetApplication1(TKELVOApplication* Value) { Application1->SetFlashObject(Value); }
TKELVOApplication* TBridge::GetApplication2() {
  return dynamic_cast<TKELVOApplication*>(Application2->GetFlashObject());
}
void TBridge::SetApplication2(TKELVOApplication* Value) { Application2->SetFlashObject(Value); }
bool TBridge::GetAdjacentNetwork() { return AdjacentNetwork->AsBoolean(); }
void TBridge::SetAdjacentNetwork(bool Value) { AdjacentNetwork->SetAsBoolean(Value); }
bool TBridge::GetRemoteNetwork() { return RemoteNetwork->AsBoolean(); }
void TBridge::SetRemoteNetwork(bool Value) { RemoteNetwork->SetAsBoolean(Value); }

TKelvoNetwork* TBridge::GetDestinationNetwork() {
  return dynamic_cast<TKelvoNetwork*>(DestinationNetwork->GetFlashObject());
}

// Choosing a network drops the route held in RouteNotInProject but leaves the eight addresses
// alone until ChangeBridgeAddress runs. Choosing none clears the addresses and does not touch
// RouteNotInProject.
void TBridge::SetDestinationNetwork(TKelvoNetwork* Value) {
  DestinationNetwork->SetFlashObject(Value);
  if (Value) RouteNotInProject.Drop();
  else ClearBridgeAddress();
}

void TBridge::HandleApplication1Change() { SetApplicationObject(GetApplication1()); }

void TBridge::HandleApplication2Change() { SetApplication2Object(GetApplication2()); }
