#include <chrono>
#include <vector>

#include "transport_fixture.h"

namespace {

const std::uint32_t loopback = dotted(127, 0, 0, 1);
const std::uint32_t no_address = 0xFFFFFFFFu;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Transport, ConnectsAndTheTwoConnectionCommandsReachThePeer) {
  Socket s = connect();
  expect_code(*s, 0);
  EXPECT_TRUE(s->has_socket());
  EXPECT_EQ(s->peer_address(), loopback);
  EXPECT_EQ(s->peer_port(), network_port(port));
  EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
  EXPECT_EQ(INETSEND(s.get(), "@1r2L"), 5);
  FakeController::Received r = fake.wait_received(1, 10, 5000);
  EXPECT_EQ(r.bytes, "@1r1L@1r2L");  // as one chunk of ten bytes or as two: nothing separates them
  EXPECT_EQ(r.state, PeerState::open);
  EXPECT_EQ(fake.connections(), 1);
}

enum class Target { device, device_plus_65536, device_minus_65536, refused };

struct ConnectCase {
  const char* name;
  std::string_view address;
  Target target;
  int code;  // 0: connects
  std::uint32_t peer;
};

void PrintTo(const ConnectCase& c, std::ostream* out) { *out << c.name; }

class TransportConnect : public Transport, public ::testing::WithParamInterface<ConnectCase> {};

const ConnectCase connect_cases[] = {
    {"Dotted", "127.0.0.1", Target::device, 0, loopback},
    {"TrailingBlanks", "127.0.0.1          ", Target::device, 0, loopback},
    {"ShortForm", "127.1", Target::device, 0, loopback},
    {"PortAbove65535TakesTheLow16Bits", "127.0.0.1", Target::device_plus_65536, 0, loopback},
    {"NegativePortTakesTheLow16Bits", "127.0.0.1", Target::device_minus_65536, 0, loopback},
    {"Refused", "127.0.0.1", Target::refused, inet_connection_failed, loopback},
    {"HostNameIsNeverLookedUp", "localhost", Target::device, platform_code, no_address},
    {"Word", "abc", Target::device, platform_code, no_address},
    {"Empty", "", Target::device, platform_code, no_address},
    {"Blanks", "     ", Target::device, platform_code, no_address},
};

