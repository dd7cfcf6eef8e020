// The lamps of the output units' status panels: display-only check lamps
// with their caption beside them, the colours the panels light them in, and
// the entries of the panels' colour legends.
#pragma once

#include <QColor>
#include <QString>

#include "TVrCheckLed.h"

class QLabel;

namespace OutputStatusColour {
QColor Green();
QColor Orange();
QColor Grey();
QColor Red();
QColor Yellow();
// The system's button face: a lamp that shows nothing.
QColor ButtonFace();
}  // namespace OutputStatusColour

class TStatusLED : public TVrCheckLed {
  Q_OBJECT
public:
  // Caption goes to the right of the lamp, or under it with CaptionBelow.
  TStatusLED(QWidget* Parent, const QString& Name, const QString& CaptionText, int X, int Y,
             bool CaptionBelow = false);

  QLabel* Caption() const { return FCaption; }
  // The colour the lamp shows now.
  QColor ShownColour() const { return GetChecked() ? ColorOn : ColorOff; }
  void Light(const QColor& Colour);
  // Off, in the button face.
  void Unlight();

protected:
  // Only the server's readings switch a status lamp.
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;

private:
  QLabel* FCaption;
};

// A legend line: one colour swatch per colour (two for a flashing state)
// and the text after them; the swatches and the label are returned for
// their hints.
struct TLegendEntry {
  QWidget* First = nullptr;
  QWidget* Second = nullptr;
  QLabel* Label = nullptr;
  void SetHint(const QString& Hint);
};
TLegendEntry AddLegendEntry(QWidget* Parent, const QString& Text, const QColor& First, const QColor& Second, int X,
                            int Y);
