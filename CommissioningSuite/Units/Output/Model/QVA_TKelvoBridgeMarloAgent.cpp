/*
 * Carries a bridge's settings between the stored parameters and the TBridge model. After a load,
 * the two application numbers pick application objects, the flags are copied, and the route
 * numbers fill the hop slots from which the destination network is found. Before a save the same
 * values travel back into the attributes. The two directions share RouteNotInProject: a load parks
 * a route there that leads to no network of the project, and the save writes that text back
 * instead of the model's slots. RegisterBridgeModel ties type codes to model classes, and those
 * classes to this agent.
 */
#include "QVA_TKelvoBridgeMarloAgent.h"

#include <string>
#include <vector>

#include "QVA_ServerValues.h"
#include "QVA_SysUtils.h"
#include "QVA_TBridge.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TcdBridgeForwardingRoute.h"

QVA_REGISTER_CLASS(TKelvoBridgeMarloAgent);

namespace {

// The numbers of a parameter; one that is no number or no network or
// application number fails the load, as for every unit.
std::vector<int32_t> Numbers(TQVAAttribute* Parameter) {
  return ServerNumbers(Parameter->GetName(), Parameter->GetAsString(), 0, 255);
}

// A list that is too short yields Default, so callers need no length check: with the single number
// 56, index 1 and default 255 give 255.
int32_t NumberAt(const std::vector<int32_t>& Numbers, size_t Index, int32_t Default) {
  return Index < Numbers.size() ? Numbers[Index] : Default;
}

// An empty hop is 0 in the model but 255 in the stored text: 0 and -1 become 255, while 12 stays
// 12.
int32_t FFIfNegativeOrZero(int32_t Value) { return Value <= 0 ? 255 : Value; }

// No application is written as 255, the same number a missing one is read as.
int32_t AddressOf(TKELVOApplication* Application) { return Application ? Application->GetAddressAsInteger() : 255; }

}  // namespace

TKelvoBridgeMarloAgent::TKelvoBridgeMarloAgent() {
  TAttributeManager* am = GetAttributeManager();
  ApplicationConnectEnabled = new TBooleanMarloAttribute(am, "ApplicationConnectEnabled", std::string(), true);
  BridgeCount = new TIntegerMarloAttribute(am, "BridgeCount", std::string(), true);
  BridgeAddress = new TMarloAttribute(am, "BridgeAddress", std::string(), true);
  Burden = new TBooleanMarloAttribute(am, "Burden", std::string(), true);
  ClockGenEnable = new TBooleanMarloAttribute(am, "ClockGenEnable", std::string(), true);
}

TBridge* TKelvoBridgeMarloAgent::GetKelvoUnit() {
  auto* unit = dynamic_cast<TBridge*>(AgentObject);
  QVAAssert(unit != nullptr, "FlashObject is not TBridge");
  return unit;
}

// Looks the address up in the list that belongs to Index and adds an entry when there is none, so
// this getter can change the unit's lists.
TKELVOApplication* TKelvoBridgeMarloAgent::ApplicationChoice(int Index) {
  TBridge* unit = GetKelvoUnit();
  QVAAssert(unit->GetNetwork() != nullptr, "Bridge has no network");
  const int32_t address = NumberAt(Numbers(Application), Index, 255);
  TKELVOApplicationManager* choices = Index == 0 ? unit->Applications1 : unit->Applications2;
  if (TKELVOApplication* found = choices->FindApplicationByAddress(address)) return found;
  // A choice made for the dialog; the server keeps only the address.
  TKELVOApplication* made = choices->Add();
  made->SetAddressAsInteger(address);
  // 255 means opposite things in the two places: all applications for the first, no application
  // for the second. The text "56" therefore gives application 56 and then the no-application
  // entry.
  made->TagName->SetAsString(address == 255 ? std::string(Index == 0 ? AllApplicationsText : NoApplicationText)
                                            : StandardKelvoApplications().GetApplicationName(address));
  return made;
}

TKELVOApplication* TKelvoBridgeMarloAgent::GetApplication1() { return ApplicationChoice(0); }

TKELVOApplication* TKelvoBridgeMarloAgent::GetApplication2() { return ApplicationChoice(1); }

// Pads or cuts the list to two numbers: "56" becomes "56 255", and a third number is dropped.
void TKelvoBridgeMarloAgent::FormatMarloApplication() {
  const std::vector<int32_t> numbers = Numbers(Application);
  Application->SetAsString(IntToStr(NumberAt(numbers, 0, 255)) + " " + IntToStr(NumberAt(numbers, 1, 255)));
}

