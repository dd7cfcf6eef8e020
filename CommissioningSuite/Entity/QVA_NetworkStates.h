// Reading again which networks the server has open, after a scan, a
// discovery or an open pass may have changed it.
#pragma once

class TKelvoInstallation;

// The list of projects with open networks and the state of every network
// already read, each from the server.
void RefreshNetworkStates(TKelvoInstallation* Installation);
