// Keys, blocks and indicators of key input units: how a key's template,
// micro functions, primary group, blocks, application state and indicator
// keep each other in line, and the text lists made from a unit's blocks.
#include <string>
#include <vector>

#include "KeyUnitTestSupport.h"
#include "QVA_Exception.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TInputIndicator.h"
#include "QVA_TKeyMacroFunction.h"

using namespace busmodel;

namespace {

// Four blocks for four keys: key n has block n as its linear block, the one the allocation tests
// expect it to get when that block is free.
class TKeysBlocksFourKeyUnit : public TCoreKeyInputUnit {
  QVA_CLASS(TKeysBlocksFourKeyUnit, TCoreKeyInputUnit)
public:
  using TCoreKeyInputUnit::TCoreKeyInputUnit;
  int MaximumKeyCount() override { return 4; }
  int MaximumBlockCount() override { return 4; }
};

// The Vira shape: eight blocks for four keys.
class TKeysBlocksEightBlockUnit : public TCoreKeyInputUnit {
  QVA_CLASS(TKeysBlocksEightBlockUnit, TCoreKeyInputUnit)
public:
  using TCoreKeyInputUnit::TCoreKeyInputUnit;
  int MaximumKeyCount() override { return 4; }
  int MaximumBlockCount() override { return 8; }
};

// The tests compare templates and micro functions by pointer, which relies on the factories
// handing out the same object each time a type is asked for.
TKeyMacroFunctionTemplate* Template(TKeyMacroFunctionType Type) { return KeyMacroFunctionFactory().GetTemplate(Type); }
TKeyMicroFunction* Micro(TKeyMicroFunctionType Type) { return KeyMicroFunctionFactory().GetKeyMicroFunction(Type); }

class KeysBlocks : public TKeyUnitTest<TKeysBlocksFourKeyUnit> {
protected:
  // The base has to run first: App needs the Network it makes, and Unit does not exist before it.
  // Only the first application is set here; a test that uses secondary blocks sets application 202
  // itself.
  void SetUp() override {
    TKeyUnitTest::SetUp();
    Unit->SetApplicationObject(App(56));
  }
  // Gives the one-based numbers of a key's blocks in the order the key holds them, not sorted. The
  // number comes from the block's place in the unit's collection, so it matches what Block(n)
  // takes. The parameter hides the fixture's Key accessor inside this function.
  std::vector<int> BlockNumbers(TInputKey* Key) {
    std::vector<int> numbers;
    for (int i = 0; i < Key->GetBlocks()->GetCount(); ++i)
      numbers.push_back(Unit->Blocks->IndexOf(Key->GetBlocks()->GetItem(i)) + 1);
    return numbers;
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Blocks

TEST_F(KeysBlocks, TimerNeverFallsBelowItsMinimumAndKeepsSixteenBits) {
  TInputBlock* block = Block(1);
  block->SetTimer(10);
  // A minimum set after the value still applies to it: the 10 stored before now reads as 20.
  block->SetTimerMin(20);
  EXPECT_EQ(block->GetTimer(), 20);
  block->SetTimer(5);
  EXPECT_EQ(block->GetTimer(), 20);
  // Only the low 16 bits are kept, so 0x12345 becomes 0x2345. That is well above the minimum of
  // 20, so the minimum plays no part in this result.
  block->SetTimer(0x12345);
  EXPECT_EQ(block->GetTimer(), 0x2345);
  // The minimum has to go first. 0x10000 is cut to 0, which a minimum of 20 would lift back to 20.
  block->SetTimerMin(0);
  block->SetTimer(0x10000);
  EXPECT_EQ(block->GetTimer(), 0);
  // Unlike the timer, a light level that does not fit is refused and not cut down; 256 is the
  // first value above a byte.
  EXPECT_THROW(block->SetLightLevel(256), EFlashAttributeValidationException);
}

// Each block is given different values, so a builder that read the wrong field or skipped a block
// would show in the text.
TEST_F(KeysBlocks, ListBuildersWriteOneValueAndSeparatorPerBlock) {
  Block(1)->SetGroup(Group(56, 1));
  Block(2)->SetGroup(nullptr);
  Block(3)->SetGroup(Group(56, 3));
  Block(4)->SetGroup(Group(56, 4));
  // The timer is written as two separate bytes: 300 is 0x012C, giving 0x01 and 0x2C, and 256 is
  // 0x0100, giving 0x01 and 0x00.
  const int timers[] = {300, 0, 65535, 256};
  const int levels[] = {0x80, 0, 255, 10};
  for (int n = 1; n <= 4; ++n) {
    Block(n)->SetTimer(timers[n - 1]);
    Block(n)->SetLightLevel(levels[n - 1]);
    Block(n)->SetLightStoredLevel1(n);
    Block(n)->SetLightStoredLevel2(0xF0 + n);
  }
  // The four blocks cover the four cases of the expiry list: a command alone (0x0F), a command
  // with an override (the override's 0x09), an explicit idle (0x00) and nothing set (0x00).
  Block(1)->SetTimerExpiryCommand(Micro(kmfOFFKEY));
  Block(2)->SetTimerExpiryCommand(Micro(kmfOFFKEY));
  Block(2)->SetTimerExpiryCommandOverride(Micro(kmfRAMPOFF));
  Block(3)->SetTimerExpiryCommand(Micro(kmfIDLE));

  TInputBlockCollection* blocks = Unit->Blocks;
  // Groups are written in decimal, but a block without a group is written as 0xFF so that it still
  // fills its place. The separator follows the last value too.
  EXPECT_EQ(blocks->GetAllGroupsAsString(" "), "1 0xFF 3 4 ");
  EXPECT_EQ(blocks->GetAllTimerHighByteAsString(" "), "0x01 0x00 0xFF 0x01 ");
  EXPECT_EQ(blocks->GetAllTimerLowByteAsString(","), "0x2C,0x00,0xFF,0x00,");
  EXPECT_EQ(blocks->GetAllLightLevelAsString(" "), "0x80 0x00 0xFF 0x0A ");
  EXPECT_EQ(blocks->GetAllLightStoredLevel1AsString(" "), "0x01 0x02 0x03 0x04 ");
  EXPECT_EQ(blocks->GetAllLightStoredLevel2AsString(" "), "0xF1 0xF2 0xF3 0xF4 ");
  // The override wins; a block with neither is written as idle.
  EXPECT_EQ(blocks->GetAllTimerExpiryCommandAsString(" "), "0x0F 0x09 0x00 0x00 ");

  TInputBlockCollection empty(nullptr, "Blocks");
  EXPECT_EQ(empty.GetAllGroupsAsString(" "), "");
}

TEST_F(KeysBlocks, BlocksAreNumberedInTheirCollectionAndOnlyGrow) {
  Block(2)->SetGroup(Group(56, 9));
  std::string text;
  Block(2)->GetDefaultRepresentation(text);
  EXPECT_EQ(text, "2 : " + Group(56, 9)->InternalGetDefaultRepresentation());
  // ItemByIndex counts from zero, unlike the number in the text above, so -1 and 4 lie just
  // outside the four blocks. Both give null and do not raise.
  EXPECT_EQ(Unit->Blocks->ItemByIndex(-1), nullptr);
  EXPECT_EQ(Unit->Blocks->ItemByIndex(4), nullptr);
  EXPECT_EQ(Unit->Blocks->ItemByGroup(Group(56, 9)), Block(2));
  EXPECT_EQ(Unit->Blocks->ItemByGroup(nullptr), nullptr);

  auto* eight = NewFlash<TKeysBlocksEightBlockUnit>(WorkSpace.get());
  Network->Units->Append(eight);
  ASSERT_EQ(eight->Blocks->GetCount(), 8);
  // A smaller size is ignored, so blocks that keys may refer to are not dropped.
  eight->Blocks->SetSize(4);
  EXPECT_EQ(eight->Blocks->GetCount(), 8);
}

TEST_F(KeysBlocks, SwapBlockDataExchangesEverythingProgrammed) {
  Unit->SetApplication2Object(App(202));
  Block(1)->SetGroup(Group(56, 1));
  Block(1)->SetLightLevel(11);
  Block(1)->SetTimer(100);
  Block(1)->SetTimerExpiryCommand(Micro(kmfOFFKEY));
  // The flag is set before the group because changing it moves whatever group the block has to the
  // other application.
  Block(3)->SetSecondaryApplication(true);
  Block(3)->SetGroup(Group(202, 3));
  Block(3)->SetLightStoredLevel1(33);
  Block(3)->SetTimerCached(7);
  Block(3)->SetTimerExpiryCommandOverride(Micro(kmfRAMPOFF));

  // The result is false although the exchange takes place, so it cannot be used to tell whether
  // data moved.
  EXPECT_FALSE(Unit->Blocks->SwapBlockData(Block(1), Block(3)));

  EXPECT_TRUE(Block(1)->GetSecondaryApplication());
  EXPECT_EQ(Block(1)->GetGroup(), FindGroup(202, 3));
  EXPECT_EQ(Block(1)->GetLightStoredLevel1(), 33);
  EXPECT_EQ(Block(1)->GetTimerCached(), 7);
  EXPECT_EQ(Block(1)->GetTimerExpiryCommandOverride(), Micro(kmfRAMPOFF));
  // Unset values are exchanged as well: block 3 had no expiry command, so block 1 loses its
  // kmfOFFKEY and does not keep it beside the override.
  EXPECT_EQ(Block(1)->GetTimerExpiryCommand(), nullptr);
  EXPECT_FALSE(Block(3)->GetSecondaryApplication());
  EXPECT_EQ(Block(3)->GetGroup(), FindGroup(56, 1));
  EXPECT_EQ(Block(3)->GetLightLevel(), 11);
  EXPECT_EQ(Block(3)->GetTimer(), 100);
  EXPECT_EQ(Block(3)->GetTimerExpiryCommand(), Micro(kmfOFFKEY));

  // Two of the text lists serve as a snapshot of the blocks, to show that a swap with itself or
  // with null changes neither groups nor timers.
  const std::string before = Unit->Blocks->GetAllGroupsAsString(" ") + Unit->Blocks->GetAllTimerLowByteAsString(" ");
  EXPECT_FALSE(Unit->Blocks->SwapBlockData(Block(1), Block(1)));
  EXPECT_FALSE(Unit->Blocks->SwapBlockData(Block(1), nullptr));
  EXPECT_EQ(Unit->Blocks->GetAllGroupsAsString(" ") + Unit->Blocks->GetAllTimerLowByteAsString(" "), before);
}

TEST_F(KeysBlocks, SecondaryFlagMovesTheGroupByNumberAndSetsTheKeysState) {
  Unit->SetApplication2Object(App(202));
  Block(1)->SetGroup(Group(56, 7));
  Block(2)->SetGroup(Group(56, 8));
  Key(1)->AddBlock(Block(1));
  int asked = 0;
  // The handler counts the questions and leaves the answer as it was passed in, so the default
  // decision stands. The unit asks because group 7 is not yet in application 202.
  Unit->OnUnitDecisionCreateApplicationGroups = [&](TKelvoInputUnit*, bool&) { ++asked; };

  Block(1)->SetSecondaryApplication(true);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Block(1)->GetApplicationForBlock(), App(202));
  // FindGroup is used for the expected value because Group would itself create the group being
  // looked for.
  EXPECT_EQ(Block(1)->GetGroup(), FindGroup(202, 7));
  EXPECT_EQ(Key(1)->GetApplicationState(), kaSecondary);
  EXPECT_EQ(Key(1)->GetApplicationForKey(), App(202));
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), FindGroup(202, 7));

