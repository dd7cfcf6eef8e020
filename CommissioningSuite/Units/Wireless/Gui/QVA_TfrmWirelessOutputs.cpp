/*
 * Builds the outputs page and the row that edits one output channel, and keeps the typed levels in
 * range. The page holds headings, four channel boxes and two level-saving check boxes; the row is
 * a separate form whose controls use the same columns. Both take their widths from ColumnWidth
 * through SetColumnWidths, which keeps headings and rows aligned. On the page, a click on one
 * check box may adjust the other and then renews the status line. In the row, the event filter
 * limits key presses to digits, and the exit methods clamp the text when editing finishes.
 */
#include "QVA_TfrmWirelessOutputs.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QBoxLayout>
#include <QGridLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <memory>
#include <utility>

#include "QVA_EnumeratedAttribute.h"
#include "QVA_Exception.h"
#include "QVA_TKelvoWirelessUnit.h"
#include "QVA_SysUtils.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashRadioGroup.h"

namespace {

// The columns of the channel rows; the headings above line up with them.
enum TOutputColumn { colType, colOutputApplication, colOutputGroup, colCurve, colMinimum, colMaximum, colSaved, Columns };

// The channel's choice of the application its group is on, side by side.
TFlashRadioGroup* MakeApplicationChoice(QWidget* Parent) {
  auto* choice = new TFlashRadioGroup(Parent);
  choice->setObjectName("rgChGroupApplication");
  choice->SetBorderStyle(bsNone);
  choice->SetItems({"Prim", "Sec"});
  // The direction can be changed only if the group's layout is a QBoxLayout; with another kind the
  // buttons stay as the group arranged them.
  if (auto* buttons = qobject_cast<QBoxLayout*>(choice->layout())) {
    buttons->setDirection(QBoxLayout::LeftToRight);
    buttons->setContentsMargins(0, 0, 0, 0);
  }
  return choice;
}

// What the application choice needs to show both its buttons whole.
int ApplicationChoiceWidth() {
  // A parentless throwaway is built just to be measured, and unique_ptr deletes it on return.
  // Going through MakeApplicationChoice keeps the measured widget set up like the one in the row.
  std::unique_ptr<TFlashRadioGroup> choice(MakeApplicationChoice(nullptr));
  return choice->minimumSizeHint().width();
}

// The width a chooser needs to show its longest curve whole, in the font
// of Metrics: the text and the chooser's frame and arrow.
int CurveChooserWidth(const QFontMetrics& Metrics) {
  int text = 0;
  const PTypeInfo curves = WirelessChannelDimmingCurveTypeInfo();
  for (int32_t curve = curves->MinValue; curve <= curves->MaxValue(); ++curve)
    text = std::max(text, Metrics.horizontalAdvance(QString::fromStdString(
                              GetDescriptionFromEnumeratedValueOrdinalValue(curves, curve))));
  // The style adds its own frame and arrow to the bare text size, so the width follows the
  // platform's style; this needs an existing QApplication.
  QStyleOptionComboBox option;
  option.fontMetrics = Metrics;
  return QApplication::style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, Metrics.height())).width();
}

// A column is as wide as the longest word of its heading or its control
// (designed for text 13 px high), the wider, in the form's font; the
// curve's chooser shows the longest curve whole.
int ColumnWidth(int Column, const QFontMetrics& Metrics) {
  static const char* const headings[Columns] = {"Output Type",   "Output Application", "Output Group", "Dimming Curve",
                                                "Turn-On Threshold", "Maximum Level", "Saved Level"};
  static const int designed[Columns] = {84, 100, 130, 92, 60, 60, 60};
  int widest = 0;
  // Headings wrap at spaces, so the longest word sets the least width: "Turn-On Threshold" is
  // measured as "Turn-On" and "Threshold".
  for (const QString& word : QString(headings[Column]).split(' ')) widest = std::max(widest, Metrics.horizontalAdvance(word));
  // The 8 taken off here and at the curve is added back in the return, so the control gets exactly
  // the width it asked for, while heading words get 8 pixels of air.
  if (Column == colOutputApplication) widest = std::max(widest, ApplicationChoiceWidth() - 8);
  if (Column == colCurve) widest = std::max(widest, CurveChooserWidth(Metrics) - 8);
  // Scales the designed width by the font height in whole numbers: at 16 px the type column gets
  // at least 84 * 16 / 13 = 103, at 13 px its plain 84. Dividing last keeps the fraction from
  // being lost early.
  return std::max(widest + 8, designed[Column] * Metrics.height() / 13);
}

// The group chooser's micro buttons stand right of it, between the columns.
constexpr int OutputMicroButtonsRoom = 30;

