// The explorer of the main window: node managers owned by the tree and the
// list, expansion, destroy notices, column widths in "Columns.ini", the
// context toolbar, page links, dragging nodes in the tree, and the
// node-manager factories.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QVA_Dialogs.h"
#include "QVA_ExplorerItemBatch.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "QVA_Files.h"
#include "QVA_UserFiles.h"
#include "QVA_MainThread.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TExplorerManager.h"
#include "QVA_THTMLRenderer.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManager.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TRendererFactory.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmApplication.h"
#include "QVA_TnmKelvoUnit.h"
#include "ProjectWorkTestSupport.h"
#include "SuiteTestSupport.h"

namespace {

// Tally of the test managers alive: constructors below add one and destructors take one off. It
// hands out a reference, so a test can set it back to zero as well as read it. A manager that
// leaks leaves the tally above zero, and one freed twice pushes it below.
int& LiveManagers() {
  static int count = 0;
  return count;
}

// A node showing a site, with children it makes on expansion.
class TnmTestNode : public TnmBASE {
  QVA_CLASS(TnmTestNode, TnmBASE)
public:
  TnmTestNode() {
    ++LiveManagers();
    AddListViewHeaderInfo("Name", 120);
    // The ampersand is not part of the shown caption. The selection test expects this header to
    // read "Address" and to be aligned right, and SortListView is tested on this same column.
    AddListViewHeaderInfo("&Address", 60);
    Heading = "Test heading";
  }
  ~TnmTestNode() override { --LiveManagers(); }

  // Borrowed sites: the fixture that made them frees them, so this node must not.
  std::vector<TMarloSite*> Children;
  bool AllowExpand = true;
  // Lets a test tell whether a refresh reached this node, even when the text would have come out
  // the same.
  int Updates = 0;

