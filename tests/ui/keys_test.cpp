// Mnemonic letters and the relay test's command rules, under Wine with real input.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

constexpr int kWait = 5000;

void ExpectNoMessage(const Console& c) {
  drv::settle(c.main);
  EXPECT_EQ(drv::find_window(c.process.pid(), "Aviso do Sistema"), nullptr);
}

TEST(Keys, WithFecharFocusedTRunsTheTestOnceAndTheFocusStays) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kComando));
  for (int i = 0; i < 3; ++i) drv::tap(VK_TAB);  // Conectar, Testar, Fechar
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kFechar)));
  drv::tap('T');
  // Not connected: the test's send fails, and says so once.
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  ExpectNoMessage(c);
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kFechar)));
  EXPECT_TRUE(c.process.running());
}

TEST(Keys, TheLetterOfTheDisabledDesconectarDoesNothingWithOrWithoutAlt) {
  FakeController fake;
  fake.clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kComando));
  drv::tap(VK_TAB);
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kConectar)));
  drv::tap('D');
  ExpectNoMessage(c);
  drv::chord({VK_MENU, 'D'});
  ExpectNoMessage(c);
  EXPECT_EQ(drv::focus_of(c.main), c.control(ui::kConectar));
  EXPECT_EQ(fake.connections(), 0);
}

TEST(Keys, AltCFromAFieldMovesTheFocusToConectarAndConnects) {
  FakeController fake;
  fake.clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, FakeController::device_port());
  drv::chord({VK_MENU, 'C'});
  EXPECT_EQ(ui::TakeMessage(c), "Conectado");
  EXPECT_EQ(fake.wait_received(1, 10, kWait).bytes, "@1r1L@1r2L");
  ExpectNoMessage(c);
  EXPECT_EQ(fake.connections(), 1) << "pressed twice";
}

// A letter that went down on a focused button presses nothing once the focus has left that
// button before its release, and the next press of the same letter is a press of its own: typed
// into a field, it is a character of that field.
TEST(Keys, ALetterHeldOnAButtonPressesNothingOnceTheFocusHasLeftIt) {
  struct Case {
    const char* what;
    std::function<void(const Console&)> leave;  // with T held down on "&Fechar"
  };
  const std::vector<Case> cases = {
      {"a click into the command field",
       [](const Console& c) {
         drv::click(c.control(ui::kComando));
         ASSERT_TRUE(drv::wait_focus(c.control(ui::kComando)));
         drv::key_up('T');
       }},
      {"another program taking the foreground",
       [](const Console& c) {
         drv::Process other = drv::Process::launch("driver_target");
         HWND other_main = drv::wait_window(other.pid(), "Driver Target");
         ASSERT_TRUE(other_main);
         ASSERT_TRUE(drv::activate(other_main));
         drv::key_up('T');
         drv::settle(other_main);
         ASSERT_TRUE(drv::activate(c.main));
         drv::settle(c.main);
       }},
      {"a switch to another program and back, the letter released after it",
       [](const Console& c) {
         drv::Process other = drv::Process::launch("driver_target");
         HWND other_main = drv::wait_window(other.pid(), "Driver Target");
         ASSERT_TRUE(other_main);
         ASSERT_TRUE(drv::activate(other_main));
         drv::key_up('T');
         drv::key_down('T');  // pressed again in the other program
         drv::settle(other_main);
         ASSERT_TRUE(drv::activate(c.main));
         ASSERT_TRUE(drv::wait_focus(c.control(ui::kFechar)));
         drv::key_up('T');
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    for (int i = 0; i < 6; ++i) drv::tap(VK_TAB);  // from the address field to "&Fechar"
    ASSERT_TRUE(drv::wait_focus(c.control(ui::kFechar)));
    drv::key_down('T');
    drv::settle(c.main);
    k.leave(c);
    ExpectNoMessage(c);
    ui::ReplaceCommand(c, "t");
    ExpectNoMessage(c);
    EXPECT_EQ(drv::text(c.control(ui::kComando)).substr(0, 1), "t");
    EXPECT_TRUE(c.process.running());
    drv::release_all();
  }
}

// A letter held in the command field repeats there; taken on to "&Fechar" with the mouse (pressed
// and let go beside it, which is no click), its repeats there are no press of "&Testar".
TEST(Keys, ALetterHeldSinceAFieldPressesNothingOnAButtonItRepeatsOn) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::ReplaceCommand(c, "");
  drv::key_down('T');
  ASSERT_TRUE(drv::wait_until([&] { return drv::text(c.control(ui::kComando)).substr(0, 2) == "tt"; }))
      << "the held letter did not repeat";
  HWND fechar = c.control(ui::kFechar);
  drv::mouse_down(drv::center(fechar));
  ASSERT_TRUE(drv::wait_focus(fechar));
  RECT r = drv::window_rect(fechar);
  drv::mouse_move({r.right + 40, r.bottom + 40});
  drv::mouse_up({r.right + 40, r.bottom + 40});
  Sleep(1000);  // repeats on the button
  drv::settle(c.main);
  drv::key_up('T');
  ExpectNoMessage(c);
  EXPECT_TRUE(drv::wait_focus(fechar));
  EXPECT_TRUE(c.process.running());
}

// T down, D down, T up, D up on the focused "&Testar": the test runs, then the disconnect.
TEST(Keys, TwoOverlappingLettersOnAFocusedButtonPressEachButtonOnce) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: send 4f4b");
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kTestar)));
  drv::key_down('T');
  drv::key_down('D');
  drv::key_up('T');
  drv::key_up('D');
  EXPECT_EQ(ui::TakeMessage(c), "Desconectado");
  ExpectNoMessage(c);
  EXPECT_EQ(fake.received(1).bytes, "@1r1L@1r2L@1r1S");
  EXPECT_EQ(ui::ResultsOf(c).substr(0, 34), "Enviou comando: @1r1S\r\nRetorno: OK");
  ui::ExpectControls(c, ui::kDisconnected, "after the disconnect");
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
    drv::click(c.control(ui::kRele));
    ASSERT_TRUE(drv::wait_focus(c.control(ui::kRele)));
    drv::type(k.relay);
    ui::ReplaceCommand(c, k.command);
    drv::click(c.control(ui::kTestar));
    expected += k.sent;
    EXPECT_EQ(fake.wait_received(1, expected.size(), kWait).bytes, expected);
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
    drv::click(c.control(ui::kTestar));
    EXPECT_EQ(ui::TakeMessage(c), "Comando Invalido, Favor revisar");
    EXPECT_EQ(ui::ResultsOf(c), "");
  }
  drv::settle(c.main);
  EXPECT_EQ(fake.received(1).bytes, "@1r1L@1r2L");
}

