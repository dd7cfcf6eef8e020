/*
 * Lets the user set up a KELVO output unit on a tabbed dialog, from channel groups and logic to
 * turn-on levels, recovery and hard start. The constructor builds what does not depend on the
 * unit; SetData stores the unit in FUnitLink and hands it to the sub-forms; init, which needs a
 * unit, adds the columns and rows for its channels and logic groups and hides the pages it has no
 * use for. The sub-forms report changes back through callbacks, and the dialog uses these to keep
 * sliders in step and to enable and explain the logic controls.
 */
#include "QVA_TfrmKelvoDimmer.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "QVA_FlashController.h"
#include "QVA_GUI.h"
#include "QVA_Graphics.h"
#include "QVA_TFDRDUX.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "QVA_TfrmDSIChannelStatus.h"
#include "QVA_TfrmFDRChannelStatus.h"
#include "QVA_TfrmFDRDUChannelStatus.h"
#include "QVA_TfrmKelvoDimmerColumns.h"
#include "QVA_TfrmKelvoDimmerRestrikeDelay.h"
#include "QVA_TfrmKelvoEmergencyLightingGroup.h"
#include "QVA_TfrmKelvoOutputUnitGlobals.h"
#include "QVA_TfrmStatus.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"
#include "TTrackBarEx.h"

namespace {

constexpr int DialogWidth = 700;
constexpr int PanelWidth = 680;
constexpr int ColumnPanelHeight = 220;
// The logic page: where the first logic group's row starts, a row's height,
// and the grid rows the groups may take.
constexpr int LogicRowsTop = 45;
constexpr int DimmerLogicRowHeight = 25;
// The tick panel spans grid rows 1 to 10. Row 1 holds the headings and the groups start at row 2,
// so nine groups fit beside it; row 11 takes the spare height.
constexpr int LogicRows = 10;
// Where the logic page's channel columns start: right of the widest of the
// captions of their rows, "Min" and "Max" or a relay's "And" and "Or".
int LogicColumnsLeft(const QWidget* W) {
  // All four captions are measured, whatever the unit, because init places the columns while the
  // labels still read "Min" and "Max" and changes them to "And" and "Or" only afterwards. The
  // result is never below 30.
  int widest = 0;
  for (const char* t : {"Min", "Max", "And", "Or"}) widest = std::max(widest, W->fontMetrics().horizontalAdvance(t));
  return std::max(30, widest + 8);
}
// "KickstartTime" steps per tenth of a second of full power.
constexpr double KickstartScale = 6.2195;
// The Hard Start page's channels a row.
constexpr int HardStartColumns = 4;

// Returns the widget with its own type, so creating, naming and placing it fit in one assignment.
// For a widget that later joins a layout the geometry is only a starting value, as the layout then
// places it.
template <class T>
T* Place(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Widget->setObjectName(Name);
  Widget->setGeometry(X, Y, W, H);
  return Widget;
}

QLabel* Text(QWidget* Parent, const char* Name, const char* Caption, int X, int Y, int W, int H = 16) {
  auto* label = Place(new QLabel(Caption, Parent), Name, X, Y, W, H);
  // Only a label higher than one 16-pixel line wraps its text.
  label->setWordWrap(H > 16);
  return label;
}

QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption, const char* Hint, int X, int Y) {
  auto* button = Place(new QPushButton(Caption, Parent), Name, X, Y, 60, 22);
  // In a QDialog push buttons are auto-default, so without this the Enter key could press a
  // Stagger button while the user is working in another control.
  button->setAutoDefault(false);
  ComponentHint(button, Hint);
  return button;
}

// Value × 255 / 100 to the nearest whole number, ties to even.
int ScaledRounded(int Value) {
  const int product = Value * 255;
  int quotient = product / 100;
  const int rest = product % 100;
  // A value of 10 gives 2550, that is 25 with a rest of 50, and the odd 25 goes up to 26; 30 gives
  // 7650, and the even 76 stays. The value must not be negative, as the rest would then be
  // negative too and never round.
  if (rest > 50 || (rest == 50 && quotient % 2 != 0)) ++quotient;
  return quotient;
}

// The row of a page's columns: the captions first, then one column a channel.
QHBoxLayout* ColumnsRow(QWidget* Panel) { return DimmerRowLayout(Panel, 2, 4); }

// A page of columns: its stagger controls in a row above its panel.
void StackPage(QWidget* Page, std::initializer_list<QWidget*> Stagger, QWidget* Sync, QWidget* Panel) {
  auto* page = new QVBoxLayout(Page);
  auto* top = new QHBoxLayout();
  for (QWidget* w : Stagger) top->addWidget(w);
  top->addStretch(1);
  top->addWidget(Sync);
  page->addLayout(top);
  page->addWidget(Panel, 1);
}

std::string Seconds(const char* Format, int Tenths) {
  char text[64];
  // The format must take exactly one floating-point number. With "%g s", 10 tenths become "1 s"
  // and 41 become "4.1 s".
  std::snprintf(text, sizeof text, Format, Tenths / 10.0);
  return text;
}

}  // namespace

TfrmKelvoDimmer::TfrmKelvoDimmer(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmKelvoDimmer");
  setWindowTitle("KELVO Output Unit");
  FUnitLink = new TFlashObjectLink(&Links);
  // The calls' order is the order of the tabs. The pages have to exist before BuildLayout and
  // BuildGlobalsForm, which put their controls on them.
  tsEmergencyLighting = AddPage("tsEmergencyLighting", "&Emergency Lighting");
  tsLogic = AddPage("tsLogic", "&Logic");
  tsTurnOn = AddPage("tsTurnOn", "&Turn On");
  tsRecovery = AddPage("tsRecovery", "&Recovery");
  tsHardStart = AddPage("tsHardStart", "&Hard Start");
  tsErrorReporting = AddPage("tsErrorReporting", "&Error Reporting Control");
  tsRestrikeDelay = AddPage("tsRestrikeDelay", "Restrike &Delay");
  tsGlobal = AddPage("tsGlobal", "&Global");
  BuildLayout();
  BuildGlobalsForm();
  // Every tab the unit's pages keep stays in sight, none behind the bar's
  // scroll arrows: the dialog grows to its tabs (a relay marshalling box
  // shows both the Restrike Delay and the Emergency Lighting pages).
  pcMain->setUsesScrollButtons(false);
  resize(DialogWidth, height());
}

