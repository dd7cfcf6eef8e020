// The PC interface dialog as an installer meets it: a unit of the project
// opened from the explorer's units list with a double click; what the
// dialog offers follows the unit's class, and OK writes the clock and
// burden settings to the server.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "UnitDialogTestSupport.h"
#include "QVA_THIF.h"
#include "QVA_TddKelvoHIF.h"
#include "QVA_TfrmHIF.h"
#include "QVA_TfrmSaveUnit.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TImageFactory.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

// Interfaces of every generation, each holding the parameters its unit
// type has: the interface up to firmware 2.9 has neither
// burden nor clock parameter.
const char* const HIFFixture = R"(catalogue PU_INT spec=pu_int.spec min=0 max=9 family=Interfaces category=Interfaces catalog=PCI
catalogue PU_MIND2 spec=mind2.spec min=0 max=9 family=Interfaces category=Interfaces catalog=MIND
catalogue PU_CTA spec=cta.spec min=0 max=9 family=Interfaces category=Interfaces catalog=CTA
catalogue INT_ZED spec=int.spec min=1.0 max=2.0 family=Interfaces category=Interfaces catalog=IZ
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
application 56 tag=Lighting
unit 1 type=PU_INT fw=3 serial=100.1 name=PCONE tag=PcOne
param Application=255
param Project=HOME
param Burden=0
param ClockGenEnable=0
unit 5 type=PU_INT fw=3 serial=100.5 name=PCFIVE tag=PcFive
param Application=255
param Project=HOME
param Burden=0
param ClockGenEnable=0
unit 6 type=PU_INT fw=2.9 serial=100.6 name=PCOLD tag=PcOld
param Application=255
param Project=HOME
unit 7 type=PU_MIND2 fw=1.0 serial=100.7 name=MIND tag=Mind
param Application=255
param Project=HOME
param Burden=0
param ClockGenEnable=0
unit 8 type=INT_ZED fw=1.5 serial=100.8 name=ZED tag=Zed
param Application=255
param Project=HOME
param Burden=0
param ClockGenEnable=0
unit 9 type=PU_CTA fw=1.0 serial=100.9 name=CTA tag=Cta
param Application=255
param Project=HOME
param Burden=0
param ClockGenEnable=1
)";

