/*
 * Builds the text of the database, network and folder commands and turns the server's numbered
 * reply lines into results. The fields a command needs, such as Path, have to be filled before it
 * runs, because GenerateCommandText puts them into CommandText after the inherited method has run.
 * OnProcessResults then takes the reply a line at a time: a success sets the output fields and
 * calls SetCompleted, a known refusal hands an exception to SetRealExceptionToRaise. A line that
 * matches neither leaves the command open here. Replies of several lines gather in XML or Files
 * until the final line completes the command.
 */
#include "Commands/DatabaseCommands.h"

#include "Commands/MarloReplyRules.h"
#include <initializer_list>

#include "QVA_FrameXMLLoader.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

using namespace MarloReply;

namespace {

// Texts taken from a reply are cut here, as the database keeps them.
constexpr size_t MaxReplyText = 255;

// The text after the first Sub, at most MaxReplyText characters.
std::string CappedTextAfter(std::string_view Response, std::string_view Sub) {
  // A match ends inside the reply, so p + Sub.size() is at most its length and substr cannot
  // throw. With "342 a=b=c" and "=" the first match is at 5 and the text is "b=c": a later "="
  // belongs to the value. A missing Sub gives an empty string, the same as nothing after it.
  const size_t p = Response.find(Sub);
  return p == std::string_view::npos ? std::string() : Utf8Left(Response.substr(p + Sub.size()), MaxReplyText);
}

// The text after the first "=" (at most MaxReplyText characters), trimmed.
std::string ValueAfterEquals(const std::string& Response) { return Trim(CappedTextAfter(Response, "=")); }

// '305-file="a.bmp" size=12' gives a.bmp: from two characters after the
// first "=" up to the next double quote, within MaxReplyText characters.
std::string QuotedFileName(const std::string& Response) {
  const size_t eq = Response.find('=');
  // substr throws when its start lies past the end, so a reply that stops right after the "=" is
  // turned away first. A start equal to the length is allowed and gives an empty name.
  if (eq == std::string::npos || eq + 2 > Response.size()) return {};
  const std::string examined = Utf8Left(std::string_view(Response).substr(eq + 2), MaxReplyText);
  // Without a closing quote find gives npos, and substr then keeps the whole examined text.
  return examined.substr(0, examined.find('"'));
}

}  // namespace

// ---------------------------------------------------------------------------

void TmrcDBGet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "dbget " + CommandArgument("database path", Path);
  TimeOut = 8000;
}

void TmrcDBGet::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The value can hold arbitrary text, so a success returns at once: a stored text such as "syntax
  // error" could otherwise be taken for a refusal by the checks below.
  if (StartsWith(Response, "342")) {
    Value = ValueAfterEquals(Response);
    SetCompleted(true);
    Result = dbrDone;
    return;
  }
  if (LowerHolds(Response, "syntax error")) {
    SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
    Result = dbrFailed;
  }
  // A null object gets its own result, dbrNull, so that a caller can tell it from an element that
  // is not found, which gives dbrFailed. Both come with 401 and "Bad object", so the rest of the
  // wording has to decide.
  if (HoldsAll(Response, {"401", "Bad object", "Object is null"})) {
    SetRealExceptionToRaise(EMarloCommand("Object is null"));
    Result = dbrNull;
  }
  if (HoldsAll(Response, {"401", "Bad object", "Element", "not found."})) {
    SetRealExceptionToRaise(EMarloCommand("Element Not Found"));
    Result = dbrFailed;
  }
}

// ---------------------------------------------------------------------------

void TmrcDBSet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "dbset " + CommandArgument("database path", Path) + " " + Value;
  TimeOut = 28000;
}

void TmrcDBSet::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The code alone decides here. A code without a case neither completes the command nor sets an
  // exception in this method, and Result keeps its value.
  switch (ReplyCode(CommandResponse)) {
    case 200:
    case 401:
      SetCompleted(true);
      Result = dbrDone;
      break;
    case 400:
      SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
      Result = dbrFailed;
      break;
    case 440:
      SetRealExceptionToRaise(EMarloCommand("No project to perform this operation on"));
      Result = dbrFailed;
      break;
    case 446:
      SetRealExceptionToRaise(EMarloCommand("Invalid Attribute"));
      Result = dbrFailed;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------

void TmrcDBAdd::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "DBAdd " + CommandArgument("database path", Path) + " " + Name;
  TimeOut = 18000;
}

