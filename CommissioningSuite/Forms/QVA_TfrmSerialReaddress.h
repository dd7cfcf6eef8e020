// "Serial Number Readdress": readdresses, in one run, every unit on the bus
// whose serial number matches a database unit at another address, so that
// each takes its database twin's address. A unit already holding a target
// address is first moved to a free one.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TfrmHint.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKELVOUnit;
class TKelvoNetwork;

inline constexpr int ReaddressingCompleteMessage = 3760;
inline constexpr const char* SerialReadyText = "Ready to Readdress";
inline constexpr const char* SerialReaddressingText = "Readdressing";
inline constexpr const char* SerialClearingText = "Clearing Target Address";
inline constexpr const char* SerialReaddressedText = "Readdressed";
inline constexpr const char* SerialNoMatchText = "No match";
// Shown in red.
inline constexpr const char* SerialFailedText = "Failed";

class TfrmSerialReaddress : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSerialReaddress(QWidget* Parent = nullptr);

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }

  // One ticked row per unit on the bus that its serial number, not its
  // address, matches with a database unit.
  void FormShow();
  void CheckAll(bool Checked);
  void btnReaddressClick();
  // Readdresses the unit to the address of the database unit with its
  // serial number; raises when the bus refuses.
  void MatchToSerial(TKELVOUnit* Unit);
  // Moves a unit on the bus that holds Address to the lowest free address
  // from 2 to 255. False when it could not be moved, also for want of a
  // free address.
  bool EnsureTargetAddressClear(int32_t Address);
  void SetStatus(TKELVOUnit* Unit, const std::string& Text);
  QTreeWidgetItem* RowOf(TKELVOUnit* Unit) const;
  static TKELVOUnit* UnitOfRow(const QTreeWidgetItem* Row);

  QLabel* imgForm;
  QLabel* lblHeading;
  QTreeWidget* lsvUnits;
  QPushButton* btnCheckAll;
  QPushButton* btnUncheckAll;
  QPushButton* btnReaddress;
  QPushButton* btnClose;
  QPushButton* btnHelp;

private:
  TKELVOUnit* DatabaseTwin(TKELVOUnit* Unit) const;
  void SetButtonsEnabled(bool Enabled);
  TKelvoNetwork* Network = nullptr;  // not owned
  bool Busy = false;
};

// Shows the dialog modally for the network.
void ShowSerialReaddressDialog(TKelvoNetwork* Network);

// Registers the dialog's message and plugs it into the physical units view.
void RegisterSerialReaddress();
