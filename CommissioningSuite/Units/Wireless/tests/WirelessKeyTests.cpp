// Wireless keys: the key function, micro functions and event commands kept
// in step, pairing and copying keys, scenes on keys, key numbers and key sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WirelessTestSupport.h"

namespace {

// Follows wireless keys through the data that must stay in step: the key function, six micro
// functions and the commands of six events. Choosing a function template fills the micro functions
// and commands. Changing one micro function works the other way and searches for a template that
// matches all six, with "<Custom>" when none does. A loading lock holds that search back until a
// refresh. Pairing, copying, scenes and key sets build on the same keys, and the fixture's helpers
// turn a key's state into plain values to compare.
TOrvinMicroFunction* Micro(TKeyCommandType Type) { return OrvinMicroFunctionFactory().GetOrvinMicroFunction(Type); }
TOrvinMacroFunctionTemplate* Template(TOrvinMacroFunctionType Type) {
  return OrvinMacroFunctionFactory().GetTemplate(Type);
}

class WirelessKeys : public WirelessModel {
protected:
  // Entry i belongs to press state i. The order matters, since the same micro functions in other
  // places make another key function.
  std::vector<int32_t> MicroTypes(TWirelessInputKey* K) {
    std::vector<int32_t> types;
    for (int state = 0; state < OrvinKeyPressStateCount; ++state) types.push_back(K->GetOrvinMicroFunctionType(state));
    return types;
  }
  // The command descriptions of the six events; "-" for none.
  std::vector<std::string> Commands(TWirelessInputKey* K) {
    std::vector<std::string> texts;
    for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
      TKeyCommand* command = K->GetEvent(state)->GetKeyCommand();
      texts.push_back(command ? command->GetDescription() : "-");
    }
    return texts;
  }
  // "(none)" means that the key has no template at all; "<Custom>" is the description of a
  // template the key does have.
  std::string TemplateOf(TWirelessInputKey* K) {
    TOrvinMacroFunctionTemplate* t = K->GetOrvinMacroFunctionTemplate();
    return t ? t->GetDescription() : "(none)";
  }
};

}  // namespace

TEST_F(WirelessKeys, ANewKeyHasSixTypedEventsWithoutCommandsAndIsNamedByPosition) {
  TWirelessInputKey* key = Key(3);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->KeyNumber, 3);
  EXPECT_EQ(key->InternalGetDefaultRepresentation(), "Key 3");
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
    ASSERT_NE(key->GetEvent(state), nullptr);
    // An event's type equals its index, so a press state can be used directly to fetch its event.
    EXPECT_EQ(key->GetEvent(state)->GetEventType(), state);
    EXPECT_EQ(key->GetEvent(state)->GetKeyCommand(), nullptr);
  }
  EXPECT_EQ(TemplateOf(key), "(none)");
  EXPECT_NE(key->GetInputIndicator(), nullptr);
  // Key numbers run from 1 to 16. A number outside that range gives null instead of an exception,
  // and number 16 is item 15.
  EXPECT_EQ(Keys->ItemByKeyNumber(0), nullptr);
  EXPECT_EQ(Keys->ItemByKeyNumber(17), nullptr);
  EXPECT_EQ(Keys->ItemByKeyNumber(16), Keys->GetItem(15));
}

TEST_F(WirelessKeys, ChoosingAKeyFunctionSetsMicroFunctionsAndCommandsAndAChangedMicroFunctionFindsItAgain) {
  TWirelessInputKey* key = Key(1);
  key->SetOrvinMacroFunctionTemplate(Template(kfDimmerUp));
  EXPECT_EQ(MicroTypes(key), (std::vector<int32_t>{cmdIdle, cmdONKEY, cmdUPKEY, cmdENDRAMP, cmdIdle, cmdIdle}));
  EXPECT_EQ(Commands(key), (std::vector<std::string>{"Idle", "On Key", "Up Key", "End Ramp", "Idle", "Idle"}));
  // With Down Key on the long press, the six are On, Down and End Ramp between idles. No template
  // has that mix, so the key becomes custom.
  key->SetOrvinMicroFunction(okpsLongPress, Micro(cmdDNKEY));
  EXPECT_EQ(TemplateOf(key), "<Custom>");
  EXPECT_EQ(Commands(key)[okpsLongPress], "Down Key");
  // The micro functions stay as the user set them.
  EXPECT_EQ(MicroTypes(key), (std::vector<int32_t>{cmdIdle, cmdONKEY, cmdDNKEY, cmdENDRAMP, cmdIdle, cmdIdle}));
  // Completing the dimmer-down six finds "Dimmer Down".
  key->SetOrvinMicroFunction(okpsShortRelease, Micro(cmdOFFKEY));
  EXPECT_EQ(TemplateOf(key), "Dimmer Down");
}

