// The "Topology" node of a project: the map drawn from the project's
// networks and bridges, what selecting and double-clicking its lines and
// bridges offers, the projects too large for the map, and printing and
// copying the map.
#include <gtest/gtest.h>

#include <QPainterPathStroker>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainterPathStroker>
#include <QPrinter>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>

#include "MainProgramTestSupport.h"
#include "ProjectWorkTestSupport.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TTopologyExpressFlowChart.h"
#include "QVA_TddSkerry.h"
#include "QVA_TddTopologyMap.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TfrmTopologyMap.h"
#include "QVA_TnmInstallation.h"
#include "QVA_TnmTopology.h"

namespace fs = std::filesystem;

namespace {

// HOME: 254 on COM1 with the near side of a bridge at 253; 253 behind it
// with the far side at 254 and a wireless gateway whose far network is not
// in the project; 250 on an Etherlite interface that no bridge reaches.
std::string HomeFixture() {
  return "project HOME status=loaded\n"
         "network 254 tag=\"Local Network\" state=ok interface=closed itype=Serial iaddr=COM1\n"
         "unit 12 type=PADM4 fw=1.4.92 serial=12345.6789 name=KITCHEN tag=Kitchen\n"
         "unit 253 type=LNKR2N fw=1.0.0 serial=100.1 name=BRIDGE tag=Bridge\n"
         "network 253 tag=\"Garden\" state=ok interface=closed itype=Bridge iaddr=254/p/253\n"
         "unit 254 type=LNKR2F fw=1.0.0 serial=100.2 name=FAR tag=Far\n"
         "unit 40 type=AIRGWYN fw=1.0.0 serial=100.3 name=AIR tag=Air\n"
         "network 250 tag=\"Lost\" state=ok interface=closed itype=Etherlite iaddr=10.0.0.9\n";
}

class TopologyMap : public TProjectWorkTest {
protected:
  void SetUp() override {
    TProjectWorkTest::SetUp();
    TMainThread::Instance().BindToCurrentThread();
    RegisterMainProgramModules();
    qva = std::make_unique<TQVA>();
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    TddSkerry::SiteNodeHooks() = InstallationSiteNodeHooks();
    director = std::make_unique<TddSkerry>();
    director->CommandLine = {"prjSkerry"};
    director->SetEvents();
    director->MainForm()->resize(1000, 700);
    director->MainForm()->show();
    FSavedPrinterSetup = TddTopologyMap::PrinterSetup();
  }
  void TearDown() override {
    TddTopologyMap::PrinterSetup() = FSavedPrinterSetup;
    director.reset();
    qva.reset();
    TProjectWorkTest::TearDown();
  }

  // Opens HOME on a site of the simulator at Address and focuses its
  // "Topology" node as a user would.
  void OpenTopology(const std::string& Address, const std::string& Fixture) {
    StartSim(Address, Fixture);
    director->LocalSite->HostName->SetAsString("");
    director->LocalSite->IPAddress->SetAsString(Address);
    QTreeWidgetItem* site = director->AddSiteToTree(director->LocalSite);
    ASSERT_NE(site, nullptr);
    Explorer()->ExpandNode(site);
    ASSERT_GT(site->childCount(), 0);
    Project = site->child(0);
    Explorer()->SelectNode(Project);
    Explorer()->ExpandNode(Project);
    for (int i = 0; i < Project->childCount(); ++i)
      if (Project->child(i)->text(0) == "Topology") Topology = Project->child(i);
    ASSERT_NE(Topology, nullptr);
    Explorer()->SelectNode(Topology);
    Node = dynamic_cast<TnmTopology*>(Explorer()->NodeManagerOf(Topology));
    ASSERT_NE(Node, nullptr);
    Map = Node->GetMap();
    ASSERT_NE(Map, nullptr);
    Chart = Map->GetTopologyMapForm()->FlowChart1;
  }

