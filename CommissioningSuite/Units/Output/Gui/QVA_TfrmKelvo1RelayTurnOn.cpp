/*
 * Shows and edits the level at which one channel turns on, as a vertical slider with a caption
 * above and the percentage below. BindControls ties the slider to "MinLevelTurnOn"; a move runs
 * SliderChange, which renews the texts and then tells the owner through OnTurnOnMinChange.
 */
#include "QVA_TfrmKelvo1RelayTurnOn.h"

#include <QBoxLayout>
#include <QLabel>

#include "QVA_FlashGUI.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "TFlashTrackBar.h"

TfrmKelvo1RelayTurnOn::TfrmKelvo1RelayTurnOn(QWidget* Parent) : TfrmKelvo1RelayColumn(Parent, "Channels") {
  setObjectName("frmKelvo1RelayTurnOn");
  lblGroup = new QLabel(this);
  lblGroup->setObjectName("lblGroup");
  tbMinLevelTurnOn = new TFlashTrackBar(this);
  tbMinLevelTurnOn->setObjectName("tbMinLevelTurnOn");
  tbMinLevelTurnOn->SetOrientation(voVertical);
  tbMinLevelTurnOn->SetStyle(tsBottomLeft);
  tbMinLevelTurnOn->setFixedWidth(SliderWidth);
  tbMinLevelTurnOn->setMinimumHeight(150);
  lblMinLevelTurnOn = new QLabel(this);
  lblMinLevelTurnOn->setObjectName("lblMinLevelTurnOn");
  lblMinLevelTurnOn->setMinimumWidth(lblMinLevelTurnOn->fontMetrics().horizontalAdvance("100%") + 2);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(lblGroup);
  column->addWidget(tbMinLevelTurnOn);
  column->addWidget(lblMinLevelTurnOn);
  column->addStretch(1);
  tbMinLevelTurnOn->OnChange = [this](QObject*) { SliderChange(); };
}

void TfrmKelvo1RelayTurnOn::BindControls() {
  PrepareFlashTrackBar(tbMinLevelTurnOn, ItemLink, "MinLevelTurnOn", "", false, umChange);
}

void TfrmKelvo1RelayTurnOn::RefreshTexts() {
  lblGroup->setText(QString("Group %1").arg(Tag + 1).trimmed());
  SliderChange();
}

void TfrmKelvo1RelayTurnOn::SliderChange() {
  const int position = tbMinLevelTurnOn->GetPosition();
  lblMinLevelTurnOn->setText(QString::number(position) + "%");
  // Without a unit the plain wording is used, so the texts can be refreshed before any data is
  // set.
  TKelvo1RelayUnit* unit = GetData();
  // The dimmer and the analogue output also hold the level as their lowest.
  const bool dims = unit && (unit->GetUnitType() == "FADER4" || unit->GetUnitType() == "VQ_OUT4");
  tbMinLevelTurnOn->setToolTip(
      QString(dims ? "Channel %1 turns on when level reaches %2% and will not dim down below this level"
                   : "Channel %1 turns on when level reaches %2%")
          .arg(Tag + 1)
          .arg(position));
  // If the owner's handler moves this same slider, the nested call has already renewed the texts
  // above and ends here, so the owner isn't called again from within its own handler. The guard
  // clears the flag on leaving the method, even by an exception.
  if (FChanging) return;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FChanging = true};
  if (OnTurnOnMinChange) OnTurnOnMinChange(this);
}
