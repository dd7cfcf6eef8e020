// The main form of the scene controller dialog: the faceplate, the control
// application and the control group whose levels recall the scenes, a
// "Global" page and one page per scene.
#pragma once

#include <array>

#include "QVA_TfSkerryBaseGUI.h"

class QLabel;
class TFlashComboBox;
class TFlashEdit;

class TfrmSceneControlUnit : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  static constexpr int SceneCount = 5;

  explicit TfrmSceneControlUnit(QWidget* Parent = nullptr);

  QWidget* pnlGraphic;
  QLabel* lblControlApplication;
  TFlashEdit* cmbControlApplication;
  QLabel* lblControlGroup;
  TFlashComboBox* cmbControlGroup;
  std::array<QWidget*, SceneCount> tsScene{};
  QWidget* tsGlobal;
};
