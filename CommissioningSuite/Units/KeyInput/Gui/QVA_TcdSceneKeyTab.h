// Binds one key's page of the scene key dialog to one scene of the unit:
// each command's group and ramp rate, its level on a slider in percent,
// and, every 250 ms, which commands the unit's 18-byte scene table can
// hold: rows beyond it are red, with a warning when one of them would
// really drive a group.
#pragma once

#include <QPointer>

#include "QVA_TcdSceneCommandsTab.h"

class TCustomSceneKeyUnit;
class TfrmSceneKeyTab;

class TcdSceneKeyTab : public TcdSceneCommandsTab {
  QVA_CLASS(TcdSceneKeyTab, TcdSceneCommandsTab)
public:
  static constexpr int MemoryInterval = 250;  // ms
  // Bytes of one scene table.
  static constexpr int SceneBytes = 18;

  TcdSceneKeyTab();
  ~TcdSceneKeyTab() override;

  void Initialise(TfrmSceneKeyTab* AForm, TCustomSceneKeyUnit* AUnit, TScene* AScene);
  TfrmSceneKeyTab* Form() const;

  // One tick of the memory display.
  void HandleMemoryTimer();
  // How many of the scene's commands, taken in order, the table holds.
  static int CommandsThatFit(TScene* Scene);

private:
  QPointer<TfrmSceneKeyTab> FForm;
  uint32_t FTimer = 0;
};
