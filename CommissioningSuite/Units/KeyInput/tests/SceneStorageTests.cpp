// How much of a unit's scene memory its scenes take, per family: two bytes
// a command, and for the wireless units one byte more on every scene, the
// terminator the save writes after it.
#include <gtest/gtest.h>

#include <vector>

#include "QVA_SceneStorage.h"

TEST(SceneStorage, TheUnitsShareIsCountedPerFamily) {
  struct TCase {
    TSceneManagerFamily Family;
    std::vector<int32_t> Commands;
    int32_t Bytes;
    int32_t Percent;
  };
  const std::vector<TCase> cases = {
      {smfVira, {1}, 2, 2},  // 2.5 to the even neighbour
      {smfVira, {5}, 10, 12},
      {smfVira, {1, 2}, 6, 8},  // 7.5
      {smfViraPro, {10, 10, 10, 10, 0, 0, 0, 0}, 80, 100},
      {smfQMX, {40, 1}, 82, 102},  // more than the memory holds
      {smfOrvin, {3, 0, 2}, 13, 13},
      {smfOrvin, {0, 0, 1}, 5, 5},  // empty scenes take their terminator, before a used one too
      {smfOrvin, {0, 0, 0, 0, 48}, 101, 101},  // more than the memory holds
      {smfOrvin, {49}, 99, 100},    // the last byte is no room for a command
      {smfOrvin, {}, 0, 0},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(SceneStorageBytes(c.Family, c.Commands), c.Bytes) << c.Family << " " << c.Bytes;
    EXPECT_EQ(SceneStoragePercent(c.Family, c.Commands), c.Percent) << c.Family << " " << c.Bytes;
  }
}

TEST(SceneStorage, OneScenesShareAndThatOfNewCommandsKeepNinetyNine) {
  EXPECT_EQ(SceneStorageScenePercent(smfVira, 3), 8);
  EXPECT_EQ(SceneStorageScenePercent(smfOrvin, 3), 7);
  EXPECT_EQ(SceneStorageScenePercent(smfOrvin, 0), 1);
  EXPECT_EQ(SceneStorageScenePercent(smfOrvin, 49), 99);
  EXPECT_EQ(SceneStorageCommandsPercent(smfOrvin, 3), 6) << "new commands carry no scene byte";
  EXPECT_EQ(SceneStorageCommandsPercent(smfVira, 2), 5);
}
