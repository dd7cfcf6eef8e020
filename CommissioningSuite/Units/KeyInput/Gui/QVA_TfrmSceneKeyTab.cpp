#include "QVA_TfrmSceneKeyTab.h"

#include <QLabel>

#include "TFlashComboBox.h"
#include "TTrackBarEdit.h"

namespace {

constexpr int RowHeight = 27;
constexpr int FirstRowTop = 24;

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmSceneKeyTab::TfrmSceneKeyTab(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmSceneKeyTab");
  resize(600, FirstRowTop + CommandRows * RowHeight + 60);
  lblGroupCaption = Named(new QLabel("Group", this), "lblGroupCaption");
  lblGroupCaption->setGeometry(32, 4, 150, 18);
  lblRampRateCaption = Named(new QLabel("Ramp Rate", this), "lblRampRateCaption");
  lblRampRateCaption->setGeometry(220, 4, 120, 18);
  lblLevelCaption = Named(new QLabel("Level", this), "lblLevelCaption");
  lblLevelCaption->setGeometry(360, 4, 120, 18);
  for (int i = 0; i < CommandRows; ++i) {
    const QString n = QString::number(i + 1);
    pnlCommand[i] = Named(new QWidget(this), "pnlCommand" + n);
    pnlCommand[i]->setGeometry(4, FirstRowTop + i * RowHeight, 590, RowHeight);
    lblCommand[i] = Named(new QLabel(n, pnlCommand[i]), "lblCommand" + n);
    lblCommand[i]->setGeometry(8, 4, 16, 18);
    cmbGroup[i] = Named(new TFlashComboBox(pnlCommand[i]), "cmbGroup" + n);
    cmbGroup[i]->setGeometry(28, 2, 150, 21);
    cmbRampRate[i] = Named(new TFlashComboBox(pnlCommand[i]), "cmbRampRate" + n);
    cmbRampRate[i]->setGeometry(216, 2, 120, 21);
    trkLevel[i] = Named(new TTrackBarEdit(pnlCommand[i]), "trkLevel" + n);
    trkLevel[i]->setGeometry(356, 0, 220, RowHeight);
  }
  lblWarning = Named(new QLabel(this), "lblWarning");
  lblWarning->setWordWrap(true);
  lblWarning->setGeometry(8, FirstRowTop + CommandRows * RowHeight + 4, 580, 52);
  lblWarning->hide();
}
