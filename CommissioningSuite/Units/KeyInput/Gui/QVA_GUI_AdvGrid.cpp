/*
 * Stores a sparse grid of text cells and presents it through Qt's model, view and delegate
 * classes. The grid owns the cell data in maps keyed by column and row; the model reads those maps
 * and the owner's handlers to answer roles, and the delegate builds editors from the same answers.
 * An edit travels from the delegate through the model's setData into the grid, and then or instead
 * to a handler. The drop-down list is state shared by every cell: asking for a cell's editor type
 * refills it, so it must be read straight after that call. Two helpers at the end fix widget sizes
 * to the shown columns and rows.
 */
#include "QVA_GUI_AdvGrid.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>

QColor GridButtonFaceColour() { return QColor(240, 240, 240); }

// ---------------------------------------------------------------------------

TAdvGridModel::TAdvGridModel(TAdvStringGrid* Grid) : QAbstractTableModel(Grid), FGrid(Grid) {}

// A valid parent is a cell, and cells of a table have no children, so the count is 0 there.
int TAdvGridModel::rowCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : FGrid->GetRowCount(); }

int TAdvGridModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : FGrid->GetColCount();
}

QVariant TAdvGridModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid()) return {};
  const int col = Index.column(), row = Index.row();
  // A cell is fixed if it lies in a heading row or a heading column; either one is enough.
  const bool fixed = row < FGrid->FixedRows || col < FGrid->FixedCols;
  switch (Role) {
    // The handler works on a copy, so it can change what is shown while EditRole still gives the
    // stored text.
    case Qt::DisplayRole: {
      std::string text = FGrid->Cells(col, row);
      if (FGrid->OnGetDisplText) FGrid->OnGetDisplText(col, row, text);
      return QString::fromStdString(text);
    }
    case Qt::EditRole:
      return QString::fromStdString(FGrid->Cells(col, row));
    // Heading rows never ask for a hint, but fixed columns below them do.
    case Qt::ToolTipRole: {
      if (row < FGrid->FixedRows || !FGrid->OnGridHint) return {};
      std::string hint;
      FGrid->OnGridHint(row, col, hint);
      if (hint.empty()) return {};
      return QString::fromStdString(hint);
    }
    case Qt::ForegroundRole: {
      QColor colour;
      if (FGrid->OnGetCellTextColor) FGrid->OnGetCellTextColor(col, row, colour);
      if (colour.isValid()) return colour;
      return {};
    }
    // A colour set for the cell wins even in a fixed cell; the button face is only the fallback
    // there.
    case Qt::BackgroundRole: {
      const QColor colour = FGrid->CellColor(col, row);
      if (colour.isValid()) return colour;
      if (fixed) return GridButtonFaceColour();
      return {};
    }
    case GridRole::ImageIndex: {
      const int image = FGrid->GetImageIdx(col, row);
      if (image < 0) return {};
      return image;
    }
    // With three images, index 3 draws nothing here, while ImageIndex still reports 3: the number
    // is told as stored, the picture only if it exists.
    case Qt::DecorationRole: {
      const int image = FGrid->GetImageIdx(col, row);
      if (image < 0 || image >= int(FGrid->Images.size())) return {};
      return FGrid->Images[size_t(image)];
    }
    // A cell holding both a radio button and a check box answers as a radio button, the same order
    // setData follows.
    case Qt::CheckStateRole:
      if (FGrid->HasRadioButton(col, row)) return FGrid->GetRadioButtonState(col, row) ? Qt::Checked : Qt::Unchecked;
      if (!FGrid->HasCheckBox(col, row)) return {};
      return FGrid->GetCheckBoxState(col, row) ? Qt::Checked : Qt::Unchecked;
    case GridRole::Radio:
      return FGrid->HasRadioButton(col, row);
    case GridRole::EditorType:
      if (fixed) return int(edNone);
      return int(FGrid->EditorTypeOf(col, row));
    // EditorTypeOf is called for its side effect: it makes the owner refill ComboItems for this
    // cell. Without it the list would be that of whichever cell was asked last.
    case GridRole::EditorItems:
      if (fixed) return QStringList();
      FGrid->EditorTypeOf(col, row);
      return FGrid->ComboItems;
    case GridRole::EditorSelected:
      if (fixed) return QString();
      FGrid->EditorTypeOf(col, row);
      return FGrid->ComboSelected;
    case GridRole::CanEdit:
      return !fixed && FGrid->CanEditCell(col, row);
    // One entry per item, in item order, so an index into this list matches an index into
    // EditorItems; items without an object give 0.
    case GridRole::EditorObjects: {
      if (fixed) return QVariant::fromValue(QList<quintptr>());
      FGrid->EditorTypeOf(col, row);
      QList<quintptr> objects;
      for (int i = 0; i < FGrid->ComboItems.size(); ++i) objects << quintptr(FGrid->ComboObject(i));
      return QVariant::fromValue(objects);
    }
    // An empty answer means the row heads no node, which differs from false, a node that is
    // unfolded.
    case GridRole::NodeContracted:
      if (!FGrid->IsNode(row)) return {};
      return FGrid->IsNodeContracted(row);
    case GridRole::ColumnSpan:
      return FGrid->CellColSpan(col, row);
    default:
      return {};
  }
}

