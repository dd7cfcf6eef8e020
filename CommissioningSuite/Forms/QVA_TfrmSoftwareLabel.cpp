/*
 * Builds a modal hint with a description above a picture of the barcode to scan, and OK and Help
 * beneath it. ShowWrongBarCodeForm creates the form, puts the caller's text in place of the
 * default when there is some, and runs it until it closes.
 */
#include "QVA_TfrmSoftwareLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "QVA_TImageFactory.h"
#include "QVA_TfrmProject.h"

namespace {
const char* const DefaultDescription =
    "To add or find a Unit, please locate and scan the barcode pictured below. If the box does not have this  "
    "barcode, please add the new Unit manually.";
}

TfrmSoftwareLabel::TfrmSoftwareLabel(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSoftwareLabel");
  setWindowTitle("Barcode scanning");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header =
      AddInstallationFormHeader(this, layout, "Wrong Barcode Scanned", "lblDescription", DefaultDescription);
  imgForm = header.Picture;
  lblHeading = header.Heading;
  lblDescription = header.Description;

  imgBarcode = new QLabel(this);
  imgBarcode->setObjectName("imgBarcode");
  imgBarcode->setAlignment(Qt::AlignCenter);
  // The lookup can give null. The label then stays without a picture and the form still opens with
  // its text.
  if (QImage* picture = ImageFactory().FindGraphic("Barcodes", "CATALOGLABEL"))
    imgBarcode->setPixmap(QPixmap::fromImage(*picture));
  layout->addWidget(imgBarcode, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnOK = new QPushButton("&OK", this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnHelp = new QPushButton("&Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addWidget(btnOK);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);
  connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
}

void ShowWrongBarCodeForm(const std::string& Text) {
  // The form has no parent, so the unique_ptr is its owner and destroys it on return, also when
  // exec throws.
  auto form = std::make_unique<TfrmSoftwareLabel>();
  if (!Text.empty()) form->lblDescription->setText(QString::fromStdString(Text));
  form->exec();
}
