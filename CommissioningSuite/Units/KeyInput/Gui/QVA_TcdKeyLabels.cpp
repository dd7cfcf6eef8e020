/*
 * Fills a grid with one row per key, up to eight, and lets the user change only the label variant.
 * Initialise takes the unit and its keys, lays out and fills the grid, then puts watches on the
 * keys. A variant picked in the grid is stored in the key, and the watch on that key calls
 * PopulateKey to rewrite the row, so edits and outside changes reach the screen by the same path.
 * Handlers and watches capture the controller, so the destructor drops both before its members go.
 */
#include "QVA_TcdKeyLabels.h"

#include <QColor>
#include <QHeaderView>

#include "QVA_FlashController.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TInputKey.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TddKelvoUnit.h"

QVA_REGISTER_CLASS(TcdKeyLabels);

namespace {
const char* const MultipleText = "<Multiple>";
const char* const VariantPrefix = "Variant ";
}  // namespace

TcdKeyLabels::TcdKeyLabels() : FLinks(std::make_unique<TFlashLinkManager>()) { FRowEnabled.fill(true); }

TcdKeyLabels::~TcdKeyLabels() {
  FLinks.reset();
  if (FForm) FForm->grdKeys->ClearHandlers();
  FForm = nullptr;
  FUnit = nullptr;
}

std::string TcdKeyLabels::LabelFlavourAsComboString(int32_t Flavour) { return VariantPrefix + std::to_string(Flavour); }

// Compares whole strings instead of reading the number: "Variant 3" returns 3 when the loop gets
// there, while "Variant 12" equals none of the four and falls through to MinFlavour.
int32_t TcdKeyLabels::ComboStringAsLabelFlavour(const std::string& Text) {
  for (int32_t n = MinFlavour; n <= MaxFlavour; ++n)
    if (Text == LabelFlavourAsComboString(n)) return n;
  return MinFlavour;
}

void TcdKeyLabels::KeyRowEnabled(int Row, bool Enabled) {
  if (Row >= 1 && Row <= RowCount) FRowEnabled[size_t(Row - 1)] = Enabled;
}

bool TcdKeyLabels::IsKeyRowEnabled(int Row) const { return Row >= 1 && Row <= RowCount && FRowEnabled[size_t(Row - 1)]; }

void TcdKeyLabels::Initialise(TfrmKeyLabels* Form, TKELVOUnit* Unit) {
  // A Vira unit is a key input unit too.
  auto* unit = dynamic_cast<TKelvoKeyInputUnit*>(Unit);
  if (!unit) throw Exception("Unexpected unit object");
  FForm = Form;
  FUnit = unit;
  FKeys = unit->InputKeys;
  // The steps from here on read FUnit and FKeys, so both are set first. The watches come last, so
  // that nothing the first fill changes calls back into PopulateKey.
  SetupSubForm();
  SetupGridEvents();
  SetupGridLayout();
  SetupData();
  SetupFlashHooks();
}

int TcdKeyLabels::KeyCount() const { return FKeys ? FKeys->GetCount() : 0; }

void TcdKeyLabels::SetupSubForm() { InitialiseFormAsTab(FForm); }

void TcdKeyLabels::SetupGridEvents() {
  TAdvStringGrid* grid = FForm->grdKeys;
  // The grid passes the row first to OnCanEditCell and OnGetEditorType but the column first to the
  // other two. Both are ints, so a swapped pair would still compile.
  grid->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) { HandleGridCanEditCell(Row, Col, CanEdit); };
  grid->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) { HandleGridGetEditorType(Row, Col, Editor); };
  grid->OnComboChange = [this](int Col, int Row, int, const std::string& Text) { HandleGridComboChange(Col, Row, Text); };
  grid->OnGetCellTextColor = [this](int Col, int Row, QColor& Colour) { HandleGridGetCellColor(Col, Row, Colour); };
  FForm->Header->setSectionResizeMode(QHeaderView::Fixed);
}

