// The physical units view: the second panel of a network's units node. It
// scans the network (with the duplicate-address check and the unravel),
// lists every unit found on the bus against the database units, keeps its
// selection in step with the units list, and runs the actions on the units
// found: adding them to the database, readdressing them, transferring their
// programming, editing, identifying, pinging, making a network behind a
// bridge and refreshing a wireless gateway's cache.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_UnitViewSeams.h"

class QObject;
class QTreeWidgetItem;
class TFlashElementStateSubscriber;
class TKelvoNetworkSynchroniser;
class TfrmPhysicalUnitsDisplay;
struct TKelvoNetworkSynchroniserMessage;

// The unit at a readdress's destination stayed where it was.
QVA_DECLARE_EXCEPTION(EUnitNotMovedAside, Exception);

class TddPhysicalUnitsDisplay : public TPhysicalUnitsView {
  QVA_CLASS(TddPhysicalUnitsDisplay, TPhysicalUnitsView)
public:
  TddPhysicalUnitsDisplay();
  ~TddPhysicalUnitsDisplay() override;

  void SetNetwork(TKelvoNetwork* Network) override { FNetwork = Network; }
  TKelvoNetwork* GetNetwork() const { return FNetwork; }
  void SetExplorerManager(TExplorerManager* Explorer) override { FExplorer = Explorer; }
  void BootstrapPhysicalModel() override;
  void DisplayUnits() override;
  void DisplayUnitsNotify() override { DisplayUnits(); }
  void SelectUnit(TKELVOUnit* Unit, bool Mismatch) override;
  void ClearSelection() override;
  void SetOfferToAddUnits(bool Value) override { FOfferToAddUnits = Value; }
  bool GetOfferToAddUnits() const { return FOfferToAddUnits; }
  void OnRescanNetwork(TnmUnits* Sender = nullptr) override;
  void ClearListView() override;

  void Initialise() override;
  void SetEvents() override;
  TfrmPhysicalUnitsDisplay* GetForm() const;

  // The scan.
  void HandleNetworkSynchroniseMessage(TKelvoNetworkSynchroniser* Sender,
                                       const TKelvoNetworkSynchroniserMessage& Message);
  void ImportGroupsFromUnits();
  void UpdateDatabaseUnitsStatus();
  void OnScanNewUnits();
  // The duplicated addresses as comma text; raises ECheckUnravelFailed.
  std::string CheckUnravelRequired();
  // What a progress line of the duplicate check shows; empty when it shows
  // nothing.
  static std::string PartialUnravelText(const std::string& Line);
  bool DoUnravel(const std::string& Addresses);
  void OnUnravel();
  void OnUnravelAll();
  void OnUnitChange();

  // The list.
  void PopulateListItem(TKELVOUnit* Unit, QTreeWidgetItem* Row, bool Refresh);
  void UpdateTotal();
  void ShowHideGroupColumns();
  // The row texts of a unit, caption first.
  std::vector<std::string> RowTexts(TKELVOUnit* Unit);

  // The actions on the units found.
  void OnAddUnitToDatabase();
  void AddUnitToDatabase(TKELVOUnit* Physical, bool Transfer, const std::string& TagName);
  void ReAddressUnit(TKELVOUnit* Physical, int32_t NewAddress);
  bool MoveUnitAside(int32_t Address);
  void OnSimpleReAddress();
  void OnReAddressUnitToMatchDatabase();
  void ReAddressBasedOnCompatibleUnit(TKELVOUnit* Physical);
  void UpdateDatabaseToMatchFirmwareVersionofPhysicalUnit(TKELVOUnit* Physical, TKELVOUnit* Database);
  void OfferChoiceOfProgrammingTransfer(TKELVOUnit* Physical, TKELVOUnit* Database);
  void TransferProgramming(TKELVOUnit* Database);
  void TransferProgrammingDatabaseToNetwork(TKELVOUnit* Database);
  void TransferProgrammingNetworkToDatabase(TKELVOUnit* Database);
  void TransferringToDBProgressStep(TObject* Sender, int32_t Percent);
  void OnMatchSerials();
  void OnSingleUnitTransferToDatabase();
  // BeforeTransfer runs once the user has started the transfer.
  bool OnTransferProgrammingToDatabase(const std::function<void()>& BeforeTransfer = {});
  void CauseUnitsNodeRedraw();
  void OnProgramAttempt();
  void OnIdentifyUnit();
  void OnPingUnits();
  void OnVolts();
  void OnUpdateWirelessGatewayCache();
  void OnMakeNetworkFromBridge();
  void OnSnapshotToDB();
  bool CopyProject(const std::string& Mode, const std::string& ProjectName);
  // The last physical unit that is a wireless gateway, or null.
  TKELVOUnit* GetWirelessGateway();
  bool GetLastTransferResult() const { return FLastTransferResult; }

