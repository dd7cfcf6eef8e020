// Projects and programming sessions against the sample installation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SimClient.h"

namespace marlosim::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A command connection with the project in use.
struct Conn {
  // Starts the simulator first and then connects to its plain port. If the connect fails, C stays
  // null, so tests must assert t.C before they call R. An empty project name skips "project use",
  // which leaves the project untouched and id 2 free for the first command.
  Conn(int host, const std::string& project = "HOME") : Sim(StartSim(host)) {
    C = SimClient::Connect(TestAddress(host), 20023);
    if (C && !project.empty()) C->Command("project use " + project);
  }
  // Responses takes the id off each line, so these tests do not depend on how many commands went
  // before. C must not be null here.
  std::vector<std::string> R(const std::string& text) { return Responses(C->Command(text)); }
  // Declared before C, so it is destroyed after it: the client closes before its simulator goes
  // away.
  std::unique_ptr<Server> Sim;
  std::unique_ptr<SimClient> C;
};

TEST(SimProjects, DirListsEveryProjectIncludingSystem) {
  Conn t(40, "");
  ASSERT_TRUE(t.C);
  // A '-' after the code means that more lines follow; a space marks the last line of the reply.
  EXPECT_THAT(t.C->Command("project dir"),
              ElementsAre("[2] 123-project=system", "[2] 123-project=HOME", "[2] 123 project=OFFICE"));
}

TEST(SimSessions, NetworkSideDialogueAsTheClientRunsIt) {
  Conn t(41);
  ASSERT_TRUE(t.C);
  EXPECT_THAT(t.R("pp units"), ElementsAre("220 no open sessions"));
  EXPECT_THAT(t.R("pp lock TheLock_Net254 254"), ElementsAre("200 OK"));
  // A held lock is refused, to every client.
  EXPECT_THAT(t.R("pp lock TheLock_Net254 254"), ElementsAre(StartsWith("425 Lock failed")));
  // The second client comes in through the TLS port, which shows that locks are shared across
  // connections and ports.
  auto other = SimClient::Connect(TestAddress(41), 20123, TlsClient());
  ASSERT_TRUE(other);
  EXPECT_THAT(Responses(other->Command("pp lock TheLock_Net254 254")), ElementsAre(StartsWith("425 Lock failed")));

  EXPECT_THAT(t.R("pp start TheLockSession_Net254_Unit12 TheLock_Net254"), ElementsAre("200 OK"));
  EXPECT_THAT(t.R("pp units"), ElementsAre("121 name=TheLockSession_Net254_Unit12 lock=TheLock_Net254"));

  auto load = t.R("pp load TheLockSession_Net254_Unit12 p/254/12 all");
  ASSERT_GE(load.size(), 2u);
  EXPECT_EQ(load.back(), "200 OK");
  // Every line but the last must be progress. The size was checked above, so the last two lines
  // can be read without going outside the vector.
  for (size_t i = 0; i + 1 < load.size(); ++i) EXPECT_THAT(load[i], StartsWith("120-read ")) << i;
  // The sample's key unit holds every parameter its agent writes.
  EXPECT_EQ(load[load.size() - 2], "120-read 49/49");

  // '*' asks for all parameters, one line for each, which matches the 49 counted by the load.
  auto all = t.R("pp get TheLockSession_Net254_Unit12 *");
  ASSERT_EQ(all.size(), 49u);
  EXPECT_EQ(all.front(), "315-UnitType=PADM4");
  EXPECT_THAT(all, ::testing::Contains("315-UnitName=KITCHEN"));
  EXPECT_THAT(all, ::testing::Contains("315-Application=56 255"));
  EXPECT_THAT(all.back(), StartsWith("315 "));
  // A single read echoes the spelling asked for.
  EXPECT_THAT(t.R("pp get TheLockSession_Net254_Unit12 unitname"), ElementsAre("315 unitname=KITCHEN"));

  // The value is the whole rest of the line, spaces included, so four numbers are set as one
  // parameter.
  EXPECT_THAT(t.R("pp set TheLockSession_Net254_Unit12 GroupAddress 1 2 3 255"), ElementsAre("200 OK"));
  EXPECT_THAT(t.R("pp get TheLockSession_Net254_Unit12 GroupAddress"), ElementsAre("315 GroupAddress=1 2 3 255"));
  // Not written to the unit before the save.
  EXPECT_EQ(t.Sim->UnitParameter("HOME", 254, 12, "GroupAddress"), "1 2 255 255");

  auto save = t.R("pp save TheLockSession_Net254_Unit12 p/254/12");
  ASSERT_GE(save.size(), 2u);
  EXPECT_EQ(save[save.size() - 2], "120-saved 49/49");
  EXPECT_EQ(save.back(), "200 OK");
  // The save has copied the session's value to the unit; before it the unit still had "1 2 255
  // 255".
  EXPECT_EQ(t.Sim->UnitParameter("HOME", 254, 12, "GroupAddress"), "1 2 3 255");

  // The session is ended before its lock is given back, the reverse of the order in which they
  // were made.
  EXPECT_THAT(t.R("pp end TheLockSession_Net254_Unit12"), ElementsAre("200 OK"));
  EXPECT_THAT(t.R("pp units"), ElementsAre("220 no open sessions"));
  EXPECT_THAT(t.R("pp unlock TheLock_Net254"), ElementsAre("200 OK"));
  EXPECT_THAT(t.R("pp unlock TheLock_Net254"), ElementsAre(HasSubstr("426 Unlock failed")));
  EXPECT_TRUE(t.Sim->Locks().empty());
}

