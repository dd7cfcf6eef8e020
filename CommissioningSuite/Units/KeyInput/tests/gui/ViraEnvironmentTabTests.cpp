// The "Environment" page on Vira-pro and dynamic-label units read from the
// simulator: the corridor link's bound controls, the panel "Enabled" opens,
// the join mode that never shows, and the block timer buttons, each open
// only while its block is chosen.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QToolButton>

#include "KeyInputTabTestSupport.h"
#include "QVA_BlockDialogSeam.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TcdViraEnvironment.h"
#include "QVA_TfrmBlockTimer.h"
#include "QVA_TfrmViraEnvironment.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TTimeEdit.h"
#include "ViraTabTestSupport.h"

namespace {

// The overrides follow the shared parameters, and the last line of a name wins. Unit 20 therefore
// has the link on but keeps both corridor blocks at -1, which the tests see as no block chosen,
// while units 21 and 22 have both blocks set. Unit 22 is the label type and adds the label
// flavours.
const std::string EnvironmentFixture = std::string(ViraInstallation()) + R"(unit 20 type=PADM8 fw=1.5.03 serial=100.20 name=HALL
param Application=56
)" + ViraParameters("param CorridorLinkEnable=1\n") + R"(unit 21 type=PADM8 fw=1.5.03 serial=100.21 name=STAIRS
param Application=56
)" + ViraParameters("param CorridorLinkEnable=1\nparam CorridorGroupBlock=2\nparam CorridorOfficeGroupBlock=4\n") +
                                       R"(unit 22 type=PADML5 fw=2.0.00 serial=100.22 name=LABELS
param Application=56
)" + ViraParameters("param CorridorLinkEnable=1\nparam CorridorGroupBlock=2\nparam CorridorOfficeGroupBlock=4\n"
                                                      "param LabelFlavourLSB=0 0 0 0 0 0 0 0\n"
                                                      "param LabelFlavourMSB=0 0 0 0 0 0 0 0\n");

class ViraEnvironmentTab : public TKeyInputPageTest<TfrmViraEnvironment, TcdViraEnvironment> {
protected:
  void TearDown() override {
    // The runner is reached by reference and outlives the test, while the handlers set below
    // capture the test's locals by reference. Left in place, it would call into variables that are
    // gone.
    BlockDialogRunner() = nullptr;
    TKeyInputPageTest::TearDown();
  }
  // A null object gives an empty string, so a chooser can also be compared with a block that is
  // not set.
  static std::string Representation(TCustomFlashObject* Object) {
    std::string text;
    if (Object) Object->GetDefaultRepresentation(text);
    return text;
  }
};

}  // namespace

TEST_F(ViraEnvironmentTab, VirasProAndLabelUnitsBindTheCorridorLinkAndUntickingKeepsItsValues) {
  StartPageSim("127.0.20.150", EnvironmentFixture);
  for (int32_t address : {21, 22}) {
    SCOPED_TRACE(address);
    auto* unit = LoadedUnit<TKelvoViraProInputUnit>(address);
    ASSERT_NE(unit, nullptr);
    // Both addresses must load as Vira-pro units; only 22 must also be of the dynamic-label class.
    if (address == 22) ASSERT_NE(dynamic_cast<TKelvoDynamicLabelInputUnit*>(unit), nullptr);
    TInputBlock* corridor = unit->GetCorridorLinkCorridorBlock();
    ASSERT_NE(corridor, nullptr);
    OpenPage(unit);
    EXPECT_TRUE(Form->chkLinkEnabled->isChecked());
    ASSERT_NE(unit->GetCorridorLinkGroup(), nullptr);
    EXPECT_EQ(unit->GetCorridorLinkGroup()->GetAddressAsInteger(), 30);
    // The fixture holds no group 30: the chooser shows it as missing.
    EXPECT_EQ(Form->cmbLinkEnableGroup->currentText().toStdString(), "Group 30 (missing)");
    EXPECT_EQ(Form->cmbLinkCorridorBlock->currentText().toStdString(), Representation(corridor));
    EXPECT_EQ(Form->cmbLinkOfficeBlock->currentText().toStdString(),
              Representation(unit->GetCorridorLinkOfficeBlock()));
    EXPECT_TRUE(Form->pnlCorridorLinkEnabled->isEnabled());
    EXPECT_TRUE(Form->btnCorridorBlockTimer->isEnabled());
    EXPECT_TRUE(Form->grpJoinMode->isHidden());
    EXPECT_FALSE(Form->grpJoinMode->isEnabled());

    // The click unticks the box. That switches the link off in the unit and closes the choosers
    // and timer buttons, yet the corridor block stays set in the unit and shown in its chooser.
    Form->chkLinkEnabled->click();
    EXPECT_FALSE(unit->GetCorridorLinkActive());
    for (QWidget* control : std::initializer_list<QWidget*>{Form->cmbLinkEnableGroup, Form->cmbLinkCorridorBlock,
                                                           Form->cmbLinkOfficeBlock, Form->btnCorridorBlockTimer,
                                                           Form->btnOfficeBlockTimer})
      EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    EXPECT_EQ(unit->GetCorridorLinkCorridorBlock(), corridor);
    EXPECT_EQ(Form->cmbLinkCorridorBlock->currentText().toStdString(), Representation(corridor));
  }
}

