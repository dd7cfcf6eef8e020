/*
 * Modal dialog that settles the name under which a network is saved, either a project already in
 * the installation or a new one typed in. ConfirmProjectNameFromUser sets the network and the
 * initial name before exec, because showEvent runs FormShow, which reads both to fill the
 * controls. The two radio buttons decide which input is enabled and which one btnOKClick reads.
 * The accepted name waits in ProjectName until the caller fetches it. RegisterConfirmProjectDialog
 * hooks that function into UnitViewSeams.
 */
#include "QVA_TfrmConfirmProject.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TfrmProject.h"
#include "QVA_UnitViewSeams.h"

namespace {

// The name goes to the server as one word of a command line.
const QRegularExpression& ProjectNameText() {
  // The star also accepts an empty text, so an empty name has to be caught in btnOKClick.
  static const QRegularExpression accepted("[0-9_A-Za-z]*");
  return accepted;
}

}  // namespace

TfrmConfirmProject::TfrmConfirmProject(QWidget* Parent) : QDialog(Parent) {
  setObjectName("frmConfirmProject");
  setWindowTitle("Project Name");
  auto* layout = new QVBoxLayout(this);
  lblHeading = new QLabel("Enter a Project Name", this);
  lblHeading->setObjectName("lblHeading");
  QFont bold = lblHeading->font();
  bold.setBold(true);
  lblHeading->setFont(bold);
  lblDescription = new QLabel(
      "Using the Full Version of Fitter you can later review this project.. Please provide a name that you can use to "
      "refer to this site",
      this);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setWordWrap(true);
  layout->addWidget(lblHeading);
  layout->addWidget(lblDescription);

  auto* grid = new QGridLayout();
  rdbExisting = new QRadioButton(this);
  rdbExisting->setObjectName("rdbExisting");
  rdbExisting->setChecked(true);
  lblExisting = new QLabel("Overwrite an existing Project", this);
  lblExisting->setObjectName("lblExisting");
  cmbExisting = new QComboBox(this);
  cmbExisting->setObjectName("cmbExisting");
  cmbExisting->setEditable(false);
  rdbNew = new QRadioButton(this);
  rdbNew->setObjectName("rdbNew");
  lblNew = new QLabel("Create a New Project", this);
  lblNew->setObjectName("lblNew");
  edtProject = new QLineEdit(this);
  edtProject->setObjectName("edtProject");
  // The limit also cuts text set from code: an offered name of ten characters arrives as its first
  // eight.
  edtProject->setMaxLength(8);
  edtProject->setValidator(new QRegularExpressionValidator(ProjectNameText(), edtProject));
  lblExisting->setBuddy(cmbExisting);
  lblNew->setBuddy(edtProject);
  grid->addWidget(rdbExisting, 0, 0);
  grid->addWidget(lblExisting, 0, 1);
  grid->addWidget(cmbExisting, 1, 1);
  grid->addWidget(rdbNew, 2, 0);
  grid->addWidget(lblNew, 2, 1);
  grid->addWidget(edtProject, 3, 1);
  layout->addLayout(grid);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOK = new QPushButton("OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  for (QPushButton* b : {btnOK, btnCancel, btnHelp}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(rdbExisting, &QRadioButton::toggled, this, [this] { UpdateChoice(); });
  connect(rdbNew, &QRadioButton::toggled, this, [this] { UpdateChoice(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // rdbExisting was ticked before the signals were connected, so the first enabling has to be done
  // by hand.
  UpdateChoice();
}

void TfrmConfirmProject::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FormShow();
}

// Refills both inputs when the dialog is shown. Without a network, project or installation the
// list stays empty, and OK then does nothing while the existing choice is ticked.
void TfrmConfirmProject::FormShow() {
  // The name offered holds only what the field takes from the keyboard.
  QString offered;
  // setText takes text that the validator would reject, so the filtering has to come before it.
  for (const char c : InitialProjectName)
    if (TfrmProject::AcceptsCharacter(c)) offered += QChar(c);
  edtProject->setText(offered);
  cmbExisting->clear();
  TProject* project = Network ? Network->Project() : nullptr;
  TKelvoInstallation* installation = project ? project->Installation() : nullptr;
  if (!installation) return;
  // Names are listed in upper case, so choosing the project site1 hands SITE1 to the caller.
  for (int i = 0; i < installation->Projects->GetCount(); ++i)
    cmbExisting->addItem(QString::fromStdString(UpperCase(installation->Projects->GetItem(i)->TagName->GetAsString())));
}

void TfrmConfirmProject::UpdateChoice() {
  const bool existing = rdbExisting->isChecked();
  cmbExisting->setEnabled(existing);
  lblExisting->setEnabled(existing);
  edtProject->setEnabled(!existing);
  lblNew->setEnabled(!existing);
}

// Both sides are compared in upper case, so site1 and SITE1 count as the same project. Without an
// installation nothing can clash and the answer is false.
bool TfrmConfirmProject::ProjectExists(const std::string& Name) const {
  TProject* project = Network ? Network->Project() : nullptr;
  TKelvoInstallation* installation = project ? project->Installation() : nullptr;
  if (!installation) return false;
  for (int i = 0; i < installation->Projects->GetCount(); ++i)
    if (UpperCase(installation->Projects->GetItem(i)->TagName->GetAsString()) == UpperCase(Name)) return true;
  return false;
}

void TfrmConfirmProject::btnOKClick() {
  // Overwriting takes the project chosen in the list; a new project the
  // name typed, asking first when a project already has it.
  const std::string entered =
      (rdbNew->isChecked() ? edtProject->text() : cmbExisting->currentText()).toStdString();
  // The answer 1 means overwrite. With another answer the dialog stays open and the typed name is
  // kept.
  if (rdbNew->isChecked() && ProjectExists(Trim(entered)) && QVAError(ProjectNameOverwriteMessage) != 1) return;
  // An empty name, typed or taken from an empty list, is ignored without a message and the dialog
  // stays open.
  if (Trim(entered).empty()) return;
  ProjectName = entered;
  accept();
}

bool ConfirmProjectNameFromUser(TKelvoNetwork* Network, std::string& Name) {
  TfrmConfirmProject form;
  form.SetNetwork(Network);
  form.SetInitialProjectName(Name);
  // On cancel Name keeps the value the caller passed in.
  if (form.exec() != QDialog::Accepted) return false;
  Name = form.GetProjectName();
  return true;
}

void RegisterConfirmProjectDialog() { UnitViewSeams().ConfirmProjectName = ConfirmProjectNameFromUser; }