// What a save writes is what the next session loads; an edit that is not
// saved is lost with its session.
TEST(SimSessions, SavedEditsReachTheNextLoadAndUnsavedOnesDoNot) {
  Conn t(42);
  ASSERT_TRUE(t.C);
  // Runs one whole session on unit 40: start, load, an optional edit, an optional save, end. Lock
  // L must already be held when it is called.
  auto session = [&](const std::string& s, const std::string& setName, const std::string& setValue, bool save) {
    t.R("pp start " + s + " L");
    t.R("pp load " + s + " p/254/40");
    if (!setName.empty()) t.R("pp set " + s + " " + setName + " " + setValue);
    // No destination is named, so the save goes back to where the session was loaded from,
    // p/254/40.
    if (save) t.R("pp save " + s + " ");
    t.R("pp end " + s);
  };
  // The network can be locked by its OID with '!' as well as by its number.
  ASSERT_THAT(t.R("pp lock L !" + t.Sim->Oid("//HOME/254")), ElementsAre("200 OK"));
  session("A", "Setting100", "77", true);
  // B loads 77, changes it to 99 and ends without a save. Session C must therefore read 77 again:
  // 99 would mean that edits leak out, and any older value that A's save was lost.
  session("B", "Setting100", "99", false);
  t.R("pp start C L");
  t.R("pp load C p/254/40");
  EXPECT_THAT(t.R("pp get C Setting100"), ElementsAre("315 Setting100=77"));
}

TEST(SimSessions, DatabaseSideSavesIntoTheUnitRecord) {
  Conn t(43);
  ASSERT_TRUE(t.C);
  std::string net = t.Sim->Oid("//HOME/254"), unit = t.Sim->Oid("//HOME/254/p/12");
  ASSERT_EQ(unit.size(), 36u);
  // The /db/ prefix selects the database record of the network, whereas the plain number locks the
  // network itself. The load and save below use the same prefix.
  EXPECT_THAT(t.R("pp lock TheLock_DbHOMENet254 /db/!" + net), ElementsAre("200 OK"));
  EXPECT_THAT(t.R("pp start TheLockSession_DbHOMENet254_Unit12 TheLock_DbHOMENet254"), ElementsAre("200 OK"));
  EXPECT_EQ(t.R("pp load TheLockSession_DbHOMENet254_Unit12 /db/!" + unit).back(), "200 OK");
  EXPECT_THAT(t.R("pp set TheLockSession_DbHOMENet254_Unit12 UnitName PANTRY"), ElementsAre("200 OK"));
  EXPECT_EQ(t.R("pp save TheLockSession_DbHOMENet254_Unit12 /db/!" + unit).back(), "200 OK");
  EXPECT_EQ(t.Sim->DbUnitParameter("HOME", 254, 12, "UnitName"), "PANTRY");
  // The two copies of the unit are separate: a save into the record must leave the unit on the
  // network unchanged.
  EXPECT_EQ(t.Sim->UnitParameter("HOME", 254, 12, "UnitName"), "KITCHEN");
  // quickget by OID reads the record; by address the unit on the bus.
  EXPECT_THAT(t.R("pp quickget !" + unit + " UnitName"), ElementsAre("315 UnitName=PANTRY"));
  EXPECT_THAT(t.R("pp quickget 254/p/12 UnitName"), ElementsAre("315 UnitName=KITCHEN"));
}

