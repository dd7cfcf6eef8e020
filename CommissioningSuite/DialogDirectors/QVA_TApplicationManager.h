// The spine of the program: the single application object, the application
// manager with its services to every dialog (forms, hourglass, wait and
// progress windows, the open modeless unit dialogs), the connections to
// server sites and the main window's caption.
#pragma once

#include <QCursor>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"
#include "QVA_TKelvoInstallationConnection.h"

class QDialog;
class QWidget;
class TCustomFlashObject;
class TDialogDirector;
class TFlashStudio;
class TMarloSite;
class TMarloSiteDetails;
class TMarloSitesWorkspace;
class TQVAToolbox;
class TfrmDelay;
class TfrmProgressBar;
class TfrmSkerrySplash;

inline constexpr const char* SkerryProductName = "Kelvo Fitter";

// The program file's version data, as the build gives it.
struct TSkerryVersionInfo {
  bool Present = false;
  int Major = 0, Minor = 0, Release = 0, Build = 0;
  bool PrivateBuild = false, PreRelease = false, SpecialBuild = false;
  std::string Commit{};  // the commit the build came from; empty when not known
};
// What the program was built with; absent until the program sets it.
TSkerryVersionInfo& ProgramVersionInfo();
// The version the build gave the program: the project's version, the build
// number and the commit.
TSkerryVersionInfo BuildVersionInfo();
std::string SkerryMainFormCaption(const TSkerryVersionInfo& Version);
// The caption from ProgramVersionInfo; other windows find the main window by it.
std::string SkerryMainFormCaption();

class TApplicationManager : public TBASEObject {
  QVA_CLASS(TApplicationManager, TBASEObject)
public:
  TApplicationManager();
  ~TApplicationManager() override;

  TQVAToolbox* Toolbox = nullptr;
  std::function<void(QWidget* Sender)> SavedMainFormOnClose;
  std::unique_ptr<TDialogDirector> MainDirector;
  bool ShowSplash = false;
  std::string RegistryKey;
  std::unique_ptr<TfrmSkerrySplash> SplashForm;
  uint32_t SplashShownTick = 0;
  int32_t HourGlassCount = 0;
  // The open modeless directors, owned.
  std::vector<TDialogDirector*> Directors;
  std::unique_ptr<TfrmDelay> DelayForm;
  std::unique_ptr<TfrmProgressBar> ProgressForm;
  bool CheckDependencies = false;
  bool Abort = false;

  virtual void DirectorOpen(TDialogDirector*) {}
  virtual void DirectorClose(TDialogDirector*) {}
  virtual void Initialize();
  virtual void Run();

  void SetMainFormHook();
  void MainFormClose(QWidget* Sender);
  void DisplaySplash();
  void CloseSplash();
  void HandleSplashClick();

  // The form with the program's font and key preview. A form that builds
  // parts through its own overrides does so in AfterConstruction, run here
  // once the whole form exists.
  template <class T>
  T* CreateForm(QWidget* Parent = nullptr) {
    T* form = new T(Parent);
    PrepareForm(form);
    if constexpr (requires { form->AfterConstruction(); }) {
      try {
        form->AfterConstruction();
      } catch (...) {
        delete form;
        throw;
      }
    }
    return form;
  }
  void PrepareForm(QWidget* Form);
  void AddHourGlass();
  void RemoveHourGlass();
  // HoldInput: the window, shown now, takes all input (no other window of
  // the program does) until DelayFinished.
  void ExtendedDelay(const std::string& Text, bool Animate, QWidget* Owner = nullptr, bool HoldInput = false);
  void DelayFinished();
  void ProgressDisplay(const std::string& Text, int Percent, QWidget* Owner = nullptr);
  void ProgressUpdate();
  void ProgressDisplayFinished();
  bool CancelRequested();
  void ClearCancelRequest();
  // The scanned text; empty when the scan was not completed.
  void AcquireBarCode(std::string& Text);

