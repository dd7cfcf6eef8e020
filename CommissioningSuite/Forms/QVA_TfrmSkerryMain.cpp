/*
 * Builds the program's main window, with menus and toolbar above an explorer tree on the left and
 * a detail panel on the right, and keeps its layout in the registry between runs. The constructor
 * creates and names the widgets but connects no command to them, and finishes with RestoreState,
 * which needs the splitter and tree panel to exist. SaveState writes under the same key that
 * RestoreState reads, so their value names must agree. Closing requests are led through close(),
 * and Escape is swallowed before it can become one.
 */
#include "QVA_TfrmSkerryMain.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "QVA_Graphics.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_CommandIcons.h"
#include "QVA_Dialogs.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TRegistry.h"
#include "QVA_Named.h"

namespace {

// One caption serves three uses: with its "&" as the button's text, without it as the tooltip, so
// "&New" gives "New", and as the key by which CommandIcon picks the icon.
QToolButton* ToolButton(QToolBar* Bar, const char* Name, const char* Caption, const QKeySequence& Shortcut,
                        bool Enabled) {
  auto* button = Named(new QToolButton(Bar), Name);
  button->setText(Caption);
  button->setToolTip(QString(Caption).remove('&'));
  button->setIcon(CommandIcon(Caption));
  button->setShortcut(Shortcut);
  button->setEnabled(Enabled);
  Bar->addWidget(button);
  return button;
}

// Reads a number stored either as an integer or as text, since SaveState writes PrjMgrWidth as one
// and PrjMgrVisible as the other. A missing key or value gives Default without a log entry; text
// such as "abc" makes std::stoi throw, which is logged and gives Default as well.
int ReadIntOr(const std::string& Key, const char* Name, int Default) {
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKey(Key, false) && reg.ValueExists(Name)) {
      if (reg.GetDataType(Name) == rdInteger) return reg.ReadInteger(Name);
      return std::stoi(reg.ReadString(Name));
    }
  } catch (const std::exception&) {
    LogCaughtException(std::string("Reading the window setting ") + Name);
  }
  return Default;
}

}  // namespace

