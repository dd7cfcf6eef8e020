/*
 * Fills and serves a grid with one row per input block of a wireless unit: its application and
 * group, check boxes that tie it to keys, radio buttons for the block number of each key's
 * indicator, two recall levels and the expiry function with its parameters. Initialise fixes the
 * column numbers, then builds form, handlers, layout, hooks and data in that order. Edits run from
 * the grid's handlers into the model and back into the cells they affect, while group changes made
 * elsewhere arrive through the flash links. Changes of group, application or key ties are passed
 * on through OnBlockChanged.
 */
#include "QVA_TcdWirelessKeyInputBlocks8.h"

#include <algorithm>
#include <cctype>

#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_FlashController.h"
#include "QVA_GUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TOrvinMicroFunction.h"
#include "QVA_TStringList.h"
#include "QVA_TfrmWirelessKeyInputBlocks8.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TcdWirelessKeyInputBlocks8);

namespace {

// Column 0 holds the block number; key columns start at 3, directly after these two.
constexpr int colApplication = 1, colGroup = 2;
const char* const PrimaryText = "Primary";
const char* const SecondaryText = "Secondary";
const char* const UnusedText = "<Unused>";

// Empty text is refused. The unsigned char parameter matters, because std::isdigit is undefined
// for negative char values.
bool IsAllDigits(const std::string& Text) {
  return !Text.empty() && std::all_of(Text.begin(), Text.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool SameText(const std::string& A, const std::string& B) { return UpperCase(A) == UpperCase(B); }

// Any type other than uapSecondary yields the primary application. The result may be null, so
// callers test it.
TKELVOApplication* ApplicationOf(TKelvoWirelessInputUnit* Unit, TWirelessUnitApplicationType Type) {
  return Type == uapSecondary ? Unit->GetApplication2Object() : Unit->GetApplicationObject();
}

// For these commands the ramp-rate text is worked out for the event's level, so a change of level
// can change the text. A missing command counts as idle.
bool ScalesWithLevel(TKeyCommand* Command) {
  const int type = Command ? Command->GetCommandType() : cmdIdle;
  return type == cmdRAMP || type == cmdINCREMENT || type == cmdDECREMENT;
}

// A missing event or command gives prmNone, which ParameterText shows as an empty cell and the
// editor handler answers with no editor.
int ParameterTypeOf(TKeyEvent* Event, bool Second) {
  TKeyCommand* command = Event ? Event->GetKeyCommand() : nullptr;
  if (!command) return prmNone;
  return Second ? command->GetParameter2Type() : command->GetParameter1Type();
}

}  // namespace

TcdWirelessKeyInputBlocks8::TcdWirelessKeyInputBlocks8() : FLinks(std::make_unique<TFlashLinkManager>()) {}

// The grid's handlers and the model links both call back into this page, so they are cut before
// the form is deleted. A null form is tolerated: the handlers are skipped and deleting null does
// nothing.
TcdWirelessKeyInputBlocks8::~TcdWirelessKeyInputBlocks8() {
  if (FForm) FForm->grdBlocks->ClearHandlers();
  UnhookFlashHooks();
  delete FForm.data();
  FUnit = nullptr;
}

// The counts must be set before the form is built, since layout, handlers and data all read them.
// With 2 key sets of 4 installed keys there are 8 keys: check boxes in columns 3 to 10, indicators
// in columns 11 to 18.
void TcdWirelessKeyInputBlocks8::Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit) {
  FUnit = Unit;
  // A unit without key sets is treated as having one, so its installed keys still get columns.
  const int keySets = FUnit->KeySets->GetCount() > 0 ? FUnit->KeySets->GetCount() : 1;
  // Every key of every key set has its own column.
  FKeyCount = keySets * FUnit->GetInstalledKeys();
  FLedCount = FKeyCount;
  FLastKeyCol = FKeyCount + 2;
  FFirstLedCol = FKeyCount + 3;
  FLastLedCol = FKeyCount + FLedCount + 2;
  FKeys = FUnit->InputKeys;
  // Indexed by key position counted from 1; entry 0 is unused, hence the extra element.
  FColumnEnabled.assign(size_t(FKeyCount + 1), true);
  FForm = new TfrmWirelessKeyInputBlocks8(Host);
  InitialiseFormAsTab(FForm);
  SetupGridEvents();
  SetupGridLayout();
  SetupFlashHooks();
  SetupData();
}

// OnCanEditCell and OnGetEditorType pass the row first, while the other handlers pass the column
// first. Both are plain ints, so the compiler will not notice a swap.
void TcdWirelessKeyInputBlocks8::SetupGridEvents() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->OnCellChanging = [this](int Col, int Row) { HandleGridCellChanging(Col, Row); };
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnCheckBoxClick = [this](int Col, int Row, bool State) { HandleGridCheckBoxClick(Col, Row, State); };
  // Exceptions from a choice, such as an unknown expiry function, are reported here and do not
  // travel on into the grid's code.
  grid->OnComboChange = [this](int Col, int Row, int Item, const std::string& Text) {
    // The lists offer only what the model has; a failure here is ours.
    try {
      HandleGridComboChange(Col, Row, Item, Text);
    } catch (...) {
      ReportCaughtException("The blocks page could not take the choice");
    }
  };
  grid->OnGetCellTextColor = [this](int Col, int Row, QColor& Colour) { HandleGridGetCellTextColor(Col, Row, Colour); };
  grid->OnGetDisplText = [this](int Col, int Row, std::string& Text) { HandleGridGetDisplText(Col, Row, Text); };
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) { HandleGridGetEditorType(Row, Col, Editor); };
  grid->OnRadioClick = [this](int Col, int Row) { HandleGridRadioClick(Col, Row); };
}

