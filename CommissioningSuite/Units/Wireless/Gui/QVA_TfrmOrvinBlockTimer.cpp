/*
 * Edits a timer: its type, its expiry time and the function to run on expiry. The chosen function
 * decides which page of settings is shown, if any, and UpdateExpiryPages makes that choice
 * whenever the function or the event changes. The caller loads the values through the setters,
 * runs Execute and reads the getters, which take their answers from the controls. FExpiryFunctions
 * runs parallel to the entries of the expiry list, so the two must grow together. FEvent supplies
 * the ramp rate that a page starts with.
 */
#include "QVA_TfrmOrvinBlockTimer.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <algorithm>

#include "QVA_BlockDialogSeam.h"
#include "QVA_Dialogs.h"
#include "QVA_GUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_KelvoTime.h"
#include "QVA_OrvinDetailDialogs.h"
#include "QVA_TKeyCommand.h"
#include "QVA_TfrmBlockTimePeriod.h"
#include "TTimeEdit.h"

namespace {

// The stack is both parent and container of the page. The caller keeps the returned pointer,
// because pages are later recognised by comparing pointers and not by index.
QWidget* Page(QStackedWidget* Pages, const char* Name) {
  auto* page = new QWidget(Pages);
  page->setObjectName(Name);
  Pages->addWidget(page);
  return page;
}

QComboBox* NamedCombo(const char* Name, QWidget* Parent) {
  auto* combo = new QComboBox(Parent);
  combo->setObjectName(Name);
  return combo;
}

QLabel* NamedLabel(const char* Name, const char* Text, QWidget* Parent) {
  auto* label = new QLabel(Text, Parent);
  label->setObjectName(Name);
  return label;
}

}  // namespace

