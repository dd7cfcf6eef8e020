// Pushed lines against the bus model, and the network scan, with the
// simulator pushing and answering.
#include <gtest/gtest.h>

#include <optional>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "RegistryTestFolders.h"
#include "MarloSim.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashController.h"
#include "QVA_MainThread.h"
#include "QVA_MarloEventHandlers.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkSynchroniser.h"
#include "QVA_TKelvoNetworkSynchroniserMarloAgent.h"
#include "QVA_TMarloAgent.h"

namespace {

using namespace std::chrono_literals;
using marlosim::PortKind;
using TSyncMessage = TKelvoNetworkSynchroniserMessage;

// Units 12 and 20 are what the scan reports, with type and serial number as given here. Group 5
// has no levels on the server; the one the trigger lines name is added to the client's model by
// BuildModel.
const char* const Fixture = R"(version 2.5.3 1234
catalogue PADM4 spec=padm4.spec groups=12 family=Keys category="Input Units" catalog=5034NL description="Keys"
catalogue SWTDN12 spec=swtdn12.spec groups=12 family=Dimmers category="Output Units" catalog=5512D description="Dimmer"
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 1 tag="Kitchen" level=0
application 202 tag="Trigger Control"
group 5 tag="Scenes"
unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen
unit 20 type=SWTDN12 fw=1.4 serial=1048575.4095 name=DIMMER tag=Dimmer
)";

// Pushed lines take effect only while this thread processes its messages, so a plain sleep would
// wait in vain. Returns true as soon as Done holds and false when the time is up.
bool Pump(const std::function<bool()>& Done, int Milliseconds = 5000) {
  return TMainThread::Instance().ProcessMessagesUntil(Done, std::chrono::milliseconds(Milliseconds),
                                                      std::chrono::milliseconds(5));
}

// Connects a real communicator to a simulator and builds a matching model by hand. A test calls
// StartSim first, pushes lines through Sim, pumps the main thread and then looks at the model.
// TearDown takes everything down again.
class PushLineModel : public ::testing::Test {
protected:
  // Returns nothing because gtest's ASSERT macros can be used only in functions that return void.
  // Progress sets how fast the simulated scan moves on.
  void StartSim(const std::string& Address, std::chrono::milliseconds Progress = 2ms,
                marlosim::Options options = {}) {
    // The thread is bound and the line receivers are registered before the connection is made, so
    // that the first line already finds its handler.
    TMainThread::Instance().BindToCurrentThread();
    RegisterMarloLineReceivers();
    FRegistry.emplace();
    FRegistryDir = FRegistry->Root;
    options.Address = Address;
    options.ProgressInterval = Progress;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(Fixture);
    Sim->Start();

    for (TClass c : {TKelvoInstallation::StaticClass(), TProject::StaticClass(), TKelvoNetwork::StaticClass(),
                     TKELVOApplication::StaticClass(), TKelvoGroup::StaticClass(), TLevel::StaticClass(),
                     TKELVOUnit::StaticClass()})
      Agents.RegisterAgent(c, TFlashAgent::StaticClass());
    // The model classes above get TFlashAgent itself; only the synchroniser gets an agent that
    // talks to the server, as the scan needs it.
    Agents.RegisterAgent(TKelvoNetworkSynchroniser::StaticClass(),
                         TKelvoNetworkSynchroniserMarloAgent::StaticClass());
    WorkSpace = std::make_unique<TMarloWorkSpace>();
    // The workspace keeps a plain pointer to the factory, so the factory must outlive it.
    WorkSpace->AgentFactory = &Agents;
    WorkSpace->Communicator = TMarloCommunicator::Create(Address);
    WorkSpace->Communicator->UseTLS = true;
    ASSERT_EQ(WorkSpace->Communicator->Connect(true), TMarloCommunicator::crConnected)
        << WorkSpace->Communicator->LastError;
    // The server takes the push connections a moment after the client has
    // them; a line pushed before would reach nobody.
    for (PortKind kind : {PortKind::Events, PortKind::Levels})
      ASSERT_TRUE(Sim->WaitForConnections(kind, 1, std::chrono::milliseconds(5000)));
    // Needs the running simulator, because the identifiers come from it.
    BuildModel();
    // Drops the lines of connecting, so that the first command a test finds is its own.
    Sim->ClearReceivedLines();
  }

