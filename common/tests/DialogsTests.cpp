/*
 * Exercises numbered messages from registration, through the filling of their placeholders, to the
 * dialog, the remembered answer and the log entry. A scripted dialog service stands in for the
 * user: a test queues an answer, raises the message by number, then inspects the request that was
 * recorded. Answers the user asked to keep go to the registry under the manager's RegistryKey,
 * which has to be set before messages are registered for stored answers to be found. Most tests
 * use a manager of their own, while the dialog exceptions work through the shared ErrorManager().
 */
#include <gtest/gtest.h>

#include "QVA_Cipher.h"
#include "QVA_Dialogs.h"
#include "QVA_Log.h"
#include "QVA_TRegistry.h"
#include "QVA_ZipArchive.h"
#include "RegistryTestFolders.h"

namespace {

// The trailing backslash matters, since subkey names are appended to this directly.
const char* const Root = "\\Software\\Test Maker\\Test Suite\\3.0\\";

class TErrorManagerTest : public TRegistryTestFolders {
protected:
  void SetUp() override {
    TRegistryTestFolders::SetUp();
    Manager.RegistryKey = Root;
  }

  // Reads the stored answer straight from the registry, past the manager, so the tests check what
  // was really kept. Number 4321 is looked up as the value "[ErrorNumber 4321]" below
  // DontAskAgain. The key is opened without creating it, so a missing key fails the expectation.
  int32_t RememberedAnswer(int32_t Number) {
    TRegistry reg(HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.OpenKey(std::string(Root) + "DontAskAgain", false));
    const std::string name = "[ErrorNumber " + std::to_string(Number) + "]";
    EXPECT_EQ(reg.GetDataType(name), rdInteger);
    return reg.ReadInteger(name);
  }

  TErrorManager Manager;
  TScriptedDialogService Dialogs;
  // Declared after Dialogs so that it is destroyed first and the service is no longer in use when
  // it goes.
  TDialogServiceScope Scope{Dialogs};
};

// The numbered exception the way the modules declare theirs.
class ETestDialogException : public EQVACustomDialogException {
  QVA_CLASS(ETestDialogException, EQVACustomDialogException)
public:
  // Initialize is called here and not left to the base constructor, because virtual calls made
  // from a base constructor would not yet reach the GetErrorID and CreateQVAError of this class.
  explicit ETestDialogException(const TContentStrings& Args) : EQVACustomDialogException(Args) { Initialize(); }
  int32_t GetErrorID() const override { return 77001; }
  TQVAError* CreateQVAError() const override {
    auto* e = new TQVAError();
    e->Number = GetErrorID();
    e->HelpContext = GetErrorID();
    e->Kind = mtError;
    e->Text = "Unit %1 did not answer on network %2";
    e->Title = "Unit not answering";
    return e;
  }
};

}  // namespace

