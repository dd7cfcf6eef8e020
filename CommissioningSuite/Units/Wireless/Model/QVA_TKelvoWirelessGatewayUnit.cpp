/*
 * Holds the gateway's model, the agent that translates between it and the server's parameter
 * texts, and the registration of both. On load the agent checks the texts, fills the unit's
 * application lists, resolves numbers to applications and networks, and decodes the route. Before
 * a save it writes the model back into the parameters and then lets ParametersAsRead restore what
 * the user left alone. A route that leads to no network of the project bypasses the model:
 * RouteNotInProject keeps its text from load to save. The number 255 stands for a missing
 * application throughout.
 */
#include "QVA_TKelvoWirelessGatewayUnit.h"

#include <vector>

#include "QVA_Exception.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_MarloAttributes.h"
#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TcdBridgeForwardingRoute.h"

QVA_REGISTER_CLASS(TKelvoWirelessGatewayUnit);
QVA_UNIT_CONSTRUCTOR(TKelvoWirelessGatewayUnit);
QVA_REGISTER_CLASS(TKelvoWGUnitNoSynchroniseToWired);
QVA_UNIT_CONSTRUCTOR(TKelvoWGUnitNoSynchroniseToWired);
QVA_REGISTER_CLASS(TKelvoWGUnitNoRepeatSALTransmission);
QVA_UNIT_CONSTRUCTOR(TKelvoWGUnitNoRepeatSALTransmission);
QVA_REGISTER_CLASS(TKelvoWirelessGatewayMarloAgent);

