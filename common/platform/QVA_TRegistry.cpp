#include "QVA_TRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "QVA_CaughtExceptions.h"
#include "QVA_RegistryWrites.h"
#include "QVA_SysUtils.h"

namespace fs = std::filesystem;

namespace {

struct TRegValue {
  std::string Name;
  TRegDataType Type = rdString;
  std::string Text;
  int32_t Integer = 0;
};

struct TRegKey {
  std::string Path;  // as first written
  std::vector<TRegValue> Values;

  TRegValue* Find(const std::string& Name) {
    for (auto& v : Values)
      if (SameText(v.Name, Name)) return &v;
    return nullptr;
  }
  const TRegValue* Find(const std::string& Name) const { return const_cast<TRegKey*>(this)->Find(Name); }
};

// Keyed by the lower-case path.
using THive = std::map<std::string, TRegKey>;

std::mutex& HiveLock() {
  static std::mutex m;
  return m;
}

std::string Normalize(const std::string& Path) {
  std::string r;
  std::string part;
  auto flush = [&] {
    if (part.empty()) return;
    if (!r.empty()) r += '\\';
    r += part;
    part.clear();
  };
  for (char c : Path) {
    if (c == '\\' || c == '/')
      flush();
    else
      part += c;
  }
  flush();
  return r;
}

std::string Escape(const std::string& S, const char* Special) {
  std::string r;
  for (unsigned char c : S) {
    if (c < 0x20 || c == '%' || std::strchr(Special, c))
      r += Format("%%%02X", c);
    else
      r += char(c);
  }
  return r;
}

std::string Unescape(const std::string& S) {
  std::string r;
  for (size_t i = 0; i < S.size(); ++i) {
    if (S[i] == '%' && i + 2 < S.size()) {
      r += char(std::strtol(S.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      r += S[i];
    }
  }
  return r;
}

std::string HiveFile(TRegRootKey Root) { return (fs::path(RegistryHiveFolder(Root)) / "registry.txt").string(); }

THive ParseHive(const std::string& File) {
  THive hive;
  std::ifstream in(File, std::ios::binary);
  if (!in) return hive;
  std::string line;
  TRegKey* key = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      const std::string path = Normalize(Unescape(line.substr(1, line.size() - 2)));
      key = &hive[LowerCase(path)];
      key->Path = path;
      continue;
    }
    const auto eq = line.find('=');
    if (!key || line.size() < 2 || line[1] != ':' || eq == std::string::npos) continue;
    TRegValue v;
    v.Name = Unescape(line.substr(2, eq - 2));
    const std::string data = Unescape(line.substr(eq + 1));
    if (line[0] == 'i') {
      v.Type = rdInteger;
      v.Integer = StrToIntDef(data, 0);
    } else {
      v.Type = rdString;
      v.Text = data;
    }
    key->Values.push_back(std::move(v));
  }
  return hive;
}

// What a hive's file held when it was last read or written here. Every
// read and write asks for the hive, and a window's placement alone reads and
// writes some values each time a dialog closes: the file is parsed again only
// when it changed on disk (an administrator's edit, another instance of the
// program), and written only when its text changes.
struct TFileStamp {
  bool Exists = false;
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  int64_t ModifiedNs = 0;
  bool operator==(const TFileStamp&) const = default;
};
struct TCachedHive {
  TFileStamp Stamp;
  THive Hive;
  std::string Text;  // as last handed to the writer; empty when read
  // Texts handed to the writer, and the last of them it has finished with.
  // While they differ the memory is ahead of the file, and the file is not
  // read again: it holds an older text of ours.
  uint64_t Queued = 0;
  uint64_t Written = 0;
};

TFileStamp StampOf(const std::string& File) {
  struct stat st {};
  if (::stat(File.c_str(), &st) != 0) return {};
  return TFileStamp{true, st.st_dev, st.st_ino, st.st_size,
                    int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Under HiveLock. It lives as long as the process: the writer still updates
// it while statics are freed at exit.
std::map<std::string, TCachedHive>& HiveCache() {
  static auto* const cache = new std::map<std::string, TCachedHive>;
  return *cache;
}

// Under HiveLock; the reference stays valid until the lock is let go.
const THive& LoadHive(TRegRootKey Root) {
  const std::string file = HiveFile(Root);
  TCachedHive& cached = HiveCache()[file];
  if (cached.Queued != cached.Written) return cached.Hive;
  const TFileStamp stamp = StampOf(file);
  if (!(cached.Stamp == stamp) || !stamp.Exists) {
    cached.Hive = stamp.Exists ? ParseHive(file) : THive();
    cached.Stamp = stamp;
    cached.Text.clear();
  }
  return cached.Hive;
}

// Writing a hive's file, flushing it to disk and renaming it over the old
// one can take a second or more on a busy disk: it is left to this thread,
// so the window that saved its placement never waits for the disk. Only
// the latest text of each file is written; one superseded while waiting is
// never written. What is still pending when the program ends is written on
// its way out. The writer lives as long as the process: a setting may still
// be written while statics are freed.
class THiveWriter {
public:
  static THiveWriter& Instance() {
    static THiveWriter* const writer = new THiveWriter;
    return *writer;
  }
  // Under HiveLock, so the generations of a file reach here in order.
  void Post(const std::string& File, std::string Text, uint64_t Generation) {
    std::lock_guard g(FLock);
    FPending[File] = TSnapshot{std::move(Text), Generation};
    FChanged.notify_all();
  }
  // Writes what is pending in the calling thread, after the write in hand,
  // if any.
  void Flush() {
    while (WriteNext()) {
    }
  }

private:
  struct TSnapshot {
    std::string Text;
    uint64_t Generation = 0;
  };
  THiveWriter() : FOwner(::getpid()) {
    std::thread([this] { Run(); }).detach();
    std::atexit([] { Instance().Flush(); });
  }
  [[noreturn]] void Run() {
    for (;;) {
      {
        std::unique_lock g(FLock);
        FChanged.wait(g, [this] { return !FPending.empty(); });
      }
      while (WriteNext()) {
      }
    }
  }
  bool WriteNext() {
    // One write at a time, taken and finished in order: the thread and a
    // flush (the program's end) would otherwise write the same temporary
    // file at once and could rename an older text over a newer one. A forked
    // child has no writer thread, and a lock the parent's thread held when
    // it forked is never let go in the child.
    std::unique_lock<std::mutex> writing(FWriteLock, std::defer_lock);
    if (::getpid() == FOwner) writing.lock();
    std::string file;
    TSnapshot snapshot;
    {
      std::lock_guard g(FLock);
      if (FPending.empty()) return false;
      file = FPending.begin()->first;
      snapshot = std::move(FPending.begin()->second);
      FPending.erase(FPending.begin());
    }
    bool written = false;
    try {
      WriteFile(file, snapshot.Text);
      written = true;
    } catch (...) {
      // The values stay in memory and go with the next change; the caller
      // that changed them has long gone on.
      LogCaughtException("Saving the settings");
    }
    {
      std::lock_guard g(HiveLock());
      TCachedHive& cached = HiveCache()[file];
      if (cached.Queued == snapshot.Generation) {
        if (written)
          cached.Stamp = StampOf(file);
        else
          cached.Text.clear();
        cached.Written = snapshot.Generation;
      }
    }
    return true;
  }
  // Replaces the file atomically and durably: the text is on disk before the
  // rename, and the rename before the call returns.
  static void WriteFile(const std::string& File, const std::string& Text) {
    const std::string temp = File + ".tmp" + std::to_string(::getpid());
    int fd = -1;
    auto fail = [&](const char* what) {
      const std::string reason = std::strerror(errno);
      if (fd >= 0) ::close(fd);
      ::unlink(temp.c_str());
      throw EJclRegistryError(Format("Unable to %s registry file %s: %s", what, File.c_str(), reason.c_str()));
    };
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("create");
    size_t done = 0;
    while (done < Text.size()) {
      const ssize_t n = ::write(fd, Text.data() + done, Text.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        fail("write");
      }
      done += size_t(n);
    }
    if (::fsync(fd) != 0) fail("write");
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) fail("write");
    if (::rename(temp.c_str(), File.c_str()) != 0) fail("replace");
    const std::string folder = fs::path(File).parent_path().string();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      if (::fsync(dir) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(dir);
        throw EJclRegistryError(
            Format("Unable to flush the folder of registry file %s: %s", File.c_str(), reason.c_str()));
      }
      ::close(dir);
    }
  }

  const pid_t FOwner;
  std::mutex FWriteLock;
  std::mutex FLock;
  std::condition_variable FChanged;
  std::map<std::string, TSnapshot> FPending;
};

// Under HiveLock. What cannot be known without writing (a full disk) is
// told by the writer to the feedback log; a folder that cannot take the file
// is told to the caller at once.
void SaveHive(TRegRootKey Root, const THive& Hive) {
  std::ostringstream out;
  for (const auto& [lower, key] : Hive) {
    out << '[' << Escape(key.Path, "[]") << "]\n";
    for (const auto& v : key.Values) {
      if (v.Type == rdInteger)
        out << "i:" << Escape(v.Name, "=") << '=' << v.Integer << '\n';
      else
        out << "s:" << Escape(v.Name, "=") << '=' << Escape(v.Text, "") << '\n';
    }
  }
  std::string text = out.str();
  const std::string folder = RegistryHiveFolder(Root);
  const std::string file = HiveFile(Root);
  TCachedHive& cached = HiveCache()[file];
  if (cached.Text == text && !text.empty()) {
    if (cached.Queued != cached.Written) return;
    const TFileStamp before = StampOf(file);
    if (before.Exists && before == cached.Stamp) return;
  }
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || ::access(folder.c_str(), W_OK) != 0) {
    const std::string reason = ec ? ec.message() : std::string(std::strerror(errno));
    throw EJclRegistryError(Format("Unable to create registry file %s: %s", file.c_str(), reason.c_str()));
  }
  cached.Hive = Hive;
  cached.Text = text;
  THiveWriter::Instance().Post(file, std::move(text), ++cached.Queued);
}

