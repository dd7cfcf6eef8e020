/*
 * Starts simulators for tests and drives them over a raw TCP or TLS connection, line by line.
 * Bytes gather in FBuf, Fill cuts them into lines for FLines, ReadLine takes them from there, and
 * ReadReply sorts them by id into FById. ReadLine and ReadReply consume the same FLines queue, so
 * a line taken by one is not seen by the other, while FArrived keeps a copy of each line. Nothing
 * reads in the background: data moves only while a caller waits in a read or in WaitClosed.
 */
#include "SimClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace marlosim::test {

std::string TestAddress(int n) { return "127.0.1." + std::to_string(n); }

std::string SampleFixturePath() { return std::string(MARLOSIM_FIXTURE_DIR) + "/sample.fixture"; }

std::unique_ptr<Server> StartSim(int n, Options options) { return StartSimAt(TestAddress(n), options); }

std::unique_ptr<Server> StartSimAt(const std::string& address, Options options) {
  options.Address = address;
  auto sim = std::make_unique<Server>(options);
  sim->LoadFixture(SampleFixturePath());
  auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    try {
      sim->Start();
      return sim;
    } catch (const std::runtime_error& e) {
      // Only an "in use" failure is retried, every 50 ms for up to 10 s; other start errors go
      // straight to the caller. The fixture stays loaded between attempts because the same Server
      // is reused.
      if (std::string(e.what()).find("in use") == std::string::npos || std::chrono::steady_clock::now() > deadline)
        throw;
      std::this_thread::sleep_for(50ms);
    }
  }
}

ClientOptions TlsClient(const std::string& caFile) {
  ClientOptions o;
  o.Tls = true;
  o.CaFile = caFile;
  return o;
}

