// Choosing a unit type from the catalogue, and reading serial numbers from
// scanned bar codes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "ProjectWorkTestSupport.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "QVA_SerialNumberBarCode.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TfrmSelectUnitNew.h"
#include "QVA_TfrmSoftwareLabel.h"
#include "TCommonEdit.h"

namespace {

// Drives the unit selection dialog over a small catalogue and checks how scanned bar codes become
// serial numbers. SetUp fills the catalogue through AddType and hands it to a new form; the tests
// then set filters on the form and read the grid back through Codes. Tests that need a result
// register a WhenModal callback first, because exec blocks until that callback has closed the
// dialog. Message boxes go to the scripted service, so Messages can compare them by number.
class UnitSelection : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    // Widgets cannot be constructed before the application object, so this has to come before the
    // form is made.
    ProjectWorkApp();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    Installation = dynamic_cast<TKelvoInstallation*>(WorkSpace.Installation);
    // A fatal failure here leaves SetUp at once and the test body is skipped; TearDown still runs,
    // with FForm empty.
    ASSERT_NE(Installation, nullptr);
    Catalog = Installation->GetUnitCatalog();
    // In catalogue order; the families and categories come from the titles.
    AddType("PADM4", "Family=Wired; Category=Keys", "5034NL", "Four key pad");
    AddType("RELAY4", "Family=Wired; Category=Output Units", "5104R", "Four channel relay");
    AddType("AQM4", "Family=Wireless; Category=Keys", "AQ4K", "Wireless four key pad");
    AddType("DIM8", "Family=Wired; Category=Output Units", "5508D", "Eight channel dimmer");
    AddType("AQRT1", "Family=Wireless; Category=Output Units", "AQ1R", "Wireless relay");
    // Its number shares "5034" with PADM4 and its category is used by no other type, so a filter
    // that overlooked the hide flag would show up in both the search and the category
    // expectations.
    AddType("SECRET", "Family=Wired; Category=Sensors HideInCatalog=TRUE", "5034X", "Hidden key pad");
    FForm = std::make_unique<TfrmSelectUnitNew>();
    Form = FForm.get();
    Form->SetMarloCatalog(Catalog);
  }
  void TearDown() override {
    // Destroys the form before the base class tears down and while WorkSpace, the source of its
    // catalogue, still exists. Form dangles from here on.
    FForm.reset();
    TRegistryFolderTest::TearDown();
  }

  // Appends to the catalogue, so the order of the calls fixes the positions the tests use with
  // GetItem: PADM4 is 0, RELAY4 1, AQM4 2, DIM8 3. A type inserted between them shifts those
  // expectations.
  TUnitType* AddType(const char* Code, const char* Title, const char* CatalogNumber, const char* Description) {
    TUnitType* type = Catalog->Units->Add();
    type->UnitCode->SetAsString(Code);
    type->UnitTitle->SetAsString(Title);
    type->CatalogNumber->SetAsString(CatalogNumber);
    type->Description->SetAsString(Description);
    return type;
  }
  // Reads column 1, the unit code, from top to bottom, so comparisons check the order as well as
  // the content. Each row must have an item in that column, as item() returns null for an unset
  // cell.
  std::vector<std::string> Codes() const {
    std::vector<std::string> codes;
    for (int r = 0; r < Form->grdUnits->rowCount(); ++r)
      codes.push_back(Form->grdUnits->item(r, 1)->text().toStdString());
    return codes;
  }
  static std::vector<std::string> Items(const QComboBox* Combo) {
    std::vector<std::string> items;
    for (int i = 0; i < Combo->count(); ++i) items.push_back(Combo->itemText(i).toStdString());
    return items;
  }
  // The text must match exactly: findText gives -1 for an unknown family, and that clears the
  // selection instead of failing the test.
  void ChooseFamily(const char* Family) { Form->cmbFamily->setCurrentIndex(Form->cmbFamily->findText(Family)); }
  // Collects the numbers in the order shown since the test began; nothing is reset between steps.
  std::vector<int> Messages() const {
    std::vector<int> numbers;
    for (const auto& r : dialogs.ErrorDialogs()) numbers.push_back(r.Number);
    return numbers;
  }
  // What the network GUI agent does before it runs the dialog.
  void LimitCount(int32_t Maximum) {
    Form->edtNumberToAdd->SetMaxValue(Maximum);
    Form->edtNumberToAdd->SetValidate(true);
  }

  // Must stay ahead of scope, which is built from it: members are destroyed in reverse order, so
  // the scope ends first.
  TScriptedDialogService dialogs;
  TDialogServiceScope scope{dialogs};
  TMarloWorkSpace WorkSpace;
  TKelvoInstallation* Installation = nullptr;
  TMarloUnitCatalog* Catalog = nullptr;
  // Made once the application object exists.
  std::unique_ptr<TfrmSelectUnitNew> FForm;
  // Not owned; the same object as FForm.
  TfrmSelectUnitNew* Form = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(UnitSelection, OpensOnTheNetworksFamilyWithItsCategoriesAndTypes) {
  struct {
    bool Wireless;
    const char* Family;
    Strings Categories;
    Strings Codes;
  } cases[] = {
      {false, "Wired", {"All Categories", "Keys", "Output Units"}, {"PADM4", "RELAY4", "DIM8"}},
      {true, "Wireless", {"All Categories", "Keys", "Output Units"}, {"AQM4", "AQRT1"}},
  };
  for (const auto& c : cases) {
    // Set before show(), since the family preselected on opening depends on it. The same form is
    // opened twice, so entries left over from the first pass would break the second pass's lists.
    Form->Wireless = c.Wireless;
    Form->show();
    EXPECT_EQ(Items(Form->cmbFamily), (Strings{"All Families", "Wired", "Wireless"}));
    EXPECT_EQ(Form->cmbFamily->currentText().toStdString(), c.Family);
    EXPECT_EQ(Items(Form->cmbCategories), c.Categories) << c.Family;
    EXPECT_EQ(Form->cmbCategories->currentIndex(), 0);
    EXPECT_EQ(Codes(), c.Codes) << c.Family;
    Form->hide();
  }
  // The hidden type brought no category of its own; a category narrows the list.
  Form->Wireless = false;
  Form->show();
  Form->cmbCategories->setCurrentIndex(Form->cmbCategories->findText("Output Units"));
  EXPECT_EQ(Codes(), (Strings{"RELAY4", "DIM8"}));
  // All families list every type the catalogue shows, under no category but all.
  ChooseFamily("All Families");
  EXPECT_EQ(Items(Form->cmbCategories), (Strings{"All Categories"}));
  EXPECT_EQ(Codes(), (Strings{"PADM4", "RELAY4", "AQM4", "DIM8", "AQRT1"}));
}

