// "Ping Units": asks the server which unit addresses answer on the network,
// compares them with the units the last scan found, and reads each unit's
// bus voltage when asked to.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKELVOUnit;
class TKelvoNetwork;

inline constexpr int PingFailedMessage = 3755;
inline constexpr const char* PingReadyText = "Ready to Ping";
inline constexpr const char* PingUnitPresentText = "Unit Present";
inline constexpr const char* PingUnknownText = "Unknown";

class TfrmPingUnits : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmPingUnits(QWidget* Parent = nullptr);

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }

  // One row per physical unit of the network, in collection order.
  void PopulateUnits();
  void btnPingClick();
  // Marks the rows of the addresses that answered; an address the last scan
  // did not find gets a row of its own.
  void ProcessResult(const std::string& Units);
  void GetVolts();
  static TKELVOUnit* UnitOfRow(QTreeWidgetItem* Row);

  QLabel* imgForm;
  QLabel* lblHeading;
  QCheckBox* chkVoltage;
  QTreeWidget* lsvUnits;
  QPushButton* btnPing;
  QPushButton* btnClose;
  QPushButton* btnHelp;

protected:
  bool event(QEvent* Event) override;

private:
  TKelvoNetwork* Network = nullptr;  // not owned
};

// Shows the dialog modally for the network.
void ShowPingUnitsDialog(TKelvoNetwork* Network, QWidget* Parent = nullptr);

void RegisterPingUnitsErrors();