  // Adds one plain TnmTestNode per site below this node, then reports AllowExpand. The new
  // managers have no Children of their own, so expansion goes one level deep unless a test fills
  // them in. Subclasses that inherit this also get plain TnmTestNode children, not children of
  // their own class.
  void OnNodeExpand(bool& Allow) override {
    for (TMarloSite* child : Children) ExplorerManager->AddNode(Node, child, new TnmTestNode(), false);
    Allow = AllowExpand;
  }
  void UpdateNode() override {
    // Counted before the checks below, so a call is recorded even when the object is gone and the
    // text stays as it was.
    ++Updates;
    auto* site = dynamic_cast<TMarloSite*>(GetExplorerObject());
    if (Node && site) Node->setText(0, QString::fromStdString(site->GetSiteName()));
  }
};

// Another class of node, for column widths kept per class.
class TnmOtherNode : public TnmTestNode {
  // The class needs a name of its own, because the column width test searches the settings file
  // for sections by class name.
  QVA_CLASS(TnmOtherNode, TnmTestNode)
};

// A node whose popup holds entries of every kind the toolbar filters.
class TnmPopupNode : public TnmTestNode {
  QVA_CLASS(TnmPopupNode, TnmTestNode)
public:
  // Adds to whatever the base class has put in the popup. The handlers do nothing, since the
  // toolbar test looks at which captions become buttons and never triggers one.
  void SetPopup(QMenu* Popup) override {
    TnmBASE::SetPopup(Popup);
    for (const char* caption : {"-", "&Disconnect", "Refresh", "Delete Project", "&Open Project"})
      TExplorerManager::AddPopupItem(Popup, caption, true, QKeySequence(), "hint", 0, [](TObject*) {});
    TExplorerManager::AddPopupItem(Popup, "No Picture", true, QKeySequence(), "", -1, [](TObject*) {});
  }
};

// Fails at the moment its director class is asked for, when the caller already holds a constructed
// manager. It derives from TnmBASE rather than TnmTestNode, so it has to keep the live count
// itself.
class TnmThrowingDirectorLookup : public TnmBASE {
  QVA_CLASS(TnmThrowingDirectorLookup, TnmBASE)
public:
  TnmThrowingDirectorLookup() { ++LiveManagers(); }
  ~TnmThrowingDirectorLookup() override { --LiveManagers(); }
  TClass GetDirectorClass() override { throw Exception("lookup failed"); }
};

// A node whose list shows its children's sites, one row each, filled in
// one batch as the units node fills its list.
class TnmListingNode : public TnmTestNode {
  QVA_CLASS(TnmListingNode, TnmTestNode)
public:
  void OnNodeFocus() override {
    TnmTestNode::OnNodeFocus();
    // The batch stays open until the end of this function, so the rows reach the list together
    // when it closes. It must be declared before the loop, or the rows would be added outside it.
    TExplorerItemBatch batch(ExplorerManager);
    for (TMarloSite* child : Children) ExplorerManager->AddItem(child, new TnmListedSite());
  }
  // A row: the site's name and its number.
  class TnmListedSite : public TNodeManager {
    QVA_CLASS(TnmListedSite, TNodeManager)
  public:
    // Derives straight from TNodeManager, so it counts itself; nothing is inherited from
    // TnmTestNode here.
    TnmListedSite() { ++LiveManagers(); }
    ~TnmListedSite() override { --LiveManagers(); }
    void UpdateItem() override {
      TNodeManager::UpdateItem();
      auto* site = dynamic_cast<TMarloSite*>(GetExplorerObject());
      // Both are needed: the row to write to and a site to read from. Without either, the row
      // keeps its present text.
      if (!Item || !site) return;
      Item->setText(0, QString::fromStdString(site->GetSiteName()));
      // Drops the five characters of "Site ", so "Site 0042" gives "0042". A name shorter than
      // five characters makes substr throw, so sites listed this way need names of that form.
      Item->setText(1, QString::fromStdString(site->GetSiteName().substr(5)));
    }
  };
};

// Gives each test a main form, an explorer and a workspace of its own, and checks at the end that
// no counted manager outlived them. Tests make model objects through Site and remove them early
// through FreeSite.
class Explorer : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    ProjectWorkApp();
    TMainThread::Instance().BindToCurrentThread();
    RegisterSkerryModules();
    RegisterUnitFamilies();
    qva = std::make_unique<TQVA>();
    // The application manager has to be in place before the director is built and before
    // amgSkerry() is asked for its workspace below.
    qva->ApplicationManager = std::make_unique<TamgSkerry>();
    director = std::make_unique<TddSkerry>();
    // This pointer and the two after it are borrowed from the director and the application
    // manager, and are good only until TearDown resets those.
    explorer = director->Explorer.get();
    form = director->MainForm();
    workspace = amgSkerry()->SitesWorkspace.get();
    // Starts each test from zero, so a leak in one test does not spoil the counts of the next.
    LiveManagers() = 0;
  }
  void TearDown() override {
    // The order matters. The director goes first and takes the explorer with it, while the sites
    // its nodes show still exist. The sites go next, while the application that holds their
    // workspace is still there. The live count is read last, when nothing should be left to hold a
    // manager.
    director.reset();
    for (TMarloSite* s : sites) s->Free();
    qva.reset();
    EXPECT_EQ(LiveManagers(), 0);
    TRegistryFolderTest::TearDown();
  }
  // Makes a named site in the workspace and notes it for TearDown. A test that wants it gone
  // sooner must use FreeSite, since calling Free directly would leave a stale pointer in the list
  // and free it a second time.
  TMarloSite* Site(const std::string& Name) {
    auto* s = NewFlash<TMarloSite>(workspace);
    s->SiteName->SetAsString(Name);
    sites.push_back(s);
    return s;
  }
  // Frees a site the test made, as the model would.
  void FreeSite(TMarloSite* Site) {
    // Taken off the list before it is freed, so TearDown does not free it again. The site must
    // have come from Site and still be listed; otherwise find returns end(), which erase may not
    // be given.
    sites.erase(std::find(sites.begin(), sites.end(), Site));
    Site->Free();
  }

  TScriptedDialogService dialogs;
  // Declared after dialogs because it refers to it; members are destroyed in reverse order, so the
  // scope ends while the service still exists.
  TDialogServiceScope scope{dialogs};
  std::unique_ptr<TQVA> qva;
  std::unique_ptr<TddSkerry> director;
  TExplorerManager* explorer = nullptr;
  TfrmSkerryMain* form = nullptr;
  TFlashWorkSpace* workspace = nullptr;
  std::vector<TMarloSite*> sites;
};