// Both a wired and a wireless type get a burden, but only the wired row may show it. The channel
// counts appear for both.
TEST_F(UnitSelection, RowsShowTheTypesDataAndWirelessTypesNoElectricalData) {
  Catalog->Units->GetItem(0)->HasBurden->SetAsBoolean(true);
  Catalog->Units->GetItem(0)->InputCount->SetAsInteger(4);
  Catalog->Units->GetItem(2)->HasBurden->SetAsBoolean(true);
  Catalog->Units->GetItem(2)->OutputCount->SetAsInteger(2);
  Form->show();
  ChooseFamily("All Families");
  auto row = [&](int Row) {
    Strings cells;
    for (int c = 0; c < Form->grdUnits->columnCount(); ++c)
      cells.push_back(Form->grdUnits->item(Row, c)->text().toStdString());
    return cells;
  };
  // The expected burden and current texts come from the type itself, so the test does not fix how
  // those values are written.
  TUnitType* pad = Catalog->Units->GetItem(0);
  EXPECT_EQ(row(0), (Strings{"5034NL", "PADM4", "Wired", "Keys", "Four key pad", pad->HasBurden->GetAsString(),
                             pad->CurrentSupplied->GetAsString(), "4", "0"}));
  EXPECT_EQ(row(2), (Strings{"AQ4K", "AQM4", "Wireless", "Keys", "Wireless four key pad", "-", "-", "0", "2"}));
  EXPECT_EQ(Form->UnitTypeAtRow(2), Catalog->Units->GetItem(2));
  EXPECT_EQ(Form->grdUnits->horizontalHeaderItem(8)->text(), "Output Channels");
}

// Words are split at blanks, matched without regard to case, and may be found in different fields.
// For "aq relay", AQRT1 has "aq" in its code and "relay" in its description; AQM4 lacks the second
// word and RELAY4 the first. "relay dimmer" finds nothing because no single type holds both.
TEST_F(UnitSelection, SearchWordsMustEachOccurInNumberCodeOrDescription) {
  Form->show();
  ChooseFamily("All Families");
  struct {
    const char* Search;
    Strings Codes;
  } cases[] = {
      {"key pad", {"PADM4", "AQM4"}},
      {"  KEY   four ", {"PADM4", "AQM4"}},
      {"four relay", {"RELAY4"}},
      {"aq relay", {"AQRT1"}},
      {"5034", {"PADM4"}},  // the hidden type matches too but is never listed
      {"hidden", {}},
      {"relay dimmer", {}},
      {"", {"PADM4", "RELAY4", "AQM4", "DIM8", "AQRT1"}},
  };
  for (const auto& c : cases) {
    Form->edtSearch->setText(c.Search);
    EXPECT_EQ(Codes(), c.Codes) << '"' << c.Search << '"';
  }
  // The family still narrows what the search finds.
  Form->edtSearch->setText("relay");
  // "relay" alone finds RELAY4 and AQRT1; the wired family drops the second.
  ChooseFamily("Wired");
  EXPECT_EQ(Codes(), (Strings{"RELAY4"}));
}