TEST_F(WirelessKeys, WhileLoadingSixMicroFunctionsResolveOnlyOnTheRefresh) {
  TWirelessInputKey* key = Key(2);
  key->SetOrvinMacroFunctionTemplate(Template(kfOn));
  // Half-loaded micro functions match nothing or the wrong function. The lock keeps the template
  // at "On" while the six arrive one by one.
  key->LockLoading();
  const TKeyCommandType loaded[] = {cmdONKEY, cmdRETRIG, cmdOFFKEY, cmdIdle, cmdIdle, cmdIdle};
  for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
    key->SetOrvinMicroFunction(state, Micro(loaded[state]));
    EXPECT_EQ(TemplateOf(key), "On") << state;
  }
  key->UnlockLoading();
  // The refresh resolves the complete set once the lock is off: On, Retrigger and Off followed by
  // three idles is the timer.
  key->OrvinMacroFunctionRefresh();
  EXPECT_EQ(TemplateOf(key), "Timer");
  EXPECT_EQ(key->GetOrvinMicroFunctionGroup()->GetGroupType(), okfgTimer_Retrigger);
  // Finding the template must not rewrite the micro functions that were loaded.
  EXPECT_EQ(MicroTypes(key), (std::vector<int32_t>{cmdONKEY, cmdRETRIG, cmdOFFKEY, cmdIdle, cmdIdle, cmdIdle}));
}

TEST_F(WirelessKeys, AnInvalidPressStateIsRefusedAndChangesNothing) {
  TWirelessInputKey* key = Key(1);
  key->SetOrvinMacroFunctionTemplate(Template(kfOn));
  const std::vector<std::string> before = Commands(key);
  // Valid states are 0 to 5, so 6 and -1 lie just outside either end.
  EXPECT_THROW(key->UpdateKeyEvent(6), EInvalidKeyPressState);
  EXPECT_THROW(key->UpdateKeyEvent(-1), EInvalidKeyPressState);
  EXPECT_EQ(Commands(key), before);
  EXPECT_EQ(TemplateOf(key), "On");
}

TEST_F(WirelessKeys, PairingGivesTheTargetThePairFunctionAndTheSourcesSettings) {
  TWirelessInputKey* source = Key(1);
  TWirelessInputKey* target = Key(2);
  source->SetOrvinMacroFunctionTemplate(Template(kfDimmerUp));
  source->SetApplicationType(uapSecondary);
  source->SetGroup(Group(56, 7));
  source->AddBlock(Block(1));
  source->AddBlock(Block(4));
  // The indicator gets block 4 rather than the key's first block, so that a copied number can be
  // told from a default.
  source->GetInputIndicator()->SetBlockNumber(4);
  EXPECT_TRUE(Keys->PairKeys(source, target));
  // The target gets the counterpart and not a copy: dimmer up on the source gives dimmer down on
  // the target.
  EXPECT_EQ(TemplateOf(target), "Dimmer Down");
  EXPECT_EQ(Commands(target)[okpsShortRelease], "Off Key");
  EXPECT_EQ(target->GetApplicationType(), uapSecondary);
  EXPECT_EQ(target->GetGroup(), Group(56, 7));
  EXPECT_EQ(target->GetInputIndicator()->GetBlockNumber(), 4);
  ASSERT_EQ(target->GetAssociatedBlocks()->GetCount(), 2);
  // The blocks arrive in the source's order, with block 4 second.
  EXPECT_EQ(target->GetAssociatedBlocks()->GetItem(1), Block(4));

  // "On/Off" has no pair, and a key without a function pairs nothing.
  TWirelessInputKey* toggle = Key(3);
  TWirelessInputKey* untouched = Key(4);
  toggle->SetOrvinMacroFunctionTemplate(Template(kfOnOff));
  // The group is there to be noticed if pairing copied settings without having a pair function.
  toggle->SetGroup(Group(56, 9));
  // PairKeys returns true here too, so the result does not tell whether the target was changed.
  EXPECT_TRUE(Keys->PairKeys(toggle, untouched));
  EXPECT_TRUE(Keys->PairKeys(Key(5), untouched));
  EXPECT_EQ(TemplateOf(untouched), "(none)");
  EXPECT_EQ(untouched->GetGroup(), nullptr);
}

