/*
 * Checks how a preference manager moves values between preference objects and the registry, for
 * one user and for the whole machine. The tests register preferences with a manager, plant or read
 * raw registry texts through the fixture's two helpers, run a load or a save, and then compare the
 * hives with the values held in memory. The helpers and the manager share one key path, so both
 * sides look at the same place. A preference has to be added and filled in before the load or save
 * that is meant to handle it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "QVA_Preferences.h"
#include "QVA_TRegistry.h"
#include "RegistryTestFolders.h"

namespace {

const char* const Root = "\\Software\\Test Maker\\Test Suite\\3.0\\";

class TPreferencesTest : public TRegistryTestFolders {
protected:
  void SetUp() override {
    TRegistryTestFolders::SetUp();
    Manager.RegistryKey = Root;
  }
  // The name and the machine-wide flag are set before the manager gets the object. The typed
  // pointer that comes back lets a test set the fields of that particular preference class.
  template <class T>
  T* Make(const std::string& Name, bool MachineWide = false) {
    auto* p = new T();
    p->Name = Name;
    p->MachineWide = MachineWide;
    Manager.AddObject(p);
    return p;
  }
  static std::string Read(TRegRootKey Hive, const std::string& Name) {
    TRegistry reg(Hive);
    if (!reg.OpenKeyReadOnly(Root) || reg.GetDataType(Name) != rdString) return "<none>";
    return reg.ReadString(Name);
  }
  // Passing true creates the key when it is absent, so a test can plant a value before any load or
  // save has run.
  static void Write(TRegRootKey Hive, const std::string& Name, const std::string& Value) {
    TRegistry reg(Hive);
    reg.OpenKey(Root, true);
    reg.WriteString(Name, Value);
  }

  TPreferenceManager Manager;
};

// Supplies no text conversion of its own, so saving it ends in the base class's error, which names
// this class.
class TNoTextPreference : public TQVAPreference {
  QVA_CLASS(TNoTextPreference, TQVAPreference)
};

}  // namespace

TEST_F(TPreferencesTest, FirstRunWritesPerUserDefaultsAndNothingMachineWide) {
  auto* log = Make<TBooleanPreference>("FeedbackLog");
  // Default and the in-memory value differ here on purpose: the registry must receive "True" from
  // Default while Value stays false. The integer below sets Value instead, and its 500 is what
  // gets written.
  log->Default = true;
  auto* size = Make<TIntegerPreference>("FeedbackLogSize");
  size->Value = 500;
  // With an empty name the caption serves as the registry name, so the text is looked up under
  // "FeedbackLogFile".
  auto* file = Make<TStringPreference>("");
  file->Caption = "FeedbackLogFile";
  file->SetValue("  feedback.zip ");
  auto* server = Make<TStringPreference>("ServerHost", true);
  server->SetValue("localhost");

  Manager.LoadPreferences();

  EXPECT_EQ(Read(HKEY_CURRENT_USER, "FeedbackLog"), "True");
  EXPECT_FALSE(log->Value) << "the in-memory value stays";
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "FeedbackLogSize"), "500");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "FeedbackLogFile"), "feedback.zip");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "ServerHost"), "<none>");
  EXPECT_EQ(server->GetValue(), "localhost");
  EXPECT_FALSE(std::filesystem::exists(MachineDir + "/registry.txt"));
}

TEST_F(TPreferencesTest, RegistryTextsLoadLeniently) {
  auto* flag = Make<TBooleanPreference>("Flag");
  auto* lower = Make<TBooleanPreference>("Lower");
  // Starts as true so that the false expected later proves the lower-case text "true" was loaded
  // and not taken as true.
  lower->Value = true;
  struct Case {
    const char* Text;
    int32_t Value;
  };
  // Reading stops at the first character that does not fit, so "12abc" gives 12 and "7.9" gives 7.
  // A minus sign after the digits still negates, and a text without leading digits gives 0.
  const Case cases[] = {{"12abc", 12}, {"-5", -5}, {"", 0}, {"7.9", 7}, {"5-", -5}, {"abc", 0}};
  std::vector<TIntegerPreference*> ints;
  for (size_t i = 0; i < std::size(cases); ++i) {
    ints.push_back(Make<TIntegerPreference>("Int" + std::to_string(i)));
    // None of the cases expects 99, so a preference that was never loaded would fail the
    // comparison.
    ints.back()->Value = 99;
    Write(HKEY_CURRENT_USER, "Int" + std::to_string(i), cases[i].Text);
  }
  auto* text = Make<TStringPreference>("Text");
  Write(HKEY_CURRENT_USER, "Flag", "True");
  Write(HKEY_CURRENT_USER, "Lower", "true");
  Write(HKEY_CURRENT_USER, "Text", "  padded  ");

  Manager.LoadPreferences();
  EXPECT_TRUE(flag->Value);
  EXPECT_FALSE(lower->Value);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ints[i]->Value, cases[i].Value) << cases[i].Text;
  EXPECT_EQ(text->GetValue(), "  padded  ");
}

TEST_F(TPreferencesTest, MachineValuesAndSaving) {
  auto* perUser = Make<TStringPreference>("Language");
  auto* machine = Make<TStringPreference>("PathToServer", true);
  auto* userOnly = Make<TStringPreference>("FromUser", true);
  auto* fixed = Make<TIntegerPreference>("Fixed");
  fixed->ReadOnly = true;
  Write(HKEY_LOCAL_MACHINE, "Language", "German");
  // Both hives hold this value, and the machine's must win for a machine-wide preference.
  // "FromUser" exists in the user's hive alone and shows the fallback.
  Write(HKEY_LOCAL_MACHINE, "PathToServer", "/opt/machine");
  Write(HKEY_CURRENT_USER, "PathToServer", "/opt/user");
  Write(HKEY_CURRENT_USER, "FromUser", "fallback");

  Manager.LoadPreferences();
  EXPECT_EQ(perUser->GetValue(), "German");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Language"), "German") << "copied into the user's hive";
  EXPECT_EQ(machine->GetValue(), "/opt/machine");
  EXPECT_EQ(userOnly->GetValue(), "fallback");

  perUser->SetValue("French");
  machine->SetValue("/srv/server");
  // The load has already written the initial "0" for this preference, so a save that ignored
  // ReadOnly would show up as "3".
  fixed->Value = 3;
  // The user's own save leaves the machine's settings alone.
  Manager.SavePreferences();
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Language"), "French");
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "PathToServer"), "/opt/machine");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "PathToServer"), "/srv/server");

  // An administrator's explicit step writes them.
  Write(HKEY_CURRENT_USER, "PathToServer", "/opt/user");
  // The user's value was put back to "/opt/user" just before, so the checks can tell that this
  // save goes to the machine's hive and leaves the user's alone.
  Manager.WriteMachineWide = true;
  Manager.SavePreferences();
  Manager.WriteMachineWide = false;
  EXPECT_EQ(Read(HKEY_LOCAL_MACHINE, "PathToServer"), "/srv/server");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "PathToServer"), "/opt/user");
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "Fixed"), "0") << "a read-only preference is never saved";
}

TEST_F(TPreferencesTest, SaveFailuresReachTheCaller) {
  // Added ahead of the failing preference, so its text must already be in the registry when the
  // exception leaves the save.
  auto* first = Make<TStringPreference>("First");
  first->SetValue("saved");
  Make<TStringPreference>("Machine", true);
  MakeMachineHiveUnwritable();
  Manager.WriteMachineWide = true;
  EXPECT_THROW(Manager.SavePreferences(), EJclRegistryError);
  Manager.WriteMachineWide = false;
  EXPECT_EQ(Read(HKEY_CURRENT_USER, "First"), "saved");

  // A separate manager holds the odd preference alone, so the message checked below can come from
  // no other object.
  TPreferenceManager bare;
  bare.RegistryKey = Root;
  auto* odd = new TNoTextPreference();
  odd->Name = "Odd";
  bare.AddObject(odd);
  try {
    bare.SavePreferences();
    FAIL();
  } catch (const EQVAPreferenceError& e) {
    EXPECT_EQ(e.Message, "GetRegistryString has not been overriden in TNoTextPreference");
  }
}
