/*
 * Keeps a tree of nodes and a list of rows in step with the node managers behind them. Selecting a
 * node first asks the old manager for leave, then empties the list, sets up its columns, lets the
 * new manager fill it, and rebuilds the popup and the toolbar from that manager. Two maps own the
 * managers and serve as the test of whether a node or row is still alive. Flags such as Suspended,
 * Expanding and FChangingSelection keep changes made by the code from being handled like the
 * user's. Column widths, node drags and links in the HTML viewer are handled here too.
 */
#include "QVA_TExplorerManager.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDesktopServices>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>

#include "QVA_CaughtExceptions.h"
#include "QVA_ExplorerItemBatch.h"
#include "QVA_Finally.h"
#include "QVA_FlashElementState.h"
#include "QVA_Files.h"
#include "QVA_UserFiles.h"
#include "QVA_IniFile.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TCustomFlashObject.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TGuiController.h"
#include "QVA_TImageFactory.h"
#include "QVA_CommandIcons.h"
#include "QVA_TNodeManager.h"
#include "TQVAToolbox.h"

// Focus, clicks on the empty list area, drags in the tree and resizes of the
// form reach the explorer through one filter.
class TExplorerEventFilter : public QObject {
public:
  explicit TExplorerEventFilter(TExplorerManager* Explorer) : FExplorer(Explorer) {}

protected:
  // Returning true ends the event here. That happens just for tree viewport events
  // TreeViewportEvent has taken over; focus, list clicks and resizes are noted and then go on to
  // the widget as usual.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    TExplorerManager* e = FExplorer;
    if (e->TreeView && Watched == e->TreeView->viewport() && e->TreeViewportEvent(Event)) return true;
    switch (Event->type()) {
      case QEvent::FocusIn:
        if (Watched == e->TreeView) e->TreeViewEnter();
        if (Watched == e->ListView) e->ListViewEnter();
        break;
      case QEvent::MouseButtonPress:
        if (e->ListView && Watched == e->ListView->viewport())
          e->ListViewMouseDown(static_cast<QMouseEvent*>(Event)->position().toPoint());
        break;
      case QEvent::Resize:
        if (Watched == e->Form) e->OnExplorerFormResize();
        break;
      default:
        break;
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  TExplorerManager* FExplorer;
};

namespace {

// Actions whose "tag" property has this value belong to the toolbar itself: ClearToolbarItems
// leaves them in place, and ToolbarButtonByCaption reads their caption from the button instead of
// the action.
constexpr int FixedToolbarTag = 99;
constexpr const char* NodeDragMimeType = "application/x-kelvo-explorer-node";

// A list row that sorts a right-aligned column as numbers (a trailing "pk"
// aside) and every other column as text without regard to case.
class TExplorerListItem : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  bool operator<(const QTreeWidgetItem& Other) const override {
    QTreeWidget* tree = treeWidget();
    const int column = tree ? tree->sortColumn() : 0;
    const QString a = text(column), b = Other.text(column);
    // TreeViewChange aligns a header right when its caption starts with '&', so that mark also
    // decides whether the column sorts by number.
    const bool numeric = tree && (tree->headerItem()->textAlignment(column) & Qt::AlignRight);
    if (numeric) {
      // "12 pk" becomes "12 " after the chop and compares as 12, so it sorts before "100". Text
      // that is no number gives 0 and sorts with the zeros.
      auto number = [](QString s) {
        s = s.trimmed();
        if (s.endsWith("pk", Qt::CaseInsensitive)) s.chop(2);
        return s.trimmed().toDouble();
      };
      return number(a) < number(b);
    }
    return a.compare(b, Qt::CaseInsensitive) < 0;
  }
};

// The rows of each explorer's open item batch, made but not yet in its list.
struct TPendingItems {
  // Counts the open batches of one explorer; the rows are handed over when it falls back to 0.
  int Depth = 0;
  std::vector<QTreeWidgetItem*> Items;
};

std::map<const TExplorerManager*, TPendingItems>& PendingItems() {
  static std::map<const TExplorerManager*, TPendingItems> pending;
  return pending;
}

// Looks up without creating: an entry in the map means an open batch, so indexing the map here
// would make AddItem hold rows back with no batch end to show them.
TPendingItems* PendingItemsOf(const TExplorerManager* Explorer) {
  auto it = PendingItems().find(Explorer);
  return it == PendingItems().end() ? nullptr : &it->second;
}

int CountNodes(QTreeWidget* Tree) {
  if (!Tree) return 0;
  int count = 0;
  QTreeWidgetItemIterator it(Tree);
  while (*it) {
    ++count;
    ++it;
  }
  return count;
}

bool IsSeparatorCaption(const QAction* Action) { return Action->isSeparator() || Action->text() == "-"; }

// Every command shows a picture; those the node gave an image of its set
// are the ones the list's toolbar takes over from the tree's popup.
bool HasImage(const QAction* Action) { return Action->property("ImageIndex").toInt() >= 0; }

// An index outside the image list, or a list that is not there, gives an empty icon instead of a
// failure, so a node can be shown without a picture.
QIcon TreeNodeIcon(int ImageIndex) {
  TImageList* list = ImageFactory().FindImageList("TreeNodes");
  if (!list || ImageIndex < 0 || ImageIndex >= list->Count()) return QIcon();
  return QIcon(QPixmap::fromImage(list->Images[static_cast<size_t>(ImageIndex)]));
}

// The steady clock does not jump when the system time is set, so differences between two readings
// can be trusted for the scroll delay in TreeViewDragOver.
int64_t TickCount() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Shows a director's form inside a panel of the main window.
void EmbedDirectorForm(TDialogDirector* Director, QWidget* Panel) {
  if (!Director || !Director->Form || !Panel) return;
  QDialog* form = Director->Form;
  // A form already in the panel keeps its geometry. Otherwise Qt::Widget replaces the dialog's
  // window flags, which turns the form into a child area of the panel instead of a window of its
  // own.
  if (form->parentWidget() == Panel) return;
  form->setParent(Panel, Qt::Widget);
  form->setGeometry(Panel->rect());
  form->setSizeGripEnabled(false);
}

// Rewrites the keys of one section of an ini file, keeping every other line.
void WriteIniKeys(const std::string& FileName, const std::string& Section,
                  const std::vector<std::pair<std::string, std::string>>& Keys) {
  std::vector<std::string> lines;
  {
    std::ifstream in(FileName, std::ios::binary);
    std::string line;
    // A missing file simply yields no lines, and the section is then created below. The '\r' is
    // cut because the lines are written back with "\r\n" and would otherwise end in two.
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  // The section spans the lines after start up to, but not including, end. With "[A]", "x=1",
  // "[B]" and section A, start is 0 and end is 2; a new key y goes in at 2, before "[B]", and end
  // moves to 3. Both equal to the line count means the section was not found or, for end, that it
  // runs to the end of the file.
  size_t start = lines.size(), end = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    if (t.size() < 2 || t.front() != '[') continue;
    if (start != lines.size()) {
      end = i;
      break;
    }
    const size_t close = t.find(']');
    if (close != std::string::npos && SameText(Trim(t.substr(1, close - 1)), Section)) start = i;
  }
  if (start == lines.size()) {
    if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + Section + "]");
    start = lines.size() - 1;
    end = lines.size();
  }
  // An existing key is replaced at its first occurrence in the section; one not found is added at
  // the section's end, in the order given.
  for (const auto& [key, value] : Keys) {
    bool found = false;
    for (size_t i = start + 1; i < end; ++i) {
      const size_t eq = lines[i].find('=');
      if (eq == std::string::npos || !SameText(Trim(lines[i].substr(0, eq)), key)) continue;
      lines[i] = key + "=" + value;
      found = true;
      break;
    }
    if (!found) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), key + "=" + value);
      ++end;
    }
  }
  // The text goes to a side file first, so a write that fails throws before the settings file
  // itself is touched.
  const std::string temp = FileName + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw EInOutError("Cannot write " + FileName);
    for (const std::string& l : lines) out << l << "\r\n";
    if (!out) throw EInOutError("Cannot write " + FileName);
  }
  if (std::rename(temp.c_str(), FileName.c_str()) != 0) throw EInOutError("Cannot write " + FileName);
}

}  // namespace

