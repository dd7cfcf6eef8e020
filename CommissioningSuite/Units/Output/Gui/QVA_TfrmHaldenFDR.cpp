/*
 * Edits a Halden dimmer unit on tabs for channels, DMX, control failure, scenes, logic and global
 * settings. Init gives the numbers of channels, scenes and logic groups, and SetData then hands
 * over the unit, which HaldenDimmerLink keeps for all the pages. Apart from the global page, the
 * contents of these tabs are built by ShowPage when a tab is opened and deleted by FreePage when
 * it is left. Most controls write through their links; the level and voltage choosers are
 * converted and stored by the channel row itself, and fade times can be copied across all
 * channels.
 */
#include "QVA_TfrmHaldenFDR.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolButton>
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "QVA_Exception.h"
#include "QVA_HaldenRowCells.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_MicroButtons.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoNetwork.h"
#include "QVA_THaldenUnit.h"
#include "QVA_TfrmHaldenLogic.h"
#include "QVA_TfrmKelvoOutputUnitGlobals.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_Named.h"

namespace {

// Room right of a group chooser for its micro buttons.
constexpr int MicroButtonsRoom = 30;
constexpr int LineVoltage = 255;
constexpr int LowestVoltage = 50;
constexpr int HighestVoltage = 220;
// The list holds 50 to 220 as items 0 to 170, so LINE, added after them, is item 171.
constexpr int LineVoltageItem = HighestVoltage - LowestVoltage + 1;
const char* const UnusedTagName = "<Unused>";
// These object names are also how ChangeDMXCombos tells which of the two fade times was changed.
const char* const DMXToKelvoFade = "cmbDMXKelvoSwitchOverFadeTime";
const char* const KelvoToDMXFade = "cmbKelvoDMXSwitchOverFadeTime";

QLabel* Text(QWidget* Parent, const char* Name, const char* Caption) {
  return Named(new QLabel(Caption, Parent), Name);
}

// The width of a caption in the widget's font, with a little room.
int TextWidth(const QWidget* Widget, const char* Caption) {
  return Widget->fontMetrics().horizontalAdvance(QString(Caption)) + 8;
}

// The width a chooser needs to show the longest of the given items.
int ChooserWidth(const QWidget* Widget, std::initializer_list<const char*> Items) {
  // Measures with a chooser that is never shown, so the arrow and frame of the current style are
  // counted along with the text.
  QComboBox probe;
  probe.setFont(Widget->font());
  for (const char* item : Items) probe.addItem(item);
  return probe.sizeHint().width();
}

int TickWidth(const QWidget* Widget) {
  QCheckBox probe;
  probe.setFont(Widget->font());
  return probe.sizeHint().width() + 4;
}

// A page's column: its heading and its width, from the font, shared by the
// rows and the headings above them.
struct TColumn {
  const char* Name;
  const char* Heading;
  int Width;
};

using namespace HaldenRowCells;

// The headings over a page's rows, each as wide as its column.
void AddHeadings(QWidget* Panel, const std::vector<TColumn>& Columns) {
  // Spacing and widths are the ones the rows use for their cells, which keeps each heading above
  // its column.
  auto* headings = new QHBoxLayout();
  headings->setContentsMargins(2, 0, 2, 0);
  headings->setSpacing(CellSpacing);
  for (const TColumn& c : Columns) {
    auto* heading = Text(Panel, c.Name, c.Heading);
    heading->setFixedWidth(c.Width);
    headings->addWidget(heading);
  }
  headings->addStretch(1);
  // Needs a box layout on the panel, which LayOutRowsPanel makes just before it calls this.
  static_cast<QBoxLayout*>(Panel->layout())->addLayout(headings);
}

// The rows' panel: its headings, then the rows one under another.
void LayOutRowsPanel(QWidget* Panel, const std::vector<TColumn>& Columns) {
  auto* rows = new QVBoxLayout(Panel);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  AddHeadings(Panel, Columns);
}

// Sized for a two-digit channel number, and at least 70 wide.
int ChannelWidth(const QWidget* W) { return std::max(70, TextWidth(W, "Channel 12")); }

// The row's constructor takes these columns by index, so a change of order here must be made there
// too. The group column is at least 150 plus one spacing plus the buttons' room; the row takes the
// last two off again, which leaves the chooser at least 150.
std::vector<TColumn> ChannelsColumns(const QWidget* W) {
  return {{"lblChannelsChannel", "", ChannelWidth(W)},
          {"lblKelvoGroup", "Kelvo Group", std::max(150 + CellSpacing + MicroButtonsRoom, TextWidth(W, "Kelvo Group"))},
          {"lblCurve", "Curve", std::max(80, TextWidth(W, "Curve"))},
          {"lblMinLevel", "Min (%)", std::max(ChooserWidth(W, {"100"}), TextWidth(W, "Min (%)"))},
          {"lblMaxLevel", "Max (%)", std::max(ChooserWidth(W, {"100"}), TextWidth(W, "Max (%)"))},
          {"lblKelvoLock", "Kelvo Lock", std::max(TickWidth(W), TextWidth(W, "Kelvo Lock"))},
          {"lblMaxVoltage", "Max Voltage", std::max(ChooserWidth(W, {"LINE", "220"}), TextWidth(W, "Max Voltage"))}};
}

// Columns 2 and 3 are the two choices of a single radio group, which the row stretches across
// both.
std::vector<TColumn> DMXColumns(const QWidget* W) {
  return {{"lblDMXChannel", "", ChannelWidth(W)},
          {"lblDMX", "DMX", std::max(ChooserWidth(W, {"<Unused>"}), TextWidth(W, "DMX"))},
          {"lblTakeKelvoLevel", "Take Kelvo Level", TextWidth(W, "Take Kelvo Level")},
          {"lblUpdateKelvoLevel", "Update Kelvo Level", TextWidth(W, "Update Kelvo Level")},
          {"lblKelvoToDMXFade", "Kelvo To DMX Fade", std::max(110, TextWidth(W, "Kelvo To DMX Fade"))},
          {"lblDMXToKelvoFade", "DMX To Kelvo Fade", std::max(110, TextWidth(W, "DMX To Kelvo Fade"))}};
}

std::vector<TColumn> ControlFailColumns(const QWidget* W) {
  return {{"lblControlFailChannel", "", ChannelWidth(W)},
          {"lblControlFailureLevel", "Control Failure Level",
           std::max(ChooserWidth(W, {"100"}), TextWidth(W, "Control Failure Level"))},
          {"lblInclude", "Include", std::max(TickWidth(W), TextWidth(W, "Include"))}};
}

// A page's top line: each caption and its control, left to right.
QHBoxLayout* TopLine(QWidget* Page, std::initializer_list<QWidget*> Widgets) {
  // Makes the page's own layout as well as the line, so it must run before AddPanel, which expects
  // that layout to exist. The line ends in a stretch, and later additions have to go in before it.
  auto* line = new QHBoxLayout();
  line->setSpacing(6);
  for (QWidget* w : Widgets) line->addWidget(w);
  line->addStretch(1);
  auto* page = new QVBoxLayout(Page);
  page->setContentsMargins(4, 4, 4, 4);
  page->addLayout(line);
  return line;
}

// The rows' panel under the page's top line, the page's foot left empty.
void AddPanel(QWidget* Page, QWidget* Panel) {
  auto* page = static_cast<QBoxLayout*>(Page->layout());
  page->addWidget(Panel, 0, Qt::AlignLeft);
  page->addStretch(1);
}

void PrepareEnumCombo(TFlashComboBox* Combo, TFlashLink* Link, const std::string& Name) {
  // The list of choices and the chosen value come from the same object: for RampRateOn, the items
  // from RampRateOn->EnumValues and the value from RampRateOn.
  PrepareFlashComboBox(Combo, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange, fssNone);
}

// The rows of a page lie one under another below its column headers.
template <class TRow>
TRow* AddRow(QWidget* Panel, std::vector<TRow*>& Rows, int Index) {
  auto* row = new TRow(Panel);
  Panel->layout()->addWidget(row);
  row->Init(Index);
  row->show();
  Rows.push_back(row);
  return row;
}

// Last first, as they were made.
template <class TRow>
void FreeRows(std::vector<TRow*>& Rows) {
  for (auto it = Rows.rbegin(); it != Rows.rend(); ++it) delete *it;
  // The pointers are dangling once the rows are deleted, and loops such as the one in
  // RefreshControlFailRows go through this list.
  Rows.clear();
}

// A missing group and the one named <Unused> both count as no group. The test goes by name, so
// renaming a group can change the answer.
bool IsRealGroup(TKelvoGroup* Group) { return Group && Group->TagName->GetAsString() != UnusedTagName; }

}  // namespace

