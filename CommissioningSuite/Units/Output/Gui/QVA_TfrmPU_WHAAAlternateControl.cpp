#include "QVA_TfrmPU_WHAAAlternateControl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "TFlashComboBox.h"

namespace {

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QLabel* Text(QWidget* Parent, const char* Caption, int X, int Y, int W = 120, int H = 18) {
  auto* label = new QLabel(Caption, Parent);
  label->setWordWrap(true);
  label->setGeometry(X, Y, W, H);
  return label;
}

TFlashComboBox* Combo(QWidget* Parent, const char* Name, int X, int Y) {
  auto* combo = Named(new TFlashComboBox(Parent), Name);
  combo->setGeometry(X, Y, 170, 22);
  return combo;
}

}  // namespace

TfrmPU_WHAAAlternateControl::TfrmPU_WHAAAlternateControl(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPU_WHAAAlternateControl");
  resize(600, 400);
  Text(this, "Application", 8, 10, 80);
  cmbAlternateAplication = Combo(this, "cmbAlternateAplication", 90, 8);
  btnMore = Named(new QPushButton("&More...", this), "btnMore");
  btnMore->setGeometry(300, 8, 80, 24);
  Text(this, "Control MRA devices from the specified Application", 8, 36, 380);
  Text(this, "WARNING:", 400, 8, 180);
  Text(this,
       "Do not use any Group addresses within this amplifier that are already used in other amplifiers or output "
       "units in the same Kelvo installation. Otherwise unpredictable operation may occur.",
       400, 26, 190, 90);
  lblDisabledControls =
      Named(Text(this, "Controls on this tab are disabled whilst the amplifier is in slave mode", 8, 58, 380),
            "lblDisabledControls");
  lblDisabledControls->hide();

  grpAudioControl = Named(new QGroupBox("Audio Control", this), "grpAudioControl");
  grpAudioControl->setGeometry(8, 120, 290, 110);
  Text(grpAudioControl, "Volume", 8, 24, 90);
  cmbAlternateVolumeControlGroup = Combo(grpAudioControl, "cmbAlternateVolumeControlGroup", 100, 20);
  Text(grpAudioControl, "Bass", 8, 52, 90);
  cmbAlternateBassControlGroup = Combo(grpAudioControl, "cmbAlternateBassControlGroup", 100, 48);
  Text(grpAudioControl, "Treble", 8, 80, 90);
  cmbAlternateTrebleControlGroup = Combo(grpAudioControl, "cmbAlternateTrebleControlGroup", 100, 76);

  grpSourceControl = Named(new QGroupBox("Source/Dynamic Control Groups", this), "grpSourceControl");
  grpSourceControl->setGeometry(306, 120, 290, 200);
  Text(grpSourceControl, "Next Source", 8, 24, 90);
  cmbAlternateNextSourceGroup = Combo(grpSourceControl, "cmbAlternateNextSourceGroup", 100, 20);
  Text(grpSourceControl, "Prev Source", 8, 52, 90);
  cmbAlternatePrevSourceGroup = Combo(grpSourceControl, "cmbAlternatePrevSourceGroup", 100, 48);
  Text(grpSourceControl, "Dynamic 1", 8, 80, 90);
  cmbAlternateButtonAGroup = Combo(grpSourceControl, "cmbAlternateButtonAGroup", 100, 76);
  Text(grpSourceControl, "Dynamic 2", 8, 108, 90);
  cmbAlternateButtonBGroup = Combo(grpSourceControl, "cmbAlternateButtonBGroup", 100, 104);
  lblAlternateLanguageGroup = Named(Text(grpSourceControl, "QMX Language", 8, 136, 90), "lblAlternateLanguageGroup");
  cmbAlternateLanguageGroup = Combo(grpSourceControl, "cmbAlternateLanguageGroup", 100, 132);
  lblAlternateLanguageGroup->hide();
  cmbAlternateLanguageGroup->hide();
  Text(grpSourceControl, "Absolute", 8, 136, 90);
  cmbAlternateAbsoluteSourceGroup = Combo(grpSourceControl, "cmbAlternateAbsoluteSourceGroup", 100, 132);
  btnParameters = Named(new QPushButton("&Parameters", grpSourceControl), "btnParameters");
  btnParameters->setGeometry(190, 164, 90, 24);
}

std::array<TFlashComboBox*, TPU_WHAA::AlternateGroupCount> TfrmPU_WHAAAlternateControl::GroupCombos() const {
  return {cmbAlternateVolumeControlGroup, cmbAlternateBassControlGroup, cmbAlternateTrebleControlGroup,
          cmbAlternateNextSourceGroup,    cmbAlternatePrevSourceGroup,  cmbAlternateButtonAGroup,
          cmbAlternateButtonBGroup,       cmbAlternateLanguageGroup,    cmbAlternateAbsoluteSourceGroup};
}

TfrmPU_WHAAMoreAlternateControls::TfrmPU_WHAAMoreAlternateControls(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmPU_WHAAMoreAlternateControls");
  setWindowTitle("More");
  setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(this);
  auto* audio = new QLabel(
      "Enabling this option allows Volume, Base and Treble to be controlled via the specified Application on the "
      "Kelvo Control tab. Disable this option to reduce processing load on the Amplifier if these commands are not "
      "required.",
      this);
  audio->setWordWrap(true);
  layout->addWidget(audio);
  chbAudioSyncEnable = Named(new QCheckBox("Synchronise Audio commands", this), "chbAudioSyncEnable");
  layout->addWidget(chbAudioSyncEnable);
  auto* label = new QLabel(
      "Enabling this option allows QMX Labels relating to MRA to be sent on the specified Application on the Kelvo "
      "Control tab. Disable this option to reduce Network traffic if QMX Labelling is not required.",
      this);
  label->setWordWrap(true);
  layout->addWidget(label);
  chbLabelSyncEnable = Named(new QCheckBox("Enable QMX", this), "chbLabelSyncEnable");
  layout->addWidget(chbLabelSyncEnable);
  QPushButton* help = nullptr;
  AddButtonRow(layout, btnOK, btnCancel, help, "&OK");
  if (help) help->hide();
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(420, height());
}

bool ShowMoreAlternateControls(QWidget* Owner, TPU_WHAA* Unit) {
  TfrmPU_WHAAMoreAlternateControls form(Owner);
  form.chbAudioSyncEnable->setChecked(Unit->GetAudioSyncEnable());
  form.chbLabelSyncEnable->setChecked(Unit->GetLabelSyncEnable());
  if (form.exec() != QDialog::Accepted) return false;
  Unit->SetAudioSyncEnable(form.chbAudioSyncEnable->isChecked());
  Unit->SetLabelSyncEnable(form.chbLabelSyncEnable->isChecked());
  return true;
}
