#include "QVA_TfrmKelvo1Relay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <algorithm>

#include "QVA_Graphics.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvo1RelayUnit.h"
#include "QVA_TfrmKelvo1RelayLogic.h"
#include "QVA_TfrmKelvo1RelayLogicGroups.h"
#include "QVA_TfrmKelvo1RelayRecovery.h"
#include "QVA_TfrmKelvo1RelayTurnOn.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"

namespace {

constexpr int LogicColumnWidth = 20;
constexpr int LogicRowHeight = 25;

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QWidget* AddPage(QTabWidget* Pages, const char* Name, const char* Caption) {
  auto* page = Named(new QWidget(), Name);
  Pages->addTab(page, Caption);
  return page;
}

}  // namespace

TfrmKelvo1Relay::TfrmKelvo1Relay(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvo1Relay");
  setWindowTitle("Kelvo1Relay");
  pnlNormal->setFixedHeight(72);
  pnlLeft = Named(new QWidget(pnlNormal), "pnlLeft");
  pnlRight = Named(new QWidget(pnlNormal), "pnlRight");
  imgGraphic = Named(new QLabel(pnlNormal), "imgGraphic");
  imgGraphic->setAlignment(Qt::AlignCenter);

  tsLogic = AddPage(pcMain, "tsLogic", "&Channel Setup");
  pnlLogic = Named(new QWidget(tsLogic), "pnlLogic");
  pnlLogic->setGeometry(4, 4, 35, 270);
  lblChannels = Named(new QLabel("Channels", pnlLogic), "lblChannels");
  lblChannels->move(17, 0);
  lblMin = Named(new QLabel("Min", pnlLogic), "lblMin");
  lblMin->move(0, 36 + 6 * LogicRowHeight);
  lblMax = Named(new QLabel("Max", pnlLogic), "lblMax");
  lblMax->move(0, 58 + 6 * LogicRowHeight);
  lblGroups = Named(new QLabel("Groups", tsLogic), "lblGroups");
  pnlLogicGroups = Named(new QWidget(tsLogic), "pnlLogicGroups");

  tsTurnOn = AddPage(pcMain, "tsTurnOn", "&Turn On");
  auto* header = new QLabel("Channel Turn On Options", tsTurnOn);
  header->setObjectName("lblTurnOnHeader");
  header->move(4, 6);
  chkSyncTurnOn = Named(new QCheckBox("Synchronise Sliders", tsTurnOn), "chkSyncTurnOn");
  chkSyncTurnOn->setGeometry(170, 4, 140, 20);
  lblStaggerBy = Named(new QLabel("Stagger By", tsTurnOn), "lblStaggerBy");
  lblStaggerBy->move(320, 6);
  cbxTurnOnStagger = Named(new QComboBox(tsTurnOn), "cbxTurnOnStagger");
  cbxTurnOnStagger->setGeometry(385, 3, 50, 21);
  BtnStaggerTurnOn = Named(new QPushButton("Stagger", tsTurnOn), "BtnStaggerTurnOn");
  BtnStaggerTurnOn->setGeometry(440, 2, 60, 23);
  pnlTurnOn = Named(new QWidget(tsTurnOn), "pnlTurnOn");
  pnlTurnOn->setGeometry(4, 30, 496, 240);
  connect(BtnStaggerTurnOn, &QPushButton::clicked, this, [this] { BtnStaggerTurnOnClick(); });

  tsRecovery = AddPage(pcMain, "tsRecovery", "&Recovery");
  auto* title = new QLabel("Power Up Levels After Kelvo Power Failure", tsRecovery);
  title->setObjectName("lblRecoveryTitle");
  title->move(4, 4);
  pnlRecovery = Named(new QWidget(tsRecovery), "pnlRecovery");
  pnlRecovery->setGeometry(4, 24, 500, 270);

  tsLogicRecovery = AddPage(pcMain, "tsLogicRecovery", "L&ogic Recovery");
  tsKelvoOutputUnitGlobals = AddPage(pcMain, "tsKelvoOutputUnitGlobals", "&Global");
  pcMain->setTabVisible(pcMain->indexOf(tsKelvoOutputUnitGlobals), false);
  pcMain->setTabVisible(pcMain->indexOf(tsLogicRecovery), false);
}

TfrmKelvo1Relay::~TfrmKelvo1Relay() {
  // The columns call back into this form: they go first.
  for (TfrmKelvo1RelayTurnOn* f : TurnOnForms) f->OnTurnOnMinChange = nullptr;
  for (TfrmKelvo1RelayLogic* f : LogicForms) f->OnLogicControlsChange = nullptr;
  for (TfrmKelvo1RelayLogicGroups* f : LogicGroupForms) f->OnGroupComboBoxChange = nullptr;
}