void TcdWirelessKeyInputBlocks8::SetupGridLayout() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  PrepareAdvStringGridAppearance(grid);
  grid->RangeSelect = false;
  grid->Editing = true;
  // The key and indicator counts go to the form before its column count is read, because the last
  // five columns are numbered back from the right edge.
  FForm->SetInputKeysCount(FKeyCount);
  FForm->SetInputIndicatorsCount(FLedCount);
  const int cols = grid->GetColCount();
  FRecall1Col = cols - 5;
  FRecall2Col = cols - 4;
  FExpiryCol = cols - 3;
  FParam1Col = cols - 2;
  FParam2Col = cols - 1;
  // Two heading rows sit above the blocks, so block index 0 is in row 2 and is labelled "1".
  grid->SetRowCount(FUnit->InputBlocks->GetCount() + 2);
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) grid->SetCells(0, RowOfBlock(b), std::to_string(b + 1));
}

// Follows each block's group, so a change made outside the grid also reaches its cell. The
// callbacks hold this page and the block as raw pointers, so the links must be dropped before
// either goes away.
void TcdWirelessKeyInputBlocks8::SetupFlashHooks() {
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) {
    TWirelessInputBlock* block = FUnit->InputBlocks->GetItem(b);
    FLinks->AddObjectExpression(block, "Group", [this, block](TObject*, TFlashElement*, const std::string&) {
      if (FForm) UpdateBlockGroup(block);
    });
  }
}

// The link manager is made in the constructor and destroyed here with its links, so
// SetupFlashHooks cannot be run again afterwards.
void TcdWirelessKeyInputBlocks8::UnhookFlashHooks() { FLinks.reset(); }

void TcdWirelessKeyInputBlocks8::SetupData() {
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) PopulateBlock(FUnit->InputBlocks->GetItem(b));
  // The second bound keeps keys beyond the column count from being written into the indicator
  // columns.
  for (int i = 0; i < FKeys->GetCount() && i < FKeyCount; ++i) PopulateKey(i);
  PaintKeyCells();
}

// Turns a grid row back into a block: row 2 is index 0. Heading rows and rows past the last block
// give null.
TWirelessInputBlock* TcdWirelessKeyInputBlocks8::BlockOfRow(int Row) const {
  if (Row < 2 || Row - 2 >= FUnit->InputBlocks->GetCount()) return nullptr;
  return FUnit->InputBlocks->GetItem(Row - 2);
}

