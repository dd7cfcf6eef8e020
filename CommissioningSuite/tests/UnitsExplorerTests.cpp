// The units of a network in the explorer and their dialogs, against the
// simulator: the "Units" node and its list, the unit rows and commands, what
// the mouse and keys reach on the program's own start-up registrations, the
// unit dialog's sessions, saving and its common pages. No unit family has a
// dialog yet, so the dialog tests open a unit as a family's code does: a
// director whose form is the base form, handed to the application manager
// by the test itself. The views of other work (physical units view, new
// address, transfer, add units) are recording fakes behind their seams.
#include <chrono>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QVA_MainThread.h"
#include "QVA_DirectorAfterFreed.h"
#include "CaughtExceptionTestSupport.h"
#include "MainProgramTestSupport.h"
#include "ProgressWatcherSupport.h"
#include "RowClickSupport.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoLearnUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TRegistry.h"
#include "QVA_TStringList.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"
#include "QVA_TfrmSoftwareLabel.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TnmKelvoUnit.h"
#include "TfrmProgressBar.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitViewSeams.h"
#include "TFlashEdit.h"
#include "TQVAApplication.h"
#include "TfrmBarcode.h"

namespace {

// A unit director as a unit family writes one, with the base form as its form.
class TddBaseFormUnit : public TddKelvoUnit {
  QVA_CLASS(TddBaseFormUnit, TddKelvoUnit)
public:
  void Initialise() override {
    TddKelvoUnit::Initialise();
    if (Flag || Form) return;
    auto* form = amgSkerry()->CreateForm<TfSkerryBaseGUI>();
    Form = form;
    form->SetData(GetKelvoUnit());
  }
};

// The physical units view of other work: records what the units node asks.
class TRecordingPhysicalView : public TPhysicalUnitsView {
  QVA_CLASS(TRecordingPhysicalView, TPhysicalUnitsView)
public:
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }
  void BootstrapPhysicalModel() override { Calls().push_back("Bootstrap"); }
  void DisplayUnits() override { Calls().push_back("DisplayUnits"); }
  void SelectUnit(TKELVOUnit* Unit, bool Warning) override {
    Calls().push_back("Select " + std::to_string(Unit->GetAddressAsInteger()) + (Warning ? " warning" : ""));
  }
  void ClearSelection() override { Calls().push_back("ClearSelection"); }
  void OnRescanNetwork(TnmUnits*) override { Calls().push_back("Rescan"); }
};

// Three key input units of a type the program has no dialog for yet.
std::string Fixture(const char* Interface = "running", const std::string& More = std::string()) {
  return std::string("catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput "
                     "category=\"Input Units;HideInCatalog=true\" catalog=5000PM description=\"Key input unit\"\n"
                     "project HOME status=loaded\n"
                     "network 254 tag=\"Local Network\" state=ok interface=") +
         Interface +
         " itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "group 1 tag=Kitchen\n"
         "group 2 tag=Hall\n"
         "group 3 tag=Porch\n"
         "group 255 tag=\"<Unused>\"\n"
         "unit 12 type=PADM4 fw=1.0 serial=1048575.4095 name=KITCHEN tag=Kitchen\n"
         "param Application=56 255\n"
         "param GroupAddress=1 2 3\n"
         "param Project=HOME\n"
         "param Burden=0\n"
         "unit 20 type=PADM4 fw=1.0 serial=20.20 name=HALL tag=Hall live=no\n"
         "param Application=56 255\n"
         "param Project=HOME\n"
         "unit 30 type=PADM4 fw=1.0 serial=30.30 name=PORCH tag=Porch live=no\n"
         "param Application=56 255\n"
         "param Project=HOME\n" +
         More;
}

class UnitsExplorer : public TMainWindowSiteTest {
protected:
  void SetUp() override {
    TMainWindowSiteTest::SetUp();
    TRecordingPhysicalView::Calls().clear();
    FSavedSeams = UnitViewSeams();
    UnitViewSeams().MakePhysicalUnitsView = [] { return new TRecordingPhysicalView(); };
  }
  void TearDown() override {
    UnitViewSeams() = FSavedSeams;
    TMainWindowSiteTest::TearDown();
  }

  // The site on its own simulator, opened down to the units node, which is
  // selected.
  TnmUnits* OpenUnits(const std::string& Address, const std::string& Text = Fixture()) {
    marlosim::Options o;
    o.Address = Address;
    sim = std::make_unique<marlosim::Server>(o);
    sim->LoadFixtureText(Text);
    sim->Start();
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->SetEvents();
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString(Address);
    director->MainForm()->resize(1000, 700);
    director->MainForm()->show();
    QTreeWidgetItem* site = director->AddSiteToTree(director->LocalSite);
    if (!site) return nullptr;
    TExplorerManager* explorer = Explorer();
    explorer->ExpandNode(site);
    QTreeWidgetItem* home = Child(site, "Project - HOME");
    if (!home) return nullptr;
    explorer->ExpandNode(home);
    QTreeWidgetItem* network = Child(home, "Network (254)");
    if (!network) return nullptr;
    explorer->ExpandNode(network);
    UnitsNode = Child(network, "Units (");
    if (!UnitsNode) return nullptr;
    explorer->SelectNode(UnitsNode);
    auto* units = dynamic_cast<TnmUnits*>(explorer->NodeManagerOf(UnitsNode));
    Network = units ? units->GetNetwork() : nullptr;
    sim->ClearReceivedLines();
    return units;
  }
  static QTreeWidgetItem* Child(QTreeWidgetItem* Node, const std::string& Prefix) {
    for (int i = 0; i < Node->childCount(); ++i)
      if (Node->child(i)->text(0).toStdString().rfind(Prefix, 0) == 0) return Node->child(i);
    return nullptr;
  }
  TExplorerManager* Explorer() { return director->Explorer.get(); }
  QTreeWidget* List() { return director->MainForm()->lsvMain; }
  QTreeWidgetItem* Row(int Address) { return UnitRow(List(), Address); }
  TKELVOUnit* DatabaseUnit(int Address) { return Network->Units->UnitByAddress(Address); }
  // The unit on the bus at Address, as a scan leaves it.
  TKELVOUnit* AddPhysicalUnit(int Address, const std::string& Type = "PADM4") {
    TKELVOUnit* unit = Network->PhysicalUnits->Add();
    unit->SetIsPhysicalUnit(true);
    unit->SetUnitType(Type);
    unit->SetFirmwareVersion("1.0");
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    return unit;
  }
  void DoubleClick(QTreeWidgetItem* Item) {
    List()->setCurrentItem(Item);
    const QPoint at = RowClickPoint(List(), Item);
    // The first click of a double click presses the row, as a hand does.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  void ClickRow(int Address) {
    QTreeWidgetItem* row = Row(Address);
    if (!row) return;
    List()->setFocus();
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, RowClickPoint(List(), row));
    QApplication::processEvents();
  }
  // The row's popup entry with this caption, after the row was clicked.
  QAction* RowPopupEntry(int Address, const QString& Caption) {
    if (!Row(Address)) return nullptr;
    ClickRow(Address);
    for (QAction* a : Explorer()->ListPopup->actions())
      if (a->text() == Caption) return a;
    return nullptr;
  }
  // A click on the context toolbar's button with this caption.
  bool ClickToolbar(const std::string& Caption) {
    QAction* action = Explorer()->ToolbarButtonByCaption(Caption);
    QWidget* button = action ? director->MainForm()->tbContext->widgetForAction(action) : nullptr;
    if (!button || !button->isEnabled()) return false;
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return true;
  }
  TddKelvoUnit* OpenDialogOf(TKELVOUnit* Unit) {
    return dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(Unit));
  }
  // Opens the unit's dialog modelessly, as a unit family's code asks the
  // application manager to.
  TfSkerryBaseGUI* OpenDialog(TKELVOUnit* Unit) {
    amgSkerry()->RenderNodeManagerNonManagedModification(Unit, TddBaseFormUnit::StaticClass());
    TddKelvoUnit* d = OpenDialogOf(Unit);
    return d ? d->BaseForm() : nullptr;
  }
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (c != "noop" && c != "get marlo version") out.push_back(c);
    return out;
  }
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
  // A new unit waiting at address 255 takes the place of database unit 20,
  // which is not on the bus: readdressed, then given its programming, which
  // the unit refuses when SaveFails. The messages shown.
  std::vector<int> ReinstallUnit20(const std::string& Address, bool SaveFails) {
    // The spare holds the parameters a transfer writes, as a unit of its
    // type does.
    if (!OpenUnits(Address, Fixture("running", "unit 255 type=PADM4 fw=1.0 serial=255.1 name=SPARE db=no\n"
                                               "param Application=255 255\n"
                                               "param GroupAddress=255 255 255\n"
                                               "param Project=\n"
                                               "param Burden=0\n")))
      return {-1};
    if (SaveFails) sim->OverrideReply("^pp save", {"[{id}] 408 Operation failed: Unit save failed"}, 1);
    QAction* reinstall = RowPopupEntry(20, "Reinstall");
    if (!reinstall) return {-2};
    reinstall->trigger();
    const auto commands = Commands();
    const int moved = IndexOf(commands, "/255 address 20$");
    EXPECT_GE(moved, 0) << Joined(commands);
    EXPECT_GT(IndexOf(commands, "^pp (start|load)", moved), moved) << Joined(commands);
    EXPECT_TRUE(sim->Sessions().empty());
    return NewMessages();
  }
  // The numbers shown since the last call.
  std::vector<int> NewMessages() {
    std::vector<int> all = Messages();
    std::vector<int> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(FSeen, all.size())), all.end());
    FSeen = all.size();
    return fresh;
  }
  bool DatabaseSessionOpen() {
    for (const marlosim::Lock& l : sim->Locks())
      if (l.Database) return true;
    return false;
  }

  QTreeWidgetItem* UnitsNode = nullptr;
  TKelvoNetwork* Network = nullptr;
  TUnitViewSeams FSavedSeams;
  size_t FSeen = 0;
};

