#include "KeyInputModule.h"

#include "QVA_TCustomSceneMarloAgent.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TKelvoDynamicLabelInputMarloAgent.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoInputUnitMarloAgent.h"
#include "QVA_TKelvoKeyInputMarloAgent.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TScene.h"
#include "QVA_TViraInputMarloAgent.h"

void RegisterKeyInputModel() {
  // The unit-type and agent registries take duplicates, so only the first call registers.
  static const bool registered = [] {
    RegisterKeyFunctions();
    RegisterKeyInputUnitTypes();
    RegisterInputUnitAgents();
    RegisterKeyInputAgents();
    RegisterSceneDescriptions();
    RegisterSceneUnitTypes();
    RegisterSceneAgents();
    RegisterViraDescriptions();
    RegisterViraUnitTypes();
    RegisterDynamicLabelUnitTypes();
    RegisterViraAgents();
    RegisterDynamicLabelAgents();
    return true;
  }();
  (void)registered;
}
