/*
 * Builds the small forms, one per channel or logic group, that show a dimmer unit's turn-on
 * levels, groups, recovery, logic and hard start settings. The owner constructs a form, calls Init
 * with the item's index, then SetData, which finds the item, points the links at it, binds the
 * controls on the first call and refreshes what they show. Init has to come first, because SetData
 * and the binding read the index and the mode flags it leaves behind. A moved control updates its
 * own text and hint and then calls back to the owner; in the turn-on and recovery forms FSetting
 * holds that call back while code moves the bars.
 */
#include "QVA_TfrmKelvoDimmerColumns.h"

#include <QAction>
#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_GUI.h"
#include "QVA_TKELVOApplication.h"
#include "QVA_TKelvoApplicationGUIAgent.h"
#include "QVA_TKelvoDimmerUnit.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "TFlashTrackBar.h"

namespace {

// Returns the widget with its own type, so that creating, naming and placing fit in one
// expression. Where a form later installs a layout, the layout takes over the geometry; in the
// logic column, which has none, these coordinates stay in force.
template <class T>
T* Place(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Widget->setObjectName(Name);
  Widget->setGeometry(X, Y, W, H);
  return Widget;
}

QLabel* Caption(QWidget* Parent, const char* Name, const char* Text, int X, int Y, int W, int H = 16) {
  return Place(new QLabel(Text, Parent), Name, X, Y, W, H);
}

// The width is fixed but the height is a minimum, so two bars stay side by side in a narrow column
// and cannot be squeezed shorter than H.
TFlashTrackBar* VerticalBar(QWidget* Parent, const char* Name, int X, int Y, int H) {
  auto* bar = Place(new TFlashTrackBar(Parent), Name, X, Y, 24, H);
  bar->setFixedWidth(24);
  bar->setMinimumHeight(H);
  bar->SetOrientation(voVertical);
  bar->SetStyle(tsTopRight);
  bar->SetFrequency(10);
  return bar;
}

// Format may use at most two int conversions. With one conversion B is passed and ignored, and
// text beyond 159 characters is cut off instead of overrunning the buffer.
std::string Printed(const char* Format, int A, int B = 0) {
  char text[160];
  std::snprintf(text, sizeof text, Format, A, B);
  return text;
}

// A label wide enough for the widest of Texts, so a column keeps its width
// whatever value it shows.
void FitWidest(QLabel* Label, std::initializer_list<const char*> Texts) {
  int widest = 0;
  for (const char* t : Texts) widest = std::max(widest, Label->fontMetrics().horizontalAdvance(QString(t)));
  // The width is measured with the font the label has now, so a font set later on the label is not
  // allowed for. The two extra pixels keep the text off the edge.
  Label->setMinimumWidth(widest + 2);
}

// A column's rows laid out from its content: no margins, the rows close together.
QGridLayout* ColumnGrid(QWidget* Column) {
  auto* grid = new QGridLayout(Column);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(2);
  return grid;
}


// The gutter of a bar that is off is drawn in grey.
void ShowBarEnabled(TFlashTrackBar* Bar, bool Enabled) {
  // The colour is set apart from the enabled state, so both must change together here; the repaint
  // request makes the new gutter show.
  Bar->setEnabled(Enabled);
  Bar->GutterColor = Enabled ? QColor(Qt::black) : QColor(Qt::gray);
  Bar->update();
}

}  // namespace

// Margin applies to the left and right only. Rows stacked on a page therefore get no extra height
// from their own layouts.
QHBoxLayout* DimmerRowLayout(QWidget* Row, int Margin, int Spacing) {
  auto* row = new QHBoxLayout(Row);
  row->setContentsMargins(Margin, 0, Margin, 0);
  row->setSpacing(Spacing);
  return row;
}

// The level store outranks the percentage: with it on, even 100 reads "N/C". Otherwise 100 gives
// "ON", 0 gives "OFF", and a value between them, such as 45, gives "45%".
std::string RecoveryLevelText(bool LevelStore, int Percent) {
  if (LevelStore) return "N/C";
  if (Percent == 100) return "ON";
  if (Percent == 0) return "OFF";
  return std::to_string(Percent) + "%";
}

// ---------------------------------------------------------------------------

TfrmKelvoDimmerColumn::TfrmKelvoDimmerColumn(QWidget* Parent, const char* Collection)
    : TfrmHint(Parent),
      ObjectLink(new TFlashObjectLink(&Links)),
      ItemLink(new TFlashObjectLink(&Links)),
      FCollection(Collection) {
  // Makes the form a plain child widget instead of a window of its own, so it can sit inside a
  // page.
  setWindowFlags(Qt::Widget);
}

