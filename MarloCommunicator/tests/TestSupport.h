// Small helpers shared by the server-client tests.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "QVA_MainThread.h"

namespace marlosim {
std::string CertDir();
}

// A fresh folder under the system's temporary folder, unique to this process.
inline std::filesystem::path TestTempDir(const std::string& Name) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("kelvo-marlo-" + Name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The simulator's test certificates, made by the build. Asked of the
// simulator's library so that no test object carries the build folder's path
// (it would miss the compiler cache in every other tree).
inline std::string MarloTestCertDir() { return marlosim::CertDir(); }

// Runs the main thread's queue until Done or the time is up; Done may read
// the simulator's state, which wakes nobody, so it is looked at every 5 ms too.
inline bool PumpUntil(const std::function<bool()>& Done, int Milliseconds = 5000) {
  return TMainThread::Instance().ProcessMessagesUntil(Done, std::chrono::milliseconds(Milliseconds),
                                                      std::chrono::milliseconds(5));
}
