#include "KeyInputModule.h"

#include "QVA_TKeyMacroFunction.h"

void RegisterKeyInputModel() { RegisterKeyFunctions(); }
