// The occupancy sensor dialog as an installer meets it: opened from the
// explorer's units list, its face by model and catalogue number, the
// night-time keys following the day-time keys, the enable group's logic,
// "Set Defaults" and the details of a key without a block.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "MainProgramTestSupport.h"
#include "SensorDialogTestSupport.h"
#include "QVA_EnumeratedAttribute.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TDETPIR.h"
#include "QVA_TImageFactory.h"
#include "QVA_TddDETPIRSS.h"
#include "QVA_TfrmDETPIRSS.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "QVA_TfrmKeyMicroFunctions.h"
#include "TFlashComboBox.h"
#include "UnitDialogTestSupport.h"

namespace {

// Narrows the shared fixture to the occupancy sensors. Open and OpenUnit hide the base class's
// functions of the same name, so the calls inside them must name TUnitDialogTest; an unqualified
// call would find these versions instead.
class OccupancyDialog : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, OccupancyFixture()); }
  TddDETPIRSS* OpenUnit(int Address) { return TUnitDialogTest::OpenUnit<TddDETPIRSS>(Address); }
  void Cancel(TddDETPIRSS* Director) {
    QTest::mouseClick(Director->DETForm()->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  }
};

}  // namespace

TEST_F(OccupancyDialog, TheFaceFollowsTheModelAndTheCatalogueNumber) {
  Open("127.0.25.140");
  // Units 30 and 32 are both of kind 2 yet show different faces, while 30 and 31 differ in kind
  // and share one. The kind alone therefore does not settle the face.
  const struct {
    int Address;
    int Kind;
    const char* Face;
  } rows[] = {{30, 2, "DETPIR"}, {31, 1, "DETPIR"}, {32, 2, "DETPIRSS"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Address);
    TddDETPIRSS* director = OpenUnit(r.Address);
    ASSERT_NE(director, nullptr);
    EXPECT_EQ(director->GetModelKind(), r.Kind);
    EXPECT_EQ(director->GetFaceName(), r.Face);
    // The picture drawn for that face is loaded and shown, not the stand-in of a missing file.
    QLabel* face = director->Faceplate->imgGraphic;
    ASSERT_FALSE(face->pixmap().isNull());
    EXPECT_GT(face->pixmap().width(), 16);
    // Both pictures are converted to one pixel format, so that the comparison is about the image
    // and not about how each copy is stored.
    EXPECT_EQ(face->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              ImageFactory().FindGraphic("UnitFaces", r.Face)->convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(face->isVisible());
    EXPECT_EQ(director->DETForm()->lblPad[0]->text().toStdString(), "Day-time Movement (LI)");
    Cancel(director);
  }
}

TEST_F(OccupancyDialog, SharedBlocksTieKey2ToKey1AndDefaultsAndEnableLogicAreSaved) {
  Open("127.0.25.141");
  TddDETPIRSS* director = OpenUnit(30);
  ASSERT_NE(director, nullptr);
  TfrmDETPIRSS* form = director->DETForm();
  TDETPIRSS* unit = director->KeyObject();
  // Unit 30 gives its first two keys the same block allocation, 2 and 2. That is why the box
  // starts ticked and key 2's group cannot be edited.
  EXPECT_TRUE(form->chkPad2UsePad1->isChecked());
  EXPECT_FALSE(form->cmbPadGroup[1]->isEnabled());
  EXPECT_TRUE(unit->GetDayMovementSameAsNight());
  // An enable group at 255 leaves the logic without a choice.
  EXPECT_FALSE(form->rgEnableGroup->isEnabled());
  unit->SetEnableGroup(unit->GetApplicationObject()->Groups->FindOrCreateGroupByAddress(12));
  EXPECT_TRUE(form->rgEnableGroup->isEnabled());
  // Chosen only after a real group has enabled the logic. It is what turns the fixture's 255 into
  // the "0" expected after the save.
  QTest::mouseClick(form->rdbDisables, Qt::LeftButton);

  // Key 2 follows key 1's blocks while the box is ticked, and no longer once cleared.
  unit->InputKeys->GetItem(0)->AddBlockByNumber(3);
  EXPECT_TRUE(unit->InputKeys->GetItem(1)->HasBlock(unit->Blocks->GetItem(2)));
  QTest::mouseClick(form->chkPad2UsePad1, Qt::LeftButton);
  EXPECT_TRUE(form->cmbPadGroup[1]->isEnabled());
  // The same kind of change as before, now with block 4 and the box cleared, must stay with key 1.
  unit->InputKeys->GetItem(0)->AddBlockByNumber(4);
  EXPECT_FALSE(unit->InputKeys->GetItem(1)->HasBlock(unit->Blocks->GetItem(3)));

  // The page has to be in front, or the button would not count as visible and could not be clicked
  // as an installer would.
  ShowPage(form, form->tsKeyFunctions);
  auto* defaults = form->tsKeyFunctions->findChild<QPushButton*>("btnSetDefaults");
  ASSERT_NE(defaults, nullptr);
  EXPECT_TRUE(defaults->isVisible());
  QTest::mouseClick(defaults, Qt::LeftButton);
  PressOK(form);
  // The fixture starts both command lists at zero, so the values saved here come from "Set
  // Defaults".
  EXPECT_EQ(Set("JPCommand"), "0x07 0x0D 0x0D 0x0D ");
  EXPECT_EQ(Set("SRCommand"), "0x00 0x07 0x0F 0x0F ");
  EXPECT_EQ(Set("EnableGroupAddress"), "12");
  EXPECT_EQ(Set("EnableGroupLogic"), "0");
}

TEST_F(OccupancyDialog, TheDetailsOfAKeyWithoutABlockAreRefused) {
  Open("127.0.25.142");
  TddDETPIRSS* director = OpenUnit(32);
  ASSERT_NE(director, nullptr);
  // Unit 32 allocates 0 to key 1 and 2 to key 2. The two differ, so the box is clear, and key 1
  // has no block whose details could be shown.
  EXPECT_FALSE(director->DETForm()->chkPad2UsePad1->isChecked());
  QTest::mouseClick(director->DETForm()->btnKeyFunctionExtension[0], Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(Messages(), std::vector<int>{1072});
  Cancel(director);
}

TEST_F(OccupancyDialog, TheGlobalPageOffersDebounceFromTheSixthSettingUp) {
  Open("127.0.25.143");
  TddDETPIRSS* director = OpenUnit(31);
  ASSERT_NE(director, nullptr);
  auto* debounce = director->DETForm()->tsGlobal->findChild<TFlashComboBox*>("cmbDebounceTime");
  ASSERT_NE(debounce, nullptr);
  debounce->RebuildList();
  // Turns a setting's ordinal into its description and looks for that text, so the test does not
  // repeat the wording of the list.
  auto offered = [&](int Ordinal) {
    return debounce->findText(QString::fromStdString(
               GetDescriptionFromEnumeratedValueOrdinalValue(KelvoMSecSettingTypeInfo(), Ordinal))) >= 0;
  };
  EXPECT_FALSE(offered(0));
  // 5 and 6 are the two sides of the limit: 5 is still left out and 6 is the first one offered.
  EXPECT_FALSE(offered(5));
  EXPECT_TRUE(offered(6));
  EXPECT_TRUE(offered(7));
  Cancel(director);
}
