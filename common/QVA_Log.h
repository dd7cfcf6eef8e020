// The feedback log: what a support engineer needs to follow a user's work
// with the server. Lines gather in memory and, each time the buffer passes
// WriteThreshold characters, go as one enciphered entry "file<N>.txt" into a
// password-protected zip archive that is pruned to about ZipLimit bytes.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QVA_TBaseObject.h"

// Defaults of the log's secrets. The application gives the log its settings
// at start; these are only what it uses when nothing else is configured.
inline constexpr const char* DefaultFeedbackLogPassword = "Kelvo-Feedback-3";
inline constexpr const char* DefaultFeedbackLogKeyTextStart = "Kv3";
inline constexpr const char* DefaultFeedbackLogKeyTextEnd = "fB9";
// Replaces the password wherever it appears in a logged line.
inline constexpr const char* FeedbackLogPasswordMask = "********";

class TZippedLog : public TBASEObject {
  QVA_CLASS(TZippedLog, TBASEObject)
public:
  TZippedLog();
  ~TZippedLog() override;

  // Safe from any thread; never blocks for long: a line that cannot get the
  // log within 1000 yields is dropped. Writers test GetActive first.
  void Add(const std::string& Line);
  // Writes the buffered lines as the next entry of the archive.
  void Write();

  bool GetActive() const { return Enabled.load() && FPauseCount.load() == 0; }
  void Pause() { ++FPauseCount; }
  void Unpause();
  int32_t GetPauseCount() const { return FPauseCount.load(); }

  // Only a limit above 100000 bytes is taken.
  void SetZipLimit(int32_t Bytes);
  int32_t GetZipLimit() const { return FZipLimit.load(); }
  int32_t GetEntryNumber() const { return FEntryNumber.load(); }

  void SetFileName(const std::string& Value);
  std::string GetFileName() const;
  void SetPassword(const std::string& Value);
  std::string GetPassword() const;
  // The two fixed texts around the reversed password in the cipher key.
  void SetKeyTexts(const std::string& Start, const std::string& End);
  // The key text of the last write (empty before the first).
  std::string GetKeyText() const;

  // Start, then the first six characters of Password in reverse order, then End.
  static std::string BuildKeyText(const std::string& Start, const std::string& Password, const std::string& End);

  std::atomic<bool> Enabled{false};
  int32_t WriteThreshold = 100000;

private:
  bool TakeBusy(bool Bounded);
  void ReleaseBusy() { FBusy.clear(std::memory_order_release); }
  void AppendPending();
  void DoWrite(bool HoldsBusy);
  void Prune(const std::string& FileName, int32_t Limit);
  void ReportFailure(const std::string& What);

  std::vector<std::string> FLines;
  std::vector<std::string> FPendingLines;
  size_t FLinesLength = 0;  // characters of FLines with a line break after each
  std::atomic_flag FBusy = ATOMIC_FLAG_INIT;
  std::atomic<bool> FWriting{false};
  std::atomic<bool> FSaving{false};
  std::atomic<int32_t> FPauseCount{0};
  std::atomic<int32_t> FZipLimit{100000};
  std::atomic<int32_t> FEntryNumber{1};
  bool FFailureReported = false;

  mutable std::mutex FSettingsLock;
  std::string FFileName;
  std::string FPassword = DefaultFeedbackLogPassword;
  std::string FKeyTextStart = DefaultFeedbackLogKeyTextStart;
  std::string FKeyTextEnd = DefaultFeedbackLogKeyTextEnd;
  std::string FKeyText;
};

class TLogManager : public TBASEObject {
  QVA_CLASS(TLogManager, TBASEObject)
public:
  TLogManager();
  TZippedLog& GetLog() { return *FLog; }

private:
  std::unique_ptr<TZippedLog> FLog;
};

// The one log manager of the program.
TLogManager& LogManager();
