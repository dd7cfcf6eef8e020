// The sample installation's key, scene and multisensor units given values
// their loads accept but the dialogs have no control for, opened from the
// units list with a double click and left with OK and no edit: the database
// record and the unit keep every parameter as it was read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "KeyInputGridTestSupport.h"
#include "KeyInputGuiTestSupport.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "TFlashComboBox.h"
#include "UnchangedProgrammingSupport.h"
#include "UnitDialogTestSupport.h"

namespace {

using TParams = std::vector<std::pair<std::string, std::string>>;

// A value's words as numbers where they are ("0xF2", "$F2" and "242" alike),
// else its words as text.
std::vector<std::string> Words(const std::string& Value) {
  std::vector<std::string> words;
  std::istringstream in(Value);
  for (std::string w; in >> w;) {
    const bool hex = w.size() > 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X');
    char* end = nullptr;
    const long n = hex ? std::strtol(w.c_str() + 2, &end, 16) : std::strtol(w.c_str(), &end, 10);
    words.push_back(end && *end == '\0' ? std::to_string(n) : w);
  }
  return words;
}

// The parameters whose values differ, as "Name: before -> after" lines; a
// list written longer than it was read (the length of lists is no matter
// here) differs only where it holds other values.
std::string Differences(const std::map<std::string, std::string>& Before,
                        const std::map<std::string, std::string>& After) {
  std::string lines;
  for (const auto& [name, value] : Before) {
    const auto now = After.find(name);
    if (now == After.end()) {
      lines += name + ": \"" + value + "\" -> (gone)\n";
      continue;
    }
    const std::vector<std::string> before = Words(value), after = Words(now->second);
    if (after.size() < before.size() || !std::equal(before.begin(), before.end(), after.begin()))
      lines += name + ": \"" + value + "\" -> \"" + now->second + "\"\n";
  }
  return lines;
}

class UneditedSave : public TUnitDialogTest {
protected:
  void OpenNetwork(const std::string& ServerAddress, int NetworkNumber) {
    TnmUnits* units =
        OpenUnitsNode(ServerAddress, std::string(), "Network (" + std::to_string(NetworkNumber) + ")");
    ASSERT_NE(units, nullptr);
    Network = units->GetNetwork();
    ASSERT_NE(Network, nullptr);
    FNetworkNumber = NetworkNumber;
  }
  // Values put into the unit on the bus and into its database record alike.
  void Give(int Address, const TParams& Values) {
    const std::string oid = sim->Oid("//HOME/" + std::to_string(FNetworkNumber) + "/p/" + std::to_string(Address));
    sim->WithState([&](marlosim::Installation& I) {
      marlosim::DbRecord* record = I.Record(oid);
      marlosim::LiveUnit& live = I.FindProject("HOME")->Networks.at(FNetworkNumber).Units.at(Address);
      for (const auto& [name, value] : Values) {
        live.Params.Set(name, value);
        if (record) record->Params.Set(name, value);
      }
    });
  }
  std::map<std::string, std::string> Held(int Address, bool Database) {
    return ProgrammingHeld(*sim, FNetworkNumber, Address, Database);
  }
  // The unit's dialog opened by double-click and left with OK, nothing edited.
  void OpenAndPressOK(int Address) {
    auto* opened = OpenUnit<TddKelvoUnit>(Address);
    ASSERT_NE(opened, nullptr) << ::testing::PrintToString(Messages());
    ASSERT_NE(opened->BaseForm(), nullptr);
    PressOK(opened->BaseForm());
    ASSERT_TRUE(WaitUntil([&] {
      return amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(Address)) == nullptr;
    }));
  }

