/*
 * Runs the eight-row blocks grid for key input units, and a variant with an extra Application
 * column. Initialise checks the unit, wires and lays out the grid, fills it and then starts
 * watching the model. Edits pass from the grid's handlers into blocks, keys and indicators, and
 * change notices come back through the Populate methods. Two sets of flags, for key columns and
 * block rows, are worked out from the scene keys during populating and are read when the grid asks
 * whether a cell may be edited. Column numbers are variables, so the variant has to shift them
 * before Initialise.
 */
#include "QVA_TcdKeyInputBlocks8.h"

#include <QHeaderView>
#include <QPalette>

#include "QVA_FlashController.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_jcl.h"

QVA_REGISTER_CLASS(TcdKeyInputBlocks8);
QVA_REGISTER_CLASS(TcdViraProInputBlocks8);

namespace {

// These texts are also the stored form of the choice: the variant's HandleGridComboChange compares
// the chosen text with SecondaryText.
const char* const PrimaryText = "Primary";
const char* const SecondaryText = "Secondary";
// A second application with this address counts as not set up, and the Application drop-down then
// leaves out its entry.
constexpr int32_t UnusedApplicationAddress = 255;

// Every block row of an indicator column is a radio button of this one,
// empty, item.
const char* const IndicatorRadioItem = "";

// Numbers start at 1, so number 1 reads element 0. Anything out of range counts as disabled, which
// makes header row 0 refuse edits wherever the row flag is asked for.
bool EnabledIn(const std::vector<uint8_t>& Flags, int Number) {
  return Number >= 1 && Number <= int(Flags.size()) && Flags[size_t(Number - 1)] == 1;
}

// A number out of range is ignored, so a ninth block passed on by PopulateBlockState does no harm
// to the flags.
void SetIn(std::vector<uint8_t>& Flags, int Number, bool Enabled) {
  if (Number >= 1 && Number <= int(Flags.size())) Flags[size_t(Number - 1)] = Enabled ? 1 : 0;
}

// Redraws are held back while the model takes a change from the grid.
class TDrawingLock {
public:
  // Remembers whether updates were already off. With one lock inside another, the inner one finds
  // them off and leaves them off, and the outer one alone turns drawing on again.
  explicit TDrawingLock(QWidget* Widget) : FWidget(Widget) {
    FWasEnabled = FWidget->updatesEnabled();
    FWidget->setUpdatesEnabled(false);
  }
  ~TDrawingLock() {
    FWidget->setUpdatesEnabled(FWasEnabled);
    if (FWasEnabled) FWidget->update();
  }
  // Copying is ruled out because a second object would restore the drawing state twice.
  TDrawingLock(const TDrawingLock&) = delete;
  TDrawingLock& operator=(const TDrawingLock&) = delete;

private:
  QWidget* FWidget;
  bool FWasEnabled = true;
};

}  // namespace

// Key columns and block rows all start enabled; PopulateKey and PopulateBlockState close those a
// scene key takes.
TcdKeyInputBlocks8::TcdKeyInputBlocks8()
    : FLinks(std::make_unique<TFlashLinkManager>()),
      FKeyColumnEnabled(size_t(FKeyCount), 1),
      FBlockRowEnabled(size_t(FBlockCount), 1) {}

// Ends the model watches before the grid's handlers are cleared, so neither side can call into an
// object being destroyed. The form is tested first because it may already be gone.
TcdKeyInputBlocks8::~TcdKeyInputBlocks8() {
  FLinks.reset();
  if (FForm) FForm->grdBlocks->ClearHandlers();
  FForm = nullptr;
  FUnit = nullptr;
}

// Makes room for the Application column at 1 by moving the other columns one to the right. Call it
// once and before Initialise: the headers and cells are written at these numbers, and a second
// call would move them again.
void TcdKeyInputBlocks8::MoveColumnsRight() {
  for (int* col : {&colGroup, &colRecall1, &colRecall2, &colTimer, &colExpiry, &colFirstKey, &colLastKey,
                   &colFirstIndicator, &colLastIndicator})
    ++*col;
  colApplication = 1;
}

void TcdKeyInputBlocks8::Initialise(TfrmKeyInputBlocks8* Form, TCoreKeyInputUnit* Unit) {
  // Checked before anything is stored, so a wrong or null unit leaves the controller as it was.
  if (!dynamic_cast<TKelvoKeyInputUnit*>(Unit)) throw Exception("Unexpected unit object");
  FForm = Form;
  FUnit = Unit;
  FKeys = FUnit->InputKeys;
  SetupSubForm();
  SetupGridEvents();
  SetupGridLayout();
  // The cells are filled before the watches start, so the first fill does not run through the
  // change handlers.
  SetupData();
  SetupFlashHooks();
}

