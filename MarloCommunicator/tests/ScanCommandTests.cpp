// The network scans: the texts the server reads, the progress a scan reports
// through its events while it runs, and how each ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandCaseSupport.h"
#include "Commands/MarloScanCommands.h"

namespace {

// Every event of a synchronisation, one line each, in order.
struct TSyncRecorder {
  // The handlers capture this, so the recorder has to stay where it was built: a copy or a move
  // would leave Sync calling into the old object. It must also outlive the last run of Sync, which
  // the tests meet by declaring it after the command and running nothing later.
  explicit TSyncRecorder(TmrcNetSync& Sync) {
    Sync.OnUnitCount = [this](TObject*, int32_t Count) { Events.push_back("count " + std::to_string(Count)); };
    Sync.OnUnitIndex = [this](TObject*, int32_t Index, int32_t Total) {
      Events.push_back("index " + std::to_string(Index) + "/" + std::to_string(Total));
    };
    Sync.OnUnitIdent = [this](TObject*, const std::string& Type, const std::string& Address,
                              const std::string& Version, const std::string& Serial) {
      // The closing bar makes an empty last field visible. A unit without a serial is recorded as
      // "ident Error 20 1.0 |", where the blank before the bar would otherwise be easy to miss.
      Events.push_back("ident " + Type + " " + Address + " " + Version + " " + Serial + "|");
    };
    Sync.OnUnravelRequired = [this](TObject*) { Events.push_back("unravel"); };
    Sync.OnFinished = [this](TObject*) { Events.push_back("finished"); };
  }
  std::vector<std::string> Events;
};

}  // namespace

// The commands get no communicator, so this test needs no simulator: it looks at the text each one
// builds and at its time-out before and after that.
TEST(ScanCommandTexts, TextsAndTimeOuts) {
  auto sync = std::make_unique<TmrcNetSync>(nullptr);
  sync->Network = "254";
  auto fast = std::make_unique<TmrcNetSync>(nullptr);
  fast->Network = "254";
  fast->SetDoFast(true);
  auto syncNew = std::make_unique<TmrcNetSyncNew>(nullptr);
  syncNew->Network = "254";
  auto syncNewOne = std::make_unique<TmrcNetSyncNew>(nullptr);
  syncNewOne->Network = "254";
  // Setting an address adds it as the last word, "net syncnew 254 16". The search above leaves
  // Address alone and its text ends at the network.
  syncNewOne->Address = 16;
  auto check = std::make_unique<TmrcNetCheckUnravel>(nullptr);
  check->Network = "!0f3c";
  // The count becomes the word before the closing 1, as in "!0f3c 5 1". Network is used as it
  // stands, so an object id fits there as well as a number.
  check->SetMMICount(5);
  auto single = std::make_unique<TmrcDoSingleUnravel>(nullptr);
  single->Network = "254";
  single->SetSingleAddress(12);
  struct Case {
    std::unique_ptr<TMarloCommand> Command;
    std::string Text;
    uint32_t Created;
    uint32_t WithText;  // 0 keeps the caller's time-out
  };
  // The pointers are moved into the table, so the variables above are empty from here on and the
  // commands may be reached through cases alone.
  Case cases[] = {
      {std::move(fast), "NET SYNC 254 fast 2", 65000, 0},
      {std::move(sync), "NET SYNC 254 2", 65000, 0},
      {std::move(syncNew), "net syncnew 254", 20000, 0},
      {std::move(syncNewOne), "net syncnew 254 16", 20000, 0},
      {std::move(check), "net check_unravel !0f3c 5 1", 20000, 0},
      {std::move(single), "DO 254 unravel 12", 20000, 360000},
  };
  for (auto& c : cases) {
    // This has to be read first, because SetTimeOut below overwrites the value the constructor
    // gave.
    EXPECT_EQ(c.Command->TimeOut, c.Created) << c.Text;
    // 42 differs from the time-outs in the table, so it shows whether building the text replaces
    // the caller's value. The single unravel goes from 42 to 360000, the other five stay at 42.
    c.Command->SetTimeOut(42);
    // Building the text is the step that may change the time-out, so it must come before the
    // second time-out check.
    EXPECT_EQ(TextOf(*c.Command), c.Text);
    EXPECT_EQ(c.Command->TimeOut, c.WithText ? c.WithText : 42u) << c.Text;
  }
}

class ScanCommands : public TCommandCaseTest {};

