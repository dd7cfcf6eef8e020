// The addresses a unit can be given on a network: 0 and 1 belong to the
// network itself, never to a unit. Also the group address a unit's slot
// holds when it names no group, and the application of the action selectors.
#pragma once

#include <cstdint>

inline constexpr int32_t FirstUnitAddress = 2;
inline constexpr int32_t LastUnitAddress = 255;
inline constexpr bool IsValidUnitAddress(int32_t Address) {
  return Address >= FirstUnitAddress && Address <= LastUnitAddress;
}

inline constexpr int32_t UnusedGroupAddress = 255;
inline constexpr int32_t TriggerControlApplication = 202;
