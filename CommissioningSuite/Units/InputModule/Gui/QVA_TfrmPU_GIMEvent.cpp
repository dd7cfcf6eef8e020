/*
 * Binds the controls of one page to a single port element, found from a unit, a channel index and
 * an event index. SetData and SetChannelIndex come first, then SetEventIndex looks up the element,
 * points flkEvent at it and rebuilds each binding. After that, changes of command, group or
 * application run the handlers that decide whether level and rate can be edited and whether the
 * level or the action selector shows. On and Off only display a fixed level; Ramp works on the
 * level the element holds.
 */
#include "QVA_TfrmPU_GIMEvent.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_TPU_GIM.h"
#include "QVA_TcdLevelComboMicroButtons.h"
#include "TFlashComboBox.h"
#include "TFlashEdit.h"
#include "TFlashTrackBarEdit.h"
#include "QVA_Named.h"

namespace {

// These are the item numbers of edtCommand, so they must keep the order On, Off, Ramp in which the
// constructor adds the items. The list is bound with offset 0, so they are also the values of the
// element's Action.
constexpr int CommandOn = 0, CommandOff = 1, CommandRamp = 2;

// Room right of a chooser for its micro buttons.
constexpr int MicroButtonsRoom = 30;

}  // namespace

// The controller is switched off while its link and expression are replaced, so it never works
// with a new link and an old expression. With Offset 1, item 3 would stand for the value 2.
void BindIndexList(TFlashListComboBox* Combo, TFlashLink* Link, const std::string& Expression, int Offset) {
  Combo->IndexOffset = Offset;
  TFlashStringController* controller = Combo->GetFlashController();
  controller->SetActive(false);
  controller->SetRootLink(Link);
  controller->SetExpression(Expression);
  controller->UpdateMode = umChange;
  Combo->Loaded();
}

// The three links take FLinks in their constructors, so the class must go on declaring FLinks
// before them.
TfrmPU_GIMEvent::TfrmPU_GIMEvent(QWidget* Parent)
    : TfrmTab(Parent),
      FUnitLink(new TFlashObjectLink(&FLinks)),
      FNetworkLink(new TFlashObjectLink(&FLinks)),
      flkEvent(new TFlashObjectLink(&FLinks)) {
  setObjectName("frmPU_GIMEvent");
  lblEvent = Named(new QLabel("Event : ", this), "lblEvent");
  auto* application = new QLabel("Application", this);
  edtApplication = Named(new TFlashComboBox(this), "edtApplication");
  auto* group = new QLabel("Group", this);
  edtGroupAddress = Named(new TFlashComboBox(this), "edtGroupAddress");
  auto* command = new QLabel("Command", this);
  edtCommand = Named(new TFlashListComboBox(this), "edtCommand");
  edtCommand->addItems({"On", "Off", "Ramp"});
  lblLevel = Named(new QLabel("Level", this), "lblLevel");
  pnlLevel = Named(new QWidget(this), "pnlLevel");
  trkLevel = Named(new TFlashTrackBarEdit(pnlLevel), "trkLevel");
  lblActionSelector = Named(new QLabel("Action Selector", this), "lblActionSelector");
  cmbActionSelector = Named(new TFlashComboBox(this), "cmbActionSelector");
  lblRate = Named(new QLabel("Rate", this), "lblRate");
  edtRate = Named(new TFlashListComboBox(this), "edtRate");
  // The position in the list is what the element keeps as its Rate: "Instant" is 0, "4s" is 1 and
  // "17m" is 15. Reordering or inserting a text would change the meaning of stored rates.
  edtRate->addItems(QString(RampRateTexts).split(','));
  edtRate->setCurrentIndex(0);
  auto* threshold = new QLabel("Threshold Level :", this);
  lblThreshold = Named(new TFlashEdit(this), "lblThreshold");
  // The threshold is shown here but not typed; it arrives through SetThreshold.
  lblThreshold->setReadOnly(true);

  // The element's target on the left, what it sends on the right; the
  // level and the action selector share their row, one shown at a time.
  const int line = fontMetrics().height();
  for (TFlashComboBox* combo : {edtApplication, edtGroupAddress, cmbActionSelector})
    combo->setMinimumWidth(10 * line);
  auto* level = new QHBoxLayout(pnlLevel);
  level->setContentsMargins(0, 0, 0, 0);
  trkLevel->setMinimumSize(12 * line, line + 6);
  level->addWidget(trkLevel);
  lblThreshold->setMinimumWidth(4 * line);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 4);
  grid->setVerticalSpacing(4);
  grid->setHorizontalSpacing(8);
  grid->addWidget(lblEvent, 0, 0, 1, 6);
  grid->addWidget(application, 1, 0);
  grid->addWidget(edtApplication, 1, 1);
  grid->addWidget(group, 2, 0);
  grid->addWidget(edtGroupAddress, 2, 1);
  grid->addWidget(command, 3, 0);
  grid->addWidget(edtCommand, 3, 1, Qt::AlignLeft);
  grid->setColumnMinimumWidth(2, MicroButtonsRoom);
  grid->addWidget(lblLevel, 1, 3);
  grid->addWidget(pnlLevel, 1, 4);
  grid->addWidget(lblActionSelector, 1, 3);
  grid->addWidget(cmbActionSelector, 1, 4);
  grid->setColumnMinimumWidth(5, MicroButtonsRoom);
  grid->addWidget(lblRate, 2, 3);
  grid->addWidget(edtRate, 2, 4, Qt::AlignLeft);
  auto* thresholdRow = new QHBoxLayout();
  thresholdRow->addWidget(threshold);
  thresholdRow->addWidget(lblThreshold);
  thresholdRow->addStretch(1);
  grid->addLayout(thresholdRow, 3, 3, 1, 2);
  grid->setColumnStretch(6, 1);
  grid->setRowStretch(4, 1);
  lblValue = Named(new QLabel(this), "lblValue");
  lblValue->hide();
  FGroupButtons = new TcdGroupComboMicroButtons(edtGroupAddress, false);
  FLevelButtons = new TcdLevelComboMicroButtons(cmbActionSelector, false);
  trkLevel->FlashPosition = true;
  // Qt sends this signal for changes made by code as well as by the user, so the fields below can
  // follow a newly bound element too. The shown values are settled first, then what can be edited.
  QObject::connect(edtCommand, &QComboBox::currentIndexChanged, this, [this] {
    RefreshCommandSubFields();
    SetCommandSubFields();
  });
  QObject::connect(edtApplication, &QComboBox::currentIndexChanged, this, [this] { UpdateLevelDisplay(); });
  // The group decides whether level and rate mean anything, so a change of group runs the same
  // steps as a change of command.
  QObject::connect(edtGroupAddress, &QComboBox::currentIndexChanged, this, [this] {
    UpdateLevelDisplay();
    RefreshCommandSubFields();
    SetCommandSubFields();
  });
}