TfrmKelvoDimmer::~TfrmKelvoDimmer() {
  // The panels sit on the status page, which the base frees; they go first.
  delete DSIChannelStatus.data();
  delete FDRChannelStatus.data();
  delete FDRDUChannelStatus.data();
}

QWidget* TfrmKelvoDimmer::AddPage(const char* Name, const char* Caption) {
  auto* page = new QWidget();
  page->setObjectName(Name);
  // Each call takes the next tab index, so a page's place follows from the order of the calls. The
  // tab widget becomes the page's parent and frees it.
  pcMain->insertTab(1 + FPages++, page, Caption);
  return page;
}

void TfrmKelvoDimmer::SetPageVisible(QWidget* Page, bool Visible) {
  // Hiding the tab keeps the page and its controls alive, so code that fills them needs no test
  // for hidden pages. The index is looked up each time, so no caller depends on tab positions.
  pcMain->setTabVisible(pcMain->indexOf(Page), Visible);
}

// Through the link, which lets go of a unit that is destroyed.
TKelvoDimmerUnit* TfrmKelvoDimmer::DimmerUnit() const {
  // The result is null both without a unit and with a unit of another class, so callers outside
  // init's building steps test it before use.
  return dynamic_cast<TKelvoDimmerUnit*>(FUnitLink->GetFlashObject());
}

TcdKelvoUnitStatus* TfrmKelvoDimmer::StatusPage() const {
  return dynamic_cast<TcdKelvoUnitStatus*>(StatusController.get());
}

