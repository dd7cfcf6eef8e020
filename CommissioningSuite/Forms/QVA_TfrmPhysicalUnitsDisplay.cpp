/*
 * Shows the units found on a network as rows of a sortable list, below a toolbar built from a
 * table of actions. The rows themselves are added by the form's users, who attach a unit to a row
 * with SetUnitOfRow; a selection change reads the units back, updates the actions and then calls
 * the registered handler. Column widths the user drags are saved as they change, while resizes
 * made by the program run under WithoutStoringWidths and are not.
 */
#include "QVA_TfrmPhysicalUnitsDisplay.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "QVA_CaughtExceptions.h"
#include "QVA_Graphics.h"
#include "QVA_SysUtils.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"

// ---------------------------------------------------------------------------
// The form

namespace {

// One toolbar action. Field is a pointer to the form's member that receives the action, which lets
// a single loop create the actions and fill the members.
struct TToolItem {
  QAction* TfrmPhysicalUnitsDisplay::*Field;
  const char* Name;
  const char* Caption;
  const char* Hint;
  bool Enabled;
  bool Visible;
  bool SeparatorBefore;
};

}  // namespace

TfrmPhysicalUnitsDisplay::TfrmPhysicalUnitsDisplay(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmPhysicalUnitsDisplay");
  setWindowTitle("Units on Network");
  // Replaces the window flags of the base form so that this one can sit inside another widget
  // instead of opening as a window.
  setWindowFlags(Qt::Widget);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  lblHeading = new QLabel("Units on Network", this);
  lblHeading->setObjectName("lblHeading");
  QFont bold = lblHeading->font();
  bold.setBold(true);
  lblHeading->setFont(bold);
  layout->addWidget(lblHeading);

  tbMain = new QToolBar(this);
  tbMain->setObjectName("tbMain");
  tbMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  layout->addWidget(tbMain);
  using F = TfrmPhysicalUnitsDisplay;
  // Table order is toolbar order. The Enabled values hold only until lsvUnitsChange first
  // recomputes the actions that depend on the selection.
  const TToolItem items[] = {
      {&F::btnRescanNetwork, "btnRescanNetwork", "Scan Network",
       "Scan the Network and retrieve a list of units present", true, true, false},
      {&F::btnScanForNew, "btnScanForNew", "Scan New", "", true, true, false},
      {&F::btnPing, "btnPing", "Ping", "Ping makes a quick check to ensure that each unit is still present", true, true,
       false},
      {&F::btnIdentify, "btnIdentify", "Identify Unit",
       "Flash the Unit's LEDs to enable a physical identification to take place", false, false, false},
      {&F::btnUpdateWirelessGatewayCache, "btnUpdateWirelessGatewayCache", "Update",
       "Update cached list of wireless units", true, false, false},
      {&F::btnAddUnitToDatabase, "btnAddUnitToDatabase", "&Add Unit -> DB", "Add Unit from Network to Database", false,
       true, true},
      {&F::btnReaddressToMatchDatabase, "btnReaddressToMatchDatabase", "Set Addr. -> DB",
       "Readdress the selected Unit to match the database either by Serial Number or by Compatible Unit Type", false,
       true, false},
      {&F::btnMatchSerials, "btnMatchSerials", "Match Serials", "Readdress all units that have matching Database units",
       true, true, false},
      {&F::btnEditUnit, "btnEditUnit", "Edit Unit", "", true, true, true},
      {&F::btnVolts, "btnVolts", "Voltages", "Check all unit Voltages", true, false, false},
      {&F::btnUnravel, "btnUnravel", "Unravel", "Unravelling ensures each unit has a unique address", false, true,
       false},
      {&F::btnReaddress, "btnReaddress", "Set Addr.", "Readdress Unit", false, true, false},
      {&F::btnTransferProgramming, "btnTransferProgramming", "All Units -> DB",
       "Transfer Unit Programming from Network to Database", false, true, false},
      {&F::btnSingleUnitProgrammingToDatabase, "btnSingleUnitProgrammingToDatabase", "Unit -> DB",
       "Transfer Unit Programming from Network to Database", false, true, false},
      {&F::btnMakeNetwork, "btnMakeNetwork", "Make Network",
       "Using the currently selected Bridge create a Network in the current project to support the  Network this "
       "bridge provides access to",
       false, true, false},
      {&F::btnCreateDB, "btnCreateDB", "Snapshot ", "", true, false, false},
  };
  for (const TToolItem& item : items) {
    if (item.SeparatorBefore) tbMain->addSeparator();
    auto* action = new QAction(item.Caption, this);
    action->setObjectName(item.Name);
    action->setToolTip(item.Hint);
    action->setStatusTip(item.Hint);
    action->setEnabled(item.Enabled);
    action->setVisible(item.Visible);
    tbMain->addAction(action);
    // The tool button gets the same object name as its action, so a lookup by name must also give
    // the type it wants.
    if (QWidget* button = tbMain->widgetForAction(action)) button->setObjectName(item.Name);
    this->*item.Field = action;
  }

  lsvUnits = new QTreeWidget(this);
  lsvUnits->setObjectName("lsvUnits");
  lsvUnits->setRootIsDecorated(false);
  lsvUnits->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsvUnits->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lsvUnits->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // One line a unit: a row whose text changes is not measured again.
  lsvUnits->setUniformRowHeights(true);
  DrawMarkup(lsvUnits);
  QStringList captions = {"Unit Type", "Serial No.",       "Address",           "Part Name",
                          "Prim Application", "Sec Application", "Exists in Database"};
  for (int i = 1; i <= 12; ++i) captions << QString("Group %1").arg(i);
  captions << "Firmware" << "Network Specific";
  lsvUnits->setHeaderLabels(captions);
  // Columns 2 and 3 are not listed and keep the header's default width unless their heading needs
  // more.
  const std::pair<int, int> widths[] = {{0, 70}, {1, 90}, {4, 70}, {5, 70}, {6, 140}};
  for (const auto& [column, width] : widths) lsvUnits->header()->resizeSection(column, width);
  // Seven captions precede the groups, so Group 1 to Group 12 occupy columns 7 to 18, with
  // Firmware at 19 and Network Specific at 20. A caption added in front of them shifts these
  // bounds.
  for (int i = 7; i < 19; ++i) lsvUnits->header()->resizeSection(i, 80);
  // Never narrower than the heading in the user's font.
  for (int i = 0; i < captions.size(); ++i)
    lsvUnits->header()->resizeSection(i, std::max(lsvUnits->header()->sectionSize(i),
                                                  lsvUnits->header()->sectionSizeHint(i)));
  // The last column keeps its own width, as the others do, rather than
  // following the window's.
  lsvUnits->header()->setStretchLastSection(false);
  lsvUnits->header()->setSortIndicatorShown(true);
  // Sorting stays active while cells are written, so changing text in the sorted column can move
  // the row. Code that fills several cells should hold the item pointer, not its index.
  lsvUnits->setSortingEnabled(true);
  layout->addWidget(lsvUnits, 1);
  connect(lsvUnits, &QTreeWidget::itemSelectionChanged, this, [this] { lsvUnitsChange(); });
  // Loaded after the defaults so that stored widths take precedence, and before sectionResized is
  // connected so that loading does not trigger a save.
  WithoutStoringWidths([this] { LoadListColumnWidths(lsvUnits, PhysicalUnitsColumnsSection); });
  connect(lsvUnits->header(), &QHeaderView::sectionResized, this, [this](int Column) { ColumnResized(Column); });
}

