/*
 * Implements sock over BSD sockets on Linux, where each call wraps the platform call and reduces
 * its result to 0 or -1, with errno as LastError. Every wait goes through PollOne, which keeps a
 * single deadline across signal interruptions. WaitConnected adds a SO_ERROR check after a started
 * connect. Start and Stop do nothing, since no layer start is needed here.
 */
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

// Gives the socket's pending error, which getsockopt reads and clears; if the query itself fails,
// its errno is returned instead.
int PendingError(Handle h) {
  int error = 0;
  socklen_t length = sizeof error;
  if (::getsockopt(h, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return LastError();
  return error;
}

// poll rather than select: an fd_set cannot hold a descriptor at or above FD_SETSIZE.
int PollOne(Handle h, short events, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // One deadline for every round: a poll interrupted by a signal resumes with only the time left,
  // so signals never stretch the wait past timeoutMs.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{h, events, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int n = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (n < 0 && errno == EINTR) continue;
    // POLLNVAL means h is no open descriptor, so it counts as a failed wait rather than readiness.
    if (n < 0 || (p.revents & POLLNVAL)) return -1;
    return n > 0 ? 1 : 0;
  }
}

}  // namespace

int Start() { return 0; }
void Stop() {}

int LastError() { return errno; }

std::string Describe(int error) { return std::strerror(error); }

int AddressNotAvailable() { return EADDRNOTAVAIL; }

std::optional<std::uint32_t> ParseDotted(const char* text) {
  in_addr_t address = ::inet_addr(text);
  if (address == INADDR_NONE) return std::nullopt;
  return static_cast<std::uint32_t>(address);
}

std::uint16_t ToNetwork(std::uint16_t port) { return htons(port); }

Handle OpenStream() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  return fd < 0 ? kInvalid : fd;
}

void SetKeepalive(Handle h) {
  int on = 1;
  ::setsockopt(h, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
}

int SetNonblocking(Handle h, bool on) {
  int value = on ? 1 : 0;
  // FIONBIO sets or clears non-blocking mode in one call, without reading the descriptor's flags
  // first.
  return ::ioctl(h, FIONBIO, &value) == 0 ? 0 : -1;
}

int ConnectTo(Handle h, std::uint32_t address, std::uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = port;
  peer.sin_addr.s_addr = address;
  return ::connect(h, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ? 0 : -1;
}

bool ConnectUnderWay(int error) { return error == EINPROGRESS; }

int WaitReadable(Handle h, int timeoutMs) { return PollOne(h, POLLIN, timeoutMs); }
int WaitWritable(Handle h, int timeoutMs) { return PollOne(h, POLLOUT, timeoutMs); }

// Linux reports a refused connect as writable too: only SO_ERROR tells.
int WaitConnected(Handle h, int timeoutMs) {
  int n = PollOne(h, POLLOUT, timeoutMs);
  if (n <= 0) return n;
  return PendingError(h) == 0 ? 1 : -1;
}

int SendSome(Handle h, const char* data, int length) {
  ssize_t n;
  // A send interrupted by a signal is retried; MSG_NOSIGNAL turns a vanished peer into -1 with
  // EPIPE.
  do n = ::send(h, data, static_cast<size_t>(length), MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int RecvSome(Handle h, char* data, int length) {
  ssize_t n;
  do n = ::recv(h, data, static_cast<size_t>(length), 0);
  while (n < 0 && errno == EINTR);
  return static_cast<int>(n);
}

int ShutdownBoth(Handle h) { return ::shutdown(h, SHUT_RDWR) == 0 ? 0 : -1; }
int Close(Handle h) { return ::close(h) == 0 ? 0 : -1; }

}  // namespace sock
