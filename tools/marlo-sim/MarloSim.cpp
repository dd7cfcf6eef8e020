/*
 * Runs a simulated server that listens on up to five TCP ports, one per PortKind, carries out the
 * commands clients send and lets its caller watch and alter the replies. One acceptor thread takes
 * new sockets and wraps each in a Connection, which hands received lines to OnLine. From there
 * Dispatch starts a worker thread per command, and Execute applies the caller's hooks before it
 * looks for a handler in CommandTable. Handlers and the query methods share one Installation,
 * guarded by StateMx. Stop ends the acceptor first, then the connections, and frees the TLS
 * context last.
 */
#include "MarloSim.h"
#include "SimCert.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "SimCommand.h"
#include "SimConnection.h"
#include "SimFixture.h"
#include "SimText.h"

#ifndef MARLOSIM_CERT_DIR
// Compiled-in fallback for CertDir; a build can define the macro to supply its own directory.
#define MARLOSIM_CERT_DIR ""
#endif

namespace marlosim {

const char* PortKindName(PortKind kind) {
  switch (kind) {
    case PortKind::Tls: return "tls";
    case PortKind::Plain: return "plain";
    case PortKind::Events: return "events";
    case PortKind::Levels: return "levels";
    case PortKind::Config: return "config";
  }
  // The switch has no default, so a compiler can warn when a new PortKind lacks a name. Only a
  // value outside the listed kinds gets here.
  return "?";
}

// A non-empty environment variable wins over the compiled-in directory; one that is set but empty
// counts as unset. It is read on each call, so a change takes effect at the next Start.
std::string CertDir() {
  if (const char* env = std::getenv("MARLOSIM_CERT_DIR"); env && *env) return env;
  return MARLOSIM_CERT_DIR;
}

namespace {

// The Impl constructor pairs this order by index with its array of port options, and relies on Tls
// being first when it turns off listener 0. A new kind needs a place here, in that array and in
// the size of Listeners.
constexpr std::array<PortKind, 5> kKinds = {PortKind::Tls, PortKind::Plain, PortKind::Events,
                                            PortKind::Levels, PortKind::Config};
// A command that neither finishes nor pauses within this time no longer
// holds up the next line of its connection.
constexpr auto kYieldWait = std::chrono::seconds(5);

bool IsCommandPort(PortKind k) { return k == PortKind::Tls || k == PortKind::Plain; }

// Drains OpenSSL's error queue for the calling thread, oldest entry first, so it must run on the
// thread where the call failed, and a second call returns nothing new.
std::string SslErrors() {
  std::string text;
  while (unsigned long e = ERR_get_error()) {
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    if (!text.empty()) text += "; ";
    text += buf;
  }
  return text;
}

// A rule that changes how matching commands are answered. Lines matters only to Override and Delay
// only to Delay; Execute counts Remaining down under HookMx.
struct Hook {
  enum class Kind { Override, Delay, Drop };
  int Id = 0;
  Kind HookKind = Kind::Override;
  std::regex Pattern;
  std::vector<std::string> Lines;
  std::chrono::milliseconds Delay{0};
  int Remaining = 0;  // 0 = unlimited
};

// "&4[12]text" -> id "12", text "text".
bool ParseCommandLine(const std::string& line, std::string& id, std::string& text) {
  if (line.empty() || line[0] != '&') return false;
  // The digits between the ampersand and the bracket are skipped and may be absent, so "&[12]x"
  // parses just like "&4[12]x".
  size_t i = 1;
  while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
  if (i >= line.size() || line[i] != '[') return false;
  size_t close = line.find(']', i);
  if (close == std::string::npos || close == i + 1) return false;
  // id is overwritten before its digits are checked, so a caller may use the outputs only after a
  // true result. Execute counts on a digits-only id when it fills in reply templates.
  id = line.substr(i + 1, close - i - 1);
  for (char c : id)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  text = line.substr(close + 1);
  return true;
}

}  // namespace

// Each mutex guards its own part: StateMx the Installation, ConnMx the listeners and connection
// list, RecvMx the recorded lines and events, HookMx the hooks. AcceptLoop takes RecvMx while it
// holds ConnMx, so nothing may take ConnMx while holding RecvMx.
struct Server::Impl : ConnectionOwner, CommandHost {
  struct Listener {
    PortKind Kind;
    uint16_t Port = 0;
    int Fd = -1;
    // The wanted state, which any thread may set under ConnMx; Fd follows when the acceptor runs
    // ApplyListeners.
    bool Refused = false;
  };

  explicit Impl(Options o) : Opts(std::move(o)) {
    uint16_t ports[] = {Opts.TlsPort, Opts.PlainPort, Opts.EventPort, Opts.LevelPort, Opts.ConfigPort};
    for (size_t i = 0; i < kKinds.size(); ++i) Listeners[i] = {kKinds[i], ports[i], -1, false};
    if (!Opts.EnableTls) Listeners[0].Refused = true;
  }

