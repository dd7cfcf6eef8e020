// The bus model over the wire and from XML: every unit of a 250-unit network
// read through the unit agent, side by side with the bare client sending the
// very lines our agent sent; and a project of 16,000 units loaded through
// the framework XML loader, against the same load at 1,000 units.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchGuard.h"
#include "BenchSite.h"
#include "Commands/TmrcGeneric.h"
#include "ChildReferenceServer.h"
#include "Helpers/MarloLoadChangeReceiver.h"
#include "QVA_MainThread.h"
#include "QVA_MarloEventHandlers.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TKelvoUnitMarloAgent.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

void Check(bool Condition, const std::string& What) {
  if (!Condition) throw std::runtime_error(What);
}

// Stands in for the agents a read of unit programming does not reach.
class TIdleAgent : public TFlashAgent {
  QVA_CLASS(TIdleAgent, TFlashAgent)
public:
  void AgentSave(const TVerbs&) override {}
  void AgentLoad(const TVerbs&) override {}
  void AgentDelete() override {}
};

// ---------------------------------------------------------------------------
// Every unit of a network of 250, each with 40 programming parameters.

constexpr int32_t NetworkUnits = 250;
constexpr int32_t ParametersPerUnit = 40;

std::string NetworkFixture() {
  std::string t =
      "version 2.5.3 1234\n"
      "project HOME status=loaded\n"
      "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
      "application 56 tag=Lighting\n";
  for (int32_t u = 0; u < NetworkUnits; ++u) {
    const int32_t address = 2 + u;
    t += "unit " + std::to_string(address) + " type=GENIM8 fw=2.1 serial=4000." + std::to_string(address) +
         " name=U" + std::to_string(address) + "\n";
    t += "param Application=56 255\nparam Project=HOME\n";
    for (int32_t p = 2; p < ParametersPerUnit; ++p)
      t += "param Setting" + std::to_string(p) + "=" + std::to_string((p * 7 + u) % 256) + "\n";
  }
  return t;
}

void BM_NetworkRead250(benchmark::State& State) {
  TBenchSite site("127.0.4.201", NetworkFixture());
  site.ConnectBaseline();
  TFlashAgentFactory agents;
  agents.RegisterAgent(TKelvoNetwork::StaticClass(), TKelvoNetworkMarloAgent::StaticClass());
  agents.RegisterAgent(TKELVOUnit::StaticClass(), TKelvoUnitMarloAgent::StaticClass());
  agents.RegisterAgent(TKelvoUnitGeneric::StaticClass(), TKelvoUnitMarloAgent::StaticClass());
  for (TClass c : {TKelvoInstallation::StaticClass(), TProject::StaticClass(), TKELVOApplication::StaticClass(),
                   TKelvoGroup::StaticClass(), TLevel::StaticClass(), TNetworkInterface::StaticClass()})
    agents.RegisterAgent(c, TIdleAgent::StaticClass());
  auto workspace = std::make_unique<TMarloWorkSpace>();
  workspace->AgentFactory = &agents;
  workspace->Communicator = TMarloCommunicator::Create(site.Address);
  workspace->Communicator->UseTLS = true;
  Check(workspace->Communicator->Connect(true) == TMarloCommunicator::crConnected,
        "communicator: " + workspace->Communicator->LastError);
  TmrcGeneric use(workspace->Communicator.get());
  use.CommandTextToSend = "project use HOME";
  Check(use.CommandExecute() == TMarloCommand::ceCompleted, "project use HOME failed");
  UnitTypeFactory().SetWorkSpace(workspace.get());
  struct TFactoryReset {
    ~TFactoryReset() { UnitTypeFactory().SetWorkSpace(nullptr); }
  } factoryReset;

  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace->Installation);
  Check(installation != nullptr, "the workspace has no installation");
  TProject* project = installation->Projects->Add();
  project->TagName->SetAsString("HOME");
  project->Address->SetAsString("HOME");
  TKelvoNetwork* network = project->Networks->Add(254);
  network->Get_OID()->SetAsString(site.Sim->Oid("//HOME/254"));
  std::vector<TKELVOUnit*> units;
  for (int32_t u = 0; u < NetworkUnits; ++u) {
    const int32_t address = 2 + u;
    TKELVOUnit* unit = network->Units->Add();
    unit->SetAddressAsInteger(address);
    unit->SetUnitAddress(address);
    unit->SetUnitType("GENIM8");
    unit->Get_OID()->SetAsString(site.Sim->Oid("//HOME/254/p/" + std::to_string(address)));
    units.push_back(unit);
  }

  // Our read, once untimed, gives the lines the bare client sends.
  auto ours = [&] {
    for (TKELVOUnit* unit : units) {
      unit->StorageLoad({"ProgrammingParameters"});
      unit->StorageLoad({"ProgrammingUnlock"});
    }
  };
  site.Sim->ClearReceivedLines();
  ours();
  std::vector<std::string> texts;
  for (const std::string& c : site.Sim->ReceivedCommands())
    if (c != "noop") texts.push_back(c);
  Check(texts.size() >= size_t(NetworkUnits) * 4, "our read sent only " + std::to_string(texts.size()) + " commands");
  auto baseline = [&] {
    for (const std::string& t : texts) site.Baseline.Exchange(t);
  };

  double oursTime = 0, baselineTime = 0;
  uint64_t turn = 0;
  for (auto _ : State) {
    const bool baselineFirst = (turn++ % 2) == 0;
    double b = 0, o = 0;
    for (int side = 0; side < 2; ++side) {
      const auto start = TBenchClock::now();
      if ((side == 0) == baselineFirst)
        baseline();
      else
        ours();
      ((side == 0) == baselineFirst ? b : o) = SecondsSince(start);
    }
    baselineTime += b;
    oursTime += o;
    State.SetIterationTime(o);
  }
  const auto n = static_cast<double>(State.iterations());
  State.counters["commands"] = static_cast<double>(texts.size());
  State.counters["baseline_ms"] = baselineTime / n * 1e3;
  State.counters["ours_ms"] = oursTime / n * 1e3;
  State.counters["ratio"] = baselineTime > 0 ? oursTime / baselineTime : 0;
  units.clear();
  workspace->Communicator->Disconnect();
  workspace.reset();
  TMainThread::Instance().ProcessMessages();
}