TfrmSkerryMain::TfrmSkerryMain(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmSkerryMain");
  setWindowTitle(SkerryProductName);
  setMinimumSize(700, 550);
  setSizeGripEnabled(true);
  // Replaces the dialog window type with that of an ordinary top-level window. Changing the flags
  // hides a widget that is already visible, so this belongs before the first show.
  setWindowFlags(Qt::Window);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  MenuToolbar = Named(new QMenuBar(this), "MenuToolbar");
  layout->setMenuBar(MenuToolbar);
  mnuFile = Named(MenuToolbar->addMenu("&File"), "mnuFile");
  // A null Shortcut leaves the item without one.
  auto fileItem = [this](const char* Name, const char* Caption, const char* Shortcut) {
    QAction* a = Named(mnuFile->addAction(Caption), Name);
    if (Shortcut) a->setShortcut(QKeySequence(Shortcut));
    return a;
  };
  tlbLoadLocalMarlo = fileItem("tlbLoadLocalMarlo", "Connect to &Local Project Repository", "Ctrl+L");
  mnuOpenSite = fileItem("mnuOpenSite", "Connect to a &Remote Project Repository...", "Ctrl+R");
  btnDisconnect = fileItem("btnDisconnect", "&Disconnect Project Repository", "Ctrl+D");
  mnuSites = Named(mnuFile->addMenu("Reopen Marlo Site"), "mnuSites");
  // A submenu appears in its parent through its menuAction, so it is that action which has to be
  // hidden, not the menu.
  mnuSites->menuAction()->setVisible(false);
  btnSetDefaultInterface = fileItem("btnSetDefaultInterface", "Set Default &Interface...", "Ctrl+I");
  mnuFile->addSeparator();
  itmOptions = fileItem("itmOptions", "&Preferences...", nullptr);
  mnuFile->addSeparator();
  tblRestoreProjects = fileItem("tblRestoreProjects", "R&estore Local Project Repository...", nullptr);
  tlbArchiveProjects = fileItem("tlbArchiveProjects", "&Backup Local Project Repository...", nullptr);
  mnuFile->addSeparator();
  FExit = fileItem("FExit", "E&xit", nullptr);
  mnuBrowserActions = Named(MenuToolbar->addMenu("&Projects"), "mnuBrowserActions");
  mnuBrowserActions->setEnabled(false);
  mnuHelp = Named(MenuToolbar->addMenu("&Help"), "mnuHelp");
  // These entries are added disabled, and the icon loop below passes over them for that reason.
  for (const char* inert : {"&Contents", "&Search for Help On...", "&How to Use Help", "&Tip of the Day", "&Whats New..."})
    mnuHelp->addAction(inert)->setEnabled(false);
  mnuHelp->addSeparator();
  mnuLaunchNorvane = Named(mnuHelp->addAction("Norvane website..."), "mnuLaunchNorvane");
  mnuLaunchDownload = Named(mnuHelp->addAction("Check for new version..."), "mnuLaunchDownload");
  mnuReportProblem = Named(mnuHelp->addAction("&Report a problem..."), "mnuReportProblem");
  mnuAbout = Named(mnuHelp->addAction("&About..."), "mnuAbout");
  // Has to run after both menus are filled, as it visits only the actions already there.
  // Separators, submenus and disabled entries get no icon.
  for (QMenu* menu : {mnuFile, mnuHelp})
    for (QAction* a : menu->actions())
      if (!a->isSeparator() && !a->menu() && a->isEnabled()) a->setIcon(CommandIcon(a->text()));
  PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
  PopupMenu2 = Named(new QMenu(this), "PopupMenu2");

  tbContext = Named(new QToolBar("Standard", this), "tbContext");
  btnShowHideTree = ToolButton(tbContext, "btnShowHideTree", "Show Project Manager", QKeySequence("Ctrl+N"), true);
  btnNew = ToolButton(tbContext, "btnNew", "&New", QKeySequence("Ctrl+N"), false);
  btnPrint = ToolButton(tbContext, "btnPrint", "&Print", QKeySequence("Ctrl+P"), false);
  CutButton = ToolButton(tbContext, "CutButton", "&Delete", QKeySequence("Ctrl+X"), false);
  // The toolbar's own buttons survive every rebuild of the node's buttons.
  for (QAction* a : tbContext->actions()) a->setProperty("tag", 99);
  layout->addWidget(tbContext);

  Splitter1 = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
  layout->addWidget(Splitter1, 1);

  // A widget created with a QSplitter as its parent becomes its next pane. pnltreeside must
  // therefore be created before pnlDetail to stand on the left, and RestoreState gives its sizes
  // in that order.
  pnltreeside = Named(new QWidget(Splitter1), "pnltreeside");
  auto* treeLayout = new QVBoxLayout(pnltreeside);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  ntbExplorer = Named(new QTabWidget(pnltreeside), "ntbExplorer");
  TreeView1 = Named(new QTreeWidget(), "TreeView1");
  TreeView1->setHeaderHidden(true);
  // With sorting on, the tree orders its items by their text, so the position at which an item is
  // inserted is not kept.
  TreeView1->setSortingEnabled(true);
  TreeView1->sortByColumn(0, Qt::AscendingOrder);
  ntbExplorer->addTab(TreeView1, "Kelvo Explorer");
  ntbExplorer->addTab(new QWidget(), "Templates");
  ntbExplorer->addTab(new QWidget(), "Archived Documents");
  ntbExplorer->addTab(new QWidget(), "Documentation");
  treeLayout->addWidget(ntbExplorer);
  // Hidden only until RestoreState, at the end of the constructor, decides whether it shows.
  pnltreeside->hide();

  pnlDetail = Named(new QWidget(Splitter1), "pnlDetail");
  auto* detailLayout = new QVBoxLayout(pnlDetail);
  auto* headingRow = new QHBoxLayout();
  lblHeading = Named(new QLabel(SkerryProductName, pnlDetail), "lblHeading");
  QFont headingFont = lblHeading->font();
  headingFont.setPointSize(headingFont.pointSize() + 6);
  headingFont.setBold(true);
  lblHeading->setFont(headingFont);
  btnEdit = Named(new QPushButton("Edit", pnlDetail), "btnEdit");
  btnEdit->hide();
  headingRow->addWidget(lblHeading, 1);
  headingRow->addWidget(btnEdit);
  detailLayout->addLayout(headingRow);

  Panel6 = Named(new QWidget(pnlDetail), "Panel6");
  // The page and the list share the whole panel: a node's page is raised
  // over the list, never stacked above it.
  auto* panel6Layout = new QStackedLayout(Panel6);
  panel6Layout->setStackingMode(QStackedLayout::StackAll);
  panel6Layout->setContentsMargins(0, 0, 0, 0);
  pnlHTML = Named(new QWidget(Panel6), "pnlHTML");
  auto* htmlLayout = new QVBoxLayout(pnlHTML);
  htmlLayout->setContentsMargins(0, 0, 0, 0);
  HTMLViewer1 = Named(new QTextBrowser(pnlHTML), "HTMLViewer1");
  htmlLayout->addWidget(HTMLViewer1);
  panel6Layout->addWidget(pnlHTML);
  pnlHTML->hide();
  Splitter2 = Named(new QSplitter(Qt::Vertical, Panel6), "Splitter2");
  lsvMain = Named(new QTreeWidget(Splitter2), "lsvMain");
  lsvMain->setRootIsDecorated(false);
  DrawMarkup(lsvMain);
  // No column until a node gives its own: Qt would head the one it makes "1".
  lsvMain->setHeaderLabels({QString()});
  lsvMain->setSelectionBehavior(QAbstractItemView::SelectRows);
  lsvMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pnlSecondPanel = Named(new QWidget(Splitter2), "pnlSecondPanel");
  pnlSecondPanel->hide();
  panel6Layout->addWidget(Splitter2);
  // Splitter2 was created after pnlHTML and so lies above it among the children of Panel6. Raising
  // pnlHTML puts the page on top whenever it is shown.
  pnlHTML->raise();
  detailLayout->addWidget(Panel6, 1);

  // Comes last, as it sizes Splitter1 and pnltreeside and uses the object name set at the top as
  // part of the registry key.
  RestoreState();
}