const char* Silver = "<FONT color =\"clSilver\">Unused</FONT>";

// ---------------------------------------------------------------------------
// The units node and its rows

TEST_F(UnitsExplorer, TheNodeCountsBothKindsOfUnitAndTheRowsShowWhatAUnitIs) {
  TnmUnits* units = OpenUnits("127.0.6.1");
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(UnitsNode->text(0), "Units (3)");
  EXPECT_EQ(director->MainForm()->lblHeading->text(), "Units in Database (3) - Local Network");
  ASSERT_EQ(List()->topLevelItemCount(), 3);
  // Wired: twelve group columns between the applications and the firmware.
  ASSERT_EQ(List()->columnCount(), 9 + 12 + 1);
  EXPECT_EQ(List()->headerItem()->text(9), "Group 1");
  EXPECT_EQ(List()->headerItem()->text(21), "Firmware");

  QTreeWidgetItem* row = Row(12);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->text(0), "PADM4 - Key input unit");
  EXPECT_EQ(row->text(1), "N/A");
  EXPECT_EQ(row->text(2), "012 (0C)");
  EXPECT_EQ(row->text(3), "KITCHEN");
  EXPECT_EQ(row->text(5), "Input Units");
  EXPECT_EQ(row->text(6), "<FONT color =\"clRed\">No</FONT>");
  EXPECT_EQ(row->text(7), "Lighting");
  EXPECT_EQ(row->text(9), "Kitchen");
  EXPECT_EQ(row->text(10), "Hall");
  EXPECT_EQ(row->text(11), "Porch");
  for (int column = 12; column < 21; ++column) EXPECT_EQ(row->text(column), Silver) << column;
  EXPECT_EQ(row->text(21), "1.0");
  EXPECT_EQ(Row(20)->text(1), "0000 0020 0020");

  for (int a : {12, 40, 41, 42, 43}) AddPhysicalUnit(a);
  units->UpdateNode();
  EXPECT_EQ(UnitsNode->text(0), "Units (3/5)");
  // A physical twin at the same address makes the unit exist on the network.
  Explorer()->NodeManagerOf(Row(12))->UpdateItem();
  EXPECT_EQ(Row(12)->text(6), "Yes");
}

TEST(UnitsNode, AWirelessNetworkHasEighteenGroupColumns) {
  TMarloWorkSpace workspace;
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace.Installation);
  ASSERT_NE(installation, nullptr);
  TKelvoNetwork* network = installation->Projects->Add()->Networks->Add(254);
  TnmUnits units;
  units.SetExplorerObject(network);
  units.UpdateColumnHeaders();
  EXPECT_EQ(units.ListViewHeaderInfo.size(), 9u + 12u + 1u);
  network->Units->Add()->SetUnitType("AQ4");
  units.UpdateColumnHeaders();
  ASSERT_EQ(units.ListViewHeaderInfo.size(), 9u + 18u + 1u);
  EXPECT_EQ(units.ListViewHeaderInfo[26].Caption, "Group 18");
  units.SetExplorerObject(nullptr);
}

class SecondPanelHeight : public TRegistryFolderTest {};

TEST_F(SecondPanelHeight, IsReadWithinTwentyToNinetyFiveAndStoredWithTwoDecimals) {
  EXPECT_EQ(TnmUnits::StoredSecondPanelHeight(), 50.0);
  const std::string key = TnmUnits::SecondPanelRegistryKey() + "frmSkerryMain";
  auto store = [&](const char* Value) {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(key, true));
    reg.WriteString("SecondPanelHeightPercentage", Value);
  };
  auto stored = [&] {
    TRegistry reg(HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.OpenKey(key, false));
    return reg.ReadString("SecondPanelHeightPercentage");
  };
  store("10");
  EXPECT_EQ(TnmUnits::StoredSecondPanelHeight(), 20.0);
  store("99.5");
  EXPECT_EQ(TnmUnits::StoredSecondPanelHeight(), 95.0);
  EXPECT_FALSE(TnmUnits::StoreSecondPanelHeight(97));
  EXPECT_EQ(stored(), "99.5");
  EXPECT_FALSE(TnmUnits::StoreSecondPanelHeight(0));
  EXPECT_TRUE(TnmUnits::StoreSecondPanelHeight(50));
  EXPECT_EQ(stored(), "50.00");
  EXPECT_EQ(TnmUnits::StoredSecondPanelHeight(), 50.0);
}

TEST_F(UnitsExplorer, DeletingTheLastRowDeletesThroughTheServerAndSelectsTheNewLastRow) {
  ASSERT_NE(OpenUnits("127.0.6.2"), nullptr);
  List()->setFocus();
  QTreeWidgetItem* last = List()->topLevelItem(2);
  ASSERT_EQ(last->text(2), "030 (1E)");
  List()->setCurrentItem(last);
  const std::string oid = DatabaseUnit(30)->GetOID();
  dialogs.AnswerNextErrorDialog(1);  // 2011 "Delete Selected Unit?": Yes
  QAction* remove = nullptr;
  for (QAction* a : Explorer()->ListPopup->actions())
    if (a->text() == "Delete Unit") remove = a;
  ASSERT_NE(remove, nullptr);
  remove->trigger();
  ASSERT_EQ(Messages(), std::vector<int>{2011});
  EXPECT_EQ(Network->Units->UnitByAddress(30), nullptr);
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(List()->currentItem(), List()->topLevelItem(1));
  const auto commands = Commands();
  const int deleted = IndexOf(commands, "^DBDelete !" + oid);
  EXPECT_GE(deleted, 0) << Joined(commands);
  EXPECT_GT(IndexOf(commands, "^project save HOME", deleted), deleted) << Joined(commands);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/30", "UnitType"), std::nullopt);
}

