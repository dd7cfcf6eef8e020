// The program's own start-up registrations bring in the wireless family.
#include <gtest/gtest.h>

#include "QVA_TUnitTypeFactory.h"
#include "QVA_UnitFamilies.h"

TEST(WirelessGuiRegistration, TheProgramsRegistrationsKnowTheWirelessTypes) {
  RegisterUnitFamilies();
  EXPECT_GE(UnitTypeFactory().IndexOf("AQTXU"), 0);
}
