// Reading pushed lines: the level-change forms, the learn-mode addresses,
// the delivery of event and configuration lines to their handlers, and the
// command processor's listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commands/MarloCoreCommands.h"
#include "Helpers/MarloEventAdministrator.h"
#include "Helpers/MarloLoadChangeReceiver.h"
#include "Helpers/MarloSocketThreads.h"
#include "SimFixture.h"

namespace {

using namespace std::chrono_literals;

// Each row pairs one pushed line with the fields ParseLoadChangeLine must return. Forms that carry
// no numbers expect 0 in Value and Seconds, so "lighting ramp //HOME/254/56/1 128 4" gives 128 and
// 4 while "lighting on" gives 0 and 0.
TEST(LoadChangeLines, FormsAreReadAsTheServerWritesThem) {
  struct TCase {
    std::string Line;
    TLoadChangeKind Kind;
    std::string Target;
    int32_t Value;
    int32_t Seconds;
  };
  // A recognised kind does not promise a target: "lighting off " is still lckOff with an empty
  // Target, while "trigger max " is lckUnrecognised. Code that uses Target has to allow for the
  // empty string in both cases.
  const std::vector<TCase> cases{
      {"lighting on //HOME/254/56/1 OID=G1 #sourceunit=12", lckOn, "//HOME/254/56/1", 0, 0},
      {"lighting off //HOME/254/56/1 OID=G1", lckOff, "//HOME/254/56/1", 0, 0},
      {"terminateramp //HOME/254/56/1 OID=G1", lckRampTerminated, "//HOME/254/56/1", 0, 0},
      {"lighting ramp //HOME/254/56/1 128 4 OID=G1 #sourceunit=12", lckRamp, "//HOME/254/56/1", 128, 4},
      // Missing tokens read as 0.
      {"lighting ramp //HOME/254/56/1", lckRamp, "//HOME/254/56/1", 0, 0},
      {"trigger event //HOME/254/202/5 3 OID=G1", lckTrigger, "//HOME/254/202/5", 3, 0},
      {"trigger min //HOME/254/202/5 1", lckTrigger, "//HOME/254/202/5", 1, 0},
      // "trigger " alone, or a trigger keyword with nothing after it.
      {"trigger nonsense //HOME/254/202/5 1", lckUnrecognised, "", 0, 0},
      {"trigger max ", lckUnrecognised, "", 0, 0},
      {"heating on //HOME/254/136/2", lckOn, "//HOME/254/136/2", 0, 0},
      {"heating off //HOME/254/136/2", lckOff, "//HOME/254/136/2", 0, 0},
      {"heating ramp //HOME/254/136/2 20 9", lckRamp, "//HOME/254/136/2", 20, 9},
      {"enable set //HOME/254/203/1 255 OID=G1", lckNetworkVariable, "//HOME/254/203/1", 255, 0},
      {"something else entirely", lckUnrecognised, "", 0, 0},
      // The first keyword of the list decides, wherever it stands.
      {"heating on //A/1/2/3 lighting off //B/1/2/3", lckOff, "//B/1/2/3", 0, 0},
      // Blanks and control characters around the target are not part of it.
      {"lighting on  \t//HOME/254/56/1\t", lckOn, "//HOME/254/56/1", 0, 0},
      {"lighting off ", lckOff, "", 0, 0},
  };
  for (const TCase& c : cases) {
    // The trace names the row in a failure message, and the EXPECT checks let the loop go on, so
    // one wrong row does not hide the others.
    SCOPED_TRACE(c.Line);
    const TLoadChangeLine change = ParseLoadChangeLine(c.Line);
    EXPECT_EQ(change.Kind, c.Kind);
    EXPECT_EQ(change.Target, c.Target);
    EXPECT_EQ(change.Value, c.Value);
    EXPECT_EQ(change.Seconds, c.Seconds);
    // The whole input comes back in Line for every row, the unrecognised ones included, so a
    // caller can still show or log what it could not read.
    EXPECT_EQ(change.Line, c.Line);
  }
  // Both trailing fields end at the next blank: OID stops before " #sourceunit" and gives "ABC-1",
  // and the number stops before " x" and gives 12.
  const TLoadChangeLine change = ParseLoadChangeLine("lighting on //HOME/254/56/1 OID=ABC-1 #sourceunit=12 x");
  EXPECT_EQ(change.OID, "ABC-1");
  EXPECT_EQ(change.SourceUnit, 12);
  EXPECT_EQ(ParseLoadChangeLine("lighting on //x").OID, "");
}

TEST(LearnModeLines, AddressesComeFromTheSourceUnitPath) {
  // Neither line holds -1, so a value left unwritten shows at once. The second call reuses the
  // variables and must replace 254 and 12 with 7 and 200.
  int32_t network = -1, unit = -1;
  LearnModeAddresses("E x master learn ended sourceunit=//proj/254/p/12", network, unit);
  EXPECT_EQ(network, 254);
  EXPECT_EQ(unit, 12);
  // The key is matched whatever its case, and the project name plays no part: "//Shop/7/p/200"
  // gives network 7 and unit 200 just as "//proj/254/p/12" gives 254 and 12.
  LearnModeAddresses("E x master learn ended SOURCEUNIT=//Shop/7/p/200", network, unit);
  EXPECT_EQ(network, 7);
  EXPECT_EQ(unit, 200);
}

TEST(PushLinePreferences, AreRegisteredOnceWhoeverAsksFirst) {
  TBooleanPreference* port = LoadChangePortDisablePreference();
  TBooleanPreference* log = ApplicationLogDisablePreference();
  // Comparing pointers catches a second registration that equal names and captions would not show.
  EXPECT_EQ(LoadChangePortDisablePreference(), port);
  EXPECT_EQ(ApplicationLogDisablePreference(), log);
  EXPECT_EQ(port->Name, "LoadChangePortDisable");
  EXPECT_EQ(port->Caption, "Disable the Load Change Port");
  EXPECT_EQ(log->Caption, "Disable the Appliction Log");
  EXPECT_FALSE(BooleanPreferenceValue("LoadChangePortDisable"));
  port->Value = true;
  // The lookup ignores case and sees a value set directly on the object, with no call to announce
  // the change.
  EXPECT_TRUE(BooleanPreferenceValue("loadchangeportdisable"));
  // The preference object outlives this test, so the value is put back for whatever runs later in
  // the same process.
  port->Value = false;
  EXPECT_FALSE(BooleanPreferenceValue("NoSuchPreference"));
}

// The values are asked for on every pushed line and found quickly where they
// were found before; preferences registered, removed or moved since never
// give another preference's value.
TEST(PushLinePreferences, ValuesFollowTheirPreferenceWhenTheListChanges) {
  // The objects are handed to the manager through AddObject and the test deletes none of them.
  // Once one has been passed to RemoveObject, its pointer is not used again.
  TPreferenceManager& preferences = PreferenceManager();
  auto add = [&](const char* Name, bool Value) {
    auto* p = new TBooleanPreference();
    p->Name = Name;
    p->Value = Value;
    preferences.AddObject(p);
    return p;
  };
  TBooleanPreference* first = add("PushTestFirst", false);
  TBooleanPreference* second = add("PushTestSecond", true);
  // These two reads come before any removal so that the places where the names were found can be
  // remembered. Without them the checks below would not try an outdated place.
  EXPECT_FALSE(BooleanPreferenceValue("PushTestFirst"));
  EXPECT_TRUE(BooleanPreferenceValue("PushTestSecond"));

  // Every preference after the first moves down one place.
  preferences.RemoveObject(first);
  // The first preference's old place now holds the second, whose value is true. A lookup that
  // trusted the place without checking the name would return true here.
  EXPECT_FALSE(BooleanPreferenceValue("PushTestFirst"));
  EXPECT_TRUE(BooleanPreferenceValue("PushTestSecond"));
  // The third is added before the second is removed, so it moves into the second's old place. Both
  // hold true, and only a check of the name can give false for the removed one.
  TBooleanPreference* third = add("PushTestThird", true);
  preferences.RemoveObject(second);
  EXPECT_FALSE(BooleanPreferenceValue("PushTestSecond"));
  EXPECT_TRUE(BooleanPreferenceValue("PushTestThird"));
  third->Value = false;
  EXPECT_FALSE(BooleanPreferenceValue("PushTestThird"));
  preferences.RemoveObject(third);
  // The third was added last, so the place remembered for it can now lie past the end of the list.
  // The lookup must still answer false.
  EXPECT_FALSE(BooleanPreferenceValue("PushTestThird"));
}

// Raises on every line, as a model setter refusing a value would.
class TFailingHandler : public TMarloEventHandler {
  QVA_CLASS(TFailingHandler, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
  void OnNotification(TObject*, TObject*, TMessageResult*, const std::string& Text) override {
    // The call is counted before the throw, as nothing after the throw would run.
    ++Calls();
    throw Exception("refused: " + Text);
  }
  // The count is static because the tests hold no instance of the handler, only its class. SetUp
  // sets it back to 0 before each test of the fixture.
  static int& Calls() {
    static int calls = 0;
    return calls;
  }
};
// The handler is put in the list as a class and the tests construct none themselves. Its one
// constructor argument is the administrator it will belong to.
QVA_CONSTRUCTOR(TFailingHandler, TMarloEventHandler, TmrEventAdministrator*);

// Both class lists are shared by the whole process. The fixture saves them, lets a test change
// them, and puts them back afterwards, so a failing handler added by one test does not reach the
// next.
class PushLines : public TSimTest {
protected:
  void SetUp() override {
    FSavedReceivers = MarloReceiverClasses();
    FSavedHandlers = MarloEventHandlerClasses();
    // The receivers are chosen before StartSim and ConnectOrFail run. The tests rely on finding
    // these three classes behind the communicator's getters once connected.
    MarloReceiverClasses() = {TmrLoadChangeReceiver::StaticClass(), TmrEventAdministrator::StaticClass(),
                              TmrConfigAdministrator::StaticClass()};
    TFailingHandler::Calls() = 0;
  }
  void TearDown() override {
    // The base class is torn down first, while the lists are still those the test ran with. They
    // are restored only after that.
    TSimTest::TearDown();
    MarloReceiverClasses() = FSavedReceivers;
    MarloEventHandlerClasses() = FSavedHandlers;
  }
  // The cast gives null when the event receiver is missing or of another class, which is why the
  // first test asserts the result before using it.
  TmrEventAdministrator* Events() { return dynamic_cast<TmrEventAdministrator*>(Comm->GetEventReceiver()); }

