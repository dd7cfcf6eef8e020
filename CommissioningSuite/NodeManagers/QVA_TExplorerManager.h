// The explorer of the main window: a tree of node managers on the left and,
// for the selected node, a list of child objects, an embedded dialog or an
// HTML page on the right, with the popup menus and the context toolbar that
// follow the selection. The explorer owns every node manager handed to it.
#pragma once

#include <QKeySequence>
#include <QMetaObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

class QAction;
class QDropEvent;
class QEvent;
class QLabel;
class QMenu;
class QMimeData;
class QObject;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class QWidget;
class TCustomFlashObject;
class TDialogDirector;
class TFlashElementStateSubscriber;
class TNodeManager;
class TExplorerEventFilter;

using TPopupClick = std::function<void(TObject* Sender)>;

class TExplorerManager : public TBASEObject {
  QVA_CLASS(TExplorerManager, TBASEObject)
public:
  TExplorerManager();
  ~TExplorerManager() override;

  bool Expanding = false;
  QTreeWidget* TreeView = nullptr;
  QLabel* HeadingLabel = nullptr;
  QPushButton* EditButton = nullptr;
  bool Suspended = false;
  bool ListBusy = false;
  QTreeWidgetItem* CurrentNode = nullptr;
  QTreeWidget* ListView = nullptr;
  QTreeWidgetItem* CurrentItem = nullptr;
  QToolButton* AddButton = nullptr;
  QToolButton* DeleteButton = nullptr;
  QToolButton* PrintButton = nullptr;
  QWidget* DirectorPanel = nullptr;
  QWidget* SecondPanel = nullptr;
  QWidget* HTMLPanel = nullptr;
  QTextBrowser* HTMLViewer = nullptr;
  int64_t LastScrollTick = 0;
  QWidget* Form = nullptr;
  int SortColumn = 2;
  QToolBar* BrowserToolbar = nullptr;
  QSplitter* Splitter = nullptr;
  std::function<void(TObject* Sender)> OnLastNodeDeleted;
  // The popups of the tree and of the list (made by the explorer when the
  // controls come without one).
  QMenu* TreePopup = nullptr;
  QMenu* ListPopup = nullptr;
  // Column widths are loaded and saved only once this is on; the first
  // selection change away from a node of a tree of several nodes turns it on.
  bool ColumnStorage = false;

  // Wiring, called once by the main window's director.
  void SetTreeView(QTreeWidget* Tree);
  void SetListView(QTreeWidget* List);
  void SetForm(QWidget* AForm);
  void SetEditButton(QPushButton* Button);
  void SetSecondPanel(QWidget* Panel) { SecondPanel = Panel; }
  void SetSplitter(QSplitter* ASplitter) { Splitter = ASplitter; }
  void SetBrowserToolbar(QToolBar* Toolbar) { BrowserToolbar = Toolbar; }
  void SetOnLastNodeDeleted(std::function<void(TObject*)> Handler) { OnLastNodeDeleted = std::move(Handler); }

  // The manager of a node or item; nil for one the explorer does not know
  // (already deleted, or never handed to it).
  TNodeManager* NodeManagerOf(const QTreeWidgetItem* NodeOrItem) const;

  QTreeWidgetItem* AddNode(QTreeWidgetItem* Parent, TCustomFlashObject* Object, TNodeManager* Manager,
                           bool AddFirst = false);
  QTreeWidgetItem* AddItem(TCustomFlashObject* Object, TNodeManager* Manager);
  void DeleteNode(QTreeWidgetItem* Node);
  void DeleteItem(QTreeWidgetItem* Item);
  void ClearChildren(QTreeWidgetItem* Node);
  void ClearTreeView();
  void ClearListView();
  void ClearListViewColumns();
  void RefreshNode(QTreeWidgetItem* Node);
  // Expands a node as a user would, through its manager.
  void ExpandNode(QTreeWidgetItem* Node);
  // Selects a node as a user would: the old node may refuse to be left.
  void SelectNode(QTreeWidgetItem* Node);

  void TreeViewChanging(QTreeWidgetItem* Node, bool& Allow);
  void TreeViewChange(QObject* Sender, QTreeWidgetItem* Node);
  void TreeViewExpanding(QTreeWidgetItem* Node, bool& Allow);
  void TreeNodeExpand(QTreeWidgetItem* Node, bool& Allow);
  void TreeViewExpanded(QTreeWidgetItem* Node);
  void TreeViewDblClick();
  void TreeViewEnter();
  void TreeViewDragOver(QObject* Source, int X, int Y, bool& Accept);
  void TreeViewDragDrop(int X, int Y);
  // What a node dragged out of this tree carries; the caller owns it. A drag
  // whose data is not this counts as coming from elsewhere.
  QMimeData* NodeDragMimeData() const;
  void OnContextPopup(const QPoint& MousePos, bool& Handled);
  void ListViewChange(QTreeWidgetItem* Item);
  void ListViewEnter();
  void ListViewDblClick(QObject* Sender = nullptr);
  // A click that falls on no item selects the last item.
  void ListViewMouseDown(const QPoint& Pos);
  void OnExplorerFormResize();

