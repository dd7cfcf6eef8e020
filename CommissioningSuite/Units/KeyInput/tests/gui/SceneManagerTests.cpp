// The Scene Manager on Vira and Vira-pro units read from the simulator,
// opened through its entry functions and worked as a user would: the
// storage labels, the per-scene limit, copying and pasting a scene through
// the clipboard, capture, the keys, and closing with empty scenes first.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "CaughtExceptionTestSupport.h"
#include "KeyInputTabTestSupport.h"
#include "QVA_DialogService.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_SkerryModules.h"
#include "QVA_TCommandSwarmController.h"
#include "QVA_TKelvoSceneStorageUseGUIAgent.h"
#include "QVA_TInputKey.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TScene.h"
#include "QVA_TfrmSceneManager.h"
#include "QVA_UnitFamilies.h"
#include "RegistryTestFolders.h"
#include "TFlashEdit.h"
#include "TFlashTrackBarEdit.h"
#include "TTrackBarEx.h"

using namespace agentsim;

namespace {

// Groups 1 to 12 of the lighting application; the server knows their levels.
const std::string SceneFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
group 1 tag=Kitchen level=0
group 2 tag=Lounge level=128
group 3 tag=Hall level=255
group 4 tag=Porch level=10
group 5 tag=Study level=20
group 6 tag=Garage level=30
group 7 tag=Bath level=40
group 8 tag=Attic level=50
group 9 tag=Cellar level=60
group 10 tag=Stairs level=70
group 11 tag=Garden level=80
group 12 tag=Pool level=90
group 255 tag="<Unused>"
unit 17 type=PADM4 fw=1.3.0 serial=100.17 name=VIRA
param Application=56
unit 18 type=PADM4 fw=1.5.03 serial=100.18 name=VIRAPRO
param Application=56
unit 19 type=PADM4 fw=1.3.0 serial=100.19 name=UNUSED
param Application=255
)";

// Warning colours of the storage labels: maroon from 90 per cent and red from 100, as the label
// test below pins down. Below that a label keeps the normal window text colour.
const QColor Red(255, 0, 0);
const QColor Maroon(128, 0, 0);

// The Active colour group is read on both sides, so the comparison does not depend on which window
// has the focus.
QColor TextColour(const QWidget* W) { return W->palette().color(QPalette::Active, QPalette::WindowText); }
QColor WindowText() { return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText); }

// Runs the Scene Manager without a modal loop. A test loads a unit, fills its scenes, hands its
// steps to WhenOpen and then calls an entry function, which reaches the runner installed in SetUp;
// the runner shows the form and carries out the steps. WhenOpen therefore has to come before the
// entry function. Inside the steps the form's edited scenes are checked, and after the call the
// unit's own scenes show what was saved. Dialogs records the error messages and supplies the
// answers to them.
class SceneManager : public KeyInputSim {
protected:
  // The registry folders are set up first and dropped last in TearDown, so they cover everything
  // done in between.
  void SetUp() override {
    FFolders.emplace();
    KeyInputGuiApp();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    SceneManagerRunner() = [this](TfrmSceneManager* Form) {
      Form->show();
      QApplication::processEvents();
      if (FAction) FAction(Form);
      // Accepted counts only if the steps really closed the form. One that is still open when they
      // end, for example after a refused OK, is reported as not accepted and hidden here.
      const bool ok = Form->isHidden() && Form->result() == QDialog::Accepted;
      Form->hide();
      return ok;
    };
  }
  // The runner holds a pointer to this fixture and must not outlive it. The clipboard is shared by
  // the whole process, so a scene left there would enable Paste at the start of a later test.
  void TearDown() override {
    SceneManagerRunner() = nullptr;
    QGuiApplication::clipboard()->clear();
    KeyInputSim::TearDown();
    FFolders.reset();
  }

