/*
 * Nested locks are counted, so Locked ends with the outermost Unlock.
 */
#include "QVA_TLock.h"

void TLock::Lock() { ++FCount; }

void TLock::Unlock() { --FCount; }

bool TLock::Locked() const { return FCount > 0; }