void TfrmKelvoDimmer::BuildLayout() {
  // The normal panel: the channels' groups in two columns around the picture.
  lblGroupLeft = Text(pnlNormal, "lblGroupLeft", "Group", 70, 3, 60);
  lblGroupRight = Text(pnlNormal, "lblGroupRight", "Group", DialogWidth - 214, 3, 60);
  // The channel groups get no panel of their own. Their rows, the picture and the two "Group"
  // captions share the coordinates of pnlNormal, which BuildGroupForm relies on when it compares
  // their positions.
  pnlGroups = pnlNormal;
  for (QLabel* l : {lblGroupLeft, lblGroupRight}) l->adjustSize();
  imgUnit = Place(new QLabel(pnlNormal), "imgUnit", 290, 21, 120, 90);
  imgUnit->setAlignment(Qt::AlignCenter);

  // "&Logic": the channels' ticks, the logic groups and their recovery side
  // by side. A logic group's row lines up with its row of ticks.
  auto* logic = new QGridLayout(tsLogic);
  logic->setVerticalSpacing(0);
  lblLogicAssignments = Text(tsLogic, "lblLogicAssignments", "Logic Assignments", 8, 4, 200);
  lblLogicRecovery = Text(tsLogic, "lblLogicRecovery", "Logic Recovery", 420, 4, 200);
  pnlLogic = Place(new QWidget(tsLogic), "pnlLogic", 4, 24, 215, 200);
  // BuildLogicForm takes the height of its columns from this panel: 200 - 45 + 20 = 175.
  pnlLogic->setFixedHeight(200);
  lblMin = Text(pnlLogic, "lblMin", "Min", 2, 147, 28);
  lblMax = Text(pnlLogic, "lblMax", "Max", 2, 169, 28);
  lblChannels = Text(pnlLogic, "lblChannels", "Channels", 97, 4, 60);
  for (QLabel* l : {lblMin, lblMax, lblChannels}) l->adjustSize();
  pnlLogicGroups = Place(new QWidget(tsLogic), "pnlLogicGroups", 224, 24, 190, 200);
  lblLogicGroups = Text(pnlLogicGroups, "lblLogicGroups", "Logic Groups", 4, 4, 150);
  pnlLogicRecoveryControls = Place(new QWidget(tsLogic), "pnlLogicRecoveryControls", 420, 24, 250, 200);
  lblAutoLevelStoreLogic = Text(pnlLogicRecoveryControls, "lblAutoLevelStoreLogic", "Auto Level Store", 2, 4, 100, 30);
  lblLogicGroupLevel = Text(pnlLogicRecoveryControls, "lblLogicGroupLevel", "Logic Group Level", 110, 4, 120);
  // Two lines of the heading in any font, within the heading's height.
  lblAutoLevelStoreLogic->setMinimumWidth(lblAutoLevelStoreLogic->fontMetrics().horizontalAdvance("Auto Level") + 6);
  auto* groupsHeading = new QVBoxLayout(pnlLogicGroups);
  groupsHeading->setContentsMargins(4, 4, 0, 0);
  groupsHeading->addWidget(lblLogicGroups, 0, Qt::AlignTop);
  auto* recoveryHeading = new QHBoxLayout(pnlLogicRecoveryControls);
  recoveryHeading->setContentsMargins(2, 4, 0, 0);
  recoveryHeading->addWidget(lblAutoLevelStoreLogic, 0, Qt::AlignTop);
  recoveryHeading->addWidget(lblLogicGroupLevel, 1, Qt::AlignTop);
  // The headings are as high as the space above the first row of ticks in pnlLogic, so the group
  // rows placed below them start level with the ticks.
  for (QWidget* heading : {pnlLogicGroups, pnlLogicRecoveryControls}) heading->setFixedHeight(LogicRowsTop);
  logic->addWidget(lblLogicAssignments, 0, 0, 1, 2);
  logic->addWidget(lblLogicRecovery, 0, 2);
  logic->addWidget(pnlLogic, 1, 0, LogicRows, 1, Qt::AlignTop);
  logic->addWidget(pnlLogicGroups, 1, 1);
  logic->addWidget(pnlLogicRecoveryControls, 1, 2);
  logic->setRowStretch(LogicRows + 1, 1);
  logic->setColumnStretch(3, 1);

  // "&Turn On": the stagger controls above one column per channel.
  lblStaggerMax = Text(tsTurnOn, "lblStaggerMax", "Stagger Max Level by", 8, 10, 120);
  cbxStaggerMax = Place(new QComboBox(tsTurnOn), "cbxStaggerMax", 130, 6, 50, 22);
  BtnStaggerMax = Button(tsTurnOn, "BtnStaggerMax", "Stagger", "Stagger Max Level", 184, 6);
  lblStaggerMin = Text(tsTurnOn, "lblStaggerMin", "Stagger Min Level by", 256, 10, 120);
  cbxStaggerMin = Place(new QComboBox(tsTurnOn), "cbxStaggerMin", 378, 6, 50, 22);
  BtnStaggerMin = Button(tsTurnOn, "BtnStaggerMin", "Stagger", "Stagger Min Level", 432, 6);
  chkSyncTurnOn = Place(new QCheckBox("Synchronise sliders", tsTurnOn), "chkSyncTurnOn", 510, 8, 160, 20);
  pnlTurnOn = Place(new QWidget(tsTurnOn), "pnlTurnOn", 0, 34, PanelWidth, ColumnPanelHeight);
  lblOutput = Text(pnlTurnOn, "lblOutput", "Turn On Threshold", 2, 40, 58, 34);
  lblInterlockChannels = Text(pnlTurnOn, "lblInterlockChannels", "Interlock Channels", 2, 140, 58, 34);
  cmbInterlockChannels = Place(new TFlashListComboBox(pnlTurnOn), "cmbInterlockChannels", 4, 178, 50, 22);
  cmbInterlockChannels->setEditable(false);
  ComponentHint(cmbInterlockChannels, "Highest channel number of interlocked channels turns on");
  auto* turnOnCaptions = new QVBoxLayout();
  turnOnCaptions->addSpacing(36);
  turnOnCaptions->addWidget(lblOutput);
  turnOnCaptions->addStretch(1);
  turnOnCaptions->addWidget(lblInterlockChannels);
  turnOnCaptions->addWidget(cmbInterlockChannels);
  // The captions must be the first item of the row, as the channel columns are later appended to
  // this same layout and stand to the right of them. The recovery panel works the same way.
  ColumnsRow(pnlTurnOn)->addLayout(turnOnCaptions);
  StackPage(tsTurnOn, {lblStaggerMax, cbxStaggerMax, BtnStaggerMax, lblStaggerMin, cbxStaggerMin, BtnStaggerMin},
            chkSyncTurnOn, pnlTurnOn);

  // "&Recovery"
  lblStaggerLevelBy2 = Text(tsRecovery, "lblStaggerLevelBy2", "Stagger Level by", 8, 10, 100);
  cbxRecoveryStaggerLevel = Place(new QComboBox(tsRecovery), "cbxRecoveryStaggerLevel", 110, 6, 50, 22);
  btnStaggerRecoveryLevel =
      Button(tsRecovery, "btnStaggerRecoveryLevel", "Stagger", "Stagger Level", 164, 6);
  lblStaggerDelayBy = Text(tsRecovery, "lblStaggerDelayBy", "Stagger Delay by", 236, 10, 100);
  cbxRecoveryStaggerDelay = Place(new QComboBox(tsRecovery), "cbxRecoveryStaggerDelay", 338, 6, 60, 22);
  btnStaggerRecoveryDelay =
      Button(tsRecovery, "btnStaggerRecoveryDelay", "Stagger", "Stagger Delay", 402, 6);
  chkSyncRecovery = Place(new QCheckBox("Synchronise sliders", tsRecovery), "chkSyncRecovery", 510, 8, 160, 20);
  pnlRecovery = Place(new QWidget(tsRecovery), "pnlRecovery", 0, 34, PanelWidth, ColumnPanelHeight + 20);
  lblAutoLevelStore = Text(pnlRecovery, "lblAutoLevelStore", "Auto Level Store", 2, 14, 58, 30);
  auto* recoveryCaptions = new QVBoxLayout();
  recoveryCaptions->addWidget(lblAutoLevelStore);
  recoveryCaptions->addStretch(1);
  ColumnsRow(pnlRecovery)->addLayout(recoveryCaptions);
  StackPage(tsRecovery,
            {lblStaggerLevelBy2, cbxRecoveryStaggerLevel, btnStaggerRecoveryLevel, lblStaggerDelayBy,
             cbxRecoveryStaggerDelay, btnStaggerRecoveryDelay},
            chkSyncRecovery, pnlRecovery);

  // "&Hard Start"
  pnlDimmingCurve = Place(new QWidget(tsHardStart), "pnlDimmingCurve", 0, 4, PanelWidth, 60);
  pnlRestrikeSlider = Place(new QWidget(tsHardStart), "pnlRestrikeSlider", 10, 80, 400, 60);
  lblFullPowerDuration = Text(pnlRestrikeSlider, "lblFullPowerDuration", "Full power duration", 0, 0, 150);
  lblKickstartTime = Text(pnlRestrikeSlider, "lblKickstartTime", "", 300, 24, 60);
  tbKickstartTime = Place(new TTrackBarEx(pnlRestrikeSlider), "tbKickstartTime", 0, 18, 290, 30);
  // Positions are tenths of a second, so the bar runs from 0 to 4.1 seconds. The handler is
  // attached last, so setting the range and the first position does not run it.
  tbKickstartTime->SetMinValue(0);
  tbKickstartTime->SetMaxValue(41);
  tbKickstartTime->SetPosition(1);
  tbKickstartTime->SetFrequency(4);
  tbKickstartTime->OnChange = [this](QObject*) { tbKickstartTimeChange(); };
  // The channels' tick boxes in rows of four above the duration's caption,
  // its bar and the time it shows, each as large as its text.
  auto* curves = new QGridLayout(pnlDimmingCurve);
  curves->setContentsMargins(10, 0, 0, 0);
  curves->setHorizontalSpacing(12);
  // The tick boxes use columns 0 to 3; column 4 stays empty and takes the spare width, which keeps
  // the boxes together on the left.
  curves->setColumnStretch(HardStartColumns, 1);
  tbKickstartTime->setMinimumSize(290, 30);
  lblKickstartTime->setMinimumWidth(lblKickstartTime->fontMetrics().horizontalAdvance("4.1 s") + 4);
  auto* slider = new QGridLayout(pnlRestrikeSlider);
  slider->setContentsMargins(0, 0, 0, 0);
  slider->addWidget(lblFullPowerDuration, 0, 0, 1, 2);
  slider->addWidget(tbKickstartTime, 1, 0);
  slider->addWidget(lblKickstartTime, 1, 1);
  slider->setColumnStretch(2, 1);
  auto* hardStart = new QVBoxLayout(tsHardStart);
  hardStart->setContentsMargins(0, 4, 0, 0);
  hardStart->setSpacing(16);
  hardStart->addWidget(pnlDimmingCurve);
  hardStart->addWidget(pnlRestrikeSlider);
  hardStart->addStretch(1);

  // "Restrike &Delay"
  lblRestrikeExplanation1 = Text(tsRestrikeDelay, "lblRestrikeExplanation1",
                                 "The restrike delay is intended for use with Metal Halide and Sodium Vapour Lamps. "
                                 "When a lamp of this type is extinguished, either through loss of power or being "
                                 "turned off, then it cannot be turned on from between",
                                 8, 4, PanelWidth - 16, 48);
  lblRestrikeExplanation2 = Text(tsRestrikeDelay, "lblRestrikeExplanation2",
                                 "10 to 15 minutes typically. Consult with the Lamp Manufacturer for specific "
                                 "requirements of your lamp.",
                                 8, 52, PanelWidth - 16, 32);
  // The explanation as high as its wrapped text, the channels and delay below.
  auto* restrike = new QVBoxLayout(tsRestrikeDelay);
  restrike->setContentsMargins(8, 4, 8, 4);
  restrike->addWidget(lblRestrikeExplanation1);
  restrike->addWidget(lblRestrikeExplanation2);
  restrike->addStretch(1);

  connect(BtnStaggerMax, &QPushButton::clicked, this, [this] { BtnStaggerMaxClick(); });
  connect(BtnStaggerMin, &QPushButton::clicked, this, [this] { BtnStaggerMinClick(); });
  connect(btnStaggerRecoveryLevel, &QPushButton::clicked, this, [this] { btnStaggerRecoveryLevelClick(); });
  connect(btnStaggerRecoveryDelay, &QPushButton::clicked, this, [this] { btnStaggerRecoveryDelayClick(); });
}

