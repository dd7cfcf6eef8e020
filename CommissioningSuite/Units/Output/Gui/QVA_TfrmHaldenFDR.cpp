#include "QVA_TfrmHaldenFDR.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QToolButton>
#include <algorithm>

#include "QVA_Exception.h"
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

namespace {

constexpr int RowHeight = 30;
constexpr int HeaderHeight = 24;
constexpr int LineVoltage = 255;
constexpr int LowestVoltage = 50;
constexpr int HighestVoltage = 220;
constexpr int LineVoltageItem = HighestVoltage - LowestVoltage + 1;
const char* const UnusedTagName = "<Unused>";
const char* const DMXToKelvoFade = "cmbDMXKelvoSwitchOverFadeTime";
const char* const KelvoToDMXFade = "cmbKelvoDMXSwitchOverFadeTime";

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

template <class T>
T* Place(T* Widget, const char* Name, int X, int Y, int W, int H) {
  Widget->setObjectName(Name);
  Widget->setGeometry(X, Y, W, H);
  return Widget;
}

QLabel* Text(QWidget* Parent, const char* Name, const char* Caption, int X, int Y) {
  auto* label = Named(new QLabel(Caption, Parent), Name);
  label->move(X, Y);
  return label;
}

void PrepareEnumCombo(TFlashComboBox* Combo, TFlashLink* Link, const std::string& Name) {
  PrepareFlashComboBox(Combo, Link, Name + "->EnumValues", Link, Name, false, umChange, "", false, umChange, fssNone);
}

// The rows of a page lie one under another below its column headers.
template <class TRow>
TRow* AddRow(QWidget* Panel, std::vector<TRow*>& Rows, int Index) {
  auto* row = new TRow(Panel);
  row->setGeometry(2, HeaderHeight + static_cast<int>(Rows.size()) * RowHeight, Panel->width() - 4, RowHeight);
  row->Init(Index);
  row->show();
  Rows.push_back(row);
  return row;
}

// Last first, as they were made.
template <class TRow>
void FreeRows(std::vector<TRow*>& Rows) {
  for (auto it = Rows.rbegin(); it != Rows.rend(); ++it) delete *it;
  Rows.clear();
}

bool IsRealGroup(TKelvoGroup* Group) { return Group && Group->TagName->GetAsString() != UnusedTagName; }

}  // namespace

// ---------------------------------------------------------------------------
// Channels page row

TfrmHaldenFDRChannel::TfrmHaldenFDRChannel(QWidget* Parent) : TfrmHaldenRow(Parent, "Channels") {
  setObjectName("frmHaldenFDRChannel");
  resize(640, RowHeight);
  FApplicationLink = new TFlashExpressionLink(&Links);
  FApplicationLink->GetFlashController()->SetRootLink(ObjectLink);
  FApplicationLink->GetFlashController()->SetExpression("ApplicationObject");
  FApplicationLink->Loaded();
  lblChannel = Place(new QLabel(this), "lblChannel", 2, 6, 70, 18);
  cmbGroup = Place(new TFlashComboBox(this), "cmbGroup", 74, 4, 150, 22);
  cmbChannelDimmerCurve = Place(new TFlashComboBox(this), "cmbChannelDimmerCurve", 250, 4, 80, 22);
  cmbMinLevel = Place(new QComboBox(this), "cmbMinLevel", 336, 4, 55, 22);
  cmbMaxLevel = Place(new QComboBox(this), "cmbMaxLevel", 396, 4, 55, 22);
  chkKelvoLock = Place(new TFlashCheckBox(this), "chkKelvoLock", 470, 6, 20, 18);
  cmbMaxVoltage = Place(new QComboBox(this), "cmbMaxVoltage", 510, 4, 65, 22);
  for (int v = LowestVoltage; v <= HighestVoltage; ++v) cmbMaxVoltage->addItem(QString::number(v));
  cmbMaxVoltage->addItem("LINE");
  connect(cmbMinLevel, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbMinLevelChange(); }); });
  connect(cmbMaxLevel, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbMaxLevelChange(); }); });
  connect(cmbMaxVoltage, &QComboBox::activated, this, [this] { FlashGuarded([&] { cmbMaxVoltageChange(); }); });
  ItemLink->OnValueChange = [this](TObject*, TFlashElement*, const std::string&) { RefreshCombos(); };
}

