// The form of the project selection before an import or export: the
// projects that can move on the left, the chosen ones on the right.
#pragma once

#include "QVA_TfrmHint.h"

class QLabel;
class QListWidget;
class QPushButton;

class TfrmImportConfirmation : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmImportConfirmation(QWidget* Parent = nullptr);

  QLabel* lblTitle;
  QLabel* lblHeading;
  QListWidget* lstAvailableProjects;
  QListWidget* lstSelectedProjects;
  QPushButton* btnAdd;
  QPushButton* btnRemove;
  QPushButton* btnAddAll;
  QPushButton* btnRemoveAll;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};
