// The key-function vocabulary: lookups in the four registries, the
// derivation of a key's template from its four micro functions (with the
// unit-family overrides), the way template, group and stages follow each
// other on a key's macro function, and which templates a family offers.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "QVA_FlashWorkSpaces.h"
#include "QVA_TKeyMacroFunction.h"

namespace {

// Returns the registry's shared object. The tests compare these pointers directly, which works
// because keys and groups refer to the same objects and do not copy them.
TKeyMicroFunction* Micro(TKeyMicroFunctionType Type) { return KeyMicroFunctionFactory().GetKeyMicroFunction(Type); }

// Lists the stages as short press, short release, long press, long release. The expected lists in
// the tests are written in the same order.
std::vector<TKeyMicroFunctionType> StageTypes(TKeyMacroFunction& F) {
  std::vector<TKeyMicroFunctionType> types;
  for (TKeyPressStage stage : {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease}) {
    TKeyMicroFunction* m = F.GetMicroFunctionByStage(stage);
    EXPECT_NE(m, nullptr);
    // An empty stage is reported and then left out, so the list comes out shorter and the caller's
    // comparison fails too, without a null pointer being followed.
    if (m) types.push_back(m->GetFunctionType());
  }
  return types;
}

// Keeps the order of the collection, which lets callers compare the sequence and not just the
// contents. The items must be templates, because the result of the cast is used unchecked.
std::vector<TKeyMacroFunctionType> Types(TFlashObjectReferenceCollection* List) {
  std::vector<TKeyMacroFunctionType> types;
  for (int i = 0; i < List->GetCount(); ++i)
    types.push_back(dynamic_cast<TKeyMacroFunctionTemplate*>(List->GetItem(i))->GetFunctionType());
  return types;
}

// A key's macro function in a workspace of its own, as keys make them.
class MacroFunction : public ::testing::Test {
 protected:
  void SetUp() override { F = NewFlash<TKeyMacroFunction>(&WorkSpace); }
  // The function is freed here, before the fixture's own workspace is destroyed.
  void TearDown() override { F->Free(); }

  void SetStages(TKeyMicroFunctionType JP, TKeyMicroFunctionType SR, TKeyMicroFunctionType LP,
                 TKeyMicroFunctionType LR) {
    // The lock keeps the function from deriving a template after each of the four assignments,
    // when the stages are still a mix of old and new. Tests that need the derived result ask for
    // it afterwards.
    F->Lock();
    F->SetMicroFunctionByStage(kpsShortPress, Micro(JP));
    F->SetMicroFunctionByStage(kpsShortRelease, Micro(SR));
    F->SetMicroFunctionByStage(kpsLongPress, Micro(LP));
    F->SetMicroFunctionByStage(kpsLongRelease, Micro(LR));
    F->Unlock();
  }

