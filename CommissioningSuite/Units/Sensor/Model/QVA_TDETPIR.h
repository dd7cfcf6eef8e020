// The occupancy sensor without learn settings.
#pragma once

#include "QVA_TDETPIRSS.h"

class TDETPIR : public TDETPIRSS {
  QVA_CLASS(TDETPIR, TDETPIRSS)
public:
  explicit TDETPIR(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TDETPIR() override;

  bool LearnModePropertiesEnabled() override { return false; }
};
