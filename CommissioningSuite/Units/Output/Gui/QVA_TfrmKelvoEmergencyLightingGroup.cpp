#include "QVA_TfrmKelvoEmergencyLightingGroup.h"

#include <QLabel>
#include <QToolButton>

#include "QVA_FlashController.h"
#include "QVA_GUI.h"
#include "QVA_TMarshallingBoxUnit.h"
#include "TFlashComboBox.h"

TfrmKelvoEmergencyLightingGroup::TfrmKelvoEmergencyLightingGroup(QWidget* Parent)
    : TfrmKelvoDimmerGroupsBase(Parent, nullptr) {
  setObjectName("frmKelvoEmergencyLightingGroup");
  lblCaption = new QLabel("Emergency Lighting Group", this);
  lblCaption->setObjectName("lblCaption");
  lblCaption->setGeometry(8, 12, 150, 16);
  GroupComboBox->setGeometry(160, 8, 160, 22);
  ComponentHint(GroupComboBox, "Ninth channel for emergency lighting override");
  sbNewGroup->setGeometry(324, 8, 22, 22);
  sbEditGroup->setGeometry(348, 8, 22, 22);
}

TKelvoGroup* TfrmKelvoEmergencyLightingGroup::ItemGroup() const {
  auto* box = dynamic_cast<TMarshallingBoxUnit*>(GetData());
  return box ? box->GetEmergencyLightingGroup() : nullptr;
}

void TfrmKelvoEmergencyLightingGroup::SetItemGroup(TKelvoGroup* Group) {
  if (auto* box = dynamic_cast<TMarshallingBoxUnit*>(GetData())) box->SetEmergencyLightingGroup(Group);
}

TFlashLink* TfrmKelvoEmergencyLightingGroup::ValueRoot() const { return ObjectLink; }
