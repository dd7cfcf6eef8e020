/*
 * Ties each main-thread connection object to the socket thread it owns. The constructors set a
 * thread up and start it, and messages posted to the hidden window return through the virtual
 * HandleMessage. A remote-disconnect message leads to HandleRemoteClose, which takes the loss from
 * the socket, closes this side and reports it to OnDisconnected unless the end was asked for here.
 * SendCommand runs that same loss handling as it returns, so a loss may be dealt with before its
 * message arrives.
 */
#include "MarloCommunicatorHelper.h"

#include "MarloCommunicator.h"
#include "QVA_ExceptionTracer.h"

class TMarloCommunicatorHelper::TWindow : public TMessageTarget {
public:
  explicit TWindow(TMarloCommunicatorHelper* AOwner) : FOwner(AOwner) {}
  void HandleMessage(const TMessage& Message) override {
    bool handled = false;
    FOwner->HandleMessage(Message, handled);
  }

private:
  TMarloCommunicatorHelper* FOwner;
};

TMarloCommunicatorHelper::TMarloCommunicatorHelper(TMarloCommunicator* ACommunicator)
    : FCommunicator(ACommunicator), FWindow(std::make_unique<TWindow>(this)) {}

TMarloCommunicatorHelper::~TMarloCommunicatorHelper() = default;

void TMarloCommunicatorHelper::HandleMessage(const TMessage&, bool&) {}

void TMarloBaseSocketHelper::HandleMessage(const TMessage& Message, bool& Handled) {
  switch (Message.Msg) {
    case WM_MARLO_CONNECTED:
    case WM_MARLO_DISCONNECTED:
      Handled = true;
      break;
    case WM_MARLO_REMOTE_DISCONNECT:
      Handled = true;
      // Already dealt with, or connected again since: the message is stale.
      HandleRemoteClose();
      break;
    default:
      break;
  }
}

bool TMarloBaseSocketHelper::HandleRemoteClose() {
  // The message and SendCommand can both get here for one loss. Whichever comes first takes it,
  // and the other finds nothing and returns false, so OnDisconnected hears of it once.
  if (!GetSocket()->TakeRemoteClose()) return false;
  // Read before the close below, which would otherwise count as this side
  // having asked for the end and hide every loss of a receive-only
  // connection.
  const bool requested = DisconnectRequested;
  Disconnect();
  OnDisconnectedInternal(requested);
  return true;
}

void TMarloBaseSocketHelper::OnDisconnectedInternal(bool Requested) {
  // Cleared before the handler runs: the Disconnect in HandleRemoteClose may just have set it, and
  // a Disconnect made inside the handler must keep its own mark.
  DisconnectRequested = false;
  if (Requested || !OnDisconnected) return;
  OnDisconnected(this);
}

TMarloCommunicatorSocketHelper::TMarloCommunicatorSocketHelper(TMarloCommunicator* ACommunicator, bool AUseTLS,
                                                               int32_t APort)
    : TMarloBaseSocketHelper(ACommunicator) {
  DisconnectRequested = false;
  FThread = std::make_unique<TThreadSimpleSocket>(this);
  // Port, host and TLS settings are filled in before Start, so the thread finds them complete when
  // it begins to run.
  FThread->Port = APort;
  FThread->Host = ACommunicator->GetHost();
  FThread->UseTLS = AUseTLS;
  if (AUseTLS) FThread->TlsSettings = ACommunicator->GetTlsSettings();
  FThread->OnDataReceived = [this](TObject*, const std::string& Line) { OnNewDataReceived(Line); };
  FThread->Start();
}

TMarloCommunicatorSocketHelper::~TMarloCommunicatorSocketHelper() {
  // The callback captures this object, so it is detached first; the thread is then ended while
  // FThread still exists.
  FThread->OnDataReceived = nullptr;
  FThread->TerminateAndWait();
}

uint8_t TMarloCommunicatorSocketHelper::Connect() {
  // A close asked for earlier belongs to the connection before this one.
  DisconnectRequested = false;
  FThread->Connect();
  // The same value comes back however the attempt goes; GetConnected gives the actual state.
  return 2;
}

void TMarloCommunicatorSocketHelper::Disconnect() {
  DisconnectRequested = true;
  FThread->Disconnect();
}

void TMarloCommunicatorSocketHelper::OnNewDataReceived(const std::string& Line) { OnDataReceived(this, Line); }

void TMarloCommunicatorSocketHelper::OnDataReceived(TObject*, const std::string&) {}

TMarloCommunicatorCommandSocketHelper::TMarloCommunicatorCommandSocketHelper(TMarloCommunicator* ACommunicator,
                                                                             bool AUseTLS, int32_t APort)
    : TMarloBaseSocketHelper(ACommunicator) {
  DisconnectRequested = false;
  FThread = std::make_unique<TThreadCommandSocket>(this);
  FThread->Port = APort;
  FThread->Host = ACommunicator->GetHost();
  FThread->UseTLS = AUseTLS;
  if (AUseTLS) FThread->TlsSettings = ACommunicator->GetTlsSettings();
  FThread->Start();
}

TMarloCommunicatorCommandSocketHelper::~TMarloCommunicatorCommandSocketHelper() { FThread->TerminateAndWait(); }

uint8_t TMarloCommunicatorCommandSocketHelper::Connect() {
  FThread->Connect();
  return 2;
}

void TMarloCommunicatorCommandSocketHelper::Disconnect() {
  FCommandDisconnectRequested = true;
  FThread->Disconnect();
}

void TMarloCommunicatorCommandSocketHelper::OnDataReceived(TObject*, const std::string&) {}

void TmrConnectionAdministrator::SendCommand(TMarloCommand* Command) {
  // A command ended by the loss of the connection leaves the communicator
  // disconnected before its caller hears of it, not at the next pass of the
  // message loop.
  struct TNoticeLoss {
    TmrConnectionAdministrator* Self;
    // A destructor does this so that it happens both on a normal return and when ProcessCommand
    // throws, before the exception reaches the caller.
    ~TNoticeLoss() {
      try {
        Self->HandleRemoteClose();
      } catch (...) {
        // An exception leaving a destructor would end the program, so one raised by an
        // OnDisconnected handler stops here.
        ExceptionTracer().HandleCurrentException();
      }
    }
  } notice{this};
  FThread->ProcessCommand(Command);
}