  // The model of project HOME as the server names it.
  void BuildModel() {
    auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace->Installation);
    ASSERT_NE(installation, nullptr);
    TProject* project = installation->Projects->Add();
    project->TagName->SetAsString("HOME");
    Network = project->Networks->Add(254);
    // Pushed lines name their object by this identifier, so the model has to carry the server's
    // own value.
    Network->Get_OID()->SetAsString(Sim->Oid("//HOME/254"));
    Lighting = Network->Applications->Add();
    Lighting->Address->SetAsString("56");
    Group = Lighting->Groups->Add();
    Group->Address->SetAsString("1");
    Group->Get_OID()->SetAsString(Sim->Oid("//HOME/254/56/1"));
    Triggers = Network->Applications->Add();
    Triggers->Address->SetAsString("202");
    Scenes = Triggers->Groups->Add();
    Scenes->Address->SetAsString("5");
    Scenes->Get_OID()->SetAsString(Sim->Oid("//HOME/254/202/5"));
    // The apostrophe in the name is there for the log text, which doubles it within its quotes.
    TLevel* evening = Scenes->Levels->Add();
    evening->Address->SetAsString("1");
    evening->TagName->SetAsString("Bob's evening");
    for (int32_t address : {12, 20}) {
      TKELVOUnit* unit = Network->Units->Add();
      unit->SetAddressAsInteger(address);
      unit->SetUnitAddress(address);
      unit->SetUnitType(address == 12 ? "PADM4" : "SWTDN12");
      unit->Get_OID()->SetAsString(Sim->Oid("//HOME/254/p/" + std::to_string(address)));
      // The tests rely on this order: Units[0] is unit 12 and Units[1] is unit 20.
      Units.push_back(unit);
    }
  }

  void TearDown() override {
    // Both preferences outlive the fixture's objects, and one test ends with the log still
    // disabled, so they are put back here for the next test.
    ApplicationLogDisablePreference()->Value = false;
    LoadChangePortDisablePreference()->Value = false;
    // The client disconnects and the workspace goes before the simulator stops. What is still
    // queued for the main thread is then run, and the registry folders go last.
    if (WorkSpace && WorkSpace->Communicator) WorkSpace->Communicator->Disconnect();
    WorkSpace.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    FRegistry.reset();
  }

  TApplicationLog* Log() { return Lighting->GetLog(); }
  TmrEventAdministrator* Events() {
    return dynamic_cast<TmrEventAdministrator*>(WorkSpace->Communicator->GetEventReceiver());
  }
  TmrLoadChangeReceiver* Levels() {
    return dynamic_cast<TmrLoadChangeReceiver*>(WorkSpace->Communicator->GetLoadChangeReceiver());
  }
  // Pushes a level-change line and waits until the lighting log holds Count entries.
  bool PushLevel(const std::string& Line, int Count) {
    // Count is the total number of entries in the log, not the number of new ones, so a test
    // passes 1, 2, 3 in turn.
    Sim->Push(PortKind::Levels, Line);
    return Pump([&] { return Log()->GetCount() >= Count; });
  }
  // The event lines arrive in order, so a last line whose effect is seen
  // means the ones before it were handled.
  bool PushEventsAndWait(const std::vector<std::string>& Lines, PortKind Kind = PortKind::Events) {
    for (const auto& l : Lines) Sim->Push(Kind, l);
    // The marker line works only while OnLearnModeFinished counts up LearnEnds. A test that uses
    // this method has to set that handler first, or the wait runs into its time limit.
    Sim->Push(PortKind::Events, "E x master learn ended sourceunit=//proj/1/p/99");
    // Marker remembers the count already seen. The first call waits for LearnEnds to go from 0 to
    // 1 and sets Marker to 1, and the next one waits for 2. The comma makes the result true
    // whatever number was assigned.
    return Pump([&] { return LearnEnds > Marker; }) && (Marker = LearnEnds, true);
  }

  std::unique_ptr<marlosim::Server> Sim;
  // Declared before WorkSpace and so destroyed after it, as the workspace points to it.
  TFlashAgentFactory Agents;
  std::unique_ptr<TMarloWorkSpace> WorkSpace;
  // This pointer and those below lead into the model under WorkSpace and are not owned here. They
  // must not be used once TearDown has reset it.
  TKelvoNetwork* Network = nullptr;
  TKELVOApplication* Lighting = nullptr;
  TKELVOApplication* Triggers = nullptr;
  TKelvoGroup* Group = nullptr;
  TKelvoGroup* Scenes = nullptr;
  std::vector<TKELVOUnit*> Units;
  int LearnEnds = 0;
  int Marker = 0;
  std::optional<TScopedRegistryFolders> FRegistry;
  std::filesystem::path FRegistryDir;
};

