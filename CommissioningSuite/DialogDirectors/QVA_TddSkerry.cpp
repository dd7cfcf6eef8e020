/*
 * Runs the main window of a commissioning tool: it ties menus, toolbar and keys to a tree of
 * sites, projects and networks, and backs up or restores the local project repository. The
 * constructor hands the form's controls to the explorer, and the first showing of the form carries
 * out the command line. Sites enter the tree through AddSiteToTree, which finds or makes the node
 * and then connects it through replaceable hooks. Basic mode is a flag held by the application
 * manager; it hides the tree and fixes which project and network are opened. Backup and restore
 * share RepositoryFolder, and RestoreAnswer carries the user's choice from one restored file to
 * the next.
 */
#include "QVA_TddSkerry.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <ctime>
#include <filesystem>

#include "MarloCommunicator.h"
#include "QVA_TcpClient.h"
#include "QVA_Dialogs.h"
#include "QVA_ExplorerRefreshHook.h"
#include "QVA_Files.h"
#include "QVA_Finally.h"
#include "QVA_Log.h"
#include "QVA_Preferences.h"
#include "QVA_Registry.h"
#include "QVA_RepositoryBackup.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TfrmSkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_FreeDirectors.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TExplorerManager.h"
#include "QVA_TGuiController.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManager.h"
#include "QVA_TProjectBackup.h"
#include "QVA_TfrmAboutBox.h"
#include "QVA_TfrmMarloSiteSelect.h"
#include "QVA_TfrmSetupDefaultInterface.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_TnmInstallation.h"
#include "QVA_UnhandledExceptionManager.h"
#include "QVA_ZipArchive.h"
#include "TQVAToolbox.h"

namespace {

// Lies in Qt's range for user events, so it cannot clash with a built-in type.
// PostSkerryRefreshList posts it and TSkerryKeyFilter consumes it; both must use this one
// constant.
constexpr QEvent::Type RefreshListEvent = QEvent::Type(QEvent::User + 175);

// The main form's key preview, the list's keys and the refresh message.
class TSkerryKeyFilter : public QObject {
public:
  explicit TSkerryKeyFilter(TddSkerry* Director) : FDirector(Director) {}

protected:
  // Returning true stops the event here. A refresh request is consumed whether or not it refreshes
  // anything, while a key press is consumed only when a handler has set the key code to zero.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    TfrmSkerryMain* form = FDirector->MainForm();
    if (Event->type() == RefreshListEvent && Watched == form) {
      // A row or node whose update waits on the server (a unit read ends
      // with its row shown anew) would be freed under that update: the
      // refresh comes once it is over.
      if (TNodeManager::UpdateUnderWay()) {
        // Posts the request again after 20 ms, and so on until no update is under way. The form is
        // the timer's context object, so a form destroyed in the meantime cancels the call.
        QTimer::singleShot(20, form, [form] { PostSkerryRefreshList(form); });
        return true;
      }
      // Only the selected tree node is read again; with no selection the request is dropped.
      if (FDirector->Explorer && form->TreeView1->currentItem())
        FDirector->Explorer->RefreshNode(form->TreeView1->currentItem());
      return true;
    }
    if (Event->type() != QEvent::KeyPress) return QObject::eventFilter(Watched, Event);
    auto* key = static_cast<QKeyEvent*>(Event);
    // The list acts first and gets the key by value, so it cannot swallow it: Delete or Enter in
    // the list still goes on to the form's handler below.
    if (Watched == form->lsvMain) FDirector->OnListViewKeyDown(key->key());
    // A copy passed by reference: a node manager that has dealt with the key can set it to zero,
    // which makes the filter return true.
    int code = key->key();
    FDirector->OnMainFormKeyDown(code, key->modifiers());
    return code == 0;
  }

private:
  // Not owned. The director owns this filter and takes it off both widgets in its destructor.
  TddSkerry* FDirector;
};

// Compares the class name itself, so unlike a dynamic_cast it does not match a derived manager
// that reports a name of its own. A null manager gives false.
bool IsExactly(const TNodeManager* Manager, const char* ClassName) {
  return Manager && Manager->ClassName() == ClassName;
}

}  // namespace

// ---------------------------------------------------------------------------

void TMenuSiteMapManager::Add(TMarloSite* Site, QAction* MenuItem) {
  auto* map = new TMenuSiteMap();
  map->Site = Site;
  map->MenuItem = MenuItem;
  AddObject(map);
}

// Looks the action up by pointer, not by caption, so two sites with the same name stay distinct.
// An action that was never added gives null.
TMarloSite* TMenuSiteMapManager::MenuToSite(const QAction* MenuItem) const {
  for (int i = 0; i < GetCount(); ++i)
    if (auto* m = GetItemAs<TMenuSiteMap>(i); m->MenuItem == MenuItem) return m->Site;
  return nullptr;
}

// ---------------------------------------------------------------------------

TddSkerry::TddSkerry() {
  TamgSkerry* amg = amgSkerry();
  Form = amg ? amg->CreateForm<TfrmSkerryMain>() : new TfrmSkerryMain();
  TfrmSkerryMain* form = MainForm();
  // Model routines that add units of their own (a remote control a wireless
  // unit learned) ask for the explorer's list to be refreshed.
  ExplorerRefreshHook() = [target = QPointer<QWidget>(form)] { PostSkerryRefreshList(target.data()); };
  // Copied once, here: ProgramArguments must be filled before the director is constructed, as
  // later changes to it are not seen.
  CommandLine = ProgramArguments();
  Explorer = std::make_unique<TExplorerManager>();
  SiteMenuMap = std::make_unique<TMenuSiteMapManager>();
  // Belongs to this director, which frees it in the destructor. It stands for the server on this
  // machine and is the site OnSelectOpenLocalMarlo opens.
  LocalSite = NewFlash<TMarloSite>(amg ? static_cast<TFlashWorkSpace*>(amg->SitesWorkspace.get()) : nullptr);
  LocalSite->SetAsLocalHost();

  Explorer->TreePopup = form->PopupMenu2;
  Explorer->ListPopup = form->PopupMenu1;
  Explorer->SetTreeView(form->TreeView1);
  Explorer->SetForm(form);
  Explorer->SetListView(form->lsvMain);
  Explorer->HeadingLabel = form->lblHeading;
  Explorer->SetEditButton(form->btnEdit);
  Explorer->DirectorPanel = form->pnlDetail;
  Explorer->HTMLViewer = form->HTMLViewer1;
  Explorer->HTMLPanel = form->pnlHTML;
  Explorer->SetSecondPanel(form->pnlSecondPanel);
  Explorer->SetSplitter(form->Splitter2);
  Explorer->AddButton = form->btnNew;
  Explorer->DeleteButton = form->CutButton;
  Explorer->PrintButton = form->btnPrint;
  Explorer->SetBrowserToolbar(form->tbContext);
  // This is how the window learns that its last site has gone, whichever path removed the node.
  Explorer->SetOnLastNodeDeleted([this](TObject* Sender) { OnInstallationDisconnected(Sender); });
}

