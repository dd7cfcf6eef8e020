// The project commands: the texts the server reads, a project's life against
// the simulator, and each command's reading of the server's error replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "CommandCaseSupport.h"
#include "Commands/MarloProjectCommands.h"

using namespace std::chrono_literals;

namespace {

// Tests the project commands from the text they send to the result they leave behind. Make and
// Factory build commands with their project names filled in; the tests then compare texts and
// time-outs without a connection, walk projects through their life on the simulator, or script
// replies with Answer. A command reports in two ways that are checked together: how it ended,
// which Outcome gives as a string, and its Result field. Start must come before a command is run.
template <class C>
std::unique_ptr<C> Make(TMarloCommunicator* Comm, const std::string& Project, const std::string& NewProject = "") {
  auto c = std::make_unique<C>(Comm);
  c->Project = Project;
  // Just the commands that have a second name, such as rename and copy, get it. For the others the
  // test is settled at compile time and the line vanishes; a NewProject passed for them is
  // silently ignored.
  if constexpr (requires { c->NewProject; }) c->NewProject = NewProject;
  return c;
}

template <class C>
std::function<std::unique_ptr<TmrcProjectCommand>()> Factory(TMarloCommunicator* Comm, const std::string& NewProject = "") {
  // Captures by value, so the name given to Factory may be a temporary. The communicator is copied
  // as a pointer and must still exist when the function is called; each call makes a new command
  // for HOME.
  return [=] { return std::unique_ptr<TmrcProjectCommand>(Make<C>(Comm, "HOME", NewProject)); };
}

}  // namespace

TEST(ProjectCommandTexts, TextsAndTimeOuts) {
  struct Case {
    std::unique_ptr<TMarloCommand> Command;
    std::string Text;
    uint32_t Created;   // the time-out when made
    uint32_t WithText;  // the time-out the text sets; 0 keeps the caller's
  };
  // Built outside the table because Test has to be set on the object first; it is moved in further
  // down.
  auto transformTest = Make<TmrcTransform>(nullptr, "HOME");
  transformTest->Test = true;
  Case cases[] = {
      {Make<TmrcProjectUse>(nullptr, "HOME"), "project use HOME", 20000, 8000},
      {std::make_unique<TmrcProjectDir>(nullptr), "project dir", 20000, 0},
      {Make<TmrcProjectNew>(nullptr, "HOME"), "project new HOME", 20000, 1000},
      {Make<TmrcProjectStart>(nullptr, "HOME"), "project start HOME", 20000, 1000},
      {Make<TmrcProjectStop>(nullptr, "HOME"), "project stop HOME", 20000, 1000},
      // Set when made, so the project agent can lengthen it.
      {Make<TmrcProjectLoad>(nullptr, "HOME"), "project load HOME", 8000, 0},
      {Make<TmrcProjectClose>(nullptr, "HOME"), "project close HOME", 20000, 1000},
      {Make<TmrcProjectSave>(nullptr, "HOME"), "project save HOME", 20000, 5000},
      {Make<TmrcProjectDelete>(nullptr, "HOME"), "project delete HOME", 20000, 1000},
      {Make<TmrcProjectRename>(nullptr, "HOME", "CABIN"), "project rename HOME CABIN", 20000, 1000},
      {Make<TmrcProjectCopy>(nullptr, "HOME", "CABIN"), "project copy HOME CABIN", 20000, 1000},
      {Make<TmrcTransform>(nullptr, "HOME"), "transform project HOME", 20000, 120000},
      {std::move(transformTest), "transform project --test HOME", 20000, 120000},
  };
  for (auto& c : cases) {
    // The value from construction has to be read before SetTimeOut. 42 then shows whether building
    // the text replaces the caller's time-out: project use turns it into 8000, while project dir
    // and project load leave it at 42.
    EXPECT_EQ(c.Command->TimeOut, c.Created) << c.Text;
    c.Command->SetTimeOut(42);
    EXPECT_EQ(TextOf(*c.Command), c.Text);
    EXPECT_EQ(c.Command->TimeOut, c.WithText ? c.WithText : 42u) << c.Text;
  }
}

class ProjectCommands : public TCommandCaseTest {};

