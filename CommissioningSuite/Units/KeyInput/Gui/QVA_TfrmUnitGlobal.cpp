#include "QVA_TfrmUnitGlobal.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

constexpr int RowStep = 26;

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* l = Named(new QLabel(Text, Parent), Name);
  l->move(X, Y + 3);
  l->adjustSize();
  return l;
}

QGroupBox* MakeBox(QWidget* Parent, const char* Name, const char* Caption, int X, int Y, int W, int H) {
  auto* box = Named(new QGroupBox(Caption, Parent), Name);
  box->setGeometry(X, Y, W, H);
  return box;
}

template <class T>
T* Place(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Named(Widget, Name)->setGeometry(X, Y, W, H);
  return Widget;
}

}  // namespace

TfrmUnitGlobal::TfrmUnitGlobal(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmUnitGlobal");
  setWindowFlags(Qt::Widget);
  resize(600, 420);

  // Left column: timing, learn mode, broadcast.
  grpTiming = MakeBox(this, "grpTiming", " Timing parameters", 8, 4, 250, 160);
  int y = 20;
  lblDebounceTime = MakeLabel(grpTiming, "lblDebounceTime", "Debounce", 8, y);
  cmbDebounceTime = Place(new TFlashComboBox(grpTiming), "cmbDebounceTime", 110, y, 130, 21);
  y += RowStep;
  lblLongPressTime = MakeLabel(grpTiming, "lblLongPressTime", "Long Press", 8, y);
  cmbLongPressTime = Place(new TFlashComboBox(grpTiming), "cmbLongPressTime", 110, y, 130, 21);
  y += RowStep;
  lblRampRate1 = MakeLabel(grpTiming, "lblRampRate1", "Ramp 1", 8, y);
  cmbRampRate1 = Place(new TFlashComboBox(grpTiming), "cmbRampRate1", 110, y, 130, 21);
  y += RowStep;
  lblRampRate2 = MakeLabel(grpTiming, "lblRampRate2", "Ramp 2", 8, y);
  cmbRampRate2 = Place(new TFlashComboBox(grpTiming), "cmbRampRate2", 110, y, 130, 21);
  y += RowStep;
  lblStatusReportInterval = MakeLabel(grpTiming, "lblStatusReportInterval", "Status report", 8, y);
  cmbStatusReportInterval = Place(new TComboBoxEx(grpTiming), "cmbStatusReportInterval", 110, y, 130, 21);

  grpLearnMode = MakeBox(this, "grpLearnMode", " Learn mode ", 8, 170, 250, 90);

  grpGroupAddressBroadcast = MakeBox(this, "grpGroupAddressBroadcast", "Group Address Broadcast", 8, 266, 250, 50);
  chkGroupAddressBroadcast = Place(new TFlashCheckBox(grpGroupAddressBroadcast), "chkGroupAddressBroadcast", 8, 20,
                                   230, 21);
  chkGroupAddressBroadcast->setText("Broadcast Values on Powerup");

  // Right column: indicators, key disable, dynamic labels, infra-red.
  grpIndicatorBrightness = MakeBox(this, "grpIndicatorBrightness", "LED Indicator Brightness", 266, 4, 320, 80);
  rdbIndicatorBrightnessLevel =
      Place(new QRadioButton("set to level", grpIndicatorBrightness), "rdbIndicatorBrightnessLevel", 8, 20, 110, 21);
  cmbIndicatorBrightnessLevel =
      Place(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorBrightnessLevel", 130, 20, 70, 21);
  lblIndicatorBrightnessPercent = MakeLabel(grpIndicatorBrightness, "lblIndicatorBrightnessPercent", "%", 204, 20);
  rdbIndicatorBrightnessGroup =
      Place(new QRadioButton("same as group", grpIndicatorBrightness), "rdbIndicatorBrightnessGroup", 8, 48, 110, 21);
  cmbIndicatorBrightnessGroup =
      Place(new TFlashComboBox(grpIndicatorBrightness), "cmbIndicatorBrightnessGroup", 130, 48, 160, 21);

  grpKeyDisable = MakeBox(this, "grpKeyDisable", "Disable All Keys", 266, 90, 320, 80);
  lblKeyDisableGroup = MakeLabel(grpKeyDisable, "lblKeyDisableGroup", "Group", 8, 20);
  cmbKeyDisableGroup = Place(new TFlashComboBox(grpKeyDisable), "cmbKeyDisableGroup", 100, 20, 190, 21);
  lblDisableKeyLogic = MakeLabel(grpKeyDisable, "lblDisableKeyLogic", "disables when", 8, 48);
  rgDisableKeyLogic = Place(new TFlashRadioGroup(grpKeyDisable), "rgDisableKeyLogic", 100, 42, 190, 34);
  rgDisableKeyLogic->SetBorderStyle(bsNone);
  rgDisableKeyLogic->SetItems({"On", "Off"});

  grpQMXOptions = MakeBox(this, "grpQMXOptions", "QMX Options", 266, 176, 320, 50);
  chkQMXDynamic = Place(new TFlashCheckBox(grpQMXOptions), "chkQMXDynamic", 8, 20, 140, 21);
  chkQMXDynamic->setText("Dynamic Labelling");
  chkQMXScheduling = Place(new TFlashCheckBox(grpQMXOptions), "chkQMXScheduling", 160, 20, 140, 21);
  chkQMXScheduling->setText("Scheduling");

  // The three infra-red boxes share one place; at most one shows.
  grpInfraredBank = MakeBox(this, "grpInfraredBank", "Infra-red Setting", 266, 232, 320, 130);
  rgInfraredBank = Place(new TFlashRadioGroup(grpInfraredBank), "rgInfraredBank", 8, 18, 300, 104);
  rgInfraredBank->SetBorderStyle(bsNone);
  grpViraInfraredBank = MakeBox(this, "grpViraInfraredBank", "Infra-red Setting", 266, 232, 320, 130);
  rgViraInfraredBank = Place(new TFlashRadioGroup(grpViraInfraredBank), "rgViraInfraredBank", 8, 18, 300, 104);
  rgViraInfraredBank->SetBorderStyle(bsNone);
  grpViraProInfraredBank = MakeBox(this, "grpViraProInfraredBank", "Infra-red Setting", 266, 232, 320, 130);
  chkViraProInfraredNorvane =
      Place(new TFlashCheckBox(grpViraProInfraredBank), "chkViraProInfraredNorvane", 8, 20, 140, 21);
  chkViraProInfraredNorvane->setText("Norvane remote");
  chkViraProInfraredNEC = Place(new TFlashCheckBox(grpViraProInfraredBank), "chkViraProInfraredNEC", 160, 20, 140, 21);
  chkViraProInfraredNEC->setText("NEC remote");
  rgViraProInfraredBank =
      Place(new TFlashRadioGroup(grpViraProInfraredBank), "rgViraProInfraredBank", 8, 46, 300, 76);
  rgViraProInfraredBank->SetBorderStyle(bsNone);
}

TfrmUnitGlobal::~TfrmUnitGlobal() = default;