TEST_F(Explorer, ExpansionMakesChildrenAndReexpansionFreesTheOldSubtree) {
  auto* root = new TnmTestNode();
  root->Children = {Site("A"), Site("B")};
  QTreeWidgetItem* node = explorer->AddNode(nullptr, Site("Root"), root);
  ASSERT_NE(node, nullptr);
  // The caption is already there without any expansion or selection, so adding the node must have
  // run UpdateNode.
  EXPECT_EQ(node->text(0), "Root");
  EXPECT_EQ(LiveManagers(), 1);

  explorer->ExpandNode(node);
  ASSERT_EQ(node->childCount(), 2);
  EXPECT_EQ(LiveManagers(), 3);
  // Grandchildren, then a refresh: the whole old subtree goes, new children come.
  static_cast<TnmTestNode*>(explorer->NodeManagerOf(node->child(0)))->Children = {Site("A1")};
  explorer->ExpandNode(node->child(0));
  // One root, two children and one grandchild.
  EXPECT_EQ(LiveManagers(), 4);
  root->OnRefresh();
  EXPECT_EQ(node->childCount(), 2);
  // The refresh frees three managers, the two children and the grandchild, and makes two new
  // children: 4 - 3 + 2 = 3. Had the old subtree been kept alive, the count would be 6.
  EXPECT_EQ(LiveManagers(), 3);
}