  // The key's state is derived from its blocks: block 1 is secondary and block 2 primary, which
  // makes kaBoth. Once block 1 is removed only a primary block is left, and the state falls back
  // to kaPrimary.
  Key(1)->AddBlock(Block(2));
  EXPECT_EQ(Key(1)->GetApplicationState(), kaBoth);
  Key(1)->RemoveBlock(Block(1));
  EXPECT_EQ(Key(1)->GetApplicationState(), kaPrimary);

  // Refused: the block is left without a group.
  Unit->OnUnitDecisionCreateApplicationGroups = [](TKelvoInputUnit*, bool& Create) { Create = false; };
  Block(2)->SetSecondaryApplication(true);
  EXPECT_EQ(FindGroup(202, 8), nullptr);
  EXPECT_EQ(Block(2)->GetGroup(), nullptr);
}

TEST_F(KeysBlocks, KeyStateMovesItsBlocksBetweenApplications) {
  Unit->SetApplication2Object(App(202));
  Block(1)->SetGroup(Group(56, 5));
  Key(1)->AddBlock(Block(1));
  // Here the change runs the other way, from key to block: the state sets the block's secondary
  // flag, and the group moves by number from 56/5 to 202/5.
  Key(1)->SetApplicationState(kaSecondary);
  EXPECT_TRUE(Block(1)->GetSecondaryApplication());
  EXPECT_EQ(Block(1)->GetGroup(), FindGroup(202, 5));
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), FindGroup(202, 5));
  // kaBoth allows blocks of either application, so it leaves the block's flag alone; only
  // kaPrimary below moves the block back.
  Key(1)->SetApplicationState(kaBoth);
  EXPECT_TRUE(Block(1)->GetSecondaryApplication());
  Key(1)->SetApplicationState(kaPrimary);
  EXPECT_FALSE(Block(1)->GetSecondaryApplication());
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), FindGroup(56, 5));
  EXPECT_EQ(Key(1)->GetApplicationForKey(), App(56));
}