// Check box columns map to keys by position in the key list: column 3 is item 0.
TWirelessInputKey* TcdWirelessKeyInputBlocks8::KeyOfColumn(int Col) const {
  if (Col < 3 || Col > FLastKeyCol || Col - 3 >= FKeys->GetCount()) return nullptr;
  return FKeys->GetItem(Col - 3);
}

// Indicator columns map to keys by key number counted from 1, not by list position as KeyOfColumn
// does. The two agree as long as the list holds keys 1, 2, 3 and so on in that order.
TWirelessInputKey* TcdWirelessKeyInputBlocks8::KeyOfLedColumn(int Col) const {
  if (Col < FFirstLedCol || Col > FLastLedCol) return nullptr;
  return FKeys->ItemByKeyNumber(Col - FFirstLedCol + 1);
}

// False for a null key or when no key set is selected, so PaintKeyCells leaves such columns white.
bool TcdWirelessKeyInputBlocks8::KeyInSelectedSet(TWirelessInputKey* Key) const {
  TWirelessKeySet* set = FUnit->GetSelectedKeySet();
  return set && Key && set->AssociatedKeys->IndexOf(Key) >= 0;
}

// Rewrites one block's row except the key and indicator columns, which PopulateKey fills. The
// block must belong to the unit, as its index gives the row.
void TcdWirelessKeyInputBlocks8::PopulateBlock(TWirelessInputBlock* Block) {
  const int index = FUnit->InputBlocks->IndexOf(Block);
  QVAAssert(index >= 0, "Block is not of the unit");
  TAdvStringGrid* grid = FForm->grdBlocks;
  if (FFocusOnPopulate && grid->isVisible() && grid->isEnabled()) grid->setFocus();
  const int row = RowOfBlock(index);
  grid->BeginUpdate();
  grid->SetCells(colApplication, row, Block->GetApplicationType() == uapSecondary ? SecondaryText : PrimaryText);
  UpdateBlockGroup(Block);
  // The recall cells hold bare numbers; the percent sign is added only for display by
  // HandleGridGetDisplText, and HandleGridComboChange relies on finding digits alone.
  grid->SetCells(FRecall1Col, row, std::to_string(LevelToPercent(Block->GetMemory1())));
  grid->SetCells(FRecall2Col, row, std::to_string(LevelToPercent(Block->GetMemory2())));
  TKeyEvent* expiry = Block->GetExpiryEvent();
  TKeyCommand* command = expiry ? expiry->GetKeyCommand() : nullptr;
  grid->SetCells(FExpiryCol, row, command ? command->GetDescription() : "");
  grid->SetCells(FParam1Col, row, ParameterText(expiry, ParameterTypeOf(expiry, false)));
  grid->SetCells(FParam2Col, row, ParameterText(expiry, ParameterTypeOf(expiry, true)));
  grid->EndUpdate();
}

// Also runs from the group links. A block that is no longer in the unit's list is ignored, and a
// null group shows as unassigned.
void TcdWirelessKeyInputBlocks8::UpdateBlockGroup(TWirelessInputBlock* Block) {
  const int index = FUnit->InputBlocks->IndexOf(Block);
  if (index < 0) return;
  TKelvoGroup* group = Block->GetGroup();
  FForm->grdBlocks->SetCells(colGroup, RowOfBlock(index), group ? group->GetChooserText() : UnassignedText);
}

// Turns a parameter of the expiry event into cell text. Types without a case, such as prmNone,
// give an empty cell.
std::string TcdWirelessKeyInputBlocks8::ParameterText(TKeyEvent* Event, int ParameterType) {
  if (!Event) return "";
  switch (ParameterType) {
    case prmRampRate:
      // Ramp, increment and decrement show the rate as an interval for the event's level; other
      // commands show the rate's own text.
      if (ScalesWithLevel(Event->GetKeyCommand()))
        return GetKelvoRampRateAsIntervalStr(Event->DataRampRate->AsInteger(), LevelToPercent(Event->GetDataLevel()));
      return Event->DataRampRate->GetAsString();
    case prmTargetLevel:
    case prmLevelDelta:
      return std::to_string(LevelToPercent(Event->GetDataLevel())) + "%";
    default:
      return "";
  }
}

