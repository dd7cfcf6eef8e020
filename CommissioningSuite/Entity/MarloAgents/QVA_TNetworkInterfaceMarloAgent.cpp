/*
 * Writes a network's interface and its properties to the server's database. Saving an interface
 * optionally creates its record, sends type and address, and then saves the relevant properties,
 * each through its own agent. A property agent creates its record when needed and writes name and
 * value, taking a separate route for user name and password so that the feedback log shows a mask.
 * Creation relies on the parent's OID, so a network must exist before its interface, and an
 * interface before its properties.
 */
#include "QVA_TNetworkInterfaceMarloAgent.h"

#include "Commands/DatabaseCommands.h"
#include "QVA_Log.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_Tick.h"

namespace {
// Its initialiser registers the agents during static initialisation; the local static in the
// function keeps later calls from repeating it.
const bool NetworkInterfaceAgentsRegistered = (RegisterNetworkInterfaceAgents(), true);
}  // namespace

void RegisterNetworkInterfaceAgents() {
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TNetworkInterface::StaticClass(), TNetworkInterfaceMarloAgent::StaticClass());
    factory.RegisterAgent(TNetworkInterfaceProperty::StaticClass(),
                          TNetworkInterfacePropertyMarloAgent::StaticClass());
    factory.RegisterVerb("CreateInterface");
    factory.RegisterVerb("CreateProperty");
    return true;
  }();
  (void)registered;
}

// ---------------------------------------------------------------------------

TNetworkInterface* TNetworkInterfaceMarloAgent::NetworkInterface() {
  auto* networkInterface = dynamic_cast<TNetworkInterface*>(AgentObject);
  if (!networkInterface) throw EInvalidCast("Invalid class typecast");
  return networkInterface;
}

void TNetworkInterfaceMarloAgent::AgentSave(const TVerbs& Verbs) {
  TNetworkInterface* networkInterface = NetworkInterface();
  if (IsInVerbs("CreateInterface", Verbs)) {
    TKelvoNetwork* network = networkInterface->Network();
    QVAAssert(network != nullptr, "An interface to create belongs to a network");
    // The leading "!" marks a path that starts from an OID rather than from an address.
    MarloAdd("!" + network->GetOID(), "Interface");
  }
  UpdateMarloValue("InterfaceType", networkInterface->GetInterfaceTypeAsMarloString(), true);
  UpdateMarloValue("InterfaceAddress", networkInterface->InterfaceAddress->GetAsString(), true);
  // Properties come last because a new one is added under the interface's OID.
  SaveProperties();
}

void TNetworkInterfaceMarloAgent::SaveProperties() {
  TNetworkInterface* networkInterface = NetworkInterface();
  if (networkInterface->GetInterfaceType() != nitKVTI) return;
  for (int i = 0; i < networkInterface->Property->GetCount(); ++i) {
    TNetworkInterfaceProperty* property = networkInterface->Property->GetItem(i);
    const std::string name = property->PropertyName->GetAsString();
    // Properties with other names are passed over without an error. The save carries no verb, so a
    // record is created only for a property whose OID is blank.
    if (name == "number" || name == "username" || name == "password") property->StorageSave();
  }
}

// ---------------------------------------------------------------------------

TNetworkInterfaceProperty* TNetworkInterfacePropertyMarloAgent::NetworkInterfaceProperty() {
  auto* property = dynamic_cast<TNetworkInterfaceProperty*>(AgentObject);
  if (!property) throw EInvalidCast("Invalid class typecast");
  return property;
}

bool TNetworkInterfacePropertyMarloAgent::IsSecretProperty(const std::string& Name) {
  return Name == "username" || Name == "password";
}

void TNetworkInterfacePropertyMarloAgent::AgentSave(const TVerbs& Verbs) {
  TNetworkInterfaceProperty* property = NetworkInterfaceProperty();
  if (IsInVerbs("CreateProperty", Verbs) || property->OIDIsBlank()) {
    auto* owner = dynamic_cast<TNetworkInterface*>(property->GetParent());
    QVAAssert(owner != nullptr, "A property to create belongs to an interface");
    MarloAdd("!" + owner->GetOID(), "Property");
  }
  const std::string name = property->PropertyName->GetAsString();
  UpdateMarloValue("Name", name, true);
  if (IsSecretProperty(name))
    UpdateSecretValue(property->Value->GetAsString());
  else
    UpdateMarloValue("Value", property->Value->GetAsString(), true);
}

void TNetworkInterfacePropertyMarloAgent::UpdateSecretValue(const std::string& Value) {
  TMarloObject* object = MarloObject();
  TmrcDBSet command(Marlo());
  // The OID is preferred, and the address path serves an object that has none yet. An OID of abc
  // gives "!abc/Value".
  command.Path = (object->OIDIsBlank() ? object->GetAddressAsPath() : "!" + object->GetOID()) + "/Value";
  command.Value = Value;
  // The log takes no line while the command is out, so neither the line
  // sent nor anything echoed back can carry the value into it; the masked
  // line stands in for what was sent.
  TZippedLog& log = LogManager().GetLog();
  // Read before the pause, so that the masked line is added only if the log was active to begin
  // with.
  const bool logging = log.GetActive();
  uint8_t result = TMarloCommand::ceNotCompleted;
  log.Pause();
  try {
    result = command.CommandExecute();
  } catch (...) {
    // Without this, an exception from the command would leave the log paused for everything that
    // follows.
    log.Unpause();
    throw;
  }
  // The pause must end before the masked line is added, or the log would not take it.
  log.Unpause();
  if (logging)
    log.Add(Format("TX (%.8d):", int32_t(GetTickCount())) + "&4[" + IntToStr(command.CommandID) + "]dbset " +
            command.Path + " " + InterfaceSecretMask);
  // Checked after logging, so a command that returns a failure still leaves its masked line. One
  // that throws leaves none.
  if (result != TMarloCommand::ceCompleted) throw EFlashPersistenceException("Failed to set Value");
}