// Each explorer gets its own random token, which NodeDragMimeData puts into a drag and DragSource
// compares, so nodes dragged from another explorer are not taken for its own.
TExplorerManager::TExplorerManager()
    : FFilter(std::make_unique<TExplorerEventFilter>(this)),
      FDragToken(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString()) {}

// Suspended makes AddNode refuse new nodes while the managers are being deleted. The views are
// emptied before they are detached, and the connections are cut before the explorer goes, because
// their lambdas hold a pointer to it.
TExplorerManager::~TExplorerManager() {
  Suspended = true;
  ClearTreeView();
  ClearListView();
  // Must follow ClearListView, which frees the rows held by an open batch. With the entry gone, a
  // batch that ends later returns before it reaches for the explorer.
  PendingItems().erase(this);
  DetachTree();
  DetachList();
  for (auto& c : FFormConnections) QObject::disconnect(c);
  if (Form) Form->removeEventFilter(FFilter.get());
  // The queued sweep is dropped with the filter, so subscribers still waiting for it are freed
  // here.
  FRetiredSubscribers.clear();
}

// ---------------------------------------------------------------------------
// Wiring

void TExplorerManager::SetTreeView(QTreeWidget* Tree) {
  if (Tree == TreeView) return;
  if (TreeView) {
    ClearTreeView();
    DetachTree();
  }
  TreeView = Tree;
  if (!Tree) return;
  Tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Tree->clear();
  if (!TreePopup) TreePopup = new QMenu(Tree);
  Tree->setContextMenuPolicy(Qt::CustomContextMenu);
  Tree->installEventFilter(FFilter.get());
  // The explorer starts and takes every drag itself: the tree never moves
  // its own items, a node manager decides what a drop means.
  Tree->setDragEnabled(false);
  Tree->setAcceptDrops(true);
  Tree->viewport()->setAcceptDrops(true);
  Tree->viewport()->installEventFilter(FFilter.get());
  FDragArmed = false;
  // Node managers name their node's picture by its index in the tree's
  // image set; the tree shows that picture.
  FTreeConnections.push_back(QObject::connect(Tree, &QTreeWidget::itemChanged, Tree, [](QTreeWidgetItem* node, int column) {
    if (column != 0) return;
    // The first role holds the picture index the manager set, the second the index whose icon is
    // already shown.
    const QVariant index = node->data(0, Qt::UserRole + 1);
    if (!index.isValid() || node->data(0, Qt::UserRole + 2) == index) return;
    // Storing the index and setting the icon both raise itemChanged again. The index is stored
    // first so that the nested calls find the two roles equal and return.
    node->setData(0, Qt::UserRole + 2, index);
    node->setIcon(0, TreeNodeIcon(index.toInt()));
  }));
  FTreeConnections.push_back(QObject::connect(Tree, &QTreeWidget::itemExpanded, Tree, [this](QTreeWidgetItem* node) {
    // While a selection is being handled, opening a node that already has children just shows
    // them; neither the filling nor OnNodeExpanded is run.
    if (FInSelectionChange && node->isExpanded() && node->childCount() > 0) return;
    bool allow = true;
    TreeViewExpanding(node, allow);
    // The manager is looked up again because filling the node may have removed it. If the manager
    // refused, the node is closed again with the tree's signals blocked; if there is none, nothing
    // more is done with the node.
    if (!allow || NodeManagerOf(node) == nullptr) {
      if (!allow) {
        const QSignalBlocker block(TreeView);
        node->setExpanded(false);
      }
      return;
    }
    TreeViewExpanded(node);
  }));
  FTreeConnections.push_back(QObject::connect(
      Tree, &QTreeWidget::currentItemChanged, Tree, [this](QTreeWidgetItem* current, QTreeWidgetItem* previous) {
        // Set while the code itself deletes nodes or puts the selection back, so those changes
        // neither ask a manager for leave nor refill the list.
        if (FChangingSelection) return;
        bool allow = true;
        // A previous node that no longer has a manager is passed on as null; there is then nobody
        // to refuse the change.
        TreeViewChanging(NodeManagerOf(previous) ? previous : nullptr, allow);
        if (!allow) {
          // Going back to the previous node raises this same signal once more. The flag makes that
          // second round return at once, so the list stays as the refusing manager left it.
          FChangingSelection = true;
          TreeView->setCurrentItem(previous);
          FChangingSelection = false;
          return;
        }
        TreeViewChange(TreeView, current);
      }));
  FTreeConnections.push_back(QObject::connect(Tree, &QTreeWidget::itemDoubleClicked, Tree,
                                              [this](QTreeWidgetItem*, int) { TreeViewDblClick(); }));
  FTreeConnections.push_back(
      QObject::connect(Tree, &QWidget::customContextMenuRequested, Tree, [this](const QPoint& pos) {
        // Stays true, which shows no menu, unless OnContextPopup finds a manager for the current
        // node and fills the popup for it.
        bool handled = true;
        OnContextPopup(pos, handled);
        if (!handled && TreePopup && !TreePopup->actions().isEmpty())
          TreePopup->popup(TreeView->viewport()->mapToGlobal(pos));
      }));
  FTreeConnections.push_back(QObject::connect(Tree, &QObject::destroyed, [this] {
    // The items went with the tree: only the managers are left to free.
    FreeTreeManagers();
    FTreeConnections.clear();
    // With the pointer null, DetachTree and the other methods skip the dead widget. A popup made
    // in SetTreeView is a child of the tree and goes with it, so that pointer is dropped as well.
    TreeView = nullptr;
    TreePopup = nullptr;
    CurrentNode = nullptr;
  }));
}

// Cuts the signals and event filters but frees no nodes or managers; callers run ClearTreeView
// first.
void TExplorerManager::DetachTree() {
  for (auto& c : FTreeConnections) QObject::disconnect(c);
  FTreeConnections.clear();
  FDragArmed = false;
  if (TreeView) {
    TreeView->removeEventFilter(FFilter.get());
    TreeView->viewport()->removeEventFilter(FFilter.get());
  }
}

void TExplorerManager::SetListView(QTreeWidget* List) {
  if (List == ListView) return;
  if (ListView) {
    ClearListView();
    DetachList();
  }
  ListView = List;
  if (!List) return;
  List->setRootIsDecorated(false);
  List->setEditTriggers(QAbstractItemView::NoEditTriggers);
  List->setSelectionBehavior(QAbstractItemView::SelectRows);
  if (!ListPopup) ListPopup = new QMenu(List);
  List->setContextMenuPolicy(Qt::CustomContextMenu);
  List->installEventFilter(FFilter.get());
  List->viewport()->installEventFilter(FFilter.get());
  FListConnections.push_back(QObject::connect(List, &QTreeWidget::currentItemChanged, List,
                                              [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
                                                // TreeViewChange sets Suspended while it rebuilds
                                                // the list, so rows that become current during the
                                                // refill are not treated as the user's choice.
                                                if (!Suspended) ListViewChange(current);
                                              }));
  FListConnections.push_back(QObject::connect(List, &QTreeWidget::itemDoubleClicked, List,
                                              [this](QTreeWidgetItem*, int) { ListViewDblClick(ListView); }));
  FListConnections.push_back(QObject::connect(List->header(), &QHeaderView::sectionClicked, List,
                                              [this](int column) { SortListView(column); }));
  FListConnections.push_back(QObject::connect(List, &QWidget::customContextMenuRequested, List, [this](const QPoint& pos) {
    if (ListPopup && !ListPopup->actions().isEmpty()) ListPopup->popup(ListView->viewport()->mapToGlobal(pos));
  }));
  FListConnections.push_back(QObject::connect(List, &QObject::destroyed, [this] {
    FreeListManagers();
    FListConnections.clear();
    ListView = nullptr;
    ListPopup = nullptr;
    CurrentItem = nullptr;
  }));
}

