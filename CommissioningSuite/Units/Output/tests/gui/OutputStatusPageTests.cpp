// The unit status page on the output family's units, read live from the
// simulator: a marshalling box has no learn mode, burden or local toggle,
// so the page shows none of those lamps for it even when the unit answers.
#include "GuiTestApplication.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>
#include <string>

#include "OutputSimSupport.h"
#include "QVA_TKelvoDimmerModels.h"
#include "QVA_TMarshallingBoxUnit.h"
#include "QVA_TfrmStatus.h"
#include "TFlashVRCheckLED.h"

namespace {

// Every unit answers every lamp with "on".
const char* const StatusFixture = R"(
project HOME status=loaded
network 254 state=ok interface=running
application 56 tag=Lighting
unit 12 type=FDRDN4 fw=2.0 serial=100.12 name=DIMMER
param Application=56
live LearnActive=1
live BurdenActive=1
live LocalToggleActive=1
live RestrikeTimingActive=1
unit 16 type=SWTQB8 fw=2.0 serial=100.16 name=QB8
param Application=56
live LearnActive=1
live BurdenActive=1
live LocalToggleActive=1
live RestrikeTimingActive=1
unit 17 type=QBAN8 fw=2.0 serial=100.17 name=QBAN
param Application=56
live LearnActive=1
live BurdenActive=1
live LocalToggleActive=1
live RestrikeTimingActive=1
)";

class OutputStatusPage : public TOutputSimTest {};

}  // namespace

TEST_F(OutputStatusPage, AMarshallingBoxShowsNoLearnBurdenOrLocalToggleLamps) {
  GuiTestApplication();
  StartOutputSim("127.0.10.40", StatusFixture);
  struct TRow {
    int Address;
    bool MarshallingBox;
  };
  for (const TRow& row : {TRow{12, false}, TRow{16, true}, TRow{17, true}}) {
    SCOPED_TRACE(row.Address);
    TKELVOUnit* unit = ReportedUnit<TKELVOUnit>(row.Address);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(dynamic_cast<TMarshallingBoxUnit*>(unit) != nullptr, row.MarshallingBox);
    QWidget page;
    auto* status = new TfrmStatus(&page);
    status->SetData(unit);
    page.resize(600, 400);
    page.show();
    // What showing the status tab does.
    status->RefreshData();
    ASSERT_TRUE(status->UnitOnline) << status->Message();
    EXPECT_EQ(status->chkLearnActive->isVisibleTo(status), !row.MarshallingBox);
    EXPECT_EQ(status->chkLocalToggleActive->isVisibleTo(status), !row.MarshallingBox);
    EXPECT_FALSE(row.MarshallingBox && status->chkBurdenActive->isVisibleTo(status));
    // The lamps every unit has stay.
    EXPECT_TRUE(status->chkRestartTimingActive->isVisibleTo(status));
  }
}
