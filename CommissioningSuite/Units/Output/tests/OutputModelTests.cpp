// The output family's model as the shell reaches it: by a virtual question
// on the unit and by class name.
#include <gtest/gtest.h>

#include "OutputModule.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_TKelvoDINRailOutputUnit.h"
#include "QVA_TKelvoDimmerUnit.h"

TEST(OutputModel, OnlyADimmerFlaggedAsMarshallingBoxAnswersThatItIsOne) {
  TFlashMemoryWorkSpace space;
  auto* plain = NewFlash<TKELVOUnit>(&space);
  auto* dimmer = NewFlash<TKelvoDimmerUnit>(&space);
  EXPECT_FALSE(plain->IsMarshallingBox());
  EXPECT_FALSE(dimmer->IsMarshallingBox());
  dimmer->MarshallingBox = true;
  EXPECT_TRUE(dimmer->IsMarshallingBox());
  TKELVOUnit* asUnit = dimmer;
  EXPECT_TRUE(asUnit->IsMarshallingBox());
  plain->Free();
  dimmer->Free();
}

TEST(OutputModel, TheFamilyClassesAreFoundByNameOnceRegistered) {
  RegisterOutputModel();
  TClass rail = FindClass("TKelvoDINRailOutputUnit");
  ASSERT_NE(rail, nullptr);
  EXPECT_TRUE(rail->InheritsFrom(FindClass("TKelvoLearnUnit")));
  TClass dimmer = FindClass("tkelvodimmerunit");
  ASSERT_NE(dimmer, nullptr);
  EXPECT_TRUE(dimmer->InheritsFrom(TKELVOUnit::StaticClass()));
}
