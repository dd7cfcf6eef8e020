/*
 * Asks units and channels for status values and turns the text replies into enums, numbers and
 * flags. A query builds its "get" text from ObjectPath, and after CommandExecute a getter cuts the
 * value behind the first "=" out of Results. The free functions wrap these steps: they fill in the
 * path, run the command, read the getter and, through OrNeutral, answer with a neutral value when
 * the network is silent or the unit is missing. The "do" commands carry no value; they judge reply
 * codes and then complete or raise.
 */
#include "MarloStatusCommands.h"

#include <utility>

#include "Commands/MarloReplyRules.h"
#include "Commands/QVA_MarloStringRoutines.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_SysUtils.h"

using namespace MarloReply;

// These name the same base type and argument type that GetParameterActive uses in CreateWith to
// build a command from its class reference. A new yes/no class meant for that function needs a
// matching line here.
QVA_CONSTRUCTOR(TmrcGetParameterActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetLearnActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetClockGenActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetBurdenActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetRestrikeTimingActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetLocalToggleActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetRemoteOnActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetRemoteOffActive, TmrcGetParameterActive, TMarloCommunicator*);
QVA_CONSTRUCTOR(TmrcGetMainsPresent, TmrcGetParameterActive, TMarloCommunicator*);

namespace {

// Finds Value in the table without regard to letter case, the first match winning. A missing value
// and a word that is not in the table both give Undetermined, so callers cannot tell the two
// apart.
template <class Enum, size_t N>
Enum MatchReplyValue(bool HasValue, const std::string& Value, const std::pair<const char*, Enum> (&Texts)[N],
                     Enum Undetermined) {
  if (HasValue)
    for (const auto& [text, e] : Texts)
      if (SameText(Value, text)) return e;
  return Undetermined;
}

// The reply must already be in lower case; the parameter name is lowered here, so "DimmerMode" is
// looked for as "parameter dimmermode not found".
bool NotFoundReply(const std::string& LowerReplyText, const std::string& Parameter) {
  return LowerReplyText.find("parameter " + LowerCase(Parameter) + " not found") != std::string::npos;
}

// Network 254, unit 12 and channel 3 give "254/p/12/3".
std::string ChannelPath(int32_t NetworkNumber, int32_t UnitAddress, int32_t Channel) {
  return std::to_string(NetworkNumber) + "/p/" + std::to_string(UnitAddress) + "/" + std::to_string(Channel);
}

// Runs Query; a silent network, a bad object or a missing unit gives Neutral.
template <class R, class F>
R OrNeutral(R Neutral, F&& Query) {
  // Just these three exceptions are logged and turned into Neutral. Others, such as a plain
  // EMarloCommand, pass on to the caller, so a wrapper built on this can still throw.
  try {
    return Query();
  } catch (const EMarloCommandTimeOut&) {
    LogCaughtException("A status query");
  } catch (const EmrcGetBadObject&) {
    LogCaughtException("A status query");
  } catch (const EmrcGetUnitNotFound&) {
    LogCaughtException("A status query");
  }
  return Neutral;
}

}  // namespace

void TmrcGetCustom::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // The returned text is dropped here; the derived classes put ObjectPath into CommandText
  // themselves after calling this method.
  CommandArgument("object path", ObjectPath);
}

void TmrcGetCustom::OnProcessResults(TObject* Sender, const std::string& Response,
                                     TCommandResponse* CommandResponse) {
  TmrcGet::OnProcessResults(Sender, Response, CommandResponse);
  // A line that does not start with 408 completes the query, even one saying that the parameter
  // was not found. That case is recognised afterwards from the kept text, by the GetFound methods.
  if (StartsWith(Response, "408"))
    SetRealExceptionToRaise(EMarloCommand("No Catalog Available"));
  else
    SetCompleted(true);
}

// Within these classes this member hides the free MarloReply::ReplyText, which takes a reply
// pointer.
std::string TmrcGetCustom::ReplyText() const { return Trim(Results.Text()); }

// Returns false and leaves Value untouched when the reply is empty or has no "=". A reply that
// ends in "=" counts as having a value, an empty one.
bool TmrcGetCustom::ReplyValue(std::string& Value) const {
  const std::string text = ReplyText();
  const size_t eq = text.find('=');
  if (text.empty() || eq == std::string::npos) return false;
  // Takes at most 20 characters after the first "=", so "DSIUnitStatus=OK" gives "OK". Text longer
  // than that is cut, which matters when a new parameter has long values.
  Value = text.substr(eq + 1, 20);
  return true;
}

