// Converting a database unit to another unit type: the tweakers' fix-ups of
// the new unit's parameters, the registry of tweakers by pair of types, and
// whole conversions against the simulator (the new unit made at a free
// address, aligned, moved into the source's place; what a failure before
// and after the source's deletion leaves; a network without a free address).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MarloAgentSimSupport.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_MarloAttributes.h"
#include "QVA_TKelvoUnitConvertion.h"
#include "QVA_TSkerryConversionTweakers.h"

using namespace agentsim;

namespace {

// ---------------------------------------------------------------------------
// Tweakers on parameters

// The parameters of a new unit's agent: every one programmable.
class TParameters {
public:
  // Each attribute is created with the manager as its owner and is found again through it by name,
  // so no pointer is kept here. The final true makes it programmable, which lets a test see when a
  // tweaker switches that off.
  TParameters(std::initializer_list<std::pair<const char*, const char*>> Values) {
    for (const auto& [name, value] : Values) (new TMarloAttribute(&Manager, name, std::string(), true))->SetAsString(value);
  }
  // The attributes leave while their manager is still whole.
  ~TParameters() { Manager.Clear(); }
  // The result of the lookup is used without a check, so ask only for names that were passed to
  // the constructor.
  std::string Text(const char* Name) const { return Manager.AttributeByName(Name)->GetAsString(); }
  bool Programmable(const char* Name) const { return Manager.AttributeByName(Name)->Programmable; }
  TAttributeManager Manager;
};

// The tweaker is taken by reference and used in place. A caller that passes a dereferenced pointer
// with std::move therefore keeps the derived class, and its own TweakParameters runs.
std::string Tweaked(TParameterTweaker&& Tweaker, const char* Name, const char* Value) {
  TParameters p{{Name, Value}};
  Tweaker.TweakParameters(&p.Manager);
  return p.Text(Name);
}

TEST(ConversionTweakers, ListsAreRearrangedForTheNewModel) {
  struct Case {
    TClass Tweaker;
    const char* Name;
    const char* Before;
    const char* After;
  };
  // In the eight-channel layout, values 1 to 4 stand in places 2 to 5 and values 5 to 8 in places
  // 8 to 11, with 255 in the other four. The plain layout has them in places 1 to 8 and fills the
  // rest with 255. Converting the short list 255 1 2 to plain takes 1 and 2 from places 2 and 3
  // and puts 255 for everything missing.
  const char* const eightChannel = "255 1 2 3 4 255 255 5 6 7 8 255";
  const char* const plain = "1 2 3 4 5 6 7 8 255 255 255 255";
  const Case cases[] = {
      {TTweakerPU_DAL2::StaticClass(), "Application", "56 203", "203 56"},
      {TTweakerPU_DAL2B::StaticClass(), "Application", "203 56", "56 203"},
      // Numbers after the second are dropped; a token that is no number is 0.
      {TTweakerPU_DAL2::StaticClass(), "Application", "56 203 7", "203 56"},
      {TTweakerPU_DAL2::StaticClass(), "Application", "x 9", "9 0"},
      // A short list takes 255 for what it lacks.
      {TTweakerPU_DAL2::StaticClass(), "Application", "56", "255 56"},
      {TTweakerPU_DAL2::StaticClass(), "Application", "", "255 255"},
      {TTweakerSWTDN8_TO_X::StaticClass(), "GroupAddress", eightChannel, plain},
      {TTweakerSWTDNX_TO_8::StaticClass(), "GroupAddress", plain, eightChannel},
      {TTweakerSWTDNX_TO_8::StaticClass(), "GroupAddress", "1 2 3 4 5", "255 1 2 3 4 255 255 5 255 255 255 255"},
      {TTweakerSWTDN8_TO_X::StaticClass(), "GroupAddress", "255 1 2", "1 2 255 255 255 255 255 255 255 255 255 255"},
  };
  for (const Case& c : cases) {
    // The class reference creates an object of a general base type, so a cast is needed to reach
    // TweakParameters. The pointer then owns the object for this round of the loop.
    std::unique_ptr<TParameterTweaker> tweaker(dynamic_cast<TParameterTweaker*>(c.Tweaker->Create()));
    ASSERT_NE(tweaker, nullptr) << c.Tweaker->ClassName();
    EXPECT_EQ(Tweaked(std::move(*tweaker), c.Name, c.Before), c.After) << c.Tweaker->ClassName() << " " << c.Before;
  }
}

TEST(ConversionTweakers, TheUniversalDimmerKeepsTheMaximumLevelsAsItsPowerUpDelay) {
  TParameters toUniversal{
      {"MaxDimmingLevel", "255 255 200 255"}, {"PowerUpDelay", "1 1 1 1"}, {"InterLockingChannel", "0"}};
  // The maximum levels move into the power-up delay, overwriting the 1 1 1 1 there, and the old
  // place is filled with a zero for each channel.
  TTweakerFDRDN_TO_FDRDU4().TweakParameters(&toUniversal.Manager);
  EXPECT_EQ(toUniversal.Text("PowerUpDelay"), "255 255 200 255");
  EXPECT_EQ(toUniversal.Text("MaxDimmingLevel"), "0 0 0 0");
  EXPECT_EQ(toUniversal.Text("InterLockingChannel"), "4");

  // The reverse tweak runs on the result of the first. The levels return unchanged, but the first
  // delay of 1 1 1 1 was lost on the way and comes back as zeros.
  TTweakerFDRDU4_TO_FDRDN().TweakParameters(&toUniversal.Manager);
  EXPECT_EQ(toUniversal.Text("MaxDimmingLevel"), "255 255 200 255");
  EXPECT_EQ(toUniversal.Text("PowerUpDelay"), "0 0 0 0");
  EXPECT_EQ(toUniversal.Text("InterLockingChannel"), "0");
}

TEST(ConversionTweakers, ListedParametersKeepTheNewUnitsValuesAndAMissingOneIsSkipped) {
  TParameters label{{"IRBank", "3"}, {"DisableIRNEC", "1"}, {"LabelFlavourLSB", "17"}, {"GroupAddress", "1 2"}};
  // This tweaker treats parameters in different ways: some are made not programmable, which keeps
  // the source's values from being written to them, one is reset to 0, and one it does not name
  // stays as it was.
  TTweakerQMX().TweakParameters(&label.Manager);
  EXPECT_FALSE(label.Programmable("IRBank"));
  EXPECT_FALSE(label.Programmable("DisableIRNEC"));
  EXPECT_EQ(label.Text("LabelFlavourLSB"), "0");
  EXPECT_TRUE(label.Programmable("GroupAddress"));
  EXPECT_EQ(label.Text("GroupAddress"), "1 2");

  TParameters sensor{{"LearnMode", "1"}, {"Sensitivity", "7"}};
  TTweakerDETPIR().TweakParameters(&sensor.Manager);
  // A parameter that is switched off keeps the new unit's own setting. Sensitivity stays
  // programmable, so the source's value can still be copied, as the whole conversion below shows
  // with its 7.
  EXPECT_FALSE(sensor.Programmable("LearnMode"));
  EXPECT_TRUE(sensor.Programmable("Sensitivity"));

  // A new unit without the parameters a tweak names is left as it is.
  TParameters none{{"Other", "5"}};
  for (TClass c : {TTweakerPU_DAL2::StaticClass(), TTweakerSWTDN8_TO_X::StaticClass(),
                   TTweakerSWTDNX_TO_8::StaticClass(), TTweakerFDRDN_TO_FDRDU4::StaticClass(),
                   TTweakerFDRDU4_TO_FDRDN::StaticClass(), TTweakerQMX::StaticClass(),
                   TTweakerInputUnit::StaticClass(), TTweakerDETPIR::StaticClass()}) {
    std::unique_ptr<TParameterTweaker> tweaker(dynamic_cast<TParameterTweaker*>(c->Create()));
    EXPECT_NO_THROW(tweaker->TweakParameters(&none.Manager)) << c->ClassName();
    EXPECT_EQ(none.Text("Other"), "5");
    // The count shows that a tweaker does not add a parameter that it fails to find.
    EXPECT_EQ(none.Manager.GetCount(), 1);
  }
}

// ---------------------------------------------------------------------------
// The registry

TEST(ConversionRegistry, APairFindsItsFirstRegistrationWhateverTheCaseAndKeepsItsTweaker) {
  // A registry of its own keeps these registrations out of the shared one that the conversions
  // use.
  TKelvoUnitConvertion registry;
  registry.RegisterTweaker("FDRDN8", "FDRDU4", TTweakerFDRDN_TO_FDRDU4::StaticClass());
  // The second registration for the same pair does not replace the first, so the order of
  // registration decides which tweaker a pair gets.
  registry.RegisterTweaker("FDRDN8", "FDRDU4", TTweakerQMX::StaticClass());
  TConversionTweaker* first = registry.GetConversionTweaker("fdrdn8", "FdRdU4");
  EXPECT_TRUE(QVAIs<TTweakerFDRDN_TO_FDRDU4>(first));
  // The same object comes back for the same pair. It stays with the registry, so a caller must not
  // free it.
  EXPECT_EQ(registry.GetConversionTweaker("FDRDN8", "FDRDU4"), first);
  // A pair has a direction: registering one way says nothing about the way back.
  EXPECT_EQ(registry.GetConversionTweaker("FDRDU4", "FDRDN8"), nullptr);
}

TEST(ConversionRegistry, TheProgramsPairsReachTheirTweakers) {
  struct Case {
    const char* From;
    const char* To;
    TClass Tweaker;  // null: no fix-ups
  };
  // The table has cases that are easy to break: a type converted to itself still gets a tweaker,
  // and SWTDN8 has one towards SWTDN4 but none towards SWTDN8SP.
  const Case cases[] = {
      {"pu_dal2", "PU_DAL2B", TTweakerPU_DAL2::StaticClass()},
      {"PU_DAL2B", "PU_DAL2", TTweakerPU_DAL2B::StaticClass()},
      {"SWTDN8", "SWTDN4", TTweakerSWTDN8_TO_X::StaticClass()},
      {"SWTDN12", "SWTDN8", TTweakerSWTDNX_TO_8::StaticClass()},
      {"FDRDN4", "FDRDU4", TTweakerFDRDN_TO_FDRDU4::StaticClass()},
      {"FDRDU4", "FDRDN8", TTweakerFDRDU4_TO_FDRDN::StaticClass()},
      {"PADC4", "PADBL5", TTweakerQMX::StaticClass()},
      {"PADML5", "PADML5", TTweakerQMX::StaticClass()},
      {"PADBC4", "PADBC2", TTweakerInputUnit::StaticClass()},
      {"DETPIRIB", "DETPIRSS", TTweakerDETPIR::StaticClass()},
      {"SWTDN8", "SWTDN8SP", nullptr},
      {"PADDL4", "PADM4", nullptr},
  };
  for (const Case& c : cases) {
    TConversionTweaker* tweaker = KelvoUnitConvertion().GetConversionTweaker(c.From, c.To);
    // The exact class is compared, so a tweaker of a derived class would not pass. A pair without
    // a tweaker gives null on both sides.
    EXPECT_EQ(tweaker ? tweaker->ClassType() : nullptr, c.Tweaker) << c.From << " to " << c.To;
  }
}

// ---------------------------------------------------------------------------
// Conversions against the simulator

// The occupancy sensors as a family models them: an agent that holds the
// sensors' parameters.
class TTestSensor : public TKELVOUnit {
  QVA_CLASS(TTestSensor, TKELVOUnit)
public:
  using TKELVOUnit::TKELVOUnit;
};
QVA_UNIT_CONSTRUCTOR(TTestSensor);

// The agent below creates one attribute for each of these names. A name missing here would be a
// parameter that this agent does not add to the ones its base class has.
const char* const SensorParameters[] = {"EEPROMLevelStore", "InfraRedBank", "LightIndex",  "LightLevel",
                                        "LightLevelStore1", "LightLevelStore2", "LearnAnyApp", "LearnMode",
                                        "LearnedFlag",      "Sensitivity",      "GroupAddress"};

class TTestSensorAgent : public TKelvoUnitMarloAgent {
  QVA_CLASS(TTestSensorAgent, TKelvoUnitMarloAgent)
public:
  TTestSensorAgent() {
    // All are created programmable, so a conversion copies them unless a tweaker switches them off
    // first.
    for (const char* name : SensorParameters) new TMarloAttribute(GetAttributeManager(), name, std::string(), true);
  }
};

// Unit 2 holds the lowest address; the sensor at 12 is converted to the
// type of the sensor on the bus. A new sensor starts with the settings of
// its type's parameter set.
const char* const ConversionFixture = R"(
specparam DETPIROA LightLevel=50
specparam DETPIROA LearnMode=0
specparam DETPIROA Sensitivity=1
specparam DETPIROA GroupAddress=255 255 255
specparam DETPILL EEPROMLevelStore=0
specparam DETPILL InfraRedBank=0
specparam DETPILL LightIndex=0
specparam DETPILL LightLevel=0
specparam DETPILL LightLevelStore1=0
specparam DETPILL LightLevelStore2=0
specparam DETPILL LearnAnyApp=0
specparam DETPILL LearnMode=0
specparam DETPILL LearnedFlag=0
specparam DETPILL Sensitivity=0
specparam DETPILL GroupAddress=0
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
unit 2 type=PSU2 fw=1.0 name=POWER tag=Power
unit 12 type=DETPIRSS fw=1.0 name=HALLPIR serial=12.34 tag=Hall
param Application=56 255
param GroupAddress=1 2 3
param Sensitivity=7
param EEPROMLevelStore=1
param InfraRedBank=2
param LightIndex=3
param LightLevel=120
param LightLevelStore1=4
param LightLevelStore2=5
param LearnAnyApp=1
param LearnMode=1
param LearnedFlag=1
)";

