// The simulator in a child process of its own, so that the CPU time of the
// benchmark's process is our client's alone. The parent asks it, through a
// pipe, to forget the lines it received or to hand them over.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "MarloSim.h"

class TChildSimulator {
public:
  // Forks before the caller starts threads of its own: the child must not
  // inherit a lock another thread held.
  TChildSimulator(const std::string& Address, const std::string& Fixture) {
    int requests[2], answers[2];
    if (::pipe(requests) != 0 || ::pipe(answers) != 0) throw std::runtime_error("pipe failed");
    FPid = ::fork();
    if (FPid < 0) throw std::runtime_error("fork failed");
    if (FPid == 0) {
      ::close(requests[1]);
      ::close(answers[0]);
      try {
        marlosim::Options o;
        o.Address = Address;
        marlosim::Server sim(o);
        sim.SetVersion("2.5.3", "100");
        sim.LoadFixtureText(Fixture);
        sim.Start();
        WriteAll(answers[1], "up\n");
        char c = 0;
        while (::read(requests[0], &c, 1) == 1) {
          if (c == 'c') {
            sim.ClearReceivedLines();
            WriteAll(answers[1], "\n");
          } else if (c == 'r') {
            std::string text;
            for (const std::string& line : sim.ReceivedCommands()) text += line + "\n";
            WriteAll(answers[1], text + "\n");
          }
        }
        sim.Stop();
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    FRequests = requests[1];
    FAnswers = answers[0];
    if (ReadLine() != "up") {
      End();
      throw std::runtime_error("the simulator did not start in its process");
    }
  }
  ~TChildSimulator() { End(); }
  TChildSimulator(const TChildSimulator&) = delete;
  TChildSimulator& operator=(const TChildSimulator&) = delete;

  void ClearReceivedLines() {
    Ask('c');
    ReadLine();
  }
  // The command texts received since the last clear, in order.
  std::vector<std::string> ReceivedCommands() {
    Ask('r');
    std::vector<std::string> lines;
    for (std::string line = ReadLine(); !line.empty(); line = ReadLine()) lines.push_back(line);
    return lines;
  }

private:
  static void WriteAll(int Fd, const std::string& Text) {
    for (size_t done = 0; done < Text.size();) {
      const ssize_t w = ::write(Fd, Text.data() + done, Text.size() - done);
      if (w <= 0) throw std::runtime_error("the pipe to the parent is closed");
      done += static_cast<size_t>(w);
    }
  }
  void Ask(char Request) {
    if (::write(FRequests, &Request, 1) != 1) throw std::runtime_error("the simulator's process has gone");
  }
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (true) {
      if (::read(FAnswers, &c, 1) != 1) throw std::runtime_error("the simulator's process has gone");
      if (c == '\n') return line;
      line += c;
    }
  }
  void End() {
    if (FRequests >= 0) ::close(FRequests);
    if (FAnswers >= 0) ::close(FAnswers);
    FRequests = FAnswers = -1;
    if (FPid > 0) ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }
  pid_t FPid = -1;
  int FRequests = -1;
  int FAnswers = -1;
};
