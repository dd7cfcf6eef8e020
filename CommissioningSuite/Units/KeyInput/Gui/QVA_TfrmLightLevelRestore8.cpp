/*
 * Builds a page with two exclusive choices and eight rows of group, level bar and percent label. A
 * moved bar enters trkBlock1LevelChange, which rewrites that row's label and, with the tick box
 * set, gives the same position to the other bars that are not hidden. Those bars come back through
 * the same handler, so FSynchronising lets them refresh their labels without leading in turn. The
 * radio buttons switch the preset panel on and off, and their clicks go out through OnStoreChange.
 * Callers use block numbers from 1, while the arrays count from 0.
 */
#include "QVA_TfrmLightLevelRestore8.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <initializer_list>

#include "QVA_Exception.h"
#include "TFlashEdit.h"
#include "TFlashTrackBar.h"
#include "QVA_Named.h"

namespace {

const char* const InvalidIndex = "Invalid component index.";

}  // namespace

TfrmLightLevelRestore8::TfrmLightLevelRestore8(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelRestore8");
  resize(520, 330);
  lblHeading = Named(new QLabel("Power Up Levels after Kelvo Power Failure", this), "lblHeading");
  rdbRestorePrevious = Named(new QRadioButton("Restore to previous levels", this), "rdbRestorePrevious");
  rdbRestorePreset = Named(new QRadioButton("Restore to preset levels :", this), "rdbRestorePreset");
  // Checked before the toggled signal is connected, because StoreRadioToggled needs
  // pnlPresetLevels, which does not exist yet. A new panel is enabled, so it already agrees with
  // this choice.
  rdbRestorePreset->setChecked(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  for (QWidget* w : std::initializer_list<QWidget*>{lblHeading, rdbRestorePrevious, rdbRestorePreset})
    layout->addWidget(w);

  // The preset levels sit indented under their choice, a row a block.
  pnlPresetLevels = Named(new QWidget(this), "pnlPresetLevels");
  auto* rows = new QGridLayout(pnlPresetLevels);
  rows->setContentsMargins(16, 0, 0, 0);
  rows->setColumnStretch(1, 1);
  lblGroupCaption = Named(new QLabel("Group", pnlPresetLevels), "lblGroupCaption");
  lblLevelCaption = Named(new QLabel("Level", pnlPresetLevels), "lblLevelCaption");
  chkSynchronise = Named(new QCheckBox("Synchronise sliders", pnlPresetLevels), "chkSynchronise");
  auto* captions = new QHBoxLayout();
  captions->addWidget(lblLevelCaption);
  captions->addStretch(1);
  captions->addWidget(chkSynchronise);
  rows->addWidget(lblGroupCaption, 0, 0);
  // The captions span the bar and percent columns, which puts the tick box at the right end over
  // both.
  rows->addLayout(captions, 0, 1, 1, 2);
  // The widest level a label shows, so the labels never move the bars.
  const int percentWidth = QFontMetrics(font()).horizontalAdvance("100%") + 6;
  for (int i = 0; i < BlockRows; ++i) {
    const QString n = QString::number(i + 1);
    edtBlockGroup[i] = Named(new TFlashEdit(pnlPresetLevels), "edtBlock" + n + "Group");
    edtBlockGroup[i]->setMinimumWidth(160);
    edtBlockGroup[i]->SetReadOnly(true);
    trkBlockLevel[i] = Named(new TFlashTrackBar(pnlPresetLevels), "trkBlock" + n + "Level");
    trkBlockLevel[i]->setMinimumWidth(240);
    // The position is set before OnChange is assigned, so the handler cannot run while this row's
    // percent label is still null. The label therefore gets its matching "100%" by hand below.
    trkBlockLevel[i]->SetPosition(100);
    trkBlockLevel[i]->OnChange = [this](QObject* Sender) { trkBlock1LevelChange(Sender); };
    lblBlockPercent[i] = Named(new QLabel("100%", pnlPresetLevels), "lblBlock" + n + "Percent");
    lblBlockPercent[i]->setMinimumWidth(percentWidth);
    rows->addWidget(edtBlockGroup[i], i + 1, 0);
    rows->addWidget(trkBlockLevel[i], i + 1, 1);
    rows->addWidget(lblBlockPercent[i], i + 1, 2);
  }
  layout->addWidget(pnlPresetLevels);
  layout->addStretch(1);
  // Checked by the user or by the model, the preset panel follows; only a
  // click is the user's choice.
  connect(rdbRestorePrevious, &QRadioButton::toggled, this, [this](bool) { StoreRadioToggled(); });
  // A click on the button that is already checked is signalled too, so OnStoreChange may report
  // the current choice again.
  connect(rdbRestorePrevious, &QRadioButton::clicked, this, [this] {
    if (OnStoreChange) OnStoreChange(rdbRestorePrevious);
  });
  connect(rdbRestorePreset, &QRadioButton::clicked, this, [this] {
    if (OnStoreChange) OnStoreChange(rdbRestorePreset);
  });
}

TfrmLightLevelRestore8::~TfrmLightLevelRestore8() {
  // The bars' handler must not run on a half-destroyed form.
  for (TFlashTrackBar* bar : trkBlockLevel) bar->OnChange = nullptr;
}

// The two radio buttons share a parent and exclude each other, so a change of either one also
// toggles rdbRestorePrevious, the only one connected here.
void TfrmLightLevelRestore8::StoreRadioToggled() { pnlPresetLevels->setEnabled(rdbRestorePreset->isChecked()); }

TFlashEdit* TfrmLightLevelRestore8::GetGroupDisplayByBlockNumber(int Number) const {
  // Block 8 reads index 7; 0 and 9 both throw before the array is touched.
  if (Number < 1 || Number > BlockRows) throw Exception(InvalidIndex);
  return edtBlockGroup[Number - 1];
}

QLabel* TfrmLightLevelRestore8::GetPercentLabelByBlockNumber(int Number) const {
  if (Number < 1 || Number > BlockRows) throw Exception(InvalidIndex);
  return lblBlockPercent[Number - 1];
}

TFlashTrackBar* TfrmLightLevelRestore8::GetTrackBarByBlockNumber(int Number) const {
  if (Number < 1 || Number > BlockRows) throw Exception(InvalidIndex);
  return trkBlockLevel[Number - 1];
}

// The inverse of GetTrackBarByBlockNumber: the bar at index 2 gives 3. A pointer that matches none
// of the bars, null included, throws.
int TfrmLightLevelRestore8::GetBlockNumberFromTrackBar(const QObject* TrackBar) const {
  for (int i = 0; i < BlockRows; ++i)
    if (trkBlockLevel[i] == TrackBar) return i + 1;
  throw Exception(InvalidIndex);
}

// The bar writes its own level once this returns (the bound bar's change
// follows its change event), so every moved bar stores its block's level.
void TfrmLightLevelRestore8::trkBlock1LevelChange(QObject* Sender) {
  // A null sender or one of another type is ignored here, whereas a TFlashTrackBar that is not one
  // of the eight throws in the lookup below.
  auto* bar = qobject_cast<TFlashTrackBar*>(Sender);
  if (!bar) return;
  const int position = bar->GetPosition();
  // The label is written before the synchronise test, so that a bar which merely follows still
  // updates its own percentage.
  GetPercentLabelByBlockNumber(GetBlockNumberFromTrackBar(bar))->setText(QString::number(position) + "%");
  if (!chkSynchronise->isChecked() || FSynchronising) return;
  FSynchronising = true;
  try {
    // With bar 3 moved to 40, the other bars are set to 40 and bar 3 is left alone. A hidden bar
    // keeps its level.
    for (TFlashTrackBar* other : trkBlockLevel)
      if (other != bar && !other->isHidden()) other->SetPosition(position);
  } catch (...) {
    // The flag must also be cleared when a bar's change throws, or the sliders would stop
    // synchronising for the rest of the form's life.
    FSynchronising = false;
    throw;
  }
  FSynchronising = false;
}
