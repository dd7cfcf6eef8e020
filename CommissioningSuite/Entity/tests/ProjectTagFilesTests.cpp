// A project's files in the server's "tag" folder fetched into and sent from
// a local folder, with the event port closed meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CoreAgentSimSupport.h"
#include "QVA_Exception.h"
#include "QVA_TProjectTagFiles.h"

namespace fs = std::filesystem;

namespace {

using coreagents::TCoreAgentSimTest;

const char* const Project = "project AB status=closed\n";

// Opened in binary mode so that line ends are compared as they lie on the disk.
std::string Read(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sorted because a directory iterator gives its entries in no fixed order.
std::vector<std::string> FileNames(const fs::path& Folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class ProjectTagFiles : public TCoreAgentSimTest {
protected:
  // Has to be called first in each test: until then Folder is an empty path.
  void Start(const std::string& Address) {
    StartSim(Address, Project);
    Folder = FRegistryDir / "files";
    fs::create_directories(Folder);
  }
  // Either state counts as back, the event port alone or the full connection.
  bool EventPortBack() {
    return WorkSpace->Communicator->GetConnectedEventPortOnly() || WorkSpace->Communicator->GetConnected();
  }
  fs::path Folder;
};

TEST_F(ProjectTagFiles, DownloadFetchesTheWantedFilesTextsWithCrLf) {
  Start("127.0.5.10");
  Sim->PutFile("tag\\AB.XML", "<Project>AB</Project>\n");
  // The length is given because the data holds a zero byte, at which a plain literal would end.
  Sim->PutFile("tag\\AB-1.BMP", std::string("BM\x10\x00\x01", 5));
  Sim->PutFile("tag\\CD.XML", "<Project>CD</Project>\r\n");
  Sim->ClearReceivedLines();

  // The filter is asked with the bare file name, without the "tag\" folder, and decides what is
  // downloaded.
  TProjectTagFiles(WorkSpace->Communicator.get())
      .Download([](const std::string& Name) { return Name.rfind("AB", 0) == 0; }, Folder.string());

  EXPECT_EQ(FileNames(Folder), (std::vector<std::string>{"AB-1.BMP", "AB.XML"}));
  // A text's bare line feed becomes CR LF, while the bitmap has to arrive byte for byte.
  EXPECT_EQ(Read(Folder / "AB.XML"), "<Project>AB</Project>\r\n");
  EXPECT_EQ(Read(Folder / "AB-1.BMP"), std::string("BM\x10\x00\x01", 5));
  const std::vector<std::string> commands = Commands();
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), "file dir tag");
  // A file the filter turns down must not even be requested.
  EXPECT_EQ(CountOf(commands, "file download tag\\CD"), 0u);
  EXPECT_TRUE(EventPortBack());

  // A refused download names the file, and the event port comes back.
  Sim->OverrideReply("^file download tag.AB.XML",
                     {"[{id}] 408 Operation failed: The system cannot find the file specified: tag\\AB.XML"});
  try {
    TProjectTagFiles(WorkSpace->Communicator.get())
        .Download([](const std::string& Name) { return Name == "AB.XML"; }, Folder.string());
    ADD_FAILURE() << "no failure";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message, "Cannot download file AB.XML from remote Marlo");
  }
  // The port must come back on the failing path too, or the workspace would get no more events.
  EXPECT_TRUE(EventPortBack());
}

TEST_F(ProjectTagFiles, UploadSendsEveryFileOfTheFolderInNameOrder) {
  Start("127.0.5.11");
  // Written in another order than the one expected below. Each temporary stream closes at the end
  // of its statement, so the data is on disk before the upload reads it.
  std::ofstream(Folder / "CD.XML", std::ios::binary) << "<Project>CD</Project>\n";
  std::ofstream(Folder / "CD-1.TXT", std::ios::binary) << "label\nline\n";
  std::ofstream(Folder / "CD-2.BMP", std::ios::binary) << "BMxx";

  TProjectTagFiles(WorkSpace->Communicator.get()).Upload(Folder.string());

  EXPECT_EQ(Sim->FileData("tag\\CD.XML").value_or(""), "<Project>CD</Project>\r\n");
  EXPECT_EQ(Sim->FileData("tag\\CD-1.TXT").value_or(""), "label\r\nline\r\n");
  EXPECT_EQ(Sim->FileData("tag\\CD-2.BMP").value_or(""), "BMxx");
  std::vector<std::string> uploads;
  // The command is cut at " <<" to compare only its name and target.
  for (const std::string& c : Commands())
    if (c.rfind("file upload", 0) == 0) uploads.push_back(c.substr(0, c.find(" <<")));
  // In name order "CD-1.TXT" and "CD-2.BMP" come before "CD.XML", because "-" sorts before ".".
  EXPECT_EQ(uploads, (std::vector<std::string>{"file upload tag\\CD-1.TXT", "file upload tag\\CD-2.BMP",
                                               "file upload tag\\CD.XML"}));
  EXPECT_TRUE(EventPortBack());

  // A file that is no bitmap under a bitmap's name is refused before it goes.
  std::ofstream(Folder / "CD-3.BMP", std::ios::binary) << "not a bitmap";
  // The data does not begin with "BM", as that of CD-2.BMP does.
  EXPECT_THROW(TProjectTagFiles(WorkSpace->Communicator.get()).Upload(Folder.string()), std::exception);
  EXPECT_FALSE(Sim->FileData("tag\\CD-3.BMP").has_value());
  EXPECT_TRUE(EventPortBack());
}

}  // namespace
