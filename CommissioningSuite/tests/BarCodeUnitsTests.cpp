// Scanning bar codes in the main window (F10 on a units node), against the
// simulator: a configuration code adds the unit it names to the network's
// database units, or opens the one that already has its serial number; a
// serial number alone opens its unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <optional>
#include <string>
#include <vector>

#include "MainProgramTestSupport.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmGetTagName.h"
#include "QVA_TnmKelvoUnit.h"
#include "QVA_TnmUnits.h"
#include "QVA_UnitViewSeams.h"
#include "TfrmBarcode.h"

namespace {

// The serial number 34.56 on the label of a unit of catalogue number AB12.
const std::string NewUnitCode = "AB12-XY,Z   0000000000340056";
// The code of the unit already at address 12.
const std::string KitchenCode = "AB12        0000000000120012";

// More is appended after the line of network 253, so unit lines passed in it belong to the Garden
// Network. Network 254 holds one unit, at address 12, which leaves 2 free for the first unit a
// test adds.
std::string Fixture(const std::string& More = std::string()) {
  return "catalogue PADM4 spec=padm4.spec groups=12 family=KeyInput "
         "category=\"Input Units;HideInCatalog=true\" catalog=AB12 description=\"Key input unit\"\n"
         "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=running itype=Serial iaddr=COM1\n"
         "application 56 tag=Lighting\n"
         "group 1 tag=Kitchen\n"
         "group 255 tag=\"<Unused>\"\n"
         "unit 12 type=PADM4 fw=1.0 serial=12.12 name=KITCHEN tag=Kitchen\n"
         "param Application=56 255\n"
         "param Project=HOME\n"
         "network 253 tag=\"Garden Network\" state=ok interface=closed itype=Serial iaddr=COM3\n" +
         More;
}

// Counts and rejects every dialog of class T shown while it lives.
template <class T>
class TRejectEvery {
public:
  // A modal dialog holds up the test's own code but still runs an event loop, so the timer fires
  // inside it and can close it. A dialog the test does not expect then shows up as a Count above
  // zero instead of hanging the run.
  TRejectEvery() {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      // The cast leaves alone a modal window of another class, such as the bar-code window that
      // the scan itself opens.
      if (auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget())) {
        ++Count;
        dialog->reject();
      }
    });
    FTimer.start();
  }
  int Count = 0;

private:
  QTimer FTimer;
};

// The dots are dropped, not used to pad each part: "1.2.3" becomes 123 and is filled with zeros on
// the left to twelve digits. Longer input keeps its first twelve digits, so the 3 and 4 at the end
// of the third row are lost.
TEST(BarCodes, SerialNumbersAreComparedInGroupsOfFour) {
  struct {
    const char* Scan;
    const char* Compared;
  } cases[] = {{"1.234", "0000 0000 1234"},
               {"000123456789", "0001 2345 6789"},
               {"12345678901234", "1234 5678 9012"},
               {"1.2.3", "0000 0000 0123"}};
  for (const auto& c : cases) EXPECT_EQ(TddSkerry::ComparableSerialNumber(c.Scan), c.Compared) << c.Scan;
}

// In each row the catalogue number ends at the first dash, comma or space after any leading
// spaces, and the serial number is what follows the first sixteen characters, trimmed. Leading
// spaces count towards the sixteen: "  K5012     ABCD1" leaves just "1". The key-code comma takes
// two bytes but counts as one character.
TEST(BarCodes, AConfigurationCodeSplitsIntoCatalogueAndSerialNumber) {
  struct {
    std::string Code;
    const char* Catalog;
    const char* Serial;
  } cases[] = {{"AB12-XY,Z   0000000000340056", "AB12", "000000340056"},
               {"AB12,Z-Q   xxxx 0000001234 ", "AB12", "0000001234"},
               // A comma typed through its key code.
               {"5000PM\xC2\xBCX    xxxx000000001234", "5000PM", "000000001234"},
               {"  K5012     ABCD1", "K5012", "1"}};
  for (const auto& c : cases) {
    std::string catalog, serial;
    TddSkerry::SplitConfigurationCode(c.Code, catalog, serial);
    EXPECT_EQ(catalog, c.Catalog) << c.Code;
    EXPECT_EQ(serial, c.Serial) << c.Code;
  }
}

