/*
 * Turns a unit's version-2 ini file into hexadecimal text that mirrors the unit's memory.
 * LoadHaldenParametersFromIni fills a THaldenUnitLoader, whose Load opens the file named after
 * network key and unit address, reads settings by section and key and hands them to a
 * TBlockWriter. The writer can only append, so the order of the calls is the memory layout:
 * adding, dropping or moving one shifts all bytes after it. Values outside their range are clamped
 * and reported in the loader's Warnings, which reach the caller once the block is complete.
 */
#include "QVA_HaldenUnitLoader.h"

#include <algorithm>
#include <tuple>

#include "QVA_IniFile.h"
#include "QVA_KelvoConversions.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_V2Files.h"

TV2IniFile::TV2IniFile(const std::string& FileName) {
  std::vector<std::string> lines;
  try {
    lines = ReadV2TextLines(FileName);
  } catch (const EInOutError&) {
    return;  // a missing file gives the defaults throughout
  }
  // Stays null until the first header, so key lines above it belong to no section and are skipped.
  std::map<std::string, std::string>* section = nullptr;
  for (const auto& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // For "[Opus 12]" close is 8, and the 7 characters from position 1 are the name. A header
      // without "]" takes the rest of the line, and a section that appears twice goes on filling
      // the same map.
      section = &FSections[UpperCase(Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)))];
      continue;
    }
    const size_t eq = line.find('=');
    // emplace keeps the first value when a key is repeated in its section. The split is at the
    // first "=", so a value may itself contain one.
    if (section && eq != std::string::npos) section->emplace(UpperCase(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
  }
}

std::string TV2IniFile::ReadString(const std::string& Section, const std::string& Key,
                                   const std::string& Default) const {
  // Names are stored in upper case, so the lookup has to raise them as well.
  const auto s = FSections.find(UpperCase(Section));
  if (s == FSections.end()) return Default;
  const auto k = s->second.find(UpperCase(Key));
  return k == s->second.end() ? Default : k->second;
}

int32_t TV2IniFile::ReadInteger(const std::string& Section, const std::string& Key, int32_t Default) const {
  // The empty default makes a missing key and a text that is no number end alike, in Default.
  return StrToIntDef(ReadString(Section, Key, ""), Default);
}

void TAdvancedUnitLoader::Load() {
  // Dropped first, so that an exception from GetIniFileName does not leave the previous unit's
  // settings in place.
  FIniFile.reset();
  std::string folder = Folder;
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  FIniFile = std::make_unique<TV2IniFile>(FindV2File(folder, GetIniFileName()));
}

std::string THaldenUnitLoader::GetIniFileName() {
  // Must come before the key is built into the file name below.
  CheckV2NetworkKey(NetworkKey);
  // Key "254" and address 5 without a unit object give "A25405.INI". The mask keeps the address to
  // two digits.
  const std::string address = Unit ? Unit->GetAddressAsStringHex() : IntToHex(static_cast<uint32_t>(UnitAddress & 0xFF), 2);
  return "A" + NetworkKey + address + ".INI";
}

namespace {

// Appends the block, holding every value to its field: a value that would
// widen its hexadecimal field shifts every byte after it.
class TBlockWriter {
public:
  TBlockWriter(TStringList& Warnings) : FWarnings(Warnings) {}
  void Byte(int32_t Value, const std::string& What) { Put(Value, 255, 2, What); }
  void Word(int32_t Value, const std::string& What) { Put(Value, 0xFFFF, 4, What); }
  void Nibble(int32_t Value, const std::string& What) { Put(Value, 15, 1, What); }
  void Percent(int32_t Value, const std::string& What) {
    // The percentage is held to 100 before it is converted, so a warning names the figure from the
    // ini file and not the converted level.
    Byte(PercentToLevel(Held(Value, 100, What)), What);
  }
  void Fill(int32_t Value, int Count) {
    for (int i = 0; i < Count; ++i) Byte(Value, {});
  }
  void Text(const std::string& Hex) { Data += Hex; }
  std::string Data;

private:
  int32_t Held(int32_t Value, int32_t Max, const std::string& What) {
    // For a byte, 300 becomes 255 and is written "FF"; unclamped it would be the three digits
    // "12C". A negative value becomes 0.
    const int32_t held = std::clamp(Value, 0, Max);
    if (held != Value)
      FWarnings.Add(Format("The value %d of \"%s\" is outside 0 to %d and was written as %d", Value, What.c_str(), Max,
                           held));
    return held;
  }
  void Put(int32_t Value, int32_t Max, int Digits, const std::string& What) {
    Data += IntToHex(static_cast<uint32_t>(Held(Value, Max, What)), Digits);
  }
  TStringList& FWarnings;
};

bool IsYes(const std::string& S) { return S == "Yes"; }

}  // namespace

