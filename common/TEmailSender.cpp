/*
 * Turns the report's address and attachment settings into one mail message and sends it.
 * TEmailSender splits the lists, filters the attachments by folder and fills its TMapiControl,
 * whose Sendmail builds the message for the mail layer. Results come back through events, so
 * SendEmail installs an error handler for the length of the call and turns what it receives into
 * its return value.
 */
#include "TEmailSender.h"

#include <filesystem>

#include "QVA_CaughtExceptions.h"
#include "QVA_Files.h"
#include "QVA_Log.h"
#include "QVA_Mail.h"
#include "QVA_Strings.h"
#include "QVA_SysUtils.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitAtSemicolons(const std::string& S) {
  TStringList parts;
  StringDelimToStrings(S, parts, ";");
  std::vector<std::string> r;
  // Blank entries are dropped, so "a; ;b;" gives "a" and "b".
  for (int i = 0; i < parts.Count(); ++i)
    if (std::string p = Trim(parts[i]); !p.empty()) r.push_back(p);
  return r;
}

// True when Path lies inside Folder, both resolved (links and "..").
bool IsInsideFolder(const fs::path& Path, const std::string& Folder) {
  if (Folder.empty()) return false;
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(Folder, ec);
  if (ec || folder.empty()) return false;
  // Comparing path parts avoids the trap of a plain prefix test: for the folder /opt/app,
  // /opt/app/logs/a.txt gives "logs/a.txt" and passes, while /opt/application/a.txt gives
  // "../application/a.txt" and is refused.
  const fs::path rel = Path.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

void AddRecipients(std::vector<TMapiRecipient>& To, const TStringList& List, TMapiRecipClass Class) {
  for (int i = 0; i < List.Count(); ++i) To.push_back(TMapiRecipient{Class, List[i], "SMTP:" + List[i]});
}

}  // namespace

void TMapiControl::Sendmail() {
  TMapiMessage m;
  AddRecipients(m.Recipients, FRecipients, MAPI_TO);
  AddRecipients(m.Recipients, FCopyTo, MAPI_CC);
  AddRecipients(m.Recipients, FBlindCopyTo, MAPI_BCC);
  m.Originator = TMapiRecipient{MAPI_ORIG, FromName, FromAdress};
  m.Subject = Subject;
  m.NoteText = Body;
  // Rebuilt on each send, so names from an earlier message do not pile up.
  FDisplayFileName.Clear();
  for (int i = 0; i < FAttachedFiles.Count(); ++i) {
    const std::string name = fs::path(FAttachedFiles[i]).filename().string();
    FDisplayFileName.Add(name);
    m.Files.push_back(TMapiFile{-1, FAttachedFiles[i], name});
  }
  const uint32_t flags = ShowDialog ? (MAPI_LOGON_UI | MAPI_NEW_SESSION | MAPI_DIALOG) : 0;
  const int result = MailLayer().SendMail(m, flags);
  // At most one event fires, and an event with no handler is skipped.
  if (result == SUCCESS_SUCCESS) {
    if (OnSuccess) OnSuccess(this);
  } else if (result == MAPI_USER_ABORT) {
    if (OnUserAbort) OnUserAbort(this);
  } else if (OnMapiError) {
    OnMapiError(this, result);
  }
}

std::vector<std::string> ReportAttachmentFolders() {
  std::vector<std::string> r{GetAppPath()};
  const std::string log = LogManager().GetLog().GetFileName();
  if (!log.empty()) r.push_back(fs::path(log).parent_path().string());
  return r;
}

std::vector<std::string> ResolveReportAttachments(const std::string& Attachments,
                                                  const std::vector<std::string>& AllowedFolders) {
  std::vector<std::string> r;
  for (const std::string& name : SplitAtSemicolons(Attachments)) {
    const std::string full = FileNameIsAbsolutePath(name) ? name : GetAppPath() + name;
    std::error_code ec;
    // Links and ".." are resolved before the folder test, so a name such as "../x" is judged by
    // where it really leads. The file need not exist for this to succeed.
    const fs::path resolved = fs::weakly_canonical(full, ec);
    if (ec) continue;
    for (const auto& folder : AllowedFolders)
      if (IsInsideFolder(resolved, folder)) {
        r.push_back(resolved.string());
        // Stops at the first folder that matches, or a file inside two allowed folders would be
        // attached twice.
        break;
      }
  }
  return r;
}

TEmailSender::TEmailSender() : FMapi(std::make_unique<TMapiControl>()) {}

TEmailSender::~TEmailSender() = default;

bool TEmailSender::SendEmail(const std::string& Addresses, const std::string& Subject, const std::string& Body,
                             const std::string& Attachments) {
  try {
    TStringList recipients;
    for (const auto& a : SplitAtSemicolons(Addresses)) recipients.Add(a);
    FMapi->SetRecipients(recipients);
    TStringList files;
    for (const auto& f : ResolveReportAttachments(Attachments, ReportAttachmentFolders())) files.Add(f);
    FMapi->SetAttachedFiles(files);
    FMapi->Subject = Subject;
    FMapi->Body = Body;
    // Cleared before sending, so a failed attempt does not leave the path of an earlier message
    // behind.
    SavedFile.clear();
    int failure = SUCCESS_SUCCESS;
    // The handler refers to a local variable, so it must be removed before this function is left,
    // both after a normal send and in the catch block.
    FMapi->OnMapiError = [&failure](TObject*, int ErrorCode) { failure = ErrorCode; };
    FMapi->Sendmail();
    FMapi->OnMapiError = nullptr;
    if (failure != SUCCESS_SUCCESS) {
      LogManager().GetLog().Add("The mail program did not take the message: error " + std::to_string(failure));
      return false;
    }
    SavedFile = MailLayer().LastSavedFile();
    return true;
  } catch (...) {
    FMapi->OnMapiError = nullptr;
    LogCaughtException("Sending an e-mail");
    return false;
  }
}
