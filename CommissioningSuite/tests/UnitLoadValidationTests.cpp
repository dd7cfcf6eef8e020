// A unit's programming read from the server with a value the model cannot
// take, on the program's own start-up registrations: the load fails as a
// format error naming the parameter, before anything is written to the
// server or changed in the model.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "MainProgramTestSupport.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmSaveUnit.h"
#include "RowClickSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TnmUnits.h"

namespace {

struct TBadValueCase {
  int Address;
  std::string Unit;  // the fixture's unit line after the address
  std::string Parameters;
  std::string Named;  // what the failure names
};

// Every unit holds a primary application the network lacks, so a load that
// went ahead would add it to the project before it failed.
const std::vector<TBadValueCase>& BadValueCases() {
  static const std::vector<TBadValueCase> cases = {
      {10, "type=PAD4 fw=1.0", "param JPCommand=14 0x\n", "JPCommand"},
      {11, "type=PADAUX4 fw=1.0", "param GroupAddress=1 2 300\n", "GroupAddress"},
      {12, "type=PADC4 fw=1.5.03", "param JPCommand=14 0x\n", "JPCommand"},
      {13, "type=PADA6 fw=1.5.03", "param SceneTable=1 x\n", "SceneTable"},
      {14, "type=PADA6 fw=1.5.03", "param JoinPrimaryApplication=256\n", "JoinPrimaryApplication"},
      {15, "type=PU_WHAD fw=1.0", "param IRKeyCodes=11215\n", "IRKeyCodes"},
      // One group for two alternate control functions, which the dialog would
      // refuse to save.
      {22, "type=PU_WHAD fw=1.0",
       "param AlternateApplication=56\nparam AlternateVolumeControlGroup=1\nparam AlternateLanguageGroup=1\n",
       "AlternateLanguageGroup"},
      {16, "type=FDRPR12 fw=1.9.03", "param KelvoDisable=0101\n", "KelvoDisable"},
      {17, "type=FDRPR12 fw=1.9.02", "param KelvoDisable=0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n",
       "DMXKelvoSwitchOverActionAndRestoreMode"},
      {18, "type=PAD4 fw=1.0", "param UnitAddress=300\n", "UnitAddress"},
      {19, "type=PAD4 fw=1.0", "param UnitName=FARTOOLONGNAME\n", "UnitName"},
      {20, "type=PAD4 fw=1.0", "param StatusReportInterval=70000\n", "StatusReportInterval"},
      // A scene of the secondary application, which the unit does not have.
      {21, "type=AQM4D1 fw=1.5.0",
       "param HouseCode=1 2 3 4\nparam RepeaterKind=1\nparam InstalledKeys=4\nparam SceneVectorOffset=0 131 255\n",
       "SceneVectorOffset"},
  };
  return cases;
}

std::string BadValueFixture() {
  std::string out =
      "project HOME status=loaded\n"
      "network 254 tag=\"Local Network\" state=ok interface=running\n"
      "application 56 tag=Lighting\n"
      "group 1 tag=Hall\n"
      "application 202 tag=\"Trigger Control\"\n"
      "application 203 tag=\"Enable Control\"\n"
      // The DALI gateway's second application is one the network lacks too.
      "unit 30 type=PU_DAL2B fw=1.0 serial=100.30 name=DALI live=no\n"
      "param Application=255 95\n"
      "param DaliToKelvo=I55\n"
      "param KelvoToDali=";
  for (int i = 0; i < 256; ++i) out += "255 ";
  out += "\n";
  for (const TBadValueCase& c : BadValueCases())
    out += "unit " + std::to_string(c.Address) + " " + c.Unit + " serial=100." + std::to_string(c.Address) +
           " name=U" + std::to_string(c.Address) + " live=no\nparam Application=57\n" + c.Parameters;
  return out;
}

// What the model holds of the network's applications and groups.
std::map<int, int> ApplicationsAndGroups(TKelvoNetwork* Network) {
  std::map<int, int> out;
  for (int i = 0; i < Network->Applications->GetCount(); ++i) {
    TKELVOApplication* a = Network->Applications->GetItem(i);
    out[a->GetAddressAsInteger()] = a->Groups->GetCount();
  }
  return out;
}

class UnitLoadValidation : public TMainWindowSiteTest {
protected:
  // The texts of the message boxes shown so far, one a line.
  std::string Notices() {
    std::string out;
    for (const TMessageBoxRequest& m : dialogs.MessageBoxes()) out += m.Text + "\n";
    return out;
  }
  // The commands that write to the project or a unit.
  std::vector<std::string> Writes() {
    static const std::regex write(R"(^(dbadd|dbset|dbdelete|project save|pp set|pp save)\b)", std::regex::icase);
    std::vector<std::string> out;
    for (const std::string& c : sim->ReceivedCommands())
      if (std::regex_search(c, write)) out.push_back(c);
    return out;
  }
  // Loads the database unit at Address; the failure's text, or "(loaded)".
  std::string LoadFails(TKelvoNetwork* Network, int Address) {
    TKELVOUnit* unit = Network->Units->UnitByAddress(Address);
    if (!unit) return "(no unit)";
    std::string failure = "(loaded)";
    try {
      unit->StorageLoad({"ProgrammingParameters", "Database"});
    } catch (const EMarloUnitParameterFormatError& e) {
      failure = e.Message;
    } catch (const Exception& e) {
      failure = "(other failure) " + e.ClassName() + ": " + e.Message;
    }
    try {
      unit->StorageLoad({"ProgrammingUnlock", "Database"});
    } catch (const Exception&) {
      // The session may never have opened.
    }
    return failure;
  }
};

}  // namespace

