#pragma once
// A raw line client for the simulator's tests: plain TCP or TLS, blocking,
// every read bounded by a time-out. Test equipment only.
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "MarloSim.h"

typedef struct ssl_ctx_st SSL_CTX;
typedef struct ssl_st SSL;

namespace marlosim::test {

using namespace std::chrono_literals;

// Each test binds its own loopback address so that ctest -j runs tests side
// by side on the real port numbers. The simulator's own tests take
// 127.0.1.<n> (HookTests 2-19, FramingTests 20-39, SessionTests 40-59,
// CommandTests 60-99), leaving 127.0.0.x to the tests of the client; only
// the test of two simulators side by side uses 127.0.0.2 and 127.0.0.3.
std::string TestAddress(int n);
std::string SampleFixturePath();
// A simulator on TestAddress(n) (or the given address) serving the sample
// fixture. An address that another test still holds is retried for a while.
std::unique_ptr<Server> StartSim(int n, Options options = {});
std::unique_ptr<Server> StartSimAt(const std::string& address, Options options = {});

struct ClientOptions {
  bool Tls = false;
  std::string CaFile;  // set: the server certificate must chain to it
  std::chrono::milliseconds ConnectTimeout = 2000ms;
};

// TLS, checking the server's certificate against caFile when one is given.
ClientOptions TlsClient(const std::string& caFile = {});

class SimClient {
 public:
  // nullptr when the connect or the handshake fails; *error says why.
  static std::unique_ptr<SimClient> Connect(const std::string& address, uint16_t port,
                                            ClientOptions options = {}, std::string* error = nullptr);
  ~SimClient();

  bool SendLine(const std::string& line);  // adds CR LF
  // Next line in order of arrival (CR LF removed), or nothing in time.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout = 3000ms);
  // Sends "&4[<id>]<text>" with a fresh id and returns that id.
  std::string Send(const std::string& text);
  // Lines of reply <id> up to and including its final line; lines of other
  // ids read meanwhile stay queued for their own ReadReply. Empty on time-out.
  std::vector<std::string> ReadReply(const std::string& id, std::chrono::milliseconds timeout = 3000ms);
  // Send + ReadReply.
  std::vector<std::string> Command(const std::string& text, std::chrono::milliseconds timeout = 3000ms);
  // True when the server closed the connection within the time-out.
  bool WaitClosed(std::chrono::milliseconds timeout = 3000ms);
  // Every reply line read so far, in order of arrival.
  const std::vector<std::string>& Arrived() const { return FArrived; }

  static bool IsFinal(const std::string& line);
  static std::string IdOf(const std::string& line);

 private:
  SimClient() = default;
  bool Fill(std::chrono::milliseconds timeout);  // false on close or time-out

  int FFd = -1;
  SSL_CTX* FCtx = nullptr;
  SSL* FSsl = nullptr;
  bool FClosed = false;
  std::string FBuf;
  std::deque<std::string> FLines;
  std::map<std::string, std::deque<std::string>> FById;
  std::vector<std::string> FArrived;
  int FNextId = 2;
};

// The text of each reply line after "[<id>] ".
std::vector<std::string> Responses(const std::vector<std::string>& lines);

}  // namespace marlosim::test
