/*
 * Loads, saves, transfers and synchronises the programming of one unit through the server, each
 * operation chosen by verbs. Programming passes through a server session held under a network-wide
 * lock: lock, start, load, get or set parameters, save, end, unlock. The values read land in this
 * agent's attributes, and hooks copy them to the unit object after a load and back before a save.
 * Session names live on the unit and lock names and counts on the network, so they outlast the
 * agent. The database side and the network side each have their own, picked by a Database flag.
 */
#include "QVA_TKelvoUnitMarloAgent.h"
#include "QVA_ListsLongerThanUnits.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <map>
#include <sstream>
#include <utility>
#include <vector>

#include "Commands/DatabaseCommands.h"
#include "Commands/MarloCoreCommands.h"
#include "Commands/MarloStoppableReads.h"
#include "Commands/MarloStatusCommands.h"
#include "Helpers/MarloEventPortScope.h"
#include "QVA_AttributeReading.h"
#include "MarloCommunicator.h"
#include "MarloConnectCount.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_KelvoConversions.h"
#include "QVA_LongAction.h"
#include "QVA_Maths.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"
#include "QVA_Tick.h"
#include "QVA_ServerValues.h"
#include "QVA_UserQuestions.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoUnitConvertion.h"
#include "QVA_TMarloAgentFactory.h"
#include "QVA_TMarloUnitCatalog.h"
#include "QVA_TransferSteps.h"

namespace {

// Marks, among the names read, that a reply is being read: values set outside
// a reply (by hand, one at a time) are not counted.
const std::string ReadingReplyMark = "\n";

// The entries of a list of numbers ("1 2 0xFF", "$0A 3"), blanks around
// them dropped; none when any entry is not a number, so texts are never
// taken for lists.
std::vector<std::string> NumbersOf(const std::string& Text) {
  std::vector<std::string> entries;
  std::istringstream in(Text);
  for (std::string entry; in >> entry;) {
    // One word that is no number discards the whole list: "1 2 abc" gives nothing, not 1 and 2.
    // Accepted words are kept as written, not converted.
    if (!NumberWord(entry)) return {};
    entries.push_back(entry);
  }
  return entries;
}

// The lists of numbers the last full read of each unit's programming gave,
// by parameter name (upper case), with the unit they were read for. An
// agent lives for one load or one save: the save after a load finds them
// here. A unit made anew where a freed one was is told apart by its address
// and type.
struct TListsAsRead {
  // The text UnitIdentity gave when the lists were read. When it no longer matches, the lists
  // belong to an earlier unit that had the same pointer.
  std::string Unit;
  std::map<std::string, std::string> Lists;
};
// The pointer serves as a key and is not followed through this map, so an entry left by a freed
// unit does no harm until its identity is compared.
std::map<const TKELVOUnit*, TListsAsRead>& ListsAsRead() {
  static std::map<const TKELVOUnit*, TListsAsRead> lists;
  return lists;
}
// A unit of type "ABC" at address 12 gives "12 ABC".
std::string UnitIdentity(TKELVOUnit* Unit) { return IntToStr(Unit->GetAddressAsInteger()) + " " + Unit->GetUnitType(); }

// Whether a list entry names nothing: no group, no block, no level.
bool NoEntry(const std::string& Entry) { return NumberWord(Trim(Entry)) == 255; }

// Value, a list the model wrote, at the length of Read, the same list as
// the unit gave it, where the model's entries past that length name
// nothing: a model that sizes a list by the largest unit of its range, or
// adds an entry the unit does not hold, would otherwise lengthen the
// unit's list on every save. An entry past the length read that names
// something was set by the user and is written.
std::string ListAtLengthRead(const std::string& Value, const std::string& Read) {
  const std::vector<std::string> model = NumbersOf(Value);
  const std::vector<std::string> read = NumbersOf(Read);
  // With nothing read, or a model list that is no longer than the one read, the value goes out as
  // it is; a shorter list is not padded.
  if (read.empty() || model.size() <= read.size()) return Value;
  // With "1 2" read, a model list "1 2 255 255" is cut to "1 2", since both extra entries are 255.
  // A model list "1 2 3" is returned whole, because its third entry names something.
  for (size_t i = read.size(); i < model.size(); ++i)
    if (!NoEntry(model[i])) return Value;
  // The entries kept are the model's, so changes within the length read still reach the unit; just
  // the length comes from the unit.
  std::string fitted;
  for (size_t i = 0; i < read.size(); ++i) {
    if (i) fitted += ' ';
    fitted += model[i];
  }
  return fitted;
}

// Held in a function so that a registration made while globals are still being initialised finds
// the list already built.
std::vector<std::pair<TClass, std::string>>& ListsLongerThanUnits() {
  static std::vector<std::pair<TClass, std::string>> lists;
  return lists;
}

// Value, the model's text of Agent's parameter Name, as the unit holds it:
// a list the model keeps longer than the unit at the length the unit gave.
// The checksum of what was written is taken over the same text, so that a
// record read back is found in step with the unit.
std::string AsTheUnitHoldsIt(TKelvoUnitMarloAgent& Agent, const std::string& Name, const std::string& Value) {
  // Four things must hold before a value is shortened: the list is registered for this agent's
  // class, the agent serves a unit, a list was read for that same unit, and this parameter was
  // among those read. Otherwise the model's text is used unchanged.
  if (!ListLongerThanUnits(Agent.ClassType(), Name)) return Value;
  auto* unit = dynamic_cast<TKELVOUnit*>(Agent.AgentObject);
  if (!unit) return Value;
  const auto lists = ListsAsRead().find(unit);
  if (lists == ListsAsRead().end() || lists->second.Unit != UnitIdentity(unit)) return Value;
  // Lists read are filed under upper-case names, while the registration checked above compares the
  // name exactly as spelled.
  const auto read = lists->second.Lists.find(UpperCase(Name));
  return read == lists->second.Lists.end() ? Value : ListAtLengthRead(Value, read->second);
}

// Marks the span of one server reply for SetParameter, which checks for repeated names and
// remembers lists just while the mark is in the set. The destructor clears the set on every way
// out, so a failed read does not leave later single assignments looking like part of a reply. The
// mark counts as an entry, and a count of parameters must leave it out.
struct TReadingReply {
  std::set<std::string>& Names;
  explicit TReadingReply(std::set<std::string>& ANames) : Names(ANames) {
    Names.clear();
    Names.insert(ReadingReplyMark);
  }
  ~TReadingReply() { Names.clear(); }
};

// Halves go to the even neighbour, as the progress bars always did.
int32_t RoundHalfEven(double Value) { return static_cast<int32_t>(std::nearbyint(Value)); }

// The session name of a "pp units" line: after "name=", up to a blank or "=".
std::string ListedSessionName(const std::string& Line) {
  // "name=ABC state=ok" gives "ABC"; the 5 skips "name=". With no blank or "=" after the name, the
  // rest of the line is the name, and a line without "name=" gives an empty text.
  const size_t at = Line.find("name=");
  if (at == std::string::npos) return {};
  const std::string rest = Line.substr(at + 5);
  return rest.substr(0, rest.find_first_of(" ="));
}

// A command that does not complete gives an empty list, which callers cannot tell from a server
// that has no sessions.
std::vector<std::string> ListSessions(TMarloCommunicator* Marlo) {
  std::vector<std::string> names;
  TmrcPPUnits command(Marlo);
  if (command.CommandExecute() != TMarloCommand::ceCompleted || !command.Units) return names;
  for (int i = 0; i < command.Units->Count(); ++i) names.push_back(ListedSessionName((*command.Units)[i]));
  return names;
}

// The connect of its communicator on which each session was started, by
// communicator and session name.
std::map<std::pair<const TMarloCommunicator*, std::string>, uint32_t>& SessionConnects() {
  // Names are filed in upper case because the server's session names are compared without regard
  // to case elsewhere in this code.
  static std::map<std::pair<const TMarloCommunicator*, std::string>, uint32_t> connects;
  return connects;
}

// A session started before the site was connected again is asked about once:
// a server that restarted holds none of them, and the next save starts the
// session anew instead of writing into one that is gone.
void ForgetLostSessions(TKELVOUnit* Unit, TMarloCommunicator* Marlo) {
  if (!Marlo) return;
  const uint32_t now = MarloConnectCount(Marlo);
  std::vector<std::string> listed;
  bool asked = false;
  for (std::string* name : {&Unit->ProgrammingSessionName, &Unit->DBProgrammingSessionName}) {
    if (name->empty()) continue;
    // A session not recorded yet gets the value 0 here, so it is asked about as soon as the
    // connect count differs from 0.
    uint32_t& started = SessionConnects()[{Marlo, UpperCase(*name)}];
    if (started == now) continue;
    // The server is asked for its sessions at most once per call, even when both the network and
    // the database session need checking.
    if (!std::exchange(asked, true)) listed = ListSessions(Marlo);
    if (std::none_of(listed.begin(), listed.end(), [&](const std::string& s) { return SameText(s, *name); }))
      name->clear();
    // Noted whether the session was found or dropped, so the question is not repeated until the
    // site is connected again.
    started = now;
  }
}

// Several blanks in a row produce empty parts, which are dropped: "4   9" gives two items.
std::vector<std::string> SplitAtBlanks(const std::string& Text) {
  std::vector<std::string> items;
  TStringList parts;
  StringDelimToStrings(Trim(Text), parts, " ");
  for (int i = 0; i < parts.Count(); ++i)
    if (!Trim(parts[i]).empty()) items.push_back(Trim(parts[i]));
  return items;
}

// Attributes of other kinds belong to the model alone, and ParameterProgrammingSetSingle passes
// over them without sending anything.
bool IsWrittenKind(TQVAAttribute* Attribute) {
  return dynamic_cast<TMarloAttribute*>(Attribute) || dynamic_cast<TStringMarloObjectAttribute*>(Attribute) ||
         dynamic_cast<TBooleanMarloAttribute*>(Attribute) || dynamic_cast<TIntegerMarloAttribute*>(Attribute) ||
         dynamic_cast<TIntArrayMarloAttribute*>(Attribute) || dynamic_cast<TBooleanArrayMarloAttribute*>(Attribute);
}

// Holds the unit's change notices until the operation ends, on every path.
class TUnitUpdate {
public:
  explicit TUnitUpdate(TKELVOUnit* Unit) : FUnit(Unit) { FUnit->BeginUpdate(); }
  ~TUnitUpdate() { FUnit->EndUpdate(); }
  TUnitUpdate(const TUnitUpdate&) = delete;
  TUnitUpdate& operator=(const TUnitUpdate&) = delete;

private:
  TKELVOUnit* FUnit;
};

// Runs while the program's globals are initialised, so no explicit call is needed. Plain units and
// generic units share this one agent class.
const bool RegisteredUnitAgent = [] {
  TMarloAgentFactory& factory = MarloAgentFactory();
  factory.RegisterAgent(TKELVOUnit::StaticClass(), TKelvoUnitMarloAgent::StaticClass());
  factory.RegisterAgent(TKelvoUnitGeneric::StaticClass(), TKelvoUnitMarloAgent::StaticClass());
  for (const char* verb : {"Groups", "ProgrammingParameters", "UnitAttributes", "LoadState", "ProgrammingUnlock",
                           "ResycParameters", "ResyncUnit", "ParameterSync", "ParameterSyncAndSync"})
    factory.RegisterVerb(verb);
  return true;
}();

}  // namespace

// SetParameter finds an attribute by comparing its name with the name in the server's reply, so
// the names given here must stay those of the server's parameters. A renamed attribute would
// silently stop receiving its value.
TKelvoUnitMarloAgent::TKelvoUnitMarloAgent() {
  SetName("KelvoUnitMarloAgent");
  TAttributeManager* am = GetAttributeManager();
  Application = new TStringMarloObjectAttribute(am, "Application", std::string(), true);
  FirmwareVersion = new TMarloAttribute(am, "FirmwareVersion");
  Project = new TMarloAttribute(am, "Project", std::string(), true);
  SerialNo = new TStringMarloObjectAttribute(am, "SerialNo");
  State = new TMarloAttribute(am, "State");
  UnitAddress = new TIntegerMarloAttribute(am, "UnitAddress", std::string(), true);
  UnitName = new TMarloAttribute(am, "UnitName", std::string(), true);
  UnitName->MaxLength = 8;
  // Unit names live on the bus in upper case only.
  UnitName->OnValidate = [](TStringAttribute*, const std::string&, std::string& NewValue, bool&) {
    NewValue = UpperCase(NewValue);
  };
  UnitType = new TMarloAttribute(am, "UnitType");
}

// The validator is taken off first, so that nothing set while the base parts are torn down can run
// it.
TKelvoUnitMarloAgent::~TKelvoUnitMarloAgent() { UnitName->OnValidate = nullptr; }

// Raises instead of returning null, which is why the callers use the result without a check.
TKELVOUnit* TKelvoUnitMarloAgent::GetKelvoUnit() {
  auto* unit = dynamic_cast<TKELVOUnit*>(AgentObject);
  if (!unit) throw EInvalidCast("Invalid class typecast");
  return unit;
}