  TMarloReceiverClasses FSavedReceivers{};
  TMarloEventHandlerClasses FSavedHandlers;
};

TEST_F(PushLines, LearnModeEndReachesTheAdministratorWhileAFailingHandlerKeepsFailing) {
  // The failing handler stands first: every line raises in it.
  auto& handlers = MarloEventHandlerClasses();
  handlers.Event.insert(handlers.Event.begin(), TFailingHandler::StaticClass());
  StartSim("127.0.0.71");
  ConnectOrFail(true);
  ASSERT_NE(Events(), nullptr);
  ASSERT_NE(dynamic_cast<TmrConfigAdministrator*>(Comm->GetConfigReceiver()), nullptr);
  ASSERT_NE(dynamic_cast<TmrLoadChangeReceiver*>(Comm->GetLoadChangeReceiver()), nullptr);

  std::vector<std::pair<int32_t, int32_t>> ended;
  Events()->OnLearnModeFinished = [&](TObject*, int32_t Network, int32_t Unit) { ended.emplace_back(Network, Unit); };

  // The result of 1 shows that one event connection took the line. With 0 the wait below could
  // only run out, and would say nothing about the handlers.
  ASSERT_EQ(Sim->Push(marlosim::PortKind::Events, "E x master learn ended sourceunit=//proj/254/p/12"), 1u);
  ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }));
  EXPECT_EQ(ended[0], std::make_pair(254, 12));
  // One line means one call: the exception neither made the line come round again nor kept it from
  // the handlers further down the list.
  EXPECT_EQ(TFailingHandler::Calls(), 1);
  ASSERT_EQ(Events()->HandlerCount(), 4);
  EXPECT_EQ(Events()->GetHandler(0)->ClassName(), "TFailingHandler");

  // The connection's thread lives on: later lines still arrive.
  Sim->Push(marlosim::PortKind::Events, "E y master learn ended sourceunit=//proj/253/p/40");
  ASSERT_TRUE(PumpUntil([&] { return ended.size() == 2; }));
  EXPECT_EQ(ended[1], std::make_pair(253, 40));
  EXPECT_EQ(TFailingHandler::Calls(), 2);
  EXPECT_TRUE(Comm->GetEventReceiver()->GetConnected());

  // A line without the leading blank before "master learn" is not a learn-mode line.
  Sim->Push(marlosim::PortKind::Events, "master learn ended sourceunit=//proj/254/p/13");
  // This line marks the end of the wait. Had the one before it been accepted, ended[2] would be
  // (254, 13) instead of (254, 14), so no fixed delay is needed to show that nothing came of it.
  Sim->Push(marlosim::PortKind::Events, "E z master learn ended sourceunit=//proj/254/p/14");
  ASSERT_TRUE(PumpUntil([&] { return ended.size() == 3; }));
  EXPECT_EQ(ended[2], std::make_pair(254, 14));
}

