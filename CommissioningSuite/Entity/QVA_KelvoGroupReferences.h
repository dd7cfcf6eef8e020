// The group a unit's stored programming names by its address. A unit may
// name a group its application does not hold (a default of 0, a group
// deleted since): such a group is kept in the model only, never saved to the
// server, so that the unit keeps the number it holds until the user chooses
// another. It reads as "Group <n> (missing)", and the lists a user picks
// groups from leave it out (its "Unlisted" attribute is true).
#pragma once

#include <cstdint>

class TKelvoGroup;
class TKelvoGroupManager;

// The application's group of that address; without one, a missing group of
// that address (255, the unused group every application holds, is made and
// saved as before).
TKelvoGroup* GroupNamedByUnit(TKelvoGroupManager* Groups, int32_t Address);

// True for a group kept only because a unit names it.
bool GroupIsMissing(TKelvoGroup* Group);
