#pragma once
// The tests' client of the fake relay controller (tools/fake_controller, whose README.md has the
// protocol), over its control port $FAKE_CONTROLLER_CONTROL on 127.0.0.1. Starts the platform's
// socket layer for itself, so the transport's start count under test is never touched; the
// layer's own count on Windows keeps this client's socket alive across the transport's stops.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/transport/socket_shim.h"

class FakeController {
 public:
  enum class State { kOpen, kClosed, kReset };
  struct Received {
    State state;
    std::string bytes;
  };

  // Throws std::runtime_error, which fails the test with its text, when the environment does
  // not name a running controller.
  FakeController();
  ~FakeController();
  FakeController(const FakeController&) = delete;
  FakeController& operator=(const FakeController&) = delete;

  // $FAKE_CONTROLLER_PORT, the port the device connections go to; needs no client.
  static std::uint16_t DevicePort();
  std::uint16_t RefusedPort();
  std::uint16_t StalledPort();
  std::uint16_t SmallPort();  // a device port with the least receive window and segment size

  void Script(std::string_view behaviour);      // for the next connection accepted
  void SetDefault(std::string_view behaviour);  // when no script is queued
  int Connections();
  Received ReceivedSoFar(int n);  // connections count from 1
  Received WaitReceived(int n, std::size_t bytes, int ms);
  State WaitClosed(int n, int ms);
  void Resume(int n);  // connection n, stopped by noread, reads again
  void Clear();

 private:
  std::string Request(const std::string& line, int replyMs = 10000);
  Received ParseReceived(const std::string& line, const std::string& reply);

  sock::Handle socket_ = sock::kInvalid;
  std::string pending_;
};

std::ostream& operator<<(std::ostream& out, FakeController::State state);
