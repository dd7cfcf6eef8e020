/*
 * Adds four pages to the key input form and fixes the height of its key panel. A second class here
 * widens the micro functions grid to eight key columns.
 */
#include "QVA_TfrmPadM8.h"

#include <QTabBar>
#include <QTabWidget>

#include "QVA_GUI_AdvGrid.h"

namespace {
constexpr int KeyPanelHeight = 208;
constexpr int KeyColumnWidth = 82;
}  // namespace

TfrmPadM8::TfrmPadM8(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmPadM8");
  setWindowTitle("KELVO Vira Input Unit");
  // The page is added first and then moved, because its place is worked out from the current tab
  // indexes.
  tsPowerFail = AddFamilyPage("tsPowerFail", "Power &Fail");
  // The power-fail page stands between the global and the key functions pages.
  pcMain->tabBar()->moveTab(pcMain->indexOf(tsPowerFail), pcMain->indexOf(tsGlobal) + 1);
  tsBlocks = AddFamilyPage("tsBlocks", "&Blocks");
  tsIndicators = AddFamilyPage("tsIndicators", "I&ndicators");
  tsScenes = AddFamilyPage("tsScenes", "&Scenes");
  pnlNormal->setFixedHeight(KeyPanelHeight);
  resize(820, height());
}

TfrmKeyMicroFunctions8::TfrmKeyMicroFunctions8(QWidget* Parent) : TfrmKeyMicroFunctions(Parent) {
  // Column 0 is for the row headings, so eight keys need nine columns and a key's number is also
  // its column.
  grdKeyMicroFunctions->SetColCount(9);
  grdKeyMicroFunctions->SetCells(0, 0, "");
  for (int c = 1; c <= 8; ++c) {
    grdKeyMicroFunctions->SetCells(c, 0, "Key " + std::to_string(c));
    grdKeyMicroFunctions->SetColWidths(c, KeyColumnWidth);
  }
}
