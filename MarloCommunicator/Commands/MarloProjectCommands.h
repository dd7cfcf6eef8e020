// The server's projects: list, use, create, copy, rename, delete, load,
// start, stop, close, save, and the upgrade of a project an older server made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Commands/MarloCommand.h"
#include "Commands/MarloObjectExceptions.h"

QVA_DECLARE_EXCEPTION(EProjectFailedToLoad, Exception);
QVA_DECLARE_EXCEPTION(EErrorTransformFailed, Exception);
QVA_DECLARE_EXCEPTION(EProjectAlreadyExists, Exception);

// Carries the project that needs the upgrade to whoever catches it.
class ETransformProjectRequired : public Exception {
  QVA_CLASS(ETransformProjectRequired, Exception)
public:
  ETransformProjectRequired() = default;
  ETransformProjectRequired(std::string AMessage, std::string AProjectName)
      : Exception(std::move(AMessage)), ProjectName(std::move(AProjectName)) {}
  std::string ProjectName;
};

// The commands that name one project and report what became of it.
class TmrcProjectCommand : public TMarloCoreCommand {
  QVA_CLASS(TmrcProjectCommand, TMarloCoreCommand)
public:
  static constexpr uint8_t prNone = 0, prDone = 1, prFailed = 2, prAlreadyExists = 3;

  using TMarloCoreCommand::TMarloCoreCommand;

  std::string Project;
  uint8_t Result = prNone;

protected:
  // Fails with "Syntax Error" when the server did not understand the line;
  // true when it did so.
  bool ApplySyntaxRule(const std::string& Response);
};

class TmrcProjectUse : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectUse, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcProjectDir : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectDir, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  TStringList Projects;
};

// New, rename and copy: a name already taken is an answer, not a failure.
class TmrcProjectCreating : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectCreating, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcProjectNew : public TmrcProjectCreating {
  QVA_CLASS(TmrcProjectNew, TmrcProjectCreating)
public:
  using TmrcProjectCreating::TmrcProjectCreating;
  void GenerateCommandText() override;
};

class TmrcProjectRename : public TmrcProjectCreating {
  QVA_CLASS(TmrcProjectRename, TmrcProjectCreating)
public:
  using TmrcProjectCreating::TmrcProjectCreating;
  void GenerateCommandText() override;
  std::string NewProject;
};

class TmrcProjectCopy : public TmrcProjectCreating {
  QVA_CLASS(TmrcProjectCopy, TmrcProjectCreating)
public:
  using TmrcProjectCreating::TmrcProjectCreating;
  void GenerateCommandText() override;
  std::string NewProject;
};

class TmrcProjectStart : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectStart, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcProjectStop : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectStop, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcProjectLoad : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectLoad, TmrcProjectCommand)
public:
  explicit TmrcProjectLoad(TMarloCommunicator* ACommunicator);
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcProjectClose : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectClose, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcProjectSave : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectSave, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

class TmrcProjectDelete : public TmrcProjectCommand {
  QVA_CLASS(TmrcProjectDelete, TmrcProjectCommand)
public:
  using TmrcProjectCommand::TmrcProjectCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
};

// With Test set the server only says whether the project needs the upgrade.
class TmrcTransform : public TMarloCoreCommand {
  QVA_CLASS(TmrcTransform, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;

  std::string Project;
  bool Test = false;
  bool TransformRequired = false;
};

// Upgrades the project; false when the server did not finish in time.
bool TransformProject(const std::string& ProjectName, TMarloCommunicator* Communicator);