// Takes an edit from a delegate or a direct caller and returns true only when it was accepted.
// Fixed and locked cells are refused here as well as in flags, because setData can be called
// without going through the flags.
bool TAdvGridModel::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
  if (!Index.isValid()) return false;
  const int col = Index.column(), row = Index.row();
  if (row < FGrid->FixedRows || col < FGrid->FixedCols || !FGrid->CanEditCell(col, row)) return false;
  if (Role == Qt::CheckStateRole && FGrid->HasRadioButton(col, row)) {
    // A radio button can only be switched on from here. Clicking one that is already on arrives as
    // Unchecked and is refused, so OnRadioClick runs once per real change.
    if (Value.toInt() != Qt::Checked || FGrid->GetRadioButtonState(col, row)) return false;
    FGrid->AddRadioButton(col, row, true);
    if (FGrid->OnRadioClick) FGrid->OnRadioClick(col, row);
    return true;
  }
  if (Role == Qt::CheckStateRole) {
    if (!FGrid->HasCheckBox(col, row)) return false;
    const bool state = Value.toInt() == Qt::Checked;
    // The state is stored before the handler runs, so a handler that reads the grid sees the new
    // tick.
    FGrid->SetCheckBoxState(col, row, state);
    if (FGrid->OnCheckBoxClick) FGrid->OnCheckBoxClick(col, row, state);
    return true;
  }
  if (Role == GridRole::EditorChoice) {
    // This call also refills ComboItems, so the index is checked against the cell's current list
    // and not against the one the editor was opened with.
    if (FGrid->EditorTypeOf(col, row) != edComboList) return false;
    const int item = Value.toInt();
    if (item < 0 || item >= FGrid->ComboItems.size()) return false;
    const std::string text = FGrid->ComboItems[item].toStdString();
    // With a handler installed the grid does not write the cell; the owner must put the chosen
    // text in itself. Only without a handler is the item's text stored directly.
    if (FGrid->OnComboChange)
      FGrid->OnComboChange(col, row, item, text);
    else
      FGrid->SetCells(col, row, text);
    return true;
  }
  if (Role != Qt::EditRole) return false;
  const std::string text = Value.toString().toStdString();
  const TGridEditorType editor = FGrid->EditorTypeOf(col, row);
  if (editor == edComboList) {
    // A text written to a drop-down cell must equal one of its items, and the first match counts.
    // Where items read alike, EditorChoice is the way to name a later one.
    const int item = FGrid->ComboItems.indexOf(Value.toString());
    if (item < 0) return false;
    if (FGrid->OnComboChange)
      FGrid->OnComboChange(col, row, item, text);
    else
      FGrid->SetCells(col, row, text);
    return true;
  }
  if (editor == edNormal || editor == edEditBtn) {
    // Stored first, so OnSetEditText finds the new text in Cells and may replace it with a
    // corrected one.
    FGrid->SetCells(col, row, text);
    if (FGrid->OnSetEditText) FGrid->OnSetEditText(col, row, text);
    return true;
  }
  return false;
}