void TKelvoBridgeMarloAgent::AfterLoadProgrammingInformation() {
  // Read before the project changes, so a refused route writes nothing.
  const std::vector<int32_t> route = Numbers(BridgeAddress);
  TKelvoUnitMarloAgent::AfterLoadProgrammingInformation();
  TBridge* unit = GetKelvoUnit();
  // Init comes before the setters, so that it cannot undo values just loaded.
  unit->Init();
  unit->SetApplication1(GetApplication1());
  unit->SetApplication2(GetApplication2());
  unit->SetAdjacentNetwork(ApplicationConnectEnabled->AsBoolean());
  unit->SetRemoteNetwork(BridgeCount->AsInteger() > 0);
  // Slots beyond the end of the stored list are set to 0, so no hop of an earlier route stays
  // behind.
  for (int i = 0; i < ForwardingRouteLength; ++i) unit->SetBridgeAddress(i, NumberAt(route, i, 0));
  // The destination is the last hop of the route that names a network.
  TKelvoNetwork* own = unit->GetNetwork();
  // Without a network or project the search below does not run and the destination stays null.
  TProject* project = own ? own->Project() : nullptr;
  TKelvoNetwork* destination = nullptr;
  // The search ends at the first 0 or unknown number. With networks 12 and 30 in the project and
  // no network 255, the slots 12, 30, 255 give 30; if the first hop is unknown, there is no
  // destination.
  for (int i = 0; i < ForwardingRouteLength && project; ++i) {
    const int32_t number = unit->GetBridgeAddress(i);
    TKelvoNetwork* hop = number == 0 ? nullptr : project->Networks->NetworkByNetworkNumber(number);
    if (!hop) break;
    destination = hop;
  }
  unit->SetDestinationNetwork(destination);
  // Without a destination the model holds no route: the unit's own is kept.
  if (!destination && !Trim(BridgeAddress->GetAsString()).empty())
    unit->RouteNotInProject.Keep(BridgeAddress->GetAsString(), route);
  else
    unit->RouteNotInProject.Drop();
  unit->SetHasBurden(Burden->AsBoolean());
  unit->SetClockGenEnable(ClockGenEnable->AsBoolean());
}

void TKelvoBridgeMarloAgent::BeforeSaveProgrammingInformation() {
  TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation();
  TBridge* unit = GetKelvoUnit();
  Application->SetAsString(IntToStr(AddressOf(unit->GetApplication1())) + " " +
                           IntToStr(AddressOf(unit->GetApplication2())));
  ApplicationConnectEnabled->SetAsBoolean(unit->GetAdjacentNetwork());
  std::string route;
  // Counts up to the last slot in use, gaps included: 12, 30 and then zeros give 2, while 12, 0,
  // 30 give 3.
  int32_t used = 0;
  for (int i = 0; i < ForwardingRouteLength; ++i) {
    const int32_t number = unit->GetBridgeAddress(i);
    route += IntToStr(FFIfNegativeOrZero(number)) + " ";
    if (number != 0 && number != 255) used = i + 1;
  }
  // A parked route wins over the built text, which would otherwise replace the unit's hops with
  // what the model holds.
  BridgeAddress->SetAsString(unit->RouteNotInProject.Kept() ? unit->RouteNotInProject.Text() : route);
  // Without a route the unit keeps the count it has.
  if (used > 0) BridgeCount->SetAsInteger(used);
  // Set after the value, so this line has the last word on whether the count is marked as edited.
  BridgeCount->Edited = used > 0;
  Burden->SetAsBoolean(unit->GetHasBurden());
  ClockGenEnable->SetAsBoolean(unit->GetClockGenEnable());
}

void RegisterBridgeModel() {
  // The initialiser of a static local runs once, which is what makes repeated calls harmless.
  static const bool registered = [] {
    TUnitTypeFactory& types = UnitTypeFactory();
    for (const char* code : {"LNKR1N", "LNKR1F"}) types.RegisterUnitType(code, TLnkr1::StaticClass(), "0", "9");
    for (const char* code : {"LNKR2N", "LNKR2F", "AIRGWYN", "AIRGWYF", "AIRGWY"})
      types.RegisterUnitType(code, TLnkr2::StaticClass(), "0", "9");
    TMarloAgentFactory& agents = MarloAgentFactory();
    agents.RegisterAgent(TLnkr1::StaticClass(), TKelvoBridgeMarloAgent::StaticClass());
    agents.RegisterAgent(TLnkr2::StaticClass(), TKelvoBridgeMarloAgent::StaticClass());
    return true;
  }();
  (void)registered;
}
