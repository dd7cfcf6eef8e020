// The dialog form of bridges and wireless gateways: the network the unit
// links to, the applications it passes across, where its messages go, and
// (for the newer bridges) the network clock and burden.
#pragma once

#include <string>

#include "QVA_TfSkerryBaseGUI.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmKelvoBridge : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmKelvoBridge(QWidget* Parent = nullptr);
  ~TfrmKelvoBridge() override;

  // The project whose networks the dialog names.
  TFlashObjectLink* ProjectObjectLink;

  QLabel* lblLinkedNetwork;
  QLineEdit* edtLinkedNetwork;
  QWidget* Panel5;
  QLabel* imgGraphic;
  QWidget* tsConnection;
  QGroupBox* grpConnectApplications;
  QLabel* lblApplication1;
  TFlashComboBox* cmbApplication1;
  QLabel* lblApplication2;
  TFlashComboBox* cmbApplication2;
  QGroupBox* grpMessageDestination;
  TFlashCheckBox* chkAdjacentNetwork;
  TFlashCheckBox* chkRemoteNetwork;
  TFlashComboBox* cmbNetworks;
  QWidget* tsGlobal;
  QGroupBox* grpKelvoStatus;
  TFlashCheckBox* chkClockGenEnable;
  TFlashCheckBox* chkBurden;

  // What the network list shows while no network is chosen: Text names a
  // route the unit holds to a network the project lacks.
  void ShowNoDestinationAs(const std::string& Text);
};