void TfrmKelvoDimmer::BuildGlobalsForm() {
  // This form is made in the constructor because SetData uses it without a test for null.
  GlobalsForm = new TfrmKelvoOutputUnitGlobals(tsGlobal);
  TcdBase::InitialiseFormAsTab(GlobalsForm);
}

void TfrmKelvoDimmer::SetData(TKELVOUnit* AUnit) {
  // For a null unit or one of another class the two flags keep their former values, while the link
  // and the sub-forms still receive the change.
  auto* unit = dynamic_cast<TKelvoDimmerUnit*>(AUnit);
  if (unit) {
    FIsRelay = unit->IsRelay;
    FIsMarshallingBox = unit->IsMarshallingBox();
  }
  // The link comes first, because DimmerUnit reads the unit from it, as InitialiseGraphic does at
  // the end of this method.
  FUnitLink->SetFlashObject(AUnit);
  GlobalsForm->SetData(AUnit);
  if (DSIChannelStatus) DSIChannelStatus->SetData(AUnit);
  if (FDRChannelStatus) FDRChannelStatus->SetData(AUnit);
  if (FDRDUChannelStatus) FDRDUChannelStatus->SetData(AUnit);
  // Before init has run these lists are empty and the loops do nothing; the building methods give
  // each new form its unit themselves. On a later call the loops move the existing forms to the
  // new unit without rebuilding them.
  for (auto* f : TurnOnForms) f->SetData(unit);
  for (auto* f : GroupForms) f->SetData(unit);
  for (auto* f : RecoveryForms) f->SetData(unit);
  for (auto* f : LogicForms) f->SetData(unit);
  for (auto* f : LogicRecoveryForms) f->SetData(unit);
  for (auto* f : LogicGroupForms) f->SetData(unit);
  for (auto* f : CurveForms) f->SetData(unit);
  if (RestrikeDelayForm && FIsRelay) RestrikeDelayForm->SetData(unit);
  if (EmergencyLightingForm && FIsMarshallingBox) EmergencyLightingForm->SetData(unit);
  // The stored time is turned back into a slider position: 255 / 6.2195 rounds to 41, shown as 4.1
  // s.
  if (auto* universal = dynamic_cast<TFDRDUX*>(AUnit))
    ShowKickstartPosition(static_cast<int>(std::lround(universal->GetKickstartTime() / KickstartScale)));
  SetPageVisible(tsErrorReporting, false);
  TfSkerryBaseGUI::SetData(AUnit);
  InitialiseGraphic();
}

void TfrmKelvoDimmer::init() {
  TKelvoDimmerUnit* unit = DimmerUnit();
  // Without a unit the method returns before it sets the flag, so a later call can still build the
  // forms. Once built, they are not built again: the channel and logic group counts stay those of
  // the unit present at this first run.
  if (!unit || FInitialised) return;
  FInitialised = true;
  FChannelCount = unit->Channels->GetCount();
  FLogicGroupCount = unit->LogicGroups->GetCount();
  const int n = FChannelCount;

  lblOutput->setVisible(FIsRelay);
  pcMain->setTabText(pcMain->indexOf(tsTurnOn), FIsRelay ? "&Turn On" : "&Min/Max");
  // The skipped ninth channel is the last one here, so positions in the form lists still match the
  // channel indexes. FChannelCount keeps counting it, though, and the widths and stagger steps
  // below are worked out from that count.
  for (int i = 0; i < n; ++i) {
    // A marshalling box's ninth channel is its emergency lighting channel.
    if (i == 8 && FIsMarshallingBox) continue;
    BuildGroupForm(i);
    BuildTurnOnForm(i);
    BuildLogicForm(i);
    BuildRecoveryForm(i);
  }
  lblGroupRight->setVisible(n != 1);
  // Each channel takes 20 pixels: four channels with the columns starting at 30 need 30 + 80 + 5 =
  // 115. The panel never gets narrower than the "Channels" caption and its margin.
  pnlLogic->setFixedWidth(std::max(LogicColumnsLeft(pnlLogic) + 20 * n + 5, lblChannels->width() + 4));
  // Half of the columns' width plus an offset puts the caption near their middle, at 57 for four
  // channels and, with the 10 taken off, at 27 for two. The limits keep it from starting left of
  // the panel or running past its right edge.
  lblChannels->move(std::max(0, std::min(10 * n + 17 - (n <= 2 ? 10 : 0), pnlLogic->width() - lblChannels->width())),
                    lblChannels->y());
  for (int j = 0; j < FLogicGroupCount; ++j) {
    BuildLogicGroupForm(j);
    BuildLogicRecoveryForm(j);
  }
  if (FIsRelay)
    BuildRestrikeDelayForm();
  else
    SetPageVisible(tsRestrikeDelay, false);
  // The local toggle appears both on the globals page and on the status page, so for a marshalling
  // box it is hidden in both places.
  if (FIsMarshallingBox) {
    BuildEmergencyLightingGroupForm();
    GlobalsForm->chkLocalToggle->hide();
    if (TcdKelvoUnitStatus* status = StatusPage()) status->SetLocalToggleVisible(false);
  } else {
    SetPageVisible(tsEmergencyLighting, false);
  }
  if (unit->IsUniversalDimmer)
    for (int i = 0; i < n; ++i) BuildDimmingCurveForm(i);
  else
    SetPageVisible(tsHardStart, false);
  // At most one status panel is built, and the order decides which: a DSI unit gets the DSI panel
  // even if HasChannelCurrent or IsUniversalDimmer is set as well.
  if (unit->IsDSI)
    BuildDSIChannelsStatus();
  else if (unit->HasChannelCurrent)
    BuildFDRChannelsStatus();
  else if (unit->IsUniversalDimmer)
    BuildFDRDUChannelsStatus();
  PopulateInterlockChannelsCombo();
  PopulateStaggerCombo();
  EnableStaggerControls();
  if (FIsRelay) {
    lblMin->setText("And");
    lblMax->setText("Or");
    for (QLabel* l : {lblMin, lblMax}) l->adjustSize();
  }

  // The panel can be sized only now that every channel's row has its place. It reaches to the
  // lowest row or to the picture, whichever ends further down.
  int groupsBottom = 0;
  for (const auto* form : GroupForms) groupsBottom = std::max(groupsBottom, form->geometry().bottom() + 6);
  pnlNormal->setFixedHeight(std::max(groupsBottom, imgUnit->y() + imgUnit->height() + 6));
  SetAdvanced(Advanced);
  ApplyHintDuration();
}

