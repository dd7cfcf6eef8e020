// The other command families against the sample installation: status
// queries, networks, scans, database, ports, files, projects and labels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SimClient.h"

namespace marlosim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Pairs one simulator with one client connected to it. Each test passes its own host number, so
// servers of different tests do not meet on one address. Sim is declared before C, so the client
// is destroyed first, while its server still exists.
struct Conn {
  // A failed connection leaves C null instead of failing here, because gtest's ASSERT macros
  // cannot be used in a constructor. Tests therefore check t.C before their first command. An
  // empty project name skips the "project use" step.
  explicit Conn(int host, const std::string& project = "HOME") : Sim(StartSim(host)) {
    C = SimClient::Connect(TestAddress(host), 20023);
    if (C && !project.empty()) C->Command("project use " + project);
  }
  std::vector<std::string> R(const std::string& text) { return Responses(C->Command(text)); }
  // Reduces a reply of several lines to its final one. The placeholder avoids calling back() on an
  // empty vector and makes a missing answer readable in the failure text.
  std::string Last(const std::string& text) {
    auto r = R(text);
    return r.empty() ? "<no reply>" : r.back();
  }
  // Drops the first four characters of each line, the three-digit code and its "-" or blank, and
  // joins the rest without line breaks, so the result does not depend on where the server split
  // the document.
  std::string Xml(const std::string& text) {
    std::string xml;
    for (auto& l : R(text)) xml += l.substr(4);
    return xml;
  }
  std::unique_ptr<Server> Sim;
  std::unique_ptr<SimClient> C;
};

struct Case {
  std::string Command, Reply;
};

// Runs the cases in order over one connection, so a row may depend on what earlier rows changed. A
// mismatch is reported with its command and the remaining rows still run.
void Expect(Conn& t, const std::vector<Case>& cases) {
  for (const auto& c : cases) EXPECT_EQ(t.Last(c.Command), c.Reply) << c.Command;
}

TEST(SimStatus, GetAnswersValuesAndTheCanonicalErrors) {
  Conn t(60);
  ASSERT_TRUE(t.C);
  // The object identifiers are asked from the running server rather than written down, and are
  // used below in the "!" form of an address.
  std::string net = t.Sim->Oid("//HOME/254"), unit = t.Sim->Oid("//HOME/254/p/12");
  // Replies repeat the object and parameter as the client typed them, hence "Partname" and
  // "serialnumber" in the expected text. The rows with two blanks check that extra blanks do not
  // shift the tokens.
  Expect(t, {
                {"get //HOME/!" + net + " InterfaceState", "300 //HOME/!" + net + ": InterfaceState=running"},
                {"get //HOME/!" + net + " State", "300 //HOME/!" + net + ": State=ok"},
                {"get 254/p/12 state", "300 254/p/12: state=ok"},
                {"get !" + unit + " state", "300 !" + unit + ": state=ok"},
                {"get 254/p/12  NetVoltage", "300 254/p/12: NetVoltage=36.5"},
                {"get 254/p/12 BurdenActive", "300 254/p/12: BurdenActive=no"},
                {"get 254/p/12 Partname", "300 254/p/12: Partname=KITCHEN"},
                {"get 254/p/12 serialnumber", "300 254/p/12: serialnumber=12345.6789"},
                {"get 254/p/20/1 Current", "300 254/p/20/1: Current=85"},
                {"get 254/p/20/1 DimmerMode", "300 254/p/20/1: DimmerMode=LE"},
                {"get 254/56/2 level", "300 254/56/2: level=128"},
                {"get 254/p/12 NoSuchSetting", "401 Parameter NoSuchSetting not found"},
                {"get 254/p/99 state", "401 Bad object or device ID: Unit not found"},
                {"get 254/p/30 state", "401 Bad object or device ID: Unit not found"},
                {"get 249/p/12 state", "401 Network not found"},
                {"getstatus 254/p/12  $99", "300 12 status (87)"},
                {"getstatus 254/p/12  $0E", "522 getstatus failed: no status $0E"},
                {"getstatus 254/p/99  $99", "401 Bad object or device ID: Unit not found"},
            });
  // One line per unit in address order, with "-" after the code on each line but the last. Unit 12
  // stores "56 255" and shows 56; unit 2 has no entry other than 255 and shows that.
  EXPECT_THAT(t.R("get //HOME/254/p/* Application"),
              ElementsAre("300-//HOME/254/p/2: Application=255", "300-//HOME/254/p/12: Application=56",
                          "300-//HOME/254/p/16: Application=56", "300-//HOME/254/p/20: Application=56",
                          "300 //HOME/254/p/40: Application=56"));
}

