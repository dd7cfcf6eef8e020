// The sample installation's unit dialogs as a newcomer meets them: opened
// by a double-click on the unit's row, showing what the unit holds, saving
// the unit's lists as the unit keeps them and naming the unit in what they
// ask.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FormLayoutSupport.h"
#include "MainProgramTestSupport.h"
#include "QVA_ParametersAsRead.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"
#include "RowClickSupport.h"
#include "UnitDialogPageWalk.h"

namespace {

class SampleUnitDialogs : public TMainWindowSiteTest {
protected:
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  TddKelvoUnit* DialogOf(int Address) {
    return dynamic_cast<TddKelvoUnit*>(
        amgSkerry()->DirectorByEntityObject(FUnits->GetNetwork()->Units->UnitByAddress(Address)));
  }
  // The sample on Server with the units of network 250 listed.
  void ShowKeysAndSensors(const std::string& Server) {
    FUnits = OpenUnitsNode(Server, "", "Network (250)");
    ASSERT_NE(FUnits, nullptr);
  }
  // The dialog of the unit at Address, its row double-clicked, in advanced mode.
  TfSkerryBaseGUI* OpenUnit(int Address) {
    QTreeWidgetItem* row = UnitRow(List(), Address);
    if (!row) return nullptr;
    const QPoint at = RowClickPoint(List(), row);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    TfSkerryBaseGUI* form = ShownDialogForm([&] { return DialogOf(Address); });
    if (form && !form->GetAdvanced() && form->btnAdvanced->isVisible()) QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
    QApplication::processEvents();
    return form;
  }
  // Text chosen in Combo as a user chooses it: its list opened by a click
  // and walked with the arrow keys.
  static bool Choose(QComboBox* Combo, const QString& Text) {
    // The chooser fills its list as it opens.
    QTest::mouseClick(Combo, Qt::LeftButton, {}, QPoint(Combo->width() - 6, Combo->height() / 2));
    QApplication::processEvents();
    const int target = Combo->findText(Text);
    QWidget* list = Combo->view()->isVisible() ? static_cast<QWidget*>(Combo->view()) : Combo;
    if (target < 0) {
      QTest::keyClick(list, Qt::Key_Escape);
      return false;
    }
    const int from = Combo->view()->isVisible() ? Combo->view()->currentIndex().row() : Combo->currentIndex();
    for (int step = from; step != target; step += target > from ? 1 : -1)
      QTest::keyClick(list, target > from ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    return Combo->currentText() == Text;
  }
  // The pages W lies on, outermost first, shown by a click on their tabs.
  static void ShowPageOf(QWidget* W) {
    std::vector<std::pair<QTabWidget*, int>> tabs;
    for (QWidget* p = W; p && p->parentWidget(); p = p->parentWidget())
      if (auto* t = qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget()); t && t->indexOf(p) >= 0)
        tabs.emplace(tabs.begin(), t, t->indexOf(p));
    for (const auto& [t, index] : tabs) ClickTab(t, index);
  }
  // OK, and the save form's OK with the places it offers.
  void SaveAndClose(TfSkerryBaseGUI* Form, int Address) {
    WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
    QTest::mouseClick(Form->btnOk, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return DialogOf(Address) == nullptr; }, std::chrono::seconds(60)));
  }
  static size_t Entries(const std::string& List) {
    std::istringstream in(List);
    size_t n = 0;
    for (std::string entry; in >> entry;) ++n;
    return n;
  }

  TnmUnits* FUnits = nullptr;
};

// The first two keys of the door keys and of the multisensor work on the
// blocks whose groups are the network's Office and Corridor, and show them.
TEST_F(SampleUnitDialogs, TheFirstKeysShowTheGroupsOfTheirBlocks) {
  ShowKeysAndSensors("127.0.122.22");
  for (int address : {10, 20}) {
    SCOPED_TRACE(address);
    TfSkerryBaseGUI* form = OpenUnit(address);
    ASSERT_NE(form, nullptr);
    auto* key1 = form->findChild<QComboBox*>("cmbKey1Group");
    auto* key2 = form->findChild<QComboBox*>("cmbKey2Group");
    ASSERT_TRUE(key1 && key2);
    EXPECT_EQ(key1->currentText().toStdString(), "Office");
    EXPECT_EQ(key2->currentText().toStdString(), "Corridor");
    QPointer<QWidget> open = form;
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !open || !open->isVisible(); }));
  }
}

// A save after one edit writes the unit's lists at the lengths the unit
// gave them, though the model holds more entries: the door keys' block
// groups without the brightness group they have no room for, the wireless
// keys' output groups for the one output the unit has.
struct TListCase {
  const char* Unit;
  const char* Server;
  int Network;
  int Address;
  const char* Combo;
  const char* Choice;
  std::vector<std::pair<const char*, const char*>> Lists;
};

class SampleUnitListLengths : public SampleUnitDialogs, public ::testing::WithParamInterface<TListCase> {};

