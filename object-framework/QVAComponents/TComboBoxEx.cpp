#include "TComboBoxEx.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool IsModifierKey(int Key) {
  return Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt || Key == Qt::Key_Meta ||
         Key == Qt::Key_AltGr;
}

bool IsDialogKey(int Key) {
  return Key == Qt::Key_Escape || Key == Qt::Key_Tab || Key == Qt::Key_Return || Key == Qt::Key_Enter;
}

bool CanTakeFocus(QWidget* W) {
  return W->isEnabled() && W->isVisible() && W->focusPolicy() != Qt::NoFocus && !W->focusProxy();
}

}  // namespace

QWidget* InternalFindNextControl(QWidget* Container, QWidget* Current, bool Forward, bool CheckParent,
                                 bool CheckTabStop) {
  if (!Container) return nullptr;
  QList<QWidget*> list;
  // The focus chain is circular over the whole window; keep the container's part.
  for (QWidget* w = Container->nextInFocusChain(); w && w != Container; w = w->nextInFocusChain()) {
    if (list.contains(w)) break;
    if (Container->isAncestorOf(w) && !(Current && Current != w && Current->isAncestorOf(w))) list.push_back(w);
  }
  if (list.isEmpty()) return nullptr;
  const int n = int(list.size());
  int start = int(list.indexOf(Current));
  if (start < 0) start = Forward ? n - 1 : 0;
  int i = start;
  do {
    i = Forward ? (i + 1) % n : (i + n - 1) % n;
    QWidget* w = list[i];
    if (CanTakeFocus(w) && (!CheckTabStop || (w->focusPolicy() & Qt::TabFocus)) &&
        (!CheckParent || w->parentWidget() == Container))
      return w;
  } while (i != start);
  return nullptr;
}

TComboBoxEx::TComboBoxEx(QWidget* Parent) : QComboBox(Parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // Completion is ours (key-ahead); the stock completer would fight it.
  setCompleter(nullptr);
  setMaxVisibleItems(8);
  connect(this, &QComboBox::activated, this, [this](int) { Change(); });
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString&) { Change(); });
  // With the list open the keys go to the list; they are ours all the same.
  view()->installEventFilter(this);
}

bool TComboBoxEx::DroppedDown() const { return FPopupShown; }

void TComboBoxEx::showPopup() {
  // Opening the list must not lose the caret: key-ahead reads the typed part from it.
  QLineEdit* edit = lineEdit();
  const int caret = edit ? edit->cursorPosition() : 0;
  const int selStart = edit && edit->hasSelectedText() ? edit->selectionStart() : -1;
  const int selLength = edit ? int(edit->selectedText().size()) : 0;
  QComboBox::showPopup();
  FPopupShown = true;
  if (!edit) return;
  if (selStart < 0)
    edit->setCursorPosition(caret);
  else if (caret == selStart)
    edit->setSelection(selStart + selLength, -selLength);
  else
    edit->setSelection(selStart, selLength);
}

void TComboBoxEx::hidePopup() {
  QComboBox::hidePopup();
  // The list closes before a picked item becomes current; the close-up is
  // reported once the pick has landed, as the change comes first.
  if (FPopupShown) QMetaObject::invokeMethod(this, [this] { CloseUp(); }, Qt::QueuedConnection);
}

void TComboBoxEx::CloseUp() {
  if (!FPopupShown) return;
  FPopupShown = false;
  DoCloseUp();
}

void TComboBoxEx::DoAutoDropDown() {
  if (AutoDropDownOnFocus && !FPopupShown) showPopup();
}

void TComboBoxEx::DoOnBeforeChange() {
  if (OnBeforeChange) OnBeforeChange(this);
}

void TComboBoxEx::DoIndexChange() {
  DoOnBeforeChange();
  emit Changed();
}

void TComboBoxEx::DoCloseUp() {
  if (!FInIndexChange) DoIndexChange();
}

void TComboBoxEx::Change() {
  if (!FPopupShown) {
    FInIndexChange = true;
    DoIndexChange();
    FInIndexChange = false;
  }
  if (OnChange) OnChange(this);
}

bool TComboBoxEx::event(QEvent* Event) {
  // Tab would otherwise move the focus before the key reaches us.
  if (Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      return true;
    }
  }
  return QComboBox::event(Event);
}

void TComboBoxEx::keyPressEvent(QKeyEvent* Event) {
  const int key = Event->key();
  // Escape with the list closed is the window's: a dialog cancels on it.
  if (key == Qt::Key_Escape && !view()->isVisible()) {
    Event->ignore();
    return;
  }
  if (key == Qt::Key_Delete && SelectFirstItemOnDelete) {
    if (count() > 0) setCurrentIndex(0);
    DoIndexChange();
    Event->accept();
    return;
  }
  if (Event->text().isEmpty() || key == Qt::Key_Delete) {
    QComboBox::keyPressEvent(Event);
    if (!IsModifierKey(key) && !FPopupShown) showPopup();
    return;
  }
  // Escape, Tab and Enter close the list at once, so they do not open it first.
  if (!IsDialogKey(key) && !FPopupShown) showPopup();
  HandleKeyPress(Event);
  Event->accept();
}

void TComboBoxEx::HandleKeyPress(QKeyEvent* Event) {
  const auto closeList = [this] {
    QComboBox::hidePopup();
    CloseUp();
  };
  switch (Event->key()) {
    case Qt::Key_Escape:
      closeList();
      return;
    case Qt::Key_Tab:
      closeList();
      SetFocusNextControl();
      return;
    default:
      break;
  }
  DoAutoDropDown();
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
    FInIndexChange = true;
    DoIndexChange();
    closeList();
    FInIndexChange = false;
    return;
  }
  DoKeyAhead(Event->text().at(0));
}

void TComboBoxEx::DoKeyAhead(QChar Key) {
  QLineEdit* edit = lineEdit();
  QString prefix;
  if (edit)
    prefix = edit->text().left(edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition());
  else
    prefix = currentText().left(FKeyAheadCaret);
  if (Key == QChar(u'\b'))
    prefix.chop(1);
  else
    prefix.append(Key);

  int match = -1;
  for (int i = 0; i < count(); ++i)
    if (itemText(i).left(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0) match = i;
  if (match < 0) return;

  const QString item = itemText(match);
  setCurrentIndex(match);
  if (FPopupShown) view()->setCurrentIndex(model()->index(match, modelColumn(), rootModelIndex()));
  if (edit) {
    edit->setText(item);
    // Caret after the typed part, the rest of the item selected behind it.
    edit->setSelection(int(item.size()), -int(item.size() - prefix.size()));
  }
  FKeyAheadCaret = int(prefix.size());
}

bool TComboBoxEx::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == view() && Event->type() == QEvent::KeyPress && FPopupShown) {
    auto* key = static_cast<QKeyEvent*>(Event);
    if (!key->text().isEmpty() || key->key() == Qt::Key_Delete) {
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        const QModelIndex at = view()->currentIndex();
        if (at.isValid() && at.row() != currentIndex()) setCurrentIndex(at.row());
      }
      keyPressEvent(key);
      return true;
    }
  }
  return QComboBox::eventFilter(Watched, Event);
}

QWidget* TComboBoxEx::SetFocusNextControl() {
  QWidget* next = InternalFindNextControl(parentWidget(), this, true, false, true);
  if (next) next->setFocus(Qt::TabFocusReason);
  return next;
}
