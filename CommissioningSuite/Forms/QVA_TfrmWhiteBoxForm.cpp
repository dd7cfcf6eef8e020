/*
 * Builds the frame shared by the simple modal dialogs, stacked from top to bottom as white band,
 * content panel, separator line and button row. A descendant's constructor runs after this one, so
 * it can replace the texts, add to the content layout or hide a button, and Execute then reports
 * how the dialog was closed.
 */
#include "QVA_TfrmWhiteBoxForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_Graphics.h"

TfrmWhiteBoxForm::TfrmWhiteBoxForm(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmWhiteBoxForm");
  setWindowTitle("Title");
  auto* layout = new QVBoxLayout(this);
  // Without margins and spacing the white band reaches the edges of the window; the panels keep
  // the margins of their own layouts.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  pnlWhiteBox = new QWidget(this);
  pnlWhiteBox->setObjectName("pnlWhiteBox");
  // A plain child widget does not paint its palette's window colour by itself, so the white set
  // below would not show without this.
  pnlWhiteBox->setAutoFillBackground(true);
  QPalette white = pnlWhiteBox->palette();
  white.setColor(QPalette::Window, Qt::white);
  pnlWhiteBox->setPalette(white);
  auto* band = new QHBoxLayout(pnlWhiteBox);
  auto* texts = new QVBoxLayout();
  lblTitle = new QLabel("Title", pnlWhiteBox);
  lblTitle->setObjectName("lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  lblDescription = new QLabel(pnlWhiteBox);
  lblDescription->setObjectName("lblDescription");
  lblDescription->setWordWrap(true);
  texts->addWidget(lblTitle);
  texts->addWidget(lblDescription);
  texts->addStretch();
  pnlLogo = new QWidget(pnlWhiteBox);
  pnlLogo->setObjectName("pnlLogo");
  auto* logo = new QHBoxLayout(pnlLogo);
  logo->setContentsMargins(0, 0, 0, 0);
  imgLogo = new QLabel(pnlLogo);
  imgLogo->setObjectName("imgLogo");
  logo->addWidget(imgLogo);
  band->addLayout(texts, 1);
  band->addWidget(pnlLogo, 0, Qt::AlignTop);
  layout->addWidget(pnlWhiteBox);

  pnlContent = new QWidget(this);
  pnlContent->setObjectName("pnlContent");
  FContentLayout = new QVBoxLayout(pnlContent);
  // The stretch of 1 gives the content the spare height when the window grows.
  layout->addWidget(pnlContent, 1);

  bevButtons = new QFrame(this);
  bevButtons->setObjectName("bevButtons");
  bevButtons->setFrameShape(QFrame::HLine);
  bevButtons->setFrameShadow(QFrame::Sunken);
  layout->addWidget(bevButtons);

  pnlButtons = new QWidget(this);
  pnlButtons->setObjectName("pnlButtons");
  FButtonLayout = new QHBoxLayout(pnlButtons);
  // The leading stretch pushes the buttons to the right; a button a descendant appends lands to
  // the right of Cancel.
  FButtonLayout->addStretch();
  btnOK = new QPushButton("&OK", pnlButtons);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel", pnlButtons);
  btnCancel->setObjectName("btnCancel");
  FButtonLayout->addWidget(btnOK);
  FButtonLayout->addWidget(btnCancel);
  layout->addWidget(pnlButtons);

  // Through the close path, so a descendant's close query can keep the form.
  connect(btnOK, &QPushButton::clicked, this, [this] { Close(QDialog::Accepted); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
}

void TfrmWhiteBoxForm::InitialiseGraphic(const std::string& SetName, const std::string& ImageName) {
  SetFormGraphic(this, SetName, ImageName);
}

bool TfrmWhiteBoxForm::Execute() { return exec() == QDialog::Accepted; }
