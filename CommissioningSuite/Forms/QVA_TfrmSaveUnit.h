// The two small questions of the unit dialogs: where to save ("Save
// Location") and what to do with a unit locked for programming.
#pragma once

#include "QVA_TfrmHint.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

class TfrmSaveUnit : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSaveUnit(QWidget* Parent = nullptr);

  void SetEnablePartialSave(bool Value);
  // OK needs a side; the choice of what to save needs the unit side.
  void CheckOptions();

  bool PartialSave = false;
  QLabel* lblTitle;
  QCheckBox* chkUnit;
  QCheckBox* chkDatabase;
  QRadioButton* rbSaveChangesOnly;
  QRadioButton* rbSaveEntireUnit;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;
};

class TfrmSelectUnitOpenAction : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSelectUnitOpenAction(QWidget* Parent = nullptr);

  QLabel* lblTitle;
  QLabel* lblUnitIsLocked;
  QLabel* lblWarning;
  QRadioButton* rbReadOnly;
  QRadioButton* rbUnlock;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};