// ---------------------------------------------------------------------------
// Templates and micro functions

TEST_F(KeysBlocks, TimerTemplateGivesATimerlessBlockFiveMinutes) {
  const std::pair<int, int> cases[] = {{0, 300}, {45, 45}};
  for (auto [timer, want] : cases) {
    // Going back to kfOn makes the later step to kfTimer a real change on the second pass too, as
    // the key is still a timer key from the first.
    Key(1)->SetMacroFunctionTemplate(Template(kfOn));
    Key(1)->AddBlock(Block(1));
    // The timer must be in place before the template changes, since that change is when the
    // default is filled in: 0 becomes 300 seconds, while 45 is kept.
    Block(1)->SetTimer(timer);
    Key(1)->SetMacroFunctionTemplate(Template(kfTimer));
    EXPECT_EQ(Block(1)->GetTimer(), want) << timer;
  }
  // Without a block there is no timer to set.
  Key(2)->SetMacroFunctionTemplate(Template(kfTimer));
  // Block 2 is key 2's linear block, yet choosing the template neither assigns it nor writes to
  // it.
  EXPECT_EQ(Block(2)->GetTimer(), 0);
}

TEST_F(KeysBlocks, TemplateAndMicroFunctionsFollowEachOther) {
  TInputKey* key = Key(1);
  // Choosing a template writes the micro functions of the press stages, so kfOff puts kmfOFFKEY,
  // 0x0F, at the short press.
  key->SetMacroFunctionTemplate(Template(kfOff));
  EXPECT_EQ(key->GetMacroFunction()->GetFunctionType(), kfOff);
  EXPECT_EQ(key->GetMicroFunctionType(kpsShortPress), kmfOFFKEY);
  EXPECT_EQ(key->GetMicroFunctionAsHexString(kpsShortPress), "0x0F");

  // One stage at a time the template follows the quadruple at once.
  key->SetMicroFunction(kpsShortPress, Micro(kmfONKEY));
  EXPECT_EQ(key->GetMacroFunctionTemplate(), Template(kfOn));

  // A loader holds the lock; the half-set quadruple is not taken for a template.
  key->LockMicroFunctions();
  key->SetMicroFunction(kpsShortPress, Micro(kmfTOGGLE));
  EXPECT_EQ(key->GetMacroFunctionTemplate(), Template(kfOn));
  key->UnlockMicroFunctions();
  // The template is matched against the micro functions afresh once the lock is gone. With
  // kmfTOGGLE at the short press they are now those of kfOnOff.
  key->MacroFunctionRefresh();
  EXPECT_EQ(key->GetMacroFunctionTemplate(), Template(kfOnOff));

  // A micro function group sets several press stages in one call.
  key->SetMicroFunctionGroup(KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(kfgBellPress));
  EXPECT_EQ(key->GetMicroFunctionType(kpsShortRelease), kmfOFFKEY);
  EXPECT_EQ(key->GetMicroFunctionType(kpsLongPress), kmfONKEY);
}

