// The Scene Manager on a wireless input unit's scenes: at most 8 scenes of
// group-and-level commands, each on the unit's primary or secondary
// application, in 100 bytes of the unit's memory.
#pragma once

class TKelvoWirelessInputUnit;

// SceneNumber and CommandNumber (from 1; 0 for none) pick what is selected
// when the dialog opens. True when the user confirmed; the unit's scenes
// then hold what the dialog showed and message 2708 has told the user when
// keys of the unit recall scenes.
bool ExecuteSceneManagerForOrvin(int SceneNumber, int CommandNumber, TKelvoWirelessInputUnit* Unit);
