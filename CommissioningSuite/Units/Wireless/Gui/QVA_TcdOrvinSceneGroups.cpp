/*
 * Shows a wireless input unit's scenes in a grid that cannot be typed into, and opens the Scene
 * Manager to change them. PopulateGrid reads the unit's scene director, writes headings and
 * colours into the grid and keeps the group and level texts in FTexts, from where the form fetches
 * them through OnGetCellTexts. Initialise must run first, since filling and editing use the form
 * and unit it sets. An accepted edit fills the grid again, which also works out the storage
 * figures anew.
 */
#include "QVA_TcdOrvinSceneGroups.h"

#include <QPushButton>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_OrvinSceneManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoSceneStorageUseGUIAgent.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TOrvinScene.h"
#include "QVA_TfrmOrvinSceneGroups.h"

QVA_REGISTER_CLASS(TcdOrvinSceneGroups);

TcdOrvinSceneGroups::TcdOrvinSceneGroups()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FStorageAgent(std::make_unique<TKelvoSceneStorageUseGUIAgent>()) {}

TcdOrvinSceneGroups::~TcdOrvinSceneGroups() {
  // FForm is a QPointer, so it is null here if the host has already deleted the form. The
  // callbacks hold a pointer to this object and are dropped before the form goes.
  if (FForm) {
    FForm->grdSceneSummary->ClearHandlers();
    FForm->OnGetCellTexts = nullptr;
  }
  delete FForm.data();
  FLinks.Destroying();
}

void TcdOrvinSceneGroups::Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit) {
  FUnit = Unit;
  FForm = new TfrmOrvinSceneGroups(Host);
  InitialiseFormAsTab(FForm);
  if (Host) Host->setVisible(true);
  FUnitLink->SetFlashObject(FUnit);
  FForm->OnGetCellTexts = [this](int Col, int Row, std::string& Group, std::string& Level) {
    Group = GroupText(Col, Row);
    Level = LevelText(Col, Row);
  };
  QObject::connect(FForm->grdSceneSummary, &QAbstractItemView::doubleClicked, FForm, [this] { HandleDoubleClick(); });
  QObject::connect(FForm->btnEditScenes, &QPushButton::clicked, FForm, [this] { HandleButtonEditScenes(); });
  PrepareAdvStringGridAppearance(FForm->grdSceneSummary);
  FForm->grdSceneSummary->Editing = false;
  PopulateGrid();
}

int TcdOrvinSceneGroups::GetNumberOfScenesInUse(TOrvinSceneDirector* Director) {
  int used = 0;
  for (int v = 0; v < Director->Vectors->GetCount(); ++v)
    if (Director->Vectors->GetItem(v)->Commands->GetCount() > 0) ++used;
  return used;
}

// An empty vector still counts. Vectors with 0, 4 and 10 commands use 1 + 9 + 21 = 31 units, so 31
// percent. The result is not capped at 100.
int TcdOrvinSceneGroups::GetPercentMemoryInUse(TOrvinSceneDirector* Director) {
  constexpr int Capacity = 100;
  int used = 0;
  for (int v = 0; v < Director->Vectors->GetCount(); ++v)
    used += 2 * Director->Vectors->GetItem(v)->Commands->GetCount() + 1;
  return used * 100 / Capacity;
}

int TcdOrvinSceneGroups::GetMaxCommandsCount(TOrvinSceneDirector* Director) {
  int most = 0;
  for (int v = 0; v < Director->Vectors->GetCount(); ++v)
    most = std::max(most, Director->Vectors->GetItem(v)->Commands->GetCount());
  return most;
}

// Null for a cell outside FTexts, including any cell asked for before the first fill; GroupText
// and LevelText then give empty strings.
const TcdOrvinSceneGroups::TCellTexts* TcdOrvinSceneGroups::TextsAt(int Col, int Row) const {
  if (Col < 0 || Row < 0 || Col >= static_cast<int>(FTexts.size()) || Row >= static_cast<int>(FTexts[Col].size()))
    return nullptr;
  return &FTexts[Col][Row];
}

