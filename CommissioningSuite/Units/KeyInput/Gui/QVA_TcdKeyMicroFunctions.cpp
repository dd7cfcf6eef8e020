/*
 * Shows the micro function of each key at each of four press stages, with keys as columns and
 * stages as rows, and lets the user pick another from a drop-down. The description text is the
 * link between grid and model: the editor offers descriptions, and the combo handler turns the
 * chosen one back into a function object and stores it in the key. Watches on the keys refill the
 * whole grid. Initialise must have run before any grid handler is used, since the handlers read
 * the form and the keys.
 */
#include "QVA_TcdKeyMicroFunctions.h"

#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_SysUtils.h"
#include "QVA_TInputKey.h"
#include "QVA_TfrmKeyMicroFunctions.h"

namespace {
constexpr int StageColumnWidth = 95;
constexpr int KeyColumnWidth = 80;
constexpr int MaximumKeyColumns = 8;
}  // namespace

TcdKeyMicroFunctions::TcdKeyMicroFunctions() : FLinks(std::make_unique<TFlashLinkManager>()) {}

TcdKeyMicroFunctions::~TcdKeyMicroFunctions() {
  FLinks.reset();
  if (FForm) FForm->grdKeyMicroFunctions->ClearHandlers();
}

void TcdKeyMicroFunctions::Initialise(TfrmKeyMicroFunctions* Form, TInputKeyCollection* Keys) {
  FForm = Form;
  FKeys = Keys;
  SetupSubForm();
  SetupGridEvents();
  // The layout has to come before PopulateGrid, which writes into columns that exist only once the
  // column count is set.
  SetupGridLayout();
  SetupFlashHooks();
  PopulateGrid();
}

TKeyPressStage TcdKeyMicroFunctions::GetGridRowAsKeyPressStage(int Row) {
  QVAAssert(Row >= 1 && Row <= 4, "Invalid key press stage row");
  // Stages count from 0 and rows from 1 because row 0 is the heading: row 3 is the stage with
  // value 2. The assertion keeps values outside the four stages from being cast.
  return static_cast<TKeyPressStage>(Row - 1);
}

int TcdKeyMicroFunctions::KeyCount() const { return FKeys ? FKeys->GetCount() : 0; }

void TcdKeyMicroFunctions::SetupSubForm() { InitialiseFormAsTab(FForm); }

void TcdKeyMicroFunctions::SetupGridEvents() {
  TAdvStringGrid* grid = FForm->grdKeyMicroFunctions;
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) {
    // The call only fills the list; the editor is a drop-down whatever the cell.
    HandleGridGetEditorType(Row, Col);
    Editor = edComboList;
  };
  grid->OnComboChange = [this](int Col, int Row, int, const std::string& Selection) {
    HandleGridComboChange(Col, Row, Selection);
  };
}

void TcdKeyMicroFunctions::SetupGridLayout() {
  TAdvStringGrid* grid = FForm->grdKeyMicroFunctions;
  PrepareAdvStringGridAppearance(grid);
  grid->Editing = true;
  const int keys = KeyCount();
  // One column more than there are keys, for the stage names: four keys give five columns. With no
  // keys the grid still keeps one key column beside the names.
  grid->SetColCount(std::max(2, keys + 1));
  grid->SetRowCount(5);
  grid->SetColWidths(0, StageColumnWidth);
  grid->SetCells(0, 0, "");
  for (int c = 1; c < grid->GetColCount(); ++c) {
    grid->SetColWidths(c, KeyColumnWidth);
    grid->SetCells(c, 0, "Key " + IntToStr(c));
  }
  for (int stage = 0; stage < 4; ++stage)
    grid->SetCells(0, GetKeyPressStageAsGridRow(TKeyPressStage(stage)),
                   " " + KeyPressStageAsString(TKeyPressStage(stage)));
  FitGridToCells(grid);
}

void TcdKeyMicroFunctions::SetupFlashHooks() {
  for (int i = 0; i < KeyCount(); ++i)
    FLinks->AddObjectExpression(FKeys->GetItem(i), "MacroFunction",
                                [this](TObject*, TFlashElement*, const std::string&) { PopulateGrid(); });
}

void TcdKeyMicroFunctions::PopulateGrid() {
  if (!FForm) return;
  for (int c = 1; c <= KeyCount(); ++c) PopulateGridColumn(c);
}

// Col counts from 1 and must belong to an existing key. The form is not tested here but in
// PopulateGrid. A key that invokes a scene shows the same marker at all four stages, and
// HandleGridCanEditCell closes its column.
void TcdKeyMicroFunctions::PopulateGridColumn(int Col) {
  TAdvStringGrid* grid = FForm->grdKeyMicroFunctions;
  if (grid->isVisible() && grid->isEnabled() && GetNowShowing()) grid->setFocus();
  TInputKey* key = FKeys->GetItem(Col - 1);
  const bool scene = key->GetIsSceneInvokeKey();
  grid->BeginUpdate();
  for (int stage = 0; stage < 4; ++stage) {
    std::string text = "<Scene>";
    if (!scene) {
      TKeyMicroFunction* function = key->GetMicroFunction(TKeyPressStage(stage));
      text = function ? function->GetDescription() : std::string();
    }
    grid->SetCells(Col, stage + 1, text);
  }
  grid->EndUpdate();
}

void TcdKeyMicroFunctions::HandleGridCanEditCell(int /*Row*/, int Col, bool& CanEdit) {
  // The order of the tests matters: GetItem is reached only once the column is known to belong to
  // a key.
  CanEdit = Col >= 1 && Col <= MaximumKeyColumns && Col - 1 < KeyCount() && !FKeys->GetItem(Col - 1)->GetIsSceneInvokeKey();
}

void TcdKeyMicroFunctions::HandleGridGetEditorType(int Row, int Col) {
  QVAAssert(Row >= 1 && Col >= 1, "Invalid grid cell");
  TAdvStringGrid* grid = FForm->grdKeyMicroFunctions;
  TKeyMicroFunctionFactory& factory = KeyMicroFunctionFactory();
  for (int i = 0; i < factory.GetCount(); ++i) grid->AddComboString(factory.GetItem(i)->GetDescription());
  // A code read from the unit without a name is offered too, so it can stay.
  if (Col - 1 < KeyCount())
    if (TKeyMicroFunction* held = FKeys->GetItem(Col - 1)->GetMicroFunction(GetGridRowAsKeyPressStage(Row));
        IsUnnamedKeyMicroFunction(held))
      grid->AddComboString(held->GetDescription());
  grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
}

void TcdKeyMicroFunctions::HandleGridComboChange(int Col, int Row, const std::string& Selection) {
  QVAAssert(Col >= 1, "Invalid grid column");
  TKeyMicroFunction* function = KeyMicroFunctionFactory().GetKeyMicroFunction(Selection);
  TInputKey* key = FKeys->GetItem(Col - 1);
  const TKeyPressStage stage = GetGridRowAsKeyPressStage(Row);
  // A function without a registered name cannot be found by its text, so the one already held is
  // accepted when its description matches. Picking it again therefore ends at the equality test
  // below and leaves the key unchanged; any other unknown text raises the exception.
  if (TKeyMicroFunction* held = key->GetMicroFunction(stage); !function && held && held->GetDescription() == Selection)
    function = held;
  if (!function) throw EInvalidKeyMicrofunction("'" + Selection + "' is an invalid key microfunction");
  if (key->GetMicroFunction(stage) == function) return;
  key->SetMicroFunction(stage, function);
  FForm->grdKeyMicroFunctions->SetCells(Col, Row, Selection);
}
