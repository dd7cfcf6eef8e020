/*
 * Opens, watches, repairs and closes the group of connections that make up one session with a
 * Marlo server. Connect creates the helpers once, connects the push connections and then the
 * command connection, checks the server's version over the latter and starts the heartbeat. A lost
 * connection reports through its OnDisconnected handler, which tries Reconnect within a shared
 * budget and falls back to Disconnect; a failed beat goes straight to Disconnect. The
 * Disconnecting flag keeps closings made here from being taken for losses. AttemptServerStart sits
 * on top and starts the server itself, for a local host only, when no usable one answers.
 */
#include "MarloCommunicator.h"

#include <vector>

#include "MarloCommandConnectionNotices.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "Agent/ServerMarloAgent.h"
#include "Commands/MarloCoreCommands.h"
#include "Commands/MarloProjectCommands.h"
#include "Helpers/MarloDebugAdministrator.h"
#include "MarloConnectCount.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_ExceptionTracer.h"
#include "QVA_Files.h"
#include "QVA_Log.h"
#include "QVA_MainThread.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TRegistry.h"
#include "QVA_Tick.h"
#include "QVA_TlsContext.h"

// MakeReceiver builds receivers from a class reference, so the constructor has to be registered
// under exactly the argument types it passes to CreateWith. A class put into MarloReceiverClasses
// needs a matching registration too, or the assertion in MakeReceiver fails.
QVA_CONSTRUCTOR(TMarloCommunicatorSocketHelper, TMarloCommunicatorSocketHelper, TMarloCommunicator*, bool, int32_t);

namespace {

// Communicator serves only as an address to compare with; nothing here follows the pointer.
struct TMadeAgainListener {
  TMarloCommunicator* Communicator;
  std::function<void()> Heard;
};

// Weak pointers, so that the list itself keeps no listener alive. There is no lock: listening and
// telling belong to the main thread.
std::vector<std::weak_ptr<TMadeAgainListener>>& MadeAgainListeners() {
  static std::vector<std::weak_ptr<TMadeAgainListener>> listeners;
  return listeners;
}

}  // namespace

// The returned token is the listener itself with its type hidden, and dropping it ends the
// listening. The dead entry stays in the list until the next call here sweeps it out; telling
// skips it because its lock() yields null.
std::shared_ptr<void> ListenCommandConnectionMadeAgain(TMarloCommunicator* Communicator,
                                                       std::function<void()> Heard) {
  auto listener = std::make_shared<TMadeAgainListener>(TMadeAgainListener{Communicator, std::move(Heard)});
  auto& listeners = MadeAgainListeners();
  std::erase_if(listeners, [](const auto& L) { return L.expired(); });
  listeners.push_back(listener);
  return listener;
}

void TellCommandConnectionMadeAgain(TMarloCommunicator* Communicator) {
  // A listener may start or end listening while it hears.
  std::vector<std::shared_ptr<TMadeAgainListener>> heard;
  for (const auto& l : MadeAgainListeners())
    if (auto listener = l.lock(); listener && listener->Communicator == Communicator) heard.push_back(listener);
  // The strong pointers gathered above keep each listener alive for the round, so one whose token
  // is dropped by an earlier listener is still called this time. One added during the round is
  // first called in the next.
  for (const auto& listener : heard) listener->Heard();
}

namespace {
std::unique_ptr<TMarloCommunicatorSocketHelper> MakeReceiver(TClass Class, TMarloCommunicator* Communicator,
                                                             int32_t Port) {
  TMarloCommunicatorSocketHelper* r =
      Class->CreateWith<TMarloCommunicatorSocketHelper, TMarloCommunicator*, bool, int32_t>(Communicator, false, Port);
  QVAAssert(r != nullptr, "No constructor registered for receiver class " + Class->ClassName());
  return std::unique_ptr<TMarloCommunicatorSocketHelper>(r);
}
}  // namespace