// Opens units of the interface fixture through the shared unit dialog support, typed for this
// dialog.
class HIFDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, HIFFixture); }
  TddKelvoHIF* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddKelvoHIF>(Address); }
  // Cancels the dialog and runs the queued events, so that it has finished closing before the next
  // unit is opened.
  void Close(TfrmKelvoHIF* Form) {
    QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(HIFDialog, EachInterfaceShowsOnlyTheSettingsItsClassHas) {
  Open("127.0.16.1");
  struct TCase {
    int Address;
    TClass UnitClass;
    bool Burden;
    bool Clock;
    bool ClockEnabled;
    bool StatusPage;
    bool LearnModeStatus;
  };
  // The unit's type and firmware decide its class: PU_INT with firmware 2.9 becomes THIF2, and
  // with firmware 3 THIF3. On the MIND2, unit 7, the clock box is shown but cannot be changed.
  const TCase cases[] = {
      {6, THIF2::StaticClass(), false, false, false, false, true},
      {5, THIF3::StaticClass(), true, true, true, true, true},
      {7, THIFMIND2::StaticClass(), false, true, false, true, true},
      {8, THIF4NoBurden::StaticClass(), false, true, true, true, true},
      {9, THIF4PU_CTA::StaticClass(), true, true, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Address);
    TddKelvoHIF* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    EXPECT_EQ(dialog->GetKelvoHIFUnit()->ClassType(), c.UnitClass);
    TfrmKelvoHIF* form = dialog->GetKelvoHIFForm();
    EXPECT_EQ(form->chkBurden->isVisible(), c.Burden);
    EXPECT_EQ(form->chkClockGenEnable->isVisible(), c.Clock);
    EXPECT_EQ(form->chkClockGenEnable->isEnabled(), c.ClockEnabled);
    // A hidden tab keeps its index in the tab widget, so the page can still be looked up and asked
    // whether it is visible.
    EXPECT_EQ(form->pcMain->isTabVisible(form->pcMain->indexOf(form->tsStatus)), c.StatusPage);
    // The oldest interface keeps its identification page open: there is no way back.
    EXPECT_EQ(form->btnAdvanced->isVisible(), c.StatusPage);
    // Without a status page there is no button to switch views, so the form has to be in the
    // advanced view from the start.
    if (!c.StatusPage) {
      EXPECT_TRUE(form->GetAdvanced());
    }
    auto* status = dynamic_cast<TcdKelvoUnitStatus*>(form->GetStatus());
    ASSERT_NE(status, nullptr);
    // The table says whether the learn mode status is shown while the form keeps whether it is
    // hidden, hence the negation. Only the PU_CTA hides it.
    EXPECT_EQ(!status->StatusForm->LearnModeStatusHidden, c.LearnModeStatus);
    // Only a DALI interface shows its application.
    EXPECT_FALSE(form->IdentificationForm->cmbApplication->isVisible());
    Close(form);
  }
  // Five dialogs were opened and cancelled, and none may leave a session open on the server.
  EXPECT_TRUE(sim->Sessions().empty());
}

TEST_F(HIFDialog, TheBurdenFollowsTheClockAndTheUnitAddress) {
  Open("127.0.16.2");
  struct TCase {
    int Address;
    bool BurdenAllowed;
  };
  // Units 5 and 1 have the same type, firmware and starting values, so the address alone explains
  // the difference in the burden.
  for (const TCase& c : {TCase{5, false}, TCase{1, true}}) {
    SCOPED_TRACE(c.Address);
    TddKelvoHIF* dialog = OpenUnit(c.Address);
    ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
    TfrmKelvoHIF* form = dialog->GetKelvoHIFForm();
    // Without the clock there is no burden anywhere.
    EXPECT_FALSE(form->chkClockGenEnable->isChecked());
    EXPECT_FALSE(form->chkBurden->isEnabled());
    QTest::mouseClick(form->chkClockGenEnable, Qt::LeftButton);
    EXPECT_TRUE(form->chkClockGenEnable->isChecked());
    EXPECT_EQ(form->chkBurden->isEnabled(), c.BurdenAllowed);
    // Switching the clock on makes the burden available at address 1 but does not tick it.
    EXPECT_FALSE(form->chkBurden->isChecked());
    if (c.BurdenAllowed) {
      QTest::mouseClick(form->chkBurden, Qt::LeftButton);
      EXPECT_TRUE(dialog->GetKelvoHIFUnit()->GetHasBurden());
      // Switching the clock off takes the burden with it.
      QTest::mouseClick(form->chkClockGenEnable, Qt::LeftButton);
      EXPECT_FALSE(form->chkBurden->isChecked());
      EXPECT_FALSE(form->chkBurden->isEnabled());
      EXPECT_FALSE(dialog->GetKelvoHIFUnit()->GetHasBurden());
      // The burden does not come back with the clock, so it needs a click of its own. If it did
      // come back, that click would clear it and "0" would be sent.
      QTest::mouseClick(form->chkClockGenEnable, Qt::LeftButton);
      QTest::mouseClick(form->chkBurden, Qt::LeftButton);
    }
    PressOK(form);
    EXPECT_EQ(amgSkerry()->DirectorByEntityObject(Network->Units->UnitByAddress(c.Address)), nullptr);
    ASSERT_FALSE(Sets("ClockGenEnable").empty()) << Joined(sim->ReceivedCommands());
    // The last write is the one to look at, because the list still holds the writes of the unit
    // saved in the previous round.
    EXPECT_EQ(Sets("ClockGenEnable").back(), "1");
    // The burden is written even where it is not allowed, as "0" for unit 5.
    EXPECT_EQ(Sets("Burden").back(), c.BurdenAllowed ? "1" : "0");
  }
}

TEST_F(HIFDialog, TheOldestInterfaceSavesNoClockOrBurdenAndTheMIND2AlwaysDrivesTheClock) {
  Open("127.0.16.3");
  TddKelvoHIF* dialog = OpenUnit(6);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  PressOK(dialog->GetKelvoHIFForm());
  // The save has to be seen first: the empty lists below then mean that the parameters were left
  // out, not that saving failed. They are checked before unit 7 is saved, which does write the
  // clock.
  EXPECT_NE(IndexOf(sim->ReceivedCommands(), "^pp save "), -1) << Joined(sim->ReceivedCommands());
  EXPECT_TRUE(Sets("Burden").empty());
  EXPECT_TRUE(Sets("ClockGenEnable").empty());

  // The server holds "0" for the MIND2's clock.
  dialog = OpenUnit(7);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  TfrmKelvoHIF* form = dialog->GetKelvoHIFForm();
  // The unit reports the clock as on right after loading, whatever the server held, and the box is
  // ticked but locked to match.
  EXPECT_TRUE(dialog->GetKelvoHIFUnit()->GetClockGenEnable());
  EXPECT_TRUE(form->chkClockGenEnable->isChecked());
  EXPECT_FALSE(form->chkClockGenEnable->isEnabled());
  PressOK(form);
  ASSERT_FALSE(Sets("ClockGenEnable").empty()) << Joined(sim->ReceivedCommands());
  // Saving replaces the server's "0" with "1" although the user changed nothing.
  EXPECT_EQ(Sets("ClockGenEnable").back(), "1");
}

TEST_F(HIFDialog, EveryCatalogueInterfaceShowsTheSharedInterfacePicture) {
  Open("127.0.16.4");
  TddKelvoHIF* dialog = OpenUnit(8);
  ASSERT_NE(dialog, nullptr) << ::testing::PrintToString(Messages());
  QImage* shared = ImageFactory().FindGraphic("UnitFaces", "INT_QVA");
  ASSERT_NE(shared, nullptr);
  const QPixmap shown = dialog->GetKelvoHIFForm()->imgGraphic->pixmap();
  ASSERT_FALSE(shown.isNull());
  // QImage compares unequal when the pixel formats differ, so both pictures are brought to the
  // same format before their contents are compared.
  EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_ARGB32),
            shared->convertToFormat(QImage::Format_ARGB32));
  Close(dialog->GetKelvoHIFForm());
  // The shared picture goes by the start of the code: "INT_" alone is enough, while "PU_INT_1" has
  // the same letters further in and keeps its own name.
  for (const char* code : {"INT_QVA", "INT_ZED", "INT_"}) EXPECT_EQ(HIFGraphicName(code), "INT_QVA") << code;
  EXPECT_EQ(HIFGraphicName("PU_INT"), "PU_INT");
  EXPECT_EQ(HIFGraphicName("PU_INT_1"), "PU_INT_1");
}
