// The DMX dimmer's "Scenes" page: one user scene at a time, its trigger
// group and action selector, its mode and fade times, and per channel the
// levels and include boxes for scene on and scene off; the scene tested on
// the network. Also the level-and-include row the "Control Fail" page
// shares with this page.
#pragma once

#include <functional>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmHaldenRow.h"
#include "QVA_TfrmHint.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class TFlashComboBox;
class TFlashObjectLink;
class TFlashRadioGroup;
class THaldenScene;
class THaldenSceneOnOffChannel;
class THaldenUnit;

// One channel's level and include box of a scene, for scene on or scene
// off. A choice is copied to the channels of the same group, which is how
// the unit treats them.
class TfrmHaldenSceneChannelRow : public TfrmHaldenRow {
  Q_OBJECT
public:
  TfrmHaldenSceneChannelRow(QWidget* Parent, bool OffPart, const char* ComboName);

  void SetData(THaldenScene* Scene);
  THaldenScene* GetScene() const;
  // Nil while the row has no scene.
  THaldenSceneOnOffChannel* GetSceneOnOffChannel() const;
  void RefreshControls();
  void SetEnableControls(bool Enabled);

  // After a choice, which may have changed other channels' entries too.
  std::function<void()> OnEntriesChanged;

  QComboBox* cmbScene;
  QCheckBox* chkInclude;

protected:
  void cmbSceneChange(int Index);
  void chkIncludeClick();
  bool GetInclude(THaldenSceneOnOffChannel* Entry) const;
  int GetLevel(THaldenSceneOnOffChannel* Entry) const;
  void SetInclude(THaldenSceneOnOffChannel* Entry, bool Value) const;
  void SetLevel(THaldenSceneOnOffChannel* Entry, int Value) const;

  bool FOff;
  bool FChanging = false;
};

class TfrmHaldenFDRSceneOn : public TfrmHaldenSceneChannelRow {
  Q_OBJECT
public:
  explicit TfrmHaldenFDRSceneOn(QWidget* Parent = nullptr);
  // Shows the tag name of the channel's group; the level and include box
  // only work for a channel that has a group.
  void ShowGroup(const QString& TagName, bool HasGroup);

  QLabel* lblChannel;
  QLabel* lblGroup;
  QLabel* lblPercent;
};

class TfrmHaldenFDRSceneOff : public TfrmHaldenSceneChannelRow {
  Q_OBJECT
public:
  explicit TfrmHaldenFDRSceneOff(QWidget* Parent = nullptr);
  QLabel* lblPercent;
};

class TfrmHaldenFDRScenes : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmHaldenFDRScenes(QWidget* Parent = nullptr);
  ~TfrmHaldenFDRScenes() override;

  // SelectedIndex: the position in the scene list first shown.
  void Init(int SceneCount, int ChannelCount, int SelectedIndex);
  void SetData(THaldenUnit* Unit);
  THaldenUnit* GetData() const;
  // The scene being edited; nil before SetData.
  THaldenScene* CurrentScene() const;
  void SyncDataAndControls();
  bool GetAdvancedMode() const;
  void SceneModeChange();
  void UpdateActions();

  std::vector<TfrmHaldenFDRSceneOn*> SceneOnForms;
  std::vector<TfrmHaldenFDRSceneOff*> SceneOffForms;

  QComboBox* cmbCurScene;
  TFlashComboBox* cmbKelvoRecallGroup;
  TFlashComboBox* cmbKelvoRecallLevel;
  TFlashComboBox* cmbRampRateOn;
  TFlashComboBox* cmbRampRateOff;
  TFlashRadioGroup* rgSceneMode;
  QGroupBox* grpTestScene;
  QPushButton* btnTestOn;
  QPushButton* btnTestOff;
  QGroupBox* grpChannelLevels;
  QWidget* pnlSceneOn;
  QWidget* pnlSceneOff;
  QToolButton* btnNewRecallGroup;
  QToolButton* btnRenameRecallGroup;
  QToolButton* btnNewRecallLevel;
  QToolButton* btnRenameRecallLevel;
  QAction* actNewRecallGroup;
  QAction* actRenameRecallGroup;
  QAction* actNewRecallLevel;
  QAction* actRenameRecallLevel;
  QAction* actTestSceneOn;
  QAction* actTestSceneOff;

  void actNewRecallGroupExecute();
  void actRenameRecallGroupExecute();
  void actNewRecallLevelExecute();
  void actRenameRecallLevelExecute();
  void actTestSceneOnExecute();
  void actTestSceneOffExecute();

private:
  void InitScenesCombos(int SelectedIndex);
  void cmbCurSceneChange();
  void InitGroupTagNameLabels();
  void EnableRampRateCombos();
  void RefreshRows();
  bool ChannelHasGroup(int Channel) const;
  bool AnyChannelHasGroup() const;

  TComponent Links;
  TFlashObjectLink* ObjectLink;
  TFlashObjectLink* CurrentSceneLink;
  int FSceneCount = 0;
  int FChannelCount = 0;
};
