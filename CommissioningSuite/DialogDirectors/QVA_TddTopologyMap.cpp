/*
 * Draws the networks of a project and the bridges between them as a flow chart inside a host
 * control, and lets the user go from the drawing to the real objects. Each drawing starts by
 * clearing the old one, then turns the project's networks into a script and the script into chart
 * items that point at the entries of Elements, so the chart must always be cleared before
 * Elements. Selecting a line or a bridge fills the node's popup menu, and a double click takes the
 * same ways without the menu. The highlighted network is kept as a number, -1 for none, and looked
 * up again when it is used.
 */
#include "QVA_TddTopologyMap.h"

#include <QAction>
#include <QBoxLayout>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSlider>
#include <QSplitter>
#include <QTreeWidgetItem>
#include <memory>

#include "QVA_Dialogs.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TNodeManager.h"
#include "QVA_TfrmTopologyMap.h"

namespace {

// These captions are also the keys by which RemoveMapMenuItems finds the map's entries in a popup
// shared with others. An entry added under any other caption would stay there after the selection
// changes.
constexpr const char* NavigateCaption = "Navigate to Network";
constexpr const char* NearSideCaption = "Near Side";
constexpr const char* FarSideCaption = "Far Side";

TDrawElement* BridgeElementOf(QGraphicsItem* Item) {
  auto* object = dynamic_cast<TFlowObject*>(Item);
  return object && object->Element && object->Element->Type == "Bridge" ? object->Element : nullptr;
}

// Gives the connection only when it is a network's main line: invisible connections carry the
// written names, and one with an Owner is a part of another line.
TFlowConnection* NetworkLineOf(QGraphicsItem* Item) {
  auto* connection = dynamic_cast<TFlowConnection*>(Item);
  return connection && !connection->Invisible && !connection->Owner && connection->Element &&
                 connection->Element->Type == "Network"
             ? connection
             : nullptr;
}

// Text that is not a number gives -1.
int32_t NumberOf(const std::string& Text) {
  int32_t number = -1;
  return TryStrToInt(Text, number) ? number : -1;
}

// The map's form goes where the host lays out its children: into a
// splitter beside what it shows, or at the end of a box layout.
void EmbedForm(QDialog* Form, QWidget* Host) {
  // A form that is already an embedded child of the host stays where it is, so it is not inserted
  // twice.
  if (!Form || !Host || (Form->parentWidget() == Host && !Form->isWindow())) return;
  // Qt::Widget takes away the dialog's window flag; without it the form would stay a window of its
  // own.
  Form->setParent(Host, Qt::Widget);
  if (auto* splitter = qobject_cast<QSplitter*>(Host))
    splitter->insertWidget(0, Form);
  else if (auto* box = qobject_cast<QBoxLayout*>(Host->layout()))
    box->addWidget(Form, 1);
  else
    Form->setGeometry(Host->rect());
}

}  // namespace

TddTopologyMap::~TddTopologyMap() {
  // The entries' click handlers hold this director, so they leave the menu before it goes.
  RemoveMapMenuItems();
  // The chart's items point at the elements: they go first.
  if (Chart()) Chart()->Clear();
  Elements.clear();
}

// The default shows the print dialog. It is returned by reference so that a caller can put another
// set-up in its place; one that answers false stops the printing.
TddTopologyMap::TPrinterSetup& TddTopologyMap::PrinterSetup() {
  static TPrinterSetup setup = [](QPrinter& Printer) {
    QPrintDialog dialog(&Printer);
    return dialog.exec() == QDialog::Accepted;
  };
  return setup;
}

TProject* TddTopologyMap::GetProject() const { return dynamic_cast<TProject*>(FoundationObject); }

// The cast is unchecked: Form must be a TfrmTopologyMap, which is what Initialise makes when there
// is none.
TfrmTopologyMap* TddTopologyMap::GetTopologyMapForm() const { return static_cast<TfrmTopologyMap*>(Form); }

TFlowChart* TddTopologyMap::Chart() const { return Form ? GetTopologyMapForm()->FlowChart1 : nullptr; }

