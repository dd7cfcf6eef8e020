// What the small detail dialogs of a wireless key share: the ramp-rate
// lists, the percentage amount the installer types, and a level slider
// with its percentage label.
#pragma once

#include <QWidget>
#include <cstdint>
#include <string>

#include "QVA_TfrmWhiteBoxForm.h"

class QComboBox;
class QLabel;
class QSlider;
class TKeyEvent;

// The ramp-rate names of Event's "DataRampRate", from no ramp on, the item
// index being the ramp rate; without an event the names of the enumeration.
void FillRampRateNames(QComboBox* Combo, TKeyEvent* Event);
// Selects Index when the combo has it, else nothing.
void SelectRampRate(QComboBox* Combo, int Index);

// An amount typed in per cent: digits only, 0 to 100, blanks around it
// ignored. The trimmed text goes back into the combo.
bool ValidPercentAmount(QComboBox* Combo);
// The message OK shows for an amount ValidPercentAmount refuses.
inline constexpr int32_t AmountOutOfRangeMessage = 4056;
// The number written when there is one, else the chosen item (0 for none).
int PercentAmount(QComboBox* Combo);
// The ramp-rate combo beside an amount is of use only for an amount above 0;
// when it is, its durations follow the amount.
void FollowAmount(QComboBox* Amount, QComboBox* RampRates);

// A 0-100 % slider writing "<n>%" into Label as it moves.
QSlider* NewLevelSlider(const char* Name, QLabel* Label, QWidget* Parent);

// The detail dialogs' numbered messages; later calls do nothing.
void RegisterOrvinDetailDialogMessages();

// The base of the detail dialogs: made for one call, run modally where the
// key dialogs run their small dialogs, true when closed with OK.
class TfrmOrvinDetailForm : public TfrmWhiteBoxForm {
public:
  using TfrmWhiteBoxForm::TfrmWhiteBoxForm;
  bool Execute();
};
