/*
 * Builds the remotes page, two panels side by side, and the form that assigns unit keys to one
 * remote's ten keys. The key form has a remote chooser, a serial number display and two boxes of
 * five combos. Its constructor files every key combo in FKeyCombos at the key number less one, and
 * the two lookups at the end read that array to go from number to combo and back.
 */
#include "QVA_TfrmWirelessRemotes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <string>

#include "QVA_Exception.h"
#include "QVA_MicroButtons.h"
#include "QVA_Named.h"

TfrmWirelessRemotes::TfrmWirelessRemotes(QWidget* Parent) : QWidget(Parent) {
  setObjectName("frmWirelessRemotes");
  auto* layout = new QHBoxLayout(this);
  pnlRemote1 = Named(new QWidget(this), "pnlRemote1");
  pnlRemote2 = Named(new QWidget(this), "pnlRemote2");
  for (QWidget* panel : {pnlRemote1, pnlRemote2}) {
    // A panel hidden here does not appear with the page; it has to be shown itself.
    panel->hide();
    new QVBoxLayout(panel);
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
  }
}

TfrmWirelessRemoteKeys::TfrmWirelessRemoteKeys(QWidget* Parent) : QWidget(Parent) {
  setObjectName("frmWirelessRemoteKeys");
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  gbRemote = Named(new QGroupBox(this), "gbRemote");
  outer->addWidget(gbRemote);
  auto* box = new QVBoxLayout(gbRemote);

  auto* choice = new QHBoxLayout();
  lblRemoteNo = Named(new QLabel(gbRemote), "lblRemoteNo");
  cmbRemote = Named(new QComboBox(gbRemote), "cmbRemote");
  cmbRemote->setMinimumWidth(140);
  btnAddRemote = Named(new TPDJButton(gbRemote), "btnAddRemote");
  btnEditRemote = Named(new TPDJButton(gbRemote), "btnEditRemote");
  choice->addWidget(lblRemoteNo);
  choice->addWidget(cmbRemote, 1);
  choice->addWidget(btnAddRemote);
  choice->addWidget(btnEditRemote);
  box->addLayout(choice);

  auto* serial = new QHBoxLayout();
  serial->addWidget(new QLabel("Serial No", gbRemote));
  edtRemoteSerialNo = Named(new QLineEdit(gbRemote), "edtRemoteSerialNo");
  edtRemoteSerialNo->setReadOnly(true);
  serial->addWidget(edtRemoteSerialNo, 1);
  box->addLayout(serial);

  gbKeys1 = Named(new QGroupBox(gbRemote), "gbKeys1");
  gbKeys2 = Named(new QGroupBox(gbRemote), "gbKeys2");
  const char* headings[2] = {"Remote Keys", "Remote Shift Keys"};
  QGroupBox* boxes[2] = {gbKeys1, gbKeys2};
  for (int b = 0; b < 2; ++b) {
    auto* grid = new QGridLayout(boxes[b]);
    grid->addWidget(new QLabel(headings[b], boxes[b]), 0, 0);
    grid->addWidget(new QLabel("Unit Keys", boxes[b]), 0, 1);
    for (int row = 1; row <= 5; ++row) {
      // The row labels run 1 to 5 in both boxes, but the keys are numbered through: row 2 of the
      // second box is 1 * 5 + 2 = 7, named cmbRemoteKey7 and kept in slot 6. Two boxes of five
      // must add up to RemoteKeyCount, the size of the array.
      const int number = b * 5 + row;
      grid->addWidget(new QLabel(QString::number(row), boxes[b]), row, 0);
      QComboBox* combo = Named(new QComboBox(boxes[b]), "cmbRemoteKey" + std::to_string(number));
      grid->addWidget(combo, row, 1);
      FKeyCombos[size_t(number - 1)] = combo;
    }
    box->addWidget(boxes[b]);
  }
  box->addStretch(1);
}

QComboBox* TfrmWirelessRemoteKeys::GetRemoteKeyGroupComboByRemoteKeyNumber(int Number) const {
  // Tested before the range check, which would otherwise throw for 0; callers have to expect the
  // nullptr.
  if (Number == 0) return nullptr;
  if (Number < 1 || Number > RemoteKeyCount) throw Exception("TfrmWirelessRemoteKeys Remote Key index error");
  return FKeyCombos[size_t(Number - 1)];
}

// Compares addresses only. The constructor fills all slots, so nullptr matches none and throws.
int TfrmWirelessRemoteKeys::GetRemoteKeyNumberByCombo(const QWidget* Combo) const {
  for (int i = 0; i < RemoteKeyCount; ++i)
    if (FKeyCombos[size_t(i)] == Combo) return i + 1;
  throw Exception("TfrmWirelessRemoteKeys Remote Key Combo box not found");
}
