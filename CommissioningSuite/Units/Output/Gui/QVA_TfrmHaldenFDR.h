// The programming dialog form of the twelve-channel DMX dimmer: pages for
// the channels, their DMX patching and change-over, the control-failure
// scene, the user scenes, the logic group (units that have one) and the
// unit-wide options. The channel, DMX, control-failure, scene and logic
// pages are built when shown and freed when left.
#pragma once

#include <QPointer>
#include <vector>

#include "QVA_TfSkerryBaseGUI.h"
#include "QVA_TfrmHaldenFDRScenes.h"
#include "QVA_TfrmHaldenRow.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashListComboBox;
class TFlashRadioGroup;
class THaldenChannel;
class THaldenUnit;
class TcdGroupComboMicroButtons;
class TfrmHaldenLogic;
class TfrmKelvoOutputUnitGlobals;

// A "Channels" page row: group, curve, level range, Kelvo lock and maximum
// voltage of one channel.
class TfrmHaldenFDRChannel : public TfrmHaldenRow {
  Q_OBJECT
public:
  explicit TfrmHaldenFDRChannel(QWidget* Parent = nullptr);
  ~TfrmHaldenFDRChannel() override;

  void Init(int Index);
  void SetData(THaldenUnit* Unit);
  THaldenChannel* GetChannel() const;
  void RefreshCombos();
  void PopulateMinLevelCombo();
  void PopulateMaxLevelCombo();
  // The item whose text is the level's percentage; -1 when none.
  static int GetComboItemNoByLevel(QComboBox* Combo, int Level);
  static int GetLevelByComboItemNo(QComboBox* Combo);
  // "LINE" (item 171) stands for line voltage, stored as 255.
  static int MaxVoltageToComboItem(int Voltage);
  static int ComboItemToMaxVoltage(int Item);

  QLabel* lblChannel;
  TFlashComboBox* cmbGroup;
  TFlashComboBox* cmbChannelDimmerCurve;
  QComboBox* cmbMinLevel;
  QComboBox* cmbMaxLevel;
  TFlashCheckBox* chkKelvoLock;
  QComboBox* cmbMaxVoltage;
  QPointer<TcdGroupComboMicroButtons> GroupButtons;

protected:
  void BindControls() override;

private:
  void cmbMinLevelChange();
  void cmbMaxLevelChange();
  void cmbMaxVoltageChange();

  TFlashExpressionLink* FApplicationLink;
};

// A "DMX" page row: patch, change-over action and fade times of one channel.
class TfrmHaldenFDRDMX : public TfrmHaldenRow {
  Q_OBJECT
public:
  explicit TfrmHaldenFDRDMX(QWidget* Parent = nullptr);
  void SetData(THaldenUnit* Unit);
  THaldenChannel* GetChannel() const;

  QLabel* lblChannel;
  TFlashListComboBox* cmbDMX;
  TFlashRadioGroup* rgSwitchOverAction;
  TFlashComboBox* cmbKelvoDMXSwitchOverFadeTime;
  TFlashComboBox* cmbDMXKelvoSwitchOverFadeTime;

protected:
  void BindControls() override;
};

// A "Control Fail" page row: one channel's level and include box in the
// control-failure scene (scene 0).
class TfrmHaldenControlFailScene : public TfrmHaldenSceneChannelRow {
  Q_OBJECT
public:
  explicit TfrmHaldenControlFailScene(QWidget* Parent = nullptr);
  QLabel* lblChannel;
};

class TfrmHaldenFDR : public TfSkerryBaseGUI {
  Q_OBJECT
public:
  explicit TfrmHaldenFDR(QWidget* Parent = nullptr);
  ~TfrmHaldenFDR() override;

  void Init(int Channels, int Scenes, int LogicGroups);
  void SetData(TKELVOUnit* AUnit) override;
  THaldenUnit* HaldenUnit() const;
  void PageControlChanged(QObject* Sender) override;
  // Copies the sender's fade time to every channel while the fade rates
  // are locked together.
  void ChangeDMXCombos(QObject* Sender);
  void EnableLogicPage();
  void UpdateActions();

  int ChannelCount() const { return FChannelCount; }
  int SceneCount() const { return FSceneCount; }
  int LogicGroupCount() const { return FLogicGroupCount; }
  // The position in the scene list of the scene chosen last.
  int SelectedSceneIndex = 0;

  std::vector<TfrmHaldenFDRChannel*> ChannelForms;
  std::vector<TfrmHaldenFDRDMX*> DMXForms;
  std::vector<TfrmHaldenControlFailScene*> ControlFailForms;
  QPointer<TfrmHaldenFDRScenes> ScenesForm;
  QPointer<TfrmHaldenLogic> LogicForm;
  TfrmKelvoOutputUnitGlobals* GlobalsForm = nullptr;

  QWidget* tsChannels;
  QWidget* tsDMX;
  QWidget* tsControlFail;
  QWidget* tsScenes;
  QWidget* tsLogic;
  QWidget* tsGlobal;
  QWidget* pnlLeft;
  QWidget* pnlRight;
  QWidget* pnlChannels;
  QWidget* pnlDMX;
  QWidget* pnlControlFail;
  TFlashComboBox* cmbKelvoLockEnableGroup;
  TFlashComboBox* cmbDMXEnableGroup;
  QCheckBox* chkLockFadeRatesTogether;
  TFlashComboBox* cmbRampRateOn;
  TFlashCheckBox* chkKelvoLock;
  QAction* actNewControlAppGroup;
  QAction* actRenameControlAppGroup;
  QAction* actNewEnableControlAppGroup;
  QAction* actRenameEnableControlAppGroup;
  QToolButton* btnNewEnableControlAppGroup;
  QToolButton* btnRenameEnableControlAppGroup;

protected:
  void resizeEvent(QResizeEvent* Event) override;

private:
  void BuildChannelsForm();
  void BuildDMXForm();
  void BuildControlFailForm();
  void BuildScenesForm();
  void BuildLogicForm();
  void BuildGlobalsForm();
  void FreePage(QWidget* Page);
  void ShowPage(QWidget* Page);
  void InitEnableControlCombos();
  void actNewControlAppGroupExecute(bool DMXEnable);
  void actRenameControlAppGroupExecute(bool DMXEnable);
  void RefreshControlFailRows();

  TFlashObjectLink* HaldenDimmerLink;
  TFlashObjectLink* ControlFailSceneLink;
  TFlashObjectLink* FEnableApplicationLink;
  QPointer<QWidget> FShownPage;
  int FChannelCount = 0;
  int FSceneCount = 0;
  int FLogicGroupCount = 0;
  bool FInitialised = false;
};