  // Starts the simulator and returns the unit loaded as TUnit, or null with a failure noted if it
  // is of another class. Units 17 and 18 share the type PADM4 and differ in firmware, 1.3.0
  // against 1.5.03, which decides between the Vira and the Vira-pro class. Callers still have to
  // check for null before they use the result.
  template <class TUnit>
  TUnit* LoadedUnit(const std::string& Address, int32_t Unit) {
    StartKeySim(Address, SceneFixture);
    // The network's applications and groups, as the explorer reads them.
    Network->StorageLoad({"XMLReload"});
    auto* unit = dynamic_cast<TUnit*>(ReportedUnit(Unit));
    EXPECT_NE(unit, nullptr);
    // The parameters are read only once the network's groups are known, since the unit's scenes
    // and blocks refer to groups.
    if (unit) unit->StorageLoad({"ProgrammingParameters"});
    // Forgets the traffic of loading, so that Commands() later lists just what the test itself
    // caused.
    Sim->ClearReceivedLines();
    return unit;
  }
  TKelvoGroup* Group(int32_t Address) {
    return Network->Applications->FindApplicationByAddress(56)->Groups->FindGroupByAddress(Address, false);
  }
  // The unit's scene Number (from 1) holds these groups, each at Level.
  static void FillScene(TKelvoViraInputUnit* Unit, int Number, const std::vector<int32_t>& Groups, int32_t Level,
                        const std::function<TKelvoGroup*(int32_t)>& GroupOf) {
    // Number counts from 1. The scene is cleared first, so a call replaces its content and an
    // empty group list empties it. GroupOf turns an address into a group, which lets a test put in
    // a group of its own making.
    TViraSceneCommandManager* commands = Unit->Scenes->ItemByNumber(Number)->Commands;
    commands->Clear();
    for (int32_t address : Groups) {
      TViraSceneCommand* command = commands->Add();
      command->SetGroup(GroupOf(address));
      command->SetLevel(Level);
    }
  }
  void Fill(TKelvoViraInputUnit* Unit, int Number, const std::vector<int32_t>& Groups, int32_t Level = 0) {
    FillScene(Unit, Number, Groups, Level, [this](int32_t A) { return Group(A); });
  }
  // Reads tag name and level from the unit, in command order, and not from the form. It therefore
  // shows the old content until the dialog has saved.
  static std::vector<std::pair<std::string, int32_t>> Content(TKelvoViraInputUnit* Unit, int Number) {
    std::vector<std::pair<std::string, int32_t>> out;
    TViraSceneCommandManager* commands = Unit->Scenes->ItemByNumber(Number)->Commands;
    for (int i = 0; i < commands->GetCount(); ++i)
      out.emplace_back(commands->GetItem(i)->GetGroup()->TagName->GetAsString(), commands->GetItem(i)->GetLevel());
    return out;
  }
  // The dialog is worked by Action while it is open.
  void WhenOpen(std::function<void(TfrmSceneManager*)> Action) { FAction = std::move(Action); }

