#include "QVA_TfrmKelvo1RelayRecoveryDelay.h"

#include <QLabel>

#include "QVA_FlashGUI.h"
#include "TFlashTrackBar.h"

TfrmKelvo1RelayRecoveryDelay::TfrmKelvo1RelayRecoveryDelay(QWidget* Parent)
    : TfrmKelvo1RelayColumn(Parent, "Channels") {
  setObjectName("frmKelvo1RelayRecoveryDelay");
  resize(60, 190);
  lblChannel = new QLabel(this);
  lblChannel->setObjectName("lblChannel");
  lblChannel->setGeometry(0, 0, 60, 16);
  tbRecoveryDelay = new TFlashTrackBar(this);
  tbRecoveryDelay->setObjectName("tbRecoveryDelay");
  tbRecoveryDelay->SetOrientation(voVertical);
  tbRecoveryDelay->SetStyle(tsBottomLeft);
  tbRecoveryDelay->UseRawValues = true;
  tbRecoveryDelay->SetMaxValue(255);
  tbRecoveryDelay->setGeometry(0, 20, SliderWidth, 140);
  lblDelay = new QLabel(this);
  lblDelay->setObjectName("lblDelay");
  lblDelay->setGeometry(0, 164, 60, 16);
  tbRecoveryDelay->OnChange = [this](QObject*) { SliderChange(); };
}

QString TfrmKelvo1RelayRecoveryDelay::DelayText(int Position) { return QString("%1ms").arg(Position / 2 * 16); }

void TfrmKelvo1RelayRecoveryDelay::BindControls() {
  PrepareFlashTrackBar(tbRecoveryDelay, ItemLink, "PowerUpDelay", "0", false, umChange);
}

void TfrmKelvo1RelayRecoveryDelay::RefreshTexts() {
  lblChannel->setText(QString("Ch %1").arg(Tag + 1).trimmed());
  SliderChange();
}

void TfrmKelvo1RelayRecoveryDelay::SliderChange() {
  const QString delay = DelayText(tbRecoveryDelay->GetPosition());
  lblDelay->setText(delay);
  tbRecoveryDelay->setToolTip(QString("Channel %1 turns on after a delay of %2").arg(Tag + 1).arg(delay));
}