// Gives 0 until Initialise has set FKeys, so loops over the keys do nothing before then.
int TcdKeyInputBlocks8::KeyCount() const { return FKeys ? FKeys->GetCount() : 0; }

// Null for the header row and for rows past the last block row. The editing handlers take null as
// nothing to do.
TInputBlock* TcdKeyInputBlocks8::BlockOfRow(int Row) const {
  if (Row < 1 || Row > FBlockCount) return nullptr;
  return FUnit->Blocks->ItemByIndex(Row - 1);
}

// Unlike DoComboFocusHackExternal, this leaves focus alone while a cell is being edited or the
// page is not showing, since a model change can arrive at either time and would pull the user out
// of the editor.
void TcdKeyInputBlocks8::DoComboFocusHack() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  if (grid->isEnabled() && grid->isVisible() && !grid->IsEditing() && GetNowShowing())
    grid->setFocus();
}

void TcdKeyInputBlocks8::DoComboFocusHackExternal() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  if (grid->isEnabled() && grid->isVisible()) grid->setFocus();
}

// Sets the flag without redrawing. SetupGridLayout reads it once for the column's look,
// HandleGridCanEditCell each time an edit is asked for.
void TcdKeyInputBlocks8::KeyColumnEnabled(int KeyNumber, bool Enabled) { SetIn(FKeyColumnEnabled, KeyNumber, Enabled); }

bool TcdKeyInputBlocks8::IsKeyColumnEnabled(int KeyNumber) const { return EnabledIn(FKeyColumnEnabled, KeyNumber); }

void TcdKeyInputBlocks8::BlockRowEnabled(int BlockNumber, bool Enabled) {
  SetIn(FBlockRowEnabled, BlockNumber, Enabled);
}

bool TcdKeyInputBlocks8::IsBlockRowEnabled(int BlockNumber) const { return EnabledIn(FBlockRowEnabled, BlockNumber); }

// Carries out the fix-up HandleGridSetEditText asks for: the rows are written again from the
// model, so a typed timer ends up in the form TimerCellText gives it.
void TcdKeyInputBlocks8::ExecuteFixup() {
  for (int i = 0; i < FUnit->Blocks->GetCount(); ++i) PopulateBlock(FUnit->Blocks->GetItem(i));
}

void TcdKeyInputBlocks8::SetupSubForm() { InitialiseFormAsTab(FForm); }

// OnCanEditCell, OnGetEditorType and OnGridHint pass the row first and the rest the column, so
// keep the order when adding a handler. The lambdas hold this object and are cleared in the
// destructor.
void TcdKeyInputBlocks8::SetupGridEvents() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->OnSetEditText = [this](int Col, int Row, const std::string& Value) { HandleGridSetEditText(Col, Row, Value); };
  grid->OnCellChanging = [this](int Col, int Row) { HandleGridCellChanging(Col, Row); };
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnCheckBoxClick = [this](int Col, int Row, bool State) { HandleGridCheckBoxClick(Col, Row, State); };
  grid->OnComboChange = [this](int Col, int Row, int ItemIndex, const std::string& Text) {
    HandleGridComboChange(Col, Row, ItemIndex, Text);
  };
  grid->OnGetCellTextColor = [this](int Col, int Row, QColor& Colour) { HandleGridCellTextColor(Col, Row, Colour); };
  grid->OnEllipsisClick = [this](int Col, int Row) { HandleGridEllipsisClick(Col, Row); };
  grid->OnGetDisplText = [this](int Col, int Row, std::string& Text) { HandleGridGetDisplText(Col, Row, Text); };
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) { HandleGridGetEditorType(Row, Col, Editor); };
  grid->OnRadioClick = [this](int Col, int Row) { HandleGridRadioClick(Col, Row); };
  grid->OnGridHint = [this](int Row, int Col, std::string& Hint) { HandleGridHint(Row, Col, Hint); };
}

