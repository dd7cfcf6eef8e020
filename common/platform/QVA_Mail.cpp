/*
 * Delivers a message either to a mail client or as a saved .eml file, behind a replaceable
 * TMailLayer. SendMail checks the attachments, looks for the client program and starts it with a
 * mailto: URI and --attach arguments. If there is no client, or the message cannot be handed over,
 * SaveEml writes the same message as a MIME text. The helpers at the top do the encoding both
 * routes need. Clients left running are kept in FClients and cleared out at the next SendMail.
 */
#include "QVA_Mail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "QVA_Exception.h"
#include "QVA_Files.h"
#include "QVA_SysUtils.h"
#include "TShellWin32.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* CRLF = "\r\n";
// A mailto: URI longer than this would pass the kernel's limit of one
// argument; such a message is saved instead.
constexpr size_t MaxMailtoLength = 100000;

std::atomic<TMailLayer*> gLayer{nullptr};

TDesktopMailLayer& DesktopLayer() {
  static TDesktopMailLayer s;
  return s;
}

// Each 3 bytes become 4 characters; missing bytes count as zero and their characters become "=".
// "Ma" gives the bits 0x4D6100 and so "TWE=". With Wrap, a non-empty result always ends in CRLF.
std::string Base64(const std::string& Data, bool Wrap) {
  static const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  size_t lineLength = 0;
  for (size_t i = 0; i < Data.size(); i += 3) {
    // Without the cast a byte from 0x80 up could be negative, and its sign bits would overwrite
    // the rest of n.
    const uint32_t b0 = static_cast<unsigned char>(Data[i]);
    const uint32_t b1 = i + 1 < Data.size() ? static_cast<unsigned char>(Data[i + 1]) : 0;
    const uint32_t b2 = i + 2 < Data.size() ? static_cast<unsigned char>(Data[i + 2]) : 0;
    const uint32_t n = (b0 << 16) | (b1 << 8) | b2;
    r += alphabet[(n >> 18) & 63];
    r += alphabet[(n >> 12) & 63];
    r += i + 1 < Data.size() ? alphabet[(n >> 6) & 63] : '=';
    r += i + 2 < Data.size() ? alphabet[n & 63] : '=';
    lineLength += 4;
    // 76 characters are 19 groups, or 57 bytes of data, on a line.
    if (Wrap && lineLength >= 76) {
      r += CRLF;
      lineLength = 0;
    }
  }
  if (Wrap && lineLength > 0) r += CRLF;
  return r;
}

// A header value never carries a line break of its own: that would start a
// header the sender never wrote.
std::string HeaderSafe(const std::string& S) {
  std::string r;
  for (char c : S) r += (c == '\r' || c == '\n') ? ' ' : c;
  return r;
}

bool IsAscii(const std::string& S) {
  for (unsigned char c : S)
    if (c >= 0x80) return false;
  return true;
}

// RFC 2047 encoded word for texts beyond ASCII.
std::string HeaderText(const std::string& S) {
  // Line breaks are replaced before the ASCII test, because encoding them would carry them through
  // to the reader's side.
  const std::string safe = HeaderSafe(S);
  return IsAscii(safe) ? safe : "=?UTF-8?B?" + Base64(safe, false) + "?=";
}

std::string QuotedName(const std::string& S) {
  std::string r = "\"";
  for (char c : HeaderSafe(S)) {
    // Quotes and backslashes are escaped so that the name cannot end the quoted string early: a"b
    // becomes "a\"b".
    if (c == '"' || c == '\\') r += '\\';
    r += c;
  }
  return r + "\"";
}

// Empty when no recipient has the class; ComposeRfc5322 then leaves the whole header out.
std::string AddressList(const TMapiMessage& M, TMapiRecipClass Class) {
  std::string r;
  for (const auto& rec : M.Recipients) {
    if (rec.RecipClass != Class) continue;
    if (!r.empty()) r += ", ";
    r += HeaderSafe(MapiAddressOf(rec));
  }
  return r;
}

// Works on bytes, so a blank becomes %20 and a UTF-8 é becomes %C3%A9. Commas, "&" and "?" are
// encoded as well, which keeps the separators ComposeMailtoUri adds itself unambiguous. The
// unsigned char also keeps the index into hex from going negative.
std::string PercentEncode(const std::string& S) {
  static const char* const hex = "0123456789ABCDEF";
  std::string r;
  for (unsigned char c : S) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~' || c == '@') {
      r += static_cast<char>(c);
    } else {
      r += '%';
      r += hex[c >> 4];
      r += hex[c & 15];
    }
  }
  return r;
}

