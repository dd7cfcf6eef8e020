#include "QVA_TfrmPU_WHAA.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "TFlashCheckBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"

namespace {

constexpr int NormalPanelHeight = 110;

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QLabel* Label(QWidget* Parent, const char* Text, int X, int Y, int W = 120) {
  auto* label = new QLabel(Text, Parent);
  label->setGeometry(X, Y, W, 18);
  return label;
}

TFlashTrackBar* TrackBar(QWidget* Parent, const char* Name, int Min, int Max, int Start, int X, int Y) {
  auto* bar = Named(new TFlashTrackBar(Parent), Name);
  bar->UseRawValues = true;
  bar->SetMinValue(Min);
  bar->SetMaxValue(Max);
  bar->SetPosition(Start);
  bar->setGeometry(X, Y, 200, 26);
  return bar;
}

}  // namespace

TfrmKelvoPU_WHAA::TfrmKelvoPU_WHAA(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvoPU_WHAA");
  setWindowTitle("KELVO Audio Amplifier");
  pnlNormal->setFixedHeight(NormalPanelHeight);
  Panel5 = Named(new QWidget(pnlNormal), "Panel5");
  Panel5->setGeometry(8, 8, 110, NormalPanelHeight - 16);
  imgGraphic = Named(new QLabel(Panel5), "imgGraphic");
  imgGraphic->setGeometry(0, 0, 110, NormalPanelHeight - 16);
  chkClockGenEnable = Named(new TFlashCheckBox(pnlNormal), "chkClockGenEnable");
  chkClockGenEnable->setText("Enable Kelvo &Clock");
  chkClockGenEnable->setGeometry(140, 20, 200, 20);
  chkBurden = Named(new TFlashCheckBox(pnlNormal), "chkBurden");
  chkBurden->setText("Enable &Burden");
  chkBurden->setGeometry(140, 48, 200, 20);

  tsAlternateAudioControl = AddPage(0, "tsAlternateAudioControl", "Kelvo &Control", "pnlAlternateAudioControl",
                                    pnlAlternateAudioControl);
  tsAudioLevels = AddPage(1, "tsAudioLevels", "&Audio Levels", "pnlAudioLevels", pnlAudioLevels);
  tsRemote = AddPage(2, "tsRemote", "&Remote", "pnlRemote", pnlRemote);
  tsPnP = AddPage(3, "tsPnP", "&Zoning", "pnlPnP", pnlPnP);
  pnlAdvanced->setFixedHeight(430);
  resize(620, height());
}

