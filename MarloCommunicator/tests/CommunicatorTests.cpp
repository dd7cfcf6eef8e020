// The communicator against the simulator over TLS: connect order, version
// check, remote closes, the feedback log, an untrusted server and the
// heartbeat.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Agent/ServerMarloAgent.h"
#include "Helpers/MarloDebugAdministrator.h"
#include "Helpers/MarloSocketThreads.h"
#include "QVA_FlashController.h"
#include "QVA_Cipher.h"
#include "QVA_Log.h"
#include "QVA_SysUtils.h"
#include "QVA_TRegistry.h"
#include "QVA_TStringList.h"
#include "QVA_ZipArchive.h"
#include "SimFixture.h"

using namespace std::chrono_literals;
using marlosim::PortKind;

// Runs a whole communicator against the simulator over TLS, with one connection for commands and
// three for events, level changes and configuration. A test starts the simulator, connects,
// disturbs one side and then pumps messages until the change has reached the other. GetConnected
// gives the client's view, while SimConnections and ConnectionCount give the server's, so a
// connection left half open shows as a difference between them. StartLog and StopLog belong
// together: what is logged between them is read back with the same password and key texts.
class Communicator : public TSimTest {
protected:
  // Switches the feedback log on, into an archive of the test's own.
  void StartLog() {
    TZippedLog& log = LogManager().GetLog();
    // The archive lies in the folder of this test's registry, so tests do not read each other's
    // entries.
    FArchive = (FRegistryDir / "feedback.zip").string();
    log.SetFileName(FArchive);
    log.SetPassword("zip-secret");
    log.SetKeyTexts("AbC", "xYz");
    // Switched on last, when file name, password and key texts are in place.
    log.Enabled = true;
  }
  // Writes what the log holds and reads it back as a support engineer would.
  std::string StopLog() {
    TZippedLog& log = LogManager().GetLog();
    // The number is taken before Write, while it still names the entry that Write is about to
    // store.
    const std::string entry = "file" + std::to_string(log.GetEntryNumber()) + ".txt";
    log.Write();
    log.Enabled = false;
    // The entry is protected twice: the zip password opens it, and its content is then deciphered
    // with a key made from both key texts and that same password. These texts must match the ones
    // set in StartLog.
    return BlowfishDecipher(GenerateMD5Key(TZippedLog::BuildKeyText("AbC", "zip-secret", "xYz")),
                            ZipReadEntry(FArchive, "zip-secret", entry));
  }
  std::string FArchive;

  // Covers the four ports a TLS connection uses; the plain command port is not among them.
  bool AllClosedOnTheServer() {
    return SimConnections(PortKind::Tls, 0) && SimConnections(PortKind::Events, 0) &&
           SimConnections(PortKind::Levels, 0) && SimConnections(PortKind::Config, 0);
  }
};

TEST_F(Communicator, ConnectOpensAllFourPortsWithTlsAndReadsTheVersion) {
  StartSim("127.0.0.60");
  Sim->SetVersion("2.5.3", "1234");
  ConnectOrFail();
  EXPECT_TRUE(Comm->GetConnected());
  EXPECT_TRUE(Comm->GetConnectedEventPortOnly());
  EXPECT_EQ(Comm->ServerVersion, "2.5.3");
  EXPECT_EQ(Comm->ServerBuild, "1234");
  EXPECT_TRUE(SimConnections(PortKind::Levels, 1));
  EXPECT_TRUE(SimConnections(PortKind::Events, 1));
  EXPECT_TRUE(SimConnections(PortKind::Config, 1));
  EXPECT_TRUE(SimConnections(PortKind::Tls, 1));
  EXPECT_EQ(Sim->ConnectionCount(PortKind::Plain), 0u);
  // Connecting sends a single command, the version query, from which ServerVersion and ServerBuild
  // are filled.
  EXPECT_EQ(Sim->ReceivedCommands(), std::vector<std::string>{"get marlo version"});
  EXPECT_TRUE(Comm->GetHeartBeat()->GetRunning());

  // Connected twice, nothing is opened again.
  ConnectOrFail(true);
  // A second Connect on an open communicator succeeds without adding a connection.
  EXPECT_EQ(Sim->ConnectionCount(PortKind::Tls), 1u);

  Comm->Disconnect();
  EXPECT_FALSE(Comm->GetConnected());
  EXPECT_FALSE(Comm->GetConnectedEventPortOnly());
  EXPECT_FALSE(Comm->GetHeartBeat()->GetRunning());
  EXPECT_TRUE(AllClosedOnTheServer());

  // The same objects connect again.
  ConnectOrFail();
  EXPECT_TRUE(SimConnections(PortKind::Tls, 1));
}

