// The "Outputs" page on wireless input units read from the simulator: the
// channel boxes and level columns by output type, the level lists put back
// in range when left, the two level-saving boxes and their status line,
// and the Prim/Sec choice following the unit's second application.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>

#include "QVA_TcdWirelessOutputs.h"
#include "QVA_TfrmWirelessOutputs.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashRadioGroup.h"
#include "WirelessPageTestSupport.h"

namespace {

// Opens the outputs page on a simulated unit inside a host widget and compares what the page shows
// with what the unit holds. Typing and clicking in the page must reach the unit, and settings made
// on the unit must show in the page. OpenPage has to come first in each test, since it fills Unit
// and Page and the other helpers reach the form through Page. The page is made in the host widget,
// so it goes before the base fixture deletes that widget.
class WirelessOutputsPage : public WirelessPageTest {
protected:
  void TearDown() override {
    Page.reset();
    WirelessPageTest::TearDown();
  }
  void OpenPage(const std::string& Address, const std::string& Lines) {
    Unit = OpenInHost(Address, Lines, 660, 380);
    ASSERT_NE(Unit, nullptr);
    Page = std::make_unique<TcdWirelessOutputs>();
    Page->Initialise(Host, Unit);
  }
  TfrmWirelessOutputs* Form() const { return Page->Form(); }
  TfrmWirelessChannel* Channel(int Index) const { return Page->Channel(Index)->Form(); }
  // Relative to the form, so the answer depends on the page's own hiding of boxes and columns and
  // not on whether the windows above it are on screen.
  bool Shown(QWidget* W) const { return W->isVisibleTo(Form()); }

  // One channel box, with the columns of its output type.
  void CheckChannelColumns(bool Dimmer) {
    // Callers must open a unit with one installed channel. The assertion ends the check early, as
    // Channel(0) below needs that box to exist.
    ASSERT_EQ(Page->ChannelCount(), 1);
    EXPECT_TRUE(Shown(Form()->gbChannel1));
    for (QGroupBox* box : {Form()->gbChannel2, Form()->gbChannel3, Form()->gbChannel4}) EXPECT_FALSE(Shown(box));
    TfrmWirelessChannel* channel = Channel(0);
    EXPECT_EQ(channel->edtChannelOutputType->text().toStdString(), Dimmer ? "Dimmer" : "Relay");
    EXPECT_TRUE(channel->edtChannelOutputType->isReadOnly());
    // The list type is spelled out because combo boxes and labels are pointers to different
    // classes, from which a plain braced list has no common type to deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{channel->cmbDimmingCurve, channel->cmbMinLevel,
                                                      channel->cmbMaxLevel, Form()->lblDimmingCurve,
                                                      Form()->lblMinimumLevel, Form()->lblMaximumLevel})
      EXPECT_EQ(Shown(w), Dimmer) << w->objectName().toStdString();
    // The threshold is the reverse of the six widgets above: with Dimmer false they must be hidden
    // and these two shown. The saved level belongs to both output types.
    EXPECT_EQ(Shown(channel->cmbTurnOnThreshold), !Dimmer);
    EXPECT_EQ(Shown(Form()->lblTurnOnThreshold), !Dimmer);
    EXPECT_TRUE(Shown(channel->cmbSavedLevel));
  }

  TKelvoWirelessInputUnit* Unit = nullptr;
  std::unique_ptr<TcdWirelessOutputs> Page;
};

}  // namespace

TEST_F(WirelessOutputsPage, ADimmerShowsCurveAndLevelsAndNoThreshold) {
  OpenPage("127.0.23.130", WirelessUnitLines("AQM2D1", 2, 1, "56 57"));
  CheckChannelColumns(true);
}

TEST_F(WirelessOutputsPage, ARelayShowsTheThresholdAndNoCurveOrLevels) {
  OpenPage("127.0.23.131", WirelessUnitLines("AQM2R1", 2, 1, "56 57", "param ChannelRelayMask=1\n"));
  CheckChannelColumns(false);
}

