// The line protocol: ports, TLS, framing by id, STOP, the upload heredoc.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "SimClient.h"

namespace marlosim::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs real client sockets against a simulator object and compares the reply lines as text. A test
// starts a simulator on a host number no other test here uses, sends commands to one of its ports
// and reads the answers, by id or in order of arrival. Command and Send number their commands from
// 2 upwards for each client, so one more such call shifts the ids expected after it. SendLine
// sends its text as given and uses up no number, so hand-numbered lines and STOP leave the count
// alone. The simulator's record of received lines and files gives the server's view.
std::string Cert(const std::string& name) { return CertDir() + "/" + name; }

TEST(SimFraming, TlsClientReadsServerVersionWithBuild) {
  auto sim = StartSim(20);
  std::string err;
  auto c = SimClient::Connect(TestAddress(20), 20123, TlsClient(), &err);
  ASSERT_TRUE(c) << err;
  ASSERT_TRUE(c->SendLine("&4[2]get marlo version"));
  auto line = c->ReadLine();
  ASSERT_TRUE(line);
  EXPECT_THAT(*line, StartsWith("[2] 300 "));
  // If the line held no '=', find gives npos, npos + 1 wraps to 0 and value becomes the whole
  // line. That starts with '[', so the check for a leading "v" still fails.
  std::string value = line->substr(line->find('=') + 1);
  EXPECT_THAT(value, HasSubstr("v2.5."));
  EXPECT_THAT(value, HasSubstr("(build 1234)"));
  // Nothing before the version number may look like a "v".
  EXPECT_EQ(value.find_first_of("vV"), 0u);
}

TEST(SimFraming, PlainPortAnswersLikeTheTlsPort) {
  auto sim = StartSim(21);
  auto c = SimClient::Connect(TestAddress(21), 20023);
  ASSERT_TRUE(c);
  EXPECT_THAT(c->Command("get marlo version"), ElementsAre("[2] 300 marlo version=v2.5.3 (build 1234)"));
  EXPECT_THAT(c->Command("noop"), ElementsAre("[3] 200 OK"));
}

// The build's certificates let a client check the server: the test CA
// vouches for the default server certificate, and not for a server that
// presents the unrelated CA's certificate.
TEST(SimFraming, ServerCertificateChainsToTheTestCaOnlyWhenChosenSo) {
  auto sim = StartSim(22);
  std::string err;
  EXPECT_TRUE(SimClient::Connect(TestAddress(22), 20123, TlsClient(Cert("cacert.pem")), &err)) << err;
  // A client that ignored the CA would connect here too, so this refusal is what gives the success
  // above its meaning.
  EXPECT_FALSE(SimClient::Connect(TestAddress(22), 20123, TlsClient(Cert("othercacert.pem"))));

  Options other;
  other.CertFile = Cert("otherserver.pem");
  other.KeyFile = Cert("otherserver.key");
  auto sim2 = StartSim(23, other);
  EXPECT_FALSE(SimClient::Connect(TestAddress(23), 20123, TlsClient(Cert("cacert.pem")), &err));
  EXPECT_TRUE(SimClient::Connect(TestAddress(23), 20123, TlsClient(Cert("othercacert.pem"))));
  // The client pair and the server key are only checked for being readable; this test makes no
  // connection with the client pair.
  for (const char* f : {"publicclient.pem", "publicclient.key", "server.key"})
    EXPECT_EQ(::access(Cert(f).c_str(), R_OK), 0) << f;
}