TEST_F(PushLines, AnOverLongLineIsDroppedAndTheLinesAfterItStillArrive) {
  StartSim("127.0.3.129");
  ConnectOrFail(true);
  std::vector<std::pair<int32_t, int32_t>> ended;
  Events()->OnLearnModeFinished = [&](TObject*, int32_t Network, int32_t Unit) { ended.emplace_back(Network, Unit); };

  // The text starts as a complete learn-mode line for unit 11, and the padding alone is as long as
  // the limit. A reader that cut the line short instead of dropping it would report (254, 11).
  const std::string tooLong = "E x master learn ended sourceunit=//proj/254/p/11 " + std::string(MarloMaxLineLength, 'x');
  ASSERT_EQ(Sim->Push(marlosim::PortKind::Events, tooLong), 1u);
  Sim->Push(marlosim::PortKind::Events, "E y master learn ended sourceunit=//proj/254/p/12");
  // The explicit limit leaves time to read through the whole over-long line, which stands in front
  // of the short one on the same connection.
  ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }, 20000));
  EXPECT_EQ(ended, (std::vector<std::pair<int32_t, int32_t>>{{254, 12}}));
  EXPECT_TRUE(Comm->GetEventReceiver()->GetConnected());
  EXPECT_TRUE(Comm->GetConnected());
}

