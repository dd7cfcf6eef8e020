// The wireless key vocabulary as the program registers it: key commands and
// their bytes, micro functions and groups, the key functions six micro
// functions resolve to, and the subsets each model family offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QVA_FlashWorkSpaces.h"
#include "QVA_TOrvinMacroFunctionSubset.h"
#include "WirelessModule.h"

namespace {

// Checks the tables that RegisterWirelessModel fills: key commands, micro functions, their groups,
// macro function templates and the subsets that offer them. A group holds six micro functions, one
// per key press state, and a template lists groups. A key's macro function works in both
// directions, from six states to the template they match, or from a chosen template or group to
// the six states. The model is registered again before each test and the tables are reached
// through global accessors, so repeated registration has to leave their counts and entries
// unchanged.
class WirelessVocabulary : public ::testing::Test {
protected:
  void SetUp() override { RegisterWirelessModel(); }
};

TOrvinMicroFunction* Micro(TKeyCommandType Type) { return OrvinMicroFunctionFactory().GetOrvinMicroFunction(Type); }
TOrvinMacroFunctionTemplate* Template(TOrvinMacroFunctionType Type) {
  return OrvinMacroFunctionFactory().GetTemplate(Type);
}

// A key's macro function in a workspace of its own, as keys make them.
class MacroFunction : public WirelessVocabulary {
protected:
  void SetUp() override {
    // Resolving a macro function relies on the registered tables, so they are filled before F is
    // made.
    WirelessVocabulary::SetUp();
    F = NewFlash<TOrvinMacroFunction>(&WorkSpace);
  }
  // F was made in the WorkSpace member, so it is freed here, before the fixture's members are
  // destroyed.
  void TearDown() override { F->Free(); }

  // JP ... XR, set under the counter as a loader does.
  void SetStates(std::vector<TKeyCommandType> Types) {
    // The lock spans all six writes, so no half-set combination is resolved on the way. Callers
    // must call RefreshMacroFunction afterwards, and Types must hold an entry for each state.
    TLockScope<TOrvinMacroFunction> hold(*F);
    for (int state = 0; state < OrvinKeyPressStateCount; ++state) F->SetMicroFunctionByState(state, Micro(Types[state]));
  }
  std::vector<int32_t> StateTypes() {
    std::vector<int32_t> types;
    for (int state = 0; state < OrvinKeyPressStateCount; ++state) {
      TOrvinMicroFunction* m = F->GetMicroFunctionByState(state);
      // -1 marks a state holding no micro function at all, which is not the same as cmdIdle, a
      // real entry in the table.
      types.push_back(m ? m->GetFunctionType() : -1);
    }
    return types;
  }