// ---------------------------------------------------------------------------
// A project loaded through the framework XML loader, one network of 250
// units at a time as the network agent loads them, into one workspace.

constexpr int32_t UnitsPerNetwork = 250;

std::string NetworkXML(int32_t Number) {
  std::string x = "<Network><NetworkNumber>" + std::to_string(Number) + "</NetworkNumber><Units>";
  for (int32_t u = 0; u < UnitsPerNetwork; ++u) {
    char oid[40];
    std::snprintf(oid, sizeof oid, "{%08X-0000-4000-8000-%012X}", unsigned(Number), unsigned(u));
    x += "<KELVOUnit><OID>";
    x += oid;
    x += "</OID><UnitType>GENIM8</UnitType><FirmwareVersion>2.1</FirmwareVersion><UnitAddress>" +
         std::to_string(2 + u) + "</UnitAddress><UnitName>U" + std::to_string(u) + "</UnitName></KELVOUnit>";
  }
  return x + "</Units></Network>";
}

void BM_ProjectXMLLoad(benchmark::State& State) {
  const int32_t networks = static_cast<int32_t>(State.range(0)) / UnitsPerNetwork;
  std::vector<std::string> xml;
  for (int32_t n = 0; n < networks; ++n) xml.push_back(NetworkXML(1000 + n));
  TFlashAgentFactory agents;
  for (TClass c : {TKelvoInstallation::StaticClass(), TProject::StaticClass(), TKelvoNetwork::StaticClass(),
                   TKELVOApplication::StaticClass(), TKelvoGroup::StaticClass(), TLevel::StaticClass(),
                   TKELVOUnit::StaticClass(), TKelvoUnitGeneric::StaticClass()})
    agents.RegisterAgent(c, TIdleAgent::StaticClass());
  int64_t loaded = 0;
  for (auto _ : State) {
    State.PauseTiming();
    auto workspace = std::make_unique<TMarloWorkSpace>();
    workspace->AgentFactory = &agents;
    UnitTypeFactory().SetWorkSpace(workspace.get());
    auto* installation = dynamic_cast<TKelvoInstallation*>(workspace->Installation);
    TProject* project = installation->Projects->Add();
    project->TagName->SetAsString("HOME");
    State.ResumeTiming();
    for (int32_t n = 0; n < networks; ++n) {
      TKelvoNetwork* network = project->Networks->Add(1000 + n);
      network->LoadFromXMLString(xml[static_cast<size_t>(n)]);
      loaded += network->Units->GetCount();
    }
    State.PauseTiming();
    UnitTypeFactory().SetWorkSpace(nullptr);
    workspace.reset();
    State.ResumeTiming();
  }
  Check(loaded == int64_t(networks) * UnitsPerNetwork * int64_t(State.iterations()),
        "loaded " + std::to_string(loaded) + " units");
  State.SetItemsProcessed(loaded);
  State.counters["units"] = static_cast<double>(networks * UnitsPerNetwork);
  State.counters["us_per_unit"] =
      benchmark::Counter(static_cast<double>(loaded) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---------------------------------------------------------------------------
// Our CPU a pushed level line, from the socket to the model: the level
// connection's socket thread reads it, the main thread parses it and the
// program's processor sets the group's level and writes the application's
// log. The reference server pushing the lines runs in a child process, so
// the process CPU time measured is our client's alone.

constexpr int64_t PushedModelLines = 10000;

double ProcessCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The process's user and system CPU and its voluntary context switches (a
// thread going to sleep to wait: a wake-up each) so far.
struct TProcessUsage {
  double User = 0, System = 0, Sleeps = 0;
  static TProcessUsage Now() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& T) { return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_usec) * 1e-6; };
    return {seconds(u.ru_utime), seconds(u.ru_stime), static_cast<double>(u.ru_nvcsw)};
  }
};

