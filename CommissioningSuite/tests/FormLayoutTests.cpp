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

#include "FormLayoutSupport.h"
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

// Opens forms with real mouse clicks and gathers layout faults as text, so one run reports them
// together instead of stopping at the first. OpenUnit goes from a row of the units list to the
// dialog it opens; the unitPages lambda passes that dialog's panel and named pages to the layout
// checks, then cancels it. The table pairs a name with a function that returns faults, an empty
// list meaning a clean form. Its rows share one main window and one units node, so each closes its
// form before the next begins.
class FormLayout : public TMainWindowSiteTest {
protected:
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  // Gives back the dialog of the unit at Address in its advanced state, or null when the list has
  // no row for that address.
  TfSkerryBaseGUI* OpenUnit(TnmUnits* Units, int Address) {
    QTreeWidgetItem* row = UnitRow(List(), Address);
    if (!row) return nullptr;
    // Both clicks go to one point in the viewport's coordinates, because an item view takes its
    // mouse events on the viewport and not on the frame around it.
    const QPoint at = RowClickPoint(List(), row);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    TKELVOUnit* unit = Units->GetNetwork()->Units->UnitByAddress(Address);
    TfSkerryBaseGUI* form =
        ShownDialogForm([&] { return dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(unit)); });
    // The button is pressed only if the form isn't advanced yet and shows the button, so a dialog
    // that opens advanced is left as it is.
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
    // A missing dialog must count as a fault: an empty list here would let the row pass with
    // nothing checked.
    if (!form) return std::vector<std::string>{"no dialog"};
    if (Saved) {
      // The answer is set up before Apply is clicked, since the click doesn't return while the
      // modal save dialog waits for its button.
      WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
      QTest::mouseClick(form->btnApply, Qt::LeftButton);
      QApplication::processEvents();
    }
    for (const std::string& f : LayoutFaults(form->pnlNormal)) faults.push_back("the channels' panel: " + f);
    for (const QString& page : Pages)
      for (const std::string& f : LayoutFaultsOfPage(form, page)) faults.push_back(page.toStdString() + ": " + f);
    // QPointer turns null if the form is deleted on closing, so the wait below can end on either a
    // deleted or a hidden form without touching a dead pointer.
    QPointer<QWidget> open = form;
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    WaitUntil([&] { return !open || !open->isVisible(); });
    return faults;
  };
  const std::vector<std::pair<std::string, std::function<std::vector<std::string>()>>> forms = {
      {"physical units view",
       [&] {
         // A view of another class, or none, gives null from the cast and is reported as a fault
         // of its own.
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
         // Starts as a fault and is overwritten only inside the dialog's callback, so a catalogue
         // that never opens fails the row.
         std::vector<std::string> faults{"not opened"};
         WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
           faults = LayoutFaults(form);
           QTest::mouseClick(form->btnCancel, Qt::LeftButton);
         });
         QTreeWidget* list = List();
         // Makes the first unit current before Add Unit is clicked; an empty list is left without
         // a current item.
         if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
         director->Explorer->AddButton->click();
         return faults;
       }},
  };
  std::vector<std::string> faults;
  for (const auto& [name, check] : forms)
    for (const std::string& f : check()) faults.push_back(name + ": " + f);
  // The message carries the count and the full list, each fault led by its row's name.
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << Joined(faults);
}

}  // namespace

