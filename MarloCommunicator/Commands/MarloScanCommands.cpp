/*
 * Builds the commands for the long network scans and turns their reply lines into events, a result
 * or an exception while the scan is still running. GenerateCommandText sets the text to send, and
 * OnProcessResults then judges one reply line at a time. A scan ends through SetCompleted or
 * SetRealExceptionToRaise; a line that matches no rule leaves these handlers waiting for the next
 * one. TmrcNetSync hands the line to the base class last, while the other scans do so first.
 */
#include "MarloScanCommands.h"

#include "Commands/MarloReplyRules.h"
#include "QVA_SysUtils.h"

using namespace MarloReply;

TmrcNetSync::TmrcNetSync(TMarloCommunicator* ACommunicator) : TMarloCoreCommand(ACommunicator) { SetTimeOut(65000); }

void TmrcNetSync::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "NET SYNC " + CommandArgument("network", Network) + (DoFast ? " fast" : "") + " 2";
}

void TmrcNetSync::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  // A scan goes quiet only when the server stops reporting.
  ResetCommandTimeOut();
  // Words cut from this copy reach the events in lower case, however the server spelled them.
  const std::string lower = LowerCase(Response);
  const auto lowerHoldsAll = [&](std::initializer_list<std::string_view> Texts) { return HoldsAll(lower, Texts); };

  // The line may also report a count of 0, which must not ask for an unravel.
  if (Holds(lower, "unit error count")) {
    if (TruncatedNumber(TextAfterText(Response, "Unit error count: ")) > 0) {
      ResetCommandTimeOut();
      if (OnUnravelRequired) OnUnravelRequired(this);
    }
  }
  if (lowerHoldsAll({"120", "unit count"})) {
    ResetCommandTimeOut();
    if (OnUnitCount) OnUnitCount(this, StrToIntDef(WordAfter(lower, "unit count"), 0));
  }
  // "120-Synchronizing unit 5 of 12" gives index 5 and total 12; a word that is no number is
  // passed on as 0.
  if (lowerHoldsAll({"120", "synchronizing unit"})) {
    ResetCommandTimeOut();
    const int32_t total = StrToIntDef(WordAfter(lower, " of "), 0);
    const int32_t index = StrToIntDef(WordAfter(lower, "synchronizing unit"), 0);
    if (OnUnitIndex) OnUnitIndex(this, index, total);
  }
  if (Holds(lower, "finished") && OnFinished) OnFinished(this);
  if (lowerHoldsAll({"120", "address", "type", "="})) {
    ResetCommandTimeOut();
    // When the type could not be read, the handler still gets the address, with "Error" as the
    // type, "1.0" as the version and an empty serial.
    if (OnUnitIdent) {
      if (Holds(Response, "error reading type"))
        OnUnitIdent(this, "Error", WordAfter(lower, "address"), "1.0", "");
      else
        OnUnitIdent(this, WordAfter(lower, "type"), WordAfter(lower, "address"), WordAfter(lower, "version"),
                    WordAfter(lower, "serial"));
    }
  }

  // Result and the exception are set together, so code that looks at Result after a failure finds
  // nsFailed and not nsNone.
  const auto fail = [&](auto E) {
    Result = nsFailed;
    SetRealExceptionToRaise(E);
  };
  if (lowerHoldsAll({"120", "already in progress"})) fail(ENetSyncAlreadyInProgress());
  if (HoldsAll(Response, {"120", "MMI failure"})) fail(EMarloCommand("MMI failure"));
  if (lowerHoldsAll({"400", "syntax error"})) fail(EMarloCommand("Syntax Error"));
  if (lowerHoldsAll({"401", "bad object"})) fail(EMarloCommand("Bad Object or Device ID"));
  if (lowerHoldsAll({"408", "operation failed"})) fail(EMarloCommand("Sync Failed"));
  if (lowerHoldsAll({"420", "access denied"})) fail(EMarloCommand("Access Denied"));
  // A "finished" line has already fired OnFinished above and completes the scan here; a bridge
  // line or "200 OK" completes it without needing that event.
  if (Holds(lower, "synchronising bridge") || lowerHoldsAll({"200", "ok"}) || Holds(lower, "finished")) {
    Result = nsSynchronised;
    SetCompleted(true);
  }
  // The line is kept after the rules so that the events see the scan's state first.
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
}

