/*
 * Builds the commands that switch, ramp, trigger, label and send over the bus, and decides which
 * reply ends them. The on, off and ramp commands share the reply handling of TmrcRampCustom and
 * add texts of their own. For these and for the trigger, several refusals complete the command
 * just as a success does, so completion does not prove that the bus acted. The two send commands
 * complete on the line with the unit's answer and keep that answer in Response, while the label
 * command sets exceptions for several refusals.
 */
#include "MarloBusCommands.h"

#include "MarloReplyRules.h"
#include "QVA_Maths.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

namespace {
// Lowers the reply but not Text, so Text has to be given in lower case: "Bad object" would never
// match.
bool LowerHolds(const std::string& Response, std::string_view Text) {
  return LowerCase(Response).find(Text) != std::string::npos;
}

bool Holds(const std::string& Response, std::string_view Text) { return Response.find(Text) != std::string::npos; }

// "send <network> \06<unit><payload>": the server reads the word after the
// backslash as the bytes of a bus message to that unit.
std::string SendText(const std::string& Network, int32_t UnitAddress, const std::string& Payload) {
  // The payload follows the unit without a separator, so the unit has to fit its two hex digits or
  // the bytes after it shift.
  return "send " + CommandArgument("network", Network) + " \\06" + IntToHex(uint32_t(UnitAddress), 2) + Payload;
}

// The unit's answer, when this line carries it.
bool TakeUnitAnswer(const std::string& Line, std::string& Answer) {
  // This test comes first so that the find below cannot fail; 9 is the length of "Response=". A
  // line without an answer leaves Answer as it was.
  if (!StringContainsAll(Line, {"300", "Response="})) return false;
  Answer = Line.substr(Line.find("Response=") + 9);
  return true;
}
}  // namespace

void TmrcRampCustom::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (HasResponse(Response, "200 OK")) SetCompleted(true);
  // An unknown object or a failed operation ends the command without an exception from here, so
  // the caller does not wait for the time-out.
  if (LowerHolds(Response, "bad object")) SetCompleted(true);
  if (LowerHolds(Response, "operation failed")) SetCompleted(true);
}

// The blank belongs to the option, so a command without it gets no trailing blank.
std::string TmrcRampCustom::GetForceOptionAsString() const { return Force ? " force" : ""; }

void TmrcOn::GenerateCommandText() {
  TmrcRampCustom::GenerateCommandText();
  CommandText = "on " + Group + GetForceOptionAsString();
}

void TmrcOn::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TmrcRampCustom::OnProcessResults(Sender, Response, CommandResponse);
  // Queued counts as done: the command does not wait for the message to go out on the bus.
  if (LowerHolds(Response, "method on not found") || LowerHolds(Response, "queued for sending")) SetCompleted(true);
}

void TmrcOff::GenerateCommandText() {
  TmrcRampCustom::GenerateCommandText();
  CommandText = "off " + Group + GetForceOptionAsString();
}

void TmrcOff::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TmrcRampCustom::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "method off not found") || LowerHolds(Response, "queued for sending")) SetCompleted(true);
}

void TmrcRamp::GenerateCommandText() {
  TmrcRampCustom::GenerateCommandText();
  // Level 128 over 4 seconds with Force gives "ramp", the group, then "128 4s force".
  CommandText = "ramp " + Group + " " + IntToStr(Level) + " " + IntToStr(Seconds) + "s" + GetForceOptionAsString();
}

void TmrcRamp::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TmrcRampCustom::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "method ramp not found")) SetCompleted(true);
}

void TmrcRampGroup::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = RampText;
}

// The first reply completes the command whatever it says, a refusal included.
void TmrcRampGroup::OnProcessResults(TObject* Sender, const std::string& Response,
                                     TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  SetCompleted(true);
}

// RampText has to be set before CommandExecute, because GenerateCommandText just copies it. The
// rate goes out as a bare number, without the "s" that TmrcRamp adds.
uint8_t TmrcRampGroup::Ramp(const std::string& AGroup, int32_t ALevel, int32_t ARate) {
  RampText = Format("ramp %s %d %d", AGroup.c_str(), ALevel, ARate);
  return CommandExecute();
}

void TmrcTriggerEvent::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "trigger event " + Group + " " + IntToStr(ActionSelector);
}

