#include "app/transport/socket_shim.h"

#include <winsock.h>

namespace sock {

namespace {

int PendingError(Handle h) {
  int error = 0;
  int length = sizeof error;
  if (::getsockopt(static_cast<SOCKET>(h), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
    return LastError();
  return error;
}

// select with the socket alone in the sets that are given.
int SelectOne(Handle h, bool read, bool write, bool except, int timeoutMs, bool* excepted = nullptr) {
  SOCKET s = static_cast<SOCKET>(h);
  fd_set r, w, e;
  FD_ZERO(&r);
  FD_ZERO(&w);
  FD_ZERO(&e);
  if (read) FD_SET(s, &r);
  if (write) FD_SET(s, &w);
  if (except) FD_SET(s, &e);
  timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  int n = ::select(0, read ? &r : nullptr, write ? &w : nullptr, except ? &e : nullptr, &limit);
  if (n < 0) return -1;
  if (excepted) *excepted = except && FD_ISSET(s, &e);
  return n > 0 ? 1 : 0;
}

}  // namespace

int Start() {
  WSADATA data;
  return ::WSAStartup(MAKEWORD(1, 1), &data);
}

void Stop() { ::WSACleanup(); }

int LastError() { return ::WSAGetLastError(); }

std::string Describe(int error) {
  char text[256];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(error), 0, text, sizeof text, nullptr);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
  if (n == 0) return "Windows Sockets error " + std::to_string(error);
  return std::string(text, n);
}

int AddressNotAvailable() { return WSAEADDRNOTAVAIL; }

std::optional<std::uint32_t> ParseDotted(const char* text) {
  unsigned long address = ::inet_addr(text);
  if (address == INADDR_NONE) return std::nullopt;
  return static_cast<std::uint32_t>(address);
}

std::uint16_t ToNetwork(std::uint16_t port) { return ::htons(port); }

Handle OpenStream() {
  SOCKET s = ::socket(AF_INET, SOCK_STREAM, 0);
  return s == INVALID_SOCKET ? kInvalid : static_cast<Handle>(s);
}

void SetKeepalive(Handle h) {
  int on = 1;
  ::setsockopt(static_cast<SOCKET>(h), SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on), sizeof on);
}

int SetNonblocking(Handle h, bool on) {
  u_long value = on ? 1 : 0;
  return ::ioctlsocket(static_cast<SOCKET>(h), FIONBIO, &value) == 0 ? 0 : -1;
}

int ConnectTo(Handle h, std::uint32_t address, std::uint16_t port) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = port;
  peer.sin_addr.s_addr = address;
  return ::connect(static_cast<SOCKET>(h), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0 ? 0 : -1;
}

bool ConnectUnderWay(int error) { return error == WSAEWOULDBLOCK; }

int WaitReadable(Handle h, int timeoutMs) { return SelectOne(h, true, false, false, timeoutMs); }
int WaitWritable(Handle h, int timeoutMs) { return SelectOne(h, false, true, false, timeoutMs); }

// Winsock tells a failed connect by the exception set; SO_ERROR is asked as well, which costs nothing.
int WaitConnected(Handle h, int timeoutMs) {
  bool failed = false;
  int n = SelectOne(h, false, true, true, timeoutMs, &failed);
  if (n <= 0) return n;
  return !failed && PendingError(h) == 0 ? 1 : -1;
}

int SendSome(Handle h, const char* data, int length) { return ::send(static_cast<SOCKET>(h), data, length, 0); }
// Wine (8.0) gives recv on a reset connection an end of stream, though its send still reports the
// reset. A send of nothing tells a reset from a peer's orderly close without sending a byte; on
// Windows itself recv reports the reset and this never runs.
int RecvSome(Handle h, char* data, int length) {
  SOCKET s = static_cast<SOCKET>(h);
  int n = ::recv(s, data, length, 0);
  if (n == 0 && ::send(s, data, 0, 0) < 0) return -1;
  return n;
}
int ShutdownBoth(Handle h) { return ::shutdown(static_cast<SOCKET>(h), 2) == 0 ? 0 : -1; }  // SD_BOTH
int Close(Handle h) { return ::closesocket(static_cast<SOCKET>(h)) == 0 ? 0 : -1; }

}  // namespace sock
