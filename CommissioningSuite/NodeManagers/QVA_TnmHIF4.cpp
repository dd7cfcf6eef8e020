/*
 * Puts the TnmHIF4 class into a shared slot when called.
 */
#include "QVA_TnmHIF4.h"

#include "QVA_TUnitNodeManagerFactory.h"

// Assigns through the returned reference, so a later call overwrites the slot.
void RegisterPCInterfaceNodeManager() { PCInterfaceNodeManagerClass() = TnmHIF4::StaticClass(); }
