// The line client against a tiny listener of the test's own: framing, limits,
// closes, and the refusal of a client key others can read.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "QVA_TcpClient.h"
#include "MarloSim.h"
#include "QVA_TlsContext.h"
#include "TestSupport.h"

namespace {
// Accepts one connection on an ephemeral port of Address.
class TOneShotListener {
public:
  explicit TOneShotListener(const char* Address) {
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    ::inet_pton(AF_INET, Address, &a.sin_addr);
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(FListen, 1) != 0)
      throw std::runtime_error("listener");
    socklen_t len = sizeof a;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
    Port = ntohs(a.sin_port);
  }
  ~TOneShotListener() {
    if (FPeer >= 0) ::close(FPeer);
    ::close(FListen);
  }
  int Accept() {
    FPeer = ::accept(FListen, nullptr, nullptr);
    return FPeer;
  }
  void Send(const std::string& Data) { ASSERT_EQ(::send(FPeer, Data.data(), Data.size(), MSG_NOSIGNAL), ssize_t(Data.size())); }
  std::string Receive(size_t Count) {
    std::string r(Count, '\0');
    size_t got = 0;
    while (got < Count) {
      const ssize_t n = ::recv(FPeer, r.data() + got, Count - got, 0);
      if (n <= 0) break;
      got += size_t(n);
    }
    r.resize(got);
    return r;
  }
  void ClosePeer() {
    ::close(FPeer);
    FPeer = -1;
  }
  uint16_t Port = 0;

private:
  int FListen = -1;
  int FPeer = -1;
};

struct TConnected {
  explicit TConnected(const char* Address) : Listener(Address) {
    Client.SetHost(Address);
    Client.SetPort(Listener.Port);
    Client.OnConnected = [this] { ++Connects; };
    Client.OnDisconnected = [this] { ++Disconnects; };
    std::thread t([this] { Listener.Accept(); });
    Client.Connect(2000);
    t.join();
  }
  TOneShotListener Listener;
  TTcpClient Client;
  int Connects = 0;
  int Disconnects = 0;
};
}  // namespace

TEST(TcpClient, ReadsLinesUpToLfDroppingCrAndWritesCrLf) {
  TConnected c("127.0.0.50");
  EXPECT_EQ(c.Connects, 1);
  c.Client.WriteLine("&4[9]noop");
  EXPECT_EQ(c.Listener.Receive(11), "&4[9]noop\r\n");

  c.Listener.Send("first\r\n\nsecond\nthi");
  EXPECT_EQ(c.Client.ReadLn(500, 100), "first");
  EXPECT_EQ(c.Client.ReadLn(500, 100), "");  // an empty line reads as nothing
  EXPECT_EQ(c.Client.ReadLn(500, 100), "second");
  EXPECT_EQ(c.Client.ReadLn(50, 100), "");  // a partial line waits for its LF
  c.Listener.Send("rd\r\n");
  EXPECT_EQ(c.Client.ReadLn(500, 100), "third");

  c.Client.Disconnect();
  EXPECT_FALSE(c.Client.Connected());
  EXPECT_EQ(c.Disconnects, 1);
}

TEST(TcpClient, LineLongerThanTheLimitIsRefused) {
  TConnected c("127.0.0.50");
  c.Listener.Send(std::string(10, 'a') + "\r\n" + std::string(11, 'b') + "\n");
  EXPECT_EQ(c.Client.ReadLn(500, 10), std::string(10, 'a'));
  EXPECT_THROW(c.Client.ReadLn(500, 10), ETcpLineTooLong);
}

TEST(TcpClient, LineTooLongIsNoticedBeforeItsEndArrives) {
  TConnected c("127.0.0.51");
  c.Listener.Send(std::string(64, 'x'));
  EXPECT_THROW(c.Client.ReadLn(500, 10), ETcpLineTooLong);
}

TEST(TcpClient, PeerCloseClosesTheClientWithoutItsDisconnectNotice) {
  TConnected c("127.0.0.51");
  c.Listener.ClosePeer();
  EXPECT_THROW(c.Client.ReadLn(1000, 100), ETcpClosedGracefully);
  EXPECT_FALSE(c.Client.Connected());
  EXPECT_EQ(c.Disconnects, 0);
  EXPECT_THROW(c.Client.WriteLine("x"), ETcpSocketError);
}

