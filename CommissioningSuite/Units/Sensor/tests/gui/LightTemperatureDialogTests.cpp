// The light-level and temperature sensor dialogs as an installer meets
// them: the unit opened from the explorer's units list, its live reading
// refreshed while the unit is on the bus, its sliders and groups worked and
// OK pressed; what the server then received is what was chosen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "MainProgramTestSupport.h"
#include "SensorDialogTestSupport.h"
#include "QVA_FlashScheduler.h"
#include "QVA_TImageFactory.h"
#include "QVA_TDETLL.h"
#include "QVA_TDETTEMP.h"
#include "QVA_TddDETLL.h"
#include "QVA_TddDETTEMP.h"
#include "QVA_TfrmDETLL.h"
#include "QVA_TfrmDETTEMP.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "TFlashComboBox.h"
#include "UnitDialogTestSupport.h"

namespace {

class SensorDialogs : public TUnitDialogTest {
protected:
  void Open(const std::string& Address) { TUnitDialogTest::Open(Address, SensorDialogFixture()); }
};

}  // namespace

TEST_F(SensorDialogs, LightLevelDialogShowsTheReadingAndSavesTheBandAndIndicator) {
  Open("127.0.25.128");
  const int tasks = FlashScheduler()->ActiveCount();
  TddDETLL* director = OpenUnit<TddDETLL>(41);
  ASSERT_NE(director, nullptr);
  TfrmDETLL* form = director->DETLLForm();
  TDETLL* unit = director->DETLL();
  // Opening stores nothing and starts the refresh of a unit on the bus.
  EXPECT_EQ(unit->GetTargetLuxAsByte(), 120);
  EXPECT_EQ(unit->GetTargetMarginAsByte(), 9);
  EXPECT_TRUE(form->chkAmbient->isChecked());
  EXPECT_EQ(form->lblAmbentLight->text().toStdString(), "147 LUX");
  EXPECT_EQ(FlashScheduler()->ActiveCount(), tasks + 1);
  EXPECT_TRUE(form->rdbOnOffGroupLED->isChecked());

  // One group, one role; the unused group serves in all three.
  form->cbxOnOff->RebuildList();
  form->cbxLevel->RebuildList();
  form->cbxEnable->RebuildList();
  EXPECT_FALSE(Offers(form->cbxOnOff, "Kitchen"));
  EXPECT_FALSE(Offers(form->cbxLevel, "Hall"));
  EXPECT_TRUE(Offers(form->cbxEnable, "Porch"));
  for (QComboBox* combo : {static_cast<QComboBox*>(form->cbxLevel), static_cast<QComboBox*>(form->cbxOnOff),
                           static_cast<QComboBox*>(form->cbxEnable)})
    EXPECT_TRUE(Offers(combo, "Unused")) << combo->objectName().toStdString();

  // Every slider position keeps the bytes within the unit's range.
  for (int target : {40, 41, 700, 1599, 1600})
    for (int margin : {0, 1, target / 2, target}) {
      form->tbrTarget->setValue(target);
      form->TbrMargin->setValue(margin);
      EXPECT_GE(unit->GetTargetLuxAsByte() - unit->GetTargetMarginAsByte(), 0) << target << " " << margin;
      EXPECT_LE(unit->GetTargetLuxAsByte() + unit->GetTargetMarginAsByte(), 255) << target << " " << margin;
    }
  // A target below the margin pulls the margin down to it.
  form->tbrTarget->setValue(800);
  form->TbrMargin->setValue(600);
  form->tbrTarget->setValue(300);
  EXPECT_EQ(form->TbrMargin->value(), 300);
  form->TbrMargin->setValue(0);
  EXPECT_EQ(unit->GetTargetMarginAsByte(), 0);
  EXPECT_EQ(form->lblMargin->text().toStdString(), "0 LUX (0%)");
  const std::string target = form->lblTarget->text().toStdString();
  EXPECT_EQ(target, IntToStr(DETLLByteToLux(unit->GetTargetLuxAsByte())) + " LUX");

  QTest::mouseClick(form->rdbEnableGroupLED, Qt::LeftButton);
  const int32_t targetByte = unit->GetTargetLuxAsByte();
  PressOK(form);
  EXPECT_EQ(Set("TargetLUX"), IntToStr(targetByte));
  EXPECT_EQ(Set("Hystersis"), "0");
  EXPECT_EQ(Set("LED"), "3");
  EXPECT_EQ(FlashScheduler()->ActiveCount(), tasks);
}

TEST_F(SensorDialogs, LightLevelDialogOfAUnitOffTheBusLeavesTheRefreshOff) {
  Open("127.0.25.129");
  const int tasks = FlashScheduler()->ActiveCount();
  TddDETLL* director = OpenUnit<TddDETLL>(42);
  ASSERT_NE(director, nullptr);
  TfrmDETLL* form = director->DETLLForm();
  EXPECT_FALSE(form->chkAmbient->isChecked());
  EXPECT_EQ(form->lblAmbentLight->text().toStdString(), "Unknown");
  EXPECT_EQ(FlashScheduler()->ActiveCount(), tasks);
  QTest::mouseClick(form->btnCancel, Qt::LeftButton);
  QApplication::processEvents();
}

