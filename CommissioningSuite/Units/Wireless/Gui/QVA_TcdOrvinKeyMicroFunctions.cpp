/*
 * Shows what each key of a wireless unit's selected key set does, as a grid with one column per
 * key and three rows per press state, and writes the user's choices back to the key events. Grid
 * events are turned into a key by column and a press state by row, the model is changed, and the
 * cells are filled again from the model. Links on the keys' functions refill the grid when the
 * model changes elsewhere. The key-set controls decide which set the columns show and which set is
 * active after power-up.
 */
#include "QVA_TcdOrvinKeyMicroFunctions.h"

#include <QComboBox>
#include <QLabel>
#include <algorithm>

#include "QVA_CaughtExceptions.h"
#include "QVA_EnumeratedAttribute.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_KelvoTime.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TOrvinMicroFunction.h"
#include "QVA_TOrvinScene.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TfrmBlockTimePeriod.h"
#include "QVA_TfrmOrvinKeyMicroFunctions.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdOrvinKeyMicroFunctions);

namespace {

// One header row plus three rows (function, parameter 1, parameter 2) for each of the five states
// in FunctionStates: 1 + 5 * 3 = 16.
constexpr int GridRows = 16;
constexpr int FunctionStates = 5;  // Exclusive Release has no rows of its own.
constexpr int KeyColWidth = 81, HeadingColWidth = 96;
const char* const NoSceneToggleSubset = "AQT_NOSCENETOGGLE";

TOrvinMicroFunction* Idle() { return OrvinMicroFunctionFactory().GetOrvinMicroFunction(cmdIdle); }

bool IsIdle(TWirelessInputKey* Key, int State) { return Key->GetOrvinMicroFunctionType(State) == cmdIdle; }

// For these three commands the duration of a ramp rate depends on the event's level, so their ramp
// texts are worked out from it. Other commands use 100 per cent in the list.
bool ScalesRampByLevel(TKeyEvent* Event) {
  TKeyCommand* command = Event->GetKeyCommand();
  if (!command) return false;
  const int type = command->GetCommandType();
  return type == cmdRAMP || type == cmdINCREMENT || type == cmdDECREMENT;
}

std::string RampRateName(TKeyEvent* Event) {
  TEnumeratedValues* names = Event->DataRampRate->EnumValues;
  const int index = Event->DataRampRate->AsInteger();
  if (!names || index < 0 || index >= names->GetCount()) return "";
  return names->GetItem(index)->Description;
}

// The ramp rates by index, as the event's level scales them.
std::vector<std::string> RampRateTexts(TKeyEvent* Event) {
  // The position in this list is the ramp rate itself. UpdateKeyParameters builds the same list
  // again to turn a chosen text back into its index, so both uses must see the same level.
  TStringList rates;
  PopulateIntervalRampRatesList(&rates, ScalesRampByLevel(Event) ? LevelToPercent(Event->GetDataLevel()) : 100);
  std::vector<std::string> texts;
  for (int i = 0; i < rates.Count(); ++i) texts.push_back(rates.Get(i));
  return texts;
}

std::string DisplayTime(int32_t Seconds) {
  uint16_t h = 0, m = 0, s = 0;
  // The seconds are held to 0 to 65535 before the cast, so a negative or larger value shows the
  // nearest end of the range. 3725 seconds show as "1h 2m 5s".
  DecodeKelvoTime(static_cast<TKelvoTime>(std::clamp(Seconds, 0, 65535)), h, m, s);
  return std::to_string(h) + "h " + std::to_string(m) + "m " + std::to_string(s) + "s";
}

// A typed time that does not read, or reads as no bus time, stores nothing
// of it: 0 seconds.
int32_t TypedSeconds(const std::string& Text) {
  TKelvoTime time = 0;
  if (!StrToKelvoTime(Text, time) || time == InvalidKelvoTime) return 0;
  return time;
}

}  // namespace

TcdOrvinKeyMicroFunctions::TcdOrvinKeyMicroFunctions() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

// The grid handlers and signal lambdas hold a pointer to this page, so followers and handlers are
// detached before anything is deleted. Otherwise a change made during the teardown could call into
// a page that is half gone.
TcdOrvinKeyMicroFunctions::~TcdOrvinKeyMicroFunctions() {
  FKeyFollowers.clear();
  if (FForm) {
    FForm->grdOrvinKeyMicroFunctions->ClearHandlers();
    // The lambdas were connected with the form as their context object, so disconnecting the
    // sender from the form drops them.
    FForm->cmbSelectedKeySet->disconnect(FForm);
    FForm->chkEnableKeySets->disconnect(FForm);
    FForm->chkRestoreKeySetOnPowerUp->disconnect(FForm);
    FForm->cmbKeySetOnPowerUp->OnIncludeItem = nullptr;
  }
  // The form goes before the links, because its controls are bound to the unit through FUnitLink.
  delete FForm.data();
  FLinks.Destroying();
}

