/*
 * Shows a small detail dialog for a dimmer function, with two mode buttons and a ramp rate list.
 * The constructor builds the whole form, then Initialise fits it to the mode and fills the list
 * from the key event.
 */
#include "QVA_TfrmOrvinBlockDimmer.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "QVA_OrvinDetailDialogs.h"
#include "QVA_TKeyCommand.h"

TfrmOrvinBlockDimmer::TfrmOrvinBlockDimmer(QWidget* Parent) : TfrmOrvinDetailForm(Parent) {
  setObjectName("frmOrvinBlockDimmer");
  setWindowTitle("Dimmer Function");
  lblTitle->setText("Define a Dimmer Function");
  lblDescription->setText("Choose Toggle or Memory mode for the Dimmer function.");
  auto* grid = new QGridLayout();
  lblRampRate = new QLabel("Ramp Rate", pnlContent);
  lblRampRate->setObjectName("lblRampRate");
  cmbDataRampRate = new QComboBox(pnlContent);
  cmbDataRampRate->setObjectName("cmbDataRampRate");
  rbToggle = new QRadioButton("Toggle", pnlContent);
  rbToggle->setObjectName("rbToggle");
  rbMemory = new QRadioButton("Memory", pnlContent);
  rbMemory->setObjectName("rbMemory");
  grid->addWidget(rbToggle, 0, 0);
  grid->addWidget(rbMemory, 0, 1);
  grid->addWidget(lblRampRate, 1, 0);
  grid->addWidget(cmbDataRampRate, 1, 1);
  ContentLayout()->addLayout(grid);
  ContentLayout()->addStretch();
  InitialiseGraphic("FormIcons", "Details");
}

void TfrmOrvinBlockDimmer::Initialise(int Mode, TKeyEvent* Event, int32_t /*GroupType*/) {
  FEvent = Event;
  // These two modes ask for the ramp rate alone; any other keeps the texts and buttons from the
  // constructor.
  if (Mode == 2 || Mode == 3) {
    lblTitle->setText("Select a Ramp Rate");
    lblDescription->setText("Please select the Dimmer Ramp Rate");
    setWindowTitle("Dimmer Ramp Rate");
    rbToggle->hide();
    rbMemory->hide();
  }
  FillRampRateNames(cmbDataRampRate, Event);
  // The list must be filled before a row can be selected, and without an event no rate is selected
  // here.
  if (Event) SelectRampRate(cmbDataRampRate, static_cast<int>(Event->GetDataRampRate()));
}

// The row index is the result, so the order of the names matters; Qt gives -1 when no row is
// selected.
int32_t TfrmOrvinBlockDimmer::GetDataRampRate() { return cmbDataRampRate->currentIndex(); }