void SetColumnWidths(QGridLayout* Grid, const QFontMetrics& Metrics) {
  for (int c = 0; c < Columns; ++c)
    Grid->setColumnMinimumWidth(c, ColumnWidth(c, Metrics) + (c == colOutputGroup ? OutputMicroButtonsRoom : 0));
  // The stretch goes to the empty column after the last one, index 7, so spare width collects at
  // the right and the real columns stay at their minimum.
  Grid->setColumnStretch(Columns, 1);
}

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(Name);
  return label;
}

QLabel* MakeHeading(QWidget* Parent, const char* Name, const char* Text) {
  QLabel* label = MakeLabel(Parent, Name, Text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  return label;
}

// Levels are typed as numbers of at most four digits.
TFlashListComboBox* MakeLevelCombo(QWidget* Parent, const char* Name, int From, int IndexOffset) {
  auto* combo = new TFlashListComboBox(Parent);
  combo->setObjectName(Name);
  for (int v = From; v <= 255; ++v) combo->addItem(QString::number(v));
  // The offset is the item's index minus the level it shows: in a list from 1, level 1 is item 0,
  // hence -1; a list from 0 takes 0.
  combo->IndexOffset = IndexOffset;
  combo->lineEdit()->setMaxLength(4);
  return combo;
}

void ShowLevelText(TFlashListComboBox* Combo, const std::string& Text) {
  const int item = Combo->findText(QString::fromStdString(Text));
  // Choosing the item writes the bound value.
  if (item >= 0) Combo->setCurrentIndex(item);
  Combo->setEditText(QString::fromStdString(Text));
}

// Text that does not parse counts as 0 and is then lifted to Lowest. With Lowest 1, "300" gives
// "255", "42" stays and an empty text gives "1"; with Lowest 0 the empty text gives "0".
std::string CorrectInto(const std::string& Text, int Lowest) {
  const int value = StrToIntDef(Trim(Text), 0);
  return std::to_string(value > 255 ? 255 : value < Lowest ? Lowest : value);
}

int LevelOf(TFlashListComboBox* Combo) { return StrToIntDef(Trim(Combo->currentText().toStdString()), 0); }

}  // namespace

TfrmWirelessOutputs::TfrmWirelessOutputs(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessOutputs");
  lblOutputType = MakeHeading(this, "lblOutputType", "Output Type");
  lblOutputApplication = MakeHeading(this, "lblOutputApplication", "Output Application");
  lblOutputGroup = MakeHeading(this, "lblOutputGroup", "Output Group");
  lblDimmingCurve = MakeHeading(this, "lblDimmingCurve", "Dimming Curve");
  lblMinimumLevel = MakeHeading(this, "lblMinimumLevel", "Minimum Level");
  lblTurnOnThreshold = MakeHeading(this, "lblTurnOnThreshold", "Turn-On Threshold");
  lblMaximumLevel = MakeHeading(this, "lblMaximumLevel", "Maximum Level");
  lblSavedLevel = MakeHeading(this, "lblSavedLevel", "Saved Level");
  auto* headings = new QGridLayout();
  headings->setHorizontalSpacing(6);
  // In line with the rows inside the channel boxes.
  headings->setContentsMargins(10, 0, 10, 0);
  SetColumnWidths(headings, fontMetrics());
  // Minimum Level and Turn-On Threshold share one cell, as their combos do in the channel row, so
  // only one of the pair can be read at a time, and heading and combo have to be switched
  // together.
  const std::pair<QLabel*, int> placed[] = {{lblOutputType, colType},       {lblOutputApplication, colOutputApplication},
                                            {lblOutputGroup, colOutputGroup},     {lblDimmingCurve, colCurve},
                                            {lblMinimumLevel, colMinimum},  {lblTurnOnThreshold, colMinimum},
                                            {lblMaximumLevel, colMaximum},  {lblSavedLevel, colSaved}};
  for (const auto& [label, column] : placed) headings->addWidget(label, 0, column);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(4);
  layout->addLayout(headings);
  QGroupBox** boxes[ChannelBoxes] = {&gbChannel1, &gbChannel2, &gbChannel3, &gbChannel4};
  for (int n = 1; n <= ChannelBoxes; ++n) {
    *boxes[n - 1] = new QGroupBox("Channel " + QString::number(n), this);
    (*boxes[n - 1])->setObjectName(QString("gbChannel%1").arg(n));
    layout->addWidget(*boxes[n - 1]);
  }
  chkSaveLevel = new TFlashCheckBox(this);
  chkSaveLevel->setObjectName("chkSaveLevel");
  chkSaveLevel->setText("Save Level");
  chkRestoreOnPowerUp = new TFlashCheckBox(this);
  chkRestoreOnPowerUp->setObjectName("chkRestoreOnPowerUp");
  chkRestoreOnPowerUp->setText("Restore On Power Up");
  auto* checks = new QHBoxLayout();
  checks->setSpacing(16);
  checks->addWidget(chkSaveLevel);
  checks->addWidget(chkRestoreOnPowerUp);
  checks->addStretch(1);
  layout->addSpacing(6);
  layout->addLayout(checks);
  lblLevelSaveStatus = MakeLabel(this, "lblLevelSaveStatus", "Save Levels Status:");
  lblLevelSaveInfo = MakeLabel(this, "lblLevelSaveInfo", "");
  lblLevelSaveInfo->setWordWrap(true);
  auto* status = new QHBoxLayout();
  status->addWidget(lblLevelSaveStatus, 0, Qt::AlignTop);
  status->addWidget(lblLevelSaveInfo, 1);
  layout->addLayout(status);
  layout->addStretch(1);
  // setChecked does not emit clicked, so a handler that changes the other box does not set off the
  // other handler.
  connect(chkSaveLevel, &QCheckBox::clicked, this, [this] { chkSaveLevelClick(); });
  connect(chkRestoreOnPowerUp, &QCheckBox::clicked, this, [this] { chkRestoreOnPowerUpClick(); });
  // Reads both check boxes and writes the info label, so it has to come after all three exist.
  UpdateStatusInfo();
}

