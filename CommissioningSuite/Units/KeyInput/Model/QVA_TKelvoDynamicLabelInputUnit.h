// The dynamic-label key input units: Vira-pro units whose keys carry small
// displays showing a label of the group or level the key addresses, in one
// of four flavours, with display settings of their own. The label explorer
// collects the labels the keys need through ExtractDemSmokinFlavours.
#pragma once

#include <cstdint>
#include <string>

#include "QVA_TKelvoViraProInputUnit.h"

class TGroupLanguageFlavourSachetCollection;
class TLanguageType;

enum TKelvoDynamicIndicatorMode : uint8_t { dlmAlwaysOff, dlmNormal, dlmAlwaysOn };
PTypeInfo KelvoDynamicIndicatorModeTypeInfo();

// 0 is always off, 2 and 3 always on, anything else normal.
TKelvoDynamicIndicatorMode IntegerToKelvoDynamicIndicatorMode(int32_t Value);
int32_t KelvoDynamicIndicatorModeToInteger(TKelvoDynamicIndicatorMode Mode);

class TKelvoDynamicLabelInputUnit : public TKelvoViraProInputUnit {
  QVA_CLASS(TKelvoDynamicLabelInputUnit, TKelvoViraProInputUnit)
public:
  explicit TKelvoDynamicLabelInputUnit(TFlashWorkSpace* AWorkSpace = nullptr);
  ~TKelvoDynamicLabelInputUnit() override;

  // Every model of the range has eight keys.
  int MaximumKeyCount() override { return 8; }
  std::string GetVersion2DisplayName() override { return "LCDM Version"; }
  bool IsConvertableTo(TKELVOUnit* Unit) override;
  bool LearnModePropertiesEnabled() override { return true; }
  bool InfraredBankPropertyEnabled() override { return false; }
  bool IndicatorAllocationPropertyEnabled() override { return false; }
  // Each indicator follows the first block of its key.
  bool IndicatorAllocationPropertySlaved() override { return true; }
  bool ExtensionQMXPropertyEnabled() override { return true; }
  std::string MacroFunctionSubsetName() override { return "QMX"; }
  std::string MacroFunctionSubsetNameSecondary() override { return "QMX_S"; }
  bool IsViraStandard() override { return false; }
  bool IsViraQMX() override { return true; }
  // From firmware 2.0.00 on.
  bool IsSecondaryApplicationSupported() override;
  // Firmware before 1.4.11 allows the trigger-control application as the
  // primary one.
  bool IsTriggerControlPrimaryApplicationSupported();

  // One sachet per flavour the keys show, recorded with the first key that
  // shows it; keys with nothing to label are skipped.
  void ExtractDemSmokinFlavours(TLanguageType* LanguageType, TGroupLanguageFlavourSachetCollection* Sachets);
  void ExtractLabelFlavours(TLanguageType* LanguageType, TGroupLanguageFlavourSachetCollection* Sachets) override {
    ExtractDemSmokinFlavours(LanguageType, Sachets);
  }

  bool GetEnablePageFallback() { return EnablePageFallback->AsBoolean(); }
  void SetEnablePageFallback(bool Value) { EnablePageFallback->SetAsBoolean(Value); }
  bool GetEnableIndicatorPressed() { return EnableIndicatorPressed->AsBoolean(); }
  void SetEnableIndicatorPressed(bool Value) { EnableIndicatorPressed->SetAsBoolean(Value); }
  bool GetEnableNightlightOnToggle() { return EnableNightlightOnToggle->AsBoolean(); }
  void SetEnableNightlightOnToggle(bool Value) { EnableNightlightOnToggle->SetAsBoolean(Value); }
  bool GetEnableNightlightOnKeys() { return EnableNightlightOnKeys->AsBoolean(); }
  void SetEnableNightlightOnKeys(bool Value) { EnableNightlightOnKeys->SetAsBoolean(Value); }
  TKelvoDynamicIndicatorMode GetIndicatorMode() {
    return static_cast<TKelvoDynamicIndicatorMode>(IndicatorMode->AsInteger());
  }
  void SetIndicatorMode(TKelvoDynamicIndicatorMode Value) { IndicatorMode->SetAsInteger(Value); }
  bool GetEnableKeySliders() { return EnableKeySliders->AsBoolean(); }
  void SetEnableKeySliders(bool Value) { EnableKeySliders->SetAsBoolean(Value); }
  bool GetInvertDisplay() { return InvertDisplay->AsBoolean(); }
  void SetInvertDisplay(bool Value) { InvertDisplay->SetAsBoolean(Value); }
  bool GetShowClock() { return ShowClock->AsBoolean(); }
  void SetShowClock(bool Value) { ShowClock->SetAsBoolean(Value); }
  bool GetEnableScheduling() { return EnableScheduling->AsBoolean(); }
  void SetEnableScheduling(bool Value) { EnableScheduling->SetAsBoolean(Value); }
  bool GetEnableDynamicLabels() { return EnableDynamicLabels->AsBoolean(); }
  void SetEnableDynamicLabels(bool Value) { EnableDynamicLabels->SetAsBoolean(Value); }
  std::string GetLCDMFirmwareVersion() { return LCDMFirmwareVersion->GetAsString(); }
  void SetLCDMFirmwareVersion(const std::string& Value) { LCDMFirmwareVersion->SetAsString(Value); }
  std::string GetLCDMVocabularyVersion() { return LCDMVocabularyVersion->GetAsString(); }
  void SetLCDMVocabularyVersion(const std::string& Value) { LCDMVocabularyVersion->SetAsString(Value); }

  TBooleanAttribute* EnablePageFallback;
  TBooleanAttribute* EnableIndicatorPressed;
  TBooleanAttribute* EnableNightlightOnToggle;
  TBooleanAttribute* EnableNightlightOnKeys;
  TEnumeratedTypeAttribute* IndicatorMode;
  TBooleanAttribute* EnableKeySliders;
  TBooleanAttribute* InvertDisplay;
  TBooleanAttribute* ShowClock;
  TBooleanAttribute* EnableScheduling;
  TBooleanAttribute* EnableDynamicLabels;
  TStringAttribute* LCDMFirmwareVersion;
  TStringAttribute* LCDMVocabularyVersion;
};

#define KELVO_DYNAMIC_LABEL_MODEL(Name)                   \
  class Name : public TKelvoDynamicLabelInputUnit {       \
    QVA_CLASS(Name, TKelvoDynamicLabelInputUnit)          \
  public:                                                 \
    explicit Name(TFlashWorkSpace* AWorkSpace = nullptr); \
    ~Name() override;                                     \
    int MaximumKeyCount() override { return 8; }          \
  };

KELVO_DYNAMIC_LABEL_MODEL(TPADBL5)
KELVO_DYNAMIC_LABEL_MODEL(TPADML5)
KELVO_DYNAMIC_LABEL_MODEL(TPADDL4)
KELVO_DYNAMIC_LABEL_MODEL(TPADL5)

#undef KELVO_DYNAMIC_LABEL_MODEL

void RegisterDynamicLabelUnitTypes();