  static void Press(TfrmSceneManager* Form, QAction* Action) {
    // An action's button is looked for on the scene toolbar first and then among all tool buttons
    // of the form. Clicking the button instead of triggering the action means that a disabled
    // action stays without effect, as it would for a user.
    QWidget* button = Form->tbScenes->widgetForAction(Action);
    if (!button) {
      for (QToolButton* b : Form->findChildren<QToolButton*>())
        if (b->defaultAction() == Action) button = b;
    }
    ASSERT_NE(button, nullptr) << Action->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }
  // Row 0 is the heading, so the row number equals the scene number: row 8 is scene 8, which is
  // item 7 of the edited scenes.
  static void ClickSceneRow(TfrmSceneManager* Form, int Row) {
    TAdvStringGrid* grid = Form->grdScenes;
    const QRect cell = grid->visualRect(grid->model()->index(Row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
  }
  // Selects the entries of those tag names as a user does, with Ctrl held.
  static void SelectGroups(TfrmSceneManager* Form, const std::vector<QString>& Names) {
    QListWidget* list = Form->lstboxGroups;
    list->clearSelection();
    for (const QString& name : Names) {
      const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << name.toStdString();
      // The click position is taken from the visible part of the list, so an entry scrolled out of
      // view could not be hit.
      list->scrollToItem(found.front());
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, list->visualItemRect(found.front()).center());
    }
    QApplication::processEvents();
  }
  // Types the level into the row's box, as a user does.
  static void TypeLevel(TCommandZergling* Row, const char* Text) {
    QLineEdit* edit = Row->trkLevel->Edit();
    edit->setFocus();
    // Selecting the old text makes the typed digits replace it. Otherwise "30" typed behind "100"
    // would read "10030".
    edit->selectAll();
    QTest::keyClicks(edit, Text);
    QApplication::processEvents();
  }
  static QStringList Available(TfrmSceneManager* Form) {
    QStringList names;
    for (int i = 0; i < Form->lstboxGroups->count(); ++i) names << Form->lstboxGroups->item(i)->text();
    return names;
  }
  // The groups in the order of the command rows on screen, which lets a test compare the rows with
  // the scene's commands.
  static std::vector<std::string> RowGroups(TfrmSceneManager* Form) {
    std::vector<std::string> names;
    for (int i = 0; i < Form->GetSwarm()->ZerglingCount(); ++i)
      names.push_back(Form->GetSwarm()->GetZergling(i)->edtGroup->text().toStdString());
    return names;
  }
  // The numbers pile up over the whole test and are not reset between dialogs. Tests that loop
  // over cases therefore look at the last one.
  std::vector<int> Messages() const {
    std::vector<int> numbers;
    for (const auto& r : Dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
  static void PutOnClipboard(const std::string& Text) {
    auto* mime = new QMimeData();
    QByteArray data = QByteArray::fromStdString(Text);
    // The copied text ends in a zero byte, so text placed here by hand gets one too. The clipboard
    // takes ownership of the mime object, which is why it is not deleted.
    data.append('\0');
    mime->setData(SceneClipboardFormat, data);
    QGuiApplication::clipboard()->setMimeData(mime);
  }

  // Optional so that SetUp and TearDown decide its lifetime instead of the fixture's constructor
  // and destructor.
  std::optional<TScopedRegistryFolders> FFolders;
  // Declared before Scope, which refers to it. Members are destroyed in reverse order, so the
  // scope ends while the service still exists.
  TScriptedDialogService Dialogs;
  TDialogServiceScope Scope{Dialogs};
  // The steps capture locals of the test by reference, so they must run before those locals go out
  // of scope.
  std::function<void(TfrmSceneManager*)> FAction;
};

}  // namespace

TEST_F(SceneManager, StorageLabelsFollowTheCommandsOfEveryScene) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.1", 17);
  ASSERT_NE(vira, nullptr);
  ASSERT_FALSE(dynamic_cast<TKelvoViraProInputUnit*>(vira)) << "a Vira unit of the older firmware";
  struct TCase {
    std::vector<std::vector<int32_t>> Scenes;
    std::string Label;
    QColor Colour;
    std::string FirstSceneMemory;
  };
  // The figures fit a memory of 40 commands, with halves rounded to the even number. One command
  // is 2.5 and shows 2, five are 12.5 and show 12, three are 7.5 and show 8. The last column is
  // the first scene's own share, such as 2 of 40 for 5%.
  const std::vector<TCase> cases = {
      {{{1}}, "Unit storage used: 2% in 1 scene", WindowText(), "2%"},
      {{{1, 2, 3, 4, 5}}, "Unit storage used: 12% in 1 scene", WindowText(), "12%"},
      {{{1, 2}, {3}}, "Unit storage used: 8% in 2 scenes", WindowText(), "5%"},
      {{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
       "Unit storage used: 100% in 4 scenes",
       Red,
       "25%"},
  };
  for (const TCase& c : cases) {
    // All eight scenes are written for each case, with the unnamed ones emptied, so nothing is
    // left over from the case before.
    for (int n = 1; n <= 8; ++n) Fill(vira, n, n <= int(c.Scenes.size()) ? c.Scenes[size_t(n - 1)] : std::vector<int32_t>{});
    // Starts as true so that the full-memory case can pass only if the steps ran and found the
    // action disabled.
    bool newCommand = true;
    WhenOpen([&](TfrmSceneManager* Form) {
      EXPECT_EQ(Form->lblTotalSceneMemoryUsage->text().toStdString(), c.Label);
      EXPECT_EQ(TextColour(Form->lblTotalSceneMemoryUsage), c.Colour) << c.Label;
      EXPECT_EQ(Form->grdScenes->Cells(2, 0), "Memory use");
      EXPECT_FALSE(Form->actAddScene->isVisible()) << "the Vira units' scenes are fixed";
      EXPECT_FALSE(Form->actDeleteScene->isVisible());
      EXPECT_EQ(Form->grdScenes->Cells(2, 1), c.FirstSceneMemory);
      EXPECT_EQ(Form->grdScenes->Cells(1, 8), "empty");
      // Scene 8 is empty in every case, so the limit of ten commands per scene cannot be what
      // disables the action. Only the unit's memory is left as the reason.
      ClickSceneRow(Form, 8);
      SelectGroups(Form, {"Kitchen"});
      newCommand = Form->actNewCommand->isEnabled();
      Form->btnCancel->click();
    });
    EXPECT_FALSE(ExecuteSceneManagerForVira(0, 0, vira));
    // Red stands for full memory here: 40 commands in four scenes leave no room for even one more.
    EXPECT_EQ(newCommand, c.Colour != Red) << c.Label;
  }
  EXPECT_TRUE(Messages().empty());
}

// Works the agent on a bare label without a dialog, which allows percentages that are awkward to
// reach with real scenes.
TEST_F(SceneManager, TheStorageLabelTakesItsColourFromThePercentage) {
  KeyInputGuiApp();
  QLabel label;
  TKelvoSceneStorageUseGUIAgent agent;
  agent.ScenesInUse = 3;
  // Values on both sides of each limit: 89 is plain and 90 maroon, 99 is maroon and 100 red. 104
  // shows that an overfull unit stays red and that its figure is not cut to 100.
  const std::vector<std::pair<int32_t, QColor>> cases = {{89, WindowText()}, {90, Maroon}, {99, Maroon}, {100, Red}, {104, Red}};
  for (const auto& [percent, colour] : cases) {
    agent.PercentageUsed = percent;
    agent.SetAllScenesPercentageLabel(&label);
    EXPECT_EQ(label.text().toStdString(), "Unit storage used: " + std::to_string(percent) + "% in 3 scenes");
    EXPECT_EQ(TextColour(&label), colour) << percent;
  }
}

TEST_F(SceneManager, AViraSceneTakesTenCommandsAndRefusesMoreAddedAtOnce) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.2", 17);
  ASSERT_NE(vira, nullptr);
  // Nine of ten commands leave room for exactly one, which puts the label at 90 per cent and so in
  // maroon.
  Fill(vira, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  WhenOpen([&](TfrmSceneManager* Form) {
    EXPECT_EQ(Form->lblSceneCommandsCount->text().toStdString(), "Scene storage used: 9 out of 10 commands");
    EXPECT_EQ(TextColour(Form->lblSceneCommandsCount), Maroon);
    // Group 0, which the unit's blocks name but the installation lacks, is
    // not offered.
    EXPECT_EQ(Available(Form), (QStringList{"Stairs", "Garden", "Pool"}));

    // Nine and two make eleven. The whole selection is refused, although one of the two groups
    // would still have fitted.
    SelectGroups(Form, {"Stairs", "Pool"});
    Press(Form, Form->actNewCommand);
    ASSERT_EQ(Messages(), std::vector<int>{2703});
    EXPECT_EQ(Dialogs.ErrorDialogs().back().Text, "Scene cannot have more than 10 commands");
    EXPECT_EQ(Form->GetSelectedScene()->Commands->GetCount(), 9) << "a refused addition adds nothing";

    SelectGroups(Form, {"Pool"});
    Press(Form, Form->actNewCommand);
    EXPECT_EQ(RowGroups(Form).back(), "Pool");
    EXPECT_EQ(Form->lblSceneCommandsCount->text().toStdString(), "Scene storage used: 10 out of 10 commands");
    EXPECT_EQ(TextColour(Form->lblSceneCommandsCount), Red);
    // A group already used in the scene leaves the list, so it cannot be added twice.
    EXPECT_EQ(Available(Form), (QStringList{"Stairs", "Garden"}));
    EXPECT_FALSE(Form->actNewCommand->isEnabled());
    EXPECT_EQ(Form->grdScenes->Cells(1, 1), "10 groups");
    EXPECT_EQ(Form->GetSwarm()->GetSelectedCommandIndex(), 9) << "the new command is selected";

    // The keys: Up and Down move the selection, Delete hands the group back.
    QTest::keyClick(Form->GetSwarm()->GetZergling(9)->trkLevel, Qt::Key_Up);
    // Both presses go to the last row's slider although the selection has moved on after the
    // first. They take the selection from 9 to 8 to 7, so the keys must act on the selection and
    // not on the slider that receives them.
    QTest::keyClick(Form->GetSwarm()->GetZergling(9)->trkLevel, Qt::Key_Up);
    EXPECT_EQ(Form->GetSwarm()->GetSelectedCommandIndex(), 7);
    QTest::keyClick(Form, Qt::Key_Down);
    EXPECT_EQ(Form->GetSwarm()->GetSelectedCommandIndex(), 8);
    // Index 8 is Cellar, the ninth command. Pool moves up from 9 to 8 and becomes the selected
    // command.
    QTest::keyClick(Form, Qt::Key_Delete);
    EXPECT_EQ(RowGroups(Form).size(), 9u);
    EXPECT_EQ(RowGroups(Form)[8], "Pool") << "the next command takes the deleted one's place";
    EXPECT_EQ(Form->GetSwarm()->GetSelectedCommandIndex(), 8);
    // The returned group goes to the end of the list, not back to its place by address, and is
    // selected so that it can be added again at once.
    EXPECT_EQ(Available(Form), (QStringList{"Stairs", "Garden", "Cellar"}));
    ASSERT_EQ(Form->lstboxGroups->selectedItems().size(), 1);
    EXPECT_EQ(Form->lstboxGroups->selectedItems().front()->text(), "Cellar");
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecuteSceneManagerForVira(1, 0, vira));
  // Attic and Pool now stand side by side in the unit, which shows that OK saved both the addition
  // and the deletion.
  const auto saved = Content(vira, 1);
  ASSERT_EQ(saved.size(), 9u);
  EXPECT_EQ(saved[7].first, "Attic");
  EXPECT_EQ(saved[8].first, "Pool");
  EXPECT_EQ(Messages(), std::vector<int>{2703});
}

// The pro unit allows 40 commands in one scene. Eleven, already over the older unit's limit, are
// 27.5 per cent of that, so the label stays in the plain colour.
TEST_F(SceneManager, AVirProSceneTakesFortyCommandsWithinTheUnitsMemory) {
  auto* pro = LoadedUnit<TKelvoViraProInputUnit>("127.0.18.3", 18);
  ASSERT_NE(pro, nullptr);
  Fill(pro, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
  WhenOpen([&](TfrmSceneManager* Form) {
    EXPECT_EQ(Form->lblSceneCommandsCount->text().toStdString(), "Scene storage used: 11 out of 40 commands");
    EXPECT_EQ(TextColour(Form->lblSceneCommandsCount), WindowText());
    SelectGroups(Form, {"Pool"});
    Press(Form, Form->actNewCommand);
    EXPECT_EQ(Form->GetSelectedScene()->Commands->GetCount(), 12);
    Form->btnCancel->click();
  });
  EXPECT_FALSE(ExecuteSceneManagerForViraPro(1, 0, pro));
  // The twelfth command went into the form's edited scenes, and Cancel drops those without
  // touching the unit.
  EXPECT_EQ(Content(pro, 1).size(), 11u) << "Cancel keeps the unit's scenes";
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SceneManager, ASceneGoesToTheClipboardAsXMLAndIsPastedIntoTheFirstEmptyScene) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.4", 17);
  ASSERT_NE(vira, nullptr);
  Fill(vira, 1, {1}, 128);
  Fill(vira, 2, {2, 3});
  WhenOpen([&](TfrmSceneManager* Form) {
    EXPECT_FALSE(Form->actPasteScene->isEnabled()) << "nothing on the clipboard yet";
    Press(Form, Form->actCopyScene);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    // The format name is spelled out here instead of using the constant, so a change to the name
    // on the clipboard makes the test fail.
    ASSERT_TRUE(mime->hasFormat("Scene as XML"));
    const QByteArray data = mime->data("Scene as XML");
    ASSERT_TRUE(data.endsWith('\0')) << "the text ends in a zero";
    const std::string text(data.constData());
    // Searching backwards from position 0 can match only at the very start, so this checks how the
    // text begins.
    EXPECT_EQ(text.rfind("<Scene>\r\n", 0), 0u) << text;
    EXPECT_EQ(QString::fromStdString(text).count("<SceneCommand>"), 1) << text;
    // The level is written both raw and in per cent: 128 of 255 is 50.2, which is given as 50.
    EXPECT_NE(text.find("\r\n<Level>128</Level>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<LevelAsPercent>50</LevelAsPercent>"), std::string::npos) << text;
    EXPECT_TRUE(Form->actPasteScene->isEnabled());

    Press(Form, Form->actPasteScene);
    // Scenes 1 and 2 hold commands, so the paste goes to scene 3, which is row 3 of the grid and
    // item 2 of the edited scenes.
    EXPECT_EQ(Form->grdScenes->currentIndex().row(), 3) << "the first empty scene is selected";
    ASSERT_EQ(Form->GetSelectedScene(), Form->GetEditScenes()->GetItem(2));
    EXPECT_EQ(RowGroups(Form), std::vector<std::string>{"Kitchen"});
    EXPECT_EQ(Form->GetSelectedScene()->Commands->GetItem(0)->GetLevel(), 128);
    EXPECT_EQ(Form->grdScenes->Cells(1, 3), "1 group");
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecuteSceneManagerForVira(1, 0, vira));
  EXPECT_EQ(Content(vira, 3), (std::vector<std::pair<std::string, int32_t>>{{"Kitchen", 128}}));
  // The copied scene has to be unchanged after the paste.
  EXPECT_EQ(Content(vira, 1), (std::vector<std::pair<std::string, int32_t>>{{"Kitchen", 128}}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SceneManager, APasteNeedsAnEmptySceneAndRoomInTheUnitsMemory) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.5", 17);
  ASSERT_NE(vira, nullptr);
  struct TCase {
    const char* Name;
    std::vector<std::vector<int32_t>> Scenes;
    int Message;
  };
  // Each case meets one obstacle. The first has room in memory but no empty scene. The second has
  // four empty scenes but 38 commands in use, and the ten copied ones would make 48 where 40 is
  // full.
  const std::vector<TCase> cases = {
      {"every scene holds commands", {{1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}}, 2702},
      {"the memory is nearly full", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {1, 2, 3, 4, 5, 6, 7, 8}, {}, {}, {}, {}},
       2704},
  };
  for (const TCase& c : cases) {
    for (int n = 1; n <= 8; ++n) Fill(vira, n, c.Scenes[size_t(n - 1)]);
    // Queues the answer to the message that the refused paste will bring up.
    Dialogs.AnswerNextErrorDialog(1);
    WhenOpen([&](TfrmSceneManager* Form) {
      // A copy of the first scene, of three commands more than fit.
      TScene* first = Form->GetEditScenes()->GetItem(0);
      ClickSceneRow(Form, 1);
      Press(Form, Form->actCopyScene);
      // Item 4 is scene 5, which holds one command in the first case and is the first empty scene
      // in the second. Its count must be the same after the paste in both.
      const int commandsBefore = Form->GetEditScenes()->GetItem(4)->Commands->GetCount();
      Press(Form, Form->actPasteScene);
      EXPECT_EQ(Form->GetSelectedScene(), first) << c.Name << ": the selection stays";
      EXPECT_EQ(Form->GetEditScenes()->GetItem(4)->Commands->GetCount(), commandsBefore) << c.Name;
      Form->btnCancel->click();
    });
    ExecuteSceneManagerForVira(0, 0, vira);
    ASSERT_FALSE(Messages().empty()) << c.Name;
    // Messages of the earlier case are still in the list, so the last one is compared.
    EXPECT_EQ(Messages().back(), c.Message) << c.Name;
  }
}

TEST_F(SceneManager, APastedCommandWhoseGroupIsNotFoundIsLeftOutAndBadTextPastesNothing) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.6", 17);
  ASSERT_NE(vira, nullptr);
  Fill(vira, 1, {1, 2}, 200);
  TErrorPathRecorder errors;
  WhenOpen([&](TfrmSceneManager* Form) {
    ClickSceneRow(Form, 1);
    Press(Form, Form->actCopyScene);
    std::string text(QGuiApplication::clipboard()->mimeData()->data("Scene as XML").constData());
    // The second command's group becomes one this installation does not have.
    const size_t second = text.find("<Group>", text.find("<Group>") + 1);
    ASSERT_NE(second, std::string::npos);
    const size_t end = text.find("</Group>", second);
    // Replaces the second group's opening tag and value and stops before its closing tag. The text
    // stays well-formed XML, and just the group cannot be found.
    text.replace(second, end - second, "<Group>!00000000-0000-0000-0000-00000000dead");
    PutOnClipboard(text);
    Press(Form, Form->actPasteScene);
    // The command with the known group is still pasted, into scene 2, the first empty one. The
    // other is dropped and not kept as a command without a group.
    EXPECT_EQ(RowGroups(Form), std::vector<std::string>{"Kitchen"});
    EXPECT_EQ(Form->GetSelectedScene(), Form->GetEditScenes()->GetItem(1));

    // The text breaks off inside an element, so it cannot be parsed at all.
    PutOnClipboard("<Scene><Commands><SceneCommand><Level>12");
    // The paste before this selected scene 2. Going back to scene 1 lets the check below show that
    // a failed paste leaves the selection alone.
    ClickSceneRow(Form, 1);
    Press(Form, Form->actPasteScene);
    EXPECT_EQ(Form->GetEditScenes()->GetItem(2)->Commands->GetCount(), 0) << "nothing pasted";
    EXPECT_EQ(Form->GetSelectedScene(), Form->GetEditScenes()->GetItem(0));

    // The blanks alone are one byte over the limit and are followed by a text that pasted before.
    // The length is thus the reason for the refusal.
    PutOnClipboard(std::string(SceneClipboardMaximumBytes + 1, ' ') + text);
    Press(Form, Form->actPasteScene);
    EXPECT_EQ(Form->GetEditScenes()->GetItem(2)->Commands->GetCount(), 0) << "nothing pasted";
    Form->btnCancel->click();
  });
  ExecuteSceneManagerForVira(0, 0, vira);
  // One report for the broken text and one for the long one. The group that was not found is left
  // out without a report.
  ASSERT_EQ(errors.Reported.size(), 2u);
  EXPECT_NE(errors.Reported[0].find("XML"), std::string::npos) << errors.Reported[0];
  EXPECT_NE(errors.Reported[1].find("too long"), std::string::npos) << errors.Reported[1];
}

// Scene 2 is empty between two used ones. OK then asks whether to close the gap, and an agreed
// move shifts scene 3 into its place.
TEST_F(SceneManager, ClosingWithAnEmptySceneBeforeAUsedOneAsksToMoveItUp) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.7", 17);
  ASSERT_NE(vira, nullptr);
  Fill(vira, 1, {1});
  Fill(vira, 2, {});
  Fill(vira, 3, {2, 3}, 77);
  // Gives the first key a scene function, so that there is a key for the later message 2708 to be
  // about.
  vira->InputKeys->GetItem(0)->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfScene));
  // Answers are used up in the order they are queued. The first OK gets 2, which is Cancel, and
  // the second gets 1, which goes ahead with the move.
  Dialogs.AnswerNextErrorDialog(2);
  Dialogs.AnswerNextErrorDialog(1);
  WhenOpen([&](TfrmSceneManager* Form) {
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
    EXPECT_EQ(Messages(), std::vector<int>{2705});
    EXPECT_TRUE(Form->isVisible()) << "Cancel returns to the editor";
    // Content reads the unit itself, so it still shows both commands in scene 3 while the form is
    // open.
    EXPECT_EQ(Content(vira, 3).size(), 2u) << "nothing saved yet";
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecuteSceneManagerForVira(0, 0, vira));
  // The keys that recall scenes are to be checked once the scenes moved.
  EXPECT_EQ(Messages(), (std::vector<int>{2705, 2705, 2708}));
  // The commands keep their order and their level of 77 when the scene moves, and the old place is
  // left empty.
  EXPECT_EQ(Content(vira, 2), (std::vector<std::pair<std::string, int32_t>>{{"Lounge", 77}, {"Hall", 77}}));
  EXPECT_TRUE(Content(vira, 3).empty());
}

// The entry function counts scenes and commands from 1, with the selected index counting from 0
// and -1 for none. Command 2 therefore gives index 1.
TEST_F(SceneManager, TheSceneAndCommandToSelectAtOpeningMustExist) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.8", 17);
  ASSERT_NE(vira, nullptr);
  Fill(vira, 1, {1, 2});
  struct TCase {
    int Scene;
    int Command;
    bool SceneSelected;
    int SelectedCommand;
    std::string Label;
  };
  // The unit has eight scenes, so a ninth selects nothing, not even its command. Scene 1 has two
  // commands, so asking for a third keeps the scene but selects no command.
  const std::vector<TCase> cases = {
      {9, 1, false, -1, "No Scene selected."},
      {1, 3, true, -1, "Scene storage used: 2 out of 10 commands"},
      {1, 2, true, 1, "Scene storage used: 2 out of 10 commands"},
  };
  for (const TCase& c : cases) {
    WhenOpen([&](TfrmSceneManager* Form) {
      EXPECT_EQ(Form->GetSelectedScene() != nullptr, c.SceneSelected) << c.Scene;
      EXPECT_EQ(Form->GetSwarm()->GetSelectedCommandIndex(), c.SelectedCommand) << c.Command;
      EXPECT_EQ(Form->lblSceneCommandsCount->text().toStdString(), c.Label);
      Form->btnCancel->click();
    });
    EXPECT_FALSE(ExecuteSceneManagerForVira(c.Scene, c.Command, vira));
  }
}

