#include "QVA_TcdMultisensorPages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <algorithm>

#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_Graphics.h"
#include "QVA_MicroButtons.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_SysUtils.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKeyMacroFunction.h"
#include "QVA_TKelvoMultisensorUnit.h"
#include "QVA_TcdUnitGlobal.h"
#include "QVA_TcdUnitGlobalLearnMode.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

QVA_REGISTER_CLASS(TcdMultisensorGlobal);
QVA_REGISTER_CLASS(TcdLightLevelSensor);
QVA_REGISTER_CLASS(TcdLightLevelBankSwitch);
QVA_REGISTER_CLASS(TcdOccupancySensor);
QVA_REGISTER_CLASS(TcdMultisensorRestore);

namespace {

constexpr int OccupancyRefreshMilliseconds = 1000;

void BindEnum(TFlashComboBox* Combo, TFlashLink* Link, const std::string& Name) {
  PrepareFlashComboBox(Combo, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange, fssNone);
}

void BindEnum(TFlashRadioGroup* Group, TFlashLink* Link, const std::string& Name) {
  PrepareFlashRadioGroup(Group, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange);
}

void BindList(TFlashComboBox* Combo, TFlashLink* ListLink, const std::string& List, TFlashLink* Link,
              const std::string& Name, TFlashHandleSortStyle Sort) {
  PrepareFlashComboBox(Combo, ListLink, List, Link, Name, false, umChange, "", false, umChange, Sort);
}

// Unknown and awaited readings grey, the rest blue.
void ShowReading(QLabel* Label, int32_t Value, const std::string& Suffix) {
  std::string text = IntToStr(Value) + Suffix;
  bool live = true;
  if (Value == ReadingUnknown) {
    text = "Unknown";
    live = false;
  } else if (Value == ReadingAwaited) {
    text = "Checking...";
    live = false;
  } else if (Value == ReadingFailed) {
    text = "Not Connected";
  }
  Label->setText(QString::fromStdString(text));
  Label->setStyleSheet(live ? "color: blue" : "color: grey");
}

std::string Representation(TCustomFlashObject* Object) {
  std::string text;
  if (Object) Object->GetDefaultRepresentation(text);
  return text;
}

void LinkUnitAndApplication(TFlashObjectLink* UnitLink, TFlashExpressionLink* ApplicationLink,
                            TKelvoMultisensorUnit* Unit) {
  UnitLink->SetFlashObject(Unit);
  ApplicationLink->GetFlashController()->SetRootLink(UnitLink);
  ApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationLink->Loaded();
}

// Work runs on every value of the expression while the unit lives: a unit
// freed under its open dialog tells its watchers as it goes, and there is
// nothing left to show.
template <class Handler>
void Watch(TFlashLinkManager& Links, TKelvoMultisensorUnit* Unit, TCustomFlashObject* Object,
           const std::string& Expression, Handler Work) {
  Links.AddObjectExpression(Object, Expression, [Unit, Work](TObject*, TFlashElement*, const std::string&) {
    if (Unit->GetState() == fosLive) Work();
  });
}

}  // namespace

// ---------------------------------------------------------------------------

TLuxBarBinding::TLuxBarBinding(TLuxBar Bar, TKelvoMultisensorUnit* Unit, TCustomFlashObject* Owner,
                               const std::string& Attribute, int BadText)
    : FBar(Bar), FUnit(Unit), FOwner(Owner), FAttribute(Attribute), FBadText(BadText) {
  FConnections.push_back(QObject::connect(FBar.Track, &QSlider::valueChanged, FBar.Track,
                                          [this](int Position) { TakePosition(Position); }));
  FConnections.push_back(
      QObject::connect(FBar.Edit, &QLineEdit::editingFinished, FBar.Edit, [this] { TakeText(); }));
  Watch(FWatch, FUnit, FOwner, FAttribute, [this] { ShowValue(); });
  ShowValue();
}