TEST_F(UnitsExplorer, ADeleteTheServerRefusesLeavesTheUnitAsItWasAndSaysSo) {
  ASSERT_NE(OpenUnits("127.0.29.20"), nullptr);
  List()->setFocus();
  List()->setCurrentItem(Row(30));
  TKELVOUnit* porch = DatabaseUnit(30);
  sim->OverrideReply("^DBDelete", {"[{id}] 408 Operation failed: record is locked"});
  dialogs.AnswerNextErrorDialog(1);  // 2011 "Delete Selected Unit?": Yes
  QAction* remove = nullptr;
  for (QAction* a : Explorer()->ListPopup->actions())
    if (a->text() == "Delete Unit") remove = a;
  ASSERT_NE(remove, nullptr);
  remove->trigger();
  QApplication::processEvents();

  ASSERT_EQ(DatabaseUnit(30), porch);
  EXPECT_EQ(porch->GetUnitType(), "PADM4");
  EXPECT_NE(Row(30), nullptr);
  EXPECT_EQ(List()->topLevelItemCount(), 3);
  const auto commands = Commands();
  EXPECT_GE(IndexOf(commands, "^DBDelete !" + porch->GetOID()), 0) << Joined(commands);
  EXPECT_EQ(IndexOf(commands, "^project save"), -1) << Joined(commands);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/30", "UnitType"), std::optional<std::string>("PADM4"));
  ASSERT_FALSE(dialogs.MessageBoxes().empty());
  EXPECT_NE(dialogs.MessageBoxes().back().Text.find("could not be deleted"), std::string::npos);
  EXPECT_TRUE(dialogs.ReportDialogs().empty());
}

TEST_F(UnitsExplorer, ReinstallWithNothingAtAddress255AndAFailedScanReportsBoth) {
  ASSERT_NE(OpenUnits("127.0.6.3"), nullptr);
  sim->OverrideReply("^net syncnew", {"[{id}] 408 Operation failed: Installation MMI failure"});
  auto* manager = dynamic_cast<TnmKelvoUnit*>(Explorer()->NodeManagerOf(Row(20)));
  ASSERT_NE(manager, nullptr);
  manager->OnReinstallUnit();
  EXPECT_EQ(Messages(), (std::vector<int>{22945, 45121}));
  EXPECT_GE(IndexOf(Commands(), "^net syncnew .* 255"), 0) << Joined(Commands());
}

// Two database records at one address are both listed, each marked as the
// address conflict it is; the other rows read as before.
TEST_F(UnitsExplorer, TwoRecordsAtOneAddressAreBothListedAsAConflict) {
  ASSERT_NE(OpenUnits("127.0.31.21", Fixture("running", "unit 20 type=PADM4 fw=1.0 serial=21.21 name=HALLTWO "
                                                        "tag=HallTwo live=no\n"
                                                        "param Application=56 255\n"
                                                        "param Project=HOME\n")),
            nullptr);
  std::vector<std::string> twenty;
  for (int i = 0; i < List()->topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = List()->topLevelItem(i);
    const std::string caption = row->text(0).toStdString();
    const bool conflict = caption.find("Unit Address Conflict - PADM4") != std::string::npos;
    if (row->text(2).startsWith("020")) {
      twenty.push_back(row->text(4).toStdString());
      EXPECT_TRUE(conflict) << caption;
    } else {
      EXPECT_FALSE(conflict) << caption;
    }
  }
  std::sort(twenty.begin(), twenty.end());
  EXPECT_EQ(twenty, (std::vector<std::string>{"Hall", "HallTwo"}));
}

// The unit waiting at 255 takes address 20 and the database unit's
// programming, and only then is the installation said to be done.
TEST_F(UnitsExplorer, ReinstallSaysTheNewUnitIsInstalledOnceItHoldsTheProgramming) {
  EXPECT_EQ(ReinstallUnit20("127.0.28.52", false), (std::vector<int>{8122, 45125})) << Joined(Commands());
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 20, "UnitName").value_or("(none)"), "HALL");
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 255, "UnitName"), std::nullopt);
}

TEST_F(UnitsExplorer, ReinstallReportsOnlyTheFailureWhenTheTransferFails) {
  EXPECT_EQ(ReinstallUnit20("127.0.28.51", true), std::vector<int>{45127});
  // The failure names the server's reason beside the program's words.
  ASSERT_FALSE(dialogs.ErrorDialogs().empty());
  const TErrorDialogRequest failed = dialogs.ErrorDialogs().back();
  ASSERT_EQ(failed.BulletLines.size(), 1u) << failed.MessageText;
  EXPECT_FALSE(failed.BulletLines[0].empty()) << failed.MessageText;
}

TEST(UnitRows, ReaddressOffersFreeAddressesAndThoseOfTheSameModelOnly) {
  TMarloWorkSpace workspace;
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace.Installation);
  ASSERT_NE(installation, nullptr);
  TKelvoNetwork* network = installation->Projects->Add()->Networks->Add(254);
  for (int a : {1, 2}) network->Units->Add()->SetAddressAsInteger(a);
  TKELVOUnit* unit = network->Units->GetItem(0);
  TKelvoLearnUnit* other = NewFlash<TKelvoLearnUnit>(network->GetWorkSpace());
  network->PhysicalUnits->Append(other);
  other->SetAddressAsInteger(3);
  TKELVOUnit* same = network->PhysicalUnits->Add();
  same->SetAddressAsInteger(7);

  TNewAddressRequest asked;
  const TUnitViewSeams saved = UnitViewSeams();
  UnitViewSeams().GetNewAddress = [&](TNewAddressRequest& Request) {
    asked = Request;
    return false;
  };
  TnmKelvoUnit manager;
  manager.SetExplorerObject(unit);
  manager.OnChangeUnitAddress();
  UnitViewSeams() = saved;
  manager.SetExplorerObject(nullptr);
  ASSERT_GE(asked.Addresses.size(), 4u);
  // 0 and 1 are no unit's addresses.
  EXPECT_EQ(std::vector<int>(asked.Addresses.begin(), asked.Addresses.begin() + 4), (std::vector<int>{4, 5, 6, 7}));
  EXPECT_EQ(asked.Chosen, 4);
  EXPECT_FALSE(asked.CoupledUnitAvailable);
  // A physical unit of the same model does not stand in the way.
  EXPECT_NE(std::find(asked.Addresses.begin(), asked.Addresses.end(), 7), asked.Addresses.end());
  EXPECT_EQ(asked.Addresses.back(), 255);
}

TEST(UnitRows, ApplicationTextsAndSerialNumbersAsTheListShowsThem) {
  EXPECT_EQ(TnmKelvoUnit::FormatApplicationDesc("<Unused>"), Silver);
  EXPECT_EQ(TnmKelvoUnit::FormatApplicationDesc("Lighting"), "Lighting");
  EXPECT_EQ(TnmKelvoUnit::AddressText(12), "012 (0C)");
  EXPECT_EQ(TnmKelvoUnit::AddressText(255), "255 (FF)");
}

