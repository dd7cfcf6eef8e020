// The installation, project, network, application, group and level model:
// numbering, standard names, the save bracket, interface types, the bridge
// chain and the application log.
#include <chrono>

#include "BusModelTestSupport.h"

using namespace busmodel;
using namespace std::chrono_literals;

TEST_F(BusModel, NetworkNumbersAreTakenFrom254Downwards) {
  AddNetwork(254);
  AddNetwork(253);
  EXPECT_EQ(Project->GetFirstAvailableNetworkNumber(), 252);

  // With 254 and 253 already taken, this uses up each number down to 1. The exception that follows
  // shows that 0 is not offered.
  for (int32_t n = 252; n >= 1; --n) AddNetwork(n);
  try {
    Project->GetFirstAvailableNetworkNumber();
    FAIL() << "a full project offered a network number";
  } catch (const ENoAvailableNetworkNumbers& e) {
    EXPECT_EQ(e.Message, "No more networks can be added to this project");
  }
  // A gap anywhere is found again.
  Project->Networks->Delete(Project->Networks->GetCount() - 1);
  // Number 1 was added last, so deleting the last item frees exactly that number.
  EXPECT_EQ(Project->GetFirstAvailableNetworkNumber(), 1);
}

TEST_F(BusModel, NetworkNumberAndAddressFollowEachOther) {
  TKelvoNetwork* network = AddNetwork(254);
  EXPECT_EQ(network->Address->GetAsString(), "254");
  // The number and the address are two views of one value: setting the number to 7 rewrites the
  // address, and setting the address to 9 changes the number. The project's look-up must then find
  // the network under its new number.
  network->NetworkNumber->SetAsInteger(7);
  EXPECT_EQ(network->Address->GetAsString(), "7");
  EXPECT_EQ(network->GetAddressAsPath(), "7");
  network->Address->SetAsString("9");
  EXPECT_EQ(network->GetNetworkNumber(), 9);
  EXPECT_EQ(Project->Networks->NetworkByNetworkNumber(9), network);
  EXPECT_EQ(network->Project(), Project);
  EXPECT_EQ(Project->Installation(), Installation);
}

TEST_F(BusModel, ApplicationsAreMadeWithTheirStandardNames) {
  TKelvoNetwork* network = AddNetwork(254);
  // The plain find makes nothing and returns null, while ApplicationByAddress with true makes what
  // it does not find.
  EXPECT_EQ(network->Applications->FindApplicationByAddress(56), nullptr);
  TKELVOApplication* lighting = network->Applications->ApplicationByAddress(56, true);
  EXPECT_EQ(lighting->TagName->GetAsString(), "Lighting");
  // 57 has no standard name, so the application is called by its number.
  EXPECT_EQ(network->Applications->ApplicationByAddress(57, true)->TagName->GetAsString(), "57");
  EXPECT_EQ(network->GetUnassignedApplication()->TagName->GetAsString(), "<Unused>");
  // A look-up keeps what it made in memory; making one for the installation
  // saves it, once, also one a look-up made before.
  EXPECT_EQ(Saves("TKELVOApplication").size(), 0u);
  EXPECT_TRUE(lighting->MadeByLookUp);
  EXPECT_EQ(network->Applications->CheckAndCreate(56), lighting);
  EXPECT_EQ(network->Applications->CheckAndCreate(56), lighting);
  EXPECT_FALSE(lighting->MadeByLookUp);
  EXPECT_EQ(Saves("TKELVOApplication").size(), 1u);
  // Found again, not made twice.
  EXPECT_EQ(network->GetDefaultLightingApplication(), lighting);
  // The three are 56, 57 and the unused application; the second count leaves the last one out.
  EXPECT_EQ(network->Applications->GetCount(), 3);
  EXPECT_EQ(network->Applications->CountExcludingUnused(), 2);
  EXPECT_EQ(network->ApplicationByName("lighting"), lighting);
  EXPECT_EQ(lighting->GetAddressAsPath(), "254/56");

  try {
    // 255 is the last valid address, so 256 is the first that must be refused.
    network->Applications->ApplicationByAddress(256, true);
    FAIL();
  } catch (const EAssertionFailed& e) {
    EXPECT_EQ(e.Text, "Attempt to create an Application at address 256. Addresses greater than 255 are invalid");
  }
}

