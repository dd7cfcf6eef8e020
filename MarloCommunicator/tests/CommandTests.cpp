// The command line protocol: identifiers, reply continuation, time-out with
// its stop line, cancellation, refused texts and reply parsing.
#include <gtest/gtest.h>

#include <chrono>

#include "Commands/MarloCommand.h"
#include "Commands/DatabaseCommands.h"
#include "Commands/MarloCoreCommands.h"
#include "Commands/MarloParameterText.h"
#include "Commands/MarloNetworkCommands.h"
#include "Commands/MarloProjectCommands.h"
#include "Commands/MarloStatusCommands.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "Commands/QVA_MarloStringRoutines.h"
#include "Commands/TmrcGeneric.h"
#include "SimFixture.h"

using namespace std::chrono_literals;

// Exercises the command text protocol at two levels: the plain tests call the parsing and string
// helpers directly, and the CommandWire tests run real command objects against the simulator. A
// wire test starts the simulator on a loopback address, connects, and usually installs a hook that
// replaces or drops a reply. It then executes a command and judges it by its return value or
// exception, its results and the lines the simulator received. A hook has to be in place before
// the command is executed, and one given a count of 1 serves a single command. "{id}" in a
// scripted reply stands for the identifier of the command being answered.
TEST(ReplyLine, ParsesIdentifierCodeSeparatorAndText) {
  // Response is the line without its identifier and the blank after it; Text additionally loses
  // the code and the separator.
  struct Case {
    std::string Line;
    int32_t Id;
    int32_t Code;
    bool Final;
    std::string Text;
    std::string Response;
  };
  // The character behind the code decides Final: a hyphen announces more lines, a blank or the end
  // of the line closes the reply. "[5] 200-OK" therefore gives code 200, Final false and text
  // "OK". A code that is no number is not refused but counts as 0, so "abc def" still yields the
  // text "def".
  const Case cases[] = {
      {"[5] 200 OK", 5, 200, true, "OK", "200 OK"},
      {"[5] 200-OK", 5, 200, false, "OK", "200-OK"},
      {"[5] 200", 5, 200, true, "", "200"},
      {"[17] 300-first part", 17, 300, false, "first part", "300-first part"},
      {"[17] 300 last part", 17, 300, true, "last part", "300 last part"},
      {"[9] abc def", 9, 0, true, "def", "abc def"},
      {"[9] ", 9, 0, true, "", ""},
  };
  for (const auto& c : cases) {
    int32_t id = 0;
    TCommandResponse r;
    ASSERT_TRUE(ParseReplyLine(c.Line, id, r)) << c.Line;
    EXPECT_EQ(id, c.Id) << c.Line;
    EXPECT_EQ(r.Code, c.Code) << c.Line;
    EXPECT_EQ(r.Final, c.Final) << c.Line;
    EXPECT_EQ(r.Text(), c.Text) << c.Line;
    EXPECT_EQ(r.Response, c.Response) << c.Line;
  }
}

// A reply line is held once on its way from the socket to the command: the
// parsed response takes over the line's storage.
TEST(ReplyLine, KeepsTheStorageOfTheLineItWasGiven) {
  // The line must be far longer than a string's internal buffer. A short string is copied even
  // when it is moved, and comparing addresses would then prove nothing.
  std::string line = "[7] 347-" + std::string(100000, 'x');
  const char* storage = line.data();
  int32_t id = 0;
  TCommandResponse r;
  ASSERT_TRUE(ParseReplyLine(std::move(line), id, r));
  EXPECT_EQ(id, 7);
  // The same address shows that "[7] " was removed by shifting the rest down inside the buffer,
  // without a second allocation.
  EXPECT_EQ(r.Response.data(), storage);
  // Text() points into Response, four characters in, just behind "347-"; it therefore stays valid
  // no longer than the response itself.
  EXPECT_EQ(r.Text().data(), storage + 4);
  EXPECT_EQ(r.Text().size(), 100000u);
}

