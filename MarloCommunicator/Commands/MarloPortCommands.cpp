/*
 * Builds the server's port and interface commands as text lines and picks their results out of the
 * replies. GenerateCommandText puts the line together from fields the caller has filled in;
 * OnProcessResults then sees the replies, passes each to the base class first and gathers what it
 * recognises in the command's own fields. SetCompleted ends a command with an answer, while
 * SetRealExceptionToRaise records a failure.
 */
#include "MarloPortCommands.h"

#include "Commands/MarloReplyRules.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

using namespace MarloReply;

namespace {
// The text before its first blank, trimmed.
std::string FirstWord(const std::string& S) { return Trim(S.substr(0, S.find(' '))); }
}  // namespace

void TmrcPortList::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "port list";
}

void TmrcPortList::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Any 125 line adds a port, but only one with a blank straight after the code is the last and
  // completes the list.
  if (StartsWith(Response, "125")) Ports.Add(FirstWord(TextAfter(Response, "=", 255)));
  if (StartsWith(Response, "125 ") || Holds(Response, "no ports")) SetCompleted(true);
}

void TmrcPortProbe::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "port probe " + PortType + " " + Port;
}

void TmrcPortProbe::OnProcessResults(TObject* Sender, const std::string& Response,
                                     TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Refusals complete the command as well, without touching Found, so the caller must read Found
  // and not take completion for success.
  if (StartsWith(Response, "230")) {
    Found = true;
    SetCompleted(true);
  } else if (StartsWith(Response, "431")) {
    ErrorText = "Port in use";
    SetCompleted(true);
  } else if (StartsWith(Response, "432") || StartsWith(Response, "408") ||
             Holds(Response, "PC interface not detected")) {
    ErrorText = "HIF not found";
    SetCompleted(true);
  }
}

void TmrcPortKNIScan::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  // Both lists are emptied together, so results of an earlier scan cannot mix in or upset the
  // pairing by index.
  Addresses.Clear();
  Ports.Clear();
  CommandText = "port kniscan " + Subnet;
}

void TmrcPortKNIScan::OnProcessResults(TObject* Sender, const std::string& Response,
                                       TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (StartsWith(Response, "129")) {
    // The line past its code, e.g. "ip-address=192.168.1.20 port=10001".
    const std::string r = Response.substr(2, 255);
    Addresses.Add(FirstWord(Trim(TextAfter(r, "="))));
    // An item without a port gets an empty one, so addresses and ports stay paired.
    Ports.Add(FirstWord(Trim(TextAfterText(r, "port="))));
    // Only the form with a blank after 129 ends the scan; other 129 lines just add their pair. A
    // 130 line ends it without adding one.
    if (Holds(Response, "129 ip-ad")) SetCompleted(true);
  }
  if (StartsWith(Response, "130 ")) SetCompleted(true);
  // "ddress" lacks its first letter so that the text matches with a capital or a small "a".
  if (Holds(Response, "No route to host: Datagram send failed") || Holds(Response, "ddress already in use: Cannot bind"))
    SetRealExceptionToRaise(EPORTKNIScanUPDPacketFailed());
  if (Holds(Response, "Can not send to network")) SetRealExceptionToRaise(EPORTKNIScanNetSendFailed());
}

void TmrcProjectIdentify::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "net project_identify " + Interface;
  SetTimeOut(20000);
}

void TmrcProjectIdentify::OnProcessResults(TObject* Sender, const std::string& Response,
                                           TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Other lines are passed over, and the command goes on waiting for its 305 reply.
  if (!StartsWith(Response, "305")) return;
  Found = true;
  SetProject(FirstWord(Trim(TextAfter(Response, "=", 8))));
  const std::string count = Trim(TextAfter(Response, "nt=", 3));
  // The count is checked before StrToInt sees it; Found and Project are already set by then, but
  // the command is not completed.
  if (!IsIntegerStr(count)) {
    // The dialog takes any failure as an interface without a project.
    SetRealExceptionToRaise(EMarloCommand("No unit count in the reply: " + Response));
    return;
  }
  SetNumberUnits(StrToInt(count));
  SetCompleted(true);
}
