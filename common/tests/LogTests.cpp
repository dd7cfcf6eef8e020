/*
 * Exercises the zipped feedback log from added lines to entries read back. Lines gather in memory
 * until a threshold or a call of Write puts them, enciphered, into a password-protected archive as
 * the next numbered entry. Reading an entry undoes both layers, so the fixture's password and key
 * texts must agree with those used for reading. Other tests cover pruning by size, pausing, failed
 * writes and several threads adding at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "QVA_Cipher.h"
#include "QVA_Log.h"
#include "QVA_TStringList.h"
#include "QVA_ZipArchive.h"
#include "RegistryTestFolders.h"

namespace {

class TZippedLogTest : public TRegistryTestFolders {
protected:
  void SetUp() override {
    TRegistryTestFolders::SetUp();
    Archive = TempPath("feedback.zip");
    Log.SetFileName(Archive);
    Log.SetPassword("zip-secret");
    Log.SetKeyTexts("AbC", "xYz");
    Log.Enabled = true;
  }

  // The deciphered text of one entry, read as the support engineer reads it.
  std::string ReadEntry(const std::string& Name, const std::string& Password = "zip-secret") {
    const std::string enciphered = ZipReadEntry(Archive, Password, Name);
    // The zip password is undone first, then the cipher. The key text always uses "zip-secret", so
    // another Password argument changes only the zip step.
    return BlowfishDecipher(GenerateMD5Key(TZippedLog::BuildKeyText("AbC", "zip-secret", "xYz")), enciphered);
  }
  std::vector<std::string> EntryNames() {
    std::vector<std::string> names;
    for (const auto& e : ZipListEntries(Archive)) names.push_back(e.Name);
    return names;
  }
  // Lines that differ, so the enciphered entries do not shrink.
  void AddCharacters(size_t Count, const std::string& Prefix) {
    // The loop ends once the total exceeds Count, and two characters are added to each line for
    // its CR LF, as in the written entry.
    for (size_t n = 0, i = 0; n <= Count; ++i) {
      const std::string line = Prefix + " line " + std::to_string(i) + " of the feedback log";
      Log.Add(line);
      n += line.size() + 2;
    }
  }

  TZippedLog Log;
  std::string Archive;
};

}  // namespace

TEST_F(TZippedLogTest, PassingTheThresholdWritesAnEncipheredPasswordProtectedEntry) {
  Log.Add("TX (00000042):project dir");
  EXPECT_FALSE(std::filesystem::exists(Archive)) << "nothing is written below the threshold";
  AddCharacters(100000, "RX");

  EXPECT_EQ(EntryNames(), std::vector<std::string>{"file1.txt"});
  // This is the number of the next entry, so it is already 2 once file1.txt exists.
  EXPECT_EQ(Log.GetEntryNumber(), 2);
  TStringList lines;
  lines.SetText(ReadEntry("file1.txt"));
  ASSERT_GT(lines.Count(), 1000);
  EXPECT_EQ(lines[0], "TX (00000042):project dir");
  EXPECT_EQ(lines[1], "RX line 0 of the feedback log");
  EXPECT_GT(ReadEntry("file1.txt").size(), 100000u);
  // The line has 25 characters, and its CR LF makes 27.
  EXPECT_EQ(ReadEntry("file1.txt").substr(0, 27), "TX (00000042):project dir\r\n");

  EXPECT_THROW(ZipReadEntry(Archive, "wrong", "file1.txt"), EZipError);
  // Another key never yields the text (it usually fails on the padding).
  const std::string enciphered = ZipReadEntry(Archive, "zip-secret", "file1.txt");
  try {
    EXPECT_NE(BlowfishDecipher(GenerateMD5Key("AbC-wrong-xYz"), enciphered), ReadEntry("file1.txt"));
  } catch (const ECipherError&) {
  }
}

TEST_F(TZippedLogTest, PruningAtTheSizeLimitAlwaysKeepsTheNewestEntry) {
  for (int write = 1; write <= 3; ++write) {
    AddCharacters(100000, "write" + std::to_string(write));
    // Each entry alone is larger than the limit: the older ones go, one stays.
    EXPECT_EQ(EntryNames(), std::vector<std::string>{"file" + std::to_string(write) + ".txt"});
  }
  EXPECT_EQ(ReadEntry("file3.txt").substr(0, 6), "write3");

  // With a roomy limit entries accumulate; a new run starts a new archive.
  TZippedLog next;
  // The second log takes over the archive that still holds file3.txt. Its own numbering starts at
  // 1, and its first write replaces the old entries instead of joining them.
  next.SetFileName(Archive);
  next.SetPassword("zip-secret");
  next.SetKeyTexts("AbC", "xYz");
  next.Enabled = true;
  next.SetZipLimit(10000000);
  next.Add("first of the new run");
  next.Write();
  next.Add("second write");
  next.Write();
  EXPECT_EQ(EntryNames(), (std::vector<std::string>{"file1.txt", "file2.txt"}));
  // A write takes the pending lines with it, so the second entry does not repeat the first line.
  EXPECT_EQ(ReadEntry("file2.txt"), "second write\r\n");
}

TEST_F(TZippedLogTest, WriteDoesNothingWhenInactiveOrEmpty) {
  Log.Write();
  EXPECT_FALSE(std::filesystem::exists(Archive));
  EXPECT_EQ(Log.GetEntryNumber(), 1);

  Log.Add("kept for later");
  // Pausing holds lines back without losing them: Write makes no entry now, and the line added
  // before appears after Unpause.
  Log.Pause();
  EXPECT_FALSE(Log.GetActive());
  Log.Write();
  EXPECT_FALSE(std::filesystem::exists(Archive));
  Log.Unpause();
  Log.Unpause();  // without a Pause it stays at 0
  EXPECT_EQ(Log.GetPauseCount(), 0);
  Log.Write();
  EXPECT_EQ(ReadEntry("file1.txt"), "kept for later\r\n");

  Log.SetFileName("");
  Log.Add("no file");
  Log.Write();
  // Without a file name the write uses up no number, so this is still the 2 left by the write
  // before.
  EXPECT_EQ(Log.GetEntryNumber(), 2);
}

TEST_F(TZippedLogTest, SettingsAndKeyText) {
  Log.SetZipLimit(100000);
  EXPECT_EQ(Log.GetZipLimit(), 100000);
  Log.SetZipLimit(5000);
  EXPECT_EQ(Log.GetZipLimit(), 100000);
  Log.SetZipLimit(100001);
  EXPECT_EQ(Log.GetZipLimit(), 100001);

  // The middle part is the first six characters of the password, reversed: "secret99" is cut to
  // "secret" and becomes "terces". A shorter password is used whole.
  EXPECT_EQ(TZippedLog::BuildKeyText("AbC", "abc", "xYz"), "AbCcbaxYz");
  EXPECT_EQ(TZippedLog::BuildKeyText("AbC", "secret99", "xYz"), "AbCtercesxYz");
  Log.Add("x");
  Log.Write();
  EXPECT_EQ(Log.GetKeyText(), "AbCes-pizxYz");

  TZippedLog fresh;
  EXPECT_FALSE(fresh.Enabled);
  EXPECT_EQ(fresh.GetPassword(), DefaultFeedbackLogPassword);
}

TEST_F(TZippedLogTest, ThePasswordNeverReachesTheLog) {
  Log.Add("zip password is zip-secret, again zip-secret.");
  Log.Write();
  // The mask has eight stars for a password of ten characters, so it does not give away the
  // length.
  EXPECT_EQ(ReadEntry("file1.txt"), "zip password is ********, again ********.\r\n");
}

TEST_F(TZippedLogTest, AMissingFolderIsMadeOnTheFirstWrite) {
  // Two folder levels are missing here, not just one.
  const std::string file = TempPath("fresh-account/logs/feedback.zip");
  Log.SetFileName(file);
  Log.Add("first line");
  Log.Write();
  EXPECT_TRUE(Log.Enabled);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST_F(TZippedLogTest, AFailedWriteSwitchesTheLogOffAndSaysSoOnce) {
  // A plain file where the folder should be: no folder can be made there.
  std::ofstream(TempPath("not-a-folder")) << "x";
  Log.SetFileName(TempPath("not-a-folder/feedback.zip"));
  testing::internal::CaptureStderr();
  Log.Add("lost");
  Log.Write();
  // Switched on again so that the second write is really tried and fails too. Both failures use up
  // a number, which takes it from 1 to 3.
  Log.Enabled = true;
  Log.Add("lost again");
  Log.Write();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Log.Enabled);
  EXPECT_EQ(Log.GetEntryNumber(), 3);
  EXPECT_NE(err.find("Feedback log"), std::string::npos);
  // Searching from position 1 finds nothing only if the single message starts the output.
  EXPECT_EQ(err.find("Feedback log", 1), std::string::npos) << "reported once: " << err;
  EXPECT_EQ(err.find("zip-secret"), std::string::npos);
}

TEST_F(TZippedLogTest, ConcurrentWritersNeverCorruptLines) {
  // The low threshold lets entries be written while the threads are still adding, and the roomy
  // limit keeps pruning from removing lines that are counted below.
  Log.WriteThreshold = 20000;
  Log.SetZipLimit(50000000);
  constexpr int Threads = 4, PerThread = 3000;
  std::vector<std::thread> writers;
  for (int t = 0; t < Threads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < PerThread; ++i) Log.Add("T" + std::to_string(t) + ":" + std::to_string(i));
    });
  // All threads must be done before the last Write, which saves what is still pending.
  for (auto& w : writers) w.join();
  Log.Write();

  std::set<std::string> seen;
  for (const auto& name : EntryNames()) {
    TStringList lines;
    lines.SetText(ReadEntry(name));
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string& l = lines[i];
      // A line torn or mixed with another would tend to lose its leading T, and one written twice
      // is caught by the set.
      ASSERT_EQ(l[0], 'T') << l;
      EXPECT_TRUE(seen.insert(l).second) << "line twice: " << l;
    }
  }
  // A writer may drop a line after its bounded tries, but most get through.
  EXPECT_GT(seen.size(), size_t(Threads * PerThread / 2));
  EXPECT_LE(seen.size(), size_t(Threads * PerThread));
}