Qt::ItemFlags TAdvGridModel::flags(const QModelIndex& Index) const {
  if (!Index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int col = Index.column(), row = Index.row();
  // Turning Editing off takes away check boxes and radio buttons along with the text editors, as
  // both flags are added below this return.
  if (row < FGrid->FixedRows || col < FGrid->FixedCols || !FGrid->Editing || !FGrid->CanEditCell(col, row))
    return result;
  // Such cells are toggled in place and never become ItemIsEditable, so no editor opens over them.
  if (FGrid->HasCheckBox(col, row) || FGrid->HasRadioButton(col, row)) return result | Qt::ItemIsUserCheckable;
  if (FGrid->EditorTypeOf(col, row) != edNone) result |= Qt::ItemIsEditable;
  return result;
}

// Takes column before row like the grid, whereas Qt's index wants row before column; the swap
// happens here.
void TAdvGridModel::CellsChanged(int Col1, int Row1, int Col2, int Row2) {
  emit dataChanged(index(Row1, Col1), index(Row2, Col2));
}

// ---------------------------------------------------------------------------

TAdvStringGrid::TAdvStringGrid(QWidget* Parent) : QTableView(Parent), FModel(new TAdvGridModel(this)) {
  setModel(FModel);
  // A view does not own its delegate, so the grid is passed as parent to have it deleted along
  // with the grid.
  setItemDelegate(new TAdvGridDelegate(this));
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(21);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
  // Connected after setModel, so the view's own handling of the reset runs first and the layout is
  // put back on top of it.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { ReapplyLayout(); });
  connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex& Index) { HandleClicked(Index); });
}

// Brings the view in line with the stored spans and nodes. Spans are kept as column then row, so a
// merge of 3 columns by 1 row at column 2, row 0 becomes setSpan(0, 2, 1, 3). Each row's hidden
// flag is set anew, which also shows rows whose node was unfolded or removed.
void TAdvStringGrid::ReapplyLayout() {
  for (const auto& [cell, span] : FSpans)
    if (cell.first < FColCount && cell.second < FRowCount) setSpan(cell.second, cell.first, span.second, span.first);
  for (int row = 0; row < FRowCount; ++row) setRowHidden(row, IsRowFolded(row));
}

// Folding comes first, so OnClickCell already sees the node's new state. It is called for heading
// cells too.
void TAdvStringGrid::HandleClicked(const QModelIndex& Index) {
  if (!Index.isValid()) return;
  const int col = Index.column(), row = Index.row();
  if (col == 0 && IsNode(row)) {
    if (IsNodeContracted(row))
      ExpandNode(row);
    else
      ContractNode(row);
  }
  if (OnClickCell) OnClickCell(row, col);
}

void TAdvStringGrid::focusOutEvent(QFocusEvent* Event) {
  QTableView::focusOutEvent(Event);
  // Moving into the grid's own cell editor is no exit.
  if (OnExit && !IsEditing()) OnExit();
}

// An entry's presence is what locks the cell, so unlocking erases it instead of storing false.
void TAdvStringGrid::SetCellReadOnly(int Col, int Row, bool ReadOnly) {
  if (ReadOnly)
    FReadOnly[{Col, Row}] = true;
  else
    FReadOnly.erase({Col, Row});
}

bool TAdvStringGrid::IsCellReadOnly(int Col, int Row) const { return FReadOnly.count({Col, Row}) > 0; }

