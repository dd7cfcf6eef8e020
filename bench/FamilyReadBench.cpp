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
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchGuard.h"
#include "BenchSite.h"
#include "BenchUnits.h"
#include "ChildSimulator.h"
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

enum TReadPath { rpTransfer = 0, rpTransferDialog = 1, rpExplorer = 2 };

void BM_FamilyNetworkRead250(benchmark::State& State) {
  const auto path = static_cast<TReadPath>(State.range(0));
  const bool throughDialog = path == rpTransferDialog;
  TBenchEnvironment environment;
  // Before any thread of ours exists.
  TChildSimulator sim(SimAddress, Fixture());
  TQtMainThreadBackend backend;
  TProgramWindow window(SimAddress);
  TKelvoNetwork* network = window.Network();
  Check(network->PhysicalUnits->GetCount() == NetworkUnits,
        "the physical units view lists " + std::to_string(network->PhysicalUnits->GetCount()) + " units");

  int failed = 0;
  std::string firstFailure;
  auto readUnits = [&] {
    std::vector<TKELVOUnit*> units;
    for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) units.push_back(network->PhysicalUnits->GetItem(i));
    // The project is saved once at the end, as the transfer saves it.
    TProject* project = network->Project();
    project->BeginSaveLock();
    for (TKELVOUnit* unit : units) {
      if (!network->Units->HasMatchingUnitByAddressAndType(unit)) unit->AddToDatabase();
      try {
        unit->StorageLoad({"TransferNetworkToDatabase", "DisableEventPortDuringOperation"});
      } catch (const std::exception& e) {
        if (++failed == 1) firstFailure = unit->GetUnitType() + ": " + e.what();
      }
    }
    project->EndSaveLock();
  };
  auto transferDialog = [&] {
    TWhenModal<TfrmUnitsTransfer> whole([&](TfrmUnitsTransfer* Form) {
      if (Form->lsvUnits->topLevelItemCount() != NetworkUnits) ++failed;
      Form->btnTransfer->click();
      Form->btnClose->click();
    });
    window.View->btnTransferProgramming->trigger();
  };
  // The verbs the unit dialog's director reads a unit with on opening, and
  // the end of the session its close sends.
  auto explorerRead = [&] {
    for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
      TKELVOUnit* unit = network->PhysicalUnits->GetItem(i);
      try {
        unit->ReadOnlyProgramming = false;
        unit->StorageLoad({"UnitAttributes", "", ""});
        unit->StorageLoad({"ProgrammingParameters", "", ""});
        unit->StorageLoad({"ProgrammingUnlock"});
      } catch (const std::exception& e) {
        if (++failed == 1) firstFailure = unit->GetUnitType() + ": " + e.what();
      }
    }
  };
  const std::function<void()> ours = path == rpTransferDialog ? std::function<void()>(transferDialog)
                                     : path == rpExplorer     ? std::function<void()>(explorerRead)
                                                              : std::function<void()>(readUnits);

  // The first read adds the units to the database; the second, untimed too,
  // gives the lines every later read sends.
  readUnits();
  Check(failed == 0, std::to_string(failed) + " units failed in the first read, " + firstFailure);
  sim.ClearReceivedLines();
  ours();
  std::vector<std::string> texts;
  for (const std::string& c : sim.ReceivedCommands())
    if (c != "noop") texts.push_back(c);
  Check(failed == 0, std::to_string(failed) + " units failed to read, " + firstFailure);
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

  std::vector<double> cpu, mainCpu, wall, bareWall, bareCpu, ratio;
  uint64_t turn = 0;
  for (auto _ : State) {
    const bool bareFirst = (turn++ % 2) == 0;
    TCost b, o;
    if (bareFirst) b = TCost::Of(replay);
    o = TCost::Of(ours);
    if (!bareFirst) b = TCost::Of(replay);
    State.SetIterationTime(o.Wall);
    cpu.push_back(o.Cpu);
    mainCpu.push_back(o.MainCpu);
    wall.push_back(o.Wall);
    bareWall.push_back(b.Wall);
    bareCpu.push_back(b.Cpu);
    ratio.push_back(o.Wall / b.Wall);
  }
  Check(failed == 0, std::to_string(failed) + " units failed to read");
  constexpr double perUnit = 1e3 / NetworkUnits;
  State.counters["commands_per_unit"] = static_cast<double>(texts.size()) / NetworkUnits;
  State.counters["parameters_per_unit"] = BenchUnits::MeanParameters(NetworkUnits);
  State.counters["cpu_ms_per_unit"] = Median(cpu) * perUnit;
  State.counters["main_cpu_ms_per_unit"] = Median(mainCpu) * perUnit;
  State.counters["ms_per_unit"] = Median(wall) * perUnit;
  State.counters["bare_ms_per_unit"] = Median(bareWall) * perUnit;
  State.counters["bare_cpu_ms_per_unit"] = Median(bareCpu) * perUnit;
  if (!throughDialog) State.counters["ratio"] = Median(ratio);
}

}  // namespace

BENCHMARK(Guarded<BM_FamilyNetworkRead250>)
    ->Name("FamilyNetworkRead250")->Arg(rpTransfer)->Arg(rpTransferDialog)->Arg(rpExplorer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int Argc, char** Argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
