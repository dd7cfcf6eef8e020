/*
 * Builds a grid's cells from a list controller and a column collection and keeps them in step with
 * the list. The list controller's list-change callback runs Populate, which discards the old cells
 * and makes one for each item and column. A cell evaluates its expression once enabled and reports
 * changes through OnChange, which leads to RenderCell. Row 0 holds the headers, so list positions
 * and grid rows differ by one. Populate and SetupColumns do nothing until a destination grid is
 * set.
 */
#include "QVA_FlashGridController.h"

// ---------------------------------------------------------------------------
// Columns

TFlashGridColumnCollection::~TFlashGridColumnCollection() { Clear(); }

void TFlashGridColumnCollection::Clear() {
  for (TFlashGridColumnItem* i : FItems) delete i;
  FItems.clear();
}

TFlashGridColumnItem* TFlashGridColumnCollection::Add(const std::string& ColumnName, const std::string& Expression) {
  auto* item = new TFlashGridColumnItem();
  item->ColumnName = ColumnName;
  item->Expression = Expression;
  FItems.push_back(item);
  // Runs after the item is filled and stored, so the new header is already included. While
  // CreateColumns is still running, the owner's FColumns is null and SetupColumns returns at once.
  if (FOwner) FOwner->SetupColumns();
  return item;
}

void TFlashGridColumnCollection::Update(TFlashGridColumnItem*) {
  if (FOwner) FOwner->SetupColumns();
}

// ---------------------------------------------------------------------------
// Cells

TFlashCellController::TFlashCellController(int AColumn, int ARow)
    : FExpression(new TFlashExpression()), FRow(ARow), FColumn(AColumn) {
  // Starts suspended, so that setting the expression and then the root does not evaluate a
  // half-configured cell.
  FExpression->SetEvaluationMode(true);
  FExpression->OnElementChange = [this](TObject*, TFlashElement*) { ExpressionElementChanged(); };
  FExpression->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) { ExpressionValueChanged(); };
}

TFlashCellController::~TFlashCellController() { delete FExpression; }

std::string TFlashCellController::GetText() const {
  TFlashElement* e = FExpression->GetCurrentElement();
  return e ? e->GetAsString() : std::string();
}

// ---------------------------------------------------------------------------
// Grid controller

TFlashGridController::TFlashGridController(TComponent* AOwner)
    : TComponent(AOwner), FFlashListController(new TFlashElementController(this)) {
  FFlashListController->OnListChange = [this](TFlashHandle*) { ControllerListChanged(); };
  FFlashListController->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) {
    ControllerValueChange();
  };
  FFlashListController->OnListItemIndexChange = [this](TFlashHandle*) { ControllerListItemIndexChanged(); };
}

TFlashGridController::~TFlashGridController() {
  Destroying();
  // Cells go first, because their expressions are rooted in items the list controller supplied.
  FreeAllCellControllers();
  delete FColumns;
  delete FFlashListController;
}

void TFlashGridController::InitialiseColumns() {
  // Not done in this class's constructor: a virtual call there would not reach a derived
  // CreateColumns.
  if (!FColumns) FColumns = CreateColumns();
}

TFlashGridColumnCollection* TFlashGridController::CreateColumns() { return new TFlashGridColumnCollection(this); }

void TFlashGridController::SetDestinationGrid(void* Grid) {
  FDestinationGrid = Grid;
  if (!Grid) {
    FFlashListController->SetActive(false);
    return;
  }
  // During loading the activation is left to Loaded, when the settings are complete.
  if (!IsLoading()) FFlashListController->SetActive(true);
  SetupColumns();
}

void TFlashGridController::SetColumnCollection(TFlashGridColumnCollection* Columns) {
  InitialiseColumns();
  FColumns->Clear();
  for (int i = 0; i < Columns->Count(); ++i) {
    TFlashGridColumnItem* from = Columns->GetItem(i);
    TFlashGridColumnItem* to = FColumns->Add(from->ColumnName, from->Expression);
    to->ReadOnly = from->ReadOnly;
  }
}

void TFlashGridController::SetFlashListController(TFlashElementController* Controller) {
  // Settings are copied instead of swapping the pointer, so the callbacks set in the constructor
  // stay connected.
  TFlashElementController* c = FFlashListController;
  c->SetRootLink(Controller->GetRootLink());
  c->SetExpression(Controller->GetExpression());
  c->SetRootLinkAsList(Controller->GetRootLinkAsList());
  c->SetNilRepresentation(Controller->GetNilRepresentation());
  c->SetSort(Controller->GetSort());
  c->UpdateMode = Controller->UpdateMode;
  c->ReadOnly = Controller->ReadOnly;
}

void TFlashGridController::Loaded() {
  TComponent::Loaded();
  if (FDestinationGrid) FFlashListController->SetActive(true);
}

void TFlashGridController::OwnerDestroying() {
  FreeAllCellControllers();
  FFlashListController->SetActive(false);
}

void TFlashGridController::FreeAllCellControllers() {
  std::vector<TFlashCellController*> cells;
  // FCells is emptied before the first delete, so code reached from a cell's destructor finds no
  // deleted cells in it.
  cells.swap(FCells);
  for (TFlashCellController* c : cells) delete c;
}

void TFlashGridController::SetupColumns() {
  if (!FDestinationGrid || !FColumns) return;
  SetColumnCount(FColumns->Count());
  if (IsDesigning()) {
    SetRowCount(2);
    SetFixedRowCount(1);
    SetFixedColumnCount(0);
    // At design time there are no items, so row 1 shows each column's expression as a sample.
    for (int c = 0; c < FColumns->Count(); ++c) SetCellContents(c, 1, FColumns->GetItem(c)->Expression);
  }
  for (int c = 0; c < FColumns->Count(); ++c) SetCellContents(c, 0, FColumns->GetItem(c)->ColumnName);
}

// Item 0 is in row 1; an index of -1, no current item, gives the header row 0.
int TFlashGridController::CurrentItemIndex() { return FFlashListController->GetHandle()->GetItemIndex() + 1; }

void TFlashGridController::Populate() {
  if (IsDesigning() || !FDestinationGrid) return;
  InitialiseColumns();
  StartPopulate();
  try {
    FreeAllCellControllers();
    TFlashHandle* list = FFlashListController->GetHandle();
    const int count = list->GetCount();
    // Three items and two columns give four rows and six cells, with row 1 showing item 0.
    SetRowCount(count + 1);
    SetupColumns();
    if (count > 0) {
      SetFixedRowCount(1);
      SetFixedColumnCount(0);
      for (int r = 1; r <= count; ++r) {
        TFlashElement* item = list->GetItems(r - 1);
        for (int c = 0; c < FColumns->Count(); ++c) {
          auto* cell = new TFlashCellController(c, r);
          // Stored before it is configured, so a raising expression leaves the cell owned by
          // FCells.
          FCells.push_back(cell);
          cell->SetExpression(FColumns->GetItem(c)->Expression);
          cell->SetRootElement(item);
          // Must be set before enabling, since that evaluates at once and the first result has to
          // be drawn.
          cell->OnChange = [this](TFlashCellController* Cell) { RenderCell(Cell); };
          cell->SetEnable(true);
        }
      }
      SetGridItemIndex(CurrentItemIndex());
    }
  } catch (...) {
    // EndPopulate has to match StartPopulate on the failure path as well.
    EndPopulate();
    throw;
  }
  EndPopulate();
}