TfrmPU_GIMEvent::~TfrmPU_GIMEvent() {
  // The pointers are QPointers and turn null if the buttons have already gone, in which case the
  // delete does nothing. The combo boxes they serve are still alive here, as Qt frees child
  // widgets after this body.
  delete FGroupButtons.data();
  delete FLevelButtons.data();
  FLinks.Destroying();
}

void TfrmPU_GIMEvent::showEvent(QShowEvent* Event) {
  TfrmTab::showEvent(Event);
  SetCommandSubFields();
}

// Only the unit and network links move here. The event link and the bound controls keep their
// former element until SetEventIndex is called.
void TfrmPU_GIMEvent::SetData(TPU_GIM* Unit) {
  FUnit = Unit;
  FUnitLink->SetFlashObject(Unit);
  FNetworkLink->SetFlashObject(Unit ? Unit->GetNetwork() : nullptr);
}

// The element is looked up afresh on each call and not kept, so callers must be ready for null.
// With eight elements, indexes 0 to 7 give an element, while -1 and 8 give null.
TPU_GIMPortElement* TfrmPU_GIMEvent::GetEvent() const {
  // A unit being freed under the page is no input module any more.
  if (!FUnit || !dynamic_cast<const TPU_GIM*>(static_cast<const TObject*>(FUnit))) return nullptr;
  if (FChannelIndex < 0 || FChannelIndex >= FUnit->PU_GIMPorts->GetCount()) return nullptr;
  TPU_GIMPort* port = FUnit->GetPort(FChannelIndex);
  if (FEventIndex < 0 || FEventIndex >= port->PU_GIMPortElements->GetCount()) return nullptr;
  return port->GetElement(FEventIndex);
}