  // The values given to the unit, then its dialog opened and left with OK:
  // both sides hold what they held before.
  void ExpectKept(const std::string& ServerAddress, int NetworkNumber, int Address, const TParams& Values) {
    OpenNetwork(ServerAddress, NetworkNumber);
    if (HasFatalFailure()) return;
    Give(Address, Values);
    const auto database = Held(Address, true), unit = Held(Address, false);
    OpenAndPressOK(Address);
    if (HasFatalFailure()) return;
    int saves = 0;
    for (const std::string& c : sim->ReceivedCommands()) saves += c.rfind("pp save ", 0) == 0;
    EXPECT_GE(saves, 2) << "saved to the database and to the unit";
    EXPECT_EQ(Differences(database, Held(Address, true)), "");
    EXPECT_EQ(Differences(unit, Held(Address, false)), "");
  }

private:
  int FNetworkNumber = 0;
};

// A key unit of the sample installation, with its number of keys (and
// blocks) and the last part of its test's server address.
struct TKeyUnit {
  const char* Name;
  int NetworkNumber, Address, Keys, Server;
};
std::string PrintKeyUnit(const ::testing::TestParamInfo<TKeyUnit>& Info) { return Info.param.Name; }
const TKeyUnit KeyUnits[] = {{"Door", 250, 10, 4, 10},
                             {"Kitchen", 254, 12, 4, 11},
                             {"Desk", 250, 11, 8, 12},
                             {"Labels", 250, 12, 8, 13}};

// Count values, the first ones given and the rest Filler.
std::string Values(int Count, std::vector<std::string> First, const std::string& Filler) {
  std::string text;
  for (int i = 0; i < Count; ++i) text += (i ? " " : "") + (size_t(i) < First.size() ? First[size_t(i)] : Filler);
  return text;
}

class KeyUnitSave : public UneditedSave, public ::testing::WithParamInterface<TKeyUnit> {
protected:
  void ExpectKept(int Base, const TParams& Values) {
    const TKeyUnit& u = GetParam();
    UneditedSave::ExpectKept("127.0.102." + std::to_string(Base + u.Server), u.NetworkNumber, u.Address, Values);
  }
};

// Command codes the program has no name for, at every press stage and as
// a timer's expiry command.
TEST_P(KeyUnitSave, KeepsCommandCodesItHasNoNameFor) {
  const int n = GetParam().Keys;
  ExpectKept(0, {{"JPCommand", Values(n, {"0xF2", "0x10"}, "0x00")},
                 {"SRCommand", Values(n, {"0x00", "0x7F", "0x0B"}, "0x00")},
                 {"LPCommand", Values(n, {"0x80"}, "0x00")},
                 {"LRCommand", Values(n, {"0x00", "0x00", "0xFF"}, "0x00")},
                 {"TimerExpiryCommand", Values(n, {"0xF2", "0x00", "0x10"}, "0x00")}});
}

// Allocation bits of blocks the unit does not have, beside each key's own
// block (the first key's bits give it every block it has).
TEST_P(KeyUnitSave, KeepsAllocationBitsBeyondItsBlocks) {
  ExpectKept(20, {{"BlockAllocation", Values(GetParam().Keys, {"65535", "258", "4100"}, "0")}});
}

// Ramp rates the ramp-rate table does not name.
TEST_P(KeyUnitSave, KeepsRampRatesThatHaveNoName) {
  ExpectKept(40, {{"RampRate", "101 107"}});
}

// A light-level index past the end of the light levels.
TEST_P(KeyUnitSave, KeepsLightLevelsWhoseIndexIsPastTheirEnd) {
  ExpectKept(60, {{"LightIndex", "20"}, {"LightLevel", Values(GetParam().Keys, {"0x10", "0x20"}, "0x00")}});
}

INSTANTIATE_TEST_SUITE_P(SampleInstallation, KeyUnitSave, ::testing::ValuesIn(KeyUnits), PrintKeyUnit);

