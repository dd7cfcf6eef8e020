// Status and parameter queries: the texts the server reads, the result
// readers, the routines with their neutral values, and the unit actions.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "CommandCaseSupport.h"
#include "Commands/MarloStatusCommands.h"

using namespace std::chrono_literals;

namespace {

// Makes a command without a communicator and fills whichever path member its class has. The
// requires checks are settled at compile time, so a class with ObjectPath never has to compile the
// UnitPath line, and the other way round. The result is handed back as the base type, to fit one
// table.
template <class C>
std::unique_ptr<TMarloCommand> OnPath(const std::string& Path, const std::string& ParameterName = "") {
  auto c = std::make_unique<C>(nullptr);
  if constexpr (requires { c->ObjectPath; }) c->ObjectPath = Path;
  if constexpr (requires { c->UnitPath; }) c->UnitPath = Path;
  // The check looks for the field but the value goes through the setter. A class with that field
  // also gets the empty default when the caller names no parameter.
  if constexpr (requires { c->ParameterName; }) c->SetParameterName(ParameterName);
  return c;
}

}  // namespace

TEST(StatusCommandTexts, TextsAndTimeOuts) {
  auto status = std::make_unique<TmrcGetStatus>(nullptr);
  status->UnitPath = "254/12";
  // 153 is 0x99, and the text carries it in hexadecimal after a dollar sign: "$99".
  status->StatusIndex = 153;
  auto asterisk = std::make_unique<TmrcGetAsterisk>(nullptr);
  asterisk->Path = "//HOME/254/p";
  asterisk->Parameter = "Application";
  struct Case {
    std::unique_ptr<TMarloCommand> Command;
    std::string Text;
    uint32_t Created;
    uint32_t WithText;  // 0 keeps the caller's time-out
  };
  // The texts are compared character by character, so the two blanks before "$99" and before
  // "NetVoltage" count, as does the difference between "readrawvalues" and "ResetHardware".
  Case cases[] = {
      {std::move(status), "getstatus 254/12  $99", 20000, 0},
      {std::move(asterisk), "get //HOME/254/p/* Application", 20000, 0},
      {OnPath<TmrcGetVoltage>("254/p/12"), "get 254/p/12  NetVoltage", 20000, 0},
      {OnPath<TmrcGetDSITerminalStatus>("254/p/12/3"), "get 254/p/12/3 DSIChannelStatus", 20000, 0},
      {OnPath<TmrcGetDSIUnitStatus>("!0f3c"), "get !0f3c DSIUnitStatus", 20000, 0},
      {OnPath<TmrcGetFDRDUTerminalStatus>("254/p/20/1", "NoLoad"), "get 254/p/20/1 NoLoad", 20000, 0},
      {OnPath<TmrcGetFDRDUTerminalMode>("254/p/20/1", "DimmerMode"), "get 254/p/20/1 DimmerMode", 20000, 0},
      {OnPath<TmrcGetParameterByName>("!0f3c", "UnitTemperature"), "get !0f3c UnitTemperature", 20000, 0},
      {OnPath<TmrcGetTerminalPower>("254/p/20/1"), "get 254/p/20/1 Current", 20000, 0},
      {OnPath<TmrcGetWirelessOperationalStatistics>("!0f3c"), "get !0f3c OpStats", 20000, 0},
      {OnPath<TmrcGetLearnActive>("!0f3c"), "get !0f3c LearnActive", 20000, 0},
      {OnPath<TmrcGetClockGenActive>("!0f3c"), "get !0f3c GeneratingClock", 20000, 0},
      {OnPath<TmrcGetBurdenActive>("!0f3c"), "get !0f3c BurdenActive", 20000, 0},
      {OnPath<TmrcGetRestrikeTimingActive>("!0f3c"), "get !0f3c RestrikeTimingActive", 20000, 0},
      {OnPath<TmrcGetLocalToggleActive>("!0f3c"), "get !0f3c LocalToggleActive", 20000, 0},
      {OnPath<TmrcGetRemoteOnActive>("!0f3c"), "get !0f3c RemoteOnActive", 20000, 0},
      {OnPath<TmrcGetRemoteOffActive>("!0f3c"), "get !0f3c RemoteOffActive", 20000, 0},
      {OnPath<TmrcGetMainsPresent>("!0f3c"), "get !0f3c MainsPresent", 20000, 0},
      {OnPath<TmrcDoReadRawValues>("254/p/12"), "do 254/p/12 readrawvalues", 20000, 10000},
      {OnPath<TmrcDoResetHardware>("254/p/12"), "do 254/p/12 ResetHardware", 30000, 0},
      {OnPath<TmrcRecallWirelessOpStats>("!0f3c"), "do !0f3c RecallOpStats", 20000, 8000},
      {OnPath<TmrcResetWirelessOpStats>("!0f3c"), "do !0f3c ResetOpStats", 20000, 8000},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.Command->TimeOut, c.Created) << c.Text;
    // After the text is built, 42 is replaced for the raw read, by 10000, and for the two OpStats
    // actions, by 8000. ResetHardware starts with a longer time-out of its own, 30000, yet leaves
    // the caller's 42 alone.
    c.Command->SetTimeOut(42);
    EXPECT_EQ(TextOf(*c.Command), c.Text);
    EXPECT_EQ(c.Command->TimeOut, c.WithText ? c.WithText : 42u) << c.Text;
  }
}

