#include "QVA_TfrmHaldenFDRScenes.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "QVA_Exception.h"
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

namespace {

constexpr int UnusedGroupAddress = 255;
constexpr int SceneRowHeight = 28;
const char* const UnusedTagName = "<Unused>";

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

QToolButton* SpeedButton(QWidget* Parent, const char* Name, QAction* Action, int X, int Y) {
  auto* button = Named(new QToolButton(Parent), Name);
  button->setDefaultAction(Action);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setGeometry(X, Y, 22, 21);
  return button;
}

THaldenChannel* ChannelOf(THaldenUnit* Unit, int Index) {
  if (!Unit || Index < 0 || Index >= Unit->Channels->GetCount()) return nullptr;
  return Unit->Channels->GetItem(Index);
}

bool IsRealTagName(TKelvoGroup* Group) {
  return Group && CompareText(Group->TagName->GetAsString(), UnusedTagName) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// One channel's row

TfrmHaldenSceneChannelRow::TfrmHaldenSceneChannelRow(QWidget* Parent, bool OffPart, const char* ComboName)
    : TfrmHaldenRow(Parent, "SceneOnOffChannels"), FOff(OffPart) {
  cmbScene = Named(new QComboBox(this), ComboName);
  PopulatePercentageCombo(cmbScene);
  chkInclude = Named(new QCheckBox(this), "chkInclude");
  connect(cmbScene, &QComboBox::activated, this, [this](int Index) { FlashGuarded([&] { cmbSceneChange(Index); }); });
  connect(chkInclude, &QCheckBox::clicked, this, [this] { FlashGuarded([&] { chkIncludeClick(); }); });
  // A change of the scene from elsewhere shows, unless this row made it.
  ItemLink->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) {
    if (!FChanging) RefreshControls();
  };
}

void TfrmHaldenSceneChannelRow::SetData(THaldenScene* Scene) {
  SetObject(Scene);
  RefreshControls();
}

THaldenScene* TfrmHaldenSceneChannelRow::GetScene() const { return dynamic_cast<THaldenScene*>(GetObject()); }

THaldenSceneOnOffChannel* TfrmHaldenSceneChannelRow::GetSceneOnOffChannel() const {
  THaldenScene* scene = GetScene();
  if (!scene) return nullptr;
  auto* entries = dynamic_cast<THaldenSceneOnOffChannelCollection*>(scene->SceneOnOffChannels);
  QVAAssert(entries != nullptr, "SceneOnOffChannels is not a THaldenSceneOnOffChannelCollection");
  if (Tag < 0 || Tag >= entries->GetCount()) return nullptr;
  return entries->GetItem(Tag);
}

bool TfrmHaldenSceneChannelRow::GetInclude(THaldenSceneOnOffChannel* Entry) const {
  return FOff ? Entry->GetPresetOffChannel() : Entry->GetPresetOnChannel();
}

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

void TfrmHaldenSceneChannelRow::RefreshControls() {
  THaldenSceneOnOffChannel* entry = GetSceneOnOffChannel();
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
  THaldenSceneOnOffChannel* entry = GetSceneOnOffChannel();
  if (!entry || Index < 0) return;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FChanging = true};
  SetLevel(entry, PercentToLevel(Index));
  SetInclude(entry, true);
  if (FOff)
    GetScene()->SyncPresetOffChannelLevel(Tag);
  else
    GetScene()->SyncPresetOnChannelLevel(Tag);
  RefreshControls();
  if (OnEntriesChanged) OnEntriesChanged();
}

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

TfrmHaldenFDRSceneOn::TfrmHaldenFDRSceneOn(QWidget* Parent) : TfrmHaldenSceneChannelRow(Parent, false, "cmbSceneOn") {
  setObjectName("frmHaldenFDRSceneOn");
  resize(330, SceneRowHeight);
  lblChannel = Named(new QLabel(this), "lblChannel");
  lblChannel->setGeometry(4, 4, 70, 20);
  lblGroup = Named(new QLabel(this), "lblGroup");
  lblGroup->setGeometry(76, 4, 120, 20);
  cmbScene->setGeometry(200, 2, 55, 22);
  lblPercent = Named(new QLabel("%", this), "lblPercent");
  lblPercent->setGeometry(258, 4, 14, 20);
  chkInclude->setGeometry(285, 4, 20, 20);
}

