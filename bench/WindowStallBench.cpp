// How long the main window goes without processing events during the long
// user actions: the longest gap between the ticks of a 10 ms timer
// (`stall_ms`) while the action runs, in the program's own main window
// (offscreen) on the program's own start-up registrations, against the
// simulator on 127.0.4.206-209.
//
// - `NetworkRead250Stall`: "All Units -> DB" of the physical units view on a
//   network of 250 units, every unit read into the database; also the time
//   from a Stop pressed while the fifth unit is read to the end of the run
//   (`cancel_ms`).
// - `UnitsNodeSelection250Stall`: selecting the Units node of that network.
// - `ProjectExpansion16000Stall`: expanding a project of 64 networks of 250
//   units.
// - `PushedLevelsUnitsOpenStall`: 10,000 level lines pushed on the group the
//   network's units name, with the network's Units node selected (its list
//   showing every unit's row with its groups), until the last is applied;
//   also the main thread's CPU a line (`cpu_us_per_line`).
// - `UnitDialogOpenStall`: opening a unit's dialog from the units list of a
//   network of 250 (or 20) units, until it is shown; closing it again, until
//   its window is freed and its unit read back, is measured apart
//   (`close_stall_ms`, `close_cpu_stall_ms`).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "BenchSite.h"
#include "BenchUnits.h"
#include "LoopStall.h"
#include "MarloSim.h"
#include "RunRange.h"
#include "QVA_DialogService.h"
#include "QVA_DirectorAfterFreed.h"
#include "QVA_MainThread.h"
#include "Helpers/MarloLoadChangeReceiver.h"
#include "QVA_Preferences.h"
#include "QVA_Registry.h"
#include "QVA_SkerryModules.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloSites.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TddPhysicalUnitsDisplay.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmPhysicalUnitsDisplay.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TfrmUnitsTransfer.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitFamilies.h"
#include "TQtMainThreadBackend.h"
#include "WhenModal.h"

namespace {

using namespace std::chrono;

double Ms(TBenchClock::duration D) { return duration<double, std::milli>(D).count(); }

TLoopStall Worse(const TLoopStall& A, const TLoopStall& B) {
  TLoopStall worse = A.CpuMs >= B.CpuMs ? A : B;
  worse.WallMs = std::max(A.WallMs, B.WallMs);
  return worse;
}

void Report(benchmark::State& State, const TLoopStall& Stall) {
  State.counters["stall_ms"] = Stall.WallMs;
  State.counters["cpu_stall_ms"] = Stall.CpuMs;
  State.counters["cpu_stall_sys_ms"] = Stall.CpuSysMs;
  State.counters["cpu_stall_faults"] = static_cast<double>(Stall.CpuFaults);
}

// Networks of 250 units of real size (BenchUnits.h), every network with the
// applications and groups its units' parameters name.
std::string Fixture(int Networks, int UnitsPerNetwork) {
  std::string text = BenchUnits::CatalogueText() + "project HOME status=loaded\n";
  for (int n = 0; n < Networks; ++n) {
    const int number = 254 - n;
    text += "network " + std::to_string(number) + " tag=\"Network " + std::to_string(number) +
            "\" state=ok interface=running itype=Serial iaddr=COM1\n";
    text += BenchUnits::ApplicationsText();
    text += BenchUnits::UnitsText(2, UnitsPerNetwork);
  }
  return text;
}

void RegisterProgramOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  TMainThread::Instance().BindToCurrentThread();
  RegisterSkerryModules();
  RegisterUnitFamilies();
  PreferenceManager().RegistryKey = KelvoRegistryRoot;
  ErrorManager().RegistryKey = KelvoRegistryRoot;
}