TEST_F(UnitLoadValidation, ABadValueFailsTheLoadBeforeAnythingIsWritten) {
  TnmUnits* units = OpenUnitsNode("127.0.32.1", BadValueFixture());
  ASSERT_NE(units, nullptr);
  TKelvoNetwork* network = units->GetNetwork();
  ASSERT_NE(network, nullptr);
  std::vector<TBadValueCase> cases = BadValueCases();
  cases.push_back({30, "PU_DAL2B", "", "DaliToKelvo"});
  for (const TBadValueCase& c : cases) {
    SCOPED_TRACE(c.Unit + " " + c.Parameters);
    const std::map<int, int> before = ApplicationsAndGroups(network);
    TKELVOUnit* unit = network->Units->UnitByAddress(c.Address);
    ASSERT_NE(unit, nullptr);
    TKELVOApplication* primary = unit->GetApplicationObject();
    sim->ClearReceivedLines();
    const std::string failure = LoadFails(network, c.Address);
    EXPECT_NE(failure.find(c.Named), std::string::npos) << failure;
    EXPECT_EQ(failure.find("(other failure)"), std::string::npos) << failure;
    EXPECT_EQ(Joined(Writes()), "");
    EXPECT_EQ(ApplicationsAndGroups(network), before);
    EXPECT_EQ(unit->GetApplicationObject(), primary);
  }
}

TEST_F(UnitLoadValidation, AHexadecimalUnitAddressIsReadAndAMovedAddressIsTold) {
  TnmUnits* units = OpenUnitsNode("127.0.32.2",
                                  "project HOME status=loaded\n"
                                  "network 254 state=ok interface=running\n"
                                  "application 56 tag=Lighting\n"
                                  "unit 12 type=PAD4 fw=1.0 serial=1.12 name=HEX live=no\n"
                                  "param Application=56\n"
                                  "param UnitAddress=0x0C\n"
                                  "unit 21 type=PAD4 fw=1.0 serial=1.21 name=MOVED live=no\n"
                                  "param Application=56\n"
                                  "param UnitAddress=22\n");
  ASSERT_NE(units, nullptr);
  TKelvoNetwork* network = units->GetNetwork();
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(LoadFails(network, 12), "(loaded)");
  EXPECT_EQ(network->Units->UnitByAddress(12)->GetUnitAddress(), 12);
  EXPECT_EQ(Notices().find("reports address"), std::string::npos) << Notices();

  TKELVOUnit* moved = network->Units->UnitByAddress(21);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(LoadFails(network, 21), "(loaded)");
  EXPECT_NE(Notices().find("read at address 21 reports address 22"), std::string::npos) << Notices();
}

