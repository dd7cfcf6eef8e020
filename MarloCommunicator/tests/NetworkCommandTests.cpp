// The network commands: the texts the server reads, the main paths against
// the simulator, the bus power calculator, and each command's reading of the
// server's error replies.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CommandCaseSupport.h"
#include "Commands/MarloNetworkCommands.h"

namespace {

// The network is passed as text because a command takes either a number such as "254" or an object
// ID such as "!0f3c". A null communicator is enough where only the command text is wanted.
template <class C>
std::unique_ptr<C> OnNetwork(TMarloCommunicator* Comm, const std::string& Network) {
  auto c = std::make_unique<C>(Comm);
  c->Network = Network;
  return c;
}

// Serves both renumbering commands, which share these setters. Tests against the simulator replace
// the old address with an ID that exists there.
template <class C>
std::unique_ptr<C> Renumber(TMarloCommunicator* Comm) {
  auto c = std::make_unique<C>(Comm);
  c->SetOldAddress("!0f3c");
  c->SetNewAddress("17");
  return c;
}

// Returns a function and not a command, so that a table can hold different command types and build
// each one only when its turn comes. The communicator pointer is copied and must outlive the
// table.
template <class C>
std::function<std::unique_ptr<TMarloCommand>()> On254(TMarloCommunicator* Comm) {
  return [=] { return std::unique_ptr<TMarloCommand>(OnNetwork<C>(Comm, "254")); };
}

}  // namespace

TEST(NetworkCommandTexts, TextsAndTimeOuts) {
  auto learn = OnNetwork<TmrcNetLearn>(nullptr, "254");
  learn->SetAppNo(56);
  learn->SetGrade(128);
  learn->SetGroup(1);
  auto identify = std::make_unique<TmrcNetProjectIdentifySet>(nullptr);
  identify->SetNetworkNumber("254");
  identify->SetProjectName("Home");
  struct Case {
    std::unique_ptr<TMarloCommand> Command;
    std::string Text;
    // Building the text may replace the time-out the caller has set: "net delete" goes to 1000 and
    // the calculator to 8000.
    uint32_t WithText;  // 0 keeps the caller's time-out
  };
  // A plain array, because its elements are built in place; the initializer list of a vector would
  // have to copy the unique pointers.
  Case cases[] = {
      {std::make_unique<TmrcNetList>(nullptr), "net list", 0},
      {std::make_unique<TmrcNetListAll>(nullptr), "net list_all", 0},
      {OnNetwork<TmrcNetOpen>(nullptr, "!0f3c"), "net open !0f3c", 0},
      {OnNetwork<TmrcNetClose>(nullptr, "!0f3c"), "net close !0f3c", 0},
      {OnNetwork<TmrcNetDelete>(nullptr, "254"), "net delete 254", 1000},
      {OnNetwork<TmrcNetFlush>(nullptr, "254"), "net flush 254", 0},
      {Renumber<TmrcNetRename>(nullptr), "net rename !0f3c 17", 0},
      {Renumber<TmrcDBRenameNet>(nullptr), "dbrenamenet !0f3c 17", 0},
      {std::move(learn), "net learn 254 56 128 1", 0},
      {OnNetwork<TmrcNetPingU>(nullptr, "254"), "net pingu 254", 0},
      // The project name goes in upper case whatever its case in the model.
      {std::move(identify), "net SET_PROJECT_IDENTIFY 254 HOME", 0},
      {OnNetwork<TmrcCalculator>(nullptr, "254"), "calculator test 254", 8000},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.Command->TimeOut, 20000u) << c.Text;
    // 42 is neither the default nor one of the fixed values, so it shows whether building the text
    // left the time-out alone.
    c.Command->SetTimeOut(42);
    EXPECT_EQ(TextOf(*c.Command), c.Text);
    EXPECT_EQ(c.Command->TimeOut, c.WithText ? c.WithText : 42u) << c.Text;
  }
}

class NetworkCommands : public TCommandCaseTest {};

