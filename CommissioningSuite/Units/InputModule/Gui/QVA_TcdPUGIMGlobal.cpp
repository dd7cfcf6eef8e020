/*
 * Fills the module's Global page from the unit and writes the user's changes back at once. The
 * clock, burden and trigger group controls are bound to the unit's properties through links, while
 * the four editable combos are filled by hand and stored by handlers. Initialise has to run first:
 * it sets the links, binds, fills the combos under FPopulating and then connects the handlers.
 * Each handler returns without writing while that flag is set or no unit is known.
 */
#include "QVA_TcdPUGIMGlobal.h"

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TfrmPU_GIM.h"
#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"

QVA_REGISTER_CLASS(TcdPUGIMGlobal);

namespace {

constexpr const char* Seconds = " secs";

// The number a typed or chosen text starts with; 0 when it is none.
int32_t LeadingNumber(const TComboBoxEx* Combo) {
  // The suffix is cut off before conversion: "30 secs" gives 30, and an empty text gives 0.
  std::string text = Combo->currentText().toStdString();
  const size_t secs = text.find(Seconds);
  if (secs != std::string::npos) text = text.substr(0, secs);
  int32_t value = 0;
  return TryStrToInt(Trim(text), value) ? value : 0;
}

void Show(TComboBoxEx* Combo, const QString& Text) {
  // A value outside the list gives index -1, which clears the combo. The text is therefore set
  // afterwards, so that an interval of "1 secs" still shows although the list starts at 2.
  const int index = Combo->findText(Text);
  Combo->setCurrentIndex(index);
  Combo->setEditText(Text);
}

}  // namespace

TcdPUGIMGlobal::TcdPUGIMGlobal()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FApplicationLink(new TFlashObjectLink(&FLinks)) {}

TcdPUGIMGlobal::~TcdPUGIMGlobal() {
  // The OnChange callbacks hold this controller, so they are removed while the form still exists;
  // the QPointer is null if the form went first.
  if (FForm)
    for (TComboBoxEx* combo : {FForm->cmbStatusReportInterval, FForm->cmbMeasurementID, FForm->cmbBroadcastInterval,
                               FForm->cmbBroadcastRate})
      combo->OnChange = nullptr;
  delete FTriggerGroupButtons.data();
  FLinks.Destroying();
}

void TcdPUGIMGlobal::Initialise(TfrmPUGIMGlobal* AForm, TPU_GIM* AUnit) {
  FForm = AForm;
  FUnit = AUnit;
  FUnitLink->SetFlashObject(AUnit);
  FApplicationLink->SetFlashObject(AUnit->GetApplicationObject());
  InitialiseFormAsTab(FForm);
  PrepareFlashCheckbox(FForm->chkClock, FUnitLink, "ClockEnabled", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkBurden, FUnitLink, "BurdenEnabled", "", false, umChange);
  PrepareFlashComboBox(FForm->cmbTriggerGroup, FApplicationLink, "Groups", FUnitLink, "TriggerGroup", false, umChange,
                       "", false, umChange, fssAscending);
  if (!FTriggerGroupButtons) FTriggerGroupButtons = new TcdGroupComboMicroButtons(FForm->cmbTriggerGroup, false);

  // Filling raises change signals. On a repeated call the handlers would already be connected and
  // would store half-filled texts without this flag.
  FPopulating = true;
  PopulateStatusReportCombo(FForm->cmbStatusReportInterval);
  FForm->cmbMeasurementID->clear();
  for (int i = 0; i <= 255; ++i) FForm->cmbMeasurementID->addItem(QString::number(i));
  FForm->cmbBroadcastInterval->clear();
  for (int i = 2; i <= 1024; ++i) FForm->cmbBroadcastInterval->addItem(QString::number(i) + Seconds);
  FForm->cmbBroadcastRate->clear();
  FForm->cmbBroadcastRate->addItems({"100", "200", "300", "400", "500"});
  ShowStatusReportInterval(FForm->cmbStatusReportInterval, AUnit->GetStatusReportInterval());
  Show(FForm->cmbMeasurementID, QString::number(AUnit->GetMeasurementApplicationID()));
  Show(FForm->cmbBroadcastInterval, QString::number(AUnit->GetBroadcastMinimumInterval()) + Seconds);
  // The unit holds hundreds: a stored 3 is shown as "300".
  Show(FForm->cmbBroadcastRate, QString::number(AUnit->GetDirectLevelSampleRate() * 100));
  FPopulating = false;

  const std::pair<TComboBoxEx*, void (TcdPUGIMGlobal::*)()> handlers[] = {
      {FForm->cmbStatusReportInterval, &TcdPUGIMGlobal::HandleStatusReportComboChange},
      {FForm->cmbMeasurementID, &TcdPUGIMGlobal::HandleMeasurementIDComboChange},
      {FForm->cmbBroadcastInterval, &TcdPUGIMGlobal::HandleBroadcastIntervalComboChange},
      {FForm->cmbBroadcastRate, &TcdPUGIMGlobal::HandleBroadcastRateComboChange}};
  for (const auto& [combo, handler] : handlers) {
    auto run = [this, handler] { (this->*handler)(); };
    combo->OnChange = [run](QObject*) { run(); };
    // FSignals is the context object, so these connections end with the controller. One change may
    // run a handler several times, which is harmless to the result because it reads the current
    // text.
    QObject::connect(combo, &TComboBoxEx::Changed, &FSignals, run);
    QObject::connect(combo, &QComboBox::editTextChanged, &FSignals, run);
  }
}

void TcdPUGIMGlobal::HandleStatusReportComboChange() {
  if (FPopulating || !FUnit) return;
  FUnit->SetStatusReportInterval(StatusReportStringToInteger(FForm->cmbStatusReportInterval->currentText().toStdString()));
}

void TcdPUGIMGlobal::HandleMeasurementIDComboChange() {
  if (FPopulating || !FUnit) return;
  FUnit->SetMeasurementApplicationID(LeadingNumber(FForm->cmbMeasurementID));
}

void TcdPUGIMGlobal::HandleBroadcastIntervalComboChange() {
  if (FPopulating || !FUnit) return;
  FUnit->SetBroadcastMinimumInterval(LeadingNumber(FForm->cmbBroadcastInterval));
}

void TcdPUGIMGlobal::HandleBroadcastRateComboChange() {
  if (FPopulating || !FUnit) return;
  // Integer division drops the rest: "300" stores 3 and "250" stores 2.
  FUnit->SetDirectLevelSampleRate(LeadingNumber(FForm->cmbBroadcastRate) / 100);
}
