// The bound track bar: the attribute holds a level of 0 to 255 and the bar
// shows it as a percentage (or, with UseRawValues, the plain number).
#pragma once

#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"
#include "TTrackBarEx.h"

class TFlashTrackBar : public TTrackBarEx {
  Q_OBJECT
public:
  explicit TFlashTrackBar(QWidget* Parent = nullptr);
  ~TFlashTrackBar() override;

  TFlashStringController* GetFlashController() const { return FFlashController.get(); }
  void SetFlashController(TFlashStringController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  bool AutoDisable = false;
  bool UseRawValues = false;
  // The bar's own arrow-key meanings; off leaves the plain bar's keys.
  bool GetArrowKeyInterval() const { return KeyHandling; }
  void SetArrowKeyInterval(bool Value) { KeyHandling = Value; }

  // True while the bar moves to show its attribute's value: the change it
  // reports then is no user's move.
  bool ShowingValue() const { return FShowing; }

  void Loaded();
  void UpdateEnableState();
  void DoExit();

protected:
  void Changed() override;

private:
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ShowValue(const std::string& Text);

  TComponent FComponent;
  std::unique_ptr<TFlashStringController> FFlashController;
  bool FShowing = false;
};