// Lines end at LF alone: a CR inside a pushed line keeps it whole and
// hides neither it nor the line after it.
TEST_F(PushLines, AStrayCRInsideALineHidesNoLine) {
  StartSim("127.0.3.161");
  ConnectOrFail(true);
  std::vector<std::pair<int32_t, int32_t>> ended;
  Events()->OnLearnModeFinished = [&](TObject*, int32_t Network, int32_t Unit) { ended.emplace_back(Network, Unit); };

  // The CR splits the line before " master learn". A reader that threw away the text after it
  // would lose unit 11, and one that ran on into the next line would lose unit 12; both are
  // expected, in order.
  ASSERT_EQ(Sim->Push(marlosim::PortKind::Events, "E x\r master learn ended sourceunit=//proj/254/p/11"), 1u);
  Sim->Push(marlosim::PortKind::Events, "E y master learn ended sourceunit=//proj/254/p/12");
  ASSERT_TRUE(PumpUntil([&] { return ended.size() == 2; }));
  EXPECT_EQ(ended, (std::vector<std::pair<int32_t, int32_t>>{{254, 11}, {254, 12}}));
}

TEST_F(PushLines, ConfigurationLinesGoToTheConfigurationHandlersOnly) {
  StartSim("127.0.0.72");
  ConnectOrFail(true);
  std::vector<std::pair<int32_t, int32_t>> ended;
  Events()->OnLearnModeFinished = [&](TObject*, int32_t Network, int32_t Unit) { ended.emplace_back(Network, Unit); };
  auto* config = dynamic_cast<TmrConfigAdministrator*>(Comm->GetConfigReceiver());
  ASSERT_NE(config, nullptr);
  // A line pushed before the connection is taken would reach nobody.
  ASSERT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Config, 1, std::chrono::seconds(10)));
  ASSERT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, std::chrono::seconds(10)));

  Sim->Push(marlosim::PortKind::Config, "E x master learn ended sourceunit=//proj/254/p/12");
  // A configuration line does not fire OnLearnModeFinished, so the handler's appearance is the
  // sign that the line was dealt with.
  ASSERT_TRUE(PumpUntil([&] { return config->HandlerCount() > 0; }));
  EXPECT_EQ(config->HandlerCount(), 1);
  EXPECT_EQ(config->GetHandler(0)->ClassName(), "TmrehUnitAdded");
  // Unit 20 differs from the 12 sent on the configuration port. Had that earlier line reached the
  // event handlers too, (254, 12) would stand in the list as well.
  Sim->Push(marlosim::PortKind::Events, "E x master learn ended sourceunit=//proj/254/p/20");
  ASSERT_TRUE(PumpUntil([&] { return !ended.empty(); }));
  EXPECT_EQ(ended, (std::vector<std::pair<int32_t, int32_t>>{{254, 20}}));
}

