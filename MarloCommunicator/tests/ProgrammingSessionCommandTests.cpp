// The programming-session commands against the simulator: a whole session
// that changes a unit, then each command's reply rules on the server's error
// replies, progress lines and time-outs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Commands/ProgrammingSessionCommands.h"
#include "Commands/TmrcGeneric.h"
#include "QVA_SysUtils.h"
#include "SimFixture.h"

using namespace std::chrono_literals;

namespace {

// Runs the programming-session commands against a simulator that holds one project with one unit.
// Start brings up the simulator, loads this fixture, connects and selects HOME; a test then lets
// the simulator answer by itself or scripts the next reply with Answer. Outcome executes a command
// and turns its ending into a string, so that success, exception class and message can be compared
// in tables. A session has a fixed order: lock the network, start, load, read or change, save,
// end, unlock.
const char* const HomeFixture = R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen
param Level=200
param GroupAddress=1 2 255 255
raw 00112233445566778899aabbccddeeff
)";

// Records the parameters "pp get" hands over, as a unit agent would take them.
class TRecordingReceiver : public TObject, public IMarloParameterReceiver {
public:
  // Pairs keeps the order of arrival and repeated names, so a test can compare the whole delivery
  // and not just its content.
  void SetParameter(const std::string& Name, const std::string& Value) override { Pairs.emplace_back(Name, Value); }
  std::vector<std::pair<std::string, std::string>> Pairs;
};

// How a command ended: "completed", "not completed", or the class (and the
// message, when there is one) of what it raised.
std::string Outcome(TMarloCommand& Command) {
  // Exceptions derived from Exception become text, for example "EMarloCommand: Syntax Error", or
  // the bare class name when the message is empty. Other exception types pass through and fail the
  // test.
  try {
    return Command.CommandExecute() == TMarloCommand::ceCompleted ? "completed" : "not completed";
  } catch (const Exception& e) {
    return e.Message.empty() ? e.ClassName() : e.ClassName() + ": " + e.Message;
  }
}

class ProgrammingSessionCommands : public TSimTest {
protected:
  // The fixture is loaded before the connection is made, and the project is selected last, since
  // "project use HOME" needs both the project and the connection.
  void Start(const std::string& Address) {
    StartSim(Address);
    Sim->LoadFixtureText(HomeFixture);
    ConnectOrFail(true);
    TmrcGeneric use(Comm.get());
    use.CommandTextToSend = "project use HOME";
    // A failed ASSERT leaves just this helper and not the calling test, which would go on and
    // report further failures; the first one reported is the one to look at.
    ASSERT_EQ(use.CommandExecute(), TMarloCommand::ceCompleted);
  }
  // Every reply of the next command matching Pattern is Lines.
  void Answer(const std::string& Pattern, std::vector<std::string> Lines) {
    // Old hooks go first, so that a script no command has used up cannot answer a later one. The 1
    // limits the new script to one command, which is why the loops below call Answer again on each
    // pass.
    Sim->ClearHooks();
    Sim->OverrideReply(Pattern, std::move(Lines), 1);
  }
};

}  // namespace

