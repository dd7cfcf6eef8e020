// The detail dialogs of a wireless key on a unit read from the simulator,
// worked as a user works them: the timer's limit and expiry pages, the
// amount rule, the enable control checks and the scene key's checks,
// Cancel and its way into the Scene Manager.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TScene.h"
#include "QVA_TKeyCommand.h"
#include "QVA_TfrmOrvinBlockIncrement.h"
#include "QVA_TfrmOrvinBlockTimer.h"
#include "QVA_TfrmOrvinControlEnable.h"
#include "QVA_TfrmOrvinKeyScene.h"
#include "TTimeEdit.h"
#include "WirelessFixture.h"
#include "WirelessGuiTestSupport.h"

namespace {

// These tests hand WhenDialog a handler before calling Execute, because Execute returns only once
// the dialog has closed and the handler does its work while the dialog is open. What the handler
// sees is kept in locals and checked afterwards.
class WirelessDetailDialogs : public TWirelessGuiTest {
protected:
  // Joins the three combo texts just as they stand, without padding, so an expected string has to
  // match the combos' own formatting.
  static std::string TimeShown(TTimeEdit* Edit) {
    return (Edit->Hours()->currentText() + ":" + Edit->Minutes()->currentText() + ":" +
            Edit->Seconds()->currentText())
        .toStdString();
  }
  // RampRate is the raw number cast to the enum, and Level is a raw level rather than a
  // percentage. The caller releases the event with Free() once the last check is done.
  static TKeyEvent* NewEvent(TKeyCommandType Type, int32_t RampRate, int32_t Level) {
    auto* event = NewFlash<TKeyEvent>();
    event->SetKeyCommand(KeyCommandFactory().GetKeyCommand(Type));
    event->SetDataRampRate(static_cast<TKelvoRampRate>(RampRate));
    event->SetDataLevel(Level);
    return event;
  }
  // The group found is dereferenced at once, so it must exist in the loaded project. Tests compare
  // the result by pointer: the form has to hand over this very level object, not an equal one.
  TLevel* LevelOf(int32_t Application, int32_t Group, int32_t Address) {
    return FindGroup(Application, Group)->Levels->FindLevelByAddress(Address, false);
  }
};

}  // namespace

TEST_F(WirelessDetailDialogs, TheTimerShowsTheLongestTimeAndRefusesOneSecondMore) {
  TfrmOrvinBlockTimer form;
  // 65535 is 18 * 3600 + 12 * 60 + 15, the largest value 16 bits can hold.
  form.SetExpiryTime(65535);
  EXPECT_EQ(TimeShown(form.teExpiryTime), "18:12:15");
  bool red = false, stayedOpen = false;
  WhenDialog<TfrmOrvinBlockTimer>([&](TfrmOrvinBlockTimer* f) {
    // Only the seconds change, which makes the entry 18:12:16, or 65536 seconds, one above the
    // limit.
    f->teExpiryTime->Seconds()->setEditText("16");
    red = f->teExpiryTime->Seconds()->palette().color(QPalette::Text) == QColor(Qt::red);
    f->btnOK->click();
    // Read between the two OK clicks, since the second click closes the dialog and the refusal
    // could no longer be seen.
    stayedOpen = f->isVisible();
    f->teExpiryTime->Seconds()->setEditText("15");
    // With 15 seconds back in place this click is accepted, which lets Execute return true.
    f->btnOK->click();
  });
  EXPECT_TRUE(form.Execute());
  EXPECT_TRUE(red);
  EXPECT_TRUE(stayedOpen);
  // A single message for two OK clicks shows that the corrected time raised none.
  EXPECT_EQ(Messages(), std::vector<int>{2079});
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Text, "Expiry time must not exceed 18 hours, 12 minutes and 15 seconds");
  EXPECT_EQ(form.GetExpiryTime(), 65535);
}

TEST_F(WirelessDetailDialogs, TheExpiryFunctionChoosesThePageOfItsSettings) {
  TKeyEvent* event = NewEvent(cmdRAMP, 3, 128);
  TfrmOrvinBlockTimer form;
  // Loading the event must pick the function, its page, the level and the ramp rate in one go;
  // nothing else is set on the form before the checks below.
  form.SetExpiryEvent(event);
  EXPECT_EQ(form.cmbExpiryFunction->currentText().toStdString(),
            OrvinMicroFunctionFactory().GetOrvinMicroFunction(cmdRAMP)->GetDescription());
  EXPECT_EQ(form.pcExpiryFunctionControls->currentWidget(), form.tsRamp);
  // The form gives its target level in percent while the event holds the raw 128, so the expected
  // value goes through the same conversion.
  EXPECT_EQ(form.GetTargetLevel(), LevelToPercent(128));
  EXPECT_EQ(form.GetExpiryRampRate(), 3);

  // A null Page means that the function has no settings and the page control is hidden; a null
  // AmountLabel means that the label is not checked.
  struct TRow {
    TKeyCommandType Function;
    QWidget* Page;
    const char* AmountLabel;
  };
  for (const TRow& row : {TRow{cmdRAMPOFF, form.tsDimmer, nullptr}, TRow{cmdRECALL1, form.tsRecall, nullptr},
                          TRow{cmdDECREMENT, form.tsIncrement, "Decrement by"},
                          TRow{cmdINCREMENT, form.tsIncrement, "Increment by"}, TRow{cmdTOGGLE, nullptr, nullptr}}) {
    // The combo lists functions by description, so the text to pick is looked up from the command
    // type instead of being written into the test.
    TOrvinMicroFunction* function = OrvinMicroFunctionFactory().GetOrvinMicroFunction(row.Function);
    SCOPED_TRACE(function->GetDescription());
    PickItem(form.cmbExpiryFunction, QString::fromStdString(function->GetDescription()));
    EXPECT_EQ(form.GetExpiryFunction(), function);
    // The form is never shown in this test, so isVisible() would be false for every control.
    // isHidden() tells whether the form itself hid the control.
    EXPECT_EQ(form.pcExpiryFunctionControls->isHidden(), row.Page == nullptr);
    // A hidden page control still has a current page, so the page is compared only where one is
    // expected.
    if (row.Page) {
      EXPECT_EQ(form.pcExpiryFunctionControls->currentWidget(), row.Page);
    }
    // Increment and decrement share one page, and only this label tells them apart.
    if (row.AmountLabel) {
      EXPECT_EQ(form.lblAmount->text().toStdString(), row.AmountLabel);
    }
  }
  // "Ramp Off" lists the ramp-rate names, the event's chosen.
  PickItem(form.cmbExpiryFunction, QString::fromStdString(
                                       OrvinMicroFunctionFactory().GetOrvinMicroFunction(cmdRAMPOFF)->GetDescription()));
  // The loop ended on Toggle, which has no page, so this also shows that the event's ramp rate is
  // still chosen after the function has been changed several times.
  EXPECT_EQ(form.cmbDimRampRate->currentText().toStdString(), event->DataRampRate->GetAsString());
  EXPECT_TRUE(form.cmbDimRampRate->isEnabled());
  event->Free();
}

TEST_F(WirelessDetailDialogs, TheTimerTypeCountsOnlyWhileItIsShown) {
  TfrmOrvinBlockTimer form;
  form.SetTimerFunction(okfgTimer_Toggle);
  EXPECT_EQ(form.GetTimerFunction(), okfgTimer_Toggle);
  form.rbRetrigger->setChecked(true);
  EXPECT_EQ(form.GetTimerFunction(), okfgTimer_Retrigger);
  // The retrigger button is still the checked one here. Hiding the section alone must make the
  // form report okfgTimer_FullOn instead of that choice.
  form.SetTimerTypeEnable(false);
  EXPECT_TRUE(form.pnlSection1->isHidden());
  EXPECT_EQ(form.GetTimerFunction(), okfgTimer_FullOn);
}

TEST_F(WirelessDetailDialogs, AnExpiryCommandTheListDoesNotOfferIsShownAsAnExtraEntryAndKept) {
  TKeyEvent* event = NewEvent(cmdSceneSet, 0, 0);
  TfrmOrvinBlockTimer form;
  // Taken before the event is loaded, because loading it is what adds the extra entry.
  const int offered = form.cmbExpiryFunction->count();
  form.SetExpiryEvent(event);
  EXPECT_EQ(form.cmbExpiryFunction->count(), offered + 1);
  // Indexes start at 0, so the old count is the index of the entry added at the end.
  EXPECT_EQ(form.cmbExpiryFunction->currentIndex(), offered);
  EXPECT_FALSE(form.cmbExpiryFunction->currentText().isEmpty());
  TOrvinMicroFunction* kept = form.GetExpiryFunction();
  // The form may return null for a command outside its list; if it does return a function, it must
  // be the scene command and not one of the offered ones.
  if (kept) {
    EXPECT_EQ(kept->GetFunctionType(), cmdSceneSet);
  }
  EXPECT_TRUE(form.pcExpiryFunctionControls->isHidden());
  event->Free();
}

