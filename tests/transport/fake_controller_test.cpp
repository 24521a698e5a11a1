// The fake controller's own behaviours, where the transport tests do not already show them.
#include <stdexcept>
#include <vector>

#include "transport_fixture.h"

namespace {

using FakeControllerTest = Transport;

TEST_F(FakeControllerTest, ScriptsGoToTheNextConnectionsInOrderThenTheDefault) {
  fake.Script("each S: send 31");
  fake.Script("each S: send 32");
  fake.SetDefault("each S: send 33");
  for (const char* answer : {"1", "2", "3", "3"}) {
    SCOPED_TRACE(answer);
    Socket s = connect();
    ASSERT_EQ(INETSEND(s.get(), "@1r1S"), 5);
    EXPECT_EQ(receive(s.get(), 1), answer);
  }
  EXPECT_EQ(fake.Connections(), 4);
}

struct TriggerCase {
  const char* name;
  const char* behaviour;
  std::vector<std::string> chunks;  // each reaches the controller on its own
  std::string answers;              // everything the controller sends back, in order
};

void PrintTo(const TriggerCase& c, std::ostream* out) { *out << c.name; }

class FakeControllerTrigger : public Transport, public ::testing::WithParamInterface<TriggerCase> {};

const TriggerCase triggerCases[] = {
    {"Accept", "accept: send 41; cmd 1: send 31", {"@1r1L"}, "A1"},
    {"Chunk", "each L: send 2e; chunk 2: send 43", {"@1r1L", "@1r2L", "@1r3L"}, "..C."},
    {"Bytes", "each L: send 2e; bytes 7: send 42", {"@1r1L", "@1r2L", "@1r3L"}, "..B."},
    {"CommandSplitAcrossChunks", "cmd 2: send 4f; each L: send 2e", {"@1r", "1L@1", "r2", "L@1r3L"}, ".O.."},
    {"EachLetter", "each S: send 53; each L: send 4c", {"@1r1L@1r12S", "@1r-5S"}, "LSS"},
    {"OnlyWholeCommandsCount", "each L: send 2e", {"@1rL@@1r1L", "1r2L@1r-3L"}, ".."},
    {"AnswerInTwoSends", "each S: send 41, sleep 100, send 42", {"@1r1S"}, "AB"},
};

TEST_P(FakeControllerTrigger, AnswersInTheOrderOfTheRules) {
  const TriggerCase& c = GetParam();
  fake.Script(c.behaviour);
  Socket s = connect();
  std::size_t sent = 0;
  for (const std::string& chunk : c.chunks) {
    ASSERT_EQ(INETSEND(s.get(), chunk), static_cast<int>(chunk.size()));
    sent += chunk.size();
    ASSERT_EQ(fake.WaitReceived(1, sent, 5000).bytes.size(), sent);
  }
  EXPECT_EQ(receive(s.get(), c.answers.size()), c.answers);
}

INSTANTIATE_TEST_SUITE_P(Cases, FakeControllerTrigger, ::testing::ValuesIn(triggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeControllerTest, FloodSendsTheRepeatingPattern) {
  fake.Script("accept: flood 100000");
  Socket s = connect();
  std::string all = receive(s.get(), 100000);
  ASSERT_EQ(all.size(), 100000u);
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i] != static_cast<char>('a' + i % 26)) FAIL() << "byte " << i;
}

TEST_F(FakeControllerTest, TrickleSendsOneByteAtATime) {
  fake.Script("accept: trickle 3 500");
  Socket s = connect();
  std::string all;
  for (int i = 0; i < 3; ++i) {
    std::string buffer = "  ";
    ASSERT_EQ(INETRECV(s.get(), buffer), 1) << "receive " << i + 1 << " after " << all;
    all += buffer[0];
  }
  EXPECT_EQ(all, "abc");
}

// More than the buffers on the way can hold, so the flood is still under way while the client
// sends; a rule those bytes trigger runs after the flood.
TEST_F(FakeControllerTest, AFloodStillRecordsWhatArrivesAndItsRulesRunAfterIt) {
  const std::size_t flood = 8 << 20;
  fake.Script("cmd 1: flood " + std::to_string(flood) + "; cmd 2: send 5a");
  Socket s = connect();
  ASSERT_EQ(INETSEND(s.get(), "@1r1S"), 5);
  ASSERT_EQ(fake.WaitReceived(1, 5, 5000).bytes, "@1r1S");
  ASSERT_EQ(INETSEND(s.get(), "@1r2L"), 5);
  EXPECT_EQ(fake.WaitReceived(1, 10, 5000).bytes, "@1r1S@1r2L");

  std::string buffer(1 << 16, ' ');
  std::size_t total = 0;
  std::string tail;
  for (int n; total < flood + 1 && (n = INETRECV(s.get(), buffer)) > 0;) {
    for (int i = 0; i < n; ++i, ++total)
      if (total < flood && buffer[static_cast<std::size_t>(i)] != static_cast<char>('a' + total % 26))
        FAIL() << "byte " << total;
    tail = buffer.substr(static_cast<std::size_t>(n - 1), 1);
  }
  EXPECT_EQ(total, flood + 1);
  EXPECT_EQ(tail, "Z");
}

