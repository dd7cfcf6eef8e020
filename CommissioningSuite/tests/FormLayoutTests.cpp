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
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MainProgramTestSupport.h"
#include "RowClickSupport.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmSaveUnit.h"
#include "QVA_TfrmSelectUnitNew.h"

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
    if (!w->isVisible() || w->isWindow() || (InsideComposite(w, Form) && !qobject_cast<QHeaderView*>(w))) continue;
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
    const QPoint at = RowClickPoint(List(), row);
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

// Each form an installer meets first, opened as a user opens it, checked as
// it stands and closed again: one row a form.
TEST_F(FormLayout, TheFirstFormsAnInstallerMeetsShowEveryControlWhole) {
  TnmUnits* units = OpenUnitsNode("127.0.30.140", "");
  ASSERT_NE(units, nullptr);
  QApplication::processEvents();
  // A unit's dialog from the units list, its pages clicked in turn.
  auto unitPages = [&](int Address, std::vector<QString> Pages, bool Saved) {
    std::vector<std::string> faults;
    TfSkerryBaseGUI* form = OpenUnit(units, Address);
    if (!form) return std::vector<std::string>{"no dialog"};
    if (Saved) {
      WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
      QTest::mouseClick(form->btnApply, Qt::LeftButton);
      QApplication::processEvents();
    }
    for (const std::string& f : LayoutFaults(form->pnlNormal)) faults.push_back("the channels' panel: " + f);
    for (const QString& page : Pages)
      for (const std::string& f : LayoutFaultsOfPage(form, page)) faults.push_back(page.toStdString() + ": " + f);
    QPointer<QWidget> open = form;
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    WaitUntil([&] { return !open || !open->isVisible(); });
    return faults;
  };
  const std::vector<std::pair<std::string, std::function<std::vector<std::string>()>>> forms = {
      {"physical units view",
       [&] {
         auto* view = dynamic_cast<TddPhysicalUnitsDisplay*>(units->GetPhysicalView());
         return view ? LayoutFaults(view->GetForm()) : std::vector<std::string>{"no view"};
       }},
      {"key unit 12", [&] { return unitPages(12, {"Unit Identification", "Global", "Scenes"}, false); }},
      {"key unit 12 after a save", [&] { return unitPages(12, {"Unit Identification"}, true); }},
      {"key unit 12's blocks", [&] { return unitPages(12, {"Blocks"}, false); }},
      {"key unit 12's other pages",
       [&] { return unitPages(12, {"Key Functions", "Power Fail", "Indicators", "Status"}, false); }},
      {"dimmer 20", [&] { return unitPages(20, {"Unit Identification", "Logic", "Recovery", "Turn On"}, false); }},
      {"dimmer 20's other pages", [&] { return unitPages(20, {"Global", "Restrike Delay", "Status"}, false); }},
      {"the unit catalogue of Add Unit",
       [&] {
         std::vector<std::string> faults{"not opened"};
         WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
           faults = LayoutFaults(form);
           QTest::mouseClick(form->btnCancel, Qt::LeftButton);
         });
         QTreeWidget* list = List();
         if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
         director->Explorer->AddButton->click();
         return faults;
       }},
  };
  std::vector<std::string> faults;
  for (const auto& [name, check] : forms)
    for (const std::string& f : check()) faults.push_back(name + ": " + f);
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

}  // namespace