TEST_F(Communicator, ConnectStopsAtTheFirstRefusedPortInItsOrder) {
  StartSim("127.0.0.61");
  // Configuration is the third port in the order, so refusing it shows both what was opened before
  // it and what was not tried after it.
  Sim->RefuseConnections(PortKind::Config, true);
  EXPECT_EQ(Comm->Connect(false), TMarloCommunicator::crFailed);
  EXPECT_FALSE(Comm->LastError.empty());
  EXPECT_FALSE(Comm->GetConnected());
  // Level changes and events come before configuration, commands after it.
  EXPECT_TRUE(SimConnections(PortKind::Levels, 1));
  EXPECT_TRUE(SimConnections(PortKind::Events, 1));
  // The event port counts as connected on its own, although the communicator as a whole does not.
  EXPECT_TRUE(Comm->GetConnectedEventPortOnly());
  // A count of zero shows that the attempt ended at the refused port and never went on to the
  // command port.
  EXPECT_EQ(Sim->ConnectionCount(PortKind::Tls), 0u);

  Sim->RefuseConnections(PortKind::Config, false);
  ConnectOrFail();
  EXPECT_TRUE(SimConnections(PortKind::Levels, 1));  // the open ones stayed as they were
}

TEST_F(Communicator, VersionsOtherThan25AreRejectedAndEverythingIsClosed) {
  StartSim("127.0.0.62");
  struct Case {
    std::string Version;
    bool Accepted;
  };
  // The second number is compared as a whole: "2.50.1" begins with the characters "2.5" but is
  // refused, while any third number, such as 17, will do.
  const Case cases[] = {{"2.5.0", true}, {"2.5.17", true}, {"2.4.9", false}, {"3.0.0", false}, {"2.50.1", false}};
  for (const auto& c : cases) {
    Sim->SetVersion(c.Version, "7");
    if (c.Accepted) {
      ConnectOrFail();
      // The version is read while connecting, so the next case needs a connection that starts from
      // nothing.
      Comm->Disconnect();
      continue;
    }
    try {
      Comm->Connect(false);
      ADD_FAILURE() << c.Version << " was accepted";
    } catch (const EMarloServerRejectConnection& e) {
      EXPECT_NE(e.Message.find("\"You have connected to Marlo version " + c.Version +
                               ".  This software requires version 2.5.x\""),
                std::string::npos)
          << e.Message;
    }
    EXPECT_FALSE(Comm->GetConnected());
    // The version is known only after all four ports are open, so a refusal has to close each of
    // them again.
    EXPECT_TRUE(AllClosedOnTheServer()) << c.Version;
  }
}

TEST_F(Communicator, RejectedServerIsReportedAsMessage105001) {
  StartSim("127.0.0.63");
  Sim->SetVersion("2.4.1", "1");
  TScriptedDialogService dialogs;
  // Directs dialogs to the scripted service while it is in scope; it must still be in scope when
  // Display is called below.
  TDialogServiceScope scope(dialogs);
  try {
    Comm->Connect(false);
    FAIL() << "2.4.1 was accepted";
  } catch (const EMarloServerRejectConnection& e) {
    // Connect only raises; the message box appears when the caller asks the exception to show
    // itself.
    e.Display();
  }
  EXPECT_TRUE(AllClosedOnTheServer());
  EXPECT_FALSE(Comm->GetConnectionAdministrator()->GetConnected());
  EXPECT_FALSE(Comm->GetEventReceiver()->GetConnected());
  EXPECT_FALSE(Comm->GetLoadChangeReceiver()->GetConnected());
  EXPECT_FALSE(Comm->GetConfigReceiver()->GetConnected());

  const auto shown = dialogs.ErrorDialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Number, 105001);
  EXPECT_EQ(shown[0].Kind, mtError);
  EXPECT_EQ(shown[0].Title, "Cancelled connection to specified server");
  const std::string reason =
      "\"You have connected to Marlo version 2.4.1.  This software requires version 2.5.x\"";
  // Checked first because the subtraction in the next line is unsigned and would wrap around if
  // the text were shorter than the reason.
  ASSERT_GE(shown[0].Text.size(), reason.size());
  EXPECT_EQ(shown[0].Text.substr(shown[0].Text.size() - reason.size()), reason);
  // Beginning and end of the text are compared separately, which leaves open what stands between
  // them.
  EXPECT_EQ(shown[0].Text.rfind("The connection to Marlo was cancelled as Marlo failed to meet the connection "
                                "requirements.\r\n Connection was disallowed for the following reason ",
                                0),
            0u);
}