// The order matters: the refresh hook goes first so that nothing asks a dying window for a
// refresh, then the dialogs, the local site and the menu map. The explorer goes late because its
// tree is still used to move the selection to the first node.
TddSkerry::~TddSkerry() {
  ExplorerRefreshHook() = nullptr;
  // The unit dialogs still open go before the sites whose units they show.
  if (TamgSkerry* amg = amgSkerry()) FreeOpenDirectors(*amg);
  if (LocalSite) LocalSite->Free();
  LocalSite = nullptr;
  SiteMenuMap.reset();
  if (Explorer && Explorer->TreeView && Explorer->TreeView->topLevelItemCount() > 0)
    Explorer->SelectNode(Explorer->TreeView->topLevelItem(0));
  Explorer.reset();
  // Both widgets must let go of the filter while it still exists; FKeyFilter itself is destroyed
  // after this body has run.
  if (Form && FKeyFilter) {
    Form->removeEventFilter(FKeyFilter.get());
    MainForm()->lsvMain->removeEventFilter(FKeyFilter.get());
  }
}

TfrmSkerryMain* TddSkerry::MainForm() const { return static_cast<TfrmSkerryMain*>(Form); }

// One set of hooks for the whole program, built on first use. It is returned by reference, so
// entries can be replaced, and an entry may be empty: callers test each one before calling it.
TSiteNodeHooks& TddSkerry::SiteNodeHooks() {
  static TSiteNodeHooks hooks = InstallationSiteNodeHooks();
  return hooks;
}

// Kept outside any object so that the arguments can be stored before a director exists.
std::vector<std::string>& TddSkerry::ProgramArguments() {
  static std::vector<std::string> arguments;
  return arguments;
}

// Deletes session.log in the application folder, lets the base class wire its own events, then
// connects the form's actions, close handlers and key filter.
void TddSkerry::SetEvents() {
  DeleteFile(GetAppPath() + "session.log");
  TddMainFormDialogDirector::SetEvents();
  TfrmSkerryMain* form = MainForm();
  // The form is the context object of each connection, so the handlers, which capture the
  // director, are disconnected when the form is destroyed.
  auto bind = [form](QAction* Action, std::function<void()> Handler) {
    QObject::connect(Action, &QAction::triggered, form, [Handler] { Handler(); });
  };
  bind(form->tlbLoadLocalMarlo, [this] { OnSelectOpenLocalMarlo(); });
  bind(form->mnuOpenSite, [this] { OnSelectOpenNewSite(); });
  bind(form->btnDisconnect, [this] { OnDisconnect(); });
  bind(form->btnSetDefaultInterface, [this] { OnSetDefaultInterface(); });
  bind(form->mnuLaunchNorvane, [this] { OnLaunchNorvane(); });
  bind(form->mnuLaunchDownload, [this] { OnLaunchDownload(); });
  bind(form->mnuReportProblem, [this] { OnReportProblem(); });
  bind(form->mnuAbout, [this] { OnShowAbout(); });
  bind(form->tlbArchiveProjects, [this] { OnBackupProjects(); });
  bind(form->tblRestoreProjects, [this] { OnRestoreProjects(); });
  bind(form->FExit, [form] { form->Close(QDialog::Accepted); });
  bind(form->itmOptions, [form] {
    TfrmSkerryPreferences dialog(form);
    dialog.exec();
  });
  QObject::connect(form->btnShowHideTree, &QToolButton::clicked, form, [this] { OnShowHideTree(); });
  // The handler can refuse the close by setting CanClose to false; the form's state is saved in
  // OnClose below.
  form->OnCloseQuery = [this](QWidget* Sender, bool& CanClose) { OnCloseQuery(Sender, CanClose); };
  form->OnClose = [form](QWidget*) { form->SaveState(); };
  FKeyFilter = std::make_unique<TSkerryKeyFilter>(this);
  // A Qt event filter sees only events sent to the object it is installed on. The form receives
  // the keys its focused child left unhandled; the list needs the filter as well, or keys it
  // handles itself, such as Enter, might never be seen.
  form->installEventFilter(FKeyFilter.get());
  form->lsvMain->installEventFilter(FKeyFilter.get());
}

void TddSkerry::SetValues() {
  TfrmSkerryMain* form = MainForm();
  form->TreeView1->setUniformRowHeights(true);
  form->TreeView1->setStyleSheet("QTreeView::item { height: 18px; }");
  // Loading comes before the basic mode override, which would otherwise be overwritten by the
  // stored value.
  PreferenceManager().LoadPreferences();
  if (GetBasicMode()) SetBasicPreferences();
  TddMainFormDialogDirector::SetValues();
  LoadPreviousMarloSitesToFileMenu();
  if (TamgSkerry* amg = amgSkerry()) amg->CloseSplash();
}

// May run many times. The start-up part runs once, guarded by FirstShowDone; if sockets are not
// available the flag stays false, so the next showing tries again.
void TddSkerry::OnFormShown() {
  if (!FirstShowDone) {
    if (!WinSockEnabled()) {
      QVAError(49011);
      return;
    }
    // Set first: connecting processes window messages, which may activate
    // the form again.
    FirstShowDone = true;
    ProcessCommandLineParams();
    UpdateShowHideTreeCaptions();
    StartupDone = true;
  }
  // Repeated here because MODE=BASIC is only discovered in ProcessCommandLineParams, after
  // SetValues has already made its own check.
  if (GetBasicMode()) SetBasicPreferences();
}