void TfrmKelvoDimmer::ApplyHintDuration() {
  setToolTipDuration(HintDuration);
  // Only widgets that exist at this moment are reached, so init calls this after all sub-forms are
  // built. A form added later would need the duration set on it separately.
  for (QWidget* w : findChildren<QWidget*>()) w->setToolTipDuration(HintDuration);
}

// ---------------------------------------------------------------------------
// The sub-forms

void TfrmKelvoDimmer::BuildTurnOnForm(int Channel) {
  auto* form = new TfrmKelvoDimmerTurnOn(pnlTurnOn);
  form->Init(Channel, FIsRelay);
  pnlTurnOn->layout()->addWidget(form);
  form->OnMinChange = [this](QObject* Sender) { OnTurnOnMinChange(Sender); };
  form->OnMaxChange = [this](QObject* Sender) { OnTurnOnMaxChange(Sender); };
  form->SetData(DimmerUnit());
  form->show();
  TurnOnForms.push_back(form);
}

void TfrmKelvoDimmer::BuildGroupForm(int Channel) {
  auto* form = new TfrmKelvoDimmerGroups(pnlGroups);
  form->Init(Channel);
  const int comboHeight = form->sizeHint().height();
  const int width = form->sizeHint().width();
  // The picture between the two columns and the right column right of it,
  // however wide the font makes a channel's row.
  imgUnit->move(std::max(imgUnit->x(), 5 + width + 6), imgUnit->y());
  const int rightLeft = std::max(DialogWidth - width - 2, imgUnit->geometry().right() + 7);
  if (rightLeft > DialogWidth - width - 2) {
    lblGroupRight->move(rightLeft + lblGroupLeft->x() - 5, lblGroupRight->y());
    pnlNormal->setMinimumWidth(std::max(pnlNormal->minimumWidth(), rightLeft + width + 2));
  }
  // Even channels go left and odd ones right, two to a row: channel index 3 stands in the right
  // column of the second row.
  const int left = Channel % 2 == 0 ? 5 : rightLeft;
  form->setGeometry(left, (Channel / 2) * (comboHeight + 4) + 21, width, comboHeight + 4);
  // The Tab key then follows the channels' order, across each row and on to the next.
  if (!GroupForms.empty()) setTabOrder(GroupForms.back(), form);
  form->SetData(DimmerUnit());
  form->show();
  GroupForms.push_back(form);
}

void TfrmKelvoDimmer::BuildRecoveryForm(int Channel) {
  TKelvoDimmerUnit* unit = DimmerUnit();
  auto* form = new TfrmKelvoDimmerRecovery(pnlRecovery);
  // These conditions also decide in EnableStaggerControls whether the delay's stagger controls are
  // hidden. The two lists must be changed together, or the page would offer staggering that
  // doesn't match its columns.
  form->Init(Channel, unit->NoRecoveryDelay || unit->IsMarshallingBox() || unit->IsDSI || unit->IsUniversalDimmer ||
                          unit->IsAnalogueOutput);
  pnlRecovery->layout()->addWidget(form);
  form->OnLevelChange = [this](QObject* Sender) { OnRecoveryLevelChange(Sender); };
  form->OnDelayChange = [this](QObject* Sender) { OnRecoveryDelayChange(Sender); };
  form->OnLevelStoreEnableChange = [this](QObject* Sender) { OnLevelStoreEnableChange(Sender); };
  form->SetData(unit);
  form->show();
  RecoveryForms.push_back(form);
}

void TfrmKelvoDimmer::BuildLogicForm(int Channel) {
  auto* form = new TfrmKelvoDimmerLogic(pnlLogic);
  form->Init(Channel);
  // The column starts 20 pixels above the first row of ticks and reaches to the panel's bottom.
  // With a left edge of 30, channel index 3 stands at x = 90.
  form->setGeometry(LogicColumnsLeft(pnlLogic) + 20 * Channel, LogicRowsTop - 20, 20,
                    pnlLogic->height() - LogicRowsTop + 20);
  form->OnLogicControlsChange = [this](int Index) { OnLogicControlsChange(Index); };
  // The column joins the list before it gets its unit, so a change it reports while loading
  // already finds it there; OnLogicControlsChange looks columns up in this list by their Tag.
  LogicForms.push_back(form);
  form->SetData(DimmerUnit());
  form->show();
}

