/*
 * Runs the settings dialog of a light sensor unit and converts between the unit's stored bytes and
 * the lux shown to the user. The unit holds a target byte and a margin byte, and the page shows
 * them as a lux band. Slider moves go through the conversion into the unit, and the labels are
 * then read back from it. The dialog's Initialise builds the form, binds sliders, group combos and
 * LED buttons to the unit, and only then starts the ambient reading.
 */
#include "QVA_TddDETLL.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_Graphics.h"
#include "QVA_KelvoConversions.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_SensorFormParts.h"
#include "QVA_TDETLL.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TfrmDETLL.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdDETLLTargetDynamic);
QVA_REGISTER_CLASS(TddDETLL);
QVA_REGISTER_CLASS(TnmDETLL);

namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t RoundHalfEven(double Value) { return static_cast<int32_t>(std::nearbyint(Value)); }
int32_t ClampByte(int32_t Value) { return Value < 0 ? 0 : (Value > 255 ? 255 : Value); }

void SetReadingText(QLabel* Label, const std::string& Text, bool Live) {
  Label->setText(QString::fromStdString(Text));
  Label->setStyleSheet(Live ? "color: blue" : "color: grey");
}

}  // namespace

int32_t DETLLByteToLux(int32_t Byte) { return ByteToLux1600(ClampByte(Byte)); }

// Searches the whole byte range for the nearest lux. The strict comparison keeps the lower byte on
// a tie.
int32_t DETLLLuxToByte(int32_t Lux) {
  int32_t best = 0;
  for (int32_t b = 1; b <= 255; ++b)
    if (std::abs(DETLLByteToLux(b) - Lux) < std::abs(DETLLByteToLux(best) - Lux)) best = b;
  return best;
}

// The margin returned is the full width of the band, not the distance from its centre. The target
// is the midpoint in lux, which can differ from the lux of TargetByte itself. Edges at 500 and 301
// lux give target 400 (400.5 rounded to even) and margin 199.
TDETLLLuxBand DETLLBytesToLux(int32_t TargetByte, int32_t MarginByte) {
  const int32_t high = DETLLByteToLux(TargetByte + MarginByte);
  const int32_t low = DETLLByteToLux(TargetByte - MarginByte);
  return {RoundHalfEven((high + low) / 2.0), high - low};
}

void DETLLLuxToBytes(int32_t TargetLux, int32_t MarginLux, int32_t& TargetByte, int32_t& MarginByte) {
  const int32_t half = RoundHalfEven(MarginLux / 2.0);
  const int32_t high = DETLLLuxToByte(TargetLux + half);
  const int32_t low = DETLLLuxToByte(TargetLux - half);
  // With high 255 and low 252 the target rounds from 253.5 to 254 and the half width from 1.5 to
  // 2; the limit 255 - 254 then cuts the margin to 1.
  TargetByte = RoundHalfEven((high + low) / 2.0);
  // Both halves rounding up would put the band's top past 255.
  MarginByte = std::min({RoundHalfEven((high - low) / 2.0), TargetByte, 255 - TargetByte});
}

// ---------------------------------------------------------------------------

TcdDETLLTargetDynamic::~TcdDETLLTargetDynamic() { Detach(); }

void TcdDETLLTargetDynamic::Initialise(TDETLL* Unit, QSlider* Target, QLabel* MarginLabel, QLabel* TargetLabel,
                                       QSlider* Margin) {
  // Both label and slider arguments are taken by position, and MarginLabel comes before
  // TargetLabel.
  FUnit = Unit;
  FTarget = Target;
  FMargin = Margin;
  FTargetLabel = TargetLabel;
  FMarginLabel = MarginLabel;
  FTarget->setRange(40, 1600);
  FMargin->setRange(0, 1600);
  SetSlidersValues();
}

// The lambdas hold this while the connections belong to the sliders, so the destructor has to
// detach. A second Attach without a Detach would run each handler twice per move.
void TcdDETLLTargetDynamic::Attach() {
  FTargetChange = QObject::connect(FTarget, &QSlider::valueChanged, FTarget, [this](int) { HandleTargetTrackBarChange(); });
  FMarginChange = QObject::connect(FMargin, &QSlider::valueChanged, FMargin, [this](int) { HandleMarginTrackBarChange(); });
}