TfrmHaldenFDRChannel::~TfrmHaldenFDRChannel() { delete GroupButtons.data(); }

void TfrmHaldenFDRChannel::Init(int Index) {
  TfrmHaldenRow::Init(Index);
  lblChannel->setText(QString("Channel %1").arg(Index + 1));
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
  SetObject(Unit);
  RefreshCombos();
  if (GroupButtons) GroupButtons->UpdateButtonsEnabled();
}

THaldenChannel* TfrmHaldenFDRChannel::GetChannel() const {
  auto* unit = dynamic_cast<THaldenUnit*>(GetObject());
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
  return Combo->findText(QString::number(LevelToPercent(Level)));
}

int TfrmHaldenFDRChannel::GetLevelByComboItemNo(QComboBox* Combo) {
  const QString text = Combo->count() == 0 ? QString("0") : Combo->currentText();
  return PercentToLevel(text.toInt());
}

int TfrmHaldenFDRChannel::MaxVoltageToComboItem(int Voltage) {
  return Voltage == 0 || Voltage == LineVoltage ? LineVoltageItem : Voltage - LowestVoltage;
}

int TfrmHaldenFDRChannel::ComboItemToMaxVoltage(int Item) {
  return Item == -1 || Item == LineVoltageItem ? LineVoltage : Item + LowestVoltage;
}

// The maximum list runs from the chosen minimum to 100.
void TfrmHaldenFDRChannel::PopulateMaxLevelCombo() {
  const QString previous = cmbMaxLevel->currentIndex() >= 0 ? cmbMaxLevel->currentText() : QString("100");
  const int from = cmbMinLevel->currentIndex() >= 0 ? cmbMinLevel->currentText().toInt() : 0;
  const QSignalBlocker block(cmbMaxLevel);
  cmbMaxLevel->clear();
  for (int p = from; p <= 100; ++p) cmbMaxLevel->addItem(QString::number(p));
  const int kept = cmbMaxLevel->findText(previous);
  cmbMaxLevel->setCurrentIndex(kept >= 0 ? kept : cmbMaxLevel->count() - 1);
}

// The minimum list runs from 0 to the chosen maximum.
void TfrmHaldenFDRChannel::PopulateMinLevelCombo() {
  const QString previous = cmbMinLevel->currentIndex() >= 0 ? cmbMinLevel->currentText() : QString("0");
  const int to = cmbMaxLevel->currentIndex() >= 0 ? cmbMaxLevel->currentText().toInt() : 100;
  const QSignalBlocker block(cmbMinLevel);
  cmbMinLevel->clear();
  for (int p = 0; p <= to; ++p) cmbMinLevel->addItem(QString::number(p));
  const int kept = cmbMinLevel->findText(previous);
  cmbMinLevel->setCurrentIndex(kept >= 0 ? kept : 0);
}

void TfrmHaldenFDRChannel::cmbMinLevelChange() {
  if (THaldenChannel* channel = GetChannel()) channel->SetChannelMinLevel(GetLevelByComboItemNo(cmbMinLevel));
  PopulateMaxLevelCombo();
}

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
  resize(640, RowHeight);
  lblChannel = Place(new QLabel(this), "lblChannel", 2, 6, 70, 18);
  cmbDMX = Place(new TFlashListComboBox(this), "cmbDMX", 74, 4, 80, 22);
  cmbDMX->setEditable(false);
  cmbDMX->addItem("<Unused>");
  for (int a = 1; a <= 512; ++a) cmbDMX->addItem(QString::asprintf("%3.3d", a));
  rgSwitchOverAction = Place(new TFlashRadioGroup(this), "rgSwitchOverAction", 170, 0, 190, RowHeight);
  rgSwitchOverAction->SetBorderStyle(bsNone);
  rgSwitchOverAction->SetItems({"", ""});
  cmbKelvoDMXSwitchOverFadeTime = Place(new TFlashComboBox(this), KelvoToDMXFade, 370, 4, 110, 22);
  cmbDMXKelvoSwitchOverFadeTime = Place(new TFlashComboBox(this), DMXToKelvoFade, 490, 4, 110, 22);
}

void TfrmHaldenFDRDMX::BindControls() {
  TFlashStringController* controller = cmbDMX->GetFlashController();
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
  if (!unit || Tag >= unit->Channels->GetCount()) return nullptr;
  return unit->Channels->GetItem(Tag);
}