TEST(TcpClient, ConnectToAClosedPortFails) {
  uint16_t port;
  {
    TOneShotListener l("127.0.0.52");
    port = l.Port;
  }
  TTcpClient client;
  client.SetHost("127.0.0.52");
  client.SetPort(port);
  EXPECT_THROW(client.Connect(2000), ETcpConnectFailed);
  EXPECT_FALSE(client.Connected());
}

TEST(TlsContext, ClientKeyReadableByOthersIsRefused) {
  const std::filesystem::path dir = TestTempDir("tlskey");
  const std::string certs = MarloTestCertDir();
  const std::filesystem::path key = dir / "publicclient.key";
  std::filesystem::copy_file(certs + "/publicclient.key", key, std::filesystem::copy_options::overwrite_existing);
  TTlsSettings s{certs + "/cacert.pem", certs + "/publicclient.pem", key.string(), "", ""};

  ::chmod(key.c_str(), 0644);
  try {
    TTlsContext ctx(s);
    FAIL() << "a key readable by others was accepted";
  } catch (const ETlsSetupError& e) {
    EXPECT_NE(std::string(e.what()).find("readable by its owner only"), std::string::npos) << e.what();
  }
  ::chmod(key.c_str(), 0600);
  EXPECT_NO_THROW(TTlsContext ctx(s));

  s.CAFile = (dir / "missing.pem").string();
  EXPECT_THROW(TTlsContext ctx(s), ETlsSetupError);
}

namespace {
// A TLS connection to a simulator of the test's own.
struct TSecureConnected {
  explicit TSecureConnected(const char* Address) {
    marlosim::Options o;
    o.Address = Address;
    Sim = std::make_unique<marlosim::Server>(o);
    Sim->Start();
    const std::string certs = MarloTestCertDir();
    Client.SetHost(Address);
    Client.SetPort(o.TlsPort);
    Client.SetTls(TTlsSettings{certs + "/cacert.pem", certs + "/publicclient.pem", certs + "/publicclient.key", "", ""});
    Client.Connect(5000);
  }
  std::unique_ptr<marlosim::Server> Sim;
  TTcpClient Client;
};
}  // namespace

// Replies that come together fill several TLS records; a read pass that
// stops early must leave nothing inside the TLS layer, or the next wait on
// the socket would sleep on data already there.
TEST(TcpClient, TlsRepliesArrivingTogetherAreEachReadOnceBeforeTheSocketIsWaitedOnAgain) {
  TSecureConnected c("127.0.38.128");
  constexpr int Count = 300;
  std::string batch;
  for (int id = 2; id < Count + 2; ++id) batch += (batch.empty() ? "" : "\r\n") + ("&4[" + std::to_string(id) + "]noop");
  c.Client.WriteLine(batch);
  std::multiset<std::string> replies;
  std::string line;
  int passes = 0;
  while (int(replies.size()) < Count) {
    pollfd p{c.Client.GetHandle(), POLLIN, 0};
    // The simulator writes nothing until it handled the whole batch, which
    // takes its time on a loaded machine; a reply stranded inside the TLS
    // layer would never wake this wait at all, so the bound only has to end
    // the case before its own time bound does.
    ASSERT_EQ(::poll(&p, 1, 45000), 1) << "waited on the socket with " << replies.size() << " replies read";
    ++passes;
    while (c.Client.TryReadLn(line, 1000))
      if (line.starts_with("[")) replies.insert(line.substr(0, line.find(']') + 1));
  }
  EXPECT_EQ(replies.size(), size_t(Count));
  for (int id = 2; id < Count + 2; ++id) EXPECT_EQ(replies.count("[" + std::to_string(id) + "]"), 1u) << id;
  // Nothing left over: the next wait finds the socket quiet.
  pollfd p{c.Client.GetHandle(), POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 50), 0);
  EXPECT_FALSE(c.Client.TryReadLn(line, 1000));
  EXPECT_LE(passes, Count);
}

