// The project agent against the simulator, and the rewrite of the server's
// project XML into the framework's form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaughtExceptionTestSupport.h"
#include "Commands/MarloProjectCommands.h"
#include "CoreAgentSimSupport.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_TProjectMarloAgent.h"

using coreagents::TCoreAgentSimTest;
using Lines = std::vector<std::string>;

namespace {

// HOME is closed, so the agent has to load it before use, while OFFICE is loaded already. Network
// 254 carries the nested data, down to level 3 of group 1, and network 253 has no applications.
// The tests look these names and numbers up, so a change here has to be followed there.
const char* const TwoProjects = R"(
project HOME status=closed
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 1 tag="Kitchen" level=0
level 3 tag="Level 3" value=3
group 2 tag="Lounge"
network 253 tag="Garage" itype=KNI iaddr=192.168.1.20
project OFFICE status=loaded
)";

class ProjectAgent : public TCoreAgentSimTest {};

}  // namespace

// ---------------------------------------------------------------------------
// Rewriting the project XML

TEST(ProjectXml, WrapsEveryMemberInItsCollection) {
  // Each case gives the whole expected output, not a part of it. Every wrapped member gets a
  // collection element of its own: two neighbouring Network elements come out as two Networks
  // elements with one member each, not as one with two.
  struct TCase {
    const char* Input;
    const char* Expected;
  } cases[] = {
      // Declaration, outer element and anything after the project are dropped.
      {"<?xml version=\"1.0\"?><Reply>junk<Project><TagName>HOME</TagName></Project>trailer</Reply>",
       "<Project><TagName>HOME</TagName></Project>"},
      {"<Project><Network><OID>n1</OID></Network><Network><OID>n2</OID></Network></Project>",
       "<Project><Networks><Network><OID>n1</OID></Network></Networks>"
       "<Networks><Network><OID>n2</OID></Network></Networks></Project>"},
      {"<Project><Group><Level Value=\"3\"><TagName>L</TagName></Level></Group></Project>",
       "<Project><Groups><Group><Levels><Level Value=\"3\"><TagName>L</TagName></Level></Levels>"
       "</Group></Groups></Project>"},
      {"<Project><Unit><ProgramBlock Id=\"1\"/><ProgramBlock Id=\"2\"/></Unit></Project>",
       "<Project><Units><Unit><ProgramBlocks><ProgramBlock Id=\"1\"/></ProgramBlocks>"
       "<ProgramBlocks><ProgramBlock Id=\"2\"/></ProgramBlocks></Unit></Units></Project>"},
      {"<Project><Application><Device><Channel><Output><NetVar/></Output></Channel></Device></Application></Project>",
       "<Project><Applications><Application><Devices><Device><Channels><Channel><Outputs><Output><NetVar/>"
       "</Output></Outputs></Channel></Channels></Device></Devices></Application></Applications></Project>"},
      {"<Project><NetVar>x</NetVar></Project>", "<Project><NetVars><NetVar>x</NetVar></NetVars></Project>"},
      // Tags are compared exactly: another case or an attribute is left alone.
      {"<Project><network><Unit Kind=\"a\"></Unit></network></Project>",
       "<Project><network><Unit Kind=\"a\"></Unit></Units></network></Project>"},
      // A second <Project> starts the output again.
      {"<Project>a<Project>b</Project>", "<Project>b</Project>"},
      // Without </Project> the result is what was written; a tag cut off by
      // the end of the input is lost.
      {"<Project><Unit><TagName>K</TagName", "<Project><Units><Unit><TagName>K"},
      {"no project at all", "no project at all"},
      {"", ""},
  };
  // The cases have no names, so a failure prints the input that caused it.
  for (const auto& c : cases) EXPECT_EQ(TProjectMarloAgent::PreprocessXML(c.Input), c.Expected) << c.Input;
}