TEST_F(ProjectCommands, ProjectLifeAgainstTheServer) {
  Start("127.0.0.100");
  TmrcProjectDir dir(Comm.get());
  EXPECT_EQ(Outcome(dir), "completed");
  EXPECT_EQ(dir.Result, TmrcProjectCommand::prDone);
  EXPECT_EQ(dir.Projects.Count(), 3);
  for (const char* name : {"system", "HOME", "OLD"}) EXPECT_GE(dir.Projects.IndexOf(name), 0) << name;

  auto use = Make<TmrcProjectUse>(Comm.get(), "OLD");
  // Sets a different project first, so that OLD afterwards can only come from the command. Its
  // completion updates the communicator's current project.
  Comm->SetCurrentProject("HOME");
  EXPECT_EQ(Outcome(*use), "completed");
  EXPECT_EQ(Comm->CurrentProject, "OLD");

  // A name that is taken is an answer the agent turns into its own message.
  auto taken = Make<TmrcProjectNew>(Comm.get(), "HOME");
  // "Completed" means that the server's answer was understood, not that a project was made; the
  // difference is in Result.
  EXPECT_EQ(Outcome(*taken), "completed");
  EXPECT_EQ(LastCommand(), "project new HOME");
  EXPECT_EQ(taken->Result, TmrcProjectCommand::prAlreadyExists);

  // The commands are all made up front but run in this order, and each works on what the earlier
  // ones left: CABIN is made, copied to SHED, and SHED is renamed BARN, which then goes through
  // the rest. Changing the order makes the later steps fail.
  const std::pair<std::unique_ptr<TmrcProjectCommand>, std::string> steps[] = {
      {Make<TmrcProjectNew>(Comm.get(), "CABIN"), "project new CABIN"},
      {Make<TmrcProjectCopy>(Comm.get(), "CABIN", "SHED"), "project copy CABIN SHED"},
      {Make<TmrcProjectRename>(Comm.get(), "SHED", "BARN"), "project rename SHED BARN"},
      {Make<TmrcProjectLoad>(Comm.get(), "BARN"), "project load BARN"},
      {Make<TmrcProjectStart>(Comm.get(), "BARN"), "project start BARN"},
      // Started already: still counts as started.
      {Make<TmrcProjectStart>(Comm.get(), "BARN"), "project start BARN"},
      {Make<TmrcProjectSave>(Comm.get(), "BARN"), "project save BARN"},
      {Make<TmrcProjectStop>(Comm.get(), "BARN"), "project stop BARN"},
      {Make<TmrcProjectClose>(Comm.get(), "BARN"), "project close BARN"},
      // Closed already: not open counts as stopped.
      {Make<TmrcProjectStop>(Comm.get(), "BARN"), "project stop BARN"},
      {Make<TmrcProjectDelete>(Comm.get(), "BARN"), "project delete BARN"},
  };
  for (const auto& [command, text] : steps) {
    EXPECT_EQ(Outcome(*command), "completed") << text;
    EXPECT_EQ(LastCommand(), text);
    EXPECT_EQ(command->Result, TmrcProjectCommand::prDone) << text;
  }
  // CABIN was the source of the copy and stays. SHED went with the rename and BARN with the
  // delete, so their counts add up to 0.
  const auto names = Sim->ProjectNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "CABIN"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "BARN") + std::count(names.begin(), names.end(), "SHED"), 0);
  // Deleting the project must also remove its tag file; the doubled backslash is a single one in
  // the path.
  EXPECT_FALSE(Sim->FileData("tag\\BARN.XML").has_value());
}

TEST_F(ProjectCommands, UpgradeOfAnOldProject) {
  Start("127.0.0.101");
  auto load = Make<TmrcProjectLoad>(Comm.get(), "OLD");
  // Written out instead of using Outcome, because the project name travels in a field of the
  // exception that the outcome string does not show.
  try {
    load->CommandExecute();
    FAIL() << "an old project loaded";
  } catch (const ETransformProjectRequired& e) {
    EXPECT_EQ(e.Message, "Project must be upgraded before it can be used");
    EXPECT_EQ(e.ProjectName, "OLD");
  }

  // With Test set the command asks whether an upgrade is needed and changes nothing: the real
  // transform below is still required.
  auto test = Make<TmrcTransform>(Comm.get(), "OLD");
  test->Test = true;
  EXPECT_EQ(Outcome(*test), "completed");
  EXPECT_EQ(LastCommand(), "transform project --test OLD");
  EXPECT_TRUE(test->TransformRequired);

  EXPECT_TRUE(TransformProject("OLD", Comm.get()));
  EXPECT_EQ(LastCommand(), "transform project OLD");

  // The same object runs a second time, so TransformRequired has to be reset by the run and must
  // not keep the earlier true.
  EXPECT_EQ(Outcome(*test), "completed");
  EXPECT_FALSE(test->TransformRequired);
  // The load that raised before is repeated with the same object, and after the upgrade it
  // completes: a failure does not use a command up.
  EXPECT_EQ(Outcome(*load), "completed");
}

