/*
 * Reuses the channel rows' group chooser for a group held by the unit itself. The null collection
 * means there is no channel item, so the overrides send the combo and the group actions to the
 * marshalling box.
 */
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
  ComponentHint(GroupComboBox, "Ninth channel for emergency lighting override");
  // The caption, the group's chooser and its buttons in a row, each as wide
  // as its text needs.
  LayOutRow(lblCaption);
}

// A null unit, or one that is not a marshalling box, fails the cast and reads as no group.
TKelvoGroup* TfrmKelvoEmergencyLightingGroup::ItemGroup() const {
  auto* box = dynamic_cast<TMarshallingBoxUnit*>(GetData());
  return box ? box->GetEmergencyLightingGroup() : nullptr;
}

void TfrmKelvoEmergencyLightingGroup::SetItemGroup(TKelvoGroup* Group) {
  if (auto* box = dynamic_cast<TMarshallingBoxUnit*>(GetData())) box->SetEmergencyLightingGroup(Group);
}

// ValueExpression names a property of the unit, so it is resolved from ObjectLink rather than
// ItemLink.
TFlashLink* TfrmKelvoEmergencyLightingGroup::ValueRoot() const { return ObjectLink; }
