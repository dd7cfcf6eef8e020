/*
 * Stores applications in the project database and announces the default label language. A save
 * first creates the record if the OID is blank, then either broadcasts the language or writes the
 * description, runs the inherited save and saves the project. The project is reached through the
 * application's network, and without one the project save is skipped.
 */
#include "QVA_TKelvoApplicationMarloAgent.h"

#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TLanguageType.h"
#include "QVA_TMarloAgentFactory.h"

namespace {
// Initialising this constant registers the agent at program start. The static inside
// RegisterApplicationAgent makes further calls do nothing, whichever comes first.
const bool ApplicationAgentRegistered = (RegisterApplicationAgent(), true);

// The identifier of the language a network's default reference holds; -1
// for none.
int32_t DefaultLanguageOf(TKelvoNetwork* Network) {
  // The default may be held as either of two classes, so both casts are tried; a reference of
  // another class counts as none.
  TCustomFlashObject* language = Network ? Network->GetLanguageTypeDefault() : nullptr;
  if (auto* type = dynamic_cast<TLanguageType*>(language)) return type->GetIdentifier();
  if (auto* type = dynamic_cast<TNetworkLanguageType*>(language)) return type->GetIdentifier();
  return -1;
}
}  // namespace

void RegisterApplicationAgent() {
  static const bool registered = [] {
    TMarloAgentFactory& factory = MarloAgentFactory();
    factory.RegisterAgent(TKELVOApplication::StaticClass(), TKelvoApplicationMarloAgent::StaticClass());
    factory.RegisterVerb("CreateApplication");
    factory.RegisterVerb("SaveQMXLanguageToApplication");
    return true;
  }();
  (void)registered;
}

TKELVOApplication* TKelvoApplicationMarloAgent::KelvoApplication() {
  // A null AgentObject fails the cast too and ends in the same exception, so callers can use the
  // result unchecked.
  auto* application = dynamic_cast<TKELVOApplication*>(AgentObject);
  if (!application) throw EInvalidCast("Invalid class typecast");
  return application;
}

TProject* TKelvoApplicationMarloAgent::Project() {
  TKelvoNetwork* network = KelvoApplication()->Network();
  return network ? network->Project() : nullptr;
}

void TKelvoApplicationMarloAgent::SaveProject() {
  if (TProject* project = Project()) project->StorageSave({"ProjectSave"});
}

void TKelvoApplicationMarloAgent::AgentSave(const TVerbs& Verbs) {
  TKELVOApplication* application = KelvoApplication();
  // Creation comes before the verb is looked at, because the broadcast addresses the application
  // by its OID as well.
  if (application->OIDIsBlank()) {
    TKelvoNetwork* network = application->Network();
    QVAAssert(network != nullptr, "An application to create belongs to a network");
    // Stored, it is the installation's, whatever look-up made it.
    application->MadeByLookUp = false;
    MarloAdd("!" + network->GetOID(), "Application");
    UpdateMarloValue("Address", IntToStr(application->GetAddressAsInteger()), true);
  }
  // This verb ends the save here: no description, inherited save or project save follows, even if
  // the application was created just above.
  if (IsInVerbs("SaveQMXLanguageToApplication", Verbs)) {
    BroadcastQMXLanguageForApplication();
    return;
  }
  UpdateMarloValue("Description", application->GetDescription(), true);
  TMarloAgent::AgentSave(Verbs);
  SaveProject();
}

void TKelvoApplicationMarloAgent::AgentDelete() {
  // The project is saved after the deletion so that the save includes it.
  CommandDBDelete();
  SaveProject();
}

void TKelvoApplicationMarloAgent::BroadcastQMXLanguageForApplication() {
  TKELVOApplication* application = KelvoApplication();
  const int32_t language = DefaultLanguageOf(application->Network());
  // Only a negative number means no language; identifier 0 is sent like any other.
  if (language < 0) return;
  CommandApplicationLabel(GetApplicationTypeString(application), application->GetOIDAsMarloID(), IntToStr(language),
                          "0", "-", "SET_LANGUAGE", std::string());
}