// ---------------------------------------------------------------------------
// Channels page row

TfrmHaldenFDRChannel::TfrmHaldenFDRChannel(QWidget* Parent) : TfrmHaldenRow(Parent, "Channels") {
  setObjectName("frmHaldenFDRChannel");
  FApplicationLink = new TFlashExpressionLink(&Links);
  // The group chooser takes its list from the application of whatever unit ObjectLink holds, so
  // the expression is rooted there and a new unit brings its own groups.
  FApplicationLink->GetFlashController()->SetRootLink(ObjectLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  lblChannel = Named(new QLabel(this), "lblChannel");
  cmbGroup = Named(new TFlashComboBox(this), "cmbGroup");
  cmbChannelDimmerCurve = Named(new TFlashComboBox(this), "cmbChannelDimmerCurve");
  cmbMinLevel = Named(new QComboBox(this), "cmbMinLevel");
  cmbMaxLevel = Named(new QComboBox(this), "cmbMaxLevel");
  chkKelvoLock = Named(new TFlashCheckBox(this), "chkKelvoLock");
  cmbMaxVoltage = Named(new QComboBox(this), "cmbMaxVoltage");
  // The group's micro buttons stand right of its chooser, in its column.
  const std::vector<TColumn> columns = ChannelsColumns(this);
  QHBoxLayout* cells = CellsLayout(this);
  AddCell(cells, lblChannel, columns[0].Width);
  // The chooser leaves the right end of its column free for the micro buttons.
  AddCell(cells, cmbGroup, columns[1].Width - MicroButtonsRoom - CellSpacing);
  cells->addSpacing(MicroButtonsRoom);
  AddCell(cells, cmbChannelDimmerCurve, columns[2].Width);
  AddCell(cells, cmbMinLevel, columns[3].Width);
  AddCell(cells, cmbMaxLevel, columns[4].Width);
  AddTickCell(cells, chkKelvoLock, columns[5].Width);
  AddCell(cells, cmbMaxVoltage, columns[6].Width);
  cells->addStretch(1);
  // MaxVoltageToComboItem and ComboItemToMaxVoltage work by position in this list, so it must stay
  // unbroken from 50 to 220 with LINE last.
  for (int v = LowestVoltage; v <= HighestVoltage; ++v) cmbMaxVoltage->addItem(QString::number(v));
  cmbMaxVoltage->addItem("LINE");
  // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
  // RefreshCombos can set the three choosers without writing back to the channel.
  connect(cmbMinLevel, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbMinLevelChange(); }); });
  connect(cmbMaxLevel, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbMaxLevelChange(); }); });
  connect(cmbMaxVoltage, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbMaxVoltageChange(); }); });
  ItemLink->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) { RefreshCombos(); };
}

