#pragma once

// Registers the general input module's model, its node manager, and the Qt
// file dialogs of the library files; routes the graph editors' warnings to
// the program's message boxes. Later calls do nothing.
void RegisterInputModuleGui();
