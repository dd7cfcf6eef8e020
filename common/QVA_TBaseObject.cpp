#include "QVA_TBaseObject.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "APIDlgs.h"
#include "QVA_SysUtils.h"

// ---------------------------------------------------------------------------
// Debugger detection

namespace {
std::atomic<int> gDebuggerOverride{-1};

bool ReadTracerFromKernel() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line)) {
    if (line.rfind("TracerPid:", 0) == 0) return StrToIntDef(Trim(line.substr(10)), 0) != 0;
  }
  return false;
}
}  // namespace

bool DebuggerAttached() {
  const int o = gDebuggerOverride.load();
  if (o >= 0) return o != 0;
  // Every construction asks; reading the kernel's status file that often
  // would dominate object creation, so the answer is kept for a moment.
  using Clock = std::chrono::steady_clock;
  static std::mutex lock;
  static Clock::time_point next{};
  static bool attached = false;
  std::lock_guard g(lock);
  const auto now = Clock::now();
  if (now >= next) {
    attached = ReadTracerFromKernel();
    next = now + std::chrono::milliseconds(250);
  }
  return attached;
}

void SetDebuggerAttachedOverride(int Value) { gDebuggerOverride.store(Value < 0 ? -1 : (Value ? 1 : 0)); }

// ---------------------------------------------------------------------------
// Instance counting
//
// A base constructor cannot see the class being constructed, nor a base
// destructor the class being destroyed. So a new object waits in Pending
// until the counts are read; by then it is fully built and names its class.
// It is counted under that class and remembered, so its destruction takes
// the same class off again. An object created and freed between two reads
// leaves every count as it was, as it should.

namespace {
std::atomic<bool> gCountingFinalized{false};
std::atomic<bool> gTracking{false};  // some object was ever tracked

struct TCountState {
  TCountState() { (void)DialogService(); }  // the presenter must outlive our finalization
  ~TCountState() {
    FinalizeInstanceCounting();
    // Objects of other modules' finalizations may still be freed after this.
    gCountingFinalized.store(true);
  }
  std::recursive_mutex Lock;
  std::vector<TClass> Classes;
  TStringList Lines;
  std::unordered_set<const TBASEObject*> Pending;
  std::unordered_map<const TBASEObject*, TClass> Counted;
};

TCountState& State() {
  static TCountState s;
  return s;
}

int IndexOfClass(TCountState& s, TClass c) {
  for (size_t i = 0; i < s.Classes.size(); ++i)
    if (s.Classes[i] == c) return static_cast<int>(i);
  return -1;
}

std::string CountLine(TClass c, int Count) { return c->ClassName() + "=" + IntToStr(Count); }

void ResolvePending(TCountState& s) {
  for (const TBASEObject* o : s.Pending) {
    TClass c = o->ClassType();
    IncrementClassCount(c);
    s.Counted.emplace(o, c);
  }
  s.Pending.clear();
}

void ObjectCreated(const TBASEObject* o) {
  if (gCountingFinalized.load()) return;
  auto& s = State();
  std::lock_guard g(s.Lock);
  s.Pending.insert(o);
  gTracking.store(true);
}

// Runs for every object once anything was tracked: a tracked object must
// leave the lists even if the debugger went away meanwhile, or a later read
// of the counts would ask a freed object for its class.
void ObjectDestroyed(const TBASEObject* o) {
  if (gCountingFinalized.load()) return;
  auto& s = State();
  std::lock_guard g(s.Lock);
  if (s.Pending.erase(o)) return;
  const auto it = s.Counted.find(o);
  if (it == s.Counted.end()) return;  // born while no debugger was attached
  const TClass c = it->second;
  s.Counted.erase(it);
  if (DebuggerAttached()) DecrementClassCount(c);
}
}  // namespace

void IncrementClassCount(TClass Class) {
  auto& s = State();
  std::lock_guard g(s.Lock);
  const int i = IndexOfClass(s, Class);
  if (i < 0) {
    s.Classes.push_back(Class);
    s.Lines.Add(CountLine(Class, 1));
  } else {
    s.Lines.Put(i, CountLine(Class, GetExistingValue(i) + 1));
  }
}