std::string ReadWholeFile(const std::string& Name) {
  std::ifstream in(Name, std::ios::binary);
  // Reached from SaveEml, this ends in SendMail's catch and becomes MAPI_E_FAILURE.
  if (!in) throw EFileNotFound("Cannot open the attachment " + Name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RfcDate(std::time_t Date) {
  std::tm tm{};
  ::gmtime_r(&Date, &tm);
  char buf[64];
  // The fixed +0000 is right because tm was filled by gmtime_r, in UTC.
  std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  return buf;
}

bool IsExecutableFile(const fs::path& P) {
  std::error_code ec;
  // The test for a regular file is needed because a folder can also pass the X_OK check.
  return fs::is_regular_file(P, ec) && ::access(P.c_str(), X_OK) == 0;
}

}  // namespace

TMailLayer& MailLayer() {
  // No layer installed means the desktop layer, which is created on its first use.
  TMailLayer* l = gLayer.load();
  return l ? *l : DesktopLayer();
}

// Only the pointer is kept, so the layer must live until another one, or nullptr, is set. nullptr
// brings back the desktop layer.
void SetMailLayer(TMailLayer* Layer) { gLayer.store(Layer); }

std::string MapiAddressOf(const TMapiRecipient& Recipient) {
  // 5 is the length of the "SMTP:" prefix.
  return StartsText("SMTP:", Recipient.Address) ? Recipient.Address.substr(5) : Recipient.Address;
}

// Writes the headers, a blank line, the note as the first part, one part per file and the closing
// boundary. Boundary must not occur at the start of a line within a part; Base64 bodies make that
// easy to keep. Raises EFileNotFound when an attachment cannot be opened.
std::string ComposeRfc5322(const TMapiMessage& M, const std::string& Boundary, std::time_t Date) {
  std::ostringstream o;
  if (!M.Originator.Address.empty() || !M.Originator.Name.empty()) {
    o << "From: ";
    if (!M.Originator.Name.empty()) o << QuotedName(M.Originator.Name) << " ";
    o << "<" << HeaderSafe(MapiAddressOf(M.Originator)) << ">" << CRLF;
  }
  if (const std::string to = AddressList(M, MAPI_TO); !to.empty()) o << "To: " << to << CRLF;
  if (const std::string cc = AddressList(M, MAPI_CC); !cc.empty()) o << "Cc: " << cc << CRLF;
  if (const std::string bcc = AddressList(M, MAPI_BCC); !bcc.empty()) o << "Bcc: " << bcc << CRLF;
  o << "Subject: " << HeaderText(M.Subject) << CRLF;
  o << "Date: " << RfcDate(Date) << CRLF;
  o << "MIME-Version: 1.0" << CRLF;
  // Mail programs open a message marked unsent as a draft to be sent.
  o << "X-Unsent: 1" << CRLF;
  o << "Content-Type: multipart/mixed; boundary=\"" << Boundary << "\"" << CRLF << CRLF;
  o << "--" << Boundary << CRLF;
  o << "Content-Type: text/plain; charset=UTF-8" << CRLF;
  o << "Content-Transfer-Encoding: base64" << CRLF << CRLF;
  // Wrapped Base64 ends its last line itself, and an empty note leaves the blank line before it,
  // so the next boundary starts on a line of its own either way.
  o << Base64(M.NoteText, true);
  for (const auto& f : M.Files) {
    const std::string data = ReadWholeFile(f.PathName);
    // The name given in the message wins; without one the file's own name is used, never its
    // folder.
    const std::string name = f.FileName.empty() ? fs::path(f.PathName).filename().string() : f.FileName;
    o << "--" << Boundary << CRLF;
    o << "Content-Type: application/octet-stream; name=" << QuotedName(name) << CRLF;
    o << "Content-Disposition: attachment; filename=" << QuotedName(name) << CRLF;
    o << "Content-Transfer-Encoding: base64" << CRLF << CRLF;
    o << Base64(data, true);
  }
  o << "--" << Boundary << "--" << CRLF;
  return o.str();
}

std::string ComposeMailtoUri(const TMapiMessage& M) {
  std::string to;
  std::string cc;
  std::string bcc;
  for (const auto& r : M.Recipients) {
    // Anything that is neither CC nor BCC goes to the main list, unlike in AddressList, which
    // takes exact matches only.
    std::string& list = r.RecipClass == MAPI_CC ? cc : r.RecipClass == MAPI_BCC ? bcc : to;
    if (!list.empty()) list += ',';
    list += PercentEncode(MapiAddressOf(r));
  }
  std::string uri = "mailto:" + to + "?subject=" + PercentEncode(M.Subject) + "&body=" + PercentEncode(M.NoteText);
  if (!cc.empty()) uri += "&cc=" + cc;
  if (!bcc.empty()) uri += "&bcc=" + bcc;
  return uri;
}

TDesktopMailLayer::TDesktopMailLayer() : EmlFolder(GetWindowsTempDir()) {}

TDesktopMailLayer::~TDesktopMailLayer() = default;

std::string TDesktopMailLayer::FindMailClient() const {
  if (MailClientProgram.empty()) return {};
  // A name with a slash is taken as a path and is not searched for in PATH.
  if (MailClientProgram.find('/') != std::string::npos)
    return IsExecutableFile(MailClientProgram) ? MailClientProgram : std::string();
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // An empty PATH entry is skipped rather than read as the current folder.
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / MailClientProgram;
    if (IsExecutableFile(candidate)) return candidate.string();
  }
  return {};
}

