// The project database commands against the simulator: values, records,
// copies, the database save, XML documents, live sets and folder listings,
// with the server's error replies.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "Commands/DatabaseCommands.h"
#include "Commands/TmrcGeneric.h"
#include "SimFixture.h"

using namespace std::chrono_literals;

namespace {

// Drives the database command objects through a real connection to the simulator and checks the
// text they send, the values they take from replies and the errors they raise. A test calls Start
// first, because that loads this project, connects and makes HOME the active project. Some
// commands then get the simulator's own answer from the loaded records; for the rest, Answer
// scripts the reply to the next matching command. Outcome turns a run into one string, so tables
// can pair a server reply with the expected ending.
const char* const HomeFixture = R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 1 tag="Kitchen"
unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen
)";

// Runs the command and folds its return value or its exception into one comparable string. A
// refused command reads like "EMarloCommand: Syntax Error"; an exception without a message gives
// the class name alone, with no colon.
std::string Outcome(TMarloCommand& Command) {
  try {
    return Command.CommandExecute() == TMarloCommand::ceCompleted ? "completed" : "not completed";
  } catch (const Exception& e) {
    return e.Message.empty() ? e.ClassName() : e.ClassName() + ": " + e.Message;
  }
}

class DatabaseCommands : public TSimTest {
protected:
  // Returns void because ASSERT_EQ leaves the function it stands in by a plain return. The fixture
  // is loaded before connecting, so HOME exists when it is selected below.
  void Start(const std::string& Address) {
    StartSim(Address);
    Sim->LoadFixtureText(HomeFixture);
    ConnectOrFail(true);
    TmrcGeneric use(Comm.get());
    use.CommandTextToSend = "project use HOME";
    ASSERT_EQ(use.CommandExecute(), TMarloCommand::ceCompleted);
  }
  // Scripts the reply to one command. Hooks are cleared first so that an override left from an
  // earlier step cannot answer in its place. The count of 1 uses the script up with the first
  // match; later commands get the simulator's own answer again.
  void Answer(const std::string& Pattern, std::vector<std::string> Lines) {
    Sim->ClearHooks();
    Sim->OverrideReply(Pattern, std::move(Lines), 1);
  }
};

}  // namespace

TEST_F(DatabaseCommands, ValuesAreWrittenAndRead) {
  Start("127.0.0.90");
  const std::string unit = "!" + Sim->Oid("//HOME/254/p/12");
  // An empty OID would leave the bare "!", and every path built from it below would address
  // nothing.
  ASSERT_NE(unit, "!");

  TmrcDBSet set(Comm.get());
  set.Path = unit + "/TagName";
  set.Value = "Kitchen light";
  EXPECT_EQ(Outcome(set), "completed");
  EXPECT_EQ(set.Result, dbrDone);
  EXPECT_EQ(set.TimeOut, 28000u);
  // Looks into the simulator's data directly, so the write is proven without relying on TmrcDBGet.
  EXPECT_EQ(Sim->DbValue("//HOME/254/p/12", "TagName"), "Kitchen light");

  TmrcDBGet get(Comm.get());
  get.Path = unit + "/TagName";
  EXPECT_EQ(Outcome(get), "completed");
  EXPECT_EQ(get.Value, "Kitchen light");
  EXPECT_EQ(get.Result, dbrDone);
  EXPECT_EQ(get.TimeOut, 8000u);

  // Two rows share code 401, and the text after it decides: "Object is null" gives dbrNull, a
  // missing element gives dbrFailed, and both throw. The messages are the command's own wording,
  // not the server's, so "Element TagX not found." becomes "Element Not Found". The first row also
  // shows that blanks around the value are dropped.
  const std::vector<std::tuple<std::string, std::string, uint8_t>> getReplies = {
      {"342 TagName= Kitchen light ", "completed", dbrDone},
      {"401 Bad object or device ID: Object is null", "EMarloCommand: Object is null", dbrNull},
      {"401 Bad object or device ID: Element TagX not found.", "EMarloCommand: Element Not Found", dbrFailed},
      {"400 Syntax error", "EMarloCommand: Syntax Error", dbrFailed},
  };
  for (const auto& [reply, outcome, result] : getReplies) {
    Answer("^dbget ", {"[{id}] " + reply});
    TmrcDBGet g(Comm.get());
    g.Path = "!12345/TagName";
    EXPECT_EQ(Outcome(g), outcome) << reply;
    EXPECT_EQ(g.Result, result) << reply;
    if (result == dbrDone) {
      EXPECT_EQ(g.Value, "Kitchen light");
    }
  }

  // A 401 "Unit not found" on a write counts as completed with dbrDone, unlike a 401 on a read;
  // the other codes throw and leave dbrFailed.
  const std::vector<std::tuple<std::string, std::string, uint8_t>> setReplies = {
      {"401 Bad object or device ID: Unit not found", "completed", dbrDone},
      {"400 Syntax Error", "EMarloCommand: Syntax Error", dbrFailed},
      {"440 No project", "EMarloCommand: No project to perform this operation on", dbrFailed},
      {"446 Invalid attribute", "EMarloCommand: Invalid Attribute", dbrFailed},
  };
  for (const auto& [reply, outcome, result] : setReplies) {
    Answer("^dbset ", {"[{id}] " + reply});
    TmrcDBSet s(Comm.get());
    s.Path = "!12345/Address";
    s.Value = "12";
    EXPECT_EQ(Outcome(s), outcome) << reply;
    EXPECT_EQ(s.Result, result) << reply;
  }
}

