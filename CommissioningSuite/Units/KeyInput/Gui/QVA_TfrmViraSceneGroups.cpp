/*
 * Lays out a page from top to bottom: a read-only grid, a line of text, and a row with a group
 * chooser and a button. The constructor creates, names and arranges these widgets but fills in no
 * cells or choices and connects no signals.
 */
#include "QVA_TfrmViraSceneGroups.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashComboBox.h"

namespace {
constexpr int DefaultColumnWidth = 80;
constexpr int RowHeight = 23;
// Beside a chooser: the gap and the two micro buttons the page's controller puts there.
constexpr int MicroButtonsRoom = 4 + 2 * 11 + 2 + 4;
}  // namespace

TfrmViraSceneGroups::TfrmViraSceneGroups(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmViraSceneGroups");
  resize(620, 330);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  grdSceneSummary = new TAdvStringGrid(this);
  grdSceneSummary->setObjectName("grdSceneSummary");
  grdSceneSummary->FixedCols = 1;
  grdSceneSummary->FixedRows = 1;
  grdSceneSummary->Editing = false;
  grdSceneSummary->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
  grdSceneSummary->verticalHeader()->setDefaultSectionSize(RowHeight);
  // Together with the next line this limits the selection to one cell, never a whole row or
  // column.
  grdSceneSummary->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSceneSummary->setSelectionBehavior(QAbstractItemView::SelectItems);
  // The only stretch factor in this column, so extra height goes to the grid.
  layout->addWidget(grdSceneSummary, 1);
  lblTotalSceneMemoryUsage = new QLabel(this);
  lblTotalSceneMemoryUsage->setObjectName("lblTotalSceneMemoryUsage");
  layout->addWidget(lblTotalSceneMemoryUsage);
  // The trigger group on the left, the scene editor's button on the right.
  auto* bottom = new QHBoxLayout();
  lblControlGroup = new QLabel("Trigger Group", this);
  lblControlGroup->setObjectName("lblControlGroup");
  cmbControlGroup = new TFlashComboBox(this);
  cmbControlGroup->setObjectName("cmbControlGroup");
  cmbControlGroup->setMinimumWidth(170);
  btnEditScenes = new QPushButton("Edit Scenes", this);
  btnEditScenes->setObjectName("btnEditScenes");
  bottom->addWidget(lblControlGroup);
  bottom->addWidget(cmbControlGroup);
  // Keeps 4 + 22 + 2 + 4 = 32 pixels free beside the chooser. The stretch after it can shrink to
  // nothing, this gap cannot.
  bottom->addSpacing(MicroButtonsRoom);
  bottom->addStretch(1);
  bottom->addWidget(btnEditScenes);
  layout->addLayout(bottom);
}
