// The scene storage labels of the Scene Manager and of the wireless key
// unit dialogs' scene tabs. The caller fills the four fields before each
// call; the agent keeps nothing else.
#pragma once

#include <cstdint>

#include "QVA_TBaseObject.h"

class QLabel;
class TScene;

class TKelvoSceneStorageUseGUIAgent : public TObject {
  QVA_CLASS(TKelvoSceneStorageUseGUIAgent, TObject)
public:
  TScene* SelectedScene = nullptr;
  int32_t ScenesInUse = 0;
  int32_t PercentageUsed = 0;
  int32_t MaximumCommands = 0;

  // The selected scene's commands; 0 without a scene.
  int32_t GetSceneCommandsCount() const;
  // "Unit storage used: ..." in red from 100 %, maroon from 90 %.
  void SetAllScenesPercentageLabel(QLabel* Label) const;
  // "Scene storage used: n out of m commands", red when full, maroon with
  // one command left.
  void SetStaticSceneCommandsCountLabel(QLabel* Label) const;
  // The wireless units' warning for scenes too long to cross to another
  // network; empty otherwise.
  void SetDynamicSceneLabel(QLabel* Label) const;
};
