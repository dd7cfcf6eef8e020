/*
 * Gives the add and edit buttons beside a level combo box their level-specific behaviour. The
 * group is found through the list the combo shows and the level is the object bound to it. Adding
 * and renaming are handed to GUI agents, and a missing group or level ends either with false
 * before an agent is made.
 */
#include "QVA_TcdLevelComboMicroButtons.h"

#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_UnitAddresses.h"

namespace {
}

TcdLevelComboMicroButtons::TcdLevelComboMicroButtons(TFlashComboBox* Combo, bool Above)
    : TcdComboMicroButtons("Level", Above, Combo) {}

TKelvoGroup* TcdLevelComboMicroButtons::ComboGetGroup() const {
  TFlashElement* list = ListElement();
  // Either kind of level manager may stand behind the combo, so both casts are tried; the group is
  // the manager's owner.
  if (auto* levels = dynamic_cast<TLevelManager*>(list)) return dynamic_cast<TKelvoGroup*>(levels->GetOwner());
  if (auto* levels = dynamic_cast<TKELVOReferenceLevelManager*>(list))
    return dynamic_cast<TKelvoGroup*>(levels->GetOwner());
  return nullptr;
}

TLevel* TcdLevelComboMicroButtons::ComboGetLevel() const { return dynamic_cast<TLevel*>(BoundObject()); }

void TcdLevelComboMicroButtons::ComboSetLevel(TLevel* Level) { SetBoundObject(Level); }

bool TcdLevelComboMicroButtons::PerformAdd() {
  TKelvoGroup* group = ComboGetGroup();
  if (!group) return false;
  TKelvoApplicationGUIAgent agent;
  agent.Application = group->GetApplication();
  TLevel* level = agent.AddLevel(group);
  if (!level) return false;
  ComboSetLevel(level);
  return true;
}

bool TcdLevelComboMicroButtons::PerformRename() {
  TLevel* level = ComboGetLevel();
  if (!level) return false;
  TLevelGUIAgent agent;
  agent.Level = level;
  return agent.RenameLevel();
}

bool TcdLevelComboMicroButtons::IsButtonEnabled(int Number) {
  if (Number == 1) {
    TKelvoGroup* group = ComboGetGroup();
    return group && group->GetAddressAsInteger() != UnusedGroupAddress;
  }
  // The group here comes from the chosen level, not from the list as for button 1.
  if (Number == 2) {
    TLevel* level = ComboGetLevel();
    TKelvoGroup* group = level ? level->Group() : nullptr;
    return group && group->GetApplication() && group->GetAddressAsInteger() != UnusedGroupAddress;
  }
  return true;
}