  // --- CommandHost -----------------------------------------------------
  std::mutex& StateMutex() override { return StateMx; }
  Installation& State() override { return Inst; }
  // An override of 0 counts as set; any negative value brings the option's interval back.
  std::chrono::milliseconds ProgressInterval() const override {
    const int64_t set = ProgressIntervalMs.load();
    return set >= 0 ? std::chrono::milliseconds(set) : Opts.ProgressInterval;
  }
  // Set by a running test (SetProgressInterval); -1 keeps the option's.
  std::atomic<int64_t> ProgressIntervalMs{-1};
  const Options& SimOptions() const override { return Opts; }
  bool Stopping() const override { return StoppingFlag; }

  // Sends the line to each established, unfinished connection of that kind and returns how many
  // there were. ConnMx stays held throughout, so the list cannot change during the loop.
  size_t Push(PortKind kind, const std::string& line) override {
    size_t n = 0;
    std::lock_guard lk(ConnMx);
    for (auto& c : Conns)
      if (c->Kind == kind && c->Established() && !c->Finished()) {
        c->Send(line);
        ++n;
      }
    if (Opts.LogToStderr) std::cerr << PortKindName(kind) << " push (" << n << "): " << line << "\n";
    return n;
  }

  void ShutdownConfirmed(Connection&) override {
    // Stop listening first, so that whoever sees the sockets close also
    // finds the server gone.
    std::unique_lock lk(ConnMx);
    for (auto& l : Listeners) l.Refused = true;
    // Each change of the Refused flags gets a number, and the acceptor reports the newest one it
    // has applied. If this call gets 3 and another thread then asks for 4, one pass that applies 4
    // releases both waiters, hence the >= below.
    uint64_t gen = ++ListenerGen;
    lk.unlock();
    WakeAcceptor();
    lk.lock();
    // The wait gives up after five seconds or once the server is stopping, and the shutdown then
    // goes ahead regardless.
    ConnCv.wait_for(lk, std::chrono::seconds(5), [&] { return ListenerApplied >= gen || StoppingFlag; });
    ShutdownDone = true;
    // Connections are only told to close here; joining their threads is left to Reap or Stop.
    for (auto& c : Conns) c->Close(true);
    lk.unlock();
    ConnCv.notify_all();
  }

  // --- ConnectionOwner ---------------------------------------------------
  void OnLine(Connection& conn, const std::string& line) override {
    // Recording comes before any filtering, so lines on ports that take no commands, and heredoc
    // body lines, also show up in ReceivedLines.
    Record(conn, line);
    if (!IsCommandPort(conn.Kind)) return;
    // Between a command that ends in the upload marker and the line holding only the marker, lines
    // are collected as the body. Blank lines in between are dropped, and a STOP there is taken as
    // body text.
    if (conn.HeredocActive) {
      if (line == "MARLOUPLOAD") {
        conn.HeredocActive = false;
        Dispatch(conn, conn.HeredocId, conn.HeredocText, std::move(conn.HeredocBody));
        // A moved-from vector has an unspecified content, so it is cleared explicitly.
        conn.HeredocBody.clear();
      } else if (!line.empty()) {
        conn.HeredocBody.push_back(line);
      }
      return;
    }
    if (line.empty()) return;
    if (StartsWith(line, "STOP ")) {
      auto tokens = SplitBlanks(line);
      // For "STOP 12 # user abort" the id is "12" and the reason "user abort". Without "# " the
      // reason is empty, and an id that is not running is ignored.
      size_t hash = line.find("# ");
      std::string reason = hash == std::string::npos ? "" : line.substr(hash + 2);
      std::lock_guard lk(conn.ContextMutex);
      auto it = conn.Running.find(tokens.size() > 1 ? tokens[1] : "");
      if (it != conn.Running.end()) it->second->Stop(reason);
      return;
    }
    std::string id, text;
    if (!ParseCommandLine(line, id, text)) return;
    if (EndsWith(text, "<<MARLOUPLOAD")) {
      conn.HeredocActive = true;
      conn.HeredocId = id;
      conn.HeredocText = text;
      conn.HeredocBody.clear();
      return;
    }
    Dispatch(conn, id, text, {});
  }

  void OnClosing(Connection& conn) override {
    // The closing event is recorded before the workers are joined, so it may precede the end of
    // commands that are still running.
    RecordConnection(conn.Kind, conn.Id, false);
    std::vector<std::pair<std::shared_ptr<CommandRun>, std::thread>> workers;
    {
      std::lock_guard lk(conn.ContextMutex);
      for (auto& [id, run] : conn.Running) run->Stop("connection closed");
      // The workers are moved out so that they can be joined without ContextMutex; Execute needs
      // that mutex to remove its own entry, and joining under it would deadlock.
      workers = std::move(conn.Workers);
      conn.Workers.clear();
    }
    for (auto& w : workers) {
      // Stopped again because Running holds one run per id: when a client reuses an id, the
      // earlier run is no longer in that map but still has its worker here.
      w.first->Stop("connection closed");
      if (w.second.joinable()) w.second.join();
    }
  }