TEST_F(WirelessDetailDialogs, AnAmountMustBeAWholeNumberFrom0To100) {
  // Typed is the raw entry. RampRateUsable is what the ramp rate combo must show while the entry
  // stands: an amount of 0 is accepted but leaves the ramp rate disabled, as does every refused
  // entry.
  struct TRow {
    const char* Typed;
    bool Accepted;
    int32_t Amount;
    bool RampRateUsable;
  };
  for (const TRow& row : {TRow{"101", false, 0, false}, TRow{"-5", false, 0, false}, TRow{"ab", false, 0, false},
                          TRow{"", false, 0, false}, TRow{" 50 ", true, 50, true}, TRow{"0", true, 0, false},
                          TRow{"100", true, 100, true}}) {
    SCOPED_TRACE(std::string("'") + row.Typed + "'");
    // Error dialogs add up over the rows, so the count so far marks where this row's own messages
    // begin.
    const size_t seen = Dialogs.ErrorDialogs().size();
    TKeyEvent* event = NewEvent(cmdINCREMENT, 2, 0);
    TfrmOrvinBlockIncrement form;
    // The dialog starts with an amount of 10, which no row expects, so an accepted amount can only
    // come from the typed text.
    form.Initialise(true, event, 2, 10);
    bool rampUsable = false, stayedOpen = false;
    WhenDialog<TfrmOrvinBlockIncrement>([&](TfrmOrvinBlockIncrement* f) {
      f->cmbAmount->setEditText(row.Typed);
      // Read straight after typing and before OK, as the combo has to follow the entry at once and
      // not wait for the check.
      rampUsable = f->cmbRampRate->isEnabled();
      f->btnOK->click();
      stayedOpen = f->isVisible();
      // A refused entry leaves the dialog open, and Execute would not return without this Cancel.
      // It also makes Execute return false, as the row expects.
      if (stayedOpen) f->btnCancel->click();
    });
    EXPECT_EQ(form.Execute(), row.Accepted);
    EXPECT_EQ(stayedOpen, !row.Accepted);
    EXPECT_EQ(rampUsable, row.RampRateUsable);
    if (row.Accepted) {
      EXPECT_EQ(form.GetAmount(), row.Amount);
      // The entry itself is rewritten without its blanks: " 50 " must read "50" after OK.
      EXPECT_EQ(form.cmbAmount->currentText().toStdString(), std::to_string(row.Amount)) << "trimmed";
      EXPECT_TRUE(Messages(seen).empty());
    } else {
      ASSERT_EQ(Messages(seen), std::vector<int>{4056});
      EXPECT_EQ(Dialogs.ErrorDialogs()[seen].Text, "Only integer values in range 0 to 100 are allowed in the Amount field");
      // A refused entry is neither cleared nor replaced by the old amount, so the user can correct
      // it.
      EXPECT_EQ(form.cmbAmount->currentText().toStdString(), QString(row.Typed).trimmed().toStdString())
          << "the entry stays";
    }
    event->Free();
  }
}

TEST_F(WirelessDetailDialogs, TheDecrementDialogSaysDecrement) {
  TKeyEvent* event = NewEvent(cmdDECREMENT, 0, 0);
  TfrmOrvinBlockIncrement form;
  // The first argument chooses the wording, here decrement. The amount of 250 is above the range
  // and must come back as 100. The dialog is never run, so all of this has to be in place after
  // Initialise.
  form.Initialise(false, event, 0, 250);
  EXPECT_EQ(form.windowTitle().toStdString(), "Decrement Function");
  EXPECT_EQ(form.lblAmount->text().toStdString(), "Decrement by");
  EXPECT_EQ(form.cmbRampRate->toolTip().toStdString(), "Time taken to decrement level");
  EXPECT_EQ(form.GetAmount(), 100) << "held to 100";
  event->Free();
}

