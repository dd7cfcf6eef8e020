// The pages the explorer shows for a network and for a server site, made by
// the renderers registered at start-up from small templates in a program
// folder of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTextBrowser>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MainProgramTestSupport.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TInstallationHTMLRenderer.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkHTMLRenderer.h"
#include "QVA_TRendererFactory.h"
#include "QVA_TStream.h"
#include "QVA_TUnitTypeFactory.h"

namespace {

// Checks the HTML pages made by filling placeholders in template files, both by the renderers
// alone and through the main window. The fixture points the program at a folder under the test's
// own root, and a test writes its template there before a page is asked for. One renderer takes
// its values from a network object, the other from the shared preferences. The window tests expand
// the tree level by level, click the network's node and read the viewer's text.
class Pages : public TMainWindowSiteTest {
protected:
  void SetUp() override {
    TMainWindowSiteTest::SetUp();
    Folder = FRoot / "program";
    std::filesystem::create_directories(Folder);
    SetProgramDataFolder(Folder.string());
  }
  // The folder is set by a free function and would outlast the fixture, so it is set again before
  // the base class ends its part.
  void TearDown() override {
    SetProgramDataFolder(std::string());
    TMainWindowSiteTest::TearDown();
  }
  // Binary mode keeps the line end as given, so a \r\n in a page comes from the renderer, not from
  // the file. The temporary stream closes with the statement, so the whole text is written before
  // a renderer opens it.
  void WriteTemplate(const char* Name, const std::string& Text) {
    std::ofstream(Folder / Name, std::ios::binary | std::ios::trunc) << Text;
  }
  // The caller owns the result. This holds only because the factory makes a new object on each
  // call; a shared one would be deleted twice.
  static std::unique_ptr<TRenderer> Renderer(const std::string& Name) {
    return std::unique_ptr<TRenderer>(RendererFactory().GetRenderer(Name));
  }
  std::filesystem::path Folder;
};

}  // namespace

TEST_F(Pages, TheNetworkRendererIsMadeAfreshByItsNameInAnyCaseAndALaterClassNeverReplacesIt) {
  std::unique_ptr<TRenderer> first = Renderer("kelvonetworkhtml");
  std::unique_ptr<TRenderer> second = Renderer("KELVONetworkHTML");
  ASSERT_TRUE(QVAIs<TKelvoNetworkHTMLRenderer>(first.get()));
  // Both objects are alive here, so unequal pointers prove two objects; a freed one could have
  // lent its address to the next.
  EXPECT_NE(first.get(), second.get());
  RendererFactory().RegisterRenderer("KELVONetworkHTML", TInstallationHTMLRenderer::StaticClass());
  EXPECT_TRUE(QVAIs<TKelvoNetworkHTMLRenderer>(Renderer("KelvoNetworkHtml").get()));
}

TEST_F(Pages, ANetworksPlaceholdersAreFilledInAnyCaseWithItsValuesEscaped) {
  TKelvoNetwork* network = NewFlash<TKelvoNetwork>();
  for (int i = 0; i < 3; ++i) network->Units->Add();
  network->Applications->Add()->SetAddressAsInteger(56);
  network->SetStatus("Running");
  TCalculatorResults* results = network->GetCalculatorResults();
  results->ResultString->SetAsString("OK: 2 < 3");
  results->CurrentSupply->SetAsInteger(500);
  results->CurrentConsumption->SetAsInteger(120);
  results->UnitsCalculated->SetAsInteger(3);
  results->UnitsNotCalculated->SetAsInteger(1);
  struct Case {
    const char* Tag;
    double Impedance;
    const char* Template;
    const char* Page;
  };
  // Impedance is shown divided by 1000, so 2500 gives 2.5, and zero or less gives Infinity. In the
  // fourth case the name's angle brackets are escaped and the !NUMBERUNITS! inside it becomes 3,
  // the units added above.
  const Case cases[] = {
      {"Lounge", 2500, "!networkname!: !Impedance!", "Lounge: 2.5"},
      {"Lounge", 0, "!IMPEDANCE!", "Infinity"},
      {"Lounge", -4, "!IMPEDANCE!", "Infinity"},
      // A later placeholder in the name is filled too; markup shows as text.
      {"<b>!NUMBERUNITS!</b>", 1, "!NETWORKNAME!", "&lt;b&gt;3&lt;/b&gt;"},
      {"Lounge", 1,
       "!NUMBERAPPLICATIONS! !NETWORKSTATUS! !CALCULATORRESULT! !CURRENTSUPPLY! !CURRENTCONSUMPTION! "
       "!UNITSCALCULATED! !UNITSNOTCALCULATED!",
       "1 Running OK: 2 &lt; 3 500 120 3 1"},
  };
  for (const Case& c : cases) {
    network->TagName->SetAsString(c.Tag);
    results->Impedance->SetAsFloat(c.Impedance);
    EXPECT_EQ(TKelvoNetworkHTMLRenderer::FillTemplate(c.Template, network), c.Page) << c.Template;
  }
  // The network was made outside any project, so the test frees it; a failed EXPECT does not leave
  // the loop, so this line is still reached.
  network->Free();
}