  TFlashMemoryWorkSpace WorkSpace;
  TOrvinMacroFunction* F = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Key commands

TEST_F(WirelessVocabulary, CommandTypesAndBytesTranslateBothWays) {
  EXPECT_EQ(CommandTypeToByte(cmdMacro), 224);
  EXPECT_EQ(CommandTypeToByte(cmdCtrlEnable), 128);
  EXPECT_EQ(CommandTypeToByte(cmdSceneToggle), 197);
  EXPECT_EQ(CommandTypeToByte(cmdUPCYC), 20);
  // 40 gives byte 0 rather than an error.
  EXPECT_EQ(CommandTypeToByte(40), 0);
  struct Case {
    int32_t Byte;
    int32_t Type;
  };
  // The two directions are not exact inverses. 224, 240 and 255 all read as cmdMacro, which is
  // written as 224, and both 25 and 195 read as cmdSceneStop. 100 and the values outside a byte,
  // -1 and 256, become cmdIdle, but 30 passes through unchanged, so a result still has to be
  // looked up before it is used.
  for (const Case& c : std::vector<Case>{{224, cmdMacro}, {240, cmdMacro}, {255, cmdMacro}, {128, cmdCtrlEnable},
                                        {100, cmdIdle}, {25, cmdSceneStop}, {195, cmdSceneStop}, {30, 30},
                                        {-1, cmdIdle}, {256, cmdIdle}})
    EXPECT_EQ(ByteToCommandType(c.Byte), c.Type) << c.Byte;
  // 30 names no command type, so nothing is found by it.
  EXPECT_EQ(KeyCommandFactory().GetKeyCommand(static_cast<TKeyCommandType>(30)), nullptr);
}

TEST_F(WirelessVocabulary, CommandRegistryLookups) {
  TKeyCommandFactory& f = KeyCommandFactory();
  ASSERT_EQ(f.GetCount(), 29);
  // The macro command is filed under 255, although CommandTypeToByte gives 224 for its type;
  // looking it up by 224 finds nothing.
  TKeyCommand* macro = f.ItemByAddress(255);
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->GetDescription(), "<Macro>");
  EXPECT_TRUE(macro->IsMacroCommand());
  EXPECT_EQ(macro->GetParameter1Type(), prmMacroOffset);
  EXPECT_EQ(f.ItemByAddress(224), nullptr);
  // Lookup by text ignores case, and the description keeps the case it was registered with.
  TKeyCommand* sceneSet = f.GetKeyCommand(std::string("scene set"));
  ASSERT_NE(sceneSet, nullptr);
  EXPECT_EQ(sceneSet->GetDescription(), "Scene Set");
  EXPECT_TRUE(sceneSet->IsSceneCommand());
  EXPECT_EQ(sceneSet->GetAsString(), "Scene Set");
  TKeyCommand* retrigger = f.GetKeyCommand(7);
  ASSERT_NE(retrigger, nullptr);
  EXPECT_EQ(retrigger->GetParameter1Type(), prmTimeLow);
  EXPECT_EQ(retrigger->GetParameter2Type(), prmTimeHigh);
  EXPECT_TRUE(f.GetKeyCommand(cmdCtrlEnable)->IsEnableControlCommand());
  // A second registration of an address leaves the first one as it was.
  f.RegisterKeyCommand(7, "Other", cmdTOGGLE, prmNone, prmNone);
  EXPECT_EQ(f.GetKeyCommand(7), retrigger);
  EXPECT_EQ(retrigger->GetDescription(), "Retrigger Timer");
  EXPECT_EQ(f.GetCount(), 29);
}

// ---------------------------------------------------------------------------
// Micro functions, press states and groups

TEST_F(WirelessVocabulary, MicroFunctionLookups) {
  TOrvinMicroFunctionFactory& f = OrvinMicroFunctionFactory();
  ASSERT_EQ(f.GetCount(), 29);
  // Here 224 finds the macro and 255 finds nothing, the reverse of the key command table, so an
  // address from one table cannot be used as it stands in the other.
  TOrvinMicroFunction* macro = f.GetOrvinMicroFunction(224);
  ASSERT_NE(macro, nullptr);
  EXPECT_EQ(macro->GetDescription(), "Macro");
  EXPECT_TRUE(macro->IsMacro());
  EXPECT_EQ(f.GetOrvinMicroFunction(255), nullptr);
  EXPECT_EQ(f.GetOrvinMicroFunction(std::string("dncycle")), f.GetOrvinMicroFunction(cmdDNCYC));
  // A type without a micro function gives "Idle", so a state is never empty.
  EXPECT_EQ(f.ItemByFunctionType(29)->GetDescription(), "Idle");
  // The argument's type picks the lookup: a TKeyCommandType falls back to "Idle", while a plain
  // integer with no entry, such as 255 above, gives null. Dropping the cast would change the
  // meaning.
  EXPECT_EQ(f.GetOrvinMicroFunction(static_cast<TKeyCommandType>(29))->GetDescription(), "Idle");
  EXPECT_EQ(KeyPressStateAsString(okpsExclusiveRelease), "Exclusive Release");
  EXPECT_STREQ(OrvinKeyPressStateAbbreviation(okpsDoubleClick), "DC");
}

TEST_F(WirelessVocabulary, OnlyLevelSettingFunctionsMayRunOnTimerExpiry) {
  // A number in this range without a micro function of its own would come back from Micro as
  // "Idle", which is allowed, and so fail here unless it is listed.
  for (int32_t type = cmdIdle; type <= cmdMacro; ++type) {
    const bool allowed = type == cmdIdle || type == cmdSTORE1 || type == cmdMEMTOG2 || type == cmdRECALL2 ||
                         type == cmdRAMPOFF || type == cmdRAMPRCL1 || type == cmdTOGGLE || type == cmdRECALL1 ||
                         type == cmdONKEY || type == cmdOFFKEY || type == cmdRAMP || type == cmdFULLON ||
                         type == cmdINCREMENT || type == cmdDECREMENT;
    EXPECT_EQ(AllowedTimerExpiryFunction(Micro(static_cast<TKeyCommandType>(type))), allowed) << type;
  }
  EXPECT_FALSE(AllowedTimerExpiryFunction(nullptr));
}

TEST_F(WirelessVocabulary, GroupsHoldTheirStatesAndAnUnknownTypeGivesIdle) {
  TOrvinMicroFunctionGroupFactory& f = OrvinMicroFunctionGroupFactory();
  ASSERT_EQ(f.GetCount(), 36);
  // Groups have no "Idle" fallback: okfgCustom has no entry and gives null, so callers must test
  // the result.
  EXPECT_EQ(f.GetOrvinMicroFunctionGroup(okfgCustom), nullptr);
  TOrvinMicroFunctionGroup* retrigger = f.GetOrvinMicroFunctionGroup(okfgTimer_Retrigger);
  ASSERT_NE(retrigger, nullptr);
  EXPECT_EQ(retrigger->GetDescription(), "Retrigger");
  EXPECT_EQ(retrigger->GetJP(), Micro(cmdONKEY));
  EXPECT_EQ(retrigger->GetSR(), Micro(cmdRETRIG));
  EXPECT_EQ(retrigger->GetLP(), Micro(cmdOFFKEY));
  EXPECT_EQ(retrigger->GetXR(), Micro(cmdIdle));
  // Registering a type again changes nothing.
  f.RegisterOrvinMicroFunctionGroup(okfgOn, "Other", cmdOFFKEY, cmdIdle, cmdIdle, cmdIdle, cmdIdle, cmdIdle);
  EXPECT_EQ(f.GetOrvinMicroFunctionGroup(okfgOn)->GetJP(), Micro(cmdONKEY));
  EXPECT_EQ(f.GetCount(), 36);
}

TEST_F(MacroFunction, AGroupStateSetAgainAnnouncesNothingAndNoGroupAssignsUnused) {
  TOrvinMicroFunctionGroup* group = F->GetMicroFunctionGroup();
  // This is the group F itself holds, so the change shows in F's states. Null leaves six cmdIdle
  // entries, not six empty states, which StateTypes would report as -1.
  group->Assign(nullptr);
  EXPECT_EQ(group->GetGroupType(), okfgUnused);
  EXPECT_EQ(StateTypes(), std::vector<int32_t>(6, cmdIdle));
  int changes = 0;
  group->JP->OnAttributeChange = [&](TObject*) { ++changes; };
  // JP is already idle after the Assign, so this is a repeat and must stay silent; the cmdONKEY
  // that follows is a real change and is announced once.
  group->SetJP(Micro(cmdIdle));
  EXPECT_EQ(changes, 0);
  group->SetJP(Micro(cmdONKEY));
  EXPECT_EQ(changes, 1);
  // The handler refers to the local counter and F lives until TearDown, so it is detached first.
  group->JP->OnAttributeChange = nullptr;
  // States run from 0 to 5, and 6 is the first one refused.
  EXPECT_THROW(group->GetOrvinMicroFunctionByState(6), EAssertionFailed);
}

// ---------------------------------------------------------------------------
// Key functions: registration order decides what six micro functions are

TEST_F(MacroFunction, SixMicroFunctionsResolveToTheFirstMatchingTemplate) {
  struct Case {
    std::string Name;
    std::vector<TKeyCommandType> States;
    bool RemoteScene;
    std::string Template;
    TOrvinMicroFunctionGroupType Group;
  };
  const TKeyCommandType I = cmdIdle;
  // Template and group are separate answers: "scene up alone" and "macro with more" find a
  // template yet report okfgUnused, so that group type does not mean the key is unused. The remote
  // flag decides between the two readings of cmdSceneSet, but six idle states give "Unused" with
  // or without it. One cmdMacro is enough for "<Macro>", whatever stands beside it in these rows.
  const std::vector<Case> cases = {
      {"on key alone", {cmdONKEY, I, I, I, I, I}, false, "On", okfgOn},
      {"timer's second group", {cmdONKEY, cmdRETRIG, cmdOFFKEY, I, I, I}, false, "Timer", okfgTimer_Retrigger},
      {"scene up alone", {cmdSceneUp, I, I, I, I, I}, false, "<Scene>", okfgUnused},
      {"remote scene", {cmdSceneSet, I, I, I, I, I}, true, "Remote Scene Trigger", okfgSceneSet},
      {"stored scene", {cmdSceneSet, I, I, I, I, I}, false, "Scene Set", okfgSceneSet},
      {"double click only", {I, I, I, I, cmdONKEY, I}, false, "<Custom>", okfgUnused},
      {"macro", {I, cmdMacro, I, I, I, I}, false, "<Macro>", okfgMacro},
      {"macro with more", {cmdONKEY, cmdMacro, I, I, I, I}, false, "<Macro>", okfgUnused},
      {"all idle", {I, I, I, I, I, I}, false, "Unused", okfgUnused},
      {"all idle, remote flag", {I, I, I, I, I, I}, true, "Unused", okfgUnused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same F runs through all rows, so a result must not depend on the template or group left
    // by the row before.
    SetStates(c.States);
    ASSERT_TRUE(F->RefreshMacroFunction(c.RemoteScene));
    EXPECT_EQ(F->GetDescription(), c.Template);
    EXPECT_EQ(F->GetMicroFunctionGroup()->GetGroupType(), c.Group);
    // The key's own micro functions stay as they were.
    std::vector<int32_t> expected(c.States.begin(), c.States.end());
    // This matters most where the group ends as okfgUnused: in "double click only", copying that
    // group's idle states back would wipe out the key's cmdONKEY.
    EXPECT_EQ(StateTypes(), expected);
  }
}

TEST_F(MacroFunction, ChoosingATemplateSetsItsFirstGroup) {
  // The timer has two groups and the first, okfgTimer_Toggle, is taken. The second,
  // okfgTimer_Retrigger, is what the states cmdONKEY, cmdRETRIG, cmdOFFKEY resolve to in the test
  // above.
  F->AssignTemplate(Template(kfTimer));
  EXPECT_EQ(F->GetFunctionType(), kfTimer);
  EXPECT_EQ(F->GetPairFunctionType(), kfUnused);
  EXPECT_EQ(F->GetMicroFunctionGroup()->GetGroupType(), okfgTimer_Toggle);
  EXPECT_EQ(StateTypes(), (std::vector<int32_t>{cmdTOGGLE, cmdRETRIG, cmdIdle, cmdRETRIG, cmdIdle, cmdIdle}));
  // The type alone, outside a bracket, brings the micro functions too.
  F->SetFunctionType(kfDimmerUp);
  EXPECT_EQ(StateTypes(), (std::vector<int32_t>{cmdIdle, cmdONKEY, cmdUPKEY, cmdENDRAMP, cmdIdle, cmdIdle}));
  // And a group brings the template.
  F->SetMicroFunctionGroupType(okfgBellPress);
  EXPECT_EQ(F->GetDescription(), "Bell Press");
  EXPECT_EQ(StateTypes(), (std::vector<int32_t>{cmdONKEY, cmdOFFKEY, cmdONKEY, cmdOFFKEY, cmdIdle, cmdIdle}));
}

TEST_F(MacroFunction, MicroFunctionsSetUnderTheCounterResolveOnlyWhenRefreshed) {
  F->AssignTemplate(Template(kfOn));
  // These are the states of "Dimmer Up", but the description still says "On" until the refresh. A
  // loader that skips the refresh leaves the template and the states disagreeing.
  SetStates({cmdIdle, cmdONKEY, cmdUPKEY, cmdENDRAMP, cmdIdle, cmdIdle});
  EXPECT_EQ(F->GetDescription(), "On");
  F->RefreshMacroFunction(false);
  EXPECT_EQ(F->GetDescription(), "Dimmer Up");
  // Without the counter, each change resolves at once.
  F->SetMicroFunctionByState(okpsLongPress, Micro(cmdDNKEY));
  EXPECT_EQ(F->GetDescription(), "<Custom>");
}

TEST_F(MacroFunction, AnEmptyStateResolvesNothing) {
  // A newly made F has no micro functions in its states, so the refresh reports false and the
  // description stays empty. Six cmdIdle states would resolve to "Unused" instead.
  EXPECT_FALSE(F->RefreshMacroFunction(false));
  EXPECT_EQ(F->GetDescription(), "");
}

TEST_F(WirelessVocabulary, TemplateRegistryKeepsFirstRegistrationsAndTheirGroups) {
  TOrvinMacroFunctionFactory& f = OrvinMacroFunctionFactory();
  ASSERT_EQ(f.GetCount(), 37);
  TOrvinMacroFunctionTemplate* on = f.GetTemplate(kfOn);
  // Pair, text and group all differ from the first registration, so even a partial overwrite would
  // show, for instance as kfUnused in place of the pair kfOff.
  f.RegisterTemplate(kfOn, kfUnused, "Other", {okfgOff});
  EXPECT_EQ(f.GetTemplate(kfOn), on);
  EXPECT_EQ(on->GetDescription(), "On");
  EXPECT_EQ(on->GetPairFunctionType(), kfOff);
  EXPECT_EQ(f.GetCount(), 37);
  EXPECT_EQ(f.GetTemplate(kfTimer)->MicroFunctionGroups->GetCount(), 2);
  EXPECT_EQ(f.GetTemplate(kfScene)->GetMicroFunctionGroupDefault()->GetGroupType(), okfgSceneSet);
}

// ---------------------------------------------------------------------------
// Subsets

TEST_F(WirelessVocabulary, SubsetsOfferTheirTemplatesWithFallbacks) {
  TOrvinMacroFunctionSubsetFactory& f = OrvinMacroFunctionSubsetFactory();
  struct Case {
    std::string Name;
    int32_t Key;
    TOrvinMacroFunctionType Type;
    bool Offered;
  };
  // Names are matched without regard to case. AQT has no entry for key 56, so key 0's list answers
  // and offers kfOn. Key 255 has a narrower entry of its own that offers kfUnused but not kfOn,
  // and key 0 is not consulted for what it lacks. An unknown name offers nothing, not even
  // kfUnused.
  for (const Case& c : std::vector<Case>{{"AQT", 0, kfSceneToggle, true},
                                        {"AQT_NOSCENETOGGLE", 0, kfSceneToggle, false},
                                        {"AQT_NOSCENETOGGLE", 255, kfOn, true},
                                        {"aqt", 255, kfUnused, true},
                                        {"aqt", 255, kfOn, false},
                                        {"AQT", 56, kfOn, true},
                                        {"AQT", 0, kfScene, false},
                                        {"AQT", 0, kfMacro, false},
                                        {"OTHER", 0, kfUnused, false}})
    EXPECT_EQ(f.CheckOrvinMacroFunctionSubset(c.Name, c.Key, Template(c.Type)), c.Offered) << c.Name << " " << c.Key;
  // With true, just the exact key will do; with false, the lookup may fall back to the entry for
  // key 0, as the returned Key shows.
  EXPECT_EQ(f.GetOrvinMacroFunctionSubset("AQT", 56, true), nullptr);
  TOrvinMacroFunctionTemplateSubset* any = f.GetOrvinMacroFunctionSubset("AQT", 56, false);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(any->Key, 0);
  EXPECT_EQ(any->GetCount(), 35);
  EXPECT_EQ(f.GetOrvinMacroFunctionSubset("AQT_NOSCENETOGGLE", 0, true)->GetCount(), 34);
  // The fallback moves between keys of one name, not between names, so an unknown name still gives
  // null.
  EXPECT_EQ(f.GetOrvinMacroFunctionSubset("OTHER", 255, false), nullptr);
  // The toggle sits between "Scene Down" and "Remote Scene Trigger".
  EXPECT_EQ(any->IndexOf(Template(kfSceneToggle)), any->IndexOf(Template(kfSceneDown)) + 1);
  EXPECT_EQ(any->IndexOf(Template(kfSceneTrigger)), any->IndexOf(Template(kfSceneToggle)) + 1);
}

TEST(WirelessSubsets, AnUnregisteredTemplateIsRefused) {
  // This test has no fixture, so it fills the template table itself before the subsets refer to
  // it.
  RegisterWirelessModel();
  // A local factory keeps the "X" entries out of the shared one, whose counts other tests check.
  TOrvinMacroFunctionSubsetFactory own;
  EXPECT_THROW(own.RegisterOrvinMacroFunctionSubsetItem("X", 0, static_cast<TOrvinMacroFunctionType>(40)), Exception);
  // An empty list still creates the subset, so a lookup finds one with no items rather than null.
  own.RegisterOrvinMacroFunctionSubset("X", 0, {});
  ASSERT_NE(own.GetOrvinMacroFunctionSubset("X", 0, true), nullptr);
  EXPECT_EQ(own.GetOrvinMacroFunctionSubset("X", 0, true)->GetCount(), 0);
}
