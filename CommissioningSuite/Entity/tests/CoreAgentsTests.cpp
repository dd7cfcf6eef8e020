// The installation, application, group, level and interface agents against
// the simulator, on a project whose networks the project agent loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "CoreAgentSimSupport.h"
#include "QVA_Cipher.h"
#include "QVA_Log.h"
#include "QVA_TKelvoApplicationMarloAgent.h"
#include "QVA_TKelvoGroupMarloAgent.h"
#include "QVA_TKelvoInstallationMarloAgent.h"
#include "QVA_TLanguageType.h"
#include "QVA_TLevelMarloAgent.h"
#include "QVA_TNetworkInterfaceMarloAgent.h"
#include "QVA_ZipArchive.h"

using namespace std::chrono_literals;
using coreagents::TCoreAgentSimTest;
using Lines = std::vector<std::string>;

namespace {

// HOME has one running network (254) and one closed (253), OFFICE a running one and SPARE none,
// which is what the open-networks listing is checked against. Lounge starts at 128 and Kitchen at
// 0, so a level read from the server can be told from a default.
const char* const Home = R"(
detail HostName=marlo-sim
detail MaintenanceEmail=maintenance@example.invalid
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
group 1 tag="Kitchen" level=0
level 3 tag="Level 3" value=3
group 2 tag="Lounge" level=128
network 253 tag="Phone" interface=closed itype=modem iaddr=0123456
project OFFICE status=loaded
network 254 tag="Office" interface=running itype=Serial iaddr=COM3
project SPARE status=loaded
)";

// Adds the agents under test to the simulator fixture. The pointers are borrowed from the object
// tree under Installation and are set by LoadHome; a test that only calls StartSim has them null.
class CoreAgents : public TCoreAgentSimTest {
protected:
  // StartSim calls this before it creates the workspace, so the agents are registered by the time
  // objects are loaded or saved through it.
  void RegisterAgents(TFlashAgentFactory& Factory) override {
    Factory.RegisterAgent(TKelvoInstallation::StaticClass(), TKelvoInstallationMarloAgent::StaticClass());
    Factory.RegisterAgent(TKELVOApplication::StaticClass(), TKelvoApplicationMarloAgent::StaticClass());
    Factory.RegisterAgent(TKelvoGroup::StaticClass(), TKelvoGroupMarloAgent::StaticClass());
    Factory.RegisterAgent(TLevel::StaticClass(), TLevelMarloAgent::StaticClass());
    Factory.RegisterAgent(TNetworkInterface::StaticClass(), TNetworkInterfaceMarloAgent::StaticClass());
    Factory.RegisterAgent(TNetworkInterfaceProperty::StaticClass(),
                          TNetworkInterfacePropertyMarloAgent::StaticClass());
  }

  // HOME with its networks as the server holds them, made active.
  void LoadHome(const std::string& Address) {
    // The order matters: the project must exist under the server's name before its networks can be
    // loaded, and the application and group are looked up in what that load brought. Clearing the
    // received lines last means Commands() in a test starts without this traffic.
    StartSim(Address, Home);
    HomeProject = AddProject("HOME");
    HomeProject->StorageLoad({"Networks"});
    ASSERT_EQ(HomeProject->Networks->GetCount(), 2);
    Network = HomeProject->Networks->NetworkByNetworkNumber(254);
    ASSERT_NE(Network, nullptr);
    Lighting = Network->Applications->FindApplicationByAddress(56);
    ASSERT_NE(Lighting, nullptr);
    Kitchen = Lighting->Groups->GroupByAddress(1, false);
    ASSERT_NE(Kitchen, nullptr);
    // The expected commands address objects as "!" plus their OID, so a blank one would make later
    // comparisons meaningless.
    ASSERT_FALSE(Kitchen->OIDIsBlank());
    Sim->ClearReceivedLines();
  }

