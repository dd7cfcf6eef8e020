// The light-level sensor's dialog: its director, the controller of the
// target and margin sliders, and the explorer node manager of "DETLL" and
// "PE_CELL".
#pragma once

#include <cstdint>

#include "QVA_TddSensorInputBASE.h"
#include "QVA_TnmKelvoUnit.h"

class QLabel;
class QSlider;
class TDETLL;
class TfrmDETLL;

// Lux of a light byte, and the byte whose lux is nearest (the lower of two),
// so that a lux the dialog shows converts back to the same byte; 0 to 255.
int32_t DETLLByteToLux(int32_t Byte);
int32_t DETLLLuxToByte(int32_t Lux);

// The band of target byte TB and margin byte MB, TB - MB to TB + MB, in lux.
struct TDETLLLuxBand {
  int32_t Target;
  int32_t Margin;
};
TDETLLLuxBand DETLLBytesToLux(int32_t TargetByte, int32_t MarginByte);
// Target and margin bytes of a band in lux, within 0 to 255.
void DETLLLuxToBytes(int32_t TargetLux, int32_t MarginLux, int32_t& TargetByte, int32_t& MarginByte);

class TcdDETLLTargetDynamic : public TObject {
  QVA_CLASS(TcdDETLLTargetDynamic, TObject)
public:
  ~TcdDETLLTargetDynamic() override;
  // The sliders show the unit's band; nothing is stored until one moves.
  void Initialise(TDETLL* Unit, QSlider* Target, QLabel* MarginLabel, QLabel* TargetLabel, QSlider* Margin);
  void SetSlidersValues();
  void UpdateTargetLabels();

private:
  void HandleTargetTrackBarChange();
  void HandleMarginTrackBarChange();
  void Attach();
  void Detach();

  TDETLL* FUnit = nullptr;
  QSlider* FTarget = nullptr;
  QSlider* FMargin = nullptr;
  QLabel* FTargetLabel = nullptr;
  QLabel* FMarginLabel = nullptr;
  QMetaObject::Connection FTargetChange;
  QMetaObject::Connection FMarginChange;
};

class TddDETLL : public TddSensorInputBASE {
  QVA_CLASS(TddDETLL, TddSensorInputBASE)
public:
  TddDETLL();
  ~TddDETLL() override;

  void Initialise() override;
  void SetValues() override;

  TfrmDETLL* DETLLForm() const;
  TDETLL* DETLL() const;

protected:
  void SetRefreshing(bool On) override;
  void ShowReading() override;

private:
  void GetRadioValues();

  std::unique_ptr<TcdDETLLTargetDynamic> FTarget;
};

class TnmDETLL : public TnmKeyInputUnit {
  QVA_CLASS(TnmDETLL, TnmKeyInputUnit)
public:
  TnmDETLL();
};

void RegisterLightLevelDialog();
