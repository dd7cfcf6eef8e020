/*
 * Opens the networks of a project one after another and reports on them in list rows. Showing the
 * form fills the list and starts a pass; a first pass and a retry both run between BeginPass and
 * EndPass and hand their networks to OpenNetwork, whose agent sends progress lines back to the
 * row. Pending events are processed during those lines, so a click on Stop can end the pass early.
 * The flags Busy, AllSucceeded and FStopConfirmed then decide which buttons are enabled.
 */
#include "QVA_TfrmOpenNetworks.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TfrmProject.h"

namespace {

// Column indexes, which must stay in the order of the header labels set in the constructor.
enum { colNetwork = 0, colInterface, colStatus, colProgress };

// A network without an interface object counts as not bridged, so it is opened with the first
// group.
bool IsBridged(TKelvoNetwork* Network) {
  TNetworkInterface* i = Network->GetInterfaceObject();
  return i && (i->GetInterfaceType() == nitBridge || i->GetInterfaceType() == nitBridgeWireless);
}

// The row holds a bare pointer stored by ShowNetworks, so the list must be refilled before a
// network it shows is destroyed.
TKelvoNetwork* NetworkOfRow(QTreeWidgetItem* Row) {
  return static_cast<TKelvoNetwork*>(Row->data(0, Qt::UserRole).value<void*>());
}

}  // namespace

