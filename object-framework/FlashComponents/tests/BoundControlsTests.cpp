// Bound controls, used as a user would: keys, clicks and focus changes on
// controls bound to a small model through an object link.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

#include "BoundControlsTestModel.h"
#include "QVA_FlashGUI.h"
#include "QVA_FlashWorkSpaces.h"
#include "QtTestEnvironment.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashListBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTableGridController.h"
#include "TFlashTrackBar.h"
#include "TFlashTrackBarEdit.h"
#include "TFlashVRCheckLED.h"
#include "TFlashVrBitmapCaptionButton.h"
#include "TTrackBarEx.h"

namespace {

// The members are built in the order they stand, and later ones need earlier ones: Room is made in
// Space, Link takes Form, and Other is a child of Host's window. A typical test makes a control
// with Make, binds it to Link and an attribute's name, drives it with Enter, keys or clicks and
// Leave, and compares it with the model.
class BoundControls : public ::testing::Test {
protected:
  void SetUp() override {
    Room->Name->SetAsString("Kitchen");
    Link->SetFlashObject(Room);
    Other->setObjectName("edtOther");
    // Placed below the controls under test, so it takes no click meant for them: the mode group,
    // for instance, is moved to 120 and made 120 high, which ends at 240.
    Other->move(0, 250);
    Other->show();
  }
  void TearDown() override {
    // Controls first, then the link, then the model, as a closing dialog does.
    delete Host.Window;
    Host.Window = nullptr;
    delete Link;
    // The fixture frees the rooms, so a test must not free one itself. The loop walks the vector,
    // which freeing a room leaves alone.
    for (TRoom* r : Rooms) r->Free();
    Room->Free();
  }
  // The new control belongs to the window, which deletes it in TearDown. Pending events are
  // handled before it is returned, so it is shown and laid out by the time a test sends it input.
  template <class C>
  C* Make(const char* Name) {
    auto* c = new C(Host.Window);
    c->setObjectName(Name);
    c->show();
    QApplication::processEvents();
    return c;
  }
  // Focus on the control, then away from it.
  void Enter(QWidget* W) {
    W->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // The focus going to Other is what makes a control in umExit mode write its value.
  void Leave() {
    Other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }
  // On its indicator: a radio button takes clicks on its mark and caption only.
  void ClickRadio(QWidget* Button) { QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(6, Button->height() / 2)); }
  // The room gets its name before it joins the list, so a bound control sees it named from the
  // start. Rooms and the model's list grow together, so Rooms[i] is the room of item i.
  TRoom* AddRoom(const std::string& Name) {
    auto* r = NewFlash<TRoom>(&Space);
    r->Name->SetAsString(Name);
    Rooms.push_back(r);
    Room->Rooms->Append(r);
    return r;
  }

