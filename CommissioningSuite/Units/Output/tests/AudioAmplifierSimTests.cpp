// The audio amplifier read from and written to a unit the server reports,
// with its live zone, the ramps that follow a save to the unit, its remote
// recognised from the key codes and the applications it may be controlled
// from.
#include <algorithm>
#include <string>
#include <vector>

#include "OutputSimSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoPU_WHAAMarloAgent.h"
#include "QVA_TPU_WHAA.h"

namespace {

// Unit 30 is a programmed amplifier whose stored zone (9) differs from its live zone (13), so a
// test can tell which of the two a result came from. Unit 31 has its four levels at 255, only
// three key codes and no stored zone or alternate application. Application 56 is there as one that
// an amplifier cannot choose.
const char* const AmplifierUnits = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
application 48 tag=Audio
group 10 tag=Volume
group 255 tag="<Unused>"
unit 30 type=PU_WHAD fw=1.0 serial=100.30 name=AMP
param Project=HOME
param ZoneNumber=9
param UsePnP=1
param MasterSlave=255
param LEDControl=255
param Volume=100
param Balance=120
param Bass=130
param Treble=140
param MuteLevel=255
param PUPMute=255
param IRKeyCodes=9 137 73 201 249 57 25 153 41 233 169 105 89 217 185 121 
param IRManufacturerCode=0
param AlternateApplication=48
param AlternateVolumeControlGroup=10
live Zone=13
live FirmwareVersion=2.1
unit 31 type=PU_WHAR fw=1.0 serial=100.31 name=FRESH
param Project=HOME
param Volume=255
param Balance=255
param Bass=255
param Treble=255
param IRKeyCodes=1 2 3
param MasterSlave=0
live Zone=255
)";

// These names go to EveryUnitHolds together with the units' text. Burden is not among them, and
// the first test expects a save to leave it unwritten.
const std::vector<std::string> AmplifierParameters = {
    "Application",         "ZoneNumber",          "AudioSyncEnable",         "LabelSyncEnable",
    "UsePnP",              "MasterSlave",             "LEDControl",
    "Volume",              "Balance",                 "Bass",
    "Treble",              "MuteLevel",               "PUPMute",
    "HighPriority",        "SpeakersOn",              "IRKeyCodes",
    "IRManufacturerCode",  "AlternateApplication",    "AlternateVolumeControlGroup",
    "AlternateBassControlGroup", "AlternateTrebleControlGroup", "AlternateNextSourceGroup",
    "AlternatePrevSourceGroup",  "AlternateButtonAGroup",       "AlternateButtonBGroup",
    "AlternateLanguageGroup",    "AlternateAbsoluteSourceGroup"};

class AudioAmplifierSim : public TOutputSimTest {
protected:
  // Both amplifier classes are registered with the same agent, before a test asks for a reported
  // unit. Each test that starts the simulator passes a loopback address of its own.
  void Start(const std::string& Address, const std::string& Units) {
    StartOutputSim(Address, EveryUnitHolds(Units, AmplifierParameters));
    Agents.RegisterAgent(TPU_WHAD::StaticClass(), TKelvoPU_WHAAMarloAgent::StaticClass());
    Agents.RegisterAgent(TPU_WHAR::StaticClass(), TKelvoPU_WHAAMarloAgent::StaticClass());
  }
  // Gives null when the unit is not reported as an amplifier, so callers assert on the result
  // before using it. The load names the programming parameters; a test that needs the session
  // closed has to load ProgrammingUnlock afterwards.
  TPU_WHAA* Loaded(const std::string& Address, int32_t Unit, const std::string& Units = AmplifierUnits) {
    Start(Address, Units);
    auto* unit = ReportedUnit<TPU_WHAA>(Unit);
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    return unit;
  }
  // The ramp commands received, in order.
  std::vector<std::string> Ramps() {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // and a command with "ramp " further along is not taken.
    for (const std::string& c : Commands())
      if (c.rfind("ramp ", 0) == 0) out.push_back(c);
    return out;
  }
};

}  // namespace

