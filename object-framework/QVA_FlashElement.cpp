#include "QVA_FlashElement.h"

#include <exception>

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashElementState.h"
#include "QVA_FlashGuiLock.h"
#include "QVA_SysUtils.h"

TManagedFlashObject::TManagedFlashObject() {
  FState = fosConstructing;
  FPublisher = new TFlashElementStatePublisher(this);
  // The derived constructors still follow; nobody can have subscribed yet,
  // and the pending mark keeps the first change silent until a read.
  FState = fosLive;
  FChangePending = true;
}

TManagedFlashObject::~TManagedFlashObject() {
  BeforeDestruction();
  delete FPublisher;
  FPublisher = nullptr;
  FlashGuiUnlockReporting(FDestroyLock);
}

void TManagedFlashObject::Free() {
  QVAAssert(FState != fosDestroying,
            "A TManagedFlashObject is being destroyed and it's state is already fosDestroying");
  // A subscriber failing on the notice must not leave this object half
  // destroyed: every other subscriber has been told and dropped by then.
  const std::string name = ClassName();
  std::exception_ptr failure;
  try {
    DestroyNotices();
  } catch (...) {
    failure = std::current_exception();
  }
  delete this;
  if (!failure) return;
  try {
    std::rethrow_exception(failure);
  } catch (...) {
    ReportCaughtExceptionLater("Freeing " + name);
  }
}

void TManagedFlashObject::AfterConstruction() {
  if (FCreateCompleted) return;
  FCreateCompleted = true;
  CreateComplete();
}

void TManagedFlashObject::BeforeDestruction() noexcept {
  try {
    DestroyNotices();
  } catch (...) {
    // Every subscriber has still been told and dropped, so nothing points
    // here any more; the destruction goes on.
    ReportCaughtExceptionLater("Destroying " + ClassName());
  }
}

void TManagedFlashObject::DestroyNotices() {
  if (FNoticesDone) return;
  FNoticesDone = true;
  // Bound controls refresh once, after the whole destruction.
  FDestroyLock = FlashGuiLock();
  FState = fosDestroying;
  std::exception_ptr first;
  try {
    DoDestroyNotification();
  } catch (...) {
    first = std::current_exception();
  }
  try {
    if (FPublisher) FPublisher->Destroying();
  } catch (...) {
    if (!first) first = std::current_exception();
  }
  if (first) {
    FlashGuiUnlockReporting(FDestroyLock);
    std::rethrow_exception(first);
  }
}

void TManagedFlashObject::Changed() {
  if (FUpdateCount == 0 && FPublisher && FState == fosLive && !FChangePending) {
    FChangePending = true;
    FPublisher->Changed();
    DoChangeNotification();
  }
  TBASEObject::Changed();
}

void TManagedFlashObject::ResolveChange() { FChangePending = false; }

// ---------------------------------------------------------------------------

void TFlashElement::SetName(const std::string& AName) {
  FName = AName;
  FUpperName = UpperCase(AName);
}

std::string TFlashElement::GetAsString() { return std::string(); }

void TFlashElement::SetAsString(const std::string&) {
  throw Exception("Unable to set FlashElement as a string");
}

std::string TFlashElement::AsXML() { return std::string(); }

TFlashElement* TFlashElement::EvaluateExpression(const std::string& Expression) {
  return Expression.empty() ? this : nullptr;
}

void TFlashElement::SetFromElement(TFlashElement*) {}
std::string TFlashElement::XMLRepresentation() { return std::string(); }
bool TFlashElement::SupportsPropertyCall() { return false; }
bool TFlashElement::SupportsCollectionPropertyCall() { return false; }
bool TFlashElement::SupportsQualifier() { return false; }
TFlashElement* TFlashElement::CallProperty(const std::string&) { return nullptr; }
TFlashElement* TFlashElement::QualifyCollection(TQualifier*) { return nullptr; }
