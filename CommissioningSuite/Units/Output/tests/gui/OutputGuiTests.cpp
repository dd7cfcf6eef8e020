// The output family's screens register the PC interface's node manager for
// the unit-type catalogue.
#include <gtest/gtest.h>

#include "OutputGuiModule.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TnmHIF4.h"

TEST(OutputGui, TheCataloguesExtraInterfaceTypesAreShownWithThePCInterfaceManager) {
  RegisterOutputGui();
  EXPECT_EQ(PCInterfaceNodeManagerClass(), TnmHIF4::StaticClass());
  EXPECT_TRUE(TnmHIF4::StaticClass()->InheritsFrom(TnmKelvoUnit::StaticClass()));
}