// Qt would delete the child controls in the QWidget destructor, which runs after Links is gone, so
// they are deleted by hand here. Direct children are enough, as each takes its own children with
// it; a list that held the nested ones too would delete them twice.
TfrmKelvoDimmerColumn::~TfrmKelvoDimmerColumn() {
  // The controls let go of the links before the links go.
  for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete w;
  Links.Destroying();
}

// Tag is the zero-based place of the item in its collection. SetData looks the item up by it, so a
// change of Tag has no effect on the links until SetData runs again.
void TfrmKelvoDimmerColumn::Init(int Index) { Tag = Index; }

// Gives null when no unit is linked or when the linked object is not a dimmer unit, so callers
// have to test the result.
TKelvoDimmerUnit* TfrmKelvoDimmerColumn::GetData() const {
  return dynamic_cast<TKelvoDimmerUnit*>(ObjectLink->GetFlashObject());
}

// Both links are set on every call, to null as well. A null unit, or an index past the end, such
// as Tag 3 on a unit with two channels, leaves the form with no item. The name "LogicGroups"
// selects the logic groups; another name selects the channels.
void TfrmKelvoDimmerColumn::SetData(TKelvoDimmerUnit* Unit) {
  ObjectLink->SetFlashObject(Unit);
  TCustomFlashObject* item = nullptr;
  if (Unit && FCollection) {
    TFlashObjectCollection* items =
        std::string(FCollection) == "LogicGroups" ? static_cast<TFlashObjectCollection*>(Unit->LogicGroups)
                                                  : static_cast<TFlashObjectCollection*>(Unit->Channels);
    if (Tag < items->GetCount()) item = items->GetItem(Tag);
  }
  ItemLink->SetFlashObject(item);
  // The controls are bound to the links and not to the item, so a later unit needs no new binding.
  // Binding twice would, for one, connect the logic column's radio buttons twice and report each
  // toggle twice.
  if (!FBound) {
    FBound = true;
    BindControls();
  }
  AfterSetData();
}

// ---------------------------------------------------------------------------
// Turn-on column