TKelvoNetwork* TKelvoUnitMarloAgent::Network() {
  TKelvoNetwork* network = GetKelvoUnit()->GetNetwork();
  QVAAssert(network != nullptr, "The unit is on no network");
  return network;
}

// May be null when the network belongs to no project; callers test for it.
TProject* TKelvoUnitMarloAgent::UnitProject() { return Network()->Project(); }

// Returned by reference: callers assign or clear the session name through it, and the change lands
// on the unit object.
std::string& TKelvoUnitMarloAgent::SessionNameOf(bool Database) {
  return Database ? GetKelvoUnit()->DBProgrammingSessionName : GetKelvoUnit()->ProgrammingSessionName;
}

std::string& TKelvoUnitMarloAgent::LockNameOf(bool Database) {
  return Database ? Network()->DBProgrammingLockName : Network()->ProgrammingLockName;
}

// The count is kept on the network, because the units of a network share one lock on each side.
int32_t& TKelvoUnitMarloAgent::LockCountOf(bool Database) {
  return Database ? Network()->DBProgrammingLockCount : Network()->ProgrammingLockCount;
}

// Lock names are changed through the network's setters; the reference from LockNameOf is used just
// for reading.
void TKelvoUnitMarloAgent::SetLockNameOf(bool Database, const std::string& Name) {
  if (Database)
    Network()->SetDBProgrammingLockName(Name);
  else
    Network()->SetProgrammingLockName(Name);
}

// ---------------------------------------------------------------------------
// Names

std::string TKelvoUnitMarloAgent::GetNewLockName(bool Database) {
  // Network 254 gives "TheLock_Net254", and on the database side of project "HOME" it is
  // "TheLock_DbHOMENet254". CountSessionsPerLock takes these names apart, so the two must be
  // changed together.
  const int32_t n = Network()->GetAddressAsInteger();
  if (Database) {
    TProject* project = UnitProject();
    return Format("TheLock_Db%sNet%d", project ? project->TagName->GetAsString().c_str() : "", n);
  }
  return Format("TheLock_Net%d", n);
}

// Unit 12 on network 254 gives "TheLockSession_Net254_Unit12". The part between "TheLockSession"
// and "_Unit" must equal the lock name's part after "TheLock", as the sessions of a lock are
// counted by it.
std::string TKelvoUnitMarloAgent::GetNewSessionName(bool Database) {
  const int32_t n = Network()->GetAddressAsInteger();
  const int32_t u = GetKelvoUnit()->GetAddressAsInteger();
  if (Database) {
    TProject* project = UnitProject();
    return Format("TheLockSession_Db%sNet%d_Unit%d", project ? project->TagName->GetAsString().c_str() : "", n, u);
  }
  return Format("TheLockSession_Net%d_Unit%d", n, u);
}

std::string TKelvoUnitMarloAgent::GetPhysicalAddress() { return GetKelvoUnit()->GetAddressAsPathWithPFirst(); }

// The identifier is preferred, as it does not depend on the project that is current on the
// connection; the address path serves units that have none.
std::string TKelvoUnitMarloAgent::GetUnitTarget() {
  TKELVOUnit* unit = GetKelvoUnit();
  return unit->OIDIsBlank() ? GetPhysicalAddress() : "!" + unit->GetOID();
}

// Finds the record by the unit's address alone, without comparing types. Empty when the unit is on
// no network, nothing is recorded at that address, or the record has no identifier yet.
std::string TKelvoUnitMarloAgent::GetDBUnitOID(TKELVOUnit* Unit) {
  TKelvoNetwork* network = Unit->GetNetwork();
  if (!network) return {};
  TKELVOUnit* dbUnit = network->Units->UnitByAddress(Unit->GetAddressAsInteger());
  if (!dbUnit || dbUnit->OIDIsBlank()) return {};
  return dbUnit->GetOID();
}

// ---------------------------------------------------------------------------
// Lock and session

void TKelvoUnitMarloAgent::SetProjectActive() {
  if (TProject* project = UnitProject()) project->StorageLoad({"SetActive"});
}

// True when this call took the lock or joined one already held on the server, false when it was
// nested or the command did not complete. The callers here ignore the result and find out through
// the session start that follows.
bool TKelvoUnitMarloAgent::ParameterProgrammingLock(bool Database) {
  SetProjectActive();
  // The lock is already known to be held, so the server is not asked: a count of 2 becomes 3.
  if (LockCountOf(Database) != 0) {
    ++LockCountOf(Database);
    return false;
  }
  const std::string lockName = GetNewLockName(Database);
  TmrcPPLock command(Marlo());
  command.LockName = lockName;
  command.Network = SourcePrefix(Database) + Network()->GetOIDAsMarloID();
  try {
    // The name and count stay as they were, so a later call tries the server again.
    if (command.CommandExecute() != TMarloCommand::ceCompleted) return false;
    SetLockNameOf(Database, lockName);
    LockCountOf(Database) = 1;
  } catch (const EMarloNetworkLockFailed&) {
    // Another client, or an earlier run, holds it: share it.
    SetLockNameOf(Database, lockName);
    // With two sessions listed for the lock the count becomes 3, the extra one standing for this
    // caller, whose session is not started yet.
    LockCountOf(Database) = CountSessionsPerLock(lockName) + 1;
  }
  return true;
}

// The lock must be taken first, as the start command names it. An empty SessionName asks for the
// unit's standard one, which ends in "_RO" when the session is for reading.
bool TKelvoUnitMarloAgent::ParameterProgrammingStart(bool Database, const std::string& SessionName, bool ReadOnly) {
  std::string name = SessionName;
  if (name.empty()) {
    name = GetNewSessionName(Database);
    if (ReadOnly) name += "_RO";
  }
  if (SessionExists(name)) {
    // The name is stored although the start is refused. The transfers clear it again when they
    // catch this, so that their clean-up does not end a session they did not open.
    SessionNameOf(Database) = name;
    throw EMarloSessionAlreadyOpen();
  }
  TmrcPPStart command(Marlo());
  command.SessionName = name;
  command.LockName = LockNameOf(Database);
  if (command.CommandExecute() != TMarloCommand::ceCompleted) return false;
  SessionNameOf(Database) = name;
  // Lets ForgetLostSessions tell later whether the site has been connected anew since this session
  // began.
  SessionConnects()[{Marlo(), UpperCase(name)}] = MarloConnectCount(Marlo());
  return true;
}

bool TKelvoUnitMarloAgent::SessionExists(const std::string& SessionName) {
  for (const std::string& name : ListSessions(Marlo()))
    if (SameText(name, SessionName)) return true;
  return false;
}

// Counts the sessions on the server that belong to a lock, whichever client started them, by
// comparing the middle of their names with the lock's suffix.
int32_t TKelvoUnitMarloAgent::CountSessionsPerLock(const std::string& LockName) {
  std::string suffix;
  const int db = Pos("_Db", LockName);
  const int net = Pos("_Net", LockName);
  // "TheLock_Net5" gives "_Net5" and "TheLock_DbHOMENet5" gives "_DbHOMENet5". A name with neither
  // mark is used whole. Positions count from 1, with 0 for not found.
  suffix = Copy(LockName, db > 0 ? db : (net > 0 ? net : 1), 255);
  // A session of the lock is named "TheLockSession", the lock's suffix, then
  // "_Unit<n>" and perhaps "_RO"; the suffix must be the whole middle part, so
  // that _Net5 does not claim TheLockSession_Net50_Unit3.
  static const std::string prefix = "TheLockSession";
  int32_t count = 0;
  for (std::string name : ListSessions(Marlo())) {
    if (name.rfind(prefix, 0) != 0) continue;
    if (name.size() >= 3 && name.compare(name.size() - 3, 3, "_RO") == 0) name.resize(name.size() - 3);
    // The last "_Unit" is taken, so a project name that contains that text does not cut the middle
    // part short.
    const size_t unit = name.rfind("_Unit");
    // "TheLockSession_Net5_Unit3" has its "_Unit" at 19 and the prefix is 14 long, which leaves
    // the five characters "_Net5". A name without "_Unit" is compared with everything after the
    // prefix.
    const std::string middle =
        name.substr(prefix.size(), unit == std::string::npos || unit < prefix.size() ? std::string::npos
                                                                                     : unit - prefix.size());
    if (middle == suffix) ++count;
  }
  return count;
}

// Takes the lock and starts this unit's session on the side the verbs name, leaving both held for
// the caller. StopProgrammingInformation is the counterpart that releases them.
void TKelvoUnitMarloAgent::SetupProgrammingInformation(const TVerbs& Verbs) {
  const bool database = IsInVerbs("Database", Verbs);
  const bool readOnly = IsInVerbs("ReadOnly", Verbs);
  ParameterProgrammingLock(database);
  try {
    ParameterProgrammingStart(database, std::string(), readOnly);
  } catch (const EMarloSessionAlreadyOpen&) {
    // The unlock counts the server's sessions anew, so a lock that the already open session still
    // uses is not released by this.
    ParameterProgrammingUnlock(database);
    throw;
  } catch (const EMarloFailedToStartProgrammingSesssion&) {
    // The server forgot our lock (a restart, another client's cancel): take it afresh.
    LockCountOf(database) = 0;
    // With the count at 0 this asks the server again instead of just counting up. The second start
    // is not guarded: if it fails too, the caller gets the exception.
    ParameterProgrammingLock(database);
    ParameterProgrammingStart(database, std::string(), readOnly);
  }
}

void TKelvoUnitMarloAgent::StopProgrammingInformation(bool Database) {
  const bool locked = Database ? Network()->DBProgrammingLocked : Network()->ProgrammingLocked;
  if (!locked) return;
  // Another unit may hold the network's lock while this one has no session:
  // there is nothing of this unit's to end, and the server has no answer to
  // "pp end" without a session.
  if (!SessionNameOf(Database).empty()) ParameterProgrammingEnd(Database, std::string());
  // Must come after the session has ended: the unlock counts the sessions left under the lock and
  // keeps the lock while it finds one.
  ParameterProgrammingUnlock(Database);
}

// Fills the open session on the server from its source, a database record or the unit itself. No
// value reaches this agent yet; ParameterProgrammingGetAll or ParameterProgrammingGetOne fetches
// them afterwards.
void TKelvoUnitMarloAgent::ParameterProgrammingLoad(bool Database, bool All) {
  TKELVOUnit* unit = GetKelvoUnit();
  QVAAssert(!SessionNameOf(Database).empty(), "Attempt to load parameters without programming session");
  TmrcPPLoad command(Marlo());
  command.SessionName = SessionNameOf(Database);
  command.All = All;
  if (Database) {
    const std::string oid = GetDBUnitOID(unit);
    if (!oid.empty()) {
      // The unit takes over the record's identifier, so that a later save in this operation goes
      // to the same record it was loaded from.
      unit->Get_OID()->SetAsString(oid);
      command.Source = "/db/!" + oid;
    } else {
      command.Source = GetPhysicalAddress();
    }
  } else {
    command.Source = GetPhysicalAddress();
  }
  // Counts the progress reports of this load; HandleCommandProgressGet sizes its own steps by it.
  LoadProgressCount = 0;
  command.OnProgress = [this](TObject* Sender, int32_t Percent) { HandleCommandProgressLoadAll(Sender, Percent); };
  command.CommandExecute();
}

// Loading fills the first nine tenths of the bar, so 50 percent of the load shows as 45. The last
// tenth is left for fetching the values.
void TKelvoUnitMarloAgent::HandleCommandProgressLoadAll(TObject*, int32_t Percent) {
  if (OnLoadProgress) OnLoadProgress(this, RoundHalfEven(Percent * 0.9));
  ++LoadProgressCount;
}

// Maps the lines received onto the last tenth of the bar. With 200 attributes, 100 lines make q 50
// and v 5. After 30 load reports the step is 3, so v 5 is passed over and v 6 shows 96. The 10
// that completes the bar is reported whatever the step.
void TKelvoUnitMarloAgent::HandleCommandProgressGet(TObject*, int32_t Lines) {
  if (!OnGetProgress) return;
  const int32_t attributes = GetKelvoUnit()->GetAttributeManager()->GetCount();
  if (attributes < 1) return;
  const int32_t q = RoundHalfEven(static_cast<double>(Lines) * 100.0 / attributes);
  int32_t step = LoadProgressCount > 0 ? RoundHalfEven(90.0 / LoadProgressCount) : 1;
  // More than 180 load reports round the step down to 0, which the remainder below could not
  // divide by.
  if (step == 0) step = 1;
  const int32_t v = RoundHalfEven(q * 0.1);
  if (v % step == 0 || v == 10) OnGetProgress(this, v + 90);
}

void TKelvoUnitMarloAgent::HandleCommandProgressSave(TObject*, int32_t Percent) {
  if (OnSaveProgress) OnSaveProgress(this, Percent);
}

