// Server objects in the server workspace: how commands name them, their
// made-up identifiers, what the agent base sends for them, and the network
// synchroniser's cancel flag.
#include <gtest/gtest.h>

#include <optional>
#include <chrono>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RegistryTestFolders.h"
#include "Commands/MarloCommand.h"
#include "Commands/TmrcGeneric.h"
#include "MarloSim.h"
#include "QVA_FlashAttribute.h"
#include "QVA_MainThread.h"
#include "QVA_TKelvoNetworkSynchroniser.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TMarloObject.h"

using namespace std::chrono_literals;

namespace {

// A unit as its model names it to the server: network, "/p/", address.
class TPathUnit : public TMarloObject {
  QVA_CLASS(TPathUnit, TMarloObject)
public:
  using TMarloObject::TMarloObject;
  // For address 12 this gives "254/p/12", the name the tests expect in commands until the unit has
  // an identifier from the server.
  std::string GetAddressAsPath() override { return "254/p/" + Address->GetAsString(); }
};

// Derives from TFlashObject directly and not from TMarloObject, which is what makes the workspace
// refuse it.
class TNotABusObject : public TFlashObject {
  QVA_CLASS(TNotABusObject, TFlashObject)
public:
  using TFlashObject::TFlashObject;
};

// One log for the whole process, because the factory makes the recording agents from their class
// and the test holds no pointer to them. The two lists grow in step, one entry per save. Contents
// outlive a test, so a test that reads the log has to reset it first.
struct TSyncLog {
  std::vector<std::string> Verbs;
  std::vector<bool> CancelFlags;
  bool Fail = false;
  static TSyncLog& Get() {
    static TSyncLog log;
    return log;
  }
};

class TRecordingSyncAgent : public TMarloAgent {
  QVA_CLASS(TRecordingSyncAgent, TMarloAgent)
public:
  // Stands in for the real synchronise step and notes the cancel flag as it is during the save. By
  // the time Synchronise or Cancel returns the flag has been cleared, so this is the one place
  // where its value in between can be seen.
  void AgentSave(const TVerbs& Verbs) override {
    auto* sync = dynamic_cast<TKelvoNetworkSynchroniser*>(AgentObject);
    TSyncLog::Get().Verbs.push_back(Verbs.empty() ? "" : Verbs[0]);
    TSyncLog::Get().CancelFlags.push_back(sync->CancelRequested);
    // Thrown after both entries are pushed, so a failed save is logged like a successful one.
    if (TSyncLog::Get().Fail) throw EMarloNetworkSyncFailed("Synchronise failed : no interface");
  }
};

// SetUp calls this before every test, but the factory is shared by the whole process. The
// initialiser of a static local runs on the first call alone, so the classes are registered once.
void RegisterAgentsOnce() {
  static const bool done = [] {
    // Path units get the plain TMarloAgent, so StorageSave and StorageDelete on them run the real
    // agent and send real commands to the simulator.
    MarloAgentFactory().RegisterAgent(TPathUnit::StaticClass(), TMarloAgent::StaticClass());
    MarloAgentFactory().RegisterAgent(TKelvoNetworkSynchroniser::StaticClass(), TRecordingSyncAgent::StaticClass());
    return true;
  }();
  (void)done;
}

// Unit 12 is the record the read test looks up as //HOME/254/p/12. Its name and tag differ in
// case, so reading TagName as "Kitchen" shows that the tag was returned and not the name.
const char* const HomeFixture = R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen
live NetVoltage=36.5
)";

