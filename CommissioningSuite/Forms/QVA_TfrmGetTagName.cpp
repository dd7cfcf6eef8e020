/*
 * Lets the user name a unit and pick its address, then writes both into the unit itself. The
 * opener sets KelvoUnit and Units before showing the form, because showEvent reads the type code
 * and catalogue number from the unit and FillAddresses builds the list from both. OKClick is the
 * only place here that changes the unit, so Cancel leaves it as it was.
 */
#include "QVA_TfrmGetTagName.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_SysUtils.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TfrmProject.h"

namespace {
// Both ends are offered, which makes 253 candidates before the taken ones are left out.
constexpr int FirstTagUnitAddress = 2;
constexpr int LastTagUnitAddress = 254;
}  // namespace

TfrmGetTagName::TfrmGetTagName(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmGetTagName");
  setWindowTitle("Tag Name");
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  imgForm = new QLabel(this);
  imgForm->setObjectName("imgForm");
  SetInstallationFormPicture(imgForm);
  top->addWidget(imgForm, 0, Qt::AlignTop);
  auto* fields = new QGridLayout();
  auto row = [&](QLabel*& Label, const char* LabelName, const char* Caption, QWidget* Field) {
    Label = new QLabel(Caption, this);
    Label->setObjectName(LabelName);
    Label->setBuddy(Field);
    const int at = fields->rowCount();
    fields->addWidget(Label, at, 0);
    fields->addWidget(Field, at, 1);
  };
  edtTagName = new QLineEdit(this);
  edtTagName->setObjectName("edtTagName");
  cmbAddress = new QComboBox(this);
  cmbAddress->setObjectName("cmbAddress");
  edtTypeCode = new QLineEdit(this);
  edtTypeCode->setObjectName("edtTypeCode");
  edtTypeCode->setReadOnly(true);
  edtCatalogNumber = new QLineEdit(this);
  edtCatalogNumber->setObjectName("edtCatalogNumber");
  edtCatalogNumber->setReadOnly(true);
  // The ampersand gives the caption an Alt shortcut that moves the focus to the label's buddy
  // field.
  row(lblTagName, "lblTagName", "&Tag Name", edtTagName);
  row(lblAddress, "lblAddress", "&Address", cmbAddress);
  row(lblTypeCode, "lblTypeCode", "Type Code", edtTypeCode);
  row(lblCatalogNumber, "lblCatalogNumber", "Catalogue Number", edtCatalogNumber);
  top->addLayout(fields, 1);
  layout->addLayout(top);
  AddButtonRow(layout, btnOK, btnCancel, btnHelp);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
}

// Runs at each show and rebuilds the address list, so an earlier pick is replaced by the unit's
// own address. The tag field is not filled here and keeps whatever the opener put in it.
void TfrmGetTagName::showEvent(QShowEvent* Event) {
  TfrmHint::showEvent(Event);
  if (KelvoUnit) {
    edtTypeCode->setText(QString::fromStdString(KelvoUnit->GetUnitType()));
    edtCatalogNumber->setText(QString::fromStdString(KelvoUnit->CatalogNumber->GetAsString()));
  }
  FillAddresses();
  edtTagName->setFocus();
}

// Without Units there is nothing to compare with and the whole range is offered.
void TfrmGetTagName::FillAddresses() {
  cmbAddress->clear();
  for (int address = FirstTagUnitAddress; address <= LastTagUnitAddress; ++address) {
    TKELVOUnit* holder = Units ? Units->UnitByAddress(address) : nullptr;
    // The unit itself, should it already be among them, does not block its
    // own address.
    if (!holder || holder == KelvoUnit) cmbAddress->addItem(QString::number(address));
  }
  // The box has already selected its first item by itself; this replaces that with the unit's
  // address. If 17 is held by another unit, findText gives -1 and nothing is selected, so the user
  // has to choose on purpose.
  if (KelvoUnit) cmbAddress->setCurrentIndex(cmbAddress->findText(QString::number(KelvoUnit->GetAddressAsInteger())));
}

void TfrmGetTagName::OKClick() {
  // Nothing is chosen when the unit's address is taken and the user has
  // not picked a free one.
  if (!KelvoUnit || cmbAddress->currentIndex() < 0) return;
  const std::string address = cmbAddress->currentText().toStdString();
  // The address is set both as text and as a number, and the two must stay equal. StrToInt cannot
  // fail here, since FillAddresses made the items from integers. All is written before accept, so
  // the opener finds the unit updated when exec returns.
  KelvoUnit->TagName->SetAsString(edtTagName->text().toStdString());
  KelvoUnit->Address->SetAsString(address);
  KelvoUnit->SetUnitAddress(StrToInt(address));
  accept();
}
