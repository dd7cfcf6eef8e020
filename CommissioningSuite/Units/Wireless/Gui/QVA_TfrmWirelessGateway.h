// The dialog form of the wireless gateway: the network it links to, the two
// applications it connects, where its messages go, and the network
// synchronisation settings, beside the wireless units' Global and status
// pages.
#pragma once

#include <string>

#include "QVA_TfrmWirelessBaseUnit.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmWirelessGateway : public TfrmWirelessUnit {
  Q_OBJECT
public:
  explicit TfrmWirelessGateway(QWidget* Parent = nullptr);

  TFlashObjectLink* ProjectObjectLink;
  QLabel* lblLinkedNetwork;
  QLineEdit* edtLinkedNetwork;
  QWidget* tsConnection;
  QGroupBox* grpConnectApplications;
  TFlashComboBox* cmbApplication1;
  TFlashComboBox* cmbApplication2;
  QGroupBox* grpMessageDestination;
  TFlashCheckBox* chkAdjacentNetwork;
  TFlashCheckBox* chkRemoteNetwork;
  TFlashComboBox* cmbNetworks;
  QGroupBox* grpNetworkSynchronisation;
  TFlashComboBox* cmbStatusMonitorApplication;
  TFlashCheckBox* chkSynchroniseToWired;

  // What the network list shows while no network is chosen: Text names a
  // route the unit holds to a network the project lacks.
  void ShowNoDestinationAs(const std::string& Text);
};

// The gateway's Global page: its wireless networking settings.
class TfrmWirelessGatewayGlobal : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmWirelessGatewayGlobal(QWidget* Parent = nullptr);

  QGroupBox* gbWirelessNetworking;
};