  TExplorerManager* Explorer() { return director->Explorer.get(); }
  QMenu* Popup() { return director->MainForm()->PopupMenu2; }
  QAction* PopupEntry(const QString& Caption) {
    for (QAction* a : Popup()->actions())
      if (a->text() == Caption) return a;
    return nullptr;
  }
  bool ToolbarHas(const QString& Caption) {
    for (QAction* a : director->MainForm()->tbContext->actions())
      if (a->text() == Caption) return true;
    return false;
  }
  TFlowObject* ObjectAtCell(int Column, int Row) {
    return Chart->ObjectAt(TTopologyExpressFlowChart::CellPosition(Column, Row));
  }
  TFlowConnection* Line(TFlowObject* From, TFlowObject* To) {
    for (TFlowConnection* c : Chart->Connections)
      if (!c->Invisible && !c->Owner && c->Source == From && c->Target == To) return c;
    return nullptr;
  }
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (TFlowConnection* c : Chart->Connections)
      if (c->Invisible && !c->Text.isEmpty()) texts.push_back(c->Text.toStdString());
    return texts;
  }
  bool HasText(const std::string& Text) {
    const auto t = Texts();
    return std::find(t.begin(), t.end(), Text) != t.end();
  }
  // A user's click (or double click) at a point of the drawing.
  void ClickAt(const QPointF& ScenePos, bool Double = false) {
    const QPoint at = Chart->mapFromScene(ScenePos);
    if (Double)
      QTest::mouseDClick(Chart->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    else
      QTest::mouseClick(Chart->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

  std::unique_ptr<TQVA> qva;
  std::unique_ptr<TddSkerry> director;
  QTreeWidgetItem* Project = nullptr;
  QTreeWidgetItem* Topology = nullptr;
  TnmTopology* Node = nullptr;
  TddTopologyMap* Map = nullptr;
  TFlowChart* Chart = nullptr;

private:
  TddTopologyMap::TPrinterSetup FSavedPrinterSetup;
};

}  // namespace

TEST_F(TopologyMap, TheTopologyNodeShowsTheProjectsBridgesAndUnreachedNetworks) {
  OpenTopology("127.0.13.128", HomeFixture());
  EXPECT_EQ(Topology->childCount(), 0);
  EXPECT_EQ(Topology->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  EXPECT_EQ(director->MainForm()->lblHeading->text(), "Topology");
  // The map stands in the explorer's right-hand panel, not in a window of
  // its own.
  EXPECT_TRUE(Map->GetTopologyMapForm()->isVisible());
  EXPECT_FALSE(Map->GetTopologyMapForm()->isWindow());
  EXPECT_TRUE(director->MainForm()->pnlDetail->isAncestorOf(Map->GetTopologyMapForm()));
  EXPECT_FALSE(director->MainForm()->lsvMain->isVisible());

  // Interface at cell (0, 0), the bridge at (2, 0), the wireless gateway
  // below it at (2, 1); cell (c, r) lies at (c * 60 + 10, r * 80 + 20).
  TFlowObject* hif = ObjectAtCell(0, 0);
  TFlowObject* bridge = ObjectAtCell(2, 0);
  TFlowObject* gateway = ObjectAtCell(4, 0);
  ASSERT_NE(hif, nullptr);
  ASSERT_NE(bridge, nullptr);
  ASSERT_NE(gateway, nullptr);
  EXPECT_EQ(hif->Bounds(), QRectF(10, 20, 40, 40));
  EXPECT_EQ(hif->Text, "  HIF");
  EXPECT_EQ(bridge->Bounds(), QRectF(130, 20, 60, 36));
  EXPECT_EQ(bridge->Text, " 253\n       254");
  EXPECT_EQ(gateway->Text, " 40\n       253");
  EXPECT_EQ(gateway->ShapeColour, QColor(Qt::blue));
  EXPECT_EQ(bridge->ShapeColour, QColor(Qt::black));

  // 254 runs from the interface to the bridge, 253 on to the gateway, whose
  // far network is not in the project: the gateway leads nowhere.
  TFlowConnection* local = Line(hif, bridge);
  ASSERT_NE(local, nullptr);
  EXPECT_EQ(local->Colour, NetworkLineColour());
  EXPECT_EQ(local->Element->Address, "254");
  ASSERT_NE(Line(bridge, gateway), nullptr);
  EXPECT_EQ(Line(bridge, gateway)->Element->Address, "253");
  EXPECT_EQ(Line(gateway, nullptr), nullptr);
  EXPECT_TRUE(HasText("addr=254"));
  EXPECT_TRUE(HasText("Local"));
  EXPECT_TRUE(HasText("Network"));
  EXPECT_TRUE(HasText("Garden"));
  EXPECT_TRUE(HasText(" Warning: Network \"Lost\" is not accessible"));
  EXPECT_TRUE(Messages().empty());

  // Leaving the node gives the panel back to the list; coming back shows
  // the same map again, drawn afresh.
  Explorer()->SelectNode(Project);
  EXPECT_FALSE(Map->GetTopologyMapForm()->isVisible());
  EXPECT_TRUE(director->MainForm()->lsvMain->isVisible());
  Explorer()->SelectNode(Topology);
  EXPECT_EQ(Node->GetMap(), Map);
  EXPECT_TRUE(Map->GetTopologyMapForm()->isVisible());
  EXPECT_FALSE(director->MainForm()->lsvMain->isVisible());
  EXPECT_EQ(director->MainForm()->lblHeading->text(), "Topology");
  EXPECT_EQ(Chart->Objects.size(), 3u);
  ASSERT_NE(ObjectAtCell(2, 0), nullptr);

  // The zoom track bar zooms the chart.
  Map->GetTopologyMapForm()->trbZoom->setValue(150);
  EXPECT_DOUBLE_EQ(Chart->transform().m11(), 1.5);
}

TEST_F(TopologyMap, ANetworkAloneIsAnArrowWithItsNameAndAddress) {
  OpenTopology("127.0.13.129",
               "project HOME status=loaded\n"
               "network 254 tag=\"Hall\" state=ok interface=closed itype=Serial iaddr=COM1\n");
  TFlowObject* hif = ObjectAtCell(0, 0);
  ASSERT_NE(hif, nullptr);
  ASSERT_EQ(Chart->Objects.size(), 1u);
  TFlowConnection* line = Line(hif, nullptr);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->StartPos(), QPointF(50, 40));
  EXPECT_EQ(line->FinishPos(), QPointF(50 + 37, 40));
  EXPECT_EQ(line->ArrowType, 1);
  EXPECT_EQ(line->ArrowWidth, 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Hall", "addr=254"}));
}

TEST_F(TopologyMap, SelectingLinesAndBridgesOffersTheirCommands) {
  OpenTopology("127.0.13.130", HomeFixture());
  TFlowObject* hif = ObjectAtCell(0, 0);
  TFlowObject* bridge = ObjectAtCell(2, 0);
  TFlowConnection* local = Line(hif, bridge);
  ASSERT_NE(local, nullptr);
  ASSERT_NE(PopupEntry("Copy Image"), nullptr);

  // A network line: drawn dotted, and the explorer offers to go there.
  ClickAt(local->path().pointAtPercent(0.5));
  EXPECT_EQ(Chart->GetSelected(), local);
  EXPECT_TRUE(local->Dotted);
  EXPECT_EQ(Map->GetHighlightedNetwork(), 254);
  QAction* navigate = PopupEntry("Navigate to Network");
  ASSERT_NE(navigate, nullptr);
  EXPECT_EQ(navigate->toolTip(), "Navigate to Network \"Local Network\"");
  EXPECT_TRUE(ToolbarHas("Navigate to Network"));

  // A bridge: its two sides instead; the far side of this one is missing.
  ClickAt(bridge->Bounds().center());
  EXPECT_EQ(Chart->GetSelected(), bridge);
  EXPECT_FALSE(local->Dotted);
  EXPECT_EQ(PopupEntry("Navigate to Network"), nullptr);
  ASSERT_NE(PopupEntry("Near Side"), nullptr);
  ASSERT_NE(PopupEntry("Far Side"), nullptr);
  EXPECT_EQ(PopupEntry("Near Side")->toolTip(), "Open Near Bridge Side at address \"253\"");
  EXPECT_EQ(PopupEntry("Far Side")->toolTip(), "Open Far Bridge Side at address \"254\"");
  TFlowObject* gateway = ObjectAtCell(4, 0);
  ClickAt(gateway->Bounds().center());
  EXPECT_EQ(PopupEntry("Far Side")->toolTip(), "Open Far Wireless Gateway Side at address \"253\"");
  PopupEntry("Far Side")->trigger();
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), BridgeUnitNotFoundMessage);
  // The gateway's far network is not in the project.
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Unit not found on the Network \"40\", at address \"253\"");

