/*
 * Gives explorer tree nodes and list rows their shared behaviour: a manager binds to one model
 * object, shows it, and follows its changes. SetExplorerObject subscribes to the object, and its
 * notices reach OnExplorerObjectChange, which updates the node or row at once and marks the
 * control element dirty for a later refresh. Focusing a node picks an embedded dialog, an HTML
 * page or the list, and AllowDefocus undoes that choice. A destroyed object normally takes its
 * manager with it, but while the explorer is suspended the manager stays behind with
 * FExplorerObjectGone set, and refreshes skip it.
 */
#include "QVA_TNodeManager.h"

#include <QDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "Commands/MarloProjectCommands.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashElementState.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TGuiController.h"
#include "QVA_TImageFactory.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TRendererFactory.h"
#include "QVA_THTMLRenderer.h"
#include "QVA_TFlashHTMLRenderer.h"
#include "QVA_TSkerryErrors.h"

namespace {

// The list's grandparent panel less the room of the heading and toolbar.
int SecondPanelRoom(const TExplorerManager* Explorer) {
  // Gives 0 when a widget on the way up is missing, and a negative number when the grandparent is
  // under 70 high. A height of 670 gives 600.
  if (!Explorer || !Explorer->ListView) return 0;
  QWidget* parent = Explorer->ListView->parentWidget();
  QWidget* grand = parent ? parent->parentWidget() : nullptr;
  return grand ? grand->height() - 70 : 0;
}

// Leaving the scope sets the flag to false instead of restoring its earlier value, so holds on one
// flag must not nest. HandleControlElementOnUpdate tests Updating before it takes one.
struct TFlagHold {
  bool& Flag;
  explicit TFlagHold(bool& AFlag) : Flag(AFlag) { Flag = true; }
  ~TFlagHold() { Flag = false; }
};

// A count and not a flag, because one manager's update can start inside another's; UpdateUnderWay
// then stays true until the outermost ends. Copying is barred since a copy would count down
// without having counted up.
struct TCountHold {
  int& Count;
  explicit TCountHold(int& ACount) : Count(ACount) { ++Count; }
  ~TCountHold() { --Count; }
  TCountHold(const TCountHold&) = delete;
  TCountHold& operator=(const TCountHold&) = delete;
};

}  // namespace

TNodeManager::TNodeManager() {
  ControlElement = new TControlElement();
  ControlElement->OnUpdate = [this](TObject* Sender) { HandleControlElementOnUpdate(Sender); };
}

// The control element goes first so that no deferred refresh can call into a half-destroyed
// manager. The subscriber is handed to the explorer instead of being destroyed here, because this
// destructor can run inside that subscriber's own callback, when a destroy notice deletes the
// node.
TNodeManager::~TNodeManager() {
  delete ControlElement;
  ControlElement = nullptr;
  if (FSubscriber) {
    FSubscriber->Unsubscribe();
    if (ExplorerManager)
      ExplorerManager->RetireSubscriber(std::move(FSubscriber));
    else
      FSubscriber.reset();
  }
  delete SecondPanelDirector;
  SecondPanelDirector = nullptr;
  delete Director;
  Director = nullptr;
}

// The caller owns the result. A null class gives null, while a class that makes something else has
// its object deleted before EInvalidCast is thrown.
TNodeManager* TNodeManager::Create(TClass NodeManagerClass) {
  if (!NodeManagerClass) return nullptr;
  TObject* made = NodeManagerClass->Create();
  auto* manager = dynamic_cast<TNodeManager*>(made);
  if (!manager) {
    delete made;
    throw EInvalidCast("Not a node manager: " + NodeManagerClass->ClassName());
  }
  return manager;
}

void TNodeManager::OnInsert(TObject*) {}
void TNodeManager::OnModify(TObject*) {}
void TNodeManager::OnPrint(TObject*) {}

void TNodeManager::OnRefresh() {
  if (!Node || !ExplorerManager) return;
  // Both pointers are copied so that the steps below read no member of this manager, even if
  // rebuilding the tree replaces it. Collapsing comes first, then the children are filled in, the
  // node is focused and opened again.
  QTreeWidgetItem* node = Node;
  TExplorerManager* explorer = ExplorerManager;
  node->setExpanded(false);
  bool allow = true;
  explorer->TreeNodeExpand(node, allow);
  explorer->TreeViewChange(nullptr, node);
  explorer->ExpandNode(node);
}

