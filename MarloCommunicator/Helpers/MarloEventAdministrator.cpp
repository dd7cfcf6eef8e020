/*
 * Hands each line pushed over the event and configuration connections to a set of handlers. The
 * first line makes a connection's publisher and handlers; each handler then searches the text for
 * the kind of line it knows. The end of a learn mode goes from TmrehLearnMode through OnLearnEnded
 * to LearnModeFinished, which sets the links registered for that address and then raises the
 * administrator's own callback. Exceptions are caught around each handler and again around
 * publishing, so one failing line does not stop the next. The command processor stands apart from
 * this path and tracks reply listeners by command identifier.
 */
#include "MarloEventAdministrator.h"

#include <algorithm>

#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Log.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

QVA_CONSTRUCTOR(TmrEventAdministrator, TMarloCommunicatorSocketHelper, TMarloCommunicator*, bool, int32_t);
QVA_CONSTRUCTOR(TmrConfigAdministrator, TMarloCommunicatorSocketHelper, TMarloCommunicator*, bool, int32_t);
QVA_CONSTRUCTOR(TMarloEventHandler, TMarloEventHandler, TmrEventAdministrator*);
QVA_CONSTRUCTOR(TmrehTagChange, TMarloEventHandler, TmrEventAdministrator*);
QVA_CONSTRUCTOR(TmrehLearnMode, TMarloEventHandler, TmrEventAdministrator*);
QVA_CONSTRUCTOR(TmrehUnitAdded, TMarloEventHandler, TmrEventAdministrator*);

namespace {

// The text from the 0-based Start on; empty beyond the end.
std::string From(const std::string& Text, size_t Start, size_t Count = std::string::npos) {
  // substr throws when its start lies past the end, as it would for a line that ends right after a
  // key whose separator the caller also skips.
  return Start >= Text.size() ? std::string() : Text.substr(Start, Count);
}

}  // namespace

void ReportPushLineFailure(const std::string& Where, const std::string& Line) {
  ReportCaughtException(Where + " failed on \"" + Line + "\"");
}

// ---------------------------------------------------------------------------

TMarloEventHandler::TMarloEventHandler(TmrEventAdministrator* AAdministrator) : FAdministrator(AAdministrator) {
  FSubscriber = std::make_unique<TStringSubscriber>(
      AAdministrator,
      [this](TObject* Sender, TObject* Observed, TMessageResult* Result, const std::string& Text) {
        Deliver(Sender, Observed, Result, Text);
      },
      true);
}

TMarloEventHandler::~TMarloEventHandler() {
  // The subscriber's callback captures this, so it must stop receiving lines before the handler is
  // gone.
  if (FSubscriber) FSubscriber->Unsubscribe();
}

// A class without an override, such as TmrehUnitAdded, receives each line and ignores it.
void TMarloEventHandler::OnNotification(TObject*, TObject*, TMessageResult*, const std::string&) {}

void TMarloEventHandler::Deliver(TObject* Sender, TObject* ObservedObject, TMessageResult* Result,
                                 const std::string& Text) {
  // One handler's failure (a model setter refusing a value) costs only its
  // own effect: the later handlers still see the line.
  try {
    OnNotification(Sender, ObservedObject, Result, Text);
  } catch (...) {
    ReportPushLineFailure(ClassName(), Text);
  }
}

void TmrehTagChange::OnNotification(TObject*, TObject*, TMessageResult*, const std::string& Text) {
  if (Text.find(" 751 ") == std::string::npos) return;
  const size_t oid = Text.find("OID=");
  // A 751 line without the key empties the field instead of leaving the earlier value. Both values
  // run from their key to the end of the line.
  LastOID = oid == std::string::npos ? std::string() : Trim(From(Text, oid + 4));
  const size_t tag = Text.find("newtag: ");
  LastNewTag = tag == std::string::npos ? std::string() : From(Text, tag + 8);
}

