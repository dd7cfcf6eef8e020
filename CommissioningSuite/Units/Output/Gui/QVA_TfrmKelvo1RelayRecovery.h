// The first-generation output units' "Recovery" page: what the channels do
// when power returns after a failure, and after what delay each turns on.
#pragma once

#include <vector>

#include "QVA_TfrmKelvo1RelayColumn.h"

class QLabel;
class TFlashCheckBox;
class TFlashRadioGroup;
class TFlashTrackBar;
class TfrmKelvo1RelayRecoveryDelay;

class TfrmKelvo1RelayRecovery : public TfrmKelvo1RelayColumn {
  Q_OBJECT
public:
  explicit TfrmKelvo1RelayRecovery(QWidget* Parent = nullptr);

  // Adds the delay columns of the channels.
  void AddChannels(int Count);
  void SetData(TKelvo1RelayUnit* Unit) override;
  // The preset controls serve only "Restore to preset level"; the user's
  // choice (Chosen) of the previous level sets the preset level to 0.
  void UpdateRestoreControls(bool Chosen);

  TFlashTrackBar* tbRecoveryLevel;
  QLabel* lblPresetLevelValue;
  TFlashCheckBox* chkReissueLevels;
  TFlashRadioGroup* rgRestoreToLevel;
  QWidget* pnlRecoveryDelay;
  std::vector<TfrmKelvo1RelayRecoveryDelay*> DelayColumns;

protected:
  void BindControls() override;
};
