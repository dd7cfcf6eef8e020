// The DALI gateway read from and written to a unit on the bus: its two
// translation tables keep one partner per entry, its action list is rebuilt
// on every load, and its parameters go back in the unit's own layout.
#include <string>

#include "Commands/MarloObjectExceptions.h"
#include "DaliGatewayTestSupport.h"
#include "QVA_Exception.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoPU_DAL2BMarloAgent.h"
#include "QVA_TPU_DAL2B.h"

namespace {

// Text for a simulated site with four gateways. Unit 30 has values throughout and application 95
// in second place, unit 31 reports 255 as its single application, unit 32 gives a KelvoToDali of
// two numbers, and unit 33 gives an empty DaliToKelvo. In unit 30's KelvoToDali, groups 4 and 9
// both name action 64, so a load of it meets a duplicate. Changing these numbers changes what the
// load and save tests below expect.
std::string GatewayFixture() {
  // The raw string is closed and reopened around each DaliTable call, since a table is 256 numbers
  // long. A pair such as {3, 10} puts 10 at position 3, counted from 0, and positions not listed
  // hold 255.
  return DaliGatewayFixture(R"(
project HOME status=loaded
network 254 state=ok interface=running
application 95 tag=95
group 3 tag=Foyer
group 255 tag="<Unused>"
application 202 tag="Trigger Control"
application 203 tag="Enable Control"
group 7 tag=Errors
unit 30 type=PU_DAL2B fw=1.0 serial=100.30 name=DALI
param Application=255 95
param Project=HOME
param Burden=1
param ClockGenEnable=1
param DaliMonitorRate=4
param DaliARampMatching=1
param DaliAErrorReportingStatus=0
param DaliAErrorRefreshTime=255
param DaliAEnableErrorGroup=7
param DaliAEnableErrorLevel=12
param DaliADisableErrorGroup=255
param DaliADisableErrorLevel=255
param DaliATriggerErrorGroup=255
param DaliATriggerErrorAcSel=255
param DaliBRampMatching=0
param DaliBErrorReportingStatus=1
param DaliBErrorRefreshTime=10
param DaliBEnableErrorGroup=255
param DaliBEnableErrorLevel=255
param DaliBDisableErrorGroup=255
param DaliBDisableErrorLevel=255
param DaliBTriggerErrorGroup=255
param DaliBTriggerErrorAcSel=255
param KelvoToDali=)" + DaliTable({{3, 10}, {4, 64}, {9, 64}}) + R"(
param DaliToKelvo=)" + DaliTable({{10, 3}, {64, 9}, {225, 40}}) + R"(
unit 31 type=PU_DAL2B fw=1.0 serial=100.31 name=NOAPP
param Application=255
param Project=HOME
param KelvoToDali=)" + DaliTable({{0, 5}, {1, 6}}) + R"(
param DaliToKelvo=)" + DaliTable({}) + R"(
unit 32 type=PU_DAL2B fw=1.0 serial=100.32 name=SHORT
param Application=255 95
param Project=HOME
param KelvoToDali=5 6
param DaliToKelvo=)" + DaliTable({}) + R"(
unit 33 type=PU_DAL2B fw=1.0 serial=100.33 name=MISSING
param Application=255 95
param Project=HOME
param KelvoToDali=)" + DaliTable({}) + R"(
param DaliToKelvo=
)");
}

class DaliGatewaySim : public TOutputSimTest {
protected:
  // Starts a simulator on the given address and loads one unit from it. The result is null when
  // the unit is not found, so callers assert on it before they use it. A load that throws passes
  // straight through to the caller, which is why the partial-table test below does these steps
  // itself.
  TPU_DAL2B* Load(const std::string& Address, int Unit) {
    StartOutputSim(Address, GatewayFixture());
    // The agent is paired with the gateway class before the unit is looked up and loaded.
    Agents.RegisterAgent(TPU_DAL2B::StaticClass(), TKelvoPU_DAL2BMarloAgent::StaticClass());
    auto* gateway = ReportedUnit<TPU_DAL2B>(Unit);
    if (gateway) gateway->StorageLoad({"ProgrammingParameters"});
    return gateway;
  }
};

// A gateway with no simulator behind it, for the model tests; each of them ends by calling Free on
// what it got here.
TPU_DAL2B* NewGateway() { return NewFlash<TPU_DAL2B>(); }

}  // namespace