// Both the unit type factory and the conversion registry outlive a test, so this fixture has to
// undo its type registrations and set the source anew each time. A test calls Start first and
// Convert after it. Source is left to the test, which frees it once a conversion has removed it
// from the database.
class UnitConversion : public TAgentSimTest {
protected:
  void SetUp() override {
    // The count before the registrations tells TearDown how far to go back.
    FTypeCount = UnitTypeFactory().GetCount();
    for (const char* type : {"DETPIRSS", "DETPIROA", "DETPILL"})
      UnitTypeFactory().RegisterUnitType(type, TTestSensor::StaticClass(), "0", "9");
  }
  // The test types are removed from the end until the old count is reached. That works because
  // they were added last, and it leaves the types registered earlier in place.
  void TearDown() override {
    while (UnitTypeFactory().GetCount() > FTypeCount) UnitTypeFactory().RemoveLastObject();
    TAgentSimTest::TearDown();
  }
  void Start(const std::string& Address, const std::string& Fixture = ConversionFixture) {
    // The agent class is tied to the sensor class before the source is made and loaded, so that
    // loading finds an agent with the sensor parameters.
    Agents.RegisterAgent(TTestSensor::StaticClass(), TTestSensorAgent::StaticClass());
    StartSim(Address, Fixture);
    Project = AddProject("HOME");
    Network = AddNetwork(Project, 254);
    Project->StorageLoad({"SetActive"});
    AddUnit(Network, 2, "PSU2");
    // The factory makes the unit, so it gets the class registered in SetUp. Type and firmware
    // version are then set on the object as well.
    Source = UnitTypeFactory().GetUnit("DETPIRSS", "1.0");
    Source->SetUnitType("DETPIRSS");
    Source->SetFirmwareVersion("1.0");
    Network->Units->Append(Source);
    Source->SetAddressAsInteger(12);
    Source->SetUnitAddress(12);
    // The source takes the identifier that the simulator gave to its record at address 12. It must
    // be set before the load, which uses it to find the stored unit.
    Source->Get_OID()->SetAsString(Sim->Oid("//HOME/254/p/12"));
    Source->StorageLoad({"UnitAttributes", "Database"});
    // The identifier is copied because the tests look for the command that deletes this record
    // after the conversion has run.
    SourceOid = Source->GetOID();
    // The traffic of the setup is dropped, so Commands returns only what the conversion sends.
    Sim->ClearReceivedLines();
  }
  // Converts the source to the sensor type given, as the explorer does.
  TKelvoUnitConvertion& Convert(const std::string& Type = "DETPIROA", const std::string& Firmware = "1.2") {
    // The registry is shared by the whole program and still holds the results of earlier
    // conversions. The source has to be set before Convert is called, since only the target type
    // and firmware are passed.
    TKelvoUnitConvertion& registry = KelvoUnitConvertion();
    registry.SourceUnit = Source;
    registry.Convert(Type, Firmware);
    return registry;
  }
  std::string DbParameter(const std::string& Name) {
    return Sim->DbUnitParameter("HOME", 254, 12, Name).value_or("<none>");
  }
  // Searching backwards from position 0 can match only at the start, so this keeps just the
  // commands that begin with the set command.
  std::vector<std::string> Sets() {
    std::vector<std::string> out;
    for (const std::string& c : Commands())
      if (c.rfind("pp set ", 0) == 0) out.push_back(c);
    return out;
  }

