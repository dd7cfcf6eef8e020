// The keys-and-channels panel on wireless input units read from the
// simulator: the rows a unit's keys and channels get, pairing a function
// with its complement on the partner key, the defaults a chosen function
// brings, the detail dialog opened for it, the primary and secondary
// applications of keys and channels, and cycling through the key sets.
#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "QVA_DialogService.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TcdWirelessInputUnitGroups.h"
#include "QVA_TfrmWirelessKeyGroups.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "WirelessPageTestSupport.h"

namespace {

class WirelessKeysPage : public WirelessPageTest {
protected:
  // The page works on the panel, so it goes first; deleting a null Panel is harmless if opening
  // failed. The preference is shared by the whole program and would otherwise carry over into
  // later tests.
  void TearDown() override {
    Page.reset();
    delete Panel;
    SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = true;
    WirelessPageTest::TearDown();
  }
  // The preference is set before the page is created. The callbacks are attached after Initialise,
  // so the counts and lists below hold only what happens once the page is open.
  void OpenPage(const std::string& Address, const std::string& Units, bool AutoInvoke = false) {
    SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = AutoInvoke;
    Unit = Open(Address, Units, 30);
    ASSERT_NE(Unit, nullptr);
    Panel = new TfrmWirelessKeyGroups();
    Panel->resize(900, 320);
    Panel->show();
    Page = std::make_unique<TcdWirelessInputUnitGroups>();
    Page->Initialise(Panel, Unit);
    Page->OnShowKeyDetailDialog = [this](TWirelessKeyDetailRequest& Request) {
      Requests.push_back(Request);
      if (DialogAction) DialogAction(Request);
      return DialogOk;
    };
    Page->OnKeyParametersChange = [this](TcdWirelessInputUnitGroups*) { ++ParameterChanges; };
    Page->OnKeySetChange = [this](int Number) { KeySetChanges.push_back(Number); };
  }
  TWirelessInputKey* Key(int Number) const { return Unit->InputKeys->ItemByKeyNumber(Number); }
  // Block numbers count from 1 and the collection from 0.
  TWirelessInputBlock* Block(int Number) const { return Unit->InputBlocks->GetItem(Number - 1); }
  static TOrvinMacroFunctionTemplate* Function(TOrvinMacroFunctionType Type) {
    return OrvinMacroFunctionFactory().GetTemplate(Type);
  }
  // Picks the function of that description for row N as a user does.
  void Choose(int N, const std::string& Description) {
    TFlashComboBox* combo = Panel->KeyMacroFunctionCombo(N);
    // Rebuilt first so that the search runs over the functions on offer now.
    combo->RebuildList();
    const int item = combo->findText(QString::fromStdString(Description));
    ASSERT_GE(item, 0) << Description;
    combo->setCurrentIndex(item);
    // Setting the index from code does not emit activated, the signal Qt sends for a user's
    // choice, so it is sent by hand.
    emit combo->activated(item);
  }
  // The list grows over the whole test, so an unchanged size means that nothing more was asked.
  std::vector<TErrorDialogRequest> Asked() const { return Dialogs.ErrorDialogs(); }
  // Leaves the key with the one block given, or with none for number 0. Removing item 0 until the
  // list is empty avoids stepping over items as the list shrinks.
  void OnlyBlock(int KeyNumber, int BlockNumber) {
    TWirelessInputKey* key = Key(KeyNumber);
    while (key->GetAssociatedBlocks()->GetCount() > 0) key->RemoveBlock(key->GetAssociatedBlocks()->GetItem(0));
    if (BlockNumber > 0) key->AddBlock(Block(BlockNumber));
  }

  TScriptedDialogService Dialogs;
  // Declared after Dialogs so that it is destroyed before the service it refers to.
  TDialogServiceScope Scope{Dialogs};
  TKelvoWirelessInputUnit* Unit = nullptr;
  TfrmWirelessKeyGroups* Panel = nullptr;
  std::unique_ptr<TcdWirelessInputUnitGroups> Page;
  std::vector<TWirelessKeyDetailRequest> Requests;
  std::function<void(TWirelessKeyDetailRequest&)> DialogAction;
  bool DialogOk = true;
  int ParameterChanges = 0;
  std::vector<int> KeySetChanges;
};

}  // namespace

