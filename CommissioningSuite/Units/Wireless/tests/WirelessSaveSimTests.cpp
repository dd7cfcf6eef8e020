// Wireless input units written back to the simulator: what a changes-only
// save sends, the scene and key-set lists, the feature set that forbids
// programming the unit, and the checksum that keeps unit and database in step.
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_KelvoConversions.h"
#include "QVA_Maths.h"
#include "QVA_TKelvoRemoteControl.h"
#include "QVA_TUnitTypeFactory.h"
#include "WirelessSimSupport.h"

using namespace wirelesssim;

namespace {

const std::string SaveUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
group 10 tag=Ten
application 202 tag=Trigger
group 255 tag="<Unused>"
application 203 tag=Enable
group 255 tag="<Unused>"
group 40 tag=Sets
level 3 tag=Three
level 5 tag=Five
unit 20 type=AQM4D1 fw=1.5.0 serial=100.20 name=HALL
param Application=56
param Project=HOME
param UnitAddress=20
param HouseCode=0x01 0x02 0x03 0x04
param FeatureSet=0
param TemperatureThreshold=45
param InstalledKeys=4
param InstalledChannels=1
param OutputGroup=10
param Key1CommandLookup=13 0 0 0 0 0
param Key1BlockMap=1
param BlockGroup=10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10
param IndicatorBrightnessActivityGroup=10
param IndicatorBrightnessBackgroundGroup=10
param IndicatorBrightnessNightlightGroup=10
param KeyMaskSave=0
unit 22 type=AQM4D1 fw=1.5.0 serial=100.22 name=PORCH
param Application=56
param Project=HOME
param UnitAddress=22
param FeatureSet=0
param InstalledKeys=4
param InstalledChannels=1
param OutputGroup=10
param OutputGroupSecondary=85 142 220 144
param BlockGroup=10 10 10 10 10 10 10 10 10 10 10 10 10 10 10 10
param KeyMaskSave=0
unit 30 type=AQM8D2 fw=1.5.0 serial=100.30 name=SETS
param Application=56
param Project=HOME
param UnitAddress=30
param FeatureSet=1
param InstalledKeys=8
param InstalledChannels=2
param KeyOffsetAllowed=1
param KeyOffsetNetworkVariable=40
param KeyOffsetNetworkVariableLevels=3 5
)";

class WirelessSaveSim : public WirelessSim {
protected:
  void Start(const std::string& Address) {
    StartWirelessSim(Address, SaveUnits);
    for (int32_t number : {56, 202, 203, 255}) App(number)->Groups->FindOrCreateGroupByAddress(255);
  }
  static std::string Numbers(const std::vector<int>& Values) {
    std::string out;
    for (int v : Values) out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
  }
};

}  // namespace

TEST_F(WirelessSaveSim, AChangesOnlySaveSendsTheEditedKeyAndWhatAlwaysGoes) {
  Start("127.0.22.30");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(1);
  key->SetOrvinMicroFunction(okpsShortRelease, OrvinMicroFunctionFactory().GetOrvinMicroFunction(cmdOFFKEY));
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters", "ChangesOnly"});
  std::set<std::string> sent;
  for (const std::string& name : SetNames()) sent.insert(name);
  // The unit agent's own parameters go by its own rules.
  for (const char* own : {"Application", "FirmwareVersion", "Project", "SerialNo", "State", "UnitAddress", "UnitName",
                          "UnitType"})
    sent.erase(own);
  EXPECT_EQ(sent, (std::set<std::string>{"Key1CommandLookup", "Key1Parameter1", "Key1Parameter2", "InstallSWNumber",
                                         "KeyMaskAllowed", "KeyCurrentMask"}));
  EXPECT_EQ(Set("Key1CommandLookup"), "13 15 0 0 0 0");
  // Always sent, the key mask no dialog edits goes as the unit held it.
  EXPECT_EQ(Set("KeyCurrentMask"), "0");
}