TEST_F(SceneManager, CaptureTakesTheGroupsLevelsAndKeepsALevelTheServerCannotReport) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.9", 17);
  ASSERT_NE(vira, nullptr);
  // A group that exists in the loaded network but has an identifier the simulator does not know,
  // so asking for its level must fail.
  TKelvoGroup* stranger = Network->Applications->FindApplicationByAddress(56)->Groups->Add();
  stranger->SetAddressAsInteger(77);
  stranger->Get_OID()->SetAsString("0000-not-on-the-server");
  Fill(vira, 1, {2, 77}, 33);
  // Hands over the stranger itself for address 77. Both commands start at 33, a level the
  // simulator does not give for Lounge, so a captured value can be told from an old one.
  FillScene(vira, 1, {2, 77}, 33, [&](int32_t A) { return A == 77 ? stranger : Group(A); });
  WhenOpen([&](TfrmSceneManager* Form) {
    ASSERT_TRUE(Form->actCapture->isEnabled());
    Press(Form, Form->actCapture);
    EXPECT_EQ(Form->GetSelectedScene()->Commands->GetItem(0)->GetLevel(), 128);
    EXPECT_EQ(Form->GetSelectedScene()->Commands->GetItem(1)->GetLevel(), 33) << "unknown: left as it was";
    // The row has to follow the capture as well. Depending on the display, the level 128 stands
    // there as 50 per cent or as 128.
    EXPECT_EQ(Form->GetSwarm()->GetZergling(0)->trkLevel->GetPosition(), Form->chkPercentages->isChecked() ? 50 : 128);
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecuteSceneManagerForVira(1, 0, vira));
  EXPECT_EQ(Content(vira, 1), (std::vector<std::pair<std::string, int32_t>>{{"Lounge", 128}, {stranger->TagName->GetAsString(), 33}}));
  // Capture asks once for each group, in command order, and sends nothing else. The failed request
  // is not repeated.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"get !" + Group(2)->GetOID() + " level", "get !0000-not-on-the-server level"}));
}

