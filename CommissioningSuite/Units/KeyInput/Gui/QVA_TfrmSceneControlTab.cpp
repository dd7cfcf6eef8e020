#include "QVA_TfrmSceneControlTab.h"

#include <QLabel>

#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TTrackBarEdit.h"

namespace {

constexpr int RowHeight = 27;
constexpr int PrimaryTop = 56;
constexpr int SecondaryTop = PrimaryTop + 3 * RowHeight + 28;

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmSceneControlTab::TfrmSceneControlTab(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmSceneControlTab");
  resize(640, SecondaryTop + 6 * RowHeight + 8);
  auto* actionLabel = Named(new QLabel("Action Selector", this), "lblActionSelector");
  actionLabel->setGeometry(8, 8, 100, 18);
  cmbActionSelector = Named(new TFlashComboBox(this), "cmbActionSelector");
  cmbActionSelector->setGeometry(110, 6, 150, 21);
  auto* customLabel = Named(new QLabel("Custom Ramp Rate", this), "lblSceneCustomRampRate");
  customLabel->setGeometry(300, 8, 110, 18);
  cmbSceneCustomRampRate = Named(new TFlashComboBox(this), "cmbSceneCustomRampRate");
  cmbSceneCustomRampRate->setGeometry(412, 6, 120, 21);

  lblPrimary = Named(new QLabel("Primary Zones", this), "lblPrimary");
  lblPrimary->setGeometry(8, PrimaryTop - 20, 120, 18);
  lblApplyToAllScenes = Named(new QLabel("(apply to all Scenes)", this), "lblApplyToAllScenes");
  lblApplyToAllScenes->setGeometry(130, PrimaryTop - 20, 150, 18);
  lblSecondary = Named(new QLabel("Secondary Zones", this), "lblSecondary");
  lblSecondary->setGeometry(8, SecondaryTop - 20, 120, 18);

  for (int i = 0; i < ZoneCount; ++i) {
    const QString n = QString::number(i + 1);
    const int y = i < PrimaryZoneCount ? PrimaryTop + i * RowHeight : SecondaryTop + (i - PrimaryZoneCount) * RowHeight;
    lblZone[i] = Named(new QLabel(n, this), "lblZone" + n);
    lblZone[i]->setGeometry(8, y + 4, 16, 18);
    cmbGroup[i] = Named(new TFlashComboBox(this), "cmbGroup" + n);
    cmbGroup[i]->setGeometry(28, y + 2, 150, 21);
    trkLevel[i] = Named(new TTrackBarEdit(this), "trkLevel" + n);
    trkLevel[i]->setGeometry(196, y, 200, RowHeight);
    if (i == 0 || i >= PrimaryZoneCount) {
      cmbRampRate[i] = Named(new TFlashComboBox(this), "cmbRampRate" + n);
      cmbRampRate[i]->setGeometry(410, y + 2, 110, 21);
    }
    chkMasterOff[i] = Named(new TFlashCheckBox(this), "chkMasterOff" + n);
    chkMasterOff[i]->setText("Master Off");
    chkMasterOff[i]->setGeometry(536, y + 4, 90, 18);
  }
  edtRampRate2 = Named(new TFlashEdit(this), "edtRampRate2");
  edtRampRate2->setGeometry(410, PrimaryTop + RowHeight + 2, 110, 21);
  edtRampRate3 = Named(new TFlashEdit(this), "edtRampRate3");
  edtRampRate3->setGeometry(410, PrimaryTop + 2 * RowHeight + 2, 110, 21);
}
