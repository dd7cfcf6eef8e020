// The general input module's model without a server: the unit the program
// makes for "PU_GIM", its ports and elements, an element's group following
// its application, the scaled reading, and the codecs of the unit's
// parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BusModelTestSupport.h"
#include "InputModuleModule.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TPU_GIMMarloAgent.h"
#include "QVA_TScalingLibrary.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// Runs the unit model in memory, without a server: the fixture registers the model, takes a unit
// from the unit type factory and appends it to network 254. The first tests edit ports, elements
// and applications on such a unit and check which objects survive and which are made again. The
// scaled reading goes through a port's setters, while the codec tests call static conversions and
// free functions and so need no fixture.
class InputModuleModel : public busmodel::BusModel {
protected:
  void SetUp() override {
    RegisterInputModuleModel();
    busmodel::BusModel::SetUp();
    Network = AddNetwork(254);
  }
  // EXPECT_NE stands here because gtest's ASSERT macros cannot be used in a function that returns
  // a value. A unit of another class therefore comes back as null after the failure is recorded.
  TPU_GIM* NewUnit() {
    TKELVOUnit* unit = UnitTypeFactory().GetUnit("PU_GIM", "1.0");
    Network->Units->Append(unit);
    unit->SetUnitType("PU_GIM");
    auto* gim = dynamic_cast<TPU_GIM*>(unit);
    EXPECT_NE(gim, nullptr);
    return gim;
  }
  TKELVOApplication* App(int32_t Number) { return Network->Applications->CheckAndCreate(Number); }

  TKelvoNetwork* Network = nullptr;
};

}  // namespace

TEST_F(InputModuleModel, ANewUnitHasFourPortsOfEightElementsAndInitOnlyCompletesThem) {
  TPU_GIM* unit = NewUnit();
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->PartialSave);
  ASSERT_EQ(unit->PU_GIMPorts->GetCount(), PU_GIMPortCount);
  for (int p = 0; p < PU_GIMPortCount; ++p) {
    TPU_GIMPort* port = unit->GetPort(p);
    EXPECT_EQ(port->PU_GIMPortElements->GetCount(), PU_GIMElementCount);
    // The model's own default is 0, not the factory unit's $3F $80 $00 $00, which is 1; that value
    // arrives with a load.
    EXPECT_EQ(port->GetScaleFactorA(), 0);
    EXPECT_EQ(port->GetInputType(), itrDigitalInput);
    EXPECT_EQ(port->GetElement(0)->GetApplication(), nullptr);
    EXPECT_EQ(port->GetElement(0)->GetGroupAddress(), nullptr);
  }
  TPU_GIMPort* first = unit->GetPort(0);
  TPU_GIMPortElement* kept = first->GetElement(2);
  // The higher index goes first: deleting 6 first would leave seven elements, and index 7 would no
  // longer exist.
  first->PU_GIMPortElements->Delete(7);
  first->PU_GIMPortElements->Delete(6);
  unit->PU_GIMPorts->Delete(3);
  unit->init();
  ASSERT_EQ(unit->PU_GIMPorts->GetCount(), PU_GIMPortCount);
  // Compares pointers: init has to fill the gaps and keep the surviving objects, since others may
  // hold references to them.
  EXPECT_EQ(unit->GetPort(0), first);
  EXPECT_EQ(first->PU_GIMPortElements->GetCount(), PU_GIMElementCount);
  EXPECT_EQ(first->GetElement(2), kept);
  EXPECT_EQ(unit->GetPort(3)->PU_GIMPortElements->GetCount(), PU_GIMElementCount);
}

