/*
 * Connects a scene unit's global options to their controls and writes the user's changes back.
 * Most controls go through FUnitLink to a named unit attribute, while the two interval lists are
 * filled, shown and read here, each with its own handler. Initialise needs a real unit, since it
 * queries it straight away, and it attaches the interval handlers only after both lists show their
 * values. The destructor undoes the callbacks that would otherwise reach a deleted controller.
 */
#include "QVA_TcdSceneUnitGlobal.h"

#include <QGroupBox>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_TCustomSceneUnit.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "QVA_TfrmSceneUnitGlobal.h"
#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdSceneUnitGlobal);

namespace {

void BindEnumCombo(TFlashComboBox* Combo, TFlashLink* Link, const std::string& Name) {
  PrepareFlashComboBox(Combo, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange, fssNone);
}

// Reads the text and not the index, so that a typed interval the list lacks is converted as well.
int32_t ChosenInterval(TComboBoxEx* Combo) { return StatusReportStringToInteger(Combo->currentText().toStdString()); }

}  // namespace

TcdSceneUnitGlobal::TcdSceneUnitGlobal()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FLearnMode(std::make_unique<TcdUnitGlobalLearnMode>()) {}

// The OnChange callbacks capture this but are stored in the lists, so they are cleared by hand if
// the form still exists. The Changed connections need no such step, because they end with their
// context object, FSignals.
TcdSceneUnitGlobal::~TcdSceneUnitGlobal() {
  if (FForm) {
    FForm->cmbLightingStatusReportInterval->OnChange = nullptr;
    FForm->cmbControlStatusReportInterval->OnChange = nullptr;
  }
  delete FMasterOffButtons.data();
  FLearnMode.reset();
  FLinks.Destroying();
}

TfrmSceneUnitGlobal* TcdSceneUnitGlobal::Form() const { return FForm; }

void TcdSceneUnitGlobal::Initialise(TfrmSceneUnitGlobal* AForm, TCustomSceneControllerUnit* AUnit) {
  FForm = AForm;
  FUnit = AUnit;
  FUnitLink->SetFlashObject(FUnit);
  InitialiseFormAsTab(FForm);

  // The choices are the levels of the unit's ControlAppGroup, not a fixed enumeration as for the
  // ramp rate below.
  PrepareFlashComboBox(FForm->cmbMasterOffTrigger, FUnitLink, "ControlAppGroup.Levels", FUnitLink,
                       "MasterOffTriggerLevel", false, umChange, "", false, umChange, fssNone);
  FMasterOffButtons = new TcdLevelComboMicroButtons(FForm->cmbMasterOffTrigger, false);
  BindEnumCombo(FForm->cmbMasterOffRampRate, FUnitLink, "MasterOffRampRate");
  BindEnumCombo(FForm->cmbIndicatorFallback, FUnitLink, "IndicatorFallback");
  PrepareFlashCheckbox(FForm->chkClockGeneration, FUnitLink, "ClockGenEnable", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkInfraredControl, FUnitLink, "InfraredControlEnabled", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkNightlight, FUnitLink, "NightlightEnabled", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkSetupMode, FUnitLink, "SetupModeEnabled", "", false, umChange);

  FPopulating = true;
  PopulateStatusReportCombo(FForm->cmbLightingStatusReportInterval);
  PopulateStatusReportCombo(FForm->cmbControlStatusReportInterval);
  ShowStatusReportInterval(FForm->cmbLightingStatusReportInterval, FUnit->GetStatusReportInterval());
  ShowStatusReportInterval(FForm->cmbControlStatusReportInterval, FUnit->GetControlAppStatusReportInterval());
  FPopulating = false;
  // A pick from the list, the keys and typing each end in one of these.
  TComboBoxEx* lighting = FForm->cmbLightingStatusReportInterval;
  TComboBoxEx* control = FForm->cmbControlStatusReportInterval;
  lighting->OnChange = [this](QObject*) { HandleLightingStatusReportChange(); };
  QObject::connect(lighting, &TComboBoxEx::Changed, &FSignals, [this] { HandleLightingStatusReportChange(); });
  control->OnChange = [this](QObject*) { HandleControlStatusReportChange(); };
  QObject::connect(control, &TComboBoxEx::Changed, &FSignals, [this] { HandleControlStatusReportChange(); });

  FLearnMode->Initialise(FForm->grpLearnMode, FUnit);
  // Must follow the learn-mode Initialise, which enables this same box for a unit with learn-mode
  // properties; set earlier, the state taken from the learn option would be overwritten.
  ComponentEnabled(FForm->grpLearnMode, FUnit->GetLearnOptionEnabled());
  FForm->chkEEPROMChecksumAlarm->hide();
}

void TcdSceneUnitGlobal::HandleLightingStatusReportChange() {
  if (FPopulating || !FUnit) return;
  FUnit->SetStatusReportInterval(ChosenInterval(FForm->cmbLightingStatusReportInterval));
}

void TcdSceneUnitGlobal::HandleControlStatusReportChange() {
  if (FPopulating || !FUnit) return;
  FUnit->SetControlAppStatusReportInterval(ChosenInterval(FForm->cmbControlStatusReportInterval));
}
