/*
 * Builds the dialog in two stages and keeps its pages consistent with one another. The constructor
 * makes the fixed pages; init adds a column per channel and a row per logic group, then passes the
 * unit to them through SetData. The sub-forms hold the bindings to the unit and report changes
 * through callbacks, from which this form works out what is enabled, what the hints say and
 * whether the turn-on sliders move together. Positions in the form lists match the sub-forms' Tag
 * values, so a channel or group number serves as an index.
 */
#include "QVA_TfrmKelvo1Relay.h"

#include <QApplication>
#include <QCheckBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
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
#include "QVA_Named.h"

namespace {

constexpr int LogicColumnWidth = 20;
// A floor only: init takes the stagger chooser's preferred height plus 4 when that is larger, so a
// preferred height of 24 gives rows of 28.
constexpr int LogicRowHeight = 25;

// The page is made without a parent; addTab places it inside the tab widget, which then owns it.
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
  // These three children are positioned by hand in resizeEvent.
  pnlLeft = Named(new QWidget(pnlNormal), "pnlLeft");
  pnlRight = Named(new QWidget(pnlNormal), "pnlRight");
  imgGraphic = Named(new QLabel(pnlNormal), "imgGraphic");
  imgGraphic->setAlignment(Qt::AlignCenter);

  tsLogic = AddPage(pcMain, "tsLogic", "C&hannel Setup");
  pnlLogic = Named(new QWidget(tsLogic), "pnlLogic");
  lblChannels = Named(new QLabel("Channels", pnlLogic), "lblChannels");
  lblMin = Named(new QLabel("Min", pnlLogic), "lblMin");
  lblMax = Named(new QLabel("Max", pnlLogic), "lblMax");
  lblGroups = Named(new QLabel("Groups", tsLogic), "lblGroups");
  pnlLogicGroups = Named(new QWidget(tsLogic), "pnlLogicGroups");
  auto* groups = new QVBoxLayout();
  groups->setSpacing(0);
  groups->addWidget(lblGroups);
  groups->addWidget(pnlLogicGroups);
  // The stretch takes the spare height, so the group rows stay packed from the top and keep level
  // with the check boxes beside them.
  groups->addStretch(1);
  auto* logic = new QHBoxLayout(tsLogic);
  logic->setContentsMargins(4, 4, 4, 4);
  logic->setSpacing(4);
  logic->addWidget(pnlLogic, 0, Qt::AlignTop);
  logic->addLayout(groups);
  logic->addStretch(1);

  tsTurnOn = AddPage(pcMain, "tsTurnOn", "&Turn On");
  auto* header = new QLabel("Channel Turn On Options", tsTurnOn);
  header->setObjectName("lblTurnOnHeader");
  chkSyncTurnOn = Named(new QCheckBox("Synchronise Sliders", tsTurnOn), "chkSyncTurnOn");
  lblStaggerBy = Named(new QLabel("Stagger By", tsTurnOn), "lblStaggerBy");
  cbxTurnOnStagger = Named(new QComboBox(tsTurnOn), "cbxTurnOnStagger");
  cbxTurnOnStagger->setMinimumWidth(50);
  BtnStaggerTurnOn = Named(new QPushButton("Stagger", tsTurnOn), "BtnStaggerTurnOn");
  BtnStaggerTurnOn->setMinimumWidth(60);
  pnlTurnOn = Named(new QWidget(tsTurnOn), "pnlTurnOn");
  auto* options = new QHBoxLayout();
  options->setSpacing(10);
  options->addWidget(header);
  options->addWidget(chkSyncTurnOn);
  options->addWidget(lblStaggerBy);
  options->addWidget(cbxTurnOnStagger);
  options->addWidget(BtnStaggerTurnOn);
  options->addStretch(1);
  auto* turnOn = new QVBoxLayout(tsTurnOn);
  turnOn->setContentsMargins(4, 4, 4, 4);
  turnOn->addLayout(options);
  turnOn->addWidget(pnlTurnOn, 0, Qt::AlignLeft);
  turnOn->addStretch(1);
  connect(BtnStaggerTurnOn, &QPushButton::clicked, this, [this] { BtnStaggerTurnOnClick(); });

  tsRecovery = AddPage(pcMain, "tsRecovery", "&Recovery");
  auto* title = new QLabel("Power Up Levels After Kelvo Power Failure", tsRecovery);
  title->setObjectName("lblRecoveryTitle");
  pnlRecovery = Named(new QWidget(tsRecovery), "pnlRecovery");
  auto* recovery = new QVBoxLayout(tsRecovery);
  recovery->setContentsMargins(4, 4, 4, 4);
  recovery->addWidget(title);
  recovery->addWidget(pnlRecovery);
  recovery->addStretch(1);

