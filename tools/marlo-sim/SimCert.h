#pragma once
// Server certificates issued on demand by the test CA of CertDir(), so that a
// simulator on any loopback address presents a certificate for the address
// its clients open.
#include <string>
#include <vector>

namespace marlosim {

// The names a simulator on Address answers to: the address and "localhost".
std::vector<std::string> DefaultCertNames(const std::string& Address);

// A certificate (PEM) for the key CertDir()/server.key, signed by the test
// CA and issued for Names, each "DNS:<name>" or "IP:<address>". Throws
// std::runtime_error when the CA or the key cannot be read or a name is
// malformed.
std::string IssueServerCertificate(const std::vector<std::string>& Names);

// A file in CertDir() holding a certificate issued for DefaultCertNames(Address),
// made on the first call for that address, for servers of a test's own that
// read their certificate from a file (the key is CertDir()/server.key).
std::string ServerCertificateFile(const std::string& Address);

}  // namespace marlosim
