/*
 * Runs the four-row blocks grid between the user and a key input unit's model. Initialise stores
 * the form and unit, then wires the grid's events, lays out the columns, sets up the watches on
 * the model and fills the cells. After that the grid's handlers put edits straight into blocks,
 * keys and indicators, and the model's change notices come back through the Populate methods,
 * which write the cells. FInEdit breaks that loop while a typed timer is stored. Row 0 is the
 * header and row n stands for block n.
 */
#include "QVA_TcdKeyInputBlocks4.h"

#include <QHeaderView>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_KelvoConversions.h"
#include "QVA_KelvoTime.h"
#include "QVA_SysUtils.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TfrmKeyInputBlocks4.h"
#include "QVA_jcl.h"

namespace {
// The grid has room for this many blocks and keys; BlockCount, PopulateKey and
// PopulateKeyIndicator leave out what a larger unit has beyond them.
constexpr int GridBlockRows = 4;
constexpr int GridKeyColumns = 4;
// The chosen text is turned into a function by StringAsIndicatorFunction, and a cell is filled by
// IndicatorFunctionAsString, so the wording here has to agree with both.
const char* const IndicatorFunctionTexts[4] = {"Always Off", "Status", "State/Time", "Always On"};

// Key columns are 6 to 9 and indicator columns 10 to 13, so the two ranges meet without
// overlapping.
bool IsKeyColumn(int Col) { return Col >= TcdKeyInputBlocks4::colFirstKey && Col < TcdKeyInputBlocks4::colFirstIndicator; }
bool IsIndicatorColumn(int Col) {
  return Col >= TcdKeyInputBlocks4::colFirstIndicator && Col < TcdKeyInputBlocks4::colFirstIndicator + GridKeyColumns;
}
}  // namespace

TcdKeyInputBlocks4::TcdKeyInputBlocks4() : FLinks(std::make_unique<TFlashLinkManager>()) {}

// The links go first, so that no model change reaches a handler holding this object. The grid's
// handlers hold it too and are cleared if the form still exists; FForm is a QPointer and reads
// null once the form is gone.
TcdKeyInputBlocks4::~TcdKeyInputBlocks4() {
  FLinks.reset();
  if (FForm) FForm->grdBlocks->ClearHandlers();
}

// Form and unit are stored before the setup steps because each of those uses them. The watches are
// in place before SetupData reads the model.
void TcdKeyInputBlocks4::Initialise(TfrmKeyInputBlocks4* Form, TCoreKeyInputUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  SetupSubForm();
  SetupGridEvents();
  SetupGridLayout();
  SetupFlashHooks();
  SetupData();
}

int TcdKeyInputBlocks4::KeyCount() const { return FUnit->InputKeys->GetCount(); }

// The smaller of four and the unit's block count: a unit with two blocks gives 2, one with eight
// gives 4.
int TcdKeyInputBlocks4::BlockCount() const { return std::min(GridBlockRows, FUnit->Blocks->GetCount()); }

// Row 1 is item 0. The header row and rows beyond the unit's blocks give null, which callers must
// expect.
TInputBlock* TcdKeyInputBlocks4::BlockOfRow(int Row) const {
  return Row >= 1 && Row <= BlockCount() ? FUnit->Blocks->GetItem(Row - 1) : nullptr;
}

// HandleGridCanEditCell reads the flag each time it is asked, so the change takes effect at the
// next edit. The form is used here, so Initialise must have run.
void TcdKeyInputBlocks4::SetPad2ColumnEnabled(bool Enabled) {
  FKey2ColumnEnabled = Enabled;
  FForm->grdBlocks->viewport()->update();
}

// Writes the block rows again from the model, replacing whatever text editing left in their cells.
// Key and indicator cells are not touched.
void TcdKeyInputBlocks4::ExecuteFixup() {
  for (int i = 0; i < BlockCount(); ++i) PopulateBlock(FUnit->Blocks->GetItem(i));
}

void TcdKeyInputBlocks4::SetupSubForm() { InitialiseFormAsTab(FForm); }

// The argument order differs between events: OnCanEditCell, OnGetEditorType and OnGridHint pass
// the row first, the others the column. Both are plain ints, so a swap would compile unnoticed.
// The lambdas hold this object, which is why the destructor clears them.
void TcdKeyInputBlocks4::SetupGridEvents() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) { HandleGridGetEditorType(Row, Col, Editor); };
  grid->OnGetDisplText = [this](int Col, int Row, std::string& Text) { HandleGridGetDisplText(Col, Row, Text); };
  grid->OnComboChange = [this](int Col, int Row, int ItemIndex, const std::string& Selection) {
    HandleGridComboChange(Col, Row, ItemIndex, Selection);
  };
  grid->OnCellChanging = [this](int Col, int Row) { HandleGridCellChanging(Col, Row); };
  grid->OnCheckBoxClick = [this](int Col, int Row, bool State) { HandleGridCheckBoxClick(Col, Row, State); };
  grid->OnSetEditText = [this](int Col, int Row, const std::string& Value) { HandleGridSetEditText(Col, Row, Value); };
  grid->OnEllipsisClick = [this](int Col, int Row) { HandleGridEllipsisClick(Col, Row); };
  grid->OnGridHint = [this](int Row, int Col, std::string& Hint) { HandleGridHint(Row, Col, Hint); };
  grid->OnGetCellTextColor = [this](int Col, int Row, QColor& Colour) { HandleGridCellTextColor(Col, Row, Colour); };
}