  TFlashMemoryWorkSpace WorkSpace;
  TKeyMacroFunction* F = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Micro functions and press stages

TEST(KeyMicroFunctions, EveryTypeIsRegisteredWithItsOrdinalAsBusValueAndFoundAgainByDescription) {
  TKeyMicroFunctionFactory& f = KeyMicroFunctionFactory();
  ASSERT_EQ(f.GetCount(), 16);
  // The loop needs the enumerators to run without a gap from kmfIDLE to kmfOFFKEY, 0 to 15, to
  // match the sixteen entries counted above.
  for (int v = kmfIDLE; v <= kmfOFFKEY; ++v) {
    const auto type = static_cast<TKeyMicroFunctionType>(v);
    TKeyMicroFunction* byType = f.GetKeyMicroFunction(type);
    ASSERT_NE(byType, nullptr) << v;
    EXPECT_EQ(byType->GetKelvoValue(), v);
    // The plain integer picks the lookup by bus value, the enumerator above picks the lookup by
    // type; both must reach the same object.
    EXPECT_EQ(f.GetKeyMicroFunction(v), byType) << v;
    // This also proves the descriptions unique: if two types shared one, the lookup would return
    // the same object for both and fail for one of them.
    EXPECT_EQ(f.GetKeyMicroFunction(byType->GetDescription()), byType) << byType->GetDescription();
    // Lists and combo boxes show the description.
    EXPECT_EQ(byType->GetAsString(), byType->GetDescription());
  }
}

TEST(KeyMicroFunctions, LookupsByValueAndDescription) {
  // A row checks the description and the value together. Where Found is false neither may match,
  // and Type is not looked at.
  struct Case {
    std::string Description;
    int32_t Value;
    bool Found;
    TKeyMicroFunctionType Type;
  };
  // Descriptions match without regard to case but otherwise in full. A trailing blank, as in "Idle
  // ", or only the first word of "Retrigger Timer" finds nothing. 16 is the first value past the
  // registered range.
  const Case cases[] = {
      {"Idle", 0, true, kmfIDLE},
      {"idle", 0, true, kmfIDLE},
      {"iDlE", 0, true, kmfIDLE},
      {"RAMP RECALL 1", 10, true, kmfRAMPRCL1},
      {"memory toggle 2", 3, true, kmfMEMTOG2},
      {"Retrigger Timer", 7, true, kmfRETRIG},
      {"Idle ", 16, false, kmfIDLE},
      {"", -1, false, kmfIDLE},
      {"Retrigger", 255, false, kmfIDLE},
  };
  for (const Case& c : cases) {
    TKeyMicroFunction* byDescription = KeyMicroFunctionFactory().GetKeyMicroFunction(c.Description);
    TKeyMicroFunction* byValue = KeyMicroFunctionFactory().GetKeyMicroFunction(c.Value);
    if (!c.Found) {
      EXPECT_EQ(byDescription, nullptr) << c.Description;
      EXPECT_EQ(byValue, nullptr) << c.Value;
      continue;
    }
    ASSERT_NE(byDescription, nullptr) << c.Description;
    EXPECT_EQ(byDescription->GetFunctionType(), c.Type) << c.Description;
    EXPECT_EQ(byValue, byDescription) << c.Description;
  }
}

TEST(KeyMicroFunctions, FirstRegistrationOfAValueStays) {
  // A factory of its own keeps these made-up registrations out of the shared registry that the
  // other tests read.
  TKeyMicroFunctionFactory f;
  f.RegisterKeyMicroFunction(5, "Up Key", kmfUPKEY);
  // Value 5 is taken, so this call is dropped as a whole: neither its description nor its type can
  // be found afterwards, and the count stays at two after the next registration.
  f.RegisterKeyMicroFunction(5, "Other", kmfTOGGLE);
  f.RegisterKeyMicroFunction(6, "Recall 2", kmfRECALL2);
  ASSERT_EQ(f.GetCount(), 2);
  EXPECT_EQ(f.GetKeyMicroFunction(5)->GetDescription(), "Up Key");
  EXPECT_EQ(f.GetKeyMicroFunction(5)->GetFunctionType(), kmfUPKEY);
  EXPECT_EQ(f.GetKeyMicroFunction(kmfTOGGLE), nullptr);
  EXPECT_EQ(f.GetKeyMicroFunction("Other"), nullptr);
}

TEST(KeyMicroFunctions, PressStagesHaveTheirDisplayDescriptions) {
  EXPECT_EQ(KeyPressStageAsString(kpsShortPress), "Short Press");
  EXPECT_EQ(KeyPressStageAsString(kpsShortRelease), "Short Release");
  EXPECT_EQ(KeyPressStageAsString(kpsLongPress), "Long Press");
  EXPECT_EQ(KeyPressStageAsString(kpsLongRelease), "Long Release");
  // The same descriptions also lead back from the text to the stage.
  EXPECT_EQ(GetEnumeratedValueOrdinalValueFromDescription(KeyPressStageInfo(), "Long Press"), kpsLongPress);
}

TEST(KeyMicroFunctions, TimerExpiryListEmptiesTheCallersListWithoutFreeingWhatItHeld) {
  // Sets an outside flag when destroyed, so the test can see a deletion without touching the
  // object itself.
  struct Tracked : TObject {
    explicit Tracked(bool& AFreed) : Freed(AFreed) {}
    ~Tracked() override { Freed = true; }
    bool& Freed;
  };
  bool freed = false;
  auto held = std::make_unique<Tracked>(freed);
  TObjectManager list;
  list.AddObject(held.get());
  // The same object goes in twice. A list that freed its contents while being emptied would set
  // the flag, and would then reach the object a second time.
  list.AddObject(held.get());

  KeyMicroFunctionFactory().GetKeyMicroFunctionsForTimerExpiry(list);

  EXPECT_FALSE(freed);
  // The list now points at functions that belong to the registry. If it owned them, clearing it
  // would delete objects that every key shares.
  EXPECT_FALSE(list.OwnsObjects);
  std::vector<std::string> descriptions;
  for (int i = 0; i < list.GetCount(); ++i)
    descriptions.push_back(list.GetItemAs<TKeyMicroFunction>(i)->GetDescription());
  EXPECT_EQ(descriptions, (std::vector<std::string>{"Idle", "Off Key", "Down Key", "Ramp Off", "Recall 1", "Recall 2",
                                                    "Ramp Recall 1"}));
  // Asked again, the list holds the same seven and nothing is freed with it.
  KeyMicroFunctionFactory().GetKeyMicroFunctionsForTimerExpiry(list);
  EXPECT_EQ(list.GetCount(), 7);
  list.Clear();
  // After the list has been cleared, the shared function must still be alive and readable.
  EXPECT_EQ(KeyMicroFunctionFactory().GetKeyMicroFunction("Idle")->GetDescription(), "Idle");
}

// ---------------------------------------------------------------------------
// Micro-function groups

TEST(KeyMicroFunctionGroups, RegisteredGroupsReferToTheSharedMicroFunctions) {
  TKeyMicroFunctionGroupFactory& groups = KeyMicroFunctionGroupFactory();
  ASSERT_EQ(groups.GetCount(), 26);
  for (int i = 0; i < groups.GetCount(); ++i) {
    // Reading by position and looking up by type must give the same object, which also rules out
    // two groups with one type.
    TKeyMicroFunctionGroup* g = groups.GetItem(i);
    EXPECT_EQ(groups.GetKeyMicroFunctionGroup(g->GetGroupType()), g);
    for (TKeyPressStage stage : {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease}) {
      TKeyMicroFunction* m = g->GetMicroFunctionByStage(stage);
      ASSERT_NE(m, nullptr) << i;
      // The group holds the registry's own micro function and not a copy. Comparisons by pointer,
      // here and on a key's stages, depend on that.
      EXPECT_EQ(KeyMicroFunctionFactory().GetKeyMicroFunction(m->GetFunctionType()), m) << i;
    }
  }
  const TKeyMicroFunctionGroupType timerToggle = kfgTimer_Toggle;
  EXPECT_EQ(groups.GetKeyMicroFunctionGroup(timerToggle)->GetDescription(), "Toggle");
  EXPECT_EQ(groups.GetKeyMicroFunctionGroup(kfgTimer_ScnRetrigger)->GetDescription(), "Retrigger");
  // A description belongs to the single group and may be empty; the timer's groups above carry
  // one.
  EXPECT_EQ(groups.GetKeyMicroFunctionGroup(kfgDimmer_Toggle)->GetDescription(), "");
}

TEST(KeyMicroFunctionGroups, TypesWithoutAGroupAreNotFound) {
  // These are valid enumerators that have no registered group, so the lookup answers null and
  // callers have to expect it.
  for (TKeyMicroFunctionGroupType type : {kfgCustom, kfgPIRManualOn, kfgPIRAutoOn, kfgPIRSecurity})
    EXPECT_EQ(KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(type), nullptr) << int(type);
}

TEST(KeyMicroFunctionGroups, RegisteringAnExistingTypeChangesNothing) {
  TKeyMicroFunctionGroupFactory& groups = KeyMicroFunctionGroupFactory();
  TKeyMicroFunctionGroup* on = groups.GetKeyMicroFunctionGroup(kfgOn);
  // This runs on the shared registry. If the call were accepted, On would become a toggle for
  // every test that follows in the same process.
  groups.RegisterKeyMicroFunctionGroup(kfgOn, "Changed", kmfTOGGLE, kmfTOGGLE, kmfTOGGLE, kmfTOGGLE);
  EXPECT_EQ(groups.GetCount(), 26);
  // The pointer must stay the same as well, since templates and callers may already refer to this
  // group.
  EXPECT_EQ(groups.GetKeyMicroFunctionGroup(kfgOn), on);
  EXPECT_EQ(on->GetDescription(), "");
  EXPECT_EQ(on->GetJP(), Micro(kmfONKEY));
  EXPECT_EQ(on->GetSR(), Micro(kmfIDLE));
}

TEST(KeyMicroFunctionGroups, AssignCopiesTypeDescriptionAndTheSameMicroFunctions) {
  TFlashMemoryWorkSpace ws;
  auto* g = NewFlash<TKeyMicroFunctionGroup>(&ws);
  TKeyMicroFunctionGroup* source = KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(kfgTimer_Toggle);
  // Type and description are copied, while the four stages end up pointing at the same shared
  // micro functions as the source.
  g->Assign(source);
  EXPECT_EQ(g->GetGroupType(), kfgTimer_Toggle);
  EXPECT_EQ(g->GetDescription(), "Toggle");
  for (TKeyPressStage stage : {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease})
    EXPECT_EQ(g->GetMicroFunctionByStage(stage), source->GetMicroFunctionByStage(stage));

  // Nothing to copy from: the group stands for a key without function.
  g->Assign(nullptr);
  EXPECT_EQ(g->GetGroupType(), kfgUnused);
  EXPECT_EQ(g->GetDescription(), "");
  for (TKeyPressStage stage : {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease})
    EXPECT_EQ(g->GetMicroFunctionByStage(stage), Micro(kmfIDLE));
  // The registered group it came from is untouched.
  EXPECT_EQ(source->GetDescription(), "Toggle");
  EXPECT_EQ(source->GetJP(), Micro(kmfTOGGLE));
  g->Free();
}

TEST(KeyMicroFunctionGroups, StageOutsideTheFourIsAProgrammingError) {
  TFlashMemoryWorkSpace ws;
  auto* g = NewFlash<TKeyMicroFunctionGroup>(&ws);
  // The stages are numbered 0 to 3, so 4 is the first value that names none of them.
  const auto bad = static_cast<TKeyPressStage>(4);
  try {
    g->GetMicroFunctionByStage(bad);
    ADD_FAILURE() << "no assertion";
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Text, "Unexpected Key press ... don't know what to do");
  }
  // The setter refuses the bad stage as the getter does, although the micro function passed with
  // it is a valid one.
  EXPECT_THROW(g->SetMicroFunctionByStage(bad, Micro(kmfIDLE)), EAssertionFailed);
  g->Free();
}

// ---------------------------------------------------------------------------
// Templates

TEST(KeyMacroFunctionTemplates, EachTypeHasOneTemplateWithADefaultGroupAndMutualPairs) {
  TKeyMacroFunctionFactory& templates = KeyMacroFunctionFactory();
  ASSERT_EQ(templates.GetCount(), 28);
  for (int v = kfOn; v <= kfPIRSecurity; ++v) {
    const auto type = static_cast<TKeyMacroFunctionType>(v);
    TKeyMacroFunctionTemplate* t = templates.GetTemplate(type);
    ASSERT_NE(t, nullptr) << v;
    EXPECT_EQ(t->GetFunctionType(), type);
    EXPECT_NE(t->GetMicroFunctionGroupDefault(), nullptr) << t->GetDescription();
    EXPECT_EQ(t->GetAsString(), t->GetDescription());
    // kfUnused here means that the function has no partner. Otherwise the pairing has to work both
    // ways: On names Off, and Off has to name On.
    if (t->GetPairFunctionType() != kfUnused) {
      EXPECT_EQ(templates.GetTemplate(t->GetPairFunctionType())->GetPairFunctionType(), type) << t->GetDescription();
    }
  }
  // The multisensor's own types show as the day and night move functions.
  EXPECT_EQ(templates.GetTemplate(kfPIRManualOn)->GetDescription(), "PIR Day Move");
  EXPECT_EQ(templates.GetTemplate(kfPIRAutoOn)->GetDescription(), "PIR Night Move");
  EXPECT_EQ(templates.GetTemplate(kfTimer)->MicroFunctionGroups->GetCount(), 4);
  TKeyMacroFunctionTemplate* none = nullptr;
  TKeyMicroFunctionGroup* noGroup = nullptr;
  // Idle on all four stages would be recognised as the unused function, so it is the single null
  // stage that prevents the match. The call returns false and leaves both results null.
  EXPECT_FALSE(templates.GetTemplateAndGroup(Micro(kmfIDLE), nullptr, Micro(kmfIDLE), Micro(kmfIDLE), none, noGroup));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(noGroup, nullptr);
}

TEST(KeyMacroFunctionTemplates, FirstRegistrationOfATypeStaysAndUnregisteredGroupsAreLeftOut) {
  // Only the templates are separate here. Their groups still come from the shared group registry,
  // so the group types below are looked up there.
  TKeyMacroFunctionFactory templates;
  // kfgPIRSecurity has no registered group and is skipped. The list then holds only kfgOn, which
  // becomes the default although it was named second.
  templates.RegisterTemplate(kfOn, kfOff, "Mine", {kfgPIRSecurity, kfgOn});
  templates.RegisterTemplate(kfOn, kfUnused, "Again", {kfgOff});
  templates.RegisterTemplate(kfOff, kfOn, "Nothing", {kfgCustom});
  ASSERT_EQ(templates.GetCount(), 2);
  TKeyMacroFunctionTemplate* on = templates.GetTemplate(kfOn);
  EXPECT_EQ(on->GetDescription(), "Mine");
  EXPECT_EQ(on->GetPairFunctionType(), kfOff);
  ASSERT_EQ(on->MicroFunctionGroups->GetCount(), 1);
  EXPECT_EQ(on->GetMicroFunctionGroupDefault(), KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(kfgOn));
  // A template whose groups were all skipped is still registered, but it has no default group, so
  // this pointer can be null.
  EXPECT_EQ(templates.GetTemplate(kfOff)->GetMicroFunctionGroupDefault(), nullptr);
  EXPECT_EQ(templates.GetTemplate(kfDimmer), nullptr);
}

// ---------------------------------------------------------------------------
// Deriving a key's template from its micro functions

namespace {

// At most one unit-family override applies to a case; None stands for a unit without any.
enum TOverride { None, AUX, DETPIR, DETPILL };

// The four stages and the override are the input, Template and Group the expected result. Name
// becomes part of the test name, so it must be unique and may hold only letters, digits and
// underscores.
struct DerivationCase {
  const char* Name;
  TKeyMicroFunctionType JP, SR, LP, LR;
  TOverride Override;
  TKeyMacroFunctionType Template;
  TKeyMicroFunctionGroupType Group;
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay beside
// the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const DerivationCase& Case, std::ostream* Out) { *Out << Case.Name; }

// MacroFunction already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Derivation : public MacroFunction, public ::testing::WithParamInterface<DerivationCase> {};

}  // namespace

TEST_P(Derivation, StagesGiveTemplateAndGroupAndStayAsTheyAre) {
  const DerivationCase& c = GetParam();
  // The overrides are set before the derivation runs, because the same stages can give a different
  // template for another unit family.
  F->AUXOverride = c.Override == AUX;
  F->DETPIROverride = c.Override == DETPIR;
  F->DETPILLOverride = c.Override == DETPILL;
  SetStages(c.JP, c.SR, c.LP, c.LR);

  // Success does not mean that a known function was recognised: stages without a match also return
  // true and give kfAdvanced. Only a missing stage makes the derivation fail, as a later test
  // shows.
  ASSERT_TRUE(F->RefreshMacroFunction());
  TKeyMacroFunctionTemplate* expected = KeyMacroFunctionFactory().GetTemplate(c.Template);
  EXPECT_EQ(F->GetFunctionType(), c.Template);
  EXPECT_EQ(F->GetDescription(), expected->GetDescription());
  EXPECT_EQ(F->GetPairFunctionType(), expected->GetPairFunctionType());
  EXPECT_EQ(F->GetMicroFunctionGroupType(), c.Group);
  // Deriving only names the function; the stages must not be replaced by the default stages of the
  // template that was found.
  EXPECT_EQ(StageTypes(*F), (std::vector<TKeyMicroFunctionType>{c.JP, c.SR, c.LP, c.LR}));
}

// The stages on key, off key, idle, off key show the overrides best. They give the clock timer on
// a plain unit, the auxiliary on/off on AUX, and the security function on both sensor families,
// where the group still stays kfgClockTimer. Retrigger followed by three idle stages is a function
// of its own only on the sensors and is custom elsewhere. Custom always reports the unused group,
// even though its stages are not idle.
INSTANTIATE_TEST_SUITE_P(
    KeyMacroFunction, Derivation,
    ::testing::Values(
        DerivationCase{"DimmerToggle", kmfIDLE, kmfTOGGLE, kmfDNCYCLE, kmfENDRAMP, None, kfDimmer, kfgDimmer_Toggle},
        DerivationCase{"DimmerMemory", kmfIDLE, kmfMEMTOG2, kmfDNCYCLE, kmfENDRAMP, None, kfDimmer, kfgDimmer_Memory},
        DerivationCase{"TimerByItsThirdGroup", kmfIDLE, kmfRETRIG, kmfIDLE, kmfRETRIG, None, kfTimer,
                       kfgTimer_ScnToggle},
        DerivationCase{"PairedFunction", kmfIDLE, kmfONKEY, kmfUPKEY, kmfENDRAMP, None, kfDimmerUp, kfgDimmerUp},
        DerivationCase{"AllIdleIsUnused", kmfIDLE, kmfIDLE, kmfIDLE, kmfIDLE, None, kfUnused, kfgUnused},
        DerivationCase{"AllIdleIsUnusedForSensorsToo", kmfIDLE, kmfIDLE, kmfIDLE, kmfIDLE, DETPILL, kfUnused,
                       kfgUnused},
        DerivationCase{"NoMatchIsCustom", kmfTOGGLE, kmfTOGGLE, kmfTOGGLE, kmfTOGGLE, None, kfAdvanced, kfgUnused},
        DerivationCase{"ClockTimer", kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY, None, kfClockTimer, kfgClockTimer},
        DerivationCase{"ClockTimerOnAux", kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY, AUX, kfAuxOnOff, kfgAuxOnOff},
        DerivationCase{"ClockTimerOnDetPir", kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY, DETPIR, kfPIRSecurity,
                       kfgClockTimer},
        DerivationCase{"ClockTimerOnDetPill", kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY, DETPILL, kfPIRSecurity,
                       kfgClockTimer},
        DerivationCase{"DayMoveIsCustom", kmfRETRIG, kmfIDLE, kmfIDLE, kmfIDLE, None, kfAdvanced, kfgUnused},
        DerivationCase{"DayMoveIsCustomOnAux", kmfRETRIG, kmfIDLE, kmfIDLE, kmfIDLE, AUX, kfAdvanced, kfgUnused},
        DerivationCase{"DayMoveOnDetPir", kmfRETRIG, kmfIDLE, kmfIDLE, kmfIDLE, DETPIR, kfPIRDayMove, kfgPIRDayMove},
        DerivationCase{"DayMoveOnDetPill", kmfRETRIG, kmfIDLE, kmfIDLE, kmfIDLE, DETPILL, kfPIRManualOn, kfgPIRDayMove},
        DerivationCase{"NightMove", kmfONKEY, kmfRETRIG, kmfRETRIG, kmfIDLE, None, kfPIRNightMove, kfgPIRNightMove},
        DerivationCase{"NightMoveOnDetPill", kmfONKEY, kmfRETRIG, kmfRETRIG, kmfIDLE, DETPILL, kfPIRAutoOn,
                       kfgPIRNightMove}),
    [](const ::testing::TestParamInfo<DerivationCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MacroFunction, AStageWithoutMicroFunctionLeavesTheTemplateAlone) {
  F->AssignTemplate(KeyMacroFunctionFactory().GetTemplate(kfDimmer));
  // Null is stored as it is, and from then on the four stages cannot be matched. The refresh
  // returns false and keeps the last type, description and group, so those describe the stages as
  // they were before.
  F->SetMicroFunctionByStage(kpsLongPress, nullptr);
  EXPECT_FALSE(F->RefreshFromMicroFunctions());
  EXPECT_EQ(F->GetFunctionType(), kfDimmer);
  EXPECT_EQ(F->GetDescription(), "Dimmer");
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgDimmer_Toggle);
  EXPECT_EQ(F->GetLP(), nullptr);
}

TEST_F(MacroFunction, EachStageChangeDerivesAgainUnlessLocked) {
  F->AssignTemplate(KeyMacroFunctionFactory().GetTemplate(kfOn));
  // Going from on key to off key with the other stages idle turns On into Off at once, with no
  // refresh call from the test.
  F->SetKeyPressMicroFunction(kpsShortPress, Micro(kmfOFFKEY));
  EXPECT_EQ(F->GetFunctionType(), kfOff);
  EXPECT_EQ(F->GetAsString(), "Off");

  F->Lock();
  // Locks are counted, so two calls need two unlocks.
  F->Lock();
  F->SetMicroFunctionByStage(kpsShortPress, Micro(kmfTOGGLE));
  F->Unlock();
  // One lock is still held after the first unlock: the stage is stored, but the type stays Off
  // although the stages now match On.
  F->SetMicroFunctionByStage(kpsShortPress, Micro(kmfONKEY));
  EXPECT_EQ(F->GetFunctionType(), kfOff) << "still locked once";
  F->Unlock();
  EXPECT_FALSE(F->Locked());
  // With the last lock gone a stage change derives again, and toggle with three idle stages is
  // On/Off.
  F->SetMicroFunctionByStage(kpsShortPress, Micro(kmfTOGGLE));
  EXPECT_EQ(F->GetFunctionType(), kfOnOff);
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgOnOff);
}

TEST_F(MacroFunction, TemplatesWithoutOwnStagesKeepTheirTypeWhenAssigned) {
  // "<Scene>" carries the idle stages of "Unused": assigning it must not be
  // undone by recognising those stages.
  F->AssignTemplate(KeyMacroFunctionFactory().GetTemplate(kfScene));
  EXPECT_EQ(F->GetFunctionType(), kfScene);
  EXPECT_EQ(F->GetDescription(), "<Scene>");
  // The function type and the group type disagree here on purpose: the type is the scene, while
  // the group says what the stages really hold.
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgUnused);
  EXPECT_EQ(StageTypes(*F), (std::vector<TKeyMicroFunctionType>{kmfIDLE, kmfIDLE, kmfIDLE, kmfIDLE}));
  // Until a stage changes.
  F->SetMicroFunctionByStage(kpsShortPress, Micro(kmfONKEY));
  // On key followed by three idle stages is recognised as On, so the assigned scene type is lost
  // with the first change of a stage.
  EXPECT_EQ(F->GetFunctionType(), kfOn);
}

