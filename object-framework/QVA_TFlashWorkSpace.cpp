#include "QVA_TFlashWorkSpace.h"

#include <atomic>

namespace {
std::atomic<int32_t> gSessionCounter{0};
IFlashStudioServices* gStudio = nullptr;
}  // namespace

int32_t GenerateNextSessionID() { return ++gSessionCounter; }

void TFlashWorkSpace::Add(IFlashObject* Element) { Element->SetWorkSpace(this); }

void TFlashWorkSpace::Remove(IFlashObject*) {
  throw Exception("Cannot remove from list as FlashObjects must have a WorkSpace");
}

void InstallFlashStudioServices(IFlashStudioServices* Services) { gStudio = Services; }
IFlashStudioServices* FlashStudioServices() { return gStudio; }
