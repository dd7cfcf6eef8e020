// "Default Interface": the interface the program opens a project on by
// default, kept in the preferences.
#pragma once

#include "QVA_TfrmHint.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TMarloCommunicator;

class TfrmSetupDefaultInterface : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSetupDefaultInterface(QWidget* Parent = nullptr);
  void SetMarlo(TMarloCommunicator* Value) { FMarlo = Value; }
  void OKClick();

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblDescription;
  QComboBox* cmbInterfaceType;
  QComboBox* cmbPort;
  QLineEdit* edtIPAddress;
  QLineEdit* edtIPPort;
  QPushButton* btnTest;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void ShowTypeControls();
  TMarloCommunicator* FMarlo = nullptr;
};
