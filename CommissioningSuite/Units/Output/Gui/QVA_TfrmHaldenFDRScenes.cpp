/*
 * The page that edits one user scene of a dimmer at a time: its trigger, ramp rates and mode, plus
 * a level and include tick per channel for scene on and scene off. Init builds the rows and binds
 * the choosers once, then SetData supplies the unit and loads the chosen scene. The rows and the
 * bound choosers all work on the scene held by CurrentSceneLink, which cmbCurSceneChange swaps. An
 * edit in a row goes into the scene's entry, is spread to the channel's group by the scene, and
 * comes back to the screen through RefreshRows. Which controls are enabled depends on the scene
 * mode and on which channels have a real group.
 */
#include "QVA_TfrmHaldenFDRScenes.h"

#include <QAction>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "QVA_Exception.h"
#include "QVA_HaldenRowCells.h"
#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_KelvoConversions.h"
#include "QVA_MicroButtons.h"
#include "QVA_SysUtils.h"
#include "QVA_THaldenUnit.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoNetwork.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_Named.h"
#include "QVA_UnitAddresses.h"

namespace {

// A group with this tag name counts as no group: its name still shows in the row, but the
// channel's controls are disabled.
const char* const UnusedSceneTagName = "<Unused>";

// A small button beside a chooser showing Caption; the action's full text
// stays its hint and its item in the chooser's menu.
QToolButton* SpeedButton(QWidget* Parent, const char* Name, QAction* Action, const char* Caption) {
  Action->setIconText(Caption);
  auto* button = Named(new QToolButton(Parent), Name);
  button->setDefaultAction(Action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

// The widths of the channel levels' columns, from the font, shared by the
// rows and the headings above them.
struct TSceneColumns {
  // Widths in pixels. The rows and the headings must both take them from SceneColumns, or the
  // captions drift away from the cells below.
  int Channel;
  int Group;
  int Level;
  int Percent;
  int Include;
};

// Measures the captions and two sample controls in the widget's font and takes the wider of
// heading and content for a column. The samples have no parent, are not shown and go away on
// return.
TSceneColumns SceneColumns(const QWidget* Widget) {
  const QFontMetrics metrics(Widget->font());
  auto text = [&](const char* Text) { return metrics.horizontalAdvance(QString(Text)) + 8; };
  QComboBox level;
  level.setFont(Widget->font());
  // The sample needs its items before it is measured, because a combo box's size hint depends on
  // the texts it holds.
  PopulatePercentageCombo(&level);
  QCheckBox include;
  include.setFont(Widget->font());
  TSceneColumns c{};
  c.Channel = std::max(text("Channel 12:"), text("Scene On"));
  c.Group = std::max(text("Kelvo Group"), 16 * metrics.averageCharWidth());
  c.Percent = text("%");
  // The "Scene Off" heading spans the chooser and the percent sign together, so the chooser has to
  // supply just what the sign's column leaves over. If the caption needs 70 and the sign 20, the
  // chooser column is at least 50.
  c.Level = std::max(level.sizeHint().width(), text("Scene Off") - c.Percent);
  c.Include = std::max(include.sizeHint().width() + 4, text("Include"));
  return c;
}

using namespace HaldenRowCells;

// Gives null for a missing unit or an index outside its channels, so callers can pass a row number
// without checking it first.
THaldenChannel* ChannelOf(THaldenUnit* Unit, int Index) {
  if (!Unit || Index < 0 || Index >= Unit->Channels->GetCount()) return nullptr;
  return Unit->Channels->GetItem(Index);
}

// False for a null group as well as for the placeholder name, so a true result also means the
// pointer can be used.
bool IsRealTagName(TKelvoGroup* Group) {
  return Group && CompareText(Group->TagName->GetAsString(), UnusedSceneTagName) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// One channel's row

TfrmHaldenSceneChannelRow::TfrmHaldenSceneChannelRow(QWidget* Parent, bool OffPart, const char* ComboName)
    : TfrmHaldenRow(Parent, "SceneOnOffChannels"), FOff(OffPart) {
  cmbScene = Named(new QComboBox(this), ComboName);
  PopulatePercentageCombo(cmbScene);
  chkInclude = Named(new QCheckBox(this), "chkInclude");
  // The activated signal comes from a user's choice and not from setCurrentIndex, and clicked
  // below likewise ignores setChecked. Showing a scene's values therefore does not write them
  // back.
  connect(cmbScene, &QComboBox::activated, this, [this](int Index) { FlashGuarded([&] { cmbSceneChange(Index); }); });
  connect(chkInclude, &QCheckBox::clicked, this, [this] { FlashGuarded([&] { chkIncludeClick(); }); });
  // A change of the scene from elsewhere shows, unless this row made it.
  ItemLink->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) {
    if (!FChanging) RefreshControls();
  };
}

// A null scene is allowed: the chooser then goes blank and the box is cleared.
void TfrmHaldenSceneChannelRow::SetData(THaldenScene* Scene) {
  SetObject(Scene);
  RefreshControls();
}

THaldenScene* TfrmHaldenSceneChannelRow::GetScene() const { return dynamic_cast<THaldenScene*>(GetObject()); }

// Tag is the row's channel index, counted from 0, and picks the entry in the scene's collection.
// The result is null without a scene or when the scene has no entry for that channel, so callers
// must test it. A collection of another type is a programming error and trips the assertion.
THaldenSceneOnOffChannel* TfrmHaldenSceneChannelRow::GetSceneOnOffChannel() const {
  THaldenScene* scene = GetScene();
  if (!scene) return nullptr;
  auto* entries = dynamic_cast<THaldenSceneOnOffChannelCollection*>(scene->SceneOnOffChannels);
  QVAAssert(entries != nullptr, "SceneOnOffChannels is not a THaldenSceneOnOffChannelCollection");
  if (Tag < 0 || Tag >= entries->GetCount()) return nullptr;
  return entries->GetItem(Tag);
}

// FOff, fixed at construction, decides which half of the entry this row works on. This method and
// the three accessors after it hold that choice, so the shared code above them need not know the
// half.
bool TfrmHaldenSceneChannelRow::GetInclude(THaldenSceneOnOffChannel* Entry) const {
  return FOff ? Entry->GetPresetOffChannel() : Entry->GetPresetOnChannel();
}

// The value is the stored level, not a percentage; RefreshControls and cmbSceneChange convert at
// the chooser.
int TfrmHaldenSceneChannelRow::GetLevel(THaldenSceneOnOffChannel* Entry) const {
  return FOff ? Entry->GetPresetOffChannelLevel() : Entry->GetPresetOnChannelLevel();
}

void TfrmHaldenSceneChannelRow::SetInclude(THaldenSceneOnOffChannel* Entry, bool Value) const {
  if (FOff)
    Entry->SetPresetOffChannel(Value);
  else
    Entry->SetPresetOnChannel(Value);
}

void TfrmHaldenSceneChannelRow::SetLevel(THaldenSceneOnOffChannel* Entry, int Value) const {
  if (FOff)
    Entry->SetPresetOffChannelLevel(Value);
  else
    Entry->SetPresetOnChannelLevel(Value);
}

// Reads the entry afresh and writes nothing to it. The position in the chooser is the percentage
// itself, so a level that converts to 40 selects item 40, and -1 leaves the chooser blank when
// there is no entry.
void TfrmHaldenSceneChannelRow::RefreshControls() {
  THaldenSceneOnOffChannel* entry = GetSceneOnOffChannel();
  // Keeps anything listening to these two controls from taking the refresh for an edit.
  const QSignalBlocker comboBlock(cmbScene);
  const QSignalBlocker boxBlock(chkInclude);
  cmbScene->setCurrentIndex(entry ? LevelToPercent(GetLevel(entry)) : -1);
  chkInclude->setChecked(entry && GetInclude(entry));
}

void TfrmHaldenSceneChannelRow::SetEnableControls(bool Enabled) {
  cmbScene->setEnabled(Enabled);
  chkInclude->setEnabled(Enabled);
}

// The scene gives the choice to the other channels of this channel's group.
void TfrmHaldenSceneChannelRow::cmbSceneChange(int Index) {
  // Choosing a level also includes the channel, so the user need not tick the box as well. Item
  // 50, for example, is stored as PercentToLevel(50) with the include flag set.
  THaldenSceneOnOffChannel* entry = GetSceneOnOffChannel();
  if (!entry || Index < 0) return;
  // The initialiser sets FChanging and binds Flag to it, and the destructor clears it on every way
  // out, exceptions included. A flag left set would stop the row from following later changes to
  // the scene.
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FChanging = true};
  // Level and flag must be in the entry before the sync call, which is told just the channel's
  // index and not the new value.
  SetLevel(entry, PercentToLevel(Index));
  SetInclude(entry, true);
  if (FOff)
    GetScene()->SyncPresetOffChannelLevel(Tag);
  else
    GetScene()->SyncPresetOnChannelLevel(Tag);
  // The row ignores change notices while the guard lives, so it has to refresh itself here.
  RefreshControls();
  // Lets the page redraw the other rows, whose entries the sync may have changed.
  if (OnEntriesChanged) OnEntriesChanged();
}

// Works like cmbSceneChange but writes the include flag alone and uses the matching sync call;
// this handler sets no level when the box is cleared or ticked again.
void TfrmHaldenSceneChannelRow::chkIncludeClick() {
  THaldenSceneOnOffChannel* entry = GetSceneOnOffChannel();
  if (!entry) return;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FChanging = true};
  SetInclude(entry, chkInclude->isChecked());
  if (FOff)
    GetScene()->SyncPresetOffChannel(Tag);
  else
    GetScene()->SyncPresetOnChannel(Tag);
  RefreshControls();
  if (OnEntriesChanged) OnEntriesChanged();
}

// Passing false ties the row to the scene-on half of the entry. The cells follow the order of the
// headings: channel, group, level, percent sign, include.
TfrmHaldenFDRSceneOn::TfrmHaldenFDRSceneOn(QWidget* Parent) : TfrmHaldenSceneChannelRow(Parent, false, "cmbSceneOn") {
  setObjectName("frmHaldenFDRSceneOn");
  lblChannel = Named(new QLabel(this), "lblChannel");
  lblGroup = Named(new QLabel(this), "lblGroup");
  lblPercent = Named(new QLabel("%", this), "lblPercent");
  const TSceneColumns columns = SceneColumns(this);
  QHBoxLayout* cells = CellsLayout(this);
  AddCell(cells, lblChannel, columns.Channel);
  AddCell(cells, lblGroup, columns.Group);
  AddCell(cells, cmbScene, columns.Level);
  AddCell(cells, lblPercent, columns.Percent);
  AddTickCell(cells, chkInclude, columns.Include);
  cells->addStretch(1);
}

// A tag name longer than its column shows shortened, whole in its hint.
void TfrmHaldenFDRSceneOn::ShowGroup(const QString& TagName, bool HasGroup) {
  // Tag counts from 0 and the caption from 1, so the row with Tag 0 reads "Channel 1:".
  lblChannel->setText(QString("Channel %1:").arg(Tag + 1));
  // The text is cut to the label's present width, so the label must have its column width before
  // this is called. The hint is set only if the text was really shortened.
  lblGroup->setText(lblGroup->fontMetrics().elidedText(TagName, Qt::ElideRight, lblGroup->width()));
  lblGroup->setToolTip(lblGroup->text() == TagName ? QString() : TagName);
  SetEnableControls(HasGroup);
}

// Carries no channel or group label of its own; it is understood from the scene-on row standing
// beside it, which is why Init gives both the same height.
TfrmHaldenFDRSceneOff::TfrmHaldenFDRSceneOff(QWidget* Parent)
    : TfrmHaldenSceneChannelRow(Parent, true, "cmbSceneOff") {
  setObjectName("frmHaldenFDRSceneOff");
  lblPercent = Named(new QLabel("%", this), "lblPercent");
  const TSceneColumns columns = SceneColumns(this);
  QHBoxLayout* cells = CellsLayout(this);
  AddCell(cells, cmbScene, columns.Level);
  AddCell(cells, lblPercent, columns.Percent);
  AddTickCell(cells, chkInclude, columns.Include);
  cells->addStretch(1);
}

// ---------------------------------------------------------------------------
// The page

TfrmHaldenFDRScenes::TfrmHaldenFDRScenes(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmHaldenFDRScenes");
  // Makes the form an ordinary child widget that can sit inside a page instead of opening as a
  // window.
  setWindowFlags(Qt::Widget);
  // ObjectLink holds the unit and CurrentSceneLink the scene being edited. The choosers bind to
  // the second, so changing its object moves them to another scene.
  ObjectLink = new TFlashObjectLink(&Links);
  CurrentSceneLink = new TFlashObjectLink(&Links);

  cmbCurScene = Named(new QComboBox(this), "cmbCurScene");
  cmbCurScene->setMinimumWidth(60);
  cmbKelvoRecallGroup = Named(new TFlashComboBox(this), "cmbKelvoRecallGroup");
  cmbKelvoRecallGroup->setMinimumWidth(170);
  cmbKelvoRecallLevel = Named(new TFlashComboBox(this), "cmbKelvoRecallLevel");
  cmbKelvoRecallLevel->setMinimumWidth(170);
  cmbRampRateOn = Named(new TFlashComboBox(this), "cmbRampRateOn");
  cmbRampRateOn->setMinimumWidth(120);
  cmbRampRateOff = Named(new TFlashComboBox(this), "cmbRampRateOff");
  cmbRampRateOff->setMinimumWidth(120);
  rgSceneMode = Named(new TFlashRadioGroup(this), "rgSceneMode");
  rgSceneMode->SetItems({"Basic Scene", "Advanced Scene"});
  grpTestScene = Named(new QGroupBox("Test Scene", this), "grpTestScene");

  actNewRecallGroup = new QAction("&Add Trigger Group", this);
  actRenameRecallGroup = new QAction("&Rename Trigger Group", this);
  actNewRecallLevel = new QAction("&Add Action Selector", this);
  actRenameRecallLevel = new QAction("&Rename Action Selector", this);
  actTestSceneOn = new QAction("O&n", this);
  actTestSceneOff = new QAction("O&ff", this);
  connect(actNewRecallGroup, &QAction::triggered, this, [this] { FlashGuarded([&] { actNewRecallGroupExecute(); }); });
  connect(actRenameRecallGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actRenameRecallGroupExecute(); }); });
  connect(actNewRecallLevel, &QAction::triggered, this, [this] { FlashGuarded([&] { actNewRecallLevelExecute(); }); });
  connect(actRenameRecallLevel, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actRenameRecallLevelExecute(); }); });
  connect(actTestSceneOn, &QAction::triggered, this, [this] { FlashGuarded([&] { actTestSceneOnExecute(); }); });
  connect(actTestSceneOff, &QAction::triggered, this, [this] { FlashGuarded([&] { actTestSceneOffExecute(); }); });

  auto* groupMenu = new QMenu(cmbKelvoRecallGroup);
  groupMenu->addAction(actNewRecallGroup);
  groupMenu->addAction(actRenameRecallGroup);
  SetControlPopupMenu(cmbKelvoRecallGroup, groupMenu);
  auto* levelMenu = new QMenu(cmbKelvoRecallLevel);
  levelMenu->addAction(actNewRecallLevel);
  levelMenu->addAction(actRenameRecallLevel);
  SetControlPopupMenu(cmbKelvoRecallLevel, levelMenu);
  btnNewRecallGroup = SpeedButton(this, "btnNewRecallGroup", actNewRecallGroup, "+");
  btnRenameRecallGroup = SpeedButton(this, "btnRenameRecallGroup", actRenameRecallGroup, "...");
  btnNewRecallLevel = SpeedButton(this, "btnNewRecallLevel", actNewRecallLevel, "+");
  btnRenameRecallLevel = SpeedButton(this, "btnRenameRecallLevel", actRenameRecallLevel, "...");
  btnTestOn = Named(new QPushButton("O&n", grpTestScene), "btnTestOn");
  btnTestOn->setMinimumWidth(60);
  btnTestOff = Named(new QPushButton("O&ff", grpTestScene), "btnTestOff");
  btnTestOff->setMinimumWidth(60);
  auto* test = new QHBoxLayout(grpTestScene);
  test->addWidget(btnTestOn);
  test->addWidget(btnTestOff);
  // The buttons act through the actions, and a disabled action ignores trigger, so the enabled
  // state of the action governs the test.
  connect(btnTestOn, &QPushButton::clicked, actTestSceneOn, &QAction::trigger);
  connect(btnTestOff, &QPushButton::clicked, actTestSceneOff, &QAction::trigger);
  // A push button, unlike a tool button with a default action, does not follow an action's state
  // by itself, so it is copied on each change.
  connect(actTestSceneOn, &QAction::changed, btnTestOn, [this] { btnTestOn->setEnabled(actTestSceneOn->isEnabled()); });
  connect(actTestSceneOff, &QAction::changed, btnTestOff,
          [this] { btnTestOff->setEnabled(actTestSceneOff->isEnabled()); });

  // The scene's settings: each chooser right of its caption, the trigger
  // group's and action selector's buttons beside theirs.
  auto* settings = new QGridLayout();
  settings->setHorizontalSpacing(6);
  settings->setVerticalSpacing(4);
  auto row = [&](int Row, const char* Name, const char* Caption, QWidget* Chooser) {
    settings->addWidget(Named(new QLabel(Caption, this), Name), Row, 0);
    settings->addWidget(Chooser, Row, 1, Qt::AlignLeft);
  };
  row(0, "lblCurScene", "Scene", cmbCurScene);
  row(1, "lblKelvoRecallGroup", "Trigger Group", cmbKelvoRecallGroup);
  row(2, "lblKelvoRecallLevel", "Action Selector", cmbKelvoRecallLevel);
  row(3, "lblRampRateOn", "On Ramp Rate", cmbRampRateOn);
  row(4, "lblRampRateOff", "Off Ramp Rate", cmbRampRateOff);
  // Rows 1 and 2 here must stay the rows of the trigger group and the action selector above, or
  // the buttons end up beside the wrong chooser.
  settings->addWidget(btnNewRecallGroup, 1, 2);
  settings->addWidget(btnRenameRecallGroup, 1, 3);
  settings->addWidget(btnNewRecallLevel, 2, 2);
  settings->addWidget(btnRenameRecallLevel, 2, 3);
  auto* mode = new QVBoxLayout();
  mode->addWidget(rgSceneMode);
  mode->addWidget(grpTestScene);
  mode->addStretch(1);
  auto* top = new QHBoxLayout();
  top->setSpacing(20);
  top->addLayout(settings);
  top->addLayout(mode);
  top->addStretch(1);

  // The channels' levels: the scene-on rows with their headings, the
  // scene-off rows with theirs beside them, row by row in line.
  grpChannelLevels = Named(new QGroupBox("Channel Levels", this), "grpChannelLevels");
  const TSceneColumns columns = SceneColumns(this);
  auto heading = [this](const char* Name, const char* Text, int Width) {
    auto* l = Named(new QLabel(Text, grpChannelLevels), Name);
    l->setFixedWidth(Width);
    return l;
  };
  auto* onHeadings = new QHBoxLayout();
  onHeadings->setContentsMargins(2, 0, 2, 0);
  onHeadings->setSpacing(4);
  onHeadings->addWidget(heading("lblSceneOn", "Scene On", columns.Channel));
  onHeadings->addWidget(heading("lblKelvoGroup", "Kelvo Group", columns.Group));
  // Leaves the room of the chooser and percent cells without a caption. The 4 is the gap between
  // those two cells: with widths of 60 and 20 the space is 84.
  onHeadings->addSpacing(columns.Level + 4 + columns.Percent);
  onHeadings->addWidget(heading("lblSceneOnInclude", "Include", columns.Include));
  onHeadings->addStretch(1);
  auto* offHeadings = new QHBoxLayout();
  offHeadings->setContentsMargins(2, 0, 2, 0);
  offHeadings->setSpacing(4);
  offHeadings->addWidget(heading("lblSceneOff", "Scene Off", columns.Level + 4 + columns.Percent));
  offHeadings->addWidget(heading("lblSceneOffInclude", "Include", columns.Include));
  offHeadings->addStretch(1);
  pnlSceneOn = Named(new QWidget(grpChannelLevels), "pnlSceneOn");
  pnlSceneOff = Named(new QWidget(grpChannelLevels), "pnlSceneOff");
  // Without margins or spacing the row heights alone set the positions, so equal heights keep both
  // panels in line.
  for (QWidget* panel : {pnlSceneOn, pnlSceneOff}) {
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
  }
  auto* levels = new QGridLayout(grpChannelLevels);
  levels->setHorizontalSpacing(12);
  levels->setVerticalSpacing(2);
  levels->addLayout(onHeadings, 0, 0);
  levels->addLayout(offHeadings, 0, 1);
  levels->addWidget(pnlSceneOn, 1, 0, Qt::AlignTop);
  levels->addWidget(pnlSceneOff, 1, 1, Qt::AlignTop);
  // The empty third column takes up spare width, which keeps the two halves next to each other.
  levels->setColumnStretch(2, 1);

  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(8, 6, 8, 4);
  page->addLayout(top);
  page->addWidget(grpChannelLevels, 0, Qt::AlignLeft);
  page->addStretch(1);

  connect(cmbCurScene, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbCurSceneChange(); }); });
  // The trigger group and action selector decide what can be renamed or added, so a new choice in
  // either has the actions checked again.
  connect(cmbKelvoRecallGroup, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  connect(cmbKelvoRecallLevel, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  // The group's own handler, made first, has stored the choice by now.
  if (auto* buttons = rgSceneMode->findChild<QButtonGroup*>())
    connect(buttons, &QButtonGroup::idClicked, this, [this] { SceneModeChange(); });
}

// The QWidget base would delete the children itself, but last of all, after the links are gone.
// The rows lie inside the channel levels box, a direct child, and go with it.
TfrmHaldenFDRScenes::~TfrmHaldenFDRScenes() {
  // The bound controls and the rows let go of the links before the links go.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Must come before SetData, which would otherwise find no rows and an empty scene list.
// SelectedIndex is a position in that list, not a scene number.
void TfrmHaldenFDRScenes::Init(int SceneCount, int ChannelCount, int SelectedIndex) {
  QVAAssert(SceneOnForms.empty() && SceneOffForms.empty(),
            "Init for Halden Dimmer Scenes is being called for the second time");
  FSceneCount = SceneCount;
  FChannelCount = ChannelCount;
  SceneOnForms.reserve(ChannelCount);
  SceneOffForms.reserve(ChannelCount);
  // Reads FSceneCount, so the counts have to be stored first.
  InitScenesCombos(SelectedIndex);
  for (int i = 0; i < ChannelCount; ++i) {
    auto* on = new TfrmHaldenFDRSceneOn(pnlSceneOn);
    pnlSceneOn->layout()->addWidget(on);
    // Shown now, so the page asks its room for the rows at once.
    on->show();
    on->Init(i);
    on->lblChannel->setText(QString("Channel %1:").arg(i + 1));
    // A change in one row can alter its group's entries, so both kinds of row are refreshed as a
    // set.
    on->OnEntriesChanged = [this] { RefreshRows(); };
    SceneOnForms.push_back(on);
    auto* off = new TfrmHaldenFDRSceneOff(pnlSceneOff);
    pnlSceneOff->layout()->addWidget(off);
    off->show();
    off->Init(i);
    off->OnEntriesChanged = [this] { RefreshRows(); };
    SceneOffForms.push_back(off);
  }
  // A channel's scene-on and scene-off rows stand in line.
  int rowHeight = 0;
  // The tallest hint has to be known before a height is fixed, hence the separate passes. Hints of
  // 24 and 27 give every row 27.
  for (QWidget* row : SceneOnForms) rowHeight = std::max(rowHeight, row->sizeHint().height());
  for (QWidget* row : SceneOffForms) rowHeight = std::max(rowHeight, row->sizeHint().height());
  for (QWidget* row : SceneOnForms) row->setFixedHeight(rowHeight);
  for (QWidget* row : SceneOffForms) row->setFixedHeight(rowHeight);

  PrepareFlashComboBox(cmbKelvoRecallGroup, CurrentSceneLink, "KelvoRecallGroups", CurrentSceneLink,
                       "KelvoRecallGroup", false, umChange, "", false, umChange, fssAscending);
  // The list comes by way of the chosen trigger group, so the action selectors offered are those
  // of that group.
  PrepareFlashComboBox(cmbKelvoRecallLevel, CurrentSceneLink, "KelvoRecallGroup.Levels", CurrentSceneLink,
                       "KelvoRecallLevel", false, umChange, "", false, umChange, fssAscending);
  PrepareFlashComboBox(cmbRampRateOn, CurrentSceneLink, "RampRateOn->EnumValues", CurrentSceneLink, "RampRateOn",
                       false, umChange, "<unassigned>", false, umChange, fssNone);
  PrepareFlashComboBox(cmbRampRateOff, CurrentSceneLink, "RampRateOff->EnumValues", CurrentSceneLink, "RampRateOff",
                       false, umChange, "", false, umChange, fssNone);
  PrepareFlashRadioGroupSimple(rgSceneMode, CurrentSceneLink, "ScenePresetMode", "", false, umChange);
}

void TfrmHaldenFDRScenes::InitScenesCombos(int SelectedIndex) {
  // Scene 0 is the control-failure scene, edited on its own page.
  cmbCurScene->clear();
  // With five scenes the list holds "1" to "4", so position 0 is scene 1. A position outside the
  // list falls back to the first item. Selecting here does not raise activated, so the scene is
  // loaded later, by SetData.
  for (int s = 1; s < FSceneCount; ++s) cmbCurScene->addItem(QString::number(s));
  cmbCurScene->setCurrentIndex(SelectedIndex >= 0 && SelectedIndex < cmbCurScene->count() ? SelectedIndex : 0);
}

// The unit must not be null: the enabling and label steps assert on it. The scene already chosen
// in the list is kept and looked up in the new unit.
void TfrmHaldenFDRScenes::SetData(THaldenUnit* Unit) {
  ObjectLink->SetFlashObject(Unit);
  SyncDataAndControls();
}

THaldenUnit* TfrmHaldenFDRScenes::GetData() const { return dynamic_cast<THaldenUnit*>(ObjectLink->GetFlashObject()); }

THaldenScene* TfrmHaldenFDRScenes::CurrentScene() const {
  return dynamic_cast<THaldenScene*>(CurrentSceneLink->GetFlashObject());
}

void TfrmHaldenFDRScenes::SyncDataAndControls() {
  // Comes first because it loads the scene and sets the controls that depend on the mode; the two
  // steps after it add what depends on the channels' groups.
  cmbCurSceneChange();
  EnableRampRateCombos();
  InitGroupTagNameLabels();
}

void TfrmHaldenFDRScenes::cmbCurSceneChange() {
  THaldenUnit* unit = GetData();
  THaldenScene* scene = nullptr;
  // The item's text is the scene number and serves directly as the index into Scenes. An empty
  // list gives 0, which the test below rejects along with scene 0, leaving the page without a
  // scene.
  const int index = cmbCurScene->currentText().toInt();
  if (unit && index > 0 && index < unit->Scenes->GetCount()) scene = unit->Scenes->GetItem(index);
  for (TfrmHaldenFDRSceneOn* row : SceneOnForms) row->SetData(scene);
  for (TfrmHaldenFDRSceneOff* row : SceneOffForms) row->SetData(scene);
  // The link must hold the new scene before SceneModeChange, because UpdateActions there asks
  // CurrentScene what is allowed.
  CurrentSceneLink->SetFlashObject(scene);
  SceneModeChange();
}

bool TfrmHaldenFDRScenes::ChannelHasGroup(int Channel) const {
  THaldenChannel* channel = ChannelOf(GetData(), Channel);
  return channel && IsRealTagName(channel->GetGroup());
}

bool TfrmHaldenFDRScenes::AnyChannelHasGroup() const {
  for (int i = 0; i < FChannelCount; ++i)
    if (ChannelHasGroup(i)) return true;
  return false;
}

// Needed when the channels' groups may have changed: it sets the names and, through ShowGroup,
// enables the scene-on rows. The scene-off rows are re-read here, while their enabling is left to
// SceneModeChange.
void TfrmHaldenFDRScenes::InitGroupTagNameLabels() {
  THaldenUnit* unit = GetData();
  QVAAssert(unit != nullptr, "FlashObject not set");
  for (size_t i = 0; i < SceneOnForms.size(); ++i) {
    THaldenChannel* channel = ChannelOf(unit, static_cast<int>(i));
    TKelvoGroup* group = channel ? channel->GetGroup() : nullptr;
    SceneOnForms[i]->ShowGroup(group ? QString::fromStdString(group->TagName->GetAsString()) : QString(),
                               ChannelHasGroup(static_cast<int>(i)));
  }
  for (TfrmHaldenFDRSceneOff* row : SceneOffForms) row->RefreshControls();
}

void TfrmHaldenFDRScenes::EnableRampRateCombos() {
  QVAAssert(GetData() != nullptr, "FlashObject not set");
  if (AnyChannelHasGroup()) {
    cmbRampRateOn->setEnabled(true);
  } else {
    // With no group in use neither ramp rate can be edited. In the other branch the off rate is
    // left alone, as it also depends on the mode and SceneModeChange has set it.
    cmbRampRateOn->setEnabled(false);
    cmbRampRateOff->setEnabled(false);
  }
}

// Item 1 is "Advanced Scene" in the list given to the radio group; no choice at all counts as
// basic.
bool TfrmHaldenFDRScenes::GetAdvancedMode() const { return rgSceneMode->GetItemIndex() == 1; }

// An advanced scene opens the scene-off rows and the off ramp rate, a basic one the action
// selector instead. If just channels 1 and 3 have groups, advanced mode enables the scene-off rows
// of those two.
void TfrmHaldenFDRScenes::SceneModeChange() {
  const bool advanced = GetAdvancedMode();
  const bool anyGroup = AnyChannelHasGroup();
  for (size_t i = 0; i < SceneOffForms.size(); ++i)
    SceneOffForms[i]->SetEnableControls(advanced && ChannelHasGroup(static_cast<int>(i)));
  cmbRampRateOff->setEnabled(advanced && anyGroup);
  cmbKelvoRecallLevel->setEnabled(!advanced && anyGroup);
  UpdateActions();
}

// Re-reads the values and leaves the enabled states as they are.
void TfrmHaldenFDRScenes::RefreshRows() {
  for (TfrmHaldenFDRSceneOn* row : SceneOnForms) row->RefreshControls();
  for (TfrmHaldenFDRSceneOff* row : SceneOffForms) row->RefreshControls();
}

void TfrmHaldenFDRScenes::UpdateActions() {
  THaldenScene* scene = CurrentScene();
  THaldenUnit* unit = GetData();
  actRenameRecallGroup->setEnabled(scene && scene->CanRenameRecallGroup());
  actNewRecallLevel->setEnabled(scene && scene->CanCreateRecallLevel());
  actRenameRecallLevel->setEnabled(scene && scene->CanRenameRecallLevel());
  // Testing needs a matching physical unit as well as a chosen scene.
  const bool live = unit && unit->HasMatchingPhysicalUnit();
  actTestSceneOn->setEnabled(live && scene);
  actTestSceneOff->setEnabled(live && scene);
  // An action reports a change only when its state really differs, so the buttons are also set
  // directly to be sure they agree.
  btnTestOn->setEnabled(actTestSceneOn->isEnabled());
  btnTestOff->setEnabled(actTestSceneOff->isEnabled());
}

void TfrmHaldenFDRScenes::actNewRecallGroupExecute() {
  THaldenScene* scene = CurrentScene();
  THaldenUnit* unit = GetData();
  if (!scene || !unit || !unit->GetNetwork()) return;
  // Stays null if the dialog yields no group, and then the scene is left untouched.
  TKelvoGroup* group = nullptr;
  ExecuteDialog_AddGroup(group, unit->GetNetwork()->GetTriggerControlApplication(), "Add a new Trigger Group");
  if (!group) return;
  // The new group is offered with the others.
  scene->LoadKelvoRecallGroups();
  scene->SetKelvoRecallGroup(group);
  // The former action selector belonged to the previous trigger group, so it is cleared along with
  // the change of group.
  scene->SetKelvoRecallLevel(nullptr);
  cmbKelvoRecallGroup->setFocus();
  UpdateActions();
}

void TfrmHaldenFDRScenes::actRenameRecallGroupExecute() {
  THaldenScene* scene = CurrentScene();
  // Asks the scene again instead of relying on the action being disabled.
  if (!scene || !scene->CanRenameRecallGroup()) return;
  ExecuteDialog_RenameGroup(scene->GetKelvoRecallGroup(), "Edit currently selected Trigger Group");
  UpdateActions();
}

void TfrmHaldenFDRScenes::actNewRecallLevelExecute() {
  THaldenScene* scene = CurrentScene();
  THaldenUnit* unit = GetData();
  // The new action selector is made within the scene's trigger group, so the scene must allow it
  // and the network must be there to supply the trigger application.
  if (!scene || !unit || !scene->CanCreateRecallLevel() || !unit->GetNetwork()) return;
  TLevel* level = nullptr;
  ExecuteDialog_AddLevel(scene->GetKelvoRecallGroup(), level, unit->GetNetwork()->GetTriggerControlApplication(),
                         "Add a new Action Selector for the selected Trigger Group");
  if (!level) return;
  scene->SetKelvoRecallLevel(level);
  cmbKelvoRecallLevel->setFocus();
  UpdateActions();
}

void TfrmHaldenFDRScenes::actRenameRecallLevelExecute() {
  THaldenScene* scene = CurrentScene();
  if (!scene || !scene->CanRenameRecallLevel()) return;
  QVAAssert(scene->GetKelvoRecallGroup() != nullptr, "Trigger group not set");
  // The dialog is skipped when the scene has no action selector to rename.
  if (TLevel* level = scene->GetKelvoRecallLevel())
    ExecuteDialog_RenameLevel(level, "Edit currently selected Action Selector");
  UpdateActions();
}

// The scene as it stands in the model, unsaved edits included.
void TfrmHaldenFDRScenes::actTestSceneOnExecute() {
  if (THaldenScene* scene = CurrentScene()) scene->TestOn();
}

// Runs on the scene in the model like the test above, and does nothing when no scene is chosen.
void TfrmHaldenFDRScenes::actTestSceneOffExecute() {
  if (THaldenScene* scene = CurrentScene()) scene->TestOff();
}