class StatusCommands : public TCommandCaseTest {};

TEST_F(StatusCommands, StatusValueAndItsFailures) {
  Start("127.0.0.110");
  TmrcGetStatus status(Comm.get());
  status.UnitPath = "254/12";
  status.StatusIndex = 0x99;
  // Without a reply the reader gives 0 instead of throwing, so a caller cannot tell from the value
  // alone whether a status of 0 was received.
  EXPECT_EQ(status.GetStatus(), 0);  // nothing received yet
  // The value is the number in parentheses. The 12 before it is the unit and must not be taken for
  // the status.
  Answer("getstatus 254/12  $99", {"[{id}] 300 12 status (87)"});
  EXPECT_EQ(Outcome(status), "completed");
  EXPECT_EQ(LastCommand(), "getstatus 254/12  $99");
  EXPECT_EQ(status.GetStatus(), 87);

  // The server's own answers, on the unit's address path.
  status.UnitPath = "254/p/12";
  EXPECT_EQ(Outcome(status), "completed");
  EXPECT_EQ(status.GetStatus(), 87);
  // No such status byte, no such unit: the message is the server's line.
  status.StatusIndex = 14;
  // The index is written with two digits, so 14 is sent as "$0E". The server's line follows the
  // exception name with its code, and the same exception type also covers the missing unit below.
  EXPECT_EQ(Outcome(status), "EMarloGetStatusFail: 522 getstatus failed: no status $0E");
  status.UnitPath = "254/p/99";
  EXPECT_EQ(Outcome(status), "EMarloGetStatusFail: 401 Bad object or device ID: Unit not found");

  // A value that is no number is the caller's to handle.
  status.UnitPath = "254/p/12";
  // Running the command does not convert the value. The run completes with "warm", and the error
  // appears only when GetStatus reads it.
  Answer("getstatus 254/p/12  $0E", {"[{id}] 300 12 status (warm)"});
  EXPECT_EQ(Outcome(status), "completed");
  EXPECT_THROW(status.GetStatus(), EConvertError);
}

