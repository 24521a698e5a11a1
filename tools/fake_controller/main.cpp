// Fake relay controller for the tests: listens on 127.0.0.1 only, records every byte each device
// connection brings and plays a scripted behaviour per connection.
//
//   fake_controller --port P --control C [--log FILE] [--ready FILE]
//
// P is the device port the console connects to, C the control port the tests script it on;
// 0 picks a free port. Once both listen, FILE of --ready is written (atomically) as
// "device <port>\ncontrol <port>\n". The log (stdout without --log) has one timestamped line per
// event: connection number, accept, bytes received (hex and printable), bytes sent, closes, resets.
//
// Control protocol: one request line, one reply line ("ok ..." or "err <reason>"), as many
// requests per control connection as wanted.
//   script B           queue behaviour B for the next device connection accepted (first in, first out)
//   default B          behaviour for connections when the queue is empty (at start and after clear: silent)
//   conns              ok N: device connections accepted so far
//   received N         ok STATE HEX: connection N (from 1), all bytes it received so far ("-" for none)
//   wait N BYTES MS    as received, once connection N exists and has received BYTES bytes, or MS passed
//   waitclosed N MS    ok STATE, once connection N is no longer open, or MS passed
//   clear              ends and forgets every device connection, empties the queue, default silent
//   refusedport        ok P: a port of 127.0.0.1 that refuses connections (bound, not listening)
//   stalledport        ok P: a port whose listener never accepts and has its backlog full, so a
//                      connect to it is never answered
//   smallport          ok P: a second device port, whose connections advertise the smallest receive
//                      window and segment size the system allows (as a small embedded controller)
//   resume N           ok: connection N, stopped by noread (waited for up to 5 s), reads again
// STATE is open, closed (the peer closed: end of stream) or reset (a reset, from the peer or by
// the reset action). After noread the connection is no longer watched and stays open until resumed.
//
// Behaviour: rules separated by ';', each "TRIGGER: ACTION[, ACTION...]"; "silent" or nothing = no rule.
//   triggers: accept | bytes K (received total reaches K) | chunk K (after the K-th received chunk)
//             | cmd K (after the K-th complete command) | each S (after every command with letter S)
//   actions:  send HEX | sleep MS | close (sends end of stream; what the peer still sends is read
//             and recorded until it closes too) | reset (SO_LINGER 0, close) | noread (stop reading
//             until a resume) | flood N (N bytes 'a'..'z' repeating) | trickle N MS (the same
//             bytes, one at a time, MS apart)
// While a flood or a trickle runs, what the peer sends is still read and recorded; the rules it
// triggers run once the running rules are done.
// A command is "@1r", digits or minus signs, one letter, found in the stream however TCP splits it.
// Within one received chunk: command rules fire first (per command, rules in written order), then
// bytes rules, then chunk rules. Actions run on the connection's own thread, in order.
// "accept: reset" may reach the client before its connect has seen its own end, and so fail it.
//   e.g. "each S: send 4142"   "accept: close"   "cmd 3: reset"   "each S: send 41, sleep 300, send 42"
//        "cmd 3: flood 1048576"   "each S: trickle 4 1000"
#include <arpa/inet.h>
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

using clock_type = std::chrono::steady_clock;

enum class State { open, closed, reset };

const char* name(State s) { return s == State::open ? "open" : s == State::closed ? "closed" : "reset"; }

struct Conn {
  int id = 0;
  int fd = -1;  // -1 once closed; closed only by the connection's own thread
  std::string received;
  State state = State::open;
  bool forgotten = false;
  Behaviour rules;
  std::vector<bool> fired;
  long chunks = 0;
  long commands = 0;
  CommandScanner scanner;
  bool paused = false;  // stopped by noread until a resume
  // The connection's own thread only: what arrived while a flood or trickle ran.
  std::vector<const Rule*> deferred;
  std::optional<State> peer_end;
};

std::mutex mu;
std::condition_variable changed;
std::vector<std::shared_ptr<Conn>> conns;
std::deque<Behaviour> queued;
Behaviour fallback;
int refused_port = 0;
int stalled_port = 0;
int small_port = 0;

std::mutex log_mu;
FILE* log_file = stdout;

void log(int id, const std::string& text) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local;
  localtime_r(&ts.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
  std::lock_guard<std::mutex> lock(log_mu);
  if (id > 0)
    std::fprintf(log_file, "%s.%03ld #%d %s\n", stamp, ts.tv_nsec / 1000000, id, text.c_str());
  else
    std::fprintf(log_file, "%s.%03ld %s\n", stamp, ts.tv_nsec / 1000000, text.c_str());
  std::fflush(log_file);
}