void TAdvStringGrid::MergeCells(int Col, int Row, int ColSpan, int RowSpan) {
  if (ColSpan < 1) ColSpan = 1;
  if (RowSpan < 1) RowSpan = 1;
  // Remembers whether a merge existed, because a 1 by 1 span must reach the view to undo one. For
  // a cell that was never merged the view is left alone.
  const bool had = FSpans.erase({Col, Row}) > 0;
  if (ColSpan > 1 || RowSpan > 1) FSpans[{Col, Row}] = {ColSpan, RowSpan};
  // A view refuses a span outside its cells; ReapplyLayout sets it once
  // the grid has grown.
  if (Col < FColCount && Row < FRowCount && (had || ColSpan > 1 || RowSpan > 1)) setSpan(Row, Col, RowSpan, ColSpan);
}

int TAdvStringGrid::CellColSpan(int Col, int Row) const {
  auto it = FSpans.find({Col, Row});
  return it == FSpans.end() ? 1 : it->second.first;
}

int TAdvStringGrid::CellRowSpan(int Col, int Row) const {
  auto it = FSpans.find({Col, Row});
  return it == FSpans.end() ? 1 : it->second.second;
}

// A span counts the heading itself: a node at row 5 with span 3 folds rows 6 and 7. Adding a node
// again at the same row replaces its span and leaves it unfolded.
void TAdvStringGrid::AddNode(int Row, int Span) {
  FNodes[Row] = Span < 1 ? 1 : Span;
  FContracted[Row] = false;
  ReapplyLayout();
}

void TAdvStringGrid::RemoveNode(int Row) {
  FNodes.erase(Row);
  FContracted.erase(Row);
  ReapplyLayout();
}

bool TAdvStringGrid::IsNode(int Row) const { return FNodes.count(Row) > 0; }

int TAdvStringGrid::NodeSpan(int Row) const {
  auto it = FNodes.find(Row);
  return it == FNodes.end() ? 0 : it->second;
}

// Folding a row that is no node, or is folded already, does nothing and calls no handler.
// Otherwise the rows are hidden and the heading is announced as changed before OnContractNode
// runs, so the handler meets the finished state.
void TAdvStringGrid::ContractNode(int Row) {
  if (!IsNode(Row) || FContracted[Row]) return;
  FContracted[Row] = true;
  ReapplyLayout();
  FModel->CellsChanged(0, Row, FColCount > 0 ? FColCount - 1 : 0, Row);
  if (OnContractNode) OnContractNode(Row);
}

void TAdvStringGrid::ExpandNode(int Row) {
  if (!IsNode(Row) || !FContracted[Row]) return;
  FContracted[Row] = false;
  ReapplyLayout();
  FModel->CellsChanged(0, Row, FColCount > 0 ? FColCount - 1 : 0, Row);
  if (OnExpandNode) OnExpandNode(Row);
}

bool TAdvStringGrid::IsNodeContracted(int Row) const {
  auto it = FContracted.find(Row);
  return it != FContracted.end() && it->second;
}

void TAdvStringGrid::ContractAll() {
  // Walks a copy, since OnContractNode may add or remove nodes and erasing the current entry would
  // break a loop over FNodes. A node removed meanwhile is skipped by the check in ContractNode.
  for (const auto& node : std::map<int, int>(FNodes)) ContractNode(node.first);
}

void TAdvStringGrid::ExpandAll() {
  for (const auto& node : std::map<int, int>(FNodes)) ExpandNode(node.first);
}

// The heading is not part of its own fold and stays visible, unless it lies inside another
// contracted node. Nodes may nest, so all are looked at until one hides the row.
bool TAdvStringGrid::IsRowFolded(int Row) const {
  for (const auto& [node, span] : FNodes)
    if (Row > node && Row < node + span && IsNodeContracted(node)) return true;
  return false;
}