TEST_F(WirelessSaveSim, ScenesAreWrittenAsOffsetsIntoOneVectorList) {
  Start("127.0.22.31");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  TOrvinSceneDirector* director = unit->GetSceneDirector();
  auto group = [&](int32_t Address) { return App(56)->Groups->FindOrCreateGroupByAddress(Address); };
  const std::vector<std::vector<std::pair<int, int>>> content = {{{1, 100}}, {{2, 50}, {3, 0}}};
  for (const auto& commands : content) {
    TOrvinSceneVector* vector = director->Vectors->Add();
    for (auto [g, l] : commands) {
      TOrvinSceneCommand* command = vector->Commands->Add();
      command->SetGroup(group(g));
      command->SetLevel(l);
    }
    director->Scenes->Add()->SetVector(vector);
  }
  director->Scenes->Edited = true;
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Stored(20, "SceneVectorOffset"), "0 3 255 255 255 255 255 255");
  std::vector<int> expected = {1, 100, 255, 2, 50, 3, 0, 255};
  expected.resize(100, 255);
  EXPECT_EQ(Stored(20, "SceneVector"), Numbers(expected));
  EXPECT_EQ(Stored(20, "SceneTriggerGroup"), "255 255 255 255 255 255 255 255");
}

// A memory of zeros gives eight scenes of fifty commands each, all read from
// offset 0: laid end to end they would need 808 elements.
TEST_F(WirelessSaveSim, ScenesSharingTheirPlaceAreSavedWhereALoadReadsThemAndAnEditThatCannotFitIsRefused) {
  Start("127.0.115.40");
  std::vector<int> zeros(100, 0);
  Sim->WithState([&](marlosim::Installation& I) {
    marlosim::ValueList& params = I.FindProject("HOME")->Networks.at(254).Units.at(20).Params;
    params.Set("SceneVectorOffset", "0 0 0 0 0 0 0 0");
    params.Set("SceneVector", Numbers(zeros));
  });
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  TOrvinSceneCollection* scenes = unit->GetSceneDirector()->Scenes;
  ASSERT_EQ(scenes->GetCount(), 8);
  ASSERT_EQ(scenes->GetItem(7)->GetVector()->Commands->GetCount(), 50);

  // Another ramp rate: the scenes keep their shared place.
  scenes->GetItem(0)->SetRampRate(IntegerToKelvoRampRate(4));
  scenes->Edited = true;
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Stored(20, "SceneVectorOffset"), "0 0 0 0 0 0 0 0");
  EXPECT_EQ(Stored(20, "SceneVector"), Numbers(zeros));
  EXPECT_EQ(Stored(20, "SceneTriggerRate"), "4 0 0 0 0 0 0 0");

  // One scene's level changed: no layout of the 100 elements holds eight
  // scenes of fifty commands that are not all alike.
  scenes->GetItem(0)->GetVector()->Commands->GetItem(0)->SetLevel(7);
  Sim->ClearReceivedLines();
  EXPECT_THROW(unit->StorageSave({"ProgrammingParameters"}), EMarloUnitSaveParameterRangeError);
  EXPECT_EQ(SetNames(), std::vector<std::string>{});
  EXPECT_EQ(Stored(20, "SceneVectorOffset"), "0 0 0 0 0 0 0 0");
}

TEST_F(WirelessSaveSim, KeySetSelectorsLeftAsTheyWereGoBackAsReadAndAFeatureSetOneUnitIsOnlySavedToTheDatabase) {
  Start("127.0.22.32");
  AddUnit(Network, 30, "AQM8D2");
  TKelvoWirelessInputUnit* unit = Loaded(30);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(unit->KeySets->GetCount(), 2);
  EXPECT_TRUE(unit->ReadOnlyProgramming);
  Sim->ClearReceivedLines();
  try {
    unit->StorageSave({"ProgrammingParameters"});
    ADD_FAILURE() << "the unit was saved";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "This unit cannot be programmed or have programming\r\ntransferred from database to Network");
  }
  EXPECT_TRUE(SetNames().empty());
  EXPECT_EQ(CountOf(Commands(), "pp save"), 0u);

  unit->StorageLoad({"ProgrammingUnlock"});
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters", "Database"});
  // Unedited, the selectors go back at the length read.
  EXPECT_EQ(Set("KeyOffsetNetworkVariableLevels"), "3 5");
  EXPECT_EQ(Set("KeyOffsets"), "0 8 0 0 ");
  EXPECT_EQ(Set("KeyOffsetAllowed"), "1");
}

TEST_F(WirelessSaveSim, ATransferPutsTheRecordsChecksumIntoTheUnitAndASaveTakesTheUnitOutOfStepFirst) {
  Start("127.0.22.33");
  AddUnit(Network, 20, "AQM4D1");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"ProgrammingUnlock"});
  unit->TransferNetworkToDatabase();
  const std::string checksum = Stored(20, "InstallSWNumber");
  EXPECT_NE(checksum, "0");
  EXPECT_EQ(checksum, std::to_string(unit->ProgrammingCRC));
  EXPECT_EQ(Sim->DbUnitParameter("HOME", 254, 20, "InstallSWNumber").value_or("(none)"), checksum);
  EXPECT_FALSE(unit->GetIsInProgrammingSession());

  unit->StorageLoad({"ProgrammingParameters"});
  unit->SetUseSecurity(true);
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters"});
  const std::vector<std::string> names = SetNames();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "InstallSWNumber");
  EXPECT_EQ(Set("UseSecurity"), "1");
  EXPECT_EQ(Stored(20, "InstallSWNumber"), std::to_string(unit->ProgrammingCRC));
}

