// "Barcode scanning": shown when the scanner read a bar code that is not the
// one asked for, with a picture of the label the installer should scan.
#pragma once

#include <string>

#include "QVA_TfrmHint.h"

class QLabel;
class QPushButton;

class TfrmSoftwareLabel : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSoftwareLabel(QWidget* Parent = nullptr);

  QLabel* imgForm;
  QLabel* lblHeading;
  QLabel* lblDescription;
  QLabel* imgBarcode;
  QPushButton* btnOK;
  QPushButton* btnHelp;
};

// Shows the form modally; a non-empty Text replaces its description.
void ShowWrongBarCodeForm(const std::string& Text);
