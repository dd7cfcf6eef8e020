/*
 * Builds the page of a wireless unit and binds its controls to the unit's properties through flash
 * links. The input unit's page creates its own form first, then gives three of that form's group
 * boxes to sub-controllers for networking, learn mode and key sets, which embed their own forms
 * there. Initialise must run before anything else, since it sets the unit, the links and the form
 * that the handlers use. On the way out a controller deletes its form before it tells its links
 * that they are going.
 */
#include "QVA_TcdWirelessUnitGlobal.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QVBoxLayout>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_LongAction.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "QVA_TfrmWirelessInputUnitGlobal.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TcdWirelessUnitGlobal);
QVA_REGISTER_CLASS(TcdWirelessInputUnitGlobal);
QVA_REGISTER_CLASS(TcdWirelessGlobalNetworking);
QVA_REGISTER_CLASS(TcdWirelessUnitGlobalLearn);
QVA_REGISTER_CLASS(TcdWirelessUnitGlobalKeySet);

namespace {


// A sub-form filling its group box, which shows.
template <class TForm>
TForm* EmbedIn(QGroupBox* GroupBox) {
  // A null box still yields a form, but one that is placed nowhere. A box without a layout is
  // shown with the form as its child, yet nothing sizes the form to the box.
  auto* form = new TForm(GroupBox);
  TcdBase::InitialiseFormAsTab(form);
  if (GroupBox) {
    if (GroupBox->layout()) GroupBox->layout()->addWidget(form);
    GroupBox->show();
  }
  return form;
}

}  // namespace

// ---------------------------------------------------------------------------

TcdWirelessUnitGlobal::TcdWirelessUnitGlobal()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FNetworkLink(new TFlashObjectLink(&FLinks)) {}

TcdWirelessUnitGlobal::~TcdWirelessUnitGlobal() { FLinks.Destroying(); }

// A null Unit is accepted: both links then point at nothing. A derived page has to call this
// before PlaceInPanel, which reads FPanel.
void TcdWirelessUnitGlobal::Initialise(QWidget* Panel, TKelvoWirelessUnit* Unit) {
  FPanel = Panel;
  if (Panel) Panel->show();
  FUnit = Unit;
  FUnitLink->SetFlashObject(Unit);
  FNetworkLink->SetFlashObject(Unit ? Unit->GetNetwork() : nullptr);
}

