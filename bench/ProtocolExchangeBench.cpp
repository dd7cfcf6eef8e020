// How long our client takes over a protocol exchange, beyond what the bytes
// on the wire cost. Every iteration runs the same exchange twice against the
// same simulator: once through a bare client (the yardstick) and once through
// our stack. The figure to read is the ratio of the two, which a busy machine
// slows alike; the Time column is our stack's time per iteration. The
// FastServer exchanges face, instead of the simulator, a reference server in
// a child process that answers from replies recorded from the simulator.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "BenchGuard.h"
#include "BenchSite.h"
#include "ChildReferenceServer.h"
#include "Commands/MarloCoreCommands.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "Helpers/MarloCommunicatorHelper.h"
#include "QVA_MainThread.h"
#include "ReferenceServer.h"

namespace {

using marlosim::PortKind;

// Sums both sides over the iterations and reports them with their ratio.
class TSideBySide {
public:
  explicit TSideBySide(benchmark::State& State) : FState(State) {}

  void Baseline(const std::function<void()>& Run) {
    const double t = Time(Run);
    FBaseline += t;
    FBaselineTimes.push_back(t);
  }
  void Ours(const std::function<void()>& Run) {
    const double t = Time(Run);
    FOurs += t;
    FOursTimes.push_back(t);
    FState.SetIterationTime(t);
  }

  // Scale turns seconds into the unit named by Unit ("us", "ms").
  void Report(const char* Unit, double Scale, int64_t ItemsPerIteration = 0) {
    const auto n = static_cast<double>(FState.iterations());
    if (n == 0) return;
    FState.counters[std::string("baseline_") + Unit] = FBaseline / n * Scale;
    FState.counters[std::string("ours_") + Unit] = FOurs / n * Scale;
    FState.counters[std::string("overhead_") + Unit] = (FOurs - FBaseline) / n * Scale;
    FState.counters["ratio"] = FBaseline > 0 ? FOurs / FBaseline : 0;
    FState.counters["ratio_median"] = MedianRatio();
    if (ItemsPerIteration > 0) {
      const double items = n * static_cast<double>(ItemsPerIteration);
      FState.counters["baseline_us_per_line"] = FBaseline / items * 1e6;
      FState.counters["ours_us_per_line"] = FOurs / items * 1e6;
    }
  }

  // Alternating which side goes first keeps a warm-up or a cache from
  // favouring one of them.
  bool BaselineFirst() { return (FTurn++ % 2) == 0; }

private:
  // The median of each iteration's ours over its own baseline, run back to
  // back: one iteration slowed by the machine moves the ratio of the sums,
  // not this one.
  double MedianRatio() const {
    std::vector<double> ratios;
    const size_t n = std::min(FBaselineTimes.size(), FOursTimes.size());
    for (size_t i = 0; i < n; ++i)
      if (FBaselineTimes[i] > 0) ratios.push_back(FOursTimes[i] / FBaselineTimes[i]);
    if (ratios.empty()) return 0;
    const auto middle = ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2);
    std::nth_element(ratios.begin(), middle, ratios.end());
    if (ratios.size() % 2 == 1) return *middle;
    return (*middle + *std::max_element(ratios.begin(), middle)) / 2;
  }

  static double Time(const std::function<void()>& Run) {
    const auto start = TBenchClock::now();
    Run();
    return SecondsSince(start);
  }

  benchmark::State& FState;
  double FBaseline = 0;
  double FOurs = 0;
  std::vector<double> FBaselineTimes;
  std::vector<double> FOursTimes;
  uint64_t FTurn = 0;
};

void Require(bool Condition, const std::string& What) {
  if (!Condition) throw std::runtime_error(What);
}

// ---------------------------------------------------------------------------
// One "noop" round trip over TLS.

void BM_NoopRoundTrip(benchmark::State& State) {
  TBenchSite site("127.0.0.250");
  site.ConnectBaseline();
  site.ConnectOurs();
  TSideBySide sides(State);
  auto baseline = [&] { site.Baseline.Exchange("noop"); };
  auto ours = [&] {
    TmrcNoop noop(site.Comm.get());
    Require(noop.CommandExecute() == TMarloCommand::ceCompleted, "noop did not complete");
  };
  for (auto _ : State) {
    if (sides.BaselineFirst()) {
      sides.Baseline(baseline);
      sides.Ours(ours);
    } else {
      sides.Ours(ours);
      sides.Baseline(baseline);
    }
  }
  sides.Report("us", 1e6);
}