TEST_F(PushLineModel, RampLineSetsTheGroupLevelAndLogsIt) {
  StartSim("127.0.0.74");
  const std::string oid = Group->GetOID();
  // The two numbers after the target are the level and the seconds. Level 128 of 255 is 50.2
  // percent and is written as " 50%", filled to three places.
  ASSERT_TRUE(PushLevel("lighting ramp //HOME/254/56/1 128 4 OID=" + oid + " #sourceunit=12", 1));
  EXPECT_EQ(Group->GetCurrentLevel()->GetValue(), 128);
  EXPECT_EQ(Group->LastSourceUnit, 12);
  TApplicationMessage* m = Log()->GetItem(0);
  EXPECT_EQ(m->Event, "Group ramped to 128 ( 50%) over 4 seconds");
  EXPECT_EQ(m->GroupNumber, oid);
  EXPECT_EQ(m->GroupAddress, 1);
  EXPECT_EQ(m->OriginatingUnit, 12);
  EXPECT_GT(m->Time, 40000.0);

  // An "off" line carries no level; the group goes to 0.
  ASSERT_TRUE(PushLevel("lighting off //HOME/254/56/1 OID=" + oid + " #sourceunit=3", 2));
  EXPECT_EQ(Group->GetCurrentLevel()->GetValue(), 0);
  EXPECT_EQ(Log()->GetItem(1)->Event, "Group off");

  // Paused, or with the port disabled, lines are dropped and not replayed.
  Levels()->Pause();
  Sim->Push(PortKind::Levels, "lighting on //HOME/254/56/1 OID=" + oid);
  Sim->Push(PortKind::Levels, "lighting ramp //HOME/254/56/1 9 1 OID=" + oid);
  // The condition never holds, so this pumps for the full 300 ms. A line that was let through
  // would be handled in that time.
  TMainThread::Instance().ProcessMessagesUntil([] { return false; }, 300ms);
  Levels()->Resume();
  LoadChangePortDisablePreference()->Value = true;
  Sim->Push(PortKind::Levels, "lighting on //HOME/254/56/1 OID=" + oid);
  TMainThread::Instance().ProcessMessagesUntil([] { return false; }, 300ms);
  LoadChangePortDisablePreference()->Value = false;
  // The third entry must come from this line. A dropped line handled later would change the count
  // or the text found at index 2.
  ASSERT_TRUE(PushLevel("lighting ramp //HOME/254/56/1 5 2 OID=" + oid, 3));
  EXPECT_EQ(Log()->GetCount(), 3);
  // 5 of 255 is 1.96 percent, which is rounded to 2.
  EXPECT_EQ(Log()->GetItem(2)->Event, "Group ramped to 005 (  2%) over 2 seconds");
  EXPECT_EQ(Group->GetCurrentLevel()->GetValue(), 5);

  // With the log disabled the level still follows.
  ApplicationLogDisablePreference()->Value = true;
  Sim->Push(PortKind::Levels, "lighting on //HOME/254/56/1 OID=" + oid);
  // No entry is written now, so the wait has to watch the level; "on" stands for 255.
  ASSERT_TRUE(Pump([&] { return Group->GetCurrentLevel()->GetValue() == 255; }));
  EXPECT_EQ(Log()->GetCount(), 3);
}