class BarCodeUnits : public TMainWindowSiteTest {
protected:
  // The seams and the preference outlive a single test, so their values are saved before they are
  // changed and TearDown puts them back.
  void SetUp() override {
    TMainWindowSiteTest::SetUp();
    FSavedSeams = UnitViewSeams();
    // The physical units view is other work; it is left out here.
    UnitViewSeams().MakePhysicalUnitsView = nullptr;
    FSavedAutoInvoke = SkerryPreferences().AutoInvokeDatabaseUnitDialog->Value;
    SkerryPreferences().AutoInvokeDatabaseUnitDialog->Value = false;
  }
  void TearDown() override {
    SkerryPreferences().AutoInvokeDatabaseUnitDialog->Value = FSavedAutoInvoke;
    UnitViewSeams() = FSavedSeams;
    TMainWindowSiteTest::TearDown();
  }
  // Network is null when the units node could not be opened, so a test must assert the result
  // before it uses Network.
  TnmUnits* Open(const std::string& Address, const std::string& Text = Fixture()) {
    TnmUnits* units = OpenUnitsNode(Address, Text);
    Network = units ? units->GetNetwork() : nullptr;
    return units;
  }
  // A scan typed into the bar-code window that F10 opens.
  void Scan(const std::string& Code) {
    // The handler has to be in place before F10 is pressed, because the modal window holds up the
    // lines after the key click. It types the code and presses no button. A test that expects the
    // tag name dialog must likewise set its handler before calling Scan.
    WhenModal<TfrmBarcode>([Code](TfrmBarcode* window) { QTest::keyClicks(window->Edit1, QString::fromStdString(Code)); });
    QTreeWidget* tree = director->MainForm()->TreeView1;
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_F10);
    QApplication::processEvents();
  }
  std::vector<std::string> ListedAddresses() {
    std::vector<std::string> out;
    QTreeWidget* list = director->MainForm()->lsvMain;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out.push_back(list->topLevelItem(i)->text(2).toStdString());
    return out;
  }
  // Counts over all the commands the simulator still holds, those of opening the node included,
  // not just those of the last scan. Each search starts one past the last hit, so no command is
  // counted twice.
  int Count(const std::string& Pattern) {
    int n = 0;
    const auto commands = sim->ReceivedCommands();
    for (int at = IndexOf(commands, Pattern); at >= 0; at = IndexOf(commands, Pattern, at + 1)) ++n;
    return n;
  }

  TKelvoNetwork* Network = nullptr;

private:
  TUnitViewSeams FSavedSeams;
  bool FSavedAutoInvoke = false;
};

TEST_F(BarCodeUnits, AConfigurationCodeAddsItsUnitAtTheNextFreeAddressUnderTheTagNameGiven) {
  ASSERT_NE(Open("127.0.13.20"), nullptr);
  std::string typeShown, catalogShown, addressShown;
  // The texts are copied out before OK is clicked, while the form is still open; the checks on
  // them run after Scan has returned.
  WhenModal<TfrmGetTagName>([&](TfrmGetTagName* form) {
    typeShown = form->edtTypeCode->text().toStdString();
    catalogShown = form->edtCatalogNumber->text().toStdString();
    addressShown = form->cmbAddress->currentText().toStdString();
    form->edtTagName->setText("Porch");
    form->btnOK->click();
  });
  Scan(NewUnitCode);
  EXPECT_EQ(typeShown, "PADM4");
  EXPECT_EQ(catalogShown, "AB12");
  EXPECT_EQ(addressShown, "2");
  TKELVOUnit* added = Network->Units->UnitByAddress(2);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->TagName->GetAsString(), "Porch");
  EXPECT_EQ(added->GetUnitName(), "NEWUNIT");
  // The code ends in 00340056, which is shown as the groups 0034 and 0056 but stored on the server
  // as 34.56, without the leading zeros.
  EXPECT_EQ(added->DisplayableSerialNumber(), "0000 0034 0056");
  EXPECT_EQ(sim->DbValue("//HOME/254/p/2", "TagName"), std::optional<std::string>("Porch"));
  EXPECT_EQ(sim->DbValue("//HOME/254/p/2", "SerialNumber"), std::optional<std::string>("34.56"));
  EXPECT_EQ(sim->DbValue("//HOME/254/p/2", "CatalogNumber"), std::optional<std::string>("AB12"));
  EXPECT_GE(Count("^project save HOME"), 1) << Joined(sim->ReceivedCommands());
  // The new unit's row is listed and selected.
  EXPECT_EQ(ListedAddresses().size(), 2u);
  QTreeWidgetItem* current = director->MainForm()->lsvMain->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(director->Explorer->NodeManagerOf(current)->GetExplorerObject(), added);
  EXPECT_TRUE(dialogs.ErrorDialogs().empty());

  // The same label again opens that unit instead of adding a second one.
  const int units = Network->Units->GetCount();
  // No handler waits for a tag name dialog this time, since the serial number is now found on the
  // unit at address 2.
  Scan(NewUnitCode);
  EXPECT_EQ(Network->Units->GetCount(), units);
}

