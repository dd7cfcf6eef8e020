/*
 * Buffers log lines in memory and turns them into enciphered entries of a zip archive. Add masks a
 * line and appends it under the FBusy spin flag; past the threshold it calls DoWrite, which joins
 * the buffer into one text, enciphers it, stores it and lets Prune drop old entries. FWriting
 * admits one writer at a time, while FSettingsLock guards the file name, password and key texts.
 * Where both are held, FBusy is taken first and FSettingsLock second.
 */
#include "QVA_Log.h"

#include "QVA_LogSecrets.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "QVA_Cipher.h"
#include "QVA_LogSecrets.h"
#include "QVA_SysUtils.h"
#include "QVA_ZipArchive.h"

namespace {
constexpr int BusyTries = 1000;
constexpr int32_t MinimumZipLimit = 100000;

class TBusyRelease {
public:
  explicit TBusyRelease(std::atomic_flag& Flag) : FFlag(Flag) {}
  ~TBusyRelease() { FFlag.clear(std::memory_order_release); }
  TBusyRelease(const TBusyRelease&) = delete;
  TBusyRelease& operator=(const TBusyRelease&) = delete;

private:
  std::atomic_flag& FFlag;
};
}  // namespace

TZippedLog::TZippedLog() = default;
TZippedLog::~TZippedLog() = default;

// Acquire here pairs with the release on clearing, so a new holder sees the previous holder's
// buffer changes. A bounded call gives up after 1000 yields; an unbounded one waits until the flag
// is free.
bool TZippedLog::TakeBusy(bool Bounded) {
  for (int tries = 0;; ++tries) {
    if (!FBusy.test_and_set(std::memory_order_acquire)) return true;
    if (Bounded && tries >= BusyTries) return false;
    std::this_thread::yield();
  }
}

void TZippedLog::AppendPending() {
  for (auto& line : FPendingLines) {
    FLinesLength += line.size() + 2;
    FLines.push_back(std::move(line));
  }
  FPendingLines.clear();
}

void TZippedLog::Add(const std::string& Line) {
  std::string line = MaskLogSecrets(Line);
  {
    // This scope must end before DoWrite runs, because GetFileName there locks the same
    // non-recursive mutex.
    std::lock_guard g(FSettingsLock);
    if (!FPassword.empty()) line = StringReplaceAll(std::move(line), FPassword, FeedbackLogPasswordMask);
  }
  if (!TakeBusy(true)) return;
  TBusyRelease release(FBusy);
  if (FSaving.load()) {
    FPendingLines.push_back(std::move(line));
    return;
  }
  AppendPending();
  FLinesLength += line.size() + 2;
  FLines.push_back(std::move(line));
  // While another thread is writing, the line just stays in the buffer for a later write.
  if (!FWriting.load() && FLinesLength > static_cast<size_t>(WriteThreshold)) DoWrite(true);
}

void TZippedLog::Write() { DoWrite(false); }