// The replacement works on the text between tags and inside tags alike. A tag that holds the byte
// is written with the blank in its place and gets no collection around it.
TEST(ProjectXml, TurnsByte255IntoABlank) {
  // The literal is split after \xFF because a hex escape takes in all hex digits that follow, and
  // the B of the text would become part of it.
  const std::string input = "<Project><TagName>A\xFF" "B</TagName><Net\xFFwork></Net\xFFwork></Project>";
  EXPECT_EQ(TProjectMarloAgent::PreprocessXML(input),
            "<Project><TagName>A B</TagName><Net work></Net work></Project>");
  // Also in a tag that holds a "<", and after the output starts again.
  EXPECT_EQ(TProjectMarloAgent::PreprocessXML("\xFF<Project>\xFF<Project>\xFF<a<b\xFF>\xFF</Project>\xFF"),
            "<Project> <a<b > </Project>");
}

TEST(ProjectXml, LongTagsAndManySmallMembersAreWrittenWhole) {
  // A tag far longer than the working buffer the server's format suggests.
  const std::string longTag = "<ProgramBlock Data=\"" + std::string(5000, 'A') + "\"/>";
  // A self-closed tag is a whole member, so the opening and the closing collection element are
  // both written around it. The 5000 characters of the attribute must come through uncut.
  EXPECT_EQ(TProjectMarloAgent::PreprocessXML("<Project>" + longTag + "</Project>"),
            "<Project><ProgramBlocks>" + longTag + "</ProgramBlocks></Project>");

  // Wrapping small members needs far more than a quarter more room.
  std::string input = "<Project>", expected = "<Project>";
  // Each pair of 13 characters grows to 28, so 2000 of them turn about 26000 characters into about
  // 56000. An output sized from the length of the input with a small reserve would be too short.
  for (int i = 0; i < 2000; ++i) {
    input += "<Unit></Unit>";
    expected += "<Units><Unit></Unit></Units>";
  }
  input += "</Project>";
  expected += "</Project>";
  std::string out;
  // This overload hands the result back through its last parameter; the test calls it with null as
  // the first argument.
  TProjectMarloAgent::PreprocessXML(nullptr, input, out);
  EXPECT_EQ(out, expected);
}

// ---------------------------------------------------------------------------
// Against the simulator

TEST_F(ProjectAgent, SetActiveLoadsAnInactiveProjectFirst) {
  // Each test of this class starts its simulator on a loopback address of its own.
  StartSim("127.0.0.153", TwoProjects);
  TProject* home = AddProject("HOME");
  TProject* office = AddProject("OFFICE");
  // OFFICE is only marked active in the model, and the command list below shows that this sends
  // nothing. It gives the switch to HOME a flag to clear.
  office->SetActiveProject(true);

  // A closed project must be loaded before the server accepts it as the one in use. Afterwards the
  // model's flags and the communicator's current project have to agree with the server.
  home->StorageLoad({"SetActive"});
  EXPECT_EQ(Commands(), (Lines{"project load HOME", "project use HOME"}));
  EXPECT_TRUE(home->Active);
  EXPECT_FALSE(office->Active);
  EXPECT_EQ(WorkSpace->Communicator->CurrentProject, "HOME");

  // The received lines add up over the test, so they are cleared before each step whose commands
  // are compared.
  Sim->ClearReceivedLines();
  // HOME is loaded by now, so the load is left out and only the use is sent.
  home->StorageLoad({"SetActive"});
  EXPECT_EQ(Commands(), (Lines{"project use HOME"}));

  // A project the server cannot load stays inactive.
  TProject* missing = AddProject("NOWHERE");
  // The active flag may move only after the server has gone along. The failure therefore has to
  // leave HOME active as well as NOWHERE inactive.
  EXPECT_ANY_THROW(missing->StorageLoad({"SetActive"}));
  EXPECT_FALSE(missing->Active);
  EXPECT_TRUE(home->Active);
}

