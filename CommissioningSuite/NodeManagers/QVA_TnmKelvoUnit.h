// The node manager of one database unit in the units list: its row, its
// group columns kept up to date, and the unit commands (edit, delete,
// transfer to the network, copy, readdress, reinstall, and the offer to
// convert to the unit found on the network before the dialog opens). A
// type code no unit family registered is shown with this class itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "QVA_TNodeManager.h"

class TFlashElementStateSubscriberList;
class TKELVOUnit;
class TKelvoNetwork;
class TnmUnits;

class TnmKelvoUnit : public TnmBASE {
  QVA_CLASS(TnmKelvoUnit, TnmBASE)
public:
  TnmKelvoUnit();
  ~TnmKelvoUnit() override;

  void OnModify(TObject* Sender) override;
  void OnNodeFocus() override;
  void OnItemFocus() override;
  void OnDelete(TObject* Sender) override;
  void SetPopup(QMenu* Popup) override;
  void UpdateNode() override;
  void UpdateItem() override;
  void OnBeforeShowForm(TObject* Sender) override;
  // The double click and Enter on a unit whose manager names no dialog ask
  // the unit dialog lookup, which says why no dialog opens.
  void OnNoDirectorClass(TObject* Sender) override;
  TProject* GetProject() override;

  TKELVOUnit* GetKelvoUnit() const;

  void UpdateGroups();
  void MonitorGroups();
  void OnGroupsChanged();
  static std::string FormatApplicationDesc(const std::string& Text);
  void SelectNextItem(int Index);
  void TransferringToNetworkProgressStep(TObject* Sender, int32_t Percent);

  void OnDatabaseToNetwork(TObject* Sender = nullptr);
  void OnCopyUnit(TObject* Sender = nullptr);
  void OnChangeUnitAddress(TObject* Sender = nullptr);
  void OnReinstallUnit(TObject* Sender = nullptr);
  void ConvertUnitIfRequired();

  // "012 (0C)".
  static std::string AddressText(int32_t Address);
  // "N/A" for the unset and the blank serial number.
  static std::string SerialText(TKELVOUnit* Unit);
  // What the readdress dialog offers for the unit.
  static std::vector<int> ReaddressCandidates(TKELVOUnit* Unit);
  // Writes a cell of a unit's row only when its text differs, and answers
  // whether it did: each write makes the list lay the row out anew, and a
  // unit's rows are refreshed on every change of the unit while it is read.
  static bool SetCellText(QTreeWidgetItem* Row, int Column, const std::string& Text);
  // Brings the row of a unit being worked on into its list's view. A row
  // already in view leaves the list where it is; one out of view comes to the
  // top, so a run down the list scrolls once a page rather than once a row
  // (each scroll repaints the whole list and its scroll bar).
  static void ShowRowInView(QTreeWidgetItem* Row);

protected:
  // The units node of the selected tree node, or nil.
  TnmUnits* SelectedUnitsNode() const;
  // The row text at a column, replaced or appended.
  void SetSubItem(int Index, const std::string& Text);

private:
  // Without the updating flag: the transfer of OnDatabaseToNetwork; false
  // when it failed and reported why.
  bool TransferToNetwork(bool Report);
  std::unique_ptr<TFlashElementStateSubscriberList> FGroupWatcher;
  // While the row is filled or the unit deleted: neither re-enters the row.
  bool FUpdating = false;
};

class TnmInputUnit : public TnmKelvoUnit {
  QVA_CLASS(TnmInputUnit, TnmKelvoUnit)
public:
  TnmInputUnit();
};

class TnmKeyInputUnit : public TnmInputUnit {
  QVA_CLASS(TnmKeyInputUnit, TnmInputUnit)
public:
  TnmKeyInputUnit();
};

class TnmKeyViraInputUnit : public TnmKeyInputUnit {
  QVA_CLASS(TnmKeyViraInputUnit, TnmKeyInputUnit)
public:
  TnmKeyViraInputUnit();
};

// Registers the messages of the unit node managers once.
void RegisterUnitNodeErrors();