// The buttons' callback reads this row's unit and channel, so they are deleted first, while the
// row is still whole.
TfrmHaldenFDRChannel::~TfrmHaldenFDRChannel() { delete GroupButtons.data(); }

void TfrmHaldenFDRChannel::Init(int Index) {
  TfrmHaldenRow::Init(Index);
  lblChannel->setText(QString("Channel %1").arg(Index + 1));
  // Both lists are empty at first, so the minimum gets 0 to 100 with 0 chosen, and the maximum
  // then gets 0 to 100 with 100 chosen.
  PopulateMinLevelCombo();
  PopulateMaxLevelCombo();
}

void TfrmHaldenFDRChannel::BindControls() {
  PrepareFlashComboBox(cmbGroup, FApplicationLink, "Groups", ItemLink, "Group", false, umChange, "<unassigned>",
                       false, umChange, fssAscending);
  PrepareEnumCombo(cmbChannelDimmerCurve, ItemLink, "ChannelDimmerCurve");
  PrepareFlashCheckbox(chkKelvoLock, ItemLink, "KelvoDisable", "", false, umChange);
  GroupButtons = new TcdGroupComboMicroButtons(cmbGroup, false);
  // Groups are added to the primary application unless it is the unused
  // one; only a real group is renamed.
  GroupButtons->OnIsButtonEnabled = [this](QObject*, int Number, bool& Enabled) {
    // Enabled is only ever cleared here. A button whose conditions are met, or one with another
    // number, keeps the state it was passed in with.
    auto* unit = dynamic_cast<THaldenUnit*>(GetObject());
    if (Number == 1) {
      TKELVOApplication* application = unit ? unit->GetApplicationObject() : nullptr;
      if (!application || application->GetAddressAsInteger() == 255) Enabled = false;
    } else if (Number == 2) {
      THaldenChannel* channel = GetChannel();
      if (!channel || !IsRealGroup(channel->GetGroup())) Enabled = false;
    }
  };
}

void TfrmHaldenFDRChannel::SetData(THaldenUnit* Unit) {
  // The unit is set first because RefreshCombos and the buttons' check both read it back through
  // GetObject. The level and voltage choosers have no link of their own and are filled by hand.
  SetObject(Unit);
  RefreshCombos();
  if (GroupButtons) GroupButtons->UpdateButtonsEnabled();
}

THaldenChannel* TfrmHaldenFDRChannel::GetChannel() const {
  auto* unit = dynamic_cast<THaldenUnit*>(GetObject());
  // Tag is the row's channel index, counted from 0. The form makes as many rows as Init was told,
  // so a unit with fewer channels gives null for the rows beyond them, and callers must test for
  // it.
  if (!unit || Tag >= unit->Channels->GetCount()) return nullptr;
  return unit->Channels->GetItem(Tag);
}

void TfrmHaldenFDRChannel::RefreshCombos() {
  THaldenChannel* channel = GetChannel();
  if (!channel) return;
  PopulateMinLevelCombo();
  PopulateMaxLevelCombo();
  cmbMinLevel->setCurrentIndex(GetComboItemNoByLevel(cmbMinLevel, channel->GetChannelMinLevel()));
  cmbMaxLevel->setCurrentIndex(GetComboItemNoByLevel(cmbMaxLevel, channel->GetChannelMaxLevel()));
  cmbMaxVoltage->setCurrentIndex(MaxVoltageToComboItem(channel->GetMaxChannelVoltage()));
}

int TfrmHaldenFDRChannel::GetComboItemNoByLevel(QComboBox* Combo, int Level) {
  // Searched by text because the maximum list does not start at 0: with a minimum of 20, the text
  // 80 is item 60. A percentage that is not in the list gives -1.
  return Combo->findText(QString::number(LevelToPercent(Level)));
}

int TfrmHaldenFDRChannel::GetLevelByComboItemNo(QComboBox* Combo) {
  // An empty list counts as 0 percent, and so does a list with nothing chosen, since toInt gives 0
  // for an empty text.
  const QString text = Combo->count() == 0 ? QString("0") : Combo->currentText();
  return PercentToLevel(text.toInt());
}

int TfrmHaldenFDRChannel::MaxVoltageToComboItem(int Voltage) {
  // Both 0 and 255 are shown as LINE. Other values are offset by the lowest voltage: 120 is item
  // 70.
  return Voltage == 0 || Voltage == LineVoltage ? LineVoltageItem : Voltage - LowestVoltage;
}

int TfrmHaldenFDRChannel::ComboItemToMaxVoltage(int Item) {
  // The reverse step: item 70 gives 120, while LINE or no choice gives 255. A stored 0 therefore
  // comes back as 255 once LINE is chosen again.
  return Item == -1 || Item == LineVoltageItem ? LineVoltage : Item + LowestVoltage;
}

// The maximum list runs from the chosen minimum to 100.
void TfrmHaldenFDRChannel::PopulateMaxLevelCombo() {
  // The text is remembered, not the index, because the index shifts when the list starts
  // elsewhere. With 20 and 80 chosen, the list becomes 20 to 100 and 80 is found again at item 60.
  // If the old value is gone, the last item, 100, is taken.
  const QString previous = cmbMaxLevel->currentIndex() >= 0 ? cmbMaxLevel->currentText() : QString("100");
  const int from = cmbMinLevel->currentIndex() >= 0 ? cmbMinLevel->currentText().toInt() : 0;
  // Clearing and refilling changes the current index several times; the blocker keeps these
  // passing states from being signalled.
  const QSignalBlocker block(cmbMaxLevel);
  cmbMaxLevel->clear();
  for (int p = from; p <= 100; ++p) cmbMaxLevel->addItem(QString::number(p));
  const int kept = cmbMaxLevel->findText(previous);
  cmbMaxLevel->setCurrentIndex(kept >= 0 ? kept : cmbMaxLevel->count() - 1);
}

