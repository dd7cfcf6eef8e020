/*
 * Serves canned replies over TCP, with one thread for each listener and one for each accepted
 * connection. The constructor opens the listeners and starts the Accept threads, which add a
 * connection to FConnections and start Serve on it. Serve cuts the incoming bytes into lines,
 * passes them to Answer and writes back the result, while Push writes from the caller's thread.
 * FLock guards the connection list, FAnswerLock the position in each reply sequence, and WriteLock
 * one connection's output. Connections stay in the list after their peer has gone, until the
 * destructor frees them.
 */
#include "ReferenceServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "MarloCommunicator.h"

struct TReferenceServer::TConnection {
  int Fd = -1;
  SSL* Ssl = nullptr;
  uint16_t Port = 0;
  bool Commands = false;
  std::atomic<bool> Open{true};
  std::mutex WriteLock;
  std::thread Thread;

  // Loops because one call may take only part of Data. The lock keeps two writers from mixing
  // their lines. MSG_NOSIGNAL makes a closed peer an error return instead of a SIGPIPE, and on an
  // error the rest of Data is dropped.
  void Write(const std::string& Data) {
    std::lock_guard g(WriteLock);
    size_t done = 0;
    while (done < Data.size()) {
      const ssize_t n = Ssl ? SSL_write(Ssl, Data.data() + done, static_cast<int>(Data.size() - done))
                            : ::send(Fd, Data.data() + done, Data.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }
  ssize_t Read(char* Buffer, size_t Size) {
    return Ssl ? SSL_read(Ssl, Buffer, static_cast<int>(Size)) : ::recv(Fd, Buffer, Size, 0);
  }
};

namespace {

int Listen(const std::string& Address, uint16_t Port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(Port);
  if (::inet_pton(AF_INET, Address.c_str(), &addr.sin_addr) != 1 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
    // Taken before close, which may change errno.
    const std::string why = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("reference server cannot listen on " + Address + ":" + std::to_string(Port) + ": " + why);
  }
  return fd;
}

// With a single reply and RepeatFrom 0, the same reply comes every time.
TReferenceServer::TSequences OneReplyEach(std::map<std::string, std::vector<std::string>> Replies) {
  TReferenceServer::TSequences out;
  for (auto& [text, reply] : Replies) out[text].Replies.push_back(std::move(reply));
  return out;
}

}  // namespace

TReferenceServer::TReferenceServer(std::string AAddress, std::map<std::string, std::vector<std::string>> Replies,
                                   const std::string& CertFile, const std::string& KeyFile)
    : TReferenceServer(std::move(AAddress), OneReplyEach(std::move(Replies)), CertFile, KeyFile) {}

TReferenceServer::TReferenceServer(std::string AAddress, TSequences Replies, const std::string& CertFile,
                                   const std::string& KeyFile)
    : Address(std::move(AAddress)), FReplies(std::move(Replies)) {
  FCtx = SSL_CTX_new(TLS_server_method());
  if (!FCtx || SSL_CTX_use_certificate_chain_file(FCtx, CertFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey_file(FCtx, KeyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
    // The destructor does not run when the constructor throws, so what is already open must be
    // released here and in the catch below.
    if (FCtx) SSL_CTX_free(FCtx);
    throw std::runtime_error("reference server: cannot load " + CertFile + " and " + KeyFile);
  }
  const uint16_t ports[] = {uint16_t(MarloSecureCommandPort), uint16_t(MarloCommandPort), uint16_t(MarloEventPort),
                            uint16_t(MarloLoadChangePort), uint16_t(MarloConfigPort)};
  try {
    for (const uint16_t port : ports) FListeners.push_back(Listen(Address, port));
  } catch (...) {
    for (const int fd : FListeners) ::close(fd);
    SSL_CTX_free(FCtx);
    throw;
  }
  // Threads start only once every port listens, so a failed bind leaves none to join. FListeners
  // has the order of ports, which is why one index serves both.
  for (size_t i = 0; i < FListeners.size(); ++i)
    FAcceptors.emplace_back([this, fd = FListeners[i], port = ports[i]] { Accept(fd, port); });
}

TReferenceServer::~TReferenceServer() {
  FStopping = true;
  // A shut listener ends its accept, a shut connection its read.
  for (const int fd : FListeners) ::shutdown(fd, SHUT_RDWR);
  // Joined before the descriptors are closed, so no accept can meet a reused number, and before
  // the connections are walked, so none is added afterwards.
  for (auto& t : FAcceptors) t.join();
  for (const int fd : FListeners) ::close(fd);
  {
    std::lock_guard g(FLock);
    for (auto& c : FConnections) ::shutdown(c->Fd, SHUT_RDWR);
  }
  for (auto& c : FConnections) {
    // Serve uses Ssl and Fd until it returns, so both are released only after the join.
    if (c->Thread.joinable()) c->Thread.join();
    if (c->Ssl) SSL_free(c->Ssl);
    ::close(c->Fd);
  }
  SSL_CTX_free(FCtx);
}

void TReferenceServer::Accept(int Listener, uint16_t Port) {
  while (!FStopping) {
    const int fd = ::accept4(Listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<TConnection>();
    c->Fd = fd;
    c->Port = Port;
    c->Commands = Port == MarloSecureCommandPort || Port == MarloCommandPort;
    if (Port == MarloSecureCommandPort) {
      c->Ssl = SSL_new(FCtx);
      SSL_set_fd(c->Ssl, fd);
    }
    // Held from the FStopping check until Thread is assigned, so nobody holding FLock sees a
    // half-made entry.
    std::lock_guard g(FLock);
    if (FStopping) {
      if (c->Ssl) SSL_free(c->Ssl);
      ::close(fd);
      return;
    }
    // Stays valid when the vector grows, because only the unique_ptr moves.
    TConnection* raw = c.get();
    FConnections.push_back(std::move(c));
    raw->Thread = std::thread([this, raw] { Serve(raw); });
  }
}

void TReferenceServer::Serve(TConnection* Connection) {
  // Clears Open on every way out of Serve, so that Push and Connections skip the connection.
  struct TClosed {
    TConnection* C;
    ~TClosed() { C->Open = false; }
  } closed{Connection};
  // The handshake runs on this thread, so a slow client does not hold up Accept.
  if (Connection->Ssl && SSL_accept(Connection->Ssl) != 1) return;
  std::string buffer;
  char chunk[16384];
  for (;;) {
    const ssize_t n = Connection->Read(chunk, sizeof chunk);
    if (n <= 0) return;
    // Input on a push port is dropped, but reading goes on to notice when the peer closes.
    if (!Connection->Commands) continue;
    buffer.append(chunk, static_cast<size_t>(n));
    // Every line of the batch answered in one write.
    std::string out;
    size_t start = 0;
    // For "&1[7]a\r\n&2", lf is 7 and end 6, so "&1[7]a" is answered and "&2" waits in buffer for
    // the next read.
    for (size_t lf; (lf = buffer.find('\n', start)) != std::string::npos; start = lf + 1) {
      size_t end = lf;
      if (end > start && buffer[end - 1] == '\r') --end;
      out += Answer(buffer.substr(start, end - start));
    }
    buffer.erase(0, start);
    if (!out.empty()) Connection->Write(out);
  }
}

std::string TReferenceServer::Answer(const std::string& Line) {
  // "&<n>[<id>]<text>"; anything else (a STOP line) gets no answer.
  if (Line.empty() || Line[0] != '&') return {};
  const size_t open = Line.find('[');
  const size_t close = Line.find(']');
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  // "&3[12]foo" gives the prefix "[12] " and the text "foo".
  const std::string prefix = Line.substr(open, close - open + 1) + " ";
  const std::string text = Line.substr(close + 1);
  const auto found = FReplies.find(text);
  // Catching an empty sequence here also keeps size() - 1 below from wrapping around.
  if (found == FReplies.end() || found->second.Replies.empty()) return prefix + "400 Syntax error\r\n";
  const TSequence& sequence = found->second;
  size_t turn = 0;
  {
    std::lock_guard g(FAnswerLock);
    // Counted per text across all connections, starting at 0.
    size_t& next = FAnswered[text];
    turn = next;
    // Three replies with RepeatFrom 1 are used as 0, 1, 2, 1, 2; a RepeatFrom past the end repeats
    // the last one.
    next = next + 1 < sequence.Replies.size() ? next + 1 : std::min(sequence.RepeatFrom, sequence.Replies.size() - 1);
  }
  std::string out;
  for (const auto& l : sequence.Replies[turn]) out += prefix + l + "\r\n";
  return out;
}

// FLock is held during the writes, so new connections wait to be listed until Push is done.
size_t TReferenceServer::Push(uint16_t Port, const std::string& Line) {
  std::lock_guard g(FLock);
  size_t sent = 0;
  for (auto& c : FConnections) {
    if (c->Port != Port || !c->Open) continue;
    c->Write(Line + "\r\n");
    ++sent;
  }
  return sent;
}

size_t TReferenceServer::Connections(uint16_t Port) const {
  std::lock_guard g(FLock);
  size_t n = 0;
  // A secure connection counts from its accept, even before its handshake ends.
  for (const auto& c : FConnections) n += c->Port == Port && c->Open;
  return n;
}