// How the reference server pushes Lines: a write (so a TCP segment) a line,
// as a server writes lines that come one at a time; or, with Together, all of
// them in one write, as a server with a backlog of lines sends them, which
// leaves out the kernel's work a segment and shows what a line costs the
// reader itself.
void PushLines(TReferenceServer& Server, const std::vector<std::string>& Lines, bool Together) {
  if (!Together) {
    for (const auto& l : Lines) Server.Push(uint16_t(MarloLoadChangePort), l);
    return;
  }
  std::string all;
  for (const auto& l : Lines) {
    if (!all.empty()) all += "\r\n";
    all += l;
  }
  Server.Push(uint16_t(MarloLoadChangePort), all);
}

// Times PushAll (all the lines pushed and taken in) once an iteration, after
// one untimed warm-up, and reports the process CPU and the wall time a line,
// the CPU split into user and system time, and the wake-ups a line.
void MeasurePushes(benchmark::State& State, const std::function<bool()>& PushAll) {
  Check(PushAll(), "the warm-up lines did not all arrive");

  double cpu = 0, wall = 0, user = 0, system = 0, sleeps = 0;
  for (auto _ : State) {
    const double cpuStart = ProcessCpuSeconds();
    const TProcessUsage usageStart = TProcessUsage::Now();
    const auto start = TBenchClock::now();
    if (!PushAll()) {
      State.SkipWithError("the pushed lines did not all arrive");
      break;
    }
    const double w = SecondsSince(start);
    cpu += ProcessCpuSeconds() - cpuStart;
    const TProcessUsage usageEnd = TProcessUsage::Now();
    user += usageEnd.User - usageStart.User;
    system += usageEnd.System - usageStart.System;
    sleeps += usageEnd.Sleeps - usageStart.Sleeps;
    wall += w;
    State.SetIterationTime(w);
  }
  const double items = static_cast<double>(State.iterations()) * static_cast<double>(PushedModelLines);
  if (items > 0) {
    State.counters["cpu_us_per_line"] = cpu / items * 1e6;
    State.counters["wall_us_per_line"] = wall / items * 1e6;
    State.counters["user_us_per_line"] = user / items * 1e6;
    State.counters["sys_us_per_line"] = system / items * 1e6;
    State.counters["sleeps_per_line"] = sleeps / items;
  }
}

