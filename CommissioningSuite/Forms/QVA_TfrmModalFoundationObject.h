// The stock layout of a modal dialog of the director framework: a panel
// with the OK and Cancel buttons its directors look for.
#pragma once

#include "QVA_TfrmHint.h"

class QPushButton;
class QWidget;

class TfrmModalFoundationObject : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmModalFoundationObject(QWidget* Parent = nullptr);
  QWidget* Panel1;
  QWidget* Panel2;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};
