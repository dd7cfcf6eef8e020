/*
 * Moves text between an edit and its attribute. Change notices only mark the TQVAAwareEdit dirty,
 * and the refresh reloads text and tooltip together; leaving the control writes the text back if
 * the options allow it. The other controls here have no binding, so their Attribute pointer is not
 * cleared by a destroy notice and must be kept valid by whoever sets it.
 */
#include "TQVAAwareEdit.h"

#include <QFocusEvent>

#include "QVA_FlashAttribute.h"
#include "QVA_TCustomFlashObject.h"

TQVAAwareEdit::TQVAAwareEdit(QWidget* Parent)
    : QLineEdit(Parent),
      FBinding(
          this, true, [this] { ObjectChanged(); }, [this] { ObjectDestroyed(); }, [this] { UpdateControl(); }) {}

TQVAAwareEdit::~TQVAAwareEdit() = default;

void TQVAAwareEdit::SetAttribute(TQVAAttribute* Attribute) {
  FBinding.Bind(Attribute, AutoDisable);
  GetValueFromAttribute();
}

std::string TQVAAwareEdit::AttributeValueAsString() {
  TQVAAttribute* a = GetAttribute();
  if (!a) return {};
  // An attribute that holds a model object shows that object's text, not its own.
  if (TCustomFlashObject* o = TQVAAttributeBinding::HeldObject(a)) return o->GetAsString();
  return a->GetAsString();
}

void TQVAAwareEdit::GetValueFromAttribute() {
  TQVAAttribute* a = GetAttribute();
  setToolTip(a ? QString::fromStdString(a->CreationText) : QString());
  setText(QString::fromStdString(AttributeValueAsString()));
}

void TQVAAwareEdit::ReturnDataToField() {
  TQVAAttribute* a = GetAttribute();
  if (!a) return;
  try {
    a->SetAsString(text().toStdString());
  } catch (...) {
    if (AutoUpdateFlashAttribute) setText(QString::fromStdString(a->GetAsString()));
    throw;
  }
}

void TQVAAwareEdit::DoExit() {
  if (AutoUpdateFlashAttribute && !isReadOnly()) ReturnDataToField();
}

void TQVAAwareEdit::focusOutEvent(QFocusEvent* Event) {
  QLineEdit::focusOutEvent(Event);
  DoExit();
}

void TQVAAwareRealEdit::ReturnDataToField() {
  if (Attribute) Attribute->SetValue(GetValue());
}

void TQVAAwareIntegerEdit::ReturnDataToField() {
  if (Attribute) Attribute->SetValue(GetValue());
}

TCurrencyEdit::TCurrencyEdit(QWidget* Parent) : TRealEdit(Parent) { SetFormatString("%.2f"); }

void TQVAAwareCurrencyEdit::ReturnDataToField() {
  if (Attribute) Attribute->SetValue(GetValue());
}

double TQVAAwareDateTimePicker::GetDateTime() const {
  const QDateTime picked = dateTime();
  // Whole days plus the elapsed fraction of the day: 1 January 1900 at 12:00 gives 2 + 43200000 /
  // 86400000 = 2.5.
  return static_cast<double>(QDate(1899, 12, 30).daysTo(picked.date())) +
         picked.time().msecsSinceStartOfDay() / 86400000.0;
}

void TQVAAwareDateTimePicker::ReturnDataToField() {
  if (Attribute) Attribute->SetValue(GetDateTime());
}

void TQVAAwareMemo::ReturnDataToField() {
  if (Attribute) Attribute->SetValue(toPlainText().toStdString());
}
