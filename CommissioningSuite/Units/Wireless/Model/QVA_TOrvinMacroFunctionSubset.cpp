/*
 * Builds and searches named lists of key function templates, each list tied to a name and an
 * application number. The lists are filled once, on the first call of the accessor at the end:
 * each type is looked up in the macro function registry, and the template found there is appended.
 * Queries then share one lookup that prefers an exact match and otherwise falls back. The lists
 * point to the registry's own templates, so that registry has to be filled first and outlive them.
 */
#include "QVA_TOrvinMacroFunctionSubset.h"

#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

TOrvinMacroFunctionTemplateSubset::TOrvinMacroFunctionTemplateSubset(const std::string& AName, int32_t AKey)
    : TOrvinMacroFunctionTemplateReferenceCollection(nullptr, "OrvinMacroFunctionTemplate"), Name(AName), Key(AKey) {}

// One pass serves both modes: an exact match ends it at once, while fallbacks are only noted,
// since an exact subset may still follow. With the lists registered below, ("aqt", 7) gives the
// key-0 list of "AQT", and ("AQT", 255) gives the list holding kfUnused alone.
TOrvinMacroFunctionTemplateSubset* TOrvinMacroFunctionSubsetFactory::GetOrvinMacroFunctionSubset(
    const std::string& Name, int32_t Key, bool ExactOnly) {
  TOrvinMacroFunctionTemplateSubset* sameNameAnyKey = nullptr;
  TOrvinMacroFunctionTemplateSubset* unnamedSameKey = nullptr;
  for (int i = 0; i < FSubsets.GetCount(); ++i) {
    auto* subset = dynamic_cast<TOrvinMacroFunctionTemplateSubset*>(FSubsets.GetItemAs<TObject>(i));
    QVAAssert(subset != nullptr, "Type mismatch : Invalid Subset");
    const bool sameName = SameText(subset->Name, Name);
    if (sameName && subset->Key == Key) return subset;
    if (ExactOnly) continue;
    // The last of each kind counts.
    if (sameName && subset->Key == 0) sameNameAnyKey = subset;
    if (subset->Name.empty() && subset->Key == Key) unnamedSameKey = subset;
  }
  if (ExactOnly) return nullptr;
  return sameNameAnyKey ? sameNameAnyKey : unnamedSameKey;
}

TOrvinMacroFunctionTemplateSubset* TOrvinMacroFunctionSubsetFactory::AddOrvinMacroFunctionSubset(
    const std::string& Name, int32_t Key) {
  // The exact lookup keeps the lists apart: with fallbacks, adding ("AQT", 255) after ("AQT", 0)
  // would return the key-0 list, and kfUnused would be appended there.
  if (TOrvinMacroFunctionTemplateSubset* found = GetOrvinMacroFunctionSubset(Name, Key, true)) return found;
  auto* subset = new TOrvinMacroFunctionTemplateSubset(Name, Key);
  FSubsets.AddObject(subset);
  return subset;
}

void TOrvinMacroFunctionSubsetFactory::RegisterOrvinMacroFunctionSubsetItem(const std::string& Name, int32_t Key,
                                                                           TOrvinMacroFunctionType Type) {
  TOrvinMacroFunctionTemplate* item = OrvinMacroFunctionFactory().GetTemplate(Type);
  // Raised before the subset is asked for, so this call adds no empty list for an unregistered
  // type.
  if (!item) throw Exception(ClassName() + ".RegisterOrvinMacroFunctionSubsetItem : macrofunction not registered.");
  AddOrvinMacroFunctionSubset(Name, Key)->Append(item);
}

void TOrvinMacroFunctionSubsetFactory::RegisterOrvinMacroFunctionSubset(
    const std::string& Name, int32_t Key, const std::vector<TOrvinMacroFunctionType>& Types) {
  AddOrvinMacroFunctionSubset(Name, Key);
  for (TOrvinMacroFunctionType type : Types) RegisterOrvinMacroFunctionSubsetItem(Name, Key, type);
}

bool TOrvinMacroFunctionSubsetFactory::CheckOrvinMacroFunctionSubset(const std::string& Name, int32_t Key,
                                                                     TOrvinMacroFunctionTemplate* Template) {
  if (!Template) return false;
  // An exact subset hides the key-0 one completely: for ("AQT", 255) kfOn is refused although the
  // key-0 list has it.
  TOrvinMacroFunctionTemplateSubset* subset = GetOrvinMacroFunctionSubset(Name, Key, false);
  return subset && subset->IndexOf(Template) >= 0;
}

namespace {

// The application a wireless input unit falls back to when none is chosen.
constexpr int32_t UnusedApplication = 255;

std::vector<TOrvinMacroFunctionType> WirelessKeyFunctions(bool WithSceneToggle) {
  std::vector<TOrvinMacroFunctionType> types = {
      kfOn,        kfOff,       kfOnOff,       kfToggleDimUpcycle, kfToggleDimDncycle, kfMemToggleDimUpcycle,
      kfMemToggleDimDncycle,    kfDimmerUp,    kfDimmerDown,       kfToggleUpDimmer,   kfToggleDownDimmer,
      kfRamp,      kfOnUp,      kfOffDown,     kfTimer,            kfTimerFullOn,      kfBellPress,
      kfSoftUp,    kfSoftDown,  kfPreset1,     kfPreset2,          kfFullOn,           kfIncrement,
      kfDecrement, kfUnused,    kfSceneSet,    kfSceneSetUp,       kfSceneUp,          kfSceneOff,
      kfSceneOffDown,           kfSceneDown,   kfSceneTrigger,     kfControlEnable,    kfAdvanced};
  if (WithSceneToggle) {
    // The search has no end test, so kfSceneTrigger must stay in the list above; the toggle lands
    // just before it, after kfSceneDown.
    auto trigger = types.begin();
    while (*trigger != kfSceneTrigger) ++trigger;
    types.insert(trigger, kfSceneToggle);
  }
  return types;
}

}  // namespace

TOrvinMacroFunctionSubsetFactory& OrvinMacroFunctionSubsetFactory() {
  // Fetched before the subset factory is constructed: function statics are destroyed in reverse
  // order, so the templates outlive the lists pointing to them.
  static TOrvinMacroFunctionFactory& templates = OrvinMacroFunctionFactory();
  static TOrvinMacroFunctionSubsetFactory factory;
  static const bool filled = [] {
    factory.RegisterOrvinMacroFunctionSubset("AQT_NOSCENETOGGLE", 0, WirelessKeyFunctions(false));
    factory.RegisterOrvinMacroFunctionSubset("AQT", 0, WirelessKeyFunctions(true));
    factory.RegisterOrvinMacroFunctionSubset("AQT", UnusedApplication, {kfUnused});
    return true;
  }();
  (void)templates;
  (void)filled;
  return factory;
}
