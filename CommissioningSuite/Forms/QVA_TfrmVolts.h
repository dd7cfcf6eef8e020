// "Network Voltages": the bus voltage every unit on the network measures, one
// line a unit, in a text the installer can copy for later analysis. The
// voltages are read afresh each time the window becomes active.
#pragma once

#include <string>

#include "QVA_TfrmWhiteBoxForm.h"

class QPlainTextEdit;
class TKELVOUnit;
class TKelvoNetwork;

class TfrmVolts : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmVolts(QWidget* Parent = nullptr);

  void SetNetwork(TKelvoNetwork* Value) { Network = Value; }
  // Reads every unit's voltage and appends its line.
  void FormActivate();
  // "012,KITCHEN,PADM4,24.5V"; a voltage of 0 is "N/A".
  static std::string VoltageLine(TKELVOUnit* Unit, double Voltage);

  QPlainTextEdit* memVolts;

protected:
  bool event(QEvent* Event) override;

private:
  TKelvoNetwork* Network = nullptr;  // not owned
  bool Reading = false;
};

// Shows the window modally for the network.
void ShowVoltagesDialog(TKelvoNetwork* Network);

// Plugs the window into the physical units view.
void RegisterVoltagesDialog();