  tsLogicRecovery = AddPage(pcMain, "tsLogicRecovery", "L&ogic Recovery");
  tsKelvoOutputUnitGlobals = AddPage(pcMain, "tsKelvoOutputUnitGlobals", "&Global");
  // Hiding a tab keeps its page and index, so tsLogicRecovery can be looked up again in init.
  pcMain->setTabVisible(pcMain->indexOf(tsKelvoOutputUnitGlobals), false);
  pcMain->setTabVisible(pcMain->indexOf(tsLogicRecovery), false);
}

// Child widgets are destroyed by the QWidget base destructor, after this class's own members are
// gone. A callback left in place could then run against lists that no longer exist.
TfrmKelvo1Relay::~TfrmKelvo1Relay() {
  // The columns call back into this form: they go first.
  for (TfrmKelvo1RelayTurnOn* f : TurnOnForms) f->OnTurnOnMinChange = nullptr;
  for (TfrmKelvo1RelayLogic* f : LogicForms) f->OnLogicControlsChange = nullptr;
  for (TfrmKelvo1RelayLogicGroups* f : LogicGroupForms) f->OnGroupComboBoxChange = nullptr;
}

// Null when there is no unit or when the unit is of another type, so callers check before use.
TKelvo1RelayUnit* TfrmKelvo1Relay::Kelvo1RelayUnit() const { return dynamic_cast<TKelvo1RelayUnit*>(GetData()); }