TEST(SimStatus, UnitVerbsAnswerDoneOrUnitNotFound) {
  Conn t(61);
  ASSERT_TRUE(t.C);
  std::string unit = t.Sim->Oid("//HOME/254/p/12");
  // Covers verbs in mixed case and both address orders, "p/254/12" and "254/p/12". The refusal
  // repeats "Levitate" with its capital, because the reply uses the raw token and not the lowered
  // copy.
  Expect(t, {
                {"do !" + unit + " Psync", "202 Done"},
                {"do p/254/12 qsync", "202 Done"},
                {"DO 254/p/12 sync", "202 Done"},
                {"do 254/p/12 ResetHardware", "202 Done"},
                {"do 254/p/12 RecallOpStats", "202 Done"},
                {"do 254/p/12 readrawvalues", "202 Done"},
                {"do 254/p/77 qsync", "401 Bad object or device ID: Unit not found"},
                {"do 254/p/12 Levitate", "402 Operation not supported: Levitate"},
            });
}

TEST(SimNetworks, ListOpenCloseAndTheSmallNetworkCommands) {
  Conn t(62);
  ASSERT_TRUE(t.C);
  EXPECT_THAT(t.R("net list"), ElementsAre("131-network=250 State=ok InterfaceState=running",
                                           "131-network=251 State=ok InterfaceState=running",
                                           "131-network=252 State=ok InterfaceState=running",
                                           "131-network=253 State=ok InterfaceState=closed",
                                           "131 network=254 State=ok InterfaceState=running"));
  // Unlike "net list", this form goes beyond the project in use, so network 5 of OFFICE appears
  // too.
  EXPECT_THAT(t.R("net list_all"),
              ElementsAre("135-project=HOME network=250 State=ok interfaceState=running",
                          "135-project=HOME network=251 State=ok interfaceState=running",
                          "135-project=HOME network=252 State=ok interfaceState=running",
                          "135-project=HOME network=253 State=ok interfaceState=closed",
                          "135-project=HOME network=254 State=ok interfaceState=running",
                          "135 project=OFFICE network=5 State=ok interfaceState=closed"));
  // Opening gives one progress line and then the final one. The progress line must not contain any
  // of the words listed below, which belong to final replies and failures.
  auto open = t.R("net open 253");
  ASSERT_EQ(open.size(), 2u);
  for (const char* bad : {"200", "ok", "failed", "bad object", "finished", "port in use"})
    EXPECT_EQ(open[0].find(bad), std::string::npos) << bad;
  EXPECT_EQ(open[1], "200 OK");
  // The first row depends on the open above; the close then has to show up in the next query of
  // the same network.
  Expect(t, {
                {"get 253 InterfaceState", "300 253: InterfaceState=running"},
                {"net close 253", "200 OK"},
                {"get 253 InterfaceState", "300 253: InterfaceState=closed"},
                {"net close 249", "401 Bad object or device ID: Network not found"},
                {"net pingu 254", "200 OK Units=2,12,16,20,40"},
                {"net flush 254", "200 OK"},
                {"net learn 254 56 1 1", "200 OK"},
                {"net SET_PROJECT_IDENTIFY 254 HOME", "200 OK"},
                {"net load db", "200 OK"},
                {"net save db", "200 OK"},
            });
  // The five units calculated are the five addresses that "net pingu 254" listed above.
  EXPECT_THAT(t.R("calculator test 254"),
              ElementsAre("300-Result: PASSED", "300-Consumption(mA)=80", "300-Supply(mA)=500",
                          "300-Impedance(ohms)=350.5", "300-Units_Calculated=5", "300 Units_Not_Calculated=0"));
  // Renumbering moves the live network and the database record.
  Expect(t, {{"net rename 253 200", "200 OK"}, {"dbrenamenet 253 200", "200 OK"}});
  // "get" reads the live network, while the path lookup after it goes through the database
  // records, so each of the two rename commands has its own check.
  EXPECT_EQ(t.Last("get 200 State"), "300 200: State=ok");
  EXPECT_FALSE(t.Sim->Oid("//HOME/200").empty());
  Expect(t, {{"net delete 200", "200 OK"}, {"net delete 200", "401 Network not found"}});
}