// Index counts from 0 and the caption from 1, so index 0 reads "Event : 1".
void TfrmPU_GIMEvent::SetEventIndex(int Index) {
  FEventIndex = Index;
  lblEvent->setText(QString("Event : %1").arg(Index + 1));
  // The link must hold the new element before the bindings below are made, as they start from it.
  flkEvent->SetFlashObject(GetEvent());
  // The lists build on each other: applications come from the network, groups from the element's
  // application, and action selectors from its group.
  PrepareFlashComboBox(edtApplication, FNetworkLink, "Applications", flkEvent, "Application", false, umChange, "",
                       false, umChange, fssAscending);
  PrepareFlashComboBox(edtGroupAddress, flkEvent, "Application.Groups", flkEvent, "GroupAddress", false, umChange, "",
                       false, umChange, fssAscending);
  PrepareFlashComboBox(cmbActionSelector, flkEvent, "GroupAddress.Levels", flkEvent, "ActionSelector", false,
                       umChange, "", false, umChange, fssAscending);
  BindIndexList(edtCommand, flkEvent, "Action");
  BindIndexList(edtRate, flkEvent, "Rate");
  PrepareFlashEdit(lblThreshold, flkEvent, "Threshold", "", false, umChange);
  trkLevel->SetEditMode(emCustom);
  trkLevel->SetMin(0);
  trkLevel->SetMax(255);
  trkLevel->SetFrequency(4);
  trkLevel->OnGetCustomText = [](QObject*, int Position, std::string& Text) { Text = IntToStr(LevelToPercent(Position)); };
  // A text that is not a whole number leaves Position untouched.
  trkLevel->OnSetCustomText = [](QObject*, const std::string& Text, int& Position) {
    int32_t percent = 0;
    if (TryStrToInt(Trim(Text), percent)) Position = PercentToLevel(percent);
  };
  PrepareFlashTrackBarEdit(trkLevel, flkEvent, "Level", "0", false, umChange);
  UpdateLevelDisplay();
  // This comes after the level binding is made, because for On and Off it has to switch that
  // binding off again.
  RefreshCommandSubFields();
}

// The command list is set before SetCommandSubFields runs, since that method reads its enabled
// state.
void TfrmPU_GIMEvent::SetEnabled(bool Value) {
  setEnabled(Value);
  edtApplication->setEnabled(Value);
  edtGroupAddress->setEnabled(Value);
  edtCommand->setEnabled(Value);
  SetCommandSubFields();
}

void TfrmPU_GIMEvent::SetThreshold(int Value) {
  if (TPU_GIMPortElement* element = GetEvent()) element->SetThreshold(Value);
  lblValue->setText(QString::number(Value));
}

bool TfrmPU_GIMEvent::GroupAddressUsed() const {
  TPU_GIMPortElement* element = GetEvent();
  TKelvoGroup* group = element ? element->GetGroupAddress() : nullptr;
  return group && group->GetAddressAsInteger() != 255;
}

// Without a used group nothing is changed, and a command index of -1 matches neither branch.
void TfrmPU_GIMEvent::RefreshCommandSubFields() {
  if (!GroupAddressUsed()) return;
  TFlashStringController* level = trkLevel->GetFlashController();
  const int command = edtCommand->currentIndex();
  if (command == CommandOn || command == CommandOff) {
    // A switch always goes at once to full or nothing: the page shows so
    // without touching the element's ramp level and rate.
    level->SetActive(false);
    // With the signals blocked, the 255 or 0 shown for On or Off is not announced as an edit. The
    // text beside the bar then has to be refreshed by hand.
    const QSignalBlocker quietLevel(trkLevel);
    trkLevel->SetPosition(command == CommandOn ? 255 : 0);
    trkLevel->UpdateEditFromTrackBar();
    const QSignalBlocker quietRate(edtRate);
    edtRate->setCurrentIndex(0);
  } else if (command == CommandRamp) {
    level->SetActive(true);
  }
}

// Level and rate can be edited only when the command list is enabled, Ramp is chosen and the group
// is used. Ramp with group 255 therefore leaves them disabled.
void TfrmPU_GIMEvent::SetCommandSubFields() {
  const bool ramp = edtCommand->isEnabled() && edtCommand->currentIndex() == CommandRamp && GroupAddressUsed();
  edtRate->setEnabled(ramp);
  ComponentEnabled(pnlLevel, ramp);
  trkLevel->SetEnabled(ramp);
}

// With no element or no application, the plain level is shown.
void TfrmPU_GIMEvent::UpdateLevelDisplay() {
  TPU_GIMPortElement* element = GetEvent();
  TKELVOApplication* application = element ? element->GetApplication() : nullptr;
  const bool selector = application && application->GetHasActionSelectors();
  lblActionSelector->setVisible(selector);
  cmbActionSelector->setVisible(selector);
  if (FLevelButtons) FLevelButtons->setVisible(selector);
  lblLevel->setVisible(!selector);
  pnlLevel->setVisible(!selector);
}
