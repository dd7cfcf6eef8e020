#include "QVA_Class.h"

#include <mutex>

#include "QVA_SysUtils.h"

bool TMetaClass::InheritsFrom(TClass Other) const {
  for (TClass c = this; c; c = c->FParent)
    if (c == Other) return true;
  return false;
}

TObject* TMetaClass::Create() const {
  if (!FDefaultFactory) return nullptr;
  TConstructionScope making(this);
  return FDefaultFactory();
}

namespace {
thread_local TClass gMaking = nullptr;
}  // namespace

TConstructionScope::TConstructionScope(TClass Making) : FPrevious(gMaking) { gMaking = Making; }

TConstructionScope::~TConstructionScope() { gMaking = FPrevious; }

TClass TConstructionScope::Take(TClass Base) {
  TClass c = gMaking;
  if (!c || !c->InheritsFrom(Base)) return nullptr;
  gMaking = nullptr;
  return c;
}

TClass TObject::StaticClass() {
  static const TMetaClass mc("TObject", nullptr);
  return &mc;
}

namespace {
struct ClassRegistry {
  std::mutex lock;
  std::vector<TClass> classes;
};
ClassRegistry& Registry() {
  static ClassRegistry r;
  return r;
}
}  // namespace

void RegisterClass(TClass c) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  for (TClass k : r.classes)
    if (k == c) return;
  r.classes.push_back(c);
}

TClass FindClass(const std::string& name) {
  auto& r = Registry();
  std::lock_guard g(r.lock);
  for (TClass k : r.classes)
    if (SameText(k->ClassName(), name)) return k;
  return nullptr;
}
