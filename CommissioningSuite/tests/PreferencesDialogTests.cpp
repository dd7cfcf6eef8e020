// The preferences dialog as a user drives it: what it shows from the
// registry, what OK writes to which hive, what Cancel leaves alone, the reset
// of remembered answers and the bounds of the feedback log size.
#include "GuiTestApplication.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "QVA_Dialogs.h"
#include "QVA_Log.h"
#include "QVA_Registry.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TRegistry.h"
#include "QVA_TfrmSkerryPreferences.h"
#include "SuiteTestSupport.h"

namespace {

constexpr const char* Missing = "<missing>";

std::string Read(TRegRootKey Hive, const std::string& Name) {
  TRegistry reg(Hive);
  if (!reg.OpenKey(KelvoRegistryRoot, false) || !reg.ValueExists(Name)) return Missing;
  return reg.ReadString(Name);
}

void WriteUser(const std::string& Name, const std::string& Value) {
  TRegistry reg(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey(KelvoRegistryRoot, true));
  reg.WriteString(Name, Value);
}

// Every file of both hives with its content.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& Root) {
  std::map<std::string, std::string> files;
  if (!std::filesystem::exists(Root)) return files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(Root)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files[entry.path().string()] = text.str();
  }
  return files;
}

template <class T>
T* Control(QWidget& Form, const char* Name) {
  T* control = Form.findChild<T*>(Name);
  EXPECT_NE(control, nullptr) << Name;
  return control;
}

// Brings the page holding Control to the front, as a user does first.
void ShowPageOf(QWidget* Control) {
  for (QWidget* w = Control; w; w = w->parentWidget()) {
    QWidget* stack = w->parentWidget();
    if (auto* pages = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr); pages && pages->indexOf(w) >= 0)
      pages->setCurrentWidget(w);
  }
  QApplication::processEvents();
}

// Clicks a box or button where its indicator is.
void Click(QAbstractButton* Button) {
  ASSERT_NE(Button, nullptr);
  ShowPageOf(Button);
  ASSERT_TRUE(Button->isVisible()) << Button->objectName().toStdString();
  QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(8, Button->height() / 2));
}

void TypeInto(QSpinBox* Spin, const QString& Text) {
  ShowPageOf(Spin);
  QLineEdit* edit = Spin->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(edit->isVisible());
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, Text);
}

}  // namespace

class PreferencesDialogTest : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    GuiTestApplication();
    PreferenceManager().RegistryKey = KelvoRegistryRoot;
    ErrorManager().RegistryKey = KelvoRegistryRoot;
    ResetPreferencesInMemory();
    FLogWasEnabled = LogManager().GetLog().Enabled.load();
    // The program names its log at start; here it goes to the test's folder.
    FLogWasNamed = LogManager().GetLog().GetFileName();
    LogManager().GetLog().SetFileName((FRoot / "log" / "feedback.log").string());
  }
  void TearDown() override {
    LogManager().GetLog().Enabled = FLogWasEnabled;
    LogManager().GetLog().SetFileName(FLogWasNamed);
    TRegistryFolderTest::TearDown();
  }

  // The preferences are the program's globals; each test starts from the
  // values a fresh start has before the registry is read.
  static void ResetPreferencesInMemory() {
    const TSkerryPreferences& p = SkerryPreferences();
    for (int i = 0; i < PreferenceManager().GetCount(); ++i)
      if (auto* b = dynamic_cast<TBooleanPreference*>(PreferenceManager().GetItem(i))) b->Value = b->Default;
    p.FeedbackLogSize->Value = 0;
    p.MMICount->Value = 12;
    p.FeedbackLogFile->SetValue("");
  }

  // Opens the dialog as the main window does and lets it settle.
  void Open() {
    FForm = std::make_unique<TfrmSkerryPreferences>();
    FForm->show();
    QApplication::processEvents();
  }

  template <class T>
  T* C(const char* Name) {
    return Control<T>(*FForm, Name);
  }

  std::unique_ptr<TfrmSkerryPreferences> FForm;
  TScriptedDialogService FDialogs;
  TDialogServiceScope FScope{FDialogs};
  std::string FLogWasNamed;
  bool FLogWasEnabled = false;
};

