// Controllers that flood, trickle, reset, never read or never answer, against the real console
// under Wine with real input: nothing hangs past the 5 s bounds, nothing crashes, and what the
// console shows and keeps afterwards is what a well-behaved failure leaves.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <vector>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

constexpr int kWait = 5000;
// A wait of the console's own (connect, send or receive) and the message box that follows it.
constexpr int kBound = 5000 + 10000;

const char kSendFailed[] = "Erro ao Enviar Comando, Favor revisar o comando";
const char kReceiveFailed[] = "Erro ao Pegar Retorno do Comando, Favor revisar o comando";

// The message box of the program, shown or about to be: a modal box is shown only once its own
// loop finds the queue empty, after it has served the paint that Settled() waits for.
HWND MessageBoxOf(const Console& c) {
  for (HWND w : drv::TopWindows(c.process.pid(), false)) {
    char title[64] = "";
    GetWindowTextA(w, title, sizeof title);  // the stored caption: no message to the program
    if (drv::ClassName(w) == "#32770" && std::string(title) == "Aviso do Sistema") return w;
  }
  return nullptr;
}

// Presses "&Testar" with the mouse. The test runs inside the click, so once the window's thread has
// got through it (or into a message box's loop) the test is over or its box is up. Gives the box's
// text, "" when none came (the box dismissed as an operator would), and the results box after.
struct Outcome {
  std::string message;
  std::string results;
};
Outcome RunTest(const Console& c) {
  drv::Click(c.control(ui::kTestar));
  EXPECT_TRUE(drv::Settled(c.main, kBound)) << "the test did not end within the bounds";
  Outcome o;
  if (MessageBoxOf(c)) {
    HWND box = drv::WaitMessageBox(c.process.pid());
    o.message = drv::MessageText(box);
    drv::Dismiss(box);
  }
  drv::Settle(c.main);
  o.results = ui::ResultsOf(c);
  return o;
}

// The lines of a finished test: "Enviou comando: " + command, "Retorno: " + answer after "S",
// and the elapsed time.
void ExpectFinished(const std::string& results, const std::string& command, const char* answer) {
  std::string head = "Enviou comando: " + command + "\r\n";
  if (answer) head += std::string("Retorno:") + (*answer ? " " : "") + answer + "\r\n";
  ASSERT_EQ(results.substr(0, head.size()), head) << results;
  EXPECT_TRUE(ui::IsShortElapsed(results.substr(head.size()))) << results;
}

std::string Repeat(const std::string& s, std::size_t n) {
  std::string all;
  for (std::size_t i = 0; i < n; ++i) all += s;
  return all;
}

// A megabyte after the first "S": each test takes the next two bytes of it and leaves the rest
// queued; the window stays in use meanwhile, a "D" test reads nothing.
TEST(Misbehaving, AFloodAfterSShowsTwoBytesPerTestAndTheConsoleStaysInUse) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "cmd 3: flood 1048576");
  ASSERT_TRUE(c.main);

  Outcome first = RunTest(c);
  EXPECT_EQ(first.message, "");
  ExpectFinished(first.results, "@1r1S", "ab");
  ui::ReplaceCommand(c, "D");
  Outcome d = RunTest(c);
  EXPECT_EQ(d.message, "");
  ExpectFinished(d.results, "@1r1D", nullptr);
  ui::ReplaceCommand(c, "S");
  for (const char* answer : {"cd", "ef"}) {
    SCOPED_TRACE(answer);
    Outcome o = RunTest(c);
    EXPECT_EQ(o.message, "");
    ExpectFinished(o.results, "@1r1S", answer);
  }
  EXPECT_EQ(fake.WaitReceived(1, 30, kWait).bytes, "@1r1L@1r2L@1r1S@1r1D@1r1S@1r1S");
  EXPECT_EQ(fake.ReceivedSoFar(1).state, FakeController::State::kOpen);
  ui::ExpectControls(c, ui::kConnected, "after the flood");

  ASSERT_TRUE(ui::Disconnect(c));
  EXPECT_NE(fake.WaitClosed(1, kWait), FakeController::State::kOpen);
  ui::ExpectControls(c, ui::kDisconnected, "after the disconnect");
  EXPECT_TRUE(c.process.Running());
}