TEST_F(AudioAmplifierSim, ASaveToTheUnitWritesEveryParameterAndRampsTheLevelsOfItsActiveZone) {
  TPU_WHAA* unit = Loaded("127.0.17.1", 30);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(dynamic_cast<TPU_WHAD*>(unit));
  EXPECT_EQ(unit->GetActiveZoneNumber(), 13);
  // Zone 13 is switcher 1, amplifier 5, so the base is 1 * 64 + 5 * 8 = 104.
  EXPECT_EQ(unit->GetBaseGroupAddress(), 104);
  EXPECT_EQ(unit->Version2->GetAsString(), "2.1");
  EXPECT_EQ(unit->GetProgrammedZoneNumber(), 9);
  // The programmed zone splits separately from the live one: 9 = 1 * 8 + 1.
  EXPECT_EQ(unit->GetMatrixSwitcherNumber(), 1);
  EXPECT_EQ(unit->GetRelativeProgrammedZoneNumber(), 1);
  EXPECT_TRUE(unit->GetUsePnP());
  EXPECT_EQ(unit->GetMasterSlave(), msMaster);
  EXPECT_EQ(unit->GetVolume(), 100);
  // The stored 255 is not taken over as it stands: the model holds 1.
  EXPECT_EQ(unit->GetMuteLevel(), 1);
  // The flag runs opposite to the parameter: the stored 255 reads as false here, and true is saved
  // as 0 below.
  EXPECT_FALSE(unit->GetPUPClearMute());
  EXPECT_EQ(unit->GetIRRemoteType(), rtAmpIRRemote);
  ASSERT_NE(unit->GetAlternateApplication(), nullptr);
  EXPECT_EQ(unit->GetAlternateApplication()->GetAddressAsInteger(), 48);
  EXPECT_EQ(unit->GetAlternateVolumeControlGroup()->GetAddressAsInteger(), 10);
  // The unit's text gives no group for this control, and it loads as the unused group 255 rather
  // than as null.
  EXPECT_EQ(unit->GetAlternateAbsoluteSourceGroup()->GetAddressAsInteger(), 255);

  unit->SetLEDControl(false);
  unit->SetPUPClearMute(true);
  unit->SetVolume(90);
  Save(unit);

  // Master is stored as 255 and slave as 0, the reverse of the order of the enum's values, so the
  // number in the model must not be written directly.
  EXPECT_EQ(Set("MasterSlave"), "255");
  // Off is written as 254, not 0, where the unit held 255 before.
  EXPECT_EQ(Set("LEDControl"), "254");
  EXPECT_EQ(Set("PUPMute"), "0");
  EXPECT_EQ(Set("UsePnP"), "1");
  EXPECT_EQ(Set("ZoneNumber"), "9");
  EXPECT_EQ(Set("Volume"), "90");
  // The list goes back in the unit's own text: its numbers are what count.
  EXPECT_TRUE(SameParameterValue(Set("IRKeyCodes"), "9 137 73 201 249 57 25 153 41 233 169 105 89 217 185 121 "))
      << Set("IRKeyCodes");
  EXPECT_EQ(Set("AlternateApplication"), "48");
  EXPECT_EQ(Set("AlternateVolumeControlGroup"), "10");
  EXPECT_EQ(Set("AlternateLanguageGroup"), "255");
  EXPECT_EQ(Set("Burden"), "(not written)");
  // The groups are base 104 plus 1 to 4, in the order volume, balance, bass, treble. The volume is
  // the 90 just set, not the 100 loaded. Had the programmed zone 9 been used, the base would be 72
  // and the first group 73.
  EXPECT_EQ(Ramps(), (std::vector<std::string>{"ramp 254/205/105 90 0s force", "ramp 254/205/106 120 0s force",
                                               "ramp 254/205/107 130 0s force", "ramp 254/205/108 140 0s force"}));
}

TEST_F(AudioAmplifierSim, AnUnprogrammedUnitLoadsMiddleLevelsAndAShortKeyListLeavesTheRestUnused) {
  TPU_WHAA* unit = Loaded("127.0.17.2", 31);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(dynamic_cast<TPU_WHAR*>(unit));
  EXPECT_FALSE(unit->GetIRRemoteEnabled());
  // Four levels of 255 are not taken literally: volume becomes 0 and the other three the middle
  // value 128.
  EXPECT_EQ(unit->GetVolume(), 0);
  EXPECT_EQ(unit->GetBalance(), 128);
  EXPECT_EQ(unit->GetBass(), 128);
  EXPECT_EQ(unit->GetTreble(), 128);
  EXPECT_EQ(unit->GetMasterSlave(), msSlave);
  // 255 is held as the last zone there is.
  EXPECT_EQ(unit->GetActiveZoneNumber(), 23);
  // Three codes are stored, so index 2 is the last one filled and index 3 onwards holds 255.
  EXPECT_EQ(unit->IRKeyCodes->GetItem(2)->GetKeyCode(), 3);
  EXPECT_EQ(unit->IRKeyCodes->GetItem(3)->GetKeyCode(), 255);
  EXPECT_EQ(unit->IRKeyCodes->GetItem(15)->KeyCodeStr->GetAsString(), "<Unused>");
  EXPECT_EQ(unit->GetIRRemoteType(), rtOther);
  // No alternate application stored: application 255, created as the server names it.
  ASSERT_NE(unit->GetAlternateApplication(), nullptr);
  EXPECT_EQ(unit->GetAlternateApplication()->GetAddressAsInteger(), 255);
}