TEST_F(SceneManager, CommandRowsAreReusedShownInPerCentAndMovedTogether) {
  auto* pro = LoadedUnit<TKelvoViraProInputUnit>("127.0.18.10", 18);
  ASSERT_NE(pro, nullptr);
  Fill(pro, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 128);
  Fill(pro, 2, {4, 5, 6}, 10);
  WhenOpen([&](TfrmSceneManager* Form) {
    TCommandSwarmController* swarm = Form->GetSwarm();
    ASSERT_EQ(swarm->ZerglingCount(), 12);
    // Twelve commands bring up the learn mode warning, and clicking the label explains it in
    // message 2710.
    EXPECT_TRUE(Form->lblLearnModeWarning->isVisible()) << "more than ten commands in a scene";
    QTest::mouseClick(Form->lblLearnModeWarning, Qt::LeftButton);
    EXPECT_EQ(Messages(), std::vector<int>{2710});

    // A lighting application shows levels in per cent from the start.
    EXPECT_TRUE(Form->chkPercentages->isChecked());
    TCommandZergling* first = swarm->GetZergling(0);
    EXPECT_EQ(first->trkLevel->GetPosition(), 50);
    EXPECT_TRUE(first->lblPercent->isVisibleTo(first->Panel));
    // Turns per cent off for the rest of the test, so the levels typed further down are raw
    // values.
    QTest::mouseClick(Form->chkPercentages, Qt::LeftButton);
    EXPECT_EQ(first->trkLevel->GetPosition(), 128);
    EXPECT_FALSE(first->lblPercent->isVisibleTo(first->Panel));
    EXPECT_EQ(Form->GetSelectedScene()->Commands->GetItem(0)->GetLevel(), 128) << "switching shows, never stores";

    // Going from twelve commands to three drops the surplus rows and refills the others. The first
    // row is still the same object, so a pointer to a row says nothing about which command it
    // shows.
    ClickSceneRow(Form, 2);
    ASSERT_EQ(swarm->ZerglingCount(), 3);
    EXPECT_EQ(swarm->GetZergling(0), first) << "rows are kept";
    EXPECT_EQ(RowGroups(Form), (std::vector<std::string>{"Porch", "Study", "Garage"}));

    QTest::mouseClick(Form->chkSynchroniseSliders, Qt::LeftButton);
    // Typing in the middle row while the sliders are tied shows that the change spreads both up
    // and down, over starting levels of 10.
    TypeLevel(swarm->GetZergling(1), "200");
    TScene* scene = Form->GetSelectedScene();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scene->Commands->GetItem(i)->GetLevel(), 200) << i;
    QTest::mouseClick(Form->chkSynchroniseSliders, Qt::LeftButton);
    TypeLevel(swarm->GetZergling(0), "7");
    EXPECT_EQ(scene->Commands->GetItem(0)->GetLevel(), 7);
    EXPECT_EQ(scene->Commands->GetItem(2)->GetLevel(), 200) << "each row on its own again";
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
  });
  EXPECT_TRUE(ExecuteSceneManagerForViraPro(1, 0, pro));
  // Only the last state is saved: 7 for the row that was changed alone and 200 from the change
  // they shared.
  EXPECT_EQ(Content(pro, 2), (std::vector<std::pair<std::string, int32_t>>{{"Porch", 7}, {"Study", 200}, {"Garage", 200}}));
}

