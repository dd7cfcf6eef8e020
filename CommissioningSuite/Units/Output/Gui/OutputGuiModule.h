// The output family's screens: its node managers, named to the explorer's
// registries. Programs call it at start (it registers the family's model
// too); later calls do nothing.
#pragma once

void RegisterOutputGui();