TEST(SimNetworks, OpenFailureTextComesFromTheFixture) {
  Conn t(63);
  ASSERT_TRUE(t.C);
  // Plants the error directly in the server's state. The command must pass the text on unchanged
  // after code 408, and the network must stay closed.
  t.Sim->WithState([](Installation& i) {
    i.FindProject("HOME")->Networks[253].OpenError = "Open failed: hif reset failed: timeout";
  });
  EXPECT_EQ(t.Last("net open 253"), "408 Open failed: hif reset failed: timeout");
  EXPECT_EQ(t.Last("get 253 InterfaceState"), "300 253: InterfaceState=closed");
}

// Follows one planted address error through its life: the scan reports it, check_unravel names the
// unit, unravel clears it, and the second check_unravel no longer lists it.
TEST(SimScans, NetSyncReportsEveryUnitAndErrors) {
  Conn t(64);
  ASSERT_TRUE(t.C);
  t.Sim->WithState([](Installation& i) { i.FindProject("HOME")->Networks[254].Units[20].AddressError = true; });
  auto lines = t.R("NET SYNC 254 fast 2");
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "120-Unit count: 5");
  EXPECT_THAT(lines, Contains("120-Synchronizing unit 2 of 5"));
  EXPECT_THAT(lines, Contains("120-address=12 type=PADM4 version=1.4.92 serial=12345.6789"));
  EXPECT_THAT(lines, Contains("120-address=20 type= error reading type"));
  EXPECT_THAT(lines, Contains("120-Unit error count: 1"));
  EXPECT_EQ(lines.back(), "200 OK");
  // Stops before the last line, which is the real "200 OK". No earlier line may contain
  // "finished", or "200" and "ok" together, in any letter case; either of the two alone is
  // allowed.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string lc = lines[i];
    for (auto& ch : lc) ch = char(std::tolower(ch));
    EXPECT_EQ(lc.find("finished"), std::string::npos) << lines[i];
    EXPECT_FALSE(lc.find("200") != std::string::npos && lc.find("ok") != std::string::npos) << lines[i];
  }
  // The planted error adds the unit address to an otherwise normal OK; after the unravel the same
  // command answers a bare "200 OK".
  EXPECT_EQ(t.Last("net check_unravel 254 10 1"), "200 OK: Unit errors at: 20");
  auto unravel = t.R("DO 254 unravel 20");
  ASSERT_FALSE(unravel.empty());
  EXPECT_THAT(unravel.front(), StartsWith("120-"));
  EXPECT_EQ(unravel.back(), "202 Done");
  EXPECT_EQ(t.Last("net check_unravel 254 10 1"), "200 OK");
  // Nothing is at address 99, so the failure comes with code 408 and not with the 401 that other
  // unit verbs give.
  EXPECT_EQ(t.Last("DO 254 unravel 99"), "408 Operation failed: no unit located at address 99");
}