// Runs when the main form is done: the tree is emptied, the column settings are written and the
// explorer is suspended before the application manager is told to exit.
void TddSkerry::OnDirectorFinished() {
  TddMainFormDialogDirector::OnDirectorFinished();
  Explorer->ClearTreeView();
  Explorer->WriteColumnSettings();
  Explorer->Suspended = true;
  ProcessApplicationExit();
}

// ---------------------------------------------------------------------------
// Sites

void TddSkerry::DisableRepositoryMenuItems() {
  MainForm()->tblRestoreProjects->setEnabled(false);
  MainForm()->tlbArchiveProjects->setEnabled(false);
}

void TddSkerry::EnableRepositoryMenuItems() {
  MainForm()->tblRestoreProjects->setEnabled(true);
  MainForm()->tlbArchiveProjects->setEnabled(true);
}

// The tree holds one site: a site whose server went away is connected
// again, one connected again that the window has not followed is read
// again (the way back the loss's message names); a second site is refused.
void TddSkerry::ReconnectOrRefuseSecondSite() {
  // Called when the tree already has a site, with three outcomes: a lost connection is made again,
  // a connected site whose projects are not loaded is read again, and anything else gets message
  // 2116.
  TNodeManager* first = FirstSiteNodeManager();
  TMarloCommunicator* communicator = FirstSiteCommunicator();
  if (first && communicator && !communicator->GetConnected() && SiteNodeHooks().ConnectInstallation) {
    SiteNodeHooks().ConnectInstallation(first);
    // The hook may return without a connection, so backup and restore are enabled only after
    // checking that there is one.
    if (communicator->GetConnected()) EnableRepositoryMenuItems();
    return;
  }
  auto* installation = first ? dynamic_cast<TKelvoInstallation*>(first->GetExplorerObject()) : nullptr;
  if (installation && communicator && !installation->ProjectsLoaded && SiteNodeHooks().ConnectInstallation) {
    SiteNodeHooks().ConnectInstallation(first);
    EnableRepositoryMenuItems();
    return;
  }
  ErrorManager().QVAMessage(2116);
}

void TddSkerry::OnSelectOpenLocalMarlo() {
  TfrmSkerryMain* form = MainForm();
  if (form->TreeView1->topLevelItemCount() > 0) {
    ReconnectOrRefuseSecondSite();
    return;
  }
  // AddSiteToTree processes pending events while it works, so a second click on the toolbar could
  // otherwise start another open in the middle of this one. The TFinally below enables the toolbar
  // again on every way out, exceptions included.
  form->MenuToolbar->setEnabled(false);
  TFinally enable{[form] { form->MenuToolbar->setEnabled(true); }};
  // Backup and restore stay disabled if the server cannot be reached, because that path returns
  // before they are enabled again.
  DisableRepositoryMenuItems();
  QTreeWidgetItem* node = nullptr;
  try {
    node = AddSiteToTree(LocalSite);
  } catch (const EMarloServerFailedToConnect&) {
    QVAError(22946);
    return;
  }
  if (node) {
    Explorer->ExpandNode(node);
    // The manager is looked up only after the node has been expanded, and the update is skipped if
    // the node has none.
    if (TNodeManager* m = Explorer->NodeManagerOf(node)) m->UpdateNode();
  }
  // A hidden tree, as in basic mode, must not take the keyboard focus.
  if (form->pnltreeside->isVisible()) form->TreeView1->setFocus();
  EnableRepositoryMenuItems();
}

void TddSkerry::OnSelectOpenNewSite() {
  TfrmSkerryMain* form = MainForm();
  if (form->TreeView1->topLevelItemCount() > 0) {
    ReconnectOrRefuseSecondSite();
    return;
  }
  TamgSkerry* amg = amgSkerry();
  TfrmMarloSiteSelect select(form);
  // The dialog runs before the toolbar is disabled, so cancelling it leaves nothing to restore.
  if (select.exec() != QDialog::Accepted || !amg) return;
  form->MenuToolbar->setEnabled(false);
  TFinally enable{[form] { form->MenuToolbar->setEnabled(true); }};
  // The dialog hands back only a name; a name the site list does not know ends the action quietly.
  TMarloSite* site = amg->SiteDetails->Sites->ItemBySiteName(select.GetSiteName());
  if (!site) return;
  if (QTreeWidgetItem* node = AddSiteToTree(site)) Explorer->ExpandNode(node);
  if (form->pnltreeside->isVisible()) form->TreeView1->setFocus();
}

void TddSkerry::OnSelectReOpenPreviousSite(QAction* MenuItem) {
  if (TMarloSite* site = SiteMenuMap->MenuToSite(MenuItem)) AddSiteToTree(site);
}

// Adds one action per stored site to the sites menu. It appends and never clears, so it is meant
// to run once, from SetValues. Null entries are skipped, and without an application manager or
// site details the menu stays as it is.
void TddSkerry::LoadPreviousMarloSitesToFileMenu() {
  TamgSkerry* amg = amgSkerry();
  if (!amg || !amg->SiteDetails) return;
  TfrmSkerryMain* form = MainForm();
  for (int i = 0; i < amg->SiteDetails->Sites->GetCount(); ++i) {
    TMarloSite* site = amg->SiteDetails->Sites->GetSite(i);
    if (!site) continue;
    QAction* item = form->mnuSites->addAction(QString::fromStdString(site->GetSiteName()));
    // The map is what leads from the clicked action back to its site; without this entry the click
    // would do nothing.
    SiteMenuMap->Add(site, item);
    QObject::connect(item, &QAction::triggered, form, [this, item] { OnSelectReOpenPreviousSite(item); });
  }
}

