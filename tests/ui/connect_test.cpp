// Connecting, testing and disconnecting against the fake controller, under Wine with real input.
#include <gtest/gtest.h>

#include "tests/support/fake_controller.h"
#include "tests/ui/console.h"

namespace {

using ui::Console;

constexpr int kWait = 5000;

using ui::kConnected;
using ui::kDisconnected;

TEST(Connect, WithTheDefaultsSendsBothRelayCommandsAndTheTestSendsS) {
  FakeController fake;
  fake.clear();
  fake.script("each S: send 4f4b");
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, FakeController::device_port());
  drv::click(c.control(ui::kConectar));
  HWND box = drv::wait_message_box(c.process.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::message_text(box), "Conectado");
  EXPECT_EQ(drv::owner(box), c.main);
  ui::ExpectControls(c, kConnected, "while Conectado shows");
  drv::screenshot("console-conectado");
  drv::dismiss(box);
  EXPECT_EQ(fake.wait_received(1, 10, kWait).bytes, "@1r1L@1r2L");
  // A mouse-click connect with no keyboard navigation before: Desconectar was still disabled
  // when Conectar gave up the focus.
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kTestar))) << drv::describe(drv::focus_of(c.main));

  drv::click(c.control(ui::kTestar));
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  EXPECT_EQ(fake.wait_received(1, 15, kWait).bytes, "@1r1L@1r2L@1r1S");
  std::string text = ui::ResultsOf(c);
  std::string head = "Enviou comando: @1r1S\r\nRetorno: OK\r\n";
  ASSERT_EQ(text.substr(0, head.size()), head);
  EXPECT_TRUE(ui::IsShortElapsed(text.substr(head.size()))) << text;
  drv::screenshot("console-three-lines");
  ui::ExpectControls(c, kConnected, "after the test");
}

// Started, then Tab from the address field into the port field, where the port is typed; a
// mouse-click connect after that keyboard navigation, "Conectado" dismissed.
void ConnectAfterTab(const Console& c) {
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kIP)));
  drv::tap(VK_TAB);
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kPorta)));
  drv::type(std::to_string(FakeController::device_port()));
  drv::click(c.control(ui::kConectar));
  EXPECT_EQ(ui::TakeMessage(c), "Conectado");
}

TEST(Connect, AfterKeyboardNavigationTheFocusEndsOnDesconectar) {
  FakeController fake;
  fake.clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ASSERT_NO_FATAL_FAILURE(ConnectAfterTab(c));
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kDesconectar))) << drv::describe(drv::focus_of(c.main));
}

TEST(Connect, RefusedChangesNoControlAndASecondAttemptWorks) {
  FakeController fake;
  fake.clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  ui::TypePort(c, fake.refused_port());
  drv::click(c.control(ui::kConectar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Tentar se conectar, Favor revisar o IP e PORTA");
  EXPECT_EQ(drv::find_window(c.process.pid(), "Processando..."), nullptr) << "the busy notice stayed";
  ui::ExpectControls(c, kDisconnected, "after the refusal");
  ui::Connect(c);
  ui::ExpectControls(c, kConnected, "after the second attempt");
  EXPECT_EQ(fake.wait_received(1, 10, kWait).bytes, "@1r1L@1r2L");
}

TEST(Connect, BlankAddressAndPortZeroAreRefusedBeforeAnyConnection) {
  FakeController fake;
  fake.clear();
  {
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    ASSERT_TRUE(drv::wait_focus(c.control(ui::kIP)));
    drv::tap(VK_HOME);
    drv::chord({VK_SHIFT, VK_END});
    drv::tap(VK_DELETE);
    drv::click(c.control(ui::kConectar));
    EXPECT_EQ(ui::TakeMessage(c), "IP Invalido, Favor revisar");
    ui::ExpectControls(c, kDisconnected, "blank address");
  }
  {
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    ui::TypePort(c, 0);
    drv::click(c.control(ui::kConectar));
    EXPECT_EQ(ui::TakeMessage(c), "Porta Invalida, Favor revisar");
    ui::ExpectControls(c, kDisconnected, "port 0");
  }
  EXPECT_EQ(fake.connections(), 0);
}

TEST(Connect, AControllerThatDropsAtOnceStillGivesConectado) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "accept: close");
  ASSERT_TRUE(c.main);
  ui::ExpectControls(c, kConnected, "after the drop");
}

