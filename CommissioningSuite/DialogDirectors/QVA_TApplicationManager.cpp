#include "QVA_TApplicationManager.h"

#include "QVA_OpenDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "QVA_CaughtExceptions.h"
#include "QVA_FreeDirectors.h"
#include "QVA_DirectorAfterFreed.h"
#include "MarloCommunicator.h"
#include "QVA_Dialogs.h"
#include "QVA_Files.h"
#include "QVA_UserFiles.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_Log.h"
#include "QVA_MainThread.h"
#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_System_Dependancy_Errors.h"
#include "QVA_TDialogDirector.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TMarloSites.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TUnitTypeFactory.h"
#include "QVA_TfrmHint.h"
#include "QVA_TfrmSkerrySplash.h"
#include "QVA_Tick.h"
#include "TQVAToolbox.h"
#include "TfrmBarcode.h"
#include "TfrmDelay.h"
#include "TfrmProgressBar.h"

namespace {

TQVA*& GlobalQVA() {
  static TQVA* qva = nullptr;
  return qva;
}

// The archive password of the feedback log, fixed in the program.
constexpr const char* FeedbackLogArchivePassword = DefaultFeedbackLogPassword;
constexpr const char* DefaultFeedbackLogName = "feedback.log";

QWidget* OwnerOrMainForm(QWidget* Owner) {
  if (Owner) return Owner;
  TamgSkerry* amg = amgSkerry();
  return amg && amg->MainDirector ? amg->MainDirector->Form : nullptr;
}

bool FileExists(const std::string& Path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Path, ec);
}

}  // namespace

TSkerryVersionInfo& ProgramVersionInfo() {
  static TSkerryVersionInfo info;
  return info;
}

TSkerryVersionInfo BuildVersionInfo() {
  TSkerryVersionInfo info;
  info.Present = GetApplicationVersion(info.Major, info.Minor, info.Release, info.Build, info.SpecialBuild,
                                       info.PreRelease, info.PrivateBuild);
  if (info.Present) info.Commit = GetApplicationCommit();
  return info;
}

std::string SkerryMainFormCaption(const TSkerryVersionInfo& Version) {
  if (!Version.Present) return SkerryProductName;
  std::string caption = std::string(SkerryProductName) + " Version " + std::to_string(Version.Major) + "." +
                        std::to_string(Version.Minor) + "." + std::to_string(Version.Release);
  if (Version.PreRelease) caption += Version.PrivateBuild ? " Beta" : " Public Beta";
  if (Version.SpecialBuild) caption += " Special Build";
  return caption;
}

std::string SkerryMainFormCaption() { return SkerryMainFormCaption(ProgramVersionInfo()); }

// ---------------------------------------------------------------------------

TApplicationManager::TApplicationManager() : RegistryKey("Software\\Norvane Rudevidivo Systems\\") {
  SetScreenCursor(true);
  // The network agent announces each unit it finds on the bus in the wait window.
  TKelvoNetworkMarloAgent::ExtendedDelay() = [this](const std::string& Text, bool Animate) {
    ExtendedDelay(Text, Animate);
  };
}

namespace {

// Frees the finished directors; what their closes left waits to run.
void FreeDirectorsOf(std::vector<TDialogDirector*>& Finished) {
  // A director freed may finish others: each is taken off the list first.
  while (!Finished.empty()) {
    TDialogDirector* d = Finished.back();
    Finished.pop_back();
    QueueAfterFreed(d);
    delete d;
  }
}

}  // namespace

void TApplicationManager::FreeFinishedDirectors() {
  // Gone whole: freed, and what their closes left (their units read back)
  // done.
  FreeDirectorsOf(FFinishedDirectors);
  RunQueuedAfterFreed();
  ++FFinishedSerial;
}

void FreeOpenDirectors(TApplicationManager& Manager) {
  Manager.FreeFinishedDirectors();
  // A director freed may free others: each is taken off the list first.
  while (!Manager.Directors.empty()) {
    TDialogDirector* d = Manager.Directors.back();
    Manager.Directors.pop_back();
    delete d;
  }
}