void TmrcTriggerEvent::OnProcessResults(TObject* Sender, const std::string& Response,
                                        TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (HasResponse(Response, "200 OK")) SetCompleted(true);
  if (LowerHolds(Response, "bad object")) SetCompleted(true);
  if (LowerHolds(Response, "operation failed")) SetCompleted(true);
  // These two refusals are matched with their exact case, unlike the two above.
  if (Holds(Response, "Parameter out of range")) SetCompleted(true);
  if (Holds(Response, "Operation not supported by")) SetCompleted(true);
}

// The time-out is set here and not in GenerateCommandText, so this class does not overwrite one
// that a caller sets later.
TmrcSendCALIdentify::TmrcSendCALIdentify(TMarloCommunicator* ACommunicator) : TMarloCoreCommand(ACommunicator) {
  SetTimeOut(5000);
}

void TmrcSendCALIdentify::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // Attribute 1 gives the payload "002101"; for unit 5 the last word is then "\0605002101".
  CommandText = SendText(Network, UnitAddress, "0021" + IntToHex(uint32_t(Attribute), 2));
}

void TmrcSendCALIdentify::OnProcessResults(TObject* Sender, const std::string& AResponse,
                                           TCommandResponse* CommandResponse) {
  // The member Response is filled before the inherited method gets the line. A line without an
  // answer, such as a plain OK, does not complete the command here.
  if (TakeUnitAnswer(AResponse, Response)) SetCompleted(true);
  TMarloCoreCommand::OnProcessResults(Sender, AResponse, CommandResponse);
}

int32_t TmrcSendCALIdentify::ResponseByte(int32_t Index, int32_t Default) const {
  // Two hex digits make a byte: in "890132" index 1 starts at 2 and gives 1, while index 3 starts
  // at 6, the length, and gives Default. The negative test comes first because the cast would turn
  // such an index into a huge one.
  if (Index < 0 || size_t(Index) * 2 >= Response.size()) return Default;
  return SafeStrHexToInt(Response.substr(size_t(Index) * 2, 2));
}

TmrcSendRaw::TmrcSendRaw(TMarloCommunicator* ACommunicator) : TMarloCoreCommand(ACommunicator) { SetTimeOut(5000); }

void TmrcSendRaw::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // Payload has to be hex digits already, since it is joined to the unit's digits unchanged.
  CommandText = SendText(Network, UnitAddress, Payload);
}

void TmrcSendRaw::OnProcessResults(TObject* Sender, const std::string& AResponse, TCommandResponse* CommandResponse) {
  if (TakeUnitAnswer(AResponse, Response)) SetCompleted(true);
  TMarloCoreCommand::OnProcessResults(Sender, AResponse, CommandResponse);
}

void TmrcApplicationLabel::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // An empty Field4 is left out together with its blank, so Kind follows Field3 after a single
  // blank.
  CommandText = ApplicationType + " LABEL " + Address + " " + Field1 + " " + Field2 + " " + Field3 + " " +
                (Field4.empty() ? std::string() : Field4 + " ") + Kind + " " + Data;
  if (Dynamic) SetTimeOut(30000);
}

void TmrcApplicationLabel::OnProcessResults(TObject* Sender, const std::string& Response,
                                            TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (HasResponse(Response, "200 OK")) SetCompleted(true);
  if (MarloReply::LowerHoldsAll(Response, {"400", "syntax error"}))
    SetRealExceptionToRaise(EMarloCommandSyntaxError("Syntax Error" + MarloReply::TextAfterText(Response, "Syntax Error")));
  // A 408 raises for the two reasons tested here, with the same message; one with another reason
  // neither completes the command nor sets an exception in this method.
  if (StringContainsAll(Response, {"408", "Operation failed", "System Exception"}))
    SetRealExceptionToRaise(EMarloException("Operation Failed"));
  if (StringContainsAll(Response, {"408", "Operation failed", "Send failed"}))
    SetRealExceptionToRaise(EMarloException("Operation Failed"));
  if (StringContainsAll(Response, {"402", "Operation not supported"}))
    SetRealExceptionToRaise(EMarloException("Operation Not Supported"));
  // Labelling a group the server's project does not have is no error.
  if (LowerHolds(Response, "bad object")) SetCompleted(true);
}