TLuxBarBinding::~TLuxBarBinding() {
  for (const QMetaObject::Connection& c : FConnections) QObject::disconnect(c);
}

void TLuxBarBinding::ShowValue() {
  if (FShowing) return;
  FShowing = true;
  auto* attribute = dynamic_cast<TIntegerAttribute*>(FOwner->GetAttributeManager()->AttributeByName(FAttribute));
  const int32_t lux = attribute ? attribute->AsInteger() : 0;
  FBar.Track->setValue(MultisensorLuxToByte(FUnit->GetLuxFormula(), lux) & 255);
  FBar.Edit->setText(QString::number(lux));
  FShowing = false;
  if (OnChange) OnChange();
}

void TLuxBarBinding::TakePosition(int Position) {
  if (FShowing) return;
  auto* attribute = dynamic_cast<TIntegerAttribute*>(FOwner->GetAttributeManager()->AttributeByName(FAttribute));
  if (!attribute) return;
  FlashGuarded([&] { attribute->SetAsInteger(MultisensorByteToLux(FUnit->GetLuxFormula(), Position)); });
  ShowValue();
}

void TLuxBarBinding::TakeText() {
  bool number = false;
  const int lux = FBar.Edit->text().trimmed().toInt(&number);
  if (!number && FBadText < 0) {
    ShowValue();
    return;
  }
  const int position = number ? (MultisensorLuxToByte(FUnit->GetLuxFormula(), lux) & 255) : FBadText;
  if (position == FBar.Track->value())
    ShowValue();
  else
    FBar.Track->setValue(position);
}

// ---------------------------------------------------------------------------

TcdMultisensorGlobal::TcdMultisensorGlobal()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashExpressionLink(&FLinks)),
      FLearnMode(std::make_unique<TcdUnitGlobalLearnMode>()) {}

TcdMultisensorGlobal::~TcdMultisensorGlobal() {
  if (FForm)
    for (QObject* control : std::initializer_list<QObject*>{FForm->btnPotARefresh, FForm->btnPotBRefresh,
                                                            FForm->cmbStatusReportInterval})
      QObject::disconnect(control, nullptr, FForm, nullptr);
  FLearnMode.reset();
  FLinks.Destroying();
}

void TcdMultisensorGlobal::Initialise(TfrmMultisensorGlobal* Form, TKelvoMultisensorUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  InitialiseFormAsTab(Form);
  LinkUnitAndApplication(FUnitLink, FApplicationLink, Unit);
  FLearnMode->Initialise(Form->grpLearnMode, Unit);

  BindEnum(Form->cmbRampRate1, FUnitLink, "RampRate1");
  BindEnum(Form->cmbRampRate2, FUnitLink, "RampRate2");
  BindEnum(Form->cmbPotAFunction, FUnitLink, "PotentiometerAFunction");
  BindEnum(Form->cmbPotBFunction, FUnitLink, "PotentiometerBFunction");
  BindList(Form->cmbPotABlock, FUnitLink, "Blocks", FUnitLink, "PotentiometerABlock", fssNone);
  BindList(Form->cmbPotBBlock, FUnitLink, "Blocks", FUnitLink, "PotentiometerBBlock", fssNone);
  Form->rgIndicatorControl->SetExcludeIndexes("3");
  BindEnum(Form->rgIndicatorControl, FUnitLink, "IndicatorControl");
  Form->rgIndicatorControl->setVisible(Unit->IndicatorControlPropertyEnabled());
  Form->rgBank->SetExcludeIndexes("2,3");
  BindEnum(Form->rgBank, FUnitLink, "InfraredBankM");
  BindList(Form->cmbOffsetKey, FUnitLink, "InputKeys", FUnitLink, "InfraredKeyOffset", fssNone);
  BindList(Form->cmbPEKey, FUnitLink, "InputKeys", FUnitLink, "InfraredLightLevelKey", fssNone);
  BindList(Form->cmbPIRKey, FUnitLink, "InputKeys", FUnitLink, "InfraredOccupancyKey", fssNone);
  PrepareFlashCheckbox(Form->chkPEKey, FUnitLink, "InfraredLightLevelActive", "", false, umChange);
  PrepareFlashCheckbox(Form->chkPIRKey, FUnitLink, "InfraredOccupancyActive", "", false, umChange);

  Watch(FWatch, Unit, Unit, "PotentiometerAFunction", [this] { HandlePotAFuncChange(); });
  Watch(FWatch, Unit, Unit, "PotentiometerBFunction", [this] { HandlePotBFuncChange(); });
  Watch(FWatch, Unit, Unit, "InfraredLightLevelActive", [this] { HandlePEActiveChange(); });
  Watch(FWatch, Unit, Unit, "InfraredOccupancyActive", [this] { HandlePIRActiveChange(); });
  HandlePotAFuncChange();
  HandlePotBFuncChange();
  HandlePEActiveChange();
  HandlePIRActiveChange();

  PopulateStatusReportCombo(Form->cmbStatusReportInterval);
  ShowStatusReportInterval(Form->cmbStatusReportInterval, Unit->GetStatusReportInterval());
  QObject::connect(Form->cmbStatusReportInterval, &QComboBox::currentTextChanged, Form, [this](const QString& Text) {
    FUnit->SetStatusReportInterval(StatusReportStringToInteger(Text.toStdString()));
  });
  for (QPushButton* button : {Form->btnPotARefresh, Form->btnPotBRefresh})
    QObject::connect(button, &QPushButton::clicked, Form, [this] { FlashGuarded([this] { HandlePotRefreshClick(); }); });
}