void TmrcGetVoltage::GenerateCommandText() {
  TmrcGetCustom::GenerateCommandText();
  CommandText = "get " + ObjectPath + "  NetVoltage";
}

// -1 stands for a reply without a value, which keeps it apart from a measured 0.
double TmrcGetVoltage::GetVoltage() const {
  std::string value;
  if (!ReplyValue(value)) return -1;
  return MarloStrToFloat(Trim(value));
}

void TmrcGetDSITerminalStatus::GenerateCommandText() {
  TmrcGetCustom::GenerateCommandText();
  CommandText = "get " + ObjectPath + " DSIChannelStatus";
}

TDSIChannelStatus TmrcGetDSITerminalStatus::GetDSITerminalStatus() const {
  // The words are those the server writes after "="; a state without a row here reads as
  // Undetermined.
  static const std::pair<const char*, TDSIChannelStatus> texts[] = {{"OK", TDSIChannelStatus::OK},
                                                                     {"LampFault", TDSIChannelStatus::LampFault},
                                                                     {"CurrentLimit", TDSIChannelStatus::CurrentLimit}};
  std::string value;
  const bool has = ReplyValue(value);
  return MatchReplyValue(has, value, texts, TDSIChannelStatus::Undetermined);
}

void TmrcGetDSIUnitStatus::GenerateCommandText() {
  TmrcGetCustom::GenerateCommandText();
  CommandText = "get " + ObjectPath + " DSIUnitStatus";
}

TDSIUnitStatus TmrcGetDSIUnitStatus::GetDSIUnitStatus() const {
  static const std::pair<const char*, TDSIUnitStatus> texts[] = {{"OK", TDSIUnitStatus::OK},
                                                                  {"CommError", TDSIUnitStatus::CommError},
                                                                  {"NoResponse", TDSIUnitStatus::NoResponse}};
  std::string value;
  const bool has = ReplyValue(value);
  return MatchReplyValue(has, value, texts, TDSIUnitStatus::Undetermined);
}

void TmrcGetNamedParameter::GenerateCommandText() {
  TmrcGetCustom::GenerateCommandText();
  // ParameterName is read when the text is built, which lets GetFDRDUTerminalStatus put several
  // questions through one object by changing the name in between.
  CommandText = "get " + ObjectPath + " " + ParameterName;
}

// Undetermined covers a missing value as well as anything other than yes or no, so callers must
// handle three answers and not treat it as a no by accident.
TYesNoAnswer TmrcGetFDRDUTerminalStatus::GetFDRDUTerminalParameterValue() const {
  static const std::pair<const char*, TYesNoAnswer> texts[] = {{"yes", TYesNoAnswer::Yes}, {"no", TYesNoAnswer::No}};
  std::string value;
  const bool has = ReplyValue(value);
  return MatchReplyValue(has, value, texts, TYesNoAnswer::Undetermined);
}

TDimmerChannelMode TmrcGetFDRDUTerminalMode::GetFDRDUTerminalModeValue() const {
  static const std::pair<const char*, TDimmerChannelMode> texts[] = {{"TE", TDimmerChannelMode::TrailingEdge},
                                                                      {"LE", TDimmerChannelMode::LeadingEdge}};
  std::string value;
  const bool has = ReplyValue(value);
  return MatchReplyValue(has, value, texts, TDimmerChannelMode::Undetermined);
}

// Means only that the reply does not deny the parameter; an empty reply therefore counts as found.
// Useful only after CommandExecute.
bool TmrcGetParameterByName::GetFound() const { return !NotFoundReply(LowerCase(ReplyText()), ParameterName); }

void TmrcGetTerminalPower::GenerateCommandText() {
  TmrcGetCustom::GenerateCommandText();
  CommandText = "get " + ObjectPath + " Current";
}

// A reply without a value gives 0, the same as a channel with no load worth showing.
double TmrcGetTerminalPower::GetTerminalPower() const {
  std::string value;
  if (!ReplyValue(value)) return 0;
  // The server reports the channel's current; 42.5 turns it into the load
  // figure the dialogs show.
  const double v = MarloStrToFloat(Trim(value)) / 42.5;
  // Small figures are shown as no load. A reported 85 becomes 2 and is kept, while 8.5 becomes 0.2
  // and is returned as 0; the limit lies at a reported 9.35.
  return v > 0.22 ? v : 0;
}

