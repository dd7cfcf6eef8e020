/*
 * Lets objects load, save and delete themselves through agents that a factory creates according to
 * the object's class. Each storage operation takes an agent, runs it and hands it to
 * AfterOperation, which keeps a live agent for the next operation and frees any other. The object
 * thus owns at most one retained agent, which its destructor releases. Verbs are strings passed on
 * to the agent's load or save, either plain words or "name=value" pairs.
 */
#include "QVA_FlashAgent.h"

#include "QVA_CaughtExceptions.h"
#include "QVA_SysUtils.h"

namespace {
constexpr size_t MaxVerbValueLength = 255;
}

bool IsInVerbs(const std::string& Verb, const TVerbs& Verbs) {
  for (const std::string& v : Verbs)
    if (v == Verb) return true;
  return false;
}

bool IsVarInVerbs(const std::string& Name, const TVerbs& Verbs, std::string& Value) {
  const std::string key = Name + "=";
  for (const std::string& v : Verbs) {
    if (v.find(key) == std::string::npos) continue;
    // The value is what follows the first "=": "Mode=a=b" gives "a=b" for Mode. Longer values are
    // cut at 255 characters, and Value is left alone when nothing matches.
    Value = v.substr(v.find('=') + 1, MaxVerbValueLength);
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// TPersistableObject

TPersistableObject::TPersistableObject(TFlashWorkSpace* AWorkSpace) : TIdentifiableObject(AWorkSpace) {}

TPersistableObject::~TPersistableObject() {
  BeforeDestruction();
  TFlashAgent* agent = FRetainedAgent;
  // The link is cut on both sides before Free, so the agent cannot reach an object that is already
  // being destroyed.
  FRetainedAgent = nullptr;
  if (agent) {
    agent->AgentObject = nullptr;
    try {
      agent->Free();
    } catch (...) {
      // The agent's subscribers have been told; nothing may leave a destructor.
      ReportCaughtExceptionLater("Freeing the agent of " + ClassName());
    }
  }
}

TFlashAgent* TPersistableObject::GetAgent() {
  TFlashWorkSpace* ws = TCustomFlashObject::GetWorkSpace();
  TFlashAgentFactory* factory = ws ? ws->AgentFactory : nullptr;
  if (!factory) throw EFlashPersistenceException("No FlashAgent Factory, persistence operation not possible");
  TFlashAgent* agent = factory->GetFlashAgent(ClassType());
  if (!agent)
    throw EFlashPersistenceException(
        Format("%s: %s", "Flash Agent not found in Agent Factory", ClassName().c_str()));
  agent->AgentObject = this;
  return agent;
}

TFlashAgent* TPersistableObject::TakeAgent() {
  // A retained agent whose live mode has since been switched off is not reused; it is freed and a
  // new one is fetched.
  if (FRetainedAgent && !FRetainedAgent->LiveAgentMode) {
    TFlashAgent* old = FRetainedAgent;
    FRetainedAgent = nullptr;
    old->Free();
  }
  return FRetainedAgent ? FRetainedAgent : GetAgent();
}

void TPersistableObject::AfterOperation(TFlashAgent* Agent) {
  // The mode is read after the operation, so an agent that turns live while it works is kept as
  // well.
  if (Agent->LiveAgentMode) {
    FRetainedAgent = Agent;
    return;
  }
  FRetainedAgent = nullptr;
  Agent->Free();
}

void TPersistableObject::StorageLoad(const TVerbs& Verbs) {
  TFlashAgent* agent = TakeAgent();
  try {
    agent->AgentLoad(Verbs);
  } catch (...) {
    // A failed operation must settle the agent too, or one that is not live would leak; the
    // exception then goes on to the caller.
    AfterOperation(agent);
    throw;
  }
  AfterOperation(agent);
}

void TPersistableObject::StorageSave(const TVerbs& Verbs) {
  TFlashAgent* agent = TakeAgent();
  try {
    agent->AgentSave(Verbs);
  } catch (...) {
    AfterOperation(agent);
    throw;
  }
  AfterOperation(agent);
}

void TPersistableObject::StorageLoad() { StorageLoad(TVerbs()); }
void TPersistableObject::StorageSave() { StorageSave(TVerbs()); }

void TPersistableObject::StorageDelete() {
  TFlashAgent* agent = TakeAgent();
  try {
    agent->AgentDelete();
  } catch (...) {
    // Turning live mode off makes AfterOperation free the agent, so none is kept after a delete,
    // whether it succeeded or failed.
    agent->LiveAgentMode = false;
    AfterOperation(agent);
    throw;
  }
  agent->LiveAgentMode = false;
  AfterOperation(agent);
}

// ---------------------------------------------------------------------------
// TFlashAgentFactory

TFlashAgentRegistration* TFlashAgentFactory::Add() {
  auto* r = new TFlashAgentRegistration();
  AddObject(r);
  return r;
}

void TFlashAgentFactory::RegisterAgent(TClass ModelClass, TClass AgentClass) {
  TFlashAgentRegistration* r = Add();
  r->ModelClass = ModelClass;
  r->AgentClass = AgentClass;
}

void TFlashAgentFactory::RegisterVerb(const std::string& Verb) {
  // Case is ignored, so "Load" and "LOAD" count as duplicates; the list is unchanged when this
  // raises.
  for (int i = 0; i < Verbs.Count(); ++i)
    if (SameText(Verbs[i], Verb)) throw Exception("Duplicate Verb Registered:" + Verb);
  Verbs.Add(Verb);
}

TFlashAgent* TFlashAgentFactory::GetFlashAgent(TClass ModelClass) {
  for (int i = 0; i < GetCount(); ++i) {
    TFlashAgentRegistration* r = GetItem(i);
    // Only the exact class matches: a derived class needs its own registration, and of two for one
    // class the first wins.
    if (r->ModelClass != ModelClass) continue;
    QVAAssert(r->AgentClass && r->AgentClass->CanCreate(), "Agent class " +
                                                                std::string(r->AgentClass ? r->AgentClass->ClassName() : "") +
                                                                " has no virtual constructor");
    TObject* o = r->AgentClass->Create();
    auto* agent = dynamic_cast<TFlashAgent*>(o);
    if (!agent) {
      // The object has no owner yet, so it must be deleted here before raising.
      delete o;
      throw EFlashPersistenceException(r->AgentClass->ClassName() + " is not a flash agent");
    }
    try {
      agent->AfterConstruction();
    } catch (...) {
      delete agent;
      throw;
    }
    return agent;
  }
  // GetAgent turns this null into an exception that names the class.
  return nullptr;
}