  int FTypeCount = 0;
  TProject* Project = nullptr;
  TKelvoNetwork* Network = nullptr;
  TKELVOUnit* Source = nullptr;
  std::string SourceOid;
};

TEST_F(UnitConversion, TheNewUnitTakesTheSourcesPlaceWithItsProgrammingAndItsOwnSensorSettings) {
  Start("127.0.27.1");
  TKelvoUnitConvertion& registry = Convert();
  ASSERT_FALSE(registry.Failed) << registry.FailureMessage;
  TKELVOUnit* unit = registry.NewUnit;
  ASSERT_NE(unit, nullptr);
  const std::vector<std::string> commands = Commands();
  // Made at the lowest free address, moved only after the source was deleted.
  const size_t add = IndexOf(commands, "DBAdd !" + Network->GetOID() + " Unit");
  // Addresses 2 and 12 are taken, so the new unit is first made at 3.
  const size_t made = IndexOf(commands, "dbset !" + unit->GetOID() + "/Address 3");
  const size_t firstSet = IndexOf(commands, "pp set ");
  const size_t deleted = IndexOf(commands, "DBDelete !" + SourceOid);
  const size_t moved = IndexOf(commands, "dbset !" + unit->GetOID() + "/Address 12");
  // A command that is not found gives npos, the largest value. Once the move is known to exist,
  // the chain of comparisons up to it also proves that each earlier command was sent.
  ASSERT_NE(moved, std::string::npos) << ::testing::PrintToString(commands);
  EXPECT_LT(add, made);
  EXPECT_LT(made, firstSet);
  EXPECT_LT(firstSet, deleted);
  EXPECT_LT(deleted, moved);
  EXPECT_LT(moved, IndexOf(commands, "project save HOME", moved));

  EXPECT_EQ(unit->GetUnitType(), "DETPIROA");
  EXPECT_EQ(unit->GetFirmwareVersion(), "1.2");
  EXPECT_EQ(unit->GetAddressAsInteger(), 12);
  EXPECT_EQ(unit->TagName->GetAsString(), "Hall");
  EXPECT_EQ(unit->GetUnitName(), "HALLPIR");
  EXPECT_EQ(Sim->DbValue("//HOME/254/p/12", "UnitType").value_or(""), "DETPIROA");
  EXPECT_EQ(Sim->DbValue("//HOME/254/p/12", "SerialNumber").value_or(""), "12.34");
  // An empty identifier means that no record is left at the temporary address.
  EXPECT_EQ(Sim->Oid("//HOME/254/p/3"), "");
  // The new sensor starts with 1 from its parameter set, so 7 can only have come from the source.
  EXPECT_EQ(DbParameter("Sensitivity"), "7");
  EXPECT_EQ(DbParameter("GroupAddress"), "1 2 3");
  // Here the parameter set's 50 has to survive, although the source holds 120.
  EXPECT_EQ(DbParameter("LightLevel"), "50");
  EXPECT_EQ(DbParameter("LearnMode"), "0");
  // The sensor settings are the new unit's own: never written.
  for (const std::string& set : Sets())
    for (const char* kept : {"EEPROMLevelStore", "InfraRedBank", "LightIndex", "LightLevel ", "LightLevelStore1",
                             "LightLevelStore2", "LearnAnyApp", "LearnMode", "LearnedFlag"})
      EXPECT_EQ(set.find(std::string(" ") + kept), std::string::npos) << set;
  EXPECT_TRUE(Sim->Locks().empty());
  // The caller lets the old unit go.
  Source->Free();
  // The conversion leaves the old object in the network's list. Freeing it takes it out, so the
  // power unit and the new sensor remain, and the lookup at 12 can only find the new one.
  EXPECT_EQ(Network->Units->GetCount(), 2);
  EXPECT_EQ(Network->Units->UnitByAddress(12), unit);
}