void TAdvStringGrid::AddComboStringObject(const std::string& Text, TObject* Object) {
  // Fills up with nulls for plain items added earlier. After two plain items, the list is brought
  // to size 2 and this object lands at index 2, the index its text gets in ComboItems.
  ComboObjects.resize(size_t(ComboItems.size()), nullptr);
  AddComboString(Text);
  ComboObjects.push_back(Object);
}

TObject* TAdvStringGrid::ComboObject(int Index) const {
  // Plain items added after the last one with an object have no entry at all, so a valid item
  // index may also end up here.
  if (Index < 0 || size_t(Index) >= ComboObjects.size()) return nullptr;
  return ComboObjects[size_t(Index)];
}

void TAdvStringGrid::SetColCount(int Value) {
  if (Value == FColCount) return;
  FModel->Reset();
  FColCount = Value;
  FModel->Reset();
}

// Only the count changes: texts, colours and other cell data beyond it stay in their maps and show
// again if the grid grows. The reset triggers ReapplyLayout, which sets spans that did not fit
// before.
void TAdvStringGrid::SetRowCount(int Value) {
  if (Value == FRowCount) return;
  FRowCount = Value;
  FModel->Reset();
}

std::string TAdvStringGrid::Cells(int Col, int Row) const {
  auto it = FCells.find({Col, Row});
  return it == FCells.end() ? std::string() : it->second;
}

// Between BeginUpdate and EndUpdate the text is stored at once but not announced; EndUpdate does
// that for the whole grid.
void TAdvStringGrid::SetCells(int Col, int Row, const std::string& Text) {
  FCells[{Col, Row}] = Text;
  if (FUpdateCount == 0) FModel->CellsChanged(Col, Row, Col, Row);
}

int TAdvStringGrid::ColWidths(int Col) const { return isColumnHidden(Col) ? 0 : columnWidth(Col); }

// A width of 0 or less hides the column and any positive width shows it, so widening a hidden
// column by this call would reveal it.
void TAdvStringGrid::SetColWidths(int Col, int Width) {
  setColumnHidden(Col, Width <= 0);
  if (Width > 0) setColumnWidth(Col, Width);
}

int TAdvStringGrid::GridWidth() const {
  int width = 0;
  for (int c = 0; c < FColCount; ++c) width += ColWidths(c);
  return width;
}

// Storing an invalid colour has the same effect as storing none, since data checks validity before
// using it.
void TAdvStringGrid::SetCellColor(int Col, int Row, const QColor& Colour) {
  FColours[{Col, Row}] = Colour;
  if (FUpdateCount == 0) FModel->CellsChanged(Col, Row, Col, Row);
}

QColor TAdvStringGrid::CellColor(int Col, int Row) const {
  auto it = FColours.find({Col, Row});
  return it == FColours.end() ? QColor() : it->second;
}

void TAdvStringGrid::AddCheckBox(int Col, int Row, bool State) { SetCheckBoxState(Col, Row, State); }

bool TAdvStringGrid::HasCheckBox(int Col, int Row) const { return FChecks.count({Col, Row}) > 0; }

bool TAdvStringGrid::GetCheckBoxState(int Col, int Row) const {
  auto it = FChecks.find({Col, Row});
  return it != FChecks.end() && it->second;
}

// The map entry is what makes a cell a check-box cell and its value is the tick, so setting a
// state also gives a plain cell a box.
void TAdvStringGrid::SetCheckBoxState(int Col, int Row, bool State) {
  FChecks[{Col, Row}] = State;
  if (FUpdateCount == 0) FModel->CellsChanged(Col, Row, Col, Row);
}

void TAdvStringGrid::AddRadioButton(int Col, int Row, bool Checked) {
  FRadios[{Col, Row}] = Checked;
  if (FUpdateCount == 0) FModel->CellsChanged(Col, Row, Col, Row);
}

bool TAdvStringGrid::HasRadioButton(int Col, int Row) const { return FRadios.count({Col, Row}) > 0; }

