// A blocking TCP client with a line reader and a line writer, optionally over
// TLS. The caller serialises every use of one client (the socket threads hold
// their socket lock around it); the client itself takes no lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "QVA_Exception.h"
#include "QVA_TlsContext.h"

// The failures a caller tells apart.
QVA_DECLARE_EXCEPTION(ETcpError, Exception);
// Connect refused, host unreachable or unknown, time-out, TLS handshake failed.
QVA_DECLARE_EXCEPTION(ETcpConnectFailed, ETcpError);
// The server's certificate did not verify against the trusted authority.
QVA_DECLARE_EXCEPTION(ETlsPeerRejected, ETcpConnectFailed);
// The server's certificate verified but is issued for another host than the
// one opened.
QVA_DECLARE_EXCEPTION(ETlsPeerNameMismatch, ETlsPeerRejected);
QVA_DECLARE_EXCEPTION(ETcpSocketError, ETcpError);
QVA_DECLARE_EXCEPTION(ETcpClosedGracefully, ETcpError);
QVA_DECLARE_EXCEPTION(ETcpLineTooLong, ETcpError);

class TTcpClient {
public:
  static constexpr uint32_t DefaultConnectTimeout = 10000;

  TTcpClient();
  ~TTcpClient();
  TTcpClient(const TTcpClient&) = delete;
  TTcpClient& operator=(const TTcpClient&) = delete;

  void SetHost(const std::string& Host) { FHost = Host; }
  const std::string& GetHost() const { return FHost; }
  void SetPort(uint16_t Port) { FPort = Port; }
  uint16_t GetPort() const { return FPort; }
  // With settings, the next connects run a TLS handshake; the context is
  // made on the first secure connect and kept.
  void SetTls(std::optional<TTlsSettings> Settings);

  // Opens the connection (and the TLS session); nothing when already open.
  void Connect(uint32_t TimeoutMs = DefaultConnectTimeout);
  // Closes the connection; OnDisconnected fires when one was open.
  void Disconnect();
  bool Connected() const { return FFd >= 0; }

  // Writes Line followed by CR LF.
  void WriteLine(std::string_view Line);
  // The next line up to LF, a CR before the LF removed. Empty when no whole
  // line arrived within TimeoutMs (an empty line reads the same way). A line
  // longer than MaxLength raises ETcpLineTooLong; the line is dropped, so
  // the next read starts with the line after it. When the peer closed or the
  // socket failed, the connection is closed here, without OnDisconnected,
  // and ETcpClosedGracefully or ETcpSocketError is raised.
  std::string ReadLn(uint32_t TimeoutMs, size_t MaxLength);
  // Takes the next whole line without waiting: false when none is there
  // yet. Failures as for ReadLn. After false, nothing more is buffered
  // inside the TLS layer either, so waiting on GetHandle() is enough to learn
  // of the next line.
  bool TryReadLn(std::string& Line, size_t MaxLength);
  // The socket to wait on for more data; -1 when not connected.
  int GetHandle() const { return FFd; }

  // Called in the thread that connects or disconnects.
  std::function<void()> OnConnected;
  std::function<void()> OnDisconnected;

private:
  void CloseSocket();
  void HandshakeTls(int64_t DeadlineMs);
  // Reads what is there into FBuffer; false when nothing came before the deadline.
  bool Fill(int64_t DeadlineMs);
  // Moves the next whole buffered line into Line; false when there is none.
  bool TakeLine(std::string& Line, size_t MaxLength);
  // Forgets the buffer up to and with the LF at Lf.
  void DropThrough(size_t Lf);
  [[noreturn]] void FailRead(bool Graceful, const std::string& Why);
  bool WaitFor(short Events, int64_t DeadlineMs);

  std::string FHost;
  uint16_t FPort = 0;
  std::optional<TTlsSettings> FTlsSettings;
  std::unique_ptr<TTlsContext> FTls;
  struct ssl_st* FSsl = nullptr;
  int FFd = -1;
  std::string FBuffer;
  size_t FHead = 0;     // start of the unread part of FBuffer
  size_t FScanned = 0;  // bytes of FBuffer already searched for LF
  bool FDiscarding = false;  // inside an over-long line, up to its LF
  // The last read left nothing in the socket (nor inside the TLS layer).
  bool FDrained = false;
};