  TProject* HomeProject = nullptr;
  TKelvoNetwork* Network = nullptr;
  TKELVOApplication* Lighting = nullptr;
  TKelvoGroup* Kitchen = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Installation

TEST_F(CoreAgents, InstallationListsProjectsOpenNetworksAndHostDetails) {
  StartSim("127.0.0.159", Home);
  Installation->StorageLoad({"Projects"});
  EXPECT_EQ(Commands(), (Lines{"project dir"}));
  // The fixture text names three projects; the simulator lists its own "system" project as well.
  ASSERT_EQ(Installation->Projects->GetCount(), 4);
  std::vector<std::string> names;
  for (int i = 0; i < Installation->Projects->GetCount(); ++i) {
    TProject* project = Installation->Projects->GetItem(i);
    names.push_back(project->TagName->GetAsString());
    EXPECT_EQ(project->Address->GetAsString(), names.back());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"system", "HOME", "OFFICE", "SPARE"}));
  EXPECT_TRUE(Installation->ProjectsLoaded);

  // A listing that fails leaves the projects as they were.
  TProject* first = Installation->Projects->GetItem(0);
  Sim->OverrideReply("^project dir", {"[{id}] 400 Syntax Error: project dir"}, 1);
  EXPECT_ANY_THROW(Installation->StorageLoad({"Projects"}));
  ASSERT_EQ(Installation->Projects->GetCount(), 4);
  // Comparing the pointer shows that the old objects are still there, not a rebuilt list with
  // equal names.
  EXPECT_EQ(Installation->Projects->GetItem(0), first);

  // Only running networks count, and only for projects the installation has.
  Installation->Projects->Delete(Installation->Projects->IndexOf(Installation->Projects->ItemByTagName("OFFICE")));
  Sim->ClearReceivedLines();
  Installation->StorageLoad({"ProjectsWithOpenNetworks"});
  EXPECT_EQ(Commands(), (Lines{"net list_all"}));
  // OFFICE has a running network too, but it was just deleted from the installation and is passed
  // over. HOME counts once, through network 254.
  ASSERT_EQ(Installation->ProjectsWithOpenNetworks->GetCount(), 1);
  EXPECT_EQ(Installation->ProjectsWithOpenNetworks->GetItem(0), Installation->Projects->ItemByTagName("HOME"));

  Sim->ClearReceivedLines();
  Installation->StorageLoad({"InstallationLoadHostAttributes"});
  // The host details are kept in the "system" project, so it has to be loaded and selected before
  // its InstallationDetail node can be read as XML.
  EXPECT_EQ(Commands(), (Lines{"project use system", "net load db", "project load system", "project use system",
                               "dbgetxml //system/Installation/InstallationDetail"}));
  TInstallationDetail* detail = Installation->GetInstallationDetail();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->HostName->GetAsString(), "marlo-sim");
  EXPECT_EQ(detail->MaintenanceEmail->GetAsString(), "maintenance@example.invalid");

  // Details the reply does not hold are an error, not a half-read object.
  Sim->OverrideReply("^dbgetxml //system", {"[{id}] 347 <InstallationDetail><HostName>cut"}, 1);
  EXPECT_THROW(Installation->StorageLoad({"InstallationLoadHostAttributes"}), EMarloAgent);
  // The earlier value survives the cut reply, although the reply did hold the start of a HostName.
  EXPECT_EQ(detail->HostName->GetAsString(), "marlo-sim");

  // A verb the agent doesn't handle is refused with an exception, not silently ignored.
  EXPECT_THROW(Installation->StorageLoad({"ServerVersion"}), EAssertionFailed);
}

