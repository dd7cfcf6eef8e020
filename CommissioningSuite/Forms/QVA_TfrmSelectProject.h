// "Select Project": one of the installation's projects, by name.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QComboBox;
class QLabel;
class QPushButton;
class TKelvoInstallation;

class TfrmSelectProject : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSelectProject(QWidget* Parent = nullptr);
  // Lists every project but "system" and "templates", sorted.
  void SetInstallation(TKelvoInstallation* Value);
  void SetSelectedProject(const std::string& Value) { SelectedProject = Value; }

  TKelvoInstallation* Installation = nullptr;  // not owned
  std::string SelectedProject;

  QLabel* imgForm;
  QComboBox* cmbProjects;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};
