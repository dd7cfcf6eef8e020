/*
 * Lets the user edit a unit's logic group through one column per channel, with a "use logic" box
 * above a two-way choice, plus one combo for the group it is assigned to. The constructor makes
 * the fixed parts and the links, Init creates the rows for a given number of channels and binds
 * the combo, and SetData then puts a unit behind them. Rows and combo share no data directly: the
 * rows receive the logic group, while the combo reads it through CurrentLogicGroupLink. The
 * combo's enabled state is worked out from the boxes after SetData and after each click on one of
 * them.
 */
#include "QVA_TfrmHaldenLogic.h"

#include <QBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_THaldenUnit.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"
#include "QVA_Named.h"

// The channel's number over its box, both centred in the column.
TfrmHaldenUseChannelLogic::TfrmHaldenUseChannelLogic(QWidget* Parent)
    : TfrmHaldenRow(Parent, "LogicAttributes") {
  setObjectName("frmHaldenUseChannelLogic");
  lblChannel = Named(new QLabel(this), "lblChannel");
  lblChannel->setAlignment(Qt::AlignCenter);
  chkUseLogic = Named(new TFlashCheckBox(this), "chkUseLogic");
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(lblChannel);
  column->addWidget(chkUseLogic, 0, Qt::AlignHCenter);
}

// The row is indexed from zero but the label counts from one, so index 0 shows as "1".
void TfrmHaldenUseChannelLogic::Init(int Index) {
  TfrmHaldenRow::Init(Index);
  lblChannel->setText(QString::number(Index + 1));
}

// Each row is handed the same logic group; what tells the channels apart is the index given in
// Init.
void TfrmHaldenUseChannelLogic::SetData(TGOCLogicGroup* LogicGroup) { SetObject(LogicGroup); }

void TfrmHaldenUseChannelLogic::BindControls() {
  PrepareFlashCheckbox(chkUseLogic, ItemLink, "UseLogic", "", false, umChange);
}

// The two choices one under the other, centred in the column.
TfrmHaldenMinMaxLogic::TfrmHaldenMinMaxLogic(QWidget* Parent) : TfrmHaldenRow(Parent, "LogicAttributes") {
  setObjectName("frmHaldenMinMaxLogic");
  rgMinMaxLogic = Named(new TFlashRadioGroup(this), "rgMinMaxLogic");
  rgMinMaxLogic->SetBorderStyle(bsNone);
  rgMinMaxLogic->SetItems({"", ""});
  // Margins and spacing go to zero so that the choices stack without gaps, as the "Min" and "Max"
  // captions beside them do; any gap here would push the two out of line.
  if (QLayout* choices = rgMinMaxLogic->layout()) {
    choices->setContentsMargins(0, 0, 0, 0);
    choices->setSpacing(0);
  }
  // Stays disabled until SetData brings a logic group to edit.
  rgMinMaxLogic->setEnabled(false);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(rgMinMaxLogic, 0, Qt::AlignHCenter | Qt::AlignTop);
}

// Measures the first choice; BuildMinMaxLogic sizes the captions from it. Zero when there is no
// button.
int TfrmHaldenMinMaxLogic::ChoiceHeight() const {
  QRadioButton* choice = rgMinMaxLogic->Button(0);
  return choice ? choice->sizeHint().height() : 0;
}

void TfrmHaldenMinMaxLogic::SetData(TGOCLogicGroup* LogicGroup) {
  SetObject(LogicGroup);
  rgMinMaxLogic->setEnabled(LogicGroup != nullptr);
}

void TfrmHaldenMinMaxLogic::BindControls() {
  PrepareFlashRadioGroupSimple(rgMinMaxLogic, ItemLink, "LogicOR", "", false, umChange);
}

// Laid out from its content: the channels' columns under their caption, the
// "Min"/"Max" captions left of the choices, and the logic group's chooser
// under its captions right of the columns.
TfrmHaldenLogic::TfrmHaldenLogic(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmHaldenLogic");
  // Qt::Widget makes the page an embedded child of its parent rather than a window of its own.
  setWindowFlags(Qt::Widget);
  ObjectLink = new TFlashObjectLink(&Links);
  CurrentLogicGroupLink = new TFlashObjectLink(&Links);
  // The expression starts at ObjectLink, so the object whose "Groups" fill the combo is reached
  // from the unit being shown. Root and expression are set before Loaded is called.
  ApplicationObjectLink = new TFlashExpressionLink(&Links);
  ApplicationObjectLink->GetFlashController()->SetRootLink(ObjectLink);
  ApplicationObjectLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationObjectLink->Loaded();

  lblChannels = Named(new QLabel("Channels", this), "lblChannels");
  pnlUseLogic = Named(new QWidget(this), "pnlUseLogic");
  pnlMinMaxLogic = Named(new QWidget(this), "pnlMinMaxLogic");
  lblMin = Named(new QLabel("Min", pnlMinMaxLogic), "lblMin");
  lblMax = Named(new QLabel("Max", pnlMinMaxLogic), "lblMax");
  lblLogicGroups = Named(new QLabel("Logic Groups", this), "lblLogicGroups");
  lblLogicGroup = Named(new QLabel("Logic Group 1", this), "lblLogicGroup");
  cmbLogicGroup = Named(new TFlashComboBox(this), "cmbLogicGroup");
  cmbLogicGroup->setMinimumWidth(140);
  cmbLogicGroup->setEnabled(false);

  auto* channels = new QVBoxLayout();
  channels->setSpacing(2);
  channels->addWidget(lblChannels);
  channels->addWidget(pnlUseLogic);
  channels->addWidget(pnlMinMaxLogic);
  channels->addStretch(1);
  auto* group = new QVBoxLayout();
  group->setSpacing(2);
  group->addWidget(lblLogicGroups);
  group->addWidget(lblLogicGroup);
  group->addWidget(cmbLogicGroup);
  group->addStretch(1);
  auto* page = new QHBoxLayout(this);
  page->setContentsMargins(8, 4, 8, 4);
  page->setSpacing(20);
  page->addLayout(channels);
  page->addLayout(group);
  page->addStretch(1);
}