void TddTopologyMap::Initialise() {
  if (!GetProject()) throw EDirectorFailed("The topology map is drawn for a project");
  // A form that is already there is kept, and only the map is drawn anew.
  if (!Form) {
    Form = amgSkerry() ? amgSkerry()->CreateForm<TfrmTopologyMap>(ParentControl) : new TfrmTopologyMap(ParentControl);
    EmbedForm(Form, ParentControl);
  }
  GenerateAndDrawTopologyMap();
  TddFoundationObject::Initialise();
}

void TddTopologyMap::SetEvents() {
  TddFoundationObject::SetEvents();
  TfrmTopologyMap* form = GetTopologyMapForm();
  TFlowChart* chart = form->FlowChart1;
  chart->OnSelectItem = [this](QGraphicsItem*& Item) { OnSelectItem(Item); };
  chart->OnSelectionChange = [this](QGraphicsItem* Item) { OnSelectionChange(Item); };
  chart->OnDblClick = [this] { OnDblClick(); };
  chart->OnMouseDown = [this](const QPointF& At) { FMouseDown = At; };
  // The form is the context object, so the connection ends when the form is destroyed.
  QObject::connect(form->trbZoom, &QSlider::valueChanged, form, [chart](int Value) { chart->SetZoom(Value); });
  // valueChanged reports only later moves of the slider, so the starting zoom is set by hand.
  chart->SetZoom(form->trbZoom->value());
}

void TddTopologyMap::ClearTopologyMap() {
  RemoveMapMenuItems();
  FHighlightedNetwork = -1;
  if (Chart()) Chart()->Clear();
  Elements.clear();
}

void TddTopologyMap::DrawTopologyMap(const TTopologyScript& Script, std::string& ErrorText) {
  DrawTopologyWithExpressFlowChart(Script, Chart(), &Elements, ErrorText);
}

void TddTopologyMap::GenerateAndDrawTopologyMap() {
  ClearTopologyMap();
  TProject* project = GetProject();
  // Tested after the clearing, so without a project the old map does not stay on show.
  if (!project || !Chart()) return;
  TTopologyScript script;
  std::string error;
  GeneratTopologyScript(script, project->Networks, error);
  // A walk that stopped still shows what it laid out before it stopped.
  std::string drawError;
  DrawTopologyMap(script, drawError);
  // One message at most: an error of the walk goes before one of the drawing, which may only
  // follow from it.
  if (error.empty()) error = drawError;
  if (!error.empty()) QVAError(TopologyErrorMessage, {error});
}

void TddTopologyMap::RefreshTopologyMap() { GenerateAndDrawTopologyMap(); }

// ---------------------------------------------------------------------------
// Selection

void TddTopologyMap::OnSelectItem(QGraphicsItem*& Item) {
  auto* connection = dynamic_cast<TFlowConnection*>(Item);
  if (!connection) return;
  // Item is changed in place, which decides what the chart selects: a part gives way to the line
  // that owns it, while a written name or a line attached at neither end cannot be selected.
  if (connection->Owner)
    Item = connection->Owner;
  else if (connection->Invisible || (!connection->Source && !connection->Target))
    Item = nullptr;
}

// Tries four sources in turn and takes the first that names a network of the project: the bridge
// the line leaves, the bridge it arrives at, the line's own element, and last the name written
// beside it. A bridge's near address serves as the number of the network beyond it, and its far
// address as the number of the network before it.
TKelvoNetwork* TddTopologyMap::NetworkOfConnection(TFlowConnection* Connection) const {
  TProject* project = GetProject();
  if (!Connection || !project) return nullptr;
  TKelvoNetworkManager* networks = project->Networks;
  auto bridgeOf = [](TFlowObject* Object) {
    return Object && Object->Element && Object->Element->Type == "Bridge" ? Object->Element : nullptr;
  };
  if (TDrawElement* bridge = bridgeOf(Connection->Source))
    if (TKelvoNetwork* n = networks->NetworkByNetworkNumber(NumberOf(bridge->NearAddress))) return n;
  if (TDrawElement* bridge = bridgeOf(Connection->Target))
    if (TKelvoNetwork* n = networks->NetworkByNetworkNumber(NumberOf(bridge->FarAddress))) return n;
  if (Connection->Element)
    if (TKelvoNetwork* n = networks->NetworkByNetworkNumber(NumberOf(Connection->Element->Address))) return n;
  // The name as written beside the line.
  std::string first, second;
  for (TFlowConnection* c : Chart()->Connections) {
    // The labels of a line are invisible connections with the same source and element. Point 4
    // holds the first half of the name and point 5 the second: "Main" and "Hall" give "Main Hall",
    // and Trim drops the blank when one half is empty.
    if (!c->Invisible || c->Source != Connection->Source || c->Element != Connection->Element) continue;
    if (c->SourcePoint == 4) first = c->Text.toStdString();
    if (c->SourcePoint == 5) second = c->Text.toStdString();
  }
  return networks->NetworkByNetworkDesc(Trim(first + " " + second));
}