TEST_F(KeysBlocks, PressStageCommandsOfAllKeys) {
  // An unused key still gets an entry, 0x00, so that a position in the text stays tied to a key
  // number.
  const TKeyMacroFunctionType types[] = {kfOn, kfUnused, kfOnOff, kfOff};
  for (int n = 1; n <= 4; ++n) Key(n)->SetMacroFunctionTemplate(Template(types[n - 1]));
  EXPECT_EQ(Unit->InputKeys->GetAllKeyPressStageCommandsAsHexString(kpsShortPress, " "), "0x0D 0x00 0x0B 0x0F ");
  EXPECT_FALSE(Unit->InputKeys->HasSceneInvokeKeys());
  std::string text;
  Key(3)->GetDefaultRepresentation(text);
  EXPECT_EQ(text, "3 : " + Key(3)->GetMacroFunction()->GetDescription());
}

TEST_F(KeysBlocks, TriggerKeysWithAStoredLevelOfZero) {
  struct TCase {
    TKeyMacroFunctionType Type;
    int Level1, Level2;
    bool Want;
  };
  // Each trigger type looks at its own stored level only: kfTrigger1 at level 1, kfTrigger2 at
  // level 2. With levels 0 and 9 the first is true and the second false. A dimmer is not a
  // trigger, so two zeros do not count.
  const TCase cases[] = {{kfTrigger1, 0, 9, true},  {kfTrigger1, 9, 0, false}, {kfTrigger2, 9, 0, true},
                         {kfTrigger2, 0, 9, false}, {kfDimmer, 0, 0, false}};
  Key(1)->AddBlock(Block(1));
  for (const TCase& c : cases) {
    Key(1)->SetMacroFunctionTemplate(Template(c.Type));
    Block(1)->SetLightStoredLevel1(c.Level1);
    Block(1)->SetLightStoredLevel2(c.Level2);
    EXPECT_EQ(Key(1)->HasTriggerLevelZero(), c.Want) << c.Type << " " << c.Level1 << " " << c.Level2;
  }
  Key(2)->SetMacroFunctionTemplate(Template(kfTrigger1));
  // A trigger key without a block has no stored level to look at, and the answer is false.
  EXPECT_FALSE(Key(2)->HasTriggerLevelZero());
}