// Past its bound the log drops its oldest tenth, from its items and from the
// messages not displayed yet alike, and keeps the newest in order.
TEST_F(BusModel, TheApplicationLogKeepsItsNewestMessagesWithinItsBound) {
  TApplicationLog* log = AddNetwork(254)->Applications->ApplicationByAddress(56, true)->GetLog();
  // A small bound makes the trimming easy to follow: a tenth of 10 is 1, so a trim leaves 9
  // messages.
  log->MaxCount = 10;
  const auto add = [log](int From, int To) {
    for (int i = From; i <= To; ++i) log->Add()->SetEvent("m" + std::to_string(i));
  };
  const auto events = [log](bool NotDisplayed) {
    std::vector<std::string> texts;
    const int count = NotDisplayed ? log->GetNotDisplayedItemsCount() : log->GetCount();
    for (int i = 0; i < count; ++i) texts.push_back((NotDisplayed ? log->GetNotDisplayedItems(i) : log->GetItem(i))->Event);
    return texts;
  };
  // The eleventh message goes past the bound of 10. The log is cut to 9, not to 10, so m1 and m2
  // both go.
  add(1, 11);
  const std::vector<std::string> kept = {"m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11"};
  EXPECT_EQ(events(false), kept);
  EXPECT_EQ(events(true), kept);
  // Shown meanwhile: only what came after is not displayed, and trimming
  // again leaves it whole.
  log->ClearNotDisplayed();
  // m12 brings the log from 9 to 10, which is still within the bound. m13 makes 11, so m3 and m4
  // are dropped and m5 to m13 remain.
  add(12, 13);
  EXPECT_EQ(events(true), (std::vector<std::string>{"m12", "m13"}));
  EXPECT_EQ(events(false), (std::vector<std::string>{"m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12", "m13"}));
}

// Entries added as records and read only now and then leave the log exactly
// as messages made at once would: the same messages kept, in the same order,
// the same ones not displayed yet, across trims that take messages already
// made and records not yet made alike.
TEST_F(BusModel, TheApplicationLogReadNowAndThenKeepsWhatItWouldHaveKept) {
  // Two logs with the same bound get the same lines. One makes each message at once through Add
  // and the setters, the other takes records through AddEntry, and the first serves as the
  // expected result for the second.
  TKelvoNetwork* network = AddNetwork(254);
  TApplicationLog* made = network->Applications->ApplicationByAddress(56, true)->GetLog();
  TApplicationLog* recorded = network->Applications->ApplicationByAddress(136, true)->GetLog();
  made->MaxCount = recorded->MaxCount = 10;
  int next = 1;
  // The counter runs on across calls, so each line has its own number and a message that is lost,
  // doubled or out of order shows up in the comparison.
  const auto add = [&](int Count) {
    for (int i = 0; i < Count; ++i, ++next) {
      TApplicationMessage* m = made->Add();
      m->SetEvent("m" + std::to_string(next));
      m->SetOriginatingUnit(next);
      m->SetGroupAddress(next % 7);
      m->SetGroupNumber(std::to_string(1000 + next));
      m->Time = next;
      recorded->AddEntry({next, next % 7, std::to_string(1000 + next), "m" + std::to_string(next), double(next)});
    }
  };
  // Each field goes into the text, so a record turned into a message with one wrong value fails as
  // well. Reading the items is also what the steps marked '-' avoid.
  const auto rows = [](TApplicationLog* Log, bool NotDisplayed) {
    std::vector<std::string> texts;
    const int count = NotDisplayed ? Log->GetNotDisplayedItemsCount() : Log->GetCount();
    for (int i = 0; i < count; ++i) {
      const TApplicationMessage* m = NotDisplayed ? Log->GetNotDisplayedItems(i) : Log->GetItem(i);
      texts.push_back(m->Event + "/" + std::to_string(m->OriginatingUnit) + "/" + std::to_string(m->GroupAddress) +
                      "/" + m->GroupNumber + "/" + std::to_string(m->Time));
    }
    return texts;
  };
  // (lines added, then: 'c' compare the lists, 'd' shown: clear the not-displayed lists, '-' nothing read)
  const std::vector<std::pair<int, char>> steps = {{3, 'c'},  {5, 'd'}, {4, 'c'},  {25, '-'}, {1, 'c'},
                                                   {2, 'd'},  {9, '-'}, {30, 'c'}, {1, 'c'},  {0, 'd'},
                                                   {12, 'c'}, {8, '-'}, {8, 'd'},  {3, 'c'}};
  // The step of 25 unread lines goes past the bound of 10 several times before anything is read,
  // so records are trimmed that were never read as messages. The step with 0 lines clears the
  // not-displayed lists straight after a comparison.
  for (const auto& [count, then] : steps) {
    add(count);
    SCOPED_TRACE("after line " + std::to_string(next - 1));
    if (then == 'c') {
      EXPECT_EQ(rows(recorded, false), rows(made, false));
      EXPECT_EQ(rows(recorded, true), rows(made, true));
    } else if (then == 'd') {
      made->ClearNotDisplayed();
      recorded->ClearNotDisplayed();
    }
  }
  // The counts in the steps add up to 111. The comparisons only show that the two logs agree, so
  // this checks that the newest line is really there.
  EXPECT_EQ(rows(recorded, false).back().substr(0, 4), "m111");
  // Clearing takes the records too, and the log goes on from empty.
  recorded->AddEntry({1, 1, "1", "last before clearing", 1});
  // The record added just before has not been read yet, so this clears a log that still has an
  // entry waiting.
  recorded->Clear();
  EXPECT_EQ(recorded->GetCount(), 0);
  EXPECT_EQ(recorded->GetNotDisplayedItemsCount(), 0);
  recorded->AddEntry({2, 2, "2", "first after clearing", 2});
  ASSERT_EQ(recorded->GetCount(), 1);
  EXPECT_EQ(recorded->GetItem(0)->Event, "first after clearing");
  // Both lists must give the same message object, not two messages made from one record.
  EXPECT_EQ(recorded->IndexOf(recorded->GetNotDisplayedItems(0)), 0);
}

