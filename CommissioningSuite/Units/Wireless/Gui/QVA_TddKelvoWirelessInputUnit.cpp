/*
 * Runs the dialog of a wireless key input unit, with one controller object for each page and all
 * of them working on the same unit. Initialise has to come first, as it creates the form and the
 * keys panel that SetValues needs to build the pages. The pages don't call each other: a change on
 * one comes back here through a callback and is passed to the pages that show it. After the first
 * show the key set in use is read from the bus, and ValidateProgramming and UnitInformationGather
 * supply the checks and notes.
 */
#include "QVA_TddKelvoWirelessInputUnit.h"

#include <QEvent>
#include <QPointer>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_ScreenArea.h"
#include "QVA_Exception.h"
#include "QVA_ExplorerRefreshHook.h"
#include "QVA_Finally.h"
#include "QVA_FlashController.h"
#include "QVA_LongAction.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoInstallation.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoWirelessInputUnit.h"
#include "QVA_TOrvinScene.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TWirelessInputKey.h"
#include "QVA_TcdOrvinKeyMicroFunctions.h"
#include "QVA_TcdOrvinSceneGroups.h"
#include "QVA_TcdWirelessIndicators.h"
#include "QVA_TcdWirelessInputUnitGroups.h"
#include "QVA_TcdWirelessKeyInputBlocks8.h"
#include "QVA_TcdWirelessOutputs.h"
#include "QVA_TcdWirelessRemotes.h"
#include "QVA_TcdWirelessUnitGlobal.h"
#include "QVA_TfrmWirelessIndicators.h"
#include "QVA_TfrmWirelessInputUnit.h"
#include "QVA_TfrmWirelessInputUnitGlobal.h"
#include "QVA_TfrmWirelessKeyGroups.h"
#include "QVA_TfrmWirelessKeyInputBlocks8.h"
#include "QVA_UserQuestions.h"
#include "QVA_WirelessKeyDetailDialogs.h"
#include "QVA_WirelessRadioLimits.h"
#include "TFlashComboBox.h"
#include "TfrmDelay.h"
#include "QVA_TddKelvoUnit.h"
#include "QVA_UnitAddresses.h"

QVA_REGISTER_CLASS(TddKelvoWirelessInputUnit);
QVA_REGISTER_CLASS(TnmAQRTMX);
QVA_REGISTER_CLASS(TnmAQRTBX);
QVA_REGISTER_CLASS(TnmAQPLGX);

namespace {

constexpr int KeyCountMismatchMessage = 20047;
constexpr int ChannelCountMismatchMessage = 20048;
constexpr int NoOutputChannelsMessage = 4672;
constexpr int CreateMissingGroupsMessage = 1044;
// These two applications are kept out of both application lists, see AllowApplication1 and
// AllowApplication2.
constexpr int32_t TriggerApplicationAddress = 202;
constexpr int32_t EnableApplicationAddress = 203;


// A missing group and a group at the unused address count alike, so callers can pass a null group
// without a test of their own.
bool Unassigned(TKelvoGroup* Group) { return !Group || Group->GetAddressAsInteger() == UnusedGroupAddress; }

// Showing a page runs a step of the director.
class TShowFilter : public QObject {
public:
  TShowFilter(std::function<void()> OnShow) : FOnShow(std::move(OnShow)) {}
  // The step runs before the page handles the event. The base class returns false, so the event
  // still goes on to the page.
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Event->type() == QEvent::Show && FOnShow) FOnShow();
    return QObject::eventFilter(Watched, Event);
  }

private:
  // Holds a callback that points into the director, so the filter must not outlive it.
  std::function<void()> FOnShow;
};

}  // namespace

TddKelvoWirelessInputUnit::TddKelvoWirelessInputUnit() = default;

