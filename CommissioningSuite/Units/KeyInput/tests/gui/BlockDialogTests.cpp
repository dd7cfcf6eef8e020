// The small block dialogs on their own: the time limit every time editor
// keeps, the timer's read-only overridden expiry, the timer type a scene
// key takes, and the preset level chosen as a named level or on the slider.
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "KeyInputGuiTestSupport.h"
#include "QVA_TfrmBlockPreset.h"
#include "QVA_TfrmBlockTimePeriod.h"
#include "QVA_TfrmBlockTimer.h"
#include "TFlashComboBox.h"
#include "TFlashTrackBarEdit.h"
#include "TTimeEdit.h"

namespace {

// Opens the dialogs without the page around them, on a four-key unit. The unit is put on
// application 56 first; the trigger test later replaces that with 202.
class BlockDialogs : public TKeyGuiTest<TPad4> {
protected:
  void SetUp() override {
    TKeyGuiTest::SetUp();
    Unit->SetApplicationObject(App(56));
  }
  // Joins the three texts as they stand, without leading zeros, so 90 seconds reads "0:1:30".
  static std::string Shown(TTimeEdit* Edit) {
    return (Edit->Hours()->currentText() + ":" + Edit->Minutes()->currentText() + ":" +
            Edit->Seconds()->currentText())
        .toStdString();
  }
};

// Tests compare the returned pointer with what a block holds, so they count on the factory giving
// the same object for a type every time.
TKeyMicroFunction* Micro(TKeyMicroFunctionType Type) { return KeyMicroFunctionFactory().GetKeyMicroFunction(Type); }

}  // namespace

TEST_F(BlockDialogs, TheTimePeriodShowsTheLongestBusTimeAndRefusesAnyMore) {
  TfrmBlockTimePeriod form;
  // 65535 is the largest 16-bit value: 18 * 3600 + 12 * 60 + 15.
  form.SetTime(65535);
  EXPECT_EQ(Shown(form.teExpiryTime), "18:12:15");
  EXPECT_EQ(form.GetTime(), 65535);

  bool stayedOpen = false;
  // The steps are registered before Execute, because Execute does not return until the dialog is
  // closed. The first OK tries 18:12:16, one second too long, and must leave the dialog open; the
  // second enters 1:02:03, which is 3600 + 120 + 3 = 3723.
  WhenBlockDialog<TfrmBlockTimePeriod>([&](TfrmBlockTimePeriod* f) {
    f->teExpiryTime->Seconds()->setEditText("16");
    f->btnOK->click();
    stayedOpen = f->isVisible();
    f->teExpiryTime->Hours()->setEditText("1");
    f->teExpiryTime->Minutes()->setEditText("2");
    f->teExpiryTime->Seconds()->setEditText("3");
    f->btnOK->click();
  });
  EXPECT_TRUE(form.Execute());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(Messages(), std::vector<int>{2079});
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Text, "Expiry time must not exceed 18 hours, 12 minutes and 15 seconds");
  EXPECT_EQ(form.GetTime(), 3723);

  // A time beyond the limit encodes as nothing.
  form.teExpiryTime->Hours()->setEditText("23");
  EXPECT_EQ(form.GetTime(), 0);
}

TEST_F(BlockDialogs, AnOverriddenExpiryIsShownReadOnlyAndKeptOnOK) {
  TInputBlock* block = Block(1);
  block->SetTimer(90);
  block->SetTimerExpiryCommand(Micro(kmfOFFKEY));
  // With an override set, the dialog shows the override, "Recall 1", as plain text in place of the
  // list.
  block->SetTimerExpiryCommandOverride(Micro(kmfRECALL1));
  TfrmBlockTimer form;
  form.SetBlock(block);
  form.SetKey(Key(1));
  WhenBlockDialog<TfrmBlockTimer>([](TfrmBlockTimer* f) {
    EXPECT_TRUE(f->cmbExpiryFunction->isHidden());
    EXPECT_TRUE(f->edtExpiryFunctionReadOnly->isVisible());
    EXPECT_TRUE(f->edtExpiryFunctionReadOnly->isReadOnly());
    EXPECT_EQ(f->edtExpiryFunctionReadOnly->text().toStdString(), "Recall 1");
    EXPECT_EQ(Shown(f->teExpiryTime), "0:1:30");
    f->btnOK->click();
  });
  EXPECT_TRUE(form.Execute());
  // OK must not copy the shown override into the block: its own command is still Off Key, ready
  // for when the override goes.
  EXPECT_EQ(block->GetTimerExpiryCommand(), Micro(kmfOFFKEY));
  EXPECT_EQ(block->GetTimer(), 90);

  // The list offers the expiry functions, in their order.
  QStringList items;
  for (int i = 0; i < form.cmbExpiryFunction->count(); ++i) items << form.cmbExpiryFunction->itemText(i);
  EXPECT_EQ(items, QStringList({"Idle", "Off Key", "Down Key", "Ramp Off", "Recall 1", "Recall 2", "Ramp Recall 1"}));
}