// Both tables are kept one to one by the setters: giving a value to an entry resets the entry that
// held it to 255. Here action 64 moves from group 9 to group 5, and group 20 moves from action 3
// to action 200.
TEST(DaliGatewayModel, GivingAnActionOrGroupToASecondEntryTakesItFromTheFirst) {
  TPU_DAL2B* gateway = NewGateway();
  gateway->SetKelvoToDali(9, 64);
  gateway->SetKelvoToDali(5, 64);
  EXPECT_EQ(gateway->GetKelvoToDali(5), 64);
  EXPECT_EQ(gateway->GetKelvoToDali(9), 255);
  gateway->SetDaliToKelvo(3, 20);
  gateway->SetDaliToKelvo(200, 20);
  EXPECT_EQ(gateway->GetDaliToKelvo(3), 255);
  EXPECT_EQ(gateway->GetDaliToKelvo(200), 20);
  // 255 is no partner: any number of entries may hold it.
  for (int g : {1, 2, 5}) gateway->SetKelvoToDali(g, 255);
  for (int g : {1, 2, 5}) EXPECT_EQ(gateway->GetKelvoToDali(g), 255) << g;
  // The tables are apart: the same number in both is no duplicate.
  gateway->SetKelvoToDali(20, 7);
  EXPECT_EQ(gateway->GetDaliToKelvo(200), 20);
  // The tables end at index 255, so 256 is refused with an exception instead of being ignored.
  EXPECT_THROW(gateway->SetKelvoToDali(256, 1), Exception);
  gateway->Free();
}

