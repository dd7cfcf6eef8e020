// The three learn-mode check boxes, embedded in a group box of a unit's
// global page.
#pragma once

#include "QVA_TfrmHint.h"

class TFlashCheckBox;

class TfrmUnitGlobalLearnMode : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmUnitGlobalLearnMode(QWidget* Parent = nullptr);
  ~TfrmUnitGlobalLearnMode() override;

  TFlashCheckBox* chkEnableLearnMode;
  TFlashCheckBox* chkEnableLearnMaster;
  TFlashCheckBox* chkResetLearnHistory;
};
