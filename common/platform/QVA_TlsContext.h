// The TLS side of the TCP client: one OpenSSL context that trusts one
// certificate authority file and presents an optional client certificate.
#pragma once

#include <string>

#include "QVA_Exception.h"

struct TTlsSettings {
  // The server's chain must verify against this file (PEM), and the server's
  // certificate must name the host the client opened (by name or address).
  std::string CAFile;
  // Client certificate (PEM) and its private key; both empty for none. The
  // key file must be readable by its owner only; it is read into memory.
  std::string CertFile;
  std::string KeyFile;
  std::string KeyPassPhrase;
  // One further name a server's certificate may be issued for, set by an
  // administrator whose server's certificate does not name the host the
  // program opens; empty for none.
  std::string AlsoAcceptedServerName;
};

// The trusted authority, client certificate or key cannot be used.
QVA_DECLARE_EXCEPTION(ETlsSetupError, Exception);

class TTlsContext {
public:
  explicit TTlsContext(const TTlsSettings& Settings);
  ~TTlsContext();
  TTlsContext(const TTlsContext&) = delete;
  TTlsContext& operator=(const TTlsContext&) = delete;

  struct ssl_ctx_st* Handle() const { return FCtx; }

  // The text of OpenSSL's error queue, emptied as it is read.
  static std::string TakeErrors();

private:
  struct ssl_ctx_st* FCtx = nullptr;
};
