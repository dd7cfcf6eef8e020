// The program's preferences on a fresh registry, the main window's caption
// and the restoring of a form's placement.
#include "GuiTestApplication.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>

#include "QVA_Registry.h"
#include "QVA_SkerryPreferences.h"
#include "QVA_TApplicationManager.h"
#include "QVA_TRegistry.h"
#include "SuiteTestSupport.h"

namespace {

// A missing key and a missing value give the same text, so one comparison covers both. Passing
// false keeps the lookup from creating the key, which would spoil the check that the machine hive
// has none.
std::string Read(TRegRootKey Hive, const std::string& Name) {
  TRegistry reg(Hive);
  if (!reg.OpenKey(KelvoRegistryRoot, false) || !reg.ValueExists(Name)) return "<missing>";
  return reg.ReadString(Name);
}

}  // namespace

class SkerryPreferencesTest : public TRegistryFolderTest {
protected:
  void SetUp() override {
    TRegistryFolderTest::SetUp();
    // The result is dropped: the call makes sure the preferences exist before a test loads or
    // saves them through the manager.
    SkerryPreferences();
    PreferenceManager().RegistryKey = KelvoRegistryRoot;
  }
};

// Loading alone must write the user's defaults; nothing is saved here.
TEST_F(SkerryPreferencesTest, FirstStartWritesUserDefaultsAndNothingMachineWide) {
  PreferenceManager().LoadPreferences();
  const std::pair<const char*, const char*> expected[] = {
      {"Default COM Port", "COM1"},        {"Default Interface Type", "serial"},
      {"Default Language 1", "1"},         {"Default Language 2", "-1"},
      {"Default Language 8", "-1"},        {"LegacyDuplicateUnitsDetection", "True"},
      {"ShowDatabaseLabelsOption", "False"}, {"MarloShutdownOnExit", "False"}};
  for (const auto& [name, value] : expected) EXPECT_EQ(Read(HKEY_CURRENT_USER, name), value) << name;
  // Both hives are checked, so a default written to the wrong one shows up as well.
  for (const char* name : {"FeedbackLogFile", "FeedbackLogSize", "MMICount", "NorvaneWebsiteURL", "QVADownloadsURL"}) {
    EXPECT_EQ(Read(HKEY_CURRENT_USER, name), "<missing>") << name;
    EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, name), "<missing>") << name;
  }
  // An empty key would still read as "<missing>" above, so the key itself is checked too.
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(KelvoRegistryRoot));
  EXPECT_EQ(SkerryPreferences().MMICount->Value, 12);
}

TEST_F(SkerryPreferencesTest, MachineValuesAreReadAndCopiedButReadOnlyOnesNeverSaved) {
  TRegistry machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(machine.OpenKey(KelvoRegistryRoot, true));
  machine.WriteString("Default COM Port", "COM7");
  machine.WriteString("FeedbackLogFile", "C:\\logs\\fitter.zip");
  machine.WriteString("FeedbackLogSize", "500");
  PreferenceManager().LoadPreferences();
  EXPECT_EQ(SkerryPreferences().DefaultCOMPort->GetValue(), "COM7");
  // The machine's COM7 takes the place of the default COM1 and is copied to the user's hive by the
  // load.
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Default COM Port"), "COM7");
  EXPECT_EQ(SkerryPreferences().FeedbackLogSize->Value, 500);

  // The value in memory now differs from the stored one, so a save that wrote read-only
  // preferences would change the machine's text.
  SkerryPreferences().FeedbackLogFile->SetValue("elsewhere.zip");
  PreferenceManager().SavePreferences();
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "FeedbackLogFile"), "C:\\logs\\fitter.zip");
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "NorvaneWebsiteURL"), "<missing>");
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "FeedbackLogSize"), "500");
}

// The first flag decides whether a version is shown at all, and the fourth number (9) does not
// appear. With both beta flags set the caption says "Beta", not "Public Beta"; "Special Build" is
// added after either.
TEST(SkerryCaption, VersionAndBuildFlagsMakeTheCaption) {
  struct Case {
    TSkerryVersionInfo Version;
    const char* Caption;
  } cases[] = {
      {{false, 3, 4, 1, 9, false, false, false}, "Kelvo Fitter"},
      {{true, 3, 4, 1, 9, false, false, false}, "Kelvo Fitter Version 3.4.1"},
      {{true, 3, 0, 0, 0, false, true, false}, "Kelvo Fitter Version 3.0.0 Public Beta"},
      {{true, 3, 0, 0, 0, true, true, false}, "Kelvo Fitter Version 3.0.0 Beta"},
      {{true, 3, 0, 0, 0, true, false, true}, "Kelvo Fitter Version 3.0.0 Special Build"},
      {{true, 2, 5, 7, 0, false, true, true}, "Kelvo Fitter Version 2.5.7 Public Beta Special Build"},
  };
  for (const auto& c : cases) EXPECT_EQ(SkerryMainFormCaption(c.Version), c.Caption);
}

TEST_F(SkerryPreferencesTest, FormPlacementIsKeptOnTheScreen) {
  GuiTestApplication();
  QWidget form;
  form.setObjectName("frmPlaced");
  const std::string key = std::string(KelvoRegistryRoot) + "Forms\\";
  // The size is read at run time so the test fits whatever display it runs on.
  const QSize screen = form.screen()->geometry().size();
  TRegistry reg(HKEY_CURRENT_USER);
  // The form's object name selects the subkey under Forms.
  ASSERT_TRUE(reg.OpenKey(key + "frmPlaced", true));
  // Too far right for the screen: at a width of 1920 the form is moved to 1920 - 300 = 1620, while
  // Top 10 fits and stays.
  reg.WriteInteger("Left", 5000);
  reg.WriteInteger("Top", 10);
  reg.WriteInteger("Width", 300);
  reg.WriteInteger("Height", 200);
  // As Qt flags, 7 would be minimized, maximized and full screen together; the form must come back
  // normal instead.
  for (int state : {0, 7}) {
    reg.WriteInteger("WindowState", state);
    FormStateRestore(&form, key);
    EXPECT_EQ(form.geometry().left(), screen.width() - 300);
    EXPECT_EQ(form.geometry().top(), 10);
    EXPECT_EQ(form.windowState(), Qt::WindowNoState) << state;
  }
  reg.WriteInteger("WindowState", 3);
  FormStateRestore(&form, key);
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  FormStateRestore(&form, std::string());  // no key: nothing happens
}