TEST_F(ProjectAgent, NetworksAreLoadedOnceFromTheProjectXml) {
  StartSim("127.0.0.154", TwoProjects);
  TProject* home = AddProject("HOME");

  // The second call must add no command: the list below, which covers both calls, holds one load,
  // one use and one dbgetxml.
  home->StorageLoad({"Networks"});
  home->StorageLoad({"Networks"});
  const Lines sent = Commands();
  EXPECT_EQ(sent, (Lines{"project load HOME", "project use HOME", "dbgetxml //HOME/Installation/Project"}));
  EXPECT_TRUE(home->NetworksLoaded);

  ASSERT_EQ(home->Networks->GetCount(), 2);
  TKelvoNetwork* local = home->Networks->NetworkByNetworkNumber(254);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->TagName->GetAsString(), "Local Network");
  // The identifier read from the XML must be the server's own, since the model's objects are
  // matched with the server's by it.
  EXPECT_EQ(local->GetOID(), Sim->Oid("//HOME/254"));
  TKELVOApplication* lighting = local->Applications->FindApplicationByAddress(56);
  ASSERT_NE(lighting, nullptr);
  TKelvoGroup* kitchen = lighting->Groups->GroupByAddress(1, false);
  ASSERT_NE(kitchen, nullptr);
  EXPECT_EQ(kitchen->TagName->GetAsString(), "Kitchen");
  // The level lies deepest in the document, below network, application and group, so finding it
  // with its value shows that each collection on the way was read.
  ASSERT_EQ(kitchen->Levels->GetCount(), 1);
  EXPECT_EQ(kitchen->Levels->GetItem(0)->GetValue(), 3);
  EXPECT_NE(lighting->Groups->GroupByAddress(2, false), nullptr);
}

TEST_F(ProjectAgent, CreateRenameAndCopy) {
  StartSim("127.0.0.155", TwoProjects);
  TProject* fresh = AddProject("FRESH");
  // Creating takes two commands, the new and then a save.
  fresh->StorageSave({"ProjectCreate"});
  EXPECT_EQ(Commands(), (Lines{"project new FRESH", "project save FRESH"}));

  Sim->ClearReceivedLines();
  TProject* taken = AddProject("OFFICE");
  // The simulator already has OFFICE. The refused "project new" ends the creation, so no save of
  // the existing project may follow.
  EXPECT_THROW(taken->StorageSave({"ProjectCreate"}), EProjectAlreadyExists);
  EXPECT_EQ(Commands(), (Lines{"project new OFFICE"}));

  Sim->ClearReceivedLines();
  // The rename takes its target from ProjectNewName, which has to be set before the save. If the
  // name is taken, the project keeps its old one in the model.
  fresh->ProjectNewName = "OFFICE";
  EXPECT_THROW(fresh->StorageSave({"ProjectRename"}), EProjectAlreadyExists);
  EXPECT_EQ(fresh->TagName->GetAsString(), "FRESH");

  // Drops what the refused rename sent, so that the next list holds the successful one alone.
  Sim->ClearReceivedLines();
  fresh->ProjectNewName = "RENAMED";
  fresh->StorageSave({"ProjectRename"});
  // The project is closed for the rename and then loaded and used under its new name. Only then
  // can the dbset lines address it by that name, and the save comes last so that it includes them.
  EXPECT_EQ(Commands(), (Lines{"project close FRESH", "project rename FRESH RENAMED", "project load RENAMED",
                               "project use RENAMED", "dbset //RENAMED/Installation/Project/TagName RENAMED",
                               "dbset //RENAMED/Installation/Project/Address RENAMED", "project save RENAMED"}));
  // Tag name and address both hold the project's name and must change together. The load and use
  // within the rename also leave the project active.
  EXPECT_EQ(fresh->TagName->GetAsString(), "RENAMED");
  EXPECT_EQ(fresh->Address->GetAsString(), "RENAMED");
  EXPECT_TRUE(fresh->Active);

  TProject* home = AddProject("HOME");
  // Counted after HOME was added to the model, so the one extra project expected below is the
  // copy.
  const int projects = Installation->Projects->GetCount();
  // The name of the copy is a required second parameter. The call is made twice because
  // EXPECT_THROW checks the type of the exception but does not give access to its message.
  EXPECT_THROW(home->StorageSave({"ProjectCopy"}), EAssertionFailed);
  try {
    home->StorageSave({"ProjectCopy"});
  } catch (const EAssertionFailed& e) {
    EXPECT_NE(e.Message.find("Incorrect parameter in CopyProject"), std::string::npos);
  }
  Sim->ClearReceivedLines();
  // The copy has to be loaded and used for its own name to be written into it. Once saved it is
  // stopped and closed again, so it does not stay open on the server.
  home->StorageSave({"ProjectCopy", "HOMECOPY"});
  EXPECT_EQ(Commands(),
            (Lines{"project copy HOME HOMECOPY", "project load HOMECOPY", "project use HOMECOPY",
                   "dbset //HOMECOPY/Installation/Project/TagName HOMECOPY",
                   "dbset //HOMECOPY/Installation/Project/Address HOMECOPY", "project save HOMECOPY",
                   "project stop HOMECOPY", "project close HOMECOPY"}));
  ASSERT_EQ(Installation->Projects->GetCount(), projects + 1);
  // The copy is also added to the model, with its new name as both tag name and address.
  TProject* copy = Installation->Projects->ItemByTagName("HOMECOPY");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Address->GetAsString(), "HOMECOPY");
  EXPECT_EQ(home->TagName->GetAsString(), "HOME");
  // The source keeps its name and is not made active; the load and use went to the copy.
  EXPECT_FALSE(home->Active);
  // Looks in the simulator's database, not in the model, to see that the dbset took effect there.
  EXPECT_EQ(Sim->DbValue("//HOMECOPY/Installation/Project", "TagName"), "HOMECOPY");
}

