#pragma once
// The sockets the transport sees: Winsock 1.1 in socket_shim_win32.cpp, BSD sockets in
// socket_shim_posix.cpp; the build compiles one of them. No platform header here, so the
// transport and the tests over it stay portable.
#include <cstdint>
#include <optional>
#include <string>

namespace sock {

#ifdef _WIN32
using handle = std::uintptr_t;  // SOCKET
inline constexpr bool layer_needs_start = true;
#else
using handle = int;
inline constexpr bool layer_needs_start = false;
#endif
inline constexpr handle invalid = static_cast<handle>(-1);

// WSAStartup asking for 1.1 / WSACleanup; nothing on Linux. start gives the platform's answer.
int start();
void stop();

int last_error();
std::string describe(int error);
// The number a connect to an unusable address would carry (EADDRNOTAVAIL).
int address_not_available();

// inet_addr of a C text; nullopt for INADDR_NONE. Never a name lookup.
std::optional<std::uint32_t> parse_dotted(const char* text);
std::uint16_t to_network(std::uint16_t port);

handle open_stream();  // IPv4 TCP; invalid with last_error() set on refusal
void set_keepalive(handle h);
int set_nonblocking(handle h, bool on);
int connect_to(handle h, std::uint32_t address, std::uint16_t port);  // both in network order
bool connect_under_way(int error);

// Waits of at most timeout_ms: 1 ready, 0 expired, -1 the wait itself failed.
int wait_readable(handle h, int timeout_ms);
int wait_writable(handle h, int timeout_ms);
// Waits for a started connect to end: 1 connected, 0 expired, -1 failed (or the wait failed).
int wait_connected(handle h, int timeout_ms);

// Never raises SIGPIPE: a send to a peer that has gone gives -1.
int send_some(handle h, const char* data, int length);
int recv_some(handle h, char* data, int length);
int shutdown_both(handle h);
int close(handle h);

}  // namespace sock
