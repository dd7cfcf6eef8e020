/*
 * Lists the bus voltage of each physical unit as a line of text. Activation of the window drives
 * it: event calls FormActivate, which loads the voltage unit by unit and appends what VoltageLine
 * makes of it.
 */
#include "QVA_TfrmVolts.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "QVA_CaughtExceptions.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_UnitViewSeams.h"

TfrmVolts::TfrmVolts(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmVolts");
  setWindowTitle("Network Voltages");
  lblTitle->setText("Network Voltages");
  lblDescription->setText(
      "Below is a list of units and their Network Voltages, you can copy the list to your clipboard for later "
      "analysis");
  memVolts = new QPlainTextEdit(pnlContent);
  memVolts->setObjectName("memVolts");
  memVolts->setReadOnly(true);
  ContentLayout()->addWidget(memVolts, 1);
  btnCancel->hide();
}

bool TfrmVolts::event(QEvent* Event) {
  const bool handled = TfrmWhiteBoxForm::event(Event);
  // The base class has handled the activation by now, so the reading starts after it.
  if (Event->type() == QEvent::WindowActivate) FormActivate();
  return handled;
}

std::string TfrmVolts::VoltageLine(TKELVOUnit* Unit, double Voltage) {
  std::string voltage = "N/A";
  // Only an exact 0 counts as unknown: 24.46 gives "24.5V", and 0.04 still gives "0.0V".
  if (Voltage != 0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fV", Voltage);
    voltage = text;
  }
  return Unit->Address->GetDisplayAddress() + "," + Unit->GetUnitName() + "," + Unit->GetUnitType() + "," + voltage;
}

void TfrmVolts::FormActivate() {
  // The reads let window events run; the activations they bring do not
  // start another pass.
  if (!Network || Reading) return;
  Reading = true;
  THourGlassScope hourGlass;
  // The count is asked for again on each turn, as window events can run during a read.
  for (int i = 0; i < Network->PhysicalUnits->GetCount(); ++i) {
    TKELVOUnit* unit = Network->PhysicalUnits->GetItem(i);
    // A voltage that could not be read is not known: the one the unit held
    // before is not today's.
    double voltage = 0;
    try {
      unit->StorageLoad({"NetVoltage"});
      voltage = unit->NetworkVoltage;
    } catch (...) {
      LogCaughtException("Reading the bus voltage of the unit at " + unit->Address->GetDisplayAddress());
    }
    // Lines are added below those of earlier passes. A failed read leaves the voltage at 0, so the
    // unit still gets its line, with "N/A".
    memVolts->appendPlainText(QString::fromStdString(VoltageLine(unit, voltage)));
  }
  Reading = false;
}

void ShowVoltagesDialog(TKelvoNetwork* Network) {
  TfrmVolts form;
  form.SetNetwork(Network);
  form.exec();
}

void RegisterVoltagesDialog() { UnitViewSeams().ShowVoltages = ShowVoltagesDialog; }