TEST_F(WirelessKeysPage, ATwoKeyUnitShowsTwoKeyRowsAndItsChannelRowsBelowTheFirstRow) {
  OpenPage("127.0.23.40", WirelessUnitLines("AQM2D1", 2, 1, "56 57"));
  // The panel has eight key rows whatever the unit; those past the unit's keys are hidden and
  // their labels emptied.
  for (int n = 1; n <= 8; ++n) {
    EXPECT_EQ(Panel->KeyGroupCombo(n)->isVisible(), n <= 2) << n;
    EXPECT_EQ(Panel->KeyMacroFunctionCombo(n)->isVisible(), n <= 2) << n;
    EXPECT_EQ(Panel->KeyGroupLabel(n)->text().toStdString(), n <= 2 ? std::to_string(n) : "") << n;
  }
  EXPECT_TRUE(Panel->ChannelGroupCombo(1)->isVisible());
  // The channel row must start below the first key row but within 100 pixels of it, so the space
  // of the hidden rows is not left empty.
  EXPECT_GT(Panel->ChannelGroupCombo(1)->y(), Panel->KeyGroupCombo(1)->geometry().bottom());
  EXPECT_LT(Panel->ChannelGroupCombo(1)->y(), Panel->KeyGroupCombo(1)->geometry().bottom() + 100);
  // One output channel: the second heading and channel rows 2 to 4 are hidden.
  EXPECT_TRUE(Panel->lblChannelGroupsHeader1->isVisible());
  EXPECT_FALSE(Panel->lblChannelGroupsHeader2->isVisible());
  for (int n = 2; n <= 4; ++n) EXPECT_FALSE(Panel->ChannelGroupCombo(n)->isVisible()) << n;
  // Rows count from 1 to 8, and a number beyond them throws.
  EXPECT_THROW(Panel->KeyGroupCombo(9), Exception);
}

TEST_F(WirelessKeysPage, AFunctionWithAComplementOnAnOddKeyOffersItToThePartner) {
  OpenPage("127.0.23.41", WirelessUnitLines("AQM2D1", 2, 1, "56 57"));
  // Key 2 must not hold the complement yet, or the question would not be asked.
  Key(2)->SetOrvinMacroFunctionTemplate(Function(kfOnOff));
  // The answer is queued before the choice, because the question comes up while Choose is still
  // running. Answer 1 accepts the pairing and 2 declines it.
  Dialogs.AnswerNextErrorDialog(1);
  Choose(1, "Toggle Dim Up Cycle");
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0].Number, 2160);
  EXPECT_EQ(Asked()[0].Text,
            "You selected 'Toggle Dim Up Cycle' for key 1.  Would you like to set key 2 to the complementary function "
            "'Toggle Dim Dn Cycle'?");
  EXPECT_EQ(Key(2)->GetOrvinMacroFunctionTemplate(), Function(kfToggleDimDncycle));
  // Without the automatic dialog nothing opens and nothing is copied.
  EXPECT_TRUE(Requests.empty());
  EXPECT_EQ(ParameterChanges, 0);

  // The partner holds the complement already: nothing is asked.
  Choose(1, "On/Off");
  // On/Off comes in between so that the second choice is a real change of function. Key 2 still
  // holds Toggle Dim Dn Cycle from the accepted pairing.
  Choose(1, "Toggle Dim Up Cycle");
  EXPECT_EQ(Asked().size(), 1u);
  // Functions on the even key, or without a complement, ask nothing.
  Choose(2, "Toggle Dim Up Cycle");
  // Key 2 is taken off its dimming function again, so the silence that follows comes from On/Off
  // and Timer having no complement and not from a partner that already matches.
  Key(2)->SetOrvinMacroFunctionTemplate(Function(kfOnOff));
  Choose(1, "On/Off");
  Choose(1, "Timer");
  EXPECT_EQ(Asked().size(), 1u);
}

