// Moving files to and from the server's folders: the content travels as
// base64, in a heredoc after the upload command and in the download's reply.
#pragma once

#include <string>
#include <vector>

#include "Commands/MarloCommand.h"
#include "QVA_TStringList.h"

// The error a bitmap raises when the content it is given is not a bitmap.
QVA_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

// What the bitmap file commands need of a bitmap: its content as a bitmap
// file, and loading from such content (EInvalidGraphic when it is none).
class IMarloBitmapFile {
public:
  virtual ~IMarloBitmapFile() = default;
  virtual std::string SaveToBitmapFile() const = 0;
  virtual void LoadFromBitmapFile(const std::string& FileData) = 0;
};

// "file upload <FileName> <<MARLOUPLOAD", the base64 lines of Data, an empty
// line and the marker line. Time-out: 10000 ms plus one per byte.
class TmrcUpload : public TMarloCoreCommand {
  QVA_CLASS(TmrcUpload, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // The base64 body, one entry per line of at most 76 characters.
  virtual void Base64EncodedString(std::vector<std::string>& Lines);

  // The file content as 8-bit text.
  std::string Data;
  // The path on the server.
  std::string FileName;
};

// Uploads a bitmap as a bitmap file; Data is not used.
class TmrcUploadBitmap : public TmrcUpload {
  QVA_CLASS(TmrcUploadBitmap, TmrcUpload)
public:
  using TmrcUpload::TmrcUpload;
  void Base64EncodedString(std::vector<std::string>& Lines) override;

  IMarloBitmapFile* Bitmap = nullptr;  // not owned
};

// "file download <FileName>": the body comes as 345 (begin), 347 lines and
// 346 (end). A missing file fails with EMarloDownloadFileNotFound.
class TmrcDownload : public TMarloCoreCommand {
  QVA_CLASS(TmrcDownload, TMarloCoreCommand)
public:
  using TMarloCoreCommand::TMarloCoreCommand;
  void GenerateCommandText() override;
  void OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) override;
  // Takes the joined base64 body.
  virtual void DecodeString(const std::string& Text);

  // The base64 lines of the body received so far.
  TStringList Lines;
  // The decoded content.
  std::string Data;
  std::string FileName;
  bool Receiving = false;
};

// Loads the downloaded content into a bitmap; Data is not set.
class TmrcDownloadBitmap : public TmrcDownload {
  QVA_CLASS(TmrcDownloadBitmap, TmrcDownload)
public:
  using TmrcDownload::TmrcDownload;
  void DecodeString(const std::string& Text) override;

  IMarloBitmapFile* Bitmap = nullptr;  // not owned
};

// The file operations of the file agents. Upload: true when the command
// completed; a failure reply raises EMarloUploadFileNotFound. Download: true
// with the content in Data; false (Data empty) when the server has no such
// file; other failures are raised.
bool CommandUpload(TMarloCommunicator* Communicator, const std::string& FileName, const std::string& Data);
bool CommandDownload(TMarloCommunicator* Communicator, const std::string& FileName, std::string& Data);
// A missing file raises EMarloDownloadFileNotFound, content that is not a
// bitmap EMarloFileInvalidBitmap.
bool CommandUploadBitmap(TMarloCommunicator* Communicator, const std::string& FileName, IMarloBitmapFile* Bitmap);
bool CommandDownloadBitmap(TMarloCommunicator* Communicator, const std::string& FileName, IMarloBitmapFile* Bitmap);