TEST_F(Communicator, VersionWithoutVIsRejectedAsAnEmptyVersion) {
  StartSim("127.0.0.51");
  // The reply carries a version, but without the "v" in front that the reader looks for. Nothing
  // is recognised, so the refusal names an empty version: "version .".
  Sim->OverrideReply("^get marlo version$", {"[{id}] 300 marlo version=2.5.3 (build 9)"});
  try {
    Comm->Connect(false);
    FAIL() << "a version without v was accepted";
  } catch (const EMarloServerRejectConnection& e) {
    EXPECT_NE(e.Message.find("\"You have connected to Marlo version .  This software requires version 2.5.x\""),
              std::string::npos)
        << e.Message;
  }
}

TEST_F(Communicator, ClosingTheEventPortLeavesTheCommunicatorConnected) {
  StartSim("127.0.0.64");
  ConnectOrFail();
  Sim->CloseConnections(PortKind::Events);
  // The event connection is made again by itself.
  EXPECT_TRUE(PumpUntil([&] { return Sim->ConnectionCount(PortKind::Events) == 1; }));
  // The condition never holds, so this simply handles messages for the given time. A late close or
  // a second reconnect would show in the checks that follow.
  PumpUntil([] { return false; }, 200);
  EXPECT_TRUE(Comm->GetEventReceiver()->GetConnected());
  EXPECT_TRUE(Comm->GetConnected());
  EXPECT_TRUE(Comm->GetConnectionAdministrator()->GetConnected());
  // The command connection was not touched by the loss of the event connection, and a real command
  // proves it better than a flag.
  TmrcNoop noop(Comm.get());
  EXPECT_EQ(noop.CommandExecute(), TMarloCommand::ceCompleted);

  // Agents switch the event port off and back on.
  Comm->DisconnectEventPortOnly();
  Comm->ConnectEventPortOnly();
  EXPECT_TRUE(SimConnections(PortKind::Events, 1));
  EXPECT_TRUE(Comm->GetEventReceiver()->GetConnected());
}

TEST_F(Communicator, ClosingTheCommandPortDisconnectsAllFour) {
  StartSim("127.0.0.65");
  ConnectOrFail();
  // Unlike the event port, the command port carries the whole connection: losing it must take the
  // other three down as well.
  Sim->CloseConnections(PortKind::Tls);
  // The client learns of the remote close while messages are handled, so the state is awaited, not
  // read at once.
  EXPECT_TRUE(PumpUntil([&] { return !Comm->GetConnected(); }));
  EXPECT_FALSE(Comm->GetConnectedEventPortOnly());
  EXPECT_TRUE(AllClosedOnTheServer());
  EXPECT_FALSE(Comm->GetEventReceiver()->GetConnected());
  // The threads live on: the communicator connects again.
  ConnectOrFail();
}