void TcdWirelessKeyInputBlocks8::PopulateKey(int KeyIndex) {
  TWirelessInputKey* key = FKeys->GetItem(KeyIndex);
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) {
    const int row = RowOfBlock(b), col = KeyIndex + 3;
    const bool on = key->HasBlock(FUnit->InputBlocks->GetItem(b));
    // A check box is added again only if it is missing or in the wrong state, so cells that are
    // already right keep theirs.
    if (!grid->HasCheckBox(col, row) || grid->GetCheckBoxState(col, row) != on) grid->AddCheckBox(col, row, on);
    grid->SetCells(col, row, " ");
  }
  // Scene keys and enable-control keys cannot have their blocks or indicator edited here;
  // HandleGridCanEditCell reads this flag for both of the key's columns.
  FColumnEnabled[size_t(KeyIndex + 1)] = !key->GetIsSceneKey() && !key->GetIsEnableControlKey();
  grid->EndUpdate();
  PopulateKeyIndicator(KeyIndex);
}

void TcdWirelessKeyInputBlocks8::PopulateKeyIndicator(int KeyIndex) {
  if (KeyIndex >= FLedCount) return;
  TWirelessInputKey* key = FKeys->GetItem(KeyIndex);
  TWirelessInputIndicator* indicator = key->GetInputIndicator();
  QVAAssert(indicator != nullptr, "Indicator is not of a wireless key");
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) {
    const int row = RowOfBlock(b), col = KeyIndex + FFirstLedCol;
    // Indicator block numbers count from 1, so number 3 selects the button of block index 2, in
    // row 4. A number that matches no block leaves the whole column unselected.
    grid->AddRadioButton(col, row, b + 1 == indicator->GetBlockNumber());
    grid->SetCells(col, row, " ");
  }
  grid->EndUpdate();
}

// Colours both the check box and the indicator columns of the selected key set's keys and resets
// the others to white, so a full pass is enough after a change of set.
void TcdWirelessKeyInputBlocks8::PaintKeyCells() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->BeginUpdate();
  for (int col = 3; col <= FLastLedCol; ++col) {
    TWirelessInputKey* key = col <= FLastKeyCol ? KeyOfColumn(col) : KeyOfLedColumn(col);
    const QColor colour = KeyInSelectedSet(key) ? SelectedKeySetColour() : QColor(Qt::white);
    for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) grid->SetCellColor(col, RowOfBlock(b), colour);
  }
  grid->EndUpdate();
}

void TcdWirelessKeyInputBlocks8::UpdateMemoryParameters() {
  TAdvStringGrid* grid = FForm->grdBlocks;
  // Moving the current cell first lets Qt finish an editor still open in a block row, so the
  // editor does not outlive the values written below.
  grid->setCurrentIndex(grid->Model()->index(1, 1));
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) {
    TWirelessInputBlock* block = FUnit->InputBlocks->GetItem(b);
    grid->SetCells(FRecall1Col, RowOfBlock(b), std::to_string(LevelToPercent(block->GetMemory1())));
    grid->SetCells(FRecall2Col, RowOfBlock(b), std::to_string(LevelToPercent(block->GetMemory2())));
  }
}

// Rereads groups, applications, key ties and indicators from the model after changes made
// elsewhere. Recall levels are left to UpdateMemoryParameters; expiry cells are not touched.
void TcdWirelessKeyInputBlocks8::UpdateGroupsAppsKeysIndicators(bool Repaint) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  grid->setCurrentIndex(grid->Model()->index(1, 1));
  grid->BeginUpdate();
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) {
    TWirelessInputBlock* block = FUnit->InputBlocks->GetItem(b);
    const int row = RowOfBlock(b);
    grid->SetCells(colApplication, row, block->GetApplicationType() == uapSecondary ? SecondaryText : PrimaryText);
    UpdateBlockGroup(block);
    for (int i = 0; i < FKeys->GetCount() && i < FKeyCount; ++i) {
      TWirelessInputKey* key = FKeys->GetItem(i);
      const bool on = key->HasBlock(block);
      if (grid->GetCheckBoxState(i + 3, row) != on) grid->SetCheckBoxState(i + 3, row, on);
      if (i < FLedCount) grid->AddRadioButton(i + FFirstLedCol, row, key->GetInputIndicator()->GetBlockNumber() == b + 1);
    }
  }
  grid->EndUpdate();
  // A key may have become a scene or enable-control key, or stopped being one, so the editable
  // columns are worked out anew.
  SetColumnsEnabled();
  if (Repaint) grid->viewport()->update();
}