TEST_F(ScanCommands, SynchronisationReportsEveryUnit) {
  Start("127.0.0.118");
  // The flag has to be set before the scan runs. It is why unit 20 is expected with the type Error
  // and no serial, and why "unravel" closes the list.
  Sim->WithState([](marlosim::Installation& I) { I.FindProject("HOME")->Networks[254].Units[20].AddressError = true; });
  TmrcNetSync sync(Comm.get());
  sync.Network = "254";
  sync.SetDoFast(true);
  TSyncRecorder recorder(sync);
  EXPECT_EQ(Outcome(sync), "completed");
  EXPECT_EQ(LastCommand(), "NET SYNC 254 fast 2");
  EXPECT_EQ(sync.Result, TmrcNetSync::nsSynchronised);
  // The index counts positions, not addresses: unit 12 is index 2 of 4. Each index event comes
  // just before the ident of its unit. No "finished" is expected here; the next test gets it from
  // a "Scan Finished" line.
  EXPECT_EQ(recorder.Events, (std::vector<std::string>{
                                 "count 4",
                                 "index 1/4",
                                 "ident psu2 2 1.0 100.1|",
                                 "index 2/4",
                                 "ident padm4 12 1.4.92 12345.6789|",
                                 "index 3/4",
                                 "ident swtdn12 16 1.4 1600.2|",
                                 "index 4/4",
                                 "ident Error 20 1.0 |",
                                 "unravel",
                             }));
}

TEST_F(ScanCommands, SynchronisationLinesAndFailures) {
  Start("127.0.0.119");
  TmrcNetSync sync(Comm.get());
  sync.Network = "254";
  TSyncRecorder recorder(sync);
  // Six lines give five events. An error count of 0 adds nothing, while a count of 2 asks for an
  // unravel, with the words matched in either case. The type is lowered to "swtdn12", and the
  // serial stays text, so "00123" keeps its zeros.
  Answer("NET SYNC 254 2", {"[{id}] 120-Unit count: 12", "[{id}] 120-Synchronizing unit 3 of 12",
                            "[{id}] 120-address=12 type=SWTDN12 version=1.4 serial=00123",
                            "[{id}] 120-Unit error count: 0", "[{id}] 120-Unit Error Count: 2",
                            "[{id}] 120 Scan Finished"});
  EXPECT_EQ(Outcome(sync), "completed");
  EXPECT_EQ(sync.Result, TmrcNetSync::nsSynchronised);
  EXPECT_EQ(recorder.Events, (std::vector<std::string>{"count 12", "index 3/12", "ident swtdn12 12 1.4 00123|",
                                                       "unravel", "finished"}));

  struct Case {
    std::string Reply;
    std::string Outcome;
    uint8_t Result;
  };
  // A 120 line with a blank after the code is a last line, and its words decide the outcome: "Scan
  // Finished" above completed, while these two fail. The 408 row drops the server's reason, so
  // "stopped" does not reach the caller. Result is 2 for each failure and 1 for the completed run.
  const Case cases[] = {
      {"120 Sync Already In Progress on network 254", "ENetSyncAlreadyInProgress", 2},
      {"120 MMI failure", "EMarloCommand: MMI failure", 2},
      {"400 Syntax Error", "EMarloCommand: Syntax Error", 2},
      {"401 Bad Object or device ID", "EMarloCommand: Bad Object or Device ID", 2},
      {"408 Operation failed: stopped", "EMarloCommand: Sync Failed", 2},
      {"420 Access Denied", "EMarloCommand: Access Denied", 2},
      {"200 Synchronising bridge", "completed", 1},
  };
  // A new command for each reply keeps the Result of one case from passing for that of the next.
  for (const auto& c : cases) {
    TmrcNetSync failing(Comm.get());
    failing.Network = "254";
    Answer("NET SYNC 254 2", {"[{id}] " + c.Reply});
    EXPECT_EQ(Outcome(failing), c.Outcome) << c.Reply;
    EXPECT_EQ(failing.Result, c.Result) << c.Reply;
  }
}

TEST_F(ScanCommands, SearchForNewUnits) {
  Start("127.0.0.120");
  TmrcNetSyncNew search(Comm.get());
  search.Network = "254";
  std::vector<std::string> found;
  // The order differs from OnUnitIdent: the address comes first and is a number here, with the
  // type after it.
  search.SetOnGotNewUnit([&](TObject*, int32_t Address, const std::string& Type, const std::string& Version,
                             const std::string& Serial) {
    found.push_back(std::to_string(Address) + " " + Type + " " + Version + " " + Serial);
  });
  EXPECT_EQ(Outcome(search), "completed");
  EXPECT_EQ(found, (std::vector<std::string>{"16 swtdn12 1.4 1600.2"}));

  // Nothing new at an address is an answer, not a failure.
  found.clear();
  // The same command is run again with another address. The text is built anew for the run, as
  // LastCommand shows, and the handler stays attached.
  search.Address = 12;
  EXPECT_EQ(Outcome(search), "completed");
  EXPECT_EQ(LastCommand(), "net syncnew 254 12");
  EXPECT_TRUE(found.empty());

  // -1 means no address, so the text is "net syncnew 254" again and matches the canned reply
  // below. With 12 still set, the command would ask for something else.
  search.Address = -1;
  // Both the continued line "303-" and the last line "303 " report a unit. An address that is no
  // number, "x17", is read as 0 rather than failing the search, and the serial "{none}" is handed
  // on unchanged.
  Answer("net syncnew 254", {"[{id}] 303-New Unit Found address=16 type=SWTDN12 version=1.4 serial=00123",
                             "[{id}] 303 New Unit Found address=x17 type=PADM4 version=2.0 serial={none}"});
  EXPECT_EQ(Outcome(search), "completed");
  EXPECT_EQ(found, (std::vector<std::string>{"16 swtdn12 1.4 00123", "0 padm4 2.0 {none}"}));

  // The code 408 alone does not decide. Two wordings mean that nothing was found and complete the
  // search; another reason fails it with a fixed message that leaves out the server's words.
  const std::pair<std::string, std::string> cases[] = {
      {"408 Operation failed: No new units found", "completed"},
      {"408 Operation failed: Unit at given address not found", "completed"},
      {"408 Operation failed: Installation MMI failure", "EMarloCommand: net syncnew failed"},
  };
  for (const auto& [reply, outcome] : cases) {
    Answer("net syncnew 254", {"[{id}] " + reply});
    EXPECT_EQ(Outcome(search), outcome) << reply;
  }
}