void TmrcGetWirelessOperationalStatistics::GenerateCommandText() {
  TmrcGetCustom::GenerateCommandText();
  CommandText = "get " + ObjectPath + " OpStats";
}

// Call after CommandExecute. It takes the items between "OpStats={" and "}", splits them into
// Statistics and replaces their short names with readable labels.
// "OpStats={PacketsReceived=12;PacketsNAKd=3}" ends as "Total packets received=12" and "Total
// packets received with NACK=3".
void TmrcGetWirelessOperationalStatistics::ParseResults() {
  std::string items = TextAfter(Results.Text(), "OpStats={", 2048);
  // Without a closing brace find gives npos, and all the text cut so far is used.
  items = items.substr(0, items.find('}'));
  if (!Statistics) Statistics = std::make_unique<TStringList>();
  // The server separates items by ";" while the list splits at ",", hence the replacement first.
  Statistics->SetCommaText(StringReplaceAll(items, ";", ","));
  ExpandNames();
}

// Rewrites the items in place. The labels end in "=", so an item remains a name and value pair,
// and since no label equals a known short name, a second run changes nothing.
void TmrcGetWirelessOperationalStatistics::ExpandNames() {
  static const std::pair<const char*, const char*> labels[] = {
      {"PacketsReceived", "Total packets received="},
      {"PacketsReceivedWithError", "Total packets received with error="},
      {"PacketsNAKd", "Total packets received with NACK="},
      {"PacketsNCAd", "Total packets received with NCA="},
      {"CollisionsDetected", "Total number of collisions detected="},
      {"TransmitAttempts", "Total number of transmit attempts="},
      {"TransmitCancellations", "Total number of transmit cancellations="},
      {"CollisionsDetectedinTAP", "Total number of collisions detected in TAP="},
      {"CollisionsNotifiedDetected", "Total number of collisions notified during packet="},
      {"TransmissionsDropped", "Total number of transmissions dropped="},
      {"SuccessfulTransmissions", "Total number of successful transmissions="},
      {"TransmissionsNAKd", "Total number of transmissions NACKed="},
  };
  if (!Statistics) return;
  for (int i = 0; i < Statistics->Count(); ++i) {
    const std::string item = (*Statistics)[i];
    const size_t eq = item.find('=');
    // An item without "=" is taken whole as the name, because substr accepts npos as a length.
    const std::string name = item.substr(0, eq);
    // The whole name is compared, not its beginning, so PacketsReceived does not catch
    // PacketsReceivedWithError. Unknown names keep their item as the server sent it.
    for (const auto& [known, label] : labels)
      if (SameText(name, known)) {
        Statistics->Put(i, label + (eq == std::string::npos ? std::string() : item.substr(eq + 1)));
        break;
      }
  }
}

void TmrcGetParameterActive::GenerateCommandText() {
  TmrcGetCustom::GenerateCommandText();
  // GetParameter supplies the name both here and in GetFound, so the question and the search for
  // its "not found" answer agree.
  CommandText = "get " + ObjectPath + " " + GetParameter();
}

bool TmrcGetParameterActive::GetFound() const { return !NotFoundReply(LowerCase(ReplyText()), GetParameter()); }

// False may mean "no", another word or no value at all; GetFound tells whether the unit knows the
// parameter.
bool TmrcGetParameterActive::GetActive() const {
  std::string value;
  return ReplyValue(value) && UpperCase(value) == "YES";
}

void TmrcGetStatus::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // The index goes out in hexadecimal with at least two digits: 10 is written as "$0A".
  CommandText = "getstatus " + CommandArgument("unit path", UnitPath) + "  $" + IntToHex(static_cast<uint32_t>(StatusIndex), 2);
}

void TmrcGetStatus::OnProcessResults(TObject* Sender, const std::string& Response,
                                     TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The blank after 300 matters: a "300-" line does not complete the command here.
  if (StartsWith(Response, "200 OK") || StartsWith(Response, "300 ")) SetCompleted(true);
  // A 401 line raises only if it also says "Unit not found"; the whole reply line becomes the
  // exception's text.
  if (StartsWith(Response, "522 ") || (StartsWith(Response, "401 ") && Holds(Response, "Unit not found")))
    SetRealExceptionToRaise(EMarloGetStatusFail(Response));
}