// Expects to run once per form: it installs layouts and appends to the form lists, so a second run
// would add the columns and rows again. The unit should already be set, since the wording of the
// captions and hints is chosen from it here.
void TfrmKelvo1Relay::init(int ChannelCount) {
  TKelvo1RelayUnit* unit = Kelvo1RelayUnit();
  UsesSwitchLogic = unit ? unit->UsesSwitchLogic : true;
  FChannelCount = ChannelCount;
  // A channel's logic check boxes line up with the group choosers they
  // join, one row a group, each as high as a chooser needs.
  const int captionHeight = lblChannels->sizeHint().height();
  // Shared by the check boxes and the group rows; changing the height for one alone would put them
  // out of line.
  const int rowHeight = std::max(LogicRowHeight, cbxTurnOnStagger->sizeHint().height() + 4);
  auto* turnOnColumns = new QHBoxLayout(pnlTurnOn);
  turnOnColumns->setContentsMargins(5, 0, 0, 0);
  auto* logicColumns = new QGridLayout(pnlLogic);
  logicColumns->setContentsMargins(0, 0, 0, 0);
  logicColumns->setHorizontalSpacing(0);
  logicColumns->setVerticalSpacing(0);
  lblChannels->setFixedHeight(captionHeight);
  // Grid column 0 is kept for the captions and channel i goes in column i + 1. The span is held at
  // 1 or more so that a count of zero still gives a valid cell.
  logicColumns->addWidget(lblChannels, 0, 1, 1, std::max(ChannelCount, 1), Qt::AlignHCenter);
  for (int i = 0; i < ChannelCount; ++i) {
    auto* turnOn = new TfrmKelvo1RelayTurnOn(pnlTurnOn);
    turnOn->Init(i);
    // Set after Init, so nothing that binding sets off can reach this form through it.
    turnOn->OnTurnOnMinChange = [this](TfrmKelvo1RelayTurnOn* Moved) { OnTurnOnMinChange(Moved); };
    turnOnColumns->addWidget(turnOn);
    TurnOnForms.push_back(turnOn);

    auto* logic = new TfrmKelvo1RelayLogic(pnlLogic);
    logic->Arrange(captionHeight, rowHeight);
    logic->setMinimumWidth(LogicColumnWidth);
    logic->Init(i);
    // Tag equals the column's place in LogicForms, because Init(i) and push_back run in the same
    // order.
    logic->OnLogicControlsChange = [this](TfrmKelvo1RelayLogic* Column, QWidget*) {
      OnLogicControlsChange(Column->Tag);
    };
    logicColumns->addWidget(logic, 1, i + 1);
    LogicForms.push_back(logic);
  }
  // The logic's captions stand beside the two choices at the foot of the columns.
  auto* captions = new QVBoxLayout();
  captions->setContentsMargins(0, 0, 4, 0);
  captions->setSpacing(0);
  // Skips the channel number and the check boxes: with a caption height of 16 and rows of 25, the
  // first caption starts at 16 + 6 * 25 = 166.
  captions->addSpacing(captionHeight + TfrmKelvo1RelayLogic::LogicGroupCount * rowHeight);
  for (QLabel* l : {lblMin, lblMax}) {
    // With no channels there is no column to measure, and front() on an empty list would be
    // undefined.
    l->setMinimumHeight(LogicForms.empty() ? 0 : LogicForms.front()->ChoiceHeight());
    captions->addWidget(l);
  }
  captions->addStretch(1);
  logicColumns->addLayout(captions, 1, 0);
  // The captions name the radio choices in order: the first is Min or And, the second Max or Or.
  // GenerateHint relies on the same order when it treats index 1 as "any" or "HIGHEST".
  if (UsesSwitchLogic) {
    lblMin->setText("And");
    lblMax->setText("Or");
  }
  // One recovery form serves the whole unit; the channels appear inside it as delay columns.
  auto* recovery = new TfrmKelvo1RelayRecovery(pnlRecovery);
  auto* recoveryPanel = new QVBoxLayout(pnlRecovery);
  recoveryPanel->setContentsMargins(0, 0, 0, 0);
  recoveryPanel->addWidget(recovery);
  recovery->Init(0);
  recovery->AddChannels(ChannelCount);
  RecoveryForms.push_back(recovery);

  lblGroups->setFixedHeight(2 * captionHeight);
  lblGroups->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  auto* groupRows = new QVBoxLayout(pnlLogicGroups);
  groupRows->setContentsMargins(0, 0, 0, 0);
  groupRows->setSpacing(0);
  for (int j = 0; j < TKelvo1RelayUnit::LogicGroupCount; ++j) {
    auto* row = new TfrmKelvo1RelayLogicGroups(pnlLogicGroups);
    row->setFixedHeight(rowHeight);
    row->Init(j);
    // Several channels may follow the same group, so a new choice in one row refreshes the hints
    // of all the channels.
    row->OnGroupComboBoxChange = [this](TfrmKelvo1RelayLogicGroups*) {
      for (int c = 0; c < FChannelCount; ++c) OnLogicControlsChange(c);
    };
    groupRows->addWidget(row);
    LogicGroupForms.push_back(row);
  }

  pcMain->setTabVisible(pcMain->indexOf(tsLogicRecovery), false);
  // The largest step keeps the last channel at or below 100: 8 channels allow steps up to 12,
  // which puts the eighth at 96. The max avoids a division by zero.
  for (int s = 1; s <= 100 / std::max(ChannelCount, 1); ++s) cbxTurnOnStagger->addItem(QString::number(s));
  cbxTurnOnStagger->setCurrentIndex(0);
  // A single channel has nothing to be synchronised with or staggered against.
  const bool several = ChannelCount > 1;
  for (QWidget* w : {static_cast<QWidget*>(chkSyncTurnOn), static_cast<QWidget*>(cbxTurnOnStagger),
                     static_cast<QWidget*>(BtnStaggerTurnOn), static_cast<QWidget*>(lblStaggerBy)})
    w->setEnabled(several);
  SetAdvanced(true);
  btnAdvanced->hide();
  // The sub-forms did not exist when the unit was first given, so it is passed on again now that
  // they do.
  if (unit) SetData(unit);
  // Comes last because it reaches only the widgets that exist at the time of the call.
  ApplyHintShowTime();
}

// Gives the unit to the sub-forms before the base class. A unit of another type reaches them as
// null, while the base still receives the original pointer. Before init the lists are empty and
// only the base and the picture are affected.
void TfrmKelvo1Relay::SetData(TKELVOUnit* AUnit) {
  auto* unit = dynamic_cast<TKelvo1RelayUnit*>(AUnit);
  for (TfrmKelvo1RelayTurnOn* f : TurnOnForms) f->SetData(unit);
  for (TfrmKelvo1RelayRecovery* f : RecoveryForms) f->SetData(unit);
  for (TfrmKelvo1RelayLogic* f : LogicForms) f->SetData(unit);
  for (TfrmKelvo1RelayLogicGroups* f : LogicGroupForms) f->SetData(unit);
  TfSkerryBaseGUI::SetData(AUnit);
  // Events already queued are handled before the check boxes are read below.
  QApplication::processEvents();
  InitialiseGraphic();
  SetAdvanced(true);
  // The columns report only user clicks, so the enabling and the hints for freshly loaded data
  // have to be worked out here.
  for (int c = 0; c < FChannelCount; ++c) OnLogicControlsChange(c);
}