TEST_F(WirelessSaveSim, AUnitInStepWithItsRecordIsBuiltFromTheRecordAndSavedChangesOnly) {
  Start("127.0.22.34");
  AddUnit(Network, 20, "AQM4D1");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"ProgrammingUnlock"});
  unit->TransferNetworkToDatabase();
  // Changed on the unit behind the program's back, without a new checksum:
  // a unit in step is not read, so the record's value is the one shown.
  Sim->WithState([](marlosim::Installation& i) {
    i.FindProject("HOME")->Networks.at(254).Units.at(20).Params.Set("DefaultDNCYCTimer", "77");
  });
  const int32_t recorded = StrToInt(Sim->DbUnitParameter("HOME", 254, 20, "DefaultDNCYCTimer").value_or("-1"));
  ASSERT_NE(recorded, 77);
  Sim->ClearReceivedLines();
  unit->StorageLoad({"ProgrammingParameters"});
  EXPECT_TRUE(unit->ProgrammingInSync);
  std::vector<std::string> unitReads;
  for (const std::string& c : Commands())
    if (c.rfind("pp get ", 0) == 0 && c.find("_Db") == std::string::npos) unitReads.push_back(c);
  ASSERT_EQ(unitReads.size(), 1u);
  EXPECT_NE(unitReads[0].find(" InstallSWNumber"), std::string::npos) << unitReads[0];
  EXPECT_EQ(unit->DefaultDNCYCTimer->AsInteger(), recorded);

  // In step, a plain save sends only what changed, after taking the unit out of step.
  unit->SetUseSecurity(!unit->GetUseSecurity());
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters"});
  std::set<std::string> sent;
  for (const std::string& name : SetNames()) sent.insert(name);
  EXPECT_TRUE(sent.count("UseSecurity"));
  EXPECT_FALSE(sent.count("DefaultDNCYCTimer"));
  EXPECT_FALSE(sent.count("Key1CommandLookup"));
  EXPECT_EQ(SetNames().front(), "InstallSWNumber");
}

// The checksum covers the programming, in the order the parameters are
// made, and none of the facts a unit reports of itself: changing what it
// covers would leave units and records out of step unseen.
TEST(WirelessChecksum, CoversEveryProgrammedValueInOrderAndNotTheUnitsOwnFacts) {
  RegisterWirelessModel();
  auto* agent = NewFlash<TKelvoWirelessInputUnitMarloAgent>();
  TAttributeManager* am = agent->GetAttributeManager();
  const std::set<std::string> outside = {
      "OID",          "SerialNo",          "FirmwareVersion",  "Manufacturer",      "ModelName",
      "InstalledKeys", "InstalledChannels", "ChannelRelayMask", "ChannelRelayDelay", "AllowFactoryClear",
      "FeatureSet",   "KeyControlModifier", "RepeaterKind",     "InstallSWNumber",   "HouseCode",
      "KeyMacroPool", "OutputLevelSaved"};
  // Every value is a number of its own, so that each shows in the text; an
  // attribute that takes no number keeps what it has.
  auto set = [](TQVAAttribute* Attribute, const std::string& Value) {
    try {
      Attribute->SetAsString(Value);
    } catch (const std::exception&) {
    }
  };
  for (int i = 0; i < am->GetCount(); ++i) set(am->GetItem(i), std::to_string(100 + i));
  std::string covered;
  for (int i = 0; i < am->GetCount(); ++i)
    if (!outside.count(am->GetItem(i)->GetName())) covered += am->GetItem(i)->GetAsString();
  const uint16_t checksum = agent->CalcCRC();
  EXPECT_EQ(checksum, CalculateCRC(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(covered.data()),
                                                            covered.size())));
  std::set<std::string> unseen, expected;
  for (int i = 0; i < am->GetCount(); ++i) {
    TQVAAttribute* a = am->GetItem(i);
    const std::string was = a->GetAsString();
    set(a, "9" + was);
    if (a->GetAsString() == was) set(a, "0");
    if (a->GetAsString() == was) continue;
    if (agent->CalcCRC() == checksum) unseen.insert(a->GetName());
    if (outside.count(a->GetName())) expected.insert(a->GetName());
    set(a, was);
  }
  EXPECT_EQ(unseen, expected);
  agent->Free();
}

