/*
 * Follows a message from the mail control or the email sender to the installed mail layer, and
 * from the desktop layer to a mail client or a saved .eml file. For the first half a recording
 * layer takes the place of the real one, keeps each message and answers with a chosen result. The
 * desktop layer is called directly, with a small shell script as its mail client and files in a
 * temporary folder. Attachment filtering and the composed message text are checked on their own.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "QVA_Files.h"
#include "QVA_Mail.h"
#include "TEmailSender.h"

namespace fs = std::filesystem;

namespace {

// Records what reaches the mail layer and answers as told.
class TRecordingMailLayer : public TMailLayer {
public:
  // The layer is installed for as long as this object lives, so a test declares it before the
  // first send. Two of them must not overlap: the destructor sets no layer at all instead of
  // putting the former one back.
  TRecordingMailLayer() { SetMailLayer(this); }
  ~TRecordingMailLayer() override { SetMailLayer(nullptr); }
  int SendMail(const TMapiMessage& Message, uint32_t Flags) override {
    Messages.push_back(Message);
    LastFlags = Flags;
    return Result;
  }
  std::vector<TMapiMessage> Messages;
  uint32_t LastFlags = 0;
  // The answer to each following SendMail; a test changes it between sends to play an abort or an
  // error.
  int Result = SUCCESS_SUCCESS;
};

// Binary mode keeps CR LF and zero bytes as they are. A file that cannot be opened reads as an
// empty text.
std::string ReadFile(const fs::path& P) {
  std::ifstream in(P, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& P, const std::string& Text) {
  std::ofstream out(P, std::ios::binary);
  out << Text;
}

// Collects six bits for each letter and gives out a byte whenever eight are there, so "Q2Fm"
// becomes "Caf". Line breaks and the = padding are not in the alphabet and are skipped, and
// leftover bits are dropped. Old bits may run out at the top of acc, because only the lowest ones
// are still used.
std::string DecodeBase64(const std::string& S) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : S) {
    const auto p = alphabet.find(c);
    if (p == std::string::npos) continue;
    acc = (acc << 6) | uint32_t(p);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      r += char((acc >> bits) & 0xFF);
    }
  }
  return r;
}

// The Base64 part after the headers of the MIME part whose header holds Marker.
std::string PartContent(const std::string& Eml, const std::string& Marker) {
  const size_t m = Eml.find(Marker);
  if (m == std::string::npos) return "(no part)";
  // The first blank line after the marker ends the headers of that part, and the 4 steps over its
  // two CR LF pairs. The content then runs to the next boundary line.
  const size_t start = Eml.find("\r\n\r\n", m) + 4;
  const size_t end = Eml.find("\r\n--", start);
  return DecodeBase64(Eml.substr(start, end - start));
}

class TMailFolder : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelvo-mail-XXXXXX").string();
    // mkdtemp writes the real name into pattern, so Root can only be set after it has succeeded.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Root, ec);
  }
  fs::path Root;
};

}  // namespace

TEST(TMapiControl, RecipientsGoToTheMailLayerAsSmtpAddressesInClassOrder) {
  TRecordingMailLayer layer;
  TMapiControl mapi;
  TStringList to, cc, bcc;
  to.Add("support@example.com");
  to.Add("lead@example.com");
  cc.Add("copy@example.com");
  bcc.Add("hidden@example.com");
  // The lists are set in the order Bcc, Cc, To, yet the message must carry them as To, Cc, Bcc.
  mapi.SetBlindCopyTo(bcc);
  mapi.SetCopyTo(cc);
  mapi.SetRecipients(to);
  mapi.Subject = "[USER] Kelvo Fitter";
  mapi.Body = "text";
  mapi.FromName = "Fitter";
  mapi.FromAdress = "me@example.com";
  TStringList files;
  files.Add("/some/where/feedback.zip");
  mapi.SetAttachedFiles(files);
  int successes = 0;
  mapi.OnSuccess = [&](TObject*) { ++successes; };
  mapi.Sendmail();

  ASSERT_EQ(layer.Messages.size(), 1u);
  const TMapiMessage& m = layer.Messages[0];
  // Stops the test on a wrong count, since the loop below indexes four recipients.
  ASSERT_EQ(m.Recipients.size(), 4u);
  const struct {
    TMapiRecipClass Class;
    const char* Name;
  } expected[] = {{MAPI_TO, "support@example.com"},
                  {MAPI_TO, "lead@example.com"},
                  {MAPI_CC, "copy@example.com"},
                  {MAPI_BCC, "hidden@example.com"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(m.Recipients[i].RecipClass, expected[i].Class) << i;
    EXPECT_EQ(m.Recipients[i].Name, expected[i].Name) << i;
    EXPECT_EQ(m.Recipients[i].Address, std::string("SMTP:") + expected[i].Name) << i;
  }
  EXPECT_EQ(m.Originator.Name, "Fitter");
  // The sender's address goes out as given, without the SMTP: prefix that recipients get.
  EXPECT_EQ(m.Originator.Address, "me@example.com");
  EXPECT_EQ(m.Subject, "[USER] Kelvo Fitter");
  EXPECT_EQ(m.NoteText, "text");
  ASSERT_EQ(m.Files.size(), 1u);
  // In MAPI a position of -1 means the attachment is not placed at a spot within the text.
  EXPECT_EQ(m.Files[0].Position, -1);
  EXPECT_EQ(m.Files[0].PathName, "/some/where/feedback.zip");
  EXPECT_EQ(m.Files[0].FileName, "feedback.zip");
  EXPECT_EQ(mapi.GetDisplayFileName()[0], "feedback.zip");
  EXPECT_EQ(layer.LastFlags, 0u);
  EXPECT_EQ(successes, 1);

  mapi.ShowDialog = true;
  mapi.Sendmail();
  // The dialog setting reaches the layer through the flags, which were 0 for the send before.
  EXPECT_EQ(layer.LastFlags, 11u);
}

TEST(TMapiControl, EachResultReachesItsEventOnlyWhenAssigned) {
  TRecordingMailLayer layer;
  TMapiControl mapi;
  std::vector<std::string> events;
  mapi.Sendmail();  // nothing assigned: nothing happens
  mapi.OnSuccess = [&](TObject*) { events.push_back("success"); };
  mapi.OnUserAbort = [&](TObject*) { events.push_back("abort"); };
  mapi.OnMapiError = [&](TObject*, int Code) { events.push_back("error " + std::to_string(Code)); };
  // Each result raises one event. A user abort has its own and is not reported as an error, and
  // the error event alone carries the code.
  for (int result : {SUCCESS_SUCCESS, MAPI_USER_ABORT, MAPI_E_ATTACHMENT_NOT_FOUND}) {
    layer.Result = result;
    mapi.Sendmail();
  }
  EXPECT_EQ(events, (std::vector<std::string>{"success", "abort", "error 11"}));
}

TEST_F(TMailFolder, AttachmentsAreTakenOnlyFromTheAllowedFolders) {
  const fs::path app = GetAppPath();
  // The file goes into the real program folder, so the process number keeps parallel runs from
  // using the same name.
  const std::string own = "kelvo-mail-test-" + std::to_string(::getpid()) + ".txt";
  WriteFile(app / own, "x");
  fs::create_directories(Root / "log");
  WriteFile(Root / "log" / "feedback.zip", "z");
  WriteFile(Root / "secret.txt", "s");

  // Of these pieces only the first two may pass. The path with ".." begins with the allowed log
  // folder but leads out of it, so comparing the start of the text would not be enough. The blank
  // after the first semicolon and the empty piece must do no harm.
  const std::string setting = own + "; " + (Root / "log" / "feedback.zip").string() + ";" +
                              (Root / "secret.txt").string() + ";" + (Root / "log" / ".." / "secret.txt").string() +
                              ";;/etc/passwd";
  const auto files = ResolveReportAttachments(setting, {app.string(), (Root / "log").string()});
  // Removed before the first assertion that can end the test, so nothing stays behind in the
  // program folder. The paths can still be compared, because weakly_canonical accepts a file that
  // does not exist.
  fs::remove(app / own);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], fs::weakly_canonical(app / own).string());  // a bare name is the program folder's
  EXPECT_EQ(files[1], fs::weakly_canonical(Root / "log" / "feedback.zip").string());
}

TEST(TEmailSender, SplitsTheAddressesAndPassesTheTexts) {
  TRecordingMailLayer layer;
  TEmailSender sender;
  // The semicolon separates recipients, and an empty last argument means no attachment.
  EXPECT_TRUE(sender.SendEmail("a@example.com;b@example.com", "[EXCEPTION] Kelvo Fitter", "body", ""));
  ASSERT_EQ(layer.Messages.size(), 1u);
  const auto& m = layer.Messages[0];
  ASSERT_EQ(m.Recipients.size(), 2u);
  EXPECT_EQ(m.Recipients[0].Address, "SMTP:a@example.com");
  EXPECT_EQ(m.Recipients[1].Address, "SMTP:b@example.com");
  EXPECT_EQ(m.Subject, "[EXCEPTION] Kelvo Fitter");
  EXPECT_EQ(m.NoteText, "body");
  EXPECT_TRUE(m.Files.empty());
}

TEST_F(TMailFolder, ComposedMessageIsRfc5322WithTheFilesInBase64) {
  // The length is given because the content holds a zero byte, which would otherwise end the text
  // after four characters.
  WriteFile(Root / "feedback.zip", std::string("PK\x03\x04\0binary\xff", 12));
  TMapiMessage m;
  m.Recipients = {{MAPI_TO, "a@example.com", "SMTP:a@example.com"}, {MAPI_CC, "c@example.com", "SMTP:c@example.com"}};
  m.Subject = "[EXCEPTION] Kelvo Fitter\r\nBcc: victim@example.com";
  m.NoteText = "line 1\r\nline 2 \xC3\xA9";
  m.Files = {{-1, (Root / "feedback.zip").string(), "feedback.zip"}};
  // A fixed boundary and time 0 make the result repeatable; 0 is the start of 1970 seen in the
  // Date header.
  const std::string eml = ComposeRfc5322(m, "BOUNDARY", 0);

  EXPECT_NE(eml.find("To: a@example.com\r\n"), std::string::npos);
  EXPECT_NE(eml.find("Cc: c@example.com\r\n"), std::string::npos);
  // A line break in a header value never starts a header of its own.
  EXPECT_NE(eml.find("Subject: [EXCEPTION] Kelvo Fitter  Bcc: victim@example.com\r\n"), std::string::npos);
  // CR and LF each become a blank, hence the two blanks in the subject expected above. The word
  // may stay in the subject but must not begin a line.
  EXPECT_EQ(eml.find("\nBcc:"), std::string::npos);
  EXPECT_NE(eml.find("Date: Thu, 01 Jan 1970 00:00:00 +0000\r\n"), std::string::npos);
  EXPECT_NE(eml.find("Content-Type: multipart/mixed; boundary=\"BOUNDARY\""), std::string::npos);
  EXPECT_EQ(PartContent(eml, "text/plain"), m.NoteText);
  EXPECT_EQ(PartContent(eml, "filename=\"feedback.zip\""), ReadFile(Root / "feedback.zip"));
  EXPECT_NE(eml.find("\r\n--BOUNDARY--\r\n"), std::string::npos);
  // Visits each line feed and requires a CR just before it, as RFC 5322 ends lines with CR LF.
  for (size_t p = eml.find('\n'); p != std::string::npos; p = eml.find('\n', p + 1)) ASSERT_EQ(eml[p - 1], '\r');

  // A subject outside ASCII is sent as an encoded word: the five UTF-8 bytes 43 61 66 C3 A9 give
  // Q2Fmw6k= in Base64.
  m.Subject = "Caf\xC3\xA9";
  EXPECT_NE(ComposeRfc5322(m, "B", 0).find("Subject: =?UTF-8?B?Q2Fmw6k=?=\r\n"), std::string::npos);
}

TEST_F(TMailFolder, TheMailClientGetsEveryPartAsItsOwnArgument) {
  const fs::path script = Root / "fake-mail-client";
  const fs::path out = Root / "args.txt";
  // The script writes each argument on a line of its own, so an argument split at a blank would
  // show up as an extra line.
  WriteFile(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out.string() + "'; done\n");
  fs::permissions(script, fs::perms::owner_all);
  fs::create_directories(Root / "with blank");
  WriteFile(Root / "with blank" / "feedback.zip", "z");

  TDesktopMailLayer layer;
  layer.MailClientProgram = script.string();
  // Without waiting, the arguments could be read before the script has written them.
  layer.WaitForClient = true;
  layer.EmlFolder = (Root / "eml").string();
  TMapiMessage m;
  m.Recipients = {{MAPI_TO, "a@example.com", "SMTP:a@example.com"}, {MAPI_TO, "b@example.com", "SMTP:b@example.com"}};
  m.Subject = "[USER] Kelvo Fitter v3.0";
  // Quotes, a percent sign, an ampersand, a line break and shell syntax must all arrive as plain
  // text.
  m.NoteText = "He said \"stop\"; 100% sure & done\r\n$(rm -rf ~)";
  m.Files = {{-1, (Root / "with blank" / "feedback.zip").string(), "feedback.zip"}};
  EXPECT_EQ(layer.SendMail(m, 0), SUCCESS_SUCCESS);
  EXPECT_TRUE(layer.LastSavedFile().empty());

  std::vector<std::string> args;
  std::istringstream lines(ReadFile(out));
  for (std::string l; std::getline(lines, l);) args.push_back(l);
  ASSERT_EQ(args.size(), 4u);
  EXPECT_EQ(args[0], "--utf8");
  EXPECT_EQ(args[1], "--attach");
  EXPECT_EQ(args[2], (Root / "with blank" / "feedback.zip").string());
  // A blank becomes %20 and not a plus sign, and CR LF becomes %0D%0A. The percent sign itself
  // turns into %25, so it cannot be taken for the start of a code.
  EXPECT_EQ(args[3],
            "mailto:a@example.com,b@example.com?subject=%5BUSER%5D%20Kelvo%20Fitter%20v3.0"
            "&body=He%20said%20%22stop%22%3B%20100%25%20sure%20%26%20done%0D%0A%24%28rm%20-rf%20~%29");
}

TEST_F(TMailFolder, WithoutAMailClientTheMessageIsSavedAsEml) {
  WriteFile(Root / "feedback.zip", "zip");
  TDesktopMailLayer layer;
  layer.MailClientProgram = (Root / "no-such-client").string();
  layer.EmlFolder = (Root / "reports").string();
  TMapiMessage m;
  m.Recipients = {{MAPI_TO, "a@example.com", "SMTP:a@example.com"}};
  m.Subject = "[EXCEPTION] Kelvo Fitter";
  m.NoteText = "body";
  m.Files = {{-1, (Root / "feedback.zip").string(), "feedback.zip"}};
  EXPECT_EQ(layer.FindMailClient(), "");
  EXPECT_EQ(layer.SendMail(m, 0), SUCCESS_SUCCESS);
  ASSERT_FALSE(layer.LastSavedFile().empty());
  // The reports folder was not there before, so the layer has made it.
  EXPECT_EQ(fs::path(layer.LastSavedFile()).parent_path(), Root / "reports");
  EXPECT_EQ(fs::path(layer.LastSavedFile()).extension(), ".eml");
  const std::string eml = ReadFile(layer.LastSavedFile());
  EXPECT_NE(eml.find("To: a@example.com\r\n"), std::string::npos);
  EXPECT_EQ(PartContent(eml, "filename=\"feedback.zip\""), "zip");

  // A file that is not there fails the send, as the mail interface did.
  m.Files[0].PathName = (Root / "gone.zip").string();
  EXPECT_EQ(layer.SendMail(m, 0), MAPI_E_ATTACHMENT_NOT_FOUND);
}