void TfrmKelvoDimmer::BuildLogicGroupForm(int Group) {
  auto* form = new TfrmKelvoDimmerLogicGroups(pnlLogicGroups);
  form->Init(Group);
  form->setFixedHeight(DimmerLogicRowHeight);
  // Rows 0 and 1 hold the titles and the headings, hence the 2. The cast is unchecked and relies
  // on BuildLayout giving this page a grid layout.
  static_cast<QGridLayout*>(tsLogic->layout())->addWidget(form, 2 + Group, 1);
  connect(form->GroupComboBox, &TFlashComboBox::Changed, this, [this] { OnGroupComboBoxChange(); });
  LogicGroupForms.push_back(form);
  form->SetData(DimmerUnit());
  form->show();
}

void TfrmKelvoDimmer::BuildLogicRecoveryForm(int Group) {
  auto* form = new TfrmKelvoDimmerLogicRecovery(pnlLogicRecoveryControls);
  form->Init(Group);
  form->setFixedHeight(DimmerLogicRowHeight);
  // The same grid row as the group's own form, and both have the same fixed height, so a group and
  // its recovery settings stay on one line.
  static_cast<QGridLayout*>(tsLogic->layout())->addWidget(form, 2 + Group, 2);
  form->SetData(DimmerUnit());
  form->show();
  LogicRecoveryForms.push_back(form);
}

void TfrmKelvoDimmer::BuildRestrikeDelayForm() {
  if (RestrikeDelayForm) return;
  RestrikeDelayForm = new TfrmKelvoDimmerRestrikeDelay(tsRestrikeDelay);
  RestrikeDelayForm->Init(FChannelCount, FIsMarshallingBox);
  // Index 2 lies behind the two explanation labels and before the stretch that BuildLayout added
  // last. Another item placed ahead of them would shift this index.
  static_cast<QVBoxLayout*>(tsRestrikeDelay->layout())->insertWidget(2, RestrikeDelayForm);
  RestrikeDelayForm->SetData(DimmerUnit());
  RestrikeDelayForm->show();
}

void TfrmKelvoDimmer::BuildEmergencyLightingGroupForm() {
  if (EmergencyLightingForm) return;
  EmergencyLightingForm = new TfrmKelvoEmergencyLightingGroup(tsEmergencyLighting);
  auto* page = new QVBoxLayout(tsEmergencyLighting);
  page->setContentsMargins(8, 8, 8, 8);
  // The stretches to the right and below keep the form at its own size in the upper left corner.
  auto* row = new QHBoxLayout();
  row->addWidget(EmergencyLightingForm);
  row->addStretch(1);
  page->addLayout(row);
  page->addStretch(1);
  EmergencyLightingForm->SetData(DimmerUnit());
  EmergencyLightingForm->show();
}

void TfrmKelvoDimmer::BuildDimmingCurveForm(int Channel) {
  auto* form = new TfrmKelvoDimmerCurve(pnlDimmingCurve);
  form->Init(Channel);
  // Four channels to a row: channel index 5 goes to row 1, column 1.
  static_cast<QGridLayout*>(pnlDimmingCurve->layout())
      ->addWidget(form, Channel / HardStartColumns, Channel % HardStartColumns);
  form->SetData(DimmerUnit());
  form->show();
  CurveForms.push_back(form);
}

// ---------------------------------------------------------------------------
// The status panels

QWidget* TfrmKelvoDimmer::StatusPanelParent() {
  TcdKelvoUnitStatus* status = StatusPage();
  // Null means there is no status page of the expected class, and the callers then build no panel.
  // Otherwise the call has a side effect: it switches on the page's advanced parameters, whose
  // panel becomes the parent.
  if (!status) return nullptr;
  status->SetAdvancedParametersEnabled(true);
  return status->GetAdvancedParametersPanel();
}

void TfrmKelvoDimmer::ShowStatusPanel(QWidget* Panel, std::function<void()> Update) {
  if (TcdKelvoUnitStatus* status = StatusPage())
    status->SetOnUpdateStatus([Update = std::move(Update)](TKELVOUnit*) { Update(); });
  // The panel takes its parent's size as it is at this moment; it is not put into a layout here.
  if (QWidget* parent = Panel->parentWidget()) Panel->setGeometry(0, 0, parent->width(), parent->height());
  Panel->show();
}

void TfrmKelvoDimmer::BuildDSIChannelsStatus() {
  QWidget* parent = StatusPanelParent();
  if (!parent || DSIChannelStatus) return;
  DSIChannelStatus = new TfrmDSIChannelStatus(parent);
  DSIChannelStatus->SetData(Unit);
  // The update handler is kept by the status page, while the destructor deletes the panel first.
  // The handler therefore holds a guarded pointer, which turns null with the panel, so a late
  // update does nothing.
  QPointer<TfrmDSIChannelStatus> panel = DSIChannelStatus;
  ShowStatusPanel(panel, [panel] {
    if (panel) panel->UpdateStatus();
  });
}

void TfrmKelvoDimmer::BuildFDRChannelsStatus() {
  QWidget* parent = StatusPanelParent();
  if (!parent || FDRChannelStatus) return;
  FDRChannelStatus = new TfrmFDRChannelStatus(parent);
  FDRChannelStatus->SetData(Unit);
  // Guarded for the same reason as in BuildDSIChannelsStatus.
  QPointer<TfrmFDRChannelStatus> panel = FDRChannelStatus;
  ShowStatusPanel(panel, [panel] {
    if (panel) panel->UpdateStatus();
  });
}

void TfrmKelvoDimmer::BuildFDRDUChannelsStatus() {
  QWidget* parent = StatusPanelParent();
  if (!parent || FDRDUChannelStatus) return;
  FDRDUChannelStatus = new TfrmFDRDUChannelStatus(parent);
  FDRDUChannelStatus->SetData(Unit);
  QPointer<TfrmFDRDUChannelStatus> panel = FDRDUChannelStatus;
  ShowStatusPanel(panel, [panel] {
    if (panel) panel->UpdateStatus();
  });
}

// ---------------------------------------------------------------------------
// Interlock and staggering

bool TfrmKelvoDimmer::HasInterlock() const { return FIsRelay && FChannelCount != 8 && FChannelCount != 9; }