  // --- Commands ----------------------------------------------------------
  void Dispatch(Connection& conn, const std::string& id, const std::string& text,
                std::vector<std::string> body) {
    auto run = std::make_shared<CommandRun>();
    run->Id = id;
    {
      std::lock_guard lk(conn.ContextMutex);
      // A reused id replaces the earlier entry, so STOP then reaches only the newest run with that
      // id.
      conn.Running[id] = run;
      auto& ws = conn.Workers;
      for (auto it = ws.begin(); it != ws.end();) {
        bool done;
        {
          std::lock_guard rl(it->first->Mutex);
          // Done is set after the worker's last use of ContextMutex, so joining such a worker
          // while holding the mutex cannot deadlock. Clearing finished workers here keeps the list
          // from growing over a long connection.
          done = it->first->Done;
        }
        if (done) {
          it->second.join();
          it = ws.erase(it);
        } else {
          ++it;
        }
      }
    }
    // The worker holds conn by reference, so the connection must outlive it; OnClosing joins the
    // workers to ensure that. The run is shared, as both this thread and the worker use it.
    std::thread worker([this, &conn, run, id, text, body = std::move(body)]() mutable {
      Execute(conn, run, id, text, std::move(body));
    });
    {
      std::lock_guard lk(conn.ContextMutex);
      conn.Workers.emplace_back(run, std::move(worker));
    }
    // Commands run one after the other until one pauses (a streaming or
    // delayed reply); then the next line is read and runs alongside it.
    run->WaitYield(kYieldWait);
  }

  // Runs on the worker thread. A drop wins over everything, a delay comes next, and then either
  // the override's lines or the real handler produce the reply.
  void Execute(Connection& conn, const std::shared_ptr<CommandRun>& run, const std::string& id,
               const std::string& text, std::vector<std::string> body) {
    Command cmd(*this, conn, *run, id, text, std::move(body));
    bool drop = false;
    std::optional<Hook> delay, override_;
    {
      std::lock_guard lk(HookMx);
      // At most one hook of each kind applies, the one registered first among those that match.
      // All three kinds are looked up even after a drop is found, so a delay or override that
      // matches the same command uses up one of its times too.
      for (auto k : {Hook::Kind::Drop, Hook::Kind::Delay, Hook::Kind::Override}) {
        for (auto it = Hooks.begin(); it != Hooks.end(); ++it) {
          if (it->HookKind != k || !std::regex_search(text, it->Pattern)) continue;
          // Copied first, as the next line may erase the hook. With Remaining at 2, the first
          // match leaves 1, the second reaches 0 and removes the hook, and a third command finds
          // it gone. The break below matters too, since the iterator is invalid after the erase.
          Hook copy = *it;
          if (it->Remaining > 0 && --it->Remaining == 0) Hooks.erase(it);
          if (k == Hook::Kind::Drop) drop = true;
          if (k == Hook::Kind::Delay) delay = copy;
          if (k == Hook::Kind::Override) override_ = copy;
          break;
        }
      }
    }
    bool carryOut = !drop;
    // A false result from Pause ends the command here: neither the override nor the handler runs.
    if (carryOut && delay) carryOut = cmd.Pause(delay->Delay);
    if (carryOut && override_) {
      for (auto line : override_->Lines) {
        // With id 12, "[{id}] 200 OK" becomes "[12] 200 OK". The loop ends because an id is digits
        // only and cannot bring in a new placeholder. The line is a copy, so the hook's own text
        // stays as it was.
        for (size_t p; (p = line.find("{id}")) != std::string::npos;) line.replace(p, 4, id);
        cmd.Raw(line);
      }
      // An overridden command does not reach its handler, so it leaves the Installation unchanged.
      carryOut = false;
    }
    if (carryOut) {
      const Handler* h = CommandTable::Default().Find(cmd.Tokens());
      try {
        if (h)
          (*h)(cmd);
        else
          cmd.Final(400, "Syntax Error: unknown command");
      } catch (const std::exception& e) {
        // An exception that left the thread function would terminate the whole process, so a
        // handler's failure is turned into a reply instead.
        cmd.Final(408, std::string("Operation failed: ") + e.what());
      }
    }
    {
      std::lock_guard lk(conn.ContextMutex);
      auto it = conn.Running.find(id);
      // The entry is removed only if it still belongs to this run; a later command with the same
      // id may have replaced it.
      if (it != conn.Running.end() && it->second == run) conn.Running.erase(it);
    }
    {
      std::lock_guard lk(run->Mutex);
      // Set last, because Dispatch joins a worker as soon as it sees Done. Yielded goes with it so
      // that a command that finished without pausing also releases the wait in Dispatch.
      run->Done = true;
      run->Yielded = true;
    }
    run->Cv.notify_all();
  }

