// The shared message catalogue: every row as the application registers it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QVA_Dialogs.h"
#include "QVA_TSkerryErrors.h"

namespace {

// Holds the registered message catalogue against a hand-kept table of expected rows, then looks
// closer at a few texts and at one message as it is shown. RegisterSkerryErrors fills the shared
// ErrorManager, so each test calls it first and none relies on another having run; calling it
// again in the same process is expected to change nothing. The manager outlives a test, so a
// message shown by one test can look different to the next, and the row check allows for that. The
// last test swaps in scripted dialogs, so no real window waits for an answer.
struct TRow {
  int32_t Number;
  TMsgDlgType Kind;
  // Equal to Number in every row but 22946, which expects 22945, so it is kept as a value of its
  // own and not derived from Number.
  int32_t HelpContext;
  // Captions in the order they are registered. An empty list means the message is registered
  // without buttons, not that its buttons go unchecked.
  std::vector<std::string> Buttons;
  // Only how many extra lines the message has. Their wording is not compared through this table;
  // the text test below reads the first of the two lines of 22946.
  int ExtraLines;
  // True in four rows only: 2150, 1044, 1045 and 2067. Each of these also names its buttons.
  bool Suppressible;
};

// The table is a local static, built on the first call and kept until the process ends, so the
// reference returned stays valid and the loop below can hold references to its rows.
const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = {
      {2271, mtError, 2271, {}, 0, false},
      {2201, mtError, 2201, {}, 0, false},
      {2202, mtError, 2202, {}, 0, false},
      {2203, mtError, 2203, {}, 0, false},
      {2255, mtError, 2255, {}, 0, false},
      {2265, mtError, 2265, {}, 0, false},
      {2266, mtError, 2266, {}, 0, false},
      {2056, mtInformation, 2056, {}, 1, false},
      {2045, mtInformation, 2045, {}, 0, false},
      {2161, mtInformation, 2161, {}, 0, false},
      {2162, mtInformation, 2162, {}, 0, false},
      {2163, mtInformation, 2163, {}, 0, false},
      {2164, mtInformation, 2164, {}, 0, false},
      {2150, mtInformation, 2150, {"OK"}, 0, true},
      {2043, mtConfirmation, 2043, {"Yes", "No"}, 1, false},
      {2034, mtConfirmation, 2034, {"Yes", "No"}, 0, false},
      {2052, mtConfirmation, 2052, {"Yes", "No"}, 1, false},
      {2044, mtConfirmation, 2044, {"Yes", "No"}, 1, false},
      {2011, mtConfirmation, 2011, {"Yes", "No"}, 0, false},
      {2054, mtConfirmation, 2054, {"Yes", "No"}, 2, false},
      {2057, mtConfirmation, 2057, {"Yes", "No"}, 0, false},
      {1044, mtConfirmation, 1044, {"Yes", "No"}, 0, true},
      {1045, mtConfirmation, 1045, {"Yes", "No", "Cancel"}, 0, true},
      {2002, mtConfirmation, 2002, {"Yes", "No"}, 0, false},
      {2004, mtConfirmation, 2004, {"Yes", "No"}, 0, false},
      {2003, mtConfirmation, 2003, {"Name Group", "Re-use Group", "Rollback Units"}, 3, false},
      {4244, mtConfirmation, 4244, {"Yes", "No"}, 0, false},
      {12411, mtConfirmation, 12411, {"Yes", "No"}, 0, false},
      {12412, mtConfirmation, 12412, {"Yes", "No"}, 0, false},
      {12413, mtConfirmation, 12413, {"Yes", "No"}, 0, false},
      {2160, mtConfirmation, 2160, {"Yes", "No"}, 0, false},
      {22311, mtConfirmation, 22311, {"Yes", "No"}, 0, false},
      {3156, mtConfirmation, 3156, {"Yes", "No"}, 0, false},
      {3157, mtConfirmation, 3157, {"Yes", "Yes To All", "No", "No To All", "Cancel"}, 0, false},
      {3160, mtWarning, 3160, {"Yes", "No"}, 0, false},
      {3161, mtWarning, 3161, {"Yes", "No"}, 0, false},
      {3158, mtConfirmation, 3158, {"Yes", "Yes To All", "No", "No To All", "Cancel"}, 0, false},
      {3159, mtConfirmation, 3159, {"Yes", "No"}, 0, false},
      {3163, mtWarning, 3163, {"Yes", "No"}, 0, false},
      {3164, mtWarning, 3164, {"Yes", "No"}, 0, false},
      {3165, mtWarning, 3165, {"Yes", "No"}, 0, false},
      {20041, mtConfirmation, 20041, {}, 0, false},
      {20040, mtError, 20040, {}, 0, false},
      {20037, mtError, 20037, {}, 0, false},
      {20049, mtError, 20049, {}, 0, false},
      {20050, mtError, 20050, {}, 0, false},
      {20051, mtError, 20051, {}, 0, false},
      {20038, mtError, 20038, {}, 0, false},
      {20036, mtError, 20036, {}, 0, false},
      {20033, mtError, 20033, {}, 0, false},
      {20032, mtError, 20032, {}, 0, false},
      {20034, mtError, 20034, {}, 0, false},
      {20042, mtError, 20042, {}, 2, false},
      {20043, mtError, 20043, {}, 0, false},
      {20044, mtError, 20044, {}, 2, false},
      {20045, mtError, 20045, {}, 0, false},
      {20046, mtError, 20046, {}, 0, false},
      {2078, mtError, 2078, {}, 0, false},
      {1071, mtError, 1071, {}, 0, false},
      {1072, mtError, 1072, {}, 0, false},
      {1073, mtError, 1073, {}, 0, false},
      {1074, mtError, 1074, {}, 0, false},
      {1075, mtError, 1075, {}, 0, false},
      {2116, mtError, 2116, {}, 0, false},
      {2211, mtError, 2211, {}, 0, false},
      {22929, mtError, 22929, {}, 0, false},
      {22918, mtError, 22918, {}, 0, false},
      {2212, mtError, 2212, {}, 0, false},
      {2079, mtError, 2079, {}, 0, false},
      {2080, mtError, 2080, {}, 0, false},
      {22930, mtError, 22930, {}, 0, false},
      {22944, mtError, 22944, {}, 0, false},
      {2241, mtError, 2241, {}, 0, false},
      {2242, mtError, 2242, {}, 0, false},
      {2243, mtError, 2243, {}, 0, false},
      {2244, mtError, 2244, {}, 0, false},
      {2245, mtError, 2245, {}, 0, false},
      {22941, mtError, 22941, {}, 0, false},
      {22942, mtError, 22942, {}, 0, false},
      {22943, mtError, 22943, {}, 0, false},
      {22945, mtError, 22945, {}, 0, false},
      {22946, mtError, 22945, {}, 2, false},
      {22947, mtError, 22947, {}, 0, false},
      {22948, mtError, 22948, {}, 0, false},
      {22949, mtError, 22949, {}, 2, false},
      {22950, mtError, 22950, {}, 1, false},
      {24000, mtError, 24000, {"Yes", "No"}, 0, false},
      {24001, mtInformation, 24001, {}, 0, false},
      {24002, mtInformation, 24002, {"Yes", "No"}, 0, false},
      {24003, mtError, 24003, {}, 0, false},
      {24004, mtError, 24004, {}, 0, false},
      {26001, mtError, 26001, {}, 0, false},
      {20047, mtError, 20047, {}, 0, false},
      {20048, mtError, 20048, {}, 0, false},
      {2064, mtError, 2064, {}, 0, false},
      {2065, mtError, 2065, {}, 0, false},
      {2066, mtError, 2066, {}, 0, false},
      {2067, mtWarning, 2067, {"OK", "Cancel"}, 0, true},
  };
  return rows;
}

}  // namespace

