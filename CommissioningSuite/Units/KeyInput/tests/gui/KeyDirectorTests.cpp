// The key dialogs' director base on a four-key unit: the filters of the
// application choosers, the one question about missing groups per dialog,
// the change hooks, and the detail dialog each key function opens.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "KeyInputGuiTestSupport.h"
#include "QVA_Exception.h"
#include "QVA_TInputIndicator.h"
#include "QVA_TddKeyBASE.h"
#include "QVA_TfrmBlockDimmer.h"
#include "QVA_TfrmBlockPreset.h"
#include "QVA_TfrmBlockTimer.h"
#include "QVA_TfrmBlockTrigger.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "TFlashComboBox.h"
#include "TTimeEdit.h"

namespace {

// A key dialog's director as a concrete dialog writes one, recording the
// hooks it is called through.
class TddRecordingKeys : public TddKeyBASE {
  QVA_CLASS(TddRecordingKeys, TddKeyBASE)
public:
  // One recorded call of the key hook. The vector keeps these in call order, so back() is the
  // latest; the key pointer is borrowed, not owned.
  struct TKeyChange {
    TInputKey* Key;
    bool FromIndicator;
  };
  // Records the call before passing it on to the base, so the entry is there even if the base
  // handling throws. The two hooks below only record and don't call the base.
  void KelvoUnitInputKeyChanged(TInputKey* Key, bool FromIndicator) override {
    KeyChanges.push_back({Key, FromIndicator});
    TddKeyBASE::KelvoUnitInputKeyChanged(Key, FromIndicator);
  }
  void KelvoUnitInputKeyFunctionChanged(TInputKey* Key) override { FunctionChanges.push_back(Key); }
  void KelvoUnitApplicationChanged() override { ++ApplicationChanges; }
  std::vector<TKeyChange> KeyChanges;
  std::vector<TInputKey*> FunctionChanges;
  int ApplicationChanges = 0;
};

// Starts each test with application 56 as the unit's primary and 255 as its secondary. The
// refusals and missing groups below follow from that state.
class KeyDirector : public TKeyGuiTest<TPad4> {
protected:
  void SetUp() override {
    TKeyGuiTest::SetUp();
    Unit->SetApplicationObject(App(56));
    Unit->SetApplication2Object(App(255));
    // The director gets the unit after both applications are set, so it starts on their final
    // values.
    Director.FoundationObject = Unit;
  }
  void TearDown() override {
    // The handler is emptied while the unit and the director both exist, so the unit is not left
    // with a callback into a freed director. The director then goes before the base tears down the
    // rest.
    Unit->OnUnitDecisionCreateApplicationGroups = nullptr;
    FDirector.reset();
    TKeyGuiTest::TearDown();
  }
  // Key 1 with the function and exactly the blocks given.
  TInputKey* KeyWith(TKeyMacroFunctionType Type, std::vector<int> Blocks) {
    // It is key 1 on every call, so a second call reconfigures the same object instead of giving
    // another key.
    TInputKey* key = Key(1);
    key->SetMacroFunctionTemplate(Template(Type));
    // Allowed before the blocks are added, because some tests need two on one key, such as {1, 2}.
    // Clearing first means that an empty list leaves the key with no block.
    key->SetAllowMultipleKeyBlocks(true);
    key->ClearBlocks();
    for (int b : Blocks) key->AddBlockByNumber(b);
    return key;
  }
  std::unique_ptr<TddRecordingKeys> FDirector = std::make_unique<TddRecordingKeys>();
  // Bound to the object FDirector owns, so it must stay declared after it: members are initialised
  // in declaration order. It dangles once TearDown resets FDirector.
  TddRecordingKeys& Director = *FDirector;
};

}  // namespace