// Sets the same flags as PopulateKey but leaves the cells alone; entry i + 1 belongs to key index
// i.
void TcdWirelessKeyInputBlocks8::SetColumnsEnabled() {
  for (int i = 0; i < FKeys->GetCount() && i < FKeyCount; ++i) {
    TWirelessInputKey* key = FKeys->GetItem(i);
    FColumnEnabled[size_t(i + 1)] = !key->GetIsSceneKey() && !key->GetIsEnableControlKey();
  }
}

void TcdWirelessKeyInputBlocks8::UpdateKeySetNo() {
  PaintKeyCells();
  if (FForm->grdBlocks->isVisible()) FForm->grdBlocks->viewport()->update();
}

void TcdWirelessKeyInputBlocks8::HandleGridCanEditCell(int /*Row*/, int Col, bool& CanEdit) {
  if (Col >= 3 && Col <= FLastKeyCol) {
    // Turns the column into a key position counted from 1, as FColumnEnabled expects: column 3 is
    // key 1.
    const int key = Col - 2;
    CanEdit = key >= 1 && key <= FKeyCount && FColumnEnabled[size_t(key)];
  } else if (Col >= FFirstLedCol && Col <= FLastLedCol) {
    const int key = Col - FFirstLedCol + 1;
    CanEdit = key >= 1 && key <= FKeyCount && key <= FLedCount && FColumnEnabled[size_t(key)];
  } else {
    CanEdit = true;
  }
}

// Offers the groups of the block's own application, leaving out those taken by other blocks of the
// same application type. A block without a group, or without an application object, gets no
// entries.
void TcdWirelessKeyInputBlocks8::RefreshGroupsComboList(TWirelessInputBlock* Block) {
  TAdvStringGrid* grid = FForm->grdBlocks;
  TKelvoGroup* current = Block->GetGroup();
  if (!current) return;
  TKELVOApplication* application = ApplicationOf(FUnit, Block->GetApplicationType());
  if (!application) return;
  const std::string currentName = current->TagName->GetAsString();
  std::vector<std::pair<std::string, TKelvoGroup*>> offered;
  for (TKelvoGroup* group : application->Groups->ChooserGroups(current)) {
    const std::string name = group->TagName->GetAsString();
    bool usedElsewhere = false;
    for (int b = 0; b < FUnit->InputBlocks->GetCount() && !usedElsewhere; ++b) {
      TWirelessInputBlock* other = FUnit->InputBlocks->GetItem(b);
      TKelvoGroup* otherGroup = other->GetGroup();
      // The same name under the other application does not count as used. If block 1 has primary
      // "Hall", a primary block 2 is not offered "Hall", but a secondary block 2 is.
      usedElsewhere = other != Block && otherGroup && other->GetApplicationType() == Block->GetApplicationType() &&
                      SameText(otherGroup->TagName->GetAsString(), name);
    }
    // The unused entry may be shared by many blocks, and the block's current group must stay in
    // the list so that it can be shown as selected.
    if (name == UnusedText || SameText(name, currentName) || !usedElsewhere) offered.emplace_back(name, group);
  }
  std::stable_sort(offered.begin(), offered.end(),
                   [](const auto& A, const auto& B) { return UpperCase(A.first) < UpperCase(B.first); });
  // The group object travels with its text, so the choice can be resolved without a lookup by
  // name.
  for (const auto& [name, group] : offered) grid->AddComboStringObject(group->GetChooserText(), group);
  grid->ComboSelectedObject = current;
}

