// File upload and download through the command connection, the bitmap forms
// of both, and the label graphic files: names, index reading and writing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Commands/MarloFileCommands.h"
#include "Commands/MarloLabelGraphicFiles.h"
#include "QVA_Base64.h"
#include "SimFixture.h"

using namespace std::chrono_literals;

namespace {
// The lines the server read from the upload's command line on.
std::vector<std::string> LinesFromCommand(marlosim::Server& Sim, const std::string& Head) {
  std::vector<std::string> out;
  bool started = false;
  for (const auto& l : Sim.ReceivedLines()) {
    // Lines that reached another port would shift the positions the upload test counts on.
    if (l.Port != marlosim::PortKind::Tls) continue;
    // The text is searched for anywhere in the line because "&4[id]" stands in front of it. From
    // there on every line is kept, empty ones too.
    if (!started && l.Text.find(Head) != std::string::npos) started = true;
    if (started) out.push_back(l.Text);
  }
  return out;
}

// A stand-in for the label bitmap: keeps the file content it is given and
// refuses content that does not start like a bitmap file.
class TFakeBitmap : public IMarloBitmapFile {
public:
  std::string SaveToBitmapFile() const override { return Content; }
  void LoadFromBitmapFile(const std::string& FileData) override {
    // Tested before the content, so this error comes even for data that is a good bitmap.
    if (FailOtherwise) throw EInOutError("disk trouble");
    // Looks at position 0 only, and empty data fails as well. Throwing before the assignment
    // leaves Content as it was.
    if (FileData.rfind("BM", 0) != 0) throw EInvalidGraphic("Bitmap image is not valid");
    Content = FileData;
  }
  std::string Content;
  bool FailOtherwise = false;
};

// A download that gives up early, for replies the command does not recognise and would otherwise
// wait out.
class TShortDownload : public TmrcDownload {
public:
  using TmrcDownload::TmrcDownload;
  void GenerateCommandText() override {
    TmrcDownload::GenerateCommandText();
    // Set after the base call, so that 500 stands whatever time-out the base call chooses.
    SetTimeOut(500);
  }
};
}  // namespace

class FileTransferWire : public TSimTest {
protected:
  void Start(const std::string& Address) {
    StartSim(Address);
    ConnectOrFail(true);
  }
};

TEST_F(FileTransferWire, UploadSendsTheHeredocLineByLine) {
  Start("127.0.0.136");
  const std::string name = "tag\\HOUSE-QMXD-logo.bmp";
  struct Case {
    size_t Bytes;
    std::vector<size_t> BodyLines;  // lengths
  };
  // Base64 turns 3 bytes into 4 characters: 57 bytes fill one line of 76, the 58th byte is padded
  // to a second line of 4, and no data gives no body line at all.
  const Case cases[] = {{57, {76}}, {58, {76, 4}}, {0, {}}};
  for (const auto& c : cases) {
    // Without this, the next round would find the "file upload" line of the previous one first.
    Sim->ClearReceivedLines();
    std::string data;
    // The values wrap around, so the data holds a zero byte and bytes above 127, which only
    // survive if they are encoded.
    for (size_t i = 0; i < c.Bytes; ++i) data += char(i * 7);
    TmrcUpload up(Comm.get());
    up.FileName = name;
    up.Data = data;
    EXPECT_EQ(up.CommandExecute(), TMarloCommand::ceCompleted) << c.Bytes;
    // The time-out grows by one for each byte: 57 bytes give 10057, an empty file 10000.
    EXPECT_EQ(up.TimeOut, c.Bytes + 10000);
    // The server may answer before it has read the last empty line.
    std::vector<std::string> lines;
    const auto deadline = std::chrono::steady_clock::now() + 2000ms;
    // Four lines surround the body: the command, an empty line, the end mark and another empty
    // line. For 58 bytes that makes 6. The loop stops at that count or after two seconds, and the
    // check below then reports what is missing.
    while ((lines = LinesFromCommand(*Sim, "file upload")).size() < c.BodyLines.size() + 4 &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    // Must stop the test on a wrong count, because the indexes below would reach outside the
    // vector.
    ASSERT_EQ(lines.size(), c.BodyLines.size() + 4) << c.Bytes;
    EXPECT_EQ(lines[0], "&4[" + std::to_string(up.CommandID) + "]file upload " + name + " <<MARLOUPLOAD");
    for (size_t i = 0; i < c.BodyLines.size(); ++i) EXPECT_EQ(lines[1 + i].size(), c.BodyLines[i]) << c.Bytes;
    // The empty line before the end mark is sent even when there is no data.
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2], "MARLOUPLOAD");
    EXPECT_EQ(lines[lines.size() - 1], "");
    EXPECT_EQ(Sim->FileData(name), data) << c.Bytes;
  }
}