  // A line's text is not selected: a click on it selects nothing.
  TFlowConnection* label = nullptr;
  for (TFlowConnection* c : Chart->Connections)
    if (c->Text == "addr=254") label = c;
  ASSERT_NE(label, nullptr);
  ClickAt(label->path().pointAtPercent(0.5));
  EXPECT_EQ(Chart->GetSelected(), nullptr);
  ClickAt(bridge->Bounds().center());
  ClickAt(QPointF(5, 5));
  EXPECT_EQ(Chart->GetSelected(), nullptr);
  EXPECT_EQ(PopupEntry("Near Side"), nullptr);

  // Double-clicking a network line goes to that network's units.
  ClickAt(local->path().pointAtPercent(0.5));
  ClickAt(local->path().pointAtPercent(0.5), true);
  QTreeWidgetItem* current = director->MainForm()->TreeView1->currentItem();
  ASSERT_NE(current, nullptr);
  EXPECT_TRUE(current->text(0).contains("Units")) << current->text(0).toStdString();
  ASSERT_NE(current->parent(), nullptr);
  EXPECT_TRUE(current->parent()->isExpanded());
  EXPECT_EQ(Explorer()->GetNodeByExplorerObject(Map->GetProject()->Networks->NetworkByNetworkNumber(254)),
            current->parent());
}