TfrmKelvoDimmerTurnOn::TfrmKelvoDimmerTurnOn(QWidget* Parent) : TfrmKelvoDimmerColumn(Parent, "Channels") {
  setObjectName("frmKelvoDimmerTurnOn");
  lblGroup = Caption(this, "lblGroup", "", 2, 0, 40);
  lblLevelMin = Caption(this, "lblLevelMin", "Min", 0, 18, 22);
  lblLevelMax = Caption(this, "lblLevelMax", "Max", 22, 18, 22);
  tbMin = VerticalBar(this, "tbMin", 0, 36, 130);
  tbMax = VerticalBar(this, "tbMax", 20, 36, 130);
  lblMin = Caption(this, "lblMin", "100%", 0, 170, 22);
  lblMax = Caption(this, "lblMax", "100%", 22, 170, 22);
  for (QLabel* value : {lblMin, lblMax}) FitWidest(value, {"100%"});
  QGridLayout* grid = ColumnGrid(this);
  grid->addWidget(lblGroup, 0, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(lblLevelMin, 1, 0, Qt::AlignHCenter);
  grid->addWidget(lblLevelMax, 1, 1, Qt::AlignHCenter);
  grid->addWidget(tbMin, 2, 0, Qt::AlignHCenter);
  grid->addWidget(tbMax, 2, 1, Qt::AlignHCenter);
  grid->addWidget(lblMin, 3, 0, Qt::AlignHCenter);
  grid->addWidget(lblMax, 3, 1, Qt::AlignHCenter);
  // The empty fifth row takes up spare height, which keeps the captions, bars and values together
  // at the top.
  grid->setRowStretch(4, 1);
  tbMin->OnChange = [this](QObject*) { tbMinChange(); };
  tbMax->OnChange = [this](QObject*) { tbMaxChange(); };
}

// A relay has a single switching level, so tbMin serves as the one bar and is captioned "Level".
// Disabling tbMax matters beyond its look: AfterSetData and tbMinChange test isEnabled to leave it
// out. Call this before SetData, since BindControls reads FRelayMode.
void TfrmKelvoDimmerTurnOn::Init(int Index, bool RelayMode) {
  TfrmKelvoDimmerColumn::Init(Index);
  lblGroup->setText(QString::fromStdString("Ch " + std::to_string(Number())));
  FRelayMode = RelayMode;
  if (!RelayMode) return;
  lblLevelMin->setText("Level");
  lblLevelMax->hide();
  lblMax->hide();
  tbMax->hide();
  tbMax->setEnabled(false);
}

void TfrmKelvoDimmerTurnOn::BindControls() {
  PrepareFlashTrackBar(tbMin, ItemLink, "MinDimmingLevel", "", false, umChange);
  if (!FRelayMode) PrepareFlashTrackBar(tbMax, ItemLink, "MaxDimmingLevel", "0", false, umChange);
}

void TfrmKelvoDimmerTurnOn::AfterSetData() {
  // What binding shows is no user's change.
  FSetting = true;
  // The handlers are called directly so that labels and hints are right even if binding left a bar
  // at the position it already had.
  tbMinChange();
  if (tbMax->isEnabled()) tbMaxChange();
  FSetting = false;
}

int TfrmKelvoDimmerTurnOn::getMax() const { return tbMax->GetPosition(); }
int TfrmKelvoDimmerTurnOn::getMin() const { return tbMin->GetPosition(); }

// FSetting lets the label and hint follow the new position but skips both the push on the maximum
// and the OnMinChange call. The caller therefore has to keep the two levels in order itself.
void TfrmKelvoDimmerTurnOn::SetMin(int Value) {
  FSetting = true;
  tbMin->SetPosition(Value);
  FSetting = false;
}

// In relay mode the value goes to tbMin, the one bar in use, so an owner can set the level of a
// relay column through either setter.
void TfrmKelvoDimmerTurnOn::SetMax(int Value) {
  FSetting = true;
  (FRelayMode ? tbMin : tbMax)->SetPosition(Value);
  FSetting = false;
}

void TfrmKelvoDimmerTurnOn::tbMinChange() {
  const int position = tbMin->GetPosition();
  lblMin->setText(QString::number(position) + "%");
  ComponentHint(tbMin, Printed(FRelayMode ? "Channel %d turns on when level reaches %d%%"
                                          : "The minimum level of Channel %d is %d%%",
                               Number(), position));
  // Only the user's move keeps the minimum below the maximum: levels the
  // unit holds show as they are, the minimum above the maximum too.
  if (FSetting || FReporting || tbMin->ShowingValue()) return;
  // While a change is being reported, a further move of either bar in this column, for instance by
  // the listener, updates its text and stops there. Without this the two handlers could call each
  // other in turn.
  FReporting = true;
  // The maximum is pushed up to stay one above the minimum: with the maximum at 55, moving the
  // minimum to 60 sets the maximum to 61. This happens before OnMinChange, so the listener reads a
  // settled pair.
  if (!FRelayMode && tbMax->isEnabled() && position >= tbMax->GetPosition()) {
    FSetting = true;
    tbMax->SetPosition(position + 1);
    FSetting = false;
  }
  if (OnMinChange) OnMinChange(this);
  FReporting = false;
}

void TfrmKelvoDimmerTurnOn::tbMaxChange() {
  if (FRelayMode) return;
  const int position = tbMax->GetPosition();
  lblMax->setText(QString::number(position) + "%");
  ComponentHint(tbMax, Printed("The maximum level of Channel %d is %d%%", Number(), position));
  if (FSetting || FReporting || tbMax->ShowingValue()) return;
  FReporting = true;
  // The mirror of the rule in tbMinChange: with the minimum at 45, moving the maximum down to 40
  // sets the minimum to 39. FSetting keeps that second move from pushing back.
  if (position <= tbMin->GetPosition()) {
    FSetting = true;
    tbMin->SetPosition(position - 1);
    FSetting = false;
  }
  if (OnMaxChange) OnMaxChange(this);
  FReporting = false;
}

// ---------------------------------------------------------------------------
// Group rows

TfrmKelvoDimmerGroupsBase::TfrmKelvoDimmerGroupsBase(QWidget* Parent, const char* Collection)
    : TfrmKelvoDimmerColumn(Parent, Collection), ApplicationLink(new TFlashExpressionLink(&Links)) {
  GroupComboBox = new TFlashComboBox(this);
  GroupComboBox->setObjectName("GroupComboBox");
  sbNewGroup = new QToolButton(this);
  sbNewGroup->setObjectName("sbNewGroup");
  sbEditGroup = new QToolButton(this);
  sbEditGroup->setObjectName("sbEditGroup");
  actNewGroup = new QAction("&Add Group", this);
  actNewGroup->setObjectName("actNewGroup");
  actRenameGroup = new QAction("&Rename Group", this);
  actRenameGroup->setObjectName("actRenameGroup");
  actGroupOn = new QAction("Group On", this);
  actGroupOn->setObjectName("actGroupOn");
  actGroupOff = new QAction("Group Off", this);
  actGroupOff->setObjectName("actGroupOff");
  // Each button shares its action with the popup menu, so one setEnabled in UpdateActions covers
  // both, and a click on either runs the same handler.
  sbNewGroup->setDefaultAction(actNewGroup);
  sbEditGroup->setDefaultAction(actRenameGroup);
  // The buttons show their short sign; the popup the whole caption.
  actNewGroup->setIconText("+");
  actRenameGroup->setIconText("...");
  pmGroup = new QMenu(this);
  pmGroup->setObjectName("pmGroup");
  pmGroup->addActions({actNewGroup, actRenameGroup, actGroupOn, actGroupOff});
  connect(actNewGroup, &QAction::triggered, this, [this] { actNewGroupExecute(); });
  connect(actRenameGroup, &QAction::triggered, this, [this] { actRenameGroupExecute(); });
  connect(actGroupOn, &QAction::triggered, this, [this] { actGroupOnExecute(); });
  connect(actGroupOff, &QAction::triggered, this, [this] { actGroupOffExecute(); });
  connect(GroupComboBox, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  // The filter lets this form show its own popup for the chooser and notice when the chooser is
  // enabled or disabled from outside.
  GroupComboBox->installEventFilter(this);
}

// The caption must already exist, so the derived constructors call this last. The chooser has the
// stretch and takes the spare width, while the buttons keep to the size of their signs, at least
// 22 by 22.
void TfrmKelvoDimmerGroupsBase::LayOutRow(QLabel* Caption) {
  GroupComboBox->setMinimumWidth(150);
  for (QToolButton* b : {sbNewGroup, sbEditGroup}) b->setMinimumSize(b->sizeHint().expandedTo(QSize(22, 22)));
  QHBoxLayout* row = DimmerRowLayout(this, 0, 2);
  row->addWidget(Caption);
  row->addWidget(GroupComboBox, 1);
  row->addWidget(sbNewGroup);
  row->addWidget(sbEditGroup);
}

bool TfrmKelvoDimmerGroupsBase::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == GroupComboBox && Event->type() == QEvent::ContextMenu) {
    // The actions are brought up to date just before the popup opens, as the item's group may have
    // changed since the last refresh. Returning true ends the event here, so the chooser does not
    // handle it as well.
    UpdateActions();
    pmGroup->popup(static_cast<QContextMenuEvent*>(Event)->globalPos());
    return true;
  }
  // ActionsAllowed can depend on the chooser's enabled state, so a change of it has to reach the
  // actions. The event is then passed on as usual.
  if (Watched == GroupComboBox && Event->type() == QEvent::EnabledChange) UpdateActions();
  return TfrmKelvoDimmerColumn::eventFilter(Watched, Event);
}

