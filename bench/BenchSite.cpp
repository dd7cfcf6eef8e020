/*
 * Sets up the ground a benchmark stands on: a temporary registry folder, an installation text, and
 * a started simulator with a communicator and a bare client to connect to it. The site's
 * constructor starts the simulator, so both connect calls come after it. Each client selects
 * project HOME once connected, which gives the two sessions the same project. On the way out the
 * clients leave first and the simulator stops last.
 */
#include "BenchSite.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "Commands/MarloCommand.h"
#include "Commands/TmrcGeneric.h"
#include "QVA_MainThread.h"
#include "QVA_RegistryWrites.h"

namespace BenchInstallation {

std::string FixtureText() {
  // UnitType, FirmwareVersion, UnitName, UnitAddress and SerialNo come with
  // every unit; the rest are settings of the kind a sensor unit carries.
  std::string t =
      "version 2.5.3 1234\n"
      "project HOME status=loaded\n"
      "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
      "application 56 tag=Lighting\n"
      "group 1 tag=Kitchen text=Kitchen level=0\n"
      "unit 40 type=GENIM8 fw=2.1 serial=4000.1 name=BENCH tag=\"Benchmark unit\"\n"
      "param Application=56 255\n"
      "param GroupAddress=1 255 255 255 255 255 255 255\n"
      "param Project=HOME\n";
  // From 4 to 195 this gives 192 settings; with the three param lines above and the five
  // parameters that come with every unit, that makes 200.
  for (int32_t i = 4; i <= UnitParameters - 5; ++i) {
    // Adding 1000 and dropping the first digit pads the number to three digits: 4 becomes 004.
    const std::string n = std::to_string(1000 + i).substr(1);
    t += "param Setting" + n + std::string("=") + std::to_string((i * 7) % 256) + "\n";
  }
  return t;
}

}  // namespace BenchInstallation

TBenchEnvironment::TBenchEnvironment() {
  const auto dir = std::filesystem::temp_directory_path() / (std::string("kelvo-bench-") + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "user");
  std::filesystem::create_directories(dir / "machine");
  FDir = dir.string();
  ::setenv("KELVO_REGISTRY_USER_DIR", (dir / "user").c_str(), 1);
  ::setenv("KELVO_REGISTRY_MACHINE_DIR", (dir / "machine").c_str(), 1);
}

TBenchEnvironment::~TBenchEnvironment() {
  // The order matters: registry writes are flushed while the folder they go to still exists.
  FlushRegistryWrites();
  std::error_code ec;
  // This overload reports a failure in ec instead of throwing, since an exception leaving a
  // destructor would end the process.
  std::filesystem::remove_all(FDir, ec);
}

namespace {

void UseHome(TMarloCommunicator* Comm) {
  TmrcGeneric use(Comm);
  use.CommandTextToSend = "project use HOME";
  if (use.CommandExecute() != TMarloCommand::ceCompleted) throw std::runtime_error("project use HOME failed");
}

}  // namespace

TBenchSite::TBenchSite(const std::string& AAddress, const std::string& Fixture) : Address(AAddress) {
  TMainThread::Instance().BindToCurrentThread();
  marlosim::Options o;
  o.Address = Address;
  // No pause between progress lines: the simulator answers as fast as it can,
  // so what is measured is the client.
  o.ProgressInterval = std::chrono::milliseconds(0);
  Sim = std::make_unique<marlosim::Server>(o);
  Sim->LoadFixtureText(Fixture);
  Sim->Start();
}

TBenchSite::~TBenchSite() {
  Baseline.Close();
  DisconnectOurs();
  Sim->Stop();
}

std::string TBenchSite::CACertFile() const { return marlosim::CertDir() + "/cacert.pem"; }

void TBenchSite::ConnectOurs() { Comm = ConnectCommunicator(Address); }

std::unique_ptr<TMarloCommunicator> TBenchSite::ConnectCommunicator(const std::string& Address) {
  auto comm = TMarloCommunicator::Create(Address);
  comm->UseTLS = true;
  if (comm->Connect(true) != TMarloCommunicator::crConnected)
    throw std::runtime_error("communicator: " + comm->LastError);
  UseHome(comm.get());
  return comm;
}

void TBenchSite::DisconnectOurs() {
  // Without a communicator there is nothing to do, so the destructor may call this again after an
  // explicit disconnect.
  if (!Comm) return;
  Comm.reset();
  TMainThread::Instance().ProcessMessages();
}

void TBenchSite::ConnectBaseline() {
  Baseline.Connect(Address, Sim->PortNumber(marlosim::PortKind::Tls), CACertFile());
  Baseline.Exchange("project use HOME");
}