namespace {

constexpr const char* AllApplicationsText = "All Applications";
constexpr const char* NoApplicationText = "None";
// The parameter carries six entries, one fewer than the unit's RouteEntryCount, so the unit's last
// entry is neither read from it nor written to it.
constexpr int RouteParameterEntries = 6;

int32_t GatewayNumberOf(TKELVOApplication* Application) { return Application ? Application->GetAddressAsInteger() : 255; }

// The text for 255 comes from the caller because the same number means all applications in the
// first place and none in the second. No application at all gives an empty text.
std::string ApplicationText(TKELVOApplication* Application, const char* Text255) {
  if (!Application) return std::string();
  if (Application->GetAddressAsInteger() == 255) return Text255;
  return Application->TagName->GetAsString();
}

// Makes a stand-alone application 255 that is not added to the network's applications; the unit
// that asks for it must free it.
TKELVOApplication* SpecialApplication(TFlashWorkSpace* WorkSpace, const char* Text) {
  auto* application = NewFlash<TKELVOApplication>(WorkSpace);
  application->SetAddressAsInteger(255);
  application->TagName->SetAsString(Text);
  return application;
}

// Null when Own is null or belongs to no project, so callers can also use it to test whether a
// number names a project network.
TKelvoNetwork* ProjectNetwork(TKelvoNetwork* Own, int32_t Number) {
  TProject* project = Own ? Own->Project() : nullptr;
  return project ? project->Networks->NetworkByNetworkNumber(Number) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------
// The unit

TKelvoWirelessGatewayUnit::TKelvoWirelessGatewayUnit(TFlashWorkSpace* AWorkSpace) : TKelvoWirelessUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  TCollectionManager* cm = GetCollectionManager();
  RemoteNetworks = new TKelvoNetworksReferenceCollection(cm, "RemoteNetworks");
  Application1 = new TObjectReferenceAttribute(am, "Application1");
  // Carries each change of the reference over to the unit's application object, which the display
  // texts read. Application2 does the same for the second one.
  Application1->OnAttributeChange = [this](TObject*) { SetApplicationObject(GetApplication1()); };
  Application2 = new TObjectReferenceAttribute(am, "Application2");
  Application2->OnAttributeChange = [this](TObject*) { SetApplication2Object(GetApplication2()); };
  AdjacentNetwork = new TBooleanAttribute(am, "AdjacentNetwork");
  SynchroniseToWired = new TBooleanAttribute(am, "SynchroniseToWired");
  RemoteNetwork = new TBooleanAttribute(am, "RemoteNetwork");
  for (int i = 0; i < RouteEntryCount; ++i) BridgeAddress[i] = new TIntegerAttribute(am, "BridgeAddress" + IntToStr(i));
  DestinationNetwork = new TObjectReferenceAttribute(am, "DestinationNetwork");
  StatusMonitorApplication = new TObjectReferenceAttribute(am, "StatusMonitorApplication");
  Applications1 = new TKELVOReferenceApplicationManager(cm, "Applications1");
  Applications2 = new TKELVOReferenceApplicationManager(cm, "Applications2");
  // Both lists sort by tag name through CompareText, which ignores letter case.
  for (TKELVOReferenceApplicationManager* list : {Applications1, Applications2}) {
    list->OnCompare = [](TCustomFlashObject* A, TCustomFlashObject* B, int& Position) {
      auto* a = dynamic_cast<TKELVOApplication*>(A);
      auto* b = dynamic_cast<TKELVOApplication*>(B);
      if (a && b) Position = CompareText(a->TagName->GetAsString(), b->TagName->GetAsString());
    };
    list->SetSortStyle(fcsCustom);
  }
  // One object for each list, since the two show the application 255 under different names.
  FAllApplications = SpecialApplication(AWorkSpace, AllApplicationsText);
  FNoApplication = SpecialApplication(AWorkSpace, NoApplicationText);
}

TKelvoWirelessGatewayUnit::~TKelvoWirelessGatewayUnit() {
  // The attributes outlive this class's part of the object while they are freed.
  Application1->OnAttributeChange = nullptr;
  Application2->OnAttributeChange = nullptr;
  // The handlers are already detached, so clearing the references no longer clears the application
  // objects; that is done explicitly below. References, lists and application objects must all let
  // go of the two special applications before these are freed.
  for (TObjectReferenceAttribute* a : {Application1, Application2}) a->SetFlashObject(nullptr);
  Applications1->Clear();
  Applications2->Clear();
  SetApplicationObject(nullptr);
  SetApplication2Object(nullptr);
  FAllApplications->Free();
  FNoApplication->Free();
}

std::string TKelvoWirelessGatewayUnit::DisplayPrimaryApplication() {
  return ApplicationText(GetApplicationObject(), AllApplicationsText);
}

std::string TKelvoWirelessGatewayUnit::DisplaySecondaryApplication() {
  return ApplicationText(GetApplication2Object(), NoApplicationText);
}

void TKelvoWirelessGatewayUnit::Init() {
  LoadApplications();
  LoadRemoteNetworks();
}

// Adds only applications whose number the list lacks, so repeated calls make no duplicates. The
// network's own application 255 is replaced by Special: with 56 and 255 in the network,
// Applications1 gets application 56 and FAllApplications. Without a network the list stays as it
// is.
void TKelvoWirelessGatewayUnit::FillApplicationList(TKELVOReferenceApplicationManager* List,
                                                    TKELVOApplication* Special) {
  TKelvoNetwork* network = GetNetwork();
  if (!network) return;
  for (int i = 0; i < network->Applications->GetCount(); ++i) {
    TKELVOApplication* application = network->Applications->GetItem(i);
    const int32_t number = application->GetAddressAsInteger();
    if (List->ApplicationByAddress(number, false)) continue;
    List->Append(number == 255 ? Special : application);
  }
}

void TKelvoWirelessGatewayUnit::LoadApplications() {
  // Never emptied: the chosen applications must stay in their lists.
  FillApplicationList(Applications1, FAllApplications);
  FillApplicationList(Applications2, FNoApplication);
}

void TKelvoWirelessGatewayUnit::LoadRemoteNetworks() {
  ::LoadRemoteNetworks(GetNetwork(), GetAddressAsInteger(), RemoteNetworks);
}

TKelvoNetwork* TKelvoWirelessGatewayUnit::GetReachedNetwork() {
  return ProjectNetwork(GetNetwork(), GetAddressAsInteger());
}

// Null when the reference is empty or holds an object that is not an application.
TKELVOApplication* TKelvoWirelessGatewayUnit::GetApplication1() {
  return dynamic_cast<TKELVOApplication*>(Application1->GetFlashObject());
}
void TKelvoWirelessGatewayUnit::SetApplication1(TKELVOApplication* Value) { Application1->SetFlashObject(Value); }
TKELVOApplication* TKelvoWirelessGatewayUnit::GetApplication2() {
  return dynamic_cast<TKELVOApplication*>(Application2->GetFlashObject());
}
void TKelvoWirelessGatewayUnit::SetApplication2(TKELVOApplication* Value) { Application2->SetFlashObject(Value); }
bool TKelvoWirelessGatewayUnit::GetAdjacentNetwork() { return AdjacentNetwork->AsBoolean(); }
void TKelvoWirelessGatewayUnit::SetAdjacentNetwork(bool Value) { AdjacentNetwork->SetAsBoolean(Value); }
bool TKelvoWirelessGatewayUnit::GetSynchroniseToWired() { return SynchroniseToWired->AsBoolean(); }
void TKelvoWirelessGatewayUnit::SetSynchroniseToWired(bool Value) { SynchroniseToWired->SetAsBoolean(Value); }
bool TKelvoWirelessGatewayUnit::GetRemoteNetwork() { return RemoteNetwork->AsBoolean(); }
void TKelvoWirelessGatewayUnit::SetRemoteNetwork(bool Value) { RemoteNetwork->SetAsBoolean(Value); }

int32_t TKelvoWirelessGatewayUnit::GetBridgeAddress(int Index) {
  QVAAssert(Index >= 0 && Index < RouteEntryCount, "Route entry index out of range");
  return BridgeAddress[Index]->AsInteger();
}

void TKelvoWirelessGatewayUnit::SetBridgeAddress(int Index, int32_t Value) {
  QVAAssert(Index >= 0 && Index < RouteEntryCount, "Route entry index out of range");
  BridgeAddress[Index]->SetAsInteger(Value);
}

TKelvoNetwork* TKelvoWirelessGatewayUnit::GetDestinationNetwork() {
  return dynamic_cast<TKelvoNetwork*>(DestinationNetwork->GetFlashObject());
}

// A network drops the kept route but leaves the entries alone; ChangeBridgeAddress has to be
// called to find the new ones. Null sets the entries to -1 and leaves a kept route in place.
void TKelvoWirelessGatewayUnit::SetDestinationNetwork(TKelvoNetwork* Value) {
  DestinationNetwork->SetFlashObject(Value);
  if (Value) RouteNotInProject.Drop();
  else ClearBridgeAddress();
}

TKELVOApplication* TKelvoWirelessGatewayUnit::GetStatusMonitorApplication() {
  return dynamic_cast<TKELVOApplication*>(StatusMonitorApplication->GetFlashObject());
}
void TKelvoWirelessGatewayUnit::SetStatusMonitorApplication(TKELVOApplication* Value) {
  StatusMonitorApplication->SetFlashObject(Value);
}

// With -1 in entry 0, WriteGatewayParameters takes the unit as not forwarding.
void TKelvoWirelessGatewayUnit::ClearBridgeAddress() {
  for (int i = 0; i < RouteEntryCount; ++i) SetBridgeAddress(i, -1);
}

// The destination must be set first, as the search runs from the unit's network to it.
void TKelvoWirelessGatewayUnit::ChangeBridgeAddress() {
  RouteNotInProject.Drop();
  ClearBridgeAddress();
  TForwardingRoute route{};
  // Entries the search leaves are 0, as the route was made.
  BuildForwardingRoute(GetNetwork(), GetDestinationNetwork(), GetAddressAsInteger(), route);
  for (int i = 0; i < RouteEntryCount; ++i) SetBridgeAddress(i, route[i]);
}

// ---------------------------------------------------------------------------
// The agent

TKelvoWirelessGatewayMarloAgent::TKelvoWirelessGatewayMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  ApplicationConnectEnabled = new TBooleanMarloAttribute(am, "ApplicationConnectEnabled", std::string(), true);
  SynchroniseToWired = new TBooleanMarloAttribute(am, "SynchroniseToWired", std::string(), true);
  ForwardingMode = new TBooleanMarloAttribute(am, "ForwardingMode", std::string(), true);
  ForwardingRoute = new TMarloAttribute(am, "ForwardingRoute", std::string(), true);
  StatusMonitorApplication = new TMarloAttribute(am, "StatusMonitorApplication", std::string(), true);
}

