#include "QVA_TfrmWirelessOutputs.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "QVA_Exception.h"
#include "QVA_GUI.h"
#include "QVA_SysUtils.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashRadioGroup.h"

namespace {

constexpr int BoxTop = 28, BoxHeight = 50, BoxPitch = 54;
// Where each column of the channel rows starts; the headings above line up.
constexpr int ColType = 8, ColApplication = 100, ColGroup = 180, ColCurve = 320, ColMinimum = 420, ColMaximum = 490,
              ColSaved = 560;

QLabel* MakeLabel(QWidget* Parent, const char* Name, const char* Text, int X, int Y) {
  auto* label = PlaceControl(new QLabel(Text, Parent), Name, X, Y, 90, 17);
  label->adjustSize();
  return label;
}

// Levels are typed as numbers of at most four digits.
TFlashListComboBox* MakeLevelCombo(QWidget* Parent, const char* Name, int X, int From, int IndexOffset) {
  auto* combo = PlaceControl(new TFlashListComboBox(Parent), Name, X, 16, 60, 22);
  for (int v = From; v <= 255; ++v) combo->addItem(QString::number(v));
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

std::string CorrectInto(const std::string& Text, int Lowest) {
  const int value = StrToIntDef(Trim(Text), 0);
  return std::to_string(value > 255 ? 255 : value < Lowest ? Lowest : value);
}

int LevelOf(TFlashListComboBox* Combo) { return StrToIntDef(Trim(Combo->currentText().toStdString()), 0); }

}  // namespace

TfrmWirelessOutputs::TfrmWirelessOutputs(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessOutputs");
  resize(640, 340);
  lblOutputType = MakeLabel(this, "lblOutputType", "Output Type", ColType + 10, 8);
  lblOutputApplication = MakeLabel(this, "lblOutputApplication", "Output Application", ColApplication + 10, 8);
  lblOutputGroup = MakeLabel(this, "lblOutputGroup", "Output Group", ColGroup + 10, 8);
  lblDimmingCurve = MakeLabel(this, "lblDimmingCurve", "Dimming Curve", ColCurve + 10, 8);
  lblMinimumLevel = MakeLabel(this, "lblMinimumLevel", "Minimum Level", ColMinimum + 10, 8);
  lblTurnOnThreshold = MakeLabel(this, "lblTurnOnThreshold", "Turn-On Threshold", ColMinimum + 10, 8);
  lblMaximumLevel = MakeLabel(this, "lblMaximumLevel", "Maximum Level", ColMaximum + 10, 8);
  lblSavedLevel = MakeLabel(this, "lblSavedLevel", "Saved Level", ColSaved + 10, 8);
  QGroupBox** boxes[ChannelBoxes] = {&gbChannel1, &gbChannel2, &gbChannel3, &gbChannel4};
  for (int n = 1; n <= ChannelBoxes; ++n)
    *boxes[n - 1] = PlaceControl(new QGroupBox("Channel " + QString::number(n), this), "gbChannel" + std::to_string(n),
                                 8, BoxTop + (n - 1) * BoxPitch, 630, BoxHeight);
  const int checks = BoxTop + ChannelBoxes * BoxPitch + 6;
  chkSaveLevel = PlaceControl(new TFlashCheckBox(this), "chkSaveLevel", 16, checks, 120, 20);
  chkSaveLevel->setText("Save Level");
  chkRestoreOnPowerUp = PlaceControl(new TFlashCheckBox(this), "chkRestoreOnPowerUp", 150, checks, 160, 20);
  chkRestoreOnPowerUp->setText("Restore On Power Up");
  lblLevelSaveStatus = MakeLabel(this, "lblLevelSaveStatus", "Save Levels Status:", 16, checks + 26);
  lblLevelSaveInfo = PlaceControl(new QLabel(this), "lblLevelSaveInfo", 130, checks + 26, 500, 17);
  connect(chkSaveLevel, &QCheckBox::clicked, this, [this] { chkSaveLevelClick(); });
  connect(chkRestoreOnPowerUp, &QCheckBox::clicked, this, [this] { chkRestoreOnPowerUpClick(); });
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

void TfrmWirelessOutputs::showEvent(QShowEvent* Event) {
  TfrmTab::showEvent(Event);
  UpdateStatusInfo();
}

// ---------------------------------------------------------------------------

TfrmWirelessChannel::TfrmWirelessChannel(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmWirelessChannel");
  resize(630, BoxHeight);
  edtChannelOutputType = PlaceControl(new TFlashEdit(this), "edtChannelOutputType", ColType, 16, 84, 22);
  rgChGroupApplication = PlaceControl(new TFlashRadioGroup(this), "rgChGroupApplication", ColApplication, 10, 76, 34);
  rgChGroupApplication->SetBorderStyle(bsNone);
  rgChGroupApplication->SetItems({"Prim", "Sec"});
  cmbChannelGroup = PlaceControl(new TFlashComboBox(this), "cmbChannelGroup", ColGroup, 16, 130, 22);
  cmbDimmingCurve = PlaceControl(new TFlashComboBox(this), "cmbDimmingCurve", ColCurve, 16, 92, 22);
  cmbMinLevel = MakeLevelCombo(this, "cmbMinLevel", ColMinimum, 1, -1);
  cmbTurnOnThreshold = MakeLevelCombo(this, "cmbTurnOnThreshold", ColMinimum, 1, -1);
  cmbMaxLevel = MakeLevelCombo(this, "cmbMaxLevel", ColMaximum, 1, -1);
  cmbSavedLevel = MakeLevelCombo(this, "cmbSavedLevel", ColSaved, 0, 0);
  struct TExit {
    TFlashListComboBox* Combo;
    void (TfrmWirelessChannel::*Exit)();
  };
  for (const TExit& e : {TExit{cmbMinLevel, &TfrmWirelessChannel::cmbMinLevelExit},
                         TExit{cmbMaxLevel, &TfrmWirelessChannel::cmbMaxLevelExit},
                         TExit{cmbTurnOnThreshold, &TfrmWirelessChannel::cmbTurnOnThresholdExit},
                         TExit{cmbSavedLevel, &TfrmWirelessChannel::cmbSavedLevelExit}}) {
    e.Combo->lineEdit()->installEventFilter(this);
    connect(e.Combo->lineEdit(), &QLineEdit::editingFinished, this, [this, e] { (this->*e.Exit)(); });
  }
}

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
    if (text.size() != 1 || !text.front().isDigit() || text.front().unicode() > '9') return true;
  }
  return TfrmTab::eventFilter(Watched, Event);
}