// ---------------------------------------------------------------------------
// Control Fail page row

TfrmHaldenControlFailScene::TfrmHaldenControlFailScene(QWidget* Parent)
    : TfrmHaldenSceneChannelRow(Parent, false, "cmbSceneOn") {
  setObjectName("frmHaldenControlFailScene");
  resize(400, RowHeight);
  lblChannel = Place(new QLabel(this), "lblChannel", 2, 6, 70, 18);
  cmbScene->setGeometry(130, 4, 55, 22);
  chkInclude->setGeometry(260, 6, 20, 18);
}

// ---------------------------------------------------------------------------
// The form

TfrmHaldenFDR::TfrmHaldenFDR(QWidget* Parent) : TfSkerryBaseGUI(Parent) {
  setObjectName("frmHaldenFDR");
  setWindowTitle("FDRPR12");
  HaldenDimmerLink = new TFlashObjectLink(&Links);
  ControlFailSceneLink = new TFlashObjectLink(&Links);
  FEnableApplicationLink = new TFlashObjectLink(&Links);
  pnlLeft = Named(new QWidget(pnlNormal), "pnlLeft");
  pnlRight = Named(new QWidget(pnlNormal), "pnlRight");
  pnlNormal->hide();

  int pages = 0;
  auto addPage = [&](const char* Name, const char* Caption) {
    auto* page = Named(new QWidget(), Name);
    pcMain->insertTab(1 + pages++, page, Caption);
    return page;
  };
  tsChannels = addPage("tsChannels", "&Channels");
  tsDMX = addPage("tsDMX", "&DMX");
  tsControlFail = addPage("tsControlFail", "Control F&ail");
  tsScenes = addPage("tsScenes", "Sc&enes");
  tsLogic = addPage("tsLogic", "&Logic");
  tsGlobal = addPage("tsGlobal", "&Global");

  actNewControlAppGroup = new QAction("&Add Group", this);
  actRenameControlAppGroup = new QAction("&Rename Group", this);
  actNewEnableControlAppGroup = new QAction("&Add Group", this);
  actRenameEnableControlAppGroup = new QAction("&Rename Group", this);
  connect(actNewControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actNewControlAppGroupExecute(false); }); });
  connect(actRenameControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actRenameControlAppGroupExecute(false); }); });
  connect(actNewEnableControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actNewControlAppGroupExecute(true); }); });
  connect(actRenameEnableControlAppGroup, &QAction::triggered, this,
          [this] { FlashGuarded([&] { actRenameControlAppGroupExecute(true); }); });

  // "&Channels"
  Text(tsChannels, "lblKelvoLockEnableGroup", "Kelvo Lock Enable Group", 8, 8);
  cmbKelvoLockEnableGroup = Place(new TFlashComboBox(tsChannels), "cmbKelvoLockEnableGroup", 160, 4, 170, 22);
  auto* lockMenu = new QMenu(cmbKelvoLockEnableGroup);
  lockMenu->addAction(actNewControlAppGroup);
  lockMenu->addAction(actRenameControlAppGroup);
  SetControlPopupMenu(cmbKelvoLockEnableGroup, lockMenu);
  pnlChannels = Place(new QWidget(tsChannels), "pnlChannels", 4, 34, 640, HeaderHeight + 12 * RowHeight);
  int x = 76;
  for (auto [name, caption, width] : {std::tuple{"lblKelvoGroup", "Kelvo Group", 174}, {"lblCurve", "Curve", 86},
                                     {"lblMinLevel", "Min (%)", 60}, {"lblMaxLevel", "Max (%)", 64},
                                     {"lblKelvoLock", "Kelvo Lock", 74}, {"lblMaxVoltage", "Max Voltage", 80}}) {
    Text(pnlChannels, name, caption, x, 4);
    x += width;
  }

  // "&DMX"
  Text(tsDMX, "lblDMXEnableGroup", "DMX Enable Group", 8, 8);
  cmbDMXEnableGroup = Place(new TFlashComboBox(tsDMX), "cmbDMXEnableGroup", 130, 4, 170, 22);
  btnNewEnableControlAppGroup = Place(new QToolButton(tsDMX), "btnNewEnableControlAppGroup", 304, 4, 22, 22);
  btnNewEnableControlAppGroup->setDefaultAction(actNewEnableControlAppGroup);
  btnRenameEnableControlAppGroup = Place(new QToolButton(tsDMX), "btnRenameEnableControlAppGroup", 328, 4, 22, 22);
  btnRenameEnableControlAppGroup->setDefaultAction(actRenameEnableControlAppGroup);
  chkLockFadeRatesTogether = Place(new QCheckBox("Lock Fade Rates Together", tsDMX), "chkLockFadeRatesTogether", 380,
                                   6, 200, 20);
  pnlDMX = Place(new QWidget(tsDMX), "pnlDMX", 4, 34, 640, HeaderHeight + 12 * RowHeight);
  x = 76;
  for (auto [name, caption, width] : {std::tuple{"lblDMX", "DMX", 96}, {"lblTakeKelvoLevel", "Take Kelvo Level", 100},
                                     {"lblUpdateKelvoLevel", "Update Kelvo Level", 124},
                                     {"lblKelvoToDMXFade", "Kelvo To DMX Fade", 120},
                                     {"lblDMXToKelvoFade", "DMX To Kelvo Fade", 120}}) {
    Text(pnlDMX, name, caption, x, 4);
    x += width;
  }

  // "Control F&ail"
  Text(tsControlFail, "lblRampRate", "Ramp Rate", 8, 8);
  cmbRampRateOn = Place(new TFlashComboBox(tsControlFail), "cmbRampRateOn", 80, 4, 120, 22);
  chkKelvoLock = Place(new TFlashCheckBox(tsControlFail), "chkKelvoLock", 220, 6, 220, 20);
  chkKelvoLock->setText("Enable Control Failure Scene");
  connect(cmbKelvoLockEnableGroup, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  connect(cmbDMXEnableGroup, &TFlashComboBox::Changed, this, [this] { UpdateActions(); });
  pnlControlFail = Place(new QWidget(tsControlFail), "pnlControlFail", 4, 34, 400, HeaderHeight + 12 * RowHeight);
  Text(pnlControlFail, "lblControlFailureLevel", "Control Failure Level", 110, 4);
  Text(pnlControlFail, "lblInclude", "Include", 248, 4);

  // "&Logic": the headers stay above the page's form, built when shown.
  auto* logicLayout = new QVBoxLayout(tsLogic);
  logicLayout->setContentsMargins(0, 0, 0, 0);
  auto* logicHeader = Named(new QWidget(tsLogic), "pnlLogicHeader");
  logicHeader->setFixedHeight(20);
  Text(logicHeader, "lblChannels", "Channels", 25, 2);
  Text(logicHeader, "lblLogicGroups", "Logic Groups", 410, 2);
  logicLayout->addWidget(logicHeader);

  BuildGlobalsForm();
  pcMain->setCurrentWidget(tsUnitIdentification);
  FShownPage = pcMain->currentWidget();
}