// The steps share one simulator and build on each other: network 253 is opened, closed, renumbered
// to 17 and deleted, which leaves only 254 for the last listing.
TEST_F(NetworkCommands, MainPathsAgainstTheServer) {
  Start("127.0.0.105");
  TmrcNetList list(Comm.get());
  // Outcome puts the end of a command into one string: "completed" or the class name of the
  // exception, in some cases followed by its message.
  EXPECT_EQ(Outcome(list), "completed");
  ASSERT_TRUE(list.Networks);
  // The lines are kept with their reply code and the dash or blank after it; only the bracketed
  // number is gone.
  EXPECT_EQ(list.Networks->Text(),
            "131-network=253 State=ok InterfaceState=closed\r\n131 network=254 State=ok InterfaceState=running\r\n");
  TmrcNetListAll all(Comm.get());
  EXPECT_EQ(Outcome(all), "completed");
  ASSERT_TRUE(all.Networks);
  EXPECT_EQ(all.Networks->Count(), 2);

  auto open = OnNetwork<TmrcNetOpen>(Comm.get(), "253");
  std::vector<std::string> progress;
  open->SetOnProgress([&](const std::string& Line) { progress.push_back(Line); });
  EXPECT_EQ(Outcome(*open), "completed");
  EXPECT_EQ(open->Result, TmrcNetworkCommand::nrDone);
  // The final "200 OK" goes to the progress callback as well, not just the lines before it.
  EXPECT_EQ(progress, (std::vector<std::string>{"120-Opening interface 192.168.1.20:10001", "200 OK"}));

  // A closed network reports 0, one the server does not know 1.
  auto close = OnNetwork<TmrcNetClose>(Comm.get(), "253");
  EXPECT_EQ(Outcome(*close), "completed");
  EXPECT_EQ(close->Result, TmrcNetworkCommand::nrNone);
  auto closeUnknown = OnNetwork<TmrcNetClose>(Comm.get(), "99");
  EXPECT_EQ(Outcome(*closeUnknown), "completed");
  EXPECT_EQ(closeUnknown->Result, TmrcNetworkCommand::nrDone);

  auto flush = OnNetwork<TmrcNetFlush>(Comm.get(), "254");
  EXPECT_EQ(Outcome(*flush), "completed");

  auto learn = OnNetwork<TmrcNetLearn>(Comm.get(), "254");
  learn->SetAppNo(56);
  learn->SetGrade(1);
  learn->SetGroup(1);
  EXPECT_EQ(Outcome(*learn), "completed");

  auto ping = OnNetwork<TmrcNetPingU>(Comm.get(), "254");
  EXPECT_EQ(Outcome(*ping), "completed");
  EXPECT_EQ(ping->Units, "2,12,16,20");

  TmrcNetProjectIdentifySet identify(Comm.get());
  identify.SetNetworkNumber("254");
  identify.SetProjectName("home");
  EXPECT_EQ(Outcome(identify), "completed");
  EXPECT_EQ(LastCommand(), "net SET_PROJECT_IDENTIFY 254 HOME");
  // No unit on network 253 can hold the name.
  identify.SetNetworkNumber("253");
  EXPECT_EQ(Outcome(identify), "EMarloErrorNoUnitToSetProjectName");

  // The network agent renumbers the live network, then its record.
  const std::string oid = Sim->Oid("//HOME/253");
  ASSERT_FALSE(oid.empty());
  auto liveSide = Renumber<TmrcNetRename>(Comm.get());
  auto dbSide = Renumber<TmrcDBRenameNet>(Comm.get());
  // The order counts: the live network goes first, then its database record. The casts give both
  // pointers their common base type, which the braced list needs.
  for (TmrcRenumberNetwork* renumber : {static_cast<TmrcRenumberNetwork*>(liveSide.get()),
                                        static_cast<TmrcRenumberNetwork*>(dbSide.get())}) {
    renumber->SetOldAddress("!" + oid);
    EXPECT_EQ(Outcome(*renumber), "completed") << renumber->ClassName();
  }
  // 17 is the new address that Renumber fills in.
  EXPECT_EQ(Sim->DbValue("!" + oid, "NetworkNumber"), "17");

  // Deleting counts as done also when the server has no such network.
  for (const char* number : {"17", "17"}) {
    auto del = OnNetwork<TmrcNetDelete>(Comm.get(), number);
    EXPECT_EQ(Outcome(*del), "completed");
  }
  TmrcNetList after(Comm.get());
  EXPECT_EQ(Outcome(after), "completed");
  EXPECT_EQ(after.Networks->Count(), 1);
}