// One byte a second: a test shows what one receive brings, one byte or two, and the next test
// goes on from there; no receive waits for a second byte.
TEST(Misbehaving, ATrickleOfOneBytePerSecondShowsEachByteOnceInOrder) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "cmd 3: trickle 4 1000");
  ASSERT_TRUE(c.main);

  std::string shown;
  int tests = 0;
  while (shown.size() < 4 && tests < 4) {
    SCOPED_TRACE("test " + std::to_string(tests + 1) + ", shown so far \"" + shown + "\"");
    Outcome o = RunTest(c);
    ++tests;
    ASSERT_EQ(o.message, "");
    std::string head = "Enviou comando: @1r1S\r\nRetorno: ";
    ASSERT_EQ(o.results.substr(0, head.size()), head) << o.results;
    std::size_t end = o.results.find("\r\n", head.size());
    ASSERT_NE(end, std::string::npos) << o.results;
    std::string answer = o.results.substr(head.size(), end - head.size());
    // The first byte comes at once and the next a second later, so the first test has it alone.
    if (tests == 1) {
      EXPECT_EQ(answer, "a");
    }
    EXPECT_TRUE(answer.size() == 1 || answer.size() == 2) << answer;
    EXPECT_TRUE(ui::IsShortElapsed(o.results.substr(end + 2))) << o.results;
    shown += answer;
  }
  EXPECT_EQ(shown, "abcd");
  EXPECT_EQ(fake.WaitReceived(1, 10 + 5 * tests, kWait).bytes, "@1r1L@1r2L" + Repeat("@1r1S", tests));
  EXPECT_EQ(fake.ReceivedSoFar(1).state, FakeController::State::kOpen);
  ui::ExpectControls(c, ui::kConnected, "after the trickle");
  RecordProperty("tests", tests);
}

// A reset part way: the test it hits fails with its message, the results box keeps what the last
// finished step showed, the console has closed its side, no control changes, and every later test
// fails at the send until the operator disconnects; connecting again then works.
struct ResetStep {
  const char* message;
  enum { kFinished, kFirstLine, kUnchanged } results;
};

struct ResetCase {
  const char* name;
  const char* behaviour;
  const char* command;
  std::vector<ResetStep> tests;
};

void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }

class MisbehavingReset : public ::testing::TestWithParam<ResetCase> {};

const ResetCase resetCases[] = {
    {"WhileTheAnswerIsAwaited",
     "each S: sleep 1000, reset",
     "S",
     {{kReceiveFailed, ResetStep::kFirstLine}, {kSendFailed, ResetStep::kUnchanged}}},
    {"RightAfterADTest",
     "cmd 3: reset",
     "D",
     {{"", ResetStep::kFinished}, {kSendFailed, ResetStep::kUnchanged}, {kSendFailed, ResetStep::kUnchanged}}},
};

TEST_P(MisbehavingReset, FailsTheTestItHitsAndLeavesTheConnectionClosed) {
  const ResetCase& k = GetParam();
  FakeController fake;
  Console c = ui::StartConnected(fake, k.behaviour);
  ASSERT_TRUE(c.main);
  ui::ReplaceCommand(c, k.command);
  std::string command = std::string("@1r1") + k.command;

  std::string before;
  for (std::size_t i = 0; i < k.tests.size(); ++i) {
    SCOPED_TRACE("test " + std::to_string(i + 1));
    const ResetStep& want = k.tests[i];
    Outcome o = RunTest(c);
    EXPECT_EQ(o.message, want.message);
    switch (want.results) {
      case ResetStep::kFinished:
        ExpectFinished(o.results, command, nullptr);
        // The reset follows the command: the next test must meet it.
        EXPECT_EQ(fake.WaitClosed(1, kWait), FakeController::State::kReset);
        break;
      case ResetStep::kFirstLine: EXPECT_EQ(o.results, "Enviou comando: " + command); break;
      case ResetStep::kUnchanged: EXPECT_EQ(o.results, before); break;
    }
    before = o.results;
    ui::ExpectControls(c, ui::kConnected, "after the test");
  }
  // The commands up to the reset, nothing after it.
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L" + command);
  EXPECT_EQ(fake.ReceivedSoFar(1).state, FakeController::State::kReset);

  ASSERT_TRUE(ui::Disconnect(c));
  ui::ExpectControls(c, ui::kDisconnected, "after the disconnect");
  ui::ConnectAgain(c);
  EXPECT_EQ(fake.WaitReceived(2, 10, kWait).bytes, "@1r1L@1r2L");
}

