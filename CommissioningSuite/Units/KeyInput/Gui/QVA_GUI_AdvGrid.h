// The string grid of the key input dialogs (blocks, indicators, labels,
// scenes): a table view over a model of text cells with fixed header rows
// and columns, an editor chosen per cell by the owner, check-box cells,
// colours and hints. What a cell looks like and how it is edited is told by
// its data roles, so the owner's rules can be read without painting.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QHeaderView;

class TObject;

enum TGridEditorType { edNone, edNormal, edComboList, edEditBtn, edCheckBox };

namespace GridRole {
// TGridEditorType of the cell (int).
inline constexpr int EditorType = Qt::UserRole + 1;
// The drop-down items the cell's editor offers (QStringList).
inline constexpr int EditorItems = Qt::UserRole + 2;
// The item the drop-down opens on (QString; empty for none).
inline constexpr int EditorSelected = Qt::UserRole + 3;
// Whether the owner lets the cell be edited (bool).
inline constexpr int CanEdit = Qt::UserRole + 4;
// The index in the grid's Images of the picture the cell shows (int); none
// when the cell has no picture.
inline constexpr int ImageIndex = Qt::UserRole + 5;
// Whether the cell is a radio button (bool); its state is the check state.
inline constexpr int Radio = Qt::UserRole + 6;
// The model objects the drop-down items carry, by item (QList<quintptr>;
// 0 for an item without one).
inline constexpr int EditorObjects = Qt::UserRole + 7;
// Of a node's heading row: whether its rows are folded away (bool); none
// on other rows.
inline constexpr int NodeContracted = Qt::UserRole + 8;
// How many columns the merged cell starting here spans (int); 1 for a
// cell merged into none.
inline constexpr int ColumnSpan = Qt::UserRole + 9;
// Written by a drop-down editor: the index of the item chosen (int), so
// that items reading alike are told apart by what they carry.
inline constexpr int EditorChoice = Qt::UserRole + 10;
}  // namespace GridRole

// The button face a disabled column is painted in.
QColor GridButtonFaceColour();

class TAdvStringGrid;

class TAdvGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TAdvGridModel(TAdvStringGrid* Grid);
  int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  bool setData(const QModelIndex& Index, const QVariant& Value, int Role) override;
  Qt::ItemFlags flags(const QModelIndex& Index) const override;
  void CellsChanged(int Col1, int Row1, int Col2, int Row2);
  void Reset() {
    beginResetModel();
    endResetModel();
  }

private:
  TAdvStringGrid* FGrid;
};

class TAdvStringGrid : public QTableView {
  Q_OBJECT
public:
  explicit TAdvStringGrid(QWidget* Parent = nullptr);

  int GetColCount() const { return FColCount; }
  void SetColCount(int Value);
  int GetRowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int FixedRows = 1;
  int FixedCols = 1;
  bool Editing = true;
  bool RangeSelect = false;

  std::string Cells(int Col, int Row) const;
  void SetCells(int Col, int Row, const std::string& Text);
  int ColWidths(int Col) const;
  void SetColWidths(int Col, int Width);
  // The sum of the column widths.
  int GridWidth() const;
  // Per-cell colours; an invalid colour is the grid's own.
  void SetCellColor(int Col, int Row, const QColor& Colour);
  QColor CellColor(int Col, int Row) const;
  void AddCheckBox(int Col, int Row, bool State);
  bool HasCheckBox(int Col, int Row) const;
  bool GetCheckBoxState(int Col, int Row) const;
  void SetCheckBoxState(int Col, int Row, bool State);
  // A radio cell of one button: a click on it when off calls OnRadioClick;
  // turning it off is the owner's business.
  void AddRadioButton(int Col, int Row, bool Checked);
  bool HasRadioButton(int Col, int Row) const;
  bool GetRadioButtonState(int Col, int Row) const;
  // Cells that take no edit whatever the owner says; painted as the owner
  // colours them.
  void SetCellReadOnly(int Col, int Row, bool ReadOnly);
  bool IsCellReadOnly(int Col, int Row) const;
  // One cell drawn over ColSpan columns and RowSpan rows from (Col, Row);
  // the text is the first cell's. A span of 1 by 1 splits it again.
  void MergeCells(int Col, int Row, int ColSpan, int RowSpan);
  void SplitCells(int Col, int Row) { MergeCells(Col, Row, 1, 1); }
  // 1 for a cell that starts no merge.
  int CellColSpan(int Col, int Row) const;
  int CellRowSpan(int Col, int Row) const;
  // A node: the heading Row and the Span - 1 rows below it, which fold
  // away when it is contracted. A click on the heading's first cell folds
  // or unfolds it.
  void AddNode(int Row, int Span);
  void RemoveNode(int Row);
  bool IsNode(int Row) const;
  int NodeSpan(int Row) const;
  void ContractNode(int Row);
  void ExpandNode(int Row);
  bool IsNodeContracted(int Row) const;
  void ContractAll();
  void ExpandAll();
  // Folded away under a contracted node.
  bool IsRowFolded(int Row) const;
  // The pictures cells may show, by index.
  std::vector<QIcon> Images;
  void AddImageIdx(int Col, int Row, int Index);
  void RemoveImageIdx(int Col, int Row);
  // -1 when the cell shows no picture.
  int GetImageIdx(int Col, int Row) const;
  // Repaints after a batch of cell writes; nested.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();