TEST(SkerryErrors, EveryRowIsRegisteredWithItsKindButtonsAndHelpContext) {
  RegisterSkerryErrors();
  RegisterSkerryErrors();  // a second module start registers nothing twice
  // Counts the table above, not the manager's messages, so a row added to or taken from the table
  // needs this number changed with it.
  ASSERT_EQ(Rows().size(), 98u);
  for (const TRow& row : Rows()) {
    // The checks below print only the values that differ. The trace adds the message number to
    // each failure, without which nobody could tell which of the 98 rows it came from.
    SCOPED_TRACE(row.Number);
    TQVAError* e = ErrorManager().GetErrorByNumber(row.Number, false);
    // A missing message ends the whole test here, because the lines below read through the
    // pointer. The rows after it are then not checked in that run.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Kind, row.Kind);
    EXPECT_EQ(e->HelpContext, row.HelpContext);
    // Copied into a vector so that one comparison covers number, captions and order: for 1045,
    // "Yes", "Cancel", "No" would fail just as a missing "Cancel" would.
    std::vector<std::string> buttons;
    for (int i = 0; i < e->Buttons.Count(); ++i) buttons.push_back(e->Buttons[i]);
    // Showing a message without buttons gives it its single "OK"; an earlier
    // test in the same process may have shown it.
    if (row.Buttons.empty() && buttons == std::vector<std::string>{"OK"}) buttons.clear();
    EXPECT_EQ(buttons, row.Buttons);
    EXPECT_EQ(e->ExtraLines.Count(), row.ExtraLines);
    EXPECT_EQ(e->Suppressible, row.Suppressible);
  }
}