TKelvo1RelayUnit* TfrmKelvo1Relay::Kelvo1RelayUnit() const { return dynamic_cast<TKelvo1RelayUnit*>(GetData()); }

void TfrmKelvo1Relay::init(int ChannelCount) {
  TKelvo1RelayUnit* unit = Kelvo1RelayUnit();
  UsesSwitchLogic = unit ? unit->UsesSwitchLogic : true;
  FChannelCount = ChannelCount;
  const int sliderStep = TfrmKelvo1RelayTurnOn::SliderWidth + 30;
  for (int i = 0; i < ChannelCount; ++i) {
    auto* turnOn = new TfrmKelvo1RelayTurnOn(pnlTurnOn);
    turnOn->setGeometry(i * sliderStep + 5, 0, std::min(pnlTurnOn->width() / 6, sliderStep), pnlTurnOn->height());
    turnOn->Init(i);
    turnOn->OnTurnOnMinChange = [this](TfrmKelvo1RelayTurnOn* Moved) { OnTurnOnMinChange(Moved); };
    TurnOnForms.push_back(turnOn);

    auto* logic = new TfrmKelvo1RelayLogic(pnlLogic);
    logic->setGeometry(i * LogicColumnWidth + 30, 16, LogicColumnWidth, pnlLogic->height() - 16);
    logic->Init(i);
    logic->OnLogicControlsChange = [this](TfrmKelvo1RelayLogic* Column, QWidget*) {
      OnLogicControlsChange(Column->Tag);
    };
    LogicForms.push_back(logic);
  }
  if (UsesSwitchLogic) {
    lblMin->setText("And");
    lblMax->setText("Or");
  }
  auto* recovery = new TfrmKelvo1RelayRecovery(pnlRecovery);
  recovery->setGeometry(0, 0, pnlRecovery->width(), pnlRecovery->height());
  recovery->Init(0);
  recovery->AddChannels(ChannelCount);
  RecoveryForms.push_back(recovery);

  pnlLogic->resize(ChannelCount * LogicColumnWidth + 35, pnlLogic->height());
  lblChannels->move(ChannelCount * 10 + 17, lblChannels->y());
  lblGroups->move(pnlLogic->x() + pnlLogic->width() + 4, 4);
  pnlLogicGroups->setGeometry(pnlLogic->x() + pnlLogic->width(), 20, 300, 6 * LogicRowHeight + 4);
  for (int j = 0; j < TKelvo1RelayUnit::LogicGroupCount; ++j) {
    auto* row = new TfrmKelvo1RelayLogicGroups(pnlLogicGroups);
    row->setGeometry(2, j * LogicRowHeight, pnlLogicGroups->width() - 4, LogicRowHeight);
    row->Init(j);
    row->OnGroupComboBoxChange = [this](TfrmKelvo1RelayLogicGroups*) {
      for (int c = 0; c < FChannelCount; ++c) OnLogicControlsChange(c);
    };
    LogicGroupForms.push_back(row);
  }

  pcMain->setTabVisible(pcMain->indexOf(tsLogicRecovery), false);
  for (int s = 1; s <= 100 / std::max(ChannelCount, 1); ++s) cbxTurnOnStagger->addItem(QString::number(s));
  cbxTurnOnStagger->setCurrentIndex(0);
  const bool several = ChannelCount > 1;
  for (QWidget* w : {static_cast<QWidget*>(chkSyncTurnOn), static_cast<QWidget*>(cbxTurnOnStagger),
                     static_cast<QWidget*>(BtnStaggerTurnOn), static_cast<QWidget*>(lblStaggerBy)})
    w->setEnabled(several);
  SetAdvanced(true);
  btnAdvanced->hide();
  if (unit) SetData(unit);
  ApplyHintShowTime();
}

void TfrmKelvo1Relay::SetData(TKELVOUnit* AUnit) {
  auto* unit = dynamic_cast<TKelvo1RelayUnit*>(AUnit);
  for (TfrmKelvo1RelayTurnOn* f : TurnOnForms) f->SetData(unit);
  for (TfrmKelvo1RelayRecovery* f : RecoveryForms) f->SetData(unit);
  for (TfrmKelvo1RelayLogic* f : LogicForms) f->SetData(unit);
  for (TfrmKelvo1RelayLogicGroups* f : LogicGroupForms) f->SetData(unit);
  TfSkerryBaseGUI::SetData(AUnit);
  QApplication::processEvents();
  InitialiseGraphic();
  SetAdvanced(true);
  for (int c = 0; c < FChannelCount; ++c) OnLogicControlsChange(c);
}