TEST_F(PushLineModel, ALineNamingAnApplicationOutOfRangeFindsNothingAndTheNextIsHandled) {
  StartSim("127.0.32.10");
  int32_t groupAddress = 0;
  // The target is well formed, but no application can be found under 956. The search must answer
  // null, as it must for an address below zero.
  EXPECT_EQ(FindApplicationInInstallation("//HOME/254/956/1", groupAddress), nullptr);
  EXPECT_EQ(Network->Applications->FindApplicationByAddress(-1), nullptr);
  Sim->Push(PortKind::Levels, "lighting on //HOME/254/956/1");
  // The good line is pushed after the bad one on the same connection, so its entry shows that the
  // bad one was passed over. A count of 1 shows that the bad one logged nothing.
  ASSERT_TRUE(PushLevel("lighting off //HOME/254/56/1 OID=" + Group->GetOID(), 1));
  EXPECT_EQ(Log()->GetCount(), 1);
  EXPECT_EQ(Log()->GetItem(0)->Event, "Group off");
}

TEST_F(PushLineModel, EveryLineFormLogsItsText) {
  StartSim("127.0.0.75");
  // The blank in front belongs to the suffix, which is appended directly to the target.
  const std::string group = " OID=" + Group->GetOID();
  const std::string scenes = " OID=" + Scenes->GetOID();
  struct TCase {
    std::string Line;
    TKELVOApplication* Application;
    std::string Event;
    int32_t GroupAddress;
  };
  // Each case names the application whose log gets the entry. Action selector 1 exists as a level
  // and is shown with its name, 7 does not and is shown as a number. A "trigger" without "event"
  // matches no known form, so the whole line is logged.
  const std::vector<TCase> cases{
      {"lighting on //HOME/254/56/1" + group, Lighting, "Group on", 1},
      {"terminateramp //HOME/254/56/1" + group, Lighting, "Group ramp terminated", 1},
      {"trigger event //HOME/254/202/5 1" + scenes, Triggers, "Action Selector triggered : 1, 'Bob''s evening'", 5},
      {"trigger event //HOME/254/202/5 7" + scenes, Triggers, "Action Selector triggered : 7", 5},
      {"enable set //HOME/254/56/1 255" + group, Lighting, "Network Variable set on", 1},
      {"enable set //HOME/254/56/1 0" + group, Lighting, "Network Variable set off", 1},
      {"enable set //HOME/254/56/1 17" + group, Lighting, "Network Variable set to 17", 1},
      {"trigger //HOME/254/56/1 2" + group, Lighting, "Unknown Group activity (trigger //HOME/254/56/1 2" + group + ")",
       1},
      // No group by that identifier: the target names the application, and
      // no level changes.
      {"lighting off //HOME/254/56/9 OID=nothing", Lighting, "Group off", 9},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    // A value that none of the lines sets, so that a level left alone can be told from one that
    // was written.
    Group->GetCurrentLevel()->SetValue(42);
    // The logs fill up from case to case. The count before the push is also the index of the new
    // entry.
    const int before = c.Application->GetLog()->GetCount();
    Sim->Push(PortKind::Levels, c.Line);
    ASSERT_TRUE(Pump([&] { return c.Application->GetLog()->GetCount() == before + 1; }));
    TApplicationMessage* m = c.Application->GetLog()->GetItem(before);
    EXPECT_EQ(m->Event, c.Event);
    EXPECT_EQ(m->GroupAddress, c.GroupAddress);
    // Only this line finds no group. Its group address 9 is taken from the target, and the group
    // with address 1 must keep its level.
    if (c.Line.find("OID=nothing") != std::string::npos) {
      EXPECT_EQ(Group->GetCurrentLevel()->GetValue(), 42);
    }
  }
}