TApplicationManager::~TApplicationManager() {
  TKelvoNetworkMarloAgent::ExtendedDelay() = nullptr;
  FreeOpenDirectors(*this);
  ProgressForm.reset();
  DelayForm.reset();
  MainDirector.reset();
  SplashForm.reset();
  SetScreenCursor(false);
}

void TApplicationManager::SetScreenCursor(bool Busy) {
  if (!qApp) return;
  if (Busy && !FCursorOverridden) QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!Busy && FCursorOverridden) QApplication::restoreOverrideCursor();
  FCursorOverridden = Busy;
}

void TApplicationManager::Initialize() {
  if (CheckDependencies) CheckMSXMLDependency(Abort, true);
  if (Abort) return;
  if (ShowSplash) DisplaySplash();
}

void TApplicationManager::Run() {
  if (Abort || !MainDirector) return;
  SetMainFormHook();
  MainDirector->Direct();
}

void TApplicationManager::SetMainFormHook() {
  auto* form = MainDirector ? dynamic_cast<TfrmHint*>(MainDirector->Form) : nullptr;
  if (!form) return;
  SavedMainFormOnClose = form->OnClose;
  form->OnClose = [this](QWidget* Sender) { MainFormClose(Sender); };
}

void TApplicationManager::MainFormClose(QWidget* Sender) {
  if (SavedMainFormOnClose) SavedMainFormOnClose(Sender);
}

void TApplicationManager::DisplaySplash() {
  if (!SplashForm) return;
  SplashShownTick = GetTickCount();
  SplashForm->OnClick = [this] { HandleSplashClick(); };
  SplashForm->show();
  SplashForm->repaint();
}

void TApplicationManager::CloseSplash() {
  if (!SplashForm) return;
  if (SplashForm->isVisible()) {
    // The loop sleeps until an event comes; the ticker is such an event, so
    // the clock (and a click that shortened the wait) is looked at again.
    QTimer ticker;
    ticker.start(50);
    while (uint32_t(GetTickCount() - SplashShownTick) < 3000 && SplashForm->isVisible()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      TMainThread::Instance().ProcessMessages();
    }
  }
  SplashForm->close();
  SplashForm.reset();
}

void TApplicationManager::HandleSplashClick() { SplashShownTick -= 60000; }

void TApplicationManager::PrepareForm(QWidget* Form) {
  QFont font = Form->font();
  font.setFamily("Tahoma");
  Form->setFont(font);
  // Key preview: the form sees keys before its controls (Qt delivers them to
  // the focused control first; forms that need this filter their children).
}

void TApplicationManager::AddHourGlass() {
  ++HourGlassCount;
  SetScreenCursor(true);
}

void TApplicationManager::RemoveHourGlass() {
  if (HourGlassCount > 0) --HourGlassCount;
  if (HourGlassCount == 0) SetScreenCursor(false);
}

void TApplicationManager::ExtendedDelay(const std::string& Text, bool Animate, QWidget* Owner, bool HoldInput) {
  if (!DelayForm) DelayForm = std::make_unique<TfrmDelay>(OwnerOrMainForm(Owner));
  if (!Animate) DelayForm->Animate1->hide();
  DelayForm->lblDelay->setText(QString::fromStdString(Text));
  if (!DelayForm->isVisible()) {
    // Modality is taken when a window is shown.
    if (HoldInput) DelayForm->setWindowModality(Qt::ApplicationModal);
    DelayForm->show();
  }
  DelayForm->ProcessMessages();
}

void TApplicationManager::DelayFinished() {
  if (!DelayForm) return;
  DelayForm->ProcessMessages();
  DelayForm->close();
  DelayForm.reset();
}

void TApplicationManager::ProgressDisplay(const std::string& Text, int Percent, QWidget* Owner) {
  if (!ProgressForm) ProgressForm = std::make_unique<TfrmProgressBar>(OwnerOrMainForm(Owner));
  ProgressForm->SetProgressPosition(Percent);
  ProgressForm->lblDelay->setText(QString::fromStdString(Text));
  if (!ProgressForm->isVisible()) ProgressForm->show();
  ProgressForm->ProcessMessages();
}

void TApplicationManager::ProgressUpdate() {
  if (ProgressForm) ProgressForm->ProcessMessages();
}

