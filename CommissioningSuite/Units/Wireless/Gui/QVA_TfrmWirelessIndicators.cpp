/*
 * Builds the indicators page: three brightness boxes of the same shape, an activity timeout and a
 * small grid for mode and thresholds. One helper makes each box and hands its widgets back through
 * reference parameters, so the page's members are set as the boxes are built. Moving a level bar
 * runs its handler, which rewrites the percentage beside it. The page binds nothing to a unit; the
 * levels set here are only starting positions.
 */
#include "QVA_TfrmWirelessIndicators.h"

#include <QComboBox>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashComboBox.h"
#include "TFlashTrackBar.h"
#include "QVA_Named.h"

namespace {

constexpr int IndicatorMicroButtonsRoom = 30;

// One brightness box: its group combo, its level bar and the bar's label.
QGroupBox* MakeBrightnessBox(QWidget* Parent, const char* Name, const char* Title, TFlashComboBox*& Group,
                             const char* GroupName, TFlashTrackBar*& Level, const char* LevelName, QLabel*& Percent,
                             const char* PercentName, int Initial) {
  // Everything goes on row 0 of the box's grid, in columns 0 to 5, with the spare width in column
  // 6. Rows from 1 on stay free for the caller, and the activity box uses row 1 for its timeout.
  auto* box = Named(new QGroupBox(Title, Parent), Name);
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(8);
  grid->addWidget(new QLabel("Enable by Group", box), 0, 0);
  Group = Named(new TFlashComboBox(box), GroupName);
  Group->setMinimumWidth(150);
  grid->addWidget(Group, 0, 1);
  // The group chooser's micro buttons stand right of it, before the level.
  grid->setColumnMinimumWidth(2, IndicatorMicroButtonsRoom);
  grid->addWidget(new QLabel("Level", box), 0, 3, Qt::AlignRight);
  Level = Named(new TFlashTrackBar(box), LevelName);
  Level->setMinimumWidth(150);
  Level->SetMinValue(0);
  Level->SetMaxValue(100);
  // The range is set first so that the position falls within it. No handler is attached yet, so
  // the label below gets its starting text from Initial directly.
  Level->SetPosition(Initial);
  grid->addWidget(Level, 0, 4);
  Percent = Named(new QLabel(QString::number(Initial) + "%", box), PercentName);
  // Wide enough for the longest text, so the row does not shift as the value goes from one digit
  // to three.
  Percent->setMinimumWidth(Percent->fontMetrics().horizontalAdvance("100%") + 2);
  grid->addWidget(Percent, 0, 5);
  grid->setColumnStretch(6, 1);
  return box;
}

void ShowPercent(TFlashTrackBar* Bar, QLabel* Label) { Label->setText(QString::number(Bar->GetPosition()) + "%"); }

}  // namespace

TfrmWirelessIndicators::TfrmWirelessIndicators(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessIndicators");
  gbActivity = MakeBrightnessBox(this, "gbActivity", "Activity Brightness", cmbIndicatorActivityGroup,
                                 "cmbIndicatorActivityGroup", tbIndicatorActivityLevel, "tbIndicatorActivityLevel",
                                 lblPercActivityBrightness, "lblPercActivityBrightness", 100);
  // The cast holds because MakeBrightnessBox gives each box a QGridLayout. A different layout
  // there would make it invalid without any warning.
  auto* activity = static_cast<QGridLayout*>(gbActivity->layout());
  activity->addWidget(new QLabel("Timeout", gbActivity), 1, 0);
  cmbIndicatorActivityTimeout = Named(new QComboBox(gbActivity), "cmbIndicatorActivityTimeout");
  auto* timeout = new QHBoxLayout();
  timeout->addWidget(cmbIndicatorActivityTimeout);
  timeout->addWidget(new QLabel("seconds", gbActivity));
  timeout->addStretch(1);
  activity->addLayout(timeout, 1, 1);
  gbBackground = MakeBrightnessBox(this, "gbBackground", "Background Brightness", cmbIndicatorBackgroundGroup,
                                   "cmbIndicatorBackgroundGroup", tbIndicatorBackgroundLevel,
                                   "tbIndicatorBackgroundLevel", lblPercBackgroundBrightness,
                                   "lblPercBackgroundBrightness", 20);
  gbNightlight = MakeBrightnessBox(this, "gbNightlight", "Nightlight Brightness", cmbIndicatorNightlightGroup,
                                   "cmbIndicatorNightlightGroup", tbIndicatorNightlightLevel,
                                   "tbIndicatorNightlightLevel", lblPercNightlightBrightness,
                                   "lblPercNightlightBrightness", 1);
  // Attached only after all three boxes exist, so no handler can run while its bar or label is
  // still unset.
  tbIndicatorActivityLevel->OnChange = [this](QObject*) { tbIndicatorActivityLevelChange(); };
  tbIndicatorBackgroundLevel->OnChange = [this](QObject*) { tbIndicatorBackgroundLevelChange(); };
  tbIndicatorNightlightLevel->OnChange = [this](QObject*) { tbIndicatorNightlightLevelChange(); };

  grdIndicators = Named(new TAdvStringGrid(this), "grdIndicators");
  grdIndicators->FixedCols = 1;
  grdIndicators->FixedRows = 1;
  // One fixed heading row and the three named rows below it; likewise one heading column and one
  // for values.
  grdIndicators->SetRowCount(4);
  grdIndicators->SetColCount(2);
  const char* rows[3] = {"Mode", "Upper Threshold", "Lower Threshold"};
  // Grid rows count from 1 because of the heading, while the array counts from 0. The row
  // constants must stay within 1 to 3, or the index leaves the array.
  for (int r = rowMode; r <= rowLower; ++r) grdIndicators->SetCells(0, r, rows[r - 1]);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  for (QGroupBox* box : {gbActivity, gbBackground, gbNightlight}) layout->addWidget(box);
  layout->addWidget(grdIndicators, 0, Qt::AlignLeft);
  layout->addStretch(1);
}

// Reads the position back from the bar, so the label shows what the bar actually holds.
void TfrmWirelessIndicators::tbIndicatorActivityLevelChange() {
  ShowPercent(tbIndicatorActivityLevel, lblPercActivityBrightness);
}

void TfrmWirelessIndicators::tbIndicatorBackgroundLevelChange() {
  ShowPercent(tbIndicatorBackgroundLevel, lblPercBackgroundBrightness);
}

void TfrmWirelessIndicators::tbIndicatorNightlightLevelChange() {
  ShowPercent(tbIndicatorNightlightLevel, lblPercNightlightBrightness);
}