bool TAdvStringGrid::GetRadioButtonState(int Col, int Row) const {
  auto it = FRadios.find({Col, Row});
  return it != FRadios.end() && it->second;
}

void TAdvStringGrid::AddImageIdx(int Col, int Row, int Index) {
  FImages[{Col, Row}] = Index;
  if (FUpdateCount == 0) FModel->CellsChanged(Col, Row, Col, Row);
}

void TAdvStringGrid::RemoveImageIdx(int Col, int Row) {
  if (FImages.erase({Col, Row}) > 0 && FUpdateCount == 0) FModel->CellsChanged(Col, Row, Col, Row);
}

int TAdvStringGrid::GetImageIdx(int Col, int Row) const {
  auto it = FImages.find({Col, Row});
  return it == FImages.end() ? -1 : it->second;
}

void TAdvStringGrid::EndUpdate() {
  // Only the outermost call announces the change: after two BeginUpdate calls the first EndUpdate
  // just counts down to 1. A call without a matching begin is ignored, and an empty grid has no
  // cells to announce.
  if (FUpdateCount > 0 && --FUpdateCount == 0 && FRowCount > 0 && FColCount > 0)
    FModel->CellsChanged(0, 0, FColCount - 1, FRowCount - 1);
}

// The handlers usually reach into their owner, so none may remain once it is gone. A handler added
// to the class must be cleared here too.
void TAdvStringGrid::ClearHandlers() {
  OnCanEditCell = nullptr;
  OnGetEditorType = nullptr;
  OnComboChange = nullptr;
  OnCheckBoxClick = nullptr;
  OnRadioClick = nullptr;
  OnSetEditText = nullptr;
  OnEllipsisClick = nullptr;
  OnGetDisplText = nullptr;
  OnGridHint = nullptr;
  OnCellChanging = nullptr;
  OnGetCellTextColor = nullptr;
  OnClickCell = nullptr;
  OnExit = nullptr;
  OnContractNode = nullptr;
  OnExpandNode = nullptr;
}

// The read-only mark outranks the owner, who is not even asked. Fixed cells are not tested here;
// callers check them first. This handler, OnGetEditorType, OnGridHint and OnClickCell take row
// before column, while the other cell handlers take column first.
bool TAdvStringGrid::CanEditCell(int Col, int Row) const {
  if (IsCellReadOnly(Col, Row)) return false;
  bool canEdit = true;
  if (OnCanEditCell) OnCanEditCell(Row, Col, canEdit);
  return canEdit;
}

TGridEditorType TAdvStringGrid::EditorTypeOf(int Col, int Row) {
  // Cleared before the owner is asked, so items of the previous cell cannot mix with this one's.
  // The type passed in is a default that the handler may leave as it is.
  ClearComboString();
  TGridEditorType editor = HasCheckBox(Col, Row) ? edCheckBox : edNormal;
  if (OnGetEditorType) OnGetEditorType(Row, Col, editor);
  return editor;
}

void TAdvStringGrid::currentChanged(const QModelIndex& Current, const QModelIndex& Previous) {
  // The handler runs before the view's own reaction to the move, and not at all when the current
  // cell is merely cleared.
  if (Current.isValid() && OnCellChanging) OnCellChanging(Current.column(), Current.row());
  QTableView::currentChanged(Current, Previous);
}

// ---------------------------------------------------------------------------

TAdvGridDelegate::TAdvGridDelegate(TAdvStringGrid* Grid) : QStyledItemDelegate(Grid), FGrid(Grid) {}