// The minimum list runs from 0 to the chosen maximum.
void TfrmHaldenFDRChannel::PopulateMinLevelCombo() {
  const QString previous = cmbMinLevel->currentIndex() >= 0 ? cmbMinLevel->currentText() : QString("0");
  // With no maximum chosen yet, the list goes up to 100. The list starts at 0, so here the item
  // number and the percentage are the same.
  const int to = cmbMaxLevel->currentIndex() >= 0 ? cmbMaxLevel->currentText().toInt() : 100;
  const QSignalBlocker block(cmbMinLevel);
  cmbMinLevel->clear();
  for (int p = 0; p <= to; ++p) cmbMinLevel->addItem(QString::number(p));
  const int kept = cmbMinLevel->findText(previous);
  cmbMinLevel->setCurrentIndex(kept >= 0 ? kept : 0);
}

// The new minimum is stored first, then the maximum list is cut to start at it. After choosing 30,
// the maximum offers 30 to 100, so the user cannot pick a maximum below the minimum. The list is
// rebuilt even when the row has no channel.
void TfrmHaldenFDRChannel::cmbMinLevelChange() {
  if (THaldenChannel* channel = GetChannel()) channel->SetChannelMinLevel(GetLevelByComboItemNo(cmbMinLevel));
  PopulateMaxLevelCombo();
}

// The counterpart of cmbMinLevelChange: a maximum of 60 leaves 0 to 60 to choose from as the
// minimum.
void TfrmHaldenFDRChannel::cmbMaxLevelChange() {
  if (THaldenChannel* channel = GetChannel()) channel->SetChannelMaxLevel(GetLevelByComboItemNo(cmbMaxLevel));
  PopulateMinLevelCombo();
}

void TfrmHaldenFDRChannel::cmbMaxVoltageChange() {
  if (THaldenChannel* channel = GetChannel())
    channel->SetMaxChannelVoltage(ComboItemToMaxVoltage(cmbMaxVoltage->currentIndex()));
}

// ---------------------------------------------------------------------------
// DMX page row

TfrmHaldenFDRDMX::TfrmHaldenFDRDMX(QWidget* Parent) : TfrmHaldenRow(Parent, "Channels") {
  setObjectName("frmHaldenFDRDMX");
  lblChannel = Named(new QLabel(this), "lblChannel");
  cmbDMX = Named(new TFlashListComboBox(this), "cmbDMX");
  cmbDMX->setEditable(false);
  cmbDMX->addItem("<Unused>");
  // With <Unused> as item 0, the item number equals the DMX address, up to the 512 slots of a DMX
  // universe. Addresses are padded to three digits, so 7 reads 007.
  for (int a = 1; a <= 512; ++a) cmbDMX->addItem(QString::asprintf("%3.3d", a));
  rgSwitchOverAction = Named(new TFlashRadioGroup(this), "rgSwitchOverAction");
  rgSwitchOverAction->SetBorderStyle(bsNone);
  // The two choices have no captions of their own; the headings Take Kelvo Level and Update Kelvo
  // Level above them say what they are.
  rgSwitchOverAction->SetItems({"", ""});
  cmbKelvoDMXSwitchOverFadeTime = Named(new TFlashComboBox(this), KelvoToDMXFade);
  cmbDMXKelvoSwitchOverFadeTime = Named(new TFlashComboBox(this), DMXToKelvoFade);
  // The two choices side by side, each under its heading.
  const std::vector<TColumn> columns = DMXColumns(this);
  if (auto* choices = qobject_cast<QBoxLayout*>(rgSwitchOverAction->layout())) {
    choices->setDirection(QBoxLayout::LeftToRight);
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(CellSpacing);
  }
  // The first as wide as its column; the second takes what the group leaves.
  if (QRadioButton* first = rgSwitchOverAction->Button(0)) first->setFixedWidth(columns[2].Width);
  QHBoxLayout* cells = CellsLayout(this);
  AddCell(cells, lblChannel, columns[0].Width);
  AddCell(cells, cmbDMX, columns[1].Width);
  // One cell spans two columns and the spacing between them. With the first button fixed to its
  // column and the same spacing between the buttons, the second one starts under its own heading.
  AddCell(cells, rgSwitchOverAction, columns[2].Width + CellSpacing + columns[3].Width);
  AddCell(cells, cmbKelvoDMXSwitchOverFadeTime, columns[4].Width);
  AddCell(cells, cmbDMXKelvoSwitchOverFadeTime, columns[5].Width);
  cells->addStretch(1);
}

void TfrmHaldenFDRDMX::BindControls() {
  TFlashStringController* controller = cmbDMX->GetFlashController();
  // The controller is made inactive while its root and expression are changed, and Loaded follows
  // only when all its settings are in place.
  controller->SetActive(false);
  controller->SetRootLink(ItemLink);
  controller->SetExpression("DMXPatchInfo");
  controller->UpdateMode = umChange;
  cmbDMX->Loaded();
  PrepareFlashRadioGroupSimple(rgSwitchOverAction, ItemLink, "DMXKelvoSwitchOverAction", "", false, umChange);
  PrepareEnumCombo(cmbKelvoDMXSwitchOverFadeTime, ItemLink, "KelvoDMXSwitchOverFadeTime");
  PrepareEnumCombo(cmbDMXKelvoSwitchOverFadeTime, ItemLink, "DMXKelvoSwitchOverFadeTime");
}