TEST(ParameterLine, NameValueAndCleanedValue) {
  struct Case {
    std::string Line, Name, Value;
  };
  // The first equals sign divides name and value, so "315-A=b=c" gives "A" and "b=c". Without one
  // the name is empty and the whole text becomes the value. Blanks and tabs are cut from the end
  // of the value but kept at its start, which is why " Hall light" keeps its leading blank.
  const Case cases[] = {
      {"315-Level=128", "Level", "128"},
      {"[4] 315 UnitName= Hall light \t", "UnitName", " Hall light"},
      {"  315-Empty=", "Empty", ""},
      {"315-NoEquals", "", "NoEquals"},
      {"315", "", ""},
      {"315-A=b=c", "A", "b=c"},
      // Only a leading identifier is cut off; a "]" in the value stays.
      {"315-Label=Hall [east]", "Label", "Hall [east]"},
      {"[4] 315-Range=a]b", "Range", "a]b"},
  };
  for (const auto& c : cases) {
    // Both views start with a value no case expects, so a result that is left unwritten for an
    // empty name or value shows up as "old".
    std::string_view name = "old", value = "old";
    SplitParameterLine(c.Line, name, value);
    EXPECT_EQ(name, c.Name) << c.Line;
    EXPECT_EQ(value, c.Value) << c.Line;
  }
  // With false, characters that are not allowed are dropped and the text goes on behind them, then
  // blanks at both ends are cut; 0x7f is kept. The literal is written in pieces because a hex
  // escape swallows the hex digits that follow it: "\x01a" would be a single character.
  EXPECT_EQ(RemoveIllegalCharsFromString(" \x01" "a\x80" "b c\x7f ", false), "ab c\x7f");
  // With true, the text ends at the first illegal character behind the start, so " cd" is lost
  // here instead of being joined to "ab".
  EXPECT_EQ(RemoveIllegalCharsFromString("ab\xff cd", true), "ab");
  EXPECT_EQ(RemoveIllegalCharsFromString("   ", true), "");
  EXPECT_EQ(RemoveIllegalCharsFromString("  plain value \xff\x01 rest", true), "plain value");
  EXPECT_EQ(RemoveIllegalCharsFromString(" tab\tinside ", false), "tabinside");
}

// A line that does not start with a bracket is answered with false, which leaves the caller free
// to skip it. A line that starts with one claims to be a reply, so an unreadable identifier raises
// instead.
TEST(ReplyLine, IgnoresBannersAndRefusesMalformedIdentifiers) {
  int32_t id = 0;
  TCommandResponse r;
  EXPECT_FALSE(ParseReplyLine("Marlo server ready", id, r));
  EXPECT_FALSE(ParseReplyLine("", id, r));
  // Each message quotes the whole line. "[5]" has a readable identifier but no blank after the
  // bracket, so it counts as badly terminated, not as a bad identifier.
  const std::pair<std::string, std::string> bad[] = {
      {"[x] 200 OK", "Invalid reponse from server [Bad Command ID] = [x] 200 OK"},
      {"[] 200 OK", "Invalid reponse from server [Bad Command ID] = [] 200 OK"},
      {"[12 200 OK", "Invalid reponse from server [Bad Command ID] = [12 200 OK"},
      {"[5]200 OK", "Invalid reponse from server [Incorrectly terminated command ID] = [5]200 OK"},
      {"[5]", "Invalid reponse from server [Incorrectly terminated command ID] = [5]"},
  };
  for (const auto& [line, message] : bad) {
    try {
      ParseReplyLine(line, id, r);
      ADD_FAILURE() << line << " was accepted";
    } catch (const EThreadedSocketException& e) {
      EXPECT_EQ(e.Message, message);
    }
  }
}

// The optional third text must match as well, behind the first one. Nothing is trimmed before
// comparing, so a single leading blank makes " 200 OK" fail against "200".
TEST(MarloCommand, HasResponseIsACaseSensitivePrefixTest) {
  EXPECT_TRUE(TMarloCommand::HasResponse("200 OK", "200"));
  EXPECT_TRUE(TMarloCommand::HasResponse("300 a=b", "300 ", "a="));
  EXPECT_FALSE(TMarloCommand::HasResponse("300 a=b", "300 ", "c="));
  EXPECT_FALSE(TMarloCommand::HasResponse("200 ok", "200 OK"));
  EXPECT_FALSE(TMarloCommand::HasResponse(" 200 OK", "200"));
}