TEST_P(TransportConnect, GivesTheCodeAndPeerOfTheCase) {
  const ConnectCase& c = GetParam();
  long long target = c.target == Target::refused              ? fake.refused_port()
                     : c.target == Target::device_plus_65536  ? port + 65536LL
                     : c.target == Target::device_minus_65536 ? port - 65536LL
                                                              : port;
  Socket s = INETCONNECTIP(c.address, target);
  ASSERT_TRUE(s);
  expect_code(*s, c.code);
  EXPECT_EQ(s->has_socket(), c.code == 0);  // a failed attempt keeps no socket
  EXPECT_EQ(s->peer_address(), c.peer);
  EXPECT_EQ(s->peer_port(), network_port(target));
  if (c.code == 0) {
    EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
    EXPECT_EQ(fake.wait_received(1, 5, 5000).bytes, "@1r1L");
  } else {
    EXPECT_EQ(INETSEND(s.get(), "@1r1L"), -1);
  }
  EXPECT_EQ(fake.connections(), c.code == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransportConnect, ::testing::ValuesIn(connect_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transport, Port65536IsPort0AndMinusOneIsPort65535) {
  Socket zero = INETCONNECTIP("127.0.0.1", 65536);
  EXPECT_EQ(zero->peer_port(), 0);
  EXPECT_NE(INETERRORCODE(*zero), 0);
  EXPECT_FALSE(zero->has_socket());
  // Whatever listens at 65535 on loopback, if anything: only the port taken is checked.
  Socket top = INETCONNECTIP("127.0.0.1", -1);
  EXPECT_EQ(top->peer_port(), network_port(65535));
  EXPECT_EQ(top->has_socket(), INETERRORCODE(*top) == 0);
  EXPECT_EQ(fake.connections(), 0);
}

TEST_F(Transport, UnansweredConnectFailsAfterTheBound) {
  std::uint16_t stalled = fake.stalled_port();
  auto start = std::chrono::steady_clock::now();
  Socket s = INETCONNECTIP("127.0.0.1", stalled);
  RecordProperty("seconds", std::to_string(seconds_since(start)));
  expect_code(*s, inet_connection_failed);
  EXPECT_FALSE(s->has_socket());
  EXPECT_EQ(s->peer_port(), network_port(stalled));
}

// One step of a receive scenario: a send, or a receive into a given buffer.
struct Step {
  enum Kind { send, receive } kind;
  std::string text;  // send: the text; receive: the buffer before
  int result;
  int code;
  std::string after;  // receive: the buffer after
};

Step sends(std::string text) { return {Step::send, text, static_cast<int>(text.size()), 0, {}}; }
Step send_fails(std::string text) { return {Step::send, std::move(text), -1, platform_code, {}}; }
Step receives(std::string buffer, int result, int code, std::string after) {
  return {Step::receive, std::move(buffer), result, code, std::move(after)};
}

struct ReceiveCase {
  const char* name;
  const char* behaviour;
  std::vector<Step> steps;
};

void PrintTo(const ReceiveCase& c, std::ostream* out) { *out << c.name; }

class TransportReceive : public Transport, public ::testing::WithParamInterface<ReceiveCase> {};

const ReceiveCase receive_cases[] = {
    {"TwoByteAnswer", "each S: send 4142", {sends("@1r1S"), receives("  ", 2, 0, "AB")}},
    {"AnswerBytesAreRaw", "each S: send e900", {sends("@1r1S"), receives("  ", 2, 0, std::string("\xE9\0", 2))}},
    {"OneByteLeavesTheBlankAndALaterByteWaitsForTheNextReceive",
     "each S: send 41, sleep 500, send 42",
     {sends("@1r1S"), receives("  ", 1, 0, "A "), receives("  ", 1, 0, "B ")}},
    {"ThirdByteStaysQueuedAndTheBufferKeepsWhatWasNotReceived",
     "each S: send 414243",
     {sends("@1r1S"), receives("  ", 2, 0, "AB"), receives("AB", 1, 0, "CB")}},
    {"SlowAnswerWithinTheBound", "each S: sleep 2000, send 4142", {sends("@1r1S"), receives("  ", 2, 0, "AB")}},
    {"PeerClosesInsteadOfAnswering",
     "accept: close",
     {sends("@1r1S"), receives("  ", 0, inet_connection_closed, "  ")}},
    // A reset after the accept could come before the connect sees its own end, and fail it.
    {"PeerResetsThenSendsFailWithoutEndingTheProcess",
     "cmd 3: reset",
     {sends("@1r1L"), sends("@1r2L"), sends("@1r1S"), receives("  ", -1, platform_code, "  "), send_fails("@1r1S"),
      send_fails("@1r1S")}},
    {"SilentPeerEndsTheReceiveAfterTheBound", "silent", {sends("@1r1S"), receives("  ", 0, inet_timeout, "  ")}},
    {"EmptyBufferTakesNothing", "accept: send 41", {receives("", 0, 0, ""), receives("  ", 1, 0, "A ")}},
};

TEST_P(TransportReceive, FollowsTheSteps) {
  const ReceiveCase& c = GetParam();
  fake.script(c.behaviour);
  Socket s = connect();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    if (step.kind == Step::send) {
      EXPECT_EQ(INETSEND(s.get(), step.text), step.result);
    } else {
      std::string buffer = step.text;
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(INETRECV(s.get(), buffer), step.result);
      if (step.code == inet_timeout) RecordProperty("seconds", std::to_string(seconds_since(start)));
      EXPECT_EQ(buffer, step.after);
      EXPECT_EQ(buffer.size(), step.text.size());
    }
    expect_code(*s, step.code);
  }
  EXPECT_TRUE(s->has_socket());  // the transport closes nothing by itself
}

INSTANTIATE_TEST_SUITE_P(Cases, TransportReceive, ::testing::ValuesIn(receive_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transport, EmptyTextSendsNothingAndLeavesTheCodeZero) {
  fake.script("accept: close");
  Socket s = connect();
  std::string buffer = "  ";
  ASSERT_EQ(INETRECV(s.get(), buffer), 0);
  expect_code(*s, inet_connection_closed);
  EXPECT_EQ(INETSEND(s.get(), ""), -1);
  expect_code(*s, 0);
  EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
  EXPECT_EQ(fake.wait_received(1, 5, 5000).bytes, "@1r1L");
}

TEST_F(Transport, SendToAPeerThatStopsReadingEndsAfterTheBound) {
  fake.script("accept: noread");
  Socket s = connect();
  const std::string block(64 * 1024, 'x');
  int result = 0;
  long long accepted = 0;
  for (int i = 0; i < 20000 && (result = INETSEND(s.get(), block)) > 0; ++i) accepted += result;
  EXPECT_EQ(result, -1);
  expect_code(*s, inet_timeout);
  EXPECT_GT(accepted, 0);
  RecordProperty("bytes_accepted", std::to_string(accepted));
}

TEST_F(Transport, SendCarriesEveryByteValue) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
  Socket s = connect();
  EXPECT_EQ(INETSEND(s.get(), all), 256);
  EXPECT_EQ(fake.wait_received(1, 256, 5000).bytes, all);
}

TEST_F(Transport, NoConnectionClosedAndFailedConnectionsTakeNoEffect) {
  Socket closed = connect();
  ASSERT_EQ(INETCLOSE(closed.get()), 0);
  Socket failed = INETCONNECTIP("127.0.0.1", fake.refused_port());
  struct Target {
    const char* name;
    Connection* connection;
    int code;
  };
  const Target targets[] = {
      {"no connection", nullptr, 0}, {"closed", closed.get(), 0}, {"failed", failed.get(), inet_connection_failed}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    std::string buffer = "xy";
    EXPECT_EQ(INETSEND(t.connection, "@1r1S"), -1);
    EXPECT_EQ(INETRECV(t.connection, buffer), -1);
    EXPECT_EQ(buffer, "xy");
    EXPECT_EQ(INETCLOSE(t.connection), -1);
    if (t.connection) expect_code(*t.connection, t.code);
  }
  EXPECT_EQ(fake.wait_closed(1, 5000), PeerState::closed);
  EXPECT_EQ(fake.received(1).bytes, "");
  EXPECT_EQ(fake.connections(), 1);
  EXPECT_EQ(inet_start_count(), 1);
}

TEST_F(Transport, CloseShutsTheConnectionOnceAndKeepsTheCode) {
  fake.script("accept: close");
  Socket s = connect();
  std::string buffer = "  ";
  ASSERT_EQ(INETRECV(s.get(), buffer), 0);
  EXPECT_EQ(INETCLOSE(s.get()), 0);
  EXPECT_FALSE(s->has_socket());
  expect_code(*s, inet_connection_closed);
  EXPECT_EQ(fake.wait_closed(1, 5000), PeerState::closed);
  EXPECT_EQ(INETCLOSE(s.get()), -1);
  expect_code(*s, inet_connection_closed);
  EXPECT_EQ(inet_start_count(), 1);
}

TEST_F(Transport, ReleasingAConnectionClosesItsSocketAndLeavesTheCount) {
  {
    Socket s = connect();
    ASSERT_EQ(INETSEND(s.get(), "@1r1L"), 5);
    ASSERT_EQ(fake.wait_received(1, 5, 5000).bytes, "@1r1L");
  }
  EXPECT_EQ(fake.wait_closed(1, 5000), PeerState::closed);
  EXPECT_EQ(inet_start_count(), 1);
}

TEST_F(Transport, ReplacedConnectionIsReleasedAfterTheNewAttemptAndNeverDisturbsIt) {
  fake.set_default("each S: send 4f4b");
  Socket held = connect();
  ASSERT_EQ(INETSEND(held.get(), "@1r1L"), 5);
  held = [&] {
    Socket next = INETCONNECTIP("127.0.0.1", port);
    // The new attempt has ended; the connection it replaces is still untouched.
    EXPECT_EQ(fake.wait_received(2, 0, 5000).state, PeerState::open);
    EXPECT_EQ(fake.wait_closed(1, 200), PeerState::open);
    return next;
  }();
  expect_code(*held, 0);
  EXPECT_EQ(fake.wait_closed(1, 5000), PeerState::closed);
  EXPECT_EQ(fake.received(1).bytes, "@1r1L");
  EXPECT_EQ(INETSEND(held.get(), "@1r1S"), 5);
  std::string buffer = "  ";
  EXPECT_EQ(INETRECV(held.get(), buffer), 2);
  EXPECT_EQ(buffer, "OK");
  FakeController::Received second = fake.received(2);
  EXPECT_EQ(second.bytes, "@1r1S");
  EXPECT_EQ(second.state, PeerState::open);
}

TEST_F(Transport, ReplacedFailedConnectionNeverDisturbsTheNewOne) {
  fake.set_default("each S: send 4f4b");
  Socket held = INETCONNECTIP("127.0.0.1", fake.refused_port());
  expect_code(*held, inet_connection_failed);
  held = INETCONNECTIP("127.0.0.1", port);
  expect_code(*held, 0);
  EXPECT_EQ(INETSEND(held.get(), "@1r1S"), 5);
  std::string buffer = "  ";
  EXPECT_EQ(INETRECV(held.get(), buffer), 2);
  EXPECT_EQ(buffer, "OK");
  EXPECT_EQ(fake.wait_closed(1, 200), PeerState::open);
  EXPECT_EQ(fake.received(1).bytes, "@1r1S");
}

// Start count and the platform's socket layer. No FakeController lives while the layer is
// looked at: the client's own start would keep the platform's layer up.
class SocketLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(inet_start_count(), 0);
    FakeController fake;
    fake.clear();
    refused = fake.refused_port();
  }
  void TearDown() override {
    while (inet_start_count() > 0) INETCLEANUP();
  }

  const std::uint16_t port = FakeController::device_port();
  std::uint16_t refused = 0;
};