// Returns the site's node, reusing the one already in the tree for the same installation, or null.
// Null covers a missing application manager or site, an installation of another type, a rejected
// connection, a node that could not be made, a socket error, and a node that is gone once
// connecting is over. Other exceptions pass to the caller.
QTreeWidgetItem* TddSkerry::AddSiteToTree(TMarloSite* Site) {
  TamgSkerry* amg = amgSkerry();
  if (!amg || !Site) return nullptr;
  TfrmSkerryMain* form = MainForm();
  amg->AddHourGlass();
  TGuiLock lock;
  // Declared after the lock, so it is destroyed first: the hourglass goes before the lock is
  // released, on every return and exception.
  TFinally cursor{[amg] { amg->RemoveHourGlass(); }};
  try {
    auto* installation = dynamic_cast<TKelvoInstallation*>(amg->GetInstallation(Site));
    if (!installation) return nullptr;
    TKelvoInstallationConnection* connection = amg->GetInstallationConnection(installation);
    if (connection && connection->Rejected) return nullptr;

    const TSiteNodeHooks& hooks = SiteNodeHooks();
    QTreeWidgetItem* node = GetInstallationNode(installation);
    TNodeManager* manager = Explorer->NodeManagerOf(node);
    if (!node) {
      if (!hooks.MakeNodeManager) return nullptr;
      manager = hooks.MakeNodeManager();
      // Lets pending events run before the node is added. Handlers can therefore run in the middle
      // of this method, which is why the callers that open a site disable the toolbar first.
      QCoreApplication::processEvents();
      node = Explorer->AddNode(nullptr, installation, manager);
      if (!node) {
        // Without a node nothing has taken the manager over, so it is deleted here.
        delete manager;
        return nullptr;
      }
      form->TreeView1->setCurrentItem(node);
      manager->UpdateColumnSizing();

      // The menu is rebuilt for a newly added node only: Add Project first, then copies of the
      // entries the tree's popup offers for the first site.
      QMenu* projects = form->mnuBrowserActions;
      projects->clear();
      QAction* add = projects->addAction("&Add Project...");
      add->setShortcut(QKeySequence("Ctrl+P"));
      // The site is looked up when the action is triggered, not captured now, so after a
      // disconnect the action does nothing instead of using a deleted manager.
      QObject::connect(add, &QAction::triggered, projects, [this] {
        if (TNodeManager* first = FirstSiteNodeManager(); first && SiteNodeHooks().AddProject)
          SiteNodeHooks().AddProject(first);
      });
      Explorer->FillPopup(FirstSiteNodeManager(), Explorer->TreePopup);
      for (QAction* entry : Explorer->TreePopup->actions()) {
        // The refresh entry and the separators, written either as real separators or as a \"-\"
        // caption, are left out of the copy.
        if (entry->text() == ExplorerRefreshText || entry->text() == "-" || entry->isSeparator()) continue;
        QAction* copy = projects->addAction(entry->text());
        copy->setToolTip(entry->toolTip());
        copy->setShortcut(entry->shortcut());
        // The tree's popup is refilled whenever the tree is used: the item
        // keeps the entry's handler, not the entry.
        if (TPopupClick click = TExplorerManager::PopupClickOf(entry))
          QObject::connect(copy, &QAction::triggered, projects, [click] { click(nullptr); });
      }
      projects->setEnabled(true);
    }
    if (hooks.ConnectInstallation) hooks.ConnectInstallation(manager);
    // Connecting can change the tree, so the manager is used only if the node still maps to it.
    // The return below repeats the lookup for the same reason.
    if (Explorer->NodeManagerOf(node) == manager) manager->UpdateNode();
    if (form->TreeView1->topLevelItemCount() > 0) Explorer->SelectNode(form->TreeView1->topLevelItem(0));
    return Explorer->NodeManagerOf(node) ? node : nullptr;
  } catch (const ETcpSocketError&) {
    QVAError(22948);
    return nullptr;
  }
}

// Leaves the work to the ConnectionOption hook. If the last node goes as a result, the explorer
// calls OnInstallationDisconnected, which resets the window.
void TddSkerry::OnDisconnect() {
  if (TNodeManager* first = FirstSiteNodeManager(); first && SiteNodeHooks().ConnectionOption)
    SiteNodeHooks().ConnectionOption(first);
}

void TddSkerry::OnSetDefaultInterface() {
  TfrmSkerryMain* form = MainForm();
  TfrmSetupDefaultInterface setup(form);
  // Without a site the dialog offers its fixed port list.
  setup.SetMarlo(FirstSiteCommunicator());
  if (setup.exec() != QDialog::Accepted) return;
  // Runs the selection handler again for the node already selected, so that what is shown follows
  // the new interface.
  Explorer->TreeViewChange(form->TreeView1, form->TreeView1->currentItem());
}

void TddSkerry::OnLaunchNorvane() { LaunchWebAddress(SkerryPreferences().NorvaneWebsiteURL->GetValue()); }

void TddSkerry::OnLaunchDownload() { LaunchWebAddress(SkerryPreferences().QVADownloadsURL->GetValue()); }

void TddSkerry::OnReportProblem() { UnhandledExceptionManager().InvokeReportDialog(); }

void TddSkerry::LaunchWebAddress(const std::string& Address) {
  // The address comes from the registry, which anyone may have edited: only
  // a web page is handed to the desktop, never a file or a program.
  const QUrl url(QString::fromStdString(Trim(Address)), QUrl::StrictMode);
  // The address is trimmed and parsed strictly beforehand, so surrounding spaces do no harm while
  // a malformed address is reported rather than repaired.
  if (!TExplorerManager::LinkMayOpen(url, false)) {
    QVAToolbox().DialogFunctions->Error(
        "The address \"" + Address + "\" cannot be opened: only web addresses beginning with http:// or https:// are opened.",
        0);
    return;
  }
  // The opener is a replaceable function; if it is empty, an accepted address is dropped without a
  // message.
  if (TExplorerManager::LinkOpener()) TExplorerManager::LinkOpener()(url);
}

void TddSkerry::OnShowAbout() {
  TfrmAboutBox about(MainForm());
  // Gets null when nothing is selected or no installation node lies at or above the selection.
  about.Initialise(GetInstallationFromCurrentTreeViewSelection());
  about.Execute();
}

