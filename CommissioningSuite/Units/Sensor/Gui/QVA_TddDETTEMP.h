// The temperature sensor's dialog: its director and the explorer node
// manager of "DETTEMP".
#pragma once

#include <QPointer>

#include "QVA_TddSensorInputBASE.h"
#include "QVA_TnmKelvoUnit.h"

class TDETTEMP;
class TfrmDETTEMP;
class TfrmKeyInputFaceplate;

class TddDETTEMP : public TddSensorInputBASE {
  QVA_CLASS(TddDETTEMP, TddSensorInputBASE)
public:
  TddDETTEMP();
  ~TddDETTEMP() override;

  void Initialise() override;
  void SetValues() override;

  TfrmDETTEMP* DETForm() const;
  TDETTEMP* DETTEMP() const;

  // The target becomes the last reading in whole degrees, within the
  // slider's 0 to 50; a reading the unit did not give is never taken.
  void HandleSetTargetClick();

  // The unit's picture inside the form's graphic panel.
  QPointer<TfrmKeyInputFaceplate> Faceplate;

protected:
  void SetRefreshing(bool On) override;
  void ShowReading() override;

private:
  void InitialiseNonFlashComponents();
};

class TnmDETTEMP : public TnmKeyInputUnit {
  QVA_CLASS(TnmDETTEMP, TnmKeyInputUnit)
public:
  TnmDETTEMP();
};

void RegisterTemperatureDialog();