// The steps build on one another: start names the lock, and load, get, set, save and end name the
// session that start opened. A step that is moved or left out changes what the later ones find.
TEST_F(ProgrammingSessionCommands, WholeSessionChangesTheUnit) {
  Start("127.0.0.80");
  TmrcPPLock lock(Comm.get());
  lock.LockName = "TheLock_Net254";
  lock.Network = "254";
  EXPECT_EQ(Outcome(lock), "completed");

  TmrcPPStart start(Comm.get());
  start.LockName = "TheLock_Net254";
  start.SessionName = "TheLockSession_Net254_Unit12";
  EXPECT_EQ(Outcome(start), "completed");

  std::vector<int32_t> loadProgress;
  TmrcPPLoad load(Comm.get());
  load.SessionName = start.SessionName;
  load.Source = "p/254/12";
  load.OnProgress = [&](TObject*, int32_t Percent) { loadProgress.push_back(Percent); };
  EXPECT_EQ(Outcome(load), "completed");
  EXPECT_TRUE(load.Loaded);
  ASSERT_FALSE(loadProgress.empty());
  // How many steps the simulator reports is left open; what counts is that something was reported
  // and that the last value is 100.
  EXPECT_EQ(loadProgress.back(), 100);

  TRecordingReceiver receiver;
  TmrcPPGet get(Comm.get());
  get.Agent = &receiver;
  get.SessionName = start.SessionName;
  EXPECT_EQ(Outcome(get), "completed");
  EXPECT_TRUE(get.Finished);
  // Count must agree with what the agent really received, whatever number of parameters the
  // simulator adds to those of the fixture.
  EXPECT_EQ(get.Count, static_cast<int32_t>(receiver.Pairs.size()));
  EXPECT_NE(std::find(receiver.Pairs.begin(), receiver.Pairs.end(), std::make_pair(std::string("Level"), std::string("200"))),
            receiver.Pairs.end());

  TmrcPPSet set(Comm.get());
  set.SessionName = start.SessionName;
  set.ParameterName = "GroupAddress";
  set.Value = "7 8 255 255";
  EXPECT_EQ(Outcome(set), "completed");
  EXPECT_TRUE(set.Done);

  std::vector<int32_t> saveProgress;
  TmrcPPSave save(Comm.get());
  save.SessionName = start.SessionName;
  save.Target = "p/254/12";
  save.OnProgress = [&](TObject*, int32_t Percent) { saveProgress.push_back(Percent); };
  EXPECT_EQ(Outcome(save), "completed");
  EXPECT_TRUE(save.Saved);
  EXPECT_FALSE(saveProgress.empty());
  // Read from the simulator's unit and not through the session, so it shows that the save carried
  // the value across: the fixture began with "1 2 255 255".
  EXPECT_EQ(Sim->UnitParameter("HOME", 254, 12, "GroupAddress"), "7 8 255 255");

  TmrcPPUnits units(Comm.get());
  EXPECT_EQ(Outcome(units), "completed");
  // Units is a pointer that the command fills, so it has to be checked with ASSERT before Count is
  // called through it.
  ASSERT_TRUE(units.Units);
  ASSERT_EQ(units.Units->Count(), 1);
  EXPECT_NE(units.Units->Strings(0).find("TheLockSession_Net254_Unit12"), std::string::npos);

  TmrcPPEnd end(Comm.get());
  end.SessionName = start.SessionName;
  EXPECT_EQ(Outcome(end), "completed");
  TmrcPPUnlock unlock(Comm.get());
  unlock.LockName = lock.LockName;
  EXPECT_EQ(Outcome(unlock), "completed");
  // The session is ended before the unlock, and after both the simulator must hold no lock,
  // neither this one nor another.
  EXPECT_TRUE(Sim->Locks().empty());

  const auto sent = Sim->ReceivedCommands();
  const std::vector<std::string> expected = {
      "pp lock TheLock_Net254 254",
      "pp start TheLockSession_Net254_Unit12 TheLock_Net254",
      "pp load TheLockSession_Net254_Unit12 p/254/12",
      "pp get TheLockSession_Net254_Unit12 *",
      "pp set TheLockSession_Net254_Unit12 GroupAddress 7 8 255 255",
      "pp save TheLockSession_Net254_Unit12 p/254/12",
      "pp units",
      "pp end TheLockSession_Net254_Unit12",
      "pp unlock TheLock_Net254"};
  // Looks for the lines one by one, which leaves room for other traffic such as the "project use"
  // from Start. It does not check their order.
  for (const auto& line : expected)
    EXPECT_NE(std::find(sent.begin(), sent.end(), line), sent.end()) << line;
}

