// file upload (heredoc), file download and file dir.
#include "SimCommand.h"
#include "SimText.h"

namespace marlosim {

namespace {

// Paths are the client's, with "\" between folder and name; a path that
// climbs out of the server's file area is refused.
bool SafePath(const std::string& name) {
  std::string k = Installation::FileKey(name);
  // A leading "\" would make the path absolute and a ":" could name a drive, so both are refused.
  // The empty test comes first, because k[0] is read right after it.
  if (k.empty() || k[0] == '\\' || k.find(':') != std::string::npos) return false;
  // Only a whole part equal to ".." is refused: "tag\..\x" fails on its second part, while
  // "tag\a..b" passes.
  for (auto& part : Split(k, '\\'))
    if (part == "..") return false;
  return true;
}

void Upload(Command& cmd) {
  std::string name = cmd.Token(2);
  if (name.empty() || cmd.Token(3) != "<<MARLOUPLOAD")
    return cmd.Final(400, "Syntax Error: file upload <name> <<MARLOUPLOAD");
  if (!SafePath(name)) return cmd.Final(408, "Operation failed: invalid file name " + name);
  std::string text;
  // Body lines are joined with nothing between them, so the client may break the base64 text at
  // any column.
  for (auto& l : cmd.Body()) text += l;
  auto data = Base64Decode(text);
  if (!data) return cmd.Final(408, "Operation failed: the data is not base64");
  auto lk = cmd.LockState();
  // The key is the looked-up form of the name, and the name as sent is kept beside it for Dir to
  // show. A second upload under the same key replaces the first.
  cmd.State().Files[Installation::FileKey(name)] = {name, *data};
  cmd.Ok();
}

void Download(Command& cmd) {
  std::string name = cmd.Token(2), data;
  {
    // The data is copied out under the lock, so that encoding and sending a large file does not
    // hold up other commands.
    auto lk = cmd.LockState();
    auto& files = cmd.State().Files;
    auto it = files.find(Installation::FileKey(name));
    if (name.empty() || it == files.end())
      return cmd.Final(408, "Operation failed: The system cannot find the file specified: " + name);
    data = it->second.Data;
  }
  cmd.Line(345, "begin");
  std::string b64 = Base64Encode(data);
  // A file of 70000 bytes encodes to 93336 characters and goes out as 65536 and then 27800. An
  // empty file sends no 347 line at all.
  for (size_t i = 0; i < b64.size(); i += 65536) cmd.Line(347, b64.substr(i, 65536));
  cmd.Final(346, "end");
}

void Dir(Command& cmd) {
  std::string folder = Installation::FileKey(cmd.Token(2));
  if (folder.empty()) return cmd.Final(400, "Syntax Error: file dir <folder>");
  // With the closing "\" the folder "tag" cannot match a key such as "tagged\x".
  if (folder.back() != '\\') folder += '\\';
  std::vector<std::string> lines;
  {
    auto lk = cmd.LockState();
    for (auto& [key, f] : cmd.State().Files) {
      // A further "\" behind the folder means the file lies in a subfolder, which is not listed.
      if (!StartsWith(key, folder) || key.find('\\', folder.size()) != std::string::npos) continue;
      // With no separator in the name, npos + 1 wraps to 0 and the whole name is shown.
      std::string shown = f.Name.substr(f.Name.find_last_of("\\/") + 1);
      lines.push_back("file=\"" + shown + "\" size=" + std::to_string(f.Data.size()));
    }
  }
  if (lines.empty()) return cmd.Final(304, "no files");
  for (size_t i = 0; i + 1 < lines.size(); ++i) cmd.Line(305, lines[i]);
  cmd.Final(305, lines.back());
}

}  // namespace

void RegisterFileCommands(CommandTable& t) {
  t.Add("file", "upload", Upload);
  t.Add("file", "download", Download);
  t.Add("file", "dir", Dir);
}

}  // namespace marlosim
