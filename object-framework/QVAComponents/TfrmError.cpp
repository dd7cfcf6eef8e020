/*
 * Builds one modal message dialog and refills it for each request. The caller passes the request
 * to FormatFormToError, which stores a copy and derives the buttons, icon, text and check box from
 * it, and then calls ShowError, which blocks until the dialog closes. Clicks and Escape both end
 * in ButtonClicked, which records the button number that ShowError returns. GetDontAskAgain reads
 * the check box itself, so the form must still exist when it is called.
 */
#include "TfrmError.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap KindIcon(TMsgDlgType Kind) {
  switch (Kind) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtInformation: return QStyle::SP_MessageBoxInformation;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    // Any other kind gets the same icon as an error.
    default: return QStyle::SP_MessageBoxCritical;
  }
}

QFrame* NewPanel(QWidget* Parent, const char* Name) {
  auto* p = new QFrame(Parent);
  p->setObjectName(Name);
  return p;
}

}  // namespace

TfrmError::TfrmError(QWidget* Owner) : QDialog(Owner) {
  setObjectName("frmError");
  setWindowTitle("Error");
  setModal(true);

  TitlePanel = NewPanel(this, "TitlePanel");
  TitlePanel->setFrameShape(QFrame::StyledPanel);
  Image1 = new QLabel(TitlePanel);
  Image1->setObjectName("Image1");
  lblTitle = new QLabel("An error has occured.", TitlePanel);
  lblTitle->setObjectName("lblTitle");
  QFont bold = lblTitle->font();
  bold.setBold(true);
  lblTitle->setFont(bold);
  auto* titleLayout = new QHBoxLayout(TitlePanel);
  titleLayout->addWidget(Image1, 0, Qt::AlignVCenter);
  titleLayout->addWidget(lblTitle, 1);

  Panel2 = NewPanel(this, "Panel2");
  Panel3 = NewPanel(Panel2, "Panel3");
  MessagePanel = NewPanel(Panel3, "MessagePanel");
  lblMessage = new QLabel(MessagePanel);
  lblMessage->setObjectName("lblMessage");
  // As plain text, characters such as < or & in a message are shown as they are and not taken for
  // markup.
  lblMessage->setTextFormat(Qt::PlainText);
  lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  (new QVBoxLayout(MessagePanel))->addWidget(lblMessage);
  (new QVBoxLayout(Panel3))->addWidget(MessagePanel);
  (new QVBoxLayout(Panel2))->addWidget(Panel3);

  ButtonPanel = NewPanel(this, "ButtonPanel");
  Bevel1 = NewPanel(ButtonPanel, "Bevel1");
  Bevel1->setFrameShape(QFrame::HLine);
  chkDontAskMeAgain = new QCheckBox("Don't ask me again", ButtonPanel);
  chkDontAskMeAgain->setObjectName("chkDontAskMeAgain");
  auto* row = new QHBoxLayout;
  row->addWidget(chkDontAskMeAgain);
  row->addStretch(1);
  // All five buttons are made once and only shown or hidden later. The lambda copies i, so each
  // button reports its own number: slot 0 holds btn1 and reports 1.
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::number(i + 1), ButtonPanel);
    b->setObjectName(QString("btn%1").arg(i + 1));
    // A dialog's push buttons are auto-default unless told otherwise; with that off, Enter follows
    // the default button chosen in SetupButtons.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { ButtonClicked(i + 1); });
    row->addWidget(b);
    Buttons[size_t(i)] = b;
  }
  row->addStretch(1);
  auto* buttonLayout = new QVBoxLayout(ButtonPanel);
  buttonLayout->addWidget(Bevel1);
  buttonLayout->addLayout(row);

  auto* main = new QVBoxLayout(this);
  main->addWidget(TitlePanel);
  main->addWidget(Panel2, 1);
  main->addWidget(ButtonPanel);
}

void TfrmError::FormatFormToError(const TErrorDialogRequest& Request) {
  // The copy comes first because the Setup methods read FRequest; adjustSize comes last so that
  // the size fits the new contents.
  FRequest = Request;
  SetupButtons();
  SetupCaptionAndIcon();
  SetupMessage();
  SetupCheckBox();
  adjustSize();
}

void TfrmError::SetupButtons() {
  const int count = static_cast<int>(FRequest.Buttons.size());
  for (int i = 0; i < 5; ++i) {
    QPushButton* b = Buttons[size_t(i)];
    // With three button texts and DefaultButton 2, btn1 to btn3 show, btn4 and btn5 hide, and btn2
    // answers Enter.
    const bool used = i < count;
    b->setVisible(used);
    if (used) b->setText(QString::fromStdString(FRequest.Buttons[size_t(i)]));
    b->setDefault(i + 1 == FRequest.DefaultButton);
  }
  if (FRequest.DefaultButton >= 1 && FRequest.DefaultButton <= count)
    Buttons[size_t(FRequest.DefaultButton - 1)]->setFocus();
}

void TfrmError::SetupCaptionAndIcon() {
  lblTitle->setText(QString::fromStdString(FRequest.Title));
  const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  Image1->setPixmap(style()->standardIcon(KindIcon(FRequest.Kind), nullptr, this).pixmap(size, size));
  setWindowTitle(QString::fromStdString(FRequest.Caption));
}

void TfrmError::SetupMessage() {
  QString text = QString::fromStdString(FRequest.Text);
  // The extra break leaves a blank line before the list: text "A" with bullets "x" and "y" becomes
  // "A", an empty line, "• x", "• y".
  if (!FRequest.BulletLines.empty()) text += "\n";
  for (const auto& line : FRequest.BulletLines) text += QString::fromUtf8("\n\u2022 ") + QString::fromStdString(line);
  lblMessage->setText(text);
}

void TfrmError::SetupCheckBox() {
  chkDontAskMeAgain->setVisible(FRequest.Suppressible);
  chkDontAskMeAgain->setText(QString::fromStdString(FRequest.CheckBoxCaption));
  // The form can be refilled, so a tick left from an earlier request must not carry over.
  chkDontAskMeAgain->setChecked(false);
}

bool TfrmError::GetDontAskAgain() const { return FRequest.Suppressible && chkDontAskMeAgain->isChecked(); }

void TfrmError::ButtonClicked(int Number) {
  // The Help button opens the topic and leaves the question open; there is
  // no help viewer here.
  if (Number == FRequest.HelpButton) return;
  FResultButton = Number;
  accept();
}

void TfrmError::keyPressEvent(QKeyEvent* Event) {
  if (Event->key() == Qt::Key_Escape) {
    // Escape is consumed even when the request has no cancel button; passed on to QDialog, it
    // would close the dialog without an answer.
    if (FRequest.CancelButton > 0) ButtonClicked(FRequest.CancelButton);
    Event->accept();
    return;
  }
  QDialog::keyPressEvent(Event);
}

int TfrmError::ShowError() {
  // Cleared before each run, so closing without a button yields 0 and not the previous answer.
  FResultButton = 0;
  exec();
  return FResultButton;
}
