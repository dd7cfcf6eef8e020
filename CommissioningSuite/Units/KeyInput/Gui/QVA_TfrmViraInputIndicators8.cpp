/*
 * Builds the page with nested layouts, so it grows with the font: the brightness and option boxes
 * share the top row and the assignment grid stands below. Small helpers set minimum widths and
 * indent dependent controls. The constructor creates, names and arranges the widgets and writes
 * the grid's headings, but connects no signals and fills no chooser.
 */
#include "QVA_TfrmViraInputIndicators8.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_Named.h"

namespace {

QLabel* MakeIndicatorLabel(QWidget* Parent, const char* Name, const char* Text) {
  return Named(new QLabel(Text, Parent), Name);
}

// A short level or duration chooser.
template <class T>
T* Short(T* Combo) {
  // The wider of 60 pixels and four line heights: a font 12 high gives 48, so 60 holds, while one
  // 20 high gives 80.
  Combo->setMinimumWidth(std::max(60, 4 * Combo->fontMetrics().height()));
  return Combo;
}

// A row set in under the option it belongs to.
QHBoxLayout* Indented(QWidget* Control) {
  // The row has no parent yet. The addLayout call that receives it takes ownership, so each result
  // must be added to a layout.
  auto* row = new QHBoxLayout();
  row->addSpacing(18);
  row->addWidget(Control);
  row->addStretch(1);
  return row;
}

}  // namespace

