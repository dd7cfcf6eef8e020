// Every test program holds this file. CTest runs several tests of a program
// in one process, so its own time bound covers the whole batch; this keeps
// each test to its own bound inside the process. KELVO_TEST_BOUND gives the
// bound in seconds (unset or 0: no bound, as when a developer runs a program
// by hand). A test that runs past it is named and the process ends failed,
// so a hung test never waits for the batch's bound.
//
// KELVO_TEST_RECORD names a file the program appends a line to as each
// test starts and ends ("start <test>", "end <test> passed|failed"). The
// batch runner (cmake/kelvo-run-batch.sh) reads it after the process ended,
// however it ended, to tell which tests finished, which one the process
// died in and which never ran.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

class TTestTimeBound : public ::testing::EmptyTestEventListener {
 public:
  explicit TTestTimeBound(std::chrono::seconds Bound) : bound(Bound), watcher([this] { Watch(); }) {}
  ~TTestTimeBound() override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      ending = true;
    }
    changed.notify_all();
    watcher.join();
  }

  void OnTestStart(const ::testing::TestInfo& Info) override {
    std::lock_guard<std::mutex> lock(mutex);
    test = std::string(Info.test_suite_name()) + "." + Info.name();
    deadline = std::chrono::steady_clock::now() + bound;
    running = true;
    changed.notify_all();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    std::lock_guard<std::mutex> lock(mutex);
    running = false;
    changed.notify_all();
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!ending) {
      if (!running) {
        changed.wait(lock);
        continue;
      }
      const auto until = deadline;
      if (changed.wait_until(lock, until) == std::cv_status::timeout && running && deadline == until) {
        std::fprintf(stderr, "\n%s ran past its bound of %lld s and was stopped.\n", test.c_str(),
                     static_cast<long long>(bound.count()));
        std::fflush(stderr);
        std::_Exit(124);
      }
    }
  }

  const std::chrono::seconds bound;
  std::mutex mutex;
  std::condition_variable changed;
  std::string test;
  std::chrono::steady_clock::time_point deadline{};
  bool running = false;
  bool ending = false;
  std::thread watcher;
};

// Each line is written whole with one write() on a file opened for
// appending, so nothing of it is lost when the process dies right after.
class TTestRecord : public ::testing::EmptyTestEventListener {
 public:
  explicit TTestRecord(int File) : file(File) {}
  ~TTestRecord() override { ::close(file); }
  void OnTestStart(const ::testing::TestInfo& Info) override { Write("start " + Name(Info) + "\n"); }
  void OnTestEnd(const ::testing::TestInfo& Info) override {
    Write("end " + Name(Info) + (Info.result()->Failed() ? " failed\n" : " passed\n"));
  }

 private:
  static std::string Name(const ::testing::TestInfo& Info) {
    return std::string(Info.test_suite_name()) + "." + Info.name();
  }
  void Write(const std::string& Line) {
    if (::write(file, Line.data(), Line.size()) != static_cast<ssize_t>(Line.size()))
      std::fprintf(stderr, "The test record could not be written.\n");
  }
  const int file;
};

const bool installed = [] {
  if (const char* record = std::getenv("KELVO_TEST_RECORD"); record && *record) {
    const int file = ::open(record, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (file >= 0)
      ::testing::UnitTest::GetInstance()->listeners().Append(new TTestRecord(file));
    else
      std::fprintf(stderr, "The test record %s could not be opened.\n", record);
  }
  const char* text = std::getenv("KELVO_TEST_BOUND");
  const long seconds = text ? std::strtol(text, nullptr, 10) : 0;
  if (seconds > 0)
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTestTimeBound(std::chrono::seconds(seconds)));
  return true;
}();

}  // namespace
