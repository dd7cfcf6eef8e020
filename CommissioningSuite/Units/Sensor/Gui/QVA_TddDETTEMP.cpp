/*
 * Runs the dialog that edits a temperature sensor's groups, target, margin, economy offset, mode
 * and indicator, and shows its ambient reading. Initialise checks the unit, builds the form, binds
 * the group combos, loads the sliders and buttons, and starts the live reading last. After that a
 * moved slider or clicked button writes straight to the unit through its setters, while a changed
 * reading comes back through the base class's watch to ShowReading. The node manager at the end
 * names this director as its dialog class and is registered for "DETTEMP".
 */
#include "QVA_TddDETTEMP.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

#include "QVA_CaughtExceptions.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_TApplicationManager.h"
#include "QVA_SensorFormParts.h"
#include "QVA_TDETTEMP.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TfrmDETTEMP.h"
#include "QVA_TfrmKeyInputFaceplate.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TddDETTEMP);
QVA_REGISTER_CLASS(TnmDETTEMP);

namespace {
// Readings at or below this are the reserved marks, no temperature.
constexpr double LowestReservedReading = -99999;
constexpr double HighestReservedReading = -99997;

// Both ends count: -99999, -99998 and -99997 are reserved, while -100000 and -99996 pass as
// temperatures.
bool IsReservedReading(double Value) { return Value >= LowestReservedReading && Value <= HighestReservedReading; }

using TTemperatureSetter = void (TDETTEMP::*)(int32_t);
}  // namespace

TddDETTEMP::TddDETTEMP() = default;

TddDETTEMP::~TddDETTEMP() {
  // A QPointer, so it is already null if the form went first and took the picture with it; then
  // there is nothing to delete.
  if (Faceplate) {
    Faceplate->setParent(nullptr);
    delete Faceplate.data();
  }
  if (TDETTEMP* unit = DETTEMP()) {
    // A destructor is noexcept by default, so an exception leaving it would end the program. It is
    // logged instead.
    try {
      unit->SetAmbientTemperatureRefreshing(false);
    } catch (...) {
      LogCaughtException("Stopping the temperature reading of the dialog");
    }
  }
}

TfrmDETTEMP* TddDETTEMP::DETForm() const { return dynamic_cast<TfrmDETTEMP*>(Form); }
TDETTEMP* TddDETTEMP::DETTEMP() const { return dynamic_cast<TDETTEMP*>(GetKelvoUnit()); }

void TddDETTEMP::Initialise() {
  // Checked before anything is built: a unit of another class raises EDirectorFailed while there
  // is still no form to undo.
  ValidateObject(DETTEMP() != nullptr);
  TddKelvoInputBASE::Initialise();
  // With a form in place the rest is skipped, so a repeated call neither connects the handlers
  // twice nor embeds a second picture.
  if (Form) return;
  TDETTEMP* unit = DETTEMP();
  auto* form = amgSkerry()->CreateForm<TfrmDETTEMP>();
  Form = form;
  form->SetData(unit);
  QObject::connect(form->btnSetTarget, &QPushButton::clicked, form, [this] { HandleSetTargetClick(); });

  // UnitLink gets its unit before ApplicationLink is rooted in it. The combos below need both: the
  // list of groups comes through ApplicationLink, the chosen group through UnitLink.
  UnitLink->SetFlashObject(unit);
  ApplicationLink->GetFlashController()->SetRootLink(UnitLink);
  ApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationLink->Loaded();
  WatchReading("AmbientTemperature");
  HookRefreshBox(form->chkAmbient);
  // The filters go in before the combos receive their "Groups" list further down, so they are in
  // place when items are offered.
  MakeGroupCombosExclusive({{form->cmbControlGroup, unit->ControlGroup},
                            {form->cmbEnableGroup, unit->EnableGroup},
                            {form->cmbEconomyGroup, unit->EconomyGroup}});
  EmbedGlobalPage(form->tsGlobal);
  Faceplate = new TfrmKeyInputFaceplate(form->pnlGraphic);
  TcdBase::InitialiseFormAsTab(Faceplate);
  Faceplate->SetGraphic("UnitFaces", "DETTEMP");
  FitNormalPanel(form);
  form->lblEconomyGroup->setToolTip("The Group which, when turned off, enables Economy Mode.");
  for (auto [combo, attribute] : {std::pair{form->cmbControlGroup, "ControlGroup"},
                                  std::pair{form->cmbEnableGroup, "EnableGroup"},
                                  std::pair{form->cmbEconomyGroup, "EconomyGroup"}})
    PrepareFlashComboBox(combo, ApplicationLink, "Groups", UnitLink, attribute, false, umChange, "<Unassigned>", false,
                         umChange, fssAscending);
  InitialiseNonFlashComponents();
  InstallUnitDecisionHandler();
  // A value left in the unit from earlier would otherwise appear as current. ShowReading then
  // writes "Unknown" in grey and disables the target button until a reading arrives.
  unit->SetAmbientTemperature(TemperatureReadingUnknown);
  ShowReading();
  StartRefreshWhenOnTheBus();
}