// ---------------------------------------------------------------------------
// What the mouse and the keys reach

TEST_F(UnitsExplorer, TheMouseAndKeysOnAUnitWithoutADialogReachTheUnitDialogLookup) {
  ASSERT_NE(OpenUnits("127.0.6.4", Fixture("running", "unit 40 type=ERROR fw=1.0 name=FAILED tag=Failed live=no\n")),
            nullptr);
  // A double click and Enter ask the unit dialog lookup; the dialog of the
  // type refuses a unit of a firmware it has no model for and says so; a unit
  // that failed to scan has its own message.
  DoubleClick(Row(12));
  List()->setFocus();
  List()->setCurrentItem(Row(20));
  QTest::keyClick(List(), Qt::Key_Return);
  DoubleClick(Row(40));
  EXPECT_EQ(Messages(), (std::vector<int>{2078, 2078, 20045}));
  // The popup's edit entry and its toolbar copy run the manager's modal
  // edit, which meets the same refusal.
  QAction* edit = RowPopupEntry(20, "Edit Unit");
  ASSERT_NE(edit, nullptr);
  edit->trigger();
  EXPECT_TRUE(ClickToolbar("Edit Unit"));
  EXPECT_EQ(Messages(), (std::vector<int>{2078, 2078, 20045, 2078, 2078}));
  // Nothing was opened or locked on the server.
  EXPECT_EQ(amgSkerry()->UnManagedDirectorsCount(), 0);
  EXPECT_TRUE(sim->Sessions().empty());
  EXPECT_EQ(IndexOf(Commands(), "^pp (lock|start)"), -1) << Joined(Commands());
}

// ---------------------------------------------------------------------------
// The unit dialog

TEST_F(UnitsExplorer, ADatabaseUnitOpensInADatabaseSessionAndCancelEndsIt) {
  ASSERT_NE(OpenUnits("127.0.6.13"), nullptr);
  TfSkerryBaseGUI* form = OpenDialog(DatabaseUnit(12));
  ASSERT_NE(form, nullptr) << Joined(Commands()) << ::testing::PrintToString(Messages());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(DatabaseSessionOpen());
  ASSERT_EQ(sim->Sessions().size(), 1u);
  EXPECT_FALSE(sim->Sessions()[0].ReadOnly);
  EXPECT_EQ(form->windowTitle(), "PADM4 - Unit in Database at Address 12 (no matching unit on Network)");
  // No Help button: OK and Cancel close up to Apply.
  EXPECT_FALSE(form->btnHelp->isVisible());
  EXPECT_EQ(form->btnCancel->x() + 75 + 4, form->btnApply->x());
  EXPECT_EQ(form->btnOk->x() + 75 + 4, form->btnCancel->x());

  // The status page of a unit not on the network, in advanced mode, where
  // the pages show.
  EXPECT_FALSE(form->pcMain->isVisible());
  QTest::mouseClick(form->btnAdvanced, Qt::LeftButton);
  EXPECT_EQ(form->btnAdvanced->text(), "&Simple <<");
  form->pcMain->setCurrentWidget(form->tsStatus);
  auto* status = form->tsStatus->findChild<TfrmStatus*>();
  ASSERT_NE(status, nullptr);
  EXPECT_TRUE(status->isVisible());
  EXPECT_EQ(status->Message(), "Unit not found at this address on network");
  EXPECT_FALSE(status->btnUpdateStatus->isVisibleTo(status));

  // A lower-case letter typed into the part name is stored upper-case.
  form->pcMain->setCurrentWidget(form->tsUnitIdentification);
  TFlashEdit* name = form->IdentificationForm->edtUnitName;
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "de-k");
  form->IdentificationForm->edtTagname->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(name->text(), "DE-K");
  EXPECT_EQ(DatabaseUnit(12)->GetUnitName(), "DE-K");

  sim->ClearReceivedLines();
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();
  // The unit is read back at a pass of its own, once the dialog is freed.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (AfterFreedWorkPending() && std::chrono::steady_clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    TMainThread::Instance().ProcessMessages();
  }
  EXPECT_FALSE(AfterFreedWorkPending());
  EXPECT_EQ(OpenDialogOf(DatabaseUnit(12)), nullptr);
  EXPECT_TRUE(sim->Sessions().empty());
  EXPECT_TRUE(sim->Locks().empty());
  const auto commands = Commands();
  const int unlocked = IndexOf(commands, "^pp unlock");
  ASSERT_GE(unlocked, 0) << Joined(commands);
  EXPECT_GT(IndexOf(commands, "^dbget .*UnitName", unlocked), unlocked) << Joined(commands);
  // The re-read drops the edit that was not saved.
  EXPECT_EQ(DatabaseUnit(12)->GetUnitName(), "KITCHEN");
}

TEST_F(UnitsExplorer, RunModallyTheDialogEndsItsSessionOnce) {
  ASSERT_NE(OpenUnits("127.0.6.14"), nullptr);
  TKELVOUnit* unit = DatabaseUnit(20);
  TddBaseFormUnit modal;
  modal.Mode = TDialogDirector::dmModal;
  modal.FoundationObject = unit;
  bool shown = false;
  WhenModal<TfSkerryBaseGUI>([&](TfSkerryBaseGUI* form) {
    shown = true;
    EXPECT_EQ(form->GetData(), unit);
    EXPECT_TRUE(DatabaseSessionOpen());
    QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  });
  modal.Direct();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(sim->Sessions().empty());
  // The second finish after the form closed finds no session left to end.
  const auto commands = Commands();
  EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                          [](const std::string& c) { return c.rfind("pp unlock", 0) == 0; }),
            1)
      << Joined(commands);
}