// The order matters: the unit link must have its object before controls are bound to it, the form
// must exist before the grid is set up, and the grid needs its columns before it is filled. Keys
// must be owned by a wireless input unit. The columns themselves come from the unit's selected key
// set, not from Keys.
void TcdOrvinKeyMicroFunctions::Initialise(QWidget* Host, TWirelessInputKeyCollection* Keys) {
  FHost = Host;
  FKeys = Keys;
  FUnit = dynamic_cast<TKelvoWirelessInputUnit*>(Keys->GetOwner());
  QVAAssert(FUnit != nullptr, "The key collection has no wireless input unit");
  FUnitLink->SetFlashObject(FUnit);
  CreateSubForm(Host);
  SetupGridEvents();
  SetupGridLayout();
  SetupKeySetControls();
  EnableKeySetControls();
  SetupFlashHooks();
  PopulateGrid();
}

void TcdOrvinKeyMicroFunctions::CreateSubForm(QWidget* Host) {
  FForm = new TfrmOrvinKeyMicroFunctions(Host);
  InitialiseFormAsTab(FForm);
  if (Host) Host->setVisible(true);
}

// A unit may report more keys than its model has; only the model's keys
// have events to show.
int TcdOrvinKeyMicroFunctions::GetKeyCount() const {
  const int installed = FUnit->GetInstalledKeys();
  // With 8 keys installed and 4 in the selected set the result is 4. Without a selected set the
  // installed count stands alone, and KeyOfColumn then gives no key for any column.
  TWirelessKeySet* set = FUnit->GetSelectedKeySet();
  return set ? std::min(installed, set->AssociatedKeys->GetCount()) : installed;
}

// Column 0 holds the row headings, so column 1 is item 0 of the selected set. A null result means
// a column without a key, and the grid's event handlers test for it before they use the key.
TWirelessInputKey* TcdOrvinKeyMicroFunctions::KeyOfColumn(int Col) const {
  TWirelessKeySet* set = FUnit->GetSelectedKeySet();
  if (!set || Col < 1 || Col > GetKeyCount() || Col > set->AssociatedKeys->GetCount()) return nullptr;
  return set->AssociatedKeys->GetItem(Col - 1);
}

void TcdOrvinKeyMicroFunctions::SetupGridEvents() {
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  PrepareAdvStringGridAppearance(grid);
  // Long lists (the 101 levels) drop down twenty items at a time.
  grid->ComboDropCount = 20;
  // The editor-type and can-edit events pass the row first, while the change, edit and button
  // events below pass the column first. Both are plain integers, so the compiler would not notice
  // a swap.
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) {
    HandleGridGetEditorType(Row, Col, Editor);
  };
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnComboChange = [this](int Col, int Row, int Item, const std::string& Text) {
    // The lists offer only what the model has; a failure here is ours.
    try {
      HandleGridComboChange(Col, Row, Item, Text);
    } catch (...) {
      ReportCaughtException("The key functions page could not take the choice");
    }
  };
  grid->OnSetEditText = [this](int Col, int Row, const std::string& Value) { HandleGridSetEditText(Col, Row, Value); };
  grid->OnEllipsisClick = [this](int Col, int Row) {
    try {
      HandleGridEllipsisClick(Col, Row);
    } catch (...) {
      ReportCaughtException("The key functions page could not set the time");
    }
  };
  grid->OnExpandNode = [this](int) { HandleExpandNode(); };
  grid->OnContractNode = [this](int) { HandleContractNode(); };
}

// Runs at start and again after each change of key set, as the new set may have another number of
// keys. It sets sizes, headings and nodes only; PopulateGrid must follow to fill the key columns.
void TcdOrvinKeyMicroFunctions::SetupGridLayout() {
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  // Nodes the user opened stay open through the rebuild.
  std::vector<int> expanded;
  for (int s = 0; s < FunctionStates; ++s) {
    const int row = OrvinKeyPressStateToGridRow(s);
    if (grid->IsNode(row) && !grid->IsNodeContracted(row)) expanded.push_back(row);
  }
  grid->BeginUpdate();
  grid->Editing = true;
  grid->RangeSelect = false;
  // The fixed row and column are given up while the grid is resized and its nodes are made, and
  // are set again further down.
  grid->FixedRows = 0;
  grid->FixedCols = 0;
  // At least one key column stays even with no keys. It is headed "Key 1", remains empty and
  // cannot be edited, since HandleGridCanEditCell goes by the real key count.
  const int keys = std::max(GetKeyCount(), 1);
  grid->SetColCount(keys + 1);
  grid->SetRowCount(GridRows);
  grid->SetColWidths(0, HeadingColWidth);
  grid->SetCells(0, 0, "");
  for (int c = 1; c <= keys; ++c) {
    grid->SetColWidths(c, KeyColWidth);
    TWirelessInputKey* key = KeyOfColumn(c);
    grid->SetCells(c, 0, "Key " + std::to_string(key ? key->KeyNumber : c));
  }
  for (int s = 0; s < FunctionStates; ++s) {
    const int row = OrvinKeyPressStateToGridRow(s);
    grid->SetCells(0, row, " " + KeyPressStateAsString(TOrvinKeyPressState(s)));
    // These captions are more than display text: IsKeyFunctionRow looks for "PARAM" in them and
    // IsFirtsParameterRow for the digit 1. Rewording them changes how rows are understood, and a
    // function caption must not contain "PARAM".
    grid->SetCells(0, row + 1, "  Parameter 1");
    grid->SetCells(0, row + 2, "  Parameter 2");
    // A node spans the function row and its two parameter rows. On a rebuild the node may already
    // be there, so it is not added twice.
    if (!grid->IsNode(row)) grid->AddNode(row, 3);
  }
  grid->FixedRows = 1;
  grid->FixedCols = 1;
  grid->ContractAll();
  for (int row : expanded) grid->ExpandNode(row);
  grid->EndUpdate();
  UpdateGridRowCount();
}