void LearnModeAddresses(const std::string& Line, int32_t& Network, int32_t& Unit) {
  const std::string lower = LowerCase(Line);
  const size_t source = lower.find("sourceunit");
  // 13 is the length of "sourceunit=//", so "sourceunit=//proj/254/p/12" gives "proj/254/p/12"
  // here. The project is cut off next, since a name ending in "p" would itself match "p/". That
  // leaves "254/p/12": unit 12 and network 254. Without "p/" the unit is 0.
  std::string address = source == std::string::npos ? std::string() : From(lower, source + 13);
  const size_t slash = address.find('/');
  address = slash == std::string::npos ? std::string() : address.substr(slash + 1);
  const size_t p = address.find("p/");
  Unit = p == std::string::npos ? 0 : StrToIntSafe(address.substr(p + 2));
  Network = StrToIntSafe(address.substr(0, address.find('/')));
}

void TmrehLearnMode::OnNotification(TObject*, TObject*, TMessageResult*, const std::string& Text) {
  if (Text.find(" master learn ") == std::string::npos) return;
  const size_t ended = Text.find(" master learn ended");
  if (ended == std::string::npos || ended < 1) return;
  if (!OnLearnEnded) return;
  int32_t network = 0, unit = 0;
  LearnModeAddresses(Text, network, unit);
  OnLearnEnded(this, network, unit);
}

TMarloEventHandlerClasses& MarloEventHandlerClasses() {
  // Being local, the lists are built on the first call, so code that adds classes during static
  // initialisation finds them ready whatever the order of the source files.
  static TMarloEventHandlerClasses classes{
      {TmrehTagChange::StaticClass(), TmrehLearnMode::StaticClass(), TmrehUnitAdded::StaticClass()},
      {TmrehUnitAdded::StaticClass()}};
  return classes;
}

TLearnedFlagLinkServices& LearnedFlagLinkServices() {
  static TLearnedFlagLinkServices services;
  return services;
}

// ---------------------------------------------------------------------------

TmrCommandProcessor::TmrCommandProcessor(TMarloCommunicator* ACommunicator) : TMarloCommunicatorHelper(ACommunicator) {
  // The callback captures this, so the destructor has to clear it. A second processor on the same
  // communicator would replace this one's callback.
  if (ACommunicator) ACommunicator->OnCommandFinished = [this](int32_t CommandID) { RemoveListener(CommandID); };
}

TmrCommandProcessor::~TmrCommandProcessor() {
  if (GetCommunicator()) GetCommunicator()->OnCommandFinished = nullptr;
}

void TmrCommandProcessor::AddListener(int32_t CommandID, TResultListenerMethod Method) {
  FListeners.AddObject(new TResultListener(CommandID, std::move(Method)));
}

void TmrCommandProcessor::RemoveListener(int32_t CommandID) {
  for (int i = 0; i < FListeners.GetCount(); ++i)
    if (FListeners.GetItem(i)->CommandID == CommandID) {
      // Only the first match goes, and the loop ends before the changed list is indexed again.
      FListeners.Remove(i);
      return;
    }
}

// ---------------------------------------------------------------------------

TmrEventAdministrator::TmrEventAdministrator(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort)
    : TmrEventAdministrator(ACommunicator, AUseTLS, APort, true) {}

TmrEventAdministrator::TmrEventAdministrator(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort,
                                             bool AOwnsProcessor)
    : TMarloCommunicatorSocketHelper(ACommunicator, AUseTLS, APort) {
  // The configuration connection passes false: a processor of its own would take over
  // OnCommandFinished and clear it when destroyed.
  if (AOwnsProcessor) FCommandProcessor = std::make_unique<TmrCommandProcessor>(ACommunicator);
}

TmrEventAdministrator::~TmrEventAdministrator() {
  // The handlers unsubscribe before the publisher they observe goes.
  FHandlers.clear();
  FPublisher.reset();
}

const std::vector<TClass>& TmrEventAdministrator::HandlerClasses() const { return MarloEventHandlerClasses().Event; }

void TmrEventAdministrator::MakeHandlers() {
  // FPublisher doubles as the mark that this has run. Making the handlers here and not in the
  // constructor lets HandlerClasses reach the derived class; during base construction the virtual
  // call would still give the event list.
  if (FPublisher) return;
  FPublisher = std::make_unique<TStringPublisher>(this);
  for (TClass c : HandlerClasses()) {
    TMarloEventHandler* handler = c->CreateWith<TMarloEventHandler, TmrEventAdministrator*>(this);
    QVAAssert(handler != nullptr, "No constructor registered for event handler class " + c->ClassName());
    FHandlers.emplace_back(handler);
    if (auto* learn = dynamic_cast<TmrehLearnMode*>(handler))
      learn->OnLearnEnded = [this](TObject*, int32_t Network, int32_t Unit) { LearnModeFinished(Network, Unit); };
  }
}