void TcdMultisensorGlobal::HandlePotAFuncChange() {
  if (FForm) ComponentEnabled(FForm->cmbPotABlock, FUnit->GetPotentiometerAFunction() == ptBlockTimer);
}

void TcdMultisensorGlobal::HandlePotBFuncChange() {
  if (FForm) ComponentEnabled(FForm->cmbPotBBlock, FUnit->GetPotentiometerBFunction() == ptBlockTimer);
}

void TcdMultisensorGlobal::HandlePEActiveChange() {
  if (FForm) ComponentEnabled(FForm->cmbPEKey, FUnit->GetInfraredLightLevelActive());
}

void TcdMultisensorGlobal::HandlePIRActiveChange() {
  if (FForm) ComponentEnabled(FForm->cmbPIRKey, FUnit->GetInfraredOccupancyActive());
}

void TcdMultisensorGlobal::HandlePotRefreshClick() {
  FUnit->SetPotentiometerAReading(ReadingAwaited);
  FUnit->SetPotentiometerBReading(ReadingAwaited);
  RefreshPotentiometerDisplay();
  // The agent returns once both readings are in, failed ones as such.
  FUnit->StorageLoad({"UnitDETPILLGetPotentiometerAB"});
  RefreshPotentiometerDisplay();
}

void TcdMultisensorGlobal::RefreshPotentiometerDisplay() {
  if (!FForm) return;
  ShowReading(FForm->lblPotALevel, FUnit->GetPotentiometerAReading(), "");
  ShowReading(FForm->lblPotBLevel, FUnit->GetPotentiometerBReading(), "");
  FForm->repaint();
}

// ---------------------------------------------------------------------------

TcdLightLevelSensor::TcdLightLevelSensor()
    : FUnitLink(new TFlashObjectLink(&FLinks)),
      FApplicationLink(new TFlashExpressionLink(&FLinks)),
      FBroadcastBlocks(std::make_unique<TFlashCollectionVariable>()) {}

