// The bound check box: its check mark is a boolean attribute.
#pragma once

#include <QCheckBox>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"

class TFlashCheckBox : public QCheckBox {
  Q_OBJECT
public:
  explicit TFlashCheckBox(QWidget* Parent = nullptr);
  ~TFlashCheckBox() override;

  TFlashBooleanController* GetFlashController() const { return FFlashController.get(); }
  void SetFlashController(TFlashBooleanController* Controller);
  TComponent* GetComponent() { return &FComponent; }

  // Lets Loaded disable the box before activation and UpdateEnableState follow the controller;
  // ignored while designing.
  bool AutoDisable = false;

  void Loaded();
  void UpdateEnableState();
  void DoExit();

protected:
  void focusOutEvent(QFocusEvent* Event) override;

private:
  void ControllerValueChange(TFlashElement* Element);
  void ShowChecked(bool Value);
  void UserToggled(bool Checked);

  TComponent FComponent;
  // Built with the address of FComponent, so it is declared after it.
  std::unique_ptr<TFlashBooleanController> FFlashController;
  // Set while ShowChecked runs, so that the model's own value is not written back.
  bool FShowing = false;
};
