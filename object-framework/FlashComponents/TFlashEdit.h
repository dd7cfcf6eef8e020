// The bound edit: shows the text of the element its controller names and
// writes the user's text back as the controller's update mode says (by
// default when the edit is left).
#pragma once

#include <QLineEdit>
#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_FlashController.h"

class TFlashEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TFlashEdit(QWidget* Parent = nullptr);
  ~TFlashEdit() override;

  TFlashStringController* GetFlashController() const { return FFlashController.get(); }
  // Takes over the given controller's settings and shows its value.
  void SetFlashController(TFlashStringController* Controller);
  // The owner of the controller: its state (designing, being destroyed) is
  // the control's.
  TComponent* GetComponent() { return &FComponent; }

  bool GetReadOnly() const { return isReadOnly(); }
  // The edit and its controller together.
  void SetReadOnly(bool Value);
  bool AutoDisable = false;

  // The form has set the controller up: activate it.
  void Loaded();
  void UpdateEnableState();
  void DoExit();

protected:
  void focusOutEvent(QFocusEvent* Event) override;

private:
  void ControllerValueChange(TFlashElement* Element, const std::string& Text);
  void ControllerElementChange(TFlashHandle* Handle);
  void ControllerExpressionChanged();
  void ActiveStateChanged();
  void ShowText(const std::string& Text);
  void UserTextChanged(const QString& Text);

  TComponent FComponent;
  std::unique_ptr<TFlashStringController> FFlashController;
  bool FShowing = false;  // the text is being set from the model
};
