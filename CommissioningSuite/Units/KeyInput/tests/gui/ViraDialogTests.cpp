// The Vira and Vira Pro key dialogs as an installer meets them: a unit of the
// project opened from the explorer's units list with a double click, its key
// panel and pages worked, and OK pressed; and the node managers that choose
// between the two dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "KeyInputGridTestSupport.h"
#include "KeyInputGuiTestSupport.h"
#include "KeyInputTabTestSupport.h"
#include "MainProgramTestSupport.h"
#include "QVA_BlockDialogSeam.h"
#include "QVA_MicroButtons.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TcdApplicationTypeButton.h"
#include "QVA_TcdKeyInputBlocks8.h"
#include "QVA_TcdViraInputKeys.h"
#include "QVA_TddPadM8.h"
#include "QVA_TddViraPro.h"
#include "QVA_TfrmKeyInputBlocks8.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeySceneModify.h"
#include "QVA_TfrmPadM8.h"
#include "QVA_TfrmViraInputKeys.h"
#include "QVA_TfrmViraPro.h"
#include "QVA_TnmSceneUnits.h"
#include "QVA_TnmViraUnits.h"
#include "TFlashComboBox.h"
#include "TFlashVrBitmapCaptionButton.h"
#include "UnitDialogTestSupport.h"
#include "ViraTabTestSupport.h"

namespace {

// Key 1 recalls scene 1, which holds two commands, and the key-press
// brightness lasts 5 seconds.
const char* const SceneKeyOverrides = R"(param JPCommand=14 0x0D 0x0D 0x0D 0x0D 0x0D 0x0D 0x0D
param SRCommand=4 0 0 0 0 0 0 0
param LRCommand=5 0 0 0 0 0 0 0
param SceneKeySelector=1 0 0 0 0 0 0 0
param SceneTable=10 128 11 255 255 255 255 255
param SceneTablePointer=162 255 255 255 255 255 255 255
param TimerDuration=5
)";

// A Vira Pro unit with its secondary application 57.
const char* const ViraProOverrides = R"(param Application=56 57
live Application=56
live Application2=57
)";

// A unit on the lighting application.
std::string Vira(const std::string& Overrides = std::string()) {
  // The application line comes first and Overrides after it, so a caller that names Application
  // again, as the Vira Pro text does, has its line placed later than this one.
  return ViraParameters("param Application=56\n" + Overrides);
}

// Units 21 to 24 have no overrides and serve the layout and pairing tests, except 23, which like
// 25, 28 and 29 has a secondary application. Units 26 and 27 share firmware and scene key and
// differ in type. Unit 28 adds a corridor link on block 1, and unit 29 joins the secondary
// application with the scene key. Applications 202 and 255 are added for the trigger control and
// unused cases.
std::string ViraFixture() {
  return std::string(ViraInstallation()) + R"(application 202 tag="Trigger Control"
group 4 tag=Scenes
application 255 tag="<Unused>"
)" + "unit 21 type=PADA3 fw=1.3.0 serial=100.21 name=THREE\n" +
         Vira() + "unit 22 type=PADB2 fw=1.3.0 serial=100.22 name=TWO\n" + Vira() +
         "unit 23 type=PADC2 fw=1.5.03 serial=100.23 name=TAMAR\n" + Vira(ViraProOverrides) +
         "unit 24 type=PADM4 fw=1.3.0 serial=100.24 name=FOUR\n" + Vira() +
         "unit 25 type=PADM4 fw=1.5.03 serial=100.25 name=PRO\n" + Vira(ViraProOverrides) +
         "unit 26 type=PADM8 fw=1.4.05 serial=100.26 name=OLDFW\n" + Vira(SceneKeyOverrides) +
         "unit 27 type=PADA8 fw=1.4.05 serial=100.27 name=OLDFWA\n" + Vira(SceneKeyOverrides) +
         "unit 28 type=PADM4 fw=1.5.03 serial=100.28 name=CORRIDOR\n" +
         Vira(std::string(ViraProOverrides) + "param CorridorLinkEnable=1\nparam CorridorGroupBlock=1\n") +
         "unit 29 type=PADM4 fw=1.5.03 serial=100.29 name=PROSCENE\n" +
         Vira(std::string(ViraProOverrides) + SceneKeyOverrides);
}

