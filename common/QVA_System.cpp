/*
 * Describes the Linux machine and the user's session as text: processor, memory, system version,
 * default browser and whether the user is an administrator. Most answers are read afresh from
 * /proc, /etc or the environment on each call, with nothing cached. GetCpu and GetMemory pick a
 * value by item number and answer with a fixed text when it cannot be found. The browser is found
 * in two steps: the mime associations name a desktop entry, and that entry's Exec line names the
 * program.
 */
#include "QVA_System.h"

#include <grp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

#include "QVA_SysUtils.h"

namespace fs = std::filesystem;

namespace {

// The common answer of GetCpu and GetMemory for an unknown item or a missing value.
const char* const Unavailable = "(unavailable)";

// "name : value" lines of the first processor in /proc/cpuinfo.
std::map<std::string, std::string> FirstCpuInfo() {
  std::map<std::string, std::string> info;
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (Trim(line).empty()) {
      // A blank line ends a processor's block, so reading stops after the first one; blank lines
      // ahead of it are skipped.
      if (!info.empty()) break;
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    info.emplace(Trim(line.substr(0, colon)), Trim(line.substr(colon + 1)));
  }
  return info;
}

bool HasCpuFlag(const std::map<std::string, std::string>& Info, const std::string& Flag) {
  auto it = Info.find("flags");
  if (it == Info.end()) return false;
  // Blanks around both texts make this a whole-word search: "mmx" does not match "mmxext".
  return (" " + it->second + " ").find(" " + Flag + " ") != std::string::npos;
}

// Values of /proc/meminfo in bytes.
std::map<std::string, uint64_t> MemInfo(const char* File = "/proc/meminfo") {
  std::map<std::string, uint64_t> info;
  std::ifstream in(File);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string rest = Trim(line.substr(colon + 1));
    uint64_t value = std::strtoull(rest.c_str(), nullptr, 10);
    if (EndsText(" kB", rest)) value *= 1024;
    info.emplace(line.substr(0, colon), value);
  }
  return info;
}

// The soft limit of the process if one is set, otherwise the usual user space: 2^47 bytes (128
// TiB) for 64-bit programs and 3 GiB for 32-bit ones.
uint64_t AddressSpaceSize() {
  rlimit lim{};
  if (getrlimit(RLIMIT_AS, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY) return lim.rlim_cur;
  return sizeof(void*) == 8 ? (uint64_t(1) << 47) : (uint64_t(3) << 30);
}

std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line))
    if (line.starts_with("PRETTY_NAME=")) {
      // 12 is the length of "PRETTY_NAME=". The value may stand in single or double quotes, which
      // are taken off in pairs.
      std::string v = line.substr(12);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
      return v;
    }
  return {};
}

std::string EnvOr(const char* Name, const std::string& Default) {
  const char* v = std::getenv(Name);
  // A variable that is set but empty counts as unset, as the XDG rules ask for their directories.
  return v && *v ? v : Default;
}

std::vector<std::string> SplitColon(const std::string& S) {
  std::vector<std::string> r;
  size_t start = 0;
  for (size_t p = S.find(':'); ; p = S.find(':', start)) {
    if (p == std::string::npos) {
      if (start < S.size()) r.push_back(S.substr(start));
      break;
    }
    // Empty parts are left out, so "/a::/b" gives two entries.
    if (p > start) r.push_back(S.substr(start, p - start));
    start = p + 1;
  }
  return r;
}

