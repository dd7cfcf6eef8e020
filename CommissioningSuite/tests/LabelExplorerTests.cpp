// The label explorers of groups and of whole networks, opened from the
// popups of the explorer tree on labels, groups and units from the
// simulator: their tag panels, saving to the network with the refusals
// collected, the graphic manager behind "Graphics...", and gathering labels
// from the units.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <regex>

#include "MainProgramTestSupport.h"
#include "QVA_TClientGraphicFactory.h"
#include "QVA_TGroupLanguage.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TQMXGraphic.h"
#include "QVA_TfrmLanguageTagQMXExplorer.h"
#include "QVA_TfrmQMXGraphicManager.h"
#include "QVA_TnmNetwork.h"

namespace fs = std::filesystem;

namespace {

// Builds the simulator's script with one loaded project, HOME, and its network 254. Groups is
// spliced in right after the Lighting application, so its group lines belong to application 56
// until it opens an application of its own. The pieces are joined without separators, so each line
// in Groups and Units must end in a newline. The last line puts an index with a single entry on
// the site, which is why "2000=Blank" is the one icon the explorers offer.
std::string Fixture(const std::string& Groups, const std::string& Units = std::string()) {
  return "catalogue PADL5 spec=padl5.spec groups=12 family=KeyInput "
         "category=\"Input Units;HideInCatalog=true\" catalog=5000QMX description=\"Label key unit\"\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
         "language 0 1\n"
         "language 1 English\n"
         "language 202 Chinese\n"
         "application 56 tag=Lighting\n" +
         Groups +
         "group 255 tag=\"<Unused>\"\n"
         "application 255 tag=Unused\n"
         "group 255 tag=\"<Unused>\"\n" +
         Units + "file tag\\HOME-QMXD-index.txt text 2000,Blank,blank.bmp\\n\n";
}

// Each test opens a site of its own through OpenNetwork, OpenNode or OpenGroup, may add units to
// the bus, and then works on the modal explorer inside WithExplorer. What was sent is read back
// with LabelLines, what was reported with Shown.
class LabelExplorers : public TMainWindowSiteTest {
protected:
  void SetUp() override {
    TMainWindowSiteTest::SetUp();
    // The graphic manager reads the master gallery beside the program.
    const fs::path program = FRoot / "program";
    // An ofstream creates no folders, so without this the index below would silently not be
    // written.
    fs::create_directories(program / "Images" / "QMXD");
    // The temporary stream closes at the end of the statement, so the empty index is on disk
    // before the galleries are forgotten. An index that exists but is empty is a different case
    // from a missing one, which has its own test.
    std::ofstream(program / "Images" / "QMXD" / "index.txt") << "";
    SetProgramDataFolder(program.string());
    // The factory is shared by the whole process. It forgets its galleries after the folder has
    // changed, so nothing read from an earlier folder serves this test.
    ClientGraphicFactory().ForgetGalleries();
  }
  // The galleries and the program folder are process-wide, so they are put back here before the
  // base class takes down the site; otherwise they would leak into later tests.
  void TearDown() override {
    ClientGraphicFactory().ForgetGalleries();
    SetProgramDataFolder("");
    TMainWindowSiteTest::TearDown();
  }