// Reads the number in the first pair of parentheses, so "Status (25)" gives 25. Without "(" it
// reads from the start, without ")" to the end. No kept lines give 0, but text that is no number
// goes to StrToInt, which has no default to fall back on.
int32_t TmrcGetStatus::GetStatus() const {
  if (Results.Count() == 0) return 0;
  const std::string text = Trim(Results.Text());
  const size_t open = text.find('(');
  const size_t from = open == std::string::npos ? 0 : open + 1;
  const size_t close = text.find(')', from);
  return StrToInt(text.substr(from, close == std::string::npos ? std::string::npos : close - from));
}

void TmrcGetAsterisk::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "get " + CommandArgument("object path", Path) + "/* " + Parameter;
}

void TmrcGetAsterisk::OnProcessResults(TObject* Sender, const std::string& Response,
                                       TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Error replies complete the command too, without setting an exception here, so the caller has
  // to look into Results to learn whether anything was found.
  if (StartsWith(Response, "300 ") || StartsWith(Response, "402 ") || Holds(Response, "Bad object"))
    SetCompleted(true);
}

void TmrcDoReadRawValues::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "do " + UnitPath + " readrawvalues";
  SetTimeOut(10000);
}

void TmrcDoReadRawValues::OnProcessResults(TObject* Sender, const std::string& Response,
                                           TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The time-out runs anew from each line, so a long list of values does not run into it as long
  // as lines keep coming.
  ResetCommandTimeOut();
  // Other lines end nothing here; the command goes on waiting for "202 Done" or one of the error
  // codes below.
  if (StartsWith(Response, "202 Done"))
    SetCompleted(true);
  else if (HoldsAll(Response, {"401", "Bad object"}))
    SetRealExceptionToRaise(EMarloCommand("Unit not found"));
  else if (HoldsAll(Response, {"408", "Operation failed"}))
    SetRealExceptionToRaise(EMarloCommand());
  else if (HoldsAll(Response, {"402", "Operation not supported"}))
    SetRealExceptionToRaise(EMarloCommand());
}

TmrcDoResetHardware::TmrcDoResetHardware(TMarloCommunicator* ACommunicator) : TMarloCoreCommand(ACommunicator) {
  // Set once at construction, so a caller may still choose another time-out before running the
  // command.
  SetTimeOut(30000);
}

void TmrcDoResetHardware::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "do " + UnitPath + " ResetHardware";
}

void TmrcDoResetHardware::OnProcessResults(TObject* Sender, const std::string& Response,
                                           TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Comes before the plain 408 test: "408 Operation failed" raises "Operation failed", and only a
  // 408 line without those words is reported as a missing catalog.
  if (HoldsAll(Response, {"401", "Bad object"}) || Holds(Response, "Operation failed"))
    SetRealExceptionToRaise(EMarloCommand("Operation failed"));
  else if (HoldsAll(Response, {"420", "Access denied", "Insufficient access level"}))
    SetRealExceptionToRaise(EMarloCommand("Insufficient access"));
  else if (HoldsAll(Response, {"202", "Done"}))
    SetCompleted(true);
  else if (StartsWith(Response, "408"))
    SetRealExceptionToRaise(EMarloCommand("No Catalog Available"));
}

// The verb is the one part of the command that varies; recall and reset share the reply handling
// below.
TmrcWirelessOpStatsAction::TmrcWirelessOpStatsAction(TMarloCommunicator* ACommunicator, std::string AVerb)
    : TMarloCoreCommand(ACommunicator), FVerb(std::move(AVerb)) {}

void TmrcWirelessOpStatsAction::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "do " + UnitPath + " " + FVerb;
  // Building the text sets this time-out again, whatever was chosen before.
  SetTimeOut(8000);
}

void TmrcWirelessOpStatsAction::OnProcessResults(TObject* Sender, const std::string& Response,
                                                 TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The 401 line must hold all three texts, but "Operation failed" alone is enough, so a 408 line
  // with those words also ends in FailUnitNotFound and not in the catalog message.
  if (HoldsAll(Response, {"401", "Bad object", "Unit not found"}) || Holds(Response, "Operation failed"))
    FailUnitNotFound();
  else if (HoldsAll(Response, {"420", "Access denied", "Insufficient access level"}))
    SetRealExceptionToRaise(EMarloCommand("Insufficient access"));
  else if (HoldsAll(Response, {"202", "Done"}))
    SetCompleted(true);
  else if (StartsWith(Response, "408"))
    SetRealExceptionToRaise(EMarloCommand("No Catalog Available"));
}