TEST_F(CoreAgents, AProjectRecordTheModelCannotHoldIsSkippedAndTheOthersListed) {
  StartSim("127.0.3.131", Home);
  // One character over the limit of 32, so this name tests the boundary itself.
  const std::string tooLong(33, 'L');
  // Six records, two of them usable. The others have a name that is too long, no project field, an
  // empty name, and a name with a space. The last record has a space after 123 where the others
  // have a hyphen, which marks the end of the reply. The override answers one listing only.
  Sim->OverrideReply("^project dir", {"[{id}] 123-project=HOME", "[{id}] 123-project=" + tooLong, "[{id}] 123-",
                                      "[{id}] 123-project=", "[{id}] 123-project=A2 noop", "[{id}] 123 project=OFFICE"},
                     1);
  Installation->StorageLoad({"Projects"});
  std::vector<std::string> names;
  for (int i = 0; i < Installation->Projects->GetCount(); ++i)
    names.push_back(Installation->Projects->GetItem(i)->TagName->GetAsString());
  EXPECT_EQ(names, (std::vector<std::string>{"HOME", "OFFICE"}));
  EXPECT_TRUE(Installation->ProjectsLoaded);
  // The entries follow the order of the reply: 0 is the long name, 1 the record without a field, 2
  // the empty name and 3 the name with a space.
  ASSERT_EQ(Installation->SkippedProjects.size(), 4u);
  EXPECT_NE(Installation->SkippedProjects[0].find("\"" + tooLong + "\""), std::string::npos);
  EXPECT_NE(Installation->SkippedProjects[1].find("\"\""), std::string::npos);
  EXPECT_NE(Installation->SkippedProjects[3].find("\"A2 noop\""), std::string::npos);
  // Each line is one sentence in the program's own words, whatever refused the record.
  EXPECT_EQ(Installation->SkippedProjects[3],
            "The project \"A2 noop\" of the server's list is not shown: its name holds characters that cannot be "
            "sent to the server in a command.");
  EXPECT_EQ(Installation->SkippedProjects[0], "The project \"" + tooLong +
                                                   "\" of the server's list is not shown: its name is longer than the "
                                                   "32 characters a project name can have.");
  EXPECT_EQ(Installation->SkippedProjects[2], "The project \"\" of the server's list is not shown: it has no name.");

  // A listing the model can hold whole leaves nothing to report.
  Installation->StorageLoad({"Projects"});
  EXPECT_EQ(Installation->Projects->GetCount(), 4);
  // The list describes the latest listing only, so the four entries of the previous load are gone.
  EXPECT_TRUE(Installation->SkippedProjects.empty());
}

// ---------------------------------------------------------------------------
// Groups

TEST_F(CoreAgents, TargetLevelDrivesTheGroupOnceAfterTheLastChange) {
  LoadHome("127.0.0.160");
  TTargetLevel* target = Kitchen->GetTargetLevel();
  const std::string group = "!" + Kitchen->GetOID();

  target->Seconds->SetAsInteger(4);
  // Three changes in quick succession restart the wait each time, so 10 and 60 are never sent and
  // only 128 reaches the server.
  target->SetValue(10);
  target->SetValue(60);
  target->SetValue(128);
  // Taken after the last SetValue has returned, so the wait measured from here can come out
  // slightly shorter than the real one. The bound of 95ms below leaves room for that.
  const auto lastChange = std::chrono::system_clock::now();
  // The delayed command is only sent while the main thread processes its messages, so the test
  // runs them itself until a command arrives or three seconds pass.
  ASSERT_TRUE(TMainThread::Instance().ProcessMessagesUntil([&] { return !Commands().empty(); }, 3000ms, 5ms));
  // The condition is never true, so this runs the full 300ms and gives a surplus second command
  // time to show up.
  TMainThread::Instance().ProcessMessagesUntil([] { return false; }, 300ms);
  EXPECT_EQ(Commands(), (Lines{"ramp " + group + " 128 4s force"}));
  for (const auto& line : Sim->ReceivedLines()) {
    // The raw lines carry a bracketed prefix before the command, hence the search for "]ramp ".
    if (line.Text.find("]ramp ") != std::string::npos) {
      EXPECT_GE(line.Time - lastChange, 95ms);
    }
  }
  EXPECT_EQ(Sim->GroupLevel("HOME", 254, 56, 1), 128);

  // Without a ramp time, 255 becomes "on" and 0 becomes "off"; any other level sent goes out as a
  // ramp of 0s. With a time, the end values are ramps too, so 0 over 4s gives "ramp ... 0 4s". A
  // value of 1 sends nothing.
  struct TCase {
    int32_t Value;
    int32_t Seconds;
    Lines Sent;
  } cases[] = {
      {255, 0, {"on " + group + " force"}},
      {0, 0, {"off " + group + " force"}},
      {0, 4, {"ramp " + group + " 0 4s force"}},
      {128, 0, {"ramp " + group + " 128 0s force"}},
      {255, 2, {"ramp " + group + " 255 2s force"}},
      {1, 0, {}},
  };
  for (const auto& c : cases) {
    Sim->ClearReceivedLines();
    target->Seconds->SetAsInteger(c.Seconds);
    target->SetValue(c.Value);
    // Calling the timer handler directly takes the place of the wait, so each case sends its
    // command at once.
    target->HandleTimer();
    EXPECT_EQ(Commands(), c.Sent) << c.Value << " over " << c.Seconds << "s";
  }
}