TEST_F(WirelessOutputsPage, ALevelLeftOutOfRangeIsCorrectedAndTheOtherLimitFollows) {
  OpenPage("127.0.23.132", WirelessUnitLines("AQM2D1", 2, 1, "56 57"));
  TWirelessChannel* model = Unit->Channels->GetItem(0);
  TfrmWirelessChannel* channel = Channel(0);
  // Limits are held to 1..255 and the minimum may not pass the maximum; the limit just typed wins
  // and pushes the other. A minimum of 300 becomes 255, and the maximum of 100 rises to 255 with
  // it. Later a maximum of 100 typed under a minimum of 200 pulls the minimum down to 100.
  struct TCase {
    TFlashListComboBox* Combo;
    const char* Typed;
    int Minimum, Maximum;
  };
  // Each row starts from what the rows before it left.
  for (const TCase& c : {TCase{channel->cmbMaxLevel, "100", 1, 100},
                         TCase{channel->cmbMinLevel, "300", 255, 255},
                         TCase{channel->cmbMinLevel, "0", 1, 255},
                         TCase{channel->cmbMinLevel, "200", 200, 255},
                         TCase{channel->cmbMaxLevel, "100", 100, 100},
                         // Letters never reach the text.
                         TCase{channel->cmbMaxLevel, "1x5y0", 100, 150}}) {
    SCOPED_TRACE(std::string(c.Combo->objectName().toStdString()) + " " + c.Typed);
    TypeAndLeave(c.Combo, c.Typed);
    // Model and combos are both checked, since a correction has to reach the unit as well as the
    // text, for the limit that was not typed too.
    EXPECT_EQ(model->GetMinimumLevel(), c.Minimum);
    EXPECT_EQ(model->GetMaximumLevel(), c.Maximum);
    EXPECT_EQ(channel->cmbMinLevel->currentText().toInt(), c.Minimum);
    EXPECT_EQ(channel->cmbMaxLevel->currentText().toInt(), c.Maximum);
  }
  // The saved level starts at 0, so 0 is kept here where a minimum level turned it into 1; 999 is
  // still cut to 255.
  TypeAndLeave(channel->cmbSavedLevel, "0");
  EXPECT_EQ(model->GetSavedLevel(), 0);
  TypeAndLeave(channel->cmbSavedLevel, "999");
  EXPECT_EQ(model->GetSavedLevel(), 255);
  EXPECT_EQ(TfrmWirelessChannel::CorrectIntFormatOneBased("abc"), "1");
  EXPECT_EQ(TfrmWirelessChannel::CorrectIntFormatZeroBased("abc"), "0");
}

TEST_F(WirelessOutputsPage, SaveLevelNeedsRestoreOnPowerUpAndTheStatusLineSaysWhatHappens) {
  OpenPage("127.0.23.133", WirelessUnitLines("AQM2D1", 2, 1, "56 57"));
  TfrmWirelessOutputs* form = Form();
  const auto status = [form] { return form->lblLevelSaveInfo->text().toStdString(); };
  Unit->SetOutputLevelSave(false);
  Unit->SetOutputLevelRestore(false);
  EXPECT_FALSE(form->chkSaveLevel->isChecked());
  // Asked for explicitly after setting the unit directly; the clicks below must refresh the line
  // by themselves.
  form->UpdateStatusInfo();
  EXPECT_EQ(status(), "No level changes are stored, on power up all output channels set to level 0");

  form->chkRestoreOnPowerUp->click();
  EXPECT_TRUE(Unit->GetOutputLevelRestore());
  EXPECT_EQ(status(), "No level changes are stored, on power up all output channels have the Saved Levels applied");
  // Puts both boxes back to off, so the next click on the save box has to turn restoring on by
  // itself.
  form->chkRestoreOnPowerUp->click();
  form->chkSaveLevel->click();
  EXPECT_TRUE(Unit->GetOutputLevelSave());
  EXPECT_TRUE(Unit->GetOutputLevelRestore());
  EXPECT_TRUE(form->chkRestoreOnPowerUp->isChecked());
  EXPECT_EQ(status(), "Level changes are stored, and restored on power up");

  // The dependency also works backwards: giving up restoring clears saving, so saving without
  // restoring cannot be left behind.
  form->chkRestoreOnPowerUp->click();
  EXPECT_FALSE(form->chkSaveLevel->isChecked());
  EXPECT_FALSE(Unit->GetOutputLevelSave());
  EXPECT_FALSE(Unit->GetOutputLevelRestore());
  EXPECT_EQ(status(), "No level changes are stored, on power up all output channels set to level 0");
}

TEST_F(WirelessOutputsPage, ThePrimSecChoiceIsOfferedOnlyWithASecondApplication) {
  OpenPage("127.0.23.134", WirelessUnitLines("AQM4D2", 4, 2, "56 255"));
  ASSERT_EQ(Page->ChannelCount(), 2);
  EXPECT_TRUE(Shown(Form()->gbChannel2));
  for (int i = 0; i < 2; ++i) EXPECT_FALSE(Channel(i)->rgChGroupApplication->isEnabled());
  // The application is changed on the unit, behind the page's back, so the page is told before the
  // choice is expected to be enabled.
  Unit->SetApplication2Object(App(57));
  Page->HandleApplicationChange();
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(Channel(i)->rgChGroupApplication->isEnabled());
  // The group list follows the channel's application.
  Channel(1)->rgChGroupApplication->Button(1)->click();
  EXPECT_EQ(Unit->Channels->GetItem(1)->GetApplicationType(), uapSecondary);
  // Garden belongs to application 57 and Hall to 56. Only the second channel was switched, so the
  // first must still list the primary application's groups.
  EXPECT_TRUE(Items(Channel(1)->cmbChannelGroup).contains("Garden"));
  EXPECT_FALSE(Items(Channel(0)->cmbChannelGroup).contains("Garden"));
  EXPECT_TRUE(Items(Channel(0)->cmbChannelGroup).contains("Hall"));
}