// The reference can be written to, so a program can put in its own receiver classes. It has to do
// so before a communicator's first Connect, since CreateConnections keeps the receivers it already
// has.
TMarloReceiverClasses& MarloReceiverClasses() {
  static TMarloReceiverClasses classes{TMarloCommunicatorSocketHelper::StaticClass(),
                                       TMarloCommunicatorSocketHelper::StaticClass(),
                                       TMarloCommunicatorSocketHelper::StaticClass()};
  return classes;
}

// ---------------------------------------------------------------------------

EMarloServerRejectConnection::EMarloServerRejectConnection(const std::string& Reason)
    : EQVACustomDialogException(TContentStrings{Reason}) {
  Initialize();
}

// The caller gets a newly allocated object; nothing here keeps or frees it.
TQVAError* EMarloServerRejectConnection::CreateQVAError() const {
  auto* e = new TQVAError();
  e->Number = ErrorID;
  e->HelpContext = ErrorID;
  e->Kind = mtError;
  e->Title = "Cancelled connection to specified server";
  e->Text =
      "The connection to Marlo was cancelled as Marlo failed to meet the connection requirements.\r\n"
      " Connection was disallowed for the following reason \"%1\"";
  return e;
}

// ---------------------------------------------------------------------------

TmrHeartBeat::TmrHeartBeat(TMarloCommunicator* ACommunicator) : TMarloCommunicatorHelper(ACommunicator) {
  // 100000 ms is one beat every 100 seconds. No timer runs yet: the beats begin when Connect calls
  // Start.
  SetFrequency(100000);
  Stop();
}

TmrHeartBeat::~TmrHeartBeat() { Stop(); }

// A running timer keeps the interval it was set with, so it is stopped and set again. Going
// through Start also clears LastFailure, so the next failure is reported again.
void TmrHeartBeat::SetFrequency(uint32_t Milliseconds) {
  FFrequency = Milliseconds;
  if (FTimerId != 0) {
    Stop();
    Start();
  }
}

void TmrHeartBeat::Start() {
  // A site connected again reports its next failure anew.
  LastFailure.clear();
  // The test on FTimerId keeps a second Start from leaving two timers running, of which Stop could
  // end only the later one.
  if (FTimerId == 0)
    FTimerId = TMainThread::Instance().SetTimer(std::chrono::milliseconds(FFrequency), [this] { Beat(); });
}

void TmrHeartBeat::Stop() {
  if (FTimerId != 0) TMainThread::Instance().KillTimer(FTimerId);
  FTimerId = 0;
}

void TmrHeartBeat::Beat() {
  // A beat can fall due inside the message processing of another command's
  // wait, including its own.
  if (FBeating) return;
  // Reset by a destructor, because listeners and the exception handling run before the method
  // ends; if one of them threw past a plain reset, no later beat would run.
  FBeating = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{FBeating};
  bool ok = false;
  std::exception_ptr failure;
  try {
    TmrcNoop noop(GetCommunicator());
    noop.SetTimeOut(10000);
    ok = noop.CommandExecute() == TMarloCommand::ceCompleted;
    if (!ok) throw EMarloCommand("The server did not answer the heartbeat: " + noop.LastError);
  } catch (const std::exception& e) {
    // Reported once, not at every beat: the site goes down with it, which
    // also stops the beats until it is connected again.
    if (LastFailure.empty()) {
      // A non-empty LastFailure is the mark that the failure was reported, so an exception with an
      // empty text gets a substitute.
      LastFailure = e.what();
      if (LastFailure.empty()) LastFailure = "Heartbeat failed";
      TZippedLog& log = LogManager().GetLog();
      if (log.GetActive()) log.Add("Heartbeat failed: " + LastFailure);
      failure = std::current_exception();
    }
  }
  if (ok) {
    LastFailure.clear();
    OnBeat.NotifyListeners();
    return;
  }
  // Disconnect comes before OnFail, so listeners already find the site disconnected. The handling
  // of the exception comes last, after the state has settled.
  TMarloCommunicator* comm = GetCommunicator();
  if (comm->GetConnected() && !comm->Disconnecting) comm->Disconnect();
  OnFail.NotifyListeners();
  // The user hears of it through the program's exception handling, whether
  // or not the feedback log is on.
  if (failure) ExceptionTracer().HandleException(failure);
}

