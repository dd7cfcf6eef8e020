// Some work must not hear the server's event lines meanwhile (a unit's
// programming read or written on the bus): the event connection is closed
// for it and opened again afterwards, on every way out.
#pragma once

class TMarloCommunicator;

// Holds the communicator's event connection closed while it lives, when it
// was open to begin with, and opens it again however the scope is left.
class TEventPortClosedScope {
public:
  // Nothing is closed for a null communicator.
  explicit TEventPortClosedScope(TMarloCommunicator* Communicator);
  ~TEventPortClosedScope();
  TEventPortClosedScope(const TEventPortClosedScope&) = delete;
  TEventPortClosedScope& operator=(const TEventPortClosedScope&) = delete;

private:
  TMarloCommunicator* FCommunicator = nullptr;
};
