// The Scene Manager: the modal dialog in which the installer edits the scenes
// of one unit. Each entry function sets the limits of the unit's family,
// shows the dialog and answers true when the user closed it with OK.
// SceneNumber and CommandNumber (from 1; 0 selects nothing) pick what is
// selected when the dialog opens.
//
// The dialog edits a copy of the unit's scenes and writes it back only on
// OK; live mode and capture reach the bus at once, whatever the outcome.
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_SceneStorage.h"
#include "QVA_TfrmHint.h"

class QAction;
class QCheckBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QToolBar;
class QToolButton;
class QPushButton;
class TAdvStringGrid;
class TCommandSwarmController;
class TFlashObjectCollection;
class TFlashObjectLink;
class TKELVOApplication;
class TKELVOUnit;
class TKelvoDynamicLabelInputUnit;
class TKelvoSceneStorageUseGUIAgent;
class TKelvoViraInputUnit;
class TKelvoViraProInputUnit;
class TScene;
class TSceneCollection;

class TfrmSceneManager : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSceneManager(QWidget* Parent = nullptr);
  ~TfrmSceneManager() override;

  TKELVOUnit* GetUnit();
  // Also reads the unit's primary and secondary applications.
  void SetUnit(TKELVOUnit* Unit);
  TSceneManagerFamily GetFamily() const { return FFamily; }
  // The family's limits and rules.
  void SetFamily(TSceneManagerFamily Family);
  // Copies the unit's scenes into the edit collection; a collection of a
  // kind the dialog does not know gives message 2701 and no edit scenes.
  void SetUnitScenes(TFlashObjectCollection* Scenes);
  // The scenes of a family this library does not know: Load fills the edit
  // scenes from Scenes, Save writes them back on OK.
  struct TSceneTransfer {
    std::function<void(TfrmSceneManager* Form)> Load;
    std::function<void(TfrmSceneManager* Form)> Save;
  };
  void SetUnitScenes(TFlashObjectCollection* Scenes, TSceneTransfer Transfer);
  TKELVOApplication* GetPrimaryApplication() const { return FPrimaryApplication; }
  TKELVOApplication* GetSecondaryApplication() const { return FSecondaryApplication; }
  // Shows the form through the runner; true when closed with OK.
  bool Execute();

  TSceneCollection* GetEditScenes() const { return FEditScenes; }
  TScene* GetSelectedScene();
  TCommandSwarmController* GetSwarm() const { return FSwarm; }
  // The unit's memory in use over the edit scenes, in per cent.
  int32_t GetPercentMemoryInUse();
  int32_t MaximumScenes = 8;
  int32_t MaximumCommands = 50;
  int32_t Capacity = 100;
  bool Wireless = false;
  bool ApplicationColumn = false;
  int SceneNumber = 0;
  int CommandNumber = 0;

  QToolBar* tbScenes;
  QAction* actAddScene;
  QAction* actDeleteScene;
  QAction* actCopyScene;
  QAction* actPasteScene;
  QAction* actClearScene;
  QAction* actCapture;
  QAction* actLive;
  QAction* actNewCommand;
  QAction* actDeleteCommand;
  QAction* actNewGroup;
  QAction* actEditGroup;
  QCheckBox* chkSynchroniseSliders;
  QCheckBox* chkPercentages;
  TAdvStringGrid* grdScenes;
  QScrollArea* pnlGrid;
  QToolButton* btnAddCommand;
  QToolButton* btnDeleteCommand;
  QListWidget* lstboxGroups;
  QToolButton* btnNewGroup;
  QToolButton* btnEditGroup;
  QLabel* lblTotalSceneMemoryUsage;
  QLabel* lblSceneCommandsCount;
  QLabel* imgLearnModeWarning;
  QLabel* lblLearnModeWarning;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // Recomputes which actions are enabled and shown.
  void UpdateActions();

protected:
  // Sees the form's keys before its controls do.
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void reject() override;

private:
  void BuildLayout();
  void BuildActions();
  void LoadScenes();
  void SaveScenes();
  void SelectScene(TScene* Scene);
  void SelectSceneOfRow(int Row);
  void SelectGridRowOf(TScene* Scene);
  void RefreshSelectedScene();
  void RefreshGrid();
  void RefreshGridHeaders();
  void RefreshLabels();
  void RefreshLearnModeWarning();
  void RefreshAvailableGroups();
  void RenewLiveMode();
  void RebuildRows();
  std::vector<int32_t> CommandCounts();

  void NewCommandExecute();
  void DeleteCommandExecute();
  void ClearSceneExecute();
  void CopySceneExecute();
  void PasteSceneExecute();
  void CaptureExecute();
  void AddSceneExecute();
  void DeleteSceneExecute();
  void NewGroupExecute();
  void EditGroupExecute();
  void ApplicationChosen(const std::string& TagName);
  void OKExecute();
  void CloseQuery(bool& CanClose);
  bool EmptySceneBeforeUsedOne();
  void ReorderScenes();
  // Runs an action's work; what it raises reaches the user.
  void Guarded(const char* Where, const std::function<void()>& Work);

  TComponent FLinks;
  TFlashObjectLink* DataObjectLink;
  TFlashObjectLink* SelectedSceneObjectLink;
  TKELVOApplication* FPrimaryApplication = nullptr;
  TKELVOApplication* FSecondaryApplication = nullptr;
  TFlashObjectCollection* FSource = nullptr;
  TSceneTransfer FTransfer;
  TSceneCollection* FEditScenes = nullptr;
  TSceneManagerFamily FFamily = smfNone;
  TCommandSwarmController* FSwarm = nullptr;
  TKelvoSceneStorageUseGUIAgent* FStorageAgent = nullptr;
  bool FSyncingGrid = false;
  bool FAddingGroup = false;
};

// Where the entry functions run the Scene Manager modally. The program runs
// it as it is; a test installs a runner that works the form as a user would
// and answers whether it was closed with OK.
using TSceneManagerRunner = std::function<bool(TfrmSceneManager* Form)>;
// Empty: the form runs modally.
TSceneManagerRunner& SceneManagerRunner();
bool RunSceneManager(TfrmSceneManager* Form);

// The Scene Manager's messages; may run more than once.
void RegisterSceneManagerGui();

bool ExecuteSceneManagerForVira(int SceneNumber, int CommandNumber, TKelvoViraInputUnit* Unit);
bool ExecuteSceneManagerForViraPro(int SceneNumber, int CommandNumber, TKelvoViraProInputUnit* Unit);
bool ExecuteSceneManagerForQMX(int SceneNumber, int CommandNumber, TKelvoDynamicLabelInputUnit* Unit);
// Shows message 2708 when a confirmed run changed scenes that keys recall.
void TellScenesUpdated();