TEST_F(UnitSelection, SeparateSearchEditsEachMatchTheirOwnField) {
  Form->show();
  ChooseFamily("All Families");
  // This text stays in the hidden edit and takes effect again when the combined search is switched
  // back on, which is why the test ends with DIM8 alone.
  Form->edtSearch->setText("dimmer");
  Form->chkCombinedSearch->setChecked(false);
  EXPECT_TRUE(Form->edtSearch->isHidden());
  EXPECT_FALSE(Form->edtCode->isHidden());
  // The combined edit no longer counts.
  EXPECT_EQ(Codes().size(), 5u);
  Form->edtCode->setText("aq");
  EXPECT_EQ(Codes(), (Strings{"AQM4", "AQRT1"}));
  // The separate edits narrow together: "aq" leaves AQM4 and AQRT1, and only the latter is
  // described as a relay.
  Form->edtDescription->setText("RELAY");
  EXPECT_EQ(Codes(), (Strings{"AQRT1"}));
  // "relay" occurs in a description, never in a catalogue number.
  Form->edtCode->clear();
  Form->edtDescription->clear();
  Form->edtCatalog->setText("relay");
  EXPECT_EQ(Codes(), Strings{});
  Form->chkCombinedSearch->setChecked(true);
  EXPECT_FALSE(Form->edtSearch->isHidden());
  EXPECT_TRUE(Form->edtCatalog->isHidden());
  EXPECT_EQ(Codes(), (Strings{"DIM8"}));
}

TEST_F(UnitSelection, OKChecksTheCountThenTakesTheChosenRow) {
  auto* firmware = Catalog->Units->GetItem(1)->FirmwareRevisions;
  firmware->Add()->MinVersion->SetAsString("1.0");
  firmware->Add()->MinVersion->SetAsString("2.0");
  for (int i = 0; i < 2; ++i) firmware->GetItem(i)->UnitType->SetAsString("RELAY4");
  // The second revision is made the default, so an answer of "2.0" cannot come from simply taking
  // the first.
  firmware->GetItem(1)->SetIsDefault(true);
  LimitCount(40);
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    EXPECT_TRUE(form->chkUseDefaultFirmware->isHidden());
    EXPECT_TRUE(form->chkUseDefaultFirmware->isChecked());
    EXPECT_EQ(form->edtNumberToAdd->text(), "1");
    // Grid row 1 of the wired family is RELAY4, which is also catalogue item 1.
    form->grdUnits->selectRow(1);
    // One over the limit: the message appears and the dialog stays open. The following 40 is
    // accepted without a second message.
    form->edtNumberToAdd->setText("41");
    form->btnOK->click();
    EXPECT_TRUE(form->isVisible());
    form->edtNumberToAdd->setText("40");
    form->btnOK->click();
  });
  EXPECT_EQ(Form->exec(), QDialog::Accepted);
  EXPECT_EQ(Messages(), (std::vector<int>{2066}));
  EXPECT_EQ(dialogs.ErrorDialogs()[0].Text, "Cannot add more than 40 units to the network");
  ASSERT_EQ(Form->SelectedUnitType, Catalog->Units->GetItem(1));
  EXPECT_EQ(Form->GetNumberToAdd(), 40);
  // The opener creates the units with the type's default revision.
  EXPECT_EQ(Form->SelectedUnitType->GetDefaultFirmwareRevision(), "2.0");
}

// No row is picked here, so acceptance relies on the dialog opening with one already selected;
// without a row, OK does nothing.
TEST_F(UnitSelection, TheCountLimitOf99HoldsAtItsEdge) {
  LimitCount(99);
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    form->edtNumberToAdd->setText("99");
    form->btnOK->click();
  });
  EXPECT_EQ(Form->exec(), QDialog::Accepted);
  EXPECT_EQ(Messages(), std::vector<int>{});
  EXPECT_EQ(Form->GetNumberToAdd(), 99);
  // Without validation switched on, any count passes.
  TfrmSelectUnitNew unlimited;
  unlimited.SetMarloCatalog(Catalog);
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    form->edtNumberToAdd->setText("75");
    form->btnOK->click();
  });
  EXPECT_EQ(unlimited.exec(), QDialog::Accepted);
  EXPECT_EQ(unlimited.GetNumberToAdd(), 75);
}

