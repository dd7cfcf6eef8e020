// The agents of how a network is reached: the interface record with its type
// and address, and the properties a telephone interface needs (number, user
// name and password).
#pragma once

#include <string>

#include "QVA_TMarloAgent.h"

class TNetworkInterface;
class TNetworkInterfaceProperty;

// Shown in the feedback log in place of a property value that must not be
// read there.
inline constexpr const char* InterfaceSecretMask = "****";

class TNetworkInterfaceMarloAgent : public TMarloAgent {
  QVA_CLASS(TNetworkInterfaceMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // "CreateInterface" creates the record first.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;

  TNetworkInterface* NetworkInterface();
  // Only a telephone interface keeps properties on the server.
  void SaveProperties();
};

class TNetworkInterfacePropertyMarloAgent : public TMarloAgent {
  QVA_CLASS(TNetworkInterfacePropertyMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // "CreateProperty" or a blank OID create the record first.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;

  TNetworkInterfaceProperty* NetworkInterfaceProperty();
  // The user name and password of a telephone interface.
  static bool IsSecretProperty(const std::string& Name);

private:
  // Sends the value as any other, with the feedback log holding the mask
  // instead of the value.
  void UpdateSecretValue(const std::string& Value);
};

// Registers both agents and their verbs once.
void RegisterNetworkInterfaceAgents();
