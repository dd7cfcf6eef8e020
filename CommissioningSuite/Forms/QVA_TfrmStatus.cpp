/*
 * Reads a unit's live status and shows it as a voltage and lamps, or covers the page with a
 * message when there is nothing to show. A refresh runs Resync, which loads the parameters and
 * settles UnitOnline, then PopulateGUI, which fills the lamps and ends in SetUnitOnline, which
 * chooses between page and message. The controller at the end passes the unit and settings on to
 * the form and works out UnitReachable before a refresh. Its Initialise has to come first, because
 * without a form those settings do not reach the page.
 */
#include "QVA_TfrmStatus.h"

#include <algorithm>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <initializer_list>

#include "Commands/MarloCommand.h"
#include "Commands/ProgrammingSessionCommands.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TMarloUnitCatalog.h"
#include "TFlashVRCheckLED.h"
#include "TVoltageEdit.h"
#include "TVrNum.h"
#include "QVA_Named.h"

namespace {

// A lamp with its caption beside it; the caption follows the lamp's visibility.
TFlashVRCheckLED* MakeLed(QWidget* Parent, const char* Name, const char* Caption, int X, int Y) {
  auto* led = Named(new TFlashVRCheckLED(Parent), Name);
  led->setGeometry(X, Y, 17, 17);
  led->setAccessibleName(Caption);
  auto* label = new QLabel(Caption, Parent);
  label->setObjectName(QString(Name) + "Caption");
  label->move(X + 22, Y + 1);
  label->adjustSize();
  // The lamp carries its caption as a property, so SetLedVisible can find the label from the lamp
  // alone.
  led->setProperty("caption", QVariant::fromValue<QObject*>(label));
  // Lamp and caption start hidden. They appear once PopulateGUI has read a value for them.
  led->hide();
  label->hide();
  return led;
}

// Shows or hides lamp and caption together. A lamp without the caption property gives a null cast,
// and then just the lamp changes.
void SetLedVisible(TFlashVRCheckLED* Led, bool Visible) {
  Led->setVisible(Visible);
  if (auto* label = qobject_cast<QLabel*>(Led->property("caption").value<QObject*>())) label->setVisible(Visible);
}

// The match is exact: "yes", "YES", "Yes", "true" and "1" are on, and any other spelling, such as
// "True" or "on", counts as off.
bool IsOn(const std::string& Value) {
  return Value == "yes" || Value == "YES" || Value == "Yes" || Value == "true" || Value == "1";
}

}  // namespace

