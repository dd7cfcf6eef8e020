// Persistence through agents and verbs. A persistable object asks its
// workspace's agent factory for an agent made for its exact class; the agent
// loads, saves or deletes it as the verbs of the call say. An agent that is
// in live mode at the end of an operation stays with its object for the next.
#pragma once

#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TFlashObject.h"

class TFlashAgent;

// Verbs as callers write them: {"UnitAttributes", "ProgrammingParameters"}.
using TVerbs = std::vector<std::string>;

QVA_DECLARE_EXCEPTION(EFlashPersistenceException, Exception);

// True when some verb equals Verb exactly (case counts).
bool IsInVerbs(const std::string& Verb, const TVerbs& Verbs);
// The first verb that contains Name followed by "=" anywhere in it (case
// counts) gives Value: the text after that verb's first "=", at most 255
// characters. Value is untouched when no verb matches.
bool IsVarInVerbs(const std::string& Name, const TVerbs& Verbs, std::string& Value);

class TPersistableObject : public TIdentifiableObject {
  QVA_CLASS(TPersistableObject, TIdentifiableObject)
public:
  explicit TPersistableObject(TFlashWorkSpace* AWorkSpace = nullptr);
  // Frees the retained agent.
  ~TPersistableObject() override;

  virtual void StorageSave();
  virtual void StorageSave(const TVerbs& Verbs);
  // Always frees the agent, live or not.
  virtual void StorageDelete();
  virtual void StorageLoad(const TVerbs& Verbs);
  virtual void StorageLoad();

  // A new agent for this object's exact class, from the workspace's factory.
  TFlashAgent* GetAgent();
  TFlashAgent* GetRetainedAgent() const { return FRetainedAgent; }
  static bool IsInVerbs(const std::string& Verb, const TVerbs& Verbs) { return ::IsInVerbs(Verb, Verbs); }

private:
  // The retained agent, or a new one when there is none or it left live mode.
  TFlashAgent* TakeAgent();
  void AfterOperation(TFlashAgent* Agent);

  TFlashAgent* FRetainedAgent = nullptr;
};

// Agents are flash objects themselves (the server agents carry attributes
// named after server parameters); nothing accepts them, so they live in the
// memory workspace. Every operation does nothing here.
class TFlashAgent : public TFlashObject {
  QVA_CLASS(TFlashAgent, TFlashObject)
public:
  explicit TFlashAgent(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {}

  virtual void ValidateVerbs(const TVerbs&) {}
  virtual void AgentSave() { AgentSave(TVerbs()); }
  virtual void AgentSave(const TVerbs&) {}
  virtual void AgentDelete() {}
  virtual void AgentLoad() {}
  virtual void AgentLoad(const TVerbs&) {}
  virtual void AgentPartialLoad() {}

  static bool IsInVerbs(const std::string& Verb, const TVerbs& Verbs) { return ::IsInVerbs(Verb, Verbs); }
  static bool IsVarInVerbs(const std::string& Name, const TVerbs& Verbs, std::string& Value) {
    return ::IsVarInVerbs(Name, Verbs, Value);
  }

  TPersistableObject* AgentObject = nullptr;
  // When true at the end of an operation, the object keeps the agent.
  bool LiveAgentMode = false;
};

class TFlashAgentRegistration : public TBASEObject {
  QVA_CLASS(TFlashAgentRegistration, TBASEObject)
public:
  TClass ModelClass = nullptr;
  TClass AgentClass = nullptr;
};

// Model class to agent class, in registration order, and the list of
// registered verbs (kept only to refuse a verb registered twice).
class TFlashAgentFactory : public TObjectManager {
  QVA_CLASS(TFlashAgentFactory, TObjectManager)
public:
  // A second registration of the same model class is accepted and never reached.
  void RegisterAgent(TClass ModelClass, TClass AgentClass);
  // A verb already registered (letter case ignored) raises.
  void RegisterVerb(const std::string& Verb);
  // A new, complete agent for exactly this class (no inheritance), or nullptr.
  TFlashAgent* GetFlashAgent(TClass ModelClass);
  TFlashAgentRegistration* Add();
  TFlashAgentRegistration* GetItem(int Index) const { return GetItemAs<TFlashAgentRegistration>(Index); }

  TStringList Verbs;
};
