// The main form of the dynamic-label key dialog: the Vira Pro form with the
// "Key Labels" page and a "Languages" page that stays hidden.
#pragma once

#include "QVA_TfrmViraPro.h"

class TfrmPADL5 : public TfrmViraPro {
  Q_OBJECT
public:
  explicit TfrmPADL5(QWidget* Parent = nullptr);

  QWidget* tsKeyLabels;
  QWidget* tsLanguages;
};
