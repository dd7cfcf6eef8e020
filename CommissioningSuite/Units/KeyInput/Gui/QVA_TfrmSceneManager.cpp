/*
 * Edits a unit's scenes on a copy, the "EditScenes" collection of the unit's own collection
 * manager, and writes them back only when the dialog is accepted. The selected scene is held in
 * SelectedSceneObjectLink, from which the command rows, labels, group list and actions are
 * refreshed. A caller sets the unit, the family and the scenes, then calls Execute. The action
 * handlers run through Guarded, which reports exceptions and updates the actions. OK checks
 * capacity and applications, the close query may reorder the scenes, and SaveScenes then copies
 * them back.
 */
#include "QVA_TfrmSceneManager.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_Exception.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_GUI_AdvGrid.h"
#include "QVA_SysUtils.h"
#include "QVA_TBaseObject.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TCommandSwarmController.h"
#include "QVA_TInputKey.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoSceneStorageUseGUIAgent.h"
#include "QVA_TKelvoViraInputUnit.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TScene.h"
#include "QVA_UnitAddresses.h"

namespace {

// Numbers under which the messages are registered and later raised through QVAError. Where a
// message offers buttons, QVAError returns the chosen one counted from 1, so 1 is "Yes" or "OK"
// and 2 is "No" or "Cancel".
enum : int32_t {
  UnsupportedCollectionMessage = 2701,
  EmptySceneNeededMessage = 2702,
  TooManyCommandsMessage = 2703,
  MemoryFullMessage = 2704,
  EmptyScenesFirstMessage = 2705,
  DeleteSceneMessage = 2706,
  ScenesUpdatedMessage = 2708,
  UnusedApplicationMessage = 2709,
  LearnModeMessage = 2710
};

// RefreshGrid blanks this many rows below the headings, whatever the number of scenes, so that a
// shorter list leaves no old text behind.
constexpr int SceneGridClearedRows = 100;

// Repaints of a control wait for the end of a scope, also when it fails.
class TWindowUpdateLock {
public:
  // The former state is kept rather than assumed to be on: a lock inside another one restores
  // "off", and only the outer one turns drawing on again.
  explicit TWindowUpdateLock(QWidget* Control) : FControl(Control), FWasEnabled(Control->updatesEnabled()) {
    Control->setUpdatesEnabled(false);
  }
  ~TWindowUpdateLock() {
    if (FControl) FControl->setUpdatesEnabled(FWasEnabled);
  }
  TWindowUpdateLock(const TWindowUpdateLock&) = delete;
  TWindowUpdateLock& operator=(const TWindowUpdateLock&) = delete;

private:
  // Becomes null if the control is destroyed within the scope, which the destructor tests.
  QPointer<QWidget> FControl;
  bool FWasEnabled;
};

// What rebuilding the command rows puts around the work: drawing locked, the
// hourglass, the vertical scroll bar hidden; undone at the end, whatever
// happens, and the focus given to the selected row.
class TRowsRebuild {
public:
  TRowsRebuild(QScrollArea* Area, TCommandSwarmController* Swarm)
      : FLock(Area), FArea(Area), FSwarm(Swarm), FPolicy(Area->verticalScrollBarPolicy()) {
    // The old policy has already been read into FPolicy by the initialiser list; reading it after
    // this line would save "always off".
    Area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  ~TRowsRebuild() {
    if (FArea) FArea->setVerticalScrollBarPolicy(FPolicy);
    FSwarm->SetFocus();
  }
  TRowsRebuild(const TRowsRebuild&) = delete;
  TRowsRebuild& operator=(const TRowsRebuild&) = delete;

private:
  // Declared first so that it is destroyed last: the destructor body restores the scroll bar and
  // the focus while drawing is still locked, and only then does the panel repaint, once.
  TWindowUpdateLock FLock;
  THourGlassScope FHourGlass;
  QPointer<QScrollArea> FArea;
  TCommandSwarmController* FSwarm;
  Qt::ScrollBarPolicy FPolicy;
};

void RegisterSceneManagerMessages() {
  TErrorManager& m = ErrorManager();
  // The messages are registered together, so finding the first one means that the rest are there
  // too. This lets each entry function call the registration without registering twice.
  if (m.GetErrorByNumber(UnsupportedCollectionMessage, false)) return;
  m.RegisterError(UnsupportedCollectionMessage, UnsupportedCollectionMessage, "Scene collection type %1 is unsupported",
                  mtError);
  m.RegisterError(EmptySceneNeededMessage, EmptySceneNeededMessage,
                  "This command requires an empty scene to be available.", mtInformation);
  m.RegisterError(TooManyCommandsMessage, TooManyCommandsMessage, "Scene cannot have more than %1 commands",
                  mtInformation);
  m.RegisterError(MemoryFullMessage, MemoryFullMessage, "Unit Scene memory is full", mtInformation);
  m.RegisterError(EmptyScenesFirstMessage, EmptyScenesFirstMessage,
                  "The list contains empty scenes (scenes with no commands). This unit requires\r"
                  "that all empty scenes appear at the end of the scene list. Click 'OK'\r"
                  "to automatically reorder the scene list, or click 'Cancel' to return\r"
                  "to the scene editor.",
                  true, -1, 1, {"OK", "Cancel"}, mtConfirmation);
  m.RegisterError(DeleteSceneMessage, DeleteSceneMessage, "Delete selected scene?", false, -1, -1, {"Yes", "No"},
                  mtConfirmation);
  m.RegisterError(ScenesUpdatedMessage, ScenesUpdatedMessage,
                  "Scenes were updated. As some keys have scenes assigned, please make sure these assignments are "
                  "correct.",
                  mtInformation);
  m.RegisterError(UnusedApplicationMessage, UnusedApplicationMessage, "Scene on Unused Application cannot be saved",
                  mtError);
  m.RegisterError(LearnModeMessage, LearnModeMessage,
                  "To preserve compatibility between Fitter programming and Learn Mode operations \r"
                  "you should limit this unit to 4 Scenes, each with 10 commands or less.  This \r"
                  "allows you to use both methods interchangeably to program your scenes. \r\r"
                  "The Fitter software gives you more freedom in your scenes and you can use \r"
                  "your current configuration with no ill effects, however these scenes will be \r"
                  "deleted if you at some point invoke Scene Learn Mode on the unit. ",
                  mtInformation);
}

// Null gives an empty name, so a scene without an application shows a blank cell.
std::string TagNameOf(TKELVOApplication* Application) {
  return Application ? Application->TagName->GetAsString() : std::string();
}

// A copy of each command's group and level, the only parts the dialog moves.
template <class TCommands>
std::vector<std::pair<TKelvoGroup*, int32_t>> GroupsAndLevels(TCommands* Commands) {
  // A snapshot by value: either collection can be cleared or refilled afterwards without
  // disturbing the list. The groups are plain pointers that the list does not own. Being a
  // template, it serves both the edit scenes and the Vira scenes.
  std::vector<std::pair<TKelvoGroup*, int32_t>> out;
  for (int i = 0; i < Commands->GetCount(); ++i)
    out.emplace_back(Commands->GetItem(i)->GetGroup(), Commands->GetItem(i)->GetLevel());
  return out;
}

// Adds behind whatever the scene already holds and checks no limit. The callers pass a scene that
// is new or empty and do any memory check beforehand.
void AppendCommands(TScene* Scene, const std::vector<std::pair<TKelvoGroup*, int32_t>>& Commands) {
  for (const auto& [group, level] : Commands) {
    TSceneCommand* command = Scene->Commands->Add();
    command->SetGroup(group);
    command->SetLevel(level);
  }
}

// The group a pasted command names, looked up among the objects of the
// unit's own connection: workspaces of the same kind are not told apart by
// the reference text, and a group of another installation is none of this
// unit's.
TKelvoGroup* PastedGroup(const std::string& Reference, TFlashWorkSpace* WorkSpace) {
  if (Reference.empty() || !WorkSpace) return nullptr;
  // The cast turns an object of another type into null, and the paste then drops that command.
  return dynamic_cast<TKelvoGroup*>(WorkSpace->FindObjectByOID(ExtractOID(Reference)));
}

}  // namespace

// ---------------------------------------------------------------------------

TSceneManagerRunner& SceneManagerRunner() {
  static TSceneManagerRunner runner;
  return runner;
}

bool RunSceneManager(TfrmSceneManager* Form) {
  // A runner that has been set takes the place of the modal loop and its answer counts as the
  // dialog's result. Without one, exec() blocks until the form closes.
  if (SceneManagerRunner()) return SceneManagerRunner()(Form);
  return Form->exec() == QDialog::Accepted;
}

void RegisterSceneManagerGui() { RegisterSceneManagerMessages(); }

// ---------------------------------------------------------------------------

TfrmSceneManager::TfrmSceneManager(QWidget* Parent)
    : TfrmHint(Parent),
      DataObjectLink(new TFlashObjectLink(&FLinks)),
      SelectedSceneObjectLink(new TFlashObjectLink(&FLinks)) {
  setObjectName("frmSceneManager");
  // Actions and widgets come first: the swarm is given the panel below, and the connections need
  // their senders to exist.
  BuildActions();
  BuildLayout();
  FSwarm = new TCommandSwarmController();
  FSwarm->SetPanel(pnlGrid);
  FSwarm->SetSceneLink(SelectedSceneObjectLink);
  // Deleting a command needs a selected row, so moving between rows has to update the actions.
  FSwarm->OnRowEntered = [this] { UpdateActions(); };
  FStorageAgent = new TKelvoSceneStorageUseGUIAgent();

  connect(actNewCommand, &QAction::triggered, this, [this] { Guarded("New command", [this] { NewCommandExecute(); }); });
  connect(actDeleteCommand, &QAction::triggered, this,
          [this] { Guarded("Delete command", [this] { DeleteCommandExecute(); }); });
  connect(actClearScene, &QAction::triggered, this, [this] { Guarded("Clear Scene", [this] { ClearSceneExecute(); }); });
  connect(actCopyScene, &QAction::triggered, this, [this] { Guarded("Copy Scene", [this] { CopySceneExecute(); }); });
  connect(actPasteScene, &QAction::triggered, this, [this] { Guarded("Paste Scene", [this] { PasteSceneExecute(); }); });
  connect(actCapture, &QAction::triggered, this, [this] { Guarded("Capture Scene", [this] { CaptureExecute(); }); });
  connect(actLive, &QAction::triggered, this, [this] { Guarded("Live", [this] { RenewLiveMode(); }); });
  connect(actAddScene, &QAction::triggered, this, [this] { Guarded("Add Scene", [this] { AddSceneExecute(); }); });
  connect(actDeleteScene, &QAction::triggered, this,
          [this] { Guarded("Delete Scene", [this] { DeleteSceneExecute(); }); });
  connect(actNewGroup, &QAction::triggered, this, [this] { Guarded("New Group", [this] { NewGroupExecute(); }); });
  connect(actEditGroup, &QAction::triggered, this, [this] { Guarded("Edit Group", [this] { EditGroupExecute(); }); });
  connect(chkSynchroniseSliders, &QCheckBox::toggled, this,
          [this](bool On) { FSwarm->SynchroniseSliders = On; });
  connect(chkPercentages, &QCheckBox::toggled, this, [this](bool On) { FSwarm->SetShowAsPercent(On); });
  connect(lstboxGroups, &QListWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  connect(lstboxGroups, &QListWidget::itemDoubleClicked, this,
          [this] { Guarded("New command", [this] { NewCommandExecute(); }); });
  connect(btnOK, &QPushButton::clicked, this, [this] { OKExecute(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
  // Whether Paste is enabled depends on the clipboard, which other programs change too.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });
  // SelectGridRowOf sets FSyncingGrid while the code itself moves the cursor. Without the test,
  // such a move would select the scene again and rebuild its rows.
  grdScenes->OnCellChanging = [this](int, int Row) {
    if (!FSyncingGrid) Guarded("Select scene", [this, Row] { SelectSceneOfRow(Row); });
  };
  // Only the application column can be edited, and only in rows that hold a scene: with three
  // scenes, rows 1 to 3. Row 0 is the heading, and the blank row of an empty list is refused
  // because the count is 0.
  grdScenes->OnCanEditCell = [this](int Row, int Col, bool& CanEdit) {
    CanEdit = ApplicationColumn && Col == 2 && FEditScenes && Row >= 1 && Row <= FEditScenes->GetCount();
  };
  grdScenes->OnGetEditorType = [this](int Row, int Col, TGridEditorType& Editor) {
    Editor = edNone;
    bool editable = false;
    // Asks the handler above, so both keep one rule for what is editable. The secondary
    // application is offered only if the unit has one and its address is not the unused one.
    grdScenes->OnCanEditCell(Row, Col, editable);
    if (!editable) return;
    Editor = edComboList;
    grdScenes->AddComboString(TagNameOf(FPrimaryApplication));
    if (FSecondaryApplication && FSecondaryApplication->GetAddressAsInteger() != UnusedGroupAddress)
      grdScenes->AddComboString(TagNameOf(FSecondaryApplication));
  };
  grdScenes->OnComboChange = [this](int, int Row, int, const std::string& Selection) {
    Guarded("Choose application", [this, Row, Selection] {
      // ApplicationChosen works on the selected scene, so the scene of the edited row has to be
      // selected first.
      SelectSceneOfRow(Row);
      ApplicationChosen(Selection);
    });
  };
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    try {
      // Runs before the save because it may reorder the scenes or withdraw the close. CloseResult
      // is read only afterwards, as CloseQuery can set it to Rejected.
      CloseQuery(CanClose);
      // Saved as the form closes; a save that fails keeps it open, so an OK
      // is never reported for scenes that did not reach the unit.
      if (CanClose && CloseResult == QDialog::Accepted) SaveScenes();
    } catch (...) {
      CanClose = false;
      CloseResult = QDialog::Rejected;
      ReportCaughtException("Scene Manager: Save scenes");
    }
  };
  OnAfterShow = [this](QWidget*) { FSwarm->SetFocus(); };
  // Installed on the application, the filter sees Delete and the arrow keys before the focused
  // list, grid or slider can use them.
  qApp->installEventFilter(this);
  // Gives the limits and the grid a defined state until the caller sets the real family.
  SetFamily(smfNone);
  UpdateActions();
}

TfrmSceneManager::~TfrmSceneManager() {
  // The filter and the grid's handlers use members deleted below, and the grid itself outlives
  // this body, so both are detached first.
  qApp->removeEventFilter(this);
  grdScenes->ClearHandlers();
  delete FStorageAgent;
  // The rows let go of the scene before the scene and its links go.
  delete FSwarm;
  if (FEditScenes) {
    FEditScenes->ClearAllLiveGroups();
    // The collection stays with the unit; the copies it held do not.
    FEditScenes->Clear();
  }
  SelectedSceneObjectLink->SetFlashObject(nullptr);
  DataObjectLink->SetFlashObject(nullptr);
}

// Where only names the step in the report. The actions are updated after a failure as well, since
// the work may have changed the scene before it threw.
void TfrmSceneManager::Guarded(const char* Where, const std::function<void()>& Work) {
  try {
    Work();
  } catch (...) {
    ReportCaughtException(std::string("Scene Manager: ") + Where);
  }
  UpdateActions();
}

TKELVOUnit* TfrmSceneManager::GetUnit() { return dynamic_cast<TKELVOUnit*>(DataObjectLink->GetFlashObject()); }

// The two applications are read here and kept. LoadScenes, AddSceneExecute and the grid's combo
// list use the kept values, so the unit has to be set before the scenes.
void TfrmSceneManager::SetUnit(TKELVOUnit* Unit) {
  DataObjectLink->SetFlashObject(Unit);
  FPrimaryApplication = Unit ? Unit->GetApplicationObject() : nullptr;
  FSecondaryApplication = Unit ? Unit->GetApplication2Object() : nullptr;
}

// Takes the limits of the family and sets the grid to match. Wireless units get an application
// column whose cells can be edited one at a time; the others get a memory column and select whole
// rows. A MaximumCommands of 0 means no limit on the number of commands.
void TfrmSceneManager::SetFamily(TSceneManagerFamily Family) {
  FFamily = Family;
  const TSceneFamilyLimits limits = SceneFamilyLimits(Family);
  MaximumScenes = limits.MaximumScenes;
  MaximumCommands = limits.MaximumCommands;
  Capacity = limits.Capacity;
  Wireless = limits.Wireless;
  ApplicationColumn = limits.Wireless;
  grdScenes->Editing = Wireless;
  grdScenes->setSelectionBehavior(Wireless ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  grdScenes->setEditTriggers(Wireless ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
  RefreshGridHeaders();
}

void TfrmSceneManager::SetUnitScenes(TFlashObjectCollection* Scenes, TSceneTransfer Transfer) {
  // Stored first, because the call below loads at once and may need the Load function.
  FTransfer = std::move(Transfer);
  SetUnitScenes(Scenes);
}

void TfrmSceneManager::SetUnitScenes(TFlashObjectCollection* Scenes) {
  FSource = Scenes;
  TCollectionManager* manager = Scenes ? Scenes->GetCollectionManager() : nullptr;
  // Null Scenes also end here, as they yield no manager.
  QVAAssert(manager != nullptr, "The scenes belong to a unit");
  // One edit collection with the unit, used again by each run.
  FEditScenes = dynamic_cast<TSceneCollection*>(manager->CollectionByName("EditScenes"));
  if (!FEditScenes) FEditScenes = new TSceneCollection(manager, "EditScenes");
  LoadScenes();
}

void TfrmSceneManager::LoadScenes() {
  // Deselecting first makes the rows and the link let go of a scene that Clear is about to remove.
  SelectScene(nullptr);
  FEditScenes->ClearAllLiveGroups();
  FEditScenes->Clear();
  // Vira scenes are copied here directly. Any other collection needs the caller's Load function,
  // and without one the class name is reported as unsupported.
  if (auto* vira = dynamic_cast<TViraSceneCollection*>(FSource)) {
    for (int i = 0; i < vira->GetCount(); ++i) {
      TViraScene* source = vira->GetItem(i);
      TScene* scene = FEditScenes->Add();
      // Each copy gets the unit's primary application; SaveScenes does not write it back for Vira
      // scenes.
      scene->SetApplication(FPrimaryApplication);
      AppendCommands(scene, GroupsAndLevels(source->Commands));
      scene->SetLiveGroups(source->GetLiveGroups());
    }
    return;
  }
  if (FTransfer.Load) {
    FTransfer.Load(this);
    return;
  }
  QVAError(UnsupportedCollectionMessage, {FSource->ClassName()});
}

void TfrmSceneManager::SaveScenes() {
  if (auto* vira = dynamic_cast<TViraSceneCollection*>(FSource)) {
    // The unit's collection grows if needed but never shrinks. With 8 scenes in the unit and 5
    // edited, scenes 6 to 8 stay but are emptied and have their live groups switched off in the
    // loop below.
    if (vira->GetCount() < FEditScenes->GetCount()) vira->SetCount(FEditScenes->GetCount());
    for (int i = 0; i < vira->GetCount(); ++i) {
      TViraScene* target = vira->GetItem(i);
      target->Commands->Clear();
      if (i >= FEditScenes->GetCount()) {
        target->SetLiveGroups(false);
        continue;
      }
      TScene* scene = FEditScenes->GetItem(i);
      for (const auto& [group, level] : GroupsAndLevels(scene->Commands)) {
        TViraSceneCommand* command = target->Commands->Add();
        command->SetGroup(group);
        command->SetLevel(level);
      }
      target->SetLiveGroups(scene->GetLiveGroups());
    }
    return;
  }
  if (FTransfer.Save) {
    FTransfer.Save(this);
    return;
  }
  QVAError(UnsupportedCollectionMessage, {FSource->ClassName()});
}

bool TfrmSceneManager::Execute() {
  QVAAssert(GetUnit() != nullptr, "Data cannot be nil");
  grdScenes->setFocus();
  PrepareAdvStringGridAppearance(grdScenes);
  // The grid is filled before the selection, since selecting a row needs the row to exist.
  RefreshGrid();
  // SceneNumber and CommandNumber count from 1, so 2 and 3 open the second scene at its third
  // command. A number out of range, such as 0, selects nothing and is no error.
  if (SceneNumber >= 1 && SceneNumber <= FEditScenes->GetCount()) {
    SelectScene(FEditScenes->GetItem(SceneNumber - 1));
    SelectGridRowOf(GetSelectedScene());
  }
  TScene* scene = GetSelectedScene();
  if (CommandNumber >= 1 && scene && scene->Commands->GetCount() >= CommandNumber)
    FSwarm->SetSelectedCommand(scene->Commands->GetItem(CommandNumber - 1));
  RefreshSelectedScene();
  RefreshGridHeaders();
  RefreshAvailableGroups();
  // Checking the box emits toggled, and the connected handler passes the choice on to the rows.
  if (!Wireless && FPrimaryApplication && FPrimaryApplication->GetIsStandardLightingLike())
    chkPercentages->setChecked(true);
  UpdateActions();
  return RunSceneManager(this);
}

// ---------------------------------------------------------------------------
// Selection and what shows it

TScene* TfrmSceneManager::GetSelectedScene() { return dynamic_cast<TScene*>(SelectedSceneObjectLink->GetFlashObject()); }

std::vector<int32_t> TfrmSceneManager::CommandCounts() {
  std::vector<int32_t> counts;
  // The test for null stands in the loop condition because UpdateActions already runs in the
  // constructor, before there are scenes; the list is then empty.
  for (int i = 0; FEditScenes && i < FEditScenes->GetCount(); ++i)
    counts.push_back(FEditScenes->GetItem(i)->Commands->GetCount());
  return counts;
}

int32_t TfrmSceneManager::GetPercentMemoryInUse() { return SceneStoragePercent(FFamily, CommandCounts()); }

// Row 0 is the heading, so row 1 is scene index 0. A row without a scene deselects.
void TfrmSceneManager::SelectSceneOfRow(int Row) {
  SelectScene(FEditScenes && Row >= 1 && Row <= FEditScenes->GetCount() ? FEditScenes->GetItem(Row - 1) : nullptr);
}

// Moves the grid's cursor to match the selection without selecting again: the flag makes
// OnCellChanging ignore the move. A null or unknown scene clears the grid's selection.
void TfrmSceneManager::SelectGridRowOf(TScene* Scene) {
  const int index = Scene && FEditScenes ? FEditScenes->IndexOf(Scene) : -1;
  FSyncingGrid = true;
  if (index >= 0)
    grdScenes->setCurrentIndex(grdScenes->model()->index(index + 1, 0));
  else
    grdScenes->clearSelection();
  FSyncingGrid = false;
}

// Changes of scene go through here, with null meaning none. The link is set before Populate
// because the swarm was given that link to find its scene. The inner braces end the drawing lock
// before the labels and the group list are refreshed.
void TfrmSceneManager::SelectScene(TScene* Scene) {
  {
    TRowsRebuild rebuild(pnlGrid, FSwarm);
    SelectedSceneObjectLink->SetFlashObject(Scene);
    FSwarm->Populate();
  }
  RefreshLabels();
  RenewLiveMode();
}

void TfrmSceneManager::RebuildRows() {
  TRowsRebuild rebuild(pnlGrid, FSwarm);
  FSwarm->Populate();
}

// Refreshes the grid, the labels and the warning, but neither the command rows nor the group list;
// callers that change those call Populate or RefreshAvailableGroups themselves.
void TfrmSceneManager::RefreshSelectedScene() {
  RefreshGrid();
  RefreshLabels();
  RefreshLearnModeWarning();
}

void TfrmSceneManager::RefreshGridHeaders() {
  grdScenes->SetCells(0, 0, "Scene");
  grdScenes->SetCells(1, 0, "# Groups");
  grdScenes->SetCells(2, 0, ApplicationColumn ? "Application" : "Memory use");
}

void TfrmSceneManager::RefreshGrid() {
  const int count = FEditScenes ? FEditScenes->GetCount() : 0;
  grdScenes->BeginUpdate();
  for (int row = 1; row <= SceneGridClearedRows; ++row)
    for (int col = 0; col < 3; ++col) grdScenes->SetCells(col, row, "");
  // An empty list still shows the heading and one blank row.
  grdScenes->SetRowCount(count == 0 ? 2 : count + 1);
  for (int i = 0; i < count; ++i) {
    TScene* scene = FEditScenes->GetItem(i);
    const int commands = scene->Commands->GetCount();
    grdScenes->SetCells(0, i + 1, Format("Scene %d", i + 1));
    grdScenes->SetCells(1, i + 1, commands == 0   ? std::string("empty")
                                  : commands == 1 ? std::string("1 group")
                                                  : Format("%d groups", commands));
    grdScenes->SetCells(2, i + 1,
                        ApplicationColumn ? TagNameOf(scene->GetApplication())
                                          : Format("%d%%", SceneStorageScenePercent(FFamily, commands)));
  }
  RefreshGridHeaders();
  grdScenes->EndUpdate();
  // Puts the cursor back on the selected scene after the refill.
  SelectGridRowOf(GetSelectedScene());
}

void TfrmSceneManager::RefreshLabels() {
  // The agent's fields are filled before the label calls, which work from them.
  FStorageAgent->SelectedScene = GetSelectedScene();
  FStorageAgent->ScenesInUse = FEditScenes ? FEditScenes->GetCountUsedScenes() : 0;
  FStorageAgent->PercentageUsed = GetPercentMemoryInUse();
  FStorageAgent->MaximumCommands = MaximumCommands;
  if (Wireless)
    FStorageAgent->SetDynamicSceneLabel(lblSceneCommandsCount);
  else
    FStorageAgent->SetStaticSceneCommandsCountLabel(lblSceneCommandsCount);
  FStorageAgent->SetAllScenesPercentageLabel(lblTotalSceneMemoryUsage);
}

void TfrmSceneManager::RefreshLearnModeWarning() {
  const bool vira = dynamic_cast<TViraSceneCollection*>(FSource) != nullptr;
  // Exactly 4 scenes in use with 10 commands each bring no warning; a fifth scene or an eleventh
  // command does. Other collection types are never warned about.
  const bool warn = vira && FEditScenes &&
                    (FEditScenes->GetCountUsedScenes() > 4 || FEditScenes->GetCountCommandsInLargestScene() > 10);
  imgLearnModeWarning->setVisible(warn);
  lblLearnModeWarning->setVisible(warn);
}

void TfrmSceneManager::RefreshAvailableGroups() {
  lstboxGroups->clear();
  TScene* scene = GetSelectedScene();
  TKELVOApplication* application = scene ? scene->GetApplication() : nullptr;
  if (!application) return;
  // Leaves out groups the scene already has, so the list cannot offer one twice. The list keeps
  // only tag names, and the handlers look the group up again by name.
  for (TKelvoGroup* group : application->Groups->ChooserGroups()) {
    if (group->GetAddressAsInteger() != UnusedGroupAddress && !scene->Commands->GroupExists(group))
      lstboxGroups->addItem(QString::fromStdString(group->TagName->GetAsString()));
  }
}

// Switches live off for the whole collection before the selected scene gets the state of the Live
// action, so a scene that was left does not stay live. The group list is refilled here too, which
// is why selecting a scene needs no call of its own for it.
void TfrmSceneManager::RenewLiveMode() {
  if (FEditScenes) FEditScenes->ClearAllLiveGroups();
  RefreshAvailableGroups();
  if (TScene* scene = GetSelectedScene()) scene->SetLiveGroups(actLive->isChecked());
}

void TfrmSceneManager::UpdateActions() {
  TKELVOUnit* unit = GetUnit();
  TScene* scene = GetSelectedScene();
  const int commands = scene ? scene->Commands->GetCount() : 0;
  const bool hasCommands = commands > 0;
  const int32_t percent = GetPercentMemoryInUse();
  const bool matching = unit && unit->HasMatchingPhysicalUnit();
  const int scenes = FEditScenes ? FEditScenes->GetCount() : 0;
  TKELVOApplication* application = scene ? scene->GetApplication() : nullptr;
  // The number of commands is limited only on units that are not wireless and have a
  // MaximumCommands other than 0; the memory limit holds for all.
  actNewCommand->setEnabled(unit && scene && percent < 100 &&
                            (Wireless || MaximumCommands == 0 || commands < MaximumCommands));
  actDeleteCommand->setEnabled(hasCommands && FSwarm->GetSelectedCommand() != nullptr);
  actPasteScene->setEnabled(TCommandSwarmController::ClipboardHasScene());
  actCopyScene->setEnabled(hasCommands);
  actClearScene->setEnabled(hasCommands);
  actCapture->setEnabled(hasCommands && matching);
  actAddScene->setEnabled(percent < 100 && scenes < MaximumScenes);
  actAddScene->setVisible(Wireless);
  actDeleteScene->setEnabled(scenes >= 1);
  actDeleteScene->setVisible(Wireless);
  // FAddingGroup keeps the action off while its own dialog is open.
  actNewGroup->setEnabled(!FAddingGroup && application && application->GetAddressAsInteger() != UnusedGroupAddress &&
                          application->Groups->GetCount() < 255);
  actEditGroup->setEnabled(lstboxGroups->selectedItems().size() == 1);
  actLive->setEnabled(matching);
}

// ---------------------------------------------------------------------------
// Commands

void TfrmSceneManager::NewCommandExecute() {
  TScene* scene = GetSelectedScene();
  if (!scene) return;
  std::vector<int> rows;
  for (QListWidgetItem* item : lstboxGroups->selectedItems()) rows.push_back(lstboxGroups->row(item));
  if (rows.empty()) return;
  // Ascending order makes the new commands follow the list, whatever order the items were picked
  // in, and lets the removal below run from the end.
  std::sort(rows.begin(), rows.end());
  const int total = scene->Commands->GetCount() + static_cast<int>(rows.size());
  // The selection is taken whole or not at all: 8 commands plus 3 selected make 11, so a limit of
  // 10 refuses all three.
  if (!Wireless && MaximumCommands != 0 && total > MaximumCommands) {
    QVAError(TooManyCommandsMessage, {IntToStr(MaximumCommands)});
    return;
  }
  // The share of the new commands is added to the share in use: 95 and 5 still fit, 95 and 6 do
  // not.
  if (SceneStorageCommandsPercent(FFamily, static_cast<int32_t>(rows.size())) + GetPercentMemoryInUse() > 100) {
    QVAError(MemoryFullMessage);
    return;
  }
  TKELVOApplication* application = scene->GetApplication();
  {
    TRowsRebuild rebuild(pnlGrid, FSwarm);
    for (int row : rows) {
      TSceneCommand* command = scene->Commands->Add();
      if (application)
        command->SetGroup(application->Groups->GroupByTagName(lstboxGroups->item(row)->text().toStdString()));
      command->SetLevel(0);
    }
    // From the last row to the first, since each removal shifts the rows below it. takeItem gives
    // up ownership, hence the delete.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) delete lstboxGroups->takeItem(*it);
    lstboxGroups->clearSelection();
    if (lstboxGroups->count() > 0) {
      // Selects the group that moved up into the first freed place. With rows 2 and 5 taken from
      // 7, five remain and min(2, 4) is 2, formerly row 3; at the end of the list the last item is
      // taken.
      const int next = std::min(rows.front(), lstboxGroups->count() - 1);
      lstboxGroups->setCurrentRow(next, QItemSelectionModel::ClearAndSelect);
    }
    FSwarm->Populate();
  }
  RefreshSelectedScene();
  // New commands are appended, so the last one is the newest. It is selected only now, after the
  // rows have been built.
  FSwarm->SetSelectedCommand(scene->Commands->GetItem(scene->Commands->GetCount() - 1));
}

void TfrmSceneManager::DeleteCommandExecute() {
  TScene* scene = GetSelectedScene();
  const int index = FSwarm->GetSelectedCommandIndex();
  if (!scene || index < 0 || index >= scene->Commands->GetCount()) return;
  // The group goes back to the list, selected so that it can be added again at once. This happens
  // before the deletion, while the command can still name its group.
  if (TKelvoGroup* group = scene->Commands->GetItem(index)->GetGroup()) {
    lstboxGroups->addItem(QString::fromStdString(group->TagName->GetAsString()));
    lstboxGroups->setCurrentRow(lstboxGroups->count() - 1, QItemSelectionModel::ClearAndSelect);
  }
  {
    TRowsRebuild rebuild(pnlGrid, FSwarm);
    scene->Commands->Delete(index);
    FSwarm->Populate();
    const int count = scene->Commands->GetCount();
    // The row that moves up is selected, or the new last one: deleting index 3 of 4 leaves 3
    // commands and gives min(3, 2) = 2.
    FSwarm->SetSelectedCommand(count == 0 ? nullptr : scene->Commands->GetItem(std::min(index, count - 1)));
  }
  RefreshSelectedScene();
}

void TfrmSceneManager::ClearSceneExecute() {
  TScene* scene = GetSelectedScene();
  if (!scene) return;
  {
    TRowsRebuild rebuild(pnlGrid, FSwarm);
    TWindowUpdateLock grid(grdScenes);
    {
      // Held only around the clearing, so it has ended before Populate reads the emptied scene.
      TUpdateScope notifications(scene);
      scene->Commands->Clear();
    }
    FSwarm->Populate();
  }
  RefreshSelectedScene();
  // With no commands left, all the groups that had been in use can be offered again.
  RefreshAvailableGroups();
}

void TfrmSceneManager::CopySceneExecute() {
  if (TScene* scene = GetSelectedScene()) FSwarm->CopySceneToClipboard(scene);
}

void TfrmSceneManager::PasteSceneExecute() {
  TScene* selected = GetSelectedScene();
  if (!selected) return;
  // Read once: what is checked is what is pasted.
  const std::optional<std::string> text = TCommandSwarmController::ReadSceneClipboardText();
  if (!text) {
    // A scene on the clipboard that yields no text is over the length limit. The exception reaches
    // Guarded, which reports it; a clipboard without a scene is passed over silently.
    if (TCommandSwarmController::ClipboardHasScene())
      throw Exception("The clipboard's scene is too long to be a scene of this unit");
    return;
  }
  // A command whose group is not found here has nothing to send to.
  std::vector<std::pair<TKelvoGroup*, int32_t>> commands;
  for (const TPastedSceneCommand& command : TCommandSwarmController::ReadSceneCommands(*text, selected->GetWorkSpace()))
    if (TKelvoGroup* group = PastedGroup(command.GroupReference, selected->GetWorkSpace()))
      commands.emplace_back(group, command.Level);
  // Checked before a scene is selected or changed, so a refused paste leaves everything as it was.
  // Commands dropped for want of a group do not count.
  if (SceneStorageCommandsPercent(FFamily, static_cast<int32_t>(commands.size())) + GetPercentMemoryInUse() > 100) {
    QVAError(MemoryFullMessage);
    return;
  }
  // The paste goes into an empty scene, not over the selected one, so it never replaces commands.
  TScene* target = FEditScenes->FindEmptyScene();
  if (!target) {
    QVAError(EmptySceneNeededMessage);
    return;
  }
  // Shows the target before it is filled; the rows are then built again with the pasted commands.
  SelectScene(target);
  SelectGridRowOf(target);
  {
    TRowsRebuild rebuild(pnlGrid, FSwarm);
    AppendCommands(target, commands);
    FSwarm->Populate();
  }
  RefreshSelectedScene();
  RefreshAvailableGroups();
}

void TfrmSceneManager::CaptureExecute() {
  TScene* scene = GetSelectedScene();
  if (!scene) return;
  THourGlassScope hourGlass;
  scene->CaptureGroups();
}

// ---------------------------------------------------------------------------
// Scenes of the wireless units

void TfrmSceneManager::AddSceneExecute() {
  TScene* scene = FEditScenes->Add();
  // Set before the selection, because the group list is filled from the scene's application and
  // stays empty without one.
  scene->SetApplication(FPrimaryApplication);
  SelectScene(scene);
  RefreshSelectedScene();
}

void TfrmSceneManager::DeleteSceneExecute() {
  TScene* scene = GetSelectedScene();
  // The question is asked only if a scene is selected; 1 is "Yes".
  if (!scene || QVAError(DeleteSceneMessage) != 1) return;
  const int index = FEditScenes->IndexOf(scene);
  // The order matters: live mode goes off while the scene still has its commands, the rows and the
  // link let go of it, and only then is it emptied and deleted.
  scene->SetLiveGroups(false);
  SelectScene(nullptr);
  scene->Commands->Clear();
  FEditScenes->Delete(index);
  const int count = FEditScenes->GetCount();
  // The next scene moves into the index, or the last one is taken: deleting index 2 of 3 leaves 2
  // scenes and selects min(2, 1) = 1.
  SelectScene(count == 0 ? nullptr : FEditScenes->GetItem(std::min(index, count - 1)));
  RefreshSelectedScene();
}

void TfrmSceneManager::ApplicationChosen(const std::string& TagName) {
  TScene* scene = GetSelectedScene();
  if (!scene) return;
  // The commands refer to groups of the former application, so they are removed before the scene
  // changes over.
  ClearSceneExecute();
  // Any name other than the primary's means the secondary, since the combo list offers only these
  // two.
  scene->SetApplication(TagName != TagNameOf(FPrimaryApplication) ? FSecondaryApplication : FPrimaryApplication);
  // Refills the group list from the new application.
  RenewLiveMode();
  RefreshSelectedScene();
}

// ---------------------------------------------------------------------------
// Groups

void TfrmSceneManager::NewGroupExecute() {
  TScene* scene = GetSelectedScene();
  if (!scene || !scene->GetApplication()) return;
  TKelvoGroup* group = nullptr;
  FAddingGroup = true;
  // Shows the action as disabled before the dialog opens.
  UpdateActions();
  try {
    ExecuteDialog_AddGroup(group, scene->GetApplication(), "");
  } catch (...) {
    // The flag must not stay set after a failure, or the action would remain disabled. Guarded
    // reports the exception and updates the actions.
    FAddingGroup = false;
    throw;
  }
  FAddingGroup = false;
  // The pointer stays null if the dialog adds no group, and the list is then left alone.
  if (group) lstboxGroups->addItem(QString::fromStdString(group->TagName->GetAsString()));
}

void TfrmSceneManager::EditGroupExecute() {
  TScene* scene = GetSelectedScene();
  const QList<QListWidgetItem*> selected = lstboxGroups->selectedItems();
  if (!scene || !scene->GetApplication() || selected.isEmpty()) return;
  TKelvoGroup* group = scene->GetApplication()->Groups->GroupByTagName(selected.front()->text().toStdString());
  if (!group) return;
  ExecuteDialog_RenameGroup(group, "");
  // The list holds names as text, so a rename needs a refill, which loses the selection. The lines
  // below find the group again by its new name, matched exactly so that a longer name containing
  // it is not taken.
  RefreshAvailableGroups();
  const QList<QListWidgetItem*> renamed =
      lstboxGroups->findItems(QString::fromStdString(group->TagName->GetAsString()), Qt::MatchExactly);
  if (!renamed.isEmpty()) lstboxGroups->setCurrentItem(renamed.front(), QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------------------
// Closing

void TfrmSceneManager::OKExecute() {
  // What the unit's memory cannot hold would be cut off by the save.
  if (SceneStorageBytes(FFamily, CommandCounts()) > Capacity) {
    QVAError(MemoryFullMessage);
    return;
  }
  // A scene without an application passes; only one whose application has the unused address stops
  // the OK.
  for (int i = 0; i < FEditScenes->GetCount(); ++i) {
    TKELVOApplication* application = FEditScenes->GetItem(i)->GetApplication();
    if (application && application->GetAddressAsInteger() == UnusedGroupAddress) {
      QVAError(UnusedApplicationMessage);
      return;
    }
  }
  // Nothing is saved here: closing runs OnCloseQuery, which saves.
  Close(QDialog::Accepted);
}

// Escape also arrives here, so it passes through the same close query as Cancel.
void TfrmSceneManager::reject() { Close(QDialog::Rejected); }

// Command counts of 3, 0, 2 give true at the third scene, while 3, 2, 0 give false: empty scenes
// at the end are allowed.
bool TfrmSceneManager::EmptySceneBeforeUsedOne() {
  bool emptySeen = false;
  for (int i = 0; i < FEditScenes->GetCount(); ++i) {
    const bool empty = FEditScenes->GetItem(i)->Commands->GetCount() == 0;
    if (!empty && emptySeen) return true;
    emptySeen = emptySeen || empty;
  }
  return false;
}

void TfrmSceneManager::CloseQuery(bool& CanClose) {
  // Cancelling has nothing to reorder, and wireless units are not asked.
  if (CloseResult != QDialog::Accepted || Wireless || !EmptySceneBeforeUsedOne()) return;
  const int answer = QVAError(EmptyScenesFirstMessage);
  if (answer == 1) {
    // CanClose stays true, so OnCloseQuery goes on to save the scenes in their new order.
    ReorderScenes();
  } else if (answer == 2) {
    CanClose = false;
    // A later close by the window's own button is no OK.
    CloseResult = QDialog::Rejected;
  }
}

void TfrmSceneManager::ReorderScenes() {
  TRowsRebuild rebuild(pnlGrid, FSwarm);
  // Each pass moves the next used scene's commands into the first empty scene, which keeps the
  // used ones in order: counts of 0, 3, 0, 2 become 3, 0, 0, 2 and then 3, 2, 0, 0. The condition
  // ensures that a used scene follows, so the search below relies on FindEmptyScene returning the
  // first empty one.
  while (EmptySceneBeforeUsedOne()) {
    TScene* empty = FEditScenes->FindEmptyScene();
    TScene* used = nullptr;
    for (int i = FEditScenes->IndexOf(empty) + 1; i < FEditScenes->GetCount() && !used; ++i)
      if (FEditScenes->GetItem(i)->Commands->GetCount() > 0) used = FEditScenes->GetItem(i);
    AppendCommands(empty, GroupsAndLevels(used->Commands));
    used->Commands->Clear();
  }
  // The scene objects keep their places and only commands move, so the selected scene may now hold
  // different ones.
  FSwarm->Populate();
}

// ---------------------------------------------------------------------------
// Keys

bool TfrmSceneManager::eventFilter(QObject* Watched, QEvent* Event) {
  // The warning's picture and text are not buttons, so their clicks are caught here to show the
  // full message.
  if ((Watched == lblLearnModeWarning || Watched == imgLearnModeWarning) &&
      Event->type() == QEvent::MouseButtonRelease) {
    QVAError(LearnModeMessage);
    return true;
  }
  if (Event->type() != QEvent::KeyPress || !isVisible()) return TfrmHint::eventFilter(Watched, Event);
  auto* widget = qobject_cast<QWidget*>(Watched);
  // The filter sees the whole application's keys; those for other windows, such as a dialog opened
  // from here, pass through.
  if (!widget || widget->window() != this) return TfrmHint::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  // Combinations such as Shift+Delete or Ctrl+Up are left to the focused control. The keypad flag
  // is ignored, so the keypad's own keys work as well.
  if (key->modifiers() & ~Qt::KeypadModifier) return TfrmHint::eventFilter(Watched, Event);
  TScene* scene = GetSelectedScene();
  switch (key->key()) {
    case Qt::Key_Delete:
      if (actDeleteCommand->isEnabled()) Guarded("Delete command", [this] { DeleteCommandExecute(); });
      // Delete is used up even when the action is disabled, so it never reaches the focused
      // control.
      return true;
    case Qt::Key_Up: {
      if (!scene) return true;
      const int index = FSwarm->GetSelectedCommandIndex();
      // At the first command, Up stays where it is but is still used up.
      if (index > 0) FSwarm->SetSelectedCommand(scene->Commands->GetItem(index - 1));
      UpdateActions();
      return true;
    }
    case Qt::Key_Down: {
      if (!scene) return true;
      const int index = FSwarm->GetSelectedCommandIndex();
      // An index of -1, meaning no selected row, makes Down go to the first command; at the last
      // one nothing moves.
      if (index + 1 < scene->Commands->GetCount()) FSwarm->SetSelectedCommand(scene->Commands->GetItem(index + 1));
      UpdateActions();
      return true;
    }
    default:
      return TfrmHint::eventFilter(Watched, Event);
  }
}

// ---------------------------------------------------------------------------
// Entry functions

namespace {

bool ExecuteForViraFamily(TSceneManagerFamily Family, int SceneNumber, int CommandNumber, TKelvoViraInputUnit* Unit) {
  RegisterSceneManagerMessages();
  auto form = std::make_unique<TfrmSceneManager>(QApplication::activeWindow());
  // The order is fixed: loading the scenes uses the applications taken from the unit, and Execute
  // uses the family's limits along with the loaded scenes.
  form->SetUnit(Unit);
  form->SetFamily(Family);
  form->SceneNumber = SceneNumber;
  form->CommandNumber = CommandNumber;
  if (Unit) form->SetUnitScenes(Unit->Scenes);
  const bool ok = form->Execute();
  // The form goes before the message is shown, so its edit copies and live groups are already
  // cleared. Execute asserts the unit, which is why the next line uses it untested.
  form.reset();
  if (ok && Unit->InputKeys->HasSceneInvokeKeys()) TellScenesUpdated();
  return ok;
}

}  // namespace

void TellScenesUpdated() {
  // Registers for itself, as it can be called without a dialog having run.
  RegisterSceneManagerMessages();
  QVAError(ScenesUpdatedMessage);
}

bool ExecuteSceneManagerForVira(int SceneNumber, int CommandNumber, TKelvoViraInputUnit* Unit) {
  return ExecuteForViraFamily(smfVira, SceneNumber, CommandNumber, Unit);
}

bool ExecuteSceneManagerForViraPro(int SceneNumber, int CommandNumber, TKelvoViraProInputUnit* Unit) {
  return ExecuteForViraFamily(smfViraPro, SceneNumber, CommandNumber, Unit);
}

// The dynamic label unit is passed on as a TKelvoViraInputUnit, so its Scenes take the same path
// and only the family's limits differ.
bool ExecuteSceneManagerForQMX(int SceneNumber, int CommandNumber, TKelvoDynamicLabelInputUnit* Unit) {
  return ExecuteForViraFamily(smfQMX, SceneNumber, CommandNumber, Unit);
}