// Identifiers are counted for the whole process, so the first command's is
// seen only in a process of its own: the check runs in a fresh run of this
// program, whichever tests ran before it here.
TEST(CommandWireFirst, FirstCommandCarriesIdentifierTwoAndIdentifiersOnlyGrow) {
  // The threadsafe style starts the program anew for the death test. A mere fork would inherit the
  // identifier counter as the earlier tests left it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The inner block ends the communicator, the simulator and the registry folders before std::exit
  // is reached, because std::exit does not destroy local objects.
  EXPECT_EXIT(
      {
        int code = 1;
        {
          TMainThread::Instance().BindToCurrentThread();
          TScopedRegistryFolders registry;
          marlosim::Options o;
          o.Address = "127.0.0.53";
          marlosim::Server sim(o);
          sim.Start();
          auto comm = TMarloCommunicator::Create(o.Address);
          comm->UseTLS = true;
          if (comm->Connect(/*SkipVersionCheck=*/true) == TMarloCommunicator::crConnected) {
            TmrcNoop noop(comm.get());
            // The pattern is a regular expression, hence the escaped brackets; the line on the
            // wire reads "&4[2]noop".
            const bool first = noop.CommandExecute() == TMarloCommand::ceCompleted &&
                               sim.WaitForLine("^&4\\[2\\]noop$", 2000ms).has_value();
            // The same object executed again goes out under a new, larger identifier.
            const bool again = noop.CommandExecute() == TMarloCommand::ceCompleted &&
                               sim.WaitForLine("^&4\\[3\\]noop$", 2000ms).has_value() && noop.CommandID == 3;
            // The exit code tells the failures apart: 1 remains when no connection was made, 2
            // means that it was made but an identifier or a result was wrong.
            code = first && again ? 0 : 2;
          }
          comm.reset();
          sim.Stop();
          TMainThread::Instance().ProcessMessages();
        }
        std::exit(code);
      },
      ::testing::ExitedWithCode(0), "");
}

// A time-out tells the user what the program was doing in words: the verb
// and, where it names the operation, its first argument; case as the
// server takes it; a verb the table lacks is named as it was sent.
TEST(CommandOperation, ALineIsDescribedByItsVerb) {
  // Blanks before the verb and a tab behind it are accepted, and arguments such as the project
  // name do not change the words. An empty line has no verb to quote and gets a text of its own.
  const struct {
    const char* Line;
    const char* Words;
  } cases[] = {
      {"project dir", "reading the list of projects"},
      {"project use HOME", "making the project the active one"},
      {"NET SYNC 254 fast 2", "synchronising a network"},
      {"DBAdd //HOME/254 Application", "adding to the project's database"},
      {"pp save S1 network", "saving a unit's programming"},
      {"get //HOME/254/12 NetVoltage", "reading a value from the bus"},
      {"  dbgetxml\t//HOME/Installation", "reading the project's records"},
      {"frobnicate //HOME", "running the command \"frobnicate\""},
      {"", "waiting for the server"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandOperationText(c.Line), c.Words) << c.Line;
}

class CommandWire : public TSimTest {};

TEST_F(CommandWire, NonFinalLineKeepsTheCommandWaitingUntilTheFinalOne) {
  StartSim("127.0.0.54");
  ConnectOrFail();
  Sim->OverrideReply("^noop$", {"[{id}] 200-OK"}, 1);
  TmrcNoop waiting(Comm.get());
  // A short bound, because the time-out is the expected outcome here: it proves that "200-OK" did
  // not end the command although its code means success.
  waiting.SetTimeOut(500);
  try {
    waiting.CommandExecute();
    FAIL() << "a 200-OK line ended the noop";
  } catch (const EMarloCommandTimeOut& e) {
    // The message is the command's class name followed by the lines received so far, each with its
    // line end.
    EXPECT_EQ(e.Message, "TmrcNoop200-OK\r\n");
    EXPECT_EQ(e.Operation, "checking that the server answers");
    // One line did arrive, so this time-out is not one of a server that said nothing.
    EXPECT_FALSE(e.Silent);
  }

  Sim->OverrideReply("^noop$", {"[{id}] 200-OK", "[{id}] 200 OK"}, 1);
  TmrcNoop done(Comm.get());
  EXPECT_EQ(done.CommandExecute(), TMarloCommand::ceCompleted);
  // The line before the final one is kept too, in the order of arrival and without the identifier.
  ASSERT_EQ(done.Results.Count(), 2);
  EXPECT_EQ(done.Results[0], "200-OK");
  EXPECT_EQ(done.Results[1], "200 OK");
}

TEST_F(CommandWire, SilentServerTimesOutWithAStopLine) {
  StartSim("127.0.0.55");
  ConnectOrFail();
  Sim->DropReply("^noop$");
  TmrcNoop noop(Comm.get());
  noop.SetTimeOut(500);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(noop.CommandExecute(), EMarloCommandTimeOut);
  const auto took = std::chrono::steady_clock::now() - start;
  // The lower bound shows that the command waited its full time, the upper one leaves two seconds
  // of slack for a busy machine.
  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 2500ms);
  EXPECT_EQ(noop.State, TMarloCommand::csFailed);
  // The stop line names the abandoned command by its identifier, so the server can tell which one
  // to end, and gives the bound that was exceeded as the reason.
  EXPECT_TRUE(Sim->WaitForLine("^STOP " + std::to_string(noop.CommandID) + " # Exceeded timeout of 500ms$", 2000ms));

  // The connection stays usable and the late identifier finds nobody.
  Sim->ClearHooks();
  // This command sends the same text as the one before, so the hook that drops the reply must be
  // gone by now.
  TmrcNoop next(Comm.get());
  EXPECT_EQ(next.CommandExecute(), TMarloCommand::ceCompleted);
}

