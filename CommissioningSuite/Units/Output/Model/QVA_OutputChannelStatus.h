// Live readings of an output unit's channels for its dialog's status page:
// the DSI lamp and power states, the universal dimmer's fault flags and
// dimming mode, and the channel currents. Each is one or more single "get"
// reads on the unit's channel objects. A unit the server does not know, or
// one that does not answer in time, reads as the "unknown" value.
#pragma once

#include <cstdint>

#include "Commands/MarloStatusCommands.h"

class TKELVOUnit;

// Channels count from 1.
TDSIChannelStatus GetDSITerminalStatus(TKELVOUnit* Unit, int32_t Channel);
TDSIUnitStatus GetDSIUnitStatus(TKELVOUnit* Unit);
// Any failed read leaves the channel's state unknown.
TDimmerChannelStatus GetFDRDUTerminalStatus(TKELVOUnit* Unit, int32_t Channel);
TDimmerChannelMode GetFDRDUTerminalMode(TKELVOUnit* Unit, int32_t Channel);
// Amps.
double GetTerminalPower(TKELVOUnit* Unit, int32_t Channel);