// Builds the drop-down list just before a cell is edited, so it reflects the model at that moment.
// Rows without a block leave the editor type as the grid set it.
void TcdWirelessKeyInputBlocks8::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  TWirelessInputBlock* block = BlockOfRow(Row);
  if (!block) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  const std::string current = grid->Cells(Col, Row);
  if (Col == colGroup) {
    Editor = edComboList;
    grid->ComboDropWidth = 130;
    RefreshGroupsComboList(block);
  } else if (Col == colApplication) {
    Editor = edComboList;
    grid->AddComboString(PrimaryText);
    TKELVOApplication* second = FUnit->GetApplication2Object();
    // The secondary application can be chosen only if it exists and has an address other than the
    // unused one.
    if (second && second->GetAddressAsInteger() != UnusedGroupAddress) grid->AddComboString(SecondaryText);
  } else if (Col == FRecall1Col || Col == FRecall2Col) {
    Editor = edComboList;
    for (int p = 0; p <= 100; ++p) grid->AddComboString(std::to_string(p));
  } else if (Col == FExpiryCol) {
    Editor = edComboList;
    grid->ComboDropWidth = 115;
    TOrvinMicroFunctionFactory& functions = OrvinMicroFunctionFactory();
    for (int i = 0; i < functions.GetCount(); ++i)
      if (AllowedTimerExpiryFunction(functions.GetItem(i))) grid->AddComboString(functions.GetItem(i)->GetDescription());
  } else if (Col == FParam1Col || Col == FParam2Col) {
    TKeyEvent* expiry = block->GetExpiryEvent();
    const int type = ParameterTypeOf(expiry, Col == FParam2Col);
    // These types have nothing to choose from. Returning here also skips the preselection at the
    // end.
    if (type == prmNone || type == prmMacroOffset) {
      Editor = edNone;
      return;
    }
    Editor = edComboList;
    grid->ComboDropWidth = 115;
    if (type == prmRampRate) {
      TStringList rates;
      // The order of this list matters: UpdateKeyParameters stores the position of the chosen
      // entry as the ramp rate.
      PopulateIntervalRampRatesList(&rates, ScalesWithLevel(expiry->GetKeyCommand())
                                                 ? LevelToPercent(expiry->GetDataLevel())
                                                 : 100);
      for (int i = 0; i < rates.Count(); ++i) grid->AddComboString(rates[i]);
    } else if (type == prmTargetLevel || type == prmLevelDelta) {
      for (int p = 0; p <= 100; ++p) grid->AddComboString(std::to_string(p) + "%");
    }
  } else {
    return;
  }
  grid->ComboSelected = QString::fromStdString(current);
}