TEST_F(WirelessKeysPage, WithTheAutomaticDialogAnAcceptedPairingCopiesTheParametersAndNoDoesNot) {
  OpenPage("127.0.23.42", WirelessUnitLines("AQM2D1", 2, 1, "56 57"), true);
  Key(2)->SetOrvinMacroFunctionTemplate(Function(kfOnOff));
  // Declining leaves key 2 alone, but the dialog for key 1 still opens, once and as a dimmer
  // request.
  Dialogs.AnswerNextErrorDialog(2);
  Choose(1, "Toggle Dim Up Cycle");
  EXPECT_EQ(Key(2)->GetOrvinMacroFunctionTemplate(), Function(kfOnOff));
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Kind, TWirelessKeyDetailRequest::kdDimmer);
  // Kept as a baseline, since the choices so far may already have reported changes.
  const int afterNo = ParameterChanges;

  Choose(1, "On/Off");
  Requests.clear();
  // The ramp rate set here must reach the long press events of both keys, which shows that the
  // accepted pairing copies the parameters.
  DialogAction = [](TWirelessKeyDetailRequest& Request) { Request.RampRate = 5; };
  Dialogs.AnswerNextErrorDialog(1);
  Choose(1, "Toggle Dim Up Cycle");
  EXPECT_EQ(Key(2)->GetOrvinMacroFunctionTemplate(), Function(kfToggleDimDncycle));
  EXPECT_EQ(Key(1)->GetLPEvent()->DataRampRate->AsInteger(), 5);
  EXPECT_EQ(Key(2)->GetLPEvent()->DataRampRate->AsInteger(), 5);
  EXPECT_GT(ParameterChanges, afterNo);
}

TEST_F(WirelessKeysPage, ATimerOrPresetBringsItsDefaultsOnlyToAKeyWithOneBlock) {
  OpenPage("127.0.23.43", WirelessUnitLines("AQM2D1", 2, 1, "56 57", "param BlockGroup=10 11 12\n"));
  struct TCase {
    int Blocks;  // 0: none, 1: block 1, 2: blocks 1 and 2
    TKeyCommandType Expiry;
    TKeyCommandType Expected;
  };
  // Only a single block whose expiry is Idle gets the default, Off Key. An expiry that is already
  // set, Ramp here, is kept, and with no block or two blocks block 1 stays Idle.
  for (const TCase& c : {TCase{1, cmdIdle, cmdOFFKEY}, TCase{1, cmdRAMP, cmdRAMP}, TCase{0, cmdIdle, cmdIdle},
                         TCase{2, cmdIdle, cmdIdle}}) {
    // Puts the key back to On/Off so that choosing Timer is a change in each case.
    Key(1)->SetOrvinMacroFunctionTemplate(Function(kfOnOff));
    OnlyBlock(1, c.Blocks > 0 ? 1 : 0);
    if (c.Blocks == 2) Key(1)->AddBlock(Block(2));
    Block(1)->GetExpiryEvent()->SetKeyCommand(KeyCommandFactory().GetKeyCommand(c.Expiry));
    Choose(1, "Timer");
    EXPECT_EQ(Block(1)->GetExpiryEvent()->GetKeyCommand()->GetCommandType(), c.Expected) << c.Blocks << " " << c.Expiry;
  }
  // The same rule for a preset: Preset 2 sets the second memory of the key's one block from 10 to
  // 255 and leaves the first at 10.
  OnlyBlock(1, 3);
  Block(3)->SetMemory1(10);
  Block(3)->SetMemory2(10);
  Choose(1, "Preset 2");
  EXPECT_EQ(Block(3)->GetMemory2(), 255);
  EXPECT_EQ(Block(3)->GetMemory1(), 10);
}