// The program's main window on a site served by the simulator.
class TWindowSite {
public:
  TWindowSite(const std::string& Address, const std::string& FixtureText) {
    RegisterProgramOnce();
    SetDialogService(&Dialogs);
    Qva = std::make_unique<TQVA>();
    Qva->ApplicationManager = std::make_unique<TamgSkerry>();
    TddSkerry::SiteNodeHooks() = InstallationSiteNodeHooks();
    marlosim::Options o;
    o.Address = Address;
    Sim = std::make_unique<marlosim::Server>(o);
    Sim->SetVersion("2.5.3", "100");
    Sim->LoadFixtureText(FixtureText);
    Sim->Start();
    Director = std::make_unique<TddSkerry>();
    Director->CommandLine = {"prjSkerry"};
    Director->SetEvents();
    Director->LocalSite->HostName->SetAsString("");
    Director->LocalSite->IPAddress->SetAsString(Address);
    Director->MainForm()->resize(1000, 700);
    Director->MainForm()->show();
    SiteNode = Director->AddSiteToTree(Director->LocalSite);
  }
  ~TWindowSite() {
    UnitTypeFactory().SetWorkSpace(nullptr);
    Director.reset();
    Qva.reset();
    Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetDialogService(nullptr);
  }
  TExplorerManager* Explorer() { return Director->Explorer.get(); }
  static QTreeWidgetItem* Child(QTreeWidgetItem* Node, const std::string& Prefix) {
    for (int i = 0; Node && i < Node->childCount(); ++i)
      if (Node->child(i)->text(0).toStdString().rfind(Prefix, 0) == 0) return Node->child(i);
    return nullptr;
  }
  QTreeWidgetItem* Project() {
    Explorer()->ExpandNode(SiteNode);
    return Child(SiteNode, "Project - HOME");
  }
  QTreeWidgetItem* UnitsNode() {
    QTreeWidgetItem* project = Project();
    Explorer()->ExpandNode(project);
    QTreeWidgetItem* network = Child(project, "Network (254)");
    Explorer()->ExpandNode(network);
    return Child(network, "Units (");
  }
  TnmUnits* SelectUnits() {
    QTreeWidgetItem* node = UnitsNode();
    if (!node) return nullptr;
    Explorer()->SelectNode(node);
    return dynamic_cast<TnmUnits*>(Explorer()->NodeManagerOf(node));
  }

  TScriptedDialogService Dialogs;
  std::unique_ptr<TQVA> Qva;
  std::unique_ptr<marlosim::Server> Sim;
  std::unique_ptr<TddSkerry> Director;
  QTreeWidgetItem* SiteNode = nullptr;
};

TfrmPhysicalUnitsDisplay* PhysicalView(TnmUnits* Units) {
  auto* view = Units ? dynamic_cast<TddPhysicalUnitsDisplay*>(Units->GetPhysicalView()) : nullptr;
  return view ? view->GetForm() : nullptr;
}

void BM_NetworkRead250Stall(benchmark::State& State) {
  TBenchEnvironment environment;
  TQtMainThreadBackend backend;
  TWindowSite site("127.0.4.206", Fixture(1, 250));
  TfrmPhysicalUnitsDisplay* view = PhysicalView(site.SelectUnits());
  if (!view) return State.SkipWithError("no physical units view");
  TLoopStall stall;
  double total = 0, cancel = 0;
  for (auto _ : State) {
    const auto start = TBenchClock::now();
    TWhenModal<TfrmUnitsTransfer> whole([&](TfrmUnitsTransfer* Form) {
      stall = TLoopStall::Of([&] { Form->btnTransfer->click(); });
      Form->btnClose->click();
    });
    view->btnTransferProgramming->trigger();
    total = SecondsSince(start);
    State.SetIterationTime(total);
    // A run stopped while its fifth unit is read.
    TWhenModal<TfrmUnitsTransfer> stopped([&](TfrmUnitsTransfer* Form) {
      TBenchClock::time_point pressed{};
      QTimer watch;
      watch.setInterval(2);
      QObject::connect(&watch, &QTimer::timeout, [&] {
        if (pressed != TBenchClock::time_point{} || !Form->lblProgress->text().contains("(5 of 250)")) return;
        pressed = TBenchClock::now();
        Form->btnStop->click();
      });
      watch.start();
      Form->btnTransfer->click();
      cancel = Ms(TBenchClock::now() - pressed);
      Form->btnClose->click();
    });
    view->btnTransferProgramming->trigger();
  }
  Report(State, stall);
  State.counters["cancel_ms"] = cancel;
  State.counters["ms_per_unit"] = total * 1000 / 250;
  State.counters["parameters_per_unit"] = BenchUnits::MeanParameters(250);
}

