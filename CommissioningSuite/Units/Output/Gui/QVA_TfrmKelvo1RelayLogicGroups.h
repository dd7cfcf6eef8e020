// One logic group's row of the first-generation output units' "Channel
// Setup" page: the group of the unit's primary application it stands for,
// with the buttons and menu that add, rename, switch on and off a group.
#pragma once

#include <QPointer>
#include <functional>

#include "QVA_TfrmKelvo1RelayColumn.h"

class TFlashComboBox;
class TcdGroupComboMicroButtons;

class TfrmKelvo1RelayLogicGroups : public TfrmKelvo1RelayColumn {
  Q_OBJECT
public:
  explicit TfrmKelvo1RelayLogicGroups(QWidget* Parent = nullptr);
  ~TfrmKelvo1RelayLogicGroups() override;

  // Enables the combo and, with it, the buttons that may act.
  void SetRowEnabled(bool Value);

  std::function<void(TfrmKelvo1RelayLogicGroups* Row)> OnGroupComboBoxChange;

  TFlashComboBox* GroupComboBox;
  QPointer<TcdGroupComboMicroButtons> GroupButtons;

protected:
  void BindControls() override;

private:
  TFlashExpressionLink* FApplicationLink;
};