TEST_F(KeyDirector, TheApplicationChoosersNeverOfferTheOtherApplicationAndOnly255AsSecondary) {
  TKELVOApplication* lighting = App(56);
  TKELVOApplication* unused = App(255);
  TKELVOApplication* other = App(57);
  struct TRow {
    TKELVOApplication* Application;
    bool Primary, Secondary;
  };
  // Secondary is the one at 255: it is no primary, stays a secondary; the
  // primary is no secondary.
  for (const TRow& row : {TRow{lighting, true, false}, TRow{unused, false, true}, TRow{other, true, true}}) {
    SCOPED_TRACE(row.Application->GetAddressAsInteger());
    // Both flags go in as true, so a false afterwards can only have come from the filter.
    bool primary = true, secondary = true;
    Director.AllowApplication1(row.Application, primary);
    Director.AllowApplication2(row.Application, secondary);
    EXPECT_EQ(primary, row.Primary);
    EXPECT_EQ(secondary, row.Secondary);
  }
  // A real secondary is no primary.
  Unit->SetApplication2Object(other);
  // Application 57 passed as primary in the loop, when it held neither place. Now that it is the
  // secondary, the same call must refuse it.
  bool primary = true;
  Director.AllowApplication1(other, primary);
  EXPECT_FALSE(primary);
}

TEST_F(KeyDirector, MissingGroupsAreAskedAboutOncePerDialogAndNoHoldsForLaterChanges) {
  Block(1)->SetGroup(Group(56, 10));
  Block(2)->SetGroup(Group(56, 11));
  Director.InstallUnitDecisionHandler();
  // The answer is queued first because the question comes up inside SetApplicationObject.
  Dialogs.AnswerNextErrorDialog(2);  // No
  Unit->SetApplicationObject(App(57));
  Unit->SetApplicationObject(App(58));
  // The whole list is compared, so a second question on the move to 58 would show as an extra
  // 1044.
  EXPECT_EQ(Messages(), std::vector<int>{1044});
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Text, "Some groups do not exist on this application.  Create the missing groups?");
  for (int application : {57, 58}) {
    SCOPED_TRACE(application);
    EXPECT_EQ(FindGroup(application, 10), nullptr);
    EXPECT_EQ(FindGroup(application, 11), nullptr);
  }
  // The decision is kept as two flags: after No, asked is true and create is false, which differs
  // from not having been asked at all.
  EXPECT_TRUE(Director.GetDecisionAsked());
  EXPECT_FALSE(Director.GetCreateGroups());
}

TEST_F(KeyDirector, YesToMissingGroupsCreatesThemOnEveryLaterChangeWithoutAskingAgain) {
  Block(1)->SetGroup(Group(56, 10));
  Director.InstallUnitDecisionHandler();
  // One answer serves both changes: group 10 must appear on 57 from the first and on 58 from the
  // second.
  Dialogs.AnswerNextErrorDialog(1);  // Yes
  Unit->SetApplicationObject(App(57));
  Unit->SetApplicationObject(App(58));
  EXPECT_EQ(Messages(), std::vector<int>{1044});
  EXPECT_NE(FindGroup(57, 10), nullptr);
  EXPECT_NE(FindGroup(58, 10), nullptr);
  Director.RemoveUnitDecisionHandler();
  // With the handler removed, the unit's callback is empty and tests false.
  EXPECT_FALSE(Unit->OnUnitDecisionCreateApplicationGroups);
}

TEST_F(KeyDirector, KeyIndicatorAndFunctionChangesReachTheDialogWithTheirKey) {
  Director.SetupFlashHooks();
  // Drops anything recorded while the hooks were being set up, so what follows comes from the
  // changes made here.
  Director.KeyChanges.clear();
  Director.FunctionChanges.clear();

  Key(2)->GetInputIndicator()->SetIndicatorFunction(isAlwaysOn);
  bool fromIndicator = false;
  for (const auto& change : Director.KeyChanges) {
    EXPECT_EQ(change.Key, Key(2));
    fromIndicator = fromIndicator || change.FromIndicator;
  }
  // Needed besides the loop, which would pass on an empty list. One change flagged as coming from
  // the indicator is enough; others may come with it.
  EXPECT_TRUE(fromIndicator);

  Director.KeyChanges.clear();
  Key(3)->SetMacroFunctionTemplate(Template(kfOff));
  // Asserted rather than expected, because back() on an empty vector is undefined. Only the last
  // entry is checked, so one change may call a hook several times.
  ASSERT_FALSE(Director.FunctionChanges.empty());
  EXPECT_EQ(Director.FunctionChanges.back(), Key(3));
  ASSERT_FALSE(Director.KeyChanges.empty());
  EXPECT_EQ(Director.KeyChanges.back().Key, Key(3));
  EXPECT_FALSE(Director.KeyChanges.back().FromIndicator);

  const int before = Director.ApplicationChanges;
  Unit->SetApplicationObject(App(57));
  // Compares with the count before, and asks for more rather than exactly one more.
  EXPECT_GT(Director.ApplicationChanges, before);

  try {
    Director.HandleKeyChange(nullptr, Block(1));
    FAIL() << "a block is no key";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "Unsupported FlashElement class TInputBlock");
  }
}

