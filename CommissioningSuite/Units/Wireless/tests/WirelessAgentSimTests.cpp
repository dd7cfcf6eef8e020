// Wireless input units read from and written to the simulator: the radio
// settings and their house code, the unit's scenes, keys and indicators,
// the event connection around a load, the remotes a unit names, and values
// of the reply the model cannot take.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Commands/MarloObjectExceptions.h"
#include "QVA_ExplorerRefreshHook.h"
#include "QVA_KelvoConversions.h"
#include "QVA_LongAction.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TMarloUnitCatalog.h"
#include "WirelessSimSupport.h"

using namespace wirelesssim;

namespace {

// Unit 20 carries the full set of parameters and unit 21 only a few, with its house code in
// decimal. With() relies on unit 20 coming first and on the text "unit 21" following its last
// parameter.
const std::string WirelessUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
application 57 tag=Second
group 255 tag="<Unused>"
application 202 tag=Trigger
group 255 tag="<Unused>"
application 203 tag=Enable
group 255 tag="<Unused>"
unit 20 type=AQM4D1 fw=1.5.0 serial=100.20 name=HALL
param Application=56 57
param Project=HOME
param UnitAddress=20
param HouseCode=0x01 0x02 0x03 0x04
param UseSecurity=0
param RepeaterKind=1
param LockFlag=2
param FeatureSet=0
param InstalledKeys=4
param InstalledChannels=1
param KeyOffsetSave=1
param KeyCurrentOffset=4
param SceneVectorOffset=0 131 255
param SceneVector=10 255 255 20 128 30 64 255
param SceneTriggerGroup=1 2
param SceneTriggerLevel=0 0
param Key1CommandLookup=13 0 0 0 0 0
param Key1BlockMap=1 0 0 0
param Key2CommandLookup=192 0 0 0 0 0
param Key2Parameter1=1 0 0 0 0 0
param BlockGroup=10 255 255
param IndicatorControlByte=0xC2 0x07
param Remote1Identity=255 255 255 255
param Remote2Identity=255 255 255 255
unit 21 type=AQM4D1 fw=1.5.0 serial=100.21 name=DECIMAL
param Application=56
param Project=HOME
param UnitAddress=21
param HouseCode=16 32 48 64
)";

// Starts the simulator with a fixture text and gives the program the applications that text names,
// so that a loaded unit can resolve its groups against them.
class WirelessAgentSim : public WirelessSim {
protected:
  // Each start in these tests passes a loopback address of its own. Tests that need a changed unit
  // pass a fixture made by With().
  void Start(const std::string& Address, const std::string& Fixture = WirelessUnits) {
    StartWirelessSim(Address, Fixture);
    // The program knows the applications the server has.
    for (int32_t number : {56, 57, 202, 203, 255}) App(number)->Groups->FindOrCreateGroupByAddress(255);
  }
  // Flattens a scene vector into pairs of group address and level, in stored order, so that one
  // comparison checks the whole scene. This overload would hide the base's Commands(), which the
  // tests use for the lines the simulator received, hence the using declaration below.
  std::vector<std::pair<int, int>> Commands(TOrvinSceneVector* Vector) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < Vector->Commands->GetCount(); ++i) {
      TOrvinSceneCommand* c = Vector->Commands->GetItem(i);
      out.emplace_back(c->GetGroup()->GetAddressAsInteger(), c->GetLevel());
    }
    return out;
  }
  using WirelessSim::Commands;
};

// The fixture with one parameter line of unit 20 replaced.
std::string With(const std::string& Name, const std::string& Value) {
  // Works on a copy, so the shared fixture stays the same for the other tests. The search takes
  // the first match, which is unit 20's line even for a name both units have, such as HouseCode.
  std::string fixture = WirelessUnits;
  const std::string key = "param " + Name + "=";
  const size_t at = fixture.find(key);
  // A parameter the fixture lacks, such as InstallSWNumber, is inserted just before unit 21 and so
  // becomes the last line of unit 20.
  if (at == std::string::npos) return fixture.insert(fixture.find("unit 21"), key + Value + "\n");
  // The line's own newline is kept. The new value may hold newlines itself and so bring in further
  // lines, as the group slots test does.
  const size_t end = fixture.find('\n', at);
  return fixture.replace(at, end - at, key + Value);
}

}  // namespace

