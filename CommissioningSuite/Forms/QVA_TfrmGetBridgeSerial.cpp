/*
 * Builds a dialog that takes serial number and tag for the near and the far side of a unit, plus
 * the adjacent network. Decisions are left to the caller through callbacks: one when the network
 * choice changes, one when the far address changes, and one that can refuse OK. An event filter on
 * the edits keeps non-digits out of the serial numbers and carries the near tag over to the far
 * side. SetKind rewrites the texts that name the kind of unit.
 */
#include "QVA_TfrmGetBridgeSerial.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "QVA_TfrmAddNetwork.h"
#include "QVA_TfrmProject.h"

namespace {

// QString::arg replaces every occurrence of the marker, so a pattern may name the kind more than
// once, as the sub-heading does.
QString KindText(const char* Pattern, const std::string& Kind) {
  return QString(Pattern).arg(QString::fromStdString(Kind));
}

}  // namespace

TfrmGetBridgeSerial::TfrmGetBridgeSerial(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmGetBridgeSerial");
  setWindowTitle("Bridge Unit Serial Number");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Enter Serial Number and Adjacent Network", "lblSubHeading");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblSubHeading = header.Description;

  auto* far = new QHBoxLayout();
  cmbFarNetwork = new QComboBox(this);
  cmbFarNetwork->setObjectName("cmbFarNetwork");
  lblFarNetwork = new QLabel("Adjacent Network", this);
  lblFarNetwork->setObjectName("lblFarNetwork");
  lblFarNetwork->setBuddy(cmbFarNetwork);
  far->addWidget(lblFarNetwork);
  far->addWidget(cmbFarNetwork, 1);
  layout->addLayout(far);

  const QRegularExpression digits("[0-9]*");
  // The pointers are taken by reference so that one lambda can create the controls of either side
  // and store them in the form's members.
  auto side = [&](QGroupBox*& Group, const char* Name, QLineEdit*& Serial, QLabel*& SerialLabel, QLineEdit*& Tag,
                  QLabel*& TagLabel, QLineEdit*& Address, QLabel*& AddressLabel, const char* Prefix) {
    Group = new QGroupBox(this);
    Group->setObjectName(Name);
    auto* grid = new QGridLayout(Group);
    auto field = [&](QLineEdit*& Edit, QLabel*& Label, const char* Part, const char* Caption) {
      Edit = new QLineEdit(Group);
      // Prefix "Near" and part "Tag" give the object name "edtNearTag", matching the member.
      Edit->setObjectName(QString("edt%1%2").arg(Prefix, Part));
      Label = new QLabel(Caption, Group);
      Label->setObjectName(QString("lbl%1%2").arg(Prefix, Part));
      Label->setBuddy(Edit);
      // Read once before adding anything, since adding the label raises the row count and would
      // push the edit onto the next row.
      const int row = grid->rowCount();
      grid->addWidget(Label, row, 0);
      grid->addWidget(Edit, row, 1);
    };
    field(Serial, SerialLabel, "SerialNumber", "Serial Number");
    field(Tag, TagLabel, "Tag", "Tag");
    field(Address, AddressLabel, "Address", "Address");
    // The validator also covers text that arrives without key presses, such as a paste. The
    // pattern accepts an empty field, so requiring a number is left to OnValidate.
    Serial->setValidator(new QRegularExpressionValidator(digits, Serial));
    Serial->installEventFilter(this);
    Address->setReadOnly(true);
    layout->addWidget(Group);
  };
  side(grpNearSide, "grpNearSide", edtNearSerialNumber, lblNearSerialNumber, edtNearTag, lblNearTag, edtNearAddress,
       lblNearAddress, "Near");
  side(grpFarSide, "grpFarSide", edtFarSerialNumber, lblFarSerialNumber, edtFarTag, lblFarTag, edtFarAddress,
       lblFarAddress, "Far");
  edtNearTag->installEventFilter(this);
  // Has to follow the creation of both group boxes and the sub-heading, whose texts it sets.
  SetKind("Bridge");

  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  btnOK->setDefault(true);
  // This signal also fires when code changes the current entry, so filling the box after
  // construction can already call the handler.
  connect(cmbFarNetwork, &QComboBox::currentIndexChanged, this, [this](int) {
    if (OnFarNetworkChange) OnFarNetworkChange(this);
  });
  // The field is read-only for the user, but textChanged also reports text set by code, which is
  // how the handler gets called.
  connect(edtFarAddress, &QLineEdit::textChanged, this, [this](const QString&) {
    if (OnFarSideAddressChange) OnFarSideAddressChange(this);
  });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmGetBridgeSerial::SetKind(const std::string& Kind) {
  setWindowTitle(KindText("%1 Serial Number", Kind));
  lblSubHeading->setText(KindText("So that the %1 can be identified after you have added it to the Network, please "
                                  "enter the Serial Number and/or the Tag and choose the adjacent network of the %1 "
                                  "you are adding.",
                                  Kind));
  grpNearSide->setTitle(KindText("Near Side of the %1", Kind));
  grpFarSide->setTitle(KindText("Far side of the %1", Kind));
}

bool TfrmGetBridgeSerial::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == edtNearTag && Event->type() == QEvent::FocusOut) {
    // Copies just into an empty far tag, so an entry made there is kept. Near "A1" fills the far
    // side with "A1"; changing near to "A2" later leaves the far side at "A1".
    if (edtFarTag->text().isEmpty()) edtFarTag->setText(edtNearTag->text());
  } else if ((Watched == edtNearSerialNumber || Watched == edtFarSerialNumber) && Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    const QString text = key->text();
    // Only printable characters are filtered: editing keys, Return, Escape
    // and shortcuts pass.
    const char16_t c = text.isEmpty() ? 0 : text.at(0).unicode();
    // Returning true swallows the key before the edit sees it. "7" passes, "a" is dropped, Ctrl+V
    // passes through its modifier, and Return passes because its character lies below the space.
    if (c >= ' ' && c != 0x7F && !(key->modifiers() & Qt::ControlModifier) && (c < '0' || c > '9')) return true;
  }
  return TfrmHint::eventFilter(Watched, Event);
}

// The flag starts as true, so without a handler OK simply closes the dialog; a handler that clears
// it keeps the dialog open with the entries intact.
void TfrmGetBridgeSerial::OKClick() {
  bool valid = true;
  if (OnValidate) OnValidate(this, valid);
  if (valid) accept();
}