TfrmHaldenFDR::~TfrmHaldenFDR() {
  // The rows and page forms let go of the links before the base frees them.
  FreePage(tsChannels);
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
  return dynamic_cast<THaldenUnit*>(HaldenDimmerLink->GetFlashObject());
}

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
  HaldenDimmerLink->SetFlashObject(unit);
  ControlFailSceneLink->SetFlashObject(unit->Scenes->GetCount() > 0 ? unit->Scenes->GetItem(0) : nullptr);
  InitEnableControlCombos();
  EnableLogicPage();
  TfSkerryBaseGUI::SetData(AUnit);
  SetAdvanced(true);
  // A page on view shows the unit now given.
  if (QWidget* shown = FShownPage) {
    FreePage(shown);
    ShowPage(shown);
  }
  UpdateActions();
}

void TfrmHaldenFDR::InitEnableControlCombos() {
  THaldenUnit* unit = HaldenUnit();
  QVAAssert(unit != nullptr, "FlashObject not set");
  TKelvoNetwork* network = unit->GetNetwork();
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
  if (!IsRealGroup(group)) return;
  ExecuteDialog_RenameGroup(group, "Edit currently selected Group");
  UpdateActions();
}

void TfrmHaldenFDR::PageControlChanged(QObject* Sender) {
  TfSkerryBaseGUI::PageControlChanged(Sender);
  QWidget* current = pcMain->currentWidget();
  if (current == FShownPage) return;
  if (FShownPage) FreePage(FShownPage);
  FShownPage = current;
  ShowPage(current);
}

