/*
 * Passes the input module's registration on to RegisterPU_GIMModel, beside the agent.
 */
#include "InputModuleModule.h"

#include "QVA_TPU_GIMMarloAgent.h"

void RegisterInputModuleModel() { RegisterPU_GIMModel(); }