TEST_F(WirelessAgentSim, RadioSettingsLoadAndSaveWithTheHouseCodeTurnedRound) {
  Start("127.0.22.1");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  // The four stored bytes appear as hex digits in reverse order: 0x01 0x02 0x03 0x04 reads as
  // "04030201".
  EXPECT_EQ(unit->GetHouseCode(), "04030201");
  // The stored 2 reads as a plain true here, yet the save below has to send 2 and not 1.
  EXPECT_TRUE(unit->GetLockFlag());
  EXPECT_EQ(unit->GetRepeaterKind(), wrkAutomaticType1);
  TKelvoWirelessInputUnit* decimal = Loaded(21);
  ASSERT_NE(decimal, nullptr);
  // The decimal bytes 16 32 48 64 are 10 20 30 40 in hex, and reversed they give "40302010".
  EXPECT_EQ(decimal->GetHouseCode(), "40302010");

  unit->StorageLoad({"ProgrammingUnlock"});
  Sim->ClearReceivedLines();
  unit->StorageSave({"ProgrammingParameters"});
  // The save reverses the digits again, so an untouched house code ends up in the server exactly
  // as it was read.
  EXPECT_EQ(Stored(20, "HouseCode"), "0x01 0x02 0x03 0x04");
  // Left as it was, the lock goes back as the unit held it.
  EXPECT_EQ(Stored(20, "LockFlag"), "2");
  EXPECT_EQ(Stored(20, "RepeaterKind"), "1");
}

TEST_F(WirelessAgentSim, AChangesOnlySaveSendsOnlyTheRadioSettingTheUserChanged) {
  Start("127.0.22.2");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  unit->SetUseSecurity(true);
  Sim->ClearReceivedLines();
  // With ChangesOnly, a setting that still has its loaded value must not be sent. The loop below
  // names the other radio settings one by one, so a failure tells which of them went out.
  unit->StorageSave({"ProgrammingParameters", "ChangesOnly"});
  EXPECT_EQ(Set("UseSecurity"), "1");
  for (const char* other : {"HouseCode", "PropagateCollisions", "RepeatSALTransmission", "RepeaterKind",
                            "MaxTransmitAttempts", "MaxAvoidanceCollisions", "MaxPacketCollisions", "LockFlag"})
    EXPECT_EQ(Set(other), "(not written)") << other;
}

TEST_F(WirelessAgentSim, AHouseCodeTheUnitCannotTakeIsRefusedBeforeAnythingIsSent) {
  Start("127.0.22.3");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  unit->StorageLoad({"ProgrammingUnlock"});
  // One code has seven characters and a G, one is empty, one has a space inside and one has nine
  // characters, where the unit's own code is eight hex digits.
  for (const std::string& code : {std::string("ABCDEFG"), std::string(""), std::string("12 34"), std::string("123456789")}) {
    unit->SetHouseCode(code);
    Sim->ClearReceivedLines();
    EXPECT_THROW(unit->StorageSave({"ProgrammingParameters"}), EMarloUnitParameterFormatError) << code;
    // Not a single "pp " line may go out, so the code has to be checked before the first parameter
    // is written; otherwise a refused save would leave the unit half programmed.
    EXPECT_EQ(CountOf(Commands(), "pp "), 0u) << code;
  }
  EXPECT_EQ(Stored(20, "HouseCode"), "0x01 0x02 0x03 0x04");
}