void TExplorerManager::DetachList() {
  for (auto& c : FListConnections) QObject::disconnect(c);
  FListConnections.clear();
  if (ListView) {
    ListView->removeEventFilter(FFilter.get());
    ListView->viewport()->removeEventFilter(FFilter.get());
  }
}

void TExplorerManager::SetForm(QWidget* AForm) {
  if (Form) Form->removeEventFilter(FFilter.get());
  Form = AForm;
  if (Form) Form->installEventFilter(FFilter.get());
}

// The click looks up the manager of CurrentNode when it happens, so the button follows the
// selection without being connected anew. The connection to a former button is cut first.
void TExplorerManager::SetEditButton(QPushButton* Button) {
  for (auto& c : FFormConnections) QObject::disconnect(c);
  FFormConnections.clear();
  EditButton = Button;
  if (!Button) return;
  FFormConnections.push_back(QObject::connect(Button, &QPushButton::clicked, Button, [this] {
    if (TNodeManager* m = NodeManagerOf(CurrentNode)) m->OnEdit(this);
  }));
}

// The pointer is used as a map key and is not read, so callers may ask with a node or row that has
// just been deleted. Null comes back for an erased entry as well as for one added without a
// manager, and most callers take it as a reason to stop.
TNodeManager* TExplorerManager::NodeManagerOf(const QTreeWidgetItem* NodeOrItem) const {
  if (!NodeOrItem) return nullptr;
  if (auto it = FNodeManagers.find(NodeOrItem); it != FNodeManagers.end()) return it->second;
  if (auto it = FItemManagers.find(NodeOrItem); it != FItemManagers.end()) return it->second;
  return nullptr;
}

