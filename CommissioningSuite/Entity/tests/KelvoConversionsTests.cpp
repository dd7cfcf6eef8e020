/*
 * Pins the conversions between stored bytes or packed text and the values people read, from names
 * and levels to lux, temperatures and serial numbers. Many of the values sit at the edges of a
 * range, because rounding, clamping and refusal differ from one conversion to the next. These
 * checks need no setup. The last one differs: it points the program data folder, a setting the
 * process shares, at a temporary directory and must reset it afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TUnitTypeFactory.h"

TEST(KelvoConversions, SixBitNamesPackAndUnpack) {
  // Each character is stored as its code less 33 in six bits: K, I, T and C give 42, 40, 51 and
  // 34, which packed together are the first six digits, AA8CE2.
  EXPECT_EQ(SixBitCompress8To6("KITCHEN1"), "AA8CE29E4B50");
  // Short names are filled up to eight places with code 30, so the result still has twelve digits,
  // and expanding turns the filling into blanks.
  EXPECT_EQ(SixBitCompress8To6("AB"), "82179E79E79E");
  EXPECT_EQ(SixBitCompress8To6(" ab "), "82179E79E79E");  // trimmed and upper-cased
  EXPECT_EQ(SixBitExpand6To8("82179E79E79E"), "AB      ");
  EXPECT_EQ(SixBitExpand6To8(SixBitCompress8To6("KITCHEN1")), "KITCHEN1");
  // A blank inside the name is stored as 62 and read back as "_".
  EXPECT_EQ(SixBitExpand6To8(SixBitCompress8To6("A B")), "A_B     ");
}

TEST(KelvoConversions, SixBitRefusesWhatCannotBePacked) {
  EXPECT_THROW(SixBitCompress8To6("KITCHEN12"), EConvertError);  // nine characters
  EXPECT_THROW(SixBitCompress8To6("A{B"), EConvertError);        // beyond the six-bit range
  EXPECT_THROW(SixBitExpand6To8("82179E79E7XY"), EConvertError);
  EXPECT_THROW(SixBitExpand6To8("82179E"), EConvertError);
}

TEST(KelvoConversions, PartNamesKeepOnlyLegalCharacters) {
  EXPECT_TRUE(CharIsKelvoName('A'));
  EXPECT_TRUE(CharIsKelvoName('7'));
  EXPECT_TRUE(CharIsKelvoName('_'));
  EXPECT_TRUE(CharIsKelvoName('='));
  EXPECT_FALSE(CharIsKelvoName(' '));
  EXPECT_FALSE(CharIsKelvoName('<'));
  EXPECT_FALSE(CharIsKelvoName('a'));
  EXPECT_FALSE(CharIsKelvoName(static_cast<char>(0xC9)));
  EXPECT_EQ(MakeLegalPartNameStringFromTag("Kit <li>"), "KITLI");
  // Illegal characters go before the cut to eight: KITCHENLIGHT12 becomes KITCHENL, whereas
  // cutting first would leave just KITCHEN.
  EXPECT_EQ(MakeLegalPartNameStringFromTag("Kitchen <light> 12"), "KITCHENL");
  EXPECT_EQ(MakeLegalPartNameStringFromTag("Hall 2"), "HALL2");
  EXPECT_EQ(MakeLegalPartNameStringFromTag("Living room west"), "LIVINGRO");
}

TEST(KelvoConversions, IllegalCharactersRemoved) {
  EXPECT_EQ(RemoveIllegalCharsFromString(" Hall\x01\x7f \xe9x ", false), "Hall\x7f x");
  // With true, 0xFF ends the text; with false it is dropped and the rest kept. The literal is
  // split because C and D would otherwise be read as digits of the hex escape.
  EXPECT_EQ(RemoveIllegalCharsFromString(std::string("AB\xff" "CD"), true), "AB");
  EXPECT_EQ(RemoveIllegalCharsFromString(std::string("AB\xff" "CD"), false), "ABCD");
}

TEST(KelvoConversions, RampRatesAndDelays) {
  EXPECT_EQ(IntegerToKelvoRampRate(0), rrNone);
  EXPECT_EQ(IntegerToKelvoRampRate(15), rr1020Seconds);
  // Ramp rates take values beyond 15, and not in rising order: 16 gives 1020 seconds and 255 gives
  // 4. Delays are strict and refuse 64 and -1.
  EXPECT_EQ(IntegerToKelvoRampRate(16), rr1020Seconds);
  EXPECT_EQ(IntegerToKelvoRampRate(255), rr4Seconds);
  EXPECT_EQ(KelvoRampRateToInteger(rr60Seconds), 7);
  // One delay step is 16 ms: 63 x 16 = 1008, and 32 ms is step 2.
  EXPECT_EQ(IntegerToKelvoMSecSetting(63), dt1008MSecs);
  EXPECT_EQ(KelvoMSecSettingToInteger(dt32MSecs), 2);
  try {
    IntegerToKelvoMSecSetting(64);
    FAIL() << "64 accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Invalid KelvoMSecSetting value");
  }
  EXPECT_THROW(IntegerToKelvoMSecSetting(-1), Exception);
}

TEST(KelvoConversions, DisplayNamesRegistered) {
  EXPECT_EQ(GetDescriptionFromEnumeratedValueOrdinalValue(KelvoRampRateTypeInfo(), rrNone), "Instant");
  EXPECT_EQ(GetDescriptionFromEnumeratedValueOrdinalValue(KelvoRampRateTypeInfo(), rr1020Seconds), "1020 secs");
  EXPECT_EQ(GetDescriptionFromEnumeratedValueOrdinalValue(KelvoMSecSettingTypeInfo(), dt16MSecs), "16 msecs");
  EXPECT_EQ(GetDescriptionFromEnumeratedValueOrdinalValue(KelvoMSecSettingTypeInfo(), dt1008MSecs), "1008 msecs");
  EXPECT_EQ(GetDescriptionFromEnumeratedValueOrdinalValue(KelvoIRBankTypeInfo(), ibBankGH), "Bank GH");
  EXPECT_EQ(KelvoMSecSettingTypeInfo()->Identifiers.at(63), "dt1008MSecs");
}

TEST(KelvoConversions, LevelsPercentagesAndAddresses) {
  EXPECT_EQ(PercentToLevel(0), 0);
  // 50 percent of 255 is 127.5, cut to 127. Levels 127 and 128 both read as 50 percent, but 50
  // percent produces 127, so FormattedAddress adds no percentage to 128 and AddressAsPercent
  // answers -1 for it.
  EXPECT_EQ(PercentToLevel(50), 127);
  EXPECT_EQ(PercentToLevel(100), 255);
  EXPECT_EQ(LevelToPercent(0), 0);
  EXPECT_EQ(LevelToPercent(127), 50);
  EXPECT_EQ(LevelToPercent(128), 50);
  EXPECT_EQ(LevelToPercent(255), 100);
  EXPECT_EQ(FormattedAddress(127, true), "127 (50%)");
  EXPECT_EQ(FormattedAddress(128, true), "128");
  EXPECT_EQ(FormattedAddress(127, false), "127");
  EXPECT_EQ(FormattedAddress(5, false), "005");
  EXPECT_EQ(AddressAsPercent(255), 100);
  EXPECT_EQ(AddressAsPercent(128), -1);
}

struct TLuxCase {
  const char* Name;
  int32_t (*Fn)(int32_t);
  int32_t In, Out;
};

TEST(KelvoConversions, LuxScalesFromBytes) {
  // The 4080 scale has two slopes: 10 lux a step up to 127 (1270), then 20 a step ending at 4080,
  // which puts 128 at 4080 - 127 x 20 = 1540. Values in the gap, such as 1539, go back to 127.
  const std::vector<TLuxCase> cases = {
      {"1600 at 52", ByteToLux1600, 52, 25},    {"1600 at 0", ByteToLux1600, 0, 0},
      {"4080 at 127", ByteToLux4080, 127, 1270}, {"4080 at 128", ByteToLux4080, 128, 1540},
      {"4080 at 255", ByteToLux4080, 255, 4080}, {"4080 below", ByteToLux4080, -1, 0},
      {"4080 above", ByteToLux4080, 256, 4080},  {"4717 at 255", ByteToLux4717, 255, 4717},
      {"4717 at 1", ByteToLux4717, 1, 18},       {"4717 above", ByteToLux4717, 300, 4717},
      {"2550 at 100", ByteToLux2550, 100, 1000}, {"2550 above", ByteToLux2550, 256, 2550},
      {"4080 back 1270", Lux4080ToByte, 1270, 127}, {"4080 back 1539", Lux4080ToByte, 1539, 127},
      {"4080 back 1540", Lux4080ToByte, 1540, 128}, {"4080 back 4080", Lux4080ToByte, 4080, 255},
      {"4080 back above", Lux4080ToByte, 5000, 255}, {"4080 back below", Lux4080ToByte, -5, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.Fn(c.In), c.Out) << c.Name;
}

TEST(KelvoConversions, LuxScalesToBytes) {
  EXPECT_EQ(Lux4717ToByte(4717), 255);
  EXPECT_EQ(Lux4717ToByte(18.5), 1);
  // Lux to byte rounds up: 19 / 18.5 is 1.03 and gives 2. That makes up for the cut in the other
  // direction, where byte 1 gives 18 lux.
  EXPECT_EQ(Lux4717ToByte(19), 2);
  EXPECT_EQ(Lux4717ToByte(5000), 255);
  EXPECT_EQ(Lux2550ToByte(1001), 101);
  EXPECT_EQ(Lux2550ToByte(-1), 0);
  EXPECT_EQ(Lux1600ToByte(25), 0);
  EXPECT_EQ(Lux1600ToByte(0), 0);
  EXPECT_EQ(Lux1600ToByte(1), 0);  // below 25 lux the logarithm is negative
  EXPECT_EQ(Lux1600ToByte(25 * 2.718), 52);
  EXPECT_EQ(Lux1600ToByte(25 * 2.718 * 2.718), 104);
  EXPECT_EQ(ByteToLuxScale(10, 0), 10);  // a step below 1 counts as 1
  EXPECT_EQ(ByteToLuxScale(300, 4), 1020);
  EXPECT_EQ(LuxScaleToByte(9, 4), 3);
  EXPECT_EQ(LuxScaleToByte(1021, 4), 255);
  EXPECT_EQ(LuxScaleToByte(-3, 4), 0);
}

TEST(KelvoConversions, TimerTicks) {
  EXPECT_EQ(KelvoTicksToSplitSeconds(0), 0);
  // The setting is not proportional to ticks: 5 stands for 61 and 11 for 244, four times as many.
  // A round trip is not exact either, since 255 reads as 11 and would be written back as 244.
  EXPECT_EQ(KelvoTicksToSplitSeconds(60), 5);
  EXPECT_EQ(KelvoTicksToSplitSeconds(61), 5);
  EXPECT_EQ(KelvoTicksToSplitSeconds(255), 11);
  EXPECT_EQ(SplitSecondsToKelvoTicks(5), 61);
  EXPECT_EQ(SplitSecondsToKelvoTicks(11), 244);
  EXPECT_EQ(SplitSecondsToKelvoTicks(0), 0);
}

TEST(KelvoConversions, NumbersAndTemperatures) {
  EXPECT_EQ(RealToRoundString(2.5), "2");  // halves go to the even neighbour
  EXPECT_EQ(RealToRoundString(3.5), "4");
  EXPECT_EQ(RealToOnePlaceString(21), "21");
  EXPECT_EQ(RealToOnePlaceString(21.25), "21.2");
  // Fahrenheit comes from the unrounded value: 21.5 x 1.8 + 32 = 70.7, shown as 71, whereas
  // starting from the rounded 22 would give 72.
  EXPECT_EQ(CelsiusAsDualTempString(true, 21.5), "22\u00B0C (71\u00B0F)");
  EXPECT_EQ(CelsiusAsDualTempString(false, 21.5), "21.5\u00B0C (70.7\u00B0F)");
}

TEST(KelvoConversions, SerialNumbers) {
  EXPECT_EQ(GetSerialNumberAs2Fields(4096), "1.0");
  // The number is the first field times 4096 plus the second, so 32 bits end at 1048575 x 4096 +
  // 4095.
  EXPECT_EQ(GetSerialNumberAs2Fields(0xFFFFFFFFu), "1048575.4095");
  EXPECT_EQ(Get2FieldsAsSerialNumber("1.0"), 4096u);
  EXPECT_EQ(Get2FieldsAsSerialNumber("12.34"), 12u * 4096u + 34u);
  EXPECT_THROW(Get2FieldsAsSerialNumber("12x.4"), EConvertError);
  EXPECT_THROW(Get2FieldsAsSerialNumber("1234"), EConvertError);
}

TEST(KelvoConversions, SerialNumberValidation) {
  struct TCase {
    const char* Text;
    bool AllowEmpty;
    bool Valid;
    const char* Message;
  };
  const char* mustEnter = "Serial Number must be entered";
  const char* lastSection =
      "The last section of the Serial Number consisting\r\n  of 4 digits must not be greater than 4095.";
  // 1048575.4095 has all 32 bits set and counts as no number entered, so AllowEmpty decides its
  // result. The second section is judged by value, not by length: 04096 fails because 4096 exceeds
  // 4095.
  const std::vector<TCase> cases = {
      {"1048575.4095", true, true, ""},
      {"1048575.4095", false, false, mustEnter},
      {"", true, true, ""},
      {"0", false, false, mustEnter},
      {"0.0", false, false, mustEnter},
      {"1234", false, false, "Invalid Serial Number"},
      {"1048576.0", false, false, "Serial Number cannot be greater than 10485754095"},
      {"12.4096", false, false, lastSection},
      {"12.04096", false, false, lastSection},
      {"12.4095", false, true, ""},
      {"A12.3x4", false, true, ""},  // lenient: letters ignored
  };
  for (const auto& c : cases) {
    std::string message = "stale";
    EXPECT_EQ(ValidateSerialNumber(c.Text, message, c.AllowEmpty), c.Valid) << c.Text;
    EXPECT_EQ(message, c.Message) << c.Text;
  }
}

TEST(KelvoConversions, VersionTwoProjectsFolderComesFromKelvoIni) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kelvo-v2ini-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  SetProgramDataFolder(folder.string());
  const auto write = [&](const std::string& Text) { std::ofstream(folder / "Kelvo.ini", std::ios::binary) << Text; };
  EXPECT_EQ(GetKelvoV2IniFileName(), (folder / "Kelvo.ini").string());

  // Without the file, or without the key, the old software's own folder.
  EXPECT_EQ(GetKelvoV2ProjectsDir(), "C:\\NORVANE\\KELVOV2\\PROJECTS\\");
  write("[KelvoV2]\r\nVersion=2\r\n");
  EXPECT_EQ(GetKelvoV2ProjectsDir(), "C:\\NORVANE\\KELVOV2\\PROJECTS\\");

  // The same key stands under another section first, so a search that ignores sections would
  // return /wrong.
  write("[Other]\r\nProjects=/wrong\r\n[KelvoV2]\r\nProjects=/srv/kelvo2/projects\r\n");
  EXPECT_EQ(GetKelvoV2ProjectsDir(), "/srv/kelvo2/projects/");
  write("[KelvoV2]\r\nProjects=/srv/kelvo2/projects/\r\n");
  EXPECT_EQ(GetKelvoV2ProjectsDir(), "/srv/kelvo2/projects/") << "no second separator";

  // A key that is present but empty is an error, unlike a missing key, which falls back to the
  // default folder.
  write("[KelvoV2]\r\nProjects=\r\n");
  try {
    GetKelvoV2ProjectsDir();
    ADD_FAILURE() << "an empty folder was accepted";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Cannot find Projects Directory in the section KelvoV2 of the INI file Kelvo.ini");
  }

  // Reset before the folder goes, or later code in this process would look in a directory that no
  // longer exists.
  SetProgramDataFolder(std::string());
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}