TEST_F(TopologyMap, DoubleClickingABridgeOpensTheSideNearestTheClick) {
  // 253's far-side unit is not in the database.
  std::string fixture = HomeFixture();
  fixture.erase(fixture.find("unit 254 type=LNKR2F"), fixture.find("unit 40") - fixture.find("unit 254 type=LNKR2F"));
  OpenTopology("127.0.13.131", fixture);
  TFlowObject* bridge = ObjectAtCell(2, 0);
  ASSERT_NE(bridge, nullptr);
  ClickAt(bridge->Bounds().center());
  const size_t before = Messages().size();
  // The lower right corner is the far side.
  ClickAt(bridge->Bounds().bottomRight() - QPointF(2, 2), true);
  ASSERT_EQ(Messages().size(), before + 1);
  EXPECT_EQ(Messages().back(), BridgeUnitNotFoundMessage);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Unit not found on the Network \"Garden\", at address \"254\"");
}

TEST_F(TopologyMap, AFullColumnStopsTheMapWithWhatWasDrawn) {
  // Two directly connected networks of 201 bridges each: the second's
  // start below the first's, and the last one finds column 2 full.
  std::string fixture = "project HOME status=loaded\n";
  for (int network : {254, 253}) {
    fixture += "network " + std::to_string(network) + " tag=\"N" + std::to_string(network) +
               "\" state=ok interface=closed itype=Serial iaddr=COM" + std::to_string(network) + "\n";
    for (int address = 2; address <= 202; ++address)
      fixture += "unit " + std::to_string(address) + " type=LNKR2N fw=1.0.0 serial=" + std::to_string(network) +
                 "." + std::to_string(address) + " name=B" + std::to_string(address) + "\n";
  }
  OpenTopology("127.0.13.132", fixture);
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().back(), TopologyErrorMessage);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Too many networks for Topology Map");
  EXPECT_NE(ObjectAtCell(2, 400), nullptr);
}

