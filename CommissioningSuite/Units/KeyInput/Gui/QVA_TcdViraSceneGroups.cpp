/*
 * Shows a unit's scenes as a grid and hands editing on to a storage agent. Initialise binds the
 * form, unit, links and signals, then Populate either puts up a notice or has PopulateGrid copy
 * group names and levels into FCellTexts. The grid holds only its header texts; body cells are
 * painted from FCellTexts, so both must keep the same column and row numbering, with row 0 and
 * column 0 as headers. EditScenes reads the grid's current cell and runs Populate again
 * afterwards.
 */
#include "QVA_TcdViraSceneGroups.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_KelvoConversions.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "QVA_TKelvoViraInputUnitGUIAgent.h"
#include "QVA_TfrmViraSceneGroups.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdViraSceneGroups);

namespace {

// One header row and one command row: when no scene has a command, max(0 + 1, 2) still gives 2
// rows.
constexpr int MinimumRows = 2;

// Paints a body cell from the controller's texts: the group's name small at
// the lower left, its level smaller at the upper right, on the button face.
class TSceneCellPainter : public QStyledItemDelegate {
public:
  TSceneCellPainter(TcdViraSceneGroups* Owner, QObject* Parent) : QStyledItemDelegate(Parent), FOwner(Owner) {}
  // The controller goes before its page: the grid paints its plain texts then.
  void Detach() { FOwner = nullptr; }

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    Painter->fillRect(Option.rect, GridButtonFaceColour());
    // Header cells, and every cell once the owner has detached, go to the standard delegate, which
    // draws the grid's own text.
    if (!FOwner || Index.row() == 0 || Index.column() == 0) {
      QStyleOptionViewItem header(Option);
      header.backgroundBrush = GridButtonFaceColour();
      QStyledItemDelegate::paint(Painter, header, Index);
      return;
    }
    const QString group = QString::fromStdString(FOwner->CellGroupText(Index.column(), Index.row()));
    // An empty group name leaves the bare button face. That covers cells beyond a scene's commands
    // and also a command without a group, whose level text is stored but not drawn.
    if (group.isEmpty()) return;
    const QRect cell = Option.rect.adjusted(2, 1, -2, -1);
    QFont font = Option.font;
    font.setPointSize(8);
    Painter->setFont(font);
    Painter->drawText(cell, Qt::AlignLeft | Qt::AlignBottom, group);
    font.setPointSize(7);
    Painter->setFont(font);
    Painter->drawText(cell, Qt::AlignRight | Qt::AlignTop,
                      QString::fromStdString(FOwner->CellLevelText(Index.column(), Index.row())));
  }

private:
  // Not owned; null after Detach, so paint must test it before asking for texts.
  TcdViraSceneGroups* FOwner;
};

}  // namespace

// FLinks is declared ahead of both link pointers, so it already exists when they take it as their
// owner.
TcdViraSceneGroups::TcdViraSceneGroups()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FTriggerApplicationLink(new TFlashObjectLink(&FLinks)),
      FStorageAgent(std::make_unique<TKelvoViraInputUnitGUIAgent>()) {}

TcdViraSceneGroups::~TcdViraSceneGroups() {
  // The painter belongs to the grid and may outlive this controller, so its back pointer is
  // cleared here. If the grid went first, the QPointer is null and the cast yields null.
  if (auto* painter = dynamic_cast<TSceneCellPainter*>(FCellPainter.data())) painter->Detach();
  delete FControlGroupButtons.data();
  FLinks.Destroying();
}

TfrmViraSceneGroups* TcdViraSceneGroups::Form() const { return FForm; }

TcdViraSceneGroups* TcdViraSceneGroups::CreateInitialised(TfrmViraSceneGroups*& Form, TKelvoViraInputUnit* Unit,
                                                          QWidget* Host) {
  Form = new TfrmViraSceneGroups(Host);
  auto* controller = new TcdViraSceneGroups();
  controller->Initialise(Form, Unit);
  return controller;
}

// AUnit must not be null, since its network is asked for at once. The links receive their objects
// before the combo is prepared on them, and Populate comes last because it works on the controls
// set up here.
void TcdViraSceneGroups::Initialise(TfrmViraSceneGroups* AForm, TKelvoViraInputUnit* AUnit) {
  FForm = AForm;
  FUnit = AUnit;
  FStorageAgent->KelvoUnit = FUnit;
  FUnitLink->SetFlashObject(FUnit);
  TKelvoNetwork* network = FUnit->GetNetwork();
  FTriggerApplicationLink->SetFlashObject(network ? network->GetTriggerControlApplication() : nullptr);
  InitialiseFormAsTab(FForm);

  PrepareFlashComboBox(FForm->cmbControlGroup, FTriggerApplicationLink, "Groups", FUnitLink, "ControlAppGroup", false,
                       umChange, "", false, umChange, fssAscending);
  FControlGroupButtons = new TcdGroupComboMicroButtons(FForm->cmbControlGroup, false);
  TAdvStringGrid* grid = FForm->grdSceneSummary;
  PrepareAdvStringGridAppearance(grid);
  FCellPainter = new TSceneCellPainter(this, grid);
  // setItemDelegate does not take ownership; the grid frees the painter because it was made as the
  // grid's child.
  grid->setItemDelegate(FCellPainter);
  // With FSignals as context the connection ends when that member is destroyed, so the captured
  // this is not used after the controller has gone.
  QObject::connect(grid, &QAbstractItemView::doubleClicked, &FSignals, [this] { EditScenes(); });
  QObject::connect(FForm->btnEditScenes, &QPushButton::clicked, &FSignals, [this] { EditScenes(); });
  Populate();
}