TEST_F(DatabaseCommands, RecordsAreAddedDeletedAndCopied) {
  Start("127.0.0.91");
  TmrcDBAdd add(Comm.get());
  add.Path = "!" + Sim->Oid("//HOME/254/56");
  add.Name = "Group";
  EXPECT_EQ(Outcome(add), "completed");
  EXPECT_EQ(add.Result, dbrDone);
  EXPECT_FALSE(add.NewOID.empty());
  // The bracket closes the command id that precedes the text on the wire. The OID is matched
  // loosely because the simulator assigns it.
  EXPECT_TRUE(Sim->WaitForLine(R"(\]DBAdd ![^ ]+ Group$)", 1s));

  TmrcDBDelete del(Comm.get());
  // Deleting through NewOID shows that the returned id really addresses the new record; the second
  // delete then has to find it gone.
  del.Path = "!" + add.NewOID;
  EXPECT_EQ(Outcome(del), "completed");
  TmrcDBDelete again(Comm.get());
  again.Path = "!" + add.NewOID;
  again.TimeOut = 3000;
  EXPECT_EQ(Outcome(again), "EMarloCommand: Element not found");

  // A plain 200 completes the add without supplying an id, so completion alone does not mean that
  // NewOID is filled.
  const std::vector<std::tuple<std::string, std::string, std::string>> addReplies = {
      {"301 OID= 98765 ", "completed", "98765"},
      {"200 OK", "completed", ""},
      {"400 Syntax Error", "EMarloCommand: Syntax Error", ""},
      {"401 Bad object or device ID: Object is null", "EMarloCommand: Object is null", ""},
  };
  for (const auto& [reply, outcome, oid] : addReplies) {
    Answer("^DBAdd ", {"[{id}] " + reply});
    TmrcDBAdd a(Comm.get());
    a.Path = "HOME";
    a.Name = "Network";
    EXPECT_EQ(Outcome(a), outcome) << reply;
    EXPECT_EQ(a.NewOID, oid) << reply;
  }

  // A 408 has its own exception class and carries the server's text from just after the colon. The
  // blank there is kept, which is why two blanks follow "EMarloDBCopyFailed:". Syntax errors are
  // recognised in either case, and an OID need not be a number.
  const std::vector<std::tuple<std::string, std::string, std::string>> copyReplies = {
      {"301 OID=abc-123", "completed", "abc-123"},
      {"200 OK", "completed", ""},
      {"408 Operation failed: Unit 12 exists", "EMarloDBCopyFailed:  Unit 12 exists", ""},
      {"401 Bad object or device ID", "EMarloCommand: Unit not found", ""},
      {"400 Syntax Error", "EMarloCommand: Syntax Error", ""},
      {"400 syntax error", "EMarloCommand: Syntax Error", ""},
  };
  for (const auto& [reply, outcome, oid] : copyReplies) {
    Answer("^dbcopy ", {"[{id}] " + reply});
    TmrcDBCopy c(Comm.get());
    c.Source = "!1";
    c.Destination = "//HOME/253";
    EXPECT_EQ(Outcome(c), outcome) << reply;
    EXPECT_EQ(c.NewOID, oid) << reply;
  }
  EXPECT_TRUE(Sim->WaitForLine(R"(\]dbcopy !1 //HOME/253$)", 1s));
}

TEST_F(DatabaseCommands, DatabaseSave) {
  Start("127.0.0.92");
  TmrcDBSave save(Comm.get());
  EXPECT_EQ(Outcome(save), "completed");
  EXPECT_EQ(save.TimeOut, 1000u);

  // An unexpected code is reported with the whole reply quoted, code included. Code 440 is worded
  // differently here than for dbset, since each command has its own message for it.
  const std::vector<std::pair<std::string, std::string>> replies = {
      {"500 Internal", "EMarloCommand: Unknown Response Received \"500 Internal\""},
      {"440 No tag database", "EMarloCommand: There is no tag database to perform this operation on"},
      {"441 Validation", "EMarloCommand: Could not save database (Validation Error)"},
  };
  for (const auto& [reply, outcome] : replies) {
    Answer("^dbSave", {"[{id}] " + reply});
    TmrcDBSave s(Comm.get());
    EXPECT_EQ(Outcome(s), outcome) << reply;
  }
}

