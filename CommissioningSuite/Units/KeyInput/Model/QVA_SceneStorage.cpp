#include "QVA_SceneStorage.h"

#include "QVA_Exception.h"

TSceneFamilyLimits SceneFamilyLimits(TSceneManagerFamily Family) {
  switch (Family) {
    case smfVira:
      return {8, 10, 80, false};
    case smfViraPro:
    case smfQMX:
      return {8, 40, 80, false};
    case smfOrvin:
      return {8, 12, 100, true};
    case smfNone:
      break;
  }
  return {8, 50, 100, false};
}

int32_t StoragePercentOf(int32_t Bytes, int32_t Capacity) {
  QVAAssert(Capacity > 0, "A scene memory has a capacity");
  const int64_t scaled = int64_t{Bytes} * 100;
  int64_t quotient = scaled / Capacity;
  const int64_t twice = (scaled % Capacity) * 2;
  if (twice > Capacity || (twice == Capacity && quotient % 2 != 0)) ++quotient;
  return static_cast<int32_t>(quotient);
}

int32_t SceneStorageBytes(TSceneManagerFamily Family, const std::vector<int32_t>& CommandCounts) {
  const bool wireless = SceneFamilyLimits(Family).Wireless;
  int32_t total = 0;
  // A wireless scene ends with a terminator byte, an empty one too: that is
  // what the save writes.
  for (int32_t commands : CommandCounts) total += 2 * commands + (wireless ? 1 : 0);
  return total;
}

int32_t SceneStoragePercent(TSceneManagerFamily Family, const std::vector<int32_t>& CommandCounts) {
  const int32_t percent = StoragePercentOf(SceneStorageBytes(Family, CommandCounts), SceneFamilyLimits(Family).Capacity);
  return percent == 99 ? 100 : percent;
}

int32_t SceneStorageScenePercent(TSceneManagerFamily Family, int32_t Commands) {
  const TSceneFamilyLimits limits = SceneFamilyLimits(Family);
  const int32_t bytes = 2 * Commands + (limits.Wireless ? 1 : 0);
  return StoragePercentOf(bytes, limits.Capacity);
}

int32_t SceneStorageCommandsPercent(TSceneManagerFamily Family, int32_t Commands) {
  return StoragePercentOf(2 * Commands, SceneFamilyLimits(Family).Capacity);
}