// A long load streams its progress while a heartbeat is answered at once:
// replies interleave, each line carrying its own id.
TEST(SimFraming, RepliesOfConcurrentCommandsInterleaveById) {
  Options o;
  // Spaces out the progress lines, so that the load is still running when the noop arrives.
  o.ProgressInterval = 15ms;
  auto sim = StartSim(24, o);
  auto c = SimClient::Connect(TestAddress(24), 20023);
  ASSERT_TRUE(c);
  ASSERT_THAT(c->Command("project use HOME"), ElementsAre("[2] 200 OK"));
  // The order is fixed: a session can only be started on a lock that exists, and the load needs
  // the session.
  ASSERT_THAT(c->Command("pp lock TheLock_Net254 254"), ElementsAre("[3] 200 OK"));
  ASSERT_THAT(c->Command("pp start S40 TheLock_Net254"), ElementsAre("[4] 200 OK"));
  std::string load = c->Send("pp load S40 p/254/40 all");
  std::string noop = c->Send("noop");
  // The noop is read first although the load was sent first. Load lines that arrive meanwhile are
  // not lost; the next ReadReply still ends with the load's last line.
  EXPECT_THAT(c->ReadReply(noop), ElementsAre("[" + noop + "] 200 OK"));
  auto loadLines = c->ReadReply(load);
  ASSERT_FALSE(loadLines.empty());
  EXPECT_EQ(loadLines.back(), "[" + load + "] 200 OK");

  const auto& all = c->Arrived();
  // A line that never arrived gets the position all.size(). A missing noop reply therefore fails
  // the first comparison, and a missing 11/203 line fails the second, since no position is greater
  // than the size.
  auto pos = [&](const std::string& l) { return std::find(all.begin(), all.end(), l) - all.begin(); };
  EXPECT_LT(pos("[" + noop + "] 200 OK"), pos("[" + load + "] 200 OK"));
  EXPECT_GT(pos("[" + noop + "] 200 OK"), pos("[" + load + "] 120-read 11/203"));
}

TEST(SimFraming, StopEndsAScanSilentlyUnlessTheStoppedReplyIsTurnedOn) {
  struct {
    int Host;
    bool Reply;
  } cases[] = {{25, false}, {32, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Reply ? "ReplyToStoppedScan" : "default");
    Options o;
    o.ProgressInterval = 30ms;
    o.ReplyToStoppedScan = k.Reply;
    auto sim = StartSim(k.Host, o);
    auto c = SimClient::Connect(TestAddress(k.Host), 20023);
    ASSERT_TRUE(c);
    c->Command("project use HOME");
    std::string id = c->Send("NET SYNC 254 fast 2");
    // Waiting for the first progress line makes sure the scan is running before STOP is sent.
    auto first = c->ReadLine();
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, "[" + id + "] 120-Unit count: 5");
    // STOP names the id of the command to end and has no id of its own. The text after '#' is a
    // remark, but it is recorded with the line.
    ASSERT_TRUE(c->SendLine("STOP " + id + " # User cancelled Network Scan"));
    EXPECT_TRUE(sim->WaitForLine("^STOP " + id + " # User cancelled Network Scan$", 1s));
    // Collects lines until 300 ms pass in silence. That is ten progress intervals, so a scan that
    // was still going would not be taken for a stopped one.
    std::vector<std::string> after;
    while (auto l = c->ReadLine(300ms)) after.push_back(*l);
    if (k.Reply) {
      ASSERT_FALSE(after.empty());
      EXPECT_EQ(after.back(), "[" + id + "] 408 Operation failed: stopped");
    } else {
      // At most a progress line that was on its way: no last line.
      for (const auto& l : after) EXPECT_THAT(l, StartsWith("[" + id + "] 120-"));
    }
    // The network is free for the next scan.
    auto again = c->Command("NET SYNC 254 2");
    ASSERT_FALSE(again.empty());
    EXPECT_THAT(again.back(), HasSubstr("200 OK"));
  }
}

TEST(SimFraming, StopDuringADelayedReplyCancelsIt) {
  auto sim = StartSim(26);
  sim->DelayReply("^noop$", 5s);
  auto c = SimClient::Connect(TestAddress(26), 20023);
  ASSERT_TRUE(c);
  std::string id = c->Send("noop");
  c->SendLine("STOP " + id + " # Exceeded timeout of 10000ms");
  // Without this the second noop would match the same pattern and be held back for 5 s as well.
  sim->ClearHooks();
  EXPECT_THAT(c->Command("noop"), ElementsAre("[3] 200 OK"));
  EXPECT_FALSE(c->ReadLine(200ms)) << "the stopped noop was answered";
}