TEST_F(BusModel, StandardTableDecidesWhatAnApplicationAllows) {
  struct Row {
    int32_t Number;
    bool CanAddGroups, CanBeDeleted, LightingLike;
    const char* Groups;
    const char* Level;
  };
  // 57 stands for an application outside the standard table: groups may be added, it may be
  // deleted and it uses the default wording. 202 and 203 bring their own words for groups and
  // levels, while 224 and 255 accept no added groups.
  const Row rows[] = {{56, true, false, true, "Groups", "Level"},
                      {57, true, true, false, "Groups", "Level"},
                      {202, true, false, true, "Trigger Groups", "Action Selector"},
                      {203, true, false, true, "Enable Network Variables", "Value"},
                      {224, false, false, false, "Groups", "Level"},
                      {255, false, false, false, "Groups", "Level"}};
  TKelvoNetwork* network = AddNetwork(254);
  for (const Row& r : rows) {
    TKELVOApplication* a = network->Applications->CheckAndCreate(r.Number);
    EXPECT_EQ(a->GetCanAddGroups(), r.CanAddGroups) << r.Number;
    EXPECT_EQ(a->GetCanBeDeleted(), r.CanBeDeleted) << r.Number;
    EXPECT_EQ(a->GetIsStandardLightingLike(), r.LightingLike) << r.Number;
    EXPECT_EQ(StandardKelvoApplications().GetGroupsName(r.Number), r.Groups) << r.Number;
    // The look-up makes group 1 even where CanAddGroups is false, so that answer does not limit
    // what a look-up may hold in memory.
    EXPECT_EQ(a->Groups->GroupByAddress(1, true)->Levels->GetSingularDisplayName(), r.Level) << r.Number;
  }
  EXPECT_EQ(StandardKelvoApplications().GetApplicationName(56), "Lighting");
  EXPECT_EQ(StandardKelvoApplications().GetApplicationName(255), "<Unused>");
  EXPECT_EQ(StandardKelvoApplications().GetApplicationName(223), "Clock And Time Keeping");
  EXPECT_FALSE(StandardKelvoApplications().GetAllowLevels(224));
  EXPECT_TRUE(StandardKelvoApplications().GetAllowLevels(57));
  // The addresses sit at the edges of the ranges: 1 and 15 give 0, 48 and 95 give 2, and 0, 16 and
  // 96 just outside them give 1.
  const std::pair<int32_t, int32_t> ranges[] = {{0, 1}, {1, 0}, {15, 0}, {16, 1}, {48, 2}, {95, 2},
                                                {96, 1}, {112, 3}, {114, 3}, {136, 3}, {255, 1}};
  for (auto [address, kind] : ranges) EXPECT_EQ(ApplicationRangeByAddress(address), kind) << address;
}

