#pragma once
// Shared by the transport and fake controller tests: a cleared fake controller, the socket layer
// started once, and checks of a connection's code.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "app/transport/inet.h"
#include "support/fake_controller.h"

using PeerState = FakeController::State;

// Any platform error number: not success and none of the transport's own codes.
inline constexpr int platform_code = INT_MIN;

inline bool is_platform_code(int code) {
  return code != 0 && code != inet_connection_failed && code != inet_timeout && code != inet_connection_closed;
}

inline void expect_code(const Connection& c, int code) {
  if (code == platform_code) {
    EXPECT_PRED1(is_platform_code, INETERRORCODE(c)) << c.error_text();
    EXPECT_FALSE(c.error_text().empty());
    return;
  }
  const char* text = code == 0                        ? ""
                     : code == inet_connection_failed ? "Connection failed"
                     : code == inet_timeout           ? "Timeout"
                     : code == inet_connection_closed ? "Connection closed"
                                                      : "?";
  EXPECT_EQ(INETERRORCODE(c), code) << c.error_text();
  EXPECT_EQ(c.error_text(), text);
}

// a.b.c.d in network byte order, whatever the host's.
inline std::uint32_t dotted(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  const unsigned char bytes[4] = {a, b, c, d};
  std::uint32_t address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

inline std::uint16_t network_port(long long port) { return sock::to_network(static_cast<std::uint16_t>(port)); }

class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.clear();
    INETINIT();
  }
  void TearDown() override {
    INETCLEANUP();
    EXPECT_EQ(inet_start_count(), 0);
  }

  Socket connect() {
    Socket s = INETCONNECTIP("127.0.0.1", port);
    EXPECT_EQ(INETERRORCODE(*s), 0) << s->error_text();
    return s;
  }

  // Receives until `length` bytes came, a receive gives 0 or less, or the bound passes.
  std::string receive(Connection* c, std::size_t length) {
    std::string all;
    while (all.size() < length) {
      std::string buffer(length - all.size(), ' ');
      int n = INETRECV(c, buffer);
      if (n <= 0) break;
      all.append(buffer, 0, static_cast<std::size_t>(n));
    }
    return all;
  }

  FakeController fake;
  const std::uint16_t port = FakeController::device_port();
};
