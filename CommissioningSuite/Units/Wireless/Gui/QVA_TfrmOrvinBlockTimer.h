// The timer of a wireless key's block: toggle or retrigger, the expiry time
// (at most 18:12:15) and the function run when it expires, with that
// function's ramp rate, amount or level.
#pragma once

#include <cstdint>
#include <vector>

#include "QVA_TOrvinMicroFunction.h"
#include "QVA_OrvinDetailDialogs.h"

class QAction;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;
class QStackedWidget;
class TKeyEvent;
class TTimeEdit;

class TfrmOrvinBlockTimer : public TfrmOrvinDetailForm {
  Q_OBJECT
public:
  explicit TfrmOrvinBlockTimer(QWidget* Parent = nullptr);

  // Toggle or retrigger; any other group leaves the choice.
  void SetTimerFunction(TOrvinMicroFunctionGroupType GroupType);
  void SetExpiryTime(int32_t Seconds);
  // A unit read from the bus may hold an expiry command the dialog does not
  // offer; it is shown as an extra entry so that OK keeps it.
  void SetExpiryEvent(TKeyEvent* Event);
  void SetRecallPresetLevel(int32_t Percent);
  void SetTargetLevel(int32_t Percent);
  void SetTimerTypeEnable(bool Enabled);
  // True on OK.
  bool Execute();

  // The time shown, in seconds; the last good one while the time shown
  // does not encode.
  int32_t GetExpiryTime();
  // Full on while the timer type is hidden.
  TOrvinMicroFunctionGroupType GetTimerFunction();
  TOrvinMicroFunction* GetExpiryFunction();
  int32_t GetExpiryRampRate();
  int32_t GetIncrementAmount();
  int32_t GetTargetLevel();
  int32_t GetRecallPresetLevel();

  QWidget* pnlSection1;
  QRadioButton* rbRetrigger;
  QRadioButton* rbToggle;
  QWidget* pnlSection2;
  TTimeEdit* teExpiryTime;
  QComboBox* cmbExpiryFunction;
  QStackedWidget* pcExpiryFunctionControls;
  QWidget* tsDimmer;
  QComboBox* cmbDimRampRate;
  QWidget* tsIncrement;
  QLabel* lblAmount;
  QComboBox* cmbIncrementAmount;
  QComboBox* cmbIncrementRampRate;
  QWidget* tsRamp;
  QSlider* vrtLevel;
  QLabel* lblRampAtLevelPerc;
  QComboBox* cmbRampAtLevelRate;
  QWidget* tsRecall;
  QSlider* vrtRecallLevel;
  QLabel* lblPresetLevelPerc;
  QAction* actOK;

private:
  void UpdateExpiryPages();
  int32_t EventRampRate();

  TKeyEvent* FEvent = nullptr;  // not owned
  int32_t FExpiryTime = 0;
  bool FTimerTypeEnabled = true;
  // The micro function of each entry of the expiry list; none for an entry
  // naming a command that has no micro function.
  std::vector<TOrvinMicroFunction*> FExpiryFunctions;
};