void TcdKeyInputBlocks8::SetupGridLayout() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  PrepareAdvStringGridAppearance(grid);
  grid->Editing = true;
  // The column number is above 0 after MoveColumnsRight has run, which the variant's constructor
  // does.
  if (colApplication > 0) grid->SetCells(colApplication, 0, "Application");
  grid->SetCells(colGroup, 0, "Group");
  grid->SetCells(colRecall1, 0, "Recall 1");
  grid->SetCells(colRecall2, 0, "Recall 2");
  grid->SetCells(colTimer, 0, "Timer 1");
  grid->SetCells(colExpiry, 0, "Expiry");
  for (int n = 1; n <= FKeyCount; ++n) {
    grid->SetCells(colFirstKey + n - 1, 0, IntToStr(n));
    grid->SetCells(colFirstIndicator + n - 1, 0, IntToStr(n));
  }
  const int keys = KeyCount();
  const int indicators = FUnit->MaximumIndicatorCount();
  // An indicator column needs its key as well as an indicator. With four keys and two indicators,
  // key columns from 5 on and indicator columns from 3 on are disabled.
  for (int n = 1; n <= FKeyCount; ++n) {
    if (keys < n || !IsKeyColumnEnabled(n)) SetupGridLayout_DisableColumn(colFirstKey + n - 1);
    if (keys < n || indicators < n || !IsKeyColumnEnabled(n)) SetupGridLayout_DisableColumn(colFirstIndicator + n - 1);
  }
  // Hiding comes before FitColumns, so that the fit works with the indicator columns already at
  // zero width.
  if (indicators == 0 || !FUnit->IndicatorAllocationPropertyEnabled()) SetupGridLayout_HideAllIndicators();
  FForm->FitColumns();
}

// Clears the caption and greys the cells, no more; editing is refused by HandleGridCanEditCell
// under its own conditions.
void TcdKeyInputBlocks8::SetupGridLayout_DisableColumn(int Col) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->SetCells(Col, 0, "");
  for (int r = 1; r <= FBlockCount; ++r) grid->SetCellColor(Col, r, GridButtonFaceColour());
}

void TcdKeyInputBlocks8::SetupGridLayout_HideAllIndicators() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  // The header's section over these columns hides with them.
  for (int c = colFirstIndicator; c <= colLastIndicator; ++c) grid->SetColWidths(c, 0);
}

// Blocks come first and keys second, though either order would give the right row flags, as
// PopulateKey works out the state of all the rows again.
void TcdKeyInputBlocks8::SetupData() {
  for (int i = 0; i < FUnit->Blocks->GetCount(); ++i) PopulateBlock(FUnit->Blocks->GetItem(i));
  for (int i = 0; i < KeyCount(); ++i) PopulateKey(FKeys->GetItem(i));
}

void TcdKeyInputBlocks8::SetupFlashHooks() {
  auto watch = [this](TCustomFlashObject* Object, TFlashObjectChangeEvent Handler) {
    auto* link = new TFlashObjectLink();
    FLinks->AddObject(link);
    link->SetFlashObject(Object);
    link->OnFlashObjectChange = std::move(Handler);
  };
  for (int i = 0; i < FUnit->Blocks->GetCount(); ++i)
    watch(FUnit->Blocks->GetItem(i), [this](TObject*, TCustomFlashObject* Changed) {
      // A typed timer is being stored when FInEdit is set. The row is left alone then and brought
      // up to date by the requested fix-up.
      if (FInEdit || !Changed) return;
      auto* block = dynamic_cast<TInputBlock*>(Changed);
      if (!block) throw Exception("Unsupported FlashElement class " + Changed->ClassName());
      PopulateBlock(block);
    });
  // One handler serves keys and indicators and tells them apart by a cast. An indicator leads back
  // to its owner key, so the key's check boxes are refreshed as well.
  auto keyOrIndicatorChanged = [this](TObject*, TCustomFlashObject* Changed) {
    if (!Changed) return;
    if (auto* key = dynamic_cast<TInputKey*>(Changed)) {
      PopulateKey(key);
      return;
    }
    auto* indicator = dynamic_cast<TInputIndicator*>(Changed);
    if (!indicator) throw Exception("Unsupported FlashElement class " + Changed->ClassName());
    PopulateKey(indicator->GetOwnerKey());
    PopulateKeyIndicator(indicator);
  };
  for (int i = 0; i < KeyCount(); ++i) {
    TInputKey* key = FKeys->GetItem(i);
    watch(key, keyOrIndicatorChanged);
    if (TInputIndicator* indicator = key->GetInputIndicator()) watch(indicator, keyOrIndicatorChanged);
  }
}