std::string TcdOrvinSceneGroups::GroupText(int Col, int Row) const {
  const TCellTexts* texts = TextsAt(Col, Row);
  return texts ? texts->Group : std::string();
}

std::string TcdOrvinSceneGroups::LevelText(int Col, int Row) const {
  const TCellTexts* texts = TextsAt(Col, Row);
  return texts ? texts->Level : std::string();
}

void TcdOrvinSceneGroups::PopulateGrid() {
  TOrvinSceneDirector* director = FUnit->GetSceneDirector();
  TAdvStringGrid* grid = FForm->grdSceneSummary;
  const int vectors = director ? director->Vectors->GetCount() : 0;
  // At least two columns and two rows, even with no vectors, so the fixed heading column and row
  // never take up the whole grid.
  const int cols = std::max(vectors + 1, 2);
  const int rows = std::max((director ? GetMaxCommandsCount(director) : 0) + 1, 2);
  grid->BeginUpdate();
  grid->SetColCount(cols);
  grid->SetRowCount(rows);
  grid->FixedCols = 1;
  grid->FixedRows = 1;
  // Starting from blank texts means a cell whose command or group has gone keeps nothing from the
  // previous fill.
  FTexts.assign(cols, std::vector<TCellTexts>(rows));
  for (int c = 0; c < cols; ++c) {
    grid->SetColWidths(c, TfrmOrvinSceneGroups::DefaultColWidth);
    for (int r = 0; r < rows; ++r) {
      std::string heading;
      if (r == 0 && c >= 1) heading = "Scene " + std::to_string(c);
      if (c == 0 && r >= 1) heading = "Command " + std::to_string(r);
      grid->SetCells(c, r, heading);
      grid->SetCellColor(c, r, GridButtonFaceColour());
      // Without a director vectors is 0, so this test skips every cell and the null pointer is not
      // used below. Column c shows vector c - 1, and row r command r - 1.
      if (c < 1 || r < 1 || c - 1 >= vectors) continue;
      TOrvinSceneCommandCollection* commands = director->Vectors->GetItem(c - 1)->Commands;
      if (r - 1 >= commands->GetCount()) continue;
      TOrvinSceneCommand* command = commands->GetItem(r - 1);
      TKelvoGroup* group = command->GetGroup();
      if (!group) continue;
      FTexts[c][r].Group = group->TagName->GetAsString();
      FTexts[c][r].Level = "(" + std::to_string(LevelToPercent(command->GetLevel())) + "%)";
    }
  }
  grid->EndUpdate();
  grid->viewport()->update();
  FStorageAgent->ScenesInUse = director ? GetNumberOfScenesInUse(director) : 0;
  FStorageAgent->PercentageUsed = director ? GetPercentMemoryInUse(director) : 0;
  FStorageAgent->SetAllScenesPercentageLabel(FForm->lblTotalSceneMemoryUsage);
}

void TcdOrvinSceneGroups::PerformScenesEdit(int Col, int Row) {
  // A false result leaves the Edited mark and the grid as they were.
  if (!ExecuteSceneManagerForOrvin(Col, Row, FUnit)) return;
  if (TOrvinSceneDirector* director = FUnit->GetSceneDirector()) director->Scenes->Edited = true;
  PopulateGrid();
}

void TcdOrvinSceneGroups::HandleDoubleClick() {
  const QModelIndex current = FForm->grdSceneSummary->currentIndex();
  // With no current cell the Scene Manager is asked for column 0, row 0.
  PerformScenesEdit(current.isValid() ? current.column() : 0, current.isValid() ? current.row() : 0);
}

void TcdOrvinSceneGroups::HandleButtonEditScenes() { HandleDoubleClick(); }
