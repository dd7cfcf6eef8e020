// The preferences dialog: the user's settings on four pages. It reads the
// registry afresh each time it is shown and is the only place that saves
// preferences; Cancel leaves both the registry and the preferences in memory
// as they were.
#pragma once

#include <cstdint>

#include "QVA_TfrmHint.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// "All suppressed dialogs were reset."
inline constexpr int32_t SuppressedDialogsResetMessage = 11260;

// Registers the dialog's numbered message; later calls do nothing.
void RegisterSkerryPreferencesErrors();

class TfrmSkerryPreferences : public TfrmHint {
  Q_OBJECT
public:
  explicit TfrmSkerryPreferences(QWidget* Parent = nullptr);

  QWidget* pnlHeader;
  QLabel* lblTitle;
  QLabel* lblDescription;
  QLabel* imgGraphic;
  QTabWidget* pgcPreferences;
  QWidget* tshFeatures;
  QWidget* tshBehaviour;
  QWidget* tshAdvanced;
  QWidget* tshCompatibility;

  // Features
  QCheckBox* chkLoadChangePort;
  QCheckBox* chkApplicationLog;
  // Behaviour
  QRadioButton* rbDialogModeSimple;
  QRadioButton* rbDialogModeAdvanced;
  QRadioButton* rbDialogModeLastUsed;
  QCheckBox* chkAutoInvokeUnitDialog;
  QCheckBox* chkAutoInvokeFunctionDialog;
  QLabel* lblShutDownMarlo;
  QRadioButton* rbShutdownNever;
  QRadioButton* rbShutdownAlways;
  QRadioButton* rbShutdownAsk;
  // Advanced
  QCheckBox* chkFeedbackLog;
  QSpinBox* spnFeedbackLogSize;
  QPushButton* btnResetDontAskAgain;
  QLabel* lblDuplicateUnitsDetection;
  QCheckBox* cbLegacyDuplicateUnitsDetection;
  // Compatibility
  QCheckBox* cbAllowUserDefinedApplications;
  QCheckBox* cbAllowLegacyApplications;

  QPushButton* btnOK;
  QPushButton* btnCancel;
  QPushButton* btnHelp;

protected:
  void showEvent(QShowEvent* Event) override;

private:
  void BuildFeaturesPage();
  void BuildBehaviourPage();
  void BuildAdvancedPage();
  void BuildCompatibilityPage();

  void LoadFromPreferences();
  void SaveToPreferences();
  void OnLiveLevelsClick();
  void OnOKClick();
  void OnResetDontAskAgainClick();
};
