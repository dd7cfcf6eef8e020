#include "QVA_TfrmViraSceneGroups.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "QVA_GUI_AdvGrid.h"
#include "TFlashComboBox.h"

namespace {
constexpr int DefaultColumnWidth = 80;
constexpr int RowHeight = 23;
}  // namespace

TfrmViraSceneGroups::TfrmViraSceneGroups(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmViraSceneGroups");
  resize(620, 330);
  grdSceneSummary = new TAdvStringGrid(this);
  grdSceneSummary->setObjectName("grdSceneSummary");
  grdSceneSummary->setGeometry(8, 8, 604, 240);
  grdSceneSummary->FixedCols = 1;
  grdSceneSummary->FixedRows = 1;
  grdSceneSummary->Editing = false;
  grdSceneSummary->horizontalHeader()->setDefaultSectionSize(DefaultColumnWidth);
  grdSceneSummary->verticalHeader()->setDefaultSectionSize(RowHeight);
  grdSceneSummary->setSelectionMode(QAbstractItemView::SingleSelection);
  grdSceneSummary->setSelectionBehavior(QAbstractItemView::SelectItems);
  lblTotalSceneMemoryUsage = new QLabel(this);
  lblTotalSceneMemoryUsage->setObjectName("lblTotalSceneMemoryUsage");
  lblTotalSceneMemoryUsage->setGeometry(8, 254, 300, 18);
  lblControlGroup = new QLabel("Trigger Group", this);
  lblControlGroup->setObjectName("lblControlGroup");
  lblControlGroup->setGeometry(8, 284, 90, 18);
  cmbControlGroup = new TFlashComboBox(this);
  cmbControlGroup->setObjectName("cmbControlGroup");
  cmbControlGroup->setGeometry(100, 282, 170, 21);
  btnEditScenes = new QPushButton("Edit Scenes", this);
  btnEditScenes->setObjectName("btnEditScenes");
  btnEditScenes->setGeometry(512, 280, 100, 25);
}