TKelvoWirelessGatewayUnit* TKelvoWirelessGatewayMarloAgent::GetKelvoUnit() {
  auto* unit = dynamic_cast<TKelvoWirelessGatewayUnit*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TKelvoWirelessGatewayUnit");
  return unit;
}

// Examples: "56" becomes "56 255", an empty text becomes "255 255", and numbers after the second
// are dropped.
void TKelvoWirelessGatewayMarloAgent::FormatMarloApplication() {
  const std::vector<int32_t> numbers = ServerNumbers("Application", Application->GetAsString(), 0, 255);
  Application->SetAsString(IntToStr(numbers.size() > 0 ? numbers[0] : 255) + " " +
                           IntToStr(numbers.size() > 1 ? numbers[1] : 255));
}

// The returned numbers are not used here; the calls are made for the check against 0 to 255, ahead
// of any change to the model.
void TKelvoWirelessGatewayMarloAgent::CheckServerValues() {
  TKelvoWirelessUnitMarloAgent::CheckServerValues();
  ServerNumbers("Application", Application->GetAsString(), 0, 255);
  ServerNumbers("ForwardingRoute", ForwardingRoute->GetAsString(), 0, 255);
  ServerNumbers("StatusMonitorApplication", StatusMonitorApplication->GetAsString(), 0, 255);
}

