// The "Key Functions" page of the wireless input unit dialog: a grid with
// a column per key of the key set being programmed and, per press state, a
// row for the state's micro function and two for its parameters; below it
// the key sets' management.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class QGroupBox;
class QLabel;
class TAdvStringGrid;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmOrvinKeyMicroFunctions : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmOrvinKeyMicroFunctions(QWidget* Parent = nullptr);

  static constexpr int RowHeight = 21;
  // The grid as tall as its shown rows, but never over the key sets box.
  void grdOrvinKeyMicroFunctionsResize();

  TAdvStringGrid* grdOrvinKeyMicroFunctions;
  QGroupBox* gbKeySetsManagement;
  QLabel* lblCurrentKeySet;
  QLabel* Label1;
  TFlashCheckBox* chkEnableKeySets;
  TFlashCheckBox* chkRestoreKeySetOnPowerUp;
  TFlashComboBox* cmbKeySetOnPowerUp;
  QComboBox* cmbSelectedKeySet;
};