TEST_F(WirelessAgentSim, ScenesKeysAndIndicatorsAreBuiltFromTheUnitsLists) {
  Start("127.0.22.4");
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ASSERT_NE(unit, nullptr);
  TOrvinSceneDirector* director = unit->GetSceneDirector();
  // The three offsets 0 131 255 make two scenes, because the 255 stands for an unused one.
  ASSERT_EQ(director->Vectors->GetCount(), 2);
  ASSERT_EQ(director->Scenes->GetCount(), 2);
  // Offset 0 starts at the first item of "10 255 255 20 128 30 64 255": group 10 at level 255,
  // then a 255 in the group's place ends the scene.
  EXPECT_EQ(Commands(director->Vectors->GetItem(0)), (std::vector<std::pair<int, int>>{{10, 255}}));
  EXPECT_EQ(director->Vectors->GetItem(0)->ApplicationType, 0);
  // Offset 131 is 128 plus 3. The 3 starts the scene at "20 128 30 64 255", which gives two
  // commands before the closing 255, and the 128 shows up as application type 1.
  EXPECT_EQ(Commands(director->Vectors->GetItem(1)), (std::vector<std::pair<int, int>>{{20, 128}, {30, 64}}));
  EXPECT_EQ(director->Vectors->GetItem(1)->ApplicationType, 1);
  // Application type 1 means the unit's second application, so group 20 is looked for in 57 and
  // not in 56.
  EXPECT_EQ(director->Vectors->GetItem(1)->Commands->GetItem(0)->GetGroup(), FindGroup(57, 20));
  EXPECT_EQ(director->Scenes->GetItem(1)->GetVector(), director->Vectors->GetItem(1));

  TWirelessInputKey* on = unit->InputKeys->ItemByKeyNumber(1);
  EXPECT_EQ(on->GetOrvinMacroFunctionTemplate()->GetDescription(), "On");
  // Key 1's block map of 1 picks the first block, and the first BlockGroup entry gives that block
  // group 10 in the first application, 56.
  EXPECT_EQ(on->GetGroup(), FindGroup(56, 10));
  // Filling the blocks from the server's values must not count as a change made by the user.
  EXPECT_FALSE(on->GetAssociatedBlocks()->Modified);
  TWirelessInputKey* scene = unit->InputKeys->ItemByKeyNumber(2);
  // Key2Parameter1 holds the scene's index counted from 0, so its 1 means the second scene.
  EXPECT_EQ(scene->GetScene(), director->Scenes->GetItem(1));
  EXPECT_EQ(scene->GetOrvinMacroFunctionTemplate()->GetDescription(), "Scene Set");

  EXPECT_EQ(on->GetInputIndicator()->GetIndicatorMode(), imStatusOfBlock);
  EXPECT_EQ(scene->GetInputIndicator()->GetIndicatorMode(), imAlwaysOff);
  // A scene key's indicator shows its scene, any other key's its block from 1.
  EXPECT_EQ(scene->GetInputIndicator()->GetBlockNumber(), 0);
  EXPECT_EQ(on->GetInputIndicator()->GetBlockNumber(), 1);

  // "KeyOffsetSave" 1: the selected key set is the current offset's, none at power-up.
  EXPECT_EQ(unit->GetSelectedKeySet(), unit->KeySets->GetItem(1));
  EXPECT_EQ(unit->KeySetOnPowerUp->GetFlashObject(), nullptr);
  EXPECT_EQ(unit->CurrentKeySetOffset, 4);
  EXPECT_FALSE(unit->InstalledKeysMismatch);
}

