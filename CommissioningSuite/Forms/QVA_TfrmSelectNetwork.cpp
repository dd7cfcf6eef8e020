/*
 * Lets the user pick one of a project's networks by tag name and returns it in SelectedNetwork.
 * SetProject fills the list before the dialog is shown; OK maps the chosen row back to the
 * network, and Cancel leaves SelectedNetwork alone.
 */
#include "QVA_TfrmSelectNetwork.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmProject.h"

TfrmSelectNetwork::TfrmSelectNetwork(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSelectNetwork");
  setWindowTitle("Select Network");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  imgForm = new QLabel(this);
  imgForm->setObjectName("imgForm");
  SetInstallationFormPicture(imgForm);
  cmbNetworks = new QComboBox(this);
  cmbNetworks->setObjectName("cmbNetworks");
  top->addWidget(imgForm);
  top->addWidget(cmbNetworks, 1);
  layout->addLayout(top);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    const int index = cmbNetworks->currentIndex();
    // The row number is the network's index, so networks sharing a tag name are still told apart.
    // With no row chosen, SelectedNetwork keeps its value.
    if (Project && index >= 0 && index < Project->Networks->GetCount())
      SetSelectedNetwork(Project->Networks->GetItem(index));
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmSelectNetwork::SetProject(TProject* Value) {
  Project = Value;
  cmbNetworks->clear();
  if (!Project) return;
  // Keep the project's order here: sorting or filtering the rows would make OK return the wrong
  // network.
  for (int i = 0; i < Project->Networks->GetCount(); ++i)
    cmbNetworks->addItem(QString::fromStdString(Project->Networks->GetItem(i)->TagName->GetAsString()));
  cmbNetworks->setCurrentIndex(cmbNetworks->count() ? 0 : -1);
}
