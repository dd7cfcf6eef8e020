/*
 * Fills the outputs page of a wireless input unit and ties its controls to the unit through flash
 * links. The page object makes its form, then one channel controller per installed channel, each
 * placing a sub-form in its own group box. User edits travel through the bound links to the
 * channel or unit, so there is little explicit store code here. The page also decides whether the
 * channels' application choice is enabled, and passes that down once the channels exist.
 */
#include "QVA_TcdWirelessOutputs.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_LongAction.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TfrmWirelessOutputs.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashRadioGroup.h"
#include "QVA_TddKelvoUnit.h"

QVA_REGISTER_CLASS(TcdWirelessChannel);
QVA_REGISTER_CLASS(TcdWirelessOutputs);

namespace {

// A second application at this address counts as no application at all; see PopulateControls.
constexpr int32_t NoApplicationAddress = 255;

// Binds a level list to one attribute of Link's object. The controller is switched off while its
// root, expression and nil text change, and Loaded() follows once they are complete. Unset is the
// text shown for a nil value, such as "1" for a minimum level or "255" for a maximum.
void BindLevel(TFlashListComboBox* Combo, TFlashLink* Link, const char* Attribute, const char* Unset) {
  TFlashStringController* controller = Combo->GetFlashController();
  controller->SetActive(false);
  controller->SetRootLink(Link);
  controller->SetExpression(Attribute);
  controller->SetNilRepresentation(Unset);
  controller->UpdateMode = umChange;
  Combo->Loaded();
}

// A Qt child widget made after its parent was shown stays hidden until it is shown itself, hence
// the explicit call.
void PlaceInside(QWidget* Form) {
  TcdBase::InitialiseFormAsTab(Form);
  Form->setVisible(true);
}

}  // namespace

TcdWirelessChannel::TcdWirelessChannel()
    : FChannelLink(new TFlashObjectLink(&FLinks)),
      FUnitLink(new TFlashObjectLink(&FLinks)),
      FGroupListLink(new TFlashExpressionLink(&FLinks)) {}

// The micro buttons go before the form whose combo they were built on. Both are QPointers, so if
// Qt has already destroyed either one along with its parent, the delete sees null and does
// nothing.
TcdWirelessChannel::~TcdWirelessChannel() {
  if (FForm) FForm->rgChGroupApplication->disconnect(FForm);
  delete FMicroButtons.data();
  delete FForm.data();
  FLinks.Destroying();
}

// Both links must hold their objects, and the form must exist, before SetupComponents binds the
// controls to them.
void TcdWirelessChannel::Initialise(QGroupBox* Box, TKelvoWirelessInputUnit* Unit, TWirelessChannel* Channel) {
  FUnit = Unit;
  FChannel = Channel;
  Box->setVisible(true);
  FChannelLink->SetFlashObject(FChannel);
  FUnitLink->SetFlashObject(FUnit);
  FGroupListLink->GetFlashController()->SetRootLink(FUnitLink);
  FForm = new TfrmWirelessChannel(Box);
  PlaceInside(FForm);
  // Built while the dialog opens, a long action: the window's events are
  // processed between the channel's form and its bindings.
  TLongAction::PumpIfDue();
  SetupComponents();
  ComponentReadOnly(FForm->edtChannelOutputType, true);
}

void TcdWirelessChannel::SetupComponents() {
  PrepareFlashEdit(FForm->edtChannelOutputType, FChannelLink, "OutputType", UnassignedText, false, umChange);
  PrepareFlashRadioGroupSimple(FForm->rgChGroupApplication, FChannelLink, "ApplicationType", UnassignedText, false,
                               umChange);
  for (int b = 0; b < 2; ++b)
    if (QRadioButton* button = FForm->rgChGroupApplication->Button(b))
      // The button tells the application before the group writes it to the channel.
      QObject::connect(button, &QRadioButton::clicked, FForm, [this, b] { SetChannelApplicationLink(b == 1); });
  // The group list must point at the channel's stored application before the group combo is bound
  // to that list on the next line.
  SetChannelApplicationLink(FChannel->GetApplicationType() == uapSecondary);
  PrepareFlashComboBox(FForm->cmbChannelGroup, FGroupListLink, "Groups", FChannelLink, "Group", false, umExit,
                       UnassignedText, false, umChange, fssAscending);
  FMicroButtons = new TcdGroupComboMicroButtons(FForm->cmbChannelGroup, false);
  // A dimmer channel shows curve, minimum and maximum; other output types show the turn-on
  // threshold in their place. Only the visible controls are bound.
  const bool dimmer = FChannel->GetOutputType() == wotDimmer;
  for (QWidget* w : std::initializer_list<QWidget*>{FForm->cmbDimmingCurve, FForm->cmbMinLevel, FForm->cmbMaxLevel})
    w->setVisible(dimmer);
  FForm->cmbTurnOnThreshold->setVisible(!dimmer);
  if (dimmer) {
    PrepareFlashComboBox(FForm->cmbDimmingCurve, FChannelLink, "DimmingCurve->EnumValues", FChannelLink,
                         "DimmingCurve", false, umChange, "", false, umChange, fssAscending);
    BindLevel(FForm->cmbMinLevel, FChannelLink, "MinimumLevel", "1");
    BindLevel(FForm->cmbMaxLevel, FChannelLink, "MaximumLevel", "255");
  } else {
    BindLevel(FForm->cmbTurnOnThreshold, FChannelLink, "ThresholdLevel", "1");
  }
  BindLevel(FForm->cmbSavedLevel, FChannelLink, "SavedLevel", "255");
}

