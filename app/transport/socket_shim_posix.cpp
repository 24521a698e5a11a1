#include "app/transport/socket_shim.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sock {

namespace {

int pending_error(handle h) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(h, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return last_error();
  return error;
}

// poll rather than select: an fd_set cannot hold a descriptor at or above FD_SETSIZE.
int poll_one(handle h, short events, int timeout_ms) {
  using clock = std::chrono::steady_clock;
  const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    pollfd p{h, events, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    int n = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (p.revents & POLLNVAL)) return -1;
    return n > 0 ? 1 : 0;
  }
}

}  // namespace

int start() { return 0; }
void stop() {}

int last_error() { return errno; }

std::string describe(int error) { return std::strerror(error); }

int address_not_available() { return EADDRNOTAVAIL; }

std::optional<std::uint32_t> parse_dotted(const char* text) {
  in_addr_t address = ::inet_addr(text);
  if (address == INADDR_NONE) return std::nullopt;
  return static_cast<std::uint32_t>(address);
}

std::uint16_t to_network(std::uint16_t port) { return htons(port); }

handle open_stream() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  return fd < 0 ? invalid : fd;
}

void set_keepalive(handle h) {
  int on = 1;
  ::setsockopt(h, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

int set_nonblocking(handle h, bool on) {
  int value = on ? 1 : 0;
  return ::ioctl(h, FIONBIO, &value) == 0 ? 0 : -1;
}

int connect_to(handle h, std::uint32_t address, std::uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = port;
  peer.sin_addr.s_addr = address;
  return ::connect(h, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ? 0 : -1;
}

bool connect_under_way(int error) { return error == EINPROGRESS; }

int wait_readable(handle h, int timeout_ms) { return poll_one(h, POLLIN, timeout_ms); }
int wait_writable(handle h, int timeout_ms) { return poll_one(h, POLLOUT, timeout_ms); }

// Linux reports a refused connect as writable too: only SO_ERROR tells.
int wait_connected(handle h, int timeout_ms) {
  int n = poll_one(h, POLLOUT, timeout_ms);
  if (n <= 0) return n;
  return pending_error(h) == 0 ? 1 : -1;
}

int send_some(handle h, const char* data, int length) {
  ssize_t n;
  do n = ::send(h, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int recv_some(handle h, char* data, int length) {
  ssize_t n;
  do n = ::recv(h, data, static_cast<size_t>(length), 0);
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int shutdown_both(handle h) { return ::shutdown(h, SHUT_RDWR) == 0 ? 0 : -1; }
int close(handle h) { return ::close(h) == 0 ? 0 : -1; }

}  // namespace sock