void TmrcDBAdd::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "syntax error")) {
    SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
    Result = dbrFailed;
  }
  if (HoldsAll(Response, {"401", "Bad object or device ID", "Object is null"})) {
    SetRealExceptionToRaise(EMarloCommand("Object is null"));
    Result = dbrFailed;
  }
  // This reply names the new record: "301 x= 7a" gives NewOID "7a", since ValueAfterEquals trims
  // the blank.
  if (HoldsAll(Response, {"301", "="})) {
    NewOID = ValueAfterEquals(Response);
    Result = dbrDone;
    SetCompleted(true);
  }
  // A plain OK carries no identifier, so NewOID is emptied; one left from an earlier execution of
  // the same object would otherwise look like the new record's.
  if (HoldsAll(Response, {"200", "OK"})) {
    NewOID.clear();
    Result = dbrDone;
    SetCompleted(true);
  }
}

// ---------------------------------------------------------------------------

void TmrcDBDelete::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "DBDelete " + CommandArgument("database path", Path);
  TimeOut = 8000;
}

// There is no Result to set, so the outcome shows as completion on a 200 or as an exception.
void TmrcDBDelete::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "syntax error")) SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
  if (HoldsAll(Response, {"401", "Bad object", "not found"})) SetRealExceptionToRaise(EMarloCommand("Element not found"));
  if (StartsWith(Response, "200")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcDBCopy::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "dbcopy " + CommandArgument("database path", Source) + " " + CommandArgument("database path", Destination);
  TimeOut = 8000;
}

void TmrcDBCopy::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Called before the reply is examined, so a line that matches none of the checks below gets this
  // call too.
  ResetCommandTimeOut();
  // The exception carries the server's reason, the text after "Operation failed:". The test does
  // not ask for the colon, so a reply without one still sets the exception, with an empty reason.
  if (HoldsAll(Response, {"408", "Operation failed"}))
    SetRealExceptionToRaise(EMarloDBCopyFailed(CappedTextAfter(Response, "Operation failed:")));
  if (HoldsAll(Response, {"401", "Bad object"})) SetRealExceptionToRaise(EMarloCommand("Unit not found"));
  if (LowerHoldsAll(Response, {"400", "syntax error"})) SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
  if (StartsWith(Response, "200")) SetCompleted(true);
  // The new identifier is read from a 301 alone: "301 OID=7a" gives NewOID "7a". It is cut to
  // MaxReplyText but, unlike the one in TmrcDBAdd, not trimmed.
  if (StartsWith(Response, "301")) {
    NewOID = CappedTextAfter(Response, "OID=");
    SetCompleted(true);
  }
}

// ---------------------------------------------------------------------------

void TmrcDBSave::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "dbSave";
  TimeOut = 1000;
}

// Completion and success are separate here: a final line completes the command even when its code
// has just set an exception. The 200 has a case of its own to keep it out of the default, which
// treats an unlisted code as an error and quotes the whole reply.
void TmrcDBSave::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  switch (ReplyCode(CommandResponse)) {
    case 200: break;
    case 440: SetRealExceptionToRaise(EMarloCommand("There is no tag database to perform this operation on")); break;
    case 441: SetRealExceptionToRaise(EMarloCommand("Could not save database (Validation Error)")); break;
    default: SetRealExceptionToRaise(EMarloCommand("Unknown Response Received \"" + Response + "\"")); break;
  }
  if (ReplyFinal(CommandResponse)) SetCompleted(true);
}

// ---------------------------------------------------------------------------

namespace {
// Past this size a growing document takes storage for the largest document
// the framework's XML reader accepts, at once: a copy of its storage as it
// grows would hold the main thread for as long as tens of MB take to copy
// and to be paged in anew, and storage reserved costs no memory until it is
// written. A larger document grows as any string does.
constexpr size_t LargeDocumentBytes = 1024 * 1024;

// A line of a document reply joins the document; its Results line keeps the
// code alone, so the document is held once.
void TakeDocumentLine(std::string& Document, TCommandResponse& Line) {
  // The first line becomes the document itself. TakeText takes the text out of the line, so code
  // that needs the line's text has to run before this function.
  if (Document.empty()) {
    Document = Line.TakeText();
    return;
  }
  std::string text = Line.TakeText();
  const size_t size = Document.size() + text.size();
  // The reserve needs a text that no longer fits, passes LargeDocumentBytes and stays within
  // MaxXMLSourceBytes. A document of 1,000,000 bytes in full storage that gets 100,000 more comes
  // to 1,100,000, above 1,048,576, so the maximum is reserved. From then on the text fits up to
  // that maximum and is not moved again.
  if (size > Document.capacity() && size > LargeDocumentBytes && size <= MaxXMLSourceBytes)
    Document.reserve(MaxXMLSourceBytes);
  Document += text;
}
}  // namespace

