/*
 * Serves one accepted socket, plain or TLS, on a thread of its own. Send, Close and Reset only
 * change the queue and flags under FQueueMutex and then write to a pipe that wakes the thread. Run
 * moves queued lines to an output buffer, writes what the socket takes, waits in poll, and cuts
 * the input into lines for the owner's OnLine. Once the loop ends it reports OnClosing, closes the
 * socket and sets FFinished.
 */
#include "SimConnection.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace marlosim {

namespace {
// A reply line may carry a whole XML document; anything longer than the
// client's own limit cannot be a valid line.
constexpr size_t kMaxLine = 10485750 + 2;
constexpr auto kHandshakeTimeout = std::chrono::seconds(5);
// How long a closing connection keeps trying to deliver its remaining output to a peer that does
// not read.
constexpr auto kFlushTimeout = std::chrono::seconds(2);
}  // namespace

Connection::Connection(uint64_t id, PortKind kind, int fd, SSL_CTX* tls, ConnectionOwner& owner)
    : Id(id), Kind(kind), FFd(fd), FTlsCtx(tls), FOwner(owner) {
  // Non-blocking, so that Wake cannot hang on a full pipe and the draining loops end when it is
  // empty. Without a pipe, poll ignores the -1 and its timeouts alone keep the thread checking.
  if (::pipe2(FWake, O_NONBLOCK | O_CLOEXEC) != 0) FWake[0] = FWake[1] = -1;
  ::fcntl(FFd, F_SETFL, ::fcntl(FFd, F_GETFL) | O_NONBLOCK);
}

// The thread must have ended before the socket and the pipe it uses are closed.
Connection::~Connection() {
  Close();
  Join();
  CloseSocket();
  for (int& w : FWake)
    if (w >= 0) ::close(w);
}

void Connection::Start() { FThread = std::thread([this] { Run(); }); }

void Connection::Send(const std::string& line) {
  {
    std::lock_guard lk(FQueueMutex);
    // Lines are still accepted after Close(true), until the thread leaves its loop.
    if (FCloseRequested && !FFlushBeforeClose) return;
    FQueue.push_back(line + "\r\n");
  }
  Wake();
}

void Connection::Close(bool flushFirst) {
  {
    std::lock_guard lk(FQueueMutex);
    // The first request decides, so the destructor's Close does not cancel a flush already under
    // way.
    if (!FCloseRequested) FFlushBeforeClose = flushFirst;
    FCloseRequested = true;
  }
  Wake();
}

void Connection::Reset() {
  {
    std::lock_guard lk(FQueueMutex);
    FResetOnClose = true;
    // Unlike Close, this also overrides a flush already asked for.
    FFlushBeforeClose = false;
    FCloseRequested = true;
  }
  Wake();
}

void Connection::Join() {
  // A thread cannot join itself, so a call from within OnLine or OnClosing returns at once.
  if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id()) FThread.join();
}

void Connection::Wake() {
  if (FWake[1] >= 0) {
    char c = 1;
    // The result does not matter: a full pipe already holds a wake-up.
    [[maybe_unused]] auto n = ::write(FWake[1], &c, 1);
  }
}

void Connection::CloseSocket() {
  if (FSsl) {
    SSL_free(FSsl);
    FSsl = nullptr;
  }
  if (FFd >= 0) {
    ::shutdown(FFd, SHUT_RDWR);
    ::close(FFd);
    // Lets CloseSocket run again, from the destructor after Run, without closing a descriptor
    // number that may be reused by then.
    FFd = -1;
  }
}

bool Connection::Handshake() {
  FSsl = SSL_new(FTlsCtx);
  if (!FSsl) return false;
  SSL_set_fd(FSsl, FFd);
  auto deadline = std::chrono::steady_clock::now() + kHandshakeTimeout;
  for (;;) {
    ERR_clear_error();
    int rc = SSL_accept(FSsl);
    if (rc == 1) return true;
    int err = SSL_get_error(FSsl, rc);
    if (err != SSL_ERROR_WANT_READ && err != SSL_ERROR_WANT_WRITE) return false;
    if (std::chrono::steady_clock::now() > deadline) return false;
    {
      std::lock_guard lk(FQueueMutex);
      if (FCloseRequested) return false;
    }
    // Waits for the direction TLS needs, at most 50 ms, so that the deadline and a close request
    // are checked again.
    pollfd p[2] = {{FFd, short(err == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0}, {FWake[0], POLLIN, 0}};
    ::poll(p, 2, 50);
    if (p[1].revents & POLLIN) {
      char buf[64];
      while (::read(FWake[0], buf, sizeof buf) > 0) {
      }
    }
  }
}

// Reads until the socket has no more for now. False means ended, failed or an overlong line; what
// was read before stays in inbuf for Run to deliver.
bool Connection::ReadAvailable(std::string& inbuf) {
  char buf[16384];
  for (;;) {
    ssize_t n;
    if (FSsl) {
      ERR_clear_error();
      int rc = SSL_read(FSsl, buf, sizeof buf);
      if (rc > 0) {
        n = rc;
      } else {
        int err = SSL_get_error(FSsl, rc);
        if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) return true;
        return false;
      }
    } else {
      n = ::recv(FFd, buf, sizeof buf, 0);
      if (n == 0) return false;
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    }
    inbuf.append(buf, size_t(n));
    if (inbuf.size() > kMaxLine && inbuf.find('\n') == std::string::npos) return false;
  }
}