TEST_F(UnitConversion, APairWithoutTweakerCopiesEverySameNamedParameterAndAnEmptyTagBecomesNewUnit) {
  Start("127.0.27.2");
  // Both names are emptied on the source object, so the new unit has nothing to take over and
  // falls back to NEWUNIT in each place.
  Source->TagName->SetAsString("");
  Source->SetUnitName("");
  TKelvoUnitConvertion& registry = Convert("DETPILL", "1.0");
  // A failed ASSERT returns from the test at once, so the source is freed before the first of
  // them.
  Source->Free();
  ASSERT_FALSE(registry.Failed) << registry.FailureMessage;
  ASSERT_NE(registry.NewUnit, nullptr);
  EXPECT_EQ(registry.NewUnit->TagName->GetAsString(), "NEWUNIT");
  EXPECT_EQ(registry.NewUnit->GetUnitName(), "NEWUNIT");
  EXPECT_EQ(Sim->DbValue("//HOME/254/p/12", "TagName").value_or(""), "NEWUNIT");
  // With no tweaker for this pair, nothing is switched off: the light level arrives as 120 instead
  // of the 0 in the parameter set, unlike in the conversion to DETPIROA.
  for (const auto& [name, value] : {std::pair<const char*, const char*>{"LightLevel", "120"},
                                    {"Sensitivity", "7"}, {"GroupAddress", "1 2 3"}, {"Application", "56 255"}})
    EXPECT_EQ(DbParameter(name), value) << name;
}

