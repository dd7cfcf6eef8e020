#include "QVA_TfrmLightLevelRestore8.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

#include "QVA_Exception.h"
#include "TFlashEdit.h"
#include "TFlashTrackBar.h"

namespace {

const char* const InvalidIndex = "Invalid component index.";

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmLightLevelRestore8::TfrmLightLevelRestore8(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmLightLevelRestore8");
  resize(520, 330);
  lblHeading = Named(new QLabel("Power Up Levels after Kelvo Power Failure", this), "lblHeading");
  lblHeading->setGeometry(8, 8, 400, 18);
  rdbRestorePrevious = Named(new QRadioButton("Restore to previous levels", this), "rdbRestorePrevious");
  rdbRestorePrevious->setGeometry(8, 32, 300, 21);
  rdbRestorePreset = Named(new QRadioButton("Restore to preset levels :", this), "rdbRestorePreset");
  rdbRestorePreset->setGeometry(8, 56, 300, 21);
  rdbRestorePreset->setChecked(true);

  pnlPresetLevels = Named(new QWidget(this), "pnlPresetLevels");
  pnlPresetLevels->setGeometry(24, 80, 480, 244);
  lblGroupCaption = Named(new QLabel("Group", pnlPresetLevels), "lblGroupCaption");
  lblGroupCaption->setGeometry(0, 0, 160, 18);
  lblLevelCaption = Named(new QLabel("Level", pnlPresetLevels), "lblLevelCaption");
  lblLevelCaption->setGeometry(170, 0, 100, 18);
  chkSynchronise = Named(new QCheckBox("Synchronise sliders", pnlPresetLevels), "chkSynchronise");
  chkSynchronise->setGeometry(330, 0, 150, 18);
  for (int i = 0; i < BlockRows; ++i) {
    const int y = 22 + i * 27;
    const QString n = QString::number(i + 1);
    edtBlockGroup[i] = Named(new TFlashEdit(pnlPresetLevels), "edtBlock" + n + "Group");
    edtBlockGroup[i]->setGeometry(0, y, 160, 21);
    edtBlockGroup[i]->SetReadOnly(true);
    trkBlockLevel[i] = Named(new TFlashTrackBar(pnlPresetLevels), "trkBlock" + n + "Level");
    trkBlockLevel[i]->setGeometry(170, y, 240, 24);
    trkBlockLevel[i]->SetPosition(100);
    trkBlockLevel[i]->OnChange = [this](QObject* Sender) { trkBlock1LevelChange(Sender); };
    lblBlockPercent[i] = Named(new QLabel("100%", pnlPresetLevels), "lblBlock" + n + "Percent");
    lblBlockPercent[i]->setGeometry(420, y, 50, 21);
  }
  // Checked by the user or by the model, the preset panel follows; only a
  // click is the user's choice.
  connect(rdbRestorePrevious, &QRadioButton::toggled, this, [this](bool) { StoreRadioToggled(); });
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

void TfrmLightLevelRestore8::StoreRadioToggled() { pnlPresetLevels->setEnabled(rdbRestorePreset->isChecked()); }

TFlashEdit* TfrmLightLevelRestore8::GetGroupDisplayByBlockNumber(int Number) const {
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

int TfrmLightLevelRestore8::GetBlockNumberFromTrackBar(const QObject* TrackBar) const {
  for (int i = 0; i < BlockRows; ++i)
    if (trkBlockLevel[i] == TrackBar) return i + 1;
  throw Exception(InvalidIndex);
}

// The bar writes its own level once this returns (the bound bar's change
// follows its change event), so every moved bar stores its block's level.
void TfrmLightLevelRestore8::trkBlock1LevelChange(QObject* Sender) {
  auto* bar = qobject_cast<TFlashTrackBar*>(Sender);
  if (!bar) return;
  const int position = bar->GetPosition();
  GetPercentLabelByBlockNumber(GetBlockNumberFromTrackBar(bar))->setText(QString::number(position) + "%");
  if (!chkSynchronise->isChecked() || FSynchronising) return;
  FSynchronising = true;
  try {
    for (TFlashTrackBar* other : trkBlockLevel)
      if (other != bar && !other->isHidden()) other->SetPosition(position);
  } catch (...) {
    FSynchronising = false;
    throw;
  }
  FSynchronising = false;
}
