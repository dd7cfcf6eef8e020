/*
 * Shows a string controller's integer as a lamp and turns presses into writes. Incoming text goes
 * through ShowValue to SetChecked, while the user's toggle reaches Changed, which writes to the
 * controller. FShowing keeps the first path from setting off the second. The mouse handlers stand
 * in front of the base lamp, so a refused press does not reach it.
 */
#include "TFlashVRCheckLED.h"

#include <QMouseEvent>

#include "QVA_FlashGUI.h"
#include "QVA_SysUtils.h"

TFlashVRCheckLED::TFlashVRCheckLED(QWidget* Parent)
    : TVrCheckLed(Parent), FFlashController(std::make_unique<TFlashStringController>(&FComponent)) {
  FFlashController->UpdateMode = umExit;
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  connect(this, &TVrCheckLed::Exited, this, &TFlashVRCheckLED::DoExit);
}

TFlashVRCheckLED::~TFlashVRCheckLED() {
  FComponent.Destroying();
  FFlashController.reset();
}

void TFlashVRCheckLED::SetFlashController(TFlashStringController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
  // Text of an inactive controller is left alone, as ShowValue raises on anything that is no
  // integer.
  if (FFlashController->GetActive()) ShowValue(FFlashController->GetAsString());
}

void TFlashVRCheckLED::Loaded() { FFlashController->SetActive(true); }

void TFlashVRCheckLED::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
}

void TFlashVRCheckLED::ControllerValueChange(TFlashElement* Element, const std::string& Text) {
  // Nothing bound: dark and disabled, whatever the nil text says.
  if (Element) ShowValue(Text);
  setEnabled(Element != nullptr);
}

// A text that is no integer raises, as the platform's conversion does.
void TFlashVRCheckLED::ShowValue(const std::string& Text) {
  // Converted before FShowing is raised, so a throw here cannot leave the flag set and silence
  // later user changes.
  const bool lit = StrToInt(Trim(Text)) == 0;
  FShowing = true;
  SetChecked(lit);
  FShowing = false;
}

void TFlashVRCheckLED::Changed() {
  TVrCheckLed::Changed();
  if (FShowing) return;
  // Just 0 and 1 are written: a lamp dark for 7 writes 0 when lit and 1 when dark again, so the 7
  // is not restored.
  FlashGuarded([this] { FFlashController->SetAsString(GetChecked() ? "0" : "1"); });
}

bool TFlashVRCheckLED::IgnoresPresses() {
  return AutoDisable && !GetComponent()->IsDesigning() && !FFlashController->CanAcceptValue();
}

void TFlashVRCheckLED::mousePressEvent(QMouseEvent* Event) {
  if (IgnoresPresses()) return Event->ignore();
  TVrCheckLed::mousePressEvent(Event);
}

void TFlashVRCheckLED::mouseReleaseEvent(QMouseEvent* Event) {
  if (IgnoresPresses()) return Event->ignore();
  TVrCheckLed::mouseReleaseEvent(Event);
}