TcdLightLevelSensor::~TcdLightLevelSensor() {
  OnBroadcastBlockBeforeChange = nullptr;
  OnBroadcastBlockChanged = nullptr;
  if (FForm) {
    for (QObject* control : std::initializer_list<QObject*>{FForm->chkCurrentLux, FForm->chkMaintenance,
                                                            FForm->chkBroadcast, FForm->btnBroadcastBlockExtension,
                                                            FForm->cmbBroadcastBlock, FForm->trkMargin,
                                                            FForm->edtMargin})
      QObject::disconnect(control, nullptr, FForm, nullptr);
  }
  FTarget.reset();
  FWatch.Clear();
  // The dialog stops the refresh: the unit may be gone before its pages.
  delete FGroupButtons.data();
  FLinks.Destroying();
}

void TcdLightLevelSensor::Initialise(TfrmLightLevelSensor* Form, TKelvoMultisensorUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  InitialiseFormAsTab(Form);
  LinkUnitAndApplication(FUnitLink, FApplicationLink, Unit);

  FTarget = std::make_unique<TLuxBarBinding>(Form->trkTargetLux, Unit, Unit, "LightLevelTargetLux", -1);
  FTarget->OnChange = [this] { UpdateLightLevelRange(); };
  auto showMargin = [this] {
    const QSignalBlocker block(FForm->trkMargin);
    FForm->trkMargin->setValue(FUnit->GetLightLevelMarginPerc());
    FForm->edtMargin->setText(QString::number(FUnit->GetLightLevelMarginPerc()));
    UpdateLightLevelRange();
  };
  Watch(FWatch, Unit, Unit, "LightLevelMarginPerc", showMargin);
  showMargin();
  QObject::connect(Form->trkMargin, &QSlider::valueChanged, Form,
                   [this](int Value) { FlashGuarded([&] { FUnit->SetLightLevelMarginPerc(Value); }); });
  QObject::connect(Form->edtMargin, &QLineEdit::editingFinished, Form, [this, showMargin] {
    bool number = false;
    const int value = FForm->edtMargin->text().trimmed().toInt(&number);
    if (number && value >= 0 && value <= 100)
      FForm->trkMargin->setValue(value);
    else
      showMargin();
  });

  PrepareFlashCheckbox(Form->chkMaintenance, FUnitLink, "LightLevelMaintActive", "", false, umChange);
  BindList(Form->cmbMaintenanceBlock, FUnitLink, "Blocks", FUnitLink, "LightLevelMaintBlock", fssNone);
  BindList(Form->cmbMaintenanceGroup, FUnitLink, "ApplicationObject.Groups", FUnitLink, "LightLevelMaintEnableGroup",
           fssAscending);
  PrepareFlashRadioGroupSimple(Form->rgMaintenanceLogic, FUnitLink, "LightLevelMaintEnableGroupOff", "", false,
                               umChange);
  PrepareFlashCheckbox(Form->chkBroadcast, FUnitLink, "LightLevelBroadcastActive", "", false, umChange);
  PopulateAvailableBroadcastBlocks();
  BindList(Form->cmbBroadcastBlock, FBroadcastBlocks.get(), "", FUnitLink, "LightLevelBroadcastBlock", fssNone);
  FGroupButtons = new TcdGroupComboMicroButtons(Form->cmbMaintenanceGroup, false);

  for (QCheckBox* box : {static_cast<QCheckBox*>(Form->chkMaintenance), static_cast<QCheckBox*>(Form->chkBroadcast)})
    QObject::connect(box, &QCheckBox::toggled, Form, [this](bool) { RefreshPanels(); });
  RefreshPanels();
  SetSpeedButtonGlyph(Form->btnBroadcastBlockExtension, "ButtonIcons", "Details");
  QObject::connect(Form->btnBroadcastBlockExtension, &QToolButton::clicked, Form,
                   [this] { FlashGuarded([this] { HandleBroadcastBlockExtensionClick(); }); });
  QObject::connect(Form->cmbBroadcastBlock, &TFlashComboBox::Changed, Form, [this] {
    FlashGuarded([this] {
      if (OnBroadcastBlockBeforeChange) OnBroadcastBlockBeforeChange(FForm->cmbBroadcastBlock);
      if (SkerryPreferences().AutoInvokeMacroFunctionDialog->Value) HandleBroadcastBlockExtensionClick();
      if (OnBroadcastBlockChanged) OnBroadcastBlockChanged(FForm->cmbBroadcastBlock);
    });
  });

  Unit->SetLightLevelAmbientLux(ReadingUnknown);
  Watch(FWatch, Unit, Unit, "LightLevelAmbientLux", [this] { HandleAmbientLightChange(); });
  QObject::connect(Form->chkCurrentLux, &QCheckBox::clicked, Form, [this] { HandleAmbientLightCheck(); });
  SetCheckboxChecked(Form->chkCurrentLux, Unit->HasMatchingPhysicalUnit());
}