TEST(Disconnect, DesconectadoShowsWithTheFieldsStillDisabled) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kDesconectar));
  HWND box = drv::wait_message_box(c.process.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::message_text(box), "Desconectado");
  ui::ExpectControls(c, {true, false, true, false, false}, "while Desconectado shows");
  EXPECT_EQ(fake.wait_closed(1, kWait), FakeController::State::closed);
  drv::screenshot("console-desconectado");
  drv::dismiss(box);
  ASSERT_TRUE(ui::WaitDisconnected(c, kWait));
  ui::ExpectControls(c, kDisconnected, "after Desconectado");
  // Connect again: the socket layer starts afresh.
  ui::ConnectAgain(c);
  EXPECT_EQ(fake.wait_received(2, 10, kWait).bytes, "@1r1L@1r2L");
}

TEST(RelayTest, BeforeAnyConnectOnlyTheSendErrorShows) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kTestar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Enviar Comando, Favor revisar o comando");
  drv::settle(c.main);
  EXPECT_EQ(drv::find_window(c.process.pid(), "Aviso do Sistema"), nullptr);
  EXPECT_EQ(ui::ResultsOf(c), "");
}

// The console idle behind another program, and a click posted to "&Testar" as automation tools
// do: the failed send's box is owned by the main window, which takes no input while it is up.
TEST(RelayTest, ABoxOpenedWhileAnotherProgramIsActiveIsOwnedByTheMainWindow) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::Process other = drv::Process::launch("driver_target");
  HWND other_main = drv::wait_window(other.pid(), "Driver Target");
  ASSERT_TRUE(other_main);
  ASSERT_TRUE(drv::activate(other_main));
  drv::settle(c.main);
  EXPECT_EQ(drv::active_of(c.main), nullptr);
  HWND testar = c.control(ui::kTestar);
  PostMessageA(c.main, WM_COMMAND, MAKEWPARAM(ui::kTestar, BN_CLICKED), reinterpret_cast<LPARAM>(testar));
  HWND box = drv::wait_message_box(c.process.pid());
  ASSERT_TRUE(box);
  EXPECT_EQ(drv::message_text(box), "Erro ao Enviar Comando, Favor revisar o comando");
  EXPECT_EQ(drv::owner(box), c.main);
  EXPECT_FALSE(drv::enabled(c.main));
  drv::dismiss(box);
  EXPECT_TRUE(drv::wait_until([&] { return drv::enabled(c.main); }, kWait));
  EXPECT_TRUE(c.process.running());
}

TEST(RelayTest, WithTestarFocusedTRunsTheTestOnceAndTheFocusStays) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: send 4f4b");
  ASSERT_TRUE(c.main);
  ASSERT_TRUE(drv::wait_until([&] { return fake.received(1).bytes.size() == 10; }, kWait));
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kTestar)));
  drv::tap('T');
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  drv::settle(c.main);
  EXPECT_EQ(fake.received(1).bytes, "@1r1L@1r2L@1r1S");
  EXPECT_EQ(drv::focus_of(c.main), c.control(ui::kTestar));
}

TEST(RelayTest, AltTFromTheCommandFieldRunsTheTestWithTheTextJustTyped) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kComando));
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kComando)));
  drv::tap(VK_END);
  drv::tap(VK_BACK);
  drv::type("L");
  drv::chord({VK_MENU, 'T'});
  ASSERT_TRUE(ui::WaitFinished(c, kWait));
  EXPECT_EQ(fake.wait_received(1, 15, kWait).bytes, "@1r1L@1r2L@1r1L");
  EXPECT_EQ(drv::focus_of(c.main), c.control(ui::kTestar));
  std::string text = ui::ResultsOf(c);
  EXPECT_EQ(text.substr(0, 23), "Enviou comando: @1r1L\r\n");
  EXPECT_TRUE(ui::IsShortElapsed(text.substr(23))) << text;
}

TEST(RelayTest, AFailedReceiveLeavesExactlyTheFirstLine) {
  FakeController fake;
  Console c = ui::StartConnected(fake, "each S: reset");
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kTestar));
  EXPECT_EQ(ui::TakeMessage(c), "Erro ao Pegar Retorno do Comando, Favor revisar o comando");
  EXPECT_EQ(ui::ResultsOf(c), "Enviou comando: @1r1S");
  ui::ExpectControls(c, kConnected, "after the failed receive");
}