TEST_F(PushLineModel, EventLinesReachUnitsNetworksAndLearnListeners) {
  StartSim("127.0.0.76");
  // Counts the marker lines of PushEventsAndWait, which depends on this handler.
  Events()->OnLearnModeFinished = [&](TObject*, int32_t, int32_t) { ++LearnEnds; };
  TKELVOUnit* kitchen = Units[0];
  TKELVOUnit* dimmer = Units[1];
  const std::string net = Network->GetOID();
  ASSERT_EQ(net.size(), 36u);

  ASSERT_TRUE(PushEventsAndWait({"752 x #State=ok #OID=" + kitchen->GetOID()}));
  // The state is the text up to and including the first blank. "ok #OID" gives "ok " and, further
  // down, "Online now" gives "Online ".
  EXPECT_EQ(kitchen->State->GetAsString(), "ok ");
  // Lines keep their order on one connection only: the configuration line is
  // waited for itself, not through a marker on the event connection.
  Sim->Push(PortKind::Config, "752 x #State=Online now #OID=" + dimmer->GetOID());
  EXPECT_TRUE(Pump([&] { return dimmer->State->GetAsString() == "Online "; }));

  ASSERT_TRUE(PushEventsAndWait({"a b c " + net + " Orphaned command reply unit=12 (dup)",
                                 "a b c " + net + " Orphaned command reply unit=40",
                                 "a b c " + net + " Orphaned command reply unit=12 (dup)"}));
  // Unit 12 is reported twice but listed once. The "(dup)" at the end of the line is not needed,
  // as unit 40 shows.
  EXPECT_EQ(Network->SuspectUnitAddresses.Text(), "12\r\n40\r\n");

  // The message comes in two forms, one with the identifier inside the line and one that begins
  // with it. Both have to end in the same state.
  ASSERT_TRUE(PushEventsAndWait({"E " + kitchen->GetOID() + " 838 Unit not responding"}));
  EXPECT_EQ(kitchen->State->GetAsString(), "Not Found");
  ASSERT_TRUE(PushEventsAndWait({dimmer->GetOID() + "  Unit not responding, will be deleted"}));
  EXPECT_EQ(dimmer->State->GetAsString(), "Not Found");

  ASSERT_TRUE(PushEventsAndWait({"a b c " + net + " Can't open: Kelvo interface  COM1 failure opening port"}));
  // Only what follows "Kelvo interface" is kept, without the two blanks in between.
  EXPECT_EQ(Network->GetNetFailMessage(), "COM1 failure opening port");
  EXPECT_GT(Network->NetFailTime, 40000.0);

  // A learn-mode page's link on the unit's flag is set when the unit's learn mode ends.
  TFlashObjectExpressionLink link;
  link.SetFlashObject(kitchen);
  link.SetExpression("ClockGenEnable");
  link.SetActive(true);
  // The link is registered under a network and a unit number, and the learn-ended line below is
  // matched by the same two.
  Events()->AddLearnedFlagListener(&link, 254, 12);
  TFlashObjectExpressionLink second;
  second.SetFlashObject(dimmer);
  Events()->AddLearnedFlagListener(&second, 254, 12);
  TFlashObjectExpressionLink onNothing;
  Events()->AddLearnedFlagListener(&onNothing, 254, 30);
  // Only the first link is counted. The second one for the same network and unit is not added, nor
  // is the one without an object.
  EXPECT_EQ(Events()->LearnedFlagListenerCount(), 1);
  std::vector<std::pair<int32_t, int32_t>> ended;
  // Replaces the counting handler, so PushEventsAndWait can no longer be used from here on and the
  // test waits for its own list.
  Events()->OnLearnModeFinished = [&](TObject*, int32_t Network, int32_t Unit) { ended.emplace_back(Network, Unit); };
  Sim->Push(PortKind::Events, "E x master learn ended sourceunit=//proj/254/p/12");
  ASSERT_TRUE(Pump([&] { return !ended.empty(); }));
  // Both numbers come from the path in the line: //proj/254/p/12 gives network 254 and unit 12.
  EXPECT_EQ(ended[0], std::make_pair(254, 12));
  EXPECT_TRUE(kitchen->ClockGenEnable->AsBoolean());
  // The link is a local of this test, so it is taken off the list before it goes out of scope.
  Events()->RemoveLearnedFlagListener(&link);
  EXPECT_FALSE(Events()->LearnedFlagListenerExists(254, 12));
}

