/*
 * Edits what the outputs do when power returns: go back to the previous level or to a preset one,
 * with a delay column for each channel. The preset controls bind to the unit itself, while each
 * delay column is handed the unit separately. The restore choice decides which preset controls are
 * usable, and it is applied again on each click and whenever a unit is set.
 */
#include "QVA_TfrmKelvo1RelayRecovery.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>

#include "QVA_FlashGUI.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "QVA_TfrmKelvo1RelayRecoveryDelay.h"
#include "TFlashCheckBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"

TfrmKelvo1RelayRecovery::TfrmKelvo1RelayRecovery(QWidget* Parent) : TfrmKelvo1RelayColumn(Parent, "") {
  setObjectName("frmKelvo1RelayRecovery");
  rgRestoreToLevel = new TFlashRadioGroup(this);
  rgRestoreToLevel->setObjectName("rgRestoreToLevel");
  rgRestoreToLevel->SetItems({"Restore to previous level", "Restore to preset level"});
  tbRecoveryLevel = new TFlashTrackBar(this);
  tbRecoveryLevel->setObjectName("tbRecoveryLevel");
  tbRecoveryLevel->setToolTip("Preset level");
  tbRecoveryLevel->SetOrientation(voVertical);
  tbRecoveryLevel->SetStyle(tsBottomLeft);
  tbRecoveryLevel->setFixedWidth(30);
  tbRecoveryLevel->setMinimumHeight(150);
  lblPresetLevelValue = new QLabel(this);
  lblPresetLevelValue->setObjectName("lblPresetLevelValue");
  // Wide enough for the longest value, so the layout does not shift as the level changes.
  lblPresetLevelValue->setMinimumWidth(lblPresetLevelValue->fontMetrics().horizontalAdvance("100%") + 2);
  chkReissueLevels = new TFlashCheckBox(this);
  chkReissueLevels->setObjectName("chkReissueLevels");
  chkReissueLevels->setText("Take channel level from corresponding input unit when power is restored");
  pnlRecoveryDelay = new QWidget(this);
  pnlRecoveryDelay->setObjectName("pnlRecoveryDelay");
  auto* delays = new QHBoxLayout(pnlRecoveryDelay);
  delays->setContentsMargins(0, 0, 0, 0);
  // This trailing stretch stays the last item; AddChannels counts on it when inserting columns.
  delays->addStretch(1);
  // The choice, the preset level and the channels' delays side by side, so
  // the sliders keep their height within the dialog's designed height.
  auto* preset = new QVBoxLayout();
  preset->addWidget(tbRecoveryLevel);
  preset->addWidget(lblPresetLevelValue);
  preset->addStretch(1);
  auto* levels = new QHBoxLayout();
  levels->setSpacing(30);
  levels->addWidget(rgRestoreToLevel, 0, Qt::AlignTop);
  levels->addLayout(preset);
  levels->addWidget(pnlRecoveryDelay, 0, Qt::AlignTop);
  levels->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(0, 0, 0, 0);
  page->addLayout(levels);
  page->addWidget(chkReissueLevels);
  page->addStretch(1);
  tbRecoveryLevel->OnChange = [this](QObject*) {
    lblPresetLevelValue->setText(QString::number(tbRecoveryLevel->GetPosition()) + "%");
  };
  // A click passes true, which allows the preset to be cleared; loading a unit passes false.
  if (auto* buttons = rgRestoreToLevel->findChild<QButtonGroup*>())
    connect(buttons, &QButtonGroup::idClicked, this, [this] { UpdateRestoreControls(true); });
}

// Works before or after a unit is set: a column added later receives the current unit at once, and
// one added earlier gets it from SetData. Calling it again adds further columns, numbered from 0
// again.
void TfrmKelvo1RelayRecovery::AddChannels(int Count) {
  for (int i = 0; i < Count; ++i) {
    auto* column = new TfrmKelvo1RelayRecoveryDelay(pnlRecoveryDelay);
    // The cast is unchecked and holds because the constructor gave this panel a QHBoxLayout.
    auto* delays = static_cast<QBoxLayout*>(pnlRecoveryDelay->layout());
    // Inserts in front of the stretch: with the stretch alone the count is 1 and the index 0; with
    // two columns present the count is 3 and the index 2, which keeps channels in order from the
    // left.
    delays->insertWidget(delays->count() - 1, column);
    column->Init(i);
    if (GetData()) column->SetData(GetData());
    column->show();
    DelayColumns.push_back(column);
  }
}

void TfrmKelvo1RelayRecovery::BindControls() {
  PrepareFlashTrackBar(tbRecoveryLevel, ObjectLink, "LightLevel", "0", false, umChange);
  PrepareFlashCheckbox(chkReissueLevels, ObjectLink, "InputUnitsReissueLevel", "", false, umChange);
  PrepareFlashRadioGroupSimple(rgRestoreToLevel, ObjectLink, "RestoreToPresetLevel", "", false, umExit);
}

// The base runs first, because UpdateRestoreControls reads the unit back through GetData.
void TfrmKelvo1RelayRecovery::SetData(TKelvo1RelayUnit* Unit) {
  TfrmKelvo1RelayColumn::SetData(Unit);
  for (TfrmKelvo1RelayRecoveryDelay* column : DelayColumns) column->SetData(Unit);
  UpdateRestoreControls(false);
}

// Reads the choice from the unit and not from the radio buttons, so a click must have been stored
// there before this runs. For example, a unit with level 40 set to restore the previous level
// still shows 40 when opened; clicking that choice moves the bar to 0.
void TfrmKelvo1RelayRecovery::UpdateRestoreControls(bool Chosen) {
  TKelvo1RelayUnit* unit = GetData();
  if (!unit) return;
  const bool preset = unit->GetRestoreToPresetLevel();
  // Moving the bar stores its level, so only the user's choice of the
  // previous level clears the preset: opening the dialog keeps the unit's.
  // The bar's own refresh enables it, so the enabling comes last.
  if (!preset && Chosen) tbRecoveryLevel->SetPosition(0);
  tbRecoveryLevel->GutterColor = preset ? QColor(Qt::black) : QColor(Qt::gray);
  tbRecoveryLevel->setEnabled(preset);
  lblPresetLevelValue->setEnabled(preset);
  chkReissueLevels->setEnabled(preset);
  // Requests a repaint for the new gutter colour, since setEnabled does nothing when the state is
  // unchanged.
  tbRecoveryLevel->update();
}
