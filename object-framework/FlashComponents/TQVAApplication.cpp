/*
 * Routes event delivery through one catch-all, where a throwing handler is reported to the tracer
 * while its exception is current and false is returned.
 */
#include "TQVAApplication.h"

#include "QVA_ExceptionTracer.h"

TQVAApplication::TQVAApplication(int& Argc, char** Argv) : QApplication(Argc, Argv) {}

bool TQVAApplication::notify(QObject* Receiver, QEvent* Event) {
  return GuardedDelivery([&] { return QApplication::notify(Receiver, Event); });
}

bool TQVAApplication::GuardedDelivery(const std::function<bool()>& Deliver) {
  try {
    return Deliver();
  } catch (...) {
    ExceptionTracer().HandleCurrentException();
    return false;
  }
}
