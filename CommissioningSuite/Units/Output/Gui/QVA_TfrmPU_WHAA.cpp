/*
 * Builds the widgets of the amplifier's dialog and of two of its pages, and gives those kept in
 * fields fixed object names. The dialog form fills the upper panel that comes from its base and
 * adds four tabs, each holding an empty panel. The levels and zoning forms are separate widgets,
 * and nothing here puts them into those panels. No signal is connected either, so the ranges,
 * start positions and texts are just what shows until other code sets them.
 */
#include "QVA_TfrmPU_WHAA.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "TFlashCheckBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"
#include "QVA_Named.h"

namespace {

// The picture is 16 less than this, 94, which leaves room for the layout's margins of 8 above and
// below it.
constexpr int NormalPanelHeight = 110;

// The range goes in before Start, so the position is set against the limits it has to lie within.
TFlashTrackBar* TrackBar(QWidget* Parent, const char* Name, int Min, int Max, int Start) {
  auto* bar = Named(new TFlashTrackBar(Parent), Name);
  bar->UseRawValues = true;
  bar->SetMinValue(Min);
  bar->SetMaxValue(Max);
  bar->SetPosition(Start);
  bar->setMinimumSize(200, 26);
  return bar;
}

// A level's reading, wide enough for the lowest it shows.
QLabel* LevelText(QWidget* Parent, const char* Name, const char* Text) {
  // Measured in the label's own font, so the column keeps its width while a reading changes
  // length, say from "0.0 dB" to "-30 dB".
  auto* label = Named(new QLabel(Text, Parent), Name);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance("-70.0 dB") + 4);
  return label;
}

}  // namespace

TfrmKelvoPU_WHAA::TfrmKelvoPU_WHAA(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvoPU_WHAA");
  setWindowTitle("KELVO Audio Amplifier");
  Panel5 = Named(new QWidget(pnlNormal), "Panel5");
  Panel5->setFixedSize(110, NormalPanelHeight - 16);
  imgGraphic = Named(new QLabel(Panel5), "imgGraphic");
  imgGraphic->setGeometry(0, 0, 110, NormalPanelHeight - 16);
  chkClockGenEnable = Named(new TFlashCheckBox(pnlNormal), "chkClockGenEnable");
  chkClockGenEnable->setText("Enable Kelvo C&lock");
  chkBurden = Named(new TFlashCheckBox(pnlNormal), "chkBurden");
  chkBurden->setText("Enable &Burden");
  auto* normal = new QGridLayout(pnlNormal);
  normal->setContentsMargins(8, 8, 8, 8);
  normal->setHorizontalSpacing(22);
  // The picture spans rows 0 to 2 beside the two check boxes. Row 2 is otherwise empty and takes
  // the spare height, which keeps the boxes together at the top.
  normal->addWidget(Panel5, 0, 0, 3, 1, Qt::AlignTop);
  normal->addWidget(chkClockGenEnable, 0, 1);
  normal->addWidget(chkBurden, 1, 1);
  normal->setRowStretch(2, 1);
  normal->setColumnStretch(2, 1);
  // The picture and margins need 8 + 94 + 8 = 110. The panel grows past that only when the check
  // boxes need more, as with a large font, so they are not clipped.
  pnlNormal->setFixedHeight(std::max(NormalPanelHeight, normal->minimumSize().height()));

  // The indexes run from 0 upwards in the order of the calls, so these pages stand in this order,
  // ahead of any page the tab widget already had.
  tsAlternateAudioControl = AddPage(0, "tsAlternateAudioControl", "Kelvo Co&ntrol", "pnlAlternateAudioControl",
                                    pnlAlternateAudioControl);
  tsAudioLevels = AddPage(1, "tsAudioLevels", "&Audio Levels", "pnlAudioLevels", pnlAudioLevels);
  tsRemote = AddPage(2, "tsRemote", "&Remote", "pnlRemote", pnlRemote);
  tsPnP = AddPage(3, "tsPnP", "&Zoning", "pnlPnP", pnlPnP);
  pnlAdvanced->setFixedHeight(430);
  resize(620, height());
}