// The picture is chosen by unit type; with no unit the current one is left alone.
void TfrmKelvo1Relay::InitialiseGraphic() {
  if (TKELVOUnit* unit = GetData()) SetImage(imgGraphic, "UnitFaces", unit->GetUnitType());
}

// Each window's hints stay up long enough to read, without touching the
// program's setting that other windows share.
void TfrmKelvo1Relay::ApplyHintShowTime() {
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTipDuration(HintShowTime);
}

// Centres the picture between two equal side panels. A panel 500 wide gives sides of 210 and a
// picture of 80; at 501 the odd pixel goes to the picture. Below 80 the sides shrink to nothing
// and the picture takes the full width.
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
  // Checked against the list itself, since init sets FChannelCount before the columns are made.
  if (Channel < 0 || Channel >= static_cast<int>(LogicForms.size())) return;
  TfrmKelvo1RelayLogic* column = LogicForms[Channel];
  int checked = 0;
  for (TFlashCheckBox* box : column->chkLA) checked += box->isChecked() ? 1 : 0;
  // How groups are combined matters only when the channel follows at least two.
  column->rgLogic->setEnabled(checked > 1);
  // A row stays usable while at least one channel follows its group, so every column is examined
  // and not just the one that changed. The number of rows must not exceed the number of check
  // boxes in a column, or chkLA[j] would run past its end.
  for (size_t j = 0; j < LogicGroupForms.size(); ++j) {
    bool used = false;
    for (TfrmKelvo1RelayLogic* other : LogicForms) used = used || other->chkLA[j]->isChecked();
    LogicGroupForms[j]->SetRowEnabled(used);
  }
  GenerateHint(Channel);
}

// Does no range check of its own; OnLogicControlsChange has already made one. A checked box whose
// row has no real group is told to select one, and the remaining checked boxes describe the result
// on the radio group.
void TfrmKelvo1Relay::GenerateHint(int Channel) {
  TfrmKelvo1RelayLogic* column = LogicForms[Channel];
  TKelvo1RelayUnit* unit = Kelvo1RelayUnit();
  int checked = 0;
  for (TFlashCheckBox* box : column->chkLA) checked += box->isChecked() ? 1 : 0;
  const bool anyOrHighest = column->rgLogic->GetItemIndex() == 1;
  for (size_t j = 0; j < column->chkLA.size(); ++j) {
    TFlashCheckBox* box = column->chkLA[j];
    // Cleared first, so a box that was unchecked or has since been given a group loses its old
    // prompt.
    box->setToolTip("");
    if (!box->isChecked()) continue;
    const int index = static_cast<int>(j);
    // The unit may hold fewer rows than the column has boxes; a missing row is treated as having
    // no group.
    TKelvo1RelayLogicGroup* row =
        unit && index < unit->RelayLogicGroups->GetCount() ? unit->RelayLogicGroups->GetItem(index) : nullptr;
    TKelvoGroup* group = row ? row->GetGroup() : nullptr;
    // A group tagged "<Unused>" is a placeholder and counts as no choice.
    if (!group || group->TagName->GetAsString() == "<Unused>") {
      box->setToolTip("Select Logic Group");
      continue;
    }
    const QString groupText = LogicGroupForms[j]->GroupComboBox->currentText();
    QString hint;
    // With one box checked the hint names that group: channel index 2 reads as "Channel 3". With
    // several, it describes the combination instead, so the text is the same whichever box
    // produces it.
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
  // Setting the other sliders can report further changes back to this method; FSynchronising makes
  // such nested calls return at once.
  if (!chkSyncTurnOn->isChecked() || FSynchronising || !Moved) return;
  // The initialiser sets the flag and binds the reference to it in one expression; the destructor
  // clears it however the method is left.
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FSynchronising = true};
  const int position = Moved->tbMinLevelTurnOn->GetPosition();
  for (TfrmKelvo1RelayTurnOn* other : TurnOnForms)
    if (other != Moved) other->tbMinLevelTurnOn->SetPosition(position);
}

void TfrmKelvo1Relay::BtnStaggerTurnOnClick() {
  // Must come before the sliders move, otherwise synchronising would pull them all to one level. A
  // step of 5 over four channels then gives 5, 10, 15 and 20.
  chkSyncTurnOn->setChecked(false);
  const int step = cbxTurnOnStagger->currentText().toInt();
  for (size_t i = 0; i < TurnOnForms.size(); ++i)
    TurnOnForms[i]->tbMinLevelTurnOn->SetPosition(step * static_cast<int>(i + 1));
}
