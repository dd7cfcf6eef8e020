/*
 * Builds the text of the "pp" programming-session commands and the unit sync commands, and reads
 * the server's replies to them. GenerateCommandText runs the base step and then sets CommandText,
 * in some commands TimeOut too. OnProcessResults passes each reply to the base and then matches
 * its text or code to mark the command completed, keep data or record an exception. The session
 * commands are tied together by text alone: the lock name given to lock returns in start and
 * unlock, and the session name given to start returns in load, get, set, save and end. Most reply
 * tests are separate ifs, so one line can trigger several of them.
 */
#include "Commands/ProgrammingSessionCommands.h"

#include "Commands/MarloParameterText.h"
#include "Commands/MarloReplyRules.h"
#include <initializer_list>

#include "QVA_SysUtils.h"

using namespace MarloReply;

namespace {

// Done x 100 / Total to the nearest integer, a half to the even one.
int32_t PercentHalfEven(int64_t Done, int64_t Total) {
  // Total must not be 0; ReportProgress checks that before it calls. The product is formed in 64
  // bits, so large counts do not overflow an int32_t.
  const int64_t n = Done * 100;
  int64_t q = n / Total;
  const int64_t r = n % Total;
  // Comparing 2 * r with Total finds the half without fractions. For 1 of 8, n is 100, q 12 and r
  // 4: an exact half with q even, so 12 stays. For 3 of 8, n is 300, q 37 and r 4: a half with q
  // odd, so the result is 38.
  if (2 * r > Total || (2 * r == Total && (q % 2) != 0)) ++q;
  return static_cast<int32_t>(q);
}

// Progress lines read '120-read 12/40 ...' or '120-saved 12/40 ...'.
void ReportProgress(TObject* Sender, std::string Line, const std::string& Marker,
                    const TMarloProgressEvent& OnProgress) {
  while (!Marker.empty() && StartsWith(Line, Marker)) Line.erase(0, Marker.size());
  // With the marker gone, "12/40 units" splits into done 12 and total 40, which reports 30.
  // Without a slash done is 0 and the first word is taken as the total.
  const size_t slash = Line.find('/');
  const int64_t done = slash == std::string::npos ? 0 : StrToIntDef(Line.substr(0, slash), 0);
  const std::string rest = slash == std::string::npos ? Line : Line.substr(slash + 1);
  const int64_t total = StrToIntDef(rest.substr(0, rest.find(' ')), 0);
  // A total that is no number reads as 0. This test then drops the line, which also keeps the
  // division in PercentHalfEven from dividing by 0.
  if (total > 0 && OnProgress) OnProgress(Sender, PercentHalfEven(done, total));
}

// The word after Marker: leading blanks and colons skipped, up to the next
// blank or colon.
std::string ParameterAfter(const std::string& Response, std::string_view Marker) {
  // For the marker "in parameter", the text "in parameter: Level: bad" gives "Level". If only
  // blanks and colons follow the marker, the name is empty.
  const std::string rest = TextAfter(Response, Marker);
  const size_t from = rest.find_first_not_of(" :");
  if (from == std::string::npos) return {};
  const size_t to = rest.find_first_of(" :", from);
  // The second argument of substr is a length, not an end position, hence to - from. A name that
  // runs to the end of the line has no closing blank or colon and is taken whole.
  return rest.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace

// ---------------------------------------------------------------------------

void TmrcPPLock::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp lock " + LockName + " " + CommandArgument("network", Network);
}

void TmrcPPLock::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Success must stand at the start of the line here, so the same words further inside another
  // message do not complete the lock.
  if (StartsWith(Response, "200 OK")) SetCompleted(true);
  // The agent shares a lock that is held already.
  if (StartsWith(Response, "425 Lock failed")) SetRealExceptionToRaise(EMarloNetworkLockFailed());
}

// ---------------------------------------------------------------------------

void TmrcPPStart::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp start " + SessionName + " " + LockName;
  // Set each time the text is made, so a TimeOut assigned before that is replaced.
  TimeOut = 8000;
}

void TmrcPPStart::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (StartsWith(Response, "200 OK")) SetCompleted(true);
  if (Holds(Response, "408 Operation failed: Unable to create programming session"))
    SetRealExceptionToRaise(EMarloFailedToStartProgrammingSesssion());
}

// ---------------------------------------------------------------------------

