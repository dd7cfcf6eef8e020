// The micro buttons beside the choosers of the unit dialogs: where they sit,
// what enables them, and where their commands show in the popup menus.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>

#include "ProjectWorkTestSupport.h"
#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_ObjectAttribute.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TFlashObject.h"
#include "QVA_TMarloAgent.h"
#include "TFlashComboBox.h"

namespace {

// A model object with a reference to a group, as an area chooser binds.
class TAreaHolder : public TFlashObject {
  QVA_CLASS(TAreaHolder, TFlashObject)
public:
  // The attribute is registered under the name "Area", the same string AreaCombo passes for the
  // bound value, so the two must be changed together.
  explicit TAreaHolder(TFlashWorkSpace* AWorkSpace = nullptr) : TFlashObject(AWorkSpace) {
    Area = new TObjectReferenceAttribute(GetAttributeManager(), "Area");
  }
  TObjectReferenceAttribute* Area;
};

class MicroButtons : public ::testing::Test {
protected:
  // Builds one network with one application and two groups, then the holder and the two links. One
  // link points at the application that supplies the groups, the other at the holder that receives
  // the choice.
  void SetUp() override {
    ProjectWorkApp();
    auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace.Installation);
    ASSERT_NE(installation, nullptr);
    Network = installation->Projects->Add()->Networks->Add(254);
    Lighting = Network->Applications->Add();
    Lighting->SetAddressAsInteger(56);
    Lighting->TagName->SetAsString("Lighting");
    Kitchen = AddGroup(1, "Kitchen");
    Unused = AddGroup(255, "Unused");
    Holder = NewFlash<TAreaHolder>(&WorkSpace);
    Window = std::make_unique<QWidget>();
    Window->resize(400, 300);
    GroupLink = new TFlashObjectLink(&Links);
    GroupLink->SetFlashObject(Lighting);
    HolderLink = new TFlashObjectLink(&Links);
    HolderLink->SetFlashObject(Holder);
  }
  // The window goes first and takes its child combos with it, so they are gone before the links
  // and the holder they are bound to.
  void TearDown() override {
    Window.reset();
    delete GroupLink;
    delete HolderLink;
    Holder->Free();
  }
  TKelvoGroup* AddGroup(int Address, const std::string& Tag) {
    TKelvoGroup* g = Lighting->Groups->Add();
    g->SetAddressAsInteger(Address);
    g->TagName->SetAsString(Tag);
    return g;
  }
  // The list comes from the "Groups" of the linked application and the choice is written to the
  // "Area" of the holder. The window owns the combo, so callers must not delete it. Top keeps two
  // combos of one test apart.
  TFlashComboBox* AreaCombo(int Top) {
    auto* combo = new TFlashComboBox(Window.get());
    combo->setGeometry(50, Top, 120, 21);
    PrepareFlashComboBox(combo, GroupLink, "Groups", HolderLink, "Area", false, umChange, "Unused", false, umChange,
                         fssNone);
    return combo;
  }
  // Compares the whole text, letter case included, and looks at the top level of the menu without
  // entering submenus.
  static bool HasAction(QMenu* Menu, const QString& Text) {
    for (QAction* a : Menu->actions())
      if (a->text() == Text) return true;
    return false;
  }

  TMarloWorkSpace WorkSpace;
  TKelvoNetwork* Network = nullptr;
  TKELVOApplication* Lighting = nullptr;
  TKelvoGroup* Kitchen = nullptr;
  TKelvoGroup* Unused = nullptr;
  TAreaHolder* Holder = nullptr;
  std::unique_ptr<QWidget> Window;
  TComponent Links;
  TFlashObjectLink* GroupLink = nullptr;
  TFlashObjectLink* HolderLink = nullptr;
};

TEST_F(MicroButtons, ButtonsLineUpFromTheLeftAndThePanelSitsBesideOrAboveItsControl) {
  // A panel on the stack is destroyed before TearDown deletes its parent window, so it is not
  // deleted twice.
  TMicroButtons panel(Window.get());
  EXPECT_EQ(panel.size(), QSize(10, 10));
  TPDJButton* first = panel.AddPDJButton();
  TPDJButton* second = panel.AddPDJButton();
  EXPECT_EQ(first->x(), 0);
  // A button is 11 wide and 2 are left between buttons, so the second starts at 13 and the panel
  // ends at 13 + 11 = 24.
  EXPECT_EQ(second->x(), 13);
  EXPECT_EQ(first->size(), QSize(11, 11));
  EXPECT_EQ(panel.size(), QSize(24, 11));
  EXPECT_EQ(panel.GetPDJButtonByNumber(2), second);
  EXPECT_EQ(panel.GetPDJButtonByNumber(3), nullptr);

  auto* control = new QWidget(Window.get());
  control->setGeometry(50, 100, 120, 21);
  TAddRenameMicroButtons beside("Group", false, control);
  // The panel stands 4 to the right of the control and is centred on its height: 100 + (21 - 11) /
  // 2 = 105.
  EXPECT_EQ(beside.geometry(), QRect(50 + 120 + 4, 105, 24, 11));
  EXPECT_EQ(beside.ActionList.size(), 2u);
  EXPECT_EQ(beside.PopupMenu->actions().at(0)->text(), "Add a new Group");
  EXPECT_EQ(beside.PopupMenu->actions().at(1)->text(), "Edit this Group");
  TAddRenameMicroButtons above("Group", true, control);
  // Above the control the panel leaves a gap of 2: 100 - 11 - 2 = 87. Its right edge stays 2
  // inside that of the control.
  EXPECT_EQ(above.y(), 87);
  EXPECT_EQ(above.x(), 50 + 120 - 24 - 2);
}

