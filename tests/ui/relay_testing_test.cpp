// The relay test against the fake controller, under Wine with real input.
#include <gtest/gtest.h>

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

TEST(RelayTest, AFailedReceiveLeavesExactlyTheFirstLine) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: reset");
  ASSERT_TRUE(c.main);
  drv::Click(c.control(ui::kTestar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Pegar Retorno do Comando, Favor revisar o comando");
  EXPECT_EQ(ui::ResultsOf(c), "Enviou comando: @1r1S");
  ui::ExpectControls(c, kConnected, "after the failed receive");
}

}  // namespace