// Screens watch the two attributes through expressions; every change of the
// connection state must reach them.
TEST_F(Communicator, WatchersOfConnectedAttributesHearEveryChange) {
  StartSim("127.0.0.79");
  std::vector<std::string> connected, eventPort;
  TFlashObjectExpressionLink watchConnected, watchEvents;
  // The value arrives as text; it is lowered so that the spelling of the boolean does not matter.
  watchConnected.SetOnExpressionChange(
      [&](TObject*, TFlashElement*, const std::string& V) { connected.push_back(LowerCase(V)); });
  watchEvents.SetOnExpressionChange(
      [&](TObject*, TFlashElement*, const std::string& V) { eventPort.push_back(LowerCase(V)); });
  watchConnected.SetFlashObject(Comm.get());
  watchConnected.SetExpression("Connected");
  watchConnected.SetActive(true);
  watchEvents.SetFlashObject(Comm.get());
  watchEvents.SetExpression("ConnectedEventPortOnly");
  watchEvents.SetActive(true);
  // Drops whatever the links reported while they were being set up, so that the lists hold nothing
  // but later changes.
  connected.clear();
  eventPort.clear();

  ConnectOrFail();
  // Comparing the whole list, not just its last entry, also catches a change that is reported
  // twice.
  EXPECT_EQ(connected, std::vector<std::string>{"true"});
  EXPECT_EQ(eventPort, std::vector<std::string>{"true"});

  Comm->DisconnectEventPortOnly();
  EXPECT_EQ(eventPort.back(), "false");
  EXPECT_EQ(connected.size(), 1u) << "the event port alone does not change the connection";
  Comm->ConnectEventPortOnly();
  EXPECT_EQ(eventPort.back(), "true");

  // A remote close of the command port reaches the watchers too.
  Sim->CloseConnections(PortKind::Tls);
  // The test for an empty list comes first because back() must not be called on one.
  EXPECT_TRUE(PumpUntil([&] { return !connected.empty() && connected.back() == "false"; }));
  EXPECT_EQ(eventPort.back(), "false");
  watchConnected.SetActive(false);
  watchEvents.SetActive(false);
}

