#include "QVA_TfrmSceneManager.h"

// Not built yet: the dialog comes with the scene editing work.
bool ExecuteSceneManagerForVira(int, int, TKelvoViraInputUnit*) { return false; }
bool ExecuteSceneManagerForViraPro(int, int, TKelvoViraProInputUnit*) { return false; }
bool ExecuteSceneManagerForQMX(int, int, TKelvoDynamicLabelInputUnit*) { return false; }