TEST_F(AudioAmplifierSim, OnlyAllFourLevelsAtTheirTopMarkAnUnprogrammedUnit) {
  struct TCase {
    const char* Levels;
    int Volume, Balance, Bass, Treble;
  };
  // The first two rows show that a volume of 248 still counts as the top while 247 does not. In
  // the last two, a single level below its top is enough for all four to be kept as stored.
  const TCase cases[] = {
      {"255 255 255 255", 0, 128, 128, 128},
      {"248 255 255 255", 0, 128, 128, 128},
      {"247 255 255 255", 247, 255, 255, 255},
      {"255 255 254 255", 255, 255, 254, 255},
  };
  std::string units = "project HOME status=loaded\nnetwork 254 state=ok interface=running\n";
  int address = 40;
  for (const TCase& c : cases) {
    // Levels holds four numbers of exactly three digits with one space between, so they start at
    // offsets 0, 4, 8 and 12. A new row must keep that width.
    units += "unit " + std::to_string(address++) + " type=PU_WHAD fw=1.0 name=AMP\nparam Project=HOME\n" +
             "param Volume=" + std::string(c.Levels, 3) + "\nparam Balance=" + std::string(c.Levels + 4, 3) +
             "\nparam Bass=" + std::string(c.Levels + 8, 3) + "\nparam Treble=" + std::string(c.Levels + 12, 3) + "\n";
  }
  Start("127.0.17.3", units);
  address = 40;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Levels);
    auto* unit = ReportedUnit<TPU_WHAA>(address++);
    ASSERT_NE(unit, nullptr);
    unit->StorageLoad({"ProgrammingParameters"});
    EXPECT_EQ(unit->GetVolume(), c.Volume);
    EXPECT_EQ(unit->GetBalance(), c.Balance);
    EXPECT_EQ(unit->GetBass(), c.Bass);
    EXPECT_EQ(unit->GetTreble(), c.Treble);
    // Closes this unit's programming session before the next unit is loaded.
    unit->StorageLoad({"ProgrammingUnlock"});
  }
}

TEST_F(AudioAmplifierSim, KeyCodesEnteredOneByOneChooseTheRemoteTheyMatch) {
  TPU_WHAA* unit = Loaded("127.0.17.4", 31);
  ASSERT_NE(unit, nullptr);
  unit->SetIRManufacturerCode(77);
  // The checks run before key i is written, so the last pass proves that fifteen matching keys are
  // still "other". Until then key 15 holds 255 from the short list. The manufacturer code 77 must
  // survive all that time.
  for (int i = 0; i < IRKeyCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(unit->GetIRRemoteType(), rtOther);
    EXPECT_EQ(unit->GetIRManufacturerCode(), 77);
    // As a bound edit writes it.
    unit->IRKeyCodes->GetItem(i)->KeyCode->SetAsInteger(IRRemoteAmpCodes()[static_cast<size_t>(i)]);
  }
  // The sixteenth code completes the match, which also resets the manufacturer code from 77 to 0.
  EXPECT_EQ(unit->GetIRRemoteType(), rtAmpIRRemote);
  EXPECT_EQ(unit->GetIRManufacturerCode(), 0);
  EXPECT_EQ(unit->IRKeyCodes->GetItem(0)->KeyCodeStr->GetAsString(), "9");

  // Clearing one key is enough to lose the match.
  unit->IRKeyCodes->GetItem(7)->KeyCode->SetAsInteger(255);
  EXPECT_EQ(unit->GetIRRemoteType(), rtOther);
  EXPECT_EQ(unit->IRKeyCodes->GetItem(7)->KeyCodeStr->GetAsString(), "<Unused>");

  // Choosing a known remote puts its codes in; choosing "other" keeps them.
  unit->SetIRManufacturerCode(5);
  unit->SetIRRemoteType(rt7480);
  EXPECT_EQ(unit->IRKeyCodes->GetItem(0)->GetKeyCode(), 161);
  // The last key of this remote has no code, so choosing it must overwrite the 121 left from the
  // other remote with 255.
  EXPECT_EQ(unit->IRKeyCodes->GetItem(15)->GetKeyCode(), 255);
  EXPECT_EQ(unit->GetIRManufacturerCode(), 0);
  unit->SetIRManufacturerCode(5);
  unit->SetIRRemoteType(rtOther);
  EXPECT_EQ(unit->IRKeyCodes->GetItem(0)->GetKeyCode(), 161);
  EXPECT_EQ(unit->GetIRManufacturerCode(), 5);
}