  // The drop-down list of the cell being edited, filled by OnGetEditorType.
  QStringList ComboItems;
  QString ComboSelected;
  // The object of the item the drop-down opens on, where items carry
  // objects; it wins over ComboSelected when an item carries it.
  TObject* ComboSelectedObject = nullptr;
  void ClearComboString() {
    ComboItems.clear();
    ComboSelected.clear();
    ComboSelectedObject = nullptr;
    ComboObjects.clear();
    ComboDropWidth = 0;
  }
  void AddComboString(const std::string& Text) { ComboItems << QString::fromStdString(Text); }
  // An item that gives back Object when chosen (ComboObject).
  void AddComboStringObject(const std::string& Text, TObject* Object);
  // The object item Index carries; nullptr for none.
  TObject* ComboObject(int Index) const;
  // The width of the open list; 0 for as wide as its items.
  int ComboDropWidth = 0;
  // How many items the open list shows before it scrolls; 0 for the
  // toolkit's own count. A page sets it once: clearing the items keeps it.
  int ComboDropCount = 0;

  std::function<void(int Row, int Col, bool& CanEdit)> OnCanEditCell;
  std::function<void(int Row, int Col, TGridEditorType& Editor)> OnGetEditorType;
  std::function<void(int Col, int Row, int ItemIndex, const std::string& Selection)> OnComboChange;
  std::function<void(int Col, int Row, bool State)> OnCheckBoxClick;
  std::function<void(int Col, int Row)> OnRadioClick;
  std::function<void(int Col, int Row, const std::string& Value)> OnSetEditText;
  std::function<void(int Col, int Row)> OnEllipsisClick;
  std::function<void(int Col, int Row, std::string& Text)> OnGetDisplText;
  std::function<void(int Row, int Col, std::string& Hint)> OnGridHint;
  // The cell that is about to become the current one.
  std::function<void(int Col, int Row)> OnCellChanging;
  // The text colour of a cell; left invalid, the grid's own.
  std::function<void(int Col, int Row, QColor& Colour)> OnGetCellTextColor;
  // A click on a cell, after the grid handled it.
  std::function<void(int Row, int Col)> OnClickCell;
  // The grid lost the focus.
  std::function<void()> OnExit;
  // A node was folded or unfolded, by the user or the owner.
  std::function<void(int Row)> OnContractNode;
  std::function<void(int Row)> OnExpandNode;

  // A cell editor is open.
  bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

  // Forgets every handler: an owner going before its grid calls it.
  void ClearHandlers();

  // What the model asks.
  bool CanEditCell(int Col, int Row) const;
  TGridEditorType EditorTypeOf(int Col, int Row);
  TAdvGridModel* Model() const { return FModel; }

protected:
  void currentChanged(const QModelIndex& Current, const QModelIndex& Previous) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  using TKey = std::pair<int, int>;
  void HandleClicked(const QModelIndex& Index);
  // Spans and folded rows again after the model was reset.
  void ReapplyLayout();
  std::vector<TObject*> ComboObjects;
  std::map<TKey, std::pair<int, int>> FSpans;
  std::map<int, int> FNodes;
  std::map<int, bool> FContracted;
  std::map<TKey, bool> FReadOnly;
  TAdvGridModel* FModel;
  int FColCount = 0;
  int FRowCount = 0;
  std::map<TKey, std::string> FCells;
  std::map<TKey, QColor> FColours;
  std::map<TKey, bool> FChecks;
  std::map<TKey, bool> FRadios;
  std::map<TKey, int> FImages;
  int FUpdateCount = 0;
};

// Edits a cell with the editor its grid names: a drop-down list that
// commits on choosing, a text edit, or a text edit with an ellipsis button.
class TAdvGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TAdvGridDelegate(TAdvStringGrid* Grid);
  QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
  TAdvStringGrid* FGrid;
};

// The common look of the string grids: drop-downs as wide as their items,
// the window colour, no range selection.
void PrepareAdvStringGridAppearance(TAdvStringGrid* Grid);

// Keeps the grid at the size of all its shown cells and its frame, so a
// layout shows it whole.
void FitGridToCells(TAdvStringGrid* Grid);

// Sizes a header bar whose sections group the grid's columns, section s
// spanning the columns from SectionFirstColumns[s] to the next section's
// first. Every shown column is at least as wide as its caption in the
// first row, every section as wide as its columns and its own caption (the
// span's last shown column widens for it), and a section over hidden
// columns is hidden. Bar and grid then keep the width of all the columns,
// so a layout shows both whole and in line.
void FitGroupingHeader(QHeaderView* Header, TAdvStringGrid* Grid, const std::vector<int>& SectionFirstColumns);