TEST(SimScans, SyncNewFindsUnitsThatTheDatabaseLacks) {
  Conn t(65);
  ASSERT_TRUE(t.C);
  // Unit 16 is on the live network but has no database record, which is what makes it new. In the
  // cases below, unit 12 is already recorded and 99 is not on the network.
  EXPECT_THAT(t.R("net syncnew 254"), ElementsAre("303 New Unit Found address=16 type=SWTDN12 version=1.4 serial=1600.2"));
  Expect(t, {
                {"net syncnew 254 12", "408 Operation failed: Unit already in model"},
                {"net syncnew 254 99", "408 Operation failed: Unit at given address not found"},
                {"net syncnew 253", "408 Operation failed: No new units found"},
            });
}

TEST(SimDatabase, ValuesRecordsAndExistenceTests) {
  Conn t(66);
  ASSERT_TRUE(t.C);
  std::string unit = t.Sim->Oid("//HOME/254/p/12"), net = t.Sim->Oid("//HOME/254");
  std::string grp = t.Sim->Oid("//HOME/254/56/1");
  std::string langs = t.Last("dbget !" + net + "/Languages");
  EXPECT_THAT(langs, StartsWith("342 Languages="));
  // The prefix "342 Languages=" is 14 characters long and an identifier in text form is 36, so the
  // value must be exactly one identifier.
  EXPECT_EQ(langs.size(), 14u + 36u);
  // dbget returns the stored text, so Application reads "56 255" here where "get" reduces it to
  // 56. The dbset rows show that a value runs to the end of the line, blanks included, and that it
  // may be empty.
  Expect(t, {
                {"dbget !" + unit + "/UnitName", "342 UnitName=KITCHEN"},
                {"dbget !" + unit + "/Application", "342 Application=56 255"},
                {"dbget //HOME/Installation/Project/TagName", "342 TagName=HOME"},
                {"dbget //system/Installation/InstallationDetail/HostName", "342 HostName=marlo-sim"},
                {"dbget !" + grp + "/TagsQMX", "342 TagsQMX=" + t.Sim->WithState([&](Installation& i) {
                   // The expected identifier is taken from the group's own record: its first child
                   // is what TagsQMX must answer.
                   return i.Record(grp)->Children.front();
                 })},
                {"dbget !" + unit + "/TagsQMX", "401 Bad object or device ID: Element TagsQMX not found."},
                {"dbget !" + unit + "/Nothing", "401 Bad object or device ID: Element Nothing not found."},
                {"dbget !11111111-2222-3333-4444-555555555555/TagName", "401 Bad object or device ID: Object is null"},
                {"dbset !" + unit + "/TagName Kitchen keypad", "200 OK"},
                {"dbget !" + unit + "/TagName", "342 TagName=Kitchen keypad"},
                {"dbset !" + unit + "/Description ", "200 OK"},
                {"dbget !" + unit + "/Description", "342 Description="},
                {"dbset !11111111-2222-3333-4444-555555555555/TagName x", "401 Bad object or device ID: Object is null"},
                {"dbSave", "200 OK"},
            });
  // A new network with an application, as the client builds one.
  std::string added = t.Last("DBAdd HOME Network");
  ASSERT_THAT(added, StartsWith("301 OID="));
  // "301 OID=" is eight characters long, so the rest is the identifier of the new record.
  std::string newNet = added.substr(8);
  EXPECT_EQ(newNet.size(), 36u);
  // A fresh identifier must not happen to contain 200, which is also the code of a successful
  // final reply.
  EXPECT_EQ(newNet.find("200"), std::string::npos);
  Expect(t, {{"dbset !" + newNet + "/NetworkNumber 100", "200 OK"}, {"dbset !" + newNet + "/Address 100", "200 OK"}});
  std::string app = t.Last("DBAdd !" + newNet + " Application").substr(8);
  Expect(t, {{"dbset !" + app + "/Address 56", "200 OK"}, {"DBAdd !" + app + " Nonsense", "400 Syntax Error: DBAdd <parent> <class>"}});
  // The path is found through the Address values just set, 100 for the network and 56 for the
  // application, and must lead to the record that DBAdd returned.
  EXPECT_EQ(t.Sim->Oid("//HOME/100/56"), app);
  EXPECT_EQ(t.Last("DBDelete !" + newNet), "200 OK");
  // Deleting the network takes the application below it along; a path that no longer resolves
  // gives an empty identifier.
  EXPECT_EQ(t.Sim->Oid("//HOME/100/56"), "");
  EXPECT_EQ(t.Last("DBDelete !" + newNet), "401 Bad object or device ID: Element !" + newNet + " not found");

  std::string copy = t.Last("dbcopy !" + unit + " //HOME/253");
  ASSERT_THAT(copy, StartsWith("301 OID="));
  // The copy is read through its own new identifier, which shows that the unit's values came along
  // to network 253.
  EXPECT_EQ(t.Last("dbget !" + copy.substr(8) + "/UnitType"), "342 UnitType=PADM4");
}

