// The mail layer: what the report e-mail needs of the desktop. A message
// (recipients, subject, body, attached files) is composed as an RFC 5322
// message and handed to the desktop's mail client (xdg-email, which opens a
// composer the user sends from), or saved as a .eml file when there is no
// such client. Tests install a layer of their own.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

class TShellWin32;

// Recipient classes and results, numbered as the mail interface of the
// program has always numbered them.
enum TMapiRecipClass : uint32_t { MAPI_ORIG = 0, MAPI_TO = 1, MAPI_CC = 2, MAPI_BCC = 3 };
constexpr int SUCCESS_SUCCESS = 0;
constexpr int MAPI_USER_ABORT = 1;
constexpr int MAPI_E_FAILURE = 2;
constexpr int MAPI_E_ATTACHMENT_NOT_FOUND = 11;
// Flags of a send: the logon interface, a new logon and the mail dialog.
constexpr uint32_t MAPI_LOGON_UI = 0x1;
constexpr uint32_t MAPI_NEW_SESSION = 0x2;
constexpr uint32_t MAPI_DIALOG = 0x8;

struct TMapiRecipient {
  TMapiRecipClass RecipClass = MAPI_TO;
  std::string Name;
  std::string Address;  // "SMTP:" followed by the address
};

struct TMapiFile {
  int32_t Position = -1;  // -1: no place in the text
  std::string PathName;   // the full path
  std::string FileName;   // the name shown
};

struct TMapiMessage {
  std::string Subject;
  std::string NoteText;
  TMapiRecipient Originator;
  std::vector<TMapiRecipient> Recipients;
  std::vector<TMapiFile> Files;
};

class TMailLayer {
public:
  virtual ~TMailLayer() = default;
  // SUCCESS_SUCCESS, MAPI_USER_ABORT or an error code.
  virtual int SendMail(const TMapiMessage& Message, uint32_t Flags) = 0;
  // The file the last message went into instead of to a mail client; empty
  // when it was handed to one.
  virtual std::string LastSavedFile() const { return {}; }
};

// The layer in force; never null.
TMailLayer& MailLayer();
// Installs a layer (not owned); nullptr restores the desktop layer.
void SetMailLayer(TMailLayer* Layer);

// The address of a recipient without its "SMTP:" prefix.
std::string MapiAddressOf(const TMapiRecipient& Recipient);
// The message as RFC 5322 text with CR LF line ends: a multipart/mixed MIME
// message whose first part is the body and the others the files, in Base64.
// Raises EFileNotFound when a file cannot be read. Boundary and Date are
// parameters so a composed message can be compared in tests.
std::string ComposeRfc5322(const TMapiMessage& Message, const std::string& Boundary, std::time_t Date);
// The mailto: URI of the recipients, subject and body, every character
// outside the unreserved set percent-encoded.
std::string ComposeMailtoUri(const TMapiMessage& Message);

class TDesktopMailLayer : public TMailLayer {
public:
  TDesktopMailLayer();
  ~TDesktopMailLayer() override;

  int SendMail(const TMapiMessage& Message, uint32_t Flags) override;

  // The mail client; a bare name is looked up on PATH.
  std::string MailClientProgram = "xdg-email";
  // Where a message is saved when there is no mail client.
  std::string EmlFolder;
  // Waits for the mail client to return (it may only return once the
  // composer is closed, so the program does not wait by default).
  bool WaitForClient = false;
  // The .eml file of the last message that was saved instead of handed over.
  std::string LastSavedFile() const override { return FLastSavedFile; }

  // The client's full path; empty when there is none.
  std::string FindMailClient() const;
  // Writes the message into EmlFolder; returns the file's name.
  std::string SaveEml(const TMapiMessage& Message);

private:
  bool HandToClient(const std::string& Client, const TMapiMessage& Message);
  void ReapFinishedClients();

  std::string FLastSavedFile;
  std::vector<std::unique_ptr<TShellWin32>> FClients;
};