TEST_F(WirelessKeysPage, TheTimerDialogStartsFromFiveMinutesAndItsChoiceIsStoredOnOk) {
  OpenPage("127.0.23.44", WirelessUnitLines("AQM2D1", 2, 1, "56 57", "param BlockGroup=10 11\n"));
  Key(1)->SetOrvinMacroFunctionTemplate(Function(kfTimer));
  OnlyBlock(1, 1);
  // A time of zero makes the dialog start from 300 seconds.
  Key(1)->GetSREvent()->SetDataTimeSeconds(0);
  // The time is checked but not changed, so the 300 seconds stored afterwards are the proposed
  // default accepted with OK.
  DialogAction = [](TWirelessKeyDetailRequest& Request) {
    EXPECT_EQ(Request.TimeSeconds, 300);
    EXPECT_TRUE(Request.TimerTypeSelectable);
    Request.ExpiryFunctionType = cmdRECALL1;
    Request.RecallPercent = 50;
  };
  QTest::mouseClick(Panel->KeyFunctionExtensionButton(1), Qt::LeftButton);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Kind, TWirelessKeyDetailRequest::kdTimer);
  // The time goes to both the short and the long release event. The 50 percent goes to the block's
  // first memory, which belongs to the chosen Recall 1.
  EXPECT_EQ(Key(1)->GetSREvent()->GetDataTimeSeconds(), 300);
  EXPECT_EQ(Key(1)->GetLREvent()->GetDataTimeSeconds(), 300);
  EXPECT_EQ(Block(1)->GetExpiryEvent()->GetKeyCommand()->GetCommandType(), cmdRECALL1);
  EXPECT_EQ(Block(1)->GetMemory1(), PercentToLevel(50));
  EXPECT_EQ(ParameterChanges, 1);

  // No block or several: the message says why and no dialog opens.
  struct TCase {
    int Blocks;
    int Message;
  };
  // Message 1071 is for a key without a block and 1073 for one with several. Both must name the
  // function, and neither may count as a parameter change.
  for (const TCase& c : {TCase{0, 1071}, TCase{2, 1073}}) {
    OnlyBlock(1, c.Blocks > 0 ? 1 : 0);
    if (c.Blocks == 2) Key(1)->AddBlock(Block(2));
    Requests.clear();
    Page->HandleFormFunctionExtension(1);
    EXPECT_TRUE(Requests.empty());
    ASSERT_FALSE(Asked().empty());
    EXPECT_EQ(Asked().back().Number, c.Message);
    EXPECT_NE(Asked().back().Text.find("Timer"), std::string::npos);
  }
  EXPECT_EQ(ParameterChanges, 1);
}

TEST_F(WirelessKeysPage, AKeyWithTwoBlocksAndNoGroupShowsMultiple) {
  OpenPage("127.0.23.45", WirelessUnitLines("AQM2D1", 2, 1, "56 57", "param BlockGroup=10 11\n"));
  OnlyBlock(1, 1);
  Key(1)->AddBlock(Block(2));
  // The blocks are in groups 10 and 11, so no single group could be shown. The key is changed
  // directly, hence the UpdateKeys call before the text is read.
  Key(1)->SetGroup(nullptr);
  Page->UpdateKeys();
  EXPECT_EQ(Panel->KeyGroupCombo(1)->currentText(), "<Multiple>");
}

TEST_F(WirelessKeysPage, WithoutASecondApplicationEveryKeyAndChannelIsPrimaryAndCannotChange) {
  OpenPage("127.0.23.46", WirelessUnitLines("AQM4D2", 4, 2, "56 57"));
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Panel->KeyGroupApplication(n)->isEnabled()) << n;
  // One key and one channel are moved to the secondary application first, so that there is
  // something to put back to primary.
  Key(2)->SetApplicationType(uapSecondary);
  Unit->Channels->GetItem(1)->SetApplicationType(uapSecondary);
  // Application 255 stands for having no second application. The page follows the unit's change by
  // itself; no update is called.
  Unit->SetApplication2Object(App(255));
  for (int n = 1; n <= 4; ++n) {
    EXPECT_FALSE(Panel->KeyGroupApplication(n)->isEnabled()) << n;
    EXPECT_EQ(Key(n)->GetApplicationType(), uapPrimary) << n;
  }
  for (int n = 1; n <= 2; ++n) {
    EXPECT_FALSE(Panel->ChannelGroupApplication(n)->isEnabled()) << n;
    EXPECT_EQ(Unit->Channels->GetItem(n - 1)->GetApplicationType(), uapPrimary) << n;
  }
}

