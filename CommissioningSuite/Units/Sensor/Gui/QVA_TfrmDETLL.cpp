/*
 * Builds the light-level sensor's form in one constructor: three group combos with a radio button
 * each for the indicator, the ambient reading with its refresh box, and the target and margin
 * sliders. It creates and arranges the controls only; no handler is connected and no unit is read
 * here, so the texts and checks set are starting values. The boxes are filled first and placed on
 * the inherited normal panel at the end.
 */
#include "QVA_TfrmDETLL.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "QVA_SensorFormParts.h"
#include "TFlashComboBox.h"

TfrmDETLL::TfrmDETLL(QWidget* Parent) : TfrmKeyInput(Parent) {
  setObjectName("frmDETLL");
  setWindowTitle("KELVO Light Level Sensor");
  imgFace = Named(new QLabel(pnlNormal), "imgFace");
  imgFace->setAlignment(Qt::AlignCenter);
  imgFace->setMinimumSize(90, 90);

  grpGroups = Named(new QGroupBox("Groups", pnlNormal), "grpGroups");
  auto* groups = new QGridLayout(grpGroups);
  // Column 2 gets no widget. It keeps room between each combo and its radio button for the micro
  // buttons.
  groups->setColumnMinimumWidth(2, MicroButtonsRoom);
  groups->setColumnStretch(1, 1);
  // Row 0 is left for the "Indicator" heading, which is added after the loop.
  int row = 1;
  // The tuples carry the addresses of the member pointers, so the loop body can create each
  // control and store it in its member.
  for (auto [label, combo, radio, name, radioName] :
       {std::tuple{"Light Level", &cbxLevel, &rdbLevelGroupLED, "cbxLevel", "rdbLevelGroupLED"},
        std::tuple{"Light On/Off", &cbxOnOff, &rdbOnOffGroupLED, "cbxOnOff", "rdbOnOffGroupLED"},
        std::tuple{"Enable Group", &cbxEnable, &rdbEnableGroupLED, "cbxEnable", "rdbEnableGroupLED"}}) {
    groups->addWidget(FormLabel(grpGroups, label), row, 0);
    *combo = Named(new TFlashComboBox(grpGroups), name);
    (*combo)->setMinimumWidth(170);
    groups->addWidget(*combo, row, 1);
    *radio = Named(new QRadioButton(grpGroups), radioName);
    // All three radio buttons have grpGroups as parent, so Qt keeps them exclusive: the indicator
    // follows one group at a time.
    groups->addWidget(*radio, row, 3, Qt::AlignCenter);
    ++row;
  }
  groups->addWidget(FormLabel(grpGroups, "Indicator"), 0, 3, Qt::AlignCenter);
  rdbLevelGroupLED->setChecked(true);
  // By this text a target of 400 lux with a margin of 100 ramps the group up below 350 and down
  // above 450; between the two nothing changes.
  cbxLevel->setToolTip(
      "This group will ramp up when the ambient light is less than the \rTarget LUX minus half of the margin and ramp "
      "down when the \rambient light is greater than the target lux plus half of the margin ");
  cbxOnOff->setToolTip(
      "This group is turned on when the ambient light is less than the \rTarget lux minus half of the margin and is "
      "turned off when the \rambient light is greater than the target lux plus half of the margin");
  cbxEnable->setToolTip(
      "The light sensor is enabled when this group is turned on \rand disabled when this group is disabled");

  grpAmbient = Named(new QGroupBox("Ambient Light", pnlNormal), "grpAmbient");
  auto* ambient = new QGridLayout(grpAmbient);
  ambient->addWidget(FormLabel(grpAmbient, "Last Measurement"), 0, 0);
  lblAmbentLight = Named(new QLabel("N/A", grpAmbient), "lblAmbentLight");
  // The label starts with the short "N/A", so room is reserved for a longer text that may replace
  // it.
  ReserveText(lblAmbentLight, "Not Connected");
  ambient->addWidget(lblAmbentLight, 0, 1);
  ambient->addWidget(FormLabel(grpAmbient, "Refresh"), 1, 0);
  chkAmbient = Named(new QCheckBox(grpAmbient), "chkAmbient");
  ambient->addWidget(chkAmbient, 1, 1);
  vrtTrack = Named(new QSlider(Qt::Horizontal, grpAmbient), "vrtTrack");
  vrtTrack->setRange(5, 15);
  vrtTrack->setToolTip("Use to adjust the time between updating the current Lux indicator");
  vrtTrack->setVisible(false);
  vrtTrack->setEnabled(false);
  ambient->addWidget(vrtTrack, 2, 0);
  auto* seconds = FormLabel(grpAmbient, "5 Seconds");
  seconds->setVisible(false);
  ambient->addWidget(seconds, 2, 1);
  // The empty row 3 takes the spare height and keeps the rows above together at the top.
  ambient->setRowStretch(3, 1);

  grpTarget = Named(new QGroupBox("Target", pnlNormal), "grpTarget");
  auto* target = new QGridLayout(grpTarget);
  target->setColumnStretch(1, 1);
  target->addWidget(FormLabel(grpTarget, "Target Lux"), 0, 0);
  tbrTarget = Named(new QSlider(Qt::Horizontal, grpTarget), "tbrTarget");
  tbrTarget->setMinimumWidth(140);
  // QSlider clamps what it is given: a target of 20 would show as 40, and one of 2000 as 1600.
  tbrTarget->setRange(40, 1600);
  target->addWidget(tbrTarget, 0, 1);
  lblTarget = Named(new QLabel(grpTarget), "lblTarget");
  lblTarget->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ReserveText(lblTarget, "1600 LUX");
  target->addWidget(lblTarget, 0, 2);
  target->addWidget(FormLabel(grpTarget, "Margin"), 1, 0);
  TbrMargin = Named(new QSlider(Qt::Horizontal, grpTarget), "TbrMargin");
  TbrMargin->setMinimumWidth(140);
  TbrMargin->setRange(0, 1600);
  target->addWidget(TbrMargin, 1, 1);
  lblMargin = Named(new QLabel(grpTarget), "lblMargin");
  lblMargin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Uses the slider's highest value together with a three-digit percentage, so that a long text
  // has its room.
  ReserveText(lblMargin, "1600 LUX (100%)");
  target->addWidget(lblMargin, 1, 2);
  target->setRowStretch(2, 1);

  // The picture beside the groups; the reading and the target below.
  auto* panel = new QVBoxLayout(pnlNormal);
  panel->setContentsMargins(8, 6, 8, 6);
  auto* top = new QHBoxLayout();
  top->addWidget(imgFace, 0, Qt::AlignTop);
  // The stretch of 1 gives extra width to the groups, while the picture keeps its size.
  top->addWidget(grpGroups, 1);
  auto* bottom = new QHBoxLayout();
  bottom->addWidget(grpAmbient);
  bottom->addWidget(grpTarget, 1);
  panel->addLayout(top);
  panel->addLayout(bottom);
  // Comes after the layout is complete, since the panel is fitted to its contents.
  FitNormalPanel(this);

  // Hides the tab only. The inherited page stays in pcMain, so indexOf and the base form's pointer
  // to it remain valid.
  pcMain->setTabVisible(pcMain->indexOf(tsKeyFunctions), false);
}