  TTestWindow Host;
  TFlashMemoryWorkSpace Space;
  TRoom* Room = NewFlash<TRoom>(&Space);
  std::vector<TRoom*> Rooms;
  TComponent Form;
  TFlashObjectLink* Link = new TFlashObjectLink(&Form);
  QLineEdit* Other = new QLineEdit(Host.Window);
};

TEST_F(BoundControls, TrackBarShowsALevelAsAPercentageAndWritesTheLevelWhenLeft) {
  Room->Level->SetAsInteger(255);
  auto* bar = Make<TFlashTrackBar>("tbrLevel");
  PrepareFlashTrackBar(bar, Link, "Level", "", false, umExit);
  EXPECT_EQ(bar->GetPosition(), 100);
  EXPECT_TRUE(bar->isEnabled());

  Enter(bar);
  // The bar counts in percent here: 255 of 255 is 100, and fifty steps down give 50. Written back,
  // 50 percent of 255 is 127.5, and the fraction is dropped to give 127.
  for (int i = 0; i < 50; ++i) QTest::keyClick(bar, Qt::Key_Left);
  EXPECT_EQ(bar->GetPosition(), 50);
  EXPECT_EQ(Room->Level->AsInteger(), 255);  // not before the bar is left
  Leave();
  EXPECT_EQ(Room->Level->AsInteger(), 127);

  // The model's changes move the bar and write nothing back.
  Room->Level->SetAsInteger(0);
  EXPECT_EQ(bar->GetPosition(), 0);
  Enter(bar);
  Leave();
  EXPECT_EQ(Room->Level->AsInteger(), 0);
}

TEST_F(BoundControls, TrackBarWithRawValuesAndItsArrowKeys) {
  Room->Level->SetAsInteger(200);
  auto* bar = Make<TFlashTrackBar>("tbrRaw");
  // Set before binding, so the first value shown is already taken as it is: 200 stands at 200,
  // where the percentage form would show 78.
  bar->UseRawValues = true;
  bar->SetMaxValue(255);
  PrepareFlashTrackBar(bar, Link, "Level", "", false, umChange);
  EXPECT_EQ(bar->GetPosition(), 200);
  Enter(bar);
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(Room->Level->AsInteger(), 201);  // umChange: at once
  QTest::keyClick(bar, Qt::Key_End);
  EXPECT_EQ(Room->Level->AsInteger(), 255);
  QTest::keyClick(bar, Qt::Key_A);  // other keys do nothing
  EXPECT_EQ(bar->GetPosition(), 255);
  QTest::keyClick(bar, Qt::Key_Down);  // Down moves on to the next control
  EXPECT_FALSE(bar->hasFocus());
}

// The LED works the opposite way to a check box: 0 in the model is lit, while 1 and also 3 are
// unlit. A click on the lit LED turns it off and so gives 1, and a second click brings back 0.
TEST_F(BoundControls, CheckLedIsLitForZeroAndAClickWritesOne) {
  Room->Lamp->SetAsInteger(0);
  auto* led = Make<TFlashVRCheckLED>("ledLamp");
  // As a form sets the controller's properties before it is loaded.
  led->GetFlashController()->SetRootLink(Link);
  led->GetFlashController()->SetExpression("Lamp");
  led->Loaded();
  EXPECT_TRUE(led->GetChecked());

  QTest::mouseClick(led, Qt::LeftButton);
  EXPECT_FALSE(led->GetChecked());
  Leave();
  EXPECT_EQ(Room->Lamp->GetAsString(), "1");

  QTest::mouseClick(led, Qt::LeftButton);
  Leave();
  EXPECT_EQ(Room->Lamp->GetAsString(), "0");

  Room->Lamp->SetAsInteger(3);
  EXPECT_FALSE(led->GetChecked());
  led->GetFlashController()->SetExpression("Partner.Lamp");  // names nothing
  EXPECT_FALSE(led->isEnabled());
}

TEST_F(BoundControls, CheckLedWithAutoDisableIgnoresClicksWhileNothingIsBound) {
  auto* led = Make<TFlashVRCheckLED>("ledNothing");
  led->AutoDisable = true;
  led->GetFlashController()->SetRootLink(Link);
  led->GetFlashController()->SetExpression("Partner.Lamp");
  led->Loaded();
  const bool before = led->GetChecked();
  // A disabled widget gets no mouse clicks from Qt, so without this line the test would not show
  // that the control itself ignores the click.
  led->setEnabled(true);  // even when enabled by the form
  QTest::mouseClick(led, Qt::LeftButton);
  EXPECT_EQ(led->GetChecked(), before);
}

TEST_F(BoundControls, EditWritesAsItsUpdateModeSays) {
  const struct {
    TFlashControllerUpdateMode mode;
    const char* whileTyping;
    const char* afterLeaving;
  } cases[] = {
      {umChange, "Hall", "Hall"},
      {umExit, "Kitchen", "Hall"},
      {umManual, "Kitchen", "Kitchen"},
  };
  for (const auto& c : cases) {
    Room->Name->SetAsString("Kitchen");
    auto* edit = Make<TFlashEdit>("edtName");
    PrepareFlashEdit(edit, Link, "Name", "", false, c.mode);
    EXPECT_EQ(edit->text(), "Kitchen");
    Enter(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "Hall");
    EXPECT_EQ(Room->Name->GetAsString(), c.whileTyping) << int(c.mode);
    Leave();
    EXPECT_EQ(Room->Name->GetAsString(), c.afterLeaving) << int(c.mode);
    edit->GetFlashController()->Apply();
    EXPECT_EQ(Room->Name->GetAsString(), "Hall") << int(c.mode);
    // An edit left over from this pass would still be bound to the name and would follow or write
    // it in the next one.
    delete edit;
  }
}

TEST_F(BoundControls, EditFollowsTheModelAndItsBindingState) {
  auto* edit = Make<TFlashEdit>("edtPartner");
  edit->AutoDisable = true;
  edit->GetFlashController()->SetRootLink(Link);
  edit->GetFlashController()->SetExpression("Partner.Name");
  edit->GetFlashController()->SetNilRepresentation("<none>");
  edit->Loaded();
  EXPECT_FALSE(edit->isEnabled());  // names nothing
  EXPECT_EQ(edit->text(), "<none>");

  TRoom* hall = AddRoom("Hall");
  // The limit is set before the room becomes the partner, and the edit takes it over when it
  // binds: of the twelve letters of Conservatory the first eight stay, Conserva.
  hall->Name->MaxLength = 8;
  Room->Partner->SetFlashObject(hall);
  EXPECT_TRUE(edit->isEnabled());
  EXPECT_EQ(edit->text(), "Hall");
  EXPECT_EQ(edit->maxLength(), 8);
  Enter(edit);
  edit->selectAll();
  QTest::keyClicks(edit, "Conservatory");
  EXPECT_EQ(edit->text(), "Conserva");
  Leave();
  EXPECT_EQ(hall->Name->GetAsString(), "Conserva");

  hall->Name->SetAsString("Porch");
  EXPECT_EQ(edit->text(), "Porch");
  Room->Partner->SetFlashObject(nullptr);  // a nil element disables
  EXPECT_FALSE(edit->isEnabled());
  EXPECT_EQ(edit->text(), "<none>");
}

TEST_F(BoundControls, AnEditTheModelRefusesShowsTheModelsValueAgain) {
  Room->Delay->SetAsInteger(4);
  auto* edit = Make<TFlashEdit>("edtDelay");
  PrepareFlashEdit(edit, Link, "Delay", "", false, umExit);
  Enter(edit);
  edit->selectAll();
  // Delay takes at most 10, so 25 is refused on leaving and the edit returns to 4. Modified has to
  // be cleared with it, or the refused text would still count as a pending change.
  QTest::keyClicks(edit, "25");
  Leave();  // the refusal stops in the control
  EXPECT_EQ(Room->Delay->AsInteger(), 4);
  EXPECT_EQ(edit->text(), "4");
  EXPECT_FALSE(edit->GetFlashController()->GetModified());
}

TEST_F(BoundControls, ReadOnlyEditNeverWrites) {
  auto* edit = Make<TFlashEdit>("edtReadOnly");
  PrepareFlashEdit(edit, Link, "Name", "", false, umChange);
  edit->SetReadOnly(true);
  Enter(edit);
  QTest::keyClicks(edit, "x");
  edit->GetFlashController()->ReadOnly = false;  // what was typed stays unsent
  // With the controller free to write again, Apply would send a pending change if the read-only
  // edit had recorded one.
  edit->GetFlashController()->Apply();
  Leave();
  EXPECT_EQ(Room->Name->GetAsString(), "Kitchen");
}

TEST_F(BoundControls, CheckBoxWritesEachToggleAndShowsTheModelWithoutEcho) {
  auto* box = Make<TFlashCheckBox>("chkLit");
  PrepareFlashCheckbox(box, Link, "Lit", "", false, umChange);
  EXPECT_FALSE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_TRUE(Room->Lit->AsBoolean());
  EXPECT_EQ(Room->Lit->GetAsString(), "Yes");

  Room->Lit->SetAsString("no");
  EXPECT_FALSE(box->isChecked());
  EXPECT_FALSE(box->GetFlashController()->GetModified());  // no echo

  // The model is true before the controller is switched off, so the empty box can only come from
  // the inactive state. The tick returning afterwards shows that clearing the box did not write
  // false.
  Room->Lit->SetAsBoolean(true);
  box->GetFlashController()->SetActive(false);  // inactive: unchecked
  EXPECT_FALSE(box->isChecked());
  box->GetFlashController()->SetActive(true);
  EXPECT_TRUE(box->isChecked());

  PrepareFlashCheckbox(box, Link, "Partner.Lit", "", false, umChange);
  EXPECT_FALSE(box->isEnabled());
}

TEST_F(BoundControls, TrackBarEditWritesItsTextOrItsPosition) {
  Room->Level->SetAsInteger(30);
  auto* both = Make<TFlashTrackBarEdit>("tbeLevel");
  // With FlashPosition the value travels as the bar's position and is not scaled: 30 shows as 30,
  // and 75 typed into the edit moves the bar to 75 and is written as 75.
  both->FlashPosition = true;
  PrepareFlashTrackBarEdit(both, Link, "Level", "", false, umExit);
  EXPECT_EQ(both->GetPosition(), 30);
  EXPECT_EQ(both->GetEditText(), "30");
  // The focus sits in the edit inside the control, so leaving that child has to count as leaving
  // the whole control for umExit to write.
  Enter(both->Edit());
  both->Edit()->selectAll();
  QTest::keyClicks(both->Edit(), "75");
  EXPECT_EQ(both->GetPosition(), 75);
  Leave();
  EXPECT_EQ(Room->Level->AsInteger(), 75);

  // Nothing bound: disabled, and a disabled control's controller writes nothing.
  PrepareFlashTrackBarEdit(both, Link, "Partner.Level", "", false, umExit);
  EXPECT_FALSE(both->GetEnabled());
  EXPECT_TRUE(both->GetFlashController()->ReadOnly);
}

TEST_F(BoundControls, RadioGroupOnTheFormsItemsWritesTheButtonNumber) {
  Room->Level->SetAsInteger(2);
  auto* group = Make<TFlashRadioGroup>("rgpLevel");
  // Items count from 0 and keep their numbers when one is left out. Excluding 1 drops Low, so
  // three buttons remain as 0, 2 and 3, Button(1) is null and a Level of 3 means High.
  group->SetItems({"None", "Low", "Mid", "High"});
  group->SetExcludeIndexes("1");
  PrepareFlashRadioGroupSimple(group, Link, "Level", "", false, umExit);
  group->resize(200, 120);
  QApplication::processEvents();
  EXPECT_EQ(group->ButtonCount(), 3);
  EXPECT_EQ(group->Button(1), nullptr);
  ASSERT_NE(group->Button(3), nullptr);
  EXPECT_EQ(group->Button(3)->text(), "High");  // numbers are not shifted by exclusions
  EXPECT_EQ(group->GetItemIndex(), 2);

  ClickRadio(group->Button(3));
  EXPECT_EQ(Room->Level->AsInteger(), 2);  // umExit
  EXPECT_EQ(group->GetItemIndex(), 3);
  Leave();
  EXPECT_EQ(Room->Level->AsInteger(), 3);

  Room->Level->SetAsInteger(0);
  EXPECT_EQ(group->GetItemIndex(), 0);
}

TEST_F(BoundControls, RadioGroupSetsBooleansAndEnumerationsAtOnce) {
  Room->Lit->SetAsBoolean(true);
  auto* lit = Make<TFlashRadioGroup>("rgpLit");
  lit->SetItems({"On", "Off"});
  // Inverse maps true to button 0 and false to button 1, which suits the order On, Off. Without it
  // false is 0, so after the click on Off the same model value moves from button 1 to button 0.
  lit->SetBooleanInverse(true);
  PrepareFlashRadioGroupSimple(lit, Link, "Lit", "", false, umExit);
  lit->resize(200, 100);
  QApplication::processEvents();
  EXPECT_EQ(lit->GetItemIndex(), 0);  // inverse: true is button 0
  // umExit holds back a plain number, as in the test above, but a boolean or an enumeration is
  // written by the click itself.
  ClickRadio(lit->Button(1));
  EXPECT_FALSE(Room->Lit->AsBoolean());  // without leaving the group
  lit->SetBooleanInverse(false);
  EXPECT_EQ(lit->GetItemIndex(), 0);

  auto* mode = Make<TFlashRadioGroup>("rgpMode");
  mode->move(0, 120);
  // The first link and expression supply the items, here the names of the enumeration, and the
  // second pair the value to show and set. The button number is the enumeration value, so button 2
  // is rmAuto.
  PrepareFlashRadioGroup(mode, Link, "Mode->EnumValues", Link, "Mode", true, umExit, "", false, umExit);
  mode->resize(200, 120);
  QApplication::processEvents();
  ASSERT_EQ(mode->ButtonCount(), 3);
  EXPECT_EQ(mode->Button(2)->text(), "rmAuto");
  EXPECT_EQ(mode->GetItemIndex(), 0);
  ClickRadio(mode->Button(2));
  EXPECT_EQ(Room->Mode->AsInteger(), 2);
}

TEST_F(BoundControls, ComboBoxPicksAnElementFromTheListByTyping) {
  TRoom* apple = AddRoom("Apple");
  TRoom* apricot = AddRoom("Apricot");
  AddRoom("Banana");
  auto* combo = Make<TFlashComboBox>("cmbPartner");
  PrepareFlashComboBox(combo, Link, "Rooms", Link, "Partner", false, umChange, "<none>", false, umChange, fssNone);
  EXPECT_EQ(combo->currentText(), "<none>");

  Enter(combo);
  combo->lineEdit()->selectAll();
  QTest::keyClick(combo, Qt::Key_A);
  EXPECT_EQ(combo->currentText(), "Apricot");  // the last item starting with a
  // An open list is a popup that takes the keyboard, so Return goes to the list when it is showing
  // and to the combo box otherwise.
  QTest::keyClick(combo->view()->isVisible() ? static_cast<QWidget*>(combo->view()) : combo, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(Room->Partner->GetFlashObject(), apricot);
  EXPECT_EQ(combo->currentText(), "Apricot");

  Room->Partner->SetFlashObject(apple);
  EXPECT_EQ(combo->currentText(), "Apple");
  apple->Name->SetAsString("Crab apple");
  EXPECT_EQ(combo->currentText(), "Crab apple");
  Room->Partner->SetFlashObject(nullptr);
  EXPECT_EQ(combo->currentText(), "<none>");
  combo->hidePopup();
}

TEST_F(BoundControls, ComboBoxListsOnlyIncludedItemsAndDeletePicksTheFirst) {
  TRoom* apple = AddRoom("Apple");
  AddRoom("Banana");
  AddRoom("Cherry");
  auto* combo = Make<TFlashComboBox>("cmbIncluded");
  // Set before binding, so the first filling already obeys it. Without Banana, Cherry moves from
  // place 2 to place 1.
  combo->OnIncludeItem = [](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
    Include = Item->GetAsString() != "Banana";
  };
  PrepareFlashComboBox(combo, Link, "Rooms", Link, "Partner", false, umChange, "", false, umChange, fssNone);
  combo->showPopup();
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(1), "Cherry");
  combo->hidePopup();
  QApplication::processEvents();
  Enter(combo);
  QTest::keyClick(combo, Qt::Key_Delete);
  EXPECT_EQ(Room->Partner->GetFlashObject(), apple);
}

TEST_F(BoundControls, ListComboBoxWritesTheIndexOrTheText) {
  Room->Level->SetAsInteger(1);
  auto* byIndex = Make<TFlashListComboBox>("cmbByIndex");
  byIndex->addItems({"<unset>", "Off", "On", "Auto"});
  // The model value is the list index less the offset. Level 1 shows index 2, On, and picking
  // index 0 writes -1, which stands for the unset entry.
  byIndex->IndexOffset = 1;
  byIndex->GetFlashController()->SetRootLink(Link);
  byIndex->GetFlashController()->SetExpression("Level");
  byIndex->Loaded();
  EXPECT_EQ(byIndex->currentText(), "On");
  byIndex->setCurrentIndex(0);  // a user's pick
  EXPECT_EQ(Room->Level->AsInteger(), -1);

  auto* byText = Make<TFlashListComboBox>("cmbByText");
  byText->addItems({"Kitchen", "Hall"});
  byText->UseIndex = false;
  byText->GetFlashController()->SetRootLink(Link);
  byText->GetFlashController()->SetExpression("Name");
  byText->Loaded();
  EXPECT_EQ(byText->currentIndex(), 0);
  byText->setCurrentIndex(1);
  EXPECT_EQ(Room->Name->GetAsString(), "Hall");
}

TEST_F(BoundControls, ListBoxFiltersByTheBeginningAndKeepsASelection) {
  // Three of the five begin with ab whatever their case. Cabin has it in the middle and Barn not
  // at all, so the filter leaves items 0, 2 and 4 in rows 0, 1 and 2.
  for (const char* n : {"Abbey", "Barn", "abattoir", "Cabin", "ABle"}) AddRoom(n);
  auto* list = Make<TFlashListBox>("lstRooms");
  list->GetFlashListController()->SetRootLink(Link);
  list->GetFlashListController()->SetExpression("Rooms");
  list->Loaded();
  ASSERT_EQ(list->count(), 5);
  TFlashHandle* handle = list->GetFlashListController()->GetHandle();
  handle->SetItemIndex(1);
  EXPECT_EQ(list->currentRow(), 1);

  list->FilterActive = true;
  list->SetFilterString("ab");
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text(), "abattoir");
  EXPECT_EQ(list->currentRow(), 0);  // Barn was filtered out
  EXPECT_EQ(handle->GetItemIndex(), 0);

