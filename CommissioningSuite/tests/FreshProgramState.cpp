// Every test of this program starts from the state a fresh start of the
// program has: the program's own start-up registrations made, the
// preferences at the values they have before the registry is read, no
// answer to a message remembered. The program keeps all of these as
// globals, so without this a test would see what the tests before it left,
// and pass or fail by the order the tests run in.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "QVA_Dialogs.h"
#include "QVA_Preferences.h"
#include "QVA_SkerryModules.h"
#include "QVA_UnitFamilies.h"

namespace {

class TFreshProgramState : public ::testing::EmptyTestEventListener {
public:
  void OnTestStart(const ::testing::TestInfo&) override {
    if (!FTaken) {
      RegisterSkerryModules();
      RegisterUnitFamilies();
      for (int i = 0; i < PreferenceManager().GetCount(); ++i) {
        TQVAPreference* p = PreferenceManager().GetItem(i);
        FPreferences.emplace_back(p, p->GetRegistryString());
      }
      FPreferenceKey = PreferenceManager().RegistryKey;
      FErrorKey = ErrorManager().RegistryKey;
      FShowHelpButton = ErrorManager().ShowHelpButton;
      FTaken = true;
    }
    for (auto& [preference, text] : FPreferences) preference->LoadFromRegistryString(text);
    PreferenceManager().RegistryKey = FPreferenceKey;
    ErrorManager().RegistryKey = FErrorKey;
    ErrorManager().ShowHelpButton = FShowHelpButton;
    ErrorManager().ForgetRememberedAnswersInMemory();
  }

private:
  bool FTaken = false;
  std::vector<std::pair<TQVAPreference*, std::string>> FPreferences;
  std::string FPreferenceKey;
  std::string FErrorKey;
  bool FShowHelpButton = true;
};

const bool Installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new TFreshProgramState());
  return true;
}();

}  // namespace