TEST_F(CommandWire, OnWaitClearingContinueCancelsWithAStopLine) {
  StartSim("127.0.0.56");
  ConnectOrFail();
  // A line with a hyphen keeps the command waiting, which gives the OnWait handler its chance to
  // run.
  Sim->OverrideReply("^long job$", {"[{id}] 120-working"}, 1);
  TmrcGeneric job(Comm.get());
  job.CommandTextToSend = "long job";
  int calls = 0;
  // Continue is passed by reference; clearing it ends the wait. The command then returns
  // ceNotCompleted instead of raising, and the handler is not asked a second time.
  job.OnWait = [&](TObject*, bool& Continue) {
    ++calls;
    Continue = false;
  };
  EXPECT_EQ(job.CommandExecute(), TMarloCommand::ceNotCompleted);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(job.LastError, "Cancelled in OnWait handler");
  EXPECT_TRUE(Sim->WaitForLine("^STOP " + std::to_string(job.CommandID) + " # Cancelled in OnWait handler$", 2000ms));
}

TEST_F(CommandWire, TextWithLineBreakOrNulIsNeverSent) {
  StartSim("127.0.0.57");
  ConnectOrFail(true);
  // The third text needs its length of 13 (4 + 1 + 8). Built from the literal alone it would end
  // at the NUL and be a valid "noop".
  const std::string texts[] = {"noop\r\nshutdown", "noop\nconfirm", std::string("noop\0shutdown", 13), "noop\r"};
  for (const auto& text : texts) {
    TmrcGeneric c(Comm.get());
    c.CommandTextToSend = text;
    EXPECT_THROW(c.CommandExecute(), EMarloCommandInvalidText);
  }
  // This command also marks the end of the traffic: it uses the same connection, so a refused text
  // that had gone out would have been received before it was answered.
  TmrcGeneric ok(Comm.get());
  ok.CommandTextToSend = "noop";
  EXPECT_EQ(ok.CommandExecute(), TMarloCommand::ceCompleted);
  for (const auto& l : Sim->ReceivedLines()) {
    EXPECT_EQ(l.Text.find("shutdown"), std::string::npos);
    EXPECT_EQ(l.Text.find("confirm"), std::string::npos);
  }
}