void TcdDETLLTargetDynamic::Detach() {
  QObject::disconnect(FTargetChange);
  QObject::disconnect(FMarginChange);
}

// Opening the dialog stores nothing: the bytes change only when a slider moves.
void TcdDETLLTargetDynamic::SetSlidersValues() {
  // setValue and setMaximum emit valueChanged, which would write rounded bytes back to the unit.
  Detach();
  const TDETLLLuxBand band = DETLLBytesToLux(FUnit->GetTargetLuxAsByte(), FUnit->GetTargetMarginAsByte());
  FTarget->setValue(band.Target);
  // Uses the slider's own value, already held to 40..1600, and comes before setValue, which would
  // otherwise be clipped to the old maximum.
  FMargin->setMaximum(std::max(FTarget->value(), 0));
  FMargin->setValue(band.Margin);
  Attach();
  UpdateTargetLabels();
}

void TcdDETLLTargetDynamic::HandleTargetTrackBarChange() {
  // The margin cannot exceed the target; a lower maximum moves it too.
  FMargin->setMaximum(FTarget->value());
  // Needed even though a lowered maximum may already have fired this handler: when the margin
  // still fits, no signal comes and the new target would not be stored.
  HandleMarginTrackBarChange();
}

void TcdDETLLTargetDynamic::HandleMarginTrackBarChange() {
  int32_t target = 0;
  int32_t margin = 0;
  DETLLLuxToBytes(FTarget->value(), FMargin->value(), target, margin);
  FUnit->SetTargetLuxAsByte(target);
  FUnit->SetTargetMarginAsByte(margin);
  UpdateTargetLabels();
}

// Reads the unit's bytes, not the sliders, so the text shows what is stored and can differ
// slightly from the slider position.
void TcdDETLLTargetDynamic::UpdateTargetLabels() {
  const TDETLLLuxBand band = DETLLBytesToLux(FUnit->GetTargetLuxAsByte(), FUnit->GetTargetMarginAsByte());
  // Zero avoids a division by zero. The cap matters because the margin is a full width: a band
  // from 0 to 300 lux has target 150 and margin 300, which is 200% and shows as 100%.
  const int32_t percent =
      band.Target == 0 || band.Margin == 0 ? 0 : std::min(100, RoundHalfEven(100.0 * band.Margin / band.Target));
  FTargetLabel->setText(QString::fromStdString(IntToStr(band.Target) + " LUX"));
  FMarginLabel->setText(QString::fromStdString(IntToStr(band.Margin) + " LUX (" + IntToStr(percent) + "%)"));
}

// ---------------------------------------------------------------------------

TddDETLL::TddDETLL() = default;

TddDETLL::~TddDETLL() {
  // Drops the slider handlers before the unit is told to stop refreshing.
  FTarget.reset();
  if (TDETLL* unit = DETLL()) {
    // An exception leaving a destructor would end the program, so it is logged here.
    try {
      unit->SetAmbientLuxRefreshing(false);
    } catch (...) {
      LogCaughtException("Stopping the light reading of the dialog");
    }
  }
}

TfrmDETLL* TddDETLL::DETLLForm() const { return dynamic_cast<TfrmDETLL*>(Form); }
TDETLL* TddDETLL::DETLL() const { return dynamic_cast<TDETLL*>(GetKelvoUnit()); }