  // The network's node of the site on the simulator at Address, expanded.
  QTreeWidgetItem* OpenNetwork(const std::string& Address, const std::string& Text) {
    // Walks down from the site node and returns null as soon as a caption is not found, so callers
    // assert on the result before using it.
    QTreeWidgetItem* node = OpenSite(Address, Text);
    for (const char* caption : {"Project - HOME", "Network (254)"}) {
      if (!node) return nullptr;
      // A node is expanded before its children are searched, here and in OpenNode; the child is
      // looked up in the tree as it stands after that.
      Explorer()->ExpandNode(node);
      node = Child(node, caption);
    }
    if (!node) return nullptr;
    // Remembered for AddUnitOnBus, which therefore has to be called after one of the Open helpers.
    Network = dynamic_cast<TnmNetwork*>(Manager(node))->GetNetwork();
    // The bitmap named by the fixture's index line. It is 62 pixels wide but is sent 64 wide, so
    // its 16 rows make 16 * 64 = 1024 bits, or the 256 hex zeros the first test expects.
    sim->PutFile("tag\\HOME-QMXD-blank.bmp", TMonoBitmap(62, 16).SaveToBitmapFile());
    return node;
  }
  // The node at the end of Path (caption starts) under the network.
  QTreeWidgetItem* OpenNode(const std::string& Address, const std::string& Text, const std::vector<std::string>& Path) {
    // An empty Path gives the network node itself. Since captions are matched by their start,
    // "Applications (" fits whatever follows the bracket.
    QTreeWidgetItem* node = OpenNetwork(Address, Text);
    for (const std::string& caption : Path) {
      if (!node) return nullptr;
      Explorer()->ExpandNode(node);
      node = Child(node, caption);
    }
    return node;
  }
  QTreeWidgetItem* OpenGroup(const std::string& Address, const std::string& Text, const std::string& Group) {
    return OpenNode(Address, Text, {"Applications (", "Lighting", "Groups", Group});
  }
  // A unit as a scan of the bus leaves it.
  void AddUnitOnBus(int Address, const std::string& Type) {
    // The unit goes straight into the network's physical list, with no scan run. This list is what
    // makes saving to the network available in the explorers; a unit line in the fixture is not
    // enough for that.
    TKELVOUnit* unit = Network->PhysicalUnits->Add();
    unit->SetIsPhysicalUnit(true);
    unit->SetUnitType(Type);
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
  }
  // Searches the form afresh on each call. The pointers are good only until the panels are
  // rebuilt, so tests call this again after ClickAdd. They also rely on the order: index 0 is the
  // first language or flavour.
  static std::vector<QFrame*> Panels(QWidget* Form) {
    std::vector<QFrame*> panels;
    for (QFrame* p : Form->findChildren<QFrame*>("pnlTag")) panels.push_back(p);
    return panels;
  }
  static std::vector<std::string> Items(QComboBox* Combo) {
    std::vector<std::string> items;
    for (int i = 0; i < Combo->count(); ++i) items.push_back(Combo->itemText(i).toStdString());
    return items;
  }
  static void Choose(QComboBox* Combo, const std::string& Text) {
    // findText matches the whole text and its case, so "2000" alone would not find "2000=Blank".
    const int index = Combo->findText(QString::fromStdString(Text));
    // A failed ASSERT returns from Choose only; the calling test carries on with the old
    // selection.
    ASSERT_GE(index, 0) << Text;
    Combo->setCurrentIndex(index);
  }
  // The panels are rebuilt once the click is over.
  static void ClickAdd(QWidget* Form, QFrame* Panel) {
    // Counted before the click, so that the wait below has something to compare with. qWaitFor
    // keeps events running, which lets the delayed rebuild happen; after it, Panel must not be
    // used again.
    const size_t before = Panels(Form).size();
    QTest::mouseClick(Panel->findChild<QLabel*>("lblAddFlavour"), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Panels(Form).size() != before; }, 5000));
  }
  std::vector<std::string> LabelLines() {
    std::vector<std::string> lines;
    // The spaces on both sides of LABEL keep out commands that merely contain the word. Tests
    // clear the received lines just before the action they check, so the count covers that action
    // alone.
    for (const std::string& c : sim->ReceivedCommands())
      if (c.find(" LABEL ") != std::string::npos) lines.push_back(c);
    return lines;
  }
  std::vector<const TErrorDialogRequest*> Shown(int Number) {
    // The result points into this copy, so it must live in the fixture and not on the stack. The
    // next call to Shown replaces it and leaves earlier pointers dangling.
    FShown = dialogs.ErrorDialogs();
    std::vector<const TErrorDialogRequest*> found;
    for (const auto& r : FShown)
      if (r.Number == Number) found.push_back(&r);
    return found;
  }
  // Opens the popup entry "QMX Labels" of Node and runs Work on the explorer.
  void WithExplorer(QTreeWidgetItem* Node, std::function<void(TfrmLanguageTagQMXExplorer*)> Work) {
    QAction* labels = PopupEntry(Node, "QMX Labels");
    ASSERT_NE(labels, nullptr);
    bool ran = false;
    // Set up before the trigger, because the trigger does not return until the modal explorer has
    // closed. The lambda captures locals by reference and runs within that call.
    WhenModal<TfrmLanguageTagQMXExplorer>([&](TfrmLanguageTagQMXExplorer* Form) {
      ran = true;
      Work(Form);
      // Work may have closed the form with OK already. If not, also when an ASSERT has left Work
      // early, it is closed here, or the modal loop would never end.
      if (Form->isVisible()) Form->reject();
    });
    labels->trigger();
    // Without this flag, a popup entry that opened no explorer would let a test pass with none of
    // its checks run.
    EXPECT_TRUE(ran);
  }

  // Null until OpenNetwork has found the network node.
  TKelvoNetwork* Network = nullptr;
  // Backing store for the pointers returned by Shown.
  std::vector<TErrorDialogRequest> FShown;
};