TEST_F(CoreAgents, GroupsAreCreatedReadAndDeleted) {
  LoadHome("127.0.0.161");
  Kitchen->StorageLoad({"GroupPhysicalLevel"});
  EXPECT_EQ(Kitchen->GetCurrentLevel()->GetValue(), 0);
  TKelvoGroup* lounge = Lighting->Groups->GroupByAddress(2, false);
  lounge->StorageLoad({"GroupPhysicalLevel"});
  // Each load asks for one group's level by its OID, and no project has to be selected first.
  EXPECT_EQ(Commands(), (Lines{"get !" + Kitchen->GetOID() + " level", "get !" + lounge->GetOID() + " level"}));
  EXPECT_EQ(lounge->GetCurrentLevel()->GetValue(), 128);

  // A group the server does not know reads as no level.
  TKelvoGroupMarloAgent agent;
  TKelvoGroup* stranger = Lighting->Groups->Add();
  stranger->SetAddressAsInteger(77);
  stranger->Get_OID()->SetAsString("0000-not-on-the-server");
  agent.AgentObject = stranger;
  // Used without the factory, the agent shows its raw result: -1 stands for "no level".
  EXPECT_EQ(agent.CommandGetLevel(), -1);
  stranger->GetCurrentLevel()->SetValue(9);
  stranger->StorageLoad({"GroupPhysicalLevel"});
  // The 9 set beforehand is kept, so the -1 of a failed read isn't written into the model.
  EXPECT_EQ(stranger->GetCurrentLevel()->GetValue(), 9);

  Sim->ClearReceivedLines();
  TKelvoGroup* fresh = Lighting->Groups->Add();
  fresh->SetAddressAsInteger(9);
  fresh->TagName->SetAsString("Porch");
  fresh->StorageSave({"GroupSave"});
  // The group gets its OID during the save; the dbset commands that follow the DBAdd need it as
  // their address.
  ASSERT_FALSE(fresh->OIDIsBlank());
  const std::string oid = "!" + fresh->GetOID();
  // The group is added under its application's OID first, then its fields are set, and the project
  // save comes last so that it covers all of them.
  EXPECT_EQ(Commands(), (Lines{"project use HOME", "DBAdd !" + Lighting->GetOID() + " Group", "dbset " + oid + "/Address 9",
                               "dbset " + oid + "/TagName Porch", "project save HOME"}));
  EXPECT_EQ(Sim->DbValue(oid, "TagName"), "Porch");

  // Saved with no verbs, a group is created again even with its OID.
  Sim->ClearReceivedLines();
  fresh->StorageSave();
  EXPECT_EQ(CountOf(Commands(), "DBAdd "), 1u);
  EXPECT_NE("!" + fresh->GetOID(), oid);

  Sim->ClearReceivedLines();
  // Read before the delete, because the expected command names the OID the group had at that
  // moment.
  const std::string second = "!" + fresh->GetOID();
  fresh->StorageDelete();
  EXPECT_EQ(Commands(), (Lines{"DBDelete " + second, "project save HOME"}));
}

// ---------------------------------------------------------------------------
// Levels and applications

