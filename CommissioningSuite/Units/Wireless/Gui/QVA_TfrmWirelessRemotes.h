// The "Remotes" page of the wireless input unit dialog: a panel per remote
// control the unit can answer, each with the remote's choice, its serial
// number, and which unit key each of the remote's ten keys works.
#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class TPDJButton;

class TfrmWirelessRemotes : public QWidget {
public:
  explicit TfrmWirelessRemotes(QWidget* Parent = nullptr);

  QWidget* pnlRemote1;
  QWidget* pnlRemote2;
};

class TfrmWirelessRemoteKeys : public QWidget {
public:
  static constexpr int RemoteKeyCount = 10;

  explicit TfrmWirelessRemoteKeys(QWidget* Parent = nullptr);

  // Remote key 1 to 10 (6 to 10 are the shift keys); nullptr for 0. Any
  // other number raises Exception.
  QComboBox* GetRemoteKeyGroupComboByRemoteKeyNumber(int Number) const;
  // 1 to 10 for one of the key combos; any other control raises Exception.
  int GetRemoteKeyNumberByCombo(const QWidget* Combo) const;

  QGroupBox* gbRemote;
  QLabel* lblRemoteNo;
  QComboBox* cmbRemote;
  TPDJButton* btnAddRemote;
  TPDJButton* btnEditRemote;
  QLineEdit* edtRemoteSerialNo;
  QGroupBox* gbKeys1;
  QGroupBox* gbKeys2;

private:
  std::array<QComboBox*, RemoteKeyCount> FKeyCombos{};
};