void TddTopologyMap::ClearHighlight() {
  if (FHighlightedNetwork < 0 || !Chart()) return;
  for (TFlowConnection* c : Chart()->Connections)
    if (c->Dotted) {
      c->Dotted = false;
      c->update();
    }
  // With -1 here NavigateToNetwork does nothing.
  FHighlightedNetwork = -1;
}

// Highlight and entries of the former selection go first, so a selection that is neither line nor
// bridge, or none at all, leaves the menu without map entries. The browser actions are updated
// last, once the popup has its new content.
void TddTopologyMap::OnSelectionChange(QGraphicsItem* Item) {
  ClearHighlight();
  RemoveMapMenuItems();
  if (TFlowConnection* line = NetworkLineOf(Item)) {
    line->Dotted = true;
    line->update();
    if (TKelvoNetwork* network = NetworkOfConnection(line)) {
      FHighlightedNetwork = network->GetNetworkNumber();
      // One network can be drawn as several lines; all that lead to the same network object are
      // dotted together.
      for (TFlowConnection* c : Chart()->Connections)
        if (NetworkLineOf(c) && NetworkOfConnection(c) == network) {
          c->Dotted = true;
          c->update();
        }
      // The network's name goes into the hint only, because the caption must stay the fixed text
      // that RemoveMapMenuItems looks for.
      AddMapMenuItem(NavigateCaption,
                     std::string(NavigateCaption) + " \"" + network->TagName->GetAsString() + "\"", "OpenNetwork",
                     [this] { NavigateToNetwork(); });
    }
  } else if (TDrawElement* bridge = BridgeElementOf(Item)) {
    const std::string kind = bridge->Wireless ? "Wireless Gateway" : "Bridge";
    // The entries may outlive this drawing (the toolbar keeps copies): they
    // hold the addresses, not the element.
    const std::string nearAddress = bridge->NearAddress, farAddress = bridge->FarAddress;
    AddMapMenuItem(NearSideCaption, "Open Near " + kind + " Side at address \"" + nearAddress + "\"", "Edit",
                   [this, nearAddress, farAddress] { OpenNearSide(nearAddress, farAddress); });
    AddMapMenuItem(FarSideCaption, "Open Far " + kind + " Side at address \"" + farAddress + "\"", "Edit",
                   [this, nearAddress, farAddress] { OpenFarSide(nearAddress, farAddress); });
  }
  UpdateBrowserActions();
}

void TddTopologyMap::SetPopup(QMenu* Popup, TNodeManager* NodeManager) {
  FPopup = Popup;
  FNodeManager = NodeManager;
}

void TddTopologyMap::RemoveMapMenuItems() {
  if (!FPopup) return;
  // actions() returns a copy of the list, so entries can be removed while it is walked.
  for (QAction* a : FPopup->actions()) {
    const QString text = a->text();
    if (text == NavigateCaption || text == NearSideCaption || text == FarSideCaption) {
      FPopup->removeAction(a);
      // Deleted later, not at once: the entry may be the one whose click led here, and it must
      // outlive its own signal.
      a->deleteLater();
    }
  }
}

void TddTopologyMap::AddMapMenuItem(const std::string& Caption, const std::string& Hint, const char* Image,
                                    std::function<void()> Click) {
  if (!FPopup) return;
  // An entry already there wins and keeps its old click, so the old entries must be removed before
  // a new selection adds its own.
  for (QAction* a : FPopup->actions())
    if (a->text() == QString::fromStdString(Caption)) return;
  // The map goes with its node; an entry (or its toolbar copy) left over
  // from it does nothing.
  std::weak_ptr<void> alive = FNodeManager ? FNodeManager->AliveToken() : std::weak_ptr<void>();
  // An empty weak_ptr counts as expired, so an entry made without a node manager would never run
  // if the token alone were asked. This flag tells the two cases apart.
  const bool guarded = FNodeManager != nullptr;
  TExplorerManager::AddPopupItem(FPopup, Caption, true, QKeySequence(), Hint,
                                 ImageFactory().FindImageIndex("BrowserIcons", Image),
                                 [Click = std::move(Click), alive, guarded](TObject*) {
                                   if (!guarded || !alive.expired()) Click();
                                 });
}

