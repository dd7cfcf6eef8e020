// The dimmer mode of a key: toggle or memory.
#pragma once

#include "QVA_TKeyMicroFunction.h"
#include "QVA_TfrmWhiteBoxForm.h"

class QRadioButton;

class TfrmBlockDimmer : public TfrmWhiteBoxForm {
  Q_OBJECT
public:
  explicit TfrmBlockDimmer(QWidget* Parent = nullptr);

  // Toggle or memory is checked; any other group type checks neither.
  void SetDimmerFunction(TKeyMicroFunctionGroupType Value);
  // Memory unless toggle is checked.
  TKeyMicroFunctionGroupType GetDimmerFunction() const;

  QRadioButton* rbToggle;
  QRadioButton* rbMemory;
};