void TcdKeyInputBlocks4::SetupGridLayout() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  PrepareAdvStringGridAppearance(grid);
  grid->Editing = true;
  const char* headers[6] = {"", "Group", "Recall 1", "Recall 2", "Timer 1", "Expiry"};
  for (int c = 0; c < 6; ++c) grid->SetCells(c, 0, headers[c]);
  for (int k = 0; k < GridKeyColumns; ++k) {
    grid->SetCells(colFirstKey + k, 0, IntToStr(k + 1));
    grid->SetCells(colFirstIndicator + k, 0, IntToStr(k + 1));
  }
  for (int r = 1; r <= GridBlockRows; ++r) grid->SetCells(0, r, "Block " + IntToStr(r));
  const int keys = KeyCount();
  const int indicators = FUnit->MaximumIndicatorCount();
  // Here i is a key number: i + 5 is its key column and i + 9 its indicator column, so key 3 has
  // columns 8 and 12. With three keys and two indicators, columns 9, 12 and 13 are disabled.
  for (int i = 1; i <= GridKeyColumns; ++i) {
    if (keys < i || (i == 2 && !FKey2ColumnEnabled)) SetupGridLayout_DisableColumn(i + 5);
    if (keys < i || indicators < i) SetupGridLayout_DisableColumn(i + 9);
  }
  FForm->FitColumns();
  if (indicators == 0 || !FUnit->IndicatorAllocationPropertyEnabled()) SetupGridLayout_HideAllIndicators();
  FForm->FitColumns();
}

// Changes the look alone, with an empty caption and button-face cells; the refusal to edit is made
// separately in HandleGridCanEditCell, and the two conditions must be kept in step.
void TcdKeyInputBlocks4::SetupGridLayout_DisableColumn(int Col) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->SetCells(Col, 0, "");
  for (int r = 1; r <= GridBlockRows; ++r) grid->SetCellColor(Col, r, GridButtonFaceColour());
}

void TcdKeyInputBlocks4::SetupGridLayout_HideAllIndicators() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  for (int k = 0; k < GridKeyColumns; ++k) grid->SetColWidths(colFirstIndicator + k, 0);
  FForm->FitColumns();
}

// Gives each watched object its own link, handed to FLinks, whose reset in the destructor ends the
// watching. Blocks beyond the fourth are watched as well; PopulateBlock ignores them.
void TcdKeyInputBlocks4::SetupFlashHooks() {
  auto watch = [this](TCustomFlashObject* Object, TFlashObjectChangeEvent Handler) {
    auto* link = new TFlashObjectLink();
    FLinks->AddObject(link);
    link->SetFlashObject(Object);
    link->OnFlashObjectChange = std::move(Handler);
  };
  for (int i = 0; i < FUnit->Blocks->GetCount(); ++i)
    watch(FUnit->Blocks->GetItem(i), [this](TObject*, TCustomFlashObject* Changed) {
      // While a typed timer is being stored the block reports its own change; writing the cell
      // then would replace the text the user is still typing.
      if (FInEdit || !Changed) return;
      auto* block = dynamic_cast<TInputBlock*>(Changed);
      QVAAssert(block != nullptr, "Changed object is not a block");
      PopulateBlock(block);
    });
  for (int i = 0; i < KeyCount(); ++i) {
    TInputKey* key = FUnit->InputKeys->GetItem(i);
    watch(key, [this](TObject*, TCustomFlashObject* Changed) {
      if (!Changed) return;
      if (auto* key = dynamic_cast<TInputKey*>(Changed)) {
        PopulateKey(key);
        return;
      }
      auto* indicator = dynamic_cast<TInputIndicator*>(Changed);
      if (!indicator) throw Exception("Unsupported FlashElement class " + Changed->ClassName());
      PopulateKey(indicator->GetOwnerKey());
    });
    // Not each key has an indicator, so the pointer is tested before it is watched.
    if (TInputIndicator* indicator = key->GetInputIndicator())
      watch(indicator, [this](TObject*, TCustomFlashObject* Changed) {
        if (!Changed) return;
        auto* indicator = dynamic_cast<TInputIndicator*>(Changed);
        QVAAssert(indicator != nullptr, "Changed object is not an indicator");
        PopulateKeyIndicator(indicator);
      });
  }
}