TEST_F(StatusCommands, RoutinesReadTheUnitsOnTheBus) {
  Start("127.0.0.111");
  TMarloCommunicator* comm = Comm.get();
  // The return value and found have to be read together. False with found true means the unit
  // answered no; false with found false means that there was no answer to read, as for
  // MainsPresent below.
  bool found = false;
  EXPECT_TRUE(GetLearnActive(comm, "254/p/12", found));
  EXPECT_TRUE(found);
  EXPECT_FALSE(GetBurdenActive(comm, "254/p/12", found));
  EXPECT_TRUE(found);
  // The unit has no such parameter.
  EXPECT_FALSE(GetMainsPresent(comm, "254/p/12", found));
  EXPECT_FALSE(found);
  EXPECT_EQ(LastCommand(), "get 254/p/12 MainsPresent");

  std::string value;
  GetParameterByName("Level", comm, "254/p/12", found, value);
  EXPECT_TRUE(found);
  EXPECT_EQ(value, "high");
  // value still holds "high" from the call before, so the empty text shows that the routine resets
  // it when the parameter is missing.
  GetParameterByName("Zone", comm, "254/p/12", found, value);
  EXPECT_FALSE(found);
  EXPECT_EQ(value, "");

  TmrcGetVoltage voltage(comm);
  voltage.ObjectPath = "254/p/12";
  EXPECT_EQ(Outcome(voltage), "completed");
  EXPECT_DOUBLE_EQ(voltage.GetVoltage(), 36.5);

  // The three numbers are network, unit and channel, and make the path "254/p/20/1".
  EXPECT_EQ(GetFDRDUTerminalMode(comm, 254, 20, 1), TDimmerChannelMode::LeadingEdge);
  EXPECT_DOUBLE_EQ(GetTerminalPower(comm, 254, 20, 1), 2.0);
  // "NoLoad" answers no and the unit knows none of the other faults.
  Sim->ClearReceivedLines();
  // No answer is yes, so all six faults are asked, in this order, and a parameter the unit does
  // not know counts as no fault. That holds for the five after NoLoad; an unclear NoLoad is
  // treated differently in the next test.
  EXPECT_EQ(GetFDRDUTerminalStatus(comm, 254, 20, 1), TDimmerChannelStatus::OK);
  EXPECT_EQ(Sim->ReceivedCommands(),
            (std::vector<std::string>{"get 254/p/20/1 NoLoad", "get 254/p/20/1 OverTemp", "get 254/p/20/1 OverCurrent",
                                      "get 254/p/20/1 ControlInterfaceCommError",
                                      "get 254/p/20/1 StatusInterfaceCommError", "get 254/p/20/1 NoHardware"}));

  // A unit that is not there gives the neutral values.
  EXPECT_EQ(GetDSIUnitStatus(comm, "254/p/99"), TDSIUnitStatus::Undetermined);
  EXPECT_EQ(GetDSITerminalStatus(comm, 254, 99, 1), TDSIChannelStatus::Undetermined);
  EXPECT_EQ(GetFDRDUTerminalStatus(comm, 254, 99, 1), TDimmerChannelStatus::Undetermined);
  EXPECT_EQ(GetTerminalPower(comm, 254, 99, 1), 0);
  // Set to true first, so that false afterwards proves the routine wrote it.
  found = true;
  EXPECT_FALSE(GetLearnActive(comm, "254/p/99", found));
  EXPECT_FALSE(found);
  TStringList statistics;
  // On failure the list is left as it was, so a caller that sees false may still hold old lines.
  // Text ends each line with a carriage return and a line feed.
  statistics.Add("old");
  EXPECT_FALSE(GetOperationalStatistics(&statistics, comm, "254/p/99"));
  EXPECT_EQ(statistics.Text(), "old\r\n");
}