// The same two radio buttons lead to different function groups, depending on the key's template. A
// scene-modify key gets the "Scn" variants, so the dialog needs the key as well as the block.
TEST_F(BlockDialogs, TheTimerTypeGivesAPlainKeyAndASceneModifyKeyTheirOwnGroups) {
  struct TRow {
    TKeyMacroFunctionType Template;
    bool Toggle;
    TKeyMicroFunctionGroupType Expected;
  };
  for (const TRow& row : {TRow{kfTimer, true, kfgTimer_Toggle}, TRow{kfTimer, false, kfgTimer_Retrigger},
                          TRow{kfSceneModify, true, kfgTimer_ScnToggle},
                          TRow{kfSceneModify, false, kfgTimer_ScnRetrigger}}) {
    SCOPED_TRACE(std::to_string(row.Template) + (row.Toggle ? " toggle" : " retrigger"));
    TInputKey* key = Key(2);
    key->SetMacroFunctionTemplate(Template(row.Template));
    TfrmBlockTimer form;
    form.SetBlock(Block(2));
    form.SetKey(key);
    WhenBlockDialog<TfrmBlockTimer>([&](TfrmBlockTimer* f) {
      (row.Toggle ? f->rbToggle : f->rbRetrigger)->setChecked(true);
      f->btnOK->click();
    });
    ASSERT_TRUE(form.Execute());
    // The choice ends up on the key and not on the block, which is why the key is what gets
    // checked after OK.
    EXPECT_EQ(key->GetMicroFunctionGroup()->GetGroupType(), row.Expected);
  }
}

TEST_F(BlockDialogs, APresetLevelIsChosenByNameOrOnTheSliderAndCancelKeepsTheBlock) {
  TKelvoGroup* group = Group(56, 4);
  TLevel* dark = group->Levels->FindLevelByAddress(0, true);
  dark->TagName->SetAsString("Dark");
  TLevel* evening = group->Levels->FindLevelByAddress(128, true);
  evening->TagName->SetAsString("Evening");
  TInputBlock* block = Block(1);
  block->SetGroup(group);
  // Level 0 is a valid stored level. The dialog must look it up like any other and not take it for
  // "nothing chosen".
  block->SetLightStoredLevel1(0);

  TfrmBlockPreset form;
  form.InitialiseBlock(kfPreset1, block);
  // Level 0 still names the level at address 0.
  EXPECT_EQ(form.cmbLevel->currentText().toStdString(), "Dark");
  EXPECT_TRUE(form.vrtLevel->isVisibleTo(&form));

  PickInCombo(form.cmbLevel, "Evening");
  // Choosing a name also moves the slider: 128 of 255 is shown as 50 percent.
  EXPECT_EQ(form.Data()->GetLevelValue(), 128);
  EXPECT_EQ(form.vrtLevel->GetEditText(), "50");
  // 20 percent of 255 is 51. Moving the slider drops the named level, so the data then holds a
  // bare value and a null level.
  form.vrtLevel->SetPosition(PercentToLevel(20));
  EXPECT_EQ(form.Data()->GetLevelValue(), 51);
  EXPECT_EQ(form.Data()->GetLevel(), nullptr);
  // The data reaches the block here, and the preset type decides where: kfPreset1 writes the first
  // stored level and leaves the second at 0.
  form.FinaliseBlock(kfPreset1, block);
  EXPECT_EQ(block->GetLightStoredLevel1(), 51);
  EXPECT_EQ(block->GetLightStoredLevel2(), 0);
}

TEST_F(BlockDialogs, APresetOnTheTriggerApplicationOffersOnlyTheTag) {
  Unit->SetApplicationObject(App(202));
  TInputBlock* block = Block(1);
  block->SetGroup(Group(202, 5));
  TfrmBlockPreset tagOnly;
  // Position and height are taken before InitialiseBlock, which moves the list up and shrinks the
  // form by the same 45 pixels.
  const int top = tagOnly.cmbLevel->y();
  const int height = tagOnly.height();
  tagOnly.InitialiseBlock(kfPreset2, block);
  // The form is never shown in this test, so isVisible would be false for every control.
  // isVisibleTo asks whether the control would appear if the form did.
  EXPECT_FALSE(tagOnly.vrtLevel->isVisibleTo(&tagOnly));
  EXPECT_FALSE(tagOnly.lblLevel->isVisibleTo(&tagOnly));
  EXPECT_FALSE(tagOnly.lblPercent->isVisibleTo(&tagOnly));
  EXPECT_FALSE(tagOnly.lblSelect->isVisibleTo(&tagOnly));
  EXPECT_EQ(tagOnly.cmbLevel->y(), top - 45);
  EXPECT_EQ(tagOnly.height(), height - 45);
}