QGroupBox* TfrmWirelessOutputs::GetGroupBoxByChannelNo(int Number) const {
  switch (Number) {
    case 1: return gbChannel1;
    case 2: return gbChannel2;
    case 3: return gbChannel3;
    case 4: return gbChannel4;
    default: throw Exception("Wireless Unit Channel " + std::to_string(Number) + " is unsupported");
  }
}

void TfrmWirelessOutputs::HideChannelCombos() {
  for (int n = 1; n <= ChannelBoxes; ++n) GetGroupBoxByChannelNo(n)->setVisible(false);
}

// Restore is tested first and decides alone when it is off, whatever SaveLevel says. The results
// are string literals, so the caller does not free them.
const char* TfrmWirelessOutputs::LevelSaveInfoText(bool SaveLevel, bool RestoreOnPowerUp) {
  if (!RestoreOnPowerUp) return "No level changes are stored, on power up all output channels set to level 0";
  if (!SaveLevel) return "No level changes are stored, on power up all output channels have the Saved Levels applied";
  return "Level changes are stored, and restored on power up";
}

void TfrmWirelessOutputs::UpdateStatusInfo() {
  lblLevelSaveInfo->setText(LevelSaveInfoText(chkSaveLevel->isChecked(), chkRestoreOnPowerUp->isChecked()));
}

void TfrmWirelessOutputs::chkSaveLevelClick() {
  if (chkSaveLevel->isChecked() && !chkRestoreOnPowerUp->isChecked()) chkRestoreOnPowerUp->setChecked(true);
  UpdateStatusInfo();
}

void TfrmWirelessOutputs::chkRestoreOnPowerUpClick() {
  if (!chkRestoreOnPowerUp->isChecked() && chkSaveLevel->isChecked()) chkSaveLevel->setChecked(false);
  UpdateStatusInfo();
}

// Code that sets the check boxes with setChecked reaches neither click handler, so the status line
// is worked out anew whenever the page appears.
void TfrmWirelessOutputs::showEvent(QShowEvent* Event) {
  TfrmTab::showEvent(Event);
  UpdateStatusInfo();
}

// ---------------------------------------------------------------------------