void TcdOrvinKeyMicroFunctions::UpdateGridRowCount() {
  if (FForm) FForm->grdOrvinKeyMicroFunctionsResize();
}

// The header row has an empty caption and so counts as a function row too. That is why the event
// handlers test for Row < 1 separately.
bool TcdOrvinKeyMicroFunctions::IsKeyFunctionRow(int Row) const {
  return UpperCase(FForm->grdOrvinKeyMicroFunctions->Cells(0, Row)).find("PARAM") == std::string::npos;
}

// Has a meaning on parameter rows only, so callers rule out function rows first.
bool TcdOrvinKeyMicroFunctions::IsFirtsParameterRow(int Row) const {
  return FForm->grdOrvinKeyMicroFunctions->Cells(0, Row).find('1') != std::string::npos;
}

// Walks up from a parameter row to its function row and works out the state from that. Row 6 is
// the second parameter of the block starting at row 4, so the state is (4 - 1) / 3 = 1.
int TcdOrvinKeyMicroFunctions::GridRowToOrvinKeyPressState(int Row) const {
  QVAAssert(Row > 0, "GridRowToOrvinKeyPressState: the header row has no press state");
  int row = Row;
  while (row > 0 && !IsKeyFunctionRow(row)) --row;
  // A function row that is not at 1, 4, 7, 10 or 13 means the captions and the layout disagree.
  // Throwing here keeps an edit from landing on the wrong press state.
  if (row <= 0 || (row - 1) % 3 != 0 || (row - 1) / 3 >= FunctionStates)
    throw Exception("Cannot determine KeyPressState");
  return (row - 1) / 3;
}

// Once a key has a double click, its single-click function is kept under Exclusive Release. The
// parameter rows below Short Release must then read and write that event, while the function row
// itself still maps to its own state. Key must not be null.
TKeyEvent* TcdOrvinKeyMicroFunctions::EventOfRow(TWirelessInputKey* Key, int Row) const {
  const int state = GridRowToOrvinKeyPressState(Row);
  if (state == okpsShortRelease && !IsKeyFunctionRow(Row) && !IsIdle(Key, okpsDoubleClick))
    return Key->GetXREvent();
  return Key->GetEvent(state);
}

int TcdOrvinKeyMicroFunctions::ParameterTypeOfRow(TKeyEvent* Event, int Row) const {
  TKeyCommand* command = Event ? Event->GetKeyCommand() : nullptr;
  if (!command) return prmNone;
  // Only the low seven bits name the parameter type, so 0x83 is compared as 0x03. A missing event
  // or command counts as having no parameter.
  return (IsFirtsParameterRow(Row) ? command->GetParameter1Type() : command->GetParameter2Type()) & 0x7F;
}

// Gives the text a parameter cell shows. A missing group, level or scene, or a scene index outside
// the director's list, gives an empty cell rather than an error.
std::string TcdOrvinKeyMicroFunctions::GetParameterValueFromEventType(TKeyEvent* Event, int ParameterType) const {
  switch (ParameterType) {
    case prmRampRate:
      // The interval is shown for the event's own level, so the same ramp rate can read
      // differently in two columns.
      if (ScalesRampByLevel(Event))
        return GetKelvoRampRateAsIntervalStr(Event->DataRampRate->AsInteger(), LevelToPercent(Event->GetDataLevel()));
      return RampRateName(Event);
    case prmTimeLow:
      return DisplayTime(Event->GetDataTimeSeconds());
    case prmTargetLevel:
    case prmLevelDelta:
      return std::to_string(LevelToPercent(Event->GetDataLevel())) + "%";
    case prmNWVariable: {
      TKelvoGroup* group = Event->GetDataGroup();
      return group ? group->GetChooserText() : "";
    }
    case prmNWVarValue: {
      TLevel* level = Event->GetDataGroupLevel();
      return level ? level->TagName->GetAsString() : "";
    }
    case prmSceneCtrlBlk: {
      TOrvinSceneDirector* director = FUnit->GetSceneDirector();
      const int index = Event->GetDataSceneBlock();
      if (!director || index < 0 || index >= director->Scenes->GetCount()) return "";
      std::string text;
      director->Scenes->GetItem(index)->GetDefaultRepresentation(text);
      return text;
    }
    default:
      return "";
  }
}