// Fetches every value of the open session into this agent's attributes through SetParameter.
// Problems with single values are gathered during the reply and raised after it has been read to
// its end.
void TKelvoUnitMarloAgent::ParameterProgrammingGetAll(bool Database) {
  TmrcPPGet command(Marlo());
  command.SessionName = SessionNameOf(Database);
  command.Agent = this;
  const int32_t seconds = GetProgrammingTimeout();
  // The setting is in seconds and the command wants milliseconds: 20 becomes 20000, and 0, for not
  // set, becomes 8 seconds.
  command.SetTimeOut(seconds == 0 ? 8000u : static_cast<uint32_t>(seconds) * 1000u);
  command.OnProgress = [this](TObject* Sender, int32_t Lines) { HandleCommandProgressGet(Sender, Lines); };
  TReadingReply reading(FParametersRead);
  try {
    command.CommandExecute();
  } catch (const EMarloUnitParametersEmpty& e) {
    // Raised anew with just its message, so the callers see a plain exception of the same class.
    throw EMarloUnitParametersEmpty(e.Message);
  } catch (const EMarloCommandTimeOut& e) {
    // Named as the server and the step, with how far the reply came.
    throw EMarloUnitParameterLoadTimeout(
        "The Marlo server stopped answering while " + e.Operation +
        (e.Silent ? ", before the first line of its reply"
                  : ", after " + std::to_string(FParametersRead.size() - FParametersRead.count(ReadingReplyMark)) +
                        " parameters of its reply"));
  } catch (const EMarloReadFailed& e) {
    throw EMarloUnitParameterLoadTimeout("The Marlo server could not read the unit's parameters: " + e.Message);
  }
  // Runs after the whole reply is in, so the connection is ready for the next command when this
  // raises.
  RaiseParameterFormatError();
  // A value the server itself cannot read as a number is refused as any
  // other value the model cannot take: the load writes nothing, not even a
  // replacement into its own session.
  if (command.FormatErrorParameters.Count() > 0)
    throw EMarloUnitParameterFormatError("The server cannot read the value of " +
                                         command.FormatErrorParameters[0] + " as a number");
}

// Fetches one parameter and returns its text. When the value also arrives through SetParameter it
// is treated as in a full read, so a malformed one raises here as well. A time-out is passed on as
// the command raised it.
std::string TKelvoUnitMarloAgent::ParameterProgrammingGetOne(bool Database, const std::string& Name) {
  TmrcPPGet command(Marlo());
  command.SessionName = SessionNameOf(Database);
  command.Agent = this;
  command.SetParameterToGet(Name);
  const int32_t seconds = GetProgrammingTimeout();
  command.SetTimeOut(seconds == 0 ? 8000u : static_cast<uint32_t>(seconds) * 1000u);
  TReadingReply reading(FParametersRead);
  try {
    command.CommandExecute();
  } catch (const EMarloUnitParametersEmpty& e) {
    throw EMarloUnitParametersEmpty(e.Message);
  }
  RaiseParameterFormatError();
  return command.SingleParameterResult;
}

// One command object serves for the whole list, with name and value replaced for each attribute.
// The values go into the session only; ParameterProgrammingSave carries them to the unit or the
// record.
void TKelvoUnitMarloAgent::ParameterProgrammingSetAll(bool Database) {
  TmrcPPSet command(Marlo());
  command.SessionName = SessionNameOf(Database);
  TAttributeManager* am = GetAttributeManager();
  for (int i = 0; i < am->GetCount(); ++i) ParameterProgrammingSetSingle(am->GetItem(i), command);
}

void TKelvoUnitMarloAgent::ParameterProgrammingSetSingle(TQVAAttribute* Attribute, TmrcPPSet& Command) {
  // An attribute is sent when it is of a server kind, may be programmed and has been marked as
  // edited. The save marks all of them beforehand and may then clear some marks, which is how a
  // save of changes leaves values out.
  if (!IsWrittenKind(Attribute) || !Attribute->Programmable || !Attribute->Edited) return;
  Command.ParameterName = Trim(Attribute->GetName());
  if (auto* flag = dynamic_cast<TBooleanMarloAttribute*>(Attribute)) {
    Command.Value = flag->GetAsString();
  } else {
    // Lists may be shortened here to the length the unit gave; CalcCRC applies the same step so
    // that the checksum matches what was sent.
    Command.Value = AsTheUnitHoldsIt(*this, Command.ParameterName, Attribute->GetAsString());
  }
  try {
    Command.CommandExecute();
  } catch (const EMarloBadSixbitString&) {
    // The unit keeps its own value for a text it cannot store.
    LogCaughtException("Writing parameter " + Command.ParameterName);
  }
}

// Sends the value exactly as given, with no test of the edited mark and no fitting of lists.
void TKelvoUnitMarloAgent::ParameterProgrammingSetOne(bool Database, const std::string& Name,
                                                      const std::string& Value) {
  TmrcPPSet command(Marlo());
  command.SessionName = SessionNameOf(Database);
  command.ParameterName = Trim(Name);
  command.Value = Value;
  try {
    command.CommandExecute();
  } catch (const EMarloBadSixbitString&) {
    // The unit keeps its own value for a text it cannot store.
    LogCaughtException("Writing parameter " + command.ParameterName);
  }
}

// The unit's own identifier comes first. Without one, the network side uses the address path,
// while the database side looks up the record at the same address and raises when there is none.
// SaveProgrammingInformation also calls this early, just for that exception.
std::string TKelvoUnitMarloAgent::GetSaveTarget(bool Database) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit->OIDIsBlank()) return SourcePrefix(Database) + unit->GetOIDAsMarloID();
  if (!Database) return GetPhysicalAddress();
  const std::string oid = GetDBUnitOID(unit);
  // "/db/!" alone would let the server choose what to overwrite.
  if (oid.empty())
    throw EMarloUnitFailedToSave(Format("No database unit at address %d to save the programming to",
                                        unit->GetAddressAsInteger()));
  return "/db/!" + oid;
}

// Writes the open session to its target, allowing 30 seconds. Progress is reported only when asked
// for, so that the small checksum save does not move the user's bar.
void TKelvoUnitMarloAgent::ParameterProgrammingSave(bool Database, bool Progress) {
  QVAAssert(!SessionNameOf(Database).empty(), "Attempt to load parameters without programming session");
  TmrcPPSave command(Marlo());
  command.SetTimeOut(30000);
  if (Progress)
    command.OnProgress = [this](TObject* Sender, int32_t Percent) { HandleCommandProgressSave(Sender, Percent); };
  command.SessionName = SessionNameOf(Database);
  command.Target = GetSaveTarget(Database);
  command.CommandExecute();
}

// An empty SessionName means the unit's own session on that side. When the end command raises, the
// stored name stays, so the unit still counts as having a session.
void TKelvoUnitMarloAgent::ParameterProgrammingEnd(bool Database, const std::string& SessionName) {
  TmrcPPEnd command(Marlo());
  command.SessionName = SessionName.empty() ? SessionNameOf(Database) : SessionName;
  command.CommandExecute();
  SessionNameOf(Database).clear();
  // A database session ends here. On the network side a quick synchronisation of the unit follows,
  // with 30 seconds to finish.
  if (Database) return;
  TmrcDoQSync sync(Marlo());
  sync.SetTimeOut(30000);
  sync.UnitPath = GetUnitTarget();
  sync.CommandExecute();
}

// The count is taken from the server's session list rather than lowered by one. While another
// unit's session is still listed under the lock the count stays above 0 and the lock is kept; with
// none left it is released.
void TKelvoUnitMarloAgent::ParameterProgrammingUnlock(bool Database) {
  LockCountOf(Database) = CountSessionsPerLock(LockNameOf(Database));
  if (LockCountOf(Database) > 0) return;
  if (LockNameOf(Database).empty()) return;
  TmrcPPUnlock command(Marlo());
  command.LockName = LockNameOf(Database);
  try {
    command.CommandExecute();
  } catch (const EMarloParameterUnlockFailed&) {
    try {
      Network()->StorageLoad({"CancelLock"});
    } catch (...) {
      // The locks are forgotten here whatever the server says.
      LogCaughtException("Cancelling the locks of the network after unlocking " + LockNameOf(Database));
    }
  }
  // Cleared also when the server refused the unlock, so the next operation starts from a lock it
  // takes itself.
  SetLockNameOf(Database, std::string());
}

// Receives one name and value, from a server reply or set singly. During a reply it also refuses
// repeated names and remembers number lists for later saves. Errors are stored for
// RaiseParameterFormatError and not raised here.
void TKelvoUnitMarloAgent::SetParameter(const std::string& Name, const std::string& Value) {
  // The insertion is tried only while a reply is being read. A name that is already in the set
  // leaves the first value in place and records the error.
  if (FParametersRead.count(ReadingReplyMark) && !FParametersRead.insert(UpperCase(Name)).second) {
    if (FParameterFormatError.empty())
      FParameterFormatError = "The server reported the parameter " + Name + " twice (the second time \"" + Value + "\")";
    return;
  }
  if (FParametersRead.count(ReadingReplyMark) && !NumbersOf(Value).empty()) {
    TListsAsRead& read = ListsAsRead()[GetKelvoUnit()];
    // A different address or type means the stored lists came from another unit, so all of them
    // are dropped before this one is added.
    if (read.Unit != UnitIdentity(GetKelvoUnit())) read = {UnitIdentity(GetKelvoUnit()), {}};
    read.Lists[UpperCase(Name)] = Value;
  }
  TAttributeManager* am = GetAttributeManager();
  // The search does not stop at the first match: each attribute with this name, compared without
  // regard to case, gets the value. A name with no attribute is ignored.
  for (int i = 0; i < am->GetCount(); ++i) {
    TQVAAttribute* a = am->GetItem(i);
    if (!SameText(a->GetName(), Name)) continue;
    // Raising here would leave the reply half read on the connection.
    try {
      SetServerValue(a, Value);
    } catch (const EMarloUnitParameterFormatError& e) {
      // The first error is kept, as that is the one the user is told.
      if (FParameterFormatError.empty()) FParameterFormatError = e.Message;
    }
  }
}

// The stored text is cleared before the raise, so the next read does not report an old error
// again.
void TKelvoUnitMarloAgent::RaiseParameterFormatError() {
  if (FParameterFormatError.empty()) return;
  const std::string message = FParameterFormatError;
  FParameterFormatError.clear();
  throw EMarloUnitParameterFormatError(message);
}

// ---------------------------------------------------------------------------
// Verbs

void TKelvoUnitMarloAgent::AgentLoad(const TVerbs& Verbs) {
  // Events are held off only when the verb asks for it, the operation is not on the database and
  // an event port is connected. The scope object lasts until LoadVerbs returns or raises.
  TMarloCommunicator* marlo = Marlo();
  const bool quietEvents = IsInVerbs("DisableEventPortDuringOperation", Verbs) && !IsInVerbs("Database", Verbs) &&
                           marlo && marlo->GetConnectedEventPortOnly();
  TEventPortClosedScope quiet(quietEvents ? marlo : nullptr);
  LoadVerbs(Verbs);
}

