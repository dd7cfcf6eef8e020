// The restrike delay of a relay unit: one restrike box per channel and the
// delay bar, which works only while some channel is marked for restrike.
#pragma once

#include <string>
#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmHint.h"
#include "QVA_TfrmKelvoDimmerColumns.h"

class QLabel;
class QWidget;
class TFlashCheckBox;
class TFlashObjectLink;
class TFlashTrackBar;
class TKelvoDimmerUnit;

class TfrmKelvoDimmerRestrikeChannel : public TfrmKelvoDimmerColumn {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerRestrikeChannel(QWidget* Parent = nullptr);
  void Init(int Index) override;

  QLabel* lblGroup;
  TFlashCheckBox* chkRestrike;

protected:
  void BindControls() override;
};

class TfrmKelvoDimmerRestrikeDelay : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerRestrikeDelay(QWidget* Parent = nullptr);
  ~TfrmKelvoDimmerRestrikeDelay() override;

  void Init(int ChannelCount, bool MarshallingBox);
  void SetData(TKelvoDimmerUnit* Unit);
  // Nil once the unit is gone.
  TKelvoDimmerUnit* GetData() const;
  void tbRestrikeDelayChange();
  void RestrikeChanged(bool Allow);

  // The delay is ten seconds a step: "00:50", "01:00", "42:30" for 5, 6, 255.
  static std::string FormatTimeShort(int Position);
  static std::string FormatTimeLong(int Position);

  TComponent Links;
  TFlashObjectLink* ObjectLink;
  QWidget* pnlRestrikeChannels;
  QWidget* pnlRestrikeSlider;
  QLabel* lblRestrikeDelay;
  QLabel* lblDelay;
  TFlashTrackBar* tbRestrikeDelay;
  std::vector<TfrmKelvoDimmerRestrikeChannel*> ChannelForms;

private:
  bool FBound = false;
};