TEST_F(UnitConversion, AFailureBeforeTheDeletionLeavesTheSourceAsItWasAndDeletesTheNewUnit) {
  Start("127.0.27.3");
  // Writing parameters is made to fail. By then the new unit has already been added at 3, but the
  // source has not yet been deleted.
  Sim->OverrideReply("^pp set ", {"[{id}] 408 Operation failed: No valid or current value for parameter Sensitivity"},
                     0);
  TKelvoUnitConvertion& registry = Convert();
  EXPECT_TRUE(registry.Failed);
  EXPECT_EQ(registry.NewUnit, nullptr);
  const std::vector<std::string> commands = Commands();
  const size_t add = IndexOf(commands, "DBAdd ");
  ASSERT_NE(add, std::string::npos);
  // The source's record must never be deleted. It follows that the delete command found next,
  // after the add, is for another record: the new unit's.
  EXPECT_EQ(IndexOf(commands, "DBDelete !" + SourceOid), std::string::npos);
  EXPECT_NE(IndexOf(commands, "DBDelete !", add), std::string::npos) << ::testing::PrintToString(commands);
  // The project is saved again after the new unit is deleted, so the clean-up is stored too.
  EXPECT_NE(IndexOf(commands, "project save HOME", IndexOf(commands, "DBDelete !", add)), std::string::npos);
  EXPECT_EQ(Sim->Oid("//HOME/254/p/12"), SourceOid);
  EXPECT_EQ(Sim->Oid("//HOME/254/p/3"), "");
  EXPECT_EQ(DbParameter("LightLevel"), "120");
  EXPECT_EQ(Network->Units->GetCount(), 2);
  // The failed conversion must also end the source's programming session and let its agent go, or
  // the source could not be used as before.
  EXPECT_FALSE(Source->GetIsInDBProgrammingSession());
  EXPECT_EQ(Source->GetRetainedAgent(), nullptr);
  EXPECT_TRUE(Sim->Locks().empty());
}

