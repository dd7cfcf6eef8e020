/*
 * Binds two kinds of combo box to the model. In the first, one controller supplies the items and
 * another the value: a list change only marks the items stale, they are rebuilt when the popup
 * opens or a key arrives, and a choice passes through the list handle's item index to the value
 * controller. The second leaves its items to the form and stores the chosen item's number or text
 * through a string controller. In both, FShowing marks changes made by the code itself, so that
 * the index handlers do not write them back.
 */
#include "TFlashComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "QVA_FlashAttribute.h"
#include "QVA_FlashGUI.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_SysUtils.h"

namespace {
// The element a value controller reports: nil for a nil attribute.
TFlashElement* ReportedElement(TFlashExpressionController* C) {
  TFlashElement* e = C->GetHandle()->GetCurrentElement();
  if (auto* a = dynamic_cast<TFlashAttribute*>(e); a && a->GetIsNil()) return nullptr;
  return e;
}

// The object a reported value names: the reference's object for a
// reference, else the value itself.
TFlashElement* NamedElement(TFlashElement* Value) {
  if (auto* reference = dynamic_cast<TCustomObjectAttribute*>(Value)) return reference->GetFlashObject();
  return Value;
}

// The text a value is shown with: its own, or the text of one the list
// does not offer.
std::string ValueText(TFlashElement* Value, const std::string& Text) {
  TFlashElement* named = Value ? NamedElement(Value) : nullptr;
  // A null value, or a reference whose object is null, keeps the text that was passed in.
  return named && !named->GetOfferedInLists() ? named->GetUnofferedText() : Text;
}
}  // namespace

TFlashComboBox::TFlashComboBox(QWidget* Parent)
    : TComboBoxEx(Parent),
      FFlashController(std::make_unique<TFlashElementController>(&FComponent)),
      FFlashListController(std::make_unique<TFlashElementController>(&FComponent)) {
  FFlashController->UpdateMode = umChange;
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  FFlashController->OnExpressionChanged = [this](TFlashExpressionController*) { ControllerExpressionChanged(); };
  // Bound to nothing from the start, no value is ever reported: show the nil text.
  FFlashController->OnActiveStateChanged = [this](TFlashExpressionController*) { RefreshText(); };
  FFlashListController->OnListChange = [this](TFlashHandle*) {
    // The rebuild waits until the items are needed, so a run of list changes costs a single one.
    FRebuild = true;
    UpdateEnableState();
  };
  FFlashListController->SetOnElementChange([this](TFlashHandle*) { FRebuild = true; });
  FFlashListController->OnExpressionChanged = [this](TFlashExpressionController*) { ControllerExpressionChanged(); };
}

TFlashComboBox::~TFlashComboBox() {
  FComponent.Destroying();
  FFlashController.reset();
  FFlashListController.reset();
}

void TFlashComboBox::SetFlashController(TFlashElementController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
}

void TFlashComboBox::SetFlashListController(TFlashElementController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashListController.get());
}

void TFlashComboBox::Loaded() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(false);
  // Shown before activation, so that the nil text stands until the value controller reports
  // something.
  ShowText(FFlashController->GetNilRepresentation());
  FFlashListController->SetActive(true);
  FFlashController->SetActive(true);
}

void TFlashComboBox::UpdateEnableState() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(FFlashController->CanAcceptValue());
}

void TFlashComboBox::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
  // Text typed without making a choice is replaced by that of the current value.
  RefreshText();
}

void TFlashComboBox::focusOutEvent(QFocusEvent* Event) {
  TComboBoxEx::focusOutEvent(Event);
  // The open list takes the focus from the edit; that is no exit.
  if (!DroppedDown()) DoExit();
}

