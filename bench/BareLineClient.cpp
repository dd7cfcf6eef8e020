/*
 * Talks to a line-based server over a TCP socket, plain or under TLS, with blocking calls and one
 * request at a time. Connect comes first; an exchange then sends a command marked with its own
 * number and reads lines until that command's last reply line. Bytes received beyond a line wait
 * in FBuffer for the next read. Errors are thrown as std::runtime_error.
 */
#include "BareLineClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Reports the oldest entry of OpenSSL's error queue and empties the rest, so that it cannot turn
// up in a later message. With an empty queue the text is What alone.
std::runtime_error Failure(const std::string& What) {
  char detail[256] = "";
  if (const unsigned long e = ERR_get_error()) ERR_error_string_n(e, detail, sizeof detail);
  ERR_clear_error();
  return std::runtime_error(What + (detail[0] ? std::string(": ") + detail : std::string()));
}

}  // namespace

TBareLineClient::~TBareLineClient() { Close(); }

void TBareLineClient::Connect(const std::string& Host, uint16_t Port, const std::string& CAFile) {
  // Makes a second Connect possible. If a later step throws, what was opened so far stays in the
  // members until the next Close.
  Close();
  FFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (FFd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  // The product's client sets the same; without it the comparison would
  // measure Nagle's algorithm rather than the client.
  const int one = 1;
  ::setsockopt(FFd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // A silent server ends a read with an error after ten seconds; TLS reads use the same socket and
  // are bound too.
  const timeval bound{10, 0};
  ::setsockopt(FFd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(Port);
  // Only a dotted IPv4 address is accepted; names are not looked up.
  if (::inet_pton(AF_INET, Host.c_str(), &addr.sin_addr) != 1) throw std::runtime_error("bad address " + Host);
  if (::connect(FFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
    throw std::runtime_error("connect " + Host + std::string(":") + std::to_string(Port) + ": " + std::strerror(errno));
  // Without a CA file FSsl stays null, and that is what sends reads and writes down the plain
  // path.
  if (CAFile.empty()) return;
  FCtx = SSL_CTX_new(TLS_client_method());
  if (!FCtx) throw Failure("SSL_CTX_new");
  SSL_CTX_set_min_proto_version(FCtx, TLS1_2_VERSION);
  if (SSL_CTX_load_verify_locations(FCtx, CAFile.c_str(), nullptr) != 1) throw Failure("load " + CAFile);
  SSL_CTX_set_verify(FCtx, SSL_VERIFY_PEER, nullptr);
  FSsl = SSL_new(FCtx);
  if (!FSsl || SSL_set_fd(FSsl, FFd) != 1) throw Failure("SSL_new");
  if (SSL_connect(FSsl) != 1) throw Failure("TLS handshake with " + Host);
}

// TLS goes first because SSL_shutdown still writes to the socket. Each member is reset, so a
// repeated call does nothing more.
void TBareLineClient::Close() {
  if (FSsl) {
    SSL_shutdown(FSsl);
    SSL_free(FSsl);
    FSsl = nullptr;
  }
  if (FCtx) {
    SSL_CTX_free(FCtx);
    FCtx = nullptr;
  }
  if (FFd >= 0) {
    ::close(FFd);
    FFd = -1;
  }
  // Leftover bytes must not be taken for a reply on the next connection.
  FBuffer.clear();
  FScanned = 0;
}

void TBareLineClient::WriteLine(const std::string& Line) {
  const std::string data = Line + "\r\n";
  size_t done = 0;
  // A send may take only part of the data, so the rest is offered again.
  while (done < data.size()) {
    ssize_t n;
    if (FSsl) {
      n = SSL_write(FSsl, data.data() + done, static_cast<int>(data.size() - done));
      if (n <= 0) throw Failure("SSL_write");
    } else {
      // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE.
      n = ::send(FFd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
      if (n < 0) throw std::runtime_error(std::string("send: ") + std::strerror(errno));
    }
    done += static_cast<size_t>(n);
  }
}

size_t TBareLineClient::ReadSome(char* Buffer, size_t Size) {
  ssize_t n;
  if (FSsl) {
    n = SSL_read(FSsl, Buffer, static_cast<int>(Size));
    if (n <= 0) throw Failure("SSL_read (closed or timed out)");
  } else {
    n = ::recv(FFd, Buffer, Size, 0);
    if (n <= 0) throw std::runtime_error("recv: closed or timed out");
  }
  return static_cast<size_t>(n);
}

// FScanned marks what has already been searched. With "ab" held and "c\r\nd" arriving, the search
// resumes at 2, finds the line feed at 4, returns "abc" and keeps "d".
std::string TBareLineClient::ReadLine() {
  for (;;) {
    const size_t lf = FBuffer.find('\n', FScanned);
    if (lf != std::string::npos) {
      size_t len = lf;
      if (len > 0 && FBuffer[len - 1] == '\r') --len;
      std::string line = FBuffer.substr(0, len);
      FBuffer.erase(0, lf + 1);
      FScanned = 0;
      return line;
    }
    FScanned = FBuffer.size();
    char chunk[16384];
    FBuffer.append(chunk, ReadSome(chunk, sizeof chunk));
  }
}

int TBareLineClient::Exchange(const std::string& Text) { return ReadReply(Send(Text), nullptr); }

std::vector<std::string> TBareLineClient::ExchangeLines(const std::string& Text) {
  std::vector<std::string> lines;
  ReadReply(Send(Text), &lines);
  return lines;
}

// With number 7 the line sent is "&4[7]" and the text; the result "[7] " is the prefix the reply
// lines must have.
std::string TBareLineClient::Send(const std::string& Text) {
  const std::string id = std::string("[") + std::to_string(FNextID++) + "]";
  WriteLine("&4" + id + Text);
  return id + " ";
}

int TBareLineClient::ReadReply(const std::string& Prefix, std::vector<std::string>* Lines) {
  // A reply line reads "[id] <code>-<text>" while more follow and
  // "[id] <code> <text>" for the last one.
  for (int count = 0;;) {
    const std::string line = ReadLine();
    // Lines without this prefix are dropped.
    if (line.compare(0, Prefix.size(), Prefix) != 0) continue;
    ++count;
    if (Lines) Lines->push_back(line.substr(Prefix.size()));
    const size_t code = Prefix.size();
    // For "[7] 300-a" the character after the digits is a dash, so reading goes on; "[7] 200 b"
    // ends the reply with a count of 2. A bare code also ends it.
    const size_t after = line.find_first_not_of("0123456789", code);
    if (after != code && (after == std::string::npos || line[after] == ' ')) return count;
  }
}