// Tests that need no server skip Connect; Sim then stays null and the workspace's communicator is
// left unconnected.
class MarloObjects : public ::testing::Test {
protected:
  void SetUp() override {
    TMainThread::Instance().BindToCurrentThread();
    // The registry folders are set up before the workspace is made and released after it is gone,
    // so the workspace lives wholly within their lifetime.
    FRegistry.emplace();
    FRegistryDir = FRegistry->Root;
    RegisterAgentsOnce();
    WorkSpace = std::make_unique<TMarloWorkSpace>();
  }
  // The order matters: the objects were made in the workspace and go first, then the workspace
  // with its communicator, and the simulator stops only when that client is gone. Messages still
  // queued for the main thread are run before the registry folders are released.
  void TearDown() override {
    for (auto* o : Objects) o->Free();
    WorkSpace.reset();
    if (Sim) Sim->Stop();
    TMainThread::Instance().ProcessMessages();
    FRegistry.reset();
  }
  // The workspace's communicator talks to a simulator of its own, in project HOME.
  void Connect(const std::string& Address) {
    marlosim::Options options;
    options.Address = Address;
    options.EnableTls = false;
    Sim = std::make_unique<marlosim::Server>(options);
    Sim->LoadFixtureText(HomeFixture);
    Sim->Start();
    WorkSpace->Communicator->SetHost(Address);
    // Must agree with EnableTls in the simulator's options above, as both ends have to speak plain
    // text.
    WorkSpace->Communicator->UseTLS = false;
    ASSERT_EQ(WorkSpace->Communicator->Connect(true), TMarloCommunicator::crConnected);
    // Paths such as 254/p/12 carry no project name, so HOME is made the current project before a
    // test sends any.
    TmrcGeneric use(WorkSpace->Communicator.get());
    use.CommandTextToSend = "project use HOME";
    ASSERT_EQ(use.CommandExecute(), TMarloCommand::ceCompleted);
  }
  // The fixture keeps the object and frees it in TearDown, so a test must not free it itself.
  // Objects made with NewFlash directly are the test's own to free.
  template <class T>
  T* Make() {
    T* o = NewFlash<T>(WorkSpace.get());
    Objects.push_back(o);
    return o;
  }
  // An agent for Object, as the factory makes one for a save.
  std::unique_ptr<TMarloAgent, void (*)(TMarloAgent*)> AgentFor(TMarloObject* Object) {
    auto* agent = NewFlash<TMarloAgent>();
    agent->AgentObject = Object;
    // Agents are released through Free and not delete, hence the custom deleter. The pointer goes
    // at the end of the test body, before TearDown frees the object the agent refers to.
    return {agent, [](TMarloAgent* a) { a->Free(); }};
  }

  std::unique_ptr<TMarloWorkSpace> WorkSpace;
  std::unique_ptr<marlosim::Server> Sim;
  // Freed by TearDown in the order they were added. An object not made by Make, such as the
  // synchroniser, can be pushed here to get the same treatment.
  std::vector<TManagedFlashObject*> Objects;
  // Optional, so that SetUp and TearDown decide when the folders come and go, not the fixture's
  // constructor and destructor.
  std::optional<TScopedRegistryFolders> FRegistry;
  std::filesystem::path FRegistryDir;
};

}  // namespace

// Runs in the child process of a death test and reports through the exit code: 0 when the three
// names match, 1 when they do not. _Exit leaves at once, without running destructors or exit
// handlers.
[[noreturn]] void ExitWithFirstThreeBlanks() {
  TMarloOID a;
  TMarloOID b;
  TMarloOID c;
  const bool ok = a.GetAsString() == "BLANK1" && b.GetAsString() == "BLANK2" && c.GetAsString() == "BLANK3";
  std::_Exit(ok ? 0 : 1);
}

TEST(BlankIdentifiers, CountFromOneInEveryProgramRun) {
  // A fresh run of this program: nothing has drawn an identifier before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In the threadsafe style the child starts the program again and runs just this test, so the
  // count starts afresh. A plain fork would inherit whatever numbers the parent had already drawn.
  EXPECT_EXIT(ExitWithFirstThreeBlanks(), ::testing::ExitedWithCode(0), "");
}

TEST_F(MarloObjects, NewObjectsAreBlankAndNamedByTheirAddressPath) {
  auto* first = Make<TPathUnit>();
  auto* second = Make<TPathUnit>();
  const std::string a = first->GetOID(), b = second->GetOID();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. It
  // is fatal because the next line parses what follows the prefix as a number.
  ASSERT_EQ(a.rfind("BLANK", 0), 0u);
  // Compared relative to the first, since other tests in the process may have drawn numbers
  // already: if the first is BLANK7, substr(5) gives "7" and the second must be BLANK8.
  EXPECT_EQ(b, "BLANK" + std::to_string(std::stoi(a.substr(5)) + 1));
  EXPECT_TRUE(first->OIDIsBlank());
  EXPECT_EQ(dynamic_cast<TMarloOID*>(first->Get_OID()) != nullptr, true);

  first->SetAddressAsInteger(12);
  EXPECT_EQ(first->Address->GetAsString(), "12");
  EXPECT_EQ(first->GetOIDAsMarloID(), "254/p/12");
  first->Get_OID()->SetAsString("1234");
  EXPECT_FALSE(first->OIDIsBlank());
  EXPECT_EQ(first->GetOIDAsMarloID(), "!1234");
  // Once the identifier is set it wins even when the address form is asked for, and "254/p/12" is
  // no longer used.
  EXPECT_EQ(first->GetAddressAsMarloID(), "!1234");
  EXPECT_EQ(WorkSpace->FindObjectByOID("1234"), first);
}