TEST_F(CoreAgents, NewLevelsAndApplicationsAreCreatedBeforeTheirValues) {
  LoadHome("127.0.0.162");
  TLevel* level = Kitchen->Levels->Add();
  level->SetAddressAsInteger(7);
  level->SetValue(200);
  level->TagName->SetAsString("Bright");
  level->StorageSave();
  ASSERT_FALSE(level->OIDIsBlank());
  const std::string oid = "!" + level->GetOID();
  // The address is set on the level itself, but a TagsQMX node is added under it before the value
  // and the tag name are set. The parent in the first DBAdd is the group.
  EXPECT_EQ(Commands(), (Lines{"DBAdd !" + Kitchen->GetOID() + " Level", "dbset " + oid + "/Address 7",
                               "DBAdd " + oid + " TagsQMX", "dbset " + oid + "/Value 200",
                               "dbset " + oid + "/TagName Bright", "project save HOME"}));

  Sim->ClearReceivedLines();
  level->StorageSave({"TriggerActionSelector"});
  // The event names the group and the level's value, 200, not the level's address, 7.
  EXPECT_EQ(Commands(), (Lines{"trigger event !" + Kitchen->GetOID() + " 200"}));

  Sim->ClearReceivedLines();
  TKELVOApplication* heating = Network->Applications->Add();
  heating->SetAddressAsInteger(136);
  heating->TagName->SetAsString("Heating");
  heating->SetDescription("Boiler");
  heating->StorageSave();
  ASSERT_FALSE(heating->OIDIsBlank());
  const std::string app = "!" + heating->GetOID();
  // An application is added under its network, and its description is set between the address and
  // the tag name.
  EXPECT_EQ(Commands(), (Lines{"DBAdd !" + Network->GetOID() + " Application", "dbset " + app + "/Address 136",
                               "dbset " + app + "/Description Boiler", "dbset " + app + "/TagName Heating",
                               "project save HOME"}));

  // The network's default label language goes to the application's units;
  // without one nothing is sent.
  Sim->ClearReceivedLines();
  Lighting->StorageSave({"SaveQMXLanguageToApplication"});
  // No default language has been set on the network yet, so the save has nothing to pass on.
  EXPECT_TRUE(Commands().empty());
  TLanguageType* language = NewFlash<TLanguageType>(WorkSpace.get());
  // The identifier is the 3 that follows the application's OID in the command below.
  language->SetIdentifier(3);
  Network->SetLanguageTypeDefault(language);
  Lighting->StorageSave({"SaveQMXLanguageToApplication"});
  ASSERT_EQ(Commands().size(), 1u);
  // Only the start of the command is compared; what follows SET_LANGUAGE is left open.
  EXPECT_EQ(Commands()[0].rfind("LIGHTING LABEL !" + Lighting->GetOID() + " 3 0 - SET_LANGUAGE", 0), 0u);
  // The network must let go of the language before it is freed, or it would keep a pointer to a
  // deleted object.
  Network->SetLanguageTypeDefault(nullptr);
  language->Free();

  Sim->ClearReceivedLines();
  level->StorageDelete();
  // A delete is followed by a project save, just as a change is.
  EXPECT_EQ(Commands(), (Lines{"DBDelete " + oid, "project save HOME"}));
}

// ---------------------------------------------------------------------------
// Interfaces

