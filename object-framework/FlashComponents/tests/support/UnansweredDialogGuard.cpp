#include "UnansweredDialogGuard.h"

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBasicTimer>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimerEvent>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace {

bool gInTest = false;
int gClosed = 0;

std::string ClassName(const QWidget* w) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*w).name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(w->metaObject()->className());
}

// What a test sees of a window: a test working it changes some of this.
// A shown progress bar makes the window a progress window.
size_t Fingerprint(QWidget* window, bool& Progress) {
  Progress = false;
  size_t h = 0;
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(qHash(window->windowTitle()));
  mix(qHash(static_cast<const void*>(QApplication::focusWidget())));
  const QList<QWidget*> children = window->findChildren<QWidget*>();
  mix(size_t(children.size()));
  for (QWidget* c : children) {
    mix(size_t(c->isVisible()) | size_t(c->isEnabled()) << 1);
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
      mix(size_t(b->isChecked()) | size_t(b->isDown()) << 1);
      mix(qHash(b->text()));
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
      mix(qHash(e->text()));
    } else if (auto* l = qobject_cast<QLabel*>(c)) {
      mix(qHash(l->text()));
    } else if (auto* p = qobject_cast<QProgressBar*>(c)) {
      mix(size_t(p->value()));
      if (p->isVisible()) Progress = true;
    } else if (auto* s = qobject_cast<QAbstractSlider*>(c)) {
      mix(size_t(s->value()));
    } else if (auto* sb = qobject_cast<QAbstractSpinBox*>(c)) {
      mix(qHash(sb->text()));
    } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
      mix(size_t(cb->currentIndex()) ^ size_t(cb->count()) << 16);
      mix(qHash(cb->currentText()));
    } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
      mix(size_t(t->document()->revision()));
    } else if (auto* pt = qobject_cast<QPlainTextEdit*>(c)) {
      mix(size_t(pt->document()->revision()));
    } else if (auto* st = qobject_cast<QStackedWidget*>(c)) {
      mix(size_t(st->currentIndex()));
    } else if (auto* tb = qobject_cast<QTabBar*>(c)) {
      mix(size_t(tb->currentIndex()) ^ size_t(tb->count()) << 16);
    } else if (auto* v = qobject_cast<QAbstractItemView*>(c)) {
      const QModelIndex current = v->currentIndex();
      mix(size_t(current.row()) ^ size_t(current.column()) << 16);
      if (QAbstractItemModel* m = v->model()) mix(size_t(m->rowCount()));
    }
  }
  return h;
}

std::string Describe(QWidget* w) {
  std::string s = ClassName(w) + " \"" + w->windowTitle().toStdString() + "\"";
  if (!w->objectName().isEmpty()) s += " (object " + w->objectName().toStdString() + ")";
  if (auto* box = qobject_cast<QMessageBox*>(w)) {
    s += ", text \"" + box->text().toStdString() + "\"";
    if (!box->informativeText().isEmpty()) s += ", informative text \"" + box->informativeText().toStdString() + "\"";
    std::string buttons;
    for (QAbstractButton* b : box->buttons()) buttons += (buttons.empty() ? "" : ", ") + b->text().toStdString();
    if (!buttons.empty()) s += ", buttons [" + buttons + "]";
  } else if (auto* input = qobject_cast<QInputDialog*>(w)) {
    s += ", label \"" + input->labelText().toStdString() + "\"";
  } else if (auto* progress = qobject_cast<QProgressDialog*>(w)) {
    s += ", label \"" + progress->labelText().toStdString() + "\"";
  }
  return s;
}

std::string CurrentTestName() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}

// One per QApplication, its child; held by a plain pointer (never looked up
// among the application's children).
class TUnansweredDialogGuard : public QObject {
  Q_OBJECT

public:
  static inline TUnansweredDialogGuard* Instance = nullptr;

  explicit TUnansweredDialogGuard(QObject* app) : QObject(app) {
    Instance = this;
    // A coarse timer: the guard costs a pointer comparison a quarter second
    // while no modal window is up.
    FTimer.start(UnansweredDialogGuard::TickMs, Qt::CoarseTimer, this);
  }
  ~TUnansweredDialogGuard() override {
    if (Instance == this) Instance = nullptr;
  }