TEST_F(UnitsExplorer, ThePhysicalTwinOpenForEditingMakesTheDatabaseUnitReadOnlyOrNotOpenAtAll) {
  ASSERT_NE(OpenUnits("127.0.6.6"), nullptr);
  TKELVOUnit* physical = AddPhysicalUnit(12);
  TfSkerryBaseGUI* twin = OpenDialog(physical);
  ASSERT_NE(twin, nullptr);
  ASSERT_TRUE(physical->GetIsInProgrammingSession());
  const size_t sessions = sim->Sessions().size();

  dialogs.AnswerNextErrorDialog(2);  // 3164: No
  EXPECT_THROW(OpenDialog(DatabaseUnit(12)), EDirectorFailed);
  EXPECT_EQ(Messages(), std::vector<int>{3164});
  EXPECT_EQ(OpenDialogOf(DatabaseUnit(12)), nullptr);
  EXPECT_EQ(amgSkerry()->UnManagedDirectorsCount(), 1);
  EXPECT_EQ(sim->Sessions().size(), sessions);
  EXPECT_FALSE(DatabaseSessionOpen());

  dialogs.AnswerNextErrorDialog(1);  // 3164: Yes
  TfSkerryBaseGUI* form = OpenDialog(DatabaseUnit(12));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(DatabaseUnit(12)->ReadOnlyProgramming);
  EXPECT_FALSE(form->btnOk->isEnabled());
  EXPECT_FALSE(form->btnApply->isEnabled());
  EXPECT_FALSE(DatabaseSessionOpen());
  sim->ClearReceivedLines();
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  EXPECT_EQ(IndexOf(Commands(), "^pp unlock"), -1) << Joined(Commands());
  QTest::mouseClick(twin->btnCancel, Qt::LeftButton);
  EXPECT_TRUE(sim->Sessions().empty());
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(UnitsExplorer, CancelInSaveLocationKeepsTheDialogAndSendsNothing) {
  ASSERT_NE(OpenUnits("127.0.6.7"), nullptr);
  TfSkerryBaseGUI* form = OpenDialog(DatabaseUnit(12));
  ASSERT_NE(form, nullptr);
  sim->ClearReceivedLines();
  bool asked = false;
  WhenModal<TfrmSaveUnit>([&](TfrmSaveUnit* save) {
    asked = true;
    EXPECT_TRUE(save->chkDatabase->isChecked());
    EXPECT_FALSE(save->chkUnit->isEnabled());
    EXPECT_FALSE(save->btnHelp->isVisible());
    QTest::mouseClick(save->btnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->btnOk->isEnabled());
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());
  EXPECT_TRUE(DatabaseSessionOpen());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(UnitsExplorer, AnEmptyPartNameIsRefusedAndAnEmptyTagNameIsSavedAsNEWUNIT) {
  ASSERT_NE(OpenUnits("127.0.6.8"), nullptr);
  TKELVOUnit* unit = DatabaseUnit(12);
  TfSkerryBaseGUI* form = OpenDialog(unit);
  ASSERT_NE(form, nullptr);
  unit->SetUnitName("  ");
  QTest::mouseClick(form->btnApply, Qt::LeftButton);
  ASSERT_EQ(Messages(), std::vector<int>{2066});
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Unit Name cannot be empty");
  EXPECT_TRUE(form->isVisible());

  unit->SetUnitName("KITCHEN");
  unit->TagName->SetAsString("");
  form->IdentificationForm->edtTagname->setText("");
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(unit->TagName->GetAsString(), "NEWUNIT");
  EXPECT_EQ(OpenDialogOf(unit), nullptr);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "TagName"), std::optional<std::string>("NEWUNIT"));
  EXPECT_TRUE(sim->Sessions().empty());
}

TEST_F(UnitsExplorer, AFailedSaveToTheDatabaseKeepsAnOKdDialogOpen) {
  ASSERT_NE(OpenUnits("127.0.6.9"), nullptr);
  TfSkerryBaseGUI* form = OpenDialog(DatabaseUnit(12));
  ASSERT_NE(form, nullptr);
  sim->OverrideReply("^pp save", {"[{id}] 408 Operation failed: Unit save failed"});
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
  EXPECT_NE(dialogs.MessageBoxes()[0].Text.find("Not saved to the Database: 408 Operation failed: Unit save failed"),
            std::string::npos)
      << dialogs.MessageBoxes()[0].Text;
  EXPECT_EQ(OpenDialogOf(DatabaseUnit(12)), dynamic_cast<TddKelvoUnit*>(amgSkerry()->Directors.at(0)));
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->btnOk->isEnabled());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(UnitsExplorer, ABurdenChangeShowsItsProgressInTenthsOverAtLeastOnePointEightSeconds) {
  ASSERT_NE(OpenUnits("127.0.6.10"), nullptr);
  TKELVOUnit* physical = AddPhysicalUnit(12);
  ASSERT_NE(OpenDialog(physical), nullptr);
  TddKelvoUnit* opened = OpenDialogOf(physical);
  std::vector<int> burden;
  opened->OnProgressShown = [&](const std::string& Text, int Percent) {
    if (Text.rfind("Applying Burden change to Network: ", 0) == 0) burden.push_back(Percent);
  };
  physical->SetHasBurden(!physical->LoadedBurden);
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) {
    EXPECT_TRUE(save->chkUnit->isChecked());
    save->chkDatabase->setChecked(false);
    QTest::mouseClick(save->btnOK, Qt::LeftButton);
  });
  QElapsedTimer timer;
  timer.start();
  QTest::mouseClick(opened->BaseForm()->btnOk, Qt::LeftButton);
  EXPECT_GE(timer.elapsed(), 1800);
  EXPECT_EQ(burden, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
  EXPECT_EQ(OpenDialogOf(physical), nullptr);
  EXPECT_TRUE(sim->Sessions().empty());
}

// ---------------------------------------------------------------------------
// The base form

TEST_F(UnitsExplorer, APhysicalUnitThatDoesNotAnswerTheSyncShowsTheFailedLoadAndUpdateStatus) {
  ASSERT_NE(OpenUnits("127.0.6.11"), nullptr);
  TKELVOUnit* physical = AddPhysicalUnit(12);
  TfSkerryBaseGUI* form = OpenDialog(physical);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "PADM4 - Unit on Network at Address 12");
  auto* controller = dynamic_cast<TcdKelvoUnitStatus*>(form->StatusController.get());
  ASSERT_NE(controller, nullptr);
  controller->SetPSyncTimeOut(300);
  sim->DropReply("^do .* [Pp]sync");
  form->pcMain->setCurrentWidget(form->tsStatus);
  EXPECT_EQ(controller->StatusForm->Message(), "Failed to load status parameters from unit");
  EXPECT_TRUE(controller->StatusForm->btnUpdateStatus->isVisibleTo(controller->StatusForm));
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(UnitsExplorer, OnANetworkThatIsNotOpenTheCaptionSaysSo) {
  ASSERT_NE(OpenUnits("127.0.6.12", Fixture("closed")), nullptr);
  TfSkerryBaseGUI* form = OpenDialog(DatabaseUnit(20));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "PADM4 - Unit in Database at Address 20 (Network not open)");
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

// A unit family's form with a page of its own and its own status page.
class TcdOwnStatus : public TcdStatus {
  QVA_CLASS(TcdOwnStatus, TcdStatus)
public:
  QWidget* Page = nullptr;
  TKELVOUnit* Unit = nullptr;
  int Refreshed = 0;
  void Initialise(QWidget* Parent) override { Page = Parent; }
  void SetData(TKELVOUnit* AUnit) override { Unit = AUnit; }
  TKELVOUnit* GetData() override { return Unit; }
  void RefreshData() override { ++Refreshed; }
};

class TfOwnStatusUnitForm : public TfSkerryBaseGUI {
public:
  explicit TfOwnStatusUnitForm(QWidget* Parent = nullptr) : TfSkerryBaseGUI(Parent) {
    tsChannels = new QWidget();
    pcMain->addTab(tsChannels, "Channels");
  }
  void CreateStatusForm() override { StatusController = std::make_unique<TcdOwnStatus>(); }
  QWidget* tsChannels;
};

TEST_F(UnitsExplorer, AFamilysFormGetsItsOwnStatusPageBehindItsOwnPages) {
  TMarloWorkSpace workspace;
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace.Installation);
  ASSERT_NE(installation, nullptr);
  TKELVOUnit* unit = installation->Projects->Add()->Networks->Add(254)->Units->Add();
  // Made by the application manager, as a family's director makes it, and
  // made plainly and given its unit.
  std::unique_ptr<TfOwnStatusUnitForm> made(amgSkerry()->CreateForm<TfOwnStatusUnitForm>());
  auto plain = std::make_unique<TfOwnStatusUnitForm>();
  plain->SetData(unit);
  for (TfOwnStatusUnitForm* form : {made.get(), plain.get()}) {
    auto* own = dynamic_cast<TcdOwnStatus*>(form->StatusController.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->Page, form->tsStatus);
    EXPECT_EQ(form->tsStatus->findChild<TfrmStatus*>(), nullptr);
    const int status = form->pcMain->indexOf(form->tsStatus);
    EXPECT_EQ(status, form->pcMain->count() - 1);
    EXPECT_LT(form->pcMain->indexOf(form->tsChannels), status);
    EXPECT_EQ(form->pcMain->tabText(status), "Stat&us");
    form->pcMain->setCurrentWidget(form->tsStatus);
    EXPECT_EQ(own->Refreshed, 1);
  }
  EXPECT_EQ(dynamic_cast<TcdOwnStatus*>(plain->StatusController.get())->Unit, unit);
}