TEST_F(CommandWire, ANameThatIsNoSingleArgumentIsRefusedBeforeSending) {
  StartSim("127.0.3.130");
  ConnectOrFail(true);
  // The names hold a blank, a semicolon, a tab, nothing at all and a line break. Each would change
  // how the command line is divided, or leave an argument out.
  const std::string bad[] = {"A2 noop", "x;shutdown", "a\tb", "", "id\r\n"};
  // Expects the command to raise before anything is sent, and the message to quote the offending
  // argument in full so that the user can find it.
  auto refused = [](TMarloCommand& Command, const std::string& Name) {
    try {
      Command.CommandExecute();
      ADD_FAILURE() << "sent with \"" << Name << "\"";
    } catch (const EMarloCommandInvalidText& e) {
      EXPECT_NE(e.Message.find("\"" + Name + "\""), std::string::npos) << e.Message;
    }
  };
  for (const std::string& name : bad) {
    // Adds the name to failures reported inside the lambda, which would otherwise look the same
    // for each round.
    SCOPED_TRACE(name);
    TmrcProjectLoad load(Comm.get());
    load.Project = name;
    refused(load, name);
    TmrcDBGetXML xml(Comm.get());
    // The prefix turns the names into object identifiers. The empty name becomes a lone "!", an
    // identifier without content, which must be refused as well.
    xml.Path = "!" + name;
    refused(xml, "!" + name);
    TmrcGet get(Comm.get());
    get.ObjectName = "!" + name;
    get.Parameter = "state";
    refused(get, "!" + name);
    TmrcNetOpen open(Comm.get());
    open.Network = "!" + name;
    refused(open, "!" + name);
  }
  // Paths of the units' reads that hold a blank or an empty identifier.
  TmrcppQuickGet quick(Comm.get());
  quick.UnitPath = "!x y z";
  quick.SetParameterToGet("Application");
  refused(quick, "!x y z");
  // Here the empty identifier stands at the end of a path, in its middle and alone, so looking at
  // the last part would not be enough.
  for (const std::string path : {"///!", "//HOME/!/Address", "!"}) {
    TmrcGet get(Comm.get());
    get.ObjectName = path;
    get.Parameter = "State";
    refused(get, path);
    TmrcGetNamedParameter named(Comm.get());
    named.ObjectPath = path;
    named.ParameterName = "Current";
    refused(named, path);
  }
  // An identifier made up for an object the server has not stored yet.
  TmrcDBGetXML placeholder(Comm.get());
  placeholder.Path = "!BLANK11/Installation/Project";
  refused(placeholder, "!BLANK11/Installation/Project");
  for (const auto& l : Sim->ReceivedLines()) {
    EXPECT_EQ(l.Text.find("project load"), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find("dbgetxml"), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find("get !"), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find("net open"), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find("quickget"), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find("Current"), std::string::npos) << l.Text;
    EXPECT_EQ(l.Text.find("get ///"), std::string::npos) << l.Text;
  }
  // A well-formed read still works on the same connection, so the refusals above concern their
  // arguments and did no harm to the link.
  TmrcGet ok(Comm.get());
  ok.ObjectName = "marlo";
  ok.Parameter = "version";
  EXPECT_EQ(ok.CommandExecute(), TMarloCommand::ceCompleted);
}

TEST_F(CommandWire, NoWaitSendsWithoutReadingTheReply) {
  StartSim("127.0.0.50");
  ConnectOrFail(true);
  TmrcGeneric c(Comm.get());
  c.CommandTextToSend = "noop";
  c.NoWait = true;
  c.SetTimeOut(100);
  EXPECT_EQ(c.CommandExecute(), TMarloCommand::ceSentNoWait);
  EXPECT_TRUE(Sim->WaitForLine("\\]noop$", 2000ms));
  // The reply is not waited for, so nothing is stored even though the server received the command.
  EXPECT_EQ(c.Results.Count(), 0);

  // Lines queued in the same instant leave in queue order.
  Sim->ClearReceivedLines();
  TmrcGeneric first(Comm.get()), second(Comm.get());
  first.CommandTextToSend = "identify on 254/$FB/1";
  second.CommandTextToSend = "identify off 254/$FB/1";
  first.NoWait = second.NoWait = true;
  first.CommandExecute();
  second.CommandExecute();
  // Waiting for the second line is enough: if the order holds, the first one has been recorded by
  // then.
  ASSERT_TRUE(Sim->WaitForLine("identify off", 2000ms));
  EXPECT_EQ(Sim->ReceivedCommands(), (std::vector<std::string>{"identify on 254/$FB/1", "identify off 254/$FB/1"}));
}

