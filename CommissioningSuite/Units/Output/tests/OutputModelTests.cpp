// The output family's models without a server: the shell's questions to a
// unit, the channels and logic groups each model has, the shared recovery
// values and restrike flag of the channels, and what a unit does with its
// groups when its application changes.
#include <gtest/gtest.h>

#include <vector>

#include "BusModelTestSupport.h"
#include "OutputModule.h"
#include "QVA_OutputApplicationGroups.h"
#include "QVA_DialogService.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_Dialogs.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "QVA_TKelvoDimmerModels.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarshallingBoxUnit.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// Gives a test network 254, the registered output family and a scripted dialog service, so models
// can be built and questioned with no server. The helpers build on one another: Group goes through
// App, which creates what it does not find, so naming a group in a test also brings it into being.
class OutputUnitModel : public busmodel::BusModel {
protected:
  void SetUp() override {
    // Comes before any Make call, which needs the type codes to be in the unit-type registry.
    RegisterOutputModel();
    busmodel::BusModel::SetUp();
    Network = AddNetwork(254);
    // Answers remembered by an earlier test would otherwise keep a question from being asked and
    // upset the dialog counts.
    ErrorManager().ForgetRememberedAnswersInMemory();
    // The error manager is shared by the whole process, so its flag is kept here and put back in
    // TearDown.
    FShowHelpButton = ErrorManager().ShowHelpButton;
    ErrorManager().ShowHelpButton = false;  // as the program runs
  }
  void TearDown() override {
    ErrorManager().ShowHelpButton = FShowHelpButton;
    busmodel::BusModel::TearDown();
  }
  // A unit of Type as the unit-type registry makes it, on the network.
  template <class T>
  T* Make(const std::string& Type) {
    TKELVOUnit* unit = UnitTypeFactory().GetUnit(Type, "1.0");
    Network->Units->Append(unit);
    unit->SetUnitType(Type);
    auto* typed = dynamic_cast<T*>(unit);
    // An ASSERT cannot be used in a function that returns a value. A wrong type therefore records
    // a failure and returns nullptr, which the caller must check before using the result if it
    // wants to go on.
    EXPECT_NE(typed, nullptr) << Type;
    return typed;
  }
  // Every application of a network has its "<Unused>" group 255.
  TKELVOApplication* App(int32_t Number) {
    TKELVOApplication* application = Network->Applications->CheckAndCreate(Number);
    application->Groups->FindOrCreateGroupByAddress(255);
    return application;
  }
  TKelvoGroup* Group(int32_t Application, int32_t Address) {
    return App(Application)->Groups->FindOrCreateGroupByAddress(Address);
  }
  // Lists the channels' group addresses first and then those of the logic groups, with -1 for a
  // slot without a group. A unit with four channels and four logic groups gives eight numbers, so
  // index 4 is the first logic group.
  static std::vector<int> Addresses(TKelvoDimmerUnit* Unit) {
    std::vector<int> out;
    for (int i = 0; i < Unit->Channels->GetCount(); ++i) {
      TKelvoGroup* g = Unit->Channels->GetItem(i)->GetGroup();
      out.push_back(g ? g->GetAddressAsInteger() : -1);
    }
    for (int i = 0; i < Unit->LogicGroups->GetCount(); ++i) {
      TKelvoGroup* g = Unit->LogicGroups->GetItem(i)->GetGroup();
      out.push_back(g ? g->GetAddressAsInteger() : -1);
    }
    return out;
  }

  TKelvoNetwork* Network = nullptr;
  bool FShowHelpButton = true;
  TScriptedDialogService Dialogs;
  // Holds a reference to Dialogs and so must be declared after it: members are destroyed in
  // reverse order, and the scope ends while the service still exists.
  TDialogServiceScope Scope{Dialogs};
};

}  // namespace

