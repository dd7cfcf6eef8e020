/*
 * Fills and reads the ramp-rate and percentage combos that the small wireless-key dialogs share,
 * and runs those dialogs. An amount is first checked as text, and an accepted amount above 0 then
 * decides which ramp durations the neighbouring combo offers. The helpers keep no state of their
 * own: what was chosen or typed lives in the widgets passed in.
 */
#include "QVA_OrvinDetailDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <algorithm>
#include <utility>

#include "QVA_BlockDialogSeam.h"
#include "QVA_Dialogs.h"
#include "QVA_EnumeratedAttribute.h"
#include "QVA_GUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_TKeyCommand.h"

void FillRampRateNames(QComboBox* Combo, TKeyEvent* Event) {
  // Signals stay blocked while the list is cleared and refilled, so listeners do not take the
  // passing index changes for a choice by the user.
  const QSignalBlocker quiet(Combo);
  const int chosen = Combo->currentIndex();
  Combo->clear();
  TEnumeratedValues* names = Event ? Event->DataRampRate->EnumValues
                                   : EnumeratedControllerRepository().GetControllerForType(KelvoRampRateTypeInfo());
  for (int i = 0; names && i < names->GetCount(); ++i)
    Combo->addItem(QString::fromStdString(names->GetItem(i)->Description));
  SelectRampRate(Combo, chosen);
}

void SelectRampRate(QComboBox* Combo, int Index) {
  if (Index >= 0 && Index < Combo->count()) Combo->setCurrentIndex(Index);
}

namespace {

bool AllDigits(const QString& Text) {
  return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The length test comes before the number test, so "007" passes as 7 while "0100" is refused for
// its four digits. An empty combo is refused too.
bool ValidPercentAmount(QComboBox* Combo) {
  const QString trimmed = Combo->currentText().trimmed();
  if (trimmed != Combo->currentText()) {
    const QSignalBlocker quiet(Combo);
    Combo->setEditText(trimmed);
  }
  // Long digit strings are out of range, not an overflow.
  return AllDigits(trimmed) && trimmed.size() <= 3 && trimmed.toInt() <= 100;
}

// Typed text wins over the chosen item: "25" gives 25, and "50%" gives 0 because it does not read
// as a number. With no text the index counts, and -1 becomes 0.
int PercentAmount(QComboBox* Combo) {
  const QString trimmed = Combo->currentText().trimmed();
  if (!trimmed.isEmpty()) {
    bool ok = false;
    const int value = trimmed.toInt(&ok);
    return ok ? value : 0;
  }
  return std::max(Combo->currentIndex(), 0);
}

void FollowAmount(QComboBox* Amount, QComboBox* RampRates) {
  // Validity is tested first because PercentAmount also returns numbers outside 0 to 100, such as
  // 250.
  const bool usable = ValidPercentAmount(Amount) && PercentAmount(Amount) > 0;
  RampRates->setEnabled(usable);
  if (usable) SetupIntervalRampRatesCombo(RampRates, PercentAmount(Amount));
}

QSlider* NewLevelSlider(const char* Name, QLabel* Label, QWidget* Parent) {
  auto* slider = new QSlider(Qt::Horizontal, Parent);
  slider->setObjectName(Name);
  slider->setRange(0, 100);
  slider->setValue(100);
  // The connection is made after the starting value is set, so Label keeps its own text until the
  // slider moves. Label is also the context object, so the connection ends with it.
  QObject::connect(slider, &QSlider::valueChanged, Label,
                   [Label](int Value) { Label->setText(QString("%1%").arg(Value)); });
  return slider;
}

void RegisterOrvinDetailDialogMessages() {
  TErrorManager& m = ErrorManager();
  const std::pair<int32_t, const char*> messages[] = {
      {4056, "Only integer values in range 0 to 100 are allowed in the Amount field"},
      {6455,
       "Remote Scene must have no commands. Please delete commands from the\r"
       "selected scene or select different scene, which is empty."},
      {6456, "Scene must be selected"},
      {6457, "The selected scene is empty. Please select different scene, or add commands to this empty scene"},
      {6458, "Trigger Group must be selected"},
      {6459, "Trigger Group Action Selector must be selected"},
      {6488, "Enable Control Group must be selected"},
      {6489, "Enable Control Group Level must be selected"}};
  // A number that is already registered keeps its earlier text.
  for (const auto& [number, text] : messages)
    if (!m.GetErrorByNumber(number, false)) m.RegisterError(number, number, text, mtError);
}

bool TfrmOrvinDetailForm::Execute() { return ExecuteBlockDialog(this); }