TfrmViraInputIndicators8::TfrmViraInputIndicators8(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmViraInputIndicators8");

  gbBrightness = Named(new QGroupBox("Indicator Brightness", this), "gbBrightness");
  // The three radio buttons of this box share it as their direct parent, which is what makes Qt
  // treat them as mutually exclusive. Moving one onto a panel of its own would let two be checked
  // at once.
  rdbIndicatorBrightnessLevel = Named(new QRadioButton("Fixed Level", gbBrightness), "rdbIndicatorBrightnessLevel");
  cmbIndicatorFixedLevel = Short(Named(new TFlashComboBox(gbBrightness), "cmbIndicatorFixedLevel"));
  lblIndicatorFixedLevelPercent = MakeIndicatorLabel(gbBrightness, "lblIndicatorFixedLevelPercent", "%");
  rdbIndicatorBrightnessGroup = Named(new QRadioButton("Level of Group", gbBrightness), "rdbIndicatorBrightnessGroup");
  cmbIndicatorGroup = Named(new TFlashComboBox(gbBrightness), "cmbIndicatorGroup");
  // The same rule as in Short, with a larger floor: line heights above 15 pixels widen it past
  // 150.
  cmbIndicatorGroup->setMinimumWidth(std::max(150, 10 * cmbIndicatorGroup->fontMetrics().height()));
  rdbIndicatorBrightnessBlock1 =
      Named(new QRadioButton("Level of First Block", gbBrightness), "rdbIndicatorBrightnessBlock1");
  chkKeyPressBrightness =
      Named(new QCheckBox("Change brightness after a key is pressed", gbBrightness), "chkKeyPressBrightness");
  // Groups the level, the duration and their labels, so the whole sentence can be shown, hidden or
  // disabled through one widget.
  pnlKeyPressBrightness = Named(new QWidget(gbBrightness), "pnlKeyPressBrightness");
  auto* keyPress = new QHBoxLayout(pnlKeyPressBrightness);
  keyPress->setContentsMargins(0, 0, 0, 0);
  keyPress->addWidget(MakeIndicatorLabel(pnlKeyPressBrightness, "lblKeyPressSetTo", "Set to"));
  cmbKeyPressBrightnessLevel = Short(Named(new TFlashComboBox(pnlKeyPressBrightness), "cmbKeyPressBrightnessLevel"));
  keyPress->addWidget(cmbKeyPressBrightnessLevel);
  keyPress->addWidget(MakeIndicatorLabel(pnlKeyPressBrightness, "lblKeyPressPercent", "%"));
  keyPress->addWidget(MakeIndicatorLabel(pnlKeyPressBrightness, "lblKeyPressFor", "for"));
  cmbKeyPressBrightnessDuration = Short(Named(new QComboBox(pnlKeyPressBrightness), "cmbKeyPressBrightnessDuration"));
  keyPress->addWidget(cmbKeyPressBrightnessDuration);
  keyPress->addWidget(MakeIndicatorLabel(pnlKeyPressBrightness, "lblKeyPressSecs", "secs"));
  keyPress->addStretch(1);
  auto* brightness = new QGridLayout(gbBrightness);
  brightness->addWidget(rdbIndicatorBrightnessLevel, 0, 0);
  auto* fixed = new QHBoxLayout();
  fixed->addWidget(cmbIndicatorFixedLevel);
  fixed->addWidget(lblIndicatorFixedLevelPercent);
  fixed->addStretch(1);
  brightness->addLayout(fixed, 0, 1);
  brightness->addWidget(rdbIndicatorBrightnessGroup, 1, 0);
  brightness->addWidget(cmbIndicatorGroup, 1, 1);
  // The group's micro buttons stand right of it.
  brightness->setColumnMinimumWidth(2, 30);
  // Spans all three columns, so its caption need not fit into the first column and push the
  // choosers to the right.
  brightness->addWidget(rdbIndicatorBrightnessBlock1, 2, 0, 1, 3);
  brightness->setRowMinimumHeight(3, 4);
  brightness->addWidget(chkKeyPressBrightness, 4, 0, 1, 3);
  brightness->addLayout(Indented(pnlKeyPressBrightness), 5, 0, 1, 3);
  // Row 6 is empty and takes the spare height, which keeps the rows above together at the top when
  // the options box beside is taller.
  brightness->setRowStretch(6, 1);

  gbOptions = Named(new QGroupBox("Indicator Options", this), "gbOptions");
  cbNightLightEnabled = Named(new TFlashCheckBox(gbOptions), "cbNightLightEnabled");
  cbNightLightEnabled->setText("Enable night light");
  cbFirstKeyThrowaway = Named(new TFlashCheckBox(gbOptions), "cbFirstKeyThrowaway");
  cbFirstKeyThrowaway->setText("Ignore first keypress");
  // The radio group sits in a panel of its own, so panel and contents can be shown or hidden as
  // one under the night light option.
  pnlNightlightColour = Named(new QWidget(gbOptions), "pnlNightlightColour");
  rgNightlightColour = Named(new TFlashRadioGroup(pnlNightlightColour), "rgNightlightColour");
  rgNightlightColour->setMinimumSize(220, 44);
  auto* colour = new QHBoxLayout(pnlNightlightColour);
  colour->setContentsMargins(0, 0, 0, 0);
  colour->addWidget(rgNightlightColour);
  cbIDBacklightEnabled = Named(new TFlashCheckBox(gbOptions), "cbIDBacklightEnabled");
  cbIDBacklightEnabled->setText("Enable ID backlight");
  cbTimerFlashEnabled = Named(new TFlashCheckBox(gbOptions), "cbTimerFlashEnabled");
  cbTimerFlashEnabled->setText("Enable timer flash");
  auto* options = new QVBoxLayout(gbOptions);
  options->addWidget(cbNightLightEnabled);
  options->addLayout(Indented(cbFirstKeyThrowaway));
  options->addLayout(Indented(pnlNightlightColour));
  options->addWidget(cbIDBacklightEnabled);
  options->addWidget(cbTimerFlashEnabled);
  options->addStretch(1);

  gbIndicatorAssignments = new QGroupBox(" Indicator Assignments ", this);
  gbIndicatorAssignments->setObjectName("gbIndicatorAssignments");
  grdIndicators = new TAdvStringGrid(gbIndicatorAssignments);
  grdIndicators->setObjectName("grdIndicators");
  grdIndicators->SetColCount(9);
  grdIndicators->SetRowCount(5);
  grdIndicators->SetColWidths(0, 80);
  // Column 0 holds the row headings, so the indicators start at column 1 and the column number is
  // also the number in the heading: column 3 reads "LED 3".
  for (int c = 1; c <= 8; ++c) {
    grdIndicators->SetColWidths(c, 60);
    grdIndicators->SetCells(c, 0, "LED " + std::to_string(c));
  }
  const char* rows[4] = {"Style", "On Color", "Off Color", "Scene Follow"};
  // The captions must stay in the order of the row constants in the header: rows[0], "Style", goes
  // to row 1, which is rowStyle, and rows[3], "Scene Follow", to row 4.
  for (int r = 1; r <= 4; ++r) grdIndicators->SetCells(0, r, rows[r - 1]);
  // Follows the cell setup, so the texts and column widths are in place when the grid is fitted.
  FitGridToCells(grdIndicators);

  // The two option boxes side by side; the assignments below take the
  // height their grid needs, so the page asks its dialog for all of it.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* top = new QHBoxLayout();
  top->addWidget(gbBrightness);
  top->addWidget(gbOptions);
  // Takes the spare width, leaving both boxes at the left.
  top->addStretch(1);
  layout->addLayout(top);
  auto* assignments = new QVBoxLayout(gbIndicatorAssignments);
  // The alignment keeps the grid at its own size in the top left corner instead of letting it
  // stretch with the box.
  assignments->addWidget(grdIndicators, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(gbIndicatorAssignments);
  layout->addStretch(1);
}
