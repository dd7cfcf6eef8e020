#include "QVA_TfrmSceneControlUnit.h"

#include <QLabel>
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
  pnlGraphic->setGeometry(8, 8, 110, NormalPanelHeight - 16);
  lblControlApplication = new QLabel("Control Application", pnlNormal);
  lblControlApplication->setObjectName("lblControlApplication");
  lblControlApplication->setGeometry(140, 20, 120, 18);
  cmbControlApplication = new TFlashEdit(pnlNormal);
  cmbControlApplication->setObjectName("cmbControlApplication");
  cmbControlApplication->setGeometry(264, 18, 170, 21);
  cmbControlApplication->SetReadOnly(true);
  lblControlGroup = new QLabel("Control Group", pnlNormal);
  lblControlGroup->setObjectName("lblControlGroup");
  lblControlGroup->setGeometry(140, 50, 120, 18);
  cmbControlGroup = new TFlashComboBox(pnlNormal);
  cmbControlGroup->setObjectName("cmbControlGroup");
  cmbControlGroup->setGeometry(264, 48, 170, 21);
  tsGlobal = InsertUnitPage(this, 0, "tsGlobal", "&Global");
  for (int i = 0; i < SceneCount; ++i)
    tsScene[i] = InsertUnitPage(this, i + 1, "tsScene" + QString::number(i + 1), "Scene &" + QString::number(i + 1));
}
