/*
 * Runs a modal dialog that makes one unit flash until the user stops it. Start moves the unit into
 * application 251 and starts a timer. Each tick flips the phase and, for a unit that is not an
 * output unit, sends identify lines for its groups; an output unit gets one learn at the start
 * instead. Stop, a failed setup and closing the form share one undo path, which uses the
 * application number remembered during setup. The Identifying flag ties these together: it blocks
 * a second start, keeps the timer going and tells the undo path whether there is anything to do.
 */
#include "QVA_TfrmIdentifyUnit.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <vector>

#include "QVA_CaughtExceptions.h"
#include "QVA_Dialogs.h"
#include "QVA_SysUtils.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKELVOUnit.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TKelvoNetworkMarloAgent.h"
#include "QVA_TfrmProject.h"

namespace {

// A panel holding one label, hidden until its phase of the work.
QWidget* AddPanel(QWidget* Form, QBoxLayout* Layout, const char* Name, const char* LabelName, const QString& Text,
                  QLabel** Label = nullptr) {
  auto* panel = new QWidget(Form);
  panel->setObjectName(Name);
  auto* row = new QHBoxLayout(panel);
  auto* label = new QLabel(Text, panel);
  label->setObjectName(LabelName);
  row->addWidget(label);
  panel->hide();
  Layout->addWidget(panel);
  // The label is handed back only on request; the form asks for the one whose colour changes with
  // each tick.
  if (Label) *Label = label;
  return panel;
}

// A network agent for one task on the unit's network.
template <class F>
void WithNetworkAgent(TKelvoNetwork* Network, F Work) {
  // Each call makes its own agent and frees it on both paths. An exception from Work is passed on
  // after the agent is freed, so the callers do the logging and recovery.
  auto* agent = NewFlash<TKelvoNetworkMarloAgent>();
  agent->AgentObject = Network;
  try {
    Work(agent);
  } catch (...) {
    agent->Free();
    throw;
  }
  agent->Free();
}

}  // namespace