TEST_F(WirelessDetailDialogs, EnableControlNeedsAGroupAndALevelAndMarksTheKeysGroupsForTheSave) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.191", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(1);
  TfrmOrvinControlEnable form;
  form.Initialise(unit, key);
  // Filled inside the handler, so that it holds the flags as they were while the dialog was still
  // open.
  std::vector<bool> edited;
  bool stayedOpen = false;
  QStringList levels;
  WhenDialog<TfrmOrvinControlEnable>([&](TfrmOrvinControlEnable* f) {
    // The first of three OK clicks, with no group chosen. The second has a group but no level, and
    // only the third is accepted, which gives the two messages in the order 6488, 6489.
    f->btnOK->click();
    PickItem(f->cmbControlEnableGroup, "Modes");
    levels = Items(f->cmbLevel);
    f->btnOK->click();
    stayedOpen = f->isVisible();
    // Taken after the second, refused OK: the groups of the events must already be marked by then,
    // for each press state and not just for the one checked at the end.
    for (int s = 0; s < OrvinKeyPressStateCount; ++s) edited.push_back(key->GetEvent(s)->DataGroup->Edited);
    PickItem(f->cmbLevel, "Away");
    f->btnOK->click();
  });
  EXPECT_TRUE(form.Execute());
  EXPECT_EQ(Messages(), (std::vector<int>{6488, 6489}));
  EXPECT_EQ(Dialogs.ErrorDialogs()[1].Text, "Enable Control Group Level must be selected");
  EXPECT_TRUE(stayedOpen);
  // Comparing whole vectors also fixes the number of press states at 6, so a change of
  // OrvinKeyPressStateCount fails here.
  EXPECT_EQ(edited, std::vector<bool>(6, true));
  EXPECT_TRUE(levels.contains("Away"));
  // The names picked in the dialog must end up as the project's own objects: "Modes" is group 7 of
  // application 203, and "Away" is its level 2.
  EXPECT_EQ(key->GetJPEvent()->GetDataGroup(), FindGroup(203, 7));
  EXPECT_EQ(key->GetJPEvent()->GetDataGroupLevel(), LevelOf(203, 7, 2));
}

TEST_F(WirelessDetailDialogs, CancelGivesTheSceneKeyBackItsSceneGroupAndSelector) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.192", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  TOrvinSceneCollection* scenes = unit->GetSceneDirector()->Scenes;
  TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(2);
  TOrvinScene* first = scenes->GetItem(0);
  key->SetScene(first);
  TfrmOrvinKeyScene form;
  form.Initialise(unit, key, false);
  EXPECT_EQ(form.cmbScene->currentText().toStdString(), Shown(first));
  WhenDialog<TfrmOrvinKeyScene>([&](TfrmOrvinKeyScene* f) {
    // The trigger group and level are picked while the first scene is still chosen, and the scene
    // is switched afterwards. Cancel therefore has both the scene's selector and the key's scene
    // to put right.
    PickItem(f->cmbTriggerGroup, "Watch");
    PickItem(f->cmbLevel, "Early");
    PickItem(f->cmbScene, QString::fromStdString(Shown(scenes->GetItem(1))));
    f->btnCancel->click();
  });
  EXPECT_FALSE(form.Execute());
  EXPECT_EQ(key->GetScene(), first);
  // Group 5 of application 202 and its level 1 are what the loaded project gives this scene, so
  // "Watch" and "Early" must have left no trace.
  EXPECT_EQ(first->GetEnableGroup(), FindGroup(202, 5));
  EXPECT_EQ(first->GetEnableGroupLevel(), LevelOf(202, 5, 1));
}