// A group a look-up makes is named and held in memory: reading a unit that
// names a group stores nothing. A group made for the installation is saved,
// once, also one a look-up made before, which then is no longer missing.
TEST_F(BusModel, GroupsAreNamedWhenLookedUpAndSavedWhenMadeForTheInstallation) {
  TKELVOApplication* lighting = AddNetwork(254)->Applications->CheckAndCreate(56);
  TKelvoGroup* group = lighting->Groups->GroupByAddress(5, true);
  EXPECT_EQ(group->TagName->GetAsString(), "Group 5");
  EXPECT_EQ(lighting->Groups->GroupByAddress(255, true)->TagName->GetAsString(), "<Unused>");
  EXPECT_EQ(Saves("TKelvoGroup"), std::vector<std::string>());
  EXPECT_FALSE(group->GetExistsInInstallation());
  EXPECT_EQ(lighting->Groups->CheckAndCreate(5), group);
  EXPECT_EQ(lighting->Groups->CheckAndCreate(5), group);
  EXPECT_EQ(lighting->Groups->CheckAndCreate(255)->TagName->GetAsString(), "<Unused>");
  // One save is for group 5 and one for group 255. The second CheckAndCreate(5) finds the group
  // already held and adds none.
  EXPECT_EQ(Saves("TKelvoGroup"), (std::vector<std::string>{"GroupSave", "GroupSave"}));
  EXPECT_TRUE(group->GetExistsInInstallation());
  EXPECT_EQ(lighting->Groups->FindOrCreateGroupByAddress(5), group);
  EXPECT_EQ(group->GetAddressAsPath(), "254/56/5");
  EXPECT_EQ(group->GetApplication(), lighting);
  EXPECT_EQ(group->OwnerCollection, lighting->Groups);
  EXPECT_EQ(lighting->Groups->GroupByTagName("GROUP 5"), group);
  EXPECT_EQ(lighting->Groups->CountExcludingUnused(), 1);

  TKELVOApplication* heating = lighting->Network()->Applications->CheckAndCreate(136);
  // Groups 0, 1 and 3 leave 2 as the lowest gap. Groups that only a look-up made count as taken
  // here too.
  for (int32_t a : {0, 1, 3}) heating->Groups->GroupByAddress(a, true);
  EXPECT_EQ(heating->Groups->GetNextAvailableAddress(), 2);
  // Fills the remaining gaps up to 254. Address 255 belongs to the unused group and is not
  // offered, so the answer becomes -1.
  for (int32_t a = 0; a <= 254; ++a) heating->Groups->GroupByAddress(a, true);
  EXPECT_EQ(heating->Groups->GetNextAvailableAddress(), -1);
}

// A group chooser lists the groups the installation holds (loaded, or
// added by the user) and the unused group; a group only a look-up made is
// listed only as the value that names it, and shown as missing. A copy of
// an application's groups keeps what each is.
TEST_F(BusModel, GroupChoosersListHeldGroupsAndAMissingValueAsMissing) {
  TKELVOApplication* lighting = AddNetwork(254)->GetDefaultLightingApplication();
  // Add stands for the user's way of making a group, so this one counts as held at once, unlike
  // group 0 below, which a look-up makes.
  TKelvoGroup* kitchen = lighting->Groups->Add();
  kitchen->SetAddressAsInteger(1);
  kitchen->TagName->SetAsString("Kitchen");
  TKelvoGroup* unused = lighting->Groups->GroupByAddress(255, true);
  TKelvoGroup* looked = lighting->Groups->GroupByAddress(0, true);
  EXPECT_EQ(lighting->Groups->FindGroupByAddress(0, true), looked);

  EXPECT_TRUE(kitchen->GetExistsInInstallation());
  // The unused group also came from a look-up, yet it counts as held, so it is not shown as
  // missing.
  EXPECT_TRUE(unused->GetExistsInInstallation());
  EXPECT_FALSE(looked->GetExistsInInstallation());
  EXPECT_EQ(lighting->Groups->ChooserGroups(), (std::vector<TKelvoGroup*>{kitchen, unused}));
  // Naming a group that is already in the list must not add it a second time; only the missing
  // group in the next check is appended, at the end.
  EXPECT_EQ(lighting->Groups->ChooserGroups(kitchen), (std::vector<TKelvoGroup*>{kitchen, unused}));
  EXPECT_EQ(lighting->Groups->ChooserGroups(looked), (std::vector<TKelvoGroup*>{kitchen, unused, looked}));
  EXPECT_EQ(kitchen->GetChooserText(), "Kitchen");
  EXPECT_EQ(looked->GetChooserText(), "Group 0 (missing)");
  EXPECT_EQ(looked->TagName->GetAsString(), "Group 0");
  // The tag name stays "Group 0". The word "(missing)" belongs to the text shown, so it cannot be
  // stored as part of the name.
  EXPECT_FALSE(looked->GetOfferedInLists());
  EXPECT_EQ(looked->GetUnofferedText(), "Group 0 (missing)");
  EXPECT_EQ(lighting->Groups->GroupByChooserText("Group 0 (missing)"), looked);
  EXPECT_EQ(lighting->Groups->GroupByChooserText("Kitchen"), kitchen);
  // A group a user adds later and names as the missing one is shown is
  // still the user's group, not the missing one.
  TKelvoGroup* lookalike = lighting->Groups->Add();
  lookalike->SetAddressAsInteger(7);
  lookalike->TagName->SetAsString("Group 0 (missing)");
  // A group whose real name matches is preferred to one whose text only looks the same through the
  // added "(missing)".
  EXPECT_EQ(lighting->Groups->GroupByChooserText("Group 0 (missing)"), lookalike);
  lookalike->TagName->SetAsString("Other");

  TKELVOApplication* heating = lighting->Network()->Applications->CheckAndCreate(136);
  heating->CopyTagsFrom(lighting);
  EXPECT_TRUE(heating->Groups->FindGroupByAddress(1, false)->GetExistsInInstallation());
  EXPECT_FALSE(heating->Groups->FindGroupByAddress(0, false)->GetExistsInInstallation());
}

