/*
 * Works out how much screen a window may use and how tall it may be with its frame. A replacement
 * source, when set, answers before the platform or any screen is asked, and TScreenAreaScope swaps
 * one in for its lifetime.
 */
#include "QVA_ScreenArea.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

TScreenAreaSource& ScreenAreaSource() {
  static TScreenAreaSource source;
  return source;
}

QRect AvailableScreenArea(const QWidget* Window) {
  if (const TScreenAreaSource& source = ScreenAreaSource()) return source(Window);
  // The offscreen platform's screen is a stand-in whose size nobody looks
  // at: there no screen limits a window.
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
  QScreen* screen = Window ? Window->screen() : nullptr;
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

QSize WindowFrameExtent(const QWidget* Window) {
  if (Window->isVisible() && Window->windowHandle()) {
    const QSize frame = Window->frameGeometry().size() - Window->geometry().size();
    // A difference without both width and height counts as empty and falls through to the
    // estimate.
    if (!frame.isEmpty()) return frame;
  }
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return {0, 0};
  return {8, Window->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8};
}

int HeightWithinScreen(const QWidget* Window, int Height) {
  const QRect area = AvailableScreenArea(Window);
  if (area.isEmpty()) return Height;
  // With an area 768 high and a frame adding 38, a height of 900 becomes 730.
  return std::min(Height, area.height() - WindowFrameExtent(Window).height());
}

// The previous source is copied before being replaced, so nested scopes must end in reverse order.
TScreenAreaScope::TScreenAreaScope(const QRect& Area) : FPrevious(ScreenAreaSource()) {
  ScreenAreaSource() = [Area](const QWidget*) { return Area; };
}

TScreenAreaScope::~TScreenAreaScope() { ScreenAreaSource() = FPrevious; }