// Returns the page and hands its inner panel back through Panel, so one call sets both fields of a
// tab. The panel is left empty, and the layout without margins stretches it over the whole page.
QWidget* TfrmKelvoPU_WHAA::AddPage(int Index, const char* Name, const char* Caption, const char* PanelName,
                                   QWidget*& Panel) {
  // Made without a parent because insertTab takes the page over.
  auto* page = Named(new QWidget(), Name);
  pcMain->insertTab(Index, page, Caption);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  Panel = Named(new QWidget(page), PanelName);
  layout->addWidget(Panel);
  return page;
}

TfrmPU_WHAAAudioLevels::TfrmPU_WHAAAudioLevels(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPU_WHAAAudioLevels");
  grpAudioLevels = Named(new QGroupBox("Audio Levels", this), "grpAudioLevels");
  auto* levels = new QGridLayout(grpAudioLevels);
  // These five arrays run in parallel: index i stands for the same row in each, so an entry added
  // or moved in one must be added or moved in all, and the loop's count kept in step.
  const char* captions[] = {"Volume", "Balance", "Bass", "Treble"};
  TFlashTrackBar** bars[] = {&tbVolume, &tbBalance, &tbBass, &tbTreble};
  QLabel** labels[] = {&lblVolume, &lblBalance, &lblBass, &lblTreble};
  const char* barNames[] = {"tbVolume", "tbBalance", "tbBass", "tbTreble"};
  const char* labelNames[] = {"lblVolume", "lblBalance", "lblBass", "lblTreble"};
  // Row 0, the volume, runs from 0 to 248 and starts at 80 with "-30 dB"; the other three run from
  // 0 to 255 and start near the middle, at 128, with "0.0 dB". The texts are not worked out from
  // the positions, so a changed start needs its text changed too.
  for (int i = 0; i < 4; ++i) {
    levels->addWidget(new QLabel(captions[i], grpAudioLevels), i, 0);
    *bars[i] = TrackBar(grpAudioLevels, barNames[i], 0, i == 0 ? 248 : 255, i == 0 ? 80 : 128);
    levels->addWidget(*bars[i], i, 1);
    *labels[i] = LevelText(grpAudioLevels, labelNames[i], i == 0 ? "-30 dB" : "0.0 dB");
    levels->addWidget(*labels[i], i, 2);
  }
  grpMuteLevel = Named(new QGroupBox("Mute Level", this), "grpMuteLevel");
  auto* mute = new QGridLayout(grpMuteLevel);
  // Unlike the volume bar this one starts its range at 1, not 0. It shares the volume's start
  // position of 80 and so its text as well.
  tbMuteLevel = TrackBar(grpMuteLevel, "tbMuteLevel", 1, 224, 80);
  mute->addWidget(tbMuteLevel, 0, 0);
  lblMuteLevel = LevelText(grpMuteLevel, "lblMuteLevel", "-30 dB");
  mute->addWidget(lblMuteLevel, 0, 1);
  chbPUPClearMute = Named(new TFlashCheckBox(this), "chbPUPClearMute");
  chbPUPClearMute->setText("Reset Speaker Mute on Power Up");
  grpHighPriority = Named(new QGroupBox("High Priority Mode Options", this), "grpHighPriority");
  chbHighPriority = Named(new TFlashCheckBox(grpHighPriority), "chbHighPriority");
  chbHighPriority->setText("Process High Priority Commands");
  chbSpeakersOn = Named(new TFlashCheckBox(grpHighPriority), "chbSpeakersOn");
  chbSpeakersOn->setText("Turn on Speakers if they are off");
  auto* priority = new QVBoxLayout(grpHighPriority);
  priority->addWidget(chbHighPriority);
  priority->addWidget(chbSpeakersOn);
  rgMasterSlave = Named(new TFlashRadioGroup(this), "rgMasterSlave");
  rgMasterSlave->SetItems({"Master", "Slave"});
  rgMasterSlave->setToolTip("Helps to resolve conflicts when more than one Amplifier is used on the same zone");
  chbLEDControl = Named(new TFlashCheckBox(this), "chbLEDControl");
  chbLEDControl->setText("Front panel LED flash when unit is off");

  // The two columns are made without a parent and join the form through addLayout below. The
  // stretch at the foot of each keeps its boxes at the top when the other column is taller.
  auto* left = new QVBoxLayout();
  left->addWidget(grpAudioLevels);
  left->addWidget(grpMuteLevel);
  left->addWidget(chbPUPClearMute);
  left->addStretch(1);
  auto* right = new QVBoxLayout();
  right->addWidget(grpHighPriority);
  right->addWidget(rgMasterSlave);
  right->addWidget(chbLEDControl);
  right->addStretch(1);
  auto* page = new QHBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->setSpacing(12);
  page->addLayout(left);
  page->addLayout(right);
  // Takes the spare width, so both columns stay at the left of a wide page.
  page->addStretch(1);
}

