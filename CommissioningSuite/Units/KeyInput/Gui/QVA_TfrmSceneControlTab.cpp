/*
 * Lays out a scene page on one grid: the action and custom ramp rate choosers on top, then the
 * primary zones, then the secondary zones under their own heading. Each zone row has a number,
 * group chooser, level control and master off box. Only the first zone and the secondary zones get
 * a ramp rate chooser; two edit fields stand in that column for zones 2 and 3. The code makes and
 * places controls only, and leaves their contents and signals to others.
 */
#include "QVA_TfrmSceneControlTab.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TTrackBarEdit.h"
#include "QVA_Named.h"

namespace {

// Room right of a chooser for its micro buttons.
constexpr int MicroButtonsRoom = 30;
// The grid's columns: zone number, group, its micro buttons, level, ramp
// rate, master off.
enum { colZone, colGroup, colButtons, colLevel, colRampRate, colMasterOff, colRest };

}  // namespace

TfrmSceneControlTab::TfrmSceneControlTab(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmSceneControlTab");
  const int line = fontMetrics().height();
  auto* actionLabel = Named(new QLabel("Action Selector", this), "lblActionSelector");
  cmbActionSelector = Named(new TFlashComboBox(this), "cmbActionSelector");
  cmbActionSelector->setMinimumWidth(std::max(150, 10 * line));
  auto* customLabel = Named(new QLabel("Custom Ramp Rate", this), "lblSceneCustomRampRate");
  cmbSceneCustomRampRate = Named(new TFlashComboBox(this), "cmbSceneCustomRampRate");
  cmbSceneCustomRampRate->setMinimumWidth(std::max(120, 8 * line));

  lblPrimary = Named(new QLabel("Primary Zones", this), "lblPrimary");
  lblApplyToAllScenes = Named(new QLabel("(apply to all Scenes)", this), "lblApplyToAllScenes");
  lblSecondary = Named(new QLabel("Secondary Zones", this), "lblSecondary");

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(2);
  auto* top = new QHBoxLayout();
  top->addWidget(actionLabel);
  top->addWidget(cmbActionSelector);
  // Together with its margin of 8 this keeps 38 pixels free between the action chooser and the
  // next label.
  top->addSpacing(MicroButtonsRoom + 8);
  top->addWidget(customLabel);
  top->addWidget(cmbSceneCustomRampRate);
  top->addStretch(1);
  // colRest is the last column, with the value 6, so colRest + 1 spans all seven.
  grid->addLayout(top, 0, 0, 1, colRest + 1);
  grid->setRowMinimumHeight(1, 6);
  auto* primary = new QHBoxLayout();
  primary->addWidget(lblPrimary);
  primary->addWidget(lblApplyToAllScenes);
  primary->addStretch(1);
  grid->addLayout(primary, 2, 0, 1, colRest + 1);
  // The primary zones fill the rows from 3 on; the next row is an 8 pixel gap and the one after it
  // holds this heading.
  grid->addWidget(lblSecondary, 3 + PrimaryZoneCount + 1, 0, 1, colRest + 1);
  grid->setRowMinimumHeight(3 + PrimaryZoneCount, 8);
  // A line height of 15 keeps the minimum of 27, and one of 20 gives 30.
  const int levelHeight = std::max(27, line + 10);
  for (int i = 0; i < ZoneCount; ++i) {
    const QString n = QString::number(i + 1);
    // The extra 2 skips the gap and the secondary heading, so the first secondary zone lands
    // directly below that heading.
    const int row = i < PrimaryZoneCount ? 3 + i : 3 + i + 2;
    lblZone[i] = Named(new QLabel(n, this), "lblZone" + n);
    grid->addWidget(lblZone[i], row, colZone);
    cmbGroup[i] = Named(new TFlashComboBox(this), "cmbGroup" + n);
    cmbGroup[i]->setMinimumWidth(std::max(150, 10 * line));
    grid->addWidget(cmbGroup[i], row, colGroup);
    trkLevel[i] = Named(new TTrackBarEdit(this), "trkLevel" + n);
    trkLevel[i]->setMinimumSize(std::max(200, 13 * line), levelHeight);
    grid->addWidget(trkLevel[i], row, colLevel);
    // The primary zones after the first get no entry in cmbRampRate here, so code that walks the
    // array must allow for the gaps.
    if (i == 0 || i >= PrimaryZoneCount) {
      cmbRampRate[i] = Named(new TFlashComboBox(this), "cmbRampRate" + n);
      cmbRampRate[i]->setMinimumWidth(std::max(110, 7 * line));
      grid->addWidget(cmbRampRate[i], row, colRampRate);
    }
    chkMasterOff[i] = Named(new TFlashCheckBox(this), "chkMasterOff" + n);
    chkMasterOff[i]->setText("Master Off");
    grid->addWidget(chkMasterOff[i], row, colMasterOff);
  }
  edtRampRate2 = Named(new TFlashEdit(this), "edtRampRate2");
  // Zone i + 1 stands in row 3 + i, so zone 2 is in row 4 and zone 3 in row 5. These fixed rows
  // must change if rows are inserted above the zones.
  grid->addWidget(edtRampRate2, 4, colRampRate);
  edtRampRate3 = Named(new TFlashEdit(this), "edtRampRate3");
  grid->addWidget(edtRampRate3, 5, colRampRate);
  grid->setColumnMinimumWidth(colButtons, MicroButtonsRoom);
  grid->setColumnStretch(colRest, 1);
  // This is the first row below the last secondary zone, and it takes the spare height so that the
  // zone rows are not pulled apart.
  grid->setRowStretch(3 + ZoneCount + 2, 1);
}