TEST_F(ViraEnvironmentTab, ATimerButtonOpensOnlyOnceItsBlockIsChosen) {
  StartPageSim("127.0.20.151", EnvironmentFixture);
  auto* unit = LoadedUnit<TKelvoViraProInputUnit>(20);
  ASSERT_NE(unit, nullptr);
  // Rests on the -1 blocks of unit 20: with no block chosen the panel is open but both timer
  // buttons are shut.
  ASSERT_EQ(unit->GetCorridorLinkCorridorBlock(), nullptr);
  int shown = 0;
  // Counts each dialog that would open; the count must still be 0 after the handler is called
  // directly.
  BlockDialogRunner() = [&](TfrmWhiteBoxForm*) {
    ++shown;
    return false;
  };
  OpenPage(unit);
  EXPECT_TRUE(Form->pnlCorridorLinkEnabled->isEnabled());
  EXPECT_EQ(Form->btnCorridorBlockTimer->toolTip(), "Edit the timer for this block");
  EXPECT_FALSE(Form->btnCorridorBlockTimer->isEnabled());
  EXPECT_FALSE(Form->btnOfficeBlockTimer->isEnabled());
  // Not even a direct call opens the dialog on no block.
  Controller->HandleFormCorridorBlockTimerClicked();
  EXPECT_EQ(shown, 0);

  // Items count from 0, so index 2 is the third block.
  TInputBlock* block3 = unit->Blocks->GetItem(2);
  PickInCombo(Form->cmbLinkCorridorBlock, QString::fromStdString(Representation(block3)));
  ASSERT_EQ(unit->GetCorridorLinkCorridorBlock(), block3);
  EXPECT_TRUE(Form->btnCorridorBlockTimer->isEnabled());
  // Each button follows its own block: the office block is still unset, so its button stays shut.
  EXPECT_FALSE(Form->btnOfficeBlockTimer->isEnabled());

  // Starts true so that the check after the click fails if the dialog never ran.
  bool typeShown = true;
  BlockDialogRunner() = [&](TfrmWhiteBoxForm* Dialog) {
    auto* timer = dynamic_cast<TfrmBlockTimer*>(Dialog);
    // EXPECT with an explicit return, because a failing ASSERT returns void and would not compile
    // in a lambda that returns bool.
    EXPECT_NE(timer, nullptr);
    if (!timer) return false;
    EXPECT_EQ(timer->GetBlock(), block3);
    typeShown = !timer->pnlSection1->isHidden();
    // 0 h 10 min 0 s is 10 x 60 = 600 seconds, the timer the block must hold once the runner has
    // answered true.
    timer->teExpiryTime->Hours()->setEditText("0");
    timer->teExpiryTime->Minutes()->setEditText("10");
    timer->teExpiryTime->Seconds()->setEditText("0");
    return true;
  };
  Form->btnCorridorBlockTimer->click();
  EXPECT_FALSE(typeShown);
  EXPECT_EQ(block3->GetTimer(), 600);
}
