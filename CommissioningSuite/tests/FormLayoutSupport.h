// What a form shows cut or covered as it stands: controls reaching out of
// their panel, texts wider or taller than their control, column headings
// narrower than their caption, lists too small to show a row, and controls
// covering one another wherever they stand on the form.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

inline std::string NameOf(const QWidget* W) {
  std::string name = W->objectName().toStdString();
  if (name.empty()) name = W->metaObject()->className();
  if (const auto* label = qobject_cast<const QLabel*>(W)) name += " \"" + label->text().toStdString() + "\"";
  if (const auto* button = qobject_cast<const QAbstractButton*>(W)) name += " \"" + button->text().toStdString() + "\"";
  return name;
}

// Widgets whose children belong to the widget's own drawing, not to the form.
inline bool IsComposite(const QWidget* W) {
  return qobject_cast<const QAbstractItemView*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
         qobject_cast<const QComboBox*>(W) || qobject_cast<const QScrollBar*>(W) || qobject_cast<const QTabBar*>(W) ||
         qobject_cast<const QHeaderView*>(W) || qobject_cast<const QToolBar*>(W);
}

inline bool InsideComposite(const QWidget* W, const QWidget* Form) {
  for (const QWidget* p = W->parentWidget(); p && p != Form; p = p->parentWidget())
    if (IsComposite(p)) return true;
  return false;
}

// Out of the user's sight under an opaque panel raised over it: a later
// sibling of the widget or of one of its panels that fills its background
// and covers it whole, as a page's message covers the page's controls.
inline bool UnderOpaquePanel(const QWidget* W, const QWidget* Form) {
  for (const QWidget* w = W; w && w != Form && w->parentWidget(); w = w->parentWidget()) {
    const QObjectList& siblings = w->parentWidget()->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
      const auto* other = qobject_cast<const QWidget*>(siblings[i]);
      if (other && other->isVisible() && !other->isWindow() && other->autoFillBackground() &&
          other->geometry().contains(w->geometry()))
        return true;
    }
  }
  return false;
}

// The width a control's own text needs to show whole.
inline int TextRoom(const QWidget* W) {
  const QFontMetrics metrics(W->font());
  auto plain = [](QString Text) { return Text.remove('&'); };
  if (const auto* check = qobject_cast<const QAbstractButton*>(W)) {
    if (check->text().isEmpty()) return 0;
    int widest = 0;
    for (const QString& line : plain(check->text()).split('\n')) widest = std::max(widest, metrics.horizontalAdvance(line));
    return qobject_cast<const QPushButton*>(W) ? widest + 6 : W->minimumSizeHint().width() - 1;
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(W))
    return group->title().isEmpty() ? 0 : metrics.horizontalAdvance(plain(group->title())) + 12;
  return 0;
}

// A scroll area that moves its content: one whose content is larger than
// it, so that part of it is out of sight. A dialog's panels sit in one that
// shows them whole where the screen holds them.
inline bool Scrolls(const QWidget* W) {
  const auto* area = qobject_cast<const QAbstractScrollArea*>(W);
  return area && (area->verticalScrollBar()->isVisible() || area->horizontalScrollBar()->isVisible() ||
                  !qobject_cast<const QScrollArea*>(W));
}

// What is cut or covered in Form as it stands now, one line per fault.
inline std::vector<std::string> LayoutFaults(QWidget* Form) {
  std::vector<std::string> faults;
  const QList<QWidget*> widgets = Form->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisible() || w->isWindow() || (InsideComposite(w, Form) && !qobject_cast<QHeaderView*>(w)) ||
        UnderOpaquePanel(w, Form))
      continue;
    QWidget* parent = w->parentWidget();
    const bool scrolled = qobject_cast<QScrollArea*>(parent ? parent->parentWidget() : nullptr) != nullptr;
    // Cut by the panel it stands on.
    if (parent && !scrolled && !parent->rect().adjusted(-1, -1, 1, 1).contains(w->geometry()))
      faults.push_back(NameOf(w) + " reaches out of " + NameOf(parent));
    // Too small for its own text.
    if (const auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty() && label->pixmap().isNull()) {
      const QSize need = label->wordWrap() ? QSize(0, label->heightForWidth(label->width())) : label->sizeHint();
      if (need.width() > label->width() + 1 || need.height() > label->height() + 1)
        faults.push_back(NameOf(w) + " is cut: needs " + std::to_string(need.width()) + "x" +
                         std::to_string(need.height()) + ", has " + std::to_string(label->width()) + "x" +
                         std::to_string(label->height()));
    }
    if (const int room = TextRoom(w); room > w->width() + 1)
      faults.push_back(NameOf(w) + " is cut: needs " + std::to_string(room) + " wide, has " + std::to_string(w->width()));
    // A column heading narrower than its caption.
    if (const auto* header = qobject_cast<QHeaderView*>(w); header && header->orientation() == Qt::Horizontal) {
      const QFontMetrics metrics(header->font());
      for (int i = 0; i < header->count(); ++i) {
        const QString caption = header->model()->headerData(i, Qt::Horizontal).toString();
        if (header->isSectionHidden(i) || caption.isEmpty()) continue;
        if (const int need = metrics.horizontalAdvance(caption) + 8; header->sectionSize(i) < need)
          faults.push_back(NameOf(w) + " heading \"" + caption.toStdString() + "\" is cut: needs " +
                           std::to_string(need) + " wide, has " + std::to_string(header->sectionSize(i)));
      }
    }
    // Covered by a sibling.
    if (!parent || IsComposite(parent) || qobject_cast<QStackedWidget*>(parent) || qobject_cast<QSplitter*>(parent) ||
        qobject_cast<QTabWidget*>(parent))
      continue;
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == w || !other->isVisible() || other->isWindow() || other < w || UnderOpaquePanel(other, Form)) continue;
      const QRect both = w->geometry().intersected(other->geometry());
      if (both.width() > 2 && both.height() > 2) faults.push_back(NameOf(w) + " and " + NameOf(other) + " overlap");
    }
  }
  return faults;
}

