// Binds one scene's page of the scene controller dialog: the primary zones'
// groups to scene 1, which every scene shares, and everything else to the
// page's own scene; the action selector to a level of the unit's control
// group.
#pragma once

#include <QPointer>

#include "QVA_TcdSceneCommandsTab.h"

class TCustomSceneControllerUnit;
class TfrmSceneControlTab;

class TcdSceneControlTab : public TcdSceneCommandsTab {
  QVA_CLASS(TcdSceneControlTab, TcdSceneCommandsTab)
public:
  TcdSceneControlTab();
  ~TcdSceneControlTab() override;

  void Initialise(TfrmSceneControlTab* AForm, TCustomSceneControllerUnit* AUnit, TScene* AScene);
  TfrmSceneControlTab* Form() const;

private:
  QPointer<TfrmSceneControlTab> FForm;
  TFlashObjectLink* FFirstSceneLink;
};

// The purple of what applies to every scene.
QColor AllScenesColour();