TEST_F(DatabaseCommands, XmlDocumentsAreJoined) {
  Start("127.0.0.93");
  TmrcDBGetXML project(Comm.get());
  project.Path = "//HOME/Installation/Project";
  EXPECT_EQ(Outcome(project), "completed");
  EXPECT_NE(project.XML.find("Kitchen"), std::string::npos);

  // "347-" announces more lines and "347 " ends the reply. The pieces are joined with nothing
  // between them.
  Answer("^dbgetxml ", {"[{id}] 347-<Network>", "[{id}] 347 </Network>"});
  TmrcDBGetXML piece(Comm.get());
  piece.Path = "!1";
  // Text from before the run must not survive: this command replaces XML rather than adding to it.
  piece.XML = "left over";
  EXPECT_EQ(Outcome(piece), "completed");
  EXPECT_EQ(piece.XML, "<Network></Network>");

  // The tree document of a second run follows the first.
  TmrcTreeXML tree(Comm.get());
  tree.Network = "254";
  Answer("^TreeXML 254$", {"[{id}] 347-<Tree>", "[{id}] 347 </Tree>"});
  EXPECT_EQ(Outcome(tree), "completed");
  Answer("^TreeXML 254$", {"[{id}] 347 <Tree/>"});
  EXPECT_EQ(Outcome(tree), "completed");
  // Unlike TmrcDBGetXML, this command keeps what XML already held, so reusing one object
  // accumulates documents.
  EXPECT_EQ(tree.XML, "<Tree></Tree><Tree/>");
}

// A reply of about 10 MB, as many short lines, as a few long ones and as one
// line near the length limit, arrives whole and in order in XML, and is held
// there only: Results keeps each line's code.
TEST_F(DatabaseCommands, LargeRepliesArriveWhole) {
  Start("127.0.34.128");
  struct Case {
    size_t Lines;
    size_t LineLength;
  };
  // The texts total 10, 9 and 10 million characters. The single line of 10,000,000 plus its id and
  // code stays under the 10,485,750 character line limit.
  for (const Case c : {Case{10000, 1000}, Case{3, 3 * 1000 * 1000}, Case{1, 10 * 1000 * 1000}}) {
    std::vector<std::string> reply;
    std::string expected;
    expected.reserve(c.Lines * c.LineLength);
    for (size_t i = 0; i < c.Lines; ++i) {
      // Each line differs, so a lost or repeated line shows.
      std::string text = std::to_string(i) + ":";
      text.resize(c.LineLength, char('a' + i % 26));
      expected += text;
      // Only the last line has a blank after the code, which ends the reply; a one-line reply has
      // just that form.
      reply.push_back("[{id}] 347" + std::string(i + 1 < c.Lines ? "-" : " ") + text);
    }
    Answer("^dbgetxml ", std::move(reply));
    TmrcDBGetXML get(Comm.get());
    get.Path = "!1";
    ASSERT_EQ(Outcome(get), "completed") << c.Lines << " lines";
    // Compared inside EXPECT_TRUE so that a failure prints the sizes and not two texts of 10 MB.
    EXPECT_TRUE(get.XML == expected) << c.Lines << " lines: " << get.XML.size() << " characters";
    ASSERT_EQ(get.Results.Count(), int(c.Lines));
    EXPECT_EQ(get.Results[0], "347" + std::string(c.Lines > 1 ? "-" : " "));
    EXPECT_EQ(get.Results[get.Results.Count() - 1], "347 ");
  }
}