TEST(SimDatabase, ProjectXmlHasTheShapeTheClientWraps) {
  Conn t(67);
  ASSERT_TRUE(t.C);
  std::string xml = t.Xml("dbgetxml //HOME/Installation/Project");
  EXPECT_THAT(xml, StartsWith("<Project><TagName>HOME</TagName><Address>HOME</Address><Network><OID>"));
  EXPECT_THAT(xml, HasSubstr("<Level Value=\"3\"><OID>"));
  // Together with the check above, this requires the Value attribute on each Level element; a bare
  // tag must not appear anywhere.
  EXPECT_EQ(xml.find("<Level>"), std::string::npos);
  EXPECT_THAT(xml, HasSubstr("<UnitType>PADM4</UnitType><FirmwareVersion>1.4.92</FirmwareVersion>"));
  EXPECT_THAT(xml, HasSubstr("<Languages><Language><OID>"));
  EXPECT_THAT(xml, HasSubstr("<TagsQMX><TagQMX><OID>"));
  // The tag name is "<Unused>" and has to be escaped, or the document would gain a stray element.
  EXPECT_THAT(xml, HasSubstr("<TagName>&lt;Unused&gt;</TagName>"));
  EXPECT_EQ(xml.find("Setting001"), std::string::npos) << "programming parameters are not database values";
  EXPECT_THAT(xml, ::testing::EndsWith("</Network></Project>"));

  // Asked for by identifier, the network itself is the root element, without the Project around
  // it.
  std::string net = t.Xml("dbgetxml !" + t.Sim->Oid("//HOME/253"));
  EXPECT_THAT(net, StartsWith("<Network><OID>" + t.Sim->Oid("//HOME/253") + "</OID>"));
  std::string detail = t.Xml("dbgetxml //system/Installation/InstallationDetail");
  EXPECT_THAT(detail, HasSubstr("<HostName>marlo-sim</HostName>"));
  EXPECT_THAT(detail, HasSubstr("<Installer><Name>Test Installer</Name></Installer></InstallationDetail>"));
  // This tree describes the units as they are on the network, with voltage, burden and clock.
  // Application is the single value 56 here, not the stored "56 255".
  std::string tree = t.Xml("TreeXML 254");
  EXPECT_THAT(tree, HasSubstr("<Unit><Address>12</Address><Type>PADM4</Type><Version>1.4.92</Version>"
                              "<SerialNo>12345.6789</SerialNo><Application>56</Application><Groups>1,2,255,255</Groups>"
                              "<Voltage>36.5</Voltage><Burden>no</Burden><Clock>no</Clock></Unit>"));
}

TEST(SimDatabase, LiveSetMovesAUnit) {
  Conn t(68);
  ASSERT_TRUE(t.C);
  // The rows build on each other: once unit 16 has moved to 17, the old address no longer resolves
  // and the new one does. Moving on to 12 is refused because a unit is already there.
  Expect(t, {
                {"set 254/p/16 address 17", "200 OK"},
                {"get 254/p/17 UnitAddress", "300 254/p/17: UnitAddress=17"},
                {"get 254/p/16 state", "401 Bad object or device ID: Unit not found"},
                {"set 254/p/17 address 12", "408 Operation failed: address 12 in use"},
                {"set !" + t.Sim->Oid("//HOME/254") + " autosync no", "200 OK"},
            });
}