TEST_F(PreferencesDialogTest, OnAFreshRegistryItShowsTheDefaultsOnTheFeaturesPage) {
  Open();
  EXPECT_EQ(FForm->windowTitle(), "Preferences");
  EXPECT_EQ(C<QTabWidget>("pgcPreferences")->currentWidget(), C<QWidget>("tshFeatures"));
  EXPECT_TRUE(C<QCheckBox>("chkLoadChangePort")->isChecked());
  EXPECT_TRUE(C<QCheckBox>("chkApplicationLog")->isChecked());
  EXPECT_TRUE(C<QCheckBox>("chkApplicationLog")->isEnabled());
  EXPECT_TRUE(C<QRadioButton>("rbDialogModeLastUsed")->isChecked());
  EXPECT_TRUE(C<QRadioButton>("rbShutdownNever")->isChecked());
  EXPECT_FALSE(C<QCheckBox>("chkFeedbackLog")->isChecked());
  // The stored size 0 is below what the spin edit offers.
  EXPECT_EQ(C<QSpinBox>("spnFeedbackLogSize")->value(), 100);
  EXPECT_TRUE(C<QCheckBox>("cbLegacyDuplicateUnitsDetection")->isChecked());
  EXPECT_TRUE(C<QCheckBox>("cbLegacyDuplicateUnitsDetection")->isHidden());
  EXPECT_EQ(C<QLabel>("lblShutDownMarlo")->text(), "Shutdown Marlo Servers when exiting Kelvo Fitter");
  EXPECT_TRUE(C<QPushButton>("btnHelp")->isHidden());
  // Showing reads the registry, which writes the per-user defaults.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Default COM Port"), "COM1");
}

TEST_F(PreferencesDialogTest, OKWritesWhatTheUserChangedToTheRightHives) {
  Open();
  Click(C<QCheckBox>("chkApplicationLog"));
  Click(C<QRadioButton>("rbDialogModeAdvanced"));
  Click(C<QRadioButton>("rbShutdownAsk"));
  Click(C<QCheckBox>("chkAutoInvokeUnitDialog"));
  Click(C<QCheckBox>("chkFeedbackLog"));
  TypeInto(C<QSpinBox>("spnFeedbackLogSize"), "500");
  Click(C<QCheckBox>("cbAllowLegacyApplications"));
  Click(C<QPushButton>("btnOK"));

  EXPECT_EQ(FForm->result(), QDialog::Accepted);
  EXPECT_FALSE(FForm->isVisible());
  const std::pair<const char*, const char*> user[] = {
      {"LoadChangePortDisable", "False"},        {"ApplicationLogDisable", "True"},
      {"UnitDialogOverride", "True"},            {"UnitDialogModeAdvanced", "True"},
      {"MarloShutdownOnExit", "True"},           {"MarloShutdownOnExitAsk", "True"},
      {"AutoInvokeDatabaseUnitDialog", "True"},  {"AutoInvokeMacroFunctionDialog", "False"},
      {"FeedbackLog", "True"},                   {"AllowLegacyApplicationCreation", "True"},
      {"AllowUserDefinedApplicationCreation", "False"}, {"LegacyDuplicateUnitsDetection", "True"},
      {"Default COM Port", "COM1"}};
  for (const auto& [name, value] : user) EXPECT_EQ(Read(HKEY_CURRENT_USER, name), value) << name;
  // Machine-wide preferences are an administrator's to write: what the
  // user changed is kept in the user's hive, and the machine's is left alone.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "FeedbackLogSize"), "500");
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "FeedbackLogSize"), Missing);
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "MMICount"), Missing);
  // Read-only ones are never written.
  for (const char* name : {"FeedbackLogFile", "NorvaneWebsiteURL", "QVADownloadsURL"}) {
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, name), Missing) << name;
    EXPECT_EQ(Read(HKEY_CURRENT_USER, name), Missing) << name;
  }
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "ShowDatabaseLabelsOption"), "False");  // its default, from the load
  // The feedback log follows at once.
  EXPECT_TRUE(LogManager().GetLog().Enabled.load());
  EXPECT_EQ(LogManager().GetLog().GetZipLimit(), 500000);
  EXPECT_TRUE(FDialogs.ErrorDialogs().empty());
}

TEST_F(PreferencesDialogTest, CancelLeavesTheRegistryAndThePreferencesAsTheyWere) {
  Open();
  const auto before = Snapshot(FRoot);
  Click(C<QCheckBox>("chkLoadChangePort"));
  Click(C<QRadioButton>("rbShutdownAlways"));
  Click(C<QCheckBox>("chkFeedbackLog"));
  TypeInto(C<QSpinBox>("spnFeedbackLogSize"), "900");
  Click(C<QCheckBox>("cbAllowUserDefinedApplications"));
  Click(C<QPushButton>("btnCancel"));

  EXPECT_EQ(FForm->result(), QDialog::Rejected);
  EXPECT_FALSE(FForm->isVisible());
  EXPECT_EQ(Snapshot(FRoot), before);
  const TSkerryPreferences& p = SkerryPreferences();
  EXPECT_FALSE(p.LoadChangePortDisable->Value);
  EXPECT_FALSE(p.MarloShutdownOnExit->Value);
  EXPECT_FALSE(p.FeedbackLog->Value);
  EXPECT_EQ(p.FeedbackLogSize->Value, 0);
  EXPECT_FALSE(p.AllowUserDefinedApplicationCreation->Value);
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "FeedbackLogSize"), Missing);
}