std::string dump(std::string_view bytes) {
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
int listener(int port, int backlog, bool small = false) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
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
  if (backlog >= 0 && listen(fd, backlog) != 0) return -1;
  return fd;
}

int port_of(int fd) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
  return ntohs(a.sin_port);
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// What the reader does after a rule's actions.
enum class Next { read, stop_reading, ended };

std::vector<const Rule*> triggered(Conn& c, const std::string* bytes);

// One receive while an action keeps the reader busy: the bytes are recorded at once, the rules
// they trigger wait until the running rules are done; the peer's end is kept for then as well.
void read_meanwhile(Conn& c) {
  char buffer[4096];
  ssize_t n = recv(c.fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return;
  if (n > 0) {
    std::string bytes(buffer, static_cast<size_t>(n));
    log(c.id, "received " + dump(bytes));
    std::vector<const Rule*> due = triggered(c, &bytes);
    c.deferred.insert(c.deferred.end(), due.begin(), due.end());
    return;
  }
  log(c.id, n < 0 ? std::string("peer reset: ") + std::strerror(errno) : "peer closed");
  c.peer_end = n < 0 ? State::reset : State::closed;
}

// Sends all of bytes, then waits until `until`, reading whatever the peer sends meanwhile.
// False when the send failed or the connection was forgotten.
bool send_reading(Conn& c, std::string_view bytes, clock_type::time_point until) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu);
      if (c.forgotten) return false;
    }
    auto now = clock_type::now();
    if (bytes.empty() && now >= until) return true;
    short events = static_cast<short>((bytes.empty() ? 0 : POLLOUT) | (c.peer_end ? 0 : POLLIN));
    if (!events) {
      std::unique_lock<std::mutex> lock(mu);
      changed.wait_until(lock, until, [&] { return c.forgotten; });
      continue;
    }
    long long left =
        bytes.empty() ? std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1 : -1;
    pollfd p{c.fd, events, 0};
    if (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
    if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
      if (!c.peer_end) read_meanwhile(c);
    }
    if (!bytes.empty() && (p.revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = send(c.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0)
        bytes.remove_prefix(static_cast<size_t>(n));
      else if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
        return false;
    }
  }
}

void end_connection(Conn& c, State state, bool hard_reset) {
  int fd;
  {
    std::lock_guard<std::mutex> lock(mu);
    fd = c.fd;
    c.fd = -1;
    if (c.state == State::open) c.state = state;
  }
  changed.notify_all();
  if (fd < 0) return;
  if (hard_reset) {
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  close(fd);
}

Next run(Conn& c, const std::vector<Action>& actions) {
  Next next = Next::read;
  for (const Action& a : actions) {
    switch (a.kind) {
      case Action::send: log(c.id, (send_all(c.fd, a.bytes) ? "sent " : "send failed, ") + dump(a.bytes)); break;
      case Action::flood: {
        std::string bytes(static_cast<size_t>(a.number), '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = flood_byte(i);
        bool sent = send_reading(c, bytes, clock_type::now());
        log(c.id, (sent ? "flooded " : "flood failed, ") + std::to_string(a.number) + " bytes");
        break;
      }
      case Action::trickle: {
        long i = 0;
        for (; i < a.number; ++i) {
          auto next = clock_type::now() + std::chrono::milliseconds(i + 1 < a.number ? a.interval : 0);
          std::string byte(1, flood_byte(static_cast<size_t>(i)));
          if (!send_reading(c, byte, next)) break;
          log(c.id, "trickled " + dump(byte));
        }
        if (i < a.number) log(c.id, "trickle failed after " + std::to_string(i) + " bytes");
        break;
      }
      case Action::sleep: {
        std::unique_lock<std::mutex> lock(mu);
        changed.wait_for(lock, std::chrono::milliseconds(a.number), [&] { return c.forgotten; });
        break;
      }
      case Action::close:
        shutdown(c.fd, SHUT_WR);
        log(c.id, "closes its side");
        break;
      case Action::reset:
        log(c.id, "resets");
        end_connection(c, State::reset, true);
        return Next::ended;
      case Action::noread:
        log(c.id, "stops reading");
        next = Next::stop_reading;
        break;
    }
  }
  return next;
}

// Records one received chunk (or the accept, when bytes is null): the rules it triggers, in order.
std::vector<const Rule*> triggered(Conn& c, const std::string* bytes) {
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
        if (c.rules[i].trigger == Rule::accept) once(i);
    } else {
      size_t before = c.received.size();
      c.received += *bytes;
      ++c.chunks;
      for (char letter : c.scanner.feed(*bytes)) {
        ++c.commands;
        for (size_t i = 0; i < c.rules.size(); ++i) {
          const Rule& r = c.rules[i];
          if (r.trigger == Rule::cmd && r.number == c.commands) once(i);
          if (r.trigger == Rule::each && r.letter == letter) due.push_back(&r);
        }
      }
      for (size_t i = 0; i < c.rules.size(); ++i) {
        const Rule& r = c.rules[i];
        if (r.trigger == Rule::bytes && static_cast<size_t>(r.number) > before &&
            static_cast<size_t>(r.number) <= c.received.size())
          once(i);
      }
      for (size_t i = 0; i < c.rules.size(); ++i)
        if (c.rules[i].trigger == Rule::chunk && c.rules[i].number == c.chunks) once(i);
    }
  }
  changed.notify_all();
  return due;
}

