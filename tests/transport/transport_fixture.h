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
inline constexpr int kPlatformCode = INT_MIN;

inline bool IsPlatformCode(int code) {
  return code != 0 && code != kInetConnectionFailed && code != kInetTimeout && code != kInetConnectionClosed;
}

inline void ExpectCode(const Connection& c, int code) {
  if (code == kPlatformCode) {
    EXPECT_PRED1(IsPlatformCode, INETERRORCODE(c)) << c.errorText();
    EXPECT_FALSE(c.errorText().empty());
    return;
  }
  const char* text = code == 0                       ? ""
                     : code == kInetConnectionFailed ? "Connection failed"
                     : code == kInetTimeout          ? "Timeout"
                     : code == kInetConnectionClosed ? "Connection closed"
                                                     : "?";
  EXPECT_EQ(INETERRORCODE(c), code) << c.errorText();
  EXPECT_EQ(c.errorText(), text);
}

// a.b.c.d in network byte order, whatever the host's.
inline std::uint32_t Dotted(unsigned char a, unsigned char b, unsigned char c, unsigned char d) {
  const unsigned char bytes[4] = {a, b, c, d};
  std::uint32_t address;
  std::memcpy(&address, bytes, sizeof address);
  return address;
}

inline std::uint16_t NetworkPort(long long port) { return sock::ToNetwork(static_cast<std::uint16_t>(port)); }

class Transport : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.Clear();
    INETINIT();
  }
  void TearDown() override {
    INETCLEANUP();
    EXPECT_EQ(InetStartCount(), 0);
  }

  Socket connect() {
    Socket s = INETCONNECTIP("127.0.0.1", port);
    EXPECT_EQ(INETERRORCODE(*s), 0) << s->errorText();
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
  const std::uint16_t port = FakeController::DevicePort();
};