TEST_F(BusModel, GroupDecimalAddressAndLevels) {
  TKelvoGroup* group = AddNetwork(254)->GetDefaultLightingApplication()->Groups->GroupByAddress(12, true);
  group->Address->SetAsString("254/56/12");
  // Only the last part of the path counts, so 254/56/12 gives 12. An empty address gives 255, the
  // address of the unused group.
  EXPECT_EQ(group->AsDecimalAddress(), "12");
  group->Address->SetAsString("");
  EXPECT_EQ(group->AsDecimalAddress(), "255");
  // Puts the address back after the empty one, because the level's path below is built from it.
  group->SetAddressAsInteger(12);

  StorageCalls().clear();
  TLevel* level = group->Levels->FindLevelByAddress(3, true);
  EXPECT_EQ(level->TagName->GetAsString(), "Level 3");
  EXPECT_EQ(level->GetValue(), 3);
  // Made in memory: a look-up stores nothing.
  EXPECT_EQ(Saves("TProject"), std::vector<std::string>());
  EXPECT_EQ(level->GetAddressAsPath(), "254/56/12/3");
  EXPECT_EQ(group->GetLevelByName("level 3"), level);
  EXPECT_EQ(group->Levels->FindBySimpleAddress(3), level);

  // Each pair is a value and its kind: 0, 1 and 255 have kinds of their own, while 2 and 254 share
  // kind 3.
  const std::pair<int32_t, int32_t> kinds[] = {{0, 2}, {1, 0}, {2, 3}, {254, 3}, {255, 1}};
  for (auto [value, kind] : kinds) {
    level->SetValue(value);
    EXPECT_EQ(level->GetValueAsType(), kind) << value;
  }
  level->SetValueAsType(2);
  EXPECT_EQ(level->GetValue(), 0);
  // Kind 3 stands for more than one value, so it cannot be turned back into one. The level still
  // reads 0, whose kind is 2.
  level->SetValueAsType(3);
  EXPECT_EQ(level->GetValue(), 0);
}

TEST_F(BusModel, TargetLevelIsSentOnceAfterTheLastAssignment) {
  TKelvoGroup* group = AddNetwork(254)->GetDefaultLightingApplication()->Groups->GroupByAddress(4, true);
  TTargetLevel* target = group->GetTargetLevel();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Group(), group);
  StorageCalls().clear();
  target->SetValue(128);
  // The same value is set twice in a row, and the check after the wait shows that only one save
  // comes of it.
  target->SetValue(128);
  EXPECT_TRUE(target->GetTimerRunning());
  // Nothing has been sent yet: the save waits for the timer, which gets its turn when messages are
  // processed.
  EXPECT_TRUE(Saves("TKelvoGroup").empty());
  TMainThread::Instance().ProcessMessagesUntil([&] { return !Saves("TKelvoGroup").empty(); }, 2000ms, 5ms);
  EXPECT_EQ(Saves("TKelvoGroup"), (std::vector<std::string>{"GroupTargetLevelSave"}));
  // The condition never holds, so this keeps processing messages for the full 250 ms, long enough
  // to notice a second save.
  TMainThread::Instance().ProcessMessagesUntil([] { return false; }, 250ms);
  EXPECT_EQ(Saves("TKelvoGroup").size(), 1u);

  // The reserved group 255 is never driven.
  TTargetLevel* unused = group->GetApplication()->Groups->GroupByAddress(255, true)->GetTargetLevel();
  unused->SetValue(10);
  EXPECT_FALSE(unused->GetTimerRunning());
}

