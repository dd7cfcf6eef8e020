// The wireless input unit model: the models the factory makes by type code
// and firmware, their key sets and offsets, the applications they offer,
// learning flags, key-set selector levels, the default block of a key, and
// the remote controls a unit lists and creates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QVA_LogSecrets.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TWirelessInputUnitModels.h"
#include "WirelessTestSupport.h"

namespace {

// Exercises wireless input units built by the unit type factory, mostly through Input, a 16-key
// AQM4D1 that SetUp puts at address 3 with application 56. The helpers speak in key and block
// numbers counted from 1. PutOnGroup drives the default-block choice, and BlocksOf and InBlock
// read back its two results: which blocks the key uses and which group a block carries. App, Group
// and Level come from the base fixture and give the same object again for the same addresses, so
// the tests can compare pointers. The remote tests use the network's units, the unit catalogue and
// the saves that the recording agents note.
class WirelessInputUnit : public WirelessModel {
protected:
  // The base set-up must run first, because the agents and the network used here come from it. The
  // recording agents are registered before a unit exists, so that Saves can later tell what was
  // stored.
  void SetUp() override {
    WirelessModel::SetUp();
    Agents.RegisterAgent(TAQTXU::StaticClass(), busmodel::TRecordingAgent::StaticClass());
    Agents.RegisterAgent(TAQM4D1::StaticClass(), busmodel::TRecordingAgent::StaticClass());
    Input = Make<TAQM4D1>("AQM4D1", "1.4.92", 3);
    // The application is in place before Init, and Init must run before a test uses InKey or
    // InBlock, since it gives the unit its 16 keys and 16 blocks.
    Input->SetApplicationObject(App(56));
    Input->Init();
  }
  // A unit as the program's factory makes it, on the network at Address.
  template <class T>
  T* Make(const std::string& Type, const std::string& Firmware, int32_t Address) {
    TKELVOUnit* unit = UnitTypeFactory().GetUnit(Type, Firmware);
    Network->Units->Append(unit);
    unit->SetUnitType(Type);
    // The address and the unit address are two separate values; both are set so that the unit
    // looks the same whichever one the code under test reads.
    unit->SetAddressAsInteger(Address);
    unit->SetUnitAddress(Address);
    // A unit of another class fails the test with its class name, and the caller then gets null.
    auto* typed = dynamic_cast<T*>(unit);
    EXPECT_NE(typed, nullptr) << unit->ClassName();
    return typed;
  }
  // Occupies an address and a tag name, which is what the search for a new remote's address and
  // name has to step around.
  TKELVOUnit* AddUnit(int32_t Address, const std::string& Tag) {
    TKELVOUnit* unit = busmodel::BusModel::AddUnit(Network, Address, "PADM4");
    unit->TagName->SetAsString(Tag);
    return unit;
  }
  TWirelessInputKey* InKey(int Number) { return Input->InputKeys->ItemByKeyNumber(Number); }
  // Blocks are numbered from 1 but stored from 0, so block 1 is item 0.
  TWirelessInputBlock* InBlock(int Number) { return Input->InputBlocks->GetItem(Number - 1); }
  // Gives the key a group and its default block, as the keys page does.
  void PutOnGroup(int KeyNumber, TKelvoGroup* G) {
    // The group goes in first, because the block is chosen by the group the key has at that
    // moment.
    InKey(KeyNumber)->SetGroup(G);
    Input->AssignDefaultSingleBlock(InKey(KeyNumber));
  }
  // Turns the key's block references into block numbers by their position in the unit's own list,
  // so a failed comparison prints numbers instead of pointers.
  std::vector<int> BlocksOf(int KeyNumber) {
    std::vector<int> numbers;
    TWirelessInputBlockReferenceCollection* blocks = InKey(KeyNumber)->GetAssociatedBlocks();
    for (int i = 0; i < blocks->GetCount(); ++i) numbers.push_back(Input->InputBlocks->IndexOf(blocks->GetItem(i)) + 1);
    return numbers;
  }