TEST_F(MacroFunction, SettingTheTypeBringsTheTemplatesStagesOutsideAnUpdateBracketOnly) {
  SetStages(kmfIDLE, kmfTOGGLE, kmfDNCYCLE, kmfENDRAMP);
  // Outside an update bracket the new type replaces all four stages, so nothing of the dimmer set
  // above remains.
  F->SetFunctionType(kfSoftUp);
  EXPECT_EQ(StageTypes(*F), (std::vector<TKeyMicroFunctionType>{kmfIDLE, kmfRAMPRCL1, kmfUPKEY, kmfENDRAMP}));
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgSoftUp);

  // Inside the bracket only the type changes. The function then says bell press while its stages
  // are still those of soft up, and EndUpdate does not bring them into line.
  F->BeginUpdate();
  F->SetFunctionType(kfBellPress);
  F->EndUpdate();
  EXPECT_EQ(F->GetFunctionType(), kfBellPress);
  EXPECT_EQ(StageTypes(*F), (std::vector<TKeyMicroFunctionType>{kmfIDLE, kmfRAMPRCL1, kmfUPKEY, kmfENDRAMP}));
}

TEST_F(MacroFunction, ChoosingAGroupKeepsItsStagesAndFindsItsTemplate) {
  // The memory group is not the one a dimmer gets by default. Finding the dimmer template must
  // therefore not put back the default group with its toggle on short release.
  F->SetMicroFunctionGroupType(kfgDimmer_Memory);
  EXPECT_EQ(F->GetFunctionType(), kfDimmer);
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgDimmer_Memory);
  EXPECT_EQ(StageTypes(*F), (std::vector<TKeyMicroFunctionType>{kmfIDLE, kmfMEMTOG2, kmfDNCYCLE, kmfENDRAMP}));

  F->SetMicroFunctionGroupType(kfgTimer_Retrigger);
  EXPECT_EQ(F->GetFunctionType(), kfTimer);
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgTimer_Retrigger);
  EXPECT_EQ(StageTypes(*F), (std::vector<TKeyMicroFunctionType>{kmfONKEY, kmfRETRIG, kmfOFFKEY, kmfIDLE}));

  // A type without a registered group gives the unused group.
  F->SetMicroFunctionGroupType(kfgPIRSecurity);
  // The previous timer group is not kept: the type becomes unused and all stages go idle.
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgUnused);
  EXPECT_EQ(F->GetFunctionType(), kfUnused);
  EXPECT_EQ(StageTypes(*F), (std::vector<TKeyMicroFunctionType>{kmfIDLE, kmfIDLE, kmfIDLE, kmfIDLE}));
}

