#include "QVA_TfrmViraInputIndicators8.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

template <class T>
T* Place(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Widget->setObjectName(Name);
  Widget->setGeometry(X, Y, W, H);
  return Widget;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(Name);
  label->move(X, Y + 3);
  label->adjustSize();
  return label;
}

}  // namespace

TfrmViraInputIndicators8::TfrmViraInputIndicators8(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmViraInputIndicators8");
  resize(620, 360);

  gbBrightness = Place(new QGroupBox("Indicator Brightness", this), "gbBrightness", 8, 8, 330, 170);
  rdbIndicatorBrightnessLevel =
      Place(new QRadioButton("Fixed Level", gbBrightness), "rdbIndicatorBrightnessLevel", 10, 20, 120, 21);
  cmbIndicatorFixedLevel = Place(new TFlashComboBox(gbBrightness), "cmbIndicatorFixedLevel", 140, 20, 60, 21);
  lblIndicatorFixedLevelPercent = MakeLabel(gbBrightness, "lblIndicatorFixedLevelPercent", "%", 204, 20);
  rdbIndicatorBrightnessGroup =
      Place(new QRadioButton("Level of Group", gbBrightness), "rdbIndicatorBrightnessGroup", 10, 46, 120, 21);
  cmbIndicatorGroup = Place(new TFlashComboBox(gbBrightness), "cmbIndicatorGroup", 140, 46, 150, 21);
  rdbIndicatorBrightnessBlock1 =
      Place(new QRadioButton("Level of First Block", gbBrightness), "rdbIndicatorBrightnessBlock1", 10, 72, 180, 21);
  chkKeyPressBrightness = Place(new QCheckBox("Change brightness after a key is pressed", gbBrightness),
                                "chkKeyPressBrightness", 10, 102, 310, 21);
  pnlKeyPressBrightness = Place(new QWidget(gbBrightness), "pnlKeyPressBrightness", 26, 128, 296, 30);
  MakeLabel(pnlKeyPressBrightness, "lblKeyPressSetTo", "Set to", 0, 2);
  cmbKeyPressBrightnessLevel =
      Place(new TFlashComboBox(pnlKeyPressBrightness), "cmbKeyPressBrightnessLevel", 44, 2, 60, 21);
  MakeLabel(pnlKeyPressBrightness, "lblKeyPressPercent", "%", 108, 2);
  MakeLabel(pnlKeyPressBrightness, "lblKeyPressFor", "for", 128, 2);
  cmbKeyPressBrightnessDuration =
      Place(new QComboBox(pnlKeyPressBrightness), "cmbKeyPressBrightnessDuration", 154, 2, 60, 21);
  MakeLabel(pnlKeyPressBrightness, "lblKeyPressSecs", "secs", 218, 2);

  gbOptions = Place(new QGroupBox("Indicator Options", this), "gbOptions", 346, 8, 260, 170);
  cbNightLightEnabled = Place(new TFlashCheckBox(gbOptions), "cbNightLightEnabled", 10, 20, 200, 21);
  cbNightLightEnabled->setText("Enable night light");
  cbFirstKeyThrowaway = Place(new TFlashCheckBox(gbOptions), "cbFirstKeyThrowaway", 28, 44, 200, 21);
  cbFirstKeyThrowaway->setText("Ignore first keypress");
  pnlNightlightColour = Place(new QWidget(gbOptions), "pnlNightlightColour", 28, 68, 220, 44);
  rgNightlightColour = Place(new TFlashRadioGroup(pnlNightlightColour), "rgNightlightColour", 0, 0, 220, 44);
  cbIDBacklightEnabled = Place(new TFlashCheckBox(gbOptions), "cbIDBacklightEnabled", 10, 116, 200, 21);
  cbIDBacklightEnabled->setText("Enable ID backlight");
  cbTimerFlashEnabled = Place(new TFlashCheckBox(gbOptions), "cbTimerFlashEnabled", 10, 140, 200, 21);
  cbTimerFlashEnabled->setText("Enable timer flash");

  gbIndicatorAssignments = new QGroupBox(" Indicator Assignments ", this);
  gbIndicatorAssignments->setObjectName("gbIndicatorAssignments");
  grdIndicators = new TAdvStringGrid(gbIndicatorAssignments);
  grdIndicators->setObjectName("grdIndicators");
  grdIndicators->SetColCount(9);
  grdIndicators->SetRowCount(5);
  grdIndicators->SetColWidths(0, 80);
  for (int c = 1; c <= 8; ++c) {
    grdIndicators->SetColWidths(c, 60);
    grdIndicators->SetCells(c, 0, "LED " + std::to_string(c));
  }
  const char* rows[4] = {"Style", "On Color", "Off Color", "Scene Follow"};
  for (int r = 1; r <= 4; ++r) grdIndicators->SetCells(0, r, rows[r - 1]);
  FitGridToCells(grdIndicators);

  // The two option boxes keep their designed room side by side; the
  // assignments below take the height their grid needs, so the page asks
  // its dialog for all of it.
  gbBrightness->setMinimumSize(gbBrightness->size());
  gbOptions->setMinimumSize(gbOptions->size());
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  auto* top = new QHBoxLayout();
  top->addWidget(gbBrightness);
  top->addWidget(gbOptions);
  top->addStretch(1);
  layout->addLayout(top);
  auto* assignments = new QVBoxLayout(gbIndicatorAssignments);
  assignments->addWidget(grdIndicators, 0, Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(gbIndicatorAssignments);
  layout->addStretch(1);
}