void TddTopologyMap::UpdateBrowserActions() {
  if (FNodeManager && FNodeManager->ExplorerManager) FNodeManager->ExplorerManager->UpdateBrowserActions(false);
}

// ---------------------------------------------------------------------------
// Opening what was selected

void TddTopologyMap::OpenBridgeUnit(int32_t NetworkNumber, const std::string& Address) {
  TProject* project = GetProject();
  TKelvoNetwork* network = project ? project->Networks->NetworkByNetworkNumber(NetworkNumber) : nullptr;
  // A missing project, network or unit all end in the same null and so in the one message below.
  TKELVOUnit* unit = network ? network->Units->UnitByAddress(NumberOf(Address)) : nullptr;
  if (!unit) {
    QVAError(BridgeUnitNotFoundMessage,
             {network ? network->TagName->GetAsString() : std::to_string(NetworkNumber), Address});
    return;
  }
  // The agent says why a unit could not be opened.
  TKelvoUnitGUIAgent agent;
  agent.EditUnit(unit);
}

// The addresses are crossed on purpose: each side's unit sits on the network whose number is the
// other side's address. With near "250" and far "254", this opens unit 250 on network 254, and
// OpenFarSide opens unit 254 on network 250.
void TddTopologyMap::OpenNearSide(const std::string& NearAddress, const std::string& FarAddress) {
  OpenBridgeUnit(NumberOf(FarAddress), NearAddress);
}

void TddTopologyMap::OpenFarSide(const std::string& NearAddress, const std::string& FarAddress) {
  OpenBridgeUnit(NumberOf(NearAddress), FarAddress);
}

void TddTopologyMap::NavigateToNetwork() {
  TProject* project = GetProject();
  TExplorerManager* explorer = FNodeManager ? FNodeManager->ExplorerManager : nullptr;
  TKelvoNetwork* network =
      project && FHighlightedNetwork >= 0 ? project->Networks->NetworkByNetworkNumber(FHighlightedNetwork) : nullptr;
  if (!explorer || !network) return;
  QTreeWidgetItem* node = explorer->GetNodeByExplorerObject(network);
  if (!node) return;
  explorer->ExpandNode(node);
  // The units node is known by its text alone, so a child without "Units" in its caption is passed
  // over. When none has it, the network is left expanded and the selection unchanged.
  for (int i = 0; i < node->childCount(); ++i)
    if (node->child(i)->text(0).contains("Units")) {
      explorer->SelectNode(node->child(i));
      return;
    }
}

void TddTopologyMap::OnDblClick() {
  QGraphicsItem* selected = Chart() ? Chart()->GetSelected() : nullptr;
  // Relies on OnSelectionChange having stored the network of the selected line.
  if (NetworkLineOf(selected)) {
    NavigateToNetwork();
    return;
  }
  if (TDrawElement* bridge = BridgeElementOf(selected)) {
    // The place of the last mouse press decides the side: points 0, 1, 2, 6 and 7 open the near
    // side, any other value the far side.
    const int point = static_cast<TFlowObject*>(selected)->SelectionPointAt(FMouseDown);
    if (point == 0 || point == 1 || point == 2 || point == 6 || point == 7)
      OpenNearSide(bridge->NearAddress, bridge->FarAddress);
    else
      OpenFarSide(bridge->NearAddress, bridge->FarAddress);
  }
}

// ---------------------------------------------------------------------------
// Printing and copying