TEST_F(ScanCommands, CheckForDuplicatedAddresses) {
  Start("127.0.0.121");
  TmrcNetCheckUnravel check(Comm.get());
  check.Network = "254";
  // Four is the number of units the synchronisation counts on this simulated network. It shows up
  // in the text as "254 4 1".
  check.SetMMICount(4);
  std::vector<std::string> partial;
  check.SetOnPartialUnravelResponse([&](const std::string& Line) { partial.push_back(Line); });
  EXPECT_EQ(Outcome(check), "completed");
  EXPECT_FALSE(check.HasDuplicates);
  // The handler gets the progress line with its code but without the id in brackets. The list is
  // not emptied for the second run, so it has to be compared here.
  EXPECT_EQ(partial, (std::vector<std::string>{"120-Collecting unit responses"}));

  // The same command is run again after two units are marked, so HasDuplicates must change from
  // false to true. The addresses come back as one text, ascending and parted by a comma and a
  // blank.
  Sim->WithState([](marlosim::Installation& I) {
    auto& units = I.FindProject("HOME")->Networks[254].Units;
    units[12].AddressError = units[20].AddressError = true;
  });
  EXPECT_EQ(Outcome(check), "completed");
  EXPECT_TRUE(check.HasDuplicates);
  EXPECT_EQ(check.Duplicates, "12, 20");

  // This reply has an exception type of its own, so a caller can tell too few responses from other
  // failures without reading a message.
  Answer("net check_unravel 254 4 1", {"[{id}] 408 Operation failed (Not enough lines of MMI response)"});
  EXPECT_EQ(Outcome(check), "EMMIFailed");
}

TEST_F(ScanCommands, SeparatingOneAddress) {
  Start("127.0.0.122");
  TmrcDoSingleUnravel unravel(Comm.get());
  unravel.Network = "254";
  unravel.SetSingleAddress(12);
  std::vector<std::string> messages;
  unravel.SetOnSingleUnravelMessage(
      [&](int32_t Address, const std::string& Message) { messages.push_back(std::to_string(Address) + ":" + Message); });
  EXPECT_EQ(Outcome(unravel), "completed");
  // Each message carries the address that was set. The run ends with an empty message, "12:", so a
  // handler must be ready for a text of no length.
  EXPECT_EQ(messages, (std::vector<std::string>{"12:Separating the units at address 12",
                                                "12:Units at address 12 separated", "12:"}));

  unravel.SetSingleAddress(99);
  EXPECT_EQ(Outcome(unravel), "EUnravelUnitNotFound: Unit not found");
  // The command did go out, so the missing unit was reported by the server and not by a check made
  // before sending.
  EXPECT_EQ(LastCommand(), "DO 254 unravel 99");

  // Any other last line ends the unravel at once with the server's words;
  // progress lines before it do not.
  unravel.SetSingleAddress(12);
  // The server's line is kept whole, code included, after "Unravel failed: ". The second case
  // shows that 401 is not by itself a missing unit: with "Network not found" it gives a plain
  // EMarloCommand, not EUnravelUnitNotFound.
  const std::pair<std::vector<std::string>, std::string> failures[] = {
      {{"[{id}] 408 Operation failed: bus fault"}, "EMarloCommand: Unravel failed: 408 Operation failed: bus fault"},
      {{"[{id}] 120-Separating", "[{id}] 401 Bad object or device ID: Network not found"},
       "EMarloCommand: Unravel failed: 401 Bad object or device ID: Network not found"},
  };
  for (const auto& [lines, outcome] : failures) {
    Answer("DO 254 unravel 12", lines);
    EXPECT_EQ(Outcome(unravel), outcome);
  }
}