void TcdLightLevelSensor::RefreshPanels() {
  if (!FForm) return;
  ComponentEnabled(FForm->pnlMaintenance, FForm->chkMaintenance->isChecked());
  ComponentEnabled(FForm->pnlBroadcast, FForm->chkBroadcast->isChecked());
}

bool TcdLightLevelSensor::GetAmbientStatusActive() const { return FForm && FForm->chkCurrentLux->isChecked(); }

void TcdLightLevelSensor::SetAmbientStatusActive(bool Value) {
  if (FForm) SetCheckboxChecked(FForm->chkCurrentLux, Value);
}

void TcdLightLevelSensor::PopulateAvailableBroadcastBlocks() {
  FBroadcastBlocks->Clear();
  for (int b = 0; b < FUnit->Blocks->GetCount(); ++b) {
    TInputBlock* block = FUnit->Blocks->GetItem(b);
    bool occupied = false;
    for (int k = 0; k < FUnit->InputKeys->GetCount() && !occupied; ++k) {
      TInputKey* key = FUnit->InputKeys->GetItem(k);
      TKeyMacroFunctionTemplate* function = key->GetMacroFunctionTemplate();
      occupied = key->HasBlock(block) && function && IsOccupancyTemplateType(function->GetFunctionType());
    }
    if (!occupied) FBroadcastBlocks->Add(block);
  }
  if (FForm) FForm->cmbBroadcastBlock->RebuildList();
}

void TcdLightLevelSensor::UpdateLightLevelRange() {
  if (!FForm) return;
  FForm->lblTempRangeValue->setText(QString::fromStdString(IntToStr(FUnit->GetLightLevelTargetRangeMin()) + " to " +
                                                           IntToStr(FUnit->GetLightLevelTargetRangeMax()) + " lux"));
}

void TcdLightLevelSensor::HandleAmbientLightCheck() {
  const bool on = FForm->chkCurrentLux->isChecked();
  FUnit->SetLightLevelAmbientLuxRefreshing(on);
  HandleAmbientLightChange();
}

void TcdLightLevelSensor::HandleAmbientLightChange() {
  if (!FForm) return;
  ShowReading(FForm->lblCurrentLux, FUnit->GetLightLevelAmbientLux(), " LUX");
  if (!FForm->chkCurrentLux->isChecked()) {
    FForm->lblCurrentLux->setStyleSheet("color: grey");
    if (FForm->lblCurrentLux->text() == "Checking...") FForm->lblCurrentLux->setText("Not Available");
  }
  FForm->repaint();
}

void TcdLightLevelSensor::HandleBroadcastBlockExtensionClick() {
  if (TInputBlock* block = FUnit->GetLightLevelBroadcastBlock()) ExecuteDialog_FunctionTimerOnly(block);
}

// ---------------------------------------------------------------------------

TcdLightLevelBankSwitch::TcdLightLevelBankSwitch() = default;

TcdLightLevelBankSwitch::~TcdLightLevelBankSwitch() {
  if (FForm)
    for (TFlashCheckBox* box : FForm->chkBankEnable) QObject::disconnect(box, nullptr, FForm, nullptr);
  FBars.clear();
  FWatch.Clear();
  FLinks.Destroying();
}