// ---------------------------------------------------------------------------
// Primary group and block allocation

TEST_F(KeysBlocks, ANewPrimaryGroupTakesTheLinearBlockOrTheFirstFreeOne) {
  Key(2)->SetMacroFunctionTemplate(Template(kfOnOff));
  Key(2)->SetPrimaryGroup(Group(56, 20));
  EXPECT_EQ(BlockNumbers(Key(2)), std::vector<int>{2});
  EXPECT_EQ(Block(2)->GetGroup(), Group(56, 20));

  // Key 3's linear block is taken by key 1, so key 3 takes the first block
  // no other key uses.
  Key(1)->AddBlock(Block(1));
  // Key 1 now holds blocks 1 and 3 and key 2 holds block 2, which leaves block 4 as the only free
  // one for key 3.
  Key(1)->AddBlock(Block(3));
  Key(3)->SetMacroFunctionTemplate(Template(kfOnOff));
  Key(3)->SetPrimaryGroup(Group(56, 21));
  EXPECT_EQ(BlockNumbers(Key(3)), std::vector<int>{4});
  EXPECT_EQ(Block(4)->GetGroup(), Group(56, 21));
  // The indicator follows the block that was allocated, not the key's own number.
  EXPECT_EQ(Key(3)->GetInputIndicator()->GetBlockNumber(), 4);
}