// Links is a member, so it would be destroyed before the QWidget base gets to delete the children.
// Only direct children are listed, because each takes its own children with it; a recursive list
// would delete those twice.
TfrmHaldenLogic::~TfrmHaldenLogic() {
  // The bound controls and the rows let go of the links before the links go.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

// Call once, before SetData: a second call would append further rows and try to put a second
// layout on each panel. BuildMinMaxLogic must come second, since it measures the rows of both
// kinds.
void TfrmHaldenLogic::Init(int ChannelCount) {
  FChannelCount = ChannelCount;
  BuildUseChannelLogic();
  BuildMinMaxLogic();
  PrepareFlashComboBox(cmbLogicGroup, ApplicationObjectLink, "Groups", CurrentLogicGroupLink, "Group", false,
                       umChange, "<unassigned>", false, umChange, fssAscending);
}

// The columns of both panels share one width, and the column of the
// "Min"/"Max" captions stands left of both, so each channel's box and
// choices line up.
void TfrmHaldenLogic::BuildUseChannelLogic() {
  auto* columns = new QHBoxLayout(pnlUseLogic);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  columns->addSpacing(CaptionsWidth());
  for (int i = 0; i < FChannelCount; ++i) {
    auto* row = new TfrmHaldenUseChannelLogic(pnlUseLogic);
    row->Init(i);
    columns->addWidget(row);
    // Shown now, so the page asks its room for the columns at once.
    row->show();
    // The clicked signal comes from the user's clicks and not from setChecked, which is why
    // SetData calls OnLogicControlsChange itself.
    connect(row->chkUseLogic, &QCheckBox::clicked, this, [this] { OnLogicControlsChange(); });
    UseChannelLogicForms.push_back(row);
  }
  columns->addStretch(1);
}

void TfrmHaldenLogic::BuildMinMaxLogic() {
  auto* columns = new QHBoxLayout(pnlMinMaxLogic);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  auto* captions = new QVBoxLayout();
  captions->setSpacing(0);
  columns->addLayout(captions);
  for (int i = 0; i < FChannelCount; ++i) {
    auto* row = new TfrmHaldenMinMaxLogic(pnlMinMaxLogic);
    row->Init(i);
    columns->addWidget(row);
    row->show();
    MinMaxLogicForms.push_back(row);
  }
  columns->addStretch(1);
  // Each caption is as tall as one choice, or taller if its text needs it: a choice of 20 and a
  // text of 16 give 20. Without channels the text height alone counts.
  const int choice = MinMaxLogicForms.empty() ? 0 : MinMaxLogicForms.front()->ChoiceHeight();
  for (QLabel* l : {lblMin, lblMax}) {
    l->setFixedSize(CaptionsWidth(), std::max(choice, l->sizeHint().height()));
    captions->addWidget(l);
  }
  captions->addStretch(1);
  // One width for every channel's column, the widest any of them asks.
  int width = 0;
  for (QWidget* row : UseChannelLogicForms) width = std::max(width, row->sizeHint().width());
  for (QWidget* row : MinMaxLogicForms) width = std::max(width, row->sizeHint().width());
  // With boxes asking 30 and choices 24, every column becomes 36 wide, so the third channel starts
  // 72 right of the captions in both panels.
  width += 6;
  for (QWidget* row : UseChannelLogicForms) row->setFixedWidth(width);
  for (QWidget* row : MinMaxLogicForms) row->setFixedWidth(width);
}

int TfrmHaldenLogic::CaptionsWidth() const {
  return std::max(lblMin->sizeHint().width(), lblMax->sizeHint().width()) + 6;
}

// The order matters: SetLogicAttributesData reads the unit back from ObjectLink, and the combo's
// state is taken from the boxes once the rows have their group.
void TfrmHaldenLogic::SetData(THaldenUnit* Unit) {
  ObjectLink->SetFlashObject(Unit);
  SetLogicAttributesData();
  OnLogicControlsChange();
}

// Nil when the link holds no object or one that is not a THaldenUnit.
THaldenUnit* TfrmHaldenLogic::GetData() const { return dynamic_cast<THaldenUnit*>(ObjectLink->GetFlashObject()); }

// The unit has one logic group; every row edits it.
void TfrmHaldenLogic::SetLogicAttributesData() {
  THaldenUnit* unit = GetData();
  TGOCLogicGroupCollection* groups = unit ? unit->GetLogicGroups() : nullptr;
  // A nil unit, a nil collection or an empty one all leave the combo's link without a logic group.
  TGOCLogicGroup* current = groups && groups->GetCount() > 0 ? groups->GetItem(0) : nullptr;
  CurrentLogicGroupLink->SetFlashObject(current);
  for (int g = 0; groups && g < groups->GetCount(); ++g) {
    for (TfrmHaldenUseChannelLogic* row : UseChannelLogicForms) row->SetData(groups->GetItem(g));
    for (TfrmHaldenMinMaxLogic* row : MinMaxLogicForms) row->SetData(groups->GetItem(g));
  }
}

// One checked box is enough to enable the combo; with no rows or none checked it is disabled.
void TfrmHaldenLogic::OnLogicControlsChange() {
  bool used = false;
  for (TfrmHaldenUseChannelLogic* row : UseChannelLogicForms) used = used || row->chkUseLogic->isChecked();
  cmbLogicGroup->setEnabled(used);
}