// The keys are made while the unit is read within a long action, with the
// window's events processed between them: whatever runs then finds the unit
// with no keys or with all of them. Read again, the unit keeps its keys and
// takes the programming the server holds into them.
TEST_F(WirelessAgentSim, AUnitReadAgainKeepsItsKeysAndTheWindowSeesNoneOrAll) {
  Start("127.0.73.10");
  TKelvoWirelessInputUnit* unit = ReportedUnit(20);
  ASSERT_NE(unit, nullptr);
  // Records the number of keys and blocks at every pump, which is when window code could run in
  // the middle of a load. CancelRequested stays false so that the load runs to its end. Unit has
  // to be set before the display is installed, since Pump uses it unchecked.
  struct TLookingDisplay : TLongActionDisplay {
    void Begin(const std::string&) override {}
    void Progress(const std::string&, int) override {}
    bool CancelRequested() override { return false; }
    void End() override {}
    void Pump() override {
      Seen.emplace_back(Unit->InputKeys->GetCount(), Unit->InputBlocks->GetCount());
    }
    TKelvoWirelessInputUnit* Unit = nullptr;
    std::vector<std::pair<int, int>> Seen;
  } display;
  display.Unit = unit;
  // The display is a local object behind a program-wide pointer, so the pointer is reset both
  // after a good load and in the catch block, which then rethrows to let the test fail.
  SetLongActionDisplay(&display);
  try {
    // Its scope ends with the try block, so the long action is over before the display is taken
    // away.
    TLongAction reading("Reading the unit");
    unit->StorageLoad({"ProgrammingParameters"});
  } catch (...) {
    SetLongActionDisplay(nullptr);
    throw;
  }
  SetLongActionDisplay(nullptr);
  for (const auto& [keys, blocks] : display.Seen) {
    EXPECT_TRUE(keys == 0 || keys == WirelessInputKeyCount) << keys << " keys";
    EXPECT_TRUE(blocks == 0 || blocks == WirelessInputBlockCount) << blocks << " blocks";
  }
  ASSERT_EQ(unit->InputKeys->GetCount(), WirelessInputKeyCount);
  // Keeps the key pointers of the first load, so that the second can be checked for the same
  // objects and not merely for equal content.
  std::vector<TWirelessInputKey*> keys;
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) keys.push_back(unit->InputKeys->GetItem(i));
  TWirelessInputKey* on = unit->InputKeys->ItemByKeyNumber(1);
  TKeyCommand* off = KeyCommandFactory().GetKeyCommand(cmdOFFKEY);
  ASSERT_NE(off, nullptr);
  // Changed in memory only and never saved. If key 1 holds "On" again after the second load, that
  // load really took the server's programming into the existing key.
  on->GetEvent(okpsShortPress)->SetKeyCommand(off);

  unit->StorageLoad({"ProgrammingUnlock"});
  unit->StorageLoad({"ProgrammingParameters"});
  ASSERT_EQ(unit->InputKeys->GetCount(), WirelessInputKeyCount);
  for (int i = 0; i < unit->InputKeys->GetCount(); ++i) {
    // Code that kept a pointer to a key from the first load may go on using it, because a repeated
    // load reuses the objects in the same order.
    EXPECT_EQ(unit->InputKeys->GetItem(i), keys[size_t(i)]) << "key " << i + 1;
    EXPECT_EQ(unit->InputKeys->GetItem(i)->KeyNumber, i + 1);
  }
  EXPECT_EQ(unit->InputBlocks->GetCount(), WirelessInputBlockCount);
  EXPECT_NE(on->GetEvent(okpsShortPress)->GetKeyCommand(), off);
  EXPECT_EQ(on->GetOrvinMacroFunctionTemplate()->GetDescription(), "On");
  EXPECT_EQ(on->GetGroup(), FindGroup(56, 10));
  EXPECT_EQ(unit->InputKeys->ItemByKeyNumber(2)->GetOrvinMacroFunctionTemplate()->GetDescription(), "Scene Set");
}

TEST_F(WirelessAgentSim, AVoltageLoadReadsNothingAndAProgrammingLoadClosesTheEventConnection) {
  Start("127.0.22.5");
  // The event connection has to be up before the load, or there would be none for the load to
  // close.
  ASSERT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, std::chrono::seconds(5)));
  TKelvoWirelessInputUnit* unit = ReportedUnit(20);
  ASSERT_NE(unit, nullptr);
  Sim->ClearReceivedLines();
  // NetVoltage overrides the programming option beside it: nothing is asked of the unit and the
  // house code stays empty. The same option alone reads the unit further down.
  unit->StorageLoad({"NetVoltage", "ProgrammingParameters"});
  EXPECT_EQ(CountOf(Commands(), "pp "), 0u);
  EXPECT_EQ(unit->GetHouseCode(), "");

  unit->StorageLoad({"ProgrammingParameters"});
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
  EXPECT_TRUE(WorkSpaces[0]->Communicator->GetConnectedEventPortOnly());
}

TEST_F(WirelessAgentSim, TheEventConnectionReopensAfterAFailedLoad) {
  // The model refuses a RepeaterKind of 2, so the load throws. The connection counts must still
  // match those of a good load, or the program would get no more events after a failure.
  Start("127.0.22.6", With("RepeaterKind", "2"));
  ASSERT_TRUE(Sim->WaitForConnections(marlosim::PortKind::Events, 1, std::chrono::seconds(5)));
  TKelvoWirelessInputUnit* unit = ReportedUnit(20);
  ASSERT_NE(unit, nullptr);
  Sim->ClearReceivedLines();
  EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
  EXPECT_EQ(EventConnections({1, 1}), std::make_pair(1, 1));
}