TEST_F(DatabaseCommands, LiveSetsNetworksAndFolders) {
  Start("127.0.0.94");
  Answer("^set ", {"[{id}] 200 ok"});
  TmrcSet set(Comm.get());
  // The object name carries the attribute as well; the value is appended after a blank, giving
  // "set !1 autosync no".
  set.SetObjectName("!1 autosync");
  set.SetValue("no");
  EXPECT_EQ(Outcome(set), "completed");
  EXPECT_EQ(set.Result, dbrDone);
  EXPECT_TRUE(Sim->WaitForLine(R"(\]set !1 autosync no$)", 1s));

  TmrcNetLoadDB load(Comm.get());
  EXPECT_EQ(Outcome(load), "completed");
  TmrcNetworkSave save(Comm.get());
  EXPECT_EQ(Outcome(save), "completed");
  // A project without a network controller has nothing to save, and this 408 counts as completed.
  Answer("^net save db", {"[{id}] 408 no network controller for this project"});
  TmrcNetworkSave none(Comm.get());
  EXPECT_EQ(Outcome(none), "completed");

  // Only the quoted file names reach Files; the sizes are left out.
  Answer("^file dir ", {"[{id}] 305-file=\"a.bmp\" size=10", "[{id}] 305 file=\"b.bmp\" size=20"});
  TmrcFileDir dir(Comm.get());
  dir.Path = "tag";
  EXPECT_EQ(Outcome(dir), "completed");
  EXPECT_EQ(dir.Result, dbrDone);
  ASSERT_EQ(dir.Files.Count(), 2);
  EXPECT_EQ(dir.Files.Strings(0), "a.bmp");
  EXPECT_EQ(dir.Files.Strings(1), "b.bmp");

  // An empty folder is a normal result, dbrNone, and does not throw. For 408 the server's text
  // becomes the message, while 420 and 400 give fixed wording.
  const std::vector<std::tuple<std::string, std::string, uint8_t>> replies = {
      {"304 no files", "completed", dbrNone},
      {"408 Operation failed: no such folder", "EMarloCommand: Operation failed: no such folder", dbrFailed},
      {"420 Access denied", "EMarloCommand: Access Denied", dbrFailed},
      {"400 Syntax Error", "EMarloCommand: Syntax Error", dbrFailed},
  };
  for (const auto& [reply, outcome, result] : replies) {
    Answer("^file dir ", {"[{id}] " + reply});
    TmrcFileDir d(Comm.get());
    d.Path = "tag";
    EXPECT_EQ(Outcome(d), outcome) << reply;
    EXPECT_EQ(d.Result, result) << reply;
  }
}

TEST_F(DatabaseCommands, TextsFromRepliesAreCutAt255Characters) {
  Start("127.0.3.192");
  const std::string longText(300, 'x');
  const std::string cut(255, 'x');
  // A character of several bytes counts once and is never split.
  const std::string umlauts = std::string(254, 'x') + "\u00FC\u00FC";
  // 254 letters and two umlauts make 256 characters, so one umlaut goes. Cutting at 255 bytes
  // would split the first one instead.
  const std::string umlautsCut = std::string(254, 'x') + "\u00FC";

  for (const auto& [reply, value] : std::vector<std::pair<std::string, std::string>>{
           {"342 TagName=" + longText, cut}, {"342 TagName=" + umlauts, umlautsCut}}) {
    Answer("^dbget ", {"[{id}] " + reply});
    TmrcDBGet get(Comm.get());
    get.Path = "!1/TagName";
    EXPECT_EQ(Outcome(get), "completed");
    EXPECT_EQ(get.Value, value);
  }

  Answer("^DBAdd ", {"[{id}] 301 OID=" + longText});
  TmrcDBAdd add(Comm.get());
  add.Path = "HOME";
  add.Name = "Network";
  EXPECT_EQ(Outcome(add), "completed");
  EXPECT_EQ(add.NewOID, cut);

  // The 255 characters count the exception's message alone; the class name in front is added by
  // Outcome. No blank follows the colon in this 408, so only one appears in the result.
  for (const auto& [reply, outcome, oid] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"301 OID=" + longText, "completed", cut},
           {"408 Operation failed:" + longText, "EMarloDBCopyFailed: " + cut, ""}}) {
    Answer("^dbcopy ", {"[{id}] " + reply});
    TmrcDBCopy copy(Comm.get());
    copy.Source = "!1";
    copy.Destination = "//HOME/253";
    EXPECT_EQ(Outcome(copy), outcome);
    EXPECT_EQ(copy.NewOID, oid);
  }

  // The words "operation failed" stand beyond the 255th character, and the command still fails
  // with the server's text, cut to length.
  Answer("^file dir ", {"[{id}] 408 " + longText + " operation failed"});
  TmrcFileDir failedDir(Comm.get());
  failedDir.Path = "tag";
  EXPECT_EQ(Outcome(failedDir), "EMarloCommand: " + cut);

  // Only 255 characters are looked at for the closing quote.
  Answer("^file dir ", {"[{id}] 305 file=\"" + longText + "\" size=1"});
  TmrcFileDir dir(Comm.get());
  dir.Path = "tag";
  EXPECT_EQ(Outcome(dir), "completed");
  // The closing quote comes after 300 characters and is not found, yet the entry is kept with a
  // shortened name, not dropped.
  ASSERT_EQ(dir.Files.Count(), 1);
  EXPECT_EQ(dir.Files.Strings(0), cut);
}
