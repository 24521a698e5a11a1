#include "app/transport/inet.h"

#include <climits>

#include "kit/logic/text.h"

namespace {

int startCount = 0;

int ClampLength(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

}  // namespace

void INETINIT() {
  if (startCount++ == 0) sock::Start();
}

void INETCLEANUP() {
  if (startCount == 0) return;
  if (--startCount == 0) sock::Stop();
}

int InetStartCount() { return startCount; }

std::optional<std::uint32_t> InetAddress(std::string_view text) {
  std::string dotted(kit::TrimTrailingBlanks(text));
  if (dotted.find('\0') != std::string::npos) return std::nullopt;
  return sock::ParseDotted(dotted.c_str());
}

Connection::~Connection() {
  if (hasSocket()) Release();
}

void Connection::SetError(int code, std::string text) {
  code_ = code;
  text_ = std::move(text);
}

void Connection::SetPlatformError(int error) { SetError(error, sock::Describe(error)); }

int Connection::Release() {
  sock::ShutdownBoth(socket_);
  int result = sock::Close(socket_);
  socket_ = sock::kInvalid;
  return result;
}

int INETERRORCODE(const Connection& connection) { return connection.errorCode(); }

Socket INETCONNECTIP(std::string_view address, long long port) {
  Socket c = std::make_unique<Connection>();
  sock::Handle s = sock::OpenStream();
  if (s == sock::kInvalid) {
    c->SetPlatformError(sock::LastError());
    return c;
  }
  c->socket_ = s;
  c->port_ = sock::ToNetwork(static_cast<std::uint16_t>(port));
  std::optional<std::uint32_t> peer = InetAddress(address);
  c->address_ = peer.value_or(0xFFFFFFFFu);  // INADDR_NONE
  if (!peer) {
    c->SetPlatformError(sock::AddressNotAvailable());
  } else {
    sock::SetKeepalive(s);
    sock::SetNonblocking(s, true);
    if (sock::ConnectTo(s, *peer, c->port_) != 0) {
      int error = sock::LastError();
      if (sock::ConnectUnderWay(error)) {
        if (sock::WaitConnected(s, kInetConnectWaitMs) != 1) c->SetError(kInetConnectionFailed, "Connection failed");
      } else if (error != 0) {
        c->SetPlatformError(error);
      } else {  // a failure without a number must not read as success
        c->SetError(kInetConnectionFailed, "Connection failed");
      }
    }
    sock::SetNonblocking(s, false);
  }
  // A failed attempt lets go of its socket now. On Windows the layer stop that follows a failed
  // connect frees the handle, and the next socket may get the same number: releasing the old
  // record later would then close the new connection.
  if (c->code_ != 0) c->Release();
  return c;
}

int INETSEND(Connection* c, std::string_view text) {
  if (!c || !c->hasSocket()) return -1;
  c->SetError(0, {});
  if (text.empty()) return -1;
  if (sock::WaitWritable(c->socket_, kInetSendWaitMs) != 1) {
    c->SetError(kInetTimeout, "Timeout");
    return -1;
  }
  // Non-blocking for the send itself: a text larger than the room left takes what fits
  // instead of blocking past the bound.
  sock::SetNonblocking(c->socket_, true);
  int sent = sock::SendSome(c->socket_, text.data(), ClampLength(text.size()));
  int error = sock::LastError();
  sock::SetNonblocking(c->socket_, false);
  if (sent < 0) {
    c->SetPlatformError(error);
    return -1;
  }
  return sent;
}

int INETRECV(Connection* c, std::string& buffer) {
  if (!c || !c->hasSocket()) return -1;
  c->SetError(0, {});
  // A receive of zero bytes would read as a closed peer; an empty buffer simply takes nothing.
  if (buffer.empty()) return 0;
  if (sock::WaitReadable(c->socket_, kInetRecvWaitMs) != 1) {
    c->SetError(kInetTimeout, "Timeout");
    return 0;
  }
  int received = sock::RecvSome(c->socket_, buffer.data(), ClampLength(buffer.size()));
  if (received > 0) return received;
  if (received == 0) {
    c->SetError(kInetConnectionClosed, "Connection closed");
    return 0;
  }
  c->SetPlatformError(sock::LastError());
  return -1;
}

int INETCLOSE(Connection* c) {
  if (!c || !c->hasSocket()) return -1;
  return c->Release();
}