TEST(SimPorts, ListProbeScanAndProjectIdentify) {
  Conn t(69);
  ASSERT_TRUE(t.C);
  EXPECT_THAT(t.R("port list"), ElementsAre("125-port=COM1 type=serial", "125 port=COM3 type=serial"));
  EXPECT_THAT(t.R("port kniscan "), ElementsAre("129 ip-address=192.168.1.20 port=10001"));
  // The three probes cover a free port, a port that is listed but in use, and a port that is not
  // listed at all.
  Expect(t, {
                {"port probe serial COM1", "230 PC interface found on COM1"},
                {"port probe serial COM3", "431 Port in use: COM3"},
                {"port probe serial COM9", "432 PC interface not detected on COM9"},
                {"net project_identify serial@COM1", "305 project=HOME     count=5"},
                {"net project_identify kni@192.168.1.20:10001", "305 project=HOME     count=1"},
                {"net project_identify serial@COM7", "408 Operation failed: no project found on serial@COM7"},
            });
}

TEST(SimFiles, DirListsOneFolderAndMissingFilesUseTheSystemText) {
  Conn t(70);
  ASSERT_TRUE(t.C);
  EXPECT_THAT(t.R("file dir tag"), ElementsAre("305-file=\"HOME-QMXD-index.txt\" size=17",
                                               "305 file=\"HOME-QMXD-logo.bmp\" size=30"));
  // The doubled backslash is C++ escaping; the command carries "tag\nothing.bmp" with one
  // backslash, and the reply must repeat that name.
  Expect(t, {
                {"file dir other", "304 no files"},
                {"file download tag\\nothing.bmp",
                 "408 Operation failed: The system cannot find the file specified: tag\\nothing.bmp"},
            });
  // The upload spans several lines up to the closing MARLOUPLOAD marker, so it is sent line by
  // line instead of through Command. The 2 in brackets is the tag by which ReadReply picks the
  // matching answer.
  auto up = SimClient::Connect(TestAddress(70), 20023);
  up->SendLine("&4[2]file upload ..\\..\\etc\\passwd <<MARLOUPLOAD");
  up->SendLine("");
  up->SendLine("MARLOUPLOAD");
  // A name that climbs out of the folder with ".." must be refused, even though the body of the
  // upload is complete.
  EXPECT_THAT(Responses(up->ReadReply("2")), ElementsAre(StartsWith("408 Operation failed: invalid file name")));
}

TEST(SimProjects, LifecycleCommands) {
  Conn t(71);
  ASSERT_TRUE(t.C);
  // Walks one project through its life, so the order matters: NEWP becomes LATER, is started and
  // stopped, and is deleted last. A second start or stop answers 220, while unknown names give
  // 408.
  Expect(t, {
                {"project new HOME", "401 Project HOME already exists"},
                {"project new NEWP", "200 OK"},
                {"project copy HOME HOME2", "200 OK"},
                {"project rename NEWP LATER", "200 OK"},
                {"project load LATER", "200 OK"},
                {"project start LATER", "200 OK"},
                {"project start LATER", "220 Project not closed"},
                {"project stop LATER", "200 OK"},
                {"project close LATER", "200 OK"},
                {"project stop LATER", "220 Project not open"},
                {"project stop NOPE", "408 Operation failed: Project not found: NOPE"},
                {"project load NOPE", "408 Operation failed: Project load failed: NOPE not found"},
                {"project save HOME", "200 OK"},
                {"transform project --test HOME", "199 DBVersions match"},
                {"project delete LATER", "200 OK"},
            });
  // LATER is gone after its deletion, and HOME2 stays behind from the copy.
  EXPECT_THAT(t.Sim->ProjectNames(), ElementsAre("system", "HOME", "OFFICE", "HOME2"));
  // The copy has its own records and the same structure.
  EXPECT_FALSE(t.Sim->Oid("//HOME2/254/56/1").empty());
  // The copy must get identifiers of its own, otherwise a "!" address could mean a record in
  // either project.
  EXPECT_NE(t.Sim->Oid("//HOME2/254/56/1"), t.Sim->Oid("//HOME/254/56/1"));
  // Written by the "project save HOME" row above.
  auto saved = t.Sim->FileData("tag\\HOME.XML");
  ASSERT_TRUE(saved);
  EXPECT_THAT(*saved, StartsWith("<Project><TagName>HOME</TagName>"));

  // The flag makes the project refuse to load. The "--test" form only reports the step from 1.2 to
  // 1.4; the real transform clears the flag, so the last load succeeds.
  t.Sim->WithState([](Installation& i) { i.FindProject("OFFICE")->NeedsTransform = true; });
  Expect(t, {
                {"project load OFFICE", "408 Operation failed: Project load failed: Perform a transform project on OFFICE"},
                {"transform project --test OFFICE", "199 Transform from 1.2 to 1.4"},
                {"transform project OFFICE", "200 OK"},
                {"project load OFFICE", "200 OK"},
            });
}