TEST_F(BusModel, ApplicationLogKeepsItsBound) {
  // MaxCount is left alone here, so this test covers the log's default bound of 2000.
  TApplicationLog* log = AddNetwork(254)->GetDefaultLightingApplication()->GetLog();
  std::vector<TApplicationMessage*> added;
  for (int i = 0; i < 2000; ++i) {
    TApplicationMessage* m = log->Add();
    m->SetOriginatingUnit(i);
    added.push_back(m);
  }
  EXPECT_EQ(log->GetCount(), 2000);
  // This is message 2001, one past the bound. A tenth of 2000 is 200, so the log is cut to 1800
  // and the 201 oldest, units 0 to 200, are dropped.
  log->Add()->SetOriginatingUnit(2000);
  ASSERT_EQ(log->GetCount(), 1800);
  EXPECT_EQ(log->GetItem(0)->OriginatingUnit, 201);
  EXPECT_EQ(log->GetItem(1799)->OriginatingUnit, 2000);
  // The dropped messages have left the list of messages not yet shown.
  ASSERT_EQ(log->GetNotDisplayedItemsCount(), 1800);
  EXPECT_EQ(log->GetNotDisplayedItems(0)->OriginatingUnit, 201);
  // One past the last index gives null rather than an error.
  EXPECT_EQ(log->GetNotDisplayedItems(1800), nullptr);
  log->ClearNotDisplayed();
  EXPECT_EQ(log->GetNotDisplayedItemsCount(), 0);
  EXPECT_EQ(log->GetCount(), 1800);
}

TEST_F(BusModel, SaveBracketHoldsProjectSavesBackUntilTheEnd) {
  // The bracket nests, so two begins need two ends. The two saves asked for in between become one,
  // which runs at the outer end.
  Project->BeginSaveLock();
  Project->BeginSaveLock();
  Project->StorageSave({"ProjectSave"});
  Project->StorageSave({"ProjectSave"});
  EXPECT_TRUE(Saves("TProject").empty());
  EXPECT_TRUE(Project->SavePending);
  Project->EndSaveLock();
  EXPECT_TRUE(Saves("TProject").empty());
  Project->EndSaveLock();
  EXPECT_EQ(Saves("TProject"), (std::vector<std::string>{"ProjectSave"}));
  // An end without a begin is an error, so each caller must pair the two calls exactly.
  EXPECT_THROW(Project->EndSaveLock(), EAssertionFailed);

  // Any other save runs at once and drops what was held.
  StorageCalls().clear();
  Project->BeginSaveLock();
  Project->StorageSave({"ProjectSave"});
  Project->StorageSave({"ProjectRename"});
  Project->EndSaveLock();
  EXPECT_EQ(Saves("TProject"), (std::vector<std::string>{"ProjectRename"}));
}

TEST_F(BusModel, InterfaceTypesReadFromTheServersText) {
  TKelvoNetwork* network = AddNetwork(254);
  TNetworkInterface* interface = network->GetInterfaceObject();
  ASSERT_NE(interface, nullptr);
  EXPECT_EQ(interface->Network(), network);
  struct Case {
    const char* Text;
    TNetworkInterfaceType Type;
    const char* Display;
  };
  // Letter case does not matter, the server's word "Modem" means KVTI, and a text that is not
  // known falls back to serial.
  for (const Case& c : {Case{"Serial", nitSerial, "Serial"}, Case{"kni", nitKNI, "KNI"},
                        Case{"Modem", nitKVTI, "KVTI"}, Case{"bridge", nitBridge, "Bridge"},
                        Case{"carrier pigeon", nitSerial, "Serial"}}) {
    interface->InterfaceType->SetAsString(c.Text);
    EXPECT_EQ(interface->GetInterfaceType(), c.Type) << c.Text;
    EXPECT_EQ(interface->GetInterfaceTypeAsDisplayString(), c.Display) << c.Text;
  }
  // A bridge on a network of wireless units is a wireless bridge; the server still reads "Bridge".
  AddUnit(network, 3, "AQPAD4");
  interface->InterfaceType->SetAsString("bridge");
  EXPECT_EQ(interface->GetInterfaceType(), nitBridgeWireless);
  // Writing back the type just read must not lose the wireless kind: the text becomes plain
  // "Bridge", and InterfaceTypeEnum keeps the difference.
  interface->SetInterfaceType(interface->GetInterfaceType());
  EXPECT_EQ(interface->InterfaceType->GetAsString(), "Bridge");
  EXPECT_EQ(interface->InterfaceTypeEnum->AsInteger(), nitBridgeWireless);
  interface->SetInterfaceTypeAsMarloString("MODEM");
  EXPECT_EQ(interface->InterfaceType->GetAsString(), "modem");

  interface->Property->SetPropertyValue("Baud", "9600");
  // Setting a name again replaces its value, so the count stays 1. Property names are matched with
  // their letter case, and a name that is not found gives an empty text.
  interface->Property->SetPropertyValue("Baud", "19200");
  EXPECT_EQ(interface->Property->GetCount(), 1);
  EXPECT_EQ(interface->Property->GetPropertyValue("Baud"), "19200");
  EXPECT_EQ(interface->Property->GetPropertyValue("baud"), "");
}

