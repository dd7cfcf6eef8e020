#include "TQtMessageDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

// Positions of the buttons in the dialog template, in dialog units.
struct TTemplateButton {
  const char* Name;
  int X;
  int Y;
};
const TTemplateButton TemplateButtons[MsgDlgBtnCount] = {
    {"btnYes", 4, 91},     {"btnNo", 61, 91},     {"btnOK", 118, 91},      {"btnCancel", 4, 111},
    {"btnAbort", 61, 111}, {"btnRetry", 118, 111}, {"btnIgnore", 4, 131},  {"btnAll", 61, 131},
    {"btnNoToAll", 118, 132}, {"btnYesToAll", 4, 153}, {"btnHelp", 61, 152}};

// The captions as the buttons show them: each answer but OK and Cancel
// (Enter and Escape) with the letter Alt presses it by.
const char* ButtonText(TMsgDlgBtn K) {
  static const char* texts[MsgDlgBtnCount] = {"&Yes",   "&No", "OK",         "Cancel",      "&Abort", "&Retry",
                                              "&Ignore", "&All", "N&o To All", "Yes To A&ll", "&Help"};
  return (K >= 0 && K < MsgDlgBtnCount) ? texts[K] : "";
}

QStyle::StandardPixmap IconPixmap(TAPIDlgIcon Icon) {
  switch (Icon) {
    case dliHand: return QStyle::SP_MessageBoxCritical;
    case dliExclamation: return QStyle::SP_MessageBoxWarning;
    case dliAsterisk: return QStyle::SP_MessageBoxInformation;
    case dliQuestion: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_DesktopIcon;
  }
}

}  // namespace

TQtMessageDialog::TQtMessageDialog(QWidget* Owner) : QDialog(Owner) {
  setObjectName("APIDlg");
  setModal(true);
  GroupBox = new QGroupBox(this);
  GroupBox->setObjectName("GroupBox");
  Text = new QLabel("Text", this);
  Text->setObjectName("Text");
  Text->setAlignment(Qt::AlignCenter);
  Text->setWordWrap(true);
  Text->setTextFormat(Qt::PlainText);
  Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Text->setFrameShape(QFrame::StyledPanel);  // the client edge
  IconPlace = new QLabel(this);
  IconPlace->setObjectName("IconPlace");
  IconPlace->hide();
  for (int k = 0; k < MsgDlgBtnCount; ++k) {
    auto* b = new QPushButton(ButtonText(TMsgDlgBtn(k)), this);
    b->setObjectName(TemplateButtons[k].Name);
    b->setAutoDefault(false);
    b->hide();
    connect(b, &QPushButton::clicked, this, [this, k] { ButtonClicked(TMsgDlgBtn(k)); });
    Buttons[size_t(k)] = b;
  }
}

int TQtMessageDialog::DlgX(int Units) const { return Units * QFontMetrics(font()).averageCharWidth() / 4; }
int TQtMessageDialog::DlgY(int Units) const { return Units * QFontMetrics(font()).height() / 8; }

int TitleBarWidthFor(const QString& Title, const QFont& Font) {
  // Window managers write titles in a bold, often larger, font and put their
  // icon and buttons on the same bar: room for both, so the title shows whole.
  QFont title = Font;
  title.setBold(true);
  if (title.pointSizeF() > 0) title.setPointSizeF(title.pointSizeF() * 1.2);
  const QFontMetrics metrics(title);
  return metrics.horizontalAdvance(Title) + 5 * metrics.height() + 40;
}

