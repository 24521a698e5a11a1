/*
 * Drives the transport's INET calls against the fake controller over loopback, covering
 * connecting, sending, receiving, closing, replacing a connection and the socket layer's start
 * count. The TransportConnect and TransportReceive suites put each case's input, expected code,
 * peer and buffer in a table, and one test body runs every row. What reached the device side is
 * read back with WaitReceived, ReceivedSoFar and WaitClosed, whose connection numbers count from
 * 1. The SocketLayer tests do without the Transport fixture and create a FakeController only once
 * the count has been checked, since the client's own start would keep the platform's layer up.
 */
#include <chrono>
#include <vector>

#include "transport_fixture.h"

namespace {

const std::uint32_t loopback = Dotted(127, 0, 0, 1);
// The all-ones address, which inet_addr also returns for text it rejects; cases expect it as the
// peer when the text is no address.
const std::uint32_t noAddress = 0xFFFFFFFFu;

// Elapsed seconds, recorded as a test property to show how long a bound took.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Transport, ConnectsAndTheTwoConnectionCommandsReachThePeer) {
  Socket s = connect();
  ExpectCode(*s, 0);
  EXPECT_TRUE(s->hasSocket());
  EXPECT_EQ(s->peerAddress(), loopback);
  // The peer port is held in the form NetworkPort gives, not as a plain number.
  EXPECT_EQ(s->peerPort(), NetworkPort(port));
  EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
  EXPECT_EQ(INETSEND(s.get(), "@1r2L"), 5);
  FakeController::Received r = fake.WaitReceived(1, 10, 5000);
  EXPECT_EQ(r.bytes, "@1r1L@1r2L");  // as one chunk of ten bytes or as two: nothing separates them
  EXPECT_EQ(r.state, PeerState::kOpen);
  EXPECT_EQ(fake.Connections(), 1);
}

// The Plus and Minus targets are port values 65536 away from the device port, which must still
// reach it through their low 16 bits.
enum class Target { kDevice, kDevicePlus65536, kDeviceMinus65536, kRefused };

struct ConnectCase {
  const char* name;
  std::string_view address;
  Target target;
  int code;  // 0: connects
  // The expected peerAddress, which is noAddress when the text is not an address.
  std::uint32_t peer;
};

void PrintTo(const ConnectCase& c, std::ostream* out) { *out << c.name; }

class TransportConnect : public Transport, public ::testing::WithParamInterface<ConnectCase> {};

// Host names and blank text are never resolved: they fail with kPlatformCode and record noAddress
// as the peer.
const ConnectCase connectCases[] = {
    {"Dotted", "127.0.0.1", Target::kDevice, 0, loopback},
    {"TrailingBlanks", "127.0.0.1          ", Target::kDevice, 0, loopback},
    {"ShortForm", "127.1", Target::kDevice, 0, loopback},
    {"PortAbove65535TakesTheLow16Bits", "127.0.0.1", Target::kDevicePlus65536, 0, loopback},
    {"NegativePortTakesTheLow16Bits", "127.0.0.1", Target::kDeviceMinus65536, 0, loopback},
    {"Refused", "127.0.0.1", Target::kRefused, kInetConnectionFailed, loopback},
    {"HostNameIsNeverLookedUp", "localhost", Target::kDevice, kPlatformCode, noAddress},
    {"Word", "abc", Target::kDevice, kPlatformCode, noAddress},
    {"Empty", "", Target::kDevice, kPlatformCode, noAddress},
    {"Blanks", "     ", Target::kDevice, kPlatformCode, noAddress},
};