// Opens dialogs on the one shared project and reads back what they show. The static helpers ask
// the key panel by key number, counted from 1, while the model's key items used in the tests count
// from 0.
class ViraDialog : public TUnitDialogTest {
protected:
  void TearDown() override {
    // The runner outlives a test, and a test may install a lambda that holds references to its own
    // locals; clearing it here keeps the next test from calling into a finished one.
    BlockDialogRunner() = nullptr;
    TUnitDialogTest::TearDown();
  }
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, ViraFixture()); }

  // The group chooser's position stands for the whole key. Positions are relative to the parent
  // widget, so the tests compare them with each other and not with fixed numbers.
  static QPoint KeyAt(TddPadM8* Dialog, int Number) {
    return Dialog->KeyPanel->GetGroupComboByKeyNumber(Number)->pos();
  }
  // A key counts as shown only when both choosers are visible. Qt reports a widget as visible only
  // if its parents are shown too, so the dialog has to be open when this is asked.
  static bool KeyShown(TddPadM8* Dialog, int Number) {
    return Dialog->KeyPanel->GetGroupComboByKeyNumber(Number)->isVisible() &&
           Dialog->KeyPanel->GetFunctionComboByKeyNumber(Number)->isVisible();
  }
  // Both sides of a picture comparison are brought to ARGB32, since the same picture may be held
  // in different formats. An unregistered name gives a null image, which does not equal a real
  // picture and so fails the test.
  static QImage Registered(const char* Set, const char* Name) {
    QImage* image = ImageFactory().FindGraphic(Set, Name);
    return image ? image->convertToFormat(QImage::Format_ARGB32) : QImage();
  }
  // The list is rebuilt first, because findText searches the entries the chooser holds at that
  // moment, and these may date from before the key changed its application.
  static bool Offers(TFlashComboBox* Combo, const char* Text) {
    Combo->RebuildList();
    return Combo->findText(Text) >= 0;
  }
  std::string AllTexts() {
    std::string all;
    for (const auto& r : dialogs.ErrorDialogs()) all += std::to_string(r.Number) + ": " + r.MessageText + "\n";
    return all;
  }
  // The text of the last numbered message 2067, the notes before saving.
  std::string SaveNote() {
    // The start value contains none of the texts searched for, so a test that got no note fails
    // and prints that there was none. The loop runs to the end, and a later note replaces an
    // earlier one.
    std::string note = "(no note)";
    for (const auto& r : dialogs.ErrorDialogs())
      if (r.Number == 2067) note = r.Text;
    return note;
  }
};

}  // namespace

TEST_F(ViraDialog, EachModelShowsItsKeysInItsLayout) {
  Open("127.0.20.1");

  // The one-column model stands its three keys one under another on the left.
  auto* three = OpenUnit<TddPadM8>(21);
  ASSERT_NE(three, nullptr) << ::testing::PrintToString(Messages());
  EXPECT_EQ(three->GetModelIndex(), 3);
  // Keys beyond the model's count are checked as well, so a control left visible for a missing key
  // fails.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(KeyShown(three, n), n <= 3) << n;
  EXPECT_EQ(KeyAt(three, 1).x(), KeyAt(three, 2).x());
  EXPECT_EQ(KeyAt(three, 2).x(), KeyAt(three, 3).x());
  EXPECT_LT(KeyAt(three, 1).y(), KeyAt(three, 2).y());
  EXPECT_LT(KeyAt(three, 2).y(), KeyAt(three, 3).y());
  EXPECT_EQ(three->KeyPanel->GetGroupLabelByKeyNumber(3)->text(), "Key 3 Group");
  QTest::mouseClick(three->PadM8Form()->btnCancel, Qt::LeftButton);

  // The two-key model of another range sets them side by side.
  auto* two = OpenUnit<TddPadM8>(22);
  ASSERT_NE(two, nullptr) << ::testing::PrintToString(Messages());
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(KeyShown(two, n), n <= 2) << n;
  EXPECT_EQ(KeyAt(two, 1).y(), KeyAt(two, 2).y());
  EXPECT_LT(KeyAt(two, 1).x(), KeyAt(two, 2).x());
  QTest::mouseClick(two->PadM8Form()->btnCancel, Qt::LeftButton);

  // A Vira Pro unit of the PADC range: the faceplate of its older cousin,
  // no swaps, an application button a key.
  auto* tamar = OpenUnit<TddViraPro>(23);
  ASSERT_NE(tamar, nullptr) << ::testing::PrintToString(Messages());
  EXPECT_EQ(tamar->GetModelType(), 15);
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(KeyShown(tamar, n), n <= 2) << n;
    // The application buttons follow the same rule as the choosers: present for the two keys of
    // the unit and hidden for the other six.
    EXPECT_EQ(tamar->KeyPanel->GetApplicationButtonByKeyNumber(n)->isVisible(), n <= 2) << n;
  }
  EXPECT_EQ(KeyAt(tamar, 1).y(), KeyAt(tamar, 2).y());
  EXPECT_LT(KeyAt(tamar, 1).x(), KeyAt(tamar, 2).x());
  // The faceplate is compared pixel by pixel with the registered picture, which would catch a
  // wrong picture even if it had the same size.
  EXPECT_EQ(tamar->Faceplate->imgGraphic->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            Registered("UnitFaces", "PAD2"));
  TfrmViraPro* form = tamar->ViraProForm();
  EXPECT_EQ(form->pcMain->tabText(form->pcMain->indexOf(form->tsEnvironment)), "&Environment");
  // The position is checked relative to the Scenes page, so pages added before both do not break
  // the test.
  EXPECT_EQ(form->pcMain->indexOf(form->tsEnvironment), form->pcMain->indexOf(form->tsScenes) + 1);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
}