TEST_F(ProgrammingSessionCommands, ReadOfAllParametersDeliversPairsAndCounts) {
  Start("127.0.0.81");
  // Lines with a dash after 315 are followed by more; the one with a blank is the last and lets
  // the command finish.
  Answer("^pp get ", {"[{id}] 315-UnitName=KITCHEN", "[{id}] 315-UnitAddress=12", "[{id}] 315 SerialNo=1234"});
  TRecordingReceiver receiver;
  std::vector<int32_t> counts;
  std::vector<std::string> lines;
  TmrcPPGet get(Comm.get());
  get.Agent = &receiver;
  get.SessionName = "TheLockSession_Net254_Unit12";
  get.OnProgress = [&](TObject* Sender, int32_t Count) {
    // The handler gets the command itself as sender, so one handler could serve several reads.
    EXPECT_EQ(Sender, &get);
    counts.push_back(Count);
  };
  get.OnParameterLine = [&](const std::string& Line) { lines.push_back(Line); };
  EXPECT_EQ(Outcome(get), "completed");
  EXPECT_TRUE(get.Finished);
  EXPECT_EQ(get.Count, 3);
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"UnitName", "KITCHEN"}, {"UnitAddress", "12"}, {"SerialNo", "1234"}};
  EXPECT_EQ(receiver.Pairs, pairs);
  // Progress of a read is a running count of parameters and not a percentage as with load and
  // save, because it goes 1, 2, 3 for three lines.
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(lines.size(), 3u);
  // The single result is overwritten with each parameter, so after a read of several it holds the
  // last value, here the serial number.
  EXPECT_EQ(get.SingleParameterResult, "1234");
  // The star was never set by this test: a command without SetParameterToGet asks for everything.
  EXPECT_TRUE(Sim->WaitForLine(R"(^&4\[\d+\]pp get TheLockSession_Net254_Unit12 \*$)", 1s));
}

TEST_F(ProgrammingSessionCommands, ParameterValuesAreCleaned) {
  Start("127.0.0.82");
  // The literal is split after \x01 because the C that follows is a hex digit and would otherwise
  // become part of the escape.
  Answer("^pp get ", {"[{id}] 315-UnitName=KIT\x01" "CH\xc3\xa9N ", std::string("[{id}] 315 Label=AB\xff") + "JUNK"});
  TRecordingReceiver receiver;
  TmrcPPGet get(Comm.get());
  get.Agent = &receiver;
  get.SessionName = "S";
  EXPECT_EQ(Outcome(get), "completed");
  ASSERT_EQ(receiver.Pairs.size(), 2u);
  // The control byte, the two bytes above ASCII and the trailing blank are dropped: KIT, CH and N
  // remain and join up to KITCHN.
  EXPECT_EQ(receiver.Pairs[0].second, "KITCHN");
  EXPECT_EQ(receiver.Pairs[1].second, "AB");  // 255 ends the value

  // Only a unit agent or a unit can take parameters.
  Answer("^pp get ", {"[{id}] 315 UnitName=KITCHEN"});
  // Agent accepts a plain TObject, so the compiler cannot catch a wrong receiver. The scripted
  // reply is a good one, which leaves the agent as the sole reason for the exception.
  TObject notAnAgent;
  TmrcPPGet wrong(Comm.get());
  wrong.Agent = &notAnAgent;
  wrong.SessionName = "S";
  EXPECT_EQ(Outcome(wrong), "Exception: Unsupported class type TObject");
}

