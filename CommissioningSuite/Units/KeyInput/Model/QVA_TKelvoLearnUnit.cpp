/*
 * Keeps learn mode and learning from any application consistent through the change handlers of the
 * two attributes, except while SetLearnSettingsAsRead stores both values exactly as given.
 */
#include "QVA_TKelvoLearnUnit.h"

QVA_UNIT_CONSTRUCTOR(TKelvoLearnUnit);
QVA_REGISTER_CLASS(TKelvoLearnUnit);

TKelvoLearnUnit::TKelvoLearnUnit(TFlashWorkSpace* AWorkSpace) : TKELVOUnit(AWorkSpace) {
  TAttributeManager* am = GetAttributeManager();
  LearnMode = new TBooleanAttribute(am, "LearnMode");
  LearnAnyApplication = new TBooleanAttribute(am, "LearnAnyApplication");
  LearnedFlag = new TBooleanAttribute(am, "LearnedFlag");
  LearnedFlagOriginal = new TBooleanAttribute(am, "LearnedFlagOriginal");
  LearnMode->OnAttributeChange = [this](TObject*) { OnLearnModeChange(); };
  LearnAnyApplication->OnAttributeChange = [this](TObject*) { OnLearnAnyApplicationChange(); };
}

TKelvoLearnUnit::~TKelvoLearnUnit() {
  BeforeDestruction();
  LearnMode->OnAttributeChange = nullptr;
  LearnAnyApplication->OnAttributeChange = nullptr;
}

void TKelvoLearnUnit::SetLearnSettingsAsRead(bool Mode, bool AnyApplication) {
  // Without this flag, storing Mode false and AnyApplication true would make the second handler
  // switch learn mode on. It is cleared on a throw too, so later edits are coupled again.
  FSettingAsRead = true;
  try {
    SetLearnMode(Mode);
    SetLearnAnyApplication(AnyApplication);
  } catch (...) {
    FSettingAsRead = false;
    throw;
  }
  FSettingAsRead = false;
}

void TKelvoLearnUnit::OnLearnModeChange() {
  if (FSettingAsRead) return;
  // The nested change ends there: its handler finds AnyApplication false and does nothing.
  if (!GetLearnMode() && GetLearnAnyApplication()) SetLearnAnyApplication(false);
}

void TKelvoLearnUnit::OnLearnAnyApplicationChange() {
  if (FSettingAsRead) return;
  if (GetLearnAnyApplication() && !GetLearnMode()) SetLearnMode(true);
}
