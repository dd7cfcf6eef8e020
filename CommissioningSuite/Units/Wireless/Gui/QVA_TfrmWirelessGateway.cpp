#include "QVA_TfrmWirelessGateway.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

// Room right of a chooser for the micro buttons that stand beside it.
constexpr int MicroButtonsRoom = 30;
constexpr int ChooserWidth = 200;

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

// A group box whose rows are a grid: captions, choosers, the micro buttons'
// room, and what is left to the right.
QGridLayout* GroupGrid(QGroupBox* Box) {
  auto* grid = new QGridLayout(Box);
  grid->setColumnMinimumWidth(2, MicroButtonsRoom);
  grid->setColumnStretch(3, 1);
  return grid;
}

template <class T>
T* Chooser(T* Combo, const char* Name) {
  Combo->setObjectName(Name);
  Combo->setMinimumWidth(ChooserWidth);
  return Combo;
}

}  // namespace

TfrmWirelessGateway::TfrmWirelessGateway(QWidget* Parent) : TfrmWirelessUnit(Parent) {
  setObjectName("frmWirelessGateway");
  setWindowTitle("KELVO Wireless Gateway");
  ProjectObjectLink = new TFlashObjectLink(&Links);

  // The unit's picture in its sunken frame, the network it links to beside it.
  auto* frame = Named(new QFrame(pnlNormal), "pnlGraphicFrame");
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* framed = new QVBoxLayout(frame);
  framed->setContentsMargins(2, 2, 2, 2);
  Panel5->setParent(frame);
  Panel5->setFixedSize(150, 150);
  framed->addWidget(Panel5);
  lblLinkedNetwork = Named(new QLabel("This Wireless Gateway links to network", pnlNormal), "lblLinkedNetwork");
  edtLinkedNetwork = Named(new QLineEdit(pnlNormal), "edtLinkedNetwork");
  edtLinkedNetwork->setReadOnly(true);
  edtLinkedNetwork->setToolTip("Physical Connection");
  edtLinkedNetwork->setMinimumWidth(ChooserWidth);
  auto* linked = new QVBoxLayout();
  linked->addStretch(1);
  linked->addWidget(lblLinkedNetwork);
  linked->addWidget(edtLinkedNetwork, 0, Qt::AlignLeft);
  linked->addStretch(1);
  auto* upper = new QHBoxLayout(pnlNormal);
  upper->setContentsMargins(8, 8, 8, 4);
  upper->setSpacing(10);
  upper->addWidget(frame, 0, Qt::AlignTop);
  upper->addLayout(linked);
  upper->addStretch(1);
  pnlNormal->setFixedHeight(upper->sizeHint().height());

  tsConnection = AddFamilyPage("tsConnection", "&Connection");
  // The connection is what a gateway is opened for: its page leads.
  pcMain->tabBar()->moveTab(pcMain->indexOf(tsConnection), 0);
  pcMain->setCurrentWidget(tsConnection);

  grpConnectApplications =
      Named(new QGroupBox("Connect Applications", tsConnection), "grpConnectApplications");
  QGridLayout* applications = GroupGrid(grpConnectApplications);
  applications->addWidget(Named(new QLabel("Application 1", grpConnectApplications), "lblApplication1"), 0, 0);
  cmbApplication1 = Chooser(new TFlashComboBox(grpConnectApplications), "cmbApplication1");
  applications->addWidget(cmbApplication1, 0, 1);
  applications->addWidget(Named(new QLabel("Application 2", grpConnectApplications), "lblApplication2"), 1, 0);
  cmbApplication2 = Chooser(new TFlashComboBox(grpConnectApplications), "cmbApplication2");
  applications->addWidget(cmbApplication2, 1, 1);

  grpMessageDestination = Named(new QGroupBox("Message Destination", tsConnection), "grpMessageDestination");
  auto* destination = new QGridLayout(grpMessageDestination);
  chkAdjacentNetwork = Named(new TFlashCheckBox(grpMessageDestination), "chkAdjacentNetwork");
  chkAdjacentNetwork->setText("Send to &adjacent network (wired)");
  destination->addWidget(chkAdjacentNetwork, 0, 0, 1, 3);
  chkRemoteNetwork = Named(new TFlashCheckBox(grpMessageDestination), "chkRemoteNetwork");
  chkRemoteNetwork->setText("Send to other &remote network");
  destination->addWidget(chkRemoteNetwork, 1, 0, 1, 3);
  // The network chooser stands indented under the box that enables it.
  cmbNetworks = Chooser(new TFlashComboBox(grpMessageDestination), "cmbNetworks");
  destination->setColumnMinimumWidth(0, 12);
  destination->addWidget(cmbNetworks, 2, 1);
  destination->setColumnStretch(2, 1);

  grpNetworkSynchronisation =
      Named(new QGroupBox("Network Synchronisation", tsConnection), "grpNetworkSynchronisation");
  QGridLayout* synchronisation = GroupGrid(grpNetworkSynchronisation);
  synchronisation->addWidget(
      Named(new QLabel("Status Monitor Application", grpNetworkSynchronisation), "lblStatusMonitorApplication"), 0, 0);
  cmbStatusMonitorApplication =
      Chooser(new TFlashComboBox(grpNetworkSynchronisation), "cmbStatusMonitorApplication");
  synchronisation->addWidget(cmbStatusMonitorApplication, 0, 1);
  chkSynchroniseToWired = Named(new TFlashCheckBox(grpNetworkSynchronisation), "chkSynchroniseToWired");
  chkSynchroniseToWired->setText("Synchronise to wired");
  synchronisation->addWidget(chkSynchroniseToWired, 1, 0, 1, 4);

  auto* page = new QVBoxLayout(tsConnection);
  page->setContentsMargins(8, 8, 8, 8);
  for (QGroupBox* box : {grpConnectApplications, grpMessageDestination, grpNetworkSynchronisation})
    page->addWidget(box);
  page->addStretch(1);

  PrepareFlashComboBox(cmbApplication1, FlashDataLink, "Applications1", FlashDataLink, "Application1", false, umChange,
                       "", false, umChange, fssNone);
  PrepareFlashComboBox(cmbApplication2, FlashDataLink, "Applications2", FlashDataLink, "Application2", false, umChange,
                       "", false, umChange, fssNone);
  // The networks are listed anew when the list is left.
  PrepareFlashComboBox(cmbNetworks, FlashDataLink, "RemoteNetworks", FlashDataLink, "DestinationNetwork", false, umExit,
                       "", true, umChange, fssAscending);
  PrepareFlashComboBox(cmbStatusMonitorApplication, NetworkObjectLink, "Applications", FlashDataLink,
                       "StatusMonitorApplication", false, umChange, "", false, umChange, fssAscending);
  PrepareFlashCheckbox(chkAdjacentNetwork, FlashDataLink, "AdjacentNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkRemoteNetwork, FlashDataLink, "RemoteNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkSynchroniseToWired, FlashDataLink, "SynchroniseToWired", "", false, umChange);
}

TfrmWirelessGatewayGlobal::TfrmWirelessGatewayGlobal(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessGatewayGlobal");
  auto* layout = new QVBoxLayout(this);
  gbWirelessNetworking = new QGroupBox("Wireless Networking", this);
  gbWirelessNetworking->setObjectName("gbWirelessNetworking");
  (new QVBoxLayout(gbWirelessNetworking))->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(gbWirelessNetworking);
  layout->addStretch();
}