// The keys pair up as 1 with 2 and 3 with 4. The question depends on what the second key holds
// when the first one changes, so key 4 is set up in the model before each pick on key 3.
TEST_F(ViraDialog, AFunctionOnTheFirstKeyOfAPairOffersItsComplementToTheSecond) {
  Open("127.0.20.2");
  auto* dialog = OpenUnit<TddPadM8>(24);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TInputKey* key4 = dialog->KeyObject()->InputKeys->GetItem(3);
  TcdViraInputKeys* panel = dialog->KeyPanel;

  // The second key of a pair offers nothing.
  for (int n : {2, 4}) {
    // Keys 2 and 4 are the second of their pairs, so a pick there must go through without message
    // 2160.
    PickInCombo(panel->GetFunctionComboByKeyNumber(n), "Timer");
    EXPECT_TRUE(Messages().empty()) << n << ::testing::PrintToString(Messages());
  }

  // Key 4 already holds the complement: nothing to ask.
  key4->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfOffDown));
  PickInCombo(panel->GetFunctionComboByKeyNumber(3), "On Up");
  EXPECT_TRUE(Messages().empty()) << ::testing::PrintToString(Messages());

  // Another function on key 4: asked, and No leaves it.
  key4->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfTimer));
  // The answer has to be queued before the pick, because the question comes up while the pick is
  // still being handled. Answer 2 is No here.
  dialogs.AnswerNextErrorDialog(2);
  PickInCombo(panel->GetFunctionComboByKeyNumber(3), "Off");
  EXPECT_EQ(Messages(), std::vector<int>{2160});
  // The message alone does not prove the refusal was respected; key 4 still has to hold Timer
  // rather than the complement of Off.
  EXPECT_EQ(key4->GetMacroFunctionTemplate()->GetFunctionType(), kfTimer);
  QTest::mouseClick(dialog->PadM8Form()->btnCancel, Qt::LeftButton);
}

TEST_F(ViraDialog, TheApplicationButtonShowsAndSwitchesTheKeysApplication) {
  Open("127.0.20.3");
  auto* dialog = OpenUnit<TddViraPro>(25);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TKelvoViraInputUnit* unit = dialog->KeyObject();
  TcdViraInputKeys* panel = dialog->KeyPanel;
  struct TCase {
    TKeyApplicationState State;
    const char* Picture;
  };
  for (const TCase& c : {TCase{kaPrimary, "RndLtGrn"}, TCase{kaSecondary, "RndDkGrn"}, TCase{kaBoth, "RndDkRed"}}) {
    // The state is set in the model and not by a click, so the picture can change only if the
    // button follows the model. Item 1 is key 2.
    unit->InputKeys->GetItem(1)->SetApplicationState(c.State);
    EXPECT_EQ(panel->GetApplicationButtonByKeyNumber(2)->GetGlyph().toImage().convertToFormat(QImage::Format_ARGB32),
              Registered("ButtonIcons", c.Picture))
        << c.Picture;
  }
  // A key on both applications adds no group from its chooser and lists
  // the primary functions.
  EXPECT_FALSE(panel->GetGroupComboIconsByKeyNumber(2)->IsButtonEnabled(1));

  // A click takes key 3 to the secondary application, whose functions its
  // chooser then lists; another click takes it back.
  TFlashVrBitmapCaptionButton* button = panel->GetApplicationButtonByKeyNumber(3);
  EXPECT_NE(button->toolTip().toStdString().find("Click to change to Secondary Application."), std::string::npos);
  TFlashComboBox* function = panel->GetFunctionComboByKeyNumber(3);
  // Whether Timer is offered is noted before the first click, so the check after the second one
  // tests that the list came back and does not rest on what the primary list holds.
  const bool primaryHasTimer = Offers(function, "Timer");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(unit->InputKeys->GetItem(2)->GetApplicationState(), kaSecondary);
  // The two function lists belong to the dialog, and the chooser points at one of them; comparing
  // the addresses shows which list it uses even where both hold the same entries.
  EXPECT_EQ(function->GetFlashListController()->GetRootLink(), dialog->SecondaryFunctionList.get());
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(unit->InputKeys->GetItem(2)->GetApplicationState(), kaPrimary);
  EXPECT_EQ(function->GetFlashListController()->GetRootLink(), dialog->PrimaryFunctionList.get());
  EXPECT_EQ(Offers(function, "Timer"), primaryHasTimer);

  // The secondary application becomes the unused one: every button locks.
  unit->SetApplication2Object(Network->Applications->CheckAndCreate(255));
  for (int n = 1; n <= 4; ++n) {
    TFlashVrBitmapCaptionButton* b = panel->GetApplicationButtonByKeyNumber(n);
    EXPECT_TRUE(b->GetLocked()) << n;
    EXPECT_EQ(b->toolTip().toStdString().find("Click"), std::string::npos) << n;
    EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor) << n;
  }
  // Key 3 was back on the primary application after its second click, so a click that still worked
  // on the locked button would show here as kaSecondary.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(unit->InputKeys->GetItem(2)->GetApplicationState(), kaPrimary);

  // The trigger control application is never the primary one here.
  bool allowed = true;
  dialog->AllowApplication1(Network->Applications->CheckAndCreate(202), allowed);
  EXPECT_FALSE(allowed);
  QTest::mouseClick(dialog->ViraProForm()->btnCancel, Qt::LeftButton);
}