  // "Transferring programming to Database: 40% complete", the percentage
  // limited to 100.
  static std::string TransferringToDBText(int32_t Percent);
  // The lowest address from 2 to 255 that no physical unit uses; -1 for none.
  int32_t GetNextAvailableAddress();
  // Every number from 0 to 255 that neither a physical nor a database unit
  // of the network uses.
  std::vector<int> FreeAddresses();

private:
  // Runs a toolbar or list handler: what it lets through is shown as the
  // program shows unhandled failures, so one failed action never ends the
  // program.
  void Run(const char* What, void (TddPhysicalUnitsDisplay::*Handler)());
  void ScanSteps();
  void CloseScan();
  // What the units on the bus showed before a scan, so that a unit whose
  // applications or groups the scan cannot read again keeps them.
  void RememberKnownUnits();
  void KeepWhatWasKnown(TKELVOUnit* Unit);
  void SetFormControlsEnabled(bool Enabled);
  void UnitHasChanged(TObject* Observed, bool Destroyed);
  QTreeWidgetItem* RowOf(TKELVOUnit* Unit) const;
  void RetireSubscribers();
  void RefreshDatabaseList();
  TnmUnits* SelectedUnitsNode() const;
  TKELVOUnit* DatabaseTwin(TKELVOUnit* Physical);
  TKELVOUnit* DatabaseUnitBySerial(TKELVOUnit* Physical);
  static bool BeingEdited(TKELVOUnit* Unit);
  static std::string TypeAtAddress(TKELVOUnit* Unit);

  TKelvoNetwork* FNetwork = nullptr;       // not owned
  TExplorerManager* FExplorer = nullptr;   // not owned
  int32_t FUnitCount = 0;
  int32_t FRetrieved = 0;
  bool FScanCancelled = false;
  bool FScanFinished = false;
  struct TKnownUnit {
    std::string Type;
    std::string Serial;
    std::string Applications;  // "<primary> <secondary>"
    std::string Groups;        // comma list of group addresses
  };
  std::map<int32_t, TKnownUnit> FKnownUnits;
  bool FSelecting = false;
  bool FOfferToAddUnits = false;
  bool FScanHourGlass = false;
  int32_t FTransferProgress = 0;
  bool FDestroying = false;
  bool FLastTransferResult = false;
  bool FEventsSet = false;
  std::vector<std::unique_ptr<TFlashElementStateSubscriber>> FSubscribers;
  // Subscribers dropped while a notice may still be running through them.
  std::vector<std::unique_ptr<TFlashElementStateSubscriber>> FRetired;
  std::unique_ptr<QObject> FSweeper;
  // Each unit's row as RowOf last found it, made again by a walk of the list
  // when a unit is missing or its row is no longer the unit's. A row may be
  // gone: its pointer is only compared until the list is known to hold it.
  mutable std::unordered_map<TKELVOUnit*, QTreeWidgetItem*> FRowOfUnit;
};

// Registers the view's messages and makes it the units node's second panel.
void RegisterPhysicalUnitsDisplay();
