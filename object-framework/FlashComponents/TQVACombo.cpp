/*
 * Shows the bound attribute in one of three ways: as plain text when there is no ItemSource, by
 * comparing an attribute of the listed objects when ItemAttributeName is set, or by selecting the
 * very object the attribute holds. ReturnDataToField takes the same three branches in the other
 * direction. The list keeps model objects as item data and is filled when it drops down, so
 * loading has to come before a selection can be derived from the attribute.
 */
#include "TQVACombo.h"

#include <QFocusEvent>
#include <QLineEdit>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashCollection.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TCustomFlashObject.h"

namespace {

class TComboItems : public IFlashComboItems {
public:
  explicit TComboItems(QComboBox* Combo) : FCombo(Combo) {}
  void ClearItems() override { FCombo->clear(); }
  void AddItem(const std::string& Text, TObject* Object) override {
    // The pointer is stored as a TObject pointer turned into void. ItemObject must cast back to
    // that same type before its dynamic_cast, because a void pointer carries no type to adjust the
    // address by.
    FCombo->addItem(QString::fromStdString(Text), QVariant::fromValue(static_cast<void*>(Object)));
  }

private:
  QComboBox* FCombo;
};

// A null object, a missing manager and an index out of range all give null, so callers need a
// single test.
TQVAAttribute* AttributeAt(TCustomFlashObject* Object, int Index) {
  TAttributeManager* m = Object ? Object->GetAttributeManager() : nullptr;
  return (m && Index >= 0 && Index < m->GetCount()) ? m->GetItem(Index) : nullptr;
}

}  // namespace

TQVACombo::TQVACombo(QWidget* Parent)
    : QComboBox(Parent),
      FBinding(
          this, true, [this] { ObjectChanged(); }, [this] { ObjectDestroyed(); }, [this] { UpdateControl(); }) {}

TQVACombo::~TQVACombo() = default;

TCustomFlashObject* TQVACombo::ItemObject(int Index) const {
  if (Index < 0 || Index >= count()) return nullptr;
  return dynamic_cast<TCustomFlashObject*>(static_cast<TObject*>(itemData(Index).value<void*>()));
}

void TQVACombo::SetAttribute(TQVAAttribute* Attribute) {
  FBinding.Bind(Attribute, AutoDisable);
  GetValueFromAttribute();
}

std::string TQVACombo::AttributeValueAsString() {
  TQVAAttribute* a = GetAttribute();
  if (!a) return {};
  if (!ItemAttributeName.empty()) return a->GetAsString();
  if (TCustomFlashObject* o = TQVAAttributeBinding::HeldObject(a)) return o->GetAsString();
  return {};
}

void TQVACombo::GetValueFromAttribute() {
  TQVAAttribute* a = GetAttribute();
  if (!a) {
    setToolTip(QString());
    setCurrentIndex(-1);
    if (isEditable()) setEditText(QString());
    return;
  }
  setToolTip(QString::fromStdString(a->CreationText));
  if (!ItemSource) {
    const QString text = QString::fromStdString(a->GetAsString());
    if (isEditable())
      setEditText(text);
    else
      setCurrentIndex(findText(text, Qt::MatchExactly));
    return;
  }
  // An unfilled list has nothing to select; the choice is made by a refresh after LoadItems.
  if (count() == 0) return;
  if (!ItemAttributeName.empty()) {
    // The place of the named attribute is looked up on the first item and reused for the others,
    // which relies on the listed objects sharing one attribute layout.
    int position = 0;
    if (TCustomFlashObject* first = ItemObject(0))
      for (int i = 0; i < first->GetAttributeManager()->GetCount(); ++i)
        if (first->GetAttributeManager()->GetItem(i)->GetName() == ItemAttributeName) {
          position = i;
          break;
        }
    const std::string wanted = a->GetAsString();
    for (int i = 0; i < count(); ++i)
      if (TQVAAttribute* ia = AttributeAt(ItemObject(i), position); ia && ia->GetAsString() == wanted) {
        setCurrentIndex(i);
        return;
      }
    return;
  }
  if (TCustomFlashObject* held = TQVAAttributeBinding::HeldObject(a)) {
    for (int i = 0; i < count(); ++i)
      if (ItemObject(i) == held) {
        setCurrentIndex(i);
        return;
      }
    return;
  }
  setCurrentIndex(-1);
}

void TQVACombo::ReturnDataToField() {
  TQVAAttribute* a = GetAttribute();
  if (!a) return;
  const int index = currentIndex();
  // With nothing selected no value is written; an editable box gets the attribute's text back
  // instead.
  if (index < 0) {
    const QString shown = QString::fromStdString(AttributeValueAsString());
    if (currentText() != shown && isEditable()) setEditText(shown);
    return;
  }
  if (!ItemSource) {
    a->SetAsString(currentText().toStdString());
    return;
  }
  TCustomFlashObject* picked = ItemObject(index);
  if (ItemAttributeName.empty()) {
    if (auto* oa = dynamic_cast<TCustomObjectAttribute*>(a)) oa->SetFlashObject(picked);
    return;
  }
  TAttributeManager* m = picked ? picked->GetAttributeManager() : nullptr;
  if (!m || m->GetCount() == 0) return;
  for (int i = 0; i < m->GetCount(); ++i)
    if (m->GetItem(i)->GetName() == ItemAttributeName) {
      a->SetAsString(m->GetItem(i)->GetAsString());
      return;
    }
  throw EQVACombo("Returning value to field, failed to find " + ItemAttributeName +
                  " in Foundation Objects loaded in " + objectName().toStdString());
}

void TQVACombo::DoExit() {
  if (AutoUpdateFlashAttribute) ReturnDataToField();
}

void TQVACombo::focusOutEvent(QFocusEvent* Event) {
  QComboBox::focusOutEvent(Event);
  // Opening the list takes the focus without leaving the control.
  if (Event->reason() != Qt::PopupFocusReason) DoExit();
}

void TQVACombo::LoadItems() {
  if (!ItemSource) return;
  TComboItems items(this);
  ItemSource->LoadComboBox(&items);
}

void TQVACombo::DropDown() {
  if (ItemSource) {
    // Refilling drops the old selection, so it is derived again from the attribute before the list
    // opens.
    LoadItems();
    GetValueFromAttribute();
  }
  QComboBox::showPopup();
}