void TfrmHaldenFDRDMX::SetData(THaldenUnit* Unit) {
  lblChannel->setText(QString("Channel %1").arg(Tag + 1));
  SetObject(Unit);
}

THaldenChannel* TfrmHaldenFDRDMX::GetChannel() const {
  auto* unit = dynamic_cast<THaldenUnit*>(GetObject());
  // As in the channel row, null means the unit has no such channel; ChangeDMXCombos skips those
  // rows.
  if (!unit || Tag >= unit->Channels->GetCount()) return nullptr;
  return unit->Channels->GetItem(Tag);
}

// ---------------------------------------------------------------------------
// Control Fail page row

TfrmHaldenControlFailScene::TfrmHaldenControlFailScene(QWidget* Parent)
    : TfrmHaldenSceneChannelRow(Parent, false, "cmbSceneOn") {
  setObjectName("frmHaldenControlFailScene");
  lblChannel = Named(new QLabel(this), "lblChannel");
  const std::vector<TColumn> columns = ControlFailColumns(this);
  QHBoxLayout* cells = CellsLayout(this);
  AddCell(cells, lblChannel, columns[0].Width);
  // The level chooser and the Include box are made by the base class; this row adds the label and
  // sets the cells to the widths of its page's headings.
  AddCell(cells, cmbScene, columns[1].Width);
  AddTickCell(cells, chkInclude, columns[2].Width);
  cells->addStretch(1);
}

// ---------------------------------------------------------------------------
// The form

