/*
 * Fits a global page to the class and abilities of the unit it is given, then keeps the two in
 * step. Initialise points the links at the unit, its application and the network's enable control
 * application, binds the attribute-driven controls, connects the ones kept by hand and last shows
 * their values. Related class and capability tests decide first what is bound and then which boxes
 * are visible, so a change to one set usually needs a matching change in the other. Values shown
 * by the page itself are kept from being written back as if the user had chosen them.
 */
#include "QVA_TcdUnitGlobal.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKelvoDynamicLabelInputUnit.h"
#include "QVA_TKelvoKeyInputUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoViraProInputUnit.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "QVA_TfrmUnitGlobal.h"
#include "TComboBoxEx.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

QVA_REGISTER_CLASS(TcdUnitGlobal);

namespace {

const char* const RemotesSupported = "Remotes supported : ";

// The key input unit whose capability questions the page asks, or nil.
TKelvoKeyInputUnit* KeyUnit(TKelvoInputUnit* Unit) { return dynamic_cast<TKelvoKeyInputUnit*>(Unit); }

void BindUnitEnumCombo(TFlashComboBox* Combo, TFlashLink* Link, const std::string& Name) {
  PrepareFlashComboBox(Combo, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange, fssNone);
}

// The list and the value come from different objects: the groups from ListLink, the chosen group
// from an attribute reached through ValueLink.
void BindGroupCombo(TFlashComboBox* Combo, TFlashLink* ListLink, TFlashLink* ValueLink, const std::string& Name) {
  PrepareFlashComboBox(Combo, ListLink, "Groups", ValueLink, Name, false, umChange, "", false, umChange,
                       fssAscending);
}

// A ramp rate the unit holds as a number the table does not name (101)
// shows as that number, whatever the chooser refreshes to, until the user
// chooses a rate; the rate the model holds for it is only a stand-in.
void ShowUnnamedRampRate(TFlashComboBox* Combo, TCustomKeyInputUnit* Unit, size_t Which) {
  // A negative entry means there is no raw number to preserve. Otherwise the placeholder is used
  // only for a number that converts to rr1020Seconds; a 101 treated so is shown as "<unknown
  // 101>".
  const int32_t read = Unit->RampRateAsRead[Which];
  if (read < 0 || IntegerToKelvoRampRate(read) != rr1020Seconds || !Combo->lineEdit()) return;
  const QString text = QString::fromStdString("<unknown " + IntToStr(read) + ">");
  auto show = [Combo, Unit, Which, text] {
    // Setting the text emits textChanged, which calls this again; the comparison with the current
    // text ends that recursion. Unit is captured as a plain pointer, so it must stay alive as long
    // as the combo can signal.
    if (Unit->RampRateAsRead[Which] >= 0 && Combo->lineEdit()->text() != text) Combo->lineEdit()->setText(text);
  };
  QObject::connect(Combo->lineEdit(), &QLineEdit::textChanged, Combo, show);
  // Only an item the user picks is a choice; a list opened and left is none.
  QObject::connect(Combo, &QComboBox::activated, Combo, [Combo, Unit, Which](int Index) {
    // The entry is cleared before the text is set, or the textChanged handler would put the
    // placeholder straight back. The text is written explicitly because picking the item that is
    // already current does not change the index, yet must still replace the placeholder.
    Unit->RampRateAsRead[Which] = -1;
    Combo->lineEdit()->setText(Combo->itemText(Index));
  });
  show();
}

bool IsMultisensor(TKelvoInputUnit* Unit) {
  auto* vira = dynamic_cast<TKelvoViraInputUnit*>(Unit);
  return vira && vira->IsViraMultisensor();
}

void BindEnumRadio(TFlashRadioGroup* Group, TFlashLink* Link, const std::string& Name) {
  PrepareFlashRadioGroup(Group, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange);
}

}  // namespace

TcdUnitGlobal::TcdUnitGlobal()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashExpressionLink(&FLinks)),
      FControlApplicationLink(new TFlashObjectLink(&FLinks)),
      FLearnMode(std::make_unique<TcdUnitGlobalLearnMode>()) {}

// The button objects are held by QPointer, so if something else has already deleted them the
// pointers are null and these deletes do nothing.
TcdUnitGlobal::~TcdUnitGlobal() {
  delete FIndicatorBrightnessGroupButtons.data();
  delete FKeyDisableGroupButtons.data();
  FLearnMode.reset();
  FLinks.Destroying();
}