TfrmStatus::TfrmStatus(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmStatus");
  // Plain widget flags let the form sit inside a parent, such as a tab, instead of opening as a
  // window of its own.
  setWindowFlags(Qt::Widget);
  resize(500, 300);
  gbVoltage = Named(new QGroupBox("Voltage", this), "gbVoltage");
  gbVoltage->setGeometry(8, 8, 230, 90);
  Label1 = Named(new QLabel("Kelvo Voltage", gbVoltage), "Label1");
  Label1->move(10, 24);
  Label1->adjustSize();
  // The voltage's digits right of its caption however wide the font makes it.
  const int digits = std::max(100, Label1->geometry().right() + 6);
  edtVoltageInt = Named(new TVrNum(gbVoltage, 2), "edtVoltageInt");
  edtVoltageInt->setGeometry(digits, 18, 40, 30);
  stVoltageDot = Named(new QLabel(".", gbVoltage), "stVoltageDot");
  stVoltageDot->move(digits + 42, 30);
  edtVoltageDec = Named(new TVrNum(gbVoltage, 1), "edtVoltageDec");
  edtVoltageDec->setGeometry(digits + 50, 18, 22, 30);
  chkMainsPresent = MakeLed(gbVoltage, "chkMainsPresent", "Mains Present ", 10, 60);

  gbGlobalStatus = Named(new QGroupBox("Global Status", this), "gbGlobalStatus");
  gbGlobalStatus->setGeometry(250, 8, 230, 120);
  chkLearnActive = MakeLed(gbGlobalStatus, "chkLearnActive", "Learn Mode Active", 10, 22);
  chkCLockGenActive = MakeLed(gbGlobalStatus, "chkCLockGenActive", "Clock Gen Active", 10, 44);
  chkBurdenActive = MakeLed(gbGlobalStatus, "chkBurdenActive", "Burden Active", 10, 66);
  chkRestartTimingActive = MakeLed(gbGlobalStatus, "chkRestartTimingActive", "Restart Timing Active", 10, 88);

  gbRemote = Named(new QGroupBox("Remote", this), "gbRemote");
  gbRemote->setGeometry(8, 104, 230, 70);
  chkRemoteOnActive = MakeLed(gbRemote, "chkRemoteOnActive", "Remote On Active  ", 10, 22);
  chkRemoteOffActive = MakeLed(gbRemote, "chkRemoteOffActive", "Remote Off Active  ", 10, 44);

  gbLocalToggle = Named(new QGroupBox("Local Toggle", this), "gbLocalToggle");
  gbLocalToggle->setGeometry(250, 134, 230, 50);
  chkLocalToggleActive = MakeLed(gbLocalToggle, "chkLocalToggleActive", "Local Toggle Active", 10, 22);

  pnlAdvancedParameters = Named(new QWidget(this), "pnlAdvancedParameters");
  pnlAdvancedParameters->setGeometry(8, 190, 470, 60);
  pnlAdvancedParameters->hide();
  pnlAdvancedParameters->lower();

  pnlMessage = Named(new QWidget(this), "pnlMessage");
  // The panel is laid over the whole form, so it has to paint its own background or the groups
  // would show through behind the message.
  pnlMessage->setAutoFillBackground(true);
  lblMessage = Named(new QLabel(pnlMessage), "lblMessage");
  lblMessage->setAlignment(Qt::AlignCenter);
  btnUpdateStatus = Named(new QPushButton("&Update Status", pnlMessage), "btnUpdateStatus");
  btnUpdateStatus->resize(btnUpdateStatus->sizeHint().expandedTo(QSize(100, 25)));
  btnUpdateStatus->hide();
  connect(btnUpdateStatus, &QPushButton::clicked, this, [this] { UpdateStatusClick(); });

  VoltageEdit = std::make_unique<TVoltageEdit>();
  VoltageEdit->IntegerDisplay = edtVoltageInt;
  VoltageEdit->DecimalDisplay = edtVoltageDec;
  VoltageEdit->Dot = stVoltageDot;
  VoltageEdit->MinVoltage = 20.0;
  VoltageEdit->MaxVoltage = 40.0;

  SetKELVOTypeMode(1);
  // One pass with the unit offline puts the message panel up, so a new form does not show empty
  // groups. The flag is turned back on afterwards, and the next Resync works it out afresh.
  UnitOnline = false;
  SetUnitOnline();
  UnitOnline = true;
  Refreshing = Updating = false;
  OffLine = false;
  PSyncTimeOut = 10000;
}

// Defined here, where TVoltageEdit is a complete type. The header just declares it, and the
// unique_ptr could not delete it there.
TfrmStatus::~TfrmStatus() = default;

void TfrmStatus::resizeEvent(QResizeEvent* Event) {
  TfrmHint::resizeEvent(Event);
  // The panel follows the form's size, and its label leaves the bottom 40 pixels for the button: a
  // form 300 high gives a label 260 high.
  pnlMessage->setGeometry(rect());
  lblMessage->setGeometry(0, 0, width(), height() - 40);
  PlaceUpdateButton();
}

// Keeps the button 10 pixels from the right edge and 8 from the bottom: a 100 by 25 button in a
// 500 by 300 panel goes to 390, 267. The panel fills the form, so the position also holds while
// the button is a child of the form.
void TfrmStatus::PlaceUpdateButton() {
  btnUpdateStatus->move(pnlMessage->width() - btnUpdateStatus->width() - 10,
                        pnlMessage->height() - btnUpdateStatus->height() - 8);
}

