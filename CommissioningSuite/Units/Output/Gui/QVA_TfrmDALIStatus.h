// The live state of the ballasts on one DALI line of a gateway, shown on
// the status page of its dialog: whether each ballast is there, in error,
// without mains, with a blown lamp, on or off, and whether its error was
// acknowledged, with a warning that counts the faults of the line shown.
#pragma once

#include <string>
#include <vector>

#include "QVA_TfrmHint.h"

class QLabel;
class QRadioButton;
class TAdvStringGrid;
class TKELVOUnit;

// The unit's flag lists, in the order they are read.
enum TDaliStatusList { dslPresent, dslUnitStatus, dslLampStatus, dslLampPower, dslPowerFailure, dslErrorAcknowledged };

class TfrmDALIStatus : public TfrmHint {
  Q_OBJECT
public:
  static constexpr int CrossImage = 0;
  static constexpr int TickImage = 1;

  explicit TfrmDALIStatus(QWidget* Parent = nullptr);

  void SetData(TKELVOUnit* Unit) { FUnit = Unit; }
  TKELVOUnit* GetData() const { return FUnit; }
  // Reads the unit's flags and shows the chosen line.
  void UpdateStatus();
  void GetParametersFromUnit();
  void PopulateGrid();
  // Number N of a status text "N,N,..." gives the flags of ballasts 8N to
  // 8N+7, bit 0 first; a word that is no number gives eight clear flags.
  static std::vector<bool> FlagsOf(const std::string& Text);

  // One list per TDaliStatusList.
  std::vector<bool> Flags[6];

  QLabel* lblWarning;
  TAdvStringGrid* grdDaliStatus;
  QRadioButton* rbNetworkA;
  QRadioButton* rbNetworkB;

private:
  TKELVOUnit* FUnit = nullptr;
};