// While live is on, the selected scene's levels are sent to the groups on the network: at once,
// after each change, and again when another scene is selected.
TEST_F(SceneManager, LiveSendsTheSelectedScenesLevelsToItsGroups) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.11", 17);
  ASSERT_NE(vira, nullptr);
  Fill(vira, 1, {2, 3}, 100);
  Fill(vira, 2, {4}, 60);
  WhenOpen([&](TfrmSceneManager* Form) {
    ASSERT_TRUE(Form->actLive->isEnabled());
    Press(Form, Form->actLive);
    EXPECT_EQ(Group(2)->GetTargetLevel()->GetValue(), 100);
    EXPECT_EQ(Group(3)->GetTargetLevel()->GetValue(), 100);
    QTest::mouseClick(Form->chkPercentages, Qt::LeftButton);  // levels, not per cent
    TypeLevel(Form->GetSwarm()->GetZergling(0), "30");
    EXPECT_EQ(Group(2)->GetTargetLevel()->GetValue(), 30) << "a live scene follows each change";

    ClickSceneRow(Form, 2);
    // Porch gets its 60 without a second press of the button, and the scene that was left is no
    // longer live.
    EXPECT_EQ(Group(4)->GetTargetLevel()->GetValue(), 60) << "the newly selected scene goes live";
    EXPECT_FALSE(Form->GetEditScenes()->GetItem(0)->GetLiveGroups());
    Form->btnCancel->click();
  });
  EXPECT_FALSE(ExecuteSceneManagerForVira(1, 0, vira));
  // The 30 typed above reached the group and the edited copy, but the unit's own scene still holds
  // 100.
  EXPECT_EQ(Content(vira, 1)[0].second, 100) << "the unit keeps its scenes after Cancel";
}