TfrmOpenNetworks::TfrmOpenNetworks(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmOpenNetworks");
  setWindowTitle("Open Networks");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header = AddInstallationFormHeader(this, layout, "Open Networks");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lsvNetworks = new QTreeWidget(this);
  lsvNetworks->setObjectName("lsvNetworks");
  lsvNetworks->setRootIsDecorated(false);
  lsvNetworks->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsvNetworks->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lsvNetworks->setHeaderLabels({"Network", "Interface Address", "Status", "Progress"});
  layout->addWidget(lsvNetworks, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnStop = new QPushButton("Stop", this);
  btnStop->setObjectName("btnStop");
  btnRetry = new QPushButton("Retry", this);
  btnRetry->setObjectName("btnRetry");
  btnClose = new QPushButton("Close", this);
  btnClose->setObjectName("btnClose");
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  for (QPushButton* b : {btnStop, btnRetry, btnClose, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);
  connect(btnStop, &QPushButton::clicked, this, [this] { StopClick(); });
  connect(btnRetry, &QPushButton::clicked, this, [this] { ReopenFailedNetworks(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
  OnAfterShow = [this](QWidget*) { HandleAfterShow(); };
  UpdateActions();
}

// Walks the collection once per number and group, so networks with equal numbers keep their
// collection order. With 20 and 254 on their own interfaces and 255 bridged, the result is 254,
// 20, 255. A number outside 0 to 255 matches no round and is left out.
std::vector<TKelvoNetwork*> TfrmOpenNetworks::OpenOrder(TProject* Project) {
  std::vector<TKelvoNetwork*> order;
  for (bool bridged : {false, true})
    for (int number = 255; number >= 0; --number)
      for (int i = 0; i < Project->Networks->GetCount(); ++i) {
        TKelvoNetwork* n = Project->Networks->GetItem(i);
        if (n->GetNetworkNumber() == number && IsBridged(n) == bridged) order.push_back(n);
      }
  return order;
}

std::string TfrmOpenNetworks::ProgressText(const std::string& Reply) {
  if (Reply.find("200 OK") != std::string::npos) return "Opened successfully";
  // Must be tested before the general failure below, which would also match this text. Other
  // failures lose whatever precedes "Open failed:", and a line without that phrase is shown
  // unchanged.
  if (Reply.find("Open failed: rout") != std::string::npos) return "Unable to communicate over required Bridge";
  const size_t at = Reply.find("Open failed:");
  return at == std::string::npos ? Reply : Reply.substr(at);
}

void TfrmOpenNetworks::HandleAfterShow() {
  ShowNetworks();
  OpenNetworks();
}

void TfrmOpenNetworks::ShowNetworks() {
  // Cleared before the project check, so a form without a project shows an empty list rather than
  // old rows.
  lsvNetworks->clear();
  if (!Project) return;
  for (int i = 0; i < Project->Networks->GetCount(); ++i) {
    TKelvoNetwork* n = Project->Networks->GetItem(i);
    auto* row = new QTreeWidgetItem(lsvNetworks);
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(n)));
    row->setText(colNetwork, QString::fromStdString(n->TagName->GetAsString()));
    if (TNetworkInterface* itf = n->GetInterfaceObject())
      row->setText(colInterface, QString::fromStdString(itf->GetInterfaceTypeAsDisplayString() + " : " +
                                                        itf->InterfaceAddress->GetAsString()));
    row->setText(colStatus, OpenNetworkReadyText);
  }
}

// UpdateActions can run before the other flags are reset because Busy alone settles all three
// buttons during a pass. AllSucceeded starts out true and is only lowered by OpenNetwork.
void TfrmOpenNetworks::BeginPass() {
  Busy = true;
  UpdateActions();
  AllSucceeded = true;
  if (amgSkerry()) amgSkerry()->AddHourGlass();
  StopRequested = false;
  FStopConfirmed = false;
}

// Busy has to be cleared before UpdateActions, which then reads the results of the finished pass
// to decide whether Retry is offered.
void TfrmOpenNetworks::EndPass() {
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  Busy = false;
  UpdateActions();
}

void TfrmOpenNetworks::OpenNetworks() {
  if (!Project) return;
  BeginPass();
  try {
    for (TKelvoNetwork* n : OpenOrder(Project)) {
      // A stop takes effect between networks; the one being opened runs to its end first.
      if (StopRequested) break;
      OpenNetwork(n);
    }
  } catch (...) {
    // Without this the hourglass would stay and Busy would remain set, so closeEvent would go on
    // refusing to close the form.
    EndPass();
    throw;
  }
  EndPass();
  // A network whose open failed may still carry the status its last
  // successful open left, so the failures of this pass count as well.
  if (AllSucceeded && AllNetworksOpen()) Close(QDialog::Accepted);
}

void TfrmOpenNetworks::ReopenFailedNetworks() {
  BeginPass();
  try {
    for (int i = 0; i < lsvNetworks->topLevelItemCount() && !StopRequested; ++i) {
      QTreeWidgetItem* row = lsvNetworks->topLevelItem(i);
      const QString status = row->text(colStatus);
      // Rows still marked ready are included because a stopped pass leaves networks that were not
      // tried.
      if (status == OpenNetworkFailedText || status == OpenNetworkReadyText) OpenNetwork(NetworkOfRow(row));
    }
  } catch (...) {
    EndPass();
    throw;
  }
  EndPass();
}

void TfrmOpenNetworks::OpenNetwork(TKelvoNetwork* Network) {
  QTreeWidgetItem* row = RowOf(Network);
  if (row) row->setText(colProgress, "Opening");
  bool opened = false;
  auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
  agent->AgentObject = Network;
  agent->SetOnOpenProgress([this](TKelvoNetworkMarloAgent* A, TKelvoNetwork* N, const std::string& Line) {
    OnOpenProgress(A, N, Line);
  });
  try {
    agent->OpenNetwork();
    // Returning without an exception is not enough; the network must also report the status "ok".
    opened = Network->GetStatus() == "ok";
  } catch (...) {
    // The row says the network failed to open; the log says why.
    LogCaughtException("Opening the network " + Network->TagName->GetAsString());
    opened = false;
  }
  // Reached after success and failure alike, since the handler above does not rethrow.
  agent->Free();
  if (row) row->setText(colStatus, opened ? OpenNetworkOpenText : OpenNetworkFailedText);
  if (!opened) AllSucceeded = false;
}

// Runs inside the agent's OpenNetwork call, so StopClick may execute while OpenNetwork is still on
// the stack.
void TfrmOpenNetworks::OnOpenProgress(TKelvoNetworkMarloAgent*, TKelvoNetwork* Network, const std::string& Reply) {
  QTreeWidgetItem* row = RowOf(Network);
  if (!row) return;
  row->setText(colProgress, QString::fromStdString(ProgressText(Reply)));
  lsvNetworks->setCurrentItem(row);
  // Lets Stop be pressed while a long open runs.
  QCoreApplication::processEvents();
}

void TfrmOpenNetworks::StopClick() {
  if (!Busy) return;
  if (QVAError(StopOpeningNetworksMessage) == 1) {
    StopRequested = true;
    // Kept apart from StopRequested so that Retry becomes available after a stop even when no open
    // had failed: stopping after two good opens out of five leaves AllSucceeded true.
    FStopConfirmed = true;
  }
}

void TfrmOpenNetworks::UpdateActions() {
  btnStop->setEnabled(Busy);
  btnRetry->setEnabled(!Busy && (!AllSucceeded || FStopConfirmed));
  btnClose->setEnabled(!Busy);
}

// No project gives false, but a project without networks gives true, so its pass closes the dialog
// as accepted at once.
bool TfrmOpenNetworks::AllNetworksOpen() const {
  if (!Project) return false;
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    if (Project->Networks->GetItem(i)->GetStatus() != "ok") return false;
  return true;
}

QTreeWidgetItem* TfrmOpenNetworks::RowOf(TKelvoNetwork* Network) const {
  for (int i = 0; i < lsvNetworks->topLevelItemCount(); ++i)
    if (NetworkOfRow(lsvNetworks->topLevelItem(i)) == Network) return lsvNetworks->topLevelItem(i);
  return nullptr;
}

void TfrmOpenNetworks::closeEvent(QCloseEvent* Event) {
  // A pass is still on the call stack while Busy is set, and it goes on using the rows and buttons
  // of this form.
  if (Busy) {
    Event->ignore();
    return;
  }
  TfrmHint::closeEvent(Event);
}

void RegisterOpenNetworksErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  if (!ErrorManager().GetErrorByNumber(StopOpeningNetworksMessage, false))
    ErrorManager().RegisterError(StopOpeningNetworksMessage, StopOpeningNetworksMessage, "Stop Opening Networks?",
                                 false, -1, -1, {"Yes", "No"}, mtConfirmation);
}