// Writes a choice from a drop-down list into the model. The column decides what the text means, so
// each branch must match the list HandleGridGetEditorType built for that column.
void TcdWirelessKeyInputBlocks8::HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text) {
  TWirelessInputBlock* block = BlockOfRow(Row);
  QVAAssert(block != nullptr, "Block is not of the unit");
  TAdvStringGrid* grid = FForm->grdBlocks;
  struct TRelease {
    TcdWirelessKeyInputBlocks8* Page;
    TAdvStringGrid* Grid;
    ~TRelease() {
      Page->FUpdating = false;
      Grid->EndUpdate();
    }
  };
  FUpdating = true;
  grid->BeginUpdate();
  // Releases the flag and the grid's update lock on every way out, including exceptions. It is
  // created after BeginUpdate so that each EndUpdate has its partner.
  TRelease release{this, grid};
  if (Col == colGroup) {
    TKELVOApplication* application = ApplicationOf(FUnit, block->GetApplicationType());
    auto* group = dynamic_cast<TKelvoGroup*>(grid->ComboObject(ItemIndex));
    // If the entry carries no group object, the group is looked up by its text in the block's
    // application. If that fails too, the block is left with a null group and shows as unassigned.
    if (!group && application) group = application->Groups->GroupByChooserText(Text);
    block->SetGroup(group);
    UpdateBlockGroup(block);
    // Null tells the listener that the change concerns the block and not one particular key.
    BlockChanged(nullptr);
  } else if (Col == colApplication) {
    const TWirelessUnitApplicationType type = SameText(Text, PrimaryText) ? uapPrimary : uapSecondary;
    block->SetApplicationType(type);
    TKELVOApplication* application = ApplicationOf(FUnit, type);
    // Groups belong to an application, so the old group cannot be kept; the block moves to the new
    // application's group at the unused address, or to null if there is no application.
    block->SetGroup(application ? application->Groups->FindGroupByAddress(UnusedGroupAddress, false) : nullptr);
    grid->SetCells(colApplication, Row, type == uapSecondary ? SecondaryText : PrimaryText);
    // Written after SetGroup because the group link may already have put other text in this cell;
    // this write has the last word.
    grid->SetCells(colGroup, Row, UnusedText);
    BlockChanged(nullptr);
  } else if (Col == FRecall1Col || Col == FRecall2Col) {
    QVAAssert(IsAllDigits(Text), "Invalid string value");
    grid->SetCells(Col, Row, Text);
    const int32_t level = PercentToLevel(StrToInt(Text));
    if (Col == FRecall1Col)
      block->SetMemory1(level);
    else
      block->SetMemory2(level);
  } else if (Col == FExpiryCol) {
    TKeyCommand* command = KeyCommandFactory().GetKeyCommand(Text);
    // Thrown before the cell or the event is touched, so an unknown function leaves both as they
    // were.
    if (!command) throw Exception("Invalid KeyMicroFunction string value");
    grid->SetCells(Col, Row, Text);
    block->GetExpiryEvent()->SetKeyCommand(command);
  } else if (Col == FParam1Col || Col == FParam2Col) {
    TKeyEvent* expiry = block->GetExpiryEvent();
    grid->SetCells(Col, Row, Text);
    UpdateKeyParameters(expiry, ParameterTypeOf(expiry, Col == FParam2Col), Col, Row, ItemIndex, Text);
  }
}

// Stores a chosen parameter in the expiry event. The type comes from the event's current command,
// so the same column can mean a rate for one function and a level for another.
void TcdWirelessKeyInputBlocks8::UpdateKeyParameters(TKeyEvent* Event, int ParameterType, int Col, int Row,
                                                     int ItemIndex, const std::string& Text) {
  if (!Event) return;
  switch (ParameterType) {
    case prmNone:
      Event->SetDataRampRate(TKelvoRampRate(0));
      Event->SetDataLevel(0);
      Event->SetDataGroup(nullptr);
      Event->SetDataGroupLevel(nullptr);
      Event->SetDataSceneBlock(0);
      break;
    case prmRampRate:
      // The list position is the rate itself: the fourth entry, index 3, stores rate 3. A negative
      // index means no entry and keeps the old rate.
      if (ItemIndex >= 0) Event->DataRampRate->SetAsInteger(ItemIndex);
      break;
    case prmTargetLevel:
    case prmLevelDelta: {
      // Drops the trailing percent sign: "75%" becomes 75 and is then converted to a level. Text
      // that is not a number counts as 0.
      const std::string digits = Text.empty() || Text.back() != '%' ? Text : Text.substr(0, Text.size() - 1);
      Event->SetDataLevel(PercentToLevel(StrToIntDef(digits, 0)));
      // The other parameter's text may depend on the level.
      if (ParameterType == prmLevelDelta && Col + 1 < FForm->grdBlocks->GetColCount())
        FForm->grdBlocks->SetCells(Col + 1, Row, ParameterText(Event, ParameterTypeOf(Event, true)));
      break;
    }
    default:
      break;
  }
}