TEST_P(TransportConnect, GivesTheCodeAndPeerOfTheCase) {
  const ConnectCase& c = GetParam();
  // Computed as long long so that both offsets stay exact before INETCONNECTIP takes them. For
  // device port 5000 this gives 70536 and -60536, and the low 16 bits of both are 5000.
  long long target = c.target == Target::kRefused            ? fake.RefusedPort()
                     : c.target == Target::kDevicePlus65536  ? port + 65536LL
                     : c.target == Target::kDeviceMinus65536 ? port - 65536LL
                                                             : port;
  Socket s = INETCONNECTIP(c.address, target);
  ASSERT_TRUE(s);
  ExpectCode(*s, c.code);
  EXPECT_EQ(s->hasSocket(), c.code == 0);  // a failed attempt keeps no socket
  EXPECT_EQ(s->peerAddress(), c.peer);
  // Even a failed attempt keeps the port it took, so the truncation is checked here in every case.
  EXPECT_EQ(s->peerPort(), NetworkPort(target));
  if (c.code == 0) {
    EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
    EXPECT_EQ(fake.WaitReceived(1, 5, 5000).bytes, "@1r1L");
  } else {
    // A connection that failed refuses sends with -1.
    EXPECT_EQ(INETSEND(s.get(), "@1r1L"), -1);
  }
  // Only a successful attempt reaches the device port; the refused port and unparsed text add no
  // connection there.
  EXPECT_EQ(fake.Connections(), c.code == 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransportConnect, ::testing::ValuesIn(connectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// 65536 keeps only its low bits, so the target is port 0, which cannot be connected to; the
// attempt fails and keeps no socket.
TEST_F(Transport, Port65536IsPort0AndMinusOneIsPort65535) {
  Socket zero = INETCONNECTIP("127.0.0.1", 65536);
  EXPECT_EQ(zero->peerPort(), 0);
  EXPECT_NE(INETERRORCODE(*zero), 0);
  EXPECT_FALSE(zero->hasSocket());
  // Whatever listens at 65535 on loopback, if anything: only the port taken is checked.
  Socket top = INETCONNECTIP("127.0.0.1", -1);
  EXPECT_EQ(top->peerPort(), NetworkPort(65535));
  EXPECT_EQ(top->hasSocket(), INETERRORCODE(*top) == 0);
  EXPECT_EQ(fake.Connections(), 0);
}

// The stalled port leaves the connect unanswered, so it can only end through the transport's own
// bound with kInetConnectionFailed; the recorded seconds show how long that took.
TEST_F(Transport, UnansweredConnectFailsAfterTheBound) {
  std::uint16_t stalled = fake.StalledPort();
  auto start = std::chrono::steady_clock::now();
  Socket s = INETCONNECTIP("127.0.0.1", stalled);
  RecordProperty("seconds", std::to_string(SecondsSince(start)));
  ExpectCode(*s, kInetConnectionFailed);
  EXPECT_FALSE(s->hasSocket());
  EXPECT_EQ(s->peerPort(), NetworkPort(stalled));
}

// One step of a receive scenario: a send, or a receive into a given buffer.
struct Step {
  enum Kind { kSend, kReceive } kind;
  std::string text;  // send: the text; receive: the buffer before
  // The value the call must return, followed by the code ExpectCode must see after the step.
  int result;
  int code;
  std::string after;  // receive: the buffer after
};

// Sends expects every byte taken, while SendFails expects -1 with the platform's code.
Step Sends(std::string text) { return {Step::kSend, text, static_cast<int>(text.size()), 0, {}}; }
Step SendFails(std::string text) { return {Step::kSend, std::move(text), -1, kPlatformCode, {}}; }
Step Receives(std::string buffer, int result, int code, std::string after) {
  return {Step::kReceive, std::move(buffer), result, code, std::move(after)};
}

struct ReceiveCase {
  const char* name;
  const char* behaviour;
  std::vector<Step> steps;
};

void PrintTo(const ReceiveCase& c, std::ostream* out) { *out << c.name; }

class TransportReceive : public Transport, public ::testing::WithParamInterface<ReceiveCase> {};

// The buffer's size bounds each receive, and positions not filled keep their old content. For
// example, "  " with only 'A' waiting becomes "A ", and "AB" with only 'C' waiting becomes "CB".
const ReceiveCase receiveCases[] = {
    {"TwoByteAnswer", "each S: send 4142", {Sends("@1r1S"), Receives("  ", 2, 0, "AB")}},
    {"AnswerBytesAreRaw", "each S: send e900", {Sends("@1r1S"), Receives("  ", 2, 0, std::string("\xE9\0", 2))}},
    {"OneByteLeavesTheBlankAndALaterByteWaitsForTheNextReceive",
     "each S: send 41, sleep 500, send 42",
     {Sends("@1r1S"), Receives("  ", 1, 0, "A "), Receives("  ", 1, 0, "B ")}},
    {"ThirdByteStaysQueuedAndTheBufferKeepsWhatWasNotReceived",
     "each S: send 414243",
     {Sends("@1r1S"), Receives("  ", 2, 0, "AB"), Receives("AB", 1, 0, "CB")}},
    {"SlowAnswerWithinTheBound", "each S: sleep 2000, send 4142", {Sends("@1r1S"), Receives("  ", 2, 0, "AB")}},
    {"PeerClosesInsteadOfAnswering", "accept: close", {Sends("@1r1S"), Receives("  ", 0, kInetConnectionClosed, "  ")}},
    // A reset after the accept could come before the connect sees its own end, and fail it.
    {"PeerResetsThenSendsFailWithoutEndingTheProcess",
     "cmd 3: reset",
     {Sends("@1r1L"), Sends("@1r2L"), Sends("@1r1S"), Receives("  ", -1, kPlatformCode, "  "), SendFails("@1r1S"),
      SendFails("@1r1S")}},
    {"SilentPeerEndsTheReceiveAfterTheBound", "silent", {Sends("@1r1S"), Receives("  ", 0, kInetTimeout, "  ")}},
    {"EmptyBufferTakesNothing", "accept: send 41", {Receives("", 0, 0, ""), Receives("  ", 1, 0, "A ")}},
};

// Checks the code after every step, send or receive, so a step that leaves a stale code fails at
// that step.
TEST_P(TransportReceive, FollowsTheSteps) {
  const ReceiveCase& c = GetParam();
  fake.Script(c.behaviour);
  Socket s = connect();
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    const Step& step = c.steps[i];
    SCOPED_TRACE("step " + std::to_string(i + 1));
    if (step.kind == Step::kSend) {
      EXPECT_EQ(INETSEND(s.get(), step.text), step.result);
    } else {
      std::string buffer = step.text;
      auto start = std::chrono::steady_clock::now();
      EXPECT_EQ(INETRECV(s.get(), buffer), step.result);
      // Seconds are recorded only for steps that end through the time bound.
      if (step.code == kInetTimeout) RecordProperty("seconds", std::to_string(SecondsSince(start)));
      EXPECT_EQ(buffer, step.after);
      // A receive never resizes the caller's buffer.
      EXPECT_EQ(buffer.size(), step.text.size());
    }
    ExpectCode(*s, step.code);
  }
  EXPECT_TRUE(s->hasSocket());  // the transport closes nothing by itself
}

INSTANTIATE_TEST_SUITE_P(Cases, TransportReceive, ::testing::ValuesIn(receiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The empty send returns -1 yet sets the code to 0, clearing the kInetConnectionClosed left by the
// receive. The socket is kept, so the next send still reaches the peer.
TEST_F(Transport, EmptyTextSendsNothingAndLeavesTheCodeZero) {
  fake.Script("accept: close");
  Socket s = connect();
  std::string buffer = "  ";
  ASSERT_EQ(INETRECV(s.get(), buffer), 0);
  ExpectCode(*s, kInetConnectionClosed);
  EXPECT_EQ(INETSEND(s.get(), ""), -1);
  ExpectCode(*s, 0);
  EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
  EXPECT_EQ(fake.WaitReceived(1, 5, 5000).bytes, "@1r1L");
}

TEST_F(Transport, SendToAPeerThatStopsReadingEndsAfterTheBound) {
  fake.Script("accept: noread");
  Socket s = connect();
  const std::string block(64 * 1024, 'x');
  int result = 0;
  long long accepted = 0;
  // The noread peer stops taking bytes, so sends must block and time out. The cap of 20000 blocks
  // of 64 KiB, about 1.3 GB, ends the loop even if they never do.
  for (int i = 0; i < 20000 && (result = INETSEND(s.get(), block)) > 0; ++i) accepted += result;
  EXPECT_EQ(result, -1);
  ExpectCode(*s, kInetTimeout);
  EXPECT_GT(accepted, 0);
  RecordProperty("bytes_accepted", std::to_string(accepted));
}

// All 256 byte values, zero included, must arrive unchanged and in order.
TEST_F(Transport, SendCarriesEveryByteValue) {
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<char>(i);
  Socket s = connect();
  EXPECT_EQ(INETSEND(s.get(), all), 256);
  EXPECT_EQ(fake.WaitReceived(1, 256, 5000).bytes, all);
}

TEST_F(Transport, NoConnectionClosedAndFailedConnectionsTakeNoEffect) {
  Socket closed = connect();
  ASSERT_EQ(INETCLOSE(closed.get()), 0);
  Socket failed = INETCONNECTIP("127.0.0.1", fake.RefusedPort());
  struct Target {
    const char* name;
    Connection* connection;
    int code;
  };
  // Each call on these three returns -1 and leaves the buffer untouched. The closed connection
  // keeps code 0 and the failed one keeps kInetConnectionFailed.
  const Target targets[] = {
      {"no connection", nullptr, 0}, {"closed", closed.get(), 0}, {"failed", failed.get(), kInetConnectionFailed}};
  for (const Target& t : targets) {
    SCOPED_TRACE(t.name);
    std::string buffer = "xy";
    EXPECT_EQ(INETSEND(t.connection, "@1r1S"), -1);
    EXPECT_EQ(INETRECV(t.connection, buffer), -1);
    EXPECT_EQ(buffer, "xy");
    EXPECT_EQ(INETCLOSE(t.connection), -1);
    if (t.connection) ExpectCode(*t.connection, t.code);
  }
  // The closed connection is the only one the device port saw, and it carried no bytes.
  EXPECT_EQ(fake.WaitClosed(1, 5000), PeerState::kClosed);
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "");
  EXPECT_EQ(fake.Connections(), 1);
  // None of these calls moves the start count off 1.
  EXPECT_EQ(InetStartCount(), 1);
}

TEST_F(Transport, CloseShutsTheConnectionOnceAndKeepsTheCode) {
  fake.Script("accept: close");
  Socket s = connect();
  std::string buffer = "  ";
  ASSERT_EQ(INETRECV(s.get(), buffer), 0);
  EXPECT_EQ(INETCLOSE(s.get()), 0);
  EXPECT_FALSE(s->hasSocket());
  ExpectCode(*s, kInetConnectionClosed);
  EXPECT_EQ(fake.WaitClosed(1, 5000), PeerState::kClosed);
  // A second close is refused, and the code from the receive survives both closes.
  EXPECT_EQ(INETCLOSE(s.get()), -1);
  ExpectCode(*s, kInetConnectionClosed);
  EXPECT_EQ(InetStartCount(), 1);
}

TEST_F(Transport, ReleasingAConnectionClosesItsSocketAndLeavesTheCount) {
  {
    Socket s = connect();
    ASSERT_EQ(INETSEND(s.get(), "@1r1L"), 5);
    ASSERT_EQ(fake.WaitReceived(1, 5, 5000).bytes, "@1r1L");
  }
  // Destroying the Socket closes its connection at the peer, without touching the start count.
  EXPECT_EQ(fake.WaitClosed(1, 5000), PeerState::kClosed);
  EXPECT_EQ(InetStartCount(), 1);
}

TEST_F(Transport, ReplacedConnectionIsReleasedAfterTheNewAttemptAndNeverDisturbsIt) {
  fake.SetDefault("each S: send 4f4b");
  Socket held = connect();
  ASSERT_EQ(INETSEND(held.get(), "@1r1L"), 5);
  // The old connection is released only when the lambda's result is assigned to held. Inside the
  // lambda, connection 2 is already open while connection 1 must still be open after a 200 ms
  // wait.
  held = [&] {
    Socket next = INETCONNECTIP("127.0.0.1", port);
    // The new attempt has ended; the connection it replaces is still untouched.
    EXPECT_EQ(fake.WaitReceived(2, 0, 5000).state, PeerState::kOpen);
    EXPECT_EQ(fake.WaitClosed(1, 200), PeerState::kOpen);
    return next;
  }();
  ExpectCode(*held, 0);
  // After the assignment, connection 1 closes with only its first command, and the answer comes
  // from connection 2.
  EXPECT_EQ(fake.WaitClosed(1, 5000), PeerState::kClosed);
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "@1r1L");
  EXPECT_EQ(INETSEND(held.get(), "@1r1S"), 5);
  std::string buffer = "  ";
  EXPECT_EQ(INETRECV(held.get(), buffer), 2);
  EXPECT_EQ(buffer, "OK");
  FakeController::Received second = fake.ReceivedSoFar(2);
  EXPECT_EQ(second.bytes, "@1r1S");
  EXPECT_EQ(second.state, PeerState::kOpen);
}

TEST_F(Transport, ReplacedFailedConnectionNeverDisturbsTheNewOne) {
  fake.SetDefault("each S: send 4f4b");
  Socket held = INETCONNECTIP("127.0.0.1", fake.RefusedPort());
  ExpectCode(*held, kInetConnectionFailed);
  // The refused attempt never reached the device port, so this connection is number 1 there.
  // Staying open for 200 ms shows the release of the failed one left it alone.
  held = INETCONNECTIP("127.0.0.1", port);
  ExpectCode(*held, 0);
  EXPECT_EQ(INETSEND(held.get(), "@1r1S"), 5);
  std::string buffer = "  ";
  EXPECT_EQ(INETRECV(held.get(), buffer), 2);
  EXPECT_EQ(buffer, "OK");
  EXPECT_EQ(fake.WaitClosed(1, 200), PeerState::kOpen);
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "@1r1S");
}

// Start count and the platform's socket layer. No FakeController lives while the layer is
// looked at: the client's own start would keep the platform's layer up.
class SocketLayer : public ::testing::Test {
 protected:
  // The FakeController here is destroyed when SetUp returns, so its start is gone before the test
  // body checks the count. Clear resets the controller's numbering for the test.
  void SetUp() override {
    ASSERT_EQ(InetStartCount(), 0);
    FakeController fake;
    fake.Clear();
    refused = fake.RefusedPort();
  }
  // Undoes any starts a failing test left behind, so the next SetUp's zero check holds.
  void TearDown() override {
    while (InetStartCount() > 0) INETCLEANUP();
  }

  // DevicePort is static and reads only the environment, so no controller client is needed.
  const std::uint16_t port = FakeController::DevicePort();
  std::uint16_t refused = 0;
};

TEST_F(SocketLayer, TwoCleanupsAfterOneInitLeaveZeroAndTheNextInitStartsTheLayerAgain) {
  INETINIT();
  EXPECT_EQ(InetStartCount(), 1);
  INETCLEANUP();
  EXPECT_EQ(InetStartCount(), 0);
  INETCLEANUP();
  EXPECT_EQ(InetStartCount(), 0);

  // The count is now 0. Where kLayerNeedsStart holds, the socket is refused; elsewhere the attempt
  // connects and becomes connection 1.
  Socket stopped = INETCONNECTIP("127.0.0.1", port);
  if (sock::kLayerNeedsStart) {
    // The platform refuses a socket: its number is the code, and no peer was set.
    ExpectCode(*stopped, kPlatformCode);
    EXPECT_FALSE(stopped->hasSocket());
    EXPECT_EQ(stopped->peerPort(), 0);
  } else {
    ExpectCode(*stopped, 0);
  }
  // Releases the stopped attempt before the layer is started again.
  stopped.reset();

  INETINIT();
  EXPECT_EQ(InetStartCount(), 1);
  Socket s = INETCONNECTIP("127.0.0.1", port);
  ExpectCode(*s, 0);
  EXPECT_EQ(INETSEND(s.get(), "@1r1L"), 5);
  // Created only after the transport's own start, so it cannot affect the count checks above. On
  // platforms that need no start, the stopped attempt was connection 1, so this connection is 2.
  FakeController fake;
  EXPECT_EQ(fake.WaitReceived(sock::kLayerNeedsStart ? 1 : 2, 5, 5000).bytes, "@1r1L");
  EXPECT_EQ(INETCLOSE(s.get()), 0);
  INETCLEANUP();
  EXPECT_EQ(InetStartCount(), 0);
}

TEST_F(SocketLayer, StopsOnlyWhenTheCountComesDownToZero) {
  INETINIT();
  INETINIT();
  EXPECT_EQ(InetStartCount(), 2);
  INETCLEANUP();
  EXPECT_EQ(InetStartCount(), 1);
  // After two starts and one cleanup, the layer must still serve a connect.
  Socket s = INETCONNECTIP("127.0.0.1", port);
  ExpectCode(*s, 0);
  EXPECT_EQ(INETCLOSE(s.get()), 0);
  INETCLEANUP();
  EXPECT_EQ(InetStartCount(), 0);
}

// The console's own order: a failed connect stops the layer again before the next connect, which
// then replaces the failed connection.
TEST_F(SocketLayer, FailedConnectThenReconnectAsTheConsoleDoes) {
  INETINIT();
  Socket held = INETCONNECTIP("127.0.0.1", refused);
  ExpectCode(*held, kInetConnectionFailed);
  INETCLEANUP();

  // The failed attempt went to the refused port, so the replacement is connection 1 at the device
  // port.
  INETINIT();
  held = INETCONNECTIP("127.0.0.1", port);
  ExpectCode(*held, 0);
  EXPECT_EQ(INETSEND(held.get(), "@1r1L"), 5);
  EXPECT_EQ(INETSEND(held.get(), "@1r2L"), 5);
  FakeController fake;
  FakeController::Received r = fake.WaitReceived(1, 10, 5000);
  EXPECT_EQ(r.bytes, "@1r1L@1r2L");
  EXPECT_EQ(r.state, PeerState::kOpen);
  EXPECT_EQ(INETCLOSE(held.get()), 0);
  INETCLEANUP();
  // Close followed by cleanup must show the peer a clean close, not a reset.
  EXPECT_EQ(fake.WaitClosed(1, 5000), PeerState::kClosed);
  EXPECT_EQ(InetStartCount(), 0);
}

// Windows rejects the waits while its socket layer is stopped; sockets elsewhere need no start.
TEST_F(SocketLayer, WaitsRejectedWhileTheLayerIsStoppedGiveTimeout) {
  if (!sock::kLayerNeedsStart) GTEST_SKIP() << "this platform's sockets need no start";
  INETINIT();
  Socket s = INETCONNECTIP("127.0.0.1", port);
  ExpectCode(*s, 0);
  // The socket is still held after the layer stops, so each call reaches its wait. That wait fails
  // and gives kInetTimeout, and the receive leaves the buffer as it was.
  INETCLEANUP();
  EXPECT_EQ(INETSEND(s.get(), "@1r1S"), -1);
  ExpectCode(*s, kInetTimeout);
  std::string buffer = "  ";
  EXPECT_EQ(INETRECV(s.get(), buffer), 0);
  ExpectCode(*s, kInetTimeout);
  EXPECT_EQ(buffer, "  ");
}

}  // namespace
