/*
 * Shows and edits the delay after which one channel turns on again: a vertical slider between a
 * channel caption and a delay caption. BindControls ties the slider to the unit's "PowerUpDelay",
 * and each move runs SliderChange, which writes the delay as text under the slider and into its
 * hint.
 */
#include "QVA_TfrmKelvo1RelayRecoveryDelay.h"

#include <QBoxLayout>
#include <QLabel>

#include "QVA_FlashGUI.h"
#include "TFlashTrackBar.h"

TfrmKelvo1RelayRecoveryDelay::TfrmKelvo1RelayRecoveryDelay(QWidget* Parent)
    : TfrmKelvo1RelayColumn(Parent, "Channels") {
  setObjectName("frmKelvo1RelayRecoveryDelay");
  lblChannel = new QLabel(this);
  lblChannel->setObjectName("lblChannel");
  tbRecoveryDelay = new TFlashTrackBar(this);
  tbRecoveryDelay->setObjectName("tbRecoveryDelay");
  tbRecoveryDelay->SetOrientation(voVertical);
  tbRecoveryDelay->SetStyle(tsBottomLeft);
  tbRecoveryDelay->UseRawValues = true;
  tbRecoveryDelay->SetMaxValue(255);
  tbRecoveryDelay->setFixedWidth(SliderWidth);
  tbRecoveryDelay->setMinimumHeight(140);
  lblDelay = new QLabel(this);
  lblDelay->setObjectName("lblDelay");
  // As wide as the longest delay, so the columns keep their places.
  lblDelay->setMinimumWidth(lblDelay->fontMetrics().horizontalAdvance(DelayText(255)) + 2);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(lblChannel);
  column->addWidget(tbRecoveryDelay);
  column->addWidget(lblDelay);
  column->addStretch(1);
  tbRecoveryDelay->OnChange = [this](QObject*) { SliderChange(); };
}

// The division comes first and drops the odd position, so 6 and 7 both give 48ms, and the highest
// position, 255, gives 127 * 16 = 2032ms.
QString TfrmKelvo1RelayRecoveryDelay::DelayText(int Position) { return QString("%1ms").arg(Position / 2 * 16); }

void TfrmKelvo1RelayRecoveryDelay::BindControls() {
  PrepareFlashTrackBar(tbRecoveryDelay, ItemLink, "PowerUpDelay", "0", false, umChange);
}

void TfrmKelvo1RelayRecoveryDelay::RefreshTexts() {
  lblChannel->setText(QString("Ch %1").arg(Tag + 1).trimmed());
  // The slider's hint names the channel too, so it is renewed along with the caption.
  SliderChange();
}

void TfrmKelvo1RelayRecoveryDelay::SliderChange() {
  const QString delay = DelayText(tbRecoveryDelay->GetPosition());
  lblDelay->setText(delay);
  tbRecoveryDelay->setToolTip(QString("Channel %1 turns on after a delay of %2").arg(Tag + 1).arg(delay));
}
