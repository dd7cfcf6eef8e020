// The connection to one server site: four connections opened in a fixed
// order, the version check, the heartbeat and the start of a local server.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Commands/MarloCommand.h"
#include "Helpers/MarloCommunicatorHelper.h"
#include "QVA_Dialogs.h"
#include "QVA_TBaseObject.h"
#include "QVA_TFlashObject.h"
#include "QVA_TMulticastedEvent.h"
#include "QVA_TlsContext.h"

class TmrDebugAdministrator;

constexpr int32_t MarloCommandPort = 20023;
constexpr int32_t MarloSecureCommandPort = 20123;
constexpr int32_t MarloEventPort = 20024;
constexpr int32_t MarloLoadChangePort = 20025;
constexpr int32_t MarloConfigPort = 20026;

// Shown as numbered message 105001; its one argument is the reason.
class EMarloServerRejectConnection : public EQVACustomDialogException {
  QVA_CLASS(EMarloServerRejectConnection, EQVACustomDialogException)
public:
  static constexpr int32_t ErrorID = 105001;
  explicit EMarloServerRejectConnection(const std::string& Reason);
  int32_t GetErrorID() const override { return ErrorID; }
  TQVAError* CreateQVAError() const override;
};

QVA_DECLARE_EXCEPTION(EMarloServerException, Exception);
QVA_DECLARE_EXCEPTION(EMarloServerCannotStart, EMarloServerException);
QVA_DECLARE_EXCEPTION(EMarloServerFailedToStart, EMarloServerException);
QVA_DECLARE_EXCEPTION(EMarloServerFailedToConnect, EMarloServerException);
QVA_DECLARE_EXCEPTION(EMarloServerFailedToPing, EMarloServerException);
QVA_DECLARE_EXCEPTION(EMarloServerRefused, EMarloServerException);

// Sends "noop" every Frequency ms while the communicator is connected. A
// beat that fails takes the site down and is reported once.
class TmrHeartBeat : public TMarloCommunicatorHelper {
  QVA_CLASS(TmrHeartBeat, TMarloCommunicatorHelper)
public:
  explicit TmrHeartBeat(TMarloCommunicator* ACommunicator);
  ~TmrHeartBeat() override;

  void SetFrequency(uint32_t Milliseconds);
  uint32_t GetFrequency() const { return FFrequency; }
  void Start();
  void Stop();
  bool GetRunning() const { return FTimerId != 0; }
  void Beat();

  TMulticastedEvent OnBeat;
  TMulticastedEvent OnFail;
  // Message of the failure that was reported; empty after a good beat.
  std::string LastFailure;

private:
  uint32_t FFrequency = 100000;
  uint32_t FTimerId = 0;
  bool FBeating = false;
};

class TmrProjects : public TMarloCommunicatorHelper {
  QVA_CLASS(TmrProjects, TMarloCommunicatorHelper)
public:
  using TMarloCommunicatorHelper::TMarloCommunicatorHelper;
};

// The classes made for the receive-only connections. The module of the line
// receivers puts its own classes here at start-up; each needs a constructor
// (TMarloCommunicator*, bool UseTLS, int32_t Port) registered with
// QVA_CONSTRUCTOR for TMarloCommunicatorSocketHelper.
struct TMarloReceiverClasses {
  TClass LoadChangeReceiver;
  TClass EventReceiver;
  TClass ConfigReceiver;
};
TMarloReceiverClasses& MarloReceiverClasses();

class TBooleanAttribute;

// A framework object so that screens and nodes can watch its two Boolean
// attributes "Connected" and "ConnectedEventPortOnly" through expressions.
// Make it with Create (or NewFlash), which completes its construction.
class TMarloCommunicator : public TFlashObject {
  QVA_CLASS(TMarloCommunicator, TFlashObject)
public:
  static constexpr uint8_t crConnected = 1, crFailed = 4;
  // Connections made again by themselves (a push connection the server
  // dropped, the command connection closed over a line this program
  // refused), counted from the last connect or good heartbeat; past it the
  // site goes down.
  static constexpr int MaxReconnects = 3;
  static constexpr uint32_t ReconnectPause = 200;
  // How long one version query waits: a server that accepts the connection
  // and says nothing is reported at once, not after ten full time-outs.
  static constexpr uint32_t VersionQueryTimeOut = 5000;