TEST_F(TopologyMap, PrintingAsksFirstAndCopyingPutsTheMapOnTheClipboard) {
  OpenTopology("127.0.13.133", HomeFixture());
  const fs::path pdf = FRoot / "map.pdf";
  int setups = 0;
  TddTopologyMap::PrinterSetup() = [&](QPrinter& Printer) {
    ++setups;
    Printer.setOutputFormat(QPrinter::PdfFormat);
    // What is checked is the printed file, not its fineness: a coarse page
    // draws in a fraction of the time under the sanitizers.
    Printer.setResolution(150);
    Printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return true;
  };
  QWidget* chartParent = Chart->parentWidget();
  QAbstractButton* print = director->MainForm()->btnPrint;
  ASSERT_TRUE(print->isEnabled());
  EXPECT_EQ(print->text(), "Print");

  dialogs.AnswerNextErrorDialog(2);  // No
  print->click();
  EXPECT_EQ(Messages().back(), PrintTopologyMessage);
  EXPECT_EQ(setups, 0);
  EXPECT_FALSE(fs::exists(pdf));

  dialogs.AnswerNextErrorDialog(1);  // Yes
  print->click();
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text, "Print Topology Map?");
  ASSERT_TRUE(fs::exists(pdf));
  std::ifstream in(pdf, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  EXPECT_GT(fs::file_size(pdf), 1000u);
  // The chart is back where it was, at its zoom.
  EXPECT_EQ(Chart->parentWidget(), chartParent);
  EXPECT_EQ(Chart->GetZoom(), 100);
  EXPECT_TRUE(Chart->isVisible());

  // A printer that cannot start is reported, and the chart still comes back.
  TddTopologyMap::PrinterSetup() = [&](QPrinter& Printer) {
    Printer.setOutputFormat(QPrinter::PdfFormat);
    Printer.setOutputFileName(QString::fromStdString((FRoot / "no such folder" / "map.pdf").string()));
    return true;
  };
  dialogs.AnswerNextErrorDialog(1);
  print->click();
  EXPECT_EQ(Messages().back(), TopologyErrorMessage);
  EXPECT_EQ(dialogs.ErrorDialogs().back().Text,
            "The topology map could not be printed: the printer did not start");
  EXPECT_EQ(Chart->parentWidget(), chartParent);

  QGuiApplication::clipboard()->clear();
  ASSERT_NE(PopupEntry("Copy Image"), nullptr);
  EXPECT_EQ(PopupEntry("Copy Image")->toolTip(), "Make a copy of this topology map");
  PopupEntry("Copy Image")->trigger();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), Chart->viewport()->size());
  // The interface's green outline is in the picture.
  bool green = false;
  for (int y = 0; y < copied.height() && !green; ++y)
    for (int x = 0; x < copied.width() && !green; ++x) green = copied.pixelColor(x, y) == QColor(Qt::darkGreen);
  EXPECT_TRUE(green);
}