int TcdLightLevelBankSwitch::Banks() const {
  return std::min({FUnit->Blocks->GetCount(), FUnit->LightLevelBanks->GetCount(),
                   int(TfrmLightLevelBankSwitch::BankCount)});
}

TInputBlockBankSwitch* TcdLightLevelBankSwitch::Bank(int Number) const {
  CheckComponentIndex(Number);
  return Number <= Banks() ? FUnit->LightLevelBanks->GetItem(Number - 1) : nullptr;
}

void TcdLightLevelBankSwitch::Initialise(TfrmLightLevelBankSwitch* Form, TKelvoMultisensorUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  InitialiseFormAsTab(Form);
  for (int n = 1; n <= TfrmLightLevelBankSwitch::BankCount; ++n) {
    const bool used = n <= Banks();
    for (QWidget* w : std::initializer_list<QWidget*>{Form->GetCheckboxByBlockNumber(n), Form->GetGroupEditByBlockNumber(n),
                                                      Form->GetBankPanelByBlockNumber(n),
                                                      Form->GetBankHintLabelByBlockNumber(n)})
      w->setVisible(used);
    if (!used) continue;
    TInputBlockBankSwitch* bank = Bank(n);
    auto* link = new TFlashObjectLink(&FLinks);
    link->SetFlashObject(bank);
    FBankLinks.push_back(link);
    auto showGroup = [this, n] {
      TInputBlock* block = Bank(n)->GetBlock();
      TKelvoGroup* group = block ? block->GetGroup() : nullptr;
      FForm->GetGroupEditByBlockNumber(n)->setText(QString::fromStdString(Representation(group)));
    };
    Watch(FWatch, Unit, bank, "Block.Group", showGroup);
    showGroup();
    Watch(FWatch, Unit, bank, "SwitchAllowed", [this, n] {
      RefreshBankEnableable(n);
      RefreshBankHint(n);
    });
    for (const char* attribute : {"SwitchActive", "EnableGroupOff", "LowLevelLux", "HighLevelLux"})
      Watch(FWatch, Unit, bank, attribute, [this, n] { RefreshBankHint(n); });
    FBars.push_back(std::make_unique<TLuxBarBinding>(Form->GetLowTrackByBlockNumber(n), Unit, bank, "LowLevelLux", 0));
    FBars.push_back(std::make_unique<TLuxBarBinding>(Form->GetHighTrackByBlockNumber(n), Unit, bank, "HighLevelLux", 0));
    PrepareFlashCheckbox(Form->GetCheckboxByBlockNumber(n), link, "SwitchActive", "", false, umChange);
    TFlashRadioGroup* function = Form->GetRadioGroupByBlockNumber(n);
    function->SetBooleanInverse(true);
    PrepareFlashRadioGroupSimple(function, link, "EnableGroupOff", "", false, umChange);
    QObject::connect(Form->GetCheckboxByBlockNumber(n), &QCheckBox::toggled, Form, [this, n](bool) {
      RefreshBankEnabled(n);
    });
    RefreshBankEnableable(n);
    RefreshBankHint(n);
  }
  Watch(FWatch, Unit, Unit, "LightLevelMarginPerc", [this] {
    for (int n = 1; n <= Banks(); ++n) RefreshBankHint(n);
  });
  Watch(FWatch, Unit, Unit, "LightLevelTargetLux", [this] {
    for (int n = 1; n <= Banks(); ++n) RefreshBankHint(n);
  });
}

void TcdLightLevelBankSwitch::RefreshBankEnabled(int Number) {
  if (!FForm) return;
  ComponentEnabled(FForm->GetBankPanelByBlockNumber(Number), FForm->GetCheckboxByBlockNumber(Number)->isChecked());
}

void TcdLightLevelBankSwitch::RefreshBankEnableable(int Number) {
  TInputBlockBankSwitch* bank = Bank(Number);
  if (!FForm || !bank) return;
  ComponentEnabled(FForm->GetCheckboxByBlockNumber(Number), bank->GetSwitchAllowed());
  RefreshBankEnabled(Number);
}