TEST_F(Explorer, ANodeThatAddsNoChildLosesItsButtonAndARefusingOneKeepsIt) {
  auto* empty = new TnmTestNode();
  auto* refusing = new TnmTestNode();
  refusing->AllowExpand = false;
  QTreeWidgetItem* a = explorer->AddNode(nullptr, Site("Empty"), empty);
  QTreeWidgetItem* b = explorer->AddNode(nullptr, Site("Refusing"), refusing);
  // Neither node has children to add, so the two differ only in the answer they give. The first
  // allows the expansion and turns out empty, which takes its button away; the second refuses, so
  // it may be asked again later.
  explorer->ExpandNode(a);
  explorer->ExpandNode(b);
  EXPECT_EQ(a->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
  EXPECT_EQ(b->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
  EXPECT_FALSE(b->isExpanded());
}

TEST_F(Explorer, DestroyNoticesRemoveNodesAndTheLastNodeEmptiesTheList) {
  auto* root = new TnmTestNode();
  TMarloSite* rootSite = Site("Root");
  root->Children = {Site("A")};
  QTreeWidgetItem* node = explorer->AddNode(nullptr, rootSite, root);
  explorer->ExpandNode(node);
  int lastNodeDeleted = 0;
  explorer->SetOnLastNodeDeleted([&](TObject*) { ++lastNodeDeleted; });
  // This row shows a site of its own that stays alive, so only the loss of the last tree node can
  // clear it from the list.
  explorer->AddItem(Site("Item"), new TnmTestNode());
  ASSERT_EQ(form->lsvMain->topLevelItemCount(), 1);

  // Three managers are alive here: root, child and row. Freeing the root's site must remove all
  // three, although the child's site and the row's site still exist.
  FreeSite(rootSite);
  EXPECT_EQ(form->TreeView1->topLevelItemCount(), 0);
  EXPECT_EQ(lastNodeDeleted, 1);
  EXPECT_EQ(form->lsvMain->topLevelItemCount(), 0);
  EXPECT_EQ(LiveManagers(), 0);
}

// A node whose object is destroyed while the explorer is not listening (a
// selection change is rebuilding it) is skipped by the deferred refresh.
TEST_F(Explorer, AnObjectDestroyedWhileNoticesAreHeldIsNeverTouchedAgain) {
  auto* manager = new TnmTestNode();
  TMarloSite* site = Site("Root");
  QTreeWidgetItem* node = explorer->AddNode(nullptr, site, manager);
  // Stands in for the selection change: while it is set, the destroy notice does not remove the
  // node, so node and manager outlive their site.
  explorer->Suspended = true;
  FreeSite(site);
  explorer->Suspended = false;
  ASSERT_EQ(explorer->NodeManagerOf(node), manager);
  EXPECT_EQ(manager->GetExplorerObject(), nullptr);
  EXPECT_TRUE(manager->GetExplorerObjectGone());
  const int updates = manager->Updates;
  // The update arrives after the site has gone. It must stop before UpdateNode, which would
  // otherwise raise the counter noted just above.
  manager->HandleControlElementOnUpdate(nullptr);
  EXPECT_EQ(manager->Updates, updates);
  // The freed address serves merely as a search key. An entry left under it could later be matched
  // by a new object allocated at the same place.
  EXPECT_EQ(explorer->GetNodeByExplorerObject(site), nullptr);
}

TEST_F(Explorer, SelectingANodeBuildsColumnsHeadingAndEditEntry) {
  auto* manager = new TnmTestNode();
  // Set before the node is selected, since the popup checked at the end is expected to hold "Edit
  // Root", a caption made with the site's name.
  manager->AllowEdit = true;
  QTreeWidgetItem* node = explorer->AddNode(nullptr, Site("Root"), manager);
  explorer->SelectNode(node);
  EXPECT_EQ(explorer->CurrentNode, node);
  EXPECT_EQ(form->lblHeading->text(), "Test heading");
  ASSERT_EQ(form->lsvMain->columnCount(), 2);
  QTreeWidgetItem* header = form->lsvMain->headerItem();
  EXPECT_EQ(header->text(1), "Address");
  EXPECT_TRUE(header->textAlignment(1) & Qt::AlignRight);
  EXPECT_EQ(header->text(0), "Name");
  QStringList captions;
  // A separator carries no text: some styles would show it beside the line.
  for (QAction* a : form->PopupMenu2->actions()) captions << (a->isSeparator() ? "<separator>" + a->text() : a->text());
  EXPECT_EQ(captions, QStringList({"<separator>", "Edit Root"}));
}

TEST_F(Explorer, TheToolbarNeverShowsSeparatorsDisconnectRefreshOrDelete) {
  auto* manager = new TnmPopupNode();
  QTreeWidgetItem* node = explorer->AddNode(nullptr, Site("Root"), manager);
  explorer->SelectNode(node);
  for (bool forList : {false, true}) {
    // Emptied on each pass, so entries from the pass before are not added a second time.
    explorer->ListPopup->clear();
    manager->SetPopup(explorer->ListPopup);
    explorer->UpdateBrowserActions(forList);
    for (const char* never : {"-", "&Disconnect", "Refresh", "Delete Project"})
      EXPECT_EQ(explorer->ToolbarButtonByCaption(never), nullptr) << never << " for list " << forList;
    // Shows that the rebuild did fill the toolbar; without this, the null checks above would also
    // pass on an empty one.
    EXPECT_NE(explorer->ToolbarButtonByCaption("&Open Project"), nullptr);
  }
  // The toolbar's own buttons survive every rebuild.
  int fixed = 0;
  // The toolbar's own buttons carry the tag 99. Each match adds one, so a rebuild that lost or
  // doubled one of them would move the sum away from 4.
  for (QAction* a : form->tbContext->actions()) fixed += a->property("tag").toInt() == 99;
  EXPECT_EQ(fixed, 4);
}

TEST_F(Explorer, ColumnWidthsAreKeptPerClassOnceTheSelectionLeavesANodeOfSeveral) {
  // The user's copy, taken over from the one installed beside the program.
  const std::string file = TExplorerManager::ColumnSettingsFile();
  // Kept as the baseline, so the check below holds whatever widths the installed file contains.
  const std::string installed = ReadFile(file);
  QTreeWidgetItem* a = explorer->AddNode(nullptr, Site("A"), new TnmTestNode());
  explorer->SelectNode(a);
  // A tree of one node: nothing is written.
  explorer->SelectNode(a);
  EXPECT_EQ(ReadFile(file), installed);
  EXPECT_FALSE(explorer->ColumnStorage);

  QTreeWidgetItem* b = explorer->AddNode(nullptr, Site("B"), new TnmTestNode());
  QTreeWidgetItem* c = explorer->AddNode(nullptr, Site("C"), new TnmOtherNode());
  // Node A is still selected, so this changes a column of TnmTestNode. The width is written only
  // when the selection moves on to C, by which time the tree has three nodes.
  form->lsvMain->setColumnWidth(0, 77);
  explorer->SelectNode(c);
  EXPECT_TRUE(explorer->ColumnStorage);
  const std::string ini = ReadFile(TExplorerManager::ColumnSettingsFile());
  // The first column has the width just set, the second the 60 given in the constructor.
  EXPECT_NE(ini.find("[TnmTestNode]\r\ncol0=77\r\ncol1=60\r\n"), std::string::npos) << ini;
  // C has been selected but not yet left, so nothing is stored for its class.
  EXPECT_EQ(ini.find("TnmOtherNode"), std::string::npos);
  // Another node of the same class comes back with those widths.
  explorer->SelectNode(b);
  // B was never shown before, so 77 instead of the default 120 can only come from the widths
  // stored for its class.
  EXPECT_EQ(form->lsvMain->columnWidth(0), 77);
}

// Thousands of children and rows arrive whole and in order: the tree sorts
// a node's children once they are all there, the list takes a batch at once.
TEST_F(Explorer, ThousandsOfChildrenAndRowsArriveWholeAndInOrder) {
  constexpr int Count = 3000;
  auto* root = new TnmListingNode();
  // Made in reverse order, so only a sort puts the tree's nodes in order.
  for (int i = Count - 1; i >= 0; --i) {
    char name[16];
    // Padding to four digits makes text order agree with number order; unpadded, "Site 10" would
    // sort before "Site 2". The text takes 10 bytes with its terminator, well within the buffer.
    std::snprintf(name, sizeof name, "Site %04d", i);
    root->Children.push_back(Site(name));
  }
  QTreeWidgetItem* node = explorer->AddNode(nullptr, Site("Root"), root);
  explorer->ExpandNode(node);
  ASSERT_EQ(node->childCount(), Count);
  // Samples the nodes at 0, 997, 1994 and 2991, which is enough to show a misplaced order without
  // comparing all 3000.
  for (int i = 0; i < Count; i += 997) {
    char name[16];
    std::snprintf(name, sizeof name, "Site %04d", i);
    EXPECT_EQ(node->child(i)->text(0).toStdString(), name);
  }
  // Sorting has to be on once the bulk expansion is over, or nodes added later would stay where
  // they arrived.
  EXPECT_TRUE(form->TreeView1->isSortingEnabled());

  // Selecting the node gives it the focus, and its OnNodeFocus fills the list in one batch.
  explorer->SelectNode(node);
  QTreeWidget* list = form->lsvMain;
  ASSERT_EQ(list->topLevelItemCount(), Count);
  // In the order added; every row reaches the manager that filled it.
  for (int i = 0; i < Count; ++i) {
    QTreeWidgetItem* row = list->topLevelItem(i);
    auto* manager = explorer->NodeManagerOf(row);
    ASSERT_NE(manager, nullptr) << i;
    // The link has to hold both ways: the explorer finds the manager from the row, and the manager
    // points back to that same row.
    EXPECT_EQ(manager->Item, row);
    EXPECT_EQ(row->text(0).toStdString(), root->Children[static_cast<size_t>(i)]->GetSiteName());
  }
  // The right-aligned column sorts by number.
  explorer->SortListView(1);
  // The rows were added from 2999 down to 0000, so finding "0000" on top shows that the sort
  // really moved them.
  EXPECT_EQ(list->topLevelItem(0)->text(1), "0000");
  EXPECT_EQ(list->topLevelItem(Count - 1)->text(1), "2999");
  // One root, 3000 managers for the tree's children and 3000 for the rows: 6001 in all. Sorting
  // must neither free nor duplicate any.
  EXPECT_EQ(LiveManagers(), 1 + 2 * Count);
}

// A list emptied while a batch is open frees the rows it never showed.
TEST_F(Explorer, AListClearedDuringABatchFreesItsWaitingRows) {
  // Declared outside the block so that it can be compared after the batch has closed.
  QTreeWidgetItem* kept = nullptr;
  {
    TExplorerItemBatch batch(explorer);
    explorer->AddItem(Site("Site 1"), new TnmListingNode::TnmListedSite());
    explorer->AddItem(Site("Site 2"), new TnmListingNode::TnmListedSite());
    // Rows added during a batch wait outside the list, so clearing has to deal with them
    // separately from the rows on show.
    EXPECT_EQ(form->lsvMain->topLevelItemCount(), 0);
    explorer->ClearListView();
    EXPECT_EQ(LiveManagers(), 0);
    // The batch is still open after the clear and takes new rows. The item returned now must be
    // the very one that appears in the list when the batch closes.
    kept = explorer->AddItem(Site("Site 3"), new TnmListingNode::TnmListedSite());
  }
  ASSERT_EQ(form->lsvMain->topLevelItemCount(), 1);
  EXPECT_EQ(form->lsvMain->topLevelItem(0), kept);
}

TEST_F(Explorer, PageLinksOpenOnlyForWebAndMail) {
  std::vector<std::string> opened;
  auto saved = TExplorerManager::LinkOpener();
  // Replaces the opener with one that records links, so the test starts no browser or mail
  // program. The lambda refers to a local variable, so the saved opener must be put back before
  // the test returns.
  TExplorerManager::LinkOpener() = [&](const QUrl& Link) { opened.push_back(Link.toString().toStdString()); };
  for (const char* link : {"http://example.org/a", "https://example.org/", "mailto:someone@example.org",
                           "file:///etc/passwd", "javascript:alert(1)", "ftp://example.org/x", "relative/page.htm"})
    explorer->HandleHTMLViewerLinkClick(QUrl(link));
  TExplorerManager::LinkOpener() = saved;
  EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/a", "https://example.org/",
                                              "mailto:someone@example.org"}));
  // The ampersands that escaping itself brings in must not be escaped again, so the one in "R&D"
  // is replaced exactly once.
  EXPECT_EQ(HTMLEscape("<b>\"R&D\" 'x'</b>"), "&lt;b&gt;&quot;R&amp;D&quot; &#39;x&#39;&lt;/b&gt;");
}

