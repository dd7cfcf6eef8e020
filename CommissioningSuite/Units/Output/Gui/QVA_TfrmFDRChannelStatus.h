// The current-sensing dimmers' average channel currents, shown on the
// status page of the unit dialog and read again whenever that page refreshes.
#pragma once

#include <array>
#include <memory>

#include "QVA_TfrmHint.h"

class QGroupBox;
class QLabel;
class TKELVOUnit;
class TVoltageEdit;
class TVrNum;

class TfrmFDRChannelStatus : public TfrmHint {
  Q_OBJECT
public:
  static constexpr int RowCount = 4;

  explicit TfrmFDRChannelStatus(QWidget* Parent = nullptr);
  ~TfrmFDRChannelStatus() override;

  TKELVOUnit* GetData() const { return FUnit; }
  // Shows a row for each of the unit's channels.
  void SetData(TKELVOUnit* Unit);
  void UpdateStatus();
  void UpdateChannelPower(int Channel);

  // Channels 1 to 4; other numbers raise.
  TVoltageEdit* GetAmpEditByChannelNo(int Channel) const;
  QWidget* GetAmpPanelByChannelNo(int Channel) const;
  QLabel* GetAmpLabelByChannelNo(int Channel) const;

  QGroupBox* gbAverageChannelCurrent;

private:
  void InitialiseAmpEdits();
  // The unit's channels that have a row.
  int ShownChannels() const;

  TKELVOUnit* FUnit = nullptr;
  std::array<QWidget*, RowCount> FPanels{};
  std::array<QLabel*, RowCount> FLabels{};
  std::array<TVrNum*, RowCount> FWholeDisplays{};
  std::array<TVrNum*, RowCount> FTenthsDisplays{};
  std::array<QLabel*, RowCount> FDots{};
  std::array<std::unique_ptr<TVoltageEdit>, RowCount> FEdits;
};
