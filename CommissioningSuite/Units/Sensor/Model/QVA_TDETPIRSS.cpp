/*
 * Adds the occupancy sensor's rules for its keys to TKelvoPirSensorInputUnit: when keys 1 and 2
 * may share a block, when key 2 takes over key 1's blocks, and which micro functions keys 1 to 4
 * get by default. These rules look keys up by number at each use and pass over a missing one.
 * FDayMovementSameAsNight decides whether a change to key 1 is passed on.
 */
#include "QVA_TDETPIRSS.h"

#include "QVA_TDETPIR.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TKeyMicroFunction.h"
#include "QVA_TUnitTypeFactory.h"

QVA_UNIT_CONSTRUCTOR(TDETPIRSS);
QVA_REGISTER_CLASS(TDETPIRSS);

TDETPIRSS::TDETPIRSS(TFlashWorkSpace* AWorkSpace) : TKelvoPirSensorInputUnit(AWorkSpace) { SetName("TDETPIRSS"); }

TDETPIRSS::~TDETPIRSS() { BeforeDestruction(); }

void TDETPIRSS::RefreshMacroFunctionOverrides() {
  TKelvoPirSensorInputUnit::RefreshMacroFunctionOverrides();
  for (int i = 0; i < InputKeys->GetCount(); ++i) InputKeys->GetItem(i)->SetMacroFunctionDETPIROverride(true);
}

void TDETPIRSS::RefreshKeyBlockOverrides() {
  TInputKey* key1 = InputKeys->ItemByKeyNumber(1);
  TInputKey* key2 = InputKeys->ItemByKeyNumber(2);
  if (!key1 || !key2) return;
  auto type = [](TInputKey* Key) {
    TKeyMacroFunctionTemplate* t = Key->GetMacroFunctionTemplate();
    return t ? static_cast<int>(t->GetFunctionType()) : -1;
  };
  TInputBlock* block2 = Blocks->ItemByIndex(1);
  // Sharing needs all of this at once: key 1 on day movement, key 2 on night movement and both
  // holding the block at index 1. Otherwise both keys lose the permission again.
  const bool share = type(key1) == kfPIRDayMove && type(key2) == kfPIRNightMove && block2 && key1->HasBlock(block2) &&
                     key2->HasBlock(block2);
  key1->SetAllowOtherKeysOnBlock(share);
  key2->SetAllowOtherKeysOnBlock(share);
}

// A load replaces the keys' block lists one key at a time, so key 2 follows
// key 1 from the moment its blocks change, whichever key object holds them.
void TDETPIRSS::InputKeyBlocksChanged(TInputKey* Key) {
  TKelvoPirSensorInputUnit::InputKeyBlocksChanged(Key);
  // Only key 1 starts the copy, so a change the copy makes to key 2 does not set off another.
  if (FDayMovementSameAsNight && Key && Key == InputKeys->ItemByKeyNumber(1)) RefreshDayMovementFromNightMovement();
}

void TDETPIRSS::SetDayMovementSameAsNight(bool Value) {
  FDayMovementSameAsNight = Value;
  // Switching off leaves key 2 with the blocks it last got.
  if (Value) RefreshDayMovementFromNightMovement();
}

void TDETPIRSS::RefreshDayMovementFromNightMovement() {
  TInputKey* key1 = InputKeys->ItemByKeyNumber(1);
  TInputKey* key2 = InputKeys->ItemByKeyNumber(2);
  if (key1 && key2) key2->CopyBlocks(key1);
}

void TDETPIRSS::ApplyMicroFunctionDefaults() {
  RefreshMacroFunctionOverrides();
  // One row for each key number from 1, with the columns in the order of the stages below.
  static const int32_t Defaults[4][4] = {{kmfRETRIG, kmfIDLE, kmfIDLE, kmfIDLE},
                                         {kmfONKEY, kmfRETRIG, kmfRETRIG, kmfIDLE},
                                         {kmfONKEY, kmfOFFKEY, kmfRETRIG, kmfOFFKEY},
                                         {kmfONKEY, kmfOFFKEY, kmfIDLE, kmfOFFKEY}};
  const TKeyPressStage stages[] = {kpsShortPress, kpsShortRelease, kpsLongPress, kpsLongRelease};
  for (int k = 0; k < 4; ++k) {
    TInputKey* key = InputKeys->ItemByKeyNumber(k + 1);
    if (!key) continue;
    key->LockMicroFunctions();
    try {
      for (int s = 0; s < 4; ++s)
        key->SetMicroFunction(stages[s], KeyMicroFunctionFactory().GetKeyMicroFunction(Defaults[k][s]));
    } catch (...) {
      // Unlocked on the way out too, or the key would stay locked after a failed default.
      key->UnlockMicroFunctions();
      throw;
    }
    key->UnlockMicroFunctions();
    key->MacroFunctionRefresh();
    key->Changed();
  }
}

void RegisterOccupancyUnitTypes() {
  TUnitTypeFactory& factory = UnitTypeFactory();
  for (const char* code : {"DETPIRSS", "DETPIROA", "DETPIRIA", "DETPIRIB"})
    factory.RegisterUnitType(code, TDETPIRSS::StaticClass(), "0", "9");
  // These two codes make the class whose learn settings are off.
  for (const char* code : {"DETPIR", "SENSOR"}) factory.RegisterUnitType(code, TDETPIR::StaticClass(), "0", "9");
}
