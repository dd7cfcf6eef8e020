/*
 * Builds the page that picks an application and the groups controlling the amplifier, and the
 * small dialog with two further options. The page's constructor only lays out controls: it fills
 * no chooser and connects no button. GroupCombos then offers the group choosers as one array, so
 * other code can treat them by index. The options dialog is run by ShowMoreAlternateControls,
 * which reads the unit before showing it and writes back only after OK.
 */
#include "QVA_TfrmPU_WHAAAlternateControl.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "TFlashComboBox.h"
#include "QVA_Named.h"

namespace {

// Room right of a group chooser for its micro buttons.
constexpr int MicroButtonsRoom = 30;

// Word wrap lets a long caption break over several lines instead of forcing the page wider.
QLabel* Text(QWidget* Parent, const char* Caption) {
  auto* label = new QLabel(Caption, Parent);
  label->setWordWrap(true);
  return label;
}

TFlashComboBox* Combo(QWidget* Parent, const char* Name) {
  auto* combo = Named(new TFlashComboBox(Parent), Name);
  combo->setMinimumWidth(170);
  return combo;
}

// A box of group choosers, one captioned row each, with room for their
// micro buttons.
QGridLayout* ChooserGrid(QGroupBox* Box) {
  auto* grid = new QGridLayout(Box);
  grid->setHorizontalSpacing(8);
  // No widget goes into column 2 here. Its least width keeps the space free, while column 1 takes
  // all the spare width for the choosers.
  grid->setColumnMinimumWidth(2, MicroButtonsRoom);
  grid->setColumnStretch(1, 1);
  return grid;
}

// A caption and its group chooser on one row of a grid.
TFlashComboBox* ChooserRow(QGridLayout* Grid, QWidget* Box, int Row, const char* Caption, const char* Name) {
  Grid->addWidget(Text(Box, Caption), Row, 0);
  TFlashComboBox* combo = Combo(Box, Name);
  Grid->addWidget(combo, Row, 1);
  return combo;
}

}  // namespace

TfrmPU_WHAAAlternateControl::TfrmPU_WHAAAlternateControl(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmPU_WHAAAlternateControl");
  auto* top = new QGridLayout();
  top->setHorizontalSpacing(8);
  // This row sits directly on the page and not in a group box, so the room for its micro buttons
  // is reserved by hand below.
  cmbAlternateAplication = ChooserRow(top, this, 0, "Application", "cmbAlternateAplication");
  top->setColumnMinimumWidth(2, MicroButtonsRoom);
  btnMore = Named(new QPushButton("&More...", this), "btnMore");
  btnMore->setMinimumSize(80, 24);
  top->addWidget(btnMore, 0, 3);
  top->addWidget(Text(this, "Control MRA devices from the specified Application"), 1, 0, 1, 5);
  auto* warning = Text(this, "WARNING:");
  auto* warningText = Text(this,
                           "Do not use any Group addresses within this amplifier that are already used in other "
                           "amplifiers or output units in the same Kelvo installation. Otherwise unpredictable "
                           "operation may occur.");
  // Under the boxes across the page, so it takes few lines; wrapped at its
  // least width it takes this many, and the page makes room for them.
  warningText->setMinimumWidth(360);
  // The least width must be set first, because the height is worked out from it: the text is
  // wrapped at 360 and the label gets at least the height of those lines. With a wider page the
  // text needs fewer lines and still fits.
  warningText->setMinimumHeight(warningText->heightForWidth(warningText->minimumWidth()));
  lblDisabledControls =
      Named(Text(this, "Controls on this tab are disabled whilst the amplifier is in slave mode"), "lblDisabledControls");
  // Starts hidden, and a hidden widget takes no room in the grid. Code that puts the page into
  // slave mode has to show it.
  lblDisabledControls->hide();
  top->addWidget(lblDisabledControls, 2, 0, 1, 5);
  // The last of the five columns takes the spare width, so the button stays next to the chooser.
  top->setColumnStretch(4, 1);
  top->setRowStretch(3, 1);
  auto* warnings = new QHBoxLayout();
  warnings->setSpacing(8);
  warnings->addWidget(warning, 0, Qt::AlignTop);
  warnings->addWidget(warningText, 1);

  grpAudioControl = Named(new QGroupBox("Audio Control", this), "grpAudioControl");
  auto* audio = ChooserGrid(grpAudioControl);
  cmbAlternateVolumeControlGroup = ChooserRow(audio, grpAudioControl, 0, "Volume", "cmbAlternateVolumeControlGroup");
  cmbAlternateBassControlGroup = ChooserRow(audio, grpAudioControl, 1, "Bass", "cmbAlternateBassControlGroup");
  cmbAlternateTrebleControlGroup = ChooserRow(audio, grpAudioControl, 2, "Treble", "cmbAlternateTrebleControlGroup");

  grpSourceControl = Named(new QGroupBox("Source/Dynamic Control Groups", this), "grpSourceControl");
  auto* source = ChooserGrid(grpSourceControl);
  cmbAlternateNextSourceGroup = ChooserRow(source, grpSourceControl, 0, "Next Source", "cmbAlternateNextSourceGroup");
  cmbAlternatePrevSourceGroup = ChooserRow(source, grpSourceControl, 1, "Prev Source", "cmbAlternatePrevSourceGroup");
  cmbAlternateButtonAGroup = ChooserRow(source, grpSourceControl, 2, "Dynamic 1", "cmbAlternateButtonAGroup");
  cmbAlternateButtonBGroup = ChooserRow(source, grpSourceControl, 3, "Dynamic 2", "cmbAlternateButtonBGroup");
  // Built without ChooserRow, because that helper returns only the chooser and the caption has to
  // be kept as well to be hidden or shown with it.
  lblAlternateLanguageGroup = Named(Text(grpSourceControl, "QMX Language"), "lblAlternateLanguageGroup");
  source->addWidget(lblAlternateLanguageGroup, 4, 0);
  cmbAlternateLanguageGroup = Combo(grpSourceControl, "cmbAlternateLanguageGroup");
  source->addWidget(cmbAlternateLanguageGroup, 4, 1);
  // Caption and chooser must be shown and hidden together. While both are hidden row 4 closes up,
  // and "Absolute" in row 5 follows straight after "Dynamic 2".
  lblAlternateLanguageGroup->hide();
  cmbAlternateLanguageGroup->hide();
  cmbAlternateAbsoluteSourceGroup = ChooserRow(source, grpSourceControl, 5, "Absolute", "cmbAlternateAbsoluteSourceGroup");
  btnParameters = Named(new QPushButton("Param&eters", grpSourceControl), "btnParameters");
  btnParameters->setMinimumSize(90, 24);
  source->addWidget(btnParameters, 6, 0, 1, 3, Qt::AlignRight);

  auto* boxes = new QHBoxLayout();
  boxes->setSpacing(8);
  // Equal stretch shares the width evenly between the boxes; top alignment keeps the shorter one
  // from growing to the height of the other.
  boxes->addWidget(grpAudioControl, 1, Qt::AlignTop);
  boxes->addWidget(grpSourceControl, 1, Qt::AlignTop);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 8, 8, 8);
  // These calls set the order on the page: the warning goes below the boxes although it was made
  // before them.
  page->addLayout(top);
  page->addLayout(boxes);
  page->addLayout(warnings);
  page->addStretch(1);
}

