// Converting database units to the types found on the bus, from the
// explorer on the program's own start-up registrations and against the
// simulator: the "Convert Units" dialog of a network's units node, and the
// offer made when a database unit whose twin on the bus differs is opened.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "RowClickSupport.h"
#include "QVA_FlashAttribute.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoUnitConvertion.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TfrmConvertUnits.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"

namespace {

// Every parameter the program writes into a new unit of the type: what the
// server's parameter set of the type holds.
std::string SpecParameters(const std::string& Type) {
  // Type has to be a registered type, as its index goes to GetItem unchecked. The agent is made
  // only so that its attribute list can be read, which is why it is freed once the lines are
  // built.
  TUnitTypeFactory& types = UnitTypeFactory();
  TFlashAgent* agent = MarloAgentFactory().GetFlashAgent(types.GetItem(types.IndexOf(Type))->UnitClass);
  std::string lines;
  TAttributeManager* am = agent->GetAttributeManager();
  // One line comes out for each programmable attribute, in the form "specparam FDRDU4
  // PowerUpDelay=0"; the others are left out.
  for (int i = 0; i < am->GetCount(); ++i)
    if (am->GetItem(i)->Programmable) lines += "specparam " + Type + " " + am->GetItem(i)->GetName() + "=0\n";
  agent->Free();
  return lines;
}

// Dimmers 12, 20 and 40 and key unit 30 in the database; the catalogue
// makes the two dimmer types one parameter set, the relay another.
std::string Fixture() {
  // Units 12, 20 and 40 are of type FDRDN8, and unit 12 has the fullest set of values, because the
  // tests read its parameters back after a conversion. The parameter set is spelled out for FDRDU4
  // alone, the one type the tests convert to.
  return "catalogue FDRDN8 spec=dimmer.spec groups=8 family=Dimmers category=\"Output Units\" catalog=5508D\n"
         "catalogue FDRDU4 spec=dimmer.spec groups=4 family=Dimmers category=\"Output Units\" catalog=5504DU\n"
         "catalogue SWTDN4 spec=relay.spec groups=4 family=Relays category=\"Output Units\" catalog=5504R\n"
         "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput category=\"Input Units\" catalog=5000PM\n" +
         SpecParameters("FDRDU4") +
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "unit 12 type=FDRDN8 fw=2.0 serial=12.12 name=DIMMERA tag=Lounge live=no\n"
         "param Application=56 255\n"
         "param MaxDimmingLevel=255 255 200 255\n"
         "param PowerUpDelay=1 1 1 1\n"
         "param InterLockingChannel=0\n"
         "unit 20 type=FDRDN8 fw=2.0 serial=20.20 name=DIMMERB tag=Hall live=no\n"
         "param Application=56 255\n"
         "unit 30 type=PADM4 fw=1.0 serial=30.30 name=KEYS tag=Keys live=no\n"
         "unit 40 type=FDRDN8 fw=2.0 serial=40.40 name=DIMMERC tag=Porch live=no\n"
         "param Application=56 255\n";
}

// Shared ground of the tests: Open loads the fixture and leaves the bus empty, AddPhysicalUnit
// then puts a twin on it, and ConvertFromUnitsNode works the dialog. Results are read from two
// sides, the program's own units through Network and the simulator's database through sim.
class UnitConversionDialog : public TMainWindowSiteTest {
protected:
  // Has to run first, since the other helpers use Network and UnitsNode without a check. A failed
  // ASSERT leaves only this method, so the tests wrap the call in ASSERT_NO_FATAL_FAILURE to stop
  // there too.
  void Open(const std::string& Address) {
    TnmUnits* units = OpenUnitsNode(Address, Fixture());
    ASSERT_NE(units, nullptr);
    Network = units->GetNetwork();
    UnitsNode = Explorer()->TreeView->currentItem();
    // The bus as each test lays it out.
    Network->PhysicalUnits->Clear();
  }
  // The default firmware differs from the 2.0 of the database's dimmers. That alone does not list
  // a unit for conversion: a twin of the same type with firmware 2.1 is expected to give an empty
  // list.
  TKELVOUnit* AddPhysicalUnit(int Address, const std::string& Type, const std::string& Firmware = "2.1") {
    TKELVOUnit* unit = Network->PhysicalUnits->Add();
    unit->SetIsPhysicalUnit(true);
    unit->SetUnitType(Type);
    unit->SetFirmwareVersion(Firmware);
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    return unit;
  }
  // The dialog opened from the units node's "Convert Units", worked by Act.
  void ConvertFromUnitsNode(std::function<void(TfrmConvertUnits*)> Act) {
    // Shows that the dialog really came up. Without it a menu entry that opened nothing would
    // leave Act, and the checks inside it, silently unrun.
    bool acted = false;
    // Set up before the entry is triggered, because the modal dialog runs inside trigger() and
    // control comes back only once it is closed.
    WhenModal<TfrmConvertUnits>([&](TfrmConvertUnits* Form) {
      QApplication::processEvents();
      acted = true;
      Act(Form);
      // Act may have closed the dialog itself; if it is still open it has to be closed here, or
      // trigger() would not return.
      if (Form->isVisible()) Form->btnOK->click();
    });
    QAction* entry = PopupEntry(UnitsNode, "Convert Units");
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    EXPECT_TRUE(acted);
  }
  // Gives each row as one text: the columns from 1 on joined with "|", then " ticked" if the box
  // in column 0 is checked. An unticked row for unit 20 ends in "|FDRDN8|FDRDU4|Ready to Convert
  // Units".
  static std::vector<std::string> Rows(QTreeWidget* List) {
    std::vector<std::string> rows;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = List->topLevelItem(i);
      std::string text;
      for (int c = 1; c < List->columnCount(); ++c) text += (c > 1 ? "|" : "") + row->text(c).toStdString();
      rows.push_back(text + (row->checkState(0) == Qt::Checked ? " ticked" : ""));
    }
    return rows;
  }
  // Clicks the row's check box as a user does.
  static void ClickCheckBox(QTreeWidget* List, int Index) {
    // A real mouse click is used because setCheckState would tick a row even where its flags
    // forbid the user to, and the tests need to see that refusal.
    QTreeWidgetItem* row = List->topLevelItem(Index);
    const QRect cell = List->visualItemRect(row);
    QStyleOptionViewItem option;
    // initFrom sets the rectangle to that of the whole list, so the row's own has to be put in
    // after it.
    option.initFrom(List);
    option.rect = cell;
    // The style only makes room for a check box when the option says that the item has one.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = List->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, List);
    // The row's rectangle is in viewport coordinates, so the click goes to the viewport and not to
    // the list.
    QTest::mouseClick(List->viewport(), Qt::LeftButton, {}, box.center());
    QApplication::processEvents();
  }
  // Holds every error dialog since the test began, in order, so a test that opens the convert
  // dialog twice sees the messages of both runs.
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
  std::string Serial(int Address) { return Network->Units->UnitByAddress(Address)->DisplayableSerialNumber(); }
  std::string DbParameter(int Address, const std::string& Name) {
    return sim->DbUnitParameter("HOME", 254, Address, Name).value_or("<none>");
  }

