// The one QApplication of a GUI test program, made by the first test that
// needs it (or the one a test already made), named after the program.
#pragma once

#include <QApplication>

#include <cerrno>

inline QApplication& GuiTestApplication() {
  static int argc = 1;
  static char* argv[] = {program_invocation_short_name, nullptr};
  static QApplication* app = qApp ? static_cast<QApplication*>(qApp) : new QApplication(argc, argv);
  return *app;
}