void TcdLightLevelBankSwitch::RefreshBankHint(int Number) {
  TInputBlockBankSwitch* bank = Bank(Number);
  if (!FForm || !bank) return;
  std::string hint;
  if (bank->GetSwitchActive()) {
    const int32_t low = bank->GetLowLevelLux();
    const int32_t high = bank->GetHighLevelLux();
    const int32_t margin = FUnit->GetLightLevelMarginAsLux();
    const bool off = bank->GetEnableGroupOff();
    const std::string in = off ? "OFF" : "ON";
    const std::string out = off ? "ON" : "OFF";
    if (low + margin == high - margin)
      hint = "Group is switched " + in + " at " + IntToStr(low + margin) + " lux. ";
    else if (low + margin < high - margin)
      hint = "Group is switched " + in + " between " + IntToStr(low + margin) + " and " + IntToStr(high - margin) +
             " lux. ";
    hint += "Group is switched " + out + " below " + IntToStr(std::max(low - margin, 0)) + " lux and above " +
            IntToStr(high + margin) + " lux.";
  } else if (FForm->GetCheckboxByBlockNumber(Number)->isEnabled()) {
    hint = "This bank is not enabled.";
  } else {
    hint = "This bank cannot be enabled as the block is being used for occupancy functions.";
  }
  const QString text = QString::fromStdString(hint);
  for (QWidget* w : std::initializer_list<QWidget*>{FForm->GetBankPanelByBlockNumber(Number),
                                                    FForm->GetCheckboxByBlockNumber(Number),
                                                    FForm->GetGroupEditByBlockNumber(Number)})
    w->setToolTip(text);
  FForm->GetBankHintLabelByBlockNumber(Number)->setText(text);
}

// ---------------------------------------------------------------------------

TcdOccupancySensor::TcdOccupancySensor()
    : FUnitLink(new TFlashObjectLink(&FLinks)), FApplicationLink(new TFlashExpressionLink(&FLinks)) {
  FTimer.setInterval(OccupancyRefreshMilliseconds);
  FTimer.setSingleShot(false);
  QObject::connect(&FTimer, &QTimer::timeout, &FTimer, [this] { HandleRefreshKeyGroupsTimer(); });
}

TcdOccupancySensor::~TcdOccupancySensor() {
  FTimer.stop();
  QObject::disconnect(&FTimer, nullptr, nullptr, nullptr);
  if (FForm) QObject::disconnect(FForm->btnManualOnReset, nullptr, FForm, nullptr);
  FWatch.Clear();
  delete FGroupButtons.data();
  FLinks.Destroying();
}