TEST(OutputModel, OnlyADimmerFlaggedAsMarshallingBoxAnswersThatItIsOne) {
  TFlashMemoryWorkSpace space;
  auto* plain = NewFlash<TKELVOUnit>(&space);
  auto* dimmer = NewFlash<TKelvoDimmerUnit>(&space);
  EXPECT_FALSE(plain->IsMarshallingBox());
  EXPECT_FALSE(dimmer->IsMarshallingBox());
  dimmer->MarshallingBox = true;
  EXPECT_TRUE(dimmer->IsMarshallingBox());
  // Asks again through the base pointer, which gives true only if the call is dispatched to the
  // dimmer's own answer.
  TKELVOUnit* asUnit = dimmer;
  EXPECT_TRUE(asUnit->IsMarshallingBox());
  plain->Free();
  dimmer->Free();
}

TEST(OutputModel, TheFamilyClassesAreFoundByNameOnceRegistered) {
  RegisterOutputModel();
  TClass rail = FindClass("TKelvoDINRailOutputUnit");
  ASSERT_NE(rail, nullptr);
  EXPECT_TRUE(rail->InheritsFrom(FindClass("TKelvoLearnUnit")));
  // Written in lower case on purpose: the lookup by class name must ignore case.
  TClass dimmer = FindClass("tkelvodimmerunit");
  ASSERT_NE(dimmer, nullptr);
  EXPECT_TRUE(dimmer->InheritsFrom(TKELVOUnit::StaticClass()));
}

TEST_F(OutputUnitModel, EachTypeCodeMakesItsModelWithItsChannelsLogicGroupsAndFlags) {
  // The flags stand in the order of the checks in the loop, from IsRelay to GetBurdenPresent. A
  // new column has to be added at the same place in each row, since the initialisers are
  // positional and a shifted bool still compiles.
  struct TRow {
    const char* Type;
    int Channels;
    bool Relay, NoDelay, Box, DSI, Current, Universal, Analogue, Burden;
  };
  // Channel counts do not follow from the digits in the type code alone: SWTDN8SP, QBAN8, QBDS8
  // and SWTQB8 are expected to have nine channels, while SWTDN8 has eight.
  const TRow rows[] = {
      {"FDRDN4", 4, false, false, false, false, false, false, false, true},
      {"FDRDN8", 8, false, false, false, false, false, false, false, true},
      {"VOQDN4", 4, false, false, false, false, false, false, true, false},
      {"FDRDS8", 8, false, false, false, true, false, false, false, true},
      {"FDRPR1", 1, false, false, false, false, true, false, false, true},
      {"SWTDN12", 12, true, true, false, false, false, false, false, true},
      {"SWTDC4", 4, true, false, false, false, false, false, false, true},
      {"FDRDU4", 4, false, false, false, false, false, true, false, true},
      {"SWTDN8", 8, true, true, false, false, false, false, false, true},
      {"SWTDN8SP", 9, true, true, false, false, false, false, false, true},
      {"QBAN8", 9, false, false, true, false, false, false, false, false},
      {"QBDS8", 9, false, false, true, true, false, false, false, false},
      {"SWTQB8", 9, true, false, true, false, false, false, false, false},
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Type);
    auto* unit = Make<TKelvoDimmerUnit>(r.Type);
    // Make has already recorded the failure; this stops the test before the null pointer is used.
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->Channels->GetCount(), r.Channels);
    EXPECT_EQ(unit->LogicGroups->GetCount(), 4);
    EXPECT_EQ(unit->IsRelay, r.Relay);
    EXPECT_EQ(unit->NoRecoveryDelay, r.NoDelay);
    // Asked through the base class, as code that knows just a TKELVOUnit would ask it.
    EXPECT_EQ(static_cast<TKELVOUnit*>(unit)->IsMarshallingBox(), r.Box);
    EXPECT_EQ(unit->IsDSI, r.DSI);
    EXPECT_EQ(unit->HasChannelCurrent, r.Current);
    EXPECT_EQ(unit->IsUniversalDimmer, r.Universal);
    EXPECT_EQ(unit->IsAnalogueOutput, r.Analogue);
    EXPECT_EQ(unit->GetBurdenPresent(), r.Burden);
    EXPECT_EQ(unit->Channels->GetItem(0)->GetMaximumDimmingLevel(), 255);
  }
  // First-generation units are outside the table because they keep their logic groups in
  // RelayLogicGroups, six of them, where the dimmer models have four in LogicGroups.
  auto* relay = Make<TKelvo1RelayUnit>("SWTCH1");
  ASSERT_NE(relay, nullptr);
  EXPECT_EQ(relay->Channels->GetCount(), 1);
  EXPECT_EQ(relay->RelayLogicGroups->GetCount(), 6);
  EXPECT_EQ(relay->Channels->GetItem(0)->GetMinLevelTurnOn(), 255);
  EXPECT_TRUE(relay->UsesSwitchLogic);
  // Makes the contrast with SWTCH1 above: a FADER4 is built through the same base class but must
  // not use switch logic.
  EXPECT_FALSE(Make<TKelvo1RelayUnit>("FADER4")->UsesSwitchLogic);
  EXPECT_EQ(Make<TKelvo1RelayUnit>("VQ_OUT4")->Channels->GetCount(), 4);
}

