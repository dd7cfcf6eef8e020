/*
 * Ties each workspace's lifetime to the shared studio and holds two process-wide values, the
 * session counter and the installed services pointer.
 */
#include "QVA_TFlashWorkSpace.h"

#include <atomic>

#include "QVA_FlashWorkSpaces.h"

namespace {
std::atomic<int32_t> gSessionCounter{0};
IFlashStudioServices* gStudioServices = nullptr;
}  // namespace

int32_t GenerateNextSessionID() { return ++gSessionCounter; }

TFlashWorkSpace::TFlashWorkSpace(bool MakeDefault) : FStudio(TFlashStudio::Create()) {
  FStudio->RegisterWorkSpace(this);
  if (MakeDefault) FStudio->SetDefaultWorkSpace(this);
}

TFlashWorkSpace::~TFlashWorkSpace() {
  // Unregister while this workspace still holds its reference; after Free the studio pointer must
  // not be used.
  FStudio->UnRegisterWorkSpace(this);
  FStudio->Free();
  FStudio = nullptr;
}

std::string TFlashWorkSpace::GetReferenceForFlashObject(IFlashObject* Element) {
  QVAAssert(Element != nullptr, "Assertion failure");
  return GetWorkSpaceType() + "|" + Element->GetOID();
}

// Joining the list is left to the element's SetWorkSpace, which for a TFlashObject waits until
// construction is complete.
void TFlashWorkSpace::Add(IFlashObject* Element) { Element->SetWorkSpace(this); }

void TFlashWorkSpace::Remove(IFlashObject*) {
  throw Exception("Cannot remove from list as FlashObjects must have a WorkSpace");
}

void InstallFlashStudioServices(IFlashStudioServices* Services) { gStudioServices = Services; }
IFlashStudioServices* FlashStudioServices() { return gStudioServices; }
