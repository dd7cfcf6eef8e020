// A reference server in a child process of its own, so that the process
// measured holds our client alone: its memory and its CPU time are then ours.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "MarloSim.h"
#include "ReferenceServer.h"
#include "SimCert.h"

class TChildReferenceServer {
public:
  using TReplies = std::map<std::string, std::vector<std::string>>;
  // Make builds the reply table in the child. OnRequest runs in the child
  // each time the parent calls Request (pushes, for instance).
  TChildReferenceServer(const std::string& Address, const std::function<TReplies()>& Make,
                        const std::function<void(TReferenceServer&)>& OnRequest = {}) {
    Start(Address, Make, OnRequest);
  }
  // A server whose replies to a text change from one time to the next.
  TChildReferenceServer(const std::string& Address, const std::function<TReferenceServer::TSequences()>& Make) {
    Start(Address, Make, {});
  }
  ~TChildReferenceServer() { End(); }
  TChildReferenceServer(const TChildReferenceServer&) = delete;
  TChildReferenceServer& operator=(const TChildReferenceServer&) = delete;

  void Request() {
    const char c = 1;
    if (::write(FControl, &c, 1) != 1) throw std::runtime_error("the reference server's process has gone");
  }

private:
  template <class TMake>
  void Start(const std::string& Address, const TMake& Make, const std::function<void(TReferenceServer&)>& OnRequest) {
    int ready[2], control[2];
    if (::pipe(ready) != 0 || ::pipe(control) != 0) throw std::runtime_error("pipe failed");
    FPid = ::fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    if (FPid == 0) {
      ::close(ready[0]);
      ::close(control[1]);
      char c = 1;
      try {
        TReferenceServer server(Address, Make(), marlosim::ServerCertificateFile(Address),
                                marlosim::CertDir() + "/server.key");
        [[maybe_unused]] const ssize_t w = ::write(ready[1], &c, 1);
        // A byte is a request; the parent closing its end ends the child.
        while (::read(control[0], &c, 1) > 0)
          if (OnRequest) OnRequest(server);
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(control[0]);
    FControl = control[1];
    char c = 0;
    const bool up = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!up) {
      End();
      throw std::runtime_error("the reference server did not start in its process");
    }
  }
  void End() {
    if (FControl >= 0) ::close(FControl);
    FControl = -1;
    if (FPid > 0) ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }
  pid_t FPid = -1;
  int FControl = -1;
};
