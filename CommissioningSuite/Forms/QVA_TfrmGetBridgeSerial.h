// "Bridge Unit Serial Number": the serial numbers and tags of the two units
// of a bridge or wireless gateway and the network on its far side. The
// bridge GUI agent fills it and answers its events.
#pragma once

#include <functional>
#include <string>

#include "QVA_TfrmHint.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmGetBridgeSerial : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmGetBridgeSerial(QWidget* Parent = nullptr);

  // The texts for the kind of unit pair: "Bridge" or "Wireless Gateway".
  void SetKind(const std::string& Kind);

  std::function<void(QObject* Sender)> OnFarNetworkChange;
  std::function<void(QObject* Sender)> OnFarSideAddressChange;
  // Asked by OK; Valid false keeps the dialog open.
  std::function<void(QObject* Sender, bool& Valid)> OnValidate;

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblSubHeading;
  QLabel* lblFarNetwork;
  QComboBox* cmbFarNetwork;
  QGroupBox* grpNearSide;
  QLabel* lblNearSerialNumber;
  QLineEdit* edtNearSerialNumber;
  QLabel* lblNearTag;
  QLineEdit* edtNearTag;
  QLabel* lblNearAddress;
  QLineEdit* edtNearAddress;
  QGroupBox* grpFarSide;
  QLabel* lblFarSerialNumber;
  QLineEdit* edtFarSerialNumber;
  QLabel* lblFarTag;
  QLineEdit* edtFarTag;
  QLabel* lblFarAddress;
  QLineEdit* edtFarAddress;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void OKClick();
};