void BM_UnitsNodeSelection250Stall(benchmark::State& State) {
  TBenchEnvironment environment;
  TQtMainThreadBackend backend;
  TWindowSite site("127.0.4.207", Fixture(1, 250));
  QTreeWidgetItem* units = site.UnitsNode();
  QTreeWidgetItem* project = site.Project();
  if (!units || !project) return State.SkipWithError("no units node");
  TLoopStall stall;
  for (auto _ : State) {
    site.Explorer()->SelectNode(project);
    const auto start = TBenchClock::now();
    stall = Worse(stall, TLoopStall::Of([&] { site.Explorer()->SelectNode(units); }));
    State.SetIterationTime(SecondsSince(start));
  }
  Report(State, stall);
  State.counters["parameters_per_unit"] = BenchUnits::MeanParameters(250);
}

void BM_ProjectExpansion16000Stall(benchmark::State& State) {
  TBenchEnvironment environment;
  TQtMainThreadBackend backend;
  TWindowSite site("127.0.4.208", Fixture(64, 250));
  site.Explorer()->ExpandNode(site.SiteNode);
  QTreeWidgetItem* project = TWindowSite::Child(site.SiteNode, "Project - HOME");
  if (!project) return State.SkipWithError("no project node");
  TLoopStall stall;
  for (auto _ : State) {
    project->setExpanded(false);
    const auto start = TBenchClock::now();
    stall = Worse(stall, TLoopStall::Of([&] { site.Explorer()->ExpandNode(project); }));
    State.SetIterationTime(SecondsSince(start));
  }
  Report(State, stall);
  State.counters["parameters_per_unit"] = BenchUnits::MeanParameters(250);
}

void BM_PushedLevelsUnitsOpenStall(benchmark::State& State) {
  TBenchEnvironment environment;
  TQtMainThreadBackend backend;
  TWindowSite site("127.0.4.210", Fixture(1, 250));
  TnmUnits* units = site.SelectUnits();
  TKelvoNetwork* network = units ? units->GetNetwork() : nullptr;
  TKELVOApplication* lighting = network ? network->Applications->FindApplicationByAddress(56) : nullptr;
  TKelvoGroup* group = lighting ? lighting->Groups->GroupByAddress(1, false) : nullptr;
  if (!group) return State.SkipWithError("no group 1 of application 56");
  constexpr int Lines = 10000;
  std::vector<std::string> lines;
  for (int i = 0; i < Lines; ++i)
    lines.push_back("lighting ramp //HOME/254/56/1 " + std::to_string(i % 256) + " 4 OID=" + group->GetOID() +
                    " #sourceunit=12");
  const TLoadChangeProcessor program = LoadChangeProcessor();
  int applied = 0;
  LoadChangeProcessor() = [&](const TLoadChangeLine& Change) {
    program(Change);
    ++applied;
  };
  struct TProcessorReset {
    TLoadChangeProcessor Program;
    ~TProcessorReset() { LoadChangeProcessor() = Program; }
  } processorReset{program};
  TLoopStall stall;
  double cpu = 0;
  for (auto _ : State) {
    applied = 0;
    const double cpuStart = TLoopStall::ThreadCpuMs();
    const auto start = TBenchClock::now();
    stall = Worse(stall, TLoopStall::Of([&] {
      std::string all;
      for (const auto& l : lines) all += l + "\r\n";
      all.resize(all.size() - 2);
      site.Sim->Push(marlosim::PortKind::Levels, all);
      const auto end = TBenchClock::now() + seconds(120);
      while (applied < Lines && TBenchClock::now() < end)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      // The rows' refresh of the last pass is part of the burst's work.
      QCoreApplication::processEvents();
    }));
    State.SetIterationTime(SecondsSince(start));
    cpu += TLoopStall::ThreadCpuMs() - cpuStart;
    if (applied < Lines) return State.SkipWithError("the pushed lines were not all applied");
  }
  Report(State, stall);
  State.counters["cpu_us_per_line"] = cpu * 1000 / (static_cast<double>(State.iterations()) * Lines);
}

