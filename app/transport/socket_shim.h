#pragma once
// The sockets the transport sees: Winsock 1.1 in socket_shim_win32.cpp, BSD sockets in
// socket_shim_posix.cpp; the build compiles one of them. No platform header here, so the
// transport and the tests over it stay portable.
#include <cstdint>
#include <optional>
#include <string>

namespace sock {

#ifdef _WIN32
using Handle = std::uintptr_t;  // SOCKET
inline constexpr bool kLayerNeedsStart = true;
#else
using Handle = int;
inline constexpr bool kLayerNeedsStart = false;
#endif
inline constexpr Handle kInvalid = static_cast<Handle>(-1);

// WSAStartup asking for 1.1 / WSACleanup; nothing on Linux. start gives the platform's answer.
int Start();
void Stop();

int LastError();
std::string Describe(int error);
// The number a connect to an unusable address would carry (EADDRNOTAVAIL).
int AddressNotAvailable();

// inet_addr of a C text; nullopt for INADDR_NONE. Never a name lookup.
std::optional<std::uint32_t> ParseDotted(const char* text);
std::uint16_t ToNetwork(std::uint16_t port);

Handle OpenStream();  // IPv4 TCP; invalid with LastError() set on refusal
void SetKeepalive(Handle h);
int SetNonblocking(Handle h, bool on);
int ConnectTo(Handle h, std::uint32_t address, std::uint16_t port);  // both in network order
bool ConnectUnderWay(int error);

// Waits of at most timeoutMs: 1 ready, 0 expired, -1 the wait itself failed.
int WaitReadable(Handle h, int timeoutMs);
int WaitWritable(Handle h, int timeoutMs);
// Waits for a started connect to end: 1 connected, 0 expired, -1 failed (or the wait failed).
int WaitConnected(Handle h, int timeoutMs);

// Never raises SIGPIPE: a send to a peer that has gone gives -1.
int SendSome(Handle h, const char* data, int length);
int RecvSome(Handle h, char* data, int length);
int ShutdownBoth(Handle h);
int Close(Handle h);

}  // namespace sock