  // Both are set by Open and belong to the program, not to the test.
  TKelvoNetwork* Network = nullptr;
  QTreeWidgetItem* UnitsNode = nullptr;
};

const std::string Completed = ConvertCompletedText;
// Only the start of a failed row's status; the reason follows it directly, with no separator.
const std::string Failed = RedConversionText("Unit Conversion failed");

}  // namespace

// Only units 12 and 20 are listed: 30 has the same type on the bus, and the twin of 40 is a relay,
// whose parameter set is another one.
TEST_F(UnitConversionDialog, TheCheckedUnitsTakeTheTypesOnTheBusAndACompletedOneCannotBeCheckedAgain) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.27.10"));
  AddPhysicalUnit(12, "FDRDU4");
  AddPhysicalUnit(20, "FDRDU4");
  AddPhysicalUnit(30, "PADM4", "1.0");
  AddPhysicalUnit(40, "SWTDN4");
  // Read before the run, as the rows are expected to keep the old serial number even after unit 12
  // has been converted.
  const std::string serial12 = Serial(12), serial20 = Serial(20);
  std::vector<std::string> shown, afterRun, afterClick, afterCheckAll;
  ConvertFromUnitsNode([&](TfrmConvertUnits* Form) {
    QTreeWidget* list = Form->lsvUnits;
    shown = Rows(list);
    ClickCheckBox(list, 1);  // 20 stays as it is
    Form->btnConvertUnits->click();
    afterRun = Rows(list);
    // Row 0 is completed by now, so neither this click nor Check All may tick it again.
    ClickCheckBox(list, 0);
    afterClick = Rows(list);
    Form->btnCheckAll->click();
    afterCheckAll = Rows(list);
  });
  EXPECT_EQ(shown, (std::vector<std::string>{"12|" + serial12 + "|FDRDN8|FDRDU4|Ready to Convert Units ticked",
                                             "20|" + serial20 + "|FDRDN8|FDRDU4|Ready to Convert Units ticked"}));
  ASSERT_EQ(afterRun.size(), 2u);
  EXPECT_EQ(afterRun[0], "12|" + serial12 + "|FDRDU4|FDRDU4|" + Completed);
  EXPECT_EQ(afterRun[1], "20|" + serial20 + "|FDRDN8|FDRDU4|Ready to Convert Units");
  EXPECT_EQ(afterClick[0], afterRun[0]);
  EXPECT_EQ(afterCheckAll[0], afterRun[0]);
  EXPECT_EQ(afterCheckAll[1], afterRun[1] + " ticked");
  EXPECT_EQ(Messages(), (std::vector<int>{ConvertCompletedMessage}));
  // The dimmer's levels moved into the universal dimmer's power-up list.
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "UnitType").value_or(""), "FDRDU4");
  EXPECT_EQ(DbParameter(12, "PowerUpDelay"), "255 255 200 255");
  EXPECT_EQ(DbParameter(12, "MaxDimmingLevel"), "0 0 0 0");
  // The fixture gives this parameter as 0, so the 4 comes from the conversion and was not carried
  // over.
  EXPECT_EQ(DbParameter(12, "InterLockingChannel"), "4");
  EXPECT_EQ(sim->DbValue("//HOME/254/p/20", "UnitType").value_or(""), "FDRDN8");
  ASSERT_NE(Network->Units->UnitByAddress(12), nullptr);
  EXPECT_EQ(Network->Units->UnitByAddress(12)->GetUnitType(), "FDRDU4");
}