INSTANTIATE_TEST_SUITE_P(Cases, MisbehavingReset, ::testing::ValuesIn(resetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A controller that takes the connection and never reads. How many commands the buffers on the
// way take before a send has to wait is the platform's affair: towards the device port megabytes;
// towards the small port, whose controller advertises the least window and segment size, Linux
// still grows the console's send buffer as it likes under Wine, and relaytest.exe took 840 and
// 6,829 presses (49 s and 453 s) in two runs. So this runs the console's code in
// small_send_buffer.exe, which gives each connection the least send buffer the platform allows;
// with the longest command the fields allow, some hundred presses of "T" (real keys, sent in
// batches) fill the buffers. The send wait then runs out after 5 s: the send failure message, the
// results box as the last test left it, the connected controls, and the connection closed once
// the box is dismissed, after every command whole.
TEST(Misbehaving, AControllerThatNeverReadsEndsInTheSendFailureAfterTheBound) {
  FakeController fake;
  fake.Clear();
  fake.Script("accept: noread");
  Console c = ui::Start("small_send_buffer.exe");
  ASSERT_TRUE(c.main);
  std::string event = "relaytest-small-send-buffer-" + std::to_string(c.process.pid());
  HANDLE bufferSet = OpenEventA(SYNCHRONIZE, FALSE, event.c_str());
  ASSERT_TRUE(bufferSet) << "no event " << event;
  ui::Connect(c, fake.SmallPort());
  EXPECT_EQ(WaitForSingleObject(bufferSet, kWait), WAIT_OBJECT_0) << "the send buffer was not set";
  CloseHandle(bufferSet);
  drv::Click(c.control(ui::kRele));
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kRele)));
  drv::Type("-999999999");
  ui::ReplaceCommand(c, "D");
  const std::string command = "@1r-999999999D";
  Outcome first = RunTest(c);
  ASSERT_EQ(first.message, "");
  ExpectFinished(first.results, command, nullptr);
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kTestar)));

  std::vector<INPUT> batch;
  constexpr int kBatch = 20, kMostPresses = 5000;
  for (int i = 0; i < kBatch; ++i) {
    for (WORD flags : {WORD(0), WORD(KEYEVENTF_KEYUP)}) {
      INPUT key{};
      key.type = INPUT_KEYBOARD;
      key.ki.wVk = 'T';
      key.ki.wScan = static_cast<WORD>(MapVirtualKeyA('T', MAPVK_VK_TO_VSC));
      key.ki.dwFlags = flags;
      batch.push_back(key);
    }
  }
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  int presses = 1;
  HWND box = nullptr;
  while (!box && presses < kMostPresses) {
    ASSERT_EQ(SendInput(static_cast<UINT>(batch.size()), batch.data(), sizeof(INPUT)), static_cast<UINT>(batch.size()));
    presses += kBatch;
    // Keys still queued once the box is up go to the box, which has no use for them.
    ASSERT_TRUE(drv::WaitUntil([&] { return drv::Settled(c.main, 200); }, kBound))
        << "after " << presses << " presses the console neither got through them nor showed a message";
    box = MessageBoxOf(c);
  }
  ASSERT_TRUE(box) << "no send failure after " << presses << " presses";
  box = drv::WaitMessageBox(c.process.pid());
  double seconds = std::chrono::duration<double>(clock::now() - start).count();
  EXPECT_EQ(drv::MessageText(box), kSendFailed);
  drv::Dismiss(box);
  drv::Settle(c.main);
  EXPECT_EQ(MessageBoxOf(c), nullptr) << "a second message";
  ExpectFinished(ui::ResultsOf(c), command, nullptr);
  ui::ExpectControls(c, ui::kConnected, "after the send failure");

  fake.Resume(1);
  EXPECT_EQ(fake.WaitClosed(1, kBound), FakeController::State::kClosed);
  std::string received = fake.ReceivedSoFar(1).bytes;
  ASSERT_GE(received.size(), 10u);
  std::size_t commands = (received.size() - 10) / command.size();
  EXPECT_EQ(received, "@1r1L@1r2L" + Repeat(command, commands)) << "a command cut short";
  RecordProperty("presses_sent", presses);
  RecordProperty("commands_received", static_cast<int>(commands));
  RecordProperty("seconds", std::to_string(seconds));
  std::cout << "never-reading controller: " << commands << " commands (" << received.size() - 10
            << " bytes) taken before the send wait ran out; " << presses << " presses sent in " << seconds << " s\n";

  // Closed now: the next test fails at once, and the operator disconnects as after any failure.
  Outcome later = RunTest(c);
  EXPECT_EQ(later.message, kSendFailed);
  EXPECT_TRUE(ui::Disconnect(c));
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, received);
}

// A connect that is never answered ends after the bound, with the busy notice on screen while it
// waits; a test then has no usable connection.
TEST(Misbehaving, AConnectNeverAnsweredFailsAfterTheBoundAndTheTestThenFailsAtTheSend) {
  FakeController fake;
  fake.Clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, fake.StalledPort());
  drv::Click(c.control(ui::kConectar));
  EXPECT_TRUE(drv::WaitWindow(c.process.pid(), "Processando...", nullptr, kWait));
  // Asked before its loop runs, a thread that has been blocked that long counts as hung.
  ASSERT_TRUE(drv::Settled(c.main, kBound)) << "the connect did not end within the bounds";
  HWND box = drv::WaitMessageBox(c.process.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::MessageText(box), "Erro ao Tentar se conectar, Favor revisar o IP e PORTA");
  EXPECT_EQ(drv::FindTopWindow(c.process.pid(), "Processando..."), nullptr) << "the busy notice stayed";
  drv::Dismiss(box);
  ui::ExpectControls(c, ui::kDisconnected, "after the unanswered connect");

  Outcome o = RunTest(c);
  EXPECT_EQ(o.message, kSendFailed);
  EXPECT_EQ(o.results, "");
  EXPECT_EQ(fake.Connections(), 0);
  ui::Connect(c, FakeController::DevicePort());
  EXPECT_EQ(fake.WaitReceived(1, 10, kWait).bytes, "@1r1L@1r2L");
}

}  // namespace
