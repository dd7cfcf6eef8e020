// The agent of a project: creates, renames, copies, loads, starts, stops,
// closes, saves, upgrades and deletes projects on the server, makes a project
// the server's active one (every other agent goes through its "SetActive"
// and "ProjectSave"), and loads a project's networks from the server's
// project XML.
#pragma once

#include <string>

#include "QVA_TMarloAgent.h"

class TProject;

class TProjectMarloAgent : public TMarloAgent {
  QVA_CLASS(TProjectMarloAgent, TMarloAgent)
public:
  using TMarloAgent::TMarloAgent;

  // In this order: "ProjectStart", "ProjectLoad", "ProjectClose",
  // "ProjectStop", "SetActive", "Networks" (once per project object),
  // "NetLoadDB".
  void AgentLoad(const TVerbs& Verbs) override;
  using TMarloAgent::AgentLoad;
  // In this order: "ProjectSave", "ProjectCreate", "ProjectRename",
  // "ProjectCopy" (the second verb is the new name), "TransformProject".
  void AgentSave(const TVerbs& Verbs) override;
  using TMarloAgent::AgentSave;
  void AgentDelete() override;

  TProject* GetProject();
  // The copy works on the new project for a while.
  void SetProject(TProject* Project);
  // The project's name, by which every command names it.
  std::string ProjectIdentifier();

  // Each returns whether the command completed.
  bool CommandProjectNew();
  bool CommandProjectRename();
  bool CommandProjectCopy(const std::string& NewName);
  bool CommandProjectSave();
  bool CommandProjectLoad();
  bool CommandProjectUse();
  bool CommandProjectStop();
  bool CommandProjectClose();
  bool CommandProjectDelete();
  bool CommandProjectStart() { return true; }
  bool CommandTransformProject();

  void SetProjectActive();
  void StartProject();
  bool LoadNETDB();
  void StopProject();
  void SaveProject() { CommandProjectSave(); }
  void CreateProject();
  void RenameProject();
  void CopyProject(const TVerbs& Verbs);
  void TransformProject();
  void DeleteProject();
  void LoadNetworks();
  void LoadXMLStream();

  // The server's project XML in the framework's form: every member wrapped in
  // a collection element of its own, nothing outside <Project>...</Project>,
  // byte 0xFF as a blank.
  static void PreprocessXML(TProject* Project, const std::string& Text, std::string& OutText);
  static std::string PreprocessXML(const std::string& Text);

private:
  void SetNameInDatabase(const std::string& Project, const std::string& Name);
};

// Registers the agent and the verb "ProjectStatus" once.
void RegisterProjectAgent();