// One run meets all three outcomes: 12 is refused by the server, 20 is skipped because it is being
// edited, and 40 still converts after them.
TEST_F(UnitConversionDialog, FailuresAndAUnitBeingEditedShowInRedAndTheRunEndsWithErrors) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.27.11"));
  for (int address : {12, 20, 40}) AddPhysicalUnit(address, "FDRDU4");
  // Unit 20's dialog holds its database session.
  TKELVOUnit* edited = Network->Units->UnitByAddress(20);
  // Opens the programming session that marks the unit as being edited. It stays open through the
  // run and is released by the ProgrammingUnlock at the end of the test.
  edited->StorageLoad({"UnitAttributes", "ProgrammingParameters", "Database"});
  ASSERT_TRUE(edited->GetIsInDBProgrammingSession());
  const std::string serial12 = Serial(12), serial20 = Serial(20), serial40 = Serial(40);
  // The pattern ends in DIMMERA, so only the conversion of unit 12 is refused and that of unit 40
  // goes through.
  sim->OverrideReply(
      "^pp set .* UnitName DIMMERA$",
      {"[{id}] 408 Operation failed: No valid or current value for parameter UnitName"}, 0);
  std::vector<std::string> afterRun, afterNothing;
  ConvertFromUnitsNode([&](TfrmConvertUnits* Form) {
    Form->btnConvertUnits->click();
    afterRun = Rows(Form->lsvUnits);
    Form->btnUnCheckAll->click();
    afterNothing = Rows(Form->lsvUnits);
    EXPECT_FALSE(Form->btnConvertUnits->isEnabled());
    // With nothing ticked the button is disabled and a click would do nothing, so the action is
    // called directly to reach its own "nothing selected" message.
    Form->actConvertUnitsExecute();
  });
  ASSERT_EQ(afterRun.size(), 3u);
  // The refusal names the parameter and gives the server's words.
  EXPECT_EQ(afterRun[0], "12|" + serial12 + "|FDRDN8|FDRDU4|" + Failed +
                             "Parameter UnitName: 408 Operation failed: No valid or current value for parameter UnitName");
  EXPECT_EQ(afterRun[1],
            "20|" + serial20 + "|FDRDN8|FDRDU4|" + RedConversionText("Cannot convert units: Unit is being edited"));
  EXPECT_EQ(afterRun[2], "40|" + serial40 + "|FDRDU4|FDRDU4|" + Completed);
  EXPECT_EQ(Messages(), (std::vector<int>{ConvertErrorsMessage, ConvertNothingSelectedMessage}));
  // The list draws the markup in red.
  EXPECT_EQ(TMarkupItemDelegate::MarkupToRichText(QString::fromStdString(Failed)).toStdString(),
            "<font color=\"Red\">Unit Conversion failed</font>");
  // The failed one is as it was, and the new unit made for it is gone.
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "UnitType").value_or(""), "FDRDN8");
  EXPECT_EQ(DbParameter(12, "PowerUpDelay"), "1 1 1 1");
  // The fixture's four units; a new unit left behind by the failed conversion would make it five.
  EXPECT_EQ(Network->Units->GetCount(), 4);
  EXPECT_EQ(sim->DbValue("//HOME/254/p/40", "UnitType").value_or(""), "FDRDU4");
  edited->StorageLoad({"ProgrammingUnlock", "Database"});
}

