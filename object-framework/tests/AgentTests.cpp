/*
 * Checks how a model object runs its storage operations through agents that its workspace's
 * factory makes, and how verbs are registered and matched. The fixture registers a recording agent
 * for TUnit, hands the factory to the workspace and makes one unit. StorageLoad, StorageSave and
 * StorageDelete then leave traces in a shared log, read here as calls made and agents made and
 * freed. SetUp has to replace that log before each test because it outlives the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "FlashModelTestSupport.h"

namespace {

class AgentTest : public ::testing::Test {
protected:
  void SetUp() override {
    TAgentLog::Get() = TAgentLog();
    factory.RegisterAgent(TUnit::StaticClass(), TRecordingAgent::StaticClass());
    server.AgentFactory = &factory;
    unit = NewFlash<TUnit>(&server);
  }
  void TearDown() override {
    // A test that frees the unit itself sets the pointer to nullptr, so it is not freed twice.
    if (unit) unit->Free();
  }
  TAgentLog& Log() { return TAgentLog::Get(); }

  // Declared before the server that points at it, so it is destroyed after the server.
  TFlashAgentFactory factory;
  TTextIdWorkSpace server;
  TUnit* unit = nullptr;
};

TEST_F(AgentTest, AnOperationGetsAFreshAgentForTheExactClassAndFreesIt) {
  unit->StorageLoad({"UnitAttributes", "ProgrammingParameters", "Database"});
  unit->StorageSave();
  EXPECT_EQ(Log().Calls,
            (std::vector<std::string>{"load:TUnit UnitAttributes ProgrammingParameters Database", "save:TUnit"}));
  // Neither verb list asks for live mode, so each of the two operations makes an agent and frees
  // it.
  EXPECT_EQ(Log().Made, 2);
  EXPECT_EQ(Log().Freed, 2);
  EXPECT_EQ(unit->GetRetainedAgent(), nullptr);
}

TEST_F(AgentTest, ASubclassWithoutItsOwnRegistrationHasNoAgent) {
  auto* sub = NewFlash<TSubUnit>(&server);
  try {
    sub->StorageLoad({"UnitAttributes"});
    FAIL();
  } catch (const EFlashPersistenceException& e) {
    EXPECT_EQ(e.Message, "Flash Agent not found in Agent Factory: TSubUnit");
  }
  sub->Free();
  server.AgentFactory = nullptr;
  try {
    unit->StorageLoad();
    FAIL();
  } catch (const EFlashPersistenceException& e) {
    EXPECT_EQ(e.Message, "No FlashAgent Factory, persistence operation not possible");
  }
  EXPECT_TRUE(Log().Calls.empty());
}

TEST_F(AgentTest, ALiveAgentStaysWithItsObjectUntilItLeavesLiveMode) {
  unit->StorageLoad({"LiveAgentMode"});
  TFlashAgent* live = unit->GetRetainedAgent();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(live->AgentObject, unit);
  TFlashStudio* studio = TFlashStudio::Create();
  EXPECT_EQ(live->GetWorkSpace(), studio->GetDefaultWorkSpace());  // nothing accepts agents
  studio->Free();
  // A verb list without a mode verb leaves the live agent in place: the save reuses it and Made
  // stays 1.
  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(unit->GetRetainedAgent(), live);
  EXPECT_EQ(Log().Made, 1);
  unit->StorageSave({"DefaultAgentMode"});
  EXPECT_EQ(unit->GetRetainedAgent(), nullptr);
  EXPECT_EQ(Log().Freed, 1);
}

TEST_F(AgentTest, StorageDeleteFreesEvenALiveAgent) {
  unit->StorageLoad({"LiveAgentMode"});
  unit->StorageDelete();
  EXPECT_EQ(unit->GetRetainedAgent(), nullptr);
  EXPECT_EQ(Log().Made, 1);
  // One agent made in all, so the delete ran on the retained agent before freeing it.
  EXPECT_EQ(Log().Freed, 1);
  EXPECT_EQ(Log().Calls.back(), "delete:TUnit");
}

TEST_F(AgentTest, AFailingOperationPassesTheErrorOnAndStillSettlesTheAgent) {
  EXPECT_THROW(unit->StorageLoad({"Fail"}), Exception);
  EXPECT_EQ(Log().Freed, 1);
  // The mode rule holds after an error too: the agent above was freed, this one is retained
  // because the live verb came with the failing one.
  EXPECT_THROW(unit->StorageLoad({"LiveAgentMode", "Fail"}), Exception);
  EXPECT_NE(unit->GetRetainedAgent(), nullptr);
  // Freeing the object frees its retained agent.
  unit->Free();
  unit = nullptr;
  EXPECT_EQ(Log().Made, Log().Freed);
}

TEST(AgentVerbsTest, RegisteringAVerbTwiceInAnyCaseRaises) {
  TFlashAgentFactory factory;
  factory.RegisterVerb("Groups");
  for (const std::string v : {"Groups", "GROUPS"}) {
    try {
      factory.RegisterVerb(v);
      FAIL() << v;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Duplicate Verb Registered:" + v);
    }
  }
  EXPECT_EQ(factory.Verbs.Count(), 1);
}

TEST(AgentVerbsTest, VerbsAndNamedValues) {
  EXPECT_TRUE(IsInVerbs("Database", {"UnitAttributes", "Database"}));
  EXPECT_FALSE(IsInVerbs("database", {"Database"}));

  // The value is all that follows the first equals sign, so "Path=a=b" gives "a=b". It is cut at
  // 255 characters.
  struct Case {
    std::string Name;
    TVerbs Verbs;
    bool Found;
    std::string Value;
  } cases[] = {
      {"TimeOut", {"TimeOut=30000"}, true, "30000"},
      {"TimeOut", {"ATimeOut=5", "TimeOut=7"}, true, "5"},  // the first element containing the text wins
      {"TimeOut", {"timeout=5"}, false, "untouched"},
      {"TimeOut", {"TimeOut"}, false, "untouched"},
      {"Path", {"Path=a=b"}, true, "a=b"},
      {"Long", {"Long=" + std::string(300, 'x')}, true, std::string(255, 'x')},
  };
  for (const Case& c : cases) {
    // A miss must leave the caller's variable alone, which this starting text makes visible.
    std::string value = "untouched";
    EXPECT_EQ(TFlashAgent::IsVarInVerbs(c.Name, c.Verbs, value), c.Found) << c.Name;
    EXPECT_EQ(value, c.Value) << c.Name;
  }
}

}  // namespace