void TcdOrvinKeyMicroFunctions::PopulateGrid() {
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  grid->BeginUpdate();
  // Bounded by the grid's columns as well as by the keys, so a key count that grew since the last
  // layout does not write past the grid.
  for (int c = 1; c <= GetKeyCount() && c < grid->GetColCount(); ++c) PopulateGridColumn(c);
  grid->EndUpdate();
  UpdateGridRowCount();
}

void TcdOrvinKeyMicroFunctions::PopulateGridColumn(int Col) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  if (!key) return;
  grid->BeginUpdate();
  for (int s = 0; s < FunctionStates; ++s) {
    int state = s;
    // Exclusive Release has no row of its own, so when it holds a function that function is shown
    // in the Short Release row.
    if (s == okpsShortRelease && !IsIdle(key, okpsExclusiveRelease)) state = okpsExclusiveRelease;
    TOrvinMicroFunction* micro = key->GetOrvinMicroFunction(state);
    const int row = OrvinKeyPressStateToGridRow(s);
    grid->SetCells(Col, row, micro ? micro->GetDescription() : "");
    PopulateParameterRows(Col, row);
  }
  grid->EndUpdate();
}

// Expects a column that has a key; PopulateGridColumn and its null test come first.
void TcdOrvinKeyMicroFunctions::PopulateParameterRows(int Col, int FunctionRow) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  for (int row : {FunctionRow + 1, FunctionRow + 2}) {
    TKeyEvent* event = EventOfRow(key, row);
    grid->SetCells(Col, row, event ? GetParameterValueFromEventType(event, ParameterTypeOfRow(event, row)) : "");
  }
}

// Decides what the function list offers. A key already used for scenes or for enable control is
// offered only functions of that kind, scenes taking precedence, plus idle so that the function
// can still be removed.
std::vector<TOrvinMicroFunction*> TcdOrvinKeyMicroFunctions::OfferedMicroFunctions(TWirelessInputKey* Key) const {
  std::vector<TOrvinMicroFunction*> offered;
  TOrvinMicroFunctionFactory& factory = OrvinMicroFunctionFactory();
  const bool sceneKey = Key->GetIsSceneKey(), enableKey = Key->GetIsEnableControlKey();
  const bool noSceneToggle = FUnit->MacroFunctionSubsetName() == NoSceneToggleSubset;
  for (int i = 0; i < factory.GetCount(); ++i) {
    TOrvinMicroFunction* micro = factory.GetItem(i);
    const int type = micro->GetFunctionType();
    if ((sceneKey || enableKey) && type != cmdIdle && !(sceneKey ? micro->IsScene() : micro->IsEnableControl()))
      continue;
    // Macros are left out for every key, and the scene toggle only on units whose function subset
    // does not have it.
    if (type == cmdMacro) continue;
    if (type == cmdSceneToggle && noSceneToggle) continue;
    offered.push_back(micro);
  }
  return offered;
}

void TcdOrvinKeyMicroFunctions::HandleGridCanEditCell(int Row, int Col, bool& CanEdit) {
  CanEdit = Col >= 1 && Col <= GetKeyCount() && !FForm->grdOrvinKeyMicroFunctions->IsCellReadOnly(Col, Row);
}

void TcdOrvinKeyMicroFunctions::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  if (!key || Row < 1) {
    Editor = edNone;
    return;
  }
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  if (IsKeyFunctionRow(Row)) {
    Editor = edComboList;
    for (TOrvinMicroFunction* micro : OfferedMicroFunctions(key)) grid->AddComboString(micro->GetDescription());
  } else {
    GetEditorTypeForParameters(Col, Row, Editor);
  }
  // The cell's present text becomes the selected item, so that the list opens on the current
  // value.
  if (Editor == edComboList) grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
}

// The caller has already made sure that the column has a key and that the row is a parameter row,
// so neither is tested again here.
void TcdOrvinKeyMicroFunctions::GetEditorTypeForParameters(int Col, int Row, TGridEditorType& Editor) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  TKeyEvent* event = EventOfRow(key, Row);
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  Editor = edComboList;
  switch (ParameterTypeOfRow(event, Row)) {
    case prmRampRate:
      for (const std::string& rate : RampRateTexts(event)) grid->AddComboString(rate);
      break;
    case prmTimeLow:
      // A time can be typed, which reaches HandleGridSetEditText, or set with the button, which
      // reaches HandleGridEllipsisClick.
      Editor = edEditBtn;
      break;
    case prmTargetLevel:
    case prmLevelDelta:
      for (int p = 0; p <= 100; ++p) grid->AddComboString(std::to_string(p) + "%");
      break;
    // Groups are offered from the network's enable control application; without one the list stays
    // empty. Each item carries its group as an object, because UpdateKeyParameters stores the
    // object and not the text. Levels and scenes below work the same way.
    case prmNWVariable: {
      TKelvoNetwork* network = FUnit->GetNetwork();
      TKELVOApplication* application = network ? network->GetEnableControlApplication() : nullptr;
      if (application)
        for (TKelvoGroup* group : application->Groups->ChooserGroups(event->GetDataGroup()))
          grid->AddComboStringObject(group->GetChooserText(), group);
      grid->ComboSelectedObject = event->GetDataGroup();
      break;
    }
    case prmNWVarValue: {
      TKelvoGroup* group = event->GetDataGroup();
      // The levels belong to the event's group, so the list is empty until a group has been
      // chosen.
      for (int l = 0; group && l < group->Levels->GetCount(); ++l) {
        TLevel* level = group->Levels->GetItem(l);
        grid->AddComboStringObject(level->TagName->GetAsString(), level);
      }
      break;
    }
    case prmSceneCtrlBlk: {
      TOrvinSceneDirector* director = FUnit->GetSceneDirector();
      for (int s = 0; director && s < director->Scenes->GetCount(); ++s) {
        TOrvinScene* scene = director->Scenes->GetItem(s);
        std::string text;
        scene->GetDefaultRepresentation(text);
        grid->AddComboStringObject(text, scene);
      }
      break;
    }
    default:
      Editor = edNone;
      break;
  }
}