TEST_F(ProgrammingSessionCommands, ReadErrors) {
  Start("127.0.0.83");
  TRecordingReceiver receiver;
  {
    Answer("^pp get S UnitName", {"[{id}] 408 Operation failed: No valid or current value for parameter UnitName"});
    TmrcPPGet get(Comm.get());
    get.Agent = &receiver;
    get.SessionName = "S";
    get.SetParameterToGet("UnitName");
    // The exception carries no message here; the name of the parameter without a value has to be
    // fetched from EmptyParameters on the command, which therefore must outlive the exception.
    EXPECT_EQ(Outcome(get), "EMarloUnitParametersEmpty");
    ASSERT_EQ(get.EmptyParameters.Count(), 1);
    EXPECT_EQ(get.EmptyParameters.Strings(0), "UnitName");
  }
  {
    // A unit without the parameter: an empty result, no error.
    Answer("^pp get S Colour", {"[{id}] 460 No such parameter Colour"});
    TmrcPPGet get(Comm.get());
    get.Agent = &receiver;
    get.SessionName = "S";
    get.SetParameterToGet("Colour");
    EXPECT_EQ(Outcome(get), "completed");
    EXPECT_EQ(get.SingleParameterResult, "");
  }
  {
    // The same line during a read of everything is no answer at all.
    Answer("^pp get S \\*", {"[{id}] 460 No such parameter Colour"});
    TmrcPPGet get(Comm.get());
    get.Agent = &receiver;
    get.SessionName = "S";
    get.TimeOut = 1500;
    // Position 0 as the search limit makes rfind a "starts with" test, so the rest of the time-out
    // message may be anything.
    EXPECT_EQ(Outcome(get).rfind("EMarloCommandTimeOut", 0), 0u);
  }
  // All four replies share code 408, so the words after it choose the exception. Just the read
  // failure passes the server's line on as its message.
  const std::vector<std::pair<std::string, std::string>> failures = {
      {"408 Operation failed: Value out of range", "EMarloUnitParameterRangeError"},
      {"408 Operation failed: Read failed", "EMarloReadFailed: 408 Operation failed: Read failed"},
      {"408 Operation failed: Bad unit specification", "EMarloBadUnitSpec"},
      {"408 Operation failed: unable to connect to network", "EMarloUnableToConnectToNetwork"},
  };
  for (const auto& [reply, outcome] : failures) {
    Answer("^pp get ", {"[{id}] " + reply});
    TmrcPPGet get(Comm.get());
    get.Agent = &receiver;
    get.SessionName = "S";
    get.TimeOut = 3000;
    EXPECT_EQ(Outcome(get), outcome) << reply;
  }
  {
    // A number-format complaint notes the parameter and then waits on.
    Answer("^pp get ", {"[{id}] 408-Operation failed: Number format error in parameter Level: x",
                        "[{id}] 315 UnitName=KITCHEN"});
    TmrcPPGet get(Comm.get());
    get.Agent = &receiver;
    get.SessionName = "S";
    EXPECT_EQ(Outcome(get), "completed");
    ASSERT_EQ(get.FormatErrorParameters.Count(), 1);
    // The parameter name is cut out of the complaint: from "in parameter Level: x" Level stays,
    // without the colon and the bad value.
    EXPECT_EQ(get.FormatErrorParameters.Strings(0), "Level");
  }
}

TEST_F(ProgrammingSessionCommands, LoadProgressAndRefusals) {
  Start("127.0.0.84");
  // Four progress lines give three reports. 1/3 becomes 33 and 2/3, which is 66.67, becomes 67;
  // the word after 1/8 does no harm; 0/0 has no percentage and is passed over instead of being
  // divided.
  Answer("^pp load ", {"[{id}] 120-read 1/3", "[{id}] 120-read 2/3", "[{id}] 120-read 1/8 parameters",
                       "[{id}] 120-read 0/0", "[{id}] 200 OK"});
  std::vector<int32_t> progress;
  TmrcPPLoad load(Comm.get());
  load.SessionName = "S";
  load.Source = "/db/!1234";
  // All adds the word "all" at the end of the line, after the source.
  load.All = true;
  load.OnProgress = [&](TObject*, int32_t Percent) { progress.push_back(Percent); };
  EXPECT_EQ(Outcome(load), "completed");
  EXPECT_TRUE(load.Loaded);
  EXPECT_EQ(progress, (std::vector<int32_t>{33, 67, 12}));  // 12.5 goes to the even 12
  EXPECT_TRUE(Sim->WaitForLine(R"(\]pp load S /db/!1234 all$)", 1s));

  // Here too the text after 408 decides. The number-format reply is the odd one: the command
  // completes although nothing was loaded. Both spellings, "specifcation" and "specification",
  // lead to the same exception.
  const std::vector<std::pair<std::string, std::string>> replies = {
      {"408 Operation failed: Parsing Error in unit spec", "EMarloUnitSpecParseError"},
      {"408 Operation failed: No such address 254/p/99", "EMarloUnitAddressNotFound"},
      {"408 Operation failed: Number format error in parameter Level", "completed"},
      {"408 Operation failed: Value out of range in parameter Level", "EMarloUnitParameterRangeError"},
      {"408 Operation failed: Unit spec file padm4.spec not Found", "EMarloNoUnitSpecAvailable"},
      {"408 Operation failed: Set or reset of run/halt flag failed", "EMarloRunHaltFlagFailed"},
      {"408 Operation failed: No unit specifcation for PADM4", "EMarloNoUnitSpecAvailable"},
      {"408 Operation failed: No unit specification for unit type PADM9", "EMarloNoUnitSpecAvailable"},
      {"408 Operation failed: Bad unit", "EMarloBadUnitSpec"},
  };
  for (const auto& [reply, outcome] : replies) {
    Answer("^pp load ", {"[{id}] " + reply});
    TmrcPPLoad failing(Comm.get());
    failing.SessionName = "S";
    failing.Source = "p/254/12";
    failing.TimeOut = 3000;
    EXPECT_EQ(Outcome(failing), outcome) << reply;
    // Loaded must stay false in the number-format case as well, so a caller has to look at Loaded
    // and not just at the completed result.
    EXPECT_FALSE(failing.Loaded) << reply;
  }
}