// Ties a key to a block or unties it, then moves the key's indicator and tells the listener, in
// that order, so the listener sees the finished state.
void TcdWirelessKeyInputBlocks8::HandleGridCheckBoxClick(int Col, int Row, bool State) {
  // Clicks raised while one is still being handled are ignored. The local guard clears the flag on
  // every way out, so an exception cannot block later clicks.
  if (FInCheckBoxClick) return;
  TWirelessInputKey* key = KeyOfColumn(Col);
  TWirelessInputBlock* block = BlockOfRow(Row);
  if (!key || !block) return;
  FInCheckBoxClick = true;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FInCheckBoxClick};
  if (!State)
    key->RemoveBlock(block);
  else if (!key->HasBlock(block))
    key->AddBlock(block);
  SelectIndicator(key);
  BlockChanged(key);
}

// Points the indicator at the first of the key's blocks. With the first at unit index 2, the
// number becomes 3 and the button in row 4 is selected. A key left without blocks keeps its former
// number.
void TcdWirelessKeyInputBlocks8::SelectIndicator(TWirelessInputKey* Key) {
  TWirelessInputBlockReferenceCollection* blocks = Key->GetAssociatedBlocks();
  if (blocks->GetCount() == 0) return;
  const int number = FUnit->InputBlocks->IndexOf(blocks->GetItem(0)) + 1;
  Key->GetInputIndicator()->SetBlockNumber(number);
  // Placed by key number, as KeyOfLedColumn expects; keys numbered beyond the indicator columns
  // get the new number in the model but no buttons.
  const int col = FFirstLedCol + Key->KeyNumber - 1;
  if (col > FLastLedCol) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b) grid->AddRadioButton(col, RowOfBlock(b), b + 1 == number);
}

void TcdWirelessKeyInputBlocks8::HandleGridRadioClick(int Col, int Row) {
  TWirelessInputKey* key = KeyOfLedColumn(Col);
  QVAAssert(key != nullptr, "Invalid Key");
  // Rows start at 2 and block numbers at 1, so row 2 stores block number 1.
  key->GetInputIndicator()->SetBlockNumber(Row - 1);
  TAdvStringGrid* grid = FForm->grdBlocks;
  // All buttons of the column are set again, so that exactly the clicked row is selected.
  for (int b = 0; b < FUnit->InputBlocks->GetCount(); ++b)
    grid->AddRadioButton(Col, RowOfBlock(b), RowOfBlock(b) == Row);
}

// Clears the text of an entire indicator column below the headings when one of its cells changes;
// other columns are left alone.
void TcdWirelessKeyInputBlocks8::HandleGridCellChanging(int Col, int Row) {
  (void)Row;
  if (Col < FFirstLedCol || Col > FLastLedCol) return;
  TAdvStringGrid* grid = FForm->grdBlocks;
  for (int r = 2; r < grid->GetRowCount(); ++r) grid->SetCells(Col, r, "");
}

// Adds the sign to the displayed text only: a cell holding "50" reads "50%", and the stored digits
// stay valid for the editor and the combo handler.
void TcdWirelessKeyInputBlocks8::HandleGridGetDisplText(int Col, int Row, std::string& Text) {
  if (Row >= 2 && (Col == FRecall1Col || Col == FRecall2Col) && !Text.empty()) Text += "%";
}

// Marks a group that an earlier block already uses. If blocks 1 and 4 share a group, row 5 turns
// red and row 2 keeps its colour. Row 2 has no block above it, so the test starts at row 3.
void TcdWirelessKeyInputBlocks8::HandleGridGetCellTextColor(int Col, int Row, QColor& Colour) {
  if (Col != colGroup || Row < 3) return;
  TWirelessInputBlock* block = BlockOfRow(Row);
  TKelvoGroup* group = block ? block->GetGroup() : nullptr;
  // Blocks at the unused address may repeat freely and are not marked.
  if (!group || group->GetAddressAsInteger() == UnusedGroupAddress) return;
  for (int b = 0; b < Row - 2; ++b)
    if (FUnit->InputBlocks->GetItem(b)->GetGroup() == group) {
      Colour = Qt::red;
      return;
    }
}

// A key is passed when its block ties changed, null when a block's group or application did.
// Having no listener is allowed.
void TcdWirelessKeyInputBlocks8::BlockChanged(TWirelessInputKey* Key) {
  if (OnBlockChanged) OnBlockChanged(Key);
}