TEST_F(LabelExplorers, AGroupsPanelsSaveToTheNetworkAndARefusalIsCollected) {
  QTreeWidgetItem* kitchen =
      OpenGroup("127.0.21.1", Fixture("group 1 tag=Kitchen text=Kitchen\n", "unit 20 type=PADL5 fw=2.0 serial=20.20\n"),
                "Kitchen");
  ASSERT_NE(kitchen, nullptr);
  AddUnitOnBus(20, "PADL5");
  // The pattern is a regular expression, hence the escaped dollar. It hits only the command of the
  // untouched predefined-icon panel, so the two English commands succeed and exactly one refusal
  // is collected.
  sim->OverrideReply("LABEL .* ICON \\$FFFF", {"[{id}] 400 Syntax Error: no such icon"});
  WithExplorer(kitchen, [&](TfrmLanguageTagQMXExplorer* Form) {
    EXPECT_TRUE(Form->chkFooterSaveNetwork->isChecked());
    EXPECT_TRUE(Form->chkFooterSaveNetwork->isEnabled());
    const std::vector<QFrame*> panels = Panels(Form);
    ASSERT_EQ(panels.size(), 2u);
    // One panel per language's flavour: English takes texts and dynamic
    // icons, the predefined-icon language only predefined ones.
    auto* english = panels[0]->findChild<QComboBox*>("cmbTagType");
    EXPECT_EQ(Items(english), (std::vector<std::string>{"Text", "Dynamic Icon"}));
    EXPECT_EQ(panels[0]->findChild<QLineEdit*>("edtTag")->text(), "Kitchen");
    EXPECT_EQ(Items(panels[1]->findChild<QComboBox*>("cmbTagType")), std::vector<std::string>{"Predefined Icon"});
    // The group explorer never offers another flavour.
    for (QFrame* p : panels) EXPECT_TRUE(p->findChild<QLabel*>("lblAddFlavour")->isHidden());

    Choose(english, "Dynamic Icon");
    auto* icons = panels[0]->findChild<QComboBox*>("cmbIcon");
    EXPECT_EQ(Items(icons), std::vector<std::string>{"2000=Blank"});
    Choose(icons, "2000=Blank");
    // Leaves the network as the only target of OK.
    Form->chkFooterSaveDatabase->setChecked(false);
    sim->ClearReceivedLines();
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  });

  const std::vector<std::string> lines = LabelLines();
  // English takes two commands, first the bitmap stored under 2000 and then the ICON command that
  // selects it. Language 202 adds the third, and its refusal comes last without undoing the
  // others.
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  // A white pictogram: 16 rows of 64 clear bits.
  EXPECT_TRUE(std::regex_search(lines[0], std::regex("^LIGHTING LABEL \\S+ 1 1 - F0 DYNAMIC 2000 64 16 10 0{256}$")))
      << lines[0];
  EXPECT_TRUE(std::regex_search(lines[1], std::regex("^LIGHTING LABEL \\S+ 1 1 - F0 ICON 2000$"))) << lines[1];
  EXPECT_TRUE(std::regex_search(lines[2], std::regex("^LIGHTING LABEL \\S+ 202 1 - F0 ICON \\$FFFF$"))) << lines[2];
  const auto errors = Shown(2255);
  ASSERT_EQ(errors.size(), 1u);
  const std::string& text = errors[0]->Text;
  // rfind with position 0 can match only at the very start, so this checks a prefix; the
  // simulator's own words are looked for separately below.
  EXPECT_EQ(text.rfind("The following errors occurred during the QMX operation : \n[NETWORK] Tag Type 'ICON', "
                       "Tag Value '$FFFF',Error : '",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("no such icon"), std::string::npos) << text;
}

TEST_F(LabelExplorers, AnIconGoneFromTheProjectAfterGraphicsIsSentAsAnEmptyTextOnlyWhenTheUserAgrees) {
  QTreeWidgetItem* kitchen = OpenGroup("127.0.21.2", Fixture("group 1 tag=Kitchen text=Kitchen\n"), "Kitchen");
  ASSERT_NE(kitchen, nullptr);
  WithExplorer(kitchen, [&](TfrmLanguageTagQMXExplorer* Form) {
    // No QMX unit on the bus: only the database can be saved to.
    EXPECT_FALSE(Form->chkFooterSaveNetwork->isChecked());
    EXPECT_FALSE(Form->chkFooterSaveNetwork->isEnabled());
    QFrame* english = Panels(Form).at(0);
    Choose(english->findChild<QComboBox*>("cmbTagType"), "Dynamic Icon");
    Choose(english->findChild<QComboBox*>("cmbIcon"), "2000=Blank");
    EXPECT_FALSE(english->findChild<QFrame*>("pnlPreview")->isHidden());

    // "Graphics..." opens the graphic manager on the project, where the icon is deleted.
    bool managed = false;
    // Nested inside the explorer's own modal loop: the manager opens over the explorer, and the
    // click on "Graphics..." returns once it is rejected.
    WhenModal<TfrmQMXGraphicManager>([&](TfrmQMXGraphicManager* Manager) {
      managed = true;
      EXPECT_EQ(Manager->lblProjectName->text(), "(HOME)");
      ASSERT_EQ(Manager->lvProject->topLevelItemCount(), 1);
      Manager->lvProject->topLevelItem(0)->setSelected(true);
      // Answers are queued before the click, since the question is asked while the click is still
      // being handled.
      dialogs.AnswerNext(mbYes);
      QTest::mouseClick(Manager->btnProjectDelete, Qt::LeftButton);
      Manager->reject();
    });
    QTest::mouseClick(Form->btnGraphics, Qt::LeftButton);
    EXPECT_TRUE(managed);

    // The user hears which label has lost its icon; No sends nothing for it.
    sim->ClearReceivedLines();
    // The delete confirmation has been recorded already, so the new question is checked against
    // this count and not against zero.
    const size_t asked = dialogs.MessageBoxes().size();
    dialogs.AnswerNext(mbNo);
    english->findChild<QAction*>("mniSaveToNetwork")->trigger();
    ASSERT_EQ(dialogs.MessageBoxes().size(), asked + 1);
    EXPECT_NE(dialogs.MessageBoxes().back().Text.find("no longer in the project's gallery"), std::string::npos);
    EXPECT_NE(dialogs.MessageBoxes().back().Text.find("English"), std::string::npos)
        << dialogs.MessageBoxes().back().Text;
    EXPECT_EQ(dialogs.MessageBoxes().back().DefaultButton, mbNo);
    EXPECT_TRUE(LabelLines().empty()) << ::testing::PrintToString(LabelLines());
    EXPECT_EQ(english->findChild<QComboBox*>("cmbTagType")->currentText(), "Dynamic Icon");

    // Yes sends it as an empty text.
    dialogs.AnswerNext(mbYes);
    // The panel's own menu entry sends even though the footer's network box is disabled for want
    // of a unit on the bus.
    english->findChild<QAction*>("mniSaveToNetwork")->trigger();
    EXPECT_EQ(english->findChild<QComboBox*>("cmbTagType")->currentText(), "Text");
    EXPECT_EQ(english->findChild<QLineEdit*>("edtTag")->text(), "");
  });
  const std::vector<std::string> lines = LabelLines();
  // The lines were not cleared between No and Yes, so a single line also proves that No sent
  // nothing. The entry sends its own panel only; language 202 stays out.
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
  // The closing anchor proves that nothing follows the last field, which is how an empty text
  // looks on the wire.
  EXPECT_TRUE(std::regex_search(lines[0], std::regex("^LIGHTING LABEL \\S+ 1 1 - F0 0 10$"))) << lines[0];
  EXPECT_TRUE(Shown(2255).empty());
}

// "Graphics..." on a machine whose master gallery has no index yet opens
// the graphic manager on an empty gallery that says why, with no error.
TEST_F(LabelExplorers, GraphicsWithoutAMasterGalleryIndexOpensAnEmptyGalleryWithANote) {
  fs::remove(FRoot / "program" / "Images" / "QMXD" / "index.txt");
  // SetUp forgot the galleries while the index still existed; doing it again after the removal
  // makes sure the missing file is noticed.
  ClientGraphicFactory().ForgetGalleries();
  QTreeWidgetItem* kitchen = OpenGroup("127.0.30.131", Fixture("group 1 tag=Kitchen text=Kitchen\n"), "Kitchen");
  ASSERT_NE(kitchen, nullptr);
  bool managed = false;
  WithExplorer(kitchen, [&](TfrmLanguageTagQMXExplorer* Form) {
    WhenModal<TfrmQMXGraphicManager>([&](TfrmQMXGraphicManager* Manager) {
      managed = true;
      EXPECT_EQ(Manager->lvMaster->topLevelItemCount(), 0);
      EXPECT_TRUE(Manager->lblMasterNote->isVisible());
      EXPECT_TRUE(Manager->lblMasterNote->text().contains("no index file")) << Manager->lblMasterNote->text().toStdString();
      // The project's gallery comes from the site and not from the program folder, so it keeps its
      // one icon.
      EXPECT_EQ(Manager->lvProject->topLevelItemCount(), 1);
      Manager->reject();
    });
    QTest::mouseClick(Form->btnGraphics, Qt::LeftButton);
  });
  EXPECT_TRUE(managed);
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(dialogs.ErrorDialogs().empty()) << dialogs.ErrorDialogs().front().Text;
  EXPECT_TRUE(dialogs.MessageBoxes().empty()) << dialogs.MessageBoxes().front().Text;
}

TEST_F(LabelExplorers, AnActionSelectorsLabelIsSavedToTheDatabase) {
  // The Groups text opens application 202 itself, so Scenes and its level fall under Trigger
  // Control and Lighting stays without groups.
  QTreeWidgetItem* evening = OpenNode(
      "127.0.21.5",
      Fixture("application 202 tag=\"Trigger Control\"\ngroup 5 tag=Scenes\nlevel 3 tag=Evening text=Evening\n"),
      {"Applications (", "Trigger Control", "Trigger Groups", "Scenes", "Action Selectors", "Evening"});
  ASSERT_NE(evening, nullptr);
  WithExplorer(evening, [&](TfrmLanguageTagQMXExplorer* Form) {
    const std::vector<QFrame*> panels = Panels(Form);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0]->findChild<QLabel*>("lblCaption1")->text(), "English");
    auto* text = panels[0]->findChild<QLineEdit*>("edtTag");
    EXPECT_EQ(text->text(), "Evening");
    // Selected first so that typing replaces the old text; otherwise the keys would add to
    // "Evening".
    text->selectAll();
    QTest::keyClicks(text, "Dusk");
    EXPECT_TRUE(Form->chkFooterSaveDatabase->isChecked());
    sim->ClearReceivedLines();
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  });
  const std::vector<std::string> commands = sim->ReceivedCommands();
  // Both words must be in the same command, so a database write of some other value does not pass.
  EXPECT_TRUE(std::any_of(commands.begin(), commands.end(),
                          [](const std::string& c) { return c.find("TagValue") != std::string::npos && c.find("Dusk") != std::string::npos; }))
      << ::testing::PrintToString(commands);
  EXPECT_TRUE(LabelLines().empty()) << "no unit on the bus to send it to";
  EXPECT_TRUE(Shown(2255).empty());
}