TfrmOrvinBlockTimer::TfrmOrvinBlockTimer(QWidget* Parent) : TfrmOrvinDetailForm(Parent) {
  setObjectName("frmOrvinBlockTimer");
  setWindowTitle("Define a Timer Key");
  lblTitle->setText("Define a Timer Key");
  // The longest period named here is 18 * 3600 + 12 * 60 + 15 = 65535 seconds.
  lblDescription->setText(
      "Set the timer type, expiry time and function to execute on expiry of timer. Please note: the maximum "
      "allowable period is  18 hours, 12 minutes and 15 seconds.");

  pnlSection1 = new QWidget(pnlContent);
  pnlSection1->setObjectName("pnlSection1");
  auto* type = new QHBoxLayout(pnlSection1);
  rbRetrigger = new QRadioButton("Retrigger", pnlSection1);
  rbRetrigger->setObjectName("rbRetrigger");
  rbToggle = new QRadioButton("Toggle", pnlSection1);
  rbToggle->setObjectName("rbToggle");
  rbRetrigger->setChecked(true);
  type->addWidget(new QLabel("Timer type:", pnlSection1));
  type->addWidget(rbRetrigger);
  type->addWidget(rbToggle);
  type->addStretch();

  pnlSection2 = new QWidget(pnlContent);
  pnlSection2->setObjectName("pnlSection2");
  auto* expiry = new QGridLayout(pnlSection2);
  teExpiryTime = new TTimeEdit(pnlSection2);
  teExpiryTime->setObjectName("teExpiryTime");
  // The limit is passed as a fraction of a day, while the rest of this class counts the expiry
  // time in seconds.
  teExpiryTime->SetMaxTime(MaxKelvoTimeAsDayFraction());
  cmbExpiryFunction = NamedCombo("cmbExpiryFunction", pnlSection2);
  expiry->addWidget(new QLabel("Expiry time:", pnlSection2), 0, 0);
  expiry->addWidget(teExpiryTime, 0, 1);
  expiry->addWidget(new QLabel("Expiry function:", pnlSection2), 1, 0);
  expiry->addWidget(cmbExpiryFunction, 1, 1);

  pcExpiryFunctionControls = new QStackedWidget(pnlContent);
  pcExpiryFunctionControls->setObjectName("pcExpiryFunctionControls");
  tsDimmer = Page(pcExpiryFunctionControls, "tsDimmer");
  auto* dimmer = new QHBoxLayout(tsDimmer);
  cmbDimRampRate = NamedCombo("cmbDimRampRate", tsDimmer);
  dimmer->addWidget(new QLabel("Ramp Rate:", tsDimmer));
  dimmer->addWidget(cmbDimRampRate);

  tsIncrement = Page(pcExpiryFunctionControls, "tsIncrement");
  auto* increment = new QHBoxLayout(tsIncrement);
  lblAmount = NamedLabel("lblAmount", "Increment by", tsIncrement);
  cmbIncrementAmount = NamedCombo("cmbIncrementAmount", tsIncrement);
  cmbIncrementAmount->setEditable(true);
  cmbIncrementRampRate = NamedCombo("cmbIncrementRampRate", tsIncrement);
  increment->addWidget(lblAmount);
  increment->addWidget(cmbIncrementAmount);
  increment->addWidget(new QLabel("%", tsIncrement));
  increment->addWidget(new QLabel("at Ramp Rate", tsIncrement));
  increment->addWidget(cmbIncrementRampRate);

  tsRamp = Page(pcExpiryFunctionControls, "tsRamp");
  auto* ramp = new QGridLayout(tsRamp);
  lblRampAtLevelPerc = NamedLabel("lblRampAtLevelPerc", "100%", tsRamp);
  vrtLevel = NewLevelSlider("vrtLevel", lblRampAtLevelPerc, tsRamp);
  cmbRampAtLevelRate = NamedCombo("cmbRampAtLevelRate", tsRamp);
  cmbRampAtLevelRate->setToolTip("Time taken to ramp from full off to the set level");
  ramp->addWidget(new QLabel("Level", tsRamp), 0, 0);
  ramp->addWidget(vrtLevel, 0, 1);
  ramp->addWidget(lblRampAtLevelPerc, 0, 2);
  ramp->addWidget(new QLabel("Ramp Rate", tsRamp), 1, 0);
  ramp->addWidget(cmbRampAtLevelRate, 1, 1);

  tsRecall = Page(pcExpiryFunctionControls, "tsRecall");
  auto* recall = new QHBoxLayout(tsRecall);
  lblPresetLevelPerc = NamedLabel("lblPresetLevelPerc", "100%", tsRecall);
  vrtRecallLevel = NewLevelSlider("vrtRecallLevel", lblPresetLevelPerc, tsRecall);
  recall->addWidget(new QLabel("Level", tsRecall));
  recall->addWidget(vrtRecallLevel);
  recall->addWidget(lblPresetLevelPerc);

  ContentLayout()->addWidget(pnlSection1);
  ContentLayout()->addWidget(pnlSection2);
  ContentLayout()->addWidget(pcExpiryFunctionControls);
  ContentLayout()->addStretch();

  // Entry n of the list must stay function n of FExpiryFunctions, so both are extended in the same
  // pass and a function that is not allowed is left out of both.
  for (int i = 0; i < OrvinMicroFunctionFactory().GetCount(); ++i) {
    TOrvinMicroFunction* function = OrvinMicroFunctionFactory().GetItem(i);
    if (!AllowedTimerExpiryFunction(function)) continue;
    FExpiryFunctions.push_back(function);
    cmbExpiryFunction->addItem(QString::fromStdString(function->GetDescription()));
  }
  PopulatePercentageCombo(cmbIncrementAmount);
  // No event is known yet, so the names are filled without one; UpdateExpiryPages fills the
  // dimmer's list again with the event once that page is needed.
  FillRampRateNames(cmbDimRampRate, nullptr);
  FillRampRateNames(cmbIncrementRampRate, nullptr);
  FillRampRateNames(cmbRampAtLevelRate, nullptr);
  InitialiseGraphic("FormIcons", "Details");

  // Connected only after the lists are filled: adding the first entry makes it current, which
  // would otherwise run UpdateExpiryPages in the middle of construction.
  connect(cmbExpiryFunction, &QComboBox::currentIndexChanged, this, [this] { UpdateExpiryPages(); });
  connect(cmbIncrementAmount, &QComboBox::editTextChanged, this,
          [this] { FollowAmount(cmbIncrementAmount, cmbIncrementRampRate); });
  connect(vrtLevel, &QSlider::valueChanged, this,
          [this](int Value) { SetupIntervalRampRatesCombo(cmbRampAtLevelRate, Value); });
  actOK = new QAction("&OK", this);
  actOK->setObjectName("actOK");
  connect(actOK, &QAction::triggered, btnOK, &QPushButton::click);
  // The time is checked on each OK, but the amount only while the increment page is the one in
  // use. A bad amount left behind on a page the user has since turned away from does not block OK.
  OnCloseQuery = [this](QWidget*, bool& CanClose) {
    if (CloseResult != QDialog::Accepted) return;
    CanClose = ValidateExpiryTimeEdit(teExpiryTime);
    // The amount becomes a level byte of the unit: what the increment
    // dialog refuses is refused here too, before anything is written.
    if (!CanClose || pcExpiryFunctionControls->isHidden() ||
        pcExpiryFunctionControls->currentWidget() != tsIncrement || ValidPercentAmount(cmbIncrementAmount))
      return;
    QVAError(AmountOutOfRangeMessage);
    CanClose = false;
  };
}