TEST(SkerryErrors, TextsKeepTheirLineBreaksBlanksAndPlaceholders) {
  RegisterSkerryErrors();
  // Gives the text as it is stored, before any values are filled in, which is why %1 and %2 still
  // stand in the strings expected below.
  auto text = [](int32_t n) { return ErrorManager().GetErrorByNumber(n, true)->Text; };
  // The match is exact: the blank before the first line break and the run of blanks before
  // "Export" belong to the message, so tidying them on either side fails the test.
  EXPECT_EQ(text(3160),
            "Project %1 contains the following unsupported in V2 \r\nunit types: %2.\r\n"
            "Units of these types cannot be exported.\r\n         Export project anyway?");
  EXPECT_EQ(text(3156), "Project \"%1\" already exists. Overwrite?");
  // Both numbers ask the same question and differ in their buttons: 1045 offers "Cancel" besides
  // "Yes" and "No".
  EXPECT_EQ(text(1044), text(1045));
  EXPECT_EQ(text(4244), "Shutdown the Marlo Server '%1'?");
  // Looks only for the link somewhere inside the text, so the words around it may change without
  // touching this test.
  EXPECT_NE(text(2064).find(NorvaneWebLink), std::string::npos);
  TQVAError* e2150 = ErrorManager().GetErrorByNumber(2150, true);
  // Buttons are counted from 1, so 1 is the "OK" that 2150 has as its only button, both as the
  // default and as the answer given when the message is suppressed.
  EXPECT_EQ(e2150->DefaultButton, 1);
  EXPECT_EQ(e2150->SuppressedResult, 1);
  TQVAError* e22946 = ErrorManager().GetErrorByNumber(22946, true);
  EXPECT_EQ(e22946->ExtraLines[0], "A Software Firewall may be preventing Fitter launching Marlo");
}

// 20041 is the one confirmation in the table registered with no buttons, so the "OK" seen here has
// to come from showing it.
TEST(SkerryErrors, AConfirmationWithoutButtonsAnswersWithOneOK) {
  RegisterSkerryErrors();
  ErrorManager().ShowHelpButton = false;  // as the program runs
  TScriptedDialogService dialogs;
  // Has to stand before QVAError is called, so that the message reaches the scripted service.
  // Declared after the service, it is also destroyed before it.
  TDialogServiceScope scope(dialogs);
  // The answer is queued beforehand because QVAError returns only once the dialog has been
  // answered.
  dialogs.AnswerNextErrorDialog(1);
  EXPECT_EQ(QVAError(20041), 1);
  ASSERT_EQ(dialogs.ErrorDialogs().size(), 1u);
  std::vector<std::string> shown = dialogs.ErrorDialogs()[0].Buttons;
  EXPECT_EQ(shown, std::vector<std::string>{"OK"});
}
