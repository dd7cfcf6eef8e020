// The dialog form of the wireless gateway: the network it links to, the two
// applications it connects, where its messages go, and the network
// synchronisation settings. Its status page is the wireless units' own.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmWirelessGateway : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmWirelessGateway(QWidget* Parent = nullptr);

  void SetData(TKELVOUnit* AUnit) override;
  void CreateStatusForm() override;

  TFlashObjectLink* ProjectObjectLink;
  QWidget* Panel5;
  QLabel* imgGraphic;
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
  QWidget* tsGlobal;
  QWidget* pnlGlobal;
};