TEST_F(FileTransferWire, UploadFailureRaisesAndOtherCommandsStayInOrder) {
  Start("127.0.0.137");
  // The server refuses a name that climbs out of its folders.
  TmrcUpload bad(Comm.get());
  bad.FileName = "..\\marlo.jar";
  bad.Data = "x";
  try {
    bad.CommandExecute();
    // FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
    FAIL() << "a refused upload completed";
  } catch (const EMarloUploadFileNotFound& e) {
    EXPECT_EQ(e.Message, "Marlo File Upload Failed");
  }

  // A file name carrying a line break cannot end the heredoc early.
  TmrcUpload smuggle(Comm.get());
  smuggle.FileName = "a.txt <<MARLOUPLOAD\r\nshutdown";
  // Sent as it stands, the name would open the heredoc itself and put "shutdown" on a line of its
  // own.
  EXPECT_THROW(smuggle.CommandExecute(), EMarloCommandInvalidText);
  for (const auto& c : Sim->ReceivedCommands()) EXPECT_EQ(c.find("shutdown"), std::string::npos);

  // After an upload the connection goes on with ordinary commands.
  EXPECT_TRUE(CommandUpload(Comm.get(), "tag\\b.txt", std::string(200, 'b')));
  // If the server were still collecting heredoc lines, it would take this command for file content
  // and never answer it.
  TmrcNoop noop(Comm.get());
  EXPECT_EQ(noop.CommandExecute(), TMarloCommand::ceCompleted);
}

TEST_F(FileTransferWire, DownloadDecodesTheBodyAndReportsAMissingFile) {
  Start("127.0.0.138");
  std::string data;
  // Runs through all 256 byte values, line breaks and zero included, and then repeats the first
  // 44.
  for (int i = 0; i < 300; ++i) data += char(i);
  Sim->PutFile("tag\\HOUSE-QMXD-index.txt", data);
  TmrcDownload down(Comm.get());
  down.FileName = "tag\\HOUSE-QMXD-index.txt";
  EXPECT_EQ(down.CommandExecute(), TMarloCommand::ceCompleted);
  EXPECT_EQ(down.Data, data);
  // The end line of the reply has to switch receiving off again.
  EXPECT_FALSE(down.Receiving);
  EXPECT_EQ(down.TimeOut, 10000u);
  EXPECT_EQ(Sim->ReceivedCommands().back(), "file download tag\\HOUSE-QMXD-index.txt");

  // The body may come in several pieces; a piece before the begin line is
  // not part of it.
  Sim->OverrideReply("^file download x$",
                     {"[{id}] 347-ZZZZ", "[{id}] 345-begin", "[{id}] 347-Zm9v", "[{id}] 347-YmFy", "[{id}] 346 end"}, 1);
  std::string got;
  EXPECT_TRUE(CommandDownload(Comm.get(), "x", got));
  // Only the two pieces after the begin line are joined; the early one would have put extra bytes
  // in front.
  EXPECT_EQ(got, "foobar");

  TmrcDownload missing(Comm.get());
  missing.FileName = "tag\\NONE.txt";
  // The command class raises for a missing file, whereas CommandDownload turns the same answer
  // into false.
  EXPECT_THROW(missing.CommandExecute(), EMarloDownloadFileNotFound);
  // Filled beforehand to show that a failed download empties the caller's string and does not
  // leave old data in it.
  got = "stale";
  EXPECT_FALSE(CommandDownload(Comm.get(), "tag\\NONE.txt", got));
  EXPECT_EQ(got, "");
  // The text after the 408 decides: a path that cannot be found counts as a missing file, while
  // the next test shows that "Access denied" does not.
  Sim->OverrideReply("^file download y$", {"[{id}] 408 Operation failed: The system cannot find the path specified"}, 1);
  EXPECT_FALSE(CommandDownload(Comm.get(), "y", got));
}

TEST_F(FileTransferWire, DownloadWithAnotherErrorOrADamagedBodyFails) {
  Start("127.0.0.139");
  // Another 408 is no answer the command knows: it runs into its time-out.
  Sim->OverrideReply("^file download z$", {"[{id}] 408 Operation failed: Access denied"}, 1);
  // With the usual time-out of 10000 the test would have to sit through the whole wait.
  TShortDownload other(Comm.get());
  other.FileName = "z";
  EXPECT_THROW(other.CommandExecute(), EMarloCommandTimeOut);

  // Exclamation marks do not belong to the Base64 alphabet. The reply itself is complete, so the
  // failure comes from decoding and not from waiting.
  Sim->OverrideReply("^file download d$", {"[{id}] 345-begin", "[{id}] 347-Zm9v!!", "[{id}] 346 end"}, 1);
  TmrcDownload damaged(Comm.get());
  damaged.FileName = "d";
  EXPECT_THROW(damaged.CommandExecute(), EMarloCommand);
  // The readable part before the damage must not be handed out as if it were the file.
  EXPECT_EQ(damaged.Data, "");
}

