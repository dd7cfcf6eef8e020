// "Unit Identity": the serial number, tag, address and firmware revision of
// one unit about to be added to a network's database. The network GUI agent
// fills the address and firmware choices and reads the answers.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class TfrmGetSerial : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmGetSerial(QWidget* Parent = nullptr);

  // Puts the firmware choice in place of the firmware text, for good: the
  // agent's way when it asks for several units.
  void ShowFirmwareChoice();
  // The revision chosen, or the text shown when no choice is offered.
  std::string GetFirmwareVersion() const;
  // The address chosen, or -1 when none a unit can take is chosen.
  int GetAddress() const;

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblSerialNumber;
  QLineEdit* edtSerialNumber;
  QLabel* lblTagName;
  QLineEdit* edtTagName;
  QLabel* lblAddress;
  QComboBox* cmbAddress;
  QLabel* lblFirmware;
  QLineEdit* edtFirmware;
  QComboBox* cmbFirmware;
  QMenu* mnuFirmware;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

private:
  void OKClick();
};
