/*
 * Collects the identity of one unit and lets OK through only when the address and the serial
 * number pass their checks. The constructor leaves both combo boxes empty, so the opener must fill
 * them before the user can answer. The firmware version has two widgets in one grid cell, a
 * read-only text and a hidden choice; ShowFirmwareChoice swaps them and GetFirmwareVersion reads
 * whichever is in use. After OK the opener reads the getters and the edit fields.
 */
#include "QVA_TfrmGetSerial.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_Dialogs.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_UserQuestions.h"
#include "QVA_TfrmAddNetwork.h"
#include "QVA_TfrmProject.h"
#include "QVA_UnitAddresses.h"

TfrmGetSerial::TfrmGetSerial(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmGetSerial");
  setWindowTitle("Unit Identity");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header = AddInstallationFormHeader(this, layout, "Enter Unit Identity");
  imgForm = header.Picture;
  lblHeading = header.Heading;

  auto* grid = new QGridLayout();
  // Adds one labelled line to the grid and stores the new label in the member passed by reference.
  // The row number is taken before either widget is added, so that both land in the same row.
  auto row = [&](QLabel*& Label, const char* LabelName, const char* Caption, QWidget* Field) {
    Label = new QLabel(Caption, this);
    Label->setObjectName(LabelName);
    Label->setBuddy(Field);
    const int at = grid->rowCount();
    grid->addWidget(Label, at, 0);
    grid->addWidget(Field, at, 1);
  };
  edtSerialNumber = new QLineEdit(this);
  edtSerialNumber->setObjectName("edtSerialNumber");
  edtTagName = new QLineEdit(this);
  edtTagName->setObjectName("edtTagName");
  cmbAddress = new QComboBox(this);
  cmbAddress->setObjectName("cmbAddress");
  edtFirmware = new QLineEdit(this);
  edtFirmware->setObjectName("edtFirmware");
  edtFirmware->setReadOnly(true);
  cmbFirmware = new QComboBox(this);
  cmbFirmware->setObjectName("cmbFirmware");
  cmbFirmware->setContextMenuPolicy(Qt::NoContextMenu);
  cmbFirmware->hide();
  row(lblSerialNumber, "lblSerialNumber", "Serial Number", edtSerialNumber);
  row(lblTagName, "lblTagName", "Tag", edtTagName);
  row(lblAddress, "lblAddress", "Address", cmbAddress);
  row(lblFirmware, "lblFirmware", "Firmware Version", edtFirmware);
  // The choice shares the cell of edtFirmware. A new grid already counts one row, so the four
  // lines sit in rows 1 to 4, rowCount is 5 and this gives row 4.
  grid->addWidget(cmbFirmware, grid->rowCount() - 1, 1);
  layout->addLayout(grid);

  mnuFirmware = new QMenu(this);
  mnuFirmware->setObjectName("mnuFirmware");
  QAction* edit = mnuFirmware->addAction("Edit Firmware Version");
  edit->setObjectName("mnuEditFirmwareVersion");
  connect(edit, &QAction::triggered, this, [this] { ShowFirmwareChoice(); });
  edtFirmware->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(edtFirmware, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& At) { mnuFirmware->popup(edtFirmware->mapToGlobal(At)); });
  // Runs while the choice is still hidden too: the first item added to the empty box becomes
  // current and replaces the text, so a different text has to be set after filling the box.
  connect(cmbFirmware, &QComboBox::currentTextChanged, edtFirmware, &QLineEdit::setText);

  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmGetSerial::ShowFirmwareChoice() {
  edtFirmware->hide();
  cmbFirmware->show();
  lblFirmware->setBuddy(cmbFirmware);
}

// isVisibleTo asks whether the box would show if the form did, so the answer still holds after the
// dialog has closed, when isVisible would be false. A shown but empty choice falls back to the
// text.
std::string TfrmGetSerial::GetFirmwareVersion() const {
  return (cmbFirmware->isVisibleTo(this) && cmbFirmware->currentIndex() >= 0 ? cmbFirmware->currentText()
                                                                             : edtFirmware->text())
      .toStdString();
}

int TfrmGetSerial::GetAddress() const {
  const int address = cmbAddress->currentIndex() < 0 ? -1 : StrToIntDef(cmbAddress->currentText().toStdString(), -1);
  return IsValidUnitAddress(address) ? address : -1;
}

// Checks the address first, then the serial number; each refusal puts the focus on the field at
// issue and keeps the form open. An empty serial number is accepted.
void TfrmGetSerial::OKClick() {
  if (GetAddress() < 0) {
    ShowNotice(windowTitle().toStdString(), "Choose the unit's address: a free address from " +
                                                std::to_string(FirstUnitAddress) + " to " +
                                                std::to_string(LastUnitAddress) + ".");
    cmbAddress->setFocus();
    return;
  }

  // A serial number is typed as the label shows it ("A.B") or as its
  // digits alone; anything else would be stored as a number the bus never
  // answers to.
  const std::string serial = edtSerialNumber->text().trimmed().toStdString();
  std::string dotted = serial;
  // The last four digits go behind the dot: "12345678" becomes "1234.5678" and "5678" becomes
  // "0.5678". Only the check uses this form; the edit field keeps what was typed.
  if (!serial.empty() && serial.find('.') == std::string::npos)
    dotted = serial.size() > 4 ? serial.substr(0, serial.size() - 4) + "." + serial.substr(serial.size() - 4)
                               : "0." + serial;
  std::string reason;
  if (!serial.empty() && !ValidateSerialNumber(dotted, reason, true)) {
    QVAError(InvalidBridgeSerialMessage);
    edtSerialNumber->setFocus();
    return;
  }
  accept();
}
