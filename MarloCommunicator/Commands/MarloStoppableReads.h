// Reads that a Cancel of the running long action may end while the server
// leaves them unanswered: within the scope the waits of this thread's
// commands stop within a pass of the window's events, stop the command on
// the server and raise what a safe point raises. Only for reads: a command
// that writes is never cut short.
#pragma once

class TStoppableReads {
public:
  TStoppableReads();
  ~TStoppableReads();
  TStoppableReads(const TStoppableReads&) = delete;
  TStoppableReads& operator=(const TStoppableReads&) = delete;

  // Whether a scope is open on this thread.
  static bool Active();
};