// Each verb is tested on its own, so one call may do several things. They run in the order written
// here, whatever their order in the list; the unlock stands last so that it releases what the
// steps before it used.
void TKelvoUnitMarloAgent::LoadVerbs(const TVerbs& Verbs) {
  const bool database = IsInVerbs("Database", Verbs);
  if (IsInVerbs("Groups", Verbs)) LoadDatabaseUnitGroups();
  if (IsInVerbs("LiveAgentMode", Verbs)) LiveAgentMode = true;
  if (IsInVerbs("DefaultAgentMode", Verbs)) LiveAgentMode = false;
  if (IsInVerbs("PhysicalSerialNumber", Verbs)) GetPhysicalSerialNumber();
  // "PhysicalSetQuickApplication" is answered and does nothing.
  if (IsInVerbs("PhysicalApplication", Verbs)) GetPhysicalApplication();
  if (IsInVerbs("PhysicalGroups", Verbs)) GetPhysicalGroups();
  // The value travels as the last item of the verb list, as in {"CachedPhysicalApplication", "56
  // 255"}, so nothing may be added after it. The cached groups and RestoreApplication follow the
  // same rule.
  if (IsInVerbs("CachedPhysicalApplication", Verbs)) GetCachedPhysicalApplication(Verbs.back());
  if (IsInVerbs("CachedPhysicalGroups", Verbs)) GetCachedPhysicalGroups(Verbs.back());
  if (IsInVerbs("MoveToLightingApplication", Verbs)) PhysicalMoveToLightingApplication();
  if (IsInVerbs("RestoreApplication", Verbs)) RestoreApplication(Verbs.back());
  if (IsInVerbs("MoveToIdentificationApplication", Verbs)) PhysicalMoveToIdentificationApplication();
  if (IsInVerbs("ResyncUnit", Verbs)) PhysicalUnitSync();
  if (IsInVerbs("ParameterSync", Verbs)) {
    std::string text;
    // A missing "TimeOut" counts as 0 and ends up as 15 seconds, in milliseconds.
    int32_t timeOut = IsVarInVerbs("TimeOut", Verbs, text) ? StrToIntSafe(text) : 0;
    // A time-out that is no positive number would end the sync at once.
    if (timeOut <= 0) timeOut = 15000;
    PhysicalUnitParameterSync(timeOut);
  }
  if (IsInVerbs("ResyncUnitQuick", Verbs)) PhysicalUnitParameterSyncQuick();
  if (IsInVerbs("ParameterSyncAndSync", Verbs)) PhysicalUnitParameterSyncAndSync();
  if (IsInVerbs("ReAddress", Verbs)) DoReAddress();
  if (IsInVerbs("UnitAttributes", Verbs)) {
    if (database)
      LoadDatabaseUnitAttributes();
    else
      LoadPhysicalUnitAttributes();
  }
  if (IsInVerbs("ProgrammingParameters", Verbs)) {
    LoadProgrammingInformation(Verbs);
    // A load for reading gives back its session and lock at once. Otherwise both stay open, so
    // that the save that follows can write into the same session.
    if (IsInVerbs("ReadOnly", Verbs) || GetKelvoUnit()->ReadOnlyProgramming) StopProgrammingInformation(database);
  }
  // The state itself is read by every programming save.
  if (IsInVerbs("LoadState", Verbs)) GetKelvoUnit()->StateNeedsChecking();
  if (IsInVerbs("TransferNetworkToDatabase", Verbs)) TransferNetworkToDatabase();
  if (IsInVerbs("TransferDatabaseToNEtwork", Verbs)) TransferDatabaseToNetwork();
  if (IsInVerbs("UpdateSingleParameter", Verbs)) UpdateSingleParameter(Verbs);
  if (IsInVerbs("ProgrammingLock", Verbs)) SetupProgrammingInformation(Verbs);
  if (IsInVerbs("ProgrammingLoad", Verbs)) ParameterProgrammingLoad(false, false);
  if (IsInVerbs("NetVoltage", Verbs)) {
    PhysicalUnitGetVoltage();
    LoadBurden();
    LoadClockGenActive();
  }
  if (IsInVerbs("StatusVoltage", Verbs)) ReadStatusVoltage();
  if (IsInVerbs("StatusParameter", Verbs)) {
    std::string name;
    IsVarInVerbs("Name", Verbs, name);
    // Left without a value when the parameter could not be read, which differs from an empty text
    // the unit reported.
    GetKelvoUnit()->StatusReadValue = ReadStatusParameter(name);
  }
  if (IsInVerbs("Partname", Verbs)) LoadPartname();
  if (IsInVerbs("CloneUnit", Verbs)) CloneUnit();
  if (IsInVerbs("ForgetLostSessions", Verbs)) ForgetLostSessions(GetKelvoUnit(), Marlo());
  if (IsInVerbs("ProgrammingUnlock", Verbs)) StopProgrammingInformation(database);
}

void TKelvoUnitMarloAgent::AgentSave(const TVerbs& Verbs) {
  // This verb stands alone: any others given with it are not looked at.
  if (IsInVerbs("ResycParameters", Verbs)) {
    ResyncProgrammingInformation();
    return;
  }
  SaveVerbs(Verbs);
}

// The steps build on each other: the record must exist before its names are written, the
// identifier must be settled before the programming picks its target, and the database fields
// follow once the programming was taken. Several verbs may be combined in one call.
void TKelvoUnitMarloAgent::SaveVerbs(const TVerbs& Verbs) {
  TKELVOUnit* unit = GetKelvoUnit();
  const bool database = IsInVerbs("Database", Verbs);
  if (IsInVerbs("LiveAgentMode", Verbs)) LiveAgentMode = true;
  if (IsInVerbs("DefaultAgentMode", Verbs)) LiveAgentMode = false;
  // A unit without an identifier is named by its address path, which the
  // server reads in the connection's current project: make that the unit's
  // own before anything is written, or another project's unit at the same
  // address would be.
  if (unit->OIDIsBlank()) SetProjectActive();
  // A unit without an identifier gets a record first, except when just its programming or burden
  // is saved, since those need no new record.
  if (!IsInVerbs("ProgrammingParameters", Verbs) && !IsInVerbs("Burden", Verbs) && unit->OIDIsBlank())
    CreateDatabaseRecord();
  // A programming save to the database writes the record's names only once
  // the server took the programming: one it refuses leaves the record as it
  // was.
  if (database && IsInVerbs("ProgrammingParameters", Verbs))
    TFlashAgent::AgentSave(Verbs);
  else
    TMarloAgent::AgentSave(Verbs);
  if (unit->IsPhysicalUnit && !database) {
    // A unit found on the bus and saved to the network side gives up its identifier for a blank
    // one before SaveProgrammingInformation picks where to write.
    unit->Get_OID()->SetAsString(NextBlankOID());
  } else if (unit->OIDIsBlank()) {
    // The record may have existed already at this address; from here on the unit is addressed by
    // that record's identifier.
    const std::string oid = GetDBUnitOID(unit);
    if (!oid.empty()) unit->Get_OID()->SetAsString(oid);
  }
  if (IsInVerbs("ProgrammingParameters", Verbs)) SaveProgrammingInformation(Verbs);
  if (database) {
    UpdateMarloValue("SerialNumber", unit->GetSerialNumber(), true);
    UpdateMarloValue("Description", unit->GetDescription(), true);
    // A catalogue number already set is kept. An empty one is filled from the catalogue by the
    // unit's type, and stays empty when there is no catalogue or the type is not in it.
    if (unit->CatalogNumber->GetAsString().empty())
      if (TMarloUnitCatalog* catalog = unit->FindUnitCatalog())
        if (TUnitType* type = catalog->Units->FindUnitByCode(unit->GetUnitType()))
          unit->CatalogNumber->SetAsString(type->CatalogNumber->GetAsString());
    UpdateMarloValue("CatalogNumber", unit->CatalogNumber->GetAsString(), true);
    SaveProject();
  }
  // Needs a network-side session that is already open, because SetBurdenAndSave starts none.
  if (IsInVerbs("Burden", Verbs)) SetBurdenAndSave();
  if (IsInVerbs("UpdateSerial", Verbs)) {
    UpdateMarloValue("SerialNumber", unit->GetSerialNumber(), true);
    SaveProject();
  }
  if (IsInVerbs("SaveTagSerial", Verbs)) {
    UpdateMarloValue("TagName", unit->TagName->GetAsString(), true);
    UpdateMarloValue("SerialNumber", unit->GetSerialNumber(), true);
    SaveProject();
  }
  if (IsInVerbs("DBReaddress", Verbs)) {
    // Writes the address in the database record only; moving the unit on the bus is the work of
    // DoReAddress.
    UpdateMarloValue("Address", IntToStr(unit->GetAddressAsInteger()), true);
    SaveProject();
  }
  if (IsInVerbs("FirmwareVersion", Verbs)) {
    UpdateMarloValue("FirmwareVersion", unit->GetFirmwareVersion(), true);
    SaveProject();
  }
  if (IsInVerbs("AlignUnit", Verbs)) AlignUnit();
}

// Adds the record under the network and then fills it in; the add comes first because the updates
// need a record to write to.
void TKelvoUnitMarloAgent::CreateDatabaseRecord() {
  TKELVOUnit* unit = GetKelvoUnit();
  MarloAdd(Network()->GetOIDAsMarloID(), "Unit");
  UpdateMarloValue("UnitType", unit->GetUnitType(), true);
  UpdateMarloValue("FirmwareVersion", unit->GetFirmwareVersion(), true);
  std::string partName = unit->GetUnitName();
  // A unit without a name gets one derived from its tag name, which is itself given a value first
  // if blank, so the record does not start out nameless.
  if (partName.empty()) {
    EnsureTagNameIsNotBlank();
    partName = MakeLegalPartNameStringFromTag(unit->TagName->GetAsString());
  }
  UpdateMarloValue("UnitName", partName, true);
  UpdateMarloValue("Address", IntToStr(unit->GetUnitAddress()), true);
  UpdateMarloValue("TagName", unit->TagName->GetAsString(), true);
}

// ---------------------------------------------------------------------------
// Load and save of the programming

void TKelvoUnitMarloAgent::SaveProject() {
  if (TProject* project = UnitProject()) project->StorageSave({"ProjectSave"});
}

void TKelvoUnitMarloAgent::LoadNetworkStatus() { Network()->StorageLoad({"LoadStatus"}); }

// Reads the programming into the agent and then the unit. Where a checksum shows that the database
// copy equals the unit's programming, that copy is used and the long read from the unit is
// skipped.
void TKelvoUnitMarloAgent::LoadProgrammingInformation(const TVerbs& Verbs) {
  TKELVOUnit* unit = GetKelvoUnit();
  const bool database = IsInVerbs("Database", Verbs);
  const bool transfer = IsInVerbs("Transfer", Verbs);
  const bool readOnly = IsInVerbs("ReadOnly", Verbs) || unit->ReadOnlyProgramming;
  bool databaseLoaded = false;
  // Assumed out of sync until the checksum comparison below proves otherwise.
  unit->ProgrammingInSync = false;
  TUnitUpdate update(unit);
  if (CRCMode && !readOnly) CalcCRCAndLoadFromDB(database, transfer, databaseLoaded);
  // A read-only load takes this path regardless. Otherwise it is skipped when the checksums
  // agreed, or when a database load already got its values during the comparison. A unit on the
  // network whose checksum differs is read in full here.
  if (((!CRCMode || !unit->ProgrammingInSync) && !(database && databaseLoaded)) || readOnly) {
    SetupProgrammingInformation(Verbs);
    // Reading steps only: a Cancel may end them as it may stop between them.
    const TStoppableReads stoppable;
    // The progress bar follows the slow reads from the unit; database loads do not move it.
    if (!database) OnLoadProgress = [unit](TObject* Sender, int32_t Percent) { unit->HandleProgress(Sender, Percent); };
    ParameterProgrammingLoad(database, true);
    if (!database) OnGetProgress = [unit](TObject* Sender, int32_t Percent) { unit->HandleProgress(Sender, Percent); };
    ParameterProgrammingGetAll(database);
  }
  // Refuses bad application numbers or another unit's address before anything is copied to the
  // unit object.
  CheckServerValues();
  AfterLoadProgrammingInformation();
  EnsureTagNameIsNotBlank();
  // Values that were just loaded are no edits of the user's; without this they would count as
  // changes.
  SetUnitEditedState(false);
  unit->LoadedBurden = unit->GetHasBurden();
  // A transfer reads the network's status once a unit, after its save.
  if (!transfer) LoadNetworkStatus();
}

// Loads the database copy, works out its checksum and compares that with the one stored in the
// unit. DatabaseLoaded tells the caller that the attributes already hold the database values,
// whatever the comparison gives.
void TKelvoUnitMarloAgent::CalcCRCAndLoadFromDB(bool Database, bool Transfer, bool& DatabaseLoaded) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (Transfer) return;
  // There must be a counterpart of this unit on the other side, otherwise there are not two copies
  // to compare.
  if (!((!Database && unit->HasMatchingDatabaseUnit()) || (Database && unit->HasMatchingPhysicalUnit()))) return;
  const std::string name = GetCRCParameterName();
  if (name.empty()) return;
  SetupProgrammingInformation({"Database"});
  ParameterProgrammingLoad(true, false);
  ParameterProgrammingGetAll(true);
  // When a network unit is being opened the database session has done its work. For a database
  // unit it stays open for the save to come.
  if (!Database) StopProgrammingInformation(true);
  DatabaseLoaded = true;
  int32_t stored = 0;
  int32_t computed = 0;
  try {
    // The single empty verb names neither "Database" nor "ReadOnly", so this opens a writable
    // session on the network side.
    SetupProgrammingInformation({std::string()});
    ParameterProgrammingLoad(false, false);
    stored = StrToIntDef(Trim(ParameterProgrammingGetOne(false, name)), 0);
    // Taken over the database values still in the attributes, while the stored figure was just
    // read from the unit. The checksum parameter itself is not part of the sum, so fetching it
    // does not disturb the result.
    computed = CalcCRC();
    // For a network unit whose checksums agree the session stays open for the coming save.
    // Otherwise it is closed, and a unit that differs starts a new one for the full read.
    if (Database || stored != computed) StopProgrammingInformation(false);
  } catch (...) {
    // The unit is then read in full.
    LogCaughtException("Reading the checksum of unit " + IntToStr(unit->GetAddressAsInteger()));
    // Two unequal values, so the comparison below comes out as not in sync.
    stored = 0;
    computed = 0xFFFF;
  }
  unit->ProgrammingInSync = stored == computed;
}