TEST_F(SocketLayer, TwoCleanupsAfterOneInitLeaveZeroAndTheNextInitStartsTheLayerAgain) {
  INETINIT();
  EXPECT_EQ(inet_start_count(), 1);
  INETCLEANUP();
  EXPECT_EQ(inet_start_count(), 0);
  INETCLEANUP();
  EXPECT_EQ(inet_start_count(), 0);

  Socket stopped = INETCONNECTIP("127.0.0.1", port);
  if (sock::layer_needs_start) {
    // The platform refuses a socket: its number is the code, and no peer was set.
    expect_code(*stopped, platform_code);
    EXPECT_FALSE(stopped->has_socket());
    EXPECT_EQ(stopped->peer_port(), 0);
  } else {
    expect_code(*stopped, 0);
  }
  stopped.reset();

  INETINIT();
  EXPECT_EQ(inet_start_count(), 1);
  Socket s = INETCONNECTIP("127.0.0.1", port);
  expect_code(*s, 0);
  EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
  FakeController fake;
  EXPECT_EQ(fake.wait_received(sock::layer_needs_start ? 1 : 2, 5, 5000).bytes, "@1r1L");
  EXPECT_EQ(INETCLOSE(s.get()), 0);
  INETCLEANUP();
  EXPECT_EQ(inet_start_count(), 0);
}

