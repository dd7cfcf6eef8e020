// marlo-sim: serves an installation from a fixture file until SIGINT or
// SIGTERM (or a confirmed "shutdown" from a client).
#include <signal.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <string>

#include "MarloSim.h"

namespace {

// Written by the signal handler and polled by the loop in main; volatile sig_atomic_t is the type
// the C and C++ standards allow for such a flag.
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

void Usage() {
  std::cout << "usage: marlo-sim [--address A] [--fixture FILE] [--plain-only] [--cert PEM --key PEM]\n"
               "                 [--version V] [--build B] [--port-offset N] [--verbose]\n"
               "Serves the Marlo ports 20123 (TLS), 20023, 20024, 20025 and 20026 on address A\n"
               "(default 127.0.0.1) until interrupted.\n";
}

}  // namespace

int main(int argc, char** argv) {
  marlosim::Options opt;
  opt.ProgressInterval = std::chrono::milliseconds(20);
  std::string fixture, version, build;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the value after the current option and moves i on to it, so the loop does not read the
    // value as an option of its own. A missing value ends the program with status 2.
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "marlo-sim: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--address") opt.Address = next();
    else if (a == "--fixture") fixture = next();
    else if (a == "--plain-only") opt.EnableTls = false;
    else if (a == "--cert") opt.CertFile = next();
    else if (a == "--key") opt.KeyFile = next();
    else if (a == "--version") version = next();
    else if (a == "--build") build = next();
    else if (a == "--verbose") opt.LogToStderr = true;
    else if (a == "--port-offset") {
      int off = std::stoi(next());
      // One offset moves all five ports together and keeps their spacing: with 1000, port 20123
      // becomes 21123 and 20023 becomes 21023.
      for (uint16_t* p : {&opt.TlsPort, &opt.PlainPort, &opt.EventPort, &opt.LevelPort, &opt.ConfigPort})
        *p = uint16_t(*p + off);
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else {
      std::cerr << "marlo-sim: unknown argument " << a << "\n";
      Usage();
      return 2;
    }
  }

  try {
    marlosim::Server sim(opt);
    // The fixture and the version are in place before Start, so the first client already meets the
    // finished installation.
    if (!fixture.empty()) sim.LoadFixture(fixture);
    if (!version.empty()) sim.SetVersion(version, build.empty() ? "1" : build);
    sim.Start();

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    std::cout << "marlo-sim listening on " << opt.Address << ":";
    if (opt.EnableTls) std::cout << " " << opt.TlsPort << " (commands, TLS)";
    std::cout << " " << opt.PlainPort << " (commands) " << opt.EventPort << " (events) " << opt.LevelPort
              << " (level changes) " << opt.ConfigPort << " (configuration changes)\n";
    std::cout << "projects:";
    for (auto& p : sim.ProjectNames()) std::cout << " " << p;
    // The flush pushes the start-up lines out before the wait loop, which matters when standard
    // output is a pipe or a file and is therefore buffered.
    std::cout << "\ncertificates: " << marlosim::CertDir() << "\n" << std::flush;

    while (!gStop && !sim.ShutdownConfirmed()) sim.WaitForShutdown(std::chrono::milliseconds(200));
    // If a signal and a client shutdown arrive together, the signal decides the message.
    std::cout << (gStop ? "marlo-sim: stopped\n" : "marlo-sim: shut down by a client\n");
    sim.Stop();
  } catch (const std::exception& e) {
    // Status 1 means the server could not be set up or run; status 2 is kept for bad arguments.
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