// ---------------------------------------------------------------------------
// Repository backup and restore

namespace {

// Remembers the folder of a backup file, with a closing slash: \"/srv/backups/r.zip\" gives
// \"/srv/backups/\", while \"/r.zip\" gives \"/\", which already ends in one. The test for an
// empty string must come first, because back() on an empty string is undefined.
void StoreBackupsFolderOf(const std::string& File) {
  std::string folder = std::filesystem::path(File).parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  UpdateProjectRepositoryBackupsFolder(folder);
}

// Deleting a read-only file is refused, as on the system the backups are
// shared with: the old backup may be the only copy left.
bool DeleteOldBackup(const std::string& File) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The owner's write permission has to be tested by hand: on POSIX systems removing a file
  // depends on the rights of its folder, so fs::remove alone would delete a read-only backup.
  const auto permissions = fs::status(File, ec).permissions();
  if (ec || (permissions & fs::perms::owner_write) == fs::perms::none) return false;
  return fs::remove(File, ec) && !ec;
}

}  // namespace

namespace {

// Without the setting GetMarloTagDir names a folder at the root of the disk
// that nobody chose.
bool MarloTagFolderIsSet() {
  // The key is opened without being created. A missing key, an empty value and a registry error
  // all count as not set.
  TRegistry reg(HKEY_LOCAL_MACHINE);
  try {
    return reg.OpenKey(MarloRegistryKey, false) && !reg.ReadString("PathToMarlo").empty();
  } catch (const ERegistryException&) {
    return false;
  }
}

}  // namespace

// Builds the suggested name from the backups folder and the local time. The user may still choose
// another name, so OnBackupProjects checks for an existing file itself.
std::string TddSkerry::GenerateUniqueFileName() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return TRepositoryBackup::GenerateUniqueFileName(TProjectBackup::GetBackupsFolder(), local);
}

void TddSkerry::OnBackupProjects() {
  // Answer 1 is the consent here and in the overwrite question below; any other answer, closing
  // the question included, ends the backup.
  if (QVAError(12411) != 1) return;
  GetMarloTagDir(RepositoryFolder);
  // Checked before a file name is asked for, so that a repository with nothing to save never leads
  // to an archive.
  if (!TRepositoryBackup::HasFilesDirectly(RepositoryFolder)) {
    QVAError(22943, {RepositoryFolder});
    return;
  }
  TamgSkerry* amg = amgSkerry();
  if (amg) amg->AddHourGlass();
  TFinally cursor{[amg] {
    if (amg) amg->RemoveHourGlass();
  }};
  const std::string archive = GetSaveAsFileName(GenerateUniqueFileName(), RepositoryBackupFilter);
  if (archive.empty()) return;
  std::error_code ec;
  if (std::filesystem::exists(archive, ec)) {
    if (QVAError(3159, {archive}) != 1) return;
    // Runs only after the user has agreed to the overwrite. If the old file cannot be deleted the
    // backup stops and that file stays as it was.
    if (!DeleteOldBackup(archive)) {
      QVAError(22941, {archive});
      return;
    }
  }
  // The archive is written entry by entry: whatever stops it midway leaves
  // no incomplete backup behind to be trusted later.
  try {
    TRepositoryBackup::ZipFilesInTagDirectory(archive, RepositoryFolder);
  } catch (const EZipError&) {
    // The error_code form does not throw, so a failed clean-up cannot replace the error being
    // reported.
    std::filesystem::remove(archive, ec);
    QVAError(24004);
    return;
  } catch (...) {
    std::filesystem::remove(archive, ec);
    throw;
  }
  // Reached only when the archive is complete, so a failed backup does not change the remembered
  // folder.
  StoreBackupsFolderOf(archive);
  QVAError(2163, {archive});
}

// An empty result is taken by OnRestoreProjects as no file chosen. The chooser is a replaceable
// function.
std::string TddSkerry::GetRestoreFileName() const {
  return TRepositoryArchiveChooser::Open()(TProjectBackup::GetBackupsFolder(), RepositoryBackupFilter);
}

// Refuses to start without a configured tag folder, asks for the archive, then unpacks it with a
// callback that decides file by file. Corrupt archives and lack of space arrive as exceptions and
// get messages of their own.
void TddSkerry::OnRestoreProjects() {
  TamgSkerry* amg = amgSkerry();
  if (amg) amg->AddHourGlass();
  TFinally cursor{[amg] {
    if (amg) amg->RemoveHourGlass();
  }};
  if (!MarloTagFolderIsSet()) {
    QVAError(PlainErrorMessage, {"The server's tag folder is not set (the machine setting \"PathToMarlo\"). "
                                 "The Local Project Repository has not been restored."});
    return;
  }
  const std::string archive = GetRestoreFileName();
  if (archive.empty()) return;
  // Must be reset for each restore: a To All or Cancel answer left from the last one would decide
  // every file of this one without a question.
  RestoreAnswer = 0;
  // Filled before unpacking starts, because the overwrite callback compares each path with this
  // folder.
  GetMarloTagDir(RepositoryFolder);
  try {
    const TRepositoryRestoreResult restored = TRepositoryBackup::UnzipProjectRepository(
        archive, RepositoryFolder, [this](const std::string& Path) { return HandlePromptForOverwriteWhenRestoringProjects(Path); });
    if (!restored.Skipped.empty()) {
      std::string names;
      // Joins the names with commas: \"a\" and \"b\" become \"a, b\", with no comma before the
      // first.
      for (const std::string& name : restored.Skipped) names += (names.empty() ? "" : ", ") + name;
      QVAError(PlainErrorMessage, {"Project Repository Backup file \"" + archive +
                                       "\" holds files whose paths lead outside the Local Repository; they were not "
                                       "restored: " + names});
    }
    // Without a site in the tree there is nothing to show the projects in;
    // they are read when the site is next opened.
    if (auto* site = dynamic_cast<TnmInstallation*>(FirstSiteNodeManager())) site->RefreshProjectsTree();
    // The result's own Cancelled flag comes first, since it brings the counts for a precise
    // message. RestoreAnswer 2, the Cancel answer, is the fallback, and only then is success
    // reported.
    if (restored.Cancelled)
      ReportRestoreCancelled(archive, restored);
    else if (RestoreAnswer == 2)
      QVAError(22942);
    else
      QVAError(2164, {archive});
    // The folder is remembered after a cancelled restore too, but not when unpacking ended in an
    // exception.
    StoreBackupsFolderOf(archive);
  } catch (const ECorruptProjectBackup& e) {
    TZippedLog& log = LogManager().GetLog();
    if (log.GetActive()) log.Add("Repository restore from " + archive + " refused: " + e.Message);
    QVAError(24003, {archive});
  } catch (const ERepositoryRestoreSpace& e) {
    QVAError(PlainErrorMessage, {e.Message});
  }
}