void TApplicationManager::ProgressDisplayFinished() {
  if (!ProgressForm) return;
  ProgressForm->close();
  ProgressForm.reset();
}

bool TApplicationManager::CancelRequested() {
  if (!DelayForm) return true;
  const bool requested = DelayForm->CancelRequested;
  DelayForm->ProcessMessages();
  return requested;
}

void TApplicationManager::ClearCancelRequest() {
  if (DelayForm) DelayForm->SetCancelRequested(false);
}

void TApplicationManager::AcquireBarCode(std::string& Text) {
  TfrmBarcode form(OwnerOrMainForm(nullptr));
  PrepareForm(&form);
  Text = form.exec() == QDialog::Accepted ? form.Barcode : std::string();
}

void TApplicationManager::RenderNodeManagerNonManagedModification(TCustomFlashObject* Unit, TClass DirectorClass) {
  if (CheckForExistingDirectorShowing(Unit)) {
    ShowExistingDirector(Unit);
    return;
  }
  // A closed dialog of the same unit goes first: its pages end what they
  // set on the unit as they are freed.
  FreeFinishedDirectors();
  TDialogDirector* director = TDialogDirector::Create(DirectorClass);
  try {
    director->Mode = TDialogDirector::dmModeless;
    if (auto* foundation = dynamic_cast<TddFoundationObject*>(director)) foundation->FoundationObject = Unit;
    DirectorOpen(director);
    director->OnFinished = [this](TDialogDirector* Sender) { OnDirectorFinished(Sender); };
    Directors.push_back(director);
    director->Direct();
  } catch (...) {
    if (std::find(Directors.begin(), Directors.end(), director) == Directors.end()) Directors.push_back(director);
    director->SetFinished(true);
    OnDirectorFinished(director);
    throw;
  }
}

bool TApplicationManager::CheckForExistingDirectorShowing(const TCustomFlashObject* Object) const {
  for (TDialogDirector* d : Directors)
    if (auto* f = dynamic_cast<TddFoundationObject*>(d); f && f->FoundationObject == Object) return true;
  return false;
}

void TApplicationManager::ShowExistingDirector(const TCustomFlashObject* Object) {
  for (TDialogDirector* d : Directors)
    if (auto* f = dynamic_cast<TddFoundationObject*>(d); f && f->FoundationObject == Object) {
      if (f->Form) {
        f->Form->show();
        f->Form->raise();
        f->Form->activateWindow();
      }
      return;
    }
}

TDialogDirector* TApplicationManager::DirectorByEntityObject(const TCustomFlashObject* Object) const {
  TDialogDirector* found = nullptr;
  for (TDialogDirector* d : Directors)
    if (auto* f = dynamic_cast<TddFoundationObject*>(d); f && f->FoundationObject == Object) found = d;
  return found;
}

bool TApplicationManager::UnManagedDirectorsShowing() {
  bool showing = false;
  for (size_t i = 0; i < Directors.size();) {
    TDialogDirector* d = Directors[i];
    try {
      if (d->Form && d->Form->isVisible()) {
        d->Form->raise();
        showing = true;
        ++i;
        continue;
      }
      Directors.erase(Directors.begin() + static_cast<std::ptrdiff_t>(i));
      delete d;
    } catch (const std::exception&) {
      LogCaughtException("Closing a finished dialog");
      ++i;
    }
  }
  return showing;
}

void TApplicationManager::CloseUnManagedDirectors() {
  // A director that closes may free itself and others: each is looked up
  // again before it is asked.
  const std::vector<TDialogDirector*> open = Directors;
  for (TDialogDirector* d : open) {
    if (std::find(Directors.begin(), Directors.end(), d) == Directors.end()) continue;
    if (!d->Finished && d->Form && d->Form->isVisible()) d->CloseForExit();
  }
}