// Unit 19 has its application set to 255. OK is refused with message 2709 and the form stays open,
// so the steps have to end with Cancel.
TEST_F(SceneManager, ScenesOfAnUnusedApplicationCannotBeSaved) {
  auto* unused = LoadedUnit<TKelvoViraInputUnit>("127.0.18.12", 19);
  ASSERT_NE(unused, nullptr);
  WhenOpen([&](TfrmSceneManager* Form) {
    QTest::mouseClick(Form->btnOK, Qt::LeftButton);
    EXPECT_EQ(Messages(), std::vector<int>{2709});
    EXPECT_TRUE(Form->isVisible());
    Form->btnCancel->click();
  });
  EXPECT_FALSE(ExecuteSceneManagerForVira(0, 0, unused));
}

// Builds the form directly, without the entry functions, because those take the scenes from the
// unit and could not hand in a foreign collection.
TEST_F(SceneManager, ACollectionOfAnotherKindIsRefused) {
  auto* vira = LoadedUnit<TKelvoViraInputUnit>("127.0.18.13", 17);
  ASSERT_NE(vira, nullptr);
  auto* other = new TSceneCollection(vira->GetCollectionManager(), "OtherScenes");
  // One scene is added so that the count of 0 at the end shows that nothing was taken over, not
  // that there was nothing to take.
  other->Add();
  TfrmSceneManager form;
  // The unit and the family are set before the scenes.
  form.SetUnit(vira);
  form.SetFamily(smfVira);
  form.SetUnitScenes(other);
  EXPECT_EQ(Messages(), std::vector<int>{2701});
  EXPECT_EQ(Dialogs.ErrorDialogs().back().Text, "Scene collection type TSceneCollection is unsupported");
  EXPECT_EQ(form.GetEditScenes()->GetCount(), 0);
}