TEST_F(PushLineModel, ScanReportsEveryStepThenWalksTheDatabaseUnits) {
  StartSim("127.0.0.77");
  // Makes unit 20 answer as one whose address is used twice. The scan then reports the type
  // "Error" with no serial number and asks for an unravel.
  Sim->WithState([](marlosim::Installation& i) { i.FindProject("HOME")->Networks.at(254).Units.at(20).AddressError = true; });
  TKelvoNetworkSynchroniser* sync = Network->GetSynchroniser();
  ASSERT_NE(sync, nullptr);
  std::vector<int> kinds;
  std::vector<std::string> idents, failures;
  std::vector<std::string> indexes;
  sync->OnMessage = [&](TKelvoNetworkSynchroniser* Sender, const TSyncMessage& M) {
    kinds.push_back(M.Kind);
    const TKelvoNetworkSynchroniserStatus& s = *Sender->Status;
    if (M.Kind == TSyncMessage::smUnitIdent) idents.push_back(s.Address + " " + s.UnitType + " [" + s.Serial + "]");
    if (M.Kind == TSyncMessage::smUnitIndex) indexes.push_back(std::to_string(s.UnitIndex) + "/" + std::to_string(s.UnitCount));
    if (M.Kind == TSyncMessage::smDatabaseUnitFailed) failures.push_back(M.Text);
    // Stands for a handler that fails on unit 12 while the database units are walked. The scan has
    // to turn this into a failure message with its own text, not "gone", and go on with unit 20.
    if (M.Kind == TSyncMessage::smDatabaseUnit && s.Address == "12") throw EMarloUnitAddressNotFound("gone");
  };
  // Returns only when the scan and the walk are over, so the results can be checked right away.
  sync->Synchronise();

  EXPECT_EQ(Sim->ReceivedCommands().at(0), "NET SYNC !" + Network->GetOID() + " fast 2");
  // The unit that shares its address cannot tell its type.
  EXPECT_EQ(idents, (std::vector<std::string>{"12 padm4 [12345.6789]", "20 Error []"}));
  EXPECT_EQ(indexes, (std::vector<std::string>{"1/2", "2/2"}));
  EXPECT_TRUE(sync->Status->UnravelRequired);
  // The server ended with "200 OK" and no "finished" line: the end is told all the same.
  EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 1, 2, 8, 6, 3, 4, 5, 4}));
  EXPECT_EQ(failures, (std::vector<std::string>{"Unit not found."}));
  EXPECT_EQ(sync->RunningCommandID, 0);
}

// The server owes no answer to a stopped scan; whether it goes quiet or
// answers, the cancelled scan ends at once and without a failure.
class PushLineModelCancel : public PushLineModel, public ::testing::WithParamInterface<bool> {};