TEST_F(BusModel, WirelessNetworksHaveEighteenGroupSlots) {
  TKelvoNetwork* network = AddNetwork(254);
  TKELVOUnit* physical = network->PhysicalUnits->Add();
  physical->SetUnitType("AQWGW5");
  // The network has no units in its database list yet, so the physical unit alone decides.
  EXPECT_TRUE(network->GetIsWireless());
  EXPECT_EQ(network->GetMaxUnitGroupsCount(), 18);

  AddUnit(network, 2, "AQPAD4");
  AddUnit(network, 3, "DELETED");
  // The unit of type DELETED does not count against the network, although it is not wireless
  // itself.
  EXPECT_TRUE(network->GetIsWireless());
  AddUnit(network, 4, "PADM4");
  // One wired unit is enough to end the wireless state, even with the wireless physical unit still
  // there, and the limit falls from 18 to 12 group slots.
  EXPECT_FALSE(network->GetIsWireless());
  EXPECT_EQ(network->GetMaxUnitGroupsCount(), 12);
  // A code that merely resembles a wireless one is not accepted, while surrounding spaces and
  // letter case are ignored.
  EXPECT_FALSE(TMarloUnitCatalog::IsWireless("AIRGWY"));
  EXPECT_TRUE(TMarloUnitCatalog::IsWireless(" airgw5n "));
}

TEST_F(BusModel, BridgedNetworksOpenFromTheDirectlyConnectedSide) {
  TKelvoNetwork* direct = AddNetwork(1);
  TKelvoNetwork* middle = AddNetwork(3);
  TKelvoNetwork* far = AddNetwork(7);
  direct->GetInterfaceObject()->InterfaceType->SetAsString("Serial");
  middle->GetInterfaceObject()->InterfaceType->SetAsString("Bridge");
  // The first part of the interface address names the network on the near side: 3 is reached
  // through 1, and 7 through 3.
  middle->GetInterfaceObject()->InterfaceAddress->SetAsString("1/12");
  far->GetInterfaceObject()->InterfaceType->SetAsString("Bridge");
  far->GetInterfaceObject()->InterfaceAddress->SetAsString("3/5");

  StorageCalls().clear();
  far->EnsureInterveningNetworksOpen();
  std::vector<std::string> seen;
  for (const auto& c : StorageCalls())
    seen.push_back(dynamic_cast<TKelvoNetwork*>(c.Object)->GetAddressAsPath() + " " + c.Verbs[0]);
  // Network 1 must be open before 3 can be reached through it, so the order matters. Network 7
  // itself is not opened, only the networks on the way to it.
  EXPECT_EQ(seen, (std::vector<std::string>{"1 NetworkNoSync", "1 NetworkOpen", "1 LoadStatus", "3 NetworkNoSync",
                                            "3 NetworkOpen", "3 LoadStatus"}));

  StorageCalls().clear();
  direct->SetInterfaceState("running");
  middle->SetInterfaceState("running");
  far->EnsureInterveningNetworksOpen();
  // Networks that are already running are left alone, so no storage call is made.
  EXPECT_TRUE(StorageCalls().empty());
}

TEST_F(BusModel, BridgeChainThatComesBackOnItselfStops) {
  TKelvoNetwork* a = AddNetwork(3);
  TKelvoNetwork* b = AddNetwork(5);
  a->GetInterfaceObject()->InterfaceType->SetAsString("Bridge");
  a->GetInterfaceObject()->InterfaceAddress->SetAsString("5/9");
  b->GetInterfaceObject()->InterfaceType->SetAsString("Bridge");
  b->GetInterfaceObject()->InterfaceAddress->SetAsString("3/9");
  // 3 is reached through 5 and 5 through 3, so no directly connected network exists to start from.
  // The ring is noticed before anything is opened, as the empty call list shows.
  EXPECT_THROW(a->EnsureInterveningNetworksOpen(), EBridgeChainCycle);
  EXPECT_TRUE(StorageCalls().empty());
  // A network bridged to itself as well.
  a->GetInterfaceObject()->InterfaceAddress->SetAsString("3/9");
  EXPECT_THROW(a->EnsureInterveningNetworksOpen(), EBridgeChainCycle);
}

