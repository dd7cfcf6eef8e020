/*
 * Creates the controls of the indicators page and arranges them; it connects no signals and fills
 * no choosers. Each group's controls are made as children of their group box, then placed in that
 * box's layout, and the finished boxes are put on the page last. That parentage also keeps the
 * page key and brightness radio buttons in separate exclusive sets. Empty stretch rows and columns
 * take up spare room, so the controls stay together at the top left.
 */
#include "QVA_TfrmQMXInputIndicators8.h"

#include <QComboBox>
#include <algorithm>
#include <QGroupBox>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_Named.h"

namespace {

constexpr int HeaderColumnWidth = 79;
constexpr int IndicatorKeyColumnWidth = 80;

// The parent owns the label, so nobody has to delete it; the name becomes its object name through
// Named.
QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text) {
  return Named(new QLabel(Text, Parent), Name);
}

TFlashCheckBox* MakeCheck(QWidget* Parent, const char* Name, const char* Text) {
  auto* box = Named(new TFlashCheckBox(Parent), Name);
  box->setText(Text);
  return box;
}

// A short level or duration chooser.
template <class T>
T* Short(T* Combo) {
  // A font height of 12 keeps the minimum of 70, and one of 20 gives 100. The chooser is returned
  // in its own type, so the call can wrap the creation of a TFlashComboBox or of a plain
  // QComboBox.
  Combo->setMinimumWidth(std::max(70, 5 * Combo->fontMetrics().height()));
  return Combo;
}

// Passing the box as parent installs the layout on it, so this may be called only once for a box;
// Qt refuses a second layout.
QVBoxLayout* Column(QGroupBox* Box) { return new QVBoxLayout(Box); }

}  // namespace