// Without a panel the form is prepared as a tab but not inserted, so it stays where its creator
// parented it.
void TcdWirelessUnitGlobal::PlaceInPanel(QWidget* Form) {
  TcdBase::InitialiseFormAsTab(Form);
  if (!FPanel) return;
  // A layout the panel already has is reused, margins included. A new one gets zero margins so
  // that the form reaches the panel's edges.
  if (!FPanel->layout()) {
    auto* layout = new QVBoxLayout(FPanel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  FPanel->layout()->addWidget(Form);
}

// ---------------------------------------------------------------------------

TcdWirelessGlobalNetworking::TcdWirelessGlobalNetworking() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

// FForm is a QPointer, so if the group box has already destroyed the form, data() is null and the
// delete does nothing. Otherwise the form goes first, while the links its controls are bound to
// still exist.
TcdWirelessGlobalNetworking::~TcdWirelessGlobalNetworking() {
  delete FForm.data();
  FLinks.Destroying();
}

void TcdWirelessGlobalNetworking::Initialise(QGroupBox* GroupBox, TKelvoWirelessUnit* Unit) {
  FForm = EmbedIn<TfrmWirelessGlobalNetworking>(GroupBox);
  FUnitLink->SetFlashObject(Unit);
  const std::pair<TFlashEdit*, const char*> edits[] = {{FForm->edtHouseCode, "HouseCode"},
                                                       {FForm->edtMaxTransmitAttempts, "MaxTransmitAttempts"},
                                                       {FForm->edtMaxAvoidanceCollisions, "MaxAvoidanceCollisions"},
                                                       {FForm->edtMaxPacketCollisions, "MaxPacketCollisions"}};
  // These radio values are bound so that they show the unit's state, then made read-only.
  for (const auto& [edit, name] : edits) {
    PrepareFlashEdit(edit, FUnitLink, name, "", false, umChange);
    ComponentReadOnly(edit, true);
  }
  PrepareFlashCheckbox(FForm->chkPropagateCollisions, FUnitLink, "PropagateCollisions", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkSecurityAndEncryption, FUnitLink, "UseSecurity", "", false, umChange);
  // Bound for display but disabled, so the user can't change either setting here.
  FForm->chkPropagateCollisions->setEnabled(false);
  FForm->chkSecurityAndEncryption->setEnabled(false);
  // The repeat box is bound only when there is a unit that reports the feature as enabled.
  // Otherwise it is left unbound, disabled and hidden.
  const bool repeats = Unit && Unit->GetRepeatSALTransmissionEnabled();
  if (repeats)
    PrepareFlashCheckbox(FForm->chkRepeatTransmission, FUnitLink, "RepeatSALTransmission", "", false, umChange);
  FForm->chkRepeatTransmission->setEnabled(repeats);
  FForm->chkRepeatTransmission->setVisible(repeats);
}

// ---------------------------------------------------------------------------

TcdWirelessUnitGlobalLearn::TcdWirelessUnitGlobalLearn() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

// The expression handler captures this and reads the form, so it is removed before anything is
// torn down. The watch is then ended on the unit, which must therefore still exist at this point,
// and the expression link itself is freed last because the watch was registered with it.
TcdWirelessUnitGlobalLearn::~TcdWirelessUnitGlobalLearn() {
  if (FLearnedFlagLink) FLearnedFlagLink->SetOnExpressionChange(nullptr);
  if (FUnit) StopWatchingLearnedFlag(FLearnedFlagLink.get(), FUnit);
  delete FForm.data();
  FLinks.Destroying();
  FLearnedFlagLink.reset();
}

void TcdWirelessUnitGlobalLearn::Initialise(QGroupBox* GroupBox, TKelvoWirelessInputUnit* Unit) {
  FUnit = Unit;
  FForm = EmbedIn<TfrmWirelessUnitGlobalLearn>(GroupBox);
  FUnitLink->SetFlashObject(Unit);
  PrepareFlashCheckbox(FForm->chkAllowLearnMode, FUnitLink, "LearnAllowed", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkAllowLearnMaster, FUnitLink, "LearnMasterMode", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkAllowNetworkLearn, FUnitLink, "LearnNetworkAllowed", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkResetLearnHistory, FUnitLink, "LearnedFlag", "", false, umChange);
  if (GroupBox) GroupBox->setEnabled(true);
  // Without a unit the bindings stay empty and there is no flag to watch, so FLearnedFlagLink
  // stays null. The destructor allows for that.
  if (!Unit) return;
  // A unit that has not learned cannot be marked as learned by the user;
  // once it has, the box stays usable so that a reset can be taken back.
  FForm->chkResetLearnHistory->setEnabled(Unit->LearnedFlag->AsBoolean());
  FLearnedFlagLink = std::make_unique<TFlashObjectExpressionLink>();
  FLearnedFlagLink->SetFlashObject(Unit);
  FLearnedFlagLink->SetExpression("LearnedFlag");
  // The handler reacts to a true flag only. When the flag falls back to false the box keeps its
  // enabled state, which is what lets the user undo a reset. The test of FForm covers a form that
  // its group box has already destroyed.
  FLearnedFlagLink->SetOnExpressionChange([this](TObject*, TFlashElement*, const std::string&) {
    if (FForm && FUnit && FUnit->LearnedFlag->AsBoolean()) FForm->chkResetLearnHistory->setEnabled(true);
  });
  // Activated only once object, expression and handler are in place, so that a change reported
  // from here on finds the handler.
  FLearnedFlagLink->SetActive(true);
  WatchLearnedFlag(FLearnedFlagLink.get(), Unit);
}

// The check box isn't touched here. Enabling it is left to the expression handler set in
// Initialise, should the flag turn true.
void TcdWirelessUnitGlobalLearn::LearnModeFinished() { ReadLearnedFlag(FUnit); }

// ---------------------------------------------------------------------------

TcdWirelessUnitGlobalKeySet::TcdWirelessUnitGlobalKeySet()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FApplicationLink(new TFlashObjectLink(&FLinks)) {
  // All four links exist from the start, whatever the unit has. Initialise gives an object only to
  // those whose key set exists.
  for (auto*& link : FKeySetLinks) link = new TFlashObjectLink(&FLinks);
}

// The button helpers were built on the form's combo boxes, so they go before the form. Entries for
// rows without a key set are null, and deleting null does nothing.
TcdWirelessUnitGlobalKeySet::~TcdWirelessUnitGlobalKeySet() {
  for (TcdLevelComboMicroButtons* buttons : FLevelButtons) delete buttons;
  delete FGroupButtons;
  delete FForm.data();
  FLinks.Destroying();
}

// A group with the address UnusedGroupAddress counts as no group, just like a null one. The
// enabling of the selectors and the reset in ControlGroupChange both rest on this test.
bool TcdWirelessUnitGlobalKeySet::ControlGroupSet() {
  TKelvoGroup* group = FUnit ? FUnit->GetKeySetControlGroup() : nullptr;
  return group && group->GetAddressAsInteger() != UnusedGroupAddress;
}

void TcdWirelessUnitGlobalKeySet::Initialise(QGroupBox* GroupBox, TKelvoWirelessInputUnit* Unit) {
  FGroupBox = GroupBox;
  FUnit = Unit;
  // The smaller of the two counts is taken, so that an index below FKeySetCount is within the
  // KeySets list even if the unit states more sets than it holds.
  FKeySetCount = Unit ? std::min(Unit->GetKeySetCount(), Unit->KeySets->GetCount()) : 0;
  FForm = EmbedIn<TfrmWirelessUnitGlobalKeySet>(GroupBox);
  FUnitLink->SetFlashObject(Unit);
  TKelvoNetwork* network = Unit ? Unit->GetNetwork() : nullptr;
  FApplicationLink->SetFlashObject(network ? network->GetEnableControlApplication() : nullptr);

  PrepareFlashComboBox(FForm->cmbKeySetControlGroup, FApplicationLink, "Groups", FUnitLink, "KeySetControlGroup",
                       false, umChange, "", false, umChange, fssAscending);
  FGroupButtons = new TcdGroupComboMicroButtons(FForm->cmbKeySetControlGroup, false);
  FGroupButtons->OnAdd = [this](TcdComboMicroButtons*) { ControlGroupChange(); };
  QObject::connect(FForm->cmbKeySetControlGroup, &TFlashComboBox::Changed, FForm, [this] { ControlGroupChange(); });

  // The form has four selector rows. With FKeySetCount 2, rows 0 and 1 are bound and get buttons,
  // while rows 2 and 3 are hidden with their labels and their FLevelButtons entries stay null.
  for (int i = 0; i < 4; ++i) {
    TFlashComboBox* combo = FForm->cmbKeySetSelector[i];
    const bool has = i < FKeySetCount;
    combo->setVisible(has);
    FForm->lblKeySetSelector[i]->setVisible(has);
    if (!has) continue;
    FKeySetLinks[size_t(i)]->SetFlashObject(Unit->KeySets->GetItem(i));
    // A level selects one key set only; "<Unused>" may stand in any.
    combo->OnIncludeItem = [this, i](QObject*, TFlashElement* Item, TFlashHandle*, bool& Include) {
      auto* level = dynamic_cast<TLevel*>(Item);
      if (!level || level == FUnit->GetPlaceholderLevel()) return;
      // A level held by another key set is left out, but the row's own level stays listed so that
      // its current choice can be shown. If set 0 has level A and set 1 has level B, the list of
      // set 1 lacks A and keeps B.
      for (int j = 0; j < FKeySetCount; ++j)
        if (j != i && FUnit->KeySets->GetItem(j)->GetKeySetSelector() == level) Include = false;
    };
    // The first selector lists the levels of the control group itself, the others the unit's
    // separate list without zero. All of them write to KeySetSelector of their own key set.
    PrepareFlashComboBox(combo, FUnitLink, i == 0 ? "KeySetControlGroup.Levels" : "KeySetControlGroupLevelsNoZero",
                         FKeySetLinks[size_t(i)], "KeySetSelector", false, umChange, "", false, umChange,
                         fssAscending);
    FLevelButtons[size_t(i)] = new TcdLevelComboMicroButtons(combo, false);
    // The first selector also decides whether the others are usable, hence the extra call.
    // Whichever row changed, the lists are rebuilt, because the level it took or released must
    // vanish from or return to the other rows.
    QObject::connect(combo, &TFlashComboBox::Changed, FForm, [this, i] {
      if (i == 0) Selector1Change();
      RebuildSelectorLists();
    });
    // Made while the dialog opens, a long action: the window's events are
    // processed between the key sets' rows.
    TLongAction::PumpIfDue();
  }
  if (FLevelButtons[0])
    FLevelButtons[0]->OnAdd = [this](TcdComboMicroButtons*) {
      // The unit's level list is reloaded first, because Selector1Change rebuilds the selector
      // lists and they should draw on the reloaded levels.
      FUnit->ReloadKeySetControlGroupLevels();
      Selector1Change();
    };
  if (GroupBox) GroupBox->setEnabled(Unit && Unit->GetAllowKeySets());
  // Opening the page only sets enabled states and lists. ControlGroupChange is not called here, as
  // it would overwrite the selectors stored in the unit.
  Selector1Change();
}

// Choosing another group discards the selectors, since they are levels of the former group. The
// remembered group filters out repeated notices, such as one from the combo box and one from the
// add button for the same choice.
void TcdWirelessUnitGlobalKeySet::ControlGroupChange() {
  if (!FUnit) return;
  TKelvoGroup* group = FUnit->GetKeySetControlGroup();
  // Null is a possible group and also the initial value of FControlGroup, so the separate flag is
  // needed to tell "nothing remembered yet" from "no group". The first call therefore always goes
  // through.
  if (FGroupRemembered && group == FControlGroup) return;
  const bool set = ControlGroupSet();
  // With three key sets and a real group the selectors become null, placeholder, placeholder. With
  // no group or the unused one, all three become null.
  for (int i = 0; i < FKeySetCount; ++i)
    FUnit->KeySets->GetItem(i)->SetKeySetSelector(i == 0 || !set ? nullptr : FUnit->GetPlaceholderLevel());
  Selector1Change();
  FControlGroup = group;
  FGroupRemembered = true;
}

// The first selector needs a control group; the others need a group and a first selector that is
// not null. With a group set and selector 0 still null, only row 0 is enabled.
void TcdWirelessUnitGlobalKeySet::Selector1Change() {
  if (!FUnit || !FForm) return;
  const bool set = ControlGroupSet();
  const bool first = FKeySetCount > 0 && FUnit->KeySets->GetItem(0)->GetKeySetSelector() != nullptr;
  // Runs over all four rows, hidden ones included, so the buttons are tested for null.
  for (int i = 0; i < 4; ++i) {
    const bool enabled = i == 0 ? set : set && first;
    FForm->cmbKeySetSelector[i]->setEnabled(enabled);
    if (FLevelButtons[size_t(i)]) FLevelButtons[size_t(i)]->SetEnabled(enabled);
  }
  // Depends on the unit alone and not on a chosen group, so that a group can be added while none
  // is set.
  if (FGroupButtons) FGroupButtons->SetEnabled(FUnit->GetAllowKeySets());
  RebuildSelectorLists();
}

// The include filters compare against the selectors of the other key sets, so a change in one row
// makes the lists of the others out of date.
void TcdWirelessUnitGlobalKeySet::RebuildSelectorLists() {
  for (int i = 0; i < FKeySetCount; ++i) FForm->cmbKeySetSelector[i]->RebuildList();
}

// ---------------------------------------------------------------------------

TcdWirelessInputUnitGlobal::TcdWirelessInputUnitGlobal()
    : FNetworking(std::make_unique<TcdWirelessGlobalNetworking>()),
      FLearn(std::make_unique<TcdWirelessUnitGlobalLearn>()),
      FKeySet(std::make_unique<TcdWirelessUnitGlobalKeySet>()) {}

TcdWirelessInputUnitGlobal::~TcdWirelessInputUnitGlobal() {
  // The sub-controllers let go of their forms before this page's form goes.
  FKeySet.reset();
  FLearn.reset();
  FNetworking.reset();
  // The form's own edits and combo boxes are bound to FUnitLink of the base class, whose
  // destructor runs after this one, so the link is still there while the form goes.
  delete FForm.data();
}

// The base call comes first because it stores the panel that PlaceInPanel needs and points
// FUnitLink at the unit.
void TcdWirelessInputUnitGlobal::Initialise(QWidget* Panel, TKelvoWirelessUnit* Unit) {
  TcdWirelessUnitGlobal::Initialise(Panel, Unit);
  // Null for a wireless unit that is not an input unit. Learn mode and key sets are then set up
  // empty, while networking still gets the unit itself.
  auto* unit = dynamic_cast<TKelvoWirelessInputUnit*>(Unit);
  FForm = new TfrmWirelessInputUnitGlobal(Panel);
  PlaceInPanel(FForm);
  FNetworking->Initialise(FForm->gbWirelessNetworking, Unit);
  FLearn->Initialise(FForm->gbLearnMode, unit);
  FKeySet->Initialise(FForm->gbKeySetControl, unit);
  TLongAction::PumpIfDue();

  PrepareFlashEdit(FForm->edtTemperatureThreshold, FUnitLink, "TemperatureThreshold", "", false, umChange);
  const std::pair<TFlashComboBox*, const char*> timings[] = {
      {FForm->cmbKeyDebounceDuration, "KeyDebounceDuration"},
      {FForm->cmbKeyDoubleclickDuration, "KeyDoubleclickDuration"},
      {FForm->cmbKeyLongPressDuration, "KeyLongPressDuration"},
      {FForm->cmbKeyExtraLongPressDuration, "KeyExtraLongPressDuration"}};
  // The choices come from the property's own values, for example "KeyDebounceDuration->EnumValues"
  // for KeyDebounceDuration, with no sort order asked for.
  for (const auto& [combo, name] : timings)
    PrepareFlashComboBox(combo, FUnitLink, std::string(name) + "->EnumValues", FUnitLink, name, false, umExit, "",
                         false, umChange, fssNone);
  PrepareFlashEdit(FForm->edtDNCYCTimerDuration, FUnitLink, "DefaultDNCYCTimer", "", false, umChange);
  PrepareFlashEdit(FForm->edtStatusReportInterval, FUnitLink, "StatusRequestInterval", "", false, umChange);
  // Copied as text once and not bound, so a later change in the unit doesn't show until the page
  // is initialised again.
  FForm->edtLockFlagDisplay->setText(QString::fromStdString(Unit ? Unit->GetLockFlagDisplay() : std::string()));
  for (TFlashEdit* edit : {FForm->edtTemperatureThreshold, FForm->edtDNCYCTimerDuration, FForm->edtStatusReportInterval})
    ComponentReadOnly(edit, true);
}
