// A modal dialog nothing answers holds its test, and every test after it in
// the same program, until the program's time-out. The guard watches the
// modal window on top: once the thread has sat idle in an event loop under
// it for the bound, with no key or click reaching it and no scripted action
// working it, the window is closed and the running test fails, naming it.
// The test goes on from there, and so does its program.
//
// Any program that includes this header gets the guard with its
// application object, whoever makes that.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <cxxabi.h>
#include <string>
#include <typeinfo>

class TUnansweredDialogGuard : public QObject {
public:
  // How long a modal window may wait for an answer.
  static std::chrono::milliseconds& Bound() {
    static std::chrono::milliseconds bound{5000};
    return bound;
  }
  // Scripted actions working a dialog count up while they run: the dialog
  // is being answered even when they wait with it open.
  static int& Answering() {
    static int running = 0;
    return running;
  }
  struct TAnswering {
    TAnswering() { ++Answering(); }
    ~TAnswering() { --Answering(); }
    TAnswering(const TAnswering&) = delete;
    TAnswering& operator=(const TAnswering&) = delete;
  };

  static void Install() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!qobject_cast<QApplication*>(app)) return;
    if (app->findChild<TUnansweredDialogGuard*>(QString(), Qt::FindDirectChildrenOnly)) return;
    new TUnansweredDialogGuard(app);
  }

  // Runs at the application object's making: the guard starts with the
  // first turn of its event loop, once the object is whole.
  static void InstallLater() { QTimer::singleShot(0, [] { Install(); }); }

  // The window's class as the code names it, for the failure.
  static std::string ClassName(const QWidget* W) {
    const char* mangled = typeid(*W).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    switch (Event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
        if (auto* w = qobject_cast<QWidget*>(Watched); w && FWatched && w->window() == FWatched) FInput = true;
        break;
      default:
        break;
    }
    return false;
  }

private:
  explicit TUnansweredDialogGuard(QCoreApplication* App) : QObject(App) {
    App->installEventFilter(this);
    // A loop that waits for events is idle; a test that polls never waits.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
      connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { FIdle = true; });
    FTimer.setInterval(100);
    connect(&FTimer, &QTimer::timeout, this, [this] { Look(); });
    FTimer.start();
  }

  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    const bool idle = FIdle;
    FIdle = false;
    if (modal != FWatched || !idle || FInput || Answering() > 0) {
      FWatched = modal;
      FInput = false;
      FSince.start();
      return;
    }
    if (!modal || FSince.elapsed() < Bound().count()) return;
    FWatched = nullptr;
    ADD_FAILURE() << "the dialog " << ClassName(modal) << " \"" << modal->windowTitle().toStdString()
                  << "\" was left unanswered for " << Bound().count() << " ms and was closed";
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }

  QTimer FTimer;
  QPointer<QWidget> FWatched;
  QElapsedTimer FSince;
  bool FIdle = false;
  bool FInput = false;
};

namespace unanswereddialogguard {
inline const bool Registered = (qAddPreRoutine(&TUnansweredDialogGuard::InstallLater), true);
}  // namespace unanswereddialogguard