// The callbacks capture this, so each one is cleared before its controller goes and nothing raised
// during the teardown can reach a half-destroyed director. The relays also test each page pointer,
// and reset() nulls that pointer before it deletes the page.
TddKelvoWirelessInputUnit::~TddKelvoWirelessInputUnit() {
  TfrmWirelessInputUnit* form = GetWirelessInputUnitForm();
  if (form) {
    form->OnAfterShow = nullptr;
    if (FIndicatorsShowFilter) form->tsIndicators->removeEventFilter(FIndicatorsShowFilter);
  }
  // The filter has no Qt parent, so this is its only owner. Deleting null is harmless if SetEvents
  // never ran.
  delete FIndicatorsShowFilter;
  if (FRemotes) FRemotes->OnRemoteControlAdded = nullptr;
  FRemotes.reset();
  FScenes.reset();
  FIndicators.reset();
  if (FBlocks) FBlocks->OnBlockChanged = nullptr;
  FBlocks.reset();
  if (FKeyFunctions) {
    FKeyFunctions->OnKeySetChanged = nullptr;
    FKeyFunctions->OnEnableKeySetsChanged = nullptr;
  }
  FKeyFunctions.reset();
  UnwireKeysPanel();
  FGroups.reset();
  FOutputs.reset();
  FGlobal.reset();
}

void TddKelvoWirelessInputUnit::OnDirectorFinished() {
  // A dialog left without saving reads the unit's applications back: that
  // is no change of the user's, so nothing asks to create groups for it.
  if (FGroups) FGroups->ReleaseUnit();
  TddKelvoUnit::OnDirectorFinished();
}

// Null both when there is no form yet and when Form is of another class. Steps that can run
// without a form test the result.
TfrmWirelessInputUnit* TddKelvoWirelessInputUnit::GetWirelessInputUnitForm() const {
  return dynamic_cast<TfrmWirelessInputUnit*>(Form);
}

// Null for a unit of any other model. ValidateObject turns that case away at the start, which is
// why most later steps use the result without a test.
TKelvoWirelessInputUnit* TddKelvoWirelessInputUnit::GetKelvoWirelessInputUnit() const {
  return dynamic_cast<TKelvoWirelessInputUnit*>(FoundationObject);
}

// The user sees the message first, then the exception leaves Initialise before any form is
// created.
void TddKelvoWirelessInputUnit::ValidateObject() {
  if (GetKelvoWirelessInputUnit()) return;
  QVAError(IncompatibleObjectMessage);
  throw EDirectorFailed("Attempted to use dialog with incompatible object");
}

void TddKelvoWirelessInputUnit::Initialise() {
  // A code registered here without a model of its own, or a firmware
  // outside the models' ranges, gives a unit no page can show.
  ValidateObject();
  TddKelvoUnit::Initialise();
  // A second call keeps the existing form and its pages.
  if (Form) return;
  auto* form = amgSkerry()->CreateForm<TfrmWirelessInputUnit>();
  // Form must be set before the helpers below run, because they find the form through
  // GetWirelessInputUnitForm, which casts this field.
  Form = form;
  form->IdentificationForm->Init(true, false, false, true);
  form->SetData(GetKelvoWirelessInputUnit());
  // Comes before SetFormSize, which measures FGroupsForm, and before ApplyHintHidePause, which
  // reaches only the widgets that exist when it runs.
  PlaceKeysPanel();
  ApplyHintHidePause();
  SetFormSize();
}

void TddKelvoWirelessInputUnit::PlaceKeysPanel() {
  TfrmWirelessInputUnit* form = GetWirelessInputUnitForm();
  // The keys panel has the unit's picture and key-set number of its own.
  form->Panel5->hide();
  // The Qt parent owns the panel; FGroupsForm is only a plain pointer to it, and SetValues later
  // hands it to the FGroups controller.
  FGroupsForm = new TfrmWirelessKeyGroups(form->pnlNormal);
  auto* layout = new QVBoxLayout(form->pnlNormal);
  // Without margins the panel fills pnlNormal exactly, so SetFormSize can use the panel's size
  // hint as the height of pnlNormal.
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGroupsForm);
  form->SetWirelessUnitGraphic(FGroupsForm->imgGraphic, "UnitFaces", GetKelvoWirelessInputUnit()->GetUnitType());
}

void TddKelvoWirelessInputUnit::SetFormSize() {
  TfrmWirelessInputUnit* form = GetWirelessInputUnitForm();
  // The keys panel is as high as the rows the unit shows need in the
  // user's font; the window grows or shrinks by what it changed.
  FGroupsForm->layout()->activate();
  // Read after the layout is activated, so that the hint counts the rows as they are now.
  const int height = FGroupsForm->sizeHint().height();
  QWidget* upper = form->pnlNormal;
  // Once setFixedHeight has run, the maximum height is the last height given, even if the layout
  // has not applied it yet. Before that the maximum is QWIDGETSIZE_MAX and the real height is
  // used. With an old height of 300, a new one of 360 and a form 700 high, the form is asked to be
  // 760 high, subject to HeightWithinScreen.
  const int old = upper->maximumHeight() < QWIDGETSIZE_MAX ? upper->maximumHeight() : upper->height();
  if (height == old) return;
  upper->setFixedHeight(height);
  const int least = HeightWithinScreen(form, form->height() + (height - old));
  // The minimum is changed before the resize, since Qt would not let the form shrink below its
  // former minimum.
  form->setMinimumHeight(least);
  form->resize(form->width(), least);
}

void TddKelvoWirelessInputUnit::ApplyHintHidePause() {
  // Qt keeps how long a tooltip stays per widget, so every control of the
  // dialog gets it; nothing application-wide needs restoring afterwards.
  if (!Form) return;
  Form->setToolTipDuration(HintHidePause);
  // findChildren goes through all levels but finds only widgets that already exist, so SetValues
  // calls this again once the pages are built. The form is not among its own children and is set
  // separately above.
  for (QWidget* w : Form->findChildren<QWidget*>()) w->setToolTipDuration(HintHidePause);
}

void TddKelvoWirelessInputUnit::SetEvents() {
  TddKelvoUnit::SetEvents();
  TfrmWirelessInputUnit* form = GetWirelessInputUnitForm();
  if (!form) return;
  form->OnAfterShow = [this](QWidget*) { HandleIOFormAfterShow(); };
  if (!FIndicatorsShowFilter) {
    // Made only once, so a repeated SetEvents does not install a second filter and refresh the
    // page twice for each show.
    FIndicatorsShowFilter = new TShowFilter([this] { RefreshIndicatorsTab(); });
    form->tsIndicators->installEventFilter(FIndicatorsShowFilter);
  }
}

void TddKelvoWirelessInputUnit::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  TKelvoWirelessInputUnit* unit = GetKelvoWirelessInputUnit();
  QVAAssert(unit != nullptr, "KelvoWirelessInputUnit not set");
  TfrmWirelessInputUnit* form = GetWirelessInputUnitForm();
  QVAAssert(form != nullptr, "WirelessInputUnitForm not created");
  // Building the pages processes window events, so the form is disabled to keep the user from
  // working on half-built pages. The guard below enables it again on every way out, an exception
  // included.
  form->SetEnabled(false);
  struct TEnable {
    TfrmWirelessInputUnit* F;
    ~TEnable() { F->SetEnabled(true); }
  } enable{form};
  // Initialise has already given the form its unit; it is set again only if FoundationObject is
  // now a different one.
  if (form->GetData() != unit) form->SetData(unit);
  TKelvoNetwork* network = unit->GetNetwork();
  form->ProjectObjectLink->SetFlashObject(network ? network->Project() : nullptr);

  // The pages are built within the opening's long action: the window's
  // events are processed between them (and within the larger ones).
  if (!FGlobal) {
    // Each page is made on the first call only. A later SetValues keeps the controllers and just
    // sets their callbacks again.
    FGlobal = std::make_unique<TcdWirelessInputUnitGlobal>();
    FGlobal->Initialise(form->pnlGlobal, unit);
  }
  TLongAction::PumpIfDue();
  if (!FGroups) {
    FGroups = std::make_unique<TcdWirelessInputUnitGroups>();
    FGroups->Initialise(FGroupsForm, unit);
  }
  TLongAction::PumpIfDue();
  SetupOutputsPage();
  TLongAction::PumpIfDue();
  SetupKeyFunctionsPage();
  TLongAction::PumpIfDue();
  if (!FBlocks) {
    FBlocks = std::make_unique<TcdWirelessKeyInputBlocks8>();
    FBlocks->Initialise(form->pnlBlocks, unit);
  }
  TLongAction::PumpIfDue();
  if (!FIndicators) {
    FIndicators = std::make_unique<TcdWirelessIndicators>();
    FIndicators->Initialise(form->pnlIndicators, unit);
  }
  TLongAction::PumpIfDue();
  SetupScenesPage();
  TLongAction::PumpIfDue();
  if (!FRemotes) {
    FRemotes = std::make_unique<TcdWirelessRemotes>();
    FRemotes->Initialise(form->pnlRemotes, unit);
  }
  TLongAction::PumpIfDue();

  // These callbacks and those of the keys panel are set only after all pages exist, so changes
  // raised while the pages fill themselves are not relayed.
  FBlocks->OnBlockChanged = [this](TWirelessInputKey*) { HandleBlockChanged(); };
  FRemotes->OnRemoteControlAdded = [this](TKELVOUnit*) { HandleRemoteControlAdded(); };
  WireKeysPanel();
  // Measured again because the keys panel has been filled since Initialise, and the rows it shows
  // decide the height.
  SetFormSize();
  form->SetAdvanced(true);
  ApplyHintHidePause();
}

void TddKelvoWirelessInputUnit::SetupOutputsPage() {
  if (FOutputs) return;
  FOutputs = std::make_unique<TcdWirelessOutputs>();
  FOutputs->Initialise(GetWirelessInputUnitForm()->pnlOutputs, GetKelvoWirelessInputUnit());
}

void TddKelvoWirelessInputUnit::SetupKeyFunctionsPage() {
  if (FKeyFunctions) return;
  FKeyFunctions = std::make_unique<TcdOrvinKeyMicroFunctions>();
  // Unlike those of the other pages, these callbacks are set before Initialise, so a change raised
  // while the page fills itself is already relayed. On the first opening the blocks and indicators
  // pages don't exist yet at that moment, and HandleKeySetChange skips them.
  FKeyFunctions->OnKeySetChanged = [this](int Number) { HandleFunctionsKeySetChange(Number); };
  FKeyFunctions->OnEnableKeySetsChanged = [this](bool Enabled) { HandleEnableRestoreKeySetChange(Enabled); };
  FKeyFunctions->Initialise(GetWirelessInputUnitForm()->pnlKeyFunctions, GetKelvoWirelessInputUnit()->InputKeys);
}

void TddKelvoWirelessInputUnit::SetupScenesPage() {
  if (FScenes) return;
  FScenes = std::make_unique<TcdOrvinSceneGroups>();
  FScenes->Initialise(GetWirelessInputUnitForm()->pnlScenes, GetKelvoWirelessInputUnit());
}

// Needs FGroups, which SetValues creates earlier. Each callback set here captures this and has its
// counterpart in UnwireKeysPanel, so one added here must be cleared there too.
void TddKelvoWirelessInputUnit::WireKeysPanel() {
  TcdWirelessInputUnitGroups* keys = FGroups.get();
  keys->OnIndicatorChanged = [this](TWirelessInputKey*) { RefreshIndicatorsTab(); };
  keys->OnScenesEdited = [this](int Scene, int Command) { RefreshScenesTab(Scene, Command); };
  keys->OnApplicationChange = [this](bool Create, bool Secondary) { HandleApplicationChange(Create, Secondary); };
  keys->OnKeySetChange = [this](int Number) { HandleKeySetChange(Number); };
  keys->OnBlockMemoryParameterChanged = [this](TcdWirelessInputUnitGroups*) { HandleBlockMemoryParameterChanged(); };
  keys->OnKeyChange = [this](TWirelessInputKey* Key, bool Repaint) { HandleKeyChange(Key, Repaint); };
  keys->OnShowKeyDetailDialog = [this](TWirelessKeyDetailRequest& Request) {
    return HandleShowKeyDetailDialog(Request);
  };
  keys->OnDecideCreateGroups = [this](bool& Create) { HandleDecideCreateGroups(Create); };
  keys->OnKeyParametersChange = [this](TcdWirelessInputUnitGroups*) { HandleKeyParametersChange(); };
}

void TddKelvoWirelessInputUnit::UnwireKeysPanel() {
  TcdWirelessInputUnitGroups* keys = FGroups.get();
  // The director can be destroyed before SetValues has made the panel.
  if (!keys) return;
  keys->OnIndicatorChanged = nullptr;
  keys->OnScenesEdited = nullptr;
  keys->OnApplicationChange = nullptr;
  keys->OnKeySetChange = nullptr;
  keys->OnBlockMemoryParameterChanged = nullptr;
  keys->OnKeyChange = nullptr;
  keys->OnShowKeyDetailDialog = nullptr;
  keys->OnDecideCreateGroups = nullptr;
  keys->OnKeyParametersChange = nullptr;
}

// ---------------------------------------------------------------------------
// Relays between the pages

void TddKelvoWirelessInputUnit::RefreshIndicatorsTab() {
  // Also runs from the show filter, which SetEvents may install before the page has its
  // controller, hence the test.
  if (FIndicators) FIndicators->RefreshTab();
}

// The whole grid is refreshed, so the scene and command numbers are not needed.
void TddKelvoWirelessInputUnit::RefreshScenesTab(int /*SceneNumber*/, int /*CommandNumber*/) {
  if (FScenes) FScenes->RefreshScenesGrid();
}

void TddKelvoWirelessInputUnit::HandleApplicationChange(bool CreateGroups, bool Secondary) {
  // False is the repaint flag, the same argument that HandleKeyChange passes on from its caller.
  if (FBlocks) FBlocks->UpdateGroupsAppsKeysIndicators(false);
  if (FIndicators) FIndicators->RefreshBrightnessGroups(CreateGroups, Secondary);
  if (FOutputs) FOutputs->HandleApplicationChange();
}

// The page that raised the change is told as well, so an UpdateKeySetNo that always raised it
// again would loop through here without end. Every pointer is tested because a relay can come
// while the pages are being built or destroyed.
void TddKelvoWirelessInputUnit::HandleKeySetChange(int KeySetNumber) {
  if (FGroups) FGroups->UpdateKeySetNo(KeySetNumber);
  if (FBlocks) FBlocks->UpdateKeySetNo();
  if (FKeyFunctions) FKeyFunctions->UpdateKeySetNo(KeySetNumber);
  if (FIndicators) FIndicators->UpdateKeySetNo();
}

void TddKelvoWirelessInputUnit::HandleBlockMemoryParameterChanged() {
  if (FBlocks) FBlocks->UpdateMemoryParameters();
}

void TddKelvoWirelessInputUnit::HandleKeyChange(TWirelessInputKey* /*Key*/, bool Repaint) {
  if (FBlocks) FBlocks->UpdateGroupsAppsKeysIndicators(Repaint);
}

void TddKelvoWirelessInputUnit::HandleKeyParametersChange() {
  if (FKeyFunctions) FKeyFunctions->RefreshKeyMicroFunctionsGrid();
}

void TddKelvoWirelessInputUnit::HandleEnableRestoreKeySetChange(bool Enabled) {
  if (FGroups) FGroups->EnableKeySetChange(Enabled);
}

void TddKelvoWirelessInputUnit::HandleBlockChanged() {
  if (FGroups) FGroups->UpdateKeys();
}

void TddKelvoWirelessInputUnit::HandleRemoteControlAdded() {
  // The main window lists the new remote when it refreshes its node.
  RequestExplorerRefresh();
}

bool TddKelvoWirelessInputUnit::HandleShowKeyDetailDialog(TWirelessKeyDetailRequest& Request) {
  return ShowWirelessKeyDetailDialog(Request);
}

void TddKelvoWirelessInputUnit::HandleDecideCreateGroups(bool& Create) {
  // Any answer other than Yes leaves the missing groups uncreated.
  Create = QVAError(CreateMissingGroupsMessage) == YesButton;
}

// ---------------------------------------------------------------------------
// After the form shows

void TddKelvoWirelessInputUnit::HandleIOFormAfterShow() {
  if (FAfterShowDone) return;
  // Set before the messages below, because events run while they are open and another show would
  // otherwise start these steps again.
  FAfterShowDone = true;
  TKelvoWirelessInputUnit* unit = GetKelvoWirelessInputUnit();
  if (!unit) return;
  if (unit->InstalledKeysMismatch) QVAError(KeyCountMismatchMessage);
  if (unit->InstalledChannelsMismatch) QVAError(ChannelCountMismatchMessage);
  // The notice is given here only if no unit was asked. When SelectActiveKeySet returns true it
  // has already told the user what was wrong, and a second notice would repeat it.
  if (!SelectActiveKeySet() && unit->CurrentKeySetOffsetUnknown) TellFirstKeySetShown(unit->CurrentKeySetOffset);
}

void TddKelvoWirelessInputUnit::TellFirstKeySetShown(int32_t Offset) {
  ShowNotice("Key Sets", "The key set offset " + std::to_string(Offset) +
                             " the unit holds is none of its key sets. Key Set 1 is shown.");
}

void TddKelvoWirelessInputUnit::ReadKeySetInUse(TKelvoWirelessInputUnit& Source) {
  // A whole session with the unit: the windows keep their events meanwhile,
  // the delay window holding the input, and Escape in it stops the read (the
  // unit's first key set is shown then).
  TLongAction reading("Selecting current Key Set", [](const std::string&) {});
  // Held by guarded pointer: the events run meanwhile may close it.
  QPointer<TfrmDelay> delay = amgSkerry() ? amgSkerry()->DelayForm.get() : nullptr;
  // The callback refers to the local long action, so it must be gone before this method returns.
  if (delay) delay->OnCancel = [&reading] { reading.Cancel(); };
  // Declared after the long action and the pointer, so it is destroyed before them, also when the
  // read throws. The window is tested again since it may have closed during the read.
  TFinally unhook{[&delay] {
    if (delay) delay->OnCancel = nullptr;
  }};
  // The result is picked up by SelectActiveKeySet from the CurrentKeySetOffset of the same unit.
  Source.LoadActiveKeySetFromNetwork();
}

// Returns false if there was nothing to ask: no form, a unit that restores its key set on power
// up, or no counterpart on the bus. A read that fails still returns true, as the error has then
// been reported here. The caller must have checked that the dialog holds a unit.
bool TddKelvoWirelessInputUnit::SelectActiveKeySet() {
  TKelvoWirelessInputUnit* unit = GetKelvoWirelessInputUnit();
  TfrmWirelessInputUnit* form = GetWirelessInputUnitForm();
  if (!form || unit->RestoreKeySetOnPowerup->AsBoolean()) return false;
  // Only a unit on the bus can say which key set it is using.
  auto* source = unit->IsPhysicalUnit ? unit : dynamic_cast<TKelvoWirelessInputUnit*>(Counterpart());
  if (!source) return false;
  TamgSkerry* amg = amgSkerry();
  // Events go on during the read, so the form takes no input until finish enables it again.
  form->SetEnabled(false);
  if (amg) {
    amg->ExtendedDelay("Selecting current Key Set. Please wait...", true, form, true);
    amg->AddHourGlass();
  }
  // Shared by the normal and the failing path, so the wait window, the hourglass and the disabled
  // form are undone in both.
  auto finish = [&] {
    if (amg) {
      amg->DelayFinished();
      amg->RemoveHourGlass();
    }
    form->SetEnabled(true);
    form->raise();
    form->activateWindow();
  };
  bool unknown = false;
  try {
    ReadKeySetInUse(*source);
    // The offset comes from the unit on the bus but is looked up among the key sets of the unit in
    // the dialog, which may be a different object.
    TWirelessKeySet* active = unit->KeySetByOffset(source->CurrentKeySetOffset);
    // With two key sets and an offset that matches neither, unknown becomes true and the first set
    // is selected. With no key sets at all, unknown stays false, the selection becomes null and no
    // page is told.
    unknown = !active && unit->KeySets->GetCount() > 0;
    if (unknown) active = unit->KeySets->GetItem(0);
    // Selected before the relay, because the blocks and indicators pages are given no number and
    // so depend on what is already set.
    unit->SetSelectedKeySet(active);
    if (active) HandleKeySetChange(active->KeySetNumber);
  } catch (...) {
    // Done before the report, so the message does not appear beside a wait window and a disabled
    // form.
    finish();
    // This runs from the form's queue: the user hears of it here.
    ReportCaughtException("Reading the key set the wireless unit is using");
    return true;
  }
  finish();
  // Also waits until finish has removed the wait window.
  if (unknown) TellFirstKeySetShown(source->CurrentKeySetOffset);
  return true;
}

// ---------------------------------------------------------------------------
// Checks before a save

bool TddKelvoWirelessInputUnit::ValidateProgramming() {
  // The checks stop at the first one that fails, so the user deals with one problem at a time. The
  // question about unassigned channels comes up only once the scene checks have passed, and the
  // radio limits are looked at only after it is answered with Yes.
  if (!TddKelvoUnit::ValidateProgramming()) return false;
  return AllScenesKeysHaveScenesAssigned() && AllScenesHaveGroupsAssigned() && AnyChannelAssigned() &&
         MaxTransmitAttemptsWithinLimits() && MaxAvoidanceCollisionsWithinLimits() &&
         MaxPacketCollisionsWithinLimits();
}

// The scene key rules are the model's, which a load applies too.
bool TddKelvoWirelessInputUnit::AllScenesKeysHaveScenesAssigned() {
  // The model returns the problem as text and an empty text when there is none, so the same string
  // gives both the condition and the message.
  const std::string problem = GetKelvoWirelessInputUnit()->SceneKeyWithoutScene();
  return ValidateProgrammingCondition(problem.empty(), problem);
}

bool TddKelvoWirelessInputUnit::AllScenesHaveGroupsAssigned() {
  const std::string problem = GetKelvoWirelessInputUnit()->SceneKeyWithoutSceneGroups();
  return ValidateProgrammingCondition(problem.empty(), problem);
}

// One channel with a group is enough to pass without a question. With no channels in the
// collection the loop finds nothing and the user is asked.
bool TddKelvoWirelessInputUnit::AnyChannelAssigned() {
  TWirelessChannelCollection* channels = GetKelvoWirelessInputUnit()->Channels;
  for (int i = 0; i < channels->GetCount(); ++i)
    if (!Unassigned(channels->GetItem(i)->GetGroup())) return true;
  // The user may mean it; "No" stops the save without a problem to list.
  return QVAError(NoOutputChannelsMessage) == YesButton;
}

bool TddKelvoWirelessInputUnit::MaxTransmitAttemptsWithinLimits() {
  // The three radio checks share this helper and differ only in the limit they name.
  return WirelessRadioLimitMet(*this, GetKelvoWirelessInputUnit(), MaxTransmitAttemptsLimit);
}

bool TddKelvoWirelessInputUnit::MaxAvoidanceCollisionsWithinLimits() {
  return WirelessRadioLimitMet(*this, GetKelvoWirelessInputUnit(), MaxAvoidanceCollisionsLimit);
}

bool TddKelvoWirelessInputUnit::MaxPacketCollisionsWithinLimits() {
  return WirelessRadioLimitMet(*this, GetKelvoWirelessInputUnit(), MaxPacketCollisionsLimit);
}

void TddKelvoWirelessInputUnit::UnitInformationGather() {
  NoteWirelessRadioValuesOutOfRange(*this, GetKelvoWirelessInputUnit());
  if (IsLearnModeDisabled())
    UnitInformationAdd(
        "Learn options are disabled. This will prevent the unit from entering Learn Mode.\r\n"
        "This means the unit can only be programmed with Fitter. The House Code\r\n"
        "can not be changed, so it will not be possible to move this unit to another\r\n"
        "wireless network later on.");
  // This note looks only at the first key set and the next one leaves the first key set out, so
  // they never complain about the same selector.
  if (MustAssignKeySetSelector())
    UnitInformationAdd("Key Set 1 Selector on the Global tab is not assigned. The default Value 0 will be used.");
  if (MustChangeKeySetOnPowerUp())
    UnitInformationAdd(
        "Parameter Key Set On Power Up on the Key Functions tab will be reset to the default\r\n"
        "value \"Key Set 1\" as the corresponding Key Set Selector on the Global tab is not used.");
}

bool TddKelvoWirelessInputUnit::IsLearnModeDisabled() {
  TKelvoWirelessInputUnit* unit = GetKelvoWirelessInputUnit();
  // Either permission alone still lets the unit learn, so the note is given only when both are
  // off.
  return !unit->LearnAllowed->AsBoolean() && !unit->LearnNetworkAllowed->AsBoolean();
}

bool TddKelvoWirelessInputUnit::MustAssignKeySetSelector() {
  TKelvoWirelessInputUnit* unit = GetKelvoWirelessInputUnit();
  // A selector matters only if the unit allows key sets and has a real group to control them.
  if (!unit->GetAllowKeySets() || Unassigned(unit->GetKeySetControlGroup())) return false;
  TWirelessKeySet* first = unit->KeySets->GetCount() > 0 ? unit->KeySets->GetItem(0) : nullptr;
  // With no key sets there is nothing to assign, and the answer is false.
  return first && !first->GetKeySetSelector();
}

bool TddKelvoWirelessInputUnit::MustChangeKeySetOnPowerUp() {
  TKelvoWirelessInputUnit* unit = GetKelvoWirelessInputUnit();
  if (!unit->GetAllowKeySets()) return false;
  // Null when nothing is linked or the link is not a key set; there is then nothing to reset.
  auto* onPowerUp = dynamic_cast<TWirelessKeySet*>(unit->KeySetOnPowerUp->GetFlashObject());
  // The first key set is already the default, so it needs no reset. If the third set is chosen and
  // has no selector, the code goes on and the last line returns true.
  if (!onPowerUp || (unit->KeySets->GetCount() > 0 && onPowerUp == unit->KeySets->GetItem(0))) return false;
  TLevel* selector = onPowerUp->GetKeySetSelector();
  // The placeholder level stands for a selector that is not in use, so it counts the same as none.
  return !selector || selector == unit->GetPlaceholderLevel();
}

// ---------------------------------------------------------------------------
// The identification page's application lists

void TddKelvoWirelessInputUnit::AllowApplication1(TKELVOApplication* Application, bool& Include) {
  // The base class decides first. The code below can only turn Include off, so an application the
  // base class refused stays out.
  TddKelvoUnit::AllowApplication1(Application, Include);
  TKELVOUnit* unit = GetKelvoUnit();
  if (!Application || !unit) return;
  const int32_t address = Application->GetAddressAsInteger();
  // The second application is left out so that both lists can't end up with the same one. The
  // unused address is refused here because a first application is required, whereas the second may
  // be absent.
  if (Application == unit->GetApplication2Object() || address == TriggerApplicationAddress ||
      address == EnableApplicationAddress || address == UnusedGroupAddress)
    Include = false;
}

void TddKelvoWirelessInputUnit::AllowApplication2(TKELVOApplication* Application, bool& Include) {
  TddKelvoUnit::AllowApplication2(Application, Include);
  TKELVOUnit* unit = GetKelvoUnit();
  if (!Application || !unit) return;
  const int32_t address = Application->GetAddressAsInteger();
  // 255 stays: it means no second application.
  if (Application == unit->GetApplicationObject() || address == TriggerApplicationAddress ||
      address == EnableApplicationAddress)
    Include = false;
}

// ---------------------------------------------------------------------------
// Node managers

TnmAQRTMX::TnmAQRTMX() { DirectorClass = TddKelvoWirelessInputUnit::StaticClass(); }
TnmAQRTBX::TnmAQRTBX() { DirectorClass = TddKelvoWirelessInputUnit::StaticClass(); }
TnmAQPLGX::TnmAQPLGX() { DirectorClass = TddKelvoWirelessInputUnit::StaticClass(); }

void RegisterWirelessInputUnitDialog() {
  // A static local is initialised once, even with several threads calling. If the registration
  // throws, the next call tries it again.
  static const bool registered = [] {
    TUnitNodeManagerFactory& factory = UnitNodeManagerFactory();
    // A type code listed here also needs a wireless input model, or ValidateObject refuses the
    // unit when the dialog opens.
    for (const char* code : {"AQRTM2", "AQRTM4", "AQRTM8", "AQM2D1", "AQM2R1", "AQM4D1", "AQM4D2", "AQM4R1",
                             "AQM4R2", "AQM8D1", "AQM8D2", "AQM8R1", "AQM8R2"})
      factory.RegisterNodeManager(code, TnmAQRTMX::StaticClass());
    for (const char* code : {"AQRTB2", "AQRTB4", "AQRTB6", "AQB2D1", "AQB2R1", "AQB4D1", "AQB4D2", "AQB4R1",
                             "AQB4R2", "AQB6D1", "AQB6D2", "AQB6R1", "AQB6R2"})
      factory.RegisterNodeManager(code, TnmAQRTBX::StaticClass());
    for (const char* code : {"AQPLG2", "AQP2D1", "AQP2R1"})
      factory.RegisterNodeManager(code, TnmAQPLGX::StaticClass());
    TErrorManager& manager = ErrorManager();
    // A message already registered under this number is kept. AnyChannelAssigned depends on it
    // having a Yes button.
    if (!manager.GetErrorByNumber(NoOutputChannelsMessage, false))
      manager.RegisterError(NoOutputChannelsMessage, NoOutputChannelsMessage,
                            "Output channels are not assigned.\r\n"
                            "Are you sure you don't want to use output channels on this unit?",
                            true, 1, 1, {"Yes", "No"}, mtConfirmation);
    return true;
  }();
  (void)registered;
}
