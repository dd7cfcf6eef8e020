/*
 * Builds an OpenSSL client context from one settings record. The constructor takes the steps in
 * order: protocol floor, trusted authority, then the optional client certificate and its key. It
 * throws ETlsSetupError at the first step that fails. The key goes through LoadPrivateKey, which
 * checks the file's type and permissions before reading it. Failure texts are drained from
 * OpenSSL's per-thread error queue, so it is emptied before the first step.
 */
#include "QVA_TlsContext.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {
// OpenSSL calls this when the PEM key is encrypted. The result is a byte count, not a terminated
// string, and never exceeds the Size bytes Buf can hold.
int PassPhraseCallback(char* Buf, int Size, int /*RWFlag*/, void* User) {
  const auto* pass = static_cast<const std::string*>(User);
  const int n = static_cast<int>(std::min<size_t>(pass->size(), size_t(Size)));
  std::memcpy(Buf, pass->data(), size_t(n));
  return n;
}

// The key never touches a temporary file: it is read once into memory and the
// buffer is wiped after parsing.
EVP_PKEY* LoadPrivateKey(const std::string& FileName, const std::string& PassPhrase) {
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw ETlsSetupError("Cannot open the client key file \"" + FileName + "\": " + std::strerror(errno));
  struct stat st {};
  // Type and permissions are taken from the open descriptor, not the path, so the file checked is
  // the one read even if the name is replaced meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ETlsSetupError("The client key file \"" + FileName + "\" is not a regular file");
  }
  // Any group or other bit refuses the file: mode 0640 fails on group read, 0600 passes.
  if (st.st_mode & (S_IRWXG | S_IRWXO)) {
    ::close(fd);
    throw ETlsSetupError("The client key file \"" + FileName +
                         "\" can be read by other users, so it is not used. Make it readable by its owner only: "
                         "chmod 600 \"" + FileName + "\"");
  }
  std::string pem;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A signal interrupted the read before any data came, so it is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pem.append(chunk, size_t(n));
  }
  ::close(fd);
  OPENSSL_cleanse(chunk, sizeof chunk);
  // The BIO reads straight from pem without copying, so pem must stay unchanged until the key is
  // parsed and the BIO freed.
  BIO* bio = BIO_new_mem_buf(pem.data(), int(pem.size()));
  EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, PassPhraseCallback, const_cast<std::string*>(&PassPhrase));
  BIO_free(bio);
  OPENSSL_cleanse(pem.data(), pem.size());
  // Tested after the wipe, so a failed parse clears pem too.
  if (!key)
    throw ETlsSetupError("Cannot read the client key \"" + FileName + "\" (wrong pass phrase?): " +
                         TTlsContext::TakeErrors());
  return key;
}
}  // namespace

std::string TTlsContext::TakeErrors() {
  std::string r;
  while (const unsigned long e = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    if (!r.empty()) r += "; ";
    r += buf;
  }
  return r;
}

TTlsContext::TTlsContext(const TTlsSettings& Settings) {
  ERR_clear_error();
  FCtx = SSL_CTX_new(TLS_client_method());
  if (!FCtx) throw ETlsSetupError("Cannot create a TLS context: " + TakeErrors());
  try {
    SSL_CTX_set_min_proto_version(FCtx, TLS1_2_VERSION);
    if (Settings.CAFile.empty() || SSL_CTX_load_verify_locations(FCtx, Settings.CAFile.c_str(), nullptr) != 1)
      throw ETlsSetupError("Cannot load the trusted certificate authority \"" + Settings.CAFile + "\": " + TakeErrors());
    SSL_CTX_set_verify(FCtx, SSL_VERIFY_PEER, nullptr);
    if (!Settings.CertFile.empty()) {
      if (SSL_CTX_use_certificate_chain_file(FCtx, Settings.CertFile.c_str()) != 1)
        throw ETlsSetupError("Cannot load the client certificate \"" + Settings.CertFile + "\": " + TakeErrors());
      EVP_PKEY* key = LoadPrivateKey(Settings.KeyFile, Settings.KeyPassPhrase);
      const int ok = SSL_CTX_use_PrivateKey(FCtx, key);
      // The context holds its own reference to the key, so this one is released whether or not the
      // call succeeded.
      EVP_PKEY_free(key);
      if (ok != 1 || SSL_CTX_check_private_key(FCtx) != 1)
        throw ETlsSetupError("The client key \"" + Settings.KeyFile + "\" does not match the client certificate: " +
                             TakeErrors());
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the context is freed
    // here.
    SSL_CTX_free(FCtx);
    throw;
  }
}

TTlsContext::~TTlsContext() { SSL_CTX_free(FCtx); }