void TcdViraSceneGroups::Populate() {
  if (!FForm || !FUnit) return;
  const bool enabled = FUnit->GetScenesEnabled();
  ShowNoScenes(!enabled);
  if (enabled) PopulateGrid();
}

void TcdViraSceneGroups::ShowNoScenes(bool Show) {
  for (QWidget* w : std::initializer_list<QWidget*>{FForm->grdSceneSummary, FForm->lblControlGroup,
                                                    FForm->cmbControlGroup, FForm->lblTotalSceneMemoryUsage,
                                                    FForm->btnEditScenes})
    w->setVisible(!Show);
  if (FControlGroupButtons) FControlGroupButtons->setVisible(!Show);
  if (!Show) {
    if (FNoScenesPanel) FNoScenesPanel->hide();
    return;
  }
  // The notice is made on first need and kept; later calls only show or hide it.
  if (!FNoScenesPanel) {
    FNoScenesPanel = new QLabel(NoScenesText, FForm);
    FNoScenesPanel->setObjectName("pnlNoScenes");
    FNoScenesPanel->setAlignment(Qt::AlignCenter);
    // The page's other controls are hidden while the notice shows, so in the
    // page's own layout the notice takes the whole page at any size.
    if (auto* box = qobject_cast<QBoxLayout*>(FForm->layout())) {
      box->insertWidget(0, FNoScenesPanel, 1);
    } else {
      auto* layout = new QVBoxLayout(FForm);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(FNoScenesPanel);
    }
  }
  FNoScenesPanel->raise();
  FNoScenesPanel->show();
}

void TcdViraSceneGroups::PopulateGrid() {
  TAdvStringGrid* grid = FForm->grdSceneSummary;
  TViraSceneCollection* scenes = FUnit->Scenes;
  // Both counts include the header: 4 scenes, the longest with 6 commands, give 5 columns and 7
  // rows.
  const int columns = scenes->GetCount() + 1;
  const int rows = std::max(scenes->MaxSceneCommandCount() + 1, MinimumRows);
  grid->BeginUpdate();
  grid->SetColCount(columns);
  grid->SetRowCount(rows);
  // Reassigning the whole table to the grid's new size also empties it, so no text of a removed
  // scene or command survives.
  FCellTexts.assign(size_t(columns), std::vector<std::pair<std::string, std::string>>(size_t(rows)));
  for (int i = 1; i < columns; ++i) grid->SetCells(i, 0, Format("Scene %d", i));
  for (int j = 1; j < rows; ++j) grid->SetCells(0, j, Format("Command %d", j));
  for (int i = 1; i < columns; ++i) {
    // Scenes and commands count from 0 in the unit but from 1 in the grid: column 3, row 2 is item
    // 2's command 1.
    TViraSceneCommandManager* commands = scenes->GetItem(i - 1)->Commands;
    for (int j = 1; j <= commands->GetCount() && j < rows; ++j) {
      TViraSceneCommand* command = commands->GetItem(j - 1);
      TKelvoGroup* group = command->GetGroup();
      // A command without a group gets an empty name. The doubled percent sign prints one, so a
      // level of 50 per cent becomes "(50%)".
      FCellTexts[size_t(i)][size_t(j)] = {group ? group->TagName->GetAsString() : std::string(),
                                          Format("(%d%%)", LevelToPercent(command->GetLevel()))};
    }
  }
  grid->EndUpdate();
  // The grid does not know of changes in FCellTexts, so a repaint is requested explicitly.
  grid->viewport()->update();
  FStorageAgent->SetAllScenesPercentageLabel(FForm->lblTotalSceneMemoryUsage);
}

std::string TcdViraSceneGroups::CellGroupText(int Col, int Row) const {
  // Negative values are ruled out before the casts to size_t, which would turn them into huge
  // indices, and the column is checked before its row vector is touched.
  if (Col < 0 || Row < 0 || size_t(Col) >= FCellTexts.size() || size_t(Row) >= FCellTexts[size_t(Col)].size())
    return std::string();
  return FCellTexts[size_t(Col)][size_t(Row)].first;
}

std::string TcdViraSceneGroups::CellLevelText(int Col, int Row) const {
  if (Col < 0 || Row < 0 || size_t(Col) >= FCellTexts.size() || size_t(Row) >= FCellTexts[size_t(Col)].size())
    return std::string();
  return FCellTexts[size_t(Col)][size_t(Row)].second;
}

void TcdViraSceneGroups::EditScenes() {
  if (!FForm || !FUnit) return;
  const QModelIndex current = FForm->grdSceneSummary->currentIndex();
  // Scene and command are passed as grid positions counted from 1. Without a current cell both are
  // 0, and a header cell gives 0 for its own part: the "Scene 3" header yields scene 3, command 0.
  const int scene = current.isValid() ? current.column() : 0;
  const int command = current.isValid() ? current.row() : 0;
  // The page is filled again whatever the Scene Manager's outcome.
  FStorageAgent->EditScenes(scene, command);
  Populate();
}
