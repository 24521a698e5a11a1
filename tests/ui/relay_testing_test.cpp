// The relay test and its command rules against the fake controller, under Wine with real input.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

constexpr int kWait = 5000;

using ui::kConnected;

TEST(RelayTest, BeforeAnyConnectOnlyTheSendErrorShows) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kTestar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  drv::Settle(c.main);
  EXPECT_EQ(drv::FindTopWindow(c.process.pid(), "Aviso do Sistema"), nullptr);
  EXPECT_EQ(ui::ResultsOf(c), "");
}

// The console idle behind another program, and a click posted to "&Testar" as automation tools
// do: the failed send's box is owned by the main window, which takes no input while it is up.
TEST(RelayTest, ABoxOpenedWhileAnotherProgramIsActiveIsOwnedByTheMainWindow) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::OtherProgram other = ui::BringOtherProgramToFront();
  ASSERT_TRUE(other.main);
  drv::Settle(c.main);
  EXPECT_EQ(drv::ActiveOf(c.main), nullptr);
  HWND testar = c.control(ui::kTestar);
  PostMessageA(c.main, WM_COMMAND, MAKEWPARAM(ui::kTestar, BN_CLICKED), reinterpret_cast<LPARAM>(testar));
  HWND box = drv::WaitMessageBox(c.process.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::MessageText(box), "Erro ao Enviar Comando, Favor revisar o comando");
  EXPECT_EQ(drv::Owner(box), c.main);
  EXPECT_FALSE(drv::Enabled(c.main));
  drv::Dismiss(box);
  EXPECT_TRUE(drv::WaitUntil([&] { return drv::Enabled(c.main); }, kWait));
  EXPECT_TRUE(c.process.Running());
}

TEST(RelayTest, WithTestarFocusedTRunsTheTestOnceAndTheFocusStays) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: send 4f4b");
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::WaitUntil([&] { return fake.ReceivedSoFar(1).bytes.size() == 10; }, kWait));
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kTestar)));
  drv::Tap('T');
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  drv::Settle(c.main);
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L@1r1S");
  EXPECT_EQ(drv::FocusOf(c.main), c.control(ui::kTestar));
}

TEST(RelayTest, AltTFromTheCommandFieldRunsTheTestWithTheTextJustTyped) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kComando));
  ASSERT_TRUE(drv::WaitFocus(c.control(ui::kComando)));
  drv::Tap(VK_END);
  drv::Tap(VK_BACK);
  drv::Type("L");
  drv::Chord({VK_MENU, 'T'});
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  EXPECT_EQ(fake.WaitReceived(1, 15, kWait).bytes, "@1r1L@1r2L@1r1L");
  EXPECT_EQ(drv::FocusOf(c.main), c.control(ui::kTestar));
  std::string text = ui::ResultsOf(c);
  EXPECT_EQ(text.substr(0, 23), "Enviou comando: @1r1L\r\n");
  EXPECT_TRUE(ui::IsShortElapsed(text.substr(23))) << text;
}

// Connected to a controller that resets the connection at the first "S", then "&Testar": that
// test fails at its receive, whose box is dismissed.
void TestUntilTheReceiveFails(const Console& c) {
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kTestar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Pegar Retorno do Comando, Favor revisar o comando");
}

TEST(RelayTest, AFailedReceiveLeavesExactlyTheFirstLine) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: reset");
  ASSERT_NO_FATAL_FAILURE(TestUntilTheReceiveFails(c));
  EXPECT_EQ(ui::ResultsOf(c), "Enviou comando: @1r1S");
  ui::ExpectControls(c, kConnected, "after the failed receive");
}

TEST(RelayCommand, LettersAndRelayNumbersGiveTheseCommands) {
  struct Case {
    const char* command;
    const char* relay;  // typed into the relay field; "" keeps 1
    const char* sent;
  };
  const Case cases[] = {
      {"@1r9D", "2", "@1r2D"},
      {"L", "-5", "@1r-5L"},
      {"D", "0", "@1r0D"},
      {"@S   ", "12", "@1r12S"},
  };
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: send 41");
  ASSERT_TRUE(c.main);
  std::string expected = "@1r1L@1r2L";
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sent);
    drv::Click(c.control(ui::kRele));
    ASSERT_TRUE(drv::WaitFocus(c.control(ui::kRele)));
    drv::Type(k.relay);
    ui::ReplaceCommand(c, k.command);
    drv::Click(c.control(ui::kTestar));
    expected += k.sent;
    EXPECT_EQ(fake.WaitReceived(1, expected.size(), kWait).bytes, expected);
    ASSERT_TRUE(ui::WaitFinished(c, kWait));
    EXPECT_EQ(ui::ResultsOf(c).rfind(std::string("Enviou comando: ") + k.sent + "\r\n", 0), 0u) << ui::ResultsOf(c);
  }
}