// The subscriber is freed from the event loop and not at once, so code of it still running further
// up the call stack can finish first. The flag keeps it to one queued sweep: three subscribers
// retired in one handler are freed together by one call.
void TExplorerManager::RetireSubscriber(std::unique_ptr<TFlashElementStateSubscriber> Subscriber) {
  FRetiredSubscribers.push_back(std::move(Subscriber));
  if (FRetiredSweepPending) return;
  FRetiredSweepPending = true;
  // Queued on the filter, so the sweep is dropped with the explorer.
  QMetaObject::invokeMethod(
      FFilter.get(),
      [this] {
        FRetiredSweepPending = false;
        FRetiredSubscribers.clear();
      },
      Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Nodes and items

QTreeWidgetItem* TExplorerManager::AddNode(QTreeWidgetItem* Parent, TCustomFlashObject* Object,
                                           TNodeManager* Manager, bool AddFirst) {
  // On null nothing has been registered, and the manager stays with the caller. TreeViewChange
  // holds Suspended during OnNodeFocus, so no tree nodes can be added from there.
  if (Suspended || !TreeView) return nullptr;
  auto* node = new QTreeWidgetItem();
  if (Parent) {
    if (AddFirst)
      Parent->insertChild(0, node);
    else
      Parent->addChild(node);
  } else if (AddFirst) {
    TreeView->insertTopLevelItem(0, node);
  } else {
    TreeView->addTopLevelItem(node);
  }
  // A new node shows the expand sign before anyone knows whether it has children; TreeNodeExpand
  // settles that once the node has been asked.
  node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  // From here the explorer owns the manager and deletes it with the node. It is registered before
  // UpdateNode so that signals raised by the update already find it.
  FNodeManagers[node] = Manager;
  if (Manager) {
    Manager->Node = node;
    Manager->SetExplorerObject(Object);
    Manager->ExplorerManager = this;
    Manager->UpdateNode();
  }
  // Adding to a closed parent opens it, except while TreeViewExpanding is filling a node. The
  // parent has a child by now, so the expansion this sets off does not fill it a second time.
  if (!Expanding && Parent && !Parent->isExpanded()) ExpandNode(Parent);
  return node;
}

QTreeWidgetItem* TExplorerManager::AddItem(TCustomFlashObject* Object, TNodeManager* Manager) {
  // Suspended is not checked here, unlike in AddNode, so a manager can add its rows from
  // OnNodeFocus while TreeViewChange holds the flag.
  if (!ListView) return nullptr;
  QTreeWidgetItem* item = nullptr;
  if (TPendingItems* pending = PendingItemsOf(this)) {
    item = new TExplorerListItem();
    pending->Items.push_back(item);
  } else {
    item = new TExplorerListItem(ListView);
  }
  // Rows of an open batch are registered too, so NodeManagerOf finds their managers before the
  // rows are in the list.
  FItemManagers[item] = Manager;
  if (Manager) {
    Manager->Item = item;
    Manager->SetExplorerObject(Object);
    Manager->ExplorerManager = this;
    Manager->UpdateItem();
  }
  return item;
}

// The first batch of an explorer creates its entry, and that entry is what sends AddItem's rows
// off the list. A null explorer opens nothing.
TExplorerItemBatch::TExplorerItemBatch(TExplorerManager* Explorer) : FExplorer(Explorer) {
  if (FExplorer) ++PendingItems()[FExplorer].Depth;
}

TExplorerItemBatch::~TExplorerItemBatch() {
  auto it = PendingItems().find(FExplorer);
  // With two nested batches the inner end takes Depth from 2 to 1 and keeps the rows; the outer
  // end takes it to 0 and goes on. No entry means the explorer was destroyed meanwhile or was
  // null.
  if (it == PendingItems().end() || --it->second.Depth > 0) return;
  QList<QTreeWidgetItem*> items(it->second.Items.begin(), it->second.Items.end());
  // The entry is erased before the rows join the list, so a row added in response to that goes
  // straight into the list and not into a batch that has ended.
  PendingItems().erase(it);
  if (FExplorer->ListView) FExplorer->ListView->addTopLevelItems(items);
}

void TExplorerManager::DeleteNodeManagerOf(QTreeWidgetItem* NodeOrItem,
                                           std::map<const QTreeWidgetItem*, TNodeManager*>& Owner) {
  auto it = Owner.find(NodeOrItem);
  if (it == Owner.end()) return;
  TNodeManager* manager = it->second;
  // Erased before the delete, so while the manager's destructor runs NodeManagerOf no longer finds
  // it, and a nested call for the same node cannot delete it twice.
  Owner.erase(it);
  delete manager;
}

// Deletes the subtree from the leaves up, because each node's manager has to be freed through the
// map; deleting the tree item alone would leave the managers of its children behind.
void TExplorerManager::DeleteNode(QTreeWidgetItem* Node) {
  if (!Node) return;
  while (Node->childCount() > 0) DeleteNode(Node->child(Node->childCount() - 1));
  const bool wasCurrent = Node == CurrentNode;
  DeleteNodeManagerOf(Node, FNodeManagers);
  if (wasCurrent) {
    CurrentNode = nullptr;
    // The entries and buttons of the node's popup lead to the freed manager.
    ClearPopup(TreePopup);
    ClearToolbarItems(false);
  }
  {
    // When the current node is deleted the tree picks another one by itself; the flag keeps that
    // from counting as a selection. The old value is put back, not false, since the call may come
    // from code that has already set it.
    const bool was = FChangingSelection;
    FChangingSelection = true;
    delete Node;
    FChangingSelection = was;
  }
  // Once the last top-level node has gone, the owner is told first and the list is emptied after
  // that.
  if (TreeView && TreeView->topLevelItemCount() == 0) {
    if (OnLastNodeDeleted) OnLastNodeDeleted(this);
    ClearListView();
  }
}

void TExplorerManager::DeleteItem(QTreeWidgetItem* Item) {
  if (!Item) return;
  const bool wasCurrent = Item == CurrentItem;
  DeleteNodeManagerOf(Item, FItemManagers);
  if (wasCurrent) {
    CurrentItem = nullptr;
    ClearPopup(ListPopup);
    ClearToolbarItems(true);
  }
  // A row still waiting in a batch is taken out of it, or the batch's end would hand a freed row
  // to the list.
  if (TPendingItems* pending = PendingItemsOf(this))
    pending->Items.erase(std::remove(pending->Items.begin(), pending->Items.end(), Item), pending->Items.end());
  const bool was = FChangingSelection;
  FChangingSelection = true;
  delete Item;
  FChangingSelection = was;
}

void TExplorerManager::ClearChildren(QTreeWidgetItem* Node) {
  if (!Node) return;
  while (Node->childCount() > 0) DeleteNode(Node->child(0));
}

void TExplorerManager::FreeTreeManagers() {
  // The map is moved aside first, so a manager's destructor that calls back finds nothing
  // registered and cannot disturb the loop. The clear is needed because a moved-from map is not
  // guaranteed to be empty.
  auto managers = std::move(FNodeManagers);
  FNodeManagers.clear();
  for (auto& [node, manager] : managers) delete manager;
}

void TExplorerManager::FreeListManagers() {
  auto managers = std::move(FItemManagers);
  FItemManagers.clear();
  for (auto& [item, manager] : managers) delete manager;
}

void TExplorerManager::ClearTreeView() {
  // The managers go before the tree items, so their destructors run while the nodes still exist.
  FreeTreeManagers();
  CurrentNode = nullptr;
  if (TreeView) {
    const bool was = FChangingSelection;
    FChangingSelection = true;
    TreeView->setUpdatesEnabled(false);
    TreeView->clear();
    TreeView->setUpdatesEnabled(true);
    FChangingSelection = was;
  }
  ClearPopup(TreePopup);
}

void TExplorerManager::ClearListView() {
  FreeListManagers();
  // Items of an open batch were never handed to the list.
  if (TPendingItems* pending = PendingItemsOf(this)) {
    for (QTreeWidgetItem* item : pending->Items) delete item;
    // Depth is left alone: the batch stays open, and rows added after the clearing are collected
    // for its end as before.
    pending->Items.clear();
  }
  if (ListView) {
    // Without the block, emptying the list could raise currentItemChanged for rows whose managers
    // have just been freed.
    const QSignalBlocker block(ListView);
    ListView->clear();
  }
  ClearPopup(ListPopup);
  CurrentItem = nullptr;
}

void TExplorerManager::ClearListViewColumns() {
  if (!ListView) return;
  ListView->setColumnCount(0);
  ListView->setHeaderLabels({});
}

void TExplorerManager::RefreshNode(QTreeWidgetItem* Node) {
  if (TNodeManager* m = NodeManagerOf(Node)) m->OnRefresh();
}

void TExplorerManager::ExpandNode(QTreeWidgetItem* Node) {
  if (!Node || !TreeView) return;
  if (Node->isExpanded()) {
    // Already open: a node never asked yet is still filled.
    if (Node->childCount() == 0) {
      bool allow = true;
      TreeViewExpanding(Node, allow);
      if (allow) TreeViewExpanded(Node);
    }
    return;
  }
  // Opening the node raises itemExpanded, and the handler set up in SetTreeView does the filling.
  // A node already open raises no such signal, which is why the branch above makes the two calls
  // itself.
  Node->setExpanded(true);
}

// Goes through currentItemChanged like a click, so the manager of the node being left can refuse
// and the selection may stay where it was.
void TExplorerManager::SelectNode(QTreeWidgetItem* Node) {
  if (TreeView) TreeView->setCurrentItem(Node);
}

// ---------------------------------------------------------------------------
// Tree selection

void TExplorerManager::TreeViewChanging(QTreeWidgetItem* Node, bool& Allow) {
  if (ListView) {
    QPalette p = ListView->palette();
    p.setColor(QPalette::Highlight, QColor(0x00, 0x00, 0x80));
    ListView->setPalette(p);
  }
  // With at most one node there is nothing to move to: no widths are saved and the manager is not
  // asked, so Allow keeps the caller's value.
  if (CountNodes(TreeView) <= 1) return;
  TNodeManager* manager = NodeManagerOf(Node);
  if (!manager) return;
  ColumnStorage = true;
  // The widths are stored under the manager's class name, so nodes with the same class of manager
  // share them. A failed save is logged and does not hold up the selection.
  try {
    ColumnSizes(manager->ClassName(), true);
  } catch (...) {
    // The columns keep their widths unsaved.
    LogCaughtException("Saving the column widths of " + manager->ClassName());
    ColumnStorage = false;
  }
  Allow = manager->AllowDefocus();
}

void TExplorerManager::TreeViewChange(QObject*, QTreeWidgetItem* Node) {
  QWidget* parent = TreeView ? TreeView->parentWidget() : nullptr;
  // Read before the parent is disabled, because that takes the focus from the tree; the restore
  // step gives it back.
  const bool hadFocus = TreeView && TreeView->hasFocus();
  if (parent) parent->setEnabled(false);
  const bool wasSuspended = Suspended;
  if (ListView) ListView->setUpdatesEnabled(false);
  Suspended = true;
  TamgSkerry* amg = amgSkerry();
  if (amg) amg->AddHourGlass();
  const bool wasInChange = FInSelectionChange;
  FInSelectionChange = true;
  // Runs on each way out, including the early returns below and exceptions. Suspended and
  // FInSelectionChange go back to their earlier values so that a nested selection change does not
  // switch them off for the outer one.
  TFinally restore{[&] {
    FInSelectionChange = wasInChange;
    if (ListView) ListView->setUpdatesEnabled(true);
    Suspended = wasSuspended;
    if (amg) amg->RemoveHourGlass();
    if (parent) parent->setEnabled(true);
    if (hadFocus && TreeView) TreeView->setFocus();
  }};

  ClearPopup(TreePopup);
  if (ListView) ListView->sortByColumn(0, Qt::AscendingOrder);
  ClearListView();
  ClearListViewColumns();

  TNodeManager* manager = NodeManagerOf(Node);
  // With no manager to show, the list is left empty and CurrentNode unchanged.
  if (!TreeView || TreeView->topLevelItemCount() == 0 || !manager) return;
  if (TNodeManager* current = NodeManagerOf(CurrentNode)) NodeManagerChange(current, false);

  if (ListView) {
    const int count = static_cast<int>(manager->ListViewHeaderInfo.size());
    ListView->setColumnCount(count);
    QTreeWidgetItem* header = ListView->headerItem();
    for (int i = 0; i < count; ++i) {
      std::string caption = manager->ListViewHeaderInfo[static_cast<size_t>(i)].Caption;
      // "&Size" gives the right-aligned caption "Size", and the rows then sort that column by
      // number; a caption without the mark is aligned left and sorts as text.
      const bool right = !caption.empty() && caption[0] == '&';
      if (right) caption = caption.substr(1, 255);
      header->setText(i, QString::fromStdString(caption));
      header->setTextAlignment(i, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
      ListView->setColumnWidth(i, manager->ListViewHeaderInfo[static_cast<size_t>(i)].Width);
    }
    // The sort column is kept from node to node and cut to the columns there are: column 4 on a
    // node with 3 columns puts the indicator on column 2, the last one.
    if (count > 0) ListView->header()->setSortIndicator(SortColumn < count ? SortColumn : count - 1, Qt::AscendingOrder);
  }

  if (parent) parent->setUpdatesEnabled(false);
  {
    // The inner scope ends the frozen painting right after the manager has filled the list, before
    // the popup and buttons are rebuilt.
    TFinally redraw{[&] {
      if (parent) {
        parent->setUpdatesEnabled(true);
        parent->update();
      }
    }};
    manager->OnNodeFocus();
  }

  // The manager may have gone with its node during the focus.
  manager = NodeManagerOf(Node);
  if (!manager) return;
  NodeManagerChange(manager, true);
  // The popup is filled before the toolbar is updated, because UpdateBrowserActions builds its
  // buttons by copying the popup's entries.
  FillPopup(manager, TreePopup);
  UpdateBrowserActions(false);
  SetHeading(manager->Heading);
  // CurrentNode moves last, so during OnNodeFocus it still names the node being left, whose
  // manager is told to hide only now. Choosing the same node again skips both steps.
  if (CurrentNode != Node) {
    if (TNodeManager* old = NodeManagerOf(CurrentNode)) old->OnHideNode(CurrentNode);
    CurrentNode = Node;
  }
}

// ---------------------------------------------------------------------------
// Expanding

void TExplorerManager::TreeViewExpanding(QTreeWidgetItem* Node, bool& Allow) {
  // Tells AddNode that children are arriving because their parent is being opened, so that it does
  // not try to open the parent itself.
  Expanding = true;
  TFinally done{[this] { Expanding = false; }};
  TNodeManager* manager = NodeManagerOf(Node);
  // A node that has children is not filled again. ExpandGuard stops a second filling of the same
  // node if the first one leads back here.
  if (!Allow || !Node || Node->childCount() > 0 || !manager || manager->ExpandGuard) return;
  manager->ExpandGuard = true;
  TFinally guard{[this, Node] {
    // Looked up again because the filling may have deleted the node and its manager; the flag is
    // then left alone.
    if (TNodeManager* m = NodeManagerOf(Node)) m->ExpandGuard = false;
  }};
  TreeNodeExpand(Node, Allow);
}

void TExplorerManager::TreeNodeExpand(QTreeWidgetItem* Node, bool& Allow) {
  TNodeManager* manager = NodeManagerOf(Node);
  if (!manager) return;
  // Children are sorted once when the node is filled, not once each as
  // they arrive (a project of many networks is one sort, not hundreds).
  const bool sorting = TreeView && TreeView->isSortingEnabled();
  if (sorting) TreeView->setSortingEnabled(false);
  TFinally resort{[this, sorting] {
    if (sorting && TreeView) TreeView->setSortingEnabled(true);
  }};
  manager->DeleteChildren();
  manager->OnNodeExpand(Allow);
  // If the manager was removed or replaced during the filling, the node itself may be gone, so it
  // is not touched any more.
  if (NodeManagerOf(Node) != manager) return;
  // An allowed expansion that brought no children takes the expand sign away, and TreeViewDblClick
  // then treats the node as a leaf. A refused one keeps the sign, so the user can try again.
  Node->setChildIndicatorPolicy(!Allow || Node->childCount() > 0 ? QTreeWidgetItem::ShowIndicator
                                                                 : QTreeWidgetItem::DontShowIndicator);
}

void TExplorerManager::TreeViewExpanded(QTreeWidgetItem* Node) {
  TNodeManager* manager = NodeManagerOf(Node);
  if (!manager) return;
  TamgSkerry* amg = amgSkerry();
  if (amg) amg->AddHourGlass();
  TFinally done{[amg] {
    if (amg) amg->RemoveHourGlass();
  }};
  manager->OnNodeExpanded();
}

// ---------------------------------------------------------------------------
// Other tree events

void TExplorerManager::TreeViewDblClick() {
  if (!TreeView) return;
  QTreeWidgetItem* node = TreeView->currentItem();
  TNodeManager* manager = NodeManagerOf(node);
  // A node with an expand sign or with children is left to the tree, which opens or closes it on a
  // double-click; what remains are nodes that were asked and had no children.
  if (!manager || node->childIndicatorPolicy() == QTreeWidgetItem::ShowIndicator || node->childCount() > 0) return;
  if (!manager->AllowEdit || !manager->GetDirectorClass()) return;
  manager->OpenEditDialog();
}

void TExplorerManager::TreeViewEnter() {
  ClearPopup(TreePopup);
  if (TNodeManager* m = TreeView ? NodeManagerOf(TreeView->currentItem()) : nullptr) FillPopup(m, TreePopup);
}

// Shared by the move and the drop, so both follow the same rule: the drag comes from this tree and
// is over a node other than the dragged one. The dragged node is the tree's current item, and its
// manager may still turn the answer to no.
bool TExplorerManager::NodeDragAccepted(QObject* Source, QTreeWidgetItem* Target) {
  QTreeWidgetItem* selected = TreeView ? TreeView->currentItem() : nullptr;
  bool accept = TreeView && Source == TreeView && Target && Target != selected;
  if (selected && accept)
    if (TNodeManager* m = NodeManagerOf(selected)) m->OnNodeDragOver(Target, accept);
  return accept;
}

void TExplorerManager::TreeViewDragOver(QObject* Source, int X, int Y, bool& Accept) {
  if (!TreeView) return;
  Accept = NodeDragAccepted(Source, TreeView->itemAt(X, Y));
  // Holding the drag near an edge scrolls one line at most every 100 ms.
  const int64_t now = TickCount();
  if (now - LastScrollTick <= 100) return;
  // In a viewport 400 high, Y from 0 to 15 scrolls up and Y above 384 scrolls down.
  const bool up = Y < 16, down = Y > TreeView->viewport()->height() - 16;
  if (!up && !down) return;
  // Scrolling works from the topmost visible node: its neighbour above or below is brought to the
  // top, which moves the view by one line. At the first or last node there is no neighbour and the
  // view stays.
  if (QTreeWidgetItem* top = TreeView->itemAt(0, 0)) {
    QTreeWidgetItem* next = up ? TreeView->itemAbove(top) : TreeView->itemBelow(top);
    if (next) TreeView->scrollToItem(next, QAbstractItemView::PositionAtTop);
  }
  LastScrollTick = now;
}

void TExplorerManager::TreeViewDragDrop(int X, int Y) {
  if (!TreeView) return;
  QTreeWidgetItem* target = TreeView->itemAt(X, Y);
  if (TNodeManager* m = NodeManagerOf(TreeView->currentItem())) m->OnNodeDragDrop(target);
}

QMimeData* TExplorerManager::NodeDragMimeData() const {
  auto* data = new QMimeData();
  data->setData(NodeDragMimeType, QByteArray::fromStdString(FDragToken));
  return data;
}

// Knows a drag by the token in its data and not by the widget it came from; null stands for a
// foreign drag, which NodeDragAccepted refuses.
QObject* TExplorerManager::DragSource(const QDropEvent* Event) const {
  const QMimeData* data = Event->mimeData();
  if (TreeView && data && data->hasFormat(NodeDragMimeType) &&
      data->data(NodeDragMimeType).toStdString() == FDragToken)
    return TreeView;
  return nullptr;
}

// Returning true keeps the event from the tree. A left press on a node arms a drag, a move far
// enough starts it, and enter, move and drop are answered here; presses and releases still reach
// the tree, so selecting works as usual.
bool TExplorerManager::TreeViewportEvent(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      FDragStart = mouse->position().toPoint();
      FDragArmed = mouse->button() == Qt::LeftButton && TreeView->itemAt(FDragStart);
      return false;
    }
    case QEvent::MouseButtonRelease:
      FDragArmed = false;
      return false;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(Event);
      if (!FDragArmed) return false;
      // The button was let go where no release was seen, so the drag is called off instead of
      // starting with no button held.
      if (!(mouse->buttons() & Qt::LeftButton)) {
        FDragArmed = false;
        return false;
      }
      // Until the drag starts the move is ours, so the tree does not carry
      // its selection along under the mouse.
      if ((mouse->position().toPoint() - FDragStart).manhattanLength() < QApplication::startDragDistance())
        return true;
      // exec runs until the drag is over, so the state is reset before it; otherwise moves that
      // arrive afterwards could start a second drag.
      FDragArmed = false;
      if (!TreeView->currentItem()) return true;
      auto* drag = new QDrag(TreeView);
      drag->setMimeData(NodeDragMimeData());
      drag->exec(Qt::MoveAction);
      return true;
    }
    case QEvent::DragEnter: {
      // Only a node of this tree is taken; anything else never gets a move
      // or a drop.
      auto* drag = static_cast<QDragEnterEvent*>(Event);
      if (DragSource(drag) == TreeView) {
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(Event);
      const QPoint at = drag->position().toPoint();
      bool accept = false;
      TreeViewDragOver(DragSource(drag), at.x(), at.y(), accept);
      if (accept) {
        drag->setDropAction(Qt::MoveAction);
        drag->accept();
      } else {
        drag->ignore();
      }
      return true;
    }
    case QEvent::Drop: {
      // The drop is asked once more where it lands: a node manager only
      // ever sees a drop it would have accepted there.
      auto* drop = static_cast<QDropEvent*>(Event);
      const QPoint at = drop->position().toPoint();
      if (NodeDragAccepted(DragSource(drop), TreeView->itemAt(at))) {
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        TreeViewDragDrop(at.x(), at.y());
      } else {
        drop->ignore();
      }
      return true;
    }
    // The tree was not shown the enter and move events, so the matching leave is kept from it too.
    case QEvent::DragLeave:
      return true;
    default:
      return false;
  }
}

void TExplorerManager::OnContextPopup(const QPoint& MousePos, bool& Handled) {
  if (!TreeView) return;
  // A right click selects the node under the mouse first. The manager of the old node may refuse
  // that, so the menu below is filled for whichever node is current afterwards, not for the one
  // clicked.
  if (QTreeWidgetItem* under = TreeView->itemAt(MousePos)) SelectNode(under);
  if (TNodeManager* m = NodeManagerOf(TreeView->currentItem())) {
    FillPopup(m, TreePopup);
    Handled = false;
  }
}

// ---------------------------------------------------------------------------
// List events

void TExplorerManager::ListViewChange(QTreeWidgetItem* Item) {
  if (Form) Form->setUpdatesEnabled(false);
  TFinally thaw{[this] {
    if (Form) Form->setUpdatesEnabled(true);
  }};
  ClearPopup(ListPopup);
  TNodeManager* manager = NodeManagerOf(Item);
  // A change to no row, or to one without a manager, stops here with the popup already emptied,
  // and CurrentItem keeps its value.
  if (!Item || Item == CurrentItem || !manager) return;
  if (TNodeManager* old = NodeManagerOf(CurrentItem)) NodeManagerChange(old, false);
  NodeManagerChange(manager, true);
  FillPopup(manager, ListPopup);
  UpdateBrowserActions(true);
  CurrentItem = Item;
  // Called last, when the buttons, the popup and CurrentItem already belong to the new row.
  manager->OnItemFocus();
}

void TExplorerManager::ListViewEnter() {
  if (!ListView) return;
  TNodeManager* m = NodeManagerOf(ListView->currentItem());
  if (!m) return;
  m->SetItemFocus();
  ClearPopup(ListPopup);
  FillPopup(m, ListPopup);
}

void TExplorerManager::ListViewDblClick(QObject*) {
  // Keeps a second double-click from opening another dialog while the first is still being
  // handled, as the events of an open dialog can lead back here.
  if (ListBusy || !ListView) return;
  ListBusy = true;
  TFinally done{[this] { ListBusy = false; }};
  TNodeManager* m = NodeManagerOf(ListView->currentItem());
  if (!m) return;
  m->OnBeforeShowForm(this);
  // OnBeforeShowForm may rebuild the list. The manager is used again only if the current row still
  // has it; otherwise the pointer may be stale and nothing is opened.
  if (NodeManagerOf(ListView->currentItem()) == m) ListItemShowForm(m);
}

void TExplorerManager::ListViewMouseDown(const QPoint& Pos) {
  // A click below the rows selects the last row; a click on a row, or in an empty list, is left to
  // the list.
  if (!ListView || ListView->topLevelItemCount() == 0 || ListView->itemAt(Pos)) return;
  QTreeWidgetItem* last = ListView->topLevelItem(ListView->topLevelItemCount() - 1);
  ListView->setCurrentItem(last);
  last->setSelected(true);
}

void TExplorerManager::OnExplorerFormResize() {
  if (!SecondPanel || !SecondPanel->isVisible() || !TreeView) return;
  TNodeManager* m = NodeManagerOf(TreeView->currentItem());
  if (!m || !ListView) return;
  QWidget* parent = ListView->parentWidget();
  QWidget* grand = parent ? parent->parentWidget() : nullptr;
  if (!grand) return;
  // A share of 40 percent in a grandparent 570 high gives 0.40 * (570 - 70) = 200.
  const int height = static_cast<int>(std::lround(m->SecondPanelHeightPercentage / 100.0 * (grand->height() - 70)));
  SecondPanel->resize(SecondPanel->width(), height);
}

// ---------------------------------------------------------------------------
// Editing

void TExplorerManager::ListItemShowForm(TNodeManager* Manager) {
  // The first rule that fits decides: no editing allowed ends it, then come managers that change
  // their object outside the usual dialog, then those with a director class, and OnModify takes
  // the rest.
  if (!Manager || !Manager->AllowEdit) return;
  if (Manager->NonManagedModification) {
    RenderNodeManagerNonManagedModification(Manager);
    return;
  }
  if (Manager->GetDirectorClass()) {
    Manager->OpenEditDialog();
    return;
  }
  Manager->OnModify(this);
}

void TExplorerManager::RenderNodeManagerNonManagedModification(TNodeManager* Manager) {
  if (!Manager) return;
  TClass cls = Manager->GetDirectorClass();
  if (!cls) {
    Manager->OnNoDirectorClass(this);
    return;
  }
  LockForm();
  // The form is unlocked on each way out, also when an exception other than EDirectorFailed passes
  // on to the caller.
  TFinally unlock{[this] { UnlockForm(); }};
  TamgSkerry* amg = amgSkerry();
  if (!amg) return;
  TCustomFlashObject* object = Manager->GetExplorerObject();
  // A server lost while the dialog's unit is read rebuilds the list, and the
  // row's manager with it: what the failure is logged with is taken first.
  const std::string managerClass = Manager->ClassName();
  try {
    // An object whose dialog is already open gets that dialog shown instead of a second one.
    if (amg->CheckForExistingDirectorShowing(object))
      amg->ShowExistingDirector(object);
    else
      amg->RenderNodeManagerNonManagedModification(object, cls);
  } catch (const EDirectorFailed&) {
    // The director told the user before it gave up.
    LogCaughtException("Opening the dialog of " + managerClass);
  }
}

// Selects the first row whose manager has this very object, compared by address. The manager is
// looked up again after the selection, since ListViewChange has run by then, so the result can be
// null though a row matched. Rows still in an open batch are not found.
TNodeManager* TExplorerManager::SelectListItemByFlashObject(TCustomFlashObject* Object) {
  if (!ListView || !Object) return nullptr;
  for (int i = 0; i < ListView->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = ListView->topLevelItem(i);
    TNodeManager* m = NodeManagerOf(item);
    if (!m || m->GetExplorerObject() != Object) continue;
    ListView->setCurrentItem(item);
    item->setSelected(true);
    return NodeManagerOf(item);
  }
  return nullptr;
}

// Searches the nodes that exist in the tree now, at all depths. An object below a node that was
// not expanded yet has no node, and the result is null.
QTreeWidgetItem* TExplorerManager::GetNodeByExplorerObject(TCustomFlashObject* Object) const {
  if (!TreeView || !Object) return nullptr;
  QTreeWidgetItemIterator it(TreeView);
  while (*it) {
    TNodeManager* m = NodeManagerOf(*it);
    if (m && m->GetExplorerObject() == Object) return *it;
    ++it;
  }
  return nullptr;
}

void TExplorerManager::SetHeading(const std::string& Text) {
  if (HeadingLabel) HeadingLabel->setText(QString::fromStdString(Text));
}

void TExplorerManager::SetSelectedItem(QTreeWidgetItem* Item) {
  CurrentItem = Item;
  // When the list has lost its selection, the popup and the buttons return to the manager of the
  // tree's current node.
  if (Item || !TreeView) return;
  TNodeManager* m = NodeManagerOf(TreeView->currentItem());
  if (!m) return;
  FillPopup(m, TreePopup);
  UpdateBrowserActions(false);
  SeTTBCustomItems(m, true);
}

void TExplorerManager::SortListView(int Column) {
  // Remembered so that TreeViewChange can put the sort indicator on the same column for the next
  // node.
  SortColumn = Column;
  if (ListView) ListView->sortItems(Column, Qt::AscendingOrder);
}

// ---------------------------------------------------------------------------
// Buttons and the context toolbar

void TExplorerManager::NodeManagerChange(TNodeManager* Manager, bool Enabled) {
  // A failure in the buttons is logged and goes no further, so it cannot break off the selection
  // change that called for it.
  try {
    SeTTBCustomItems(Manager, Enabled);
  } catch (...) {
    // The buttons keep their last state until the next change.
    LogCaughtException("Updating the context toolbar");
  }
}

void TExplorerManager::SetOneButton(QToolButton* Button, bool Enabled, const std::string& Caption,
                                    TNodeManager* Manager, void (TNodeManager::*Handler)(TObject*),
                                    const char* IdleCaption) {
  if (!Button) return;
  if (Button->isEnabled() != Enabled) Button->setEnabled(Enabled);
  // Drops the handler of the manager shown before; without this one click would run the handlers
  // of both.
  QObject::disconnect(Button, &QToolButton::clicked, nullptr, nullptr);
  if (!Enabled) {
    Button->setToolTip(QString());
    Button->setText(IdleCaption);
    return;
  }
  // A manager sits on a tree node or on a list row; whichever it has is the key by which the click
  // checks that it is still registered.
  QTreeWidgetItem* owner = Manager->Node ? Manager->Node : Manager->Item;
  QObject::connect(Button, &QToolButton::clicked, Button, [this, owner, Manager, Handler] {
    // The manager is reached through its node or item, so a button left
    // over from a freed manager does nothing.
    if (NodeManagerOf(owner) == Manager) (Manager->*Handler)(Manager);
  });
  Button->setToolTip(QString::fromStdString(Caption));
  Button->setText(QString::fromStdString(Caption));
}

void TExplorerManager::SeTTBCustomItems(TNodeManager* Manager, bool Enabled) {
  if (!Manager) return;
  SetOneButton(AddButton, Enabled && Manager->AllowInsert, Manager->InsertCaption, Manager, &TNodeManager::OnInsert,
               "Add");
  SetOneButton(PrintButton, Enabled && Manager->AllowPrint, Manager->PrintCaption, Manager, &TNodeManager::OnPrint,
               "Print");
  SetOneButton(DeleteButton, Enabled && Manager->AllowDelete, Manager->DeleteCaption, Manager,
               &TNodeManager::OnDelete, "Delete");
  // A button placed in a QToolBar is shown and hidden through the toolbar's action for it, as
  // hiding the widget itself does not last there. A button outside the toolbar has no such action
  // and is switched directly.
  auto visible = [this](QToolButton* b, bool v) {
    if (!b) return;
    if (BrowserToolbar)
      if (QAction* a = nullptr; (a = [&]() -> QAction* {
            for (QAction* x : BrowserToolbar->actions())
              if (BrowserToolbar->widgetForAction(x) == b) return x;
            return nullptr;
          }())) {
        a->setVisible(v);
        return;
      }
    b->setVisible(v);
  };
  visible(AddButton, Manager->ShowInsert);
  visible(PrintButton, Manager->ShowPrint);
  visible(DeleteButton, Manager->ShowDelete);
  // Done last because it rebuilds the copied entries and binds the Add button anew, replacing the
  // binding made above when the tree's current node has a manager.
  UpdateBrowserActions(true);
}

void TExplorerManager::ClearToolbarItems(bool ForList) {
  if (BrowserToolbar) {
    const QList<QAction*> actions = BrowserToolbar->actions();
    for (qsizetype i = actions.size(); i-- > 0;) {
      QAction* a = actions[i];
      if (a->property("tag").toInt() == FixedToolbarTag) continue;
      BrowserToolbar->removeAction(a);
      // Deleted later and not at once, because the toolbar may be rebuilt from the click of one of
      // these very actions.
      if (a->parent() == BrowserToolbar) a->deleteLater();
    }
  }
  if (AddButton) AddButton->setEnabled(false);
  // For the list the Delete button keeps its state, so the setting SeTTBCustomItems made for the
  // row outlives the rebuild that follows it.
  if (DeleteButton && !ForList) DeleteButton->setEnabled(false);
}

void TExplorerManager::UpdateBrowserActions(bool ForList) {
  if (!BrowserToolbar) return;
  ClearToolbarItems(ForList);
  auto copy = [this](QAction* source, bool withEnabled) {
    auto* a = new QAction(source->icon(), source->text(), BrowserToolbar);
    a->setToolTip(source->toolTip());
    a->setProperty("ImageIndex", source->property("ImageIndex"));
    if (withEnabled) a->setEnabled(source->isEnabled());
    // The button does what the entry does, also once the popup was refilled
    // and the entry is gone.
    if (TPopupClick click = PopupClickOf(source))
      QObject::connect(a, &QAction::triggered, a, [click] { click(nullptr); });
    BrowserToolbar->addAction(a);
  };
  // Separators, disconnecting, refreshing and entries with "Delete" in their text get no toolbar
  // button; they stay in the popup.
  auto excluded = [](QAction* a) {
    const QString text = a->text();
    return IsSeparatorCaption(a) || text == "&Disconnect" || text == ExplorerRefreshText || text.contains("Delete");
  };
  // For a list row the toolbar shows the tree popup's entries that have an image, followed by the
  // entries of the row's own popup. For a tree node just the tree popup is copied.
  if (ForList) {
    if (TreePopup)
      for (QAction* a : TreePopup->actions())
        if (!excluded(a) && HasImage(a)) copy(a, true);
    // ClearToolbarItems has just disabled the Add button. Here it is bound to the manager of the
    // tree's current node, so with a row selected it still inserts under the node.
    if (TreeView)
      if (TNodeManager* m = NodeManagerOf(TreeView->currentItem()))
        SetOneButton(AddButton, m->AllowInsert, m->InsertCaption, m, &TNodeManager::OnInsert, "Add");
  }
  if (QMenu* popup = ForList ? ListPopup : TreePopup)
    for (QAction* a : popup->actions())
      if (!excluded(a)) copy(a, false);
}

QAction* TExplorerManager::ToolbarButtonByCaption(const std::string& Caption) const {
  if (!BrowserToolbar) return nullptr;
  const QString wanted = QString::fromStdString(Caption);
  for (QAction* a : BrowserToolbar->actions()) {
    QString text = a->text();
    // The toolbar's own buttons carry their caption on the button.
    if (a->property("tag").toInt() == FixedToolbarTag)
      if (auto* button = qobject_cast<QToolButton*>(BrowserToolbar->widgetForAction(a))) text = button->text();
    if (text == wanted) return a;
  }
  return nullptr;
}

void TExplorerManager::SetListViewVisibility(bool Visible) {
  if (ListView) ListView->setVisible(Visible);
  if (BrowserToolbar) BrowserToolbar->setVisible(Visible);
  if (HeadingLabel) HeadingLabel->setVisible(Visible);
  // Gives the splitter's first part no height and the second the whole. Making the list visible
  // again does not put the old sizes back.
  if (SecondPanel && !Visible && Splitter) Splitter->setSizes({0, Splitter->height()});
}

void TExplorerManager::LockForm() {
  if (Form) TQVAVCLFunctions().LockFormByControls(Form);
}

void TExplorerManager::UnlockForm() {
  if (Form) TQVAVCLFunctions().UnLockFormByControls(Form);
}

// ---------------------------------------------------------------------------
// Column widths

std::string TExplorerManager::ColumnSettingsFile() { return UserFile("Columns.ini"); }

void LoadListColumnWidths(QTreeWidget* List, const std::string& Section) {
  if (!List) return;
  const std::string file = TExplorerManager::ColumnSettingsFile();
  for (int i = 0; i < List->columnCount(); ++i) {
    const std::string value = ReadIniString(file, Section, "col" + std::to_string(i), std::string());
    if (value.empty()) continue;
    try {
      size_t used = 0;
      const int width = std::stoi(value, &used);
      // The whole text has to be a number: "120" is taken, while "120px" stops after 3 of 5
      // characters and is ignored, as is "-5". Text that does not start with a number, or is too
      // large for an int, throws and is logged for that column alone.
      if (used == value.size() && width >= 0) List->setColumnWidth(i, width);
    } catch (const std::exception&) {
      // An unreadable width leaves the column as it is.
      LogCaughtException("Reading the width of column " + std::to_string(i) + " of " + Section);
    }
  }
}

// A negative Column saves the widths of all columns; Column 2 writes just "col2", and WriteIniKeys
// leaves the other keys of the section as they are.
void SaveListColumnWidths(QTreeWidget* List, const std::string& Section, int Column) {
  if (!List) return;
  std::vector<std::pair<std::string, std::string>> keys;
  for (int i = 0; i < List->columnCount(); ++i)
    if (Column < 0 || i == Column) keys.emplace_back("col" + std::to_string(i), std::to_string(List->columnWidth(i)));
  WriteIniKeys(TExplorerManager::ColumnSettingsFile(), Section, keys);
}

void TExplorerManager::ColumnSizes(const std::string& Section, bool Save) {
  if (Save)
    SaveListColumnWidths(ListView, Section);
  else
    LoadListColumnWidths(ListView, Section);
}

void TExplorerManager::WriteColumnSettings() {
  if (!ListView || !TreeView) return;
  TNodeManager* m = NodeManagerOf(TreeView->currentItem());
  if (!m) return;
  try {
    ColumnSizes(m->ClassName(), true);
  } catch (...) {
    // The columns come back at their last saved widths.
    LogCaughtException("Saving the column widths of " + m->ClassName());
  }
}

void TExplorerManager::RenderSecondPanelDirector(TDialogDirector* Director) {
  if (!Director) return;
  // The parent and the mode are set before Direct runs. The form is embedded after it, since
  // EmbedDirectorForm needs the director's form to exist.
  Director->ParentControl = SecondPanel;
  Director->Mode = TDialogDirector::dmModeless;
  Director->Direct();
  EmbedDirectorForm(Director, SecondPanel);
  if (!SecondPanel || !Director->Form) return;
  // The panel shows the selected node's view alone: the view of a node
  // selected before, left shown beneath, would show through it (its heading
  // printed under this one's).
  for (QDialog* other : SecondPanel->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly))
    if (other != Director->Form) other->hide();
  Director->Form->raise();
}