TEST_F(Communicator, ServerCertificateFromAnotherAuthorityIsRefused) {
  marlosim::Options o;
  // The certificate and the key are replaced together, since a server cannot use one with the
  // other's counterpart.
  o.CertFile = marlosim::CertDir() + "/otherserver.pem";
  o.KeyFile = marlosim::CertDir() + "/otherserver.key";
  StartSim("127.0.0.66", o);
  // Refused in those words, and none of the push connections is left open.
  try {
    Comm->Connect(false);
    ADD_FAILURE() << "an untrusted server was connected";
  } catch (const EMarloServerRefused& e) {
    EXPECT_NE(std::string(e.what()).find("certificate is not trusted"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(Comm->GetConnected());
  EXPECT_FALSE(Comm->GetConnectedEventPortOnly());
  EXPECT_FALSE(Comm->GetConnectionAdministrator()->GetConnected());
  // The server notices the closed connections a little later than the client, so their sum is
  // awaited instead of being checked once.
  EXPECT_TRUE(PumpUntil([&] {
    return Sim->ConnectionCount(PortKind::Events) + Sim->ConnectionCount(PortKind::Levels) +
               Sim->ConnectionCount(PortKind::Config) == 0;
  }));
  // No line on the TLS port means that not even the version query was sent to a server that could
  // not be verified.
  for (const auto& l : Sim->ReceivedLines()) EXPECT_NE(l.Port, PortKind::Tls) << l.Text;
}

// A trusted server whose certificate names another host is refused in words
// that name both and say what an administrator can do; the machine setting
// then lets a certificate for that one name in.
TEST_F(Communicator, ServerCertificateForAnotherNameIsRefusedUntilTheMachineAcceptsThatName) {
  marlosim::Options o;
  // The certificate carries one DNS name while the test connects to a numeric address, so the
  // names cannot match although the authority is accepted.
  o.CertNames = {"DNS:marlo.site.example"};
  StartSim("127.0.119.20", o);
  try {
    Comm->Connect(false);
    ADD_FAILURE() << "a server with a certificate for another name was connected";
  } catch (const EMarloServerRefused& e) {
    const std::string text = e.what();
    // Both names appear in the message, and the next check looks for the name of the setting an
    // administrator would have to change.
    EXPECT_NE(text.find("issued for marlo.site.example, not for 127.0.119.20"), std::string::npos) << text;
    EXPECT_NE(text.find("\"ServerCertificateName\""), std::string::npos) << text;
  }
  EXPECT_FALSE(Comm->GetConnected());
  EXPECT_FALSE(Comm->GetConnectionAdministrator()->GetConnected());
  EXPECT_TRUE(PumpUntil([&] {
    return Sim->ConnectionCount(PortKind::Events) + Sim->ConnectionCount(PortKind::Levels) +
               Sim->ConnectionCount(PortKind::Config) == 0;
  }));
  for (const auto& l : Sim->ReceivedLines()) EXPECT_NE(l.Port, PortKind::Tls) << l.Text;

  {
    // The braces around this close the key before the new communicator is made.
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(MarloRegistryKey, true));
    reg.WriteString("ServerCertificateName", "marlo.site.example");
  }
  // A new communicator is made after the value has been written, so it starts with the setting in
  // place. UseTLS belongs to the object and has to be set again.
  Comm = TMarloCommunicator::Create("127.0.119.20");
  Comm->UseTLS = true;
  ConnectOrFail();
  EXPECT_TRUE(SimConnections(PortKind::Tls, 1));
  // One version query in all: it comes from the second attempt, so the refused one sent no
  // command.
  EXPECT_EQ(Sim->ReceivedCommands(), std::vector<std::string>{"get marlo version"});
}

TEST_F(Communicator, FeedbackLogCarriesTxAndRxLines) {
  StartSim("127.0.0.67");
  StartLog();
  ConnectOrFail(true);
  TmrcNoop noop(Comm.get());
  noop.CommandExecute();
  TStringList lines;
  lines.SetText(StopLog());
  const std::string id = std::to_string(noop.CommandID);
  bool tx = false, rx = false;
  for (const auto& l : lines.Lines()) {
    // "TX (" + at least eight digits + "):" with no blank after the colon.
    if (l.rfind("TX (", 0) == 0 && l.find("):&4[" + id + "]noop") != std::string::npos) {
      // The number lies between "TX (", four characters long, and the closing bracket. In "TX
      // (12345678):" the bracket is at position 12, so 12 - 4 gives eight characters.
      const std::string tick = l.substr(4, l.find(')') - 4);
      EXPECT_GE(tick.size(), 8u);
      // A minus sign is allowed, so a tick value that is negative passes as well.
      EXPECT_EQ(tick.find_first_not_of("-0123456789"), std::string::npos) << l;
      tx = true;
    }
    if (l.rfind("RX (", 0) == 0 && l.find("):[" + id + "] 200 OK") != std::string::npos) rx = true;
  }
  EXPECT_TRUE(tx) << lines.Text();
  EXPECT_TRUE(rx) << lines.Text();
}

// A reply line of the most characters a line may hold arrives whole and is
// logged by its start and length. One character more, or a malformed line
// of that size, is refused in this program's words (the malformed one
// quoted by its start and length), the connection is made again and
// answers the next command.
TEST_F(Communicator, AReplyLineAtTheLengthBoundArrivesWholeAndOneAboveIsRefused) {
  StartSim("127.0.52.1");
  StartLog();
  ConnectOrFail(true);
  // Three outcomes are told apart: 10485750 characters arrive, 10485751 fail on their length, and
  // a malformed line of exactly 10485750 passes the length check and fails on its identifier.
  struct TCase {
    size_t Length;
    bool Malformed;
    const char* Refusal;  // null: the line arrives
  } cases[] = {
      {MarloMaxLineLength, false, nullptr},
      {MarloMaxLineLength + 1, false, "a line longer than 10485750 characters"},
      {MarloMaxLineLength, true, "(Bad Command ID): [x] 200 OK "},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.Length) + (c.Malformed ? " malformed" : ""));
    TmrcNoop noop(Comm.get());
    // The identifier can be read before the command is executed. It is written out here because
    // "{id}" would change the length of the line when it is replaced.
    std::string line = "[" + (c.Malformed ? std::string("x") : std::to_string(noop.CommandID)) + "] 200 OK ";
    const size_t head = line.size();
    // Each position tells which it is, so a line cut or shifted shows.
    while (line.size() < c.Length) line += char('a' + line.size() % 26);
    Sim->OverrideReply("^noop$", {line}, 1);
    if (!c.Refusal) {
      ASSERT_EQ(noop.CommandExecute(), TMarloCommand::ceCompleted);
      ASSERT_EQ(noop.Results.Count(), 1);
      // Results hold the line without its identifier. "200 OK " is seven characters long, so head
      // - 7 is where that part begins. The strings are compared inside EXPECT_TRUE so that a
      // failure does not print ten million characters.
      EXPECT_TRUE(noop.Results[0] == line.substr(head - 7)) << noop.Results[0].size() << " characters";
      // Read back now: the log keeps its archive small by dropping its
      // oldest entries.
      LogManager().GetLog().Write();
      std::string logged;
      // The line may be in any entry of the archive, so all of them are deciphered and joined
      // before searching.
      for (const auto& entry : ZipListEntries(FArchive))
        logged += BlowfishDecipher(GenerateMD5Key(TZippedLog::BuildKeyText("AbC", "zip-secret", "xYz")),
                                   ZipReadEntry(FArchive, "zip-secret", entry.Name));
      TStringList lines;
      lines.SetText(logged);
      const std::string start = "):" + line.substr(0, MarloLogLineExcerpt);
      const std::string told = " ... (10485750 characters in all, the first 65536 logged)";
      bool found = false;
      for (const auto& l : lines.Lines()) {
        // No logged line may exceed the excerpt by more than 100 characters, which leaves room for
        // the tick in front and the note about the full length behind.
        EXPECT_LE(l.size(), MarloLogLineExcerpt + 100) << l.substr(0, 60);
        if (l.rfind("RX (", 0) == 0 && l.find(start + told) != std::string::npos) found = true;
      }
      EXPECT_TRUE(found);
      continue;
    }
    try {
      noop.CommandExecute();
      ADD_FAILURE() << "the refused line went unnoticed";
    } catch (const EThreadedSocketException& e) {
      EXPECT_NE(e.Message.find(c.Refusal), std::string::npos) << e.Message.substr(0, 300);
      // The refusal must not carry the line itself, which would put megabytes into a message meant
      // for the user.
      EXPECT_LT(e.Message.size(), 2000u);
      if (c.Malformed) {
        EXPECT_NE(e.Message.find("(10485750 characters)"), std::string::npos) << e.Message;
      }
    }
    // The connection must be back by the time the exception reaches the caller, without pumping
    // messages here.
    ASSERT_TRUE(Comm->GetConnected());
    TmrcNoop after(Comm.get());
    EXPECT_EQ(after.CommandExecute(), TMarloCommand::ceCompleted);
  }
  LogManager().GetLog().Enabled = false;
}

