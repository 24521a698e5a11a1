#pragma once
// TCP client transport to the relay controller. Results and codes, never exceptions:
// callers look only at the sign of a send's or receive's result and at a connect's code.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/transport/socket_shim.h"

// The transport's own codes, which INETERRORCODE gives with the texts named here; any other code
// but 0 (success) is the platform's error number, with the platform's text.
enum InetCode : int {
  kInetConnectionFailed = 2,   // "Connection failed"
  kInetTimeout = -1,           // "Timeout"
  kInetConnectionClosed = -2,  // "Connection closed"
};

// Every wait ends after this long, so an unanswering controller never freezes the console for good.
// Expired connect: kInetConnectionFailed. Expired send wait: -1 and kInetTimeout. Expired
// receive wait: 0 and kInetTimeout.
inline constexpr int kInetConnectWaitMs = 5000;
inline constexpr int kInetSendWaitMs = 5000;
inline constexpr int kInetRecvWaitMs = 5000;

class Connection;
using Socket = std::unique_ptr<Connection>;  // empty = no connection

Socket INETCONNECTIP(std::string_view address, long long port);
int INETSEND(Connection* connection, std::string_view text);
int INETRECV(Connection* connection, std::string& buffer);
int INETCLOSE(Connection* connection);

// One connect attempt's record. Its holder owns it; destroying it shuts down and closes a socket
// it still holds and leaves the start count alone. A failed attempt keeps no socket.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  int errorCode() const { return code_; }
  const std::string& errorText() const { return text_; }
  std::uint32_t peerAddress() const { return address_; }  // network byte order
  std::uint16_t peerPort() const { return port_; }        // network byte order
  bool hasSocket() const { return socket_ != sock::kInvalid; }

 private:
  friend Socket INETCONNECTIP(std::string_view, long long);
  friend int INETSEND(Connection*, std::string_view);
  friend int INETRECV(Connection*, std::string&);
  friend int INETCLOSE(Connection*);

  void SetError(int code, std::string text);
  void SetPlatformError(int error);
  int Release();

  sock::Handle socket_ = sock::kInvalid;
  std::uint32_t address_ = 0;
  std::uint16_t port_ = 0;
  int code_ = 0;
  std::string text_;
};

int INETERRORCODE(const Connection& connection);

// Process-wide start count, never below zero; the layer starts on 0 -> 1 and stops on 1 -> 0.
void INETINIT();
void INETCLEANUP();
int InetStartCount();

// The dotted text before any trailing blanks, by the platform's inet_addr rules; never a name
// lookup. nullopt when there is no usable address (inet_addr's INADDR_NONE). Network byte order.
std::optional<std::uint32_t> InetAddress(std::string_view text);