TEST_F(MacroFunction, TheKeysStagesAreNotTheRegisteredGroups) {
  F->AssignTemplate(KeyMacroFunctionFactory().GetTemplate(kfDimmer));
  TKeyMicroFunctionGroup* registered = KeyMicroFunctionGroupFactory().GetKeyMicroFunctionGroup(kfgDimmer_Toggle);
  // The key has to work on a group of its own. The registered one is shared, so a change made
  // through it would reach other keys with the same function.
  EXPECT_NE(F->GetMicroFunctionGroup(), registered);
  F->SetMicroFunctionByStage(kpsShortRelease, Micro(kmfMEMTOG2));
  EXPECT_EQ(registered->GetSR(), Micro(kmfTOGGLE));
  // Exchanging toggle for the second memory toggle on short release is just what separates the two
  // dimmer groups, so the group follows while the template stays the dimmer.
  EXPECT_EQ(F->GetMicroFunctionGroupType(), kfgDimmer_Memory);
}

// ---------------------------------------------------------------------------
// Subsets

TEST(KeyMacroFunctionSubsets, LookupFallsBackToTheFamilysApplicationZeroList) {
  TKeyMacroFunctionSubsetFactory& subsets = KeyMacroFunctionSubsetFactory();
  // Eleven families with three applications each, 0, 202 and 255.
  ASSERT_EQ(subsets.GetCount(), 33);
  // The last argument asks for an exact match of the application and switches the fallback off.
  TKeyMacroFunctionTemplateSubset* padAny = subsets.GetKeyMacroFunctionSubset("PAD", 0, true);
  ASSERT_NE(padAny, nullptr);

  // PAD has no list for 56, so its application 0 list answers. Family names are compared without
  // regard to case.
  EXPECT_EQ(subsets.GetKeyMacroFunctionSubset("pad", 56, false), padAny);
  EXPECT_EQ(subsets.GetKeyMacroFunctionSubset("pad", 56, true), nullptr);
  // The fallback stays within a family: an unknown family does not borrow the list of another.
  EXPECT_EQ(subsets.GetKeyMacroFunctionSubset("NOSUCH", 0, false), nullptr);
  EXPECT_EQ(subsets.GetKeyMacroFunctionSubset("NOSUCH", 202, false), nullptr);

  TKeyMacroFunctionTemplateSubset* padUnused = subsets.GetKeyMacroFunctionSubset("PAD", 255, false);
  ASSERT_NE(padUnused, nullptr);
  // 255 has a list of its own, so the longer application 0 list is not used for the unused
  // application.
  EXPECT_EQ(Types(padUnused), (std::vector<TKeyMacroFunctionType>{kfUnused}));
  TKeyMacroFunctionTemplateSubset* trigger = subsets.GetKeyMacroFunctionSubset("Pad", 202, false);
  ASSERT_NE(trigger, nullptr);
  EXPECT_EQ(trigger->Application, 202);
  EXPECT_EQ(Types(trigger).size(), Types(padAny).size() + 2);
}

