// The program's preferences (registry values under the program's registry
// root) and the saving and restoring of a form's placement.
#pragma once

#include <Qt>
#include <array>
#include <string>

#include "QVA_Preferences.h"

class QWidget;

inline constexpr const char* NorvaneWebsiteDefaultURL = "https://www.norvane.example";
inline constexpr const char* QVADownloadsDefaultURL = "https://www.norvane.example/downloads";

// Every preference of the program; the preference manager owns them.
struct TSkerryPreferences {
  TStringPreference* DefaultCOMPort;
  TStringPreference* DefaultInterfaceType;
  TStringPreference* DefaultKNIAddress;
  TBooleanPreference* AutoInvokeMacroFunctionDialog;
  TBooleanPreference* AutoInvokeDatabaseUnitDialog;
  TBooleanPreference* MarloShutdownOnExit;
  TBooleanPreference* MarloShutdownOnExitAsk;
  TBooleanPreference* UnitDialogOverride;
  TBooleanPreference* UnitDialogModeAdvanced;
  TBooleanPreference* ApplicationLogDisable;
  TBooleanPreference* LoadChangePortDisable;
  std::array<TIntegerPreference*, 8> DefaultLanguage;  // "Default Language 1" .. "8"
  TBooleanPreference* FeedbackLog;
  TStringPreference* FeedbackLogFile;
  TIntegerPreference* FeedbackLogSize;  // kilobytes
  TIntegerPreference* MMICount;
  TStringPreference* NorvaneWebsiteURL;
  TStringPreference* QVADownloadsURL;
  TBooleanPreference* AllowLegacyApplicationCreation;
  TBooleanPreference* AllowUserDefinedApplicationCreation;
  TBooleanPreference* LegacyDuplicateUnitsDetection;
  TBooleanPreference* ShowDatabaseLabelsOption;
};

// Creates the preferences and appends them to the preference manager, once;
// later calls only answer them.
const TSkerryPreferences& SkerryPreferences();

// The window states as the registry keeps them: 1 normal, 2 minimized,
// 3 maximized; any other stored value reads as normal.
int WindowStateAsInteger(const QWidget* Form);
Qt::WindowStates IntegerAsWindowState(int Value);

// Placement of Form under Key, section = the form's object name. Both do
// nothing when Key is empty.
void FormStateSave(const QWidget* Form, const std::string& Key);
void FormStateRestore(QWidget* Form, const std::string& Key);
