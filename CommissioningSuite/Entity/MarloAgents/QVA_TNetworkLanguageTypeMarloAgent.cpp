/*
 * Creates, updates and deletes a network's language entries in the project database. A save first
 * creates the entry if it has no OID or the verb asks for it, then writes identifier and text and
 * saves the project. The project is reached through the entry's network, and creation makes it
 * active before touching the database.
 */
#include "QVA_TNetworkLanguageTypeMarloAgent.h"

#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TLanguageType.h"
#include "QVA_TMarloAgentFactory.h"

TNetworkLanguageType* TNetworkLanguageTypeMarloAgent::NetworkLanguageType() {
  auto* entry = dynamic_cast<TNetworkLanguageType*>(AgentObject);
  if (!entry) throw EInvalidCast("Invalid class typecast");
  return entry;
}

TKelvoNetwork* TNetworkLanguageTypeMarloAgent::Network() { return NetworkLanguageType()->GetNetwork(); }

void TNetworkLanguageTypeMarloAgent::SetProjectActive() {
  TKelvoNetwork* network = Network();
  // Without a network or project this does nothing, and SaveProject behaves the same way; only
  // creation treats a missing network as an error.
  if (TProject* project = network ? network->Project() : nullptr) project->StorageLoad({"SetActive"});
}

void TNetworkLanguageTypeMarloAgent::SaveProject() {
  TKelvoNetwork* network = Network();
  if (TProject* project = network ? network->Project() : nullptr) project->StorageSave({"ProjectSave"});
}

void TNetworkLanguageTypeMarloAgent::CreateNetworkLanguageType() {
  TKelvoNetwork* network = Network();
  // The network's path is needed below, so creation stops before any command is sent.
  if (!network) throw EMarloAgent("The language entry belongs to no network");
  SetProjectActive();
  const std::string path = network->GetOIDAsMarloID();
  // The network's entries share one "Languages" container, so it is added only for the first of
  // them.
  if (!CommandDBGetExists(path, "Languages")) {
    std::string languagesOID;
    CommandDBAdd(path, "Languages", languagesOID);
  }
  MarloAdd(path + "/Languages", "Language");
}

void TNetworkLanguageTypeMarloAgent::AgentSave(const TVerbs& Verbs) {
  TNetworkLanguageType* entry = NetworkLanguageType();
  if (IsInVerbs("CreateNetworkLanguageType", Verbs) || entry->OIDIsBlank()) CreateNetworkLanguageType();
  UpdateMarloValue("ID", IntToStr(entry->GetIdentifier()), true);
  UpdateMarloValue("TagValue", entry->GetTagValue(), true);
  SaveProject();
}

void TNetworkLanguageTypeMarloAgent::AgentDelete() {
  TMarloAgent::AgentDelete();
  // Saved after the removal, so that the saved project no longer holds the entry.
  SaveProject();
}

void RegisterNetworkLanguageTypeAgent() {
  static const bool done = [] {
    MarloAgentFactory().RegisterAgent(TNetworkLanguageType::StaticClass(),
                                      TNetworkLanguageTypeMarloAgent::StaticClass());
    MarloAgentFactory().RegisterVerb("CreateNetworkLanguageType");
    return true;
  }();
  (void)done;
}

// Triggers the registration during static initialisation.
static const bool NetworkLanguageTypeAgentRegistered = (RegisterNetworkLanguageTypeAgent(), true);