// Joins the trimmed values of the stored attributes, with nothing between them, and takes the
// checksum of that text. The order is that of the attribute manager, so creating attributes in
// another order changes the result for the same programming.
uint16_t TKelvoUnitMarloAgent::CalcCRC() {
  const std::string crcName = GetCRCParameterName();
  std::string joined;
  joined.reserve(1024);
  TAttributeManager* am = GetAttributeManager();
  for (int i = 0; i < am->GetCount() && joined.size() < CRCWorkingBufferSize; ++i) {
    TQVAAttribute* a = am->GetItem(i);
    // The checksum parameter cannot cover itself, and attributes that are not stored or are
    // excluded by name are left out as well.
    if (!a->Stored || a->GetName() == crcName || ExcludeParameterFromCRC(a->GetName())) continue;
    std::string value = Trim(AsTheUnitHoldsIt(*this, Trim(a->GetName()), a->GetAsString()));
    // Values that begin with "0x" are rewritten in decimal, so the notation a value happened to
    // arrive in does not change the sum.
    if (value.rfind("0x", 0) == 0) value = HexStrArrayToDecStrArray(value);
    // The last value is cut to the room left: with three characters free, just its first three are
    // added, and the loop then ends.
    joined += value.substr(0, CRCWorkingBufferSize - joined.size());
  }
  return CalculateCRC(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(joined.data()), joined.size()));
}

// These belong to the single unit or record rather than to its settings, so two copies with equal
// settings can still have equal checksums. The names are compared exactly, case included.
bool TKelvoUnitMarloAgent::ExcludeParameterFromCRC(const std::string& Name) {
  return Name == "OID" || Name == "SerialNo" || Name == "FirmwareVersion";
}

// Must run after the last change to the attributes and before they are sent, so that the checksum
// written describes the values written. Unit types without a checksum parameter are left alone.
void TKelvoUnitMarloAgent::UpdateCRCParameter() {
  const std::string name = GetCRCParameterName();
  if (name.empty()) return;
  TQVAAttribute* attribute = GetAttributeManager()->AttributeByName(name);
  if (!attribute) return;
  const uint16_t crc = CalcCRC();
  GetKelvoUnit()->ProgrammingCRC = crc;
  attribute->SetAsString(IntToStr(crc));
}

// Writes just the checksum parameter, starting and loading a session if none is open. The session
// stays open afterwards, and a full save that follows can go on using it.
void TKelvoUnitMarloAgent::SaveCRCParameter(const TVerbs& Verbs, int32_t Value) {
  const std::string name = GetCRCParameterName();
  TQVAAttribute* attribute = name.empty() ? nullptr : GetAttributeManager()->AttributeByName(name);
  if (!attribute) return;
  if (!GetKelvoUnit()->GetIsInProgrammingSession()) {
    SetupProgrammingInformation(Verbs);
    ParameterProgrammingLoad(SaveToDatabase, false);
  }
  if (!SaveToDatabase && !SaveProgrammingToUnitAllowed()) throw EUnitProgrammingNotAllowed(UnitProgrammingNotAllowedText);
  attribute->SetAsString(IntToStr(Value));
  TmrcPPSet command(Marlo());
  command.SessionName = SessionNameOf(SaveToDatabase);
  ParameterProgrammingSetSingle(attribute, command);
  ParameterProgrammingSave(false, false);
}

// Writes the attributes to the unit or its record: prepare the values, find the target, open a
// session if needed, set the checksum, send everything, save. The record's own fields come after
// the save, so a refused save does not change them.
void TKelvoUnitMarloAgent::SaveProgrammingInformation(const TVerbs& Verbs) {
  TKELVOUnit* unit = GetKelvoUnit();
  TUnitUpdate update(unit);
  SaveToDatabase = IsInVerbs("Database", Verbs);
  // When the checksums agreed at load time both sides are known to be equal, so just the edited
  // values need to be written.
  SaveChangesOnly = unit->ProgrammingInSync || IsInVerbs("ChangesOnly", Verbs);
  // Everything is marked first; the preparation that follows takes the marks off again where only
  // changes are saved.
  SetMarloAgentEditedState(true);
  BeforeSaveProgrammingInformation();
  LoadStateInternal();
  // Fail before anything is written when there is nothing to write to.
  GetSaveTarget(SaveToDatabase);
  // A save cut short must leave a unit that does not claim to be in sync.
  if (CRCMode && !SaveToDatabase) ClearCRCParameter(Verbs);
  // A session left open by the load is reused, which saves locking and loading again.
  const bool inSession = SaveToDatabase ? unit->GetIsInDBProgrammingSession() : unit->GetIsInProgrammingSession();
  if (!inSession) {
    SetupProgrammingInformation(Verbs);
    ParameterProgrammingLoad(SaveToDatabase, false);
  }
  if (!SaveToDatabase && !SaveProgrammingToUnitAllowed()) throw EUnitProgrammingNotAllowed(UnitProgrammingNotAllowedText);
  // The checksum is worked out once all other attributes hold their final values, and goes out
  // with them in the next step.
  UpdateCRCParameter();
  ParameterProgrammingSetAll(SaveToDatabase);
  OnSaveProgress = [unit](TObject* Sender, int32_t Percent) { unit->HandleProgress(Sender, Percent); };
  ParameterProgrammingSave(SaveToDatabase, true);
  if (SaveToDatabase) {
    UpdateTag();
    UpdateMarloValue("UnitName", unit->GetUnitName(), true);
    UpdateDBUnitParameters();
  }
  SaveProject();
  LoadNetworkStatus();
}

void TKelvoUnitMarloAgent::SetUnitApplications() {
  TKELVOUnit* unit = GetKelvoUnit();
  // Both numbers are checked before either application is made.
  ApplicationNumbers();
  // Both applications change within one update, so listeners are not told of a unit with just one
  // of them replaced.
  TUnitUpdate update(unit);
  unit->SetApplicationObject(GetApplicationObject());
  unit->SetApplication2Object(GetApplication2Object());
}

// Checks the values read before the unit takes any of them. A unit opened at 12 that reports 20 is
// refused when another unit is known at 20; when none is, the load goes on and
// AfterLoadProgrammingInformation tells the user.
void TKelvoUnitMarloAgent::CheckServerValues() {
  ApplicationNumbers();
  if (Trim(UnitAddress->GetAsString()).empty()) return;
  const int32_t reported = ServerNumber("UnitAddress", UnitAddress->GetAsString(), 0, 255);
  // A unit is saved at the address it was opened at, and its programming
  // carries that address: programming that names another unit of the
  // network may be that unit's, and is not opened as this one's.
  TKELVOUnit* unit = GetKelvoUnit();
  // A unit with no address yet has nothing to compare, and a reported 0 means that the unit holds
  // none.
  if (Trim(unit->Address->GetAsString()).empty() || reported == 0) return;
  const int32_t own = unit->GetAddressAsInteger();
  if (reported == own) return;
  TKelvoNetwork* network = unit->GetNetwork();
  if (!network) return;
  TKELVOUnit* other = network->Units->UnitByAddress(reported);
  // The units found on the bus are searched when the database list has no other unit at that
  // address.
  if (!other || other == unit) other = network->PhysicalUnits->UnitByAddress(reported);
  if (!other || other == unit) return;
  throw EMarloUnitParameterFormatError("The unit at address " + IntToStr(own) + " reports address " +
                                       IntToStr(reported) + ", the address of another unit (" +
                                       other->GetUnitType() + " at " + IntToStr(reported) +
                                       "). It was not opened, so that nothing is saved onto that unit.");
}

// Copies what was read from the agent to the unit object: applications, project and address.
// CheckServerValues must have passed before, as it raises where this method merely shows a notice.
void TKelvoUnitMarloAgent::AfterLoadProgrammingInformation() {
  TMarloAgent::AfterLoadProgrammingInformation();
  TKELVOUnit* unit = GetKelvoUnit();
  SetUnitApplications();
  unit->SetProject(UpperCase(Project->GetAsString()));
  // The unit keeps the address it was opened at, and a save writes that one
  // into its programming; a unit whose list position is not known yet takes
  // what it reports.
  if (Trim(unit->Address->GetAsString()).empty()) {
    unit->SetUnitAddress(UnitAddress->AsInteger());
    return;
  }
  const int32_t own = unit->GetAddressAsInteger();
  // Puts the unit's own address in place of the reported one, so that the save made later writes
  // the address the unit was opened at.
  unit->SetUnitAddress(own);
  if (Trim(UnitAddress->GetAsString()).empty()) return;
  const int32_t reported = ServerNumber("UnitAddress", UnitAddress->GetAsString(), 0, 255);
  if (reported == own) return;
  const std::string saved = " Its programming will be saved to address " + IntToStr(own) + ", where it was read.";
  if (reported == 0)
    ShowNotice("Unit Address", "The unit read at address " + IntToStr(own) + " holds no address yet." + saved);
  else
    ShowNotice("Unit Address", "The unit read at address " + IntToStr(own) + " reports address " +
                                   IntToStr(reported) + "." + saved);
}

// The reverse of AfterLoadProgrammingInformation: fills the agent's attributes from the unit
// before they are sent. SaveToDatabase and SaveChangesOnly must already be set, as the last step
// depends on them.
void TKelvoUnitMarloAgent::BeforeSaveProgrammingInformation() {
  TMarloAgent::BeforeSaveProgrammingInformation();
  TKELVOUnit* unit = GetKelvoUnit();
  std::string applications;
  // Applications 56 and 202 become "56 202", the form ApplicationNumbers reads back.
  if (TKELVOApplication* primary = unit->GetApplicationObject()) applications = IntToStr(primary->GetAddressAsInteger());
  if (TKELVOApplication* secondary = unit->GetApplication2Object())
    applications += " " + IntToStr(secondary->GetAddressAsInteger());
  Application->SetAsString(applications);
  TProject* project = UnitProject();
  Project->SetAsString(project ? UpperCase(project->TagName->GetAsString()) : std::string());
  UnitAddress->SetAsString(IntToStr(unit->GetUnitAddress()));
  UnitName->SetAsString(UpperCase(unit->GetUnitName()));
  SerialNo->SetAsString(UpperCase(unit->GetSerialNumber()));
  EnsureTagNameIsNotBlank();
  // Just for a save of changes to the unit; a save to the database keeps every mark and writes the
  // full set.
  if (!SaveToDatabase && SaveChangesOnly) UpdateEditedState();
}

// Application and UnitName were filled from the unit object, so whether they changed is known
// there and is copied over. The second application counts only when the unit has one.
void TKelvoUnitMarloAgent::UpdateEditedState() {
  TKELVOUnit* unit = GetKelvoUnit();
  bool applicationEdited = unit->ApplicationObject->Edited;
  if (unit->GetApplication2Object()) applicationEdited = applicationEdited || unit->Application2Object->Edited;
  Application->Edited = applicationEdited;
  UnitName->Edited = unit->UnitName->Edited;
}

// Reads the whole list with each number limited to 0 to 255. SetUnitApplications and
// CheckServerValues call it for that check alone and ignore the result.
std::vector<int32_t> TKelvoUnitMarloAgent::ApplicationNumbers() {
  return ServerNumbers("Application", Application->GetAsString(), 0, 255);
}

TKELVOApplication* TKelvoUnitMarloAgent::GetApplicationObject() {
  TKelvoNetwork* network = Network();
  // An empty text is written back as 255, the number used for none, so the attribute has a value
  // from then on.
  if (Application->GetAsString().empty()) Application->SetAsString("255");
  const std::vector<int32_t> numbers = ApplicationNumbers();
  if (numbers.empty()) return nullptr;
  return network->Applications->ApplicationByAddress(numbers[0], true);
}

// A list with a single number means that there is no second application, and null is returned.
TKELVOApplication* TKelvoUnitMarloAgent::GetApplication2Object() {
  const std::vector<int32_t> numbers = ApplicationNumbers();
  if (numbers.size() < 2) return nullptr;
  return Network()->Applications->ApplicationByAddress(numbers[1], true);
}

// Brings the text to two numbers: an empty one becomes "56 255" and "48" becomes "48 255". The
// first number is checked and rewritten in decimal, while a second one is kept as written.
void TKelvoUnitMarloAgent::FormatMarloApplication() {
  const std::string text = Application->GetAsString();
  const std::vector<std::string> numbers = SplitAtBlanks(text);
  std::string first = numbers.empty() ? std::string() : IntToStr(ServerNumber("Application", numbers[0], 0, 255));
  std::string second;
  if (Trim(text).find(' ') != std::string::npos && numbers.size() > 1) second = numbers[1];
  if (first.empty()) first = "56";
  if (second.empty()) second = "255";
  Application->SetAsString(first + " " + second);
}

// Asks the unit once; ApplicationsLoaded stops later calls. QuickGet gives an empty text when it
// fails, so such a unit is shown with the default applications 56 and 255.
void TKelvoUnitMarloAgent::LoadApplications() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (unit->ApplicationsLoaded) return;
  Application->SetAsString(QuickGet("Application", false));
  FormatMarloApplication();
  unit->ApplicationsLoaded = true;
  SetUnitApplications();
}