TEST(SimLabels, LabelLinesAreKeptInOrder) {
  Conn t(72);
  ASSERT_TRUE(t.C);
  std::string app = t.Sim->Oid("//HOME/254/56");
  // In the send row the byte after 06 is the unit address in hexadecimal: 0C is 12, which exists
  // and answers.
  Expect(t, {
                {"LIGHTING LABEL !" + app + " 1 5 - F0 TEXT \"Kitchen\"", "200 OK"},
                {"LIGHTING LABEL !" + app + " 1 0 - SET_LANGUAGE ", "200 OK"},
                {"TRIGGER LABEL !nothing 1 5 - TEXT \"x\"", "401 Bad object or device ID: Application not found"},
                {"send 254 \\060C002130", "300 0C: Response=0A1B2C3D4E5F6071"},
            });
  // Lines are kept as sent, down to the blank at the end of SET_LANGUAGE. The TRIGGER line was
  // refused and must not appear.
  EXPECT_THAT(t.Sim->Labels(), ElementsAre("LIGHTING LABEL !" + app + " 1 5 - F0 TEXT \"Kitchen\"",
                                           "LIGHTING LABEL !" + app + " 1 0 - SET_LANGUAGE "));
  // A unit that is not there does not answer.
  EXPECT_TRUE(t.C->Command("send 254 \\0663002130", 200ms).empty());
}

TEST(SimDatabase, AddAnswersOkWithoutTheOidWhenTurnedOn) {
  Options o;
  o.AddAnswersOk = true;
  auto sim = StartSim(73, o);
  auto c = SimClient::Connect(TestAddress(73), 20023);
  ASSERT_TRUE(c);
  c->Command("project use HOME");
  // Counts the records directly below the project root inside the server, because with this option
  // the reply no longer shows what was added.
  auto children = [&] {
    return sim->WithState([](Installation& i) { return i.Record(i.FindProject("HOME")->RootOid)->Children.size(); });
  };
  const size_t before = children();
  EXPECT_THAT(Responses(c->Command("DBAdd HOME Network")), ElementsAre("200 OK"));
  EXPECT_EQ(children(), before + 1) << "the record is added all the same";
}

TEST(SimDatabase, AUnitGivenItsTypeStartsWithTheParametersOfItsType) {
  auto sim = StartSimAt("127.0.27.100");
  // Application is given for the type as well as LightLevel, so the test can tell filling a gap
  // from overwriting: LightLevel is missing and becomes 50, while Application keeps "255 255"
  // instead of turning into "56 56".
  sim->LoadFixtureText(
      "specparam DETPIROA LightLevel=50\nspecparam DETPIROA Application=56 56\n"
      "project HOME status=loaded\nnetwork 254 state=ok interface=running\n");
  auto c = SimClient::Connect("127.0.27.100", 20023);
  ASSERT_TRUE(c);
  c->Command("project use HOME");
  const auto added = Responses(c->Command("DBAdd !" + sim->Oid("//HOME/254") + " Unit"));
  ASSERT_FALSE(added.empty());
  const std::string unit = added.back().substr(8);
  // Before UnitType is set the unit has no LightLevel at all, so the value found later can only
  // come from the type.
  EXPECT_THAT(Responses(c->Command("dbget !" + unit + "/LightLevel")), ElementsAre(HasSubstr("401")));
  // The type is sent in lower case on purpose of matching "DETPIROA" from the fixture text without
  // regard to case.
  EXPECT_THAT(Responses(c->Command("dbset !" + unit + "/UnitType detpiroa")), ElementsAre("200 OK"));
  EXPECT_THAT(Responses(c->Command("dbget !" + unit + "/LightLevel")), ElementsAre("342 LightLevel=50"));
  // What the unit already holds stays.
  EXPECT_THAT(Responses(c->Command("dbget !" + unit + "/Application")), ElementsAre("342 Application=255 255"));
}

}  // namespace
}  // namespace marlosim::test