// Each argument replaces one occurrence of its own placeholder, %1 first, and later arguments also
// search the text already inserted. With "got %2" and "y", "%1 then %2" becomes "got %2 then %2",
// and then the first %2 gives "got y then %2". A placeholder without an argument stays as it is.
TEST(ErrorPlaceholders, FilledInAscendingOrderFirstOccurrenceOnly) {
  struct Case {
    const char* Text;
    TContentStrings Args;
    const char* Filled;
  };
  const TContentStrings ten{"a", "b", "c", "d", "e", "f", "g", "h", "i", "J"};
  const Case cases[] = {
      {"%1 and %1", {"x"}, "x and %1"},
      {"%1 of %2", {"x"}, "x of %2"},
      {"%1 then %2", {"got %2", "y"}, "got y then %2"},
      // "%1" is never taken for the start of "%10".
      {"%10 before %1", ten, "J before a"},
      {"%1%10", ten, "aJ"},
      {"no placeholders", {"x"}, "no placeholders"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillPlaceholders(c.Text, c.Args), c.Filled) << c.Text;
}

TEST_F(TErrorManagerTest, RegistrationRules) {
  Manager.RegisterError(5001, 5001, "First", mtError);
  try {
    Manager.RegisterError(5001, 5001, "Again", mtWarning);
    FAIL() << "a second registration of 5001 was accepted";
  } catch (const EQVAErrorManagerDuplicateError& e) {
    EXPECT_EQ(e.Message, "Duplicate Error registered:5001");
  }

  // The short form and an empty first caption register no buttons.
  EXPECT_EQ(Manager.GetErrorByNumber(5001, true)->Buttons.Count(), 0);
  // An empty first caption discards the whole list, so "Ignored" does not become a button either.
  EXPECT_EQ(Manager.RegisterError(5002, 0, "t", false, -1, -1, {"", "Ignored"}, mtWarning)->Buttons.Count(), 0);

  // Too many captions: raised with the entry registered, without buttons.
  EXPECT_THROW(Manager.RegisterError(5003, 0, "t", false, -1, -1, {"1", "2", "3", "4", "5", "6"}, mtWarning),
               EQVAErrorManager);
  ASSERT_NE(Manager.GetErrorByNumber(5003, false), nullptr);
  EXPECT_EQ(Manager.GetErrorByNumber(5003, false)->Buttons.Count(), 0);

  auto* built = new TQVAError();
  built->Number = 5004;
  const int before = Manager.GetCount();
  Manager.RegisterError(built);
  // Registering the very same object twice is harmless and adds nothing, unlike a second
  // registration of a number with new details as tried with 5001.
  Manager.RegisterError(built);
  EXPECT_EQ(Manager.GetCount(), before + 1);

  try {
    Manager.QVAError(9999);
    FAIL();
  } catch (const EQVAErrorManager& e) {
    EXPECT_EQ(e.Message,
              "The internal Error Manager system was unable to locate error number 9999\n\r"
              "Please notify Norvane Rudevidivo Systems that this error has occurred.");
  }
}

TEST_F(TErrorManagerTest, AnErrorDialogIsAskedThroughTheSeamAndLogged) {
  TZippedLog& log = LogManager().GetLog();
  const std::string archive = TempPath("feedback.zip");
  log.SetFileName(archive);
  log.Enabled = true;

  // No cancel button is named here, yet the request further down expects button 2: it is found by
  // its caption "Cancel". The help button is appended after the registered ones and so becomes
  // number 3.
  TQVAError* e = Manager.RegisterError(2065, 2065, "Cannot open project %1", false, 2, -1,
                                       {"Retry", "Cancel"}, mtError);
  e->ExtraLines.Add("The server refused project %1");
  e->ExtraLines.Add("Check the licence");
  Dialogs.AnswerNextErrorDialog(1);
  // The single argument fills %1 in the main text and again in the extra line, as each line is
  // filled on its own.
  EXPECT_EQ(Manager.QVAError(2065, {"Plant room"}), 1);

  const auto asked = Dialogs.ErrorDialogs();
  ASSERT_EQ(asked.size(), 1u);
  const TErrorDialogRequest& r = asked[0];
  EXPECT_EQ(r.Caption, "Error - 2065");
  EXPECT_EQ(r.Title, "An error has occurred");
  EXPECT_EQ(r.Text, "Cannot open project Plant room");
  EXPECT_EQ(r.BulletLines, (std::vector<std::string>{"The server refused project Plant room", "Check the licence"}));
  EXPECT_EQ(r.Buttons, (std::vector<std::string>{"Retry", "Cancel", "&Help"}));
  EXPECT_EQ(r.DefaultButton, 2);
  EXPECT_EQ(r.CancelButton, 2);
  EXPECT_EQ(r.HelpButton, 3);
  EXPECT_EQ(r.HelpContext, 2065);
  EXPECT_FALSE(r.Suppressible);

  // Entries reach the archive only when the log is written, so this has to precede the listing.
  log.Write();
  const auto entries = ZipListEntries(archive);
  ASSERT_FALSE(entries.empty());
  // An entry is protected twice: the zip entry by the password, and its content by a Blowfish key
  // made from the start text, the password and the end text. The last entry is the one just
  // written.
  const std::string text =
      BlowfishDecipher(GenerateMD5Key(TZippedLog::BuildKeyText(DefaultFeedbackLogKeyTextStart,
                                                               DefaultFeedbackLogPassword, DefaultFeedbackLogKeyTextEnd)),
                       ZipReadEntry(archive, DefaultFeedbackLogPassword, entries.back().Name));
  // The log is shared by the whole process, so it is switched off and let go of this test's
  // archive before the next test runs.
  log.Enabled = false;
  log.SetFileName("");
  EXPECT_EQ(text,
            "-----( ERROR DIALOG )------------------------------------------------------\r\n"
            "Cannot open project Plant room\n\r\n\r\xE2\x80\xA2 The server refused project Plant room"
            "\n\r\xE2\x80\xA2 Check the licence\r\n"
            "  User selection : 1\r\n" +
                std::string(75, '-') + "\r\n");
}

TEST_F(TErrorManagerTest, ARememberedAnswerIsStoredAndReturnedWithoutAsking) {
  Manager.RegisterError(4321, 4321, "Delete %1?", true, 1, -1, {"Yes", "No"}, mtConfirmation);
  // The second argument ticks the check box, which is what makes answer 2 be remembered.
  Dialogs.AnswerNextErrorDialog(2, true);
  EXPECT_EQ(Manager.QVAError(4321, {"unit 12"}), 2);
  ASSERT_EQ(Dialogs.ErrorDialogs().size(), 1u);
  EXPECT_TRUE(Dialogs.ErrorDialogs()[0].Suppressible);
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].CheckBoxCaption, "Don't ask me again");
  EXPECT_EQ(RememberedAnswer(4321), 2);

  EXPECT_EQ(Manager.QVAError(4321, {"unit 13"}), 2);
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 1u) << "a remembered answer asks nothing";

  // Another run of the program finds the answer at registration.
  TErrorManager nextRun;
  nextRun.RegistryKey = Root;
  // Registered as not suppressible this time, but the stored answer found under the same
  // RegistryKey overrides that and marks the entry both suppressible and suppressed.
  TQVAError* again = nextRun.RegisterError(4321, 4321, "Delete %1?", false, 1, -1, {"Yes", "No"}, mtConfirmation);
  EXPECT_TRUE(again->Suppressed);
  EXPECT_TRUE(again->Suppressible);
  EXPECT_EQ(nextRun.QVAError(4321), 2);
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 1u);
}

