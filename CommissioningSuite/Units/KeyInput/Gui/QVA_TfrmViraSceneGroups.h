// The "Scenes" page of the Vira-family key dialogs: a summary grid of the
// unit's scenes (one column per scene, one row per command), the unit's
// scene storage, the trigger group shared by every scene key, and the
// button that opens the Scene Manager.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class QPushButton;
class TAdvStringGrid;
class TFlashComboBox;

class TfrmViraSceneGroups : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmViraSceneGroups(QWidget* Parent = nullptr);

  TAdvStringGrid* grdSceneSummary;
  QLabel* lblTotalSceneMemoryUsage;
  QLabel* lblControlGroup;
  TFlashComboBox* cmbControlGroup;
  QPushButton* btnEditScenes;
};
