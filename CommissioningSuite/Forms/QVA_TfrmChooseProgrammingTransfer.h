// "Programming Transfer": after a unit on the bus was readdressed to match a
// database unit, which way (if any) their programming is copied.
#pragma once

#include "QVA_TfrmHint.h"

class QLabel;
class QPushButton;
class QRadioButton;

class TfrmChooseProgrammingTransfer : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmChooseProgrammingTransfer(QWidget* Parent = nullptr);

  QLabel* lblHeading;
  QLabel* lblDescription;
  QRadioButton* rdbNetwork;
  QRadioButton* rdbDatabase;
  QRadioButton* rdbNothing;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;
};