TEST_F(OutputUnitModel, GroupSlotsShownAsColumnsFollowEachModelsLayout) {
  auto* dn8 = Make<TSWTDN8>("SWTDN8");
  auto* dn4 = Make<TFDRDN4>("FDRDN4");
  auto* qb8 = Make<TSWTQB8>("SWTQB8");
  auto* relay = Make<TKelvo1RelayUnit>("SWTCH2");
  // Collects the slot numbers from 0 to 16 that the unit reports as groups. A slot numbered 17 or
  // higher would go unnoticed here, so a model with more slots needs a larger limit.
  auto slots = [](TKELVOUnit* Unit) {
    std::vector<int> out;
    for (int i = 0; i < 17; ++i)
      if (Unit->IsInteractionGroup(i)) out.push_back(i);
    return out;
  };
  // The layouts have gaps: SWTDN8 skips 0, 5, 6 and 11 to 15, and SWTQB8 differs from it by slot
  // 11 alone. The other two models number their slots from 0 without a gap.
  EXPECT_EQ(slots(dn8), (std::vector<int>{1, 2, 3, 4, 7, 8, 9, 10, 16}));
  EXPECT_EQ(slots(qb8), (std::vector<int>{1, 2, 3, 4, 7, 8, 9, 10, 11, 16}));
  EXPECT_EQ(slots(dn4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(slots(relay), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(OutputUnitModel, ConversionsNameTheirTypeCodesExactly) {
  auto* dn8 = Make<TSWTDN8>("SWTDN8");
  auto* dn12 = Make<TSWTDN12>("SWTDN12");
  auto* du4 = Make<TFDRDU4>("FDRDU4");
  auto* fdrdn4 = Make<TFDRDN4>("FDRDN4");
  // Both directions are checked for each pair, because each model answers for itself and one
  // direction does not imply the other.
  EXPECT_TRUE(dn8->IsConvertableTo(dn12));
  EXPECT_TRUE(dn12->IsConvertableTo(dn8));
  EXPECT_TRUE(du4->IsConvertableTo(fdrdn4));
  EXPECT_TRUE(fdrdn4->IsConvertableTo(du4));
  EXPECT_FALSE(dn8->IsConvertableTo(fdrdn4));
}

TEST_F(OutputUnitModel, SettersClampAndInitReachesTheModelsOwnUnitAddressOnly) {
  auto* unit = Make<TFDRDN4>("FDRDN4");
  // The cast selects the base class's setter. The model has a SetUnitAddress of its own which
  // keeps a separate value, so the two addresses can differ on one object.
  static_cast<TKELVOUnit*>(unit)->SetUnitAddress(12);
  // Above the range, so it is held at 255; the -1 given as a light level below is held at 0 in the
  // same way.
  unit->SetUnitAddress(300);
  EXPECT_EQ(unit->GetOwnUnitAddress(), 255);
  unit->SetUnitAddress(7);
  unit->Channels->GetItem(0)->SetLightLevel(-1);
  EXPECT_EQ(unit->Channels->GetItem(0)->GetLightLevel(), 0);
  // Has to bring the model's own address back from 7 to 255 and leave the bus address at 12. If
  // init reached the base value, the unit would no longer be known by its address on the network.
  unit->init();
  EXPECT_EQ(unit->GetOwnUnitAddress(), 255);
  // The bus address, as the explorer and the programming session know it.
  EXPECT_EQ(unit->TKELVOUnit::GetUnitAddress(), 12);
  EXPECT_EQ(unit->GetAttributeManager()->AttributeByName("UnitAddress"), unit->TKELVOUnit::UnitAddress);
}

TEST_F(OutputUnitModel, AChannelPutOnAGroupTakesTheRecoveryValuesOfItsHighestOtherChannel) {
  auto* unit = Make<TFDRDN8>("FDRDN8");
  TKelvoGroup* hall = Group(56, 3);
  auto channel = [&](int i) { return unit->Channels->GetItem(i); };
  // Set before the channel joins the group. No other channel is on it yet, so 10 and 20 survive
  // the join and are there for the next channel to take.
  channel(1)->SetLightLevel(10);
  channel(1)->SetPowerUpDelay(20);
  channel(1)->SetGroup(hall);
  // Differs from the group's 10 so that the join can be seen to overwrite it.
  channel(4)->SetLightLevel(40);
  channel(4)->SetGroup(hall);
  // Channel 5 joins channel 2 and takes its values.
  EXPECT_EQ(channel(4)->GetLightLevel(), 10);
  EXPECT_EQ(channel(4)->GetPowerUpDelay(), 20);
  // Later edits of one channel are not pushed to the others ...
  channel(4)->SetLightLevel(40);
  channel(4)->SetLevelStoreEnable(true);
  EXPECT_EQ(channel(1)->GetLightLevel(), 10);
  // ... and the next channel to join takes those of the highest one.
  channel(6)->SetGroup(hall);
  // Channels 1 and 4 now disagree, 10 against 40, and the one with the higher index wins. The
  // delay of 20 reached channel 4 from channel 1 and is passed on from there.
  EXPECT_EQ(channel(6)->GetLightLevel(), 40);
  EXPECT_EQ(channel(6)->GetPowerUpDelay(), 20);
  EXPECT_TRUE(channel(6)->GetLevelStoreEnable());
}

TEST_F(OutputUnitModel, TheRestrikeDelayIsAllowedWhileAnyChannelRestrikes) {
  auto* unit = Make<TSWTDN4>("SWTDN4");
  std::vector<bool> told;
  // Records each notification, so the test sees how often the unit tells its listener as well as
  // the final flag.
  unit->OnAllowRestrikeDelayChange = [&](bool Allow) { told.push_back(Allow); };
  unit->Channels->GetItem(0)->SetRestrike(true);
  unit->Channels->GetItem(2)->SetRestrike(true);
  // Channel 2 still restrikes, so neither the flag nor the listener may change here.
  unit->Channels->GetItem(0)->SetRestrike(false);
  EXPECT_TRUE(unit->AllowRestrikeDelay);
  // Three setter calls but one notification: the listener is told when the combined answer
  // changes, not for each channel.
  EXPECT_EQ(told, (std::vector<bool>{true}));
  unit->Channels->GetItem(2)->SetRestrike(false);
  EXPECT_FALSE(unit->AllowRestrikeDelay);
  EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST_F(OutputUnitModel, TheUniversalDimmersErrorReportAndLatchGoTogether) {
  auto* unit = Make<TFDRDU4>("FDRDU4");
  // The latch needs the report, so switching the latch on switches the report on too, and
  // switching the report off below takes the latch with it.
  unit->SetErrorLatchReportOn(true);
  EXPECT_TRUE(unit->GetErrorReportOn());
  unit->SetErrorReportOn(false);
  EXPECT_FALSE(unit->GetErrorLatchReportOn());
  // Shrinks the list from four to two through the accessor and reads the count through the member,
  // which shows that both lead to the same list.
  unit->GetChannels()->SetCount(2);
  EXPECT_EQ(unit->Channels->GetCount(), 2);
  EXPECT_NE(unit->GetChannels()->GetItem(1), nullptr);
}

TEST_F(OutputUnitModel, AnEmergencyLightingGroupIsTheNinthChannelsGroupAtOnce) {
  // Make's result is used unchecked here, so a wrong class for VOQQB8 ends in a null pointer and
  // not in a plain failed check.
  auto* box = Make<TVOQQB8>("VOQQB8");
  box->SetEmergencyLightingGroup(Group(56, 40));
  EXPECT_EQ(box->Channels->GetItem(8)->GetGroup(), Group(56, 40));
}

// The question is the open dialog's (it hangs its handler on the unit): a
// unit merely read asks nothing and holds the groups the new application
// lacks in memory, shown as missing.
TEST_F(OutputUnitModel, AnApplicationWithMissingGroupsAsksBeforeCreatingThemAndRemembersOnlyAYes) {
  auto* unit = Make<TFDRDN4>("FDRDN4");
  unit->SetApplicationObject(App(56));
  unit->Channels->GetItem(0)->SetGroup(Group(56, 1));
  unit->Channels->GetItem(1)->SetGroup(Group(56, 2));
  unit->LogicGroups->GetItem(0)->SetGroup(Group(56, 9));
  // Application 57 now has groups 1 and 255 and lacks 2 and 9, which is what the question further
  // down is about.
  App(57)->Groups->FindOrCreateGroupByAddress(1);

  // No handler is attached yet. The addresses must stay as they were, with the groups now
  // belonging to application 61 and marked as not in the installation.
  unit->SetApplicationObject(App(61));
  EXPECT_TRUE(Dialogs.ErrorDialogs().empty());
  EXPECT_EQ(Addresses(unit), (std::vector<int>{1, 2, 255, 255, 9, 255, 255, 255}));
  EXPECT_FALSE(unit->Channels->GetItem(0)->GetGroup()->GetExistsInInstallation());
  EXPECT_EQ(unit->Channels->GetItem(0)->GetGroup()->GetApplication(), App(61));
  // Goes back to 56, where groups 1, 2 and 9 exist, so the next change starts from a known state.
  unit->SetApplicationObject(App(56));

  // Attaches the unit's own handler, as an open dialog does. From here on, missing groups lead to
  // a question.
  unit->OnUnitDecisionCreateApplicationGroups = [unit](TKelvoDimmerUnit*, bool& Create) {
    unit->HandleUnitDecisionCreateApplicationGroups(unit, Create);
  };
  Dialogs.AnswerNextErrorDialog(2);  // No
  unit->SetApplicationObject(App(57));
  ASSERT_EQ(Dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Number, CreateMissingGroupsMessage);
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Buttons, (std::vector<std::string>{"Yes", "No"}));
  // Channels without a group keep the application's "<Unused>" 255.
  EXPECT_EQ(Addresses(unit), (std::vector<int>{1, -1, 255, 255, -1, 255, 255, 255}));
  // Group 1 exists in 57, so the "No" does not touch it: the channel moves to the group of the
  // same address in the new application.
  EXPECT_EQ(unit->Channels->GetItem(0)->GetGroup()->GetApplication(), App(57));

  // Fills the two slots emptied by the "No" and adds group 30. Application 58 has none of these
  // groups, so the next change must ask again, which also shows that the "No" was not remembered.
  unit->Channels->GetItem(1)->SetGroup(Group(57, 2));
  unit->LogicGroups->GetItem(0)->SetGroup(Group(57, 9));
  unit->Channels->GetItem(2)->SetGroup(Group(57, 30));
  Dialogs.AnswerNextErrorDialog(1);  // Yes
  unit->SetApplicationObject(App(58));
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 2u);
  EXPECT_EQ(Addresses(unit), (std::vector<int>{1, 2, 30, 255, 9, 255, 255, 255}));
  EXPECT_EQ(unit->Channels->GetItem(2)->GetGroup()->GetApplication(), App(58));

  // The "Yes" holds for this unit until its next init.
  unit->SetApplicationObject(App(59));
  // Application 59 lacks the groups as well, but the count stays at two because the earlier "Yes"
  // is applied without asking.
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 2u);
  EXPECT_EQ(Addresses(unit), (std::vector<int>{1, 2, 30, 255, 9, 255, 255, 255}));
  unit->init();
  // Group 77 is missing from application 60, so the change below has something to ask about once
  // init has dropped the remembered answer.
  unit->Channels->GetItem(0)->SetGroup(Group(59, 77));
  Dialogs.AnswerNextErrorDialog(1);
  unit->SetApplicationObject(App(60));
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 3u);
}

TEST_F(OutputUnitModel, AnApplicationNumbered255PutsEveryChannelAndLogicGroupOnGroup255) {
  auto* unit = Make<TSWTDN4>("SWTDN4");
  auto* relay = Make<TKelvo1RelayUnit>("SWTCH4");
  // The casts give the two models a common type, which the braced list needs.
  for (TKELVOUnit* u : {static_cast<TKELVOUnit*>(unit), static_cast<TKELVOUnit*>(relay)})
    u->SetApplicationObject(App(56));
  unit->Channels->GetItem(0)->SetGroup(Group(56, 5));
  relay->RelayLogicGroups->GetItem(0)->SetGroup(Group(56, 5));
  unit->SetApplicationObject(App(255));
  relay->SetApplicationObject(App(255));
  // Four channels and four logic groups make the eight entries, including channel 0, which was on
  // group 5 before.
  EXPECT_EQ(Addresses(unit), (std::vector<int>(8, 255)));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(relay->RelayLogicGroups->GetItem(i)->GetGroup(), Group(255, 255));
  // The relay asks about missing groups without a handler attached, as the next test shows, so an
  // empty list means that application 255 bypasses the question.
  EXPECT_TRUE(Dialogs.ErrorDialogs().empty());
}

TEST_F(OutputUnitModel, AFirstGenerationUnitAsksForItsLogicGroupsOnlyAndAYesHolds) {
  auto* relay = Make<TKelvo1RelayUnit>("SWTCH2");
  relay->SetApplicationObject(App(56));
  relay->RelayLogicGroups->GetItem(0)->SetGroup(Group(56, 21));
  Dialogs.AnswerNextErrorDialog(2);
  relay->SetApplicationObject(App(57));
  // After a "No" the logic group that application 57 lacks is left empty and is not moved to 255.
  EXPECT_EQ(relay->RelayLogicGroups->GetItem(0)->GetGroup(), nullptr);
  // Fills the slot again, since an empty one would give the next change nothing to ask about.
  relay->RelayLogicGroups->GetItem(0)->SetGroup(Group(57, 21));
  Dialogs.AnswerNextErrorDialog(1);
  relay->SetApplicationObject(App(58));
  EXPECT_EQ(relay->RelayLogicGroups->GetItem(0)->GetGroup(), Group(58, 21));
  // No answer is scripted: the "Yes" given for 58 has to carry over, and the count below stays at
  // two.
  relay->SetApplicationObject(App(59));
  EXPECT_EQ(relay->RelayLogicGroups->GetItem(0)->GetGroup()->GetApplication(), App(59));
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 2u);
}
