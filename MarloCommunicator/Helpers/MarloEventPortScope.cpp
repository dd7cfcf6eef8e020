/*
 * Closes an open event connection for the lifetime of a scope object and reopens it in the
 * destructor.
 */
#include "Helpers/MarloEventPortScope.h"

#include "MarloCommunicator.h"
#include "QVA_CaughtExceptions.h"

TEventPortClosedScope::TEventPortClosedScope(TMarloCommunicator* Communicator) {
  if (!Communicator || !Communicator->GetConnectedEventPortOnly()) return;
  Communicator->DisconnectEventPortOnly();
  FCommunicator = Communicator;
}

TEventPortClosedScope::~TEventPortClosedScope() {
  if (!FCommunicator) return;
  try {
    // An exception leaving a destructor would end the program.
    FCommunicator->ConnectEventPortOnly();
  } catch (...) {
    // The event connection stays down; the work itself is done.
    LogCaughtException("Reopening the event connection");
  }
}