void TFlashComboBox::RebuildList() {
  // A sorted list is only sorted afresh by a new activation.
  if (FFlashListController->GetSort() != fssNone && FFlashListController->GetActive()) {
    // List changes reported during this reactivation may set FRebuild again; the end of the
    // rebuild clears it.
    FFlashListController->SetActive(false);
    FFlashListController->SetActive(true);
  }
  TFlashHandle* handle = FFlashListController->GetHandle();
  TFlashElement* value = ReportedElement(FFlashController.get());
  TFlashElement* named = value ? NamedElement(value) : nullptr;
  int selected = -1;
  // While this is set DoIndexChange returns at once, so index moves caused by clear, addItem and
  // setCurrentIndex write nothing to the model.
  FShowing = true;
  // Key-ahead reads the typed part from the caret and the selection.
  QLineEdit* edit = lineEdit();
  const QString shown = currentText();
  const int caret = edit ? edit->cursorPosition() : 0;
  const int selStart = edit && edit->hasSelectedText() ? edit->selectionStart() : -1;
  const int selLength = edit ? int(edit->selectedText().size()) : 0;
  clear();
  // An inactive list controller counts as having no items, which leaves the list empty.
  const int count = FFlashListController->GetActive() ? handle->GetCount() : 0;
  for (int i = 0; i < count; ++i) {
    TFlashElement* item = handle->GetItems(i);
    if (!item) continue;
    // An item the list does not offer is listed only while it is the value,
    // so that the value is kept.
    const bool offered = item->GetOfferedInLists();
    if (!offered && item != named) continue;
    bool include = true;
    if (OnIncludeItem) OnIncludeItem(this, item, handle, include);
    if (!include) continue;
    // count() is read before addItem, so it is the row this item is about to take.
    if (item == value || (!offered && item == named)) selected = this->count();
    // The entry carries the item's number in the handle, because skipped items make rows and
    // numbers differ: with item 1 left out, row 1 holds number 2. DoIndexChange reads that number
    // back.
    addItem(QString::fromStdString(offered ? item->GetAsString() : item->GetUnofferedText()), handle->IndexOf(item));
  }
  // Moving the index also changes the edit's text, as clear did, so the saved text, caret and
  // selection are put back after it.
  setCurrentIndex(selected);
  if (edit) {
    edit->setText(shown);
    // setSelection leaves the caret at the end for a positive length and at the start for a
    // negative one. A selection from 2 of length 3 with the caret at 2 is restored by
    // setSelection(5, -3): the same characters, caret at 2 again.
    if (selStart < 0)
      edit->setCursorPosition(caret);
    else if (caret == selStart)
      edit->setSelection(selStart + selLength, -selLength);
    else
      edit->setSelection(selStart, selLength);
  }
  FShowing = false;
  FRebuild = false;
}

// Sets the popup's minimum width from its longest entry, measured with the window's font: 100
// pixels of text give 124. It is worked out anew at each opening, so the minimum can also shrink.
void TFlashComboBox::FitDropDownWidth() {
  if (!AutoDropDownWidth || !window()) return;
  int widest = 0;
  const QFontMetrics metrics = window()->fontMetrics();
  for (int i = 0; i < count(); ++i) widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
  view()->setMinimumWidth(widest + 24);
}

void TFlashComboBox::showPopup() {
  // With OnIncludeItem set the items are rebuilt at every opening, since no list notification
  // tells when its answer changes. This must come before the width is measured.
  if (FRebuild || OnIncludeItem) RebuildList();
  FitDropDownWidth();
  TComboBoxEx::showPopup();
}

void TFlashComboBox::keyPressEvent(QKeyEvent* Event) {
  // The key-ahead of the base class works on the items, so a stale list is renewed before the key
  // reaches it.
  if (FRebuild) RebuildList();
  TComboBoxEx::keyPressEvent(Event);
}

void TFlashComboBox::DoIndexChange() {
  if (FShowing) return;
  DoOnBeforeChange();
  TFlashHandle* list = FFlashListController->GetHandle();
  const int entry = currentIndex();
  // Turns the row back into the handle's item number, or -1 without a row. The handle has to move
  // first, because its current element is what the value controller is given next.
  list->SetItemIndex(entry >= 0 ? itemData(entry).toInt() : -1);
  FlashGuarded([&] { FFlashController->SetAsElement(list->GetCurrentElement()); });
  emit Changed();
  // Reached after a refused write too, since FlashGuarded keeps the exception in; the edit then
  // shows the value the model has.
  RefreshText();
  UpdateEnableState();
}

void TFlashComboBox::ControllerValueChange(TFlashElement* Element, const std::string& Text) {
  ShowText(ValueText(Element, Text));
  UpdateEnableState();
}

void TFlashComboBox::ControllerExpressionChanged() {
  if (FComponent.IsDesigning())
    ShowText("\"" + FFlashController->GetExpression() + "\" | \"" + FFlashListController->GetExpression() + "\"");
}

void TFlashComboBox::RefreshText() {
  TFlashElement* e = ReportedElement(FFlashController.get());
  ShowText(e ? ValueText(e, e->GetAsString()) : FFlashController->GetNilRepresentation());
}