  // Row 2 of the filtered list is ABle, item 4 of the collection, and the handle must be given 4,
  // not 2.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(handle->GetItemIndex(), 4);  // the entry's item number
  Rooms[4]->Name->SetAsString("Stable");
  EXPECT_EQ(list->count(), 2);
}

TEST_F(BoundControls, BitmapCaptionButtonTogglesUnlessLocked) {
  QPixmap on(8, 8), onLocked(8, 8), off(8, 8), offLocked(8, 8), quantum(8, 8);
  on.fill(Qt::green);
  onLocked.fill(Qt::darkGreen);
  off.fill(Qt::red);
  offLocked.fill(Qt::darkRed);
  quantum.fill(Qt::blue);
  auto* button = Make<TFlashVrBitmapCaptionButton>("btnPrimary");
  button->resize(60, 20);
  button->SetGlyphTrue(on);
  button->SetGlyphTrueLocked(onLocked);
  button->SetGlyphFalse(off);
  button->SetGlyphFalseLocked(offLocked);
  button->SetGlyphQuantum(quantum);
  button->CaptionTrue = "Primary Application";
  button->CaptionFalse = "Secondary Application";
  button->CaptionQuantum = "Multiple Applications";
  button->GetFlashController()->SetRootLink(Link);
  button->GetFlashController()->SetExpression("Lit");
  // The button has two controllers on the same link: Lit chooses between the true and false forms,
  // and Mixed, when true, puts the quantum caption in their place.
  button->GetFlashControllerQuantum()->SetRootLink(Link);
  button->GetFlashControllerQuantum()->SetExpression("Mixed");
  button->Loaded();
  ASSERT_NE(button->CaptionLabel(), nullptr);
  EXPECT_TRUE(button->CaptionLabel()->objectName().startsWith("FVBCBL"));
  EXPECT_EQ(button->CaptionLabel()->text(), "Secondary Application");

  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_TRUE(Room->Lit->AsBoolean());
  EXPECT_EQ(button->CaptionLabel()->text(), "Primary Application");
  EXPECT_EQ(button->GetGlyph().toImage(), on.toImage());

  Room->Mixed->SetAsBoolean(true);
  EXPECT_TRUE(button->GetQuantumized());
  EXPECT_EQ(button->CaptionLabel()->text(), "Multiple Applications");
  Room->Mixed->SetAsBoolean(false);

  button->SetLocked(true);
  EXPECT_EQ(button->GetGlyph().toImage(), onLocked.toImage());
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button->CaptionLabel(), Qt::LeftButton);
  EXPECT_TRUE(Room->Lit->AsBoolean());
  EXPECT_TRUE(button->GetActive());
}

