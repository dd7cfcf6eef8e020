/*
 * Drives the server's projects through text commands and turns the replies into a Result, an
 * exception or both. GenerateCommandText writes the line from the project fields and, for nearly
 * all commands, sets a time-out to suit; OnProcessResults hands each reply to the base class and
 * then looks for known codes or phrases. A reply that matches nothing usually leaves the command
 * waiting. Completion alone does not mean success, since some refusals complete too, so callers
 * look at Result or the exception as well.
 */
#include "MarloProjectCommands.h"

#include "Commands/MarloReplyRules.h"
#include "MarloCommunicator.h"
#include "QVA_SysUtils.h"

using namespace MarloReply;

// Records the failure but does not complete the command. The callers here ignore the return value
// and go on to test the same line for their other replies.
bool TmrcProjectCommand::ApplySyntaxRule(const std::string& Response) {
  if (!LowerHolds(Response, "syntax error")) return false;
  SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
  Result = prFailed;
  return true;
}

void TmrcProjectUse::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project use " + CommandArgument("project name", Project);
  SetTimeOut(8000);
}

void TmrcProjectUse::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  if (StartsWith(Response, "200 OK")) {
    // The communicator's current project changes only once the server has agreed, and before the
    // command is completed, so a refused "project use" leaves the former project current.
    Communicator->SetCurrentProject(Project);
    Result = prDone;
    SetCompleted(true);
  }
}

void TmrcProjectDir::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project dir";
}

void TmrcProjectDir::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  // The list comes one name per line: "123-" means more follow, "123 " brings the last name and
  // completes. A server without projects answers 124, which completes with no name added and
  // Result left as it was.
  if (StartsWith(Response, "123-")) Projects.Add(TextAfter(Response, "=", 255));
  if (StartsWith(Response, "123 ")) {
    Projects.Add(TextAfter(Response, "=", 255));
    Result = prDone;
    SetCompleted(true);
  }
  if (StartsWith(Response, "124 no projects")) SetCompleted(true);
}

void TmrcProjectCreating::OnProcessResults(TObject* Sender, const std::string& Response,
                                           TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  // A taken name completes without an exception, so the caller of new, rename or copy learns of it
  // only from Result being prAlreadyExists.
  if (LowerHolds(Response, "already exists")) {
    Result = prAlreadyExists;
    SetCompleted(true);
  }
  if (StartsWith(Response, "200 OK")) {
    Result = prDone;
    SetCompleted(true);
  }
}

void TmrcProjectNew::GenerateCommandText() {
  TmrcProjectCreating::GenerateCommandText();
  CommandText = "project new " + Project;
  // Set anew whenever the text is generated, so a time-out the caller chose before that is
  // replaced.
  SetTimeOut(1000);
}

void TmrcProjectRename::GenerateCommandText() {
  TmrcProjectCreating::GenerateCommandText();
  CommandText = "project rename " + CommandArgument("project name", Project) + " " + NewProject;
  SetTimeOut(1000);
}

void TmrcProjectCopy::GenerateCommandText() {
  TmrcProjectCreating::GenerateCommandText();
  CommandText = "project copy " + CommandArgument("project name", Project) + " " + NewProject;
  SetTimeOut(1000);
}

void TmrcProjectStart::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project start " + CommandArgument("project name", Project);
  SetTimeOut(1000);
}

void TmrcProjectStart::OnProcessResults(TObject* Sender, const std::string& Response,
                                        TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  // A project that is running already counts as started.
  if (LowerHolds(Response, "project not closed")) {
    Result = prDone;
    SetCompleted(true);
    // Leaving here keeps a "project not closed" reply that begins with 408 from being taken below
    // for a failed start.
    return;
  }
  if (StartsWith(Response, "408")) SetRealExceptionToRaise(EMarloProjectFailedToStart());
  if (StartsWith(Response, "200 OK")) {
    Result = prDone;
    SetCompleted(true);
  }
}

namespace {
// All three parts must be present, because 408 alone also stands for other failures, as in the
// start and save commands.
bool ProjectNotFound(const std::string& Response) {
  return HoldsAll(Response, {"408", "Operation failed", "Project not found"});
}
}  // namespace

void TmrcProjectStop::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project stop " + CommandArgument("project name", Project);
  SetTimeOut(1000);
}

void TmrcProjectStop::OnProcessResults(TObject* Sender, const std::string& Response,
                                       TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (ProjectNotFound(Response)) {
    SetRealExceptionToRaise(EMarloCommand("Project not found"));
    Result = prFailed;
  }
  ApplySyntaxRule(Response);
  // A project that is not open counts as stopped, so stopping twice gives prDone both times.
  if (StartsWith(Response, "200 OK") || LowerHolds(Response, "project not open")) {
    Result = prDone;
    SetCompleted(true);
  }
}

TmrcProjectLoad::TmrcProjectLoad(TMarloCommunicator* ACommunicator) : TmrcProjectCommand(ACommunicator) {
  // Set once here and not in GenerateCommandText, so a time-out the caller sets after construction
  // is not overwritten when the text is made.
  SetTimeOut(8000);
}