void TddTopologyMap::Print() {
  TFlowChart* chart = Chart();
  TProject* project = GetProject();
  if (!chart || !project) return;
  // Only the answer 1 goes on; the message is registered with the buttons "Yes" and then "No".
  if (QVAError(PrintTopologyMessage) != 1) return;
  QPrinter printer(QPrinter::HighResolution);
  if (!PrinterSetup()(printer)) return;

  // A white page with the heading above the whole map.
  QWidget page;
  // The page must count as shown to be laid out and rendered, but it should not appear on the
  // screen.
  page.setAttribute(Qt::WA_DontShowOnScreen);
  page.setAutoFillBackground(true);
  page.setStyleSheet("background: white;");
  page.resize(800, 1200);
  auto* layout = new QVBoxLayout(&page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* heading = new QLabel(QString::fromStdString("Kelvo Project \"" + project->TagName->GetAsString() +
                                                    "\" Network Topology Map"),
                             &page);
  heading->setObjectName("pnlHeading");
  QFont font = heading->font();
  font.setPointSize(10);
  heading->setFont(font);
  heading->setFixedHeight(40);
  heading->setAlignment(Qt::AlignCenter);
  layout->addWidget(heading);

  // The live chart itself is lent to the page, not a copy, so its place, zoom and frame are noted
  // first. The index has to be read before addWidget takes the chart out of its layout.
  QWidget* parent = chart->parentWidget();
  auto* parentLayout = parent ? qobject_cast<QBoxLayout*>(parent->layout()) : nullptr;
  const int index = parentLayout ? parentLayout->indexOf(chart) : -1;
  const int zoom = chart->GetZoom();
  const QFrame::Shape frame = chart->frameShape();
  // From here the page is the chart's parent and would destroy it on leaving. Until setParent
  // gives it back there must be no early return.
  layout->addWidget(chart, 1);
  chart->setFrameShape(QFrame::NoFrame);
  page.show();
  // No event loop runs before the rendering, so the layout is made to place its widgets now.
  page.layout()->activate();
  chart->SetZoom(0);

  std::string failure;
  {
    QPainter painter;
    if (!painter.begin(&printer)) {
      failure = "The topology map could not be printed: the printer did not start";
    } else {
      const QRectF area = painter.viewport();
      // The smaller ratio keeps the proportions and fits the page both ways: for a printer area of
      // 4800 by 6600 and a page of 800 by 1200 the ratios are 6 and 5.5, so 5.5 is used.
      const double scale = std::min(area.width() / page.width(), area.height() / page.height());
      painter.scale(scale, scale);
      page.render(&painter);
      // The painter is ended by hand because its result tells whether the job went through; a
      // destructor could not report it.
      if (!painter.end()) failure = "The topology map could not be printed";
    }
  }

  chart->setFrameShape(frame);
  chart->SetZoom(zoom);
  chart->setParent(parent);
  if (parentLayout)
    parentLayout->insertWidget(index < 0 ? 0 : index, chart, 1);
  // Setting a new parent hides a widget, so the chart has to be shown again.
  chart->show();
  // Reported only when the chart is back in its place.
  if (!failure.empty()) QVAError(TopologyErrorMessage, {failure});
}

// Copies what the view shows at its present zoom and scroll position, not the whole map.
void TddTopologyMap::CopyToClipboard() {
  TFlowChart* chart = Chart();
  if (!chart) return;
  QWidget* view = chart->viewport();
  // At least one pixel each way, since an image of size 0 would be a null image. A new QImage
  // holds undefined pixels, hence the white fill that follows.
  QImage image(view->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  view->render(&image);
  QGuiApplication::clipboard()->setImage(image);
}

void RegisterTopologyMapErrors() {
  TErrorManager& m = ErrorManager();
  auto add = [&](int Number, TMsgDlgType Kind, const char* Text, std::vector<std::string> Buttons) {
    // A number that is already registered keeps its entry, so a second call changes nothing.
    if (m.GetErrorByNumber(Number, false)) return;
    m.RegisterError(Number, Number, Text, false, -1, -1, Buttons.empty() ? std::vector<std::string>{""} : Buttons,
                    Kind);
  };
  add(TopologyErrorMessage, mtError, "%1", {});
  add(PrintTopologyMessage, mtConfirmation, "Print Topology Map?", {"Yes", "No"});
  // %1 is the network and %2 the address, in the order in which OpenBridgeUnit passes them.
  add(BridgeUnitNotFoundMessage, mtError, "Unit not found on the Network \"%1\", at address \"%2\"", {});
}