// Brings the database unit at the same address into line with what was just written, so lists that
// show it need no reload.
void TKelvoUnitMarloAgent::UpdateDBUnitParameters() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKELVOUnit* dbUnit = Network()->Units->UnitByAddress(unit->GetAddressAsInteger());
  if (!dbUnit) return;
  dbUnit->SetUnitName(unit->GetUnitName());
  dbUnit->SerialNumber->SetAsString(unit->GetSerialNumber());
  SetAttributeAsRead(dbUnit->TagName, unit->TagName->GetAsString());
  if (dbUnit->CatalogNumber->GetAsString().empty())
    if (TMarloUnitCatalog* catalog = unit->FindUnitCatalog())
      if (TUnitType* type = catalog->Units->FindUnitByCode(dbUnit->GetUnitType()))
        dbUnit->CatalogNumber->SetAsString(type->CatalogNumber->GetAsString());
  // The catalogue number also goes the other way, from the database unit to this one, but only
  // where this one has none.
  if (unit->CatalogNumber->GetAsString().empty()) unit->CatalogNumber->SetAsString(dbUnit->CatalogNumber->GetAsString());
}

// Works on the unit object's attributes, which record the user's edits; SetMarloAgentEditedState
// does the same for this agent's attributes, which decide what is sent.
void TKelvoUnitMarloAgent::SetUnitEditedState(bool Flag) {
  TAttributeManager* am = GetKelvoUnit()->GetAttributeManager();
  for (int i = 0; i < am->GetCount(); ++i) am->GetItem(i)->Edited = Flag;
}

void TKelvoUnitMarloAgent::SetMarloAgentEditedState(bool Flag) {
  TAttributeManager* am = GetAttributeManager();
  for (int i = 0; i < am->GetCount(); ++i) am->GetItem(i)->Edited = Flag;
}

// ---------------------------------------------------------------------------
// Transfers between the two sides

namespace {

// Ends a session a failed transfer left open. The failure is what the user
// is told: a server gone would fail this too and hide it, so its own is logged.
void EndSessionAfterFailure(TKELVOUnit* Unit, const TVerbs& Verbs) {
  try {
    Unit->StorageLoad(Verbs);
  } catch (...) {
    LogCaughtException("Ending a session of a unit whose transfer failed");
  }
}

}  // namespace

// Reads the unit's programming, opens the database record, and saves the one into the other. Each
// side has its own session, and both are released at the end, whether the transfer worked or not.
void TKelvoUnitMarloAgent::TransferNetworkToDatabase() {
  TKELVOUnit* unit = GetKelvoUnit();
  try {
    // A long action may stop between the reads; once the database is being
    // written the unit goes to its end.
    TLongAction::SafePoint();
    TLongAction::Step("Reading the unit's programming");
    AlignFirmwareVersion();
    try {
      // "Transfer" leaves out the checksum shortcut, so the values come from the unit itself, and
      // it skips reading the network status.
      unit->StorageLoad({"ProgrammingParameters", "Unit", "Transfer"});
    } catch (const EMarloSessionAlreadyOpen&) {
      // The open session was not started here. With the name cleared, the clean-up below does not
      // take it for one of ours.
      unit->ProgrammingSessionName.clear();
      throw;
    }
    TLongAction::SafePoint();
    TLongAction::Step("Opening the unit's database record");
    try {
      // The session is opened and loaded before the save, which then finds it and goes straight to
      // writing.
      unit->StorageLoad({"ProgrammingLock", "Database"});
      ParameterProgrammingLoad(true, false);
    } catch (const EMarloSessionAlreadyOpen&) {
      unit->DBProgrammingSessionName.clear();
      throw;
    }
    if (unit->IsPhysicalUnit || unit->HasMatchingPhysicalUnit()) unit->StorageLoad({"UnitAttributes"});
    TLongAction::SafePoint();
    TLongAction::Step(TransferSavingStepText);
    unit->StorageSave({"ProgrammingParameters", "Database"});
    TKelvoNetwork* network = Network();
    if (network->Units->HasMatchingUnitByAddressAndType(unit)) {
      // When the unit is itself the database unit there is nothing to copy, and clearing its
      // groups would lose them.
      if (TKELVOUnit* dbUnit = network->Units->UnitByAddress(unit->GetAddressAsInteger()); dbUnit && dbUnit != unit) {
        // Announced once, when the copy is whole: each group written would
        // otherwise refresh whatever shows the unit.
        const TUpdateScope copying(dbUnit);
        dbUnit->Groups->Clear();
        for (int i = 0; i < unit->Groups->GetCount(); ++i) dbUnit->Groups->Append(unit->Groups->GetItem(i));
        dbUnit->SetApplicationObject(unit->GetApplicationObject());
        dbUnit->SetApplication2Object(unit->GetApplication2Object());
      }
    }
  } catch (...) {
    // Each side is released separately, and a failure to do so is logged, so that the exception
    // passed on is the one that stopped the transfer.
    if (unit->GetIsInProgrammingSession()) EndSessionAfterFailure(unit, {"ProgrammingUnlock"});
    if (unit->GetIsInDBProgrammingSession()) EndSessionAfterFailure(unit, {"ProgrammingUnlock", "Database"});
    throw;
  }
  if (unit->GetIsInProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock"});
  if (unit->GetIsInDBProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock", "Database"});
}

// The opposite direction. The unit is locked and loaded first, so one that may not be programmed
// is refused before the database copy is read.
void TKelvoUnitMarloAgent::TransferDatabaseToNetwork() {
  TKELVOUnit* unit = GetKelvoUnit();
  // The network side is released without asking whether it has a session, because its lock may be
  // held without one.
  auto unlock = [unit] {
    if (unit->GetIsInDBProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock", "Database"});
    unit->StorageLoad({"ProgrammingUnlock"});
  };
  try {
    AlignFirmwareVersion();
    try {
      unit->StorageLoad({"ProgrammingLock"});
      ParameterProgrammingLoad(false, false);
    } catch (const EMarloSessionAlreadyOpen&) {
      unit->ProgrammingSessionName.clear();
      throw;
    }
    if (!SaveProgrammingToUnitAllowed()) throw EUnitProgrammingNotAllowed(UnitProgrammingNotAllowedText);
    try {
      unit->StorageLoad({"ProgrammingParameters", "Database"});
    } catch (const EMarloSessionAlreadyOpen&) {
      unit->DBProgrammingSessionName.clear();
      throw;
    }
    // The strict read is used because the values go on to the unit.
    LoadDatabaseUnitAttributes(true);
    unit->StorageSave({"ProgrammingParameters", "Unit"});
  } catch (...) {
    if (unit->GetIsInDBProgrammingSession()) EndSessionAfterFailure(unit, {"ProgrammingUnlock", "Database"});
    EndSessionAfterFailure(unit, {"ProgrammingUnlock"});
    throw;
  }
  unlock();
}

// Copies the firmware version of the unit to its database record and saves the project. Nothing
// happens unless the record at that address is also of the same type.
void TKelvoUnitMarloAgent::AlignFirmwareVersion() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = Network();
  if (!network->Units->HasMatchingUnitByAddressAndType(unit)) return;
  TKELVOUnit* dbUnit = network->Units->UnitByAddress(unit->GetAddressAsInteger());
  if (!dbUnit) return;
  dbUnit->SetFirmwareVersion(unit->GetFirmwareVersion());
  dbUnit->StorageSave({"FirmwareVersion"});
  SaveProject();
}

// Writes the named attributes to the unit and then to its database record, leaving all other
// values alone. A failure on the network side ends the call before the record is written.
void TKelvoUnitMarloAgent::UpdateSingleParameter(const TVerbs& Verbs) {
  TKELVOUnit* unit = GetKelvoUnit();
  std::vector<TQVAAttribute*> named;
  for (const std::string& verb : Verbs) {
    // Each verb other than the method's own is the name of an attribute, as in
    // {"UpdateSingleParameter", "UnitName"}. All names are looked up before a lock is taken, so an
    // unknown one raises with nothing written.
    if (verb == "UpdateSingleParameter") continue;
    TQVAAttribute* attribute = unit->GetAttributeManager()->AttributeByName(verb);
    if (!attribute) throw EMarloUnitParameterMissingError("The unit has no attribute " + verb + " to write");
    named.push_back(attribute);
  }
  // Expects the lock and session of that side to be open. The session is loaded first, so the save
  // writes it back with just the named values changed.
  auto writeSide = [&](bool Database) {
    ParameterProgrammingLoad(Database, false);
    if (TProject* project = UnitProject()) unit->SetProject(project->GetAddressAsString());
    for (TQVAAttribute* attribute : named)
      ParameterProgrammingSetOne(Database, attribute->GetName(), attribute->GetAsString());
    ParameterProgrammingSave(Database, true);
  };
  AlignFirmwareVersion();
  try {
    unit->StorageLoad({"ProgrammingLock"});
    writeSide(false);
  } catch (...) {
    if (unit->GetIsInProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock"});
    throw;
  }
  if (unit->GetIsInProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock"});
  AlignFirmwareVersion();
  unit->StorageLoad({"ProgrammingLock", "Database"});
  try {
    if (Network()->Units->HasMatchingUnitByAddressAndType(unit)) writeSide(true);
  } catch (...) {
    if (unit->GetIsInDBProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock", "Database"});
    throw;
  }
  // The database lock and session taken above are released also when no
  // database unit was there to write.
  if (unit->GetIsInDBProgrammingSession()) unit->StorageLoad({"ProgrammingUnlock", "Database"});
}

// Gives this unit the values of another, AlignSource, and saves them to the database side only.
// The source's agent must still be retained, as the values are taken from its attributes.
void TKelvoUnitMarloAgent::AlignUnit() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKELVOUnit* source = unit->AlignSource;
  QVAAssert(source != nullptr, "Source unit for the Alignment operation is not available");
  QVAAssert(unit != nullptr, "Destination unit for the Alignment operation is not available");
  auto* sourceAgent = dynamic_cast<TKelvoUnitMarloAgent*>(source->GetRetainedAgent());
  QVAAssert(sourceAgent != nullptr, "Source unit for the Alignment operation is not available");
  TAttributeManager* am = GetAttributeManager();
  TAttributeManager* sourceAttributes = sourceAgent->GetAttributeManager();
  for (int i = 0; i < am->GetCount(); ++i) {
    TQVAAttribute* a = am->GetItem(i);
    // Marked as edited whether or not the source has a value, so that ParameterProgrammingSetAll
    // sends the full set.
    a->Edited = true;
    if (TQVAAttribute* s = sourceAttributes->AttributeByName(a->GetName())) {
      // The identifier is not copied, since it tells the two units apart.
      if (a->GetName() != "OID") a->SetAsString(s->GetAsString());
    } else if (unit->AlignTweaker) {
      // Where the source has no parameter of this name, the tweaker may name the one that
      // corresponds; an empty answer leaves the value as it is.
      const std::string sourceName = unit->AlignTweaker->GetSourceParameterName(a->GetName());
      if (TQVAAttribute* t = sourceName.empty() ? nullptr : sourceAttributes->AttributeByName(sourceName))
        a->SetAsString(t->GetAsString());
    }
  }
  // Runs after all values are copied, so it adjusts the final set. A TParameterTweaker is handed
  // this agent's attributes, other tweakers are called without them.
  if (auto* tweaker = dynamic_cast<TParameterTweaker*>(unit->AlignTweaker))
    tweaker->TweakParameters(am);
  else if (unit->AlignTweaker)
    unit->AlignTweaker->TweakParameters();
  try {
    SetupProgrammingInformation({"Database"});
    ParameterProgrammingLoad(true, false);
    ParameterProgrammingSetAll(true);
    ParameterProgrammingSave(true, true);
    UpdateMarloValue("UnitName", unit->GetUnitName(), true);
    UpdateDBUnitParameters();
  } catch (...) {
    if (unit->GetIsInDBProgrammingSession()) StopProgrammingInformation(true);
    SaveProject();
    throw;
  }
  if (unit->GetIsInDBProgrammingSession()) StopProgrammingInformation(true);
  SaveProject();
}

void TKelvoUnitMarloAgent::ResyncProgrammingInformation() {
  TKELVOUnit* unit = GetKelvoUnit();
  // The empty verb selects the network side, so the values are read from the unit and can then be
  // written to an open database session.
  LoadProgrammingInformation({std::string()});
  // Only a database session an earlier operation left open is written.
  if (unit->GetIsInDBProgrammingSession()) {
    ParameterProgrammingSave(true, true);
    StopProgrammingInformation(true);
  }
  SaveProject();
}

// ---------------------------------------------------------------------------
// Live unit operations

std::string TKelvoUnitMarloAgent::QuickGet(const std::string& Name, bool PFirst) {
  // Reads one parameter without a lock or session. A failure of any kind gives an empty text,
  // which callers cannot tell from an empty value. PFirst matters only for a unit without an
  // identifier.
  TKELVOUnit* unit = GetKelvoUnit();
  TmrcppQuickGet command(Marlo());
  command.UnitPath = !unit->OIDIsBlank() ? "!" + unit->GetOID()
                                         : (PFirst ? unit->GetAddressAsPathWithPFirst() : unit->GetAddressAsPath());
  command.SetParameterToGet(Name);
  try {
    command.CommandExecute();
  } catch (...) {
    // The unit's list shows the value as unknown; why is kept for the record.
    LogCaughtException("Quick read of " + Name + " of " + command.UnitPath);
    return {};
  }
  return command.SingleParameterResult;
}

// No flags are supplied here, so LoadDatabaseUnitGroups places all groups in the primary
// application.
void TKelvoUnitMarloAgent::LoadUnitGroupAddresses(std::string& Groups, std::string& Flags) {
  Groups = QuickGet("GroupAddress", false);
  Flags.clear();
}

void TKelvoUnitMarloAgent::GetPhysicalGroups() {
  const std::optional<std::string> value = GetIfPresent(GetKelvoUnit()->GetAddressAsPath(), "SlotGroups");
  if (!value) return;
  GetCachedPhysicalGroups(*value);
}

// The unit's name is used when it has one, otherwise "NEWUNIT"; a tag name that is already set
// stays.
void TKelvoUnitMarloAgent::EnsureTagNameIsNotBlank() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit->TagName->GetAsString().empty()) return;
  unit->TagName->SetAsString(unit->GetUnitName().empty() ? std::string("NEWUNIT") : unit->GetUnitName());
}

// Reads the unit's state from the server. The stamp's destructor notes the time on every way out,
// so the state counts as loaded even when the read failed or raised.
void TKelvoUnitMarloAgent::LoadStateInternal() {
  TKELVOUnit* unit = GetKelvoUnit();
  unit->UnitNotFound = false;
  struct TStamp {
    TKELVOUnit* Unit;
    ~TStamp() {
      Unit->StateLoaded = true;
      Unit->StateLoadTick = GetTickCount();
    }
  } stamp{unit};
  TmrcGet command(Marlo());
  command.ObjectName = GetUnitTarget();
  command.Parameter = "state";
  try {
    command.CommandExecute();
    unit->SetState(command.Value);
    // An empty reply is shown as a unit that was not found, though UnitNotFound stays false in
    // that case.
    if (unit->State->GetAsString().empty()) unit->SetState(UnitStateNotFoundText);
  } catch (const EmrcGetNetworkNotFound&) {
    // The state stays as it was until the network is known again.
    LogCaughtException("Reading the state of " + command.ObjectName);
  } catch (const EmrcGetParameterNotFound&) {
    unit->SetState("N/A");
  } catch (const EmrcGetBadObject&) {
    unit->UnitNotFound = true;
    unit->SetState(UnitStateNotFoundText);
  }
}

// With an identifier the quick read is used, and a failed read empties the name. Without one the
// address path is asked, and a failed read keeps the name.
void TKelvoUnitMarloAgent::LoadPartname() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (!unit->OIDIsBlank()) {
    unit->SetUnitName(QuickGet("Partname", false));
    unit->Changed();
    return;
  }
  const std::optional<std::string> value = GetIfPresent(GetPhysicalAddress(), "Partname");
  if (!value) return;
  unit->SetUnitName(Trim(*value));
  unit->Changed();
}

// Takes applications already known from elsewhere instead of asking the unit. The text is used as
// it comes, without FormatMarloApplication's defaults, and is ignored once applications are
// loaded.
void TKelvoUnitMarloAgent::GetCachedPhysicalApplication(const std::string& Text) {
  TKELVOUnit* unit = GetKelvoUnit();
  if (unit->ApplicationsLoaded) return;
  Application->SetAsString(Text);
  unit->ApplicationsLoaded = true;
  SetUnitApplications();
}

void TKelvoUnitMarloAgent::GetCachedPhysicalGroups(const std::string& Text) {
  TKELVOUnit* unit = GetKelvoUnit();
  TKELVOApplication* application = unit->GetApplicationObject();
  TStringList items;
  items.SetCommaText(Text);
  // Every address is checked before the first group is made; items that are
  // no number ("FF" for an unused slot) hold no group.
  std::vector<int32_t> addresses;
  // "4,FF,9" gives the addresses 4 and 9.
  for (int i = 0; i < items.Count(); ++i)
    if (IsIntegerStr(Trim(items[i]))) addresses.push_back(ServerNumber("Groups", items[i], 0, 255));
  // Groups belong to an application, so without one there is nowhere to put them. The addresses
  // have been checked by then, and a bad one raises in either case.
  if (!application) return;
  for (int32_t address : addresses) {
    TKelvoGroup* group = application->Groups->FindOrCreateGroupByAddress(address);
    TFlashWorkSpace* workspace = group->GetWorkSpace();
    QVAAssert(workspace != nullptr, "Workspace is nil");
    QVAAssert(workspace->FindObjectByOID(group->GetOID()) == group, "Newly Added Group not found in its own workspace");
    // A second read (the scan's, then the identification's) must not list a
    // group twice: each listed group is flashed and shown once.
    if (unit->Groups->IndexOf(group) < 0) unit->Groups->Append(group);
  }
}

void TKelvoUnitMarloAgent::PhysicalUnitParameterSyncQuick() {
  TmrcDoQSync command(Marlo());
  command.SetTimeOut(30000);
  command.UnitPath = GetUnitTarget();
  try {
    command.CommandExecute();
  } catch (...) {
    // The values read next are those the server already holds.
    LogCaughtException("Quick synchronisation of " + command.UnitPath);
  }
}

void TKelvoUnitMarloAgent::LoadDatabaseUnitAttributes(bool Strict) {
  TKELVOUnit* unit = GetKelvoUnit();
  const std::string path = unit->GetOIDAsMarloID();
  // Strict decides how a value that cannot be read is dealt with, by choosing between the two read
  // helpers for all five fields.
  auto read = [&](const char* Name) {
    std::string value;
    if (Strict)
      CommandDBGetPresentOrEmpty(path, Name, value);
    else
      CommandDBGetSafe(path, Name, value);
    return value;
  };
  // Everything is read before the unit changes, so a failed read leaves it whole.
  const std::string tagName = read("TagName");
  const std::string unitName = read("UnitName");
  const std::string description = read("Description");
  const std::string serialNumber = read("SerialNumber");
  const std::string catalogNumber = read("CatalogNumber");
  SetAttributeAsRead(unit->TagName, tagName);
  EnsureTagNameIsNotBlank();
  unit->SetUnitName(unitName);
  unit->SetDescription(description);
  unit->SetSerialNumber(serialNumber);
  unit->CatalogNumber->SetAsString(catalogNumber);
}

// Gathers the unit's fields from two places: tag name, description and catalogue number come from
// the database path, part name and serial number are asked of the unit.
void TKelvoUnitMarloAgent::LoadPhysicalUnitAttributes() {
  TKELVOUnit* unit = GetKelvoUnit();
  // An identifier with no matching database unit would name some other record, so it is replaced
  // by a blank one before the path is made.
  if (!unit->HasMatchingDatabaseUnit() && !unit->OIDIsBlank()) unit->Get_OID()->SetAsString(NextBlankOID());
  const std::string path = unit->GetOIDAsMarloID();
  std::string value;
  CommandDBGetSafe(path, "TagName", value);
  SetAttributeAsRead(unit->TagName, value);
  EnsureTagNameIsNotBlank();
  CommandGetSafe("PartName", value);
  unit->SetUnitName(value);
  CommandDBGetSafe(path, "Description", value);
  unit->SetDescription(value);
  CommandGetSafe("Serial", value);
  unit->SetSerialNumber(value);
  CommandDBGetSafe(path, "CatalogNumber", value);
  unit->CatalogNumber->SetAsString(value);
}

// Fills the unit's group list once. The applications are loaded first, because the groups are
// looked up in them; a unit marked as not found is not asked at all.
void TKelvoUnitMarloAgent::LoadDatabaseUnitGroups() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (unit->UnitNotFound) return;
  LoadApplications();
  if (unit->DatabaseGroupsLoaded) return;
  unit->Groups->Clear();
  std::string groupsText;
  std::string flagsText;
  try {
    LoadUnitGroupAddresses(groupsText, flagsText);
  } catch (const EMarloNoUnitSpecAvailable&) {
    groupsText.clear();
    flagsText.clear();
  }
  const std::vector<int32_t> groups = ServerNumbers("GroupAddress", groupsText, 0, 255);
  const std::vector<std::string> flags = SplitAtBlanks(flagsText);
  // A flag says the slot's group lives in the secondary application; flags
  // count only when there is one for every slot.
  const bool useFlags = flags.size() == groups.size();
  TKELVOApplication* primary = unit->GetApplicationObject();
  TKELVOApplication* secondary = unit->GetApplication2Object();
  for (size_t i = 0; i < groups.size(); ++i) {
    const bool inSecondary = useFlags && (SameText(flags[i], "true") || StrToIntSafe(flags[i]) != 0);
    TKELVOApplication* application = inSecondary ? secondary : primary;
    if (!application) continue;
    // Groups are only looked up, not made, so an address the application does not know is left out
    // of the list.
    if (TKelvoGroup* group = application->Groups->FindGroupByAddress(groups[i], false))
      unit->Groups->Append(group);
  }
  // Set at the end, so a read that raised on the way is tried again next time.
  unit->DatabaseGroupsLoaded = true;
}

