// The main window's director: it makes the main form and the explorer over
// its controls, wires the menus, reads the command line and connects to the
// site on this machine when the window first becomes active, decides whether
// the program may close, and shuts servers down on the way out.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TDialogDirector.h"

class QAction;
class QKeyEvent;
class QTreeWidgetItem;
class TCustomFlashObject;
class TExplorerManager;
class TKELVOUnit;
class TKELVOUnitManager;
class TKelvoInstallation;
class TMarloCommunicator;
class TMarloSite;
class TNodeManager;
class TProject;
struct TRepositoryRestoreResult;
class TfrmSkerryMain;

class TddMainFormDialogDirector : public TDialogDirector {
  QVA_CLASS(TddMainFormDialogDirector, TDialogDirector)
public:
  bool Direct() override { return TDialogDirector::Direct(); }
  void SetEvents() override { TDialogDirector::SetEvents(); }

protected:
  // The program's loop runs on the main window without making it modal, so
  // the unit dialogs opened beside it take clicks and keys.
  int ExecuteForm() override;
};

// Which site object a "Reopen Marlo Site" menu item stands for.
class TMenuSiteMap : public TObject {
  QVA_CLASS(TMenuSiteMap, TObject)
public:
  TMarloSite* Site = nullptr;
  QAction* MenuItem = nullptr;
};

class TMenuSiteMapManager : public TObjectManager {
  QVA_CLASS(TMenuSiteMapManager, TObjectManager)
public:
  void Add(TMarloSite* Site, QAction* MenuItem);
  // The site of the first record of that item; none otherwise.
  TMarloSite* MenuToSite(const QAction* MenuItem) const;
};

// What the main window needs of the site (installation) node. The
// installation node's hooks are in force from the start; tests may put
// stand-ins in their place. A missing one does nothing.
struct TSiteNodeHooks {
  // A new node manager for an installation's site node.
  std::function<TNodeManager*()> MakeNodeManager;
  // Connects the installation of the site node (its external connection).
  std::function<void(TNodeManager*)> ConnectInstallation;
  // The "&Add Project..." command of the site node.
  std::function<void(TNodeManager*)> AddProject;
  // Makes sure the project "BASIC" exists before basic mode opens it.
  std::function<void(TNodeManager*)> ValidateBasicProjectExists;
  // The site node's connect/disconnect command.
  std::function<void(TNodeManager*)> ConnectionOption;
};

class TddSkerry : public TddMainFormDialogDirector {
  QVA_CLASS(TddSkerry, TddMainFormDialogDirector)
public:
  TddSkerry();
  ~TddSkerry() override;

  std::unique_ptr<TMenuSiteMapManager> SiteMenuMap;
  std::unique_ptr<TExplorerManager> Explorer;
  bool FirstShowDone = false;
  // The work of the first show (the command line, the site on this
  // machine) has finished.
  bool StartupDone = false;
  TMarloSite* LocalSite = nullptr;  // owned
  int RestoreAnswer = 0;
  std::string RepositoryFolder;
  bool CommandLineDone = false;
  // The program's arguments, the program's name first.
  std::vector<std::string> CommandLine;

  TfrmSkerryMain* MainForm() const;

  void SetEvents() override;
  void SetValues() override;
  void OnFormShown() override;
  void OnDirectorFinished() override;

  void OnSelectOpenLocalMarlo();
  void OnSelectOpenNewSite();
  void OnSelectReOpenPreviousSite(QAction* MenuItem);
  void OnDisconnect();
  void OnSetDefaultInterface();
  void OnLaunchNorvane();
  void OnLaunchDownload();
  void OnReportProblem();
  // Opens a web address (http or https) with the desktop; any other address
  // is refused with a message.
  void LaunchWebAddress(const std::string& Address);
  void OnShowHideTree();
  void UpdateShowHideTreeCaptions();
  void OnListViewKeyDown(int Key);
  void OnMainFormKeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void OnCloseQuery(QWidget* Sender, bool& CanClose);
  void OnInstallationDisconnected(TObject* Sender);
  void ProcessApplicationExit();
  void ValidateBasicProjectExists();
  void LoadPreviousMarloSitesToFileMenu();
  void DisableRepositoryMenuItems();
  void EnableRepositoryMenuItems();

