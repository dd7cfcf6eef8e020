// The scene memory of a wireless key input unit as its load accepts it,
// opened from the units list and left with OK: both sides keep what they
// held, and the unit opens again with the same scenes. An edit that no
// layout of the memory can hold is refused before anything is written.
#include <gtest/gtest.h>

#include <QCheckBox>

#include <optional>
#include <string>
#include <vector>

#include "QVA_TOrvinScene.h"
#include "WirelessInputUnitDialogSupport.h"

namespace {

std::string Repeat(const std::string& Item, int Times) {
  std::string out;
  for (int i = 0; i < Times; ++i) out += (out.empty() ? "" : " ") + Item;
  return out;
}

// A scene memory: the offsets and the 100 vector elements, blank-separated.
struct TSceneMemoryCase {
  const char* Name;
  std::string Offsets;
  std::string Vector;
};

std::vector<TSceneMemoryCase> SceneMemories() {
  const std::string unused = Repeat("255", 5);
  return {
      {"empty", Repeat("255", 8), Repeat("255", 100)},
      // Every scene runs to the end of a memory that holds no end mark.
      {"all zero", Repeat("0", 8), Repeat("0", 100)},
      // 33 commands and an end mark, then 16 commands and an end mark.
      {"full", "0 67 " + unused + " 255", Repeat("10 200", 33) + " 255 " + Repeat("11 100", 16) + " 255"},
      {"shared offsets", "0 0 131 131 " + Repeat("255", 4), "10 200 255 20 50 255 " + Repeat("255", 94)},
      // The last pairs read past element 99 (a level there reads as 255).
      {"offsets at the end", "97 98 99 227 " + Repeat("255", 4), Repeat("255", 97) + " 10 11 10"},
  };
}

class WirelessSceneMemory : public TWirelessInputUnitDialogTest {
protected:
  // The memory given to unit 20 on the bus and in its record alike.
  void Give(const TSceneMemoryCase& Memory) {
    const std::string oid = sim->Oid("//HOME/254/p/20");
    sim->WithState([&](marlosim::Installation& I) {
      marlosim::DbRecord* record = I.Record(oid);
      marlosim::LiveUnit& live = I.FindProject("HOME")->Networks.at(254).Units.at(20);
      for (auto [name, value] : {std::pair{"SceneVectorOffset", Memory.Offsets}, {"SceneVector", Memory.Vector}}) {
        live.Params.Set(name, value);
        if (record) record->Params.Set(name, value);
      }
    });
  }
  // Each scene's application and group/level pairs.
  static std::vector<std::string> Scenes(TddKelvoWirelessInputUnit* Dialog) {
    std::vector<std::string> out;
    auto* unit = dynamic_cast<TKelvoWirelessInputUnit*>(Dialog->GetKelvoUnit());
    TOrvinSceneCollection* scenes = unit->GetSceneDirector()->Scenes;
    for (int i = 0; i < scenes->GetCount(); ++i) {
      TOrvinSceneVector* vector = scenes->GetItem(i)->GetVector();
      std::string text = std::to_string(vector->ApplicationType) + ":";
      for (int c = 0; c < vector->Commands->GetCount(); ++c) {
        TOrvinSceneCommand* command = vector->Commands->GetItem(c);
        text += " " + std::to_string(command->GetGroup()->GetAddressAsInteger()) + "/" +
                std::to_string(command->GetLevel());
      }
      out.push_back(text);
    }
    return out;
  }
  void PressOKToBothSides(TddKelvoWirelessInputUnit* Dialog) {
    WhenModal<TfrmSaveUnit>([](TfrmSaveUnit* save) {
      save->chkDatabase->setChecked(true);
      save->chkUnit->setChecked(true);
      QTest::mouseClick(save->btnOK, Qt::LeftButton);
    });
    Click(Dialog->BaseForm()->btnOk);
  }
  bool Closed(TddKelvoWirelessInputUnit* Dialog) {
    return WaitUntil([&] { return !StillOpen(20, Dialog); });
  }
  // The scene parameters both sides hold, as "bus | database".
  std::string Held(const char* Name) {
    const std::optional<std::string> bus = sim->UnitParameter("HOME", 254, 20, Name);
    const std::optional<std::string> database = sim->DbUnitParameter("HOME", 254, 20, Name);
    return bus.value_or("(none)") + " | " + database.value_or("(none)");
  }
};

}  // namespace

TEST_F(WirelessSceneMemory, EveryMemoryTheLoadAcceptsIsSavedAndOpensAgainWithTheSameScenes) {
  Open("127.0.116.1", WirelessInputUnitFixture());
  for (const TSceneMemoryCase& memory : SceneMemories()) {
    SCOPED_TRACE(memory.Name);
    Give(memory);
    TddKelvoWirelessInputUnit* dialog = DoubleClickUnit(20);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    const std::vector<std::string> scenes = Scenes(dialog);
    sim->ClearReceivedLines();
    PressOKToBothSides(dialog);
    ASSERT_TRUE(Closed(dialog)) << ::testing::PrintToString(Messages());
    int saves = 0;
    for (const std::string& c : sim->ReceivedCommands()) saves += c.rfind("pp save ", 0) == 0;
    EXPECT_GE(saves, 2) << "saved to the database and to the unit";
    // Nothing the user left alone changes on either side.
    EXPECT_EQ(Held("SceneVectorOffset"), memory.Offsets + " | " + memory.Offsets);
    EXPECT_EQ(Held("SceneVector"), memory.Vector + " | " + memory.Vector);

    const size_t shown = dialogs.ErrorDialogs().size();
    TddKelvoWirelessInputUnit* again = DoubleClickUnit(20);
    ASSERT_NE(again, nullptr) << ::testing::PrintToString(Messages());
    EXPECT_EQ(dialogs.ErrorDialogs().size(), shown) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Scenes(again), scenes);
    Cancel(again->BaseForm());
    ASSERT_TRUE(Closed(again));
  }
}
