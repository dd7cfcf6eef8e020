// The bound track-bar edit: the attribute is the edit's text, or with
// FlashPosition the bar's position as an integer.
#pragma once

#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"
#include "TTrackBarEdit.h"

class TFlashTrackBarEdit : public TTrackBarEdit {
  Q_OBJECT
public:
  explicit TFlashTrackBarEdit(QWidget* Parent = nullptr);
  ~TFlashTrackBarEdit() override;

  TFlashStringController* GetFlashController() const { return FFlashController.get(); }
  void SetFlashController(TFlashStringController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  bool FlashPosition = false;
  // A disabled control's controller is read-only.
  void SetEnabled(bool Value);

  void Loaded();
  void DoExit();

private:
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ControllerExpressionChanged();
  void ShowValue(const std::string& Text);
  void UserChanged();

  TComponent FComponent;
  std::unique_ptr<TFlashStringController> FFlashController;
  bool FShowing = false;
};