TEST_F(PushLines, CommandProcessorDropsTheListenersOfAFinishedCommand) {
  StartSim("127.0.0.73");
  ConnectOrFail(true);
  TmrCommandProcessor* processor = Events()->GetCommandProcessor();
  ASSERT_NE(processor, nullptr);
  EXPECT_EQ(dynamic_cast<TmrConfigAdministrator*>(Comm->GetConfigReceiver())->GetCommandProcessor(), nullptr);

  TmrcNoop noop(Comm.get());
  // Listeners are told apart by command ID, so a null listener is enough here. The second entry's
  // ID belongs to no command run in this test and has to survive.
  processor->AddListener(noop.CommandID, nullptr);
  processor->AddListener(noop.CommandID + 1000, nullptr);
  // Nothing is pumped between this call and the count below: the finished command's listener must
  // be gone by the time CommandExecute returns.
  EXPECT_EQ(noop.CommandExecute(), TMarloCommand::ceCompleted);
  ASSERT_EQ(processor->GetListeners().GetCount(), 1);
  EXPECT_EQ(processor->GetListeners().GetItem(0)->CommandID, noop.CommandID + 1000);
}

}  // namespace

namespace {

// A push connection the server drops or resets is made again at once: the
// site stays connected and the lines pushed afterwards arrive. A good
// heartbeat gives the site its reconnects back.
TEST_F(PushLines, ALostPushConnectionIsMadeAgainAndItsLinesArriveAgain) {
  StartSim("127.0.31.128");
  ConnectOrFail(true);
  std::vector<std::pair<int32_t, int32_t>> ended;
  Events()->OnLearnModeFinished = [&](TObject*, int32_t Network, int32_t Unit) { ended.emplace_back(Network, Unit); };
  struct TCase {
    marlosim::PortKind Kind;
    bool Reset;
  } cases[] = {{marlosim::PortKind::Events, false},
               {marlosim::PortKind::Events, true},
               {marlosim::PortKind::Levels, true},
               {marlosim::PortKind::Config, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.Kind)) + (c.Reset ? " reset" : " closed"));
    if (c.Reset)
      Sim->ResetConnections(c.Kind);
    else
      Sim->CloseConnections(c.Kind);
    // The count must be seen at 0 first. Otherwise the old connection could satisfy the wait for 1
    // and no reconnect would be proved.
    ASSERT_EQ(Sim->ConnectionCount(c.Kind), 0u);
    ASSERT_TRUE(PumpUntil([&] { return Sim->ConnectionCount(c.Kind) == 1; }, 3000));
    EXPECT_TRUE(Comm->GetConnected());
    EXPECT_TRUE(Comm->GetConnectedEventPortOnly());
    EXPECT_TRUE(Comm->GetConnectionAdministrator()->GetConnected());
    // The list grows over all the cases, so each one measures from its own starting size.
    const size_t before = ended.size();
    // The line goes to the event port in every case. When the levels or configuration connection
    // was the one lost, this shows that events still arrive.
    ASSERT_EQ(Sim->Push(marlosim::PortKind::Events, "E x master learn ended sourceunit=//proj/254/p/12"), 1u);
    ASSERT_TRUE(PumpUntil([&] { return ended.size() == before + 1; }));
    // Without the beat, the four losses would add up against the same allowance of reconnects, and
    // later cases would depend on how large it is.
    Comm->GetHeartBeat()->Beat();
  }
}