TEST_F(CoreAgents, TelephoneInterfaceSavesItsPropertiesWithoutLoggingTheSecrets) {
  LoadHome("127.0.0.163");
  const std::filesystem::path folder = FRegistryDir / "log";
  std::filesystem::create_directories(folder);
  TZippedLog& log = LogManager().GetLog();
  log.SetFileName((folder / "feedback.zip").string());
  log.SetPassword("zip-secret");
  // These two texts and the zip password together form the key of the log's content, so the test
  // needs the same three to read it back.
  log.SetKeyTexts("AbC", "xYz");
  log.Enabled = true;
  // The log is shared by the whole program. A destructor turns it off even when an ASSERT leaves
  // the test early, so later tests don't write into this folder.
  struct TLogOff {
    ~TLogOff() { LogManager().GetLog().Enabled = false; }
  } logOff;

  TKelvoNetwork* phone = HomeProject->Networks->NetworkByNetworkNumber(253);
  ASSERT_NE(phone, nullptr);
  TNetworkInterface* modem = phone->GetInterfaceObject();
  ASSERT_NE(modem, nullptr);
  ASSERT_FALSE(modem->OIDIsBlank());
  // The fixture's "modem" interface type is what the model knows as nitKVTI.
  ASSERT_EQ(modem->GetInterfaceType(), nitKVTI);
  // Four properties are set, but only number, username and password are stored on the server.
  // "baud" is there to show that others are left out.
  modem->Property->SetPropertyValue("number", "0123456");
  modem->Property->SetPropertyValue("username", "installer7");
  modem->Property->SetPropertyValue("password", "Sesame-42");
  modem->Property->SetPropertyValue("baud", "9600");
  modem->StorageSave();

  const Lines sent = Commands();
  const std::string itf = "!" + modem->GetOID();
  // Guards the two indexed reads below: with fewer commands they would run past the end of the
  // vector.
  ASSERT_GE(sent.size(), 2u);
  EXPECT_EQ(sent[0], "dbset " + itf + "/InterfaceType modem");
  EXPECT_EQ(sent[1], "dbset " + itf + "/InterfaceAddress 0123456");
  EXPECT_EQ(CountOf(sent, "DBAdd " + itf + " Property"), 3u);
  for (const char* name : {"number", "username", "password"}) {
    TNetworkInterfaceProperty* property = modem->Property->FindPropertyByName(name);
    ASSERT_FALSE(property->OIDIsBlank()) << name;
    EXPECT_EQ(Sim->DbValue("!" + property->GetOID(), "Name"), name);
    // The server must hold the real values, including the password, so masking may only affect the
    // log.
    EXPECT_EQ(Sim->DbValue("!" + property->GetOID(), "Value"), property->Value->GetAsString()) << name;
  }
  // A blank OID shows that no object was created on the server for this property.
  EXPECT_TRUE(modem->Property->FindPropertyByName("baud")->OIDIsBlank());

  // The server got the secrets; the feedback log shows only the mask.
  log.Write();
  // Undoes both layers: the zip entry is opened with the zip password, and its content is then
  // deciphered with a key made from the MD5 of the combined key texts. The log has to be written
  // out first, or there is nothing to read.
  const std::string text =
      BlowfishDecipher(GenerateMD5Key(TZippedLog::BuildKeyText("AbC", "zip-secret", "xYz")),
                       ZipReadEntry((folder / "feedback.zip").string(), "zip-secret", "file1.txt"));
  EXPECT_EQ(text.find("installer7"), std::string::npos);
  EXPECT_EQ(text.find("Sesame-42"), std::string::npos);
  const std::string password = "!" + modem->Property->FindPropertyByName("password")->GetOID();
  // The command itself stays visible in the log with its address; only the value is replaced.
  EXPECT_NE(text.find("dbset " + password + "/Value ****"), std::string::npos) << text;
  // The number isn't masked. Finding it also proves that the text was deciphered properly, since
  // the two checks for absent secrets would pass on unreadable text as well.
  EXPECT_NE(text.find("/Value 0123456"), std::string::npos);

  // A serial interface keeps no properties on the server.
  Sim->ClearReceivedLines();
  TNetworkInterface* serial = Network->GetInterfaceObject();
  // Telephone interfaces do store "number", so the missing DBAdd below comes from the interface
  // type, not from the property's name.
  serial->Property->SetPropertyValue("number", "1");
  serial->StorageSave();
  EXPECT_EQ(Commands(), (Lines{"dbset !" + serial->GetOID() + "/InterfaceType Serial",
                               "dbset !" + serial->GetOID() + "/InterfaceAddress COM1"}));

  // A new interface is created under its network first.
  Sim->ClearReceivedLines();
  // The verb forces creation: this interface already has an OID from the load, yet a DBAdd under
  // the network is the first command sent.
  serial->StorageSave({"CreateInterface"});
  EXPECT_EQ(Commands().at(0), "DBAdd !" + Network->GetOID() + " Interface");
}
