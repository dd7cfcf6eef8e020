// Applications, groups and levels added and renamed through their dialogs
// and GUI agents, against the simulator: the addresses each dialog offers,
// the names it makes and refuses, what reaches the server on OK and that
// nothing is left behind on Cancel; opening a unit's dialog through the
// unit agent; a network's label languages and label explorer.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>

#include "MainProgramTestSupport.h"
#include "QVA_LabelExplorerSeams.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkGUIAgent.h"
#include "QVA_TCoreKeyInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TLanguageType.h"
#include "QVA_TfrmApplication.h"
#include "QVA_TfrmFlashObjectListSelect.h"
#include "QVA_TfrmAddNetwork.h"
#include "QVA_TddApplication.h"
#include "TFlashListBox.h"

namespace {

// Groups belong to the application line above them, and applications to the network. "Blinds" sits
// at address 57 on the second network so that tests can provoke a name clash across networks.
// Group 255 is present, although the group dialog does not offer that address.
std::string Fixture() {
  return "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=closed itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "group 1 tag=Kitchen\n"
         "group 2 tag=Hall\n"
         "group 255 tag=\"<Unused>\"\n"
         "network 253 tag=\"Garden Network\" state=ok interface=closed itype=Serial iaddr=COM3\n"
         "application 57 tag=Blinds\n";
}

using Strings = std::vector<std::string>;

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
Strings Items(const QComboBox* Combo) {
  Strings items;
  for (int i = 0; i < Combo->count(); ++i) items.push_back(Combo->itemText(i).toStdString());
  return items;
}

// Formats an address as the dialogs list it: 5 becomes "005" and 136 stays "136".
std::string Three(int Address) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", Address);
  return text;
}

// Loads a project from the simulator and keeps borrowed pointers to the objects the tests edit. A
// test calls Start first, then registers its modal handlers, then calls the agent or dialog
// function, which returns once the dialog is closed.
class ApplicationDialogs : public TProjectWorkTest {
protected:
  void Start(const std::string& Address) {
    StartSim(Address, Fixture());
    Project = AddProject("HOME");
    Project->StorageLoad({"Networks"});
    Local = Project->Networks->NetworkByNetworkNumber(254);
    ASSERT_NE(Local, nullptr);
    Lighting = Local->Applications->FindApplicationByAddress(56);
    ASSERT_NE(Lighting, nullptr);
    // Loading the project sends commands of its own. Clearing them here means that later counts
    // and empty checks cover just what the test does.
    Sim->ClearReceivedLines();
    // With both preferences off, the application dialog offers the standard addresses alone. A
    // test that needs more must switch its preference on after Start, or it is reset here.
    SkerryPreferences().AllowLegacyApplicationCreation->Value = false;
    SkerryPreferences().AllowUserDefinedApplicationCreation->Value = false;
  }
  int Count(const std::string& Pattern) {
    int n = 0;
    const auto commands = Commands();
    // Each search resumes one past the last match. With matches at positions 2 and 5 it starts at
    // 0, 3 and 6, gets 2, 5 and -1, and counts 2.
    for (int at = IndexOf(commands, Pattern); at >= 0; at = IndexOf(commands, Pattern, at + 1)) ++n;
    return n;
  }

  TProject* Project = nullptr;
  TKelvoNetwork* Local = nullptr;
  TKELVOApplication* Lighting = nullptr;
};

