// The connection objects a communicator owns. They live in the main thread;
// each owns one socket thread and receives the thread's posted messages
// through a hidden message target of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Helpers/MarloSocketThreads.h"
#include "QVA_MainThread.h"
#include "QVA_TBaseObject.h"

class TMarloCommunicator;

class TMarloCommunicatorHelper : public TBASEObject {
  QVA_CLASS(TMarloCommunicatorHelper, TBASEObject)
public:
  explicit TMarloCommunicatorHelper(TMarloCommunicator* ACommunicator);
  ~TMarloCommunicatorHelper() override;

  TMarloCommunicator* GetCommunicator() const { return FCommunicator; }
  // The target the socket threads post to.
  TMessageTarget* GetWindow() const { return FWindow.get(); }

  virtual void HandleMessage(const TMessage& Message, bool& Handled);

private:
  class TWindow;
  TMarloCommunicator* FCommunicator;
  std::unique_ptr<TMessageTarget> FWindow;
};

class TMarloBaseSocketHelper : public TMarloCommunicatorHelper {
  QVA_CLASS(TMarloBaseSocketHelper, TMarloCommunicatorHelper)
public:
  using TMarloCommunicatorHelper::TMarloCommunicatorHelper;

  virtual uint8_t Connect() = 0;
  virtual void Disconnect() = 0;
  virtual bool GetConnected() const = 0;
  void HandleMessage(const TMessage& Message, bool& Handled) override;
  // Deals with a loss of the connection the thread reported and the main
  // thread has not dealt with yet (as message 1027 does); false when there
  // is none.
  bool HandleRemoteClose();

  std::function<void(TObject* Sender)> OnDisconnected;
  bool DisconnectRequested = false;

protected:
  // Tells OnDisconnected of a loss this side did not ask for.
  void OnDisconnectedInternal(bool Requested);
  virtual TBaseThreadedSocket* GetSocket() const = 0;
};

// A receive-only connection (events, level changes, configuration changes).
class TMarloCommunicatorSocketHelper : public TMarloBaseSocketHelper {
  QVA_CLASS(TMarloCommunicatorSocketHelper, TMarloBaseSocketHelper)
public:
  TMarloCommunicatorSocketHelper(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort);
  ~TMarloCommunicatorSocketHelper() override;

  uint8_t Connect() override;
  void Disconnect() override;
  bool GetConnected() const override { return FThread->GetConnected(); }
  // Main thread, one line at a time in the order read; empty here.
  virtual void OnDataReceived(TObject* Sender, const std::string& Line);
  TThreadSimpleSocket* GetThread() const { return FThread.get(); }

protected:
  TBaseThreadedSocket* GetSocket() const override { return FThread.get(); }

private:
  void OnNewDataReceived(const std::string& Line);
  std::unique_ptr<TThreadSimpleSocket> FThread;
};

class TMarloCommunicatorCommandSocketHelper : public TMarloBaseSocketHelper {
  QVA_CLASS(TMarloCommunicatorCommandSocketHelper, TMarloBaseSocketHelper)
public:
  TMarloCommunicatorCommandSocketHelper(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort);
  ~TMarloCommunicatorCommandSocketHelper() override;

  uint8_t Connect() override;
  void Disconnect() override;
  bool GetConnected() const override { return FThread->GetConnected(); }
  virtual void OnDataReceived(TObject* Sender, const std::string& Line);
  TThreadCommandSocket* GetThread() const { return FThread.get(); }

protected:
  TBaseThreadedSocket* GetSocket() const override { return FThread.get(); }
  // Kept apart from the inherited flag, so that a remote close of the command
  // connection does reach OnDisconnected.
  bool FCommandDisconnectRequested = false;
  std::unique_ptr<TThreadCommandSocket> FThread;
};

// The command connection of a communicator.
class TmrConnectionAdministrator : public TMarloCommunicatorCommandSocketHelper {
  QVA_CLASS(TmrConnectionAdministrator, TMarloCommunicatorCommandSocketHelper)
public:
  using TMarloCommunicatorCommandSocketHelper::TMarloCommunicatorCommandSocketHelper;

  void SendCommand(TMarloCommand* Command);
  void RemoveCommand(TMarloCommand* Command) { FThread->RemoveCommand(Command); }
  void StopCommand(TMarloCommand* Command, const std::string& Reason) { FThread->StopCommand(Command, Reason); }
};