// A choice in a function row may move functions between press states, so it goes through
// UpdateMicroFunction, which shows the whole column again. A parameter choice changes one cell,
// which is written here before the model is updated.
void TcdOrvinKeyMicroFunctions::HandleGridComboChange(int Col, int Row, int ItemIndex, const std::string& Text) {
  if (!KeyOfColumn(Col) || Row < 1) return;
  if (IsKeyFunctionRow(Row)) {
    UpdateMicroFunction(Col, Row, Text);
    return;
  }
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  grid->SetCells(Col, Row, Text);
  UpdateKeyParameters(Col, Row, Text, grid->ComboObject(ItemIndex));
}

// Loops over all press states and not just those with rows, so that Exclusive Release is cleared
// too. Scene functions are kept, which lets one key recall scenes on several presses.
void TcdOrvinKeyMicroFunctions::ClearKeyMicrofunctions(TWirelessInputKey* Key) {
  for (int s = 0; s < OrvinKeyPressStateCount; ++s) {
    TOrvinMicroFunction* micro = Key->GetOrvinMicroFunction(s);
    if (micro && !micro->IsScene() && micro->GetFunctionType() != cmdIdle) Key->SetOrvinMicroFunction(s, Idle());
  }
}

// Moves the single-click function together with its parameters. The source is set to idle last,
// after both have been taken from it.
void TcdOrvinKeyMicroFunctions::ReplaceShortReleaseWithExclusiveRelease(TWirelessInputKey* Key) {
  Key->SetOrvinMicroFunction(okpsExclusiveRelease, Key->GetOrvinMicroFunction(okpsShortRelease));
  Key->GetXREvent()->CopyDataFromEvent(Key->GetSREvent());
  Key->SetOrvinMicroFunction(okpsShortRelease, Idle());
}

void TcdOrvinKeyMicroFunctions::ReplaceExclusiveReleaseWithShortRelease(TWirelessInputKey* Key) {
  Key->SetOrvinMicroFunction(okpsShortRelease, Key->GetOrvinMicroFunction(okpsExclusiveRelease));
  Key->GetSREvent()->CopyDataFromEvent(Key->GetXREvent());
  Key->SetOrvinMicroFunction(okpsExclusiveRelease, Idle());
}