QWidget* TfrmKelvoPU_WHAA::AddPage(int Index, const char* Name, const char* Caption, const char* PanelName,
                                   QWidget*& Panel) {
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
  resize(600, 400);
  grpAudioLevels = Named(new QGroupBox("Audio Levels", this), "grpAudioLevels");
  grpAudioLevels->setGeometry(8, 8, 340, 150);
  const char* captions[] = {"Volume", "Balance", "Bass", "Treble"};
  TFlashTrackBar** bars[] = {&tbVolume, &tbBalance, &tbBass, &tbTreble};
  QLabel** labels[] = {&lblVolume, &lblBalance, &lblBass, &lblTreble};
  const char* barNames[] = {"tbVolume", "tbBalance", "tbBass", "tbTreble"};
  const char* labelNames[] = {"lblVolume", "lblBalance", "lblBass", "lblTreble"};
  for (int i = 0; i < 4; ++i) {
    const int y = 20 + i * 32;
    Label(grpAudioLevels, captions[i], 8, y + 4, 60);
    *bars[i] = TrackBar(grpAudioLevels, barNames[i], 0, i == 0 ? 248 : 255, i == 0 ? 80 : 128, 70, y);
    *labels[i] = Named(new QLabel(i == 0 ? "-30 dB" : "0.0 dB", grpAudioLevels), labelNames[i]);
    (*labels[i])->setGeometry(276, y + 4, 60, 18);
  }
  grpMuteLevel = Named(new QGroupBox("Mute Level", this), "grpMuteLevel");
  grpMuteLevel->setGeometry(8, 164, 340, 56);
  tbMuteLevel = TrackBar(grpMuteLevel, "tbMuteLevel", 1, 224, 80, 70, 20);
  lblMuteLevel = Named(new QLabel("-30 dB", grpMuteLevel), "lblMuteLevel");
  lblMuteLevel->setGeometry(276, 24, 60, 18);
  chbPUPClearMute = Named(new TFlashCheckBox(this), "chbPUPClearMute");
  chbPUPClearMute->setText("Reset Speaker Mute on Power Up");
  chbPUPClearMute->setGeometry(8, 228, 300, 20);
  grpHighPriority = Named(new QGroupBox("High Priority Mode Options", this), "grpHighPriority");
  grpHighPriority->setGeometry(360, 8, 230, 76);
  chbHighPriority = Named(new TFlashCheckBox(grpHighPriority), "chbHighPriority");
  chbHighPriority->setText("Process High Priority Commands");
  chbHighPriority->setGeometry(8, 20, 220, 20);
  chbSpeakersOn = Named(new TFlashCheckBox(grpHighPriority), "chbSpeakersOn");
  chbSpeakersOn->setText("Turn on Speakers if they are off");
  chbSpeakersOn->setGeometry(8, 46, 220, 20);
  rgMasterSlave = Named(new TFlashRadioGroup(this), "rgMasterSlave");
  rgMasterSlave->setGeometry(360, 92, 230, 70);
  rgMasterSlave->SetItems({"Master", "Slave"});
  rgMasterSlave->setToolTip("Helps to resolve conflicts when more than one Amplifier is used on the same zone");
  chbLEDControl = Named(new TFlashCheckBox(this), "chbLEDControl");
  chbLEDControl->setText("Front panel LED flash when unit is off");
  chbLEDControl->setGeometry(360, 170, 230, 20);
}

TfrmPU_WHAAPnP::TfrmPU_WHAAPnP(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPU_WHAAPnP");
  resize(600, 400);
  chbUsePnP = Named(new TFlashCheckBox(this), "chbUsePnP");
  chbUsePnP->setText("Use Matrix Switcher auto assigned zone");
  chbUsePnP->setGeometry(8, 8, 300, 20);
  grpProgrammableZone = Named(new QGroupBox("Programmable Zone", this), "grpProgrammableZone");
  grpProgrammableZone->setGeometry(8, 36, 280, 90);
  Label(grpProgrammableZone, "Matrix Switcher", 8, 24);
  cmbMatrixSwitcherNo = Named(new QComboBox(grpProgrammableZone), "cmbMatrixSwitcherNo");
  cmbMatrixSwitcherNo->setGeometry(140, 20, 80, 22);
  Label(grpProgrammableZone, "Zone", 8, 56);
  cmbZoneNumber = Named(new QComboBox(grpProgrammableZone), "cmbZoneNumber");
  cmbZoneNumber->setGeometry(140, 52, 80, 22);
  grpActiveZone = Named(new QGroupBox("Currently Active Zone", this), "grpActiveZone");
  grpActiveZone->setGeometry(300, 36, 290, 150);
  Label(grpActiveZone, "Matrix Switcher", 8, 24);
  edtActiveZoneMSNo = Named(new QLineEdit(grpActiveZone), "edtActiveZoneMSNo");
  edtActiveZoneMSNo->setReadOnly(true);
  edtActiveZoneMSNo->setGeometry(140, 20, 60, 22);
  Label(grpActiveZone, "Zone", 8, 56);
  edtActiveZoneNumber = Named(new QLineEdit(grpActiveZone), "edtActiveZoneNumber");
  edtActiveZoneNumber->setReadOnly(true);
  edtActiveZoneNumber->setGeometry(140, 52, 60, 22);
  lblAutoAssigned =
      Named(new QLabel("Parameters are assigned automatically by  the Matrix Switcher", grpActiveZone), "lblAutoAssigned");
  lblAutoAssigned->setWordWrap(true);
  lblAutoAssigned->setGeometry(8, 80, 270, 36);
  btnUpdate = Named(new QPushButton("&Update", grpActiveZone), "btnUpdate");
  btnUpdate->setGeometry(200, 118, 80, 24);
}