// Chooses which application object of the unit supplies the group list. Called once during set-up
// and again on each click of an application button.
void TcdWirelessChannel::SetChannelApplicationLink(bool Secondary) {
  TFlashExpressionController* controller = FGroupListLink->GetFlashController();
  controller->SetActive(false);
  controller->SetExpression(Secondary ? "Application2Object" : "ApplicationObject");
  FGroupListLink->Loaded();
}

void TcdWirelessChannel::HandleApplicationChange(bool Enabled) {
  if (FForm) FForm->rgChGroupApplication->setEnabled(Enabled);
}

// ---------------------------------------------------------------------------

TcdWirelessOutputs::TcdWirelessOutputs()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FNetworkLink(new TFlashExpressionLink(&FLinks)) {}

// The channels go first, because their sub-forms sit in group boxes of the page form deleted next.
TcdWirelessOutputs::~TcdWirelessOutputs() {
  FChannels.clear();
  delete FForm.data();
  FLinks.Destroying();
}

// Host may be null: the form is then made without a parent and is not placed as a tab.
// PopulateControls comes last, since it works on the channels SetupChannels makes.
void TcdWirelessOutputs::Initialise(QWidget* Host, TKelvoWirelessInputUnit* Unit) {
  FUnit = Unit;
  if (Host) Host->setVisible(true);
  FUnitLink->SetFlashObject(FUnit);
  FNetworkLink->GetFlashController()->SetRootLink(FUnitLink);
  FNetworkLink->GetFlashController()->SetExpression("NetworkObject");
  FNetworkLink->Loaded();
  FForm = new TfrmWirelessOutputs(Host);
  if (Host) PlaceInside(FForm);
  TLongAction::PumpIfDue();
  SetupChannels();
  SetupComponents();
  PopulateControls();
}

void TcdWirelessOutputs::SetupChannels() {
  FForm->HideChannelCombos();
  // Takes the smaller count so that GetItem stays in range: with 2 installed channels and 4 in the
  // collection, boxes 1 and 2 are filled from items 0 and 1.
  const int installed = std::min<int>(FUnit->GetInstalledChannels(), FUnit->Channels->GetCount());
  for (int i = 0; i < installed; ++i) {
    // A fifth channel has no box: the form raises before anything is made.
    QGroupBox* box = FForm->GetGroupBoxByChannelNo(i + 1);
    TLongAction::PumpIfDue();
    auto& channel = FChannels.emplace_back(std::make_unique<TcdWirelessChannel>());
    channel->Initialise(box, FUnit, FUnit->Channels->GetItem(i));
  }
}

void TcdWirelessOutputs::SetupComponents() {
  PrepareFlashCheckbox(FForm->chkSaveLevel, FUnitLink, "OutputLevelSave", "", false, umChange);
  PrepareFlashCheckbox(FForm->chkRestoreOnPowerUp, FUnitLink, "OutputLevelRestore", "", false, umChange);
  // The captions are shared by the whole page and follow channel 0 alone. A unit without channels
  // gets the turn-on threshold caption.
  const bool dimmer = FUnit->Channels->GetCount() > 0 && FUnit->Channels->GetItem(0)->GetOutputType() == wotDimmer;
  FForm->lblTurnOnThreshold->setVisible(!dimmer);
  for (QLabel* label : {FForm->lblDimmingCurve, FForm->lblMinimumLevel, FForm->lblMaximumLevel})
    label->setVisible(dimmer);
  FForm->UpdateStatusInfo();
}

void TcdWirelessOutputs::PopulateControls() {
  TKELVOApplication* second = FUnit->GetApplication2Object();
  // Both a null second application and one at address 255 disable the choice; one at address 57,
  // say, enables it.
  const bool enabled = second && second->GetAddressAsInteger() != NoApplicationAddress;
  for (auto& channel : FChannels) channel->HandleApplicationChange(enabled);
}