// Done counts the files finished before the cancel, so the file in question is Done + 1. With Done
// 3 of 10 the text says file 4 of 10; with Done 0 it says file 1 of 10 and that nothing was
// restored.
void TddSkerry::ReportRestoreCancelled(const std::string& Archive, const TRepositoryRestoreResult& Restored) {
  TMessageBoxRequest box;
  box.Caption = "Restore Local Project Repository";
  box.Text = "The restore from " + Archive + " was cancelled at file " + std::to_string(Restored.Done + 1) + " of " +
             std::to_string(Restored.Files) +
             (Restored.Done == 0 ? ": no file was restored."
                                 : ": the files before it were restored, that file and those after it were not.");
  box.Buttons = {mbOK};
  DialogService().MessageBox(box);
}

// Decides whether one file is written. Answers 2 (Cancel), 9 (No To All) and 10 (Yes To All) stick
// and settle each later file, of whatever kind; 6 (Yes) and 7 (No) hold for one file. Only XML
// files directly in the repository folder are asked about, other files get 6. So after No to one
// project, the next file that is not XML is still restored and the next project is asked about
// again.
bool TddSkerry::HandlePromptForOverwriteWhenRestoringProjects(const std::string& Path) {
  if (RestoreAnswer != 2 && RestoreAnswer != 9 && RestoreAnswer != 10) {
    if (TRepositoryBackup::IsXML(Path) && TRepositoryBackup::IsInTheSameFolder(Path, RepositoryFolder)) {
      // Buttons: Yes, Yes To All, No, No To All, Cancel; closing the
      // question without a button counts as Cancel.
      static constexpr int answers[] = {2, 6, 10, 7, 9, 2};
      const int button = QVAError(3158, {TRepositoryBackup::GetProjectName(Path)});
      // The button number is the index: button 2 gives 10, Yes To All, and button 3 gives 7, No. A
      // number outside 0 to 5 falls back to entry 0, which is Cancel, so an unexpected result
      // never overwrites a file.
      RestoreAnswer = answers[button >= 0 && button <= 5 ? button : 0];
    } else {
      RestoreAnswer = 6;
    }
  }
  return RestoreAnswer == 6 || RestoreAnswer == 10;
}

// Called by the explorer once its last node has been deleted, as set up in the constructor.
void TddSkerry::OnInstallationDisconnected(TObject*) {
  Explorer->ClearToolbarItems(false);
  DisableRepositoryMenuItems();
  // With no site left the window reads as before the first connect: the
  // page and heading of the site that went would describe nothing.
  TfrmSkerryMain* form = MainForm();
  form->HTMLViewer1->clear();
  form->pnlHTML->hide();
  form->lblHeading->setText(SkerryProductName);
}

TNodeManager* TddSkerry::FirstSiteNodeManager() const {
  QTreeWidget* tree = MainForm()->TreeView1;
  return tree->topLevelItemCount() > 0 ? Explorer->NodeManagerOf(tree->topLevelItem(0)) : nullptr;
}

// Follows the first node to its installation, workspace and communicator, and gives null as soon
// as one link is missing. The pointer is borrowed from the workspace and must not be deleted.
TMarloCommunicator* TddSkerry::FirstSiteCommunicator() const {
  QTreeWidget* tree = MainForm()->TreeView1;
  TKelvoInstallation* installation = tree->topLevelItemCount() > 0 ? GetInstallationAtNode(tree->topLevelItem(0)) : nullptr;
  auto* workspace = installation ? dynamic_cast<TMarloWorkSpace*>(installation->GetWorkSpace()) : nullptr;
  return workspace ? workspace->Communicator.get() : nullptr;
}

// Matches the object itself, not its name, which is how AddSiteToTree recognises a site that is
// already in the tree.
QTreeWidgetItem* TddSkerry::GetInstallationNode(TCustomFlashObject* Installation) const {
  QTreeWidget* tree = MainForm()->TreeView1;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    TNodeManager* m = Explorer->NodeManagerOf(tree->topLevelItem(i));
    if (m && m->GetExplorerObject() == Installation) return tree->topLevelItem(i);
  }
  return nullptr;
}

TKelvoInstallation* TddSkerry::GetInstallationAtNode(QTreeWidgetItem* Node) const {
  TNodeManager* m = Explorer->NodeManagerOf(Node);
  return m ? dynamic_cast<TKelvoInstallation*>(m->GetExplorerObject()) : nullptr;
}

// Climbs from the selected item, itself included, towards the root and stops at the first
// installation node. Any project or unit below a site therefore leads to that site.
TKelvoInstallation* TddSkerry::GetInstallationFromCurrentTreeViewSelection() const {
  for (QTreeWidgetItem* n = MainForm()->TreeView1->currentItem(); n; n = n->parent())
    if (TNodeManager* m = Explorer->NodeManagerOf(n); IsExactly(m, "TnmInstallation"))
      return dynamic_cast<TKelvoInstallation*>(m->GetExplorerObject());
  return nullptr;
}

// Climbs like the method above, but a project node whose manager is not a TnmBASE is passed over
// and the search goes on upwards.
TProject* TddSkerry::GetProjectFromCurrentTreeViewSelection() const {
  for (QTreeWidgetItem* n = MainForm()->TreeView1->currentItem(); n; n = n->parent())
    if (TNodeManager* m = Explorer->NodeManagerOf(n); IsExactly(m, "TnmProject"))
      if (auto* b = dynamic_cast<TnmBASE*>(m)) return b->GetProject();
  return nullptr;
}