TEST_F(CommandWire, GetReadsTheValueAndMapsServerErrors) {
  StartSim("127.0.0.58");
  ConnectOrFail(true);
  // The value is sent with a blank on either side, and Value must come out as "128" with both
  // removed.
  Sim->OverrideReply("^get 254/56 Level$", {"[{id}] 300 254/56 Level= 128 "}, 1);
  TmrcGet get(Comm.get());
  get.ObjectName = "254/56";
  get.Parameter = "Level";
  EXPECT_EQ(get.CommandExecute(), TMarloCommand::ceCompleted);
  EXPECT_EQ(get.Value, "128");

  struct Case {
    std::string Reply;
    TClass Expected;
  };
  // The wording of the reply selects the exception class, not the code: 404 alone leads to three
  // different classes here. Upper and lower case make no difference.
  const Case cases[] = {
      {"[{id}] 404 parameter level NOT FOUND", EmrcGetParameterNotFound::StaticClass()},
      {"[{id}] 404 Network not found", EmrcGetNetworkNotFound::StaticClass()},
      {"[{id}] 404 Unit not found", EmrcGetUnitNotFound::StaticClass()},
      {"[{id}] 400 Bad application address", EmrcGetApplicationNotFound::StaticClass()},
      {"[{id}] 400 Syntax Error", EmrcGetSyntaxError::StaticClass()},
      {"[{id}] 400 Bad object", EmrcGetBadObject::StaticClass()},
      // A later match replaces an earlier one.
      {"[{id}] 404 Unit not found, Bad object", EmrcGetBadObject::StaticClass()},
      // Other spellings of the same errors end the read as well.
      {"[{id}] 400 Syntax error", EmrcGetSyntaxError::StaticClass()},
      {"[{id}] 400 SYNTAX ERROR: get", EmrcGetSyntaxError::StaticClass()},
      {"[{id}] 404 network NOT found", EmrcGetNetworkNotFound::StaticClass()},
      {"[{id}] 404 Unit Not Found", EmrcGetUnitNotFound::StaticClass()},
      {"[{id}] 400 bad application address", EmrcGetApplicationNotFound::StaticClass()},
      {"[{id}] 401 Bad Object or device ID", EmrcGetBadObject::StaticClass()},
  };
  for (const auto& c : cases) {
    Sim->OverrideReply("^get 254/56 Level$", {c.Reply}, 1);
    TmrcGet failing(Comm.get());
    failing.ObjectName = "254/56";
    failing.Parameter = "Level";
    // An error reply missed would wait out this bound and fail as a time-out.
    failing.TimeOut = 5000;
    try {
      failing.CommandExecute();
      ADD_FAILURE() << c.Reply << " did not fail";
    } catch (const EmrcGet& e) {
      // The exact class is compared because the handler accepts the base class and everything
      // derived from it.
      EXPECT_EQ(e.ClassType(), c.Expected) << c.Reply << " raised " << e.ClassName();
      // LastError is built as class name, blank and message; nothing behind the blank means that
      // these exceptions carry no message.
      EXPECT_EQ(failing.LastError, e.ClassName() + " ");
    }
  }
}