// The two pairs of preferences behind the radio buttons: what the dialog
// shows for each stored pair, and the pair OK writes back.
TEST_F(PreferencesDialogTest, RadioButtonsShowAndWriteTheirPairsOfPreferences) {
  struct Case {
    const char* Override;
    const char* Advanced;
    const char* ModeRadio;
    const char* AdvancedAfterOK;  // Last Used drops the advanced flag
    const char* Shutdown;
    const char* Ask;
    const char* ShutdownRadio;
    const char* AskAfterOK;  // Never drops the ask flag
  } cases[] = {
      {"False", "False", "rbDialogModeLastUsed", "False", "False", "False", "rbShutdownNever", "False"},
      {"False", "True", "rbDialogModeLastUsed", "False", "False", "True", "rbShutdownNever", "False"},
      {"True", "False", "rbDialogModeSimple", "False", "True", "False", "rbShutdownAlways", "False"},
      {"True", "True", "rbDialogModeAdvanced", "True", "True", "True", "rbShutdownAsk", "True"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ModeRadio) + " / " + c.ShutdownRadio);
    WriteUser("UnitDialogOverride", c.Override);
    WriteUser("UnitDialogModeAdvanced", c.Advanced);
    WriteUser("MarloShutdownOnExit", c.Shutdown);
    WriteUser("MarloShutdownOnExitAsk", c.Ask);
    Open();
    EXPECT_TRUE(C<QRadioButton>(c.ModeRadio)->isChecked());
    EXPECT_TRUE(C<QRadioButton>(c.ShutdownRadio)->isChecked());
    Click(C<QPushButton>("btnOK"));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "UnitDialogOverride"), c.Override);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "UnitDialogModeAdvanced"), c.AdvancedAfterOK);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "MarloShutdownOnExit"), c.Shutdown);
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "MarloShutdownOnExitAsk"), c.AskAfterOK);
  }
}

TEST_F(PreferencesDialogTest, LiveLevelsCarryTheApplicationLogWithThem) {
  WriteUser("LoadChangePortDisable", "True");
  WriteUser("ApplicationLogDisable", "True");
  Open();
  auto* live = C<QCheckBox>("chkLoadChangePort");
  auto* log = C<QCheckBox>("chkApplicationLog");
  EXPECT_FALSE(live->isChecked());
  EXPECT_FALSE(log->isEnabled());

  Click(live);
  EXPECT_TRUE(log->isEnabled());
  EXPECT_TRUE(log->isChecked());
  Click(log);
  EXPECT_FALSE(log->isChecked());
  Click(live);
  EXPECT_FALSE(log->isEnabled());
  EXPECT_FALSE(log->isChecked());
  Click(live);
  EXPECT_TRUE(log->isChecked());

  Click(C<QPushButton>("btnOK"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "LoadChangePortDisable"), "False");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "ApplicationLogDisable"), "False");
}

TEST_F(PreferencesDialogTest, ResetForgetsRememberedAnswersAndSays11260) {
  const std::string dontAskAgain = std::string(KelvoRegistryRoot) + "DontAskAgain";
  {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(dontAskAgain, true));
    reg.WriteInteger("[ErrorNumber 2150]", 1);
  }
  Open();
  FDialogs.AnswerNextErrorDialog(1);
  Click(C<QPushButton>("btnResetDontAskAgain"));

  EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists(dontAskAgain));
  const std::vector<TErrorDialogRequest> asked = FDialogs.ErrorDialogs();
  ASSERT_EQ(asked.size(), 1u);
  const TErrorDialogRequest& shown = asked[0];
  EXPECT_EQ(shown.Number, SuppressedDialogsResetMessage);
  EXPECT_EQ(shown.Number, 11260);
  EXPECT_EQ(shown.Kind, mtInformation);
  EXPECT_EQ(shown.Text, "All suppressed dialogs were reset.");
  EXPECT_EQ(shown.BulletLines, std::vector<std::string>{"You may not see the effect until you restart Kelvo Fitter."});
  // The reset is not a choice of preferences: the dialog stays, the
  // preferences are untouched.
  EXPECT_TRUE(FForm->isVisible());
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Default COM Port"), "COM1");
  Click(C<QPushButton>("btnCancel"));
}