TfrmWirelessChannel::TfrmWirelessChannel(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessChannel");
  edtChannelOutputType = new TFlashEdit(this);
  edtChannelOutputType->setObjectName("edtChannelOutputType");
  rgChGroupApplication = MakeApplicationChoice(this);
  cmbChannelGroup = new TFlashComboBox(this);
  cmbChannelGroup->setObjectName("cmbChannelGroup");
  cmbDimmingCurve = new TFlashComboBox(this);
  cmbDimmingCurve->setObjectName("cmbDimmingCurve");
  cmbMinLevel = MakeLevelCombo(this, "cmbMinLevel", 1, -1);
  cmbTurnOnThreshold = MakeLevelCombo(this, "cmbTurnOnThreshold", 1, -1);
  cmbMaxLevel = MakeLevelCombo(this, "cmbMaxLevel", 1, -1);
  cmbSavedLevel = MakeLevelCombo(this, "cmbSavedLevel", 0, 0);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(2, 0, 2, 2);
  grid->setHorizontalSpacing(6);
  SetColumnWidths(grid, fontMetrics());
  const std::pair<QWidget*, int> placed[] = {{edtChannelOutputType, colType}, {rgChGroupApplication, colOutputApplication},
                                             {cmbChannelGroup, colOutputGroup},     {cmbDimmingCurve, colCurve},
                                             {cmbMinLevel, colMinimum},       {cmbTurnOnThreshold, colMinimum},
                                             {cmbMaxLevel, colMaximum},       {cmbSavedLevel, colSaved}};
  for (const auto& [control, column] : placed) {
    control->setMinimumWidth(0);
    control->setMaximumWidth(ColumnWidth(column, fontMetrics()));
    grid->addWidget(control, 0, column, Qt::AlignLeft);
  }
  // Its items come with the binding, after the chooser took its size.
  cmbDimmingCurve->setMinimumWidth(ColumnWidth(colCurve, fontMetrics()));
  struct TExit {
    TFlashListComboBox* Combo;
    void (TfrmWirelessChannel::*Exit)();
  };
  for (const TExit& e : {TExit{cmbMinLevel, &TfrmWirelessChannel::cmbMinLevelExit},
                         TExit{cmbMaxLevel, &TfrmWirelessChannel::cmbMaxLevelExit},
                         TExit{cmbTurnOnThreshold, &TfrmWirelessChannel::cmbTurnOnThresholdExit},
                         TExit{cmbSavedLevel, &TfrmWirelessChannel::cmbSavedLevelExit}}) {
    e.Combo->lineEdit()->installEventFilter(this);
    // The loop's entry is gone once the constructor ends, so the lambda keeps its own copy.
    // editingFinished comes on Enter as well as on loss of focus, so the level is corrected in
    // both cases.
    connect(e.Combo->lineEdit(), &QLineEdit::editingFinished, this, [this, e] { (this->*e.Exit)(); });
  }
}

// Returning true swallows the event before the watched line edit gets it. Events other than key
// presses go on to the base class.
bool TfrmWirelessChannel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(Event);
    // Leaving and confirming still work; nothing but digits changes the text.
    switch (key->key()) {
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        return TfrmTab::eventFilter(Watched, Event);
      default:
        break;
    }
    const QString text = key->text();
    // Arrow keys have an empty text and Backspace a control character, so both are dropped here.
    // isDigit also accepts digits of other scripts, which the comparison with '9' shuts out.
    if (text.size() != 1 || !text.front().isDigit() || text.front().unicode() > '9') return true;
  }
  return TfrmTab::eventFilter(Watched, Event);
}

std::string TfrmWirelessChannel::CorrectIntFormatOneBased(const std::string& Text) { return CorrectInto(Text, 1); }

std::string TfrmWirelessChannel::CorrectIntFormatZeroBased(const std::string& Text) { return CorrectInto(Text, 0); }

// The minimum is corrected first because the comparison reads the shown text. The box just left
// wins: a minimum of 80 over a maximum of 50 raises the maximum to 80.
void TfrmWirelessChannel::cmbMinLevelExit() {
  ShowLevelText(cmbMinLevel, CorrectIntFormatOneBased(cmbMinLevel->currentText().toStdString()));
  if (LevelOf(cmbMaxLevel) < LevelOf(cmbMinLevel)) ShowLevelText(cmbMaxLevel, cmbMinLevel->currentText().toStdString());
}

// The mirror of cmbMinLevelExit: leaving the maximum at 30 under a minimum of 80 lowers the
// minimum to 30. An emptied maximum becomes 1 and so pulls the minimum down to 1 too.
void TfrmWirelessChannel::cmbMaxLevelExit() {
  ShowLevelText(cmbMaxLevel, CorrectIntFormatOneBased(cmbMaxLevel->currentText().toStdString()));
  if (LevelOf(cmbMaxLevel) < LevelOf(cmbMinLevel)) ShowLevelText(cmbMinLevel, cmbMaxLevel->currentText().toStdString());
}

void TfrmWirelessChannel::cmbTurnOnThresholdExit() {
  ShowLevelText(cmbTurnOnThreshold, CorrectIntFormatOneBased(cmbTurnOnThreshold->currentText().toStdString()));
}

// 0 is a valid saved level, so this list is corrected from 0 and an empty text becomes "0".
void TfrmWirelessChannel::cmbSavedLevelExit() {
  ShowLevelText(cmbSavedLevel, CorrectIntFormatZeroBased(cmbSavedLevel->currentText().toStdString()));
}
