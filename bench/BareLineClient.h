// The yardstick of the benchmarks: the least a client must do to exchange
// lines with the server. A blocking socket, OpenSSL called directly, one write
// per line and a plain line splitter; none of the product's code.
#pragma once

#include <openssl/ssl.h>

#include <cstdint>
#include <string>
#include <vector>

class TBareLineClient {
public:
  TBareLineClient() = default;
  ~TBareLineClient();
  TBareLineClient(const TBareLineClient&) = delete;
  TBareLineClient& operator=(const TBareLineClient&) = delete;

  // TLS when CAFile is given (the server's chain is verified against it),
  // plain TCP otherwise. Throws std::runtime_error on failure.
  void Connect(const std::string& Host, uint16_t Port, const std::string& CAFile = {});
  void Close();

  void WriteLine(const std::string& Line);
  // The next line without its CR LF; throws when the server closes or sends
  // nothing for ten seconds.
  std::string ReadLine();

  // Sends "&4[<id>]<Text>" and reads up to the final reply of that
  // identifier; returns how many reply lines came.
  int Exchange(const std::string& Text);
  // The same, giving back the reply lines without their "[<id>] ".
  std::vector<std::string> ExchangeLines(const std::string& Text);

private:
  // Writes the command with the next identifier; gives back "[<id>] ".
  std::string Send(const std::string& Text);
  int ReadReply(const std::string& Prefix, std::vector<std::string>* Lines);
  size_t ReadSome(char* Buffer, size_t Size);

  int FFd = -1;
  SSL_CTX* FCtx = nullptr;
  SSL* FSsl = nullptr;
  std::string FBuffer;
  size_t FScanned = 0;
  int32_t FNextID = 1;
};
