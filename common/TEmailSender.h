// The report's e-mail: TMapiControl holds one message and sends it through
// the mail layer; TEmailSender fills it from the report's texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QVA_Mail.h"
#include "QVA_TBaseObject.h"
#include "QVA_TStringList.h"

class TMapiControl : public TObject {
  QVA_CLASS(TMapiControl, TObject)
public:
  TMapiControl() = default;

  std::string Subject;
  std::string Body;
  std::string FromName;
  std::string FromAdress;
  // Set by copying.
  void SetRecipients(const TStringList& Value) { FRecipients = Value; }
  void SetCopyTo(const TStringList& Value) { FCopyTo = Value; }
  void SetBlindCopyTo(const TStringList& Value) { FBlindCopyTo = Value; }
  void SetAttachedFiles(const TStringList& Value) { FAttachedFiles = Value; }
  const TStringList& GetRecipients() const { return FRecipients; }
  const TStringList& GetCopyTo() const { return FCopyTo; }
  const TStringList& GetBlindCopyTo() const { return FBlindCopyTo; }
  const TStringList& GetAttachedFiles() const { return FAttachedFiles; }
  // The file names of the attachments, without folders.
  const TStringList& GetDisplayFileName() const { return FDisplayFileName; }
  bool ShowDialog = false;
  bool UseAppHandle = true;

  std::function<void(TObject* Sender)> OnUserAbort;
  std::function<void(TObject* Sender, int ErrorCode)> OnMapiError;
  std::function<void(TObject* Sender)> OnSuccess;

  // Hands the message to the mail layer; its result is reported through the
  // events only.
  void Sendmail();

private:
  TStringList FRecipients;
  TStringList FCopyTo;
  TStringList FBlindCopyTo;
  TStringList FAttachedFiles;
  TStringList FDisplayFileName;
};

// The attachments named by the setting (names separated by ";"), each
// without a folder taken in the program's folder, keeping only files inside
// one of AllowedFolders: the setting may name any file, and the report must
// not carry files from elsewhere on the machine.
std::vector<std::string> ResolveReportAttachments(const std::string& Attachments,
                                                  const std::vector<std::string>& AllowedFolders);
// The program's folder and the feedback log's folder.
std::vector<std::string> ReportAttachmentFolders();

class TEmailSender : public TObject {
  QVA_CLASS(TEmailSender, TObject)
public:
  TEmailSender();
  ~TEmailSender() override;

  // True when the message was handed to the mail layer without an exception.
  bool SendEmail(const std::string& Addresses, const std::string& Subject, const std::string& Body,
                 const std::string& Attachments);

  TMapiControl& GetMapiControl() { return *FMapi; }
  // Where the last message was saved because no mail client took it; empty
  // when a client took it (or nothing was sent).
  std::string SavedFile;

private:
  std::unique_ptr<TMapiControl> FMapi;
};