TEST_F(Communicator, AHeartbeatThatFailsTakesTheSiteDownAndIsReportedOnce) {
  StartSim("127.0.0.68");
  ConnectOrFail(true);
  TmrHeartBeat* beat = Comm->GetHeartBeat();
  int beats = 0, fails = 0;
  beat->OnBeat.AddListener([&](TObject*, TQVAEventData*) { ++beats; });
  beat->OnFail.AddListener([&](TObject*, TQVAEventData*) { ++fails; });
  // A short interval, so that beats, and later the failure, come within the time the test is
  // willing to wait.
  beat->SetFrequency(50);
  EXPECT_TRUE(PumpUntil([&] { return beats >= 1; }));
  EXPECT_TRUE(Sim->WaitForLine("\\]noop$", 2000ms));

  // The command connection goes away under the running heartbeat: the next
  // beat fails at once, without raising out of the timer.
  StartLog();
  // Closes the command connection alone instead of calling Disconnect on the communicator, which
  // would stop the heartbeat before it could fail.
  Comm->GetConnectionAdministrator()->Disconnect();
  EXPECT_NO_THROW(PumpUntil([&] { return fails >= 1; }));
  // Handles messages for a while longer, giving a heartbeat that was still running the time to
  // fail again; the count must stay at 1.
  EXPECT_NO_THROW(PumpUntil([] { return false; }, 300));
  EXPECT_EQ(fails, 1);
  EXPECT_EQ(beat->LastFailure, "Socket Closed, cannot write data");
  // The failed beat has to bring down the whole communicator and stop the heartbeat, not just
  // report the lost connection.
  EXPECT_FALSE(Comm->GetConnected());
  EXPECT_FALSE(beat->GetRunning());
  const std::string text = StopLog();
  size_t reports = 0;
  // Each search starts one character behind the last match, so every occurrence in the log is
  // counted once.
  for (size_t p = text.find("Heartbeat failed"); p != std::string::npos; p = text.find("Heartbeat failed", p + 1))
    ++reports;
  EXPECT_EQ(reports, 1u) << text;
}
