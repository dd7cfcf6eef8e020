// The forms an installer meets first, at their default size and in the
// user's font: every control shows whole, none is cut by the form or its
// panel, and no two controls side by side cover each other.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"

namespace {

std::string NameOf(const QWidget* W) {
  std::string name = W->objectName().toStdString();
  if (name.empty()) name = W->metaObject()->className();
  if (const auto* label = qobject_cast<const QLabel*>(W)) name += " \"" + label->text().toStdString() + "\"";
  if (const auto* button = qobject_cast<const QAbstractButton*>(W)) name += " \"" + button->text().toStdString() + "\"";
  return name;
}

// Widgets whose children belong to the widget's own drawing, not to the form.
bool IsComposite(const QWidget* W) {
  return qobject_cast<const QAbstractItemView*>(W) || qobject_cast<const QAbstractSpinBox*>(W) ||
         qobject_cast<const QComboBox*>(W) || qobject_cast<const QScrollBar*>(W) || qobject_cast<const QTabBar*>(W) ||
         qobject_cast<const QHeaderView*>(W) || qobject_cast<const QToolBar*>(W);
}

bool InsideComposite(const QWidget* W, const QWidget* Form) {
  for (const QWidget* p = W->parentWidget(); p && p != Form; p = p->parentWidget())
    if (IsComposite(p)) return true;
  return false;
}

// The width a control's own text needs to show whole.
int TextRoom(const QWidget* W) {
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

// What is cut or covered in Form as it stands now, one line per fault.
std::vector<std::string> LayoutFaults(QWidget* Form) {
  std::vector<std::string> faults;
  const QList<QWidget*> widgets = Form->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    if (!w->isVisible() || w->isWindow() || InsideComposite(w, Form)) continue;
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
    // Covered by a sibling.
    if (!parent || IsComposite(parent) || qobject_cast<QStackedWidget*>(parent) || qobject_cast<QSplitter*>(parent) ||
        qobject_cast<QTabWidget*>(parent))
      continue;
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == w || !other->isVisible() || other->isWindow() || other < w) continue;
      const QRect both = w->geometry().intersected(other->geometry());
      if (both.width() > 2 && both.height() > 2) faults.push_back(NameOf(w) + " and " + NameOf(other) + " overlap");
    }
  }
  return faults;
}

// The page of Form's tab widget whose caption is Caption, shown as a user
// clicks its tab, checked as it stands.
std::vector<std::string> LayoutFaultsOfPage(QWidget* Form, const QString& Caption) {
  for (QTabWidget* tabs : Form->findChildren<QTabWidget*>())
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i).remove('&') == Caption) {
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        return LayoutFaults(tabs->widget(i));
      }
  return {"no page " + Caption.toStdString()};
}

class FormLayout : public TMainWindowSiteTest {
protected:
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  TfSkerryBaseGUI* OpenUnit(TnmUnits* Units, int Address) {
    QTreeWidgetItem* row = UnitRow(List(), Address);
    if (!row) return nullptr;
    const QPoint at = List()->visualItemRect(row).center();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    TKELVOUnit* unit = Units->GetNetwork()->Units->UnitByAddress(Address);
    TfSkerryBaseGUI* form = nullptr;
    WaitUntil([&] {
      auto* opened = dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(unit));
      form = opened ? opened->BaseForm() : nullptr;
      return form && form->isVisible();
    });
    if (form && !form->GetAdvanced() && form->btnAdvanced->isVisible()) QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
    QApplication::processEvents();
    return form;
  }
};

// The identification page of the sample's key unit and dimmer, which every
// unit dialog shares, and the physical units view beside the units list.
TEST_F(FormLayout, TheFirstFormsAnInstallerMeetsShowEveryControlWhole) {
  TnmUnits* units = OpenUnitsNode("127.0.30.140", "");
  ASSERT_NE(units, nullptr);
  QApplication::processEvents();
  auto* view = dynamic_cast<TddPhysicalUnitsDisplay*>(units->GetPhysicalView());
  ASSERT_NE(view, nullptr);
  std::vector<std::string> faults;
  for (const std::string& f : LayoutFaults(view->GetForm())) faults.push_back("physical units view: " + f);
  for (int address : {12, 20}) {
    TfSkerryBaseGUI* form = OpenUnit(units, address);
    ASSERT_NE(form, nullptr) << address;
    for (const std::string& f : LayoutFaultsOfPage(form, "Unit Identification"))
      faults.push_back("unit " + std::to_string(address) + ": " + f);
    QPointer<QWidget> open = form;
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    WaitUntil([&] { return !open || !open->isVisible(); });
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

}  // namespace