std::string TDesktopMailLayer::SaveEml(const TMapiMessage& Message) {
  static std::atomic<int> counter{0};
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  // The underscore is not in the Base64 alphabet, so this boundary cannot turn up inside an
  // encoded part.
  const std::string boundary = "=_kelvo_" + std::to_string(::getpid()) + "_" + std::to_string(counter.load()) + "_" +
                               std::to_string(now);
  // Composed before the file is opened, so an unreadable attachment leaves no half-written file
  // behind.
  const std::string text = ComposeRfc5322(Message, boundary, now);
  fs::path folder = EmlFolder.empty() ? fs::path(GetWindowsTempDir()) : fs::path(EmlFolder);
  std::error_code ec;
  // A failure is not looked at here: the file then cannot be opened, and the check after close
  // raises the error.
  fs::create_directories(folder, ec);
  fs::path file;
  // The counter separates messages saved within the same second; the loop steps over names already
  // in the folder. When exists itself fails it answers false, which ends the loop.
  do {
    file = folder / ("report-" + std::string(stamp) + "-" + std::to_string(++counter) + ".eml");
  } while (fs::exists(file, ec));
  std::ofstream out(file, std::ios::binary);
  out << text;
  // Closed before the check, because buffered text may only reach the disk now and a full disk
  // would show up here.
  out.close();
  if (!out) throw EInOutError("Cannot write " + file.string());
  FLastSavedFile = file.string();
  return FLastSavedFile;
}

void TDesktopMailLayer::ReapFinishedClients() {
  std::erase_if(FClients, [](const std::unique_ptr<TShellWin32>& p) { return !p->GetProcessActive(); });
}

// False means the message was not handed over, and SendMail saves it instead. True means the
// client was started, not that the mail was sent.
bool TDesktopMailLayer::HandToClient(const std::string& Client, const TMapiMessage& Message) {
  // The client gets every part as its own argument: the recipients, subject
  // and body percent-encoded in one mailto: URI (no blank, no quote), each
  // file quoted after --attach. A file name holding a double quote cannot be
  // passed that way, so such a message is saved instead.
  const std::string uri = ComposeMailtoUri(Message);
  if (uri.size() > MaxMailtoLength) return false;
  std::string params = "--utf8";
  for (const auto& f : Message.Files) {
    if (f.PathName.find('"') != std::string::npos) return false;
    // The quotes keep a path with blanks together when TShellWin32 splits Params.
    params += " --attach \"" + f.PathName + "\"";
  }
  params += " " + uri;
  auto shell = std::make_unique<TShellWin32>();
  shell->FileName = Client;
  shell->Params = params;
  shell->Wait = WaitForClient;
  if (!shell->ProcessCreate()) return false;
  if (WaitForClient) {
    TShellWin32::ProcessHandleWaitForMultiple(shell->GetProcessId());
    shell->ClearProcessInfo();
  } else {
    // Keeps the process object while the client is open; ReapFinishedClients drops it once the
    // process has ended.
    FClients.push_back(std::move(shell));
  }
  return true;
}

int TDesktopMailLayer::SendMail(const TMapiMessage& Message, uint32_t /*Flags*/) {
  ReapFinishedClients();
  for (const auto& f : Message.Files) {
    std::error_code ec;
    // Checked before either route, so that a missing file gets its own code instead of the general
    // failure from SaveEml.
    if (!fs::is_regular_file(f.PathName, ec)) return MAPI_E_ATTACHMENT_NOT_FOUND;
  }
  // Cleared so that after a success an empty name tells that a client took the message, and a
  // filled one where it was saved.
  FLastSavedFile.clear();
  const std::string client = FindMailClient();
  if (!client.empty() && HandToClient(client, Message)) return SUCCESS_SUCCESS;
  try {
    SaveEml(Message);
  } catch (const std::exception&) {
    return MAPI_E_FAILURE;
  }
  return SUCCESS_SUCCESS;
}