TEST_F(TErrorManagerTest, WhatIsRememberedForFixedResultsAndTheCloseBox) {
  // The sixth argument fixes the result to remember. The user's 3 is returned for the dialog just
  // answered, but 1 is stored and returned from then on.
  Manager.RegisterError(4400, 0, "Fixed", true, -1, 1, {"A", "B", "C"}, mtWarning);
  Dialogs.AnswerNextErrorDialog(3, true);
  EXPECT_EQ(Manager.QVAError(4400), 3);
  EXPECT_EQ(RememberedAnswer(4400), 1);
  EXPECT_EQ(Manager.QVAError(4400), 1);

  Manager.RegisterError(4401, 0, "Closed", true, -1, -1, {"A", "B"}, mtInformation);
  // Zero stands for closing the dialog without a button, and it is remembered like any other
  // answer.
  Dialogs.AnswerNextErrorDialog(0, true);
  EXPECT_EQ(Manager.QVAError(4401), 0);
  EXPECT_EQ(RememberedAnswer(4401), 0);
  EXPECT_EQ(Dialogs.ErrorDialogs().back().CheckBoxCaption, "Don't show me again");

  // Ticking the box of a message that cannot be suppressed remembers nothing.
  Manager.RegisterError(4402, 0, "Plain", mtWarning);
  Dialogs.AnswerNextErrorDialog(1, true);
  Manager.QVAError(4402);
  Manager.QVAError(4402);
  // One dialog for 4400, one for 4401 and two for 4402, which asked again in spite of the tick.
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 4u);

  EXPECT_THROW(Manager.SetSuppressedResult(Manager.GetErrorByNumber(4402, true), 1), EAssertionFailed);
}

