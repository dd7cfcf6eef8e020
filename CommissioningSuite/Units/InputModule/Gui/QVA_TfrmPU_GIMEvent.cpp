#include "QVA_TfrmPU_GIMEvent.h"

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

namespace {

constexpr int CommandOn = 0, CommandOff = 1, CommandRamp = 2;

template <class T>
T* Named(T* Widget, const QString& Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QLabel* Caption(const QString& Text, QWidget* Parent, int X, int Y) {
  auto* label = new QLabel(Text, Parent);
  label->setGeometry(X, Y, 110, 18);
  return label;
}

}  // namespace

void BindIndexList(TFlashListComboBox* Combo, TFlashLink* Link, const std::string& Expression, int Offset) {
  Combo->IndexOffset = Offset;
  TFlashStringController* controller = Combo->GetFlashController();
  controller->SetActive(false);
  controller->SetRootLink(Link);
  controller->SetExpression(Expression);
  controller->UpdateMode = umChange;
  Combo->Loaded();
}

TfrmPU_GIMEvent::TfrmPU_GIMEvent(QWidget* Parent)
    : TfrmTab(Parent),
      FUnitLink(new TFlashObjectLink(&FLinks)),
      FNetworkLink(new TFlashObjectLink(&FLinks)),
      flkEvent(new TFlashObjectLink(&FLinks)) {
  setObjectName("frmPU_GIMEvent");
  resize(420, 200);
  lblEvent = Named(new QLabel("Event : ", this), "lblEvent");
  lblEvent->setGeometry(8, 4, 200, 18);
  Caption("Application", this, 8, 30);
  edtApplication = Named(new TFlashComboBox(this), "edtApplication");
  edtApplication->setGeometry(120, 28, 160, 21);
  Caption("Group", this, 8, 58);
  edtGroupAddress = Named(new TFlashComboBox(this), "edtGroupAddress");
  edtGroupAddress->setGeometry(120, 56, 160, 21);
  Caption("Command", this, 8, 86);
  edtCommand = Named(new TFlashListComboBox(this), "edtCommand");
  edtCommand->addItems({"On", "Off", "Ramp"});
  edtCommand->setGeometry(120, 84, 100, 21);
  lblLevel = Named(new QLabel("Level", this), "lblLevel");
  lblLevel->setGeometry(8, 114, 110, 18);
  pnlLevel = Named(new QWidget(this), "pnlLevel");
  pnlLevel->setGeometry(120, 110, 290, 30);
  trkLevel = Named(new TFlashTrackBarEdit(pnlLevel), "trkLevel");
  trkLevel->setGeometry(0, 0, 290, 30);
  lblActionSelector = Named(new QLabel("Action Selector", this), "lblActionSelector");
  lblActionSelector->setGeometry(8, 114, 110, 18);
  cmbActionSelector = Named(new TFlashComboBox(this), "cmbActionSelector");
  cmbActionSelector->setGeometry(120, 112, 160, 21);
  lblRate = Caption("Rate", this, 8, 148);
  edtRate = Named(new TFlashListComboBox(this), "edtRate");
  edtRate->addItems(QString(RampRateTexts).split(','));
  edtRate->setCurrentIndex(0);
  edtRate->setGeometry(120, 146, 100, 21);
  Caption("Threshold Level :", this, 240, 148);
  lblThreshold = Named(new TFlashEdit(this), "lblThreshold");
  lblThreshold->setReadOnly(true);
  lblThreshold->setGeometry(350, 146, 50, 21);
  lblValue = Named(new QLabel(this), "lblValue");
  lblValue->hide();
  FGroupButtons = new TcdGroupComboMicroButtons(edtGroupAddress, false);
  FLevelButtons = new TcdLevelComboMicroButtons(cmbActionSelector, false);
  trkLevel->FlashPosition = true;
  QObject::connect(edtCommand, &QComboBox::currentIndexChanged, this, [this] {
    RefreshCommandSubFields();
    SetCommandSubFields();
  });
  QObject::connect(edtApplication, &QComboBox::currentIndexChanged, this, [this] { UpdateLevelDisplay(); });
  QObject::connect(edtGroupAddress, &QComboBox::currentIndexChanged, this, [this] {
    UpdateLevelDisplay();
    RefreshCommandSubFields();
    SetCommandSubFields();
  });
}

TfrmPU_GIMEvent::~TfrmPU_GIMEvent() {
  delete FGroupButtons.data();
  delete FLevelButtons.data();
  FLinks.Destroying();
}

void TfrmPU_GIMEvent::showEvent(QShowEvent* Event) {
  TfrmTab::showEvent(Event);
  SetCommandSubFields();
}

void TfrmPU_GIMEvent::SetData(TPU_GIM* Unit) {
  FUnit = Unit;
  FUnitLink->SetFlashObject(Unit);
  FNetworkLink->SetFlashObject(Unit ? Unit->GetNetwork() : nullptr);
}

TPU_GIMPortElement* TfrmPU_GIMEvent::GetEvent() const {
  // A unit being freed under the page is no input module any more.
  if (!FUnit || !dynamic_cast<const TPU_GIM*>(static_cast<const TObject*>(FUnit))) return nullptr;
  if (FChannelIndex < 0 || FChannelIndex >= FUnit->PU_GIMPorts->GetCount()) return nullptr;
  TPU_GIMPort* port = FUnit->GetPort(FChannelIndex);
  if (FEventIndex < 0 || FEventIndex >= port->PU_GIMPortElements->GetCount()) return nullptr;
  return port->GetElement(FEventIndex);
}

void TfrmPU_GIMEvent::SetEventIndex(int Index) {
  FEventIndex = Index;
  lblEvent->setText(QString("Event : %1").arg(Index + 1));
  flkEvent->SetFlashObject(GetEvent());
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
  trkLevel->OnSetCustomText = [](QObject*, const std::string& Text, int& Position) {
    int32_t percent = 0;
    if (TryStrToInt(Trim(Text), percent)) Position = PercentToLevel(percent);
  };
  PrepareFlashTrackBarEdit(trkLevel, flkEvent, "Level", "0", false, umChange);
  UpdateLevelDisplay();
  RefreshCommandSubFields();
}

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

void TfrmPU_GIMEvent::RefreshCommandSubFields() {
  if (!GroupAddressUsed()) return;
  TFlashStringController* level = trkLevel->GetFlashController();
  const int command = edtCommand->currentIndex();
  if (command == CommandOn || command == CommandOff) {
    // A switch always goes at once to full or nothing: the page shows so
    // without touching the element's ramp level and rate.
    level->SetActive(false);
    const QSignalBlocker quietLevel(trkLevel);
    trkLevel->SetPosition(command == CommandOn ? 255 : 0);
    trkLevel->UpdateEditFromTrackBar();
    const QSignalBlocker quietRate(edtRate);
    edtRate->setCurrentIndex(0);
  } else if (command == CommandRamp) {
    level->SetActive(true);
  }
}

void TfrmPU_GIMEvent::SetCommandSubFields() {
  const bool ramp = edtCommand->isEnabled() && edtCommand->currentIndex() == CommandRamp && GroupAddressUsed();
  edtRate->setEnabled(ramp);
  ComponentEnabled(pnlLevel, ramp);
  trkLevel->SetEnabled(ramp);
}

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
