/*
 * Builds the scene controller form on the base form: a fixed-height panel with the faceplate
 * beside the control application and group, then the tab pages. The application sits in a
 * read-only edit, the group in a combo box. Pages go in from tab index 0 upwards through
 * InsertUnitPage, which the scene key form's source defines.
 */
#include "QVA_TfrmSceneControlUnit.h"

#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <QTabWidget>

#include "QVA_TfrmSceneKeyUnit.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"

namespace {
constexpr int NormalPanelHeight = 140;
}  // namespace

TfrmSceneControlUnit::TfrmSceneControlUnit(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmSceneControlUnit");
  setWindowTitle("Scene Manager");
  pnlNormal->setFixedHeight(NormalPanelHeight);
  pnlGraphic = new QWidget(pnlNormal);
  pnlGraphic->setObjectName("pnlGraphic");
  // The 16 is the layout's top and bottom margin of 8 each, so the picture takes the remaining 124
  // of 140 pixels.
  pnlGraphic->setFixedSize(110, NormalPanelHeight - 16);
  lblControlApplication = new QLabel("Control Application", pnlNormal);
  lblControlApplication->setObjectName("lblControlApplication");
  cmbControlApplication = new TFlashEdit(pnlNormal);
  cmbControlApplication->setObjectName("cmbControlApplication");
  cmbControlApplication->SetReadOnly(true);
  lblControlGroup = new QLabel("Control Group", pnlNormal);
  lblControlGroup->setObjectName("lblControlGroup");
  cmbControlGroup = new TFlashComboBox(pnlNormal);
  cmbControlGroup->setObjectName("cmbControlGroup");
  // Grows with the font: a line height of 20 gives 220, while 15 or less stays at 170.
  const int wide = std::max(170, 11 * fontMetrics().height());
  cmbControlApplication->setMinimumWidth(wide);
  cmbControlGroup->setMinimumWidth(wide);
  // The unit's picture, and beside it the control application and group.
  auto* panel = new QGridLayout(pnlNormal);
  panel->setContentsMargins(8, 8, 8, 8);
  panel->setHorizontalSpacing(6);
  panel->addWidget(pnlGraphic, 0, 0, 4, 1, Qt::AlignTop);
  panel->setColumnMinimumWidth(1, 16);
  panel->addWidget(lblControlApplication, 1, 2);
  panel->addWidget(cmbControlApplication, 1, 3);
  panel->addWidget(lblControlGroup, 2, 2);
  panel->addWidget(cmbControlGroup, 2, 3);
  // The group's micro buttons stand right of it.
  panel->setColumnMinimumWidth(4, 30);
  panel->setColumnStretch(5, 1);
  // The empty rows 0 and 3 share the spare height, which centres the two label rows beside the
  // picture.
  panel->setRowStretch(0, 1);
  panel->setRowStretch(3, 1);
  tsGlobal = InsertUnitPage(this, 0, "tsGlobal", "&Global");
  // Global holds index 0, so scene i goes in at i + 1.
  for (int i = 0; i < SceneCount; ++i)
    tsScene[i] = InsertUnitPage(this, i + 1, "tsScene" + QString::number(i + 1), "Scene &" + QString::number(i + 1));
}
