/*
 * Ties a check mark to a boolean attribute through a controller the box owns. Controller callbacks
 * lead to ShowChecked, which sets the mark under FShowing; a toggle that arrives without that flag
 * is the user's, and UserToggled writes it to the model. Loaded activates the controller once the
 * form has set it up, and losing the focus tells it that the control is left.
 */
#include "TFlashCheckBox.h"

#include "QVA_FlashGUI.h"

TFlashCheckBox::TFlashCheckBox(QWidget* Parent)
    : QCheckBox(Parent), FFlashController(std::make_unique<TFlashBooleanController>(&FComponent)) {
  FFlashController->UpdateMode = umChange;
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string&) {
    ControllerValueChange(E);
  };
  FFlashController->OnActiveStateChanged = [this](TFlashExpressionController* C) {
    ShowChecked(C->GetActive() && FFlashController->GetAsBoolean());
  };
  connect(this, &QCheckBox::toggled, this, &TFlashCheckBox::UserToggled);
}

TFlashCheckBox::~TFlashCheckBox() {
  // The controller's callbacks capture this, so it is released here, while the widget is still
  // whole, after the component has been told.
  FComponent.Destroying();
  FFlashController.reset();
}

void TFlashCheckBox::SetFlashController(TFlashBooleanController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
}

void TFlashCheckBox::Loaded() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(false);
  FFlashController->SetActive(true);
}

void TFlashCheckBox::UpdateEnableState() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(FFlashController->CanAcceptValue());
}

void TFlashCheckBox::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
}

void TFlashCheckBox::focusOutEvent(QFocusEvent* Event) {
  QCheckBox::focusOutEvent(Event);
  DoExit();
}

void TFlashCheckBox::ControllerValueChange(TFlashElement* Element) {
  ShowChecked(FFlashController->GetAsBoolean());
  setEnabled(Element != nullptr);
}

// What the model says is never a user's toggle.
void TFlashCheckBox::ShowChecked(bool Value) {
  FShowing = true;
  // setChecked emits toggled before it returns when the state changes, so UserToggled runs inside
  // this call and must find the flag set.
  setChecked(Value);
  FShowing = false;
}

void TFlashCheckBox::UserToggled(bool Checked) {
  if (FShowing) return;
  FlashGuarded([&] { FFlashController->SetAsBoolean(Checked); });
  UpdateEnableState();
}