// ---------------------------------------------------------------------------
// The F10 bar-code scan

TEST_F(UnitsExplorer, F10ScansTheSerialNumberAndFromABoxLabelTheCatalogueNumberToo) {
  ASSERT_NE(OpenUnits("127.0.6.15"), nullptr);
  TfSkerryBaseGUI* form = OpenDialog(DatabaseUnit(12));
  ASSERT_NE(form, nullptr);
  TfrmUnitIdentification* page = form->IdentificationForm;
  // The scanner types into the scan window; a pause ends the scan.
  auto scan = [&](const char* Code) {
    WhenModal<TfrmBarcode>([Code](TfrmBarcode* window) { QTest::keyClicks(window->Edit1, Code); });
    form->activateWindow();
    QTest::keyClick(form->focusWidget() ? form->focusWidget() : form, Qt::Key_F10);
    QApplication::processEvents();
  };
  ASSERT_FALSE(form->pnlAdvanced->isVisibleTo(form));
  // A box label: the catalogue number first, the serial number last.
  scan("K5012      ABCDE000123456789");
  EXPECT_TRUE(form->pnlAdvanced->isVisibleTo(form));
  EXPECT_EQ(form->pcMain->currentWidget(), form->tsUnitIdentification);
  EXPECT_EQ(page->edtSerial->text(), "000123456789");
  EXPECT_EQ(page->edtCatalogNumber->text(), "K5012");
  // The unit's own label holds the serial number alone.
  scan("000987654321");
  EXPECT_EQ(page->edtSerial->text(), "000987654321");
  EXPECT_EQ(page->edtCatalogNumber->text(), "K5012");
  EXPECT_EQ(Messages(), (std::vector<int>{2150, 2150}));
  // A catalogue-number bar code is not a serial number: the label window
  // shows which one to scan, and the fields keep what they hold.
  WhenModal<TfrmSoftwareLabel>([](TfrmSoftwareLabel* label) { QTest::mouseClick(label->btnOK, Qt::LeftButton); });
  scan("9300012345678");
  EXPECT_EQ(page->edtSerial->text(), "000987654321");
  EXPECT_EQ(Messages().size(), 2u);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

// ---------------------------------------------------------------------------
// The unit commands

TEST_F(UnitsExplorer, CopyUnitAddsACopyNamedNEWUNITWithoutSerialNumberAndSelectsIt) {
  ASSERT_NE(OpenUnits("127.0.6.16"), nullptr);
  QAction* copy = RowPopupEntry(12, "Copy Unit");
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());
  ASSERT_EQ(Network->Units->GetCount(), 4);
  TKELVOUnit* added = Network->Units->GetItem(3);
  const int address = added->GetAddressAsInteger();
  EXPECT_NE(address, 12);
  EXPECT_EQ(added->GetUnitType(), "PADM4");
  EXPECT_EQ(added->GetUnitName(), "NEWUNIT");
  ASSERT_NE(Row(address), nullptr);
  EXPECT_EQ(List()->currentItem(), Row(address));
  EXPECT_EQ(Row(address)->text(1), "N/A");
  EXPECT_EQ(Row(address)->text(3), "NEWUNIT");
  const auto commands = Commands();
  const int copied = IndexOf(commands, "^dbcopy ");
  ASSERT_GE(copied, 0) << Joined(commands);
  EXPECT_GT(IndexOf(commands, "^project save HOME", copied), copied) << Joined(commands);
  // The copy's programming went through a database session that is closed.
  EXPECT_GT(IndexOf(commands, "^pp save", copied), copied) << Joined(commands);
  EXPECT_TRUE(sim->Sessions().empty());
  EXPECT_EQ(sim->DbValue("!" + added->GetOID(), "UnitName"), std::optional<std::string>("NEWUNIT"));

  // A copy the server refuses adds nothing.
  sim->OverrideReply("^dbcopy ", {"[{id}] 408 Operation failed: copy refused"}, 1);
  copy = RowPopupEntry(20, "Copy Unit");
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  EXPECT_EQ(Messages(), std::vector<int>{45128});
  EXPECT_EQ(Network->Units->GetCount(), 4);
}

// The server goes away while the copy's first database read waits: the
// user is told, and the unit object made for the copy is not kept (nor
// leaked, which the leak check of the test run would report).
TEST_F(UnitsExplorer, ACopyWhoseFirstDatabaseReadFailsLeavesNothingBehind) {
  ASSERT_NE(OpenUnits("127.0.6.100"), nullptr);
  QAction* copy = RowPopupEntry(12, "Copy Unit");
  ASSERT_NE(copy, nullptr);
  const size_t since = sim->ReceivedLines().size();
  const char* firstRead = "\\]dbget !\\S+/TagName$";
  sim->DropReply("^dbget !\\S+/TagName$", 1);
  std::thread server([&] {
    if (sim->WaitForLine(firstRead, std::chrono::milliseconds(10000), since))
      sim->CloseConnections(marlosim::PortKind::Tls);
  });
  TErrorPathRecorder errors;
  // As the program delivers a click on the popup entry.
  TQVAApplication::GuardedDelivery([&] {
    copy->trigger();
    return true;
  });
  server.join();
  QApplication::processEvents();
  const auto commands = Commands();
  const int copied = IndexOf(commands, "^dbcopy ");
  ASSERT_GE(copied, 0) << Joined(commands);
  EXPECT_GT(IndexOf(commands, "^dbget !\\S+/TagName$", copied), copied) << Joined(commands);
  EXPECT_EQ(IndexOf(commands, "^pp ", copied), -1) << Joined(commands);
  // The lost server is reported, and the failed read is said in words,
  // never as an exception report.
  EXPECT_EQ(Messages(), std::vector<int>{3029});
  EXPECT_TRUE(errors.Reported.empty());
  ASSERT_FALSE(dialogs.MessageBoxes().empty());
  EXPECT_NE(dialogs.MessageBoxes().back().Text.find("connection to the server was lost"), std::string::npos)
      << dialogs.MessageBoxes().back().Text;
  EXPECT_EQ(Network->Units->GetCount(), 3);
  for (int i = 0; i < Network->Units->GetCount(); ++i)
    EXPECT_NE(Network->Units->GetItem(i)->GetUnitName(), "NEWUNIT");
}

TEST_F(UnitsExplorer, UnitToNetworkNeedsTheUnitOnTheNetworkAndNoOpenSession) {
  ASSERT_NE(OpenUnits("127.0.6.17"), nullptr);
  auto transfer = [&](int Address) {
    QAction* entry = RowPopupEntry(Address, "Unit -> Network");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
  };
  // Nothing on the network at that address.
  transfer(12);
  EXPECT_EQ(NewMessages(), std::vector<int>{8123});

  TKELVOUnit* physical = AddPhysicalUnit(12);
  physical->SetUnitName("OLDNAME");
  sim->ClearReceivedLines();
  transfer(12);
  EXPECT_EQ(NewMessages(), std::vector<int>{8122});
  EXPECT_EQ(physical->GetUnitName(), "KITCHEN");
  const auto commands = Commands();
  EXPECT_GE(IndexOf(commands, "^pp save"), 0) << Joined(commands);
  EXPECT_TRUE(sim->Sessions().empty());

  // The database unit open in its dialog holds a session.
  TfSkerryBaseGUI* form = OpenDialog(DatabaseUnit(12));
  ASSERT_NE(form, nullptr);
  transfer(12);
  EXPECT_EQ(NewMessages(), std::vector<int>{8125});
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);

  // A unit that does not take the programming.
  sim->OverrideReply("^pp save", {"[{id}] 408 Operation failed: Unit save failed"}, 1);
  transfer(12);
  EXPECT_EQ(NewMessages(), std::vector<int>{45127});
  EXPECT_TRUE(sim->Sessions().empty());
}

