#include "QVA_TfrmBridge.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {

constexpr int NormalPanelHeight = 112;

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmKelvoBridge::TfrmKelvoBridge(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvoBridge");
  setWindowTitle("KELVO Bridge");
  ProjectObjectLink = new TFlashObjectLink(&Links);

  // The unit's picture over the network it links to.
  auto* frame = Named(new QFrame(pnlNormal), "Panel5");
  frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  frame->setFixedSize(120, 64);
  Panel5 = frame;
  imgGraphic = Named(new QLabel(Panel5), "imgGraphic");
  imgGraphic->setGeometry(2, 2, 116, 60);
  imgGraphic->setAlignment(Qt::AlignCenter);
  lblLinkedNetwork = Named(new QLabel("This Bridge links to network", pnlNormal), "lblLinkedNetwork");
  edtLinkedNetwork = Named(new QLineEdit(pnlNormal), "edtLinkedNetwork");
  edtLinkedNetwork->setReadOnly(true);
  edtLinkedNetwork->setToolTip("Physical Connection");
  edtLinkedNetwork->setMinimumWidth(200);
  auto* normal = new QGridLayout(pnlNormal);
  normal->setContentsMargins(8, 8, 8, 8);
  normal->addWidget(Panel5, 0, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
  normal->addWidget(lblLinkedNetwork, 1, 0);
  normal->addWidget(edtLinkedNetwork, 1, 1);
  normal->setColumnStretch(2, 1);
  normal->setRowStretch(2, 1);
  pnlNormal->setFixedHeight(std::max(NormalPanelHeight, normal->minimumSize().height()));

  tsConnection = Named(new QWidget(), "tsConnection");
  tsGlobal = Named(new QWidget(), "tsGlobal");
  pcMain->insertTab(0, tsConnection, "&Connection");
  pcMain->insertTab(1, tsGlobal, "&Global");

  grpConnectApplications = Named(new QGroupBox("Connect Applications", tsConnection), "grpConnectApplications");
  lblApplication1 = Named(new QLabel("Application 1", grpConnectApplications), "lblApplication1");
  cmbApplication1 = Named(new TFlashComboBox(grpConnectApplications), "cmbApplication1");
  lblApplication2 = Named(new QLabel("Application 2", grpConnectApplications), "lblApplication2");
  cmbApplication2 = Named(new TFlashComboBox(grpConnectApplications), "cmbApplication2");
  auto* applications = new QGridLayout(grpConnectApplications);
  applications->setHorizontalSpacing(12);
  applications->addWidget(lblApplication1, 0, 0);
  applications->addWidget(cmbApplication1, 0, 1);
  applications->addWidget(lblApplication2, 1, 0);
  applications->addWidget(cmbApplication2, 1, 1);
  applications->setColumnStretch(2, 1);
  for (TFlashComboBox* c : {cmbApplication1, cmbApplication2}) c->setMinimumWidth(200);

  grpMessageDestination = Named(new QGroupBox("Message Destination", tsConnection), "grpMessageDestination");
  chkAdjacentNetwork = Named(new TFlashCheckBox(grpMessageDestination), "chkAdjacentNetwork");
  chkAdjacentNetwork->setText("Send to &adjacent network");
  chkRemoteNetwork = Named(new TFlashCheckBox(grpMessageDestination), "chkRemoteNetwork");
  chkRemoteNetwork->setText("Send to other &remote network");
  cmbNetworks = Named(new TFlashComboBox(grpMessageDestination), "cmbNetworks");
  cmbNetworks->setMinimumWidth(200);
  auto* destination = new QGridLayout(grpMessageDestination);
  destination->addWidget(chkAdjacentNetwork, 0, 0, 1, 3);
  destination->addWidget(chkRemoteNetwork, 1, 0, 1, 3);
  // The remote network is chosen under its check box, set in.
  destination->setColumnMinimumWidth(0, 12);
  destination->addWidget(cmbNetworks, 2, 1);
  destination->setColumnStretch(2, 1);

  auto* connection = new QVBoxLayout(tsConnection);
  connection->setContentsMargins(8, 8, 8, 8);
  connection->addWidget(grpConnectApplications);
  connection->addWidget(grpMessageDestination);
  connection->addStretch(1);

  grpKelvoStatus = Named(new QGroupBox("Kelvo Status", tsGlobal), "grpKelvoStatus");
  chkClockGenEnable = Named(new TFlashCheckBox(grpKelvoStatus), "chkClockGenEnable");
  chkClockGenEnable->setText("Enable Kelvo Cl&ock");
  chkBurden = Named(new TFlashCheckBox(grpKelvoStatus), "chkBurden");
  chkBurden->setText("Enable &Burden");
  auto* status = new QVBoxLayout(grpKelvoStatus);
  status->addWidget(chkClockGenEnable);
  status->addWidget(chkBurden);
  auto* global = new QVBoxLayout(tsGlobal);
  global->setContentsMargins(8, 8, 8, 8);
  global->addWidget(grpKelvoStatus);
  global->addStretch(1);

  PrepareFlashComboBox(cmbApplication1, FlashDataLink, "Applications1", FlashDataLink, "Application1", false, umChange,
                       "", false, umChange, fssNone);
  PrepareFlashComboBox(cmbApplication2, FlashDataLink, "Applications2", FlashDataLink, "Application2", false, umChange,
                       "", false, umChange, fssNone);
  // The networks are listed anew when the list is left.
  PrepareFlashComboBox(cmbNetworks, FlashDataLink, "RemoteNetworks", FlashDataLink, "DestinationNetwork", false, umExit,
                       "", false, umChange, fssNone);
  PrepareFlashCheckbox(chkAdjacentNetwork, FlashDataLink, "AdjacentNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkRemoteNetwork, FlashDataLink, "RemoteNetwork", "", false, umChange);
  PrepareFlashCheckbox(chkClockGenEnable, FlashDataLink, "ClockGenEnable", "", false, umChange);
  PrepareFlashCheckbox(chkBurden, FlashDataLink, "Burden", "", false, umChange);
}

TfrmKelvoBridge::~TfrmKelvoBridge() = default;
