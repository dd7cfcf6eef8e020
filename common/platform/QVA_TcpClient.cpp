#include "QVA_TcpClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace {
// From this length on a line takes the read buffer's storage with it.
constexpr size_t LargeLine = 256 * 1024;

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The TLS session's socket I/O goes through this BIO instead of OpenSSL's own
// socket BIO: its writes use MSG_NOSIGNAL, so a peer that has gone gives
// EPIPE without a SIGPIPE and no signal mask is touched around each write; and
// it notes whether the last read left the socket empty, so the reader can
// stop without one more read that would only find nothing.
struct TSocketBioState {
  int Fd = -1;
  bool Drained = false;
};

bool RetryableErrno(int Err) { return Err == EAGAIN || Err == EWOULDBLOCK || Err == EINTR; }

int SocketBioWrite(BIO* Bio, const char* Data, int Length) {
  auto* st = static_cast<TSocketBioState*>(BIO_get_data(Bio));
  BIO_clear_retry_flags(Bio);
  const ssize_t r = ::send(st->Fd, Data, size_t(Length), MSG_NOSIGNAL);
  if (r < 0 && RetryableErrno(errno)) BIO_set_retry_write(Bio);
  return int(r);
}

int SocketBioRead(BIO* Bio, char* Data, int Length) {
  auto* st = static_cast<TSocketBioState*>(BIO_get_data(Bio));
  BIO_clear_retry_flags(Bio);
  if (!Data || Length <= 0) return 0;
  const ssize_t r = ::recv(st->Fd, Data, size_t(Length), 0);
  if (r < 0 && RetryableErrno(errno)) BIO_set_retry_read(Bio);
  st->Drained = r < Length;
  return int(r);
}

int SocketBioPuts(BIO* Bio, const char* Text) { return SocketBioWrite(Bio, Text, int(std::strlen(Text))); }

long SocketBioCtrl(BIO* Bio, int Cmd, long, void* Ptr) {
  auto* st = static_cast<TSocketBioState*>(BIO_get_data(Bio));
  switch (Cmd) {
    case BIO_CTRL_FLUSH:
      return 1;
    case BIO_C_GET_FD:
      if (Ptr) *static_cast<int*>(Ptr) = st->Fd;
      return st->Fd;
    default:
      return 0;
  }
}

int SocketBioCreate(BIO* Bio) {
  BIO_set_data(Bio, new TSocketBioState);
  BIO_set_init(Bio, 1);
  return 1;
}

int SocketBioDestroy(BIO* Bio) {
  // The socket is the client's to close.
  delete static_cast<TSocketBioState*>(BIO_get_data(Bio));
  BIO_set_data(Bio, nullptr);
  return 1;
}

const BIO_METHOD* SocketBioMethod() {
  static BIO_METHOD* const method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "kelvo socket");
    if (!m) return m;
    BIO_meth_set_write(m, SocketBioWrite);
    BIO_meth_set_read(m, SocketBioRead);
    BIO_meth_set_puts(m, SocketBioPuts);
    BIO_meth_set_ctrl(m, SocketBioCtrl);
    BIO_meth_set_create(m, SocketBioCreate);
    BIO_meth_set_destroy(m, SocketBioDestroy);
    return m;
  }();
  return method;
}

std::string ErrnoText(int Err) { return std::strerror(Err); }

bool IsAddressLiteral(const std::string& Host) {
  unsigned char buf[sizeof(in6_addr)];
  return ::inet_pton(AF_INET, Host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, Host.c_str(), buf) == 1;
}

// The names a certificate is issued for, as a person reads them: its DNS
// and address entries, or its common name when it has none.
std::string CertificateNames(X509* Cert) {
  std::string names;
  auto add = [&](const std::string& Name) { names += (names.empty() ? "" : ", ") + Name; };
  if (auto* alt = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(Cert, NID_subject_alt_name, nullptr, nullptr))) {
    for (int i = 0; i < sk_GENERAL_NAME_num(alt); ++i) {
      const GENERAL_NAME* n = sk_GENERAL_NAME_value(alt, i);
      if (n->type == GEN_DNS) {
        add(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(n->d.dNSName)),
                        size_t(ASN1_STRING_length(n->d.dNSName))));
      } else if (n->type == GEN_IPADD) {
        const int length = ASN1_STRING_length(n->d.iPAddress);
        char text[INET6_ADDRSTRLEN] = "";
        if ((length == 4 || length == 16) &&
            ::inet_ntop(length == 4 ? AF_INET : AF_INET6, ASN1_STRING_get0_data(n->d.iPAddress), text, sizeof text))
          add(text);
      }
    }
    GENERAL_NAMES_free(alt);
  }
  if (names.empty()) {
    char cn[256] = "";
    if (X509_NAME_get_text_by_NID(X509_get_subject_name(Cert), NID_commonName, cn, sizeof cn) > 0) add(cn);
  }
  return names.empty() ? "no name" : names;
}

