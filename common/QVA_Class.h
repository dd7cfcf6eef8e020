// The metaclass facility: class references with a name, a parent, virtual
// constructors and InheritsFrom. Every registry and factory of the program
// uses it, so classes can be looked up, compared and created by reference.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <typeindex>
#include <type_traits>
#include <utility>
#include <vector>

class TObject;
class TMetaClass;

// A class reference, as the rest of the program passes them around.
using TClass = const TMetaClass*;

class TMetaClass {
public:
  TMetaClass(std::string name, TClass parent) : FName(std::move(name)), FParent(parent) {}
  TMetaClass(const TMetaClass&) = delete;
  TMetaClass& operator=(const TMetaClass&) = delete;

  const std::string& ClassName() const { return FName; }
  TClass ClassParent() const { return FParent; }
  // True when this class is Other or descends from it.
  bool InheritsFrom(TClass Other) const;

  // The virtual constructor with no arguments; nullptr when the class has none
  // (abstract, or not default-constructible).
  bool CanCreate() const { return static_cast<bool>(FDefaultFactory); }
  TObject* Create() const;

  // Virtual constructors with arguments: a class registers one per signature
  // (QVA_CONSTRUCTOR), and callers ask for the signature they hold.
  template <class Base, class... Args>
  void RegisterConstructor(std::function<Base*(Args...)> fn) const {
    FFactories.emplace_back(std::type_index(typeid(std::function<Base*(Args...)>)), std::move(fn));
  }
  template <class Base, class... Args>
  Base* CreateWith(Args... args) const;

  template <class T>
  static TMetaClass* Make(const char* name, TClass parent) {
    auto* mc = new TMetaClass(name, parent);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
      mc->FDefaultFactory = [] { return static_cast<TObject*>(new T()); };
    return mc;
  }

private:
  std::string FName;
  TClass FParent;
  std::function<TObject*()> FDefaultFactory;
  mutable std::vector<std::pair<std::type_index, std::any>> FFactories;
};

// The class a virtual constructor (or a factory routine such as NewFlash) is
// making, while it makes it. A base constructor only sees its own class; the
// few that must decide by the final class (the workspace a new model object
// joins) take it from here. It is taken once, by the first base constructor
// that asks, so the parts that constructor goes on to make do not see it.
class TConstructionScope {
public:
  explicit TConstructionScope(TClass Making);
  ~TConstructionScope();
  TConstructionScope(const TConstructionScope&) = delete;
  TConstructionScope& operator=(const TConstructionScope&) = delete;

  // The class being made when it is Base or descends from it; nullptr
  // otherwise. Taking it clears it.
  static TClass Take(TClass Base);

private:
  TClass FPrevious;
};

// Root of every class that takes part in the metaclass facility.
class TObject {
public:
  virtual ~TObject() = default;
  static TClass StaticClass();
  virtual TClass ClassType() const { return StaticClass(); }
  const std::string& ClassName() const { return ClassType()->ClassName(); }
  bool InheritsFrom(TClass c) const { return ClassType()->InheritsFrom(c); }
};

// Declares the metaclass members of a class; put it first in the class body.
#define QVA_CLASS(Name, Parent)                                                          \
public:                                                                                   \
  static TClass StaticClass() {                                                           \
    static const TMetaClass* const mc = TMetaClass::Make<Name>(#Name, Parent::StaticClass()); \
    return mc;                                                                            \
  }                                                                                       \
  TClass ClassType() const override { return StaticClass(); }                            \
                                                                                          \
private:

// Registers a constructor with arguments as a virtual constructor of Name,
// creatable through a class reference of any ancestor Base. Use at namespace
// scope in the class's source file.
#define QVA_CONSTRUCTOR_JOIN2(a, b) a##b
#define QVA_CONSTRUCTOR_JOIN(a, b) QVA_CONSTRUCTOR_JOIN2(a, b)
#define QVA_CONSTRUCTOR(Name, Base, ...)                                                     \
  static const bool QVA_CONSTRUCTOR_JOIN(qvaCtor_, __COUNTER__) = [] {                          \
    Name::StaticClass()->RegisterConstructor<Base, __VA_ARGS__>(                            \
        std::function<Base*(__VA_ARGS__)>([](auto... a) -> Base* { return new Name(a...); })); \
    return true;                                                                             \
  }()

// Global class registry, for creating objects from a class name (framework XML).
void RegisterClass(TClass c);
TClass FindClass(const std::string& name);  // nullptr when unknown; letter case ignored

// Registers a class at start-up; use at namespace scope in the class's source file.
#define QVA_REGISTER_CLASS(Name) \
  static const bool QVA_CONSTRUCTOR_JOIN(qvaReg_, __COUNTER__) = (RegisterClass(Name::StaticClass()), true)

// is / as through class references.
template <class T>
T* QVAAs(TObject* o) { return dynamic_cast<T*>(o); }
template <class T>
bool QVAIs(const TObject* o) { return dynamic_cast<const T*>(o) != nullptr; }

template <class Base, class... Args>
Base* TMetaClass::CreateWith(Args... args) const {
  const std::type_index key(typeid(std::function<Base*(Args...)>));
  for (auto& [k, f] : FFactories)
    if (k == key) {
      TConstructionScope making(this);
      return std::any_cast<const std::function<Base*(Args...)>&>(f)(args...);
    }
  if constexpr (sizeof...(Args) == 0) return dynamic_cast<Base*>(Create());
  return nullptr;
}
