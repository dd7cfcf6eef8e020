// "Upgrade Project": asks before a project made by an older version is
// upgraded, and whether to back it up first.
#pragma once

#include "QVA_TfrmHint.h"

class QCheckBox;
class QLabel;
class QPushButton;

class TfrmConfirmTransformProject : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmConfirmTransformProject(QWidget* Parent = nullptr);

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblText;
  QLabel* lblQuestion;
  QCheckBox* chkBackupProject;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};
