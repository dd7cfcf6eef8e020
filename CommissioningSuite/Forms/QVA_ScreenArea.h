// The part of a screen a unit dialog may take: the screen's area less the
// desktop's panels and task bars, as the window system reports it. Tests name
// a screen of their own (a 1024x768 laptop, say) through the source.
#pragma once

#include <QRect>
#include <QSize>
#include <functional>

class QWidget;

// Where Window opens: the available area of the screen it is on (the
// primary one before it is placed). An empty rectangle means no screen
// limits the window.
QRect AvailableScreenArea(const QWidget* Window);

// What the window system's frame adds to Window: as it is once the window
// shows, a title bar and thin borders before.
QSize WindowFrameExtent(const QWidget* Window);

// Height, or less where the available screen area is lower: the most
// Window may take with its frame.
int HeightWithinScreen(const QWidget* Window, int Height);

// What AvailableScreenArea answers instead of the screen while set.
using TScreenAreaSource = std::function<QRect(const QWidget* Window)>;
TScreenAreaSource& ScreenAreaSource();

// Names the screen area for its lifetime, then gives the previous source back.
class TScreenAreaScope {
public:
  explicit TScreenAreaScope(const QRect& Area);
  ~TScreenAreaScope();
  TScreenAreaScope(const TScreenAreaScope&) = delete;
  TScreenAreaScope& operator=(const TScreenAreaScope&) = delete;

private:
  TScreenAreaSource FPrevious;
};
