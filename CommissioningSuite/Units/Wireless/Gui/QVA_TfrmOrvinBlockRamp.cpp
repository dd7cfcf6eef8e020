/*
 * Lets the user choose a target level and the time to ramp to it. The entries of the rate list
 * depend on the level, so each move of the slider sets the list up again. Initialise loads the
 * stored values, and the getters read the slider and the list position afterwards.
 */
#include "QVA_TfrmOrvinBlockRamp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include "QVA_GUI.h"
#include "QVA_OrvinDetailDialogs.h"

TfrmOrvinBlockRamp::TfrmOrvinBlockRamp(QWidget* Parent) : TfrmOrvinDetailForm(Parent) {
  setObjectName("frmOrvinBlockRamp");
  setWindowTitle("Ramp Function");
  lblTitle->setText("Select a Target level and Ramp rate");
  lblDescription->setText(
      "Please select the Target level and Ramp Rate. The Ramp Rate for this function means time taken to ramp from "
      "full off to the set level.");
  auto* grid = new QGridLayout();
  lblPerc = new QLabel("100%", pnlContent);
  lblPerc->setObjectName("lblPerc");
  vrtLevel = NewLevelSlider("vrtLevel", lblPerc, pnlContent);
  lblRampRate = new QLabel("Ramp Rate", pnlContent);
  lblRampRate->setObjectName("lblRampRate");
  cmbRampRate = new QComboBox(pnlContent);
  cmbRampRate->setObjectName("cmbRampRate");
  cmbRampRate->setToolTip("Time taken to ramp from full off to the set level");
  grid->addWidget(new QLabel("Level", pnlContent), 0, 0);
  grid->addWidget(vrtLevel, 0, 1);
  grid->addWidget(lblPerc, 0, 2);
  grid->addWidget(lblRampRate, 1, 0);
  grid->addWidget(cmbRampRate, 1, 1);
  ContentLayout()->addLayout(grid);
  ContentLayout()->addStretch();
  InitialiseGraphic("FormIcons", "Details");
  connect(vrtLevel, &QSlider::valueChanged, this, [this](int Value) { SetupIntervalRampRatesCombo(cmbRampRate, Value); });
}

void TfrmOrvinBlockRamp::Initialise(TKeyEvent* Event, int32_t Percent, int32_t RampRate) {
  FEvent = Event;
  // The list has to hold entries before SelectRampRate can pick one, so it is first set up for
  // whatever level the slider shows.
  SetupIntervalRampRatesCombo(cmbRampRate, vrtLevel->value());
  SelectRampRate(cmbRampRate, RampRate);
  vrtLevel->setValue(Percent);
  // setValue emits nothing if the slider already stood at Percent, so the list is set up for the
  // level explicitly.
  SetupIntervalRampRatesCombo(cmbRampRate, Percent);
}

int32_t TfrmOrvinBlockRamp::GetTargetLevel() { return vrtLevel->value(); }
int32_t TfrmOrvinBlockRamp::GetRampRate() { return cmbRampRate->currentIndex(); }