TEST_F(UnitsExplorer, AllToNetworkAndAllToDatabaseGoThroughTheTransferDialog) {
  TnmUnits* units = OpenUnits("127.0.6.18");
  ASSERT_NE(units, nullptr);
  std::vector<std::pair<TKelvoNetwork*, TUnitsTransferType>> asked;
  bool transferred = false;
  UnitViewSeams().TransferUnits = [&](TKelvoNetwork* N, TUnitsTransferType T) {
    asked.emplace_back(N, T);
    return transferred;
  };
  // Nothing transferred: the list stays as it is.
  List()->setCurrentItem(Row(20));
  ASSERT_TRUE(ClickToolbar("All -> Network"));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, Network);
  EXPECT_EQ(asked[0].second, TUnitsTransferType::DatabaseToNetwork);
  EXPECT_EQ(List()->currentItem(), Row(20));
  // A transfer rebuilds the list from the network's units.
  transferred = true;
  ASSERT_TRUE(ClickToolbar("All -> Network"));
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(List()->topLevelItemCount(), 3);
  EXPECT_NE(List()->currentItem(), Row(20));
  // The physical units view asks for the other way.
  EXPECT_TRUE(units->OnAllUnitsToDatabase(nullptr));
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].second, TUnitsTransferType::NetworkToDatabase);
}

TEST_F(UnitsExplorer, GetSerialsCopiesTheSerialNumbersOfMatchingUnitsAndSavesTheProject) {
  TnmUnits* units = OpenUnits("127.0.6.19");
  ASSERT_NE(units, nullptr);
  AddPhysicalUnit(12)->SetSerialNumber("1234.0567");
  AddPhysicalUnit(20)->SetSerialNumber("2222.0333");
  AddPhysicalUnit(30, "OTHER")->SetSerialNumber("3333.0444");
  ASSERT_TRUE(ClickToolbar("Get Serials"));
  EXPECT_EQ(Messages(), std::vector<int>{32088});
  EXPECT_EQ(DatabaseUnit(12)->GetSerialNumber(), "1234.0567");
  EXPECT_EQ(DatabaseUnit(20)->GetSerialNumber(), "2222.0333");
  // Another type at the same address is no match.
  EXPECT_EQ(DatabaseUnit(30)->GetSerialNumber(), "30.30");
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "SerialNumber"), std::optional<std::string>("1234.0567"));
  EXPECT_EQ(sim->DbValue("//HOME/254/p/20", "SerialNumber"), std::optional<std::string>("2222.0333"));
  const auto commands = Commands();
  EXPECT_EQ(IndexOf(commands, "SerialNumber 3333"), -1) << Joined(commands);
  const int last = static_cast<int>(commands.size()) - 1;
  EXPECT_EQ(IndexOf(commands, "^project save HOME", last), last) << Joined(commands);

  // A unit save that fails still leaves the project saved.
  NewMessages();
  sim->OverrideReply("^dbset .*SerialNumber", {"[{id}] 446 Invalid Attribute"});
  sim->ClearReceivedLines();
  EXPECT_ANY_THROW(units->OnGetSerials());
  EXPECT_GE(IndexOf(Commands(), "^project save HOME"), 0) << Joined(Commands());
  EXPECT_TRUE(NewMessages().empty());
  // So does a project save that fails after the serial numbers were written,
  // and nothing says they were all retrieved.
  sim->ClearHooks();
  sim->OverrideReply("^project save", {"[{id}] 408 Operation failed: save refused"});
  EXPECT_ANY_THROW(units->OnGetSerials());
  EXPECT_TRUE(NewMessages().empty());
}

TEST_F(UnitsExplorer, GetSerialsShowsItsProgressAndACancelKeepsTheSerialsWrittenAndSavesTheProject) {
  TnmUnits* units = OpenUnits("127.0.34.3");
  ASSERT_NE(units, nullptr);
  AddPhysicalUnit(12)->SetSerialNumber("1234.0567");
  AddPhysicalUnit(20)->SetSerialNumber("2222.0333");
  // The first unit's write is slow enough to press Cancel during it.
  sim->DelayReply("^dbset .*SerialNumber", std::chrono::milliseconds(300), 1);
  bool otherWindowsBlocked = false;
  TProgressWatcher user([&](TfrmProgressBar* Progress, const std::string& Text) {
    if (Text.find("(1 of 2)") == std::string::npos || !Progress->btnCancel->isEnabled()) return;
    otherWindowsBlocked = Progress->windowModality() == Qt::ApplicationModal;
    QTest::mouseClick(Progress->btnCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(ClickToolbar("Get Serials"));
  user.Stop();
  const std::vector<std::string>& shown = user.Shown;
  EXPECT_TRUE(otherWindowsBlocked);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "SerialNumber"), std::optional<std::string>("1234.0567"));
  EXPECT_EQ(DatabaseUnit(20)->GetSerialNumber(), "20.20");
  const auto commands = Commands();
  EXPECT_EQ(IndexOf(commands, "SerialNumber 2222"), -1) << Joined(commands);
  const int last = static_cast<int>(commands.size()) - 1;
  EXPECT_EQ(IndexOf(commands, "^project save HOME", last), last) << Joined(commands);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "PADM4 at 12 (1 of 2): Writing the serial number"), shown.end())
      << Joined(shown);
}

// Adds units as the add dialog of other work would: made in the network's
// workspace and appended to its database units.
struct TRecordingAddUnits {
  std::vector<std::string> Types;
  int Asked = 0;
  std::vector<TKELVOUnit*> operator()(TKelvoNetwork* Network) {
    ++Asked;
    std::vector<TKELVOUnit*> added;
    int address = 100;
    for (const std::string& type : Types) {
      TKELVOUnit* unit = UnitTypeFactory().GetUnit(type, "1.0");
      unit->SetAddressAsInteger(address++);
      unit->TagName->SetAsString("Added");
      Network->Units->Append(unit);
      added.push_back(unit);
    }
    return added;
  }
};

