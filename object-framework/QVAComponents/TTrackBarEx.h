// Track bars: TVrTrackBar is our own small instrument-style bar (gutter,
// ticks, thumb); TTrackBarEx gives its arrow keys the unit dialogs' meaning
// (move the value along the bar, move the focus across it).
#pragma once

#include <QColor>
#include <QWidget>

#include "QVA_ControlEvents.h"

enum TVrOrientation { voVertical, voHorizontal };
// The direction in which the value grows.
enum TVrTrackBarStyle { tsBottomLeft, tsTopRight };

class TVrTrackBar : public QWidget {
  Q_OBJECT
public:
  explicit TVrTrackBar(QWidget* Parent = nullptr);

  int GetMinValue() const { return FMinValue; }
  int GetMaxValue() const { return FMaxValue; }
  int GetPosition() const { return FPosition; }
  void SetMinValue(int Value);
  void SetMaxValue(int Value);
  // Clamped to the range; OnChange follows a change.
  void SetPosition(int Value);

  TVrOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TVrOrientation Value);
  TVrTrackBarStyle GetStyle() const { return FStyle; }
  void SetStyle(TVrTrackBarStyle Value);
  int GetFrequency() const { return FFrequency; }
  void SetFrequency(int Value);
  bool GetTabStop() const;
  void SetTabStop(bool Value);

  int BorderWidth = 0;
  int GutterWidth = 5;
  int ScaleOffset = 2;
  int FocusOffset = 0;
  QColor GutterColor = Qt::black;
  QColor TickColor = Qt::black;
  QColor Color;  // background; invalid means the parent's
  bool OpaqueThumb = true;

  TControlNotifyEvent OnChange;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

  virtual void Changed();
  int PositionAt(const QPoint& Point) const;

signals:
  void Exited();

private:
  int FMinValue = 0;
  int FMaxValue = 10;
  int FPosition = 0;
  int FFrequency = 1;
  TVrOrientation FOrientation = voHorizontal;
  TVrTrackBarStyle FStyle = tsBottomLeft;
};

class TTrackBarEx : public TVrTrackBar {
  Q_OBJECT
public:
  explicit TTrackBarEx(QWidget* Parent = nullptr);

  // Our key meanings apply while on; off leaves the plain bar's keys.
  bool KeyHandling = true;

protected:
  void keyPressEvent(QKeyEvent* Event) override;
};

// Takes the focus when clicked with the left button, tab stop or not.
class TSpecialVRTrackBar : public TTrackBarEx {
  Q_OBJECT
public:
  using TTrackBarEx::TTrackBarEx;

protected:
  void mousePressEvent(QMouseEvent* Event) override;
};
