// The units of a network in the explorer and their dialogs, against the
// simulator: the "Units" node and its list, the unit rows and commands,
// opening a unit as a user does, the unit dialog's sessions, saving and its
// common pages. No unit family with a dialog is part of the shell, so a
// small test family (a node manager whose director shows the base form)
// stands in for one; the views of other work (physical units view, new
// address, transfer, add units) are recording fakes behind their seams.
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
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "QVA_Registry.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoLearnUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TRegistry.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitViewSeams.h"
#include "TFlashEdit.h"

namespace {

constexpr const char* TestUnitType = "TSTU1";

// The stand-in unit family: its dialog is the base form.
class TddTestUnit : public TddKelvoUnit {
  QVA_CLASS(TddTestUnit, TddKelvoUnit)
public:
  void Initialise() override {
    TddKelvoUnit::Initialise();
    if (Flag || Form) return;
    auto* form = amgSkerry()->CreateForm<TfSkerryBaseGUI>();
    Form = form;
    form->SetData(GetKelvoUnit());
  }
};

class TnmTestUnit : public TnmKelvoUnit {
  QVA_CLASS(TnmTestUnit, TnmKelvoUnit)
public:
  TnmTestUnit() { DirectorClass = TddTestUnit::StaticClass(); }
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

std::string Fixture(const char* Interface = "running") {
  return std::string("catalogue TSTU1 spec=tstu1.spec groups=12 family=Test "
                     "category=\"Input Units;HideInCatalog=true\" catalog=5000TS description=\"Test unit\"\n"
                     "project HOME status=loaded\n"
                     "network 254 tag=\"Local Network\" state=ok interface=") +
         Interface +
         " itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "group 1 tag=Kitchen\n"
         "group 2 tag=Hall\n"
         "group 3 tag=Porch\n"
         "group 255 tag=\"<Unused>\"\n"
         "unit 12 type=TSTU1 fw=1.0 serial=1048575.4095 name=KITCHEN tag=Kitchen\n"
         "param Application=56 255\n"
         "param GroupAddress=1 2 3\n"
         "param Project=HOME\n"
         "param Burden=0\n"
         "unit 20 type=TSTU1 fw=1.0 serial=20.20 name=HALL tag=Hall live=no\n"
         "param Application=56 255\n"
         "param Project=HOME\n"
         "unit 30 type=TSTU1 fw=1.0 serial=30.30 name=PORCH tag=Porch live=no\n"
         "param Application=56 255\n"
         "param Project=HOME\n";
}

class UnitsExplorer : public TMainWindowSiteTest {
protected:
  void SetUp() override {
    TMainWindowSiteTest::SetUp();
    if (UnitNodeManagerFactory().IndexOf(TestUnitType) < 0)
      UnitNodeManagerFactory().RegisterNodeManager(TestUnitType, TnmTestUnit::StaticClass());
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
  QTreeWidgetItem* Row(int Address) {
    const QString address = QString::fromStdString(TnmKelvoUnit::AddressText(Address));
    for (int i = 0; i < List()->topLevelItemCount(); ++i)
      if (List()->topLevelItem(i)->text(2) == address) return List()->topLevelItem(i);
    return nullptr;
  }
  TKELVOUnit* DatabaseUnit(int Address) { return Network->Units->UnitByAddress(Address); }
  // The unit on the bus at Address, of the test type, as a scan leaves it.
  TKELVOUnit* AddPhysicalUnit(int Address, const std::string& Type = TestUnitType) {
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
    const QPoint at = List()->visualItemRect(Item).center();
    // The first click of a double click presses the row, as a hand does.
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  }
  TddKelvoUnit* OpenDialogOf(TKELVOUnit* Unit) {
    return dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(Unit));
  }
  // Opens the unit's dialog from its row as a user does.
  TfSkerryBaseGUI* OpenFromRow(int Address) {
    QTreeWidgetItem* row = Row(Address);
    if (!row) return nullptr;
    DoubleClick(row);
    TddKelvoUnit* d = OpenDialogOf(DatabaseUnit(Address));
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
  bool DatabaseSessionOpen() {
    for (const marlosim::Lock& l : sim->Locks())
      if (l.Database) return true;
    return false;
  }

  QTreeWidgetItem* UnitsNode = nullptr;
  TKelvoNetwork* Network = nullptr;
  TUnitViewSeams FSavedSeams;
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
  EXPECT_EQ(row->text(0), "TSTU1 - Test unit");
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

TEST_F(UnitsExplorer, ReinstallWithNothingAtAddress255AndAFailedScanReportsBoth) {
  ASSERT_NE(OpenUnits("127.0.6.3"), nullptr);
  sim->OverrideReply("^net syncnew", {"[{id}] 408 Operation failed: Installation MMI failure"});
  auto* manager = dynamic_cast<TnmKelvoUnit*>(Explorer()->NodeManagerOf(Row(20)));
  ASSERT_NE(manager, nullptr);
  manager->OnReinstallUnit();
  EXPECT_EQ(Messages(), (std::vector<int>{22945, 45121}));
  EXPECT_GE(IndexOf(Commands(), "^net syncnew .* 255"), 0) << Joined(Commands());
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
  EXPECT_EQ(std::vector<int>(asked.Addresses.begin(), asked.Addresses.begin() + 4), (std::vector<int>{0, 4, 5, 6}));
  EXPECT_EQ(asked.Chosen, 0);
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
// Opening a unit as a user does

TEST_F(UnitsExplorer, ADoubleClickOpensTheDatabaseUnitInADatabaseSessionAndCancelEndsIt) {
  ASSERT_NE(OpenUnits("127.0.6.4"), nullptr);
  TfSkerryBaseGUI* form = OpenFromRow(12);
  ASSERT_NE(form, nullptr) << Joined(Commands()) << ::testing::PrintToString(Messages());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(DatabaseSessionOpen());
  ASSERT_EQ(sim->Sessions().size(), 1u);
  EXPECT_FALSE(sim->Sessions()[0].ReadOnly);
  EXPECT_EQ(form->windowTitle(), "TSTU1 - Unit in Database at Address 12 (no matching unit on Network)");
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

TEST_F(UnitsExplorer, EnterThePopupsEditAndTheContextToolbarOpenTheUnitToo) {
  ASSERT_NE(OpenUnits("127.0.6.5"), nullptr);
  TKELVOUnit* unit = DatabaseUnit(20);
  List()->setFocus();
  List()->setCurrentItem(Row(20));
  QTest::keyClick(List(), Qt::Key_Return);
  TddKelvoUnit* opened = OpenDialogOf(unit);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->Form->isVisible());
  QTest::mouseClick(opened->BaseForm()->btnCancel, Qt::LeftButton);
  EXPECT_EQ(OpenDialogOf(unit), nullptr);

  // The popup's edit entry and its toolbar copy run the dialog modally.
  int shown = 0;
  auto closeWhenShown = [&] {
    WhenModal<TfSkerryBaseGUI>([&](TfSkerryBaseGUI* form) {
      ++shown;
      EXPECT_EQ(form->GetData(), unit);
      QTest::mouseClick(form->btnCancel, Qt::LeftButton);
    });
  };
  List()->setCurrentItem(Row(30));
  List()->setCurrentItem(Row(20));
  QAction* edit = nullptr;
  for (QAction* a : Explorer()->ListPopup->actions())
    if (a->text() == "Edit Unit") edit = a;
  ASSERT_NE(edit, nullptr);
  closeWhenShown();
  edit->trigger();
  EXPECT_EQ(shown, 1);
  QAction* button = Explorer()->ToolbarButtonByCaption("Edit Unit");
  ASSERT_NE(button, nullptr);
  closeWhenShown();
  button->trigger();
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(sim->Sessions().empty());
}

TEST_F(UnitsExplorer, ThePhysicalTwinOpenForEditingMakesTheDatabaseUnitReadOnlyOrNotOpenAtAll) {
  ASSERT_NE(OpenUnits("127.0.6.6"), nullptr);
  TKELVOUnit* physical = AddPhysicalUnit(12);
  amgSkerry()->RenderNodeManagerNonManagedModification(physical, TddTestUnit::StaticClass());
  TddKelvoUnit* twin = OpenDialogOf(physical);
  ASSERT_NE(twin, nullptr);
  ASSERT_TRUE(physical->GetIsInProgrammingSession());
  const size_t sessions = sim->Sessions().size();

  dialogs.AnswerNextErrorDialog(2);  // 3164: No
  DoubleClick(Row(12));
  EXPECT_EQ(Messages(), std::vector<int>{3164});
  EXPECT_EQ(OpenDialogOf(DatabaseUnit(12)), nullptr);
  EXPECT_EQ(amgSkerry()->UnManagedDirectorsCount(), 1);
  EXPECT_EQ(sim->Sessions().size(), sessions);
  EXPECT_FALSE(DatabaseSessionOpen());

  dialogs.AnswerNextErrorDialog(1);  // 3164: Yes
  TfSkerryBaseGUI* form = OpenFromRow(12);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(DatabaseUnit(12)->ReadOnlyProgramming);
  EXPECT_FALSE(form->btnOk->isEnabled());
  EXPECT_FALSE(form->btnApply->isEnabled());
  EXPECT_FALSE(DatabaseSessionOpen());
  sim->ClearReceivedLines();
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  EXPECT_EQ(IndexOf(Commands(), "^pp unlock"), -1) << Joined(Commands());
  QTest::mouseClick(twin->BaseForm()->btnCancel, Qt::LeftButton);
  EXPECT_TRUE(sim->Sessions().empty());
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(UnitsExplorer, CancelInSaveLocationKeepsTheDialogAndSendsNothing) {
  ASSERT_NE(OpenUnits("127.0.6.7"), nullptr);
  TfSkerryBaseGUI* form = OpenFromRow(12);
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
  TfSkerryBaseGUI* form = OpenFromRow(12);
  ASSERT_NE(form, nullptr);
  TKELVOUnit* unit = DatabaseUnit(12);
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
  TfSkerryBaseGUI* form = OpenFromRow(12);
  ASSERT_NE(form, nullptr);
  sim->OverrideReply("^pp save", {"[{id}] 408 Operation failed: Unit save failed"});
  WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) { QTest::mouseClick(save->btnOK, Qt::LeftButton); });
  QTest::mouseClick(form->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(Messages(), std::vector<int>{20037});
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Unit Failed to Save to the Database");
  EXPECT_EQ(OpenDialogOf(DatabaseUnit(12)), dynamic_cast<TddKelvoUnit*>(amgSkerry()->Directors.at(0)));
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->btnOk->isEnabled());
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

TEST_F(UnitsExplorer, ABurdenChangeShowsItsProgressInTenthsOverAtLeastOnePointEightSeconds) {
  ASSERT_NE(OpenUnits("127.0.6.10"), nullptr);
  TKELVOUnit* physical = AddPhysicalUnit(12);
  amgSkerry()->RenderNodeManagerNonManagedModification(physical, TddTestUnit::StaticClass());
  TddKelvoUnit* opened = OpenDialogOf(physical);
  ASSERT_NE(opened, nullptr);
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

TEST_F(UnitsExplorer, APhysicalUnitThatDoesNotAnswerTheSyncShowsTheFailedLoadAndUpdateStatus) {
  ASSERT_NE(OpenUnits("127.0.6.11"), nullptr);
  TKELVOUnit* physical = AddPhysicalUnit(12);
  amgSkerry()->RenderNodeManagerNonManagedModification(physical, TddTestUnit::StaticClass());
  TddKelvoUnit* opened = OpenDialogOf(physical);
  ASSERT_NE(opened, nullptr);
  TfSkerryBaseGUI* form = opened->BaseForm();
  EXPECT_EQ(form->windowTitle(), "TSTU1 - Unit on Network at Address 12");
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
  TfSkerryBaseGUI* form = OpenFromRow(20);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "TSTU1 - Unit in Database at Address 20 (Network not open)");
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

}  // namespace