// Stores a chosen function and keeps the key's press states consistent. Take a key with a function
// on Short Release that is given a double click: the old function and its parameters move to
// Exclusive Release, Short Release and Short Press become idle, and the grid still shows the old
// function in the Short Release row.
void TcdOrvinKeyMicroFunctions::UpdateMicroFunction(int Col, int Row, const std::string& Text) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  // Holds off HandleKeyFunctionChange, which would otherwise fill the whole grid again at every
  // intermediate step while the key is only half changed.
  FUpdating = true;
  grid->BeginUpdate();
  // The column shows the model again whatever happens below.
  struct TRelease {
    TcdOrvinKeyMicroFunctions* Page;
    TAdvStringGrid* Grid;
    int Col;
    ~TRelease() {
      Page->FUpdating = false;
      Grid->EndUpdate();
      // This also runs while an exception from below is passing through. A second one leaving the
      // destructor would end the program, so it is caught and logged.
      try {
        Page->PopulateGridColumn(Col);
      } catch (...) {
        LogCaughtException("Showing a key's functions again");
      }
    }
  } release{this, grid, Col};
  const int state = GridRowToOrvinKeyPressState(Row);
  TOrvinMicroFunction* chosen = OrvinMicroFunctionFactory().GetOrvinMicroFunction(Text);
  // Thrown before the key is touched, so an unknown name leaves the model as it was.
  if (!chosen) throw EInvalidOrvinMicrofunction("'" + Text + "' is an invalid key microfunction");
  // Scene and enable control functions do not share a key with ordinary ones, so those are cleared
  // first. This comes before the comparison below because it may also clear the function being
  // compared.
  if (chosen->IsScene() || chosen->IsEnableControl()) ClearKeyMicrofunctions(key);
  if (chosen != key->GetOrvinMicroFunction(state)) {
    const bool chosenIdle = chosen->GetFunctionType() == cmdIdle;
    // With a double click in place, a choice in the Short Release row is stored under Exclusive
    // Release. Without one, the next branch brings it back to Short Release and empties Exclusive
    // Release.
    if (state == okpsShortRelease && !IsIdle(key, okpsDoubleClick)) {
      key->SetOrvinMicroFunction(okpsExclusiveRelease, chosen);
      key->SetOrvinMicroFunction(okpsShortRelease, Idle());
    } else if (state == okpsShortRelease && !IsIdle(key, okpsExclusiveRelease)) {
      key->SetOrvinMicroFunction(okpsShortRelease, chosen);
      key->SetOrvinMicroFunction(okpsExclusiveRelease, Idle());
    } else {
      key->SetOrvinMicroFunction(state, chosen);
    }
    if (state == okpsDoubleClick && !chosenIdle && !IsIdle(key, okpsShortRelease)) {
      ReplaceShortReleaseWithExclusiveRelease(key);
    } else if (((state == okpsShortPress && !chosenIdle) || (state == okpsDoubleClick && chosenIdle)) &&
               !IsIdle(key, okpsExclusiveRelease)) {
      // Reached when a short press is given a function or the double click is removed. The single
      // click no longer has to be kept apart from a double click, so its function and parameters
      // return to Short Release.
      ReplaceExclusiveReleaseWithShortRelease(key);
    }
    // A key never both acts on the press and waits for a second click.
    if (state == okpsDoubleClick) key->SetOrvinMicroFunction(okpsShortPress, Idle());
    if (state == okpsShortPress) key->SetOrvinMicroFunction(okpsDoubleClick, Idle());
  }
  // The new function starts from fresh parameters: the choice names no
  // item of a parameter list, so ramp rates and levels go back to 0.
  if (Row + 1 < grid->GetRowCount() && !IsKeyFunctionRow(Row + 1)) {
    // Text is still the function's name here and no object is passed, so a group, level or scene
    // parameter is left alone by its own case. The first parameter goes first because its level
    // can scale the ramp rates of the second.
    UpdateKeyParameters(Col, Row + 1, Text, nullptr);
    UpdateKeyParameters(Col, Row + 2, Text, nullptr);
  }
}

// Writes one parameter to the event behind the row. The parameter type decides whether Text or
// Object is used: ramp rates and percentages are read from the text, while groups, levels and
// scenes are taken from the object attached to the list item.
void TcdOrvinKeyMicroFunctions::UpdateKeyParameters(int Col, int Row, const std::string& Text, TObject* Object) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  TKeyEvent* event = key ? EventOfRow(key, Row) : nullptr;
  if (!event) return;
  switch (ParameterTypeOfRow(event, Row)) {
    case prmNone:
    case prmMacroOffset:
      // A row without a parameter clears the event's ramp rate, level, group and scene, so values
      // of the previous function do not linger.
      event->DataRampRate->SetAsInteger(0);
      event->SetDataLevel(0);
      event->SetDataGroup(nullptr);
      event->SetDataGroupLevel(nullptr);
      event->SetDataSceneBlock(0);
      break;
    case prmRampRate: {
      const std::vector<std::string> rates = RampRateTexts(event);
      const auto found = std::find(rates.begin(), rates.end(), Text);
      // The position found is the ramp rate, so the fifth text stores 4. A text that is not in the
      // list stores 0.
      event->DataRampRate->SetAsInteger(found == rates.end() ? 0 : static_cast<int32_t>(found - rates.begin()));
      break;
    }
    case prmTargetLevel:
      // "45%" is cut at the sign, read as 45 and converted to a level. Text that is not a number
      // counts as 0 per cent.
      event->SetDataLevel(PercentToLevel(StrToIntDef(Text.substr(0, Text.find('%')), 0)));
      break;
    case prmLevelDelta:
      event->SetDataLevel(PercentToLevel(StrToIntDef(Text.substr(0, Text.find('%')), 0)));
      // A ramp's interval depends on its level.
      if (Row + 1 < FForm->grdOrvinKeyMicroFunctions->GetRowCount() && !IsKeyFunctionRow(Row + 1)) {
        // The ramp rate itself has not changed, but its duration has, so the cell below is written
        // again with the new level.
        TKeyEvent* below = EventOfRow(key, Row + 1);
        FForm->grdOrvinKeyMicroFunctions->SetCells(
            Col, Row + 1, GetParameterValueFromEventType(below, ParameterTypeOfRow(below, Row + 1)));
      }
      break;
    case prmNWVariable:
      if (auto* group = dynamic_cast<TKelvoGroup*>(Object)) event->SetDataGroup(group);
      break;
    case prmNWVarValue:
      if (auto* level = dynamic_cast<TLevel*>(Object)) {
        event->SetDataGroupLevel(level);
        TWirelessInputIndicator* indicator = key->GetInputIndicator();
        // Both limits take the address of the chosen level, so the indicator's range is that
        // single value: level 5 gives 5 to 5.
        indicator->SetLowerLimit(level->GetAddressAsInteger());
        indicator->SetUpperLimit(level->GetAddressAsInteger());
      }
      break;
    case prmSceneCtrlBlk:
      if (auto* scene = dynamic_cast<TOrvinScene*>(Object)) key->SetScene(scene);
      break;
    default:
      break;
  }
}

