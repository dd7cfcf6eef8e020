// The bound check lamp: the attribute is an integer and the lamp is lit
// exactly when it is 0 (the bus's "on" for the inverted flags it shows).
#pragma once

#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"
#include "TVrCheckLed.h"

class TFlashVRCheckLED : public TVrCheckLed {
  Q_OBJECT
public:
  explicit TFlashVRCheckLED(QWidget* Parent = nullptr);
  ~TFlashVRCheckLED() override;

  TFlashStringController* GetFlashController() const { return FFlashController.get(); }
  void SetFlashController(TFlashStringController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  // Instead of disabling itself, the lamp ignores presses while its
  // controller cannot take a value.
  bool AutoDisable = false;

  void Loaded();
  void DoExit();

protected:
  void Changed() override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

private:
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ShowValue(const std::string& Text);
  bool IgnoresPresses();

  TComponent FComponent;
  std::unique_ptr<TFlashStringController> FFlashController;
  bool FShowing = false;
};
