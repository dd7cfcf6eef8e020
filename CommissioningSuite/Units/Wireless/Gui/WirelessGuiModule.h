// The wireless family's screens: the node managers and dialogs of its units.
// Also registers the family's model. Later calls do nothing.
#pragma once

void RegisterWirelessGui();
