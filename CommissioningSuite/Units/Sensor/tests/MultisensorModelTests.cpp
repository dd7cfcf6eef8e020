// The sensor models as the program makes them from their type codes: the
// classes and agents of each code, firmware thresholds, the multisensor's
// light formulas, bank switches, occupancy flags, broadcasting and
// manual-on defaults, the occupancy sensors' key rules, and the
// conversions of the light-level and temperature readings.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "BusModelTestSupport.h"
#include "QVA_TDETLL.h"
#include "QVA_TDETPILL.h"
#include "QVA_TDETPIR.h"
#include "QVA_TDETTEMP.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TUnitTypeFactory.h"
#include "SensorModule.h"

namespace {

class SensorModels : public busmodel::BusModel {
protected:
  void SetUp() override {
    busmodel::BusModel::SetUp();
    // Called for each test, but the registrations run just the first time in a process.
    RegisterSensorModel();
    Network = AddNetwork(254);
  }
  // A unit the program makes for the code, on the network.
  template <class T>
  T* Make(const std::string& Code, const std::string& Firmware = "1.9.03") {
    // The firmware goes in twice: the factory gets it to choose the unit type, and the unit made
    // is then told its version, which the threshold tests read back through its properties.
    TKELVOUnit* unit = UnitTypeFactory().GetUnit(Code, Firmware);
    unit->SetFirmwareVersion(Firmware);
    Network->Units->Append(unit);
    // The count already includes the new unit, so on a network that starts empty the first unit
    // gets address 2, the next 3.
    unit->SetUnitAddress(Network->Units->GetCount() + 1);
    // Null when the code makes a class other than T; the unit stays on the network either way.
    return dynamic_cast<T*>(unit);
  }
  static TKeyMacroFunctionTemplate* Template(TKeyMacroFunctionType Type) {
    return KeyMacroFunctionFactory().GetTemplate(Type);
  }
  static std::string TemplateOf(TInputKey* Key) {
    // "(none)" means no template at all, which differs from the template described as "Unused".
    return Key->GetMacroFunctionTemplate() ? Key->GetMacroFunctionTemplate()->GetDescription() : "(none)";
  }

  TKelvoNetwork* Network = nullptr;
};

// The factory hands over an agent that the caller must free, so the name is copied out before
// Free.
std::string AgentClassOf(TKELVOUnit* Unit) {
  TFlashAgent* agent = MarloAgentFactory().GetFlashAgent(Unit->ClassType());
  if (!agent) return "(none)";
  std::string name = agent->ClassName();
  agent->Free();
  return name;
}

}  // namespace

TEST_F(SensorModels, EachTypeCodeMakesItsClassWithItsAgent) {
  const struct {
    const char* Code;
    const char* Class;
    const char* Agent;
  } rows[] = {{"DETPILL", "TDETPILL", "TKelvoMultisensorMarloAgent"},
              {"DETPIRSS", "TDETPIRSS", "TKelvoPirSensorInputMarloAgent"},
              {"DETPIROA", "TDETPIRSS", "TKelvoPirSensorInputMarloAgent"},
              {"DETPIRIA", "TDETPIRSS", "TKelvoPirSensorInputMarloAgent"},
              {"DETPIRIB", "TDETPIRSS", "TKelvoPirSensorInputMarloAgent"},
              {"DETPIR", "TDETPIR", "TKelvoPirSensorInputMarloAgent"},
              {"SENSOR", "TDETPIR", "TKelvoPirSensorInputMarloAgent"},
              {"DETLL", "TDETLL", "TDETLLMarloAgent"},
              {"PE_CELL", "TDETLL", "TDETLLMarloAgent"},
              {"DETTEMP", "TDETTEMP", "TDETTEMPMarloAgent"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Code);
    // Asking for the common base class lets one loop take units of unrelated classes; the exact
    // class is then compared by name.
    TKELVOUnit* unit = Make<TKELVOUnit>(r.Code, "1.0");
    EXPECT_EQ(unit->ClassName(), r.Class);
    EXPECT_EQ(AgentClassOf(unit), r.Agent);
  }
  auto* multisensor = Make<TDETPILL>("DETPILL");
  EXPECT_EQ(multisensor->InputKeys->GetCount(), 8);
  EXPECT_EQ(multisensor->Blocks->GetCount(), 8);
  EXPECT_EQ(multisensor->LightLevelBanks->GetCount(), 8);
  EXPECT_EQ(multisensor->OccupancyKeys->GetCount(), 8);
  // -1 shows that no light reading has arrived yet, as opposed to 0 lux.
  EXPECT_EQ(multisensor->GetLightLevelAmbientLux(), -1);
  EXPECT_TRUE(multisensor->IsViraMultisensor());
  auto* pir = Make<TDETPIRSS>("DETPIRSS");
  EXPECT_EQ(pir->InputKeys->GetCount(), 4);
  EXPECT_EQ(pir->Blocks->GetCount(), 4);
}

