// Shows a voltage (or a current) on two digit displays, whole units and
// tenths, green inside the allowed range and red outside it. The owning form
// makes the displays and the dot and hands them over.
#pragma once

class QLabel;
class TVrNum;

class TVoltageEdit {
public:
  TVrNum* IntegerDisplay = nullptr;
  TVrNum* DecimalDisplay = nullptr;
  QLabel* Dot = nullptr;
  double MinVoltage = 0;
  double MaxVoltage = 0;

  double GetValue() const;
  void SetValue(double Value);
};
