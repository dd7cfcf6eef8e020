// The units found on a network's bus, shown under the network's database
// units: a toolbar of the scans and of the actions on a selected unit, and
// one row per unit. Cells keep their bold and colour markup, which the
// list's delegate draws.
#pragma once

#include "QVA_Graphics.h"
#include <functional>
#include <string>
#include <vector>

#include "QVA_TfrmHint.h"

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TKELVOUnit;

// The section of the column settings file that keeps the list's widths.
inline constexpr const char* PhysicalUnitsColumnsSection = "TddPhysicalUnits";

class TfrmPhysicalUnitsDisplay : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmPhysicalUnitsDisplay(QWidget* Parent = nullptr);

  // Called whenever the selection changes and a row is selected.
  void SetOnUnitChange(std::function<void()> Handler) { OnUnitChange = std::move(Handler); }
  // The unit a row shows; null for none.
  static TKELVOUnit* UnitOfRow(const QTreeWidgetItem* Row);
  static void SetUnitOfRow(QTreeWidgetItem* Row, TKELVOUnit* Unit);
  std::vector<TKELVOUnit*> SelectedUnits() const;
  // The one selected row's unit; null unless exactly one row is selected.
  TKELVOUnit* SelectedUnit() const;
  // The index of the column with this caption (letter case ignored), or -1.
  int ColumnByCaption(const std::string& Caption) const;
  void lsvUnitsChange();
  // Runs Change, whose column widths are the program's own and are not
  // kept as the user's.
  void WithoutStoringWidths(const std::function<void()>& Change);

  QLabel* lblHeading;
  QToolBar* tbMain;
  QAction* btnRescanNetwork;
  QAction* btnScanForNew;
  QAction* btnPing;
  QAction* btnIdentify;
  QAction* btnUpdateWirelessGatewayCache;
  QAction* btnAddUnitToDatabase;
  QAction* btnReaddressToMatchDatabase;
  QAction* btnMatchSerials;
  QAction* btnEditUnit;
  QAction* btnVolts;
  QAction* btnUnravel;
  QAction* btnReaddress;
  QAction* btnTransferProgramming;
  QAction* btnSingleUnitProgrammingToDatabase;
  QAction* btnMakeNetwork;
  QAction* btnCreateDB;
  QTreeWidget* lsvUnits;

private:
  void ColumnResized(int Column);
  std::function<void()> OnUnitChange;
  // Off once a save failed.
  bool FStoreWidths = true;
  bool FSizingColumns = false;
};