// range(0): 1 with the application's log written (as the program runs by
// default), 0 with the log switched off by its preference, which leaves the
// parsing and the group's level. range(1): 1 with the lines pushed in one
// write, 0 with a write a line (see PushLines).
void BM_PushedLevelLineModel(benchmark::State& State) {
  struct TLogPreference {
    const bool Previous = ApplicationLogDisablePreference()->Value;
    ~TLogPreference() { ApplicationLogDisablePreference()->Value = Previous; }
  } logPreference;
  ApplicationLogDisablePreference()->Value = State.range(0) == 0;
  const std::string groupOid = "7340033";
  std::vector<std::string> lines;
  lines.reserve(PushedModelLines);
  for (int64_t i = 0; i < PushedModelLines; ++i)
    lines.push_back("lighting ramp //HOME/254/56/1 " + std::to_string(i % 256) + " 4 OID=" + groupOid +
                    " #sourceunit=12");
  TChildReferenceServer server(
      "127.0.4.217", [] { return TChildReferenceServer::TReplies{{"project use HOME", {"200 OK"}}}; },
      [&lines, together = State.range(1) == 1](TReferenceServer& Server) { PushLines(Server, lines, together); });

  RegisterMarloLineReceivers();
  const TLoadChangeProcessor program = LoadChangeProcessor();
  Check(static_cast<bool>(program), "the program's level-change processor is not installed");
  int64_t applied = 0;
  LoadChangeProcessor() = [&](const TLoadChangeLine& Change) {
    program(Change);
    ++applied;
  };
  struct TProcessorReset {
    TLoadChangeProcessor Program;
    ~TProcessorReset() { LoadChangeProcessor() = Program; }
  } processorReset{program};

  TFlashAgentFactory agents;
  for (TClass c : {TKelvoInstallation::StaticClass(), TProject::StaticClass(), TKelvoNetwork::StaticClass(),
                   TKELVOApplication::StaticClass(), TKelvoGroup::StaticClass(), TLevel::StaticClass()})
    agents.RegisterAgent(c, TIdleAgent::StaticClass());
  auto workspace = std::make_unique<TMarloWorkSpace>();
  workspace->AgentFactory = &agents;
  workspace->Communicator = TMarloCommunicator::Create("127.0.4.217");
  workspace->Communicator->UseTLS = true;
  Check(workspace->Communicator->Connect(true) == TMarloCommunicator::crConnected,
        "communicator: " + workspace->Communicator->LastError);
  auto* installation = dynamic_cast<TKelvoInstallation*>(workspace->Installation);
  Check(installation != nullptr, "the workspace has no installation");
  TProject* project = installation->Projects->Add();
  project->TagName->SetAsString("HOME");
  TKelvoNetwork* network = project->Networks->Add(254);
  TKELVOApplication* lighting = network->Applications->Add();
  lighting->Address->SetAsString("56");
  TKelvoGroup* group = lighting->Groups->Add();
  group->Address->SetAsString("1");
  group->Get_OID()->SetAsString(groupOid);

  // The server takes the level connection a moment after the client has it:
  // a push before then reaches nobody, so the first is asked again.
  auto pushAll = [&] {
    applied = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
      server.Request();
      if (TMainThread::Instance().ProcessMessagesUntil([&] { return applied > 0; }, std::chrono::milliseconds(500)))
        break;
    }
    return TMainThread::Instance().ProcessMessagesUntil([&] { return applied >= PushedModelLines; },
                                                       std::chrono::minutes(2));
  };
  MeasurePushes(State, pushAll);
  State.counters["level_after"] = group->GetCurrentLevel() ? group->GetCurrentLevel()->GetValue() : -1;
  if (State.range(0) == 1) {
    // The log keeps its entries as records until it is read: the first read
    // (the log's view selected) makes the messages, once, outside the timing.
    const double readStart = ProcessCpuSeconds();
    const int messages = lighting->GetLog()->GetCount();
    const double readCpu = ProcessCpuSeconds() - readStart;
    State.counters["log_messages"] = messages;
    if (messages > 0) State.counters["log_read_us_per_message"] = readCpu / messages * 1e6;
  }
  workspace->Communicator->Disconnect();
  workspace.reset();
  TMainThread::Instance().ProcessMessages();
}

// The floor under that figure: the same 10,000 lines, pushed the same way by
// a reference server in a child process, read by the least a reader can do
// (a blocking plain socket, each line found and counted, nothing parsed or
// applied). Its CPU a line is what the kernel's delivery of a line costs a
// reader on this machine.
void BM_PushedLevelLineBareFloor(benchmark::State& State) {
  std::vector<std::string> lines;
  lines.reserve(PushedModelLines);
  for (int64_t i = 0; i < PushedModelLines; ++i)
    lines.push_back("lighting ramp //HOME/254/56/1 " + std::to_string(i % 256) + " 4 OID=7340033 #sourceunit=12");
  TChildReferenceServer server(
      "127.0.4.234", [] { return TChildReferenceServer::TReplies{}; },
      [&lines, together = State.range(0) == 1](TReferenceServer& Server) { PushLines(Server, lines, together); });
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  Check(fd >= 0, "socket failed");
  struct TClose {
    int Fd;
    ~TClose() { ::close(Fd); }
  } closer{fd};
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(MarloLoadChangePort));
  ::inet_pton(AF_INET, "127.0.4.234", &addr.sin_addr);
  Check(::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0, "connect failed");

  std::string buffer(65536, '\0');
  std::string pending;
  int64_t received = 0;
  // Reads until Count lines have come; false when nothing comes for Wait.
  auto readLines = [&](int64_t Count, int Wait) {
    while (received < Count) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, Wait) <= 0) return false;
      const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
      if (n <= 0) return false;
      pending.append(buffer.data(), size_t(n));
      size_t start = 0;
      for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) ++received;
      pending.erase(0, start);
    }
    return true;
  };
  // As for our client: a push before the server has taken the connection
  // reaches nobody, so the first is asked again.
  auto pushAll = [&] {
    received = 0;
    for (int attempt = 0; attempt < 20 && received == 0; ++attempt) {
      server.Request();
      readLines(1, 500);
    }
    return received > 0 && readLines(PushedModelLines, 10000);
  };
  MeasurePushes(State, pushAll);
}

}  // namespace

BENCHMARK(Guarded<BM_NetworkRead250>)
    ->Name("NetworkRead250Units")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Guarded<BM_PushedLevelLineModel>)
    ->Name("PushedLevelLineModel")->ArgsProduct({{1, 0}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Guarded<BM_PushedLevelLineBareFloor>)
    ->Name("PushedLevelLineBareFloor")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Guarded<BM_ProjectXMLLoad>)
    ->Name("ProjectXMLLoad")->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