TEST_F(InputModuleModel, AnElementKeepsItsGroupNumberWhenItsApplicationChanges) {
  TPU_GIMPortElement* element = NewUnit()->GetPort(1)->GetElement(3);
  TKELVOApplication* lighting = App(56);
  TKELVOApplication* heating = App(136);

  // No group yet: the new application's group 255, made when missing.
  element->SetApplication(lighting);
  ASSERT_NE(element->GetGroupAddress(), nullptr);
  EXPECT_EQ(element->GetGroupAddress()->GetAddressAsInteger(), 255);
  EXPECT_EQ(element->GetGroupAddress()->GetApplication(), lighting);

  element->SetGroupAddress(lighting->Groups->FindOrCreateGroupByAddress(5));
  // Shows that heating lacks group 5 beforehand, so the group found below was made by the change
  // of application.
  EXPECT_FALSE(heating->Groups->GroupAddressExists(5));
  element->SetApplication(heating);
  ASSERT_NE(element->GetGroupAddress(), nullptr);
  EXPECT_EQ(element->GetGroupAddress()->GetAddressAsInteger(), 5);
  EXPECT_EQ(element->GetGroupAddress()->GetApplication(), heating);

  element->SetApplication(nullptr);
  EXPECT_EQ(element->GetGroupAddress(), nullptr);
}

TEST_F(InputModuleModel, TheScaledReadingRoundsHalvesToTheEvenNeighbour) {
  TPU_GIMPort* port = NewUnit()->GetPort(0);
  struct TCase {
    double A, B;
    int32_t Raw;
    int64_t Scaled;
  };
  // Scaled is Raw * A + B, rounded: 2.5 gives 2 and 7.5 gives 8, where rounding halves up would
  // give 3 and 8. Likewise -0.5 gives 0, and 2 * 1 + 0.5 gives 2.
  for (const TCase& c : std::vector<TCase>{{2.5, 0, 1, 2}, {2.5, 0, 3, 8}, {0.5, 10, 200, 110}, {1, -0.5, 0, 0},
                                           {1, 0.5, 2, 2}, {1000000, 0, 255, 255000000}}) {
    port->SetScaleFactorA(c.A);
    port->SetScaleFactorB(c.B);
    port->SetAmbientInputSignal(c.Raw);
    EXPECT_EQ(port->GetAmbientInputSignalScaled(), c.Scaled) << c.A << " " << c.Raw << " " << c.B;
  }
}

TEST(InputModuleCodecs, ServerFormsOfThePortValues) {
  // Broadcast rate: tenths of a second in two bytes, $FF $FF when never programmed.
  EXPECT_EQ(TPU_GIMMarloAgent::CalcDeltaT(0xFF, 0xFF), 30);
  // $01 $2C is high byte first: 1 * 256 + 44 = 300 tenths, so 30 seconds.
  EXPECT_EQ(TPU_GIMMarloAgent::CalcDeltaT(0x01, 0x2C), 30);
  EXPECT_EQ(TPU_GIMMarloAgent::CalcDeltaT(0x00, 0x1E), 3);
  EXPECT_EQ(TPU_GIMMarloAgent::DeltaTToIntArray(30), "$01 $2C");
  // 1024 seconds are 10240 tenths, 40 * 256 + 0, hence $28 $00.
  EXPECT_EQ(TPU_GIMMarloAgent::DeltaTToIntArray(1024), "$28 $00");
  // Measurement units: 0 to 39 are their own identifiers.
  struct TUnitCase {
    int32_t Identifier, Ordinal, SavedAs;
  };
  // Ordinals 40 and 41 stand for identifiers 254 and 255. An unknown identifier such as 100, or 40
  // itself, falls back to ordinal 40 and so is saved as 254.
  for (const TUnitCase& c : std::vector<TUnitCase>{{0, 0, 0}, {39, 39, 39}, {254, 40, 254}, {255, 41, 255},
                                                   {100, 40, 254}, {40, 40, 254}}) {
    EXPECT_EQ(UnitIDToUnitIndex(c.Identifier), c.Ordinal) << c.Identifier;
    EXPECT_EQ(UnitIndexToUnitID(UnitIDToUnitIndex(c.Identifier)), c.SavedAs) << c.Identifier;
  }
  EXPECT_EQ(UnitIndexToUnitID(77), 254);
  EXPECT_EQ(MeasurementUnitListText(utgLitresPerHour), "Litres per hour");
  EXPECT_EQ(MeasurementUnitListText(utgNONE), "No units");
  // The lookup table always travels as 128 items a half.
  EXPECT_EQ(CopyIntArray("1, 2 \"3\"", 0, 4), "1 2 3 $FF $FF");
  EXPECT_EQ(CopyIntArray("", 126, 127), "$FF $FF");
}