namespace marlosim::test {
namespace {

TEST(SimProjects, AnUploadedProjectFileIsImportedWhenLoaded) {
  Conn t(74);
  ASSERT_TRUE(t.C);
  // The folder is written "Tag" and the extension "xml" here, while a saved project uses "tag" and
  // "XML". The load below names only the project and must still find this file.
  t.Sim->PutFile("Tag\\newp.xml",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<Installation xmlns=\"x\">\r\n<Project>\r\n"
                 "<TagName>newp</TagName>\r\n<Network>\r\n<OID>a</OID>\r\n<TagName>Plant</TagName>\r\n"
                 "<Address>10</Address>\r\n<Description>9489</Description>\r\n<NetworkNumber>10</NetworkNumber>\r\n"
                 "<Interface>\r\n<InterfaceType>Serial</InterfaceType>\r\n<InterfaceAddress>COM3</InterfaceAddress>\r\n"
                 "</Interface>\r\n<Unit>\r\n<TagName>n10_u5</TagName>\r\n<Address>5</Address>\r\n"
                 "<UnitName>KEYS</UnitName>\r\n<UnitType>PADM4</UnitType>\r\n<FirmwareVersion>1.4.0</FirmwareVersion>\r\n"
                 "<ProgramBlock Type=\"memory\" Start=\"2a\" Bytes=\"\"/>\r\n</Unit>\r\n<Application>\r\n"
                 "<TagName>Lighting</TagName>\r\n<Address>56</Address>\r\n<Group>\r\n<TagName>Hall</TagName>\r\n"
                 "<Address>1</Address>\r\n<Level Value=\"128\">\r\n<TagName>Half</TagName>\r\n<Address>128</Address>\r\n"
                 "</Level>\r\n</Group>\r\n</Application>\r\n</Network>\r\n</Project>\r\n<InstallationDetail xmlns=\"\">\r\n"
                 "<Hostname>pc</Hostname>\r\n</InstallationDetail>\r\n</Installation>");
  EXPECT_EQ(t.Last("project load newp"), "200 OK");
  // The path is built from the Address elements of the file, network 10 and unit 5, not from the
  // tag names.
  const std::string unit = t.Sim->Oid("//newp/10/p/5");
  ASSERT_FALSE(unit.empty());
  EXPECT_FALSE(t.Sim->Oid("//newp/10/56/1").empty());
  // UnitName from the file must arrive among the unit's parameters, whereas the network's
  // Description is read as a database value.
  EXPECT_EQ(t.Sim->DbUnitParameter("newp", 10, 5, "UnitName"), "KEYS");
  EXPECT_EQ(t.Sim->DbValue("//newp/10", "Description"), "9489");
  // A database unit keeps its own memory.
  Expect(t, {
                {"project use newp", "200 OK"},
                {"pp lock L /db/!" + t.Sim->Oid("//newp/10"), "200 OK"},
                {"pp start S L", "200 OK"},
                {"pp load S /db/!" + unit, "200 OK"},
                {"pp set_raw_data S 0 0A0B", "200 OK"},
                {"pp get_raw_data S 0 2", "316 data=0A0BFF"},
            });
}

}  // namespace
}  // namespace marlosim::test