// The drawing of a script by itself: a second bridge on a network bends
// its line down and moves the address label beside the bend, a line back
// to a drawn network ends in a wide arrow, long names are split over two
// lines and warnings stand under everything.
TEST(TopologyDrawing, BendsLabelsArrowsAndWarningsFollowTheScript) {
  ProjectWorkApp();
  const TTopologyScript script = {
      "<Type>HIF</Type><Name>HIF</Name><Address>COM1</Address><X>0</X><Y>0</Y>",
      "<Type>Bridge</Type><Name>Bridge</Name><Address>253/254</Address><X>2</X><Y>0</Y><Wireless>false</Wireless>",
      "<Type>Network</Type><Name>Main Building East</Name><Address>254</Address><StartX>0</StartX><StartY>0</StartY>"
      "<FinishX>2</FinishX><FinishY>0</FinishY><CircularJoin>false</CircularJoin><Wireless>false</Wireless>",
      "<Type>Network</Type><Name>Yard</Name><Address>253</Address><StartX>2</StartX><StartY>0</StartY>"
      "<FinishX>3</FinishX><FinishY>0</FinishY><CircularJoin>true</CircularJoin><Wireless>true</Wireless>",
      "<Type>Warning</Type><Text>W1</Text>",
      "<Type>Bridge</Type><Name>Bridge</Name><Address>252/254</Address><X>2</X><Y>1</Y><Wireless>false</Wireless>",
      "<Type>Network</Type><Name>Main Building East</Name><Address>254</Address><StartX>0</StartX><StartY>0</StartY>"
      "<FinishX>2</FinishX><FinishY>1</FinishY><CircularJoin>false</CircularJoin><Wireless>false</Wireless>",
      "<Type>Warning</Type><Text>W2</Text>",
  };
  TFlowChart chart;
  TDrawElements elements;
  std::string error;
  DrawTopologyWithExpressFlowChart(script, &chart, &elements, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(elements.size(), script.size());
  TFlowObject* hif = chart.ObjectAt(QPointF(10, 20));
  TFlowObject* second = chart.ObjectAt(QPointF(130, 100));
  ASSERT_NE(hif, nullptr);
  ASSERT_NE(second, nullptr);

  std::vector<TFlowConnection*> labels, names;
  TFlowConnection *bent = nullptr, *yard = nullptr;
  std::vector<std::pair<std::string, QPointF>> warnings;
  for (TFlowConnection* c : chart.Connections) {
    if (c->Text == "addr=254") labels.push_back(c);
    if (c->Invisible && c->Element->Address == "254" && c->Text != "addr=254") names.push_back(c);
    if (!c->Invisible && c->Target == second) bent = c;
    if (!c->Invisible && c->Element->Address == "253" && !c->Owner) yard = c;
    if (c->Element->Type == "Warning") warnings.push_back({c->Text.toStdString(), c->StartPos()});
  }
  // The bend lies half-way between the interface and the second bridge, at
  // the height of half the bridge below the interface's top.
  ASSERT_NE(bent, nullptr);
  EXPECT_EQ(bent->Bends, (std::vector<QPointF>{QPointF(90, 38)}));
  // One address label for 254: beside the bend, not along the first line.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->StartPos(), QPointF(120, 80));
  // The name along the first line; no letter is lost between the lines.
  std::vector<std::string> nameTexts;
  for (TFlowConnection* c : names) nameTexts.push_back(c->Text.toStdString());
  EXPECT_EQ(nameTexts, (std::vector<std::string>{"Main", "Building E"}));
  // Back to a drawn network: an arrow six wide, blue for a wireless network.
  ASSERT_NE(yard, nullptr);
  EXPECT_EQ(yard->Target, nullptr);
  EXPECT_EQ(yard->ArrowWidth, 6);
  EXPECT_EQ(yard->Colour, QColor(Qt::blue));
  // Warnings come last, 40 below the lowest object and 20 apart.
  EXPECT_EQ(warnings, (std::vector<std::pair<std::string, QPointF>>{{" Warning: W1", QPointF(17, 176)},
                                                                    {" Warning: W2", QPointF(17, 196)}}));

  const std::pair<const char*, std::pair<const char*, const char*>> splits[] = {
      {"Hall", {"", "Hall"}},
      {"0123456789", {"", "0123456789"}},
      {"Upper Floor West Wing", {"Upper", "Floor West"}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {"ABCDEFGHIJ", "KLMNOPQRST"}},
  };
  for (const auto& [name, lines] : splits)
    EXPECT_EQ(TTopologyExpressFlowChart::SplitName(name), (std::pair<std::string, std::string>{lines.first, lines.second}))
        << name;
}

// No network line runs through a label of the map: the names and the
// address beside a line stand clear of every drawn line.
TEST_F(TopologyMap, NoLineOfTheMapRunsThroughALabel) {
  OpenTopology("127.0.30.132", HomeFixture());
  int labels = 0;
  for (TFlowConnection* text : Chart->Connections) {
    if (!text->Invisible || text->Text.isEmpty()) continue;
    ++labels;
    const QRectF box = text->LabelRect();
    for (TFlowConnection* line : Chart->Connections) {
      if (line->Invisible) continue;
      QPainterPathStroker pen;
      pen.setWidth(line->Style == 3 ? 2 : 1);
      EXPECT_FALSE(pen.createStroke(line->path()).intersects(box))
          << text->Text.toStdString() << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
          << box.height();
    }
  }
  EXPECT_GE(labels, 4);
}
