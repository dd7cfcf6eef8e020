// "Readdress Network": a network number that no network of the project has.
#pragma once

#include <cstdint>
#include <vector>

#include "QVA_TfrmHint.h"

class QComboBox;
class QLabel;
class QPushButton;
class TProject;

class TfrmReaddressNetwork : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmReaddressNetwork(QWidget* Parent = nullptr);

  void SetProject(TProject* Value);
  void SetNewAddress(int32_t Value) { NewAddress = Value; }
  // Ascending, 0 to 254, without the project's network numbers.
  static std::vector<int32_t> FreeNetworkNumbers(TProject* Project);

  TProject* Project = nullptr;  // not owned
  int32_t NewAddress = 0;

  QLabel* imgForm;
  QComboBox* cmbAddress;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};