// Returns the entry of the unit's own list rather than the network's application, so that 255
// gives the special object. With "56", index 1 finds no number, falls back to 255 and looks it up
// in Applications2, where it stands for none.
TKELVOApplication* TKelvoWirelessGatewayMarloAgent::ApplicationChoice(int Index) {
  TKelvoWirelessGatewayUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit->GetNetwork();
  QVAAssert(network != nullptr, "Assertion failure");
  const std::vector<int32_t> numbers = ServerNumbers("Application", Application->GetAsString(), 0, 255);
  const int32_t number = Index < static_cast<int>(numbers.size()) ? numbers[Index] : 255;
  TKELVOReferenceApplicationManager* list = Index == 0 ? unit->Applications1 : unit->Applications2;
  if (TKELVOApplication* found = list->ApplicationByAddress(number, false)) return found;
  // The result is ignored on purpose: the call makes the application in the network, the reload
  // brings it into the unit's lists, and the second lookup finds the entry there.
  network->Applications->ApplicationByAddress(number, true);
  unit->LoadApplications();
  return list->ApplicationByAddress(number, false);
}

TKELVOApplication* TKelvoWirelessGatewayMarloAgent::GetApplication1() { return ApplicationChoice(0); }
TKELVOApplication* TKelvoWirelessGatewayMarloAgent::GetApplication2() { return ApplicationChoice(1); }