TEST_F(KeysBlocks, AGroupAlreadyControlledIsSharedOrTakenAlone) {
  // Blocks 3 and 4 control their groups before a key uses them, so the key can be led to an
  // existing block and need not have its own block reprogrammed.
  Block(3)->SetGroup(Group(56, 30));
  Block(4)->SetGroup(Group(56, 31));
  TInputKey* key = Key(1);
  key->SetMacroFunctionTemplate(Template(kfOnOff));
  key->AddBlock(Block(1));
  key->AddBlock(Block(2));

  key->SetAllowMultipleKeyBlocks(false);
  // With one block allowed, block 3, which already controls group 30, replaces blocks 1 and 2 on
  // the key.
  key->SetPrimaryGroup(Group(56, 30));
  EXPECT_EQ(BlockNumbers(key), std::vector<int>{3});
  EXPECT_EQ(key->GetPrimaryGroup(), Group(56, 30));

  // Several blocks allowed: the block joins those the key has.
  key->SetAllowMultipleKeyBlocks(true);
  key->SetPrimaryGroup(Group(56, 31));
  EXPECT_EQ(BlockNumbers(key), (std::vector<int>{3, 4}));
  EXPECT_EQ(Block(3)->GetGroup(), Group(56, 30));
}

TEST_F(KeysBlocks, UnusedGroupSwitchesTheIndicatorOffAndARealGroupBackOn) {
  TInputKey* key = Key(2);
  key->SetMacroFunctionTemplate(Template(kfOnOff));
  key->GetInputIndicator()->SetIndicatorFunction(isIndicateStatus);

  // Address 255 stands for the unused group. The key still gets its linear block, and the
  // indicator keeps pointing at it while switched off.
  key->SetPrimaryGroup(Group(56, 255));
  EXPECT_EQ(BlockNumbers(key), std::vector<int>{2});
  EXPECT_EQ(Block(2)->GetGroup(), Group(56, 255));
  EXPECT_EQ(key->GetInputIndicator()->GetIndicatorFunction(), isAlwaysOff);
  EXPECT_EQ(key->GetInputIndicator()->GetBlockNumber(), 2);

  key->SetPrimaryGroup(Group(56, 7));
  EXPECT_EQ(Block(2)->GetGroup(), Group(56, 7));
  // The indicator comes back as isStatusAndTimer, not as the isIndicateStatus it had before it was
  // switched off; the earlier choice is not remembered.
  EXPECT_EQ(key->GetInputIndicator()->GetIndicatorFunction(), isStatusAndTimer);
  // A function the user chose is kept.
  key->GetInputIndicator()->SetIndicatorFunction(isAlwaysOn);
  key->SetPrimaryGroup(Group(56, 8));
  EXPECT_EQ(key->GetInputIndicator()->GetIndicatorFunction(), isAlwaysOn);
}

TEST_F(KeysBlocks, PrimaryGroupIsTheGroupOfASingleBlockOnly) {
  Block(1)->SetGroup(Group(56, 1));
  Block(3)->SetGroup(Group(56, 3));
  Key(1)->AddBlockByNumber(1);
  Key(1)->AddBlockByNumber(3);
  // With two blocks there is no single group to name, so the primary group is null until one of
  // the blocks is removed.
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), nullptr);
  EXPECT_TRUE(Key(1)->HasMultipleKeyBlocks());
  Key(1)->RemoveBlockByNumber(3);
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), Group(56, 1));
  // The key follows its block's group.
  Block(1)->SetGroup(Group(56, 11));
  EXPECT_EQ(Key(1)->GetPrimaryGroup(), Group(56, 11));

  // Block numbers run from 1 to 4 here, so 0 and 5 are the nearest bad values on each side. The
  // exception is caught by hand because its message is checked as well as its type.
  for (int number : {0, 5}) {
    try {
      Key(1)->AddBlockByNumber(number);
      ADD_FAILURE() << number;
    } catch (const EAssertionFailed& e) {
      EXPECT_NE(e.Message.find("TInputKey : invalid block number"), std::string::npos) << e.Message;
    }
  }
  EXPECT_THROW(Key(1)->RemoveBlockByNumber(5), EAssertionFailed);
}

