// The "Key Functions" page: one column per key, one row per key press
// stage, each cell the micro function the key sends at that stage.
#pragma once

#include <array>
#include <string>

#include "QVA_TfSkerryBaseGUI.h"

class QPushButton;
class TAdvStringGrid;

class TfrmKeyMicroFunctions : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmKeyMicroFunctions(QWidget* Parent = nullptr);

  // Headers 1 to 4: the label and the key's number.
  void SetKeyLabel(const std::string& Label);
  void SetAllKeyLabels(const std::array<std::string, 4>& Labels);

  TAdvStringGrid* grdKeyMicroFunctions;
  // Hidden; a host dialog may show it and give it a handler.
  QPushButton* btnSetDefaults;
};
