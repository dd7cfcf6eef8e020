#include "QVA_TfrmOrvinKeyMicroFunctions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>
#include <algorithm>

#include "QVA_GUI.h"
#include "QVA_GUI_AdvGrid.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

namespace {
constexpr int BoxHeight = 84;
}

TfrmOrvinKeyMicroFunctions::TfrmOrvinKeyMicroFunctions(QWidget* Parent) : TfrmTab(Parent) {
  setObjectName("frmOrvinKeyMicroFunctions");
  resize(640, 440);
  grdOrvinKeyMicroFunctions = PlaceControl(new TAdvStringGrid(this), "grdOrvinKeyMicroFunctions", 8, 8, 620, 340);
  gbKeySetsManagement =
      PlaceControl(new QGroupBox("Key Sets Management", this), "gbKeySetsManagement", 8, 440 - BoxHeight - 4, 620,
                   BoxHeight);
  chkEnableKeySets = PlaceControl(new TFlashCheckBox(gbKeySetsManagement), "chkEnableKeySets", 10, 22, 140, 20);
  chkEnableKeySets->setText("Enable Key Sets");
  chkRestoreKeySetOnPowerUp =
      PlaceControl(new TFlashCheckBox(gbKeySetsManagement), "chkRestoreKeySetOnPowerUp", 10, 50, 160, 20);
  chkRestoreKeySetOnPowerUp->setText("Restore On Power Up");
  lblCurrentKeySet = PlaceControl(new QLabel("Key Set On Power Up", gbKeySetsManagement), "lblCurrentKeySet", 190, 52,
                                  130, 17);
  cmbKeySetOnPowerUp = PlaceControl(new TFlashComboBox(gbKeySetsManagement), "cmbKeySetOnPowerUp", 320, 50, 110, 22);
  Label1 = PlaceControl(new QLabel("Selected Key Set", gbKeySetsManagement), "Label1", 190, 24, 130, 17);
  cmbSelectedKeySet = PlaceControl(new QComboBox(gbKeySetsManagement), "cmbSelectedKeySet", 320, 22, 110, 22);
}

void TfrmOrvinKeyMicroFunctions::grdOrvinKeyMicroFunctionsResize() {
  TAdvStringGrid* grid = grdOrvinKeyMicroFunctions;
  int shown = 0;
  for (int r = 0; r < grid->GetRowCount(); ++r)
    if (!grid->IsRowFolded(r)) ++shown;
  grid->resize(grid->width(), std::max(0, std::min(shown * RowHeight + 4, height() - gbKeySetsManagement->height() - 15)));
}

void TfrmOrvinKeyMicroFunctions::resizeEvent(QResizeEvent* Event) {
  TfrmTab::resizeEvent(Event);
  gbKeySetsManagement->move(gbKeySetsManagement->x(), height() - gbKeySetsManagement->height() - 4);
  grdOrvinKeyMicroFunctionsResize();
}
