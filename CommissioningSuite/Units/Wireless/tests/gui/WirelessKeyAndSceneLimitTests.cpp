// What a wireless unit's key and scene dialogs may hand the save: the
// timer's increment amount chosen on the keys page through the real timer
// dialog, the enable control group and level left by Cancel, and scene
// commands the unit's scene memory cannot hold. Each is saved and read
// back from the simulator.
#include <gtest/gtest.h>

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "QVA_KelvoConversions.h"
#include "QVA_OrvinSceneManager.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TScene.h"
#include "QVA_TcdWirelessInputUnitGroups.h"
#include "QVA_TfrmOrvinBlockTimer.h"
#include "QVA_TfrmOrvinControlEnable.h"
#include "QVA_TfrmOrvinKeyScene.h"
#include "QVA_TfrmWirelessKeyGroups.h"
#include "QVA_WirelessKeyDetailDialogs.h"
#include "TFlashComboBox.h"
#include "WirelessFixture.h"
#include "WirelessGuiTestSupport.h"

namespace {

// Unit 20 with four empty scenes before one of Commands commands, each on
// a group of its own out of the 49 groups of the primary application.
std::string FullSceneMemoryFixture(int Commands) {
  std::string fixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 255 tag="<Unused>"
)";
  for (int g = 1; g <= 49; ++g) fixture += "group " + std::to_string(g) + " tag=G" + std::to_string(g) + "\n";
  fixture += R"(application 202 tag=Trigger
group 255 tag="<Unused>"
application 203 tag=Enable
group 255 tag="<Unused>"
unit 20 type=AQM4D1 fw=1.5.0 serial=100.20 name=FULL
param Application=56
param Project=HOME
param UnitAddress=20
param FeatureSet=0
param InstalledKeys=4
param InstalledChannels=1
param SceneVectorOffset=0 1 2 3 4 255 255 255
param Remote1Identity=255 255 255 255
param Remote2Identity=255 255 255 255
param SceneVector=255 255 255 255)";
  for (int c = 1; c <= Commands; ++c) fixture += " " + std::to_string(c) + " 128";
  return fixture + " 255\n";
}

class WirelessKeyAndSceneLimits : public TWirelessGuiTest {
protected:
  void TearDown() override {
    Page.reset();
    delete Panel;
    TWirelessGuiTest::TearDown();
  }
  // The keys-and-channels panel on Unit, its detail requests answered by
  // the program's own dialogs.
  void ShowKeysPanel(TKelvoWirelessInputUnit* Unit) {
    SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = false;
    Panel = new TfrmWirelessKeyGroups();
    Panel->resize(900, 320);
    Panel->show();
    Page = std::make_unique<TcdWirelessInputUnitGroups>();
    Page->Initialise(Panel, Unit);
    Page->OnShowKeyDetailDialog = [](TWirelessKeyDetailRequest& Request) {
      return ShowWirelessKeyDetailDialog(Request);
    };
  }
  static std::string Description(TKeyCommandType Type) {
    return OrvinMicroFunctionFactory().GetOrvinMicroFunction(Type)->GetDescription();
  }
  // The command counts of the unit's scene vectors.
  static std::vector<int> CommandCounts(TKelvoWirelessInputUnit* Unit) {
    std::vector<int> counts;
    TOrvinSceneDirector* director = Unit->GetSceneDirector();
    for (int i = 0; i < director->Vectors->GetCount(); ++i)
      counts.push_back(director->Vectors->GetItem(i)->Commands->GetCount());
    return counts;
  }

  TfrmWirelessKeyGroups* Panel = nullptr;
  std::unique_ptr<TcdWirelessInputUnitGroups> Page;
};

}  // namespace

// The amount the timer's increment takes becomes a level byte of the unit:
// the timer refuses what the increment dialog refuses, and what it takes
// is saved and read back.
TEST_F(WirelessKeyAndSceneLimits, TheKeysPageSavesOnlyAnIncrementAmountTheUnitCanHold) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.43.1", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(1);
  TWirelessInputBlock* block = unit->InputBlocks->GetItem(0);
  key->SetOrvinMacroFunctionTemplate(OrvinMacroFunctionFactory().GetTemplate(kfTimer));
  while (key->GetAssociatedBlocks()->GetCount() > 0) key->RemoveBlock(key->GetAssociatedBlocks()->GetItem(0));
  key->AddBlock(block);
  ShowKeysPanel(unit);

  std::vector<std::pair<std::string, bool>> tried;  // amount typed, dialog still open after OK
  WhenDialog<TfrmOrvinBlockTimer>([&](TfrmOrvinBlockTimer* f) {
    PickItem(f->cmbExpiryFunction, QString::fromStdString(Description(cmdINCREMENT)));
    ASSERT_EQ(f->pcExpiryFunctionControls->currentWidget(), f->tsIncrement);
    for (const char* amount : {"300", "-5", "30"}) {
      f->cmbIncrementAmount->setEditText(amount);
      f->btnOK->click();
      tried.emplace_back(amount, f->isVisible());
      if (!f->isVisible()) return;
    }
    f->btnCancel->click();
  });
  QTest::mouseClick(Panel->KeyFunctionExtensionButton(1), Qt::LeftButton);
  EXPECT_EQ(tried, (std::vector<std::pair<std::string, bool>>{{"300", true}, {"-5", true}, {"30", false}}));
  EXPECT_EQ(Messages(), (std::vector<int>{4056, 4056}));
  ASSERT_EQ(block->GetExpiryEvent()->GetKeyCommand()->GetCommandType(), cmdINCREMENT);
  EXPECT_EQ(block->GetExpiryEvent()->GetDataLevel(), PercentToLevel(30));
  // The page is closed before the unit is read again, as its dialog is.
  Page.reset();
  delete Panel;
  Panel = nullptr;

  unit->StorageSave({"ProgrammingParameters"});
  EXPECT_EQ(Stored(20, "BlockExpiryParameter1").substr(0, 3), std::to_string(PercentToLevel(30)) + " ");
  unit->StorageLoad({"ProgrammingUnlock"});
  ASSERT_NO_THROW(unit->StorageLoad({"ProgrammingParameters"}));
  EXPECT_EQ(unit->InputBlocks->GetItem(0)->GetExpiryEvent()->GetDataLevel(), PercentToLevel(30));
}