// Addresses 48 to 95 are 48 values; without the taken 56 that leaves 47, and the four extra ones
// make 51 entries. The name is typed with blanks around it and must be stored without them.
TEST_F(ApplicationDialogs, ANewApplicationIsOfferedTheFreeStandardAddressesAndSavedOnOK) {
  Start("127.0.8.10");
  Strings offered;
  bool addressEnabled = false;
  WhenModal<TfrmApplication>([&](TfrmApplication* form) {
    offered = Items(form->cmbApplication);
    addressEnabled = form->cmbApplication->isEnabled();
    form->cmbApplication->setCurrentIndex(form->cmbApplication->findText("060"));
    form->edtName->setText("  Shades ");
    form->edtDescription->setText("Window shades");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  TKelvoNetworkGUIAgent agent;
  // Returns after the handler above has closed the dialog, so the captured values are filled in by
  // the next line.
  TKELVOApplication* added = agent.AddApplication(Local);
  Strings expected;
  for (int a = 48; a <= 95; ++a)
    if (a != 56) expected.push_back(Three(a));
  for (int a : {112, 113, 114, 136}) expected.push_back(Three(a));
  EXPECT_EQ(offered, expected);
  EXPECT_TRUE(addressEnabled);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetAddressAsInteger(), 60);
  EXPECT_EQ(added->TagName->GetAsString(), "Shades");
  EXPECT_EQ(added->GetDescription(), "Window shades");
  // The returned object must be the one held by the network's collection, not a copy beside it.
  EXPECT_EQ(Local->Applications->FindApplicationByAddress(60), added);
  // Exactly one creation reaches the server, so saving on OK does not add the application twice.
  EXPECT_EQ(Count("^dbadd .* Application$"), 1) << Joined(Commands());
  EXPECT_TRUE(Messages().empty());
}

// One dialog is refused in two ways: first by answering No to the question about address 5, then
// by a name clash at address 58. It is then cancelled, and neither the network nor the server may
// keep a trace.
TEST_F(ApplicationDialogs, AUserDefinedAddressIsAskedAboutAndNoKeepsTheDialogOpen) {
  Start("127.0.8.11");
  SkerryPreferences().AllowUserDefinedApplicationCreation->Value = true;
  const int before = Local->Applications->GetCount();
  Strings offered;
  bool openAfterNo = false;
  std::string nameClash;
  // The answer is queued before OK is clicked, because the question is answered as soon as it is
  // asked. Button 2 is No.
  dialogs.AnswerNextErrorDialog(2);  // 3163: No
  WhenModal<TfrmApplication>([&](TfrmApplication* form) {
    offered = Items(form->cmbApplication);
    form->cmbApplication->setCurrentIndex(form->cmbApplication->findText("005"));
    form->edtName->setText("Custom");
    form->btnOK->click();
    openAfterNo = form->isVisible();
    // Another network's application of that name at another address.
    form->cmbApplication->setCurrentIndex(form->cmbApplication->findText("058"));
    // "Blinds" is application 57 on the other network. Using it at 58 would give one name two
    // addresses, which is refused even though this network has no such name.
    form->edtName->setText("Blinds");
    form->btnOK->click();
    nameClash = dialogs.MessageBoxes().empty() ? "" : dialogs.MessageBoxes().back().Text;
    form->btnCancel->click();
  });
  TKelvoNetworkGUIAgent agent;
  EXPECT_EQ(agent.AddApplication(Local), nullptr);
  // Guards the range below, which takes the first fifteen entries and would run past the end of a
  // shorter list.
  ASSERT_GE(offered.size(), 15u);
  EXPECT_EQ(Strings(offered.begin(), offered.begin() + 15),
            (Strings{"001", "002", "003", "004", "005", "006", "007", "008", "009", "010", "011", "012", "013", "014",
                     "015"}));
  // The name clash is shown in a plain message box, so the numbered question is the one entry
  // here.
  ASSERT_EQ(Messages(), std::vector<int>{3163});
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text,
            "The Application you are adding is outside Lighting range.\r\nAre you sure you want to create "
            "Application at address 5?");
  EXPECT_TRUE(openAfterNo);
  EXPECT_EQ(nameClash, "Application \"Blinds\" already exists on Network \"Garden Network\" with different address");
  // Cancelled: the application made for the dialog is gone again.
  EXPECT_EQ(Local->Applications->GetCount(), before);
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
}