  TKelvoWirelessInputUnit* Input = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Models by type code and firmware

TEST_F(WirelessInputUnit, TheFactoryMakesEachTypeCodeInItsFirmwareGeneration) {
  struct Case {
    std::string Type, Firmware, Class;
  };
  // Firmware parts compare as numbers: 1.4.9 is older than 1.4.60 and gets the model without key
  // sets, although as text it would sort after it. Firmware 0.7.9 has no AQM8D2 model and falls
  // back to the generic unit.
  for (const Case& c : std::vector<Case>{{"AQM8D2", "1.4.60", "TAQM8D2NoSceneToggle"},
                                        {"AQM8D2", "1.2.0", "TAQM8D2NoKeySets"},
                                        {"AQM8D2", "1.4.9", "TAQM8D2NoKeySets"},
                                        {"AQM8D2", "1.4.92", "TAQM8D2"},
                                        {"AQB6R1", "1.4.91", "TAQB6R1NoSceneToggle"},
                                        {"AQP2D1", "0.8.0", "TAQP2D1NoKeySets"},
                                        {"AQM8D2", "0.7.9", "TKelvoUnitGeneric"},
                                        {"AQTXU", "3", "TAQTXU"}}) {
    TKELVOUnit* unit = UnitTypeFactory().GetUnit(c.Type, c.Firmware);
    EXPECT_EQ(unit->ClassName(), c.Class) << c.Type << " " << c.Firmware;
    // These units never join the network, so the test frees them itself.
    unit->Free();
  }
  auto* unit = Make<TKelvoWirelessInputUnit>("AQM8D2", "1.4.60", 4);
  EXPECT_EQ(unit->GetKeyCount(), 8);
  // Two key sets of eight keys make up the same 16 keys that the AQM4D1 reaches with four sets of
  // four.
  EXPECT_EQ(unit->GetKeySetCount(), 2);
  EXPECT_EQ(unit->GetChannelCount(), 2);
  EXPECT_EQ(unit->GetIndicatorCount(), 8);
  EXPECT_EQ(unit->MacroFunctionSubsetName(), "AQT_NOSCENETOGGLE");
  EXPECT_FALSE(unit->GetRepeatSALTransmissionEnabled());
  EXPECT_TRUE(unit->GetAllowKeySets());
  EXPECT_EQ(unit->GetName(), "TAQM8");
  auto* oldest = Make<TKelvoWirelessInputUnit>("AQM8D2", "1.2.0", 5);
  EXPECT_FALSE(oldest->GetAllowKeySets());
  EXPECT_EQ(oldest->GetChannelCount(), 2);
  // Input has firmware 1.4.92, so it shows the newer side of both differences: the full macro
  // function subset and the repeat setting.
  EXPECT_EQ(Input->MacroFunctionSubsetName(), "AQT");
  EXPECT_TRUE(Input->GetRepeatSALTransmissionEnabled());
}

TEST_F(WirelessInputUnit, InitSizesTheListsAndKeySetsMapToKeyOffsets) {
  EXPECT_EQ(Input->InputKeys->GetCount(), 16);
  EXPECT_EQ(Input->InputBlocks->GetCount(), 16);
  EXPECT_EQ(Input->Channels->GetCount(), 1);
  ASSERT_EQ(Input->KeySets->GetCount(), 4);
  // An offset is the set's index times the keys per set. With four keys, 8 / 4 gives item 2 and
  // item 3 starts at 12, while 6 falls inside a set and finds none.
  EXPECT_EQ(Input->KeySetByOffset(8), Input->KeySets->GetItem(2));
  EXPECT_EQ(Input->KeySetByOffset(6), nullptr);
  EXPECT_EQ(Input->OffsetByKeySet(Input->KeySets->GetItem(3)), 12);
  // With six keys per set, the offset 6 that found nothing above is the start of the second set.
  auto* six = Make<TKelvoWirelessInputUnit>("AQB6D1", "2.0", 6);
  six->Init();
  EXPECT_EQ(six->KeySetByOffset(6), six->KeySets->GetItem(1));
  EXPECT_EQ(six->OffsetByKeySet(six->KeySets->GetItem(0)), 0);
  // Another unit's key set has no offset here.
  EXPECT_EQ(Input->OffsetByKeySet(six->KeySets->GetItem(1)), 0);
  TWirelessKeySet* set = Input->KeySets->GetItem(1);
  set->AssociatedKeys->Append(InKey(5));
  set->AssociatedKeys->Append(InKey(6));
  EXPECT_EQ(Input->IndexOfKeyInAnyKeySet(InKey(6)), 1);
  // A key that was put in no set gives -1, which keeps it apart from index 0.
  EXPECT_EQ(Input->IndexOfKeyInAnyKeySet(InKey(1)), -1);
  Input->SetSelectedKeySet(set);
  EXPECT_EQ(Input->GetSelectedKeySet(), set);
  EXPECT_FALSE(Input->GetSelectingKeySet());
}

TEST_F(WirelessInputUnit, ApplicationsOfferedLeaveOutControlAndTheOtherChoice) {
  // The calls are made for their effect: they create the applications, so that the lists have
  // something to leave out.
  for (int32_t number : {202, 203, 255}) App(number);
  Input->LoadApplications();
  auto addresses = [](TKELVOReferenceApplicationManager* List) {
    std::vector<int32_t> out;
    for (int i = 0; i < List->GetCount(); ++i) out.push_back(List->GetItem(i)->GetAddressAsInteger());
    // The lists keep the framework's name order; which applications they hold is what counts.
    std::sort(out.begin(), out.end());
    return out;
  };
  // 202 and 203 are missing from both lists. 56 is missing from the second because it is already
  // the first application, while 255 may stand in either.
  EXPECT_EQ(addresses(Input->Applications1), (std::vector<int32_t>{56, 255}));
  EXPECT_EQ(addresses(Input->Applications2), (std::vector<int32_t>{255}));
  // No second application was chosen, so the unit reports 255 rather than null.
  EXPECT_EQ(Input->GetApplication2Object(), App(255));
  EXPECT_EQ(Input->GetChannelApplication(false), App(56));
  EXPECT_TRUE(Input->GetSupportsSecondaryApp());
}

TEST_F(WirelessInputUnit, LearningFlagsFollowEachOther) {
  // The flags pull each other both ways: switching master mode on also allows learning, and
  // forbidding learning switches off master mode and network learning.
  Input->LearnMasterMode->SetAsBoolean(true);
  EXPECT_TRUE(Input->LearnAllowed->AsBoolean());
  Input->LearnNetworkAllowed->SetAsBoolean(true);
  Input->LearnAllowed->SetAsBoolean(false);
  EXPECT_FALSE(Input->LearnMasterMode->AsBoolean());
  EXPECT_FALSE(Input->LearnNetworkAllowed->AsBoolean());
  int learned = 0;
  Input->OnLearnedFlagChanged = [&](TObject*) { ++learned; };
  Input->LearnedFlag->SetAsBoolean(true);
  EXPECT_EQ(learned, 1);
  // The handler refers to a local counter, so it is removed before that counter goes out of scope
  // while the unit lives on.
  Input->OnLearnedFlagChanged = nullptr;
}

TEST_F(WirelessInputUnit, KeySetSelectorsAreTheControlGroupsLevelsButZero) {
  TKelvoGroup* control = Group(56, 40);
  // Level 0 is created on purpose. The list still has three entries, because an "<Unused>" entry
  // stands first, followed by levels 1 and 2.
  for (int32_t address : {0, 1, 2}) Level(control, address);
  Input->SetKeySetControlGroup(control);
  TKELVOReferenceLevelManager* levels = Input->KeySetControlGroupLevelsNoZero;
  ASSERT_EQ(levels->GetCount(), 3);
  EXPECT_EQ(levels->GetItem(0)->TagName->GetAsString(), "<Unused>");
  EXPECT_EQ(levels->GetItem(1), Level(control, 1));
  EXPECT_EQ(levels->GetItem(2), Level(control, 2));
}

TEST_F(WirelessInputUnit, ExtraLongPressInUnitTicks) {
  TExtraLongPressSecAttribute* press = Input->KeyExtraLongPressDuration;
  struct Case {
    int32_t Ticks;
    TExtraLongPressSecSetting Setting;
  };
  // A second is 61 ticks, so 427 is 7 seconds. The result is held between 5 and 10 seconds: 700
  // ticks would be about 11.5 and gives 10, and the negative value gives 5.
  for (const Case& c : std::vector<Case>{{300, es5Seconds}, {700, es10Seconds}, {427, es7Seconds}, {-61, es5Seconds}}) {
    press->SetUnitInternalIntegerValue(c.Ticks);
    EXPECT_EQ(press->AsInteger(), c.Setting) << c.Ticks;
  }
  press->SetAsInteger(es8Seconds);
  // The way back uses the same factor: 8 * 61 = 488.
  EXPECT_EQ(press->GetUnitInternalIntegerValue(), 488);
  EXPECT_EQ(press->GetAsString(), "8 seconds");
}

// ---------------------------------------------------------------------------
// The default block of a key

TEST_F(WirelessInputUnit, AKeyTakesItsOwnBlockOrSharesTheBlockOfItsGroup) {
  PutOnGroup(1, Group(56, 10));
  EXPECT_EQ(BlocksOf(1), (std::vector<int>{1}));
  EXPECT_EQ(InBlock(1)->GetGroup(), Group(56, 10));
  // Two keys on one real group share the first key's block.
  PutOnGroup(2, Group(56, 10));
  EXPECT_EQ(BlocksOf(2), (std::vector<int>{1}));
  // Key 2's own block stays without a group, which shows that sharing did not also fill it.
  EXPECT_EQ(InBlock(2)->GetGroup(), nullptr);
  EXPECT_TRUE(Input->BlockHasAssociatedKeys(InBlock(1)));
  EXPECT_FALSE(Input->BlockHasAssociatedKeys(InBlock(2)));
  // A key whose own block already carries its group keeps it, and counts as edited.
  InKey(1)->GetAssociatedBlocks()->Modified = false;
  Input->AssignDefaultSingleBlock(InKey(1));
  EXPECT_EQ(BlocksOf(1), (std::vector<int>{1}));
  // The flag was cleared just before, so the second assignment must have set it, even though the
  // block list came out the same.
  EXPECT_TRUE(InKey(1)->GetAssociatedBlocks()->Modified);
  EXPECT_THROW(Input->BlockHasAssociatedKeys(nullptr), EAssertionFailed);
}

TEST_F(WirelessInputUnit, AKeyWhoseOwnBlockIsTakenGetsTheFirstFreeBlock) {
  // Key 3 uses key 2's block, so key 2 must look elsewhere.
  InKey(3)->AddBlock(InBlock(2));
  InBlock(2)->SetGroup(Group(56, 20));
  InBlock(1)->SetGroup(Group(56, 21));
  InKey(1)->AddBlock(InBlock(1));
  // Set before the assignment, because the chosen block takes over the key's application type
  // along with its group.
  InKey(2)->SetApplicationType(uapSecondary);
  PutOnGroup(2, Group(56, 30));
  // Blocks 1 and 2 are in use by keys 1 and 3, and no block carries group 30. Block 3 is the first
  // one free, even though key 3 has the same number.
  EXPECT_EQ(BlocksOf(2), (std::vector<int>{3}));
  EXPECT_EQ(InBlock(3)->GetGroup(), Group(56, 30));
  EXPECT_EQ(InBlock(3)->GetApplicationType(), uapSecondary);
}

TEST_F(WirelessInputUnit, AKeyTakingItsOwnBlockSendsTheOldBlockOfItsGroupToTheUnusedGroup) {
  TKelvoGroup* unused = Group(56, 255);
  // Block 5 carries the group but no key uses it, so key 2 does not share it as a key would share
  // a block in use.
  InBlock(5)->SetGroup(Group(56, 11));
  PutOnGroup(2, Group(56, 11));
  EXPECT_EQ(BlocksOf(2), (std::vector<int>{2}));
  EXPECT_EQ(InBlock(2)->GetGroup(), Group(56, 11));
  // Moving block 5 to group 255 leaves block 2 as the one that carries group 11.
  EXPECT_EQ(InBlock(5)->GetGroup(), unused);
}

// ---------------------------------------------------------------------------
// Remotes

TEST_F(WirelessInputUnit, RemotesAreFoundByTheirTrimmedIdentity) {
  auto* remote = Make<TKelvoRemoteControl>("AQTXU", "0", 110);
  // The spaces here and the different ones in the lookup below show that neither side's padding
  // counts.
  remote->SerialNumber->SetAsString(" 1234.5678 ");
  Make<TKelvoRemoteControl>("AQTXU", "0", 111);
  Input->PopulateRemotesCollection();
  ASSERT_EQ(Input->Remotes->GetCount(), 2);
  EXPECT_EQ(Input->Remotes->UnitByIdentityNo("  1234.5678"), remote);
  EXPECT_EQ(Input->Remotes->UnitByIdentityNo(""), nullptr);
  auto* aqtxu = dynamic_cast<TAQTXU*>(remote);
  ASSERT_NE(aqtxu, nullptr);
  EXPECT_EQ(aqtxu->GetKeyCount(), 10);
  // The key map is a lookup and not a running count: the neighbours 4 and 5 give 0 and 12.
  EXPECT_EQ(aqtxu->GetRemoteKeyMap(4), 0);
  EXPECT_EQ(aqtxu->GetRemoteKeyMap(5), 12);
  EXPECT_EQ(remote->InternalGetDefaultRepresentation(), remote->TagName->GetAsString());
  // The two remotes' maps are separate, so filling entry 15 of the first leaves entry 15 of the
  // second null.
  Input->SetRemote1KeyMap(15, InKey(2));
  EXPECT_EQ(Input->GetRemote1KeyMap(15), InKey(2));
  EXPECT_EQ(Input->GetRemote2KeyMap(15), nullptr);
  // The name with the underscore returns the attribute behind the entry, not the key it points to.
  EXPECT_EQ(Input->Get_Remote2KeyMap(3)->GetName(), "Remote2KeyMap3");
}

TEST_F(WirelessInputUnit, ANewRemoteIsNamedAddressedAndSavedWithItsProject) {
  // Creating a remote needs a catalogue entry with the unit code AQTXU; the new unit takes its
  // catalogue number from it.
  TUnitType* type = Installation->GetUnitCatalog()->Units->Add();
  type->UnitCode->SetAsString("AQTXU");
  type->CatalogNumber->SetAsString("AQTXU-10");
  // Two names and two addresses are taken, so the next free ones are "Remote 03" and 102.
  AddUnit(100, "Remote 01");
  AddUnit(101, "Remote 02");
  TKelvoRemoteControl* remote = Input->CreateWirelessRemoteUnit();
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->TagName->GetAsString(), "Remote 03");
  EXPECT_EQ(remote->GetAddressAsInteger(), 102);
  EXPECT_EQ(remote->GetUnitAddress(), 102);
  EXPECT_EQ(remote->CatalogNumber->GetAsString(), "AQTXU-10");
  EXPECT_EQ(remote->GetUnitName(), "REMOTE");
  EXPECT_EQ(remote->GetNetwork(), Network);
  // The remote is saved without an argument and the project with "ProjectSave"; one save of each
  // is expected.
  EXPECT_EQ(Saves("TAQTXU"), (std::vector<std::string>{""}));
  EXPECT_EQ(Saves("TProject"), (std::vector<std::string>{"ProjectSave"}));
}

TEST_F(WirelessInputUnit, NoRemoteIsMadeWithoutAFreeAddressOrACatalogueEntry) {
  EXPECT_EQ(Input->CreateWirelessRemoteUnit(), nullptr);  // no catalogue entry
  // This fills 156 addresses, 100 to 255, so the search has nothing left and answers 0.
  for (int32_t address = 100; address <= 255; ++address) AddUnit(address, "U" + std::to_string(address));
  EXPECT_EQ(Input->GetFirstUnusedAddressAfter100(), 0);
  // The entry is added now so that the missing address is the one remaining reason for the
  // refusal.
  TUnitType* type = Installation->GetUnitCatalog()->Units->Add();
  type->UnitCode->SetAsString("AQTXU");
  const int units = Network->Units->GetCount();
  EXPECT_EQ(Input->CreateWirelessRemoteUnit(), nullptr);
  // A refused creation must not leave a half-made unit on the network.
  EXPECT_EQ(Network->Units->GetCount(), units);
  EXPECT_TRUE(Saves("TAQTXU").empty());
}

// The unit's password is shown masked where a person reads the unit's XML,
// while the XML itself keeps it; every element of that XML has a name.
TEST_F(WirelessInputUnit, ThePasswordIsMaskedOnlyWhereTheUnitsXMLIsShown) {
  Input->Password->SetAsString("open sesame");
  const std::string xml = Input->SaveToXMLString();
  EXPECT_NE(xml.find("<Password>open sesame</Password>"), std::string::npos);
  // An element without a name would show up as "<>".
  EXPECT_EQ(xml.find("<>"), std::string::npos);
  const std::string shown = MaskSecretsInXML(xml);
  EXPECT_EQ(shown.find("sesame"), std::string::npos);
  EXPECT_NE(shown.find("<Password>****</Password>"), std::string::npos);
  // The 11 characters of the password become 4 asterisks, so the text shrinks by exactly 7 and the
  // rest keeps its length.
  EXPECT_EQ(shown.size(), xml.size() - std::string("open sesame").size() + 4);
}
