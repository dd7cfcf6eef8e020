/*
 * Turns lines pushed by the server into changes of the bus model. Each event handler first looks
 * for its marker phrase, cuts an identifier out of the text by position, and finds the objects of
 * that identifier through the studio's workspaces; an empty identifier finds nothing. Level
 * changes arrive already parsed in ProcessLoadChange, which updates the group's current level and
 * then adds an entry to the application's log, falling back on the target path when the identifier
 * leads to no application. The registration at the end connects these handlers and
 * ProcessLoadChange to the receivers and must run before lines can reach them.
 */
#include "QVA_MarloEventHandlers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <vector>

#include "MarloCommunicator.h"
#include "QVA_FlashAttributeKinds.h"
#include "QVA_FlashController.h"
#include "QVA_FlashWorkSpaces.h"
#include "QVA_KelvoConversions.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TMarloAgent.h"

QVA_CONSTRUCTOR(TmrehUnitAddRemove, TMarloEventHandler, TmrEventAdministrator*);
QVA_CONSTRUCTOR(TmrehUnitNotResponding, TMarloEventHandler, TmrEventAdministrator*);
QVA_CONSTRUCTOR(TmrehDuplicateUnit, TMarloEventHandler, TmrEventAdministrator*);
QVA_CONSTRUCTOR(TmrehNetFailure, TMarloEventHandler, TmrEventAdministrator*);

namespace {

// A line cut short gives an empty text here, where substr alone would raise std::out_of_range for
// a start beyond the end.
std::string From(const std::string& Text, size_t Start, size_t Count = std::string::npos) {
  return Start >= Text.size() ? std::string() : Text.substr(Start, Count);
}

// Days since 30 December 1899, local time.
double DateTimeNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  // tm_gmtoff is the local offset from UTC in seconds, so one hour east adds 3600. It is added
  // before the division because the result counts local days.
  const double seconds =
      std::chrono::duration<double>(now.time_since_epoch()).count() + static_cast<double>(local.tm_gmtoff);
  // 25569 days lie between 30 December 1899 and 1 January 1970, where the system clock starts. The
  // fraction is the time of day: .5 is noon.
  return seconds / 86400.0 + 25569.0;
}

// Calls Visit for each workspace of the studio in order until it answers true.
template <class F>
void ForEachWorkSpace(bool ServerOnly, F&& Visit) {
  TFlashStudio* studio = TFlashStudio::Create();
  // The destructor frees the studio on every way out, including the early return below and an
  // exception from Visit.
  struct TRelease {
    TFlashStudio* Studio;
    ~TRelease() { Studio->Free(); }
  } release{studio};
  TFlashWorkSpaceCollection* workspaces = studio->GetWorkSpaces();
  for (int i = 0; i < workspaces->Count(); ++i) {
    TFlashWorkSpace* w = workspaces->GetItems(i);
    if (ServerOnly && !dynamic_cast<TMarloWorkSpace*>(w)) continue;
    if (Visit(w)) return;
  }
}

// The objects of class T that OID names, one per workspace at most, in the
// studio's order.
template <class T>
std::vector<T*> ObjectsByOID(const std::string& OID, bool ServerOnly = false) {
  std::vector<T*> found;
  if (OID.empty()) return found;
  ForEachWorkSpace(ServerOnly, [&](TFlashWorkSpace* w) {
    // An object of another class under the same identifier is skipped. The answer false keeps the
    // walk going, so each workspace can add its own object.
    if (T* o = dynamic_cast<T*>(w->FindObjectByOID(OID))) found.push_back(o);
    return false;
  });
  return found;
}

template <class T>
T* FirstObjectByOID(const std::string& OID, bool ServerOnly = false) {
  T* found = nullptr;
  if (OID.empty()) return nullptr;
  ForEachWorkSpace(ServerOnly, [&](TFlashWorkSpace* w) {
    // A failed cast leaves found null, and the search goes on in the next workspace.
    found = dynamic_cast<T*>(w->FindObjectByOID(OID));
    return found != nullptr;
  });
  return found;
}

// The 36 characters after the third blank of the line, trimmed.
std::string OIDAfterThirdBlank(const std::string& Line) {
  // npos makes the first search start at 0; each later one starts just after the blank before it.
  // Two blanks in a row count as two. With fewer than three blanks the result is empty, and the
  // lookups then find nothing.
  size_t at = std::string::npos;
  for (int n = 0; n < 3; ++n) {
    at = Line.find(' ', at == std::string::npos ? 0 : at + 1);
    if (at == std::string::npos) return {};
  }
  return Trim(From(Line, at + 1, 36));
}

