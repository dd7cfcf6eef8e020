// The unit-wide options of an output unit on its "Global" page, with the
// learn-mode box of units that learn. The DMX dimmer's dialog uses it too.
#pragma once

#include <memory>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmHint.h"

class QGroupBox;
class TFlashCheckBox;
class TFlashObjectLink;
class TKELVOUnit;
class TcdUnitGlobalLearnMode;

class TfrmKelvoOutputUnitGlobals : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmKelvoOutputUnitGlobals(QWidget* Parent = nullptr);
  ~TfrmKelvoOutputUnitGlobals() override;

  // Nil once the unit is gone.
  TKELVOUnit* GetData() const;
  void SetData(TKELVOUnit* Unit);
  // A marshalling box has no priority; the burden box shows only on a unit
  // that has a burden.
  void HideMarshallingBoxParameters();
  // ByUser false: the unit being shown, which leaves a burden the unit
  // holds as it is and only disables the box.
  void chkKelvoClockClick(bool ByUser = true);
  // Off also clears the unit's burden.
  void EnableBurden(bool Enabled, bool ByUser = true);

  TComponent Links;
  TFlashObjectLink* ObjectLink;
  QGroupBox* gbUnitOptions;
  TFlashCheckBox* chkLocalToggle;
  TFlashCheckBox* chkCheckSum;
  TFlashCheckBox* chkKelvoPriority;
  TFlashCheckBox* chkKelvoClock;
  TFlashCheckBox* chkBurden;
  QGroupBox* gbLearn;
  std::unique_ptr<TcdUnitGlobalLearnMode> LearnMode;

private:
  bool FBound = false;
};