// Networks of the project document that carry no identifier, or an empty
// one, cannot be addressed on the server: they are left out before any
// network is made, each named in its own line, and the others are listed.
TEST_F(ProjectAgent, NetworksOfTheProjectDocumentWithoutAnIdentifierAreLeftOutAndNamed) {
  // The reply below holds four networks: a complete one, one without an OID element, one whose OID
  // is a single blank, and one with nothing but a description.
  StartSim("127.0.120.1", TwoProjects);
  TProject* home = AddProject("HOME");
  // The one network that stays carries the simulator's real identifier.
  const std::string oid = Sim->Oid("//HOME/254");
  Sim->OverrideReply("^dbgetxml //HOME/Installation/Project",
                     {"[{id}] 347 <Project><TagName>HOME</TagName>"
                      "<Network><OID>" + oid + "</OID><TagName>Local Network</TagName><Address>254</Address>"
                      "<NetworkNumber>254</NetworkNumber><Application><OID>a1</OID><Address>56</Address></Application>"
                      "</Network>"
                      "<Network><TagName>Garden</TagName><Address>253</Address><NetworkNumber>253</NetworkNumber>"
                      "<Application><OID>a2</OID><Address>56</Address></Application></Network>"
                      "<Network><OID> </OID><NetworkNumber>252</NetworkNumber></Network>"
                      "<Network><Description>cut</Description></Network>"
                      "</Project>"},
                     1);
  home->StorageLoad({"Networks"});
  ASSERT_EQ(home->Networks->GetCount(), 1);
  EXPECT_EQ(home->Networks->GetItem(0)->GetOID(), oid);
  // The fourth network has no number. It must not turn up as network 0.
  EXPECT_EQ(home->Networks->NetworkByNetworkNumber(0), nullptr);
  // A line names the network by tag and number where it has them, by number alone, or else by its
  // place. Places count from one and include the networks left out, hence 4 for the last. A blank
  // identifier is told as empty, a missing element as no identifier.
  EXPECT_EQ(home->SkippedNetworks,
            (Lines{"The network \"Garden\" (number 253) of the project \"HOME\" is not shown: it has no identifier.",
                   "The network (number 252) of the project \"HOME\" is not shown: its identifier is empty.",
                   "The network in place 4 of the project \"HOME\" is not shown: it has no identifier."}));
  // Nothing of the left-out records is asked of the server, nor kept.
  for (const std::string& c : Commands()) EXPECT_EQ(c.find("a2"), std::string::npos) << c;
  auto* workspace = dynamic_cast<TManagedWorkSpace*>(home->GetWorkSpace());
  ASSERT_NE(workspace, nullptr);
  // Starts as null and must still be null after the search. "a2" is the application inside the
  // Garden network, so this shows that nothing below a left-out network was kept either.
  IFlashObject* left = nullptr;
  workspace->GetFlashObjects()->FindObjectByOID("a2", left);
  EXPECT_EQ(left, nullptr);
}

