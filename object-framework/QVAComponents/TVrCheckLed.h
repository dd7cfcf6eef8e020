// A check lamp: a round LED that the user switches on and off with a click.
#pragma once

#include <QColor>
#include <QWidget>

#include "QVA_ControlEvents.h"

class TVrCheckLed : public QWidget {
  Q_OBJECT
public:
  explicit TVrCheckLed(QWidget* Parent = nullptr);

  bool GetChecked() const { return FChecked; }
  // OnChange follows a change.
  void SetChecked(bool Value);

  QColor ColorOn = QColor(0, 200, 0);
  QColor ColorOff = QColor(0, 70, 0);

  TControlNotifyEvent OnChange;

  QSize sizeHint() const override { return QSize(17, 17); }

signals:
  void Exited();

protected:
  virtual void Changed();
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void focusOutEvent(QFocusEvent* Event) override;

private:
  bool FChecked = false;
  bool FPressed = false;
};