// A command code and a ramp rate without a name show as what the unit
// holds; the user picks another from the same chooser and that is written.
TEST_F(UneditedSave, ACodeOrRateWithoutANameShowsAsUnknownUntilTheUserPicksAnother) {
  OpenNetwork("127.0.102.100", 250);
  Give(10, {{"JPCommand", "0xF2 0x00 0x00 0x00"}, {"SRCommand", "0x00 0xF3 0x00 0x00"}, {"RampRate", "101 3"}});
  auto* opened = OpenUnit<TddKelvoUnit>(10);
  ASSERT_NE(opened, nullptr) << ::testing::PrintToString(Messages());
  TfSkerryBaseGUI* form = opened->BaseForm();
  auto* grid = form->findChild<TAdvStringGrid*>("grdKeyMicroFunctions");
  auto* rate = form->findChild<TFlashComboBox*>("cmbRampRate1");
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(rate, nullptr);
  const int pressRow = 1, releaseRow = 2;
  EXPECT_EQ(grid->Cells(1, pressRow), "<unknown 0xF2>");
  EXPECT_EQ(grid->Cells(2, releaseRow), "<unknown 0xF3>");
  EXPECT_EQ(rate->currentText().toStdString(), "<unknown 101>");

  // The chooser offers the code the key holds, so picking it keeps it.
  ChooseInGrid(grid, 2, releaseRow, "<unknown 0xF3>");
  ChooseInGrid(grid, 1, pressRow, "On Key");
  EXPECT_EQ(grid->Cells(1, pressRow), "On Key");
  // Looking at the rates is no choice; picking the first is.
  if (auto* bound = dynamic_cast<TFlashComboBox*>(rate)) bound->RebuildList();
  EXPECT_EQ(rate->currentText().toStdString(), "<unknown 101>");
  PickInCombo(rate, rate->itemText(1));
  EXPECT_NE(rate->currentText().toStdString(), "<unknown 101>");
  PressOK(form);
  EXPECT_EQ(Set("JPCommand"), "0x0D 0x00 0x00 0x00 ");
  // The list the user left alone goes back as the unit wrote it.
  EXPECT_EQ(Set("SRCommand"), "0x00 0xF3 0x00 0x00");
  EXPECT_EQ(Set("RampRate"), "1 3");
  EXPECT_EQ(sim->UnitParameter("HOME", 250, 10, "RampRate"), "1 3");
}

// A unit holding scenes, and the scene tables it is given.
struct TSceneUnit {
  const char* Name;
  int NetworkNumber, Address, Server;
  TParams Given;
};
std::string PrintSceneUnit(const ::testing::TestParamInfo<TSceneUnit>& Info) { return Info.param.Name; }

// A key unit's scene store: its first scene names group 1 twice and group 2,
// the other three scenes are empty.
TParams ViraSceneStore() {
  return {{"SceneTable", Values(80, {"0x01", "0x80", "0x01", "0x40", "0x02", "0x10"}, "0xff")},
          {"SceneTablePointer", "0xa2 0xb6 0xca 0xde 0xff 0xff 0xff 0xff"}};
}

const TSceneUnit SceneUnits[] = {
    // A turn command with flags beside its type; bytes after a scene's size.
    {"SceneKeys", 250, 13, 110,
     {{"SceneSize", "2 0 0 0"},
      {"Scene1Table", Values(18, {"9", "1"}, "0")},
      {"Scene2Table", Values(18, {"0", "0", "0", "0", "7", "7"}, "0")}}},
    // Flags beside the rates of the secondary commands.
    {"SceneController", 250, 14, 111, {{"Scene1SecondaryGroupTable", Values(6, {"1 1 200", "138 2 100"}, "2 0 0")}}},
    {"Kitchen", 254, 12, 112, ViraSceneStore()},
    {"Desk", 250, 11, 113, ViraSceneStore()},
    {"Labels", 250, 12, 114, ViraSceneStore()},
    {"Multisensor", 250, 20, 115, ViraSceneStore()}};

class SceneTableSave : public UneditedSave, public ::testing::WithParamInterface<TSceneUnit> {};

// Scene tables that hold what the scenes cannot.
TEST_P(SceneTableSave, KeepsItsSceneTablesAsRead) {
  const TSceneUnit& u = GetParam();
  ExpectKept("127.0.102." + std::to_string(u.Server), u.NetworkNumber, u.Address, u.Given);
}

INSTANTIATE_TEST_SUITE_P(SampleInstallation, SceneTableSave, ::testing::ValuesIn(SceneUnits), PrintSceneUnit);

}  // namespace