// ---------------------------------------------------------------------------

TMarloCommunicator::TMarloCommunicator(const std::string& AHost) : FHost(AHost) {
  TAttributeManager* am = GetAttributeManager();
  FConnected = new TBooleanAttribute(am, "Connected");
  FConnectedEventPortOnly = new TBooleanAttribute(am, "ConnectedEventPortOnly");
}

std::unique_ptr<TMarloCommunicator> TMarloCommunicator::Create(const std::string& AHost) {
  return std::unique_ptr<TMarloCommunicator>(NewFlash<TMarloCommunicator>(AHost));
}

namespace {

// Kept here rather than in the communicator: the count is asked for by the
// few that hold what a server restart takes away.
std::mutex ConnectCountsLock;
// Keyed by the communicator's address. Call it only with ConnectCountsLock held, as the reference
// it returns is used after the call.
std::map<const TMarloCommunicator*, uint32_t>& ConnectCounts() {
  static std::map<const TMarloCommunicator*, uint32_t> counts;
  return counts;
}

// Connected: one more connect; else the communicator is gone.
void CountConnect(const TMarloCommunicator* Communicator, bool Connected) {
  std::lock_guard guard(ConnectCountsLock);
  if (Connected)
    ++ConnectCounts()[Communicator];
  else
    ConnectCounts().erase(Communicator);
}

}  // namespace

// Looks up with find rather than the index operator, so asking about a communicator that has never
// connected answers 0 without adding an entry. Only a full Connect raises the count; Reconnect
// does not.
uint32_t MarloConnectCount(const TMarloCommunicator* Communicator) {
  std::lock_guard guard(ConnectCountsLock);
  const auto it = ConnectCounts().find(Communicator);
  return it == ConnectCounts().end() ? 0 : it->second;
}

TMarloCommunicator::~TMarloCommunicator() {
  // Without this, a later communicator allocated at the same address would take over the old
  // count.
  CountConnect(this, false);
  // Watchers hear of the end while the connections still stand.
  BeforeDestruction();
  if (FHeartBeat) FHeartBeat->Stop();
  // The handlers capture this communicator. They are cleared before any connection is destroyed,
  // so a loss noticed during the teardown cannot call into a half-destroyed object.
  if (FConnectionAdministrator) FConnectionAdministrator->OnDisconnected = nullptr;
  if (FLoadChangeReceiver) FLoadChangeReceiver->OnDisconnected = nullptr;
  if (FEventReceiver) FEventReceiver->OnDisconnected = nullptr;
  if (FConfigReceiver) FConfigReceiver->OnDisconnected = nullptr;
  FHeartBeat.reset();
  FDebugAdministrator.reset();
  FProjects.reset();
  FConnectionAdministrator.reset();
  FConfigReceiver.reset();
  FEventReceiver.reset();
  FLoadChangeReceiver.reset();
}

// Other names for this machine, such as its network name, count as remote, and AttemptServerStart
// then refuses to start a server.
bool TMarloCommunicator::IsLocalHost() const { return SameText(FHost, "localhost") || FHost == "127.0.0.1"; }