// ---------------------------------------------------------------------------
// Opening unit 40 (200 parameters) on the network side, reading all its
// parameters and closing the session, as the unit agent does it: lock, the
// session list, start, load all, get *, end, the unit's quick sync, the
// session list again, unlock.

const std::string LockName = "TheLock_Net254";
const std::string SessionName = "TheLockSession_Net254_Unit40";
const std::string UnitSource = "p/254/40";

// Takes the parameters "pp get" hands over, as a unit model would.
class TParameterSink : public TObject, public IMarloParameterReceiver {
public:
  void SetParameter(const std::string& Name, const std::string& Value) override { Values[Name] = Value; }
  std::map<std::string, std::string> Values;
};

struct TUnitNames {
  std::string Network;  // "!" and the network's OID
  std::string Unit;     // "!" and the unit's OID
};

std::vector<std::string> UnitReadTexts(const TUnitNames& Names) {
  return {"pp lock " + LockName + " " + Names.Network,
          "pp units",
          "pp start " + SessionName + " " + LockName,
          "pp load " + SessionName + " " + UnitSource + " all",
          "pp get " + SessionName + " *",
          "pp end " + SessionName,
          "do " + Names.Unit + " qsync",
          "pp units",
          "pp unlock " + LockName};
}

template <class TCommand>
void RunCompleted(TCommand& Command) {
  Require(Command.CommandExecute() == TMarloCommand::ceCompleted, Command.ClassName() + " did not complete");
}

int32_t ReadUnitThroughCommands(TMarloCommunicator* Comm, const TUnitNames& Names) {
  TmrcPPLock lock(Comm);
  lock.LockName = LockName;
  lock.Network = Names.Network;
  RunCompleted(lock);
  TmrcPPUnits before(Comm);
  RunCompleted(before);
  TmrcPPStart start(Comm);
  start.SessionName = SessionName;
  start.LockName = LockName;
  RunCompleted(start);
  TmrcPPLoad load(Comm);
  load.SessionName = SessionName;
  load.Source = UnitSource;
  load.All = true;
  RunCompleted(load);
  TParameterSink sink;
  TmrcPPGet get(Comm);
  get.Agent = &sink;
  get.SessionName = SessionName;
  RunCompleted(get);
  TmrcPPEnd end(Comm);
  end.SessionName = SessionName;
  RunCompleted(end);
  TmrcDoQSync qsync(Comm);
  qsync.UnitPath = Names.Unit;
  RunCompleted(qsync);
  TmrcPPUnits after(Comm);
  RunCompleted(after);
  TmrcPPUnlock unlock(Comm);
  unlock.LockName = LockName;
  RunCompleted(unlock);
  return static_cast<int32_t>(sink.Values.size());
}

void BM_UnitRead200(benchmark::State& State) {
  TBenchSite site("127.0.0.251");
  site.ConnectBaseline();
  site.ConnectOurs();
  const TUnitNames names{std::string("!") + site.Sim->Oid("//HOME/254"), std::string("!") + site.Sim->Oid("//HOME/254/p/40")};
  Require(names.Network.size() > 1 && names.Unit.size() > 1, "the fixture has no network 254 or unit 40");
  const auto texts = UnitReadTexts(names);
  const size_t getStep = 4;
  TSideBySide sides(State);
  auto baseline = [&] {
    for (size_t i = 0; i < texts.size(); ++i) {
      const int lines = site.Baseline.Exchange(texts[i]);
      if (i == getStep)
        Require(lines == BenchInstallation::UnitParameters,
                std::string("baseline read ") + std::to_string(lines) + " parameters");
    }
  };
  auto ours = [&] {
    const int32_t read = ReadUnitThroughCommands(site.Comm.get(), names);
    Require(read == BenchInstallation::UnitParameters,
            std::string("our stack read ") + std::to_string(read) + " parameters");
  };
  for (auto _ : State) {
    if (sides.BaselineFirst()) {
      sides.Baseline(baseline);
      sides.Ours(ours);
    } else {
      sides.Ours(ours);
      sides.Baseline(baseline);
    }
  }
  sides.Report("ms", 1e3);
}

// ---------------------------------------------------------------------------
// Pushed level-change lines. Ours: the communicator's level-change connection
// (its socket thread reading lines and handing each to the main-thread
// dispatcher) up to the receiver's OnDataReceived, where the line would be
// applied to the model. The receiver here only counts.

