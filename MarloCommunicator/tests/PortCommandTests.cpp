// Port and interface discovery: the texts the server reads, the server's
// ports and interfaces, and the replies the discovery dialogs rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CommandCaseSupport.h"
#include "Commands/MarloPortCommands.h"

// Checks the port commands in two ways. Commands made without a communicator show the text they
// would send and what building it does to the time-out. Commands run against the test server show
// how replies turn into lists, flags and error texts. There, Start comes first, Answer may then
// script the reply to one command text, and Outcome runs the command before its fields are read.
// Without a script the server's own ports and interfaces answer.
TEST(PortCommandTexts, TextsAndTimeOuts) {
  auto probe = std::make_unique<TmrcPortProbe>(nullptr);
  probe->PortType = "serial";
  probe->Port = "COM3";
  auto identify = std::make_unique<TmrcProjectIdentify>(nullptr);
  identify->Interface = "serial@COM3";
  struct Case {
    std::unique_ptr<TMarloCommand> Command;
    std::string Text;
    uint32_t WithText;  // 0 keeps the caller's time-out
  };
  Case cases[] = {
      {std::make_unique<TmrcPortList>(nullptr), "port list", 0},
      {std::move(probe), "port probe serial COM3", 0},
      // The server wants the blank even when no sub-net follows.
      {std::make_unique<TmrcPortKNIScan>(nullptr), "port kniscan ", 0},
      {std::move(identify), "net project_identify serial@COM3", 20000},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.Command->TimeOut, 20000u) << c.Text;
    // 42 plays the caller's choice and must be set before TextOf builds the text. It survives in
    // the three port commands, while project_identify puts 20000 back; that equals the default, so
    // without the 42 the two cases would look alike.
    c.Command->SetTimeOut(42);
    EXPECT_EQ(TextOf(*c.Command), c.Text);
    EXPECT_EQ(c.Command->TimeOut, c.WithText ? c.WithText : 42u) << c.Text;
  }
}

class PortCommands : public TCommandCaseTest {};

TEST_F(PortCommands, PortsAndInterfacesOfTheServer) {
  Start("127.0.0.123");
  TmrcPortList list(Comm.get());
  EXPECT_EQ(Outcome(list), "completed");
  EXPECT_EQ(list.Ports.Text(), "COM1\r\nCOM3\r\n");

  struct Case {
    std::string Port;
    bool Found;
    std::string ErrorText;
  };
  // A port that cannot be used is an answer and not a failure: the probe completes, and Found and
  // ErrorText carry the result.
  const Case cases[] = {{"COM1", true, ""}, {"COM3", false, "Port in use"}, {"COM7", false, "HIF not found"}};
  for (const auto& c : cases) {
    TmrcPortProbe probe(Comm.get());
    probe.PortType = "serial";
    probe.Port = c.Port;
    EXPECT_EQ(Outcome(probe), "completed") << c.Port;
    EXPECT_EQ(probe.Found, c.Found) << c.Port;
    EXPECT_EQ(probe.ErrorText, c.ErrorText) << c.Port;
  }

  TmrcPortKNIScan scan(Comm.get());
  // An entry left from before must be gone after the scan, so the command has to empty its address
  // list itself.
  scan.Addresses.Add("stale");
  EXPECT_EQ(Outcome(scan), "completed");
  EXPECT_EQ(LastCommand(), "port kniscan ");
  EXPECT_EQ(scan.Addresses.Text(), "192.168.1.20\r\n");
  EXPECT_EQ(scan.Ports.Text(), "10001\r\n");

  TmrcProjectIdentify identify(Comm.get());
  identify.Interface = "serial@COM1";
  EXPECT_EQ(Outcome(identify), "completed");
  EXPECT_TRUE(identify.Found);
  EXPECT_EQ(identify.Project, "HOME");
  EXPECT_EQ(identify.NumberUnits, 4);
}

TEST_F(PortCommands, DiscoveryReplies) {
  Start("127.0.0.124");
  TmrcPortList list(Comm.get());
  // A dash after the code announces a further line and a blank marks the last, so the list is
  // complete with COM3.
  Answer("port list", {"[{id}] 125-port=COM1 type=serial", "[{id}] 125 port=COM3 type=serial"});
  EXPECT_EQ(Outcome(list), "completed");
  EXPECT_EQ(list.Ports.Text(), "COM1\r\nCOM3\r\n");
  TmrcPortList none(Comm.get());
  Answer("port list", {"[{id}] 220 no ports"});
  EXPECT_EQ(Outcome(none), "completed");
  EXPECT_EQ(none.Ports.Count(), 0);

  // 431 gets a text of its own; the other three replies end as "HIF not found", even the 220 that
  // is no error code.
  const std::pair<std::string, std::string> probes[] = {
      {"431 port in use", "Port in use"},
      {"432 no answer", "HIF not found"},
      {"408 Operation failed: port gone", "HIF not found"},
      {"220 PC interface not detected on COM3", "HIF not found"},
  };
  for (const auto& [reply, error] : probes) {
    TmrcPortProbe probe(Comm.get());
    probe.PortType = "serial";
    probe.Port = "COM3";
    Answer("port probe serial COM3", {"[{id}] " + reply});
    EXPECT_EQ(Outcome(probe), "completed") << reply;
    EXPECT_FALSE(probe.Found);
    EXPECT_EQ(probe.ErrorText, error) << reply;
  }

  TmrcPortKNIScan scan(Comm.get());
  Answer("port kniscan ", {"[{id}] 129-ip-address=192.168.1.20 port=10001",
                           "[{id}] 129 ip-address= 192.168.1.21  Port=10002 extra"});
  EXPECT_EQ(Outcome(scan), "completed");
  EXPECT_EQ(scan.Addresses.Text(), "192.168.1.20\r\n192.168.1.21\r\n");
  EXPECT_EQ(scan.Ports.Text(), "10001\r\n10002\r\n");

  const std::pair<std::string, std::string> scans[] = {
      {"130 no interfaces found", "completed"},
      {"408 No route to host: Datagram send failed", "EPORTKNIScanUPDPacketFailed"},
      {"408 Address already in use: Cannot bind", "EPORTKNIScanUPDPacketFailed"},
      {"408 Can not send to network", "EPORTKNIScanNetSendFailed"},
  };
  // The scan still holds two addresses when the loop begins. The 130 reply must drop them, and the
  // failures after it must add none.
  for (const auto& [reply, outcome] : scans) {
    Answer("port kniscan ", {"[{id}] " + reply});
    EXPECT_EQ(Outcome(scan), outcome) << reply;
    EXPECT_EQ(scan.Addresses.Count(), 0) << reply;
  }

  TmrcProjectIdentify identify(Comm.get());
  identify.Interface = "kni@192.168.1.20:10001";
  Answer("net project_identify kni@192.168.1.20:10001", {"[{id}] 305 project=HOME     count=42"});
  EXPECT_EQ(Outcome(identify), "completed");
  EXPECT_EQ(identify.Project, "HOME");
  EXPECT_EQ(identify.NumberUnits, 42);
  // A count that is no number fails the command rather than reading as some number.
  TmrcProjectIdentify broken(Comm.get());
  broken.Interface = "serial@COM3";
  Answer("net project_identify serial@COM3", {"[{id}] 305 project=LONGNAME count=x2"});
  EXPECT_EQ(Outcome(broken), "EMarloCommand: No unit count in the reply: 305 project=LONGNAME count=x2");
  // The name is read before the count, so it is kept although x2 raises.
  EXPECT_EQ(broken.Project, "LONGNAME");
}
