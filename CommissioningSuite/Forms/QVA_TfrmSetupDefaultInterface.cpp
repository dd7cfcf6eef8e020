/*
 * Lets the user edit the preferred interface type, COM port and network address, held as three
 * preferences. The constructor builds the controls for both types, and ShowTypeControls shows
 * those of the type selected. Showing the dialog loads the preferences into the controls; OK
 * writes them back and saves them, while Cancel writes nothing. SetMarlo is optional and must come
 * before showing: it lets the port list come from the server.
 */
#include "QVA_TfrmSetupDefaultInterface.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_CaughtExceptions.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TInterfaceDiscovery.h"
#include "QVA_TfrmProject.h"

TfrmSetupDefaultInterface::TfrmSetupDefaultInterface(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSetupDefaultInterface");
  setWindowTitle("Default Interface");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Select the Default Local Interface", "lblDescription",
                                "Select the default IP Address or COM Port for your Kelvo Connection");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblDescription = header.Description;
  cmbInterfaceType = new QComboBox(this);
  cmbInterfaceType->setObjectName("cmbInterfaceType");
  // Index 1 means KNI to ShowTypeControls and showEvent. The caption is also what OKClick stores
  // as the preference, and showEvent looks for "KNI" in it, so the order and that part of the text
  // must stay.
  cmbInterfaceType->addItems({"Serial (HIF)", "IP Address (KNI)"});
  cmbPort = new QComboBox(this);
  cmbPort->setObjectName("cmbPort");
  // Editable, so a port outside the list can be typed, and a saved one outside it can still be
  // shown.
  cmbPort->setEditable(true);
  // COM1 to COM12 serve until showEvent gets a list from the server, and remain if it gets none.
  for (int i = 1; i <= 12; ++i) cmbPort->addItem(QString("COM%1").arg(i));
  edtIPAddress = new QLineEdit(this);
  edtIPAddress->setObjectName("edtIPAddress");
  edtIPPort = new QLineEdit(this);
  edtIPPort->setObjectName("edtIPPort");
  auto* row = new QHBoxLayout();
  row->addWidget(cmbInterfaceType);
  row->addWidget(cmbPort);
  row->addWidget(edtIPAddress);
  row->addWidget(edtIPPort);
  layout->addLayout(row);
  btnTest = new QPushButton("&Test", this);
  btnTest->setObjectName("btnTest");
  btnTest->setEnabled(false);
  btnTest->hide();
  AddButtonRow(layout, btnOK, btnCancel, btnHelp)->insertWidget(0, btnTest);
  connect(cmbInterfaceType, &QComboBox::currentIndexChanged, this, [this](int) { ShowTypeControls(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Adding the entries selected index 0 before the signal was connected, so the first arrangement
  // has to be made by hand.
  ShowTypeControls();
}

void TfrmSetupDefaultInterface::ShowTypeControls() {
  const bool kni = cmbInterfaceType->currentIndex() == 1;
  cmbPort->setVisible(!kni);
  edtIPAddress->setVisible(kni);
  edtIPPort->setVisible(kni);
}

void TfrmSetupDefaultInterface::showEvent(QShowEvent* Event) {
  const TSkerryPreferences& p = SkerryPreferences();
  PreferenceManager().LoadPreferences();
  if (FMarlo) {
    try {
      TStringList ports;
      if (TInterfaceDiscovery(FMarlo).ListPorts(ports)) {
        cmbPort->clear();
        for (int i = 0; i < ports.Count(); ++i) cmbPort->addItem(QString::fromStdString(ports[i]));
      }
    } catch (const std::exception&) {
      // The port list keeps what it held; a port can still be typed.
      LogCaughtException("Listing the server's ports");
    }
  }
  const std::string type = p.DefaultInterfaceType->GetValue();
  const bool basic = amgSkerry() && amgSkerry()->BasicMode;
  // Basic mode forces the serial type and locks the choice below. Otherwise a stored type without
  // "KNI" in it, an empty one included, counts as serial.
  if (basic || type.find("KNI") == std::string::npos) {
    cmbInterfaceType->setCurrentIndex(0);
    cmbPort->setCurrentText(QString::fromStdString(p.DefaultCOMPort->GetValue()));
  } else {
    cmbInterfaceType->setCurrentIndex(1);
    const std::string address = p.DefaultKNIAddress->GetValue();
    // The stored form is address, colon, port: "host:2000" is cut at position 4 into "host" and
    // "2000". Without a colon the whole text is the address and the port edit is left empty.
    const size_t colon = address.find(':');
    edtIPAddress->setText(QString::fromStdString(address.substr(0, colon)));
    edtIPPort->setText(colon == std::string::npos ? QString() : QString::fromStdString(address.substr(colon + 1)));
  }
  cmbInterfaceType->setEnabled(!basic);
  // Called by hand because setCurrentIndex signals only on a change, and the type may be the same
  // as before.
  ShowTypeControls();
  TfrmHint::showEvent(Event);
}

void TfrmSetupDefaultInterface::OKClick() {
  const TSkerryPreferences& p = SkerryPreferences();
  p.DefaultInterfaceType->SetValue(Trim(cmbInterfaceType->currentText().toStdString()));
  p.DefaultCOMPort->SetValue(Trim(cmbPort->currentText().toStdString()));
  p.DefaultKNIAddress->SetValue(Trim(edtIPAddress->text().toStdString()) + ":" + Trim(edtIPPort->text().toStdString()));
  PreferenceManager().SavePreferences();
  accept();
}