// The name starts as "Group 0" and becomes "Group 17" when the address changes. Once a name has
// been typed, moving to 18 and back leaves it alone: the dialog replaces its own generated name
// but not the user's.
TEST_F(ApplicationDialogs, AGroupIsOfferedFreeAddressesBelow255AndItsGeneratedNameFollowsTheAddress) {
  Start("127.0.8.12");
  const int before = Lighting->Groups->GetCount();
  Strings offered;
  std::string initialName, renamed, kept, caption;
  WhenModal<TfrmGroupAssign>([&](TfrmGroupAssign* form) {
    offered = Items(form->cmbGroupAddress);
    initialName = form->edtGroupName->text().toStdString();
    caption = form->windowTitle().toStdString();
    // A group being added cannot be switched yet; the editing test below finds the same button
    // enabled.
    EXPECT_FALSE(form->btnGroupOn->isEnabled());
    form->cmbGroupAddress->setCurrentIndex(form->cmbGroupAddress->findText("017"));
    renamed = form->edtGroupName->text().toStdString();
    form->edtGroupName->setText("group of lamps");
    form->cmbGroupAddress->setCurrentIndex(form->cmbGroupAddress->findText("018"));
    kept = form->edtGroupName->text().toStdString();
    form->cmbGroupAddress->setCurrentIndex(form->cmbGroupAddress->findText("017"));
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  TKelvoApplicationGUIAgent agent;
  agent.Application = Lighting;
  TKelvoGroup* group = agent.AddGroup();
  // Addresses 0 to 254 are 255 values, and the fixture takes 1 and 2, so 253 remain and the second
  // entry is "003".
  ASSERT_EQ(offered.size(), 253u);  // 0 to 254 but 1 and 2
  EXPECT_EQ(offered.front(), "000");
  EXPECT_EQ(offered[1], "003");
  EXPECT_EQ(offered.back(), "254");
  EXPECT_EQ(initialName, "Group 0");
  EXPECT_EQ(renamed, "Group 17");
  EXPECT_EQ(kept, "group of lamps");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetAddressAsInteger(), 17);
  EXPECT_EQ(group->TagName->GetAsString(), "group of lamps");
  EXPECT_EQ(Lighting->Groups->GetCount(), before + 1);
  EXPECT_EQ(group->GetApplication(), Lighting);
  EXPECT_EQ(Count("^dbadd .* Group$"), 1) << Joined(Commands());

  // Cancelled: no group stays and the server hears nothing.
  Sim->ClearReceivedLines();
  // The same agent is used again, so the count must stay at the one group added above, not fall
  // back to the starting value.
  WhenModal<TfrmGroupAssign>([](TfrmGroupAssign* form) { form->btnCancel->click(); });
  EXPECT_EQ(agent.AddGroup(), nullptr);
  EXPECT_EQ(Lighting->Groups->GetCount(), before + 1);
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
}

// The first OK must fail because "HALL" differs from the existing "Hall" in case alone, and the
// dialog must stay open for a second try. The address is shown as text in place of the list, so it
// cannot be changed.
TEST_F(ApplicationDialogs, EditingAGroupKeepsItsAddressRefusesAnotherGroupsNameAndSavesTheNewName) {
  Start("127.0.8.17");
  TKelvoGroup* kitchen = Lighting->Groups->GroupByTagName("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  bool listHidden = false, onEnabled = false;
  std::string addressShown, heading;
  WhenModal<TfrmGroupAssign>([&](TfrmGroupAssign* form) {
    listHidden = form->cmbGroupAddress->isHidden();
    addressShown = form->edtGroupAddress->text().toStdString();
    heading = form->lblHeading1->text().toStdString();
    onEnabled = form->btnGroupOn->isEnabled();
    form->edtGroupName->setText("HALL");
    form->btnOK->click();
    EXPECT_TRUE(form->isVisible());
    form->edtGroupName->setText("Scullery");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  // The call gets its own pointer variable, leaving kitchen as it was for the checks that follow.
  TKelvoGroup* group = kitchen;
  ExecuteDialog_RenameGroup(group, "");
  EXPECT_TRUE(listHidden);
  EXPECT_EQ(addressShown, "001");
  EXPECT_EQ(heading, "Edit a Group");
  EXPECT_TRUE(onEnabled);
  ASSERT_EQ(Messages(), std::vector<int>{2203});
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Group with the name 'HALL' already exists");
  EXPECT_EQ(kitchen->TagName->GetAsString(), "Scullery");
  EXPECT_EQ(kitchen->GetAddressAsInteger(), 1);
  const auto commands = Commands();
  EXPECT_GE(IndexOf(commands, "TagName Scullery$"), 0) << Joined(commands);
}

// The dialog is run twice on one application, first cancelled and then saved after three refused
// names. Each refusal leaves it open, so a single visit covers them all.
TEST_F(ApplicationDialogs, EditingAnApplicationKeepsItsAddressRefusesTakenNamesAndSavesOnOK) {
  Start("127.0.8.100");
  // A second application on this network whose name is taken.
  TKELVOApplication* shades = Local->Applications->Add();
  // This application exists in the local collection alone. The empty command list checked after
  // Cancel also shows that adding it sent nothing.
  shades->SetAddressAsInteger(60);
  shades->TagName->SetAsString("Shades");
  TKelvoApplicationGUIAgent agent;
  agent.Application = Lighting;

  // Cancel changes nothing and the server hears nothing.
  WhenModal<TfrmApplication>([](TfrmApplication* form) {
    form->edtName->setText("Changed");
    form->btnCancel->click();
  });
  EXPECT_FALSE(agent.EditApplication());
  EXPECT_EQ(Lighting->TagName->GetAsString(), "Lighting");
  EXPECT_TRUE(Commands().empty()) << Joined(Commands());

  Strings offered;
  bool addressEnabled = true;
  std::string caption, heading, longHeading;
  std::vector<std::string> refusals;
  // Gives the text of the latest message box, or an empty string when there is none. If a click
  // showed no box, the previous text would be repeated and the comparison below would fail.
  auto lastBox = [this] { return dialogs.MessageBoxes().empty() ? "" : dialogs.MessageBoxes().back().Text; };
  WhenModal<TfrmApplication>([&](TfrmApplication* form) {
    offered = Items(form->cmbApplication);
    addressEnabled = form->cmbApplication->isEnabled();
    caption = form->windowTitle().toStdString();
    heading = form->lblDescription2->text().toStdString();
    longHeading = form->lblLongDescription->text().toStdString();
    // Another application of this network, in another case.
    form->edtName->setText("SHADES");
    form->btnOK->click();
    refusals.push_back(lastBox());
    // An application of another network at another address.
    form->edtName->setText("Blinds");
    form->btnOK->click();
    refusals.push_back(lastBox());
    // Blanks are trimmed before the check, so a name made of blanks counts as missing.
    form->edtName->setText("   ");
    form->btnOK->click();
    refusals.push_back(lastBox());
    EXPECT_TRUE(form->isVisible());
    // Both fields carry blanks that must be gone from the local object and from the server's copy.
    form->edtName->setText(" Lights ");
    form->edtDescription->setText("All the lamps ");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  EXPECT_TRUE(agent.EditApplication());
  // The list holds the application's own address and is disabled, so an edit cannot move it.
  EXPECT_EQ(offered, Strings{"056"});
  EXPECT_FALSE(addressEnabled);
  EXPECT_EQ(caption, "Edit Application");
  EXPECT_EQ(heading, "Edit existing Application");
  EXPECT_EQ(longHeading, "Edit existing Application on the currently selected Network.");
  EXPECT_EQ(refusals, (std::vector<std::string>{
                          "Application name already exists",
                          "Application \"Blinds\" already exists on Network \"Garden Network\" with different address",
                          "Application must have a Tag Name"}));
  // The three refusals appear as plain message boxes, which have no number and so do not show up
  // here.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Lighting->GetAddressAsInteger(), 56);
  EXPECT_EQ(Lighting->TagName->GetAsString(), "Lights");
  EXPECT_EQ(Lighting->GetDescription(), "All the lamps");
  // What the server now holds for the application.
  const std::string oid = "!" + Lighting->GetOID();
  EXPECT_EQ(Sim->DbValue(oid, "TagName"), std::optional<std::string>("Lights")) << Joined(Commands());
  EXPECT_EQ(Sim->DbValue(oid, "Description"), std::optional<std::string>("All the lamps"));
  EXPECT_EQ(Sim->DbValue(oid, "Address"), std::optional<std::string>("56"));
  // An edit must update the existing record and save the project, not create a second application.
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
  EXPECT_GE(IndexOf(Commands(), "^project save HOME"), 0) << Joined(Commands());
}

TEST_F(ApplicationDialogs, SetOnAndSetOffOfAnEditedGroupSwitchTheGroupOnTheBus) {
  Start("127.0.8.101");
  TKelvoGroup* kitchen = Lighting->Groups->GroupByTagName("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  // The object identifier is part of both patterns, so switching some other group would not
  // satisfy them.
  const std::string on = "^on !" + kitchen->GetOID(), off = "^off !" + kitchen->GetOID();
  // Keeps the main thread's messages moving while it waits for the command to arrive, and gives up
  // after five seconds. Reading the level straight after the click could be too early.
  auto sent = [this](const std::string& Pattern) {
    return TMainThread::Instance().ProcessMessagesUntil([&] { return IndexOf(Commands(), Pattern) >= 0; },
                                                        std::chrono::milliseconds(5000), std::chrono::milliseconds(5));
  };
  std::optional<int> afterOn, afterOff;
  WhenModal<TfrmGroupAssign>([&](TfrmGroupAssign* form) {
    QTest::mouseClick(form->btnGroupOn, Qt::LeftButton);
    EXPECT_TRUE(sent(on)) << Joined(Commands());
    // Read inside the handler, between the two clicks, since the second click overwrites the
    // level.
    afterOn = Sim->GroupLevel("HOME", 254, 56, 1);
    QTest::mouseClick(form->btnGroupOff, Qt::LeftButton);
    EXPECT_TRUE(sent(off)) << Joined(Commands());
    afterOff = Sim->GroupLevel("HOME", 254, 56, 1);
    form->btnCancel->click();
  });
  ExecuteDialog_RenameGroup(kitchen, "");
  // Full on is 255 and off is 0. An empty optional, meaning no level is known, would fail both
  // comparisons.
  EXPECT_EQ(afterOn, std::optional<int>(255));
  EXPECT_EQ(afterOff, std::optional<int>(0));
  // One click gives one command; a handler that fired on both press and release would count 2.
  EXPECT_EQ(Count("^on "), 1) << Joined(Commands());
  EXPECT_EQ(Count("^off "), 1) << Joined(Commands());
  // Switching is no edit: the group itself is not saved.
  EXPECT_EQ(IndexOf(Commands(), "^dbset"), -1) << Joined(Commands());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ApplicationDialogs, AnApplicationWithEveryGroupAddressTakenRefusesANewGroup) {
  Start("127.0.8.13");
  // Fills the gaps only, so groups 1 and 2 keep their objects and no address is used twice. After
  // the loop nothing from 0 to 254 is free.
  for (int a = 0; a <= 254; ++a)
    if (!Lighting->Groups->GroupAddressExists(a)) Lighting->Groups->Add()->SetAddressAsInteger(a);
  const int before = Lighting->Groups->GetCount();
  TKelvoApplicationGUIAgent agent;
  agent.Application = Lighting;
  // No modal handler is registered, because the refusal has to come before a dialog is opened.
  EXPECT_EQ(agent.AddGroup(), nullptr);
  ASSERT_EQ(Messages(), std::vector<int>{2271});
  // The noun in the message is the standard group name for application 56, so the expected text is
  // built from the same table.
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text,
            "Cannot create a new " + StandardKelvoApplications().GetGroupName(56) +
                ".  All available addresses are in use.");
  EXPECT_EQ(Lighting->Groups->GetCount(), before);
  EXPECT_EQ(IndexOf(Commands(), "^dbadd"), -1) << Joined(Commands());
}

// Unlike groups, levels may use 255 as well, which gives 256 entries from "000" to "255". A name
// of blanks is refused, but the leading blanks of a real name are kept, so "  Dim" is stored as
// typed.
TEST_F(ApplicationDialogs, ALevelMayTakeAnyOfTheBussValuesAndANameOfBlanksIsRefused) {
  Start("127.0.8.14");
  TKelvoGroup* kitchen = Lighting->Groups->GroupByTagName("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  // The generated name is this noun followed by the address, so choosing 128 gives the noun and
  // "128".
  const std::string noun = kitchen->Levels->GetSingularDisplayName();
  Strings offered;
  std::string named;
  WhenModal<TfrmLevelAssign>([&](TfrmLevelAssign* form) {
    offered = Items(form->cmbLevelAddress);
    form->cmbLevelAddress->setCurrentIndex(form->cmbLevelAddress->findText("128"));
    named = form->edtName->text().toStdString();
    form->edtName->setText("   ");
    form->btnOK->click();
    EXPECT_TRUE(form->isVisible());
    form->edtName->setText("  Dim");
    form->btnOK->click();
    if (form->isVisible()) form->reject();
  });
  // Starts as null and is set by the call, so the assertion below shows that OK returned a new
  // level.
  TLevel* level = nullptr;
  ExecuteDialog_AddLevel(kitchen, level, Lighting, "");
  ASSERT_EQ(offered.size(), 256u);
  EXPECT_EQ(offered.front(), "000");
  EXPECT_EQ(offered.back(), "255");
  EXPECT_EQ(named, noun + " 128");
  ASSERT_EQ(Messages(), std::vector<int>{2211});
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->TagName->GetAsString(), "  Dim");
  EXPECT_EQ(level->GetValue(), 128);
  EXPECT_EQ(kitchen->Levels->FindBySimpleAddress(128), level);
}

// The list starts with one language. One add makes 2, the attempt to remove the first changes
// nothing, and of the seven further adds six bring it to 8 while the last is refused.
TEST_F(ApplicationDialogs, NetworkLanguagesKeepTheFirstAndStopAtEight) {
  Start("127.0.8.15");
  TLanguageTypeFactory& registry = LanguageTypeFactory();
  // The eight adds and the starting language need nine, and identifier 0 is not offered, so the
  // registry must hold at least ten for the limit to be reached.
  ASSERT_GT(registry.GetCount(), 9);
  TLanguageType* first = registry.ItemByIdentifier(DefaultLanguageIdentifier);
  ASSERT_NE(first, nullptr);
  TLanguageTypeReferenceCollection* chosen = Local->LanguageTypes;
  chosen->Clear();
  chosen->Append(first);
  int available = -1;
  int selectedAtEnd = -1;
  bool zeroOffered = false;
  WhenModal<TfrmFlashObjectListSelect>([&](TfrmFlashObjectListSelect* form) {
    available = form->AvailableItems->Count();
    for (int i = 0; i < available; ++i)
      if (auto* l = dynamic_cast<TLanguageType*>(form->AvailableItems->GetItems(i)); l && l->GetIdentifier() == 0)
        zeroOffered = true;
    auto add = [form] {
      // A chosen language leaves the available list, so row 0 is a new one at each call.
      form->lstAvailable->setCurrentRow(0);
      form->PerformSelectOne();
    };
    add();
    // The first language cannot be taken out.
    form->lstSelected->setCurrentRow(0);
    form->PerformUnselectOne();
    EXPECT_EQ(form->SelectedItems->Count(), 2);
    for (int i = 0; i < 7; ++i) add();
    selectedAtEnd = form->SelectedItems->Count();
    form->btnOK->click();
  });
  TKelvoNetworkGUIAgent agent;
  EXPECT_TRUE(agent.EditNetworkLanguageTypes(chosen));
  EXPECT_FALSE(zeroOffered);
  // The language already chosen is missing from the available list, and so is identifier 0 if the
  // registry has it, which makes the difference 2 or 1.
  EXPECT_EQ(available, registry.GetCount() - (registry.ItemByIdentifier(0) ? 2 : 1));
  EXPECT_EQ(selectedAtEnd, 8);
  EXPECT_EQ(Messages(), std::vector<int>{2265});
  ASSERT_EQ(chosen->GetCount(), 8);
  EXPECT_EQ(chosen->GetItem(0), first);
}

TEST_F(ApplicationDialogs, LabelExplorersAreReachedThroughTheirSeamOrSayTheyAreMissing) {
  Start("127.0.8.16");
  // The seams are shared by the whole process, so they are saved here and put back before the test
  // ends. The handler set below captures a local vector by reference and must not outlive it.
  const TLabelExplorerSeams saved = LabelExplorerSeams();
  LabelExplorerSeams() = TLabelExplorerSeams();
  TKelvoNetworkGUIAgent agent;
  agent.EditNetworkQMXTags(Local);
  TKelvoGroupGUIAgent groupAgent;
  groupAgent.Group = Lighting->Groups->GroupByTagName("Kitchen");
  groupAgent.EditQMXTags();
  const auto boxes = dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].Text.find("label explorer is not available"), std::string::npos) << boxes[0].Text;

  std::vector<TKelvoNetwork*> opened;
  LabelExplorerSeams().EditNetworkLabels = [&](TKelvoNetwork* N) { opened.push_back(N); };
  agent.EditNetworkQMXTags(Local);
  LabelExplorerSeams() = saved;
  EXPECT_EQ(opened, std::vector<TKelvoNetwork*>{Local});
  // Still the two boxes from before: with a handler in place the agent calls it and shows no
  // message.
  EXPECT_EQ(dialogs.MessageBoxes().size(), 2u);
}

// The unit agent on the program's application manager, without a server.
class UnitAgent : public TMainWindowSiteTest {
protected:
  // The error numbers in the order shown, as the tests in this class compare them.
  std::vector<int> Messages() {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
};

// A unit of type "error" and one of an unknown type give two different messages. The unknown unit
// is then given an open dialog and EditUnit succeeds, so an open dialog is looked for before the
// type is judged.
TEST_F(UnitAgent, EditUnitBringsAnOpenDialogForwardAndReportsUnitsWithoutOne) {
  TMarloWorkSpace workSpace;
  auto* failed = NewFlash<TKELVOUnit>(&workSpace);
  failed->SetUnitType("error");
  auto* unknown = NewFlash<TKELVOUnit>(&workSpace);
  unknown->SetUnitType("NOSUCH9");
  TKelvoUnitGUIAgent agent;
  EXPECT_FALSE(agent.EditUnit(failed));
  EXPECT_FALSE(agent.EditUnit(unknown));
  ASSERT_EQ(Messages(), (std::vector<int>{20045, 20036}));

  // A dialog already open on the unit only comes to the front.
  auto* open = new TddFoundationObject();
  open->FoundationObject = unknown;
  open->Form = new QDialog();
  open->Form->show();
  // Adds the director by hand, as if the dialog had been opened earlier. The count is taken
  // afterwards, so an unchanged count means that no second director was made.
  amgSkerry()->Directors.push_back(open);
  const size_t directors = amgSkerry()->Directors.size();
  EXPECT_TRUE(agent.EditUnit(unknown));
  EXPECT_EQ(amgSkerry()->Directors.size(), directors);
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_TRUE(open->Form->isVisible());
  auto& list = amgSkerry()->Directors;
  // The entry must leave the shared list before the director is deleted, or the application
  // manager would keep a dangling pointer. The units go last, since the director refers to one of
  // them.
  list.erase(std::find(list.begin(), list.end(), open));
  delete open;
  failed->Free();
  unknown->Free();
}

TEST_F(UnitAgent, PairKeysOffersTheComplementOnlyWhenTheSecondKeyLacksIt) {
  TMarloWorkSpace workSpace;
  // The factory creates units in the workspace it is given, so this must come before GetUnit.
  UnitTypeFactory().SetWorkSpace(&workSpace);
  auto* unit = dynamic_cast<TCoreKeyInputUnit*>(UnitTypeFactory().GetUnit("PAD4", "1.0"));
  ASSERT_NE(unit, nullptr);
  auto key = [unit](int Number) { return unit->InputKeys->ItemByKeyNumber(Number); };
  TKeyMacroFunctionFactory& templates = KeyMacroFunctionFactory();
  // Key 1 gets a function with a complement, key 3 already holds that complement, and key 4 gets
  // one without any. Key 2 keeps its initial function and is the one the question is about.
  key(1)->SetMacroFunctionTemplate(templates.GetTemplate(kfOn));
  key(3)->SetMacroFunctionTemplate(templates.GetTemplate(kfOff));
  key(4)->SetMacroFunctionTemplate(templates.GetTemplate(kfDimmer));
  TKelvoUnitGUIAgent agent;
  agent.Unit = unit;

  // Answer 2 is No and must leave key 2 alone; answer 1 is Yes and sets it. The question returns
  // on the second call because the first changed nothing.
  dialogs.AnswerNextErrorDialog(2);  // No
  agent.PairKeys(1, 2);
  EXPECT_NE(key(2)->GetMacroFunctionTemplate(), templates.GetTemplate(kfOff));
  dialogs.AnswerNextErrorDialog(1);  // Yes
  agent.PairKeys(1, 2);
  EXPECT_EQ(key(2)->GetMacroFunctionTemplate(), templates.GetTemplate(kfOff));
  const auto asked = dialogs.ErrorDialogs();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].Number, 2160);
  EXPECT_EQ(asked[0].Text, "You selected '" + templates.GetTemplate(kfOn)->GetDescription() +
                               "' for key 1.  Would you like to set key 2 to the complementary function '" +
                               templates.GetTemplate(kfOff)->GetDescription() + "'?");

  // Nothing to ask: the second key has the complement already, or the
  // first key's function has none.
  agent.PairKeys(1, 3);
  agent.PairKeys(4, 1);
  // The total stays at the two questions asked before, so neither of these pairs brought one up.
  EXPECT_EQ(dialogs.ErrorDialogs().size(), 2u);
  // A key number the unit does not have raises an assertion instead of being skipped silently.
  EXPECT_THROW(agent.PairKeys(1, 9), EAssertionFailed);
  // Freed while its workspace still exists, since the workspace is a local that goes at the end of
  // the test.
  unit->Free();
}

}  // namespace