// A quote inside the text is doubled, so Bob's becomes 'Bob''s'.
std::string QuotedText(const std::string& Text) {
  std::string out = "'";
  for (char c : Text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

}  // namespace

// ---------------------------------------------------------------------------

void TmrehUnitAddRemove::OnNotification(TObject*, TObject*, TMessageResult*, const std::string& Text) {
  const size_t state = Text.find("#State=");
  if (state != std::string::npos && state >= 1) {
    const size_t oidAt = Text.find("#OID=");
    // The identifier is all that follows "#OID=", up to 255 characters, so it matches an object
    // only when it stands last in the line.
    const std::string oid = oidAt == std::string::npos ? std::string() : Trim(From(Text, oidAt + 5, 255));
    std::string value = From(Text, state + 7, 255);
    const size_t blank = value.find(' ');
    value = blank == std::string::npos ? std::string() : value.substr(0, blank + 1);
    for (TKELVOUnit* unit : ObjectsByOID<TKELVOUnit>(oid)) unit->SetState(value);
  }
  const size_t deleted = Text.find("will be deleted");
  if (deleted != std::string::npos && deleted >= 1) {
    const size_t notResponding = Text.find("Unit not responding");
    // Reading starts 38 characters before the phrase, or at the start of the text when the phrase
    // is absent or nearer than that. The first word found there is the identifier.
    const size_t start = notResponding != std::string::npos && notResponding >= 38 ? notResponding - 38 : 0;
    const std::string part = Trim(From(Text, start, 255));
    const std::string oid = Trim(part.substr(0, part.find(' ')));
    for (TKELVOUnit* unit : ObjectsByOID<TKELVOUnit>(oid)) unit->SetState("Not Found");
  }
}

void TmrehUnitNotResponding::OnNotification(TObject*, TObject*, TMessageResult*, const std::string& Text) {
  if (Text.find(" 838 ") == std::string::npos) return;
  const std::string line = Trim(Text);
  const size_t first = line.find(' ');
  // The identifier is the second word of the trimmed line, and counts only when another blank
  // follows it: " 838 U7 lost" gives "U7".
  const std::string rest = first == std::string::npos ? std::string() : line.substr(first + 1);
  const size_t next = rest.find(' ');
  const std::string oid = next == std::string::npos ? std::string() : Trim(rest.substr(0, next));
  if (TKELVOUnit* unit = FirstObjectByOID<TKELVOUnit>(oid)) {
    unit->SetState("Not Found");
    unit->Changed();
  }
}

void TmrehDuplicateUnit::OnNotification(TObject*, TObject*, TMessageResult*, const std::string& Text) {
  if (Text.find("Orphaned command reply") == std::string::npos) return;
  const std::string oid = OIDAfterThirdBlank(Text);
  const size_t unitAt = Text.find("unit");
  // Skips "unit" and the character after it, then takes three characters, enough for an address up
  // to 255. In "unit 5 (x" they are "5 (", and the cut at the bracket below leaves "5".
  std::string unit = unitAt == std::string::npos ? std::string() : Trim(From(Text, unitAt + 5, 3));
  const size_t bracket = unit.find('(');
  if (bracket != std::string::npos) unit = Trim(unit.substr(0, bracket));
  for (TKelvoNetwork* network : ObjectsByOID<TKelvoNetwork>(oid)) network->SuspectUnitAddresses.Add(unit);
}

void TmrehNetFailure::OnNotification(TObject*, TObject*, TMessageResult*, const std::string& Text) {
  if (Text.find(" Can't open: Kelvo interface ") == std::string::npos) return;
  const std::string oid = OIDAfterThirdBlank(Text);
  const size_t at = Text.find("interface ");
  const std::string message = Trim(From(Text, at + 11, 255));
  if (TKelvoNetwork* network = FirstObjectByOID<TKelvoNetwork>(oid)) {
    // Message and time are both in place before Changed announces the network, so an observer
    // reads the two together.
    network->SetNetFailMessage(message);
    network->NetFailTime = DateTimeNow();
    network->Changed();
  }
}

// ---------------------------------------------------------------------------

TKELVOApplication* FindApplicationInInstallation(const std::string& Target, int32_t& GroupAddress) {
  GroupAddress = -1;
  std::string path = Target;
  // The search resumes at the same place after each replacement, so a longer run shrinks to one
  // slash too: "///" becomes "//", then "/".
  for (size_t at = path.find("//"); at != std::string::npos; at = path.find("//", at)) path.replace(at, 2, "/");
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // The part before the leading slash is empty and is dropped: "//HOME/254/56/12" leaves HOME,
  // 254, 56 and 12. A path without a leading slash would lose its project here and fail the count
  // of four.
  parts.erase(parts.begin());
  if (parts.size() != 4) return nullptr;
  const std::string project = parts[0];
  const int32_t network = StrToIntSafe(parts[1]);
  const int32_t application = StrToIntSafe(parts[2]);
  // Set before the search, so the caller gets the group's address even when no application is
  // found.
  GroupAddress = StrToIntSafe(parts[3]);
  TKELVOApplication* found = nullptr;
  ForEachWorkSpace(true, [&](TFlashWorkSpace* w) {
    // The static_cast relies on the true passed above, which makes ForEachWorkSpace leave out
    // everything but TMarloWorkSpace. A project, network or application not found here sends the
    // search to the next workspace.
    auto* installation = dynamic_cast<TKelvoInstallation*>(static_cast<TMarloWorkSpace*>(w)->Installation);
    if (!installation) return false;
    TProject* p = installation->Projects->ItemByTagName(project);
    TKelvoNetwork* n = p ? p->Networks->NetworkByNetworkNumber(network) : nullptr;
    found = n ? n->Applications->FindApplicationByAddress(application) : nullptr;
    return found != nullptr;
  });
  return found;
}

namespace {
void AppendDecimal(std::string& Out, int64_t Value) {
  char text[24];
  Out.append(text, std::to_chars(text, text + sizeof text, Value).ptr);
}

// A level as "%3.3d" writes it ("005", "-012"), without a formatter's cost
// on every logged line.
void AppendAtLeastThreeDigits(std::string& Out, int32_t Value) {
  char digits[24];
  // Widened to 64 bits first, because the lowest int32_t has no positive counterpart in 32 bits.
  // The sign is not counted among the three digits.
  const int64_t magnitude = Value < 0 ? -int64_t(Value) : int64_t(Value);
  const size_t n = size_t(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  if (Value < 0) Out += '-';
  if (n < 3) Out.append(3 - n, '0');
  Out.append(digits, n);
}

// The decimal text as "%3.3s" writes it: at most three characters,
// right-aligned in three.
void AppendRightInThree(std::string& Out, int32_t Value) {
  char text[24];
  // Longer numbers are cut, not widened: 1000 is written as "100", and 5 as "  5".
  const size_t n = std::min<size_t>(size_t(std::to_chars(text, text + sizeof text, Value).ptr - text), 3);
  Out.append(3 - n, ' ');
  Out.append(text, n);
}
}  // namespace

std::string LoadChangeEventText(const TLoadChangeLine& Change, TKelvoGroup* Group) {
  switch (Change.Kind) {
    case lckOn:
      return "Group on";
    case lckOff:
      return "Group off";
    case lckRamp: {
      // The line most pushed: written into one string.
      std::string text;
      text.reserve(64);
      text += "Group ramped to ";
      AppendAtLeastThreeDigits(text, Change.Value);
      text += " (";
      AppendRightInThree(text, LevelToPercent(Change.Value));
      text += "%) over ";
      AppendDecimal(text, Change.Seconds);
      text += " seconds";
      return text;
    }
    case lckRampTerminated:
      return "Group ramp terminated";
    case lckTrigger: {
      const std::string value = IntToStr(Change.Value);
      // The level's name is added only when the group is known and has a level at that address;
      // otherwise the number stands alone.
      TLevel* level = Group ? Group->Levels->FindBySimpleAddress(Change.Value) : nullptr;
      if (level) return "Action Selector triggered : " + value + ", " + QuotedText(level->GetAsString());
      return "Action Selector triggered : " + value;
    }
    case lckNetworkVariable:
      if (Change.Value == 255) return "Network Variable set on";
      if (Change.Value == 0) return "Network Variable set off";
      return "Network Variable set to " + IntToStr(Change.Value);
    case lckUnrecognised:
      break;
  }
  return "Unknown Group activity (" + Change.Line + ")";
}

void ProcessLoadChange(const TLoadChangeLine& Change) {
  // Only server workspaces are searched, and only the first group found is updated.
  TKelvoGroup* group = FirstObjectByOID<TKelvoGroup>(Change.OID, true);
  TKELVOApplication* application = group ? group->GetApplication() : nullptr;
  int32_t groupAddress = -1;
  if (application) {
    // Set before the level, so code that reacts to the level's change can already read which unit
    // caused it.
    group->LastSourceUnit = Change.SourceUnit;
    if (TLevel* level = group->GetCurrentLevel()) {
      switch (Change.Kind) {
        case lckOn:
          level->SetValueAsType(1);
          break;
        case lckOff:
          level->SetValueAsType(2);
          break;
        case lckRamp:
          // The level takes the ramp's end value at once; Change.Seconds is used only in the log
          // text.
          level->SetValue(Change.Value);
          break;
        case lckRampTerminated:
          level->SetValueAsType(0);
          break;
        // Triggers, network variables and unrecognised lines leave the current level alone but can
        // still be logged below.
        default:
          break;
      }
    }
    groupAddress = group->GetAddressAsInteger();
  } else {
    // A group without an application is dropped here too, so LoadChangeEventText gets no group and
    // names no level.
    group = nullptr;
    application = FindApplicationInInstallation(Change.Target, groupAddress);
  }
  // The level has been updated by now, so switching off or pausing the log stops only the entries.
  if (!application || BooleanPreferenceValue("ApplicationLogDisable")) return;
  TApplicationLog* log = application->GetLog();
  if (!log || log->GetState() == fosDestroying || log->Paused) return;
  TApplicationLogEntry entry;
  // GroupNumber receives the identifier; the numeric address goes into GroupAddress and is -1 when
  // the target path has another shape.
  entry.GroupNumber = Change.OID;
  entry.GroupAddress = groupAddress;
  entry.OriginatingUnit = Change.SourceUnit;
  entry.Time = DateTimeNow();
  entry.Event = LoadChangeEventText(Change, group);
  log->AddEntry(std::move(entry));
}

// ---------------------------------------------------------------------------

void RegisterMarloLineReceivers() {
  TMarloReceiverClasses& receivers = MarloReceiverClasses();
  receivers.LoadChangeReceiver = TmrLoadChangeReceiver::StaticClass();
  receivers.EventReceiver = TmrEventAdministrator::StaticClass();
  receivers.ConfigReceiver = TmrConfigAdministrator::StaticClass();

  TMarloEventHandlerClasses& handlers = MarloEventHandlerClasses();
  // Both lists are assigned whole, not appended to, so a second call does not enter a handler
  // twice.
  handlers.Event = {TmrehTagChange::StaticClass(),         TmrehDuplicateUnit::StaticClass(),
                    TmrehLearnMode::StaticClass(),         TmrehUnitAddRemove::StaticClass(),
                    TmrehUnitNotResponding::StaticClass(), TmrehUnitAdded::StaticClass(),
                    TmrehNetFailure::StaticClass()};
  // Duplicate units and network failures are left out of this list, so they are picked up from
  // event lines.
  handlers.Config = {TmrehUnitAddRemove::StaticClass(), TmrehUnitNotResponding::StaticClass(),
                     TmrehUnitAdded::StaticClass()};

  LoadChangeProcessor() = ProcessLoadChange;

  // A learn-mode page shows the unit's learned flag through an expression
  // link on the unit.
  TLearnedFlagLinkServices& links = LearnedFlagLinkServices();
  links.IsBoundToUnit = [](TObject* Link) {
    auto* link = dynamic_cast<TFlashObjectExpressionLink*>(Link);
    return link && dynamic_cast<TKELVOUnit*>(link->GetFlashObject()) != nullptr;
  };
  links.SetTrue = [](TObject* Link) {
    auto* link = dynamic_cast<TFlashObjectExpressionLink*>(Link);
    if (!link) return;
    TFlashElementController* controller = link->GetExpressionLink()->GetFlashController();
    TFlashElement* element = controller ? controller->GetAsElement() : nullptr;
    // A boolean is set through its virtual SetAsBoolean, so a TBooleanMarloAttribute that was
    // false also drops the text it had read. Other elements receive the text "True", and a link
    // without a controller or element is left alone.
    if (auto* flag = dynamic_cast<TBooleanAttribute*>(element))
      flag->SetAsBoolean(true);
    else if (element)
      element->SetAsString("True");
  };
}

namespace {
// The comma expression runs the registration while static objects are initialised. The order
// between source files is not fixed, so whatever the function touches must be usable that early.
const bool RegisteredLineReceivers = (RegisterMarloLineReceivers(), true);
}