// True also when the socket is full, with the rest left in outbuf for a later pass; false means
// the connection is broken.
bool Connection::WritePending(std::string& outbuf) {
  while (!outbuf.empty()) {
    if (FSsl) {
      ERR_clear_error();
      int rc = SSL_write(FSsl, outbuf.data(), int(std::min<size_t>(outbuf.size(), 1 << 20)));
      if (rc > 0) {
        outbuf.erase(0, size_t(rc));
        continue;
      }
      int err = SSL_get_error(FSsl, rc);
      return err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE;
    }
    ssize_t n = ::send(FFd, outbuf.data(), outbuf.size(), MSG_NOSIGNAL);
    if (n > 0) {
      outbuf.erase(0, size_t(n));
      continue;
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
  }
  return true;
}

void Connection::Run() {
  // A peer that vanishes makes a TLS write raise SIGPIPE in this thread;
  // blocked here, it only turns the write into an error.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);

  // A null context means plain. After a failed handshake the loop is skipped, but OnClosing is
  // still called.
  bool ok = !FTlsCtx || Handshake();
  FEstablished = ok;
  std::string inbuf, outbuf;
  std::chrono::steady_clock::time_point flushDeadline{};
  while (ok) {
    bool closing = false, flush = false;
    {
      std::lock_guard lk(FQueueMutex);
      // Emptied under the lock but written outside it, so a slow peer does not hold up callers of
      // Send.
      while (!FQueue.empty()) {
        outbuf += FQueue.front();
        FQueue.pop_front();
      }
      closing = FCloseRequested;
      flush = FFlushBeforeClose;
    }
    if (closing) {
      if (!flush || outbuf.empty()) break;
      if (flushDeadline == std::chrono::steady_clock::time_point{})
        flushDeadline = std::chrono::steady_clock::now() + kFlushTimeout;
      else if (std::chrono::steady_clock::now() > flushDeadline)
        break;
    }
    if (!WritePending(outbuf)) break;

    // POLLOUT is asked for only while output remains; an idle socket is nearly always writable and
    // would keep the loop spinning.
    pollfd p[2] = {{FFd, short(POLLIN | (outbuf.empty() ? 0 : POLLOUT)), 0}, {FWake[0], POLLIN, 0}};
    // Bytes OpenSSL has already decrypted do not show in poll, so they are read without waiting.
    bool pending = FSsl && SSL_pending(FSsl) > 0;
    ::poll(p, 2, pending ? 0 : 100);
    if (p[1].revents & POLLIN) {
      char buf[256];
      while (::read(FWake[0], buf, sizeof buf) > 0) {
      }
    }
    if (pending || (p[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      bool open = ReadAvailable(inbuf);
      size_t start = 0;
      // "A\r\nB\nC" delivers "A" and "B" and keeps "C" until its line end arrives. Empty lines are
      // delivered too.
      for (size_t nl; (nl = inbuf.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = inbuf.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        FOwner.OnLine(*this, line);
      }
      inbuf.erase(0, start);
      if (!open || inbuf.size() > kMaxLine) break;
    }
  }
  FOwner.OnClosing(*this);
  bool reset = false;
  {
    std::lock_guard lk(FQueueMutex);
    // From here on Send drops its lines, since nothing would write them.
    FCloseRequested = true;
    FFlushBeforeClose = false;
    FQueue.clear();
    reset = FResetOnClose;
  }
  if (reset && FFd >= 0) {
    // A zero linger makes close send RST instead of FIN.
    linger l{1, 0};
    ::setsockopt(FFd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    // Freed without SSL_shutdown, so no orderly TLS close goes out before the reset.
    if (FSsl) {
      SSL_free(FSsl);
      FSsl = nullptr;
    }
    ::close(FFd);
    FFd = -1;
  }
  // Tells the client that the TLS stream ends here; OpenSSL allows it only after a completed
  // handshake.
  if (FSsl && ok) SSL_shutdown(FSsl);
  CloseSocket();
  // Set last, when this thread no longer uses the socket.
  FFinished = true;
}

}  // namespace marlosim
