// The PC interface family as the program registers it: which model class
// and agent a unit of each interface type and firmware gets, and what the
// agents read and write against the simulator.
#include <gtest/gtest.h>

#include <string>

#include "OutputSimSupport.h"
#include "QVA_THIF.h"
#include "QVA_TKelvoHIFMarloAgent.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// The agent the program registered for exactly this class, or nil.
TClass AgentClassOf(TClass ModelClass) {
  // Matches by class identity, not by inheritance: a model class with just an ancestor registered
  // gives nullptr here, and the table test's last comparison then fails.
  TMarloAgentFactory& agents = MarloAgentFactory();
  for (int i = 0; i < agents.GetCount(); ++i)
    if (agents.GetItem(i)->ModelClass == ModelClass) return agents.GetItem(i)->AgentClass;
  return nullptr;
}

// Unit 2 lists neither Burden nor ClockGenEnable and unit 3 lists both as 0. The checks on what
// stays unwritten and on the clock that stays on depend on these differences.
const char* const HIFUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
unit 1 type=PU_INT1 fw=3.1 serial=100.1 name=PCONE
param Application=255
param Project=HOME
param Burden=1
param ClockGenEnable=1
unit 2 type=PU_INT1 fw=2.9 serial=100.2 name=PCTWO
param Application=255
param Project=HOME
unit 3 type=PU_MIND2 fw=1.0 serial=100.3 name=MIND
param Application=255
param Project=HOME
param Burden=0
param ClockGenEnable=0
)";

class HIFSim : public TOutputSimTest {
protected:
  // StartOutputSim has to come first, because it calls RegisterOutputModel before the program's
  // registry is read. Its own loop copies the agents of the DIN rail and first-generation relay
  // classes; this one adds those of THIF and its descendants, which that filter does not name.
  void StartHIFSim(const std::string& Address) {
    StartOutputSim(Address, HIFUnits);
    TMarloAgentFactory& program = MarloAgentFactory();
    for (int i = 0; i < program.GetCount(); ++i) {
      TFlashAgentRegistration* r = program.GetItem(i);
      if (r->ModelClass->InheritsFrom(THIF::StaticClass())) Agents.RegisterAgent(r->ModelClass, r->AgentClass);
    }
  }
};

}  // namespace

TEST(HIFRegistration, EachInterfaceTypeAndFirmwareGetsItsClassAndAgent) {
  struct TCase {
    const char* TypeCode;
    const char* Firmware;
    TClass UnitClass;
    TClass AgentClass;
  };
  const TClass hif2Agent = TKelvoHIF2MarloAgent::StaticClass();
  const TClass hifAgent = TKelvoHIFMarloAgent::StaticClass();
  // Firmware is part of the lookup key, so each row gives one: PU_INT at 2.9 must lead to THIF2,
  // PU_INT_1 at 3 to THIF3. The THIF2 rows expect the HIF2 agent, the rest the common one.
  const TCase cases[] = {
      {"PU_INT", "2.9", THIF2::StaticClass(), hif2Agent},
      {"PU_LOCAL", "0", THIF2::StaticClass(), hif2Agent},
      {"PU_INT_1", "3", THIF3::StaticClass(), hifAgent},
      {"PU_INT1", "9", THIF3::StaticClass(), hifAgent},
      {"HIFNT4", "1.0", THIF4::StaticClass(), hifAgent},
      {"PU_PACA", "1.0", THIF4::StaticClass(), hifAgent},
      {"PU_WHAM", "1.0", THIF4::StaticClass(), hifAgent},
      {"PU_CTA", "1.0", THIF4PU_CTA::StaticClass(), hifAgent},
      {"INT_QVA", "1.0", THIF4NoBurden::StaticClass(), hifAgent},
      {"PU_MIND2", "1.0", THIFMIND2::StaticClass(), hifAgent},
      {"PU_DAL2", "1.0", THIF4DALI::StaticClass(), hifAgent},
  };
  RegisterOutputModel();
  TUnitTypeFactory& types = UnitTypeFactory();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.TypeCode) + " " + c.Firmware);
    const int index = types.UnitTypeRegIdxByTypeDescAndFirmware(c.TypeCode, c.Firmware);
    // A negative index means that nothing is registered for the pair, so the test stops before
    // GetItem would use it.
    ASSERT_GE(index, 0);
    EXPECT_EQ(types.GetItem(index)->UnitClass, c.UnitClass);
    EXPECT_EQ(AgentClassOf(c.UnitClass), c.AgentClass);
  }
}

TEST_F(HIFSim, TheAgentsReadAndWriteClockAndBurdenOnlyWhereTheInterfaceHasThem) {
  StartHIFSim("127.0.16.20");
  auto* current = ReportedUnit<THIF3>(1);
  auto* old = ReportedUnit<THIF2>(2);
  auto* mind = ReportedUnit<THIFMIND2>(3);
  ASSERT_TRUE(current && old && mind);

  current->StorageLoad({"ProgrammingParameters"});
  EXPECT_TRUE(current->GetHasBurden());
  EXPECT_TRUE(current->GetClockGenEnable());
  // Just the burden changes, so the save must turn Burden from 1 to 0 and still send the clock
  // flag as the 1 that was read.
  current->SetHasBurden(false);
  Save(current);
  EXPECT_EQ(Set("Burden"), "0");
  EXPECT_EQ(Set("ClockGenEnable"), "1");

  old->StorageLoad({"ProgrammingParameters"});
  Save(old);
  // Proves that the save wrote something, so the two "(not written)" results below cannot come
  // from a save that never ran.
  EXPECT_NE(Set("UnitName"), "(not written)");
  EXPECT_EQ(Set("Burden"), "(not written)");
  EXPECT_EQ(Set("ClockGenEnable"), "(not written)");

  // Its clock cannot be switched off, whatever the unit holds.
  mind->StorageLoad({"ProgrammingParameters"});
  // The fixture gives this unit ClockGenEnable=0, yet the getter must answer true after the load.
  EXPECT_TRUE(mind->GetClockGenEnable());
}