TEST_F(MarloObjects, TagAddressAndDescription) {
  auto* unit = Make<TPathUnit>();
  unit->SetAddressAsInteger(12);
  unit->TagName->SetAsString("Kitchen");
  // The address is padded to three digits here, while GetAddressAsString leaves it as "12" and the
  // hexadecimal form has two digits, "0C".
  EXPECT_EQ(unit->GetExtendedTagName(), "012 Kitchen");
  std::string text;
  unit->GetDefaultRepresentation(text);
  EXPECT_EQ(text, "TPathUnit: Kitchen");
  EXPECT_EQ(unit->GetAddressAsString(), "12");
  EXPECT_EQ(unit->GetAddressAsStringHex(), "0C");
  unit->SetDescription("By the door");
  EXPECT_EQ(unit->GetDescription(), "By the door");
  EXPECT_TRUE(unit->TagName->Programmable);
  // A tag of 33 characters is refused by an exception, and the check below shows that the old tag
  // survives the failed set.
  EXPECT_THROW(unit->TagName->SetAsString(std::string(33, 'x')), EFlashAttributeValidationException);
  EXPECT_EQ(unit->TagName->GetAsString(), "Kitchen");
  EXPECT_EQ(unit->GetAttributeManager()->AttributeByName("address"), unit->Address);
  EXPECT_EQ(unit->FindMarloCommunicator(), WorkSpace->Communicator.get());
}

TEST_F(MarloObjects, WorkspaceTakesBusObjectsOnly) {
  auto* unit = Make<TPathUnit>();
  auto* other = NewFlash<TNotABusObject>();
  auto* catalogueEntry = NewFlash<TKELVONonPersistantObject>();
  EXPECT_TRUE(WorkSpace->AcceptsClass(unit->ClassType()));
  EXPECT_TRUE(WorkSpace->AcceptsClass(catalogueEntry->ClassType()));
  EXPECT_FALSE(WorkSpace->AcceptsClass(other->ClassType()));
  other->Free();
  catalogueEntry->Free();
  // Compares addresses: the workspace uses the very factory that RegisterAgentsOnce filled, not
  // one of its own.
  EXPECT_EQ(WorkSpace->AgentFactory, &MarloAgentFactory());
  EXPECT_EQ(WorkSpace->Communicator->GetHost(), "");
}

TEST_F(MarloObjects, ValuesGoByAddressPathUntilTheServerGivesAnIdentifier) {
  Connect("127.0.0.190");
  auto* unit = Make<TPathUnit>();
  unit->SetAddressAsInteger(12);
  unit->TagName->SetAsString("Kitchen");
  auto agent = AgentFor(unit);

  agent->UpdateMarloValue("Address", "12", true);
  EXPECT_TRUE(Sim->WaitForLine(R"(^&4\[\d+\]dbset 254/p/12/Address 12$)", 1s));

  // The reply to the add carries the new identifier after "OID=", and MarloAdd stores it in the
  // unit.
  Sim->OverrideReply("^DBAdd ", {"[{id}] 301 OID=1234"}, 1);
  agent->MarloAdd("//HOME/254", "Unit");
  EXPECT_EQ(unit->GetOID(), "1234");
  EXPECT_TRUE(Sim->WaitForLine(R"(\]DBAdd //HOME/254 Unit$)", 1s));

  // The same call as before the add, now sent with "!1234" in place of the path.
  agent->UpdateMarloValue("Address", "12", true);
  EXPECT_TRUE(Sim->WaitForLine(R"(^&4\[\d+\]dbset !1234/Address 12$)", 1s));

  // A save through the factory's agent writes the tag first.
  const size_t before = Sim->ReceivedLines().size();
  unit->StorageSave({"UnitAttributes"});
  // The line count taken before the save is passed along, so that earlier traffic cannot satisfy
  // the wait.
  EXPECT_TRUE(Sim->WaitForLine(R"(\]dbset !1234/TagName Kitchen$)", 1s, before));
  Sim->OverrideReply("^DBDelete ", {"[{id}] 200 OK"}, 1);
  unit->StorageDelete();
  EXPECT_TRUE(Sim->WaitForLine(R"(\]DBDelete !1234$)", 1s, before));
}