TEST_P(SampleUnitListLengths, ASaveWritesTheUnitsListsAtTheLengthsRead) {
  const TListCase& c = GetParam();
  FUnits = OpenUnitsNode(c.Server, "", "Network (" + std::to_string(c.Network) + ")");
  ASSERT_NE(FUnits, nullptr);
  TfSkerryBaseGUI* form = OpenUnit(c.Address);
  ASSERT_NE(form, nullptr);
  auto* combo = form->findChild<QComboBox*>(c.Combo);
  ASSERT_NE(combo, nullptr);
  ShowPageOf(combo);
  ASSERT_TRUE(Choose(combo, c.Choice)) << combo->currentText().toStdString();
  SaveAndClose(form, c.Address);
  for (const auto& [name, expected] : c.Lists) {
    SCOPED_TRACE(name);
    const std::string onTheBus = sim->UnitParameter("HOME", c.Network, c.Address, name).value_or("(none)");
    const std::string inTheDatabase = sim->DbUnitParameter("HOME", c.Network, c.Address, name).value_or("(none)");
    EXPECT_TRUE(SameParameterValue(onTheBus, expected)) << onTheBus;
    EXPECT_TRUE(SameParameterValue(inTheDatabase, expected)) << inTheDatabase;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DoorAndWirelessKeys, SampleUnitListLengths,
    ::testing::Values(TListCase{"DoorKeys", "127.0.122.23", 250, 10, "cmbKey1Group", "<Unused>",
                                {{"GroupAddress", "255 2 255 255"}, {"BlockAllocation", "1 2 4 8"}}},
                      TListCase{"WirelessKeys", "127.0.122.24", 252, 10, "cmbChannelGroup", "Kitchen",
                                {{"OutputGroup", "11"}}}),
    [](const ::testing::TestParamInfo<TListCase>& Info) { return std::string(Info.param.Unit); });

// The wireless keys open on their outputs, each text of the page whole.
TEST_F(SampleUnitDialogs, TheWirelessKeysOpenOnTheirOutputsWithEveryTextWhole) {
  FUnits = OpenUnitsNode("127.0.122.25", "", "Network (252)");
  ASSERT_NE(FUnits, nullptr);
  TfSkerryBaseGUI* form = OpenUnit(10);
  ASSERT_NE(form, nullptr);
  QWidget* page = form->pcMain->currentWidget();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->currentIndex()).remove('&').toStdString(), "Outputs");
  std::vector<std::string> faults = LayoutFaults(form);
  for (const std::string& f : CutChoosers(form)) faults.push_back(f);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  QPointer<QWidget> open = form;
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  WaitUntil([&] { return !open || !open->isVisible(); });
}

// The sample with the label keys recorded but not on the bus.
std::string LabelKeysOnlyInTheDatabase() {
  std::ifstream file(SampleFixturePath());
  std::ostringstream fixture;
  bool inKeysAndSensors = false;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("network ", 0) == 0) inKeysAndSensors = line.rfind("network 250 ", 0) == 0;
    if (inKeysAndSensors && line.rfind("unit 12 ", 0) == 0) line += " live=no";
    fixture << line << "\n";
  }
  return fixture.str();
}

// The label keys' Clear Labels names the unit by the name the user gave it,
// not by the program's name for its kind: in the question on the bus, and in
// the notice that a unit only in the database keeps its labels.
struct TClearLabelsCase {
  const char* Where;
  const char* Server;
  bool OnTheBus;
  const char* Says;
};

class SampleClearLabels : public SampleUnitDialogs, public ::testing::WithParamInterface<TClearLabelsCase> {};

TEST_P(SampleClearLabels, NamesTheUnitByItsName) {
  const TClearLabelsCase& c = GetParam();
  FUnits = OpenUnitsNode(c.Server, c.OnTheBus ? std::string() : LabelKeysOnlyInTheDatabase(), "Network (250)");
  ASSERT_NE(FUnits, nullptr);
  TfSkerryBaseGUI* form = OpenUnit(12);
  ASSERT_NE(form, nullptr);
  ShowPageOf(form->tsStatus);
  QPushButton* clear = nullptr;
  for (QPushButton* b : form->tsStatus->findChildren<QPushButton*>())
    if (b->text().remove('&') == "Clear Labels") clear = b;
  ASSERT_NE(clear, nullptr);
  const size_t asked = dialogs.MessageBoxes().size();
  dialogs.AnswerNext(mbNo);
  QTest::mouseClick(clear, Qt::LeftButton);
  ASSERT_EQ(dialogs.MessageBoxes().size(), asked + 1);
  const std::string text = dialogs.MessageBoxes().back().Text;
  EXPECT_NE(text.find(c.Says), std::string::npos) << text;
  EXPECT_NE(text.find("\"Label keys\" at address 12"), std::string::npos) << text;
  EXPECT_EQ(text.find("TPADL5"), std::string::npos) << text;
  QPointer<QWidget> open = form;
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return !open || !open->isVisible(); }));
}

INSTANTIATE_TEST_SUITE_P(LabelKeys, SampleClearLabels,
                         ::testing::Values(TClearLabelsCase{"OnTheBus", "127.0.122.21", true, "Clear every label"},
                                           TClearLabelsCase{"OnlyInTheDatabase", "127.0.122.26", false,
                                                            "only in the database"}),
                         [](const ::testing::TestParamInfo<TClearLabelsCase>& Info) {
                           return std::string(Info.param.Where);
                         });

}  // namespace