// Gives five lamps green for on and the palette's button colour for off. The burden and restart
// timing lamps are not touched here.
void TfrmStatus::SetKELVOTypeMode(uint8_t Mode) {
  KELVOTypeMode = Mode;
  const QColor off = QApplication::palette().color(QPalette::Button);
  for (TFlashVRCheckLED* led :
       {chkCLockGenActive, chkLocalToggleActive, chkRemoteOnActive, chkRemoteOffActive, chkMainsPresent}) {
    led->ColorOn = QColor(0, 255, 0);
    led->ColorOff = off;
    led->update();
  }
  // Mode 1 leaves the learn lamp with the colours it already has; the other modes give it the same
  // green and button colours.
  if (Mode != 1) {
    chkLearnActive->ColorOn = QColor(0, 255, 0);
    chkLearnActive->ColorOff = off;
  }
}

// isVisibleTo asks whether the panel would show if the form did, so the text can be read while the
// form itself is hidden.
std::string TfrmStatus::Message() const { return pnlMessage->isVisibleTo(this) ? lblMessage->text().toStdString() : ""; }

void TfrmStatus::RefreshData() {
  // A call that arrives while a refresh is running returns at once, so two loads of the same page
  // do not nest.
  if (Refreshing) return;
  Refreshing = true;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The destructor clears the flag and restores the cursor on every way out. Without it an
  // exception from the load would leave Refreshing set and block later refreshes.
  struct TRestore {
    TfrmStatus* F;
    ~TRestore() {
      F->Refreshing = false;
      QApplication::restoreOverrideCursor();
    }
  } restore{this};
  // Draws the page at once, before the load starts, rather than leaving the paint to the event
  // loop.
  repaint();
  Resync();
  PopulateGUI();
}

// A unit counts as online when it is physical itself or has a matching physical unit; with no unit
// the load is skipped. A time-out and a unit not found both take the page offline, but the
// time-out alone sets StatusLoadFailed, which selects a different message. Other exceptions pass
// through to the caller.
void TfrmStatus::Resync() {
  TKELVOUnit* unit = FUnit;
  UnitOnline = unit && (unit->IsPhysicalUnit || unit->HasMatchingPhysicalUnit());
  StatusLoadFailed = false;
  if (!UnitOnline) return;
  try {
    // The time-out travels as text in milliseconds, so the default gives "TimeOut=10000".
    unit->StorageLoad({"ParameterSync", "TimeOut=" + std::to_string(PSyncTimeOut)});
    OffLine = false;
  } catch (const EMarloCommandTimeOut&) {
    UnitOnline = false;
    OffLine = true;
    StatusLoadFailed = true;
  } catch (const EMarloErrorPSyncUnitNotFound&) {
    UnitOnline = false;
    OffLine = true;
  }
}