TEST_F(FileTransferWire, BitmapFilesTravelThroughTheBitmap) {
  Start("127.0.0.140");
  TFakeBitmap sent;
  // The length 6 is given because a plain C string would end at the first zero byte. The four
  // bytes after "BM" are the file size, low byte first: 0x3E is 62, which is 6 plus 56.
  sent.Content = std::string("BM\x3E\0\0\0", 6) + std::string(56, '\xFF');
  EXPECT_TRUE(CommandUploadBitmap(Comm.get(), "tag\\HOUSE-QMXD-logo.bmp", &sent));
  EXPECT_EQ(Sim->FileData("tag\\HOUSE-QMXD-logo.bmp"), sent.Content);

  TFakeBitmap loaded;
  EXPECT_TRUE(CommandDownloadBitmap(Comm.get(), "tag\\HOUSE-QMXD-logo.bmp", &loaded));
  EXPECT_EQ(loaded.Content, sent.Content);

  Sim->PutFile("tag\\HOUSE-QMXD-text.bmp", "not a bitmap");
  TFakeBitmap refused;
  try {
    CommandDownloadBitmap(Comm.get(), "tag\\HOUSE-QMXD-text.bmp", &refused);
    FAIL() << "content that is no bitmap was accepted";
  } catch (const EMarloFileInvalidBitmap& e) {
    // The bitmap's own EInvalidGraphic reaches the caller as the command's exception, with a fixed
    // message.
    EXPECT_EQ(e.Message, "Invalid Bitmap format");
  }
  EXPECT_EQ(refused.Content, "");
  // Unlike CommandDownload, the bitmap form lets the exception for a missing file through.
  EXPECT_THROW(CommandDownloadBitmap(Comm.get(), "tag\\HOUSE-QMXD-gone.bmp", &refused), EMarloDownloadFileNotFound);

  // Other trouble while loading is not the command's failure.
  TFakeBitmap troubled;
  troubled.FailOtherwise = true;
  // True tells that the download itself completed; the EInOutError raised by the bitmap does not
  // reach the caller.
  EXPECT_TRUE(CommandDownloadBitmap(Comm.get(), "tag\\HOUSE-QMXD-logo.bmp", &troubled));
}

// Only the project part is put in upper case; the file name keeps its spelling. Without a project
// the bare file name comes back, with no folder in front.
TEST(LabelGraphicFiles, NamesLiveInTheTagFolderUnderTheProjectInUpperCase) {
  EXPECT_EQ(QMXGraphicFilePath(std::string("house"), "logo.bmp"), "tag\\HOUSE-QMXD-logo.bmp");
  EXPECT_EQ(QMXGraphicFilePath(std::nullopt, "logo.bmp"), "logo.bmp");
  EXPECT_EQ(ProjectGraphicsIndexFilePath("house"), "tag\\HOUSE-QMXD-index.txt");
}

// The identifier is reported even for some refused lines: "9" gives 9 and "-4" gives -4, while
// text that is no number gives 0. Callers have to go by the valid flag.
TEST(LabelGraphicFiles, ParseRecordTakesIdentifierDescriptionAndFileName) {
  struct Case {
    std::string Line;
    bool Valid;
    int32_t Identifier;
    std::string Description, FileName;
  };
  // Commas without text between them count as one separator here. That is why ",,3,Up,up.bmp"
  // still starts at 3, and why "7,,logo.bmp" has a description but no file name.
  const Case cases[] = {
      {"7,Logo,logo.bmp", true, 7, "Logo", "logo.bmp"},
      {"12,Arrow", true, 12, "Arrow", ""},
      {",,3,Up,up.bmp", true, 3, "Up", "up.bmp"},
      // An empty description lets the file name take its place.
      {"7,,logo.bmp", true, 7, "logo.bmp", ""},
      {"0,a,b", false, 0, "", ""},
      {"//comment", false, 0, "", ""},
      {"9", false, 9, "", ""},
      {"9,//old,x.bmp", false, 9, "", ""},
      {"x,a,b", false, 0, "", ""},
      {"-4,a,b", false, -4, "", ""},
  };
  for (const auto& c : cases) {
    // Each output starts with a wrong value, so a parser that leaves one of the checked outputs
    // untouched is caught.
    bool valid = !c.Valid;
    int32_t id = -99;
    std::string description = "?", file = "?";
    ParseRecord(c.Line, valid, id, description, file);
    EXPECT_EQ(valid, c.Valid) << c.Line;
    EXPECT_EQ(id, c.Identifier) << c.Line;
    // For a refused line the two texts are left open; only the flag and the identifier are fixed.
    if (c.Valid) {
      EXPECT_EQ(description, c.Description) << c.Line;
      EXPECT_EQ(file, c.FileName) << c.Line;
    }
  }
}