void TcdKeyLabels::SetupGridLayout() {
  TAdvStringGrid* grid = FForm->grdKeys;
  PrepareAdvStringGridAppearance(grid);
  grid->RangeSelect = false;
  grid->Editing = true;
  grid->SetColWidths(colHidden, 0);
  grid->setColumnHidden(colHidden, true);
  for (int row = 1; row <= RowCount; ++row) {
    // With four keys, rows 5 to 8 fail the first test and are greyed; a key past the unit's
    // maximum is greyed as well.
    const bool shown = KeyCount() >= row && FUnit->MaximumKeyCount() >= row && IsKeyRowEnabled(row);
    if (!shown) SetupGridLayout_DisableRow(row);
  }
  FForm->FitColumns();
}

void TcdKeyLabels::SetupGridLayout_DisableRow(int Row) {
  TAdvStringGrid* grid = FForm->grdKeys;
  for (int col = 1; col < grid->GetColCount(); ++col) grid->SetCellColor(col, Row, GridButtonFaceColour());
}

void TcdKeyLabels::SetupFlashHooks() {
  // Whatever the row shows of a key is watched; any change rewrites the row.
  for (int i = 0; i < KeyCount(); ++i) {
    TInputKey* key = FKeys->GetItem(i);
    auto repopulate = [this, key](TObject*, TFlashElement*, const std::string&) { PopulateKey(key); };
    for (const char* expression : {"MacroFunctionTemplate", "PrimaryGroup", "Application", "ApplicationState"})
      FLinks->AddObjectExpression(key, expression, repopulate);
    if (key->GetExtensionViraPropertyEnabled())
      for (const char* expression : {"ExtensionVira.LabelFlavour", "ExtensionVira.SceneTriggerLevel"})
        FLinks->AddObjectExpression(key, expression, repopulate);
  }
}

void TcdKeyLabels::PopulateKeys() {
  if (!FForm) return;
  for (int i = 0; i < KeyCount(); ++i) PopulateKey(FKeys->GetItem(i));
}

void TcdKeyLabels::DoComboFocusHack() {
  TAdvStringGrid* grid = FForm->grdKeys;
  // Taking the focus closes an open drop-down before the row changes under it. A hidden page is
  // left alone, and so is a grid with an edit in progress.
  if (GetNowShowing() && grid->isVisible() && grid->isEnabled() && !grid->IsEditing())
    grid->setFocus();
}

int32_t TcdKeyLabels::KeyLabelFlavour(TInputKey* Key) {
  return Key->GetExtensionViraPropertyEnabled() ? ViraKeyExtension(Key)->GetLabelFlavour() : MinFlavour;
}

// Picks the object that carries the label by the kind of key: the trigger level for a key that
// invokes a scene, the unit's control group for one that modifies a scene, the primary group for
// the rest. Each has its languages initialised before the list is read. Without a network, a
// default language type or such an object the result is nullptr, which PopulateKey shows as an
// empty preview.
TGroupLanguage* TcdKeyLabels::KeyLabelLanguage(TInputKey* Key) {
  TKelvoNetwork* network = FUnit->GetNetwork();
  if (!network) return nullptr;
  network->InitialiseLanguages();
  auto* type = dynamic_cast<TLanguageType*>(network->GetLanguageTypeDefault());
  if (!type) return nullptr;
  TGroupLanguageCollection* languages = nullptr;
  if (Key->GetIsSceneInvokeKey()) {
    if (!Key->GetExtensionViraPropertyEnabled()) return nullptr;
    if (TLevel* level = ViraKeyExtension(Key)->GetSceneTriggerLevel()) {
      level->InitialiseLanguages(true);
      languages = level->Languages;
    }
  } else if (Key->GetIsSceneModifyKey()) {
    auto* vira = dynamic_cast<TKelvoViraInputUnit*>(FUnit);
    TKelvoGroup* group = vira ? vira->GetControlAppGroup() : nullptr;
    if (group && group->GetAddressAsInteger() != 255) {
      group->InitialiseLanguages(true);
      languages = group->Languages;
    }
  } else if (TKelvoGroup* group = Key->GetPrimaryQMXGroup()) {
    group->InitialiseLanguages(true);
    languages = group->Languages;
  }
  return languages ? languages->ItemByLanguageType(type) : nullptr;
}