TEST_F(NetworkCommands, CalculatorReadsTheFiguresOfTheNetwork) {
  Start("127.0.0.106");
  auto calculator = OnNetwork<TmrcCalculator>(Comm.get(), "254");
  EXPECT_EQ(Outcome(*calculator), "completed");
  EXPECT_EQ(calculator->Consumption, 120);
  EXPECT_EQ(calculator->Supply, 500);
  EXPECT_DOUBLE_EQ(calculator->Impedance, 350.5);
  EXPECT_EQ(calculator->UnitsCalculated, 4);
  EXPECT_EQ(calculator->UnitsNotCalculated, 0);
  // Everything after "Result:" is kept, the leading blank included.
  EXPECT_EQ(calculator->ResultText, " PASSED");

  // The server spells an infinite impedance "Inifinity".
  Answer("calculator test 254", {"[{id}] 300-Result: FAILED", "[{id}] 300-Consumption(mA)=120",
                                 "[{id}] 300-Supply(mA)=500", "[{id}] 300-Impedance(ohms)=Inifinity",
                                 "[{id}] 300-Units_Calculated=3.9", "[{id}] 300 Units_Not_Calculated=many"});
  auto infinite = OnNetwork<TmrcCalculator>(Comm.get(), "254");
  // Starts at 1, so that the 0 below proves the field was written and is not just its initial
  // value.
  infinite->Impedance = 1;
  EXPECT_EQ(Outcome(*infinite), "completed");
  EXPECT_EQ(infinite->Consumption, 120);
  EXPECT_EQ(infinite->Supply, 500);
  EXPECT_EQ(infinite->Impedance, 0);
  // The fraction is cut off, not rounded: 3.9 becomes 3. A text that is no number, such as "many"
  // in the next figure, reads as 0.
  EXPECT_EQ(infinite->UnitsCalculated, 3);
  EXPECT_EQ(infinite->UnitsNotCalculated, 0);
  EXPECT_EQ(infinite->ResultText, " FAILED");

  Answer("calculator test 254", {"[{id}] 300-Result: FAILED", "[{id}] 408 Operation failed: no supply"});
  auto failed = OnNetwork<TmrcCalculator>(Comm.get(), "254");
  // A result line that came earlier does not save the command when an error ends the reply.
  EXPECT_EQ(Outcome(*failed), "EMarloCommand: Calculator Failed");
  EXPECT_EQ(failed->Result, TmrcNetworkCommand::nrFailed);
}

// Most of these replies share the code 408, so the wording picks the exception. Result is 2 for
// the missing port and the two syntax errors and 0 for the others; it is the exception that tells
// the failures apart.
TEST_F(NetworkCommands, OpenFailuresEachRaiseTheirOwnException) {
  Start("127.0.0.107");
  struct Case {
    std::string Reply;
    std::string Outcome;
    uint8_t Result;
  };
  const Case cases[] = {
      {"408 Operation failed: Open failed: no such port COM9", "EMarloPortDoesntExist", 2},
      {"408 Operation failed: Proposed bridge unit is not a bridge device", "EProposedUnitIsNotABridge", 0},
      {"408 Operation failed: failure opening port 10001", "EKNINotAccessible", 0},
      {"408 Operation failed: Open failed: Unable to create bridge unit", "EUnableToCreateBridgeUnit", 0},
      {"408 Operation failed: Open failed: Not enough lines of MMI response", "ENetOpenMMIFailed", 0},
      {"408 Operation failed: Open failed: Network not found", "ENetworkNotFound", 0},
      {"408 Operation failed: Open failed: Bridge unit not found", "EBridgeNotFound", 0},
      {"408 Operation failed: Port In Use", "EMarloPortInUse", 0},
      {"408 Open failed: error opening streams: No match found for 5551234", "EKVTINotAccessible", 0},
      {"408 Open failed: error opening streams: REJECTED", "EKVTIAccessDenied", 0},
      {"401 Bad object or device ID", "EMarloCommand: Syntax Error", 2},
      {"400 Syntax Error", "EMarloCommand: Syntax Error", 2},
      // The reset failure stands alone: the port words in it test nothing else.
      {"408 Open failed: hif reset failed: timeout, port in use", "EMarloHIFFailedToReset", 0},
  };
  for (const auto& c : cases) {
    auto open = OnNetwork<TmrcNetOpen>(Comm.get(), "254");
    std::vector<std::string> progress;
    open->SetOnProgress([&](const std::string& Line) { progress.push_back(Line); });
    // Set up before the command runs, with a progress line first, so that the error arrives in the
    // middle of an opening already under way.
    Answer("net open 254", {"[{id}] 120-Opening interface COM1", "[{id}] " + c.Reply});
    EXPECT_EQ(Outcome(*open), c.Outcome) << c.Reply;
    EXPECT_EQ(open->Result, c.Result) << c.Reply;
    // The failing line reaches the callback too, although the command then raises.
    EXPECT_EQ(progress, (std::vector<std::string>{"120-Opening interface COM1", c.Reply}));
  }
}

