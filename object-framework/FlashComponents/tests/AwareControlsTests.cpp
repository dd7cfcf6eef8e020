/*
 * Checks the toolbox helpers and the attribute-aware controls against real attributes of a test
 * object. The binding tests go through the whole cycle: bind, change the attribute, watch the
 * control, edit the control, and write back. Focus is not simulated; DoExit or ReturnDataToField
 * is called directly, and the combo tests call LoadItems so that no popup has to open.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "../../tests/FrameworkTestSupport.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TGuiController.h"
#include "QtTestEnvironment.h"
#include "TQVAAwareCheckbox.h"
#include "TQVAAwareEdit.h"
#include "TQVACombo.h"
#include "TQVAToolbox.h"

namespace {

// Gives each test a fresh workspace, studio and owner object. The members are initialized in the
// order written, so the workspace exists before the studio and the owner that receive its address.
class AwareControlsTest : public ::testing::Test {
protected:
  TTestWorkSpace ws;
  TTestStudio studio{&ws};
  TTestObject* owner = NewFlash<TTestObject>(&ws, "Owner");
  // Runs after the test body's local controls are gone and before the fixture's members are
  // destroyed, so the owner is freed while its workspace still exists.
  void TearDown() override { owner->Free(); }
};

// Listed objects with a Code attribute after their Name.
TTestObject* AddItem(TTestObject* Owner, TTestWorkSpace* WS, const std::string& Name, const std::string& Code) {
  auto* o = NewFlash<TTestObject>(WS, Name);
  (new TStringAttribute(o->GetAttributeManager(), "Code"))->SetAsString(Code);
  // The tests use this same collection as the combo's ItemSource, so the order of the AddItem
  // calls gives the item indexes.
  Owner->Items->Append(o);
  return o;
}

}  // namespace

TEST(TQVAToolbox, AlignComboWithStringIgnoresBlanksAndLetterCase) {
  QComboBox combo;
  combo.addItems({"Lighting", " Trigger Control ", "Telephony"});
  combo.setCurrentIndex(0);
  TQVAVCLFunctions& f = *QVAToolbox().ControlFunctions;
  f.AlignComboWithString("  trigger control", &combo);
  EXPECT_EQ(combo.currentIndex(), 1);
  f.AlignComboWithString("Heating", &combo);
  // Without a match the earlier selection stays at 1.
  EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(TQVAToolbox, LockFormByControlsReachesOnlyDirectChildren) {
  QWidget form;
  auto* edit = new QLineEdit(&form);
  auto* panel = new QWidget(&form);
  auto* inner = new QLineEdit(panel);
  QVAToolbox().ControlFunctions->LockFormByControls(&form);
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_FALSE(panel->isEnabled());
  // Qt sets this flag only on a widget disabled by its own setEnabled call. The inner edit is
  // disabled merely through its panel, so isEnabled would not tell the two cases apart.
  EXPECT_TRUE(inner->testAttribute(Qt::WA_ForceDisabled) == false);  // its own flag untouched
  QVAToolbox().ControlFunctions->UnLockFormByControls(&form);
  EXPECT_TRUE(edit->isEnabled());
  // Enabling the panel is enough to bring the inner edit back, as it was never disabled by itself.
  EXPECT_TRUE(inner->isEnabled());
}

TEST(TQVAToolbox, ErrorIsAModalBoxWithOneOkButton) {
  TScriptedDialogService dialogs;
  // Puts the scripted service in place before Error runs, so the request is recorded and can be
  // inspected.
  TDialogServiceScope scope(dialogs);
  QVAToolbox().DialogFunctions->Error("Bad address", 4711);
  ASSERT_EQ(dialogs.MessageBoxes().size(), 1u);
  const auto box = dialogs.MessageBoxes()[0];
  EXPECT_EQ(box.Text, "Bad address");
  EXPECT_EQ(box.Buttons, (TMsgDlgButtons{mbOK}));
  EXPECT_EQ(box.HelpContext, 4711);
  EXPECT_NE(QVAToolbox().DialogFunctions->OpenDialog(), nullptr);
}

TEST_F(AwareControlsTest, EditFollowsItsAttributeAndEmptiesWhenItGoes) {
  auto* a = new TStringAttribute(owner->GetAttributeManager(), "Description", "The unit's description");
  a->SetAsString("Hall");
  TQVAAwareEdit edit;
  edit.AutoDisable = true;
  edit.SetAttribute(a);
  EXPECT_TRUE(edit.isEnabled());
  EXPECT_EQ(edit.text(), "Hall");
  EXPECT_EQ(edit.toolTip(), "The unit's description");

  a->SetAsString("Lobby");
  // With no GUI lock held, even the deferred edit has refreshed by the time SetAsString returns;
  // no event loop is needed.
  EXPECT_EQ(edit.text(), "Lobby");
  {
    // While the GUI is locked the refresh waits for the release.
    TGuiLock lock;
    a->SetAsString("Stairs");
    EXPECT_EQ(edit.text(), "Lobby");
  }
  // The lock went out of scope with the block above, and its release ran the waiting refresh.
  EXPECT_EQ(edit.text(), "Stairs");

  // The attribute leaves its manager before it is freed. Its destroy notice then makes the edit
  // bind null, which empties text and tooltip and, through AutoDisable, disables the control.
  owner->GetAttributeManager()->Extract(a);
  a->Free();
  EXPECT_EQ(edit.GetAttribute(), nullptr);
  EXPECT_EQ(edit.text(), "");
  EXPECT_EQ(edit.toolTip(), "");
  EXPECT_FALSE(edit.isEnabled());
}

TEST_F(AwareControlsTest, EditShowsTheDefaultTextOfAReferencedObject) {
  auto* target = NewFlash<TTestObject>(&ws, "Kitchen");
  auto* ref = new TObjectReferenceAttribute(owner->GetAttributeManager(), "Room");
  ref->SetFlashObject(target);
  TQVAAwareEdit edit;
  edit.SetAttribute(ref);
  // The text comes from the referenced object, whose string form is its name here, and not from
  // the reference attribute.
  EXPECT_EQ(edit.text(), "Kitchen");
  // The reference lets go of its target before the target is freed, so it does not point to a dead
  // object.
  ref->SetFlashObject(nullptr);
  target->Free();
}

TEST_F(AwareControlsTest, RefusedTextIsPutBackAndTheErrorReachesTheCaller) {
  auto* a = new TIntegerAttribute(owner->GetAttributeManager(), "Level");
  a->SetMax(10);
  a->SetMin(0);
  a->SetAsInteger(5);
  TQVAAwareEdit edit;
  edit.AutoUpdateFlashAttribute = true;
  edit.SetAttribute(a);
  edit.setText("11");
  // 11 is above the maximum of 10, so the attribute refuses it; the edit puts 5 back and rethrows.
  EXPECT_THROW(edit.DoExit(), EFlashAttributeValidationException);
  EXPECT_EQ(edit.text(), "5");
  EXPECT_EQ(a->AsInteger(), 5);

  edit.setText("7");
  edit.DoExit();
  EXPECT_EQ(a->AsInteger(), 7);

  // Without the option the text stays as typed, but the error still comes.
  edit.AutoUpdateFlashAttribute = false;
  edit.setText("12");
  EXPECT_THROW(edit.ReturnDataToField(), EFlashAttributeValidationException);
  EXPECT_EQ(edit.text(), "12");

  // A read-only edit never writes back on exit.
  edit.AutoUpdateFlashAttribute = true;
  edit.setReadOnly(true);
  edit.setText("3");
  // The typed 3 lies within the range, so only the read-only check keeps the attribute at 7.
  edit.DoExit();
  EXPECT_EQ(a->AsInteger(), 7);
}

TEST_F(AwareControlsTest, CheckboxFollowsAtOnceAndWritesBackOnExit) {
  auto* a = new TBooleanAttribute(owner->GetAttributeManager(), "Enabled");
  TQVAAwareCheckbox box;
  box.AutoUpdateFlashAttribute = true;
  box.SetAttribute(a);
  EXPECT_FALSE(box.isChecked());
  {
    TGuiLock lock;  // the check box does not wait for the lock
    a->SetAsBoolean(true);
    EXPECT_TRUE(box.isChecked());
  }
  // Changes the control alone; the attribute stays true until DoExit writes the state back.
  box.setChecked(false);
  box.DoExit();
  EXPECT_FALSE(a->AsBoolean());
}

TEST_F(AwareControlsTest, ComboSelectsAndWritesBackByItemAttribute) {
  AddItem(owner, &ws, "Lighting", "56");
  AddItem(owner, &ws, "Trigger", "202");
  auto* bound = new TStringAttribute(owner->GetAttributeManager(), "Application");
  bound->SetAsString("202");

  TQVACombo combo;
  // The object name is part of the error text expected at the end of this test.
  combo.setObjectName("cmbApplication");
  combo.ItemSource = owner->Items;
  combo.ItemAttributeName = "Code";
  combo.SetAttribute(bound);
  // Binding found no items, so the refresh returned without choosing one.
  EXPECT_EQ(combo.count(), 0);  // the list fills when it opens
  combo.LoadItems();
  // LoadItems only fills the list. This call finds Code on the first item, compares that attribute
  // on each item with 202, and selects index 1.
  combo.GetValueFromAttribute();
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentText(), "Trigger");

  combo.setCurrentIndex(0);
  combo.AutoUpdateFlashAttribute = true;
  combo.DoExit();
  // Item 0 is Lighting, whose Code is 56; the code is written back, not the displayed name.
  EXPECT_EQ(bound->GetAsString(), "56");

  // No listed object has this attribute, so the search through the picked item's attributes runs
  // out and ReturnDataToField throws.
  combo.ItemAttributeName = "Colour";
  try {
    combo.ReturnDataToField();
    // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
    FAIL() << "no error";
  } catch (const EQVACombo& e) {
    EXPECT_EQ(e.Message,
              "Returning value to field, failed to find Colour in Foundation Objects loaded in cmbApplication");
  }
}

TEST_F(AwareControlsTest, ComboWithoutItemAttributeNameBindsTheObjectItself) {
  AddItem(owner, &ws, "Lighting", "56");
  TTestObject* trigger = AddItem(owner, &ws, "Trigger", "202");
  auto* ref = new TObjectReferenceAttribute(owner->GetAttributeManager(), "Application");
  ref->SetFlashObject(trigger);

  TQVACombo combo;
  combo.ItemSource = owner->Items;
  combo.SetAttribute(ref);
  combo.LoadItems();
  combo.GetValueFromAttribute();
  // The held object is compared by pointer with each item's object, and Trigger was added second.
  EXPECT_EQ(combo.currentIndex(), 1);
  EXPECT_EQ(combo.AttributeValueAsString(), "Trigger");

  combo.setCurrentIndex(0);
  combo.ReturnDataToField();
  EXPECT_EQ(ref->GetFlashObject(), combo.ItemObject(0));
  // Clears the reference so that it holds none of the listed objects when TearDown frees the
  // owner.
  ref->SetFlashObject(nullptr);
}

TEST_F(AwareControlsTest, WriteBackOnlyControlsSetTheirValue) {
  auto* real = new TFloatAttribute(owner->GetAttributeManager(), "Gain");
  auto* integer = new TIntegerAttribute(owner->GetAttributeManager(), "Count");
  auto* date = new TDateAttribute(owner->GetAttributeManager(), "When");
  auto* memo = new TStringAttribute(owner->GetAttributeManager(), "Notes");

  TQVAAwareRealEdit realEdit;
  realEdit.SetValue(2.5);
  realEdit.ReturnDataToField();  // no attribute: nothing
  realEdit.Attribute = real;
  realEdit.ReturnDataToField();
  EXPECT_DOUBLE_EQ(real->asFloat(), 2.5);

  TQVAAwareIntegerEdit intEdit;
  intEdit.Attribute = integer;
  intEdit.SetValue(42);
  intEdit.ReturnDataToField();
  EXPECT_EQ(integer->AsInteger(), 42);

  TQVAAwareDateTimePicker picker;
  picker.Attribute = date;
  // Two days after 30 December 1899, at noon: 2 whole days and half a day make the 2.5 expected
  // below.
  picker.setDateTime(QDateTime(QDate(1900, 1, 1), QTime(12, 0)));
  picker.ReturnDataToField();
  EXPECT_DOUBLE_EQ(date->AsDate(), 2.5);

  TQVAAwareMemo notes;
  notes.Attribute = memo;
  notes.setPlainText("line 1\nline 2");
  notes.ReturnDataToField();
  // The line break has to survive the trip from the memo's plain text into the attribute.
  EXPECT_EQ(memo->GetAsString(), "line 1\nline 2");
}
