// Shared by the tests of the project, network, status, scan and port
// commands: one small installation on the simulator, a way to answer the next
// command with given lines, and a one-word account of how a command ended.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Commands/TmrcGeneric.h"
#include "SimFixture.h"

// Network 254 draws 120 mA from a 500 mA supply; unit 16 is on the bus but
// not in the database; project OLD needs the upgrade.
inline const char* const CommandCaseFixture = R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
unit 2 type=PSU2 fw=1.0 serial=100.1 name=PSU
live CurrentSupplied=500
live CurrentDrawn=0
unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN
param Level=High
live NetVoltage=36.5
live BurdenActive=no
live LearnActive=yes
live $99=87
live CurrentDrawn=80
unit 20 type=SWTDN12 fw=1.4 serial=123.45 name=DIMMER
live CurrentDrawn=40
live 1/Current=85
live 1/DimmerMode=LE
live 1/NoLoad=no
unit 16 type=SWTDN12 fw=1.4 serial=1600.2 name=NEWDIM db=no
live CurrentDrawn=0
network 253 tag="Garden Network" state=ok interface=closed itype=KNI iaddr=192.168.1.20:10001
project OLD status=closed transform=yes
serialport COM1 probe=hif
serialport COM3 probe=inuse
kni 192.168.1.20 10001
)";

// How a command ended: "completed", "not completed", or the class of what it
// raised followed by ": " and the message when there is one.
inline std::string Outcome(TMarloCommand& Command) {
  try {
    return Command.CommandExecute() == TMarloCommand::ceCompleted ? "completed" : "not completed";
  } catch (const Exception& e) {
    return e.Message.empty() ? e.ClassName() : e.ClassName() + ": " + e.Message;
  }
}

// The text a command sends, built without a server.
inline std::string TextOf(TMarloCommand& Command) {
  Command.GenerateCommandText();
  return Command.CommandText;
}

// A pattern that matches exactly Text.
inline std::string ExactPattern(const std::string& Text) {
  std::string p = "^";
  for (char c : Text) {
    if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) p += '\\';
    p += c;
  }
  return p + "$";
}

class TCommandCaseTest : public TSimTest {
protected:
  // The simulator with the installation above, connected, HOME in use.
  void Start(const std::string& Address) {
    StartSim(Address);
    Sim->LoadFixtureText(CommandCaseFixture);
    ConnectOrFail(true);
    TmrcGeneric use(Comm.get());
    use.CommandTextToSend = "project use HOME";
    ASSERT_EQ(use.CommandExecute(), TMarloCommand::ceCompleted);
  }
  // The next command whose text is Text gets Lines ("{id}" stands for its
  // identifier) in place of the server's own reply.
  void Answer(const std::string& Text, std::vector<std::string> Lines) {
    Sim->ClearHooks();
    Sim->OverrideReply(ExactPattern(Text), std::move(Lines), 1);
  }
  // The text of the last command the server received.
  std::string LastCommand() {
    const auto commands = Sim->ReceivedCommands();
    return commands.empty() ? std::string() : commands.back();
  }
};
