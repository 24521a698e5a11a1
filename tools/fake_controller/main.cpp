// Fake relay controller for the tests: listens on 127.0.0.1 only, records every byte each device
// connection brings and plays a scripted behaviour per connection. Its command line, control
// protocol and behaviours are described once, in README.md beside this file.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "behaviour.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class State { kOpen, kClosed, kReset };

// Only EndConnection changes a connection's state, and only while it is still kOpen, so the first
// way a connection ends is the one that is recorded and reported.
const char* Name(State s) { return s == State::kOpen ? "open" : s == State::kClosed ? "closed" : "reset"; }

// Shared by its serving thread and the control threads through shared_ptr; received, state,
// forgotten, fired, chunks, commands and paused are read and written under mu.
struct Conn {
  int id = 0;
  int fd = -1;  // -1 once closed; closed only by the connection's own thread
  std::string received;
  State state = State::kOpen;
  // Set by clear; wakes any sleep, pause or SendReading wait so the serving thread stops, then the
  // connection no longer appears in conns.
  bool forgotten = false;
  Behaviour rules;
  // One flag per rule, sized at accept; accept, bytes, chunk and cmd rules fire once and set it,
  // each rules ignore it.
  std::vector<bool> fired;
  // Counts every recv that returned data, including those read by ReadMeanwhile during an action,
  // so a "chunk N" rule fires on the Nth one.
  long chunks = 0;
  long commands = 0;
  CommandScanner scanner;
  bool paused = false;  // stopped by noread until a resume
  // The connection's own thread only: what arrived while a flood or trickle ran.
  std::vector<const Rule*> deferred;
  // Set by ReadMeanwhile when the peer closed or reset during an action; RunRules ends the
  // connection only after the running rules finish, and SendReading stops polling for input once
  // it is set.
  std::optional<State> peerEnd;
};

// Guards conns, queued, fallback and the shared Conn fields; changed is notified after every
// change that a waiter's predicate looks at.
std::mutex mu;
std::condition_variable changed;
std::vector<std::shared_ptr<Conn>> conns;
// One behaviour per future device connection, taken in accept order; fallback serves connections
// once the queue is empty.
std::deque<Behaviour> queued;
Behaviour fallback;
int refusedPort = 0;
int stalledPort = 0;
int smallPort = 0;

// Held from a device connection's accept to its numbering, and by clear. A connection the kernel
// completed before a clear was asked for is one the clear forgets, even when this process had not
// accepted it yet (a test's set-up clears just after the last test's client connected and closed).
std::mutex accepting;
// Non-blocking so clear can drain them until accept fails, and so AcceptDevices does not block
// when clear took the connection its poll saw.
std::vector<int> deviceListeners;  // non-blocking

std::mutex logMu;
FILE* logFile = stdout;

// Wall-clock stamp as HH:MM:SS.mmm; id 0 marks lines about the process rather than a connection.
// The lock covers only the write, and the flush makes each line visible at once.
void Log(int id, const std::string& text) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
  std::lock_guard<std::mutex> lock(logMu);
  if (id > 0)
    std::fprintf(logFile, "%s.%03ld #%d %s\n", stamp, ts.tv_nsec / 1000000, id, text.c_str());
  else
    std::fprintf(logFile, "%s.%03ld %s\n", stamp, ts.tv_nsec / 1000000, text.c_str());
  std::fflush(logFile);
}

// For "AB": "2 bytes: 41 42  |AB|"; bytes outside printable ASCII show as '.' between the bars.
// hex holds two digits, a space and the terminator.
std::string Dump(std::string_view bytes) {
  std::string out = std::to_string(bytes.size()) + " bytes: ";
  char hex[4];
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x ", c);
    out += hex;
  }
  out += " |";
  for (unsigned char c : bytes) out += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '.';
  return out + "|";
}