TEST(SimSessions, ErrorRepliesCarryTheTextsTheClientTestsFor) {
  Conn t(44);
  ASSERT_TRUE(t.C);
  t.R("pp lock L 254");
  t.R("pp start S L");
  // This session is started just like S. Only its name differs, and that is what makes it read
  // only.
  t.R("pp start RO_RO L");
  // The rows run in order on the same two sessions, so their order matters. "pp get S *" must come
  // before unit 12 is loaded, because it expects an empty session, and the failed load of unit 99
  // must leave S usable. The set and save rows then rely on S holding unit 12, whose type does not
  // match that of unit 20.
  struct Case {
    // An empty Reply marks a row that is run for its effect; it only has to be answered.
    std::string Command, Reply;
  } cases[] = {
      {"pp start S L", "408 Operation failed: Unable to create programming session"},
      {"pp start T NoSuchLock", "408 Operation failed: Unable to create programming session"},
      {"pp get S *", "408 Operation failed: Read failed, nothing loaded in session S"},
      {"pp load S p/254/99", "408 Operation failed: No such address p/254/99"},
      {"pp load S p/254/12", ""},
      {"pp set S NoSuchThing 1", "460 No such parameter NoSuchThing"},
      {"pp get S NoSuchThing", "460 No such parameter NoSuchThing"},
      {"pp set S UnitName kitchen", "462 Character out of sixbit range in parameter UnitName"},
      {"pp save S p/254/20", "408 Operation failed: Destination version or type do not match source"},
      {"pp load RO_RO p/254/12", ""},
      {"pp save RO_RO p/254/12", "408 Operation failed: Store failed, session RO_RO is read only"},
      {"pp quickget 254/p/12 Nothing", "401 Parameter not found: Nothing"},
      {"pp quickget 254/p/77 UnitName", "401 Bad object or device ID: Element 254/p/77 not found"},
      {"pp end NoSuchSession", "401 Bad object or device ID: Session NoSuchSession not found"},
      {"pp end ", "400 Syntax Error: pp end <session>"},
      {"pp lock X 999", "401 Bad object or device ID: Network not found"},
      {"pp set", "400 Syntax Error: pp set <session> <name> <value>"},
  };
  for (const auto& c : cases) {
    auto r = t.R(c.Command);
    // Must stop the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(r.empty()) << c.Command;
    if (!c.Reply.empty()) {
      EXPECT_EQ(r.back(), c.Reply) << c.Command;
    }
  }
}

TEST(SimSessions, CancelLockReleasesEveryLockAndSessionOfThatNetworkSide) {
  Conn t(45);
  ASSERT_TRUE(t.C);
  std::string net = t.Sim->Oid("//HOME/254");
  t.R("pp lock TheLock_Net254 !" + net);
  t.R("pp start S1 TheLock_Net254");
  // The same network locked on its database side; this lock and its session S2 must survive the
  // cancel.
  t.R("pp lock TheLock_DbHOMENet254 /db/!" + net);
  t.R("pp start S2 TheLock_DbHOMENet254");
  EXPECT_THAT(t.R("pp cancel_lock 254"), ElementsAre("200 OK"));
  auto locks = t.Sim->Locks();
  ASSERT_EQ(locks.size(), 1u);
  EXPECT_EQ(locks[0].Name, "TheLock_DbHOMENet254");
  // S1 is gone together with its lock, although no "pp end" was sent for it.
  EXPECT_THAT(t.R("pp units"), ElementsAre("121 name=S2 lock=TheLock_DbHOMENet254"));
}

TEST(SimSessions, InjectedLoadAndSaveFailuresAreReported) {
  Conn t(46);
  ASSERT_TRUE(t.C);
  // Changes the installation directly to plant one error on the load of unit 20 and another on the
  // save of unit 12. The reply is the stored text with the code 408 in front.
  t.Sim->WithState([](Installation& i) {
    LiveUnit& u = i.FindProject("HOME")->Networks[254].Units[20];
    u.LoadError = "Operation failed: Set or reset of run/halt flag failed";
    i.FindProject("HOME")->Networks[254].Units[12].SaveError = "Operation failed: Unit save failed";
  });
  t.R("pp lock L 254");
  t.R("pp start S L");
  EXPECT_THAT(t.R("pp load S p/254/20"), ElementsAre("408 Operation failed: Set or reset of run/halt flag failed"));
  // Unit 12 loads normally, and the same session is still usable after the failed load, so the
  // save gets as far as its own error.
  t.R("pp load S p/254/12");
  EXPECT_THAT(t.R("pp save S p/254/12"), ElementsAre("408 Operation failed: Unit save failed"));
}