TEST(RelayCommand, CommandsWithoutAnAcceptedLetterAreRefused) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  for (const char* command : {"@s", "", "   ", "@SX", "@1r1d"}) {
    SCOPED_TRACE(command);
    ui::ReplaceCommand(c, command);
    drv::Click(c.control(ui::kTestar));
    EXPECT_EQ(ui::TakeMessage(c), "Comando Invalido, Favor revisar");
    EXPECT_EQ(ui::ResultsOf(c), "");
  }
  drv::Settle(c.main);
  EXPECT_EQ(fake.ReceivedSoFar(1).bytes, "@1r1L@1r2L");
}

TEST(RelayCommand, ASilentControllerGivesAnEmptyAnswerAfterTheWaitBound) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kTestar));
  // Once the command is out, the console waits for the answer without handling messages: the
  // round trip returns after that wait.
  ASSERT_EQ(fake.WaitReceived(1, 15, kWait).bytes, "@1r1L@1r2L@1r1S");
  ASSERT_TRUE(SendMessageTimeoutA(c.main, WM_NULL, 0, 0, SMTO_BLOCK, 15000, nullptr));
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  std::string text = ui::ResultsOf(c);
  std::string head = "Enviou comando: @1r1S\r\nRetorno:\r\nTempo Total: 00:00:0";
  ASSERT_EQ(text.substr(0, head.size()), head) << text;
  ASSERT_EQ(text.size(), head.size() + 1);
  EXPECT_GE(text.back(), '4');  // about 5 s, rounded to whole seconds either way
  EXPECT_LE(text.back(), '6');
}

// Nothing drains the connection: an answer later than the wait stays queued and is what the next
// "S" test reads.
TEST(RelayCommand, AnAnswerLaterThanTheWaitBoundIsTheAnswerOfTheNextTest) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "cmd 3: sleep 6000, send 4c41");
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kTestar));
  ASSERT_EQ(fake.WaitReceived(1, 15, kWait).bytes, "@1r1L@1r2L@1r1S");
  ASSERT_TRUE(SendMessageTimeoutA(c.main, WM_NULL, 0, 0, SMTO_BLOCK, 15000, nullptr));
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  const std::string empty = "Enviou comando: @1r1S\r\nRetorno:\r\nTempo Total: ";
  ASSERT_EQ(ui::ResultsOf(c).substr(0, empty.size()), empty) << ui::ResultsOf(c);

  drv::Click(c.control(ui::kTestar));
  const std::string late = "Enviou comando: @1r1S\r\nRetorno: LA\r\n";
  ASSERT_TRUE(drv::WaitUntil([&] { return ui::ResultsOf(c).rfind(late + "Tempo Total", 0) == 0; }, 3 * kWait))
      << ui::ResultsOf(c);
  EXPECT_TRUE(ui::IsShortElapsed(ui::ResultsOf(c).substr(late.size()))) << ui::ResultsOf(c);
  EXPECT_EQ(fake.WaitReceived(1, 20, kWait).bytes, "@1r1L@1r2L@1r1S@1r1S");
  ui::ExpectControls(c, ui::kConnected, "after the late answer");
}

TEST(RelayCommand, AfterAFailedTestDisconnectAndConnectAgainWork) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: reset");
  ASSERT_NO_FATAL_FAILURE(TestUntilTheReceiveFails(c));
  drv::Click(c.control(ui::kTestar));  // the connection is closed now: every test fails at the send
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  EXPECT_EQ(ui::ResultsOf(c), "Enviou comando: @1r1S");
  ASSERT_TRUE(ui::Disconnect(c));
  ui::ConnectAgain(c);
  EXPECT_EQ(fake.WaitReceived(2, 10, kWait).bytes, "@1r1L@1r2L");
}

}  // namespace