// small: the smallest receive buffer and segment size the system allows, set before listen so
// that every accepted connection advertises them from its first segment on.
int Listener(int port, int backlog, bool small = false) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  // Lets a fixed port be bound again while connections of an earlier run still linger in
  // TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (small) {
    int least = 1, segment = 88;  // the kernel raises a buffer size to its minimum; 88 is Linux's least MSS
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &least, sizeof least);
    setsockopt(fd, IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  // A negative backlog leaves the socket bound but not listening, so connections to its port are
  // refused; port 0 lets the kernel choose, read back by PortOf.
  if (backlog >= 0 && listen(fd, backlog) != 0) return -1;
  return fd;
}

int PortOf(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

// Blocking loop over partial sends, retrying EINTR; false on an error or a zero-byte send.
// MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What the reader does after a rule's actions.
enum class Next { kRead, kStopReading, kEnded };

// Declared ahead because ReadMeanwhile records bytes through it.
std::vector<const Rule*> Triggered(Conn& c, const std::string* bytes);

// One receive while an action keeps the reader busy: the bytes are recorded at once, the rules
// they trigger wait until the running rules are done; the peer's end is kept for then as well.
void ReadMeanwhile(Conn& c) {
  char buffer[4096];
  // MSG_DONTWAIT so a wakeup without data cannot stall the running action.
  ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n > 0) {
    std::string bytes(buffer, static_cast<size_t>(n));
    Log(c.id, "received " + Dump(bytes));
    std::vector<const Rule*> due = Triggered(c, &bytes);
    c.deferred.insert(c.deferred.end(), due.begin(), due.end());
    return;
  }
  // Zero means the peer closed, an error means it reset; the connection is left open here so the
  // current actions can finish.
  Log(c.id, n < 0 ? std::string("peer reset: ") + std::strerror(errno) : "peer closed");
  c.peerEnd = n < 0 ? State::kReset : State::kClosed;
}

// Sends all of bytes, then waits until `until`, reading whatever the peer sends meanwhile.
// False when the send failed or the connection was forgotten.
bool SendReading(Conn& c, std::string_view bytes, Clock::time_point until) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu);
      // Checked each round so a clear stops a long flood or trickle.
      if (c.forgotten) return false;
    }
    auto now = Clock::now();
    // Flood passes now as until, so it returns as soon as the last byte is out.
    if (bytes.empty() && now >= until) return true;
    // POLLIN is dropped once the peer ended, since its socket would stay readable and make poll
    // spin.
    short events = static_cast<short>((bytes.empty() ? 0 : POLLOUT) | (c.peerEnd ? 0 : POLLIN));
    // Nothing left to poll: only the deadline or a clear can end the wait.
    if (!events) {
      std::unique_lock<std::mutex> lock(mu);
      changed.wait_until(lock, until, [&] { return c.forgotten; });
      continue;
    }
    // While bytes remain, poll waits without limit; otherwise it gets the time left plus 1 ms,
    // because the cast truncates: 2.4 ms left gives 2 + 1 = 3, so poll does not wake just short of
    // the deadline.
    long long left =
        bytes.empty() ? std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1 : -1;
    pollfd p{c.fd, events, 0};
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    // Hang-up and error also go to ReadMeanwhile, whose recv then reports the end.
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!c.peerEnd) ReadMeanwhile(c);
    }
    if (!bytes.empty() && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
      // A partial send keeps the rest for the next round; EAGAIN just waits for the next POLLOUT.
      ssize_t n = send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0)
        bytes.remove_prefix(static_cast<size_t>(n));
      else if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    }
  }
}

// fd is swapped to -1 under mu, so only one caller closes it and clear does not shut down a closed
// descriptor. With hardReset, a zero linger makes close send a reset instead of a normal close.
void EndConnection(Conn& c, State state, bool hardReset) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(mu);
    fd = c.fd;
    c.fd = -1;
    if (c.state == State::kOpen) c.state = state;
  }
  changed.notify_all();
  if (fd < 0) return;
  if (hardReset) {
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  close(fd);
}