// No value means that the object or parameter does not exist, while an empty text is a real reply.
// Other failures, such as a time-out, go on to the caller.
std::optional<std::string> TKelvoUnitMarloAgent::GetIfPresent(const std::string& ObjectName,
                                                              const std::string& Parameter) {
  TmrcGet command(Marlo());
  command.ObjectName = ObjectName;
  command.Parameter = Parameter;
  try {
    command.CommandExecute();
  } catch (const EmrcGetParameterNotFound&) {
    return std::nullopt;
  } catch (const EmrcGetBadObject&) {
    return std::nullopt;
  }
  return command.Value;
}

void TKelvoUnitMarloAgent::GetPhysicalSerialNumber() {
  TKELVOUnit* unit = GetKelvoUnit();
  const std::optional<std::string> value = GetIfPresent(unit->GetAddressAsPath(), "serialnumber");
  if (!value) return;
  std::string text = Trim(*value);
  // Units report the second part without its leading zero: 1234.567 is 1234.0567.
  const size_t dot = text.find('.');
  // Three digits after the dot get the zero in front; four, as in "1234.5678", stay as they are.
  if (dot != std::string::npos && Trim(text.substr(dot + 1)).size() == 3) text.insert(dot + 1, "0");
  unit->SerialNumber->SetAsString(Trim(text));
  unit->Changed();
}

// Both parameters must be there. If either is missing nothing is changed and ApplicationsLoaded
// stays false, so a later call asks again.
void TKelvoUnitMarloAgent::GetPhysicalApplication() {
  TKELVOUnit* unit = GetKelvoUnit();
  if (unit->ApplicationsLoaded) return;
  TmrcGet command(Marlo());
  command.ObjectName = unit->GetAddressAsPath();
  std::string first;
  try {
    command.Parameter = "Application";
    command.CommandExecute();
    first = command.Value;
    command.Parameter = "Application2";
    command.CommandExecute();
  } catch (const EmrcGetParameterNotFound&) {
    return;
  } catch (const EmrcGetBadObject&) {
    return;
  }
  Application->SetAsString(first + " " + command.Value);
  FormatMarloApplication();
  unit->ApplicationsLoaded = true;
  SetUnitApplications();
}

// On the four failures caught here the voltage shown before is kept. A negative reading is stored
// as 0.
void TKelvoUnitMarloAgent::PhysicalUnitGetVoltage() {
  TKELVOUnit* unit = GetKelvoUnit();
  TmrcGetVoltage command(Marlo());
  command.ObjectPath = GetUnitTarget();
  try {
    command.CommandExecute();
  } catch (const EmrcGetParameterNotFound&) {
    return;
  } catch (const EmrcGetBadObject&) {
    return;
  } catch (const EmrcGetUnitNotFound&) {
    return;
  } catch (const EMarloCommandTimeOut&) {
    return;
  }
  unit->NetworkVoltage = std::max(0.0, command.GetVoltage());
  unit->Changed();
}

// Unlike PhysicalUnitGetVoltage, this sets the voltage to 0 first, so an old reading cannot pass
// for a new one. StatusReadReachable is cleared when the unit did not answer, but not when it
// merely lacks the parameter. The flag is not set to true here, so the caller must do that
// beforehand.
void TKelvoUnitMarloAgent::ReadStatusVoltage() {
  TKELVOUnit* unit = GetKelvoUnit();
  TmrcGetVoltage command(Marlo());
  command.ObjectPath = GetUnitTarget();
  unit->NetworkVoltage = 0;
  try {
    command.CommandExecute();
  } catch (const EmrcGetParameterNotFound&) {
    return;
  } catch (const EmrcGetBadObject&) {
    unit->StatusReadReachable = false;
    return;
  } catch (const EmrcGetUnitNotFound&) {
    unit->StatusReadReachable = false;
    return;
  } catch (const EMarloCommandTimeOut&) {
    unit->StatusReadReachable = false;
    return;
  }
  unit->NetworkVoltage = std::max(0.0, command.GetVoltage());
}

