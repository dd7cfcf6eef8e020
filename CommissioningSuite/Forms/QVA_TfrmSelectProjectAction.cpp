/*
 * Asks what to do about a project name found on a network and returns the answer in ProjectAction.
 * ProjectName, Mode and CanSelectFromList have to be set before the dialog is shown, because
 * showEvent builds the texts and hides the list option from them. OK translates the checked radio
 * button into one of the pa constants; Cancel leaves ProjectAction unchanged.
 */
#include "QVA_TfrmSelectProjectAction.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "QVA_TfrmProject.h"

namespace {
// Replaces both spellings of the mark, one after the other. The search goes on behind the inserted
// name, so a name containing the mark being replaced cannot loop forever. In "Open the %S Project"
// the mark is at 9; with "HOME" the search resumes at 13.
std::string FillName(std::string Text, const std::string& Name) {
  for (const char* mark : {"%S", "%s"})
    for (size_t at = Text.find(mark); at != std::string::npos; at = Text.find(mark, at + Name.size()))
      Text.replace(at, 2, Name);
  return Text;
}
}  // namespace

TfrmSelectProjectAction::TfrmSelectProjectAction(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSelectProjectAction");
  setWindowTitle("Open Project");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  imgForm = new QLabel(this);
  imgForm->setObjectName("imgForm");
  SetInstallationFormPicture(imgForm);
  lblHeading = new QLabel(this);
  lblHeading->setObjectName("lblHeading");
  lblHeading->setWordWrap(true);
  top->addWidget(imgForm);
  top->addWidget(lblHeading, 1);
  layout->addLayout(top);
  // Created without text, since its wording depends on Mode and the project name, which are not
  // known until showEvent.
  rbOpen = new QRadioButton(this);
  rbOpen->setObjectName("rbOpen");
  rbOpen->setChecked(true);
  rbSelectFromList = new QRadioButton("Select from a list of existing Projects", this);
  rbSelectFromList->setObjectName("rbSelectFromList");
  rbCreateDifferent = new QRadioButton("Create a Project with a different name", this);
  rbCreateDifferent->setObjectName("rbCreateDifferent");
  for (QRadioButton* b : {rbOpen, rbSelectFromList, rbCreateDifferent}) layout->addWidget(b);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // The buttons share a parent and so exclude each other; testing two is enough, and opening is
    // what remains.
    ProjectAction = rbSelectFromList->isChecked() ? paSelectFromList
                    : rbCreateDifferent->isChecked() ? paCreateDifferent
                                                     : paOpen;
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmSelectProjectAction::showEvent(QShowEvent* Event) {
  // Mode changes only the wording, "Create" or "Open": the first option yields paOpen either way,
  // so the caller has to remember which case it asked about.
  if (Mode) {
    lblHeading->setText(QString::fromStdString(FillName(
        "This network was created using a Project named %S.\rYou don't have a Project named %s.\rDo you want to:",
        ProjectName)));
    rbOpen->setText(QString::fromStdString(FillName("Create the %S Project", ProjectName)));
  } else {
    lblHeading->setText(
        QString::fromStdString(FillName("This network was created using a Project named %S.\rDo you want to:", ProjectName)));
    rbOpen->setText(QString::fromStdString(FillName("Open the %S Project", ProjectName)));
  }
  // Without the list the last option takes the list's place.
  rbSelectFromList->setVisible(CanSelectFromList);
  TfrmHint::showEvent(Event);
}