void TcdKeyInputBlocks8::PopulateBlock(TInputBlock* Block) {
  const int index = FUnit->Blocks->IndexOf(Block);
  QVAAssert(index >= 0, "Assertion failure");
  // Every unit with this grid has eight blocks; more would have no row.
  if (index >= FBlockCount) return;
  DoComboFocusHack();
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  // The texts are written by a separate method so that TcdViraProInputBlocks8 can add its
  // Application cell within the same grid update.
  PopulateBlockItems(Block, index + 1);
  grid->EndUpdate();
  PopulateBlockState(Block);
}

void TcdKeyInputBlocks8::PopulateBlockItems(TInputBlock* Block, int Row) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->SetCells(colGroup, Row, GroupCellText(Block));
  grid->SetCells(colRecall1, Row, RecallCellText(Block->GetLightStoredLevel1()));
  grid->SetCells(colRecall2, Row, RecallCellText(Block->GetLightStoredLevel2()));
  grid->SetCells(colTimer, Row, TimerCellText(Block));
  // Shows the function another setting forces, if there is one; HandleGridGetEditorType then gives
  // the cell no editor, so what is shown and what can be changed agree.
  grid->SetCells(colExpiry, Row, WrittenExpiryCellText(Block));
}

// Closes a block's row when a scene key holds the block and opens it again when none does. If key
// 3 is a scene key holding block 2, row 2 refuses changes to its group, key and indicator cells,
// while recall, timer and expiry stay open.
void TcdKeyInputBlocks8::PopulateBlockState(TInputBlock* Block) {
  if (!Block) return;
  const int index = FUnit->Blocks->IndexOf(Block);
  QVAAssert(index >= 0, "Assertion failure");
  bool usedByScene = false;
  for (int i = 0; i < KeyCount() && !usedByScene; ++i) {
    TInputKey* key = FKeys->GetItem(i);
    usedByScene = key->GetIsSceneKey() && key->HasBlock(Block);
  }
  BlockRowEnabled(index + 1, !usedByScene);
  // The flag alters colours without altering a cell's text, so the whole row, from column 0 to the
  // last, is reported as changed to have it drawn again.
  if (index < FBlockCount) FForm->grdBlocks->Model()->CellsChanged(0, index + 1, FForm->grdBlocks->GetColCount() - 1, index + 1);
}

// Refreshes a key's check boxes, its column flag, the state of the block rows and its indicator. A
// scene key closes its own column here.
void TcdKeyInputBlocks8::PopulateKey(TInputKey* Key) {
  const int index = FKeys->IndexOf(Key);
  QVAAssert(index >= 0, "Assertion failure");
  if (index >= FKeyCount) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  for (int r = 1; r <= FBlockCount; ++r) grid->AddCheckBox(colFirstKey + index, r, Key->HasBlock(BlockOfRow(r)));
  grid->EndUpdate();
  KeyColumnEnabled(index + 1, !Key->GetIsSceneKey());
  // A key leaving a block frees it as much as a key taking one closes it.
  for (int r = 1; r <= FBlockCount; ++r) PopulateBlockState(BlockOfRow(r));
  if (TInputIndicator* indicator = Key->GetInputIndicator()) PopulateKeyIndicator(indicator);
}

// Fills one indicator column with radio buttons and marks the row whose number equals the
// indicator's block number. Number 5 marks row 5; a number without a row marks none.
void TcdKeyInputBlocks8::PopulateKeyIndicator(TInputIndicator* Indicator) {
  TInputKey* key = Indicator->GetOwnerKey();
  const int index = FKeys->IndexOf(key);
  QVAAssert(index >= 0, "Assertion failure");
  // Keys beyond the unit's indicators or the grid's columns have no indicator column to fill.
  if (index >= FUnit->MaximumIndicatorCount() || index >= FKeyCount) return;
  DoComboFocusHack();
  TAdvStringGrid* grid = FForm->grdBlocks;
  const int col = colFirstIndicator + index;
  grid->BeginUpdate();
  for (int r = 1; r <= FBlockCount; ++r) {
    grid->SetCells(col, r, IndicatorRadioItem);
    grid->AddRadioButton(col, r, r == Indicator->GetBlockNumber());
  }
  grid->EndUpdate();
}

