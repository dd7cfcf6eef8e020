// A waiting command reads the command connection itself; the connection's
// own thread reads it whenever nobody waits. Every line must reach its
// command whoever reads it, and nothing that arrives at a hand-over is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Commands/TmrcGeneric.h"
#include "Helpers/MarloSocketThreads.h"
#include "QVA_MainThread.h"
#include "SimFixture.h"

using namespace std::chrono_literals;
using marlosim::PortKind;

namespace {

class ReplyReading : public TSimTest {
protected:
  // A command the simulator never answers: the test sends its reply lines.
  std::unique_ptr<TmrcGeneric> Unanswered(const std::string& Text) {
    Sim->DropReply("^" + Text + "$");
    auto c = std::make_unique<TmrcGeneric>(Comm.get());
    c->CommandTextToSend = Text;
    c->SetTimeOut(20000);
    return c;
  }
  std::vector<std::string> ResultsOf(const TMarloCommand& C) { return C.Results.Lines(); }
  // Runs Outer; the server answers it "120-working", Outer's wait then runs
  // Inner, and once Inner is sent the server sends Write. Both must complete,
  // Inner within Outer's one wait.
  void RunNested(TmrcGeneric& Outer, TmrcGeneric& Inner, const std::string& Write) {
    std::thread server([&] {
      if (!Sim->WaitForLine("\\]" + Outer.CommandTextToSend + "$", 3000ms)) return;
      Sim->Push(PortKind::Tls, "[" + std::to_string(Outer.CommandID) + "] 120-working");
      if (Sim->WaitForLine("\\]" + Inner.CommandTextToSend + "$", 3000ms)) Sim->Push(PortKind::Tls, Write);
    });
    int waits = 0;
    uint8_t innerResult = TMarloCommand::ceNotCompleted;
    Outer.OnWait = [&](TObject*, bool&) {
      ++waits;
      innerResult = Inner.CommandExecute();
    };
    try {
      EXPECT_EQ(Outer.CommandExecute(), TMarloCommand::ceCompleted);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message;
    }
    server.join();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(innerResult, TMarloCommand::ceCompleted);
  }
  // How often the simulator saw the command connection end.
  size_t CommandConnectionsEnded() {
    size_t n = 0;
    for (const auto& e : Sim->ConnectionEvents())
      if (e.Port == PortKind::Tls && !e.Opened) ++n;
    return n;
  }
};

// The nested command reads both replies of one write: the outer one's goes
// to the outer command, which ends with it once the nested one returns.
TEST_F(ReplyReading, RepliesOfAnOuterAndANestedCommandInOneWriteReachEach) {
  StartSim("127.0.39.1");
  ConnectOrFail(true);
  for (const bool outerFirst : {true, false}) {
    SCOPED_TRACE(outerFirst ? "outer's reply first" : "nested command's reply first");
    Sim->ClearReceivedLines();
    auto outer = Unanswered("outer job");
    auto inner = Unanswered("inner job");
    const std::string outerDone = "[" + std::to_string(outer->CommandID) + "] 200 OK";
    const std::string innerDone = "[" + std::to_string(inner->CommandID) + "] 200 OK";
    RunNested(*outer, *inner, outerFirst ? outerDone + "\r\n" + innerDone : innerDone + "\r\n" + outerDone);
    EXPECT_EQ(ResultsOf(*inner), (std::vector<std::string>{"200 OK"}));
    EXPECT_EQ(ResultsOf(*outer), (std::vector<std::string>{"120-working", "200 OK"}));
  }
  // The connection was never given up.
  EXPECT_EQ(CommandConnectionsEnded(), 0u);
}

// One write holding the lines of two waiting commands, interleaved: each
// command gets its own lines, in the order sent, and none of the other's.
TEST_F(ReplyReading, InterleavedLinesOfTwoCommandsInOneWriteReachEachInOrder) {
  StartSim("127.0.40.21");
  ConnectOrFail(true);
  auto outer = Unanswered("outer job");
  auto inner = Unanswered("inner job");
  const std::string o = "[" + std::to_string(outer->CommandID) + "] ";
  const std::string i = "[" + std::to_string(inner->CommandID) + "] ";
  RunNested(*outer, *inner,
            o + "315-A=1\r\n" + i + "315-X=1\r\n" + o + "315-B=2\r\n" + i + "315-Y=2\r\n" + i + "200 OK\r\n" + o +
                "315-C=3\r\n" + o + "200 OK");
  EXPECT_EQ(ResultsOf(*inner), (std::vector<std::string>{"315-X=1", "315-Y=2", "200 OK"}));
  EXPECT_EQ(ResultsOf(*outer), (std::vector<std::string>{"120-working", "315-A=1", "315-B=2", "315-C=3", "200 OK"}));
  EXPECT_EQ(CommandConnectionsEnded(), 0u);
}

// Each line restarts the command's time-out: a batch whose handling outlasts
// the time-out leaves the command waiting for the rest of its reply, the
// count starting again once the batch is done.
TEST_F(ReplyReading, ABatchHandledSlowlyRestartsTheTimeOutWhenItIsDone) {
  StartSim("127.0.40.22");
  ConnectOrFail(true);
  auto job = Unanswered("slow job");
  job->SetTimeOut(250);
  const std::string j = "[" + std::to_string(job->CommandID) + "] ";
  std::atomic<bool> batchDone{false};
  job->OnPartialResults = [&](const std::string& Line) {
    if (Line == "120-first") std::this_thread::sleep_for(400ms);
    if (Line == "120-second") batchDone = true;
  };
  std::thread server([&] {
    if (!Sim->WaitForLine("\\]slow job$", 3000ms)) return;
    Sim->Push(PortKind::Tls, j + "120-first\r\n" + j + "120-second");
    for (int i = 0; i < 300 && !batchDone; ++i) std::this_thread::sleep_for(10ms);
    Sim->Push(PortKind::Tls, j + "200 OK");
  });
  try {
    EXPECT_EQ(job->CommandExecute(), TMarloCommand::ceCompleted);
  } catch (const Exception& e) {
    ADD_FAILURE() << e.ClassName() << ": " << e.Message;
  }
  server.join();
  EXPECT_EQ(ResultsOf(*job), (std::vector<std::string>{"120-first", "120-second", "200 OK"}));
}

// A batch of many lines is handled in slices, the window's pass running
// between them when it falls due (here made due at chosen lines): the
// command still takes every line of its reply once and in order, work queued
// meanwhile runs before the batch is done, and what follows its last line
// stays out of it and out of its next execution. A handler that raises keeps
// its line and ends the batch there.
TEST_F(ReplyReading, ABatchHandledInSlicesReachesItsCommandWholeAndInOrder) {
  StartSim("127.0.72.1");
  ConnectOrFail(true);
  TMainThread& main = TMainThread::Instance();
  constexpr int Parts = 40;
  struct TCase {
    const char* Name;
    int RaiseAt;  // the number of the line whose handler raises; 0 for none
  };
  for (const TCase c : {TCase{"the whole reply", 0}, TCase{"a handler raising after a pass", 25}}) {
    SCOPED_TRACE(c.Name);
    Sim->ClearReceivedLines();
    auto job = Unanswered("sliced job");
    std::vector<std::string> reply;
    for (int i = 0; i < Parts; ++i) reply.push_back("120-part " + std::to_string(i));
    reply.push_back("200 OK");
    int handled = 0;
    int handledAtPass = -1;
    job->OnPartialResults = [&](const std::string&) {
      if (handled == 0)
        main.Queue([&] {
          if (handledAtPass < 0) handledAtPass = handled;
        });
      ++handled;
      // The pass falls due after every tenth line, the last one before "200 OK".
      if (handled % 10 == 0)
        std::this_thread::sleep_until(std::min(main.NextBlockedWaitTick(), std::chrono::steady_clock::now() + 2s));
      if (handled == c.RaiseAt) throw EMarloCommand("refused");
    };
    std::thread server([&] {
      if (!Sim->WaitForLine("\\]sliced job$", 3000ms)) return;
      // One write: the lines arrive as one batch.
      const std::string j = "[" + std::to_string(job->CommandID) + "] ";
      std::string write;
      for (const auto& l : reply) write += j + l + "\r\n";
      Sim->Push(PortKind::Tls, write + j + "120-after the end");
    });
    std::string outcome = "completed";
    try {
      if (job->CommandExecute() != TMarloCommand::ceCompleted) outcome = "not completed";
    } catch (const Exception& e) {
      outcome = e.ClassName() + ": " + e.Message;
    }
    server.join();
    main.ProcessMessages();
    if (c.RaiseAt == 0) {
      EXPECT_EQ(outcome, "completed");
      EXPECT_EQ(ResultsOf(*job), reply);
    } else {
      EXPECT_EQ(outcome, "EMarloCommand: refused");
      EXPECT_EQ(ResultsOf(*job), std::vector<std::string>(reply.begin(), reply.begin() + c.RaiseAt));
    }
    const int lines = c.RaiseAt == 0 ? Parts + 1 : c.RaiseAt;
    EXPECT_GT(handledAtPass, 0);
    EXPECT_LT(handledAtPass, lines) << "the queued work waited for the whole batch";

    // Executed again, the command takes only its new reply.
    job->OnPartialResults = nullptr;
    Sim->ClearReceivedLines();
    std::thread again([&] {
      if (Sim->WaitForLine("\\]sliced job$", 3000ms))
        Sim->Push(PortKind::Tls, "[" + std::to_string(job->CommandID) + "] 200 OK");
    });
    try {
      EXPECT_EQ(job->CommandExecute(), TMarloCommand::ceCompleted);
    } catch (const Exception& e) {
      ADD_FAILURE() << e.ClassName() << ": " << e.Message;
    }
    again.join();
    EXPECT_EQ(ResultsOf(*job), (std::vector<std::string>{"200 OK"}));
  }
}

// Lines read while a slice is handled (here by a command a line's handler
// runs, whose wait reads the connection) queue behind the rest of the batch
// that slice left: the command takes its reply in the order sent.
TEST_F(ReplyReading, LinesReadWhileASliceIsHandledComeAfterTheRestOfItsBatch) {
  StartSim("127.0.72.2");
  ConnectOrFail(true);
  TMainThread& main = TMainThread::Instance();
  auto job = Unanswered("sliced job");
  auto inner = Unanswered("inner job");
  const std::string j = "[" + std::to_string(job->CommandID) + "] ";
  std::vector<std::string> reply;
  for (int i = 0; i < 40; ++i) reply.push_back("120-part " + std::to_string(i));
  reply.push_back("200 OK");
  std::string first, second;
  for (size_t i = 0; i < reply.size(); ++i) (i < 20 ? first : second) += j + reply[i] + "\r\n";
  int handled = 0;
  uint8_t innerResult = TMarloCommand::ceNotCompleted;
  job->OnPartialResults = [&](const std::string&) {
    // In the first write's fifth line a command runs whose wait reads the
    // rest of the reply, and then the window's pass falls due.
    if (++handled == 5) {
      innerResult = inner->CommandExecute();
      std::this_thread::sleep_until(std::min(main.NextBlockedWaitTick(), std::chrono::steady_clock::now() + 2s));
    }
  };
  std::thread server([&] {
    if (!Sim->WaitForLine("\\]sliced job$", 3000ms)) return;
    Sim->Push(PortKind::Tls, first.substr(0, first.size() - 2));
    if (Sim->WaitForLine("\\]inner job$", 3000ms))
      Sim->Push(PortKind::Tls, second + "[" + std::to_string(inner->CommandID) + "] 200 OK");
  });
  try {
    EXPECT_EQ(job->CommandExecute(), TMarloCommand::ceCompleted);
  } catch (const Exception& e) {
    ADD_FAILURE() << e.ClassName() << ": " << e.Message;
  }
  server.join();
  main.ProcessMessages();
  EXPECT_EQ(innerResult, TMarloCommand::ceCompleted);
  EXPECT_EQ(ResultsOf(*job), reply);
}

// A line that comes while the command's last reply is being handled is past
// the waiting thread's last read, as is one that comes when nobody waits:
// once the main thread runs its queued work the connection's own thread
// reads the socket again, and the next command reads it itself. A stray reply
// is dropped; a line over the length limit closes the connection, which is
// made again; the server closing takes the site down.
TEST_F(ReplyReading, LinesAfterAWaitAreReadByTheConnectionsOwnThread) {
  StartSim("127.0.39.2");
  ConnectOrFail(true);
  auto* admin = Comm->GetConnectionAdministrator();
  enum TWhat { Stray, OverLong, Close };
  const std::string tooLong = "[1] 200-" + std::string(MarloMaxLineLength + 10, 'x');
  for (const bool duringTheLastReply : {false, true})
    for (const TWhat what : {Stray, OverLong, Close}) {
      SCOPED_TRACE(std::string(duringTheLastReply ? "during the last reply, " : "after the wait, ") +
                   (what == Stray ? "a stray reply" : what == OverLong ? "an over-long line" : "the server closing"));
      if (!Comm->GetConnected()) ConnectOrFail(true);
      const size_t ended = CommandConnectionsEnded();
      const auto send = [&] {
        if (what == Close)
          Sim->CloseConnections(PortKind::Tls);
        else
          Sim->Push(PortKind::Tls, what == Stray ? "[1] 200 OK" : tooLong);
      };
      TmrcGeneric noop(Comm.get());
      noop.CommandTextToSend = "noop";
      noop.OnPartialResults = [&](const std::string&) {
        if (duringTheLastReply) send();
      };
      ASSERT_EQ(noop.CommandExecute(), TMarloCommand::ceCompleted);
      if (!duringTheLastReply) send();
      switch (what) {
        case Stray: {
          TmrcNoop next(Comm.get());
          EXPECT_EQ(next.CommandExecute(), TMarloCommand::ceCompleted);
          EXPECT_EQ(CommandConnectionsEnded(), ended);
          break;
        }
        case OverLong: {
          // Only a refused line makes the connection again by itself. The
          // line is 10 MB: read under the sanitizers on a busy machine, its
          // end can take longer than a short reply's wait.
          EXPECT_TRUE(PumpUntil(
              [&] {
                return CommandConnectionsEnded() > ended && admin->GetConnected() &&
                       Sim->ConnectionCount(PortKind::Tls) == 1;
              },
              20000));
          EXPECT_TRUE(Comm->GetConnected());
          TmrcNoop next(Comm.get());
          EXPECT_EQ(next.CommandExecute(), TMarloCommand::ceCompleted);
          break;
        }
        case Close:
          EXPECT_TRUE(PumpUntil([&] { return !Comm->GetConnected(); }));
          break;
      }
    }
}

// The wait that reads the socket still ends when another thread aborts its
// command.
TEST_F(ReplyReading, AWaitReadingTheSocketEndsWhenAnotherThreadAbortsIt) {
  StartSim("127.0.39.3");
  ConnectOrFail(true);
  auto job = Unanswered("long job");
  std::thread other([&] {
    if (Sim->WaitForLine("\\]long job$", 3000ms)) job->Synchroniser->Abort("The write of a queued line failed");
  });
  try {
    job->CommandExecute();
    ADD_FAILURE() << "the wait outlived its abort";
  } catch (const EThreadedSocketException& e) {
    EXPECT_EQ(e.Message, "The write of a queued line failed");
  }
  other.join();
  TmrcNoop next(Comm.get());
  EXPECT_EQ(next.CommandExecute(), TMarloCommand::ceCompleted);
}

}  // namespace