// HoldsBusy tells that the caller already owns FBusy, as Add does; taking it again here would spin
// forever. An inactive log or an empty file name returns early with the lines still buffered.
void TZippedLog::DoWrite(bool HoldsBusy) {
  const std::string fileName = GetFileName();
  if (!GetActive() || fileName.empty()) return;
  if (FWriting.exchange(true)) return;
  struct TClearWriting {
    std::atomic<bool>& Flag;
    ~TClearWriting() { Flag.store(false); }
  } clearWriting{FWriting};

  std::string text;
  {
    if (!HoldsBusy) TakeBusy(false);
    struct TMaybeRelease {
      TZippedLog& Log;
      bool Release;
      ~TMaybeRelease() {
        if (Release) Log.ReleaseBusy();
      }
    } release{*this, !HoldsBusy};
    AppendPending();
    if (FLines.empty()) return;
    FSaving.store(true);
    text.reserve(FLinesLength);
    for (const auto& l : FLines) {
      text += l;
      text += "\r\n";
    }
    FLines.clear();
    FLinesLength = 0;
    FSaving.store(false);
  }

  const int32_t entry = FEntryNumber.load();
  // Numbering starts at 1 with each log object, so an archive left under this name is removed
  // before the first entry.
  if (entry == 1) {
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
  }

  std::string password, keyText;
  {
    std::lock_guard g(FSettingsLock);
    password = FPassword;
    FKeyText = BuildKeyText(FKeyTextStart, FPassword, FKeyTextEnd);
    keyText = FKeyText;
  }
  try {
    // The archive's folder may not exist yet on a fresh account.
    if (const auto folder = std::filesystem::path(fileName).parent_path(); !folder.empty())
      std::filesystem::create_directories(folder);
    const std::string enciphered = BlowfishEncipher(GenerateMD5Key(keyText), text);
    ZipAddEntry(fileName, password, "file" + std::to_string(entry) + ".txt", enciphered);
  } catch (const std::exception& e) {
    // Turning the log off makes later DoWrite calls return at once, so a failing archive is not
    // tried again with each new line.
    Enabled.store(false);
    ReportFailure(e.what());
  }
  ++FEntryNumber;

  try {
    Prune(fileName, GetZipLimit());
  } catch (const std::exception& e) {
    ReportFailure(e.what());
  }
}

// Drops at most the first two listed entries per call and keeps at least one. With a limit of
// 100000, a size of 150000 and a first entry of 30000, 120000 would remain, so the second goes too
// if there are more than two.
void TZippedLog::Prune(const std::string& FileName, int32_t Limit) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(FileName, ec);
  if (ec || size <= static_cast<uintmax_t>(Limit)) return;
  const auto entries = ZipListEntries(FileName);
  if (entries.size() <= 1) return;
  std::vector<int> doomed{0};
  if (size - entries[0].CompressedSize > static_cast<uintmax_t>(Limit) && entries.size() > 2) doomed.push_back(1);
  ZipDeleteEntries(FileName, doomed);
}

void TZippedLog::ReportFailure(const std::string& What) {
  std::lock_guard g(FSettingsLock);
  if (FFailureReported) return;
  FFailureReported = true;
  std::fprintf(stderr, "Feedback log: writing the archive failed, the log is switched off: %s\n", What.c_str());
}

// The count never drops below zero, so an unmatched call changes nothing; a failed exchange
// reloads n with the current count.
void TZippedLog::Unpause() {
  int32_t n = FPauseCount.load();
  while (n > 0 && !FPauseCount.compare_exchange_weak(n, n - 1)) {
  }
}

void TZippedLog::SetZipLimit(int32_t Bytes) {
  if (Bytes > MinimumZipLimit) FZipLimit.store(Bytes);
}

void TZippedLog::SetFileName(const std::string& Value) {
  std::lock_guard g(FSettingsLock);
  FFileName = Value;
}

std::string TZippedLog::GetFileName() const {
  std::lock_guard g(FSettingsLock);
  return FFileName;
}

void TZippedLog::SetPassword(const std::string& Value) {
  std::lock_guard g(FSettingsLock);
  FPassword = Value;
}

std::string TZippedLog::GetPassword() const {
  std::lock_guard g(FSettingsLock);
  return FPassword;
}

void TZippedLog::SetKeyTexts(const std::string& Start, const std::string& End) {
  std::lock_guard g(FSettingsLock);
  FKeyTextStart = Start;
  FKeyTextEnd = End;
}

std::string TZippedLog::GetKeyText() const {
  std::lock_guard g(FSettingsLock);
  return FKeyText;
}

// Start "S", password "abcdefgh" and End "E" give "SfedcbaE"; a password shorter than six
// characters is used whole.
std::string TZippedLog::BuildKeyText(const std::string& Start, const std::string& Password, const std::string& End) {
  std::string reversed = Password.substr(0, 6);
  std::reverse(reversed.begin(), reversed.end());
  return Start + reversed + End;
}

TLogManager::TLogManager() : FLog(std::make_unique<TZippedLog>()) {}

TLogManager& LogManager() {
  static TLogManager manager;
  return manager;
}
