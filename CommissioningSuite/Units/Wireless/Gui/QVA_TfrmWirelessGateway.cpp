/*
 * Lays out the gateway's dialog and binds its choosers and tick boxes to the unit. The wireless
 * base form supplies the picture panel and the Global page; the constructor moves the picture into
 * a frame, adds the Connection page and puts it in front. The widgets are all made first and bound
 * at the end, mostly through FlashDataLink for both list and value. The destination network
 * chooser is bound in a method of its own, so that its text for no choice can be changed later by
 * binding it again.
 */
#include "QVA_TfrmWirelessGateway.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_Named.h"

namespace {

// Room beside a chooser for the micro buttons the page puts next to it.
constexpr int MicroButtonsRoom = 30;

// A caption and its chooser on the next row of a group's grid.
TFlashComboBox* ComboRow(QGridLayout* Grid, QGroupBox* Group, const char* LabelName, const char* Caption,
                         const char* Name) {
  // An empty grid counts one row.
  const int row = Grid->count() == 0 ? 0 : Grid->rowCount();
  // The first chooser goes on row 0. For the second the grid holds two items and counts one row,
  // so it goes on row 1.
  Grid->addWidget(Named(new QLabel(Caption, Group), LabelName), row, 0);
  auto* combo = Named(new TFlashComboBox(Group), Name);
  combo->setMinimumWidth(200);
  Grid->addWidget(combo, row, 1);
  return combo;
}

}  // namespace