TEST(DaliGatewayModel, DefaultMappingLeavesScenesAndTheRestUnmapped) {
  TPU_DAL2B* gateway = NewGateway();
  // The pairs sit at the edges of the ranges: 79 and 207 still map to themselves, while 80 and
  // 208, one further, give 255. 128 maps to itself again, as the second line's addresses start
  // there.
  const std::pair<int, int> cases[] = {{0, 0},     {63, 63},    {79, 79},   {80, 255},  {97, 255},
                                       {127, 255}, {128, 128},  {207, 207}, {208, 255}, {224, 255},
                                       {255, 255}};
  for (const auto& [group, action] : cases) EXPECT_EQ(gateway->GetDefaultKelvoToDali(group), action) << group;
  // One step outside each end of the range 0 to 255.
  for (int bad : {-1, 256}) {
    // Caught by hand because the message is checked too: it has to name the refused number. A call
    // that returns normally reaches ADD_FAILURE.
    try {
      gateway->GetDefaultKelvoToDali(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Unexpected Dali Kelvo Group Address " + std::to_string(bad));
    }
  }
  gateway->Free();
}

TEST(DaliGatewayModel, OnlyTheFirstGenerationDaliUnitConvertsToTheGateway) {
  TPU_DAL2B* gateway = NewGateway();
  TPU_DAL2B* other = NewGateway();
  auto* first = NewFlash<THIF4DALI>();
  // The type names are set before the conversion is asked about. A unit of the gateway's own type
  // is refused, while the THIF4DALI named PU_DAL2 is accepted.
  other->SetUnitType("PU_DAL2B");
  first->SetUnitType("PU_DAL2");
  EXPECT_FALSE(gateway->IsConvertableTo(other));
  EXPECT_TRUE(gateway->IsConvertableTo(first));
  // With nothing loaded the two applications display differently: the secondary one as empty text,
  // the primary one as "<Unused>".
  EXPECT_EQ(gateway->DisplaySecondaryApplication(), "");
  EXPECT_EQ(gateway->DisplayPrimaryApplication(), "<Unused>");
  first->Free();
  other->Free();
  gateway->Free();
}

TEST_F(DaliGatewaySim, ALoadBuildsTheTablesActionsAndErrorReportingFromTheUnit) {
  TPU_DAL2B* gateway = Load("127.0.16.128", 30);
  ASSERT_NE(gateway, nullptr);

  // The generated name of the DALI application gives way to "Dali".
  ASSERT_NE(gateway->GetApplication2(), nullptr);
  // Taken from the second number of "Application=255 95".
  EXPECT_EQ(gateway->GetApplication2()->GetAddressAsInteger(), 95);
  EXPECT_EQ(gateway->GetApplication2()->TagName->GetAsString(), "Dali");
  EXPECT_EQ(gateway->DisplaySecondaryApplication(), "Dali");
  EXPECT_TRUE(gateway->GetHasBurden());
  EXPECT_TRUE(gateway->GetClockGenEnable());

  // Group 9 is read after group 4, so only group 9 keeps action 64.
  EXPECT_EQ(gateway->GetKelvoToDali(3), 10);
  EXPECT_EQ(gateway->GetKelvoToDali(4), 255);
  EXPECT_EQ(gateway->GetKelvoToDali(9), 64);
  EXPECT_EQ(gateway->GetDaliToKelvo(225), 40);

  TDaliActionManager* actions = gateway->GetDaliActions();
  // Each line has 64 units, 16 groups, 16 scenes, a broadcast and an off, which makes 98 actions.
  // Two lines and the closing "Unused" entry give 197.
  ASSERT_EQ(actions->GetCount(), 197);
  // An index in the list is not an address. Line B starts at index 98, right after line A's 0 to
  // 97, but its addresses are line A's plus 128: broadcast is 96 on A and 224 on B.
  EXPECT_EQ(actions->GetDaliNetworkBFirstUnitIndex(), 98);
  EXPECT_EQ(actions->GetItem(98)->TagName->GetAsString(), "DALI B Unit 0");
  EXPECT_EQ(actions->GetItem(196)->TagName->GetAsString(), "Unused");
  EXPECT_EQ(actions->GetItem(196)->GetAddressAsInteger(), 255);
  const std::pair<int, const char*> names[] = {{63, "DALI A Unit 63"},  {64, "DALI A Group 0"},
                                               {95, "DALI A Scene 15"}, {96, "DALI A Broadcast"},
                                               {97, "DALI A Off"},      {207, "DALI B Group 15"},
                                               {224, "DALI B Broadcast"}, {225, "DALI B Off"}};
  for (const auto& [address, name] : names) {
    ASSERT_NE(actions->DaliActionByAddress(address), nullptr) << address;
    EXPECT_EQ(actions->DaliActionByAddress(address)->TagName->GetAsString(), name);
  }
  // Address 100 falls in the gap between line A's last address, 97, and line B's first, 128.
  EXPECT_EQ(actions->DaliActionByAddress(100), nullptr);
  // The lookup by name ignores case: the stored name is "DALI B Off".
  EXPECT_EQ(actions->DaliActionByTagName("dali b off")->GetAddressAsInteger(), 225);

  EXPECT_EQ(gateway->GetDaliMonitorRate(), 4);
  EXPECT_TRUE(gateway->GetDaliARampMatching());
  // The unit's 255 stands for refresh switched off. The model splits it into a false enable flag
  // and a time of 0, while line B's 10 gives a true flag and a time of 10.
  EXPECT_FALSE(gateway->GetEnableDaliAErrorRefreshTime());
  EXPECT_EQ(gateway->GetDaliAErrorRefreshTime(), 0);
  EXPECT_TRUE(gateway->GetEnableDaliBErrorRefreshTime());
  EXPECT_EQ(gateway->GetDaliBErrorRefreshTime(), 10);
  EXPECT_TRUE(gateway->GetDaliBErrorReportingStatus());
  ASSERT_NE(gateway->GetDaliAEnableErrorGroup(), nullptr);
  EXPECT_EQ(gateway->GetDaliAEnableErrorGroup()->GetAddressAsInteger(), 7);
  // A level the enable group lacks is made under its standard name.
  ASSERT_NE(gateway->GetDaliAEnableErrorLevel(), nullptr);
  EXPECT_EQ(gateway->GetDaliAEnableErrorLevel()->TagName->GetAsString(), "Level 12");
  // The unit reports 255 here, which becomes a null level and not a level with address 255.
  EXPECT_EQ(gateway->GetDaliADisableErrorLevel(), nullptr);

  // A second load starts over: nothing read twice is listed twice.
  Reload(gateway);
  EXPECT_EQ(gateway->GetDaliActions()->GetCount(), 197);
}

TEST_F(DaliGatewaySim, ASaveSendsBothApplicationsTheWholeTablesAndTheRefreshOffAs255) {
  TPU_DAL2B* gateway = Load("127.0.16.129", 30);
  ASSERT_NE(gateway, nullptr);
  // Group 5 and action 65 were both free after the load, so these edits push no other entry out.
  gateway->SetKelvoToDali(5, 65);
  gateway->SetDaliToKelvo(65, 5);
  gateway->SetDaliBErrorRefreshTime(12);
  Save(gateway);

  EXPECT_EQ(Set("Application"), "255 95");
  // Group 4 is absent although the unit reported 64 for it: the load had already given action 64
  // to group 9 alone, and the save writes the table as the model holds it.
  EXPECT_EQ(Set("KelvoToDali"), DaliTable({{3, 10}, {5, 65}, {9, 64}}));
  EXPECT_EQ(Set("DaliToKelvo"), DaliTable({{10, 3}, {64, 9}, {65, 5}, {225, 40}}));
  // The model shows a time of 0 while refresh is off, but 255 has to go out, or the unit would be
  // given a time of 0 instead.
  EXPECT_EQ(Set("DaliAErrorRefreshTime"), "255");
  EXPECT_EQ(Set("DaliBErrorRefreshTime"), "12");
  EXPECT_EQ(Set("DaliARampMatching"), "1");
  EXPECT_EQ(Set("DaliBRampMatching"), "0");
  EXPECT_EQ(Set("DaliMonitorRate"), "4");
  EXPECT_EQ(Set("DaliAEnableErrorGroup"), "7");
  EXPECT_EQ(Set("DaliAEnableErrorLevel"), "12");
  EXPECT_EQ(Set("DaliADisableErrorLevel"), "255");
  EXPECT_EQ(Set("Burden"), "1");
  // The gateway's parameters follow the interface's own, in their order.
  const std::vector<std::string> sent = Commands();
  size_t previous = 0;
  for (const char* name : {"ClockGenEnable", "DaliMonitorRate", "DaliARampMatching", "DaliATriggerErrorAcSel",
                           "DaliBRampMatching", "DaliBTriggerErrorAcSel", "KelvoToDali", "DaliToKelvo"}) {
    size_t at = 0;
    // Finds the first set command for this parameter. The blanks around the name keep it from
    // matching inside a longer one. If there is none, the index ends at the size of the list and
    // the assertion below stops the test.
    for (; at < sent.size(); ++at)
      if (sent[at].rfind("pp set ", 0) == 0 && sent[at].find(std::string(" ") + name + " ") != std::string::npos) break;
    ASSERT_LT(at, sent.size()) << name;
    // Each name has to be found no earlier than the one before it, which checks the order without
    // fixing what is sent in between.
    EXPECT_GE(at, previous) << name;
    previous = at;
  }
}

TEST_F(DaliGatewaySim, AGatewayWithoutASecondApplicationSavesItAs255) {
  TPU_DAL2B* gateway = Load("127.0.16.130", 31);
  ASSERT_NE(gateway, nullptr);
  // Unit 31 lists a single 255, so there is no second number to make an application from; the save
  // still fills both places.
  EXPECT_EQ(gateway->GetApplication2(), nullptr);
  EXPECT_EQ(gateway->GetKelvoToDali(0), 5);
  EXPECT_EQ(gateway->GetKelvoToDali(1), 6);
  for (int g : {2, 100, 255}) EXPECT_EQ(gateway->GetKelvoToDali(g), 255) << g;

  Save(gateway);
  EXPECT_EQ(Set("Application"), "255 255");
  // The tables go back in the unit's own text: their numbers are what count.
  EXPECT_TRUE(SameParameterValue(Set("KelvoToDali"), DaliTable({{0, 5}, {1, 6}}))) << Set("KelvoToDali");
  EXPECT_TRUE(SameParameterValue(Set("DaliToKelvo"), DaliTable({}))) << Set("DaliToKelvo");
}

TEST_F(DaliGatewaySim, ATableTheUnitReportsInPartFailsTheLoadAndNothingIsWritten) {
  // Load is not used here, since it would run the storage load at once and the exception has to be
  // caught per unit. One simulator serves both cases.
  StartOutputSim("127.0.28.10", GatewayFixture());
  Agents.RegisterAgent(TPU_DAL2B::StaticClass(), TKelvoPU_DAL2BMarloAgent::StaticClass());
  // Unit 32 sends two numbers instead of 256 and unit 33 sends none. The second value is the table
  // name the error message must contain.
  const std::pair<int, const char*> cases[] = {{32, "KelvoToDali"}, {33, "DaliToKelvo"}};
  for (const auto& [address, table] : cases) {
    SCOPED_TRACE(table);
    auto* gateway = ReportedUnit<TPU_DAL2B>(address);
    ASSERT_NE(gateway, nullptr);
    // Drops what was received up to here, so the check for writes at the end covers this unit's
    // load alone.
    Sim->ClearReceivedLines();
    try {
      gateway->StorageLoad({"ProgrammingParameters"});
      ADD_FAILURE() << "the load went on";
    } catch (const EMarloUnitParameterFormatError& e) {
      EXPECT_NE(e.Message.find(table), std::string::npos) << e.Message;
    }
    // Nothing was mapped to address 0, and nothing reached the unit.
    for (int g : {0, 100, 255}) EXPECT_EQ(gateway->GetKelvoToDali(g), 0) << g;
    EXPECT_EQ(gateway->GetApplication2(), nullptr);
    ExpectNothingWritten();
  }
}

TEST_F(DaliGatewaySim, ALevelTheUnitReportsAsNoneIsNoneAfterEveryLoad) {
  TPU_DAL2B* gateway = Load("127.0.28.12", 30);
  ASSERT_NE(gateway, nullptr);
  ASSERT_NE(gateway->GetDaliAEnableErrorGroup(), nullptr);
  // Level 3 is put into two settings which the unit reports as 255. If a load skipped a 255
  // instead of clearing the setting, this level would survive the reload and the save would send
  // 3.
  TLevel* other = gateway->GetDaliAEnableErrorGroup()->Levels->FindLevelByAddress(3, true);
  gateway->SetDaliADisableErrorLevel(other);
  gateway->SetDaliBEnableErrorLevel(other);
  Reload(gateway);
  EXPECT_EQ(gateway->GetDaliADisableErrorLevel(), nullptr);
  EXPECT_EQ(gateway->GetDaliBEnableErrorLevel(), nullptr);
  ASSERT_NE(gateway->GetDaliAEnableErrorLevel(), nullptr);
  // Reloading must not clear too much: the setting for which the unit reports 12 still has its
  // level.
  EXPECT_EQ(gateway->GetDaliAEnableErrorLevel()->GetAddressAsInteger(), 12);
  Save(gateway);
  EXPECT_EQ(Set("DaliADisableErrorLevel"), "255");
  EXPECT_EQ(Set("DaliBEnableErrorLevel"), "255");
}