void TddSkerry::ValidateBasicProjectExists() {
  if (TNodeManager* first = FirstSiteNodeManager(); first && SiteNodeHooks().ValidateBasicProjectExists)
    SiteNodeHooks().ValidateBasicProjectExists(first);
}

// ---------------------------------------------------------------------------
// Command line

std::string TddSkerry::GetParam(const std::string& Name) const {
  // Looks for /NAME=value. For PROJECT the prefix is \"/PROJECT=\", nine characters, so
  // \"/project=Depot\" gives \"Depot\": the prefix matches in any letter case and the value is
  // kept as typed. A missing parameter gives an empty string.
  const std::string prefix = "/" + Name + "=";
  std::string value;
  // Starts at 1 because entry 0 is the program itself. The loop does not stop at a match, so the
  // last of several wins, and values are cut to 255 characters.
  for (size_t i = 1; i < CommandLine.size(); ++i) {
    const std::string& argument = CommandLine[i];
    if (argument.size() < prefix.size() || !SameText(argument.substr(0, prefix.size()), prefix)) continue;
    value = argument.substr(prefix.size(), 255);
  }
  return value;
}

// Opens site, project and network in that order; each step needs the one before, and the first
// that fails ends the chain. In basic mode the PROJECT and NETWORK parameters are ignored in
// favour of fixed names.
void TddSkerry::ProcessCommandLineParams() {
  if (CommandLineDone) return;
  // Set before the work starts, because opening a site processes events that could lead back here.
  CommandLineDone = true;
  // Must come before the site is opened, since the steps below ask for the mode. The value is
  // compared exactly, unlike the parameter name.
  if (GetParam("MODE") == "BASIC") SetBasicMode(true);
  if (!OpenSite("LOCAL")) return;
  std::string project;
  if (GetBasicMode()) {
    // Has to run before the project is opened by name, as OpenProject only finds projects that are
    // already in the tree.
    ValidateBasicProjectExists();
    project = "BASIC";
  } else {
    project = GetParam("PROJECT");
  }
  if (project.empty() || !OpenProject(project)) return;
  const std::string network = GetBasicMode() ? std::string("LOCALNETWORK") : GetParam("NETWORK");
  if (!network.empty()) OpenNetwork(network);
}

bool TddSkerry::OpenSite(const std::string& SiteName) {
  if (!SameText(SiteName, "LOCAL")) return false;
  OnSelectOpenLocalMarlo();
  // The menu handler returns nothing, so success is read from the tree: a site that could be
  // opened has left a node there.
  return MainForm()->TreeView1->topLevelItemCount() > 0;
}

QTreeWidgetItem* TddSkerry::FindChildByTagName(QTreeWidgetItem* Parent, const std::string& Name,
                                               bool NetworksOnly) const {
  // Searches direct children only, ignoring letter case, and returns the first match. A null
  // parent gives null. With NetworksOnly set, a child of another kind that has the same name is
  // passed over.
  for (int i = 0; Parent && i < Parent->childCount(); ++i) {
    TNodeManager* m = Explorer->NodeManagerOf(Parent->child(i));
    auto* object = m ? dynamic_cast<TMarloObject*>(m->GetExplorerObject()) : nullptr;
    if (!object || (NetworksOnly && !dynamic_cast<TKelvoNetwork*>(object))) continue;
    if (SameText(object->TagName->GetAsString(), Name)) return Parent->child(i);
  }
  return nullptr;
}

bool TddSkerry::OpenProject(const std::string& Name) {
  QTreeWidget* tree = MainForm()->TreeView1;
  if (tree->topLevelItemCount() == 0) return false;
  QTreeWidgetItem* root = tree->topLevelItem(0);
  // Expanded before the search, which sees only the children the node has at that moment.
  Explorer->ExpandNode(root);
  QTreeWidgetItem* node = FindChildByTagName(root, Name, false);
  if (!node) return false;
  Explorer->ExpandNode(node);
  TNodeManager* m = Explorer->NodeManagerOf(node);
  if (auto* project = m ? dynamic_cast<TProject*>(m->GetExplorerObject()) : nullptr) {
    project->StorageLoad(TVerbs{"SetActive"});
    // The load may have changed the tree, so the manager is used only if the node still has the
    // same one.
    if (Explorer->NodeManagerOf(node) == m) m->UpdateNode();
  }
  return true;
}

bool TddSkerry::OpenNetwork(const std::string& Name) {
  QTreeWidget* tree = MainForm()->TreeView1;
  if (tree->topLevelItemCount() == 0) return false;
  QTreeWidgetItem* root = tree->topLevelItem(0);
  // The project opened last is the one the network belongs to.
  QTreeWidgetItem* projectNode = FindChildByTagName(root, GetParam("PROJECT").empty() || GetBasicMode()
                                                              ? std::string("BASIC")
                                                              : GetParam("PROJECT"),
                                                    false);
  // The project is looked up again by name rather than handed over from OpenProject, so this
  // method also works on its own, as long as the site is in the tree.
  if (!projectNode) return false;
  Explorer->ExpandNode(projectNode);
  QTreeWidgetItem* node = FindChildByTagName(projectNode, Name, true);
  if (!node) return false;
  Explorer->ExpandNode(node);
  if (TNodeManager* m = Explorer->NodeManagerOf(node)) m->UpdateNode();
  // Index 1 is the second child. A network with one child or none leaves the selection where it
  // is.
  if (node->childCount() > 1) Explorer->SelectNode(node->child(1));
  return true;
}

// ---------------------------------------------------------------------------
// Basic mode, keys, closing

bool TddSkerry::GetBasicMode() const {
  // The flag lives in the application manager; without one the mode counts as normal.
  TamgSkerry* amg = amgSkerry();
  return amg && amg->BasicMode;
}