void TmrcPPLoad::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp load " + SessionName + " " + CommandArgument("unit path", Source);
  if (All) CommandText += " all";
}

void TmrcPPLoad::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Restarted on each reply line, so a long load is limited by the gap between lines and not by
  // its total length.
  ResetCommandTimeOut();
  // The texts passed to the LowerHolds tests are written in lower case, while those for Holds and
  // HoldsAll keep the server's capitals. A new test must follow the form it uses, or it will not
  // match.
  if (LowerHoldsAll(Response, {"408", "parsing error"})) SetRealExceptionToRaise(EMarloUnitSpecParseError());
  if (LowerHoldsAll(Response, {"408", "no such address"})) SetRealExceptionToRaise(EMarloUnitAddressNotFound());
  // The server's number-format complaint leaves a usable load behind.
  if (HoldsAll(Response, {"408", "Operation failed", "Number format error"})) SetCompleted(true);
  if (HoldsAll(Response, {"408", "Operation failed", "Value out of range"}))
    SetRealExceptionToRaise(EMarloUnitParameterRangeError());
  if (HoldsAll(Response, {"408", "Operation failed", "Unit spec file", "not Found"}))
    SetRealExceptionToRaise(EMarloNoUnitSpecAvailable());
  if (HoldsAll(Response, {"408", "Operation failed", "Set or reset of run/halt flag failed"}))
    SetRealExceptionToRaise(EMarloRunHaltFlagFailed());
  // The server has spelt it both ways.
  if (LowerHolds(Response, "no unit specifcation")) SetRealExceptionToRaise(EMarloNoUnitSpecAvailable());
  if (LowerHolds(Response, "no unit specification")) SetRealExceptionToRaise(EMarloNoUnitSpecAvailable());
  if (LowerHolds(Response, "bad unit")) SetRealExceptionToRaise(EMarloBadUnitSpec());
  // Loaded is set for this reply only. The number-format reply above completes the command without
  // it, so completion alone does not show that the server answered 200 OK.
  if (StartsWith(Response, "200 OK")) {
    Loaded = true;
    SetCompleted(true);
  }
  // The handler receives this command as its sender, not the Sender passed in, and a percentage as
  // its value. Progress lines neither complete the command nor record a failure.
  if (StartsWith(Response, "120")) ReportProgress(this, Response, "120-read ", OnProgress);
}

// ---------------------------------------------------------------------------

void TmrcPPGet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // Both are cleared for each execution. Otherwise a new agent created at the address of a freed
  // one would pass the FReceiverOf comparison and the old receiver pointer would be used.
  FReceiverOf = nullptr;
  FReceiver = nullptr;
  // An empty ParameterToGet asks for "*". The same emptiness later decides whether an unknown
  // parameter counts as a finished single read.
  CommandText = "pp get " + SessionName + " " + (ParameterToGet.empty() ? std::string("*") : ParameterToGet);
}

