// A small model on the real workspaces and studio: units that own groups,
// point at other units and hold a settings object, a server-like workspace
// with text identifiers, and an agent that records what it was asked.
#pragma once

#include <string>
#include <vector>

#include "QVA_FlashAgent.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashCollection.h"
#include "QVA_FlashOID.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_ObjectAttribute.h"

// Text identifiers "BLANK<n>" until set, as a server workspace gives them.
class TTextIdWorkSpace : public TManagedWorkSpace {
  QVA_CLASS(TTextIdWorkSpace, TManagedWorkSpace)
public:
  std::string GetID() override { return FID; }
  void SetID(const std::string& Value) override { FID = Value; }
  TOIDAttribute* NewOID(TCustomFlashObject*) override { return MakeBlank(); }
  // Refuses everything until Accepted is set, then takes that class and its descendants; a null
  // Class is refused.
  bool AcceptsClass(TClass Class) override { return Accepted && Class && Class->InheritsFrom(Accepted); }

  TClass Accepted = nullptr;

private:
  // The counter is raised before use, so the first identifier is "BLANK1". The attribute is
  // created without an owner and handed to the caller.
  TOIDAttribute* MakeBlank() {
    auto* oid = new TStringOid(nullptr, "OID");
    oid->SetID("BLANK" + std::to_string(++FBlank));
    return oid;
  }
  std::string FID;
  int FBlank = 0;
};

// Counts the groups now alive. Because the function is inline, all source files that include this
// header share one counter.
inline int& LiveGroups() {
  static int n = 0;
  return n;
}

class TGroup : public TPersistableObject {
  QVA_CLASS(TGroup, TPersistableObject)
public:
  explicit TGroup(TFlashWorkSpace* AWorkSpace = nullptr) : TPersistableObject(AWorkSpace) {
    SetName("Group");
    Name = new TStringAttribute(GetAttributeManager(), "Name");
    ++LiveGroups();
  }
  // BeforeDestruction is called here while the object is still a complete TGroup; once the base
  // destructor runs, the derived part is gone.
  ~TGroup() override {
    BeforeDestruction();
    --LiveGroups();
  }
  TStringAttribute* Name;
};

class TGroupCollection : public TFlashObjectCollection {
  QVA_CLASS(TGroupCollection, TFlashObjectCollection)
public:
  using TFlashObjectCollection::TFlashObjectCollection;
  // Only creates the group, in the workspace of the collection's owner, which must therefore not
  // be null. Nothing in this body appends it.
  TCustomFlashObject* GenericAdd() override { return NewFlash<TGroup>(GetOwner()->GetWorkSpace()); }
};

class TUnit : public TPersistableObject {
  QVA_CLASS(TUnit, TPersistableObject)
public:
  explicit TUnit(TFlashWorkSpace* AWorkSpace = nullptr) : TPersistableObject(AWorkSpace) {
    SetName("Unit");
    Name = new TStringAttribute(GetAttributeManager(), "Name");
    Level = new TIntegerAttribute(GetAttributeManager(), "Level");
    Ratio = new TFloatAttribute(GetAttributeManager(), "Ratio");
    Settings = new TObjectAttribute(GetAttributeManager(), "Settings");
    // Each unit is born with a settings group, which also counts in LiveGroups(): a new unit with
    // two added groups accounts for three.
    Settings->SetFlashObject(NewFlash<TGroup>(GetWorkSpace()));
    Groups = new TGroupCollection(GetCollectionManager(), "Groups");
    Links = new TFlashObjectReferenceCollection(GetCollectionManager(), "Links");
  }
  // The name is set before the group is appended, so whoever hears of the append already sees the
  // named group.
  TGroup* AddGroup(const std::string& AName) {
    auto* g = NewFlash<TGroup>(GetWorkSpace());
    g->Name->SetAsString(AName);
    Groups->Append(g);
    return g;
  }
  // The cast is unchecked and holds only while Settings contains a TGroup or nothing; a nil
  // settings object comes back as nullptr.
  TGroup* SettingsObject() { return static_cast<TGroup*>(Settings->GetFlashObject()); }

  TStringAttribute* Name;
  TIntegerAttribute* Level;
  TFloatAttribute* Ratio;
  TObjectAttribute* Settings;
  TGroupCollection* Groups;
  TFlashObjectReferenceCollection* Links;
};

// A unit model without an agent registration of its own.
class TSubUnit : public TUnit {
  QVA_CLASS(TSubUnit, TUnit)
public:
  using TUnit::TUnit;
};

// One log for the whole process. Nothing here resets it, so a test must clear it or compare
// against counts taken earlier. Made minus Freed is the number of agents alive.
struct TAgentLog {
  std::vector<std::string> Calls;
  int Made = 0;
  int Freed = 0;
  static TAgentLog& Get() {
    static TAgentLog log;
    return log;
  }
};

// Switches live mode on and off by the verbs "LiveAgentMode" and
// "DefaultAgentMode"; "Fail" raises.
class TRecordingAgent : public TFlashAgent {
  QVA_CLASS(TRecordingAgent, TFlashAgent)
public:
  TRecordingAgent() { ++TAgentLog::Get().Made; }
  ~TRecordingAgent() override {
    BeforeDestruction();
    ++TAgentLog::Get().Freed;
  }
  void AgentLoad(const TVerbs& Verbs) override { Record("load", Verbs); }
  void AgentSave(const TVerbs& Verbs) override { Record("save", Verbs); }
  // Passes no verbs, so a delete can neither switch the mode nor be made to fail.
  void AgentDelete() override { Record("delete", {}); }

private:
  // Writes the call down before acting on its verbs, so a call that raises is logged too: a load
  // with the verb "Fail" and no object gives "load:nil Fail".
  void Record(const std::string& Op, const TVerbs& Verbs) {
    std::string line = Op + ":" + (AgentObject ? AgentObject->ClassName() : std::string("nil"));
    for (const std::string& v : Verbs) line += " " + v;
    TAgentLog::Get().Calls.push_back(line);
    // The order matters: if both mode verbs are given the default mode wins, and a mode switch
    // stays in force even when "Fail" then raises.
    if (IsInVerbs("LiveAgentMode", Verbs)) LiveAgentMode = true;
    if (IsInVerbs("DefaultAgentMode", Verbs)) LiveAgentMode = false;
    if (IsInVerbs("Fail", Verbs)) throw Exception("agent failed");
  }
};
