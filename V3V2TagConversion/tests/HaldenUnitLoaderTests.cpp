/*
 * Checks the hexadecimal parameter block that LoadHaldenParametersFromIni builds from a unit's INI
 * file. The fixture puts one unit in the bus model, and its Load helper writes the INI text into
 * the HOME project folder, runs the loader and returns the block. The tests cut fields out of that
 * text by byte offset, two characters to a byte. Warnings are cleared before a load, so a test
 * counts those of its last load.
 */
#include <gtest/gtest.h>

#include "BusModelTestSupport.h"
#include "QVA_HaldenUnitLoader.h"
#include "QVA_V2Files.h"
#include "V2TestSupport.h"

using namespace v2test;

namespace {

class DMXSettingsFile : public busmodel::BusModel {
protected:
  void SetUp() override {
    BusModel::SetUp();
    Unit = AddUnit(AddNetwork(254), 0x0A, "FDRPR12");
  }
  std::string Load(const std::string& Ini = "", std::string Key = "17479") {
    // An empty Ini writes nothing, so the loader meets a missing file. The unit's address is part
    // of the name: key 17479 gives A174790A.ini.
    if (!Ini.empty()) WriteBytes(Install.Projects / "HOME" / ("A" + Key + "0A.ini"), Ini);
    std::string data;
    Warnings.Clear();
    LoadHaldenParametersFromIni(Unit, Key, (Install.Projects / "HOME").string(), data, &Warnings);
    return data;
  }
  static std::string Byte(const std::string& Data, int Offset) { return Data.substr(2 * size_t(Offset), 2); }
  static std::string Bytes(int Count, const char* Hex) {
    std::string s;
    for (int i = 0; i < Count; ++i) s += Hex;
    return s;
  }

  V2Installation Install;
  TKELVOUnit* Unit = nullptr;
  TStringList Warnings;
};

}  // namespace

TEST_F(DMXSettingsFile, WithoutAFileTheBlockHoldsTheDefaults) {
  THaldenUnitLoader loader;
  loader.Unit = Unit;
  loader.NetworkKey = "17479";
  EXPECT_EQ(loader.GetIniFileName(), "A174790A.INI");

  // The runs stand in block order, so an offset used in the tests below is the sum of what
  // precedes it: 12 + 1 + 4 + 1 + 12 puts Channel1Group at 30 and Channel2Group at 31.
  const std::string expected = Bytes(12, "00") + "38" + "FFFFFFFF" + "FF" + Bytes(12, "FF") + Bytes(12, "00") +
                               "FFFFFFFF" + Bytes(160, "FF") + Bytes(24, "00") + "0FFF" + Bytes(18, "00") +
                               Bytes(12, "00") + "00" + Bytes(24, "00") + Bytes(30, "20") + "0000" + "00" +
                               Bytes(142, "00") + "000000000FFF" + Bytes(12, "00") + "0000" + Bytes(12, "00") +
                               Bytes(32 * 32, "00");
  const std::string data = Load();
  EXPECT_EQ(data.size(), 2u * 1518);
  EXPECT_EQ(data, expected);
  EXPECT_EQ(Warnings.Count(), 0);
}

TEST_F(DMXSettingsFile, ValuesLandAtTheirOffsets) {
  const std::string data = Load(
      "[General Output Core]\r\nLogicSwitch3=or\r\nLogicBlock3=true\r\nChannel2Group=7\r\n"
      "[opus 12]\r\nMaxValue1=100\r\nMaxValue2=50\r\nDMXPatch1=300\r\nTakeKelvoLevel1=Yes\r\nRestoreEnabled=Yes\r\n"
      "DMXToKelvoRampRate1=3\r\nDMXToKelvoRampRate2=5\r\nKelvoLock12=Yes\r\nRestoreRampRate=2\r\n"
      "[Kelvo2 Unit]\r\nEnableKelvoClock=yes\r\nEnableLearnMode=YES\r\n"
      "[Scene2]\r\nScene2SceneMode=4\r\nScene2OnChannelUsed1=Yes\r\nScene2OnChannelUsed12=Yes\r\nScene2RampRateOn=9\r\n"
      "Scene2OnLevel1=100\r\n");
  EXPECT_EQ(Byte(data, 2), "81");
  EXPECT_EQ(Byte(data, 12), "31") << "clock on, learn mode on";
  EXPECT_EQ(Byte(data, 31), "07");
  EXPECT_EQ(data.substr(2 * 206, 4), "012C");
  // The default here is 0FFF; the settings clear bit 0 and set bit 15.
  EXPECT_EQ(data.substr(2 * 230, 4), "8FFE");
  EXPECT_EQ(Byte(data, 232), "53");
  EXPECT_EQ(Byte(data, 263), "FF");
  // 50 percent of 255 is 127.5, cut to 127, which is 7F.
  EXPECT_EQ(Byte(data, 264), "7F");
  EXPECT_EQ(data.substr(2 * 317, 4), "0800");
  EXPECT_EQ(data.substr(2 * 466, 4), "2FFF");
  const size_t scene2 = 2 * (494 + 32);
  EXPECT_EQ(data.substr(scene2, 2), "04");
  // Eight digits in is byte 4 of the scene: ramp rate 9 fills the high nibble, channel 12 is bit
  // 11 (0800) and channel 1 is bit 0, giving 9801; level 100 becomes FF.
  EXPECT_EQ(data.substr(scene2 + 8, 6), "9801FF");
}

TEST_F(DMXSettingsFile, ValuesBeyondTheirFieldAreHeldToItWithAWarning) {
  const std::string data = Load("[Opus 12]\r\nMaxValue1=150\r\nMaxChannelVoltage2=300\r\nChannelCurve1=20\r\n");
  EXPECT_EQ(data.size(), 2u * 1518);
  EXPECT_EQ(Byte(data, 263), "FF");
  EXPECT_EQ(Byte(data, 251), "FF");
  EXPECT_EQ(Byte(data, 244), "0F");
  EXPECT_EQ(Byte(data, 264), "00") << "the next field is where it belongs";
  EXPECT_EQ(Warnings.Count(), 3);
}

TEST_F(DMXSettingsFile, AKeyThatIsNoNumberNamesNoFile) {
  // The empty Ini matters: Load would otherwise build a path from this key itself.
  EXPECT_THROW(Load("", "../../x"), EV2UnsafeName);
}
