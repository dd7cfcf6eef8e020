// A unit that can learn: with learn mode on it takes over the group address
// of a bus command it receives, and it reports whether it has learned
// anything since it was last programmed.
#pragma once

#include "QVA_TKELVOUnit.h"

class TKelvoLearnUnit : public TKELVOUnit {
  QVA_CLASS(TKelvoLearnUnit, TKELVOUnit)
public:
  explicit TKelvoLearnUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoLearnUnit() override;

  bool GetLearnMode() { return LearnMode->AsBoolean(); }
  void SetLearnMode(bool Value) { LearnMode->SetAsBoolean(Value); }
  bool GetLearnAnyApplication() { return LearnAnyApplication->AsBoolean(); }
  void SetLearnAnyApplication(bool Value) { LearnAnyApplication->SetAsBoolean(Value); }
  bool GetLearnedFlag() { return LearnedFlag->AsBoolean(); }
  void SetLearnedFlag(bool Value) { LearnedFlag->SetAsBoolean(Value); }
  bool GetLearnedFlagOriginal() { return LearnedFlagOriginal->AsBoolean(); }
  // Learn mode and learning from any application as a load read them, each
  // kept as the unit holds it even where they disagree (learning from any
  // application with learn mode off): only an edit brings them into line.
  void SetLearnSettingsAsRead(bool Mode, bool AnyApplication);

  // Whether the unit's dialog offers the learn settings.
  virtual bool LearnModePropertiesEnabled() { return false; }

  TBooleanAttribute* LearnMode;
  TBooleanAttribute* LearnAnyApplication;
  TBooleanAttribute* LearnedFlag;
  // As read from the unit, so the save can tell whether the user reset it.
  TBooleanAttribute* LearnedFlagOriginal;

protected:
  // Learning from any application implies learn mode; switching learn mode
  // off also stops learning from any application.
  virtual void OnLearnModeChange();
  virtual void OnLearnAnyApplicationChange();

private:
  bool FSettingAsRead = false;
};