void TcdKeyLabels::PopulateKey(TInputKey* Key) {
  if (!FForm) return;
  const int index = FKeys->IndexOf(Key);
  // Skips a key that is not in the collection, one past the last grid row, and one whose row is
  // being written further up the call stack.
  if (index < 0 || index >= RowCount || Key == FPopulatingKey) return;
  const int row = index + 1;
  // Puts the previous key back on every way out, exceptions included. If writing one key's row
  // sets off the row of another, the first is guarded again once the inner call returns.
  struct TPopulating {
    TInputKey*& Current;
    TInputKey* Outer;
    ~TPopulating() { Current = Outer; }
  } populating{FPopulatingKey, FPopulatingKey};
  FPopulatingKey = Key;
  DoComboFocusHack();
  TAdvStringGrid* grid = FForm->grdKeys;
  grid->BeginUpdate();
  // Declared after the guard and so destroyed before it: the grid's update ends while this key is
  // still marked as being written.
  struct TEndUpdate {
    TAdvStringGrid* Grid;
    ~TEndUpdate() { Grid->EndUpdate(); }
  } endUpdate{grid};

  // Set again on each fill, because a key can start or stop invoking a scene; the edit and colour
  // handlers read this flag.
  KeyRowEnabled(row, !Key->GetIsSceneInvokeKey());
  TKELVOApplication* application = Key->GetApplicationForKey();
  grid->SetCells(colApplication, row, application ? application->GetAsString() : UnassignedText);
  TKelvoGroup* group = Key->GetPrimaryGroup();
  grid->SetCells(colGroup, row,
                 group ? group->TagName->GetAsString() : (Key->HasMultipleKeyBlocks() ? MultipleText : UnassignedText));
  TKeyMacroFunctionTemplate* function = Key->GetMacroFunctionTemplate();
  grid->SetCells(colFunction, row, function ? function->GetDescription() : UnassignedText);
  const int32_t flavour = KeyLabelFlavour(Key);
  grid->SetCells(colVariant, row, LabelFlavourAsComboString(flavour));

  std::string preview;
  if (TGroupLanguage* language = KeyLabelLanguage(Key))
    if (TGroupLanguageFlavour* shown = language->Flavours->ItemByFlavour(flavour))
      preview = "[" + shown->GetQMXTag()->GetTagTypeAsCode() + "] " + shown->GetQMXTag()->GetTagValue();
  // Written even when empty, so that the preview of an earlier label does not linger.
  grid->SetCells(colPreview, row, preview);
}

void TcdKeyLabels::HandleGridGetCellColor(int Col, int Row, QColor& Colour) {
  if (Row == 0) return;
  if (Col == colVariant)
    Colour = IsKeyRowEnabled(Row) ? QColor(Qt::black) : QColor(Qt::gray);
  else if (Col == colApplication || Col == colGroup || Col == colFunction || Col == colPreview)
    Colour = QColor(Qt::gray);
  else
    Colour = QColor(Qt::black);
}

void TcdKeyLabels::HandleGridCanEditCell(int Row, int Col, bool& CanEdit) {
  // The heading needs no test of its own, as IsKeyRowEnabled is false for row 0.
  CanEdit = Col == colVariant && Row <= KeyCount() && IsKeyRowEnabled(Row);
}

void TcdKeyLabels::HandleGridGetEditorType(int Row, int Col, TGridEditorType& Editor) {
  if (Col != colVariant) return;
  Editor = edComboList;
  TAdvStringGrid* grid = FForm->grdKeys;
  // The list is rebuilt each time an editor opens; without the clearing, the variants would pile
  // up.
  grid->ClearComboString();
  for (int32_t n = MinFlavour; n <= MaxFlavour; ++n) grid->AddComboString(LabelFlavourAsComboString(n));
  grid->ComboSelected = QString::fromStdString(grid->Cells(Col, Row));
}

void TcdKeyLabels::HandleGridComboChange(int Col, int Row, const std::string& Text) {
  if (Col != colVariant || Row < 1 || Row > KeyCount()) return;
  TInputKey* key = FKeys->GetItem(Row - 1);
  if (!key->GetExtensionViraPropertyEnabled()) return;
  // The key's watch rewrites the row.
  ViraKeyExtension(key)->SetLabelFlavour(ComboStringAsLabelFlavour(Text));
}