// Runs the rules, then those that what arrived meanwhile triggered; ends the connection when the
// peer ended it meanwhile.
Next run_rules(Conn& c, std::vector<const Rule*> due) {
  Next next = Next::read;
  while (!due.empty()) {
    for (const Rule* r : due) {
      Next n = run(c, r->actions);
      if (n == Next::ended) return n;
      if (n == Next::stop_reading) next = n;
    }
    due = std::exchange(c.deferred, {});
  }
  if (c.peer_end) {
    end_connection(c, *c.peer_end, false);
    return Next::ended;
  }
  return next;
}

void serve_device(std::shared_ptr<Conn> conn) {
  Conn& c = *conn;
  Next next = run_rules(c, triggered(c, nullptr));
  char buffer[4096];
  for (;;) {
    while (next == Next::read) {
      ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        std::string bytes(buffer, static_cast<size_t>(n));
        log(c.id, "received " + dump(bytes));
        next = run_rules(c, triggered(c, &bytes));
        continue;
      }
      bool reset = n < 0;
      log(c.id, reset ? std::string("peer reset: ") + std::strerror(errno) : "peer closed");
      end_connection(c, reset ? State::reset : State::closed, false);
      return;
    }
    if (next == Next::ended) return;
    bool forgotten;
    {
      std::unique_lock<std::mutex> lock(mu);
      c.paused = true;
      changed.notify_all();
      changed.wait(lock, [&] { return c.forgotten || !c.paused; });
      forgotten = c.forgotten;
    }
    if (forgotten) break;
    log(c.id, "reads again");
    next = Next::read;
  }
  end_connection(c, State::open, false);
}

void accept_devices(int fd) {
  for (;;) {
    sockaddr_in peer{};
    socklen_t n = sizeof peer;
    int s = accept(fd, reinterpret_cast<sockaddr*>(&peer), &n);
    if (s < 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    auto c = std::make_shared<Conn>();
    c->fd = s;
    {
      std::lock_guard<std::mutex> lock(mu);
      c->id = static_cast<int>(conns.size()) + 1;
      if (!queued.empty()) {
        c->rules = std::move(queued.front());
        queued.pop_front();
      } else {
        c->rules = fallback;
      }
      c->fired.assign(c->rules.size(), false);
      conns.push_back(c);
    }
    changed.notify_all();
    log(c->id, "accepted from port " + std::to_string(ntohs(peer.sin_port)));
    std::thread(serve_device, c).detach();
  }
}

// Under the lock: connection n (from 1) of the current list, or null.
Conn* find(long n) { return n >= 1 && n <= static_cast<long>(conns.size()) ? conns[n - 1].get() : nullptr; }

std::string describe(const Conn& c) { return std::string("ok ") + name(c.state) + " " + to_hex(c.received); }

std::string answer(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  std::string rest;
  std::getline(in, rest);
  if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);

  if (word == "script" || word == "default") {
    std::string error;
    auto b = parse_behaviour(rest, error);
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
      std::lock_guard<std::mutex> lock(mu);
      for (auto& c : conns) {
        c->forgotten = true;
        if (c->fd >= 0) shutdown(c->fd, SHUT_RDWR);
      }
      conns.clear();
      queued.clear();
      fallback.clear();
    }
    changed.notify_all();
    return "ok";
  }
  if (word == "refusedport") return "ok " + std::to_string(refused_port);
  if (word == "smallport") return small_port ? "ok " + std::to_string(small_port) : "err no small port";
  if (word == "stalledport") return stalled_port ? "ok " + std::to_string(stalled_port) : "err no stalled port";

  std::istringstream args(rest);
  long n = 0, bytes = 0, ms = 0;
  if (word == "resume" && args >> n) {
    {
      // A connection just accepted may not have come to its noread yet.
      std::unique_lock<std::mutex> lock(mu);
      changed.wait_for(lock, std::chrono::seconds(5), [&] {
        Conn* c = find(n);
        return !c || c->paused || c->forgotten;
      });
      Conn* c = find(n);
      if (!c) return "err no connection " + std::to_string(n);
      if (!c->paused) return "err connection " + std::to_string(n) + " is not stopped by noread";
      c->paused = false;
    }
    changed.notify_all();
    return "ok";
  }
  if (word == "received" && args >> n) {
    std::lock_guard<std::mutex> lock(mu);
    Conn* c = find(n);
    return c ? describe(*c) : "err no connection " + std::to_string(n);
  }
  if ((word == "wait" && args >> n >> bytes >> ms) || (word == "waitclosed" && args >> n >> ms)) {
    bool closing = word == "waitclosed";
    std::unique_lock<std::mutex> lock(mu);
    changed.wait_until(lock, clock_type::now() + std::chrono::milliseconds(ms), [&] {
      Conn* c = find(n);
      return c && (closing ? c->state != State::open : static_cast<long>(c->received.size()) >= bytes);
    });
    Conn* c = find(n);
    if (!c) return "err no connection " + std::to_string(n);
    return closing ? std::string("ok ") + name(c->state) : describe(*c);
  }
  return "err unknown request: " + line;
}