TEST_F(ProgrammingSessionCommands, LockStartSetSaveEndUnlockRefusals) {
  Start("127.0.0.85");
  struct TCase {
    std::string Pattern;
    std::string Reply;
    std::string Outcome;
    // A function and not a ready command: the table is copied from an initializer list, which a
    // unique_ptr member would not allow, and a command is then made fresh for its own case.
    std::function<std::unique_ptr<TMarloCommand>()> Make;
  };
  auto* comm = Comm.get();
  // The lambdas capture a raw pointer. The fixture keeps the communicator, so they may be used
  // while the test runs but not beyond it.
  const auto makeLock = [comm] {
    auto lock = std::make_unique<TmrcPPLock>(comm);
    lock->Network = "//HOME/254";
    return lock;
  };
  const auto makeStart = [comm] { return std::make_unique<TmrcPPStart>(comm); };
  const auto makeSet = [comm] {
    auto set = std::make_unique<TmrcPPSet>(comm);
    // This name and not the server's goes into the message. When the reply complains about Colour,
    // the text still reads "Parameter Level: 460 No such parameter Colour".
    set->ParameterName = "Level";
    return set;
  };
  const auto makeSave = [comm] { return std::make_unique<TmrcPPSave>(comm); };
  const auto makeEnd = [comm] { return std::make_unique<TmrcPPEnd>(comm); };
  const auto makeUnlock = [comm] { return std::make_unique<TmrcPPUnlock>(comm); };
  // The same words can mean different exceptions for different commands: "Read failed" gives
  // EMarloReadFailed on a get but EMarloUnitFailedToSave on a save, and a missing value gives
  // EMarloUnitParametersEmpty on a get but EMarloUnitSaveParameterNoValue on a set or save. The
  // upper-case line shows that the range rule ignores case, so a new rule must be added per
  // command.
  const std::vector<TCase> cases = {
      {"^pp lock", "425 Lock failed", "EMarloNetworkLockFailed", makeLock},
      {"^pp start", "408 Operation failed: Unable to create programming session",
       "EMarloFailedToStartProgrammingSesssion", makeStart},
      {"^pp set", "400 Syntax Error", "EMarloSyntaxError", makeSet},
      {"^pp set", "460 No such parameter Colour", "EMarloUnitParameterMissingError", makeSet},
      {"^pp set", "408 Operation failed: Bad unit specification", "EMarloBadUnitSpec", makeSet},
      {"^pp set", "462 Character out of sixbit range in parameter UnitName", "EMarloBadSixbitString", makeSet},
      {"^pp set", "408 Operation failed: No valid or current value for parameter Level",
       "EMarloUnitSaveParameterNoValue", makeSet},
      {"^pp set", "462 Value out of range in parameter Level", "EMarloUnitSaveParameterRangeError", makeSet},
      {"^pp set", "462 VALUE OUT OF RANGE IN PARAMETER Level", "EMarloUnitSaveParameterRangeError", makeSet},
      {"^pp save", "408 Operation failed: No such address 254/p/99", "EMarloUnitFailedToSave", makeSave},
      {"^pp save", "408 Operation failed: Unit save failed", "EMarloUnitFailedToSave", makeSave},
      {"^pp save", "408 Operation failed: Store failed, session S_RO is read only", "EMarloUnitFailedToSave", makeSave},
      {"^pp save", "408 Operation failed: No valid or current value for parameter Level",
       "EMarloUnitSaveParameterNoValue", makeSave},
      {"^pp save", "408 Operation failed: Read failed", "EMarloUnitFailedToSave", makeSave},
      {"^pp save", "408 Operation failed: Set or reset of run/halt flag failed", "EMarloRunHaltFlagFailed", makeSave},
      {"^pp save", "408 no response to page setting command", "EMarloUnitFailedToSave", makeSave},
      {"^pp save", "408 Operation failed: Destination version or type do not match source",
       "EMarloUnitSaveFirmwareVersionMismatch", makeSave},
      {"^pp end", "400 Syntax error", "EMarloSyntaxError", makeEnd},
      {"^pp end", "408 Operation failed", "EMarloUnitFailedToSave", makeEnd},
      {"^pp unlock", "426 Unlock failed", "EMarloParameterUnlockFailed", makeUnlock},
  };
  for (const auto& c : cases) {
    Answer(c.Pattern, {"[{id}] " + c.Reply});
    auto command = c.Make();
    command->TimeOut = 3000;
    const std::string outcome = Outcome(*command);
    // Keeps the class name alone. Without a colon find gives npos, and substr then returns the
    // whole string, which is right for exceptions without a message.
    EXPECT_EQ(outcome.substr(0, outcome.find(':')), c.Outcome) << c.Reply;
    // A refused set or save carries the server's words, a set its parameter's name.
    if (c.Pattern == "^pp set") EXPECT_NE(outcome.find("Parameter Level: " + c.Reply), std::string::npos) << outcome;
    if (c.Pattern == "^pp save") EXPECT_NE(outcome.find(c.Reply), std::string::npos) << outcome;
  }
  // A value with blanks goes as the rest of the line; the time-out comes with the text.
  Answer("^pp set", {"[{id}] 200 OK"});
  TmrcPPSet set(Comm.get());
  set.SessionName = "S";
  set.ParameterName = "GroupAddress";
  set.Value = "1 2 255";
  set.TimeOut = 100;
  EXPECT_EQ(Outcome(set), "completed");
  EXPECT_EQ(set.TimeOut, 8000u);
  EXPECT_TRUE(Sim->WaitForLine(R"(\]pp set S GroupAddress 1 2 255$)", 1s));
}