TEST_F(SensorModels, FirmwareDecidesLightFormulaAndIndicatorControl) {
  const struct {
    const char* Firmware;
    int Formula;
    bool IndicatorControl;
  } rows[] = {{"1.8.00", 0, false}, {"1.8.01", 1, false}, {"1.9.02", 1, false}, {"1.9.03", 3, true}, {"1.10.0", 3, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Firmware);
    auto* unit = Make<TDETPILL>("DETPILL", r.Firmware);
    EXPECT_EQ(unit->GetLuxFormula(), r.Formula);
    EXPECT_EQ(unit->IndicatorControlPropertyEnabled(), r.IndicatorControl);
    // The banks must answer with the same formula as their unit, or their lux values would
    // disagree.
    EXPECT_EQ(unit->LightLevelBanks->GetItem(0)->GetLuxFormula(), r.Formula);
  }
}

// Firmware is compared part by part: 1.10.0 is later than 1.2.63.
TEST_F(SensorModels, LearnSettingsFromFirmware1_2_63PartByPart) {
  const struct {
    const char* Firmware;
    bool Learn;
  } rows[] = {{"1.2.63", true}, {"1.3.0", true}, {"1.10.0", true}, {"1.2.9", false}, {"1.2.62", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Firmware);
    // TKelvoPirSensorInputUnit answers false for learn settings, so the class behind the first two
    // codes has to override it to follow the firmware.
    for (const char* code : {"DETPIRSS", "DETPIROA", "DETLL", "DETTEMP"})
      EXPECT_EQ(Make<TKelvoLearnUnit>(code, r.Firmware)->LearnModePropertiesEnabled(), r.Learn) << code;
    // These two codes have no threshold: they refuse at the newest firmware in the table as well
    // as the oldest.
    EXPECT_FALSE(Make<TKelvoLearnUnit>("DETPIR", r.Firmware)->LearnModePropertiesEnabled());
    EXPECT_FALSE(Make<TKelvoLearnUnit>("SENSOR", r.Firmware)->LearnModePropertiesEnabled());
  }
}

TEST_F(SensorModels, TargetRangeAroundTheTarget) {
  auto* unit = Make<TDETPILL>("DETPILL");
  unit->SetLightLevelTargetLux(400);
  unit->SetLightLevelMarginPerc(10);
  // The margin is a percentage of the target, 10 % of 400 being 40, and the range reaches that far
  // to each side.
  EXPECT_EQ(unit->GetLightLevelMarginAsLux(), 40);
  EXPECT_EQ(unit->GetLightLevelTargetRangeMin(), 360);
  EXPECT_EQ(unit->GetLightLevelTargetRangeMax(), 440);
  // 0.5 lux rounds to the even 0.
  unit->SetLightLevelTargetLux(2);
  unit->SetLightLevelMarginPerc(25);
  EXPECT_EQ(unit->GetLightLevelMarginAsLux(), 0);
}