  // Opens a modeless director for a unit, at most one per unit.
  void RenderNodeManagerNonManagedModification(TCustomFlashObject* Unit, TClass DirectorClass);
  bool CheckForExistingDirectorShowing(const TCustomFlashObject* Object) const;
  void ShowExistingDirector(const TCustomFlashObject* Object);
  TDialogDirector* DirectorByEntityObject(const TCustomFlashObject* Object) const;
  bool UnManagedDirectorsShowing();
  // Asks every open modeless director to close, as File > Exit does.
  void CloseUnManagedDirectors();
  int UnManagedDirectorsCount() const { return static_cast<int>(Directors.size()); }
  void OnDirectorFinished(TDialogDirector* Director);
  // Frees the finished directors waiting, then runs what their closes left.
  void FreeFinishedDirectors();

protected:
  void SetScreenCursor(bool Busy);

private:
  bool FCursorOverridden = false;
  // Directors that finished, off the list of open ones, freed at the next
  // pass of the main thread's work; what their closes left (a unit read back,
  // QVA_DirectorAfterFreed.h) runs at the pass after: the close, the freeing
  // of the pages and controls, and the read are steps of their own.
  std::vector<TDialogDirector*> FFinishedDirectors;
  // Which freeing a queued one was made for: an opening may free them first.
  uint64_t FFinishedSerial = 0;
  // Expires with the manager, for work queued meanwhile.
  std::shared_ptr<int> FAlive = std::make_shared<int>(0);
};

class TamgSkerry : public TApplicationManager {
  QVA_CLASS(TamgSkerry, TApplicationManager)
public:
  TamgSkerry();
  ~TamgSkerry() override;

  std::unique_ptr<TMarloSitesWorkspace> SitesWorkspace;
  TMarloSiteDetails* SiteDetails = nullptr;  // owned
  // The local unit catalogue ("kelvounits.xml"): made by class name, so it
  // is there once the bus model's catalogue class is part of the program.
  TCustomFlashObject* LocalUnitCatalog = nullptr;  // owned
  std::unique_ptr<TKelvoInstallationConnectionManager> Connections;
  TFlashStudio* Studio = nullptr;  // one reference, released when freed
  bool BasicMode = false;

  void DirectorOpen(TDialogDirector* Director) override;
  void DirectorClose(TDialogDirector* Director) override;
  void Initialize() override;
  void Run() override;

  // The installation root of the connected site, or none.
  TCustomFlashObject* GetInstallation(TMarloSite* Site);
  TKelvoInstallationConnection* GetInstallationConnection(const TCustomFlashObject* Installation) const;
  // Shuts servers down on exit as the preferences ask.
  void ProcessApplicationExit();

  // Makes the main-window director; the main window module installs it.
  static std::function<TDialogDirector*()>& MainDirectorMaker();
  // Sets the maintain-state flag of a unit's network; the bus model installs it.
  static std::function<void(TCustomFlashObject* Unit, bool Maintain)>& NetworkMaintainStateHook();
};

// The single application object; owns the application manager.
class TQVA : public TObject {
  QVA_CLASS(TQVA, TObject)
public:
  TQVA();
  ~TQVA() override;
  std::unique_ptr<TApplicationManager> ApplicationManager;
};

// The global application object; none before it is made and after it is freed.
TQVA* QVA();
// The application manager of the global application object.
TamgSkerry* amgSkerry();

// The hourglass for the life of a scope, also when an exception leaves it.
class THourGlassScope {
public:
  THourGlassScope() {
    if (amgSkerry()) amgSkerry()->AddHourGlass();
  }
  ~THourGlassScope() {
    if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  }
  THourGlassScope(const THourGlassScope&) = delete;
  THourGlassScope& operator=(const THourGlassScope&) = delete;
};
// The key under which directors keep their toolbars: the manager's, or the
// default when there is no manager.
std::string ApplicationRegistryKey();
// A unit model object (the bus model's unit base class, when present).
bool IsUnitObject(const TCustomFlashObject* Object);