  // Between tests nothing carries over: the next test's windows are timed
  // from when that test first meets them.
  void Reset() {
    Forget();
    FFailedInTest = false;
  }

protected:
  void timerEvent(QTimerEvent* event) override {
    if (event->timerId() == FTimer.timerId()) Tick();
  }

  // Input a test sends to the window (or its showing it again) is work on it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Shortcut:
      case QEvent::InputMethod:
        FInput = true;
        break;
      case QEvent::Show:
      case QEvent::Hide:
        if (watched == FModal.data()) FInput = true;
        break;
      default:
        break;
    }
    return false;
  }

private:
  void Forget() {
    FModal.clear();
    FAttempts = 0;
    FInput = false;
    Filter(false);
  }

  void Filter(bool on) {
    if (on == FFiltering) return;
    FFiltering = on;
    if (on)
      qApp->installEventFilter(this);
    else
      qApp->removeEventFilter(this);
  }

  void Tick() {
    if (!gInTest) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != FModal.data()) {
      Forget();
      if (!modal) return;
      FModal = modal;
      FSeenIn = CurrentTestName();
      bool progress = false;
      FPrint = Fingerprint(modal, progress);
      FSince.start();
      Filter(true);
      return;
    }
    if (!modal) return;
    bool progress = false;
    const size_t print = Fingerprint(modal, progress);
    // A progress window waits for the program's work, not for the test's
    // answer (the scan, an open waiting out the server's command time-outs
    // one after another): CTest's bound is the bound of its work.
    if (print != FPrint || FInput || progress) {
      FPrint = print;
      FInput = false;
      FSince.start();
      return;
    }
    int bound = UnansweredDialogGuard::BoundMs();
    if (FFailedInTest) bound = std::min(bound, UnansweredDialogGuard::AfterFailureBoundMs);
    if (FSince.elapsed() < bound) return;
    if (FAttempts == 0) {
      const std::string test = CurrentTestName();
      ADD_FAILURE() << UnansweredDialogGuard::FailureText << ": " << Describe(modal) << " stayed up unchanged for "
                    << FSince.elapsed() << " ms"
                    << (FSeenIn != test ? ", left open by " + FSeenIn : std::string())
                    << "; the dialog guard closes it so the test goes on (bound " << bound << " ms, "
                    << UnansweredDialogGuard::BoundVariable << ")";
      FFailedInTest = true;
      ++gClosed;
    }
    Close(modal, FAttempts++);
    FSince.start();
  }

  // Queued, so the guard's own tick is over before the window's loop ends
  // (a timer does not fire again while its handler runs in a nested loop).
  static void Close(QWidget* modal, int attempt) {
    if (attempt == 0) {
      if (auto* dialog = qobject_cast<QDialog*>(modal))
        QMetaObject::invokeMethod(dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
      else
        QMetaObject::invokeMethod(modal, [modal] { modal->close(); }, Qt::QueuedConnection);
    } else if (attempt == 1) {
      // A window that refused to close.
      QMetaObject::invokeMethod(modal, [modal] { modal->hide(); }, Qt::QueuedConnection);
    }
  }

  QBasicTimer FTimer;
  QPointer<QWidget> FModal;
  QElapsedTimer FSince;
  size_t FPrint = 0;
  std::string FSeenIn;
  int FAttempts = 0;
  bool FInput = false;
  bool FFiltering = false;
  bool FFailedInTest = false;
};

// Called from the constructor of every QCoreApplication of the program
// (whenever a test makes one) and at every test's start.
void EnsureGuard() {
  if (TUnansweredDialogGuard::Instance) return;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  new TUnansweredDialogGuard(QCoreApplication::instance());
}

class TGuardListener : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override {
    EnsureGuard();
    if (TUnansweredDialogGuard::Instance) TUnansweredDialogGuard::Instance->Reset();
    gInTest = true;
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    gInTest = false;
    if (TUnansweredDialogGuard::Instance) TUnansweredDialogGuard::Instance->Reset();
  }
};

const bool Registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TGuardListener());
  qAddPreRoutine(&EnsureGuard);
  return true;
}();

}  // namespace

namespace UnansweredDialogGuard {

int BoundMs() {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue(BoundVariable, &ok);
  return ok && ms > 0 ? ms : DefaultBoundMs;
}

bool Installed() { return TUnansweredDialogGuard::Instance != nullptr; }

int ClosedCount() { return gClosed; }

}  // namespace UnansweredDialogGuard

#include "UnansweredDialogGuard.moc"