TEST_F(ProgrammingSessionCommands, CancelLockResults) {
  Start("127.0.0.86");
  // No lock is taken beforehand and no reply is scripted, yet the simulator's answer counts as
  // cancelled.
  TmrcppCancelLock cancel(Comm.get());
  cancel.LockName = "/db/254";
  EXPECT_EQ(Outcome(cancel), "completed");
  EXPECT_EQ(cancel.Result, TmrcppCancelLock::crCancelled);
  EXPECT_EQ(cancel.TimeOut, 1000u);

  Answer("^pp cancel_lock", {"[{id}] 400 Syntax Error: unknown network"});
  TmrcppCancelLock syntax(Comm.get());
  syntax.LockName = "x";
  EXPECT_EQ(Outcome(syntax), "EMarloCommand: Syntax Error");
  // Result is set before the exception is raised, so a caller that catches it can still tell a
  // syntax error from other failures.
  EXPECT_EQ(syntax.Result, TmrcppCancelLock::crSyntaxError);

  Answer("^pp cancel_lock", {"[{id}] 408 Operation failed: cancel failed"});
  TmrcppCancelLock failed(Comm.get());
  failed.LockName = "254";
  EXPECT_EQ(Outcome(failed), "EMarloFailedToCancelLock");

  // A server without sessions answers with a line of another code.
  Answer("^pp units", {"[{id}] 220 no open sessions"});
  TmrcPPUnits units(Comm.get());
  EXPECT_EQ(Outcome(units), "completed");
  // The list exists even when the server has no sessions: callers get an empty list and not a null
  // pointer.
  ASSERT_TRUE(units.Units);
  EXPECT_EQ(units.Units->Count(), 0);
}