// Actions run in order; reset ends the connection and skips the rest, while noread lets the
// remaining actions run and only reports kStopReading afterwards.
Next Run(Conn& c, const std::vector<Action>& actions) {
  Next next = Next::kRead;
  for (const Action& a : actions) {
    switch (a.kind) {
      // A plain blocking send: unlike flood and trickle it reads nothing meanwhile.
      case Action::kSend: Log(c.id, (SendAll(c.fd, a.bytes) ? "sent " : "send failed, ") + Dump(a.bytes)); break;
      case Action::kFlood: {
        std::string bytes(static_cast<size_t>(a.number), '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = FloodByte(i);
        bool sent = SendReading(c, bytes, Clock::now());
        Log(c.id, (sent ? "flooded " : "flood failed, ") + std::to_string(a.number) + " bytes");
        break;
      }
      case Action::kTrickle: {
        long i = 0;
        for (; i < a.number; ++i) {
          // The deadline is taken before the send, so sending counts toward the interval; the last
          // byte waits 0. Three bytes at 100 ms take about 200 ms.
          auto next = Clock::now() + std::chrono::milliseconds(i + 1 < a.number ? a.interval : 0);
          std::string byte(1, FloodByte(static_cast<size_t>(i)));
          if (!SendReading(c, byte, next)) break;
          Log(c.id, "trickled " + Dump(byte));
        }
        if (i < a.number) Log(c.id, "trickle failed after " + std::to_string(i) + " bytes");
        break;
      }
      // Waits on changed rather than sleeping so that a clear cuts it short.
      case Action::kSleep: {
        std::unique_lock<std::mutex> lock(mu);
        changed.wait_for(lock, std::chrono::milliseconds(a.number), [&] { return c.forgotten; });
        break;
      }
      case Action::kClose:
        // Half close: the peer sees the end of the stream, while this side keeps reading and the
        // descriptor stays open.
        shutdown(c.fd, SHUT_WR);
        Log(c.id, "closes its side");
        break;
      case Action::kReset:
        Log(c.id, "resets");
        EndConnection(c, State::kReset, true);
        return Next::kEnded;
      case Action::kNoread:
        Log(c.id, "stops reading");
        next = Next::kStopReading;
        break;
    }
  }
  return next;
}

// Records one received chunk (or the accept, when bytes is null): the rules it triggers, in order.
std::vector<const Rule*> Triggered(Conn& c, const std::string* bytes) {
  std::vector<const Rule*> due;
  {
    std::lock_guard<std::mutex> lock(mu);
    auto once = [&](size_t i) {
      if (!c.fired[i]) {
        c.fired[i] = true;
        due.push_back(&c.rules[i]);
      }
    };
    if (!bytes) {
      for (size_t i = 0; i < c.rules.size(); ++i)
        if (c.rules[i].trigger == Rule::kAccept) once(i);
    } else {
      size_t before = c.received.size();
      c.received += *bytes;
      ++c.chunks;
      for (char letter : c.scanner.Feed(*bytes)) {
        ++c.commands;
        for (size_t i = 0; i < c.rules.size(); ++i) {
          const Rule& r = c.rules[i];
          if (r.trigger == Rule::kCmd && r.number == c.commands) once(i);
          // Not guarded by once: an each rule fires for every command with its letter, more than
          // once if one chunk completes several.
          if (r.trigger == Rule::kEach && r.letter == letter) due.push_back(&r);
        }
      }
      for (size_t i = 0; i < c.rules.size(); ++i) {
        const Rule& r = c.rules[i];
        if (r.trigger == Rule::kBytes && static_cast<size_t>(r.number) > before &&
            static_cast<size_t>(r.number) <= c.received.size())
          once(i);
      }
      for (size_t i = 0; i < c.rules.size(); ++i)
        if (c.rules[i].trigger == Rule::kChunk && c.rules[i].number == c.chunks) once(i);
    }
  }
  // Wakes "wait" requests that watch the received size.
  changed.notify_all();
  return due;
}

// Runs the rules, then those that what arrived meanwhile triggered; ends the connection when the
// peer ended it meanwhile.
Next RunRules(Conn& c, std::vector<const Rule*> due) {
  Next next = Next::kRead;
  while (!due.empty()) {
    for (const Rule* r : due) {
      Next n = Run(c, r->actions);
      if (n == Next::kEnded) return n;
      if (n == Next::kStopReading) next = n;
    }
    due = std::exchange(c.deferred, {});
  }
  // The peer's end is applied only after every due rule ran, so actions still run against a peer
  // that already closed.
  if (c.peerEnd) {
    EndConnection(c, *c.peerEnd, false);
    return Next::kEnded;
  }
  return next;
}

void ServeDevice(std::shared_ptr<Conn> conn) {
  Conn& c = *conn;
  // Accept rules run before the first read.
  Next next = RunRules(c, Triggered(c, nullptr));
  char buffer[4096];
  for (;;) {
    while (next == Next::kRead) {
      ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        std::string bytes(buffer, static_cast<size_t>(n));
        Log(c.id, "received " + Dump(bytes));
        next = RunRules(c, Triggered(c, &bytes));
        continue;
      }
      bool reset = n < 0;
      Log(c.id, reset ? std::string("peer reset: ") + std::strerror(errno) : "peer closed");
      EndConnection(c, reset ? State::kReset : State::kClosed, false);
      return;
    }
    // After noread the bytes the peer sends stay unread in the kernel buffer until a resume.
    if (next == Next::kEnded) return;
    bool forgotten;
    {
      std::unique_lock<std::mutex> lock(mu);
      c.paused = true;
      // Wakes a resume request that waits for the connection to reach its pause.
      changed.notify_all();
      changed.wait(lock, [&] { return c.forgotten || !c.paused; });
      forgotten = c.forgotten;
    }
    // A clear during the pause ends the connection without changing its recorded state.
    if (forgotten) break;
    Log(c.id, "reads again");
    next = Next::kRead;
  }
  EndConnection(c, State::kOpen, false);
}