TEST_F(UnitConversionDialog, WithoutADifferingTwinTheListIsEmptyAndWithoutAFreeAddressNothingIsTouched) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.27.12"));
  AddPhysicalUnit(12, "FDRDN8");
  AddPhysicalUnit(30, "PADM4", "1.0");
  // Both start out opposite to what is expected, so the checks fail if the dialog never fills them
  // in.
  bool convertEnabled = true;
  int rows = -1;
  ConvertFromUnitsNode([&](TfrmConvertUnits* Form) {
    rows = Form->lsvUnits->topLevelItemCount();
    convertEnabled = Form->btnConvertUnits->isEnabled();
  });
  EXPECT_EQ(rows, 0);
  EXPECT_FALSE(convertEnabled);

  // Every other address is held by a database unit.
  Network->PhysicalUnits->Clear();
  AddPhysicalUnit(12, "FDRDU4");
  // Fills 2 to 255 around the fixture's 12, 20, 30 and 40, which adds 250 units. Addresses 0 and 1
  // are not filled, yet no free address is expected, so the conversion must not fall back on them.
  for (int address = 2; address <= 255; ++address)
    if (!Network->Units->UnitByAddress(address)) {
      TKELVOUnit* unit = Network->Units->Add();
      unit->SetUnitType("PADM4");
      unit->SetAddressAsInteger(address);
    }
  const int count = Network->Units->GetCount();
  const std::string serial12 = Serial(12);
  // Clears what was sent so far, so that the check for writing commands below sees the conversion
  // run alone.
  sim->ClearReceivedLines();
  std::vector<std::string> afterRun;
  ConvertFromUnitsNode([&](TfrmConvertUnits* Form) {
    Form->btnConvertUnits->click();
    afterRun = Rows(Form->lsvUnits);
  });
  ASSERT_EQ(afterRun.size(), 1u);
  EXPECT_EQ(afterRun[0], "12|" + serial12 + "|FDRDN8|FDRDU4|" + Failed + NoFreeAddressForConversionText);
  EXPECT_EQ(Messages().back(), ConvertErrorsMessage);
  EXPECT_EQ(Network->Units->GetCount(), count);
  // -1 means that no command matched: the missing address has to be noticed before anything is
  // added, deleted or set in the database.
  EXPECT_EQ(IndexOf(sim->ReceivedCommands(), "^DBAdd|^DBDelete|^pp set"), -1) << Joined(sim->ReceivedCommands());
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "UnitType").value_or(""), "FDRDN8");
}

// Here the conversion starts from a double click on the unit's row, not from the dialog: unit 12
// is converted, while 20 is refused by the server and keeps its type.
TEST_F(UnitConversionDialog, OpeningADatabaseUnitWhoseTwinDiffersOffersTheConversion) {
  ASSERT_NO_FATAL_FAILURE(Open("127.0.27.13"));
  AddPhysicalUnit(12, "FDRDU4");
  AddPhysicalUnit(20, "FDRDU4");
  QTreeWidget* list = director->MainForm()->lsvMain;
  auto open = [&](int Address) {
    QTreeWidgetItem* row = UnitRow(list, Address);
    ASSERT_NE(row, nullptr) << Address;
    list->setCurrentItem(row);
    const QPoint at = RowClickPoint(list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
  };
  // Answers are queued before the unit is opened, because the question comes up while open is
  // still running.
  dialogs.AnswerNextErrorDialog(1);  // 45129: Yes
  open(12);
  // A refused "pp set" fails the conversion of 20: the explorer says so.
  sim->OverrideReply("^pp set .* UnitName DIMMERB$",
                     {"[{id}] 408 Operation failed: No valid or current value for parameter UnitName"}, 0);
  // Two answers are needed for unit 20, in this order: one for the offer and one for the failure
  // message that follows it.
  dialogs.AnswerNextErrorDialog(1);  // 45129: Yes
  dialogs.AnswerNextErrorDialog(1);  // 45131
  open(20);
  // Keeps only the messages of the conversion offer, so other error dialogs do not disturb the
  // order checked: one offer for 12, then an offer and a failure for 20.
  std::vector<int> offers;
  for (const auto& r : dialogs.ErrorDialogs())
    if (r.Number >= 45129 && r.Number <= 45131) offers.push_back(r.Number);
  EXPECT_EQ(offers, (std::vector<int>{45129, 45129, 45131}));
  EXPECT_EQ(sim->DbValue("//HOME/254/p/20", "UnitType").value_or(""), "FDRDN8");
  EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "UnitType").value_or(""), "FDRDU4");
  EXPECT_EQ(DbParameter(12, "PowerUpDelay"), "255 255 200 255");
  // The row is looked up afresh after the conversion, to check that the explorer's node leads to a
  // unit of the new type and not to the old one.
  QTreeWidgetItem* row = UnitRow(list, 12);
  ASSERT_NE(row, nullptr);
  TNodeManager* manager = Explorer()->NodeManagerOf(row);
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(dynamic_cast<TKELVOUnit*>(manager->GetExplorerObject())->GetUnitType(), "FDRDU4");
}