void TmrcPPGet::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  ResetCommandTimeOut();
  // This matches both forms of a parameter line: "315 " with a blank is the last one, and another
  // fourth character, as in "315-", means that more follow.
  if (StartsWith(Response, "315")) {
    QVAAssert(Agent != nullptr, "No agent to receive the parameters");
    ++Count;
    std::string_view rawName, rawValue;
    SplitParameterLine(Response, rawName, rawValue);
    const std::string name(rawName);
    SingleParameterResult = RemoveIllegalCharsFromString(rawValue, true);
    // Looked up once an execution, not once a line.
    if (FReceiverOf != Agent) {
      // Null when the agent does not implement the interface. FReceiverOf is set even then, so the
      // cast is not repeated for that agent, and the check below still rejects it.
      FReceiver = dynamic_cast<IMarloParameterReceiver*>(Agent);
      FReceiverOf = Agent;
    }
    // Thrown at once from the reply handler, unlike the server's failures below, which are
    // recorded through SetRealExceptionToRaise.
    if (!FReceiver) throw Exception("Unsupported class type " + Agent->ClassName());
    FReceiver->SetParameter(name, SingleParameterResult);
    // Runs after SetParameter, so a handler finds the parameter already delivered. The value is
    // the running number of parameter lines, not a percentage as in load and save.
    if (OnProgress) OnProgress(this, Count);
    if (OnParameterLine) OnParameterLine(Response);
    if (StartsWith(Response, "315 ")) {
      SetCompleted(true);
      Finished = true;
    }
    // Parameter lines stop here so that their values are not searched for error words. A value
    // containing "No valid" would otherwise complete the read early.
    return;
  }
  // A single read of a parameter the unit does not have ends empty.
  if (Holds(Response, "No such parameter") && !ParameterToGet.empty()) SetCompleted(true);
  // Only the name is noted: this test neither completes the read nor records an exception, so the
  // other parameters can still arrive.
  if (HoldsAll(Response, {"408", "Operation failed", "Number format error"}))
    FormatErrorParameters.Add(ParameterAfter(Response, "in parameter"));
  // Such a line also contains "No valid", so the last test of this method completes the command as
  // well. The parameter's name is kept in EmptyParameters and the exception is recorded.
  if (HoldsAll(Response, {"408", "Operation failed", "No valid or current value"})) {
    EmptyParameters.Add(ParameterAfter(Response, "for parameter"));
    SetRealExceptionToRaise(EMarloUnitParametersEmpty());
  }
  if (HoldsAll(Response, {"408", "Operation failed", "out of range"}))
    SetRealExceptionToRaise(EMarloUnitParameterRangeError());
  if (Holds(Response, "Operation failed: Read failed")) SetRealExceptionToRaise(EMarloReadFailed(Response));
  if (StartsWith(Response, "408 Operation failed: Bad unit specification"))
    SetRealExceptionToRaise(EMarloBadUnitSpec());
  if (StartsWith(Response, "408 Operation failed: unable to connect to network"))
    SetRealExceptionToRaise(EMarloUnableToConnectToNetwork());
  if (Holds(Response, "No valid")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcppQuickGet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // Names the unit by its path instead of a session, so this read does not depend on TmrcPPStart
  // or TmrcPPLoad.
  CommandText = "pp quickget " + CommandArgument("unit path", UnitPath) + " " + ParameterToGet;
}

void TmrcppQuickGet::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Leaves before the error tests for the same reason as in TmrcPPGet: the value may contain any
  // words.
  if (StartsWith(Response, "315")) {
    std::string_view name, value;
    SplitParameterLine(Response, name, value);
    SetSingleParameterREsult(RemoveIllegalCharsFromString(value, true));
    if (StartsWith(Response, "315 ")) SetCompleted(true);
    return;
  }
  // A missing unit or parameter is an ordinary end of a quick read, not a failure. No value is set
  // for it here.
  if (HoldsAll(Response, {"401", "Bad object or device ID", "Element", "not found"})) SetCompleted(true);
  if (Holds(Response, "Parameter not found")) SetCompleted(true);
  // With a parameter named, a bad unit specification counts as having no value and ends the read.
  // Without one it is recorded as a failure.
  if (StartsWith(Response, "408 Operation failed: Bad unit specification")) {
    if (!ParameterToGet.empty())
      SetCompleted(true);
    else
      SetRealExceptionToRaise(EMarloBadUnitSpec());
  }
  if (Holds(Response, "No valid")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcPPSet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp set " + SessionName + " " + ParameterName + " " + Value;
  TimeOut = 8000;
}

void TmrcPPSet::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Done is set only on this path, and the return keeps an accepted value away from the refusal
  // tests below.
  if (StartsWith(Response, "200 OK")) {
    SetCompleted(true);
    Done = true;
    return;
  }
  // A refused value names the parameter and keeps the server's words, so
  // the user learns which one the unit would not take.
  const std::string why = "Parameter " + ParameterName + ": " + Response;
  if (LowerHoldsAll(Response, {"400", "syntax error"})) SetRealExceptionToRaise(EMarloSyntaxError(why));
  if (LowerHoldsAll(Response, {"460", "no such parameter"}))
    SetRealExceptionToRaise(EMarloUnitParameterMissingError(why));
  if (LowerHolds(Response, "408 operation failed: bad unit specification"))
    SetRealExceptionToRaise(EMarloBadUnitSpec(why));
  // Code 462 covers both a bad sixbit character and a value out of range, so the words decide
  // between them; the code alone would not.
  if (Holds(Response, "462 Character out of sixbit range")) SetRealExceptionToRaise(EMarloBadSixbitString(why));
  if (Holds(Response, "408 Operation failed: No valid or current value for parameter"))
    SetRealExceptionToRaise(EMarloUnitSaveParameterNoValue(why));
  if (Holds(Response, "462") && LowerHolds(Response, "value out of range in parameter"))
    SetRealExceptionToRaise(EMarloUnitSaveParameterRangeError(why));
}