// Three units press OK in turn: one that gets the firmware note, one that differs from it in type
// and gets none, and one whose value is corrected on the way out. The order matters, since the
// written parameters are looked up by name alone.
TEST_F(ViraDialog, BeforeSavingTheNotesOfTheUnitAreShown) {
  Open("127.0.20.4");
  const std::string firmwareNote =
      "Vira Units with firmware version 1.4.00 have an issue where Scenes may not \r\n"
      "be remotely triggered if the 'Change brightness after a key is pressed' \r\n"
      "feature is enabled on the unit.";

  // A PADM8 of that firmware with a scene key gets the note; Cancel on it
  // keeps the dialog open and saves nothing.
  auto* old = OpenUnit<TddPadM8>(26);
  ASSERT_NE(old, nullptr) << ::testing::PrintToString(Messages());
  // The note depends on a scene key, so the fixture's scene settings must really have made key 1
  // one.
  ASSERT_TRUE(old->KeyObject()->InputKeys->GetItem(0)->GetIsSceneInvokeKey());
  // Queued before OK is pressed, because the note appears during that click. Answer 2 is Cancel
  // here.
  dialogs.AnswerNextErrorDialog(2);
  QTest::mouseClick(old->PadM8Form()->btnOk, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_NE(SaveNote().find(firmwareNote), std::string::npos) << SaveNote();
  // Set is given a parameter name and no unit, so this has to be read before unit 27 below saves
  // its own TimerDuration.
  EXPECT_EQ(Set("TimerDuration"), "(not written)");
  QTest::mouseClick(old->PadM8Form()->btnCancel, Qt::LeftButton);

  // A PADA8 with the same firmware and keys gets none.
  const size_t asked = dialogs.ErrorDialogs().size();
  auto* other = OpenUnit<TddPadM8>(27);
  ASSERT_NE(other, nullptr) << ::testing::PrintToString(Messages());
  ASSERT_TRUE(other->KeyObject()->InputKeys->GetItem(0)->GetIsSceneInvokeKey());
  PressOK(other->PadM8Form());
  EXPECT_EQ(dialogs.ErrorDialogs().size(), asked) << AllTexts();
  // The value arriving shows that OK went through to the save, so the missing note is not just a
  // save that never started.
  EXPECT_EQ(Set("TimerDuration"), "5");

  // A Vira Pro unit whose corridor block has no timer gets the minimum.
  auto* corridor = OpenUnit<TddViraPro>(28);
  ASSERT_NE(corridor, nullptr) << ::testing::PrintToString(Messages());
  auto* unit = dynamic_cast<TCoreViraProInputUnit*>(corridor->KeyObject());
  ASSERT_TRUE(unit->GetCorridorLinkActive());
  ASSERT_NE(unit->GetCorridorLinkCorridorBlock(), nullptr);
  // The model keeps the floor itself; a block read without it may still hold 0.
  unit->GetCorridorLinkCorridorBlock()->SetTimerMin(0);
  unit->GetCorridorLinkCorridorBlock()->SetTimer(0);
  PressOK(corridor->ViraProForm());
  EXPECT_NE(SaveNote().find("The Corridor Block had a timer value of 0 seconds and has been set to \r\n"
                            "the required minimum of 2 seconds in order for the unit to function correctly. "),
            std::string::npos)
      << SaveNote();
  // The value in the model is checked besides the wording of the note, since the note could be
  // shown without the timer being raised from 0 to 2.
  EXPECT_EQ(unit->GetCorridorLinkCorridorBlock()->GetTimer(), 2);
}

// Unit 26 opens the plain dialog and unit 29 the Vira Pro one. Both are handled as a TddPadM8, so
// the same steps must hold for either class.
TEST_F(ViraDialog, ASceneKeyChoosesItsSceneAndAModifyKeyNoGroup) {
  Open("127.0.20.6");
  // Both dialogs fill every key's chooser and details button on opening.
  for (int address : {26, 29}) {
    SCOPED_TRACE(address);
    // OpenUnit is asked for the common base, as the two addresses give different dialog classes; a
    // dialog that is neither kind turns into null here and stops the test.
    auto* dialog = dynamic_cast<TddPadM8*>(OpenUnit<TddViraBASE>(address));
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TcdViraInputKeys* panel = dialog->KeyPanel;
    EXPECT_EQ(panel->GetGroupLabelByKeyNumber(1)->text(), "Key 1 Scene");
    EXPECT_EQ(panel->GetGroupComboByKeyNumber(1)->currentText(), "Scene 1");
    EXPECT_FALSE(panel->GetGroupComboIconsByKeyNumber(1)->isVisible());
    EXPECT_TRUE(panel->GetFunctionExtensionButtonByKeyNumber(1)->isVisible());
    EXPECT_EQ(panel->GetGroupLabelByKeyNumber(2)->text(), "Key 2 Group");

    // Key 2 turns into a scene-modify key: no group to choose.
    TInputKey* key2 = dialog->KeyObject()->InputKeys->GetItem(1);
    // The change is made in the model, so the label, the chooser and the details button have to
    // follow it without a pick in the panel.
    key2->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfSceneModify));
    EXPECT_EQ(panel->GetGroupLabelByKeyNumber(2)->text(), "Key 2");
    EXPECT_FALSE(panel->GetGroupComboByKeyNumber(2)->isEnabled());
    EXPECT_EQ(panel->GetGroupComboByKeyNumber(2)->GetFlashController()->GetNilRepresentation(), "<Scene Modify>");
    EXPECT_TRUE(panel->GetFunctionExtensionButtonByKeyNumber(2)->isVisible());
    // An ordinary function has to undo each effect of the scene-modify one: the label regains its
    // "Group", the chooser opens again and the details button goes.
    key2->SetMacroFunctionTemplate(KeyMacroFunctionFactory().GetTemplate(kfOnOff));
    EXPECT_EQ(panel->GetGroupLabelByKeyNumber(2)->text(), "Key 2 Group");
    EXPECT_TRUE(panel->GetGroupComboByKeyNumber(2)->isEnabled());
    EXPECT_FALSE(panel->GetFunctionExtensionButtonByKeyNumber(2)->isVisible());

    // A group chosen for a key goes into the model, and the chooser stays bound.
    TInputKey* key3 = dialog->KeyObject()->InputKeys->GetItem(2);
    PickInCombo(panel->GetGroupComboByKeyNumber(3), "Study");
    EXPECT_EQ(key3->GetPrimaryGroup()->GetAddressAsInteger(), 14);
    EXPECT_EQ(panel->GetGroupComboByKeyNumber(3)->currentText(), "Study");
    // A second pick is needed: the first could still reach the model and yet leave the chooser cut
    // off from the key.
    PickInCombo(panel->GetGroupComboByKeyNumber(3), "Porch");
    EXPECT_EQ(key3->GetPrimaryGroup()->GetAddressAsInteger(), 12);

    // The detail dialogs refuse a key of another kind and a key the unit lacks.
    for (auto open : {&TddViraBASE::ExecuteDialog_FunctionScene, &TddViraBASE::ExecuteDialog_FunctionSceneModify}) {
      try {
        (dialog->*open)(key3);
        ADD_FAILURE() << "no refusal";
      } catch (const Exception& e) {
        // Finding the text at position 0 means the message starts with it; what follows may differ
        // between the two dialogs.
        EXPECT_EQ(e.Message.rfind("Key is not set to a Scene", 0), 0u) << e.Message;
      }
    }
    // Panels have places for keys 1 to 8, so 9 is beyond any key and has to stop at the assertion
    // instead of reaching a key item.
    EXPECT_THROW(dialog->HandleFormFunctionExtension(9), EAssertionFailed);
    QTest::mouseClick(dialog->PadM8Form()->btnCancel, Qt::LeftButton);
  }
}