TEST_F(WirelessDetailDialogs, ARemoteTriggerNeedsASceneWithoutCommands) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.193", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  TOrvinSceneCollection* scenes = unit->GetSceneDirector()->Scenes;
  // The rows below use scene indexes 0 and 2, so the project must hold all three scenes.
  ASSERT_EQ(scenes->GetCount(), 3);
  // Messages lists the numbers OK must raise, and an empty list means that OK is accepted. Scene 0
  // is refused only for a remote trigger; scene 2 is refused both ways, with 6457 for a key and
  // 6459 for a remote trigger.
  struct TRow {
    int Scene;
    bool Remote;
    std::vector<int> Messages;
  };
  for (const TRow& row : {TRow{0, true, {6455}}, TRow{0, false, {}}, TRow{2, false, {6457}}, TRow{2, true, {6459}}}) {
    SCOPED_TRACE(std::to_string(row.Scene) + (row.Remote ? " remote" : " key"));
    const size_t seen = Dialogs.ErrorDialogs().size();
    TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(2);
    // The scene has to be on the key before Initialise, which is where the form takes it from.
    key->SetScene(scenes->GetItem(row.Scene));
    TfrmOrvinKeyScene form;
    form.Initialise(unit, key, row.Remote);
    EXPECT_EQ(form.cmbRampRate->isEnabled(), !row.Remote);
    if (row.Remote) {
      EXPECT_EQ(form.windowTitle().toStdString(), "Define Remote Scene Trigger Key");
    }
    WhenDialog<TfrmOrvinKeyScene>([](TfrmOrvinKeyScene* f) {
      f->btnOK->click();
      // Cancel is pressed only if OK was refused; after an accepted OK the dialog is already
      // closed.
      if (f->isVisible()) f->btnCancel->click();
    });
    EXPECT_EQ(form.Execute(), row.Messages.empty());
    EXPECT_EQ(Messages(seen), row.Messages);
  }
}

TEST_F(WirelessDetailDialogs, EditScenesWritesTheScenesBackAndMarksThemEdited) {
  TKelvoWirelessInputUnit* unit = LoadedUnit("127.0.22.194", WirelessScreensFixture, 20);
  ASSERT_NE(unit, nullptr);
  TOrvinSceneDirector* director = unit->GetSceneDirector();
  TWirelessInputKey* key = unit->InputKeys->ItemByKeyNumber(2);
  key->SetScene(director->Scenes->GetItem(1));
  TfrmOrvinKeyScene form;
  form.Initialise(unit, key, false);
  // Starts at -1 so that the 0 expected later proves that the callback ran.
  int told = -1;
  form.OnScenesEdited = [&](int32_t Value) { told = Value; };
  std::string selected, application;
  // Registered before the button is clicked, because the click opens the Scene Manager and returns
  // only after this handler has closed it. The handler first notes how the manager opened, then
  // adds a scene and presses OK.
  WhenSceneManager([&](TfrmSceneManager* m) {
    selected = m->GetSelectedScene() ? Shown(m->GetSelectedScene()) : "";
    application = m->grdScenes->Cells(2, 2);
    m->actAddScene->trigger();
    m->btnOK->click();
  });
  form.btnEditScenes->click();
  // The key has the scene at index 1, so the manager must open with that one selected and not with
  // the first.
  EXPECT_EQ(selected, "Scene 2");
  EXPECT_EQ(application, "Second");
  EXPECT_TRUE(director->Scenes->Edited);
  EXPECT_EQ(told, 0);
  EXPECT_EQ(Messages(), std::vector<int>{2708});
  // Three scenes were loaded and one was added, so the scenes and their vectors must both number
  // four.
  ASSERT_EQ(director->Vectors->GetCount(), 4);
  ASSERT_EQ(director->Scenes->GetCount(), 4);
  // The vector of an existing scene keeps its application type of 1 and its two commands through
  // the write-back, while the vector of the added scene has type 0.
  EXPECT_EQ(director->Vectors->GetItem(1)->ApplicationType, 1);
  EXPECT_EQ(director->Vectors->GetItem(1)->Commands->GetCount(), 2);
  EXPECT_EQ(director->Vectors->GetItem(1)->Commands->GetItem(0)->GetGroup(), FindGroup(57, 20));
  EXPECT_EQ(director->Vectors->GetItem(3)->ApplicationType, 0);
  // Scenes and vectors are matched by position, so each scene must point at the vector with its
  // own index, the added one included.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(director->Scenes->GetItem(i)->GetVector(), director->Vectors->GetItem(i));
  // Compared with the list as it stands after the write-back, so the key must point at the scene
  // that is in the list now.
  EXPECT_EQ(key->GetScene(), director->Scenes->GetItem(1)) << "the key keeps its scene";
}