void TfrmKelvoDimmer::PopulateInterlockChannelsCombo() {
  const bool shown = FIsRelay && !FIsMarshallingBox && HasInterlock();
  lblInterlockChannels->setVisible(shown);
  cmbInterlockChannels->setVisible(shown);
  if (!shown) return;
  cmbInterlockChannels->clear();
  // One channel alone cannot be interlocked, so the list leaves out 1: four channels offer 0, 2, 3
  // and 4. It ends at 8 for units with more channels.
  QStringList items{"0"};
  for (int c = 2; c <= std::min(FChannelCount, 8); ++c) items << QString::number(c);
  cmbInterlockChannels->addItems(items);
  // The item's number is the highest interlocked channel's index.
  TFlashStringController* controller = cmbInterlockChannels->GetFlashController();
  // The controller is kept inactive while its link, expression and update mode are set, so it
  // doesn't work with a half-made binding. Loaded comes last, once all of them are in place.
  controller->SetActive(false);
  controller->SetRootLink(FUnitLink);
  controller->SetExpression("InterLockingChannel");
  controller->SetNilRepresentation("0");
  controller->UpdateMode = umChange;
  cmbInterlockChannels->Loaded();
}

void TfrmKelvoDimmer::PopulateStaggerCombo() {
  // This is the largest step that keeps the last channel within 100: 25 for four channels, 16 for
  // six, as 6 * 16 = 96. Without channels the lists stay empty with index -1, which the click
  // handlers take as nothing to do.
  const int steps = FChannelCount > 0 ? 100 / FChannelCount : 0;
  for (QComboBox* combo : {cbxStaggerMin, cbxStaggerMax, cbxRecoveryStaggerLevel}) {
    combo->clear();
    for (int j = 1; j <= steps; ++j) combo->addItem(QString::number(j));
    combo->setCurrentIndex(steps > 0 ? 0 : -1);
  }
  cbxRecoveryStaggerDelay->clear();
  // The delays use the same steps, scaled from 0 to 100 up to 0 to 255, so step 10 reads "26s".
  // The click handler works from the chosen index and not from this text.
  for (int j = 1; j <= steps; ++j) cbxRecoveryStaggerDelay->addItem(QString::number(ScaledRounded(j)) + "s");
  cbxRecoveryStaggerDelay->setCurrentIndex(steps > 0 ? 0 : -1);
}

void TfrmKelvoDimmer::EnableStaggerControls() {
  const bool several = FChannelCount > 1;
  for (QWidget* w : std::initializer_list<QWidget*>{cbxStaggerMax, BtnStaggerMax, lblStaggerMax, cbxStaggerMin,
                                                    BtnStaggerMin, lblStaggerMin, chkSyncTurnOn,
                                                    cbxRecoveryStaggerLevel, btnStaggerRecoveryLevel,
                                                    lblStaggerLevelBy2, cbxRecoveryStaggerDelay,
                                                    btnStaggerRecoveryDelay, lblStaggerDelayBy, chkSyncRecovery})
    w->setEnabled(several);
  // A relay has just one turn-on threshold, which is set through the controls for the maximum;
  // those for the minimum are hidden.
  if (FIsRelay) {
    lblStaggerMax->setText("Stagger Level by");
    lblStaggerMin->hide();
    cbxStaggerMin->hide();
    BtnStaggerMin->hide();
  }
  TKelvoDimmerUnit* unit = DimmerUnit();
  if (unit && (unit->NoRecoveryDelay || unit->IsMarshallingBox() || unit->IsDSI || unit->IsUniversalDimmer ||
               unit->IsAnalogueOutput)) {
    lblStaggerDelayBy->hide();
    cbxRecoveryStaggerDelay->hide();
    btnStaggerRecoveryDelay->hide();
  }
}

void TfrmKelvoDimmer::BtnStaggerMaxClick() {
  // Synchronising is switched off first, as otherwise each value set below would be copied to all
  // the other columns and undo the stagger.
  chkSyncTurnOn->setChecked(false);
  const int k = cbxStaggerMax->currentIndex();
  if (k < 0 || TurnOnForms.empty()) return;
  const int count = static_cast<int>(TurnOnForms.size());
  // With a step of 5 and four channels a relay gets 5, 10, 15 and 20, counted up from the first
  // channel. A dimmer gets 85, 90, 95 and 100, counted down from full level at the last one.
  for (int i = 0; i < count; ++i)
    TurnOnForms[i]->SetMax(FIsRelay ? (k + 1) * (i + 1) : 100 - (count - i - 1) * (k + 1));
  // The largest step may fall short of 100 for a relay, as with six channels, where 6 * 16 = 96;
  // the last channel is then raised to 100.
  if (k == cbxStaggerMax->count() - 1) TurnOnForms.back()->SetMax(100);
}

void TfrmKelvoDimmer::BtnStaggerMinClick() {
  chkSyncTurnOn->setChecked(false);
  const int k = cbxStaggerMin->currentIndex();
  if (k < 0 || TurnOnForms.empty()) return;
  for (size_t i = 0; i < TurnOnForms.size(); ++i) TurnOnForms[i]->SetMin((k + 1) * static_cast<int>(i + 1));
  // With the largest step the last channel's minimum could reach 100, as 4 * 25 does, so it is set
  // just below that channel's own maximum instead.
  if (k == cbxStaggerMin->count() - 1) TurnOnForms.back()->SetMin(TurnOnForms.back()->getMax() - 1);
}

void TfrmKelvoDimmer::btnStaggerRecoveryLevelClick() {
  chkSyncRecovery->setChecked(false);
  const int k = cbxRecoveryStaggerLevel->currentIndex();
  if (k < 0 || RecoveryForms.empty()) return;
  // A column whose level cannot be changed is passed over but still counts as a step: with a step
  // of 10 and the second column locked, the third still gets 30.
  for (size_t i = 0; i < RecoveryForms.size(); ++i)
    if (RecoveryForms[i]->GetCanChangeLevel()) RecoveryForms[i]->SetLevelValue((k + 1) * static_cast<int>(i + 1));
  if (k == cbxRecoveryStaggerLevel->count() - 1) RecoveryForms.back()->SetLevelValue(100);
}

void TfrmKelvoDimmer::btnStaggerRecoveryDelayClick() {
  chkSyncRecovery->setChecked(false);
  const int k = cbxRecoveryStaggerDelay->currentIndex();
  if (k < 0 || RecoveryForms.empty()) return;
  for (size_t i = 0; i < RecoveryForms.size(); ++i)
    RecoveryForms[i]->SetDelayValue(ScaledRounded((k + 1) * static_cast<int>(i + 1) + 1));
  if (k == cbxRecoveryStaggerDelay->count() - 1) RecoveryForms.back()->SetDelayValue(255);
}