void AcceptDevices(int fd) {
  for (;;) {
    pollfd ready{fd, POLLIN, 0};
    // The lock is taken only after poll, so a clear may take the waiting connection first; accept
    // then fails with EAGAIN.
    poll(&ready, 1, -1);
    std::lock_guard<std::mutex> numbering(accepting);
    sockaddr_in peer{};
    socklen_t n = sizeof peer;
    int s = accept(fd, reinterpret_cast<sockaddr*>(&peer), &n);
    if (s < 0) {
      // Taken by a clear in between (EAGAIN), or a real failure: then do not spin.
      if (errno != EAGAIN && errno != EWOULDBLOCK) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    auto c = std::make_shared<Conn>();
    c->fd = s;
    {
      std::lock_guard<std::mutex> lock(mu);
      // Numbers follow the position in conns, which Find relies on; after a clear they start at 1
      // again.
      c->id = static_cast<int>(conns.size()) + 1;
      if (!queued.empty()) {
        c->rules = std::move(queued.front());
        queued.pop_front();
      } else {
        c->rules = fallback;
      }
      // fired must match rules in size, since Triggered indexes both together.
      c->fired.assign(c->rules.size(), false);
      conns.push_back(c);
    }
    changed.notify_all();
    Log(c->id, "accepted from port " + std::to_string(ntohs(peer.sin_port)));
    // The detached thread holds its own shared_ptr, so the Conn outlives its removal from conns by
    // a clear.
    std::thread(ServeDevice, c).detach();
  }
}

// Under the lock: connection n (from 1) of the current list, or null.
Conn* Find(long n) { return n >= 1 && n <= static_cast<long>(conns.size()) ? conns[n - 1].get() : nullptr; }

// Reply form "ok <state> <hex of all bytes received>".
std::string Describe(const Conn& c) { return std::string("ok ") + Name(c.state) + " " + ToHex(c.received); }

std::string Answer(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  std::string rest;
  std::getline(in, rest);
  // Only the one separating space is removed, so the rest of a script keeps its own spacing.
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);

  if (word == "script" || word == "default") {
    std::string error;
    // Parsed before taking mu; a rejected script changes nothing.
    auto b = ParseBehaviour(rest, error);
    if (!b) return "err " + error;
    std::lock_guard<std::mutex> lock(mu);
    if (word == "script")
      queued.push_back(std::move(*b));
    else
      fallback = std::move(*b);
    return "ok";
  }
  if (word == "conns") {
    std::lock_guard<std::mutex> lock(mu);
    return "ok " + std::to_string(conns.size());
  }
  if (word == "clear") {
    {
      // Taken before mu, the same order as AcceptDevices, so the two cannot deadlock.
      std::lock_guard<std::mutex> numbering(accepting);
      for (int fd : deviceListeners) {
        for (int s; (s = accept(fd, nullptr, nullptr)) >= 0;) {
          Log(0, "clear: ended a connection made before it and not accepted yet");
          close(s);
        }
      }
      std::lock_guard<std::mutex> lock(mu);
      for (auto& c : conns) {
        c->forgotten = true;
        // Shutdown wakes the connection's thread from recv or poll; its own thread still does the
        // close.
        if (c->fd >= 0) shutdown(c->fd, SHUT_RDWR);
      }
      conns.clear();
      queued.clear();
      fallback.clear();
    }
    changed.notify_all();
    return "ok";
  }
  if (word == "refusedport") return "ok " + std::to_string(refusedPort);
  // A port of 0 means that listener could not be made.
  if (word == "smallport") return smallPort ? "ok " + std::to_string(smallPort) : "err no small port";
  if (word == "stalledport") return stalledPort ? "ok " + std::to_string(stalledPort) : "err no stalled port";

  std::istringstream args(rest);
  long n = 0, bytes = 0, ms = 0;
  if (word == "resume" && args >> n) {
    {
      // A connection just accepted may not have come to its noread yet.
      std::unique_lock<std::mutex> lock(mu);
      // Also gives up at once when the connection does not exist or was cleared.
      changed.wait_for(lock, std::chrono::seconds(5), [&] {
        Conn* c = Find(n);
        return !c || c->paused || c->forgotten;
      });
      Conn* c = Find(n);
      if (!c) return "err no connection " + std::to_string(n);
      if (!c->paused) return "err connection " + std::to_string(n) + " is not stopped by noread";
      c->paused = false;
    }
    changed.notify_all();
    return "ok";
  }
  if (word == "received" && args >> n) {
    std::lock_guard<std::mutex> lock(mu);
    Conn* c = Find(n);
    return c ? Describe(*c) : "err no connection " + std::to_string(n);
  }
  // Waits up to ms for connection n to exist and to have at least bytes received, or to be ended;
  // on timeout it still answers with what it has, and only a missing connection is an error.
  if ((word == "wait" && args >> n >> bytes >> ms) || (word == "waitclosed" && args >> n >> ms)) {
    bool closing = word == "waitclosed";
    std::unique_lock<std::mutex> lock(mu);
    changed.wait_until(lock, Clock::now() + std::chrono::milliseconds(ms), [&] {
      Conn* c = Find(n);
      return c && (closing ? c->state != State::kOpen : static_cast<long>(c->received.size()) >= bytes);
    });
    Conn* c = Find(n);
    if (!c) return "err no connection " + std::to_string(n);
    return closing ? std::string("ok ") + Name(c->state) : Describe(*c);
  }
  return "err unknown request: " + line;
}

