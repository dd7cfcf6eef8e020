// What the program does with an exception it caught and went on from: the
// feedback log's text, and what reached the program's error path.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "QVA_Cipher.h"
#include "QVA_ExceptionTracer.h"
#include "QVA_Log.h"
#include "QVA_ZipArchive.h"

// Points the program's feedback log at an archive of its own while it lives
// and reads back what was logged.
class TFeedbackLogCapture {
public:
  explicit TFeedbackLogCapture(const std::filesystem::path& Folder) : FArchive((Folder / "feedback.zip").string()) {
    std::filesystem::create_directories(Folder);
    TZippedLog& log = LogManager().GetLog();
    FOldFileName = log.GetFileName();
    FOldPassword = log.GetPassword();
    log.SetFileName(FArchive);
    log.SetPassword(Password);
    log.SetKeyTexts(KeyStart, KeyEnd);
    log.Enabled = true;
  }
  ~TFeedbackLogCapture() {
    TZippedLog& log = LogManager().GetLog();
    log.Write();
    log.Enabled = false;
    log.SetFileName(FOldFileName);
    log.SetPassword(FOldPassword);
    log.SetKeyTexts(DefaultFeedbackLogKeyTextStart, DefaultFeedbackLogKeyTextEnd);
  }
  TFeedbackLogCapture(const TFeedbackLogCapture&) = delete;
  TFeedbackLogCapture& operator=(const TFeedbackLogCapture&) = delete;

  // Everything logged since the capture began.
  std::string Text() {
    LogManager().GetLog().Write();
    const auto key = GenerateMD5Key(TZippedLog::BuildKeyText(KeyStart, Password, KeyEnd));
    for (const TZipEntryInfo& e : ZipListEntries(FArchive))
      if (FRead.insert(e.Name).second) FText += BlowfishDecipher(key, ZipReadEntry(FArchive, Password, e.Name));
    return FText;
  }
  bool Holds(const std::string& Part) { return Text().find(Part) != std::string::npos; }

private:
  static constexpr const char* Password = "capture-secret";
  static constexpr const char* KeyStart = "Cap";
  static constexpr const char* KeyEnd = "Tur";
  std::string FArchive;
  std::string FOldFileName;
  std::string FOldPassword;
  std::string FText;
  std::set<std::string> FRead;
};

// Records what reaches the program's error path (class name and message)
// while it lives, instead of the filters registered for every exception.
class TErrorPathRecorder : public IExcMagicFilter {
public:
  TErrorPathRecorder() { ExceptionTracer().RegisterFilter(nullptr, this); }
  ~TErrorPathRecorder() override { ExceptionTracer().UnregisterFilter(this); }
  TErrorPathRecorder(const TErrorPathRecorder&) = delete;
  TErrorPathRecorder& operator=(const TErrorPathRecorder&) = delete;

  void ExceptionMessage(const TExceptionInfo& Info, std::string& Buffer, size_t, TStringList&) override {
    Buffer = Info.ClassName + ": " + Info.Message;
  }
  void LogException(const TExceptionInfo&, const std::string&) override {}
  void ShowException(const TExceptionInfo&, const std::string& Message, const std::string&, const std::string&,
                     const std::string&, const std::string&) override {
    Reported.push_back(Message);
  }

  std::vector<std::string> Reported;
};