// Lock, start and load are asserted because the raw read needs session S with the unit's data in
// it; without them the later checks would say nothing.
TEST_F(ProgrammingSessionCommands, RawDataAndCatalogue) {
  Start("127.0.0.87");
  TmrcPPLock lock(Comm.get());
  lock.LockName = "L";
  lock.Network = "254";
  ASSERT_EQ(Outcome(lock), "completed");
  TmrcPPStart start(Comm.get());
  start.LockName = "L";
  start.SessionName = "S";
  ASSERT_EQ(Outcome(start), "completed");
  TmrcPPLoad load(Comm.get());
  load.SessionName = "S";
  load.Source = "p/254/12";
  ASSERT_EQ(Outcome(load), "completed");

  TmrcGetRawData raw(Comm.get());
  raw.SessionName = "S";
  // Offset and count are in bytes, while the result has two hex digits per byte. The fixture's raw
  // line starts 00 11 22 33 44 55, so skipping 2 and taking 4 gives 22334455.
  raw.Offset = 2;
  raw.Count = 4;
  EXPECT_EQ(Outcome(raw), "completed");
  EXPECT_EQ(raw.TimeOut, 100000u);
  EXPECT_EQ(raw.RawData.substr(0, 8), "22334455");
  // The fixture writes its hex digits in lower case; the command hands them on in upper case.
  EXPECT_EQ(raw.RawData, UpperCase(raw.RawData));
  EXPECT_TRUE(Sim->WaitForLine(R"(\]pp get_raw_data S 2 4$)", 1s));

  // The first line ends it, an error with empty data; the export relies on that.
  Answer("^pp get_raw_data", {"[{id}] 408 Operation failed: no session", "[{id}] 316 data=ABCD"});
  TmrcGetRawData failedRaw(Comm.get());
  failedRaw.SessionName = "none";
  EXPECT_EQ(Outcome(failedRaw), "completed");
  EXPECT_EQ(failedRaw.RawData, "");

  Answer("^pp set_raw_data", {"[{id}] 408 Operation failed: no session"});
  TmrcSetRawData setRaw(Comm.get());
  setRaw.SessionName = "none";
  setRaw.RawData = "00FF";
  // Writing differs from reading here: the same 408 that leaves a read completed with empty data
  // makes the write raise with the server's line.
  EXPECT_EQ(Outcome(setRaw), "EMarloCommand: 408 Operation failed: no session");

  Answer("^pp get_unit_catalog", {"[{id}] 347-<Catalog>", "[{id}] 347-<Unit type=\"PADM4\"/>", "[{id}] 347 </Catalog>"});
  TmrcPPGetUnitSpecCatalog catalogue(Comm.get());
  EXPECT_EQ(Outcome(catalogue), "completed");
  // The three lines are joined without line breaks or blanks between them.
  EXPECT_EQ(catalogue.CatalogXML, "<Catalog><Unit type=\"PADM4\"/></Catalog>");
  // The pattern ends in a blank before the dollar sign: the command is sent with that trailing
  // blank.
  EXPECT_TRUE(Sim->WaitForLine(R"(\]pp get_unit_catalog $)", 1s));

  Sim->ClearHooks();
  TmrcPPGetUnitSpecCatalog none(Comm.get());  // the fixture has no catalogue
  EXPECT_EQ(Outcome(none), "EMarloCommand: No Catalog Available");
}

