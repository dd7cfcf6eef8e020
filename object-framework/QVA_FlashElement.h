// Managed objects and elements: the life cycle, the change and destroy
// notification and the element hooks every model item of the framework
// (objects, attributes, collections, enumerated values) is built on.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "QVA_Exception.h"
#include "QVA_TBaseObject.h"

class TFlashElementStatePublisher;
class TGuiController;

enum TManagedObjectState : uint8_t { fosConstructing = 0, fosLive = 1, fosDestroying = 2 };

QVA_DECLARE_EXCEPTION(EFlashError, Exception);
QVA_DECLARE_EXCEPTION(EFlashExpressionError, EFlashError);

// C++ renders the construction hooks as follows: each class builds its parts
// in its constructor (what InternalCreate does elsewhere), and frees them in
// its destructor (InternalDestroy). A base destructor cannot reach the
// overrides of a class that is already gone, so every destructor of a class
// with destroy notices of its own starts with BeforeDestruction(): the first
// (most derived) destructor runs the notices while the whole object is still
// there; the others find them done.
//
// CreateComplete runs only through AfterConstruction, which a constructor
// cannot call for its derived classes; objects that register themselves
// somewhere in CreateComplete are made with NewFlash.
class TManagedFlashObject : public TBASEObject {
  QVA_CLASS(TManagedFlashObject, TBASEObject)
public:
  TManagedFlashObject();
  ~TManagedFlashObject() override;

  // Destroys the object: the destroy notices (which may raise; the object is
  // then left destroying and not freed), then the destructors.
  void Free();

  void AfterConstruction();

  // Announces once until read: see ResolveChange.
  void Changed() override;
  // Readers call this: the next change is announced again.
  virtual void ResolveChange();
  virtual void MakeInitialised() {}

  bool GetInitialised() const { return FState != fosConstructing; }
  TManagedObjectState GetState() const { return FState; }
  bool GetChangePending() const { return FChangePending; }
  // Reached only through the subscription classes.
  TFlashElementStatePublisher* GetPublisher() const { return FPublisher; }

protected:
  virtual void CreateComplete() {}
  virtual void DoChangeNotification() {}
  virtual void DoDestroyNotification() {}
  // For destructors: the destroy notices, once; what they raise goes to the
  // program's error path, since nothing may leave a destructor.
  void BeforeDestruction() noexcept;

private:
  // The destroy notices, once; raises what they raised.
  void DestroyNotices();

  TFlashElementStatePublisher* FPublisher = nullptr;
  TManagedObjectState FState = fosConstructing;
  bool FChangePending = false;
  bool FCreateCompleted = false;
  bool FNoticesDone = false;
  TGuiController* FDestroyLock = nullptr;
};

// Makes a managed object and completes its construction (CreateComplete).
template <class T, class... Args>
T* NewFlash(Args&&... args) {
  T* o;
  {
    TConstructionScope making(T::StaticClass());
    o = new T(std::forward<Args>(args)...);
  }
  try {
    o->AfterConstruction();
  } catch (...) {
    delete o;
    throw;
  }
  return o;
}

class TQualifier : public TObject {
  QVA_CLASS(TQualifier, TObject)
};

// An index written in square brackets in an expression.
class TIntegerQualifier : public TQualifier {
  QVA_CLASS(TIntegerQualifier, TQualifier)
public:
  TIntegerQualifier() = default;
  explicit TIntegerQualifier(int32_t AValue) : Value(AValue) {}
  int32_t Value = 0;
};

class TFlashElement : public TManagedFlashObject {
  QVA_CLASS(TFlashElement, TManagedFlashObject)
public:
  TFlashElement() = default;

  const std::string& GetName() const { return FName; }
  // Lookups by name compare this upper-case copy.
  const std::string& GetUpperName() const { return FUpperName; }
  void SetName(const std::string& AName);

  virtual std::string GetAsString();
  virtual void SetAsString(const std::string& Value);
  std::string AsString() { return GetAsString(); }

  virtual std::string AsXML();
  virtual TFlashElement* EvaluateExpression(const std::string& Expression);
  virtual void SetFromElement(TFlashElement* Element);
  virtual std::string XMLRepresentation();
  virtual bool SupportsPropertyCall();
  virtual bool SupportsCollectionPropertyCall();
  virtual bool SupportsQualifier();
  virtual TFlashElement* CallProperty(const std::string& Name);
  virtual TFlashElement* QualifyCollection(TQualifier* Qualifier);
  // Whether a bound chooser listing the element offers it. One it does not
  // offer is still listed while it is the chooser's value, shown with
  // GetUnofferedText, so that the value is kept.
  virtual bool GetOfferedInLists() { return true; }
  virtual std::string GetUnofferedText() { return GetAsString(); }

private:
  std::string FName;
  std::string FUpperName;
};

// An element that stands for a list.
class TFlashList : public TFlashElement {
  QVA_CLASS(TFlashList, TFlashElement)
};