// Follows one choice the whole way: from the panel to the key's extension, through the details
// dialog, and with OK into the parameter written to the unit.
TEST_F(ViraDialog, AKeyTurnedToSceneModifyRampsAsChosenAndTheUnitGetsThatRamp) {
  Open("127.0.28.60");
  auto* dialog = OpenUnit<TddViraPro>(25);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TcdViraInputKeys* panel = dialog->KeyPanel;
  TInputKey* key2 = dialog->KeyObject()->InputKeys->GetItem(1);
  TInputKeyExtensionVira* extension = ViraKeyExtension(key2);
  // Switched off before the function is picked, because the runner that answers the details dialog
  // is installed further down; the dialog is to open from the button click alone.
  SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = false;

  // The new scene-modify key dims its scene until told otherwise.
  PickInCombo(panel->GetFunctionComboByKeyNumber(2), "<Scene Modify>");
  ASSERT_TRUE(key2->GetIsSceneModifyKey());
  ASSERT_NE(extension->GetSceneRampMacroFunctionTemplate(), nullptr);
  EXPECT_EQ(extension->GetSceneRampMacroFunctionTemplate()->GetFunctionType(), kfDimmer);
  // A scene-modify key answers with its ramp when asked for its macro function, which is why
  // GetIsSceneModifyKey is checked separately here and after the change.
  EXPECT_EQ(key2->GetMacroFunction()->GetFunctionType(), kfDimmer);

  // The details dialog shows that ramp; "Soft Up" chosen there reaches the key.
  std::string shown;
  // Stands in for the user while the details dialog runs. Any form of another class is turned down
  // with false. The lambda writes to the local variable shown by reference, so it must not be
  // called after this test; TearDown removes it.
  BlockDialogRunner() = [&](TfrmWhiteBoxForm* Dialog) {
    auto* form = dynamic_cast<TfrmKeySceneModify*>(Dialog);
    if (!form) return false;
    shown = form->cmbMacroFunction->currentText().toStdString();
    PickInCombo(form->cmbMacroFunction, "Soft Up");
    return true;
  };
  QTest::mouseClick(panel->GetFunctionExtensionButtonByKeyNumber(2), Qt::LeftButton);
  // Read from the dialog before "Soft Up" was picked in it, so this is the ramp the key already
  // had and not the new choice.
  EXPECT_EQ(shown, "Dimmer");
  EXPECT_EQ(key2->GetMacroFunction()->GetFunctionType(), kfSoftUp);
  EXPECT_TRUE(key2->GetIsSceneModifyKey());
  // The expected code is taken from the key before OK is pressed, so the comparison uses the model
  // as it stood when the save began.
  const std::string softUp = key2->GetMicroFunctionAsHexString(kpsShortRelease);
  PressOK(dialog->ViraProForm());
  std::vector<std::string> sent;
  // The parameter is written as words parted by spaces, one for each key in key order, so key 2 is
  // the word at index 1.
  for (QString word : QString::fromStdString(Set("SRCommand")).split(' ', Qt::SkipEmptyParts))
    sent.push_back(word.toStdString());
  // An unwritten or shortened parameter has to stop the test here, before sent[1] is read.
  ASSERT_GE(sent.size(), 2u) << Set("SRCommand");
  EXPECT_EQ(sent[1], softUp);
  // Rules out that the two sides agreed merely because both were zero.
  EXPECT_NE(sent[1], "0x00");
}