// Here an unknown unit and a time-out also give no value, where GetIfPresent lets them through, so
// a status display can go on to its next item.
std::optional<std::string> TKelvoUnitMarloAgent::ReadStatusParameter(const std::string& Name) {
  TmrcGet command(Marlo());
  command.ObjectName = GetUnitTarget();
  command.Parameter = Name;
  try {
    command.CommandExecute();
  } catch (const EmrcGetParameterNotFound&) {
    return std::nullopt;
  } catch (const EmrcGetBadObject&) {
    return std::nullopt;
  } catch (const EmrcGetUnitNotFound&) {
    return std::nullopt;
  } catch (const EMarloCommandTimeOut&) {
    return std::nullopt;
  }
  return command.Value;
}

// A live "yes"/"no" flag of the unit; absent when the unit or the parameter
// is not there, so the model keeps what it had.
std::optional<bool> TKelvoUnitMarloAgent::LiveFlag(const std::string& Parameter, uint32_t TimeOut) {
  TmrcGet command(Marlo());
  // A TimeOut of 0 keeps the command's own time-out.
  if (TimeOut) command.SetTimeOut(TimeOut);
  command.ObjectName = GetUnitTarget();
  command.Parameter = Parameter;
  try {
    command.CommandExecute();
  } catch (const EmrcGetParameterNotFound&) {
    return std::nullopt;
  } catch (const EmrcGetBadObject&) {
    return std::nullopt;
  }
  // Just the exact text "yes" counts as true; any other reply is false.
  return command.Value == "yes";
}

void TKelvoUnitMarloAgent::LoadBurden() {
  if (const auto active = LiveFlag("BurdenActive")) {
    GetKelvoUnit()->SetHasBurden(*active);
    GetKelvoUnit()->Changed();
  }
}

void TKelvoUnitMarloAgent::LoadClockGenActive() {
  // Allows the unit 2 seconds for this flag.
  if (const auto active = LiveFlag("ClockGenActive", 2000)) {
    GetKelvoUnit()->SetClockGenEnable(*active);
    GetKelvoUnit()->Changed();
  }
}

// ---------------------------------------------------------------------------
// Syncs

void TKelvoUnitMarloAgent::PhysicalUnitSync() {
  TmrcSync command(Marlo());
  // The command's own text sets the time-out it waits for.
  command.SetTimeOut(3000);
  command.UnitPath = GetUnitTarget();
  command.CommandExecute();
}

void TKelvoUnitMarloAgent::PhysicalUnitParameterSync(int32_t TimeOut) {
  TmrcDoPsync command(Marlo());
  command.SetTimeOut(static_cast<uint32_t>(TimeOut));
  command.UnitPath = GetUnitTarget();
  command.CommandExecute();
}

// Used where the synchronisation is a follow-up: an unknown address or a time-out is logged and
// the caller goes on. Other failures are passed on.
void TKelvoUnitMarloAgent::SwallowedSync() {
  try {
    PhysicalUnitSync();
  } catch (const EMarloErrorAddressNotFound&) {
    LogCaughtException("Synchronising " + GetUnitTarget());
  } catch (const EMarloCommandTimeOut&) {
    LogCaughtException("Synchronising " + GetUnitTarget());
  }
}

void TKelvoUnitMarloAgent::PhysicalUnitParameterSyncAndSync() {
  TKELVOUnit* unit = GetKelvoUnit();
  // Read before the synchronisation, because the state is overwritten with "ok" after it.
  const bool wasError = unit->State->GetAsString() == "error";
  try {
    PhysicalUnitParameterSync(15000);
  } catch (const EMarloErrorPSyncUnitNotFound&) {
    // A unit the parameter synchronisation could not find gets a full one instead, and its state
    // is left unchanged.
    SwallowedSync();
    return;
  }
  unit->SetState("ok");
  if (wasError) SwallowedSync();
}

// ---------------------------------------------------------------------------
// Address and applications

void TKelvoUnitMarloAgent::DoReAddress() {
  // Moving from 12 to 40 sends "address 40" to the path of unit 12. The unit object changes just
  // after the server took the command, because the path is built from the old address.
  TKELVOUnit* unit = GetKelvoUnit();
  const int32_t address = unit->MoveToAddress;
  TmrcSet command(Marlo());
  command.SetObjectName(unit->GetAddressAsPath());
  command.SetValue("address " + IntToStr(address));
  command.CommandExecute();
  unit->Address->SetAsString(IntToStr(address));
  unit->SetUnitAddress(address);
}

// Runs Body while holding the network-side lock, released also when Body
// fails; a failure of the release never hides Body's own.
void TKelvoUnitMarloAgent::InOwnNetworkLock(const std::function<void()>& Body) {
  ParameterProgrammingLock(false);
  try {
    Body();
  } catch (...) {
    try {
      ParameterProgrammingUnlock(false);
    } catch (...) {
      // The failure of the work is the one to report.
      LogCaughtException("Releasing the network lock after a failure");
    }
    throw;
  }
  // Outside the try, so a failure of this release reaches the caller and the release is not
  // attempted twice.
  ParameterProgrammingUnlock(false);
}

// Changes the application alone, in a session of its own: lock, start, load, set, save, end,
// unlock. The load comes first so that the save writes back the unit's other values as they were.
void TKelvoUnitMarloAgent::SetApplicationInOwnSession(const std::string& Value) {
  InOwnNetworkLock([&] {
    ParameterProgrammingStart(false, std::string(), false);
    try {
      ParameterProgrammingLoad(false, false);
      ParameterProgrammingSetOne(false, "Application", Value);
      ParameterProgrammingSave(false, true);
    } catch (...) {
      try {
        ParameterProgrammingEnd(false, std::string());
      } catch (...) {
        // The first failure is the one to report.
        LogCaughtException("Ending the programming session after a failure");
      }
      throw;
    }
    // The session ends inside the lock, so the release that follows no longer counts it and can
    // give the lock back.
    ParameterProgrammingEnd(false, std::string());
  });
}

// 0x38 is 56, the number FormatMarloApplication falls back to.
void TKelvoUnitMarloAgent::PhysicalMoveToLightingApplication() { SetApplicationInOwnSession("0x38"); }

// The text goes to the unit as given, so it may hold two numbers, as in "56 255".
void TKelvoUnitMarloAgent::RestoreApplication(const std::string& Value) { SetApplicationInOwnSession(Value); }

void TKelvoUnitMarloAgent::PhysicalMoveToIdentificationApplication() {
  InOwnNetworkLock([&] {
    ParameterProgrammingStart(false, std::string(), false);
    // Setting, saving and ending are each tried even when an earlier one failed. The first failure
    // is kept and raised at the end, inside the lock, which InOwnNetworkLock then releases.
    std::exception_ptr failure;
    try {
      ParameterProgrammingLoad(false, false);
      // Fills this agent's attributes with the unit's programming before the application in the
      // session is replaced.
      ParameterProgrammingGetAll(false);
      ParameterProgrammingSetOne(false, "Application", "0xFB");
    } catch (...) {
      failure = std::current_exception();
    }
    // The session is saved also after a failure, as the unit may already
    // have taken part of the change.
    try {
      ParameterProgrammingSave(false, true);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    try {
      ParameterProgrammingEnd(false, std::string());
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
  });
}

// ---------------------------------------------------------------------------
// Cloning

std::string TKelvoUnitMarloAgent::GetNewTagName() {
  TStringList taken;
  TKELVOUnitManager* units = Network()->Units;
  for (int i = 0; i < units->GetCount(); ++i) taken.Add(units->GetItem(i)->TagName->GetAsString());
  return MakeShortName("Copy of " + GetKelvoUnit()->TagName->GetAsString(), 32, taken);
}

void TKelvoUnitMarloAgent::CloneUnit() {
  TKELVOUnit* unit = GetKelvoUnit();
  TKelvoNetwork* network = Network();
  const int32_t address = network->Units->GetNextAvailableAddress();
  // No free address on the network: nothing is copied, and the clone fields keep their earlier
  // values.
  if (address == -1) return;
  TProject* project = UnitProject();
  try {
    TmrcDBCopy command(Marlo());
    command.Source = GetUnitTarget();
    // For project "HOME" and network 254 the copy goes to "//HOME/254".
    command.Destination =
        "//" + (project ? project->TagName->GetAsString() : std::string()) + "/" + network->Address->GetAsString();
    command.CommandExecute();
    // Kept at once, but taken back below when giving the copy its name or address fails. Callers
    // see an empty reference and address 255 then.
    unit->CloneReference = command.NewOID;
    unit->CloneAddress = address;
    CommandDBSet("!" + command.NewOID, "TagName", GetNewTagName());
    CommandDBSet("!" + command.NewOID, "Address", IntToStr(address));
  } catch (const EMarloDBCopyFailed&) {
    unit->CloneReference.clear();
    unit->CloneAddress = 255;
  } catch (const EMarloCommand&) {
    unit->CloneReference.clear();
    unit->CloneAddress = 255;
  }
}

// Expects a network-side session to be open and loaded already; the value is written as "1" or "0"
// and saved at once.
void TKelvoUnitMarloAgent::SetBurdenAndSave() {
  ParameterProgrammingSetOne(false, "Burden", GetKelvoUnit()->GetHasBurden() ? "1" : "0");
  ParameterProgrammingSave(false, true);
}

// ---------------------------------------------------------------------------
// For the agents of the unit families

TKelvoGroup* TKelvoUnitMarloAgent::FindGroupBySimpleAddress(TKELVOUnit* Unit, int32_t Address) {
  // Looks in the unit's primary application and makes the group when it is missing there. Null
  // comes back when the unit has no application.
  TKELVOApplication* application = Unit->GetApplicationObject();
  return application ? application->Groups->FindOrCreateGroupByAddress(Address) : nullptr;
}

// A missing group is written as 255, the entry that NoEntry recognises as naming nothing.
std::string TKelvoUnitMarloAgent::DecimalGroupAddressWithDefault(TKelvoGroup* Group) {
  return Group ? IntToStr(Group->GetAddressAsInteger()) : std::string("255");
}

// An unknown network number falls back to the unit's own network, so null is returned only for a
// unit that is on none.
TKelvoNetwork* TKelvoUnitMarloAgent::FindNetworkBySimpleAddress(TKELVOUnit* Unit, int32_t Number) {
  TKelvoNetwork* own = Unit->GetNetwork();
  TProject* project = own ? own->Project() : nullptr;
  TKelvoNetwork* network = project ? project->Networks->NetworkByNetworkNumber(Number) : nullptr;
  return network ? network : own;
}

TKELVOApplication* TKelvoUnitMarloAgent::FindApplicationBySimpleAddress(TKELVOUnit* Unit, int32_t Address) {
  TKelvoNetwork* network = Unit->GetNetwork();
  return network ? network->Applications->ApplicationByAddress(Address, true) : nullptr;
}

// 255 stands for no application, so callers need not test for null.
int32_t TKelvoUnitMarloAgent::ApplicationAsAddress(TMarloObject* Application) {
  return Application ? Application->GetAddressAsInteger() : 255;
}

int32_t TKelvoUnitMarloAgent::GroupAsAddress(TMarloObject* Group) {
  return Group ? Group->GetAddressAsInteger() : 255;
}

// Allows 2 seconds for one status value. A refused read or a reply that is no usable number is
// logged and gives Default; other failures are passed on.
int32_t TKelvoUnitMarloAgent::CommandGetStatus(int32_t Value, int32_t Default) {
  TmrcGetStatus command(Marlo());
  command.SetTimeOut(2000);
  command.UnitPath = GetUnitTarget();
  command.StatusIndex = Value;
  try {
    command.CommandExecute();
    return command.GetStatus();
  } catch (const EMarloGetStatusFail&) {
    LogCaughtException("Reading status " + IntToStr(Value) + " of " + command.UnitPath);
  } catch (const EConvertError&) {
    // A status that is no number, or one out of range.
    LogCaughtException("Reading status " + IntToStr(Value) + " of " + command.UnitPath);
  }
  return Default;
}

void RegisterListLongerThanUnits(TClass AgentClass, const std::string& Name) {
  auto& lists = ListsLongerThanUnits();
  // Registering the same pair twice keeps a single entry.
  if (std::find(lists.begin(), lists.end(), std::make_pair(AgentClass, Name)) == lists.end())
    lists.emplace_back(AgentClass, Name);
}

bool ListLongerThanUnits(TClass AgentClass, const std::string& Name) {
  // A registration also holds for classes derived from the registered agent class. The name must
  // match exactly, case included.
  for (const auto& [agent, list] : ListsLongerThanUnits())
    if (list == Name && AgentClass->InheritsFrom(agent)) return true;
  return false;
}