// A remote's key map names the input unit's keys from 0, at the positions
// of the remote's own keys.
TEST_F(WirelessSaveSim, ARemotesKeyMapNamesTheUnitsKeysFromZeroAtTheRemotesPositions) {
  Start("127.0.43.20");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  auto* remote = dynamic_cast<TKelvoRemoteControl*>(UnitTypeFactory().GetUnit("AQTXU", "1.0"));
  ASSERT_NE(remote, nullptr);
  remote->SerialNumber->SetAsString("200.110");
  remote->SetAddressAsInteger(110);
  Network->Units->Append(remote);
  unit->SetRemote1(remote);
  // Remote keys 1 and 2 (positions 4 and 3) work unit keys 3 and 1.
  unit->SetRemote1KeyMap(0, unit->InputKeys->ItemByKeyNumber(3));
  unit->SetRemote1KeyMap(1, unit->InputKeys->ItemByKeyNumber(1));
  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Stored(20, "Remote1KeyMap"), "255 255 255 0 2 255 255 255 255 255 255 255 255 255 255 255");
  EXPECT_EQ(Stored(20, "Remote2KeyMap"), "255 255 255 255 255 255 255 255 255 255 255 255 255 255 255 255");
}

// A server that holds the unit's lists empty or short: what the program
// writes back, unchanged or after a key was given another group as the
// keys panel gives it, is what its own load takes, and the unit opens again.
TEST_F(WirelessSaveSim, ShortListsFromTheServerAreWrittenBackAsValuesTheLoadTakes) {
  Start("127.0.41.2");
  struct TCase {
    const char* Name;
    bool NewGroup;
  } cases[] = {{"unchanged", false}, {"a key's new group", true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKelvoWirelessInputUnit* unit = Loaded(20);
    ASSERT_NE(unit, nullptr);
    if (c.NewGroup) {
      TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(2);
      key->SetGroup(App(56)->Groups->FindOrCreateGroupByAddress(10));
      unit->AssignDefaultSingleBlock(key);
    }
    Sim->ClearReceivedLines();
    unit->StorageSave({"ProgrammingParameters"});
    unit->StorageLoad({"ProgrammingUnlock"});
    for (const char* name : {"IndicatorInformationSource", "IndicatorLowerLimit", "IndicatorUpperLimit",
                             "IndicatorControlByte", "BlockGroup", "OutputGroup"}) {
      const std::string stored = Stored(20, name);
      EXPECT_EQ(stored.find('-'), std::string::npos) << name << " " << stored;
    }
    EXPECT_EQ(Set("IndicatorInformationSource").find('-'), std::string::npos) << Set("IndicatorInformationSource");
    EXPECT_NO_THROW(unit->StorageLoad({"ProgrammingParameters"}));
    unit->StorageLoad({"ProgrammingUnlock"});
  }
}

// A unit without a secondary application has its channels shown on the
// primary one, as the keys page puts them: the channels' flags go back as the
// unit holds them until the user gives a channel a group of the primary
// application.
TEST_F(WirelessSaveSim, ChannelFlagsOfAUnitWithoutASecondaryApplicationGoBackAsReadUntilAChannelGetsAGroup) {
  Start("127.0.22.38");
  struct TCase {
    const char* Name;
    bool NewGroup;
    const char* Stored;
  } cases[] = {{"unchanged", false, "85 142 220 144"}, {"the channel's new group", true, "0 0 0 0"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKelvoWirelessInputUnit* unit = Loaded(22);
    ASSERT_NE(unit, nullptr);
    ASSERT_FALSE(unit->GetSecondaryApplicationSet());
    TWirelessChannel* channel = unit->Channels->GetItem(0);
    ASSERT_EQ(channel->GetApplicationType(), uapSecondary);
    channel->SetApplicationType(uapPrimary);
    if (c.NewGroup) channel->SetGroup(App(56)->Groups->FindOrCreateGroupByAddress(10));
    unit->StorageSave({"ProgrammingParameters"});
    unit->StorageLoad({"ProgrammingUnlock"});
    EXPECT_EQ(Stored(22, "OutputGroupSecondary"), c.Stored);
    EXPECT_EQ(Stored(22, "OutputGroup"), "10");
  }
}