TEST_F(ProgrammingSessionCommands, SynchronisationAndTimeOuts) {
  Start("127.0.0.88");
  TmrcDoQSync qsync(Comm.get());
  // Checked before execution, so this is the value from construction and can still be changed by a
  // caller.
  EXPECT_EQ(qsync.TimeOut, 30000u);
  qsync.UnitPath = "254/p/12";
  EXPECT_EQ(Outcome(qsync), "completed");

  // In this table the code picks the outcome, and a 408 raises the general class with the
  // catalogue message instead of a class of its own.
  const std::vector<std::pair<std::string, std::string>> qsyncReplies = {
      {"401 Bad object or device ID: Unit not found", "EMarloErrorQSyncUnitNotFound"},
      {"408 Operation failed", "EMarloCommand: No Catalog Available"},
      {"420 Access denied: Insufficient access level", "EMarloCommand: Insufficient access"},
  };
  for (const auto& [reply, outcome] : qsyncReplies) {
    Answer("qsync$", {"[{id}] " + reply});
    TmrcDoQSync failing(Comm.get());
    failing.UnitPath = "254/p/99";
    EXPECT_EQ(Outcome(failing), outcome) << reply;
  }

  TmrcDoPsync psync(Comm.get());
  EXPECT_EQ(psync.TimeOut, 30000u);
  psync.UnitPath = "254/p/12";
  EXPECT_EQ(Outcome(psync), "completed");
  // Unlike qsync, psync treats 401 and 408 alike: both mean that the unit was not found.
  const std::vector<std::pair<std::string, std::string>> psyncReplies = {
      {"401 Bad object", "EMarloErrorPSyncUnitNotFound"},
      {"408 Operation failed: no unit", "EMarloErrorPSyncUnitNotFound"},
      {"420 Access denied: Insufficient access level", "EMarloCommand: Insufficient access"},
  };
  for (const auto& [reply, outcome] : psyncReplies) {
    Answer("Psync$", {"[{id}] " + reply});
    TmrcDoPsync failing(Comm.get());
    failing.UnitPath = "254/p/99";
    EXPECT_EQ(Outcome(failing), outcome) << reply;
  }

  // The sync's own time-out replaces one set before executing.
  TmrcSync sync(Comm.get());
  sync.UnitPath = "254/p/12";
  sync.TimeOut = 3000;
  EXPECT_EQ(Outcome(sync), "completed");
  EXPECT_EQ(sync.TimeOut, 50000u);
  EXPECT_TRUE(Sim->WaitForLine(R"(\]DO 254/p/12 sync$)", 1s));
  // The pattern is tied to the end of the line because the unit path comes before the word, as in
  // "DO 254/p/12 sync".
  Answer("sync$", {"[{id}] 401 Bad object or device ID: Unit not found"});
  TmrcSync missing(Comm.get());
  missing.UnitPath = "254/p/99";
  EXPECT_EQ(Outcome(missing), "EMarloErrorAddressNotFound");

  // Nothing answers a mark: it ends in the time-out.
  Sim->ClearHooks();
  TmrcMark mark(Comm.get());
  mark.TimeOut = 1000;
  EXPECT_EQ(Outcome(mark).rfind("EMarloCommandTimeOut", 0), 0u);
  Answer("^Mark", {"[{id}] 400 Syntax Error"});
  TmrcMark refused(Comm.get());
  refused.TimeOut = 3000;
  EXPECT_EQ(Outcome(refused), "EMarloFailedToCancelLock");
}

TEST_F(ProgrammingSessionCommands, RawDataIsCutAt4090Characters) {
  Start("127.0.3.193");
  // Grows in steps of 16 until 5000 is reached, so it ends at 313 steps or 5008 characters, well
  // past the cut.
  std::string data;
  while (data.size() < 5000) data += "0123456789abcdef";
  Answer("^pp get_raw_data", {"[{id}] 316 data=" + data});
  TmrcGetRawData raw(Comm.get());
  raw.SessionName = "S";
  // 2500 bytes would need 5000 digits. The result stops at 4090, which is 2045 bytes, and no error
  // tells the caller; larger blocks have to be read in pieces.
  raw.Count = 2500;
  EXPECT_EQ(Outcome(raw), "completed");
  EXPECT_EQ(raw.RawData, UpperCase(data.substr(0, 4090)));
}