TfrmHaldenFDR::TfrmHaldenFDR(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmHaldenFDR");
  setWindowTitle("FDRPR12");
  // These links hold the unit, its first scene and the application whose groups can enable
  // control. They are empty until SetData fills them, and the choosers made below are bound only
  // then.
  HaldenDimmerLink = new TFlashObjectLink(&Links);
  ControlFailSceneLink = new TFlashObjectLink(&Links);
  FEnableApplicationLink = new TFlashObjectLink(&Links);
  pnlLeft = Named(new QWidget(pnlNormal), "pnlLeft");
  pnlRight = Named(new QWidget(pnlNormal), "pnlRight");
  pnlNormal->hide();

  int pages = 0;
  auto addPage = [&](const char* Name, const char* Caption) {
    auto* page = Named(new QWidget(), Name);
    // The new pages go in after the base form's first tab: the counter gives positions 1 to 6 in
    // the order of the calls.
    pcMain->insertTab(1 + pages++, page, Caption);
    return page;
  };
  tsChannels = addPage("tsChannels", "C&hannels");
  tsDMX = addPage("tsDMX", "&DMX");
  tsControlFail = addPage("tsControlFail", "Control F&ail");
  tsScenes = addPage("tsScenes", "Sc&enes");
  tsLogic = addPage("tsLogic", "&Logic");
  tsGlobal = addPage("tsGlobal", "&Global");

  actNewControlAppGroup = new QAction("&Add Group", this);
  actRenameControlAppGroup = new QAction("&Rename Group", this);
  actNewEnableControlAppGroup = new QAction("&Add Group", this);
  actRenameEnableControlAppGroup = new QAction("&Rename Group", this);
  // One pair of methods serves both group choosers: false stands for the Kelvo lock group, true
  // for the DMX enable group.
  connect(actNewControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actNewControlAppGroupExecute(false); }); });
  connect(actRenameControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actRenameControlAppGroupExecute(false); }); });
  connect(actNewEnableControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actNewControlAppGroupExecute(true); }); });
  connect(actRenameEnableControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actRenameControlAppGroupExecute(true); }); });

  // "C&hannels"
  cmbKelvoLockEnableGroup = Named(new TFlashComboBox(tsChannels), "cmbKelvoLockEnableGroup");
  cmbKelvoLockEnableGroup->setMinimumWidth(170);
  TopLine(tsChannels, {Text(tsChannels, "lblKelvoLockEnableGroup", "Kelvo Lock Enable Group"), cmbKelvoLockEnableGroup});
  auto* lockMenu = new QMenu(cmbKelvoLockEnableGroup);
  lockMenu->addAction(actNewControlAppGroup);
  lockMenu->addAction(actRenameControlAppGroup);
  SetControlPopupMenu(cmbKelvoLockEnableGroup, lockMenu);
  pnlChannels = Named(new QWidget(tsChannels), "pnlChannels");
  LayOutRowsPanel(pnlChannels, ChannelsColumns(pnlChannels));
  AddPanel(tsChannels, pnlChannels);

  // "&DMX"
  cmbDMXEnableGroup = Named(new TFlashComboBox(tsDMX), "cmbDMXEnableGroup");
  cmbDMXEnableGroup->setMinimumWidth(170);
  // Small buttons beside the chooser; the actions' full texts are their
  // hints and the items of the chooser's menu.
  actNewEnableControlAppGroup->setIconText("+");
  actRenameEnableControlAppGroup->setIconText("...");
  btnNewEnableControlAppGroup = Named(new QToolButton(tsDMX), "btnNewEnableControlAppGroup");
  btnNewEnableControlAppGroup->setDefaultAction(actNewEnableControlAppGroup);
  btnRenameEnableControlAppGroup = Named(new QToolButton(tsDMX), "btnRenameEnableControlAppGroup");
  btnRenameEnableControlAppGroup->setDefaultAction(actRenameEnableControlAppGroup);
  chkLockFadeRatesTogether = Named(new QCheckBox("Lock Fade Rates Together", tsDMX), "chkLockFadeRatesTogether");
  QHBoxLayout* dmxLine =
      TopLine(tsDMX, {Text(tsDMX, "lblDMXEnableGroup", "DMX Enable Group"), cmbDMXEnableGroup,
                      btnNewEnableControlAppGroup, btnRenameEnableControlAppGroup});
  // Inserting at count minus one puts an item before the closing stretch. The line has five items
  // here, so the space goes in at 4 and the box then at 5, with the stretch still last.
  dmxLine->insertSpacing(dmxLine->count() - 1, 20);
  dmxLine->insertWidget(dmxLine->count() - 1, chkLockFadeRatesTogether);
  pnlDMX = Named(new QWidget(tsDMX), "pnlDMX");
  LayOutRowsPanel(pnlDMX, DMXColumns(pnlDMX));
  AddPanel(tsDMX, pnlDMX);

  // "Control F&ail"
  cmbRampRateOn = Named(new TFlashComboBox(tsControlFail), "cmbRampRateOn");
  cmbRampRateOn->setMinimumWidth(120);
  chkKelvoLock = Named(new TFlashCheckBox(tsControlFail), "chkKelvoLock");
  chkKelvoLock->setText("Enable Control Failure Scene");
  QHBoxLayout* controlFailLine =
      TopLine(tsControlFail, {Text(tsControlFail, "lblRampRate", "Ramp Rate"), cmbRampRateOn});
  controlFailLine->insertSpacing(controlFailLine->count() - 1, 20);
  controlFailLine->insertWidget(controlFailLine->count() - 1, chkKelvoLock);
  // Whether a group can be renamed depends on which one is chosen, so each change of a chooser
  // checks the actions again.
  connect(cmbKelvoLockEnableGroup, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  connect(cmbDMXEnableGroup, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  pnlControlFail = Named(new QWidget(tsControlFail), "pnlControlFail");
  LayOutRowsPanel(pnlControlFail, ControlFailColumns(pnlControlFail));
  AddPanel(tsControlFail, pnlControlFail);

  // "&Logic": its form, with its captions, is built when shown.
  auto* logicLayout = new QVBoxLayout(tsLogic);
  logicLayout->setContentsMargins(0, 0, 0, 0);

  BuildGlobalsForm();
  pcMain->setCurrentWidget(tsUnitIdentification);
  // Records the page on view, so that the first change of tab has a page to compare with and to
  // free.
  FShownPage = pcMain->currentWidget();
}

TfrmHaldenFDR::~TfrmHaldenFDR() {
  // The rows and page forms let go of the links before the base frees them.
  FreePage(tsChannels);
  // FreePage does nothing for a page that has not been built, so the pages can be freed here
  // without asking which one was open.
  FreePage(tsDMX);
  FreePage(tsControlFail);
  FreePage(tsScenes);
  FreePage(tsLogic);
}

void TfrmHaldenFDR::BuildGlobalsForm() {
  GlobalsForm = new TfrmKelvoOutputUnitGlobals(tsGlobal);
  TcdBase::InitialiseFormAsTab(GlobalsForm);
}

THaldenUnit* TfrmHaldenFDR::HaldenUnit() const {
  // Null before SetData has run, which is why the callers test or assert the result.
  return dynamic_cast<THaldenUnit*>(HaldenDimmerLink->GetFlashObject());
}

// May be called once only. The page builders take their numbers of rows and scenes from here, so
// it has to come before a page is built.
void TfrmHaldenFDR::Init(int Channels, int Scenes, int LogicGroups) {
  QVAAssert(!FInitialised, "Init for HaldenFDR is being called for the second time");
  FInitialised = true;
  FChannelCount = Channels;
  FSceneCount = Scenes;
  FLogicGroupCount = LogicGroups;
  SelectedSceneIndex = 0;
  ChannelForms.reserve(Channels);
  DMXForms.reserve(Channels);
  ControlFailForms.reserve(Channels);
  btnAdvanced->hide();
}

void TfrmHaldenFDR::SetData(TKELVOUnit* AUnit) {
  auto* unit = dynamic_cast<THaldenUnit*>(AUnit);
  QVAAssert(unit != nullptr, "HaldenDimmer object is not a THaldenUnit");
  GlobalsForm->SetData(unit);
  // Set before the calls below, as InitEnableControlCombos and EnableLogicPage fetch the unit
  // through this link, and the first of them asserts that it is there.
  HaldenDimmerLink->SetFlashObject(unit);
  // The control failure page edits scene 0 of the unit. With no scenes the link is emptied, so it
  // does not keep the scene of the unit before.
  ControlFailSceneLink->SetFlashObject(unit->Scenes->GetCount() > 0 ? unit->Scenes->GetItem(0) : nullptr);
  InitEnableControlCombos();
  EnableLogicPage();
  TfSkerryBaseGUI::SetData(AUnit);
  SetAdvanced(true);
  // A page on view shows the unit now given.
  if (QWidget* shown = FShownPage) {
    // Freed and built again directly, because PageControlChanged returns at once when the page is
    // the one already shown.
    FreePage(shown);
    ShowPage(shown);
    SetAdvanced(true);
  }
  UpdateActions();
}

void TfrmHaldenFDR::InitEnableControlCombos() {
  THaldenUnit* unit = HaldenUnit();
  QVAAssert(unit != nullptr, "FlashObject not set");
  TKelvoNetwork* network = unit->GetNetwork();
  // Both group choosers list the groups of this application but store the choice in the unit, so
  // they are bound to two links. Without a network the link is emptied.
  FEnableApplicationLink->SetFlashObject(network ? network->GetEnableControlApplication() : nullptr);
  PrepareFlashComboBox(cmbKelvoLockEnableGroup, FEnableApplicationLink, "Groups", HaldenDimmerLink,
                       "KelvoDisableGroupAddress", false, umExit, "Unused", false, umChange, fssAscending);
  PrepareFlashComboBox(cmbDMXEnableGroup, FEnableApplicationLink, "Groups", HaldenDimmerLink, "DMXKelvoSwitchAddress",
                       false, umExit, "Unused", false, umChange, fssAscending);
  PrepareEnumCombo(cmbRampRateOn, ControlFailSceneLink, "RampRateOn");
  PrepareFlashCheckbox(chkKelvoLock, HaldenDimmerLink, "RestoreMode", "", false, umChange);
}

void TfrmHaldenFDR::EnableLogicPage() {
  THaldenUnit* unit = HaldenUnit();
  // The tab is hidden, not removed, so tsLogic keeps its place among the tabs and can be shown
  // again for a unit that has logic groups.
  pcMain->setTabVisible(pcMain->indexOf(tsLogic), unit && unit->GetLogicGroups() != nullptr);
}

void TfrmHaldenFDR::UpdateActions() {
  THaldenUnit* unit = HaldenUnit();
  actRenameControlAppGroup->setEnabled(unit && IsRealGroup(unit->GetKelvoDisableGroupAddress()));
  actRenameEnableControlAppGroup->setEnabled(unit && IsRealGroup(unit->GetDMXKelvoSwitchAddress()));
}

void TfrmHaldenFDR::actNewControlAppGroupExecute(bool DMXEnable) {
  THaldenUnit* unit = HaldenUnit();
  if (!unit || !unit->GetNetwork()) return;
  TKelvoGroup* group = nullptr;
  ExecuteDialog_AddGroup(group, unit->GetNetwork()->GetEnableControlApplication(), "Add a new Group");
  // A dialog that ends without a group leaves the pointer null, and the unit keeps the group it
  // had.
  if (!group) return;
  if (DMXEnable) {
    unit->SetDMXKelvoSwitchAddress(group);
    cmbDMXEnableGroup->setFocus();
  } else {
    unit->SetKelvoDisableGroupAddress(group);
    cmbKelvoLockEnableGroup->setFocus();
  }
  UpdateActions();
}

void TfrmHaldenFDR::actRenameControlAppGroupExecute(bool DMXEnable) {
  THaldenUnit* unit = HaldenUnit();
  if (!unit) return;
  TKelvoGroup* group = DMXEnable ? unit->GetDMXKelvoSwitchAddress() : unit->GetKelvoDisableGroupAddress();
  // Tested again here, so that a null or unused group never reaches the dialog, however the action
  // was started.
  if (!IsRealGroup(group)) return;
  ExecuteDialog_RenameGroup(group, "Edit currently selected Group");
  // IsRealGroup goes by the name that was just edited, so the actions are checked anew.
  UpdateActions();
}

void TfrmHaldenFDR::PageControlChanged(QObject* Sender) {
  TfSkerryBaseGUI::PageControlChanged(Sender);
  QWidget* current = pcMain->currentWidget();
  if (current == FShownPage) return;
  // The old page is freed before the new one is built, so the rows of both need not exist side by
  // side.
  if (FShownPage) FreePage(FShownPage);
  FShownPage = current;
  ShowPage(current);
  // A page built now may need more room than the pages shown before it.
  // Its rows were added after it was shown: it is laid out now, from its
  // innermost panels up to the dialog, so the room it asks for counts them
  // (left to the event loop, the dialog would keep the room sized without).
  const QList<QWidget*> inner = current->findChildren<QWidget*>();
  for (auto w = inner.rbegin(); w != inner.rend(); ++w)
    if ((*w)->layout()) (*w)->layout()->activate();
  // Goes up through the parents and stops short of the dialog itself. Each updateGeometry tells
  // the layout above that the size wanted has changed.
  for (QWidget* w = current; w && w != this; w = w->parentWidget()) {
    if (w->layout()) w->layout()->activate();
    w->updateGeometry();
  }
  if (GetAdvanced()) SetAdvanced(true);
}

// The page's controls show once they are built, also when building fails.
void TfrmHaldenFDR::ShowPage(QWidget* Page) {
  THaldenUnit* unit = HaldenUnit();
  if (!unit || !Page) return;
  // Only the three pages made of rows have a panel to hide and fill. Scenes and Logic are whole
  // forms, and for any other page there is nothing to build.
  QWidget* panel = Page == tsChannels ? pnlChannels
                   : Page == tsDMX    ? pnlDMX
                   : Page == tsControlFail ? pnlControlFail
                                           : nullptr;
  if (Page == tsScenes)
    BuildScenesForm();
  else if (Page == tsLogic)
    BuildLogicForm();
  if (!panel) return;
  panel->hide();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct TRestore {
    QWidget* Panel;
    // Being a destructor, this also runs when a builder throws, so neither the hidden panel nor
    // the wait cursor is left behind.
    ~TRestore() {
      Panel->show();
      QApplication::restoreOverrideCursor();
    }
  } restore{panel};
  // Lets the opened tab and the wait cursor be drawn before the rows are made, which then holds up
  // the event loop until it is done.
  QApplication::processEvents();
  if (Page == tsChannels)
    BuildChannelsForm();
  else if (Page == tsDMX)
    BuildDMXForm();
  else
    BuildControlFailForm();
}

void TfrmHaldenFDR::FreePage(QWidget* Page) {
  if (Page == tsChannels) {
    FreeRows(ChannelForms);
  } else if (Page == tsDMX) {
    FreeRows(DMXForms);
  } else if (Page == tsControlFail) {
    FreeRows(ControlFailForms);
  } else if (Page == tsScenes && ScenesForm) {
    // Read before the form is deleted. BuildScenesForm passes it to Init, so a user who leaves the
    // page with item 3 chosen finds item 3 again on return.
    SelectedSceneIndex = ScenesForm->cmbCurScene->currentIndex();
    delete ScenesForm.data();
  } else if (Page == tsLogic && LogicForm) {
    delete LogicForm.data();
  }
}

void TfrmHaldenFDR::BuildChannelsForm() {
  for (int i = 0; i < FChannelCount; ++i) AddRow(pnlChannels, ChannelForms, i);
  // The rows get their unit in a second pass, when all of them exist.
  for (TfrmHaldenFDRChannel* row : ChannelForms) row->SetData(HaldenUnit());
}

void TfrmHaldenFDR::BuildDMXForm() {
  for (int i = 0; i < FChannelCount; ++i) {
    TfrmHaldenFDRDMX* row = AddRow(pnlDMX, DMXForms, i);
    // Each connection carries its own chooser, from which ChangeDMXCombos finds the row and the
    // kind of fade time. The connections end when the row is freed.
    for (TFlashComboBox* combo : {row->cmbKelvoDMXSwitchOverFadeTime, row->cmbDMXKelvoSwitchOverFadeTime})
      connect(combo, &TFlashComboBox::Changed, this, [this, combo] { FlashGuarded([&] { ChangeDMXCombos(combo); }); });
  }
  for (TfrmHaldenFDRDMX* row : DMXForms) row->SetData(HaldenUnit());
}

void TfrmHaldenFDR::BuildControlFailForm() {
  for (int i = 0; i < FChannelCount; ++i) {
    TfrmHaldenControlFailScene* row = AddRow(pnlControlFail, ControlFailForms, i);
    row->lblChannel->setText(QString("Channel %1").arg(i + 1));
    // All rows edit the same scene, so a change to its entries made in one row is shown again in
    // every row.
    row->OnEntriesChanged = [this] { RefreshControlFailRows(); };
  }
  for (TfrmHaldenControlFailScene* row : ControlFailForms)
    row->SetData(dynamic_cast<THaldenScene*>(ControlFailSceneLink->GetFlashObject()));
}

void TfrmHaldenFDR::RefreshControlFailRows() {
  for (TfrmHaldenControlFailScene* row : ControlFailForms) row->RefreshControls();
}

void TfrmHaldenFDR::BuildScenesForm() {
  auto* page = new TfrmHaldenFDRScenes(tsScenes);
  // Stored before the form is filled, so FreePage can still find and delete it if Init or SetData
  // throws.
  ScenesForm = page;
  TcdBase::InitialiseFormAsTab(page);
  page->Init(FSceneCount, FChannelCount, SelectedSceneIndex);
  page->SetData(HaldenUnit());
}

void TfrmHaldenFDR::BuildLogicForm() {
  auto* page = new TfrmHaldenLogic(tsLogic);
  LogicForm = page;
  TcdBase::InitialiseFormAsTab(page);
  // Logic takes only the channel count and, unlike the scenes page, has no earlier choice to
  // restore.
  page->Init(FChannelCount);
  page->SetData(HaldenUnit());
}

// The combo has stored the user's choice in its own channel before it
// reports the change, whether it was chosen with the list open or closed.
void TfrmHaldenFDR::ChangeDMXCombos(QObject* Sender) {
  if (!chkLockFadeRatesTogether->isChecked()) return;
  auto* combo = qobject_cast<QWidget*>(Sender);
  TfrmHaldenFDRDMX* from = nullptr;
  // The chooser's parent is its row, which tells whose channel is the source. If no row matches,
  // or the row has no channel, nothing is copied.
  for (TfrmHaldenFDRDMX* row : DMXForms)
    if (combo && combo->parentWidget() == row) from = row;
  THaldenChannel* source = from ? from->GetChannel() : nullptr;
  if (!source) return;
  const bool dmxToKelvo = combo->objectName() == DMXToKelvoFade;
  const bool kelvoToDMX = combo->objectName() == KelvoToDMXFade;
  for (TfrmHaldenFDRDMX* row : DMXForms) {
    QVAAssert(dynamic_cast<THaldenUnit*>(row->GetObject()) != nullptr, "DMX row's object is not a THaldenUnit");
    THaldenChannel* channel = row->GetChannel();
    // Rows beyond the unit's channels are skipped, and so is the source, which already has the
    // value. Only the kind of fade time that was changed is copied: a new DMX to Kelvo time in one
    // of 12 rows goes to the other 11 channels, and their Kelvo to DMX times stay as they are.
    if (!channel || channel == source) continue;
    if (dmxToKelvo) channel->SetDMXKelvoSwitchOverFadeTime(source->GetDMXKelvoSwitchOverFadeTime());
    if (kelvoToDMX) channel->SetKelvoDMXSwitchOverFadeTime(source->GetKelvoDMXSwitchOverFadeTime());
  }
}

void TfrmHaldenFDR::resizeEvent(QResizeEvent* Event) {
  TfSkerryBaseGUI::resizeEvent(Event);
  // Each side panel takes a third, rounded down, and the middle gets the rest. At a width of 301
  // both are 100 wide and the right one starts at 201, flush with the edge.
  pnlLeft->setGeometry(0, 0, pnlNormal->width() / 3, pnlNormal->height());
  pnlRight->setGeometry(pnlNormal->width() - pnlNormal->width() / 3, 0, pnlNormal->width() / 3, pnlNormal->height());
}