TEST_F(CommandWire, MalformedReplyAbortsTheWaitInWordsAndTheConnectionIsMadeAgain) {
  StartSim("127.0.0.59");
  ConnectOrFail();
  // The identifier "x" belongs to no command, so the line cannot be handed to the waiting one as
  // its reply. The wait has to be ended by the failing connection.
  Sim->OverrideReply("^noop$", {"[x] 200 OK"}, 1);
  TmrcNoop noop(Comm.get());
  const auto start = std::chrono::steady_clock::now();
  try {
    noop.CommandExecute();
    FAIL() << "a malformed reply went unnoticed";
  } catch (const EThreadedSocketException& e) {
    EXPECT_NE(e.Message.find("cannot read"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("Bad Command ID"), std::string::npos) << e.Message;
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5000ms);
  // Searching backwards from position 0 makes this a test of the beginning, so the quoted line
  // behind it does not matter.
  EXPECT_EQ(noop.LastError.rfind("EThreadedSocketException The server sent a line", 0), 0u) << noop.LastError;

  // The connection that read it was closed instead of letting every later
  // command time out, and made again by itself: the site stays connected
  // and the next command goes through.
  EXPECT_TRUE(Comm->GetConnected());
  EXPECT_TRUE(Comm->GetConnectionAdministrator()->GetConnected());
  TmrcNoop after(Comm.get());
  EXPECT_EQ(after.CommandExecute(), TMarloCommand::ceCompleted);
  // Connecting the site again after a disconnect works without a new program.
  Comm->Disconnect();
  ConnectOrFail();
  TmrcNoop again(Comm.get());
  EXPECT_EQ(again.CommandExecute(), TMarloCommand::ceCompleted);
}

TEST_F(CommandWire, ACommandWhoseFinalLineCameWithARefusedLineIsReportedByItsFinalLine) {
  StartSim("127.0.117.10");
  ConnectOrFail();
  // Each reply goes out in one write, so the client reads its lines together.
  struct Case {
    std::string Reply;
    std::string Outcome;  // "completed", or what the command raised
    std::string NewOID;
  };
  // The line end inside a reply makes two protocol lines out of one write. The refused line stands
  // once before the final line and otherwise behind it, so the outcome must not depend on their
  // order.
  const Case cases[] = {
      {"[{id}] 301 OID=4711\r\n[x] 200 OK", "completed", "4711"},
      {"[x] 200 OK\r\n[{id}] 301 OID=4712", "completed", "4712"},
      {"[{id}] 301 OID=4713\r\n[{id}x 200 OK", "completed", "4713"},
      // The command's own failure is what the user is told.
      {"[{id}] 400 Syntax Error\r\n[x] 200 OK", "EMarloCommand: Syntax Error", ""},
      // Without its final line the command has not ended: the refused line
      // is what stopped it.
      {"[{id}] 120-working\r\n[x] 200 OK", "EThreadedSocketException", ""},
  };
  for (const auto& c : cases) {
    // A connect of its own each: the connection is made again by itself only
    // so many times between two connects.
    Comm->Disconnect();
    ConnectOrFail();
    Sim->OverrideReply("^DBAdd ", {c.Reply}, 1);
    TmrcDBAdd add(Comm.get());
    add.Path = "HOME";
    add.Name = "Network";
    add.TimeOut = 5000;
    std::string outcome;
    try {
      outcome = add.CommandExecute() == TMarloCommand::ceCompleted ? "completed" : "not completed";
    } catch (const EThreadedSocketException& e) {
      // Only the class is recorded, since the message quotes the refused line; the words that
      // matter are checked separately.
      outcome = e.ClassName();
      EXPECT_NE(e.Message.find("cannot read"), std::string::npos) << e.Message;
    } catch (const Exception& e) {
      outcome = e.ClassName() + ": " + e.Message;
    }
    EXPECT_EQ(outcome, c.Outcome) << c.Reply;
    // The identifier comes from the final 301 line. It must be there even though the connection
    // failed over the neighbouring line, and stay empty where the command itself failed.
    EXPECT_EQ(add.NewOID, c.NewOID) << c.Reply;
    // The connection closed over the refused line is made again by itself.
    EXPECT_TRUE(TMainThread::Instance().ProcessMessagesUntil(
        [&] { return Comm->GetConnectionAdministrator()->GetConnected(); }, 5000ms, 10ms))
        << c.Reply;
    // The wait above has to come first: a command that already has its final line can return while
    // the connection is still down.
    TmrcNoop after(Comm.get());
    after.TimeOut = 5000;
    EXPECT_EQ(after.CommandExecute(), TMarloCommand::ceCompleted) << c.Reply;
  }
}

// A separator at the start or next to another one yields an empty piece, one at the end does not:
// ",a" gives two pieces, and "a,b," gives two as well.
TEST(MarloStringRoutines, SplitKeepsInnerEmptyPiecesButNotAnEmptyLastOne) {
  EXPECT_EQ(Split("a,b,,c", ","), (TSplitArray{"a", "b", "", "c"}));
  EXPECT_EQ(Split("a,b,", ","), (TSplitArray{"a", "b"}));
  EXPECT_EQ(Split(",a", ","), (TSplitArray{"", "a"}));
  EXPECT_EQ(Split("a::b", "::"), (TSplitArray{"a", "b"}));
  // An empty text has no pieces at all, not a single empty one.
  EXPECT_EQ(Split("", ","), TSplitArray{});
  EXPECT_DOUBLE_EQ(MarloStrToFloat("12.5"), 12.5);
  // Text that is not entirely a number with a decimal point gives 0, not the part that could be
  // read (12). A caller cannot tell this from a real zero.
  EXPECT_DOUBLE_EQ(MarloStrToFloat("12,5"), 0);
  EXPECT_DOUBLE_EQ(MarloStrToFloat("volts"), 0);
}