// Cancel in the enable control dialog leaves the key as it was, so the
// next save sends the group and level the unit had.
TEST_F(WirelessKeyAndSceneLimits, CancelInTheEnableControlDialogKeepsTheKeysGroupAndLevel) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.43.2", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(1);
  // The group and level of the key's first event, by number; -1 for none.
  auto chosen = [&] {
    TKeyEvent* jp = unit->InputKeys->ItemByKeyNumber(1)->GetJPEvent();
    return std::make_pair(jp->GetDataGroup() ? jp->GetDataGroup()->GetAddressAsInteger() : -1,
                          jp->GetDataGroupLevel() ? jp->GetDataGroupLevel()->GetAddressAsInteger() : -1);
  };
  const auto before = chosen();
  ASSERT_NE(before, std::make_pair(7, 2));
  TfrmOrvinControlEnable form;
  form.Initialise(unit, key);
  WhenDialog<TfrmOrvinControlEnable>([&](TfrmOrvinControlEnable* f) {
    PickItem(f->cmbControlEnableGroup, "Modes");
    PickItem(f->cmbLevel, "Away");
    f->btnCancel->click();
  });
  EXPECT_FALSE(form.Execute());
  EXPECT_EQ(chosen(), before);

  unit->StorageSave({"ProgrammingParameters"});
  unit->StorageLoad({"ProgrammingUnlock"});
  ASSERT_NO_THROW(unit->StorageLoad({"ProgrammingParameters"}));
  EXPECT_EQ(chosen(), before) << "the save sent what the key had";
}

// Four empty scenes before an almost full one: each ends with a byte of the
// unit's memory, so the Scene Manager refuses the commands that would not
// fit, and every command it keeps comes back from the unit.
TEST_F(WirelessKeyAndSceneLimits, TheSceneManagerRefusesCommandsThatWouldNotFitBehindEmptyScenes) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.43.3", FullSceneMemoryFixture(46), 20);
  ASSERT_NE(unit, nullptr);
  ASSERT_EQ(CommandCounts(unit), (std::vector<int>{0, 0, 0, 0, 46}));
  std::string label;
  int heldAtOK = -1;
  WhenSceneManager([&](TfrmSceneManager* m) {
    label = m->lblTotalSceneMemoryUsage->text().toStdString();
    ASSERT_EQ(m->GetSelectedScene(), m->GetEditScenes()->GetItem(4));
    ASSERT_GE(m->lstboxGroups->count(), 3);
    // Three more commands take six bytes of the three left; one takes two.
    for (int groups : {3, 1}) {
      m->lstboxGroups->clearSelection();
      for (int i = 0; i < groups; ++i)
        if (QListWidgetItem* item = m->lstboxGroups->item(i)) item->setSelected(true);
      m->actNewCommand->trigger();
    }
    heldAtOK = m->GetSelectedScene()->Commands->GetCount();
    m->btnOK->click();
  });
  ASSERT_TRUE(ExecuteSceneManagerForOrvin(5, 0, unit));
  EXPECT_EQ(label, "Unit storage used: 97% in 1 scene");
  EXPECT_EQ(Messages(), (std::vector<int>{2704}));
  EXPECT_EQ(heldAtOK, 47);

  unit->GetSceneDirector()->Scenes->Edited = true;
  unit->StorageSave({"ProgrammingParameters"});
  unit->StorageLoad({"ProgrammingUnlock"});
  ASSERT_NO_THROW(unit->StorageLoad({"ProgrammingParameters"}));
  EXPECT_EQ(CommandCounts(unit), (std::vector<int>{0, 0, 0, 0, heldAtOK}));
}

// A scene key's dialog names what is missing before OK takes it.
TEST_F(WirelessKeyAndSceneLimits, ASceneKeyNeedsASceneAndATriggerGroup) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.43.4", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  TOrvinSceneCollection* scenes = unit->GetSceneDirector()->Scenes;
  struct TRow {
    bool Scene;
    std::vector<int> Messages;
    const char* Text;
  };
  for (const TRow& row : {TRow{false, {6456}, "Scene must be selected"},
                          TRow{true, {6458}, "Trigger Group must be selected"}}) {
    SCOPED_TRACE(row.Text);
    const size_t seen = Dialogs.ErrorDialogs().size();
    TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(2);
    key->SetScene(row.Scene ? scenes->GetItem(0) : nullptr);
    if (row.Scene) scenes->GetItem(0)->SetEnableGroup(nullptr);
    TfrmOrvinKeyScene form;
    form.Initialise(unit, key, false);
    WhenDialog<TfrmOrvinKeyScene>([](TfrmOrvinKeyScene* f) {
      f->btnOK->click();
      if (f->isVisible()) f->btnCancel->click();
    });
    EXPECT_FALSE(form.Execute());
    ASSERT_EQ(Messages(seen), row.Messages);
    EXPECT_EQ(Dialogs.ErrorDialogs()[seen].Text, row.Text);
  }
}
