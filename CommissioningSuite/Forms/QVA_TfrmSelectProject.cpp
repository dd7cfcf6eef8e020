/*
 * Lists an installation's projects by name and returns the chosen name in SelectedProject.
 * SetInstallation fills the list before the dialog is shown. Since Cancel stores a name too, only
 * the dialog's result tells whether the user confirmed it.
 */
#include "QVA_TfrmSelectProject.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TfrmProject.h"

TfrmSelectProject::TfrmSelectProject(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSelectProject");
  setWindowTitle("Select Project");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  imgForm = new QLabel(this);
  imgForm->setObjectName("imgForm");
  SetInstallationFormPicture(imgForm);
  cmbProjects = new QComboBox(this);
  cmbProjects->setObjectName("cmbProjects");
  top->addWidget(imgForm);
  top->addWidget(cmbProjects, 1);
  layout->addLayout(top);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  // Both buttons keep the name shown, as the callers have always read it.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    SetSelectedProject(cmbProjects->currentText().toStdString());
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] {
    SetSelectedProject(cmbProjects->currentText().toStdString());
    reject();
  });
}

void TfrmSelectProject::SetInstallation(TKelvoInstallation* Value) {
  Installation = Value;
  QStringList names;
  if (Installation)
    for (int i = 0; i < Installation->Projects->GetCount(); ++i) {
      const std::string name = Installation->Projects->GetItem(i)->Address->GetAsString();
      // Lower case serves the comparison only, so "System" is left out as well while other names
      // appear as spelled.
      const std::string lower = LowerCase(name);
      if (lower != "system" && lower != "templates") names << QString::fromStdString(name);
    }
  // The default sort is case-sensitive: "Zoo" comes before "alpha".
  names.sort();
  cmbProjects->clear();
  cmbProjects->addItems(names);
  // An empty list has no current row, and both buttons then store an empty name.
  cmbProjects->setCurrentIndex(names.isEmpty() ? -1 : 0);
}