void TApplicationManager::OnDirectorFinished(TDialogDirector* Director) {
  DirectorClose(Director);
  const bool queued = !FFinishedDirectors.empty();
  for (size_t i = Directors.size(); i-- > 0;) {
    if (!Directors[i]->Finished) continue;
    FFinishedDirectors.push_back(Directors[i]);
    Directors.erase(Directors.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (queued || FFinishedDirectors.empty()) return;
  TMainThread::Instance().Queue([this, alive = std::weak_ptr<int>(FAlive), serial = FFinishedSerial] {
    // Nothing when the manager went meanwhile, or an opening freed them.
    if (alive.expired() || FFinishedSerial != serial) return;
    FreeDirectorsOf(FFinishedDirectors);
    // What the closes left runs at the next pass, before what waits for
    // dialogs to go: that may free the units it reads back.
    TMainThread::Instance().Queue([alive] {
      if (alive.expired()) return;
      RunQueuedAfterFreed();
      TellDirectorGone();
    });
  });
}

// ---------------------------------------------------------------------------

TamgSkerry::TamgSkerry() {
  RegistryKey = KelvoRegistryRoot;
  SitesWorkspace = std::make_unique<TMarloSitesWorkspace>();
  SiteDetails = NewFlash<TMarloSiteDetails>(SitesWorkspace.get());
  SiteDetails->SetName("MarloSites");
  if (TClass catalogClass = FindClass("TUnitTypeDetails"))
    if (TObject* made = catalogClass->Create()) {
      LocalUnitCatalog = dynamic_cast<TCustomFlashObject*>(made);
      if (LocalUnitCatalog) {
        LocalUnitCatalog->AfterConstruction();
      } else {
        delete made;
      }
    }
  Studio = TFlashStudio::Create();

  const std::string folder = GetAppPath();
  // The sites the user added live in the user's folder.
  if (const std::string sites = UserFile("marlosites.xml"); FileExists(sites)) SiteDetails->StreamInFromXML(sites);
  if (auto* catalog = dynamic_cast<TFoundationObject*>(LocalUnitCatalog); catalog && FileExists(folder + "kelvounits.xml"))
    catalog->StreamInFromXML(folder + "kelvounits.xml");

  Connections = std::make_unique<TKelvoInstallationConnectionManager>();

  const TSkerryPreferences& prefs = SkerryPreferences();
  PreferenceManager().LoadPreferences();

  TZippedLog& log = LogManager().GetLog();
  log.SetPassword(FeedbackLogArchivePassword);
  // Only a name is taken from the setting; without one the log still has a
  // file of its own rather than the folder's name.
  std::string logName = std::filesystem::path(prefs.FeedbackLogFile->GetValue()).filename().string();
  if (logName.empty()) logName = DefaultFeedbackLogName;
  log.SetFileName(GetUserDataFolder() + logName);
  log.SetZipLimit(prefs.FeedbackLogSize->Value * 1000);
  log.Enabled = prefs.FeedbackLog->Value;

  if (qApp) QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, false);
}

TamgSkerry::~TamgSkerry() {
  LogManager().GetLog().Write();
  FreeOpenDirectors(*this);
  // The main window's director holds the local site, which lives in the
  // sites workspace: it goes first.
  MainDirector.reset();
  Connections.reset();
  if (SiteDetails) SiteDetails->Free();
  SiteDetails = nullptr;
  SitesWorkspace.reset();
  if (auto* catalog = dynamic_cast<TManagedFlashObject*>(LocalUnitCatalog)) catalog->Free();
  LocalUnitCatalog = nullptr;
  if (Studio) Studio->Free();
  Studio = nullptr;
}

std::function<TDialogDirector*()>& TamgSkerry::MainDirectorMaker() {
  static std::function<TDialogDirector*()> maker;
  return maker;
}

std::function<void(TCustomFlashObject*, bool)>& TamgSkerry::NetworkMaintainStateHook() {
  static std::function<void(TCustomFlashObject*, bool)> hook;
  return hook;
}

void TamgSkerry::DirectorOpen(TDialogDirector* Director) {
  auto* f = dynamic_cast<TddFoundationObject*>(Director);
  if (f && IsUnitObject(f->FoundationObject) && NetworkMaintainStateHook())
    NetworkMaintainStateHook()(f->FoundationObject, false);
}

void TamgSkerry::DirectorClose(TDialogDirector* Director) {
  auto* f = dynamic_cast<TddFoundationObject*>(Director);
  if (Directors.size() == 1 && f && IsUnitObject(f->FoundationObject) && NetworkMaintainStateHook())
    NetworkMaintainStateHook()(f->FoundationObject, true);
}

void TamgSkerry::Initialize() {
  SplashForm = std::make_unique<TfrmSkerrySplash>();
  TApplicationManager::Initialize();
  if (Abort) return;
  if (MainDirectorMaker()) {
    MainDirector.reset(MainDirectorMaker()());
    MainDirector->Mode = TDialogDirector::dmModal;
  }
}

void TamgSkerry::Run() {
  TApplicationManager::Run();
  Connections->Clear();
}

TCustomFlashObject* TamgSkerry::GetInstallation(TMarloSite* Site) {
  const std::string host = Site->GetHost();
  TKelvoInstallationConnection* connection = Connections->ItemBySiteName(Site->GetSiteName());
  if (connection && connection->Communicator()->GetHost() != host) {
    Connections->Remove(Connections->IndexOf(connection));
    connection = nullptr;
  }
  if (!connection) {
    connection = Connections->Add();
    connection->SetSiteName(Site->GetSiteName());
    connection->Communicator()->SetHost(host);
  }
  try {
    connection->Connect();
  } catch (const EMarloServerCannotStart&) {
    QVAError(2080);
  } catch (const EMarloServerFailedToStart&) {
    QVAError(2080);
  } catch (const EMarloServerRefused& e) {
    // Our own words on why, once: a certificate or key that is refused is
    // not a server that failed to start.
    QVAToolbox().DialogFunctions->Error(e.what(), 0);
  } catch (const EMarloServerFailedToPing&) {
    // Connected but silent: the site is left disconnected, as for a server
    // that cannot be reached.
    QVAError(2080);
  } catch (const EMarloCommandTimeOut& e) {
    // The connection was taken and the version query left unanswered: said
    // as the server not answering, with the step, once.
    ReportServerNotAnswering(e);
  } catch (const EMarloServerRejectConnection& e) {
    e.Display();
    TMarloCommunicator* communicator = connection->Communicator();
    // A server this program started for itself does not outlive the refusal.
    if (communicator->ServerStartedHere) {
      communicator->Connect(true);
      connection->Rejected = true;
      communicator->AttemptServerShutdown();
    }
    communicator->Disconnect();
  }
  if (!connection->GetConnected()) return nullptr;
  // Units read from this site's server are made in its workspace.
  UnitTypeFactory().SetWorkSpace(connection->Workspace.get());
  return connection->Installation();
}

TKelvoInstallationConnection* TamgSkerry::GetInstallationConnection(const TCustomFlashObject* Installation) const {
  return Connections->ItemByInstallation(Installation);
}

void TamgSkerry::ProcessApplicationExit() {
  PreferenceManager().LoadPreferences();
  const TSkerryPreferences& prefs = SkerryPreferences();
  if (!prefs.MarloShutdownOnExit->Value) return;
  for (int i = 0; i < Connections->Count(); ++i) {
    TKelvoInstallationConnection* connection = Connections->GetItem(i);
    if (prefs.MarloShutdownOnExitAsk->Value) {
      if (!connection->GetConnected()) continue;
      if (QVAError(4244, {connection->GetSiteName()}) != 1) continue;
    }
    connection->Communicator()->AttemptServerShutdown();
  }
}

// ---------------------------------------------------------------------------

TQVA::TQVA() {
  if (GlobalQVA()) throw Exception("Cannot create a second instance of TQVA");
  GlobalQVA() = this;
}

TQVA::~TQVA() {
  ApplicationManager.reset();
  if (GlobalQVA() == this) GlobalQVA() = nullptr;
}

TQVA* QVA() { return GlobalQVA(); }

TamgSkerry* amgSkerry() {
  TQVA* qva = GlobalQVA();
  return qva ? dynamic_cast<TamgSkerry*>(qva->ApplicationManager.get()) : nullptr;
}

std::string ApplicationRegistryKey() {
  TQVA* qva = GlobalQVA();
  if (qva && qva->ApplicationManager) return qva->ApplicationManager->RegistryKey;
  return "Software\\Norvane Rudevidivo Systems\\";
}

bool IsUnitObject(const TCustomFlashObject* Object) {
  static const TClass unitClass = FindClass("TKELVOUnit");
  return Object && unitClass && Object->InheritsFrom(unitClass);
}