TEST_F(SocketLayer, StopsOnlyWhenTheCountComesDownToZero) {
  INETINIT();
  INETINIT();
  EXPECT_EQ(inet_start_count(), 2);
  INETCLEANUP();
  EXPECT_EQ(inet_start_count(), 1);
  Socket s = INETCONNECTIP("127.0.0.1", port);
  expect_code(*s, 0);
  EXPECT_EQ(INETCLOSE(s.get()), 0);
  INETCLEANUP();
  EXPECT_EQ(inet_start_count(), 0);
}

// The console's own order: a failed connect stops the layer again before the next connect, which
// then replaces the failed connection.
TEST_F(SocketLayer, FailedConnectThenReconnectAsTheConsoleDoes) {
  INETINIT();
  Socket held = INETCONNECTIP("127.0.0.1", refused);
  expect_code(*held, inet_connection_failed);
  INETCLEANUP();

  INETINIT();
  held = INETCONNECTIP("127.0.0.1", port);
  expect_code(*held, 0);
  EXPECT_EQ(INETSEND(held.get(), "@1r1L"), 5);
  EXPECT_EQ(INETSEND(held.get(), "@1r2L"), 5);
  FakeController fake;
  FakeController::Received r = fake.wait_received(1, 10, 5000);
  EXPECT_EQ(r.bytes, "@1r1L@1r2L");
  EXPECT_EQ(r.state, PeerState::open);
  EXPECT_EQ(INETCLOSE(held.get()), 0);
  INETCLEANUP();
  EXPECT_EQ(fake.wait_closed(1, 5000), PeerState::closed);
  EXPECT_EQ(inet_start_count(), 0);
}

// Windows rejects the waits while its socket layer is stopped; sockets elsewhere need no start.
TEST_F(SocketLayer, WaitsRejectedWhileTheLayerIsStoppedGiveTimeout) {
  if (!sock::layer_needs_start) GTEST_SKIP() << "this platform's sockets need no start";
  INETINIT();
  Socket s = INETCONNECTIP("127.0.0.1", port);
  expect_code(*s, 0);
  INETCLEANUP();
  EXPECT_EQ(INETSEND(s.get(), "@1r1S"), -1);
  expect_code(*s, inet_timeout);
  std::string buffer = "  ";
  EXPECT_EQ(INETRECV(s.get(), buffer), 0);
  expect_code(*s, inet_timeout);
  EXPECT_EQ(buffer, "  ");
}

}  // namespace