void THaldenUnitLoader::Load(std::string& Data) {
  // The inherited Load sets FIniFile, which the next line dereferences.
  Load();
  const TV2IniFile& ini = *FIniFile;
  TBlockWriter w(Warnings);
  const std::string core = "General Output Core", unit2 = "Kelvo2 Unit", opus = "Opus 12";
  const auto n = [](const char* Key, int Channel) { return std::string(Key) + IntToStr(Channel); };

  // One byte per channel: bit 7 for OR logic, bit 0 for a blocked channel. OR with a block gives
  // 129, "81".
  for (int c = 1; c <= 12; ++c) {
    int32_t v = 0;
    if (UpperCase(ini.ReadString(core, n("LogicSwitch", c), "AND")) == "OR") v += 128;
    if (UpperCase(ini.ReadString(core, n("LogicBlock", c), "False")) == "TRUE") v += 1;
    w.Byte(v, n("LogicSwitch", c));
  }
  const auto yes = [&](const char* Key) { return YNToBoolean(ini.ReadString(unit2, Key, "No")); };
  // Bits 8, 16 and 32 are inverted: they are set when their setting is off. With "No" for all
  // eight settings the byte is 8 + 16 + 32 = 56, "38".
  int32_t global = 0;
  if (yes("EnableKelvoClock")) global |= 1;
  if (yes("EnableLocalToggle")) global |= 2;
  if (yes("EnableKelvoPriority")) global |= 4;
  if (!yes("EnableLearnMode")) global |= 8;
  if (!yes("EnableAnyAppLearn")) global |= 16;
  if (!yes("ResetLearnFlag")) global |= 32;
  if (yes("EnableBurden")) global |= 64;
  if (yes("EnableCheckSum")) global |= 128;
  w.Byte(global, "GlobalParameters");
  w.Fill(0xFF, 4);
  w.Byte(ini.ReadInteger("Kelvo Unit", "Area", 255), "Area");
  w.Fill(0xFF, 12);
  for (int c = 1; c <= 12; ++c)
    w.Byte(ini.ReadInteger(core, "Channel" + IntToStr(c) + "Group", 0), "Channel" + IntToStr(c) + "Group");
  w.Byte(ini.ReadInteger(core, "LogicGroup", 255), "LogicGroup");
  w.Fill(0xFF, 3);
  w.Fill(0xFF, 160);
  for (int c = 1; c <= 12; ++c) w.Word(ini.ReadInteger(opus, n("DMXPatch", c), 0), n("DMXPatch", c));
  // Bit c - 1 stands for channel c and is set when the channel's key is "No" or missing, so an
  // empty file gives 0FFF. RestoreEnabled adds the top bit, making 8FFF.
  int32_t action = 0;
  for (int c = 1; c <= 12; ++c)
    if (ini.ReadString(opus, n("TakeKelvoLevel", c), "No") == "No") action |= 1 << (c - 1);
  if (IsYes(ini.ReadString(opus, "RestoreEnabled", "No"))) action |= 0x8000;
  w.Word(action, "DMXSwitchOverAction");
  for (const char* key : {"DMXToKelvoRampRate", "KelvoToDMXRampRate", "ChannelCurve"})
    for (int c = 1; c <= 11; c += 2) {
      // Two channels share a byte, the even one in the high digit, so it has to be written first:
      // 3 for channel 1 and 7 for channel 2 give "73".
      w.Nibble(ini.ReadInteger(opus, n(key, c + 1), 0), n(key, c + 1));
      w.Nibble(ini.ReadInteger(opus, n(key, c), 0), n(key, c));
    }
  for (int c = 1; c <= 12; ++c) w.Byte(ini.ReadInteger(opus, n("MaxChannelVoltage", c), 0), n("MaxChannelVoltage", c));
  w.Byte(ini.ReadInteger(opus, "KelvoEnableGroup", 0), "KelvoEnableGroup");
  for (int c = 1; c <= 12; ++c) w.Percent(ini.ReadInteger(opus, n("MaxValue", c), 0), n("MaxValue", c));
  for (int c = 1; c <= 12; ++c) w.Percent(ini.ReadInteger(opus, n("MinValue", c), 0), n("MinValue", c));
  w.Fill(0x20, 30);
  int32_t disable = 0;
  for (int c = 1; c <= 12; ++c)
    if (IsYes(ini.ReadString(opus, n("KelvoLock", c), "No"))) disable |= 1 << (c - 1);
  w.Word(disable, "KelvoDisable");
  w.Byte(ini.ReadInteger(opus, "DMXEnableGroup", 0), "DMXEnableGroup");
  w.Fill(0, 142);
  w.Fill(0, 4);
  w.Nibble(ini.ReadInteger(opus, "RestoreRampRate", 0), "RestoreRampRate");
  // Completes the two bytes begun by the single digit of RestoreRampRate; a rate of 4 reads
  // "4FFF".
  w.Text("FFF");
  for (int c = 1; c <= 12; ++c)
    w.Percent(ini.ReadInteger(opus, n("RestorePresetLevel", c), 0), n("RestorePresetLevel", c));
  w.Fill(0, 2);
  w.Fill(0, 12);
  // The scenes start 494 bytes into the block and take 32 bytes each: 4 single values, then 14
  // bytes for "on" and 14 for "off". 494 + 32 * 32 = 1518.
  for (int s = 1; s <= 32; ++s) {
    const std::string section = "Scene" + IntToStr(s), p = section;
    for (const char* key : {"SceneMode", "RecallGroup", "RecallOnLevel", "LinkGroup"})
      w.Byte(ini.ReadInteger(section, p + key, 0), p + key);
    for (const auto& [used, ramp, level] : {std::tuple{"OnChannelUsed", "RampRateOn", "OnLevel"},
                                            std::tuple{"OffChannelUsed", "RampRateOff", "OffLevel"}}) {
      // Twelve channel bits fill three digits and form two bytes with the ramp digit before them:
      // ramp 2 with channels 1 and 12 gives "2801".
      int32_t channels = 0;
      for (int c = 1; c <= 12; ++c)
        if (IsYes(ini.ReadString(section, p + n(used, c), "No"))) channels |= 1 << (c - 1);
      w.Nibble(ini.ReadInteger(section, p + ramp, 0), p + ramp);
      w.Text(IntToHex(static_cast<uint32_t>(channels), 3));
      for (int c = 1; c <= 12; ++c) w.Percent(ini.ReadInteger(section, p + n(level, c), 0), p + n(level, c));
    }
  }
  // Assigned last, so an exception on the way leaves the caller's text as it was.
  Data = w.Data;
}

void LoadHaldenParametersFromIni(TKELVOUnit* Unit, const std::string& NetworkKey, const std::string& Folder,
                                 std::string& Data, TStringList* Warnings, int32_t UnitAddress) {
  THaldenUnitLoader loader;
  loader.Unit = Unit;
  loader.UnitAddress = UnitAddress;
  loader.NetworkKey = NetworkKey;
  loader.Folder = Folder;
  loader.Load(Data);
  // Appends to the caller's list, and is reached only if the load did not throw.
  if (Warnings) Warnings->AddStrings(loader.Warnings);
}