// What the handshake checks the server's certificate against, and what it
// found when the certificate names neither.
struct TPeerNameCheck {
  std::string Host;
  std::string AlsoAccepted;
  bool Refused = false;
  std::string Presented;

  bool Accepts(X509* Cert) const {
    const bool hostNamed = IsAddressLiteral(Host)
                               ? X509_check_ip_asc(Cert, Host.c_str(), 0) == 1
                               : X509_check_host(Cert, Host.data(), Host.size(), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS,
                                                 nullptr) == 1;
    return hostNamed || (!AlsoAccepted.empty() &&
                         X509_check_host(Cert, AlsoAccepted.data(), AlsoAccepted.size(),
                                         X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS, nullptr) == 1);
  }
};

int PeerNameCheckIndex() {
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

// Runs for each certificate of the chain once it verified; the server's own
// comes last (depth 0) and must name the host. Refusing here ends the
// handshake before anything is sent.
int VerifyPeerName(int PreverifyOk, X509_STORE_CTX* Ctx) {
  if (!PreverifyOk || X509_STORE_CTX_get_error_depth(Ctx) != 0) return PreverifyOk;
  auto* ssl = static_cast<SSL*>(X509_STORE_CTX_get_ex_data(Ctx, SSL_get_ex_data_X509_STORE_CTX_idx()));
  auto* check = ssl ? static_cast<TPeerNameCheck*>(SSL_get_ex_data(ssl, PeerNameCheckIndex())) : nullptr;
  X509* cert = X509_STORE_CTX_get_current_cert(Ctx);
  if (!check || !cert) {
    X509_STORE_CTX_set_error(Ctx, X509_V_ERR_UNSPECIFIED);
    return 0;
  }
  if (check->Accepts(cert)) return 1;
  check->Refused = true;
  check->Presented = CertificateNames(cert);
  X509_STORE_CTX_set_error(Ctx, IsAddressLiteral(check->Host) ? X509_V_ERR_IP_ADDRESS_MISMATCH
                                                              : X509_V_ERR_HOSTNAME_MISMATCH);
  return 0;
}

// True when Fd is ready for Events before the deadline.
bool PollFor(int Fd, short Events, int64_t DeadlineMs) {
  for (;;) {
    const int64_t left = DeadlineMs - NowMs();
    if (left <= 0) return false;
    pollfd p{Fd, Events, 0};
    const int r = ::poll(&p, 1, int(left));
    if (r > 0) return true;
    if (r == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}
}  // namespace

TTcpClient::TTcpClient() = default;

TTcpClient::~TTcpClient() {
  OnDisconnected = nullptr;
  CloseSocket();
}

void TTcpClient::SetTls(std::optional<TTlsSettings> Settings) {
  FTlsSettings = std::move(Settings);
  FTls.reset();
}

bool TTcpClient::WaitFor(short Events, int64_t DeadlineMs) { return PollFor(FFd, Events, DeadlineMs); }

void TTcpClient::Connect(uint32_t TimeoutMs) {
  if (Connected()) return;
  const int64_t deadline = NowMs() + TimeoutMs;
  const std::string where = FHost + ":" + std::to_string(FPort);

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const int gai = ::getaddrinfo(FHost.c_str(), std::to_string(FPort).c_str(), &hints, &list);
  if (gai != 0) throw ETcpConnectFailed("Cannot resolve " + FHost + ": " + ::gai_strerror(gai));

  std::string why = "no address";
  for (addrinfo* a = list; a && FFd < 0; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      why = ErrnoText(errno);
      continue;
    }
    int err = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      err = errno;
      if (err == EINPROGRESS) {
        const bool ready = PollFor(fd, POLLOUT, deadline);
        socklen_t len = sizeof err;
        if (!ready)
          err = ETIMEDOUT;
        else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
          err = errno;
      }
    }
    if (err != 0) {
      why = ErrnoText(err);
      ::close(fd);
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    FFd = fd;
  }
  ::freeaddrinfo(list);
  if (FFd < 0) throw ETcpConnectFailed("Cannot connect to " + where + ": " + why);

  FBuffer.clear();
  FHead = 0;
  FScanned = 0;
  FDiscarding = false;
  if (FTlsSettings) {
    try {
      HandshakeTls(deadline);
    } catch (...) {
      CloseSocket();
      throw;
    }
  }
  if (OnConnected) OnConnected();
}

void TTcpClient::HandshakeTls(int64_t DeadlineMs) {
  if (!FTls) FTls = std::make_unique<TTlsContext>(*FTlsSettings);
  ERR_clear_error();
  FSsl = SSL_new(FTls->Handle());
  const BIO_METHOD* method = SocketBioMethod();
  BIO* bio = FSsl && method ? BIO_new(method) : nullptr;
  if (!bio) throw ETcpConnectFailed("Cannot start a TLS session: " + TTlsContext::TakeErrors());
  static_cast<TSocketBioState*>(BIO_get_data(bio))->Fd = FFd;
  // One BIO for both directions takes one reference, freed with the session.
  SSL_set_bio(FSsl, bio, bio);
  // Whole records as they come instead of a header and a body read each.
  SSL_set_read_ahead(FSsl, 1);
  TPeerNameCheck nameCheck;
  nameCheck.Host = FHost;
  nameCheck.AlsoAccepted = FTlsSettings->AlsoAcceptedServerName;
  SSL_set_ex_data(FSsl, PeerNameCheckIndex(), &nameCheck);
  SSL_set_verify(FSsl, SSL_VERIFY_PEER, VerifyPeerName);
  for (;;) {
    const int r = SSL_connect(FSsl);
    if (r == 1) break;
    const int e = SSL_get_error(FSsl, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      if (!WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, DeadlineMs))
        throw ETcpConnectFailed("TLS handshake with " + FHost + ":" + std::to_string(FPort) + " timed out");
      continue;
    }
    if (nameCheck.Refused) {
      ERR_clear_error();
      std::string accepted = FHost;
      if (!nameCheck.AlsoAccepted.empty()) accepted += " nor for " + nameCheck.AlsoAccepted;
      throw ETlsPeerNameMismatch("The server " + FHost + " was refused: its certificate is issued for " +
                                 nameCheck.Presented + ", not for " + accepted);
    }
    const long verify = SSL_get_verify_result(FSsl);
    if (verify != X509_V_OK) {
      ERR_clear_error();
      throw ETlsPeerRejected("The server " + FHost + " was refused: its certificate is not trusted (" +
                             X509_verify_cert_error_string(verify) + ")");
    }
    std::string detail = TTlsContext::TakeErrors();
    if (detail.empty()) detail = e == SSL_ERROR_SYSCALL ? ErrnoText(errno) : "error " + std::to_string(e);
    throw ETcpConnectFailed("TLS handshake with " + FHost + ":" + std::to_string(FPort) + " failed: " + detail);
  }
  // The check lives on this stack only; a later handshake on the same
  // session (a renegotiation) finds none and is refused.
  SSL_set_ex_data(FSsl, PeerNameCheckIndex(), nullptr);
  // VERIFY_PEER fails the handshake on a bad chain; a server that sends no
  // certificate at all is refused here.
  if (!SSL_get0_peer_certificate(FSsl) || SSL_get_verify_result(FSsl) != X509_V_OK)
    throw ETlsPeerRejected("The server " + FHost + " was refused: it presented no trusted certificate");
}

