/*
 * Issues X.509 server certificates through OpenSSL, signed with the CA key found in CertDir().
 * IssueServerCertificate reads the CA certificate and both keys, fills in a new certificate, signs
 * it and returns PEM text; ServerCertificateFile keeps such a text in one file per address for
 * later calls. Certificates, keys and BIOs sit in unique_ptr wrappers, so a throw frees them.
 * OpenSSL failures go through Fail, which adds the queued library errors to the exception's
 * message.
 */
#include "SimCert.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "MarloSim.h"

namespace marlosim {

namespace {

template <class T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Takes the errors off this thread's OpenSSL queue, oldest first, so the queue is empty afterwards
// and a later failure does not repeat them.
std::string Errors() {
  std::string text;
  while (unsigned long e = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    text += (text.empty() ? "" : "; ") + std::string(buf);
  }
  return text;
}

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("marlo-sim certificate: " + what + (ERR_peek_error() ? ": " + Errors() : ""));
}

BioPtr OpenFile(const std::string& path) {
  BioPtr bio(BIO_new_file(path.c_str(), "r"));
  if (!bio) Fail("cannot read " + path);
  return bio;
}

KeyPtr ReadKey(const std::string& path) {
  // The temporary BIO lives until the end of this statement, so the key is parsed before the file
  // closes.
  KeyPtr key(PEM_read_bio_PrivateKey(OpenFile(path).get(), nullptr, nullptr, nullptr));
  if (!key) Fail("cannot read the key " + path);
  return key;
}

void AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const std::string& value) {
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value.c_str());
  if (!ext) Fail("cannot make the extension " + value);
  // X509_add_ext stores a copy, so ext is freed below whether or not the call succeeded.
  const int ok = X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
  if (!ok) Fail("cannot add the extension " + value);
}

}  // namespace

std::vector<std::string> DefaultCertNames(const std::string& Address) {
  return {"IP:" + Address, "DNS:localhost"};
}

std::string IssueServerCertificate(const std::vector<std::string>& Names) {
  // Errors left by earlier OpenSSL calls on this thread would otherwise turn up in a message from
  // Fail.
  ERR_clear_error();
  const std::string dir = CertDir();
  X509Ptr ca(PEM_read_bio_X509(OpenFile(dir + "/cacert.pem").get(), nullptr, nullptr, nullptr));
  if (!ca) Fail("cannot read " + dir + "/cacert.pem");
  KeyPtr caKey = ReadKey(dir + "/ca.key");
  KeyPtr key = ReadKey(dir + "/server.key");

  X509Ptr cert(X509_new());
  // The version field counts from zero: 2 means X.509 v3, the version that allows extensions.
  if (!cert || !X509_set_version(cert.get(), 2)) Fail("cannot make a certificate");
  uint64_t serial = 0;
  if (RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) != 1) Fail("no random serial number");
  // The shift clears the top bit, so the signed conversion cannot give a negative serial.
  ASN1_INTEGER_set_int64(X509_get_serialNumber(cert.get()), int64_t(serial >> 1));
  // An hour back, so that a clock a little behind still takes it.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3650L * 24 * 3600);
  // Not a host name, so that no client matches a host against it.
  X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Marlo Sim Server"), -1, -1, 0);
  // A client finds the signing CA by this name, so it must equal the CA's subject exactly.
  X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
  X509_set_pubkey(cert.get(), key.get());

  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, ca.get(), cert.get(), nullptr, nullptr, 0);
  AddExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE");
  AddExtension(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature,keyEncipherment");
  AddExtension(cert.get(), &ctx, NID_ext_key_usage, "serverAuth");
  if (!Names.empty()) {
    std::string alt;
    for (const auto& n : Names) alt += (alt.empty() ? "" : ",") + n;
    AddExtension(cert.get(), &ctx, NID_subject_alt_name, alt);
  }
  // Signing comes last because the signature covers all the fields set above. X509_sign returns
  // the signature's size, hence the test for 0 or less.
  if (X509_sign(cert.get(), caKey.get(), EVP_sha256()) <= 0) Fail("cannot sign the certificate");

  BioPtr out(BIO_new(BIO_s_mem()));
  if (!out || PEM_write_bio_X509(out.get(), cert.get()) != 1) Fail("cannot write the certificate");
  char* data = nullptr;
  const long length = BIO_get_mem_data(out.get(), &data);
  // The BIO owns the bytes and does not end them with a NUL, so they are copied by length.
  return std::string(data, size_t(length));
}

std::string ServerCertificateFile(const std::string& Address) {
  const std::filesystem::path path = std::filesystem::path(CertDir()) / ("server-" + Address + ".pem");
  // An existing file is returned without being opened, and nothing is issued.
  if (std::filesystem::exists(path)) return path.string();
  // Written aside and renamed, so that a test running beside reads either
  // no file or a whole one.
  const std::filesystem::path part = path.string() + "." + std::to_string(::getpid()) + ".part";
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f << IssueServerCertificate(DefaultCertNames(Address));
    if (!f) throw std::runtime_error("marlo-sim certificate: cannot write " + part.string());
  }
  // The stream is closed by now, its scope having ended. If two processes issue at once, the later
  // rename replaces the earlier file.
  std::filesystem::rename(part, path);
  return path.string();
}

}  // namespace marlosim
