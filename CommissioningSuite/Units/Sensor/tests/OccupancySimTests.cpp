// The occupancy sensors read from and written to units the server reports:
// the keys' micro functions, the indicator's block, the enable group and
// its logic, the learn settings by firmware, and the values they refuse.
#include <string>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_TDETPIR.h"
#include "QVA_TKeyMicroFunction.h"
#include "SensorSimSupport.h"

using namespace agentsim;

namespace {

const char* const OccupancyFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
unit 30 type=DETPIRSS fw=1.10.0 serial=100.30 name=HALL
param Application=56
param Project=HOME
param GroupAddress=10 11 12 13
param BlockAllocation=1 2 4 8
param JPCommand=0x07 0x0D 0x0D 0x0D
param SRCommand=0 0x07 0x0F 0x0F
param IndicatorBlockAssignment=1 0 0 0
param IndicatorFunction=2 0 0 0
param EnableGroupAddress=40
param EnableGroupLogic=0
param LearnMode=0
param LearnAnyApp=1
param LearnedFlag=1
unit 31 type=SENSOR fw=1.10.0 serial=100.31 name=STORE
param Application=56
param Project=HOME
param JPCommand=0x0D 0x0D
param EnableGroupLogic=1
param LearnMode=0
)";

class OccupancySim : public SensorSim {};

std::string ShortPress(TDETPIRSS* Unit, int Key) {
  TKeyMicroFunction* f = Unit->InputKeys->GetItem(Key - 1)->GetMicroFunction(kpsShortPress);
  return f ? f->GetDescription() : "(none)";
}

}  // namespace

TEST_F(OccupancySim, KeysIndicatorAndEnableGroupLoadAndSaveBack) {
  StartSensorSim("127.0.25.30", OccupancyFixture);
  auto* unit = Loaded<TDETPIRSS>(30);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(ShortPress(unit, 1), "Retrigger Timer");
  for (int key : {2, 3, 4}) EXPECT_EQ(ShortPress(unit, key), "On Key") << key;
  EXPECT_EQ(unit->InputKeys->GetItem(0)->GetInputIndicator()->GetBlockNumber(), 2);
  EXPECT_EQ(unit->InputKeys->GetItem(0)->GetInputIndicator()->GetIndicatorFunction(), isStatusAndTimer);
  ASSERT_NE(unit->GetEnableGroup(), nullptr);
  EXPECT_EQ(unit->GetEnableGroup()->GetAddressAsInteger(), 40);
  EXPECT_TRUE(unit->GetEnableGroupOff());
  // Firmware 1.10.0 is later than 1.2.63: the learn settings are read.
  EXPECT_TRUE(unit->GetLearnMode());

  Save(unit);
  EXPECT_EQ(Set("JPCommand"), "0x07 0x0D 0x0D 0x0D ");
  EXPECT_EQ(Set("IndicatorBlockAssignment"), "1 0 0 0");
  EXPECT_EQ(Set("IndicatorFunction"), "2 0 0 0");
  EXPECT_EQ(Set("EnableGroupAddress"), "40");
  EXPECT_EQ(Set("EnableGroupLogic"), "0");
  EXPECT_EQ(Set("LearnMode"), "0");
  EXPECT_EQ(Set("LightLevel"), "(not written)");
  EXPECT_EQ(Set("IndicatorBrightness"), "(not written)");

  auto* store = Loaded<TDETPIR>(31);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(ShortPress(store, 2), "On Key");
  EXPECT_EQ(ShortPress(store, 3), "Idle");
  EXPECT_EQ(ShortPress(store, 4), "Idle");
  // Any logic other than 0 enables, and is saved as the unit holds it while
  // it means that; a DETPIR has no learn settings at any firmware.
  EXPECT_FALSE(store->GetEnableGroupOff());
  EXPECT_FALSE(store->GetLearnMode());
  Save(store);
  EXPECT_EQ(Set("EnableGroupLogic"), "1");
  store->SetEnableGroupOff(true);
  Save(store);
  EXPECT_EQ(Set("EnableGroupLogic"), "0");
  // Back to enabling, the unit's own code for it.
  store->SetEnableGroupOff(false);
  Save(store);
  EXPECT_EQ(Set("EnableGroupLogic"), "1");
  EXPECT_EQ(Set("LearnMode"), "(not written)");
}

TEST_F(OccupancySim, AValueTheModelCannotHoldFailsTheLoadAndChangesNothing) {
  const struct {
    const char* Name;
    const char* Value;
  } rows[] = {{"IndicatorFunction", "4 0 0 0"},
              {"IndicatorBlockAssignment", "4 0 0 0"},
              {"JPCommand", "0x07 zz 0x0D 0x0D"},
              {"EnableGroupAddress", "256"},
              {"EnableGroupLogic", "off"}};
  int address = 40;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Name);
    StartSensorSim("127.0.25." + std::to_string(address++), WithParam(OccupancyFixture, r.Name, r.Value));
    auto* unit = dynamic_cast<TDETPIRSS*>(ReportedUnit(30));
    ASSERT_NE(unit, nullptr);
    EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
    EXPECT_EQ(unit->GetEnableGroup(), nullptr);
    EXPECT_EQ(unit->InputKeys->GetItem(0)->GetBlocks()->GetCount(), 0);
    EXPECT_EQ(CountOf(Commands(), "pp set "), 0u);
    TearDown();
  }
}