// The order matters: the checks run first, then the lists are filled, the model is set, and the
// parameters are remembered last.
void TKelvoWirelessGatewayMarloAgent::AfterLoadProgrammingInformation() {
  // Checks every value before the model changes.
  TKelvoWirelessUnitMarloAgent::AfterLoadProgrammingInformation();
  TKelvoWirelessGatewayUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = unit->GetNetwork();
  QVAAssert(network != nullptr, "Assertion failure");
  unit->Init();
  unit->SetApplication1(GetApplication1());
  unit->SetApplication2(GetApplication2());
  unit->SetAdjacentNetwork(ApplicationConnectEnabled->AsBoolean());
  unit->SetSynchroniseToWired(SynchroniseToWired->AsBoolean());
  // Stays 0 unless a forwarding route reaches a network of the project; the steps below treat 0 as
  // no destination.
  int32_t destination = 0;
  const std::vector<int32_t> route = ServerNumbers("ForwardingRoute", ForwardingRoute->GetAsString(), 0, 255);
  if (ForwardingMode->AsBoolean()) {
    // The first number is the depth-and-count byte.
    for (int i = 0; i < RouteParameterEntries; ++i) {
      // Skips the first number and reads a missing one as 0. With networks 12 and 40 in the
      // project, "27 12 40 255 255 255 255" gives the entries 12, 40 and then -1.
      const int32_t v = i + 1 < static_cast<int>(route.size()) ? route[i + 1] : 0;
      if (ProjectNetwork(network, v)) unit->SetBridgeAddress(i, v);
      else if (v == 255) unit->SetBridgeAddress(i, -1);
    }
    // The destination is the last network before the first entry that names none in the project.
    // For entries 12, 40, -1 it becomes 12, then 40, and the loop stops at -1.
    for (int j = 0; j < TKelvoWirelessGatewayUnit::RouteEntryCount; ++j) {
      const int32_t entry = unit->GetBridgeAddress(j);
      if (entry == 0 || !ProjectNetwork(network, entry)) break;
      destination = entry;
    }
  }
  unit->SetRemoteNetwork(destination != 0);
  // Passing null also resets the entries set above to -1, so a route without a destination leaves
  // nothing half filled.
  unit->SetDestinationNetwork(destination != 0 ? ProjectNetwork(network, destination) : nullptr);
  // Without a destination the model holds no route: the unit's own is kept,
  // with whether it forwards along it.
  if (destination == 0 && !Trim(ForwardingRoute->GetAsString()).empty()) {
    const bool forwarding = ForwardingMode->AsBoolean();
    // A forwarding route starts with its depth-and-count byte.
    const std::vector<int32_t> hops(forwarding && !route.empty() ? route.begin() + 1 : route.end(), route.end());
    // The whole text is kept, including the first byte. The hops leave that byte out, and when the
    // unit does not forward they are empty.
    unit->RouteNotInProject.Keep(ForwardingRoute->GetAsString(), hops, forwarding);
  } else {
    unit->RouteNotInProject.Drop();
  }
  // An empty text is treated as 255, so the lookup below has a number to work with.
  if (Trim(StatusMonitorApplication->GetAsString()).empty()) StatusMonitorApplication->SetAsString("255");
  const std::vector<int32_t> monitor =
      ServerNumbers("StatusMonitorApplication", StatusMonitorApplication->GetAsString(), 0, 255);
  // True makes the application in the network if it is missing, as ApplicationChoice does for the
  // other two.
  unit->SetStatusMonitorApplication(network->Applications->ApplicationByAddress(monitor.empty() ? 255 : monitor[0], true));
  // Comes last because the function passed here writes the parameters from the model, which must
  // hold all its loaded values by then.
  unit->ParametersAsRead.Remember(ModelParameters(), [this] {
    WriteRadioParameters();
    WriteGatewayParameters();
  });
}

// Remember and KeepUneditedMarks both work on this list. A parameter that the write methods start
// to set must be added here too, or it takes no part in keeping unedited values.
std::vector<TQVAAttribute*> TKelvoWirelessGatewayMarloAgent::ModelParameters() {
  return {HouseCode,        PropagateCollisions,       UseSecurity,          RepeatSALTransmission,
          RepeaterKind,     MaxTransmitAttempts,       MaxAvoidanceCollisions, MaxPacketCollisions,
          LockFlag,         Application,               ApplicationConnectEnabled, SynchroniseToWired,
          ForwardingMode,   ForwardingRoute,           StatusMonitorApplication};
}

void TKelvoWirelessGatewayMarloAgent::BeforeSaveProgrammingInformation() {
  // The base class and WriteGatewayParameters must both have written their values before the
  // unedited ones are sorted out below.
  TKelvoWirelessUnitMarloAgent::BeforeSaveProgrammingInformation();
  WriteGatewayParameters();
  // What the user left as it was goes back as the unit held it; what a
  // changes-only save sends stays as marked.
  GetKelvoUnit()->ParametersAsRead.KeepUneditedMarks(ModelParameters());
}

