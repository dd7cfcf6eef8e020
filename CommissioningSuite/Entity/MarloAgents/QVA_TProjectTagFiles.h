// A project's files in the server's "tag" folder (its XML, label bitmaps and
// label texts), fetched into or sent from a local folder for the backup and
// restore of a project on another machine's server. The event port is
// closed while the files travel on the command port, and opened again
// whatever happens.
#pragma once

#include <functional>
#include <string>

class TMarloCommunicator;

class TProjectTagFiles {
public:
  explicit TProjectTagFiles(TMarloCommunicator* Communicator) : FCommunicator(Communicator) {}

  // Lists the server's folder and fetches every file Wanted takes into
  // Folder: bitmaps as they are, texts with CR LF line ends. Names with a
  // folder part are never fetched. A file that cannot be fetched raises
  // "Cannot download file <name> from remote Marlo".
  void Download(const std::function<bool(const std::string& Name)>& Wanted, const std::string& Folder);
  // Sends every file of Folder, in name order, as "tag\<name>"; a refusal
  // raises "Cannot upload file <path> to remote Marlo".
  void Upload(const std::string& Folder);

  // A name with no folder part that stays inside the folder it is put in.
  static bool IsPlainFileName(const std::string& Name);

private:
  TMarloCommunicator* FCommunicator;
};