TEST(LabelGraphicFiles, IndexFileNamesThatAreNotPlainAreSkippedWithAMessage) {
  const std::string index =
      "7,Logo,logo.bmp\r\n"
      "8,Escape,..\\..\\marlo.jar\n"
      "9,Drive,C:x.bmp\r"
      "10,Slash,a/b.bmp\r\n"
      "11,Dots,..\r\n"
      "//12,Old,old.bmp\r\n"
      "13,Under score,Arrow_up-2.BMP\r\n"
      "14,No file\r\n"
      "15,No file either,\r\n";
  TStringList messages;
  const auto records = ReadGraphicsIndex(index, &messages);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Identifier, 7);
  EXPECT_EQ(records[0].Description, "Logo");
  EXPECT_EQ(records[0].FileName, "logo.bmp");
  EXPECT_EQ(records[1].Identifier, 13);
  EXPECT_EQ(records[1].Description, "Under score");
  EXPECT_EQ(records[1].FileName, "Arrow_up-2.BMP");
  ASSERT_EQ(messages.Count(), 6);
  EXPECT_NE(messages[0].find("Label graphic 8 skipped"), std::string::npos) << messages[0];
  EXPECT_EQ(messages[4], "Label graphic 14 skipped: it has no file name in the graphics index");
  EXPECT_NE(messages[0].find("..\\..\\marlo.jar"), std::string::npos) << messages[0];
}

TEST(LabelGraphicFiles, WritingRefusesFieldsThatWouldShiftOnReading) {
  EXPECT_EQ(WriteGraphicsIndex({}), "");
  // The identifiers are out of order on purpose: the writer keeps the order it is given.
  const std::vector<TGraphicsIndexRecord> good = {{7, "Logo", "logo.bmp"}, {3, "Up arrow", "up.bmp"}};
  const std::string text = WriteGraphicsIndex(good);
  EXPECT_EQ(text, "7,Logo,logo.bmp\r\n3,Up arrow,up.bmp\r\n");
  const auto back = ReadGraphicsIndex(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].Identifier, 3);
  EXPECT_EQ(back[1].Description, "Up arrow");
  EXPECT_EQ(back[1].FileName, "up.bmp");

  // Each bad record follows a good one, so the writer has to give up the whole index and may not
  // return the part that was fine.
  for (const auto& bad : std::vector<TGraphicsIndexRecord>{
           {7, "Logo, large", "logo.bmp"},
           {7, "Logo", "a,b.bmp"},
           {7, "Two\r\nlines", "logo.bmp"},
           {7, "", "logo.bmp"},         // would read back with the file name as description
           {7, "//old", "logo.bmp"},    // would not read back at all
           {7, "Logo", ""},             // no file to read the graphic from
           {7, "Logo", "..\\x.bmp"},  // would be skipped on reading
           {0, "Logo", "logo.bmp"}}) {
    try {
      WriteGraphicsIndex({good[0], bad});
      // Lets the loop go on to the remaining records, which FAIL would not.
      ADD_FAILURE() << bad.Description << bad.FileName;
    } catch (const EMarloGraphicsIndexError& e) {
      EXPECT_NE(e.Message.find("label graphic " + std::to_string(bad.Identifier)), std::string::npos) << e.Message;
    }
  }
}

TEST_F(FileTransferWire, ProjectIndexNamesTheBitmapFilesItIsReadFrom) {
  Start("127.0.0.141");
  const std::string indexPath = ProjectGraphicsIndexFilePath("house");
  // Saving with no graphics uploads an empty index.
  EXPECT_TRUE(CommandUpload(Comm.get(), indexPath, WriteGraphicsIndex({})));
  EXPECT_EQ(Sim->FileData(indexPath), "");

  // The second record climbs out of the folder and is dropped on reading, which leaves one record
  // to follow.
  Sim->PutFile(indexPath, "7,Logo,logo.bmp\r\n8,Bad,..\\x.bmp\r\n");
  Sim->PutFile("tag\\HOUSE-QMXD-logo.bmp", "BM-logo");
  std::string index;
  ASSERT_TRUE(CommandDownload(Comm.get(), indexPath, index));
  const auto records = ReadGraphicsIndex(index);
  ASSERT_EQ(records.size(), 1u);
  TFakeBitmap logo;
  // The index holds the bare name; the project has to be added again to reach the file stored
  // above.
  EXPECT_TRUE(CommandDownloadBitmap(Comm.get(), QMXGraphicFilePath(std::string("house"), records[0].FileName), &logo));
  EXPECT_EQ(logo.Content, "BM-logo");
  auto commands = Sim->ReceivedCommands();
  // Taking the last element of an empty vector would be undefined.
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.back(), "file download tag\\HOUSE-QMXD-logo.bmp");
}