TfrmWirelessGateway::TfrmWirelessGateway(QWidget* Parent) : TfrmWirelessUnit(Parent) {
  setObjectName("frmWirelessGateway");
  setWindowTitle("KELVO Wireless Gateway");
  ProjectObjectLink = new TFlashObjectLink(&Links);

  // The gateway's picture in its sunken frame, the network it links to beside it.
  auto* frame = Named(new QFrame(pnlNormal), "pnlGraphicFrame");
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* framed = new QVBoxLayout(frame);
  framed->setContentsMargins(2, 2, 2, 2);
  // The base form placed this panel by fixed geometry. Inside a layout that no longer holds, so
  // the size is pinned to match the 150 by 150 picture within it.
  Panel5->setFixedSize(150, 150);
  // Adding the panel to the frame's layout also makes the frame its parent in place of pnlNormal.
  framed->addWidget(Panel5);
  lblLinkedNetwork = Named(new QLabel("This Wireless Gateway links to network", pnlNormal), "lblLinkedNetwork");
  edtLinkedNetwork = Named(new QLineEdit(pnlNormal), "edtLinkedNetwork");
  edtLinkedNetwork->setReadOnly(true);
  edtLinkedNetwork->setToolTip("Physical Connection");
  edtLinkedNetwork->setMinimumWidth(200);
  auto* normal = new QHBoxLayout(pnlNormal);
  normal->setContentsMargins(8, 8, 8, 4);
  normal->setSpacing(10);
  normal->addWidget(frame, 0, Qt::AlignTop);
  auto* linked = new QVBoxLayout();
  linked->addStretch(1);
  linked->addWidget(lblLinkedNetwork);
  linked->addWidget(edtLinkedNetwork);
  linked->addStretch(1);
  normal->addLayout(linked);
  normal->addStretch(1);
  // Taken once the layout is complete, since the hint depends on its contents. The view is never
  // lower than 166, which is the 150 picture with 4 of inner and 12 of outer margin.
  pnlNormal->setFixedHeight(std::max(166, normal->sizeHint().height()));

  // AddFamilyPage puts this page at index 1, behind the Global page that the base constructor
  // added, so it still has to be moved.
  tsConnection = AddFamilyPage("tsConnection", "Co&nnection");
  // The connection is what a gateway is opened for: its page leads.
  pcMain->tabBar()->moveTab(pcMain->indexOf(tsConnection), 0);
  // The page is selected by its pointer, so this does not depend on its index. Moving a tab alone
  // does not make it the current one.
  pcMain->setCurrentWidget(tsConnection);

  grpConnectApplications = Named(new QGroupBox("Connect Applications", tsConnection), "grpConnectApplications");
  auto* applications = new QGridLayout(grpConnectApplications);
  cmbApplication1 =
      ComboRow(applications, grpConnectApplications, "lblApplication1", "Application 1", "cmbApplication1");
  cmbApplication2 =
      ComboRow(applications, grpConnectApplications, "lblApplication2", "Application 2", "cmbApplication2");
  applications->setColumnStretch(2, 1);

  grpMessageDestination = Named(new QGroupBox("Message Destination", tsConnection), "grpMessageDestination");
  auto* destination = new QGridLayout(grpMessageDestination);
  chkAdjacentNetwork = Named(new TFlashCheckBox(grpMessageDestination), "chkAdjacentNetwork");
  chkAdjacentNetwork->setText("Send to &adjacent network (wired)");
  // The tick boxes as wide as their captions: a click beside a caption is no click on its box.
  destination->addWidget(chkAdjacentNetwork, 0, 0, 1, 2, Qt::AlignLeft);
  chkRemoteNetwork = Named(new TFlashCheckBox(grpMessageDestination), "chkRemoteNetwork");
  chkRemoteNetwork->setText("Send to other &remote network");
  destination->addWidget(chkRemoteNetwork, 1, 0, 1, 2, Qt::AlignLeft);
  // The remote network's chooser under its tick box, set in.
  cmbNetworks = Named(new TFlashComboBox(grpMessageDestination), "cmbNetworks");
  cmbNetworks->setMinimumWidth(200);
  // Column 0 holds nothing but the start of the tick boxes, which span columns 0 and 1. Its 14
  // pixels therefore serve as the indent of the chooser in column 1.
  destination->setColumnMinimumWidth(0, 14);
  destination->addWidget(cmbNetworks, 2, 1);
  destination->setColumnStretch(2, 1);

  grpNetworkSynchronisation =
      Named(new QGroupBox("Network Synchronisation", tsConnection), "grpNetworkSynchronisation");
  auto* synchronisation = new QGridLayout(grpNetworkSynchronisation);
  cmbStatusMonitorApplication = ComboRow(synchronisation, grpNetworkSynchronisation, "lblStatusMonitorApplication",
                                         "Status Monitor Application", "cmbStatusMonitorApplication");
  chkSynchroniseToWired = Named(new TFlashCheckBox(grpNetworkSynchronisation), "chkSynchroniseToWired");
  chkSynchroniseToWired->setText("Synchronise to wired");
  // The chooser above took row 0, so rowCount is 1 here and the tick box goes on row 1, directly
  // below it.
  synchronisation->addWidget(chkSynchroniseToWired, synchronisation->rowCount(), 0, 1, 2, Qt::AlignLeft);
  // The application chooser's micro buttons stand right of it.
  synchronisation->setColumnMinimumWidth(2, MicroButtonsRoom);
  synchronisation->setColumnStretch(3, 1);

  auto* connection = new QGridLayout(tsConnection);
  connection->setContentsMargins(8, 8, 8, 8);
  int row = 0;
  for (QGroupBox* group : {grpConnectApplications, grpMessageDestination, grpNetworkSynchronisation})
    connection->addWidget(group, row++, 0);
  // After the loop row is 3, the first row below the three boxes. Giving it the stretch keeps the
  // boxes together at the top, as the stretch on column 1 keeps them to the left.
  connection->setRowStretch(row, 1);
  connection->setColumnStretch(1, 1);

  PrepareFlashComboBox(cmbApplication1, FlashDataLink, "Applications1", FlashDataLink, "Application1", false, umChange,
                       "", false, umChange, fssNone);
  PrepareFlashComboBox(cmbApplication2, FlashDataLink, "Applications2", FlashDataLink, "Application2", false, umChange,
                       "", false, umChange, fssNone);
  // Binds cmbNetworks for the first time, with no text for the unchosen state until a caller
  // supplies one.
  ShowNoDestinationAs("");
  // The one chooser here whose list and value come from different objects: the applications are
  // the network's, the choice is stored in the unit.
  PrepareFlashComboBox(cmbStatusMonitorApplication, NetworkObjectLink, "Applications", FlashDataLink,
                       "StatusMonitorApplication", false, umChange, "", false, umChange, fssAscending);
  PrepareFlashCheckbox(chkAdjacentNetwork, FlashDataLink, "AdjacentNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkRemoteNetwork, FlashDataLink, "RemoteNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkSynchroniseToWired, FlashDataLink, "SynchroniseToWired", "", false, umChange);
}

// Repeats the whole binding, since the text is one of its arguments. It can be called as often as
// the text changes, and the list and value paths stay the same each time.
void TfrmWirelessGateway::ShowNoDestinationAs(const std::string& Text) {
  // The networks are listed anew when the list is left.
  PrepareFlashComboBox(cmbNetworks, FlashDataLink, "RemoteNetworks", FlashDataLink, "DestinationNetwork", false, umExit,
                       Text, true, umChange, fssAscending);
}

// A page separate from the gateway form, with no bindings of its own. The stretch below the group
// box keeps the box at the top at its natural height.
TfrmWirelessGatewayGlobal::TfrmWirelessGatewayGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessGatewayGlobal");
  auto* layout = new QVBoxLayout(this);
  gbWirelessNetworking = new QGroupBox("Wireless Networking", this);
  gbWirelessNetworking->setObjectName("gbWirelessNetworking");
  (new QVBoxLayout(gbWirelessNetworking))->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(gbWirelessNetworking);
  layout->addStretch();
}