TEST_F(Pages, SelectingANetworkShowsItsPageAndAnUnreadableTemplateLeavesThePageShown) {
  WriteTemplate("network.htm", "<html><body><p>!NetworkName! holds !NUMBERUNITS! units</p></body></html>\n");
  QTreeWidgetItem* site = OpenSite("127.0.27.20", R"(
project HOME status=loaded
network 254 tag="Local Network" state=ok interface=running itype=Serial iaddr=COM1
unit 12 type=PADM4 fw=1.0 name=KITCHEN tag=Kitchen live=no
unit 20 type=PADM4 fw=1.0 name=HALL tag=Hall live=no
)");
  ASSERT_NE(site, nullptr);
  TfrmSkerryMain* form = director->MainForm();
  Explorer()->ExpandNode(site);
  QTreeWidgetItem* home = Child(site, "Project - HOME");
  ASSERT_NE(home, nullptr);
  Explorer()->ExpandNode(home);
  QTreeWidgetItem* network = Child(home, "Network (254)");
  ASSERT_NE(network, nullptr);
  // The click goes to a point in the viewport, so the node must be scrolled into view first.
  form->TreeView1->scrollToItem(network);
  QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, {}, form->TreeView1->visualItemRect(network).center());
  QApplication::processEvents();
  EXPECT_EQ(form->TreeView1->currentItem(), network);
  EXPECT_TRUE(form->pnlHTML->isVisible());
  EXPECT_EQ(form->HTMLViewer1->toPlainText().trimmed().toStdString(), "Local Network holds 2 units");

  // A template that is there but cannot be read fails the page, which
  // stays as it was.
  std::filesystem::remove(Folder / "network.htm");
  // A folder under the template's name exists yet cannot be opened as a file.
  std::filesystem::create_directory(Folder / "network.htm");
  std::unique_ptr<TRenderer> renderer = Renderer("KELVONetworkHTML");
  auto* page = dynamic_cast<TKelvoNetworkHTMLRenderer*>(renderer.get());
  ASSERT_NE(page, nullptr);
  page->Viewer = form->HTMLViewer1;
  page->FlashObject = Explorer()->NodeManagerOf(network)->GetExplorerObject();
  EXPECT_THROW(page->Render(), EFOpenError);
  EXPECT_EQ(form->HTMLViewer1->toPlainText().trimmed().toStdString(), "Local Network holds 2 units");

  // Without a template the page is empty.
  std::filesystem::remove(Folder / "network.htm");
  EXPECT_EQ(page->GetHTML(), "");
}

TEST_F(Pages, TheIntroductionPageNamesTheDefaultInterfaceAndIsEmptyInBasicMode) {
  WriteTemplate("IntroductionToKelvo.htm", "!comport! !COMPORT!\n");
  const TSkerryPreferences& p = SkerryPreferences();
  p.DefaultCOMPort->SetValue("COM3");
  p.DefaultKNIAddress->SetValue("10.0.0.7");
  struct Case {
    const char* InterfaceType;
    bool Basic;
    const char* Page;
  };
  // Both serial types give HIF/ and the COM port, KNI gives KNI/ and the address. The lower-case
  // !comport! stays as text: this page matches its placeholder by exact case, unlike the
  // network's.
  const Case cases[] = {
      {"SeRiAl", false, "!comport! HIF/COM3\r\n"},
      {"USB serial", false, "!comport! HIF/COM3\r\n"},
      {"KNI", false, "!comport! KNI/10.0.0.7\r\n"},
      {"serial", true, ""},
  };
  for (const Case& c : cases) {
    p.DefaultInterfaceType->SetValue(c.InterfaceType);
    amgSkerry()->BasicMode = c.Basic;
    TInstallationHTMLRenderer page;
    EXPECT_EQ(page.GetHTML(), c.Page) << c.InterfaceType << (c.Basic ? " basic" : "");
  }
  // The last case leaves this shared switch on, so it is put back for later tests.
  amgSkerry()->BasicMode = false;
}

// The network's page counts the applications its branch in the tree lists:
// the unused application (255), which the network holds, is in neither.
TEST_F(Pages, TheNetworkPageCountsTheApplicationsTheTreeLists) {
  WriteTemplate("network.htm", "<html><body><p>!NUMBERAPPLICATIONS!</p></body></html>\n");
  QTreeWidgetItem* site = OpenSite("127.0.52.40", std::string());
  ASSERT_NE(site, nullptr);
  TfrmSkerryMain* form = director->MainForm();
  Explorer()->ExpandNode(site);
  QTreeWidgetItem* home = Child(site, "Project - HOME");
  ASSERT_NE(home, nullptr);
  Explorer()->ExpandNode(home);
  QTreeWidgetItem* network = Child(home, "Network (254)");
  ASSERT_NE(network, nullptr);
  Explorer()->ExpandNode(network);
  QTreeWidgetItem* applications = Child(network, "Applications (");
  ASSERT_NE(applications, nullptr);
  Explorer()->ExpandNode(applications);

  form->TreeView1->scrollToItem(network);
  QTest::mouseClick(form->TreeView1->viewport(), Qt::LeftButton, {}, form->TreeView1->visualItemRect(network).center());
  QApplication::processEvents();
  ASSERT_EQ(form->TreeView1->currentItem(), network);
  auto* model = dynamic_cast<TKelvoNetwork*>(Explorer()->NodeManagerOf(network)->GetExplorerObject());
  ASSERT_NE(model, nullptr);
  // Unless the model holds 255, equal counts would not show that it is left out.
  ASSERT_NE(model->Applications->FindApplicationByAddress(255), nullptr);
  // The expected number is read from the tree, so the test does not depend on how many
  // applications the site has.
  const std::string listed = std::to_string(applications->childCount());
  EXPECT_EQ(form->HTMLViewer1->toPlainText().trimmed().toStdString(), listed);
  EXPECT_EQ(applications->text(0).toStdString(), "Applications (" + listed + ")");
}
