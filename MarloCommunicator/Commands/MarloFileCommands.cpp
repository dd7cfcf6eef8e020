/*
 * Sends files and bitmaps to the server as base64 text and rebuilds them from its replies. Uploads
 * put the body in ContinuationLines behind the command; downloads gather body lines between a
 * begin and an end code and decode them at the end. The bitmap classes override just the encoding
 * or decoding step, so framing, time-outs and reply codes stay in their base classes. The free
 * functions each run one command object on the stack and turn its outcome into a bool or an
 * exception.
 */
#include "MarloFileCommands.h"

#include "QVA_Base64.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Strings.h"

void TmrcUpload::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "file upload " + FileName + " <<MARLOUPLOAD";
  // Must come before the lines pushed below: both implementations assign the whole vector and
  // would wipe out the empty line and the marker.
  Base64EncodedString(ContinuationLines);
  ContinuationLines.push_back("");
  ContinuationLines.push_back("MARLOUPLOAD");
  // The line end every command gets follows the marker as one more empty line.
  ContinuationLines.push_back("");
  // Counts Data before encoding: 5000 bytes give 15000 ms.
  SetTimeOut(uint32_t(Data.size()) + 10000);
}

void TmrcUpload::Base64EncodedString(std::vector<std::string>& Lines) { Lines = Base64EncodeLines(Data); }

void TmrcUpload::OnProcessResults(TObject* Sender, const std::string& Response, TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  if (HasResponse(Response, "200 OK")) SetCompleted(true);
  if (StringContainsAll(Response, {"408", "Operation failed"}))
    SetRealExceptionToRaise(EMarloUploadFileNotFound("Marlo File Upload Failed"));
}

void TmrcUploadBitmap::Base64EncodedString(std::vector<std::string>& Lines) {
  QVAAssert(Bitmap != nullptr, "Bitmap is Nil");
  Lines = Base64EncodeLines(Bitmap->SaveToBitmapFile());
}

void TmrcDownload::GenerateCommandText() {
  TMarloCoreCommand::GenerateCommandText();
  CommandText = "file download " + FileName;
  SetTimeOut(10000);
}

void TmrcDownload::OnProcessResults(TObject* Sender, const std::string& Response,
                                    TCommandResponse* CommandResponse) {
  TMarloCoreCommand::OnProcessResults(Sender, Response, CommandResponse);
  // Done for each reply line, so a long body is not held to one 10000 ms limit for the whole
  // transfer.
  ResetCommandTimeOut();
  switch (CommandResponse->Code) {
    case 345:
      // A new begin line drops what an earlier, unfinished body left behind.
      Lines.Clear();
      Data.clear();
      Receiving = true;
      break;
    case 347:
      // Body lines that come before a 345 are ignored.
      if (Receiving) Lines.Add(std::string(CommandResponse->Text()));
      break;
    case 346: {
      size_t size = 0;
      // The lengths are added up first so that the reserve covers the whole text; the lines are
      // joined without separators into one base64 text.
      for (int32_t i = 0; i < Lines.Count(); ++i) size += Lines[i].size();
      std::string joined;
      joined.reserve(size);
      for (int32_t i = 0; i < Lines.Count(); ++i) joined += Lines[i];
      // Decoding runs before SetCompleted, so the content or the stored exception is in place when
      // the command is marked complete.
      DecodeString(joined);
      Receiving = false;
      SetCompleted(true);
      break;
    }
    case 408:
      if (CommandResponse->Text().find("system cannot find the path specified") != std::string::npos ||
          CommandResponse->Text().find("system cannot find the file specified") != std::string::npos)
        SetRealExceptionToRaise(EMarloDownloadFileNotFound());
      break;
    default:
      break;
  }
}

void TmrcDownload::DecodeString(const std::string& Text) {
  try {
    Data = Base64Decode(Text);
  } catch (const EBase64Error& e) {
    // A damaged body is never handed on as the file.
    Data.clear();
    SetRealExceptionToRaise(EMarloCommand("Marlo File Download Failed: " + e.Message));
  }
}

void TmrcDownloadBitmap::DecodeString(const std::string& Text) {
  // Without a bitmap the content is dropped and no error is reported, whereas the upload asserts.
  if (!Bitmap) return;
  try {
    Bitmap->LoadFromBitmapFile(Base64Decode(Text));
  } catch (const EBase64Error&) {
    SetRealExceptionToRaise(EMarloFileInvalidBitmap("Invalid Bitmap format"));
  } catch (const EInvalidGraphic&) {
    SetRealExceptionToRaise(EMarloFileInvalidBitmap("Invalid Bitmap format"));
  } catch (const std::exception&) {
    // Any other trouble loading leaves the bitmap as the loader left it.
    LogCaughtException("Loading a downloaded bitmap");
  }
}

bool CommandUpload(TMarloCommunicator* Communicator, const std::string& FileName, const std::string& Data) {
  TmrcUpload c(Communicator);
  c.FileName = FileName;
  c.Data = Data;
  return c.CommandExecute() == TMarloCommand::ceCompleted;
}

bool CommandDownload(TMarloCommunicator* Communicator, const std::string& FileName, std::string& Data) {
  Data.clear();
  TmrcDownload c(Communicator);
  c.FileName = FileName;
  // Just the missing file becomes false; other exceptions pass to the caller, with Data still
  // empty from the clear above.
  try {
    if (c.CommandExecute() != TMarloCommand::ceCompleted) return false;
  } catch (const EMarloDownloadFileNotFound&) {
    return false;
  }
  Data = c.Data;
  return true;
}

bool CommandUploadBitmap(TMarloCommunicator* Communicator, const std::string& FileName, IMarloBitmapFile* Bitmap) {
  TmrcUploadBitmap c(Communicator);
  c.FileName = FileName;
  c.Bitmap = Bitmap;
  return c.CommandExecute() == TMarloCommand::ceCompleted;
}

bool CommandDownloadBitmap(TMarloCommunicator* Communicator, const std::string& FileName, IMarloBitmapFile* Bitmap) {
  TmrcDownloadBitmap c(Communicator);
  c.FileName = FileName;
  c.Bitmap = Bitmap;
  return c.CommandExecute() == TMarloCommand::ceCompleted;
}
