/*
 * Brings the program up, runs it and takes it down in a fixed order. SkerryMain sets up the Qt
 * application, the main thread binding, the dialog service and the version info, then calls
 * RunSkerry. That registers the modules, gives the managers one registry root and leaves control
 * with the application manager until Run returns. The application object is shared through a
 * function-local static, which RunSkerry empties while the Qt application still exists.
 */
#include "SkerryProgram.h"

#include <QCoreApplication>
#include <QEvent>

#include "QVA_Dialogs.h"
#include "QVA_UnitFamilies.h"
#include "QVA_Files.h"
#include "QVA_MarloEventHandlers.h"
#include "QVA_TKelvoNetworkSynchroniserMarloAgent.h"
#include "QVA_TfrmSkerryPreferences.h"
#include "QVA_MainThread.h"
#include "QVA_Registry.h"
#include "QVA_SkerryModules.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TSkerryErrors.h"
#include "QVA_TSkerryGraphics.h"
#include "QVA_TSkerryRenderers.h"
#include "QVA_TMarloSites.h"
#include "QVA_TNodeManagerFactories.h"
#include "QVA_TddSkerry.h"
#include "QVA_TfrmHint.h"
#include "QVA_TfrmSkerryMain.h"
#include "QVA_UnhandledExceptionManager.h"
#include "TQVAApplication.h"
#include "TQtDialogService.h"
#include "TQtMainThreadBackend.h"
#include "TagConversionGuiModule.h"
#include "TagConversionModule.h"

namespace {

std::unique_ptr<TQVA>& ApplicationObject() {
  static std::unique_ptr<TQVA> qva;
  return qva;
}

}  // namespace

void InitializeSkerryModules() {
  RegisterSkerryModules();
  RegisterUnitFamilies();
  RegisterTagConversionModel();
  RegisterTagConversionGui();
  // A repeated call keeps the object already there, so pointers to it stay valid.
  if (!ApplicationObject()) ApplicationObject() = std::make_unique<TQVA>();
}

int RunSkerry() {
  InitializeSkerryModules();
  PreferenceManager().RegistryKey = KelvoRegistryRoot;
  UnhandledExceptionManager().RegistryKey = KelvoRegistryRoot;
  UnhandledExceptionManager().ProductTitle = SkerryProductName;
  UnhandledExceptionManager().DisableOriginalExcMagicLogFile();
  ErrorManager().RegistryKey = KelvoRegistryRoot;
  ErrorManager().ShowHelpButton = false;
  HintCollector().SetEnableRegistryKey(KelvoRegistryRoot);

  TQVA* qva = ApplicationObject().get();
  auto* amg = new TamgSkerry();
  // The application object owns the manager from here on; amg only borrows it and dangles after
  // the reset at the end.
  qva->ApplicationManager.reset(amg);
  amg->CheckDependencies = true;
  amg->ShowSplash = !DebuggerAttached();
  amg->Initialize();
  QCoreApplication::setApplicationName(SkerryProductName);
  HintCollector().SetHintFile(GetAppPath() + "hints.txt");
  HintCollector().LoadHints();
  amg->Run();

  // The end of the modules: the application object frees the manager, and
  // forms released on the way out go before the Qt application does.
  ApplicationObject().reset();
  HintCollector().UnHookKeyboard();
  // Deferred deletions normally wait for an event loop, and Run has already returned, so they are
  // delivered by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TMainThread::Instance().ProcessMessages();
  return 0;
}

int SkerryMain(int Argc, char** Argv) {
  TQVAApplication app(Argc, Argv);
  TddSkerry::ProgramArguments().assign(Argv, Argv + Argc);
  TMainThread::Instance().BindToCurrentThread();
  // Locals die in reverse order, so the dialog scope ends before the service it refers to, and the
  // Qt application goes last.
  TQtMainThreadBackend backend;
  TQtDialogService dialogs;
  TDialogServiceScope dialogScope(dialogs);
  ProgramVersionInfo() = BuildVersionInfo();
  return RunSkerry();
}
