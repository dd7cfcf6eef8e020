// A bitmap button: draws its glyph, sinks while pressed, and reports a
// click when released over itself.
#pragma once

#include <QPixmap>
#include <QWidget>

#include "QVA_ControlEvents.h"

class TVrBitmapButton : public QWidget {
  Q_OBJECT
public:
  explicit TVrBitmapButton(QWidget* Parent = nullptr);

  const QPixmap& GetGlyph() const { return FGlyph; }
  // A copy of the picture becomes the button's own.
  void SetGlyph(const QPixmap& Value);
  bool GetPressed() const { return FPressed; }

  TControlNotifyEvent OnClick;

  QSize sizeHint() const override;

protected:
  virtual void Click();
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

  bool FPressed = false;

private:
  QPixmap FGlyph;
};