void TmrcNetSyncNew::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "net syncnew " + CommandArgument("network", Network);
  if (Address != -1) CommandText += " " + std::to_string(Address);
}

void TmrcNetSyncNew::OnProcessResults(TObject* Sender, const std::string& Response,
                                      TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Matches the "303-" lines as well as the closing "303 " line, so the last unit is reported
  // before the scan is completed below.
  if (Holds(Response, "New Unit Found")) {
    const std::string lower = LowerCase(Response);
    if (OnGotNewUnit)
      OnGotNewUnit(this, TruncatedNumber(WordAfter(lower, "address")), WordAfter(lower, "type"),
                   WordAfter(lower, "version"), WordAfter(lower, "serial"));
  }
  // The texts below count only in a 408 "Operation failed:" line: three of them complete the scan,
  // and the MMI failure raises.
  const bool operationFailed = HoldsAll(Response, {"408", "Operation failed:"});
  // Nothing new to find is an answer, not a failure.
  if (operationFailed && (Holds(Response, "No new units found") || Holds(Response, "Unit at given address not found") ||
                          Holds(Response, "Unit already in model")))
    SetCompleted(true);
  if (operationFailed && Holds(Response, "Installation MMI failure"))
    SetRealExceptionToRaise(EMarloCommand("net syncnew failed"));
  // "303-" lines announce all but the last new unit.
  if (StartsWith(Response, "303 New Unit Found")) SetCompleted(true);
}

void TmrcNetCheckUnravel::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "net check_unravel " + CommandArgument("network", Network) + " " + std::to_string(MMICount) + " 1";
}

void TmrcNetCheckUnravel::OnProcessResults(TObject* Sender, const std::string& Response,
                                           TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (Holds(Response, "(Not enough lines of MMI response)")) SetRealExceptionToRaise(EMMIFailed());
  // "Unit errors at: 5 9" stores "5 9" and sets HasDuplicates; with nothing but blanks after the
  // colon the flag stays false.
  if (Holds(Response, "Unit errors at:")) {
    SetDuplicates(Trim(TextAfterText(Response, "Unit errors at:")));
    HasDuplicates = !Duplicates.empty();
  }
  if (StartsWith(Response, "200 OK")) SetCompleted(true);
  if (StartsWith(Response, "120-") && OnPartialUnravelResponse) {
    OnPartialUnravelResponse(Response);
    ResetCommandTimeOut();
  }
}

void TmrcDoSingleUnravel::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "DO " + CommandArgument("network", Network) + " unravel " + std::to_string(SingleAddress);
  // Set together with the text, so building the command replaces a time-out given earlier.
  SetTimeOut(360000);
}

void TmrcDoSingleUnravel::OnProcessResults(TObject* Sender, const std::string& Response,
                                           TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The message is what follows the first "-": "120-Moving" gives "Moving", but "202 Done" gives
  // an empty text, so a handler must accept empty messages.
  if (OnSingleUnravelMessage) OnSingleUnravelMessage(SingleAddress, TextAfter(Response, "-"));
  // Has to be tested before the final-line branch, since a successful "202 Done" may itself be the
  // last line and would otherwise be raised as a failure.
  if (StartsWith(Response, "202 Done")) {
    SetCompleted(true);
  } else if (Holds(Response, "no unit located")) {
    SetRealExceptionToRaise(EUnravelUnitNotFound("Unit not found"));
  } else if (ReplyFinal(CommandResponse)) {
    // An unravel may run for minutes: any other last line is its failure,
    // told at once rather than after the whole time-out.
    SetRealExceptionToRaise(EMarloCommand("Unravel failed: " + Response));
  }
}
