// "Project Name": the name under which the snapshot of a network is saved
// as a project: an existing project of the installation to overwrite, or a
// new name.
#pragma once

#include <string>

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TKelvoNetwork;

inline constexpr int ProjectNameOverwriteMessage = 24000;

class TfrmConfirmProject : public QDialog {
  Q_OBJECT
public:
  explicit TfrmConfirmProject(QWidget* Parent = nullptr);

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }
  void SetInitialProjectName(const std::string& Value) { InitialProjectName = Value; }
  // The name chosen on OK.
  std::string GetProjectName() const { return ProjectName; }

  void FormShow();
  void UpdateChoice();
  void btnOKClick();

  QLabel* lblHeading;
  QLabel* lblDescription;
  QRadioButton* rdbExisting;
  QLabel* lblExisting;
  QComboBox* cmbExisting;
  QRadioButton* rdbNew;
  QLabel* lblNew;
  QLineEdit* edtProject;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  bool ProjectExists(const std::string& Name) const;
  TKelvoNetwork* Network = nullptr;  // not owned
  std::string InitialProjectName;
  std::string ProjectName;
};

// Asks the name for the network's snapshot, offering Name; true on OK, with
// Name the one chosen.
bool ConfirmProjectNameFromUser(TKelvoNetwork* Network, std::string& Name);

// Plugs the dialog into the physical units view.
void RegisterConfirmProjectDialog();
