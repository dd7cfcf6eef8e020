/*
 * Builds the scene key form: a fixed-height panel with the faceplate held at the left, and four
 * scene pages in front of the base form's tabs. It also defines InsertUnitPage, which the scene
 * controller form shares.
 */
#include "QVA_TfrmSceneKeyUnit.h"

#include <QHBoxLayout>
#include <QTabWidget>

namespace {
constexpr int KeyUnitPanelHeight = 140;
}  // namespace

QWidget* InsertUnitPage(TfSkerryBaseGUI* Form, int Index, const QString& Name, const QString& Caption) {
  // Needs no parent here, since insertTab hands the page to the tab widget.
  auto* page = new QWidget();
  page->setObjectName(Name);
  Form->pcMain->insertTab(Index, page, Caption);
  return page;
}

TfrmSceneKeyUnit::TfrmSceneKeyUnit(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmSceneKeyUnit");
  setWindowTitle("Scenes");
  pnlNormal->setFixedHeight(KeyUnitPanelHeight);
  pnlGraphic = new QWidget(pnlNormal);
  pnlGraphic->setObjectName("pnlGraphic");
  pnlGraphic->setFixedSize(110, KeyUnitPanelHeight - 16);
  auto* panel = new QHBoxLayout(pnlNormal);
  panel->setContentsMargins(8, 8, 8, 8);
  panel->addWidget(pnlGraphic);
  panel->addStretch(1);
  for (int i = 0; i < SceneCount; ++i)
    tsScene[i] = InsertUnitPage(this, i, "tsScene" + QString::number(i + 1), "Scene " + QString::number(i + 1));
}