namespace {
// Works on a TPADM8 model without opening a unit's dialog, which is enough for the choice of
// directors and for key panels built on their own.
class ViraKeyScreens : public TKeyGuiTest<TPADM8> {};
}  // namespace

// The type code is shared by two generations of units. Asked by code alone, the managers name the
// Vira Pro director; asked with a unit, they go by the unit's class, and with null in its place
// they name none.
TEST_F(ViraKeyScreens, TheSharedTypeCodesChooseTheDialogByTheUnitsClass) {
  EXPECT_EQ(TUnitNodeManagers::GetDirectorClass("PADM8"), TddViraPro::StaticClass());
  EXPECT_EQ(TUnitNodeManagers::GetDirectorClass("PADC4"), TddViraPro::StaticClass());
  // An older unit beside the fixture's; the network owns it.
  auto* older = NewFlash<TPADM8_A>(WorkSpace.get());
  Network->Units->Append(older);
  // The count is read after the append, so it includes the new unit: with two units in the network
  // the address is 3.
  older->SetUnitAddress(Network->Units->GetCount() + 1);
  EXPECT_EQ(TUnitNodeManagers::GetDirectorClassByObject("PADM8", older), TddPadM8::StaticClass());
  EXPECT_EQ(TUnitNodeManagers::GetDirectorClassByObject("PADM8", Unit), TddViraPro::StaticClass());
  EXPECT_EQ(TUnitNodeManagers::GetDirectorClassByObject("PADM8", nullptr), nullptr);

  // Each director refuses the other generation's class before opening it.
  struct TCase {
    TKELVOUnit* Unit;
    std::function<TddFoundationObject*()> Make;
  };
  // Each unit is deliberately matched with the director of the other generation, so both
  // directions of the refusal are tried.
  for (const TCase& c : {TCase{Unit, [] { return new TddPadM8(); }}, TCase{older, [] { return new TddViraPro(); }}}) {
    // Make returns a bare pointer from new; the unique_ptr takes it over at once, so the director
    // is freed even when a check below fails.
    std::unique_ptr<TddFoundationObject> director(c.Make());
    director->FoundationObject = c.Unit;
    EXPECT_THROW(director->Initialise(), EDirectorFailed);
    // A refusal must leave nothing behind: no form has been built, and the unit has not been put
    // into a programming session that nobody would end.
    EXPECT_EQ(director->Form, nullptr);
    EXPECT_FALSE(c.Unit->GetIsInProgrammingSession());
  }
  // One message for each refusal; a director that reported twice, or threw without reporting,
  // would change this list.
  EXPECT_EQ(Messages(), (std::vector<int>{2078, 2078}));

  // Codes compare without regard to case.
  std::unique_ptr<TNodeManager> scene(TUnitNodeManagers::GetNodeManager("padcue4"));
  EXPECT_EQ(scene->ClassType(), TnmPADCUE4::StaticClass());
  std::unique_ptr<TNodeManager> vira(TUnitNodeManagers::GetNodeManager("padm8"));
  EXPECT_EQ(vira->ClassType(), TnmPadM8::StaticClass());

  std::vector<std::string> codes = ViraProTypeCodes();
  // The begin and end iterators come from two separate calls, so ViraByModelTypeCodes() has to
  // return a reference to one lasting container and not a fresh copy each time.
  codes.insert(codes.end(), ViraByModelTypeCodes().begin(), ViraByModelTypeCodes().end());
  // The total makes a code added to or dropped from either list show up here, where the loop alone
  // would simply run over fewer or more codes.
  EXPECT_EQ(codes.size(), 18u);
  for (const std::string& code : codes) {
    std::unique_ptr<TNodeManager> manager(TUnitNodeManagers::GetNodeManager(code));
    EXPECT_TRUE(manager->InheritsFrom(TnmKeyViraInputUnit::StaticClass())) << code;
    EXPECT_TRUE(manager->AllowEdit) << code;
    EXPECT_FALSE(manager->AllowInsert) << code;
    EXPECT_FALSE(manager->UseDirector) << code;
  }
}

