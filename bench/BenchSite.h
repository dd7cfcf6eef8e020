// What every benchmark stands on: a simulator on a loopback address of its
// own, serving one project with a unit of 200 programming parameters, and the
// two clients that talk to it side by side.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "BareLineClient.h"
#include "MarloCommunicator.h"
#include "MarloSim.h"

// Names of the installation the fixture describes.
namespace BenchInstallation {
inline constexpr int32_t Network = 254;
inline constexpr int32_t Unit = 40;
inline constexpr int32_t UnitParameters = 200;
// The fixture text: project HOME, network 254 with lighting group 56/1 and
// unit 40 holding UnitParameters parameters.
std::string FixtureText();
}  // namespace BenchInstallation

// Folder and environment the communicator needs: the registry hives of the
// run go to a temporary folder, removed at the end.
class TBenchEnvironment {
public:
  TBenchEnvironment();
  ~TBenchEnvironment();

private:
  std::string FDir;
};

class TBenchSite {
public:
  explicit TBenchSite(const std::string& Address, const std::string& Fixture = BenchInstallation::FixtureText());
  ~TBenchSite();

  // Our stack: the communicator with all its connections (command over TLS),
  // the connection's project set as the program sets it.
  void ConnectOurs();
  // A communicator connected as ConnectOurs connects, to any address.
  static std::unique_ptr<TMarloCommunicator> ConnectCommunicator(const std::string& Address);
  void DisconnectOurs();
  // The yardstick on the TLS command port, project set the same way.
  void ConnectBaseline();

  std::string CACertFile() const;

  std::string Address;
  std::unique_ptr<marlosim::Server> Sim;
  std::unique_ptr<TMarloCommunicator> Comm;
  TBareLineClient Baseline;
};

using TBenchClock = std::chrono::steady_clock;
inline double SecondsSince(TBenchClock::time_point Start) {
  return std::chrono::duration<double>(TBenchClock::now() - Start).count();
}
