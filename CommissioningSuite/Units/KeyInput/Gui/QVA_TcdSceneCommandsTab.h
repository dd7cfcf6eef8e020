// What the scene pages of the scene key and scene controller dialogs share:
// the unit, the page's scene and the links the page's controls hang on,
// the group choosers of the unit's primary application with their micro
// buttons, and the level sliders, which show a command's level in whole
// percent and store the moved position back as a level.
#pragma once

#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TfSkerryBaseGUI.h"

class TCustomSceneUnit;
class TFlashComboBox;
class TFlashExpressionLink;
class TFlashLinkManager;
class TFlashObjectLink;
class TScene;
class TTrackBarEdit;
class TcdComboMicroButtons;

class TcdSceneCommandsTab : public TcdBase {
  QVA_CLASS(TcdSceneCommandsTab, TcdBase)
public:
  TcdSceneCommandsTab();
  ~TcdSceneCommandsTab() override;
  TcdSceneCommandsTab(const TcdSceneCommandsTab&) = delete;
  TcdSceneCommandsTab& operator=(const TcdSceneCommandsTab&) = delete;

  TCustomSceneUnit* Unit() const { return FUnit; }
  TScene* Scene() const { return FScene; }

protected:
  void SetUnitAndScene(TCustomSceneUnit* AUnit, TScene* AScene);
  // Lists the groups of the unit's primary application and edits the
  // reference of Expression under Root; group micro buttons beside it.
  void BindGroupCombo(TFlashComboBox* Combo, TFlashObjectLink* Root, const std::string& Expression);
  // Lists the values of the enumeration of Expression under Root and edits it.
  static void BindEnumCombo(TFlashComboBox* Combo, TFlashObjectLink* Root, const std::string& Expression);
  // 0 to 100 in decimal with a tick every 10: the bar shows the level of the
  // command at that index of the page's scene, and follows it.
  void BindLevelBar(TTrackBarEdit* Bar, int CommandIndex);
  // Keeps the micro buttons; they go with the page's controller.
  void AddMicroButtons(TcdComboMicroButtons* Buttons);

  TComponent FLinks;
  TFlashObjectLink* FUnitLink;
  TFlashObjectLink* FSceneLink;
  TFlashExpressionLink* FApplicationLink;

private:
  void ShowLevel(TTrackBarEdit* Bar, int CommandIndex);
  void StoreLevel(TTrackBarEdit* Bar, int CommandIndex);

  TCustomSceneUnit* FUnit = nullptr;  // not owned
  TScene* FScene = nullptr;           // not owned
  std::unique_ptr<TFlashLinkManager> FLevelWatchers;
  std::vector<QPointer<TcdComboMicroButtons>> FMicroButtons;
  std::vector<QPointer<TTrackBarEdit>> FLevelBars;
  // Set while a bar shows the model's level, so that showing it stores nothing.
  bool FShowingLevel = false;
};
