// The Scene Manager: the modal dialog in which the installer edits the scenes
// of one unit. Each entry function sets the limits of the unit's family,
// shows the dialog and answers true when the user closed it with OK.
// SceneNumber and CommandNumber (from 1; 0 selects nothing) pick what is
// selected when the dialog opens.
#pragma once

class TKelvoViraInputUnit;
class TKelvoViraProInputUnit;
class TKelvoDynamicLabelInputUnit;

bool ExecuteSceneManagerForVira(int SceneNumber, int CommandNumber, TKelvoViraInputUnit* Unit);
bool ExecuteSceneManagerForViraPro(int SceneNumber, int CommandNumber, TKelvoViraProInputUnit* Unit);
bool ExecuteSceneManagerForQMX(int SceneNumber, int CommandNumber, TKelvoDynamicLabelInputUnit* Unit);