TEST(KeyMacroFunctionSubsets, WhatEachFamilyOffers) {
  struct Case {
    const char* Family;
    int32_t Application;
    TKeyMacroFunctionType Type;
    bool Offered;
  };
  // No family registers 56, so those rows really test the application 0 list through the fallback.
  // The rows with 202 and 255 test lists registered for exactly that application.
  const Case cases[] = {
      {"PAD", 56, kfScene, false},
      {"VIRA", 56, kfScene, true},
      {"VIRA", 56, kfSceneModify, false},
      {"VIRAPRO", 56, kfSceneModify, true},
      {"QMX", 202, kfSceneModify, true},
      {"QMX_S", 202, kfSceneModify, false},
      {"VIRAPRO_S", 202, kfTrigger2, true},
      {"PAD", 56, kfTrigger1, false},
      {"PAD", 255, kfOn, false},
      {"TMK", 56, kfClockTimer, true},
      {"PAD", 56, kfClockTimer, false},
      {"AUX", 56, kfAuxOnOff, true},
      {"DETPILL", 56, kfPIRManualOn, true},
      {"DETPILL", 56, kfPIRDayMove, false},
      {"DETPIR", 56, kfPIRDayMove, true},
      {"DETPIR", 56, kfPIRManualOn, false},
      {"DETPIR", 202, kfPIRSecurity, true},
      {"DETPILL_NOC", 56, kfPIRSunset, false},
      {"NOSUCH", 56, kfOn, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyMacroFunctionSubsetFactory().CheckKeyMacroFunctionSubset(
                  c.Family, c.Application, KeyMacroFunctionFactory().GetTemplate(c.Type)),
              c.Offered)
        << c.Family << " " << c.Application << " " << int(c.Type);
  // A missing template is simply not offered; the check answers false and does not raise an error.
  EXPECT_FALSE(KeyMacroFunctionSubsetFactory().CheckKeyMacroFunctionSubset("PAD", 56, nullptr));
}

TEST(KeyMacroFunctionSubsets, ListsKeepTheOrderTheDialogsOffer) {
  TKeyMacroFunctionSubsetFactory& subsets = KeyMacroFunctionSubsetFactory();
  // These fifteen functions stand in the same order in the lists compared below; the families
  // differ in what comes before and after them.
  const std::vector<TKeyMacroFunctionType> common = {kfUnused,     kfOn,      kfOff,      kfOnOff,     kfDimmer,
                                                     kfOnUp,       kfOffDown, kfTimer,    kfBellPress, kfDimmerUp,
                                                     kfDimmerDown, kfSoftUp,  kfSoftDown, kfPreset1,   kfPreset2};
  // Both lists are taken by value, so joining them never changes the common list that the next
  // comparison uses.
  auto with = [&](std::vector<TKeyMacroFunctionType> Head, std::vector<TKeyMacroFunctionType> Tail) {
    Head.insert(Head.end(), Tail.begin(), Tail.end());
    return Head;
  };
  EXPECT_EQ(Types(subsets.GetKeyMacroFunctionSubset("DETPILL", 202, true)),
            with(common, {kfTrigger1, kfTrigger2, kfPIRAutoOn, kfPIRManualOn, kfPIRSunset, kfScene, kfAdvanced}));
  EXPECT_EQ(Types(subsets.GetKeyMacroFunctionSubset("AUX", 202, true)),
            with(common, {kfAuxOnOff, kfTrigger1, kfTrigger2, kfAdvanced}));
  // The clock timer comes second, right after Unused. The common list is therefore added from its
  // second entry on, or Unused would appear twice.
  EXPECT_EQ(Types(subsets.GetKeyMacroFunctionSubset("TMK", 0, true)),
            with({kfUnused, kfClockTimer},
                 with(std::vector<TKeyMacroFunctionType>(common.begin() + 1, common.end()), {kfAdvanced})));
  // This family offers its clock timer even for the unused application, and puts it before Unused.
  EXPECT_EQ(Types(subsets.GetKeyMacroFunctionSubset("TMK", 255, true)),
            (std::vector<TKeyMacroFunctionType>{kfClockTimer, kfUnused}));
  // Every family has exactly its three applications.
  for (const char* family :
       {"PAD", "VIRA", "VIRAPRO", "VIRAPRO_S", "QMX", "QMX_S", "TMK", "DETPILL", "DETPILL_NOC", "DETPIR", "AUX"})
    for (int32_t application : {0, 202, 255})
      EXPECT_NE(subsets.GetKeyMacroFunctionSubset(family, application, true), nullptr) << family << application;
}

TEST(KeyMacroFunctionSubsets, UnnamedSubsetServesAnApplicationNoFamilyHas) {
  TKeyMacroFunctionSubsetFactory subsets;
  subsets.RegisterKeyMacroFunctionSubset("", 56, {kfOn});
  subsets.RegisterKeyMacroFunctionSubset("X", 0, {kfOff});
  subsets.RegisterKeyMacroFunctionSubset("X", 56, {});
  // The name differs only in case, so this adds the dimmer to the empty list registered just
  // before. That is why there are three subsets and not four.
  subsets.RegisterKeyMacroFunctionSubset("x", 56, {kfDimmer});
  ASSERT_EQ(subsets.GetCount(), 3);

  EXPECT_EQ(Types(subsets.GetKeyMacroFunctionSubset("X", 56, false)), (std::vector<TKeyMacroFunctionType>{kfDimmer}));
  // X has nothing for 202 and falls back to its own application 0 list.
  EXPECT_EQ(Types(subsets.GetKeyMacroFunctionSubset("X", 202, false)), (std::vector<TKeyMacroFunctionType>{kfOff}));
  // Y is no known family, so the unnamed subset for 56 steps in. It serves that application only:
  // 202 finds nothing, and asking for an exact match switches this fallback off as well.
  EXPECT_EQ(Types(subsets.GetKeyMacroFunctionSubset("Y", 56, false)), (std::vector<TKeyMacroFunctionType>{kfOn}));
  EXPECT_EQ(subsets.GetKeyMacroFunctionSubset("Y", 56, true), nullptr);
  EXPECT_EQ(subsets.GetKeyMacroFunctionSubset("Y", 202, false), nullptr);
}

TEST(KeyMacroFunctionSubsets, AnUnregisteredTemplateIsRefused) {
  TKeyMacroFunctionSubsetFactory subsets;
  try {
    // The valid template stands first on purpose: it is added before the unknown one raises the
    // exception.
    subsets.RegisterKeyMacroFunctionSubset("PAD", 0, {kfOn, static_cast<TKeyMacroFunctionType>(40)});
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message,
              "TKeyMacroFunctionSubsetFactory.RegisterKeyMacroFunctionInSubset : macrofunction not registered.");
  }
  // The failed call is not undone. The subset exists and keeps the entries that came before the
  // bad one, so a caller that catches the exception has a partly filled list.
  ASSERT_EQ(subsets.GetCount(), 1);
  EXPECT_EQ(Types(subsets.GetItem(0)), (std::vector<TKeyMacroFunctionType>{kfOn}));
}