TEST_F(KeyDirector, ATimerKeyNeedsExactlyOneBlockAndOpensTheTimerOnIt) {
  struct TRow {
    std::vector<int> Blocks;
    int Message;
  };
  for (const TRow& row : {TRow{{}, 1071}, TRow{{1, 2}, 1073}}) {
    SCOPED_TRACE(row.Message);
    TInputKey* key = KeyWith(kfTimer, row.Blocks);
    // Messages pile up over both rows, so each row checks that exactly one was added to the count
    // it started with.
    const int before = int(Messages().size());
    Director.ExecuteDialog_FunctionTimer(key);
    ASSERT_EQ(int(Messages().size()), before + 1);
    EXPECT_EQ(Messages().back(), row.Message);
    EXPECT_NE(Dialogs.ErrorDialogs().back().Text.find("Timer function"), std::string::npos);
  }
  EXPECT_EQ(DialogsRun, 0);

  TInputKey* key = KeyWith(kfTimer, {3});
  // Queued before the call, since the runner takes the next action at the moment the dialog opens.
  WhenBlockDialog<TfrmBlockTimer>([](TfrmBlockTimer* form) {
    form->teExpiryTime->Minutes()->setEditText("2");
    form->teExpiryTime->Seconds()->setEditText("5");
    form->teExpiryTime->Hours()->setEditText("0");
    form->rbToggle->setChecked(true);
    form->cmbExpiryFunction->setCurrentText("Ramp Off");
    form->btnOK->click();
  });
  Director.ExecuteDialog_FunctionTimer(key);
  EXPECT_EQ(DialogsRun, 1);
  // The time is held in seconds: 0 hours, 2 minutes and 5 seconds give 2 * 60 + 5 = 125.
  EXPECT_EQ(Block(3)->GetTimer(), 125);
  ASSERT_NE(Block(3)->GetTimerExpiryCommand(), nullptr);
  EXPECT_EQ(Block(3)->GetTimerExpiryCommand()->GetDescription(), "Ramp Off");
  EXPECT_EQ(key->GetMicroFunctionGroup()->GetGroupType(), kfgTimer_Toggle);
}

TEST_F(KeyDirector, TheSensorTimerLeavesTheTimerTypeAloneAndTakesTheFirstOfSeveralBlocks) {
  TInputKey* key = KeyWith(kfTimer, {});
  Director.ExecuteDialog_FunctionAdvancedTimer(key);
  // No block gives 1072 here, where the plain timer dialog gives 1071.
  EXPECT_EQ(Messages(), std::vector<int>{1072});

  key = KeyWith(kfTimer, {2, 4});
  // Kept to compare by pointer afterwards: ticking Toggle in the dialog must not replace the key's
  // group.
  TKeyMicroFunctionGroup* group = key->GetMicroFunctionGroup();
  // Starts as true so that the check below fails if the dialog is never shown.
  bool typeShown = true;
  WhenBlockDialog<TfrmBlockTimer>([&](TfrmBlockTimer* form) {
    typeShown = form->pnlSection1->isVisible();
    form->teExpiryTime->Seconds()->setEditText("30");
    form->rbToggle->setChecked(true);
    form->btnOK->click();
  });
  Director.ExecuteDialog_FunctionAdvancedTimer(key);
  EXPECT_FALSE(typeShown);
  EXPECT_EQ(key->GetMicroFunctionGroup(), group);
  // Only the seconds were typed, so the remainder is checked: 30 and 90 would both pass. Block 2
  // is the first of the key's two blocks.
  EXPECT_EQ(Block(2)->GetTimer() % 60, 30);
}

