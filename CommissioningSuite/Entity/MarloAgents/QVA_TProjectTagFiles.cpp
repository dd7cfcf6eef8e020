/*
 * Moves files between the server's "tag" folder and a local folder. Each transfer first builds a
 * guard that closes the event port until the function is left, then works file by file on the
 * communicator given to the constructor, which must not be null. Bitmaps pass through a holder
 * that checks their signature, while other files are rewritten with uniform line ends. The first
 * failure ends the run with an exception, and files already moved stay where they are.
 */
#include "QVA_TProjectTagFiles.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "Commands/DatabaseCommands.h"
#include "Commands/MarloFileCommands.h"
#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_Files.h"
#include "QVA_SysUtils.h"

namespace fs = std::filesystem;

namespace {

// Text as lines ended by CR LF, as the server's label texts are kept.
std::string AsTextLines(const std::string& Text) {
  std::string out, line;
  std::istringstream in(Text);
  while (std::getline(in, line)) {
    // Splitting at LF leaves the CR of a CR LF pair on the line; without this it would go out as
    // CR CR LF. A last line with no line end gains one, and empty text stays empty.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += line + "\r\n";
  }
  return out;
}

bool IsBitmapName(const std::string& Name) { return EndsText(".BMP", Name); }

// The content of a bitmap file, checked and carried as it is.
class TRawBitmapFile : public IMarloBitmapFile {
public:
  std::string Data;
  std::string SaveToBitmapFile() const override { return Data; }
  void LoadFromBitmapFile(const std::string& FileData) override {
    // Data changes only after this check, so a refused file leaves the earlier content in place.
    if (FileData.size() < 2 || FileData.compare(0, 2, "BM") != 0) throw EInvalidGraphic("Bitmap image is not valid");
    Data = FileData;
  }
};

// Scope guard: the destructor runs when a transfer throws as well. It must hold back a failed
// reconnect, since an exception leaving it during unwinding would end the program. Copying is
// barred because each copy would reopen the port again.
class TEventPortPause {
public:
  explicit TEventPortPause(TMarloCommunicator* Communicator) : FCommunicator(Communicator) {
    FCommunicator->DisconnectEventPortOnly();
  }
  ~TEventPortPause() {
    try {
      FCommunicator->ConnectEventPortOnly();
    } catch (const std::exception&) {
      // The event port comes back with the next connection; the files went.
      LogCaughtException("Reopening the event port after a file transfer");
    }
  }
  TEventPortPause(const TEventPortPause&) = delete;
  TEventPortPause& operator=(const TEventPortPause&) = delete;

private:
  TMarloCommunicator* FCommunicator;
};

}  // namespace

bool TProjectTagFiles::IsPlainFileName(const std::string& Name) {
  if (Name.empty() || Name == "." || Name == "..") return false;
  // The colon is refused because "C:x" names a drive. The cast keeps bytes above 127, negative
  // where char is signed, from passing for control characters.
  for (char c : Name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < ' ') return false;
  return true;
}

void TProjectTagFiles::Download(const std::function<bool(const std::string&)>& Wanted, const std::string& Folder) {
  // Declared first so that it is destroyed last: the port reopens only after the directory command
  // object is gone.
  TEventPortPause pause(FCommunicator);
  TmrcFileDir dir(FCommunicator);
  dir.Path = "tag";
  dir.SetTimeOut(2000);
  dir.CommandExecute();
  for (int i = 0; i < dir.Files.Count(); ++i) {
    const std::string name = dir.Files[i];
    // The server's names become local file names: only plain ones.
    if (!IsPlainFileName(name) || !Wanted(name)) continue;
    const std::string serverName = "tag\\" + name;
    std::string data;
    bool fetched = false;
    try {
      if (IsBitmapName(name)) {
        TRawBitmapFile bitmap;
        fetched = CommandDownloadBitmap(FCommunicator, serverName, &bitmap);
        data = bitmap.Data;
      } else {
        fetched = CommandDownload(FCommunicator, serverName, data);
        data = AsTextLines(data);
      }
    } catch (const Exception&) {
      fetched = false;
    }
    // A refused command and a caught exception both arrive here as false, so either way the
    // message names the file and nothing is written for it.
    if (!fetched) throw Exception("Cannot download file " + name + " from remote Marlo");
    WriteFileContent((fs::path(Folder) / name).string(), data);
  }
}

void TProjectTagFiles::Upload(const std::string& Folder) {
  TEventPortPause pause(FCommunicator);
  // Directory iteration has no defined order, so the paths are collected and sorted before
  // sending. Subfolders are not entered.
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(Folder))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const std::string serverName = "tag\\" + f.filename().string();
    bool sent = false;
    try {
      if (IsBitmapName(f.filename().string())) {
        TRawBitmapFile bitmap;
        // The signature is checked before the command runs, so a file that is no bitmap never
        // reaches the server.
        bitmap.LoadFromBitmapFile(ReadFileContent(f.string()));
        sent = CommandUploadBitmap(FCommunicator, serverName, &bitmap);
      } else {
        sent = CommandUpload(FCommunicator, serverName, AsTextLines(ReadFileContent(f.string())));
      }
    } catch (const EMarloUploadFileNotFound&) {
      sent = false;
    }
    if (!sent) throw Exception("Cannot upload file " + f.string() + " to remote Marlo");
  }
}