TEST_F(MarloObjects, IdentifierThatDoesNotStickIsRefused) {
  Connect("127.0.0.191");
  auto* unit = Make<TPathUnit>();
  // A locked identifier does not take the 777 from the reply. MarloAdd compares the stored value
  // with the one it set and throws on the difference.
  unit->Get_OID()->Lock();
  auto agent = AgentFor(unit);
  Sim->OverrideReply("^DBAdd ", {"[{id}] 301 OID=777"}, 1);
  try {
    agent->MarloAdd("//HOME/254", "Unit");
    FAIL() << "a locked identifier was taken as set";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Text, "Newly set OID does not match that with which is was set");
  }
}

TEST_F(MarloObjects, DatabaseAndLiveReads) {
  Connect("127.0.0.192");
  const std::string record = "!" + Sim->Oid("//HOME/254/p/12");
  auto* unit = Make<TPathUnit>();
  auto agent = AgentFor(unit);

  // Starting from a value the server never sends shows that the call really wrote its result; the
  // later reads do the same.
  std::string value = "stale";
  agent->CommandDBGet(record, "TagName", value);
  EXPECT_EQ(value, "Kitchen");
  EXPECT_TRUE(agent->CommandDBGetExists(record, "TagName"));
  EXPECT_FALSE(agent->CommandDBGetExists(record, "Languages"));
  value = "stale";
  // The unit has no such attribute, and the safe read replaces the old value instead of leaving it
  // or throwing.
  agent->CommandDBGetSafe(record, "Languages", value);
  EXPECT_EQ(value, "");

  Sim->OverrideReply("^dbget ", {"[{id}] 401 Bad object or device ID: Object is null"}, 1);
  EXPECT_THROW(agent->CommandDBGet("!gone", "TagName", value), EMarloCommand);
  Sim->OverrideReply("^dbset ", {"[{id}] 446 Invalid attribute"}, 1);
  try {
    agent->CommandDBSet(record, "Colour", "red");
    FAIL();
  } catch (const EMarloCommand& e) {
    // The reply says "Invalid attribute" with a small a, so this text is the client's own wording
    // for the failure and not a copy of the server's.
    EXPECT_EQ(e.Message, "Invalid Attribute");
  }
  EXPECT_TRUE(agent->CommandDBSet(record, "Description", "By the door"));
  // Asks the simulator's own store, so the write is checked without going through the agent's read
  // path.
  EXPECT_EQ(Sim->DbValue("//HOME/254/p/12", "Description"), "By the door");

  // Live values name the object by its identifier once it has one.
  unit->Get_OID()->SetAsString(record.substr(1));
  agent->CommandGet("NetVoltage", value);
  EXPECT_EQ(value, "36.5");
  value = "stale";
  agent->CommandGetSafe("NoSuchThing", value);
  EXPECT_EQ(value, "");
}

TEST_F(MarloObjects, SynchroniserClearsItsCancelFlagAfterEverySave) {
  auto& log = TSyncLog::Get();
  // Drops entries and the Fail setting left from an earlier use of the shared log.
  log = TSyncLog();
  auto* sync = TKelvoNetworkSynchroniser::CreateInWorkSpace(nullptr, WorkSpace.get());
  Objects.push_back(sync);
  ASSERT_NE(sync->Status, nullptr);

  sync->Synchronise();
  EXPECT_FALSE(sync->CancelRequested);
  sync->Cancel();
  EXPECT_FALSE(sync->CancelRequested);
  EXPECT_EQ(log.Verbs, (std::vector<std::string>{"Synchronise", "SynchroniseCancel"}));
  // Cancel raises the flag for the length of its save, so the agent sees true although the check
  // after the call finds false.
  EXPECT_EQ(log.CancelFlags, (std::vector<bool>{false, true}));

  log.Fail = true;
  // Raised by hand to imitate a leftover request. The third logged flag is still false, so
  // Synchronise clears it before saving as well as after.
  sync->CancelRequested = true;
  EXPECT_THROW(sync->Synchronise(), EMarloNetworkSyncFailed);
  EXPECT_FALSE(sync->CancelRequested);
  EXPECT_THROW(sync->Cancel(), EMarloNetworkSyncFailed);
  EXPECT_FALSE(sync->CancelRequested);
  // Four saves, the last two failing: Synchronise shows false and Cancel true in both rounds, and
  // the flag is down again even when the exception leaves the call.
  EXPECT_EQ(log.CancelFlags, (std::vector<bool>{false, true, false, true}));
}
