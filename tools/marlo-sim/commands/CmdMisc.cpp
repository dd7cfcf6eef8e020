// noop, the shutdown exchange, Mark, and the fire-and-forget identify lines.
#include "SimCommand.h"
#include "SimConnection.h"
#include "SimText.h"

namespace marlosim {

namespace {

void Noop(Command& cmd) { cmd.Ok(); }

void Shutdown(Command& cmd) {
  {
    std::lock_guard lk(cmd.Conn().ContextMutex);
    cmd.Conn().ShutdownRequested = true;
  }
  cmd.Final(600, "Shutdown requested, send confirm");
}

void Confirm(Command& cmd) {
  bool requested;
  {
    std::lock_guard lk(cmd.Conn().ContextMutex);
    requested = cmd.Conn().ShutdownRequested;
    cmd.Conn().ShutdownRequested = false;
  }
  if (!requested) return cmd.Final(400, "Syntax Error: nothing to confirm");
  cmd.Final(206, "Shutdown confirmed");
  cmd.Host().ShutdownConfirmed(cmd.Conn());
}

// "Mark" exists to run into the client's time-out: it is never answered.
void Mark(Command&) {}

// identify on/off and "NEW group" are sent without waiting; the answer only
// has to be well formed.
void Accept(Command& cmd) { cmd.Ok(); }

}  // namespace

void RegisterMiscCommands(CommandTable& t) {
  t.Add("noop", "", Noop);
  t.Add("shutdown", "", Shutdown);
  t.Add("confirm", "", Confirm);
  t.Add("Mark", "", Mark);
  t.Add("identify", "", Accept);
  t.Add("NEW", "", Accept);
}

}  // namespace marlosim