// Reconnects are bounded: a server that keeps dropping a push connection,
// or refuses it, takes the site down (the site node tells the user through
// "Connected"), every connection closed.
TEST_F(PushLines, APushConnectionThatCannotBeKeptTakesTheSiteDown) {
  StartSim("127.0.31.129");
  ConnectOrFail(true);
  // The test asks for no heartbeat here, so each pass uses up one reconnect. After MaxReconnects
  // passes none is left, and the loss that follows the loop is the one too many.
  for (int i = 0; i < TMarloCommunicator::MaxReconnects; ++i) {
    Sim->CloseConnections(marlosim::PortKind::Levels);
    // Waiting for the new connection before dropping it makes each pass a separate loss.
    ASSERT_TRUE(PumpUntil([&] { return Sim->ConnectionCount(marlosim::PortKind::Levels) == 1; }, 3000)) << i;
    EXPECT_TRUE(Comm->GetConnected());
  }
  Sim->CloseConnections(marlosim::PortKind::Levels);
  ASSERT_TRUE(PumpUntil([&] { return !Comm->GetConnected(); }, 3000));
  EXPECT_NE(Comm->LastError.find("20025"), std::string::npos) << Comm->LastError;
  // Losing the levels connection for good ends the others as well, though nothing was wrong with
  // them.
  EXPECT_FALSE(Comm->GetConnectionAdministrator()->GetConnected());
  EXPECT_FALSE(Comm->GetEventReceiver()->GetConnected());

  // Connected again, a refused port is given up after the bounded tries.
  ConnectOrFail(true);
  // The refusal is in force before the reset. In the other order the reconnect could succeed
  // before the port was closed to it.
  Sim->RefuseConnections(marlosim::PortKind::Events, true);
  Sim->ResetConnections(marlosim::PortKind::Events);
  ASSERT_TRUE(PumpUntil([&] { return !Comm->GetConnected(); }, 5000));
  // The number differs from the one expected above, which keeps a port that refuses apart from a
  // connection that is made but keeps dropping.
  EXPECT_NE(Comm->LastError.find("20024"), std::string::npos) << Comm->LastError;
  EXPECT_FALSE(Comm->GetConnectedEventPortOnly());
  EXPECT_TRUE(PumpUntil([&] { return Sim->ConnectionCount(marlosim::PortKind::Tls) == 0; }, 3000));
  Sim->RefuseConnections(marlosim::PortKind::Events, false);
  // Giving up is not final: once the port accepts again, an ordinary connect brings the site and
  // its event receiver back.
  ConnectOrFail(true);
  EXPECT_TRUE(Comm->GetEventReceiver()->GetConnected());
}

// Asking for the event connection's end (around a long operation) is no
// loss: nothing is connected again until the caller does it.
TEST_F(PushLines, AnEventConnectionClosedOnPurposeStaysClosed) {
  StartSim("127.0.31.130");
  ConnectOrFail(true);
  Comm->DisconnectEventPortOnly();
  ASSERT_TRUE(PumpUntil([&] { return Sim->ConnectionCount(marlosim::PortKind::Events) == 0; }, 3000));
  // Here the wait is meant to run out: false means no event connection appeared in that time. A
  // passing run therefore always spends the whole limit.
  EXPECT_FALSE(PumpUntil([&] { return Sim->ConnectionCount(marlosim::PortKind::Events) > 0; }, 300));
  // Closing the event connection on purpose leaves the site itself connected, so
  // ConnectEventPortOnly is enough to bring events back.
  EXPECT_TRUE(Comm->GetConnected());
  Comm->ConnectEventPortOnly();
  EXPECT_TRUE(SimConnections(marlosim::PortKind::Events, 1));
}

}  // namespace