// ---------------------------------------------------------------------------

void TmrcPPSave::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp save " + SessionName + " " + Target;
}

void TmrcPPSave::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Each saved line restarts the time-out, so a save that keeps reporting may take longer than one
  // time-out in total.
  ResetCommandTimeOut();
  // The server's words go with the failure, for the user to read.
  for (const char* failure : {"No such address", "Unit save failed", "Store failed"})
    if (HoldsAll(Response, {"408", "Operation failed", failure})) SetRealExceptionToRaise(EMarloUnitFailedToSave(Response));
  if (HoldsAll(Response, {"408", "Operation failed", "No valid or current value for parameter"}))
    SetRealExceptionToRaise(EMarloUnitSaveParameterNoValue(Response));
  if (HoldsAll(Response, {"408", "Operation failed", "Read failed"})) SetRealExceptionToRaise(EMarloUnitFailedToSave(Response));
  if (HoldsAll(Response, {"Operation failed", "Set or reset of run/halt flag failed"}))
    SetRealExceptionToRaise(EMarloRunHaltFlagFailed(Response));
  if (Holds(Response, "no response to page setting command")) SetRealExceptionToRaise(EMarloUnitFailedToSave(Response));
  // The text begins with a blank, so it matches inside a message but not at the very start of a
  // line.
  if (Holds(Response, " Destination version or type do not match source"))
    SetRealExceptionToRaise(EMarloUnitSaveFirmwareVersionMismatch(Response));
  // A line such as "120-saved 12/40" reports progress only; Saved waits for the closing 200 OK.
  if (Holds(Response, "120-saved")) ReportProgress(this, Response, "120-saved", OnProgress);
  if (StartsWith(Response, "200 OK")) {
    SetCompleted(true);
    Saved = true;
  }
}

// ---------------------------------------------------------------------------

void TmrcPPEnd::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp end " + SessionName;
}

void TmrcPPEnd::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHoldsAll(Response, {"400", "syntax error"})) SetRealExceptionToRaise(EMarloSyntaxError());
  // A failed end is recorded with the same exception type as a failed save, so code that ends a
  // session must expect it there too.
  if (StartsWith(Response, "408 Operation failed")) SetRealExceptionToRaise(EMarloUnitFailedToSave());
  if (StartsWith(Response, "200 OK")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcPPUnlock::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp unlock " + LockName;
}

void TmrcPPUnlock::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // A refused unlock is recorded as a failure and also completes the command, because no further
  // reply is needed to end it.
  if (HoldsAll(Response, {"426", "Unlock failed"})) {
    SetRealExceptionToRaise(EMarloParameterUnlockFailed());
    SetCompleted(true);
  }
  if (StartsWith(Response, "200 OK")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcppCancelLock::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp cancel_lock " + LockName;
  TimeOut = 1000;
}

void TmrcppCancelLock::OnProcessResults(TObject* Sender, const std::string& Response,
                                        TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "syntax error")) {
    SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
    Result = crSyntaxError;
  }
  // A successful cancel leaves crCancelled in Result, so callers must not expect an ordinary
  // success value from this command.
  if (StartsWith(Response, "200 OK")) {
    Result = crCancelled;
    SetCompleted(true);
  }
  if (LowerHolds(Response, "failed")) SetRealExceptionToRaise(EMarloFailedToCancelLock());
}

// ---------------------------------------------------------------------------

void TmrcPPUnits::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp units";
}

void TmrcPPUnits::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Made on the first reply, so Units is null until one arrives. "No open sessions" then leaves an
  // empty list on a first run, which differs from null.
  if (!Units) Units = std::make_unique<TStringList>();
  if (StartsWith(Response, "121")) Units->Add(Response);
  // The last line also begins with "121", so it has already been added above when it completes the
  // command. Lines are stored whole, with their code.
  if (StartsWith(Response, "121 ")) SetCompleted(true);
  if (Holds(Response, "no open sessions")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcGetRawData::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = Format("pp get_raw_data %s %d %d", SessionName.c_str(), Offset, Count);
  TimeOut = 100000;
}

