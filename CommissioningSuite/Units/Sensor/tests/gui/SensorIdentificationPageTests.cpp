// The identification page of every sensor dialog as an installer meets it:
// the area combo shows the unit's area group as the server holds it, and a
// new area chosen there is what OK writes to the unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "KeyInputGuiTestSupport.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInputUnit.h"
#include "QVA_TddKelvoUnit.h"
#include "SensorDialogTestSupport.h"
#include "SensorFixtureParameters.h"
#include "TFlashComboBox.h"
#include "UnitDialogTestSupport.h"

namespace {

// One unit of each sensor dialog, every one in the area of group 12.
std::string EverySensorFixture() {
  const size_t project = SensorProjectFixture().size();
  std::string fixture = WithEveryParameter(MultisensorFixture()) + OccupancyFixture().substr(project) +
                        SensorDialogFixture().substr(project);
  const std::string unused = "AreaGroupAddress=255";
  for (size_t at = fixture.find(unused); at != std::string::npos; at = fixture.find(unused, at))
    fixture.replace(at, unused.size(), "AreaGroupAddress=12");
  return fixture;
}

using SensorIdentificationPage = TUnitDialogTest;

}  // namespace

TEST_F(SensorIdentificationPage, TheAreaComboEditsTheUnitsAreaGroup) {
  Open("127.0.33.10", EverySensorFixture());
  struct TCase {
    int Address;
    const char* Type;
  };
  for (const TCase& c : {TCase{20, "DETPILL"}, TCase{30, "DETPIRSS"}, TCase{41, "DETLL"}, TCase{40, "DETTEMP"}}) {
    SCOPED_TRACE(c.Type);
    auto* director = OpenUnit<TddKelvoUnit>(c.Address);
    ASSERT_NE(director, nullptr) << ::testing::PrintToString(Messages());
    TfSkerryBaseGUI* form = director->BaseForm();
    ShowPage(form, form->tsUnitIdentification);
    TFlashComboBox* area = form->IdentificationForm->cmbArea;
    ASSERT_TRUE(area->isVisible());
    EXPECT_EQ(area->currentText().toStdString(), "Porch");
    PickInCombo(area, "Hall");
    QApplication::processEvents();
    auto* unit = dynamic_cast<TKelvoInputUnit*>(Network->Units->UnitByAddress(c.Address));
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetAreaGroup(), nullptr);
    EXPECT_EQ(unit->GetAreaGroup()->GetAddressAsInteger(), 11);
    PressOK(form);
    EXPECT_EQ(amgSkerry()->DirectorByEntityObject(unit), nullptr) << ::testing::PrintToString(Messages());
    EXPECT_EQ(Set("AreaGroupAddress"), "11");
  }
}
