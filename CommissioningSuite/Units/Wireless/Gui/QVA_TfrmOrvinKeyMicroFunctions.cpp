/*
 * Builds a tab page with a grid of key functions above a box of key set controls. The constructor
 * only creates, names and lays out the widgets. The resize method limits the grid's height to what
 * its rows need.
 */
#include "QVA_TfrmOrvinKeyMicroFunctions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QGridLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "QVA_Named.h"

TfrmOrvinKeyMicroFunctions::TfrmOrvinKeyMicroFunctions(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmOrvinKeyMicroFunctions");
  grdOrvinKeyMicroFunctions = Named(new TAdvStringGrid(this), "grdOrvinKeyMicroFunctions");
  gbKeySetsManagement = Named(new QGroupBox("Key Sets Management", this), "gbKeySetsManagement");
  chkEnableKeySets = Named(new TFlashCheckBox(gbKeySetsManagement), "chkEnableKeySets");
  chkEnableKeySets->setText("Enable Key Sets");
  chkRestoreKeySetOnPowerUp = Named(new TFlashCheckBox(gbKeySetsManagement), "chkRestoreKeySetOnPowerUp");
  chkRestoreKeySetOnPowerUp->setText("Restore On Power Up");
  lblCurrentKeySet = Named(new QLabel("Key Set On Power Up", gbKeySetsManagement), "lblCurrentKeySet");
  cmbKeySetOnPowerUp = Named(new TFlashComboBox(gbKeySetsManagement), "cmbKeySetOnPowerUp");
  Label1 = Named(new QLabel("Selected Key Set", gbKeySetsManagement), "Label1");
  cmbSelectedKeySet = Named(new QComboBox(gbKeySetsManagement), "cmbSelectedKeySet");
  // The cast gives both list elements one type, which the braced list needs to compile.
  for (QComboBox* combo : {static_cast<QComboBox*>(cmbKeySetOnPowerUp), cmbSelectedKeySet}) combo->setMinimumWidth(110);
  auto* box = new QGridLayout(gbKeySetsManagement);
  box->setHorizontalSpacing(12);
  box->addWidget(chkEnableKeySets, 0, 0);
  box->addWidget(Label1, 0, 1);
  box->addWidget(cmbSelectedKeySet, 0, 2);
  box->addWidget(chkRestoreKeySetOnPowerUp, 1, 0);
  box->addWidget(lblCurrentKeySet, 1, 1);
  box->addWidget(cmbKeySetOnPowerUp, 1, 2);
  // Column 3 holds nothing and takes the spare width, which keeps the controls together on the
  // left.
  box->setColumnStretch(3, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 4);
  layout->addWidget(grdOrvinKeyMicroFunctions, 1);
  // Takes up the height that is left once the grid has reached its maximum, so the box stays at
  // the bottom.
  layout->addStretch(0);
  layout->addWidget(gbKeySetsManagement);
}

// Must run again after rows are added, removed, folded or unfolded, as the limit is not updated by
// itself.
void TfrmOrvinKeyMicroFunctions::grdOrvinKeyMicroFunctionsResize() {
  // The grid is no higher than its unfolded rows; the page's layout keeps
  // it above the key sets' box.
  TAdvStringGrid* grid = grdOrvinKeyMicroFunctions;
  int rows = 0;
  // A row that reports no height counts as RowHeight. With three rows of 20, one of them folded,
  // and a frame of 1, the limit is 40 + 2 + 2 = 44.
  for (int r = 0; r < grid->GetRowCount(); ++r)
    if (!grid->IsRowFolded(r)) rows += grid->rowHeight(r) > 0 ? grid->rowHeight(r) : RowHeight;
  grid->setMaximumHeight(rows + 2 * grid->frameWidth() + 2);
}
