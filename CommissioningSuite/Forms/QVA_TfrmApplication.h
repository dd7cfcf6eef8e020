// The forms of the application, group and level dialogs: the number and the
// name of one application of a network, one group of an application or one
// named level of a group. Their directors fill them and check what OK takes.
#pragma once

#include "QVA_TfrmHint.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class TfrmApplication : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmApplication(QWidget* Parent = nullptr);

  QLabel* imgForm;
  QLabel* lblDescription2;
  QLabel* lblLongDescription;
  QLabel* lblApplication;
  QComboBox* cmbApplication;
  QLabel* lblName;
  QLineEdit* edtName;
  QLabel* lblDescription;
  QLineEdit* edtDescription;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};

class TfrmGroupAssign : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmGroupAssign(QWidget* Parent = nullptr);

  QLabel* imgForm;
  QLabel* lblHeading1;
  QLabel* lblHeading2;
  QLabel* lblAddress;
  QComboBox* cmbGroupAddress;
  QLineEdit* edtGroupAddress;
  QLabel* lblDescription;
  QLineEdit* edtGroupName;
  QPushButton* btnGroupOn;
  QPushButton* btnGroupOff;
  QLabel* lblInputs;
  QTreeWidget* lvInputs;
  QLabel* lblOutputs;
  QTreeWidget* lvOutputs;
  QPushButton* btnAddInput;
  QPushButton* btnRemoveInput;
  QPushButton* btnAddOutput;
  QPushButton* btnRemoveOutput;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};

class TfrmLevelAssign : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmLevelAssign(QWidget* Parent = nullptr);

  QLabel* imgForm;
  QLabel* lblHeading1;
  QLabel* lblHeading2;
  QLabel* lblLevel;
  QComboBox* cmbLevelAddress;
  QLabel* lblName;
  QLineEdit* edtName;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};
