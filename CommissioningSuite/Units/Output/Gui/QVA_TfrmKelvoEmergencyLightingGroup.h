// The group a marshalling box's ninth channel follows for emergency
// lighting, with the group actions of the channel rows.
#pragma once

#include "QVA_TfrmKelvoDimmerColumns.h"

class QLabel;

class TfrmKelvoEmergencyLightingGroup : public TfrmKelvoDimmerGroupsBase {
  Q_OBJECT
public:
  explicit TfrmKelvoEmergencyLightingGroup(QWidget* Parent = nullptr);

  QLabel* lblCaption;

protected:
  TKelvoGroup* ItemGroup() const override;
  void SetItemGroup(TKelvoGroup* Group) override;
  TFlashLink* ValueRoot() const override;
  const char* ValueExpression() const override { return "EmergencyLightingGroup"; }
  TFlashHandleSortStyle ListSort() const override { return fssNone; }
};