void DecrementClassCount(TClass Class) {
  auto& s = State();
  std::lock_guard g(s.Lock);
  const int i = IndexOfClass(s, Class);
  if (i < 0) {
    // More frees than counted creations: keep the class visible in the report.
    s.Classes.push_back(Class);
    s.Lines.Add(CountLine(Class, -1));
  } else {
    s.Lines.Put(i, CountLine(Class, GetExistingValue(i) - 1));
  }
}

int GetExistingValue(int Index) {
  auto& s = State();
  std::lock_guard g(s.Lock);
  const std::string& line = s.Lines.Get(Index);
  const int p = Pos("=", line);
  return StrToIntDef(Copy(line, p + 1, 10), 0);
}

int GetObjectCount() {
  auto& s = State();
  std::lock_guard g(s.Lock);
  ResolvePending(s);
  int total = 0;
  for (int i = 0; i < s.Lines.Count(); ++i) total += GetExistingValue(i);
  return total;
}

TStringList ClassCountLines() {
  auto& s = State();
  std::lock_guard g(s.Lock);
  ResolvePending(s);
  return s.Lines;
}

void DisplayUnfreedObjects() {
  TStringList unfreed;
  {
    auto& s = State();
    std::lock_guard g(s.Lock);
    ResolvePending(s);
    for (int i = 0; i < s.Lines.Count(); ++i)
      if (Pos("=0", s.Lines[i]) == 0) unfreed.Add(s.Lines[i]);
  }
  if (unfreed.Count() == 0) return;
  for (int i = 0; i < unfreed.Count(); ++i) std::fprintf(stderr, "Unfreed: %s\n", unfreed[i].c_str());
  QuickShow("QVA Debug", "Unfreed Objects. Check Debug Output", {mbOK});
}

void FinalizeInstanceCounting() {
  if (DebuggerAttached() && GetObjectCount() != 0) DisplayUnfreedObjects();
}

// ---------------------------------------------------------------------------
// TBASEObject

TBASEObject::TBASEObject() {
  if (DebuggerAttached()) ObjectCreated(this);
}

TBASEObject::~TBASEObject() {
  if (gTracking.load()) ObjectDestroyed(this);
}

void TBASEObject::BeginUpdate() { ++FUpdateCount; }

void TBASEObject::EndUpdate() {
  if (FUpdateCount-- == 1) Changed();
}

void TBASEObject::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TCustomObjectManager

TCustomObjectManager::TCustomObjectManager() = default;

TCustomObjectManager::~TCustomObjectManager() { TCustomObjectManager::Clear(); }

int TCustomObjectManager::AddObject(TObject* Object) {
  FList.push_back(Object);
  return static_cast<int>(FList.size()) - 1;
}

int TCustomObjectManager::GetCount() const { return static_cast<int>(FList.size()); }

void TCustomObjectManager::LoadObjects() {}

void TCustomObjectManager::Clear() {
  if (OwnsObjects) {
    // An object's destructor may look at the list; it sees the entries that
    // are still alive.
    for (size_t i = 0; i < FList.size(); ++i) {
      TObject* o = FList[i];
      FList[i] = nullptr;
      delete o;
    }
  }
  FList.clear();
}

void TCustomObjectManager::RemoveLastObject() {
  if (GetCount() > 0) RemoveObject(FList.back());
}

void TCustomObjectManager::RemoveObject(TObject* Object) {
  for (auto it = FList.begin(); it != FList.end(); ++it) {
    if (*it == Object) {
      FList.erase(it);
      if (OwnsObjects) delete Object;
      return;
    }
  }
}

int TCustomObjectManager::IndexOfObject(const TObject* Object) const {
  for (size_t i = 0; i < FList.size(); ++i)
    if (FList[i] == Object) return static_cast<int>(i);
  return -1;
}

TObject* TCustomObjectManager::GetObjectAt(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(FList.size()))
    throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FList[static_cast<size_t>(Index)];
}

void TCustomObjectManager::RaiseInvalidItemCast(const TObject* /*Object*/) {
  throw EInvalidCast("Invalid class typecast");
}