TEST_F(NetworkCommands, ErrorRepliesOfTheOtherCommands) {
  Start("127.0.0.108");
  TMarloCommunicator* comm = Comm.get();
  struct Case {
    // Each case gets a new command, so no result of an earlier case can show through.
    std::function<std::unique_ptr<TMarloCommand>()> Make;
    std::string Text;
    std::string Reply;
    std::string Outcome;
  };
  // The same code means different things to different commands: a 408 completes "net delete" and
  // "net pingu" here, but raises for "net close" and "net flush" when something is in progress. A
  // 401 completes delete and flush. A 400 is a syntax error in each case that has one.
  const Case cases[] = {
      {On254<TmrcNetClose>(comm), "net close 254", "408 Another operation in progress",
       "EMarloNetFailedToCloseOperationInProgress: Syntax Error"},
      {On254<TmrcNetClose>(comm), "net close 254", "400 syntax error", "EMarloCommand: Syntax Error"},
      {On254<TmrcNetDelete>(comm), "net delete 254", "400 Syntax Error", "EMarloCommand: Syntax Error"},
      {On254<TmrcNetDelete>(comm), "net delete 254", "401 Network not found", "completed"},
      {On254<TmrcNetDelete>(comm), "net delete 254", "408 No network controller", "completed"},
      {On254<TmrcNetFlush>(comm), "net flush 254", "408 Flush failed, sync in progress",
       "EFlushFailedSyncInProgress"},
      {On254<TmrcNetFlush>(comm), "net flush 254", "401 Bad object", "completed"},
      {On254<TmrcNetPingU>(comm), "net pingu 254", "400 Syntax Error", "EMarloCommand: Syntax Error"},
      {On254<TmrcNetPingU>(comm), "net pingu 254", "408 Ping failed", "completed"},
      {On254<TmrcCalculator>(comm), "calculator test 254", "400 Syntax Error",
       "EMarloCommand: Syntax Error"},
  };
  for (const auto& c : cases) {
    auto command = c.Make();
    Answer(c.Text, {"[{id}] " + c.Reply});
    EXPECT_EQ(Outcome(*command), c.Outcome) << c.Text << " / " << c.Reply;
  }

  // "net delete" of a network the server does not know reports done.
  auto gone = OnNetwork<TmrcNetDelete>(comm, "254");
  Answer("net delete 254", {"[{id}] 401 Bad object or device ID"});
  EXPECT_EQ(Outcome(*gone), "completed");
  // The table above compares outcomes only; this also pins the result a caller reads.
  EXPECT_EQ(gone->Result, TmrcNetworkCommand::nrDone);

  // Only "200 ok" ends a renumbering; anything else waits for the time-out.
  auto rename = Renumber<TmrcNetRename>(comm);
  // Keeps the wait short in place of the default 20000. It holds because building the rename text
  // leaves the caller's time-out alone, as the first test shows.
  rename->SetTimeOut(500);
  Answer("net rename !0f3c 17", {"[{id}] 401 Bad object or device ID"});
  EXPECT_THROW(rename->CommandExecute(), EMarloCommandTimeOut);
}

TEST_F(NetworkCommands, ListWithoutNetworks) {
  Start("127.0.0.109");
  TmrcNetList list(Comm.get());
  Answer("net list", {"[{id}] 220 no networks found"});
  EXPECT_EQ(Outcome(list), "completed");
  // Having no networks still gives a list, an empty one, so a caller can count it without a
  // special case.
  ASSERT_TRUE(list.Networks);
  EXPECT_EQ(list.Networks->Count(), 0);
  TmrcNetListAll all(Comm.get());
  // The line with the dash and the last line with the blank both count as networks, whichever
  // project they belong to.
  Answer("net list_all", {"[{id}] 135-project=HOME network=254 State=ok interfaceState=running",
                          "[{id}] 135 project=OLD network=5 State=ok interfaceState=closed"});
  EXPECT_EQ(Outcome(all), "completed");
  EXPECT_EQ(all.Networks->Count(), 2);
}
