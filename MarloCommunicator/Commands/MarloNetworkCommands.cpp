/*
 * Builds the server's network commands and turns their reply lines into a result. The commands set
 * their text in GenerateCommandText; OnProcessResults then handles a reply line, base class first,
 * by testing it for fixed texts. A match completes the command, stores an exception, sets Result
 * or fills an output field. The tests are mainly separate ifs, so one line can satisfy several of
 * them. What counts as failure depends on the command: a "bad object" reply fails an open but
 * completes a close, delete, flush or ping.
 */
#include "MarloNetworkCommands.h"

#include "Commands/MarloReplyRules.h"
#include "Commands/QVA_MarloStringRoutines.h"
#include "QVA_SysUtils.h"

using namespace MarloReply;

// Shared by open, close, delete, flush and the calculator. It does not tell the caller whether it
// matched, so the caller's own tests still run on the same line.
void TmrcNetworkCommand::ApplySyntaxRule(const std::string& Response) {
  if (!LowerHolds(Response, "syntax error")) return;
  SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
  Result = nrFailed;
}

TmrcNetListing::TmrcNetListing(TMarloCommunicator* ACommunicator, std::string AText, std::string ACode)
    : TMarloCoreCommand(ACommunicator), FText(std::move(AText)), FCode(std::move(ACode)) {}

void TmrcNetListing::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Created on the first reply, so a completed listing has a list even when the server reports no
  // networks.
  if (!Networks) Networks = std::make_unique<TStringList>();
  // Lines of the listing begin with the code, and the one that ends it has a space after the code.
  // With FCode "131", "131-a" is stored, while "131 b" is stored and also completes the command.
  if (StartsWith(Response, FCode)) Networks->Add(Response);
  if (StartsWith(Response, FCode + " ")) SetCompleted(true);
  // An empty listing is an answer, not an error, so this text ends the command whatever code it
  // comes with.
  if (Holds(Response, "no networks found")) SetCompleted(true);
}

void TmrcNetList::GenerateCommandText() {
  TmrcNetListing::GenerateCommandText();
  CommandText = "net list";
}

void TmrcNetListAll::GenerateCommandText() {
  TmrcNetListing::GenerateCommandText();
  CommandText = "net list_all";
}

void TmrcNetOpen::GenerateCommandText() {
  TmrcNetworkCommand::GenerateCommandText();
  CommandText = "net open " + CommandArgument("network", Network);
}

void TmrcNetOpen::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TmrcNetworkCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Runs before the line is judged, so the listener also sees the lines that report a failure.
  if (OnProgress) OnProgress(Response);
  // Returns at once, so the rules below, with their changes to Result, are not applied to this
  // line.
  if (Holds(Response, "Open failed: hif reset failed:")) {
    SetRealExceptionToRaise(EMarloHIFFailedToReset());
    return;
  }
  ApplySyntaxRule(Response);
  if (LowerHolds(Response, "bad object")) {
    SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
    Result = nrFailed;
  }
  if (LowerHolds(Response, "200 ok")) {
    Result = nrDone;
    SetCompleted(true);
  }
  if (Holds(Response, "Open failed: no such port")) {
    SetRealExceptionToRaise(EMarloPortDoesntExist());
    Result = nrFailed;
  }
  // From here on the rules store an exception and leave Result as it is; the cause is told by the
  // exception's type.
  if (Holds(Response, "Proposed bridge unit is not a bridge device")) SetRealExceptionToRaise(EProposedUnitIsNotABridge());
  if (Holds(Response, "failure opening port")) SetRealExceptionToRaise(EKNINotAccessible());
  if (Holds(Response, "Open failed: Unable to create bridge unit")) SetRealExceptionToRaise(EUnableToCreateBridgeUnit());
  if (Holds(Response, "Open failed: Not enough lines of MMI response")) SetRealExceptionToRaise(ENetOpenMMIFailed());
  if (Holds(Response, "Open failed: Network not found")) SetRealExceptionToRaise(ENetworkNotFound());
  if (Holds(Response, "Open failed: Bridge unit not found")) SetRealExceptionToRaise(EBridgeNotFound());
  if (LowerHolds(Response, "port in use")) SetRealExceptionToRaise(EMarloPortInUse());
  // The four fragments have to be present together. This rule and the next share the first three
  // and differ in the last, which separates a port that was not matched from one that refused
  // access.
  if (HoldsAll(Response, {"408", "Open failed", "error opening streams", "No match found for"}))
    SetRealExceptionToRaise(EKVTINotAccessible());
  if (HoldsAll(Response, {"408", "Open failed", "error opening streams", "REJECTED"}))
    SetRealExceptionToRaise(EKVTIAccessDenied());
}

void TmrcNetClose::GenerateCommandText() {
  TmrcNetworkCommand::GenerateCommandText();
  CommandText = "net close " + CommandArgument("network", Network);
}

void TmrcNetClose::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TmrcNetworkCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  if (StartsWith(Response, "200 OK")) {
    Result = nrNone;
    SetCompleted(true);
  }
  // Has its own exception type, so a caller can tell a busy network from other failures to close.
  if (LowerHolds(Response, "another operation in progress")) {
    SetRealExceptionToRaise(EMarloNetFailedToCloseOperationInProgress("Syntax Error"));
    Result = nrFailed;
  }
  // An object the server does not accept leaves nothing to close, so this completes instead of
  // failing as it would in an open. Result is nrDone here but nrNone after 200 OK.
  if (LowerHolds(Response, "bad object")) {
    Result = nrDone;
    SetCompleted(true);
  }
}

