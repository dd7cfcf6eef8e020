/*
 * Builds a form around an editable picture and decides whether an OK may close it. The caller
 * fills number, description and picture through the setters, runs the form and reads description
 * and picture back; nothing is stored in a gallery here. Clear and Load act on the picture inside
 * the form. On an accepted close the description is first checked for what a gallery index can
 * hold, and after that the caller's OnOKQuery may still refuse.
 */
#include "QVA_TfrmQMXGraphicEdit.h"

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "QVA_DialogService.h"
#include "QVA_Graphics.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TPaintImage.h"
#include "QVA_UserQuestions.h"

namespace {

// "Text (*.bmp)|*.BMP" as the Qt dialog takes it.
QString QtFilter(const std::string& Filter) {
  // Qt reads the patterns from the parentheses, so the part after the bar is dropped: "Bitmap
  // files (*.bmp)|*.BMP" becomes "Bitmap files (*.bmp)". Text without a bar goes through whole.
  const size_t bar = Filter.find('|');
  return QString::fromStdString(bar == std::string::npos ? Filter : Filter.substr(0, bar));
}

}  // namespace

void ShowPictogramMessage(const std::string& Text) { ShowNotice(SkerryProductName, Text); }

// Returns a reference to one function object that is created on the first call and lives until the
// program ends, so assigning to the result replaces the chooser for later loads too.
TPictogramFileChooser::TOpen& TPictogramFileChooser::Open() {
  static TOpen chooser = [](const std::string& Filter) {
    return QFileDialog::getOpenFileName(nullptr, QString(), QString(), QtFilter(Filter)).toStdString();
  };
  return chooser;
}

std::string PictogramDescriptionFault(const std::string& Description) {
  // The index reads fields up to the next comma, skips empty ones and takes
  // a record whose text starts with "//" for a comment.
  if (Description.empty()) return "Please enter a description.";
  if (Description.find(',') != std::string::npos) return "The description cannot contain a comma.";
  if (Description.starts_with("//")) return "The description cannot begin with \"//\".";
  return std::string();
}

TfrmQMXGraphicEdit::TfrmQMXGraphicEdit(QWidget* Parent) : TfrmWhiteBoxForm(Parent) {
  setObjectName("frmQMXGraphicEdit");
  setWindowTitle("Dynamic Icon");
  lblTitle->setText("Edit Dynamic Icon");
  lblDescription->setText("Design a Dynamic Icon for use with the QMX Display (QMX) units.");

  auto* fields = new QGridLayout();
  lblNumber = new QLabel("Number", pnlContent);
  lblNumber->setObjectName("lblNumber");
  edtNumber = new QLineEdit(pnlContent);
  edtNumber->setObjectName("edtNumber");
  edtNumber->setReadOnly(true);
  QPalette face = edtNumber->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  edtNumber->setPalette(face);
  lblDescription2 = new QLabel("Description", pnlContent);
  lblDescription2->setObjectName("lblDescription2");
  edtDescription = new QLineEdit(pnlContent);
  edtDescription->setObjectName("edtDescription");
  edtDescription->setMaxLength(32);
  fields->addWidget(lblNumber, 0, 0);
  fields->addWidget(edtNumber, 0, 1);
  fields->addWidget(lblDescription2, 1, 0);
  fields->addWidget(edtDescription, 1, 1);
  ContentLayout()->addLayout(fields);

  auto* tools = new QHBoxLayout();
  btnClear = new QToolButton(pnlContent);
  btnClear->setObjectName("btnClear");
  btnClear->setText("Clear");
  btnLoad = new QToolButton(pnlContent);
  btnLoad->setObjectName("btnLoad");
  btnLoad->setText("Load");
  for (QToolButton* b : {btnClear, btnLoad}) b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  SetSpeedButtonGlyph(btnClear, "ButtonIcons", "New");
  SetSpeedButtonGlyph(btnLoad, "ButtonIcons", "Load");
  tools->addWidget(btnClear);
  tools->addWidget(btnLoad);
  tools->addStretch();
  ContentLayout()->addLayout(tools);

  pnlImage = new QFrame(pnlContent);
  pnlImage->setObjectName("pnlImage");
  pnlImage->setFrameStyle(QFrame::Panel | QFrame::Raised);
  pnlImage->setLineWidth(2);
  auto* frame = new QHBoxLayout(pnlImage);
  frame->setContentsMargins(2, 2, 2, 2);
  imgEditor = new TPaintImage(pnlImage);
  imgEditor->setObjectName("imgEditor");
  imgEditor->AutoSize = true;
  imgEditor->ReadOnly = false;
  imgEditor->SetXSize(62);
  imgEditor->SetYSize(16);
  imgEditor->SetXScale(8);
  imgEditor->SetYScale(8);
  // The fixed size follows from cells times scale, 62 * 8 = 496 by 16 * 8 = 128, and has to change
  // together with them.
  imgEditor->setFixedSize(496, 128);
  frame->addWidget(imgEditor);
  ContentLayout()->addWidget(pnlImage, 0, Qt::AlignLeft);

  connect(btnClear, &QToolButton::clicked, this, [this] { HandleImageClearClick(); });
  connect(btnLoad, &QToolButton::clicked, this, [this] { HandleImageLoadClick(); });

  // A close that is not an OK passes unchecked, so a half-typed description cannot hold the user
  // in the editor. For an OK the caller's query runs only if the description is fit for the index,
  // so the query need not test for blanks or commas.
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    if (CloseResult != QDialog::Accepted) return;
    if (const std::string fault = PictogramDescriptionFault(GetDescription()); !fault.empty()) {
      ShowPictogramMessage(fault);
      CanClose = false;
    } else if (OnOKQuery) {
      OnOKQuery(this, CanClose);
    }
    // A refused OK is taken back to Rejected; otherwise the next close would still count as
    // accepted and be checked again.
    if (!CanClose) {
      CloseResult = QDialog::Rejected;
      edtDescription->setFocus();
    }
  };
}

std::string TfrmQMXGraphicEdit::GetNumber() const { return edtNumber->text().toStdString(); }
void TfrmQMXGraphicEdit::SetNumber(const std::string& Value) { edtNumber->setText(QString::fromStdString(Value)); }
std::string TfrmQMXGraphicEdit::GetDescription() const { return edtDescription->text().toStdString(); }
void TfrmQMXGraphicEdit::SetDescription(const std::string& Value) {
  edtDescription->setText(QString::fromStdString(Value));
}

QImage* TfrmQMXGraphicEdit::GetGraphic() { return imgEditor->GetActualBitmap(); }

void TfrmQMXGraphicEdit::SetGraphic(const QImage* Bitmap) {
  imgEditor->AutoSize = false;
  imgEditor->SetActualBitmap(Bitmap);
  imgEditor->AutoSize = true;
}

void TfrmQMXGraphicEdit::HandleImageClearClick() { imgEditor->Clear(); }

void TfrmQMXGraphicEdit::HandleImageLoadClick() {
  const std::string file = TPictogramFileChooser::Open()(PictogramBitmapFilter);
  if (file.empty()) return;
  QImage loaded;
  // The file is read into a local image, and imgEditor is touched only after that has worked.
  // Naming the format "BMP" keeps Qt from detecting other picture types by their content.
  if (!loaded.load(QString::fromStdString(file), "BMP") || loaded.isNull()) {
    ShowPictogramMessage("Invalid bitmap format");
    return;
  }
  imgEditor->ChangeActualBitmap(loaded);
}
