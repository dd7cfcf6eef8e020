// The add and edit buttons beside a combo box that chooses a level of a
// group (an action selector on a trigger group): add makes the group's next
// level through its dialog and chooses it; edit opens the chosen level.
#pragma once

#include "QVA_MicroButtons.h"

class TKelvoGroup;
class TLevel;

class TcdLevelComboMicroButtons : public TcdComboMicroButtons {
  Q_OBJECT
public:
  TcdLevelComboMicroButtons(TFlashComboBox* Combo, bool Above);

  bool PerformAdd() override;
  bool PerformRename() override;
  // Add: the combo lists the levels of a group other than 255. Edit: a
  // level of such a group, on an application, is chosen.
  bool IsButtonEnabled(int Number) override;

  // The group whose levels the combo lists; nil when the list is no group's levels.
  TKelvoGroup* ComboGetGroup() const;
  TLevel* ComboGetLevel() const;
  void ComboSetLevel(TLevel* Level);
};
