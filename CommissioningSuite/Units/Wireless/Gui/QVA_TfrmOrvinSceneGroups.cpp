#include "QVA_TfrmOrvinSceneGroups.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>

#include "QVA_GUI.h"
#include "QVA_GUI_AdvGrid.h"

namespace {

constexpr int BottomHeight = 36;

// Paints a command cell as its two texts; every other cell as the grid does.
class TSceneCellDelegate : public TAdvGridDelegate {
public:
  TSceneCellDelegate(TAdvStringGrid* Grid, TfrmOrvinSceneGroups* Form) : TAdvGridDelegate(Grid), FForm(Form) {}
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    std::string group, level;
    if (Index.column() >= 1 && Index.row() >= 1 && FForm->OnGetCellTexts)
      FForm->OnGetCellTexts(Index.column(), Index.row(), group, level);
    if (group.empty()) {
      TAdvGridDelegate::paint(Painter, Option, Index);
      return;
    }
    Painter->save();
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
  resize(640, 340);
  pnlMain = PlaceControl(new QWidget(this), "pnlMain", 0, 0, 640, 340 - BottomHeight);
  grdSceneSummary = PlaceControl(new TAdvStringGrid(pnlMain), "grdSceneSummary", 4, 4, 632, 340 - BottomHeight - 8);
  grdSceneSummary->FixedRows = 1;
  grdSceneSummary->FixedCols = 1;
  grdSceneSummary->Editing = false;
  grdSceneSummary->setItemDelegate(new TSceneCellDelegate(grdSceneSummary, this));
  grdSceneSummary->verticalHeader()->setDefaultSectionSize(DefaultRowHeight);
  pnlBottom = PlaceControl(new QWidget(this), "pnlBottom", 0, 340 - BottomHeight, 640, BottomHeight);
  lblTotalSceneMemoryUsage = PlaceControl(new QLabel(pnlBottom), "lblTotalSceneMemoryUsage", 8, 10, 400, 17);
  btnEditScenes = PlaceControl(new QPushButton("Edit Scenes", pnlBottom), "btnEditScenes", 540, 6, 92, 25);
}

void TfrmOrvinSceneGroups::resizeEvent(QResizeEvent* Event) {
  TfrmTab::resizeEvent(Event);
  const int w = width(), h = height();
  pnlMain->setGeometry(0, 0, w, h - BottomHeight);
  grdSceneSummary->setGeometry(4, 4, w - 8, h - BottomHeight - 8);
  pnlBottom->setGeometry(0, h - BottomHeight, w, BottomHeight);
  btnEditScenes->move(w - btnEditScenes->width() - 8, 6);
}
