/*
 * Couples a track bar to a string controller in both directions. A controller change goes through
 * ShowValue to the bar's position, and a move of the bar comes back through Changed, which writes
 * the position as text. FShowing tells the two apart. Loaded activates the controller and shows
 * its first value.
 */
#include "TFlashTrackBar.h"

#include "QVA_FlashGUI.h"
#include "QVA_SysUtils.h"

TFlashTrackBar::TFlashTrackBar(QWidget* Parent)
    : TTrackBarEx(Parent), FFlashController(std::make_unique<TFlashStringController>(&FComponent)) {
  SetMaxValue(100);
  FFlashController->UpdateMode = umExit;
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  connect(this, &TVrTrackBar::Exited, this, &TFlashTrackBar::DoExit);
}

TFlashTrackBar::~TFlashTrackBar() {
  // The controller is freed here, while the widget and FComponent are still whole, because its
  // callback captures this.
  FComponent.Destroying();
  FFlashController.reset();
}

void TFlashTrackBar::SetFlashController(TFlashStringController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
  ShowValue(FFlashController->GetAsString());
}

void TFlashTrackBar::Loaded() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(false);
  FFlashController->SetActive(true);
  ShowValue(FFlashController->GetAsString());
}

void TFlashTrackBar::UpdateEnableState() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(FFlashController->CanAcceptValue());
}

void TFlashTrackBar::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
}

void TFlashTrackBar::ControllerValueChange(TFlashElement* Element, const std::string& Text) {
  ShowValue(Text);
  setEnabled(Element != nullptr);
}

// A text that is no number (nothing bound) puts the bar at 0.
void TFlashTrackBar::ShowValue(const std::string& Text) {
  const int32_t value = StrToIntDef(Trim(Text), 0);
  FShowing = true;
  // The flag must be up around this call: 256 levels do not fit into whole percentages without
  // loss, so writing the shown position back would replace the exact level by a rounded one.
  SetPosition(UseRawValues ? value : FlashLevelToPercent(value));
  FShowing = false;
}

void TFlashTrackBar::Changed() {
  TTrackBarEx::Changed();
  if (FShowing) return;
  const bool hadFocus = hasFocus();
  const int32_t position = GetPosition();
  FlashGuarded(
      [&] { FFlashController->SetAsString(IntToStr(UseRawValues ? position : FlashPercentToLevel(position))); });
  // A model dialog raised by the write must not leave the bar unfocused.
  if (hadFocus && !hasFocus()) setFocus(Qt::OtherFocusReason);
  // Asked again after the write, since the new value may change whether the controller can take
  // another.
  UpdateEnableState();
}
