#pragma once
// The tests' client of the fake relay controller (tools/fake_controller), over its control port
// $FAKE_CONTROLLER_CONTROL on 127.0.0.1. Starts the platform's socket layer for itself, so the
// transport's start count under test is never touched; the layer's own count on Windows keeps
// this client's socket alive across the transport's stops.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "app/transport/socket_shim.h"

class FakeController {
 public:
  enum class State { open, closed, reset };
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
  static std::uint16_t device_port();
  std::uint16_t refused_port();
  std::uint16_t stalled_port();
  std::uint16_t small_port();  // a device port with the least receive window and segment size

  void script(std::string_view behaviour);       // for the next connection accepted
  void set_default(std::string_view behaviour);  // when no script is queued
  int connections();
  Received received(int n);  // connections count from 1
  Received wait_received(int n, std::size_t bytes, int ms);
  State wait_closed(int n, int ms);
  void resume(int n);  // connection n, stopped by noread, reads again
  void clear();

 private:
  std::string request(const std::string& line, int reply_ms = 10000);
  Received parse_received(const std::string& line, const std::string& reply);

  sock::handle socket_ = sock::invalid;
  std::string pending_;
};

std::ostream& operator<<(std::ostream& out, FakeController::State state);
