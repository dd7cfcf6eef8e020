// The program's application object: an exception that leaves an event
// handler goes to the exception tracer (and so to the report) instead of
// ending the event loop.
#pragma once

#include <QApplication>
#include <functional>

class TQVAApplication : public QApplication {
  Q_OBJECT
public:
  TQVAApplication(int& Argc, char** Argv);
  bool notify(QObject* Receiver, QEvent* Event) override;

  // Runs one delivery; an exception it raises is handed to the tracer and
  // the event counts as not handled.
  static bool GuardedDelivery(const std::function<bool()>& Deliver);
};