// The page's controls show once they are built, also when building fails.
void TfrmHaldenFDR::ShowPage(QWidget* Page) {
  THaldenUnit* unit = HaldenUnit();
  if (!unit || !Page) return;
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
    ~TRestore() {
      Panel->show();
      QApplication::restoreOverrideCursor();
    }
  } restore{panel};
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
    SelectedSceneIndex = ScenesForm->cmbCurScene->currentIndex();
    delete ScenesForm.data();
  } else if (Page == tsLogic && LogicForm) {
    delete LogicForm.data();
  }
}

void TfrmHaldenFDR::BuildChannelsForm() {
  for (int i = 0; i < FChannelCount; ++i) AddRow(pnlChannels, ChannelForms, i);
  for (TfrmHaldenFDRChannel* row : ChannelForms) row->SetData(HaldenUnit());
}

void TfrmHaldenFDR::BuildDMXForm() {
  for (int i = 0; i < FChannelCount; ++i) {
    TfrmHaldenFDRDMX* row = AddRow(pnlDMX, DMXForms, i);
    for (TFlashComboBox* combo : {row->cmbKelvoDMXSwitchOverFadeTime, row->cmbDMXKelvoSwitchOverFadeTime})
      connect(combo, &TFlashComboBox::Changed, this, [this, combo] { FlashGuarded([&] { ChangeDMXCombos(combo); }); });
  }
  for (TfrmHaldenFDRDMX* row : DMXForms) row->SetData(HaldenUnit());
}

void TfrmHaldenFDR::BuildControlFailForm() {
  for (int i = 0; i < FChannelCount; ++i) {
    TfrmHaldenControlFailScene* row = AddRow(pnlControlFail, ControlFailForms, i);
    row->lblChannel->setText(QString("Channel %1").arg(i + 1));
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
  ScenesForm = page;
  TcdBase::InitialiseFormAsTab(page);
  page->Init(FSceneCount, FChannelCount, SelectedSceneIndex);
  page->SetData(HaldenUnit());
}

void TfrmHaldenFDR::BuildLogicForm() {
  auto* page = new TfrmHaldenLogic(tsLogic);
  LogicForm = page;
  TcdBase::InitialiseFormAsTab(page);
  page->Init(FChannelCount);
  page->SetData(HaldenUnit());
}

// The combo has stored the user's choice in its own channel before it
// reports the change, whether it was chosen with the list open or closed.
void TfrmHaldenFDR::ChangeDMXCombos(QObject* Sender) {
  if (!chkLockFadeRatesTogether->isChecked()) return;
  auto* combo = qobject_cast<QWidget*>(Sender);
  TfrmHaldenFDRDMX* from = nullptr;
  for (TfrmHaldenFDRDMX* row : DMXForms)
    if (combo && combo->parentWidget() == row) from = row;
  THaldenChannel* source = from ? from->GetChannel() : nullptr;
  if (!source) return;
  const bool dmxToKelvo = combo->objectName() == DMXToKelvoFade;
  const bool kelvoToDMX = combo->objectName() == KelvoToDMXFade;
  for (TfrmHaldenFDRDMX* row : DMXForms) {
    QVAAssert(dynamic_cast<THaldenUnit*>(row->GetObject()) != nullptr, "DMX row's object is not a THaldenUnit");
    THaldenChannel* channel = row->GetChannel();
    if (!channel || channel == source) continue;
    if (dmxToKelvo) channel->SetDMXKelvoSwitchOverFadeTime(source->GetDMXKelvoSwitchOverFadeTime());
    if (kelvoToDMX) channel->SetKelvoDMXSwitchOverFadeTime(source->GetKelvoDMXSwitchOverFadeTime());
  }
}

void TfrmHaldenFDR::resizeEvent(QResizeEvent* Event) {
  TfSkerryBaseGUI::resizeEvent(Event);
  pnlLeft->setGeometry(0, 0, pnlNormal->width() / 3, pnlNormal->height());
  pnlRight->setGeometry(pnlNormal->width() - pnlNormal->width() / 3, 0, pnlNormal->width() / 3, pnlNormal->height());
}
