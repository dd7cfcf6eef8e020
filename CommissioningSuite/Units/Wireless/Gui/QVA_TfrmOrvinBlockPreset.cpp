/*
 * Shows one slider for the level of a recall key. The caller sets the level, shows the dialog and
 * reads the level back from the same slider.
 */
#include "QVA_TfrmOrvinBlockPreset.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "QVA_OrvinDetailDialogs.h"

TfrmOrvinBlockPreset::TfrmOrvinBlockPreset(QWidget* Parent) : TfrmOrvinDetailForm(Parent) {
  setObjectName("frmOrvinBlockPreset");
  setWindowTitle("Recall Preset Key");
  lblTitle->setText("Define a Recall Preset Key");
  lblDescription->setText("Select the preset level for the recall function.");
  auto* row = new QHBoxLayout();
  lblPerc = new QLabel("100%", pnlContent);
  lblPerc->setObjectName("lblPerc");
  vrtLevel = NewLevelSlider("vrtLevel", lblPerc, pnlContent);
  row->addWidget(new QLabel("Level", pnlContent));
  row->addWidget(vrtLevel);
  row->addWidget(lblPerc);
  ContentLayout()->addLayout(row);
  ContentLayout()->addStretch();
  InitialiseGraphic("FormIcons", "Details");
}

// QSlider holds the value to its own range, so GetPresetLevel can return less or more than was
// passed.
void TfrmOrvinBlockPreset::SetPresetLevel(int32_t Percent) { vrtLevel->setValue(Percent); }
int32_t TfrmOrvinBlockPreset::GetPresetLevel() { return vrtLevel->value(); }