void TfrmKelvoDimmerGroupsBase::BindControls() {
  // The chooser draws on two roots. Its list of groups comes from the application, reached from
  // the unit through ApplicationObject, and its value from the link ValueRoot gives. The
  // application link is set up before the chooser that uses it.
  ApplicationLink->GetFlashController()->SetRootLink(ObjectLink);
  ApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationLink->Loaded();
  PrepareFlashComboBox(GroupComboBox, ApplicationLink, "Groups", ValueRoot(), ValueExpression(), false, umChange,
                       "<unassigned>", false, umChange, ListSort());
}

TFlashLink* TfrmKelvoDimmerGroupsBase::ValueRoot() const { return ItemLink; }

void TfrmKelvoDimmerGroupsBase::AfterSetData() { UpdateActions(); }

// Channels and logic groups each have their own GetGroup, so the item's type is tried in turn.
// With no item both casts fail and the result is null, which UpdateActions and the execute methods
// take as no group.
TKelvoGroup* TfrmKelvoDimmerGroupsBase::ItemGroup() const {
  TCustomFlashObject* item = ItemLink->GetFlashObject();
  if (auto* channel = dynamic_cast<TDimmerChannel*>(item)) return channel->GetGroup();
  if (auto* logic = dynamic_cast<TLogicGroup*>(item)) return logic->GetGroup();
  return nullptr;
}

void TfrmKelvoDimmerGroupsBase::SetItemGroup(TKelvoGroup* Group) {
  TCustomFlashObject* item = ItemLink->GetFlashObject();
  if (auto* channel = dynamic_cast<TDimmerChannel*>(item)) channel->SetGroup(Group);
  if (auto* logic = dynamic_cast<TLogicGroup*>(item)) logic->SetGroup(Group);
}

// Adding needs an application whose address is not 255, and renaming needs a group not tagged
// "<Unused>"; both also need ActionsAllowed. Switching a group on or off asks for a group alone,
// so it stays available while the chooser is disabled.
void TfrmKelvoDimmerGroupsBase::UpdateActions() {
  TKelvoDimmerUnit* unit = GetData();
  TKELVOApplication* application = unit ? unit->GetApplicationObject() : nullptr;
  const bool allowed = ActionsAllowed();
  actNewGroup->setEnabled(allowed && application && application->GetAddressAsInteger() != 255);
  TKelvoGroup* group = ItemGroup();
  actRenameGroup->setEnabled(allowed && group && group->TagName->GetAsString() != "<Unused>");
  actGroupOn->setEnabled(group != nullptr);
  actGroupOff->setEnabled(group != nullptr);
}