TEST_F(WirelessKeysPage, ChangingTheApplicationKeepsTheGroupAddressesAndAsksAtMostOnce) {
  OpenPage("127.0.23.47", WirelessUnitLines("AQM2D1", 2, 1, "56 57", "param BlockGroup=10 11\n"));
  TKELVOApplication* other = App(58);
  // The new application gets all the addresses in use beforehand, so the first change finds
  // nothing missing and has nothing to ask.
  for (int address : {10, 11, 255}) other->Groups->FindOrCreateGroupByAddress(address);
  OnlyBlock(1, 1);
  Key(1)->SetGroup(Group(56, 10));
  Unit->Channels->GetItem(0)->SetGroup(Group(56, 11));
  // The remaining blocks, the indicator groups and key 2 go to the unused group 255, which keeps
  // the addresses in use down to 10, 11 and 255.
  for (int b = 3; b <= Unit->InputBlocks->GetCount(); ++b) Block(b)->SetGroup(Group(56, 255));
  for (TObjectReferenceAttribute* slot :
       {Unit->IndicatorActivityGroup, Unit->IndicatorBackgroundGroup, Unit->IndicatorNightlightGroup})
    slot->SetFlashObject(Group(56, 255));
  Key(2)->SetGroup(Group(56, 255));
  std::vector<std::pair<bool, bool>> changes;
  Page->OnApplicationChange = [&](bool Create, bool Secondary) { changes.emplace_back(Create, Secondary); };

  // References move to the groups with the same addresses in application 58: key 1 and block 1 to
  // its group 10, block 2 and the channel to its group 11.
  Unit->SetApplicationObject(other);
  EXPECT_TRUE(Asked().empty());
  EXPECT_EQ(Key(1)->GetGroup(), other->Groups->FindGroupByAddress(10, false));
  EXPECT_EQ(Block(1)->GetGroup(), other->Groups->FindGroupByAddress(10, false));
  EXPECT_EQ(Block(2)->GetGroup(), other->Groups->FindGroupByAddress(11, false));
  EXPECT_EQ(Unit->Channels->GetItem(0)->GetGroup(), other->Groups->FindGroupByAddress(11, false));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_FALSE(changes[0].second);

  // A missing group asks once; the answer stands for later changes.
  Dialogs.AnswerNextErrorDialog(1);
  // Application 59 was given no groups here, so question 1044 comes up once, and answer 1 has the
  // missing ones made.
  Unit->SetApplicationObject(App(59));
  ASSERT_EQ(Asked().size(), 1u);
  EXPECT_EQ(Asked()[0].Number, 1044);
  EXPECT_NE(App(59)->Groups->FindGroupByAddress(10, false), nullptr);
  // Makes sure that address 10 is in use again before the next change, so that application 60 has
  // a group to miss.
  Block(1)->SetGroup(Group(59, 10));
  App(60);
  Unit->SetApplicationObject(App(60));
  EXPECT_EQ(Asked().size(), 1u);
  EXPECT_NE(App(60)->Groups->FindGroupByAddress(10, false), nullptr);
}

TEST_F(WirelessKeysPage, TheDirectorsAnswerOnMissingGroupsIsTakenInsteadOfAQuestionOfThePagesOwn) {
  OpenPage("127.0.23.49", WirelessUnitLines("AQM2D1", 2, 1, "56 57", "param BlockGroup=10 11\n"));
  int decisions = 0;
  // With this callback set the page asks nothing itself. One decision covers the whole change,
  // although blocks 1 and 2 are in different groups.
  Page->OnDecideCreateGroups = [&](bool& Create) {
    ++decisions;
    Create = false;
  };
  OnlyBlock(1, 1);
  Unit->SetApplicationObject(App(61));
  EXPECT_EQ(decisions, 1);
  EXPECT_TRUE(Asked().empty());
  // Not made: the block is left without a group.
  EXPECT_EQ(App(61)->Groups->FindGroupByAddress(10, false), nullptr);
  EXPECT_EQ(Block(1)->GetGroup(), nullptr);
}

TEST_F(WirelessKeysPage, ADoubleClickOnThePictureOnTheLastKeySetSelectsTheFirst) {
  OpenPage("127.0.23.48", WirelessUnitLines("AQM2D1", 2, 1, "56 57"));
  ASSERT_EQ(Unit->KeySets->GetCount(), 4);
  Unit->SetSelectedKeySet(Unit->KeySets->GetItem(3));
  // The unit's selection was changed directly, so the page is told the number. With two keys to a
  // set, set 4 starts at key 3 * 2 + 1 = 7.
  Page->UpdateKeySetNo(4);
  EXPECT_EQ(Panel->KeyGroupLabel(1)->text(), "7");
  QTest::mouseDClick(Panel->imgGraphic, Qt::LeftButton);
  EXPECT_EQ(Unit->GetSelectedKeySet(), Unit->KeySets->GetItem(0));
  EXPECT_EQ(Panel->lblKeySetNo->text(), "1");
  EXPECT_EQ(Panel->KeyGroupLabel(1)->text(), "1");
  // Only the double click is reported; the earlier UpdateKeySetNo(4) is not told back.
  EXPECT_EQ(KeySetChanges, (std::vector<int>{1}));
}
