// The dialog form of the PC interface family: the unit's picture and its
// two settings, the network clock and the network burden, over the common
// unit pages.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class TFlashCheckBox;
class TcdStatus;

class TfrmKelvoHIF : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmKelvoHIF(QWidget* Parent = nullptr);
  ~TfrmKelvoHIF() override;

  TcdStatus* GetStatus() const { return StatusController.get(); }

  QWidget* Panel5;
  QLabel* imgGraphic;
  TFlashCheckBox* chkClockGenEnable;
  TFlashCheckBox* chkBurden;
};