// Group, key and indicator cells need an open row; key and indicator cells also need the key to
// exist and its column to be enabled. The cells left over, such as recall and timer, stay editable
// in a closed row.
void TcdKeyInputBlocks8::HandleGridCanEditCell(int Row, int Col, bool& CanEdit) {
  const int keys = KeyCount();
  if (Col == colGroup) {
    CanEdit = IsBlockRowEnabled(Row);
  } else if (IsKeyColumn(Col)) {
    const int key = Col - colFirstKey + 1;
    CanEdit = IsBlockRowEnabled(Row) && keys >= key && IsKeyColumnEnabled(key);
  } else if (IsIndicatorColumn(Col)) {
    const int key = Col - colFirstIndicator + 1;
    CanEdit = IsBlockRowEnabled(Row) && keys >= key && IsKeyColumnEnabled(key) &&
              FUnit->MaximumIndicatorCount() >= key;
  } else {
    CanEdit = true;
  }
}

void TcdKeyInputBlocks8::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  TInputBlock* block = BlockOfRow(Row);
  // Without a block the editor type is left as the grid passed it in.
  if (!block) return;
  if (Col == colGroup) {
    Editor = edComboList;
    // The groups come from the block's own application and not from the unit's, since the block
    // can be switched to the secondary one.
    PopulateGridComboForGroups(grid, block->GetApplicationForBlock(), block->GetGroup());
  } else if (Col == colRecall1 || Col == colRecall2) {
    Editor = edComboList;
    PopulateGridComboForRecall(grid, grid->Cells(Col, Row));
  } else if (Col == colTimer) {
    Editor = edEditBtn;
  } else if (Col == colExpiry) {
    if (block->GetTimerExpiryCommandOverride()) {
      // Another setting decides the expiry function: the cell only shows it.
      DoComboFocusHack();
      Editor = edNone;
    } else {
      Editor = edComboList;
      PopulateGridComboForExpiryFunctions(grid, block);
      grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
    }
  } else if (IsKeyColumn(Col)) {
    Editor = edCheckBox;
  }
}

void TcdKeyInputBlocks8::HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  TInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  // Held until the method returns, so the cell writes and any repopulating the model sets off are
  // drawn once, at the end.
  TDrawingLock lock(grid);
  if (Col == colGroup) {
    TKelvoGroup* group = ChosenGroup(grid, block->GetApplicationForBlock(), ItemIndex, Text);
    QVAAssert(group != nullptr, "Assertion failure");
    block->SetGroup(group);
  } else if (Col == colRecall1 || Col == colRecall2) {
    StoreRecall(grid, Col, Row, block, Col == colRecall2, Text);
  } else if (Col == colExpiry) {
    StoreExpiry(grid, Col, Row, block, Text);
  }
}

void TcdKeyInputBlocks8::HandleGridSetEditText(int Col, int Row, const std::string& Value) {
  if (Col != colTimer || FInEdit) return;
  TInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  StoreTypedTimer(block, Value);
  // The cell is not rewritten while the user types, so the tidying is left to the next timer tick,
  // at most about 200 ms away when the timer runs on time.
  RequestFixup();
}

void TcdKeyInputBlocks8::HandleGridEllipsisClick(int Col, int Row) {
  if (Col != colTimer) return;
  TInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  DoComboFocusHack();
  EditTimerInDialog(FForm->grdBlocks, Col, Row, block);
}

void TcdKeyInputBlocks8::HandleGridCheckBoxClick(int Col, int Row, bool State) {
  if (!IsKeyColumn(Col)) return;
  // The key is looked up by its number, counted from 1, so the first key column gives key 1. A
  // column without a key has nothing to change.
  TInputKey* key = FKeys->ItemByKeyNumber(Col - colFirstKey + 1);
  if (!key) return;
  TDrawingLock lock(FForm->grdBlocks);
  // Comes before the change because ticking several rows gives one key several blocks.
  key->SetAllowMultipleKeyBlocks(true);
  if (State)
    key->AddBlockByNumber(Row);
  else
    key->RemoveBlockByNumber(Row);
}

void TcdKeyInputBlocks8::HandleGridRadioClick(int Col, int Row) {
  if (!IsIndicatorColumn(Col)) return;
  TDrawingLock lock(FForm->grdBlocks);
  TInputKey* key = FKeys->ItemByKeyNumber(Col - colFirstIndicator + 1);
  QVAAssert(key != nullptr, "Invalid Key");
  // The row is the block number. Setting it takes the indicator away from its former block, as it
  // holds one number.
  key->GetInputIndicator()->SetBlockNumber(Row);
  // The indicator may already have shown that block: no change comes back.
  PopulateKeyIndicator(key->GetInputIndicator());
}