TEST_F(SensorDialogs, TemperatureDialogShowsTheReadingSetsTheTargetFromItAndSavesTheBand) {
  Open("127.0.25.130");
  const int tasks = FlashScheduler()->ActiveCount();
  TddDETTEMP* director = OpenUnit<TddDETTEMP>(40);
  ASSERT_NE(director, nullptr);
  TfrmDETTEMP* form = director->DETForm();
  TDETTEMP* unit = director->DETTEMP();
  EXPECT_TRUE(form->chkAmbient->isChecked());
  EXPECT_EQ(FlashScheduler()->ActiveCount(), tasks + 1);
  EXPECT_EQ(form->lblUpdateReading->text().toStdString(), "22.5\u00B0C (72.5\u00B0F)");
  // A margin beyond the slider shows at its end and is kept until moved.
  EXPECT_EQ(form->tbrMargin->value(), 20);
  EXPECT_EQ(unit->GetMarginTemperature(), 30);
  EXPECT_EQ(form->lblTargetValue->text().toStdString(), "15\u00B0C (59\u00B0F)");
  EXPECT_EQ(form->lblEconomyValue->text().toStdString(), "5\u00B0C (9\u00B0F)");
  EXPECT_TRUE(form->rdbControlGroupLED->isChecked());
  EXPECT_TRUE(form->rdbModeHeating->isChecked());
  // The economy group cannot also be the controlled group.
  form->cmbControlGroup->RebuildList();
  EXPECT_FALSE(Offers(form->cmbControlGroup, "Porch"));
  EXPECT_TRUE(Offers(form->cmbControlGroup, "Unused"));

  QTest::mouseClick(form->btnSetTarget, Qt::LeftButton);
  EXPECT_EQ(unit->GetTargetTemperature(), 22);
  EXPECT_EQ(form->tbrTarget->value(), 22);
  unit->SetAmbientTemperature(22);
  EXPECT_EQ(form->lblUpdateReading->text().toStdString(), "22\u00B0C (71.6\u00B0F)");
  // Beyond the slider the target is the slider's end, wherever the slider was.
  for (int start : {20, 50}) {
    form->tbrTarget->setValue(start);
    unit->SetAmbientTemperature(60.3);
    QTest::mouseClick(form->btnSetTarget, Qt::LeftButton);
    EXPECT_EQ(unit->GetTargetTemperature(), 50) << start;
    EXPECT_EQ(form->tbrTarget->value(), 50) << start;
  }
  // A failed reading is never a target.
  unit->SetAmbientTemperature(-99999);
  EXPECT_EQ(form->lblUpdateReading->text().toStdString(), "Not Connected");
  QTest::mouseClick(form->btnSetTarget, Qt::LeftButton);
  EXPECT_EQ(unit->GetTargetTemperature(), 50);

  form->tbrTarget->setValue(22);
  form->tbrMargin->setValue(3);
  EXPECT_EQ(form->lblMarginValue->text().toStdString(), "3\u00B0C (5.4\u00B0F)");
  QTest::mouseClick(form->rdbModeCooling, Qt::LeftButton);
  QTest::mouseClick(form->rdbEnableGroupLED, Qt::LeftButton);
  PressOK(form);
  EXPECT_EQ(Set("TemperatureHigh"), "23");
  EXPECT_EQ(Set("TemperatureLow"), "20");
  EXPECT_EQ(Set("OffsetMode"), "255");
  EXPECT_EQ(Set("IndicatorIndex"), "0");
  EXPECT_EQ(FlashScheduler()->ActiveCount(), tasks);
}

TEST_F(SensorDialogs, CancellingTheTemperatureDialogStopsTheRefresh) {
  Open("127.0.25.131");
  const int tasks = FlashScheduler()->ActiveCount();
  TddDETTEMP* director = OpenUnit<TddDETTEMP>(40);
  ASSERT_NE(director, nullptr);
  TDETTEMP* unit = director->DETTEMP();
  EXPECT_EQ(FlashScheduler()->ActiveCount(), tasks + 1);
  QTest::mouseClick(director->DETForm()->btnCancel, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(FlashScheduler()->ActiveCount(), tasks);
  EXPECT_EQ(unit->GetRefreshTask(), nullptr);
}

// Each dialog shows its unit's picture whole, the one drawn for its type,
// not an empty panel.
TEST_F(SensorDialogs, BothDialogsShowTheUnitsPictureWhole) {
  Open("127.0.55.1");
  auto check = [](TfSkerryBaseGUI* Form, QLabel* Face, const char* Name) {
    SCOPED_TRACE(Name);
    ASSERT_NE(Face, nullptr);
    ASSERT_FALSE(Face->pixmap().isNull());
    EXPECT_EQ(Face->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              ImageFactory().FindGraphic("UnitFaces", Name)->convertToFormat(QImage::Format_RGB32));
    EXPECT_TRUE(Face->isVisible());
    // As large as the picture, and nothing of it outside the window.
    EXPECT_GE(Face->width(), Face->pixmap().width());
    EXPECT_GE(Face->height(), Face->pixmap().height());
    EXPECT_TRUE(Form->rect().contains(QRect(Face->mapTo(Form, QPoint(0, 0)), Face->size())));
    QTest::mouseClick(Form->btnCancel, Qt::LeftButton);
    QApplication::processEvents();
  };
  TddDETLL* light = OpenUnit<TddDETLL>(41);
  ASSERT_NE(light, nullptr);
  check(light->DETLLForm(), light->DETLLForm()->imgFace, "DETLL");
  TddDETTEMP* temperature = OpenUnit<TddDETTEMP>(40);
  ASSERT_NE(temperature, nullptr);
  check(temperature->DETForm(), temperature->Faceplate ? temperature->Faceplate->imgGraphic : nullptr, "DETTEMP");
}