// Called from the director's own OnFinished, so the director is merely marked and hidden here.
// AllowDefocus deletes it later, when its code is no longer running.
void TNodeManager::OnDirectorFinish(TDialogDirector* Sender) {
  DirectorFinished = true;
  if (Sender) {
    Sender->SaveToolbarPositions();
    Sender->HideForm();
  }
}

// Clears the heading and hides the edit button before anything else, so an override that wants its
// own must set them after calling this. UseDirector takes precedence over UseHTML, and the list is
// shown when neither is set.
void TNodeManager::OnNodeFocus() {
  TExplorerManager* explorer = ExplorerManager;
  if (!explorer) return;
  explorer->SetHeading(std::string());
  SetEditButtonVisible(false);
  if (explorer->SecondPanel) explorer->SecondPanel->setVisible(UseSecondPanel);
  if (explorer->SecondPanel && SecondPanelDirector) {
    const int room = SecondPanelRoom(explorer);
    explorer->SecondPanel->resize(explorer->SecondPanel->width(),
                                  static_cast<int>(std::lround(SecondPanelHeightPercentage / 100.0 * room)));
    explorer->RenderSecondPanelDirector(SecondPanelDirector);
  }
  if (UseSecondPanel && explorer->Splitter && explorer->Splitter->count() > 1) {
    QList<int> sizes = explorer->Splitter->sizes();
    // The splitter at the top: the second panel takes what the list leaves.
    const int room = SecondPanelRoom(explorer);
    // With 30 percent and a room of 600 the second panel gets 180; if the panes total 800, the
    // first gets 620. The first is held at 0 when the second asks for more than the total.
    const int second = static_cast<int>(std::lround(SecondPanelHeightPercentage / 100.0 * room));
    int total = 0;
    for (int s : sizes) total += s;
    sizes[0] = std::max(0, total - second);
    sizes[sizes.size() - 1] = second;
    explorer->Splitter->setSizes(sizes);
  }
  if (UseDirector) {
    if (explorer->ListView) explorer->ListView->hide();
    if (explorer->DirectorPanel) {
      explorer->DirectorPanel->show();
      explorer->DirectorPanel->raise();
    }
    // The director is built on the first focus and shown again on later ones. Clearing
    // DirectorFinished matters because a previous director may have left it set, and AllowDefocus
    // would then delete the new one.
    if (!Director) {
      DirectorFinished = false;
      TClass cls = GetDirectorClass();
      if (cls) {
        Director = TDialogDirector::Create(cls);
        // Parent, mode and finish handler must be in place before Direct starts the dialog.
        Director->ParentControl = explorer->DirectorPanel;
        Director->Mode = TDialogDirector::dmModeless;
        Director->OnFinished = [this](TDialogDirector* Sender) { OnDirectorFinish(Sender); };
        Director->Direct();
        Director->LoadToolbarPositions();
      }
    } else {
      Director->ShowForm();
      if (Director->Form) Director->Form->raise();
    }
  } else if (UseHTML) {
    if (explorer->HTMLPanel) {
      explorer->HTMLPanel->show();
      explorer->HTMLPanel->raise();
    }
    std::unique_ptr<TRenderer> renderer(RendererFactory().GetRenderer(RendererName));
    if (renderer) {
      explorer->BindHTMLViewerLinks();
      // The two casts are independent, so a renderer that is both kinds gets its viewer and its
      // object. Both must be set before Render, and the renderer is freed when this block ends.
      if (auto* html = dynamic_cast<THTMLRenderer*>(renderer.get())) html->Viewer = explorer->HTMLViewer;
      if (auto* flash = dynamic_cast<TFlashHTMLRenderer*>(renderer.get())) flash->FlashObject = GetExplorerObject();
      renderer->Render();
    }
  } else {
    if (explorer->HTMLPanel) explorer->HTMLPanel->hide();
    if (explorer->ListView) {
      explorer->ListView->show();
      explorer->ListView->raise();
    }
  }
  UpdateColumnSizing();
}

// Deletes nothing itself: it moves the selection to the parent if this node is current. A
// top-level node keeps the selection.
void TNodeManager::OnDelete(TObject*) {
  if (!Node || !ExplorerManager || !ExplorerManager->TreeView) return;
  if (ExplorerManager->TreeView->currentItem() == Node && Node->parent())
    ExplorerManager->SelectNode(Node->parent());
}

// Clears the menu first, so overrides must call this before adding their own entries. ShowDelete
// decides whether the entry appears at all, AllowDelete whether it is enabled.
void TNodeManager::SetPopup(QMenu* Popup) {
  TExplorerManager::ClearPopup(Popup);
  if (!Popup || (!Node && !Item) || !ShowDelete) return;
  TExplorerManager::AddPopupItem(Popup, DeleteCaption, AllowDelete, QKeySequence(), std::string(), -1,
                                 [this](TObject* Sender) { OnDelete(Sender); });
}

