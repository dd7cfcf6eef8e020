// The bound combo box: its items are the elements a list controller names,
// its value the element a value controller names (typically a reference
// that the chosen item is put into). TComboBoxEx gives it the key-ahead,
// Enter, Tab, Delete and Escape behaviour.
#pragma once

#include <functional>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"
#include "TComboBoxEx.h"

// (Sender, item, the list handle, include it)
using TFlashItemIncludeEvent =
    std::function<void(QObject* Sender, TFlashElement* AItem, TFlashHandle* ACollection, bool& IncludeItem)>;

class TFlashComboBox : public TComboBoxEx {
  Q_OBJECT
public:
  explicit TFlashComboBox(QWidget* Parent = nullptr);
  ~TFlashComboBox() override;

  TFlashElementController* GetFlashController() const { return FFlashController.get(); }
  TFlashElementController* GetFlashListController() const { return FFlashListController.get(); }
  void SetFlashController(TFlashElementController* Controller);
  void SetFlashListController(TFlashElementController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  bool AutoDropDownWidth = true;
  TFlashItemIncludeEvent OnIncludeItem;

  void Loaded();
  void UpdateEnableState();
  void DoExit();
  // The items from the list handle, now.
  void RebuildList();

  void showPopup() override;

protected:
  void DoIndexChange() override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ControllerExpressionChanged();
  void RefreshText();
  void ShowText(const std::string& Text);
  void FitDropDownWidth();

  TComponent FComponent;
  std::unique_ptr<TFlashElementController> FFlashController;
  std::unique_ptr<TFlashElementController> FFlashListController;
  bool FRebuild = false;
  bool FShowing = false;
};

// A combo box whose items come from the form: the value is the selected
// item's number (shifted by IndexOffset) or, without UseIndex, its text.
class TFlashListComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TFlashListComboBox(QWidget* Parent = nullptr);
  ~TFlashListComboBox() override;

  TFlashStringController* GetFlashController() const { return FFlashController.get(); }
  void SetFlashController(TFlashStringController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  bool AutoDisable = false;
  bool AutoDropDownOnFocus = true;
  bool UseIndex = true;
  int IndexOffset = 0;

  void Loaded();
  void UpdateEnableState();
  void DoExit();

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ControllerExpressionChanged();
  void ShowValue(TFlashElement* Element, const std::string& Text);
  void UserSelected(int Index);

  TComponent FComponent;
  std::unique_ptr<TFlashStringController> FFlashController;
  bool FShowing = false;
};
