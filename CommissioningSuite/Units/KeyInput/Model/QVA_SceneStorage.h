// What each family of scene-capable units allows in the Scene Manager, and
// how much of a unit's scene memory its scenes take. A command costs two
// bytes; the wireless units also spend one byte on every scene, an empty
// one included, for the terminator that ends it in the unit's memory.
#pragma once

#include <cstdint>
#include <vector>

// Numbered as the Scene Manager's entry functions set them; 0 until one has.
enum TSceneManagerFamily : int32_t {
  smfNone = 0,
  smfVira = 1,
  smfViraPro = 2,
  smfQMX = 3,
  smfOrvin = 4
};

struct TSceneFamilyLimits {
  int32_t MaximumScenes;
  // 0 for no limit; for the wireless units a warning threshold, not a limit.
  int32_t MaximumCommands;
  // Bytes of the unit's scene memory.
  int32_t Capacity;
  bool Wireless;
};

TSceneFamilyLimits SceneFamilyLimits(TSceneManagerFamily Family);

// Bytes the scenes take, their command counts in list order.
int32_t SceneStorageBytes(TSceneManagerFamily Family, const std::vector<int32_t>& CommandCounts);
// The unit's memory in use, in per cent of the family's capacity; 99 is
// reported as 100, since the last byte is never enough for another command.
// More than 100 when the scenes hold more than the memory.
int32_t SceneStoragePercent(TSceneManagerFamily Family, const std::vector<int32_t>& CommandCounts);
// One scene's share, without the rule for 99.
int32_t SceneStorageScenePercent(TSceneManagerFamily Family, int32_t Commands);
// The share of that many commands about to be added.
int32_t SceneStorageCommandsPercent(TSceneManagerFamily Family, int32_t Commands);
// Bytes of Capacity in per cent, to the nearest whole number, halves to the
// even neighbour.
int32_t StoragePercentOf(int32_t Bytes, int32_t Capacity);
