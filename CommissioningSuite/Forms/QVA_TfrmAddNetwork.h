// "Add Network" (also "Edit Network"): a network's name and the way the
// server reaches it: a serial port, an IP interface, a bridge from another
// network of the project, or a telephone modem. The network GUI agent fills
// it, runs it and does the work with what it returns.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmHint.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TIPEdit;
class TKELVOUnit;
class TProject;
class TStringList;

class TfrmAddNetwork : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmAddNetwork(QWidget* Parent = nullptr);

  // The type combo's texts, in the order of TNetworkInterfaceType.
  static const std::vector<std::string>& NetworkTypeTexts();
  static std::string NetworkTypeText(TNetworkInterfaceType Type);
  // Letter case ignored; a text that matches none is nitSerial.
  static TNetworkInterfaceType GetNetworkTypeConst(const std::string& Text);
  static bool GetIsWirelessGateway(const std::string& UnitCode);
  static bool IsBridgeType(TNetworkInterfaceType Type) { return Type == nitBridge || Type == nitBridgeWireless; }
  static bool IsIPType(TNetworkInterfaceType Type) {
    return Type == nitKNI || Type == nitEtherlite || Type == nitSocket;
  }

  // Edit mode: the network being edited, its project and its name.
  void InitialiseNetwork(TKelvoNetwork* Network);
  // Fills both port combos with the names the server may be given.
  void SetComports(TStringList* Ports);
  void SetIsEdit(bool Value) { EditMode = Value; }
  void SetEditTransitNumber(int32_t Value) { EditTransitNumber = Value; }
  void SetEditBridgeNumber(int32_t Value) { EditBridgeNumber = Value; }
  // Selects the type's text, letter case and blanks ignored.
  void SetEditNetworkType(TNetworkInterfaceType Type);

  // What the bridge page has chosen.
  TKelvoNetwork* SelectedTransitNetwork() const;
  // Nil for "<New Unit>" and when nothing is chosen.
  TKELVOUnit* SelectedBridgeUnit() const;
  bool NewBridgeUnitSelected() const;

  // OK's checks, in their order; false shows the first failure and focuses
  // its control.
  bool ValidateNetwork();
  // A failure that OK could not hand to its caller through the event loop;
  // the agent raises it again once the dialog is closed.
  void RethrowPendingError();

  bool EditMode = false;
  TKelvoNetwork* EditedNetwork = nullptr;  // not owned
  TProject* Project = nullptr;             // not owned
  const std::vector<TKELVOUnit*>* AvailableBridges = nullptr;  // not owned
  TStringList* Comports = nullptr;                              // not owned
  int32_t EditTransitNumber = 0;
  int32_t EditBridgeNumber = 0;
  TNetworkInterfaceType SelectedType = nitSerial;
  bool TransitSelectable = false;

  // Set by OK.
  std::string ResultName;
  TNetworkInterfaceType ResultType = nitSerial;
  std::string ResultAddress;

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblSubHeading;
  QLabel* lblNetworkName;
  QLineEdit* edtNetworkName;
  QLabel* lblNetworkType;
  QComboBox* cmbNetworkType;
  QTabWidget* pcInterface;
  QWidget* tsSerial;
  QLabel* lblAddress;
  QComboBox* cmbAddress;
  QWidget* tsKNI;
  QLabel* lblIPAddress;
  TIPEdit* edtIPAddress;
  QLabel* lblPort;
  QLineEdit* edtPort;
  QWidget* tsBridge;
  QLabel* lblTransitNetwork;
  QComboBox* cmbTransitNetwork;
  QCheckBox* chkAddBridge;
  QLabel* lblBridge;
  QComboBox* cmbBridge;
  QLabel* lblBridgeType;
  QComboBox* cmbBridgeType;
  QWidget* tsKVTI;
  QLabel* lblModemAddress;
  QComboBox* cmbModemAddress;
  QLabel* lblPhoneNumber;
  QLineEdit* edtPhoneNumber;
  QLabel* lblUserID;
  QLineEdit* edtUserID;
  QLabel* lblPassCode;
  QLineEdit* edtPassCode;
  QLabel* lblModemInit;
  QLineEdit* edtModemInit;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void NetworkTypeChange();
  void ShowTypePage();
  void LoadTransitList();
  void UpdateBridgeControls();
  void LoadBridgeList();
  void UpdateBridgeTypeEnabled();
  void LoadBridgeTypeList();
  // The kind of bridge the page offers: wireless gateways or wired bridges.
  bool WantsWirelessGateway() const;
  void Refuse(const char* Text, int HelpContext, QWidget* Focus);
  std::string ComposeInterfaceAddress();
  void OKClick();

  std::exception_ptr FPendingError;
};

// Numbered messages of the network and bridge dialogs.
inline constexpr int InvalidBridgeSerialMessage = 3096;
inline constexpr int BridgeAddressTakenMessage = 3097;
inline constexpr int NoAdjacentNetworkMessage = 3098;
inline constexpr int NoNetworkAvailableMessage = 30248;
// Registers them once.
void RegisterNetworkDialogErrors();