TEST_F(SensorModels, BankSwitchKeepsItsLevelsInTheBlockAndLowNeverAboveHighWhileActive) {
  auto* unit = Make<TDETPILL>("DETPILL");
  TInputBlockBankSwitch* bank = unit->LightLevelBanks->GetItem(1);
  TInputBlock* block = unit->Blocks->GetItem(1);
  // Bank and block at the same index belong together; the checks below change one side and look at
  // the other.
  ASSERT_EQ(bank->GetBlock(), block);
  bank->SetHighLevelLux(600);
  bank->SetLowLevelLux(200);
  // The block holds light levels in steps of 10 lux, so 600 is stored as 60 and 200 as 20.
  EXPECT_EQ(block->GetLightStoredLevel1(), 60);
  EXPECT_EQ(block->GetLightStoredLevel2(), 20);
  bank->SetHighLevelLux(100);  // inactive: both stay
  EXPECT_EQ(bank->GetLowLevelLux(), 200);
  bank->SetSwitchActive(true);  // activating pulls the low level down
  EXPECT_EQ(bank->GetLowLevelLux(), 100);
  // While the switch is active, lowering the high level takes the low level along, and the block's
  // stored level 2 follows as 50 / 10 = 5.
  bank->SetHighLevelLux(50);
  EXPECT_EQ(bank->GetLowLevelLux(), 50);
  EXPECT_EQ(block->GetLightStoredLevel2(), 5);
  // A change of the block's level shows in the bank.
  block->SetLightStoredLevel1(70);
  EXPECT_EQ(bank->GetHighLevelLux(), 700);
}

TEST_F(SensorModels, OccupancyFlagsTurnTheBankOfTheKeysBlockOffUntilCleared) {
  auto* unit = Make<TDETPILL>("DETPILL");
  TInputKey* key = unit->InputKeys->GetItem(0);
  key->ClearBlocks();
  // Blocks are numbered from 1 but list items from 0, so block 3 goes with bank item 2.
  key->AddBlockByNumber(3);
  TInputBlockBankSwitch* bank = unit->LightLevelBanks->GetItem(2);
  bank->SetSwitchAllowed(true);
  bank->SetSwitchActive(true);
  TInputKeyOccupancy* record = unit->OccupancyKeys->ItemByInputKey(key);
  ASSERT_NE(record, nullptr);
  record->SetLightAndMovement(true);
  EXPECT_FALSE(bank->GetSwitchActive());
  EXPECT_FALSE(bank->GetSwitchAllowed());
  // Clearing the flag gives back the permission but not the active state; the bank has to be
  // switched on again.
  record->SetLightAndMovement(false);
  EXPECT_TRUE(bank->GetSwitchAllowed());
  EXPECT_FALSE(bank->GetSwitchActive());
}

TEST_F(SensorModels, BroadcastingGivesAnIdleBroadcastBlockA30SecondTimerAndGivesItBack) {
  auto* unit = Make<TDETPILL>("DETPILL");
  TInputBlock* block = unit->Blocks->GetItem(4);
  // A timer of 0 makes the block idle, so the 30 below can come just from broadcasting and has to
  // go when it ends.
  block->SetTimer(0);
  unit->SetLightLevelBroadcastBlock(block);
  unit->SetLightLevelBroadcastActive(true);
  EXPECT_EQ(block->GetTimer(), 30);
  // The expiry command arrives as an override, which is null again once broadcasting stops.
  ASSERT_NE(block->GetTimerExpiryCommandOverride(), nullptr);
  EXPECT_EQ(block->GetTimerExpiryCommandOverride()->GetDescription(), "Start");
  unit->SetLightLevelBroadcastActive(false);
  EXPECT_EQ(block->GetTimer(), 0);
  EXPECT_EQ(block->GetTimerExpiryCommandOverride(), nullptr);
}

TEST_F(SensorModels, BroadcastingTakesOccupancyTemplatesOffTheBroadcastBlocksKeys) {
  auto* unit = Make<TDETPILL>("DETPILL");
  TInputKey* key = unit->InputKeys->GetItem(2);
  key->ClearBlocks();
  key->AddBlockByNumber(3);
  key->SetMacroFunctionTemplate(Template(kfPIRSunset));
  // Item 2 is block 3, the block the key was given above; the key is affected through that shared
  // block.
  unit->SetLightLevelBroadcastBlock(unit->Blocks->GetItem(2));
  unit->SetLightLevelBroadcastActive(true);
  // The key ends with the "Unused" template, not without a template.
  EXPECT_EQ(TemplateOf(key), "Unused");
}