void TfrmPhysicalUnitsDisplay::WithoutStoringWidths(const std::function<void()>& Change) {
  // Only the outermost call clears the flag. A nested call finds it already set, gets false here
  // and leaves it set, so the rest of the outer change stays unsaved as well.
  const bool outer = !FSizingColumns;
  FSizingColumns = true;
  try {
    Change();
  } catch (...) {
    // The flag is restored before rethrowing; otherwise one failed change would stop the user's
    // widths from being saved from then on.
    if (outer) FSizingColumns = false;
    throw;
  }
  if (outer) FSizingColumns = false;
}

void TfrmPhysicalUnitsDisplay::ColumnResized(int Column) {
  // Dragging a column border sends a stream of resize signals, so this guard and the save run many
  // times during one drag.
  if (!FStoreWidths || FSizingColumns) return;
  try {
    SaveListColumnWidths(lsvUnits, PhysicalUnitsColumnsSection, Column);
  } catch (...) {
    // The widths stay as the user left them for this run.
    LogCaughtException("Saving the column widths of the units on the network");
    // Stops further attempts for the life of this form, so a drag with an unwritable store logs
    // one failure instead of one per signal.
    FStoreWidths = false;
  }
}

// A row to which no unit was attached also gives null, because its empty data converts to a null
// pointer.
TKELVOUnit* TfrmPhysicalUnitsDisplay::UnitOfRow(const QTreeWidgetItem* Row) {
  return Row ? static_cast<TKELVOUnit*>(Row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

void TfrmPhysicalUnitsDisplay::SetUnitOfRow(QTreeWidgetItem* Row, TKELVOUnit* Unit) {
  Row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(Unit)));
}

// Selected rows without a unit are skipped, so the result can be shorter than the selection.
std::vector<TKELVOUnit*> TfrmPhysicalUnitsDisplay::SelectedUnits() const {
  std::vector<TKELVOUnit*> units;
  // In list order, not in the order the rows were clicked.
  for (int i = 0; i < lsvUnits->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = lsvUnits->topLevelItem(i);
    if (row->isSelected())
      if (TKELVOUnit* unit = UnitOfRow(row)) units.push_back(unit);
  }
  return units;
}

TKELVOUnit* TfrmPhysicalUnitsDisplay::SelectedUnit() const {
  const std::vector<TKELVOUnit*> units = SelectedUnits();
  return units.size() == 1 ? units.front() : nullptr;
}

// Reads the live header instead of fixed indexes, so callers keep working if columns are inserted:
// "group 3" currently gives 9.
int TfrmPhysicalUnitsDisplay::ColumnByCaption(const std::string& Caption) const {
  QTreeWidgetItem* header = lsvUnits->headerItem();
  for (int i = 0; i < lsvUnits->columnCount(); ++i)
    if (SameText(header->text(i).toStdString(), Caption)) return i;
  return -1;
}

void TfrmPhysicalUnitsDisplay::lsvUnitsChange() {
  const std::vector<TKELVOUnit*> selected = SelectedUnits();
  const bool any = !selected.empty();
  const bool one = selected.size() == 1;
  btnAddUnitToDatabase->setEnabled(any);
  for (QAction* a : {btnReaddressToMatchDatabase, btnReaddress, btnSingleUnitProgrammingToDatabase, btnEditUnit})
    a->setEnabled(one);
  if (one) {
    // These two depend on the unit itself, so they are asked of it only when exactly one is
    // selected.
    btnIdentify->setEnabled(selected.front()->GetIsIdentifiable());
    btnMakeNetwork->setEnabled(selected.front()->IsNearBridge());
  } else {
    btnIdentify->setEnabled(false);
  }
  // Depends on the list having rows, not on the selection, and is refreshed only when this method
  // runs.
  btnTransferProgramming->setEnabled(lsvUnits->topLevelItemCount() > 0);
  // Called last, so the handler sees the updated actions and may still adjust them.
  if (any && OnUnitChange) OnUnitChange();
}
