// Every GUI test program links this guard (kelvo_add_test(... GUI)); no test
// installs anything. While a test runs, a modal window (a QDialog's exec, a
// message box, a window run in a nested QEventLoop) that stays the active
// modal widget with nothing in it changing and no input reaching it for the
// bound fails the test, naming the window, and is closed: the test goes on
// and fails, and the program's next test runs, long before CTest's time
// bound would stop the whole program.
#pragma once

namespace UnansweredDialogGuard {

// The bound in milliseconds, read whenever a modal window is up, so a test
// may shorten it for itself.
inline constexpr const char* BoundVariable = "KELVO_TEST_DIALOG_BOUND_MS";
// By default above the server's 20 s command time-out, which a program's
// progress window may wait out unchanged, and below CTest's 60 s bound.
inline constexpr int DefaultBoundMs = 25000;
// Once the guard has closed a window in a test, other unanswered windows of
// that test are closed after at most this long.
inline constexpr int AfterFailureBoundMs = 1000;
// How often the guard looks at the active modal widget.
inline constexpr int TickMs = 250;
// Every failure the guard records starts with this.
inline constexpr const char* FailureText = "Unanswered modal dialog";

int BoundMs();
// Whether the guard watches this program's QApplication.
bool Installed();
// The windows the guard has closed in this process.
int ClosedCount();

}  // namespace UnansweredDialogGuard