TTlsSettings TMarloCommunicator::GetTlsSettings() const {
  TTlsSettings s;
  const std::string dir = GetAppPath();
  // The file name is appended without a separator, so GetAppPath has to end with one.
  s.CAFile = dir + "cacert.pem";
  s.CertFile = dir + "publicclient.pem";
  // A key in the user's own folder is their identity and wins over the
  // one installed beside the program.
  const std::string own = RegistryHiveFolder(HKEY_CURRENT_USER) + "/publicclient.key";
  s.KeyFile = std::filesystem::exists(own) ? own : dir + "publicclient.key";
  // A key without pass phrase is tried as it is; without the further name,
  // only certificates that name the host are accepted.
  auto machineSetting = [](const char* Name) {
    try {
      TRegistry reg(HKEY_LOCAL_MACHINE);
      if (reg.OpenKeyReadOnly(MarloRegistryKey)) return reg.ReadString(Name);
    } catch (const ERegistryException&) {
      // A registry that cannot be read is logged and treated like a setting that is not there, so
      // the connection is still attempted with an empty value.
      LogCaughtException(std::string("Reading the machine setting ") + Name);
    }
    return std::string();
  };
  s.KeyPassPhrase = machineSetting("ClientKeyPassPhrase");
  s.AlsoAcceptedServerName = Trim(machineSetting("ServerCertificateName"));
  return s;
}

bool TMarloCommunicator::GetConnected() const { return FConnected->AsBoolean(); }
bool TMarloCommunicator::GetConnectedEventPortOnly() const { return FConnectedEventPortOnly->AsBoolean(); }

// Writes only a real change, so repeated calls, such as Disconnect on a closed site, do not set
// the attribute again.
void TMarloCommunicator::SetConnectedState(bool Value) {
  if (FConnected->AsBoolean() != Value) FConnected->SetAsBoolean(Value);
}

void TMarloCommunicator::SetConnectedEventPortOnly(bool Value) {
  if (FConnectedEventPortOnly->AsBoolean() != Value) FConnectedEventPortOnly->SetAsBoolean(Value);
}

// Creates only what does not exist yet, so the helpers and the listeners attached to them outlive
// a disconnect and serve the next Connect. UseTLS is read here only when the command connection is
// first created; changing it afterwards does not change that object's port.
void TMarloCommunicator::CreateConnections() {
  const auto& classes = MarloReceiverClasses();
  if (!FLoadChangeReceiver) FLoadChangeReceiver = MakeReceiver(classes.LoadChangeReceiver, this, MarloLoadChangePort);
  if (!FEventReceiver) FEventReceiver = MakeReceiver(classes.EventReceiver, this, MarloEventPort);
  if (!FConfigReceiver) FConfigReceiver = MakeReceiver(classes.ConfigReceiver, this, MarloConfigPort);
  if (!FConnectionAdministrator)
    FConnectionAdministrator = std::make_unique<TmrConnectionAdministrator>(
        this, UseTLS, UseTLS ? MarloSecureCommandPort : MarloCommandPort);
  if (!FDebugAdministrator) FDebugAdministrator = std::make_unique<TmrDebugAdministrator>(this);
  if (!FProjects) FProjects = std::make_unique<TmrProjects>(this);
  if (!FHeartBeat) {
    FHeartBeat = std::make_unique<TmrHeartBeat>(this);
    // A site that answers its heartbeat has its reconnects back.
    FHeartBeat->OnBeat.AddListener([this](TObject*, TQVAEventData*) { FReconnects = 0; });
  }
}

// The command connection comes last, so the push connections already stand when the first command
// goes out. ConnectedEventPortOnly turns true as soon as the event connection is made, before the
// other two are tried. A failure leaves by exception.
void TMarloCommunicator::DoConnection() {
  auto onRemote = [this](TObject* Sender) { OnRemoteDisconnected(Sender); };
  auto onPush = [this](TObject* Sender) { OnPushConnectionLost(Sender); };
  FLoadChangeReceiver->Connect();
  FLoadChangeReceiver->OnDisconnected = onPush;
  FEventReceiver->Connect();
  FEventReceiver->OnDisconnected = onPush;
  SetConnectedEventPortOnly(true);
  FConfigReceiver->Connect();
  FConfigReceiver->OnDisconnected = onPush;
  FConnectionAdministrator->Connect();
  FConnectionAdministrator->OnDisconnected = onRemote;
}