TEST_F(UnitConversion, AFailureAfterTheDeletionKeepsTheNewUnitInTheSourcesPlace) {
  Start("127.0.27.4");
  // The pattern ends at 12, so making the new unit at address 3 still succeeds and only the later
  // move fails. The source has been deleted by then and cannot be brought back.
  Sim->OverrideReply("/Address 12$", {"[{id}] 440 No project to perform this operation on"}, 0);
  TKelvoUnitConvertion& registry = Convert();
  EXPECT_TRUE(registry.Failed);
  // The message is the text of the reply alone, without its identifier and code.
  EXPECT_EQ(registry.FailureMessage, "No project to perform this operation on");
  // Failed is set, yet there is a new unit. A caller must check both, because after this point the
  // new unit is the only one holding the programming.
  ASSERT_NE(registry.NewUnit, nullptr);
  // Address 12 stays empty and the new unit stays at 3, both in the simulator and in the network's
  // list.
  EXPECT_EQ(Sim->Oid("//HOME/254/p/12"), "");
  EXPECT_EQ(Sim->Oid("//HOME/254/p/3"), registry.NewUnit->GetOID());
  EXPECT_EQ(Network->Units->UnitByAddress(3), registry.NewUnit);
  Source->Free();
}

TEST_F(UnitConversion, WithNoFreeAddressBothUnitsStayAndNoEarlierResultPassesForThisOne) {
  Start("127.0.27.5");
  // Units 2 and 12 exist already, so this loop takes the last free addresses up to 255.
  for (int32_t address = 3; address <= 255; ++address)
    if (address != 12) AddUnit(Network, address, "PSU2", false);
  const int count = Network->Units->GetCount();
  TKelvoUnitConvertion& registry = KelvoUnitConvertion();
  // Results of an earlier conversion are imitated in the shared registry. Any non-null unit will
  // do, so the source serves. Convert has to clear the unit and replace the message, even when it
  // stops this early.
  registry.NewUnit = Source;
  registry.FailureMessage = "an earlier failure";
  Convert();
  EXPECT_TRUE(registry.Failed);
  EXPECT_EQ(registry.FailureMessage, NoFreeAddressForConversionText);
  EXPECT_EQ(registry.NewUnit, nullptr);
  EXPECT_EQ(Network->Units->GetCount(), count);
  // The free address is looked for before anything is sent, so there is nothing to undo in the
  // database.
  EXPECT_TRUE(Commands().empty()) << ::testing::PrintToString(Commands());
  EXPECT_EQ(Source->GetUnitType(), "DETPIRSS");
}

}  // namespace
