/*
 * Links a combined edit and track bar to a string controller, using the text or the position as
 * FlashPosition says. Controller values are shown under FShowing, which makes UserChanged ignore
 * the signal they cause. User changes go to the controller as they are reported, and leaving the
 * control calls ExitingControl.
 */
#include "TFlashTrackBarEdit.h"

#include "QVA_FlashGUI.h"
#include "QVA_SysUtils.h"

TFlashTrackBarEdit::TFlashTrackBarEdit(QWidget* Parent)
    : TTrackBarEdit(Parent), FFlashController(std::make_unique<TFlashStringController>(&FComponent)) {
  FFlashController->UpdateMode = umExit;
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  FFlashController->OnExpressionChanged = [this](TFlashExpressionController*) { ControllerExpressionChanged(); };
  connect(this, &TTrackBarEdit::Changed, this, &TFlashTrackBarEdit::UserChanged);
  connect(this, &TTrackBarEdit::Exited, this, &TFlashTrackBarEdit::DoExit);
}

TFlashTrackBarEdit::~TFlashTrackBarEdit() {
  FComponent.Destroying();
  FFlashController.reset();
}

void TFlashTrackBarEdit::SetFlashController(TFlashStringController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
  ShowValue(FFlashController->GetAsString());
}

void TFlashTrackBarEdit::SetEnabled(bool Value) {
  TTrackBarEdit::SetEnabled(Value);
  // ControllerValueChange comes through here too, so losing the element makes the controller
  // read-only and a later element lifts that again.
  FFlashController->ReadOnly = !Value;
}

void TFlashTrackBarEdit::Loaded() {
  FFlashController->SetActive(true);
  ShowValue(FFlashController->GetAsString());
}

void TFlashTrackBarEdit::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
}

void TFlashTrackBarEdit::ControllerValueChange(TFlashElement* Element, const std::string& Text) {
  ShowValue(Text);
  SetEnabled(Element != nullptr);
}

void TFlashTrackBarEdit::ControllerExpressionChanged() {
  // Only a form being designed shows the quoted expression; at run time the edit keeps the value.
  if (FComponent.IsDesigning()) SetEditText("\"" + FFlashController->GetExpression() + "\"");
}

void TFlashTrackBarEdit::ShowValue(const std::string& Text) {
  FShowing = true;
  // Position mode trims blanks and takes text that is no number as 0: " 42 " gives 42 and "abc"
  // gives 0. Text mode shows the string unchanged.
  if (FlashPosition)
    SetPosition(StrToIntDef(Trim(Text), 0));
  else
    SetEditText(Text);
  FShowing = false;
}

void TFlashTrackBarEdit::UserChanged() {
  if (FShowing) return;
  const std::string value = FlashPosition ? IntToStr(GetPosition()) : GetEditText();
  FlashGuarded([&] { FFlashController->SetAsString(value); });
}