void TcdOrvinKeyMicroFunctions::HandleGridSetEditText(int Col, int Row, const std::string& Value) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  if (!key || Row < 1 || IsKeyFunctionRow(Row) || !IsFirtsParameterRow(Row)) return;
  TKeyEvent* event = EventOfRow(key, Row);
  // The other parameter types are chosen from lists and arrive through HandleGridComboChange, so
  // only times are taken from typed text.
  if (ParameterTypeOfRow(event, Row) != prmTimeLow) return;
  event->SetDataTimeSeconds(TypedSeconds(Value));
}

void TcdOrvinKeyMicroFunctions::HandleGridEllipsisClick(int Col, int Row) {
  TWirelessInputKey* key = KeyOfColumn(Col);
  if (!key || Row < 1 || IsKeyFunctionRow(Row)) return;
  TKeyEvent* event = EventOfRow(key, Row);
  TAdvStringGrid* grid = FForm->grdOrvinKeyMicroFunctions;
  TKelvoTime typed = 0;
  // What was typed is stored before the dialog opens, so the dialog starts from it, and it stays
  // in the event even when the dialog is cancelled. Text that does not read as a time leaves the
  // stored time alone.
  if (StrToKelvoTime(grid->Cells(Col, Row), typed) && typed != InvalidKelvoTime) event->SetDataTimeSeconds(typed);
  TfrmBlockTimePeriod dialog(FForm);
  dialog.setWindowTitle("Define a Timer Duration");
  dialog.SetTime(static_cast<TKelvoTime>(std::clamp(event->GetDataTimeSeconds(), 0, 65535)));
  if (!dialog.Execute()) return;
  event->SetDataTimeSeconds(dialog.GetTime());
  grid->SetCells(Col, Row, KelvoTimeToStr(dialog.GetTime(), " "));
}

// ---------------------------------------------------------------------------
// Key sets

void TcdOrvinKeyMicroFunctions::SetupKeySetControls() {
  TfrmOrvinKeyMicroFunctions* form = FForm;
  PrepareFlashCheckbox(form->chkEnableKeySets, FUnitLink, "EnableKeySets", "", false, umChange);
  ComponentHint(form->chkEnableKeySets, "Allow Key Sets activation to be controlled by the Key Set Control Group (Global tab)");
  PrepareFlashCheckbox(form->chkRestoreKeySetOnPowerUp, FUnitLink, "RestoreKeySetOnPowerUp", "", false, umChange);
  ComponentHint(form->chkRestoreKeySetOnPowerUp, "Allow a particular Key Set to be activated on Unit power up");
  // The list is filled and its current set selected before the signal is connected further down,
  // so building the page does not count as a change of key set.
  QComboBox* selected = form->cmbSelectedKeySet;
  selected->clear();
  for (int k = 0; k < FUnit->KeySets->GetCount(); ++k) {
    std::string text;
    FUnit->KeySets->GetItem(k)->GetDefaultRepresentation(text);
    selected->addItem(QString::fromStdString(text));
  }
  TWirelessKeySet* current = FUnit->GetSelectedKeySet();
  selected->setCurrentIndex(current ? FUnit->KeySets->IndexOf(current) : -1);
  const char* selectedHint = "Select item or double click image to select Key Set for programming";
  ComponentHint(selected, selectedHint);
  ComponentHint(form->Label1, selectedHint);
  form->cmbKeySetOnPowerUp->OnIncludeItem = [this](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
    auto* set = dynamic_cast<TWirelessKeySet*>(Item);
    // The first key set is left as the combo would treat it. Any other set is included only when
    // it has a selector level of its own and not the unit's placeholder.
    if (!set || FUnit->KeySets->IndexOf(set) == 0) return;
    TLevel* selector = set->GetKeySetSelector();
    Include = selector && selector != FUnit->GetPlaceholderLevel();
  };
  PrepareFlashComboBox(form->cmbKeySetOnPowerUp, FUnitLink, "KeySets", FUnitLink, "KeySetOnPowerUp", false, umChange,
                       "", false, umChange, fssNone);
  const char* powerUpHint = "Key Set to be activated on Unit power up";
  ComponentHint(form->cmbKeySetOnPowerUp, powerUpHint);
  ComponentHint(form->lblCurrentKeySet, powerUpHint);
  QObject::connect(selected, &QComboBox::currentIndexChanged, form, [this](int Index) {
    // FShowingKeySet is set while UpdateKeySetNo moves the combo, so a change that came from
    // outside is not handled as the user's choice and sent back.
    if (!FShowingKeySet) HandleKeySetChange(Index);
  });
  QObject::connect(form->chkEnableKeySets, &QCheckBox::toggled, form, [this] { EnableRestoreKeySetOnPowerUp(); });
  QObject::connect(form->chkRestoreKeySetOnPowerUp, &QCheckBox::toggled, form,
                   [this] { EnableComboKeySetOnPowerUp(); });
}