TEST(Closing, TheCloseMessageWhileConnectedEndsTheProcessAndClosesTheConnection) {
  FakeController fake;
  Console c = ui::StartConnected(fake);
  ASSERT_TRUE(c.main);
  PostMessageA(c.main, WM_CLOSE, 0, 0);
  EXPECT_EQ(c.process.wait_exit(kWait), 0u);
  EXPECT_NE(fake.wait_closed(1, kWait), FakeController::State::open);
}

// Nothing closes: the main window is still there and the program still runs.
void ExpectOpen(const Console& c) {
  drv::settle(c.main);
  EXPECT_TRUE(IsWindow(c.main) && drv::visible(c.main)) << "the main window went away";
  EXPECT_TRUE(c.process.running());
}

TEST(Closing, EscOnAnyFieldOrButtonAndAltF4CloseNothing) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  for (int id : {ui::kIP, ui::kPorta, ui::kRele, ui::kComando, ui::kConectar, ui::kTestar, ui::kFechar}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(drv::wait_focus(c.control(id)));
    drv::tap(VK_ESCAPE);
    ExpectOpen(c);
    EXPECT_EQ(drv::focus_of(c.main), c.control(id));
    EXPECT_EQ(drv::text(c.control(ui::kComando)), "@S");
    drv::tap(VK_TAB);
  }
  drv::chord({VK_MENU, VK_F4});
  ExpectOpen(c);
  drv::chord({VK_MENU, VK_F4});  // and again, F4 released at once
  ExpectOpen(c);
}

TEST(Closing, RequestsFromOutsideCloseWithEscAndF4Up) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wparam;
  };
  const Case cases[] = {
      {"cancel command", WM_COMMAND, IDCANCEL},
      {"close message", WM_CLOSE, 0},
      {"system close command", WM_SYSCOMMAND, SC_CLOSE},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    PostMessageA(c.main, k.message, k.wparam, 0);
    EXPECT_EQ(c.process.wait_exit(kWait), 0u);
  }
}

TEST(Closing, TheCloseMessageIsRefusedWhileF4IsHeld) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::key_down(VK_F4);
  drv::settle(c.main);
  PostMessageA(c.main, WM_CLOSE, 0, 0);
  ExpectOpen(c);
}

TEST(Closing, FecharWithF4HeldDoesNotClose) {
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::key_down(VK_F4);
  drv::settle(c.main);
  drv::click(c.control(ui::kFechar));
  drv::settle(c.main);
  EXPECT_TRUE(c.process.running());
  EXPECT_TRUE(drv::visible(c.main));
  drv::key_up(VK_F4);
  drv::settle(c.main);
  drv::click(c.control(ui::kFechar));
  EXPECT_EQ(c.process.wait_exit(kWait), 0u);
}

}  // namespace

namespace {

TEST(Disconnect, TheFocusAfterAMouseClickDisconnectFollowsTheNavigationRule) {
  FakeController fake;
  fake.clear();
  {
    SCOPED_TRACE("no keyboard navigation");
    Console c = ui::StartConnected(fake);
    ASSERT_TRUE(c.main);
    ASSERT_TRUE(ui::Disconnect(c));
    EXPECT_TRUE(drv::wait_focus(c.control(ui::kTestar))) << drv::describe(drv::focus_of(c.main));
  }
  {
    SCOPED_TRACE("after Tab");
    Console c = ui::Start();
    ASSERT_TRUE(c.main);
    ASSERT_NO_FATAL_FAILURE(ConnectAfterTab(c));
    ASSERT_TRUE(ui::Disconnect(c));
    EXPECT_TRUE(drv::wait_focus(c.control(ui::kIP))) << drv::describe(drv::focus_of(c.main));
  }
}

TEST(Connect, EnterInTheResultsBoxMovesOnToTheFirstEnabledField) {
  FakeController fake;
  fake.clear();
  Console c = ui::Start();
  ASSERT_TRUE(c.main);
  drv::click(c.control(ui::kRetorno));
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kRetorno)));
  drv::tap(VK_RETURN);
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kIP))) << drv::describe(drv::focus_of(c.main));
  ui::Connect(c);
  drv::click(c.control(ui::kRetorno));
  ASSERT_TRUE(drv::wait_focus(c.control(ui::kRetorno)));
  drv::tap(VK_RETURN);
  EXPECT_TRUE(drv::wait_focus(c.control(ui::kRele))) << drv::describe(drv::focus_of(c.main));
  EXPECT_EQ(drv::text(c.control(ui::kRetorno)), "");
}

}  // namespace