TEST_F(SensorModels, ManualOnDefaultsOnAFreshUnit) {
  auto* unit = Make<TDETPILL>("DETPILL");
  unit->RefreshManualOnDefaults();
  const struct {
    int Key;
    const char* Template;
    int Block;
    bool Light, Dark, Sunset;
  } rows[] = {{1, "PIR Day Move", 2, true, false, false},
              {2, "PIR Night Move", 2, false, true, false},
              {3, "PIR Sunset", 3, false, false, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Key);
    TInputKey* key = unit->InputKeys->ItemByKeyNumber(r.Key);
    EXPECT_EQ(TemplateOf(key), r.Template);
    ASSERT_EQ(key->GetBlocks()->GetCount(), 1);
    EXPECT_EQ(key->GetPrimaryBlock(), unit->Blocks->GetItem(r.Block - 1));
    TInputKeyOccupancy* record = unit->OccupancyKeys->GetItem(r.Key - 1);
    EXPECT_EQ(record->GetLightAndMovement(), r.Light);
    EXPECT_EQ(record->GetDarkAndMovement(), r.Dark);
    EXPECT_EQ(record->GetSunset(), r.Sunset);
  }
  // Keys 1 and 2 drive the same block, so each must allow the other on it.
  EXPECT_TRUE(unit->InputKeys->GetItem(0)->GetAllowOtherKeysOnBlock());
  EXPECT_TRUE(unit->InputKeys->GetItem(1)->GetAllowOtherKeysOnBlock());
  EXPECT_EQ(unit->InputKeys->GetItem(0)->GetInputIndicator()->GetBlockNumber(), 2);
  for (int number : {2, 3}) {
    TInputBlock* block = unit->Blocks->GetItem(number - 1);
    // The timer counts seconds, so both blocks send "Off Key" five minutes after their timer
    // starts.
    EXPECT_EQ(block->GetTimer(), 300);
    ASSERT_NE(block->GetTimerExpiryCommand(), nullptr);
    EXPECT_EQ(block->GetTimerExpiryCommand()->GetDescription(), "Off Key");
  }
}

TEST_F(SensorModels, LeavingAnOccupancyTemplateAsksOnceAndTheAnswerHolds) {
  auto* unit = Make<TDETPILL>("DETPILL");
  TInputKey* key = unit->InputKeys->GetItem(0);
  // Choosing an occupancy template sets the matching flag on the key's record, here light and
  // movement.
  key->SetMacroFunctionTemplate(Template(kfPIRManualOn));
  TInputKeyOccupancy* record = unit->OccupancyKeys->GetItem(0);
  EXPECT_TRUE(record->GetLightAndMovement());
  int asked = 0;
  // The handler stands in for the dialog: it counts the questions and answers that the flags are
  // to be cleared.
  unit->OnDecisionMacroFunctionChangeOccupancy = [&](TInputKeyOccupancy*, bool& Clear, bool&) {
    ++asked;
    Clear = true;
  };
  key->SetMacroFunctionTemplate(Template(kfOn));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(record->GetLightAndMovement());
  record->SetSunset(true);  // no decision handler: the template stays
  EXPECT_EQ(TemplateOf(key), "On");
  // "On" is not an occupancy template, so leaving it asks nothing; the earlier answer still
  // applies and clears the sunset flag set in between.
  key->SetMacroFunctionTemplate(Template(kfOff));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(record->GetSunset());

  // Without a dialog a non-occupancy template keeps the flags.
  unit->OnDecisionMacroFunctionChangeOccupancy = nullptr;
  TInputKey* key2 = unit->InputKeys->GetItem(1);
  key2->SetMacroFunctionTemplate(Template(kfPIRAutoOn));
  key2->SetMacroFunctionTemplate(Template(kfOn));
  EXPECT_TRUE(unit->OccupancyKeys->GetItem(1)->GetDarkAndMovement());
}