void TmrcProjectLoad::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project load " + CommandArgument("project name", Project);
}

void TmrcProjectLoad::OnProcessResults(TObject* Sender, const std::string& Response,
                                       TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  if (StartsWith(Response, "200 OK")) {
    Result = prDone;
    SetCompleted(true);
  }
  // Both failures below complete the command and leave Result alone; the exception tells them
  // apart.
  if (LowerHolds(Response, "project load failed")) {
    SetRealExceptionToRaise(EProjectFailedToLoad("Project Failed to Load"));
    SetCompleted(true);
  }
  if (LowerHolds(Response, "perform a transform project")) {
    // The exception carries the project name, so whoever catches it can hand it to
    // TransformProject and load again.
    SetRealExceptionToRaise(ETransformProjectRequired("Project must be upgraded before it can be used", Project));
    SetCompleted(true);
  }
}

void TmrcProjectClose::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project close " + CommandArgument("project name", Project);
  SetTimeOut(1000);
}

void TmrcProjectClose::OnProcessResults(TObject* Sender, const std::string& Response,
                                        TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (ProjectNotFound(Response)) {
    SetRealExceptionToRaise(EMarloCommand("Project not found"));
    Result = prFailed;
  }
  ApplySyntaxRule(Response);
  // Only 200 OK counts as closed; "project not open" is not taken for success here as it is in
  // TmrcProjectStop.
  if (StartsWith(Response, "200 OK")) {
    Result = prDone;
    SetCompleted(true);
  }
}

void TmrcProjectSave::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project save " + CommandArgument("project name", Project);
  SetTimeOut(5000);
}

void TmrcProjectSave::OnProcessResults(TObject* Sender, const std::string& Response,
                                       TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Decides by the parsed code instead of the reply's text, so CommandResponse must not be null.
  // The known refusals break out to the shared prFailed at the end, while 200 returns before it.
  switch (CommandResponse->Code) {
    case 200:
      Result = prDone;
      SetCompleted(true);
      return;
    case 401:
      SetRealExceptionToRaise(EMarloCommand("Unable to save project. Bad Object or Device ID."));
      break;
    case 408:
      SetRealExceptionToRaise(EMarloCommand("Unable to save project. " + std::string(CommandResponse->Text())));
      break;
    case 420:
      SetRealExceptionToRaise(EMarloCommand("Unable to save project. Access Denied."));
      break;
    case 466:
      SetRealExceptionToRaise(EMarloCommand("Unable to save project."));
      break;
    // Any code not listed sets an exception, but returns early and so leaves Result unchanged.
    default:
      SetRealExceptionToRaise(EMarloCommand("Unexpected response from Marlo Server"));
      return;
  }
  Result = prFailed;
}

void TmrcProjectDelete::GenerateCommandText() {
  TmrcProjectCommand::GenerateCommandText();
  CommandText = "project delete " + CommandArgument("project name", Project);
  SetTimeOut(1000);
}

void TmrcProjectDelete::OnProcessResults(TObject* Sender, const std::string& Response,
                                         TCommandResponse* CommandResponse) {
  TmrcProjectCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  // Only 200 OK completes the delete; an unknown project is not given its own message as in stop
  // and close.
  if (StartsWith(Response, "200 OK")) {
    Result = prDone;
    SetCompleted(true);
  }
}

void TmrcTransform::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "transform project " + std::string(Test ? "--test " : "") + CommandArgument("project name", Project);
  // By far the longest time-out of the project commands, as the upgrade runs while the command
  // waits.
  SetTimeOut(120000);
}

void TmrcTransform::OnProcessResults(TObject* Sender, const std::string& Response,
                                     TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The first match wins, so failures are tested before the answers. The two 199 replies tell
  // whether an upgrade is needed: "DBVersions match" sets TransformRequired false, "Transform
  // from" sets it true. A plain 200 OK completes and leaves it as it was.
  if (HoldsAll(Response, {"401", "Bad object"}) || Holds(Response, "Operation failed") || Holds(Response, "402") ||
      Holds(Response, "405")) {
    SetRealExceptionToRaise(EErrorTransformFailed());
  } else if (HoldsAll(Response, {"420", "Access denied", "Insufficient access level"})) {
    SetRealExceptionToRaise(EMarloCommand("Insufficient access"));
  } else if (HoldsAll(Response, {"199", "DBVersions match"})) {
    TransformRequired = false;
    SetCompleted(true);
  } else if (HoldsAll(Response, {"199", "Transform from"})) {
    TransformRequired = true;
    SetCompleted(true);
  } else if (HoldsAll(Response, {"200", "OK"})) {
    SetCompleted(true);
  }
}

bool TransformProject(const std::string& ProjectName, TMarloCommunicator* Communicator) {
  TmrcTransform transform(Communicator);
  transform.Project = ProjectName;
  transform.Test = false;
  try {
    // Any outcome other than ceCompleted gives false, and so does a time-out. Other exceptions are
    // not caught here and reach the caller, who must be ready for them.
    return transform.CommandExecute() == TMarloCommand::ceCompleted;
  } catch (const EMarloCommandTimeOut&) {
    return false;
  }
}