void TTcpClient::CloseSocket() {
  if (FSsl) {
    SSL_shutdown(FSsl);  // one non-blocking close_notify; the answer is not awaited
    SSL_free(FSsl);
    FSsl = nullptr;
    ERR_clear_error();
  }
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  FBuffer.clear();
  FHead = 0;
  FScanned = 0;
  FDiscarding = false;
  FDrained = false;
}

void TTcpClient::Disconnect() {
  if (!Connected()) return;
  CloseSocket();
  if (OnDisconnected) OnDisconnected();
}

void TTcpClient::WriteLine(std::string_view Line) {
  if (!Connected()) throw ETcpSocketError("Not connected");
  std::string data(Line);
  data += "\r\n";
  const int64_t deadline = NowMs() + 30000;
  size_t done = 0;
  while (done < data.size()) {
    if (FSsl) {
      ERR_clear_error();
      const int r = SSL_write(FSsl, data.data() + done, int(data.size() - done));
      if (r > 0) {
        done += size_t(r);
        continue;
      }
      const int e = SSL_get_error(FSsl, r);
      if ((e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) &&
          WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline))
        continue;
      const std::string why = TTlsContext::TakeErrors();
      throw ETcpSocketError("Write failed: " + (why.empty() ? ErrnoText(errno) : why));
    }
    const ssize_t r = ::send(FFd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (r > 0) {
      done += size_t(r);
      continue;
    }
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(POLLOUT, deadline)) continue;
    throw ETcpSocketError("Write failed: " + ErrnoText(r < 0 ? errno : EPIPE));
  }
}

void TTcpClient::FailRead(bool Graceful, const std::string& Why) {
  CloseSocket();
  if (Graceful) throw ETcpClosedGracefully("Connection Closed Gracefully.");
  throw ETcpSocketError("Socket Error: " + Why);
}