std::string TfrmWirelessChannel::CorrectIntFormatOneBased(const std::string& Text) { return CorrectInto(Text, 1); }

std::string TfrmWirelessChannel::CorrectIntFormatZeroBased(const std::string& Text) { return CorrectInto(Text, 0); }

void TfrmWirelessChannel::cmbMinLevelExit() {
  ShowLevelText(cmbMinLevel, CorrectIntFormatOneBased(cmbMinLevel->currentText().toStdString()));
  if (LevelOf(cmbMaxLevel) < LevelOf(cmbMinLevel)) ShowLevelText(cmbMaxLevel, cmbMinLevel->currentText().toStdString());
}

void TfrmWirelessChannel::cmbMaxLevelExit() {
  ShowLevelText(cmbMaxLevel, CorrectIntFormatOneBased(cmbMaxLevel->currentText().toStdString()));
  if (LevelOf(cmbMaxLevel) < LevelOf(cmbMinLevel)) ShowLevelText(cmbMinLevel, cmbMaxLevel->currentText().toStdString());
}

void TfrmWirelessChannel::cmbTurnOnThresholdExit() {
  ShowLevelText(cmbTurnOnThreshold, CorrectIntFormatOneBased(cmbTurnOnThreshold->currentText().toStdString()));
}

void TfrmWirelessChannel::cmbSavedLevelExit() {
  ShowLevelText(cmbSavedLevel, CorrectIntFormatZeroBased(cmbSavedLevel->currentText().toStdString()));
}
