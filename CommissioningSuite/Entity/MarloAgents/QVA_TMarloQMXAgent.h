// The label agents: broadcasting a group language, a clearing order or one
// label on the bus with the server's label command, and writing the stored
// label records of groups and levels into the project database.
#pragma once

#include <string>

#include "QVA_TMarloAgent.h"

class TKELVOApplication;
class TKelvoGroup;
class TLevel;
class TProject;
class TGroupLanguage;
class TGroupLanguageFlavour;
class TGroupTagQMX;

QVA_DECLARE_EXCEPTION(EInvalidFlavour, EMarloAgent);

// Where a label object sits: under a group, or under a level of a group.
struct TLabelOwner {
  TKelvoGroup* Group = nullptr;
  TLevel* Level = nullptr;
};
// From the group or level that holds a group language or a stored label.
TLabelOwner LabelOwnerOf(TCustomFlashObject* GroupOrLevel);

// The base of the agents that send label commands.
class TMarloQMXAgent : public TMarloAgent {
  QVA_CLASS(TMarloQMXAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // "ENABLE" or "TRIGGER" for the network's enable-control or trigger-control
  // application, "LIGHTING" for any other (and for none).
  static std::string GetApplicationTypeString(TKELVOApplication* Application);
  // The level's address, or "-" for none.
  static std::string GetLevelString(TLevel* Level);
  // One label line: "<type> LABEL <address> <f1> <f2> <f3> [<f4> ]<kind> <data>".
  void CommandApplicationLabel(const std::string& ApplicationType, const std::string& Address,
                               const std::string& Field1, const std::string& Field2, const std::string& Field3,
                               const std::string& Kind, const std::string& Data,
                               const std::string& Field4 = std::string());

protected:
  // Group, application address and level string of a label owner; false
  // when there is no group to label.
  bool LabelTarget(const TLabelOwner& Owner, std::string& ApplicationType, std::string& Address,
                   std::string& GroupText, std::string& LevelText);
};

class TGroupLanguageMarloAgent : public TMarloQMXAgent {
  QVA_CLASS(TGroupLanguageMarloAgent, TMarloQMXAgent)
public:
  using TMarloQMXAgent::TMarloQMXAgent;

  TGroupLanguage* GroupLanguage();
  TKelvoGroup* GetGroup() { return Owner().Group; }
  TLevel* GetLevel() { return Owner().Level; }
  bool ParentIsGroup() { return GetGroup() && !GetLevel(); }
  bool ParentIsLevel() { return GetLevel() != nullptr; }
  std::string GetLevelStringSimple() { return GetLevelString(GetLevel()); }

  // Only the first of "SaveQMXLanguage", "ClearGroupLanguageQMXTag" and
  // "EraseGroupLanguageEEPROM" in the verbs acts; nothing is stored.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloQMXAgent::AgentSave;
  void AgentDelete() override {}
  void AgentLoad(const TVerbs&) override {}
  using TMarloQMXAgent::AgentLoad;

  void BroadcastQMXLanguage();
  void BroadcastQMXClearGroupLabels();
  void BroadcastQMXEraseGroupEEPROM();

private:
  TLabelOwner Owner();
  void Broadcast(const std::string& Field1, const std::string& Kind, const std::string& Data);
};

class TGroupLanguageFlavourMarloAgent : public TMarloQMXAgent {
  QVA_CLASS(TGroupLanguageFlavourMarloAgent, TMarloQMXAgent)
public:
  using TMarloQMXAgent::TMarloQMXAgent;

  TGroupLanguageFlavour* GroupLanguageFlavour();
  TGroupLanguage* GroupLanguage();
  TKelvoGroup* GetGroup() { return Owner().Group; }
  TLevel* GetLevel() { return Owner().Level; }
  bool ParentIsGroup() { return GetGroup() && !GetLevel(); }
  bool ParentIsLevel() { return GetLevel() != nullptr; }

  // "SaveQMXLabel" sends the label; nothing is stored.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloQMXAgent::AgentSave;
  void AgentDelete() override {}
  void AgentLoad(const TVerbs&) override {}
  using TMarloQMXAgent::AgentLoad;

  // The text in double quotes, a double quote inside it after a backslash.
  std::string GetTextDataString();
  // "<graphic id> <width> 16 10 <hex image>".
  std::string GetDynamicDataString();
  void BroadcastQMXLabel();

private:
  TLabelOwner Owner();
  void SendLabel();
};

class TGroupTagQMXMarloAgent : public TMarloAgent {
  QVA_CLASS(TGroupTagQMXMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  TGroupTagQMX* GroupTagQMX();
  TKelvoGroup* GetGroup() { return Owner().Group; }
  TLevel* GetLevel() { return Owner().Level; }
  bool ParentIsGroup() { return GetGroup() && !GetLevel(); }
  bool ParentIsLevel() { return GetLevel() != nullptr; }
  TProject* GetProject();

  // Creates the database object when asked or when there is none yet, then
  // writes the four values.
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  void AgentDelete() override;
  void AgentLoad(const TVerbs&) override {}
  using TMarloAgent::AgentLoad;

  void SetProjectActive();
  void SaveProject();
  void CreateGroupLanguageQMXTag();
  void UpdateGroupLanguageQMXTag();

private:
  TLabelOwner Owner();
};

// Registers the three label agents and their verbs once.
void RegisterLabelAgents();