// Requests are newline-terminated lines, one reply line each; a trailing '\r' is dropped and bytes
// after the newline stay in pending for the next request. The connection ends on end of stream or
// a failed reply.
void ServeControl(int fd) {
  std::string pending;
  char buffer[1024];
  for (;;) {
    size_t end;
    while ((end = pending.find('\n')) == std::string::npos) {
      ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(fd);
        return;
      }
      pending.append(buffer, static_cast<size_t>(n));
    }
    std::string line = pending.substr(0, end);
    pending.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string reply = Answer(line);
    Log(0, "control: " + line + " -> " + reply);
    if (!SendAll(fd, reply + "\n")) {
      close(fd);
      return;
    }
  }
}

void AcceptControl(int fd) {
  for (;;) {
    int s = accept(fd, nullptr, nullptr);
    if (s >= 0)
      std::thread(ServeControl, s).detach();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A listener that never accepts, its backlog filled by one connection of our own: further
// connection requests to it are dropped unanswered.
int MakeStalledPort() {
  // Backlog 0; the filler's connection completes into the backlog and is never accepted. Both
  // sockets stay open for the life of the process.
  int fd = Listener(0, 0);
  if (fd < 0) return 0;
  int filler = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(PortOf(fd)));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
  // 0 on any failure, which stalledport then reports as an error.
  return PortOf(fd);
}

int Usage() {
  std::fprintf(stderr, "usage: fake_controller --port P --control C [--log FILE] [--ready FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // A write to a closed peer then fails with an error instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  long port = -1, control = -1;
  std::string logPath, readyPath;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Every option takes a value.
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    char* end = nullptr;
    if (arg == "--port")
      port = std::strtol(value.c_str(), &end, 10);
    else if (arg == "--control")
      control = std::strtol(value.c_str(), &end, 10);
    else if (arg == "--log")
      logPath = value;
    else if (arg == "--ready")
      readyPath = value;
    else
      return Usage();
    // end is set only by the two numeric options: trailing text or an empty value is rejected.
    if (end && (*end || value.empty())) return Usage();
  }
  // Port 0 is allowed and lets the kernel choose; the ready file reports the ports actually bound.
  if (port < 0 || port > 65535 || control < 0 || control > 65535) return Usage();
  if (!logPath.empty() && !(logFile = std::fopen(logPath.c_str(), "a"))) {
    std::perror(logPath.c_str());
    return 1;
  }

  int deviceFd = Listener(static_cast<int>(port), 16);
  int controlFd = Listener(static_cast<int>(control), 16);
  int refusedFd = Listener(0, -1);
  int smallFd = Listener(0, 16, true);
  if (deviceFd < 0 || controlFd < 0 || refusedFd < 0 || smallFd < 0) {
    std::perror("fake_controller: cannot listen on 127.0.0.1");
    return 1;
  }
  for (int fd : {deviceFd, smallFd}) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    deviceListeners.push_back(fd);
  }
  refusedPort = PortOf(refusedFd);
  stalledPort = MakeStalledPort();
  smallPort = PortOf(smallFd);
  int devicePort = PortOf(deviceFd), controlPort = PortOf(controlFd);
  Log(0, "device port " + std::to_string(devicePort) + ", control port " + std::to_string(controlPort) +
             ", refused port " + std::to_string(refusedPort) + ", stalled port " + std::to_string(stalledPort) +
             ", small port " + std::to_string(smallPort));

  if (!readyPath.empty()) {
    // Written under another name and renamed, so a reader waiting for the ready file never sees it
    // half written.
    std::string temporary = readyPath + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) {
      std::perror(temporary.c_str());
      return 1;
    }
    std::fprintf(f, "device %d\ncontrol %d\n", devicePort, controlPort);
    std::fclose(f);
    if (std::rename(temporary.c_str(), readyPath.c_str()) != 0) {
      std::perror(readyPath.c_str());
      return 1;
    }
  }

  std::thread(AcceptControl, controlFd).detach();
  // The small listener gets its own accept thread; the main thread serves the device port and
  // never returns.
  std::thread(AcceptDevices, smallFd).detach();
  AcceptDevices(deviceFd);
}
