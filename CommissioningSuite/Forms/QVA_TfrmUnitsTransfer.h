// "Transfer Units": copies unit programming in bulk between the project
// database and the units on a network, in either direction, adding a
// database unit for a unit on the bus that has none. Each ticked unit is
// transferred in turn and its row shows the outcome.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "QVA_Exception.h"
#include "QVA_TfrmHint.h"
#include "QVA_UnitViewSeams.h"

class QAction;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TKELVOUnit;
class TKELVOUnitManager;
class TKelvoNetwork;

QVA_DECLARE_EXCEPTION(ECannotAddAddressIsOccupied, Exception);
QVA_DECLARE_EXCEPTION(ECannotAddGUIOpen, Exception);

inline constexpr int TransferNoMatchMessage = 7098;
inline constexpr int TransferAbortedMessage = 5074;
inline constexpr int TransferErrorsMessage = 5071;
inline constexpr int TransferCompletedMessage = 5072;
inline constexpr int TransferNothingSelectedMessage = 5073;
inline constexpr int TransferUnsupportedMessage = 7097;
inline constexpr int TransferNoBurdenMessage = 5032;
inline constexpr int TransferNoClockMessage = 5033;

inline constexpr const char* TransferReadyText = "Ready to Transfer";
inline constexpr const char* TransferNowText = "Transferring Now..";
inline constexpr const char* TransferCompletedText = "Transfer completed";

class TfrmUnitsTransfer : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmUnitsTransfer(QWidget* Parent = nullptr);

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }
  void SetTransferType(TUnitsTransferType Value) { TransferType = Value; }
  bool GetTransferred() const { return Transferred; }
  // Runs once, when the user starts a transfer with at least one unit ticked.
  void SetBeforeTransfer(std::function<void()> Value) { BeforeTransfer = std::move(Value); }

  void FormShow();
  void DisplayUnits();
  void actTransferExecute();
  void CheckAll();
  void UncheckAll();
  void UpdateActions();
  QTreeWidgetItem* RowOf(TKELVOUnit* Unit) const;

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblHeading2;
  QTreeWidget* lsvUnits;
  // What the run is doing: the unit, n of m and the step.
  QLabel* lblProgress;
  QAction* actCheckAll;
  QAction* actUncheckAll;
  QAction* actTransfer;
  QAction* actStop;
  QAction* actClose;
  QPushButton* btnCheckAll;
  QPushButton* btnUncheckAll;
  QPushButton* btnTransfer;
  QPushButton* btnStop;
  QPushButton* btnClose;
  QPushButton* btnHelp;

  // Escape during a run stops it; the dialog, which holds input to the
  // other windows, stays until the run has ended.
  void reject() override;

protected:
  void closeEvent(QCloseEvent* Event) override;

private:
  TKELVOUnitManager* SourceUnits() const;
  bool Listed(TKELVOUnit* Unit) const;
  bool HasPhysicalTwin(TKELVOUnit* Unit) const;
  void PopulateListItem(QTreeWidgetItem* Row, TKELVOUnit* Unit, const std::string& Status = std::string());
  void SetTransferStatus(TKELVOUnit* Unit, const std::string& Status);
  void RowTicked(QTreeWidgetItem* Row);
  bool AnyRowTicked() const;
  bool ConfirmBusTiming();
  // False when the unit was left as it was because the run was stopped.
  bool TransferUnit(TKELVOUnit* Unit);
  // The step of the unit's transfer a failure met, as its progress named it.
  std::string FFailedStep;
  void TransferUnitToDatabase(TKELVOUnit* Unit);
  void TransferUnitToNetwork(TKELVOUnit* Unit);

  TKelvoNetwork* Network = nullptr;  // not owned
  TUnitsTransferType TransferType = TUnitsTransferType::DatabaseToNetwork;
  bool Failed = false;
  bool Transferred = false;
  bool StopRequested = false;
  bool Busy = false;
  bool Populating = false;
  std::function<void()> BeforeTransfer;
  // The row of each unit listed: a run looks a unit's row up several times.
  std::unordered_map<TKELVOUnit*, QTreeWidgetItem*> FRows;
};

// Shows the dialog modally; true when any ticked unit was processed.
bool ShowUnitsTransferDialog(TKelvoNetwork* Network, TUnitsTransferType Type);
// The network-to-database dialog whose transfer first empties the database.
bool ShowUnitsTransferReplacingDatabase(TKelvoNetwork* Network, const std::function<void()>& EmptyDatabase);

// Registers the dialog's messages and plugs it into the units list.
void RegisterUnitsTransfer();
