// The bound list box: lists the items a list controller names, optionally
// filtered by a typed beginning, and its selection is the list handle's
// item index.
#pragma once

#include <QListWidget>
#include <functional>
#include <memory>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"

// (Sender, the item, its text, may it be listed)
using TOnAddItemEvent =
    std::function<void(QObject* Sender, TFlashElement* Value, const std::string& Text, bool& AllowAdd)>;

class TFlashListBox : public QListWidget {
  Q_OBJECT
public:
  explicit TFlashListBox(QWidget* Parent = nullptr);
  ~TFlashListBox() override;

  TFlashElementController* GetFlashListController() const { return FFlashListController.get(); }
  void SetFlashListController(TFlashElementController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  // Kept with the form; the list box has no value of its own to wait for.
  bool AutoDisable = false;
  bool FilterActive = false;
  bool FilterCaseSensitive = false;
  bool FilterWillAutoSelectItem = true;
  bool EnsureItemAlwaysSelected = false;
  const std::string& GetFilterString() const { return FFilterString; }
  void SetFilterString(const std::string& Value);
  TOnAddItemEvent OnAddItem;

  void Loaded();
  void RebuildList();
  // The entry of the handle's item index, or the first one.
  void SyncSelection();
  // The item number an entry stands for.
  int ItemNumber(int Row) const;

private:
  void UserSelected(int Row);
  void SelectRow(int Row);
  bool Listed(const std::string& Text) const;

  TComponent FComponent;
  std::unique_ptr<TFlashElementController> FFlashListController;
  std::string FFilterString;
  bool FShowing = false;
};