// ---------------------------------------------------------------------------
// Popups and links

namespace {

// The click handler of a popup entry, kept on the entry (as its child) for
// the entry's copies.
class TPopupHandler : public QObject {
public:
  TPopupHandler(QAction* Entry, TPopupClick AClick) : QObject(Entry), Click(std::move(AClick)) {}
  TPopupClick Click;
  // Tells an entry that was given an owner from one that has none. An expired Owner blocks the
  // click just for the first kind; an empty weak pointer also counts as expired, so Owner alone
  // could not tell them apart.
  bool Owned = false;
  std::weak_ptr<void> Owner;
};

TPopupHandler* PopupHandlerOf(const QAction* Entry) {
  if (!Entry) return nullptr;
  // The handler class has no Q_OBJECT, so qobject_cast cannot be used to find it among the entry's
  // children.
  for (QObject* child : Entry->children())
    if (auto* h = dynamic_cast<TPopupHandler*>(child)) return h;
  return nullptr;
}

}  // namespace

void TExplorerManager::FillPopup(TNodeManager* Manager, QMenu* Popup) {
  if (!Manager || !Popup) return;
  // SetPopup adds the manager's entries; those with a click and no owner yet are then tied to the
  // manager's alive token. Entries that already have an owner keep it.
  Manager->SetPopup(Popup);
  for (QAction* a : Popup->actions())
    if (TPopupHandler* h = PopupHandlerOf(a); h && !h->Owned) {
      h->Owned = true;
      h->Owner = Manager->AliveToken();
    }
}