TfrmUnitGlobal* TcdUnitGlobal::Form() const { return FForm; }

void TcdUnitGlobal::Initialise(TfrmUnitGlobal* AForm, TKelvoInputUnit* AUnit) {
  FForm = AForm;
  FUnit = AUnit;
  FUnitLink->SetFlashObject(FUnit);
  // This link starts at the unit and follows its ApplicationObject expression; the indicator
  // brightness group list takes its groups through it.
  FApplicationLink->GetFlashController()->SetRootLink(FUnitLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  TKelvoNetwork* network = FUnit->GetNetwork();
  // Without a network the link gets no object, so the key disable list has no application to take
  // groups from.
  FControlApplicationLink->SetFlashObject(network ? network->GetEnableControlApplication() : nullptr);

  SetupFormAsTab();
  SetupFlashComponents();
  SetupNonFlashComponents();
  // The buttons are created once, so a repeated Initialise keeps the existing ones. They must
  // exist before PopulateNonFlashComponents, which enables or disables the brightness buttons
  // along with their combo.
  if (!FIndicatorBrightnessGroupButtons)
    FIndicatorBrightnessGroupButtons = new TcdGroupComboMicroButtons(FForm->cmbIndicatorBrightnessGroup, false);
  if (!FKeyDisableGroupButtons) FKeyDisableGroupButtons = new TcdGroupComboMicroButtons(FForm->cmbKeyDisableGroup, false);
  PopulateNonFlashComponents();
  FLearnMode->Initialise(FForm->grpLearnMode, FUnit);
}

void TcdUnitGlobal::SetupFormAsTab() { InitialiseFormAsTab(FForm); }

// The class tests run in this order on purpose: a Vira-pro unit is also a
// Vira unit, and a dynamic-label unit a Vira-pro one.
void TcdUnitGlobal::SetupFlashComponents() {
  if (auto* core = dynamic_cast<TCoreKeyInputUnit*>(FUnit)) {
    // The shortest time is compared with each item's ordinal: with a minimum of 3, ordinals 0 to 2
    // are left out and 3 is kept. A minimum of 0 or less installs no filter, and an item that is
    // not an enumerated value keeps the Include it came with.
    const int shortest = core->DebounceTimeMinimum();
    if (shortest > 0)
      FForm->cmbDebounceTime->OnIncludeItem = [shortest](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
        if (auto* value = dynamic_cast<TEnumeratedValue*>(Item)) Include = value->Ordinal >= shortest;
      };
  }
  BindUnitEnumCombo(FForm->cmbDebounceTime, FUnitLink, "DebounceTime");
  BindUnitEnumCombo(FForm->cmbLongPressTime, FUnitLink, "LongPressTime");
  BindUnitEnumCombo(FForm->cmbRampRate1, FUnitLink, "RampRate1");
  BindUnitEnumCombo(FForm->cmbRampRate2, FUnitLink, "RampRate2");
  // Runs after the two ramp rate combos are bound, because it lays its text over what the binding
  // shows. The last argument is the index into RampRateAsRead: 0 for RampRate1, 1 for RampRate2.
  if (auto* custom = dynamic_cast<TCustomKeyInputUnit*>(FUnit)) {
    ShowUnnamedRampRate(FForm->cmbRampRate1, custom, 0);
    ShowUnnamedRampRate(FForm->cmbRampRate2, custom, 1);
  }

  TKelvoKeyInputUnit* key = KeyUnit(FUnit);
  if (key && key->IndicatorBrightnessPropertyEnabled()) {
    BindUnitEnumCombo(FForm->cmbIndicatorBrightnessLevel, FUnitLink, "IndicatorBrightnessLevel");
    BindGroupCombo(FForm->cmbIndicatorBrightnessGroup, FApplicationLink, FUnitLink, "IndicatorBrightnessGroup");
  }
  if (key && key->GroupAddressBroadcastPropertyEnabled())
    PrepareFlashCheckbox(FForm->chkGroupAddressBroadcast, FUnitLink, "GroupAddressValuesBroadcast", "", false,
                         umChange);

  if (dynamic_cast<TKelvoViraProInputUnit*>(FUnit)) {
    BindGroupCombo(FForm->cmbKeyDisableGroup, FControlApplicationLink, FUnitLink, "KeyDisableGroup");
    // Item "On" is false, item "Off" true.
    PrepareFlashRadioGroupSimple(FForm->rgDisableKeyLogic, FUnitLink, "KeyDisableGroupInvert", "", false, umChange);
  }

  if (dynamic_cast<TKelvoDynamicLabelInputUnit*>(FUnit)) {
    PrepareFlashCheckbox(FForm->chkQMXDynamic, FUnitLink, "EnableDynamicLabels", "", false, umChange);
    PrepareFlashCheckbox(FForm->chkQMXScheduling, FUnitLink, "EnableScheduling", "", false, umChange);
    FForm->chkQMXScheduling->hide();
  } else if (IsMultisensor(FUnit)) {
    // The multisensor sets its infra-red receiver on a page of its own.
  } else if (dynamic_cast<TKelvoViraProInputUnit*>(FUnit)) {
    FForm->rgViraProInfraredBank->SetExcludeIndexes("2,3");
    BindEnumRadio(FForm->rgViraProInfraredBank, FUnitLink, "InfraredBankP");
    PrepareFlashCheckbox(FForm->chkViraProInfraredNorvane, FUnitLink, "InfraredNorvane", "", false, umChange);
    ComponentHint(FForm->chkViraProInfraredNorvane,
                  std::string(RemotesSupported) + "7481QZ, 7481QZ12, 7483QZ, 7436QZ, 7438QZ, 7476VKM");
    // The bank choice is usable only while this box is ticked, so each toggle updates it;
    // PopulateNonFlashComponents sets the starting state.
    QObject::connect(FForm->chkViraProInfraredNorvane, &QCheckBox::toggled, FForm,
                     [this](bool) { HandleInfraredNorvaneChange(); });
    PrepareFlashCheckbox(FForm->chkViraProInfraredNEC, FUnitLink, "InfraredNEC", "", false, umChange);
    ComponentHint(FForm->chkViraProInfraredNEC, std::string(RemotesSupported) + "7480QZ, 7476VKM");
  } else if (dynamic_cast<TKelvoViraInputUnit*>(FUnit)) {
    BindEnumRadio(FForm->rgViraInfraredBank, FUnitLink, "InfraredBankN");
  } else if (key) {
    BindEnumRadio(FForm->rgInfraredBank, FUnitLink, "InfraredBank");
  }
}

void TcdUnitGlobal::SetupNonFlashComponents() {
  // Uses clicked and not toggled, because setChecked does not emit clicked.
  // PopulateNonFlashComponents can therefore set these buttons without the source being written to
  // the unit.
  QObject::connect(FForm->rdbIndicatorBrightnessLevel, &QRadioButton::clicked, FForm,
                   [this] { HandleIndicatorBrightnessRadioChange(); });
  QObject::connect(FForm->rdbIndicatorBrightnessGroup, &QRadioButton::clicked, FForm,
                   [this] { HandleIndicatorBrightnessRadioChange(); });

  TComboBoxEx* status = FForm->cmbStatusReportInterval;
  // The list is filled before the handlers are attached, since FPopulating is not set here and
  // clearing or adding items could otherwise store an interval.
  PopulateStatusReportCombo(status);
  // A pick from the list, the keys and typing each end in one of these.
  status->OnChange = [this](QObject*) { HandleStatusReportComboChange(); };
  QObject::connect(status, &TComboBoxEx::Changed, FForm, [this] { HandleStatusReportComboChange(); });

  TKelvoKeyInputUnit* key = KeyUnit(FUnit);
  const bool viraPro = dynamic_cast<TKelvoViraProInputUnit*>(FUnit) != nullptr;
  const bool vira = dynamic_cast<TKelvoViraInputUnit*>(FUnit) != nullptr;
  // At most one of the three infra-red boxes is shown. A Vira-pro unit makes both viraPro and vira
  // true, so the plain Vira box has to exclude it explicitly.
  const bool infrared = key && key->InfraredBankPropertyEnabled() && !IsMultisensor(FUnit);
  FForm->grpViraProInfraredBank->setVisible(infrared && viraPro);
  FForm->grpViraInfraredBank->setVisible(infrared && vira && !viraPro);
  FForm->grpInfraredBank->setVisible(infrared && !vira);

  FForm->grpIndicatorBrightness->setVisible(key && key->IndicatorBrightnessPropertyEnabled());
  FForm->grpGroupAddressBroadcast->setVisible(key && key->GroupAddressBroadcastPropertyEnabled());
  FForm->grpKeyDisable->setVisible(viraPro);
  FForm->grpQMXOptions->setVisible(dynamic_cast<TKelvoDynamicLabelInputUnit*>(FUnit) != nullptr);
}

void TcdUnitGlobal::PopulateNonFlashComponents() {
  FPopulating = true;
  // The handlers are attached by now, so choosing an entry here can reach
  // HandleStatusReportComboChange, which returns while the flag is set.
  ShowStatusReportInterval(FForm->cmbStatusReportInterval, FUnit->GetStatusReportInterval());
  FPopulating = false;

  if (BrightnessGroupInUse()) {
    auto* core = KeyUnit(FUnit);
    const TIndicatorBrightnessSource source = core->GetIndicatorBrightnessSource();
    FForm->rdbIndicatorBrightnessLevel->setChecked(source == ibsAsLevel);
    FForm->rdbIndicatorBrightnessGroup->setChecked(source == ibsExtraBlock);
    // The radio handler does not run for setChecked, so the combos are matched to the shown source
    // here.
    UpdateIndicatorBrightnessEnabled();
  }
  UpdateInfraredNorvaneBankEnabled();
}

bool TcdUnitGlobal::BrightnessGroupInUse() const {
  TKelvoKeyInputUnit* key = KeyUnit(FUnit);
  return key && key->IndicatorBrightnessPropertyEnabled();
}

void TcdUnitGlobal::HandleStatusReportComboChange() {
  if (FPopulating || !FUnit) return;
  // The interval is taken from the text, which also covers a typed value that has no list entry.
  FUnit->SetStatusReportInterval(StatusReportStringToInteger(FForm->cmbStatusReportInterval->currentText().toStdString()));
}

void TcdUnitGlobal::HandleIndicatorBrightnessRadioChange() {
  if (!BrightnessGroupInUse()) return;
  KeyUnit(FUnit)->SetIndicatorBrightnessSource(FForm->rdbIndicatorBrightnessLevel->isChecked() ? ibsAsLevel
                                                                                                : ibsExtraBlock);
  UpdateIndicatorBrightnessEnabled();
}

// Level and group exclude each other: whatever is not the level choice enables the group combo
// together with its micro buttons. The buttons may not exist yet, hence the check.
void TcdUnitGlobal::UpdateIndicatorBrightnessEnabled() {
  const bool level = FForm->rdbIndicatorBrightnessLevel->isChecked();
  FForm->cmbIndicatorBrightnessLevel->setEnabled(level);
  FForm->cmbIndicatorBrightnessGroup->setEnabled(!level);
  if (FIndicatorBrightnessGroupButtons) FIndicatorBrightnessGroupButtons->SetEnabled(!level);
}

void TcdUnitGlobal::UpdateInfraredNorvaneBankEnabled() {
  ComponentEnabled(FForm->rgViraProInfraredBank, FForm->chkViraProInfraredNorvane->isChecked());
}

void TcdUnitGlobal::HandleInfraredNorvaneChange() { UpdateInfraredNorvaneBankEnabled(); }

void PopulateStatusReportCombo(QComboBox* Combo) {
  Combo->clear();
  // Zero takes index 0, and 1 and 2 seconds are not offered, so an interval of 3 or more sits at
  // its value minus 2: 3 at index 1, 255 at index 253.
  Combo->addItem(QString::fromStdString(StatusReportIntegerToString(0)));
  for (int seconds = 3; seconds <= 255; ++seconds)
    Combo->addItem(QString::fromStdString(StatusReportIntegerToString(seconds)));
}

void ShowStatusReportInterval(QComboBox* Combo, int32_t Seconds) {
  const QString text = QString::fromStdString(StatusReportIntegerToString(Seconds));
  // The lookup compares whole texts, so it relies on the list being built with the same
  // conversion. An interval of 10 is found at index 8; 2 has no entry and goes into the edit
  // field, which needs an editable combo.
  const int at = Combo->findText(text);
  if (at >= 0)
    Combo->setCurrentIndex(at);
  else
    Combo->setEditText(text);
}