  // The about box for the installation of the current tree selection.
  void OnShowAbout();
  // The whole local project repository into one archive, and back.
  void OnBackupProjects();
  void OnRestoreProjects();
  // The proposed backup: the backups folder, the local time, ".kvz".
  std::string GenerateUniqueFileName() const;
  // The archive to restore; empty when the choice was cancelled.
  std::string GetRestoreFileName() const;
  // Whether a restore overwrites a file already in the tag folder: project
  // files directly in the tag folder are asked about (RestoreAnswer keeps
  // the running answer), every other file is overwritten unless an answer
  // "to all" or "Cancel" was given.
  bool HandlePromptForOverwriteWhenRestoringProjects(const std::string& Path);
  void ReportRestoreCancelled(const std::string& Archive, const TRepositoryRestoreResult& Restored);

  // The site's tree node, made and connected when it is not there; none
  // when the site cannot be reached.
  QTreeWidgetItem* AddSiteToTree(TMarloSite* Site);
  QTreeWidgetItem* GetInstallationNode(TCustomFlashObject* Installation) const;
  TKelvoInstallation* GetInstallationAtNode(QTreeWidgetItem* Node) const;
  TKelvoInstallation* GetInstallationFromCurrentTreeViewSelection() const;
  TProject* GetProjectFromCurrentTreeViewSelection() const;

  // "/NAME=value": name matched without regard to case, the value as given,
  // at most 255 characters; the last match wins; empty when none.
  std::string GetParam(const std::string& Name) const;
  void ProcessCommandLineParams();
  bool OpenSite(const std::string& SiteName);
  bool OpenProject(const std::string& Name);
  bool OpenNetwork(const std::string& Name);

  void SetBasicMode(bool Flag);
  void SetBasicPreferences();
  bool GetBasicMode() const;
  // Always true here: the sockets layer needs no start-up.
  bool WinSockEnabled() const { return true; }

  // Bar codes scanned with a units node selected (F10): a unit's software
  // configuration code adds that unit to the network's database units, a
  // serial number opens the unit that has it.
  void AcquireBarcodeFromScanner();
  void ProcessBarCode(const std::string& Text);
  void AddUnitByCatalogCode(const std::string& Code);
  // Whether the scan was handled: true also when no project is selected.
  bool HandleScannedSerialNumber(const std::string& Serial, bool Report);
  void DisplayUnit(TKELVOUnit* Unit);
  void AddUnit(const std::string& SerialNumber, const std::string& TypeCode, const std::string& CatalogNumber);
  // Whether the selection is, or was moved to, the units node of a network.
  bool ValidateUnderNetwork();
  // The tag name dialog; anything but OK raises EGetTagNameCancelled.
  void SetupUnitData(TKELVOUnit* Unit, TKELVOUnitManager* Units);
  // "0000 0000 1234" for "1.234": dots dropped, zeros in front, the first
  // twelve characters in three groups.
  static std::string ComparableSerialNumber(const std::string& Serial);
  // The catalogue number (what comes before any "-" and then any ",") and
  // the serial number of a configuration code.
  static void SplitConfigurationCode(const std::string& Code, std::string& CatalogNumber, std::string& SerialNumber);

  static TSiteNodeHooks& SiteNodeHooks();
  // The program's arguments as the program received them.
  static std::vector<std::string>& ProgramArguments();

private:
  void ReconnectOrRefuseSecondSite();
  TNodeManager* FirstSiteNodeManager() const;
  TMarloCommunicator* FirstSiteCommunicator() const;
  QTreeWidgetItem* FindChildByTagName(QTreeWidgetItem* Parent, const std::string& Name, bool NetworksOnly) const;
  std::unique_ptr<QObject> FKeyFilter;
};

// Lets the application manager make this director for the main window.
void RegisterSkerryMainDirector();

// The window message that asks the main form to refresh the list of the
// selected tree node.
inline constexpr int SkerryRefreshListMessage = 1199;
// Posts that message to the main form.
void PostSkerryRefreshList(QWidget* MainForm);