// Both buttons have pnlSection1 as parent, so Qt unchecks one when the other is checked.
void TfrmOrvinBlockTimer::SetTimerFunction(TOrvinMicroFunctionGroupType GroupType) {
  if (GroupType == okfgTimer_Toggle) rbToggle->setChecked(true);
  if (GroupType == okfgTimer_Retrigger) rbRetrigger->setChecked(true);
}

// The seconds are also kept in FExpiryTime, which GetExpiryTime falls back on when the edit holds
// no valid time.
void TfrmOrvinBlockTimer::SetExpiryTime(int32_t Seconds) {
  FExpiryTime = Seconds;
  ShowKelvoTimeInEdit(teExpiryTime, static_cast<TKelvoTime>(Seconds));
}

// Loads the function, rate and level of the event. FEvent is set first because changing the
// current entry runs UpdateExpiryPages, which reads the rate from it. Without an event or a
// command the chosen function stays as it was, and without an event the rate falls to 0. The event
// is kept by pointer and must outlive its use here.
void TfrmOrvinBlockTimer::SetExpiryEvent(TKeyEvent* Event) {
  FEvent = Event;
  TKeyCommand* command = Event ? Event->GetKeyCommand() : nullptr;
  if (command) {
    const int32_t type = command->GetCommandType();
    TOrvinMicroFunction* function = OrvinMicroFunctionFactory().GetOrvinMicroFunction(static_cast<TKeyCommandType>(type));
    // The factory's answer counts only if it is for exactly this command type; otherwise the
    // command is treated as having no micro function and is shown by its own description.
    if (function && function->GetFunctionType() != type) function = nullptr;
    auto at = std::find(FExpiryFunctions.begin(), FExpiryFunctions.end(), function);
    // A null function always gets a new entry, even if find met an earlier null one, since that
    // entry may name a different command. With 8 functions offered, the first such command becomes
    // entry 8.
    if (!function || at == FExpiryFunctions.end()) {
      FExpiryFunctions.push_back(function);
      cmbExpiryFunction->addItem(
          QString::fromStdString(function ? function->GetDescription() : command->Description->GetAsString()));
      // push_back may move the vector's storage, so the position is taken afresh.
      at = FExpiryFunctions.end() - 1;
    }
    cmbExpiryFunction->setCurrentIndex(static_cast<int>(at - FExpiryFunctions.begin()));
  }
  const int32_t rate = EventRampRate();
  SelectRampRate(cmbDimRampRate, rate);
  SelectRampRate(cmbIncrementRampRate, rate);
  if (Event) {
    // The event has a single data level, which serves as both the increment amount and the ramp's
    // target, so both controls get it.
    const int32_t percent = LevelToPercent(Event->GetDataLevel());
    cmbIncrementAmount->setEditText(QString::number(percent));
    SetTargetLevel(percent);
  }
  // Choosing the entry that was already current emits no signal, yet the new event may carry
  // another rate, so the pages are refreshed in any case.
  UpdateExpiryPages();
}

void TfrmOrvinBlockTimer::SetRecallPresetLevel(int32_t Percent) { vrtRecallLevel->setValue(Percent); }

void TfrmOrvinBlockTimer::SetTargetLevel(int32_t Percent) {
  vrtLevel->setValue(Percent);
  // Needed for a level equal to the slider's present one, for which valueChanged is not emitted.
  SetupIntervalRampRatesCombo(cmbRampAtLevelRate, Percent);
}

// The flag also steers GetTimerFunction, so hiding the row changes the result and not just the
// look. The height is added up from the parts that remain, with the type row counted only when it
// is shown.
void TfrmOrvinBlockTimer::SetTimerTypeEnable(bool Enabled) {
  FTimerTypeEnabled = Enabled;
  pnlSection1->setVisible(Enabled);
  int height = pnlWhiteBox->height() + pnlSection2->height() + pcExpiryFunctionControls->height() +
               bevButtons->height() + pnlButtons->height() + 27;
  if (Enabled) height += pnlSection1->height();
  resize(width(), height);
}