void TfrmKelvo1Relay::InitialiseGraphic() {
  if (TKELVOUnit* unit = GetData()) SetImage(imgGraphic, "UnitFaces", unit->GetUnitType());
}

// Each window's hints stay up long enough to read, without touching the
// program's setting that other windows share.
void TfrmKelvo1Relay::ApplyHintShowTime() {
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTipDuration(HintShowTime);
}

void TfrmKelvo1Relay::resizeEvent(QResizeEvent* Event) {
  TfSkerryBaseGUI::resizeEvent(Event);
  const int side = std::max(0, (pnlNormal->width() - 80) / 2);
  pnlLeft->setGeometry(0, 0, side, pnlNormal->height());
  pnlRight->setGeometry(pnlNormal->width() - pnlLeft->width(), 0, pnlLeft->width(), pnlNormal->height());
  imgGraphic->setGeometry(side, 0, pnlNormal->width() - 2 * side, pnlNormal->height());
}

// ---------------------------------------------------------------------------
// Channel setup

void TfrmKelvo1Relay::OnLogicControlsChange(int Channel) {
  if (Channel < 0 || Channel >= static_cast<int>(LogicForms.size())) return;
  TfrmKelvo1RelayLogic* column = LogicForms[Channel];
  int checked = 0;
  for (TFlashCheckBox* box : column->chkLA) checked += box->isChecked() ? 1 : 0;
  column->rgLogic->setEnabled(checked > 1);
  for (size_t j = 0; j < LogicGroupForms.size(); ++j) {
    bool used = false;
    for (TfrmKelvo1RelayLogic* other : LogicForms) used = used || other->chkLA[j]->isChecked();
    LogicGroupForms[j]->SetRowEnabled(used);
  }
  GenerateHint(Channel);
}

void TfrmKelvo1Relay::GenerateHint(int Channel) {
  TfrmKelvo1RelayLogic* column = LogicForms[Channel];
  TKelvo1RelayUnit* unit = Kelvo1RelayUnit();
  int checked = 0;
  for (TFlashCheckBox* box : column->chkLA) checked += box->isChecked() ? 1 : 0;
  const bool anyOrHighest = column->rgLogic->GetItemIndex() == 1;
  for (size_t j = 0; j < column->chkLA.size(); ++j) {
    TFlashCheckBox* box = column->chkLA[j];
    box->setToolTip("");
    if (!box->isChecked()) continue;
    const int index = static_cast<int>(j);
    TKelvo1RelayLogicGroup* row =
        unit && index < unit->RelayLogicGroups->GetCount() ? unit->RelayLogicGroups->GetItem(index) : nullptr;
    TKelvoGroup* group = row ? row->GetGroup() : nullptr;
    if (!group || group->TagName->GetAsString() == "<Unused>") {
      box->setToolTip("Select Logic Group");
      continue;
    }
    const QString groupText = LogicGroupForms[j]->GroupComboBox->currentText();
    QString hint;
    if (checked == 1)
      hint = (UsesSwitchLogic ? QString("Load on Channel %1 will be turned on if group %2 is on")
                              : QString("Set Channel %1 to the level of group %2"))
                 .arg(Channel + 1)
                 .arg(groupText);
    else
      hint = UsesSwitchLogic ? QString("Load on Channel %1 will be turned on if %2\r\nof the selected groups are on")
                                   .arg(Channel + 1)
                                   .arg(anyOrHighest ? "any" : "all")
                             : QString("Set Channel %1 to the level\r\n%2 among selected groups")
                                   .arg(Channel + 1)
                                   .arg(anyOrHighest ? "HIGHEST" : "LOWEST");
    column->rgLogic->setToolTip(hint);
  }
}

// ---------------------------------------------------------------------------
// Turn on

void TfrmKelvo1Relay::OnTurnOnMinChange(TfrmKelvo1RelayTurnOn* Moved) {
  if (!chkSyncTurnOn->isChecked() || FSynchronising || !Moved) return;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FSynchronising = true};
  const int position = Moved->tbMinLevelTurnOn->GetPosition();
  for (TfrmKelvo1RelayTurnOn* other : TurnOnForms)
    if (other != Moved) other->tbMinLevelTurnOn->SetPosition(position);
}

void TfrmKelvo1Relay::BtnStaggerTurnOnClick() {
  chkSyncTurnOn->setChecked(false);
  const int step = cbxTurnOnStagger->currentText().toInt();
  for (size_t i = 0; i < TurnOnForms.size(); ++i)
    TurnOnForms[i]->tbMinLevelTurnOn->SetPosition(step * static_cast<int>(i + 1));
}