// Connection errors and time-outs come back as crFailed with the text in LastError; TLS failures
// and a rejected version are thrown, since trying again would not help. ServerSilent is set only
// by a time-out marked Silent, and AttemptServerStart uses it to tell a mute server from an absent
// one.
uint8_t TMarloCommunicator::Connect(bool SkipVersionCheck) {
  ServerSilent = false;
  try {
    CreateConnections();
    DoConnection();
    if (!SkipVersionCheck) {
      bool known = false;
      // Up to ten queries with a second's pause after each failed one, so at least 10 seconds pass
      // before the server is given up. A silent time-out leaves the loop at once, as
      // CommandGetServerVersionAndBuild throws it on.
      for (int attempt = 0; attempt < 10 && !known; ++attempt) {
        known = CommandGetServerVersionAndBuild();
        if (!known) Sleep(1000);
      }
      if (!known) throw EMarloServerRejectConnection("Unable to determine server version");
      if (!ValidateServerVersion()) {
        // ServerVersion survives the Disconnect, so the message can still name it.
        Disconnect();
        throw EMarloServerRejectConnection("You have connected to Marlo version " + ServerVersion +
                                           ".  This software requires version 2.5.x");
      }
    }
    FHeartBeat->Start();
    FReconnects = 0;
    // Counted before Connected turns true, so whoever reacts to that change already finds the new
    // count.
    CountConnect(this, true);
    SetConnectedState(true);
    return crConnected;
  } catch (const ETlsPeerNameMismatch& e) {
    Disconnect();
    throw EMarloServerRefused(e.Message +
                              ". The connection was closed. If this server's certificate is meant for that name, an "
                              "administrator can set the name in the machine setting \"ServerCertificateName\".");
  } catch (const ETlsPeerRejected& e) {
    // No other server answers in its place: say why, and leave nothing open.
    Disconnect();
    throw EMarloServerRefused(e.Message +
                              ". The connection was closed. Check that \"cacert.pem\" beside the program is the "
                              "certificate authority of this server.");
  } catch (const ETlsSetupError& e) {
    Disconnect();
    throw EMarloServerRefused(e.Message);
  } catch (const ETcpError& e) {
    LastError = e.Message;
  } catch (const EMarloCommandTimeOut& e) {
    LastError = e.Message;
    ServerSilent = e.Silent;
  }
  SetConnectedState(false);
  return crFailed;
}