TEST_F(BusModel, StandardConfigurationAndCopyingTags) {
  TKelvoNetwork* network = AddNetwork(254);
  // Gives the application a name other than its standard one, which CheckStandardConfiguration
  // then replaces with "Lighting".
  network->Applications->CheckAndCreate(56)->TagName->SetAsString("Net_a56");
  StorageCalls().clear();
  network->CheckStandardConfiguration();
  for (int32_t n : {56, 224, 202, 203, 136, 255}) {
    TKELVOApplication* a = network->Applications->FindApplicationByAddress(n);
    ASSERT_NE(a, nullptr) << n;
    EXPECT_NE(a->Groups->FindGroupByAddress(255, false), nullptr) << n;
  }
  EXPECT_EQ(network->Applications->FindApplicationByAddress(56)->TagName->GetAsString(), "Lighting");
  // Setting up all the standard applications and their unused groups costs a single project save.
  EXPECT_EQ(Saves("TProject"), (std::vector<std::string>{"ProjectSave"}));

  TKelvoNetwork* other = AddNetwork(253);
  TKelvoGroup* hall = other->Applications->CheckAndCreate(56)->Groups->CheckAndCreate(7);
  hall->TagName->SetAsString("Hall");
  hall->Levels->FindLevelByAddress(2, true)->TagName->SetAsString("Dim");
  // What only look-ups made on the other network is not copied as held.
  other->Applications->FindApplicationByAddress(56)->Groups->GroupByAddress(9, true);
  other->Applications->ApplicationByAddress(57, true)->Groups->GroupByAddress(1, true);
  // Drops the saves made while preparing the source, so the last check sees only those of the
  // copying.
  StorageCalls().clear();
  network->CopyTagsFrom(other);
  TKelvoGroup* copied = network->GetDefaultLightingApplication()->Groups->FindGroupByAddress(7, false);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->TagName->GetAsString(), "Hall");
  EXPECT_TRUE(copied->GetExistsInInstallation());
  EXPECT_EQ(copied->Levels->FindLevelByAddress(2, false)->TagName->GetAsString(), "Dim");
  TKelvoGroup* missing = network->GetDefaultLightingApplication()->Groups->FindGroupByAddress(9, false);
  ASSERT_NE(missing, nullptr);
  // Group 9 lies in a held application, so it is copied but stays missing. Application 57 came
  // only from a look-up and is not copied at all.
  EXPECT_FALSE(missing->GetExistsInInstallation());
  EXPECT_EQ(network->Applications->FindApplicationByAddress(57), nullptr);
  EXPECT_EQ(Saves("TKelvoGroup"), (std::vector<std::string>{"GroupSave", "EmptyVerb"}));
}

TEST_F(BusModel, ProjectsAndTheInstallation) {
  // The system project is found by its name, so there is none until a project is called "system".
  EXPECT_EQ(Installation->SystemProject(), nullptr);
  TProject* system = Installation->Projects->Add();
  system->TagName->SetAsString("system");
  EXPECT_EQ(Installation->SystemProject(), system);
  // The fixture named this project "HOME", so the look-up ignores letter case.
  EXPECT_EQ(Installation->Projects->ItemByTagName("home"), Project);
  EXPECT_NE(Installation->GetUnitCatalog(), nullptr);
  EXPECT_EQ(Installation->GetInstallationDetail()->HostName->GetAsString(), "<unknown>");
  // Projects are named to the server by their name, never by an identifier.
  Project->Get_OID()->SetAsString("1234");
  EXPECT_TRUE(Project->OIDIsBlank());
  EXPECT_THROW(Installation->Projects->GenericAdd(), EAssertionFailed);

  system->SetActiveProject(true);
  Project->SetActiveProject(true);
  // Only one of the two projects is active at a time: activating the second clears the first.
  EXPECT_FALSE(system->Active);
  EXPECT_TRUE(Project->Active);
  EXPECT_EQ(Project->GetStatusAsString(), "Unloaded");

  EXPECT_FALSE(Project->HasOpenNetworks());
  // The installation's own list is enough for the project to count as having open networks, even
  // before it has a network.
  Installation->ProjectsWithOpenNetworks->Append(Project);
  EXPECT_TRUE(Project->HasOpenNetworks());
  TKelvoNetwork* a = AddNetwork(254);
  TKelvoNetwork* b = AddNetwork(253);
  a->SetInterfaceState("running");
  EXPECT_TRUE(Project->HasOpenNetworks());
  EXPECT_FALSE(Project->HasAllNetworksOpen());
  // The state text may carry more after "running" and the network still counts as open. Until this
  // line only one of the two networks was running.
  b->SetInterfaceState("running ok");
  EXPECT_TRUE(Project->HasAllNetworksOpen());

  TProjectGraphics* graphics = Project->GetGraphics();
  EXPECT_EQ(graphics->Project->GetFlashObject(), Project);
  // The graphics are made once and then returned again, so both callers share one object.
  EXPECT_EQ(Project->GetGraphics(), graphics);

  Installation->CloseAllNetworks();
  EXPECT_EQ(a->GetInterfaceState(), "closed");
  EXPECT_EQ(b->GetInterfaceState(), "closed");
}