// The position in this array is the group's index in the unit, so the order must not change on its
// own. The language chooser keeps index 7 even while hidden, which leaves the absolute source at
// 8. If AlternateGroupCount grew without a new entry here, the code would still compile and the
// last elements would be null.
std::array<TFlashComboBox*, TPU_WHAA::AlternateGroupCount> TfrmPU_WHAAAlternateControl::GroupCombos() const {
  return {cmbAlternateVolumeControlGroup, cmbAlternateBassControlGroup, cmbAlternateTrebleControlGroup,
          cmbAlternateNextSourceGroup,    cmbAlternatePrevSourceGroup,  cmbAlternateButtonAGroup,
          cmbAlternateButtonBGroup,       cmbAlternateLanguageGroup,    cmbAlternateAbsoluteSourceGroup};
}

// Stays on top of other windows and explains each option above its check box. The boxes start
// unchecked; ShowMoreAlternateControls sets them from the unit.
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
  // The shared button row can hand back a help button too. This dialog has no use for one, so it
  // is hidden if it was made.
  QPushButton* help = nullptr;
  AddButtonRow(layout, btnOK, btnCancel, help, "&OK");
  if (help) help->hide();
  // Has to follow AddButtonRow, which sets btnOK and btnCancel; before that call the two pointers
  // hold no valid button.
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Only the width is set, which decides where the long explanations wrap.
  resize(420, height());
}

// Unit must not be null, as it is read before the dialog opens. Cancelling returns false with the
// unit untouched, while OK writes both options and returns true even when neither was changed.
bool ShowMoreAlternateControls(QWidget* Owner, TPU_WHAA* Unit) {
  TfrmPU_WHAAMoreAlternateControls form(Owner);
  form.chbAudioSyncEnable->setChecked(Unit->GetAudioSyncEnable());
  form.chbLabelSyncEnable->setChecked(Unit->GetLabelSyncEnable());
  if (form.exec() != QDialog::Accepted) return false;
  Unit->SetAudioSyncEnable(form.chbAudioSyncEnable->isChecked());
  Unit->SetLabelSyncEnable(form.chbLabelSyncEnable->isChecked());
  return true;
}