// Blanks the columns after the first and leaves the caption in column 0.
void TNodeManager::UpdateItem() {
  if (!Item) return;
  for (int i = 1; i < Item->columnCount(); ++i) Item->setText(i, QString());
}

// An unfinished director is hidden and kept, so its dialog is still there when the node is focused
// again.
bool TNodeManager::AllowDefocus() {
  if (DirectorFinished) {
    delete Director;
    Director = nullptr;
  }
  if (Director) Director->HideForm();
  return true;
}

void TNodeManager::AddListViewHeaderInfo(const std::string& Caption, int Width) {
  ListViewHeaderInfo.push_back(TListViewHeaderEntry{Caption, Width});
}

// The subscriber is created once and then pointed at each new object; a null object leaves it in
// place, observing nothing. OnObjectAssigned comes last so that overrides see the new binding.
void TNodeManager::SetExplorerObject(TCustomFlashObject* Object) {
  FExplorerObject = Object;
  FExplorerObjectGone = false;
  if (Object) {
    if (!FSubscriber) {
      FSubscriber = std::make_unique<TFlashElementStateSubscriber>(
          Object, true, [this](TObject* Sender, TObject* Observed, TMessageResult*, TClass Kind) {
            OnExplorerObjectChange(Sender, Observed, Kind);
          });
    } else {
      FSubscriber->SetObservedObject(Object);
      if (!FSubscriber->GetSubscribed()) FSubscriber->Subscribe();
    }
  } else if (FSubscriber) {
    FSubscriber->SetObservedObject(nullptr);
  }
  OnObjectAssigned();
}

void TNodeManager::SetEditButtonVisible(bool Value) {
  EditButtonVisible = Value;
  if (ExplorerManager && ExplorerManager->EditButton) ExplorerManager->EditButton->setVisible(Value);
}

// Takes ownership. Without the early return, passing the current director again would delete it
// and keep the dangling pointer.
void TNodeManager::SetSecondPanelDirector(TDialogDirector* Value) {
  if (Value == SecondPanelDirector) return;
  delete SecondPanelDirector;
  SecondPanelDirector = Value;
}

// The reverse of the sizing in OnNodeFocus: a height of 180 in a room of 600 gives 30.
double TNodeManager::GetSecondPanelCurrentHeightPercentage() const {
  if (!ExplorerManager || !ExplorerManager->SecondPanel) return 0;
  const int room = SecondPanelRoom(ExplorerManager);
  if (room <= 0) return 0;
  return ExplorerManager->SecondPanel->height() * 100.0 / room;
}

void TNodeManager::SetItemFocus() {
  OnItemFocus();
  if (ExplorerManager) ExplorerManager->NodeManagerChange(this, true);
}

void TNodeManager::OnEditNodeManager(TObject*) {
  if (AllowEdit) OpenEditDialog();
}

// Without a director class the work falls to OnModify. Otherwise a separate modal director is
// used, independent of the embedded Director.
void TNodeManager::OpenEditDialog() {
  TClass cls = GetDirectorClass();
  if (!cls) {
    OnModify(this);
    return;
  }
  std::unique_ptr<TDialogDirector> director(TDialogDirector::Create(cls));
  director->Mode = TDialogDirector::dmModal;
  if (auto* foundation = dynamic_cast<TddFoundationObject*>(director.get()))
    foundation->FoundationObject = GetExplorerObject();
  try {
    director->Direct();
  } catch (const EDirectorFailed&) {
    // The director told the user before it gave up.
    LogCaughtException("Opening the dialog of " + ClassName());
  }
  // The dialog is destroyed before the node or row is redrawn.
  director.reset();
  if (FExplorerObjectGone) return;
  if (Item) UpdateItem();
  if (Node) UpdateNode();
}

// Sizes go by class name, so managers of one class share their column widths. A manager without a
// tree node does nothing here.
void TNodeManager::UpdateColumnSizing() {
  if (!Node || !ExplorerManager || !ExplorerManager->ListView) return;
  if (ExplorerManager->ColumnStorage) ExplorerManager->ColumnSizes(ClassName(), false);
  ExplorerManager->ListView->header()->setMinimumSectionSize(15);
}

void TNodeManager::DeleteChildren() {
  if (!Node || !ExplorerManager) return;
  while (Node->childCount() > 0) ExplorerManager->DeleteNode(Node->child(Node->childCount() - 1));
}

