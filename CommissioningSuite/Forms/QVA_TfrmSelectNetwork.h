// "Select Network": one network of a project, chosen by its tag name.
#pragma once

#include "QVA_TfrmHint.h"

class QComboBox;
class QLabel;
class QPushButton;
class TKelvoNetwork;
class TProject;

class TfrmSelectNetwork : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSelectNetwork(QWidget* Parent = nullptr);

  void SetProject(TProject* Value);
  void SetSelectedNetwork(TKelvoNetwork* Value) { SelectedNetwork = Value; }

  TProject* Project = nullptr;                // not owned
  TKelvoNetwork* SelectedNetwork = nullptr;  // not owned

  QLabel* imgForm;
  QComboBox* cmbNetworks;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};
