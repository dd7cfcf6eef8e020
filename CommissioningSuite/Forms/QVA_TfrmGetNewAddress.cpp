/*
 * Runs a modal dialog that asks for a unit's new address and writes the answer back into the
 * caller's request. GetNewAddressFromUser sets Mode and CoupledUnitAvailable and fills the address
 * list before exec, because FormShow words the texts from those two fields once the form is
 * visible. The check box starts from the registry value read in the constructor, and the
 * destructor stores it again after an accepted run. RegisterGetNewAddressSeam hands the function
 * to UnitViewSeams, through which it can be called.
 */
#include "QVA_TfrmGetNewAddress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_CaughtExceptions.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_Registry.h"
#include "QVA_SysUtils.h"
#include "QVA_TStringList.h"
#include "QVA_TfrmProject.h"
#include "QVA_UnitViewSeams.h"
#include "QVA_UnitAddresses.h"

namespace {

std::string FormsKey() { return std::string(KelvoRegistryRoot) + "Forms\\"; }

}  // namespace

TfrmGetNewAddress::TfrmGetNewAddress(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName(GetNewAddressSection);
  setWindowTitle("New Address");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header = AddInstallationFormHeader(this, layout, "Enter new Address", "lblHeading2",
                                                                   "This operation will readdress the Unit");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblHeading2 = header.Description;
  auto* row = new QHBoxLayout();
  auto* label = new QLabel("New Address", this);
  label->setObjectName("lblNewAddress");
  cmbAddress = new QComboBox(this);
  cmbAddress->setObjectName("cmbAddress");
  cmbAddress->setEditable(false);
  label->setBuddy(cmbAddress);
  row->addWidget(label);
  row->addWidget(cmbAddress, 1);
  layout->addLayout(row);
  chkEnableReaddressCoupledUnit = new QCheckBox("Readdress unit in database", this);
  chkEnableReaddressCoupledUnit->setObjectName("chkEnableReaddressCoupledUnit");
  // Only a starting value: FormShow clears the tick again when there is no coupled unit.
  chkEnableReaddressCoupledUnit->setChecked(StoredEnableReaddressCoupledUnit());
  layout->addWidget(chkEnableReaddressCoupledUnit);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  // Close goes through TfrmHint::closeEvent, so OnCloseQuery can still refuse, and the value
  // passed here becomes the dialog result.
  connect(btnOK, &QPushButton::clicked, this, [this] { Close(QDialog::Accepted); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
  OnAfterShow = [this](QWidget*) { FormShow(); };
}

// Stores the tick only after OK and only if the box was enabled. A disabled box was cleared by
// FormShow, not by the user, and saving that would overwrite the remembered choice. The child
// widgets still exist here, since the base destructor deletes them later.
TfrmGetNewAddress::~TfrmGetNewAddress() {
  if (result() != QDialog::Accepted || !chkEnableReaddressCoupledUnit->isEnabled()) return;
  TStringList lines;
  lines.Add(std::string(EnableReaddressCoupledUnitValue) + "=" +
            (chkEnableReaddressCoupledUnit->isChecked() ? "1" : "0"));
  // An exception leaving a destructor would end the program, so nothing may escape from here.
  try {
    RegistryStringsSave(FormsKey(), GetNewAddressSection, lines);
  } catch (...) {
    // Only the next run's default is lost.
    LogCaughtException("Storing the coupled-unit choice");
  }
}

// The choice defaults to on: a missing, blank or non-numeric value gives true, "1" gives true and
// "0" gives false.
bool TfrmGetNewAddress::StoredEnableReaddressCoupledUnit() {
  TStringList lines;
  lines.Add(std::string(EnableReaddressCoupledUnitValue) + "=");
  try {
    RegistryStringsLoad(FormsKey(), GetNewAddressSection, lines);
  } catch (...) {
    LogCaughtException("Reading the coupled-unit choice");
  }
  const std::string text = Trim(lines.Values(EnableReaddressCoupledUnitValue));
  return text.empty() || StrToIntDef(text, 1) != 0;
}

void TfrmGetNewAddress::FormShow() {
  const bool database = Mode == ModeDatabaseUnit;
  lblHeading2->setText(database ? "This operation will readdress the Unit in Database"
                                : "This operation will readdress the Unit on Network");
  chkEnableReaddressCoupledUnit->setText(database ? "Readdress matching Unit on Network"
                                                  : "Readdress matching Unit in Database");
  chkEnableReaddressCoupledUnit->setToolTip(database
                                                ? "Readdress the matching Unit on the Network as well as the Database"
                                                : "Readdress the matching Unit in the Database as well as the Network");
  chkEnableReaddressCoupledUnit->setEnabled(CoupledUnitAvailable);
  // Without a coupled unit the remembered tick must not stay, or GetNewAddressFromUser would
  // report a second readdressing that cannot be done.
  if (!CoupledUnitAvailable) chkEnableReaddressCoupledUnit->setChecked(false);
}

bool TfrmGetNewAddress::GetEnableReaddressCoupledUnit() const { return chkEnableReaddressCoupledUnit->isChecked(); }

// A request without a unit is treated as one for a database unit. The request stays untouched on
// Cancel, and also on OK with an empty list, where the current index is -1.
bool GetNewAddressFromUser(TNewAddressRequest& Request) {
  TfrmGetNewAddress form;
  form.Mode = Request.Unit && Request.Unit->IsPhysicalUnit ? TfrmGetNewAddress::ModePhysicalUnit
                                                           : TfrmGetNewAddress::ModeDatabaseUnit;
  form.CoupledUnitAvailable = Request.CoupledUnitAvailable;
  int selected = 0;
  for (int32_t address : Request.Addresses) {
    // Only an address a unit can take is offered, whoever made the list.
    if (!IsValidUnitAddress(address)) continue;
    // The count before adding is the index the new item will get. With addresses 5, 7, 9 and
    // Chosen 7, one item is in the box when 7 comes, so selected becomes 1. If Chosen is not
    // offered, the first address is preselected.
    if (address == Request.Chosen) selected = form.cmbAddress->count();
    form.cmbAddress->addItem(QString::number(address));
  }
  if (form.cmbAddress->count() > 0) form.cmbAddress->setCurrentIndex(selected);
  if (form.exec() != QDialog::Accepted || form.cmbAddress->currentIndex() < 0) return false;
  Request.Chosen = StrToIntDef(form.cmbAddress->currentText().toStdString(), -1);
  Request.ReaddressCoupledUnit = form.GetEnableReaddressCoupledUnit();
  return IsValidUnitAddress(Request.Chosen);
}

void RegisterGetNewAddressSeam() { UnitViewSeams().GetNewAddress = GetNewAddressFromUser; }
