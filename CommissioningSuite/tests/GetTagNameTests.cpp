// The tag name and address of a unit added by hand: only addresses no other
// unit of the network holds are offered, and only OK changes the unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <memory>

#include "ProjectWorkTestSupport.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TfrmGetTagName.h"

namespace {

// Runs the tag name form on a small network built in memory, with units at addresses 2 and 3 and a
// further unit at 12 that the network doesn't hold. SetUp gives the form the unit and the
// network's units, then shows it; the tests work its controls and compare the unit afterwards.
// Address and unit address are separate values on a unit, so both are set and both are checked.
// The form is dropped before the unit it was given.
class GetTagName : public ::testing::Test {
protected:
  void SetUp() override {
    ProjectWorkApp();
    auto* installation = dynamic_cast<TKelvoInstallation*>(WorkSpace.Installation);
    ASSERT_NE(installation, nullptr);
    Network = installation->Projects->Add()->Networks->Add(254);
    for (int32_t address : {2, 3}) {
      TKELVOUnit* unit = Network->Units->Add();
      unit->SetAddressAsInteger(address);
      unit->SetUnitAddress(address);
    }
    // A new unit, not yet among the network's units.
    Unit = NewFlash<TKELVOUnit>(&WorkSpace);
    Unit->SetUnitType("PADM4");
    Unit->CatalogNumber->SetAsString("5034NL");
    Unit->SetAddressAsInteger(12);
    Unit->SetUnitAddress(12);
    Form = std::make_unique<TfrmGetTagName>();
    // The unit and the list of taken addresses are handed over before show(), because the offered
    // addresses must be right once the form is up.
    Form->SetKelvoUnit(Unit);
    Form->SetUnits(Network->Units);
    Form->show();
  }
  void TearDown() override {
    Form.reset();
    // The fixture frees the unit itself since no network owns it; the null check covers a SetUp
    // that ended at its assertion.
    if (Unit) Unit->Free();
  }
  std::vector<std::string> Offered() const {
    std::vector<std::string> items;
    for (int i = 0; i < Form->cmbAddress->count(); ++i) items.push_back(Form->cmbAddress->itemText(i).toStdString());
    return items;
  }

  // Declared first and so destroyed last, after the members below that depend on it.
  TMarloWorkSpace WorkSpace;
  TKelvoNetwork* Network = nullptr;
  TKELVOUnit* Unit = nullptr;
  std::unique_ptr<TfrmGetTagName> Form;
};

}  // namespace

TEST_F(GetTagName, OffersTheFreeAddressesAndShowsTheUnit) {
  const auto offered = Offered();
  // 4 to 254 makes 254 - 4 + 1 = 251 entries. The unit's own 12 is among them, since the unit
  // isn't in the network's list.
  ASSERT_EQ(offered.size(), 251u);
  EXPECT_EQ(offered.front(), "4");
  EXPECT_EQ(offered.back(), "254");
  EXPECT_EQ(Form->cmbAddress->currentText(), "12");
  // Reading the text back through the index shows that 12 is a chosen entry of the list and not
  // just text in the box.
  EXPECT_EQ(Form->cmbAddress->itemText(Form->cmbAddress->currentIndex()), "12");
  EXPECT_EQ(Form->edtTypeCode->text(), "PADM4");
  EXPECT_EQ(Form->edtCatalogNumber->text(), "5034NL");
  EXPECT_TRUE(Form->edtTypeCode->isReadOnly());
  EXPECT_TRUE(Form->edtCatalogNumber->isReadOnly());
  EXPECT_EQ(Form->focusWidget(), Form->edtTagName);
  EXPECT_EQ(Form->windowTitle(), "Tag Name");
}

TEST_F(GetTagName, OKWritesTagNameAddressAndUnitAddress) {
  QTest::keyClicks(Form->edtTagName, "HALLWAY");
  Form->cmbAddress->setCurrentIndex(Form->cmbAddress->findText("40"));
  Form->btnOK->click();

  EXPECT_EQ(Form->result(), QDialog::Accepted);
  EXPECT_EQ(Unit->TagName->GetAsString(), "HALLWAY");
  EXPECT_EQ(Unit->Address->GetAsString(), "40");
  EXPECT_EQ(Unit->GetAddressAsInteger(), 40);
  EXPECT_EQ(Unit->GetUnitAddress(), 40);
}

TEST_F(GetTagName, CancelLeavesTheUnitAsItWas) {
  QTest::keyClicks(Form->edtTagName, "HALLWAY");
  Form->cmbAddress->setCurrentIndex(Form->cmbAddress->findText("40"));
  Form->btnCancel->click();

  EXPECT_EQ(Form->result(), QDialog::Rejected);
  // The typed name and the chosen 40 lived only in the form, so the unit keeps its empty name and
  // both its addresses.
  EXPECT_EQ(Unit->TagName->GetAsString(), "");
  EXPECT_EQ(Unit->GetAddressAsInteger(), 12);
  EXPECT_EQ(Unit->GetUnitAddress(), 12);
}

TEST_F(GetTagName, AnAddressTakenMeanwhileIsNotOfferedAndOKWaitsForAChoice) {
  Form->hide();
  TKELVOUnit* other = Network->Units->Add();
  // Only the address is set on the other unit, not its unit address; that alone must be enough to
  // take 12 out of the list.
  other->SetAddressAsInteger(12);
  Form->show();

  const auto offered = Offered();
  EXPECT_EQ(std::find(offered.begin(), offered.end(), "12"), offered.end());
  // With its own address gone the unit has no entry to stand on, and the form doesn't pick another
  // for the user.
  EXPECT_EQ(Form->cmbAddress->currentIndex(), -1);
  Form->btnOK->click();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Unit->GetUnitAddress(), 12);

  // Entry 0 is 4, the lowest address offered while 2 and 3 are taken, so OK now closes the form
  // and writes 4.
  Form->cmbAddress->setCurrentIndex(0);
  Form->btnOK->click();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Unit->GetUnitAddress(), 4);
}