  void ListItemShowForm(TNodeManager* Manager);
  TNodeManager* SelectListItemByFlashObject(TCustomFlashObject* Object);
  QTreeWidgetItem* GetNodeByExplorerObject(TCustomFlashObject* Object) const;
  void SetHeading(const std::string& Text);
  void SetSelectedItem(QTreeWidgetItem* Item);
  void SortListView(int Column);
  void NodeManagerChange(TNodeManager* Manager, bool Enabled);
  void SeTTBCustomItems(TNodeManager* Manager, bool Enabled);
  void UpdateBrowserActions(bool ForList);
  void ClearToolbarItems(bool ForList);
  QAction* ToolbarButtonByCaption(const std::string& Caption) const;
  void SetListViewVisibility(bool Visible);
  void LockForm();
  void UnlockForm();
  void WriteColumnSettings();
  void RenderSecondPanelDirector(TDialogDirector* Director);
  void RenderNodeManagerNonManagedModification(TNodeManager* Manager);
  void HandleHTMLViewerLinkClick(const QUrl& Link);
  // Points the viewer's link clicks at HandleHTMLViewerLinkClick (once).
  void BindHTMLViewerLinks();

  // The file of list column widths: the user's "Columns.ini".
  static std::string ColumnSettingsFile();
  // Loads (Save false) or saves the list's column widths under Section.
  void ColumnSizes(const std::string& Section, bool Save);

  static QAction* AddPopupItem(QMenu* Popup, const std::string& Caption, bool Enabled, const QKeySequence& ShortCut,
                               const std::string& Hint, int ImageIndex, TPopupClick OnClick);
  static void ClearPopup(QMenu* Popup);
  // The manager fills the popup (SetPopup); its entries remember who made
  // them, so that their copies go quiet once that manager is freed.
  void FillPopup(TNodeManager* Manager, QMenu* Popup);
  // What clicking a popup entry does, to be copied onto a toolbar button or
  // a menu item: it outlives the entry (the popup is refilled on every focus
  // and right click) and does nothing once the manager that made the entry
  // is gone. Empty for an entry without a click handler.
  static TPopupClick PopupClickOf(const QAction* Entry);

  // Where a link may go: web addresses (http and https with a host), and
  // mail addresses when AllowMail.
  static bool LinkMayOpen(const QUrl& Link, bool AllowMail = true);
  // Opens a link with the desktop; tests replace it.
  static std::function<void(const QUrl&)>& LinkOpener();

  // The subscribers of node managers destroyed by a notice are kept until
  // control is back in the event loop: one of them may be the very caller of
  // that destruction, and a subtree retires several at once.
  void RetireSubscriber(std::unique_ptr<TFlashElementStateSubscriber> Subscriber);
  int RetiredSubscriberCount() const { return static_cast<int>(FRetiredSubscribers.size()); }

private:
  friend class TExplorerEventFilter;
  // Drag start, drag over and drop on the tree's viewport; true when the
  // event was the explorer's alone.
  bool TreeViewportEvent(QEvent* Event);
  QObject* DragSource(const QDropEvent* Event) const;
  bool NodeDragAccepted(QObject* Source, QTreeWidgetItem* Target);
  void SetOneButton(QToolButton* Button, bool Enabled, const std::string& Caption, TNodeManager* Manager,
                    void (TNodeManager::*Handler)(TObject*), const char* IdleCaption);
  void FreeTreeManagers();
  void FreeListManagers();
  void DetachTree();
  void DetachList();
  void DeleteNodeManagerOf(QTreeWidgetItem* NodeOrItem, std::map<const QTreeWidgetItem*, TNodeManager*>& Owner);

  std::map<const QTreeWidgetItem*, TNodeManager*> FNodeManagers;
  std::map<const QTreeWidgetItem*, TNodeManager*> FItemManagers;
  std::vector<QMetaObject::Connection> FTreeConnections;
  std::vector<QMetaObject::Connection> FListConnections;
  std::vector<QMetaObject::Connection> FFormConnections;
  std::unique_ptr<TExplorerEventFilter> FFilter;
  std::vector<std::unique_ptr<TFlashElementStateSubscriber>> FRetiredSubscribers;
  bool FRetiredSweepPending = false;
  QMetaObject::Connection FLinkConnection;
  QTextBrowser* FLinkViewer = nullptr;
  bool FChangingSelection = false;
  bool FInSelectionChange = false;
  // A left press on a node arms a drag; moving far enough starts it.
  bool FDragArmed = false;
  QPoint FDragStart;
  std::string FDragToken;
};

// Keeps the explorer's form locked for a scope; without an explorer nothing
// is locked.
class TExplorerFormLock {
public:
  explicit TExplorerFormLock(TExplorerManager* Explorer) : FExplorer(Explorer) {
    if (FExplorer) FExplorer->LockForm();
  }
  ~TExplorerFormLock() {
    if (FExplorer) FExplorer->UnlockForm();
  }
  TExplorerFormLock(const TExplorerFormLock&) = delete;
  TExplorerFormLock& operator=(const TExplorerFormLock&) = delete;

private:
  TExplorerManager* FExplorer;
};

// The widths of a list's columns kept under Section of the column settings
// file: loading leaves a column without a stored width as it is; saving
// writes every column, or only Column. Saving raises when the file cannot be
// written.
void LoadListColumnWidths(QTreeWidget* List, const std::string& Section);
void SaveListColumnWidths(QTreeWidget* List, const std::string& Section, int Column = -1);