TEST_F(KeysBlocks, BlockQuestionsAndKeyLookups) {
  Key(1)->AddBlock(Block(3));
  Key(1)->AddBlock(Block(2));
  Key(2)->AddBlock(Block(2));
  Key(2)->AddBlock(Block(3));
  // The keys got the same two blocks in opposite order, so the comparison goes by content and not
  // by order.
  EXPECT_TRUE(Key(1)->CompareBlocks(Key(2)));
  EXPECT_FALSE(Key(1)->CompareBlocks(Key(3)));
  // The first block number is the lowest one, 2, while the primary block is the one added first,
  // block 3.
  EXPECT_EQ(Key(1)->FindFirstBlockNumber(-1), 2);
  EXPECT_EQ(Key(3)->FindFirstBlockNumber(-1), -1);
  EXPECT_EQ(Key(1)->GetPrimaryBlock(), Block(3));
  // The second argument is a key to leave out of the search: keys 1 and 2 both use block 2, so
  // leaving out key 1 finds key 2.
  EXPECT_EQ(Unit->InputKeys->ItemByBlock(Block(2), Key(1)), Key(2));
  EXPECT_EQ(Unit->InputKeys->ItemByBlock(Block(4), nullptr), nullptr);
  EXPECT_EQ(Unit->InputKeys->ItemByKeyNumber(0), nullptr);
  EXPECT_EQ(Unit->InputKeys->ItemByKeyNumber(5), nullptr);
  EXPECT_EQ(Unit->InputKeys->ItemByKeyNumber(4), Key(4));

  // Key 3 has block 2 only, so it moves to block 4; keys 1 and 2 keep both.
  Key(3)->AddBlock(Block(2));
  EXPECT_TRUE(Unit->InputKeys->SwapBlockMappings(Block(2), Block(4)));
  EXPECT_EQ(BlockNumbers(Key(3)), std::vector<int>{4});
  EXPECT_EQ(Key(3)->GetInputIndicator()->GetBlockNumber(), 4);
  // Key 1 held blocks 3 and 2. Block 2 is exchanged for block 4 and block 3 is not part of the
  // swap, which gives 3 and 4.
  EXPECT_EQ(BlockNumbers(Key(1)), (std::vector<int>{3, 4}));
  EXPECT_FALSE(Unit->InputKeys->SwapBlockMappings(Block(1), Block(1)));
}

// ---------------------------------------------------------------------------
// Scene keys

TEST_F(KeysBlocks, ASceneKeyTakesItsLinearBlockWithTheDataOfItsFormerOne) {
  Block(1)->SetGroup(Group(56, 1));
  Block(3)->SetGroup(Group(56, 3));
  Block(3)->SetLightLevel(77);
  Key(2)->AddBlock(Block(3));
  Key(4)->AddBlock(Block(1));
  Key(4)->AddBlock(Block(3));
  // Key 3 starts on block 1, while its linear block 3 is in use by keys 2 and 4 and carries data
  // that must not be lost.
  Key(3)->AddBlock(Block(1));

  // The change of template does the whole move: the data of blocks 1 and 3 changes places, the
  // keys are remapped, and block 3 gets the unused group. The data has to leave block 3 before
  // that group is written, or group 3 and level 77 would be gone.
  Key(3)->SetMacroFunctionTemplate(Template(kfScene));

  EXPECT_EQ(BlockNumbers(Key(3)), std::vector<int>{3});
  EXPECT_EQ(Block(3)->GetGroup(), FindGroup(56, 255));
  EXPECT_FALSE(Block(3)->GetSecondaryApplication());
  EXPECT_EQ(Key(3)->GetPrimaryGroup(), FindGroup(56, 255));
  // Block 1 now holds what block 3 held, and the keys that used block 3 use block 1.
  EXPECT_EQ(Block(1)->GetGroup(), Group(56, 3));
  EXPECT_EQ(Block(1)->GetLightLevel(), 77);
  EXPECT_EQ(BlockNumbers(Key(2)), std::vector<int>{1});
  // Key 4 used both blocks. It keeps only block 1, because a scene key's block is not shared with
  // other keys.
  EXPECT_EQ(BlockNumbers(Key(4)), std::vector<int>{1});
  EXPECT_EQ(Unit->InputKeys->ItemByBlock(Block(3), Key(3)), nullptr);
  EXPECT_TRUE(Key(3)->GetIsSceneInvokeKey());
  EXPECT_TRUE(Unit->InputKeys->HasSceneInvokeKeys());
}