QWidget* TAdvGridDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                        const QModelIndex& Index) const {
  const TGridEditorType editor = FGrid->EditorTypeOf(Index.column(), Index.row());
  if (editor == edComboList) {
    auto* combo = new QComboBox(Parent);
    combo->setObjectName("cmbCell");
    combo->addItems(FGrid->ComboItems);
    // A text not in the list gives -1, which opens the drop-down with nothing selected.
    int selected = FGrid->ComboItems.indexOf(FGrid->ComboSelected);
    // Matching by object overrides the text match, so of two items reading the same the one
    // carrying the wanted object is selected. If several carry it, the last one wins.
    for (int i = 0; FGrid->ComboSelectedObject && i < FGrid->ComboItems.size(); ++i)
      if (FGrid->ComboObject(i) == FGrid->ComboSelectedObject) selected = i;
    combo->setCurrentIndex(selected);
    if (FGrid->ComboDropCount > 0) combo->setMaxVisibleItems(FGrid->ComboDropCount);
    combo->view()->setMinimumWidth(FGrid->ComboDropWidth > 0 ? FGrid->ComboDropWidth
                                                             : combo->minimumSizeHint().width());
    // Only a choice commits: leaving the list without one changes nothing.
    connect(combo, &QComboBox::activated, combo, [this, combo] {
      // Must be set before commitData, because the view answers that signal by calling
      // setModelData, which ignores a list without this mark.
      combo->setProperty("chosen", true);
      auto* self = const_cast<TAdvGridDelegate*>(this);
      emit self->commitData(combo);
      emit self->closeEditor(combo);
    });
    return combo;
  }
  if (editor == edEditBtn) {
    auto* panel = new QWidget(Parent);
    panel->setObjectName("pnlCell");
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* edit = new QLineEdit(panel);
    edit->setObjectName("edtCell");
    auto* button = new QToolButton(panel);
    button->setObjectName("btnEllipsis");
    button->setText("...");
    layout->addWidget(edit, 1);
    layout->addWidget(button);
    // The view gives focus to the panel it was handed; the proxy passes it on, so typing goes
    // straight into the text edit.
    panel->setFocusProxy(edit);
    auto* self = const_cast<TAdvGridDelegate*>(this);
    connect(edit, &QLineEdit::returnPressed, panel, [self, panel] {
      emit self->commitData(panel);
      emit self->closeEditor(panel);
    });
    const int col = Index.column(), row = Index.row();
    connect(button, &QToolButton::clicked, panel, [self, panel, col, row] {
      TAdvStringGrid* grid = self->FGrid;
      // Marked before closing, so that a commit caused by the closing editor writes nothing and
      // the handler alone decides the cell's new content. The handler runs last, and uses the
      // column and row copied when the editor was made, as a model index should not be kept.
      panel->setProperty("ellipsis", true);
      emit self->closeEditor(panel);
      if (grid->OnEllipsisClick) grid->OnEllipsisClick(col, row);
    });
    return panel;
  }
  if (editor == edNormal) return QStyledItemDelegate::createEditor(Parent, Option, Index);
  // Cells of type edNone and edCheckBox get no editor widget.
  return nullptr;
}

void TAdvGridDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const {
  // createEditor has already selected the item. Returning here keeps a later refresh of the open
  // editor from disturbing that.
  if (qobject_cast<QComboBox*>(Editor)) return;
  if (auto* edit = Editor->findChild<QLineEdit*>("edtCell")) {
    edit->setText(Index.data(Qt::EditRole).toString());
    return;
  }
  QStyledItemDelegate::setEditorData(Editor, Index);
}

void TAdvGridDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const {
  if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
    // By its place in the list: two items may read the same.
    if (combo->property("chosen").toBool()) Model->setData(Index, combo->currentIndex(), GridRole::EditorChoice);
    return;
  }
  // Only the panel has a child of this name; the plain editor falls through to the base class,
  // which writes through EditRole as well.
  if (auto* edit = Editor->findChild<QLineEdit*>("edtCell")) {
    if (!Editor->property("ellipsis").toBool()) Model->setData(Index, edit->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(Editor, Model, Index);
}

void TAdvGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const {
  if (!Index.data(GridRole::Radio).toBool()) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  QStyleOptionViewItem item(Option);
  initStyleOption(&item, Index);
  const bool checked = item.checkState == Qt::Checked;
  QStyle* style = FGrid->style();
  // The place of the mark has to be measured while the option still has its check indicator. The
  // flag is then removed so the style draws the cell without a box, and the radio button is
  // painted in the measured place.
  const QRect mark = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &item, FGrid);
  item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
  style->drawControl(QStyle::CE_ItemViewItem, &item, Painter, FGrid);
  QStyleOptionButton radio;
  radio.rect = mark;
  radio.state = (Option.state & QStyle::State_Enabled) | (checked ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &radio, Painter, FGrid);
}

