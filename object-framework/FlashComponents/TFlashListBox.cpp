/*
 * Fills a list widget from a list controller's handle and keeps the selected row and the handle's
 * item index in step. RebuildList leaves out what the filter or OnAddItem rejects and stores each
 * item's handle number in its entry; SyncSelection uses it to find the row, UserSelected to find
 * the item. FShowing marks row changes made by the code, which UserSelected then ignores.
 */
#include "TFlashListBox.h"

#include <QScrollBar>

#include "QVA_FlashGUI.h"
#include "QVA_SysUtils.h"

TFlashListBox::TFlashListBox(QWidget* Parent)
    : QListWidget(Parent), FFlashListController(std::make_unique<TFlashElementController>(&FComponent)) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  FFlashListController->OnListChange = [this](TFlashHandle*) { RebuildList(); };
  FFlashListController->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) { RebuildList(); };
  FFlashListController->OnListItemIndexChange = [this](TFlashHandle*) { SyncSelection(); };
  connect(this, &QListWidget::currentRowChanged, this, &TFlashListBox::UserSelected);
}

TFlashListBox::~TFlashListBox() {
  FComponent.Destroying();
  FFlashListController.reset();
}

void TFlashListBox::SetFlashListController(TFlashElementController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashListController.get());
}

void TFlashListBox::Loaded() { FFlashListController->SetActive(true); }

// Compares only the beginning of the text: the filter "ab" lists "Abacus" unless
// FilterCaseSensitive is set. An inactive or empty filter lets everything through.
bool TFlashListBox::Listed(const std::string& Text) const {
  if (!FilterActive || FFilterString.empty()) return true;
  const std::string head = Text.substr(0, FFilterString.size());
  return FilterCaseSensitive ? head == FFilterString : SameText(head, FFilterString);
}

void TFlashListBox::RebuildList() {
  if (FComponent.IsDesigning()) return;
  TFlashHandle* handle = FFlashListController->GetHandle();
  const int top = verticalScrollBar()->value();
  FShowing = true;
  setUpdatesEnabled(false);
  clear();
  const int count = FFlashListController->GetActive() ? handle->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    TFlashElement* item = handle->GetItems(i);
    if (!item) continue;
    const std::string text = item->GetAsString();
    if (!Listed(text)) continue;
    bool allow = true;
    if (OnAddItem) OnAddItem(this, item, text, allow);
    if (!allow) continue;
    auto* entry = new QListWidgetItem(QString::fromStdString(text), this);
    // The row alone would not do: with item 0 filtered out, row 0 stands for item 1.
    entry->setData(Qt::UserRole, handle->IndexOf(item));
  }
  // The old scroll position is restored only if the new list is still long enough to reach it.
  if (top <= verticalScrollBar()->maximum()) verticalScrollBar()->setValue(top);
  setUpdatesEnabled(true);
  FShowing = false;
  // Clearing lost the selected row, so it is taken from the handle again.
  SyncSelection();
}

int TFlashListBox::ItemNumber(int Row) const {
  const QListWidgetItem* entry = item(Row);
  return entry ? entry->data(Qt::UserRole).toInt() : -1;
}

void TFlashListBox::SelectRow(int Row) {
  FShowing = true;
  setCurrentRow(Row);
  FShowing = false;
}

void TFlashListBox::SyncSelection() {
  TFlashHandle* handle = FFlashListController->GetHandle();
  const int index = handle->GetItemIndex();
  for (int r = 0; r < count(); ++r) {
    if (ItemNumber(r) == index) return SelectRow(r);
  }
  // The handle's item is not listed, so the first row is selected and the handle moved to it,
  // which makes both agree. With an empty list the handle's index stays as it is.
  SelectRow(-1);
  if (count() > 0) {
    SelectRow(0);
    handle->SetItemIndex(ItemNumber(0));
  }
}

void TFlashListBox::UserSelected(int Row) {
  if (FShowing || Row < 0) return;
  FlashGuarded([&] { FFlashListController->GetHandle()->SetItemIndex(ItemNumber(Row)); });
}

void TFlashListBox::SetFilterString(const std::string& Value) {
  if (Value == FFilterString) return;
  FFilterString = Value;
  RebuildList();
  // Moves to the first match even where the former item is still listed, which RebuildList alone
  // would have kept selected.
  if (((FilterWillAutoSelectItem && FilterActive && !FFilterString.empty()) || EnsureItemAlwaysSelected) &&
      count() > 0) {
    SelectRow(0);
    FFlashListController->GetHandle()->SetItemIndex(ItemNumber(0));
  }
}
