// A server that answers at once: every reply is known before the first
// command arrives, so the time of an exchange against it is the wire's and
// the client's alone. It listens on the program's ports of one loopback
// address: the secure and plain command ports answer from the table, the
// three push ports take connections and keep them open.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <openssl/ssl.h>

class TReferenceServer {
public:
  // Replies: for a command text (what follows "&<n>[<id>]"), the reply lines
  // without their "[<id>] ". A text not in the table is answered "400 Syntax
  // error". Cert and key: PEM files of the server's TLS identity.
  TReferenceServer(std::string Address, std::map<std::string, std::vector<std::string>> Replies,
                   const std::string& CertFile, const std::string& KeyFile);
  // A text answered in turn by the replies recorded for it, as a server
  // whose state changes answers it: the n-th time it comes by Replies[n],
  // and once they are used up by Replies[RepeatFrom] and on again.
  struct TSequence {
    std::vector<std::vector<std::string>> Replies;
    size_t RepeatFrom = 0;
  };
  using TSequences = std::map<std::string, TSequence>;
  TReferenceServer(std::string Address, TSequences Replies, const std::string& CertFile,
                   const std::string& KeyFile);
  ~TReferenceServer();
  TReferenceServer(const TReferenceServer&) = delete;
  TReferenceServer& operator=(const TReferenceServer&) = delete;

  // Pushes Line to every open connection of the push port Port; returns how
  // many connections it went to.
  size_t Push(uint16_t Port, const std::string& Line);
  size_t Connections(uint16_t Port) const;

  const std::string Address;

private:
  struct TConnection;
  void Accept(int Listener, uint16_t Port);
  void Serve(TConnection* Connection);
  std::string Answer(const std::string& Line);

  const TSequences FReplies;
  std::mutex FAnswerLock;
  std::map<std::string, size_t> FAnswered;
  SSL_CTX* FCtx = nullptr;
  std::atomic<bool> FStopping{false};
  std::vector<int> FListeners;
  std::vector<std::thread> FAcceptors;
  mutable std::mutex FLock;
  std::vector<std::unique_ptr<TConnection>> FConnections;
};
