// One QApplication for the whole test program, made before the first test.
#pragma once

#include <QWidget>
#include <memory>

// A shown, active top-level window that tests put controls on.
struct TTestWindow {
  TTestWindow();
  ~TTestWindow();
  QWidget* Window;
};