void TFlashComboBox::ShowText(const std::string& Text) {
  FShowing = true;
  // Without a line edit, as in a box that is not editable, there is nothing to set.
  if (lineEdit()) lineEdit()->setText(QString::fromStdString(Text));
  FShowing = false;
}

// ---------------------------------------------------------------------------

TFlashListComboBox::TFlashListComboBox(QWidget* Parent)
    : QComboBox(Parent), FFlashController(std::make_unique<TFlashStringController>(&FComponent)) {
  setEditable(true);
  // By default Enter would add the typed text to the items, and the item numbers are the stored
  // values when UseIndex is set.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  FFlashController->UpdateMode = umChange;
  FFlashController->OnValueChange = [this](TObject*, TFlashElement* E, const std::string& T) {
    ControllerValueChange(E, T);
  };
  FFlashController->OnExpressionChanged = [this](TFlashExpressionController*) { ControllerExpressionChanged(); };
  connect(this, &QComboBox::currentIndexChanged, this, &TFlashListComboBox::UserSelected);
}

TFlashListComboBox::~TFlashListComboBox() {
  FComponent.Destroying();
  FFlashController.reset();
}

void TFlashListComboBox::SetFlashController(TFlashStringController* Controller) {
  CopyFlashControllerSettings(Controller, FFlashController.get());
  ShowValue(ReportedElement(FFlashController.get()), FFlashController->GetAsString());
}

void TFlashListComboBox::Loaded() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(false);
  FFlashController->SetActive(true);
  ShowValue(ReportedElement(FFlashController.get()), FFlashController->GetAsString());
}

void TFlashListComboBox::UpdateEnableState() {
  if (AutoDisable && !FComponent.IsDesigning()) setEnabled(FFlashController->CanAcceptValue());
}

void TFlashListComboBox::DoExit() {
  FlashGuarded([this] { FFlashController->ExitingControl(); });
  // Only a missing or nil value resets the text; otherwise the edit keeps what it shows.
  if (!ReportedElement(FFlashController.get())) {
    FShowing = true;
    setEditText(QString::fromStdString(FFlashController->GetNilRepresentation()));
    FShowing = false;
  }
}

void TFlashListComboBox::focusOutEvent(QFocusEvent* Event) {
  QComboBox::focusOutEvent(Event);
  // Focus lost to the box's own open list does not count as leaving it.
  if (!view()->isVisible()) DoExit();
}

void TFlashListComboBox::keyPressEvent(QKeyEvent* Event) {
  // Escape closes an open list; with the list closed it is the window's.
  if (Event->key() == Qt::Key_Escape) {
    if (view()->isVisible()) {
      hidePopup();
      Event->accept();
    } else {
      // An ignored key event is passed on to the parent widget.
      Event->ignore();
    }
    return;
  }
  // A key that yields text opens the list first and is still handled by the base class below.
  if (AutoDropDownOnFocus && !Event->text().isEmpty() && !view()->isVisible()) showPopup();
  QComboBox::keyPressEvent(Event);
}

void TFlashListComboBox::ControllerValueChange(TFlashElement* Element, const std::string& Text) {
  ShowValue(Element, Text);
  setEnabled(Element != nullptr);
}

void TFlashListComboBox::ControllerExpressionChanged() {
  if (FComponent.IsDesigning()) setEditText(QString::fromStdString("\"" + FFlashController->GetExpression() + "\""));
}

void TFlashListComboBox::ShowValue(TFlashElement* Element, const std::string& Text) {
  FShowing = true;
  if (!Element) {
    // Deselecting empties the edit, so the text has to be set after it.
    setCurrentIndex(-1);
    setEditText(QString::fromStdString(Text));
  } else if (UseIndex) {
    // The inverse of UserSelected: with IndexOffset 1 the value "0" selects row 1, and choosing
    // row 1 stores 1 - 1 = 0.
    setCurrentIndex(StrToInt(Trim(Text)) + IndexOffset);
  } else {
    // A text that is not among the items gives -1 and so no selection, but the edit still shows
    // it, because its text is set afterwards.
    setCurrentIndex(findText(QString::fromStdString(Text)));
    setEditText(QString::fromStdString(Text));
  }
  FShowing = false;
}

void TFlashListComboBox::UserSelected(int Index) {
  // An index of -1 means that nothing is selected, so there is no item to store.
  if (FShowing || Index < 0) return;
  const std::string value = UseIndex ? IntToStr(Index - IndexOffset) : itemText(Index).toStdString();
  FlashGuarded([&] { FFlashController->SetAsString(value); });
  UpdateEnableState();
}