TfrmIdentifyUnit::TfrmIdentifyUnit(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmIdentifyUnit");
  setWindowTitle("Unit Identifier");
  auto* layout = new QVBoxLayout(this);
  const TInstallationFormHeader header = AddInstallationFormHeader(
      this, layout, "Unit Identification", "lblDescription", "To Identify a Unit press Start. The Unit's LED's will Flash");
  imgForm = header.Picture;
  lblHeading = header.Heading;
  auto* switches = new QHBoxLayout();
  btnStart = new QPushButton("Start", this);
  btnStart->setObjectName("btnStart");
  btnStop = new QPushButton("Stop", this);
  btnStop->setObjectName("btnStop");
  auto* group = new QButtonGroup(this);
  for (QPushButton* b : {btnStart, btnStop}) {
    b->setCheckable(true);
    b->setFlat(true);
    group->addButton(b);
    switches->addWidget(b);
  }
  // Exclusive checking means that setting btnStop in code also releases btnStart, which the start
  // code relies on when it backs out.
  group->setExclusive(true);
  btnStop->setChecked(true);
  switches->addStretch();
  layout->addLayout(switches);
  pnlPrepare = AddPanel(this, layout, "pnlPrepare", "lblPrepare", "Preparing Unit..");
  pnlIdentifying = AddPanel(this, layout, "pnlIdentifying", "lblIdentifying", "Identifying", &lblIdentifying);
  timID = new QTimer(this);
  timID->setObjectName("timID");
  // A full on and off cycle takes at least about a second, two ticks of 500 ms, plus the time
  // spent sending, because the timer is halted during each tick.
  timID->setInterval(500);
  connect(timID, &QTimer::timeout, this, [this] { timIDTimer(); });
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  btnClose = new QPushButton("&Close", this);
  btnClose->setObjectName("btnClose");
  btnHelp = new QPushButton("Help", this);
  btnHelp->setObjectName("btnHelp");
  buttons->addWidget(btnClose);
  buttons->addWidget(btnHelp);
  layout->addLayout(buttons);
  connect(btnStart, &QPushButton::clicked, this, [this] { btnStartClick(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { btnStopClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { Close(QDialog::Rejected); });
  // Closing goes through the same undo as Stop. When nothing is being identified, btnStopClick
  // returns at once, so closing an idle form does not touch the unit.
  OnClose = [this](QWidget*) { btnStopClick(); };
}

void TfrmIdentifyUnit::btnStartClick() {
  if (!Unit || Identifying) return;
  // An output unit needs consent first. Any result other than 1 puts the buttons back to Stop
  // before anything is changed on the unit.
  if (Unit->IsOutputUnit() && QVAError(IdentifyLoadsMayGoOffMessage) != 1) {
    btnStop->setChecked(true);
    return;
  }
  if (!btnStart->isChecked()) return;
  THourGlassScope hourGlass;
  pnlPrepare->show();
  setEnabled(false);
  // Must be set before the setup, since btnStopClick does nothing while it is false and the
  // failure path below depends on that call.
  Identifying = true;
  PhaseOn = false;
  try {
    SetupForIdentifying();
    if (Unit->IsOutputUnit()) Learn(true);
  } catch (...) {
    LogCaughtException("Setting up " + Unit->GetUnitType() + " unit for identification");
    // The form is enabled again before the message appears, and the preparing panel is gone by
    // then.
    FinishSetup();
    QVAError(IdentifySetupFailedMessage);
    // What the setup changed on the unit is undone as Stop does.
    btnStop->setChecked(true);
    // setChecked does not emit clicked, so the undo has to be called directly.
    btnStopClick();
    return;
  }
  FinishSetup();
  timID->start();
  pnlIdentifying->setVisible(btnStart->isChecked());
}

void TfrmIdentifyUnit::FinishSetup() {
  pnlPrepare->hide();
  setEnabled(true);
}

void TfrmIdentifyUnit::SetupForIdentifying() {
  // Cleared first so that a failure before the application is read cannot make Stop restore a
  // number left from an earlier run.
  ApplicationSaved = false;
  Unit->StorageLoad({"ResyncUnit"});
  Unit->StorageLoad({"ParameterSync", "TimeOut=10000"});
  Unit->StorageLoad({"PhysicalApplication"});
  Unit->StorageLoad({"PhysicalGroups"});
  TKELVOApplication* application = Unit->GetApplicationObject();
  SavedApplication = application ? application->GetAddressAsInteger() : 0;
  // Set before any unit is moved: if a later step throws, Stop still restores the application. A
  // unit without an application object is remembered as 0.
  ApplicationSaved = true;
  // Units already in application 251 are sent to the lighting application first, which leaves 251
  // to the unit being identified.
  if (TKelvoNetwork* network = Unit->GetNetwork())
    for (int i = 0; i < network->PhysicalUnits->GetCount(); ++i) {
      TKELVOUnit* other = network->PhysicalUnits->GetItem(i);
      TKELVOApplication* otherApplication = other->GetApplicationObject();
      if (otherApplication && otherApplication->GetAddressAsInteger() == IdentificationApplication)
        other->StorageLoad({"MoveToLightingApplication"});
    }
  Unit->StorageLoad({"MoveToIdentificationApplication"});
  Unit->StorageLoad({"ResyncUnit"});
}

void TfrmIdentifyUnit::Learn(bool Start) {
  WithNetworkAgent(Unit->GetNetwork(), [Start](TKelvoNetworkMarloAgent* Agent) {
    if (Start)
      Agent->InvokeLearn(IdentificationApplication);
    else
      Agent->CancelLearn(IdentificationApplication);
  });
}

void TfrmIdentifyUnit::timIDTimer() {
  // Stopped while the work runs so that ticks cannot overlap. It is restarted at the end only if
  // Identifying still holds.
  timID->stop();
  PhaseOn = !PhaseOn;
  lblIdentifying->setStyleSheet(PhaseOn ? "color: lime;" : "color: red;");
  try {
    if (!Unit->IsOutputUnit()) SendPhase(PhaseOn);
  } catch (...) {
    // One missed flash is not worth stopping for; the next tick tries again.
    LogCaughtException("Identify lines of a unit");
  }
  if (Identifying) timID->start();
}

void TfrmIdentifyUnit::SendPhase(bool On) {
  std::vector<int32_t> groups;
  // The addresses are read afresh on each tick; groups 5 and 9 give {5, 9}, sent as one request
  // with the current phase.
  for (int i = 0; i < Unit->Groups->GetCount(); ++i) groups.push_back(Unit->Groups->GetItem(i)->GetAddressAsInteger());
  WithNetworkAgent(Unit->GetNetwork(), [&](TKelvoNetworkMarloAgent* Agent) { Agent->SendIdentifyLines(groups, On); });
}

void TfrmIdentifyUnit::btnStopClick() {
  if (!Identifying) return;
  THourGlassScope hourGlass;
  timID->stop();
  try {
    // The learn is cancelled before the unit leaves the application, and for every kind of unit,
    // though only output units had one started.
    Learn(false);
    // Without the remembered application the unit was never moved.
    if (ApplicationSaved) {
      Unit->StorageLoad({"RestoreApplication", IntToStr(SavedApplication)});
      Unit->StorageLoad({"ResyncUnit"});
    }
  } catch (...) {
    ReportCaughtException("Restoring the application of a unit after identification");
  }
  pnlIdentifying->hide();
  Identifying = false;
}

void ShowIdentifyUnitDialog(TKELVOUnit* Unit, QWidget* Parent) {
  // The form lives on the stack and only borrows the unit, which must stay alive until exec
  // returns.
  TfrmIdentifyUnit form(Parent);
  form.SetUnit(Unit);
  form.exec();
}

void RegisterIdentifyUnitErrors() {
  // Each message is registered only if its number is not yet known, so calling this again does not
  // add it twice.
  if (!ErrorManager().GetErrorByNumber(IdentifyLoadsMayGoOffMessage, false))
    ErrorManager().RegisterError(IdentifyLoadsMayGoOffMessage, IdentifyLoadsMayGoOffMessage,
                                 "Loads attached to the unit that is being identified may go off whilst the "
                                 "Identification takes place, continue with identify?",
                                 true, -1, -1, {"Yes", "No"}, mtConfirmation);
  if (!ErrorManager().GetErrorByNumber(IdentifySetupFailedMessage, false))
    ErrorManager().RegisterError(IdentifySetupFailedMessage, IdentifySetupFailedMessage,
                                 "Failed to setup unit for identification", mtError);
}
