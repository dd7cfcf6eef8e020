#pragma once

// Registers the general input module's unit type, its agent and verb, the
// scaling library's file agent and the family's enumerations. Later calls do
// nothing.
void RegisterInputModuleModel();
