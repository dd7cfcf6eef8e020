/*
 * Couples a line edit to a string controller in both directions. What the model reports goes to
 * ShowText, which sets the text under FShowing; a text change without that flag is the user's and
 * is handed to the controller. Losing the focus tells the controller that the edit is left. The
 * length limit follows the bound string attribute.
 */
#include "TFlashEdit.h"

#include <algorithm>

#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashGUI.h"

namespace {

// The limit is what an edit may make: a longer value read from elsewhere (a
// server, an older tool) is shown whole, never cut, and the model refuses an
// edit that does not meet the limit.
void FitMaxLength(QLineEdit* Edit, bool& Showing, int Limit, const QString& Shown) {
  // setMaxLength can change the text, and UserTextChanged must not take that for typing.
  Showing = true;
  // With a limit of 10, a shown value of 14 characters gives 14 and one of 6 gives 10.
  Edit->setMaxLength(std::max(Limit, int(Shown.size())));
  Showing = false;
}

}  // namespace

TFlashEdit::TFlashEdit(QWidget* Parent)
    : QLineEdit(Parent), FFlashController(std::make_unique<TFlashStringController>(&FComponent)) {
  FFlashController->UpdateMode = umExit;
  FFlashController->SetOnElementChange([this](TFlashHandle* H) { ControllerElementChange(H); });
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  FFlashController->OnExpressionChanged = [this](TFlashExpressionController*) { ControllerExpressionChanged(); };
  FFlashController->OnActiveStateChanged = [this](TFlashExpressionController*) { ActiveStateChanged(); };
  connect(this, &QLineEdit::textChanged, this, &TFlashEdit::UserTextChanged);
  ShowText(FFlashController->GetAsString());
}

TFlashEdit::~TFlashEdit() {
  FComponent.Destroying();
  FFlashController.reset();
}

void TFlashEdit::SetFlashController(TFlashStringController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
  ShowText(FFlashController->GetAsString());
}

void TFlashEdit::SetReadOnly(bool Value) {
  setReadOnly(Value);
  FFlashController->ReadOnly = Value;
}

void TFlashEdit::Loaded() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(false);
  FFlashController->SetActive(true);
  ShowText(FFlashController->GetAsString());
}

void TFlashEdit::UpdateEnableState() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(FFlashController->CanAcceptValue());
}

void TFlashEdit::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
}

void TFlashEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  DoExit();
}

void TFlashEdit::ControllerValueChange(TFlashElement* Element, const std::string& Text) {
  ShowText(Text);
  setEnabled(Element != nullptr);
}

void TFlashEdit::ControllerElementChange(TFlashHandle* Handle) {
  auto* s = dynamic_cast<TStringAttribute*>(Handle ? Handle->GetCurrentElement() : nullptr);
  // A MaxLength of 0 or less sets no limit here: the edit keeps the one it has.
  if (s && s->MaxLength > 0) FitMaxLength(this, FShowing, s->MaxLength, QString::fromStdString(s->GetAsString()));
}

void TFlashEdit::ControllerExpressionChanged() {
  if (FComponent.IsDesigning()) ShowText("\"" + FFlashController->GetExpression() + "\"");
}

void TFlashEdit::ActiveStateChanged() {
  ShowText(FFlashController->GetActive() ? FFlashController->GetAsString() : std::string());
}

void TFlashEdit::ShowText(const std::string& Text) {
  const QString t = QString::fromStdString(Text);
  // setText moves the caret to the end and clears the undo history even for an equal text, so a
  // value that merely echoes the user's typing is left alone.
  if (text() == t) return;
  // setText would cut a text beyond the limit, so the limit is raised first. This catches a value
  // that has grown since ControllerElementChange fitted it.
  if (t.size() > maxLength())
    if (auto* s = dynamic_cast<TStringAttribute*>(FFlashController->GetFlashExpression()->GetCurrentElement()); s && s->MaxLength > 0)
      FitMaxLength(this, FShowing, s->MaxLength, t);
  FShowing = true;
  setText(t);
  FShowing = false;
}

void TFlashEdit::UserTextChanged(const QString& Text) {
  if (FShowing) return;
  FlashGuarded([&] { FFlashController->SetAsString(Text.toStdString()); });
  UpdateEnableState();
}