TEST_F(KeyDirector, ATriggerKeyOutsideTriggerControlIsRefusedAndNoLevelStores255) {
  // The unit is still on application 56 here, so the dialog is refused before it opens.
  TInputKey* key = KeyWith(kfTrigger1, {1});
  Director.ExecuteDialog_FunctionTrigger(key);
  EXPECT_EQ(Messages(), std::vector<int>{1074});
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Text,
            "The Trigger function requires the Unit Application to be set to Trigger Control.");
  EXPECT_EQ(DialogsRun, 0);

  Unit->SetApplicationObject(App(202));
  TKelvoGroup* trigger = Group(202, 7);
  TLevel* first = trigger->Levels->FindLevelByAddress(3, true);
  trigger->Levels->FindLevelByAddress(9, true)->TagName->SetAsString("Scene 9");
  Block(1)->SetGroup(trigger);
  // Level 3 is what the dialog must show on opening; picking "Scene 9", the name given to address
  // 9, must then replace it with 9.
  Block(1)->SetLightStoredLevel1(3);
  std::string shownGroup, shownLevel;
  WhenBlockDialog<TfrmBlockTrigger>([&](TfrmBlockTrigger* form) {
    shownGroup = form->edtTriggerGroup->text().toStdString();
    shownLevel = form->cmbLevel->currentText().toStdString();
    PickInCombo(form->cmbLevel, "Scene 9");
    form->btnOK->click();
  });
  Director.ExecuteDialog_FunctionTrigger(key);
  EXPECT_EQ(shownGroup, trigger->TagName->GetAsString());
  EXPECT_EQ(shownLevel, first->TagName->GetAsString());
  EXPECT_EQ(Block(1)->GetLightStoredLevel1(), 9);

  // The second trigger keeps its level in the second store; OK with no
  // action selector chosen stores 255 there.
  key->SetMacroFunctionTemplate(Template(kfTrigger2));
  key->ClearBlocks();
  key->AddBlockByNumber(1);
  // Starts at 200, an address this test gives no level on the group, so the dialog has no level to
  // show. It also differs from 255, so the stored value must come from OK.
  Block(1)->SetLightStoredLevel2(200);
  WhenBlockDialog<TfrmBlockTrigger>([](TfrmBlockTrigger* form) {
    EXPECT_EQ(form->GetValueLevel(), nullptr);
    form->btnOK->click();
  });
  Director.ExecuteDialog_FunctionTrigger(key);
  EXPECT_EQ(Block(1)->GetLightStoredLevel2(), 255);
  EXPECT_EQ(Block(1)->GetLightStoredLevel1(), 9);
}

TEST_F(KeyDirector, TheDimmerDialogSwitchesTheKeyBetweenToggleAndMemory) {
  TInputKey* key = KeyWith(kfDimmer, {1});
  // Sets the starting group explicitly, so that the change to Memory is a real one.
  key->SetMicroFunctionGroup(KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(kfgDimmer_Toggle));
  bool toggleShown = false;
  WhenBlockDialog<TfrmBlockDimmer>([&](TfrmBlockDimmer* form) {
    toggleShown = form->rbToggle->isChecked() && !form->rbMemory->isChecked();
    form->rbMemory->setChecked(true);
    form->btnOK->click();
  });
  // Goes through the general entry, which picks the dialog from the key's function; the cancelled
  // round below calls the dimmer dialog directly.
  Director.ExecuteDialog_FunctionDetails(key);
  EXPECT_TRUE(toggleShown);
  EXPECT_EQ(key->GetMicroFunctionGroup()->GetGroupType(), kfgDimmer_Memory);

  // Cancel changes nothing.
  WhenBlockDialog<TfrmBlockDimmer>([](TfrmBlockDimmer* form) {
    form->rbToggle->setChecked(true);
    form->btnCancel->click();
  });
  Director.ExecuteDialog_FunctionDimmer(key);
  EXPECT_EQ(key->GetMicroFunctionGroup()->GetGroupType(), kfgDimmer_Memory);
}