// True means that the query ended without an exception, not that a version was found: a reply
// without one leaves ServerVersion empty, and ValidateServerVersion then refuses it without
// further queries.
bool TMarloCommunicator::CommandGetServerVersionAndBuild() {
  ServerVersion.clear();
  ServerBuild.clear();
  try {
    TmrcGet get(this);
    get.ObjectName = "marlo";
    get.Parameter = "version";
    get.SetTimeOut(VersionQueryTimeOut);
    get.CommandExecute();
    const std::string lower = LowerCase(get.Value);
    // From "v2.5.1 (build 77)" the version is what follows the first v up to the blank, "2.5.1".
    // The build starts 7 characters after "(build " is found, the length of that text, and ends
    // before the bracket: "77". Positions found in the lowered copy are applied to the original,
    // which keeps its case.
    const size_t v = lower.find('v');
    if (v != std::string::npos) {
      const std::string rest = get.Value.substr(v + 1);
      ServerVersion = rest.substr(0, rest.find(' '));
    }
    const size_t b = lower.find("(build ");
    if (b != std::string::npos) {
      const std::string rest = get.Value.substr(b + 7);
      ServerBuild = rest.substr(0, rest.find(')'));
    }
    return true;
  } catch (const EMarloCommandTimeOut& e) {
    // Nine more queries would wait as long again for the same silence.
    if (e.Silent) throw;
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

// Only the first two parts count: "2.5.1" and "2.5.9" pass, "2.6.0" does not. An empty or
// non-numeric part becomes 0 and fails.
bool TMarloCommunicator::ValidateServerVersion() const {
  std::string rest = ServerVersion, major, minor;
  StringToken(rest, ".", major);
  StringToken(rest, ".", minor);
  return StrToIntDef(major, 0) == 2 && StrToIntDef(minor, 0) == 5;
}

// Can be called in any state, even before CreateConnections, since each helper is tested first.
// The heartbeat stops before the connections close, so no beat falls due on a closed command
// connection.
void TMarloCommunicator::Disconnect() {
  Disconnecting = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{Disconnecting};
  if (FHeartBeat) FHeartBeat->Stop();
  if (FEventReceiver) FEventReceiver->Disconnect();
  if (FLoadChangeReceiver) FLoadChangeReceiver->Disconnect();
  if (FConfigReceiver) FConfigReceiver->Disconnect();
  if (FConnectionAdministrator) FConnectionAdministrator->Disconnect();
  SetConnectedEventPortOnly(false);
  SetConnectedState(false);
}

void TMarloCommunicator::ConnectEventPortOnly() {
  if (FEventReceiver) FEventReceiver->Connect();
  SetConnectedEventPortOnly(true);
}

void TMarloCommunicator::DisconnectEventPortOnly() {
  // Makes OnPushConnectionLost ignore this closing; otherwise, on a connected site, it would
  // connect the event port again at once.
  Disconnecting = true;
  struct TReset {
    bool& Flag;
    ~TReset() { Flag = false; }
  } reset{Disconnecting};
  if (FEventReceiver) FEventReceiver->Disconnect();
  SetConnectedEventPortOnly(false);
}

void TMarloCommunicator::OnRemoteDisconnected(TObject* Sender) {
  if (Disconnecting) return;
  // A line this program refused closed the command connection, not the
  // server: the server is still there, so the connection is made again.
  TmrConnectionAdministrator* command = FConnectionAdministrator.get();
  // The order of the tests matters: Reconnect runs only for a loss caused on this side, which is
  // what a non-empty error class tells, and RestoreSession needs the new connection. If the server
  // closed the connection, or either step fails, the whole site is disconnected.
  if (command && Sender == command && GetConnected() && !command->GetThread()->GetLastErrorClass().empty() &&
      Reconnect(command, "command connection") && RestoreSession()) {
    TellCommandConnectionMadeAgain(this);
    return;
  }
  Disconnect();
}

void TMarloCommunicator::OnPushConnectionLost(TObject* Sender) {
  auto* receiver = dynamic_cast<TMarloBaseSocketHelper*>(Sender);
  // During a connect the next one makes it again; after a disconnect it is
  // meant to be closed.
  if (Disconnecting || !receiver || !GetConnected()) return;
  // The port only names the connection in the log and in LastError. A receiver that is neither of
  // the first two is taken for the configuration one.
  const int32_t port = receiver == FEventReceiver.get()        ? MarloEventPort
                       : receiver == FLoadChangeReceiver.get() ? MarloLoadChangePort
                                                               : MarloConfigPort;
  if (!Reconnect(receiver, "connection on port " + std::to_string(port))) Disconnect();
}

// FReconnects is shared by the site's connections and is not reset on success here; an answered
// heartbeat or a full Connect does that. A connection that comes back but keeps dropping therefore
// uses up MaxReconnects between two good beats and then ends the site. With the budget already
// spent, the loop is skipped and the answer is false at once.
bool TMarloCommunicator::Reconnect(TMarloBaseSocketHelper* Connection, const std::string& What) {
  TZippedLog& log = LogManager().GetLog();
  if (log.GetActive()) log.Add("The " + What + " to " + FHost + " was lost; connecting it again");
  while (FReconnects < MaxReconnects) {
    ++FReconnects;
    try {
      Connection->Connect();
      if (Connection->GetConnected()) {
        if (log.GetActive()) log.Add("The " + What + " to " + FHost + " is connected again");
        return true;
      }
    } catch (const ETcpError&) {
      LogCaughtException("Connecting the " + What + " to " + FHost + " again");
    } catch (const EThreadedSocketException&) {
      LogCaughtException("Connecting the " + What + " to " + FHost + " again");
    }
    // No pause after the last attempt, as nothing follows it.
    if (FReconnects < MaxReconnects) Sleep(ReconnectPause);
  }
  LastError = "The " + What + " to the server was lost and could not be made again";
  return false;
}

// The new command connection needs the project made active again before listeners read anything
// over it. Without a current project there is nothing to restore. Success is judged by the
// command's Result, so a refusal without an exception also counts as failure.
bool TMarloCommunicator::RestoreSession() {
  if (CurrentProject.empty()) return true;
  try {
    TmrcProjectUse use(this);
    use.Project = CurrentProject;
    use.CommandExecute();
    if (use.Result == TmrcProjectCommand::prDone) return true;
    LastError = "The server did not make project " + CurrentProject + " the active one again";
  } catch (const std::exception& e) {
    LogCaughtException("Making project " + CurrentProject + " the active one again");
    LastError = e.what();
  }
  return false;
}

// An exception from the probe counts as no answer, so callers have one failure case to handle.
bool TMarloCommunicator::CanPingServer() {
  try {
    return ServerMarloAgent().ProbeServer(this);
  } catch (const std::exception&) {
    return false;
  }
}

// Pauses before each attempt, the first included, to give a server just started time to listen.
// The 20 seconds are checked only between attempts, so a slow Connect can run past them.
bool TMarloCommunicator::WaitForConnect() {
  const uint32_t start = GetTickCount();
  do {
    Sleep(1000);
    // The unsigned difference below stays right when the tick counter wraps: from 4294967000 to
    // 704 it gives 1000.
    if (Connect(false) == crConnected) return true;
  } while (uint32_t(GetTickCount() - start) < 20000);
  return false;
}

bool TMarloCommunicator::AttemptServerStart() {
  if (Connect(false) == crConnected) {
    if (CanPingServer()) return true;
    // A server that does not answer its first noop is not used: the site
    // stays disconnected whatever comes next.
    Disconnect();
  } else if (ServerSilent) {
    // Connect can return from a time-out with its connections still open, so they are closed
    // before the error goes out. A mute server is reported rather than stopped and replaced, even
    // on the local host.
    Disconnect();
    throw EMarloCommandTimeOut(LastError, "reading the server's version", true);
  }
  if (!IsLocalHost()) {
    ServerStartedHere = false;
    throw EMarloServerCannotStart("Cannot start this Marlo server.");
  }
  TServerMarloAgent& agent = ServerMarloAgent();
  // A server that is already there but failed the attempt above is stopped first, so that the new
  // one does not start beside it.
  if (agent.QueryServer()) agent.StopServerShell();
  // Set before the start, so code that runs while the server starts and connects already sees it;
  // the failure branches below take it back.
  ServerStartedHere = true;
  if (!agent.StartServer()) {
    ServerStartedHere = false;
    throw EMarloServerFailedToStart("Failed to start server.");
  }
  if (!WaitForConnect()) {
    ServerStartedHere = false;
    throw EMarloServerFailedToConnect("Failed to connect to server.");
  }
  if (CanPingServer()) return true;
  Disconnect();
  ServerStartedHere = false;
  throw EMarloServerFailedToPing("Unable to ping server.");
}

// True says only that StopServer came back without an exception; if it throws, ServerStartedHere
// keeps its value.
bool TMarloCommunicator::AttemptServerShutdown() {
  ServerMarloAgent().StopServer(this);
  ServerStartedHere = false;
  return true;
}
