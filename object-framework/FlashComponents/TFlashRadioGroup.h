// The bound radio group: one button per item of the list controller (or per
// item the form gives when the list controller has no root link); the
// checked button's number is the value. A boolean attribute is button 1 for
// true (button 0 with BooleanInverse), an enumerated one the button of its
// ordinal.
#pragma once

#include <QGroupBox>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;

enum TFlashBorderStyle { bsNone, bsSingle };

class TFlashRadioGroup : public QGroupBox {
  Q_OBJECT
public:
  explicit TFlashRadioGroup(QWidget* Parent = nullptr);
  ~TFlashRadioGroup() override;

  TFlashStringController* GetFlashController() const { return FFlashController.get(); }
  TFlashElementController* GetFlashListController() const { return FFlashListController.get(); }
  void SetFlashController(TFlashStringController* Controller);
  void SetFlashListController(TFlashElementController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  bool AutoDisable = false;
  // The form's own items, used while the list controller has no root link.
  void SetItems(const std::vector<std::string>& Items);
  // Item numbers, separated by commas, that get no button.
  const std::string& GetExcludeIndexes() const { return FExcludeIndexes; }
  void SetExcludeIndexes(const std::string& Value);
  bool GetBooleanInverse() const { return FBooleanInverse; }
  void SetBooleanInverse(bool Value);
  TFlashBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFlashBorderStyle Value);

  // The checked button's number; -1 for none.
  int GetItemIndex() const;
  // The button of an item number; nullptr when it has none.
  QRadioButton* Button(int ItemNumber) const;
  int ButtonCount() const;

  void Loaded();
  void UpdateEnableState();
  void DoExit();
  void RebuildButtons();

private:
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ShowValue();
  void UserClicked(int ItemNumber);
  void FocusChanged(QWidget* Old, QWidget* Now);

  TComponent FComponent;
  std::unique_ptr<TFlashStringController> FFlashController;
  std::unique_ptr<TFlashElementController> FFlashListController;
  QButtonGroup* FButtons;
  QVBoxLayout* FLayout;
  std::vector<std::string> FItems;
  std::string FExcludeIndexes;
  std::set<int> FExcluded;
  bool FBooleanInverse = false;
  TFlashBorderStyle FBorderStyle = bsSingle;
  bool FRebuild = false;
  bool FShowing = false;
};
