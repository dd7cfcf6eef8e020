// What a waiting command sees when its connection goes away, and what work
// running inside its wait may and may not do to it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Commands/MarloProjectCommands.h"
#include "Helpers/MarloSocketThreads.h"
#include "QVA_DialogService.h"
#include "QVA_ExceptionTracer.h"
#include "QVA_UnhandledExceptionManager.h"
#include "SimFixture.h"

using namespace std::chrono_literals;
using marlosim::PortKind;

namespace {

// Records what reaches the program's exception handling.
class TRecordingFilter : public IExcMagicFilter {
public:
  TRecordingFilter() { ExceptionTracer().RegisterFilter(nullptr, this); }
  ~TRecordingFilter() override { ExceptionTracer().UnregisterFilter(this); }
  void ExceptionMessage(const TExceptionInfo& Info, std::string& Buffer, size_t, TStringList&) override {
    Buffer = Info.Message;
  }
  void LogException(const TExceptionInfo&, const std::string&) override {}
  void ShowException(const TExceptionInfo&, const std::string& Message, const std::string&, const std::string&,
                     const std::string&, const std::string&) override {
    Shown.push_back(Message);
  }
  std::vector<std::string> Shown;
};

class ConnectionLoss : public TSimTest {};

TEST_F(ConnectionLoss, ServerClosingTheCommandConnectionEndsAWaitingCommandAtOnce) {
  StartSim("127.0.4.1");
  ConnectOrFail();
  Sim->DelayReply("^noop$", 20s, 1);
  TmrcNoop noop(Comm.get());
  noop.SetTimeOut(30000);
  std::chrono::steady_clock::time_point closed;
  std::thread server([&] {
    ASSERT_TRUE(Sim->WaitForLine("\\]noop$", 3000ms));
    std::this_thread::sleep_for(200ms);
    closed = std::chrono::steady_clock::now();
    Sim->CloseConnections(PortKind::Tls);
  });
  try {
    noop.CommandExecute();
    ADD_FAILURE() << "the command outlived its connection";
  } catch (const EThreadedSocketException& e) {
    EXPECT_NE(e.Message.find("lost"), std::string::npos) << e.Message;
  }
  const auto ended = std::chrono::steady_clock::now();
  server.join();
  EXPECT_LT(ended - closed, 1000ms);
  // The site is down by the time the caller hears of it.
  EXPECT_FALSE(Comm->GetConnected());
  EXPECT_FALSE(Comm->GetConnectionAdministrator()->GetConnected());
  // The late message of the same loss changes nothing, and the site connects again.
  TMainThread::Instance().ProcessMessages();
  ConnectOrFail(true);
  TmrcNoop again(Comm.get());
  EXPECT_EQ(again.CommandExecute(), TMarloCommand::ceCompleted);
}

TEST_F(ConnectionLoss, ALocalDisconnectEndsTheCommandsWaitingOnIt) {
  StartSim("127.0.4.2");
  ConnectOrFail(true);
  // One progress line and then nothing: the command would wait its whole time-out.
  Sim->OverrideReply("^noop$", {"[{id}] 200-working"}, 1);
  TmrcNoop noop(Comm.get());
  noop.SetTimeOut(20000);
  // Work inside the wait takes the site down, as a failing heartbeat does.
  noop.OnWait = [&](TObject*, bool&) { Comm->Disconnect(); };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(noop.CommandExecute(), EThreadedSocketException);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
  EXPECT_FALSE(Comm->GetConnected());
}

TEST_F(ConnectionLoss, AFailingTimerInsideAWaitIsReportedAndTheCommandGoesOn) {
  StartSim("127.0.4.3");
  ConnectOrFail(true);
  TRecordingFilter reports;
  int ticks = 0;
  const uint32_t timer = TMainThread::Instance().SetTimer(20ms, [&] {
    if (++ticks == 1) throw Exception("the timer failed");
  });
  // Lines keep coming while the command waits, so messages run inside it.
  Sim->OverrideReply("^noop$", {"[{id}] 200-one", "[{id}] 200-two", "[{id}] 200 OK"}, 1);
  Sim->DelayReply("^noop$", 300ms, 1);
  TmrcNoop noop(Comm.get());
  EXPECT_EQ(noop.CommandExecute(), TMarloCommand::ceCompleted);
  TMainThread::Instance().KillTimer(timer);
  // Nothing but the command's own reply lines processed messages meanwhile.
  EXPECT_GE(ticks, 1);
  ASSERT_EQ(reports.Shown.size(), 1u);
  EXPECT_EQ(reports.Shown[0], "the timer failed");
}

TEST_F(ConnectionLoss, AHeartbeatWithoutAnswerMarksTheSiteDisconnectedAndTellsTheUserOnce) {
  StartSim("127.0.4.4");
  ConnectOrFail(true);
  // The program's exception handling, as it stands after start-up; the
  // feedback log stays off.
  TScriptedDialogService dialogs;
  TDialogServiceScope scope(dialogs);
  UnhandledExceptionManager();
  Sim->DropReply("^noop$");
  TmrHeartBeat* beat = Comm->GetHeartBeat();
  int fails = 0;
  beat->OnFail.AddListener([&](TObject*, TQVAEventData*) { ++fails; });
  beat->SetFrequency(50);
  // The beat's noop waits its ten seconds before it gives up.
  EXPECT_TRUE(PumpUntil([&] { return !Comm->GetConnected(); }, 15000));
  EXPECT_NO_THROW(PumpUntil([] { return false; }, 300));
  EXPECT_EQ(fails, 1);
  EXPECT_FALSE(beat->GetRunning());
  ASSERT_EQ(dialogs.ReportDialogs().size(), 1u);
}

// A reply line this program refuses (over-long, malformed) ends the waiting
// command with what was refused, and the command connection is made again
// with the project that was active; past the bound the site goes down.
TEST_F(ConnectionLoss, ARefusedReplyLineReconnectsWithTheActiveProjectWithinABound) {
  StartSim("127.0.31.131");
  Sim->LoadFixtureText("project HOME status=loaded\n");
  ConnectOrFail(true);
  TmrcProjectUse use(Comm.get());
  use.Project = "HOME";
  use.CommandExecute();
  ASSERT_EQ(use.Result, TmrcProjectCommand::prDone);
  const std::vector<std::string> refused[] = {
      {"[{id}] 200-" + std::string(MarloMaxLineLength + 10, 'x')},
      {"[x] 200 OK"},
      {"[{id}] 200-working", "[12abc] 200 OK"},
  };
  const char* words[] = {"a line longer than 10485750 characters", "Bad Command ID", "Bad Command ID"};
  for (size_t i = 0; i < std::size(refused); ++i) {
    SCOPED_TRACE(i);
    Sim->ClearReceivedLines();
    Sim->OverrideReply("^noop$", refused[i], 1);
    TmrcNoop noop(Comm.get());
    try {
      noop.CommandExecute();
      ADD_FAILURE() << "the refused line went unnoticed";
    } catch (const EThreadedSocketException& e) {
      EXPECT_NE(e.Message.find(words[i]), std::string::npos) << e.Message;
      EXPECT_EQ(e.Message.find("Internal error"), std::string::npos) << e.Message;
    }
    ASSERT_TRUE(Comm->GetConnected());
    const auto commands = Sim->ReceivedCommands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "project use HOME");
    TmrcNoop after(Comm.get());
    EXPECT_EQ(after.CommandExecute(), TMarloCommand::ceCompleted);
  }
  // One refusal more than the bound allows between two good heartbeats.
  Sim->OverrideReply("^noop$", {"[x] 200 OK"}, 1);
  TmrcNoop last(Comm.get());
  EXPECT_THROW(last.CommandExecute(), EThreadedSocketException);
  EXPECT_FALSE(Comm->GetConnected());
  EXPECT_FALSE(Comm->GetEventReceiver()->GetConnected());
}

// A server that takes the connection and never answers the version query
// is given up after one bounded query, said as the server not answering
// while reading its version; no other server is started for it.
TEST_F(ConnectionLoss, AServerSilentAtConnectIsGivenUpAfterOneBoundedQuery) {
  StartSim("127.0.31.132");
  Sim->DropReply("^get marlo version$");
  const auto start = std::chrono::steady_clock::now();
  try {
    Comm->AttemptServerStart();
    ADD_FAILURE() << "a silent server was taken";
  } catch (const EMarloCommandTimeOut& e) {
    EXPECT_TRUE(e.Silent);
    EXPECT_EQ(e.Operation, "reading the server's version");
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(TMarloCommunicator::VersionQueryTimeOut + 5000));
  EXPECT_TRUE(Comm->ServerSilent);
  EXPECT_FALSE(Comm->GetConnected());
  const auto commands = Sim->ReceivedCommands();
  EXPECT_EQ(std::count(commands.begin(), commands.end(), "get marlo version"), 1);
  EXPECT_TRUE(PumpUntil([&] { return Sim->ConnectionCount(PortKind::Tls) == 0; }, 3000));
}

}  // namespace