// Builds the three panel layouts on the same unit and asks each for its controls by key number,
// then turns the question round and asks for the key number by control. Both directions have to
// agree for keys 1 to 8 on each layout.
TEST_F(ViraKeyScreens, TheControllerFindsEveryKeysControlsOnEachPanel) {
  // Declared before the controllers, so it is destroyed after them and the panels' parent widget
  // is still there while they go.
  QWidget host;
  TfrmViraInputKeysFlat* flat = nullptr;
  // The form pointer goes in as null and is filled by the call; further down, three and two are
  // used to reach the pages of their forms.
  std::unique_ptr<TcdViraInputKeys> vira(TcdViraInputKeys::CreateInitialisedVira(flat, Unit, &host));
  TfrmViraQMXInputKeysThreePage* three = nullptr;
  std::unique_ptr<TcdViraInputKeys> qmx3(TcdViraInputKeys::CreateInitialisedQMX3(three, Unit, &host));
  TfrmViraQMXInputKeysTwoPage* two = nullptr;
  std::unique_ptr<TcdViraInputKeys> qmx2(TcdViraInputKeys::CreateInitialisedQMX2(two, Unit, &host));

  for (int n = 1; n <= 8; ++n) {
    SCOPED_TRACE(n);
    for (TcdViraInputKeys* panel : {vira.get(), qmx3.get(), qmx2.get()}) {
      EXPECT_EQ(panel->GetKeyNumberByFunctionCombo(panel->GetFunctionComboByKeyNumber(n)), n);
      EXPECT_EQ(panel->GetKeyNumberByFunctionExtensionButton(panel->GetFunctionExtensionButtonByKeyNumber(n)), n);
      EXPECT_EQ(panel->GetGroupComboByKeyNumber(n)->toolTip().toStdString(),
                "Select the Group to be manipulated by Key " + std::to_string(n));
      EXPECT_NE(panel->GetGroupComboIconsByKeyNumber(n), nullptr);
    }
    // The flat Vira panel has no application buttons.
    EXPECT_EQ(vira->GetApplicationButtonByKeyNumber(n), nullptr);
    ASSERT_NE(qmx3->GetApplicationButtonByKeyNumber(n), nullptr);
    EXPECT_EQ(qmx3->GetKeyNumberByBooleanController(qmx3->GetApplicationButtonByKeyNumber(n)->GetFlashController()),
              n);
    // The flat panel does not know this controller, which belongs to the other panel. The lookup
    // then answers 1 for any key and does not throw, so a result of 1 does not prove that the
    // controller was found.
    EXPECT_EQ(vira->GetKeyNumberByBooleanController(qmx3->GetApplicationButtonByKeyNumber(n)->GetFlashController()),
              1);
  }
  EXPECT_EQ(three->pgcPage->count(), 3);
  // Tabs count from 0, so index 2 is the third page; the next two checks make sure that the
  // controls of keys 7 and 8 really sit on it.
  EXPECT_EQ(three->pgcPage->tabText(2), "Keys 7 - 8");
  EXPECT_TRUE(three->tabPage[2]->isAncestorOf(qmx3->GetGroupComboByKeyNumber(7)));
  EXPECT_TRUE(three->tabPage[2]->isAncestorOf(qmx3->GetGroupComboByKeyNumber(8)));
  EXPECT_EQ(two->pgcPage->tabText(1), "Keys 5 - 8");

  // 0 and 9 are the numbers just outside the valid range of 1 to 8 on either side.
  for (int bad : {0, 9}) {
    try {
      qmx3->GetGroupComboByKeyNumber(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "TcdViraInputKeys form component index error.");
    }
  }
  // The application button lookup answers a number out of range with null, whereas the group
  // chooser lookup throws. Callers have to test for null anyway, as the flat panel has no such
  // buttons.
  EXPECT_EQ(qmx3->GetApplicationButtonByKeyNumber(9), nullptr);
  // The host widget is no function chooser, so the search finds no key and has to throw rather
  // than return a number.
  EXPECT_THROW(vira->GetKeyNumberByFunctionCombo(&host), Exception);

  // A details button reports its key.
  int pressed = 0;
  // The callback gets the key's number and not the button, so whoever handles it needs no lookup
  // of its own.
  vira->OnFunctionExtension = [&](int KeyNumber) { pressed = KeyNumber; };
  vira->GetFunctionExtensionButtonByKeyNumber(6)->click();
  EXPECT_EQ(pressed, 6);
}