TEST(SimFraming, UploadHeredocThenDownloadGivesTheSameBytes) {
  auto sim = StartSim(27);
  auto c = SimClient::Connect(TestAddress(27), 20123, TlsClient());
  ASSERT_TRUE(c);
  std::string data;
  // 37 is odd, so the 100 bytes all differ. They include a leading zero byte and values above 127
  // (i = 4 gives 148), which catches code that treats the data as C strings or signed characters.
  for (int i = 0; i < 100; ++i) data += char(i * 37 % 256);
  // 57 bytes to a body line of 76 characters, as the client sends them.
  std::vector<std::string> body;
  {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // 57 is a multiple of 3, so only the last line can need padding. The 100 bytes split into 57
    // and 43, giving lines of 76 and 60 characters.
    for (size_t i = 0; i < data.size(); i += 57) {
      std::string chunk = data.substr(i, 57), line;
      for (size_t j = 0; j < chunk.size(); j += 3) {
        // The casts matter: where char is signed, a byte above 127 would be sign-extended and v >>
        // 18 would index far outside the table.
        uint32_t v = uint8_t(chunk[j]) << 16;
        if (j + 1 < chunk.size()) v |= uint8_t(chunk[j + 1]) << 8;
        if (j + 2 < chunk.size()) v |= uint8_t(chunk[j + 2]);
        line += k[v >> 18];
        line += k[(v >> 12) & 63];
        // '=' stands in for a missing byte. The last group holds only byte 99, which is 99 * 37 %
        // 256 = 79: its upper six bits give 19, 'T', the two left over give 48, 'w', and the group
        // ends as "Tw==".
        line += j + 1 < chunk.size() ? k[(v >> 6) & 63] : '=';
        line += j + 2 < chunk.size() ? k[v & 63] : '=';
      }
      body.push_back(line);
    }
  }
  ASSERT_EQ(body.size(), 2u);
  EXPECT_EQ(body[0].size(), 76u);
  // The word after << is the marker that ends the body. The id 9 is written by hand, so the reply
  // has to be read with ReadReply("9").
  c->SendLine("&4[9]file upload tag\\HOME-QMXD-pic.bmp <<MARLOUPLOAD");
  for (auto& l : body) c->SendLine(l);
  c->SendLine("");
  c->SendLine("MARLOUPLOAD");
  c->SendLine("");
  EXPECT_THAT(c->ReadReply("9"), ElementsAre("[9] 200 OK"));
  // The name is given with other letter case and the other slash on purpose: both must find the
  // same file.
  EXPECT_EQ(sim->FileData("TAG/home-qmxd-PIC.BMP"), data);

  auto down = c->Command("file download tag\\HOME-QMXD-pic.bmp");
  // Begin, at least one data line and end. With fewer lines the loop below would check nothing.
  ASSERT_GE(down.size(), 3u);
  EXPECT_EQ(down.front(), "[2] 345-begin");
  EXPECT_EQ(down.back(), "[2] 346 end");
  std::string joined;
  for (size_t i = 1; i + 1 < down.size(); ++i) {
    ASSERT_THAT(down[i], StartsWith("[2] 347-"));
    // Drops the prefix "[2] 347-", which is 8 characters long.
    joined += down[i].substr(8);
  }
  // Compares the joined text, so the download may break its lines at other places than the upload
  // did.
  std::string expected;
  for (auto& l : body) expected += l;
  EXPECT_EQ(joined, expected);

  // The heredoc lines are recorded as received, marker and empty lines too.
  auto received = sim->ReceivedLines();
  std::vector<std::string> texts;
  for (auto& r : received) texts.push_back(r.Text);
  EXPECT_THAT(texts, Contains(body[1]));
  EXPECT_THAT(texts, Contains("MARLOUPLOAD"));
}