// The desktop entry that opens web pages, from the XDG mime associations.
std::string DefaultBrowserDesktopId() {
  const std::string home = EnvOr("HOME", ".");
  // The order of this list is the order of precedence: the user's configuration, the system's
  // configuration, then the user's and the system's data directories. The first entry found wins.
  std::vector<std::string> lists{EnvOr("XDG_CONFIG_HOME", home + "/.config") + "/mimeapps.list"};
  for (const auto& d : SplitColon(EnvOr("XDG_CONFIG_DIRS", "/etc/xdg"))) lists.push_back(d + "/mimeapps.list");
  lists.push_back(EnvOr("XDG_DATA_HOME", home + "/.local/share") + "/applications/mimeapps.list");
  for (const auto& d : SplitColon(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
    lists.push_back(d + "/applications/mimeapps.list");
  for (const auto& file : lists) {
    std::ifstream in(file);
    std::string line;
    bool defaults = false;
    while (std::getline(in, line)) {
      line = Trim(line);
      if (line.starts_with("[")) {
        // Other groups of the file, such as added associations, may hold the same keys but do not
        // name the default, so their lines are skipped.
        defaults = line == "[Default Applications]";
        continue;
      }
      if (!defaults) continue;
      for (const char* key : {"x-scheme-handler/http=", "text/html="})
        if (line.starts_with(key)) {
          std::string id = line.substr(std::string(key).size());
          // The value can be a list; "a.desktop;b.desktop;" gives "a.desktop".
          if (const auto semi = id.find(';'); semi != std::string::npos) id.resize(semi);
          if (!id.empty()) return id;
        }
    }
  }
  return {};
}

// The program of a desktop entry's Exec line, found on PATH when bare.
std::string DesktopEntryExecutable(const std::string& Id) {
  const std::string home = EnvOr("HOME", ".");
  // The user's own directory comes first, so a private copy of a desktop entry overrides the
  // installed one.
  std::vector<std::string> dirs{EnvOr("XDG_DATA_HOME", home + "/.local/share")};
  for (const auto& d : SplitColon(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))) dirs.push_back(d);
  for (const auto& d : dirs) {
    std::ifstream in(d + "/applications/" + Id);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.starts_with("Exec=")) continue;
      std::string exe = Trim(line.substr(5));
      // Cuts off arguments and field codes: "browser %u" becomes "browser". A result with a slash
      // is returned without checking that the file exists.
      if (const auto blank = exe.find(' '); blank != std::string::npos) exe.resize(blank);
      if (exe.find('/') != std::string::npos) return exe;
      for (const auto& p : SplitColon(EnvOr("PATH", "/usr/bin:/bin")))
        if (::access((p + "/" + exe).c_str(), X_OK) == 0) return p + "/" + exe;
      // The first Exec line found decides: if its program is not on PATH, entries in later
      // directories are not tried.
      return {};
    }
  }
  return {};
}

}  // namespace

// On x86 this blocks the caller for at least 510 ms, and so does item 5 of GetCpu. Elsewhere the
// value comes from /proc/cpuinfo, or is 0 if it is not listed there.
double GetCPUSpeed() {
  using namespace std::chrono;
#if defined(__x86_64__) || defined(__i386__)
  std::this_thread::sleep_for(milliseconds(10));
  const uint64_t start = __rdtsc();
  std::this_thread::sleep_for(milliseconds(500));
  const uint64_t stop = __rdtsc();
  // Ticks divided by the 500000 microseconds slept give MHz: 1,500,000,000 ticks are 3000.0. The
  // 32-bit difference can represent up to about 8589 MHz.
  return static_cast<uint32_t>(stop - start) / 500000.0;
#else
  const auto info = FirstCpuInfo();
  auto it = info.find("cpu MHz");
  return it == info.end() ? 0.0 : std::strtod(it->second.c_str(), nullptr);
#endif
}

std::string GetCpu(int Item) {
  // Each case overwrites this text only if its value was found, so failures need no handling of
  // their own.
  std::string r = Unavailable;
  const auto info = FirstCpuInfo();
  auto value = [&](const char* Key) {
    auto it = info.find(Key);
    if (it != info.end() && !it->second.empty()) r = it->second;
  };
  switch (Item) {
    case 1: value("model name"); break;
    case 2: value("vendor_id"); break;
    case 3:
      if (HasCpuFlag(info, "mmx")) r = "MMX is supported";
      break;
    case 4:
      if (HasCpuFlag(info, "fpu")) r = "Numeric data processor";
      break;
    case 5: r = Format("%f MHz", GetCPUSpeed()); break;
    case 6: r = std::to_string(::sysconf(_SC_NPROCESSORS_ONLN)); break;
    case 7: {
      cpu_set_t set;
      CPU_ZERO(&set);
      if (sched_getaffinity(0, sizeof set, &set) == 0) {
        // One bit for each processor the process may run on, shown in decimal: processors 0 to 3
        // give 15. Processors above 63 do not appear.
        uint64_t mask = 0;
        for (int i = 0; i < 64; ++i)
          if (CPU_ISSET(i, &set)) mask |= uint64_t(1) << i;
        r = std::to_string(mask);
      }
      break;
    }
    case 8: {
      // Packs the model above the low eight bits and the stepping into them: model 158 with
      // stepping 10 is 158 * 256 + 10 = 40458.
      auto model = info.find("model");
      auto stepping = info.find("stepping");
      if (model != info.end() && stepping != info.end())
        r = std::to_string((std::atoi(model->second.c_str()) << 8) | std::atoi(stepping->second.c_str()));
      break;
    }
    default: break;
  }
  return r;
}