TEST_F(ProjectCommands, ServerRepliesGiveTheResultOrTheFailure) {
  Start("127.0.0.102");
  struct Case {
    std::function<std::unique_ptr<TmrcProjectCommand>()> Make;
    std::string Text;
    std::vector<std::string> Reply;
    std::string Outcome;
    // 1 goes with success and 3 with a name that is taken. Failures leave 2 or 0, depending on the
    // rule that raised them, so 0 does not mean that all went well.
    uint8_t Result;
  };
  TMarloCommunicator* comm = Comm.get();
  // The text decides as much as the code: on a start, 408 with "Project not closed" completes,
  // while another 408 raises. Upper and lower case make no difference, as "SYNTAX ERROR" and
  // "Already Exists" show. Save turns each refusal into a message of its own, and passes on the
  // server's reason just for 408.
  const Case cases[] = {
      {Factory<TmrcProjectNew>(comm), "project new HOME", {"[{id}] 401 Project HOME already exists"}, "completed", 3},
      {Factory<TmrcProjectCopy>(comm, "A"), "project copy HOME A", {"[{id}] 401 Project A Already Exists"}, "completed", 3},
      {Factory<TmrcProjectRename>(comm, "A"), "project rename HOME A", {"[{id}] 400 SYNTAX ERROR"}, "EMarloCommand: Syntax Error", 2},
      {Factory<TmrcProjectUse>(comm), "project use HOME", {"[{id}] 400 Syntax error: project use"}, "EMarloCommand: Syntax Error", 2},
      {Factory<TmrcProjectLoad>(comm), "project load HOME",
       {"[{id}] 408 Operation failed: Project load failed: disk"}, "EProjectFailedToLoad: Project Failed to Load", 0},
      {Factory<TmrcProjectLoad>(comm), "project load HOME",
       {"[{id}] 408 Operation failed: Perform a transform project on HOME"},
       "ETransformProjectRequired: Project must be upgraded before it can be used", 0},
      {Factory<TmrcProjectStart>(comm), "project start HOME", {"[{id}] 408 Operation failed: no database"}, "EMarloProjectFailedToStart", 0},
      {Factory<TmrcProjectStart>(comm), "project start HOME", {"[{id}] 408 Project not closed"}, "completed", 1},
      {Factory<TmrcProjectStop>(comm), "project stop HOME",
       {"[{id}] 408 Operation failed: Project not found: HOME"}, "EMarloCommand: Project not found", 2},
      {Factory<TmrcProjectClose>(comm), "project close HOME",
       {"[{id}] 408 Operation failed: Project not found: HOME"}, "EMarloCommand: Project not found", 2},
      {Factory<TmrcProjectClose>(comm), "project close HOME", {"[{id}] 400 Syntax Error"}, "EMarloCommand: Syntax Error", 2},
      {Factory<TmrcProjectDelete>(comm), "project delete HOME", {"[{id}] 400 syntax error"}, "EMarloCommand: Syntax Error", 2},
      {Factory<TmrcProjectSave>(comm), "project save HOME", {"[{id}] 200 saved"}, "completed", 1},
      {Factory<TmrcProjectSave>(comm), "project save HOME",
       {"[{id}] 401 Bad object"}, "EMarloCommand: Unable to save project. Bad Object or Device ID.", 2},
      {Factory<TmrcProjectSave>(comm), "project save HOME",
       {"[{id}] 408 Operation failed: disk full"}, "EMarloCommand: Unable to save project. Operation failed: disk full", 2},
      {Factory<TmrcProjectSave>(comm), "project save HOME",
       {"[{id}] 420 Access denied"}, "EMarloCommand: Unable to save project. Access Denied.", 2},
      {Factory<TmrcProjectSave>(comm), "project save HOME", {"[{id}] 466 Project save failed"}, "EMarloCommand: Unable to save project.", 2},
      {Factory<TmrcProjectSave>(comm), "project save HOME",
       {"[{id}] 999 what"}, "EMarloCommand: Unexpected response from Marlo Server", 0},
  };
  for (const auto& c : cases) {
    auto command = c.Make();
    Answer(c.Text, c.Reply);
    EXPECT_EQ(Outcome(*command), c.Outcome) << c.Text << " / " << c.Reply[0];
    // Checked after an exception too, so the commands must store Result before they raise.
    EXPECT_EQ(command->Result, c.Result) << c.Text << " / " << c.Reply[0];
  }

  // The project list: one line per project, or none at all.
  TmrcProjectDir dir(comm);
  // The name is what follows the first equals sign, so the second one in A=B belongs to the name.
  Answer("project dir", {"[{id}] 123-project=HOME", "[{id}] 123 project=A=B"});
  EXPECT_EQ(Outcome(dir), "completed");
  EXPECT_EQ(dir.Projects.Text(), "HOME\r\nA=B\r\n");
  Answer("project dir", {"[{id}] 124 no projects"});
  TmrcProjectDir none(comm);
  EXPECT_EQ(Outcome(none), "completed");
  EXPECT_EQ(none.Projects.Count(), 0);
  EXPECT_EQ(none.Result, TmrcProjectCommand::prNone);
}

TEST_F(ProjectCommands, TransformRepliesTakeTheFirstRuleThatHolds) {
  Start("127.0.0.103");
  struct Case {
    std::vector<std::string> Reply;
    std::string Outcome;
    bool Required;
  };
  // Both 199 replies share a code, so the words tell "match" from "upgrade needed". The 408 line
  // also contains "Transform from 1.2 to 1.4" but must fail: the error rule has to be tried before
  // the one that looks for these words, or a broken transform would read as required.
  const Case cases[] = {
      {{"[{id}] 199 DBVersions match"}, "completed", false},
      {{"[{id}] 199 Transform from 1.2 to 1.4"}, "completed", true},
      {{"[{id}] 200 OK"}, "completed", false},
      {{"[{id}] 401 Bad object or device ID"}, "EErrorTransformFailed", false},
      {{"[{id}] 408 Operation failed: Transform from 1.2 to 1.4 broke"}, "EErrorTransformFailed", false},
      {{"[{id}] 402 Operation not supported"}, "EErrorTransformFailed", false},
      {{"[{id}] 405 Transform failed"}, "EErrorTransformFailed", false},
      {{"[{id}] 420 Access denied: Insufficient access level"}, "EMarloCommand: Insufficient access", false},
  };
  for (const auto& c : cases) {
    TmrcTransform transform(Comm.get());
    transform.Project = "HOME";
    transform.Test = true;
    Answer("transform project --test HOME", c.Reply);
    EXPECT_EQ(Outcome(transform), c.Outcome) << c.Reply[0];
    EXPECT_EQ(transform.TransformRequired, c.Required) << c.Reply[0];
  }
  // Only a server that stays silent makes the routine say false; a failure
  // reaches the caller.
  Answer("transform project HOME", {"[{id}] 405 Transform failed"});
  // The routine sends the line without --test, so the script has to match that text.
  EXPECT_THROW(TransformProject("HOME", Comm.get()), EErrorTransformFailed);
}

TEST_F(ProjectCommands, UnrecognisedReplyWaitsForTheShortTimeOut) {
  Start("127.0.0.104");
  // Building the text of a delete sets the time-out to 1000, as the table of texts shows.
  auto deleting = Make<TmrcProjectDelete>(Comm.get(), "system");
  const auto start = std::chrono::steady_clock::now();
  // The server refuses to delete the installation's own project with a code no rule knows.
  EXPECT_THROW(deleting->CommandExecute(), EMarloCommandTimeOut);
  // 3000 leaves room for a slow machine above that 1000, yet is far below the 20000 a command
  // starts with; if the text stopped setting its time-out, this check would fail.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
  // A time-out leaves the result untouched, so it can be told apart from a refusal that a rule
  // recognised.
  EXPECT_EQ(deleting->Result, TmrcProjectCommand::prNone);
}