void TmrcDBGetXML::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "dbgetxml " + CommandArgument("database path", Path);
  // TakeDocumentLine appends to what is there, so without this a second execution would join two
  // documents.
  XML.clear();
}

void TmrcDBGetXML::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // The final line can itself carry document text, so completion and the 347 test are separate
  // checks. The text is taken last, once the inherited method and both tests are done with the
  // line.
  if (ReplyFinal(CommandResponse)) SetCompleted(true);
  if (ReplyCode(CommandResponse) == 347) TakeDocumentLine(XML, *CommandResponse);
}

// ---------------------------------------------------------------------------

void TmrcSet::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "set " + ObjectName + " " + Value;
  TimeOut = 8000;
}

// The inherited method runs last, unlike in the other commands here, so Result and the completion
// are already set when it gets the reply.
void TmrcSet::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  if (LowerHoldsAll(Response, {"200", "ok"})) {
    Result = dbrDone;
    SetCompleted(true);
  }
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
}

// ---------------------------------------------------------------------------

void TmrcNetLoadDB::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "net load db";
}

void TmrcNetLoadDB::OnProcessResults(TObject* Sender, const std::string& Response,
                                     TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Another reply, a refusal included, neither completes the command nor sets an exception in this
  // method.
  if (StartsWith(Response, "200 OK")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcNetworkSave::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "net save db";
}

void TmrcNetworkSave::OnProcessResults(TObject* Sender, const std::string& Response,
                                       TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // A project without networks has nothing to save.
  if (Holds(Response, "no network controller for this project")) SetCompleted(true);
  if (StartsWith(Response, "200 OK")) SetCompleted(true);
}

// ---------------------------------------------------------------------------

void TmrcTreeXML::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "TreeXML " + CommandArgument("network", Network);
}

// Gathers the document as TmrcDBGetXML does. A final line completes the command whatever its code,
// so a final reply other than 347 completes it with nothing added to XML.
void TmrcTreeXML::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (ReplyFinal(CommandResponse)) SetCompleted(true);
  if (ReplyCode(CommandResponse) == 347) TakeDocumentLine(XML, *CommandResponse);
}

// ---------------------------------------------------------------------------

void TmrcFileDir::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "file dir " + Path;
}

void TmrcFileDir::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (LowerHolds(Response, "syntax error")) {
    SetRealExceptionToRaise(EMarloCommand("Syntax Error"));
    Result = dbrFailed;
  }
  if (LowerHolds(Response, "operation failed")) {
    // Skips "408" and the character after it: "408 Operation failed: x" gives the message
    // "Operation failed: x". The test above does not ask for the code, so "408" may be missing, or
    // the reply may end with it; both give an empty message where substr would throw.
    const size_t at = Response.find("408");
    SetRealExceptionToRaise(EMarloCommand(at == std::string::npos || at + 4 > Response.size()
                                              ? std::string()
                                              : Utf8Left(std::string_view(Response).substr(at + 4), MaxReplyText)));
    Result = dbrFailed;
  }
  if (LowerHolds(Response, "access denied")) {
    SetRealExceptionToRaise(EMarloCommand("Access Denied"));
    Result = dbrFailed;
  }
  // An empty folder is a success too, so the command completes; dbrNone tells it from a listing.
  if (StartsWith(Response, "304 ")) {
    Result = dbrNone;
    SetCompleted(true);
  }
  // A dash after the code marks a file with more to follow, a blank the last one. Both lines add a
  // name, but the blank alone completes the command.
  if (StartsWith(Response, "305-")) Files.Add(QuotedFileName(Response));
  if (StartsWith(Response, "305 ")) {
    Files.Add(QuotedFileName(Response));
    Result = dbrDone;
    SetCompleted(true);
  }
}