std::string GetMemory(int Item) {
  // Rejecting other numbers here means that the default branch below stands for item 7 alone.
  if (Item < 1 || Item > 7) return Unavailable;
  const auto mem = MemInfo();
  auto get = [&](const char* Key) -> uint64_t {
    auto it = mem.find(Key);
    return it == mem.end() ? 0 : it->second;
  };
  const uint64_t total = get("MemTotal");
  const uint64_t avail = get("MemAvailable");
  // Without a total there is nothing sensible to report, and item 1 would divide by zero.
  if (total == 0) return Unavailable;
  switch (Item) {
    // Percentage of memory in use, rounded down: 16000 in total with 4000 available gives 75.
    case 1: return std::to_string((total - avail) * 100 / total);
    case 2: return std::to_string(total);
    case 3: return std::to_string(avail);
    case 4: return std::to_string(total + get("SwapTotal"));
    case 5: return std::to_string(avail + get("SwapFree"));
    case 6: return std::to_string(AddressSpaceSize());
    default: {
      const auto self = MemInfo("/proc/self/status");
      auto it = self.find("VmSize");
      const uint64_t used = it == self.end() ? 0 : it->second;
      const uint64_t size = AddressSpaceSize();
      // Address space still free for this process. The comparison keeps the unsigned subtraction
      // from wrapping around.
      return std::to_string(used < size ? size - used : 0);
    }
  }
}

std::string GetWinVersion() {
  utsname u{};
  if (::uname(&u) != 0) return "Unknown";
  // The distribution's name leads when it is known; otherwise the text starts with the kernel's
  // name and release.
  std::string r = OsReleaseName();
  if (!r.empty()) r += ", ";
  r += std::string(u.sysname) + " " + u.release;
  return r + " (build " + u.version + ")";
}

std::string LongPathName(const std::string& Path) {
  // realpath needs room for PATH_MAX bytes. It resolves links and ".." and fails for a path that
  // does not exist, in which case Path is returned unchanged.
  char buf[PATH_MAX];
  return ::realpath(Path.c_str(), buf) ? std::string(buf) : Path;
}

std::string GetDefaultBrowser() {
  const std::string exe = DesktopEntryExecutable(DefaultBrowserDesktopId());
  if (exe.empty()) return "Error : could not determine the executable";
  const fs::path p(exe);
  // Resolves the folder alone. If the program itself is a symbolic link, its own name is kept and
  // not replaced by that of its target.
  const std::string folder = LongPathName(p.parent_path().string());
  return folder.empty() ? p.filename().string() : folder + "/" + p.filename().string();
}

// True for root and for members of a group that customarily may act as root. Membership does not
// mean that this process already has those rights.
bool GetUserIsAdmin() {
  if (::geteuid() == 0) return true;
  std::vector<gid_t> groups(256);
  // The call fails if the user has more groups than the buffer holds, and the answer is then
  // false.
  const int n = ::getgroups(static_cast<int>(groups.size()), groups.data());
  if (n < 0) return false;
  for (const char* name : {"sudo", "wheel", "admin"}) {
    // The entry lies in storage that the next getgrnam call may overwrite, so it is used up within
    // this round. Groups unknown to the system are skipped.
    const group* g = ::getgrnam(name);
    if (!g) continue;
    for (int i = 0; i < n; ++i)
      if (groups[size_t(i)] == g->gr_gid) return true;
  }
  return false;
}
