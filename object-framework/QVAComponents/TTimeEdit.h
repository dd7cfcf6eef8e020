// A time of day picked as hours, minutes and seconds from three combos; a
// time beyond the maximum turns red and is not valid.
#pragma once

#include <QColor>
#include <QFrame>

#include "QVA_ControlEvents.h"

class QComboBox;
class QLabel;

class TCustomTimeEdit : public QFrame {
  Q_OBJECT
public:
  explicit TCustomTimeEdit(QWidget* Parent = nullptr);

protected:
  void SetPanelTabStop(bool Value);
};

class TTimeEdit : public TCustomTimeEdit {
  Q_OBJECT
public:
  explicit TTimeEdit(QWidget* Parent = nullptr);

  // Times are date-times: days since 1899-12-30, the time of day in the fraction.
  double GetTime() const;
  void SetTime(double Value);
  double GetMaxTime() const { return FMaxTime; }
  void SetMaxTime(double Value);
  bool Valid() const { return FValid; }

  bool GetEnabled() const;
  void SetEnabled(bool Value);

  void PopulateCombos();
  void ValidateTime();
  void SetCombosColor(const QColor& Color);
  void SetComboTextColor(QComboBox* Combo, const QColor& Color);

  QComboBox* Hours() const { return FCombos[0]; }
  QComboBox* Minutes() const { return FCombos[1]; }
  QComboBox* Seconds() const { return FCombos[2]; }

  TControlNotifyEvent OnChange;

protected:
  virtual void Change();
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ComboChanged() { ValidateTime(); }
  // True when the key is dropped.
  bool HandleComboKeyPress(QObject* Sender, QKeyEvent* Event);
  void Arrange();

  QComboBox* FCombos[3];
  QLabel* FLabels[3];
  double FMaxTime = 0;
  bool FValid = false;
};