// ---------------------------------------------------------------------------

void PrepareAdvStringGridAppearance(TAdvStringGrid* Grid) {
  // Changes one role on a copy of the grid's palette, so its other colours stay as they were.
  QPalette palette = Grid->palette();
  palette.setColor(QPalette::Base, Qt::white);
  Grid->setPalette(palette);
  Grid->RangeSelect = false;
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
}

void FitGridToCells(TAdvStringGrid* Grid) {
  // frameWidth is one side only. A grid 200 wide with ten rows of 21 and a frame of 1 becomes 202
  // by 212. Folded rows do not count towards the header's length, and the size is fixed, so this
  // must be called again after folding or changing widths.
  const int frame = 2 * Grid->frameWidth();
  Grid->setFixedSize(Grid->GridWidth() + frame, Grid->verticalHeader()->length() + frame);
}

void FitGroupingHeader(QHeaderView* Header, TAdvStringGrid* Grid, const std::vector<int>& SectionFirstColumns) {
  // Room beside a caption: the cell's or section's margins on both sides.
  constexpr int CaptionMargins = 8;
  const QFontMetrics cellFont(Grid->font());
  // Columns are widened first, as the section widths below are summed from them. Hidden ones are
  // skipped, since giving them a width would show them.
  for (int c = 0; c < Grid->GetColCount(); ++c) {
    const int need = cellFont.horizontalAdvance(QString::fromStdString(Grid->Cells(c, 0))) + CaptionMargins;
    if (Grid->ColWidths(c) > 0 && Grid->ColWidths(c) < need) Grid->SetColWidths(c, need);
  }
  const QFontMetrics headerFont(Header->font());
  int headerWidth = 0;
  const int sections = std::min(Header->count(), int(SectionFirstColumns.size()));
  for (int s = 0; s < sections; ++s) {
    const int first = SectionFirstColumns[size_t(s)];
    // A section ends where the next begins, and the last runs to the final column: with first
    // columns 0, 1 and 4 in a grid of 6, the sections cover 0, 1 to 3, and 4 to 5.
    const int end = s + 1 < sections ? SectionFirstColumns[size_t(s) + 1] : Grid->GetColCount();
    int width = 0, lastShown = -1;
    for (int c = first; c < end; ++c)
      if (Grid->ColWidths(c) > 0) {
        width += Grid->ColWidths(c);
        lastShown = c;
      }
    // Done before the size hint is taken, because Qt gives a hint of 0 for a hidden section.
    Header->setSectionHidden(s, lastShown < 0);
    if (lastShown < 0) continue;
    const QString caption = Header->model()->headerData(s, Qt::Horizontal).toString();
    const int need = std::max(headerFont.horizontalAdvance(caption) + CaptionMargins, Header->sectionSizeHint(s));
    if (need > width) {
      // With two shown columns of 30 and a need of 80, the second grows to 50 and the section to
      // 80, so bar and grid stay in line.
      Grid->SetColWidths(lastShown, Grid->ColWidths(lastShown) + need - width);
      width = need;
    }
    Header->resizeSection(s, width);
    headerWidth += width;
  }
  Header->setFixedSize(headerWidth, Header->sizeHint().height());
  // Comes last, because the loop above may have widened columns.
  FitGridToCells(Grid);
}