void TcdKeyInputBlocks4::SetupData() {
  for (int i = 0; i < BlockCount(); ++i) PopulateBlock(FUnit->Blocks->GetItem(i));
  for (int i = 0; i < KeyCount(); ++i) PopulateKey(FUnit->InputKeys->GetItem(i));
}

// Focus is moved to the grid when this page is showing and the grid can take it; otherwise a model
// change on a hidden page would pull focus away from where the user is working.
void TcdKeyInputBlocks4::DoComboFocusHack() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  if (GetNowShowing() && grid->isVisible() && grid->isEnabled()) grid->setFocus();
}

void TcdKeyInputBlocks4::PopulateBlock(TInputBlock* Block) {
  const int index = FUnit->Blocks->IndexOf(Block);
  QVAAssert(index >= 0, "Block does not belong to the unit");
  // A block the grid has no row for is no error, unlike one that is not in the unit at all.
  if (index >= GridBlockRows) return;
  DoComboFocusHack();
  TAdvStringGrid* grid = FForm->grdBlocks;
  const int row = index + 1;
  grid->BeginUpdate();
  grid->SetCells(colGroup, row, GroupCellText(Block));
  grid->SetCells(colRecall1, row, RecallCellText(Block->GetLightStoredLevel1()));
  grid->SetCells(colRecall2, row, RecallCellText(Block->GetLightStoredLevel2()));
  grid->SetCells(colTimer, row, TimerCellText(Block));
  grid->SetCells(colExpiry, row, ExpiryCellText(Block));
  grid->EndUpdate();
}

void TcdKeyInputBlocks4::PopulateKey(TInputKey* Key) {
  const int index = FUnit->InputKeys->IndexOf(Key);
  QVAAssert(index >= 0, "Key does not belong to the unit");
  if (index >= GridKeyColumns) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  // Stops at BlockCount, since BlockOfRow gives null for the rows after it.
  for (int r = 1; r <= BlockCount(); ++r) grid->AddCheckBox(colFirstKey + index, r, Key->HasBlock(BlockOfRow(r)));
  grid->EndUpdate();
  if (TInputIndicator* indicator = Key->GetInputIndicator()) PopulateKeyIndicator(indicator);
}

// An indicator has one block number, so its function text appears in that row and the others are
// emptied. Block number 3 with Status gives empty, empty, "Status", empty; a number outside 1 to 4
// leaves the column empty.
void TcdKeyInputBlocks4::PopulateKeyIndicator(TInputIndicator* Indicator) {
  TInputKey* key = Indicator->GetOwnerKey();
  const int index = FUnit->InputKeys->IndexOf(key);
  QVAAssert(index >= 0, "Indicator does not belong to a key of the unit");
  if (index >= FUnit->MaximumIndicatorCount() || index >= GridKeyColumns) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  const int col = colFirstIndicator + index;
  grid->BeginUpdate();
  for (int r = 1; r <= GridBlockRows; ++r)
    grid->SetCells(col, r,
                   r == Indicator->GetBlockNumber() ? IndicatorFunctionAsString(Indicator->GetIndicatorFunction())
                                                    : std::string());
  grid->EndUpdate();
}

// The column is turned back into a key number: column 8 is key 3 (8 - 5) and needs three keys,
// while column 12 is also key 3 (12 - 9) and needs three indicators besides. The remaining columns
// can be edited.
void TcdKeyInputBlocks4::HandleGridCanEditCell(int /*Row*/, int Col, bool& CanEdit) {
  const int keys = KeyCount();
  if (IsKeyColumn(Col))
    CanEdit = keys >= Col - 5 && !(Col == colFirstKey + 1 && !FKey2ColumnEnabled);
  else if (IsIndicatorColumn(Col))
    CanEdit = keys >= Col - 9 && FUnit->MaximumIndicatorCount() >= Col - 9;
  else
    CanEdit = true;
}

// Picks the editor for a cell and fills its drop-down just before it opens, so the lists reflect
// the model at that moment. Expiry and indicator cells preselect the text already shown; the group
// and recall helpers are given the current value instead.
void TcdKeyInputBlocks4::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  switch (Col) {
    case colGroup: {
      Editor = edComboList;
      PopulateGridComboForGroups(grid, FUnit->GetApplicationObject(), BlockOfRow(Row) ? BlockOfRow(Row)->GetGroup() : nullptr);
      return;
    }
    case colRecall1:
    case colRecall2:
      Editor = edComboList;
      PopulateGridComboForRecall(grid, grid->Cells(Col, Row));
      return;
    case colTimer:
      Editor = edEditBtn;
      return;
    case colExpiry:
      Editor = edComboList;
      PopulateGridComboForExpiryFunctions(grid, BlockOfRow(Row));
      grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
      return;
    default:
      break;
  }
  if (IsKeyColumn(Col)) {
    Editor = edCheckBox;
  } else if (IsIndicatorColumn(Col)) {
    Editor = edComboList;
    for (const char* text : IndicatorFunctionTexts) grid->AddComboString(text);
    grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
  }
}

