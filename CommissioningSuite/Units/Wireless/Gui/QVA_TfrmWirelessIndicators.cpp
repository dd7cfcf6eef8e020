#include "QVA_TfrmWirelessIndicators.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include "QVA_GUI.h"
#include "QVA_GUI_AdvGrid.h"
#include "TFlashComboBox.h"
#include "TFlashTrackBar.h"

namespace {

QLabel* MakeLabel(QWidget* Parent, const char* Name, const QString& Text, int X, int Y) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(Name);
  label->move(X, Y + 3);
  label->adjustSize();
  return label;
}

// One brightness box: its group combo, its level bar and the bar's label.
QGroupBox* MakeBrightnessBox(QWidget* Parent, const char* Name, const char* Title, int Y, TFlashComboBox*& Group,
                             const char* GroupName, TFlashTrackBar*& Level, const char* LevelName, QLabel*& Percent,
                             const char* PercentName, int Initial) {
  auto* box = PlaceControl(new QGroupBox(Title, Parent), Name, 8, Y, 600, 56);
  MakeLabel(box, "", "Enable by Group", 10, 22);
  Group = PlaceControl(new TFlashComboBox(box), GroupName, 110, 22, 150, 21);
  MakeLabel(box, "", "Level", 290, 22);
  Level = PlaceControl(new TFlashTrackBar(box), LevelName, 330, 18, 150, 28);
  Level->SetMinValue(0);
  Level->SetMaxValue(100);
  Level->SetPosition(Initial);
  Percent = MakeLabel(box, PercentName, QString::number(Initial) + "%", 486, 22);
  return box;
}

void ShowPercent(TFlashTrackBar* Bar, QLabel* Label) {
  Label->setText(QString::number(Bar->GetPosition()) + "%");
  Label->adjustSize();
}

}  // namespace

TfrmWirelessIndicators::TfrmWirelessIndicators(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessIndicators");
  resize(620, 330);
  gbActivity = MakeBrightnessBox(this, "gbActivity", "Activity Brightness", 8, cmbIndicatorActivityGroup,
                                 "cmbIndicatorActivityGroup", tbIndicatorActivityLevel, "tbIndicatorActivityLevel",
                                 lblPercActivityBrightness, "lblPercActivityBrightness", 100);
  gbActivity->resize(600, 84);
  MakeLabel(gbActivity, "", "Timeout", 10, 52);
  cmbIndicatorActivityTimeout = PlaceControl(new QComboBox(gbActivity), "cmbIndicatorActivityTimeout", 110, 52, 70, 21);
  MakeLabel(gbActivity, "", "seconds", 186, 52);
  gbBackground = MakeBrightnessBox(this, "gbBackground", "Background Brightness", 98, cmbIndicatorBackgroundGroup,
                                   "cmbIndicatorBackgroundGroup", tbIndicatorBackgroundLevel,
                                   "tbIndicatorBackgroundLevel", lblPercBackgroundBrightness,
                                   "lblPercBackgroundBrightness", 20);
  gbNightlight = MakeBrightnessBox(this, "gbNightlight", "Nightlight Brightness", 160, cmbIndicatorNightlightGroup,
                                   "cmbIndicatorNightlightGroup", tbIndicatorNightlightLevel,
                                   "tbIndicatorNightlightLevel", lblPercNightlightBrightness,
                                   "lblPercNightlightBrightness", 1);
  tbIndicatorActivityLevel->OnChange = [this](QObject*) { tbIndicatorActivityLevelChange(); };
  tbIndicatorBackgroundLevel->OnChange = [this](QObject*) { tbIndicatorBackgroundLevelChange(); };
  tbIndicatorNightlightLevel->OnChange = [this](QObject*) { tbIndicatorNightlightLevelChange(); };

  grdIndicators = PlaceControl(new TAdvStringGrid(this), "grdIndicators", 8, 226, 600, 4 * 21 + 4);
  grdIndicators->FixedCols = 1;
  grdIndicators->FixedRows = 1;
  grdIndicators->SetRowCount(4);
  grdIndicators->SetColCount(2);
  const char* rows[3] = {"Mode", "Upper Threshold", "Lower Threshold"};
  for (int r = rowMode; r <= rowLower; ++r) grdIndicators->SetCells(0, r, rows[r - 1]);
}

void TfrmWirelessIndicators::tbIndicatorActivityLevelChange() {
  ShowPercent(tbIndicatorActivityLevel, lblPercActivityBrightness);
}

void TfrmWirelessIndicators::tbIndicatorBackgroundLevelChange() {
  ShowPercent(tbIndicatorBackgroundLevel, lblPercBackgroundBrightness);
}

void TfrmWirelessIndicators::tbIndicatorNightlightLevelChange() {
  ShowPercent(tbIndicatorNightlightLevel, lblPercNightlightBrightness);
}