// Empties the column's texts in all the rows; the radio marks are set in PopulateKeyIndicator.
void TcdKeyInputBlocks8::HandleGridCellChanging(int Col, int /*Row*/) {
  if (!IsIndicatorColumn(Col)) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  for (int r = 1; r <= FBlockCount; ++r) grid->SetCells(Col, r, "");
  grid->EndUpdate();
}

void TcdKeyInputBlocks8::HandleGridGetDisplText(int Col, int Row, std::string& Text) {
  // Added to the displayed text and not stored, so Cells still gives the plain percentage to the
  // drop-down and the hint.
  if (Row >= 1 && Row <= FBlockCount && (Col == colRecall1 || Col == colRecall2)) Text += "%";
}

void TcdKeyInputBlocks8::HandleGridHint(int Row, int Col, std::string& Hint) {
  if (Row < 1 || (Col != colRecall1 && Col != colRecall2)) return;
  TInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  // The hint is built from the exact stored level as well as the cell's percentage, which is a
  // converted form of it.
  const int32_t level = Col == colRecall1 ? block->GetLightStoredLevel1() : block->GetLightStoredLevel2();
  Hint = RecallHint(level, FForm->grdBlocks->Cells(Col, Row));
}

// A group an earlier block already has is red, even in a closed row. Otherwise the colour shows
// the row's state: normal text when it is open, placeholder grey when a scene key has closed it.
void TcdKeyInputBlocks8::HandleGridCellTextColor(int Col, int Row, QColor& Colour) {
  if (Col != colGroup || Row < 1 || Row > FBlockCount) return;
  if (GroupUsedByEarlierBlock(FUnit->Blocks, Row - 1))
    Colour = QColor(Qt::red);
  else
    Colour = FForm->grdBlocks->palette().color(IsBlockRowEnabled(Row) ? QPalette::WindowText : QPalette::PlaceholderText);
}

// ---------------------------------------------------------------------------

TcdViraProInputBlocks8::TcdViraProInputBlocks8() { MoveColumnsRight(); }

// The variant's own pointers are set first because the base Initialise fills the grid, and that
// already reaches this class's PopulateBlockItems.
void TcdViraProInputBlocks8::Initialise(TfrmViraProInputBlocks8* Form, TCoreKeyInputUnit* Unit) {
  FViraProForm = Form;
  FViraProUnit = Unit;
  TcdKeyInputBlocks8::Initialise(Form, Unit);
}

void TcdViraProInputBlocks8::PopulateBlockItems(TInputBlock* Block, int Row) {
  TcdKeyInputBlocks8::PopulateBlockItems(Block, Row);
  GetForm()->grdBlocks->SetCells(colApplication, Row, Block->GetSecondaryApplication() ? SecondaryText : PrimaryText);
}

// The application can be changed even in a row that a scene key has closed; the other columns keep
// the base rules.
void TcdViraProInputBlocks8::HandleGridCanEditCell(int Row, int Col, bool& CanEdit) {
  if (Col == colApplication)
    CanEdit = true;
  else
    TcdKeyInputBlocks8::HandleGridCanEditCell(Row, Col, CanEdit);
}

void TcdViraProInputBlocks8::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  if (Col != colApplication) {
    TcdKeyInputBlocks8::HandleGridGetEditorType(Row, Col, Editor);
    return;
  }
  TAdvStringGrid* grid = GetForm()->grdBlocks;
  Editor = edComboList;
  grid->AddComboString(PrimaryText);
  auto* pro = dynamic_cast<TCoreViraProInputUnit*>(GetUnit());
  // Secondary is offered when the unit is of the right class, supports a second application, has
  // one, and that one's address is in use. If any of these fails, Primary is the sole entry.
  TKELVOApplication* secondary = GetUnit()->GetApplication2Object();
  if (pro && pro->IsSecondaryApplicationSupported() && secondary &&
      secondary->GetAddressAsInteger() != UnusedApplicationAddress)
    grid->AddComboString(SecondaryText);
  grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
}

void TcdViraProInputBlocks8::HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text) {
  if (Col != colApplication) {
    TcdKeyInputBlocks8::HandleGridComboChange(Col, Row, ItemIndex, Text);
    return;
  }
  TInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  TDrawingLock lock(GetForm()->grdBlocks);
  // Any text but Secondary selects the primary application. The group drop-down asks the block for
  // its application each time it opens, so its next list follows this choice.
  block->SetSecondaryApplication(Text == SecondaryText);
}
