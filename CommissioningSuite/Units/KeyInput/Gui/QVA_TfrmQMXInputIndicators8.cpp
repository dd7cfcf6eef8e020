#include "QVA_TfrmQMXInputIndicators8.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

constexpr int HeaderColumnWidth = 79;
constexpr int KeyColumnWidth = 80;
constexpr int RowHeight = 21;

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

TFlashCheckBox* MakeCheck(QWidget* Parent, const char* Name, const char* Text, int X, int Y, int W) {
  auto* box = Place(new TFlashCheckBox(Parent), Name, X, Y, W, 21);
  box->setText(Text);
  return box;
}

}  // namespace

TfrmQMXInputIndicators8::TfrmQMXInputIndicators8(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmQMXInputIndicators8");
  resize(780, 420);

  grpIndicatorAssignments = Place(new QGroupBox(" Indicator Assignments ", this), "grpIndicatorAssignments", 8, 4,
                                  764, 3 * RowHeight + 36);
  grdIndicators = Place(new TAdvStringGrid(grpIndicatorAssignments), "grdIndicators", 8, 20,
                        HeaderColumnWidth + 8 * KeyColumnWidth + 4, 3 * RowHeight + 4);
  grdIndicators->SetColCount(9);
  grdIndicators->SetRowCount(3);
  grdIndicators->SetColWidths(0, HeaderColumnWidth);
  for (int c = 1; c <= 8; ++c) {
    grdIndicators->SetColWidths(c, KeyColumnWidth);
    grdIndicators->SetCells(c, 0, "LED " + std::to_string(c));
  }
  grdIndicators->SetCells(0, StyleRow, "Style");
  grdIndicators->SetCells(0, OnColorRow, "On Color");

  const int top = 110;
  grpPageKeyIndicator = Place(new QGroupBox("Page Key Indicator", this), "grpPageKeyIndicator", 8, top, 180, 100);
  rdbIndicatorAlwaysOn = Place(new QRadioButton("Always On", grpPageKeyIndicator), "rdbIndicatorAlwaysOn", 8, 20,
                               160, 21);
  rdbIndicatorAlwaysOff = Place(new QRadioButton("Always Off", grpPageKeyIndicator), "rdbIndicatorAlwaysOff", 8, 44,
                                160, 21);
  rdbIndicatorNormal = Place(new QRadioButton("Show Page", grpPageKeyIndicator), "rdbIndicatorNormal", 8, 68, 160, 21);
  rdbIndicatorNormal->setChecked(true);

  grpIndicatorBrightness = Place(new QGroupBox("Screen and Indicator Brightness", this), "grpIndicatorBrightness",
                                 196, top, 300, 100);
  rdbIndicatorBrightnessLevel = Place(new QRadioButton("Fixed Level", grpIndicatorBrightness),
                                      "rdbIndicatorBrightnessLevel", 8, 20, 120, 21);
  cmbIndicatorFixedLevel =
      Place(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorFixedLevel", 136, 20, 70, 21);
  lblIndicatorFixedLevelPercent = MakeLabel(grpIndicatorBrightness, "lblIndicatorFixedLevelPercent", "%", 210, 20);
  rdbIndicatorBrightnessGroup = Place(new QRadioButton("Level of Group", grpIndicatorBrightness),
                                      "rdbIndicatorBrightnessGroup", 8, 44, 120, 21);
  cmbIndicatorGroup = Place(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorGroup", 136, 44, 130, 21);
  rdbIndicatorBrightnessBlock1 = Place(new QRadioButton("Level of First Block", grpIndicatorBrightness),
                                       "rdbIndicatorBrightnessBlock1", 8, 68, 160, 21);

  grpScreenOptions = Place(new QGroupBox("Screen Options", this), "grpScreenOptions", 504, top, 268, 100);
  cbEnableLCDSliders = MakeCheck(grpScreenOptions, "cbEnableLCDSliders", "Show Sliders", 8, 20, 240);
  cbInvertLCDColors = MakeCheck(grpScreenOptions, "cbInvertLCDColors", "Negative Image", 8, 44, 240);
  cbShowLCDClock = MakeCheck(grpScreenOptions, "cbShowLCDClock", "Show Clock", 8, 68, 240);

  grpKeyPressActivity =
      Place(new QGroupBox("Key Press Activity", this), "grpKeyPressActivity", 8, top + 108, 488, 150);
  chkKeyPressBrightness = MakeCheck(grpKeyPressActivity, "chkKeyPressBrightness", "Set Brightness to", 8, 20, 140);
  cmbKeyPressBrightness =
      Place(new TFlashComboBox(grpKeyPressActivity), "cmbKeyPressBrightness", 152, 20, 70, 21);
  lblKeyPressBrightnessPercent = MakeLabel(grpKeyPressActivity, "lblKeyPressBrightnessPercent", "%", 226, 20);
  chkPageFallback = MakeCheck(grpKeyPressActivity, "chkPageFallback", "Fallback To First Page", 8, 44, 200);
  lblKeyPressDuration = MakeLabel(grpKeyPressActivity, "lblKeyPressDuration", "Activity Duration", 8, 68);
  cmbKeyPressDuration = Place(new QComboBox(grpKeyPressActivity), "cmbKeyPressDuration", 152, 68, 70, 21);
  lblKeyPressDurationSecs = MakeLabel(grpKeyPressActivity, "lblKeyPressDurationSecs", "secs", 226, 68);
  lblNightlight = MakeLabel(grpKeyPressActivity, "lblNightlight", "Nightlight", 264, 20);
  cbNightLightEnabled = MakeCheck(grpKeyPressActivity, "cbNightLightEnabled", "On User Keys", 272, 44, 200);
  chkToggleNightlightEnabled =
      MakeCheck(grpKeyPressActivity, "chkToggleNightlightEnabled", "On Page Key", 272, 68, 200);
  cbFirstKeyThrowaway = MakeCheck(grpKeyPressActivity, "cbFirstKeyThrowaway", "Ignore first keypress", 272, 92, 200);
  chkNightlightForced =
      MakeCheck(grpKeyPressActivity, "chkNightlightForced", "Override indicator state", 272, 116, 200);
  chkNightlightForced->hide();

  grpTimer = Place(new QGroupBox("Timer", this), "grpTimer", 504, top + 108, 268, 50);
  chkTimerFlashEnabled = MakeCheck(grpTimer, "chkTimerFlashEnabled", "Timer Active Flash", 8, 20, 240);
}
