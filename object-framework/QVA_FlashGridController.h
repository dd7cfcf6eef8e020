// The grid controller: one row per item of a list controller, one column per
// configured column, each cell the result of the column's expression on the
// row's item. Abstract over the grid itself; a concrete grid implements the
// row, column, cell and selection operations.
#pragma once

#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"

class TFlashGridController;

class TFlashGridColumnItem : public TObject {
  QVA_CLASS(TFlashGridColumnItem, TObject)
public:
  std::string ColumnName;  // the header
  std::string Expression;  // evaluated on the row's item
  bool ReadOnly = true;
};

class TFlashGridColumnCollection : public TObject {
  QVA_CLASS(TFlashGridColumnCollection, TObject)
public:
  explicit TFlashGridColumnCollection(TFlashGridController* AOwner) : FOwner(AOwner) {}
  ~TFlashGridColumnCollection() override;
  TFlashGridColumnCollection(const TFlashGridColumnCollection&) = delete;
  TFlashGridColumnCollection& operator=(const TFlashGridColumnCollection&) = delete;

  TFlashGridController* GetOwner() const { return FOwner; }
  // A new column, then the grid's columns are set up again.
  TFlashGridColumnItem* Add(const std::string& ColumnName = "", const std::string& Expression = "");
  // Call after changing an item's properties.
  void Update(TFlashGridColumnItem* Item);
  TFlashGridColumnItem* GetItem(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
  int Count() const { return static_cast<int>(FItems.size()); }
  void Clear();

private:
  TFlashGridController* FOwner;
  std::vector<TFlashGridColumnItem*> FItems;
};

// One cell: the column's expression on the row's item.
class TFlashCellController : public TObject {
  QVA_CLASS(TFlashCellController, TObject)
public:
  TFlashCellController(int AColumn, int ARow);
  ~TFlashCellController() override;
  TFlashCellController(const TFlashCellController&) = delete;
  TFlashCellController& operator=(const TFlashCellController&) = delete;

  void SetExpression(const std::string& Text) { FExpression->SetExpression(Text); }
  void SetRootElement(TFlashElement* Element) { FExpression->SetRootElement(Element); }
  // Enabling evaluates at once; disabling suspends.
  void SetEnable(bool Value) { FExpression->SetEvaluationMode(!Value); }

  int GetRow() const { return FRow; }        // 1 for the first item
  int GetColumn() const { return FColumn; }  // from 0
  TFlashElement* GetElement() const { return FExpression->GetCurrentElement(); }
  // The cell's text: the element's, or empty for none.
  std::string GetText() const;
  TFlashExpression* GetFlashExpression() const { return FExpression; }

  std::function<void(TFlashCellController* Cell)> OnChange;

protected:
  void ExpressionElementChanged() {
    if (OnChange) OnChange(this);
  }
  void ExpressionValueChanged() {
    if (OnChange) OnChange(this);
  }

private:
  TFlashExpression* FExpression;
  int FRow;
  int FColumn;
};

class TFlashGridController : public TComponent {
  QVA_CLASS(TFlashGridController, TComponent)
public:
  explicit TFlashGridController(TComponent* AOwner = nullptr);
  ~TFlashGridController() override;

  // The grid itself: the concrete class knows it; here only whether there
  // is one counts.
  void* GetDestinationGrid() const { return FDestinationGrid; }
  void SetDestinationGrid(void* Grid);
  // Copy the given settings.
  void SetColumnCollection(TFlashGridColumnCollection* Columns);
  void SetFlashListController(TFlashElementController* Controller);
  TFlashElementController* GetFlashListController() const { return FFlashListController; }
  TFlashGridColumnCollection* GetColumns() const { return FColumns; }

  void Loaded() override;
  void Populate();
  void SetupColumns();
  void FreeAllCellControllers();
  int CurrentItemIndex();
  virtual void UpdateEnableState() {}
  int CellCount() const { return static_cast<int>(FCells.size()); }
  TFlashCellController* GetCell(int Index) const { return FCells.at(static_cast<size_t>(Index)); }

  bool AutoDisable = false;

protected:
  virtual int GetRowCount() = 0;
  virtual void SetRowCount(int Count) = 0;
  virtual int GetColumnCount() = 0;
  virtual void SetColumnCount(int Count) = 0;
  virtual TFlashGridColumnCollection* CreateColumns();
  virtual void SetCellContents(int Column, int Row, const std::string& Text) = 0;
  virtual void SetFixedColumnCount(int Count) = 0;
  virtual void SetFixedRowCount(int Count) = 0;
  virtual void SetGridItemIndex(int Row) = 0;
  virtual void RenderCell(TFlashCellController* Cell) = 0;
  virtual void StartPopulate() = 0;
  virtual void EndPopulate() = 0;

  void ControllerListChanged() { Populate(); }
  void ControllerValueChange() {}
  void ControllerListItemIndexChanged() { SetGridItemIndex(CurrentItemIndex()); }
  void OwnerDestroying() override;
  // The concrete class's constructor calls this (the columns are its kind).
  void InitialiseColumns();

private:
  TFlashElementController* FFlashListController;
  TFlashGridColumnCollection* FColumns = nullptr;
  std::vector<TFlashCellController*> FCells;
  void* FDestinationGrid = nullptr;
};