void TfrmKelvoDimmerGroupsBase::actNewGroupExecute() {
  UpdateActions();
  // An enabled action proves that the unit and its application are there, which the dialog call
  // below relies on without testing again. Removing this check would allow a null unit to be used.
  if (!actNewGroup->isEnabled()) return;
  TKelvoGroup* group = nullptr;
  ExecuteDialog_AddGroup(group, GetData()->GetApplicationObject(), "Add Group");
  // A group that is still null means the dialog gave none, and the item keeps the group it had.
  if (!group) return;
  SetItemGroup(group);
  if (GroupComboBox->isEnabled() && GroupComboBox->isVisible()) GroupComboBox->setFocus();
  UpdateActions();
}

void TfrmKelvoDimmerGroupsBase::actRenameGroupExecute() {
  UpdateActions();
  // The refresh just above makes this check current, so ItemGroup cannot be null when it is handed
  // to the dialog.
  if (!actRenameGroup->isEnabled()) return;
  ExecuteDialog_RenameGroup(ItemGroup(), "Rename Group");
  if (GroupComboBox->isEnabled() && GroupComboBox->isVisible()) GroupComboBox->setFocus();
}

// Looks the group up afresh and tests it and its target level, so an item without either is
// quietly skipped. On writes 255 and off writes 0.
void TfrmKelvoDimmerGroupsBase::actGroupOnExecute() {
  if (TKelvoGroup* group = ItemGroup())
    if (TTargetLevel* level = group->GetTargetLevel()) level->SetValue(255);
}

void TfrmKelvoDimmerGroupsBase::actGroupOffExecute() {
  if (TKelvoGroup* group = ItemGroup())
    if (TTargetLevel* level = group->GetTargetLevel()) level->SetValue(0);
}

TfrmKelvoDimmerGroups::TfrmKelvoDimmerGroups(QWidget* Parent) : TfrmKelvoDimmerGroupsBase(Parent, "Channels") {
  setObjectName("frmKelvoDimmerGroups");
  lblGroup = Caption(this, "lblGroup", "", 0, 4, 62);
  // Every row's chooser starts at one place, whatever its channel's number.
  FitWidest(lblGroup, {"Channel 88"});
  LayOutRow(lblGroup);
}

void TfrmKelvoDimmerGroups::Init(int Index) {
  TfrmKelvoDimmerGroupsBase::Init(Index);
  lblGroup->setText(QString::fromStdString("Channel " + std::to_string(Number())));
}

TfrmKelvoDimmerLogicGroups::TfrmKelvoDimmerLogicGroups(QWidget* Parent)
    : TfrmKelvoDimmerGroupsBase(Parent, "LogicGroups") {
  setObjectName("frmKelvoDimmerLogicGroups");
  lblGroup = Caption(this, "lblGroup", "", 0, 4, 20);
  FitWidest(lblGroup, {"8"});
  LayOutRow(lblGroup);
}

void TfrmKelvoDimmerLogicGroups::Init(int Index) {
  TfrmKelvoDimmerGroupsBase::Init(Index);
  lblGroup->setText(QString::number(Number()));
}

// Adding and renaming follow the chooser here: when the owner disables it, eventFilter sees the
// change and UpdateActions turns both actions off.
bool TfrmKelvoDimmerLogicGroups::ActionsAllowed() const { return GroupComboBox->isEnabled(); }

// ---------------------------------------------------------------------------
// Recovery column