void TmrcGetRawData::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Takes at most MaxRawDataCharacters after the "=", in upper case, so later comparisons need not
  // allow for mixed case.
  if (Holds(Response, "316")) RawData = UpperCase(TextAfter(Response, "=", MaxRawDataCharacters));
  // One reply line ends the command whatever its code. A reply without 316 leaves RawData
  // untouched, and no exception is recorded here.
  SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcSetRawData::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = Format("pp set_raw_data %s %d %s", SessionName.c_str(), Offset, RawData.c_str());
  TimeOut = 100000;
}

void TmrcSetRawData::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Stricter than TmrcGetRawData: a line without 200 OK becomes a failure that carries the
  // server's words.
  if (Holds(Response, "200 OK"))
    SetCompleted(true);
  else
    SetRealExceptionToRaise(EMarloCommand(Response));
}

// ---------------------------------------------------------------------------

void TmrcPPGetUnitSpecCatalog::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "pp get_unit_catalog ";
}

void TmrcPPGetUnitSpecCatalog::OnProcessResults(TObject* Sender, const std::string& Response,
                                                TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (StartsWith(Response, "408")) SetRealExceptionToRaise(EMarloCommand("No Catalog Available"));
  // Does not return, because the final line can itself carry a piece of the catalog, which is
  // still appended below. Pieces are joined in the order they arrive.
  if (ReplyFinal(CommandResponse)) SetCompleted(true);
  if (ReplyCode(CommandResponse) == 347) {
    ResetCommandTimeOut();
    CatalogXML += ReplyText(CommandResponse);
  }
}

// ---------------------------------------------------------------------------

TmrcDoPsync::TmrcDoPsync(TMarloCommunicator* ACommunicator) : TMarloCoreCommand(ACommunicator) { TimeOut = 30000; }

void TmrcDoPsync::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // TimeOut is left alone here since the constructor sets it, unlike in TmrcSync, which sets it
  // with the text.
  CommandText = "do " + UnitPath + " Psync";
}

void TmrcDoPsync::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The order of this chain matters. "408 Operation failed" is caught here as a unit not found, so
  // the 408 branch at the end only gets 408 lines with other words.
  if (HoldsAll(Response, {"401", "Bad object"}) || Holds(Response, "Operation failed")) {
    SetRealExceptionToRaise(EMarloErrorPSyncUnitNotFound());
    SetCompleted(true);
  } else if (HoldsAll(Response, {"420", "Access denied", "Insufficient access level"})) {
    SetRealExceptionToRaise(EMarloCommand("Insufficient access"));
  } else if (HoldsAll(Response, {"202", "Done"})) {
    SetCompleted(true);
  } else if (StartsWith(Response, "408")) {
    SetRealExceptionToRaise(EMarloCommand("No Catalog Available"));
  }
}

// ---------------------------------------------------------------------------

TmrcDoQSync::TmrcDoQSync(TMarloCommunicator* ACommunicator) : TMarloCoreCommand(ACommunicator) { TimeOut = 30000; }

void TmrcDoQSync::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "do " + UnitPath + " qsync";
}

void TmrcDoQSync::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Decides by the reply code alone, so each 408 gives "No Catalog Available", even one reading
  // "Operation failed", which TmrcDoPsync treats as a missing unit. Other codes change nothing
  // here.
  switch (ReplyCode(CommandResponse)) {
    case 202: SetCompleted(true); break;
    case 401: SetRealExceptionToRaise(EMarloErrorQSyncUnitNotFound()); break;
    case 408: SetRealExceptionToRaise(EMarloCommand("No Catalog Available")); break;
    case 420: SetRealExceptionToRaise(EMarloCommand("Insufficient access")); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------

void TmrcSync::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "DO " + UnitPath + " sync";
  TimeOut = 50000;
}

void TmrcSync::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (StartsWith(Response, "202 Done")) SetCompleted(true);
  // "Operation failed" counts as an unknown address under any code, while a 401 needs both of the
  // other texts too.
  if (HoldsAll(Response, {"401", "Bad object", "Unit not found"}) || Holds(Response, "Operation failed"))
    SetRealExceptionToRaise(EMarloErrorAddressNotFound());
}

// ---------------------------------------------------------------------------

void TmrcMark::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "Mark";
}

void TmrcMark::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (StartsWith(Response, "400 Syntax")) SetRealExceptionToRaise(EMarloFailedToCancelLock());
}