// Fills the voltage and the lamps when Resync left the unit online. Otherwise the old lamp states
// stay as they are and SetUnitOnline covers them with the message.
void TfrmStatus::PopulateGUI() {
  TKELVOUnit* unit = FUnit;
  if (UnitOnline && unit) {
    // Both stay false when the catalogue or the unit's type is not found. The burden and clock
    // lamps are then neither read nor shown.
    bool hasBurden = false, hasClock = false;
    if (TMarloUnitCatalog* catalog = unit->FindUnitCatalog())
      if (TUnitType* type = catalog->Units->FindUnitByCode(unit->GetUnitType())) {
        hasBurden = type->HasBurden->AsBoolean();
        hasClock = type->HasClock->AsBoolean();
      }
    bool reachable = true;
    // The voltage read can also find the unit gone. UnitOnline then drops, so show() reads nothing
    // more and hides the lamps, and SetUnitOnline puts up the message.
    FVoltage = unit->ReadStatusVoltage(reachable);
    if (!reachable) {
      FVoltage = 0;
      UnitOnline = false;
    }
    VoltageEdit->SetValue(FVoltage);
    const bool marshalling = unit->IsMarshallingBox();
    const std::string type = unit->GetUnitType();
    // Read decides whether the unit is asked, and Visible whether an answer may be shown. A
    // parameter without a value unticks and hides its lamp. On a marshalling box, for example,
    // LocalToggleActive is read but its lamp stays hidden.
    auto show = [&](TFlashVRCheckLED* Led, const char* Parameter, bool Read, bool Visible) {
      std::optional<std::string> value;
      if (Read && UnitOnline) value = unit->ReadStatusParameter(Parameter);
      Led->SetChecked(value && IsOn(*value));
      SetLedVisible(Led, value.has_value() && Visible);
    };
    show(chkLearnActive, "LearnActive", true, !marshalling && type != "PU_WHAD" && type != "PU_WHAR");
    show(chkCLockGenActive, "GeneratingClock", hasClock, hasClock);
    show(chkBurdenActive, "BurdenActive", hasBurden, hasBurden && !marshalling);
    show(chkRestartTimingActive, "RestrikeTimingActive", true, true);
    show(chkLocalToggleActive, "LocalToggleActive", true, !marshalling);
    show(chkRemoteOnActive, "RemoteOnActive", true, true);
    show(chkRemoteOffActive, "RemoteOffActive", true, true);
    show(chkMainsPresent, "MainsPresent", true, true);
    if (OnUpdateStatus) OnUpdateStatus(unit);
    PlaceUpdateButton();
    btnUpdateStatus->show();
  }
  // Has to come after the lamps are set, because it counts the visible ones to decide which groups
  // to show.
  SetUnitOnline();
}

// Text brings the panel to the front; an empty text puts it away. The update button changes parent
// to match: on the panel it shows for a reachable unit whose load failed, and on the bare page it
// is shown regardless.
void TfrmStatus::ShowMessage(const std::string& Text) {
  lblMessage->setText(QString::fromStdString(Text));
  if (!Text.empty()) {
    pnlMessage->show();
    pnlMessage->raise();
    PlaceUpdateButton();
    btnUpdateStatus->setVisible(OffLine && UnitReachable);
    btnUpdateStatus->raise();
  } else {
    pnlMessage->lower();
    pnlMessage->hide();
    // Out of the panel's shade: the button stays at the bottom right.
    btnUpdateStatus->setParent(this);
    btnUpdateStatus->move(width() - btnUpdateStatus->width() - 10, height() - btnUpdateStatus->height() - 8);
    // Changing a widget's parent hides it in Qt, so the button has to be shown again.
    btnUpdateStatus->show();
    btnUpdateStatus->raise();
    return;
  }
  // Coming back from the page, the button was hidden by the change of parent, so its place and
  // visibility are set a second time.
  if (btnUpdateStatus->parentWidget() != pnlMessage) {
    btnUpdateStatus->setParent(pnlMessage);
    PlaceUpdateButton();
    btnUpdateStatus->setVisible(OffLine && UnitReachable);
  }
}

// Picks the message for the present state, or none, and applies it. Groups without a visible lamp
// are hidden, while the voltage group is left alone.
void TfrmStatus::SetUnitOnline() {
  std::string message;
  if (UnitOnline) {
    // This takes in the update button too, so during an update it is the Updating flag that holds
    // back a second click.
    for (QWidget* w : findChildren<QWidget*>()) w->setEnabled(true);
    // Asking relative to the box finds lamps that are set to show even when the box was hidden by
    // an earlier refresh, so the box can come back.
    const auto anyIn = [](QGroupBox* Box) {
      for (TFlashVRCheckLED* led : Box->findChildren<TFlashVRCheckLED*>())
        if (led->isVisibleTo(Box)) return true;
      return false;
    };
    // A voltage of 0 with no visible lamp means that the unit reported nothing worth a page.
    const bool anything = FVoltage != 0 || anyIn(gbVoltage) || anyIn(gbGlobalStatus) || anyIn(gbRemote) ||
                          anyIn(gbLocalToggle);
    if (anything) {
      gbLocalToggle->setVisible(anyIn(gbLocalToggle));
      gbRemote->setVisible(anyIn(gbRemote));
      gbGlobalStatus->setVisible(anyIn(gbGlobalStatus));
      if (pnlAdvancedParameters->isVisibleTo(this)) pnlAdvancedParameters->raise();
    } else {
      message = "Unit does not have status parameters";
    }
  } else {
    message = StatusLoadFailed ? "Failed to load status parameters from unit" : "Unit not found at this address on network";
  }
  ShowMessage(message);
  // Called on each pass, also when the online state is the same as before.
  if (OnUnitOnlineChange) OnUnitOnlineChange(this);
}