void serve_control(int fd) {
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
    std::string reply = answer(line);
    log(0, "control: " + line + " -> " + reply);
    if (!send_all(fd, reply + "\n")) {
      close(fd);
      return;
    }
  }
}

void accept_control(int fd) {
  for (;;) {
    int s = accept(fd, nullptr, nullptr);
    if (s >= 0)
      std::thread(serve_control, s).detach();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// A listener that never accepts, its backlog filled by one connection of our own: further
// connection requests to it are dropped unanswered.
int make_stalled_port() {
  int fd = listener(0, 0);
  if (fd < 0) return 0;
  int filler = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port_of(fd)));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(filler, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 0;
  return port_of(fd);
}

int usage() {
  std::fprintf(stderr, "usage: fake_controller --port P --control C [--log FILE] [--ready FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  long port = -1, control = -1;
  std::string log_path, ready_path;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    std::string value = argv[++i];
    char* end = nullptr;
    if (arg == "--port")
      port = std::strtol(value.c_str(), &end, 10);
    else if (arg == "--control")
      control = std::strtol(value.c_str(), &end, 10);
    else if (arg == "--log")
      log_path = value;
    else if (arg == "--ready")
      ready_path = value;
    else
      return usage();
    if (end && (*end || value.empty())) return usage();
  }
  if (port < 0 || port > 65535 || control < 0 || control > 65535) return usage();
  if (!log_path.empty() && !(log_file = std::fopen(log_path.c_str(), "a"))) {
    std::perror(log_path.c_str());
    return 1;
  }

  int device_fd = listener(static_cast<int>(port), 16);
  int control_fd = listener(static_cast<int>(control), 16);
  int refused_fd = listener(0, -1);
  int small_fd = listener(0, 16, true);
  if (device_fd < 0 || control_fd < 0 || refused_fd < 0 || small_fd < 0) {
    std::perror("fake_controller: cannot listen on 127.0.0.1");
    return 1;
  }
  refused_port = port_of(refused_fd);
  stalled_port = make_stalled_port();
  small_port = port_of(small_fd);
  int device_port = port_of(device_fd), control_port = port_of(control_fd);
  log(0, "device port " + std::to_string(device_port) + ", control port " + std::to_string(control_port) +
             ", refused port " + std::to_string(refused_port) + ", stalled port " + std::to_string(stalled_port) +
             ", small port " + std::to_string(small_port));

  if (!ready_path.empty()) {
    std::string temporary = ready_path + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    if (!f) {
      std::perror(temporary.c_str());
      return 1;
    }
    std::fprintf(f, "device %d\ncontrol %d\n", device_port, control_port);
    std::fclose(f);
    if (std::rename(temporary.c_str(), ready_path.c_str()) != 0) {
      std::perror(ready_path.c_str());
      return 1;
    }
  }

  std::thread(accept_control, control_fd).detach();
  std::thread(accept_devices, small_fd).detach();
  accept_devices(device_fd);
}