TPopupClick TExplorerManager::PopupClickOf(const QAction* Entry) {
  TPopupHandler* h = PopupHandlerOf(Entry);
  if (!h || !h->Click) return {};
  // The click, the flag and the token are copied into the result, so it still works after the
  // entry has been deleted. If the owning manager has gone by then, the click does nothing.
  return [Click = h->Click, Owned = h->Owned, Owner = h->Owner](TObject* Sender) {
    if (Owned && Owner.expired()) return;
    Click(Sender);
  };
}

QAction* TExplorerManager::AddPopupItem(QMenu* Popup, const std::string& Caption, bool Enabled,
                                        const QKeySequence& ShortCut, const std::string& Hint, int ImageIndex,
                                        TPopupClick OnClick) {
  if (!Popup || Caption.empty()) return nullptr;
  QAction* a = nullptr;
  if (Caption == "-") {
    // A separator with a text shows that text beside the line in some styles.
    a = Popup->addSeparator();
  } else {
    a = Popup->addAction(QString::fromStdString(Caption));
  }
  a->setEnabled(Enabled);
  a->setShortcut(ShortCut);
  a->setToolTip(QString::fromStdString(Hint));
  a->setStatusTip(QString::fromStdString(Hint));
  a->setProperty("ImageIndex", ImageIndex);
  if (!a->isSeparator()) a->setIcon(CommandIcon(QString::fromStdString(Caption)));
  if (OnClick) {
    // The handler is a child of the entry and goes with it, and as the context of the connection
    // it also ends the connection.
    auto* handler = new TPopupHandler(a, std::move(OnClick));
    QObject::connect(a, &QAction::triggered, handler, [handler] { handler->Click(nullptr); });
  }
  return a;
}