void TddDETLL::Initialise() {
  ValidateObject(DETLL() != nullptr);
  TddKelvoInputBASE::Initialise();
  // A repeated call still runs the base step but keeps the existing form and its connections.
  if (Form) return;
  TDETLL* unit = DETLL();
  auto* form = amgSkerry()->CreateForm<TfrmDETLL>();
  Form = form;
  SetAdvImage(form->imgFace, "UnitFaces", "DETLL");
  FitNormalPanel(form);
  HookRefreshBox(form->chkAmbient);
  MakeGroupCombosExclusive({{form->cbxLevel, unit->LevelGroupAddress},
                            {form->cbxOnOff, unit->OnOffGroupAddress},
                            {form->cbxEnable, unit->EnableGroupAddress}});
  EmbedGlobalPage(form->tsGlobal);
  FTarget = std::make_unique<TcdDETLLTargetDynamic>();
  FTarget->Initialise(unit, form->tbrTarget, form->lblMargin, form->lblTarget, form->TbrMargin);

  // Both links are set up before the combos below are bound through them.
  UnitLink->SetFlashObject(unit);
  ApplicationLink->GetFlashController()->SetRootLink(UnitLink);
  ApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationLink->Loaded();
  for (auto [combo, attribute] : {std::pair{form->cbxLevel, "LevelGroupAddress"},
                                  std::pair{form->cbxOnOff, "OnOffGroupAddress"},
                                  std::pair{form->cbxEnable, "EnableGroupAddress"}})
    PrepareFlashComboBox(combo, ApplicationLink, "Groups", UnitLink, attribute, false, umChange, "<Unassigned>", false,
                         umChange, fssAscending);
  WatchReading("AmbientLux");
  form->SetData(unit);
  // setChecked does not emit clicked, so showing the stored choice writes nothing. A value outside
  // the two cases shows as the level button and stays stored until a button is clicked.
  switch (unit->GetLED()) {
    case siOnOff:
      form->rdbOnOffGroupLED->setChecked(true);
      break;
    case siEnable:
      form->rdbEnableGroupLED->setChecked(true);
      break;
    default:
      form->rdbLevelGroupLED->setChecked(true);
  }
  for (QRadioButton* button : {form->rdbLevelGroupLED, form->rdbOnOffGroupLED, form->rdbEnableGroupLED})
    QObject::connect(button, &QRadioButton::clicked, button, [this] { GetRadioValues(); });
  // Clears a reading left in the unit, so the page opens with "Unknown" and not an old lux value.
  unit->SetAmbientLux(ReadingUnknown);
  ShowReading();
  InstallUnitDecisionHandler();
  StartRefreshWhenOnTheBus();
}

void TddDETLL::SetValues() {
  // Both checks hold only once Initialise has created the form.
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  QVAAssert(DETLLForm() != nullptr, "DETLLForm not created");
  TddKelvoInputBASE::SetValues();
}

// Writes the checked button to the unit, with level as the fallback when neither of the other two
// is checked.
void TddDETLL::GetRadioValues() {
  TfrmDETLL* form = DETLLForm();
  if (form->rdbOnOffGroupLED->isChecked())
    DETLL()->SetLED(siOnOff);
  else if (form->rdbEnableGroupLED->isChecked())
    DETLL()->SetLED(siEnable);
  else
    DETLL()->SetLED(siLevel);
}

void TddDETLL::SetRefreshing(bool On) { DETLL()->SetAmbientLuxRefreshing(On); }

void TddDETLL::ShowReading() {
  TfrmDETLL* form = DETLLForm();
  if (!form) return;
  // The same integer carries either a lux value or one of three state markers, so the markers are
  // tested before it is printed as a number.
  const int32_t lux = DETLL()->GetAmbientLux();
  if (lux == ReadingUnknown)
    SetReadingText(form->lblAmbentLight, "Unknown", false);
  else if (lux == ReadingAwaited)
    SetReadingText(form->lblAmbentLight, "Checking...", false);
  else if (lux == ReadingFailed)
    SetReadingText(form->lblAmbentLight, "Not Connected", true);
  else
    SetReadingText(form->lblAmbentLight, IntToStr(lux) + " LUX", true);
  // Comes last to override the colour set above: with the box clear, the last reading stays
  // visible but grey.
  if (!form->chkAmbient->isChecked()) form->lblAmbentLight->setStyleSheet("color: grey");
}

// ---------------------------------------------------------------------------

TnmDETLL::TnmDETLL() {
  AllowInsert = false;
  AllowEdit = true;
  UseDirector = false;
  DirectorClass = TddDETLL::StaticClass();
}

void RegisterLightLevelDialog() {
  // Both unit codes share one node manager class, so they open the same dialog.
  for (const char* code : {"DETLL", "PE_CELL"}) UnitNodeManagerFactory().RegisterNodeManager(code, TnmDETLL::StaticClass());
}