void TfrmStatus::UpdateStatusClick() {
  // Does nothing without a visible parent or while an update is already running.
  if (!parentWidget() || !parentWidget()->isVisible() || Updating) return;
  Updating = true;
  btnUpdateStatus->setEnabled(false);
  // Enables the button and clears Updating on every way out, also when the refresh throws.
  struct TRestore {
    TfrmStatus* F;
    ~TRestore() {
      F->btnUpdateStatus->setEnabled(true);
      F->Updating = false;
    }
  } restore{this};
  RefreshData();
}

// ---------------------------------------------------------------------------

TcdKelvoUnitStatus::~TcdKelvoUnitStatus() { delete StatusForm.data(); }

TKELVOUnit* TcdKelvoUnitStatus::GetData() { return StatusForm ? StatusForm->GetData() : nullptr; }

void TcdKelvoUnitStatus::SetData(TKELVOUnit* Unit) {
  if (StatusForm) StatusForm->SetData(Unit);
}

// The mode is kept here as well, so GetKELVOTypeMode can answer without a form.
void TcdKelvoUnitStatus::SetKELVOTypeMode(uint8_t Mode) {
  KELVOTypeMode = Mode;
  if (StatusForm) StatusForm->SetKELVOTypeMode(Mode);
}

void TcdKelvoUnitStatus::Initialise(QWidget* Parent) {
  StatusForm = new TfrmStatus(Parent);
  InitialiseFormAsTab(StatusForm);
}

void TcdKelvoUnitStatus::RefreshData() {
  if (!StatusForm) return;
  TKELVOUnit* unit = StatusForm->GetData();
  // The same test as in Resync, but kept apart: a failed load clears UnitOnline and leaves
  // UnitReachable set. That combination is what offers the update button on the message panel for
  // another try.
  StatusForm->UnitReachable = unit && (unit->IsPhysicalUnit || unit->HasMatchingPhysicalUnit());
  StatusForm->RefreshData();
}

// Null until Initialise has made the form, and again once the form is gone.
QWidget* TcdKelvoUnitStatus::GetAdvancedParametersPanel() const {
  return StatusForm ? StatusForm->pnlAdvancedParameters : nullptr;
}

void TcdKelvoUnitStatus::SetAdvancedParametersEnabled(bool Value) {
  if (StatusForm) StatusForm->pnlAdvancedParameters->setVisible(Value);
}

void TcdKelvoUnitStatus::SetLocalToggleVisible(bool Value) {
  if (StatusForm) StatusForm->gbLocalToggle->setVisible(Value);
}

void TcdKelvoUnitStatus::SetOnUpdateStatus(std::function<void(TKELVOUnit*)> Event) {
  if (StatusForm) StatusForm->OnUpdateStatus = std::move(Event);
}

void TcdKelvoUnitStatus::SetPSyncTimeOut(int32_t Milliseconds) {
  if (StatusForm) StatusForm->PSyncTimeOut = Milliseconds;
}

void TcdKelvoUnitStatus::SetLearnModeStatusVisible(bool Value) {
  // The value is turned round: true clears the hidden flag.
  if (StatusForm) StatusForm->LearnModeStatusHidden = !Value;
}