class TTestPageRenderer : public THTMLRenderer {
  QVA_CLASS(TTestPageRenderer, THTMLRenderer)
public:
  // Mixes escaped text with real markup, so the viewer's plain text shows whether each was treated
  // as it should be: the escaped part comes back as typed and the link leaves only its caption.
  std::string GetHTML() override { return "<p>" + HTMLEscape("A & <B>") + " <a href=\"http://x.org\">x</a></p>"; }
};

TEST_F(Explorer, AnHTMLNodeShowsItsRenderersPage) {
  RendererFactory().RegisterRenderer("TestPageForExplorer", TTestPageRenderer::StaticClass());
  EXPECT_EQ(RendererFactory().GetRenderer("NoSuchPage"), nullptr);
  auto* manager = new TnmTestNode();
  manager->UseHTML = true;
  // Written in lower case although the renderer was registered in mixed case, so the lookup has to
  // ignore case.
  manager->RendererName = "testpageforexplorer";
  explorer->SelectNode(explorer->AddNode(nullptr, Site("Root"), manager));
  EXPECT_FALSE(form->pnlHTML->isHidden());
  EXPECT_EQ(form->HTMLViewer1->toPlainText(), "A & <B> x");
  // With openLinks off, the browser does not load a clicked link by itself.
  EXPECT_FALSE(form->HTMLViewer1->openLinks());
}

