// The main form of the Vira Pro key dialog: the Vira form with the
// "Environment" page (corridor link) after "Scenes".
#pragma once

#include "QVA_TfrmPadM8.h"

class TfrmViraPro : public TfrmPadM8 {
  Q_OBJECT
public:
  explicit TfrmViraPro(QWidget* Parent = nullptr);

  QWidget* tsEnvironment;
};