void TNodeManager::OnExplorerObjectChange(TObject*, TObject*, TClass MessageClass) {
  const bool destroyed = MessageClass && MessageClass->InheritsFrom(TObjectDestroyedMessage::StaticClass());
  // The reference goes even while the explorer is not listening, so nothing
  // later reaches through it to an object that is gone.
  if (destroyed) {
    FExplorerObject = nullptr;
    FExplorerObjectGone = true;
  }
  if (!ExplorerManager || ExplorerManager->Suspended) return;
  ControlElement->Dirty();
  if (destroyed) {
    // Frees this manager.
    if (Node)
      ExplorerManager->DeleteNode(Node);
    else if (Item)
      ExplorerManager->DeleteItem(Item);
    // This manager may be freed by now, so no member can be touched after the deletion.
    return;
  }
  TCountHold underWay(FUpdatesUnderWay);
  if (Node)
    UpdateNode();
  else if (Item)
    UpdateItem();
}

// Updating stops a refresh of this manager from starting inside its own, as an update may wait and
// let events in.
void TNodeManager::HandleControlElementOnUpdate(TObject*) {
  if ((ExplorerManager && ExplorerManager->Suspended) || Updating) return;
  // A node whose object went away while notices were not handled is left
  // alone; its parent's next expansion removes it.
  if (FExplorerObjectGone) return;
  TFlagHold hold(Updating);
  TCountHold underWay(FUpdatesUnderWay);
  if (Item) UpdateItem();
  if (Node) UpdateNode();
}

// ---------------------------------------------------------------------------

TnmBASE::TnmBASE() { ShowPrint = false; }

// Failures are thrown on after any message, so an override's code after this call does not run.
// ETransformProjectRequired must be caught first, or the general handler would report it as a
// corrupt project.
void TnmBASE::OnNodeFocus() {
  TNodeManager::OnNodeFocus();
  TProject* project = GetProject();
  if (!project) return;
  try {
    project->StorageLoad(TVerbs{"SetActive"});
  } catch (const ETransformProjectRequired&) {
    throw;
  } catch (const std::exception& E) {
    if (!ReportServerNotAnswering(E)) QVAError(13046);
    throw;
  }
}

// EditCaption replaces the built caption when set; otherwise a row reading "Hall" offers "Edit
// Hall".
void TnmBASE::SetPopup(QMenu* Popup) {
  TNodeManager::SetPopup(Popup);
  if (!Popup || !AllowEdit) return;
  TExplorerManager::AddPopupItem(Popup, "-", true, QKeySequence(), std::string(), -1, nullptr);
  const std::string caption = EditCaption.empty() ? std::string(ExplorerEditText) + " " + GetCaption() : EditCaption;
  TExplorerManager::AddPopupItem(Popup, caption, true, QKeySequence(), std::string(),
                                 ImageFactory().FindImageIndex("BrowserIcons", "Edit"),
                                 [this](TObject* Sender) { OnEditNodeManager(Sender); });
}

void TnmBASE::ClearChildNodes() {
  if (!Node || !ExplorerManager) return;
  if (Node->isExpanded()) {
    // Collapsed with its subtree, as the user would leave it.
    std::vector<QTreeWidgetItem*> pending{Node};
    // Walks the subtree with a list instead of recursion, so depth costs no call stack.
    while (!pending.empty()) {
      QTreeWidgetItem* n = pending.back();
      pending.pop_back();
      n->setExpanded(false);
      for (int i = 0; i < n->childCount(); ++i) pending.push_back(n->child(i));
    }
  }
  ExplorerManager->ClearChildren(Node);
}

std::string TnmBASE::GetCaption() const {
  if (Item) return Item->text(0).toStdString();
  if (Node) return Node->text(0).toStdString();
  return std::string();
}

std::string FormatExplorerDateTime(double Days) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The stored value is already local: read as UTC it gives its own digits.
  const std::time_t seconds = static_cast<std::time_t>(std::llround((Days - 25569.0) * 86400.0));
  std::tm t{};
  gmtime_r(&seconds, &t);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d %s %04d %02d:%02d:%02d", t.tm_mday, months[t.tm_mon], t.tm_year + 1900,
                t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

// Supplies the text of 13046, which TnmBASE::OnNodeFocus reports.
void RegisterNodeManagerErrors() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  ErrorManager().RegisterError(13046, 13046,
                               "The project failed to open, the project may be corrupt or not a valid project",
                               mtError);
  ErrorManager().RegisterError(13047, 13047,
                               "The project failed to open, the project must be upgraded before it can be used",
                               mtError);
}