// A node that takes a dragged node on one node only, and records what it
// was asked and what it was given.
class TnmDragNode : public TnmTestNode {
  QVA_CLASS(TnmDragNode, TnmTestNode)
public:
  // Set this before dragging: while it is null, a null target would compare equal and be accepted.
  QTreeWidgetItem* Welcome = nullptr;
  std::vector<QTreeWidgetItem*> Asked;
  std::vector<QTreeWidgetItem*> Dropped;
  void OnNodeDragOver(QTreeWidgetItem* Target, bool& Accept) override {
    Asked.push_back(Target);
    // Written on every call, so the answer never depends on the value Accept came in with.
    Accept = Target == Welcome;
  }
  void OnNodeDragDrop(QTreeWidgetItem* Target) override { Dropped.push_back(Target); }
};

class ExplorerDrag : public Explorer {
protected:
  void SetUp() override {
    Explorer::SetUp();
    form->pnltreeside->show();
    form->resize(800, 600);
    form->show();
    // Lets the form be laid out, since the tests work out drag positions from the places where the
    // nodes are drawn.
    QApplication::processEvents();
    viewport = form->TreeView1->viewport();
  }
  void TearDown() override {
    // The base TearDown destroys the director and the form with it, so the form is hidden first.
    form->hide();
    Explorer::TearDown();
  }
  struct TDragResult {
    bool Entered = false;
    bool Moved = false;
    bool Dropped = false;
  };
  // A drag carrying Data enters the tree, moves to At and is let go there.
  TDragResult DragTo(const QMimeData* Data, const QPoint& At) {
    TDragResult r;
    QDragEnterEvent enter(At, Qt::MoveAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    r.Entered = enter.isAccepted();
    QDragMoveEvent move(At, Qt::MoveAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    r.Moved = move.isAccepted();
    QDropEvent drop(QPointF(At), Qt::MoveAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    r.Dropped = drop.isAccepted();
    return r;
  }
  // The point is in viewport coordinates, the same ones the events sent to the viewport use.
  QPoint Centre(QTreeWidgetItem* Node) const { return form->TreeView1->visualItemRect(Node).center(); }

  QWidget* viewport = nullptr;
};

TEST_F(ExplorerDrag, OnlyADropTheSelectedNodesManagerAcceptsReachesIt) {
  auto* dragged = new TnmDragNode();
  QTreeWidgetItem* source = explorer->AddNode(nullptr, Site("A source"), dragged);
  QTreeWidgetItem* welcome = explorer->AddNode(nullptr, Site("B welcome"), new TnmTestNode());
  QTreeWidgetItem* refused = explorer->AddNode(nullptr, Site("C refused"), new TnmTestNode());
  dragged->Welcome = welcome;
  explorer->SelectNode(source);
  QApplication::processEvents();
  const QPoint belowEveryNode(10, viewport->height() / 2);
  // Guards the "onto no node" case: if the three nodes reached down to mid-height, that case would
  // test a node instead.
  ASSERT_EQ(form->TreeView1->itemAt(belowEveryNode), nullptr);

  // No QDrag takes this data over here, so the test has to own it.
  std::unique_ptr<QMimeData> ours(explorer->NodeDragMimeData());
  TExplorerManager otherExplorer;
  std::unique_ptr<QMimeData> otherTree(otherExplorer.NodeDragMimeData());
  QMimeData text;
  // Uses the caption of the welcoming node, so a tree that went by text alone would wrongly take
  // it.
  text.setText("B welcome");
  struct Case {
    const char* Name;
    const QMimeData* Data;
    QPoint At;
    // Two answers, because they rest on different things: entering depends on where the data comes
    // from, while the move and the drop also depend on the node under the pointer.
    bool Entered, Accepted;
    std::vector<QTreeWidgetItem*> Asked;
  } cases[] = {
      {"onto the welcoming node", ours.get(), Centre(welcome), true, true, {welcome, welcome}},
      {"onto a refusing node", ours.get(), Centre(refused), true, false, {refused, refused}},
      {"onto itself", ours.get(), Centre(source), true, false, {}},
      {"onto no node", ours.get(), belowEveryNode, true, false, {}},
      {"from another tree", otherTree.get(), Centre(welcome), false, false, {}},
      {"not a node at all", &text, Centre(welcome), false, false, {}},
  };
  for (const Case& c : cases) {
    dragged->Asked.clear();
    dragged->Dropped.clear();
    const TDragResult r = DragTo(c.Data, c.At);
    EXPECT_EQ(r.Entered, c.Entered) << c.Name;
    EXPECT_EQ(r.Moved, c.Accepted) << c.Name;
    EXPECT_EQ(r.Dropped, c.Accepted) << c.Name;
    // Asked once on the move and once more where the drop lands.
    EXPECT_EQ(dragged->Asked, c.Asked) << c.Name;
    EXPECT_EQ(dragged->Dropped, c.Accepted ? std::vector<QTreeWidgetItem*>{welcome} : std::vector<QTreeWidgetItem*>{})
        << c.Name;
  }
  // The tree never rearranges itself: a node manager decides what a drop means.
  EXPECT_EQ(form->TreeView1->topLevelItemCount(), 3);
  EXPECT_EQ(welcome->childCount(), 0);
}

TEST_F(ExplorerDrag, HoldingADragAtAnEdgeScrollsOneLineAtMostEvery100ms) {
  // The names run from "Node 100" to "Node 159", all with three digits, so sorting keeps them in
  // the order they were made.
  for (int i = 0; i < 60; ++i) explorer->AddNode(nullptr, Site("Node " + std::to_string(100 + i)), new TnmTestNode());
  QTreeWidget* tree = form->TreeView1;
  explorer->SelectNode(tree->topLevelItem(0));
  QApplication::processEvents();
  ASSERT_GT(tree->verticalScrollBar()->maximum(), 0);
  std::unique_ptr<QMimeData> ours(explorer->NodeDragMimeData());
  // Index of the node at the viewport's top left corner: 0 before any scrolling, and one more for
  // each line scrolled down.
  auto topRow = [tree] { return tree->indexOfTopLevelItem(tree->itemAt(0, 0)); };
  auto holdAt = [&](int Y) {
    QDragMoveEvent move(QPoint(10, Y), Qt::MoveAction, ours.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
  };
  // Moves reach the tree only after it took the drag in.
  QDragEnterEvent enter(QPoint(10, viewport->height() / 2), Qt::MoveAction, ours.get(), Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  ASSERT_TRUE(enter.isAccepted());
  // Makes the last scroll look long past, so the next move may scroll at once and the test need
  // not wait.
  explorer->LastScrollTick = 0;
  holdAt(viewport->height() - 4);
  EXPECT_EQ(topRow(), 1);
  holdAt(viewport->height() - 4);  // within 100 ms of the last scroll
  EXPECT_EQ(topRow(), 1);
  explorer->LastScrollTick = 0;
  holdAt(viewport->height() - 4);
  EXPECT_EQ(topRow(), 2);
  // Cleared again so that only the position, and not the 100 ms limit, can be what stops the
  // scroll.
  explorer->LastScrollTick = 0;
  holdAt(viewport->height() / 2);  // away from the edges
  EXPECT_EQ(topRow(), 2);
  // The hold in the middle did not scroll, so the tick needs no clearing before this scroll back
  // up.
  holdAt(3);
  EXPECT_EQ(topRow(), 1);
  // Ends the drag the test began, so the tree is not left in the middle of one when the form is
  // torn down.
  QDragLeaveEvent leave;
  QApplication::sendEvent(viewport, &leave);
}

// ---------------------------------------------------------------------------

class NodeManagerFactories : public Explorer {};

TEST_F(NodeManagerFactories, UnitCodesAreFoundWithoutRegardToASCIICaseFirstRegistrationWinning) {
  TUnitNodeManagerFactory& units = UnitNodeManagerFactory();
  units.RegisterNodeManager("QPADM4", TnmInputUnit::StaticClass());
  // Registers another class under the same letters, so a factory that let the later entry win
  // would return TnmTestNode and fail the first two cases.
  units.RegisterNodeManager("qpadm4", TnmTestNode::StaticClass());
  units.RegisterNodeManager("\xC3\x84PAD", TnmTestNode::StaticClass());  // "ÄPAD"
  struct Case {
    const char* Code;
    TClass Expected;
  } cases[] = {{"qpadm4", TnmInputUnit::StaticClass()},
               {"QpAdM4", TnmInputUnit::StaticClass()},
               {"\xC3\x84PAD", TnmTestNode::StaticClass()},
               {"\xC3\xA4PAD", TnmKelvoUnit::StaticClass()},  // "äPAD": not ASCII, not the same
               {"NOSUCH", TnmKelvoUnit::StaticClass()}};
  for (const Case& c : cases) {
    // The caller owns the manager it gets. A code nobody registered still yields one, the general
    // TnmKelvoUnit, so the result can be used without a null check here.
    std::unique_ptr<TNodeManager> m(TUnitNodeManagers::GetNodeManager(c.Code));
    EXPECT_EQ(m->ClassType(), c.Expected) << c.Code;
  }
  LiveManagers() = 0;
  // Unlike the manager, a director has no general fallback: an unknown code gives null.
  EXPECT_EQ(TUnitNodeManagers::GetDirectorClass("NOSUCH"), nullptr);
  EXPECT_EQ(TUnitNodeManagers::GetDirector("NOSUCH"), nullptr);
}

TEST_F(NodeManagerFactories, AUnitWithoutADialogGetsMessage20036Or20045ForError) {
  TUnitNodeManagers::ShowUnitDialog("NOSUCHUNIT", nullptr);
  TUnitNodeManagers::ShowUnitDialog("error", nullptr);
  const auto shown = dialogs.ErrorDialogs();
  // Stops the test here if a dialog is missing, since the lines below index into the list.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].Number, 20036);
  EXPECT_EQ(shown[1].Number, 20045);
}

TEST_F(NodeManagerFactories, TheTemporaryManagerIsFreedWhenItsLookupFails) {
  UnitNodeManagerFactory().RegisterNodeManager("THROWS", TnmThrowingDirectorLookup::StaticClass());
  // Finding the director class takes a temporary manager. The exception leaves in the middle of
  // that, and the count of zero shows the manager was freed on the way out.
  EXPECT_THROW(TUnitNodeManagers::GetDirectorClass("THROWS"), Exception);
  EXPECT_EQ(LiveManagers(), 0);
}

TEST_F(NodeManagerFactories, ApplicationsWithAMeaningGetTheirOwnManager) {
  struct Case {
    int Number;
    TClass Expected;
  } cases[] = {{56, TnmApplicationLighting::StaticClass()},
               {57, TnmApplication::StaticClass()},
               {224, TnmApplicationTelephony::StaticClass()},
               {255, TnmApplicationUnused::StaticClass()},
               {0, TnmApplication::StaticClass()}};
  for (const Case& c : cases) {
    std::unique_ptr<TNodeManager> m(ApplicationNodeManagerFactory().GetNodeManager(c.Number));
    EXPECT_EQ(m->ClassType(), c.Expected) << c.Number;
  }
}

}  // namespace
