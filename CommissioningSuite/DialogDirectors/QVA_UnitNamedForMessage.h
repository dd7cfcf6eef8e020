// How the messages of the unit dialogs name a unit to the user.
#pragma once

#include <string>

class TKELVOUnit;

// "<tag>" at address n: what the user calls the unit, where it is.
std::string UnitNamedForMessage(TKELVOUnit* Unit);
