// The small forms the dimmer dialog places side by side or one under the
// other, one per channel or logic group: each edits one item of the unit's
// "Channels" or "LogicGroups" collection, chosen by the form's Tag.
#pragma once

#include <functional>
#include <string>

#include "QVA_FlashComponent.h"
#include "QVA_FlashHandle.h"
#include "QVA_TfrmHint.h"

class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QToolButton;
class TFlashCheckBox;
class TFlashComboBox;
class TFlashExpressionLink;
class TFlashLink;
class TFlashObjectLink;
class TFlashRadioGroup;
class TFlashTrackBar;
class TKelvoDimmerUnit;
class TKelvoGroup;

// A row of controls laid out from their content: Margin at either end, none
// above or below.
QHBoxLayout* DimmerRowLayout(QWidget* Row, int Margin, int Spacing);

using TDimmerColumnEvent = std::function<void(QObject* Sender)>;

// What every column shares: the unit link, the link on the item the Tag
// names, and binding once the unit is known. A form made without a
// collection edits the unit itself.
class TfrmKelvoDimmerColumn : public TfrmHint {
  Q_OBJECT
public:
  TfrmKelvoDimmerColumn(QWidget* Parent, const char* Collection);
  ~TfrmKelvoDimmerColumn() override;

  // The item index; captions say Index + 1.
  virtual void Init(int Index);
  virtual void SetData(TKelvoDimmerUnit* Unit);
  // Nil once the unit is gone.
  TKelvoDimmerUnit* GetData() const;

  int Tag = 0;
  TComponent Links;
  TFlashObjectLink* ObjectLink;
  // Item Tag of the collection; nil when the unit has no such item. A
  // reload of the unit's programming makes its items anew, and the link
  // lets go of the old one rather than fail.
  TFlashObjectLink* ItemLink;

protected:
  // Binds the controls to ItemLink; runs at the first SetData.
  virtual void BindControls() = 0;
  // Runs after every SetData, once the controls show the item.
  virtual void AfterSetData() {}
  int Number() const { return Tag + 1; }

private:
  const char* FCollection;
  bool FBound = false;
};

// A channel's minimum and maximum level, or a relay channel's turn-on
// threshold.
class TfrmKelvoDimmerTurnOn : public TfrmKelvoDimmerColumn {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerTurnOn(QWidget* Parent = nullptr);

  void Init(int Index, bool RelayMode);
  // Percent positions; set quietly, without a report to the dialog.
  void SetMin(int Value);
  void SetMax(int Value);
  int getMax() const;
  int getMin() const;
  bool GetRelayMode() const { return FRelayMode; }

  TDimmerColumnEvent OnMinChange;
  TDimmerColumnEvent OnMaxChange;

  QLabel* lblGroup;
  QLabel* lblLevelMin;
  QLabel* lblLevelMax;
  TFlashTrackBar* tbMin;
  TFlashTrackBar* tbMax;
  QLabel* lblMin;
  QLabel* lblMax;

protected:
  void BindControls() override;
  void AfterSetData() override;

private:
  void tbMinChange();
  void tbMaxChange();
  bool FRelayMode = false;
  bool FSetting = false;
  bool FReporting = false;
};

// Which group a channel drives, with the group actions.
class TfrmKelvoDimmerGroupsBase : public TfrmKelvoDimmerColumn {
  Q_OBJECT
public:
  TfrmKelvoDimmerGroupsBase(QWidget* Parent, const char* Collection);

  TFlashComboBox* GroupComboBox;
  QToolButton* sbNewGroup;
  QToolButton* sbEditGroup;
  QAction* actNewGroup;
  QAction* actRenameGroup;
  QAction* actGroupOn;
  QAction* actGroupOff;
  QMenu* pmGroup;
  TFlashExpressionLink* ApplicationLink;

  void actNewGroupExecute();
  void actRenameGroupExecute();
  void actGroupOnExecute();
  void actGroupOffExecute();
  // Enables the actions as the unit and the item now stand.
  void UpdateActions();

protected:
  void BindControls() override;
  void AfterSetData() override;
  // The group the combo shows and the actions work on.
  virtual TKelvoGroup* ItemGroup() const;
  virtual void SetItemGroup(TKelvoGroup* Group);
  // Where the combo's value lives.
  virtual TFlashLink* ValueRoot() const;
  virtual const char* ValueExpression() const { return "Group"; }
  virtual TFlashHandleSortStyle ListSort() const { return fssAscending; }
  // A logic group row acts only while its combo is enabled.
  virtual bool ActionsAllowed() const { return true; }
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The caption, the chooser and its two buttons in a row sized to them.
  void LayOutRow(QLabel* Caption);
};