TEST_F(WirelessKeys, CopyingParametersTakesEventDataButNotCommands) {
  TWirelessInputKey* source = Key(1);
  TWirelessInputKey* target = Key(2);
  // The two keys get different functions, so that a copied command would show up on the target.
  source->SetOrvinMacroFunctionTemplate(Template(kfTimer));
  source->GetSREvent()->SetDataTimeSeconds(300);
  source->GetJPEvent()->SetDataGroup(Group(203, 4));
  target->SetOrvinMacroFunctionTemplate(Template(kfOn));
  Keys->CopyKeyParameters(source, target);
  EXPECT_EQ(target->GetSREvent()->GetDataTimeSeconds(), 300);
  EXPECT_EQ(target->GetJPEvent()->GetDataGroup(), Group(203, 4));
  // The timer's 300 seconds came across, yet the target still acts as an On key.
  EXPECT_EQ(Commands(target)[okpsShortPress], "On Key");
}

TEST_F(WirelessKeys, AnEventsLevelFollowsItsGroupByAddress) {
  TKeyEvent* event = Key(1)->GetJPEvent();
  TKelvoGroup* first = Group(203, 1);
  TKelvoGroup* second = Group(203, 2);
  TKelvoGroup* bare = Group(203, 3);
  event->SetDataGroup(first);
  // Levels belong to one group, so a change of group looks for the level with the same address in
  // the new group: 5 in this case.
  event->SetDataGroupLevel(Level(first, 5));
  event->SetDataGroup(second);
  // The second group has no level 5 yet: none.
  EXPECT_EQ(event->GetDataGroupLevel(), nullptr);
  event->SetDataGroupLevel(Level(second, 5));
  Level(first, 5);
  // Both groups now have a level 5, so going back lands on the first group's own level and not on
  // the second's.
  event->SetDataGroup(first);
  EXPECT_EQ(event->GetDataGroupLevel(), Level(first, 5));
  event->SetDataGroup(bare);
  // A group without a matching level clears the event's level, so no level of another group is
  // left behind.
  EXPECT_EQ(event->GetDataGroupLevel(), nullptr);
  EXPECT_THROW(event->CopyDataFromEvent(nullptr), EAssertionFailed);
}

TEST_F(WirelessKeys, KindsOfKeysAndTheirEnableControlData) {
  TWirelessInputKey* key = Key(1);
  EXPECT_FALSE(key->GetIsSceneKey());
  key->SetOrvinMacroFunctionTemplate(Template(kfControlEnable));
  EXPECT_TRUE(key->GetIsEnableControlKey());
  EXPECT_FALSE(key->GetIsMacroKey());
  // The enable control group and level are read from this event's data; the key holds no other
  // copy that the test sets.
  key->GetLPEvent()->SetDataGroup(Group(203, 6));
  key->GetLPEvent()->SetDataGroupLevel(Level(Group(203, 6), 2));
  EXPECT_EQ(key->GetEnableControlGroup(), Group(203, 6));
  EXPECT_EQ(key->GetEnableControlLevel(), Level(Group(203, 6), 2));
  Key(2)->SetOrvinMacroFunctionTemplate(Template(kfMacro));
  EXPECT_TRUE(Key(2)->GetIsMacroKey());
  // An enable control key and a macro key exist by now, and neither counts as a scene key.
  EXPECT_FALSE(Keys->HasSceneKeys());
  Key(3)->SetOrvinMacroFunctionTemplate(Template(kfSceneUp));
  EXPECT_TRUE(Keys->HasSceneKeys());
}