// Choosers showing their choice cut: the text wider than the chooser's
// field beside its arrow.
inline std::vector<std::string> CutChoosers(QWidget* Form) {
  std::vector<std::string> faults;
  for (QComboBox* c : Form->findChildren<QComboBox*>()) {
    if (!c->isVisible() || c->currentText().isEmpty()) continue;
    QStyleOptionComboBox option;
    option.initFrom(c);
    option.editable = c->isEditable();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c);
    if (const int need = c->fontMetrics().horizontalAdvance(c->currentText()); need > field.width())
      faults.push_back(NameOf(c) + " shows \"" + c->currentText().toStdString() + "\" cut: needs " +
                       std::to_string(need) + " wide, has " + std::to_string(field.width()));
  }
  return faults;
}

// Beyond LayoutFaults: entries, choosers and lists lower than a line of
// their text, and controls covering one another from different panels.
inline std::vector<std::string> DeeperLayoutFaults(QWidget* Form) {
  std::vector<std::string> faults;
  const QList<QWidget*> widgets = Form->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisible() || w->isWindow() || InsideComposite(w, Form)) continue;
    // An entry, a chooser or a list lower than a line of its text.
    const int line = QFontMetrics(w->font()).height();
    const bool entry = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                       qobject_cast<QLineEdit*>(w);
    if (entry && w->height() < line + 2)
      faults.push_back(NameOf(w) + " is cut: " + std::to_string(w->height()) + " high for a line of " +
                       std::to_string(line));
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      if (view->viewport()->height() < line + 2 || view->viewport()->width() < 4 * line)
        faults.push_back(NameOf(w) + " is too small to show a row: " + std::to_string(view->width()) + "x" +
                         std::to_string(view->height()));
      if (auto* table = qobject_cast<QTableView*>(view); table && table->model() && table->model()->rowCount() > 0 &&
                                                          table->rowHeight(0) > 0 && table->rowHeight(0) < line + 2)
        faults.push_back(NameOf(w) + " rows are cut: " + std::to_string(table->rowHeight(0)) + " high for a line of " +
                         std::to_string(line));
    }
  }
  // Controls that cover one another from different panels.
  std::vector<QWidget*> controls;
  for (QWidget* w : widgets) {
    if (!w->isVisible() || w->isWindow() || InsideComposite(w, Form)) continue;
    bool scrolled = false;
    for (QWidget* p = w->parentWidget(); p && p != Form && !scrolled; p = p->parentWidget())
      scrolled = qobject_cast<QScrollArea*>(p) != nullptr && Scrolls(p);
    if (!scrolled && !UnderOpaquePanel(w, Form) && (IsComposite(w) || qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                      qobject_cast<QLineEdit*>(w)))
      controls.push_back(w);
  }
  std::vector<QRect> onForm;
  for (QWidget* w : controls) onForm.emplace_back(w->mapTo(Form, QPoint(0, 0)), w->size());
  for (size_t i = 0; i < controls.size(); ++i)
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const QRect both = onForm[i].intersected(onForm[j]);
      if (both.width() <= 2 || both.height() <= 2) continue;
      QWidget* a = controls[i];
      QWidget* b = controls[j];
      if (a->parentWidget() == b->parentWidget() || a->isAncestorOf(b) || b->isAncestorOf(a)) continue;
      if (both.width() > 2 && both.height() > 2) faults.push_back(NameOf(a) + " and " + NameOf(b) + " cover each other");
    }
  return faults;
}

// Controls a user's click at their centre does not reach: another widget
// stands over them there, as a panel raised over a tick box, or a label laid
// across a button. Controls inside a scrolled panel or showing no centre on
// the window are left out.
inline std::vector<std::string> UnreachableControls(QWidget* Form) {
  std::vector<std::string> faults;
  QWidget* window = Form->window();
  for (QWidget* w : Form->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->isWindow() || InsideComposite(w, Form) || UnderOpaquePanel(w, Form)) continue;
    const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                         qobject_cast<QAbstractSlider*>(w);
    if (!control || qobject_cast<QScrollBar*>(w)) continue;
    bool scrolled = false;
    for (QWidget* p = w->parentWidget(); p && p != window && !scrolled; p = p->parentWidget())
      scrolled = Scrolls(p);
    const QPoint centre = w->rect().center();
    if (scrolled || !w->visibleRegion().contains(centre)) continue;
    QWidget* top = window->childAt(w->mapTo(window, centre));
    if (top && top != w && !w->isAncestorOf(top))
      faults.push_back(NameOf(w) + " does not take clicks: " + NameOf(top) + " stands over its centre");
  }
  return faults;
}

// The page of Form's tab widget whose caption is Caption, shown as a user
// clicks its tab, checked as it stands.
inline std::vector<std::string> LayoutFaultsOfPage(QWidget* Form, const QString& Caption) {
  for (QTabWidget* tabs : Form->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).remove('&') == Caption) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        return LayoutFaults(tabs->widget(i));
      }
  return {"no page " + Caption.toStdString()};
}