TEST(RelayCommand, ASilentControllerGivesAnEmptyAnswerAfterTheWaitBound) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kTestar));
  // Once the command is out, the console waits for the answer without handling messages: the
  // round trip returns after that wait.
  ASSERT_EQ(fake.wait_received(1, 15, kWait).bytes, "@1r1L@1r2L@1r1S");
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
  drv::click(c.control(ui::kTestar));
  ASSERT_EQ(fake.wait_received(1, 15, kWait).bytes, "@1r1L@1r2L@1r1S");
  ASSERT_TRUE(SendMessageTimeoutA(c.main, WM_NULL, 0, 0, SMTO_BLOCK, 15000, nullptr));
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  const std::string empty = "Enviou comando: @1r1S\r\nRetorno:\r\nTempo Total: ";
  ASSERT_EQ(ui::ResultsOf(c).substr(0, empty.size()), empty) << ui::ResultsOf(c);

  drv::click(c.control(ui::kTestar));
  const std::string late = "Enviou comando: @1r1S\r\nRetorno: LA\r\n";
  ASSERT_TRUE(drv::wait_until([&] { return ui::ResultsOf(c).rfind(late + "Tempo Total", 0) == 0; }, 3 * kWait))
      << ui::ResultsOf(c);
  EXPECT_TRUE(ui::IsShortElapsed(ui::ResultsOf(c).substr(late.size()))) << ui::ResultsOf(c);
  EXPECT_EQ(fake.wait_received(1, 20, kWait).bytes, "@1r1L@1r2L@1r1S@1r1S");
  ui::ExpectControls(c, ui::kConnected, "after the late answer");
}

TEST(RelayCommand, AfterAFailedTestDisconnectAndConnectAgainWork) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: reset");
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kTestar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Pegar Retorno do Comando, Favor revisar o comando");
  drv::click(c.control(ui::kTestar));  // the connection is closed now: every test fails at the send
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  EXPECT_EQ(ui::ResultsOf(c), "Enviou comando: @1r1S");
  ASSERT_TRUE(ui::Disconnect(c));
  ui::ConnectAgain(c);
  EXPECT_EQ(fake.wait_received(2, 10, kWait).bytes, "@1r1L@1r2L");
}

TEST(Tooltips, RestingOnAControlShowsItsTipAndTheResultsBoxHasNone) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  auto shownTip = [&]() -> std::string {
    for (HWND w : drv::top_windows(c.process.pid()))
      if (drv::class_name(w) == "tooltips_class32") return drv::text(w);
    return "";
  };
  drv::mouse_move(drv::center(c.control(ui::kTestar)));
  EXPECT_TRUE(drv::wait_until([&] { return shownTip() == "Clique para testar o comando"; }, kWait)) << shownTip();
  drv::mouse_move(drv::center(c.control(ui::kRele)));
  EXPECT_TRUE(drv::wait_until([&] { return shownTip() == "Informe o rel\xE9 que deseja testar"; }, kWait))
      << shownTip();
  drv::mouse_move(drv::center(c.control(ui::kRetorno)));
  EXPECT_TRUE(drv::wait_until([&] { return shownTip().empty(); }, kWait)) << shownTip();
}

}  // namespace