std::unique_ptr<SimClient> SimClient::Connect(const std::string& address, uint16_t port, ClientOptions o,
                                              std::string* error) {
  ::signal(SIGPIPE, SIG_IGN);
  // Returning through here also destroys c, whose destructor releases whatever had been opened so
  // far.
  auto fail = [&](const std::string& why) -> std::unique_ptr<SimClient> {
    if (error) *error = why;
    return nullptr;
  };
  std::unique_ptr<SimClient> c(new SimClient);
  c->FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
  // Connect without blocking, so a silent peer cannot hold the test.
  ::fcntl(c->FFd, F_SETFL, O_NONBLOCK);
  int rc = ::connect(c->FFd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
  // A non-blocking connect normally reports EINPROGRESS, which means still under way and not
  // failed.
  if (rc != 0 && errno != EINPROGRESS) return fail(std::strerror(errno));
  pollfd p{c->FFd, POLLOUT, 0};
  if (::poll(&p, 1, int(o.ConnectTimeout.count())) != 1) return fail("connect timed out");
  // POLLOUT is also raised when the connect fails, so SO_ERROR has to tell a refused connection
  // from an established one.
  int soerr = 0;
  socklen_t len = sizeof soerr;
  ::getsockopt(c->FFd, SOL_SOCKET, SO_ERROR, &soerr, &len);
  if (soerr != 0) return fail(std::strerror(soerr));
  ::fcntl(c->FFd, F_SETFL, 0);
  // The socket blocks again from here on, so these 2 s limits are what bound each socket read or
  // write, including those in the TLS handshake.
  timeval tv{2, 0};
  ::setsockopt(c->FFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(c->FFd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (o.Tls) {
    c->FCtx = SSL_CTX_new(TLS_client_method());
    // Without a CaFile, OpenSSL's client default applies and an unverifiable certificate does not
    // stop the handshake.
    if (!o.CaFile.empty()) {
      SSL_CTX_load_verify_locations(c->FCtx, o.CaFile.c_str(), nullptr);
      SSL_CTX_set_verify(c->FCtx, SSL_VERIFY_PEER, nullptr);
    }
    c->FSsl = SSL_new(c->FCtx);
    SSL_set_fd(c->FSsl, c->FFd);
    if (SSL_connect(c->FSsl) != 1) {
      char buf[256];
      ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
      return fail(std::string("TLS handshake failed: ") + buf);
    }
  }
  return c;
}

SimClient::~SimClient() {
  if (FSsl) SSL_free(FSsl);
  if (FCtx) SSL_CTX_free(FCtx);
  if (FFd >= 0) ::close(FFd);
}

bool SimClient::SendLine(const std::string& line) {
  std::string data = line + "\r\n";
  if (FSsl) return SSL_write(FSsl, data.data(), int(data.size())) == int(data.size());
  return ::send(FFd, data.data(), data.size(), MSG_NOSIGNAL) == ssize_t(data.size());
}

bool SimClient::Fill(std::chrono::milliseconds timeout) {
  if (FClosed) return false;
  // OpenSSL may already hold decrypted bytes that have left the socket; poll would not report them
  // and would wait for nothing.
  if (!(FSsl && SSL_pending(FSsl) > 0)) {
    pollfd p{FFd, POLLIN, 0};
    if (::poll(&p, 1, int(timeout.count())) != 1) return false;
  }
  char buf[65536];
  int n = FSsl ? SSL_read(FSsl, buf, sizeof buf) : int(::recv(FFd, buf, sizeof buf, 0));
  // End of stream and read errors both count as closed, and no later Fill reads again. Lines
  // already in FLines can still be taken.
  if (n <= 0) {
    FClosed = true;
    return false;
  }
  FBuf.append(buf, size_t(n));
  // An unfinished line stays in FBuf for the next Fill: "[2] 200-a\r\n[2] 20" yields one line and
  // keeps "[2] 20".
  for (size_t nl; (nl = FBuf.find('\n')) != std::string::npos;) {
    std::string line = FBuf.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    FBuf.erase(0, nl + 1);
    FLines.push_back(line);
    FArrived.push_back(line);
  }
  return true;
}

std::optional<std::string> SimClient::ReadLine(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // Fill can succeed without completing a line, so this loops with whatever time is left.
  while (FLines.empty()) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Fill(left)) {
      if (!FLines.empty()) break;
      return std::nullopt;
    }
  }
  std::string l = FLines.front();
  FLines.pop_front();
  return l;
}

std::string SimClient::Send(const std::string& text) {
  std::string id = std::to_string(FNextId++);
  SendLine("&4[" + id + "]" + text);
  return id;
}

// "[12] 200 OK" gives "12"; a line with no bracketed prefix gives an empty id.
std::string SimClient::IdOf(const std::string& line) {
  if (line.empty() || line[0] != '[') return {};
  size_t close = line.find(']');
  return close == std::string::npos ? std::string() : line.substr(1, close - 1);
}

// The character ending the first word after the id decides: "[2] 200 OK" stops at a space and is
// final, "[2] 200-a" stops at a dash and is not. A lone word is final too.
bool SimClient::IsFinal(const std::string& line) {
  size_t close = line.find("] ");
  if (close == std::string::npos) return false;
  size_t i = close + 2;
  while (i < line.size() && line[i] != ' ' && line[i] != '-') ++i;
  return i >= line.size() || line[i] == ' ';
}

std::vector<std::string> SimClient::ReadReply(const std::string& id, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  std::vector<std::string> out;
  for (;;) {
    // Lines may already wait here, queued by an earlier ReadReply for another id, so they are used
    // before the connection is read.
    auto& mine = FById[id];
    while (!mine.empty()) {
      out.push_back(mine.front());
      mine.pop_front();
      if (IsFinal(out.back())) return out;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Even with no time left, ReadLine still hands over a line that is already queued.
    auto line = ReadLine(std::max(left, std::chrono::milliseconds(0)));
    if (!line) return {};
    FById[IdOf(*line)].push_back(*line);
  }
}

std::vector<std::string> SimClient::Command(const std::string& text, std::chrono::milliseconds timeout) {
  return ReadReply(Send(text), timeout);
}

bool SimClient::WaitClosed(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!FClosed) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // The result is ignored because data may arrive before the close; those lines stay queued for
    // ReadLine.
    Fill(left);
  }
  return true;
}

std::vector<std::string> Responses(const std::vector<std::string>& lines) {
  std::vector<std::string> r;
  for (const auto& l : lines) {
    size_t close = l.find("] ");
    r.push_back(close == std::string::npos ? l : l.substr(close + 2));
  }
  return r;
}

}  // namespace marlosim::test
