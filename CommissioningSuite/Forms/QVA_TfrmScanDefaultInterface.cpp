/*
 * Asks the network on the default interface for its project name and reports it in ProjectName.
 * The communicator, interface type and address must be set before the dialog is shown, because
 * showing it queues the first Scan. Success sets Identified and starts a timer that accepts the
 * dialog; failure turns the OK button into "Rescan". Scanned keeps Scan from running twice, and
 * the OK handler clears it to allow another try.
 */
#include "QVA_TfrmScanDefaultInterface.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TInterfaceDiscovery.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmProject.h"
#include "QVA_TfrmSetupDefaultInterface.h"

TfrmScanDefaultInterface::TfrmScanDefaultInterface(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmScanDefaultInterface");
  setWindowTitle("Default Interface Scan");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  imgForm = new QLabel(this);
  imgForm->setObjectName("imgForm");
  SetInstallationFormPicture(imgForm);
  imgFailed = new QLabel("X", this);
  imgFailed->setObjectName("imgFailed");
  imgFailed->hide();
  lblIdentifying = new QLabel("Identifying Network Project Name", this);
  lblIdentifying->setObjectName("lblIdentifying");
  top->addWidget(imgForm);
  top->addWidget(imgFailed);
  top->addWidget(lblIdentifying, 1);
  layout->addLayout(top);
  btnSetDefaultInterface = new QPushButton("Set Default Interface", this);
  btnSetDefaultInterface->setObjectName("btnSetDefaultInterface");
  AddButtonRow(layout, btnOK, btnCancel, btnHelp, "Open Project")->insertWidget(0, btnSetDefaultInterface);
  tmrClose = new QTimer(this);
  tmrClose->setInterval(200);
  // The timer repeats every 200 ms, so it is stopped before accept to close the dialog just once.
  // The delay leaves the found name readable for a moment.
  connect(tmrClose, &QTimer::timeout, this, [this] {
    if (!Identified) return;
    tmrClose->stop();
    accept();
  });
  // One button with two roles: after a success it closes the dialog at once without waiting for
  // the timer, otherwise it scans again.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (Identified) {
      accept();
      return;
    }
    Scanned = false;
    Scan();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  connect(btnSetDefaultInterface, &QPushButton::clicked, this, [this] { SetDefaultInterfaceClick(); });
}

void TfrmScanDefaultInterface::showEvent(QShowEvent* Event) {
  TfrmHint::showEvent(Event);
  // Scans once the form is up, so the user sees what is going on.
  QTimer::singleShot(0, this, [this] { Scan(); });
}

void TfrmScanDefaultInterface::Scan() {
  // Without a communicator nothing happens and Scanned stays false, so a later call can still do
  // the work.
  if (Scanned || !FMarlo) return;
  Scanned = true;
  imgFailed->hide();
  // Undoes what a failed attempt left behind, since a rescan comes through here as well.
  btnOK->setText("Open Project");
  btnOK->setEnabled(false);
  btnSetDefaultInterface->setEnabled(false);
  if (amgSkerry()) amgSkerry()->AddHourGlass();
  lblIdentifying->setEnabled(true);
  lblIdentifying->setText("Identifying Network Project Name");
  try {
    const std::string designator = InterfaceDesignator(InterfaceType, InterfaceAddress);
    // Thrown inside the try block so that an unusable type or address is shown like a scan that
    // found nothing.
    if (designator.empty()) throw Exception("Invalid interface " + InterfaceType + " " + InterfaceAddress);
    ProjectName = TInterfaceDiscovery(FMarlo).IdentifyProject(designator).Project;
    lblIdentifying->setText(QString::fromStdString("Network Project Name Identified - " + ProjectName));
    Identified = true;
    btnOK->setEnabled(true);
    btnOK->setDefault(true);
    btnOK->setFocus();
    tmrClose->start();
  } catch (const std::exception&) {
    Identified = false;
    imgFailed->show();
    lblIdentifying->setText("Failed to Identify Network Project Name");
    btnOK->setText("Rescan");
  }
  // Reached after success and failure alike: OK is needed again either as "Open Project" or as
  // "Rescan", and the hourglass added above is taken off.
  btnOK->setEnabled(true);
  btnSetDefaultInterface->setEnabled(true);
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
}

// Takes the interface from the preferences however the setup dialog was closed. It does not scan;
// the new values are used by the next Scan.
void TfrmScanDefaultInterface::SetDefaultInterfaceClick() {
  TfrmSetupDefaultInterface setup(this);
  setup.SetMarlo(FMarlo);
  setup.exec();
  const TSkerryPreferences& p = SkerryPreferences();
  // A substring test: any stored type containing "KNI" becomes plain "KNI", and everything else is
  // treated as a serial port.
  if (p.DefaultInterfaceType->GetValue().find("KNI") != std::string::npos) {
    InterfaceAddress = p.DefaultKNIAddress->GetValue();
    InterfaceType = "KNI";
  } else {
    InterfaceAddress = p.DefaultCOMPort->GetValue();
    InterfaceType = "serial";
  }
}