void TQtMessageDialog::Prepare(const TMessageBoxRequest& Request) {
  FRequest = Request;
  setWindowTitle(QString::fromStdString(Request.Caption));
  // The text stays exactly as given, so what is copied from the box is what
  // was said: the label's word wrap already breaks a long path after its
  // slashes.
  Text->setText(QString::fromStdString(Request.Text));

  // The template's geometry in pixels of this font.
  FMetrics.ButtonWidth = DlgX(50);
  FMetrics.ButtonTop = DlgY(91);
  FMetrics.CaptionWidth = TitleBarWidthFor(windowTitle(), font());
  FMetrics.DialogHeight = DlgY(114);
  FMetrics.TextItem = {DlgX(14), DlgY(12), DlgX(140), DlgY(64)};
  FMetrics.IconItem = {DlgX(165), DlgY(15), DlgX(21), DlgY(25)};
  const TAPIDlgIcon icon = NormalizeIconHandle(Request.Icon);
  FMetrics.HasIcon = icon != dliNone;
  const QRect desktop = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  FMetrics.DesktopWidth = desktop.width();
  FMetrics.DesktopHeight = desktop.height();
  FitTextInto(FMetrics, desktop.size());
  FLayout = ShowDlgLayout(Request.Buttons, FMetrics);

  const int buttonHeight = DlgY(14);
  for (auto* b : Buttons) b->hide();
  for (const auto& place : FLayout.ButtonPlaces) {
    QPushButton* b = Buttons[size_t(place.Kind)];
    b->setGeometry(place.Left, place.Top, FMetrics.ButtonWidth, buttonHeight);
    b->show();
  }
  if (FLayout.ShowIcon) {
    const int size = std::min(FLayout.Icon.Width, FLayout.Icon.Height);
    IconPlace->setPixmap(style()->standardIcon(IconPixmap(icon), nullptr, this).pixmap(size, size));
    IconPlace->setGeometry(FLayout.Icon.Left, FLayout.Icon.Top, FLayout.Icon.Width, FLayout.Icon.Height);
    IconPlace->show();
  } else {
    IconPlace->hide();
  }
  Text->setGeometry(FLayout.Text.Left, FLayout.Text.Top, FLayout.Text.Width, FLayout.Text.Height);
  GroupBox->setGeometry(FLayout.GroupBox.Left, FLayout.GroupBox.Top, FLayout.GroupBox.Width, FLayout.GroupBox.Height);
  setFixedSize(FLayout.Dialog.Width, FLayout.Dialog.Height);
  move(desktop.left() + FLayout.Dialog.Left, desktop.top() + FLayout.Dialog.Top);

  if (FLayout.Buttons.Contains(Request.DefaultButton)) {
    QPushButton* d = Buttons[size_t(Request.DefaultButton)];
    d->setDefault(true);
    d->setFocus();
  }
}

void TQtMessageDialog::FitTextInto(TShowDlgMetrics& Metrics, const QSize& Desktop) const {
  // The template's text box holds a few short lines; a longer text widens
  // the dialog up to two thirds of the screen and then makes it taller, so
  // every line shows whole.
  const int gap = Metrics.ButtonWidth / 10;
  const int iconRoom = Metrics.HasIcon ? Metrics.IconItem.Width + gap : 0;
  const int padding = 2 * Text->frameWidth() + Text->margin() * 2 + 8;
  const QFontMetrics metrics(Text->font());
  int longest = 0;
  for (const QString& line : QString::fromStdString(FRequest.Text).split('\n'))
    longest = std::max(longest, metrics.horizontalAdvance(line));
  const int widest = std::max(Metrics.TextItem.Width, Desktop.width() * 2 / 3 - 3 * gap - iconRoom);
  const int textWidth = std::min(longest + padding, widest);
  Metrics.CaptionWidth = std::max(Metrics.CaptionWidth, textWidth + 3 * gap + iconRoom);
  const TShowDlgLayout first = ShowDlgLayout(FRequest.Buttons, Metrics);
  const int needed = Text->heightForWidth(first.Text.Width) + padding;
  if (needed <= Metrics.TextItem.Height) return;
  const int extra = needed - Metrics.TextItem.Height;
  Metrics.TextItem.Height += extra;
  Metrics.ButtonTop += extra;
  Metrics.DialogHeight += extra;
}

void TQtMessageDialog::ButtonClicked(TMsgDlgBtn Kind) {
  if (Kind == mbHelp) {
    // Help stays in the dialog; while the owner handles it, a second
    // dialog answers Help at once.
    if (FRequest.HelpContext != 0) {
      SetAPIDlgInHelp(true);
      SetAPIDlgInHelp(false);
    }
    return;
  }
  FResult = Kind;
  accept();
}

void TQtMessageDialog::closeEvent(QCloseEvent* Event) {
  FResult = mbCancel;
  QDialog::closeEvent(Event);
}

TMsgDlgBtn TQtMessageDialog::Execute() {
  FResult = mbCancel;
  exec();
  return FResult;
}