TEST_F(BoundControls, GridShowsOneRowPerItemThroughTheGridController) {
  for (const char* n : {"Hall", "Stairs", "Porch"}) AddRoom(n);
  Rooms[1]->Level->SetAsInteger(40);
  auto* table = Make<QTableWidget>("grdRooms");
  auto* grid = new TFlashTableGridController(&Form);
  grid->GetColumns()->Add("Room", "Name");
  grid->GetColumns()->Add("Level", "Level");
  grid->GetFlashListController()->SetRootLink(Link);
  grid->GetFlashListController()->SetExpression("Rooms");
  // The grid is attached last, after columns and list are set, and has to be filled at this point:
  // a row for an item and a column for an entry of GetColumns, with its title in the header.
  grid->SetGrid(table);
  ASSERT_EQ(table->rowCount(), 3);
  ASSERT_EQ(table->columnCount(), 2);
  EXPECT_EQ(table->horizontalHeaderItem(0)->text(), "Room");
  EXPECT_EQ(table->item(1, 0)->text(), "Stairs");
  EXPECT_EQ(table->item(1, 1)->text(), "40");
  EXPECT_EQ(table->currentRow(), 0);  // item 0 is selected

  Rooms[2]->Name->SetAsString("Landing");
  EXPECT_EQ(table->item(2, 0)->text(), "Landing");
  grid->GetFlashListController()->GetHandle()->SetItemIndex(2);
  EXPECT_EQ(table->currentRow(), 2);
  AddRoom("Attic");
  EXPECT_EQ(table->rowCount(), 4);
  EXPECT_EQ(table->item(3, 0)->text(), "Attic");
  // The table lives on until TearDown, so the controller lets go of it before it is deleted.
  grid->SetGrid(nullptr);
  delete grid;
}

}  // namespace