bool TTcpClient::Fill(int64_t DeadlineMs) {
  char chunk[65536];
  for (;;) {
    if (FSsl) {
      ERR_clear_error();
      const int r = SSL_read(FSsl, chunk, sizeof chunk);
      if (r > 0) {
        FBuffer.append(chunk, size_t(r));
        FDrained = static_cast<TSocketBioState*>(BIO_get_data(SSL_get_rbio(FSsl)))->Drained && !SSL_has_pending(FSsl);
        return true;
      }
      const int e = SSL_get_error(FSsl, r);
      if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
        if (!WaitFor(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, DeadlineMs)) return false;
        continue;
      }
      if (e == SSL_ERROR_ZERO_RETURN) FailRead(true, "");
      const unsigned long err = ERR_peek_error();
      if (e == SSL_ERROR_SYSCALL && errno == 0) FailRead(true, "");
      if (ERR_GET_REASON(err) == SSL_R_UNEXPECTED_EOF_WHILE_READING) {
        ERR_clear_error();
        FailRead(true, "");
      }
      const std::string why = TTlsContext::TakeErrors();
      FailRead(false, why.empty() ? ErrnoText(errno) : why);
    }
    const ssize_t r = ::recv(FFd, chunk, sizeof chunk, 0);
    if (r > 0) {
      FBuffer.append(chunk, size_t(r));
      FDrained = size_t(r) < sizeof chunk;
      return true;
    }
    if (r == 0) FailRead(true, "");
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(POLLIN, DeadlineMs)) return false;
      continue;
    }
    FailRead(false, ErrnoText(errno));
  }
}

bool TTcpClient::TakeLine(std::string& Line, size_t MaxLength) {
  for (;;) {
    const size_t lf = FBuffer.find('\n', std::max(FScanned, FHead));
    if (FDiscarding) {
      // The rest of an over-long line: dropped as it comes, never held.
      if (lf == std::string::npos) {
        FBuffer.clear();
        FHead = FScanned = 0;
        return false;
      }
      FDiscarding = false;
      DropThrough(lf);
      continue;
    }
    if (lf == std::string::npos) {
      FScanned = FBuffer.size();
      // One more byte may still be the CR of a line of exactly MaxLength.
      if (FBuffer.size() - FHead > MaxLength + 1) {
        // The storage goes too: kept, it would hold the size of the refused
        // line for as long as the connection lives.
        std::string().swap(FBuffer);
        FHead = FScanned = 0;
        FDiscarding = true;
        throw ETcpLineTooLong("Max line length exceeded.");
      }
      // Read lines are dropped from the front only now and then: erasing
      // each line at once would move the rest of a large batch every time.
      if (FHead > 0 && FHead >= FBuffer.size() / 2) {
        FBuffer.erase(0, FHead);
        FScanned -= FHead;
        FHead = 0;
      }
      return false;
    }
    size_t end = lf;
    if (end > FHead && FBuffer[end - 1] == '\r') --end;
    if (end - FHead > MaxLength) {
      // The line is dropped, so the next read starts with the line after it.
      DropThrough(lf);
      throw ETcpLineTooLong("Max line length exceeded.");
    }
    if (end - FHead < LargeLine) {
      Line.assign(FBuffer, FHead, end - FHead);
      DropThrough(lf);
      return true;
    }
    // A large line leaves with the buffer's own storage instead of being
    // copied out of it: only what was read after it moves to a new buffer,
    // and what came before it is dropped in place.
    std::string rest(FBuffer, lf + 1);
    FBuffer.resize(end);
    FBuffer.erase(0, FHead);
    Line = std::move(FBuffer);
    FBuffer = std::move(rest);
    FHead = FScanned = 0;
    return true;
  }
}

void TTcpClient::DropThrough(size_t Lf) {
  FHead = Lf + 1;
  FScanned = FHead;
  if (FHead == FBuffer.size()) {
    // Storage a large line grew is given back rather than kept for good.
    if (FBuffer.capacity() > LargeLine)
      std::string().swap(FBuffer);
    else
      FBuffer.clear();
    FHead = FScanned = 0;
  }
}

std::string TTcpClient::ReadLn(uint32_t TimeoutMs, size_t MaxLength) {
  if (!Connected()) throw ETcpSocketError("Not connected");
  const int64_t deadline = NowMs() + TimeoutMs;
  std::string line;
  for (;;) {
    if (TakeLine(line, MaxLength)) return line;
    if (!Fill(deadline)) return {};
  }
}

bool TTcpClient::TryReadLn(std::string& Line, size_t MaxLength) {
  if (!Connected()) throw ETcpSocketError("Not connected");
  for (;;) {
    if (TakeLine(Line, MaxLength)) return true;
    // The last read left the socket empty: reading again would only find
    // nothing, and anything that comes later wakes a wait on the socket.
    // The next call after this false reads again.
    if (FDrained) {
      FDrained = false;
      return false;
    }
    // A deadline already passed: Fill takes what is there and never waits.
    if (!Fill(0)) return false;
  }
}