// A server gone without a word: the next writes fail as errors of the
// connection, with no SIGPIPE ending the program, whatever its disposition.
TEST(TcpClient, WritingOverTlsToAServerThatHasGoneFailsWithoutASignal) {
  struct TDefaultSigPipe {
    struct sigaction Old{};
    TDefaultSigPipe() {
      struct sigaction dfl{};
      dfl.sa_handler = SIG_DFL;
      ::sigaction(SIGPIPE, &dfl, &Old);
    }
    ~TDefaultSigPipe() { ::sigaction(SIGPIPE, &Old, nullptr); }
  } sigpipe;
  TSecureConnected c("127.0.38.129");
  c.Client.WriteLine("&4[2]noop");
  EXPECT_EQ(c.Client.ReadLn(5000, 1000).substr(0, 3), "[2]");
  c.Sim->ResetConnections(marlosim::PortKind::Tls);
  bool failed = false;
  for (int i = 0; i < 100 && !failed; ++i) {
    try {
      c.Client.WriteLine("&4[3]noop " + std::string(4096, 'x'));
    } catch (const ETcpSocketError&) {
      failed = true;
    }
  }
  EXPECT_TRUE(failed);
}

// The server's certificate must be issued for the host the client opened,
// by name or by address, or for the one further name the machine accepts.
// A refusal names what the certificate is for and what was opened, and
// nothing reaches the server.
TEST(TcpClient, TlsServerIsAcceptedOnlyWithACertificateForTheHostOpened) {
  struct TCase {
    const char* What;
    const char* Address;  // where the simulator listens
    const char* Host;     // what the client opens
    std::vector<std::string> CertNames;
    const char* AlsoAccepted;
    bool Accepted;
  } cases[] = {
      {"issued for another name", "127.0.119.10", "127.0.119.10", {"DNS:marlo.other.example"}, "", false},
      {"issued for the address", "127.0.119.11", "127.0.119.11", {"IP:127.0.119.11"}, "", true},
      {"issued for another address", "127.0.119.12", "127.0.119.12", {"IP:127.0.119.13"}, "", false},
      {"issued for the name opened", "127.0.0.1", "localhost", {"DNS:localhost"}, "", true},
      {"issued for a name, opened by address", "127.0.0.1", "127.0.0.1", {"DNS:localhost"}, "", false},
      {"issued for the name the machine accepts", "127.0.119.14", "127.0.119.14", {"DNS:marlo.site.example"},
       "marlo.site.example", true},
      {"for the address, beside the name the machine accepts", "127.0.119.15", "127.0.119.15", {"IP:127.0.119.15"},
       "marlo.site.example", true},
      {"issued for another name than the machine accepts", "127.0.119.16", "127.0.119.16",
       {"DNS:marlo.other.example"}, "marlo.site.example", false},
  };
  const std::string certs = MarloTestCertDir();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    marlosim::Options o;
    o.Address = c.Address;
    o.CertNames = c.CertNames;
    // Any port the system gives: 127.0.0.1 is shared with the tests of the
    // local server, which keep the usual ports.
    o.TlsPort = o.PlainPort = o.EventPort = o.LevelPort = o.ConfigPort = 0;
    marlosim::Server sim(o);
    sim.Start();
    TTcpClient client;
    client.SetHost(c.Host);
    client.SetPort(sim.PortNumber(marlosim::PortKind::Tls));
    client.SetTls(TTlsSettings{certs + "/cacert.pem", certs + "/publicclient.pem", certs + "/publicclient.key", "",
                               c.AlsoAccepted});
    if (c.Accepted) {
      ASSERT_NO_THROW(client.Connect(5000));
      client.WriteLine("&4[2]noop");
      EXPECT_EQ(client.ReadLn(5000, 1000).substr(0, 3), "[2]");
      continue;
    }
    try {
      client.Connect(5000);
      ADD_FAILURE() << "connected";
    } catch (const ETlsPeerNameMismatch& e) {
      const std::string text = e.what();
      EXPECT_NE(text.find(c.Host), std::string::npos) << text;
      const std::string issuedFor = c.CertNames[0].substr(c.CertNames[0].find(':') + 1);
      EXPECT_NE(text.find("issued for " + issuedFor), std::string::npos) << text;
      if (*c.AlsoAccepted) {
        EXPECT_NE(text.find(c.AlsoAccepted), std::string::npos) << text;
      }
    }
    EXPECT_FALSE(client.Connected());
    EXPECT_TRUE(sim.ReceivedLines().empty());
  }
}