TEST_F(StatusCommands, ReadersTakeTheValueAfterTheFirstEquals) {
  Start("127.0.0.112");
  TMarloCommunicator* comm = Comm.get();
  struct Case {
    std::string Reply;
    std::function<void()> Check;
  };
  // Sets the canned reply first and then calls the routine, so Text must be exactly what the
  // routine sends. The return type follows the routine, which lets one helper serve the
  // enumerations, the power and the yes or no readers.
  const auto ask = [&](auto Routine, const std::string& Text, const std::string& Reply) {
    Answer(Text, {"[{id}] " + Reply});
    return Routine();
  };
  // DSI channel and unit states, read without regard to case; anything else is undetermined.
  EXPECT_EQ(ask([&] { return GetDSITerminalStatus(comm, 254, 12, 3); }, "get 254/p/12/3 DSIChannelStatus",
                "300 254/p/12/3: DSIChannelStatus=lampfault"),
            TDSIChannelStatus::LampFault);
  EXPECT_EQ(ask([&] { return GetDSITerminalStatus(comm, 254, 12, 3); }, "get 254/p/12/3 DSIChannelStatus",
                "300 254/p/12/3: DSIChannelStatus=CurrentLimit"),
            TDSIChannelStatus::CurrentLimit);
  EXPECT_EQ(ask([&] { return GetDSITerminalStatus(comm, 254, 12, 3); }, "get 254/p/12/3 DSIChannelStatus",
                "300 254/p/12/3: DSIChannelStatus=Smoking"),
            TDSIChannelStatus::Undetermined);
  EXPECT_EQ(ask([&] { return GetDSIUnitStatus(comm, "!0f3c"); }, "get !0f3c DSIUnitStatus",
                "300 !0f3c: DSIUnitStatus=NoResponse"),
            TDSIUnitStatus::NoResponse);
  // A successful 300 reply without an equals sign has no value to read and gives Undetermined, not
  // an exception.
  EXPECT_EQ(ask([&] { return GetDSIUnitStatus(comm, "!0f3c"); }, "get !0f3c DSIUnitStatus", "300 no value"),
            TDSIUnitStatus::Undetermined);
  EXPECT_EQ(ask([&] { return GetFDRDUTerminalMode(comm, 254, 20, 2); }, "get 254/p/20/2 DimmerMode",
                "300 254/p/20/2: DimmerMode=TE"),
            TDimmerChannelMode::TrailingEdge);
  // Loads too small to tell from none read 0.
  EXPECT_EQ(ask([&] { return GetTerminalPower(comm, 254, 20, 1); }, "get 254/p/20/1 Current",
                "300 254/p/12/1: Current=8.5"),
            0);
  bool found = false;
  // "Yes" is accepted with a capital, like the states above.
  EXPECT_TRUE(ask([&] { return GetClockGenActive(comm, "!0f3c", found); }, "get !0f3c GeneratingClock",
                  "300 !0f3c: GeneratingClock=Yes"));
  EXPECT_TRUE(found);
  // found is still true from the call before, so this also shows that a missing parameter clears
  // it.
  EXPECT_FALSE(ask([&] { return GetLearnActive(comm, "!0f3c", found); }, "get !0f3c LearnActive",
                   "401 Parameter LearnActive not found"));
  EXPECT_FALSE(found);

  // The dimmer's faults are asked one by one; the first yes wins.
  Sim->ClearHooks();
  // The patterns are anchored at both ends, so each reply belongs to one parameter of this one
  // channel.
  Sim->OverrideReply("^get 254/p/20/1 NoLoad$", {"[{id}] 300 254/p/20/1: NoLoad=no"}, 1);
  Sim->OverrideReply("^get 254/p/20/1 OverTemp$", {"[{id}] 300 254/p/20/1: OverTemp=no"}, 1);
  Sim->OverrideReply("^get 254/p/20/1 OverCurrent$", {"[{id}] 300 254/p/20/1: OverCurrent=yes"}, 1);
  Sim->ClearReceivedLines();
  EXPECT_EQ(GetFDRDUTerminalStatus(comm, 254, 20, 1), TDimmerChannelStatus::OverCurrent);
  // NoLoad and OverTemp answer no and OverCurrent yes, so the three faults after it are not asked.
  EXPECT_EQ(Sim->ReceivedCommands().size(), 3u);
  Answer("get 254/p/20/1 NoLoad", {"[{id}] 300 254/p/20/1: NoLoad=yes"});
  EXPECT_EQ(GetFDRDUTerminalStatus(comm, 254, 20, 1), TDimmerChannelStatus::NoLoad);
  // A channel that cannot say whether it has a load says nothing else.
  Answer("get 254/p/20/1 NoLoad", {"[{id}] 300 254/p/20/1: NoLoad=perhaps"});
  // Cleared so that the count below belongs to the next call: one command, because "perhaps" is
  // neither yes nor no and stops the questions at NoLoad.
  Sim->ClearReceivedLines();
  EXPECT_EQ(GetFDRDUTerminalStatus(comm, 254, 20, 1), TDimmerChannelStatus::Undetermined);
  EXPECT_EQ(Sim->ReceivedCommands().size(), 1u);

  // A failure that is not one of the neutral ones reaches the caller.
  Answer("get !0f3c DSIUnitStatus", {"[{id}] 408 Operation failed"});
  // A try block is used because the message is checked as well as the type. ADD_FAILURE records
  // the failure without leaving the block by an exception, so the handler below cannot hide it.
  try {
    GetDSIUnitStatus(comm, "!0f3c");
    ADD_FAILURE() << "an unknown failure became a neutral value";
  } catch (const EMarloCommand& e) {
    // The bare "408 Operation failed" reaches the caller under this fixed message, not in the
    // server's words.
    EXPECT_EQ(e.Message, "No Catalog Available");
  }
}