TEST_F(WirelessAgentSim, ValuesTheModelCannotTakeFailTheLoadWithNothingBuilt) {
  struct Case {
    std::string Name, Value;
  };
  // Covers numbers outside the model's range, text that is no number, and list items that are
  // wrong among good ones. 0x1234 and 300 do not fit a byte, and 70000 is above 65535, the most 16
  // bits can hold.
  const std::vector<Case> cases = {{"RepeaterKind", "2"},     {"RepeaterKind", "-1"},
                                   {"HouseCode", "0x1234 0x02 0x03 0x04"}, {"HouseCode", "0xZZ 0x02"},
                                   {"FeatureSet", "abc"},     {"BlockGroup", "10 x 255"},
                                   {"SceneVector", "10 300"}, {"InstallSWNumber", "70000"}};
  int address = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name + "=" + c.Value);
    Start("127.0.22." + std::to_string(address++), With(c.Name, c.Value));
    TKelvoWirelessInputUnit* unit = ReportedUnit(20);
    ASSERT_NE(unit, nullptr);
    EXPECT_THROW(unit->StorageLoad({"ProgrammingParameters"}), EMarloUnitParameterFormatError);
    // Only one parameter is bad in each case, yet neither the house code nor a single key may be
    // set, so the values have to be checked before the model is filled.
    EXPECT_EQ(unit->GetHouseCode(), "");
    EXPECT_EQ(unit->InputKeys->GetCount(), 0);
    // Ends this round before the next Start. The test framework calls TearDown once more after the
    // body, so it has to stand being called twice.
    TearDown();
  }
}

// The scene key rules the dialog's save applies refuse a load that breaks
// them with the format error, before a dialog could open on it, and nothing
// is written: a scene key whose scene is missing, a scene key whose scene
// has no action selector.
TEST_F(WirelessAgentSim, SceneKeysTheSaveWouldRefuseFailTheLoadWithTheFormatError) {
  struct Case {
    std::string Offsets, Triggers, Told;
  };
  // With all offsets at 255 there is no scene for key 1 to name. In the second case the first
  // scene exists, but its trigger group of 255 leaves it without an action selector.
  const std::vector<Case> cases = {{"255 255 255", "1 2", "Scene Key 1 must have Scene assigned"},
                                   {"0 131 255", "255 2", "Scene linked to Key 1 must have Trigger Control Group"}};
  int address = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Offsets);
    // Command 22 turns key 1 into a scene key, so the rules for scene keys apply to it.
    std::string fixture = With("Key1CommandLookup", "22 0 0 0 0 0");
    // The 33 here and the 27 below are the lengths of the texts searched for. If those fixture
    // lines change, both the text and the length must follow, since a failed search makes replace
    // throw.
    fixture.replace(fixture.find("param SceneVectorOffset=0 131 255"), 33, "param SceneVectorOffset=" + c.Offsets);
    fixture.replace(fixture.find("param SceneTriggerGroup=1 2"), 27, "param SceneTriggerGroup=" + c.Triggers);
    Start("127.0.22." + std::to_string(address++), fixture);
    TKelvoWirelessInputUnit* unit = ReportedUnit(20);
    ASSERT_NE(unit, nullptr);
    Sim->ClearReceivedLines();
    // Written out instead of EXPECT_THROW because the message is checked too. An exception of
    // another type passes the handler and fails the test.
    try {
      unit->StorageLoad({"ProgrammingParameters"});
      ADD_FAILURE() << "the load took the unit";
    } catch (const EMarloUnitParameterFormatError& e) {
      EXPECT_NE(std::string(e.what()).find(c.Told), std::string::npos) << e.what();
    }
    // Looks for parameter writes and database changes separately, so a refused load can neither
    // program the unit nor alter the project.
    for (const char* written : {"pp set", "pp save", "DBAdd", "DBSet"})
      EXPECT_EQ(CountOf(Commands(), written), 0u) << written << "\n" << ::testing::PrintToString(Commands());
    TearDown();
  }
}

