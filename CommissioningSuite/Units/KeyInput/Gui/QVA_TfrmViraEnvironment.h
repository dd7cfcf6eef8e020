// The "Environment" page: the corridor link of a unit (enabled, the group
// that enables it, the corridor and office blocks with their timers), and
// the join mode, which no unit shows.
#pragma once

#include "QVA_TfSkerryBaseGUI.h"

class QComboBox;
class QGroupBox;
class QToolButton;
class TFlashCheckBox;
class TFlashComboBox;

class TfrmViraEnvironment : public TfrmTab {
  Q_OBJECT
public:
  explicit TfrmViraEnvironment(QWidget* Parent = nullptr);

  QGroupBox* grpCorridorLink;
  TFlashCheckBox* chkLinkEnabled;
  QWidget* pnlCorridorLinkEnabled;
  TFlashComboBox* cmbLinkEnableGroup;
  TFlashComboBox* cmbLinkCorridorBlock;
  TFlashComboBox* cmbLinkOfficeBlock;
  QToolButton* btnCorridorBlockTimer;
  QToolButton* btnOfficeBlockTimer;

  QGroupBox* grpJoinMode;
  QComboBox* cmbSingleJoinPrimaryGroup;
  QComboBox* cmbSingleJoinEnableGroup;
  QComboBox* cmbDualJoinPrimaryGroup;
  QComboBox* cmbDualJoinEnableGroup;
};
