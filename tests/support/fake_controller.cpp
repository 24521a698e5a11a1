#include "support/fake_controller.h"

#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace {

[[noreturn]] void fail(const std::string& text) { throw std::runtime_error("fake controller: " + text); }

std::uint16_t port_from(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value)
    fail(std::string(variable) +
         " is not set; run the tests through tools/run-tests.sh, or start "
         "the controller by hand with start_fake_controller of tools/wine-env.sh");
  char* end = nullptr;
  long port = std::strtol(value, &end, 10);
  if (*end || port < 1 || port > 65535) fail(std::string(variable) + " is not a port: " + value);
  return static_cast<std::uint16_t>(port);
}

std::string from_hex(const std::string& hex) {
  if (hex == "-") return {};
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

FakeController::State state_from(const std::string& word) {
  if (word == "open") return FakeController::State::open;
  if (word == "closed") return FakeController::State::closed;
  if (word == "reset") return FakeController::State::reset;
  fail("unknown state " + word);
}

}  // namespace

FakeController::FakeController() {
  std::uint16_t control = port_from("FAKE_CONTROLLER_CONTROL");
  sock::start();
  socket_ = sock::open_stream();
  if (socket_ == sock::invalid ||
      sock::connect_to(socket_, *sock::parse_dotted("127.0.0.1"), sock::to_network(control)) != 0) {
    std::string why = sock::describe(sock::last_error());
    if (socket_ != sock::invalid) sock::close(socket_);
    sock::stop();
    fail("cannot reach the control port " + std::to_string(control) + ": " + why);
  }
}

FakeController::~FakeController() {
  sock::close(socket_);
  sock::stop();
}

std::uint16_t FakeController::device_port() { return port_from("FAKE_CONTROLLER_PORT"); }

std::string FakeController::request(const std::string& line, int reply_ms) {
  std::string out = line + "\n";
  for (std::size_t done = 0; done < out.size();) {
    int n = sock::send_some(socket_, out.data() + done, static_cast<int>(out.size() - done));
    if (n <= 0) fail("lost the control connection sending \"" + line + "\"");
    done += static_cast<std::size_t>(n);
  }
  std::size_t end;
  while ((end = pending_.find('\n')) == std::string::npos) {
    char buffer[4096];
    if (sock::wait_readable(socket_, reply_ms) != 1) fail("no reply to \"" + line + "\"");
    int n = sock::recv_some(socket_, buffer, sizeof buffer);
    if (n <= 0) fail("lost the control connection waiting for the reply to \"" + line + "\"");
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  std::string reply = pending_.substr(0, end);
  pending_.erase(0, end + 1);
  if (reply == "ok") return {};
  if (reply.rfind("ok ", 0) != 0) fail("\"" + line + "\" -> " + reply);
  return reply.substr(3);
}

FakeController::Received FakeController::parse_received(const std::string& line, const std::string& reply) {
  std::size_t blank = reply.find(' ');
  if (blank == std::string::npos) fail("\"" + line + "\" -> malformed reply " + reply);
  return {state_from(reply.substr(0, blank)), from_hex(reply.substr(blank + 1))};
}

std::uint16_t FakeController::refused_port() { return static_cast<std::uint16_t>(std::stoi(request("refusedport"))); }
std::uint16_t FakeController::stalled_port() { return static_cast<std::uint16_t>(std::stoi(request("stalledport"))); }
std::uint16_t FakeController::small_port() { return static_cast<std::uint16_t>(std::stoi(request("smallport"))); }

void FakeController::script(std::string_view behaviour) { request("script " + std::string(behaviour)); }
void FakeController::set_default(std::string_view behaviour) { request("default " + std::string(behaviour)); }
int FakeController::connections() { return std::stoi(request("conns")); }
void FakeController::clear() { request("clear"); }
void FakeController::resume(int n) { request("resume " + std::to_string(n)); }

FakeController::Received FakeController::received(int n) {
  std::string line = "received " + std::to_string(n);
  return parse_received(line, request(line));
}

FakeController::Received FakeController::wait_received(int n, std::size_t bytes, int ms) {
  std::string line = "wait " + std::to_string(n) + " " + std::to_string(bytes) + " " + std::to_string(ms);
  return parse_received(line, request(line, ms + 10000));
}

FakeController::State FakeController::wait_closed(int n, int ms) {
  std::string line = "waitclosed " + std::to_string(n) + " " + std::to_string(ms);
  return state_from(request(line, ms + 10000));
}

std::ostream& operator<<(std::ostream& out, FakeController::State state) {
  return out << (state == FakeController::State::open     ? "open"
                 : state == FakeController::State::closed ? "closed"
                                                          : "reset");
}
