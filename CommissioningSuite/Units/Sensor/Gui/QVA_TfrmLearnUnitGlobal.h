// The "Global" page of the light-level and temperature sensor dialogs: the
// status report interval and the learn-mode group.
#pragma once

#include <memory>

#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class QGroupBox;
class TKelvoInputUnit;
class TcdUnitGlobalLearnMode;

class TfrmLearnUnitGlobal : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmLearnUnitGlobal(QWidget* Parent = nullptr);

  QComboBox* cmbStatusReportInterval;
  QGroupBox* grpLearnMode;
};

class TcdLearnUnitGlobal : public TcdBase {
  QVA_CLASS(TcdLearnUnitGlobal, TcdBase)
public:
  TcdLearnUnitGlobal();
  ~TcdLearnUnitGlobal() override;

  // "<Never>" and 3 to 255 seconds; the choice is stored at once.
  void Initialise(TfrmLearnUnitGlobal* Page, TKelvoInputUnit* Unit);

private:
  TfrmLearnUnitGlobal* FPage = nullptr;
  TKelvoInputUnit* FUnit = nullptr;
  std::unique_ptr<TcdUnitGlobalLearnMode> FLearnMode;
};