TEST_F(AudioAmplifierSim, TheApplicationListOffersOnlyTheRangesAnAmplifierFollows) {
  TPU_WHAA* unit = Loaded("127.0.17.5", 30);
  ASSERT_NE(unit, nullptr);
  // The addresses lie on both sides of the limits: 1 to 15 are offered but not 0 or 16, 95 but not
  // 96, 112 and 114 but not 111 or 115, and 136 but not its neighbours. The level application 205
  // is not offered either.
  for (int address : {0, 1, 15, 16, 47, 95, 96, 111, 112, 114, 115, 135, 136, 137, 205, 254})
    Network->Applications->ApplicationByAddress(address, true);
  unit->SetAlternateApplication(Network->Applications->ApplicationByAddress(56, false));
  unit->LoadApplications();
  std::vector<int> listed;
  for (int i = 0; i < unit->Applications->GetCount(); ++i)
    listed.push_back(unit->Applications->GetItem(i)->GetAddressAsInteger());
  // Sorted so that the test does not depend on the order of the list.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<int>{1, 15, 48, 95, 112, 114, 136, 255}));
  // Application 56 is no choice: the alternate application falls back to 255.
  EXPECT_EQ(unit->GetAlternateApplication()->GetAddressAsInteger(), 255);
  // An application that is on the list must survive a refresh, unlike 56 above.
  unit->SetAlternateApplication(Network->Applications->ApplicationByAddress(95, false));
  unit->RefreshApplications();
  EXPECT_EQ(unit->GetAlternateApplication()->GetAddressAsInteger(), 95);
}

TEST_F(AudioAmplifierSim, ZonesSplitIntoSwitcherAndAmplifier) {
  struct TCase {
    int Zone, Switcher, Amplifier;
  };
  // Zone 30 lies past the last one and is held at 23, giving switcher 2, amplifier 7; plain
  // division would give 3 and 6.
  for (const TCase& c : {TCase{0, 0, 0}, TCase{7, 0, 7}, TCase{8, 1, 0}, TCase{13, 1, 5}, TCase{16, 2, 0},
                         TCase{23, 2, 7}, TCase{30, 2, 7}}) {
    SCOPED_TRACE(c.Zone);
    EXPECT_EQ(TPU_WHAA::ZoneToMSNo(c.Zone), c.Switcher);
    EXPECT_EQ(TPU_WHAA::ZoneToAmpNo(c.Zone), c.Amplifier);
  }
}

TEST_F(AudioAmplifierSim, TheZoneSettingsAndTheMasterFlagAreReadAndWrittenInASessionOfTheirOwn) {
  TPU_WHAA* unit = Loaded("127.0.17.6", 30);
  ASSERT_NE(unit, nullptr);
  // Loaded leaves programming under way, so it is ended first; otherwise the save could not show
  // that it opens and closes a session itself.
  unit->StorageLoad({"ProgrammingUnlock"});
  ASSERT_FALSE(unit->GetIsInProgrammingSession());
  unit->SetUsePnP(false);
  unit->SetProgrammedZoneNumber(17);
  // Drops the commands of the load and unlock, so that the list of verbs below holds only those of
  // the save.
  Sim->ClearReceivedLines();
  unit->StorageSave({"UsePnP"});
  EXPECT_EQ(Set("UsePnP"), "0");
  EXPECT_EQ(Set("ZoneNumber"), "17");
  std::vector<std::string> verbs;
  // Keeps the first two words of each programming command, so "pp set" stays without its
  // arguments. The "pp units" commands are left out because they are not steps of the session.
  for (const std::string& c : Commands())
    if (c.rfind("pp ", 0) == 0 && c.rfind("pp units", 0) != 0) verbs.push_back(c.substr(0, c.find(' ', 3)));
  // The two sets are UsePnP and ZoneNumber: saving the first also writes the second, within one
  // session.
  EXPECT_EQ(verbs, (std::vector<std::string>{"pp lock", "pp start", "pp load", "pp set", "pp set", "pp end",
                                             "pp unlock"}));
  EXPECT_FALSE(unit->GetIsInProgrammingSession());

  // The model is given values to be overwritten, so that the loads have something to prove.
  unit->SetUsePnP(true);
  unit->SetProgrammedZoneNumber(0);
  unit->SetMasterSlave(msSlave);
  unit->StorageLoad({"LoadPnPAndZone"});
  unit->StorageLoad({"MasterSlave"});
  // What the server holds is what the unit says, not what the model had.
  EXPECT_EQ(unit->GetMasterSlave(), msMaster);
  // This is the 9 of the unit's text, neither the 17 saved above nor the 0 just set in the model.
  EXPECT_EQ(unit->GetProgrammedZoneNumber(), 9);
  EXPECT_TRUE(unit->GetUsePnP());
}