TEST(SimFraming, EmptyUploadStoresAnEmptyFile) {
  auto sim = StartSim(28);
  auto c = SimClient::Connect(TestAddress(28), 20023);
  ASSERT_TRUE(c);
  c->SendLine("&4[5]file upload tag\\HOME-QMXD-index.txt <<MARLOUPLOAD");
  c->SendLine("");
  c->SendLine("MARLOUPLOAD");
  c->SendLine("");
  EXPECT_THAT(c->ReadReply("5"), ElementsAre("[5] 200 OK"));
  EXPECT_EQ(sim->FileData("tag\\HOME-QMXD-index.txt"), "");
  // An empty file has no 347 lines at all; begin is followed directly by end.
  EXPECT_THAT(c->Command("file download tag\\HOME-QMXD-index.txt"), ElementsAre("[2] 345-begin", "[2] 346 end"));
}

TEST(SimFraming, LinesThatAreNotCommandsGetNoAnswer) {
  auto sim = StartSim(29);
  auto c = SimClient::Connect(TestAddress(29), 20023);
  ASSERT_TRUE(c);
  // None of these five lines starts a command: an empty one, one without a prefix, one with an
  // empty id, one whose id is not a number, and a STOP for an id that is not running.
  c->SendLine("");
  c->SendLine("hello there");
  c->SendLine("&4[]noop");
  c->SendLine("&4[x1]noop");
  c->SendLine("STOP 99 # nothing runs");
  // A line with a proper id is a command even if its text is unknown, so it gets an error reply
  // instead of silence.
  EXPECT_THAT(c->Command("bogus command here"), ElementsAre("[2] 400 Syntax Error: unknown command"));
  EXPECT_FALSE(c->ReadLine(100ms));
  // Every line is on record all the same.
  EXPECT_TRUE(sim->WaitForLine("^hello there$", 1s));
  // The list holds the command text without the "&4[2]" prefix. The two noops with bad ids are
  // absent, so they were not taken as commands.
  EXPECT_EQ(sim->ReceivedCommands(), std::vector<std::string>{"bogus command here"});
}

TEST(SimFraming, EveryPortAcceptsRepeatedAndParallelConnections) {
  auto sim = StartSim(30);
  for (uint16_t port : {20123, 20023, 20024, 20025, 20026}) {
    bool tls = port == 20123;
    // Both clients close at the end of a round, so the second round shows that the port still
    // accepts after its connections have ended.
    for (int round = 0; round < 2; ++round) {
      auto a = SimClient::Connect(TestAddress(30), port, tls ? TlsClient() : ClientOptions{});
      auto b = SimClient::Connect(TestAddress(30), port, tls ? TlsClient() : ClientOptions{});
      ASSERT_TRUE(a && b) << port;
      // Only these two ports answer commands; for the others, connecting is the whole check. Both
      // clients expect [2] because each counts its own ids.
      if (port == 20123 || port == 20023) {
        EXPECT_THAT(a->Command("noop"), ElementsAre("[2] 200 OK"));
        EXPECT_THAT(b->Command("noop"), ElementsAre("[2] 200 OK"));
      }
    }
  }
}

TEST(SimFraming, ReceivedLinesCarryPortConnectionAndTime) {
  auto sim = StartSim(31);
  // Taken before anything is sent and from the system clock, so that it can be compared with the
  // recorded time.
  auto before = std::chrono::system_clock::now();
  auto c = SimClient::Connect(TestAddress(31), 20023);
  auto e = SimClient::Connect(TestAddress(31), 20024);
  ASSERT_TRUE(c && e);
  c->Command("noop");
  // Lines sent to the event port are recorded too, although that port takes no commands.
  e->SendLine("stray line on the event port");
  auto line = sim->WaitForLine("stray", 1s);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->Port, PortKind::Events);
  auto noop = sim->WaitForLine("noop", 1s);
  ASSERT_TRUE(noop);
  EXPECT_EQ(noop->Port, PortKind::Plain);
  EXPECT_NE(noop->Connection, line->Connection);
  EXPECT_GE(noop->Time, before);
}

}  // namespace
}  // namespace marlosim::test