TEST_F(SensorModels, AFlagChangeReDerivesTheTemplateWhenTheDialogSaysSo) {
  auto* unit = Make<TDETPILL>("DETPILL");
  // Without this handler a flag change leaves the template alone; setting Refresh makes the
  // template follow the flags.
  unit->OnDecisionOccupancyRefreshMacroFunction = [](TInputKeyOccupancy*, bool& Refresh) { Refresh = true; };
  TInputKeyOccupancy* record = unit->OccupancyKeys->GetItem(3);
  record->SetDarkAndMovement(true);
  EXPECT_EQ(TemplateOf(unit->InputKeys->GetItem(3)), "PIR Night Move");
  // With its one flag gone the key falls back to "Unused", not to the template it had before.
  record->SetDarkAndMovement(false);
  EXPECT_EQ(TemplateOf(unit->InputKeys->GetItem(3)), "Unused");
  unit->OnDecisionOccupancyRefreshMacroFunction = nullptr;
}

TEST_F(SensorModels, AnOccupancyTemplateTheFlagsGaveAsksWhenTheKeyLeavesIt) {
  auto* unit = Make<TDETPILL>("DETPILL");
  TInputKey* key = unit->InputKeys->GetItem(1);
  TInputKeyOccupancy* record = unit->OccupancyKeys->GetItem(1);
  int asked = 0;
  unit->OnDecisionMacroFunctionChangeOccupancy = [&](TInputKeyOccupancy*, bool& Clear, bool&) {
    ++asked;
    Clear = true;
  };
  unit->OnDecisionOccupancyRefreshMacroFunction = [](TInputKeyOccupancy*, bool& Refresh) { Refresh = true; };
  // A first departure answered, so that only the flag's template can ask again.
  key->SetMacroFunctionTemplate(Template(kfOnOff));
  // Whatever the first departure counted is dropped, so the 1 below comes from leaving "PIR
  // Sunset" alone.
  asked = 0;
  record->SetSunset(true);
  ASSERT_EQ(TemplateOf(key), "PIR Sunset");
  key->SetMacroFunctionTemplate(Template(kfOn));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(record->GetSunset()) << "the key does \"On\" with no occupancy event left";
  // Flags all cleared give "Unused", which has nothing to ask about.
  record->SetSunset(true);
  record->SetSunset(false);
  ASSERT_EQ(TemplateOf(key), "Unused");
  asked = 0;
  key->SetMacroFunctionTemplate(Template(kfOff));
  EXPECT_EQ(asked, 0);
  // The handler holds a reference to the local counter, and the unit outlives this function, so
  // the handler is taken off before returning.
  unit->OnDecisionMacroFunctionChangeOccupancy = nullptr;
  unit->OnDecisionOccupancyRefreshMacroFunction = nullptr;
}

TEST_F(SensorModels, ConversionsRefuseValuesOutsideTheirEnumerations) {
  EXPECT_EQ(IntegerToMultisensorInfraredBank(3), irMBankGH);
  EXPECT_EQ(MultisensorInfraredBankToInteger(irMBankNone), 0);
  EXPECT_EQ(IntegerToPotentiometerFunction(2), ptBlockTimer);
  EXPECT_EQ(IntegerToMultisensorIndicatorControl(2), icPECell);
  // Three rows go one past the highest index and one goes below zero, so both ends are covered.
  // The message is compared too, since it names the enumeration that refused.
  const struct {
    std::function<void()> Call;
    const char* Text;
  } rows[] = {{[] { IntegerToMultisensorInfraredBank(4); }, "Invalid TKelvoMultisensorInfraredBank index"},
              {[] { IntegerToPotentiometerFunction(-1); }, "Invalid TKelvoPotentiometerFunction index"},
              {[] { IntegerToMultisensorIndicatorControl(4); }, "Invalid TKelvoMultisensorIndicatorControl index"},
              {[] { IntegerToDETLLIndicator(4); }, "Invalid TKelvoDETLLIndicator index"}};
  for (const auto& r : rows) {
    try {
      r.Call();
      // Reached just when the call did not throw; without it a conversion that accepted the value
      // would pass unnoticed.
      ADD_FAILURE() << r.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, r.Text);
    }
  }
}