  // --- Received lines ----------------------------------------------------
  void Record(Connection& conn, const std::string& line) {
    if (Opts.LogToStderr) std::cerr << PortKindName(conn.Kind) << " #" << conn.Id << " <- " << line << "\n";
    {
      std::lock_guard lk(RecvMx);
      Received.push_back({conn.Kind, conn.Id, std::chrono::system_clock::now(), line});
    }
    // Wakes WaitForLine, after the lock is released so that the woken thread can take it at once.
    RecvCv.notify_all();
  }

  void RecordConnection(PortKind kind, uint64_t id, bool opened) {
    std::lock_guard lk(RecvMx);
    ConnEvents.push_back({kind, id, opened, std::chrono::system_clock::now()});
  }

  // --- Listening -----------------------------------------------------------
  int Bind(const Listener& l) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(l.Port);
    if (::inet_pton(AF_INET, Opts.Address.c_str(), &sa.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, 64) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  // Acceptor thread only: makes the listening sockets match the Refused flags.
  void ApplyListeners() {
    std::lock_guard lk(ConnMx);
    for (auto& l : Listeners) {
      if (l.Refused && l.Fd >= 0) {
        ::close(l.Fd);
        l.Fd = -1;
      } else if (!l.Refused && l.Fd < 0) {
        l.Fd = Bind(l);
      }
    }
    // Moves on even when a bind failed, so a waiter learns that its request was processed, not
    // that the port is open. A failed listener is tried again at the next change.
    ListenerApplied = ListenerGen;
    ConnCv.notify_all();
  }

  void WakeAcceptor() {
    char c = 1;
    // The pipe is non-blocking, so a full one makes the write fail instead of stalling the caller.
    // The result can be ignored: a full pipe already holds bytes that will wake the poll.
    [[maybe_unused]] auto n = ::write(Wake[1], &c, 1);
  }

  void AcceptLoop() {
    while (!StoppingFlag) {
      bool changed;
      {
        std::lock_guard lk(ConnMx);
        changed = ListenerApplied != ListenerGen;
      }
      if (changed) ApplyListeners();
      std::vector<pollfd> fds;
      // Maps poll entries back to listeners, as refused ones are left out. With only Tls refused,
      // which is {1, 2, 3, 4} and fds[0] belongs to Listeners[1].
      std::vector<size_t> which;
      {
        std::lock_guard lk(ConnMx);
        for (size_t i = 0; i < Listeners.size(); ++i)
          if (Listeners[i].Fd >= 0) {
            fds.push_back({Listeners[i].Fd, POLLIN, 0});
            which.push_back(i);
          }
      }
      // The wake pipe goes last; the accept loop below stops one entry short for that reason. The
      // 100 ms limit on the poll also lets Reap run when no client connects.
      fds.push_back({Wake[0], POLLIN, 0});
      ::poll(fds.data(), fds.size(), 100);
      if (fds.back().revents & POLLIN) {
        char buf[64];
        // Empties the pipe, so several wake-ups collapse into one turn and the next poll does not
        // return at once for old bytes.
        while (::read(Wake[0], buf, sizeof buf) > 0) {
        }
      }
      for (size_t i = 0; i + 1 < fds.size(); ++i) {
        if (!(fds[i].revents & POLLIN)) continue;
        for (;;) {
          int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
          if (fd < 0) break;
          PortKind kind = Listeners[which[i]].Kind;
          std::lock_guard lk(ConnMx);
          auto conn = std::make_shared<Connection>(NextConnId++, kind, fd,
                                                   kind == PortKind::Tls ? Tls : nullptr, *this);
          Conns.push_back(conn);
          // Recorded before Start, so the opening event comes ahead of the closing one that
          // OnClosing adds, however short the connection is.
          RecordConnection(kind, conn->Id, true);
          conn->Start();
        }
      }
      Reap();
    }
  }

  // Takes finished connections out of the list under ConnMx but drops the references after
  // releasing it, because a connection's threads may still need that mutex, for instance in Push.
  void Reap() {
    std::vector<std::shared_ptr<Connection>> finished;
    {
      std::lock_guard lk(ConnMx);
      for (auto it = Conns.begin(); it != Conns.end();) {
        if ((*it)->Finished()) {
          finished.push_back(*it);
          it = Conns.erase(it);
        } else {
          ++it;
        }
      }
    }
    finished.clear();  // joins their threads
    ConnCv.notify_all();
  }

  Options Opts;
  std::mutex StateMx;
  Installation Inst;
  SSL_CTX* Tls = nullptr;

  mutable std::mutex ConnMx;
  mutable std::condition_variable ConnCv;
  std::array<Listener, 5> Listeners;
  // The number of the last requested listener change and of the last one applied; they differ
  // while the acceptor has work to do.
  uint64_t ListenerGen = 0, ListenerApplied = 0;
  std::vector<std::shared_ptr<Connection>> Conns;
  uint64_t NextConnId = 1;
  bool ShutdownDone = false;

  std::thread Acceptor;
  // Read end, then write end of the pipe that interrupts the acceptor's poll.
  int Wake[2] = {-1, -1};
  std::atomic<bool> Running{false};
  std::atomic<bool> StoppingFlag{false};

  mutable std::mutex RecvMx;
  mutable std::condition_variable RecvCv;
  std::vector<ReceivedLine> Received;
  std::vector<ConnectionEvent> ConnEvents;

  std::mutex HookMx;
  std::vector<Hook> Hooks;
  int NextHook = 1;
};

Server::Server(Options options) : FImpl(std::make_unique<Impl>(std::move(options))) {}

Server::~Server() { Stop(); }

// Binds all ports on the calling thread, so clients can connect as soon as it returns. A second
// call on a running server does nothing, and failures are thrown as runtime_error.
void Server::Start() {
  Impl& d = *FImpl;
  if (d.Running) return;
  if (d.Opts.EnableTls) {
    std::string dir = CertDir();
    std::string cert = d.Opts.CertFile.empty() ? dir + "/server.pem" : d.Opts.CertFile;
    std::string key = d.Opts.KeyFile.empty() ? dir + "/server.key" : d.Opts.KeyFile;
    // Without a file of the test's own, the certificate is issued for this
    // server's address (or the names asked for), as a real server's is.
    std::string issued;
    if (d.Opts.CertFile.empty()) {
      issued = IssueServerCertificate(d.Opts.CertNames.empty() ? DefaultCertNames(d.Opts.Address) : d.Opts.CertNames);
      // From here on cert serves only as text for the error message; the certificate itself is in
      // issued.
      cert = "the certificate issued for " + d.Opts.Address;
    }
    d.Tls = SSL_CTX_new(TLS_server_method());
    if (!d.Tls) throw std::runtime_error("marlo-sim: cannot make a TLS context: " + SslErrors());
    SSL_CTX_set_min_proto_version(d.Tls, TLS1_2_VERSION);
    // Lets SSL_write report part of a buffer as written, and lets a retry pass the same data from
    // a different address, as happens when a send buffer is reallocated.
    SSL_CTX_set_mode(d.Tls, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    // The client's certificate is not asked for: the server must accept the
    // client whatever certificate it holds.
    SSL_CTX_set_verify(d.Tls, SSL_VERIFY_NONE, nullptr);
    auto useCertificate = [&] {
      if (issued.empty()) return SSL_CTX_use_certificate_chain_file(d.Tls, cert.c_str()) == 1;
      // The BIO reads straight from issued without copying it, so the string must stay alive until
      // BIO_free. The context keeps its own reference to the certificate, so x can be freed either
      // way, and both free calls accept null.
      BIO* bio = BIO_new_mem_buf(issued.data(), int(issued.size()));
      X509* x = bio ? PEM_read_bio_X509(bio, nullptr, nullptr, nullptr) : nullptr;
      const bool ok = x && SSL_CTX_use_certificate(d.Tls, x) == 1;
      X509_free(x);
      BIO_free(bio);
      return ok;
    };
    if (!useCertificate() ||
        SSL_CTX_use_PrivateKey_file(d.Tls, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(d.Tls) != 1) {
      std::string err = SslErrors();
      SSL_CTX_free(d.Tls);
      d.Tls = nullptr;
      throw std::runtime_error("marlo-sim: cannot load " + cert + " / " + key + ": " + err);
    }
  }
  {
    std::lock_guard lk(d.ConnMx);
    for (auto& l : d.Listeners) {
      if (l.Refused) continue;
      const uint16_t asked = l.Port;
      l.Fd = d.Bind(l);
      if (l.Fd >= 0 && asked == 0) {
        // A free port the system chose, kept for a later bind of this port.
        sockaddr_in sa{};
        socklen_t len = sizeof sa;
        // With port 0 asked for and, say, 40213 assigned, Port becomes 40213, which is also what
        // PortNumber then returns.
        if (::getsockname(l.Fd, reinterpret_cast<sockaddr*>(&sa), &len) == 0) l.Port = ntohs(sa.sin_port);
      }
      if (l.Fd < 0) {
        // Saved before the close calls below, which may change errno.
        int err = errno;
        // Starting is all or nothing: one port that cannot be bound closes those already opened
        // and frees the TLS context before the exception.
        for (auto& o : d.Listeners)
          if (o.Fd >= 0) {
            ::close(o.Fd);
            o.Fd = -1;
          }
        if (d.Tls) SSL_CTX_free(d.Tls);
        d.Tls = nullptr;
        throw std::runtime_error("marlo-sim: cannot listen on " + d.Opts.Address + ":" +
                                 std::to_string(l.Port) + ": " + std::strerror(err));
      }
    }
    // Refusals asked for before the start have just been honoured by the loop above, so the
    // acceptor begins with nothing outstanding.
    d.ListenerApplied = d.ListenerGen;
    d.ShutdownDone = false;
  }
  if (::pipe2(d.Wake, O_NONBLOCK | O_CLOEXEC) != 0) throw std::runtime_error("marlo-sim: pipe failed");
  // Both flags are set before the thread exists, since AcceptLoop tests StoppingFlag first thing.
  d.StoppingFlag = false;
  d.Running = true;
  d.Acceptor = std::thread([&d] { d.AcceptLoop(); });
}

// Does nothing unless running, so the destructor may call it after an explicit Stop. Recorded
// lines, hooks and the Installation are kept.
void Server::Stop() {
  Impl& d = *FImpl;
  if (!d.Running) return;
  d.StoppingFlag = true;
  d.WakeAcceptor();
  // Joined before the list is taken, so no connection can be added afterwards and be missed.
  if (d.Acceptor.joinable()) d.Acceptor.join();
  d.ConnCv.notify_all();  // nobody waits for the acceptor any more
  std::vector<std::shared_ptr<Connection>> conns;
  {
    std::lock_guard lk(d.ConnMx);
    for (auto& l : d.Listeners)
      if (l.Fd >= 0) {
        ::close(l.Fd);
        l.Fd = -1;
      }
    conns = std::move(d.Conns);
    d.Conns.clear();
  }
  // All are told to close before any is joined, so they wind down side by side. The joins happen
  // without ConnMx, which their threads may need.
  for (auto& c : conns) c->Close();
  for (auto& c : conns) c->Join();
  conns.clear();
  for (int& w : d.Wake)
    if (w >= 0) {
      ::close(w);
      w = -1;
    }
  if (d.Tls) SSL_CTX_free(d.Tls);
  d.Tls = nullptr;
  d.Running = false;
  d.StoppingFlag = false;
}

bool Server::IsRunning() const { return FImpl->Running; }
const Options& Server::GetOptions() const { return FImpl->Opts; }
void Server::SetProgressInterval(std::chrono::milliseconds interval) { FImpl->ProgressIntervalMs = interval.count(); }

uint16_t Server::PortNumber(PortKind kind) const {
  for (const auto& l : FImpl->Listeners)
    if (l.Kind == kind) return l.Port;
  return 0;
}

void Server::LoadFixture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("marlo-sim: cannot read fixture " + path);
  std::ostringstream ss;
  ss << in.rdbuf();
  LoadFixtureText(ss.str());
}

// Parses into a fresh Installation outside the lock, so if parsing throws, the current state stays
// untouched. On success the old state is replaced as a whole, not merged.
void Server::LoadFixtureText(const std::string& text) {
  Installation fresh;
  ParseFixture(text, fresh);
  std::lock_guard lk(FImpl->StateMx);
  FImpl->Inst = std::move(fresh);
}

std::mutex& Server::StateMutex() { return FImpl->StateMx; }
// Gives direct access without locking; the caller must hold StateMutex for as long as it uses the
// reference.
Installation& Server::StateRef() { return FImpl->Inst; }

std::vector<std::string> Server::ProjectNames() {
  return WithState([](Installation& i) {
    std::vector<std::string> r;
    for (auto& p : i.Projects) r.push_back(p->Name);
    return r;
  });
}

std::string Server::Oid(const std::string& path) {
  return WithState([&](Installation& i) {
    // A path that resolves to no record gives an empty string.
    Resolved r = i.Resolve(path, "");
    return r.Record ? r.Record->Oid : std::string();
  });
}

std::optional<std::string> Server::UnitParameter(const std::string& project, int net, int unit,
                                                 const std::string& name) {
  return WithState([&](Installation& i) -> std::optional<std::string> {
    Project* p = i.FindProject(project);
    // The presence checks come first because operator[] on a map would create a missing network or
    // unit, and a query must not change the state.
    if (!p || !p->Networks.count(net) || !p->Networks[net].Units.count(unit)) return std::nullopt;
    return p->Networks[net].Units[unit].Params.Get(name);
  });
}

std::optional<std::string> Server::DbUnitParameter(const std::string& project, int net, int unit,
                                                   const std::string& name) {
  return WithState([&](Installation& i) -> std::optional<std::string> {
    Project* p = i.FindProject(project);
    DbRecord* rec = p ? i.DbUnit(*p, net, unit) : nullptr;
    if (!rec) return std::nullopt;
    return rec->Params.Get(name);
  });
}

std::optional<std::string> Server::DbValue(const std::string& path, const std::string& name) {
  return WithState([&](Installation& i) -> std::optional<std::string> {
    Resolved r = i.Resolve(path, "");
    if (!r.Record) return std::nullopt;
    return r.Record->Values.Get(name);
  });
}

std::optional<int> Server::GroupLevel(const std::string& project, int net, int app, int group) {
  return WithState([&](Installation& i) -> std::optional<int> {
    Project* p = i.FindProject(project);
    if (!p) return std::nullopt;
    // Levels are keyed by text: net 254, app 56 and group 1 give "254/56/1". A missing entry
    // yields nullopt, which differs from a stored level of 0.
    auto it = p->Levels.find(std::to_string(net) + "/" + std::to_string(app) + "/" + std::to_string(group));
    if (it == p->Levels.end()) return std::nullopt;
    return it->second;
  });
}

std::vector<Lock> Server::Locks() {
  return WithState([](Installation& i) {
    std::vector<Lock> r;
    for (auto& [n, l] : i.Locks) r.push_back(l);
    return r;
  });
}

std::vector<Session> Server::Sessions() {
  return WithState([](Installation& i) {
    std::vector<Session> r;
    for (auto& [n, s] : i.Sessions) r.push_back(s);
    return r;
  });
}

std::optional<std::string> Server::FileData(const std::string& name) {
  return WithState([&](Installation& i) -> std::optional<std::string> {
    auto it = i.Files.find(Installation::FileKey(name));
    if (it == i.Files.end()) return std::nullopt;
    return it->second.Data;
  });
}

void Server::PutFile(const std::string& name, const std::string& data) {
  // Replaces an existing file with the same key. The entry keeps the name as given, while lookups
  // go through FileKey.
  WithState([&](Installation& i) { i.Files[Installation::FileKey(name)] = {name, data}; });
}

std::vector<std::string> Server::Labels() {
  return WithState([](Installation& i) { return i.Labels; });
}

std::vector<ReceivedLine> Server::ReceivedLines() const {
  std::lock_guard lk(FImpl->RecvMx);
  return FImpl->Received;
}

// Returns the command text without its prefix and id, in order of arrival. STOP lines do not have
// that form and are left out.
std::vector<std::string> Server::ReceivedCommands() const {
  std::vector<std::string> r;
  std::lock_guard lk(FImpl->RecvMx);
  for (const auto& l : FImpl->Received) {
    std::string id, text;
    if (IsCommandPort(l.Port) && ParseCommandLine(l.Text, id, text)) r.push_back(text);
  }
  return r;
}

// Indexes start again from 0 after this, so a since value taken earlier no longer fits the list.
void Server::ClearReceivedLines() {
  std::lock_guard lk(FImpl->RecvMx);
  FImpl->Received.clear();
  FImpl->ConnEvents.clear();
}

std::vector<ConnectionEvent> Server::ConnectionEvents() const {
  std::lock_guard lk(FImpl->RecvMx);
  return FImpl->ConnEvents;
}

std::optional<ReceivedLine> Server::WaitForLine(const std::string& regex, std::chrono::milliseconds timeout,
                                                size_t since) const {
  // Compiled once, before waiting; an invalid pattern throws regex_error at once. The match may
  // lie anywhere in the line.
  std::regex re(regex);
  return WaitForLine([&](const ReceivedLine& l) { return std::regex_search(l.Text, re); }, timeout, since);
}

// The predicate runs with RecvMx held, so it must not call methods that lock it, such as
// ReceivedLines. A since equal to the current number of lines considers only those still to come.
std::optional<ReceivedLine> Server::WaitForLine(const std::function<bool(const ReceivedLine&)>& pred,
                                                std::chrono::milliseconds timeout, size_t since) const {
  Impl& d = *FImpl;
  std::unique_lock lk(d.RecvMx);
  std::optional<ReceivedLine> found;
  // Kept outside the lambda so that each wake-up goes on where the last one stopped, and no line
  // is tested twice.
  size_t next = since;
  d.RecvCv.wait_for(lk, timeout, [&] {
    for (; next < d.Received.size(); ++next)
      if (pred(d.Received[next])) {
        found = d.Received[next];
        return true;
      }
    return false;
  });
  return found;
}

namespace {
// Appends under the lock, which keeps the registration order Execute searches in. Ids count up
// from 1 and are not reused, so an old id cannot remove a newer hook.
int AddHook(Server::Impl& d, Hook h) {
  std::lock_guard lk(d.HookMx);
  h.Id = d.NextHook++;
  d.Hooks.push_back(std::move(h));
  return d.Hooks.back().Id;
}
}  // namespace

// The lines are sent in place of the real reply, with "{id}" replaced by the command's id. A times
// of 0 or less keeps the hook until it is removed.
int Server::OverrideReply(const std::string& pattern, std::vector<std::string> lines, int times) {
  Hook h;
  h.HookKind = Hook::Kind::Override;
  h.Pattern = std::regex(pattern);
  h.Lines = std::move(lines);
  h.Remaining = times;
  return AddHook(*FImpl, std::move(h));
}

// The command is carried out after the delay, not before, so its effect on the state is late as
// well.
int Server::DelayReply(const std::string& pattern, std::chrono::milliseconds delay, int times) {
  Hook h;
  h.HookKind = Hook::Kind::Delay;
  h.Pattern = std::regex(pattern);
  h.Delay = delay;
  h.Remaining = times;
  return AddHook(*FImpl, std::move(h));
}

// The command is recorded as received, but neither its handler nor an override runs for it.
int Server::DropReply(const std::string& pattern, int times) {
  Hook h;
  h.HookKind = Hook::Kind::Drop;
  h.Pattern = std::regex(pattern);
  h.Remaining = times;
  return AddHook(*FImpl, std::move(h));
}

// An id that is unknown or already used up is ignored. A command that has copied the hook
// beforehand still follows it.
void Server::RemoveHook(int id) {
  std::lock_guard lk(FImpl->HookMx);
  auto& hs = FImpl->Hooks;
  hs.erase(std::remove_if(hs.begin(), hs.end(), [&](const Hook& h) { return h.Id == id; }), hs.end());
}

void Server::ClearHooks() {
  std::lock_guard lk(FImpl->HookMx);
  FImpl->Hooks.clear();
}

void Server::SetVersion(const std::string& version, const std::string& build) {
  WithState([&](Installation& i) {
    i.Version = version;
    i.Build = build;
  });
}

size_t Server::Push(PortKind kind, const std::string& line) { return FImpl->Push(kind, line); }

size_t Server::ConnectionCount(PortKind kind) const {
  std::lock_guard lk(FImpl->ConnMx);
  size_t n = 0;
  for (const auto& c : FImpl->Conns)
    if (c->Kind == kind && c->Established() && !c->Finished()) ++n;
  return n;
}

bool Server::WaitForConnections(PortKind kind, size_t count, std::chrono::milliseconds timeout) const {
  // Polls every 2 ms, since ConnCv is not signalled when a connection becomes established. The
  // count is checked before the deadline, so a zero timeout still gets one look.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (ConnectionCount(kind) >= count) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

namespace {
// Ends every socket of that port, closed or reset, and waits until they are gone.
void EndConnections(Server::Impl& d, PortKind kind, bool reset) {
  // The shared pointers keep the connections alive while they are ended without ConnMx, which
  // their threads may need before they can be joined. The entries stay in Conns until Reap removes
  // them.
  std::vector<std::shared_ptr<Connection>> ending;
  {
    std::lock_guard lk(d.ConnMx);
    for (auto& c : d.Conns)
      if (c->Kind == kind) ending.push_back(c);
  }
  for (auto& c : ending) {
    if (reset)
      c->Reset();
    else
      c->Close();
  }
  for (auto& c : ending) c->Join();
}
}  // namespace

void Server::CloseConnections(PortKind kind) { EndConnections(*FImpl, kind, false); }

void Server::ResetConnections(PortKind kind) { EndConnections(*FImpl, kind, true); }

// Opens or closes only the listening socket; connections already accepted carry on. On a running
// server it waits up to five seconds for the acceptor to apply the change.
void Server::RefuseConnections(PortKind kind, bool refuse) {
  Impl& d = *FImpl;
  std::unique_lock lk(d.ConnMx);
  for (auto& l : d.Listeners)
    if (l.Kind == kind) l.Refused = refuse;
  // Without an acceptor there is nobody to wait for; the flag alone is enough, as Start skips
  // refused listeners.
  if (!d.Running) return;
  uint64_t gen = ++d.ListenerGen;
  lk.unlock();
  d.WakeAcceptor();
  lk.lock();
  d.ConnCv.wait_for(lk, std::chrono::seconds(5), [&] { return d.ListenerApplied >= gen || !d.Running; });
}

bool Server::ShutdownConfirmed() const {
  std::lock_guard lk(FImpl->ConnMx);
  return FImpl->ShutdownDone;
}

// Returns false on timeout. The flag is raised after the wait for the listeners and stays set
// until the next Start, so a call made after the shutdown returns true at once.
bool Server::WaitForShutdown(std::chrono::milliseconds timeout) const {
  std::unique_lock lk(FImpl->ConnMx);
  return FImpl->ConnCv.wait_for(lk, timeout, [&] { return FImpl->ShutdownDone; });
}

}  // namespace marlosim
