/*
 * Lays out one scene key page: a heading row, nine command rows and a warning that starts hidden.
 * The headings and each row are separate grids, in line only because Row gives them the same
 * widths, measured once from the page's font. Object names count from 1, the arrays from 0.
 */
#include "QVA_TfrmSceneKeyTab.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "TFlashComboBox.h"
#include "TTrackBarEdit.h"
#include "QVA_Named.h"

namespace {

// The columns of a command row, the headings above in line with them: the
// number, the group with its micro buttons at its right, the ramp rate and
// the level, each as wide as the form's font needs.
struct TColumns {
  int Number, Group, Buttons, RampRate, Level;
  // A line height of 16 gives a group of 160, a ramp rate of 128 and a level of 224; smaller fonts
  // fall back to the fixed minimums.
  explicit TColumns(const QFontMetrics& Metrics)
      : Number(Metrics.horizontalAdvance("9") + 8),
        Group(std::max(150, 10 * Metrics.height())),
        Buttons(30),
        RampRate(std::max(120, 8 * Metrics.height())),
        Level(std::max(220, 14 * Metrics.height())) {}
};

// A null Panel makes a grid without a parent, which the headings use and addLayout then adopts.
// Column 5 takes the surplus width, so the others do not spread.
QGridLayout* Row(QWidget* Panel, const TColumns& Columns) {
  auto* grid = new QGridLayout(Panel);
  grid->setContentsMargins(4, 1, 4, 1);
  grid->setHorizontalSpacing(6);
  grid->setColumnMinimumWidth(0, Columns.Number);
  grid->setColumnMinimumWidth(1, Columns.Group);
  grid->setColumnMinimumWidth(2, Columns.Buttons);
  grid->setColumnMinimumWidth(3, Columns.RampRate);
  grid->setColumnMinimumWidth(4, Columns.Level);
  grid->setColumnStretch(5, 1);
  return grid;
}

}  // namespace

TfrmSceneKeyTab::TfrmSceneKeyTab(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmSceneKeyTab");
  const TColumns columns(fontMetrics());
  const int rowHeight = std::max(27, fontMetrics().height() + 10);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(4, 4, 4, 4);
  page->setSpacing(0);
  auto* headings = Row(nullptr, columns);
  lblGroupCaption = Named(new QLabel("Group", this), "lblGroupCaption");
  lblRampRateCaption = Named(new QLabel("Ramp Rate", this), "lblRampRateCaption");
  lblLevelCaption = Named(new QLabel("Level", this), "lblLevelCaption");
  headings->addWidget(lblGroupCaption, 0, 1);
  headings->addWidget(lblRampRateCaption, 0, 3);
  headings->addWidget(lblLevelCaption, 0, 4);
  page->addLayout(headings);
  for (int i = 0; i < CommandRows; ++i) {
    const QString n = QString::number(i + 1);
    pnlCommand[i] = Named(new QWidget(this), "pnlCommand" + n);
    lblCommand[i] = Named(new QLabel(n, pnlCommand[i]), "lblCommand" + n);
    cmbGroup[i] = Named(new TFlashComboBox(pnlCommand[i]), "cmbGroup" + n);
    // Fixed, not minimum: a wider box would push the later columns out of line with the headings.
    cmbGroup[i]->setFixedWidth(columns.Group);
    cmbRampRate[i] = Named(new TFlashComboBox(pnlCommand[i]), "cmbRampRate" + n);
    cmbRampRate[i]->setFixedWidth(columns.RampRate);
    trkLevel[i] = Named(new TTrackBarEdit(pnlCommand[i]), "trkLevel" + n);
    trkLevel[i]->setFixedSize(columns.Level, rowHeight);
    QGridLayout* row = Row(pnlCommand[i], columns);
    row->addWidget(lblCommand[i], 0, 0);
    row->addWidget(cmbGroup[i], 0, 1);
    // Column 2 is skipped and keeps its reserved width.
    row->addWidget(cmbRampRate[i], 0, 3);
    row->addWidget(trkLevel[i], 0, 4);
    page->addWidget(pnlCommand[i]);
  }
  lblWarning = Named(new QLabel(this), "lblWarning");
  lblWarning->setWordWrap(true);
  // A hidden label takes no room in the layout until it is shown.
  lblWarning->hide();
  page->addSpacing(4);
  page->addWidget(lblWarning);
  page->addStretch(1);
}
