// Test hooks, push ports, connection control, shutdown, and two simulators
// side by side.
#include <algorithm>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "SimClient.h"

namespace marlosim::test {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Steers a simulator through its object while clients watch the effect from their sockets. Hooks
// match a pattern against the command text and replace, drop or delay the reply, either for a
// given number of matches or until they are removed. Other calls push lines to a port, close its
// sockets or refuse new ones. A client can be connected before the simulator has counted its
// socket, so tests wait with WaitForConnections before they push to a port or close it. The
// SimFixture tests never start their servers and look only at the installation that the fixture
// text builds.
TEST(SimHooks, PushedLevelLineReachesEverySocketOfThatPortOnly) {
  auto sim = StartSim(4);
  auto a = SimClient::Connect(TestAddress(4), 20025);
  auto b = SimClient::Connect(TestAddress(4), 20025);
  auto events = SimClient::Connect(TestAddress(4), 20024);
  ASSERT_TRUE(a && b && events);
  ASSERT_TRUE(sim->WaitForConnections(PortKind::Levels, 2, 2s));
  ASSERT_TRUE(sim->WaitForConnections(PortKind::Events, 1, 2s));
  std::string line = "lighting ramp //HOME/254/56/1 128 4 OID=" + sim->Oid("//HOME/254/56/1") + " #sourceunit=12";
  // Push returns the number of sockets it wrote to, here the two level clients and not the event
  // client.
  EXPECT_EQ(sim->Push(PortKind::Levels, line), 2u);
  EXPECT_EQ(a->ReadLine(), line);
  EXPECT_EQ(b->ReadLine(), line);
  EXPECT_FALSE(events->ReadLine(100ms));
}

TEST(SimHooks, TwoSimulatorsRunSideBySideOnTheirOwnAddresses) {
  // Both simulators use the same port numbers; only the loopback address keeps them apart, so each
  // must bind to its own address and not to all of them.
  auto one = StartSimAt("127.0.0.2");
  auto two = StartSimAt("127.0.0.3");
  // The version is given without the "v"; the reply adds it, so "2.5.9" and "77" come out as
  // "v2.5.9 (build 77)".
  two->SetVersion("2.5.9", "77");
  auto c1 = SimClient::Connect("127.0.0.2", 20123, TlsClient());
  auto c2 = SimClient::Connect("127.0.0.3", 20123, TlsClient());
  ASSERT_TRUE(c1 && c2);
  EXPECT_THAT(c1->Command("get marlo version"), ElementsAre("[2] 300 marlo version=v2.5.3 (build 1234)"));
  EXPECT_THAT(c2->Command("get marlo version"), ElementsAre("[2] 300 marlo version=v2.5.9 (build 77)"));
  EXPECT_EQ(one->ReceivedCommands(), std::vector<std::string>{"get marlo version"});
  EXPECT_EQ(two->ReceivedCommands(), std::vector<std::string>{"get marlo version"});
}

TEST(SimHooks, OverrideReplacesTheReplyAndCountsDown) {
  auto sim = StartSim(5);
  auto c = SimClient::Connect(TestAddress(5), 20023);
  ASSERT_TRUE(c);
  // {id} is replaced by the id of the command being answered. The last argument limits the hook to
  // one match, so the second version request gets the real reply again.
  sim->OverrideReply("^get marlo version$", {"[{id}] 300 marlo version=v2.4.1 (build 9)"}, 1);
  // Without a count the hook stays until it is removed, which is what the returned handle is for.
  int h = sim->OverrideReply("^pp lock ", {"[{id}] 120-thinking", "[{id}] 425 Lock failed"});
  EXPECT_THAT(c->Command("get marlo version"), ElementsAre("[2] 300 marlo version=v2.4.1 (build 9)"));
  EXPECT_THAT(c->Command("get marlo version"), ElementsAre("[3] 300 marlo version=v2.5.3 (build 1234)"));
  EXPECT_THAT(c->Command("pp lock L 254"), ElementsAre("[4] 120-thinking", "[4] 425 Lock failed"));
  // An overridden command is not carried out.
  EXPECT_TRUE(sim->Locks().empty());
  sim->RemoveHook(h);
  // Takes id 5, so the lock that follows is answered as [6].
  c->Command("project use HOME");
  EXPECT_THAT(c->Command("pp lock L 254"), ElementsAre("[6] 200 OK"));
}

TEST(SimHooks, OverrideCanSendMalformedLines) {
  auto sim = StartSim(6);
  auto c = SimClient::Connect(TestAddress(6), 20023);
  ASSERT_TRUE(c);
  // Override lines are sent as they stand apart from {id}, with no check of their form. The first
  // has no id and the second lacks the space after it, so the test reads them with ReadLine and
  // not by id.
  sim->OverrideReply("^noop$", {"banner without id", "[{id}]200 OK"}, 1);
  c->Send("noop");
  EXPECT_EQ(c->ReadLine(), "banner without id");
  EXPECT_EQ(c->ReadLine(), "[2]200 OK");
}

TEST(SimHooks, DropAndDelay) {
  auto sim = StartSim(7);
  auto c = SimClient::Connect(TestAddress(7), 20023);
  ASSERT_TRUE(c);
  sim->DropReply("^project use", 1);
  // The dropped command still uses up id 2, so the repeat is answered as [3].
  EXPECT_TRUE(c->Command("project use HOME", 300ms).empty());
  EXPECT_THAT(c->Command("project use HOME"), ElementsAre("[3] 200 OK"));

  sim->DelayReply("^noop$", 300ms, 1);
  // Taken before the send, so the measured time covers the whole delay.
  auto start = std::chrono::steady_clock::now();
  std::string slow = c->Send("noop");
  std::string quick = c->Send("get marlo version");
  EXPECT_EQ(c->ReadReply(quick).size(), 1u);
  EXPECT_THAT(c->ReadReply(slow), ElementsAre("[" + slow + "] 200 OK"));
  // The limit is 10 ms below the delay of 300 ms to leave room for timer rounding.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 290ms);
  // The delayed line came after the quick reply.
  EXPECT_EQ(c->Arrived().back(), "[" + slow + "] 200 OK");
}

TEST(SimHooks, GroupActionChangesTheLevelAndPushesALevelLine) {
  auto sim = StartSim(8);
  auto c = SimClient::Connect(TestAddress(8), 20023);
  auto levels = SimClient::Connect(TestAddress(8), 20025);
  ASSERT_TRUE(c && levels);
  ASSERT_TRUE(sim->WaitForConnections(PortKind::Levels, 1, 2s));
  std::string grp = sim->Oid("//HOME/254/56/1");
  // A group named by its OID needs no project in use. The short form 254/56/1 further down comes
  // after "project use".
  EXPECT_THAT(c->Command("ramp !" + grp + " 128 4s force"), ElementsAre("[2] 200 OK"));
  // The time "4s" appears in the level line as plain seconds, and a change made by a command
  // carries source unit 0.
  EXPECT_EQ(levels->ReadLine(), "lighting ramp //HOME/254/56/1 128 4 OID=" + grp + " #sourceunit=0");
  EXPECT_EQ(sim->GroupLevel("HOME", 254, 56, 1), 128);
  EXPECT_THAT(c->Command("get !" + grp + " level"), ElementsAre("[3] 300 !" + grp + ": level=128"));
  c->Command("project use HOME");
  EXPECT_THAT(c->Command("off 254/56/1 force"), ElementsAre("[5] 200 OK"));
  EXPECT_EQ(levels->ReadLine(), "lighting off //HOME/254/56/1 OID=" + grp + " #sourceunit=0");
  EXPECT_THAT(c->Command("on !00000000-0000-0000-0000-000000000000"),
              ElementsAre("[6] 401 Bad object or device ID: Group not found"));
}

TEST(SimHooks, ClosingTheEventPortLeavesTheOthersOpen) {
  auto sim = StartSim(9);
  auto cmd = SimClient::Connect(TestAddress(9), 20023);
  auto ev = SimClient::Connect(TestAddress(9), 20024);
  ASSERT_TRUE(cmd && ev);
  ASSERT_TRUE(sim->WaitForConnections(PortKind::Events, 1, 2s));
  // Ends the sockets of this port but leaves it listening, which is why the connect at the end of
  // the test succeeds.
  sim->CloseConnections(PortKind::Events);
  EXPECT_TRUE(ev->WaitClosed(2s));
  EXPECT_EQ(sim->ConnectionCount(PortKind::Events), 0u);
  EXPECT_THAT(cmd->Command("noop"), ElementsAre("[2] 200 OK"));
  // The client re-opens the event port on its own.
  EXPECT_TRUE(SimClient::Connect(TestAddress(9), 20024));
}

TEST(SimHooks, ConnectionEventsRecordEachSocketOpenedAndEnded) {
  auto sim = StartSimAt("127.0.19.120");
  {
    auto ev = SimClient::Connect("127.0.19.120", 20024);
    ASSERT_TRUE(ev);
    // Makes sure the first socket has been counted before it closes at the end of this block; it
    // is then connection 1 and the later one connection 2.
    ASSERT_TRUE(sim->WaitForConnections(PortKind::Events, 1, 2s));
  }
  auto again = SimClient::Connect("127.0.19.120", 20024);
  ASSERT_TRUE(again);
  auto deadline = std::chrono::steady_clock::now() + 2s;
  // Three events are due: the first socket opened, the first ended, the second opened. The end is
  // noticed at some later moment, so the test polls for up to 2 s.
  while (sim->ConnectionEvents().size() < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(2ms);
  // Pairs sort by connection number and then with false before true, so after the sort the end of
  // connection 1 stands before its opening.
  std::vector<std::pair<uint64_t, bool>> seen;
  for (const ConnectionEvent& e : sim->ConnectionEvents()) {
    EXPECT_EQ(e.Port, PortKind::Events);
    seen.emplace_back(e.Connection, e.Opened);
  }
  // The first socket's end may be seen after the second is accepted.
  std::sort(seen.begin(), seen.end());
  EXPECT_THAT(seen, ElementsAre(std::pair<uint64_t, bool>{1, false}, std::pair<uint64_t, bool>{1, true},
                                std::pair<uint64_t, bool>{2, true}));
  // Clearing the received lines empties the connection events as well.
  sim->ClearReceivedLines();
  EXPECT_TRUE(sim->ConnectionEvents().empty());
}

TEST(SimHooks, RefusedPortRejectsConnectsUntilAllowedAgain) {
  Options o;
  o.Address = TestAddress(10);
  // The server is built by hand because the refusal has to be set before Start.
  Server sim(o);
  sim.RefuseConnections(PortKind::Config, true);
  sim.Start();
  EXPECT_FALSE(SimClient::Connect(TestAddress(10), 20026));
  EXPECT_TRUE(SimClient::Connect(TestAddress(10), 20025));
  // Takes effect on a running simulator, in both directions: this port opens, and the plain port
  // below closes.
  sim.RefuseConnections(PortKind::Config, false);
  EXPECT_TRUE(SimClient::Connect(TestAddress(10), 20026));
  sim.RefuseConnections(PortKind::Plain, true);
  std::string err;
  EXPECT_FALSE(SimClient::Connect(TestAddress(10), 20023, {}, &err));
  // This is the system's text for a refused connect, so the port is really not listening; a socket
  // accepted and then closed would not give it.
  EXPECT_EQ(err, "Connection refused");
}

TEST(SimHooks, ShutdownThenConfirmClosesEverything) {
  auto sim = StartSim(11);
  auto c = SimClient::Connect(TestAddress(11), 20123, TlsClient());
  auto ev = SimClient::Connect(TestAddress(11), 20024);
  ASSERT_TRUE(c && ev);
  // A confirm counts only after a shutdown. Here none has been asked for yet, so it is a syntax
  // error and nothing closes.
  EXPECT_THAT(c->Command("confirm"), ElementsAre(StartsWith("[2] 400 ")));
  EXPECT_THAT(c->Command("shutdown"), ElementsAre(StartsWith("[3] 600")));
  EXPECT_FALSE(sim->ShutdownConfirmed());
  // The reply has to reach the client before its socket is closed. Only then do the connections on
  // all ports end.
  EXPECT_THAT(c->Command("confirm"), ElementsAre(StartsWith("[4] 206")));
  EXPECT_TRUE(c->WaitClosed(2s));
  EXPECT_TRUE(ev->WaitClosed(2s));
  EXPECT_TRUE(sim->WaitForShutdown(1s));
  EXPECT_FALSE(SimClient::Connect(TestAddress(11), 20023));
}

TEST(SimHooks, MarkIsNeverAnswered) {
  auto sim = StartSim(12);
  auto c = SimClient::Connect(TestAddress(12), 20023);
  ASSERT_TRUE(c);
  // The unanswered command uses up id 2, hence the [3] below.
  EXPECT_TRUE(c->Command("Mark", 200ms).empty());
  EXPECT_THAT(c->Command("noop"), ElementsAre("[3] 200 OK"));
}

TEST(SimHooks, StopAndRestartOnTheSameAddress) {
  for (int i = 0; i < 3; ++i) {
    auto sim = StartSim(13);
    auto c = SimClient::Connect(TestAddress(13), 20023);
    ASSERT_TRUE(c);
    EXPECT_THAT(c->Command("noop"), ElementsAre("[2] 200 OK"));
    // Stop is called with the client still connected. It must end that socket and free the ports,
    // or the next round could not start on the same address.
    sim->Stop();
    EXPECT_TRUE(c->WaitClosed(2s));
  }
}

TEST(SimFixture, MalformedLinesNameTheirLineNumber) {
  Server sim;
  try {
    sim.LoadFixtureText("project HOME\nnetwork 254\nunit 12 fw=1.0\n");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "fixture line 3: a unit needs type= and fw=");
  }
  EXPECT_THROW(sim.LoadFixtureText("frobnicate 1\n"), std::runtime_error);
  // A network line needs a project line before it.
  EXPECT_THROW(sim.LoadFixtureText("network 1\n"), std::runtime_error);
  // A failed load leaves the installation as it was.
  EXPECT_EQ(sim.ProjectNames(), std::vector<std::string>{"system"});
}

TEST(SimFixture, GivenOidsAreKeptAndMadeOnesAreStableGuidTexts) {
  Server a, b;
  a.LoadFixture(SampleFixturePath());
  b.LoadFixture(SampleFixturePath());
  std::string oid = a.Oid("//HOME/254/56/1");
  // Two separate servers must arrive at the same OID from the same fixture, which rules out random
  // ones.
  EXPECT_EQ(oid, b.Oid("//HOME/254/56/1"));
  ASSERT_EQ(oid.size(), 36u);
  // The groups are 8, 4, 4, 4 and 12 characters long; with four hyphens that makes 36.
  for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(oid[i], '-');
  a.LoadFixtureText(
      "project P oid=11111111-2222-3333-4444-555555555555\n"
      "network 9 oid=AAAAAAAA-2222-3333-4444-555555555555\n");
  EXPECT_EQ(a.Oid("//P/9"), "AAAAAAAA-2222-3333-4444-555555555555");
  EXPECT_EQ(a.Oid("P"), "11111111-2222-3333-4444-555555555555");
}

}  // namespace
}  // namespace marlosim::test