TEST(SimSessions, RawDataReadsPaddedAndWritesThrough) {
  Conn t(47);
  ASSERT_TRUE(t.C);
  t.R("pp lock L 254");
  t.R("pp start S L");
  t.R("pp load S p/254/12");
  // The reply holds one byte more than the count asked for: 4 gives the five bytes EE FF FF FF FF.
  EXPECT_THAT(t.R("pp get_raw_data S 14 4"), ElementsAre("316 data=EEFFFFFFFF"));
  EXPECT_THAT(t.R("pp set_raw_data S 1 a0b1"), ElementsAre("200 OK"));
  // Reading from 0 shows the two written bytes at positions 1 and 2, between 00 and FF. They were
  // sent in lower case and come back in upper case.
  EXPECT_THAT(t.R("pp get_raw_data S 0 3"), ElementsAre("316 data=00A0B1FF"));
}

TEST(SimSessions, UnitCatalogueComesAs347PiecesThatJoinToTheDocument) {
  Conn t(48);
  ASSERT_TRUE(t.C);
  auto lines = t.C->Command("pp get_unit_catalog ");
  ASSERT_FALSE(lines.empty());
  std::string xml;
  for (auto& l : Responses(lines)) {
    // The separator is left out of the check because it is '-' on the lines before the last and a
    // space on the last one.
    ASSERT_THAT(l, StartsWith("347"));
    // Drops the three digits and the separator. The pieces are joined with nothing between them,
    // so a tag may be split across two lines.
    xml += l.substr(4);
  }
  EXPECT_THAT(xml, StartsWith("<UnitCatalog>"));
  EXPECT_THAT(xml, HasSubstr("<UnitCode>PADM4</UnitCode>"));
  EXPECT_THAT(xml, HasSubstr("<UnitSpecName>padm4.spec</UnitSpecName>"));
  t.Sim->WithState([](Installation& i) { i.Catalogue.clear(); });
  EXPECT_THAT(t.R("pp get_unit_catalog "), ElementsAre("408 Operation failed: No Catalog Available"));
}

TEST(SimSessions, EndOfAnUnknownSessionAnswersOkOnlyWhenTurnedOn) {
  Options o;
  // By default the same two commands are answered with 401 for the unknown session and 400 for the
  // missing name, as the table of error replies expects. With this option both give 200.
  o.EndUnknownSessionOk = true;
  auto sim = StartSim(49, o);
  auto c = SimClient::Connect(TestAddress(49), 20023);
  ASSERT_TRUE(c);
  c->Command("project use HOME");
  for (const char* command : {"pp end NoSuchSession", "pp end "})
    EXPECT_THAT(Responses(c->Command(command)), ElementsAre("200 OK")) << command;
}

TEST(SimProjects, UseOnlyNamesTheProjectAndStopClosesItsNetworks) {
  auto status = [](Server& sim, const char* name) {
    return sim.WithState([&](Installation& i) { return i.FindProject(name)->Status; });
  };
  {
    // Connects without a project, so that no "project use" has run before the status is set to
    // closed.
    Conn t(50, "");
    ASSERT_TRUE(t.C);
    t.Sim->WithState([](Installation& i) { i.FindProject("HOME")->Status = "closed"; });
    EXPECT_THAT(t.R("project use HOME"), ElementsAre("200 OK"));
    // The reply is 200 OK whether or not the project gets loaded, so only the state shows the
    // difference.
    EXPECT_EQ(status(*t.Sim, "HOME"), "closed");
    EXPECT_THAT(t.R("project load HOME"), ElementsAre("200 OK"));
    EXPECT_THAT(t.R("net load db"), ElementsAre(StartsWith("200 OK")));
    EXPECT_THAT(t.R("net open 254"), testing::Contains(StartsWith("200 OK")));
    EXPECT_EQ(t.Sim->WithState([](Installation& i) { return i.FindProject("HOME")->Networks.at(254).InterfaceState; }),
              "running");
    // Stopping the project must also close the interface that "net open" had brought to running.
    EXPECT_THAT(t.R("project stop HOME"), ElementsAre("200 OK"));
    EXPECT_EQ(t.Sim->WithState([](Installation& i) { return i.FindProject("HOME")->Networks.at(254).InterfaceState; }),
              "closed");
  }
  Options o;
  // With this option "project use" also loads the project: OFFICE is set to closed first and must
  // be loaded afterwards, with no "project load" sent.
  o.UseLoadsProject = true;
  auto sim = StartSim(51, o);
  sim->WithState([](Installation& i) { i.FindProject("OFFICE")->Status = "closed"; });
  auto c = SimClient::Connect(TestAddress(51), 20023);
  ASSERT_TRUE(c);
  EXPECT_THAT(Responses(c->Command("project use OFFICE")), ElementsAre("200 OK"));
  EXPECT_EQ(status(*sim, "OFFICE"), "loaded");
}

}  // namespace
}  // namespace marlosim::test
