// The process's resident memory as the kernel counts it, for benchmarks that
// show how far a piece of work makes it rise.
#pragma once

#include <cstring>
#include <fstream>
#include <string>

// A "VmRSS:"-style field of /proc/self/status, in kB; -1 when absent.
inline long StatusKb(const char* Field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(Field, 0) == 0) return std::stol(line.substr(std::strlen(Field)));
  return -1;
}

// The peak ("VmHWM:") counts afresh from what the process holds now.
inline void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }
