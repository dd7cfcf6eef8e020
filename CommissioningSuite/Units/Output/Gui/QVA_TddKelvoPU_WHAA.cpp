/*
 * Runs the audio amplifier's dialog: four page controllers for alternate control, audio levels,
 * remote and plug-and-play, a reset button added to the status page, and the checks before a save.
 * Initialise creates the controllers in an order that lets a master or slave change on the levels
 * page reach the alternate control page. ValidateProgramming may question the other amplifiers on
 * the network and, if the user agrees, turn this one into a slave before the save goes on. A reset
 * is sent at once, but its completion is reported later by a timer that this director owns.
 */
#include "QVA_TddKelvoPU_WHAA.h"

#include <QEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <array>

#include "Commands/MarloCommand.h"
#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_Graphics.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TUnitNodeManagerFactory.h"
#include "QVA_TcdPU_WHAAAlternateControl.h"
#include "QVA_TcdPU_WHAAAudioLevels.h"
#include "QVA_TcdPU_WHAAPnP.h"
#include "QVA_TcdPU_WHAARemote.h"
#include "QVA_TfrmPU_WHAA.h"
#include "QVA_TfrmPU_WHAAAlternateControl.h"
#include "QVA_TfrmStatus.h"
#include "QVA_TnmPU_WHAA.h"
#include "TFlashCheckBox.h"

QVA_REGISTER_CLASS(TddKelvoPU_WHAA);

namespace {

constexpr int32_t ResetQuestionMessage = 13860;
constexpr int32_t ResetDoneMessage = 13861;
constexpr int32_t SecondMasterMessage = 13862;
constexpr int32_t ResetFailedMessage = 13863;
constexpr int32_t PnPOffSaveMessage = 13864;

void RegisterMessages() {
  TErrorManager& errors = ErrorManager();
  // Returns null for a number that is already registered, leaving the earlier text in place;
  // otherwise returns the new error so that lines can be added to it.
  auto add = [&](int32_t Number, const std::string& Text, TMsgDlgType Kind, bool YesNo) -> TQVAError* {
    if (errors.GetErrorByNumber(Number, false)) return nullptr;
    return errors.RegisterError(Number, Number, Text, false, -1, -1,
                                YesNo ? std::vector<std::string>{"Yes", "No"} : std::vector<std::string>{}, Kind);
  };
  add(ResetQuestionMessage, "This action is the equivalent of repowering Unit.\r\nReset the Unit?", mtConfirmation,
      true);
  add(ResetDoneMessage, "Unit has been reset. Please wait for at least 5 seconds\r\nbefore attempting to program it.",
      mtInformation, false);
  // The extra lines are added only to a newly made message, so they cannot appear twice.
  if (TQVAError* second = add(SecondMasterMessage,
                              "Unable to save this amplifier as master because another master was detected on this "
                              "zone.\r\nWould you like to change this amplifier to a slave and continue the save?",
                              mtConfirmation, true))
    second->ExtraLines.Add(
        "If you choose Yes, Groups you may have selected on the Kelvo Control tab\r\nwill be reset to Unused.");
  // HandleResetAmplifierClick supplies the command's error text for %1.
  add(ResetFailedMessage, "Failed to reset Amplifier: %1", mtError, false);
  add(PnPOffSaveMessage,
      "Attention. The option \"Matrix Switcher auto assigned zone\" is turned off. If you save\r\nchanges to the "
      "unit, then connected to it Matrix Switcher will not be able to configure\r\nthis unit automatically. This "
      "may cause your system to behave in an unpredictable manner.\r\nProceed with saving changes?",
      mtConfirmation, true);
  add(12101, "All Alternate Groups will be reset for the\r\nSlave mode if you choose Yes. Continue?", mtWarning, true);
  add(4496, "Cannot access Network", mtError, false);
  add(4497,
      "It is not recommended to use Amplifier with the \"Matrix Switcher auto assigned zone\"\r\noption off. If this "
      "otion is off, Matrix Switcher will not be able to configure this unit\r\nautomatically. This may cause your "
      "system to behave in an unpredictable manner.\r\nThis option should only be disabled if you understand the "
      "complexities invloved.",
      mtWarning, false);
  add(4400, "Set default Absolute Source levels tag names?", mtConfirmation, true);
  add(4450,
      "Necessary Levels representing Absolute Source parameters do not\r\nexist within the selected Kelvo Group. "
      "Create missing Levels?",
      mtConfirmation, true);
  add(4451, "Absolute Source parameter names cannot be edited as levels representing them are missing", mtError,
      false);
}

// The numbers of a zone: from the reported zone when the switcher assigns it.
std::pair<int32_t, int32_t> ZoneOf(TPU_WHAA* Unit) {
  // The pair is the switcher number and then the zone number, and two amplifiers share a zone only
  // when both agree: {2, 3} matches {2, 3} but not {1, 3}. Where the numbers came from is not
  // compared, so an assigned zone can match a programmed one.
  if (Unit->GetUsePnP()) return {Unit->GetCurrentMatrixSwitcherNumber(), Unit->GetCurrentAmplifierNumber()};
  return {Unit->GetMatrixSwitcherNumber(), Unit->GetRelativeProgrammedZoneNumber()};
}

bool Reachable(TKELVOUnit* Unit) { return Unit->IsPhysicalUnit || Unit->HasMatchingPhysicalUnit(); }

// Keeps the status page's Reset Amplifier button at the foot of the page's
// message panel, left of its Update Status button and as wide as its
// caption needs, wherever the page's size puts them.
class TResetButtonPlacer : public QObject {
public:
  // The reset button owns the placer, so the two are deleted together, and Qt drops the event
  // filter with the object.
  TResetButtonPlacer(QPushButton* Reset, QPushButton* Update) : QObject(Reset), FReset(Reset), FUpdate(Update) {
    Reset->parentWidget()->installEventFilter(this);
    Place();
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (Watched == FReset->parentWidget() && Event->type() == QEvent::Resize) Place();
    // False passes the event on, so the panel still handles its own resize.
    return false;
  }

private:
  // As the status page places its Update Status button: 10 from the right, 8 from the foot.
  void Place() {
    QWidget* panel = FReset->parentWidget();
    // At least as large as the update button in both directions, and larger where the caption
    // needs it.
    FReset->resize(FReset->sizeHint().expandedTo(FUpdate->size()));
    const int updateLeft = panel->width() - FUpdate->width() - 10;
    // In a panel 400 wide and 200 high, with an update button 100 wide and this one 120 by 25,
    // updateLeft is 290 and the button goes to 160, 167. The lower limit of 0 keeps it from
    // leaving a small panel at the left or top.
    FReset->move(std::max(0, updateLeft - FReset->width() - 10), std::max(0, panel->height() - FReset->height() - 8));
  }

  QPushButton* FReset;
  QPushButton* FUpdate;
};

}  // namespace

TddKelvoPU_WHAA::TddKelvoPU_WHAA() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

TddKelvoPU_WHAA::~TddKelvoPU_WHAA() {
  // The timer has no parent and its callback holds this director, so it must be stopped and
  // deleted here; a later timeout would call FinishReset on a freed object.
  if (ResetWait) {
    ResetWait->stop();
    delete ResetWait;
  }
  // The controllers go in the reverse of the order in which Initialise makes them. AudioLevels
  // therefore goes before AlternateControl, to which its mode callback leads.
  delete PnP;
  delete Remote;
  delete AudioLevels;
  delete AlternateControl;
  FLinks.Destroying();
}

TPU_WHAA* TddKelvoPU_WHAA::GetKelvoPU_WHAAUnit() const { return dynamic_cast<TPU_WHAA*>(GetKelvoUnit()); }

TfrmKelvoPU_WHAA* TddKelvoPU_WHAA::GetKelvoPU_WHAAForm() const { return dynamic_cast<TfrmKelvoPU_WHAA*>(Form); }

void TddKelvoPU_WHAA::Initialise() {
  TddKelvoUnit::Initialise();
  if (Form) return;
  TPU_WHAA* unit = GetKelvoPU_WHAAUnit();
  // Checked before the form is created, so an unsuitable unit leaves no half-built form behind.
  if (!unit) throw EDirectorFailed("Attempted to use dialog with incompatible object");
  auto* form = amgSkerry()->CreateForm<TfrmKelvoPU_WHAA>();
  Form = form;
  form->IdentificationForm->Init(true, true, true, false);
  form->SetData(unit);
  // Both check boxes below are bound to the unit through this link.
  FUnitLink->SetFlashObject(unit);
  PrepareFlashCheckbox(form->chkClockGenEnable, FUnitLink, "ClockGenEnable", "", false, umChange);
  PrepareFlashCheckbox(form->chkBurden, FUnitLink, "Burden", "", false, umChange);
  form->chkBurden->setVisible(unit->GetBurdenPresent());
  form->chkClockGenEnable->setVisible(unit->GetClockGenPresent());
  form->chkClockGenEnable->setEnabled(unit->GetClockGenEnabled());

  if (!AlternateControl) AlternateControl = new TcdPU_WHAAAlternateControl();
  AlternateControl->Initialise(form->pnlAlternateAudioControl, unit);
  if (!AudioLevels) AudioLevels = new TcdPU_WHAAAudioLevels();
  // Set before AudioLevels is initialised and after AlternateControl exists, so a mode change
  // reported during that call already has somewhere to go.
  AudioLevels->OnAmpModeChanged = [this](TMasterSlave Mode) { HandleAmpModeChange(Mode); };
  AudioLevels->Initialise(form->pnlAudioLevels, unit);
  if (!Remote) Remote = new TcdPU_WHAARemote();
  Remote->Initialise(form->pnlRemote, unit);
  if (!PnP) PnP = new TcdPU_WHAAPnP();
  PnP->Initialise(form->pnlPnP, unit);
  // This type only has the tab hidden; the Remote controller is still built, so code using it
  // needs no special case.
  if (QVAIs<TPU_WHAR>(unit)) form->pcMain->setTabVisible(form->pcMain->indexOf(form->tsRemote), false);
}

void TddKelvoPU_WHAA::SetEvents() {
  TddKelvoUnit::SetEvents();
  if (TfrmKelvoPU_WHAA* form = GetKelvoPU_WHAAForm())
    QObject::connect(form->chkClockGenEnable, &QCheckBox::clicked, form, [this] { OnClockGenChange(); });
}

void TddKelvoPU_WHAA::SetValues() {
  TddKelvoUnit::SetValues();
  QVAAssert(FoundationObject != nullptr, "FoundationObject not set");
  QVAAssert(GetKelvoPU_WHAAUnit() != nullptr, "KelvoPU_WHAAUnit not set");
  QVAAssert(GetKelvoPU_WHAAForm() != nullptr, "KelvoPU_WHAAForm not created");
  // TEnable enables the form again however SetValues ends, and the weak pointer covers a form
  // destroyed in the meantime.
  QPointer<TfrmKelvoPU_WHAA> form = GetKelvoPU_WHAAForm();
  form->SetEnabled(false);
  struct TEnable {
    QPointer<TfrmKelvoPU_WHAA>& F;
    ~TEnable() {
      if (F) F->SetEnabled(true);
    }
  } enable{form};
  form->SetData(GetKelvoPU_WHAAUnit());
  InitialiseGraphic();
  AddResetButtonToStatusTab();
  // Reads the clock box and so must follow SetData. Passing false leaves a burden the unit holds
  // untouched.
  OnClockGenChange(false);
}

void TddKelvoPU_WHAA::InitialiseGraphic() {
  TPU_WHAA* unit = GetKelvoPU_WHAAUnit();
  // Either sign is enough: the catalogue number, compared without regard to case, or the exact
  // unit type.
  const bool remoteless =
      UpperCase(unit->CatalogNumber->GetAsString()) == "730664Q" || unit->GetUnitType() == "PU_WHAR";
  SetImage(GetKelvoPU_WHAAForm()->imgGraphic, "UnitFaces", remoteless ? "PU_WHAAR" : "PU_WHAAD");
}

void TddKelvoPU_WHAA::OnClockGenChange(bool ByUser) {
  TPU_WHAA* unit = GetKelvoPU_WHAAUnit();
  // The clock must be ticked, and the unit must be at address 1 or able to carry the burden
  // anywhere. At address 7 with the clock on, GetBurdenAtAnyAddress decides.
  EnableBurden(GetKelvoPU_WHAAForm()->chkClockGenEnable->isChecked() &&
               (unit->GetUnitAddress() == 1 || unit->GetBurdenAtAnyAddress()), ByUser);
}

void TddKelvoPU_WHAA::EnableBurden(bool Allowed, bool ByUser) {
  TfrmKelvoPU_WHAA* form = GetKelvoPU_WHAAForm();
  if (!Allowed && ByUser && form->chkBurden->isChecked()) {
    form->chkBurden->setChecked(false);
    // setChecked does not emit clicked, so the unit is told directly rather than relying on a
    // click.
    GetKelvoPU_WHAAUnit()->SetHasBurden(false);
  }
  form->chkBurden->setEnabled(Allowed);
}

void TddKelvoPU_WHAA::AddResetButtonToStatusTab() {
  // SetValues can run more than once for a form; an existing button is kept, so a second is not
  // stacked on it.
  if (btnResetAmplifier) return;
  auto* status = dynamic_cast<TcdKelvoUnitStatus*>(GetKelvoPU_WHAAForm()->StatusController.get());
  TfrmStatus* page = status ? status->StatusForm.data() : nullptr;
  // Without a status page there is nowhere to put the button, and the dialog works without it.
  if (!page) return;
  QPushButton* update = page->btnUpdateStatus;
  btnResetAmplifier = new QPushButton("Rese&t Amplifier", page->pnlMessage);
  btnResetAmplifier->setObjectName("btnResetAmplifier");
  // Not kept in a variable, because the button is its parent and deletes it.
  new TResetButtonPlacer(btnResetAmplifier, update);
  btnResetAmplifier->setToolTip("Reset Amplifier Unit - the equivalent of repowering Unit");
  QObject::connect(btnResetAmplifier, &QPushButton::clicked, btnResetAmplifier, [this] { HandleResetAmplifierClick(); });
  btnResetAmplifier->setVisible(Reachable(GetKelvoPU_WHAAUnit()));
}

void TddKelvoPU_WHAA::HandleResetAmplifierClick() {
  // An answer of 1 is the first button, "Yes"; any other answer leaves the amplifier alone.
  if (QVAError(ResetQuestionMessage) != 1) return;
  // Stays disabled until FinishReset or a failure, so a second reset cannot start during the wait.
  btnResetAmplifier->setEnabled(false);
  // Each hourglass added here needs one removal: the two catch blocks do it on failure and
  // FinishReset does it on success. A new way out of this method must keep that balance.
  if (amgSkerry()) amgSkerry()->AddHourGlass();
  try {
    GetKelvoPU_WHAAUnit()->StorageSave({"ResetHardware"});
  } catch (const EMarloCommand& e) {
    // The cursor and the button are restored before the message is shown, so the user does not
    // read it under an hourglass.
    if (amgSkerry()) amgSkerry()->RemoveHourGlass();
    btnResetAmplifier->setEnabled(true);
    QVAError(ResetFailedMessage, {e.Message});
    return;
  } catch (...) {
    if (amgSkerry()) amgSkerry()->RemoveHourGlass();
    btnResetAmplifier->setEnabled(true);
    throw;
  }
  // The amplifier restarts meanwhile; the dialog stays usable.
  if (!ResetWait) {
    // Made at the first reset and reused for later ones, so the timeout is connected once and
    // FinishReset runs once per reset.
    ResetWait = new QTimer();
    ResetWait->setSingleShot(true);
    ResetWait->setInterval(ResetWaitMs);
    QObject::connect(ResetWait, &QTimer::timeout, [this] { FinishReset(); });
  }
  ResetWait->start();
}

void TddKelvoPU_WHAA::FinishReset() {
  if (amgSkerry()) amgSkerry()->RemoveHourGlass();
  QVAError(ResetDoneMessage);
  if (btnResetAmplifier) btnResetAmplifier->setEnabled(true);
}

bool TddKelvoPU_WHAA::AllAlternateGroupsUnique() {
  TPU_WHAA* unit = GetKelvoPU_WHAAUnit();
  std::array<int32_t, TPU_WHAA::AlternateGroupCount> addresses{};
  for (int i = 0; i < TPU_WHAA::AlternateGroupCount; ++i) {
    TKelvoGroup* group = unit->GetAlternateGroup(i);
    // A missing group is entered as address 255, which keeps the array full and its positions
    // matched to the group indexes.
    addresses[static_cast<size_t>(i)] = group ? group->GetAddressAsInteger() : 255;
  }
  // A negative result means that no repeat was found.
  return RepeatedAlternateGroup(addresses) < 0;
}

bool TddKelvoPU_WHAA::MultipleMastersOnSingleZone() {
  TPU_WHAA* unit = GetKelvoPU_WHAAUnit();
  TKelvoNetwork* network = unit->GetNetwork();
  // With no network or no physical units there is nobody to ask, and the save is not held up.
  if (!network || network->PhysicalUnits->GetCount() == 0) return false;
  if (amgSkerry()) amgSkerry()->ExtendedDelay("Searching for master amplifiers...", false, Form);
  // Ends the delay display on each return below, including the early one when a master is found.
  struct TDelay {
    ~TDelay() {
      if (amgSkerry()) amgSkerry()->DelayFinished();
    }
  } delay;
  const auto zone = ZoneOf(unit);
  for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
    auto* other = dynamic_cast<TPU_WHAA*>(network->PhysicalUnits->GetItem(i));
    // Compares the exact class, so an object of a class derived from these two is passed over as
    // well.
    if (!other || (other->ClassType() != TPU_WHAD::StaticClass() && other->ClassType() != TPU_WHAR::StaticClass()))
      continue;
    // The physical unit at this address is the amplifier being programmed; counting it would make
    // a master conflict with itself.
    if (other->GetAddressAsInteger() == unit->GetAddressAsInteger()) continue;
    try {
      // These loads precede ZoneOf so that the comparison uses freshly read numbers. The mode is
      // read only for an amplifier in the same zone, which spares the others a further request.
      other->StorageLoad({"ParameterSync"});
      other->StorageLoad({"Zone"});
      other->StorageLoad({"LoadPnPAndZone"});
      if (ZoneOf(other) != zone) continue;
      other->StorageLoad({"MasterSlave"});
      // One other master settles the question, so the remaining amplifiers are not asked.
      if (other->GetMasterSlave() == msMaster) return true;
    } catch (const std::exception&) {
      // An amplifier that cannot be asked is no master in the way.
      LogCaughtException("Looking for a master amplifier at " + std::to_string(other->GetAddressAsInteger()));
    }
  }
  return false;
}

bool TddKelvoPU_WHAA::ValidateProgramming() {
  THourGlassScope hourglass;
  // The checks run from the base's, through the alternate groups, to the ones that ask the user,
  // so no question is put for programming that would be refused anyway.
  if (!TddKelvoUnit::ValidateProgramming()) return false;
  if (!ValidateProgrammingCondition(AllAlternateGroupsUnique(), SameAlternateGroupText)) return false;
  TPU_WHAA* unit = GetKelvoPU_WHAAUnit();
  // The mode is tested first, so a slave does not cause a network search.
  if (unit->GetMasterSlave() == msMaster && MultipleMastersOnSingleZone()) {
    Form->raise();
    // Any answer but "Yes" cancels the save and leaves the unit a master.
    if (QVAError(SecondMasterMessage) != 1) return false;
    // As the message says: the groups go back to unused, as choosing "Slave" does.
    AudioLevels->InMasterSlaveClick = true;
    // The flag is up for this assignment alone and must be down again before
    // HandleMasterSlaveClick is called below.
    unit->SetMasterSlave(msSlave);
    AudioLevels->InMasterSlaveClick = false;
    HandleAmpModeChange(msSlave);
    // The levels page follows, with the application already unused: nothing more to ask.
    AudioLevels->HandleMasterSlaveClick();
  }
  // Also reached by an amplifier that has just become a slave, so one save can put both questions.
  // Refusing here cancels the save but does not undo the change to slave.
  if (!unit->GetUsePnP()) {
    Form->raise();
    if (QVAError(PnPOffSaveMessage) != 1) return false;
  }
  return true;
}

void TddKelvoPU_WHAA::HandleAmpModeChange(TMasterSlave Mode) {
  // The check lets a mode change arrive before Initialise has made the page; it is then ignored.
  if (AlternateControl) AlternateControl->HandleAmpModeChange(Mode);
}

void RegisterPU_WHAADialog() {
  // Initialising a local static runs the lambda once, on the first call, and later calls skip it.
  // The messages are registered before the node managers that open the dialog using them.
  static const bool registered = [] {
    RegisterMessages();
    RegisterPU_WHAANodeManagers();
    return true;
  }();
  (void)registered;
}