class TfrmKelvoDimmerGroups : public TfrmKelvoDimmerGroupsBase {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerGroups(QWidget* Parent = nullptr);
  void Init(int Index) override;

  QLabel* lblGroup;
};

class TfrmKelvoDimmerLogicGroups : public TfrmKelvoDimmerGroupsBase {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerLogicGroups(QWidget* Parent = nullptr);
  void Init(int Index) override;

  QLabel* lblGroup;

protected:
  bool ActionsAllowed() const override;
};

// A channel's level and delay after a power failure.
class TfrmKelvoDimmerRecovery : public TfrmKelvoDimmerColumn {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerRecovery(QWidget* Parent = nullptr);

  void Init(int Index, bool NoDelayMode);
  // Set quietly, without a report to the dialog.
  void SetLevelValue(int Percent);
  void SetDelayValue(int Position);
  // Not while "Auto Level Store" keeps the current level.
  bool GetCanChangeLevel() const;
  bool GetCanChangeDelay() const { return true; }

  // "00:05", "01:00", "33:30" for positions 5, 60 and 255.
  static std::string FormatTimeShort(int Position);
  static std::string FormatTimeLong(int Position);

  TDimmerColumnEvent OnLevelChange;
  TDimmerColumnEvent OnDelayChange;
  TDimmerColumnEvent OnLevelStoreEnableChange;

  QLabel* lblGroup;
  QLabel* lblLevel;
  QLabel* lblDelayCaption;
  TFlashTrackBar* tbRecoveryLevel;
  TFlashCheckBox* chkLevelStoreEnable;
  TFlashTrackBar* tbRecoveryDelay;
  QLabel* lblLevelValue;
  QLabel* lblDelay;

protected:
  void BindControls() override;
  void AfterSetData() override;

private:
  void tbRecoveryLevelChange();
  void tbRecoveryDelayChange();
  void chkLevelStoreEnableClick();
  bool FNoDelay = false;
  bool FSetting = false;
};

// A channel's four logic group associations and its And/Or function.
class TfrmKelvoDimmerLogic : public TfrmKelvoDimmerColumn {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerLogic(QWidget* Parent = nullptr);
  void Init(int Index) override;

  // 1 to 4.
  TFlashCheckBox* Association(int Group) const;

  // (the column's channel index)
  std::function<void(int Channel)> OnLogicControlsChange;

  QLabel* lblGroup;
  TFlashCheckBox* chkLA1;
  TFlashCheckBox* chkLA2;
  TFlashCheckBox* chkLA3;
  TFlashCheckBox* chkLA4;
  TFlashRadioGroup* rgLogic;

protected:
  void BindControls() override;
  void AfterSetData() override;

private:
  void Report();
};

// A logic group's level after a power failure.
class TfrmKelvoDimmerLogicRecovery : public TfrmKelvoDimmerColumn {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerLogicRecovery(QWidget* Parent = nullptr);

  TDimmerColumnEvent OnLevelChange;

  TFlashTrackBar* tbRecoveryLevel;
  TFlashCheckBox* chkLevelStoreEnable;
  QLabel* lblLevelValue;

protected:
  void BindControls() override;
  void AfterSetData() override;

private:
  void tbRecoveryLevelChange();
  void chkLevelStoreEnableClick();
};

// A universal dimmer channel's hard start.
class TfrmKelvoDimmerCurve : public TfrmKelvoDimmerColumn {
  Q_OBJECT
public:
  explicit TfrmKelvoDimmerCurve(QWidget* Parent = nullptr);
  void Init(int Index) override;

  QLabel* lblChannel;
  TFlashCheckBox* chkEnableKickstart;

protected:
  void BindControls() override;
};

// The recovery texts of a level: "N/C" while the current level is kept,
// "ON" at 100, "OFF" at 0, else the percentage.
std::string RecoveryLevelText(bool LevelStore, int Percent);