// Ends in a backslash so that a form's object name can be appended directly, as both SaveState and
// RestoreState do.
std::string TfrmSkerryMain::FormsRegistryKey() { return std::string(KelvoRegistryRoot) + "Forms\\"; }

// Stores the form's general state first and then the tree panel's two values, which RestoreState
// reads back. If the key cannot be opened, the panel's values are left unsaved without an error.
void TfrmSkerryMain::SaveState() {
  FormStateSave(this, FormsRegistryKey());
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(FormsRegistryKey() + objectName().toStdString(), true)) return;
    // isVisibleTo asks whether the panel would show if the window did. Plain isVisible would be
    // false for a window already hidden, and the panel would then be stored as closed.
    reg.WriteString("PrjMgrVisible", pnltreeside->isVisibleTo(this) ? "1" : "0");
    reg.WriteInteger("PrjMgrWidth", pnltreeside->width());
  } catch (const ERegistryException&) {
    // The next start shows the explorer as it was first laid out.
    LogCaughtException("Saving the main window's layout");
  }
}

void TfrmSkerryMain::RestoreState() {
  FormStateRestore(this, FormsRegistryKey());
  // Width is read below as the sign that a layout was saved, with -1 standing for none.
  const std::string key = FormsRegistryKey() + objectName().toStdString();
  // The first start has no layout of its own to return to: the window opens
  // at a working size rather than its smallest. A layout once saved is kept
  // as it was left.
  if (ReadIntOr(key, "Width", -1) < 0) {
    // The first size is cut to the screen and then raised to the minimum if need be. On a 1024 by
    // 768 area the height is at most 768 - 40 = 728, but never under the 550 set in the
    // constructor, however low the screen.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::max(minimumWidth(), std::min(FirstStartWidth, area.width())),
           std::max(minimumHeight(), std::min(FirstStartHeight, area.height() - 40)));
  }
  // Without a saved choice the explorer tree shows: it is the way to every
  // project, network and unit, and a newcomer would not know to ask for it.
  pnltreeside->setVisible(ReadIntOr(key, "PrjMgrVisible", 1) != 0);
  // Keeps a stored width usable: 900 becomes 400, 90 becomes 150, and with nothing stored it is
  // 240.
  FTreePanelWidth = std::clamp(ReadIntOr(key, "PrjMgrWidth", 240), 150, 400);
  pnltreeside->resize(FTreePanelWidth, pnltreeside->height());
  // The splitter sets the size of its panes itself, so it must be told as well. In a window 1000
  // wide with a tree of 240, the detail panel gets 760; the lower bound of 1 keeps its share from
  // reaching zero.
  Splitter1->setSizes({FTreePanelWidth, std::max(1, this->width() - FTreePanelWidth)});
}

void TfrmSkerryMain::showEvent(QShowEvent* Event) {
  // Replaces the plain product name given in the constructor, and asks for the caption again each
  // time the window is shown.
  setWindowTitle(QString::fromStdString(SkerryMainFormCaption()));
  lblHeading->setText(SkerryProductName);
  TfrmHint::showEvent(Event);
}

// QDialog's own reject merely hides the window. Going through close() sends a close event, which
// gives the closing a chance to be refused.
void TfrmSkerryMain::reject() { close(); }

void TfrmSkerryMain::keyPressEvent(QKeyEvent* Event) {
  // Escape belongs to the dialogs: in the main window it would end the
  // program without the shutdown question.
  if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    Event->accept();
    return;
  }
  // Other keys, and Escape pressed with a modifier, keep their usual handling.
  TfrmHint::keyPressEvent(Event);
}

void RegisterSkerryMainErrors() {
  // The flag lasts for the whole process, so the messages are registered once however often this
  // is called. It is set before the first registration, so a call that fails part way is not
  // repeated.
  static bool registered = false;
  if (registered) return;
  registered = true;
  ErrorManager().RegisterError(8091, 8091, "Units are still being edited, cannot close at this time", mtError);
  ErrorManager().RegisterError(49011, 49011, "TCP/IP Network is not available. Kelvo Fitter requires TCP/IP Network",
                               mtError);
  // Bar-code scans.
  for (const auto& [number, text] : {
           // std::pair deduces int and const char* for all entries whatever the length of their
           // texts, and a braced list in a for loop needs that one common type. A new entry must
           // keep to the same form.
           std::pair{2095, "Unable to add or select a Unit, no Project selected"},
           std::pair{2096, "Unit not found within loaded Projects, please load a project and rescan the Serial Number"},
           std::pair{2097, "Wrong barcode scanned, please scan the \"Software Config Code\""},
           std::pair{2098, "Unable to add a Unit, Network not selected, please select a Network within a Project"},
           std::pair{2099, "Scanned Unit Type not known"},
           std::pair{2101, "Unit cannot be added as it already exists on another Network of this project."}})
    ErrorManager().RegisterError(number, number, text, mtError);
}
