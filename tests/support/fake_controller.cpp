/*
 * Talks to the fake relay controller over a line-based text protocol on a loopback control port.
 * The constructor connects once, and every public call goes through Request, which sends one line,
 * reads back one newline-ended reply and strips its "ok" prefix. The anonymous-namespace helpers
 * turn those replies into ports, counts, states or byte strings. Bytes read past a reply's newline
 * stay in pending_ for the next Request, so calls on one object must not overlap. Each failure
 * throws std::runtime_error with a "fake controller:" prefix, so a test fails showing the reason.
 */
#include "support/fake_controller.h"

#include <cstdlib>
#include <ostream>
#include <stdexcept>

namespace {

// Marked noreturn so that StateFrom can end on a call to it without a return statement.
[[noreturn]] void Fail(const std::string& text) { throw std::runtime_error("fake controller: " + text); }

// Reads a decimal port from the named environment variable. Unset or empty fails with setup
// advice, and any text that is not a whole number from 1 to 65535 fails too. For example, "80x"
// stops strtol at 'x', so *end is nonzero and it fails, while "0" and "70000" fail the range
// check.
std::uint16_t PortFrom(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || !*value)
    Fail(std::string(variable) +
         " is not set; run the tests through tools/run-tests.sh, or start "
         "the controller by hand with start_fake_controller of tools/wine-env.sh");
  char* end = nullptr;
  long port = std::strtol(value, &end, 10);
  if (*end || port < 1 || port > 65535) Fail(std::string(variable) + " is not a port: " + value);
  return static_cast<std::uint16_t>(port);
}

// Turns the controller's hex text into raw bytes two digits at a time, so "4142" gives the bytes
// 0x41 and 0x42, and a lone "-" gives no bytes. The i + 1 bound drops an odd trailing digit.
std::string DecodeHex(const std::string& hex) {
  if (hex == "-") return {};
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Any word other than the three known ones throws.
FakeController::State StateFrom(const std::string& word) {
  if (word == "open") return FakeController::State::kOpen;
  if (word == "closed") return FakeController::State::kClosed;
  if (word == "reset") return FakeController::State::kReset;
  Fail("unknown state " + word);
}

}  // namespace

// On failure, the error text is read before Close and Stop run, so their own calls cannot replace
// it. The socket and the layer start are undone by hand here because a constructor that throws
// gets no destructor call.
FakeController::FakeController() {
  std::uint16_t control = PortFrom("FAKE_CONTROLLER_CONTROL");
  // Paired with the Stop in the destructor, so this client holds its own start of the socket
  // layer.
  sock::Start();
  socket_ = sock::OpenStream();
  if (socket_ == sock::kInvalid ||
      sock::ConnectTo(socket_, *sock::ParseDotted("127.0.0.1"), sock::ToNetwork(control)) != 0) {
    std::string why = sock::Describe(sock::LastError());
    if (socket_ != sock::kInvalid) sock::Close(socket_);
    sock::Stop();
    Fail("cannot reach the control port " + std::to_string(control) + ": " + why);
  }
}

FakeController::~FakeController() {
  sock::Close(socket_);
  sock::Stop();
}

std::uint16_t FakeController::DevicePort() { return PortFrom("FAKE_CONTROLLER_PORT"); }

// For example, a "conns" request answered with "ok 3" returns "3", a bare "ok" returns an empty
// string, and any other reply throws, quoting both the request and the reply.
std::string FakeController::Request(const std::string& line, int replyMs) {
  std::string out = line + "\n";
  // Loops because SendSome may take only part of the line.
  for (std::size_t done = 0; done < out.size();) {
    int n = sock::SendSome(socket_, out.data() + done, static_cast<int>(out.size() - done));
    if (n <= 0) Fail("lost the control connection sending \"" + line + "\"");
    done += static_cast<std::size_t>(n);
  }
  std::size_t end;
  // Checks pending_ before reading, since an earlier read may already hold this reply's line.
  while ((end = pending_.find('\n')) == std::string::npos) {
    char buffer[4096];
    // replyMs bounds each wait separately, not the whole reply.
    if (sock::WaitReadable(socket_, replyMs) != 1) Fail("no reply to \"" + line + "\"");
    int n = sock::RecvSome(socket_, buffer, sizeof buffer);
    if (n <= 0) Fail("lost the control connection waiting for the reply to \"" + line + "\"");
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  std::string reply = pending_.substr(0, end);
  // Keeps whatever follows the newline for the next Request.
  pending_.erase(0, end + 1);
  if (reply == "ok") return {};
  // rfind from position 0 can match only at the start, so this is a starts-with test.
  if (reply.rfind("ok ", 0) != 0) Fail("\"" + line + "\" -> " + reply);
  return reply.substr(3);
}

// Splits a "<state> <hex>" reply at its first blank. For example, "closed -" gives kClosed with no
// bytes.
FakeController::Received FakeController::ParseReceived(const std::string& line, const std::string& reply) {
  std::size_t blank = reply.find(' ');
  if (blank == std::string::npos) Fail("\"" + line + "\" -> malformed reply " + reply);
  return {StateFrom(reply.substr(0, blank)), DecodeHex(reply.substr(blank + 1))};
}

// The port arrives as decimal text, and the cast keeps only its low 16 bits.
std::uint16_t FakeController::RefusedPort() { return static_cast<std::uint16_t>(std::stoi(Request("refusedport"))); }
std::uint16_t FakeController::StalledPort() { return static_cast<std::uint16_t>(std::stoi(Request("stalledport"))); }
std::uint16_t FakeController::SmallPort() { return static_cast<std::uint16_t>(std::stoi(Request("smallport"))); }

void FakeController::Script(std::string_view behaviour) { Request("script " + std::string(behaviour)); }
void FakeController::SetDefault(std::string_view behaviour) { Request("default " + std::string(behaviour)); }
int FakeController::Connections() { return std::stoi(Request("conns")); }
void FakeController::Clear() { Request("clear"); }
void FakeController::Resume(int n) { Request("resume " + std::to_string(n)); }

FakeController::Received FakeController::ReceivedSoFar(int n) {
  std::string line = "received " + std::to_string(n);
  return ParseReceived(line, Request(line));
}

// The reply bound is the wait's own ms plus 10000, so the controller can use its whole wait and
// still answer before Request gives up.
FakeController::Received FakeController::WaitReceived(int n, std::size_t bytes, int ms) {
  std::string line = "wait " + std::to_string(n) + " " + std::to_string(bytes) + " " + std::to_string(ms);
  return ParseReceived(line, Request(line, ms + 10000));
}

FakeController::State FakeController::WaitClosed(int n, int ms) {
  std::string line = "waitclosed " + std::to_string(n) + " " + std::to_string(ms);
  return StateFrom(Request(line, ms + 10000));
}

// Any value other than kOpen and kClosed prints as "reset".
std::ostream& operator<<(std::ostream& out, FakeController::State state) {
  return out << (state == FakeController::State::kOpen     ? "open"
                 : state == FakeController::State::kClosed ? "closed"
                                                           : "reset");
}