TEST_F(UnitLoadValidation, ATreeRecordWithAnUnreadableApplicationIsSkippedAndNamed) {
  TnmUnits* units = OpenUnitsNode("127.0.32.3",
                                  "project HOME status=loaded\n"
                                  "network 254 state=ok interface=running\n"
                                  "application 56 tag=Lighting\n"
                                  "unit 2 type=PAD4 fw=1.0 serial=1.2 name=TWO db=no\n"
                                  "liveparam Application=56\n"
                                  "unit 5 type=PAD4 fw=1.0 serial=1.5 name=FIVE db=no\n"
                                  "liveparam Application=5x\n"
                                  "unit 9 type=PAD4 fw=1.0 serial=1.9 name=NINE db=no\n"
                                  "liveparam Application=56\n"
                                  // Database records the list reads the
                                  // applications of.
                                  "unit 7 type=PAD4 fw=1.0 serial=1.7 name=SEVEN live=no\n"
                                  "param Application=5x\n"
                                  "unit 8 type=PAD4 fw=1.0 serial=1.8 name=EIGHT live=no\n"
                                  "param Application=300\n"
                                  "unit 10 type=PAD4 fw=1.0 serial=1.10 name=TEN live=no\n"
                                  "param Application=56\n");
  ASSERT_NE(units, nullptr);
  TKelvoNetwork* network = units->GetNetwork();
  ASSERT_NE(network, nullptr);
  std::vector<int> listed;
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = network->PhysicalUnits->GetItem(i);
    listed.push_back(unit->GetAddressAsInteger());
    EXPECT_TRUE(unit->IsPhysicalUnit) << unit->GetAddressAsInteger();
  }
  EXPECT_EQ(listed, (std::vector<int>{2, 9}));
  // The database records are listed whole, the readable one with its application.
  for (int address : {7, 8, 10}) EXPECT_NE(network->Units->UnitByAddress(address), nullptr) << address;
  TKELVOApplication* lighting = network->Units->UnitByAddress(10)->GetApplicationObject();
  EXPECT_TRUE(lighting && lighting->GetAddressAsInteger() == 56);
  EXPECT_NE(Notices().find("Unit 5 (PAD4)"), std::string::npos) << Notices();
  EXPECT_NE(Notices().find("5x"), std::string::npos) << Notices();
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());
}

// A unit on the bus is saved at the address it was opened at, whatever
// address its programming reports: programming naming another unit of the
// network is refused before anything is written, and one that holds no
// address yet, or an address nobody has, opens and is saved where it was
// read, the notice saying so.
TEST_F(UnitLoadValidation, AUnitIsSavedAtTheAddressItWasOpenedAt) {
  // Units on the bus only, each with the parameters its save writes back.
  const auto busUnit = [](int Address, const char* Name, int Reported) {
    return "unit " + std::to_string(Address) + " type=PAD4 fw=1.0 serial=1." + std::to_string(Address) + " name=" +
           Name + " db=no\nliveparam Application=56\nliveparam Project=HOME\nliveparam GroupAddress=\n" +
           "liveparam UnitAddress=" + std::to_string(Reported) + "\n";
  };
  TnmUnits* units = OpenUnitsNode("127.0.45.1", "project HOME status=loaded\n"
                                                "network 254 state=ok interface=running\n"
                                                "application 56 tag=Lighting\n" +
                                                    busUnit(12, "TWELVE", 12) + busUnit(101, "OTHER", 12) +
                                                    busUnit(3, "ADDED", 0) + busUnit(21, "MOVED", 22));
  ASSERT_NE(units, nullptr);
  TKelvoNetwork* network = units->GetNetwork();
  ASSERT_NE(network, nullptr);
  const auto unlock = [](TKELVOUnit* Unit) {
    try {
      Unit->StorageLoad({"ProgrammingUnlock"});
    } catch (const Exception&) {
      // The session may never have opened.
    }
  };

  TKELVOUnit* other = network->PhysicalUnits->UnitByAddress(101);
  ASSERT_NE(other, nullptr);
  sim->ClearReceivedLines();
  std::string failure = "(loaded)";
  try {
    other->StorageLoad({"ProgrammingParameters"});
  } catch (const EMarloUnitParameterFormatError& e) {
    failure = e.Message;
  }
  unlock(other);
  EXPECT_NE(failure.find("unit at address 101 reports address 12, the address of another unit"), std::string::npos)
      << failure;
  EXPECT_EQ(Joined(Writes()), "");
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "UnitName"), "TWELVE");

  struct TCase {
    int Address;
    const char* Told;
  };
  for (const TCase& c : {TCase{3, "read at address 3 holds no address yet. Its programming will be saved to address 3"},
                         TCase{21, "read at address 21 reports address 22. Its programming will be saved to address 21"}}) {
    SCOPED_TRACE(c.Address);
    TKELVOUnit* unit = network->PhysicalUnits->UnitByAddress(c.Address);
    ASSERT_NE(unit, nullptr);
    const size_t told = dialogs.MessageBoxes().size();
    sim->ClearReceivedLines();
    ASSERT_NO_THROW(unit->StorageLoad({"ProgrammingParameters"}));
    EXPECT_NE(Notices().find(c.Told), std::string::npos) << Notices();
    // The save goes where the unit was read and writes that address.
    EXPECT_EQ(unit->GetUnitAddress(), c.Address);
    EXPECT_EQ(unit->GetAddressAsPathWithPFirst(), "p/254/" + std::to_string(c.Address));
    unlock(unit);
    EXPECT_GT(dialogs.MessageBoxes().size(), told);
  }
  EXPECT_EQ(sim->UnitParameter("HOME", 254, 12, "UnitAddress"), "12");
}

