#include "QVA_TfrmWirelessGateway.h"

#include <QFrame>
#include <QGroupBox>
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

template <class T>
T* Placed(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Widget->setObjectName(Name);
  Widget->setGeometry(X, Y, W, H);
  return Widget;
}

}  // namespace

TfrmWirelessGateway::TfrmWirelessGateway(QWidget* Parent) : TfrmWirelessUnit(Parent) {
  setObjectName("frmWirelessGateway");
  setWindowTitle("KELVO Wireless Gateway");
  ProjectObjectLink = new TFlashObjectLink(&Links);

  pnlNormal->setFixedHeight(166);
  auto* frame = new QFrame(pnlNormal);
  frame->setObjectName("pnlGraphicFrame");
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setGeometry(8, 8, 154, 154);
  frame->lower();
  Panel5->setGeometry(10, 10, 150, 150);
  lblLinkedNetwork =
      Placed(new QLabel("This Wireless Gateway links to network", pnlNormal), "lblLinkedNetwork", 172, 72, 240, 18);
  edtLinkedNetwork = Placed(new QLineEdit(pnlNormal), "edtLinkedNetwork", 172, 92, 200, 21);
  edtLinkedNetwork->setReadOnly(true);
  edtLinkedNetwork->setToolTip("Physical Connection");

  tsConnection = AddFamilyPage("tsConnection", "&Connection");
  // The connection is what a gateway is opened for: its page leads.
  pcMain->tabBar()->moveTab(pcMain->indexOf(tsConnection), 0);
  pcMain->setCurrentWidget(tsConnection);

  grpConnectApplications =
      Placed(new QGroupBox("Connect Applications", tsConnection), "grpConnectApplications", 8, 8, 440, 80);
  Placed(new QLabel("Application 1", grpConnectApplications), "lblApplication1", 8, 24, 100, 18);
  cmbApplication1 = Placed(new TFlashComboBox(grpConnectApplications), "cmbApplication1", 120, 22, 200, 21);
  Placed(new QLabel("Application 2", grpConnectApplications), "lblApplication2", 8, 50, 100, 18);
  cmbApplication2 = Placed(new TFlashComboBox(grpConnectApplications), "cmbApplication2", 120, 48, 200, 21);
  grpMessageDestination =
      Placed(new QGroupBox("Message Destination", tsConnection), "grpMessageDestination", 8, 96, 440, 108);
  chkAdjacentNetwork = Placed(new TFlashCheckBox(grpMessageDestination), "chkAdjacentNetwork", 8, 22, 300, 21);
  chkAdjacentNetwork->setText("Send to &adjacent network (wired)");
  chkRemoteNetwork = Placed(new TFlashCheckBox(grpMessageDestination), "chkRemoteNetwork", 8, 48, 300, 21);
  chkRemoteNetwork->setText("Send to other &remote network");
  cmbNetworks = Placed(new TFlashComboBox(grpMessageDestination), "cmbNetworks", 28, 74, 200, 21);
  grpNetworkSynchronisation =
      Placed(new QGroupBox("Network Synchronisation", tsConnection), "grpNetworkSynchronisation", 8, 212, 440, 80);
  Placed(new QLabel("Status Monitor Application", grpNetworkSynchronisation), "lblStatusMonitorApplication", 8, 24,
         160, 18);
  cmbStatusMonitorApplication =
      Placed(new TFlashComboBox(grpNetworkSynchronisation), "cmbStatusMonitorApplication", 180, 22, 200, 21);
  chkSynchroniseToWired =
      Placed(new TFlashCheckBox(grpNetworkSynchronisation), "chkSynchroniseToWired", 8, 50, 250, 21);
  chkSynchroniseToWired->setText("Synchronise to wired");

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