TEST_F(TErrorManagerTest, ButtonsOfTheDialog) {
  Manager.ShowHelpButton = false;
  TQVAError* plain = Manager.RegisterError(6001, 0, "No buttons", mtInformation);
  EXPECT_EQ(Manager.QVAError(6001), 1);
  const TErrorDialogRequest r = Dialogs.ErrorDialogs().back();
  EXPECT_EQ(r.Buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(r.CancelButton, 1);
  EXPECT_EQ(r.HelpButton, 0);
  EXPECT_EQ(r.Caption, "Information - 6001");
  // The OK button is added to the registered entry itself, not just to the request.
  EXPECT_EQ(plain->Buttons.Count(), 1);

  TQVAError five;
  five.Number = 6002;
  const std::vector<std::string> captions{"a", "b", "Close", "d", "e"};
  // Five buttons already fill the dialog, so &Help takes the place of the last one, "e". Cancel
  // falls on 3 because of the caption "Close", and the default stays at 4.
  five.Buttons.Add(captions);
  five.DefaultButton = 4;
  five.Kind = mtCustom;
  const TErrorDialogRequest h = BuildErrorDialogRequest(five, "t", {}, true);
  EXPECT_EQ(h.Buttons, (std::vector<std::string>{"a", "b", "Close", "d", "&Help"}));
  EXPECT_EQ(h.HelpButton, 5);
  EXPECT_EQ(h.CancelButton, 3);
  EXPECT_EQ(h.DefaultButton, 4);
  EXPECT_EQ(h.Title, "An error has occurred");
  EXPECT_EQ(h.Caption, "Error - 6002");
  EXPECT_EQ(h.MessageText, "t");
}

TEST_F(TErrorManagerTest, QVAMessageUsesThePlainMessageBox) {
  Manager.RegisterError(6100, 0, "Saved %1", true, -1, -1, {"Fine", "Other"}, mtInformation);
  // The registered captions and the suppressible flag play no part here: a plain box with OK is
  // shown and the result is 1.
  EXPECT_EQ(Manager.QVAMessage(6100, {"project"}), 1);
  const auto boxes = Dialogs.MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "Saved project");
  EXPECT_EQ(boxes[0].Caption, "Information");
  EXPECT_EQ(boxes[0].Buttons, TMsgDlgButtons{mbOK});
  EXPECT_TRUE(Dialogs.ErrorDialogs().empty());
}

TEST_F(TErrorManagerTest, DialogExceptionsRegisterTheirMessageAndShowIt) {
  // The exception classes register with the shared manager, not with the fixture's Manager.
  ErrorManager().RegistryKey = Root;
  try {
    throw ETestDialogException({"12", "254"});
  } catch (const EQVACustomDialogException& e) {
    EXPECT_EQ(e.Message, "Unit 12 did not answer on network 254");
    ASSERT_NE(ErrorManager().GetErrorByNumber(77001, false), nullptr);
    ErrorManager().DisplayException(e);
  }
  ASSERT_EQ(Dialogs.ErrorDialogs().size(), 1u);
  EXPECT_EQ(Dialogs.ErrorDialogs()[0].Title, "Unit not answering");
  // A second exception reuses the registered message.
  const int count = ErrorManager().GetCount();
  // Constructing the exception is enough to register its message, so the unchanged count shows
  // that the number was looked up first.
  ETestDialogException again({"3", "1"});
  EXPECT_EQ(ErrorManager().GetCount(), count);

  ErrorManager().DisplayException(EAbort("silent"));
  EXPECT_EQ(Dialogs.ErrorDialogs().size(), 1u);
  // The assertion comes from the constructor, so an exception without arguments for its text never
  // gets as far as being thrown.
  EXPECT_THROW(ETestDialogException(TContentStrings{}), EAssertionFailed);
}