// The sliders show the unit before their handlers are attached, so opening
// stores nothing; a value beyond a slider's range stays until it is moved.
void TddDETTEMP::InitialiseNonFlashComponents() {
  TfrmDETTEMP* form = DETForm();
  TDETTEMP* unit = DETTEMP();
  (unit->GetIndicatorIndex() == 1 ? form->rdbEnableGroupLED : form->rdbControlGroupLED)->setChecked(true);
  (unit->GetModeHeating() ? form->rdbModeHeating : form->rdbModeCooling)->setChecked(true);
  form->tbrTarget->setValue(unit->GetTargetTemperature());
  form->tbrMargin->setValue(unit->GetMarginTemperature());
  form->tbrEconomy->setValue(unit->GetEconomyOffset());
  // Called by hand because the sliders have no handlers yet to do it.
  form->RefreshSliderLabels();
  auto store = [form](QSlider* Slider, TTemperatureSetter Set, TDETTEMP* Unit) {
    // The setter and unit are copied into the handler, which outlives the local store. With form
    // as context, Qt drops the connection when the form is deleted.
    QObject::connect(Slider, &QSlider::valueChanged, form, [form, Set, Unit](int Value) {
      (Unit->*Set)(Value);
      form->RefreshSliderLabels();
    });
  };
  store(form->tbrTarget, &TDETTEMP::SetTargetTemperature, unit);
  store(form->tbrMargin, &TDETTEMP::SetMarginTemperature, unit);
  store(form->tbrEconomy, &TDETTEMP::SetEconomyOffset, unit);
  // clicked, unlike toggled, is not emitted by setChecked, so the initial choice above stores
  // nothing. The handler runs after the button has changed state.
  for (QRadioButton* button : {form->rdbControlGroupLED, form->rdbEnableGroupLED})
    QObject::connect(button, &QRadioButton::clicked, form,
                     [form, unit] { unit->SetIndicatorIndex(form->rdbEnableGroupLED->isChecked() ? 1 : 0); });
  for (QRadioButton* button : {form->rdbModeHeating, form->rdbModeCooling})
    QObject::connect(button, &QRadioButton::clicked, form,
                     [form, unit] { unit->SetModeHeating(form->rdbModeHeating->isChecked()); });
}

void TddDETTEMP::SetValues() {
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  QVAAssert(DETForm() != nullptr, "DETForm not created");
  TddKelvoInputBASE::SetValues();
}

void TddDETTEMP::HandleSetTargetClick() {
  TfrmDETTEMP* form = DETForm();
  const double reading = DETTEMP()->GetAmbientTemperature();
  // Without this a reserved mark such as -99998 would be clamped to the slider's minimum and
  // stored as a real target.
  if (IsReservedReading(reading)) return;
  // Rounds to whole degrees, then clamps: 21.6 gives 22, and with the slider's 0 to 50 a reading
  // of 63.2 gives 50 and -3 gives 0. In the default rounding mode halves go to the even number, so
  // 22.5 gives 22.
  const int32_t target = std::clamp(static_cast<int32_t>(std::nearbyint(reading)), form->tbrTarget->minimum(),
                                    form->tbrTarget->maximum());
  // The slider's own handler stores a moved value; an unmoved one is stored here.
  DETTEMP()->SetTargetTemperature(target);
  form->tbrTarget->setValue(target);
  // Needed when the slider already stood at target: Qt then emits no valueChanged, and the labels
  // would not be refreshed.
  form->RefreshSliderLabels();
}

void TddDETTEMP::SetRefreshing(bool On) { DETTEMP()->SetAmbientTemperatureRefreshing(On); }

void TddDETTEMP::ShowReading() {
  TfrmDETTEMP* form = DETForm();
  if (!form) return;
  const double reading = DETTEMP()->GetAmbientTemperature();
  std::string text;
  // Decides both the colour and whether the reading may be taken as the target.
  bool live = true;
  if (reading == TemperatureReadingUnknown) {
    text = "Unknown";
    live = false;
  } else if (reading == TemperatureReadingAwaited) {
    text = "Checking...";
    live = false;
  } else if (reading == TemperatureReadingFailed) {
    text = "Not Connected";
  } else {
    text = TemperatureText(reading, false);
  }
  // With the box unticked the last number stays visible but turns grey, and it can't be taken as
  // the target.
  if (!form->chkAmbient->isChecked()) live = false;
  form->lblUpdateReading->setText(QString::fromStdString(text));
  form->lblUpdateReading->setStyleSheet(live ? "color: blue" : "color: grey");
  form->btnSetTarget->setEnabled(live);
}

TnmDETTEMP::TnmDETTEMP() {
  AllowInsert = false;
  AllowEdit = true;
  UseDirector = false;
  DirectorClass = TddDETTEMP::StaticClass();
}

void RegisterTemperatureDialog() { UnitNodeManagerFactory().RegisterNodeManager("DETTEMP", TnmDETTEMP::StaticClass()); }
