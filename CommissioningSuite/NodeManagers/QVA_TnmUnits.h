// The "Units" child of a network node. Focused, its list shows the
// network's database units, each with the node manager its type code is
// registered with; while the network runs the physical units view sits
// under the list and the two selections follow each other. Its commands add
// units, transfer all programming, fetch serial numbers, write a CSV list,
// convert units and rescan the network (F5).
#pragma once

#include <functional>
#include <string>

#include "QVA_TNodeManager.h"

class TKELVOUnit;
class TKelvoNetwork;
class TPhysicalUnitsView;

class TnmUnits : public TnmBASE {
  QVA_CLASS(TnmUnits, TnmBASE)
public:
  TnmUnits();
  ~TnmUnits() override;

  void OnInsert(TObject* Sender) override;
  void OnNodeExpand(bool& Allow) override { Allow = false; }
  void OnNodeFocus() override;
  void OnHideNode(QTreeWidgetItem* HiddenNode) override;
  void SetPopup(QMenu* Popup) override;
  void UpdateNode() override;
  void UpdateItem() override {}
  void OnKeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift) override;
  TProject* GetProject() override;

  TKelvoNetwork* GetNetwork() const;
  TPhysicalUnitsView* GetPhysicalView() const;

  // Called by the physical units view.
  void SelectUnit(TKELVOUnit* Unit);
  void ClearSelection();
  // BeforeTransfer, when given, runs once the user has started the transfer.
  bool OnAllUnitsToDatabase(TObject* View, const std::function<void()>& BeforeTransfer = {});
  // Called by the unit node managers when their item gets the focus.
  void UnitSelected(TKELVOUnit* Unit);
  void UpdatePhysicalUnits();
  void ScanPhysicalNetwork();
  void SetSuppressPhysicalBootstrap(bool Value) { FSuppressPhysicalBootstrap = Value; }
  void LoadAllUnitApplications();
  void UpdateColumnHeaders();

  void OnAddUnit(TObject* Sender = nullptr);
  void OnAllUnitsToNetwork(TObject* Sender = nullptr);
  void OnGetSerials(TObject* Sender = nullptr);
  void OnDocument(TObject* Sender = nullptr);
  void OnConvertUnits(TObject* Sender = nullptr);

  // "Units (3)" or "Units (3/5)".
  static std::string NodeText(TKelvoNetwork* Network);
  // The stored height of the second panel, 20 to 95 per cent.
  static double StoredSecondPanelHeight();
  // Stores a height above 0 and not above 95 per cent; false when not stored.
  static bool StoreSecondPanelHeight(double Percent);
  static std::string SecondPanelRegistryKey();

private:
  std::string SelectedHeading();
  bool FSelecting = false;
  bool FSuppressPhysicalBootstrap = false;
};

// Registers the messages of the units node once.
void RegisterUnitsNodeErrors();