TEST_F(MicroButtons, TheGroupThatMarksNoGroupCannotBeRenamedAndDisablingThePanelDisablesEverything) {
  TFlashComboBox* combo = AreaCombo(100);
  TcdGroupComboMicroButtons buttons(combo, false);
  // The value is set on the model and not in the combo, so the buttons have to follow a change
  // that arrives through the link.
  Holder->Area->SetFlashObject(Kitchen);
  EXPECT_EQ(buttons.GetApplication(), Lighting);
  EXPECT_TRUE(buttons.GetPDJButtonByNumber(1)->isEnabled());
  EXPECT_TRUE(buttons.GetPDJButtonByNumber(2)->isEnabled());

  Holder->Area->SetFlashObject(Unused);
  EXPECT_TRUE(buttons.GetPDJButtonByNumber(1)->isEnabled());
  EXPECT_FALSE(buttons.GetPDJButtonByNumber(2)->isEnabled());
  EXPECT_FALSE(buttons.ActionByNumber(2)->isEnabled());

  // Going back to a group that can be edited makes sure that the second button is off because of
  // SetEnabled and not because of the chosen group.
  Holder->Area->SetFlashObject(Kitchen);
  buttons.SetEnabled(false);
  for (int n : {1, 2}) {
    EXPECT_FALSE(buttons.GetPDJButtonByNumber(n)->isEnabled()) << n;
    EXPECT_FALSE(buttons.ActionByNumber(n)->isEnabled()) << n;
  }
}

TEST_F(MicroButtons, AComboWithItsOwnPopupKeepsItAndGainsGroupOnAndOff) {
  TFlashComboBox* plain = AreaCombo(40);
  // This combo has no popup menu yet, so the panel's own menu becomes the combo's and carries both
  // the add command and the group commands.
  TcdGroupComboMicroButtons plainButtons(plain, false);
  QMenu* taken = ControlPopupMenu(plain);
  ASSERT_EQ(taken, plainButtons.PopupMenu);
  EXPECT_TRUE(HasAction(taken, "Add a new Group"));
  EXPECT_TRUE(HasAction(taken, "Group On"));

  TFlashComboBox* owning = AreaCombo(100);
  QMenu own;
  own.addAction("Copy");
  // The menu has to be in place before the panel is built. The combo then keeps it and gains the
  // on and off commands, while add and edit stay in the panel's menu.
  SetControlPopupMenu(owning, &own);
  TcdGroupComboMicroButtons buttons(owning, false);
  EXPECT_EQ(ControlPopupMenu(owning), &own);
  EXPECT_TRUE(HasAction(&own, "Group On"));
  EXPECT_TRUE(HasAction(&own, "Group Off"));
  EXPECT_FALSE(HasAction(&own, "Add a new Group"));
  EXPECT_TRUE(HasAction(buttons.PopupMenu, "Add a new Group"));
  EXPECT_TRUE(HasAction(buttons.PopupMenu, "Edit this Group"));

  // "Group On" sets the chosen group's target level to full.
  Holder->Area->SetFlashObject(Kitchen);
  for (QAction* a : own.actions())
    if (a->text() == "Group On") a->trigger();
  ASSERT_NE(Kitchen->GetTargetLevel(), nullptr);
  EXPECT_EQ(Kitchen->GetTargetLevel()->Value->AsInteger(), 255);
}

TEST_F(MicroButtons, AddGoesThroughTheGroupAgentAndTheNewGroupBecomesTheValue) {
  TFlashComboBox* combo = AreaCombo(100);
  TcdGroupComboMicroButtons buttons(combo, false);
  TKELVOApplication* askedFor = nullptr;
  TKelvoGroup* made = nullptr;
  // The command table is shared beyond this test, and the replacement captures local variables by
  // reference. The copy is put back right after the click, before any check runs.
  const TMicroButtonCommands saved = MicroButtonCommands();
  MicroButtonCommands().AddGroup = [&](TKELVOApplication* A) {
    askedFor = A;
    made = AddGroup(7, "Porch");
    return made;
  };
  int added = 0;
  buttons.OnAdd = [&](TcdComboMicroButtons*) { ++added; };
  QTest::mouseClick(buttons.GetPDJButtonByNumber(1), Qt::LeftButton);
  MicroButtonCommands() = saved;
  EXPECT_EQ(askedFor, Lighting);
  // The replaced command just returns the group and leaves the holder alone, so it is the panel
  // that must have stored it as the value.
  EXPECT_EQ(Holder->Area->GetFlashObject(), made);
  EXPECT_EQ(added, 1);
}

}  // namespace