TEST_F(StatusCommands, WirelessStatisticsAndTheirActions) {
  Start("127.0.0.113");
  TMarloCommunicator* comm = Comm.get();
  TStringList statistics;
  statistics.Add("stale");
  // The entries between the braces are split at the semicolons, and " trailing" is dropped. Known
  // names are replaced by a description whatever their case, so "transmissionsnakd=2" becomes
  // "Total number of transmissions NACKed=2"; the unknown "Foo" keeps its name. "stale" is gone,
  // so a successful read replaces the list's contents.
  Answer("get !0f3c OpStats", {"[{id}] 300 OpStats={PacketsReceived=10;Foo=3;transmissionsnakd=2} trailing"});
  EXPECT_TRUE(GetOperationalStatistics(&statistics, comm, "!0f3c"));
  EXPECT_EQ(statistics.Text(),
            "Total packets received=10\r\nFoo=3\r\nTotal number of transmissions NACKed=2\r\n");
  // A null list raises an exception that can be caught, so the caller must pass a list even if it
  // wants nothing but the result.
  EXPECT_THROW(GetOperationalStatistics(nullptr, comm, "!0f3c"), EAssertionFailed);

  EXPECT_TRUE(RecallOpStats(comm, "254/p/12"));
  EXPECT_EQ(LastCommand(), "do 254/p/12 RecallOpStats");
  EXPECT_TRUE(ResetOpStats(comm, "254/p/12"));
  // A missing unit is not neutral here.
  EXPECT_THROW(RecallOpStats(comm, "254/p/99"), EMarloErrorRecallOpStatsUnitNotFound);
  // Recall and reset each have an exception type of their own for a missing unit, so a handler for
  // one does not catch the other by its name.
  EXPECT_THROW(ResetOpStats(comm, "254/p/99"), EMarloErrorResetOpStatsUnitNotFound);

  struct Case {
    std::string Reply;
    std::string Outcome;
  };
  // The two 408 replies part by their words. "Operation failed" gives the unit-not-found type even
  // when the reason is "radio off", while a 408 without those words becomes "No Catalog
  // Available".
  const Case cases[] = {
      {"408 Operation failed: radio off", "EMarloErrorRecallOpStatsUnitNotFound"},
      {"420 Access denied: Insufficient access level", "EMarloCommand: Insufficient access"},
      {"408 Catalogue missing", "EMarloCommand: No Catalog Available"},
      {"202 Done", "completed"},
  };
  for (const auto& c : cases) {
    TmrcRecallWirelessOpStats recall(comm);
    recall.UnitPath = "!0f3c";
    Answer("do !0f3c RecallOpStats", {"[{id}] " + c.Reply});
    EXPECT_EQ(Outcome(recall), c.Outcome) << c.Reply;
  }
}

