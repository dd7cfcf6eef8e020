// Reading every unit of a 250-unit network into the database through the
// program's own path: the program's main window (offscreen, on the program's
// start-up registrations), its physical units view and the family agents
// those registrations install, on units of real size (BenchUnits.h: key
// input, scene, sensor, wireless and output units, each with its family's
// parameter set), against the simulator in
// a child process of its own (127.0.4.241), so that the process's CPU time is
// our client's alone. Beside it, the bare client replays the very command
// lines our read sent.
//
// - `FamilyNetworkRead250/0`: each unit read as the units transfer reads it
//   (`StorageLoad` with the transfer's verbs), unit after unit, with no
//   window work between them; `ratio` is its time over the bare replay's.
// - `FamilyNetworkRead250/1`: "All Units -> DB" of the physical units view
//   as the user runs it, the transfer dialog's progress and rows painted;
//   its time holds the transfer's pause of 200 ms after each unit, so only
//   its CPU figures compare.
// - `FamilyNetworkRead250/2`: each unit read as the explorer reads it when
//   its dialog opens (its attributes and its programming through the
//   family's agent, the programming session ended as the dialog's close
//   ends it), without the dialog's pages; `ratio` as for /0.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchGuard.h"
#include "BenchSite.h"
#include "BenchUnits.h"
#include "ChildReferenceServer.h"
#include "ChildSimulator.h"
#include "RunRange.h"
#include "QVA_DialogService.h"
#include "QVA_MainThread.h"
#include "QVA_Preferences.h"
#include "QVA_Registry.h"
#include "QVA_SkerryModules.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloSites.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TfrmUnitsTransfer.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitFamilies.h"
#include "TQtMainThreadBackend.h"
#include "WhenModal.h"