// Makes the same choice as the page's own test, but inside the whole dialog: the blocks are set on
// one page, another page is shown, and OK has to send what was set.
TEST_F(ViraDialog, BlocksPutOnTheSecondaryApplicationAreSentWithOK) {
  Open("127.0.20.5");
  auto* dialog = OpenUnit<TddViraPro>(25);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmViraPro* form = dialog->ViraProForm();
  auto* blocks = dynamic_cast<TcdViraProInputBlocks8*>(dialog->BlocksController);
  ASSERT_NE(blocks, nullptr);
  // Both members have to name the same controller, or changes made through one would be missed by
  // code that uses the other.
  EXPECT_EQ(dialog->BlocksController, dialog->ViraProBlocksController);
  ShowPage(form, form->tsBlocks);
  EXPECT_TRUE(blocks->GetNowShowing());
  // The page is shown before its form is fetched, so the grid the test works on is the one in
  // view.
  auto* grid = dynamic_cast<TfrmViraProInputBlocks8*>(dialog->BlocksForm.data())->grdBlocks;
  for (int row : {1, 3}) ChooseInGrid(grid, blocks->colApplication, row, "Secondary");
  // Leaving the page before OK checks that the choices are kept in the model, not just in the
  // grid, and that the controller learns it is no longer showing.
  ShowPage(form, form->tsEnvironment);
  EXPECT_FALSE(blocks->GetNowShowing());
  ASSERT_NE(dialog->EnvironmentForm, nullptr);
  EXPECT_TRUE(dialog->EnvironmentForm->isVisible());
  PressOK(form);
  // Blocks 1 and 3 are bits 0 and 2 of the number, 1 + 4 = 5.
  EXPECT_EQ(Set("SecondApplicationBlocks"), "5");
}