TEST_F(StatusCommands, UnitActionsAndTheApplicationsOfAllUnits) {
  Start("127.0.0.114");
  TMarloCommunicator* comm = Comm.get();
  TmrcGetAsterisk applications(comm);
  applications.Path = "//HOME/254/p";
  applications.Parameter = "Application";
  EXPECT_EQ(Outcome(applications), "completed");
  // One command returns several lines: the asterisk covers the whole network, and its four units
  // give one result each.
  EXPECT_EQ(applications.Results.Count(), 4);

  struct Case {
    // Holds a way to make the command rather than the command itself, since std::function needs
    // something that can be copied and a unique_ptr cannot be. The command is then built when its
    // case runs.
    std::function<std::unique_ptr<TMarloCommand>()> Make;
    std::string Text;
    std::string Reply;  // empty: the server's own
    std::string Outcome;
  };
  // The class is passed as an empty type_identity value because a lambda's template argument is
  // awkward to name in a call. The inner lambda copies Path: it runs after this call has returned,
  // when the reference could be dangling.
  const auto unit = [comm]<class C>(std::type_identity<C>, const std::string& Path) {
    return [comm, Path] {
      auto c = std::make_unique<C>(comm);
      c->UnitPath = Path;
      return std::unique_ptr<TMarloCommand>(std::move(c));
    };
  };
  const auto raw = std::type_identity<TmrcDoReadRawValues>();
  const auto reset = std::type_identity<TmrcDoResetHardware>();
  // The two actions report the same trouble differently. For unit 99 the raw read says "Unit not
  // found" and the reset "Operation failed". Other failures of the raw read carry no message at
  // all, while the reset tells missing access and a missing catalogue apart.
  const Case cases[] = {
      {unit(raw, "254/p/12"), "do 254/p/12 readrawvalues", "", "completed"},
      {unit(raw, "254/p/99"), "do 254/p/99 readrawvalues", "", "EMarloCommand: Unit not found"},
      {unit(raw, "254/p/12"), "do 254/p/12 readrawvalues", "408 Operation failed: busy", "EMarloCommand"},
      {unit(raw, "254/p/12"), "do 254/p/12 readrawvalues", "402 Operation not supported by unit", "EMarloCommand"},
      {unit(reset, "254/p/12"), "do 254/p/12 ResetHardware", "", "completed"},
      {unit(reset, "254/p/99"), "do 254/p/99 ResetHardware", "", "EMarloCommand: Operation failed"},
      {unit(reset, "254/p/12"), "do 254/p/12 ResetHardware", "420 Access denied: Insufficient access level",
       "EMarloCommand: Insufficient access"},
      {unit(reset, "254/p/12"), "do 254/p/12 ResetHardware", "408 No catalogue", "EMarloCommand: No Catalog Available"},
  };
  for (const auto& c : cases) {
    auto command = c.Make();
    // Has to come before Answer, which would otherwise be wiped out. It also removes the reply of
    // an earlier case with the same text, so that an empty Reply really gets the server's own
    // answer.
    Sim->ClearHooks();
    if (!c.Reply.empty()) Answer(c.Text, {"[{id}] " + c.Reply});
    EXPECT_EQ(Outcome(*command), c.Outcome) << c.Text << " / " << c.Reply;
    EXPECT_EQ(LastCommand(), c.Text);
  }

  // Each progress line of a raw read gives it another ten seconds.
  TmrcDoReadRawValues slow(comm);
  slow.UnitPath = "254/p/12";
  // The two "120-" lines are progress and do not end the read; "202 Done" does.
  Answer("do 254/p/12 readrawvalues", {"[{id}] 120-reading 1", "[{id}] 120-reading 2", "[{id}] 202 Done"});
  EXPECT_EQ(Outcome(slow), "completed");
}

// A silent network: the routine waits out the default time-out of the
// command and then answers its neutral value.
TEST_F(StatusCommands, SilentNetworkGivesTheNeutralValue) {
  Start("127.0.0.115");
  // The pattern is anchored at its end alone, so it fits the command whatever path comes before
  // the parameter.
  Sim->DropReply("DSIUnitStatus$", 1);
  // A steady clock does not jump when the system time is set, which matters for a measurement this
  // long.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GetDSIUnitStatus(Comm.get(), "254/p/12"), TDSIUnitStatus::Undetermined);
  const auto took = std::chrono::steady_clock::now() - start;
  // The lower bound proves that the full 20000 ms default was waited out and the neutral value was
  // not given early. The upper one leaves five seconds of slack for a slow machine.
  EXPECT_GE(took, 20000ms);
  EXPECT_LT(took, 25000ms);
  // Giving up is also told to the server: a STOP line with a number and the time-out that ran out.
  // The simulator reads on its own side of the connection, so the test waits up to two seconds for
  // the line instead of looking once.
  EXPECT_TRUE(Sim->WaitForLine("^STOP \\d+ # Exceeded timeout of 20000ms$", 2000ms));
}