// Covers two ways of having no row: a search without hits, and a filled grid whose selection was
// cleared. OK stays silent in both.
TEST_F(UnitSelection, NoRowKeepsOKWaitingAndCancelChoosesNothing) {
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    form->edtSearch->setText("nothing like it");
    form->btnOK->click();
    EXPECT_TRUE(form->isVisible());
    form->edtSearch->clear();
    form->grdUnits->clearSelection();
    form->btnOK->click();
    EXPECT_TRUE(form->isVisible());
    form->btnCancel->click();
  });
  EXPECT_EQ(Form->exec(), QDialog::Rejected);
  EXPECT_EQ(Form->SelectedUnitType, nullptr);
  EXPECT_EQ(Messages(), std::vector<int>{});
}

TEST_F(UnitSelection, ADoubleClickOnARowChoosesIt) {
  WhenModal<TfrmSelectUnitNew>([&](TfrmSelectUnitNew* form) {
    // Row 2 of the wired list is DIM8, catalogue item 3, because the wireless AQM4 is skipped. A
    // row number mistaken for a catalogue position would pick the wrong type.
    form->grdUnits->selectRow(2);
    emit form->grdUnits->cellDoubleClicked(2, 0);
  });
  EXPECT_EQ(Form->exec(), QDialog::Accepted);
  EXPECT_EQ(Form->SelectedUnitType, Catalog->Units->GetItem(3));
}

TEST_F(UnitSelection, ScannedSerialNumbers) {
  const std::string askToScan =
      "To enter the Serial Number using scanner, please locate and scan the barcode pictured below. If the box does "
      "not have this barcode, please enter the Serial Number manually.";
  // The pair 930000000000 and 830000000000 differs only in the first digit, so the leading digits
  // decide there, not the length. The box label has 28 characters, of which the last 12 are the
  // serial number.
  struct {
    const char* Scanned;
    bool Accepted;
    const char* Serial;
  } cases[] = {
      {"9312345678901", false, ""},                          // a catalogue number's bar code
      {"A1B2 C3D4E5F", true, "A1B2C3D4E5F"},                 // the unit's own label, blanks dropped
      {"930000000000", false, ""},                           // begins like a catalogue number
      {"830000000000", true, "830000000000"},
      {"5034NL     12345C00ABCDEF012", true, "C00ABCDEF012"},  // the box label ends in the number
      {"12345678901234567890123456789", false, ""},          // 29 characters and more
      {"12345678", false, ""},                               // no number can be read from it
      {"            ", false, ""},
  };
  for (const auto& c : cases) {
    // The recorded messages add up over the cases, so each case compares against its own starting
    // count.
    const size_t messagesBefore = dialogs.ErrorDialogs().size();
    std::string shownText;
    // A rejected code opens a window that waits for OK, so the callback must be in place before
    // the call below.
    if (!c.Accepted)
      WhenModal<TfrmSoftwareLabel>([&](TfrmSoftwareLabel* form) {
        shownText = form->lblDescription->text().toStdString();
        form->btnOK->click();
      });
    // Starts with text in it, so a rejected code passes only if the function clears the result.
    std::string serial = "left over";
    EXPECT_EQ(IsSerialNumber(c.Scanned, serial), c.Accepted) << c.Scanned;
    EXPECT_EQ(serial, c.Serial) << c.Scanned;
    const auto messages = dialogs.ErrorDialogs();
    if (c.Accepted) {
      // Fatal on purpose: back() below must not be called on an empty list.
      ASSERT_EQ(messages.size(), messagesBefore + 1) << c.Scanned;
      EXPECT_EQ(messages.back().Number, 2150);
      EXPECT_EQ(messages.back().Text, "Serial Number was successfully scanned");
    } else {
      EXPECT_EQ(messages.size(), messagesBefore) << c.Scanned;
      // shownText stays empty if the window never opened, so this also proves that it did.
      EXPECT_EQ(shownText, askToScan) << c.Scanned;
    }
  }
}

TEST_F(UnitSelection, TheWrongBarcodeWindowKeepsItsOwnTextWhenGivenNone) {
  // Filled inside the callback while the window is open, and compared after it has closed.
  std::string title, description;
  WhenModal<TfrmSoftwareLabel>([&](TfrmSoftwareLabel* form) {
    title = form->windowTitle().toStdString();
    description = form->lblDescription->text().toStdString();
    form->btnOK->click();
  });
  ShowWrongBarCodeForm("");
  EXPECT_EQ(title, "Barcode scanning");
  // The comparison is exact, including the two blanks before the second "barcode".
  EXPECT_EQ(description,
            "To add or find a Unit, please locate and scan the barcode pictured below. If the box does not have this  "
            "barcode, please add the new Unit manually.");
}

}  // namespace
