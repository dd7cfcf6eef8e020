// The event and configuration connections. Every line read is published on
// the message bus to the handlers of its connection, one line at a time in
// the main thread; each handler looks for one kind of line. The handlers that
// change the bus model belong to the model's library, which lists them in
// MarloEventHandlerClasses() when the program starts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Helpers/MarloCommunicatorHelper.h"
#include "QVA_TInfoBus.h"
#include "QVA_TResultListenerManager.h"

class TmrEventAdministrator;

// One handler of event or configuration lines, subscribed to the lines its
// administrator publishes.
class TMarloEventHandler : public TBASEObject {
  QVA_CLASS(TMarloEventHandler, TBASEObject)
public:
  explicit TMarloEventHandler(TmrEventAdministrator* AAdministrator);
  ~TMarloEventHandler() override;

  virtual void OnNotification(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                              const std::string& Text);
  TmrEventAdministrator* GetAdministrator() const { return FAdministrator; }

private:
  void Deliver(TObject* Sender, TObject* ObservedObject, TMessageResult* Result, const std::string& Text);

  TmrEventAdministrator* FAdministrator;
  std::unique_ptr<TStringSubscriber> FSubscriber;
};

// Tag change lines (" 751 "): read, but nothing in the model follows them.
class TmrehTagChange : public TMarloEventHandler {
  QVA_CLASS(TmrehTagChange, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
  void OnNotification(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                      const std::string& Text) override;

  std::string LastOID;
  std::string LastNewTag;
};

// The end of a unit's learn mode: " master learn ended" with the unit's full
// address after "sourceunit".
class TmrehLearnMode : public TMarloEventHandler {
  QVA_CLASS(TmrehLearnMode, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
  void OnNotification(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                      const std::string& Text) override;

  std::function<void(TObject* Sender, int32_t Network, int32_t Unit)> OnLearnEnded;
};

// Unit-added lines (" 838 "): nothing follows them.
class TmrehUnitAdded : public TMarloEventHandler {
  QVA_CLASS(TmrehUnitAdded, TMarloEventHandler)
public:
  using TMarloEventHandler::TMarloEventHandler;
};

// The network and unit addresses of a learn-mode line ("sourceunit=//proj/254/p/12").
void LearnModeAddresses(const std::string& Line, int32_t& Network, int32_t& Unit);

// The handler classes each administrator makes on its first line, in the
// order they receive every line. Each class needs a constructor
// (TmrEventAdministrator*) registered with QVA_CONSTRUCTOR for TMarloEventHandler.
struct TMarloEventHandlerClasses {
  std::vector<TClass> Event;
  std::vector<TClass> Config;
};
TMarloEventHandlerClasses& MarloEventHandlerClasses();

// A dialog's wish to hear that a unit's learn mode ended. Link is the
// framework link that shows the learned flag; the model's library tells
// what it is bound to and how it is set (LearnedFlagLinkServices).
class TLearnedFlagListener : public TObject {
  QVA_CLASS(TLearnedFlagListener, TObject)
public:
  TObject* Link = nullptr;  // not owned
  int32_t Unit = 0;
  int32_t Network = 0;
};

struct TLearnedFlagLinkServices {
  // True when the object the link is bound to is a unit.
  std::function<bool(TObject* Link)> IsBoundToUnit;
  // Sets the link's value to true.
  std::function<void(TObject* Link)> SetTrue;
};
TLearnedFlagLinkServices& LearnedFlagLinkServices();

// Listeners for the reply lines of single commands; dropped when their
// command's execution ends.
class TmrCommandProcessor : public TMarloCommunicatorHelper {
  QVA_CLASS(TmrCommandProcessor, TMarloCommunicatorHelper)
public:
  explicit TmrCommandProcessor(TMarloCommunicator* ACommunicator);
  ~TmrCommandProcessor() override;

  void AddListener(int32_t CommandID, TResultListenerMethod Method);
  // Removes and frees the first listener with that identifier.
  void RemoveListener(int32_t CommandID);
  TResultListenerManager& GetListeners() { return FListeners; }

private:
  TResultListenerManager FListeners;
};

// The event connection.
class TmrEventAdministrator : public TMarloCommunicatorSocketHelper {
  QVA_CLASS(TmrEventAdministrator, TMarloCommunicatorSocketHelper)
public:
  TmrEventAdministrator(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort);
  ~TmrEventAdministrator() override;

  void OnDataReceived(TObject* Sender, const std::string& Line) override;

  void AddLearnedFlagListener(TObject* Link, int32_t Network, int32_t Unit);
  void RemoveLearnedFlagListener(TObject* Link);
  bool LearnedFlagListenerExists(int32_t Network, int32_t Unit) const;
  int LearnedFlagListenerCount() const { return static_cast<int>(FLearnedFlagListeners.size()); }
  void LearnModeFinished(int32_t Network, int32_t Unit);

  // The handlers made on the first line, in delivery order.
  int HandlerCount() const { return static_cast<int>(FHandlers.size()); }
  TMarloEventHandler* GetHandler(int Index) const { return FHandlers.at(static_cast<size_t>(Index)).get(); }
  TmrCommandProcessor* GetCommandProcessor() const { return FCommandProcessor.get(); }

  std::function<void(TObject* Sender, int32_t Network, int32_t Unit)> OnLearnModeFinished;
  // From the last "803" event: the text after the "/" that follows its first
  // ":". Kept; nothing reads it yet.
  std::string LastEvent803Value;

protected:
  TmrEventAdministrator(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort, bool AOwnsProcessor);
  virtual const std::vector<TClass>& HandlerClasses() const;
  // Makes the publisher and handlers on the first line, then publishes it.
  // A failure of a handler never reaches the connection's thread: that
  // thread would end and no further line of the run would arrive.
  void PublishLine(const std::string& Line);

private:
  void MakeHandlers();
  void KeepEvent803(const std::string& Line);

  std::unique_ptr<TStringPublisher> FPublisher;
  std::vector<std::unique_ptr<TMarloEventHandler>> FHandlers;
  std::vector<std::unique_ptr<TLearnedFlagListener>> FLearnedFlagListeners;
  std::unique_ptr<TmrCommandProcessor> FCommandProcessor;
};

// The configuration connection: the same publishing with handlers of its own.
class TmrConfigAdministrator : public TmrEventAdministrator {
  QVA_CLASS(TmrConfigAdministrator, TmrEventAdministrator)
public:
  TmrConfigAdministrator(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort);
  void OnDataReceived(TObject* Sender, const std::string& Line) override;

protected:
  const std::vector<TClass>& HandlerClasses() const override;
};

// Writes a failed push line to the feedback log and hands the exception in
// flight to the exception report. Call inside a catch block.
void ReportPushLineFailure(const std::string& Where, const std::string& Line);