// Creates the command from its class reference, so the functions below differ only in the class
// they pass. The result is true just for a found parameter that answers "yes"; Found separates a
// "no" from a parameter the unit does not have.
bool GetParameterActive(TClass CommandClass, TMarloCommunicator* Communicator, const std::string& UnitID,
                        bool& Found) {
  // Cleared before anything can throw, so a time-out or a missing unit leaves Found false next to
  // the neutral false result.
  Found = false;
  std::unique_ptr<TmrcGetParameterActive> query(
      CommandClass->CreateWith<TmrcGetParameterActive, TMarloCommunicator*>(Communicator));
  QVAAssert(query != nullptr, "Not a parameter-active command class");
  query->ObjectPath = UnitID;
  return OrNeutral(false, [&] {
    query->CommandExecute();
    // Found has to be read after CommandExecute, as it is worked out from the reply text.
    Found = query->GetFound();
    return Found && query->GetActive();
  });
}

bool GetLearnActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetLearnActive::StaticClass(), Communicator, UnitID, Found);
}
bool GetClockGenActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetClockGenActive::StaticClass(), Communicator, UnitID, Found);
}
bool GetBurdenActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetBurdenActive::StaticClass(), Communicator, UnitID, Found);
}
bool GetRestrikeTimingActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetRestrikeTimingActive::StaticClass(), Communicator, UnitID, Found);
}
bool GetLocalToggleActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetLocalToggleActive::StaticClass(), Communicator, UnitID, Found);
}
bool GetRemoteOnActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetRemoteOnActive::StaticClass(), Communicator, UnitID, Found);
}
bool GetRemoteOffActive(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetRemoteOffActive::StaticClass(), Communicator, UnitID, Found);
}
bool GetMainsPresent(TMarloCommunicator* Communicator, const std::string& UnitID, bool& Found) {
  return GetParameterActive(TmrcGetMainsPresent::StaticClass(), Communicator, UnitID, Found);
}

void GetParameterByName(const std::string& ParameterName, TMarloCommunicator* Communicator,
                        const std::string& UnitID, bool& Found, std::string& Value) {
  // Both outputs are reset first, so a caller never sees values left from an earlier query when
  // this one fails.
  Found = false;
  Value.clear();
  TmrcGetParameterByName query(Communicator);
  query.ObjectPath = UnitID;
  query.SetParameterName(ParameterName);
  // The 0 is a dummy: OrNeutral needs a value to return, while the real answers go out through
  // Found and Value.
  OrNeutral(0, [&] {
    query.CommandExecute();
    Found = query.GetFound();
    if (!Found) return 0;
    const std::string name = LowerCase(ParameterName);
    for (int i = 0; i < query.Results.Count(); ++i) {
      // Value is cut from the lowered line and so comes out in lower case: "DimmerMode=TE" gives
      // "te". Callers must compare it accordingly.
      const std::string line = LowerCase(query.Results[i]);
      const size_t p = line.find(name);
      if (p == std::string::npos) continue;
      // The name is followed by its "=".
      const size_t from = p + name.size() + 1;
      // If the line ends with the name or with its "=", Value is empty although Found is true.
      Value = from < line.size() ? line.substr(from, 255) : std::string();
      break;
    }
    return 0;
  });
}

TDSIChannelStatus GetDSITerminalStatus(TMarloCommunicator* Communicator, int32_t NetworkNumber,
                                       int32_t UnitAddress, int32_t Channel) {
  TmrcGetDSITerminalStatus query(Communicator);
  query.ObjectPath = ChannelPath(NetworkNumber, UnitAddress, Channel);
  return OrNeutral(TDSIChannelStatus::Undetermined, [&] {
    query.CommandExecute();
    return query.GetDSITerminalStatus();
  });
}

TDSIUnitStatus GetDSIUnitStatus(TMarloCommunicator* Communicator, const std::string& UnitID) {
  TmrcGetDSIUnitStatus query(Communicator);
  query.ObjectPath = UnitID;
  return OrNeutral(TDSIUnitStatus::Undetermined, [&] {
    query.CommandExecute();
    return query.GetDSIUnitStatus();
  });
}

