/*
 * Dialog that asks for consent before a project is upgraded and offers a backup first. It closes
 * as accepted when the backup box is ticked or when the user confirms going on without one. The
 * dialog makes no backup itself: the choice stays in chkBackupProject for the caller to read.
 */
#include "QVA_TfrmConfirmTransformProject.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_Dialogs.h"
#include "QVA_TfrmDiscoverProject.h"
#include "QVA_TfrmProject.h"

TfrmConfirmTransformProject::TfrmConfirmTransformProject(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmConfirmTransformProject");
  setWindowTitle("Upgrade Project");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header = AddInstallationFormHeader(this, layout, "Confirm Project upgrade");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblText = new QLabel(
      "The selected Project appears to have been created with an older version of Fitter. This operation will "
      "upgrade the existing project to make it compatible with the current version of Fitter.",
      this);
  lblText->setObjectName("lblText");
  lblText->setWordWrap(true);
  lblQuestion = new QLabel("Upgrade the Project to make it compatible with the current version of Fitter?", this);
  lblQuestion->setObjectName("lblQuestion");
  lblQuestion->setWordWrap(true);
  chkBackupProject = new QCheckBox("Backup project before upgrade", this);
  chkBackupProject->setObjectName("chkBackupProject");
  chkBackupProject->setChecked(true);
  layout->addWidget(lblText);
  layout->addWidget(lblQuestion);
  layout->addWidget(chkBackupProject);
  // Fills in the three button pointers, so it has to run before the connects below use them.
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  connect(btnOK, &QPushButton::clicked, this, [this] {
    // A ticked box skips the question. Unticked, message 13088 warns about the missing backup, and
    // an answer other than 1 leaves the dialog open so the box can still be ticked.
    if (chkBackupProject->isChecked() || QVAError(13088) == 1) accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}
