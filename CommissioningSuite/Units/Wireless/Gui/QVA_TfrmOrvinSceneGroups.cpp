/*
 * Builds the scene summary page, a read-only grid above a bar with the memory label and the edit
 * button, and paints its command cells. The page holds no scene data: while painting, the delegate
 * asks OnGetCellTexts for a cell's two texts and falls back to the grid's own drawing when there
 * is no group text. The callback may be set at any time, as it is looked up afresh for each cell.
 */
#include "QVA_TfrmOrvinSceneGroups.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QBoxLayout>
#include <algorithm>

#include "QVA_GUI_AdvGrid.h"

namespace {

// Paints a command cell as its two texts; every other cell as the grid does.
class TSceneCellDelegate : public TAdvGridDelegate {
public:
  TSceneCellDelegate(TAdvStringGrid* Grid, TfrmOrvinSceneGroups* Form) : TAdvGridDelegate(Grid), FForm(Form) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    std::string group, level;
    // Row 0 and column 0 are the fixed headings, so the callback is only asked about cells from
    // 1,1 on.
    if (Index.column() >= 1 && Index.row() >= 1 && FForm->OnGetCellTexts)
      FForm->OnGetCellTexts(Index.column(), Index.row(), group, level);
    if (group.empty()) {
      TAdvGridDelegate::paint(Painter, Option, Index);
      return;
    }
    Painter->save();
    // The base paint is skipped for these cells, so the background has to be filled here from the
    // model's colour.
    Painter->fillRect(Option.rect, Index.data(Qt::BackgroundRole).value<QColor>());
    const QRect inner = Option.rect.adjusted(2, 1, -2, -1);
    QFont font = Option.font;
    font.setPointSize(8);
    Painter->setFont(font);
    Painter->drawText(inner, Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(group));
    if (!level.empty()) {
      font.setPointSize(7);
      Painter->setFont(font);
      Painter->drawText(inner, Qt::AlignRight | Qt::AlignTop, QString::fromStdString(level));
    }
    Painter->restore();
  }

private:
  TfrmOrvinSceneGroups* FForm;
};

}  // namespace

TfrmOrvinSceneGroups::TfrmOrvinSceneGroups(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmOrvinSceneGroups");
  pnlMain = new QWidget(this);
  pnlMain->setObjectName("pnlMain");
  grdSceneSummary = new TAdvStringGrid(pnlMain);
  grdSceneSummary->setObjectName("grdSceneSummary");
  grdSceneSummary->FixedRows = 1;
  grdSceneSummary->FixedCols = 1;
  grdSceneSummary->Editing = false;
  grdSceneSummary->setItemDelegate(new TSceneCellDelegate(grdSceneSummary, this));
  // Makes room for two overlapping lines of text. A font 15 pixels high gives 2 * 15 - 4 = 26,
  // while one 13 high gives 22 and so falls back to the default 23.
  grdSceneSummary->verticalHeader()->setDefaultSectionSize(
      std::max(int(DefaultRowHeight), 2 * QFontMetrics(grdSceneSummary->font()).height() - 4));
  auto* main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(4, 4, 4, 4);
  main->addWidget(grdSceneSummary);
  pnlBottom = new QWidget(this);
  pnlBottom->setObjectName("pnlBottom");
  lblTotalSceneMemoryUsage = new QLabel(pnlBottom);
  lblTotalSceneMemoryUsage->setObjectName("lblTotalSceneMemoryUsage");
  btnEditScenes = new QPushButton("Edit Scenes", pnlBottom);
  btnEditScenes->setObjectName("btnEditScenes");
  auto* bottom = new QHBoxLayout(pnlBottom);
  bottom->setContentsMargins(8, 4, 8, 4);
  bottom->addWidget(lblTotalSceneMemoryUsage, 1);
  bottom->addWidget(btnEditScenes);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlMain, 1);
  layout->addWidget(pnlBottom);
}