// Asks the channel up to six yes/no questions, one request each, and stops at the first that
// settles the status. A time-out at any of them makes the whole answer Undetermined.
TDimmerChannelStatus GetFDRDUTerminalStatus(TMarloCommunicator* Communicator, int32_t NetworkNumber,
                                            int32_t UnitAddress, int32_t Channel) {
  // The order is the priority: a channel with both OverTemp and OverCurrent is reported as
  // OverTemp.
  static const std::pair<const char*, TDimmerChannelStatus> faults[] = {
      {"OverTemp", TDimmerChannelStatus::OverTemp},
      {"OverCurrent", TDimmerChannelStatus::OverCurrent},
      {"ControlInterfaceCommError", TDimmerChannelStatus::ControlInterfaceCommError},
      {"StatusInterfaceCommError", TDimmerChannelStatus::StatusInterfaceCommError},
      {"NoHardware", TDimmerChannelStatus::NoHardware},
  };
  TmrcGetFDRDUTerminalStatus query(Communicator);
  query.ObjectPath = ChannelPath(NetworkNumber, UnitAddress, Channel);
  // The same query object is used again, so Results must hold only the latest reply when the value
  // is read, because the first "=" in it decides.
  const auto ask = [&](const char* Parameter) {
    query.SetParameterName(Parameter);
    query.CommandExecute();
    return query.GetFDRDUTerminalParameterValue();
  };
  return OrNeutral(TDimmerChannelStatus::Undetermined, [&] {
    // A channel that cannot say whether it has a load says nothing else either.
    switch (ask("NoLoad")) {
      case TYesNoAnswer::Undetermined:
        return TDimmerChannelStatus::Undetermined;
      case TYesNoAnswer::Yes:
        return TDimmerChannelStatus::NoLoad;
      case TYesNoAnswer::No:
        break;
    }
    // Only a clear "yes" counts as a fault; an undetermined answer is passed over, and with no
    // "yes" at all the channel is OK.
    for (const auto& [parameter, status] : faults)
      if (ask(parameter) == TYesNoAnswer::Yes) return status;
    return TDimmerChannelStatus::OK;
  });
}

TDimmerChannelMode GetFDRDUTerminalMode(TMarloCommunicator* Communicator, int32_t NetworkNumber,
                                        int32_t UnitAddress, int32_t Channel) {
  TmrcGetFDRDUTerminalMode query(Communicator);
  query.ObjectPath = ChannelPath(NetworkNumber, UnitAddress, Channel);
  query.SetParameterName("DimmerMode");
  // Only "TE" and "LE" give a mode; a timed-out query and an unknown word both come back as
  // Undetermined.
  return OrNeutral(TDimmerChannelMode::Undetermined, [&] {
    query.CommandExecute();
    return query.GetFDRDUTerminalModeValue();
  });
}

double GetTerminalPower(TMarloCommunicator* Communicator, int32_t NetworkNumber, int32_t UnitAddress,
                        int32_t Channel) {
  TmrcGetTerminalPower query(Communicator);
  query.ObjectPath = ChannelPath(NetworkNumber, UnitAddress, Channel);
  // A silent network gives 0.0, which callers cannot tell from a channel without load.
  return OrNeutral(0.0, [&] {
    query.CommandExecute();
    return query.GetTerminalPower();
  });
}

// Target stays the caller's and is changed only after a completed query; on a false result it
// keeps its former contents.
bool GetOperationalStatistics(TStringList* Target, TMarloCommunicator* Communicator, const std::string& UnitID) {
  QVAAssert(Target != nullptr, "Statistics list is Nil");
  TmrcGetWirelessOperationalStatistics query(Communicator);
  query.ObjectPath = UnitID;
  return OrNeutral(false, [&] {
    if (query.CommandExecute() != TMarloCommand::ceCompleted) return false;
    query.ParseResults();
    Target->Clear();
    // ParseResults has created Statistics by now, so the pointer is not null. The lines are added
    // to Target because the query and its list end with this function.
    Target->AddStrings(*query.Statistics);
    return true;
  });
}

namespace {
bool RunOpStatsAction(TmrcWirelessOpStatsAction& Action, const std::string& UnitID) {
  Action.UnitPath = UnitID;
  // A time-out is answered with false and not logged. Unlike in OrNeutral, a bad object or missing
  // unit is not caught here and reaches the caller of RecallOpStats or ResetOpStats.
  try {
    return Action.CommandExecute() == TMarloCommand::ceCompleted;
  } catch (const EMarloCommandTimeOut&) {
    return false;
  }
}
}  // namespace

// True means that the server confirmed the action with "202 Done"; the figures themselves are
// fetched by GetOperationalStatistics.
bool RecallOpStats(TMarloCommunicator* Communicator, const std::string& UnitID) {
  TmrcRecallWirelessOpStats action(Communicator);
  return RunOpStatsAction(action, UnitID);
}

bool ResetOpStats(TMarloCommunicator* Communicator, const std::string& UnitID) {
  TmrcResetWirelessOpStats action(Communicator);
  return RunOpStatsAction(action, UnitID);
}