void TExplorerManager::ClearPopup(QMenu* Popup) {
  if (!Popup) return;
  const QList<QAction*> actions = Popup->actions();
  // An entry may be clearing its own menu from its click: it goes later.
  for (qsizetype i = actions.size(); i-- > 0;) {
    Popup->removeAction(actions[i]);
    // Entries that belong to someone else are taken out of the menu but not deleted.
    if (actions[i]->parent() == Popup) actions[i]->deleteLater();
  }
}

// Web links need a host, and mail links need the caller's permission. Other schemes, such as file
// links, are refused.
bool TExplorerManager::LinkMayOpen(const QUrl& Link, bool AllowMail) {
  if (!Link.isValid()) return false;
  const QString scheme = Link.scheme().toLower();
  if (scheme == "http" || scheme == "https") return !Link.host().isEmpty();
  return AllowMail && scheme == "mailto";
}

// Returns a reference to one function shared by all explorers, so it can be replaced; set to an
// empty function it opens nothing, as the click handler tests it first.
std::function<void(const QUrl&)>& TExplorerManager::LinkOpener() {
  static std::function<void(const QUrl&)> opener = [](const QUrl& Link) { QDesktopServices::openUrl(Link); };
  return opener;
}

void TExplorerManager::BindHTMLViewerLinks() {
  // Calling this again for the same viewer changes nothing, so one click is not handled twice. A
  // new viewer takes over the connection from the old one.
  if (!HTMLViewer || FLinkViewer == HTMLViewer) return;
  QObject::disconnect(FLinkConnection);
  FLinkViewer = HTMLViewer;
  // With both settings off the viewer follows no link by itself; it just reports the click, and
  // HandleHTMLViewerLinkClick decides what is opened.
  HTMLViewer->setOpenLinks(false);
  HTMLViewer->setOpenExternalLinks(false);
  FLinkConnection = QObject::connect(HTMLViewer, &QTextBrowser::anchorClicked, HTMLViewer,
                                     [this](const QUrl& Link) { HandleHTMLViewerLinkClick(Link); });
}

void TExplorerManager::HandleHTMLViewerLinkClick(const QUrl& Link) {
  // A page carries text from the server: only web and mail links leave it.
  if (!LinkMayOpen(Link)) return;
  if (LinkOpener()) LinkOpener()(Link);
}