// With true it hides the tree, its button and the site and repository actions. With false it only
// clears the flag and the report entry; controls hidden earlier are not shown again here.
void TddSkerry::SetBasicMode(bool Flag) {
  if (TamgSkerry* amg = amgSkerry()) amg->BasicMode = Flag;
  TfrmSkerryMain* form = MainForm();
  if (Flag) {
    // A widget placed in a QToolBar is shown and hidden through the action that holds it, so that
    // action has to be found and hidden as well.
    for (QAction* a : form->tbContext->actions())
      if (form->tbContext->widgetForAction(a) == form->btnShowHideTree) a->setVisible(false);
    form->btnShowHideTree->setVisible(false);
    form->pnltreeside->setVisible(false);
    form->mnuBrowserActions->menuAction()->setVisible(false);
    form->mnuBrowserActions->setEnabled(false);
    for (QAction* a : {form->tlbLoadLocalMarlo, form->mnuOpenSite, form->btnDisconnect, form->mnuSites->menuAction(),
                       form->tblRestoreProjects, form->tlbArchiveProjects})
      a->setVisible(false);
    form->itmOptions->setEnabled(false);
  }
  UpdateShowHideTreeCaptions();
  // Extra lines for the problem report. The entry is deleted by index, and the test for at least 0
  // covers a list that has no such entry.
  TStringList& info = UnhandledExceptionManager().CustomInfo;
  if (Flag) {
    info.SetValue("Software Mode", "Fitter Express");
  } else if (const int at = info.IndexOfName("Software Mode"); at >= 0) {
    info.Delete(at);
  }
}

void TddSkerry::SetBasicPreferences() { SkerryPreferences().AutoInvokeMacroFunctionDialog->Value = true; }

void TddSkerry::OnShowHideTree() {
  QWidget* panel = MainForm()->pnltreeside;
  // isVisibleTo gives the panel's own state even while the form is not on the screen; isVisible
  // would then be false and the switch would go the wrong way.
  panel->setVisible(!panel->isVisibleTo(MainForm()));
  UpdateShowHideTreeCaptions();
}

void TddSkerry::UpdateShowHideTreeCaptions() {
  TfrmSkerryMain* form = MainForm();
  const char* caption = form->pnltreeside->isVisibleTo(form) ? "Hide Project &Manager" : "Show Project &Manager";
  form->btnShowHideTree->setText(caption);
  // A tooltip shows its text as it stands: the menu's accelerator mark goes.
  form->btnShowHideTree->setToolTip(QString(caption).remove('&'));
}

void TddSkerry::OnListViewKeyDown(int Key) {
  QTreeWidgetItem* item = MainForm()->lsvMain->currentItem();
  if (Key == Qt::Key_Delete) {
    // Deletes through the manager of the current row, so each kind of object applies its own
    // rules. A row without a manager is ignored.
    if (TNodeManager* m = Explorer->NodeManagerOf(item)) m->OnDelete(this);
  } else if (Key == Qt::Key_Return || Key == Qt::Key_Enter) {
    Explorer->ListViewDblClick(nullptr);
  }
}

// Key is passed by reference so that a manager can set it to zero and have the filter swallow the
// press.
void TddSkerry::OnMainFormKeyDown(int& Key, Qt::KeyboardModifiers Shift) {
  QTreeWidget* tree = MainForm()->TreeView1;
  TNodeManager* selected = Explorer->NodeManagerOf(tree->currentItem());
  // Stands before the basic mode test, so the scanner key works in both modes. The key is not used
  // up: outside basic mode it also goes on to the selected node.
  if (Key == Qt::Key_F10 && IsExactly(selected, "TnmUnits")) AcquireBarcodeFromScanner();
  if (GetBasicMode()) return;
  if (Key == Qt::Key_F2) {
    // F2 always goes to the first site's manager, whatever is selected; other keys go to the
    // selected node.
    if (TNodeManager* first = FirstSiteNodeManager()) first->OnKeyDown(this, Key, Shift);
  } else if (selected) {
    selected->OnKeyDown(this, Key, Shift);
  }
}

// Uses an event loop of its own instead of QDialog::exec, which would make the form modal and
// block the unit dialogs opened beside it. The call returns when the form emits finished.
int TddMainFormDialogDirector::ExecuteForm() {
  QEventLoop loop;
  QObject::connect(Form, &QDialog::finished, &loop, &QEventLoop::quit);
  Form->setWindowModality(Qt::NonModal);
  Form->show();
  loop.exec(QEventLoop::DialogExec);
  return Form->result();
}

void TddSkerry::OnCloseQuery(QWidget*, bool& CanClose) {
  TamgSkerry* amg = amgSkerry();
  QTreeWidget* tree = MainForm()->TreeView1;
  // In basic mode the user is asked first, provided something is selected; answer 2 keeps the
  // program open, before any dialog has been closed.
  if (GetBasicMode() && tree->currentItem() && QVAError(24002) == 2) {
    CanClose = false;
    return;
  }
  // Each unit dialog still open is asked to close; one the user keeps
  // keeps the program open, in either mode.
  if (amg) amg->CloseUnManagedDirectors();
  // Those closed now go whole, their units read back, while their sites
  // are still connected.
  if (amg) amg->FreeFinishedDirectors();
  // A dialog still showing at this point was kept open by the user, so the close is refused and
  // message 8091 is shown.
  if (amg && amg->UnManagedDirectorsShowing()) {
    CanClose = false;
    QVAError(8091);
    return;
  }
  if (tree->topLevelItemCount() > 0) Explorer->SelectNode(tree->topLevelItem(0));
}

void TddSkerry::ProcessApplicationExit() {
  if (TamgSkerry* amg = amgSkerry()) amg->ProcessApplicationExit();
}

// Posted, not sent: the call returns at once and the refresh runs from the event loop, so code in
// the middle of changing units can ask for it. Qt deletes the event, and a null form is ignored.
void PostSkerryRefreshList(QWidget* MainForm) {
  if (MainForm) QCoreApplication::postEvent(MainForm, new QEvent(RefreshListEvent));
}

// Stores only a maker; no director is built until it is called. It must therefore run before the
// application manager asks for its main director.
void RegisterSkerryMainDirector() {
  TamgSkerry::MainDirectorMaker() = [] { return new TddSkerry(); };
}