void BM_UnitDialogOpenStall(benchmark::State& State) {
  TBenchEnvironment environment;
  TQtMainThreadBackend backend;
  const auto at = static_cast<int32_t>(State.range(0));
  const int networkUnits = static_cast<int>(State.range(1));
  TWindowSite site("127.0.4.209", Fixture(1, networkUnits));
  TnmUnits* units = site.SelectUnits();
  TKelvoNetwork* network = units ? units->GetNetwork() : nullptr;
  TKELVOUnit* unit = network ? network->Units->UnitByAddress(at) : nullptr;
  QTreeWidget* list = site.Director->MainForm()->lsvMain;
  QTreeWidgetItem* row = nullptr;
  const QString address = QString::fromStdString(TnmKelvoUnit::AddressText(at));
  for (int i = 0; unit && i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(2) == address) row = list->topLevelItem(i);
  if (!row) return State.SkipWithError(("no row of unit " + std::to_string(at)).c_str());
  TLoopStall stall;
  TLoopStall closing;
  for (auto _ : State) {
    const auto start = TBenchClock::now();
    TddKelvoUnit* opened = nullptr;
    stall = Worse(stall, TLoopStall::Of([&] {
      list->setCurrentItem(row);
      site.Explorer()->ListItemShowForm(site.Explorer()->NodeManagerOf(row));
      const auto end = TBenchClock::now() + seconds(10);
      while (TBenchClock::now() < end) {
        opened = dynamic_cast<TddKelvoUnit*>(amgSkerry()->DirectorByEntityObject(unit));
        if (opened && opened->BaseForm() && opened->BaseForm()->isVisible()) break;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      }
    }));
    State.SetIterationTime(SecondsSince(start));
    if (!opened || !opened->BaseForm()) {
      std::string said = "the dialog did not open;";
      for (const auto& shown : site.Dialogs.ErrorDialogs()) said += " " + std::to_string(shown.Number);
      return State.SkipWithError(said.c_str());
    }
    // Closed as a user closes it, until the window is freed and the unit
    // read back: that is the close's work, which a user waits for before the
    // next opening.
    QPointer<QWidget> form = opened->BaseForm();
    auto underWay = [&] { return form || amgSkerry()->DirectorByEntityObject(unit) || AfterFreedWorkPending(); };
    closing = Worse(closing, TLoopStall::Of([&] {
      form->close();
      const auto end = TBenchClock::now() + seconds(10);
      while (underWay() && TBenchClock::now() < end) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }));
    if (underWay()) return State.SkipWithError("the closed dialog was not gone whole");
  }
  Report(State, stall);
  State.counters["close_stall_ms"] = closing.WallMs;
  State.counters["close_cpu_stall_ms"] = closing.CpuMs;
  State.counters["parameters"] = BenchUnits::Parameters(at - 2);
  State.counters["parameters_per_unit"] = BenchUnits::MeanParameters(networkUnits);
}

}  // namespace

// Run with --benchmark_repetitions=5 (or more): each figure's median and its
// range over the runs.

BENCHMARK(BM_NetworkRead250Stall)->Name("NetworkRead250Stall")->ComputeStatistics("min", Least)->ComputeStatistics("max", Most)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_UnitsNodeSelection250Stall)
    ->Name("UnitsNodeSelection250Stall")->ComputeStatistics("min", Least)->ComputeStatistics("max", Most)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ProjectExpansion16000Stall)
    ->Name("ProjectExpansion16000Stall")->ComputeStatistics("min", Least)->ComputeStatistics("max", Most)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PushedLevelsUnitsOpenStall)
    ->Name("PushedLevelsUnitsOpenStall")->ComputeStatistics("min", Least)->ComputeStatistics("max", Most)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
// Unit 12 is a key input unit, 8 a multisensor, 10 a wireless key input unit;
// the second argument is the size of their network: 250 as a real network,
// 20 as the first figures were taken.
BENCHMARK(BM_UnitDialogOpenStall)->Name("UnitDialogOpenStall")->ArgsProduct({{12, 8, 10}, {250, 20}})->ComputeStatistics("min", Least)->ComputeStatistics("max", Most)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int Argc, char** Argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(Argc, Argv);
  benchmark::Initialize(&Argc, Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
