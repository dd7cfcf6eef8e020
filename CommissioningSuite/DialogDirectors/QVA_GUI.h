// Stateless routines the unit dialogs share: switching parts of a form on
// and off with one consistent look, hints, text colours and read-only
// states, swapping two controls, and the percentage and ramp-rate combos.
#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QWidget;
class TFlashCheckBox;
class TFlashEdit;
class TFlashTrackBar;
class TStringList;

// The bus's ramp durations in seconds, by ramp-rate index.
inline constexpr std::array<int32_t, 16> KelvoRampDurations = {0,   4,   8,   12,  20,  30,  40,  60,
                                                               90,  120, 180, 300, 420, 600, 900, 1020};

// The look of enabled and disabled parts: window or button-face background,
// black or grey lines, window text or inactive caption text.
QColor GetPanelColor(bool Enabled);
QColor GetLineColor(bool Enabled);
QColor GetTextColor(bool Enabled);

// The control and every control inside it, through all levels. The inner
// parts of compound controls (a combo's edit, a list's scroll bars, a
// track-bar edit's bar) belong to their control and are left to it.
void ComponentEnabled(QWidget* Control, bool Enabled);
// The enabled state, then the look its class takes.
void OneComponentEnabled(QWidget* Control, bool Enabled);

// The look alone, by class.
void TEdit_Enabled(QLineEdit* Edit, bool Enabled);
void TLabel_Enabled(QLabel* Label, bool Enabled);
void TCheckbox_Enabled(QCheckBox* CheckBox, bool Enabled);
void TGroupBox_Enabled(QGroupBox* GroupBox, bool Enabled);
void TFlashCheckbox_Enabled(TFlashCheckBox* CheckBox, bool Enabled);
void TFlashEdit_Enabled(TFlashEdit* Edit, bool Enabled);
void TFlashTrackBar_Enabled(TFlashTrackBar* TrackBar, bool Enabled);

// The control and its direct children only.
void ComponentTextColour(QWidget* Control, const QColor& Colour);
// Combos, labels, check boxes and bound edits take the colour as their text
// colour, a track-bar edit in its own edit; other controls are left alone.
void OneComponentTextColour(QWidget* Control, const QColor& Colour);

// An empty text shows no hint.
void ComponentHint(QWidget* Control, const std::string& Text);
// Exchanges the two controls' positions.
void ComponentSwap(QWidget* A, QWidget* B);
// Only bound edits: read-only on the button face, editable on the window.
void ComponentReadOnly(QWidget* Control, bool ReadOnly);

// The box's clicked signal is its click event: it fires exactly once
// whether or not the state had to change.
void SetCheckboxChecked(QCheckBox* CheckBox, bool Checked);

// "0" to "100".
void PopulatePercentageCombo(QComboBox* Combo);

// Names the control and puts it at its place on its parent.
template <class T>
T* PlaceControl(T* Control, const std::string& Name, int X, int Y, int W, int H) {
  Control->setObjectName(QString::fromStdString(Name));
  Control->setGeometry(X, Y, W, H);
  return Control;
}
// One text per ramp-rate index; a scale of 0 or less gives the plain
// durations, otherwise the durations scaled in per cent.
void PopulateIntervalRampRatesList(TStringList* Strings, int32_t Scale);
// Refills the combo, keeping the chosen index.
void SetupIntervalRampRatesCombo(QComboBox* Combo, int32_t Scale);
// The duration of a ramp-rate index scaled in per cent: whole seconds as
// "%d secs", fractions below 30 seconds with two decimals in the locale's
// form, fractions of longer ramps dropped.
std::string GetKelvoRampRateAsIntervalStr(int32_t Index, int32_t Scale);
