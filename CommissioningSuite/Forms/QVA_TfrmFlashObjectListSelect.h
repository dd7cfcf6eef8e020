// "Select Items": moves model objects between an available and a selected
// list, within a minimum and a maximum count, and lets the caller veto single
// objects. The caller fills both lists, runs Execute and reads SelectedItems.
#pragma once

#include <QDialog>
#include <QList>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "QVA_FlashController.h"

class QLabel;
class QPushButton;
class QWidget;
class TCustomFlashObject;
class TFlashListBox;

class TfrmFlashObjectListSelect : public QDialog {
  Q_OBJECT
public:
  using TListSelectErrorEvent = std::function<void(QWidget* Sender)>;
  using TListSelectItemEvent = std::function<void(QWidget* Sender, TCustomFlashObject* Item, bool& Allow)>;

  explicit TfrmFlashObjectListSelect(QWidget* Parent = nullptr);
  ~TfrmFlashObjectListSelect() override;

private:
  // Declared before the public pointers that name them.
  std::unique_ptr<TFlashCollectionVariable> FAvailableItems;
  std::unique_ptr<TFlashCollectionVariable> FSelectedItems;

public:
  TFlashCollectionVariable* const AvailableItems;
  TFlashCollectionVariable* const SelectedItems;
  int32_t MaximumSelected = 0;  // 0: no limit
  int32_t MinimumSelected = 0;
  std::string ItemName = "Item";
  std::string DetailText;

  TListSelectErrorEvent OnMaximumError;
  TListSelectErrorEvent OnMinimumError;
  TListSelectItemEvent OnCanUnselectItem;
  TListSelectItemEvent OnCanSelectItem;

  // Shows the lists' collections and runs modally; true when closed with OK.
  bool Execute();
  void SetSelectAllVisible(bool Visible);

  void PerformSelectOne();
  void PerformSelectAll();
  void PerformUnselectOne();
  void PerformUnselectAll();
  void SelectIndex(int Index);
  void UnselectIndex(int Index);
  // The object shown in that row of the list; nullptr outside the list.
  TCustomFlashObject* GetFlashListBoxElement(TFlashListBox* ListBox, int Index) const;
  void ShowSelectedMaximumError();
  void ShowSelectedMinimumError();
  void RefreshButtonStates();
  void RefreshSelectButtonState();
  void RefreshUnselectButtonState();

  QLabel* lblAvailable;
  QLabel* lblSelectedItems;
  QWidget* pnlHeader;
  QLabel* lblHeader;
  QLabel* lblDetail;
  QLabel* imgGraphic;
  TFlashListBox* lstAvailable;
  TFlashListBox* lstSelected;
  QPushButton* btnAdd;
  QPushButton* btnAddAll;
  QPushButton* btnRemove;
  QPushButton* btnRemoveAll;
  QPushButton* btnOK;
  QPushButton* btnCancel;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  bool AtMaximum() const;
  bool AboveMinimum() const;
  // Moves the object of that row from one list to the other when the veto
  // allows; false when nothing moved.
  bool MoveIndex(TFlashListBox* From, TFlashCollectionVariable* FromItems, TFlashCollectionVariable* ToItems,
                 const TListSelectItemEvent& Veto, int Index);
  static void BindList(TFlashListBox* ListBox, TFlashCollectionVariable* Items);

  QList<QObject*> FListWidgets;  // the lists and their viewports, watched for clicks and keys
};