TEST_F(LabelExplorers, TheNetworkExplorerGathersFromUnitsAndAddsFlavoursUpToFour) {
  // Unit 20 exists in the database only and unit 21 on the bus only, so gathering has to visit
  // both sources.
  QTreeWidgetItem* network = OpenNetwork(
      "127.0.21.3", Fixture("group 1 tag=\"Kitchen Cabinet\" text=Cabinet\n",
                            "unit 20 type=PADL5 fw=2.0 serial=20.20 live=no\nunit 21 type=PADL5 fw=2.0 serial=21.21 db=no\n"));
  ASSERT_NE(network, nullptr);
  AddUnitOnBus(21, "PADL5");
  WithExplorer(network, [&](TfrmLanguageTagQMXExplorer* Form) {
    // The default language's lighting application; no unused application.
    QTreeWidgetItem* current = Form->trvContext->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0).toStdString().find("Lighting") != std::string::npos, true) << current->text(0).toStdString();
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_EQ(current->parent()->text(0), "English");
    for (int i = 0; i < Form->trvContext->topLevelItemCount(); ++i)
      EXPECT_EQ(Form->trvContext->topLevelItem(i)->childCount(), 1) << "only the lighting application";
    EXPECT_TRUE(Form->chkSaveNetwork->isEnabled());
    EXPECT_EQ(Form->lblDescription->text().indexOf("Note: "), -1);

    // Unfiltered: every group but 255, and the Add link on the last flavour.
    QTest::mouseClick(Form->chkShowQMXGroups, Qt::LeftButton);
    // The click toggles the box, so this also proves that the filter was on to begin with.
    ASSERT_FALSE(Form->chkShowQMXGroups->isChecked());
    std::vector<QFrame*> panels = Panels(Form);
    ASSERT_EQ(panels.size(), 1u);
    auto* caption = panels[0]->findChild<QLabel*>("lblCaption1");
    // Of the 15 characters of "Kitchen Cabinet" the caption keeps 14 and adds two dots; the
    // tooltip holds the full name.
    EXPECT_EQ(caption->text(), "Kitchen Cabine..");
    EXPECT_EQ(caption->toolTip(), "Kitchen Cabinet");
    // Starts with one panel and adds three. Each click goes to the last panel, and the list is
    // fetched again because the rebuild replaces the old frames.
    for (int added = 2; added <= 4; ++added) {
      ASSERT_FALSE(panels.back()->findChild<QLabel*>("lblAddFlavour")->isHidden()) << added;
      ClickAdd(Form, panels.back());
      panels = Panels(Form);
      ASSERT_EQ(panels.size(), size_t(added));
      for (size_t i = 0; i + 1 < panels.size(); ++i)
        EXPECT_TRUE(panels[i]->findChild<QLabel*>("lblAddFlavour")->isHidden()) << "not the last flavour";
    }
    // Flavours 1 to 4: no fifth is offered.
    EXPECT_TRUE(panels.back()->findChild<QLabel*>("lblAddFlavour")->isHidden());
    EXPECT_EQ(panels.back()->findChild<QLabel*>("lblFlavour")->text(), "4");
    // An added flavour starts with the group's text instead of an empty one.
    EXPECT_EQ(panels.back()->findChild<QLineEdit*>("edtTag")->text(), "Cabinet");

    // A text too wide for the unit's screen turns red and shows the warning.
    auto* wide = panels[1]->findChild<QLineEdit*>("edtTag");
    EXPECT_TRUE(Form->lblWidthWarning->isHidden());
    // "Cabinet" has 7 characters and 9 are typed, which would make 16; the limit of 14 lets 7 of
    // them in.
    QTest::keyClicks(wide, "WWWWWWWWW");
    EXPECT_EQ(wide->text(), "CabinetWWWWWWW") << "at most 14 characters";
    EXPECT_EQ(wide->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_FALSE(Form->lblWidthWarning->isHidden());

    // Saved to the network only, the panels stay changed: OK asks again.
    QTest::keyClicks(panels[0]->findChild<QLineEdit*>("edtTag"), "!");
    Form->chkSaveDatabase->setChecked(false);
    sim->ClearReceivedLines();
    QTest::mouseClick(Form->btnSaveLabels, Qt::LeftButton);
    // One command for each of the four flavours, though text was typed in only two of them.
    EXPECT_EQ(LabelLines().size(), 4u) << ::testing::PrintToString(LabelLines());
    // Checked before OK as well, so the question counted below can only come from OK and not from
    // saving.
    EXPECT_TRUE(Shown(22311).empty());
    dialogs.AnswerNextErrorDialog(2);
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
    EXPECT_EQ(Shown(22311).size(), 1u);
  });

  // Gathering: one database unit is a third of the work, the unit on the bus the rest.
  std::vector<int> gathering;
  // Other work reports progress too, so the steps are picked out by their text.
  for (const TProgressStep& step : dialogs.ProgressSteps())
    if (step.Text == "Gathering label information from QMX units in database and network...")
      gathering.push_back(step.Percent);
  // With the bus weighing twice as much as the one database unit, the first part ends at 100 / 3 =
  // 33 percent.
  EXPECT_NE(std::find(gathering.begin(), gathering.end(), 33), gathering.end()) << ::testing::PrintToString(gathering);
  // Must come before back(), which is undefined on an empty vector.
  ASSERT_FALSE(gathering.empty());
  EXPECT_EQ(gathering.back(), 100);
}

TEST_F(LabelExplorers, WithoutUnitsOnTheBusTheNetworkExplorerCannotSaveToTheNetwork) {
  QTreeWidgetItem* network = OpenNetwork("127.0.21.4", Fixture("group 1 tag=Kitchen text=Kitchen\n"));
  ASSERT_NE(network, nullptr);
  WithExplorer(network, [&](TfrmLanguageTagQMXExplorer* Form) {
    EXPECT_FALSE(Form->chkSaveNetwork->isEnabled());
    EXPECT_FALSE(Form->chkSaveNetwork->isChecked());
    EXPECT_EQ(Form->chkSaveNetwork->toolTip(), "Network not available/ready.  Please visit the Units view.");
    EXPECT_TRUE(Form->lblDescription->text().endsWith(
        "\n\nNote: In order to save labels to the network, you must open the Network, visit the Units view and "
        "finally perform a network scan if one is needed."));
    // The group exists in the database, but the filter for groups shown by units is still on here,
    // so it gets no panel.
    EXPECT_TRUE(Panels(Form).empty()) << "no unit shows a label";
  });
}

}  // namespace