TEST_F(SensorModels, OccupancySensorKeyRules) {
  auto* unit = Make<TDETPIRSS>("DETPIRSS");
  TInputKey* key1 = unit->InputKeys->GetItem(0);
  TInputKey* key2 = unit->InputKeys->GetItem(1);
  // While day movement is the same as night, a block given to key 1 must appear on key 2 as well;
  // block number 3 is item 2.
  unit->SetDayMovementSameAsNight(true);
  key1->AddBlockByNumber(3);
  EXPECT_TRUE(key2->HasBlock(unit->Blocks->GetItem(2)));

  unit->ApplyMicroFunctionDefaults();
  // Rows are keys 1 to 4 and columns the press stages in the order of the stages array, so the two
  // arrays must change together.
  const int expected[4][4] = {{7, 0, 0, 0}, {13, 7, 7, 0}, {13, 15, 7, 15}, {13, 15, 0, 15}};
  const TKeyPressStage stages[] = {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease};
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < 4; ++s)
      EXPECT_EQ(unit->InputKeys->GetItem(k)->GetMicroFunctionType(stages[s]), expected[k][s]) << k << " " << s;

  key1->ClearBlocks();
  // Key 2's blocks are not set here, because day movement still counts as the same as night.
  key1->AddBlockByNumber(2);
  key1->SetMacroFunctionTemplate(Template(kfPIRDayMove));
  key2->SetMacroFunctionTemplate(Template(kfPIRNightMove));
  unit->RefreshKeyBlockOverrides();
  EXPECT_TRUE(key1->GetAllowOtherKeysOnBlock());
  EXPECT_TRUE(key2->GetAllowOtherKeysOnBlock());
  // One key leaving its movement template is enough to withdraw the permission from both, once the
  // overrides are refreshed.
  key2->SetMacroFunctionTemplate(Template(kfOn));
  unit->RefreshKeyBlockOverrides();
  EXPECT_FALSE(key1->GetAllowOtherKeysOnBlock());
  EXPECT_FALSE(key2->GetAllowOtherKeysOnBlock());
}

TEST_F(SensorModels, LightAndTemperatureReadingConversions) {
  const struct {
    int Byte;
    // The scale is not linear: going from byte 52 to 100 raises the light from 25 to 147 lux, and
    // byte 1 still rounds down to 0.
    int Lux;
  } light[] = {{0, 0}, {1, 0}, {52, 25}, {100, 147}, {255, 1882}};
  for (const auto& r : light) EXPECT_EQ(LightByteAsLux(r.Byte), r.Lux) << r.Byte;
  // The second byte counts 256ths of a degree: 22 + 128/256 = 22.5.
  EXPECT_DOUBLE_EQ(TemperatureBytesToCelsius(22, 128), 22.5);
  // A negative value in either byte makes the whole temperature unknown, even when the other byte
  // is good.
  EXPECT_DOUBLE_EQ(TemperatureBytesToCelsius(-1, 128), -99999);
  EXPECT_DOUBLE_EQ(TemperatureBytesToCelsius(22, -1), -99999);

  auto* sensor = Make<TDETLL>("DETLL");
  // Codes 0 and 1 both mean the level, so reading loses the difference between them.
  for (auto [code, led] : {std::pair{0, siLevel}, {1, siLevel}, {2, siOnOff}, {3, siEnable}}) {
    sensor->LED->SetAsInteger(code);
    EXPECT_EQ(sensor->GetLED(), led) << code;
  }
  sensor->SetLED(siLevel);
  // The loop left code 3 behind; choosing the level on this unloaded sensor writes 1, not 0.
  EXPECT_EQ(sensor->LED->AsInteger(), 1);
}
