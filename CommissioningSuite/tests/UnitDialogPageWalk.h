// The walk over a unit dialog's pages: each tab shown in turn, and on its
// page the tabs inside it, each page handed to the test once it is shown.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <string>
#include <vector>

// The tab widget a control lies in, the nearest one above it.
inline QTabWidget* NearestTabs(QWidget* W) {
  for (QWidget* p = W->parentWidget(); p; p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) return tabs;
  return nullptr;
}

// The tab at Index clicked as a user does; a tab scrolled out of the bar is
// reached with the bar's arrow keys first. False where the tab takes no click.
inline bool ClickTab(QTabWidget* Tabs, int Index) {
  QTabBar* bar = Tabs->tabBar();
  for (int k = 0; k < bar->count() && !bar->rect().contains(bar->tabRect(Index).center()); ++k)
    QTest::keyClick(bar, bar->currentIndex() < Index ? Qt::Key_Right : Qt::Key_Left);
  if (!bar->rect().contains(bar->tabRect(Index).center())) return false;
  QWidget* top = bar->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, bar->mapTo(top, bar->tabRect(Index).center()));
  QApplication::processEvents();
  return Tabs->currentIndex() == Index;
}

// A page shown: its tab widget, the page, and its name, the captions of its
// tab and of the tabs it lies in ("Global > Timers").
using TPageVisit = std::function<void(QTabWidget* Tabs, QWidget* Page, const std::string& Name)>;

// How the walk shows a page: its tab clicked as a user does, or every page
// chosen in turn, those of a tab widget whose bar is hidden too.
enum class TShowPage { ByClick, BySelecting };

// Every page of Tabs and of the tabs inside its pages, each shown and handed
// to Visit; a tab that takes no click is added to Faults.
inline void WalkTabPages(QTabWidget* Tabs, const std::string& Path, TShowPage Show, const TPageVisit& Visit,
                         std::vector<std::string>& Faults) {
  for (int i = 0; i < Tabs->count(); ++i) {
    if (!Tabs->isTabVisible(i) || !Tabs->isTabEnabled(i)) continue;
    const std::string page = Path + Tabs->tabText(i).remove('&').toStdString();
    if (Show == TShowPage::BySelecting) {
      Tabs->setCurrentIndex(i);
      QApplication::processEvents();
    } else if (!Tabs->tabBar()->isVisible()) {
      // Tabs whose bar is hidden show the page another control of the
      // dialog chooses: the user meets the page shown.
      if (i != Tabs->currentIndex()) continue;
    } else if (!ClickTab(Tabs, i)) {
      Faults.push_back("the tab of " + page + " takes no click");
      continue;
    }
    Visit(Tabs, Tabs->widget(i), page);
    // A page may be built afresh when shown, and the tabs inside it with it:
    // those of a page left behind are gone. Its inner tabs are taken now.
    std::vector<QPointer<QTabWidget>> inner;
    for (QTabWidget* t : Tabs->widget(i)->findChildren<QTabWidget*>())
      if (t->isVisible() && NearestTabs(t) == Tabs) inner.emplace_back(t);
    for (const QPointer<QTabWidget>& t : inner)
      if (t) WalkTabPages(t, page + " > ", Show, Visit, Faults);
  }
}

// Every page of the dialog's tabs, from each outermost tab widget it shows;
// the tabs that took no click.
[[nodiscard]] inline std::vector<std::string> WalkDialogPages(QWidget* Form, TShowPage Show, const TPageVisit& Visit) {
  std::vector<QPointer<QTabWidget>> outer;
  for (QTabWidget* tabs : Form->findChildren<QTabWidget*>())
    if (tabs->isVisible() && !NearestTabs(tabs)) outer.emplace_back(tabs);
  std::vector<std::string> faults;
  for (const QPointer<QTabWidget>& tabs : outer)
    if (tabs) WalkTabPages(tabs, "", Show, Visit, faults);
  return faults;
}
