// For the benchmarks that drive the program's window: acts on the next modal
// dialog of a class once it is up, from inside the dialog's own event loop.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

// Runs Act on the next modal dialog of class T once it is up; the dialog is
// closed afterwards if Act left it open.
template <class T>
class TWhenModal {
public:
  explicit TWhenModal(std::function<void(T*)> Act) {
    FPoll.setInterval(10);
    QObject::connect(&FPoll, &QTimer::timeout, [this, Act] {
      auto* form = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!form || !form->isVisible()) return;
      FPoll.stop();
      QCoreApplication::sendPostedEvents();
      Act(form);
      if (form->isVisible()) form->reject();
    });
    FPoll.start();
  }

private:
  QTimer FPoll;
};
