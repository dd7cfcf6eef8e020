/*
 * Shows the two dimmer modes as a pair of exclusive radio buttons, which the caller sets through
 * SetDimmerFunction and reads back through GetDimmerFunction.
 */
#include "QVA_TfrmBlockDimmer.h"

#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmBlockDimmer::TfrmBlockDimmer(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmBlockDimmer");
  setWindowTitle("Dimmer Function");
  lblTitle->setText("Define a Dimmer Function");
  lblDescription->setText("Choose Toggle or Memory mode for the Dimmer function.");
  InitialiseGraphic("FormIcons", "Details");
  rbToggle = new QRadioButton("Toggle", pnlContent);
  rbToggle->setObjectName("rbToggle");
  rbMemory = new QRadioButton("Memory", pnlContent);
  rbMemory->setObjectName("rbMemory");
  ContentLayout()->addWidget(rbToggle);
  ContentLayout()->addWidget(rbMemory);
  ContentLayout()->addStretch();
}

void TfrmBlockDimmer::SetDimmerFunction(TKeyMicroFunctionGroupType Value) {
  // Neither checked needs the exclusive group out of the way for a moment.
  rbToggle->setAutoExclusive(false);
  rbMemory->setAutoExclusive(false);
  rbToggle->setChecked(Value == kfgDimmer_Toggle);
  rbMemory->setChecked(Value == kfgDimmer_Memory);
  // Exclusivity comes back once both states are set, so that a click on one button again clears
  // the other.
  rbToggle->setAutoExclusive(true);
  rbMemory->setAutoExclusive(true);
}

// Not a full round trip: a group type that checked neither button reads back as kfgDimmer_Memory
// if the user picks nothing.
TKeyMicroFunctionGroupType TfrmBlockDimmer::GetDimmerFunction() const {
  return rbToggle->isChecked() ? kfgDimmer_Toggle : kfgDimmer_Memory;
}