class TBenchLevelReceiver : public TMarloCommunicatorSocketHelper {
  QVA_CLASS(TBenchLevelReceiver, TMarloCommunicatorSocketHelper)
public:
  using TMarloCommunicatorSocketHelper::TMarloCommunicatorSocketHelper;
  void OnDataReceived(TObject*, const std::string&) override { ++Lines; }
  int64_t Lines = 0;
};
QVA_CONSTRUCTOR(TBenchLevelReceiver, TMarloCommunicatorSocketHelper, TMarloCommunicator*, bool, int32_t);

constexpr int64_t PushedLines = 10000;

// Pushes every line from a thread of its own, as the server sends them while
// the client is busy taking them in.
class TPusher {
public:
  TPusher(marlosim::Server& Sim, const std::vector<std::string>& Lines)
      : FThread([&Sim, &Lines] {
          for (const auto& l : Lines) Sim.Push(PortKind::Levels, l);
        }) {}
  ~TPusher() { FThread.join(); }

private:
  std::thread FThread;
};

void WaitForLevelConnections(marlosim::Server& Sim, size_t Count) {
  const auto deadline = TBenchClock::now() + std::chrono::seconds(5);
  while (Sim.ConnectionCount(PortKind::Levels) != Count) {
    Require(TBenchClock::now() < deadline, "level-change connections did not settle");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void BM_PushedLevelLines(benchmark::State& State) {
  TBenchSite site("127.0.0.252");
  const std::string oid = site.Sim->Oid("//HOME/254/56/1");
  std::vector<std::string> lines;
  lines.reserve(PushedLines);
  for (int64_t i = 0; i < PushedLines; ++i)
    lines.push_back(std::string("lighting ramp //HOME/254/56/1 ") + std::to_string(i % 256) + " 4 OID=" + oid +
                    " #sourceunit=12");

  // The communicator makes its level-change connection of this class; the
  // class the program had is put back however the benchmark ends.
  struct TLevelClassSwap {
    TClass& Slot = MarloReceiverClasses().LoadChangeReceiver;
    const TClass Previous = Slot;
    TLevelClassSwap() { Slot = TBenchLevelReceiver::StaticClass(); }
    ~TLevelClassSwap() { Slot = Previous; }
  } levelClass;
  TSideBySide sides(State);
  // Both would receive every push, so only one side is connected at a time;
  // connecting is not timed.
  auto baseline = [&] {
    site.Baseline.Connect(site.Address, site.Sim->PortNumber(PortKind::Levels));
    WaitForLevelConnections(*site.Sim, 1);
    sides.Baseline([&] {
      TPusher pusher(*site.Sim, lines);
      for (int64_t i = 0; i < PushedLines; ++i) site.Baseline.ReadLine();
    });
    site.Baseline.Close();
    WaitForLevelConnections(*site.Sim, 0);
  };
  auto ours = [&] {
    site.ConnectOurs();
    WaitForLevelConnections(*site.Sim, 1);
    auto* receiver = dynamic_cast<TBenchLevelReceiver*>(site.Comm->GetLoadChangeReceiver());
    Require(receiver != nullptr, "the level-change connection is not the counting receiver");
    sides.Ours([&] {
      TPusher pusher(*site.Sim, lines);
      TMainThread::Instance().ProcessMessagesUntil([&] { return receiver->Lines >= PushedLines; },
                                                   std::chrono::minutes(5));
    });
    Require(receiver->Lines == PushedLines, std::string("our stack took in ") + std::to_string(receiver->Lines) + " lines");
    site.DisconnectOurs();
    WaitForLevelConnections(*site.Sim, 0);
  };
  for (auto _ : State) {
    if (sides.BaselineFirst()) {
      baseline();
      ours();
    } else {
      ours();
      baseline();
    }
  }
  sides.Report("ms", 1e3, PushedLines);
}

// ---------------------------------------------------------------------------
// The same exchanges against the reference server, which answers at once
// from replies recorded from the simulator: the yardstick is then the wire
// and the bare client alone, not the simulator's own work.

using TOursRun = std::function<void(TMarloCommunicator*)>;

// Runs Ours once against the simulator, then asks the simulator every
// command text it sent, in the same order, through a bare client: the table
// the reference server answers from.
std::map<std::string, std::vector<std::string>> RecordReplies(TBenchSite& Site, const TOursRun& Ours) {
  Site.Sim->ClearReceivedLines();
  Site.ConnectOurs();
  Ours(Site.Comm.get());
  Site.DisconnectOurs();
  const std::vector<std::string> texts = Site.Sim->ReceivedCommands();
  TBareLineClient bare;
  bare.Connect(Site.Address, Site.Sim->PortNumber(PortKind::Tls), Site.CACertFile());
  std::map<std::string, std::vector<std::string>> replies;
  for (const auto& t : texts) replies.emplace(t, bare.ExchangeLines(t));
  return replies;
}

struct TFastSite {
  TFastSite(const std::string& SimAddress, std::string AFastAddress)
      : Site(std::make_unique<TBenchSite>(SimAddress)), FastAddress(std::move(AFastAddress)) {}
  // Records what Ours is answered by the simulator, starts the reference
  // server with it in a process of its own and connects both clients to
  // that server. The server's threads then share neither this process's
  // allocator nor its scheduling with the clients measured, and both
  // clients face it the same way.
  void Start(const TOursRun& Ours) {
    const TChildReferenceServer::TReplies replies = RecordReplies(*Site, Ours);
    const std::string caFile = Site->CACertFile();
    // The simulator has done its part: its threads end before the fork.
    Site.reset();
    Server = std::make_unique<TChildReferenceServer>(FastAddress, [&replies] { return replies; });
    Baseline.Connect(FastAddress, uint16_t(MarloSecureCommandPort), caFile);
    Baseline.Exchange("project use HOME");
    Comm = TBenchSite::ConnectCommunicator(FastAddress);
  }
  ~TFastSite() {
    Baseline.Close();
    Comm.reset();
    TMainThread::Instance().ProcessMessages();
  }

  std::unique_ptr<TBenchSite> Site;
  const std::string FastAddress;
  std::unique_ptr<TChildReferenceServer> Server;
  TBareLineClient Baseline;
  std::unique_ptr<TMarloCommunicator> Comm;
};

void RunSideBySide(benchmark::State& State, TSideBySide& Sides, const std::function<void()>& Baseline,
                   const std::function<void()>& Ours) {
  for (auto _ : State) {
    if (Sides.BaselineFirst()) {
      Sides.Baseline(Baseline);
      Sides.Ours(Ours);
    } else {
      Sides.Ours(Ours);
      Sides.Baseline(Baseline);
    }
  }
}

void RunNoop(TMarloCommunicator* Comm) {
  TmrcNoop noop(Comm);
  Require(noop.CommandExecute() == TMarloCommand::ceCompleted, "noop did not complete");
}

void BM_NoopRoundTripFast(benchmark::State& State) {
  TFastSite site("127.0.4.202", "127.0.4.203");
  site.Start(RunNoop);
  TSideBySide sides(State);
  RunSideBySide(State, sides, [&] { site.Baseline.Exchange("noop"); }, [&] { RunNoop(site.Comm.get()); });
  sides.Report("us", 1e6);
}

void BM_UnitRead200Fast(benchmark::State& State) {
  TUnitNames names;
  auto ours = [&names](TMarloCommunicator* Comm) {
    const int32_t read = ReadUnitThroughCommands(Comm, names);
    Require(read == BenchInstallation::UnitParameters,
            std::string("our stack read ") + std::to_string(read) + " parameters");
  };
  TFastSite site("127.0.4.204", "127.0.4.205");
  // The names are the simulator's, so the recorded texts are the ones sent.
  names = {std::string("!") + site.Site->Sim->Oid("//HOME/254"), std::string("!") + site.Site->Sim->Oid("//HOME/254/p/40")};
  site.Start(ours);
  const auto texts = UnitReadTexts(names);
  TSideBySide sides(State);
  RunSideBySide(
      State, sides,
      [&] {
        for (const auto& t : texts) site.Baseline.Exchange(t);
      },
      [&] { ours(site.Comm.get()); });
  sides.Report("us", 1e6);
}

}  // namespace

BENCHMARK(Guarded<BM_NoopRoundTrip>)
    ->Name("NoopRoundTrip")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(Guarded<BM_UnitRead200>)
    ->Name("UnitRead200Parameters")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(Guarded<BM_PushedLevelLines>)
    ->Name("PushedLevelLines10000")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

BENCHMARK(Guarded<BM_NoopRoundTripFast>)
    ->Name("NoopRoundTripFastServer")->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(Guarded<BM_UnitRead200Fast>)
    ->Name("UnitRead200ParametersFastServer")->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1000);

int main(int argc, char** argv) {
  TBenchEnvironment environment;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