void TmrcNetDelete::GenerateCommandText() {
  TmrcNetworkCommand::GenerateCommandText();
  CommandText = "net delete " + CommandArgument("network", Network);
  SetTimeOut(1000);
}

void TmrcNetDelete::OnProcessResults(TObject* Sender, const std::string& Response,
                                     TCommandResponse* CommandResponse) {
  TmrcNetworkCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  // A network that is already gone is the state a delete is meant to reach, so this counts as done
  // and not as an error.
  if (LowerHolds(Response, "bad object") || LowerHolds(Response, "not found")) {
    Result = nrDone;
    SetCompleted(true);
  }
  // Completes without touching Result, unlike the case above.
  if (StartsWith(Response, "200 OK") || Holds(Response, "controller")) SetCompleted(true);
}

void TmrcNetFlush::GenerateCommandText() {
  TmrcNetworkCommand::GenerateCommandText();
  CommandText = "net flush " + CommandArgument("network", Network);
}

void TmrcNetFlush::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TmrcNetworkCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  // Bad object ends the flush just as an OK does: no exception is stored for it and Result is not
  // set in either case.
  if (LowerHolds(Response, "bad object") || LowerHolds(Response, "200 ok")) SetCompleted(true);
  if (LowerHolds(Response, "flush failed, sync in progress")) SetRealExceptionToRaise(EFlushFailedSyncInProgress());
}

// The verb is a parameter, so one class can serve commands that differ just in the words before
// the two addresses.
TmrcRenumberNetwork::TmrcRenumberNetwork(TMarloCommunicator* ACommunicator, std::string AVerb)
    : TMarloCoreCommand(ACommunicator), FVerb(std::move(AVerb)) {}

void TmrcRenumberNetwork::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // The old address comes first: verb "v" with 254 and 253 gives "v 254 253".
  CommandText = FVerb + " " + OldAddress + " " + NewAddress;
}

void TmrcRenumberNetwork::OnProcessResults(TObject* Sender, const std::string& Response,
                                           TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "200 ok")) SetCompleted(true);
}

void TmrcNetLearn::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // The server gets the numbers by position, without labels, so their order here must stay AppNo,
  // Grade, Group.
  CommandText = "net learn " + CommandArgument("network", Network) + " " + std::to_string(AppNo) + " " + std::to_string(Grade) + " " +
                std::to_string(Group);
}

void TmrcNetLearn::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (StartsWith(Response, "200")) SetCompleted(true);
}

void TmrcNetPingU::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "net pingu " + CommandArgument("network", Network);
}

void TmrcNetPingU::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "syntax error")) SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
  // A failed ping is an answer too, so it completes the command without an exception; a syntax
  // error, tested above, does store one.
  if (LowerHolds(Response, "bad object") || LowerHolds(Response, "failed") || LowerHolds(Response, "200 ok"))
    SetCompleted(true);
  if (Holds(Response, "Units=")) {
    // Units takes the text after the marker in one piece; splitting it is left to whoever reads
    // the field.
    Units = TextAfterText(Response, "Units=");
    SetCompleted(true);
  }
}

void TmrcNetProjectIdentifySet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // The project name goes out in upper case, whatever case the caller gave it in.
  CommandText = "net SET_PROJECT_IDENTIFY " + NetworkNumber + " " + UpperCase(ProjectName);
}

void TmrcNetProjectIdentifySet::OnProcessResults(TObject* Sender, const std::string& Response,
                                                 TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The three fragments are needed together; a 408 with another text matches neither branch here.
  if (HoldsAll(Response, {"408", "Operation failed", "Can't find unit to set project name in"}))
    SetRealExceptionToRaise(EMarloErrorNoUnitToSetProjectName());
  else if (StartsWith(Response, "200 OK"))
    SetCompleted(true);
}

void TmrcCalculator::GenerateCommandText() {
  TmrcNetworkCommand::GenerateCommandText();
  CommandText = "calculator test " + CommandArgument("network", Network);
  SetTimeOut(8000);
}

// The figures are picked out of the reply lines by their labels, one test per field. A field whose
// label does not come keeps the value it had before.
void TmrcCalculator::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TmrcNetworkCommand::OnProcessResults(Sender, Response, CommandResponse);
  ApplySyntaxRule(Response);
  if (LowerHolds(Response, "result:")) ResultText = TextAfter(Response, ":", 255);
  if (LowerHolds(Response, "consumption(ma)")) Consumption = NumberAfterFirstEquals(Response);
  if (LowerHolds(Response, "supply(ma)")) Supply = NumberAfterFirstEquals(Response);
  // An Impedance of 0 stands for infinite, so a reader of the field must not take it for a short
  // circuit. Otherwise the trimmed text after "=" is converted.
  if (LowerHolds(Response, "impedance(ohms)")) {
    // The server spells the infinite impedance this way.
    Impedance = Holds(Response, "Inifinity") ? 0 : MarloStrToFloat(Trim(TextAfter(Response, "=")));
  }
  if (LowerHolds(Response, "units_calculated")) UnitsCalculated = NumberAfterFirstEquals(Response);
  if (LowerHolds(Response, "units_not_calculated")) UnitsNotCalculated = NumberAfterFirstEquals(Response);
  // Tested after the fields, so a figure on the final line is stored before the command completes.
  // CommandResponse must not be null here.
  if (CommandResponse->Final) SetCompleted(true);
  // The failure stores its exception and sets Result as well, whether or not the same line was the
  // final one.
  if (StartsWith(Response, "408")) {
    SetRealExceptionToRaise(EMarloCommand("Calculator Failed"));
    Result = nrFailed;
  }
}