  explicit TMarloCommunicator(const std::string& AHost);
  ~TMarloCommunicator() override;
  static std::unique_ptr<TMarloCommunicator> Create(const std::string& AHost);

  // 1 connected, 4 a connection failed (LastError says why). Raises
  // EMarloServerRejectConnection for a missing or wrong server version.
  uint8_t Connect(bool SkipVersionCheck);
  void Disconnect();
  void ConnectEventPortOnly();
  void DisconnectEventPortOnly();
  bool GetConnected() const;
  bool GetConnectedEventPortOnly() const;
  TBooleanAttribute* GetConnectedAttribute() const { return FConnected; }
  TBooleanAttribute* GetConnectedEventPortOnlyAttribute() const { return FConnectedEventPortOnly; }

  const std::string& GetHost() const { return FHost; }
  void SetHost(const std::string& AHost) { FHost = AHost; }
  void SetCurrentProject(const std::string& Name) { CurrentProject = Name; }
  bool IsLocalHost() const;

  // Connects, starting the local server when needed. A server that took the
  // connection but left the version query unanswered raises the query's
  // EMarloCommandTimeOut: it runs, so no other is started.
  bool AttemptServerStart();
  bool AttemptServerShutdown();
  void OnRemoteDisconnected(TObject* Sender);
  // A receive-only connection the server ended: made again, else the site
  // goes down.
  void OnPushConnectionLost(TObject* Sender);

  bool CommandGetServerVersionAndBuild();
  bool ValidateServerVersion() const;

  // The trusted authority and client identity of the secure command
  // connection: "cacert.pem" and "publicclient.pem" from the program's
  // folder; the key "publicclient.key" from the user's configuration
  // folder, else beside them; its pass phrase from the local-machine registry value
  // "ClientKeyPassPhrase" of the Marlo key.
  TTlsSettings GetTlsSettings() const;

  TmrConnectionAdministrator* GetConnectionAdministrator() const { return FConnectionAdministrator.get(); }
  TMarloCommunicatorSocketHelper* GetEventReceiver() const { return FEventReceiver.get(); }
  TMarloCommunicatorSocketHelper* GetLoadChangeReceiver() const { return FLoadChangeReceiver.get(); }
  TMarloCommunicatorSocketHelper* GetConfigReceiver() const { return FConfigReceiver.get(); }
  TmrDebugAdministrator* GetDebugAdministrator() const { return FDebugAdministrator.get(); }
  TmrHeartBeat* GetHeartBeat() const { return FHeartBeat.get(); }
  TmrProjects* GetProjects() const { return FProjects.get(); }

  // Called when every execution of a command ends; the command processor
  // drops the listeners of that identifier here.
  void CommandFinished(int32_t CommandID) {
    if (OnCommandFinished) OnCommandFinished(CommandID);
  }
  std::function<void(int32_t CommandID)> OnCommandFinished;

  bool Disconnecting = false;
  std::string CurrentProject;
  std::string LastError;
  std::string ServerVersion;
  std::string ServerBuild;
  bool UseTLS = false;
  bool ServerStartedHere = false;
  // The last Connect failed on a version query without any reply line.
  bool ServerSilent = false;

private:
  void CreateConnections();
  void DoConnection();
  void SetConnectedState(bool Value);
  void SetConnectedEventPortOnly(bool Value);
  bool CanPingServer();
  bool WaitForConnect();
  // Connects Connection again, within the bound; false (LastError set) when
  // it cannot.
  bool Reconnect(TMarloBaseSocketHelper* Connection, const std::string& What);
  // The command connection made again has a new session on the server: the
  // active project is chosen again.
  bool RestoreSession();
  int FReconnects = 0;

  std::string FHost;
  TBooleanAttribute* FConnected = nullptr;
  TBooleanAttribute* FConnectedEventPortOnly = nullptr;
  std::unique_ptr<TMarloCommunicatorSocketHelper> FLoadChangeReceiver;
  std::unique_ptr<TMarloCommunicatorSocketHelper> FEventReceiver;
  std::unique_ptr<TMarloCommunicatorSocketHelper> FConfigReceiver;
  std::unique_ptr<TmrConnectionAdministrator> FConnectionAdministrator;
  std::unique_ptr<TmrDebugAdministrator> FDebugAdministrator;
  std::unique_ptr<TmrProjects> FProjects;
  std::unique_ptr<TmrHeartBeat> FHeartBeat;
};