void TfrmHaldenFDRSceneOn::ShowGroup(const QString& TagName, bool HasGroup) {
  lblChannel->setText(QString("Channel %1:").arg(Tag + 1));
  lblGroup->setText(TagName);
  SetEnableControls(HasGroup);
}

TfrmHaldenFDRSceneOff::TfrmHaldenFDRSceneOff(QWidget* Parent)
    : TfrmHaldenSceneChannelRow(Parent, true, "cmbSceneOff") {
  setObjectName("frmHaldenFDRSceneOff");
  resize(120, SceneRowHeight);
  cmbScene->setGeometry(4, 2, 55, 22);
  lblPercent = Named(new QLabel("%", this), "lblPercent");
  lblPercent->setGeometry(62, 4, 14, 20);
  chkInclude->setGeometry(85, 4, 20, 20);
}

// ---------------------------------------------------------------------------
// The page

TfrmHaldenFDRScenes::TfrmHaldenFDRScenes(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmHaldenFDRScenes");
  setWindowFlags(Qt::Widget);
  resize(560, 480);
  ObjectLink = new TFlashObjectLink(&Links);
  CurrentSceneLink = new TFlashObjectLink(&Links);

  auto label = [this](const char* Name, const char* Text, int X, int Y) {
    auto* l = Named(new QLabel(Text, this), Name);
    l->move(X, Y);
    return l;
  };
  label("lblCurScene", "Scene", 8, 10);
  cmbCurScene = Named(new QComboBox(this), "cmbCurScene");
  cmbCurScene->setGeometry(110, 6, 60, 22);
  label("lblKelvoRecallGroup", "Trigger Group", 8, 38);
  cmbKelvoRecallGroup = Named(new TFlashComboBox(this), "cmbKelvoRecallGroup");
  cmbKelvoRecallGroup->setGeometry(110, 34, 170, 22);
  label("lblKelvoRecallLevel", "Action Selector", 8, 66);
  cmbKelvoRecallLevel = Named(new TFlashComboBox(this), "cmbKelvoRecallLevel");
  cmbKelvoRecallLevel->setGeometry(110, 62, 170, 22);
  label("lblRampRateOn", "On Ramp Rate", 8, 94);
  cmbRampRateOn = Named(new TFlashComboBox(this), "cmbRampRateOn");
  cmbRampRateOn->setGeometry(110, 90, 120, 22);
  label("lblRampRateOff", "Off Ramp Rate", 8, 122);
  cmbRampRateOff = Named(new TFlashComboBox(this), "cmbRampRateOff");
  cmbRampRateOff->setGeometry(110, 118, 120, 22);
  rgSceneMode = Named(new TFlashRadioGroup(this), "rgSceneMode");
  rgSceneMode->SetItems({"Basic Scene", "Advanced Scene"});
  rgSceneMode->setGeometry(340, 6, 150, 60);
  grpTestScene = Named(new QGroupBox("Test Scene", this), "grpTestScene");
  grpTestScene->setGeometry(340, 72, 150, 60);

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
  btnNewRecallGroup = SpeedButton(this, "btnNewRecallGroup", actNewRecallGroup, 284, 34);
  btnRenameRecallGroup = SpeedButton(this, "btnRenameRecallGroup", actRenameRecallGroup, 308, 34);
  btnNewRecallLevel = SpeedButton(this, "btnNewRecallLevel", actNewRecallLevel, 284, 62);
  btnRenameRecallLevel = SpeedButton(this, "btnRenameRecallLevel", actRenameRecallLevel, 308, 62);
  btnTestOn = Named(new QPushButton("O&n", grpTestScene), "btnTestOn");
  btnTestOn->setGeometry(10, 22, 60, 25);
  btnTestOff = Named(new QPushButton("O&ff", grpTestScene), "btnTestOff");
  btnTestOff->setGeometry(80, 22, 60, 25);
  connect(btnTestOn, &QPushButton::clicked, actTestSceneOn, &QAction::trigger);
  connect(btnTestOff, &QPushButton::clicked, actTestSceneOff, &QAction::trigger);
  connect(actTestSceneOn, &QAction::changed, btnTestOn, [this] { btnTestOn->setEnabled(actTestSceneOn->isEnabled()); });
  connect(actTestSceneOff, &QAction::changed, btnTestOff,
          [this] { btnTestOff->setEnabled(actTestSceneOff->isEnabled()); });

  grpChannelLevels = Named(new QGroupBox("Channel Levels", this), "grpChannelLevels");
  grpChannelLevels->setGeometry(4, 146, 550, 12 * SceneRowHeight + 50);
  auto header = [this](const char* Name, const char* Text, int X) {
    auto* l = Named(new QLabel(Text, grpChannelLevels), Name);
    l->move(X, 18);
  };
  header("lblSceneOn", "Scene On", 8);
  header("lblKelvoGroup", "Kelvo Group", 86);
  header("lblSceneOnInclude", "Include", 280);
  header("lblSceneOff", "Scene Off", 340);
  header("lblSceneOffInclude", "Include", 420);
  pnlSceneOn = Named(new QWidget(grpChannelLevels), "pnlSceneOn");
  pnlSceneOn->setGeometry(4, 24, 330, 12 * SceneRowHeight + 20);
  pnlSceneOff = Named(new QWidget(grpChannelLevels), "pnlSceneOff");
  pnlSceneOff->setGeometry(340, 24, 130, 12 * SceneRowHeight + 20);

  connect(cmbCurScene, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbCurSceneChange(); }); });
  connect(cmbKelvoRecallGroup, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  connect(cmbKelvoRecallLevel, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  // The group's own handler, made first, has stored the choice by now.
  if (auto* buttons = rgSceneMode->findChild<QButtonGroup*>())
    connect(buttons, &QButtonGroup::idClicked, this, [this] { SceneModeChange(); });
}

TfrmHaldenFDRScenes::~TfrmHaldenFDRScenes() {
  // The bound controls and the rows let go of the links before the links go.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmHaldenFDRScenes::Init(int SceneCount, int ChannelCount, int SelectedIndex) {
  QVAAssert(SceneOnForms.empty() && SceneOffForms.empty(),
            "Init for Halden Dimmer Scenes is being called for the second time");
  FSceneCount = SceneCount;
  FChannelCount = ChannelCount;
  SceneOnForms.reserve(ChannelCount);
  SceneOffForms.reserve(ChannelCount);
  InitScenesCombos(SelectedIndex);
  for (int i = 0; i < ChannelCount; ++i) {
    auto* on = new TfrmHaldenFDRSceneOn(pnlSceneOn);
    on->setGeometry(2, i * SceneRowHeight + 12, pnlSceneOn->width() - 4, SceneRowHeight);
    on->Init(i);
    on->lblChannel->setText(QString("Channel %1:").arg(i + 1));
    on->OnEntriesChanged = [this] { RefreshRows(); };
    SceneOnForms.push_back(on);
    auto* off = new TfrmHaldenFDRSceneOff(pnlSceneOff);
    off->setGeometry(2, i * SceneRowHeight + 12, pnlSceneOff->width() - 4, SceneRowHeight);
    off->Init(i);
    off->OnEntriesChanged = [this] { RefreshRows(); };
    SceneOffForms.push_back(off);
  }
  pnlSceneOn->resize(pnlSceneOn->width(), ChannelCount * SceneRowHeight + 16);
  pnlSceneOff->resize(pnlSceneOff->width(), ChannelCount * SceneRowHeight + 16);

  PrepareFlashComboBox(cmbKelvoRecallGroup, CurrentSceneLink, "KelvoRecallGroups", CurrentSceneLink,
                       "KelvoRecallGroup", false, umChange, "", false, umChange, fssAscending);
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
  for (int s = 1; s < FSceneCount; ++s) cmbCurScene->addItem(QString::number(s));
  cmbCurScene->setCurrentIndex(SelectedIndex >= 0 && SelectedIndex < cmbCurScene->count() ? SelectedIndex : 0);
}

void TfrmHaldenFDRScenes::SetData(THaldenUnit* Unit) {
  ObjectLink->SetFlashObject(Unit);
  SyncDataAndControls();
}

THaldenUnit* TfrmHaldenFDRScenes::GetData() const { return dynamic_cast<THaldenUnit*>(ObjectLink->GetFlashObject()); }

THaldenScene* TfrmHaldenFDRScenes::CurrentScene() const {
  return dynamic_cast<THaldenScene*>(CurrentSceneLink->GetFlashObject());
}

void TfrmHaldenFDRScenes::SyncDataAndControls() {
  cmbCurSceneChange();
  EnableRampRateCombos();
  InitGroupTagNameLabels();
}

void TfrmHaldenFDRScenes::cmbCurSceneChange() {
  THaldenUnit* unit = GetData();
  THaldenScene* scene = nullptr;
  const int index = cmbCurScene->currentText().toInt();
  if (unit && index > 0 && index < unit->Scenes->GetCount()) scene = unit->Scenes->GetItem(index);
  for (TfrmHaldenFDRSceneOn* row : SceneOnForms) row->SetData(scene);
  for (TfrmHaldenFDRSceneOff* row : SceneOffForms) row->SetData(scene);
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
    cmbRampRateOn->setEnabled(false);
    cmbRampRateOff->setEnabled(false);
  }
}