// Turns the model into the parameter texts. It runs before a save and also from the function given
// to Remember, so it should depend on nothing but the unit.
void TKelvoWirelessGatewayMarloAgent::WriteGatewayParameters() {
  TKelvoWirelessGatewayUnit* unit = GetKelvoUnit();
  Application->SetAsString(IntToStr(GatewayNumberOf(unit->GetApplication1())) + " " +
                           IntToStr(GatewayNumberOf(unit->GetApplication2())));
  ApplicationConnectEnabled->SetAsBoolean(unit->GetAdjacentNetwork());
  SynchroniseToWired->SetAsBoolean(unit->GetSynchroniseToWired());
  // The first entry alone decides: -1 means no route, anything from 0 up means forwarding.
  const bool forwarding = unit->GetBridgeAddress(0) >= 0;
  ForwardingMode->SetAsBoolean(forwarding);
  // Becomes the one-based place of the first unused entry and stays 0 when all six are in use.
  int32_t depth = 0;
  std::string route;
  for (int i = 0; i < RouteParameterEntries; ++i) {
    const int32_t entry = unit->GetBridgeAddress(i);
    // Both 0 and -1 count as unused and are written as 255.
    if (entry > 0) {
      route += IntToStr(entry) + " ";
    } else {
      route += "255 ";
      if (depth == 0) depth = i + 1;
    }
  }
  // Entries 12 and 40 followed by zeros give depth 3 and the byte 3 + 8 * 3 = 27, so the text is
  // "27 12 40 255 255 255 255 ". Without forwarding there is no leading byte, just six times 255.
  ForwardingRoute->SetAsString(forwarding ? IntToStr(GetDepthAndCountByte(depth)) + " " + route : route);
  // Must follow the lines above: the model has no entries for a kept route, so they have just
  // written forwarding off and an empty route, which the kept mode and text now replace.
  if (unit->RouteNotInProject.Kept()) {
    ForwardingMode->SetAsBoolean(unit->RouteNotInProject.Forwarding());
    ForwardingRoute->SetAsString(unit->RouteNotInProject.Text());
  }
  StatusMonitorApplication->SetAsString(IntToStr(GatewayNumberOf(unit->GetStatusMonitorApplication())));
}

void RegisterWirelessGatewayModel() {
  static const bool registered = [] {
    // Every code the gateway's dialog opens for is a gateway: the later
    // generations' codes share the firmware classes of the first.
    for (const char* code : {"AIRGW5N", "AIRGW5F", "AIRGW5xN", "AIRGW5xF", "AIRGW5XN", "AIRGW5XF"}) {
      // The firmware version selects the class: a unit with 1.3.0 becomes a
      // TKelvoWGUnitNoRepeatSALTransmission, whichever of the six codes it reports.
      UnitTypeFactory().RegisterUnitType(code, TKelvoWGUnitNoSynchroniseToWired::StaticClass(), "0", "1.1.0");
      UnitTypeFactory().RegisterUnitType(code, TKelvoWGUnitNoRepeatSALTransmission::StaticClass(), "1.2.0", "1.4.91");
      UnitTypeFactory().RegisterUnitType(code, TKelvoWirelessGatewayUnit::StaticClass(), "1.4.92", "9");
    }
    // One agent class serves all three models, which differ only in the virtual methods that say
    // what they support. Each model is registered with it by name.
    for (TClass model : {TKelvoWGUnitNoSynchroniseToWired::StaticClass(),
                         TKelvoWGUnitNoRepeatSALTransmission::StaticClass(), TKelvoWirelessGatewayUnit::StaticClass()})
      MarloAgentFactory().RegisterAgent(model, TKelvoWirelessGatewayMarloAgent::StaticClass());
    return true;
  }();
  (void)registered;
}
