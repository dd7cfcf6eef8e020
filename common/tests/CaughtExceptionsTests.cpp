// What the program does with a failure it catches and goes on from: the
// feedback log always hears of it; the error path only where asked, and
// never of an abort.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CaughtExceptionTestSupport.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Exception.h"
#include "QVA_MainThread.h"
#include "RegistryTestFolders.h"

namespace {

// Puts both outlets under watch: Log for what is written, Errors for what would be shown. Errors
// is a plain member, so it listens before SetUp begins and still does while TearDown runs.
class CaughtExceptions : public TRegistryTestFolders {
protected:
  void SetUp() override {
    TRegistryTestFolders::SetUp();
    Log.emplace(TempPath("log"));
  }
  void TearDown() override {
    // Runs reports still queued by a test while Errors is there to take them, so none is left over
    // for the next test.
    TMainThread::Instance().ProcessMessages();
    // The capture's destructor writes pending text to its archive and gives the log its former
    // settings, so it goes before the base fixture is torn down.
    Log.reset();
    TRegistryTestFolders::TearDown();
  }
  // Optional because TempPath is asked for only once the base SetUp has run.
  std::optional<TFeedbackLogCapture> Log;
  TErrorPathRecorder Errors;
};

// Calls Handle from inside the catch block, where the exception is still the current one; a
// handler that receives only Where has to find it there.
template <class E>
void Raise(const E& Error, void (*Handle)(const std::string&), const std::string& Where) {
  try {
    throw Error;
  } catch (...) {
    Handle(Where);
  }
}

void ReportLater(const std::string& Where) { ReportCaughtExceptionLater(Where); }

}  // namespace

TEST_F(CaughtExceptions, GoingOnWritesWhereWhatAndWhyToTheLogOnly) {
  Raise(EConvertError("'x' is not a valid integer"), LogCaughtException, "Reading the column widths");
  Raise(std::runtime_error("socket closed"), LogCaughtException, "Stopping project HOME");
  // An int has no message, so the expected log line ends right after the type name.
  Raise(42, LogCaughtException, "Counting");
  const std::string text = Log->Text();
  EXPECT_NE(text.find("Reading the column widths: EConvertError: 'x' is not a valid integer\r\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Stopping project HOME: std::runtime_error: socket closed\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Counting: int\r\n"), std::string::npos) << text;
  // A report wrongly put off would reach Errors only here, so the emptiness check must come after
  // it.
  TMainThread::Instance().ProcessMessages();
  EXPECT_TRUE(Errors.Reported.empty());
}

TEST_F(CaughtExceptions, TellingTheUserGoesThroughTheErrorPathAtOnceOrOnceTheWorkInHandIsDone) {
  Raise(Exception("Project is locked"), ReportCaughtException, "Renaming project HOME");
  EXPECT_EQ(Errors.Reported, (std::vector<std::string>{"Exception: Project is locked"}));

  Raise(Exception("Invalid Expression"), ReportLater, "Freeing a room");
  // Still one: the second report waits in the queue until ProcessMessages runs.
  EXPECT_EQ(Errors.Reported.size(), 1u);
  TMainThread::Instance().ProcessMessages();
  EXPECT_EQ(Errors.Reported.back(), "Exception: Invalid Expression");

  // An abort is logged but never shown.
  Raise(EAbort("cancelled"), ReportCaughtException, "Copying project HOME");
  Raise(EAbort("cancelled"), ReportLater, "Copying project HOME");
  TMainThread::Instance().ProcessMessages();
  EXPECT_EQ(Errors.Reported.size(), 2u);

  const std::string text = Log->Text();
  for (const char* line : {"Renaming project HOME: Exception: Project is locked",
                           "Freeing a room: Exception: Invalid Expression", "Copying project HOME: EAbort: cancelled"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}