void TfrmKelvoDimmer::OnTurnOnMinChange(QObject* Sender) {
  auto* source = dynamic_cast<TfrmKelvoDimmerTurnOn*>(Sender);
  // Nothing is copied unless the sliders are synchronised. The column that reported the change is
  // left out, as it already has the value.
  if (!source || !chkSyncTurnOn->isChecked()) return;
  for (auto* form : TurnOnForms)
    if (form != source) form->SetMin(source->getMin());
}

void TfrmKelvoDimmer::OnTurnOnMaxChange(QObject* Sender) {
  auto* source = dynamic_cast<TfrmKelvoDimmerTurnOn*>(Sender);
  if (!source || !chkSyncTurnOn->isChecked()) return;
  for (auto* form : TurnOnForms)
    if (form != source) form->SetMax(source->getMax());
}

void TfrmKelvoDimmer::OnRecoveryLevelChange(QObject* Sender) {
  auto* source = dynamic_cast<TfrmKelvoDimmerRecovery*>(Sender);
  if (!source || !chkSyncRecovery->isChecked()) return;
  // A column that does not allow its level to be changed keeps it, even while the sliders are
  // synchronised.
  for (auto* form : RecoveryForms)
    if (form != source && form->GetCanChangeLevel()) form->SetLevelValue(source->tbRecoveryLevel->GetPosition());
}

void TfrmKelvoDimmer::OnRecoveryDelayChange(QObject* Sender) {
  auto* source = dynamic_cast<TfrmKelvoDimmerRecovery*>(Sender);
  if (!source || !chkSyncRecovery->isChecked()) return;
  for (auto* form : RecoveryForms)
    if (form != source && form->GetCanChangeDelay()) form->SetDelayValue(source->tbRecoveryDelay->GetPosition());
}

// ---------------------------------------------------------------------------
// Logic

void TfrmKelvoDimmer::OnLogicControlsChange(int Channel) {
  // The choice between AND and OR only matters for a channel tied to at least one logic group, so
  // it is disabled while none of the channel's four ticks is set.
  for (TfrmKelvoDimmerLogic* column : LogicForms) {
    if (column->Tag != Channel) continue;
    bool any = false;
    for (int g = 1; g <= 4; ++g) any = any || column->Association(g)->isChecked();
    column->rgLogic->setEnabled(any);
  }
  // The rows must be enabled before the hints are made, because GenerateHint gives a group's box a
  // hint only while that box is enabled.
  EnableLogicGroups();
  for (int g = 1; g <= 4; ++g) GenerateHint(Channel, g);
}

void TfrmKelvoDimmer::EnableLogicGroups() {
  for (TfrmKelvoDimmerLogicGroups* row : LogicGroupForms) {
    bool used = false;
    // Rows count from 0 and associations from 1, so the row with Tag 2 is looked up as association
    // 3. One ticked channel is enough to keep the row enabled.
    for (TfrmKelvoDimmerLogic* column : LogicForms) used = used || column->Association(row->Tag + 1)->isChecked();
    row->setEnabled(used);
    row->UpdateActions();
  }
}

void TfrmKelvoDimmer::GenerateHint(int Channel, int Group) {
  for (TfrmKelvoDimmerLogic* column : LogicForms)
    if (column->Tag == Channel)
      ComponentHint(column->rgLogic, column->rgLogic->GetItemIndex() == 1 ? "Logical OR" : "Logical AND");
  // The caller asks for groups 1 to 4 whatever the unit has. For a group without a row only the
  // channel's AND/OR hint above is renewed.
  if (Group < 1 || Group > static_cast<int>(LogicGroupForms.size())) return;
  TfrmKelvoDimmerLogicGroups* row = LogicGroupForms[Group - 1];
  TKelvoDimmerUnit* unit = DimmerUnit();
  TLogicGroup* logic = unit && Group <= unit->LogicGroups->GetCount() ? unit->LogicGroups->GetItem(Group - 1) : nullptr;
  TKelvoGroup* chosen = logic ? logic->GetGroup() : nullptr;
  const std::string text = chosen ? chosen->TagName->GetAsString() : std::string();
  // A disabled box, no chosen group or the "<Unused>" entry gives an empty hint, which replaces
  // the text of an earlier choice.
  const bool named = row->GroupComboBox->isEnabled() && chosen && text != "<Unused>";
  ComponentHint(row->GroupComboBox, named ? "Group \"" + text + "\" is used for logic" : std::string());
}

void TfrmKelvoDimmer::OnGroupComboBoxChange() {
  for (TfrmKelvoDimmerLogic* column : LogicForms) OnLogicControlsChange(column->Tag);
}

// ---------------------------------------------------------------------------
// Hard start and the picture

void TfrmKelvoDimmer::ShowKickstartPosition(int Position) {
  // While the flag is set the handler renews the texts but does not write to the unit. Writing
  // back would alter the stored value by rounding: 60 is shown at position 10, which would be
  // stored as 62. The direct call renews the texts even if the position stays the same.
  FShowingKickstart = true;
  tbKickstartTime->SetPosition(Position);
  tbKickstartTimeChange();
  FShowingKickstart = false;
}

void TfrmKelvoDimmer::tbKickstartTimeChange() {
  const int position = tbKickstartTime->GetPosition();
  lblKickstartTime->setText(QString::fromStdString(Seconds("%g s", position)));
  ComponentHint(tbKickstartTime,
                "Apply full power to the selected channels for " + Seconds("%g seconds", position));
  if (FShowingKickstart) return;
  // Only a move that did not come from ShowKickstartPosition gets this far. Position 10 is stored
  // as 62 and the highest, 41, as 255.
  if (auto* universal = dynamic_cast<TFDRDUX*>(DimmerUnit()))
    universal->SetKickstartTime(static_cast<int32_t>(std::lround(KickstartScale * position)));
}

void TfrmKelvoDimmer::InitialiseGraphic() {
  // The picture is chosen by the unit's type; without a dimmer unit the former one stays.
  if (TKelvoDimmerUnit* unit = DimmerUnit()) SetImage(imgUnit, "UnitFaces", unit->GetUnitType());
}