namespace {

constexpr int NetworkUnits = 250;
const char* const SimAddress = "127.0.4.241";

void Check(bool Condition, const std::string& What) {
  if (!Condition) throw std::runtime_error(What);
}

double CpuSeconds(clockid_t Clock) {
  timespec t{};
  ::clock_gettime(Clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A network of units of real size (BenchUnits.h).
std::string Fixture() {
  return BenchUnits::CatalogueText() + "project HOME status=loaded\n" +
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n" +
         BenchUnits::ApplicationsText() + BenchUnits::UnitsText(2, NetworkUnits);
}

QTreeWidgetItem* Child(QTreeWidgetItem* Node, const std::string& Prefix) {
  for (int i = 0; Node && i < Node->childCount(); ++i)
    if (Node->child(i)->text(0).toStdString().rfind(Prefix, 0) == 0) return Node->child(i);
  return nullptr;
}

// The program's main window on the child's site, its network's Units node
// selected.
class TProgramWindow {
public:
  explicit TProgramWindow(const std::string& Address) {
    static const bool registered = [] {
      TMainThread::Instance().BindToCurrentThread();
      RegisterSkerryModules();
      RegisterUnitFamilies();
      PreferenceManager().RegistryKey = KelvoRegistryRoot;
      ErrorManager().RegistryKey = KelvoRegistryRoot;
      return true;
    }();
    (void)registered;
    SetDialogService(&FDialogs);
    FQva = std::make_unique<TQVA>();
    FQva->ApplicationManager = std::make_unique<TamgSkerry>();
    TddSkerry::SiteNodeHooks() = InstallationSiteNodeHooks();
    Director = std::make_unique<TddSkerry>();
    Director->CommandLine = {"prjSkerry"};
    Director->SetEvents();
    Director->LocalSite->HostName->SetAsString("");
    Director->LocalSite->IPAddress->SetAsString(Address);
    Director->MainForm()->resize(1000, 700);
    Director->MainForm()->show();
    QTreeWidgetItem* site = Director->AddSiteToTree(Director->LocalSite);
    TExplorerManager* explorer = Director->Explorer.get();
    explorer->ExpandNode(site);
    QTreeWidgetItem* project = Child(site, "Project - HOME");
    explorer->ExpandNode(project);
    QTreeWidgetItem* network = Child(project, "Network (254)");
    explorer->ExpandNode(network);
    QTreeWidgetItem* units = Child(network, "Units (");
    Check(units != nullptr, "no Units node");
    explorer->SelectNode(units);
    Units = dynamic_cast<TnmUnits*>(explorer->NodeManagerOf(units));
    auto* view = Units ? dynamic_cast<TddPhysicalUnitsDisplay*>(Units->GetPhysicalView()) : nullptr;
    View = view ? view->GetForm() : nullptr;
    Check(View != nullptr, "no physical units view");
  }
  ~TProgramWindow() {
    UnitTypeFactory().SetWorkSpace(nullptr);
    Director.reset();
    FQva.reset();
    TMainThread::Instance().ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDialogService(nullptr);
  }

  TKelvoNetwork* Network() const { return Units->GetNetwork(); }

  std::unique_ptr<TddSkerry> Director;
  TnmUnits* Units = nullptr;
  TfrmPhysicalUnitsDisplay* View = nullptr;

private:
  TScriptedDialogService FDialogs;
  std::unique_ptr<TQVA> FQva;
};

enum TReadPath { rpTransfer = 0, rpTransferDialog = 1, rpExplorer = 2 };

// The three ways of reading the network's units, on one program window.
class TNetworkReads {
public:
  TNetworkReads(TProgramWindow& Window, TReadPath Path) : FWindow(Window), FPath(Path) {
    FNetwork = Window.Network();
    Check(FNetwork->PhysicalUnits->GetCount() == NetworkUnits,
          "the physical units view lists " + std::to_string(FNetwork->PhysicalUnits->GetCount()) + " units");
  }

  // Each unit as the units transfer reads it; the first such read adds the
  // units to the database.
  void Transfer() {
    std::vector<TKELVOUnit*> units;
    for (int i = 0; i < FNetwork->PhysicalUnits->GetCount(); ++i) units.push_back(FNetwork->PhysicalUnits->GetItem(i));
    // The project is saved once at the end, as the transfer saves it.
    TProject* project = FNetwork->Project();
    project->BeginSaveLock();
    for (TKELVOUnit* unit : units) {
      if (!FNetwork->Units->HasMatchingUnitByAddressAndType(unit)) unit->AddToDatabase();
      try {
        unit->StorageLoad({"TransferNetworkToDatabase", "DisableEventPortDuringOperation"});
      } catch (const std::exception& e) {
        Failed(unit, e);
      }
    }
    project->EndSaveLock();
  }
  void TransferDialog() {
    TWhenModal<TfrmUnitsTransfer> whole([&](TfrmUnitsTransfer* Form) {
      if (Form->lsvUnits->topLevelItemCount() != NetworkUnits) ++FFailed;
      Form->btnTransfer->click();
      Form->btnClose->click();
    });
    FWindow.View->btnTransferProgramming->trigger();
  }
  // The verbs the unit dialog's director reads a unit with on opening, and
  // the end of the session its close sends.
  void Explorer() {
    for (int i = 0; i < FNetwork->PhysicalUnits->GetCount(); ++i) {
      TKELVOUnit* unit = FNetwork->PhysicalUnits->GetItem(i);
      try {
        unit->ReadOnlyProgramming = false;
        unit->StorageLoad({"UnitAttributes", "", ""});
        unit->StorageLoad({"ProgrammingParameters", "", ""});
        unit->StorageLoad({"ProgrammingUnlock"});
      } catch (const std::exception& e) {
        Failed(unit, e);
      }
    }
  }
  // The read the benchmark measures.
  void Measured() {
    if (FPath == rpTransferDialog)
      TransferDialog();
    else if (FPath == rpExplorer)
      Explorer();
    else
      Transfer();
  }
  void CheckNoneFailed(const std::string& When) const {
    Check(FFailed == 0, std::to_string(FFailed) + " units failed " + When + ", " + FFirstFailure);
  }

private:
  void Failed(TKELVOUnit* Unit, const std::exception& E) {
    if (++FFailed == 1) FFirstFailure = Unit->GetUnitType() + ": " + E.what();
  }
  TProgramWindow& FWindow;
  TReadPath FPath;
  TKelvoNetwork* FNetwork = nullptr;
  int FFailed = 0;
  std::string FFirstFailure;
};

// What one read cost: wall time and the CPU of the process and of the main
// thread.
struct TCost {
  double Wall = 0, Cpu = 0, MainCpu = 0;
  template <class F>
  static TCost Of(F&& Run) {
    const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), main = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    const auto start = TBenchClock::now();
    Run();
    return {SecondsSince(start), CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu,
            CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main};
  }
};

double Median(std::vector<double> Values) {
  if (Values.empty()) return 0;
  std::sort(Values.begin(), Values.end());
  return Values[Values.size() / 2];
}

void ReportCpu(benchmark::State& State, const std::vector<TCost>& Costs, size_t Commands) {
  std::vector<double> cpu, mainCpu, wall;
  for (const TCost& c : Costs) {
    cpu.push_back(c.Cpu);
    mainCpu.push_back(c.MainCpu);
    wall.push_back(c.Wall);
  }
  constexpr double perUnit = 1e3 / NetworkUnits;
  State.counters["commands_per_unit"] = static_cast<double>(Commands) / NetworkUnits;
  State.counters["parameters_per_unit"] = BenchUnits::MeanParameters(NetworkUnits);
  State.counters["cpu_ms_per_unit"] = Median(cpu) * perUnit;
  State.counters["main_cpu_ms_per_unit"] = Median(mainCpu) * perUnit;
  State.counters["ms_per_unit"] = Median(wall) * perUnit;
}

std::vector<std::string> WithoutNoops(const std::vector<std::string>& Texts) {
  std::vector<std::string> out;
  for (const std::string& t : Texts)
    if (t != "noop") out.push_back(t);
  return out;
}

// Against the simulator in its child process; beside it the bare client
// replays the lines our read sent.
void ReadAgainstSimulator(benchmark::State& State, TReadPath Path) {
  TBenchEnvironment environment;
  // Before any thread of ours exists.
  TChildSimulator sim(SimAddress, Fixture());
  TQtMainThreadBackend backend;
  TProgramWindow window(SimAddress);
  TNetworkReads reads(window, Path);

  // The first read adds the units to the database; the second, untimed too,
  // gives the lines every later read sends.
  reads.Transfer();
  reads.CheckNoneFailed("in the first read");
  sim.ClearReceivedLines();
  reads.Measured();
  const std::vector<std::string> texts = WithoutNoops(sim.ReceivedCommands());
  reads.CheckNoneFailed("to read");
  Check(texts.size() >= size_t(NetworkUnits) * 4, "our read sent only " + std::to_string(texts.size()) + " commands");
  // The lines of one read, for comparing what two builds send.
  if (const char* file = ::getenv("KELVO_BENCH_COMMANDS_FILE")) {
    std::ofstream out(std::string(file) + "." + std::to_string(State.range(0)));
    for (const std::string& t : texts) out << t << '\n';
  }

  TBareLineClient bare;
  bare.Connect(SimAddress, marlosim::Options{}.TlsPort, marlosim::CertDir() + "/cacert.pem");
  bare.Exchange("project use HOME");
  auto replay = [&] {
    for (const std::string& t : texts) bare.Exchange(t);
  };

  std::vector<TCost> costs;
  std::vector<double> bareWall, bareCpu, ratio;
  uint64_t turn = 0;
  for (auto _ : State) {
    const bool bareFirst = (turn++ % 2) == 0;
    TCost b, o;
    if (bareFirst) b = TCost::Of(replay);
    o = TCost::Of([&] { reads.Measured(); });
    if (!bareFirst) b = TCost::Of(replay);
    State.SetIterationTime(o.Wall);
    costs.push_back(o);
    bareWall.push_back(b.Wall);
    bareCpu.push_back(b.Cpu);
    ratio.push_back(o.Wall / b.Wall);
  }
  reads.CheckNoneFailed("to read");
  constexpr double perUnit = 1e3 / NetworkUnits;
  ReportCpu(State, costs, texts.size());
  State.counters["bare_ms_per_unit"] = Median(bareWall) * perUnit;
  State.counters["bare_cpu_ms_per_unit"] = Median(bareCpu) * perUnit;
  if (Path != rpTransferDialog) State.counters["ratio"] = Median(ratio);
}

// Against a server that answers at once: every reply our session gets from
// the simulator is recorded first, and a reference server in a child process
// gives them back in the same order (127.0.58.1-3), so that neither the
// server's pace nor its work is in the figures.
void ReadAgainstRecordedReplies(benchmark::State& State, TReadPath Path) {
  const char* const simAddress = "127.0.58.1";
  const char* const replayAddress = "127.0.58.2";
  const char* const serverAddress = "127.0.58.3";
  TBenchEnvironment environment;
  // The session and its replies are the same for every run of a path: they
  // are recorded by the first run and kept for the later ones.
  struct TRecorded {
    std::vector<std::string> Session;
    size_t LastRead = 0;
    TReferenceServer::TSequences Replies;
  };
  static std::map<TReadPath, TRecorded> recordings;
  if (!recordings.count(Path)) {
    TRecorded recorded;
    // The session as the simulator saw it: the window's start, the first
    // read, then one read of the path measured.
    {
      TChildSimulator sim(simAddress, Fixture());
      TQtMainThreadBackend backend;
      TProgramWindow window(simAddress);
      TNetworkReads reads(window, Path);
      reads.Transfer();
      reads.CheckNoneFailed("in the first read");
      recorded.LastRead = sim.ReceivedCommands().size();
      reads.Measured();
      reads.CheckNoneFailed("to read");
      recorded.Session = sim.ReceivedCommands();
    }
    // The replies: the session's lines sent in order to a simulator that
    // starts from the same installation.
    {
      std::map<std::string, size_t> before;
      for (size_t i = 0; i < recorded.LastRead; ++i) ++before[recorded.Session[i]];
      TChildSimulator sim(replayAddress, Fixture());
      TBareLineClient bare;
      bare.Connect(replayAddress, marlosim::Options{}.TlsPort, marlosim::CertDir() + "/cacert.pem");
      for (const std::string& t : recorded.Session) recorded.Replies[t].Replies.push_back(bare.ExchangeLines(t));
      for (auto& [text, sequence] : recorded.Replies) sequence.RepeatFrom = before[text];
    }
    recordings.emplace(Path, std::move(recorded));
  }
  const std::vector<std::string>& session = recordings.at(Path).Session;
  const size_t lastRead = recordings.at(Path).LastRead;
  const TReferenceServer::TSequences& replies = recordings.at(Path).Replies;
  TChildReferenceServer server(serverAddress, [&replies] { return replies; });
  TQtMainThreadBackend backend;
  TProgramWindow window(serverAddress);
  TNetworkReads reads(window, Path);
  reads.Transfer();
  reads.Measured();
  reads.CheckNoneFailed("against the recorded replies");
  std::vector<TCost> costs;
  for (auto _ : State) {
    const TCost o = TCost::Of([&] { reads.Measured(); });
    State.SetIterationTime(o.Wall);
    costs.push_back(o);
  }
  reads.CheckNoneFailed("against the recorded replies");
  ReportCpu(State, costs, WithoutNoops({session.begin() + static_cast<std::ptrdiff_t>(lastRead), session.end()}).size());
}

void BM_FamilyNetworkRead250(benchmark::State& State) {
  const auto path = static_cast<TReadPath>(State.range(0));
  if (State.range(1) == 0)
    ReadAgainstSimulator(State, path);
  else
    ReadAgainstRecordedReplies(State, path);
}

}  // namespace

// The second argument: 0 against the simulator, 1 against the recorded
// replies. Run with --benchmark_repetitions=5 (or more): each figure's
// median and its range over the runs.

BENCHMARK(Guarded<BM_FamilyNetworkRead250>)
    ->Name("FamilyNetworkRead250")
    ->Args({rpTransfer, 0})->Args({rpTransferDialog, 0})->Args({rpExplorer, 0})
    ->Args({rpTransfer, 1})->Args({rpTransferDialog, 1})->Args({rpExplorer, 1})
    ->ComputeStatistics("min", Least)->ComputeStatistics("max", Most)
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int Argc, char** Argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
