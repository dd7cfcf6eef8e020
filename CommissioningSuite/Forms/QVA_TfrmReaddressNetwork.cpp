/*
 * Offers the network numbers from 0 to 254 that no network of the project uses and returns the
 * pick in NewAddress. SetProject fills the list, so it has to run before the dialog is shown; OK
 * then turns the chosen text back into a number, and Cancel leaves NewAddress as it was.
 */
#include "QVA_TfrmReaddressNetwork.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmProject.h"

TfrmReaddressNetwork::TfrmReaddressNetwork(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmReaddressNetwork");
  setWindowTitle("Readdress Network");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  imgForm = new QLabel(this);
  imgForm->setObjectName("imgForm");
  SetInstallationFormPicture(imgForm);
  cmbAddress = new QComboBox(this);
  cmbAddress->setObjectName("cmbAddress");
  top->addWidget(imgForm);
  top->addWidget(cmbAddress, 1);
  layout->addLayout(top);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (cmbAddress->currentIndex() >= 0) SetNewAddress(cmbAddress->currentText().toInt());
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

std::vector<int32_t> TfrmReaddressNetwork::FreeNetworkNumbers(TProject* Project) {
  std::set<int32_t> used;
  if (Project)
    for (int i = 0; i < Project->Networks->GetCount(); ++i) used.insert(Project->Networks->GetItem(i)->GetNetworkNumber());
  std::vector<int32_t> free;
  for (int32_t n = 0; n <= 254; ++n)
    if (!used.count(n)) free.push_back(n);
  return free;
}

void TfrmReaddressNetwork::SetProject(TProject* Value) {
  Project = Value;
  cmbAddress->clear();
  for (int32_t n : FreeNetworkNumbers(Project)) cmbAddress->addItem(QString::number(n));
  // Preselects the highest free number: with 253 and 254 taken that is 252. An empty list gives
  // -1, which the OK handler tests for before it stores anything.
  cmbAddress->setCurrentIndex(cmbAddress->count() - 1);
}
