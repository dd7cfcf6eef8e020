#include "QVA_TfrmHaldenLogic.h"

#include <QLabel>

#include "QVA_FlashController.h"
#include "QVA_FlashGUI.h"
#include "QVA_THaldenUnit.h"
#include "TFlashCheckBox.h"
#include "TFlashComboBox.h"
#include "TFlashRadioGroup.h"

namespace {

constexpr int UseRowHeight = 40;
constexpr int MinMaxRowHeight = 25;

template <class T>
T* Named(T* Widget, const char* Name) {
  Widget->setObjectName(Name);
  return Widget;
}

}  // namespace

TfrmHaldenUseChannelLogic::TfrmHaldenUseChannelLogic(QWidget* Parent)
    : TfrmHaldenRow(Parent, "LogicAttributes") {
  setObjectName("frmHaldenUseChannelLogic");
  resize(30, UseRowHeight);
  lblChannel = Named(new QLabel(this), "lblChannel");
  lblChannel->setGeometry(4, 0, 20, 16);
  chkUseLogic = Named(new TFlashCheckBox(this), "chkUseLogic");
  chkUseLogic->setGeometry(2, 18, 20, 20);
}

void TfrmHaldenUseChannelLogic::Init(int Index) {
  TfrmHaldenRow::Init(Index);
  lblChannel->setText(QString::number(Index + 1));
  // The two-digit numbers stay centred over their boxes.
  if (Index >= 9) lblChannel->move(lblChannel->x() - 3, lblChannel->y());
}

void TfrmHaldenUseChannelLogic::SetData(TGOCLogicGroup* LogicGroup) { SetObject(LogicGroup); }

void TfrmHaldenUseChannelLogic::BindControls() {
  PrepareFlashCheckbox(chkUseLogic, ItemLink, "UseLogic", "", false, umChange);
}

TfrmHaldenMinMaxLogic::TfrmHaldenMinMaxLogic(QWidget* Parent) : TfrmHaldenRow(Parent, "LogicAttributes") {
  setObjectName("frmHaldenMinMaxLogic");
  resize(30, 2 * MinMaxRowHeight);
  rgMinMaxLogic = Named(new TFlashRadioGroup(this), "rgMinMaxLogic");
  rgMinMaxLogic->SetBorderStyle(bsNone);
  rgMinMaxLogic->SetItems({"", ""});
  rgMinMaxLogic->setGeometry(0, 0, 24, 2 * MinMaxRowHeight);
  rgMinMaxLogic->setEnabled(false);
}

void TfrmHaldenMinMaxLogic::SetData(TGOCLogicGroup* LogicGroup) {
  SetObject(LogicGroup);
  rgMinMaxLogic->setEnabled(LogicGroup != nullptr);
}

void TfrmHaldenMinMaxLogic::BindControls() {
  PrepareFlashRadioGroupSimple(rgMinMaxLogic, ItemLink, "LogicOR", "", false, umChange);
}

TfrmHaldenLogic::TfrmHaldenLogic(QWidget* Parent) : TfrmHint(Parent) {
  setObjectName("frmHaldenLogic");
  setWindowFlags(Qt::Widget);
  resize(560, 200);
  ObjectLink = new TFlashObjectLink(&Links);
  CurrentLogicGroupLink = new TFlashObjectLink(&Links);
  ApplicationObjectLink = new TFlashExpressionLink(&Links);
  ApplicationObjectLink->GetFlashController()->SetRootLink(ObjectLink);
  ApplicationObjectLink->GetFlashController()->SetExpression("ApplicationObject");
  ApplicationObjectLink->Loaded();

  pnlUseLogic = Named(new QWidget(this), "pnlUseLogic");
  pnlUseLogic->setGeometry(0, 0, 400, 42);
  pnlMinMaxLogic = Named(new QWidget(this), "pnlMinMaxLogic");
  pnlMinMaxLogic->setGeometry(0, 43, 400, 2 * MinMaxRowHeight);
  lblMin = Named(new QLabel("Min", pnlMinMaxLogic), "lblMin");
  lblMin->move(0, 4);
  lblMax = Named(new QLabel("Max", pnlMinMaxLogic), "lblMax");
  lblMax->move(0, 4 + MinMaxRowHeight);
  lblLogicGroup = Named(new QLabel("Logic Group 1", this), "lblLogicGroup");
  lblLogicGroup->move(410, 4);
  cmbLogicGroup = Named(new TFlashComboBox(this), "cmbLogicGroup");
  cmbLogicGroup->setGeometry(410, 20, 140, 22);
  cmbLogicGroup->setEnabled(false);
}

