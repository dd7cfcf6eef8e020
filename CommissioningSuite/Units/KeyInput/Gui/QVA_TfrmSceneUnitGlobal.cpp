/*
 * Builds the page's five group boxes and places them in two columns, with timing, learn mode and
 * setup mode at the left and options and master off at the right. The drop-down lists are created
 * without items and the check boxes without a state; filling them through the public members is
 * left to the page's user. Minimum widths grow with the font.
 */
#include "QVA_TfrmSceneUnitGlobal.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_Named.h"

namespace {

TComboBoxEx* DropDownList(const QString& Name, QWidget* Parent) {
  auto* combo = Named(new TComboBoxEx(Parent), Name);
  combo->setEditable(false);
  // The width follows the list's own font but does not drop below 110: a font height of 15 gives
  // 105 and so 110, a height of 20 gives 140.
  combo->setMinimumWidth(std::max(110, 7 * combo->fontMetrics().height()));
  return combo;
}

// A group's captions in a column, each left of its control.
QGridLayout* Rows(QGroupBox* Box) {
  auto* grid = new QGridLayout(Box);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);
  return grid;
}

}  // namespace

TfrmSceneUnitGlobal::TfrmSceneUnitGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmSceneUnitGlobal");
  const int line = fontMetrics().height();
  grpTiming = Named(new QGroupBox(" Timing parameters", this), "grpTiming");
  auto* timing = Rows(grpTiming);
  timing->addWidget(new QLabel("Primary Application Status Report", grpTiming), 0, 0);
  cmbLightingStatusReportInterval = DropDownList("cmbLightingStatusReportInterval", grpTiming);
  timing->addWidget(cmbLightingStatusReportInterval, 0, 1);
  timing->addWidget(new QLabel("Control Application Status Report", grpTiming), 1, 0);
  cmbControlStatusReportInterval = DropDownList("cmbControlStatusReportInterval", grpTiming);
  timing->addWidget(cmbControlStatusReportInterval, 1, 1);

  // The learn mode page is embedded here by its controller.
  grpLearnMode = Named(new QGroupBox(" Learn Mode", this), "grpLearnMode");
  // The layout stays empty here, but it has to exist for a page to be added to it. Without side
  // margins that page gets the full width of the box.
  auto* learn = new QVBoxLayout(grpLearnMode);
  learn->setContentsMargins(0, 4, 0, 4);

  grpOptions = Named(new QGroupBox("Options", this), "grpOptions");
  auto* options = Rows(grpOptions);
  chkEEPROMChecksumAlarm = Named(new QCheckBox("EEPROM Checksum Alarm", grpOptions), "chkEEPROMChecksumAlarm");
  // Hidden and placed in no grid cell, so it takes up no row and the options start at row 0 with
  // the infrared box. The member still points to a live control.
  chkEEPROMChecksumAlarm->hide();
  chkInfraredControl = Named(new TFlashCheckBox(grpOptions), "chkInfraredControl");
  chkInfraredControl->setText("Infrared Control");
  // Spans the three columns that the fallback row uses for caption, list and percent sign, so a
  // long caption does not widen the first column alone.
  options->addWidget(chkInfraredControl, 0, 0, 1, 3);
  chkNightlight = Named(new TFlashCheckBox(grpOptions), "chkNightlight");
  chkNightlight->setText("Nightlight");
  options->addWidget(chkNightlight, 1, 0, 1, 3);
  chkClockGeneration = Named(new TFlashCheckBox(grpOptions), "chkClockGeneration");
  chkClockGeneration->setText("Clock Generation");
  options->addWidget(chkClockGeneration, 2, 0, 1, 3);
  options->addWidget(new QLabel("Indicator Fallback", grpOptions), 3, 0);
  cmbIndicatorFallback = Named(new TFlashComboBox(grpOptions), "cmbIndicatorFallback");
  cmbIndicatorFallback->setMinimumWidth(std::max(100, 6 * line));
  options->addWidget(cmbIndicatorFallback, 3, 1);
  lblIndicatorFallbackPercent = Named(new QLabel("%", grpOptions), "lblIndicatorFallbackPercent");
  options->addWidget(lblIndicatorFallbackPercent, 3, 2);
  options->setColumnStretch(3, 1);

  grpMasterOff = Named(new QGroupBox("Master Off", this), "grpMasterOff");
  auto* masterOff = Rows(grpMasterOff);
  masterOff->addWidget(new QLabel("Ramp Rate", grpMasterOff), 0, 0);
  cmbMasterOffRampRate = Named(new TFlashComboBox(grpMasterOff), "cmbMasterOffRampRate");
  cmbMasterOffRampRate->setMinimumWidth(std::max(120, 8 * line));
  masterOff->addWidget(cmbMasterOffRampRate, 0, 1);
  masterOff->addWidget(new QLabel("Action Selector", grpMasterOff), 1, 0);
  cmbMasterOffTrigger = Named(new TFlashComboBox(grpMasterOff), "cmbMasterOffTrigger");
  cmbMasterOffTrigger->setMinimumWidth(std::max(120, 8 * line));
  masterOff->addWidget(cmbMasterOffTrigger, 1, 1);
  // The action selector's micro buttons stand right of it.
  masterOff->setColumnMinimumWidth(2, 30);
  // Column 2 has no widget yet; its 30 pixels keep the place free. The stretch lies beyond it in
  // column 3, so that place stays next to the list.
  masterOff->setColumnStretch(3, 1);

  grpSetupMode = Named(new QGroupBox("Setup Mode", this), "grpSetupMode");
  auto* setup = new QVBoxLayout(grpSetupMode);
  chkSetupMode = Named(new TFlashCheckBox(grpSetupMode), "chkSetupMode");
  chkSetupMode->setText("Setup Mode (non-Learn)");
  setup->addWidget(chkSetupMode);

  auto* left = new QVBoxLayout();
  left->addWidget(grpTiming);
  left->addWidget(grpLearnMode);
  left->addWidget(grpSetupMode);
  left->addStretch(1);
  auto* right = new QVBoxLayout();
  right->addWidget(grpOptions);
  right->addWidget(grpMasterOff);
  right->addStretch(1);
  auto* page = new QHBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->setSpacing(8);
  page->addLayout(left);
  page->addLayout(right);
  // Extra width collects here, as the two columns have no stretch of their own. A hidden box takes
  // no room, and the boxes below it move up.
  page->addStretch(1);
}
