// The Scene Manager on a wireless unit read from the simulator: each scene
// on its own application, OK writing the scenes back for the next save,
// the unused application refused, and Cancel.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_TCommandSwarmController.h"
#include "QVA_OrvinSceneManager.h"
#include "QVA_TScene.h"
#include "WirelessFixture.h"
#include "WirelessGuiTestSupport.h"

namespace {

// Runs the scene manager on a loaded unit and compares the unit's scene vectors before and after.
// The steps to take in the dialog are handed over before it is executed, and they act on it while
// it is open. Leaving with OK returns true and changes the vectors; leaving with Cancel returns
// false and keeps them.
class WirelessSceneManager : public TWirelessGuiTest {
protected:
  // Each vector's application and group-level pairs.
  static std::vector<std::string> Vectors(TKelvoWirelessInputUnit* Unit) {
    std::vector<std::string> out;
    TOrvinSceneDirector* director = Unit->GetSceneDirector();
    for (int i = 0; i < director->Vectors->GetCount(); ++i) {
      TOrvinSceneVector* vector = director->Vectors->GetItem(i);
      std::string text = std::to_string(vector->ApplicationType) + ":";
      for (int c = 0; c < vector->Commands->GetCount(); ++c) {
        TOrvinSceneCommand* command = vector->Commands->GetItem(c);
        // A command without a group is written as -1, so it shows up in a comparison instead of
        // being dereferenced.
        text += " " + std::to_string(command->GetGroup() ? command->GetGroup()->GetAddressAsInteger() : -1) + "/" +
                std::to_string(command->GetLevel());
      }
      out.push_back(text);
    }
    return out;
  }
};

}  // namespace

TEST_F(WirelessSceneManager, OKWritesTheScenesBackAndTheNextSaveSendsThem) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.195", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(Vectors(unit), (std::vector<std::string>{"0: 10/255", "1: 20/128 30/64", "0:"}));
  std::vector<std::string> applications;
  WhenSceneManager([&](TfrmSceneManager* m) {
    // Collected here and compared after the dialog has closed. The names must follow the vectors'
    // application types 0, 1, 0.
    for (int row = 1; row <= 3; ++row) applications.push_back(m->grdScenes->Cells(2, row));
    EXPECT_EQ(m->GetSelectedScene(), m->GetEditScenes()->GetItem(0));
    // The first scene loses its command.
    m->GetSwarm()->SetSelectedCommand(m->GetSelectedScene()->Commands->GetItem(0));
    m->actDeleteCommand->trigger();
    m->btnOK->click();
  });
  ASSERT_TRUE(ExecuteSceneManagerForOrvin(1, 1, unit));
  EXPECT_EQ(applications, (std::vector<std::string>{"Lighting", "Second", "Lighting"}));
  EXPECT_EQ(Vectors(unit), (std::vector<std::string>{"0:", "1: 20/128 30/64", "0:"}));
  EXPECT_EQ(Messages(), std::vector<int>{2708});

  // The edited mark is set by hand before the save whose stored result is checked below.
  unit->GetSceneDirector()->Scenes->Edited = true;
  unit->StorageSave({"ProgrammingParameters"});
  // The emptied first scene takes one element, its end mark, so the second starts at 1, stored as
  // 129 with 128 added for the secondary application. Its two pairs and end mark fill 1 to 5,
  // which puts the third at 6.
  EXPECT_EQ(Stored(20, "SceneVectorOffset"), "0 129 6 255 255 255 255 255");
}

TEST_F(WirelessSceneManager, AnUnusedApplicationIsRefusedAndCancelChangesNothing) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.196", WirelessScreensFixture, 22);
  ASSERT_NE(unit, nullptr);
  const std::vector<std::string> before = Vectors(unit);
  ASSERT_EQ(before, std::vector<std::string>{"1: 10/200"});
  bool stayedOpen = false;
  WhenSceneManager([&](TfrmSceneManager* m) {
    m->btnOK->click();
    // Read before Cancel closes the dialog, to show that the refused OK left it open.
    stayedOpen = m->isVisible();
    m->actAddScene->trigger();
    m->btnCancel->click();
  });
  EXPECT_FALSE(ExecuteSceneManagerForOrvin(0, 0, unit));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Messages(), std::vector<int>{2709});
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Text, "Scene on Unused Application cannot be saved");
  EXPECT_EQ(Vectors(unit), before);
  // The scene added after the refusal existed only in the dialog's copy, so the unit still has
  // one.
  EXPECT_EQ(unit->GetSceneDirector()->Scenes->GetCount(), 1);
}