void TmrEventAdministrator::PublishLine(const std::string& Line) {
  try {
    MakeHandlers();
    FPublisher->Publish(Line);
  } catch (...) {
    ReportPushLineFailure(ClassName(), Line);
  }
}

void TmrEventAdministrator::OnDataReceived(TObject*, const std::string& Line) {
  PublishLine(Line);
  // A handler's exception ends inside Deliver, so the value is kept even from a line that a
  // handler failed on.
  KeepEvent803(Line);
}

void TmrEventAdministrator::KeepEvent803(const std::string& Line) {
  // For "a 803 b c:d/e f" the second word matches, rest becomes "c:d/e f", the slash is searched
  // from the colon on, and "e" is kept. A line lacking one of these parts leaves the earlier value
  // in place.
  const size_t first = Line.find(' ');
  if (first == std::string::npos) return;
  const size_t second = Line.find(' ', first + 1);
  if (second == std::string::npos || Line.compare(first + 1, second - first - 1, "803") != 0) return;
  const size_t third = Line.find(' ', second + 1);
  const std::string rest = third == std::string::npos ? std::string() : Line.substr(third + 1);
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) return;
  const size_t slash = rest.find('/', colon);
  if (slash == std::string::npos) return;
  const std::string value = rest.substr(slash + 1);
  LastEvent803Value = value.substr(0, value.find(' '));
}

void TmrEventAdministrator::AddLearnedFlagListener(TObject* Link, int32_t Network, int32_t Unit) {
  const auto& services = LearnedFlagLinkServices();
  if (!Link || !services.IsBoundToUnit || !services.IsBoundToUnit(Link)) return;
  // One listener per address: while one is registered for this network and unit, a further link is
  // not added.
  if (LearnedFlagListenerExists(Network, Unit)) return;
  auto listener = std::make_unique<TLearnedFlagListener>();
  listener->Link = Link;
  listener->Network = Network;
  listener->Unit = Unit;
  FLearnedFlagListeners.push_back(std::move(listener));
}

void TmrEventAdministrator::RemoveLearnedFlagListener(TObject* Link) {
  const auto& services = LearnedFlagLinkServices();
  if (!Link || !services.IsBoundToUnit || !services.IsBoundToUnit(Link)) return;
  // Searches by link, not by address; a link that was never added changes nothing.
  auto it = std::find_if(FLearnedFlagListeners.begin(), FLearnedFlagListeners.end(),
                         [Link](const auto& l) { return l->Link == Link; });
  if (it != FLearnedFlagListeners.end()) FLearnedFlagListeners.erase(it);
}

bool TmrEventAdministrator::LearnedFlagListenerExists(int32_t Network, int32_t Unit) const {
  return std::any_of(FLearnedFlagListeners.begin(), FLearnedFlagListeners.end(),
                     [&](const auto& l) { return l->Network == Network && l->Unit == Unit; });
}

void TmrEventAdministrator::LearnModeFinished(int32_t Network, int32_t Unit) {
  const auto& services = LearnedFlagLinkServices();
  // Setting a flag may close the dialog that listens, and so remove its listener.
  std::vector<TObject*> links;
  for (const auto& l : FLearnedFlagListeners)
    if (l->Network == Network && l->Unit == Unit) links.push_back(l->Link);
  if (services.SetTrue)
    for (TObject* link : links) services.SetTrue(link);
  // Raised after the flags are set, and also when no listener matched the address.
  if (OnLearnModeFinished) OnLearnModeFinished(this, Network, Unit);
}

// ---------------------------------------------------------------------------

TmrConfigAdministrator::TmrConfigAdministrator(TMarloCommunicator* ACommunicator, bool AUseTLS, int32_t APort)
    : TmrEventAdministrator(ACommunicator, AUseTLS, APort, false) {}

const std::vector<TClass>& TmrConfigAdministrator::HandlerClasses() const {
  return MarloEventHandlerClasses().Config;
}

void TmrConfigAdministrator::OnDataReceived(TObject*, const std::string& Line) { PublishLine(Line); }