void TcdOccupancySensor::Initialise(TfrmOccupancySensor* Form, TKelvoMultisensorUnit* Unit) {
  FForm = Form;
  FUnit = Unit;
  InitialiseFormAsTab(Form);
  FUnitLink->SetFlashObject(Unit);
  BindList(Form->cmbOccupancyGroup, FUnitLink, "ApplicationObject.Groups", FUnitLink, "OccupancyEnableGroup",
           fssAscending);
  FGroupButtons = new TcdGroupComboMicroButtons(Form->cmbOccupancyGroup, false);
  PrepareFlashRadioGroupSimple(Form->rgOccupancyLogic, FUnitLink, "OccupancyEnableGroupOff", "", false, umChange);
  PrepareFlashCheckbox(Form->chkManualOnMode, FUnitLink, "OccupancyManualOn", "", false, umChange);
  const int keys = std::min({Unit->InputKeys->GetCount(), Unit->OccupancyKeys->GetCount(),
                             int(TfrmOccupancySensor::KeyCount)});
  for (int n = 1; n <= TfrmOccupancySensor::KeyCount; ++n) {
    const bool used = n <= keys;
    for (QWidget* w : std::initializer_list<QWidget*>{Form->GetLAMCheckboxByKeyNumber(n), Form->GetDAMCheckboxByKeyNumber(n),
                                                      Form->GetSSCheckboxByKeyNumber(n), Form->GetGroupEditByKeyNumber(n)})
      w->setEnabled(used);
    if (!used) continue;
    auto* link = new TFlashObjectLink(&FLinks);
    link->SetFlashObject(Unit->OccupancyKeys->GetItem(n - 1));
    FKeyLinks.push_back(link);
    PrepareFlashCheckbox(Form->GetLAMCheckboxByKeyNumber(n), link, "LightAndMovement", "", false, umChange);
    PrepareFlashCheckbox(Form->GetDAMCheckboxByKeyNumber(n), link, "DarkAndMovement", "", false, umChange);
    PrepareFlashCheckbox(Form->GetSSCheckboxByKeyNumber(n), link, "Sunset", "", false, umChange);
  }
  Watch(FWatch, Unit, Unit, "LightLevelBroadcastBlock", [this] { RefreshCheckboxEnables(); });
  Watch(FWatch, Unit, Unit, "LightLevelBroadcastActive", [this] { RefreshCheckboxEnables(); });
  QObject::connect(Form->btnManualOnReset, &QPushButton::clicked, Form,
                   [this] { FlashGuarded([this] { FUnit->RefreshManualOnDefaults(); }); });
  RefreshKeyGroups();
  RefreshCheckboxEnables();
}

void TcdOccupancySensor::HandleUnitObjectChange() {
  FTimer.start();
  RefreshCheckboxEnables();
}

void TcdOccupancySensor::HandleRefreshKeyGroupsTimer() {
  FTimer.stop();
  RefreshKeyGroups();
}

void TcdOccupancySensor::RefreshKeyGroups() {
  if (!FForm) return;
  for (int n = 1; n <= static_cast<int>(FKeyLinks.size()); ++n) {
    TInputKey* key = FUnit->InputKeys->GetItem(n - 1);
    std::string text;
    for (int b = 0; b < FUnit->Blocks->GetCount(); ++b) {
      TInputBlock* block = FUnit->Blocks->GetItem(b);
      TKelvoGroup* group = key->HasBlock(block) ? block->GetGroup() : nullptr;
      if (!group) continue;
      if (!text.empty()) text += ";";
      text += Representation(group);
    }
    FForm->GetGroupEditByKeyNumber(n)->setText(QString::fromStdString(text));
  }
}

void TcdOccupancySensor::RefreshCheckboxEnables() {
  if (!FForm) return;
  TInputBlock* broadcast = FUnit->GetLightLevelBroadcastActive() ? FUnit->GetLightLevelBroadcastBlock() : nullptr;
  for (int n = 1; n <= static_cast<int>(FKeyLinks.size()); ++n) {
    TInputKey* key = FUnit->InputKeys->GetItem(n - 1);
    const bool enabled = !key->GetIsSceneKey() && !(broadcast && key->HasBlock(broadcast));
    for (QWidget* box : std::initializer_list<QWidget*>{FForm->GetLAMCheckboxByKeyNumber(n),
                                                        FForm->GetDAMCheckboxByKeyNumber(n),
                                                        FForm->GetSSCheckboxByKeyNumber(n)})
      ComponentEnabled(box, enabled);
  }
}

// ---------------------------------------------------------------------------

TcdMultisensorRestore::TcdMultisensorRestore() : FUnitLink(new TFlashObjectLink(&FLinks)) {}

TcdMultisensorRestore::~TcdMultisensorRestore() { FLinks.Destroying(); }

void TcdMultisensorRestore::Initialise(TfrmMultisensorRestore* Form, TKelvoMultisensorUnit* Unit) {
  FForm = Form;
  InitialiseFormAsTab(Form);
  FUnitLink->SetFlashObject(Unit);
  BindEnum(Form->rgPEC, FUnitLink, "PowerUpLightLevelState");
  BindEnum(Form->rgPIR, FUnitLink, "PowerUpOccupancyState");
}