// A remote the project lacks is held by the unit in memory as it loads:
// nothing is stored, nothing listed, and the save gives its identity back;
// made in the project only when asked, it takes the next free address and
// name and keeps the identity.
TEST_F(WirelessAgentSim, AnUnknownRemoteIdentityIsHeldInMemoryUntilTheRemoteIsMade) {
  // The identity is stored low byte first, so 1 0 0 0 is serial number 1. Units 100 and 101 are
  // added to the end of the fixture and occupy the addresses a new remote would otherwise take.
  Start("127.0.22.7", With("Remote1Identity", "1 0 0 0") + R"(
unit 100 type=PADM4 fw=1.0 serial=100.100 name=REMOTE1
unit 101 type=PADM4 fw=1.0 serial=100.101 name=REMOTE2
)");
  int refreshed = 0;
  // The hook outlives the test and refers to a local counter, so it is cleared right after the
  // load and before any assertion can leave the function.
  ExplorerRefreshHook() = [&] { ++refreshed; };
  // The project's catalogue gets an entry for the remote's type code; the remote made below takes
  // its catalogue number from it.
  TUnitType* type = Installation->GetUnitCatalog()->Units->Add();
  type->UnitCode->SetAsString("AQTXU");
  type->CatalogNumber->SetAsString("AQTXU-10");
  // With names 01 and 02 and addresses 100 and 101 in use, the next free ones are "Remote 03" and
  // 102.
  for (const std::string& tag : {std::string("Remote 01"), std::string("Remote 02")}) {
    TKELVOUnit* taken = AddUnit(Network, tag == "Remote 01" ? 100 : 101, "PADM4");
    taken->TagName->SetAsString(tag);
  }
  const int units = Network->Units->GetCount();
  TKelvoWirelessInputUnit* unit = Loaded(20);
  ExplorerRefreshHook() = nullptr;
  ASSERT_NE(unit, nullptr);
  TKelvoRemoteControl* missing = unit->GetRemote1();
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->OnlyInMemory);
  EXPECT_EQ(missing->GetSerialNumber(), GetSerialNumberAs2Fields(1));
  EXPECT_EQ(unit->GetRemote2(), nullptr);
  EXPECT_EQ(Network->Units->GetCount(), units);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(CountOf(Commands(), "DBAdd"), 0u);
  // The unit holds one missing remote an identity.
  EXPECT_EQ(unit->MissingRemote(GetSerialNumberAs2Fields(1)), missing);

  // Takes the remote held in memory and returns the one in the project, which is no longer marked
  // as only in memory and has been added to the server exactly once.
  TKelvoRemoteControl* made = unit->MakeRemoteInProject(missing);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->OnlyInMemory);
  EXPECT_EQ(made->TagName->GetAsString(), "Remote 03");
  EXPECT_EQ(made->GetAddressAsInteger(), 102);
  EXPECT_EQ(made->GetSerialNumber(), GetSerialNumberAs2Fields(1));
  EXPECT_EQ(made->CatalogNumber->GetAsString(), "AQTXU-10");
  EXPECT_EQ(Network->Units->UnitByAddress(102), made);
  EXPECT_EQ(CountOf(Commands(), "DBAdd"), 1u);
}

TEST_F(WirelessAgentSim, TheGroupsOfTheUnitOnTheBusComeFromItsSlotsAndASlotThatIsNoNumberHoldsNone) {
  // The value carries newlines and so adds the three live slot lines to unit 20 behind its
  // InstalledKeys line.
  Start("127.0.22.8", With("InstalledKeys", "4\nlive GroupSlots=10,1F,12\nlive GroupSecondarySlots=0,0,1\n"
                                           "live OutputGroupSlots=20"));
  TKelvoWirelessInputUnit* unit = ReportedUnit(20);
  ASSERT_NE(unit, nullptr);
  // The unit's parameters are not loaded in this test, so its two applications are set by hand
  // before the slots are resolved against them.
  unit->SetApplicationObject(App(56));
  unit->SetApplication2Object(App(57));
  unit->StorageLoad({"PhysicalGroups"});
  std::vector<std::string> groups;
  for (int i = 0; i < unit->Groups->GetCount(); ++i) {
    TKelvoGroup* g = unit->Groups->GetItem(i);
    groups.push_back(std::to_string(g->GetApplication()->GetAddressAsInteger()) + "/" +
                     std::to_string(g->GetAddressAsInteger()));
  }
  // Slot 10 has the secondary flag 0 and falls in application 56, and slot 12 has the flag 1 and
  // falls in 57. The "1F" between them is skipped without shifting the flags, and the output slot
  // 20 comes last, in 56.
  EXPECT_EQ(groups, (std::vector<std::string>{"56/10", "57/12", "56/20"}));
}