TEST_P(PushLineModelCancel, CancelStopsTheRunningScanAtOnceWithoutAFailure) {
  marlosim::Options options;
  options.ReplyToStoppedScan = GetParam();
  // With 300 ms between progress lines the scan is still running when the cancel arrives.
  StartSim(GetParam() ? "127.0.3.67" : "127.0.0.78", 300ms, options);
  TKelvoNetworkSynchroniser* sync = Network->GetSynchroniser();
  sync->Cancel();  // no scan runs: nothing is sent
  int32_t id = 0;
  std::vector<int> kinds;
  sync->OnMessage = [&](TKelvoNetworkSynchroniser* Sender, const TSyncMessage& M) {
    kinds.push_back(M.Kind);
    // The cancel is given from inside the handler, while Synchronise is still waiting. The number
    // is copied here because RunningCommandID is back to 0 once the scan has ended.
    if (M.Kind != TSyncMessage::smUnitCount) return;
    id = Sender->RunningCommandID;
    Sender->Cancel();
  };
  const auto started = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(sync->Synchronise());
  // An upper limit that shows the wait was broken off, also in the run where the server sends no
  // answer.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
  // ScanCancelled keeps the outcome for the caller, while CancelRequested is cleared at the end so
  // that it cannot stop the next scan.
  EXPECT_TRUE(sync->ScanCancelled);
  // Neither a time-out nor the pass over the database units follows.
  EXPECT_EQ(kinds, (std::vector<int>{int(TSyncMessage::smUnitCount)}));
  ASSERT_NE(id, 0);
  // The stop line goes out from the socket thread, after the wait ended.
  EXPECT_TRUE(Sim->WaitForLine("^STOP " + std::to_string(id) + " # User cancelled Network Scan$", 2s));
  std::vector<std::string> stops;
  for (const auto& l : Sim->ReceivedLines())
    if (l.Text.rfind("STOP ", 0) == 0) stops.push_back(l.Text);
  // Exactly one stop line: the cancel before the scan, when nothing was running, must not have
  // sent another.
  EXPECT_EQ(stops, (std::vector<std::string>{"STOP " + std::to_string(id) + " # User cancelled Network Scan"}));
  EXPECT_FALSE(sync->CancelRequested);
  EXPECT_EQ(sync->RunningCommandID, 0);
}

// Test names may hold only letters, digits and underscores, so the two runs get words for names.
INSTANTIATE_TEST_SUITE_P(StoppedReply, PushLineModelCancel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& I) { return I.param ? "Answered" : "Quiet"; });

}  // namespace

// A ramp's text keeps its widths whatever level and time the server sends.
TEST(LoadChangeEventTexts, ARampKeepsItsWidthsForAnyLevelAndTime) {
  struct TCase {
    int32_t Level, Seconds;
    std::string Text;
  };
  // The level is filled with zeros to three digits, with the sign in front of them, so -7 becomes
  // -007. The percentage is filled with blanks. Both grow when they need more room: 1000 of 255 is
  // 392 percent and neither number is cut.
  const std::vector<TCase> cases{{0, 0, "Group ramped to 000 (  0%) over 0 seconds"},
                                 {5, 2, "Group ramped to 005 (  2%) over 2 seconds"},
                                 {255, 3600, "Group ramped to 255 (100%) over 3600 seconds"},
                                 {1000, 1, "Group ramped to 1000 (392%) over 1 seconds"},
                                 {-7, -1, "Group ramped to -007 ( -1%) over -1 seconds"},
                                 {-300, 0, "Group ramped to -300 (-11%) over 0 seconds"}};
  for (const TCase& c : cases) {
    TLoadChangeLine ramp;
    ramp.Kind = lckRamp;
    ramp.Value = c.Level;
    ramp.Seconds = c.Seconds;
    // No simulator is needed, as the text is made from the parsed line alone. The second argument
    // can be null for a ramp.
    EXPECT_EQ(LoadChangeEventText(ramp, nullptr), c.Text) << c.Level;
  }
}