TfrmQMXInputIndicators8::TfrmQMXInputIndicators8(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmQMXInputIndicators8");

  grpIndicatorAssignments = Named(new QGroupBox(" Indicator Assignments ", this), "grpIndicatorAssignments");
  grdIndicators = Named(new TAdvStringGrid(grpIndicatorAssignments), "grdIndicators");
  // One heading column and eight LED columns, so an LED's number is also its column.
  grdIndicators->SetColCount(9);
  // Row 0 holds the LED captions; StyleRow and OnColorRow are rows 1 and 2. A further row constant
  // needs a higher count here.
  grdIndicators->SetRowCount(3);
  grdIndicators->SetColWidths(0, HeaderColumnWidth);
  for (int c = 1; c <= 8; ++c) {
    grdIndicators->SetColWidths(c, IndicatorKeyColumnWidth);
    grdIndicators->SetCells(c, 0, "LED " + std::to_string(c));
  }
  grdIndicators->SetCells(0, StyleRow, "Style");
  grdIndicators->SetCells(0, OnColorRow, "On Color");
  // Fitted only after the counts, column widths and captions are set, so that it works on the
  // finished grid.
  FitGridToCells(grdIndicators);
  // Left alignment keeps the grid at its own width instead of stretching it across the box.
  Column(grpIndicatorAssignments)->addWidget(grdIndicators, 0, Qt::AlignLeft);

  grpPageKeyIndicator = Named(new QGroupBox("Page Key Indicator", this), "grpPageKeyIndicator");
  rdbIndicatorAlwaysOn = Named(new QRadioButton("Always On", grpPageKeyIndicator), "rdbIndicatorAlwaysOn");
  rdbIndicatorAlwaysOff = Named(new QRadioButton("Always Off", grpPageKeyIndicator), "rdbIndicatorAlwaysOff");
  rdbIndicatorNormal = Named(new QRadioButton("Show Page", grpPageKeyIndicator), "rdbIndicatorNormal");
  // This set starts with a choice made; the three brightness buttons below start with none
  // checked.
  rdbIndicatorNormal->setChecked(true);
  QVBoxLayout* pageKey = Column(grpPageKeyIndicator);
  for (QRadioButton* r : {rdbIndicatorAlwaysOn, rdbIndicatorAlwaysOff, rdbIndicatorNormal}) pageKey->addWidget(r);
  pageKey->addStretch(1);

  grpIndicatorBrightness = Named(new QGroupBox("Screen and Indicator Brightness", this), "grpIndicatorBrightness");
  rdbIndicatorBrightnessLevel =
      Named(new QRadioButton("Fixed Level", grpIndicatorBrightness), "rdbIndicatorBrightnessLevel");
  cmbIndicatorFixedLevel = Short(Named(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorFixedLevel"));
  lblIndicatorFixedLevelPercent = MakeLabel(grpIndicatorBrightness, "lblIndicatorFixedLevelPercent", "%");
  rdbIndicatorBrightnessGroup =
      Named(new QRadioButton("Level of Group", grpIndicatorBrightness), "rdbIndicatorBrightnessGroup");
  cmbIndicatorGroup = Named(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorGroup");
  cmbIndicatorGroup->setMinimumWidth(std::max(130, 9 * cmbIndicatorGroup->fontMetrics().height()));
  rdbIndicatorBrightnessBlock1 =
      Named(new QRadioButton("Level of First Block", grpIndicatorBrightness), "rdbIndicatorBrightnessBlock1");
  auto* brightness = new QGridLayout(grpIndicatorBrightness);
  brightness->addWidget(rdbIndicatorBrightnessLevel, 0, 0);
  // The chooser and its percent sign share one cell through this inner row, and the stretch after
  // them keeps the sign next to the chooser.
  auto* fixed = new QHBoxLayout();
  fixed->addWidget(cmbIndicatorFixedLevel);
  fixed->addWidget(lblIndicatorFixedLevelPercent);
  fixed->addStretch(1);
  brightness->addLayout(fixed, 0, 1);
  brightness->addWidget(rdbIndicatorBrightnessGroup, 1, 0);
  brightness->addWidget(cmbIndicatorGroup, 1, 1);
  // The group's micro buttons stand right of it.
  brightness->setColumnMinimumWidth(2, 30);
  // This choice has no chooser of its own, so its text may run across both columns.
  brightness->addWidget(rdbIndicatorBrightnessBlock1, 2, 0, 1, 2);
  // Row 3 is empty and takes the spare height, which keeps the three choices close together when a
  // neighbouring box is taller.
  brightness->setRowStretch(3, 1);

  grpScreenOptions = Named(new QGroupBox("Screen Options", this), "grpScreenOptions");
  cbEnableLCDSliders = MakeCheck(grpScreenOptions, "cbEnableLCDSliders", "Show Sliders");
  cbInvertLCDColors = MakeCheck(grpScreenOptions, "cbInvertLCDColors", "Negative Image");
  cbShowLCDClock = MakeCheck(grpScreenOptions, "cbShowLCDClock", "Show Clock");
  QVBoxLayout* screen = Column(grpScreenOptions);
  for (TFlashCheckBox* c : {cbEnableLCDSliders, cbInvertLCDColors, cbShowLCDClock}) screen->addWidget(c);
  screen->addStretch(1);

  grpKeyPressActivity = Named(new QGroupBox("Key Press Activity", this), "grpKeyPressActivity");
  chkKeyPressBrightness = MakeCheck(grpKeyPressActivity, "chkKeyPressBrightness", "Set Brightness to");
  cmbKeyPressBrightness = Short(Named(new TFlashComboBox(grpKeyPressActivity), "cmbKeyPressBrightness"));
  lblKeyPressBrightnessPercent = MakeLabel(grpKeyPressActivity, "lblKeyPressBrightnessPercent", "%");
  chkPageFallback = MakeCheck(grpKeyPressActivity, "chkPageFallback", "Fallback To First Page");
  lblKeyPressDuration = MakeLabel(grpKeyPressActivity, "lblKeyPressDuration", "Activity Duration");
  cmbKeyPressDuration = Short(Named(new QComboBox(grpKeyPressActivity), "cmbKeyPressDuration"));
  lblKeyPressDurationSecs = MakeLabel(grpKeyPressActivity, "lblKeyPressDurationSecs", "secs");
  lblNightlight = MakeLabel(grpKeyPressActivity, "lblNightlight", "Nightlight");
  cbNightLightEnabled = MakeCheck(grpKeyPressActivity, "cbNightLightEnabled", "On User Keys");
  chkToggleNightlightEnabled = MakeCheck(grpKeyPressActivity, "chkToggleNightlightEnabled", "On Page Key");
  cbFirstKeyThrowaway = MakeCheck(grpKeyPressActivity, "cbFirstKeyThrowaway", "Ignore first keypress");
  chkNightlightForced = MakeCheck(grpKeyPressActivity, "chkNightlightForced", "Override indicator state");
  // An explicit hide lasts when the page is shown, whereas a child that was never hidden appears
  // with its parent. The box still gets a layout cell below, but takes no room there.
  chkNightlightForced->hide();
  // The activity on the left, the nightlight's options on the right.
  auto* activity = new QGridLayout(grpKeyPressActivity);
  activity->addWidget(chkKeyPressBrightness, 0, 0);
  activity->addWidget(cmbKeyPressBrightness, 0, 1);
  activity->addWidget(lblKeyPressBrightnessPercent, 0, 2);
  // Spans the chooser and unit columns, so the long caption does not widen the column of labels.
  activity->addWidget(chkPageFallback, 1, 0, 1, 3);
  activity->addWidget(lblKeyPressDuration, 2, 0);
  activity->addWidget(cmbKeyPressDuration, 2, 1);
  activity->addWidget(lblKeyPressDurationSecs, 2, 2);
  // Column 3 stays empty as a 16 pixel gap between the two halves.
  activity->setColumnMinimumWidth(3, 16);
  activity->addWidget(lblNightlight, 0, 4);
  activity->addWidget(cbNightLightEnabled, 1, 4);
  activity->addWidget(chkToggleNightlightEnabled, 2, 4);
  activity->addWidget(cbFirstKeyThrowaway, 3, 4);
  activity->addWidget(chkNightlightForced, 4, 4);
  // Column 5 and row 5 lie beyond the last controls and absorb whatever space is left over.
  activity->setColumnStretch(5, 1);
  activity->setRowStretch(5, 1);

  grpTimer = Named(new QGroupBox("Timer", this), "grpTimer");
  chkTimerFlashEnabled = MakeCheck(grpTimer, "chkTimerFlashEnabled", "Timer Active Flash");
  Column(grpTimer)->addWidget(chkTimerFlashEnabled);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 4, 8, 8);
  page->addWidget(grpIndicatorAssignments);
  auto* options = new QHBoxLayout();
  options->addWidget(grpPageKeyIndicator);
  options->addWidget(grpIndicatorBrightness);
  options->addWidget(grpScreenOptions);
  // The stretch at the end keeps the three boxes at their natural width on the left.
  options->addStretch(1);
  page->addLayout(options);
  auto* activityRow = new QHBoxLayout();
  activityRow->addWidget(grpKeyPressActivity);
  // The Timer box gets a column of its own with a stretch below it; placed straight in the row, it
  // would be drawn as tall as the Key Press Activity box.
  auto* timer = new QVBoxLayout();
  timer->addWidget(grpTimer);
  timer->addStretch(1);
  activityRow->addLayout(timer);
  activityRow->addStretch(1);
  page->addLayout(activityRow);
  page->addStretch(1);
}