TEST_F(FakeControllerTest, ResumeAfterNoreadReceivesWhatWaitedAndThePeersClose) {
  fake.Script("accept: noread");
  Socket s = connect();
  ASSERT_EQ(INETSEND(s.get(), "@1r1S"), 5);
  ASSERT_EQ(INETSEND(s.get(), "@1r2D"), 5);
  EXPECT_EQ(fake.WaitReceived(1, 0, 5000).bytes, "");
  fake.Resume(1);
  EXPECT_EQ(fake.WaitReceived(1, 10, 5000).bytes, "@1r1S@1r2D");
  INETCLOSE(s.get());
  EXPECT_EQ(fake.WaitClosed(1, 5000), PeerState::kClosed);
}

// The console's five-byte commands fill the buffers towards a controller of the small port after
// some thousands (some tens of kilobytes); towards the device port it takes megabytes.
TEST_F(FakeControllerTest, TheSmallPortTakesFewBytesBeforeSendsWait) {
  fake.Script("accept: noread");
  Socket s = INETCONNECTIP("127.0.0.1", fake.SmallPort());
  ASSERT_EQ(INETERRORCODE(*s), 0) << s->errorText();
  long long accepted = 0;
  int result;
  while ((result = INETSEND(s.get(), "@1r1D")) > 0) accepted += result;
  EXPECT_EQ(result, -1);
  ExpectCode(*s, kInetTimeout);
  RecordProperty("bytes_accepted", std::to_string(accepted));
  EXPECT_GT(accepted, 0);
  EXPECT_LT(accepted, 256 * 1024);
  EXPECT_EQ(fake.Connections(), 1);
}

TEST_F(FakeControllerTest, ResetIsReportedAsTheConnectionsState) {
  fake.Script("accept: reset");
  Socket s = INETCONNECTIP("127.0.0.1", port);  // the reset may come before the connect ends
  EXPECT_EQ(fake.WaitClosed(1, 5000), PeerState::kReset);
  EXPECT_EQ(fake.ReceivedSoFar(1).state, PeerState::kReset);
}

TEST_F(FakeControllerTest, ClearEndsAndForgetsConnectionsAndScripts) {
  fake.Script("each S: send 41");
  Socket old = connect();
  ASSERT_EQ(fake.WaitReceived(1, 0, 5000).state, PeerState::kOpen);
  fake.Script("each S: send 42");
  fake.Clear();
  std::string buffer = "  ";
  EXPECT_EQ(INETRECV(old.get(), buffer), 0);
  ExpectCode(*old, kInetConnectionClosed);
  EXPECT_EQ(fake.Connections(), 0);

  fake.SetDefault("each S: send 44");
  Socket s = connect();
  ASSERT_EQ(INETSEND(s.get(), "@1r1S"), 5);
  EXPECT_EQ(receive(s.get(), 1), "D");
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "@1r1S");
}

// A connection the client made just before a clear (the last test's, when the next one's set-up
// clears) is forgotten too, even when the fake had not accepted it yet: the next is connection 1.
TEST_F(FakeControllerTest, ClearForgetsConnectionsMadeJustBeforeIt) {
  for (int i = 0; i < 50; ++i) {
    Socket s = connect();
    fake.Clear();
  }
  Socket s = connect();
  ASSERT_EQ(INETSEND(s.get(), "@1r1S"), 5);
  EXPECT_EQ(fake.WaitReceived(1, 5, 5000).bytes, "@1r1S");
  EXPECT_EQ(fake.Connections(), 1);
}

TEST_F(FakeControllerTest, BadRequestsAreRefused) {
  for (const char* behaviour : {"sometimes: send 41", "each S: send 4", "each S: send zz", "bytes x: close",
                                "cmd 0: close", "accept close", "accept: jump", "accept: trickle 3"}) {
    SCOPED_TRACE(behaviour);
    EXPECT_THROW(fake.Script(behaviour), std::runtime_error);
  }
  EXPECT_THROW(fake.ReceivedSoFar(1), std::runtime_error);
  EXPECT_THROW(fake.WaitClosed(1, 10), std::runtime_error);
  EXPECT_THROW(fake.Resume(1), std::runtime_error);
  EXPECT_EQ(fake.Connections(), 0);  // the control connection still serves after refusals
}

}  // namespace
