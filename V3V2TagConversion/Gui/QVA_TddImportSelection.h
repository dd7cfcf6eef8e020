// The director of the project selection before an import or export. For
// an export, OK first checks the chosen projects (unit types version 2
// knows, projects that need no upgrade) and asks before overwriting.
#pragma once

#include <cstdint>

#include "QVA_TDialogDirector.h"
#include "QVA_TImportLauncher.h"

class QListWidget;
class TfrmImportConfirmation;

class TddImportSelection : public TddFoundationObject {
  QVA_CLASS(TddImportSelection, TddFoundationObject)
public:
  TImportExportMode Mode = iemImport;
  TStringList* AvailableNames = nullptr;  // not owned
  TStringList* ChosenNames = nullptr;     // not owned
  TProjectManager* Projects = nullptr;    // not owned
  int32_t SelectionState = ssNotDecided;

  void Initialise() override;
  void SetEvents() override;
  void SetValues() override;
  void OnFormShown() override;
  void OnDirectorFinished() override;
  void OnOK() override;

  void OnAdd();
  void OnRemove();
  void OnAddAll();
  void OnRemoveAll();
  void EnableButtons();
  void lstAvailableProjectsChange();
  TfrmImportConfirmation* SelectionForm() const;

  // Runs the dialog for a launcher's request.
  static bool Run(TImportSelectionRequest& Request);

private:
  void Move(QListWidget* From, QListWidget* To, bool All);
};