TEST_F(ProjectAgent, StopClosesTheNetworksUnlessTheServerRefuses) {
  StartSim("127.0.0.156", TwoProjects);
  TProject* home = AddProject("HOME");
  home->StorageLoad({"Networks"});
  ASSERT_EQ(home->Networks->GetCount(), 2);
  TKelvoNetwork* network = home->Networks->NetworkByNetworkNumber(254);
  // Puts the network into a state in which every value that a stop resets differs from its closed
  // value.
  network->SetInterfaceState("running");
  network->SetStatus("ok");
  network->SetNetFailMessage("lost");
  network->SetMaintainState(true);

  // "Project not found": the stop raises inside and the networks stay as they are.
  Sim->OverrideReply("^project stop", {"[{id}] 408 Operation failed: Project not found: HOME"}, 1);
  // The refusal is not passed on to the caller. The prepared reply serves one stop only, so the
  // next one below is answered normally.
  EXPECT_NO_THROW(home->StorageLoad({"ProjectStop"}));
  EXPECT_EQ(network->GetInterfaceState(), "running");
  EXPECT_EQ(network->GetNetFailMessage(), "lost");

  Sim->ClearReceivedLines();
  home->StorageLoad({"ProjectStop"});
  EXPECT_EQ(Commands(), (Lines{"project stop HOME"}));
  // Network 253 is included although the test never opened it: a stop closes all the networks of
  // the project.
  for (int i = 0; i < home->Networks->GetCount(); ++i) {
    TKelvoNetwork* n = home->Networks->GetItem(i);
    EXPECT_EQ(n->GetInterfaceState(), "closed");
    EXPECT_EQ(n->GetStatus(), "closed");
    EXPECT_EQ(n->GetNetFailMessage(), "");
    EXPECT_FALSE(n->MaintainState);
  }
}

TEST_F(ProjectAgent, DeleteStartAndSaveFailures) {
  StartSim("127.0.0.157", TwoProjects);
  TProject* office = AddProject("OFFICE");
  // The order matters here: stop, then close, then delete.
  office->StorageDelete();
  EXPECT_EQ(Commands(), (Lines{"project stop OFFICE", "project close OFFICE", "project delete OFFICE"}));
  // The simulator lists a project "system" that the fixture does not declare.
  EXPECT_EQ(Sim->ProjectNames(), (std::vector<std::string>{"system", "HOME"}));

  // A project the server does not know: the stop fails, the close is
  // skipped, and the delete that does not complete is reported.
  Sim->ClearReceivedLines();
  // The object still exists in the model after its project has gone from the server, so the same
  // deletion can be asked for again.
  EXPECT_ANY_THROW(office->StorageDelete());
  EXPECT_EQ(Commands(), (Lines{"project stop OFFICE", "project delete OFFICE"}));

  // Starting never reports a failure.
  Sim->ClearReceivedLines();
  TProject* home = AddProject("HOME");
  Sim->OverrideReply("^project use", {"[{id}] 400 Syntax Error: project use <project>"}, 1);
  // With the use refused, "net load db" is not sent, as it would follow the project in use.
  EXPECT_NO_THROW(home->StorageLoad({"ProjectStart"}));
  EXPECT_EQ(Commands(), (Lines{"project use HOME"}));

  Sim->ClearReceivedLines();
  home->StorageLoad({"ProjectStart"});
  EXPECT_EQ(Commands(), (Lines{"project use HOME", "net load db"}));

  Sim->OverrideReply("^project save", {"[{id}] 420 Access denied"}, 1);
  // Unlike a start or a stop, a failed save must reach the caller.
  EXPECT_THROW(home->StorageSave({"ProjectSave"}), EMarloCommand);
}