TEST_F(KeyDirector, ADetailDialogForAnotherFunctionIsAProgrammingError) {
  TInputKey* key = KeyWith(kfOn, {1});
  // The calls go through the base type, where the check of the key's function is made before a
  // dialog opens.
  TddKeyBASE& director = Director;
  const std::vector<std::pair<std::function<void()>, std::string>> rows = {
      {[&] { director.ExecuteDialog_FunctionDimmer(key); }, "Key is not set to a Dimmer function."},
      {[&] { director.ExecuteDialog_FunctionTimer(key); }, "Key is not set to a Timer function."},
      {[&] { director.ExecuteDialog_FunctionPreset(key); }, "Key is not set to a Preset function."},
      {[&] { director.ExecuteDialog_FunctionTrigger(key); }, "Key is not set to a Trigger function."}};
  for (const auto& [operation, text] : rows) {
    try {
      operation();
      ADD_FAILURE() << text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, text);
    }
  }
  // A null key fails an assertion, a different exception from the one for a wrong function.
  EXPECT_THROW(Director.ExecuteDialog_FunctionTimer(nullptr), EAssertionFailed);
  // A function without details opens nothing.
  Director.ExecuteDialog_FunctionDetails(key);
  // The errors above arrive as exceptions, so neither a message nor a dialog may have come up.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(DialogsRun, 0);
}

TEST_F(KeyDirector, APresetKeyStoresTheChosenLevelInItsOwnStoreOnlyOnOK) {
  TKelvoGroup* group = Group(56, 4);
  group->Levels->FindLevelByAddress(200, true)->TagName->SetAsString("Bright");
  TInputKey* key = KeyWith(kfPreset2, {2});
  Block(2)->SetGroup(group);
  // The two stores start with different values, 10 and 20, so a write to the wrong one would show.
  // A second preset key uses store 2.
  Block(2)->SetLightStoredLevel1(10);
  Block(2)->SetLightStoredLevel2(20);
  WhenBlockDialog<TfrmBlockPreset>([](TfrmBlockPreset* form) {
    PickInCombo(form->cmbLevel, "Bright");
    form->btnCancel->click();
  });
  Director.ExecuteDialog_FunctionDetails(key);
  EXPECT_EQ(Block(2)->GetLightStoredLevel2(), 20);

  WhenBlockDialog<TfrmBlockPreset>([](TfrmBlockPreset* form) {
    PickInCombo(form->cmbLevel, "Bright");
    form->btnOK->click();
  });
  Director.ExecuteDialog_FunctionDetails(key);
  EXPECT_EQ(Block(2)->GetLightStoredLevel2(), 200);
  EXPECT_EQ(Block(2)->GetLightStoredLevel1(), 10);

  key = KeyWith(kfPreset1, {});
  Director.ExecuteDialog_FunctionDetails(key);
  EXPECT_EQ(Messages(), std::vector<int>{1071});
  // The cancelled and the accepted dialog make two; the key without a block got message 1071
  // instead of a third.
  EXPECT_EQ(DialogsRun, 2);
}

TEST_F(KeyDirector, TheFaceplateShowsTheFrontRegisteredForTheUnitType) {
  TfrmKeyInputFaceplate faceplate;
  faceplate.SetGraphic("UnitFaces", "PAD4");
  EXPECT_FALSE(faceplate.imgGraphic->pixmap().isNull());
  // A fresh form, so the picture loaded above cannot affect the result. An unregistered unit type
  // leaves the image empty and does not throw.
  TfrmKeyInputFaceplate unknown;
  unknown.SetGraphic("UnitFaces", "NO-SUCH-UNIT");
  EXPECT_TRUE(unknown.imgGraphic->pixmap().isNull());
}