TfrmHaldenLogic::~TfrmHaldenLogic() {
  // The bound controls and the rows let go of the links before the links go.
  qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TfrmHaldenLogic::Init(int ChannelCount) {
  FChannelCount = ChannelCount;
  BuildUseChannelLogic();
  BuildMinMaxLogic();
  PrepareFlashComboBox(cmbLogicGroup, ApplicationObjectLink, "Groups", CurrentLogicGroupLink, "Group", false,
                       umChange, "<unassigned>", false, umChange, fssAscending);
}

void TfrmHaldenLogic::BuildUseChannelLogic() {
  pnlUseLogic->resize(pnlUseLogic->width(), 42);
  const int width = FChannelCount > 0 ? pnlUseLogic->width() / FChannelCount : 0;
  for (int i = 0; i < FChannelCount; ++i) {
    auto* row = new TfrmHaldenUseChannelLogic(pnlUseLogic);
    row->setGeometry(i * width + 25, 5, width, UseRowHeight);
    row->Init(i);
    connect(row->chkUseLogic, &QCheckBox::clicked, this, [this] { OnLogicControlsChange(); });
    UseChannelLogicForms.push_back(row);
  }
}

void TfrmHaldenLogic::BuildMinMaxLogic() {
  pnlMinMaxLogic->move(pnlMinMaxLogic->x(), pnlUseLogic->y() + pnlUseLogic->height() + 1);
  const int width = FChannelCount > 0 ? pnlMinMaxLogic->width() / FChannelCount : 0;
  for (int i = 0; i < FChannelCount; ++i) {
    auto* row = new TfrmHaldenMinMaxLogic(pnlMinMaxLogic);
    row->setGeometry(i * width + 28, 0, width, 2 * MinMaxRowHeight);
    row->Init(i);
    MinMaxLogicForms.push_back(row);
  }
}

void TfrmHaldenLogic::SetData(THaldenUnit* Unit) {
  ObjectLink->SetFlashObject(Unit);
  SetLogicAttributesData();
  OnLogicControlsChange();
}

THaldenUnit* TfrmHaldenLogic::GetData() const { return dynamic_cast<THaldenUnit*>(ObjectLink->GetFlashObject()); }

// The unit has one logic group; every row edits it.
void TfrmHaldenLogic::SetLogicAttributesData() {
  THaldenUnit* unit = GetData();
  TGOCLogicGroupCollection* groups = unit ? unit->GetLogicGroups() : nullptr;
  TGOCLogicGroup* current = groups && groups->GetCount() > 0 ? groups->GetItem(0) : nullptr;
  CurrentLogicGroupLink->SetFlashObject(current);
  for (int g = 0; groups && g < groups->GetCount(); ++g) {
    for (TfrmHaldenUseChannelLogic* row : UseChannelLogicForms) row->SetData(groups->GetItem(g));
    for (TfrmHaldenMinMaxLogic* row : MinMaxLogicForms) row->SetData(groups->GetItem(g));
  }
}

void TfrmHaldenLogic::OnLogicControlsChange() {
  bool used = false;
  for (TfrmHaldenUseChannelLogic* row : UseChannelLogicForms) used = used || row->chkUseLogic->isChecked();
  cmbLogicGroup->setEnabled(used);
}
