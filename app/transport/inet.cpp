#include "app/transport/inet.h"

#include <climits>

#include "kit/logic/text.h"

namespace {

int start_count = 0;

int clamp_length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

}  // namespace

void INETINIT() {
  if (start_count++ == 0) sock::start();
}

void INETCLEANUP() {
  if (start_count == 0) return;
  if (--start_count == 0) sock::stop();
}

int inet_start_count() { return start_count; }

std::optional<std::uint32_t> inet_address(std::string_view text) {
  std::string dotted(kit::TrimTrailingBlanks(text));
  if (dotted.find('\0') != std::string::npos) return std::nullopt;
  return sock::parse_dotted(dotted.c_str());
}

Connection::~Connection() {
  if (has_socket()) release();
}

void Connection::set_error(int code, std::string text) {
  code_ = code;
  text_ = std::move(text);
}

void Connection::set_platform_error(int error) { set_error(error, sock::describe(error)); }

int Connection::release() {
  sock::shutdown_both(socket_);
  int result = sock::close(socket_);
  socket_ = sock::invalid;
  return result;
}

int INETERRORCODE(const Connection& connection) { return connection.error_code(); }

Socket INETCONNECTIP(std::string_view address, long long port) {
  Socket c = std::make_unique<Connection>();
  sock::handle s = sock::open_stream();
  if (s == sock::invalid) {
    c->set_platform_error(sock::last_error());
    return c;
  }
  c->socket_ = s;
  c->port_ = sock::to_network(static_cast<std::uint16_t>(port));
  std::optional<std::uint32_t> peer = inet_address(address);
  c->address_ = peer.value_or(0xFFFFFFFFu);  // INADDR_NONE
  if (!peer) {
    c->set_platform_error(sock::address_not_available());
  } else {
    sock::set_keepalive(s);
    sock::set_nonblocking(s, true);
    if (sock::connect_to(s, *peer, c->port_) != 0) {
      int error = sock::last_error();
      if (sock::connect_under_way(error)) {
        if (sock::wait_connected(s, inet_connect_wait_ms) != 1)
          c->set_error(inet_connection_failed, "Connection failed");
      } else if (error != 0) {
        c->set_platform_error(error);
      } else {  // a failure without a number must not read as success
        c->set_error(inet_connection_failed, "Connection failed");
      }
    }
    sock::set_nonblocking(s, false);
  }
  // A failed attempt lets go of its socket now. On Windows the layer stop that follows a failed
  // connect frees the handle, and the next socket may get the same number: releasing the old
  // record later would then close the new connection.
  if (c->code_ != 0) c->release();
  return c;
}

int INETSEND(Connection* c, std::string_view text) {
  if (!c || !c->has_socket()) return -1;
  c->set_error(0, {});
  if (text.empty()) return -1;
  if (sock::wait_writable(c->socket_, inet_send_wait_ms) != 1) {
    c->set_error(inet_timeout, "Timeout");
    return -1;
  }
  // Non-blocking for the send itself: a text larger than the room left takes what fits
  // instead of blocking past the bound.
  sock::set_nonblocking(c->socket_, true);
  int sent = sock::send_some(c->socket_, text.data(), clamp_length(text.size()));
  int error = sock::last_error();
  sock::set_nonblocking(c->socket_, false);
  if (sent < 0) {
    c->set_platform_error(error);
    return -1;
  }
  return sent;
}

int INETRECV(Connection* c, std::string& buffer) {
  if (!c || !c->has_socket()) return -1;
  c->set_error(0, {});
  // A receive of zero bytes would read as a closed peer; an empty buffer simply takes nothing.
  if (buffer.empty()) return 0;
  if (sock::wait_readable(c->socket_, inet_recv_wait_ms) != 1) {
    c->set_error(inet_timeout, "Timeout");
    return 0;
  }
  int received = sock::recv_some(c->socket_, buffer.data(), clamp_length(buffer.size()));
  if (received > 0) return received;
  if (received == 0) {
    c->set_error(inet_connection_closed, "Connection closed");
    return 0;
  }
  c->set_platform_error(sock::last_error());
  return -1;
}

int INETCLOSE(Connection* c) {
  if (!c || !c->has_socket()) return -1;
  return c->release();
}
