// The key input family's screens: the dialog directors, tabs and detail
// dialogs of key input units, named to the explorer's registries. Programs
// call it at start (it registers the family's model too); later calls do
// nothing.
#pragma once

void RegisterKeyInputGui();