TfrmPU_WHAAPnP::TfrmPU_WHAAPnP(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPU_WHAAPnP");
  chbUsePnP = Named(new TFlashCheckBox(this), "chbUsePnP");
  chbUsePnP->setText("Use Matrix Switcher auto assigned zone");
  grpProgrammableZone = Named(new QGroupBox("Programmable Zone", this), "grpProgrammableZone");
  auto* programmable = new QGridLayout(grpProgrammableZone);
  programmable->setHorizontalSpacing(12);
  programmable->addWidget(new QLabel("Matrix Switcher", grpProgrammableZone), 0, 0);
  cmbMatrixSwitcherNo = Named(new QComboBox(grpProgrammableZone), "cmbMatrixSwitcherNo");
  cmbMatrixSwitcherNo->setMinimumWidth(80);
  programmable->addWidget(cmbMatrixSwitcherNo, 0, 1);
  programmable->addWidget(new QLabel("Zone", grpProgrammableZone), 1, 0);
  cmbZoneNumber = Named(new QComboBox(grpProgrammableZone), "cmbZoneNumber");
  cmbZoneNumber->setMinimumWidth(80);
  programmable->addWidget(cmbZoneNumber, 1, 1);
  // An empty third row takes any spare height and keeps the two choosers together.
  programmable->setRowStretch(2, 1);
  grpActiveZone = Named(new QGroupBox("Currently Active Zone", this), "grpActiveZone");
  auto* active = new QGridLayout(grpActiveZone);
  active->setHorizontalSpacing(12);
  active->addWidget(new QLabel("Matrix Switcher", grpActiveZone), 0, 0);
  edtActiveZoneMSNo = Named(new QLineEdit(grpActiveZone), "edtActiveZoneMSNo");
  // Read-only stops typing but not setText, so code can still show the active zone here.
  edtActiveZoneMSNo->setReadOnly(true);
  edtActiveZoneMSNo->setFixedWidth(60);
  active->addWidget(edtActiveZoneMSNo, 0, 1, Qt::AlignLeft);
  active->addWidget(new QLabel("Zone", grpActiveZone), 1, 0);
  edtActiveZoneNumber = Named(new QLineEdit(grpActiveZone), "edtActiveZoneNumber");
  edtActiveZoneNumber->setReadOnly(true);
  edtActiveZoneNumber->setFixedWidth(60);
  active->addWidget(edtActiveZoneNumber, 1, 1, Qt::AlignLeft);
  lblAutoAssigned =
      Named(new QLabel("Parameters are assigned automatically by  the Matrix Switcher", grpActiveZone), "lblAutoAssigned");
  // A wrapping label can be squeezed into a narrow, tall block; the least width of 270 prevents
  // that and also sets how narrow the group can get.
  lblAutoAssigned->setWordWrap(true);
  lblAutoAssigned->setMinimumWidth(270);
  active->addWidget(lblAutoAssigned, 2, 0, 1, 3);
  btnUpdate = Named(new QPushButton("&Update", grpActiveZone), "btnUpdate");
  btnUpdate->setMinimumSize(80, 24);
  active->addWidget(btnUpdate, 3, 0, 1, 3, Qt::AlignRight);
  // Column 2 holds no field of its own. It takes the width the long text needs, so the captions
  // and the narrow fields stay side by side.
  active->setColumnStretch(2, 1);

  auto* zones = new QHBoxLayout();
  zones->setSpacing(12);
  // Top alignment lets each group keep its own height; otherwise the shorter one would be
  // stretched to match the taller.
  zones->addWidget(grpProgrammableZone, 0, Qt::AlignTop);
  zones->addWidget(grpActiveZone, 0, Qt::AlignTop);
  zones->addStretch(1);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  page->addWidget(chbUsePnP);
  page->addLayout(zones);
  page->addStretch(1);
}