TEST_F(ProjectAgent, FailuresTheAgentGoesOnFromAreWrittenToTheFeedbackLog) {
  StartSim("127.0.3.195", TwoProjects);
  // Set up before the first failure, since the text is read only once, after all three.
  TFeedbackLogCapture log(FRegistryDir / "log");
  TProject* home = AddProject("HOME");
  Sim->OverrideReply("^project stop", {"[{id}] 408 Operation failed: Project not found: HOME"}, 1);
  EXPECT_NO_THROW(home->StorageLoad({"ProjectStop"}));
  Sim->OverrideReply("^project use", {"[{id}] 400 Syntax Error: project use <project>"}, 1);
  EXPECT_NO_THROW(home->StorageLoad({"ProjectStart"}));
  TProject* office = AddProject("OFFICE");
  Sim->OverrideReply("^project close", {"[{id}] 408 Operation failed: Project busy"}, 1);
  // A close that fails is logged and the deletion goes on, so the caller sees no error as long as
  // the delete itself succeeds.
  EXPECT_NO_THROW(office->StorageDelete());

  const std::string text = log.Text();
  // Each entry starts with the step and the project's name. The server's own words are checked
  // separately, because the reason is of no use without them.
  for (const char* line : {"Stopping project HOME: ", "Starting project HOME: ",
                           "Closing project OFFICE before deleting it: "})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_NE(text.find("Project not found: HOME"), std::string::npos) << text;
  EXPECT_NE(text.find("Project busy"), std::string::npos) << text;
}

TEST_F(ProjectAgent, TransformUpgradesAndReportsAProjectStillInTheOldFormat) {
  // transform=yes marks a project that is still in the old format.
  StartSim("127.0.0.158", "project OLD status=closed transform=yes\nproject STUCK status=closed transform=yes\n");
  TProject* old = AddProject("OLD");
  // After the transformation the project is loaded, used and saved, and it ends as the active one.
  old->StorageSave({"TransformProject"});
  EXPECT_EQ(Commands(), (Lines{"transform project OLD", "project load OLD", "project use OLD", "project save OLD"}));
  EXPECT_TRUE(old->Active);

  // The server says it transformed, yet the load still finds the old format.
  Sim->OverrideReply("^transform project STUCK", {"[{id}] 200 OK"}, 1);
  TProject* stuck = AddProject("STUCK");
  // Caught by hand because the project name the exception carries is checked too; ADD_FAILURE
  // covers the case that nothing is thrown.
  try {
    stuck->StorageSave({"TransformProject"});
    ADD_FAILURE() << "no ETransformProjectRequired";
  } catch (const ETransformProjectRequired& e) {
    EXPECT_EQ(e.Message, "Transform required");
    EXPECT_EQ(e.ProjectName, "STUCK");
  }
  // The failure stays visible in the project's status, and the project is not made active.
  EXPECT_EQ(stuck->Status, 5);
  EXPECT_FALSE(stuck->Active);

}