TEST_F(BarCodeUnits, ScansThatAddNothing) {
  // Messages lists the numbers of the error dialogs a scan must show, in order; an empty list
  // means that it shows none.
  struct {
    const char* Address;
    std::string Code;
    bool CancelTagName;
    std::vector<int> Messages;
  } cases[] = {
      {"127.0.13.21", "ZZ99        0000000000340056", false, {2099}},
      // The tag name dialog cancelled: nothing is written, nothing is said.
      {"127.0.13.22", NewUnitCode, true, {}},
      {"127.0.13.23", "000000009999", false, {2096}},
      // Thirty characters starting with "0": a configuration code first,
      // then a serial number.
      {"127.0.13.26", "0Z99        000000000034005600", false, {2099, 2096}},
      // The unit with that serial number is on the other network.
      {"127.0.13.27", "000000770077", false, {2101}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Address);
    // Unit 7 goes to network 253 while network 254 is the one opened. Its serial 77.77 is what the
    // last row scans as 000000770077.
    ASSERT_NE(Open(c.Address, Fixture("unit 7 type=PADM4 fw=1.0 serial=77.77 tag=Shed\n")), nullptr);
    if (c.CancelTagName) WhenModal<TfrmGetTagName>([](TfrmGetTagName* form) { form->btnCancel->click(); });
    // The recorded dialogs add up over the rows, so each row compares just those that came after
    // this point.
    const size_t shownBefore = dialogs.ErrorDialogs().size();
    const int before = Network->Units->GetCount();
    Scan(c.Code);
    EXPECT_EQ(Network->Units->GetCount(), before);
    EXPECT_EQ(Count("^dbadd"), 0) << Joined(sim->ReceivedCommands());
    std::vector<int> shown;
    const auto all = dialogs.ErrorDialogs();
    for (size_t i = shownBefore; i < all.size(); ++i) shown.push_back(all[i].Number);
    EXPECT_EQ(shown, c.Messages);
    // Each row opens its own site, so the program's side is taken down before its simulator is
    // stopped. Network is set again by the next Open.
    director.reset();
    sim->Stop();
  }
}

// The watcher is created before the scan, so a tag name dialog would be rejected and counted. The
// unit count staying at 1 shows that the row selected is the existing unit and not a copy.
TEST_F(BarCodeUnits, TheCodeOfAUnitAlreadyThereSelectsItsRow) {
  ASSERT_NE(Open("127.0.13.28"), nullptr);
  TKELVOUnit* kitchen = Network->Units->UnitByAddress(12);
  TRejectEvery<TfrmGetTagName> tagName;
  Scan(KitchenCode);
  QTreeWidgetItem* current = director->MainForm()->lsvMain->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(director->Explorer->NodeManagerOf(current)->GetExplorerObject(), kitchen);
  EXPECT_EQ(tagName.Count, 0);
  EXPECT_EQ(Network->Units->GetCount(), 1);
  for (const auto& d : dialogs.ErrorDialogs()) EXPECT_NE(d.Number, 2101);
}

TEST_F(BarCodeUnits, WithEveryAddressTakenNoTagNameIsAsked) {
  std::string more;
  // Together with the unit at 12 this fills 2 to 255. Addresses 0 and 1 stay without a unit, yet
  // the message must still say that all are in use.
  for (int a = 2; a <= 255; ++a)
    if (a != 12) more += "unit " + std::to_string(a) + " type=PADM4 fw=1.0 live=no\n";
  // The full network comes first in the project.
  std::string text = Fixture();
  const size_t garden = text.find("network 253");
  // A unit line belongs to the network above it, so the extra units are put in just before network
  // 253 to land on 254.
  text = text.substr(0, garden) + more + text.substr(garden);
  ASSERT_NE(Open("127.0.13.24", text), nullptr);
  TRejectEvery<TfrmGetTagName> tagName;
  Scan(NewUnitCode);
  // The list must be known to hold something before back() is called on it, hence an assertion
  // that ends the test.
  ASSERT_FALSE(dialogs.ErrorDialogs().empty());
  EXPECT_EQ(dialogs.ErrorDialogs().back().Number, 2271);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Cannot create a new Unit.  All available addresses are in use.");
  EXPECT_EQ(tagName.Count, 0);
}

TEST_F(BarCodeUnits, AUnitSelectedInTheTreeSendsTheNewUnitToItsUnitsNode) {
  TnmUnits* units = Open("127.0.13.25");
  ASSERT_NE(units, nullptr);
  // A unit node below the units node, as the explorer shows it.
  QTreeWidgetItem* unitsNode = units->Node;
  auto* unitNode = new TnmKelvoUnit();
  director->Explorer->AddNode(unitsNode, Network->Units->UnitByAddress(12), unitNode);
  // The selection starts on the unit's own node, one level below the units node, and the scan must
  // move it up to the units node.
  director->Explorer->SelectNode(unitNode->Node);
  WhenModal<TfrmGetTagName>([](TfrmGetTagName* form) { form->btnOK->click(); });
  // The code is handed straight to the director, without F10 and the bar-code window, so the
  // tree's selection is the one made above.
  director->ProcessBarCode(NewUnitCode);
  EXPECT_EQ(director->MainForm()->TreeView1->currentItem(), unitsNode);
  EXPECT_NE(Network->Units->UnitByAddress(2), nullptr);
}

}  // namespace