// A server or an older tool may hold a tag longer than the 32 characters an
// edit here may make: the unit is listed and opens with its tag whole, an
// unedited OK keeps it, and only an edit must meet the length.
TEST_F(UnitLoadValidation, ALongTagFromTheServerIsShownAndKeptUntilTheUserEditsIt) {
  const std::string tag = "Kitchen keypad by the garden door, left";  // 39 characters
  // The sample installation with its kitchen keys' tag made long.
  std::ifstream in(SampleFixturePath());
  std::string fixture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string shortTag = "name=KITCHEN tag=Kitchen ";
  ASSERT_NE(fixture.find(shortTag), std::string::npos);
  fixture.replace(fixture.find(shortTag), shortTag.size(), "name=KITCHEN tag=\"" + tag + "\" ");
  TnmUnits* units = OpenUnitsNode("127.0.123.10", fixture);
  ASSERT_NE(units, nullptr);
  TKelvoNetwork* network = units->GetNetwork();
  QTreeWidget* list = director->MainForm()->lsvMain;
  QTreeWidgetItem* row = UnitRow(list, 12);
  ASSERT_NE(row, nullptr);
  bool listed = false;
  for (int c = 0; c < row->columnCount(); ++c) listed = listed || row->text(c).toStdString().find(tag) != std::string::npos;
  EXPECT_TRUE(listed);

  struct TCase {
    const char* What;
    std::string Typed;  // empty: the tag is left as it is
    std::string Kept;
  };
  const TCase cases[] = {
      {"left as it is", "", tag},
      {"an edit longer than 32 characters", std::string(33, 'x'), tag},
      {"an edit that meets the length", "Kitchen keys", "Kitchen keys"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    row = UnitRow(list, 12);
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowClickPoint(list, row));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, RowClickPoint(list, row));
    TfSkerryBaseGUI* form = nullptr;
    WaitUntil([&] {
      auto* dialog = dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(network->Units->UnitByAddress(12)));
      form = dialog ? dialog->BaseForm() : nullptr;
      return form && form->isVisible();
    });
    ASSERT_NE(form, nullptr) << Notices();
    auto* tagEdit = form->findChild<QLineEdit*>("edtTagname");
    ASSERT_NE(tagEdit, nullptr);
    if (c.Typed.empty()) {
      EXPECT_EQ(tagEdit->text().toStdString(), tag);
    }
    if (!c.Typed.empty()) {
      tagEdit->setFocus();
      tagEdit->selectAll();
      QTest::keyClicks(tagEdit, QString::fromStdString(c.Typed));
    }
    sim->ClearReceivedLines();
    WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) {
      save->chkDatabase->setChecked(true);
      QTest::mouseClick(save->btnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form->btnOk, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return amgSkerry()->DirectorByEntityObject(network->Units->UnitByAddress(12)) == nullptr; }));
    // Every write of the tag carries it whole: as read, or as typed when the
    // edit met the length.
    int tagWrites = 0;
    for (const std::string& w : Writes())
      if (const size_t at = w.find("/TagName "); at != std::string::npos) {
        ++tagWrites;
        EXPECT_EQ(w.substr(at + 9), c.Kept) << w;
      }
    EXPECT_GT(tagWrites, 0);
    EXPECT_EQ(sim->DbValue("//HOME/254/p/12", "TagName"), std::optional<std::string>(c.Kept));
    EXPECT_EQ(network->Units->UnitByAddress(12)->TagName->GetAsString(), c.Kept);
  }
}