// The percent sign is added for display and stays out of the cell, so Cells returns the bare
// number that the recall drop-down and the hint work with.
void TcdKeyInputBlocks4::HandleGridGetDisplText(int Col, int Row, std::string& Text) {
  if (Row > 0 && (Col == colRecall1 || Col == colRecall2)) Text += "%";
}

// Stores a drop-down choice in the model. The block watch then writes the row again from what the
// block holds.
void TcdKeyInputBlocks4::HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Selection) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  TInputBlock* block = BlockOfRow(Row);
  if (Col == colGroup) {
    TKelvoGroup* group = ChosenGroup(grid, FUnit->GetApplicationObject(), ItemIndex, Selection);
    QVAAssert(group != nullptr, "Invalid group name");
    block->SetGroup(group);
  } else if (Col == colRecall1 || Col == colRecall2) {
    StoreRecall(grid, Col, Row, block, Col == colRecall2, Selection);
  } else if (Col == colExpiry) {
    StoreExpiry(grid, Col, Row, block, Selection);
  } else if (IsIndicatorColumn(Col)) {
    TInputKey* key = FUnit->InputKeys->ItemByKeyNumber(Col - 9);
    QVAAssert(key != nullptr, "Invalid Key");
    const TIndicatorFunction function = StringAsIndicatorFunction(Selection);
    grid->BeginUpdate();
    // The indicator belongs to one block at a time, so the whole column is emptied before the
    // chosen row gets its text. Choosing in row 4 after row 2 must not leave two rows filled.
    for (int r = 1; r <= GridBlockRows; ++r) grid->SetCells(Col, r, "");
    grid->SetCells(Col, Row, Selection);
    grid->EndUpdate();
    TInputIndicator* indicator = key->GetInputIndicator();
    indicator->SetBlockNumber(Row);
    indicator->SetIndicatorFunction(function);
  }
}

// Empties the whole indicator column, because a function may stand in one of its rows at most.
void TcdKeyInputBlocks4::HandleGridCellChanging(int Col, int /*Row*/) {
  if (!IsIndicatorColumn(Col)) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  for (int r = 1; r <= GridBlockRows; ++r) grid->SetCells(Col, r, "");
  grid->EndUpdate();
}

void TcdKeyInputBlocks4::HandleGridCheckBoxClick(int Col, int Row, bool State) {
  TInputKey* key = FUnit->InputKeys->GetItem(Col - colFirstKey);
  // Set ahead of the add or remove because the check boxes let several rows be ticked for one key.
  // The row serves directly as the block number, while the key is found by index: column 8 is item
  // 2.
  key->SetAllowMultipleKeyBlocks(true);
  if (State)
    key->AddBlockByNumber(Row);
  else
    key->RemoveBlockByNumber(Row);
}

void TcdKeyInputBlocks4::HandleGridSetEditText(int Col, int Row, const std::string& Value) {
  // FInEdit also turns away a text event raised while an earlier one is still being stored.
  if (Col != colTimer || FInEdit) return;
  TInputBlock* block = BlockOfRow(Row);
  if (block) StoreTypedTimer(block, Value);
}

void TcdKeyInputBlocks4::HandleGridEllipsisClick(int Col, int Row) {
  if (Col != colTimer) return;
  TInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  DoComboFocusHack();
  EditTimerInDialog(FForm->grdBlocks, Col, Row, block);
}

void TcdKeyInputBlocks4::HandleGridHint(int Row, int Col, std::string& Hint) {
  if (Row < 1 || (Col != colRecall1 && Col != colRecall2)) return;
  TInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  const int32_t level = Col == colRecall1 ? block->GetLightStoredLevel1() : block->GetLightStoredLevel2();
  Hint = RecallHint(level, FForm->grdBlocks->Cells(Col, Row));
}

// Colours a group that an earlier block already has; the first block to use it keeps its colour.
// With one group in blocks 1 and 3, row 3 alone turns red.
void TcdKeyInputBlocks4::HandleGridCellTextColor(int Col, int Row, QColor& Colour) {
  if (Col == colGroup && Row >= 1 && Row <= BlockCount() && GroupUsedByEarlierBlock(FUnit->Blocks, Row - 1))
    Colour = QColor(Qt::red);
}