TEST_F(PreferencesDialogTest, ResetTakesEffectAtOnce) {
  RegisterSkerryModules();
  RegisterUnitFamilies();
  auto shown = [this] { return FDialogs.ErrorDialogs().size(); };
  // 2150 remembers its fixed answer, 1044 the answer the user gave.
  FDialogs.AnswerNextErrorDialog(1, true);
  EXPECT_EQ(QVAError(2150), 1);
  FDialogs.AnswerNextErrorDialog(2, true);
  EXPECT_EQ(QVAError(1044), 2);
  EXPECT_EQ(QVAError(2150), 1);
  EXPECT_EQ(QVAError(1044), 2);
  ASSERT_EQ(shown(), 2u) << "remembered answers are not asked again";

  Open();
  FDialogs.AnswerNextErrorDialog(1);
  Click(C<QPushButton>("btnResetDontAskAgain"));
  Click(C<QPushButton>("btnCancel"));
  ASSERT_EQ(shown(), 3u);

  FDialogs.AnswerNextErrorDialog(1);
  EXPECT_EQ(QVAError(2150), 1);
  FDialogs.AnswerNextErrorDialog(1, true);
  EXPECT_EQ(QVAError(1044), 1);
  ASSERT_EQ(shown(), 5u) << "both are asked again without a restart";
  EXPECT_EQ(FDialogs.ErrorDialogs()[4].Number, 1044);
  // The new answer is the one remembered now.
  EXPECT_EQ(QVAError(1044), 1);
  EXPECT_EQ(shown(), 5u);
}

// The size is a spin edit of 100 to 9900 kilobytes with at most four
// digits: what lies outside is not taken, and the log takes only limits
// above 100000 bytes.
TEST_F(PreferencesDialogTest, FeedbackLogSizeOutsideItsRangeIsNotTaken) {
  struct Case {
    const char* Typed;
    const char* Stored;
  } cases[] = {
      {"500", "500"}, {"9900", "9900"}, {"250", "250"}, {"50", "100"}, {"0", "100"},
      // A digit that would pass 9900 is refused as it is typed.
      {"9950", "995"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Open();
    TypeInto(C<QSpinBox>("spnFeedbackLogSize"), c.Typed);
    Click(C<QPushButton>("btnOK"));
    EXPECT_EQ(Read(HKEY_CURRENT_USER, "FeedbackLogSize"), c.Stored);
  }
}

TEST_F(PreferencesDialogTest, TheSmallestSizeLeavesTheLogsLimitAsItWas) {
  Open();
  TypeInto(C<QSpinBox>("spnFeedbackLogSize"), "700");
  Click(C<QPushButton>("btnOK"));
  EXPECT_EQ(LogManager().GetLog().GetZipLimit(), 700000);

  Open();
  TypeInto(C<QSpinBox>("spnFeedbackLogSize"), "100");
  Click(C<QPushButton>("btnOK"));
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "FeedbackLogSize"), "100");
  EXPECT_EQ(LogManager().GetLog().GetZipLimit(), 700000);
}

TEST_F(PreferencesDialogTest, TheFormShowsWhatTheRegistryHolds) {
  WriteUser("AutoInvokeMacroFunctionDialog", "True");
  WriteUser("AllowUserDefinedApplicationCreation", "True");
  WriteUser("LegacyDuplicateUnitsDetection", "true");  // only "True" is true
  WriteUser("FeedbackLog", "True");
  {
    TRegistry machine(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKey(KelvoRegistryRoot, true));
    machine.WriteString("FeedbackLogSize", "2500");
  }
  Open();
  EXPECT_TRUE(C<QCheckBox>("chkAutoInvokeFunctionDialog")->isChecked());
  EXPECT_FALSE(C<QCheckBox>("chkAutoInvokeUnitDialog")->isChecked());
  EXPECT_TRUE(C<QCheckBox>("cbAllowUserDefinedApplications")->isChecked());
  EXPECT_FALSE(C<QCheckBox>("cbLegacyDuplicateUnitsDetection")->isChecked());
  EXPECT_TRUE(C<QCheckBox>("chkFeedbackLog")->isChecked());
  EXPECT_EQ(C<QSpinBox>("spnFeedbackLogSize")->value(), 2500);
  Click(C<QPushButton>("btnCancel"));
}
