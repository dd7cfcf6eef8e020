// "Tag Name": the tag name and address of a unit being added by hand. Only
// an address that no unit of the network holds can be chosen.
#pragma once

#include "QVA_Exception.h"
#include "QVA_TfrmHint.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKELVOUnit;
class TKELVOUnitManager;

// Raised by whoever asked when the form was not closed with OK.
QVA_DECLARE_EXCEPTION(EGetTagNameCancelled, Exception);

class TfrmGetTagName : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmGetTagName(QWidget* Parent = nullptr);

  void SetKelvoUnit(TKELVOUnit* Value) { KelvoUnit = Value; }
  void SetUnits(TKELVOUnitManager* Value) { Units = Value; }

  TKELVOUnit* KelvoUnit = nullptr;   // not owned
  TKELVOUnitManager* Units = nullptr;  // the network's units; not owned

  QLabel* imgForm;
  QLabel* lblTagName;
  QLineEdit* edtTagName;
  QLabel* lblAddress;
  QComboBox* cmbAddress;
  QLabel* lblTypeCode;
  QLineEdit* edtTypeCode;
  QLabel* lblCatalogNumber;
  QLineEdit* edtCatalogNumber;
  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void FillAddresses();
  void OKClick();
};