TfrmKelvoDimmerRecovery::TfrmKelvoDimmerRecovery(QWidget* Parent) : TfrmKelvoDimmerColumn(Parent, "Channels") {
  setObjectName("frmKelvoDimmerRecovery");
  lblGroup = Caption(this, "lblGroup", "", 2, 0, 42);
  chkLevelStoreEnable = Place(new TFlashCheckBox(this), "chkLevelStoreEnable", 14, 18, 18, 18);
  lblLevel = Caption(this, "lblLevel", "Level", 0, 38, 22);
  lblDelayCaption = Caption(this, "lblDelayCaption", "Delay", 22, 38, 22);
  tbRecoveryLevel = VerticalBar(this, "tbRecoveryLevel", 0, 56, 130);
  tbRecoveryDelay = VerticalBar(this, "tbRecoveryDelay", 20, 56, 130);
  // The bar's raw position runs from 5 to 255 and is not a plain count of seconds; FormatTimeShort
  // holds the scale. It spans 5 seconds to 33 minutes 30 seconds.
  tbRecoveryDelay->SetMinValue(5);
  tbRecoveryDelay->SetMaxValue(255);
  tbRecoveryDelay->SetPosition(5);
  tbRecoveryDelay->SetFrequency(25);
  tbRecoveryDelay->UseRawValues = true;
  lblLevelValue = Caption(this, "lblLevelValue", "", 0, 190, 22);
  lblDelay = Caption(this, "lblDelay", "", 20, 204, 26);
  FitWidest(lblLevelValue, {"100%", "N/C"});
  FitWidest(lblDelay, {"00:00"});
  QGridLayout* grid = ColumnGrid(this);
  grid->addWidget(lblGroup, 0, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(chkLevelStoreEnable, 1, 0, 1, 2, Qt::AlignHCenter);
  grid->addWidget(lblLevel, 2, 0, Qt::AlignHCenter);
  grid->addWidget(lblDelayCaption, 2, 1, Qt::AlignHCenter);
  grid->addWidget(tbRecoveryLevel, 3, 0, Qt::AlignHCenter);
  grid->addWidget(tbRecoveryDelay, 3, 1, Qt::AlignHCenter);
  grid->addWidget(lblLevelValue, 4, 0, Qt::AlignHCenter);
  grid->addWidget(lblDelay, 5, 0, 1, 2, Qt::AlignRight);
  grid->setRowStretch(6, 1);
  tbRecoveryLevel->OnChange = [this](QObject*) { tbRecoveryLevelChange(); };
  tbRecoveryDelay->OnChange = [this](QObject*) { tbRecoveryDelayChange(); };
  connect(chkLevelStoreEnable, &QCheckBox::toggled, this, [this] { chkLevelStoreEnableClick(); });
}

// Without delays the bar and its labels are hidden and BindControls leaves the bar unbound, so
// this has to run before SetData. The hidden bar keeps its position of 5.
void TfrmKelvoDimmerRecovery::Init(int Index, bool NoDelayMode) {
  TfrmKelvoDimmerColumn::Init(Index);
  lblGroup->setText(QString::fromStdString("Group " + std::to_string(Number())));
  ComponentHint(chkLevelStoreEnable, Printed("Check to restore Group %d to current level\r\n"
                                             "Uncheck to restore to level set by slider below",
                                             Number()));
  FNoDelay = NoDelayMode;
  if (!NoDelayMode) return;
  lblDelay->hide();
  lblDelayCaption->hide();
  tbRecoveryDelay->hide();
}

void TfrmKelvoDimmerRecovery::BindControls() {
  PrepareFlashTrackBar(tbRecoveryLevel, ItemLink, "LightLevel", "0", false, umChange);
  PrepareFlashCheckbox(chkLevelStoreEnable, ItemLink, "LevelStoreEnable", "", false, umChange);
  if (!FNoDelay) PrepareFlashTrackBar(tbRecoveryDelay, ItemLink, "PowerUpDelay", "0", false, umChange);
}

void TfrmKelvoDimmerRecovery::AfterSetData() {
  // Showing a unit's values must not look like a user's change, so neither callback fires here.
  // The tick box handler refreshes the level text as well.
  FSetting = true;
  chkLevelStoreEnableClick();
  tbRecoveryDelayChange();
  FSetting = false;
}

// With the level store ticked the group returns to its current level and the bar is off, so an
// owner that sets many levels at once can ask this first.
bool TfrmKelvoDimmerRecovery::GetCanChangeLevel() const { return !chkLevelStoreEnable->isChecked(); }

void TfrmKelvoDimmerRecovery::SetLevelValue(int Percent) {
  FSetting = true;
  tbRecoveryLevel->SetPosition(Percent);
  FSetting = false;
}

void TfrmKelvoDimmerRecovery::SetDelayValue(int Position) {
  FSetting = true;
  tbRecoveryDelay->SetPosition(Position);
  FSetting = false;
}

// Below 60 a position is a second; from 60 on each step adds ten seconds, counted from one minute.
// So 59 gives 00:59, 60 gives 01:00, 61 gives 01:10, 66 gives 02:00 and 255 gives (2550 - 600) /
// 60 + 1 = 33 minutes and 2550 % 60 = 30 seconds, 33:30.
std::string TfrmKelvoDimmerRecovery::FormatTimeShort(int Position) {
  if (Position < 60) return Printed("00:%2.2d", Position);
  return Printed("%2.2d:%2.2d", (10 * Position - 600) / 60 + 1, (10 * Position) % 60);
}

// Uses the same scale as FormatTimeShort, and the two must change together. Numbers are padded
// with a space, so 61 gives " 1min 10s".
std::string TfrmKelvoDimmerRecovery::FormatTimeLong(int Position) {
  if (Position < 60) return Printed("%2ds", Position);
  return Printed("%2dmin %2ds", (10 * Position - 600) / 60 + 1, (10 * Position) % 60);
}

void TfrmKelvoDimmerRecovery::tbRecoveryLevelChange() {
  const int position = tbRecoveryLevel->GetPosition();
  lblLevelValue->setText(QString::fromStdString(RecoveryLevelText(chkLevelStoreEnable->isChecked(), position)));
  if (!FSetting && OnLevelChange) OnLevelChange(this);
  ComponentHint(tbRecoveryLevel, Printed("Group %d recovers to a preset level of %d%%", Number(), position));
}

void TfrmKelvoDimmerRecovery::tbRecoveryDelayChange() {
  if (!FSetting && OnDelayChange) OnDelayChange(this);
  // The position is read after the callback, so the label and hint show the value the listener
  // leaves behind.
  const int position = tbRecoveryDelay->GetPosition();
  lblDelay->setText(QString::fromStdString(FormatTimeShort(position)));
  ComponentHint(tbRecoveryDelay, "Group " + std::to_string(Number()) + " turns on after a delay of " +
                                     FormatTimeLong(position));
}

void TfrmKelvoDimmerRecovery::chkLevelStoreEnableClick() {
  ShowBarEnabled(tbRecoveryLevel, !chkLevelStoreEnable->isChecked());
  // The level text depends on the tick, so it is refreshed, but that is not a level change to
  // report. The old flag is put back instead of cleared, because AfterSetData calls this with
  // FSetting already true and still needs it afterwards.
  const bool setting = FSetting;
  FSetting = true;
  tbRecoveryLevelChange();
  FSetting = setting;
  if (!FSetting && OnLevelStoreEnableChange) OnLevelStoreEnableChange(this);
}

// ---------------------------------------------------------------------------
// Logic column

TfrmKelvoDimmerLogic::TfrmKelvoDimmerLogic(QWidget* Parent) : TfrmKelvoDimmerColumn(Parent, "Channels") {
  setObjectName("frmKelvoDimmerLogic");
  resize(20, 170);
  // The height grows with the font so that a large one does not cut off the channel number.
  lblGroup = Caption(this, "lblGroup", "", 0, 0, 20, std::max(16, fontMetrics().height()));
  lblGroup->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  TFlashCheckBox** boxes[] = {&chkLA1, &chkLA2, &chkLA3, &chkLA4};
  // The array of member addresses lets one loop create all four boxes, 25 pixels apart: their tops
  // are at 20, 45, 70 and 95, above the radio buttons at 122.
  for (int g = 0; g < 4; ++g) {
    const std::string name = "chkLA" + std::to_string(g + 1);
    *boxes[g] = Place(new TFlashCheckBox(this), name.c_str(), 2, 20 + 25 * g, 18, 18);
    connect(*boxes[g], &QCheckBox::toggled, this, [this] { Report(); });
  }
  rgLogic = Place(new TFlashRadioGroup(this), "rgLogic", 0, 122, 20, 44);
  rgLogic->SetBorderStyle(bsNone);
  rgLogic->SetItems({"", ""});
  rgLogic->setEnabled(false);
}

void TfrmKelvoDimmerLogic::Init(int Index) {
  TfrmKelvoDimmerColumn::Init(Index);
  lblGroup->setText(QString::number(Number()));
}

// Group counts from 1 to 4, unlike Tag; a number outside that range gives null.
TFlashCheckBox* TfrmKelvoDimmerLogic::Association(int Group) const {
  switch (Group) {
    case 1: return chkLA1;
    case 2: return chkLA2;
    case 3: return chkLA3;
    case 4: return chkLA4;
    default: return nullptr;
  }
}

void TfrmKelvoDimmerLogic::BindControls() {
  // The property names run two ahead of the group number: group 1 is bound to
  // LogicGA13Associations and group 4 to LogicGA16Associations.
  for (int g = 1; g <= 4; ++g)
    PrepareFlashCheckbox(Association(g), ItemLink, "LogicGA1" + std::to_string(g + 2) + "Associations", "", false,
                         umChange);
  PrepareFlashRadioGroupSimple(rgLogic, ItemLink, "LogicFunction", "", false, umExit);
  // The radio buttons get their connections here and not in the constructor, which is sound
  // because SetData calls this method once per form.
  for (int i = 0; i < 2; ++i)
    if (QRadioButton* b = rgLogic->Button(i)) connect(b, &QRadioButton::toggled, this, [this] { Report(); });
}

// Unlike the turn-on and recovery columns, this one reports after loading too, so the owner can
// bring dependent controls into line with the new unit.
void TfrmKelvoDimmerLogic::AfterSetData() { Report(); }

void TfrmKelvoDimmerLogic::Report() {
  // The listener gets the zero-based Tag, not the number printed above the column.
  if (OnLogicControlsChange) OnLogicControlsChange(Tag);
}

// ---------------------------------------------------------------------------
// Logic recovery row

TfrmKelvoDimmerLogicRecovery::TfrmKelvoDimmerLogicRecovery(QWidget* Parent)
    : TfrmKelvoDimmerColumn(Parent, "LogicGroups") {
  setObjectName("frmKelvoDimmerLogicRecovery");
  chkLevelStoreEnable = Place(new TFlashCheckBox(this), "chkLevelStoreEnable", 4, 3, 18, 18);
  tbRecoveryLevel = Place(new TFlashTrackBar(this), "tbRecoveryLevel", 26, 0, 140, 24);
  tbRecoveryLevel->ScaleOffset = 3;
  tbRecoveryLevel->SetFrequency(10);
  lblLevelValue = Caption(this, "lblLevelValue", "", 170, 4, 40);
  FitWidest(lblLevelValue, {"100%", "N/C"});
  tbRecoveryLevel->setMinimumWidth(140);
  QHBoxLayout* row = DimmerRowLayout(this, 0, 2);
  row->addWidget(chkLevelStoreEnable);
  row->addWidget(tbRecoveryLevel, 1);
  row->addWidget(lblLevelValue);
  tbRecoveryLevel->OnChange = [this](QObject*) { tbRecoveryLevelChange(); };
  connect(chkLevelStoreEnable, &QCheckBox::toggled, this, [this] { chkLevelStoreEnableClick(); });
}

void TfrmKelvoDimmerLogicRecovery::BindControls() {
  // The hint contains the group's number, which depends on Init, so it is set at binding time and
  // not in the constructor.
  ComponentHint(chkLevelStoreEnable, Printed("Check to restore Logic Group %d to current level\r\n"
                                             "Uncheck to restore to level set by slider below",
                                             Number()));
  PrepareFlashTrackBar(tbRecoveryLevel, ItemLink, "LightLevel", "50", false, umChange);
  PrepareFlashCheckbox(chkLevelStoreEnable, ItemLink, "LogicLevelStoreEnable", "", false, umChange);
}

void TfrmKelvoDimmerLogicRecovery::AfterSetData() { chkLevelStoreEnableClick(); }

void TfrmKelvoDimmerLogicRecovery::tbRecoveryLevelChange() {
  const int position = tbRecoveryLevel->GetPosition();
  lblLevelValue->setText(QString::fromStdString(RecoveryLevelText(chkLevelStoreEnable->isChecked(), position)));
  ComponentHint(tbRecoveryLevel, Printed("Logic Group %d recovers to a preset level of %d%%", Number(), position));
  // There is no FSetting test in this row: the listener is also called when SetData refreshes the
  // row and when the tick box changes, so it must not take the call as proof that the user moved
  // the bar.
  if (OnLevelChange) OnLevelChange(this);
}

// The text shown beside the bar depends on the tick, so the level handler runs after the bar's
// state is set; ticking the box turns a reading such as "45%" into "N/C".
void TfrmKelvoDimmerLogicRecovery::chkLevelStoreEnableClick() {
  ShowBarEnabled(tbRecoveryLevel, !chkLevelStoreEnable->isChecked());
  tbRecoveryLevelChange();
}

// ---------------------------------------------------------------------------
// Hard start column

TfrmKelvoDimmerCurve::TfrmKelvoDimmerCurve(QWidget* Parent) : TfrmKelvoDimmerColumn(Parent, "Channels") {
  setObjectName("frmKelvoDimmerCurve");
  lblChannel = Caption(this, "lblChannel", "", 2, 0, 100);
  chkEnableKickstart = Place(new TFlashCheckBox(this), "chkEnableKickstart", 2, 20, 106, 20);
  chkEnableKickstart->setText("Enable Hard Start");
  ComponentHint(chkEnableKickstart, "Apply full power to the load for a short duration");
  // The caption over its tick box, each as wide as its text needs.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(2, 0, 2, 0);
  column->setSpacing(4);
  column->addWidget(lblChannel);
  column->addWidget(chkEnableKickstart);
}

void TfrmKelvoDimmerCurve::Init(int Index) {
  TfrmKelvoDimmerColumn::Init(Index);
  lblChannel->setText(QString::fromStdString("Channel " + std::to_string(Number())));
}

// The tick box is the one bound control of this column, and it needs no AfterSetData of its own
// because no other text here depends on its value.
void TfrmKelvoDimmerCurve::BindControls() {
  PrepareFlashCheckbox(chkEnableKickstart, ItemLink, "EnableKickstart", "", false, umChange);
}