TEST_F(UnitsExplorer, AddedUnitsGetRowsAndOneAddedUnitHasItsDialogAskedFor) {
  ASSERT_NE(OpenUnits("127.0.6.20"), nullptr);
  TBooleanPreference* autoOpen = SkerryPreferences().AutoInvokeDatabaseUnitDialog;
  const bool saved = autoOpen->Value;
  autoOpen->Value = true;
  auto add = std::make_shared<TRecordingAddUnits>();
  UnitViewSeams().AddUnits = [add](TKelvoNetwork* N) { return (*add)(N); };

  add->Types = {"PADM4"};
  // The Add button serves the units node once a row of its list was clicked.
  ClickRow(12);
  ASSERT_TRUE(ClickToolbar("Add Unit"));
  ASSERT_EQ(add->Asked, 1);
  ASSERT_NE(Row(100), nullptr);
  EXPECT_EQ(List()->currentItem(), Row(100));
  // The one new unit's dialog is asked for; it refuses a unit of a firmware
  // it has no model for.
  EXPECT_EQ(Messages(), std::vector<int>{2078});
  EXPECT_EQ(TRecordingPhysicalView::Calls().back(), "DisplayUnits");

  // Several: the last one that is not a link unit selected, no dialog. (A link
  // unit's row comes with the list as the network's units are listed.)
  add->Types = {"PADM4", "LNKR1F", "PADM4"};
  ASSERT_TRUE(ClickToolbar("Add Unit"));
  EXPECT_NE(Row(100), nullptr);
  ASSERT_NE(Row(102), nullptr);
  EXPECT_EQ(List()->currentItem(), Row(102));
  EXPECT_EQ(Messages(), std::vector<int>{2078});

  // A unit of the wrong kind for the network is refused with its message.
  UnitViewSeams().AddUnits = [](TKelvoNetwork*) -> std::vector<TKELVOUnit*> {
    throw EWirelessUnitOnWiredNetwork("wireless unit");
  };
  ASSERT_TRUE(ClickToolbar("Add Unit"));
  UnitViewSeams().AddUnits = [](TKelvoNetwork*) -> std::vector<TKELVOUnit*> {
    throw EWiredUnitOnWirelessNetwork("wired unit");
  };
  ASSERT_TRUE(ClickToolbar("Add Unit"));
  EXPECT_EQ(Messages(), (std::vector<int>{2078, 32087, 32086}));
  autoOpen->Value = saved;
}

TEST_F(UnitsExplorer, TheDocumentationIsACSVFileOfTheDatabaseUnits) {
  ASSERT_NE(OpenUnits("127.0.6.21"), nullptr);
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "units-doc-6-21";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const auto previous = TBackupFileChooser::SaveAs();
  std::string chosen;
  std::string filter;
  TBackupFileChooser::SaveAs() = [&](const std::string&, const std::string& Filter) {
    filter = Filter;
    return chosen;
  };
  // Cancelled: nothing is written or said.
  ASSERT_TRUE(ClickToolbar("Doc."));
  EXPECT_EQ(filter, "CSV Files (*.csv)|*.CSV");
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // The extension becomes ".CSV".
  chosen = (folder / "network.txt").string();
  ASSERT_TRUE(ClickToolbar("Doc."));
  const std::filesystem::path file = folder / "network.CSV";
  ASSERT_EQ(Messages(), std::vector<int>{32089});
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Documentation saved to " + file.string());
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TStringList expected;
  Network->Units->AsCSV(expected);
  ASSERT_EQ(expected.Count(), 4);
  EXPECT_EQ(text, expected.Text() + "\r\n");
  EXPECT_NE(text.find("12, KITCHEN,PADM4, Lighting,"), std::string::npos) << text;

  // A folder that is not there: no file, and no word of one saved.
  chosen = (folder / "missing" / "network.csv").string();
  ASSERT_TRUE(ClickToolbar("Doc."));
  ASSERT_EQ(Messages(), (std::vector<int>{32089, 2066}));
  EXPECT_NE(dialogs.ErrorDialogs()[1].Text.find("Documentation not saved"), std::string::npos);
  TBackupFileChooser::SaveAs() = previous;
  std::filesystem::remove_all(folder);
}

// A database value the server fails to give stops "Unit -> Network" before
// the unit is written: no blank name or tag reaches the unit or the
// database, and the unit on the bus keeps its name.
TEST_F(UnitsExplorer, UnitToNetworkStopsWhenADatabaseReadFails) {
  ASSERT_NE(OpenUnits("127.0.31.10"), nullptr);
  TKELVOUnit* physical = AddPhysicalUnit(12);
  physical->SetUnitName("OLDNAME");
  for (const std::string name : {"TagName", "UnitName", "SerialNumber"}) {
    SCOPED_TRACE(name);
    NewMessages();
    sim->ClearReceivedLines();
    sim->OverrideReply("^dbget !\\S+/" + name + "$", {"[{id}] 400 Syntax error"}, 1);
    QAction* entry = RowPopupEntry(12, "Unit -> Network");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_EQ(NewMessages(), std::vector<int>{45127});
    const auto commands = Commands();
    const int failed = IndexOf(commands, "^dbget !\\S+/" + name + "$");
    ASSERT_GE(failed, 0) << Joined(commands);
    EXPECT_EQ(IndexOf(commands, "^pp set "), -1) << Joined(commands);
    EXPECT_EQ(IndexOf(commands, "^pp save "), -1) << Joined(commands);
    EXPECT_EQ(IndexOf(commands, "^dbset ", failed), -1) << Joined(commands);
    EXPECT_EQ(physical->GetUnitName(), "OLDNAME");
    EXPECT_TRUE(sim->Sessions().empty());
  }
}

// A value the unit's model cannot take: the message says which unit, which
// parameter and what the server gave, and no dialog stays open.
TEST_F(UnitsExplorer, AParameterFormatErrorNamesTheUnitTheParameterAndTheValue) {
  ASSERT_NE(OpenUnits("127.0.31.11", Fixture("running", "unit 40 type=PADM4 fw=1.0 serial=40.40 name=STAIRS "
                                                        "tag=Stairs live=no\n"
                                                        "param Application=56 255\n"
                                                        "param UnitAddress=4O\n"
                                                        "param Project=HOME\n")),
            nullptr);
  TKELVOUnit* unit = DatabaseUnit(40);
  ASSERT_NE(unit, nullptr);
  // The refused open ends in the caller, as the explorer's own callers
  // catch it, so nothing is left to the process-wide exception handler.
  EXPECT_THROW(OpenDialog(unit), EDirectorFailed);
  const auto shown = dialogs.ErrorDialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().Number, 20042);
  for (const char* part : {"Stairs", "40", "UnitAddress", "4O"})
    EXPECT_NE(shown.back().MessageText.find(part), std::string::npos) << part << " in " << shown.back().MessageText;
  EXPECT_EQ(OpenDialogOf(unit), nullptr);
}

// A parameter list the server leaves unfinished is given up after the
// programming time-out and said by name: the unit, the server and the step,
// with how far the reply came; no dialog stays open.
TEST_F(UnitsExplorer, AnUnfinishedParameterListNamesTheUnitTheServerAndTheStep) {
  ASSERT_NE(OpenUnits("127.0.31.150", Fixture("running", "unit 40 type=PADM4 fw=1.0 serial=40.40 name=STAIRS "
                                                         "tag=Stairs live=no\n"
                                                         "param Application=56 255\n"
                                                         "param UnitAddress=40\n"
                                                         "param Project=HOME\n")),
            nullptr);
  TKELVOUnit* unit = DatabaseUnit(40);
  ASSERT_NE(unit, nullptr);
  sim->OverrideReply("^pp get \\S+ \\*$",
                     {"[{id}] 315-Application=56 255", "[{id}] 315-UnitAddress=40", "[{id}] 315-Project=HOME"}, 1);
  // Caught here as the explorer catches it: left to the process-wide
  // handler it would become a problem report whenever an earlier test in
  // the same process had installed the report handler.
  EXPECT_THROW(OpenDialog(unit), EDirectorFailed);
  const auto shown = dialogs.ErrorDialogs();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().Number, 20044);
  for (const char* part : {"Stairs", "40", "Marlo server stopped answering", "reading a unit's programming", "after 3 "})
    EXPECT_NE(shown.back().MessageText.find(part), std::string::npos) << part << " in " << shown.back().MessageText;
  for (const auto& report : dialogs.ReportDialogs()) ADD_FAILURE() << report.ErrorMessage;
  EXPECT_EQ(OpenDialogOf(unit), nullptr);
}

}  // namespace
