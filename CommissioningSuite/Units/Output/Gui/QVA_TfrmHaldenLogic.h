// The DMX dimmer's "Logic" page: the group of its one logic group and, per
// channel, whether the channel takes part and whether its level is
// combined as minimum or maximum.
#pragma once

#include <vector>

#include "QVA_FlashComponent.h"
#include "QVA_TfrmHaldenRow.h"
#include "QVA_TfrmHint.h"

class QCheckBox;
class QLabel;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashExpressionLink;
class TFlashObjectLink;
class TFlashRadioGroup;
class TGOCLogicGroup;
class THaldenUnit;

// One channel's "use logic" box.
class TfrmHaldenUseChannelLogic : public TfrmHaldenRow {
  Q_OBJECT
public:
  explicit TfrmHaldenUseChannelLogic(QWidget* Parent = nullptr);
  void Init(int Index);
  void SetData(TGOCLogicGroup* LogicGroup);

  QLabel* lblChannel;
  TFlashCheckBox* chkUseLogic;

protected:
  void BindControls() override;
};

// One channel's choice of "Min" or "Max".
class TfrmHaldenMinMaxLogic : public TfrmHaldenRow {
  Q_OBJECT
public:
  explicit TfrmHaldenMinMaxLogic(QWidget* Parent = nullptr);
  void SetData(TGOCLogicGroup* LogicGroup);
  // The height of one choice, which its caption left of the columns matches.
  int ChoiceHeight() const;

  TFlashRadioGroup* rgMinMaxLogic;

protected:
  void BindControls() override;
};

class TfrmHaldenLogic : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmHaldenLogic(QWidget* Parent = nullptr);
  ~TfrmHaldenLogic() override;

  void Init(int ChannelCount);
  void SetData(THaldenUnit* Unit);
  THaldenUnit* GetData() const;
  // The logic group combo works once some channel takes part.
  void OnLogicControlsChange();

  std::vector<TfrmHaldenUseChannelLogic*> UseChannelLogicForms;
  std::vector<TfrmHaldenMinMaxLogic*> MinMaxLogicForms;

  QLabel* lblChannels;
  QLabel* lblLogicGroups;
  QLabel* lblLogicGroup;
  TFlashComboBox* cmbLogicGroup;
  QWidget* pnlUseLogic;
  QWidget* pnlMinMaxLogic;
  QLabel* lblMin;
  QLabel* lblMax;

private:
  void BuildUseChannelLogic();
  void BuildMinMaxLogic();
  void SetLogicAttributesData();
  // The width of the "Min"/"Max" captions' column.
  int CaptionsWidth() const;

  TComponent Links;
  TFlashObjectLink* ObjectLink;
  TFlashObjectLink* CurrentLogicGroupLink;
  TFlashExpressionLink* ApplicationObjectLink;
  int FChannelCount = 0;
};