bool TfrmOrvinBlockTimer::Execute() {
  // Entry 0 can be current without any signal having chosen its page, as when SetExpiryEvent was
  // not called, so the page is settled before the dialog opens.
  UpdateExpiryPages();
  return TfrmOrvinDetailForm::Execute();
}

// Each successful reading replaces the fallback. If the edit does not encode, the result is the
// last time read or set, or 0 if there was none.
int32_t TfrmOrvinBlockTimer::GetExpiryTime() {
  try {
    FExpiryTime = static_cast<int32_t>(EncodeExpiryTimeEdit(teExpiryTime));
  } catch (const EInvalidKelvoTime&) {
  }
  return FExpiryTime;
}

TOrvinMicroFunctionGroupType TfrmOrvinBlockTimer::GetTimerFunction() {
  if (!FTimerTypeEnabled) return okfgTimer_FullOn;
  return rbToggle->isChecked() ? okfgTimer_Toggle : okfgTimer_Retrigger;
}

// Null means either that nothing is selected or that the selected entry is a command without a
// micro function; callers cannot tell the two apart.
TOrvinMicroFunction* TfrmOrvinBlockTimer::GetExpiryFunction() {
  const int index = cmbExpiryFunction->currentIndex();
  return index >= 0 && index < static_cast<int>(FExpiryFunctions.size()) ? FExpiryFunctions[size_t(index)] : nullptr;
}

int32_t TfrmOrvinBlockTimer::GetExpiryRampRate() {
  // isHidden reports only whether the stack itself was hidden, so it still gives the right answer
  // after the dialog has closed, when isVisible would be false for each child.
  if (pcExpiryFunctionControls->isHidden()) return 0;
  QWidget* page = pcExpiryFunctionControls->currentWidget();
  QComboBox* combo = page == tsDimmer      ? cmbDimRampRate
                     : page == tsIncrement ? cmbIncrementRampRate
                     : page == tsRamp      ? cmbRampAtLevelRate
                                           : nullptr;
  // The rate is the position in the list, so the third entry gives 2. The recall page has no rate
  // and an empty selection has index -1; both give 0.
  return combo ? std::max(combo->currentIndex(), 0) : 0;
}

int32_t TfrmOrvinBlockTimer::GetIncrementAmount() { return PercentAmount(cmbIncrementAmount); }
int32_t TfrmOrvinBlockTimer::GetTargetLevel() { return vrtLevel->value(); }
int32_t TfrmOrvinBlockTimer::GetRecallPresetLevel() { return vrtRecallLevel->value(); }

int32_t TfrmOrvinBlockTimer::EventRampRate() { return FEvent ? static_cast<int32_t>(FEvent->GetDataRampRate()) : 0; }

// Picks the page for the selected function and loads its rate list. The list is set up before the
// rate is selected, and the rate is always the event's, so a rate the user picked is replaced when
// the function changes.
void TfrmOrvinBlockTimer::UpdateExpiryPages() {
  TOrvinMicroFunction* function = GetExpiryFunction();
  const int32_t type = function ? function->GetFunctionType() : -1;
  QWidget* page = nullptr;
  switch (type) {
    case cmdRECALL2:
    case cmdRECALL1:
      page = tsRecall;
      break;
    case cmdRAMPOFF:
      page = tsDimmer;
      FillRampRateNames(cmbDimRampRate, FEvent);
      cmbDimRampRate->setEnabled(true);
      SelectRampRate(cmbDimRampRate, EventRampRate());
      break;
    case cmdRAMPRCL1:
    case cmdRAMP:
      page = tsRamp;
      // The entries depend on the level, so they are made for the slider's present value before
      // the event's rate is selected.
      SetupIntervalRampRatesCombo(cmbRampAtLevelRate, vrtLevel->value());
      SelectRampRate(cmbRampAtLevelRate, EventRampRate());
      break;
    case cmdINCREMENT:
    case cmdDECREMENT:
      page = tsIncrement;
      SetupIntervalRampRatesCombo(cmbIncrementRampRate, GetIncrementAmount());
      SelectRampRate(cmbIncrementRampRate, EventRampRate());
      lblAmount->setText(type == cmdINCREMENT ? "Increment by" : "Decrement by");
      break;
    // Functions without settings, and entries without a micro function, leave page null.
    default:
      break;
  }
  // When there is no page the stack is hidden but keeps its old current page. That is why
  // GetExpiryRampRate and the close check ask isHidden before they look at the page.
  pcExpiryFunctionControls->setVisible(page != nullptr);
  if (page) pcExpiryFunctionControls->setCurrentWidget(page);
}