TEST_F(KeysBlocks, ScenesStayOnThePrimaryApplication) {
  Unit->SetApplication2Object(App(202));
  Key(1)->SetMacroFunctionTemplate(Template(kfScene));
  ASSERT_EQ(BlockNumbers(Key(1)), std::vector<int>{1});
  // A scene cannot move to the secondary application, so the request ends the scene function and
  // the key becomes unused.
  Key(1)->SetApplicationState(kaSecondary);
  EXPECT_EQ(Key(1)->GetMacroFunctionTemplate(), Template(kfUnused));
  EXPECT_FALSE(Key(1)->GetIsSceneKey());
}

// ---------------------------------------------------------------------------
// Indicators

TEST(IndicatorFunction, IntegersTextsAndTheirLimits) {
  const std::pair<TIndicatorFunction, const char*> functions[] = {
      {isAlwaysOff, "Always Off"}, {isIndicateStatus, "Status"}, {isStatusAndTimer, "State/Time"}, {isAlwaysOn, "Always On"}};
  for (auto [function, text] : functions) {
    EXPECT_EQ(IntegerAsIndicatorFunction(IndicatorFunctionAsInteger(function)), function);
    EXPECT_EQ(IndicatorFunctionAsString(function), text);
    EXPECT_EQ(StringAsIndicatorFunction(text), function);
  }
  // Values outside the range raise an exception and are not mapped to a default function.
  for (int bad : {-1, 4, 255}) {
    try {
      IntegerAsIndicatorFunction(bad);
      ADD_FAILURE() << bad;
    } catch (const EAssertionFailed& e) {
      EXPECT_NE(e.Message.find("IndicatorFunction : invalid range"), std::string::npos) << e.Message;
    }
  }
}

TEST_F(KeysBlocks, PairedKeysShareBlocksAndIndicatorAndPlainUnitsHaveNoViraExtension) {
  Block(1)->SetGroup(Group(56, 1));
  Key(1)->SetMacroFunctionTemplate(Template(kfOn));
  Key(1)->AddBlock(Block(1));
  // The indicator takes its block number from the key's block here, before pairing, so that there
  // is a block number for the second key to share.
  Key(1)->RefreshIndicatorsFromBlocks();
  Key(1)->GetInputIndicator()->SetIndicatorFunction(isAlwaysOn);

  // The second key gets the counterpart of the first key's function, so On is paired with Off,
  // while block and indicator settings are taken over as they are.
  Unit->PairKeys(Key(1), Key(2));

  EXPECT_EQ(Key(2)->GetMacroFunctionTemplate(), Template(kfOff));
  EXPECT_EQ(Key(2)->GetInputIndicator()->GetBlockNumber(), 1);
  EXPECT_EQ(Key(2)->GetInputIndicator()->GetIndicatorFunction(), isAlwaysOn);
  EXPECT_FALSE(Key(2)->GetExtensionViraPropertyEnabled());
  EXPECT_FALSE(Key(2)->GetInputIndicator()->GetExtensionViraPropertyEnabled());
  // Asking for the extension raises and does not return null, so callers have to check
  // GetExtensionViraPropertyEnabled first, for the key and for its indicator.
  EXPECT_THROW(Key(2)->GetExtensionVira(), EAssertionFailed);
  EXPECT_THROW(Key(2)->GetInputIndicator()->GetExtensionVira(), EAssertionFailed);
}
