// The explorer node of one project of a site: it lists the project's
// networks, opens and closes them all, adds networks, renames, copies and
// deletes the project, and writes the project's backup archive.
#pragma once

#include <string>

#include "QVA_TNodeManager.h"

class TnmNetwork;

class TnmProject : public TnmBASE {
  QVA_CLASS(TnmProject, TnmBASE)
public:
  TnmProject();

  void OnInsert(TObject* Sender) override;
  void OnModify(TObject* Sender) override;
  void OnNodeExpand(bool& Allow) override;
  void OnNodeFocus() override;
  void OnDelete(TObject* Sender) override;
  void SetPopup(QMenu* Popup) override;
  void UpdateNode() override;
  void UpdateItem() override;
  TProject* GetProject() override;

  // "Project - <tag>", with " (Open Networks)" while any network runs.
  static std::string NodeText(TProject* Project);

  void UpdateHeading();
  void MaintainNetworkStatus();
  void EnableToolbarButtons();
  bool NetworksHavePhysicalUnitsGUIOpen() const;

  void OnAddNetwork(TObject* Sender = nullptr);
  void OnRenameProject(TObject* Sender = nullptr);
  void OnCopyProject(TObject* Sender = nullptr);
  void OnDeleteProject(TObject* Sender = nullptr);
  void OnStartProject(TObject* Sender = nullptr);
  void OnStopProject(TObject* Sender = nullptr);
  void OnBackupProject(TObject* Sender = nullptr);

  // Offers the upgrade of a project the server keeps in an older format;
  // true once the server has upgraded it.
  bool TransformProject();
  // True when the user agreed to the upgrade; Backup tells whether the
  // project is to be backed up first.
  bool ConfirmTransformProject(bool& Backup);

  // While set, a backup does not report its success: the upgrade reports
  // for both.
  bool Transforming = false;

private:
  // Each retries once after an upgrade; a project the server still refuses
  // then is not offered the upgrade again.
  bool FFocusUpgradeGuard = false;
  bool FExpandUpgradeGuard = false;
  // Whether the last backup wrote its archive.
  bool FBackupWritten = false;
};

// Registers the messages of the project node once.
void RegisterProjectNodeErrors();