bool TfrmHaldenFDRScenes::GetAdvancedMode() const { return rgSceneMode->GetItemIndex() == 1; }

void TfrmHaldenFDRScenes::SceneModeChange() {
  const bool advanced = GetAdvancedMode();
  const bool anyGroup = AnyChannelHasGroup();
  for (size_t i = 0; i < SceneOffForms.size(); ++i)
    SceneOffForms[i]->SetEnableControls(advanced && ChannelHasGroup(static_cast<int>(i)));
  cmbRampRateOff->setEnabled(advanced && anyGroup);
  cmbKelvoRecallLevel->setEnabled(!advanced && anyGroup);
  UpdateActions();
}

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
  const bool live = unit && unit->HasMatchingPhysicalUnit();
  actTestSceneOn->setEnabled(live && scene);
  actTestSceneOff->setEnabled(live && scene);
  btnTestOn->setEnabled(actTestSceneOn->isEnabled());
  btnTestOff->setEnabled(actTestSceneOff->isEnabled());
}

void TfrmHaldenFDRScenes::actNewRecallGroupExecute() {
  THaldenScene* scene = CurrentScene();
  THaldenUnit* unit = GetData();
  if (!scene || !unit || !unit->GetNetwork()) return;
  TKelvoGroup* group = nullptr;
  ExecuteDialog_AddGroup(group, unit->GetNetwork()->GetTriggerControlApplication(), "Add a new Trigger Group");
  if (!group) return;
  // The new group is offered with the others.
  scene->LoadKelvoRecallGroups();
  scene->SetKelvoRecallGroup(group);
  scene->SetKelvoRecallLevel(nullptr);
  cmbKelvoRecallGroup->setFocus();
  UpdateActions();
}

void TfrmHaldenFDRScenes::actRenameRecallGroupExecute() {
  THaldenScene* scene = CurrentScene();
  if (!scene || !scene->CanRenameRecallGroup()) return;
  ExecuteDialog_RenameGroup(scene->GetKelvoRecallGroup(), "Edit currently selected Trigger Group");
  UpdateActions();
}

void TfrmHaldenFDRScenes::actNewRecallLevelExecute() {
  THaldenScene* scene = CurrentScene();
  THaldenUnit* unit = GetData();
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
  if (TLevel* level = scene->GetKelvoRecallLevel())
    ExecuteDialog_RenameLevel(level, "Edit currently selected Action Selector");
  UpdateActions();
}

// The scene as it stands in the model, unsaved edits included.
void TfrmHaldenFDRScenes::actTestSceneOnExecute() {
  if (THaldenScene* scene = CurrentScene()) scene->TestOn();
}

void TfrmHaldenFDRScenes::actTestSceneOffExecute() {
  if (THaldenScene* scene = CurrentScene()) scene->TestOff();
}