std::string ParentOf(const std::string& Path) {
  const auto p = Path.rfind('\\');
  return p == std::string::npos ? std::string() : Path.substr(0, p);
}

void EnsureKey(THive& Hive, const std::string& Path) {
  for (std::string p = Path; !p.empty(); p = ParentOf(p)) {
    auto& k = Hive[LowerCase(p)];
    if (k.Path.empty()) k.Path = p;
  }
}

}  // namespace

std::string RegistryHiveFolder(TRegRootKey Root) {
  if (Root == HKEY_LOCAL_MACHINE) {
    const char* dir = std::getenv("KELVO_REGISTRY_MACHINE_DIR");
    return dir && *dir ? dir : "/etc/kelvo";
  }
  if (const char* dir = std::getenv("KELVO_REGISTRY_USER_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return (fs::path(xdg) / "kelvo").string();
  const char* home = std::getenv("HOME");
  return (fs::path(home && *home ? home : ".") / ".config" / "kelvo").string();
}

std::string TRegistry::Resolve(const std::string& Key) const {
  if (!Key.empty() && Key[0] == '\\') return Normalize(Key);
  if (FOpen && !FCurrentPath.empty()) return Normalize(FCurrentPath + "\\" + Key);
  return Normalize(Key);
}

void TRegistry::RequireOpen() const {
  if (!FOpen) throw ERegistryException("No registry key is open");
}

bool TRegistry::OpenKey(const std::string& Key, bool CanCreate) {
  const std::string path = Resolve(Key);
  const std::string lower = LowerCase(path);
  std::lock_guard g(HiveLock());
  const THive& current = LoadHive(RootKey);
  if (const auto it = current.find(lower); path.empty() || it != current.end()) {
    FCurrentPath = path.empty() ? path : it->second.Path;
  } else {
    if (!CanCreate) return false;
    THive hive = current;
    EnsureKey(hive, path);
    SaveHive(RootKey, hive);
    FCurrentPath = hive[lower].Path;
  }
  FOpen = true;
  return true;
}

void TRegistry::CloseKey() {
  FCurrentPath.clear();
  FOpen = false;
}

bool TRegistry::CreateKey(const std::string& Key) {
  const std::string path = Resolve(Key);
  std::lock_guard g(HiveLock());
  THive hive = LoadHive(RootKey);
  if (path.empty() || hive.count(LowerCase(path))) return true;
  EnsureKey(hive, path);
  SaveHive(RootKey, hive);
  return true;
}

bool TRegistry::DeleteKey(const std::string& Key) {
  const std::string lower = LowerCase(Resolve(Key));
  if (lower.empty()) return false;
  std::lock_guard g(HiveLock());
  THive hive = LoadHive(RootKey);
  if (!hive.count(lower)) return false;
  for (auto it = hive.begin(); it != hive.end();) {
    if (it->first == lower || it->first.starts_with(lower + "\\"))
      it = hive.erase(it);
    else
      ++it;
  }
  SaveHive(RootKey, hive);
  return true;
}

bool TRegistry::KeyExists(const std::string& Key) const {
  const std::string lower = LowerCase(Resolve(Key));
  std::lock_guard g(HiveLock());
  return lower.empty() || LoadHive(RootKey).count(lower) > 0;
}

bool TRegistry::ValueExists(const std::string& Name) const { return GetDataType(Name) != rdUnknown; }

TRegDataType TRegistry::GetDataType(const std::string& Name) const {
  if (!FOpen) return rdUnknown;
  std::lock_guard g(HiveLock());
  const THive& hive = LoadHive(RootKey);
  auto it = hive.find(LowerCase(FCurrentPath));
  if (it == hive.end()) return rdUnknown;
  const TRegValue* v = it->second.Find(Name);
  return v ? v->Type : rdUnknown;
}

std::string TRegistry::ReadString(const std::string& Name) const {
  RequireOpen();
  std::lock_guard g(HiveLock());
  const THive& hive = LoadHive(RootKey);
  auto it = hive.find(LowerCase(FCurrentPath));
  if (it == hive.end()) return {};
  const TRegValue* v = it->second.Find(Name);
  if (!v) return {};
  if (v->Type != rdString) throw ERegistryException("Invalid data type for '" + Name + "'");
  return v->Text;
}

int32_t TRegistry::ReadInteger(const std::string& Name) const {
  RequireOpen();
  std::lock_guard g(HiveLock());
  const THive& hive = LoadHive(RootKey);
  auto it = hive.find(LowerCase(FCurrentPath));
  const TRegValue* v = it == hive.end() ? nullptr : it->second.Find(Name);
  if (!v || v->Type != rdInteger) throw ERegistryException("Invalid data type for '" + Name + "'");
  return v->Integer;
}

namespace {
void WriteValue(TRegRootKey Root, const std::string& Path, const TRegValue& Value) {
  std::lock_guard g(HiveLock());
  THive hive = LoadHive(Root);
  EnsureKey(hive, Path);
  TRegKey& key = hive[LowerCase(Path)];
  if (TRegValue* v = key.Find(Value.Name)) {
    if (v->Type == Value.Type && (Value.Type == rdInteger ? v->Integer == Value.Integer : v->Text == Value.Text))
      return;
    v->Type = Value.Type;
    v->Text = Value.Text;
    v->Integer = Value.Integer;
  } else {
    key.Values.push_back(Value);
  }
  SaveHive(Root, hive);
}
}  // namespace

void TRegistry::WriteString(const std::string& Name, const std::string& Value) {
  RequireOpen();
  WriteValue(RootKey, FCurrentPath, TRegValue{Name, rdString, Value, 0});
}

void TRegistry::WriteInteger(const std::string& Name, int32_t Value) {
  RequireOpen();
  WriteValue(RootKey, FCurrentPath, TRegValue{Name, rdInteger, {}, Value});
}

bool TRegistry::DeleteValue(const std::string& Name) {
  RequireOpen();
  std::lock_guard g(HiveLock());
  THive hive = LoadHive(RootKey);
  auto it = hive.find(LowerCase(FCurrentPath));
  if (it == hive.end()) return false;
  auto& values = it->second.Values;
  for (auto v = values.begin(); v != values.end(); ++v)
    if (SameText(v->Name, Name)) {
      values.erase(v);
      SaveHive(RootKey, hive);
      return true;
    }
  return false;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  std::vector<std::string> names;
  if (!FOpen) return names;
  std::lock_guard g(HiveLock());
  const THive& hive = LoadHive(RootKey);
  auto it = hive.find(LowerCase(FCurrentPath));
  if (it != hive.end())
    for (const auto& v : it->second.Values) names.push_back(v.Name);
  return names;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
  std::vector<std::string> names;
  if (!FOpen) return names;
  const std::string prefix = FCurrentPath.empty() ? std::string() : LowerCase(FCurrentPath) + "\\";
  std::lock_guard g(HiveLock());
  for (const auto& [lower, key] : LoadHive(RootKey)) {
    if (!lower.starts_with(prefix) || lower.size() == prefix.size()) continue;
    const std::string rest = key.Path.substr(prefix.size());
    if (rest.find('\\') == std::string::npos) names.push_back(rest);
  }
  return names;
}

void FlushRegistryWrites() { THiveWriter::Instance().Flush(); }