TEST_F(WirelessKeys, ASceneKeyCarriesItsScenesIndexAndAKeyWithARemoteSceneIsATrigger) {
  // Two scenes are needed because the second has index 1, which can be told from the 0 an event
  // starts with.
  TOrvinScene* first = Scenes->Scenes->Add();
  TOrvinScene* second = Scenes->Scenes->Add();
  second->SetVector(Scenes->Vectors->Add());
  TWirelessInputKey* key = Key(1);
  key->SetOrvinMacroFunctionTemplate(Template(kfSceneUp));
  int told = 0;
  // Counts the calls that name this key as the sender, so one call with another sender would leave
  // it at 0.
  key->OnSceneChange = [&](TWirelessInputKey* Sender) { told += Sender == key; };
  key->SetScene(second);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(key->GetJPEvent()->GetDataSceneBlock(), 1);
  EXPECT_EQ(key->GetSREvent()->GetDataSceneBlock(), 1);
  // Events without a scene command keep what they had.
  EXPECT_EQ(key->GetLPEvent()->GetDataSceneBlock(), 0);
  key->SetScene(nullptr);
  // Without a scene the index returns to 0, the same number the first scene has.
  EXPECT_EQ(key->GetJPEvent()->GetDataSceneBlock(), 0);
  // The handler refers to locals of this test and is removed before they go.
  key->OnSceneChange = nullptr;
  (void)first;

  // A lone scene set on a scene whose vector is empty triggers a remote scene.
  TWirelessInputKey* trigger = Key(2);
  trigger->SetOrvinMacroFunctionTemplate(Template(kfSceneSet));
  trigger->SetScene(second);
  // The scene's vector exists but holds no commands. The refresh takes that into account and shows
  // a remote trigger instead of a scene set.
  trigger->OrvinMacroFunctionRefresh();
  EXPECT_EQ(TemplateOf(trigger), "Remote Scene Trigger");
  // One command in the vector is enough to make the next refresh choose "Scene Set" again, with
  // the micro functions untouched by the test.
  second->GetVector()->Commands->Add();
  trigger->OrvinMacroFunctionRefresh();
  EXPECT_EQ(TemplateOf(trigger), "Scene Set");
}

TEST_F(WirelessKeys, KeySetsAreNamedByPositionAndWrapAround) {
  auto* sets = new TWirelessKeySetCollection(Unit->GetCollectionManager(), "KeySets");
  sets->SetCount(3);
  EXPECT_EQ(sets->GetItem(1)->InternalGetDefaultRepresentation(), "Key Set 2");
  EXPECT_EQ(sets->GetItem(2)->KeySetNumber, 3);
  // After the last set comes the first, so stepping through the sets has no end to check for.
  EXPECT_EQ(sets->GetNext(sets->GetItem(2)), sets->GetItem(0));
  EXPECT_EQ(sets->GetNext(sets->GetItem(0)), sets->GetItem(1));
  TWirelessKeySet* set = sets->GetItem(0);
  set->AssociatedKeys->Append(Key(9));
  set->AssociatedKeys->Append(Key(10));
  // The search goes by key number and not by position: key 10 is the second entry, and number 1
  // finds nothing although the set has a first entry.
  EXPECT_EQ(set->AssociatedKeys->KeyByNumber(10), Key(10));
  EXPECT_EQ(set->AssociatedKeys->KeyByNumber(1), nullptr);
  EXPECT_EQ(ConvertIndicatorModeToString(imStatusOfBlockTimer), "Status & Timer");
  EXPECT_EQ(Key(1)->GetInputIndicator()->ColorOn->GetAsString(), "<None>");
}
