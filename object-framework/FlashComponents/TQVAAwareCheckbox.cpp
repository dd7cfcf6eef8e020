/*
 * Loads the check state when an attribute is bound and again at each change notice, and stores it
 * on focus loss if AutoUpdateFlashAttribute is set.
 */
#include "TQVAAwareCheckbox.h"

#include <QFocusEvent>

#include "QVA_FlashAttribute.h"

TQVAAwareCheckbox::TQVAAwareCheckbox(QWidget* Parent)
    : QCheckBox(Parent),
      FBinding(
          this, false, [this] { ObjectChanged(); }, [this] { ObjectDestroyed(); }, [this] { UpdateControl(); }) {}

TQVAAwareCheckbox::~TQVAAwareCheckbox() = default;

void TQVAAwareCheckbox::SetAttribute(TQVAAttribute* Attribute) {
  FBinding.Bind(Attribute, AutoDisable);
  // Also runs for a null attribute, which clears the tooltip and the check mark.
  GetValueFromAttribute();
}

void TQVAAwareCheckbox::GetValueFromAttribute() {
  TQVAAttribute* a = GetAttribute();
  setToolTip(a ? QString::fromStdString(a->CreationText) : QString());
  setChecked(a ? a->AsBoolean() : false);
}

void TQVAAwareCheckbox::ReturnDataToField() {
  TQVAAttribute* a = GetAttribute();
  if (!a) return;
  try {
    a->SetValue(isChecked());
  } catch (...) {
    // Shows the attribute's own value again before the error travels on to the caller.
    if (AutoUpdateFlashAttribute) setChecked(a->AsBoolean());
    throw;
  }
}

void TQVAAwareCheckbox::DoExit() {
  if (AutoUpdateFlashAttribute) ReturnDataToField();
}

void TQVAAwareCheckbox::focusOutEvent(QFocusEvent* Event) {
  QCheckBox::focusOutEvent(Event);
  DoExit();
}