// A unit that does not allow key sets has the option switched off in the model as well as on the
// page. The dependent controls are then brought into line in either case.
void TcdOrvinKeyMicroFunctions::EnableKeySetControls() {
  if (!FUnit->GetAllowKeySets()) {
    FUnit->SetEnableKeySets(false);
    FForm->chkEnableKeySets->setChecked(false);
    OneComponentEnabled(FForm->chkEnableKeySets, false);
    OneComponentEnabled(FForm->lblCurrentKeySet, false);
  }
  EnableRestoreKeySetOnPowerUp();
}

// The controls form a chain: key sets enable the restore option, and that enables the power-up
// combo. The state is read from the unit, not from the checkbox, so the unit must be up to date
// when this runs.
void TcdOrvinKeyMicroFunctions::EnableRestoreKeySetOnPowerUp() {
  if (FUnit->GetEnableKeySets()) {
    OneComponentEnabled(FForm->chkRestoreKeySetOnPowerUp, true);
  } else {
    FUnit->RestoreKeySetOnPowerup->SetAsBoolean(false);
    FForm->chkRestoreKeySetOnPowerUp->setChecked(false);
    OneComponentEnabled(FForm->chkRestoreKeySetOnPowerUp, false);
  }
  // Unticking the box may already have done this through its toggled signal. The call is still
  // needed for when the box did not change.
  EnableComboKeySetOnPowerUp();
  if (OnEnableKeySetsChanged) OnEnableKeySetsChanged(FUnit->GetEnableKeySets());
}

void TcdOrvinKeyMicroFunctions::EnableComboKeySetOnPowerUp() {
  const bool enabled = FUnit->GetEnableKeySets() && FUnit->RestoreKeySetOnPowerup->AsBoolean();
  // While disabled, the power-up set falls back to the first key set, so an earlier choice does
  // not stay behind in the unit.
  OneComponentEnabled(FForm->cmbKeySetOnPowerUp, enabled);
  // Only a real change is an edit: a changes-only save sends what was edited.
  if (!enabled && FUnit->KeySets->GetCount() > 0 && FUnit->KeySetOnPowerUp->GetFlashObject() != FUnit->KeySets->GetItem(0))
    FUnit->KeySetOnPowerUp->SetFlashObject(FUnit->KeySets->GetItem(0));
}

void TcdOrvinKeyMicroFunctions::HandleKeySetChange(int Index) {
  // A combo with nothing selected reports -1, which is ignored.
  if (Index < 0 || Index >= FUnit->KeySets->GetCount()) return;
  TWirelessKeySet* set = FUnit->KeySets->GetItem(Index);
  // The unit's selected set changes first, because the layout and the cells below are read from
  // it. Listeners get the number counted from 1, so index 2 is reported as 3.
  FUnit->SetSelectedKeySet(set);
  if (OnKeySetChanged) OnKeySetChanged(Index + 1);
  SetupGridLayout();
  PopulateGrid();
}

// Follows a change of key set made elsewhere; KeySetNumber counts from 1. It moves the combo but
// does not select the set in the unit, so the caller must have done that for the grid to show the
// right keys.
void TcdOrvinKeyMicroFunctions::UpdateKeySetNo(int KeySetNumber) {
  FShowingKeySet = true;
  FForm->cmbSelectedKeySet->setCurrentIndex(KeySetNumber - 1);
  FShowingKeySet = false;
  SetupGridLayout();
  PopulateGrid();
}

// ---------------------------------------------------------------------------

void TcdOrvinKeyMicroFunctions::SetupFlashHooks() {
  // Makes one link per key column, for example
  // "SelectedKeySet.AssociatedKeys[0].OrvinMacroFunction". The path starts at the unit and goes
  // through its selected set instead of naming a fixed one. The number of links is settled here,
  // by the key count when the page is initialised.
  for (int i = 0; i < GetKeyCount(); ++i) {
    auto* link = new TFlashExpressionLink(&FLinks);
    link->GetFlashController()->SetRootLink(FUnitLink);
    link->GetFlashController()->SetExpression("SelectedKeySet.AssociatedKeys[" + std::to_string(i) +
                                              "].OrvinMacroFunction");
    link->Loaded();
    FKeyLinks.push_back(link);
    auto& follower = FKeyFollowers.emplace_back(std::make_unique<TFlashLinkFollower>(&FLinks));
    // The handler is set before the follower gets its link, so no change reported from then on is
    // missed.
    follower->OnLinkChange = [this](TObject*, TFlashLink*) { HandleKeyFunctionChange(); };
    follower->SetFlashLink(link);
  }
}

void TcdOrvinKeyMicroFunctions::HandleKeyFunctionChange() {
  // During UpdateMicroFunction the column is filled once at the end instead. The form is tested
  // because a link can still report a change when there is no form to fill.
  if (FUpdating || !FForm) return;
  PopulateGrid();
}
