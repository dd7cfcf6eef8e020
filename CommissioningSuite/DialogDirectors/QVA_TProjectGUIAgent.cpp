/*
 * Runs the name dialog for adding, renaming or copying a project and hands the accepted name to
 * the server through the project's storage commands. Each method builds its form with
 * MakeProjectForm, fills it, and changes the model only once the dialog is accepted. An Exception
 * from a command is told to the user here, and the caller sees just nullptr or false.
 */
#include "QVA_TProjectGUIAgent.h"

#include <memory>

#include "Commands/MarloProjectCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TfrmProject.h"

namespace {

// The caller owns the form, so it is destroyed on every way out, a cancel included. Without an
// application manager the form is created directly.
std::unique_ptr<TfrmProject> MakeProjectForm(TKelvoInstallation* Installation, int Mode) {
  std::unique_ptr<TfrmProject> form(amgSkerry() ? amgSkerry()->CreateForm<TfrmProject>() : new TfrmProject());
  form->Installation = Installation;
  form->Mode = Mode;
  return form;
}

}  // namespace

TProject* TProjectGUIAgent::AddProject(TKelvoInstallation* Installation) {
  auto form = MakeProjectForm(Installation, TfrmProject::pmAdd);
  form->SetProjectAddress(std::string());
  form->SetProjectName(std::string());
  if (form->exec() != QDialog::Accepted) return nullptr;
  // The form's address field supplies the name, and it becomes both the TagName and the Address of
  // the new project.
  const std::string name = form->GetProjectAddress();
  TProject* project = Installation->Projects->Add();
  project->TagName->SetAsString(name);
  project->Address->SetAsString(name);
  try {
    project->StorageSave({"ProjectCreate"});
    return project;
  } catch (const EProjectAlreadyExists&) {
    QVAError(ProjectNameExistsMessage);
  } catch (const Exception& E) {
    // A project the server did not create must not stay in the model as if
    // it existed.
    TMessageBoxRequest request;
    request.Caption = SkerryProductName;
    request.Text = E.Message;
    request.Buttons = {mbOK};
    DialogService().MessageBox(request);
  }
  // Reached only after a handled failure, since success has already returned from inside the try.
  project->Free();
  return nullptr;
}

bool TProjectGUIAgent::RenameProject(TProject* Project) {
  auto form = MakeProjectForm(Project->Installation(), TfrmProject::pmRename);
  form->SetProjectAddress(Project->Address->GetAsString());
  form->SetProjectName(Project->TagName->GetAsString());
  if (form->exec() != QDialog::Accepted) return false;
  Project->ProjectNewName = form->GetProjectAddress();
  try {
    // The stop shares the try with the rename, so a stop that throws leaves the rename unsent.
    Project->StorageLoad({"ProjectStop"});
    Project->StorageSave({"ProjectRename"});
    return true;
  } catch (const EProjectAlreadyExists&) {
    QVAError(ProjectNameExistsMessage);
  } catch (const Exception&) {
    // The user asked for the rename and it did not happen: he is told why.
    ReportCaughtException("Renaming project " + Project->TagName->GetAsString());
  }
  return false;
}

bool TProjectGUIAgent::CopyProject(TProject* Project) {
  auto form = MakeProjectForm(Project->Installation(), TfrmProject::pmCopy);
  form->SetProjectAddress(Project->Address->GetAsString());
  form->SetProjectName(Project->TagName->GetAsString());
  if (form->exec() != QDialog::Accepted) return false;
  // A cancelled dialog returns before this line and leaves the name of an earlier copy in place,
  // so callers must go by the result first.
  CopyName = form->GetProjectAddress();
  try {
    Project->StorageSave({"ProjectCopy", CopyName});
    return true;
  } catch (const Exception&) {
    // Cleared before the exception is told apart, so both handlers below leave it empty; the
    // rethrow then selects the message.
    CopyName.clear();
    try {
      throw;
    } catch (const EProjectAlreadyExists&) {
      QVAError(ProjectNameExistsMessage);
    } catch (const Exception&) {
      // The user asked for the copy and it did not happen: he is told why.
      ReportCaughtException("Copying project " + Project->TagName->GetAsString());
    }
  }
  return false;
}
